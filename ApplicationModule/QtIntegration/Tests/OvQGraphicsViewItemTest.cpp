/*
 * Checks that graphics items shared by a Qt scene and the engine agree on where they are. Qt
 * measures y downwards from the top of the scene, the engine upwards from the bottom, so an area
 * is expected at Qt y = scene height - engine y - height. The fixture builds an 800 x 600 scene
 * holding one item, and the cases set areas or send synthetic hover, mouse, key and touch events
 * through the scene, then read the result back in both systems. The last case covers pick results
 * and their casts.
 */
#include "QtIntegration/OvQGraphicsViewItem.h"

#include "OvApplicationTestEnvironment.h"

#include "GraphicsPackage/OvViewpoint.h"

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QTouchDevice>
#include <QTouchEvent>
#include <QWidget>

#include <memory>

using namespace OvGraphics;

namespace OvApplication {
namespace {

using OvFoundation::OvRect;

// The base bodies alone, on the Qt rectangle.
class OvPlainViewItem : public OvQGraphicsViewItem
{
public:
  OvRect<int> getAbsoluteArea() const override { return OvQGraphicsViewItem::getAbsoluteArea(); }
  void setAbsoluteArea(const OvRect<int>& area) override { OvQGraphicsViewItem::setAbsoluteArea(area); }
};

// The 2D shape view item as a hosting program derives it.
class OvPlainShapeItem : public OvQGraphicsShape2DViewItem
{
public:
  using OvQGraphicsShape2DViewItem::OvQGraphicsShape2DViewItem;
};

// Counts the touch events a proxied widget receives.
class OvTouchCountingWidget : public QWidget
{
public:
  bool event(QEvent* event) override
  {
    // Touch events are answered here and do not reach QWidget::event, so the count and the reply
    // depend on this class alone.
    if (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate ||
        event->type() == QEvent::TouchEnd) {
      ++mTouches;
      // The accepted flag and the return value carry the same answer, so the widget takes or
      // refuses the event consistently.
      event->setAccepted(mAccepts);
      return mAccepts;
    }
    return QWidget::event(event);
  }
  int mTouches = 0;
  bool mAccepts = true;
};

// Compares the four numbers separately, so a failure shows which one differs. Failures are
// reported at these lines, which is why looping callers add a SCOPED_TRACE naming their case.
void expectArea(const OvRect<int>& expected, const OvRect<int>& actual)
{
  EXPECT_EQ(expected.getOrigin().x, actual.getOrigin().x);
  EXPECT_EQ(expected.getOrigin().y, actual.getOrigin().y);
  EXPECT_EQ(expected.getWidth(), actual.getWidth());
  EXPECT_EQ(expected.getHeight(), actual.getHeight());
}

class OvQGraphicsViewItemTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    // An explicit scene rectangle stays fixed whatever the items do. The expected Qt positions
    // below are worked out from its height of 600.
    mScene.setSceneRect(0, 0, 800, 600);
    mItem = new OvQGraphicsSceneViewItem;
    mScene.addItem(mItem);
  }

  // Sends a hover entry (with the modifiers) and a left-button drag by (dx, dy) in scene
  // pixels to the item, as the scene delivers a user's pointer.
  void hoverAndDrag(QGraphicsItem& item, Qt::KeyboardModifiers modifiers, double dx, double dy)
  {
    // The hover entry comes before the move because the item's movable mode is tested as the
    // outcome of entering with or without Alt.
    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    enter.setModifiers(modifiers);
    mScene.sendEvent(&item, &enter);
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    // The drag is the difference between the last and current positions, so the starting point of
    // 50, 50 is arbitrary. No press is sent: the move itself states that the left button is down.
    move.setLastPos(QPointF(50, 50));
    move.setPos(QPointF(50 + dx, 50 + dy));
    move.setButtons(Qt::LeftButton);
    move.setModifiers(modifiers);
    mScene.sendEvent(&item, &move);
  }

  QGraphicsScene mScene;
  // Owned by mScene once added, so no test deletes it.
  OvQGraphicsSceneViewItem* mItem = nullptr;
};

