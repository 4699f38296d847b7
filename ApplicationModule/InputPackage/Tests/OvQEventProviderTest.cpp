// Mouse events go through the window system layer, as a user's would, so that Qt keeps the
// pressed buttons between events.
#define QTEST_QPA_MOUSE_HANDLING

#include "InputPackage/OvManipulatorEventHandler.h"
#include "InputPackage/OvQEventCanvasProvider.h"
#include "InputPackage/OvQEventManipulatorProvider.h"
#include "InputPackage/OvQMouseEventProvider.h"
#include "InputPackage/OvTrackballManipulator.h"
#include "InputPackage/Tests/OvInputTestSupport.h"
#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include "GraphicsPackage/OvCanvas.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvSceneView.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QKeySequence>
#include <QTest>
#include <QTouchDevice>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace OvApplication;
using OvApplication::Testing::eventTypeName;
using OvApplication::Testing::OvRecordingManipulator;
using OvFoundation::OvInputEvent;

namespace {

// A widget that takes touch sequences and counts the mouse presses that reach it.
class OvTouchWidget : public QWidget
{
public:
  OvTouchWidget()
  {
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Moves without a pressed button reach the widget, hence its filters.
    setMouseTracking(true);
    resize(200, 100);
  }
  bool event(QEvent* event) override
  {
    if (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate ||
        event->type() == QEvent::TouchEnd) {
      event->accept();
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress)
      ++mPresses;
    return QWidget::event(event);
  }
  int mPresses = 0;
};

// A provider that keeps every converted event and answers with a fixed internal return.
class OvRecordingProvider : public OvQEventProvider
{
public:
  explicit OvRecordingProvider(unsigned ratio)
    : OvQEventProvider(ratio)
  {
  }
  std::vector<OvInputEvent> mEvents;
  OvInputEvent::OvInternalEventReturn mAnswer = OvInputEvent::eReturnTrue;

private:
  void setInputEvent(OvInputEvent& event) override
  {
    event.setInternalEventReturn(mAnswer);
    mEvents.push_back(event);
  }
};

// A move with the left button held, delivered to the widget as Qt delivers one (the test
// library's moves do not reach a widget while a button is down on this platform).
void dragTo(QWidget* widget, const QPoint& position)
{
  QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

// A move without a button, delivered to the tracking widget as Qt delivers one.
void hoverWidgetTo(QWidget* widget, const QPoint& position)
{
  QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

// A camera 10 units from the origin in a scene, seen by a 200 x 100 view, moved by a trackball
// about the origin that the widget's events reach through a provider.
struct OvTrackballOnTheWidget
{
  explicit OvTrackballOnTheWidget(QWidget* widget)
    : widget(widget)
  {
    camera->setPerspective(0.8, 1.0, 100.0);
    camera->setPosition(OvFoundation::OvVec3<double>(0, 0, 10));
    scene->insertChild(camera, ~0u);
    view->setCameraNode(camera);
    view->setAbsoluteArea(OvFoundation::OvRect<int>(0, 0, 200, 100));
    trackball->setView(view);
    trackball->setObject(camera);
    trackball->setCenter(OvFoundation::OvVec3<double>(0, 0, 0));
    provider.setManipulator(trackball);
    widget->installEventFilter(&provider);
  }
  ~OvTrackballOnTheWidget()
  {
    stop();
    trackball->destroy();
    view->destroy();
    scene->destroy();
  }
  // The widget's events no longer reach the trackball.
  void stop() { widget->removeEventFilter(&provider); }

  QWidget* widget;
  OvScene::OvSceneNode* scene = OvScene::OvSceneNode::create();
  OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
  OvScene::OvSceneView* view = OvScene::OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  OvTrackballManipulator* trackball = OvTrackballManipulator::create();
  OvQEventManipulatorProvider provider;
};

class OvQEventProviderTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    mWidget = std::make_unique<OvTouchWidget>();
    mWidget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mWidget.get()));
    // Qt drops a move to where the pointer already is, and the pointer stays where the last
    // case of the program left it, often the very point a case starts from on a widget shown
    // at the same place: it goes to a corner no case starts from, before any filter is on.
    QTest::mouseMove(mWidget.get(), QPoint(199, 99));
  }
  void TearDown() override
  {
    // A case may end with a button Qt takes as held (a press left down, or one Qt made of a
    // touch): the next case's widget would never see its first move, Qt keeping it for the
    // gone widget that took the press. The buttons are let go here, filters off.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
      if ((QGuiApplication::mouseButtons() & button) != 0)
        QTest::mouseRelease(mWidget.get(), button, Qt::NoModifier, QPoint(199, 99));
    mWidget.reset();
    OvApplication::Testing::OvApplicationTest::TearDown();
  }

  std::unique_ptr<OvTouchWidget> mWidget;
  std::vector<std::string> mJournal;
};

