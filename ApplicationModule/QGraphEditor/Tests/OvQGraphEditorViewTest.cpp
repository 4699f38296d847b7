#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEdge.h"
#include "QGraphEditor/OvQGraphEditorView.h"
#include "QGraphEditor/OvQGraphNode.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QImage>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

Q_DECLARE_METATYPE(OvApplication::OvQGraphEdge*)

using namespace OvApplication;

namespace {

// A view of a size that the offscreen platform can show, with two nodes A and B far apart.
class OvQGraphEditorViewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    qRegisterMetaType<QGraphicsItem*>();
    // The signals name their types as declared inside the namespace.
    qRegisterMetaType<OvQGraphEdge*>("OvQGraphEdge*");
    qRegisterMetaType<OvQGraphNode*>("OvQGraphNode*");
    qRegisterMetaType<QMenu*>();
    qRegisterMetaType<QAction*>();
    mView.resize(600, 400);
    mView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mView));
    const QPointF centre = mView.mapToScene(mView.viewport()->rect().center());
    mA = mView.getGraph()->createNode(centre + QPointF(-150, 0));
    mB = mView.getGraph()->createNode(centre + QPointF(150, 0));
  }

  // Records the view's signals by name in mOrder, in the order they go out.
  void recordSignals()
  {
    QStringList* order = &mOrder;
    QObject::connect(&mView, &OvQGraphEditorView::edgeCreated,
                     [order](OvQGraphEdge*) { order->append("edgeCreated"); });
    QObject::connect(&mView, &OvQGraphEditorView::edgeConnected,
                     [order](OvQGraphEdge*, const QPoint&) { order->append("edgeConnected"); });
    QObject::connect(&mView, &OvQGraphEditorView::contextMenuOpened,
                     [order](QMenu*, const QPoint&, QGraphicsItem*) { order->append("contextMenuOpened"); });
    QObject::connect(&mView, &OvQGraphEditorView::itemDoubleClicked,
                     [order](QGraphicsItem*, const QPoint&) { order->append("itemDoubleClicked"); });
  }

  QPoint at(const QGraphicsItem* item) const { return mView.mapFromScene(item->scenePos()); }
  QPoint emptySpace() const { return mView.mapFromScene(mA->scenePos() + QPointF(0, 120)); }

  void send(QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons)
  {
    QMouseEvent event(type, pos, mView.viewport()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(mView.viewport(), &event);
  }
  void press(const QPoint& pos, Qt::MouseButton button) { send(QEvent::MouseButtonPress, pos, button, button); }
  void move(const QPoint& pos, Qt::MouseButton held) { send(QEvent::MouseMove, pos, Qt::NoButton, held); }
  void release(const QPoint& pos, Qt::MouseButton button)
  {
    send(QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
  }
  void drag(const QPoint& from, const QPoint& to, Qt::MouseButton button)
  {
    press(from, button);
    move((from + to) / 2, button);
    move(to, button);
    release(to, button);
  }
  void wheel(int delta)
  {
    const QPoint pos = mView.viewport()->rect().center();
    QWheelEvent event(pos, mView.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(mView.viewport(), &event);
  }

  OvQGraphEditorView mView{nullptr};
  QStringList mOrder;
  OvQGraphNode* mA = nullptr;
  OvQGraphNode* mB = nullptr;
};

// Answers the next menu that pops up as a user would: clicks the action with that text.
// Records whether any popup showed at all.
struct MenuAnswer
{
  QString actionText;
  bool shown = false;

  void arm()
  {
    QTimer::singleShot(0, [this]() { poll(); });
  }
  void poll()
  {
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
      QTimer::singleShot(5, [this]() { poll(); });
      return;
    }
    shown = true;
    // Walks down the entries with the arrow key to the one wanted, then presses Return.
    for (QAction* action : menu->actions()) {
      QTest::keyClick(menu, Qt::Key_Down);
      if (action->text() == actionText) {
        QTest::keyClick(menu, Qt::Key_Return);
        return;
      }
    }
    QTest::keyClick(menu, Qt::Key_Escape);
  }
};

TEST_F(OvQGraphEditorViewTest, RightClickOnANodeDrawsARubberBandThenOpensTheMenuOnTheNode)
{
  recordSignals();
  QSignalSpy created(&mView, &OvQGraphEditorView::edgeCreated);
  QSignalSpy opened(&mView, &OvQGraphEditorView::contextMenuOpened);
  press(at(mA), Qt::RightButton);
  ASSERT_EQ(created.size(), 1);
  EXPECT_EQ(mView.getGraph()->getAllEdges().size(), 1);
  release(at(mA), Qt::RightButton);
  EXPECT_TRUE(mView.getGraph()->getAllEdges().isEmpty());
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0][2].value<QGraphicsItem*>(), static_cast<QGraphicsItem*>(mA));
  EXPECT_EQ(opened[0][1].toPoint(), mView.viewport()->mapToGlobal(at(mA)));
  // Nobody added an action: the menu was not run and stays empty.
  EXPECT_TRUE(opened[0][0].value<QMenu*>()->actions().isEmpty());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(mOrder, (QStringList{"edgeCreated", "contextMenuOpened"}));
}

