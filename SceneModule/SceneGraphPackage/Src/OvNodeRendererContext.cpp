/*
 * Carries the state that nodes read while they are drawn or picked: the graphics pipe, the scene
 * view or pass, the pipeline, and two four-float vectors that turn a sphere into a size on screen.
 * Setting a pass drops the scene view, refreshes the pixel-size vector from the pass's view and
 * takes over the pass's pipeline. The view getters prefer the scene view and fall back on the
 * pass. The pipe is reference counted, so it is changed through its setter and given back through
 * the pipe manager.
 */
#include "SceneGraphPackage/OvNodeRendererContext.h"

#include "SceneGraphPackage/OvScenePass.h"
#include "SceneGraphPackage/OvScenePipeline.h"

#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvView.h"

#include <cmath>
#include <cstring>

using namespace OvScene;

// Assignment compares and releases the present mGraphicsPipe, so that member must already be null
// when the body runs.
OvNodeRendererContext::OvNodeRendererContext(const OvNodeRendererContext& other)
{
  *this = other;
}

OvNodeRendererContext& OvNodeRendererContext::operator=(const OvNodeRendererContext& other)
{
  if (this == &other)
    return *this;
  // Goes through the setter so that the copy holds a reference of its own; both contexts give one
  // back when they are destroyed.
  setGraphicsPipe(other.mGraphicsPipe);
  mSceneView = other.mSceneView;
  mSceneViewObject = other.mSceneViewObject;
  mScenePass = other.mScenePass;
  mReferenceScenePass = other.mReferenceScenePass;
  mScenePipeline = other.mScenePipeline;
  mOwnScenePipeline = other.mOwnScenePipeline;
  mEnvironment = other.mEnvironment;
  std::memcpy(mPixelSizeVector, other.mPixelSizeVector, sizeof(mPixelSizeVector));
  std::memcpy(mReferencePixelSizeVector, other.mReferencePixelSizeVector, sizeof(mReferencePixelSizeVector));
  mSceneTime = other.mSceneTime;
  mPropagateParam = other.mPropagateParam;
  return *this;
}

void OvNodeRendererContext::setScenePipeline(OvNodeConsumer* pipeline)
{
  mScenePipeline = pipeline;
  // Null when the consumer is not an OvScenePipeline, and also when it is null itself, so the two
  // members may differ.
  mOwnScenePipeline = dynamic_cast<OvScenePipeline*>(pipeline);
}

OvNodeRendererContext::~OvNodeRendererContext()
{
  if (mGraphicsPipe != nullptr) {
    // Other references may keep the pipe alive after this context, so the view pointer that
    // setReferenceScenePass put there is taken out first.
    mGraphicsPipe->editContext().setReferenceView(nullptr);
    std::memset(mReferencePixelSizeVector, 0, sizeof(mReferencePixelSizeVector));
  }
  releaseGraphicsPipe();
}

void OvNodeRendererContext::releaseGraphicsPipe()
{
  if (mGraphicsPipe == nullptr)
    return;
  OvGraphics::OvGraphicsPipe* pipe = mGraphicsPipe;
  // Cleared before the manager is called, so that a call coming back here meanwhile finds nothing
  // to release a second time.
  mGraphicsPipe = nullptr;
  if (OvGraphics::OvGraphicsPipeManager* manager = OvGraphics::OvGraphicsPipeManager::get())
    manager->destroyGraphicsPipe(*pipe);
}

void OvNodeRendererContext::setGraphicsPipe(OvGraphics::OvGraphicsPipe* pipe)
{
  if (pipe == mGraphicsPipe)
    return;
  // boundary: a pipe's count is the pipe manager's, which alone ends it (destroyGraphicsPipe).
  if (pipe != nullptr)
    pipe->addReference();
  // The new pipe already has its reference at this point, so ending the former one cannot take the
  // new one with it.
  releaseGraphicsPipe();
  mGraphicsPipe = pipe;
}

void OvNodeRendererContext::setScenePass(const OvScenePass* pass)
{
  mScenePass = pass;
  // A null pass clears the pipeline but keeps the scene view and the pixel sizes.
  if (pass == nullptr) {
    setScenePipeline(nullptr);
    return;
  }
  // getView prefers the scene view, so one left here would hide the view of the pass.
  mSceneView = nullptr;
  mSceneViewObject = nullptr;
  // The screen sizes that levels of detail and pixel-size culling read are those of the
  // pass's view; a pass without view keeps the former ones.
  if (const OvGraphics::OvView* view = pass->getViewSafe())
    evaluatePixelSizeVector(mPixelSizeVector, *view);
  setScenePipeline(pass->getScenePipeline().editPointer());
}