TEST_F(OvQEventProviderTest, MouseAndKeyEventsCarryButtonsModifiersAndKeyBits)
{
  OvRecordingManipulator* manipulator = new OvRecordingManipulator(mJournal, "m", true);
  OvQEventManipulatorProvider provider;
  provider.setManipulator(manipulator);
  mWidget->installEventFilter(&provider);

  QTest::mousePress(mWidget.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
  QTest::mouseRelease(mWidget.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
  QTest::keyPress(mWidget.get(), Qt::Key_F5);
  QTest::keyRelease(mWidget.get(), Qt::Key_F5);
  QTest::keyPress(mWidget.get(), Qt::Key_Back);
  QTest::keyRelease(mWidget.get(), Qt::Key_Back);
  QTest::keyPress(mWidget.get(), Qt::Key_A, Qt::ControlModifier);

  // Control+A is sent as the Control key, then A.
  ASSERT_EQ(manipulator->mEvents.size(), 6u);
  const OvInputEvent& press = manipulator->mEvents[0];
  EXPECT_EQ(press.getType(), OvInputEvent::eEventButtonPressed);
  EXPECT_EQ(static_cast<uint32_t>(press.getButtons()), 0x20000001u);
  EXPECT_EQ(press.getButton(), 1);
  EXPECT_EQ(press.getX(), 10);
  EXPECT_EQ(press.getY(), 20);
  EXPECT_EQ(static_cast<uint32_t>(manipulator->mEvents[1].getButtons()), 0x20000000u);
  const OvInputEvent& f5 = manipulator->mEvents[2];
  EXPECT_EQ(f5.getType(), OvInputEvent::eEventKeyPressed);
  EXPECT_EQ(f5.getButton(), 0x40000);
  EXPECT_EQ(f5.getButtons(), 0x40000);
  const OvInputEvent& f5Up = manipulator->mEvents[3];
  EXPECT_EQ(f5Up.getType(), OvInputEvent::eEventKeyReleased);
  EXPECT_EQ(f5Up.getButton(), 0x40000);
  EXPECT_EQ(f5Up.getButtons(), 0);
  // A key outside the table: no key bit, the modifier only.
  EXPECT_EQ(manipulator->mEvents[5].getButton(), 0);
  EXPECT_EQ(static_cast<uint32_t>(manipulator->mEvents[5].getButtons()), 0x40000000u);
  // The manipulator used the press: the widget never saw it.
  EXPECT_EQ(mWidget->mPresses, 0);

  // A destroyed manipulator is forgotten; the widget gets the events again.
  manipulator->destroy();
  EXPECT_EQ(provider.getManipulator(), nullptr);
  QTest::mousePress(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
  QTest::mouseRelease(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
  EXPECT_EQ(mWidget->mPresses, 1);
}

// Every key of the key table, pressed and released on the widget: the press names the key's
// bit and sets it among the buttons, the release names it and leaves it out; the modifiers
// held ride along on both. Keys outside the table name no bit.
TEST_F(OvQEventProviderTest, EveryTableKeyNamesItsBitOnPressAndRelease)
{
  OvRecordingProvider provider(1);
  mWidget->installEventFilter(&provider);
  const struct
  {
    Qt::Key key;
    int bit;
  } keys[] = {
      {Qt::Key_Up, 0x40},         {Qt::Key_Down, 0x80},        {Qt::Key_Left, 0x100},    {Qt::Key_Right, 0x200},
      {Qt::Key_PageUp, 0x400},    {Qt::Key_PageDown, 0x800},   {Qt::Key_Plus, 0x1000},   {Qt::Key_Minus, 0x2000},
      {Qt::Key_F1, 0x4000},       {Qt::Key_F2, 0x8000},        {Qt::Key_F3, 0x10000},    {Qt::Key_F4, 0x20000},
      {Qt::Key_F5, 0x40000},      {Qt::Key_F6, 0x80000},       {Qt::Key_F7, 0x100000},   {Qt::Key_F8, 0x200000},
      {Qt::Key_F9, 0x400000},     {Qt::Key_F10, 0x800000},     {Qt::Key_F11, 0x1000000}, {Qt::Key_F12, 0x2000000},
      {Qt::Key_Enter, 0x4000000}, {Qt::Key_Return, 0x4000000}, {Qt::Key_Space, 0},       {Qt::Key_Escape, 0},
      {Qt::Key_F13, 0},           {Qt::Key_Home, 0},
  };
  const struct
  {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    uint32_t bits;
  } held[] = {
      {"alone", Qt::NoModifier, 0u},
      {"with Alt", Qt::AltModifier, 0x80000000u},
      {"with Shift and Control", Qt::ShiftModifier | Qt::ControlModifier, 0x60000000u},
  };
  for (const auto& h : held)
    for (const auto& k : keys) {
      SCOPED_TRACE(std::string(h.name) + ", key " + QKeySequence(k.key).toString().toStdString());
      provider.mEvents.clear();
      // Sent as the widget gets them, with the modifiers already held.
      QKeyEvent press(QEvent::KeyPress, k.key, h.modifiers);
      QApplication::sendEvent(mWidget.get(), &press);
      QKeyEvent release(QEvent::KeyRelease, k.key, h.modifiers);
      QApplication::sendEvent(mWidget.get(), &release);
      // What else the widget gets meanwhile (the focus, say) stays unconverted.
      provider.mEvents.erase(
          std::remove_if(provider.mEvents.begin(), provider.mEvents.end(),
                         [](const OvInputEvent& e) { return e.getType() == OvInputEvent::eEventQtNotManaged; }),
          provider.mEvents.end());
      ASSERT_EQ(provider.mEvents.size(), 2u);
      EXPECT_EQ(provider.mEvents[0].getType(), OvInputEvent::eEventKeyPressed);
      EXPECT_EQ(provider.mEvents[0].getButton(), k.bit);
      EXPECT_EQ(static_cast<uint32_t>(provider.mEvents[0].getButtons()), uint32_t(k.bit) | h.bits);
      EXPECT_EQ(provider.mEvents[1].getType(), OvInputEvent::eEventKeyReleased);
      EXPECT_EQ(provider.mEvents[1].getButton(), k.bit);
      EXPECT_EQ(static_cast<uint32_t>(provider.mEvents[1].getButtons()), h.bits);
    }
}

// Each mouse button, pressed, double-clicked and released on the widget: the button's own
// value, the buttons held (itself while down, none after), with Control riding along.
TEST_F(OvQEventProviderTest, EachMouseButtonGivesItsValueAndItsBit)
{
  OvRecordingProvider provider(1);
  mWidget->installEventFilter(&provider);
  const struct
  {
    Qt::MouseButton button;
    int value;
  } buttons[] = {
      {Qt::LeftButton, 1}, {Qt::RightButton, 2}, {Qt::MiddleButton, 4}, {Qt::XButton1, 8}, {Qt::XButton2, 16},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.value);
    provider.mEvents.clear();
    const QPoint at(12, 34);
    const QPoint global = mWidget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, b.button, b.button, Qt::ControlModifier);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, global, b.button, b.button, Qt::ControlModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, b.button, Qt::NoButton, Qt::ControlModifier);
    for (QMouseEvent* event : {&press, &twice, &release})
      QApplication::sendEvent(mWidget.get(), event);
    ASSERT_EQ(provider.mEvents.size(), 3u);
    const OvInputEvent::OvEventType types[] = {OvInputEvent::eEventButtonPressed, OvInputEvent::eEventDoubleClicked,
                                               OvInputEvent::eEventButtonReleased};
    const uint32_t held[] = {0x40000000u | uint32_t(b.value), 0x40000000u | uint32_t(b.value), 0x40000000u};
    for (unsigned i = 0; i < 3; ++i) {
      EXPECT_EQ(provider.mEvents[i].getType(), types[i]) << i;
      EXPECT_EQ(provider.mEvents[i].getButton(), b.value) << i;
      EXPECT_EQ(static_cast<uint32_t>(provider.mEvents[i].getButtons()), held[i]) << i;
      EXPECT_EQ(provider.mEvents[i].getX(), 12) << i;
      EXPECT_EQ(provider.mEvents[i].getY(), 34) << i;
    }
  }
}

TEST_F(OvQEventProviderTest, WidgetPositionsAreScaledAndSceneEventsAreNot)
{
  OvRecordingProvider provider(2);
  mWidget->installEventFilter(&provider);
  QTest::mousePress(mWidget.get(), Qt::RightButton, Qt::NoModifier, QPoint(10, 20));
  QTest::mouseRelease(mWidget.get(), Qt::RightButton, Qt::NoModifier, QPoint(10, 20));
  ASSERT_EQ(provider.mEvents.size(), 2u);
  EXPECT_EQ(provider.mEvents[0].getX(), 20);
  EXPECT_EQ(provider.mEvents[0].getY(), 40);
  EXPECT_EQ(provider.mEvents[0].getButton(), 2);

  QObject sceneSide;
  sceneSide.installEventFilter(&provider);
  QGraphicsSceneMouseEvent scene(QEvent::GraphicsSceneMousePress);
  scene.setScreenPos(QPoint(10, 20));
  scene.setButton(Qt::LeftButton);
  scene.setButtons(Qt::LeftButton);
  QApplication::sendEvent(&sceneSide, &scene);
  ASSERT_EQ(provider.mEvents.size(), 3u);
  EXPECT_EQ(provider.mEvents[2].getType(), OvInputEvent::eEventButtonPressed);
  EXPECT_EQ(provider.mEvents[2].getX(), 10);
  EXPECT_EQ(provider.mEvents[2].getY(), 20);

  // An event no handler converts still reaches the provider, as EventQtNotManaged.
  QEvent other(QEvent::User);
  QApplication::sendEvent(&sceneSide, &other);
  ASSERT_EQ(provider.mEvents.size(), 4u);
  EXPECT_EQ(provider.mEvents[3].getType(), OvInputEvent::eEventQtNotManaged);
}

TEST_F(OvQEventProviderTest, WheelsAndUntrackedMoves)
{
  OvRecordingProvider provider(2);
  mWidget->installEventFilter(&provider);
  struct Row
  {
    const char* name;
    QPoint angle;
    int delta;
    bool vertical;
  };
  const Row rows[] = {{"Up", QPoint(0, 120), 120, true}, {"Left", QPoint(-240, 0), -240, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    provider.mEvents.clear();
    QWheelEvent wheel(QPointF(5, 6), QPointF(mWidget->mapToGlobal(QPoint(5, 6))), QPoint(), row.angle, Qt::RightButton,
                      Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(mWidget.get(), &wheel);
    ASSERT_EQ(provider.mEvents.size(), 1u);
    const OvInputEvent& event = provider.mEvents[0];
    EXPECT_EQ(event.getType(), OvInputEvent::eEventWheel);
    EXPECT_EQ(event.getDeltaWheel(), row.delta);
    EXPECT_EQ(event.isVerticalWheel(), row.vertical);
    EXPECT_EQ(event.getX(), 10);
    EXPECT_EQ(event.getY(), 12);
    EXPECT_EQ(event.getButton(), 0);
    EXPECT_EQ(static_cast<uint32_t>(event.getButtons()), 0x20000000u | 32u | 2u);
  }
  // Without a pressed button, moves are left unconverted while mouse tracking is avoided.
  provider.mEvents.clear();
  provider.avoidMouseTraking(true);
  QTest::mouseMove(mWidget.get(), QPoint(30, 40));
  ASSERT_FALSE(provider.mEvents.empty());
  for (const OvInputEvent& event : provider.mEvents)
    EXPECT_EQ(event.getType(), OvInputEvent::eEventQtNotManaged);
  dragTo(mWidget.get(), QPoint(31, 40));
  EXPECT_EQ(provider.mEvents.back().getType(), OvInputEvent::eEventMove);
}

TEST_F(OvQEventProviderTest, AnAcceptedTouchBeginStartsTouchModeUntilTheMouseRelease)
{
  OvRecordingProvider provider(1);
  mWidget->installEventFilter(&provider);
  QTouchDevice* device = QTest::createTouchDevice();
  QTest::touchEvent(mWidget.get(), device).press(0, QPoint(5, 6), mWidget.get());
  QTest::touchEvent(mWidget.get(), device).move(0, QPoint(15, 6), mWidget.get());
  QTest::touchEvent(mWidget.get(), device).release(0, QPoint(15, 6), mWidget.get());
  QTest::mousePress(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 6));
  QTest::mouseRelease(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 6));
  QTest::mousePress(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 6));

  std::vector<std::string> kinds;
  for (const OvInputEvent& event : provider.mEvents)
    if (event.getType() != OvInputEvent::eEventQtNotManaged)
      kinds.push_back(eventTypeName(event.getType()) + (event.isFromMouseEmulation() ? "*" : ""));
  EXPECT_EQ(kinds, (std::vector<std::string>{"EventTouchBegin", "EventTouchUpdate", "EventTouchEnd",
                                             "EventButtonPressed*", "EventButtonReleased*", "EventButtonPressed"}));
  const OvInputEvent& begin = provider.mEvents[0];
  EXPECT_TRUE(begin.getPointsList().empty());
  EXPECT_EQ(begin.getX(), 5);
  EXPECT_EQ(begin.getButtons(), 0);
  for (const OvInputEvent& event : provider.mEvents)
    if (event.getType() == OvInputEvent::eEventTouchUpdate) {
      ASSERT_EQ(event.getPointsList().size(), 1u);
      EXPECT_EQ(event.getPointsList()[0].getX(), 15);
      EXPECT_EQ(event.getX(), 15);
    }
}