TEST_F(OvQGraphEditorViewTest, ARightClickThatMovesOpensNoMenu)
{
  QSignalSpy opened(&mView, &OvQGraphEditorView::contextMenuOpened);
  press(emptySpace(), Qt::RightButton);
  move(emptySpace() + QPoint(1, 0), Qt::RightButton);
  release(emptySpace() + QPoint(1, 0), Qt::RightButton);
  EXPECT_EQ(opened.size(), 0);
  press(emptySpace(), Qt::RightButton);
  release(emptySpace(), Qt::RightButton);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0][2].value<QGraphicsItem*>(), nullptr);
}

TEST_F(OvQGraphEditorViewTest, TheMenuRunsWithTheListenersActionsAndIsEmptiedAfterwards)
{
  QMenu* menu = nullptr;
  QObject::connect(&mView, &OvQGraphEditorView::contextMenuOpened, [&](QMenu* pMenu, const QPoint&, QGraphicsItem*) {
    menu = pMenu;
    pMenu->addAction(QStringLiteral("Keep"));
    pMenu->addAction(QStringLiteral("Delete node"));
  });
  // The actions belong to the menu and are deleted with its clearing: read them in the slot.
  QStringList triggered;
  QList<QGraphicsItem*> targets;
  QObject::connect(&mView, &OvQGraphEditorView::contextMenuActionTriggered,
                   [&](QAction* pAction, const QPoint&, QGraphicsItem* pTarget) {
                     triggered.append(pAction->text());
                     targets.append(pTarget);
                   });
  MenuAnswer answer{QStringLiteral("Delete node")};
  answer.arm();
  press(at(mB), Qt::RightButton);
  release(at(mB), Qt::RightButton);
  EXPECT_TRUE(answer.shown);
  EXPECT_EQ(triggered, QStringList{QStringLiteral("Delete node")});
  EXPECT_EQ(targets, QList<QGraphicsItem*>{mB});
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->actions().isEmpty());
}

// The chosen action acts at the point that was clicked, also where Qt moves the menu away from
// it to keep it on the screen (to the left of a click near the screen's right edge, above one
// near its bottom).
TEST_F(OvQGraphEditorViewTest, TheChosenActionGetsTheClickedPointWhereverTheMenuShows)
{
  // The view's bottom-right corner on the screen's.
  const QRect screen = mView.screen()->geometry();
  mView.move(screen.right() - mView.width(), screen.bottom() - mView.height());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mView));
  QObject::connect(&mView, &OvQGraphEditorView::contextMenuOpened, [](QMenu* pMenu, const QPoint&, QGraphicsItem*) {
    pMenu->addAction(QStringLiteral("Create a node here"));
  });
  QPoint triggered;
  QObject::connect(&mView, &OvQGraphEditorView::contextMenuActionTriggered,
                   [&](QAction*, const QPoint& pGlobalMousePos, QGraphicsItem*) { triggered = pGlobalMousePos; });
  struct Row
  {
    const char* where;
    QPoint global;
  };
  const Row rows[] = {{"away from the edges", screen.bottomRight() - QPoint(300, 200)},
                      {"near the right edge", screen.bottomRight() - QPoint(20, 200)},
                      {"near the bottom edge", screen.bottomRight() - QPoint(300, 10)},
                      {"near the corner", screen.bottomRight() - QPoint(20, 10)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    const QPoint click = mView.viewport()->mapFromGlobal(row.global);
    ASSERT_TRUE(mView.viewport()->rect().contains(click));
    ASSERT_TRUE(mView.items(click).isEmpty());
    triggered = QPoint();
    MenuAnswer answer{QStringLiteral("Create a node here")};
    answer.arm();
    press(click, Qt::RightButton);
    release(click, Qt::RightButton);
    ASSERT_TRUE(answer.shown);
    EXPECT_EQ(triggered, row.global) << triggered.x() << "," << triggered.y();
  }
}

