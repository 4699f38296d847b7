/*
 * Holds the vertex, fragment and geometry texts of a labelled program, its define macros, the
 * metadata annotated in those texts, and one meta program per auto-define key. A newly set text is
 * kept raw with a waiting bit, and its includes are resolved when the text is needed or before a
 * text it names changes. gWaitingLock guards the waiting texts and the list of waiting states
 * shared by all instances. generateMetaData has to run before generateDefines, which turns the
 * collected define metadata into parameters.
 */
#include "GraphicsPackage/OvProgramLabelState.h"

#include "GraphicsPackage/OvAutoParameter.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMetaDataHelper.h"
#include "ObjectPackage/OvRegexp.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <streambuf>

using namespace OvGraphics;
using OvFoundation::OvStream;
using OvFoundation::OvURL;

// ---- OvProgramLabelState

namespace {
// Lets getMetaData return a reference even when the name is unknown.
const std::string& emptyString()
{
  static const std::string sEmpty;
  return sEmpty;
}
} // namespace

namespace {

const OvFoundation::OvRegexp& parameterExpression()
{
  static const OvFoundation::OvRegexp sExpression(
      "(uniform|attribute|in)\\s+([a-zA-Z0-9_]+)\\s+([a-zA-Z0-9_]+)[^;]*;[\\n\\s]+/\\*[\\n\\s]*OvMetaData[^\\{]*\\{["
      "\\n\\s]*([^\\}]*)\\}[\\n\\s]*\\*/");
  return sExpression;
}

const OvFoundation::OvRegexp& defineExpression()
{
  static const OvFoundation::OvRegexp sExpression("/\\*[\\n\\s]*OvDefine\\s+([a-zA-Z0-9_]+)\\s+[\\n\\s]*OvMetaData[^{"
                                                  "\\{]*\\{[\\n\\s]*([^\\}]*)\\}[\\n\\s]*\\*/");
  return sExpression;
}

// The body in its stored form: each pair of a key, an equals sign, a value and a semicolon,
// written without blanks around the sign and before the semicolon; text outside such pairs
// is dropped. A value of several words, such as the components of a vector default, keeps
// its words one blank apart. False when the body holds no such pair.
bool normaliseBody(std::string& body)
{
  static const OvFoundation::OvRegexp sWhiteSpace("\\s+");
  static const OvFoundation::OvRegexp sEntry("\\s*(\\S+)\\s*=\\s*([^;\\s]+(?: [^;\\s]+)*)\\s*;");
  // Runs of blanks and newlines become one space first, because the value pattern accepts just a
  // single space between words. "Default = 1  0 0 ;" becomes "Default = 1 0 0 ;" and is stored as
  // "Default=1 0 0;".
  const std::string spaced = sWhiteSpace.replace(body, " ");
  std::string normalised;
  std::vector<std::pair<std::string::const_iterator, std::string::const_iterator>> groups;
  unsigned start = 0;
  bool found = false;
  while (start <= spaced.size() && sEntry.search(spaced, groups, start) >= 0 && groups.size() >= 3) {
    found = true;
    normalised.append(groups[1].first, groups[1].second);
    normalised += '=';
    normalised.append(groups[2].first, groups[2].second);
    normalised += ';';
    // The groups are iterators into the spaced text, so the end of the whole match is turned back
    // into an offset for the next search.
    start = static_cast<unsigned>(groups[0].second - spaced.begin());
  }
  // Without a pair the caller's text stays as it was.
  if (found)
    body = normalised;
  return found;
}

// Every match of the expression: group `nameGroup` names, group `bodyGroup` is the body.
void extract(const std::string& source, const OvFoundation::OvRegexp& expression, unsigned nameGroup,
             unsigned bodyGroup, std::map<std::string, std::string>& target)
{
  std::vector<std::pair<std::string::const_iterator, std::string::const_iterator>> groups;
  unsigned start = 0;
  while (start <= source.size()) {
    if (expression.search(source, groups, start) < 0 || groups.size() <= bodyGroup)
      break;
    // A name met again replaces its earlier entry, so the last usable annotation wins.
    const std::string name(groups[nameGroup].first, groups[nameGroup].second);
    std::string body(groups[bodyGroup].first, groups[bodyGroup].second);
    const unsigned end = static_cast<unsigned>(groups[0].second - source.begin());
    // An empty or blank body still records the name, with empty metadata; a body with text but no
    // key and value pair records nothing. The cast is needed because isspace is undefined for
    // negative char values.
    bool blank = std::all_of(body.begin(), body.end(), [](char c) { return std::isspace((unsigned char)c) != 0; });
    if (blank)
      target[name] = std::string();
    else if (normaliseBody(body))
      target[name] = body;
    // A match never ends where it started: the closer is part of it.
    start = std::max(end, start + 1);
  }
}

// Reads the whole resource in 512-byte chunks and gives an empty text when no stream buffer opens.
// Includes are resolved here, against the directory of the URL, because the later pass over
// waiting texts works with an empty OvURL and no longer knows that directory.
std::string readURL(const OvURL& url)
{
  OvFoundation::OvResource resource(url);
  std::streambuf* buffer = resource.openStreamBuffer(OvFoundation::OvResource::eRead);
  std::string text;
  if (buffer == nullptr)
    return text;
  char chunk[512];
  for (;;) {
    const std::streamsize read = buffer->sgetn(chunk, sizeof(chunk));
    if (read <= 0)
      break;
    text.append(chunk, static_cast<size_t>(read));
  }
  resource.closeStreamBuffer();
  OvProgramSourceManager::get().resolveInclude(text, OvURL(url.getDirectory(), static_cast<OvURL::OvSchemeType>(4)),
                                               true);
  return text;
}

// The states with texts not resolved yet, and the lock of every state's waiting texts.
std::mutex gWaitingLock;

// The list does not own its states. A state is listed once, exactly while its mWaitingTypes is not
// zero, and callers hold gWaitingLock around every use.
std::vector<const OvProgramLabelState*>& waitingStates()
{
  // Kept to the end of the process: states may end after the static objects.
  static std::vector<const OvProgramLabelState*>* sStates = new std::vector<const OvProgramLabelState*>;
  return *sStates;
}

// Expects gWaitingLock to be held already: the mutex is not recursive, so locking here would
// block. A state that is not listed changes nothing.
void forgetWaitingState(const OvProgramLabelState* state)
{
  std::vector<const OvProgramLabelState*>& states = waitingStates();
  states.erase(std::remove(states.begin(), states.end(), state), states.end());
}

} // namespace

