/*
 * Shows an Ov2DScene through a Qt graphics view and keeps the two linked: the view attaches itself
 * to its scene, and the scene's end is reported back through sceneDestroyed(). Picking converts
 * view coordinates to scene coordinates and hands them to the scene. Rendering first flushes the
 * deferred node changes.
 */
#include "Graphics2DPackage/Ov2DView.h"

#include "Graphics2DPackage/Ov2DScene.h"

#include "ObjectPackage/OvType.h"
#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <QGraphicsScene>

using namespace OvGraphics;

namespace OvApplication {

Ov2DView::Ov2DView(QGLWidget* widget)
  : OvQGLGraphicsView(widget)
{
}

Ov2DView::Ov2DView(const Ov2DView& other)
  : OvQGLGraphicsView(other.getQGLWidget())
{
  // This assignment covers the OvGraphicsView part; the settings of the Qt view are carried over
  // one by one below.
  OvGraphicsView::operator=(other);
  setMode(other.getMode());
  setQGraphicsScene(other.getQGraphicsScene());
  setAntiAliasingEnabled(other.isAntiAliasingEnabled());
  setKeepAspectRatioEnabled(other.isKeepAspectRatioEnabled());
  setVerticalFlipEnabled(other.isVerticalFlipEnabled());
  setViewPosition(other.getViewPosition());
  setViewRectSize(other.getViewRectSize());
  setViewScale(other.getViewScale());
}

Ov2DView& Ov2DView::operator=(const Ov2DView& other)
{
  OvGraphicsView::operator=(other);
  return *this;
}

Ov2DView::~Ov2DView()
{
  // The member is cleared first, so that a sceneDestroyed() call during the scene's end returns at
  // its test. The scene is destroyed only if detachView() returns true.
  Ov2DScene* scene = mScene;
  mScene = nullptr;
  if (scene != nullptr && scene->detachView(this))
    scene->destroy();
}

Ov2DView* Ov2DView::create(QGLWidget* widget, OvRenderingMode mode)
{
  Ov2DView* view = new Ov2DView(widget);
  view->setMode(mode);
  view->editViewpoint().setMatrix(OvFoundation::OvMat4<double>::cIdentity);
  view->editProjection().setMatrix(OvFoundation::OvMat4<double>::cIdentity);
  return view;
}

Ov2DView* Ov2DView::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<Ov2DView*>(object);
}

void Ov2DView::setScene(Ov2DScene* scene)
{
  // Setting the same scene again must not attach the view twice.
  if (scene == mScene)
    return;
  if (mScene != nullptr)
    mScene->detachView(this);
  mScene = scene;
  if (mScene == nullptr)
    return;
  mScene->attachView(this);
  if (mScene->getQGraphicsScene() != nullptr)
    mScene->getQGraphicsScene()->setItemIndexMethod(QGraphicsScene::BspTreeIndex);
  setQGraphicsScene(mScene->getQGraphicsScene());
}

// A notice from a scene this view no longer shows is ignored. There is no detachView() here, as
// the scene is already ending.
void Ov2DView::sceneDestroyed(Ov2DScene* scene)
{
  if (scene != mScene)
    return;
  mScene = nullptr;
  setQGraphicsScene(nullptr);
}

void Ov2DView::pick(double x, double y, std::vector<OvIntersected*>& results, const OvIntersectionContext& context)
{
  if (mScene == nullptr)
    return;
  const OvFoundation::OvVec2<float> point =
      getScenePositionFromViewPosition(static_cast<float>(x), static_cast<float>(y));
  mScene->pick(static_cast<double>(point.x), static_cast<double>(point.y), results, context);
}

void Ov2DView::doRender()
{
  // Without this flush the frame would show the nodes as they were before their latest changes.
  Ov2DNode::applyModification();
  OvQGLGraphicsView::doRender();
}

} // namespace OvApplication
