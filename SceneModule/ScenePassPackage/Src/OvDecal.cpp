#include "ScenePassPackage/OvDecal.h"
#include "ResourcePackage/Src/OvReadObject.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ScenePassPackage/OvDecalManager.h"
#include "ScenePassPackage/OvDecalParameters.h"

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvGeometry.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvDecalSortingUnit.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvSorter.h"

#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvThread.h"

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

namespace OvScene {

namespace {
const char* const cDecalUnitName = "DefaultDecalUnit";
const char* const cParametersField = "parametersField";
const char* const cTimestampField = "timestampField";
const char* const cDecalValidField = "validField";

OvGraphics::OvShader* makeDefaultDecalShader()
{
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setDepthFunctionActivation(OvFoundation::eEnabled);
  shader->editDepthFunction().setWritingMask(false);
  shader->setBlendFunctionActivation(OvFoundation::eEnabled);
  shader->editBlendFunction().setSource(OvGraphics::OvBlendFunction::eSrcAlpha);
  shader->editBlendFunction().setDestination(OvGraphics::OvBlendFunction::eInvSrcAlpha);
  shader->setOffsetFunctionActivation(OvFoundation::eEnabled);
  shader->editOffsetFunction().setOffset(-50.0f);
  shader->setMaterial(OvGraphics::OvMaterial::create());
  return shader;
}

// Default decal shaders of ended decals, each with its material and functions, unreferenced,
// known to no device, waiting to be set back to the default decal shader's values for the next
// decal: a manager that recycles its decals then makes and ends no shader per decal. The model
// is a default decal shader never handed out, whose values a recycled shader takes. Rendering
// thread only; emptied when the class is finalised.
const size_t cMaxRecycledShaders = 256;
std::vector<OvGraphics::OvShader*> gRecycledShaders;
OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> gDecalShaderModel;
bool gRecyclingShaders = false;

// The model, made on first need while the class is initialised; null otherwise.
const OvGraphics::OvShader* decalShaderModel()
{
  if (gDecalShaderModel == nullptr && gRecyclingShaders)
    gDecalShaderModel.reset(makeDefaultDecalShader());
  return gDecalShaderModel.get();
}

// The functions a default decal shader holds: depth, blend and offset.
const bool cDecalShaderFunctions[5] = {true, true, false, true, false};

bool hasAnySlot(OvFoundation::OvObject& object)
{
  for (unsigned i = 0; i < object.getNbSignals(true); ++i) {
    const OvFoundation::OvSignal* signal = object.editSignal(i);
    if (signal != nullptr && signal->hasAnySlot())
      return true;
  }
  return false;
}

// Nobody but its holders knows the object: `references` references, no name, URL, component,
// listener or device object.
bool isPrivate(const OvGraphics::OvGraphicsObject& object, int32_t references)
{
  return object.getNbReferences() == references && object.getName().empty() && object.getURL().isEmpty() &&
         object.getNbComponents() == 0 &&
         object.getDeviceObject() == OvGraphics::OvGraphicsObject::cInvalidDeviceObject &&
         !hasAnySlot(const_cast<OvGraphics::OvGraphicsObject&>(object));
}

// A shader built as the default decal shader is and held by `references` holders alone: no
// texture, program or parameter set, its own material and the default functions only.
bool isRecyclableShader(const OvGraphics::OvShader& shader, int32_t references)
{
  if (typeid(shader) != typeid(OvGraphics::OvShader) || !isPrivate(shader, references) ||
      shader.getCreationPolicy() != gDecalShaderModel->getCreationPolicy() || shader.getNbTextureUnitStates() != 0 ||
      shader.getProgramState() != nullptr || shader.getNbAutoParameterSets() != 0)
    return false;
  const OvGraphics::OvMaterial* material = shader.getMaterial();
  if (material == nullptr || typeid(*material) != typeid(OvGraphics::OvMaterial) || !isPrivate(*material, 1))
    return false;
  for (unsigned i = 0; i < shader.getNbFunctions(); ++i) {
    if (shader.hasFunction(i) != cDecalShaderFunctions[i])
      return false;
    if (cDecalShaderFunctions[i] && !isPrivate(*shader.getFunction(i), 1))
      return false;
  }
  return true;
}

// The values of the default decal shader, as makeDefaultDecalShader gives them.
void resetToDecalShader(OvGraphics::OvShader& shader)
{
  const OvGraphics::OvShader& model = *gDecalShaderModel;
  shader.setTexturingActivation(model.getTexturingActivation());
  shader.setMaterialActivation(model.getMaterialActivation());
  shader.setMaterialColorTrackMode(model.getMaterialColorTrackMode());
  shader.setLightModelTwoSideActivation(model.getLightModelTwoSideActivation());
  shader.setAlphaToCoverageActivation(model.getAlphaToCoverageActivation());
  shader.setAlphaFunctionActivation(model.getAlphaFunctionActivation());
  shader.setBlendFunctionActivation(model.getBlendFunctionActivation());
  shader.setDepthFunctionActivation(model.getDepthFunctionActivation());
  shader.setOffsetFunctionActivation(model.getOffsetFunctionActivation());
  shader.setColorFunctionActivation(model.getColorFunctionActivation());
  shader.setProgramActivation(model.getProgramActivation());
  shader.setDepthFunction(model.getDepthFunction());
  shader.setBlendFunction(model.getBlendFunction());
  shader.setOffsetFunction(model.getOffsetFunction());
  shader.editMaterial()->assignValues(*model.getMaterial());
  // As fresh as the model's parts: no change waiting for the devices.
  for (unsigned i = 0; i < shader.getNbFunctions(); ++i)
    if (cDecalShaderFunctions[i] && !model.getFunction(i)->isUsageModified())
      shader.getFunction(i)->resetIsUsageModified();
  if (!model.getMaterial()->isUsageModified())
    shader.getMaterial()->resetIsUsageModified();
  if (!model.isUsageModified())
    shader.resetIsUsageModified();
}

// Takes the shader kept through a decal's end (one reference of its own) into the recycled
// shaders when nobody took it meanwhile; otherwise lets it end.
void recycleShader(OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> kept)
{
  // Only the node's end ran since the shader was found recyclable: it dropped its holders'
  // references and may have left a listener.
  if (gDecalShaderModel == nullptr || kept->getNbReferences() != 1 || hasAnySlot(*kept)) {
    kept.reset();
    return;
  }
  // The recycled list holds its shaders without counting them.
  OvGraphics::OvShader* shader = kept.handOver();
  // Devices forget the shader and its parts, as they would at its end.
  shader->removeFromGraphicsDevices();
  shader->getMaterial()->removeFromGraphicsDevices();
  for (unsigned i = 0; i < shader->getNbFunctions(); ++i)
    if (cDecalShaderFunctions[i])
      shader->getFunction(i)->removeFromGraphicsDevices();
  gRecycledShaders.push_back(shader);
}

OvGraphics::OvShader* takeDefaultDecalShader()
{
  if (gRecycledShaders.empty())
    return makeDefaultDecalShader();
  OvGraphics::OvShader* shader = gRecycledShaders.back();
  gRecycledShaders.pop_back();
  resetToDecalShader(*shader);
  return shader;
}
} // namespace

OvDecal::OvDecal(const OvDecalParameters* parameters, const OvGraphics::OvShader* shader)
{
  mParameters.reset(OvDecalParameters::create(parameters));
  mParameters->setAttached(this);
  setGeometry(OvGraphics::OvGeometry::create());
  setShader(shader != nullptr ? shader->clone() : takeDefaultDecalShader());
  setCommandSortPath(OvGraphics::OvSortPath::getSortPath(cDecalUnitName));
  OvDecalManager* manager = liveManager();
  if (mParameters->isManaged() && manager != nullptr)
    manager->registerDecal(this);
  else if (manager == nullptr)
    mParameters->setDecalManager(nullptr);
}

OvDecal::~OvDecal()
{
  if (mParameters != nullptr) {
    mParameters->setAttached(nullptr);
    mParameters.reset();
  }
}

void OvDecal::finalize(bool recursive)
{
  if (mParameters != nullptr && mParameters->isManaged()) {
    if (OvDecalManager* manager = liveManager())
      manager->unregisterDecal(this);
    mParameters->setManaged(false);
  }
  mTimeStampedCommand.setGraphicsCommmand(nullptr);
  // A shader that this node and its own command alone hold is kept through the end of the node
  // and recycled when nothing else took it meanwhile.
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> kept;
  if (gRecycledShaders.size() < cMaxRecycledShaders && decalShaderModel() != nullptr &&
      OvFoundation::OvThread::areThreadIDEqual(OvFoundation::OvThread::getCurrentThreadID(),
                                               OvFoundation::OvThread::getMainThreadID()))
    if (OvGraphics::OvShader* shader = editShader())
      if (isRecyclableShader(*shader, getCommand().getShader() == shader ? 2 : 1))
        // Kept through the node's end and handed to recycleShader, which decides by the count
        // whether the shader is recycled or ends.
        kept.reset(shader);
  OvShapeNode::finalize(recursive);
  if (kept != nullptr)
    recycleShader(std::move(kept));
}

OvDecalManager* OvDecal::liveManager() const
{
  OvDecalManager* manager = mParameters->editDecalManager();
  return OvDecalManager::isAlive(manager) ? manager : nullptr;
}

bool OvDecal::isManaged() const
{
  return mParameters->isManaged();
}

void OvDecal::setManaged(bool managed)
{
  if (managed == mParameters->isManaged())
    return;
  OvDecalManager* manager = liveManager();
  if (!managed) {
    if (manager != nullptr)
      manager->unregisterDecal(this);
    mParameters->setManaged(false);
    return;
  }
  if (manager == nullptr)
    return;
  mParameters->setManaged(true);
  manager->registerDecal(this);
}

const OvDecalManager* OvDecal::getDecalManager() const
{
  return mParameters->getDecalManager();
}

void OvDecal::setDecalManager(OvDecalManager* manager)
{
  if (manager == mParameters->getDecalManager())
    return;
  if (mParameters->isManaged())
    if (OvDecalManager* former = liveManager())
      former->unregisterDecal(this);
  if (manager != nullptr && OvDecalManager::isAlive(manager)) {
    mParameters->setManaged(true);
    mParameters->setDecalManager(manager);
    manager->registerDecal(this);
  } else {
    mParameters->setManaged(false);
    mParameters->setDecalManager(nullptr);
  }
}

void OvDecal::setParameters(const OvDecalParameters* parameters)
{
  if (parameters == nullptr || parameters == mParameters.get())
    return;
  // The registration follows the values: a decal leaves the manager it no longer names (or
  // no longer counts the same way) and joins the one it names.
  OvDecalManager* former = mParameters->isManaged() ? liveManager() : nullptr;
  const bool formerLifeTimed = mParameters->getTimeLeft() >= 0;
  OvDecalManager* next = parameters->isManaged() && OvDecalManager::isAlive(parameters->getDecalManager())
                             ? parameters->editDecalManager()
                             : nullptr;
  const bool nextLifeTimed = parameters->getTimeLeft() >= 0;
  const bool stays = former != nullptr && former == next && formerLifeTimed == nextLifeTimed;
  if (former != nullptr && !stays)
    former->unregisterDecal(this);
  *mParameters = *parameters;
  if (!OvDecalManager::isAlive(mParameters->getDecalManager()))
    mParameters->setDecalManager(nullptr);
  mParameters->setManaged(next != nullptr);
  if (next != nullptr && !stays)
    next->registerDecal(this);
}

void OvDecal::invalidate()
{
  mValid = false;
  invalidateBound();
}

const OvFoundation::OvVolume<double>& OvDecal::getBound() const
{
  if (!mValid || !mParameters->isValid()) {
    OvDecal* self = const_cast<OvDecal*>(this);
    self->buildGeometry();
    self->mParameters->validate();
    mValid = true;
  }
  return OvShapeNode::getBound();
}

void OvDecal::applyFadeOut()
{
  const int timeLeft = mParameters->getTimeLeft();
  if (!mParameters->isFadeOutEnable() || timeLeft <= 0)
    return;
  OvGraphics::OvShader* shader = editShader();
  if (shader == nullptr || shader->editMaterial() == nullptr)
    return;
  const unsigned int duration = mParameters->getFadeOutDuration();
  float opacity = 1.0f;
  if (duration > 0) {
    const int64_t part = std::max<int64_t>(int64_t(duration) - timeLeft, 0);
    opacity = 1.0f - float(part) / float(duration);
  }
  shader->editMaterial()->setOpacity(opacity);
}

void OvDecal::render(OvNodeRendererContext& context)
{
  if (!isEnabled() || getGeometry() == nullptr)
    return;
  applyFadeOut();
  updateTransform();
  OvGraphics::OvShapeCommand& command = editCommand();
  command.setEnvironment(getLocalEnvironment() != nullptr ? getLocalEnvironment() : context.getEnvironment());
  mTimeStampedCommand.setGraphicsCommmand(&command);
  OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe();
  if (pipe == nullptr)
    return;
  pipe->push(&mTimeStampedCommand);
  const OvGraphics::OvShapeCommand* modified = editShapeModifier().evaluateModified(&context);
  if (modified != nullptr)
    pipe->push(modified);
}

void OvDecal::initializeStaticMembers()
{
  const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& path = OvGraphics::OvSortPath::getSortPath(cDecalUnitName);
  if (path && path->getId() != OvGraphics::OvSortPath::cInvalidId)
    return;
  OvGraphics::OvSorter::insertSortingUnit(&OvGraphics::OvDecalSortingUnit::createOlderToNewer, path,
                                          OvGraphics::OvSorter::getPriority(OvGraphics::OvSorter::ePolygonBackToFront) +
                                              0.1f);
}

// ---- Stream record.

OvFoundation::OvStream& OvDecal::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvShapeNode::write(stream);
  stream.beginField(cParametersField);
  stream.writeObject(mParameters.get());
  stream.endField();
  stream.beginField(cTimestampField);
  stream << mTimeStampedCommand.getTimeStamp();
  stream.endField();
  stream.beginField(cDecalValidField);
  stream << mValid;
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvDecal::read(OvFoundation::OvStream& stream)
{
  setManaged(false);
  stream.readTypeVersion(*msType);
  OvShapeNode::read(stream);
  if (stream.readField(cParametersField)) {
    const OvGraphics::Detail::OvReadObject read = OvGraphics::Detail::readFieldObject(stream, nullptr);
    const OvDecalParameters* parameters = OvDecalParameters::cast(read.object);
    if (parameters != nullptr && parameters != mParameters.get() && parameters->getAttached() == nullptr) {
      const bool valid = parameters->isValid();
      // A read set is never managed: the decal stays out of every manager.
      setParameters(parameters);
      if (valid)
        mParameters->validate();
    }
    // Only what the stream made for this field is ended here; an object that appeared
    // before in the file belongs to its first holder.
    if (read.object != mParameters.get())
      OvGraphics::Detail::disposeReadObject(stream, read);
    stream.endField();
  }
  if (stream.readField(cTimestampField)) {
    OvFoundation::OvTime time(mTimeStampedCommand.getTimeStamp());
    stream >> time;
    if (stream.isGood())
      mTimeStampedCommand.setTimeStamp(time);
    stream.endField();
  }
  if (stream.readField(cDecalValidField)) {
    bool valid = mValid;
    stream >> valid;
    if (stream.isGood())
      mValid = valid;
    stream.endField();
  }
  return stream;
}

// ---- Registration.

OV_CLASS_TYPE_DEFINITION(OvDecal, "OvDecal", OvShapeNode, 0)
{
  typedef OvDecal C;
  const auto* isManaged = block.method("isManaged", &C::isManaged);
  const auto* setManaged = block.method("setManaged", &C::setManaged);
  const auto* getParameters = block.method("getParameters", &C::getParameters);
  const auto* setParameters = block.method("setParameters", &C::setParameters);
  const auto* editParameters = block.method("editParameters", &C::editParameters);
  const auto* getDecalManager = block.method("getDecalManager", &C::getDecalManager);
  const auto* setDecalManager = block.method("setDecalManager", &C::setDecalManager);
  block.attribute("Managed", isManaged, setManaged);
  block.attribute("Parameters", getParameters, setParameters, editParameters);
  block.attribute("DecalManager", getDecalManager, setDecalManager);
}

void OvDecal::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  initializeStaticMembers();
  gRecyclingShaders = true;
}

void OvDecal::finalizeClass()
{
  if (!leaveClassState())
    return;
  gRecyclingShaders = false;
  for (OvGraphics::OvShader* shader : gRecycledShaders)
    shader->destroy(true);
  gRecycledShaders.clear();
  gDecalShaderModel.reset();
  finalizeStaticMembers();
  finalizeType();
}

} // namespace OvScene
