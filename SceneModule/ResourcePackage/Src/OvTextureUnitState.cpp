/*
 * Describes one texture unit: a texture with its semantic and channel, and three stages (blender,
 * coordinate generator, transformer), each with its own activation. A stage is made on first
 * access, even through a const getter, and a stage setter copies the given object into the unit's
 * own one, while the texture is held by pointer and shared. The stages can also be reached by
 * index: 0 blender, 1 generator, 2 transformer. Streams carry them in the order blender,
 * transformer, generator, and read has to follow write in this.
 */
#include "ResourcePackage/OvTextureUnitState.h"

#include "GraphicsObjectPackage/OvRenderStateType.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureCoordinateGenerator.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvLock.h"

using namespace OvGraphics;
using OvFoundation::OvActivationState;
using OvFoundation::OvStream;

namespace {

// Creates the stage at first use and hands out the same object afterwards. The holder passed in
// keeps the object, so callers must not delete the result; they dereference it at once and rely on
// T::create() yielding an object.
template <class T> T* createStage(OvGraphicsObjectPointer<T>& stage)
{
  if (stage == nullptr)
    stage.reset(T::create());
  return stage.get();
}

template <class T> void releaseStage(OvGraphicsObjectPointer<T>& stage)
{
  stage.reset();
}

// Nests the fields "activation" and "object" under the key, the pair that readStage looks for in
// the same order. The activation goes through the name table that readStage also uses, so both
// sides must share it.
void writeStage(OvStream& stream, const char* key, OvActivationState activation, const OvGraphicsObject& stage)
{
  stream.beginField(key);
  Detail::writeEnumField(stream, "activation", static_cast<uint32_t>(activation), OvFoundation::gActivationStateNames);
  stream.beginField("object");
  stream.writeObject(&stage);
  stream.endField();
  stream.endField();
}

} // namespace

// Semantic 2 is "DiffuseMap0" in the manager's built-in table. The three stages start disabled and
// are not created yet; creating one later through a getter does not enable it.
OvTextureUnitState::OvTextureUnitState()
  : mTextureSemantic(2)
  , mTextureChannel(0)
  , mFixedPipeActivation(OvFoundation::eDefaultActivation)
  , mBlenderActivation(OvFoundation::eDisabled)
  , mTransformerActivation(OvFoundation::eDisabled)
  , mCoordinateGeneratorActivation(OvFoundation::eDisabled)
{
  mDeviceUsage.setCreationPolicy(eLazy);
  mDeviceUsage.setMemoryPolicy(eLocal);
}

OvTextureUnitState::~OvTextureUnitState()
{
  // The devices are dealt with first, while the texture and the stages are still held; finalize
  // then lets go of them.
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
  finalize(true);
}

OvTextureUnitState* OvTextureUnitState::create()
{
  OvTextureUnitState* state = new OvTextureUnitState;
  OvGraphicsObjectManager::createObjectInfo(*state);
  return state;
}

// The clone shares the texture but gets its own copies of the stages, so editing a stage of one
// unit leaves the other alone. Stages that were never created here are not created in the clone
// either. The remaining fields are copied directly, past the setters, which is why modified() is
// called once at the end.
OvTextureUnitState* OvTextureUnitState::clone() const
{
  OvTextureUnitState* copy = create();
  copy->mDeviceUsage = mDeviceUsage;
  copy->setTexture(mTexture.get());
  copy->mTextureSemantic = mTextureSemantic;
  copy->mTextureChannel = mTextureChannel;
  copy->mFixedPipeActivation = mFixedPipeActivation;
  if (mBlender != nullptr)
    *createStage(copy->mBlender) = *mBlender;
  if (mTransformer != nullptr)
    *createStage(copy->mTransformer) = *mTransformer;
  if (mCoordinateGenerator != nullptr)
    *createStage(copy->mCoordinateGenerator) = *mCoordinateGenerator;
  copy->mBlenderActivation = mBlenderActivation;
  copy->mTransformerActivation = mTransformerActivation;
  copy->mCoordinateGeneratorActivation = mCoordinateGeneratorActivation;
  copy->modified();
  return copy;
}

