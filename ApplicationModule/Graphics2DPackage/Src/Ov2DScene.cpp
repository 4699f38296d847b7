#include "Graphics2DPackage/Ov2DScene.h"

#include "Graphics2DPackage/Ov2DIntersected.h"
#include "Graphics2DPackage/Ov2DView.h"
#include "QtIntegration/OvQGraphicsViewItem.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"

#include <QGraphicsItem>
#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QPainterPath>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

using namespace OvGraphics;

namespace OvApplication {

Ov2DScene::Ov2DScene(QGraphicsScene* scene, bool ownsScene)
  : Ov2DGroup()
  , mOwnedQGraphicsScene(scene == nullptr ? std::make_unique<QGraphicsScene>()
                         : ownsScene      ? std::unique_ptr<QGraphicsScene>(scene)
                                          : nullptr)
{
  mQGraphicsScene = scene != nullptr ? scene : mOwnedQGraphicsScene.get();
  mQGraphicsScene->setItemIndexMethod(QGraphicsScene::NoIndex);
  mGraphicsSceneDeletion = QObject::connect(mQGraphicsScene, &QObject::destroyed, [this]() { graphicsSceneDeleted(); });
}

Ov2DScene::~Ov2DScene()
{
  QObject::disconnect(mGraphicsSceneDeletion);
  std::vector<Ov2DView*> views;
  views.swap(mViews);
  for (Ov2DView* view : views)
    view->sceneDestroyed(this);
  // The children and their items go while the registry still stands; then nothing of the
  // tree is left in the graphics scene for Qt to delete a second time.
  removeAllChildren(true);
  mRegistry.clear();
  mOwnedQGraphicsScene.reset();
  mQGraphicsScene = nullptr;
}

Ov2DScene* Ov2DScene::create(QGraphicsScene* scene, bool ownsScene)
{
  return new Ov2DScene(scene, ownsScene);
}

Ov2DScene* Ov2DScene::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<Ov2DScene*>(object);
}

Ov2DNode* Ov2DScene::clone() const
{
  Ov2DScene* copy = new Ov2DScene(nullptr, true);
  copy->Ov2DNode::operator=(*this);
  for (unsigned i = 0; i < getNbChildren(); ++i)
    copy->insertChild(getChild(i)->clone(), 0xFFFFFFFFu);
  return copy;
}

Ov2DScene& Ov2DScene::operator=(const Ov2DScene& other)
{
  Ov2DNode::operator=(other);
  return *this;
}

bool Ov2DScene::insertChild(Ov2DNode* child, unsigned index)
{
  if (!Ov2DGroup::insertChild(child, index))
    return false;
  if (QGraphicsItem* item = child->getQGraphicsItem())
    if (mQGraphicsScene != nullptr && item->scene() != mQGraphicsScene)
      mQGraphicsScene->addItem(item);
  return true;
}

void Ov2DScene::registerNode(Ov2DNode* node)
{
  if (node == nullptr || node->getQGraphicsItem() == nullptr)
    return;
  mRegistry[node->getQGraphicsItem()] = node;
}

void Ov2DScene::unregisterNode(Ov2DNode* node)
{
  if (node == nullptr || node->getQGraphicsItem() == nullptr)
    return;
  const auto found = mRegistry.find(node->getQGraphicsItem());
  if (found != mRegistry.end() && found->second == node)
    mRegistry.erase(found);
}

Ov2DNode* Ov2DScene::findNode(const QGraphicsItem* item) const
{
  const auto found = mRegistry.find(item);
  return found != mRegistry.end() ? found->second : nullptr;
}

namespace {

// Whether the item's shape covers no area: an empty or single-point path, a rectangle of no
// size. Such an item draws nothing, yet Qt reports it meeting a square that holds one of its
// points; it is not hit. A stroke always has some width, so a drawn line or dot keeps an area.
bool coversNoArea(const QGraphicsItem* item)
{
  const QRectF extent = item->shape().controlPointRect();
  return !(extent.width() > 0.0 && extent.height() > 0.0);
}

// Whether the item is placed in the scene by finite numbers. A transform that is not one (a
// translation, scale or parent's transform given as NaN) draws the item nowhere, yet Qt's square
// query may still report it meeting any square.
bool isPlaced(const QGraphicsItem* item)
{
  const QTransform t = item->sceneTransform();
  const qreal entries[] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
  return std::all_of(std::begin(entries), std::end(entries), [](qreal entry) { return std::isfinite(entry); });
}

} // namespace