TEST_F(OvQGraphEditorViewTest, ARightDragFromNodeToNodeConnectsOnce)
{
  recordSignals();
  QSignalSpy connected(&mView, &OvQGraphEditorView::edgeConnected);
  QSignalSpy opened(&mView, &OvQGraphEditorView::contextMenuOpened);
  drag(at(mA), at(mB), Qt::RightButton);
  EXPECT_EQ(mOrder, (QStringList{"edgeCreated", "edgeConnected"}));
  ASSERT_EQ(connected.size(), 1);
  OvQGraphEdge* edge = connected[0][0].value<OvQGraphEdge*>();
  EXPECT_EQ(edge->getSourceNode(), mA);
  EXPECT_EQ(edge->getTargetNode(), mB);
  EXPECT_EQ(connected[0][1].toPoint(), mView.viewport()->mapToGlobal(at(mB)));
  EXPECT_EQ(mView.getGraph()->getAllEdges(), QList<OvQGraphEdge*>{edge});
  EXPECT_EQ(opened.size(), 0);

  // Already joined: the signal still goes out, for an edge the graph left without a target.
  drag(at(mA), at(mB), Qt::RightButton);
  ASSERT_EQ(connected.size(), 2);
  EXPECT_EQ(connected[1][0].value<OvQGraphEdge*>()->getTargetNode(), nullptr);
}

// The graph changes under a gesture when the editor takes in news from the server (a node
// removed, the graph read again) while the author holds the right button or has the menu open.
// The view then forgets what is gone: the drag ends drawing nothing, and a chosen action names
// no item, rather than the deleted one.
TEST_F(OvQGraphEditorViewTest, AGestureOutlivesTheRemovalOfItsItems)
{
  QSignalSpy connected(&mView, &OvQGraphEditorView::edgeConnected);
  const QPoint fromA = at(mA);
  press(fromA, Qt::RightButton);
  ASSERT_EQ(mView.getGraph()->getAllEdges().size(), 1);
  mView.getGraph()->removeNode(mA);
  ASSERT_TRUE(mView.getGraph()->getAllEdges().isEmpty());
  move((fromA + at(mB)) / 2, Qt::RightButton);
  move(at(mB), Qt::RightButton);
  release(at(mB), Qt::RightButton);
  EXPECT_EQ(connected.size(), 0);
  EXPECT_TRUE(mView.getGraph()->getAllEdges().isEmpty());
  EXPECT_EQ(mView.getGraph()->getAllNodes(), QList<OvQGraphNode*>{mB});

  // The menu opened on B, and B removed while it shows.
  QObject::connect(&mView, &OvQGraphEditorView::contextMenuOpened,
                   [](QMenu* pMenu, const QPoint&, QGraphicsItem*) { pMenu->addAction(QStringLiteral("Remove")); });
  QList<QGraphicsItem*> targets;
  QObject::connect(&mView, &OvQGraphEditorView::contextMenuActionTriggered,
                   [&](QAction*, const QPoint&, QGraphicsItem* pTarget) { targets.append(pTarget); });
  MenuAnswer answer{QStringLiteral("Remove")};
  QTimer::singleShot(0, [this, &answer]() {
    mView.getGraph()->removeNode(mB);
    answer.arm();
  });
  const QPoint onB = at(mB);
  press(onB, Qt::RightButton);
  release(onB, Qt::RightButton);
  ASSERT_TRUE(answer.shown);
  EXPECT_EQ(targets, QList<QGraphicsItem*>{nullptr});
  EXPECT_TRUE(mView.getGraph()->getAllNodes().isEmpty());
}

