/*
 * Checks touch scrolling by sending made-up touch and drag events to real widgets and reading the
 * scroll bars afterwards. The scrolling tests install the filter on a scroll area and play a
 * press, a move and a release on its viewport, where the touches arrive. Kinetic tests then let
 * the event loop run, because a coast advances only through timer events of the filter. The
 * expected values add up the finger's distance in pixels, which moves the bar first, and the
 * coast's steps, which start at that distance and shrink by the decay.
 */
#include "QtIntegration/OvQTouchEventFilter.h"

#include "OvApplicationTestEnvironment.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDragEnterEvent>
#include <QListWidget>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTouchDevice>
#include <QWidget>

#include <limits>
#include <string>
#include <vector>

namespace {

// The constructor is protected; tests reach it to check the defaults.
class OvDefaultFilter : public OvQTouchEventFilter
{
public:
  explicit OvDefaultFilter(QWidget* widget)
    : OvQTouchEventFilter(widget)
  {
  }
};

// A widget that counts the touch and drag events reaching it.
class OvRecordingWidget : public QWidget
{
public:
  bool event(QEvent* event) override
  {
    const QEvent::Type type = event->type();
    if (type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchEnd) {
      ++mTouches;
      // Qt sends no updates and no end for a touch whose begin was left unaccepted, and QWidget
      // does not accept it by itself. Without this the count would stay at 1.
      event->accept();
      return true;
    }
    // Drag enters are counted and still handled by the base class, so a count of 0 means that the
    // event was stopped before it got here.
    if (type == QEvent::DragEnter)
      ++mDragEnters;
    return QWidget::event(event);
  }
  int mTouches = 0;
  int mDragEnters = 0;
};

// A shown scroll area over tall, wide content, its scroll bars at 0.
class OvScrolledFixture
{
public:
  OvScrolledFixture()
  {
    // Far larger than the 200 x 200 area, so both bars have thousands of pixels of range and short
    // drags stay well clear of the far end.
    content.setFixedSize(3000, 5000);
    area.setWidget(&content);
    area.resize(200, 200);
    area.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
  }
  // A scroll area owns its widget and deletes it. The area is destroyed before content, which is a
  // plain member, so the widget must be taken back first or it would be destroyed twice.
  ~OvScrolledFixture() { area.takeWidget(); }

  QScrollBar* vertical() { return area.verticalScrollBar(); }
  QScrollBar* horizontal() { return area.horizontalScrollBar(); }

