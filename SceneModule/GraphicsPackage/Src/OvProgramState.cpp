/*
 * Groups label states in an ordered list, finds them by label id and can fall back on a parent
 * state when a lookup asks for inheritance. Changes to the list mark the device usage as modified.
 * The class also holds two static tables, the default states by quality and the registered states
 * by name; the type definition fills them and finalizeClass empties them before the type goes.
 * Reading from a stream adds to the list and sets the parent, and has to dispose of refused
 * objects without ending the state that is being read.
 */
#include "GraphicsPackage/OvProgramState.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvRCPointer.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/Src/OvShaderLibrary.h"
#include "StreamPackage/OvK4Stream.h"
#include "StreamPackage/OvStream.h"
#include "ObjectPackage/OvURL.h"

#include <algorithm>
#include <initializer_list>

using namespace OvGraphics;
using OvFoundation::OvObject;
using OvFoundation::OvStream;
using OvFoundation::OvURL;

OvGraphicsObjectPointer<OvProgramState> OvProgramState::msDefaultProgramStates[eNbDefaultQualities];
std::map<std::string, OvGraphicsObjectPointer<OvProgramState>> OvProgramState::msRegisteredProgramState;

namespace {
// Ends an object read for this state that it does not keep, never this state itself. The
// object may hold this state (a refused parent descends from it): this state is held
// meanwhile, and when that took its last holder, a loader that made it ends it after the
// load, with the objects nobody was given.
void discardReadObject(OvStream& stream, OvObject* object, OvProgramState* self)
{
  if (object == nullptr || object == self)
    return;
  // Tells a state that lost its last holder during destroy from one that had none to begin with.
  // If the refused object was the single holder, the count goes from 1 to 0 and the state is
  // handed to the loader; if it was 0 at the start, nothing is handed back. Only an OvK4Stream
  // takes objects back this way.
  const bool wasHeld = self->getNbReferences() >= 1;
  {
    // A bare hold that never ends this state: the loader ends it after the load.
    const OvFoundation::OvRCPointer<const OvProgramState> pin(self);
    object->destroy();
  }
  if (wasHeld && self->getNbReferences() <= 0)
    if (OvFoundation::OvK4Stream* k4 = dynamic_cast<OvFoundation::OvK4Stream*>(&stream))
      k4->returnLoadedObject(self);
}
} // namespace

OvProgramState::OvProgramState() = default;

OvProgramState::~OvProgramState()
{
  // The label states in order, then the parent, each taken out of this state first.
  std::vector<OvGraphicsObjectPointer<OvProgramLabelState>> states;
  // The swap empties the member list before the first release, so code that runs during a release
  // does not meet a list that is half taken apart.
  states.swap(mLabelStates);
  for (OvGraphicsObjectPointer<OvProgramLabelState>& state : states)
    state.reset();
  mParent.reset();
}

OvProgramState* OvProgramState::create()
{
  return new OvProgramState;
}

// Returns the position of the first state with this id, or -1. Negative ids are compared like
// others, so callers for which a negative id means "no label" test the sign before they ask.
int OvProgramState::findById(int id) const
{
  for (size_t i = 0; i < mLabelStates.size(); ++i)
    if (mLabelStates[i]->getLabelId() == id)
      return static_cast<int>(i);
  return -1;
}

const OvProgramLabelState* OvProgramState::getProgramLabelStateByIndex(unsigned index) const
{
  return index < mLabelStates.size() ? mLabelStates[index].get() : nullptr;
}

OvProgramLabelState* OvProgramState::editProgramLabelStateByIndex(unsigned index)
{
  return index < mLabelStates.size() ? mLabelStates[index].get() : nullptr;
}

// The nearest state wins: this one is searched first, then its parent, then the parent's parent.
// Without inherited the loop ends after this state. A negative id finds nothing, even if states
// without a label are stored.
const OvProgramLabelState* OvProgramState::getProgramLabelStateById(int id, bool inherited) const
{
  if (id < 0)
    return nullptr;
  for (const OvProgramState* state = this; state != nullptr; state = inherited ? state->mParent.get() : nullptr) {
    const int index = state->findById(id);
    if (index >= 0)
      return state->mLabelStates[index].get();
  }
  return nullptr;
}

OvProgramLabelState* OvProgramState::editProgramLabelStateById(int id, bool inherited)
{
  return const_cast<OvProgramLabelState*>(getProgramLabelStateById(id, inherited));
}