void OvNodeRendererContext::setReferenceScenePass(const OvScenePass* pass)
{
  mReferenceScenePass = pass;
  // Without a pipe only the pass pointer is stored, and setGraphicsPipe does not catch up on the
  // rest: set the pipe first for the reference pixel sizes to follow the pass.
  if (mGraphicsPipe == nullptr)
    return;
  OvGraphics::OvView* view = pass != nullptr ? pass->getViewSafe() : nullptr;
  mGraphicsPipe->editContext().setReferenceView(view);
  if (view != nullptr)
    evaluatePixelSizeVector(mReferencePixelSizeVector, *view);
  else
    std::memset(mReferencePixelSizeVector, 0, sizeof(mReferencePixelSizeVector));
}

const OvGraphics::OvView* OvNodeRendererContext::getView() const
{
  if (mSceneView != nullptr)
    return sceneViewView();
  return mScenePass != nullptr ? mScenePass->getViewSafe() : nullptr;
}

const OvGraphics::OvView* OvNodeRendererContext::getReferenceView() const
{
  if (mSceneView != nullptr)
    return sceneViewView();
  if (mScenePass == nullptr)
    return nullptr;
  // A reference pass without a view gives null; the view of the scene pass does not step in for
  // it.
  return mReferenceScenePass != nullptr ? mReferenceScenePass->getViewSafe() : mScenePass->getViewSafe();
}

void OvNodeRendererContext::getPixelSizeVector(float out[4]) const
{
  // The size is taken from the member because `out`, although written as an array, is a pointer
  // here.
  std::memcpy(out, mPixelSizeVector, sizeof(mPixelSizeVector));
}

void OvNodeRendererContext::getReferencePixelSizeVector(float out[4]) const
{
  std::memcpy(out, mReferencePixelSizeVector, sizeof(mReferencePixelSizeVector));
}

void OvNodeRendererContext::setPixelSizeVector(const float vector[4])
{
  std::memcpy(mPixelSizeVector, vector, sizeof(mPixelSizeVector));
}

namespace {
float pixelSizeWith(const float p[4], const OvFoundation::OvVec3<double>& center, double radius)
{
  // The divisor is the vector applied to the center as a point with a fourth coordinate of 1. It
  // is summed in double, and it turns negative for centers on the far side of the plane where it
  // is zero, so the size can be negative.
  const double d = double(p[0]) * center[0] + double(p[1]) * center[1] + double(p[2]) * center[2] + double(p[3]);
  return float(radius / d);
}
} // namespace

float OvNodeRendererContext::getPixelSize(const OvFoundation::OvVec3<double>& center, double radius) const
{
  return pixelSizeWith(mPixelSizeVector, center, radius);
}

float OvNodeRendererContext::getReferenceViewPixelSize(const OvFoundation::OvVec3<double>& center, double radius) const
{
  return pixelSizeWith(mReferencePixelSizeVector, center, radius);
}

// Builds the vector so that its product with a center is the projection's fourth coordinate times
// a constant k. Example: a 200 by 200 viewport, an identity inverse matrix, P(0,0) = P(1,1) = 1,
// P(3,2) = -1 and the other terms read zero give a = c = 100, b = d = -100, both squared lengths
// 20000 and k of about 0.00354. The vector is (0, 0, -0.00354, 0), and a sphere of radius 1 at (0,
// 0, -10) gets 1 / 0.0354, about 28.3.
void OvNodeRendererContext::evaluatePixelSizeVector(float out[4], const OvGraphics::OvView& view)
{
  const OvFoundation::OvMat4<double>& projection = view.getProjection().getMatrix();
  const OvFoundation::OvMat4<double>& inverse = view.getViewpoint().getInverseMatrix();
  auto P = [&](unsigned i, unsigned j) { return float(projection(i, j)); };
  auto M = [&](unsigned i, unsigned j) { return float(inverse(i, j)); };
  const float w = float(view.getViewport().getWidth());
  const float h = float(view.getViewport().getHeight());
  const float a = P(0, 0) * w * 0.5f;
  const float b = P(0, 2) * w * 0.5f + P(3, 2) * w * 0.5f;
  const float s00[3] = {M(0, 0) * a + M(2, 0) * b, M(0, 1) * a + M(2, 1) * b, M(0, 2) * a + M(2, 2) * b};
  const float c = P(1, 1) * h * 0.5f;
  const float d = P(1, 2) * h * 0.5f + P(3, 2) * h * 0.5f;
  const float s10[3] = {M(1, 0) * c + M(2, 0) * d, M(1, 1) * c + M(2, 1) * d, M(1, 2) * c + M(2, 2) * d};
  const float length00 = s00[0] * s00[0] + s00[1] * s00[1] + s00[2] * s00[2];
  const float length10 = s10[0] * s10[0] + s10[1] * s10[1] + s10[2] * s10[2];
  const float k = 0.70710677f / float(std::sqrt(double(length00) + double(length10)));
  out[0] = M(2, 0) * P(3, 2) * k;
  out[1] = M(2, 1) * P(3, 2) * k;
  out[2] = M(2, 2) * P(3, 2) * k;
  // With a parallel projection, where P(3,2) is 0, this is the only term left, and the size no
  // longer depends on the center.
  out[3] = (M(2, 3) * P(3, 2) + P(3, 3) * M(3, 3)) * k;
}
