/*
 * Manages the texture units of one graphics device and routes texture work to them. initialize
 * creates the units, finalize deletes them, and synchronizeState makes them send their state again
 * after the context may have changed. Transfers and mipmap generation borrow unit 0, so they fail
 * when the section has no units. The static callbacks, registered once with the object managers,
 * create and destroy the driver's objects and make the units forget graphics objects that are
 * going away.
 */
#include "GraphicsPackage/OvTextureSection.h"

#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ResourcePackage/OvBufferObject.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvRCPointer.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <algorithm>

using namespace OvGraphics;

OvTextureSection::OvTextureSection()
  : mSemanticTable{}
  , mActiveUnit(0xFFFFFFFFu)
  , mDefaultActivation(OvFoundation::eEnabled)
  , mEnabled(false)
  , mNbEnabledUnits(0)
  , mMemoryBound(0)
  , mMemoryUsed(0)
  , mCheckEnabled(true)
{
}

OvTextureSection::~OvTextureSection()
{
  deleteUnits();
  mDefaultState.reset();
  mScratchState.reset();
}

void OvTextureSection::deleteUnits()
{
  // The semantic table holds plain pointers to the units and does not own them, so it is emptied
  // before they are deleted.
  std::fill(std::begin(mSemanticTable), std::end(mSemanticTable), nullptr);
  for (OvAPITextureUnit* unit : mUnits)
    delete unit;
  mUnits.clear();
  mNbEnabledUnits = 0;
}

// Can be called again: the two states are kept if they exist, while the units are deleted and
// built anew.
void OvTextureSection::initialize()
{
  mMemoryBound = 0;
  mMemoryUsed = 0;
  if (mDefaultState == nullptr) {
    mDefaultState.reset(OvTextureUnitState::create());
    mDefaultState->setName("DefaultTextureUnitState");
    mDefaultState->editTextureBlender().setColorOperation(OvTextureBlender::eModulate);
    mDefaultState->editTextureBlender().setAlphaOperation(OvTextureBlender::eModulate);
    mDefaultState->setTextureCoordinateGeneratorActivation(OvFoundation::eDisabled);
    mDefaultState->setTextureTransformerActivation(OvFoundation::eDisabled);
    mDefaultState->setTextureBlenderActivation(OvFoundation::eDisabled);
  }
  if (mScratchState == nullptr) {
    mScratchState.reset(OvTextureUnitState::create());
    mScratchState->setName("ScratchTextureUnitState");
  }
  // Stays 0 without a device, format or board; the section then works without units and the
  // transfers report failure.
  unsigned count = 0;
  const OvGraphicsDevice* device = getGraphicsDevice();
  // The smaller of the requested and the available count wins: 8 requested on a board with 32
  // gives 8. The remainder keeps the request below 256, in line with the unsigned char index of
  // activateAPITextureUnit.
  if (device != nullptr && device->getGraphicsDeviceFormat() != nullptr && device->getBoard() != nullptr)
    count = std::min<unsigned>(device->getGraphicsDeviceFormat()->getNbTextureUnits() % 256,
                               device->getBoard()->getCapabilities().getNbTextureUnits());
  deleteUnits();
  // Each unit is told its index, which equals its position in mUnits.
  for (unsigned i = 0; i < count; ++i)
    mUnits.push_back(new OvAPITextureUnit(*this, i));
  OvGraphicsDeviceSection::initialize();
}

void OvTextureSection::finalize()
{
  mMemoryBound = 0;
  mMemoryUsed = 0;
  // Runs while the units and both states still exist; they are released only after it.
  OvGraphicsDeviceSection::finalize();
  deleteUnits();
  mDefaultState.reset();
  mScratchState.reset();
}

void OvTextureSection::removeState()
{
  for (OvAPITextureUnit* unit : mUnits)
    unit->removeState();
  // Set directly rather than through setEnabled(false), which would go through the units again to
  // disable them one by one.
  mEnabled = false;
  mNbEnabledUnits = 0;
}

