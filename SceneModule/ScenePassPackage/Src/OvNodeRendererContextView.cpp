#include "SceneGraphPackage/OvNodeRendererContext.h"

#include "ScenePassPackage/OvSceneView.h"

namespace OvScene {

// Storing the view, which the context also keeps as an object (see getSceneViewObject()), lives
// beside the view class.

void OvNodeRendererContext::setSceneView(const OvSceneView* view)
{
  mSceneView = view;
  mSceneViewObject = view;
  if (view != nullptr) {
    mScenePass = nullptr;
    mReferenceScenePass = nullptr;
  } else {
    setScenePipeline(nullptr);
  }
}

} // namespace OvScene
