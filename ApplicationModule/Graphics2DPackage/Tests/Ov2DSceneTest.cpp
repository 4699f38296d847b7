/*
 * Tests how a 2D scene keeps its nodes, their Qt items and its views together, and what a pick
 * finds in it. Nodes are built, inserted into a scene, and then either the registry is asked for
 * them or a point is picked and the results are turned back into nodes with elementOf. The picking
 * tests compare with what is drawn, so a shape must be found just where it shows. Others follow
 * ownership: who deletes the graphics scene, what the last view does to its scene, and what
 * remains when Qt deletes the graphics scene first. A scene or detached node belongs to the test
 * until it is destroyed or handed over.
 */
#include "Graphics2DPackage/Ov2DEllipse.h"
#include "Graphics2DPackage/Ov2DGroup.h"
#include "Graphics2DPackage/Ov2DImage.h"
#include "Graphics2DPackage/Ov2DIntersected.h"
#include "Graphics2DPackage/Ov2DLine.h"
#include "Graphics2DPackage/Ov2DProxy.h"
#include "Graphics2DPackage/Ov2DScene.h"
#include "Graphics2DPackage/Ov2DPath.h"
#include "Graphics2DPackage/Ov2DRect.h"
#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Ov2DSvgImage.h"
#include "Graphics2DPackage/Ov2DText.h"
#include "Graphics2DPackage/Ov2DView.h"
#include "Graphics2DPackage/Tests/Ov2DPathTestSupport.h"
#include "Graphics2DPackage/Tests/Ov2DSceneTesting.h"

#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvIntersectionContext.h"

#include <gtest/gtest.h>

#include <QGraphicsItemGroup>
#include <QGraphicsRectItem>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

using namespace OvGraphics;
using namespace OvApplication;