// All three stages start switched on. The label id -1 names no label until one is set, and the
// define version reaches 0 at the first generateDefines or reset.
OvProgramLabelState::OvProgramLabelState()
  : mProgramTypeStates{true, true, true}
  , mLabel(-1)
  , mDefineVersion(-1)
{
}

OvProgramLabelState::~OvProgramLabelState()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
  reset();
  // A state that ends while still listed would leave a dangling pointer for the next pass over the
  // list. The atomic check avoids the lock when nothing waits.
  if (mWaitingTypes.load(std::memory_order_acquire) != 0) {
    std::lock_guard<std::mutex> lock(gWaitingLock);
    forgetWaitingState(this);
  }
}

OvProgramLabelState* OvProgramLabelState::create()
{
  return new OvProgramLabelState;
}

// The geometry text stays empty, and the label id is stored as given, without a look into the
// label manager.
OvProgramLabelState* OvProgramLabelState::create(const std::string& vertex, const std::string& fragment, int labelId)
{
  OvProgramLabelState* state = new OvProgramLabelState;
  state->setProgramSource(eVertexProgram, vertex);
  state->setProgramSource(eFragmentProgram, fragment);
  state->mLabel = labelId;
  return state;
}

OvProgramLabelState* OvProgramLabelState::create(const OvURL& vertex, const OvURL& fragment, int labelId)
{
  OvProgramLabelState* state = new OvProgramLabelState;
  state->setProgramSource(eVertexProgram, vertex);
  state->setProgramSource(eFragmentProgram, fragment);
  state->mLabel = labelId;
  return state;
}

void OvProgramLabelState::setProgramSource(OvProgramType type, const std::string& text)
{
  if (type < 0 || type >= eNbProgramTypes)
    return;
  // Has to come before the comparison: while a registered text waits, mSources[type] is empty, so
  // setting an empty text would compare equal and leave the registered one in place.
  resolveWaitingSource(type);
  if (text == mSources[type])
    return;
  // The null view marks the text as the state's own. An unchanged text returns earlier, so the
  // version does not move without need.
  setWaitingSource(type, text, std::string_view());
  incrementVersion();
  mDeviceUsage.setModified(true);
}

