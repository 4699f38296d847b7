/*
 * Describes how a vertex is laid out as an ordered list of attributes, and shares one format
 * object per name through a global map. A request first looks the name up; on a miss the format is
 * built, either by parsing a name such as "P3fNf" or from a given attribute list, and then
 * registered. One mutex guards the map and another serializes creation, so two threads asking for
 * the same new name get the same object. Both mutexes are made during type initialization; before
 * that, creation returns null.
 */
#include "ResourcePackage/OvVertexFormat.h"

#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "MathPackage/OvMathUtils.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvRegexp.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvLock.h"
#include "SystemPackage/OvMutex.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

using namespace OvGraphics;
using OvFoundation::OvStream;

namespace {

typedef std::map<std::string, OvVertexFormat*> OvVertexFormatMap;
// The map holds plain pointers. A registered format removes its own entry when it is finalized or
// destroyed, and finalizeStaticMembers() deletes those that remain.
OvVertexFormatMap* gVertexFormats = nullptr;
OvFoundation::OvMutex* gVertexFormatsMutex = nullptr;
// Held for the whole build of a new format, with gVertexFormatsMutex taken only briefly inside it.
// Keep that order, creation mutex first, or two threads could block each other.
OvFoundation::OvMutex* gVertexFormatCreationMutex = nullptr;

typedef std::vector<std::pair<std::string::const_iterator, std::string::const_iterator>> OvGroups;

// Accepts a sequence of tokens such as "P3fNfT02f", where T0 is followed by the count 2 and the
// type letter f. Normals carry no count and E stands alone. The closing star lets the pattern
// match an empty name too. Being static, the pattern is compiled once, on first use.
const OvFoundation::OvRegexp& validityPattern()
{
  static const OvFoundation::OvRegexp pattern(
      "(P[234][fdsliSLI]|N[fdcs]|C[34][fdBSLI]|T[0-7][1234][fdsliSLI]|W[1234][fdcsliBSLI]n?|M[1234][fdcsliBSLI]n?|U1?["
      "0-9][1234][fdcsliBSLI]n?|S[1234][fdcsliBSLI]|E)*");
  return pattern;
}

void reportError(const std::string& message)
{
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::ePrimitive, nullptr);
}

std::string groupText(const OvGroups& groups, size_t i)
{
  // A group missing from the match gives an empty string, so callers can test optional parts
  // without checking the group count.
  return i < groups.size() ? std::string(groups[i].first, groups[i].second) : std::string();
}

// The first one-letter code that matches wins (so "c" is Char, "B" Byte).
bool baseTypeOfLetter(const std::string& letter, OvFoundation::OvBaseType& type)
{
  // If no code matches, the caller's value is left alone, which is why callers preset it to Float.
  for (unsigned i = 0; i < 15; ++i)
    if (letter == OvFoundation::gBaseTypeShortNames[i]) {
      type = static_cast<OvFoundation::OvBaseType>(i);
      return true;
    }
  return false;
}

int attributeTypeOfShortName(const std::string& name)
{
  for (int i = 0; i < OvAttributeFormat::eNbAttributeTypes; ++i)
    if (name == gAttributeTypeShortNames[i])
      return i;
  return -1;
}

// Anything but a single digit gives 0, which the parser treats as a missing count.
uint8_t countOf(const std::string& digits)
{
  return digits.size() == 1 && digits[0] >= '0' && digits[0] <= '9' ? static_cast<uint8_t>(digits[0] - '0') : 0;
}

// Half-open character range of a token already claimed by an earlier parsing pass: the end is the
// first position after it.
struct Span
{
  size_t begin;
  size_t end;
};

