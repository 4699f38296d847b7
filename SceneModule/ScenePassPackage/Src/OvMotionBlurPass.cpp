/*
 * Draws a full-screen blur from the camera's motion between two frames. Before each rendering it
 * hands the shader the current and the previous view-projection matrix and a smoothed frame time
 * taken from the scene's clock, then it keeps the current matrix and time for the next frame. The
 * wrap mode of the previous pass's frame buffer is changed for the rendering and restored
 * afterwards, so preRender() and postRender() have to come in pairs. In stereo the left eye
 * advances this state and the right eye only reads it.
 */
#include "ScenePassPackage/OvMotionBlurPass.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Src/OvShaderLibrary.h"
#include "SceneGraphPackage/OvSceneEngine.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ScenePassPackage/Src/OvScreenEffectSupport.h"
#include "StreamPackage/OvStream.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

namespace OvScene {

namespace {
const char* const cMotionBlurFragmentProgram = "OvMotionBlur_fp.glsl";
} // namespace

OvMotionBlurPass* OvMotionBlurPass::create()
{
  OvMotionBlurPass* pass = new OvMotionBlurPass;
  // The object info is added only when the constructor chain has not already made one.
  if (!pass->hasObjectInfo())
    OvGraphics::OvGraphicsObjectManager::createObjectInfo(*pass);
  return pass;
}

OvMotionBlurPass::OvMotionBlurPass()
{
  // The source has to be registered before getSource() asks for it by name two steps below.
  OvGraphics::Detail::registerShaderLibrarySource(cMotionBlurFragmentProgram);
  OvGraphics::OvProgramSourceManager& sources = OvGraphics::OvProgramSourceManager::get();
  editShader()->addOrReplaceProgramsAsString(sources.getSource("OvEffects_vp.glsl"),
                                             sources.getSource(cMotionBlurFragmentProgram), "Default");
  // The pass writes its result over the whole target, so the blurred colour must not be mixed with
  // what is already there.
  editShader()->disableBlendFunction();
}

OvMotionBlurPass::~OvMotionBlurPass() = default;

OvMotionBlurPass*
OvMotionBlurPass::createMotionBlurPass(const OvGraphics::OvBaseGraphicsPass::OvPassParameters& parameters)
{
  OvMotionBlurPass* pass = create();
  pass->configurePass(parameters);
  return pass;
}

// Builds a complete pass first and then assigns to it, so the copy has its own shader set-up from
// the constructor before the base part is copied.
OvGraphics::OvGraphicsObject* OvMotionBlurPass::clone() const
{
  OvMotionBlurPass* copy = create();
  *copy = *this;
  return copy;
}

// Assigns the pipe pass part only. The camera history and the clock values stay those of the
// target, which goes on with its own frames.
OvMotionBlurPass& OvMotionBlurPass::operator=(const OvMotionBlurPass& other)
{
  static_cast<OvGraphics::OvGraphicsPipePass&>(*this) = other;
  return *this;
}

// Returns the scene's current time and updates the smoothed frame time. It must run once per
// frame, since each call counts as a step; mLastSceneTime is moved on by preRender(), not here.
double OvMotionBlurPass::advanceSceneTime(const OvGraphics::OvGraphicsPassRendererContext&)
{
  // The clock belongs to the scene, which is reached through the main pass. A missing main pass,
  // one that is no scene pass, or a missing engine all end in a null manager.
  OvScenePass* scenePass = dynamic_cast<OvScenePass*>(Detail::findMainPass(*this));
  OvSceneEngine* engine = OvSceneEngine::get();
  OvSceneManager* manager =
      scenePass != nullptr && engine != nullptr ? engine->editSceneManager(scenePass->getScene()) : nullptr;
  if (manager == nullptr) {
    // Without a clock the frame time fades out instead of dropping at once: 0.020 becomes 0.018,
    // then 0.0162.
    mSmoothedFrameTime *= 0.9;
    return 0.0;
  }
  const double time = manager->getSceneUpdater().getTime();
  if (mHasHistory && time < mLastSceneTime) {
    // The scene's clock was set back: no time went by that the frame could be divided by, and
    // the last frame's camera belongs to the run before.
    mHasHistory = false;
    return time;
  }
  // A running average with nine parts of the old value and one of the new: from 0.020, a single
  // frame of 0.040 gives 0.018 + 0.004 = 0.022, so one slow frame hardly changes the blur.
  mSmoothedFrameTime = mSmoothedFrameTime * 0.9 + (time - mLastSceneTime) * 0.1;
  return time;
}

void OvMotionBlurPass::preRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  // The second eye of a stereo frame is the same frame: it takes the motion since the last
  // frame, as the first eye did, and the clock does not advance a second time.
  const OvGraphics::OvCanvas* canvas = context.getView() != nullptr ? context.getView()->getCanvas() : nullptr;
  // Without a view or canvas the frame counts as a single image, which advances the clock.
  const bool secondEye = canvas != nullptr && canvas->getStereoMode() != OvGraphics::OvCanvas::eStereoOff &&
                         canvas->getStereoSide() == OvGraphics::OvCanvasSection::eRightSide;
  // For the second eye mLastSceneTime already holds this frame's time, stored at the end of the
  // first eye's call.
  const double time = secondEye ? mLastSceneTime : advanceSceneTime(context);
  OvFoundation::OvMat4<double> viewProjection;
  const OvGraphics::OvView* view = Detail::findMainCameraView(*this);
  // Without a main camera the uniforms keep their former values, and the history is dropped at the
  // end.
  if (view != nullptr) {
    const OvGraphics::OvProjection& projection = view->getProjection();
    const OvFoundation::OvMat4<double>& p = projection.getMatrix();
    const OvFoundation::OvMat4<double>& v = view->getViewpoint().getMatrix();
    for (unsigned i = 0; i < 4; ++i)
      for (unsigned j = 0; j < 4; ++j) {
        // Element (i, j) is the sum of v(i, k) * p(k, j): the view matrix on the left, the
        // projection on the right. The previous matrix was built the same way, so the two can be
        // compared.
        double sum = 0.0;
        for (unsigned k = 0; k < 4; ++k)
          sum += v(i, k) * p(k, j);
        viewProjection(i, j) = sum;
      }
    OvFoundation::OvMat4<double> inverse;
    viewProjection.getInverse(inverse);
    OvGraphics::OvShader& shader = *editShader();
    Detail::setShaderUniform(shader, "uOvCamNear", static_cast<float>(projection.getNear()));
    Detail::setShaderUniform(shader, "uOvCamFar", static_cast<float>(projection.getFar()));
    Detail::setShaderUniform(shader, "uOvCamViewProjectionMatrix", viewProjection);
    Detail::setShaderUniform(shader, "uOvCamInverseViewProjectionMatrix", inverse);
    // Without a frame before (the first one, or the first since the clock was set back) the
    // camera is taken as still.
    if (!secondEye)
      mFramePreviousViewProjection = mHasHistory ? mPreviousViewProjection : viewProjection;
    // Kept in a member of its own because the first eye has already overwritten
    // mPreviousViewProjection with this frame's matrix; the second eye would otherwise see no
    // motion.
    Detail::setShaderUniform(shader, "uOvPreviousCamViewProjectionMatrix", mFramePreviousViewProjection);
    Detail::setShaderUniform(shader, "uOvSceneFrameTime", static_cast<float>(mSmoothedFrameTime));
  }
  // The former wraps are collected in mSavedWraps here, so this has to come before setWrap()
  // changes them.
  mPreviousPassFrameBuffer = Detail::findPreviousPass(context, mSavedWraps);
  setWrap(mPreviousPassFrameBuffer, mPreviousPassWrap);
  OvGraphics::OvScreenPass::preRender(context);
  if (secondEye)
    return;
  // Only reached by the first eye or a single image. Storing the values after the uniforms are set
  // keeps the last frame's matrix available until it has been used.
  mLastSceneTime = time;
  mPreviousViewProjection = viewProjection;
  // Without a view the matrix stored above was never filled in, so the next frame must not take it
  // for a camera.
  mHasHistory = view != nullptr;
}

