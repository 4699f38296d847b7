/*
 * Sends hand-made Qt events through a pass's event handler and checks three things: the handler's
 * return value, the answer it leaves in the engine event, and what reached the Qt content at which
 * position. A fake pass decides opacity and maps window points to content points, while a recorder
 * stands in as the content and logs each delivery. The fixture joins pass, handler, view and
 * canvas, and its helper wraps a Qt event in an engine event before calling the handler. A table
 * covers the event kinds one by one; the tests after it cover declined touches, leaving, missing
 * content, pixel ratio and the remembered position.
 */
#include "QtIntegration/OvQtPass.h"
#include "QtIntegration/OvQtPassEventHandler.h"
#include "QtIntegration/OvQtPassInterface.h"

#include "OvApplicationTestEnvironment.h"
#include "OvQtPassTypes.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvWindow.h"
#include "ObjectPackage/OvInputEvent.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <QContextMenuEvent>
#include <QGraphicsView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTouchDevice>
#include <QTouchEvent>
#include <QWheelEvent>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace OvGraphics;

namespace OvApplication {
// Compiled together with the other tests of the program: its names stay its own.
namespace OvQtPassEventHandlerTestCases {

using OvFoundation::OvInputEvent;

// Pass pixels left of x = 50 are transparent, the others opaque. The content position under
// a window point p is 1.5 p + 0.25, so that truncation and the view-area test show.
class OvTestOverlayPass : public OvGraphicsPass, public OvQtPassInterface
{
public:
  // The logged pixel shows which position the handler tested. Only the alpha differs between the
  // two halves: x = 49 gives alpha 0, x = 50 already gives alpha 1.
  OvFoundation::OvColor getPixelColor(const OvGraphicsViewMultiPass*, unsigned int x, unsigned int y) override
  {
    mPixels.push_back(QPoint(static_cast<int>(x), static_cast<int>(y)));
    return x < 50 ? OvFoundation::OvColor(1.0f, 0.0f, 0.0f, 0.0f) : OvFoundation::OvColor(1.0f, 0.0f, 0.0f, 1.0f);
  }
  // Window point (70, 10) becomes (105.25, 15.25), so content that receives (105, 15) proves that
  // the mapping ran once and the fraction was dropped.
  OvFoundation::OvVec2<float> getScenePositionFromGlobalPosition(const OvGraphicsViewMultiPass*,
                                                                 const OvFoundation::OvVec2<int>& position) override
  {
    mWindowPositions.push_back(QPoint(position.x, position.y));
    return OvFoundation::OvVec2<float>(position.x * 1.5f + 0.25f, position.y * 1.5f + 0.25f);
  }

  // Both logs grow over a whole test; a test that wants the queries of one event alone has to
  // clear them first.
  std::vector<QPoint> mPixels;
  std::vector<QPoint> mWindowPositions;
};

// What the Qt content received.
class OvRecorder : public QObject
{
public:
  struct OvReceived
  {
    QEvent::Type type;
    std::vector<QPoint> points;
    // Kept for comparing addresses only. A converted event may be gone once the delivery returns,
    // so this pointer must not be dereferenced afterwards.
    const QEvent* event;
  };

  // The accepted flag and the return value both follow mAccept, so the content takes or declines
  // an event consistently whichever of the two the sender looks at.
  bool event(QEvent* event) override
  {
    record(event);
    event->setAccepted(mAccept);
    return mAccept;
  }
  // As the filter of another object's events: recorded, not stopped.
  bool eventFilter(QObject*, QEvent* event) override
  {
    record(event);
    return false;
  }
  // Positions are read while the event is still alive, since only its address is kept. Kinds
  // without a case, such as key and hover events, are logged with an empty point list, which is
  // why their table rows expect no points.
  void record(QEvent* event)
  {
    OvReceived received{event->type(), {}, event};
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      received.points.push_back(static_cast<QMouseEvent*>(event)->pos());
      break;
    case QEvent::Wheel:
      received.points.push_back(static_cast<QWheelEvent*>(event)->position().toPoint());
      break;
    case QEvent::ContextMenu:
      received.points.push_back(static_cast<QContextMenuEvent*>(event)->pos());
      break;
    case QEvent::ToolTip:
      received.points.push_back(static_cast<QHelpEvent*>(event)->pos());
      break;
    // Only the beginning of a touch has its points logged, one per finger and in the order of the
    // event; touch updates and ends would fall to the default case.
    case QEvent::TouchBegin:
      for (const QTouchEvent::TouchPoint& point : static_cast<QTouchEvent*>(event)->touchPoints())
        received.points.push_back(point.pos().toPoint());
      break;
    default:
      break;
    }
    mReceived.push_back(received);
  }