void OvTextureUnitState::setTexture(OvTexture* texture)
{
  // Setting the held texture again is no change and does not mark the unit as modified. Null is
  // accepted and clears the texture.
  if (texture == mTexture.get())
    return;
  mTexture.reset(texture);
  modified();
}

void OvTextureUnitState::setTextureBlender(const OvTextureBlender& blender)
{
  OvTextureBlender& own = *createStage(mBlender);
  // The argument may be the unit's own stage, got from a getter. The copy onto itself is skipped
  // then, but the unit is still marked as modified, which covers edits made in place.
  if (&own != &blender) {
    own = blender;
    own.incrementVersion();
  }
  modified();
}

void OvTextureUnitState::setTextureCoordinateGenerator(const OvTextureCoordinateGenerator& generator)
{
  OvTextureCoordinateGenerator& own = *createStage(mCoordinateGenerator);
  if (&own != &generator) {
    own = generator;
    own.incrementVersion();
  }
  modified();
}

void OvTextureUnitState::setTextureTransformer(const OvTextureTransformer& transformer)
{
  OvTextureTransformer& own = *createStage(mTransformer);
  // The transformer's assignment raises its version itself.
  if (&own != &transformer)
    own = transformer;
  modified();
}

// The first call may create the stage, so calling this on a const unit can still change what it
// holds. The stage is enabled only through its activation, whatever the getters do.
const OvTextureBlender& OvTextureUnitState::getTextureBlender() const
{
  return *createStage(mBlender);
}
// Edits through the returned reference do not reach this unit's modified(); passing the stage back
// to setTextureBlender does that.
OvTextureBlender& OvTextureUnitState::editTextureBlender()
{
  return *createStage(mBlender);
}
const OvTextureCoordinateGenerator& OvTextureUnitState::getTextureCoordinateGenerator() const
{
  return *createStage(mCoordinateGenerator);
}
OvTextureCoordinateGenerator& OvTextureUnitState::editTextureCoordinateGenerator()
{
  return *createStage(mCoordinateGenerator);
}
const OvTextureTransformer& OvTextureUnitState::getTextureTransformer() const
{
  return *createStage(mTransformer);
}
OvTextureTransformer& OvTextureUnitState::editTextureTransformer()
{
  return *createStage(mTransformer);
}

// The activation is independent of the stage object: setting it neither creates nor drops a stage,
// and disabling one keeps its settings for later.
void OvTextureUnitState::setTextureBlenderActivation(OvActivationState activation)
{
  mBlenderActivation = activation;
  modified();
}

void OvTextureUnitState::setTextureCoordinateGeneratorActivation(OvActivationState activation)
{
  mCoordinateGeneratorActivation = activation;
  modified();
}

void OvTextureUnitState::setTextureTransformerActivation(OvActivationState activation)
{
  mTransformerActivation = activation;
  modified();
}

void OvTextureUnitState::setFixedPipeActivation(OvActivationState activation)
{
  mFixedPipeActivation = activation;
  modified();
}

// Goes through the getters, so asking for an index from 0 to 2 creates a missing stage. Larger
// indices give null, which callers have to check.
const OvGraphicsObject* OvTextureUnitState::getState(unsigned index) const
{
  switch (index) {
  case 0:
    return &getTextureBlender();
  case 1:
    return &getTextureCoordinateGenerator();
  case 2:
    return &getTextureTransformer();
  default:
    return nullptr;
  }
}

OvGraphicsObject* OvTextureUnitState::editState(unsigned index)
{
  // Removing const is legal here because createStage made the stages as non-const objects. Null
  // for an index above 2 passes through unchanged.
  return const_cast<OvGraphicsObject*>(getState(index));
}