TEST_F(OvQGraphicsViewItemTest, TheEngineAreaAndTheQtRectangleStayEqual)
{
  mItem->setAbsoluteArea(OvRect<int>(10, 20, 100, 50));
  // 600 - 20 - 50 = 530. The rectangle is mapped to the scene first because rect() is in the
  // item's own coordinates.
  EXPECT_EQ(QRectF(10, 530, 100, 50), mItem->mapRectToScene(mItem->rect()));
  expectArea(OvRect<int>(10, 20, 100, 50), mItem->getAbsoluteArea());
  // The qualified call bypasses the override, so both versions of the getter must give the same
  // area.
  expectArea(OvRect<int>(10, 20, 100, 50), mItem->OvQGraphicsViewItem::getAbsoluteArea());

  // The scene grows 100 pixels: the engine area stays, the Qt rectangle follows it down.
  mScene.setSceneRect(0, 0, 800, 700);
  // Invoking by name fails if no slot or invokable method matches, hence the assertion. On the
  // same thread the call is direct, so its effect can be checked at once: 700 - 20 - 50 = 630.
  ASSERT_TRUE(QMetaObject::invokeMethod(mItem, "onSceneResized", Q_ARG(QRectF, mScene.sceneRect())));
  EXPECT_EQ(QRectF(10, 630, 100, 50), mItem->mapRectToScene(mItem->rect()));
  expectArea(OvRect<int>(10, 20, 100, 50), mItem->getAbsoluteArea());
}