  std::vector<OvReceived> mReceived;
  bool mAccept = true;
};

// Delivers the test pass's events to the recorder.
class OvTestHandler : public OvQtPassEventHandler
{
public:
  OvRecorder mRecorder;
  // Passed on as the `usable` answer of findTarget; false plays a pass whose content is missing.
  bool mUsable = true;

protected:
  // The recorder is returned even when mUsable is false, so an event the handler still sends in
  // that state, such as the move after a leave, can be observed.
  QObject* findTarget(OvBaseGraphicsPass* pass, bool& usable) const override
  {
    if (dynamic_cast<OvTestOverlayPass*>(pass) == nullptr)
      return OvQtPassEventHandler::findTarget(pass, usable);
    usable = mUsable;
    // The method is const, which makes the member const here, while the caller needs an object it
    // can send events to.
    return const_cast<OvRecorder*>(&mRecorder);
  }
};

// The window of a canvas, for its device pixel ratio.
class OvRatioWindow : public OvWindow
{
public:
  // The ratio is the only value that varies; the other overrides do nothing or give fixed answers
  // that fit a 100 x 100 window at the origin.
  explicit OvRatioWindow(float ratio)
    : mRatio(ratio)
  {
  }
  float getDevicePixelRatio() const override { return mRatio; }
  void enable() override {}
  void disable() override {}
  uintptr_t getWindowId() const override { return 0; }
  void setEnabled(bool) override {}
  bool isEnabled() const override { return true; }
  void show() override {}
  void hide() override {}
  void setPosition(unsigned, unsigned) override {}
  void getPosition(unsigned& x, unsigned& y) const override { x = y = 0; }
  void setSize(unsigned, unsigned) override {}
  void getSize(unsigned& width, unsigned& height) const override { width = height = 100; }
  unsigned getPositionX() const override { return 0; }
  unsigned getPositionY() const override { return 0; }
  unsigned getWidth() const override { return 100; }
  unsigned getHeight() const override { return 100; }
  void screenToLocalPosition(int x, int y, int& localX, int& localY) const override
  {
    localX = x;
    localY = y;
  }

protected:
  bool applyShowMode(OvShowMode) override { return true; }

private:
  float mRatio;
};

QTouchDevice& touchScreen()
{
  // A touch event keeps a pointer to its device, so one static device outlives every event built
  // from it.
  static QTouchDevice device;
  return device;
}

// Builds a touch beginning with one pressed point per position, numbered from 0. Only the local
// position is set, and it is the window point that the expected content points derive from.
std::unique_ptr<QEvent> touchAt(std::initializer_list<QPointF> positions)
{
  QList<QTouchEvent::TouchPoint> points;
  int id = 0;
  for (const QPointF& position : positions) {
    QTouchEvent::TouchPoint point(id++);
    point.setState(Qt::TouchPointPressed);
    point.setPos(position);
    points.append(point);
  }
  return std::unique_ptr<QEvent>(
      new QTouchEvent(QEvent::TouchBegin, &touchScreen(), Qt::NoModifier, Qt::TouchPointPressed, points));
}

// The left button counts as held for every type, moves included, so a move made here is a drag
// rather than a button-less move.
std::unique_ptr<QEvent> mouse(QEvent::Type type, int x, int y)
{
  return std::unique_ptr<QEvent>(
      new QMouseEvent(type, QPointF(x, y), QPointF(x, y), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
}

// A 100 x 100 canvas whose window has the given pixel ratio, one view over all of it and
// the test pass carrying the handler.
class OvQtPassEventHandlerTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    // The types are registered before the first pass is created and, in TearDown, released after
    // the pass is destroyed.
    mTypes.reset(new Testing::OvQtPassTypes);
    mPass = new OvTestOverlayPass;
    // The fixture holds its own reference, so the pass stays alive until TearDown gives it back.
    mPass->addReference();
    mHandler = new OvTestHandler;
    // The pass holds the handler from here on; mHandler is a plain pointer for the tests and is
    // never deleted by the fixture.
    mPass->setEventHandler(mHandler);
    mView = OvGraphicsViewMultiPass::create();
    mView->attachCanvas(&mCanvas);
  }
  void TearDown() override
  {
    // Undoes SetUp in reverse: the view leaves the canvas and goes first, then the pass with its
    // handler, then the types.
    mView->detachCanvas();
    mView->destroy();
    mPass->removeReference();
    mPass->destroy(true);
    mTypes.reset();
    // Any report still pending fails the test, so a test that provokes one on purpose would have
    // to take it before it ends.
    for (const std::string& report : takeReports())
      ADD_FAILURE() << report;
    OvApplication::Testing::OvApplicationTest::TearDown();
  }
  // The engine event carrying the Qt event, as the canvas hands it down.
  bool handle(QEvent* qtEvent, bool strongFocus, OvInputEvent& event,
              OvInputEvent::OvEventType type = OvInputEvent::eEventButtonPressed)
  {
    // The type defaults to a button press even when the Qt event is a wheel, key or touch event,
    // so the rows show that the Qt event's own type selects the treatment. Only enter and leave
    // are recognised by the engine type.
    event.mNativeEvent = qtEvent;
    event.mType = type;
    event.mFromStrongFocus = strongFocus;
    return mHandler->handleEvent(event, mView, mPass);
  }

  std::unique_ptr<Testing::OvQtPassTypes> mTypes;
  // Has no window at first, so window points and pass pixels coincide unless a test sets a window
  // with another ratio.
  OvCanvas mCanvas{100, 100};
  OvGraphicsViewMultiPass* mView = nullptr;
  OvTestOverlayPass* mPass = nullptr;
  OvTestHandler* mHandler = nullptr;
};

// The returned value and the answer stored in the event are separate expectations, because they
// can differ: a key with a native scan code returns true and leaves the answer unset.
struct OvEventRow
{
  std::string name;
  // Rows are copied into the test's parameters and a unique_ptr cannot be, so a row holds a
  // function that builds a fresh event inside the running test.
  std::function<std::unique_ptr<QEvent>()> make;
  // With strong focus the transparency of the pixel no longer matters: a move at x = 10 is
  // delivered, while a click there without it is declined.
  bool strongFocus;
  bool result;
  OvInputEvent::OvInternalEventReturn internalReturn;
  // QEvent::None: nothing reaches the content.
  QEvent::Type delivered;
  // In content coordinates, not window ones: a press at (70, 10) is expected as (105, 15).
  std::vector<QPoint> points;
  // The very event received is forwarded, not a converted copy.
  bool forwarded = false;
};

// Found by GoogleTest through the row's namespace, so failures show the row's name instead of its
// raw bytes.
void PrintTo(const OvEventRow& row, std::ostream* out)
{
  *out << row.name;
}

// The fixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class OvQtPassEventHandlerRowTest : public OvQtPassEventHandlerTest, public ::testing::WithParamInterface<OvEventRow>
{
};

TEST_P(OvQtPassEventHandlerRowTest, TheEventReachesTheContentAsTabled)
{
  const OvEventRow& row = GetParam();
  std::unique_ptr<QEvent> qtEvent = row.make();
  OvInputEvent event;
  // A fresh event must start unset, or the rows expecting cNotSet could not tell an untouched
  // answer from one the handler wrote.
  ASSERT_EQ(OvInputEvent::eReturnNotSet, event.getInternalEventReturn());
  EXPECT_EQ(row.result, handle(qtEvent.get(), row.strongFocus, event));
  EXPECT_EQ(row.internalReturn, event.getInternalEventReturn());
  const std::vector<OvRecorder::OvReceived>& received = mHandler->mRecorder.mReceived;
  if (row.delivered == QEvent::None) {
    EXPECT_TRUE(received.empty());
    return;
  }
  // Stops here unless exactly one event arrived, as the checks below read the first entry.
  ASSERT_EQ(1u, received.size());
  EXPECT_EQ(row.delivered, received[0].type);
  EXPECT_EQ(row.points, received[0].points);
  // The source event is still alive, so a converted copy cannot share its address and equality
  // means the very same event.
  EXPECT_EQ(row.forwarded, received[0].event == qtEvent.get());
}

// Short names for the table: cFalse and cTrue are answers the handler wrote, cNotSet means it left
// the event unanswered.
const OvInputEvent::OvInternalEventReturn cFalse = OvInputEvent::eReturnFalse;
const OvInputEvent::OvInternalEventReturn cTrue = OvInputEvent::eReturnTrue;
const OvInputEvent::OvInternalEventReturn cNotSet = OvInputEvent::eReturnNotSet;

// Mouse, wheel and touch events depend on the pixel's opacity alone: a press at x = 70 arrives
// although its content position, 105.25, lies past the view's width of 100. Context menus and tool
// tips must also lie inside the view, and outside it they stay unanswered instead of being
// answered false.
INSTANTIATE_TEST_SUITE_P(
    Rows, OvQtPassEventHandlerRowTest,
    ::testing::Values(
        OvEventRow{"ClickOnTransparent",
                   [] { return mouse(QEvent::MouseButtonPress, 10, 10); },
                   false,
                   false,
                   cFalse,
                   QEvent::None,
                   {}},
        OvEventRow{"ClickOnOpaque",
                   [] { return mouse(QEvent::MouseButtonPress, 70, 10); },
                   false,
                   true,
                   cTrue,
                   QEvent::MouseButtonPress,
                   {QPoint(105, 15)}},
        OvEventRow{"ReleaseOnTransparent",
                   [] { return mouse(QEvent::MouseButtonRelease, 10, 10); },
                   false,
                   false,
                   cFalse,
                   QEvent::None,
                   {}},
        OvEventRow{"MoveUnderStrongFocusOnTransparent",
                   [] { return mouse(QEvent::MouseMove, 10, 10); },
                   true,
                   true,
                   cTrue,
                   QEvent::MouseMove,
                   {QPoint(15, 15)}},
        OvEventRow{"ReleaseUnderStrongFocusOnTransparent",
                   [] { return mouse(QEvent::MouseButtonRelease, 20, 30); },
                   true,
                   true,
                   cTrue,
                   QEvent::MouseButtonRelease,
                   {QPoint(30, 45)}},
        OvEventRow{"WheelOnOpaque",
                   [] {
                     // Window point (60, 20) is opaque and maps to (90.25, 30.25), delivered as
                     // (90, 30).
                     return std::unique_ptr<QEvent>(new QWheelEvent(QPointF(60, 20), QPointF(60, 20), QPoint(),
                                                                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                                                    Qt::NoScrollPhase, false));
                   },
                   false,
                   true,
                   cTrue,
                   QEvent::Wheel,
                   {QPoint(90, 30)}},
        OvEventRow{"WheelOnTransparent",
                   [] {
                     // Differs from the row above only in the position: x = 20 is transparent, so
                     // the wheel is answered false and nothing is delivered.
                     return std::unique_ptr<QEvent>(new QWheelEvent(QPointF(20, 20), QPointF(20, 20), QPoint(),
                                                                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                                                    Qt::NoScrollPhase, false));
                   },
                   false,
                   false,
                   cFalse,
                   QEvent::None,
                   {}},
        OvEventRow{"ContextMenuInsideTheView",
                   [] {
                     // x = 60 maps to 90.25, still within the view's width of 100, so the menu
                     // event is delivered.
                     return std::unique_ptr<QEvent>(
                         new QContextMenuEvent(QContextMenuEvent::Mouse, QPoint(60, 10), QPoint(60, 10)));
                   },
                   false,
                   true,
                   cTrue,
                   QEvent::ContextMenu,
                   {QPoint(90, 15)}},
        OvEventRow{"ContextMenuOutsideTheView",
                   [] {
                     // x = 80 is opaque and on the canvas, but maps to 120.25, beyond the width of
                     // 100. That makes the content position, not the window point, the one tested
                     // against the view.
                     return std::unique_ptr<QEvent>(
                         new QContextMenuEvent(QContextMenuEvent::Mouse, QPoint(80, 10), QPoint(80, 10)));
                   },
                   false,
                   false,
                   cNotSet,
                   QEvent::None,
                   {}},
        OvEventRow{
            "ToolTipOutsideTheView",
            [] { return std::unique_ptr<QEvent>(new QHelpEvent(QEvent::ToolTip, QPoint(90, 10), QPoint(90, 10))); },
            false,
            false,
            cNotSet,
            QEvent::None,
            {}},
        OvEventRow{
            "ToolTipOnTransparent",
            [] { return std::unique_ptr<QEvent>(new QHelpEvent(QEvent::ToolTip, QPoint(10, 10), QPoint(10, 10))); },
            false,
            false,
            cFalse,
            QEvent::None,
            {}},
        OvEventRow{"KeyWithoutNativeScanCode",
                   [] { return std::unique_ptr<QEvent>(new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier)); },
                   false,
                   false,
                   cNotSet,
                   QEvent::None,
                   {}},
        OvEventRow{"KeyWithNativeScanCode",
                   [] {
                     // This longer constructor sets a native scan code (38), which the shorter one
                     // in the row above leaves at 0; that is what separates a forwarded key from
                     // an ignored one.
                     return std::unique_ptr<QEvent>(
                         new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, 97, 0, "a"));
                   },
                   false,
                   true,
                   cNotSet,
                   QEvent::KeyRelease,
                   {},
                   true},
        OvEventRow{
            "HoverMoveIsForwarded",
            [] { return std::unique_ptr<QEvent>(new QHoverEvent(QEvent::HoverMove, QPointF(10, 10), QPointF(9, 9))); },
            false,
            true,
            cNotSet,
            QEvent::HoverMove,
            {},
            true},
        OvEventRow{"PaintIsLeftAlone",
                   [] { return std::unique_ptr<QEvent>(new QEvent(QEvent::Paint)); },
                   false,
                   false,
                   cNotSet,
                   QEvent::None,
                   {}},
        OvEventRow{"AnotherTypeIsForwardedUnanswered",
                   [] { return std::unique_ptr<QEvent>(new QEvent(QEvent::FocusIn)); },
                   false,
                   false,
                   cNotSet,
                   QEvent::FocusIn,
                   {},
                   true},
        OvEventRow{"TouchWithOneTransparentPoint",
                   [] {
                     // One transparent point among several is enough to decline the whole touch;
                     // the opaque point at x = 60 is not delivered alone.
                     return touchAt({QPointF(60, 10), QPointF(10, 10)});
                   },
                   false,
                   false,
                   cFalse,
                   QEvent::None,
                   {}},
        OvEventRow{"TouchWithOneTransparentPointUnderStrongFocus",
                   [] {
                     // The same two points under strong focus arrive together and in order, the
                     // transparent one included.
                     return touchAt({QPointF(60, 10), QPointF(10, 10)});
                   },
                   true,
                   true,
                   cTrue,
                   QEvent::TouchBegin,
                   {QPoint(90, 15), QPoint(15, 15)}},
        OvEventRow{"TouchOnOpaque",
                   [] {
                     return touchAt({QPointF(60, 10), QPointF(70, 20)});
                   },
                   false,
                   true,
                   cTrue,
                   QEvent::TouchBegin,
                   {QPoint(90, 15), QPoint(105, 30)}}),
    [](const ::testing::TestParamInfo<OvEventRow>& info) { return info.param.name; });