// An index at or past the end appends: with three states, index 7 stores the new one at position
// 3, while index 1 shifts the later ones back. A label id already in this list is refused, but
// states with a negative id may repeat. The parent's labels are not considered.
bool OvProgramState::insertProgramLabelState(OvProgramLabelState* labelState, unsigned index)
{
  if (labelState == nullptr || (labelState->getLabelId() >= 0 && findById(labelState->getLabelId()) >= 0))
    return false;
  mLabelStates.insert(index >= mLabelStates.size() ? mLabelStates.end() : mLabelStates.begin() + index,
                      OvGraphicsObjectPointer<OvProgramLabelState>(labelState));
  mDeviceUsage.setModified(true);
  return true;
}

// A state with the same label id is replaced in its position, so the order of the list is kept;
// otherwise the new state goes to the end. Unlike insertProgramLabelState, this lookup also runs
// for negative ids.
bool OvProgramState::setProgramLabelState(OvProgramLabelState* labelState)
{
  if (labelState == nullptr)
    return false;
  // Storing the very state already present keeps it.
  const int index = findById(labelState->getLabelId());
  if (index >= 0)
    mLabelStates[index].reset(labelState);
  else
    mLabelStates.emplace_back(labelState);
  mDeviceUsage.setModified(true);
  return true;
}

OvProgramLabelState* OvProgramState::setProgramLabelStateByIndex(OvProgramLabelState* labelState, unsigned index)
{
  if (labelState == nullptr || index >= mLabelStates.size())
    return nullptr;
  if (labelState->getLabelId() >= 0 && findById(labelState->getLabelId()) != static_cast<int>(index))
    return nullptr;
  mLabelStates[index].reset(labelState);
  mDeviceUsage.setModified(true);
  return nullptr;
}

bool OvProgramState::removeProgramLabelStateById(int id)
{
  const int index = findById(id);
  if (index < 0)
    return false;
  // The pointer is moved out so that erasing the slot does not release the state. The release
  // comes last, when the list is consistent and marked modified.
  OvGraphicsObjectPointer<OvProgramLabelState> old(std::move(mLabelStates[index]));
  mLabelStates.erase(mLabelStates.begin() + index);
  mDeviceUsage.setModified(true);
  old.reset();
  return true;
}

// A null result does not tell a bad index from a state that was released: with destroy set, a
// successful call returns null as well.
OvProgramLabelState* OvProgramState::removeProgramLabelStateByIndex(unsigned index, bool destroy)
{
  if (index >= mLabelStates.size())
    return nullptr;
  OvGraphicsObjectPointer<OvProgramLabelState> old(std::move(mLabelStates[index]));
  mLabelStates.erase(mLabelStates.begin() + index);
  mDeviceUsage.setModified(true);
  if (destroy) {
    old.reset();
    return nullptr;
  }
  // The caller takes over the reference this state held.
  return old.release();
}

// The list is already empty and marked modified when the first state is released or handed over.
// With destroy the result is empty, whatever was in the list.
std::vector<OvProgramLabelState*> OvProgramState::removeAllProgramProgramLabelStates(bool destroy)
{
  std::vector<OvGraphicsObjectPointer<OvProgramLabelState>> held;
  held.swap(mLabelStates);
  mDeviceUsage.setModified(true);
  std::vector<OvProgramLabelState*> states;
  if (destroy) {
    for (OvGraphicsObjectPointer<OvProgramLabelState>& state : held)
      state.reset();
    return states;
  }
  // The caller takes over the references this state held, in list order.
  states.reserve(held.size());
  for (OvGraphicsObjectPointer<OvProgramLabelState>& state : held)
    states.push_back(state.release());
  return states;
}

// Only adds, never replaces: a label id already taken returns false before a label state is
// created. A negative id skips that test, so several unlabelled states can be added.
bool OvProgramState::addProgramsAsString(const std::string& vertex, const std::string& fragment, int labelId)
{
  if (labelId >= 0 && findById(labelId) >= 0)
    return false;
  mLabelStates.emplace_back(OvProgramLabelState::create(vertex, fragment, labelId));
  mDeviceUsage.setModified(true);
  return true;
}