// Keeps a view of the registered text instead of copying it, so the storage behind the view must
// outlive the wait; resolveWaitingSourcesNaming makes the copy before that text changes. A name
// with an empty text clears the stage.
void OvProgramLabelState::setProgramSourceFromRegistry(OvProgramType type, const std::string& name)
{
  if (type < 0 || type >= eNbProgramTypes)
    return;
  const std::string_view registered = OvProgramSourceManager::get().getSourceView(name);
  if (registered.empty()) {
    setProgramSource(type, std::string());
    return;
  }
  resolveWaitingSource(type);
  if (registered == mSources[type])
    return;
  setWaitingSource(type, std::string(), registered);
  incrementVersion();
  mDeviceUsage.setModified(true);
}

// Records either an own text or a registered view, and sets the bit of the stage: stages 0 and 2
// waiting give 1 | 4 = 5.
void OvProgramLabelState::setWaitingSource(OvProgramType type, const std::string& text, std::string_view registered)
{
  std::lock_guard<std::mutex> lock(gWaitingLock);
  mSources[type] = text;
  mRegisteredSources[type] = registered;
  const uint8_t waiting = mWaitingTypes.load(std::memory_order_relaxed);
  // Only the change from no waiting stage to the first one adds the state, which keeps it from
  // being listed twice.
  if (waiting == 0)
    waitingStates().push_back(this);
  mWaitingTypes.store(uint8_t(waiting | (1u << type)), std::memory_order_release);
}

// Called before mSources is read as final text. The waiting bits are checked under the lock
// because another thread may have resolved the state in the meantime.
void OvProgramLabelState::resolveWaitingSources() const
{
  std::lock_guard<std::mutex> lock(gWaitingLock);
  if (mWaitingTypes.load(std::memory_order_relaxed) == 0)
    return;
  resolveWaitingSourcesLocked();
  forgetWaitingState(this);
}

// The caller holds gWaitingLock and takes the state off the list itself, since two of the callers
// are walking that list. The lock stays held during resolveInclude, which therefore must not come
// back to a function that takes it.
void OvProgramLabelState::resolveWaitingSourcesLocked() const
{
  const uint8_t waiting = mWaitingTypes.load(std::memory_order_relaxed);
  for (unsigned type = 0; type < eNbProgramTypes; ++type) {
    if ((waiting & (1u << type)) == 0)
      continue;
    // A non-null data pointer, not the length, tells a registered view from an own text. The
    // moved-from string is filled again by the swap below.
    std::string text =
        mRegisteredSources[type].data() != nullptr ? std::string(mRegisteredSources[type]) : std::move(mSources[type]);
    mRegisteredSources[type] = std::string_view();
    // Without a source manager the text is kept with its directives, and its waiting bit is
    // cleared all the same.
    if (OvProgramSourceManager::msInstance != nullptr)
      OvProgramSourceManager::get().resolveInclude(text, OvURL(), true);
    mSources[type].swap(text);
  }
  // Stored after the texts are in place: with release order, a thread that reads zero with acquire
  // order also sees the finished texts.
  mWaitingTypes.store(0, std::memory_order_release);
}

// Has to run before the stored text is replaced, so that states waiting on it still take the old
// content. With A, B and C waiting and B naming the text, the partition gives A, C, B; B is
// resolved and A, C stay listed.
void OvProgramLabelState::resolveWaitingSourcesNaming(const std::string& name, std::string_view stored)
{
  std::lock_guard<std::mutex> lock(gWaitingLock);
  std::vector<const OvProgramLabelState*>& states = waitingStates();
  if (states.empty())
    return;
  // A directive names its text between double quotes.
  const std::string quoted = '"' + name + '"';
  // True means the state can go on waiting. One stage that matches is enough to resolve all
  // waiting stages of its state; a quoted name that is no directive merely resolves the state
  // earlier.
  auto waits = [&quoted, stored](const OvProgramLabelState* state) {
    const uint8_t waiting = state->mWaitingTypes.load(std::memory_order_relaxed);
    for (unsigned type = 0; type < eNbProgramTypes; ++type) {
      if ((waiting & (1u << type)) == 0)
        continue;
      const std::string_view registered = state->mRegisteredSources[type];
      // The registered text itself is about to change; a text that holds the quoted name
      // anywhere may include it.
      if (registered.data() != nullptr && registered.data() == stored.data())
        return false;
      const std::string_view text = registered.data() != nullptr ? registered : std::string_view(state->mSources[type]);
      if (text.find(quoted) != std::string_view::npos)
        return false;
    }
    return true;
  };
  const auto resolved = std::stable_partition(states.begin(), states.end(), waits);
  for (auto it = resolved; it != states.end(); ++it)
    (*it)->resolveWaitingSourcesLocked();
  states.erase(resolved, states.end());
}