void Ov2DScene::pickQGraphicsItem(double x, double y, std::vector<OvIntersected*>& results,
                                  const OvIntersectionContext& context)
{
  QList<QGraphicsItem*> items;
  if (mQGraphicsScene == nullptr) {
    // The graphics scene is gone: nothing is drawn, nothing is hit.
  } else if (context.isNearestOnly()) {
    if (QGraphicsItem* item = mQGraphicsScene->itemAt(x, y, QTransform()))
      items.append(item);
  } else {
    items = mQGraphicsScene->items(QRectF(x - 10.0, y - 10.0, 20.0, 20.0), Qt::IntersectsItemShape, Qt::DescendingOrder,
                                   QTransform());
  }
  for (QGraphicsItem* item : items) {
    if (dynamic_cast<QGraphicsItemGroup*>(item) != nullptr)
      continue;
    // Qt's square query also reports the items that draw nothing; its point query does not.
    if (coversNoArea(item) || !isPlaced(item))
      continue;
    OvIntersected* result =
        context.createIntersected != nullptr ? context.createIntersected() : OvIntersected::create();
    if (result == nullptr)
      continue;
    if (OvQGraphicsItemIntersected* named = OvQGraphicsItemIntersected::cast(result))
      named->setQGraphicsItem(item);
    result->setPosition(OvFoundation::OvVec3<double>(x, y, 0.0));
    results.push_back(result);
  }
}

void Ov2DScene::pick(double x, double y, std::vector<OvIntersected*>& results, const OvIntersectionContext& context)
{
  applyModification();
  OvIntersectionContext qtContext(context.isBackFaceCulled(), context.isNearestOnly(),
                                  &OvQGraphicsItemIntersected::create, false, false, DBL_MAX);
  std::vector<OvIntersected*> hits;
  pickQGraphicsItem(x, y, hits, qtContext);
  for (OvIntersected* hit : hits) {
    OvIntersected* result =
        context.createIntersected != nullptr ? context.createIntersected() : OvIntersected::create();
    if (result != nullptr) {
      if (Ov2DIntersected* element = dynamic_cast<Ov2DIntersected*>(result))
        if (const OvQGraphicsItemIntersected* named = OvQGraphicsItemIntersected::cast(hit))
          if (Ov2DNode* node = findNode(named->getQGraphicsItem()))
            element->setElement(node);
      result->setPosition(hit->getIntersectionPoint().position);
      results.push_back(result);
    }
    delete hit;
  }
}

void Ov2DScene::attachView(Ov2DView* view)
{
  if (std::find(mViews.begin(), mViews.end(), view) == mViews.end())
    mViews.push_back(view);
}

bool Ov2DScene::detachView(Ov2DView* view)
{
  mViews.erase(std::remove(mViews.begin(), mViews.end(), view), mViews.end());
  return mViews.empty();
}

void Ov2DScene::graphicsSceneDeleted()
{
  QObject::disconnect(mGraphicsSceneDeletion);
  // Every item of the tree lay in the graphics scene, and Qt has deleted them with it: the
  // nodes must not delete them a second time, nor write into them.
  std::map<const QGraphicsItem*, Ov2DNode*> registry;
  registry.swap(mRegistry);
  for (const auto& entry : registry)
    entry.second->forgetQGraphicsItem();
  // An owned graphics scene deleted by other code is not deleted again either.
  (void)mOwnedQGraphicsScene.release();
  mQGraphicsScene = nullptr;
  OvFoundation::OvException::create("Ov2DScene : The graphics scene of the 2D scene '" + getName() +
                                    "' was deleted before the 2D scene: its nodes show nothing any more.");
}

OvFoundation::OvObject* Ov2DScene::factory()
{
  return create(nullptr, true);
}

} // namespace OvApplication