bool OvProgramState::addProgramsAsURL(const OvURL& vertex, const OvURL& fragment, int labelId)
{
  if (labelId >= 0 && findById(labelId) >= 0)
    return false;
  mLabelStates.emplace_back(OvProgramLabelState::create(vertex, fragment, labelId));
  mDeviceUsage.setModified(true);
  return true;
}

// Refuses the pair only when both texts are empty; a single empty text is passed on. The error is
// attached to the current device, or to none while the device manager does not exist.
bool OvProgramState::addOrReplaceProgramsAsString(const std::string& vertex, const std::string& fragment, int labelId)
{
  if (vertex.empty() && fragment.empty()) {
    OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
    OvGraphicsError::create(
        OvGraphicsError::eNormal,
        "OvProgramState::addOrReplacePrograms() : Both the vertex program and the fragment don't exist.",
        OvGraphicsError::eCore, manager != nullptr ? manager->editCurrent() : nullptr);
    return false;
  }
  return setProgramLabelState(OvProgramLabelState::create(vertex, fragment, labelId));
}

// The addresses are passed on as given, without the emptiness test that the string variant makes.
bool OvProgramState::addOrReplaceProgramsAsURL(const OvURL& vertex, const OvURL& fragment, int labelId)
{
  return setProgramLabelState(OvProgramLabelState::create(vertex, fragment, labelId));
}

// Finds the label state for an id in this state's own list, not in the parent's, or makes one. The
// id is set before the new state is stored, because setProgramLabelState searches by it. The list
// holds pointers, so the returned reference stays good when the list grows, but only as long as
// the state remains stored.
OvProgramLabelState& OvProgramState::labelStateForId(int labelId)
{
  if (labelId >= 0) {
    const int index = findById(labelId);
    if (index >= 0)
      return *mLabelStates[index];
  }
  OvProgramLabelState* state = OvProgramLabelState::create();
  state->setLabelId(labelId);
  setProgramLabelState(state);
  return *state;
}

void OvProgramState::setProgramAsString(OvProgramType type, const std::string& text, int labelId)
{
  labelStateForId(labelId).setProgramSource(type, text);
}

void OvProgramState::setProgramAsURL(OvProgramType type, const OvURL& url, int labelId)
{
  if (labelId >= 0) {
    const int index = findById(labelId);
    if (index >= 0) {
      mLabelStates[index]->setProgramSource(type, url);
      return;
    }
  }
  // The new state gets its label and its place in the list before it gets its source.
  OvProgramLabelState* state = OvProgramLabelState::create();
  state->setLabelId(labelId);
  setProgramLabelState(state);
  state->setProgramSource(type, url);
}

// Refuses silently a parent that already descends from this state, since a loop in the chain would
// keep an inherited lookup from ending. If A has parent B, B cannot take A, because A inherits
// from B. A state inherits from itself, so it cannot be its own parent either. Null is accepted
// and detaches the parent.
void OvProgramState::setParent(OvProgramState* parent)
{
  if (parent == mParent.get() || (parent != nullptr && parent->inherits(this)))
    return;
  mParent.reset(parent);
}

// A state counts as inheriting from itself. The walk ends because setParent lets no cycle into the
// chain.
bool OvProgramState::inherits(const OvProgramState* state) const
{
  if (state == nullptr)
    return false;
  for (const OvProgramState* current = this; current != nullptr; current = current->mParent.get())
    if (current == state)
      return true;
  return false;
}

// The first registration of a name wins. On false the table takes no hold of the state, so it is
// still the caller's to end.
bool OvProgramState::registerProgramState(const std::string& name, OvProgramState* state)
{
  if (state == nullptr || msRegisteredProgramState.count(name) != 0)
    return false;
  msRegisteredProgramState[name].reset(state);
  return true;
}

OvProgramState* OvProgramState::getRegisterProgramState(const std::string& name)
{
  auto found = msRegisteredProgramState.find(name);
  return found == msRegisteredProgramState.end() ? nullptr : found->second.get();
}

OvProgramState* OvProgramState::getDefaultProgramState(OvDefaultQuality quality)
{
  return quality >= 0 && quality < eNbDefaultQualities ? msDefaultProgramStates[quality].get() : nullptr;
}