// The list is cleared after the loop, because resolving a state does not take it off.
void OvProgramLabelState::resolveAllWaitingSources()
{
  std::lock_guard<std::mutex> lock(gWaitingLock);
  std::vector<const OvProgramLabelState*>& states = waitingStates();
  for (const OvProgramLabelState* state : states)
    state->resolveWaitingSourcesLocked();
  states.clear();
}

// The file is read at once, so later changes to it are not seen; a resource that cannot be opened
// clears the stage.
void OvProgramLabelState::setProgramSource(OvProgramType type, const OvURL& url)
{
  setProgramSource(type, readURL(url));
}

// Every macro is followed by one space, as in "FOG LIGHTS=2 ". removeDefineMacro splits at spaces,
// so a macro must not contain one. Duplicates are not filtered.
void OvProgramLabelState::addDefineMacro(const std::string& macro)
{
  mDefines += macro;
  mDefines += ' ';
  incrementVersion();
  mDeviceUsage.setModified(true);
}

void OvProgramLabelState::removeDefineMacro(const std::string& macro)
{
  // The first macro that is the text, or whose name is the text when it carries no value,
  // goes with its space: a text found inside another macro ("A" in "AB=2") names another
  // macro and removes nothing.
  const bool name = macro.find('=') == std::string::npos;
  // Walks the list one macro at a time. Removing "A" from "AB=2 A=1 " passes over "AB=2", since
  // the character after the A is not an equals sign, then erases four characters at 5 and leaves
  // "AB=2 ". A text with an equals sign, such as "A=1", has to match a macro exactly.
  for (size_t begin = 0; begin < mDefines.size();) {
    const size_t space = mDefines.find(' ', begin);
    const size_t end = space == std::string::npos ? mDefines.size() : space;
    const size_t length = end - begin;
    const bool same = length == macro.size() && mDefines.compare(begin, length, macro) == 0;
    const bool valued = name && length > macro.size() && mDefines.compare(begin, macro.size(), macro) == 0 &&
                        mDefines[begin + macro.size()] == '=';
    if (same || valued) {
      // A list read from a stream may lack the final space, in which case the rest of the string
      // is erased.
      mDefines.erase(begin, space == std::string::npos ? std::string::npos : length + 1);
      break;
    }
    if (space == std::string::npos)
      break;
    begin = space + 1;
  }
  incrementVersion();
  mDeviceUsage.setModified(true);
}

// A name not yet known is registered and gets a new id.
void OvProgramLabelState::setLabel(const std::string& name)
{
  mLabel = OvProgramLabelManager::get()->addLabel(name);
}

const std::string& OvProgramLabelState::getLabel() const
{
  return OvProgramLabelManager::get()->getLabel(mLabel);
}

// Adds to the map without clearing it, so several stages can be gathered; finding no annotation is
// not a failure.
bool OvProgramLabelState::extractMetaDataFromSource(const std::string& source)
{
  extract(source, parameterExpression(), 3, 4, mParameterMetaData);
  return true;
}

bool OvProgramLabelState::extractDefineMetaDataFromSource(const std::string& source)
{
  extract(source, defineExpression(), 1, 2, mDefineMetaData);
  return true;
}

bool OvProgramLabelState::generateMetaData()
{
  mParameterMetaData.clear();
  mDefineMetaData.clear();
  // The texts must be resolved first, so that annotations brought in by includes are found too.
  resolveWaitingSources();
  // The order decides which stage wins: when the vertex and fragment texts both annotate "tint"
  // with usable bodies, the fragment one is kept because it comes last.
  for (OvProgramType type : {eVertexProgram, eGeometryProgram, eFragmentProgram}) {
    if (mSources[type].empty())
      continue;
    extractMetaDataFromSource(mSources[type]);
    extractDefineMetaDataFromSource(mSources[type]);
  }
  return true;
}

// An unknown name and a name annotated with a blank body both give an empty string.
const std::string& OvProgramLabelState::getMetaData(const std::string& name) const
{
  auto found = mParameterMetaData.find(name);
  return found == mParameterMetaData.end() ? emptyString() : found->second;
}