void OvTextureSection::synchronizeState()
{
  // The context may have another unit active than the one remembered, so the remembered index is
  // dropped before any unit sends its state.
  mActiveUnit = 0xFFFFFFFFu;
  // Counts down, so that unit 0 is the last to be synchronized. The index is unsigned, hence the
  // test on i and the access at i - 1.
  for (size_t i = mUnits.size(); i > 0; --i)
    mUnits[i - 1]->synchronizeState();
}

void OvTextureSection::activateAPITextureUnit(unsigned char unit)
{
  // Skips the driver call when the unit is already active. This holds only as long as active unit
  // changes go through here or are followed by synchronizeState.
  if (uint32_t(unit) == mActiveUnit)
    return;
  glActiveTexture(GL_TEXTURE0 + unit);
  mActiveUnit = unit;
}

// Switching on just records the flag and enables no unit. Switching off disables every unit that
// is still enabled.
void OvTextureSection::setEnabled(bool enabled)
{
  if (enabled == mEnabled)
    return;
  // The enabled units are counted: the search stops with the last of them.
  if (!enabled)
    for (std::size_t i = 0; i < mUnits.size() && mNbEnabledUnits > 0; ++i)
      if (mUnits[i]->isEnabled())
        mUnits[i]->setEnabled(false);
  mEnabled = enabled;
}

void OvTextureSection::setDefaultActivation(OvFoundation::OvActivationState activation)
{
  // Any other activation value is ignored, so the default is always plainly enabled or disabled.
  if (activation == OvFoundation::eEnabled || activation == OvFoundation::eDisabled)
    mDefaultActivation = activation;
}

// A null unit clears the entry. Semantics beyond the built-in ones have no slot in the table and
// are ignored.
void OvTextureSection::setSemanticUnit(OvTextureSemantic semantic, OvAPITextureUnit* unit)
{
  if (semantic < OvTextureSemanticManager::cNbBuiltInSemantics)
    mSemanticTable[semantic] = unit;
}

OvAPITextureUnit* OvTextureSection::getSemanticUnit(OvTextureSemantic semantic) const
{
  return semantic < OvTextureSemanticManager::cNbBuiltInSemantics ? mSemanticTable[semantic] : nullptr;
}

// Returns the unit only if it can really deliver the semantic: it must be enabled, have a state,
// and that state must hold a texture with content. Each missing link gives null.
OvAPITextureUnit* OvTextureSection::hasTextureSemantic(OvTextureSemantic semantic) const
{
  OvAPITextureUnit* unit = getSemanticUnit(semantic);
  if (unit == nullptr || !unit->isEnabled() || unit->getState() == nullptr)
    return nullptr;
  const OvTexture* texture = unit->getState()->getTexture();
  if (texture == nullptr)
    return nullptr;
  // The content of a user-managed texture is judged by its device object alone, without a look at
  // its images.
  if (texture->getUsedCreationPolicy() == eUserManaged)
    return texture->getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject ? unit : nullptr;
  // Otherwise level 0 of the ePositiveX face stands for the whole texture; the other faces and
  // levels are not checked.
  const OvImageSet& set = texture->getImageSet(OvTexture::ePositiveX);
  const OvImage* image = set.getImage(0);
  return image != nullptr && image->isValid() ? unit : nullptr;
}

void OvTextureSection::disableAllAPITextureUnits()
{
  for (OvAPITextureUnit* unit : mUnits)
    unit->disableAPI();
}

// Transfers need some unit to bind the texture on, and unit 0 serves for all of them. An empty
// section reports the problem and returns false.
bool OvTextureSection::uploadData(const OvTexture& texture)
{
  if (mUnits.empty()) {
    OvFoundation::OvException::create(
        "OvTextureSection::uploadData(const OvTexture& pObject) : No available API texture unit.");
    return false;
  }
  return mUnits[0]->uploadData(texture);
}

bool OvTextureSection::downloadData(const OvTexture& texture, uint32_t face, uint32_t level)
{
  if (mUnits.empty()) {
    OvFoundation::OvException::create(
        "OvTextureSection::downloadData(const OvTexture& pObject) : No available API texture unit.");
    return false;
  }
  return mUnits[0]->downloadData(texture, face, level);
}

