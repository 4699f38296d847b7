/*
 * Composes the depth maps of registered intervisibility nodes into one screen pass. Nodes enter
 * and leave through registerNode and unregisterNode, which keep several arrays parallel to the
 * node list; a node's position there is its render index and the index the setters take. On each
 * preRender the pass settles its node limit if that is still open, then fills the shader's defines
 * and parameters from those arrays and from the main pass's camera. A change in the node list also
 * asks for the shader program to be recompiled.
 */
#include "ScenePassPackage/OvComposeIntervisibilityPass.h"

#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceCapabilities.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvTexture.h"
#include "ScenePassPackage/OvIntervisibilityNode.h"
#include "ScenePassPackage/OvProjectorNode.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvException.h"

#include <algorithm>

namespace OvScene {

namespace {

const char* const cRegisterBeyondMaximumReport =
    "Intervisibility > You try to register more Emitter than your device could accept";
const char* const cUnregisterUnknownReport = "[Intervisibility]> Try to unregister non-registered node";
const char* const cCannotRenderAllReport = "[Intervisibility]> Unable to render all intervisibility node";

// The board's number of texture image units, or null without a current device.
const OvGraphics::OvGraphicsDevice* composeCurrentDevice()
{
  OvGraphics::OvGraphicsDeviceManager* manager = OvGraphics::OvGraphicsDeviceManager::get();
  return manager != nullptr ? manager->getCurrent() : nullptr;
}

bool composeTextureImageUnits(const OvGraphics::OvGraphicsDevice* device, unsigned& units)
{
  // On failure units is left untouched, so callers must look at the result before using it.
  if (device == nullptr || device->getBoard() == nullptr)
    return false;
  units = device->getBoard()->getCapabilities().getNbTextureUnits();
  return true;
}

OvFoundation::OvMat4<float> composeNarrowed(const OvFoundation::OvMat4<double>& m)
{
  OvFoundation::OvMat4<float> result;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      result(r, c) = float(m(r, c));
  return result;
}

// A define of the set takes the value; one the set does not hold yet waits as its initial
// value.
void setComposeDefine(OvGraphics::OvAutoParameterSet& set, const char* name, float value)
{
  for (unsigned i = 0; i < set.getNbDefineParameters(); ++i) {
    const OvGraphics::OvAutoParameter* define = set.getDefineParameter(i);
    if (define != nullptr && define->getParameterName() == name && define->getSize() > 0) {
      const_cast<OvGraphics::OvAutoParameter*>(define)->setValue(value, 0);
      return;
    }
  }
  set.setParameterValue(name, value, 0);
}

void setComposeTexture(OvGraphics::OvAutoParameterSet& set, const char* name, OvGraphics::OvTexture* texture,
                       unsigned index)
{
  // The texture is cast to its object base so that the field stores it as an object pointer.
  set.setParameterValue(name, OvFoundation::OvField(static_cast<OvFoundation::OvObject*>(texture)), index);
}

} // namespace

OvComposeIntervisibilityPass* OvComposeIntervisibilityPass::create()
{
  OvComposeIntervisibilityPass* pass = new OvComposeIntervisibilityPass;
  if (!pass->hasObjectInfo())
    OvGraphics::OvGraphicsObjectManager::createObjectInfo(*pass);
  return pass;
}

OvComposeIntervisibilityPass*
OvComposeIntervisibilityPass::createComposePass(const OvGraphics::OvBaseGraphicsPass::OvPassParameters& record)
{
  OvComposeIntervisibilityPass* pass = create();
  pass->configurePass(record);
  return pass;
}

OvComposeIntervisibilityPass::OvComposeIntervisibilityPass()
  : OvGraphics::OvScreenPass(OvGraphics::eOwnPipe)
{
  // The limit depends on the device, and there may be none yet. In that case registration is
  // practically unbounded, and mLimitPending makes preRender compute the real limit once a device
  // is available.
  unsigned units = 0;
  if (composeTextureImageUnits(composeCurrentDevice(), units)) {
    mMaximumNbNodes = getMaximumNbNodes(units);
  } else {
    mMaximumNbNodes = 0xFFFFFFFFu;
    mLimitPending = true;
  }
}

OvComposeIntervisibilityPass::~OvComposeIntervisibilityPass() = default;

unsigned OvComposeIntervisibilityPass::getMaximumNbNodes(unsigned nbTextureImageUnits)
{
  // Four units are kept out of the count and each remaining one allows a node: 16 units give 12
  // nodes. The test also prevents wrap-around, as 3 - 4 in unsigned arithmetic would be
  // 4294967295.
  return nbTextureImageUnits > 4 ? nbTextureImageUnits - 4 : 0;
}

void OvComposeIntervisibilityPass::setGradientTexture(OvGraphics::OvTexture* texture)
{
  mGradientTexture.reset(texture);
}

OvGraphics::OvTexture* OvComposeIntervisibilityPass::getGradientTexture() const
{
  return static_cast<OvGraphics::OvTexture*>(mGradientTexture.get());
}

bool OvComposeIntervisibilityPass::registerNode(OvIntervisibilityNode* node)
{
  // The limit is tested before the node itself, so on a full pass even a null or already
  // registered node gets the report. Below the limit those two are refused silently.
  if (mNodes.size() >= mMaximumNbNodes) {
    OvFoundation::OvException::create(cRegisterBeyondMaximumReport);
    return false;
  }
  if (node == nullptr || std::find(mNodes.begin(), mNodes.end(), node) != mNodes.end())
    return false;
  mNodes.push_back(node);
  if (const OvProjectorNode* projector = dynamic_cast<const OvProjectorNode*>(node)) {
    // These two arrays grow only for projectors, and the resize pads the gap left by plain nodes
    // with null textures and zero factors. If the third node is the first projector, both go from
    // 0 to 3 entries. They are never longer than the node list, so back() is the new node's entry.
    mProjectedTextures.resize(mNodes.size());
    mBlendingFactors.resize(mNodes.size(), 0.0f);
    mProjectedTextures.back().reset(const_cast<OvGraphics::OvTexture*>(projector->getProjectedTexture()));
    mBlendingFactors.back() = projector->getBlendingFactor();
  }
  mFarValues.resize(mNodes.size(), 0.0f);
  mShadowMatrices.resize(mNodes.size());
  mDepthMatrices.resize(mNodes.size());
  mDepthTextures.resize(mNodes.size());
  // The node count is a define of the shader, so a new count needs a new program. The flag waits
  // for setProgramValues, where the device is at hand.
  mRecompile = true;
  updateIndex();
  return true;
}

// Removes the node's entry at the same position from each parallel array; leaving one out would
// pair the following nodes with their neighbours' data.
bool OvComposeIntervisibilityPass::unregisterNode(OvIntervisibilityNode* node)
{
  const auto found = std::find(mNodes.begin(), mNodes.end(), node);
  if (found == mNodes.end()) {
    OvFoundation::OvException::create(cUnregisterUnknownReport);
    return false;
  }
  const std::size_t at = std::size_t(found - mNodes.begin());
  mNodes.erase(found);
  mFarValues.erase(mFarValues.begin() + std::ptrdiff_t(at));
  mShadowMatrices.erase(mShadowMatrices.begin() + std::ptrdiff_t(at));
  mDepthMatrices.erase(mDepthMatrices.begin() + std::ptrdiff_t(at));
  mDepthTextures.erase(mDepthTextures.begin() + std::ptrdiff_t(at));
  // The projector arrays may end before this position when the node is a plain one registered
  // after the last projector, hence the check.
  if (at < mProjectedTextures.size())
    mProjectedTextures.erase(mProjectedTextures.begin() + std::ptrdiff_t(at));
  if (at < mBlendingFactors.size())
    mBlendingFactors.erase(mBlendingFactors.begin() + std::ptrdiff_t(at));
  mRecompile = true;
  updateIndex();
  return true;
}

// Must follow any change of the list. When the node at 1 of three leaves, the one at 2 moves to 1
// and has to be told, or it would go on writing to its old position.
void OvComposeIntervisibilityPass::updateIndex()
{
  for (std::size_t i = 0; i < mNodes.size(); ++i)
    mNodes[i]->setRenderIndex(unsigned(i));
}

bool OvComposeIntervisibilityPass::hasActiveNode() const
{
  for (OvIntervisibilityNode* node : mNodes)
    if (node->isActive())
      return true;
  return false;
}

void OvComposeIntervisibilityPass::setZFramebuffer(OvGraphics::OvFrameBuffer* frameBuffer, unsigned index)
{
  // An index past the end is ignored. A null frame buffer is accepted and clears the entry.
  if (index >= mDepthTextures.size())
    return;
  OvGraphics::OvTexture* depth =
      frameBuffer != nullptr ? const_cast<OvGraphics::OvTexture*>(frameBuffer->getZBufferTexture()) : nullptr;
  mDepthTextures[index].reset(depth);
  prepareDepthTexture(frameBuffer);
}

void OvComposeIntervisibilityPass::prepareDepthTexture(OvGraphics::OvFrameBuffer* frameBuffer)
{
  OvGraphics::OvTexture* depth =
      frameBuffer != nullptr ? const_cast<OvGraphics::OvTexture*>(frameBuffer->getZBufferTexture()) : nullptr;
  if (depth == nullptr)
    return;
  // Depth comparison is used with a black border, so a lookup outside the map compares with depth
  // 0 and fails for any greater depth. The edge texels are thus not stretched over the area the
  // node does not cover.
  depth->setDepthCompareMode(OvGraphics::OvTexture::eLessEqual);
  depth->setWrapS(OvGraphics::OvTexture::eBorder);
  depth->setWrapT(OvGraphics::OvTexture::eBorder);
  depth->setWrapR(OvGraphics::OvTexture::eBorder);
  depth->setBorderColor(OvFoundation::OvColor::black);
}

void OvComposeIntervisibilityPass::setShadowMatrix(const OvFoundation::OvMat4<double>& matrix, unsigned index)
{
  // A depth pass that draws after its node left this pass has no entry here any more.
  if (index < mShadowMatrices.size())
    mShadowMatrices[index] = matrix;
}

void OvComposeIntervisibilityPass::setProjectedTexture(OvGraphics::OvTexture* texture, unsigned index)
{
  // A plain node registered after the last projector has no entry here, and its texture is dropped
  // without a report.
  if (index < mProjectedTextures.size())
    mProjectedTextures[index].reset(texture);
}

// The index is not checked and must be below the number of registered nodes.
const OvGraphics::OvTexture* OvComposeIntervisibilityPass::getDepthTexture(unsigned index) const
{
  return static_cast<const OvGraphics::OvTexture*>(mDepthTextures[index].get());
}

// The index must lie within the projector array, which can be shorter than the node list and is
// empty until a projector registers.
const OvGraphics::OvTexture* OvComposeIntervisibilityPass::getProjectedTexture(unsigned index) const
{
  return static_cast<const OvGraphics::OvTexture*>(mProjectedTextures[index].get());
}

void OvComposeIntervisibilityPass::setBlendingFactor(float factor, unsigned index)
{
  if (index < mBlendingFactors.size())
    mBlendingFactors[index] = factor;
}

void OvComposeIntervisibilityPass::setIsZLinear(bool value, OvIntervisibilityNode* caller)
{
  if (value == mIsZLinear)
    return;
  // Stored before the nodes are told: if one of them calls back with the same value, the test
  // above ends the exchange.
  mIsZLinear = value;
  // The loop runs over a copy, so a node that registers or leaves during its call does not
  // invalidate the iteration.
  const std::vector<OvIntervisibilityNode*> nodes = mNodes;
  for (OvIntervisibilityNode* node : nodes)
    if (node != caller)
      node->setIsZLinear(value);
}

void OvComposeIntervisibilityPass::preRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  if (mLimitPending) {
    unsigned units = 0;
    const OvGraphics::OvGraphicsDevice* device = context.editGraphicsDevice();
    if (composeTextureImageUnits(device != nullptr ? device : composeCurrentDevice(), units)) {
      mMaximumNbNodes = getMaximumNbNodes(units);
      // Nodes registered while the limit was unknown may exceed it. They stay registered and are
      // reported, but only the first ones are composed: 14 nodes with 16 units leave 12 drawn.
      if (mNodes.size() > mMaximumNbNodes)
        OvFoundation::OvException::create(cCannotRenderAllReport);
      mLimitPending = false;
    }
  }
  const unsigned nbComposed = unsigned(std::min<std::size_t>(mNodes.size(), mMaximumNbNodes));
  // The values are put in place before the base class prepares its rendering with the shader.
  setProgramValues(context, nbComposed);
  OvGraphics::OvScreenPass::preRender(context);
}