// For a touch the return value says that the event was delivered, while the stored answer carries
// the content's own verdict. The two therefore disagree when the content declines.
TEST_F(OvQtPassEventHandlerTest, ATouchTheContentDeclinesAnswersZeroButCountsAsHandled)
{
  mHandler->mRecorder.mAccept = false;
  std::unique_ptr<QEvent> touch = touchAt({QPointF(60, 10)});
  OvInputEvent event;
  EXPECT_TRUE(handle(touch.get(), false, event));
  EXPECT_EQ(OvInputEvent::eReturnFalse, event.getInternalEventReturn());
  EXPECT_EQ(1u, mHandler->mRecorder.mReceived.size());
}

TEST_F(OvQtPassEventHandlerTest, EnterAndLeaveWithoutQtEventAreAnsweredAndALeaveMovesThePointerFarAway)
{
  OvInputEvent enter;
  EXPECT_TRUE(handle(nullptr, false, enter, OvInputEvent::eEventEnter));
  EXPECT_TRUE(mHandler->mRecorder.mReceived.empty());
  OvInputEvent leave;
  // A leave has no Qt event to convert, so the handler makes up a mouse move of its own.
  EXPECT_TRUE(handle(nullptr, false, leave, OvInputEvent::eEventLeave));
  ASSERT_EQ(1u, mHandler->mRecorder.mReceived.size());
  EXPECT_EQ(QEvent::MouseMove, mHandler->mRecorder.mReceived[0].type);
  // The largest 32-bit integer arrives exactly as it is, which shows that this position does not
  // go through the pass's mapping of 1.5 p + 0.25.
  const int far = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(std::vector<QPoint>{QPoint(far, far)}, mHandler->mRecorder.mReceived[0].points);
  // Without a Qt event there is nothing to convert for a press, so it is declined.
  OvInputEvent press;
  EXPECT_FALSE(handle(nullptr, false, press));
}

