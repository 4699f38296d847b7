#include "SceneGraphPackage/OvNodeRendererContext.h"

#include "ScenePassPackage/OvSceneView.h"

namespace OvScene {

// Storing the view, which the context also keeps as an object (see getSceneViewObject()), lives
// beside the view class.

void OvNodeRendererContext::setSceneView(const OvSceneView* view)
{
  mSceneView = view;
  mSceneViewObject = view;
  if (view == nullptr) {
    setScenePipeline(nullptr);
    return;
  }
  mScenePass = nullptr;
  mReferenceScenePass = nullptr;
  // The screen sizes are those of the view's own view; a scene view without one keeps the
  // former ones.
  if (const OvGraphics::OvView* own = view->getViewSafe())
    evaluatePixelSizeVector(mPixelSizeVector, *own);
  setScenePipeline(view->getScenePipeline().editPointer());
}

const OvGraphics::OvView* OvNodeRendererContext::sceneViewView() const
{
  return mSceneView != nullptr ? mSceneView->getViewSafe() : nullptr;
}

} // namespace OvScene