// Every match of the pattern over the name, each search starting where the previous ended, or
// where `onMatch` says its token ended when that is earlier.
template <class F> void forEachMatch(const std::string& name, const OvFoundation::OvRegexp& pattern, F&& onMatch)
{
  OvGroups groups;
  unsigned start = 0;
  while (start <= name.size()) {
    const int found = pattern.search(name, groups, start);
    if (found < 0 || groups.empty())
      return;
    const size_t begin = static_cast<size_t>(groups[0].first - name.begin());
    const size_t end = static_cast<size_t>(groups[0].second - name.begin());
    // For "ES1f" the first match is "ES", from 0 to 2. The callback answers 1, so the next search
    // starts at the S and finds "S1f". The minimum keeps a callback from skipping text beyond the
    // match.
    const size_t tokenEnd = std::min(onMatch(groups, begin, end), end);
    // An empty match or token still advances by one character; otherwise the same position would
    // match forever.
    start = static_cast<unsigned>(tokenEnd > begin ? tokenEnd : begin + 1);
  }
}

} // namespace

OvVertexFormat::OvVertexFormat() = default;

OvVertexFormat::~OvVertexFormat()
{
  leaveRegistry();
}

void OvVertexFormat::finalize(bool)
{
  leaveRegistry();
}

void OvVertexFormat::leaveRegistry()
{
  // Both finalize() and the destructor come here, and the flag turns the second call into a no-op.
  // It also keeps a format that was never registered, such as one made by the type factory, from
  // touching the map.
  if (!mRegistered || gVertexFormatsMutex == nullptr)
    return;
  OvFoundation::OvLock lock(*gVertexFormatsMutex);
  mRegistered = false;
  if (gVertexFormats == nullptr)
    return;
  const OvVertexFormatMap::iterator found = gVertexFormats->find(mName);
  // The pointer is compared as well as the name, so an entry that belongs to another format stays.
  if (found != gVertexFormats->end() && found->second == this)
    gVertexFormats->erase(found);
}

bool OvVertexFormat::isNameValid(const std::string& name)
{
  return validityPattern().exactMatch(name);
}

OvVertexFormat* OvVertexFormat::findByName(const std::string& name)
{
  if (gVertexFormatsMutex == nullptr)
    return nullptr;
  OvFoundation::OvLock lock(*gVertexFormatsMutex);
  if (gVertexFormats == nullptr)
    return nullptr;
  const OvVertexFormatMap::const_iterator found = gVertexFormats->find(name);
  return found != gVertexFormats->end() ? found->second : nullptr;
}

void OvVertexFormat::buildNameFromAttributes(const std::vector<OvAttributeFormat>& attributes, std::string& name)
{
  name.clear();
  for (const OvAttributeFormat& attribute : attributes)
    name += attribute.getFormatName();
}

// Takes over the format: on success it is in the map, on failure it has been deleted. Callers must
// therefore use only the returned pointer. The map mutex must already exist.
OvVertexFormat* OvVertexFormat::registerFormat(OvVertexFormat* format)
{
  {
    OvFoundation::OvLock lock(*gVertexFormatsMutex);
    // emplace() does not overwrite an existing entry, so a name that is already taken counts as a
    // failure. The enclosing block releases the lock before the error is reported and the format
    // deleted.
    if (gVertexFormats != nullptr && gVertexFormats->emplace(format->mName, format).second) {
      format->mRegistered = true;
      format->setName(format->mName);
      return format;
    }
  }
  reportError("OvVertexFormat::create() : The new VertexFormat '" + format->mName +
              "' did not exist yet but failed to insert in the global map. The Format is destroyed and return NULL.");
  delete format;
  return nullptr;
}