TEST_F(OvQtPassEventHandlerTest, APassWithoutContentAnswersOnlyEnterAndLeave)
{
  mHandler->mUsable = false;
  // x = 70 is opaque, so the refusal below can only come from the missing content.
  std::unique_ptr<QEvent> click = mouse(QEvent::MouseButtonPress, 70, 10);
  OvInputEvent press;
  EXPECT_FALSE(handle(click.get(), false, press));
  EXPECT_EQ(OvInputEvent::eReturnNotSet, press.getInternalEventReturn());
  OvInputEvent leave;
  // The leave carries the click, yet the engine type decides: the click is not delivered and only
  // the far-away move is recorded.
  EXPECT_TRUE(handle(click.get(), false, leave, OvInputEvent::eEventLeave));
  ASSERT_EQ(1u, mHandler->mRecorder.mReceived.size()) << "the far-away move only";

  // A Qt pass without scene sends that move to its view's viewport.
  OvQtPass* qtPass = OvQtPass::create();
  qtPass->addReference();
  qtPass->set2DScene(nullptr, false);
  OvRecorder viewport;
  // Qt passes button-less moves only to a tracking widget; the view tracks as soon as its
  // scene has items that take hover events.
  qtPass->editQGraphicsView()->viewport()->setMouseTracking(true);
  // The filter sees events before the viewport does and lets them pass, so the real delivery path
  // stays unchanged.
  qtPass->editQGraphicsView()->viewport()->installEventFilter(&viewport);
  // The plain handler is used here, so the target comes from its own lookup and not from the test
  // override.
  OvQtPassEventHandler* handler = new OvQtPassEventHandler;
  qtPass->setEventHandler(handler);
  OvInputEvent qtLeave;
  qtLeave.mType = OvInputEvent::eEventLeave;
  EXPECT_TRUE(handler->handleEvent(qtLeave, mView, qtPass));
  std::vector<QPoint> moves;
  // The viewport may receive other events too, so only the mouse moves are compared.
  for (const OvRecorder::OvReceived& received : viewport.mReceived)
    if (received.type == QEvent::MouseMove)
      moves.insert(moves.end(), received.points.begin(), received.points.end());
  const int far = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(std::vector<QPoint>{QPoint(far, far)}, moves);
  OvInputEvent qtPress;
  qtPress.mType = OvInputEvent::eEventButtonPressed;
  qtPress.mNativeEvent = click.get();
  EXPECT_FALSE(handler->handleEvent(qtPress, mView, qtPass));
  // The recorder is a local object and is taken off while the viewport still exists, before the
  // pass is destroyed.
  qtPass->editQGraphicsView()->viewport()->removeEventFilter(&viewport);
  qtPass->removeReference();
  qtPass->destroy(true);
}

