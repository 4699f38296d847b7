#include "QtIntegration/OvQtPass.h"

#include "Graphics2DPackage/Ov2DNode.h"
#include "Graphics2DPackage/Ov2DScene.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>

// The Qt pass's 2D side: the 2D scene it paints by default and picks in, and the deferred 2D
// changes flushed before each frame.

using namespace OvGraphics;

namespace OvApplication {

Ov2DScene* OvQtPass::createDefault2DScene()
{
  return Ov2DScene::create(nullptr, true);
}

void OvQtPass::flush2DScene()
{
  Ov2DNode::applyModification();
}

void OvQtPass::set2DScene(Ov2DScene* scene, bool own)
{
  // A scene destroyed by its owner is let go of like any other.
  if (scene == edit2DScene() && (scene != nullptr || m2DScene == nullptr))
    return;
  // An embedded widget leaves the former scene first: the scene would delete it with its
  // proxy.
  if (mProxyWidget != nullptr) {
    mProxyWidget->setWidget(nullptr);
    delete mProxyWidget.data();
  }
  mProxyWidget = nullptr;
  if (mQGraphicsScene != nullptr) {
    disconnect(mQGraphicsScene, &QGraphicsScene::changed, this, &OvQtPass::onQGraphicsSceneChanged);
    mQGraphicsScene = nullptr;
    mQGraphicsView->setScene(nullptr);
  }
  m2DScene = scene;
  m2DSceneAlive.reset(scene);
  mOwned2DScene.reset(own ? static_cast<OvFoundation::OvObject*>(scene) : nullptr);
  if (m2DScene != nullptr)
    connectQGraphicsScene(m2DScene->getQGraphicsScene());
  if (mQWidget != nullptr && mQGraphicsScene != nullptr) {
    mProxyWidget = mQGraphicsScene->addWidget(mQWidget);
    mLastItemCount = 0;
  }
  setNeedUpdate(true);
}

void OvQtPass::pick(const OvGraphicsViewMultiPass* view, unsigned x, unsigned y, std::vector<OvIntersected*>& results,
                    const OvIntersectionContext& context)
{
  Ov2DScene* scene = edit2DScene();
  if (scene == nullptr)
    return;
  const OvFoundation::OvVec2<float> position =
      getScenePositionFromGlobalPosition(view, OvFoundation::OvVec2<int>(static_cast<int>(x), static_cast<int>(y)));
  scene->pick(position.x, position.y, results, context);
}

} // namespace OvApplication