OvVertexFormat* OvVertexFormat::create(const std::string& name)
{
  // A known name is answered without the creation mutex, so only a miss has to wait for other
  // creations.
  if (OvVertexFormat* found = findByName(name))
    return found;
  if (gVertexFormatCreationMutex == nullptr)
    return nullptr;
  OvFoundation::OvLock creation(*gVertexFormatCreationMutex);
  // Another thread may have made it while this one waited: the same object for both.
  if (OvVertexFormat* found = findByName(name))
    return found;
  // The name is checked after the lookups, so a format registered from an attribute list is found
  // even if its name would not match the pattern.
  if (!isNameValid(name)) {
    reportError("OvVertexFormat::create() : The VertexFormat name '" + name + "' is not valid.");
    return nullptr;
  }
  OvVertexFormat* format = new OvVertexFormat;
  OvGraphicsObjectManager::createObjectInfo(*format);
  format->mName = name;
  // The attributes must be in place first, since the position index and the activation bits are
  // derived from them. Parsing also sums up the vertex size, through addAttribute().
  format->buildAttributesFromName();
  format->computePositionAttributeId();
  format->updateAttributeActivations();
  return registerFormat(format);
}

OvVertexFormat* OvVertexFormat::create(const std::vector<OvAttributeFormat>& attributes)
{
  if (gVertexFormatCreationMutex == nullptr)
    return nullptr;
  OvFoundation::OvLock creation(*gVertexFormatCreationMutex);
  if (attributes.empty()) {
    reportError("OvVertexFormat::create() : The VertexFormat attribute vector is not valid.");
    return nullptr;
  }
  std::string name;
  // The joined attribute names serve as the map key, so two lists that give the same name share
  // one format.
  buildNameFromAttributes(attributes, name);
  if (OvVertexFormat* found = findByName(name))
    return found;
  OvVertexFormat* format = new OvVertexFormat;
  OvGraphicsObjectManager::createObjectInfo(*format);
  format->mName = name;
  format->mAttributes = attributes;
  // The list was assigned as a whole, bypassing addAttribute(), so the size has to be summed
  // separately here.
  format->computeVertexSize();
  format->computePositionAttributeId();
  format->updateAttributeActivations();
  return registerFormat(format);
}

OvVertexFormat* OvVertexFormat::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvVertexFormat*>(object)
                                                                        : nullptr;
}

int OvVertexFormat::getAttributeId(OvAttributeFormat::OvAttributeType type) const
{
  for (size_t i = 0; i < mAttributes.size(); ++i)
    if (mAttributes[i].getAttributeType() == type)
      return static_cast<int>(i);
  return -1;
}

// Gives the byte distance from the start of a vertex to the first attribute of the type: behind
// elements of 12 and 12 bytes, the third is at 24. Since 0 is the valid offset of the first
// attribute, absence is reported as -1.
int OvVertexFormat::getAttributeOffset(OvAttributeFormat::OvAttributeType type) const
{
  int offset = 0;
  for (const OvAttributeFormat& attribute : mAttributes) {
    if (attribute.getAttributeType() == type)
      return offset;
    offset += static_cast<int>(attribute.getElementSize());
  }
  return -1;
}

void OvVertexFormat::addAttribute(const OvAttributeFormat& format)
{
  mAttributes.push_back(format);
  mVertexSize += format.getElementSize();
}