TEST_F(OvQEventProviderTest, ATouchEndOutsideTouchModeIsNotConverted)
{
  OvRecordingProvider provider(1);
  provider.mAnswer = OvInputEvent::eReturnFalse;
  mWidget->installEventFilter(&provider);
  QTouchDevice* device = QTest::createTouchDevice();
  QTest::touchEvent(mWidget.get(), device).press(0, QPoint(5, 6), mWidget.get());
  QTest::touchEvent(mWidget.get(), device).release(0, QPoint(5, 6), mWidget.get());
  std::vector<std::string> kinds;
  for (const OvInputEvent& event : provider.mEvents)
    kinds.push_back(eventTypeName(event.getType()));
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.front(), "EventTouchBegin");
  EXPECT_EQ(kinds.back(), "EventQtNotManaged");
}

TEST_F(OvQEventProviderTest, TouchConversionIsAnnouncedAndSynthesisesMouseEvents)
{
  OvRecordingProvider provider(1);
  provider.setTouchToMouseConversion(true);
  EXPECT_EQ(takeReports(), (std::vector<std::string>{"OvQEventProvider::setTouchToMouseConversion() : Enabling touch "
                                                     "conversion on Windows will probably result in double mouse "
                                                     "events reception."}));
  mWidget->installEventFilter(&provider);
  QTouchDevice* device = QTest::createTouchDevice();
  QTest::touchEvent(mWidget.get(), device).press(3, QPoint(5, 6), mWidget.get());
  QTest::touchEvent(mWidget.get(), device).move(3, QPoint(8, 6), mWidget.get());
  QTest::touchEvent(mWidget.get(), device).release(3, QPoint(8, 6), mWidget.get());
  std::vector<std::string> kinds;
  for (const OvInputEvent& event : provider.mEvents)
    if (event.getType() != OvInputEvent::eEventQtNotManaged)
      kinds.push_back(eventTypeName(event.getType()) + (event.isFromMouseEmulation() ? "*" : ""));
  // Each synthesised mouse event follows its touch event, inside touch mode.
  EXPECT_EQ(kinds, (std::vector<std::string>{"EventTouchBegin", "EventButtonPressed*", "EventTouchUpdate", "EventMove*",
                                             "EventTouchEnd", "EventButtonReleased*"}));
}