namespace {

// A disc of radius r centred on (x, y) at the z value.
Ov2DEllipse* disc(double x, double y, double r, int z = 0)
{
  // The radii are passed on unchecked, which the tests use to make ellipses of zero or negative
  // radius. The caller owns the ellipse until a parent takes it.
  Ov2DEllipse* ellipse = Ov2DEllipse::create();
  ellipse->setX(x);
  ellipse->setY(y);
  ellipse->setRX(r);
  ellipse->setRY(r);
  ellipse->setZValue(z);
  return ellipse;
}

using OvApplication::Testing::rendered;

// Deletes the results of a pick.
struct OvResults
{
  ~OvResults()
  {
    for (OvIntersected* result : list)
      delete result;
  }
  // A pick appends to this list and leaves the results to the caller, so one list may gather
  // several picks, and counts checked after a later pick include the earlier ones.
  std::vector<OvIntersected*> list;
};

using OvApplication::Testing::createElementResult;

// Gives null in two cases: the result is a plain one, made without the factory, or it is an
// element result for a Qt item that belongs to no node.
const Ov2DNode* elementOf(const OvIntersected* result)
{
  const Ov2DIntersected* element = dynamic_cast<const Ov2DIntersected*>(result);
  return element != nullptr ? element->getElement() : nullptr;
}

class Ov2DSceneTest : public ::testing::Test
{
protected:
  // Writes out changes left by earlier tests, so that the flushes here concern this test's nodes
  // only.
  void SetUp() override { Ov2DNode::applyModification(); }
};

// Picks at (32, 32) of the scene, every hit and the first hit only: `upper` (when it is not
// null) above `below`, or `below` alone.
void expectPicksAtTheCentre(Ov2DScene* scene, const Ov2DNode* upper, const Ov2DNode* below)
{
  // Without an upper node both lists hold `below` alone, so the two passes then expect the same
  // single result.
  const std::vector<const Ov2DNode*> area =
      upper != nullptr ? std::vector<const Ov2DNode*>{upper, below} : std::vector<const Ov2DNode*>{below};
  const std::vector<const Ov2DNode*> first = {upper != nullptr ? upper : below};
  // The two kinds of pick are checked apart because they search differently: one takes all items
  // near the point, the other only the topmost at it.
  for (bool firstHitOnly : {false, true}) {
    OvResults results;
    scene->pick(32, 32, results.list, OvIntersectionContext(true, firstHitOnly, &createElementResult, false, false));
    std::vector<const Ov2DNode*> nodes;
    for (const OvIntersected* result : results.list)
      nodes.push_back(elementOf(result));
    EXPECT_EQ(firstHitOnly ? first : area, nodes) << (firstHitOnly ? "first hit only" : "every hit");
  }
}

TEST_F(Ov2DSceneTest, AGraphicsSceneIsMadeOrTakenAndOwnedAsAsked)
{
  QGraphicsScene* given = new QGraphicsScene;
  // A QPointer turns null when its object is deleted, which shows who deleted the scene without
  // touching freed memory.
  QPointer<QGraphicsScene> kept(given);
  // The order of the rows matters: the second must leave `given` alive, because the third takes it
  // over and deletes it.
  const struct
  {
    const char* name;
    QGraphicsScene* scene;
    // Has an effect only for a scene that was given. The first row passes false and the scene is
    // deleted all the same, since the 2D scene made it itself.
    bool ownsScene;
    bool deletedWithTheScene;
  } cases[] = {
      {"none given", nullptr, false, true},
      {"given, not owned", given, false, false},
      {"given, owned", given, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ov2DScene* scene = Ov2DScene::create(c.scene, c.ownsScene);
    QPointer<QGraphicsScene> graphics(scene->getQGraphicsScene());
    ASSERT_FALSE(graphics.isNull());
    if (c.scene != nullptr) {
      EXPECT_EQ(c.scene, graphics.data());
    }
    // A 2D scene starts without an item index; a view switches it to the BSP tree when it is given
    // the scene.
    EXPECT_EQ(QGraphicsScene::NoIndex, graphics->itemIndexMethod());
    EXPECT_EQ(scene, scene->getScene());
    scene->destroy();
    EXPECT_EQ(c.deletedWithTheScene, graphics.isNull());
  }
  EXPECT_TRUE(kept.isNull()) << "the owning scene deleted it";
}

TEST_F(Ov2DSceneTest, InsertedTreesJoinTheGraphicsSceneAndTheRegistryAndLeaveBoth)
{
  Ov2DScene* scene = Ov2DScene::create(nullptr, true);
  Ov2DGroup* group = Ov2DGroup::create();
  Ov2DEllipse* inner = disc(10, 10, 5);
  // The disc joins the group before the group joins the scene, so the insertion below has to
  // register the whole tree and not only the node it is given.
  ASSERT_TRUE(group->insertChild(inner, 0xFFFFFFFFu));
  ASSERT_TRUE(scene->insertChild(group, 0xFFFFFFFFu));
  QGraphicsScene* graphics = scene->getQGraphicsScene();
  EXPECT_EQ(graphics, group->getQGraphicsItem()->scene());
  EXPECT_EQ(nullptr, group->getQGraphicsItem()->parentItem()) << "a top-level item";
  EXPECT_EQ(group->getQGraphicsItem(), inner->getQGraphicsItem()->parentItem());
  EXPECT_EQ(nullptr, scene->getQGraphicsItem()->scene()) << "the scene's own item stays out";
  EXPECT_EQ(group, scene->findNode(group->getQGraphicsItem()));
  EXPECT_EQ(inner, scene->findNode(inner->getQGraphicsItem()));
  // The group and the disc in it; the scene does not count itself.
  EXPECT_EQ(2u, scene->getNbRegisteredNodes());

  // A node joining a group already in the scene is registered too.
  Ov2DEllipse* late = disc(0, 0, 1);
  ASSERT_TRUE(group->insertChild(late, 0xFFFFFFFFu));
  EXPECT_EQ(late, scene->findNode(late->getQGraphicsItem()));

  // With false the group is detached and not destroyed, so it comes back to the test, which
  // destroys it below.
  EXPECT_EQ(group, scene->removeChild(group, false));
  // The whole subtree leaves the registry with the group, including the disc that was added later.
  EXPECT_EQ(0u, scene->getNbRegisteredNodes());
  EXPECT_EQ(nullptr, scene->findNode(inner->getQGraphicsItem()));
  EXPECT_EQ(nullptr, group->getQGraphicsItem()->scene());
  EXPECT_TRUE(graphics->items().isEmpty());
  EXPECT_FALSE(scene->insertChild(nullptr, 0xFFFFFFFFu));
  group->destroy();
  scene->destroy();
}

// Nodes without Qt item (a proxy made without one, a proxy's clone) stay out of the registry
// instead of overwriting each other under the null key.
TEST_F(Ov2DSceneTest, NodesWithoutItemAreNotRegistered)
{
  Ov2DScene* scene = Ov2DScene::create(nullptr, true);
  Ov2DProxy* wrapped = Ov2DProxy::create(new QGraphicsRectItem(0, 0, 10, 10));
  Ov2DProxy* bare = Ov2DProxy::create(nullptr);
  // The clone has no Qt item although its original has one, so it behaves like the bare proxy.
  Ov2DNode* copy = wrapped->clone();
  EXPECT_EQ(nullptr, copy->getQGraphicsItem());
  // All three are accepted as children; having no item only keeps a node out of the registry.
  for (Ov2DNode* node : std::vector<Ov2DNode*>{wrapped, bare, copy})
    ASSERT_TRUE(scene->insertChild(node, 0xFFFFFFFFu));
  EXPECT_EQ(1u, scene->getNbRegisteredNodes());
  EXPECT_EQ(wrapped, scene->findNode(wrapped->getQGraphicsItem()));
  // The null key finds nothing, even though two children have a null item.
  EXPECT_EQ(nullptr, scene->findNode(nullptr));
  EXPECT_EQ(scene->getQGraphicsScene(), wrapped->getQGraphicsItem()->scene());
  scene->destroy();
}

TEST_F(Ov2DSceneTest, PicksNameTheHitNodesTopmostFirst)
{
  Ov2DScene* scene = Ov2DScene::create(nullptr, true);
  // The centres are 10 apart and the radii 20, so (55, 50) lies in both discs and the z value
  // decides which comes first.
  Ov2DEllipse* lower = disc(50, 50, 20, 0);
  Ov2DEllipse* upper = disc(60, 50, 20, 1);
  scene->insertChild(lower, 0xFFFFFFFFu);
  scene->insertChild(upper, 0xFFFFFFFFu);
  // Added to the graphics scene behind the 2D scene's back, so no node is registered for it. A
  // pick of every hit still reports it, with a null element.
  QGraphicsRectItem* foreign = scene->getQGraphicsScene()->addRect(200, 200, 10, 10);

  // Picking every hit searches a square reaching 10 units each way, while a first-hit pick tests
  // the point alone. From x = 25 the square reaches 35: it meets the lower disc, which starts at
  // 30, but not the upper one, which starts at 40. The point itself is outside both, so the
  // first-hit pick finds nothing.
  const struct
  {
    const char* name;
    double x;
    double y;
    bool firstHitOnly;
    std::vector<const Ov2DNode*> nodes;
  } cases[] = {
      {"both discs", 55, 50, false, {upper, lower}},
      {"both discs, first hit only", 55, 50, true, {upper}},
      {"5 units left of the lower disc", 25, 50, false, {lower}},
      {"5 units left of the lower disc, first hit only", 25, 50, true, {}},
      {"an item of no node", 205, 205, false, {nullptr}},
      {"nothing", 500, 500, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvResults results;
    scene->pick(c.x, c.y, results.list,
                OvIntersectionContext(true, c.firstHitOnly, &createElementResult, false, false));
    std::vector<const Ov2DNode*> nodes;
    for (const OvIntersected* result : results.list) {
      nodes.push_back(elementOf(result));
      EXPECT_TRUE(result->isPositionValid());
      // The position is the picked point itself and not a point of the shape, so it is the same
      // for every result of one pick.
      EXPECT_DOUBLE_EQ(c.x, result->getIntersectionPoint().position.x);
      EXPECT_DOUBLE_EQ(c.y, result->getIntersectionPoint().position.y);
      EXPECT_DOUBLE_EQ(0.0, result->getIntersectionPoint().position.z);
    }
    EXPECT_EQ(c.nodes, nodes);
  }

  // Without factory the results are plain; a second pick appends.
  OvResults plain;
  // A null factory loses no hit: both discs are still counted, but the results cannot name their
  // element.
  scene->pick(55, 50, plain.list, OvIntersectionContext(true, false, nullptr, false, false));
  ASSERT_EQ(2u, plain.list.size());
  EXPECT_EQ(nullptr, dynamic_cast<Ov2DIntersected*>(plain.list[0]));
  // One more result after the two already in the list makes three.
  scene->pick(55, 50, plain.list, OvIntersectionContext(true, true, nullptr, false, false));
  EXPECT_EQ(3u, plain.list.size());
  (void)foreign;
  scene->destroy();
}

TEST_F(Ov2DSceneTest, AGroupItemOnTopHidesWhatIsBelowFromAFirstHitPick)
{
  Ov2DScene* scene = Ov2DScene::create(nullptr, true);
  scene->insertChild(disc(50, 50, 20), 0xFFFFFFFFu);
  QGraphicsItemGroup* group = new QGraphicsItemGroup;
  QGraphicsRectItem* member = new QGraphicsRectItem(30, 30, 40, 40);
  // The member spans 30 to 70 in both directions and is drawn behind its parent, so at (50, 50)
  // the group item itself is on top. That item belongs to no node, and the pick ends there instead
  // of going on to the disc.
  member->setFlag(QGraphicsItem::ItemStacksBehindParent);
  group->addToGroup(member);
  group->setZValue(5);
  scene->getQGraphicsScene()->addItem(group);
  OvResults results;
  scene->pick(50, 50, results.list, OvIntersectionContext(true, true, &createElementResult, false, false));
  EXPECT_TRUE(results.list.empty());
  scene->destroy();
}

// A copy holds its children's clones in its own graphics scene and registry: it draws and
// picks them.
TEST_F(Ov2DSceneTest, AClonedSceneHoldsAndPicksItsClonedChildren)
{
  Ov2DScene* scene = Ov2DScene::create(nullptr, true);
  scene->insertChild(disc(50, 50, 20), 0xFFFFFFFFu);
  Ov2DScene* copy = Ov2DScene::cast(scene->clone());
  ASSERT_NE(nullptr, copy);
  ASSERT_EQ(1u, copy->getNbChildren());
  // A Qt item can be in one graphics scene at a time, so the copy needs a scene of its own for the
  // cloned items.
  EXPECT_NE(scene->getQGraphicsScene(), copy->getQGraphicsScene());
  const Ov2DNode* cloned = copy->getChild(0);
  EXPECT_EQ(copy->getQGraphicsScene(), cloned->getQGraphicsItem()->scene());
  EXPECT_EQ(1u, copy->getNbRegisteredNodes());
  OvResults results;
  copy->pick(50, 50, results.list, OvIntersectionContext(true, true, &createElementResult, false, false));
  ASSERT_EQ(1u, results.list.size());
  // The pick must name the clone; naming the original disc would mean that the copy still used the
  // first scene's registry.
  EXPECT_EQ(cloned, elementOf(results.list[0]));
  copy->destroy();
  scene->destroy();
}

TEST_F(Ov2DSceneTest, ViewsPickInViewPixelsOnlyWithAScene)
{
  Ov2DScene* scene = Ov2DScene::create(nullptr, true);
  Ov2DEllipse* shape = disc(50, 50, 20);
  scene->insertChild(shape, 0xFFFFFFFFu);
  // The view is made without a window: picking needs only its area and the part of the scene it
  // shows, both set below.
  Ov2DView* view = Ov2DView::create(nullptr, OvQGLGraphicsView::eQImageMode);
  // 100 x 100 pixels show 100 x 100 units around (50, 50), so one pixel is one unit and the middle
  // pixel is the disc's centre.
  view->setAbsoluteArea(OvFoundation::OvRect<int>(0, 0, 100, 100));
  view->setViewRectSize(OvFoundation::OvVec2<float>(100, 100));
  view->setViewPosition(OvFoundation::OvVec2<float>(50, 50));
  const OvIntersectionContext context(true, true, &createElementResult, false, false);
  OvResults results;
  // Without a scene the pick must return quietly and leave the list as it is.
  view->pick(50.0, 50.0, results.list, context);
  EXPECT_TRUE(results.list.empty()) << "no scene yet";

  view->setScene(scene);
  EXPECT_EQ(QGraphicsScene::BspTreeIndex, scene->getQGraphicsScene()->itemIndexMethod());
  EXPECT_EQ(scene->getQGraphicsScene(), view->getQGraphicsScene());
  view->pick(50.0, 50.0, results.list, context);
  ASSERT_EQ(1u, results.list.size());
  EXPECT_EQ(shape, elementOf(results.list[0]));
  view->pick(2.0, 2.0, results.list, context);
  // The list still holds the hit from before, so 1 means that nothing was added. The point is
  // about 68 units from the centre of a disc of radius 20.
  EXPECT_EQ(1u, results.list.size()) << "(2, 2) maps to the scene's corner, off the disc";

  // A copy shows the graphics scene but holds no 2D scene: it picks nothing and leaves the
  // scene alive when it goes.
  Ov2DView* copy = new Ov2DView(*view);
  EXPECT_EQ(nullptr, copy->getScene());
  EXPECT_EQ(scene->getQGraphicsScene(), copy->getQGraphicsScene());
  copy->pick(50.0, 50.0, results.list, context);
  EXPECT_EQ(1u, results.list.size());
  copy->destroy();
  // The copy was never counted as a view of the scene, so its end changes nothing in the count.
  EXPECT_EQ(1u, scene->getNbViews());
  // This was the only view of the scene, so the scene and its disc end here and must not be
  // destroyed again.
  view->destroy();
}

// Two views of one scene destroy it once, with the last view; a scene destroyed elsewhere
// leaves its views without scene.
TEST_F(Ov2DSceneTest, TheLastViewShowingASceneDestroysIt)
{
  Ov2DScene* scene = Ov2DScene::create(nullptr, true);
  QPointer<QGraphicsScene> graphics(scene->getQGraphicsScene());
  Ov2DView* first = Ov2DView::create(nullptr, OvQGLGraphicsView::eQImageMode);
  Ov2DView* second = Ov2DView::create(nullptr, OvQGLGraphicsView::eQImageMode);
  first->setScene(scene);
  second->setScene(scene);
  EXPECT_EQ(2u, scene->getNbViews());
  first->destroy();
  ASSERT_FALSE(graphics.isNull()) << "another view still shows the scene";
  EXPECT_EQ(1u, scene->getNbViews());
  // The count reaches zero with this view, which then destroys the scene; the owned graphics scene
  // goes with it.
  second->destroy();
  EXPECT_TRUE(graphics.isNull());

  Ov2DScene* elsewhere = Ov2DScene::create(nullptr, true);
  Ov2DView* view = Ov2DView::create(nullptr, OvQGLGraphicsView::eQImageMode);
  view->setScene(elsewhere);
  // The scene has to clear itself from its views when it ends, or the view would keep a dangling
  // pointer and use it in the pick below.
  elsewhere->destroy();
  EXPECT_EQ(nullptr, view->getScene());
  EXPECT_EQ(nullptr, view->getQGraphicsScene());
  OvResults results;
  view->pick(1.0, 1.0, results.list, OvIntersectionContext());
  EXPECT_TRUE(results.list.empty());
  view->destroy();

  // A scene replaced by setScene stays the caller's.
  Ov2DScene* replaced = Ov2DScene::create(nullptr, true);
  QPointer<QGraphicsScene> replacedGraphics(replaced->getQGraphicsScene());
  Ov2DView* switching = Ov2DView::create(nullptr, OvQGLGraphicsView::eQImageMode);
  switching->setScene(replaced);
  // Taking the scene away from its only view is not the same as destroying that view: the scene
  // lives on without views, and the test has to destroy it.
  switching->setScene(nullptr);
  switching->destroy();
  EXPECT_FALSE(replacedGraphics.isNull());
  EXPECT_EQ(0u, replaced->getNbViews());
  replaced->destroy();
}

// A disc inside two nested groups is picked where the groups' transforms draw it, not where
// its own coordinates would put it untransformed.
TEST_F(Ov2DSceneTest, PicksFollowTheTransformsOfNestedGroups)
{
  const struct
  {
    const char* name;
    void (*outer)(Ov2DGroup*);
    void (*inner)(Ov2DGroup*);
    // Worked from the inside out. First row: (10, 0) moves by (0, 50) and (100, 0) to (110, 50).
    // Second: with y pointing down, a quarter turn takes (10, 0) to (0, 10), then the move gives
    // (100, 110). Third: (10, 0) moves to (70, 60), which is (60, 60) from the origin point (10,
    // 0); three times that gives (190, 180).
    QPointF drawnAt; // where the disc's centre (10, 0) is drawn in the scene
  } cases[] = {
      {"translated twice", [](Ov2DGroup* g) { g->setTranslation(100, 0); },
       [](Ov2DGroup* g) { g->setTranslation(0, 50); }, QPointF(110, 50)},
      {"rotated a quarter turn clockwise, then translated", [](Ov2DGroup* g) { g->setTranslation(100, 100); },
       [](Ov2DGroup* g) { g->setRotation(90); }, QPointF(100, 110)},
      {"scaled about an origin point",
       [](Ov2DGroup* g) {
         g->setTransformOriginPoint(OvFoundation::OvVec2<double>(10, 0));
         g->setScale(3, 3);
       },
       [](Ov2DGroup* g) { g->setTranslation(60, 60); }, QPointF(190, 180)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ov2DScene* scene = Ov2DScene::create(nullptr, true);
    Ov2DGroup* outer = Ov2DGroup::create();
    Ov2DGroup* inner = Ov2DGroup::create();
    Ov2DEllipse* shape = disc(10, 0, 4);
    scene->insertChild(outer, 0xFFFFFFFFu);
    outer->insertChild(inner, 0xFFFFFFFFu);
    inner->insertChild(shape, 0xFFFFFFFFu);
    // The transforms are set after the tree has joined the scene and no flush follows, so the pick
    // has to take pending changes into account by itself.
    c.outer(outer);
    c.inner(inner);
    const OvIntersectionContext context(true, true, &createElementResult, false, false);
    OvResults results;
    scene->pick(c.drawnAt.x(), c.drawnAt.y(), results.list, context);
    ASSERT_EQ(1u, results.list.size());
    EXPECT_EQ(shape, elementOf(results.list[0]));
    scene->pick(10.0, 0.0, results.list, context);
    // The list keeps its one result from the first pick, so an unchanged count means that this
    // pick found nothing.
    EXPECT_EQ(1u, results.list.size()) << "the untransformed place is empty";
    const QRectF drawn = shape->getQGraphicsItem()->sceneBoundingRect();
    EXPECT_TRUE(drawn.contains(c.drawnAt)) << "the bound holds the picked point";
    scene->destroy();
  }
}

// A first-hit pick and the drawn pixels agree for every shape, whatever its sizes: at every
// point whose neighbourhood is all painted the shape is hit, and at every point whose
// neighbourhood is all ground nothing is.
TEST_F(Ov2DSceneTest, FirstHitPicksAgreeWithTheDrawnPixels)
{
  using Testing::command;
  // No row says what its shape should look like. The test only asks that picking and drawing
  // agree, so odd sizes and angles need no expected picture.
  const struct
  {
    const char* name;
    Ov2DNode* (*make)();
  } cases[] = {
      {"ellipse with negative radii", []() -> Ov2DNode* { return disc(32, 32, -20); }},
      {"ellipse of zero radii", []() -> Ov2DNode* { return disc(32, 32, 0); }},
      {"quarter arc from 90 degrees",
       []() -> Ov2DNode* {
         // A quarter of the ellipse only, so most points within its radius are ground and must not
         // be hit.
         Ov2DEllipse* e = disc(32, 32, 24);
         e->setStartAngle(90);
         e->setSpanAngle(90);
         return e;
       }},
      {"arc of negative span",
       []() -> Ov2DNode* {
         Ov2DEllipse* e = disc(32, 32, 24);
         e->setStartAngle(0);
         e->setSpanAngle(-270);
         return e;
       }},
      {"arc of span beyond a turn",
       []() -> Ov2DNode* {
         // Two whole turns, which lie beyond the range of a single one; the start angle keeps its
         // default.
         Ov2DEllipse* e = disc(32, 32, 24);
         e->setSpanAngle(720);
         return e;
       }},
      {"arc of a negative whole turn",
       []() -> Ov2DNode* {
         Ov2DEllipse* e = disc(32, 32, 24);
         e->setSpanAngle(-360);
         return e;
       }},
      {"arc of a little more than a turn",
       []() -> Ov2DNode* {
         // 400 degrees is one turn and 40 more, beginning away from zero, so where the arc ends
         // could matter to one side and not the other.
         Ov2DEllipse* e = disc(32, 32, 24);
         e->setStartAngle(45);
         e->setSpanAngle(400);
         return e;
       }},
      {"arc of a little less than a negative turn",
       []() -> Ov2DNode* {
         // Two whole negative turns and 280 degrees more.
         Ov2DEllipse* e = disc(32, 32, 24);
         e->setSpanAngle(-1000);
         return e;
       }},
      {"rectangle of negative width",
       []() -> Ov2DNode* {
         // Starting at x = 50 with a width of -30, the opposite side is at x = 20.
         Ov2DRect* r = Ov2DRect::create();
         r->setX(50);
         r->setY(10);
         r->setWidth(-30);
         r->setHeight(40);
         return r;
       }},
      {"rounded rectangle of negative height",
       []() -> Ov2DNode* {
         // The opposite side is at y = 20, and the rounded corners have to cope with the negative
         // height too.
         Ov2DRect* r = Ov2DRect::create();
         r->setX(10);
         r->setY(50);
         r->setWidth(40);
         r->setHeight(-30);
         r->setRX(6);
         return r;
       }},
      {"path of every kind",
       []() -> Ov2DNode* {
         Ov2DPath* p = Ov2DPath::create();
         for (const Ov2DPathCommand& c :
              {command('M', {8, 8}), command('h', {20}), command('V', {16}), command('l', {8, 0}),
               command('C', {44, 8, 52, 8, 56, 16}), command('S', {56, 30, 48, 32}), command('q', {-4, 4, -8, 0}),
               command('t', {-8, 4}), command('A', {10, 10, 0, 0, 1, 20, 52}), command('H', {8}), command('v', {-8}),
               command('Z', {})})
           p->addCommand(c, 0);
         return p;
       }},
      {"path with short and unknown commands",
       []() -> Ov2DNode* {
         // The first L has one number where a line takes two, the first C has two where a curve
         // takes six, and the arc has radii of zero.
         Ov2DPath* p = Ov2DPath::create();
         for (const Ov2DPathCommand& c :
              {command('M', {8, 8}), command('L', {56}), command('L', {56, 8}), command('C', {56, 30}),
               command('a', {0, 0, 0, 0, 1, 0, 48}), command('L', {8, 56}), command('Z', {})})
           p->addCommand(c, 0);
         return p;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ov2DScene* scene = Ov2DScene::create(nullptr, true);
    scene->getQGraphicsScene()->setSceneRect(0, 0, 64, 64);
    Ov2DNode* shape = c.make();
    scene->insertChild(shape, 0xFFFFFFFFu);
    const OvIntersectionContext context(true, true, &createElementResult, false, false);
    OvResults warmUp;
    // Hits nothing, but gives the scene the occasion to write the pending changes into its items.
    // The rendering below goes straight to Qt and would otherwise draw the shape as it was before
    // its values were written.
    scene->pick(-100, -100, warmUp.list, context);

    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      // No antialiasing is asked for, so a pixel is either ink or ground. The scope ends the
      // painter before the image is read.
      QPainter painter(&image);
      scene->getQGraphicsScene()->render(&painter, QRectF(0, 0, 64, 64), QRectF(0, 0, 64, 64));
    }
    // True when all 25 pixels of the 5 x 5 block around (x, y) have the colour. Along an edge the
    // block is mixed, and a pixel there could rightly go either way.
    auto uniform = [&image](int x, int y, QRgb colour) {
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          if (image.pixel(x + dx, y + dy) != colour)
            return false;
      return true;
    };
    const QRgb ground = qRgb(255, 255, 255);
    // The shapes keep the default style, whose fill is black.
    const QRgb ink = qRgb(0, 0, 0);
    int mismatches = 0;
    // Two pixels are left out on each side, so that the 5 x 5 block stays within 0 to 63.
    for (int y = 2; y < 62; ++y) {
      for (int x = 2; x < 62; ++x) {
        const bool painted = uniform(x, y, ink);
        // Neither all ink nor all ground: the point is near an edge and says nothing.
        if (!painted && !uniform(x, y, ground))
          continue;
        OvResults results;
        // The centre of the pixel: pixel (10, 10) covers 10 to 11, so it is picked at 10.5.
        scene->pick(x + 0.5, y + 0.5, results.list, context);
        const bool hit = !results.list.empty() && elementOf(results.list[0]) == shape;
        // The count goes up only when pick and drawing differ. The first three are printed with
        // their place, the rest only counted.
        if (hit != painted && ++mismatches <= 3)
          ADD_FAILURE() << "at (" << x << ", " << y << ") painted " << painted << ", picked " << hit;
      }
    }
    EXPECT_EQ(0, mismatches);
    scene->destroy();
  }
}

// A shape whose outline covers no area draws nothing: Qt still reports it meeting a square or a
// point that holds one of its points, but the pick passes it over for what lies below.
TEST_F(Ov2DSceneTest, ShapesThatDrawNothingAreNotPicked)
{
  using Testing::command;
  // Every shape lies on (32, 32), the centre of the disc below, so the picked point touches it
  // each time. Only the line paints there, and it shows that being thin is not what rules a shape
  // out.
  const struct
  {
    const char* name;
    Ov2DNode* (*make)();
    bool drawn;
  } cases[] = {
      {"path without commands moved to the point",
       []() -> Ov2DNode* {
         Ov2DPath* p = Ov2DPath::create();
         p->setTranslation(Ov2DNode::OvVec2d(32, 32));
         return p;
       },
       false},
      {"path of a lone move",
       []() -> Ov2DNode* {
         Ov2DPath* p = Ov2DPath::create();
         p->addCommand(command('M', {32, 32}), 0);
         return p;
       },
       false},
      {"rectangle of no size",
       []() -> Ov2DNode* {
         Ov2DRect* r = Ov2DRect::create();
         r->setX(32);
         r->setY(32);
         return r;
       },
       false},
      {"ellipse of zero radii", []() -> Ov2DNode* { return disc(32, 32, 0, 1); }, false},
      {"text without characters",
       []() -> Ov2DNode* {
         Ov2DText* t = Ov2DText::create();
         t->setX(32);
         t->setY(32);
         return t;
       },
       false},
      {"image without picture",
       []() -> Ov2DNode* {
         Ov2DImage* i = Ov2DImage::create();
         i->setX(32);
         i->setY(32);
         return i;
       },
       false},
      {"line with a pen",
       []() -> Ov2DNode* {
         // Runs from x = 22 to 42 through the point. Its outline covers no area either, but the
         // pen gives it a band 2 units wide.
         Ov2DLine* l = Ov2DLine::create();
         l->setP1(Ov2DNode::OvVec2d(22, 32));
         l->setP2(Ov2DNode::OvVec2d(42, 32));
         l->editStyle()->setStrokeMode(Ov2DStyle::eSolidLine);
         l->editStyle()->setStrokeWidth(2);
         l->editStyle()->setStrokeColor(OvFoundation::OvColor(1.0f, 0.0f, 0.0f, 1.0f));
         return l;
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ov2DScene* scene = Ov2DScene::create(nullptr, true);
    scene->getQGraphicsScene()->setSceneRect(0, 0, 64, 64);
    Ov2DEllipse* below = disc(32, 32, 20, 0);
    scene->insertChild(below, 0xFFFFFFFFu);
    // The disc alone, taken before the shape joins, as the measure of whether the shape adds a
    // pixel.
    const QImage alone = rendered(scene);
    Ov2DNode* shape = c.make();
    // Puts the shape above the disc whatever the row did, so only the rule under test can let the
    // disc come first.
    shape->setZValue(1);
    scene->insertChild(shape, 0xFFFFFFFFu);
    // Checks the row's own claim first, so that a wrong expectation is not mistaken for a wrong
    // pick.
    EXPECT_EQ(c.drawn, rendered(scene) != alone);

    expectPicksAtTheCentre(scene, c.drawn ? shape : nullptr, below);
    scene->destroy();
  }
}

// What is not drawn at a point is not picked there: a hidden shape or one under a hidden group,
// a picture of no opacity, a shape under a group whose transform collapses it. The pick then
// finds the disc below, as the drawn pixels show it; a shape merely moved and scaled over the
// point is still found.
TEST_F(Ov2DSceneTest, PicksPassThroughWhatIsNotDrawnAndFindWhatIs)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString icon = folder.filePath("square.svg");
  {
    // Scoped so that the file is closed, and thus complete, before an image loads it.
    QFile file(icon);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
               "<rect width='16' height='16' fill='#000000'/></svg>");
  }
  Ov2DSvgImage::initializeClass();
  const std::string iconPath = icon.toStdString();
  // The square picture at (24, 24) with the opacity given.
  const auto picture = [&iconPath](double opacity) {
    Ov2DSvgImage* image = Ov2DSvgImage::create();
    image->setFileLocalPath(iconPath);
    image->setX(24);
    image->setY(24);
    image->setOpacity(opacity);
    return image;
  };
  const auto theDisc = [] { return disc(32, 32, 8, 1); };
  const auto noChange = [](Ov2DNode*, Ov2DGroup*) {};
  // The singular transform maps (x, y) to (x + y, 0), which flattens the group onto a line and has
  // no inverse. Scaling to nothing squeezes it into a point, so neither leaves an area to draw or
  // pick.
  const struct
  {
    const char* name;
    // The upper shape, put under a group of its own; then what is done to either so that the
    // shape stands over the point (32, 32) or no longer shows there.
    std::function<Ov2DNode*()> upper;
    // std::function and not a plain function pointer, because some of the makers capture the
    // picture lambda.
    std::function<void(Ov2DNode*, Ov2DGroup*)> change;
    bool upperDrawn;
  } cases[] = {
      {"hidden shape", theDisc, [](Ov2DNode* upper, Ov2DGroup*) { upper->setVisible(false); }, false},
      {"shape under a hidden group", theDisc, [](Ov2DNode*, Ov2DGroup* group) { group->setVisible(false); }, false},
      {"picture of no opacity", [&picture] { return picture(0.0); }, noChange, false},
      {"shape under a group scaled to nothing", theDisc, [](Ov2DNode*, Ov2DGroup* group) { group->setScale(0, 0); },
       false},
      {"shape under a group whose initial transform is singular", theDisc,
       [](Ov2DNode*, Ov2DGroup* group) { group->setInitialTransform(QTransform(1, 0, 1, 0, 0, 0)); }, false},
      {"picture of full opacity", [&picture] { return picture(1.0); }, noChange, true},
      {"shape moved and scaled over the point", [] { return disc(8, 8, 4, 1); },
       [](Ov2DNode*, Ov2DGroup* group) {
         // The scale takes the centre (8, 8) to (16, 16) and the radius 4 to 8, then the move puts
         // the centre on (32, 32). Without the group's transform the disc would end at x = 12, far
         // from the point.
         group->setTranslation(16, 16);
         group->setScale(2, 2);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ov2DScene* scene = Ov2DScene::create(nullptr, true);
    scene->getQGraphicsScene()->setSceneRect(0, 0, 64, 64);
    Ov2DEllipse* below = disc(32, 32, 20, 0);
    // Blue, so that black at the point can only come from the upper shape.
    below->editStyle()->setFillColor(OvFoundation::OvColor(0.0f, 0.0f, 1.0f, 1.0f));
    scene->insertChild(below, 0xFFFFFFFFu);
    Ov2DGroup* group = Ov2DGroup::create();
    // The group carries the z value, because Qt orders a child by its own z only among the
    // children of the same parent.
    group->setZValue(1);
    scene->insertChild(group, 0xFFFFFFFFu);
    Ov2DNode* upper = c.upper();
    group->insertChild(upper, 0xFFFFFFFFu);
    // Done once the shape and the group are in the scene, so the change reaches items that are
    // already registered.
    c.change(upper, group);
    const QImage image = rendered(scene);
    EXPECT_EQ(c.upperDrawn, image.pixel(32, 32) == qRgb(0, 0, 0)) << "the upper shape drawn at the point";

    expectPicksAtTheCentre(scene, c.upperDrawn ? upper : nullptr, below);
    scene->destroy();
  }
}

} // namespace

namespace {

// A graphics scene that goes before its 2D scene takes every item in it along, those of the
// scene's nodes included. The nodes are left without items (nothing deleted twice, nothing
// written into a deleted item): they flush, move, leave and end as nodes without item do, the
// scene and its views pick nothing, and the loss is reported once.
TEST_F(Ov2DSceneTest, AGraphicsSceneDeletedFirstLeavesTheNodesWithoutItems)
{
  // Both forms of ownership are tried. An owning scene must notice that its graphics scene is
  // gone, or it would delete it a second time.
  const struct
  {
    const char* name;
    bool ownsScene;
  } cases[] = {{"not owned", false}, {"owned, deleted by its parent object", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stands for any Qt parent that deletes its children: resetting it deletes the graphics scene
    // without the 2D scene being asked.
    std::unique_ptr<QObject> parent = std::make_unique<QObject>();
    QGraphicsScene* graphics = new QGraphicsScene(parent.get());
    Ov2DScene* scene = Ov2DScene::create(graphics, c.ownsScene);
    scene->setName("board");
    Ov2DGroup* group = Ov2DGroup::create();
    Ov2DEllipse* inner = disc(32, 32, 10);
    Ov2DEllipse* top = disc(32, 32, 10);
    ASSERT_TRUE(group->insertChild(inner, 0xFFFFFFFFu));
    ASSERT_TRUE(scene->insertChild(group, 0xFFFFFFFFu));
    ASSERT_TRUE(scene->insertChild(top, 0xFFFFFFFFu));
    Ov2DView* view = Ov2DView::create(nullptr, OvQGLGraphicsView::eQImageMode);
    view->setScene(scene);
    // Both discs are found while the graphics scene lives, one of them through the group, so the
    // empty picks further down mean something.
    ASSERT_EQ(2u, picked(scene, 32, 32, false).size());

    // Installed after the setup and just before the deletion, so that only reports from there on
    // are counted.
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(8);
    parent.reset();
    const std::vector<std::string> taken = reports.take();
    // One report for the whole scene, not one for each of its three nodes.
    ASSERT_EQ(1u, taken.size());
    EXPECT_NE(std::string::npos,
              taken[0].find("The graphics scene of the 2D scene 'board' was deleted before the 2D scene: its nodes "
                            "show nothing any more."))
        << taken[0];
    EXPECT_EQ(nullptr, scene->getQGraphicsScene());
    EXPECT_EQ(0u, scene->getNbRegisteredNodes());
    // The disc inside the group is checked as well: Qt deletes child items along with their
    // parent, so a nested node would be left with a dangling pointer if only the top level were
    // cleared.
    for (const Ov2DNode* node :
         {static_cast<const Ov2DNode*>(group), static_cast<const Ov2DNode*>(inner), static_cast<const Ov2DNode*>(top)})
      EXPECT_EQ(nullptr, node->getQGraphicsItem());
    EXPECT_NE(nullptr, scene->getQGraphicsItem()) << "the scene's own item was never in the graphics scene";

    // Changes, bounds, picks, a new child, a detached child and the ends.
    inner->setX(40);
    top->setVisible(false);
    // The flush meets a moved and a hidden node without items and must pass over both without
    // writing into a deleted item.
    Ov2DNode::applyModification();
    const Ov2DNode::OvRectd bound = inner->getBound();
    // With no item to measure, the bound has no width.
    EXPECT_EQ(0.0, bound.getWidth());
    EXPECT_TRUE(picked(scene, 32, 32, false).empty());
    EXPECT_TRUE(picked(scene, 32, 32, true).empty());
    OvResults viewed;
    view->pick(32.0, 32.0, viewed.list, OvIntersectionContext(true, false, &createElementResult, false, false));
    EXPECT_TRUE(viewed.list.empty());
    // A node made afterwards has an item of its own, but there is no graphics scene for it to
    // join. The insertion still succeeds, and the node is simply not picked.
    Ov2DEllipse* later = disc(32, 32, 10);
    EXPECT_TRUE(scene->insertChild(later, 0xFFFFFFFFu));
    EXPECT_EQ(nullptr, later->getQGraphicsItem()->scene());
    EXPECT_TRUE(picked(scene, 32, 32, false).empty());
    // Detached first and then destroyed on its own, which covers the way out for a node without
    // item; the others end with the scene.
    ASSERT_EQ(inner, group->removeChild(inner, false));
    inner->destroy();
    Ov2DView* other = Ov2DView::create(nullptr, OvQGLGraphicsView::eQImageMode);
    other->setScene(scene);
    EXPECT_EQ(nullptr, other->getQGraphicsScene());
    // Both views let go of the scene before they are destroyed. A last view still showing it would
    // destroy it, and the scene's own destroy below would come too late.
    other->setScene(nullptr);
    other->destroy();
    view->setScene(nullptr);
    view->destroy();
    scene->destroy();
    // Nothing since the deletion may have reported again, the end of the scene included.
    EXPECT_TRUE(reports.take().empty());
    reports.uninstall();
  }
}

} // namespace