// The index is only where the search starts; the class of the object picks the stage among those
// from the index on. With index 0 a transformer fails the first two casts and is set as
// transformer, while a blender with index 2 matches nothing and is ignored. The pointer overload
// below is stricter.
void OvTextureUnitState::setState(unsigned index, const OvGraphicsObject& object)
{
  if (index == 0)
    if (const OvTextureBlender* blender = OvTextureBlender::cast(&object)) {
      setTextureBlender(*blender);
      return;
    }
  if (index <= 1)
    if (const OvTextureCoordinateGenerator* generator = OvTextureCoordinateGenerator::cast(&object)) {
      setTextureCoordinateGenerator(*generator);
      return;
    }
  if (index <= 2)
    if (const OvTextureTransformer* transformer = OvTextureTransformer::cast(&object))
      setTextureTransformer(*transformer);
}

// Here index and class must match exactly: a transformer with index 0 is ignored, although the
// reference overload would take it. The object is copied into the own stage and is not kept, so it
// stays with the caller.
void OvTextureUnitState::setState(unsigned index, OvGraphicsObject* object)
{
  if (index == 0) {
    if (const OvTextureBlender* blender = OvTextureBlender::cast(object))
      setTextureBlender(*blender);
  } else if (index == 1) {
    if (const OvTextureCoordinateGenerator* generator = OvTextureCoordinateGenerator::cast(object))
      setTextureCoordinateGenerator(*generator);
  } else if (index == 2) {
    if (const OvTextureTransformer* transformer = OvTextureTransformer::cast(object))
      setTextureTransformer(*transformer);
  }
}

// Only the texture is reported, not the stages. It is added before its own sub-objects, and
// without a texture the list is left as it came.
void OvTextureUnitState::getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const
{
  if (mTexture == nullptr)
    return;
  objects.push_back(mTexture.get());
  if (recursive)
    mTexture->getSubGraphicsObjects(objects, recursive);
}

// Lets go of the texture and the stages but leaves the activations, semantic and channel. A getter
// called afterwards creates a fresh stage with default settings. The argument has no effect.
void OvTextureUnitState::finalize(bool)
{
  mTexture.reset();
  releaseStage(mBlender);
  releaseStage(mTransformer);
  releaseStage(mCoordinateGenerator);
}

OvStream& OvTextureUnitState::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("deviceUsage");
  mDeviceUsage.write(stream);
  stream.endField();
  // The getters create missing stages, so each of the three fields gets an object even if the
  // stage was never touched. Writing can therefore add stages to this unit.
  writeStage(stream, "textureBlender", mBlenderActivation, getTextureBlender());
  writeStage(stream, "textureTransformer", mTransformerActivation, getTextureTransformer());
  writeStage(stream, "textureCoordinateGenerator", mCoordinateGeneratorActivation, getTextureCoordinateGenerator());
  stream.beginField("texture");
  stream.writeObject(mTexture.get());
  stream.endField();
  stream.beginField("textureSemantic");
  // The semantic is stored by name, as numbers of added names depend on the order in which they
  // were added. The two branches differ in kind, one a reference and one a temporary, so the
  // result is a new string, and binding it to the const reference keeps it alive until the end of
  // the function.
  const std::string& name = OvTextureSemanticManager::isInitialized()
                                ? OvTextureSemanticManager::get().getTextureSemanticName(mTextureSemantic)
                                : std::string(OvTextureSemanticManager::msTextureSemanticNames[0]);
  stream.writeText(name);
  stream.endField();
  Detail::writeValueField(stream, "textureChannel", static_cast<int>(mTextureChannel));
  Detail::writeEnumField(stream, "fixedPipeActivationField", static_cast<uint32_t>(mFixedPipeActivation),
                         OvFoundation::gActivationStateNames);
  return stream;
}