// Builds one parameter per entry left by generateMetaData. The previous parameters are destroyed
// first, so pointers and indices taken earlier have to be fetched again.
bool OvProgramLabelState::generateDefines(const OvGraphicsDevice&)
{
  removeAllDefineParameter(true);
  for (const auto& entry : mDefineMetaData) {
    OvAutoParameter* parameter = new OvAutoParameter(OvAutoParameter::eFloat, 1);
    parameter->setParameterName(entry.first);
    parameter->setMetaData(entry.second);
    parameter->initializeDefine(true);
    mDefineParameters.push_back(parameter);
  }
  // Indices follow name order: with USE_FOG and ALPHA, ALPHA has index 0.
  std::stable_sort(
      mDefineParameters.begin(), mDefineParameters.end(),
      [](const OvAutoParameter* a, const OvAutoParameter* b) { return a->getParameterName() < b->getParameterName(); });
  ++mDefineVersion;
  return true;
}

const OvAutoParameter* OvProgramLabelState::getDefineParameter(unsigned index) const
{
  return index < mDefineParameters.size() ? mDefineParameters[index] : nullptr;
}

OvAutoParameter* OvProgramLabelState::editDefineParameter(unsigned index)
{
  return index < mDefineParameters.size() ? mDefineParameters[index] : nullptr;
}

// An index past the end appends: with two parameters, index 7 inserts at position 2. The state
// then holds the parameter and destroys it in reset unless it is removed before.
bool OvProgramLabelState::insertDefineParameter(OvAutoParameter* parameter, unsigned index)
{
  if (parameter == nullptr)
    return false;
  mDefineParameters.insert(
      index >= mDefineParameters.size() ? mDefineParameters.end() : mDefineParameters.begin() + index, parameter);
  return true;
}

// With destroy set the result is null even on success, just as for an index out of range;
// otherwise the caller takes over the returned parameter.
OvAutoParameter* OvProgramLabelState::removeDefineParameter(unsigned index, bool destroy)
{
  if (index >= mDefineParameters.size())
    return nullptr;
  OvAutoParameter* parameter = mDefineParameters[index];
  mDefineParameters.erase(mDefineParameters.begin() + index);
  if (destroy) {
    parameter->destroy();
    return nullptr;
  }
  return parameter;
}

void OvProgramLabelState::removeAllDefineParameter(bool destroy)
{
  std::vector<OvAutoParameter*> parameters;
  // The member list is emptied before any destroy runs, so it holds no pointer to a parameter
  // being destroyed. Without destroy the pointers are simply dropped, and the caller must have
  // kept them.
  parameters.swap(mDefineParameters);
  if (destroy)
    for (OvAutoParameter* parameter : parameters)
      parameter->destroy();
}

// Sets with equal keys share one meta program, whose define string comes from the first set that
// asked. The set must not be null, and the last result is remembered to skip the map search when
// the same key comes again.
OvMetaProgram* OvProgramLabelState::getMetaProgram(const OvAutoParameterSet* set)
{
  const OvKey& key = set->getAutoDefineKey();
  if (mLastMetaProgram != nullptr && key == mLastKey)
    return mLastMetaProgram;
  auto found = mMetaPrograms.find(key);
  if (found == mMetaPrograms.end()) {
    std::string defines;
    set->computeAutoDefineString(defines);
    OvMetaProgram* metaProgram = OvMetaProgram::create(this);
    metaProgram->setAutoDefineString(defines);
    found = mMetaPrograms.emplace(key, metaProgram).first;
  }
  mLastKey = key;
  mLastMetaProgram = found->second;
  return mLastMetaProgram;
}

void OvProgramLabelState::removeAllMetaProgram(bool destroy)
{
  std::map<OvKey, OvMetaProgram*> metaPrograms;
  metaPrograms.swap(mMetaPrograms);
  // Otherwise getMetaProgram could return a destroyed object when the last key is asked for again.
  mLastMetaProgram = nullptr;
  if (destroy)
    for (auto& entry : metaPrograms)
      entry.second->destroy();
}

// Drops everything built from the state but keeps the texts, macros, label and metadata, so
// getMetaProgram can build again.
void OvProgramLabelState::reset()
{
  removeAllMetaProgram(true);
  removeAllDefineParameter(true);
  incrementVersion();
  mDeviceUsage.setModified(true);
  ++mDefineVersion;
}