// Parses the name in three passes and collects weights and user attributes aside. The final list
// holds the other attributes first, then W and M, then U, so it can differ from the order in the
// name: "W4fP3f" yields the position at offset 0 and the weight after it.
void OvVertexFormat::buildAttributesFromName()
{
  using OvFoundation::OvBaseType;
  static const OvFoundation::OvRegexp firstPattern("([PNCES]|T[0-7])([1234]?)([fdcsliBSLI]?)");
  static const OvFoundation::OvRegexp weightPattern("([WM])([1234])([fdcsliBSLI])(n?)");
  static const OvFoundation::OvRegexp userPattern("(U1?[0-9])([1234])([fdcsliBSLI])(n?)");
  const std::string& name = mName;

  std::vector<OvAttributeFormat> weights;
  std::vector<OvAttributeFormat> users;
  std::vector<Span> taken;
  forEachMatch(name, weightPattern, [&](const OvGroups& groups, size_t begin, size_t end) {
    OvBaseType base = OvFoundation::Float;
    baseTypeOfLetter(groupText(groups, 3), base);
    const OvAttributeFormat::OvAttributeType type =
        groupText(groups, 1) == "W" ? OvAttributeFormat::eWeight : OvAttributeFormat::eMatrixIndex;
    // The optional n of the token becomes the normalized flag: "W4Bn" sets it, "W4B" does not.
    weights.emplace_back(type, base, countOf(groupText(groups, 2)), !groupText(groups, 4).empty());
    taken.push_back(Span{begin, end});
    return end;
  });
  forEachMatch(name, userPattern, [&](const OvGroups& groups, size_t begin, size_t end) {
    // Recorded before the type is checked, so the last pass also skips matches that begin inside a
    // token that names no attribute.
    taken.push_back(Span{begin, end});
    const int type = attributeTypeOfShortName(groupText(groups, 1));
    // U16 to U19 pass the name check but name no attribute: they add nothing.
    if (type < 0)
      return end;
    OvBaseType base = OvFoundation::Float;
    baseTypeOfLetter(groupText(groups, 3), base);
    users.emplace_back(static_cast<OvAttributeFormat::OvAttributeType>(type), base, countOf(groupText(groups, 2)),
                       !groupText(groups, 4).empty());
    return end;
  });
  forEachMatch(name, firstPattern, [&](const OvGroups& groups, size_t begin, size_t end) {
    // A base-type letter of a W, M or U token (the S of "W4S") is no Spare attribute.
    for (const Span& span : taken)
      if (begin >= span.begin && begin < span.end)
        return end;
    const int type = attributeTypeOfShortName(groupText(groups, 1));
    if (type < 0)
      return end;
    OvBaseType base = OvFoundation::Float;
    const bool hasBase = baseTypeOfLetter(groupText(groups, 3), base);
    if (type == OvAttributeFormat::eEdgeFlag) {
      // An edge flag is stored as a single Boolean, since its token has neither a count nor a type
      // letter.
      addAttribute(OvAttributeFormat(OvAttributeFormat::eEdgeFlag, OvFoundation::Boolean, 1, false));
      // The token is the letter alone: an "S" after it starts a Spare ("ES1f").
      return begin + 1;
    }
    if (!hasBase)
      return end;
    // The name gives no count for normals, so three components are fixed here: "Nf" becomes three
    // floats.
    if (type == OvAttributeFormat::eNormal) {
      addAttribute(OvAttributeFormat(OvAttributeFormat::eNormal, base, 3, false));
      return end;
    }
    const uint8_t count = countOf(groupText(groups, 2));
    if (count == 0)
      return end;
    // Color tokens have no n suffix, so the flag follows from the base type: "C4B" is normalized,
    // "C4f" is not.
    const bool normalized = type == OvAttributeFormat::eColor &&
                            (base == OvFoundation::Byte || base == OvFoundation::UInt || base == OvFoundation::UInt16);
    addAttribute(OvAttributeFormat(static_cast<OvAttributeFormat::OvAttributeType>(type), base, count, normalized));
    return end;
  });
  for (const OvAttributeFormat& attribute : weights)
    addAttribute(attribute);
  for (const OvAttributeFormat& attribute : users)
    addAttribute(attribute);
}

void OvVertexFormat::computeVertexSize()
{
  mVertexSize = 0;
  for (const OvAttributeFormat& attribute : mAttributes)
    mVertexSize += attribute.getElementSize();
}

void OvVertexFormat::computePositionAttributeId()
{
  mPositionAttributeId = getAttributeId(OvAttributeFormat::ePosition);
}

void OvVertexFormat::updateAttributeActivations()
{
  // Sets one bit per attribute type present: types 0 and 2 give 1 | 4 = 5. Repeated types share a
  // bit, and the range check keeps a negative type out of the shift.
  mAttributeActivations = 0;
  for (const OvAttributeFormat& attribute : mAttributes) {
    const int32_t type = attribute.getAttributeType();
    if (type >= 0 && type < OvAttributeFormat::eNbAttributeTypes)
      mAttributeActivations |= 1u << type;
  }
}