// One stage: its activation, and its object copied into the own stage. A read object of
// another class is dropped; one the stream already knew (a shared "use") is only copied.
void OvTextureUnitState::readStage(OvStream& stream, const char* key, unsigned index)
{
  if (!stream.readField(key))
    return;
  if (stream.readField("activation")) {
    uint32_t activation = 0;
    // A value that cannot be read or is out of range is dropped, and the held activation stays.
    // The bound is checked before the cast, so no undefined activation reaches the setters.
    if (stream.readEnum(OvFoundation::gActivationStateNames, OvFoundation::eNbActivationStates, activation) &&
        activation < OvFoundation::eNbActivationStates) {
      const OvActivationState value = static_cast<OvActivationState>(activation);
      if (index == 0)
        setTextureBlenderActivation(value);
      else if (index == 1)
        setTextureCoordinateGeneratorActivation(value);
      else
        setTextureTransformerActivation(value);
    }
    stream.endField();
  }
  if (stream.readField("object")) {
    // The index has the same meaning as in getState, so the requested type must be that of the
    // stage at this index.
    const OvFoundation::OvType* type = index == 0   ? &OvTextureBlender::getType()
                                       : index == 1 ? &OvTextureCoordinateGenerator::getType()
                                                    : &OvTextureTransformer::getType();
    const Detail::OvReadObject read = Detail::readFieldObject(stream, type);
    stream.endField();
    // The copy has to be made before disposeReadObject, which may end the life of the read object.
    // The reference overload of setState is called here, and a null object is skipped.
    if (const OvGraphicsObject* object = dynamic_cast<const OvGraphicsObject*>(read.object))
      setState(index, *object);
    Detail::disposeReadObject(stream, read);
  }
  stream.endField();
}

// Three outcomes differ: without the field the held texture stays, a field holding null clears it,
// and an object that is not a texture is disposed of while the held one stays. A texture that is
// read is adopted, not copied, so unlike a stage's object it is not disposed of here.
void OvTextureUnitState::readTexture(OvStream& stream)
{
  if (!stream.readField("texture"))
    return;
  Detail::OvReadObject read;
  {
    // A texture read here may be one the loader threads are filling.
    OvResourceManager* manager = OvResourceManager::get();
    if (manager != nullptr) {
      // The lock covers only the reading and is released at the end of this block, before the
      // texture is set on the unit.
      OvFoundation::OvLock lock(manager->editMutex());
      read = Detail::readFieldObject(stream, &OvTexture::getType());
    } else {
      read = Detail::readFieldObject(stream, &OvTexture::getType());
    }
  }
  stream.endField();
  OvTexture* texture = OvTexture::cast(read.object);
  if (read.object != nullptr && texture == nullptr) {
    Detail::disposeReadObject(stream, read);
    return;
  }
  if (texture != mTexture.get())
    setTexture(texture);
}

OvStream& OvTextureUnitState::read(OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  if (stream.readField("deviceUsage")) {
    mDeviceUsage.read(stream);
    stream.endField();
  }
  // The order follows write, not the indices: the transformer, index 2, comes before the
  // generator, index 1.
  readStage(stream, "textureBlender", 0);
  readStage(stream, "textureTransformer", 2);
  readStage(stream, "textureCoordinateGenerator", 1);
  readTexture(stream);
  // In a stream of version 0 the fields below are not looked for, and the unit keeps the values it
  // has.
  if (version >= 1) {
    if (stream.readField("textureSemantic")) {
      std::string name;
      stream >> name;
      // The name is taken from the stream in either case, so the field can be closed properly.
      // Without the manager the semantic stays as it was; with it, an unknown name is added to the
      // list.
      if (OvTextureSemanticManager::isInitialized())
        mTextureSemantic = OvTextureSemanticManager::get().addOrRetrieveSemantic(name);
      stream.endField();
    }
    // Starting from the held channel means that a read which leaves the variable untouched writes
    // the same value back.
    int channel = mTextureChannel;
    Detail::readValueField(stream, "textureChannel", channel);
    mTextureChannel = channel;
    Detail::readEnumField(stream, "fixedPipeActivationField", OvFoundation::gActivationStateNames,
                          OvFoundation::eNbActivationStates, mFixedPipeActivation);
  }
  // Semantic, channel and device usage were changed without their setters, so the version is
  // raised here for all of them.
  incrementVersion();
  return stream;
}

namespace {
// An element of "States" is taken only at the index of its own class.
bool isUnitStateOfIndex(const OvTextureUnitState&, unsigned index, OvGraphicsObject* object)
{
  // The mapping must stay the same as in getState and the pointer overload of setState, since
  // reflection uses this test as the guard for that setter.
  switch (index) {
  case 0:
    return OvTextureBlender::cast(object) != nullptr;
  case 1:
    return OvTextureCoordinateGenerator::cast(object) != nullptr;
  case 2:
    return OvTextureTransformer::cast(object) != nullptr;
  default:
    return false;
  }
}
} // namespace