  QWidget content;
  QScrollArea area;
};

QTouchDevice* touchDevice()
{
  // Created at the first call and then shared, so that all touch events come from the same device.
  static QTouchDevice* device = QTest::createTouchDevice();
  return device;
}

bool sendDragEnter(QWidget* widget)
{
  QMimeData data;
  data.setText("dragged");
  QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Delivery is finished when sendEvent returns, so the mime data and the event can live on the
  // stack. The result can be true when a filter consumed the event, so it does not tell whether
  // the widget saw it.
  return QApplication::sendEvent(widget, &event);
}

class OvQTouchEventFilterTest : public OvApplication::Testing::OvApplicationTest
{
};

TEST_F(OvQTouchEventFilterTest, FingerMovementMovesTheScrollBars)
{
  OvScrolledFixture f;
  OvQTouchEventFilter* filter = OvQTouchEventFilter::installTouchEventFilter(&f.area, false, 0.75);
  // As a child of the area the filter is deleted with it, so the tests do not free it.
  EXPECT_EQ(filter->parent(), &f.area);
  QWidget* viewport = f.area.viewport();
  EXPECT_TRUE(viewport->testAttribute(Qt::WA_AcceptTouchEvents));

  // QTest::touchEvent returns a temporary that sends its event when it is destroyed at the end of
  // the statement. Each of these lines therefore delivers one event before the next line runs.
  QTest::touchEvent(viewport, touchDevice()).press(0, QPoint(100, 100), viewport);
  QTest::touchEvent(viewport, touchDevice()).move(0, QPoint(100, 90), viewport);
  // The content follows the finger, so moving up or left raises the values: from y 100 to 90 gives
  // 10, and below from x 100 to 93 gives 7.
  EXPECT_EQ(f.vertical()->value(), 10);
  QTest::touchEvent(viewport, touchDevice()).move(0, QPoint(93, 90), viewport);
  EXPECT_EQ(f.horizontal()->value(), 7);
  // Without kinetics a fast lift stops at once.
  QTest::touchEvent(viewport, touchDevice()).move(0, QPoint(93, 30), viewport);
  QTest::touchEvent(viewport, touchDevice()).release(0, QPoint(93, 30), viewport);
  EXPECT_EQ(f.vertical()->value(), 70);
  // A coast takes its first step after 30 ms, so this wait would let several steps show.
  QTest::qWait(120);
  EXPECT_EQ(f.vertical()->value(), 70);
}

// Waits for the filter's coast to end (its step timer gone), however late a loaded machine
// runs the steps; false when it still runs after ten seconds.
bool waitForTheCoastToEnd(QObject* filter)
{
  // The wait runs the event loop, which the coast needs to advance. If no coast was started the
  // list is empty at once and the result is true, as for the fling of 25 below.
  return QTest::qWaitFor(
      [filter]() { return QAbstractEventDispatcher::instance()->registeredTimers(filter).isEmpty(); }, 10000);
}

TEST_F(OvQTouchEventFilterTest, AFlingCoastsWithDecayingSpeedThenStops)
{
  struct Case
  {
    const char* name;
    int fling;
    std::vector<int> steps;
  };
  // Each step is the one before times 0.75 with the fraction dropped: 30 gives 22.5, so 22, then
  // 16.5, so 16. The first step equals the finger's movement, and the two lists that are not empty
  // end with their first step below 5. Flings of 25 and 26 are the two sides of the threshold for
  // coasting.
  const Case cases[] = {{"fling of 40", 40, {40, 30, 22, 16, 12, 9, 6, 4}},
                        {"fling of 25 does not coast", 25, {}},
                        {"fling of 26 coasts", 26, {26, 19, 14, 10, 7, 5, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvScrolledFixture f;
    OvQTouchEventFilter* filter = OvQTouchEventFilter::installTouchEventFilter(&f.area, true, 0.75);
    QWidget* viewport = f.area.viewport();
    std::vector<int> values;
    // The bar signals only real changes of its value, so the first entry comes from the finger and
    // each later one is the position after a coast step.
    QObject::connect(f.vertical(), &QScrollBar::valueChanged, [&values](int value) { values.push_back(value); });

    QTest::touchEvent(viewport, touchDevice()).press(0, QPoint(100, 150), viewport);
    QTest::touchEvent(viewport, touchDevice()).move(0, QPoint(100, 150 - c.fling), viewport);
    QTest::touchEvent(viewport, touchDevice()).release(0, QPoint(100, 150 - c.fling), viewport);
    ASSERT_TRUE(waitForTheCoastToEnd(filter));

    std::vector<int> steps;
    // Starting from the finger's part turns positions into steps: 40, 80, 110 become 40 and 30.
    int previous = c.fling;
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), c.fling);
    for (size_t i = 1; i < values.size(); ++i) {
      steps.push_back(values[i] - previous);
      previous = values[i];
    }
    EXPECT_EQ(steps, c.steps);
  }
}

// A coast ends once it moves nothing more, even with a decay that never slows it: a view
// scrolled back afterwards stays where it is put.
TEST_F(OvQTouchEventFilterTest, ACoastEndsAtTheEndOfTheContent)
{
  for (const double decay : {0.75, 1.0, 1.5}) {
    SCOPED_TRACE(decay);
    QWidget content;
    content.setFixedSize(150, 400);
    QScrollArea area;
    area.setWidget(&content);
    area.resize(200, 200);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QScrollBar* vertical = area.verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    OvQTouchEventFilter* filter = OvQTouchEventFilter::installTouchEventFilter(&area, true, decay);
    QWidget* viewport = area.viewport();
    auto coasting = [filter]() { return !QAbstractEventDispatcher::instance()->registeredTimers(filter).isEmpty(); };

    QTest::touchEvent(viewport, touchDevice()).press(0, QPoint(100, 150), viewport);
    // The finger takes the bar to 100. Content of 400 in an area of 200 leaves a range of about
    // 200, so a coast that starts with steps of 100 reaches the end after a few of them.
    QTest::touchEvent(viewport, touchDevice()).move(0, QPoint(100, 50), viewport);
    QTest::touchEvent(viewport, touchDevice()).release(0, QPoint(100, 50), viewport);
    EXPECT_TRUE(coasting());
    EXPECT_TRUE(QTest::qWaitFor([vertical]() { return vertical->value() == vertical->maximum(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&coasting]() { return !coasting(); }, 30000));
    // Off the end the bar can move again, so a coast that was still running would show within the
    // wait below.
    vertical->setValue(0);
    QTest::qWait(100);
    EXPECT_EQ(vertical->value(), 0);
    // Taken back for each decay, since the area would otherwise delete the local content.
    area.takeWidget();
  }
}

// A tap (a touch that begins and ends where it is, without moving) never flings, neither on
// a fresh filter nor after an earlier drag ended elsewhere.
TEST_F(OvQTouchEventFilterTest, ATapNeverCoasts)
{
  OvScrolledFixture f;
  OvQTouchEventFilter::installTouchEventFilter(&f.area, true, 0.75);
  QWidget* viewport = f.area.viewport();
  // Away from 0 the bars can move both ways, so an unwanted coast shows in whichever direction it
  // goes.
  f.vertical()->setValue(1000);
  f.horizontal()->setValue(500);
  const auto tap = [&](const QPoint& point) {
    QTest::touchEvent(viewport, touchDevice()).press(0, point, viewport);
    QTest::touchEvent(viewport, touchDevice()).release(0, point, viewport);
    QTest::qWait(150);
  };
  tap(QPoint(100, 150));
  EXPECT_EQ(1000, f.vertical()->value()) << "the first tap";
  EXPECT_EQ(500, f.horizontal()->value());

  // A slow drag upwards, then a tap far from where it ended.
  QTest::touchEvent(viewport, touchDevice()).press(0, QPoint(100, 150), viewport);
  QTest::touchEvent(viewport, touchDevice()).move(0, QPoint(100, 140), viewport);
  QTest::touchEvent(viewport, touchDevice()).release(0, QPoint(100, 140), viewport);
  // The 10 pixels are below the threshold for coasting, so the bar rests where the finger left it.
  ASSERT_EQ(1010, f.vertical()->value());
  // The drag ended at (100, 140), which is 80 and 120 pixels away. Had the filter measured the tap
  // from there, it would have seen a movement long enough to coast.
  tap(QPoint(20, 20));
  EXPECT_EQ(1010, f.vertical()->value()) << "a tap after a drag";
  EXPECT_EQ(500, f.horizontal()->value());
}

TEST_F(OvQTouchEventFilterTest, ANewFlingReplacesTheRunningOne)
{
  OvScrolledFixture f;
  OvQTouchEventFilter* filter = OvQTouchEventFilter::installTouchEventFilter(&f.area, true, 0.5);
  QWidget* viewport = f.area.viewport();
  for (int round = 0; round < 2; ++round) {
    QTest::touchEvent(viewport, touchDevice()).press(0, QPoint(100, 150), viewport);
    QTest::touchEvent(viewport, touchDevice()).move(0, QPoint(100, 50), viewport);
    QTest::touchEvent(viewport, touchDevice()).release(0, QPoint(100, 50), viewport);
    // Longer than one coast step of 30 ms but far shorter than a whole coast, so the second fling
    // normally starts while the first still runs.
    QTest::qWait(45);
  }
  ASSERT_TRUE(waitForTheCoastToEnd(filter));
  const int settled = f.vertical()->value();
  // Each fling of 100 with decay 0.5 coasts at most 100 + 50 + 25 + 12 + 6 + 3.
  EXPECT_GT(settled, 200);
  // The fingers account for 200 and each coast for at most 196, so the limit is 592. The test
  // takes a range because the number of steps the first coast gets depends on the machine's
  // timing.
  EXPECT_LE(settled, 200 + 2 * 196);
  QTest::qWait(100);
  EXPECT_EQ(f.vertical()->value(), settled);
}

// A Qt message handler is a plain function without a context argument, so it finds its list
// through this pointer. It is null while no test collects, and messages are then dropped.
std::vector<std::string>* gMessages = nullptr;

void collectMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
  if (gMessages)
    gMessages->push_back(message.toStdString());
}

// On a kinetic filter a length above 25 starts a coast. The coast is still to come when this
// returns, so callers wait for it.
void fling(QWidget* viewport, int length)
{
  QTest::touchEvent(viewport, touchDevice()).press(0, QPoint(100, 150), viewport);
  QTest::touchEvent(viewport, touchDevice()).move(0, QPoint(100, 150 - length), viewport);
  QTest::touchEvent(viewport, touchDevice()).release(0, QPoint(100, 150 - length), viewport);
}

TEST_F(OvQTouchEventFilterTest, AFlingAfterACoastEndedKillsNoStaleTimer)
{
  OvScrolledFixture f;
  OvQTouchEventFilter* filter = OvQTouchEventFilter::installTouchEventFilter(&f.area, true, 0.5);
  QWidget* viewport = f.area.viewport();
  std::vector<std::string> messages;
  gMessages = &messages;
  const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
  fling(viewport, 40);
  // EXPECT rather than ASSERT: a failed ASSERT would leave the test at once, with the handler
  // still installed and gMessages pointing to a destroyed list.
  EXPECT_TRUE(waitForTheCoastToEnd(filter));
  const int afterFirst = f.vertical()->value();
  fling(viewport, 40);
  EXPECT_TRUE(waitForTheCoastToEnd(filter));
  // The handler is put back before the pointer is cleared and before the list goes out of scope.
  qInstallMessageHandler(previous);
  gMessages = nullptr;
  for (const std::string& message : messages)
    EXPECT_EQ(message.find("killTimer"), std::string::npos) << message;
  // 40 by the finger and 40 + 20 + 10 + 5 + 2 coasting, twice.
  EXPECT_EQ(afterFirst, 117);
  EXPECT_EQ(f.vertical()->value(), 234);
}

TEST_F(OvQTouchEventFilterTest, ADragEnteringStopsTouchScrollingUntilTheTouchEnds)
{
  OvScrolledFixture f;
  OvQTouchEventFilter::installTouchEventFilter(&f.area, false, 0.75);
  QWidget* viewport = f.area.viewport();
  // Drags are delivered only to widgets that accept drops.
  viewport->setAcceptDrops(true);
  QTest::touchEvent(viewport, touchDevice()).press(0, QPoint(100, 100), viewport);
  // The drag arrives in the middle of the touch, so the 20 pixels moved next must leave the bar at
  // 0.
  EXPECT_TRUE(sendDragEnter(viewport));
  QTest::touchEvent(viewport, touchDevice()).move(0, QPoint(100, 80), viewport);
  EXPECT_EQ(f.vertical()->value(), 0);
  QTest::touchEvent(viewport, touchDevice()).release(0, QPoint(100, 80), viewport);

  // The release has ended the blocked touch, so the same movement now scrolls by 20.
  QTest::touchEvent(viewport, touchDevice()).press(0, QPoint(100, 100), viewport);
  QTest::touchEvent(viewport, touchDevice()).move(0, QPoint(100, 80), viewport);
  EXPECT_EQ(f.vertical()->value(), 20);
  QTest::touchEvent(viewport, touchDevice()).release(0, QPoint(100, 80), viewport);
}

// One touch event of the first point from lastPos to pos, as a touch screen's driver may
// report it: in fractions of a pixel, and from a faulty device, beyond the screen or not a
// number at all.
bool sendTouch(QWidget* widget, QEvent::Type type, const QPointF& lastPos, const QPointF& pos)
{
  QTouchEvent::TouchPoint point(0);
  const Qt::TouchPointState state = type == QEvent::TouchBegin ? Qt::TouchPointPressed
                                    : type == QEvent::TouchEnd ? Qt::TouchPointReleased
                                                               : Qt::TouchPointMoved;
  point.setState(state);
  // sendEvent hands the event straight to the widget, without the tracking that would fill in the
  // previous position. The caller gives both ends, and their difference is the movement.
  point.setLastPos(lastPos);
  point.setPos(pos);
  QTouchEvent event(type, touchDevice(), Qt::NoModifier, state, {point});
  return QApplication::sendEvent(widget, &event);
}

// Movements beyond any screen take the bars to their ends, never round to the other end;
// movements that are not numbers move nothing. A fling beyond any speed coasts to the end and
// stops there.
TEST_F(OvQTouchEventFilterTest, MovementsBeyondTheScreenStopAtTheEnds)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  enum End
  {
    eStart,
    eKept,
    eEnd
  };
  // Positive dx and dy stand for a finger moving left and up, which raises the values. An int
  // holds -2147483648 to 2147483647, so the third case is one beyond it on either side. Each axis
  // is judged alone: in the last case one bar stays and the other goes to its end.
  struct Case
  {
    const char* name;
    double dx;
    double dy;
    End horizontal;
    End vertical;
  } cases[] = {
      {"far down and right", 1e12, 3e9, eEnd, eEnd},
      {"far up and left", -1e12, -3e9, eStart, eStart},
      {"just past the int range", 2147483648.0, -2147483649.0, eEnd, eStart},
      {"not a number", nan, nan, eKept, eKept},
      {"infinite", infinity, -infinity, eKept, eKept},
      {"one axis not a number", nan, 1e12, eKept, eEnd},
  };
  for (const bool kinetic : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (kinetic ? ", kinetic" : ""));
      OvScrolledFixture f;
      OvQTouchEventFilter::installTouchEventFilter(&f.area, kinetic, 0.75);
      QWidget* viewport = f.area.viewport();
      f.vertical()->setValue(100);
      f.horizontal()->setValue(100);
      // The 100 for a kept bar is the value both bars are set to above.
      auto expected = [](QScrollBar* bar, End end) {
        return end == eStart ? bar->minimum() : end == eEnd ? bar->maximum() : 100;
      };
      const QPointF at(50.5, 50.5);
      EXPECT_TRUE(sendTouch(viewport, QEvent::TouchBegin, at, at));
      // The offset is added to the previous position, so that the movement ends at a point inside
      // the viewport.
      EXPECT_TRUE(sendTouch(viewport, QEvent::TouchUpdate, at + QPointF(c.dx, c.dy), at));
      EXPECT_EQ(f.horizontal()->value(), expected(f.horizontal(), c.horizontal));
      EXPECT_EQ(f.vertical()->value(), expected(f.vertical(), c.vertical));
      // The release carries no movement of its own, so it must not shift the bars whatever the
      // update did.
      EXPECT_TRUE(sendTouch(viewport, QEvent::TouchEnd, at, at));
      // Any coast has its first step after 30 ms and stops once it moves nothing more.
      QTest::qWait(200);
      EXPECT_EQ(f.horizontal()->value(), expected(f.horizontal(), c.horizontal));
      EXPECT_EQ(f.vertical()->value(), expected(f.vertical(), c.vertical));
    }
  }
}