OvStream& OvVertexFormat::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("attributes");
  stream.beginArray();
  for (const OvAttributeFormat& attribute : mAttributes) {
    attribute.write(stream);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

OvStream& OvVertexFormat::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  if (!stream.readField("attributes"))
    return stream;
  if (stream.readArray()) {
    do {
      std::streampos before;
      const bool hasPosition = stream.getPosition(before);
      OvAttributeFormat attribute;
      attribute.read(stream);
      addAttribute(attribute);
      std::streampos after;
      // Stops when an element consumed nothing or the stream has failed; damaged data could
      // otherwise keep the loop running and the list growing. A stream that cannot tell its
      // position relies on isGood() alone.
      if ((hasPosition && stream.getPosition(after) && after == before) || !stream.isGood())
        break;
    } while (stream.readElementSeparator());
    stream.endArray();
  }
  stream.endField();
  return stream;
}

// Creates only what does not exist yet, so a repeated call keeps the formats already registered.
void OvVertexFormat::initializeStaticMembers()
{
  if (gVertexFormatsMutex == nullptr)
    gVertexFormatsMutex = new OvFoundation::OvMutex(false);
  if (gVertexFormatCreationMutex == nullptr)
    gVertexFormatCreationMutex = new OvFoundation::OvMutex(false);
  OvFoundation::OvLock lock(*gVertexFormatsMutex);
  if (gVertexFormats == nullptr)
    gVertexFormats = new OvVertexFormatMap;
}

void OvVertexFormat::finalizeStaticMembers()
{
  OvVertexFormatMap* formats = nullptr;
  if (gVertexFormatsMutex != nullptr) {
    OvFoundation::OvLock lock(*gVertexFormatsMutex);
    // The map is detached under the lock and emptied outside it, so the formats' destructors run
    // without the mutex being held.
    formats = gVertexFormats;
    gVertexFormats = nullptr;
  }
  if (formats != nullptr) {
    // The registry ends with the library: its formats go with it.
    for (auto& entry : *formats) {
      // Clearing the flag makes leaveRegistry() return at once when the destructor calls it, so it
      // neither takes the mutex nor looks for an entry.
      entry.second->mRegistered = false;
      delete entry.second;
    }
    delete formats;
  }
  // No other thread may still be creating or looking up formats at this point, because the mutexes
  // they would lock are deleted. Later calls find null pointers and return null.
  delete gVertexFormatCreationMutex;
  gVertexFormatCreationMutex = nullptr;
  delete gVertexFormatsMutex;
  gVertexFormatsMutex = nullptr;
}

OV_CLASS_TYPE_DEFINITION(OvVertexFormat, "OvVertexFormat", OvGraphicsObject, 0)
{
  // A format made this way has no name and is not in the map; read() can fill in its attributes.
  block.setFactory([]() -> OvFoundation::OvObject* {
    OvVertexFormat* format = new OvVertexFormat;
    OvGraphicsObjectManager::createObjectInfo(*format);
    return format;
  });
  block.constructor("create", static_cast<OvVertexFormat* (*)(const std::string&)>(&OvVertexFormat::create));
  block.constructor("create",
                    static_cast<OvVertexFormat* (*)(const std::vector<OvAttributeFormat>&)>(&OvVertexFormat::create));
  // Done as part of the type definition, so formats can be created as soon as the type is
  // initialized.
  initializeStaticMembers();
}

void OvVertexFormat::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
}

void OvVertexFormat::finalizeClass()
{
  if (!leaveClassState())
    return;
  // The remaining formats are deleted before their type is finalized.
  finalizeStaticMembers();
  finalizeType();
}