OV_CLASS_DEFINITION(OvTextureUnitState, "OvTextureUnitState", OvGraphicsObject, 1)
{
  typedef OvTextureUnitState U;
  // The factory goes through create(), so units made from their type are registered with the
  // object manager like any other.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &U::create);
  block.method("clone", &U::clone);
  const OvFoundation::OvMethod* getTextureSemantic = block.method("getTextureSemantic", &U::getTextureSemantic);
  const OvFoundation::OvMethod* setTextureSemantic = block.method("setTextureSemantic", &U::setTextureSemantic);
  const OvFoundation::OvMethod* getTextureChannel = block.method("getTextureChannel", &U::getTextureChannel);
  const OvFoundation::OvMethod* setTextureChannel = block.method("setTextureChannel", &U::setTextureChannel);
  const OvFoundation::OvMethod* setTexture = block.method("setTexture", &U::setTexture);
  const OvFoundation::OvMethod* getTexture = block.method("getTexture", &U::getTexture);
  const OvFoundation::OvMethod* editTexture = block.method("editTexture", &U::editTexture);
  const OvFoundation::OvMethod* getNbStates = block.method("getNbStates", &U::getNbStates);
  const OvFoundation::OvMethod* getState = block.method("getState", &U::getState);
  // The cast selects the pointer overload, which accepts an object at the index of its class
  // alone, just as the guard does.
  const OvFoundation::OvMethod* setState = block.guardedMethod(
      "setState", static_cast<void (U::*)(unsigned, OvGraphicsObject*)>(&U::setState), &isUnitStateOfIndex);
  const OvFoundation::OvMethod* editState = block.method("editState", &U::editState);
  const OvFoundation::OvMethod* setCoordinateGeneratorActivation =
      block.method("setTextureCoordinateGeneratorActivation", &U::setTextureCoordinateGeneratorActivation);
  const OvFoundation::OvMethod* getCoordinateGeneratorActivation =
      block.method("getTextureCoordinateGeneratorActivation", &U::getTextureCoordinateGeneratorActivation);
  const OvFoundation::OvMethod* setTransformerActivation =
      block.method("setTextureTransformerActivation", &U::setTextureTransformerActivation);
  const OvFoundation::OvMethod* getTransformerActivation =
      block.method("getTextureTransformerActivation", &U::getTextureTransformerActivation);
  const OvFoundation::OvMethod* setBlenderActivation =
      block.method("setTextureBlenderActivation", &U::setTextureBlenderActivation);
  const OvFoundation::OvMethod* getBlenderActivation =
      block.method("getTextureBlenderActivation", &U::getTextureBlenderActivation);
  const OvFoundation::OvMethod* setFixedPipeActivation =
      block.method("setFixedPipeActivation", &U::setFixedPipeActivation);
  const OvFoundation::OvMethod* getFixedPipeActivation =
      block.method("getFixedPipeActivation", &U::getFixedPipeActivation);
  block.method("isFixedPipeActivation", &U::isFixedPipeActivation);
  block.attribute("BlenderActivation", getBlenderActivation, setBlenderActivation);
  block.attribute("TransformerActivation", getTransformerActivation, setTransformerActivation);
  block.attribute("CoordinateGeneratorActivation", getCoordinateGeneratorActivation, setCoordinateGeneratorActivation);
  block.attribute("Texture", getTexture, setTexture, editTexture);
  block.attribute("TextureSemantic", getTextureSemantic, setTextureSemantic);
  block.attribute("TextureChannel", getTextureChannel, setTextureChannel);
  block.attribute("FixedPipeActivation", getFixedPipeActivation, setFixedPipeActivation);
  // Element i of "States" is the stage that getState(i) returns, so merely reading an element can
  // create that stage.
  block.indexFirstContainer("States", getState, setState, editState, getNbStates);
}