class OvQGraphEditorViewDropTest : public OvQGraphEditorViewTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(OvQGraphEditorViewDropTest, ARightDragEndingElsewhereLeavesNoEdge)
{
  const std::string where = GetParam();
  // An edge between A and B to drop on, outside the drag's way.
  OvQGraphNode* c = mView.getGraph()->createNode(mA->scenePos() + QPointF(0, -100));
  OvQGraphNode* d = mView.getGraph()->createNode(mB->scenePos() + QPointF(0, -100));
  OvQGraphEdge* existing = mView.getGraph()->createEdge(c, d);
  QSignalSpy connected(&mView, &OvQGraphEditorView::edgeConnected);
  QPoint target;
  if (where == "SourceNode")
    target = at(mA);
  else if (where == "EmptySpace")
    target = emptySpace();
  else
    target = mView.mapFromScene((c->scenePos() + d->scenePos()) / 2);
  press(at(mA), Qt::RightButton);
  move(at(mA) + QPoint(40, 40), Qt::RightButton);
  move(target, Qt::RightButton);
  release(target, Qt::RightButton);
  EXPECT_EQ(connected.size(), 0);
  EXPECT_EQ(mView.getGraph()->getAllEdges(), QList<OvQGraphEdge*>{existing});
}

INSTANTIATE_TEST_SUITE_P(Targets, OvQGraphEditorViewDropTest, ::testing::Values("SourceNode", "EmptySpace", "Edge"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A right drag that leaves a node and comes back onto it draws nothing; the view says so, with the
// node and the release point, so that the editor can tell the author why. Only that gesture does:
// a click opens the menu instead, and other drops have their own answers.
TEST_F(OvQGraphEditorViewTest, ARightDragBackOntoItsSourceIsReported)
{
  struct Row
  {
    const char* name;
    QPoint away;    // where the drag goes first, from A's centre
    QPoint release; // from A's centre
    bool reported;
  };
  const Row rows[] = {
      {"BackOntoTheSource", QPoint(60, 50), QPoint(5, 4), true},
      {"ClickWithoutMoving", QPoint(60, 50), QPoint(0, 0), false},
      {"EmptySpace", QPoint(60, 50), QPoint(0, 120), false},
      // A right click whose hand moved a little, never leaving the node: no drag to report.
      {"ClickThatMovedWithinTheNode", QPoint(2, 1), QPoint(3, 2), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QSignalSpy dropped(&mView, &OvQGraphEditorView::edgeDroppedOnItsSource);
    const QPoint drop = at(mA) + row.release;
    press(at(mA), Qt::RightButton);
    move(at(mA) + row.away, Qt::RightButton);
    move(drop, Qt::RightButton);
    release(drop, Qt::RightButton);
    EXPECT_TRUE(mView.getGraph()->getAllEdges().isEmpty());
    ASSERT_EQ(dropped.size(), row.reported ? 1 : 0);
    if (row.reported) {
      EXPECT_EQ(dropped[0][0].value<OvQGraphNode*>(), mA);
      EXPECT_EQ(dropped[0][1].toPoint(), mView.viewport()->mapToGlobal(drop));
    }
  }
}

TEST_F(OvQGraphEditorViewTest, ALeftDragOnEmptySpacePansWithTheClosedHand)
{
  const int horizontal = mView.horizontalScrollBar()->value();
  const int vertical = mView.verticalScrollBar()->value();
  press(emptySpace(), Qt::LeftButton);
  EXPECT_EQ(mView.cursor().shape(), Qt::ClosedHandCursor);
  move(emptySpace() + QPoint(30, 20), Qt::LeftButton);
  EXPECT_EQ(mView.horizontalScrollBar()->value(), horizontal - 30);
  EXPECT_EQ(mView.verticalScrollBar()->value(), vertical - 20);
  release(emptySpace() + QPoint(30, 20), Qt::LeftButton);
  EXPECT_EQ(mView.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(mView.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// The release of a gesture may never reach the view: a dialog that opens meanwhile (a message
// from the server, a save question) takes it. The pointer moving over the view afterwards,
// no button held, neither pans the view nor drags a rubber-band edge along: the gesture ended.
TEST_F(OvQGraphEditorViewTest, AGestureWhoseReleaseWentElsewhereEndsAtTheNextMove)
{
  const int horizontal = mView.horizontalScrollBar()->value();
  const int vertical = mView.verticalScrollBar()->value();
  press(emptySpace(), Qt::LeftButton);
  move(emptySpace() + QPoint(30, 20), Qt::NoButton);
  EXPECT_EQ(mView.horizontalScrollBar()->value(), horizontal);
  EXPECT_EQ(mView.verticalScrollBar()->value(), vertical);
  EXPECT_EQ(mView.cursor().shape(), Qt::ArrowCursor);

  press(at(mA), Qt::RightButton);
  ASSERT_EQ(mView.getGraph()->getAllEdges().size(), 1);
  move(at(mA) + QPoint(40, 0), Qt::NoButton);
  EXPECT_TRUE(mView.getGraph()->getAllEdges().isEmpty());
  // A right click afterwards is one again: on B, it opens the menu on B.
  QSignalSpy opened(&mView, &OvQGraphEditorView::contextMenuOpened);
  press(at(mB), Qt::RightButton);
  release(at(mB), Qt::RightButton);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0][2].value<QGraphicsItem*>(), static_cast<QGraphicsItem*>(mB));
  EXPECT_TRUE(mView.getGraph()->getAllEdges().isEmpty());

  // The next press comes before any move: the lost drag's edge goes all the same.
  press(at(mA), Qt::RightButton);
  press(at(mB), Qt::RightButton);
  release(at(mB), Qt::RightButton);
  EXPECT_TRUE(mView.getGraph()->getAllEdges().isEmpty());
}

TEST_F(OvQGraphEditorViewTest, ALeftDragOnANodeMovesItAndItsEdgesFollow)
{
  OvQGraphEdge* edge = mView.createEdge(mA, mB, QVariant(7));
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->getData().toInt(), 7);
  EXPECT_EQ(mView.createEdge(mB, mA, QVariant(8)), nullptr);
  const QPointF before = mA->scenePos();
  const QRectF edgeBefore = edge->boundingRect();
  drag(at(mA), at(mA) + QPoint(0, 50), Qt::LeftButton);
  EXPECT_EQ(mA->scenePos(), before + QPointF(0, 50));
  EXPECT_NE(edge->boundingRect(), edgeBefore);
}

// A corner of the scene, shown by the view panned as far as it goes that way, and the pointer
// of a drag leaving the view well past that corner.
struct SceneCorner
{
  const char* name;
  bool right;
  bool bottom;
};

class OvQGraphEditorViewCornerTest : public OvQGraphEditorViewTest, public ::testing::WithParamInterface<SceneCorner>
{
};

TEST_P(OvQGraphEditorViewCornerTest, ANodeDraggedPastTheSceneEdgeStaysWhereTheViewCanShowIt)
{
  const SceneCorner corner = GetParam();
  QScrollBar* horizontal = mView.horizontalScrollBar();
  QScrollBar* vertical = mView.verticalScrollBar();
  horizontal->setValue(corner.right ? horizontal->maximum() : horizontal->minimum());
  vertical->setValue(corner.bottom ? vertical->maximum() : vertical->minimum());
  const QRect viewport = mView.viewport()->rect();
  mA->setPos(mView.mapToScene(viewport.center()));
  const QPoint beyond(corner.right ? viewport.right() + 500 : -500, corner.bottom ? viewport.bottom() + 500 : -500);

  drag(at(mA), beyond, Qt::LeftButton);

  const QRectF box = mA->boxSceneRect();
  EXPECT_TRUE(mView.sceneRect().contains(box)) << corner.name;
  // Panned as far as it goes, the view shows it: the author can take it back.
  EXPECT_TRUE(mView.mapToScene(viewport).boundingRect().contains(box)) << corner.name;
  // It went as far as the edge allows, not back where it came from.
  const QRectF scene = mView.sceneRect();
  EXPECT_DOUBLE_EQ(corner.right ? box.right() : box.left(), corner.right ? scene.right() : scene.left()) << corner.name;
  EXPECT_DOUBLE_EQ(corner.bottom ? box.bottom() : box.top(), corner.bottom ? scene.bottom() : scene.top())
      << corner.name;
}

INSTANTIATE_TEST_SUITE_P(Corners, OvQGraphEditorViewCornerTest,
                         ::testing::Values(SceneCorner{"TopLeft", false, false}, SceneCorner{"TopRight", true, false},
                                           SceneCorner{"BottomLeft", false, true},
                                           SceneCorner{"BottomRight", true, true}),
                         [](const ::testing::TestParamInfo<SceneCorner>& info) {
                           return std::string(info.param.name);
                         });

// Several selected nodes dragged past the scene's edge stop together, as they were laid out:
// the first to reach the edge stopping alone had the others pile up on it.
TEST_F(OvQGraphEditorViewTest, SelectedNodesDraggedPastTheSceneEdgeKeepTheirLayout)
{
  QScrollBar* horizontal = mView.horizontalScrollBar();
  horizontal->setValue(horizontal->minimum());
  mView.verticalScrollBar()->setValue(mView.verticalScrollBar()->minimum());
  const QRect viewport = mView.viewport()->rect();
  mA->setPos(mView.mapToScene(viewport.center() + QPoint(-100, 0)));
  mB->setPos(mView.mapToScene(viewport.center() + QPoint(100, 40)));
  mA->setSelected(true);
  mB->setSelected(true);
  const QPointF apart = mB->scenePos() - mA->scenePos();

  drag(at(mA), QPoint(-500, viewport.center().y()), Qt::LeftButton);

  EXPECT_TRUE(mA->isSelected() && mB->isSelected());
  EXPECT_EQ(mB->scenePos() - mA->scenePos(), apart);
  EXPECT_DOUBLE_EQ(mA->boxSceneRect().left(), mView.sceneRect().left());
  EXPECT_TRUE(mView.sceneRect().contains(mB->boxSceneRect()));
}

TEST_F(OvQGraphEditorViewTest, WheelStepsZoomByTheirFactorsWithoutLimit)
{
  for (int i = 0; i < 10; ++i)
    wheel(120);
  EXPECT_NEAR(mView.transform().m11(), std::pow(1.1, 10), 1e-9);
  EXPECT_NEAR(mView.transform().m22(), std::pow(1.1, 10), 1e-9);
  mView.resetTransform();
  for (int i = 0; i < 40; ++i)
    wheel(-120);
  EXPECT_NEAR(mView.transform().m11(), std::pow(0.9, 40), 1e-12);
  mView.resetTransform();
  wheel(0);
  EXPECT_NEAR(mView.transform().m11(), 0.9, 1e-12);
  EXPECT_EQ(mView.transformationAnchor(), QGraphicsView::AnchorUnderMouse);
}

// However long the wheel turns one way, the scale stays a number and the next step the other
// way zooms back (past the largest scale it went infinite, past the smallest zero, and every
// later step left it there).
TEST_F(OvQGraphEditorViewTest, ALongSpinEitherWayStillZoomsBack)
{
  for (const int delta : {120, -120}) {
    SCOPED_TRACE(delta > 0 ? "in" : "out");
    mView.resetTransform();
    for (int i = 0; i < 8000; ++i)
      wheel(delta);
    const double far = mView.transform().m11();
    EXPECT_TRUE(std::isnormal(far)) << far;
    EXPECT_TRUE(std::isnormal(mView.transform().m22()));
    wheel(-delta);
    EXPECT_NE(mView.transform().m11(), far);
    EXPECT_EQ(mView.transform().m11() < far, delta > 0);
  }
}

TEST_F(OvQGraphEditorViewTest, OnlyALeftDoubleClickOnAnItemIsReported)
{
  QSignalSpy doubleClicked(&mView, &OvQGraphEditorView::itemDoubleClicked);
  send(QEvent::MouseButtonDblClick, at(mA), Qt::RightButton, Qt::RightButton);
  send(QEvent::MouseButtonDblClick, emptySpace(), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(doubleClicked.size(), 0);
  send(QEvent::MouseButtonDblClick, at(mA), Qt::LeftButton, Qt::LeftButton);
  ASSERT_EQ(doubleClicked.size(), 1);
  EXPECT_EQ(doubleClicked[0][0].value<QGraphicsItem*>(), static_cast<QGraphicsItem*>(mA));
}

TEST_F(OvQGraphEditorViewTest, NodesAreCreatedAtGlobalPositions)
{
  QSignalSpy created(&mView, &OvQGraphEditorView::nodeCreated);
  const QPoint global = mView.viewport()->mapToGlobal(QPoint(100, 80));
  OvQGraphNode* node = mView.createNode(global, QVariant(QStringLiteral("n")));
  ASSERT_EQ(created.size(), 1);
  EXPECT_EQ(node->scenePos(), mView.toLocalScenePos(global));
  EXPECT_EQ(mView.fromLocalScenePos(node->scenePos()), global);
  EXPECT_EQ(node->getData().toString(), QStringLiteral("n"));

  OvQGraphNode* inserted = new OvQGraphNode();
  mView.insertNode(inserted, global, QVariant(3));
  mView.insertNode(nullptr, global, QVariant(3));
  EXPECT_EQ(created.size(), 1);
  EXPECT_EQ(mView.getGraph()->getAllNodes().last(), inserted);
  EXPECT_EQ(mView.getGraph()->itemIndexMethod(), QGraphicsScene::NoIndex);
  EXPECT_EQ(mView.getGraph()->sceneRect(), QRectF(0, 0, 20000, 20000));
}

// A node that counts how often it draws itself.
class CountingNode : public OvQGraphNode
{
public:
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
  {
    ++mPaints;
    OvQGraphNode::paint(painter, option, widget);
  }

  int mPaints = 0;
};

int paintsOf(const QList<CountingNode*>& nodes)
{
  int paints = 0;
  for (const CountingNode* node : nodes)
    paints += node->mPaints;
  return paints;
}

void forgetPaints(const QList<CountingNode*>& nodes)
{
  for (CountingNode* node : nodes)
    node->mPaints = 0;
}

// Lets the scene hand its pending updates to the view, then paints the view at once.
void repaintNow(OvQGraphEditorView& view)
{
  for (int i = 0; i < 3; ++i)
    QCoreApplication::processEvents();
  view.viewport()->repaint();
}

// Sixty nodes of 300 x 200, about 16 MB of cached pictures, all inside the view; the last
// one's text is lastText.
QList<CountingNode*> fillView(OvQGraphEditorView& view, const QString& lastText)
{
  view.resize(800, 600);
  view.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
  const QPointF centre = view.mapToScene(QPoint(400, 300));
  QList<CountingNode*> nodes;
  for (int i = 0; i < 60; ++i) {
    auto* node = new CountingNode();
    OvQGraphNode::Params params;
    params.shapeParams.width = 300;
    params.shapeParams.height = 200;
    params.shapeParams.text = i < 59 ? QStringLiteral("Node %1").arg(i) : lastText;
    node->setup(params);
    view.getGraph()->insertNode(node, centre + QPointF((i % 10) * 20 - 100, (i / 10) * 16 - 48));
    nodes.append(node);
  }
  repaintNow(view);
  return nodes;
}

// Nodes draw themselves once into their cached pictures and repaints copy the pictures, even
// when the nodes shown need more room than Qt's default pixmap cache gives: a view that
// evicted them would draw every node again on every repaint. A node whose text changes is
// drawn once more, and the view then shows what a new view of the same nodes shows.
TEST(OvQGraphEditorViewCacheTest, RepaintsCopyShownNodesWithoutDrawingThemAgain)
{
  const int limit = QPixmapCache::cacheLimit();
  // Qt's default, as in a program that never changed it.
  QPixmapCache::setCacheLimit(10240);
  {
    OvQGraphEditorView view(nullptr);
    const QList<CountingNode*> nodes = fillView(view, QStringLiteral("Node 59"));
    for (CountingNode* node : nodes)
      ASSERT_GE(node->mPaints, 1) << node->getParams().shapeParams.text.toStdString();
    const QImage first = view.viewport()->grab().toImage();

    forgetPaints(nodes);
    view.viewport()->repaint();
    view.viewport()->repaint();
    EXPECT_EQ(paintsOf(nodes), 0);
    EXPECT_EQ(view.viewport()->grab().toImage(), first);

    CountingNode* changed = nodes.last();
    changed->getParams().shapeParams.text = QStringLiteral("Renamed");
    changed->refresh();
    repaintNow(view);
    EXPECT_EQ(changed->mPaints, 1);
    EXPECT_EQ(paintsOf(nodes), 1);
    const QImage renamed = view.viewport()->grab().toImage();
    EXPECT_NE(renamed, first);

    OvQGraphEditorView fresh(nullptr);
    fillView(fresh, QStringLiteral("Renamed"));
    EXPECT_EQ(fresh.viewport()->grab().toImage(), renamed);
  }
  QPixmapCache::setCacheLimit(limit);
}

} // namespace