void OvMotionBlurPass::doRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  OvGraphics::OvScreenPass::doRender(context);
}

// Restores the wraps that preRender() replaced, before the base class finishes, and drops the
// frame buffer pointer so that it is not used beyond this rendering.
void OvMotionBlurPass::postRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  setWrap(mPreviousPassFrameBuffer, mSavedWraps);
  mPreviousPassFrameBuffer = nullptr;
  OvGraphics::OvScreenPass::postRender(context);
}

OvFoundation::OvStream& OvMotionBlurPass::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvGraphics::OvScreenPass::write(stream);
  Detail::writePreviousPassWrap(stream, mPreviousPassWrap);
  return stream;
}

// Reads in the order write() uses; the wrap comes last. The class name is passed along for the
// helper that reads the wrap.
OvFoundation::OvStream& OvMotionBlurPass::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvGraphics::OvScreenPass::read(stream);
  Detail::readPreviousPassWrap(stream, "OvMotionBlurPass", mPreviousPassWrap);
  return stream;
}

// ---- Registration.

OV_CLASS_DEFINITION(OvMotionBlurPass, "OvMotionBlurPass", OvGraphics::OvScreenPass, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  const OvFoundation::OvMethod* getWrap = block.method("getPreviousPassWrap", &OvMotionBlurPass::getPreviousPassWrap);
  const OvFoundation::OvMethod* setWrap = block.method("setPreviousPassWrap", &OvMotionBlurPass::setPreviousPassWrap);
  // Pairs the two methods above, so the wrap can be read and set by name.
  block.attribute("PreviousPassWrap", getWrap, setWrap);
}

} // namespace OvScene
