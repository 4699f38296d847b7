/*
 * Runs a full-screen shader pass that reads the previous pass's result and is fed the main
 * camera's matrices and depth range. Before rendering it uploads the uniforms and puts its own
 * wrap mode on the previous pass's frame buffer; after rendering it puts the saved wraps back. The
 * pointer and the saved wraps are therefore valid only between preRender and postRender, which
 * must come as a pair. The chosen wrap mode is also streamed, after the base pass's data.
 */
#include "ScenePassPackage/OvSSAOPass.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Src/OvShaderLibrary.h"
#include "ScenePassPackage/Src/OvScreenEffectSupport.h"
#include "StreamPackage/OvStream.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

namespace OvScene {

namespace {
const char* const cSSAOFragmentProgram = "OvSSAO_fp.glsl";
} // namespace

// The factory, clone and createSSAOPass all come through here, so each pass they make has its
// object info, which is added only if the constructor left it without one.
OvSSAOPass* OvSSAOPass::create()
{
  OvSSAOPass* pass = new OvSSAOPass;
  if (!pass->hasObjectInfo())
    OvGraphics::OvGraphicsObjectManager::createObjectInfo(*pass);
  return pass;
}

OvSSAOPass::OvSSAOPass()
{
  // The fragment source is registered first because getSource looks it up by the same name a few
  // lines down.
  OvGraphics::Detail::registerShaderLibrarySource(cSSAOFragmentProgram);
  OvGraphics::OvProgramSourceManager& sources = OvGraphics::OvProgramSourceManager::get();
  editShader()->addOrReplaceProgramsAsString(sources.getSource("OvEffects_vp.glsl"),
                                             sources.getSource(cSSAOFragmentProgram), "Default");
  // With blending off, the shader's output replaces what the target holds instead of mixing with
  // it.
  editShader()->disableBlendFunction();
}

OvSSAOPass::~OvSSAOPass() = default;

OvSSAOPass* OvSSAOPass::createSSAOPass(const OvGraphics::OvBaseGraphicsPass::OvPassParameters& parameters)
{
  OvSSAOPass* pass = create();
  pass->configurePass(parameters);
  return pass;
}

OvGraphics::OvGraphicsObject* OvSSAOPass::clone() const
{
  OvSSAOPass* copy = create();
  *copy = *this;
  return copy;
}

OvSSAOPass& OvSSAOPass::operator=(const OvSSAOPass& other)
{
  static_cast<OvGraphics::OvGraphicsPipePass&>(*this) = other;
  return *this;
}

void OvSSAOPass::preRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  // Without a main camera view the uniforms are not written and keep their earlier values; the
  // rest of the pass still runs.
  if (const OvGraphics::OvView* view = Detail::findMainCameraView(*this)) {
    const OvGraphics::OvProjection& projection = view->getProjection();
    const OvFoundation::OvMat4<double>& p = projection.getMatrix();
    OvFoundation::OvMat4<double> inverse;
    p.getInverse(inverse);
    // Taken by value, since transpose works in place and must not alter the viewpoint's own
    // matrix.
    OvFoundation::OvMat4<double> v = view->getViewpoint().getMatrix();
    v.transpose();
    OvGraphics::OvShader& shader = *editShader();
    Detail::setShaderUniform(shader, "uOvCamProjectionMatrix", p);
    Detail::setShaderUniform(shader, "uOvCamInverseProjectionMatrix", inverse);
    Detail::setShaderUniform(shader, "uOvViewMatrix", v);
    Detail::setShaderUniform(shader, "uOvCamNear", static_cast<float>(projection.getNear()));
    Detail::setShaderUniform(shader, "uOvCamFar", static_cast<float>(projection.getFar()));
  }
  // The previous wraps are saved into mSavedWraps before setWrap overrides them. Swapping these
  // two steps would make postRender restore this pass's mode instead of the original one.
  mPreviousPassFrameBuffer = Detail::findPreviousPass(context, mSavedWraps);
  setWrap(mPreviousPassFrameBuffer, mPreviousPassWrap);
  OvGraphics::OvScreenPass::preRender(context);
}

void OvSSAOPass::doRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  OvGraphics::OvScreenPass::doRender(context);
}

void OvSSAOPass::postRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  // The wraps are restored while the pointer still names the frame buffer, and only then is it
  // cleared, so none is kept from one frame to the next.
  setWrap(mPreviousPassFrameBuffer, mSavedWraps);
  mPreviousPassFrameBuffer = nullptr;
  OvGraphics::OvScreenPass::postRender(context);
}

// The order is type version, base pass, then wrap mode. read takes them in the same order, so a
// change to one needs the same change in the other.
OvFoundation::OvStream& OvSSAOPass::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvGraphics::OvScreenPass::write(stream);
  Detail::writePreviousPassWrap(stream, mPreviousPassWrap);
  return stream;
}

OvFoundation::OvStream& OvSSAOPass::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvGraphics::OvScreenPass::read(stream);
  Detail::readPreviousPassWrap(stream, "OvSSAOPass", mPreviousPassWrap);
  return stream;
}

// ---- Registration.

OV_CLASS_DEFINITION(OvSSAOPass, "OvSSAOPass", OvGraphics::OvScreenPass, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  const OvFoundation::OvMethod* getWrap = block.method("getPreviousPassWrap", &OvSSAOPass::getPreviousPassWrap);
  const OvFoundation::OvMethod* setWrap = block.method("setPreviousPassWrap", &OvSSAOPass::setPreviousPassWrap);
  block.attribute("PreviousPassWrap", getWrap, setWrap);
}

} // namespace OvScene