bool OvTextureSection::copyData(const OvTexture& source, uint32_t sourceFace, uint32_t sourceLevel,
                                OvTexture& destination, uint32_t destinationFace, uint32_t destinationLevel)
{
  if (mUnits.empty()) {
    OvFoundation::OvException::create(
        "OvTextureSection::copyData(const OvTexture& pSource, OvTexture::OvTextureFace pSourceFace, OvUInt32 "
        "pSourceLevel, OvTexture& pDestination, OvTexture::OvTextureFace pDestinationFace, OvUInt32 "
        "pDestinationLevel) : No available API texture unit.");
    return false;
  }
  return mUnits[0]->copyData(source, sourceFace, sourceLevel, destination, destinationFace, destinationLevel);
}

bool OvTextureSection::copyData(const OvCanvas& source, OvTexture& destination, uint32_t face, uint32_t level,
                                bool resize, bool useTextureLock)
{
  if (mUnits.empty()) {
    OvFoundation::OvException::create("OvTextureSection::copyData(const OvCanvas& pSource, OvTexture& pDestination) : "
                                      "No available API texture unit.");
    return false;
  }
  return mUnits[0]->copyData(source, destination, static_cast<OvTexture::OvTextureFace>(face), level, resize,
                             useTextureLock);
}

// The one copy that goes through a static method of the unit class, so it needs no unit and works
// on an empty section.
bool OvTextureSection::copyData(const OvCanvas& source, OvImage& destination)
{
  return OvAPITextureUnit::copyData(source, destination);
}

bool OvTextureSection::copyData(const OvCanvas& source, OvBufferObject& destination)
{
  if (mUnits.empty()) {
    OvFoundation::OvException::create("OvTextureSection::copyData(const OvCanvas& pSource, OvBufferObject& "
                                      "pDestination) : No available API texture unit.");
    return false;
  }
  return mUnits[0]->copyData(source, destination);
}

// The face argument is unused: the unit receives only the texture.
bool OvTextureSection::generateMipmap(const OvTexture& texture, uint32_t)
{
  if (mUnits.empty()) {
    OvFoundation::OvException::create("OvTextureSection::generateMipmap(const OvTexture& pObject, OvUInt32 pFace) : "
                                      "No available API texture unit.");
    return false;
  }
  // This is only a report; the mipmaps are generated all the same.
  if (!texture.isManualMipmapGeneration())
    OvFoundation::OvException::create(
        "OvTextureSection::generateMipmap(const OvTexture& pObject, OvUInt32 pFace) : Generating mipmaps manually on "
        "a texture which mipmap is not set to be generated manually.");
  return mUnits[0]->generateMipmap(texture);
}

// ---- Callbacks.

void OvTextureSection::createTextureDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  const OvTexture* texture = OvTexture::cast(&object);
  if (texture == nullptr || device == nullptr || device->getTextureSection().getNbAPITextureUnits() == 0)
    return;
  // The caller's texture is pinned for the call, without being taken over.
  const OvFoundation::OvRCPointer<const OvTexture> pin(texture);
  OvGraphicsObjectPointer<OvTextureUnitState> temporary(OvTextureUnitState::create());
  // The state takes a non-const texture, hence the cast.
  temporary->setTexture(const_cast<OvTexture*>(texture));
  OvAPITextureUnit& unit = device->editTextureSection().editTextureUnit(0);
  // Read before the temporary state replaces it.
  const OvTextureUnitState* remembered = unit.getState();
  unit.setState(*temporary);
  // With no earlier state to return to, the unit must still let go of the temporary one, which is
  // released a few lines below.
  if (remembered != nullptr)
    unit.setState(*remembered);
  else
    unit.removeTextureUnitStateObject(*temporary);
  // Detaches the texture first, so the state no longer refers to it when it is released.
  temporary->setTexture(nullptr);
  temporary.reset();
}