// Null empties the slot and releases the state that was there, which is how
// destroyDefaultProgramStates uses it. A quality outside the table is ignored, and so is the state
// already in the slot.
void OvProgramState::setDefaultProgramState(OvDefaultQuality quality, OvProgramState* state)
{
  if (quality < 0 || quality >= eNbDefaultQualities || state == msDefaultProgramStates[quality])
    return;
  msDefaultProgramStates[quality].reset(state);
}

// The field names and their order are the counterpart of read. A missing parent is written as a
// null object, which read turns into setParent(nullptr).
OvStream& OvProgramState::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  stream.beginField("programLabelStateCount");
  stream << static_cast<unsigned int>(mLabelStates.size());
  stream.endField();
  stream.beginField("programLabelStates");
  stream.beginArray();
  for (const OvGraphicsObjectPointer<OvProgramLabelState>& state : mLabelStates) {
    stream.writeObject(state.get());
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.beginField("programStateParent");
  stream.writeObject(mParent.get());
  stream.endField();
  return stream;
}

// Fields that are absent from the stream are skipped. Without the count field, count stays 0 and
// no label state is read even if the array is there. States already in the list are kept and take
// part in the duplicate test.
OvStream& OvProgramState::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  unsigned int count = 0;
  if (stream.readField("programLabelStateCount")) {
    stream >> count;
    stream.endField();
  }
  if (stream.readField("programLabelStates")) {
    if (stream.readArray()) {
      // The stored count is not trusted beyond what the array holds: reading stops where the
      // array ends. An element that reads as nothing (a null object, an object of an unknown
      // class) is passed over like any element that is not a label state.
      for (unsigned i = 0; i < count && stream.isGood(); ++i) {
        OvObject* object = stream.createObject(nullptr);
        OvProgramLabelState* state = OvProgramLabelState::cast(object);
        // The first state with a given label id is kept. If the stream holds the ids 0, 3 and 0,
        // the third object is discarded and the list gains two states. Negative ids are exempt
        // from this test.
        if (state == nullptr || (state->getLabelId() >= 0 && findById(state->getLabelId()) >= 0)) {
          // A file may name this very state in its own list: it is not ended while read.
          discardReadObject(stream, object, this);
        } else {
          mLabelStates.emplace_back(state);
          mDeviceUsage.setModified(true);
        }
        // With a count of 5 but only three elements, the missing separator after the third ends
        // the loop.
        if (!stream.readElementSeparator())
          break;
      }
      stream.endArray();
    }
    stream.endField();
  }
  if (stream.readField("programStateParent")) {
    OvObject* object = stream.createObject(nullptr);
    OvProgramState* parent = cast(object);
    // There are three cases. Nothing, or an object of another class, is discarded and leaves the
    // state without a parent; this very state is passed over and changes nothing; any other
    // program state is offered to setParent. Since setParent returns nothing, a refusal shows only
    // in mParent not being the offered state.
    if (parent == nullptr) {
      discardReadObject(stream, object, this);
      setParent(nullptr);
    } else if (parent != this) {
      setParent(parent);
      // Refused because it descends from this state: ending it releases its parent chain,
      // which holds this state.
      if (mParent.get() != parent)
        discardReadObject(stream, parent, this);
    }
    stream.endField();
  }
  return stream;
}

namespace {

void registerSources(std::initializer_list<const char*> names)
{
  for (const char* name : names)
    Detail::registerShaderLibrarySource(name);
}

} // namespace

// Works like setProgramAsString, but hands the label state a registered name in place of the text.
void OvProgramState::setProgramFromRegistry(OvProgramType type, const char* name, int labelId)
{
  labelStateForId(labelId).setProgramSourceFromRegistry(type, name);
}

// The lit default of one quality: its own programs under "Default", the shared shadow and
// linear-depth programs under "Shadow" and "LinearDepth".
OvProgramState* OvProgramState::createLitDefault(const char* vertex, const char* fragment, int defaultId, int shadowId,
                                                 int linearDepthId)
{
  OvProgramState* state = OvProgramState::create();
  // Two calls share each id: the first makes the label state and the second finds it and adds the
  // other stage. With the ids 0, 1 and 2, the six calls leave three label states.
  state->setProgramFromRegistry(eVertexProgram, vertex, defaultId);
  state->setProgramFromRegistry(eFragmentProgram, fragment, defaultId);
  state->setProgramFromRegistry(eVertexProgram, "OvShadow_vp.glsl", shadowId);
  state->setProgramFromRegistry(eFragmentProgram, "OvShadow_fp.glsl", shadowId);
  state->setProgramFromRegistry(eVertexProgram, "OvLinearDepth_vp.glsl", linearDepthId);
  state->setProgramFromRegistry(eFragmentProgram, "OvLinearDepth_fp.glsl", linearDepthId);
  return state;
}