OvStream& OvProgramLabelState::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  stream.beginField("label");
  // The label is stored by name because ids depend on the order of registration, which can differ
  // in the process that reads it.
  stream.writeText(OvProgramLabelManager::get()->getLabel(mLabel));
  stream.endField();
  stream.beginField("programsCount");
  stream << static_cast<unsigned int>(eNbProgramTypes);
  stream.endField();
  stream.beginField("programs");
  stream.beginArray();
  // The stream gets texts with their includes resolved, since the loop below reads mSources
  // directly.
  resolveWaitingSources();
  for (const std::string& source : mSources) {
    stream.writeQuotedString(source);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.beginField("programTypeStates");
  stream.beginArray();
  for (bool state : mProgramTypeStates) {
    stream << state;
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.beginField("definesField");
  stream.writeQuotedString(mDefines);
  stream.endField();
  return stream;
}

// Expects the fields in the order used by write. A field that is absent leaves its members as they
// were, and without "programsCount" the count stays 0, so no text or stage state is read.
OvStream& OvProgramLabelState::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  if (stream.readField("label")) {
    std::string name;
    stream >> name;
    mLabel = OvProgramLabelManager::get()->addLabel(name);
    stream.endField();
  }
  unsigned int count = 0;
  if (stream.readField("programsCount")) {
    stream >> count;
    stream.endField();
  }
  // Only the three stages exist: a larger stored count is reported and read as three.
  if (count > eNbProgramTypes)
    OvFoundation::OvException::create("OvProgramLabelState::read() : \"programsCount\" is " + std::to_string(count) +
                                      "; only the first 3 stages are read.");
  // A count of 5 reads three stages; a count of 2 reads two, and the third keeps its text and
  // state.
  const unsigned stages = std::min<unsigned>(count, eNbProgramTypes);
  // Resolving also clears the waiting bits; a bit left set would let a later pass replace a text
  // just read with the earlier registered one.
  if (stream.readField("programs")) {
    // The stages not read keep their texts: they are made whole first.
    resolveWaitingSources();
    if (stream.readArray()) {
      for (unsigned i = 0; i < stages && stream.isGood(); ++i) {
        stream.readQuotedString(mSources[i]);
        stream.readElementSeparator();
      }
      stream.endArray();
    }
    stream.endField();
  }
  if (stream.readField("programTypeStates")) {
    if (stream.readArray()) {
      for (unsigned i = 0; i < stages && stream.isGood(); ++i) {
        stream >> mProgramTypeStates[i];
        stream.readElementSeparator();
      }
      stream.endArray();
    }
    stream.endField();
  }
  if (stream.readField("definesField")) {
    stream.readQuotedString(mDefines);
    stream.endField();
  }
  incrementVersion();
  mDeviceUsage.setModified(true);
  return stream;
}

OV_CLASS_DEFINITION(OvProgramLabelState, "OvProgramLabelState", OvGraphicsObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  // create is overloaded, so each cast selects the signature to register.
  block.constructor("create", static_cast<OvProgramLabelState* (*)()>(&OvProgramLabelState::create));
  block.constructor("create", static_cast<OvProgramLabelState* (*)(const std::string&, const std::string&, int)>(
                                  &OvProgramLabelState::create));
  block.constructor("create",
                    static_cast<OvProgramLabelState* (*)(const OvFoundation::OvURL&, const OvFoundation::OvURL&, int)>(
                        &OvProgramLabelState::create));
  // The returned method handles are kept because the "Label" attribute and the "Defines" container
  // below are built from them.
  const OvFoundation::OvMethod* getDefineParameter =
      block.method("getDefineParameter", &OvProgramLabelState::getDefineParameter);
  const OvFoundation::OvMethod* editDefineParameter =
      block.method("editDefineParameter", &OvProgramLabelState::editDefineParameter);
  const OvFoundation::OvMethod* getNbDefineParameters =
      block.method("getNbDefineParameters", &OvProgramLabelState::getNbDefineParameters);
  const OvFoundation::OvMethod* insertDefineParameter =
      block.method("insertDefineParameter", &OvProgramLabelState::insertDefineParameter);
  const OvFoundation::OvMethod* removeDefineParameter =
      block.method("removeDefineParameter", &OvProgramLabelState::removeDefineParameter);
  const OvFoundation::OvMethod* setLabel = block.method("setLabel", &OvProgramLabelState::setLabel);
  const OvFoundation::OvMethod* getLabel = block.method("getLabel", &OvProgramLabelState::getLabel);
  block.attribute("Label", getLabel, setLabel);
  block.container("Defines", getDefineParameter, nullptr, editDefineParameter, getNbDefineParameters,
                  insertDefineParameter, removeDefineParameter);
}