void OvTextureSection::destroyTextureDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  const OvTexture* texture = OvTexture::cast(&object);
  if (texture == nullptr || texture->getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject)
    return;
  // Copied first, since the manager call below replaces the texture's name with the invalid one.
  const GLuint name = texture->getDeviceObject();
  glDeleteTextures(1, &name);
  OvGraphicsDeviceManager::get()->editDeviceObjectManager().setDeviceObjectToGraphicsObject(
      *texture, OvGraphicsObject::cInvalidDeviceObject);
  // Read before it is set to zero, so the section's memory count falls by the amount the texture
  // had. A null device skips only this accounting, not the deletion.
  const uint64_t size = texture->getDeviceObjectSize();
  const_cast<OvTexture*>(texture)->setDeviceObjectSize(0);
  if (device != nullptr)
    device->editTextureSection().decreaseTextureMemoryUsed(unsigned(size * cConstantKo));
}

void OvTextureSection::destroyBufferObjectDeviceObject(const OvGraphicsObject& buffer, OvGraphicsDevice*)
{
  const GLuint name = buffer.getDeviceObject();
  if (name == OvGraphicsObject::cInvalidDeviceObject)
    return;
  // The pixel-pack buffer goes with its object, mapped or not (deleting it unmaps it); without
  // a current context the driver's buffer cannot be reached and only the name goes.
  if (OvGraphicsDeviceManager::get()->getCurrent() != nullptr)
    glDeleteBuffers(1, &name);
  OvGraphicsDeviceManager::get()->editDeviceObjectManager().setDeviceObjectToGraphicsObject(
      buffer, OvGraphicsObject::cInvalidDeviceObject);
}

void OvTextureSection::removeTextureObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device == nullptr)
    return;
  OvTextureSection& section = device->editTextureSection();
  // The same texture can be in use on several units, so all of them are told.
  for (OvAPITextureUnit* unit : section.mUnits)
    unit->removeTextureObject(object);
}

void OvTextureSection::removeTextureUnitStateObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device == nullptr)
    return;
  OvTextureSection& section = device->editTextureSection();
  for (OvAPITextureUnit* unit : section.mUnits)
    unit->removeTextureUnitStateObject(object);
}

// Not registered below: OvTransformSection::removeViewpointObject holds the one removal entry for
// viewpoints and calls this from there.
void OvTextureSection::removeViewpointObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device == nullptr)
    return;
  OvTextureSection& section = device->editTextureSection();
  for (OvAPITextureUnit* unit : section.mUnits)
    unit->removeViewpointObject(object);
}

void OvTextureSection::registerTypeManager()
{
  // Once per library start: the managers live from start to end, the first device registers.
  OvGraphicsObjectManager* objects = OvGraphicsObjectManager::get();
  // The entry for OvTextureUnitState doubles as the mark that registration has been done. The
  // types must be initialized before, or nothing is registered.
  if (OvGraphicsDeviceManager::get() == nullptr || objects == nullptr || OvTextureUnitState::msType == nullptr ||
      OvTexture::msType == nullptr || objects->findTypeManager(OvTextureUnitState::getType()) != nullptr)
    return;
  OvDeviceObjectManager& devices = OvGraphicsDeviceManager::get()->editDeviceObjectManager();
  // Two managers are served: the device object manager gets the callbacks that make and delete
  // driver objects, the graphics object manager those that make the units forget an object.
  OvDeviceObjectManager::OvTypeManager texture;
  texture.create = &createTextureDeviceObject;
  texture.destroy = &destroyTextureDeviceObject;
  devices.addTypeManager(OvTexture::getType(), texture);
  // Buffers get a destroy callback only; create is left as the entry's default.
  OvDeviceObjectManager::OvTypeManager buffer;
  buffer.destroy = &destroyBufferObjectDeviceObject;
  devices.addTypeManager(OvBufferObject::getType(), buffer);
  OvGraphicsObjectManager::OvTypeManager state;
  state.remove = &removeTextureUnitStateObject;
  objects->addTypeManager(OvTextureUnitState::getType(), state);
  OvGraphicsObjectManager::OvTypeManager textures;
  textures.remove = &removeTextureObject;
  objects->addTypeManager(OvTexture::getType(), textures);
}