void OvComposeIntervisibilityPass::setProgramValues(OvGraphics::OvGraphicsPassRendererContext& context,
                                                    unsigned nbComposed)
{
  OvGraphics::OvGraphicsDevice* device = context.editGraphicsDevice();
  OvGraphics::OvShader* shader = editShader();
  // Returning here leaves mRecompile set, so a needed recompilation waits for a later frame that
  // has a device and a shader.
  if (device == nullptr || shader == nullptr)
    return;
  // The label the pass draws under: the device still holds the previous pass's here.
  const int label = getProgramLabelId();
  OvGraphics::OvAutoParameterSet* set = shader->generateAutoParameterSet(label);
  if (set == nullptr)
    return;
  setComposeDefine(*set, "NB_SUBDIVISION", float(mNbSubdivision));
  setComposeDefine(*set, "NB_INTERVISIBILITY_NODES", float(nbComposed));
  OvGraphics::OvTexture* gradient = getGradientTexture();
  setComposeDefine(*set, "USE_GRADIENT", gradient != nullptr ? 1.0f : 0.0f);
  setComposeDefine(*set, "IS_PROJECTOR_MODE", mProjectedTextures.empty() ? 0.0f : 1.0f);
  setComposeDefine(*set, "IS_LINEAR_BUFFER", mIsZLinear ? 1.0f : 0.0f);
  setComposeDefine(*set, "LINEAR_ALPHA_NB_EMITTER", mAlphaLinearOnNbHits ? 1.0f : 0.0f);
  // Recompilation comes after the defines, so the program is built with their new values. It also
  // comes before the exit for an empty list, so removing the last node still produces a program
  // for zero nodes.
  if (mRecompile) {
    shader->forceProgramRecompilation(*device);
    mRecompile = false;
  }
  if (mNodes.empty() || nbComposed == 0)
    return;
  // Steps through the composed nodes, one per call: with three it runs 0, 1, 2, 0. The exit above
  // keeps the divisor from being zero, and the modulo brings an old position back into range after
  // nodes have left.
  mPassToRender = (mPassToRender + 1) % nbComposed;
  if (gradient != nullptr) {
    setComposeTexture(*set, "uOvGradientMap", gradient, 0);
  } else {
    // The two plain colours are sent only when no gradient texture is set, matching the
    // USE_GRADIENT define.
    set->setParameterValue("uOvObstructedColor", mObstructedColor, 0);
    set->setParameterValue("uOvVisibleColor", mVisibleColor, 0);
  }
  const OvGraphics::OvGraphicsViewMultiPass* view = context.getView();
  const OvGraphics::OvGraphicsPass* main = view != nullptr ? view->getMainPass() : nullptr;
  if (main == nullptr)
    return;
  const OvGraphics::OvView& camera = main->getView();
  const OvFoundation::OvMat4<double>& cameraFrame = camera.getViewpoint().getMatrix();
  // nbComposed never exceeds the node count, and the depth, matrix and far arrays have one entry
  // per node, so they are indexed without a check. The projector arrays may be shorter and are
  // tested.
  for (unsigned i = 0; i < nbComposed; ++i) {
    // The product is formed in double and narrowed afterwards. Far from the origin, large
    // translations can cancel in it; narrowing each matrix first would lose the small remainder,
    // as a float cannot tell 100000001 from 100000000.
    mDepthMatrices[i] = composeNarrowed(OvFoundation::fullProduct(mShadowMatrices[i], cameraFrame));
    mFarValues[i] = float(mNodes[i]->getProjection().getFar());
    set->setParameterValue("uOvDepthMatrix", mDepthMatrices[i], i);
    setComposeTexture(*set, "uOvDepthBuffer", static_cast<OvGraphics::OvTexture*>(mDepthTextures[i].get()), i);
    // The far value is stored for each composed node but sent only for linear depth, in step with
    // the IS_LINEAR_BUFFER define.
    if (mIsZLinear)
      set->setParameterValue("uOvFarValues", mFarValues[i], i);
    if (!mProjectedTextures.empty()) {
      OvGraphics::OvTexture* projected =
          i < mProjectedTextures.size() ? static_cast<OvGraphics::OvTexture*>(mProjectedTextures[i].get()) : nullptr;
      setComposeTexture(*set, "uOvProjectedTexture", projected, i);
      // A node past the end of the factor array blends with 0, just as its projected texture is
      // sent as null.
      set->setParameterValue("uOvProjectorBlendingFactor", i < mBlendingFactors.size() ? mBlendingFactors[i] : 0.0f, i);
    }
  }
  const OvGraphics::OvProjection& projection = camera.getProjection();
  OvFoundation::OvMat4<double> inverse;
  // Inverted in double as well, with the narrowing to float left to the last moment.
  projection.getMatrix().getInverse(inverse);
  set->setParameterValue("uOvInvProjCameraMatrix", composeNarrowed(inverse), 0);
  set->setParameterValue("uOvNearFarMainPass",
                         OvFoundation::OvVec2<float>(float(projection.getNear()), float(projection.getFar())), 0);
}

