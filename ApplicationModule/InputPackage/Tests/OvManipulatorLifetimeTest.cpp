// Mouse events go through the window system layer, as a user's would.
#define QTEST_QPA_MOUSE_HANDLING

#include "InputPackage/OvEventProvider.h"
#include "InputPackage/OvManipulator.h"
#include "InputPackage/OvManipulatorEventHandler.h"
#include "InputPackage/OvQEventCanvasProvider.h"
#include "InputPackage/OvQEventManipulatorProvider.h"
#include "InputPackage/OvQMouseEventProvider.h"
#include "InputPackage/Tests/OvInputTestSupport.h"
#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include "GraphicsPackage/OvCanvas.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvInputEvent.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace OvApplication;
using OvApplication::Testing::makeInputEvent;
using OvApplication::Testing::OvRecordingManipulator;
using OvFoundation::OvInputEvent;

namespace {

// A provider that sends on demand.
class OvLifetimeSendingProvider : public OvEventProvider
{
public:
  void send(const OvInputEvent& event) { sendInputEvent(event); }
};

// One way of holding manipulators without owning them: the view event handler (reached
// through an event provider; the first manipulator in its own slot or in its list, the others
// in its list), or a Qt provider filtering a widget's events. The holder ends when told to.
class OvLifetimeHolder
{
public:
  virtual ~OvLifetimeHolder() = default;
  virtual void attach(OvManipulator* manipulator) = 0;
  // A press and a release at (10, 20).
  virtual void click() = 0;
  virtual void end() = 0;
  virtual bool ended() const = 0;
};

class OvHandlerHolder : public OvLifetimeHolder
{
public:
  explicit OvHandlerHolder(bool firstInSlot)
    : mHandler(new OvManipulatorEventHandler)
    , mGuard(mHandler)
    , mFirstInSlot(firstInSlot)
  {
    // The provider holds the only reference.
    mProvider.setEventHandler(mHandler);
  }
  void attach(OvManipulator* manipulator) override
  {
    if (mFirstInSlot && mHandler->getManipulator() == nullptr)
      mHandler->setManipulator(manipulator);
    else
      mHandler->setMultipleManipulators(manipulator);
  }
  void click() override
  {
    mProvider.send(makeInputEvent(OvInputEvent::eEventButtonPressed, 10, 20, 1));
    mProvider.send(makeInputEvent(OvInputEvent::eEventButtonReleased, 10, 20, 0));
  }
  void end() override { mProvider.setEventHandler(nullptr); }
  bool ended() const override { return !mGuard; }

private:
  OvLifetimeSendingProvider mProvider;
  OvManipulatorEventHandler* mHandler;
  OvFoundation::OvGuardedObject mGuard;
  bool mFirstInSlot;
};

template <class Provider> class OvQtProviderHolder : public OvLifetimeHolder
{
public:
  explicit OvQtProviderHolder(QWidget* widget)
    : mWidget(widget)
    , mProvider(new Provider)
  {
    widget->installEventFilter(mProvider.get());
  }
  void attach(OvManipulator* manipulator) override { mProvider->setManipulator(manipulator); }
  void click() override
  {
    QTest::mousePress(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    QTest::mouseRelease(mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
  }
  // Qt takes an ended filter off the widget by itself.
  void end() override { mProvider.reset(); }
  bool ended() const override { return mProvider == nullptr; }

private:
  QWidget* mWidget;
  std::unique_ptr<Provider> mProvider;
};

enum OvLifetimeOrder
{
  // The manipulator ends while attached, then a click.
  eManipulatorEndsAttached,
  // The holder ends first, then a click, then its manipulator ends.
  eHolderEndsFirst,
  // Three attached, the middle one ends, then a click.
  eOneOfThreeEnds
};

struct OvLifetimeRow
{
  const char* name;
  std::unique_ptr<OvLifetimeHolder> (*make)(QWidget*);
  OvLifetimeOrder order;
};

std::unique_ptr<OvLifetimeHolder> handlerSlot(QWidget*)
{
  return std::make_unique<OvHandlerHolder>(true);
}

std::unique_ptr<OvLifetimeHolder> handlerList(QWidget*)
{
  return std::make_unique<OvHandlerHolder>(false);
}

std::unique_ptr<OvLifetimeHolder> manipulatorProvider(QWidget* widget)
{
  return std::make_unique<OvQtProviderHolder<OvQEventManipulatorProvider>>(widget);
}

std::unique_ptr<OvLifetimeHolder> mouseProvider(QWidget* widget)
{
  return std::make_unique<OvQtProviderHolder<OvQMouseEventProvider>>(widget);
}

const OvLifetimeRow cLifetimeRows[] = {
    {"HandlerSlotManipulatorEndsAttached", &handlerSlot, eManipulatorEndsAttached},
    {"HandlerListManipulatorEndsAttached", &handlerList, eManipulatorEndsAttached},
    {"ManipulatorProviderManipulatorEndsAttached", &manipulatorProvider, eManipulatorEndsAttached},
    {"MouseProviderManipulatorEndsAttached", &mouseProvider, eManipulatorEndsAttached},
    {"HandlerWithSlotEndsFirst", &handlerSlot, eHolderEndsFirst},
    {"HandlerWithListEndsFirst", &handlerList, eHolderEndsFirst},
    {"ManipulatorProviderEndsFirst", &manipulatorProvider, eHolderEndsFirst},
    {"MouseProviderEndsFirst", &mouseProvider, eHolderEndsFirst},
    {"HandlerSlotAndListOneOfThreeEnds", &handlerSlot, eOneOfThreeEnds},
    {"HandlerListOneOfThreeEnds", &handlerList, eOneOfThreeEnds},
};

// A shown widget that takes touch sequences, and the manipulators a case made.
class OvLifetimeWidgetTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    mWidget = std::make_unique<QWidget>();
    mWidget->resize(200, 100);
    mWidget->setAttribute(Qt::WA_AcceptTouchEvents);
    mWidget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mWidget.get()));
  }
  void TearDown() override
  {
    for (OvManipulator* manipulator : mAttached)
      manipulator->destroy();
    mWidget.reset();
    OvApplication::Testing::OvApplicationTest::TearDown();
  }

  void attach(OvLifetimeHolder& holder, const std::string& name, bool answer)
  {
    mAttached.push_back(new OvRecordingManipulator(mJournal, name, answer));
    holder.attach(mAttached.back());
  }
  // The manipulator at index ends, as its maker ends it.
  void end(std::size_t index)
  {
    mAttached[index]->destroy();
    mAttached.erase(mAttached.begin() + static_cast<std::ptrdiff_t>(index));
  }
  // The presses and releases of the journal, which it empties (the window system may add
  // moves and crossings of its own before a press).
  std::vector<std::string> takeClicks()
  {
    std::vector<std::string> clicks;
    for (const std::string& entry : mJournal)
      if (entry.find("EventButton") != std::string::npos)
        clicks.push_back(entry);
    mJournal.clear();
    return clicks;
  }

  std::unique_ptr<QWidget> mWidget;
  std::vector<std::string> mJournal;
  std::vector<OvManipulator*> mAttached;
};