TEST_F(OvQEventProviderTest, TheMouseProviderFeedsItsManipulatorUnscaled)
{
  OvRecordingManipulator* manipulator = new OvRecordingManipulator(mJournal, "m", true);
  OvQMouseEventProvider provider;
  provider.setManipulator(manipulator);
  mWidget->installEventFilter(&provider);
  QTest::mousePress(mWidget.get(), Qt::MiddleButton, Qt::AltModifier, QPoint(7, 9));
  QTest::mouseRelease(mWidget.get(), Qt::MiddleButton, Qt::AltModifier, QPoint(7, 9));
  ASSERT_EQ(manipulator->mEvents.size(), 2u);
  EXPECT_EQ(manipulator->mEvents[0].getButton(), 4);
  EXPECT_EQ(static_cast<uint32_t>(manipulator->mEvents[0].getButtons()), 0x80000004u);
  EXPECT_EQ(manipulator->mEvents[0].getX(), 7);
  // The filter leaves the events to Qt.
  EXPECT_EQ(mWidget->mPresses, 1);
  manipulator->destroy();
  QTest::mousePress(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(7, 9));
  QTest::mouseRelease(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(7, 9));
  EXPECT_EQ(mWidget->mPresses, 2);
}

// The mouse provider leaves the mouse aside only while fingers move on the widget: once the
// touch sequence is over, lifted or cancelled by the system (Qt then hands the widget a
// TouchCancel in place of the TouchEnd), a click reaches the manipulator again.
TEST_F(OvQEventProviderTest, TheMouseProviderTakesTheMouseBackWhenTheTouchSequenceIsOver)
{
  const struct
  {
    const char* name;
    bool cancelled;
  } cases[] = {{"fingers lifted", false}, {"sequence cancelled", true}};
  QTouchDevice* device = QTest::createTouchDevice();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mJournal.clear();
    OvRecordingManipulator* manipulator = new OvRecordingManipulator(mJournal, "m", true);
    OvQMouseEventProvider provider;
    provider.setManipulator(manipulator);
    mWidget->installEventFilter(&provider);
    QTest::touchEvent(mWidget.get(), device).press(0, QPoint(5, 6), mWidget.get());
    QTest::touchEvent(mWidget.get(), device).move(0, QPoint(15, 6), mWidget.get());
    if (c.cancelled) {
      QTouchEvent cancel(QEvent::TouchCancel, device);
      QApplication::sendEvent(mWidget.get(), &cancel);
    } else {
      QTest::touchEvent(mWidget.get(), device).release(0, QPoint(15, 6), mWidget.get());
    }
    mJournal.clear();
    QTest::mousePress(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    QTest::mouseRelease(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    mWidget->removeEventFilter(&provider);
    EXPECT_EQ(mJournal, (std::vector<std::string>{"m:EventButtonPressed", "m:EventButtonReleased"}));
    manipulator->destroy();
  }
}

// A user's drags and wheel turns on the widget reach a trackball through the provider and
// move its camera: 20 pixels across the 200 pixel wide view with the middle button pan by
// D · a/2 · 0.4 against the drag (D = 10 to the centre, a = 0.8 read in single precision),
// 10 pixels down with the right button back away by D · a/2 · 0.2, a wheel step towards the
// user comes 11 % nearer, and the same drag with Shift does nothing.
TEST_F(OvQEventProviderTest, DragsAndWheelTurnsOnTheWidgetMoveTheTrackballsCamera)
{
  const double a = double(0.8f);
  const struct
  {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    QPoint to;
    int wheel;
    OvFoundation::OvVec3<double> eye;
  } cases[] = {
      {"middle drag right pans left", Qt::MiddleButton, Qt::NoModifier, QPoint(120, 50), 0, {-2.0 * a, 0, 10}},
      {"middle drag down pans up", Qt::MiddleButton, Qt::NoModifier, QPoint(100, 60), 0, {0, a, 10}},
      {"right drag down backs away", Qt::RightButton, Qt::NoModifier, QPoint(100, 60), 0, {0, 0, 10 + a}},
      {"Shift and middle drag do nothing", Qt::MiddleButton, Qt::ShiftModifier, QPoint(120, 50), 0, {0, 0, 10}},
      {"a wheel step comes nearer",
       Qt::NoButton,
       Qt::NoModifier,
       QPoint(),
       120,
       {0, 0, 10 * (1.0 - 0.1 * double(1.1f))}},
      {"a wheel step back goes away",
       Qt::NoButton,
       Qt::NoModifier,
       QPoint(),
       -120,
       {0, 0, 10 * (1.0 + 0.1 * double(1.1f))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTrackballOnTheWidget rig(mWidget.get());
    OvScene::OvCameraNode* camera = rig.camera;
    const QPoint from(100, 50);
    if (c.wheel != 0) {
      // The pointer comes to the view: the wheel then has an event before it.
      QTest::mouseMove(mWidget.get(), from + QPoint(1, 1));
      QTest::mouseMove(mWidget.get(), from);
      QWheelEvent wheel(QPointF(from), QPointF(mWidget->mapToGlobal(from)), QPoint(), QPoint(0, c.wheel), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(mWidget.get(), &wheel);
    } else {
      QTest::mousePress(mWidget.get(), c.button, c.modifiers, from);
      for (const QPoint& position : {from, c.to}) {
        QMouseEvent move(QEvent::MouseMove, position, mWidget->mapToGlobal(position), Qt::NoButton, c.button,
                         c.modifiers);
        QApplication::sendEvent(mWidget.get(), &move);
      }
      QTest::mouseRelease(mWidget.get(), c.button, c.modifiers, c.to);
    }
    rig.stop();
    const OvFoundation::OvVec3<double> eye = camera->getWorldFrame().getTranslation();
    for (unsigned i = 0; i < 3; ++i)
      EXPECT_NEAR(eye[i], c.eye[i], 1e-6) << i;
  }
}

// A left drag across the whole width of the view, as Qt delivers it (the press, then a move
// every 20 pixels), orbits the camera 4 radians about the centre: every pixel of the drag
// counts, the first stretch from the press included.
TEST_F(OvQEventProviderTest, ADragAcrossTheWholeViewOrbitsFourRadians)
{
  for (int step : {20, 200}) {
    SCOPED_TRACE(step);
    OvTrackballOnTheWidget rig(mWidget.get());
    OvScene::OvCameraNode* camera = rig.camera;
    QTest::mousePress(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 50));
    for (int x = step; x <= 200; x += step)
      dragTo(mWidget.get(), QPoint(x, 50));
    QTest::mouseRelease(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 50));
    rig.stop();
    const OvFoundation::OvVec3<double> eye = camera->getWorldFrame().getTranslation();
    EXPECT_NEAR(eye.getLength(), 10.0, 1e-9);
    EXPECT_NEAR(std::atan2(eye.x, eye.z), std::remainder(-4.0, 2 * M_PI), 1e-9);
  }
}

// Sends one mouse event of the given type with the buttons held after it.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// How the buttons held and the widget's focus and pointer shape a left drag of 20 pixels to
// the right: a second button held with the first orbits nothing, a drag whose press went
// elsewhere orbits from where the pointer came in, losing the focus or the pointer in the
// middle of a drag takes nothing from it, and after the release nothing more moves the camera.
TEST_F(OvQEventProviderTest, ButtonsFocusAndPointerShapeADragOnTheWidget)
{
  typedef void (*Action)(QWidget*);
  // 20 of 200 pixels: 0.2 view units, times the orbit speed of 2, about the up axis.
  const double orbit = -0.4;
  const struct
  {
    const char* name;
    Action action;
    double angle;
  } cases[] = {
      {"left and right held together",
       [](QWidget* w) {
         sendMouse(w, QEvent::MouseButtonPress, QPoint(100, 50), Qt::LeftButton, Qt::LeftButton);
         sendMouse(w, QEvent::MouseButtonPress, QPoint(100, 50), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
         for (int x : {100, 110, 120})
           sendMouse(w, QEvent::MouseMove, QPoint(x, 50), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
         sendMouse(w, QEvent::MouseButtonRelease, QPoint(120, 50), Qt::RightButton, Qt::LeftButton);
         sendMouse(w, QEvent::MouseButtonRelease, QPoint(120, 50), Qt::LeftButton, Qt::NoButton);
       },
       0.0},
      {"left and middle held together",
       [](QWidget* w) {
         sendMouse(w, QEvent::MouseButtonPress, QPoint(100, 50), Qt::MiddleButton, Qt::MiddleButton);
         sendMouse(w, QEvent::MouseButtonPress, QPoint(100, 50), Qt::LeftButton, Qt::LeftButton | Qt::MiddleButton);
         sendMouse(w, QEvent::MouseMove, QPoint(120, 50), Qt::NoButton, Qt::LeftButton | Qt::MiddleButton);
         sendMouse(w, QEvent::MouseButtonRelease, QPoint(120, 50), Qt::LeftButton, Qt::MiddleButton);
         sendMouse(w, QEvent::MouseButtonRelease, QPoint(120, 50), Qt::MiddleButton, Qt::NoButton);
       },
       0.0},
      {"pressed elsewhere, dragged in and released here",
       [](QWidget* w) {
         sendMouse(w, QEvent::MouseMove, QPoint(100, 50), Qt::NoButton, Qt::NoButton);
         sendMouse(w, QEvent::MouseMove, QPoint(110, 50), Qt::NoButton, Qt::LeftButton);
         sendMouse(w, QEvent::MouseMove, QPoint(120, 50), Qt::NoButton, Qt::LeftButton);
         sendMouse(w, QEvent::MouseButtonRelease, QPoint(120, 50), Qt::LeftButton, Qt::NoButton);
       },
       orbit},
      {"focus lost and the pointer gone in the middle",
       [](QWidget* w) {
         sendMouse(w, QEvent::MouseButtonPress, QPoint(100, 50), Qt::LeftButton, Qt::LeftButton);
         sendMouse(w, QEvent::MouseMove, QPoint(110, 50), Qt::NoButton, Qt::LeftButton);
         QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
         QApplication::sendEvent(w, &focusOut);
         QEvent leave(QEvent::Leave);
         QApplication::sendEvent(w, &leave);
         sendMouse(w, QEvent::MouseMove, QPoint(120, 50), Qt::NoButton, Qt::LeftButton);
         sendMouse(w, QEvent::MouseButtonRelease, QPoint(120, 50), Qt::LeftButton, Qt::NoButton);
       },
       orbit},
      {"moves after the release",
       [](QWidget* w) {
         sendMouse(w, QEvent::MouseButtonPress, QPoint(100, 50), Qt::LeftButton, Qt::LeftButton);
         sendMouse(w, QEvent::MouseMove, QPoint(120, 50), Qt::NoButton, Qt::LeftButton);
         sendMouse(w, QEvent::MouseButtonRelease, QPoint(120, 50), Qt::LeftButton, Qt::NoButton);
         for (int x : {140, 180, 20})
           sendMouse(w, QEvent::MouseMove, QPoint(x, 50), Qt::NoButton, Qt::NoButton);
       },
       orbit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTrackballOnTheWidget rig(mWidget.get());
    c.action(mWidget.get());
    rig.stop();
    const OvFoundation::OvVec3<double> eye = rig.camera->getWorldFrame().getTranslation();
    EXPECT_NEAR(eye.getLength(), 10.0, 1e-9);
    EXPECT_NEAR(eye.y, 0.0, 1e-9);
    EXPECT_NEAR(std::atan2(eye.x, eye.z), c.angle, 1e-9);
  }
}

// The wheel zooms from its first step: with no event before it, and right after a click.
TEST_F(OvQEventProviderTest, TheFirstWheelStepOnTheWidgetMovesTheTrackballsCamera)
{
  const double step = 1.0 - 0.1 * double(1.1f);
  for (bool clickFirst : {false, true}) {
    SCOPED_TRACE(clickFirst ? "after a click" : "first event");
    OvTrackballOnTheWidget rig(mWidget.get());
    OvScene::OvCameraNode* camera = rig.camera;
    const QPoint at(100, 50);
    if (clickFirst)
      QTest::mouseClick(mWidget.get(), Qt::LeftButton, Qt::NoModifier, at);
    QWheelEvent wheel(QPointF(at), QPointF(mWidget->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(mWidget.get(), &wheel);
    rig.stop();
    EXPECT_NEAR(camera->getWorldFrame().getTranslation().z, 10.0 * step, 1e-9);
  }
}

// A sideways wheel turn (a tilted wheel, a trackpad's sideways scroll) on the widget zooms
// nothing, wherever the pointer was before it and whichever way it turns; a vertical one at
// the same places zooms one step in.
TEST_F(OvQEventProviderTest, ASidewaysWheelTurnOnTheWidgetLeavesTheTrackballsCamera)
{
  const double step = 1.0 - 0.1 * double(1.1f);
  const struct
  {
    const char* name;
    QPoint angle;
    double z;
  } turns[] = {
      {"to the right", QPoint(120, 0), 10.0},
      {"to the left", QPoint(-120, 0), 10.0},
      {"mostly sideways", QPoint(120, 30), 10.0},
      {"up", QPoint(0, 120), 10.0 * step},
  };
  for (const auto& t : turns) {
    SCOPED_TRACE(t.name);
    OvTrackballOnTheWidget rig(mWidget.get());
    // The pointer went through the top of the view; the wheel turns near the bottom.
    hoverWidgetTo(mWidget.get(), QPoint(100, 10));
    const QPoint at(100, 90);
    QWheelEvent wheel(QPointF(at), QPointF(mWidget->mapToGlobal(at)), QPoint(), t.angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(mWidget.get(), &wheel);
    rig.stop();
    const OvFoundation::OvVec3<double> eye = rig.camera->getWorldFrame().getTranslation();
    EXPECT_NEAR(eye.x, 0.0, 1e-9);
    EXPECT_NEAR(eye.y, 0.0, 1e-9);
    EXPECT_NEAR(eye.z, t.z, 1e-9);
  }
}

// Fingers on the widget reach a trackball through the provider as touch events: one finger
// moving 20 pixels to the right pans as the middle-button drag does, two fingers moving
// apart to twice their distance halve the distance to the centre.
TEST_F(OvQEventProviderTest, FingersOnTheWidgetPanAndPinchTheTrackballsCamera)
{
  typedef std::vector<QPoint> Fingers;
  const double a = double(0.8f);
  const struct
  {
    const char* name;
    Fingers down;
    Fingers moved;
    OvFoundation::OvVec3<double> eye;
  } cases[] = {
      {"one finger to the right", {QPoint(100, 50)}, {QPoint(120, 50)}, {-2.0 * a, 0, 10}},
      {"two fingers apart", {QPoint(90, 50), QPoint(110, 50)}, {QPoint(80, 50), QPoint(120, 50)}, {0, 0, 5}},
  };
  QTouchDevice* device = QTest::createTouchDevice();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTrackballOnTheWidget rig(mWidget.get());
    OvScene::OvCameraNode* camera = rig.camera;
    // Down, a first update where the fingers are (the start), then the move.
    QTest::QTouchEventSequence press = QTest::touchEvent(mWidget.get(), device);
    for (int i = 0; i < int(c.down.size()); ++i)
      press.press(i, c.down[i], mWidget.get());
    press.commit();
    for (const Fingers* at : {&c.down, &c.moved}) {
      QTest::QTouchEventSequence move = QTest::touchEvent(mWidget.get(), device);
      for (int i = 0; i < int(at->size()); ++i)
        move.move(i, (*at)[i], mWidget.get());
      move.commit();
    }
    QTest::QTouchEventSequence release = QTest::touchEvent(mWidget.get(), device);
    for (int i = 0; i < int(c.moved.size()); ++i)
      release.release(i, c.moved[i], mWidget.get());
    release.commit();
    rig.stop();
    const OvFoundation::OvVec3<double> eye = camera->getWorldFrame().getTranslation();
    for (unsigned i = 0; i < 3; ++i)
      EXPECT_NEAR(eye[i], c.eye[i], 1e-6) << i;
  }
}

// A wheel turn over the middle of the view.
void sendWheel(QWidget* widget, int delta)
{
  const QPoint at(100, 50);
  QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

// What a user may do that measures nothing or too much, on the widget: a click that does not
// move, a drag that leaves the widget and is let go outside it, wheel turns of nothing and of
// the integer limits, a finger lifted in the middle of a pinch, two fingers that start on one
// pixel. The camera frame stays finite and orthonormal; where nothing was measured the camera
// stays where it was.
TEST_F(OvQEventProviderTest, UnmeasurableInputOnTheWidgetLeavesAWholeCameraFrame)
{
  typedef void (*Action)(QWidget*, QTouchDevice*);
  const bool stays = true;
  const struct
  {
    const char* name;
    Action action;
    bool cameraStays;
  } cases[] = {
      {"clicks without a move",
       [](QWidget* w, QTouchDevice*) {
         for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}) {
           QTest::mousePress(w, button, Qt::NoModifier, QPoint(100, 50));
           QMouseEvent move(QEvent::MouseMove, QPoint(100, 50), w->mapToGlobal(QPoint(100, 50)), Qt::NoButton, button,
                            Qt::NoModifier);
           QApplication::sendEvent(w, &move);
           QTest::mouseRelease(w, button, Qt::NoModifier, QPoint(100, 50));
         }
       },
       stays},
      {"a drag out of the widget",
       [](QWidget* w, QTouchDevice*) {
         for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}) {
           QTest::mousePress(w, button, Qt::NoModifier, QPoint(100, 50));
           for (const QPoint& at : {QPoint(190, 90), QPoint(260, 140), QPoint(-4000, 9000)}) {
             QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, button, Qt::NoModifier);
             QApplication::sendEvent(w, &move);
           }
           QTest::mouseRelease(w, button, Qt::NoModifier, QPoint(-4000, 9000));
         }
       },
       !stays},
      {"a wheel turn of nothing", [](QWidget* w, QTouchDevice*) { sendWheel(w, 0); }, stays},
      {"wheel turns of the integer limits",
       [](QWidget* w, QTouchDevice*) {
         for (int i = 0; i < 60; ++i)
           sendWheel(w, INT32_MIN);
         sendWheel(w, INT32_MAX);
       },
       !stays},
      {"a finger lifted in a pinch",
       [](QWidget* w, QTouchDevice* device) {
         QTest::touchEvent(w, device).press(0, QPoint(90, 50), w).press(1, QPoint(110, 50), w);
         QTest::touchEvent(w, device).move(0, QPoint(90, 50), w).move(1, QPoint(110, 50), w);
         QTest::touchEvent(w, device).move(0, QPoint(85, 50), w).move(1, QPoint(115, 50), w);
         QTest::touchEvent(w, device).release(0, QPoint(85, 50), w).move(1, QPoint(118, 52), w);
         QTest::touchEvent(w, device).move(1, QPoint(130, 60), w);
         QTest::touchEvent(w, device).move(1, QPoint(140, 70), w);
         QTest::touchEvent(w, device).release(1, QPoint(140, 70), w);
       },
       !stays},
      {"two fingers from one pixel",
       [](QWidget* w, QTouchDevice* device) {
         QTest::touchEvent(w, device).press(0, QPoint(100, 50), w).press(1, QPoint(100, 50), w);
         QTest::touchEvent(w, device).move(0, QPoint(100, 50), w).move(1, QPoint(100, 50), w);
         QTest::touchEvent(w, device).move(0, QPoint(90, 50), w).move(1, QPoint(110, 50), w);
         QTest::touchEvent(w, device).release(0, QPoint(90, 50), w).release(1, QPoint(110, 50), w);
       },
       stays},
  };
  QTouchDevice* device = QTest::createTouchDevice();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTrackballOnTheWidget rig(mWidget.get());
    c.action(mWidget.get(), device);
    rig.stop();
    const OvFoundation::OvMat4<double> frame = rig.camera->getWorldFrame();
    for (unsigned i = 0; i < 16; ++i)
      ASSERT_TRUE(std::isfinite(frame.getValue()[i])) << i;
    for (unsigned a = 0; a < 3; ++a)
      for (unsigned b = a; b < 3; ++b) {
        double dot = 0.0;
        for (unsigned r = 0; r < 3; ++r)
          dot += frame(r, a) * frame(r, b);
        EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-12) << a << b;
      }
    if (c.cameraStays) {
      EXPECT_NEAR((frame.getTranslation() - OvFoundation::OvVec3<double>(0, 0, 10)).getLength(), 0.0, 1e-9);
    }
  }
}

// ---- Routing to the views of a canvas

class OvQEventCanvasProviderTest : public OvQEventProviderTest
{
protected:
  void SetUp() override
  {
    OvQEventProviderTest::SetUp();
    mCanvas = std::make_unique<OvGraphics::OvCanvas>(200, 100);
    mLeft = addView("A", 0.0, 0.5);
    mRight = addView("B", 0.5, 1.0);
    mCanvas->attachCanvasToViews(true);
    mProvider.setCanvas(mCanvas.get());
    mWidget->installEventFilter(&mProvider);
  }
  void TearDown() override
  {
    mWidget->removeEventFilter(&mProvider);
    mCanvas.reset();
    for (OvManipulator* manipulator : mManipulators)
      manipulator->destroy();
    OvQEventProviderTest::TearDown();
  }

  OvGraphics::OvGraphicsViewMultiPass* addView(const std::string& name, double left, double right)
  {
    OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
    view->setHorizontalAnchors(left, right);
    OvGraphics::OvGraphicsPass* pass = OvGraphics::OvGraphicsPass::create();
    OvManipulatorEventHandler* handler = new OvManipulatorEventHandler;
    OvRecordingManipulator* manipulator = new OvRecordingManipulator(mJournal, name, true);
    mManipulators.push_back(manipulator);
    handler->setManipulator(manipulator);
    pass->setEventHandler(handler);
    view->setMainPass(pass, true);
    mCanvas->insertGraphicsViewMultiPass(view, -1);
    return view;
  }

  OvQEventCanvasProvider mProvider;
  std::unique_ptr<OvGraphics::OvCanvas> mCanvas;
  OvGraphics::OvGraphicsViewMultiPass* mLeft = nullptr;
  OvGraphics::OvGraphicsViewMultiPass* mRight = nullptr;
  std::vector<OvManipulator*> mManipulators;
};

TEST_F(OvQEventCanvasProviderTest, APressCapturesTheViewAndMovesCrossIntoTheNext)
{
  QTest::mouseMove(mWidget.get(), QPoint(20, 50));
  QTest::mousePress(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 50));
  EXPECT_EQ(mProvider.getCapturedView(), mLeft);
  EXPECT_EQ(mProvider.getFocusedView(), mLeft);
  EXPECT_EQ(mProvider.getHoveredView(), mLeft);
  dragTo(mWidget.get(), QPoint(150, 50));
  QTest::mouseRelease(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
  EXPECT_EQ(mProvider.getCapturedView(), nullptr);
  QTest::mouseMove(mWidget.get(), QPoint(160, 50));
  QTest::keyPress(mWidget.get(), Qt::Key_Up);
  EXPECT_EQ(mJournal, (std::vector<std::string>{"A:EventMove", "A:EventEnter", "A:EventButtonPressed", "A:EventMove",
                                                "A:EventButtonReleased", "B:EventMove", "B:EventEnter", "A:EventLeave",
                                                "A:EventKeyPressed"}));
  // The moves and the release while captured were marked strong focus.
  const OvRecordingManipulator* left = static_cast<OvRecordingManipulator*>(mManipulators[0]);
  ASSERT_EQ(left->mEvents.size(), 7u);
  EXPECT_FALSE(left->mEvents[0].isFromStrongFocus());
  EXPECT_TRUE(left->mEvents[3].isFromStrongFocus());
  EXPECT_TRUE(left->mEvents[4].isFromStrongFocus());
  EXPECT_EQ(mProvider.getHoveredView(), mRight);
}

TEST_F(OvQEventCanvasProviderTest, AMoveNoViewTakesOnlyLeavesTheHoveredView)
{
  static_cast<OvRecordingManipulator*>(mManipulators[1])->mAnswer = false;
  QTest::mouseMove(mWidget.get(), QPoint(20, 50));
  QTest::mouseMove(mWidget.get(), QPoint(150, 50));
  EXPECT_EQ(mJournal, (std::vector<std::string>{"A:EventMove", "A:EventEnter", "B:EventMove", "A:EventLeave"}));
  EXPECT_EQ(mProvider.getHoveredView(), nullptr);
}

// Views stacked one above the other: the widget's top rows are the upper view's, whatever
// the canvas's upward y.
TEST_F(OvQEventCanvasProviderTest, ThePressGoesToTheViewUnderThePointerTopOrBottom)
{
  mLeft->setAnchors(0.0, 1.0, 0.5, 1.0);
  mRight->setAnchors(0.0, 1.0, 0.0, 0.5);
  mCanvas->attachCanvasToViews(true);
  const struct
  {
    const char* name;
    QPoint at;
    const char* expected;
  } cases[] = {{"near the top", QPoint(100, 10), "A:EventButtonPressed"},
               {"near the bottom", QPoint(100, 90), "B:EventButtonPressed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mJournal.clear();
    QTest::mousePress(mWidget.get(), Qt::LeftButton, Qt::NoModifier, c.at);
    QTest::mouseRelease(mWidget.get(), Qt::LeftButton, Qt::NoModifier, c.at);
    ASSERT_FALSE(mJournal.empty());
    EXPECT_NE(std::find(mJournal.begin(), mJournal.end(), c.expected), mJournal.end());
    EXPECT_EQ(std::find(mJournal.begin(), mJournal.end(),
                        std::string(c.expected[0] == 'A' ? "B" : "A") + ":EventButtonPressed"),
              mJournal.end());
  }
}

// Keys go to the view that took the last press; with focus following the mouse, to the view
// under the pointer.
TEST_F(OvQEventCanvasProviderTest, KeysGoToTheFocusedViewOfThePolicy)
{
  const struct
  {
    const char* name;
    OvQEventCanvasProvider::OvMouseFocusPolicy policy;
    const char* expected;
  } cases[] = {{"focus on press", OvQEventCanvasProvider::eFocusOnPress, "A:EventKeyPressed"},
               {"focus follows the mouse", OvQEventCanvasProvider::eFocusFollowsMouse, "B:EventKeyPressed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mProvider.setMouseFocusPolicy(c.policy);
    QTest::mouseMove(mWidget.get(), QPoint(20, 50));
    QTest::mouseClick(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 50));
    QTest::mouseMove(mWidget.get(), QPoint(150, 50));
    mJournal.clear();
    QTest::keyPress(mWidget.get(), Qt::Key_Up);
    EXPECT_EQ(mJournal, (std::vector<std::string>{c.expected}));
    QTest::keyRelease(mWidget.get(), Qt::Key_Up);
  }
}

TEST_F(OvQEventCanvasProviderTest, ARemovedViewLeavesAllThreePointers)
{
  mProvider.setMouseFocusPolicy(OvQEventCanvasProvider::eFocusFollowsMouse);
  QTest::mouseMove(mWidget.get(), QPoint(20, 50));
  QTest::mousePress(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 50));
  ASSERT_EQ(mProvider.getCapturedView(), mLeft);
  ASSERT_EQ(mProvider.getFocusedView(), mLeft);
  ASSERT_EQ(mProvider.getHoveredView(), mLeft);
  // Taken out without being destroyed: only the canvas's signal tells the provider.
  OvGraphics::OvGraphicsViewMultiPass* removed = mCanvas->removeGraphicsViewMultiPass(*mLeft, false);
  ASSERT_EQ(removed, mLeft);
  EXPECT_EQ(mProvider.getCapturedView(), nullptr);
  EXPECT_EQ(mProvider.getFocusedView(), nullptr);
  EXPECT_EQ(mProvider.getHoveredView(), nullptr);
  removed->destroy();
  QTest::mouseRelease(mWidget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 50));

  // A destroyed canvas is forgotten too.
  mCanvas.reset();
  EXPECT_EQ(mProvider.getCanvas(), nullptr);
  QTest::mouseMove(mWidget.get(), QPoint(30, 50));
}

} // namespace