TEST_F(OvQTouchEventFilterTest, ItemViewsScrollPerPixel)
{
  QListWidget list;
  OvQTouchEventFilter::installTouchEventFilter(&list, true, 0.75);
  // The filter scrolls by pixels. In per-item mode a bar value counts items, and a finger movement
  // of 10 would jump ten rows.
  EXPECT_EQ(list.verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
  EXPECT_EQ(list.horizontalScrollMode(), QAbstractItemView::ScrollPerPixel);
  EXPECT_TRUE(list.viewport()->testAttribute(Qt::WA_AcceptTouchEvents));
}

TEST_F(OvQTouchEventFilterTest, OtherWidgetsGetTheirTouchesAndLoseOnlyDragEnters)
{
  OvRecordingWidget widget;
  widget.setAcceptDrops(true);
  widget.resize(100, 100);
  widget.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
  OvQTouchEventFilter::installTouchEventFilter(&widget, true, 0.75);
  EXPECT_TRUE(widget.testAttribute(Qt::WA_AcceptTouchEvents));

  EXPECT_TRUE(sendDragEnter(&widget));
  // The send reported success, yet the widget saw nothing: the filter consumed the event.
  EXPECT_EQ(widget.mDragEnters, 0);
  QTest::touchEvent(&widget, touchDevice()).press(0, QPoint(50, 50), &widget);
  QTest::touchEvent(&widget, touchDevice()).move(0, QPoint(50, 20), &widget);
  QTest::touchEvent(&widget, touchDevice()).release(0, QPoint(50, 20), &widget);
  // Begin, update and end each reach the widget, since it has no scroll bars for the filter to
  // move.
  EXPECT_EQ(widget.mTouches, 3);
}

TEST_F(OvQTouchEventFilterTest, TheDefaultsAreKineticWithDecayThreeQuarters)
{
  OvScrolledFixture f;
  auto* filter = new OvDefaultFilter(&f.area);
  // Calling the constructor directly skips installTouchEventFilter, so the test attaches the
  // filter and turns on touch events itself.
  f.area.viewport()->installEventFilter(filter);
  QWidget* viewport = f.area.viewport();
  f.area.viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
  QTest::touchEvent(viewport, touchDevice()).press(0, QPoint(100, 150), viewport);
  QTest::touchEvent(viewport, touchDevice()).move(0, QPoint(100, 110), viewport);
  QTest::touchEvent(viewport, touchDevice()).release(0, QPoint(100, 110), viewport);
  ASSERT_TRUE(waitForTheCoastToEnd(filter));
  // 40 by the finger, then 40 + 30 + 22 + 16 + 12 + 9 + 6 + 4 = 139 by coasting, the same steps as
  // for an explicit decay of 0.75.
  EXPECT_EQ(f.vertical()->value(), 40 + 139);
}

} // namespace