// The fixed state is stored before the label manager is tested, so it is set even when there is no
// manager. The other states need label ids and are not made in that case.
void OvProgramState::createDefaultProgramStates()
{
  OvProgramState* fixed = create();
  fixed->mLabelStates.emplace_back(OvProgramLabelState::create());
  setDefaultProgramState(eFixedQuality, fixed);

  const OvProgramLabelManager* labels = OvProgramLabelManager::get();
  if (labels == nullptr)
    return;
  const int defaultId = labels->getId(OvProgramLabelManager::cDefaultLabelName);
  const int shadowId = labels->getId(OvProgramLabelManager::cShadowLabelName);
  const int linearDepthId = labels->getId(OvProgramLabelManager::cLinearDepthLabelName);

  // A shared text is registered before the first state that includes it: the label states
  // resolve the include directives by the texts registered when they receive a source.
  registerSources({"OvShadow_vp.glsl", "OvShadow_fp.glsl", "OvShadow_defs.glsl", "OvLinearDepth_vp.glsl",
                   "OvLinearDepth_fp.glsl", "OvLinearDepth_defs.glsl", "OvHighQuality_defs.glsl",
                   "OvHighQualityLighting_defs.glsl", "OvFogFunctions.glsl", "OvHighlight_defs.glsl",
                   "OvPointCloud_vp.glsl", "OvPointCloud_fp.glsl", "OvPointCloud_defs.glsl"});
  // As addProgramsAsString of the two registered texts.
  OvProgramState* pointCloud = create();
  OvProgramLabelState* pointCloudLabel = OvProgramLabelState::create();
  pointCloudLabel->setProgramSourceFromRegistry(eVertexProgram, "OvPointCloud_vp.glsl");
  pointCloudLabel->setProgramSourceFromRegistry(eFragmentProgram, "OvPointCloud_fp.glsl");
  pointCloudLabel->setLabelId(defaultId);
  pointCloud->mLabelStates.emplace_back(pointCloudLabel);
  pointCloud->mDeviceUsage.setModified(true);
  // When the name is already taken nothing holds the new state, so it has to be ended here.
  if (!registerProgramState("OvPointCloud", pointCloud))
    pointCloud->destroy();

  registerSources({"OvDraping_defs.glsl", "OvLowQuality_vp.glsl", "OvLowQuality_fp.glsl", "OvLowQuality_defs.glsl"});
  // The shadow and linear-depth texts that this state uses were registered above, and its own
  // texts just before this call.
  OvProgramState* low =
      createLitDefault("OvLowQuality_vp.glsl", "OvLowQuality_fp.glsl", defaultId, shadowId, linearDepthId);
  setDefaultProgramState(eLowQuality, low);

  registerSources({"OvHighQuality_vp.glsl", "OvHighQuality_fp.glsl"});
  OvProgramState* high =
      createLitDefault("OvHighQuality_vp.glsl", "OvHighQuality_fp.glsl", defaultId, shadowId, linearDepthId);

  // These texts are only made available by name; no program state is built from them here.
  registerSources({"OvEffects_defs.glsl",
                   "OvEffects_vp.glsl",
                   "OvFXAA_defs.glsl",
                   "OvFXAA_vp.glsl",
                   "OvFXAA_fp.glsl",
                   "OvFakeHDR_fp.glsl",
                   "OvLuminance_fp.glsl",
                   "OvLuminanceWithTime_fp.glsl",
                   "OvLuminanceStorage_fp.glsl",
                   "OvDynamicToneMapping_fp.glsl",
                   "OvAttenuate_fp.glsl",
                   "OvSeparateGaussianBlurX_fp.glsl",
                   "OvSeparateGaussianBlurY_fp.glsl",
                   "OvGlow_thresholder_fp.glsl",
                   "OvGlow_SeparateGaussianBlurX_fp.glsl",
                   "OvGlow_SeparateGaussianBlurY_fp.glsl",
                   "OvGlow_compositing_fp.glsl",
                   "OvPrevious_defs.glsl",
                   "OvPrevious_vp.glsl",
                   "OvPrevious_fp.glsl"});
  setDefaultProgramState(eHighQuality, high);
}