// With a ratio of 2 the point (10, 20) becomes (20, 40), both for the position mapping and for the
// pixel test. x = 20 is still transparent, so the click is declined, but both queries have been
// logged by then; the result is not checked.
TEST_F(OvQtPassEventHandlerTest, WindowPointsAreScaledByTheDevicePixelRatio)
{
  OvRatioWindow window(2.0f);
  mCanvas.setWindow(&window);
  std::unique_ptr<QEvent> click = mouse(QEvent::MouseButtonPress, 10, 20);
  OvInputEvent press;
  handle(click.get(), false, press);
  // The window is local while the canvas belongs to the fixture, so it is taken off before an
  // assertion can leave the test early.
  mCanvas.setWindow(nullptr);
  ASSERT_FALSE(mPass->mWindowPositions.empty());
  EXPECT_EQ(QPoint(20, 40), mPass->mWindowPositions.front()) << "Qt's (10, 20) is window pixel (20, 40)";
  ASSERT_FALSE(mPass->mPixels.empty());
  EXPECT_EQ(QPoint(20, 40), mPass->mPixels.front());
}

TEST_F(OvQtPassEventHandlerTest, ACursorChangeTestsTheLastDeliveredPositionAndCopiesKeepIt)
{
  std::unique_ptr<QEvent> click = mouse(QEvent::MouseButtonPress, 70, 30);
  OvInputEvent press;
  ASSERT_TRUE(handle(click.get(), false, press));
  // The remembered position is in pass pixels, (70, 30), not the content position (105, 45) that
  // was delivered.
  EXPECT_EQ(70, mHandler->getLastPassPosition().x);
  EXPECT_EQ(30, mHandler->getLastPassPosition().y);
  std::unique_ptr<QEvent> declined = mouse(QEvent::MouseMove, 10, 5);
  OvInputEvent move;
  EXPECT_FALSE(handle(declined.get(), false, move));
  EXPECT_EQ(70, mHandler->getLastPassPosition().x) << "a declined event leaves it";

  // Drops the queries of the click and the move, so the single entry expected below must come from
  // the cursor change.
  mPass->mPixels.clear();
  // A cursor change has no position of its own, so the handler tests the remembered pixel; x = 70
  // is opaque and the answer is true.
  QEvent cursor(QEvent::CursorChange);
  OvInputEvent change;
  EXPECT_TRUE(handle(&cursor, false, change));
  EXPECT_EQ(OvInputEvent::eReturnTrue, change.getInternalEventReturn());
  EXPECT_EQ(std::vector<QPoint>{QPoint(70, 30)}, mPass->mPixels);

  // Copies only the base part of the test handler, so the copy reports the base type and keeps the
  // position but not the recorder.
  OvQtPassEventHandler* copy = new OvQtPassEventHandler(*mHandler);
  EXPECT_EQ(70, copy->getLastPassPosition().x);
  EXPECT_EQ(30, copy->getLastPassPosition().y);
  // Starts without the position, so reading 30 afterwards proves that assignment carries it over
  // as copying does.
  OvQtPassEventHandler* assigned = new OvQtPassEventHandler;
  *assigned = *mHandler;
  EXPECT_EQ(30, assigned->getLastPassPosition().y);
  EXPECT_EQ(&OvQtPassEventHandler::getType(), &copy->getObjectType());
  // Held and released as a pass holds its handlers.
  for (OvQtPassEventHandler* handler : {copy, assigned}) {
    OvGraphicsPass* holder = OvGraphicsPass::create();
    holder->addReference();
    holder->setEventHandler(handler);
    holder->removeReference();
    holder->destroy(true);
  }
}

} // namespace OvQtPassEventHandlerTestCases
} // namespace OvApplication