class OvManipulatorLifetimeTest : public OvLifetimeWidgetTest, public ::testing::WithParamInterface<OvLifetimeRow>
{
};

// The holders never own their manipulators, and whoever made one ends it: one that ends while
// still attached, or after its holder, leaves nothing behind that a later event or end calls
// into, and the others attached keep getting the events in order.
TEST_P(OvManipulatorLifetimeTest, AnEndedManipulatorOrHolderIsNeverCalledAgain)
{
  const OvLifetimeRow& row = GetParam();
  std::unique_ptr<OvLifetimeHolder> holder = row.make(mWidget.get());
  attach(*holder, "first", false);
  if (row.order == eOneOfThreeEnds) {
    attach(*holder, "second", false);
    attach(*holder, "third", true);
  }
  holder->click();
  if (row.order == eOneOfThreeEnds) {
    EXPECT_EQ(takeClicks(), (std::vector<std::string>{"first:EventButtonPressed", "second:EventButtonPressed",
                                                      "third:EventButtonPressed", "first:EventButtonReleased",
                                                      "second:EventButtonReleased", "third:EventButtonReleased"}));
  } else {
    EXPECT_EQ(takeClicks(), (std::vector<std::string>{"first:EventButtonPressed", "first:EventButtonReleased"}));
  }

  switch (row.order) {
  case eManipulatorEndsAttached:
    end(0);
    holder->click();
    EXPECT_EQ(takeClicks(), std::vector<std::string>());
    break;
  case eHolderEndsFirst:
    holder->end();
    EXPECT_TRUE(holder->ended());
    holder->click();
    EXPECT_EQ(takeClicks(), std::vector<std::string>());
    end(0);
    break;
  case eOneOfThreeEnds:
    end(1);
    holder->click();
    EXPECT_EQ(takeClicks(), (std::vector<std::string>{"first:EventButtonPressed", "third:EventButtonPressed",
                                                      "first:EventButtonReleased", "third:EventButtonReleased"}));
    break;
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, OvManipulatorLifetimeTest, ::testing::ValuesIn(cLifetimeRows),
                         [](const ::testing::TestParamInfo<OvLifetimeRow>& info) { return info.param.name; });

// A manipulator that, the first time it gets an event, runs what it was given, then answers
// as told (it refuses by default).
class OvOnceManipulator : public OvRecordingManipulator
{
public:
  OvOnceManipulator(std::vector<std::string>& journal, std::function<void()> action, bool answer = false)
    : OvRecordingManipulator(journal, "once", answer)
    , mAction(std::move(action))
  {
  }
  bool handleEvents() override
  {
    std::function<void()> action;
    action.swap(mAction);
    if (action)
      action();
    return OvRecordingManipulator::handleEvents();
  }

private:
  std::function<void()> mAction;
};

// A manipulator that notes, for each event, whether the handler it is listed in still exists.
class OvHandlerWatchingManipulator : public OvRecordingManipulator
{
public:
  OvHandlerWatchingManipulator(std::vector<std::string>& journal, OvManipulatorEventHandler* handler)
    : OvRecordingManipulator(journal, "next", true)
    , mHandler(handler)
  {
  }
  bool handleEvents() override
  {
    mHandlerSeen.push_back(mHandler.get() != nullptr);
    return OvRecordingManipulator::handleEvents();
  }

  OvFoundation::OvGuardedObject mHandler;
  std::vector<bool> mHandlerSeen;
};

struct OvLetGoRow
{
  const char* name;
  // What the first manipulator does to the provider that holds the handler's only reference.
  void (*letGo)(std::unique_ptr<OvLifetimeSendingProvider>& provider);
};

const OvLetGoRow cLetGoRows[] = {
    {"the handler is taken off",
     [](std::unique_ptr<OvLifetimeSendingProvider>& provider) { provider->setEventHandler(nullptr); }},
    {"another handler replaces it",
     [](std::unique_ptr<OvLifetimeSendingProvider>& provider) {
       provider->setEventHandler(new OvManipulatorEventHandler);
     }},
    {"the provider ends", [](std::unique_ptr<OvLifetimeSendingProvider>& provider) { provider.reset(); }},
};

// A manipulator may make the provider let go of the handler that is offering it the event (a
// tool closing on a click): the handler still ends its round over the manipulators, then ends.
TEST(OvManipulatorHandlerLifetimeTest, AHandlerLetGoDuringItsRoundEndsAfterIt)
{
  for (const OvLetGoRow& row : cLetGoRows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> journal;
    std::unique_ptr<OvLifetimeSendingProvider> provider = std::make_unique<OvLifetimeSendingProvider>();
    OvManipulatorEventHandler* handler = new OvManipulatorEventHandler;
    provider->setEventHandler(handler);
    const OvFoundation::OvGuardedObject handlerGuard(handler);
    OvOnceManipulator* once = new OvOnceManipulator(journal, [&] { row.letGo(provider); });
    OvHandlerWatchingManipulator* next = new OvHandlerWatchingManipulator(journal, handler);
    handler->setManipulator(once);
    handler->setMultipleManipulators(next);

    OvLifetimeSendingProvider* sender = provider.get();
    sender->send(makeInputEvent(OvInputEvent::eEventMove));
    EXPECT_EQ(journal, (std::vector<std::string>{"once:EventMove", "next:EventMove"}));
    EXPECT_EQ(next->mHandlerSeen, std::vector<bool>{true});
    EXPECT_EQ(handlerGuard.get(), nullptr);
    once->destroy();
    next->destroy();
  }
}

struct OvEndedProviderRow
{
  const char* name;
  bool mouseProvider;
  bool touchToMouse;
};

const OvEndedProviderRow cEndedProviderRows[] = {
    {"manipulator provider", false, false},
    {"manipulator provider making mouse events of touches", false, true},
    {"mouse provider", true, false},
};

// The manipulator a Qt provider feeds may end the provider as it takes a touch (a tool
// closing on a tap): the provider's filter, still under way, neither reads it afterwards nor
// hands the ended provider the mouse event it made of the touch.
TEST_F(OvLifetimeWidgetTest, AProviderEndedByItsManipulatorConvertsNothingMore)
{
  QTouchDevice* device = QTest::createTouchDevice();
  for (const OvEndedProviderRow& row : cEndedProviderRows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<QObject> provider;
    OvOnceManipulator* once = new OvOnceManipulator(
        mJournal, [&] { provider.reset(); }, true);
    mAttached.push_back(once);
    if (row.mouseProvider) {
      OvQMouseEventProvider* mouse = new OvQMouseEventProvider;
      mouse->setManipulator(once);
      provider.reset(mouse);
    } else {
      OvQEventManipulatorProvider* manipulatorProvider = new OvQEventManipulatorProvider;
      manipulatorProvider->setManipulator(once);
      manipulatorProvider->setTouchToMouseConversion(row.touchToMouse);
      takeReports();
      provider.reset(manipulatorProvider);
    }
    mWidget->installEventFilter(provider.get());
    QTest::touchEvent(mWidget.get(), device).press(0, QPoint(5, 6), mWidget.get());
    EXPECT_EQ(provider, nullptr);
    QTest::touchEvent(mWidget.get(), device).release(0, QPoint(5, 6), mWidget.get());
    EXPECT_EQ(mJournal, std::vector<std::string>{"once:EventTouchBegin"});
    mJournal.clear();
  }
}

struct OvEndedCanvasProviderRow
{
  const char* name;
  // The answer of the manipulator that ends the provider.
  bool answer;
  void (*act)(QWidget* widget);
};

void clickAt(QWidget* widget, const QPoint& at)
{
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void moveTo(QWidget* widget, const QPoint& at)
{
  // Qt hands a move without buttons only to a widget that tracks the mouse.
  widget->setMouseTracking(true);
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  widget->setMouseTracking(false);
}

const OvEndedCanvasProviderRow cEndedCanvasProviderRows[] = {
    {"a press the view uses", true, [](QWidget* widget) { clickAt(widget, QPoint(20, 50)); }},
    {"a press the view refuses", false, [](QWidget* widget) { clickAt(widget, QPoint(20, 50)); }},
    {"a move into the view", true, [](QWidget* widget) { moveTo(widget, QPoint(20, 50)); }},
    {"a move the view refuses", false, [](QWidget* widget) { moveTo(widget, QPoint(20, 50)); }},
};

// The same for the provider routing to the views of a canvas: once a view's manipulator has
// ended it, no crossing follows and nothing of the provider is written.
TEST_F(OvLifetimeWidgetTest, ACanvasProviderEndedByAViewsManipulatorRoutesNothingMore)
{
  for (const OvEndedCanvasProviderRow& row : cEndedCanvasProviderRows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<OvQEventCanvasProvider> provider = std::make_unique<OvQEventCanvasProvider>();
    OvOnceManipulator* once = new OvOnceManipulator(
        mJournal, [&] { provider.reset(); }, row.answer);
    mAttached.push_back(once);
    std::unique_ptr<OvGraphics::OvCanvas> canvas = std::make_unique<OvGraphics::OvCanvas>(200, 100);
    OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
    OvGraphics::OvGraphicsPass* pass = OvGraphics::OvGraphicsPass::create();
    OvManipulatorEventHandler* handler = new OvManipulatorEventHandler;
    handler->setManipulator(once);
    pass->setEventHandler(handler);
    view->setMainPass(pass, true);
    canvas->insertGraphicsViewMultiPass(view, -1);
    canvas->attachCanvasToViews(true);
    provider->setCanvas(canvas.get());
    mWidget->installEventFilter(provider.get());

    row.act(mWidget.get());
    EXPECT_EQ(provider, nullptr);
    ASSERT_FALSE(mJournal.empty());
    EXPECT_EQ(mJournal.size(), 1u) << mJournal.back();
    mJournal.clear();
  }
}

// What a view's manipulator ends as it takes an event: the canvas (an author closing the
// editor whose 3D view holds it), the view it works in, that view's pass, or the view below.
enum OvEndedByManipulator
{
  eTheCanvasEnds,
  eItsViewEnds,
  eItsPassEnds,
  eTheViewBelowEnds
};

// Records as OvRecordingManipulator does and, on the first event of its type, ends what it
// was told.
class OvArmedManipulator : public OvRecordingManipulator
{
public:
  OvArmedManipulator(std::vector<std::string>& journal, bool answer, OvInputEvent::OvEventType trigger,
                     std::function<void()> action)
    : OvRecordingManipulator(journal, "over", answer)
    , mTrigger(trigger)
    , mAction(std::move(action))
  {
  }
  bool handleEvents() override
  {
    const bool used = OvRecordingManipulator::handleEvents();
    if (getInputEvent().getType() == mTrigger && mAction) {
      std::function<void()> action;
      action.swap(mAction);
      action();
    }
    return used;
  }

private:
  OvInputEvent::OvEventType mTrigger;
  std::function<void()> mAction;
};

// What the widget is sent, at (20, 50).
enum OvWidgetInput
{
  ePress,
  eRelease,
  eMove,
  eKey
};

void sendToWidget(QWidget* widget, OvWidgetInput input)
{
  const QPoint at(20, 50);
  if (input == eKey) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(widget, &key);
    return;
  }
  if (input == eMove) {
    moveTo(widget, at);
    return;
  }
  QMouseEvent mouse(input == ePress ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at,
                    widget->mapToGlobal(at), Qt::LeftButton, input == ePress ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &mouse);
}

struct OvEndedRoutingRow
{
  const char* name;
  OvEndedByManipulator ended;
  // The answer of the manipulator that ends something, and the first event type it ends it on.
  bool used;
  OvInputEvent::OvEventType trigger;
  std::vector<OvWidgetInput> inputs;
  std::vector<std::string> expected;
};

const OvInputEvent::OvEventType ePressed = OvInputEvent::eEventButtonPressed;
const OvInputEvent::OvEventType eReleased = OvInputEvent::eEventButtonReleased;
const OvInputEvent::OvEventType eMoved = OvInputEvent::eEventMove;

const OvEndedRoutingRow cEndedRoutingRows[] = {
    {"press used, canvas ends", eTheCanvasEnds, true, ePressed, {ePress, eRelease}, {"over:EventButtonPressed"}},
    {"press refused, canvas ends", eTheCanvasEnds, false, ePressed, {ePress, eRelease}, {"over:EventButtonPressed"}},
    {"press used, view ends",
     eItsViewEnds,
     true,
     ePressed,
     {ePress, eRelease},
     {"over:EventButtonPressed", "under:EventButtonReleased"}},
    {"press refused, view ends",
     eItsViewEnds,
     false,
     ePressed,
     {ePress, eRelease},
     {"over:EventButtonPressed", "under:EventButtonPressed", "under:EventButtonReleased"}},
    {"press used, pass ends", eItsPassEnds, true, ePressed, {ePress, eRelease}, {"over:EventButtonPressed"}},
    {"press refused, pass ends",
     eItsPassEnds,
     false,
     ePressed,
     {ePress, eRelease},
     {"over:EventButtonPressed", "under:EventButtonPressed", "under:EventButtonReleased"}},
    {"press used, view below ends",
     eTheViewBelowEnds,
     true,
     ePressed,
     {ePress, eRelease},
     {"over:EventButtonPressed", "over:EventButtonReleased"}},
    {"press refused, view below ends",
     eTheViewBelowEnds,
     false,
     ePressed,
     {ePress, eRelease},
     {"over:EventButtonPressed", "over:EventButtonReleased"}},
    {"release to the captured view, canvas ends",
     eTheCanvasEnds,
     true,
     eReleased,
     {ePress, eRelease},
     {"over:EventButtonPressed", "over:EventButtonReleased"}},
    {"release to the captured view, view ends",
     eItsViewEnds,
     true,
     eReleased,
     {ePress, eRelease},
     {"over:EventButtonPressed", "over:EventButtonReleased"}},
    {"release to the captured view, pass ends",
     eItsPassEnds,
     true,
     eReleased,
     {ePress, eRelease},
     {"over:EventButtonPressed", "over:EventButtonReleased"}},
    {"move used, canvas ends", eTheCanvasEnds, true, eMoved, {eMove}, {"over:EventMove"}},
    {"move refused, canvas ends", eTheCanvasEnds, false, eMoved, {eMove}, {"over:EventMove"}},
    {"move used, view ends", eItsViewEnds, true, eMoved, {eMove}, {"over:EventMove"}},
    {"move refused, view ends",
     eItsViewEnds,
     false,
     eMoved,
     {eMove},
     {"over:EventMove", "under:EventMove", "under:EventEnter"}},
    {"move used, pass ends", eItsPassEnds, true, eMoved, {eMove}, {"over:EventMove"}},
    {"move refused, pass ends",
     eItsPassEnds,
     false,
     eMoved,
     {eMove},
     {"over:EventMove", "under:EventMove", "under:EventEnter"}},
    {"move used, view below ends", eTheViewBelowEnds, true, eMoved, {eMove}, {"over:EventMove", "over:EventEnter"}},
    {"move refused, view below ends", eTheViewBelowEnds, false, eMoved, {eMove}, {"over:EventMove"}},
    {"key to the focused view, canvas ends",
     eTheCanvasEnds,
     true,
     OvInputEvent::eEventKeyPressed,
     {ePress, eRelease, eKey},
     {"over:EventButtonPressed", "over:EventButtonReleased", "over:EventKeyPressed"}},
};

// The manipulator of a view the provider routes to may end the canvas, its view, its pass or
// another view: the provider, still routing, touches none of them again (no fallback to an
// ended canvas, no offer to an ended view), and keeps no ended view as captured, focused or
// hovered; what is left goes on taking the events.
TEST_F(OvLifetimeWidgetTest, WhatAViewsManipulatorEndsIsNeverTouchedAgainByTheCanvasProvider)
{
  for (const OvEndedRoutingRow& row : cEndedRoutingRows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<OvGraphics::OvCanvas> canvas = std::make_unique<OvGraphics::OvCanvas>(200, 100);
    OvGraphics::OvGraphicsViewMultiPass* views[2] = {};
    OvGraphics::OvGraphicsViewMultiPass*& under = views[0];
    OvGraphics::OvGraphicsViewMultiPass*& over = views[1];
    const std::function<void()> actions[] = {
        [&] { canvas.reset(); },
        [&] { canvas->removeGraphicsViewMultiPass(*over, true); },
        [&] { over->setMainPass(nullptr, true); },
        [&] { canvas->removeGraphicsViewMultiPass(*under, true); },
    };
    mAttached.push_back(new OvRecordingManipulator(mJournal, "under", true));
    mAttached.push_back(new OvArmedManipulator(mJournal, row.used, row.trigger, actions[row.ended]));
    for (int i = 0; i < 2; ++i) {
      views[i] = OvGraphics::OvGraphicsViewMultiPass::create();
      OvGraphics::OvGraphicsPass* pass = OvGraphics::OvGraphicsPass::create();
      OvManipulatorEventHandler* handler = new OvManipulatorEventHandler;
      handler->setManipulator(mAttached[mAttached.size() - 2 + i]);
      pass->setEventHandler(handler);
      views[i]->setMainPass(pass, true);
      canvas->insertGraphicsViewMultiPass(views[i], -1);
    }
    canvas->attachCanvasToViews(true);
    OvQEventCanvasProvider provider;
    provider.setCanvas(canvas.get());
    mWidget->installEventFilter(&provider);

    for (OvWidgetInput input : row.inputs)
      sendToWidget(mWidget.get(), input);
    EXPECT_EQ(mJournal, row.expected);
    mJournal.clear();
    EXPECT_EQ(canvas == nullptr, row.ended == eTheCanvasEnds);
    EXPECT_EQ(provider.getCanvas(), canvas.get());
    if (canvas == nullptr)
      continue;
    const std::vector<OvGraphics::OvGraphicsViewMultiPass*>& listed = canvas->getAllGraphicsViewsMultiPass();
    for (OvGraphics::OvGraphicsViewMultiPass* kept :
         {provider.getCapturedView(), provider.getFocusedView(), provider.getHoveredView()})
      EXPECT_TRUE(kept == nullptr || std::find(listed.begin(), listed.end(), kept) != listed.end());
  }
}

} // namespace