void OvProgramState::destroyDefaultProgramStates()
{
  for (int quality = 0; quality < eNbDefaultQualities; ++quality)
    setDefaultProgramState(static_cast<OvDefaultQuality>(quality), nullptr);
  // The registry is emptied before the first state is released, so a lookup by name during a
  // release finds nothing instead of a state that is ending. The clear is needed because a
  // moved-from map is valid but not guaranteed to be empty.
  std::map<std::string, OvGraphicsObjectPointer<OvProgramState>> registered = std::move(msRegisteredProgramState);
  msRegisteredProgramState.clear();
  // In the order of the names, as the registry is read.
  for (auto& entry : registered)
    entry.second.reset();
}

// Registers the factory and the callable methods of the type. The method objects kept in local
// variables are needed a second time, to build the Parent attribute and the ProgramLabelState
// container out of them; the others are only registered by name.
OV_CLASS_TYPE_DEFINITION(OvProgramState, "OvProgramState", OvGraphicsObject, 2)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvProgramState::create);
  const OvFoundation::OvMethod* getNbProgramLabelState =
      block.method("getNbProgramLabelState", &OvProgramState::getNbProgramLabelState);
  const OvFoundation::OvMethod* insertProgramLabelState =
      block.method("insertProgramLabelState", &OvProgramState::insertProgramLabelState);
  const OvFoundation::OvMethod* removeProgramLabelStateByIndex =
      block.method("removeProgramLabelStateByIndex", &OvProgramState::removeProgramLabelStateByIndex);
  block.method("removeAllProgramProgramLabelStates", &OvProgramState::removeAllProgramProgramLabelStates);
  const OvFoundation::OvMethod* setProgramLabelStateByIndex =
      block.method("setProgramLabelStateByIndex", &OvProgramState::setProgramLabelStateByIndex);
  const OvFoundation::OvMethod* getProgramLabelStateByIndex =
      block.method("getProgramLabelStateByIndex", &OvProgramState::getProgramLabelStateByIndex);
  const OvFoundation::OvMethod* editProgramLabelStateByIndex =
      block.method("editProgramLabelStateByIndex", &OvProgramState::editProgramLabelStateByIndex);
  block.method("addProgramsAsString", &OvProgramState::addProgramsAsString);
  block.method("addProgramsAsURL", &OvProgramState::addProgramsAsURL);
  block.method("addOrReplaceProgramsAsString", &OvProgramState::addOrReplaceProgramsAsString);
  block.method("addOrReplaceProgramsAsURL", &OvProgramState::addOrReplaceProgramsAsURL);
  block.method("setProgramAsString", &OvProgramState::setProgramAsString);
  block.method("setProgramAsURL", &OvProgramState::setProgramAsURL);
  block.method("setProgramLabelState", &OvProgramState::setProgramLabelState);
  block.method("getProgramLabelStateById", &OvProgramState::getProgramLabelStateById);
  block.method("editProgramLabelStateById", &OvProgramState::editProgramLabelStateById);
  block.method("removeProgramLabelStateById", &OvProgramState::removeProgramLabelStateById);
  const OvFoundation::OvMethod* getParent = block.method("getParent", &OvProgramState::getParent);
  const OvFoundation::OvMethod* setParent = block.method("setParent", &OvProgramState::setParent);
  block.method("inherits", &OvProgramState::inherits);
  block.attribute("Parent", getParent, setParent);
  // The container ties the indexed accessors together, so the argument order decides which role
  // each method plays: get, set, edit, count, insert, remove.
  block.container("ProgramLabelState", getProgramLabelStateByIndex, setProgramLabelStateByIndex,
                  editProgramLabelStateByIndex, getNbProgramLabelState, insertProgramLabelState,
                  removeProgramLabelStateByIndex);
  // Comes last, so the default states are created when the factory and methods have been
  // registered.
  createDefaultProgramStates();
}

// Does nothing when enterClassState returns false; finalizeClass is guarded by leaveClassState in
// the same way.
void OvProgramState::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
}

void OvProgramState::finalizeClass()
{
  if (!leaveClassState())
    return;
  // The static tables hold objects of this type, so they are emptied while the type still exists.
  destroyDefaultProgramStates();
  finalizeType();
}