TEST_F(OvQGraphicsViewItemTest, AreasAreKeptInsideTheScene)
{
  // Areas are shifted, not shrunk: y 590 with height 50 would end at 640, so it becomes 600 - 50 =
  // 550, and x 750 with width 100 becomes 800 - 100 = 700.
  const struct
  {
    const char* name;
    OvRect<int> asked;
    OvRect<int> kept;
  } cases[] = {
      {"below and left", OvRect<int>(-5, 590, 100, 50), OvRect<int>(0, 550, 100, 50)},
      {"right and under", OvRect<int>(750, -3, 100, 50), OvRect<int>(700, 0, 100, 50)},
      {"inside", OvRect<int>(10, 20, 100, 50), OvRect<int>(10, 20, 100, 50)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectArea(c.kept, mItem->constrainAbsoluteArea(c.asked));
    mItem->setAbsoluteArea(c.asked);
    expectArea(c.kept, mItem->getAbsoluteArea());
    expectArea(c.kept, mItem->OvQGraphicsViewItem::getAbsoluteArea());
  }
}

TEST_F(OvQGraphicsViewItemTest, AnItemOutsideAScenehasNoArea)
{
  OvPlainViewItem item;
  item.setRect(1, 2, 3, 4);
  // Without a scene there is no height to convert y with, so the area reads as empty although the
  // Qt rectangle is 3 x 4.
  expectArea(OvRect<int>(0, 0, 0, 0), item.getAbsoluteArea());
  item.setAbsoluteArea(OvRect<int>(10, 20, 100, 50));
  EXPECT_EQ(QRectF(1, 2, 3, 4), item.rect());
  // With no scene bounds to apply, even a negative origin comes back unchanged.
  expectArea(OvRect<int>(-5, 590, 100, 50), item.constrainAbsoluteArea(OvRect<int>(-5, 590, 100, 50)));
}

TEST_F(OvQGraphicsViewItemTest, OnlyAnAltDragMovesTheItem)
{
  mItem->setAbsoluteArea(OvRect<int>(10, 20, 100, 50));
  EXPECT_EQ(Qt::NoBrush, mItem->brush().style());

  hoverAndDrag(*mItem, Qt::NoModifier, 0, 10);
  expectArea(OvRect<int>(10, 20, 100, 50), mItem->getAbsoluteArea());
  EXPECT_FALSE(mItem->isMovableModeEnabled());
  EXPECT_EQ(Qt::NoBrush, mItem->brush().style());

  hoverAndDrag(*mItem, Qt::AltModifier, 4, 10);
  EXPECT_TRUE(mItem->isMovableModeEnabled());
  EXPECT_EQ(mItem->getHighlightBrush(), mItem->brush());
  EXPECT_EQ(mItem->getHighlightPen(), mItem->pen());
  // Qt's y grows downwards, so dragging 10 down lowers the engine y from 20 to 10, while x goes
  // from 10 to 14. In Qt terms the top is then 600 - 10 - 50 = 540.
  expectArea(OvRect<int>(14, 10, 100, 50), mItem->getAbsoluteArea());
  EXPECT_EQ(QRectF(14, 540, 100, 50), mItem->mapRectToScene(mItem->rect()));

  // Leaving ends the movable mode and the highlight.
  QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
  mScene.sendEvent(mItem, &leave);
  EXPECT_FALSE(mItem->isMovableModeEnabled());
  EXPECT_EQ(Qt::NoBrush, mItem->brush().style());
  EXPECT_EQ(Qt::NoPen, mItem->pen().style());

  // Releasing Alt ends it too; handleEvent never reports a key as handled.
  mItem->setMovableModeEnabled(true);
  // Key events carry the modifier state from before the key: Alt is down as it is released.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
  EXPECT_FALSE(mItem->handleEvent(&release));
  EXPECT_FALSE(mItem->isMovableModeEnabled());
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
  EXPECT_FALSE(mItem->handleEvent(&press));
}

// The 2D shape view item keeps its engine area and Qt rectangle equal and inside the scene as
// the scene view item does, draws over the canvas without clearing and moves by an Alt-drag.
TEST_F(OvQGraphicsViewItemTest, TheShapeViewItemMapsKeepsAndMovesItsAreaLikeTheSceneViewItem)
{
  OvPlainShapeItem* shapes = new OvPlainShapeItem;
  mScene.addItem(shapes);
  EXPECT_EQ(0u, shapes->getClearOrder());
  EXPECT_TRUE(OvFoundation::OvMat4<double>::cIdentity == shapes->getViewpoint().getMatrix());
  const struct
  {
    const char* name;
    OvRect<int> asked;
    OvRect<int> kept;
    QRectF qtRectangle;
  } cases[] = {
      {"inside", OvRect<int>(10, 20, 100, 50), OvRect<int>(10, 20, 100, 50), QRectF(10, 530, 100, 50)},
      {"below and left", OvRect<int>(-5, 590, 100, 50), OvRect<int>(0, 550, 100, 50), QRectF(0, 0, 100, 50)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shapes->setAbsoluteArea(c.asked);
    expectArea(c.kept, shapes->getAbsoluteArea());
    EXPECT_EQ(c.qtRectangle, shapes->mapRectToScene(shapes->rect()));
  }
  // The last case left the item at 0, 550, so the drag needs a known start again.
  shapes->setAbsoluteArea(OvRect<int>(10, 20, 100, 50));
  hoverAndDrag(*shapes, Qt::AltModifier, 0, 10);
  expectArea(OvRect<int>(10, 10, 100, 50), shapes->getAbsoluteArea());
  EXPECT_EQ(QRectF(10, 540, 100, 50), shapes->mapRectToScene(shapes->rect()));
  // Removing the item hands its ownership back from the scene, so it has to be released here
  // through destroy().
  mScene.removeItem(shapes);
  shapes->destroy();
}

TEST_F(OvQGraphicsViewItemTest, ProxiesReportTouchEventsHandledWhateverTheWidgetDid)
{
  QTouchDevice touchScreen;
  touchScreen.setType(QTouchDevice::TouchScreen);
  QTouchEvent::TouchPoint point(1);
  point.setState(Qt::TouchPointPressed);
  // The received counts are minimums: a widget that accepts must see begin, update and end, one
  // that ignores must at least see the begin.
  const struct
  {
    const char* name;
    bool accepts;
    int received;
  } cases[] = {{"accepting widget", true, 3}, {"ignoring widget", false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvQGraphicsProxyWidget* proxy = new OvQGraphicsProxyWidget;
    OvTouchCountingWidget* widget = new OvTouchCountingWidget;
    widget->mAccepts = c.accepts;
    // Qt delivers touch events to a widget only when this attribute is set.
    widget->setAttribute(Qt::WA_AcceptTouchEvents);
    proxy->setWidget(widget);
    mScene.addItem(proxy);
    EXPECT_TRUE(proxy->acceptTouchEvents());
    for (QEvent::Type type : {QEvent::TouchBegin, QEvent::TouchUpdate, QEvent::TouchEnd}) {
      QTouchEvent touch(type, &touchScreen, Qt::NoModifier, Qt::TouchPointPressed, {point});
      // The result must be true for the ignoring widget as well, since the proxy answers for
      // itself and not for its widget.
      EXPECT_TRUE(mScene.sendEvent(proxy, &touch)) << type;
    }
    EXPECT_GE(widget->mTouches, c.received);
    // Deleting the proxy takes it out of the scene and deletes the embedded widget too, so the
    // count has to be read before this.
    delete proxy;
  }
}

TEST_F(OvQGraphicsViewItemTest, PickResultsNameTheirItem)
{
  std::unique_ptr<OvIntersected> result(OvQGraphicsItemIntersected::create());
  // The cast gives a second pointer to the object that result owns, so hit must not be deleted.
  OvQGraphicsItemIntersected* hit = OvQGraphicsItemIntersected::cast(result.get());
  ASSERT_NE(nullptr, hit);
  EXPECT_EQ(nullptr, hit->getQGraphicsItem());
  hit->setQGraphicsItem(mItem);
  EXPECT_EQ(mItem, hit->getQGraphicsItem());
  std::unique_ptr<OvIntersected> plain(OvIntersected::create());
  // A plain result is not of the derived type, so the cast yields null instead of a wrongly typed
  // pointer.
  EXPECT_EQ(nullptr, OvQGraphicsItemIntersected::cast(plain.get()));
  EXPECT_EQ(mItem, OvQGraphicsSceneViewItem::cast(mItem));
}

} // namespace
} // namespace OvApplication