// ---- Registration.

OV_CLASS_DEFINITION(OvComposeIntervisibilityPass, "OvComposeIntervisibilityPass", OvGraphics::OvScreenPass, 0)
{
  typedef OvComposeIntervisibilityPass C;
  // Each descriptor is kept so that the attributes at the end can pair the getter with its setter.
  const auto* setObstructed = block.method("setObstructedColor", &C::setObstructedColor);
  const auto* getObstructed = block.method("getObstructedColor", &C::getObstructedColor);
  const auto* setVisible = block.method("setVisibleColor", &C::setVisibleColor);
  const auto* getVisible = block.method("getVisibleColor", &C::getVisibleColor);
  const auto* setSubdivision = block.method("setNbSubdivision", &C::setNbSubdivision);
  const auto* getSubdivision = block.method("getNbSubdivision", &C::getNbSubdivision);
  const auto* setGradient = block.method("setGradientTexture", &C::setGradientTexture);
  const auto* getGradient = block.method("getGradientTexture", &C::getGradientTexture);
  block.attribute("ObstructedColor", getObstructed, setObstructed);
  block.attribute("VisibleColor", getVisible, setVisible);
  block.attribute("NbSubdivision", getSubdivision, setSubdivision);
  block.attribute("GradientTexture", getGradient, setGradient);
}

} // namespace OvScene
