/*
 * Gives screen-effect passes their common helpers: finding the main pass and its camera view
 * through the graphics pipe, writing shader uniforms, and lending wrap modes to the previous
 * pass's colour textures. The lookups go pass, pipe, context, multi-pass view, main pass, and give
 * null as soon as a link is missing. The functions keep no state of their own, so the saved wraps
 * and the streamed wrap mode live with the caller.
 */
#include "ScenePassPackage/Src/OvScreenEffectSupport.h"

#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvState.h"
#include "ObjectPackage/OvError.h"
#include "StreamPackage/OvStream.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipePass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

namespace OvScene {
namespace Detail {

namespace {

const char* const cPreviousPassWrapField = "previousPassWrapField";

// Both setShaderUniform overloads end here; the value type decides which setParameterValue is
// used.
template <class T> void setUniform(OvGraphics::OvShader& shader, const std::string& name, const T& value)
{
  // Made before the loop so that there is a set for the default label to write into, even on a
  // shader that has not been drawn yet.
  shader.generateAutoParameterSet(OvGraphics::OvProgramLabelManager::cDefaultLabelId);
  for (unsigned i = 0; i < shader.getNbAutoParameterSets(); ++i)
    if (OvGraphics::OvAutoParameterSet* set = shader.editAutoParameterSet(i))
      set->setParameterValue(name, value, 0);
}

} // namespace

OvGraphics::OvGraphicsPass* findMainPass(const OvGraphics::OvGraphicsPipePass& pass)
{
  const OvGraphics::OvGraphicsPipe* pipe = pass.getGraphicsPipe();
  const OvGraphics::OvGraphicsViewMultiPass* view =
      pipe != nullptr ? pipe->getContext().getGraphicsViewMultiPass() : nullptr;
  return view != nullptr ? view->editMainPass() : nullptr;
}

OvGraphics::OvView* findMainCameraView(const OvGraphics::OvGraphicsPipePass& pass)
{
  const OvGraphics::OvGraphicsPass* main = findMainPass(pass);
  return main != nullptr ? main->getViewSafe() : nullptr;
}

void setShaderUniform(OvGraphics::OvShader& shader, const std::string& name, float value)
{
  setUniform(shader, name, value);
}

void setShaderUniform(OvGraphics::OvShader& shader, const std::string& name, const OvFoundation::OvMat4<double>& value)
{
  // Narrowed here, so callers can keep their matrices in double until the last step.
  setUniform(shader, name, OvFoundation::OvMat4<float>(value));
}

OvGraphics::OvFrameBuffer* findPreviousPass(OvGraphics::OvGraphicsPassRendererContext& context,
                                            std::vector<OvGraphics::OvTexture::OvWrap>& saved)
{
  saved.clear();
  OvGraphics::OvGraphicsDevice* device = context.editGraphicsDevice();
  OvGraphics::OvFrameBuffer* previous =
      device != nullptr ? device->editState().editPassFrameBuffer(OvGraphics::OvState::cPreviousPass) : nullptr;
  if (previous == nullptr)
    return nullptr;
  // Three entries per texture, in S, T, R order: the wraps of texture i start at saved[3 * i], so
  // texture 2 has entries 6, 7 and 8. Code that restores them has to step the same way.
  for (unsigned i = 0; i < previous->getNbColorTexture(); ++i) {
    const OvGraphics::OvTexture* texture = previous->editColorTexture(i);
    const OvGraphics::OvTexture::OvWrap none = OvGraphics::OvTexture::eClampEdge;
    saved.push_back(texture != nullptr ? texture->getWrapS() : none);
    saved.push_back(texture != nullptr ? texture->getWrapT() : none);
    saved.push_back(texture != nullptr ? texture->getWrapR() : none);
  }
  return previous;
}

void writePreviousPassWrap(OvFoundation::OvStream& stream, OvGraphics::OvTexture::OvWrap wrap)
{
  stream.beginField(cPreviousPassWrapField);
  stream.writeEnum(static_cast<uint32_t>(wrap), OvGraphics::gWrapNames);
  stream.endField();
}

void readPreviousPassWrap(OvFoundation::OvStream& stream, const char* passType, OvGraphics::OvTexture::OvWrap& wrap)
{
  if (!stream.readField(cPreviousPassWrapField))
    return;
  // Starts from the current wrap, so the variable holds a valid mode even if readEnum leaves it
  // untouched.
  uint32_t value = static_cast<uint32_t>(wrap);
  // The range test guards the cast below: a number that is no wrap mode never reaches the enum.
  if (stream.readEnum(OvGraphics::gWrapNames, OvGraphics::OvTexture::eNbWraps, value) &&
      value < OvGraphics::OvTexture::eNbWraps)
    wrap = static_cast<OvGraphics::OvTexture::OvWrap>(value);
  else
    OvFoundation::OvError::create(std::string(passType) + "::read => \"" + cPreviousPassWrapField +
                                      "\" names no wrap mode; the wrap stays as it was",
                                  OvFoundation::OvError::eWarning);
  // Reached after a good and a bad value alike, since a field that was opened must be closed
  // before the next one is read.
  stream.endField();
}

} // namespace Detail
} // namespace OvScene
