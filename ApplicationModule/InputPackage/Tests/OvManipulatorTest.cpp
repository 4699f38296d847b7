/*
 * Checks how manipulators store and answer input events, how an event handler passes an event
 * along a chain of them, what the type registry says about both types, and how event providers
 * count references on a handler. Recording manipulators append their name and the event type to a
 * journal, which the tests compare to see who was asked and in what order. Manipulators are
 * destroyed explicitly, while the handlers that tests build with new are held by reference count,
 * so those tests take a reference of their own and drop it at the end.
 */
#include "InputPackage/OvEventProvider.h"
#include "InputPackage/OvManipulator.h"
#include "InputPackage/OvManipulatorEventHandler.h"
#include "InputPackage/Tests/OvInputTestSupport.h"
#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvEventHandler.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvType.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvApplication;
using OvApplication::Testing::makeInputEvent;
using OvApplication::Testing::makeTouchEvent;
using OvApplication::Testing::OvRecordingManipulator;
using OvFoundation::OvInputEvent;

namespace {

class OvManipulatorTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  // Destroys what is still listed in mMade before the base fixture is torn down. A test that
  // destroys a listed manipulator itself must take it off the list first, or it would be destroyed
  // twice.
  void TearDown() override
  {
    for (OvManipulator* manipulator : mMade)
      manipulator->destroy();
    OvApplication::Testing::OvApplicationTest::TearDown();
  }

  // The answer is what the recorder returns for an event it is given: true claims the event, false
  // lets a handler go on to the next manipulator. The fixture keeps the job of destroying the
  // result.
  OvRecordingManipulator* make(const std::string& name, bool answer)
  {
    OvRecordingManipulator* manipulator = new OvRecordingManipulator(mJournal, name, answer);
    mMade.push_back(manipulator);
    return manipulator;
  }

  // Shared by the recorders of one test, so its order is the order in which they were asked.
  // Entries read "name:EventType", such as "m:EventMove".
  std::vector<std::string> mJournal;
  std::vector<OvManipulator*> mMade;
};

struct OvTouchMarkRow
{
  const char* name;
  // Number of touch updates sent between the begin and the end.
  int updates;
  // Button value expected on the last update, which is the previous event once the end has
  // arrived.
  int expectedPreviousButtons;
};

// Takes the journal and cleanup from the fixture and adds only the parameter interface, since the
// fixture is already a test class.
class OvTouchMarkTest : public OvManipulatorTest, public ::testing::WithParamInterface<OvTouchMarkRow>
{
};

// The events after a touch begin are marked -1, then 31, so that a tap can be told from a drag.
TEST_P(OvTouchMarkTest, ThePreviousEventAtTheEndCarriesTheMark)
{
  OvRecordingManipulator* manipulator = make("m", true);
  manipulator->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchBegin, {}));
  // The points are (0,0), (1,1) and so on. With two updates the first gets -1 and the second 31,
  // and the end event then pushes the second into the previous slot, so 31 is read.
  for (int i = 0; i < GetParam().updates; ++i)
    manipulator->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchUpdate, {{i, i}}));
  manipulator->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchEnd, {{5, 5}}));
  EXPECT_EQ(manipulator->getPreviousInputEvent().getType(), OvInputEvent::eEventTouchUpdate);
  EXPECT_EQ(manipulator->getPreviousInputEvent().getButtons(), GetParam().expectedPreviousButtons);
  EXPECT_EQ(manipulator->getInputEvent().getType(), OvInputEvent::eEventTouchEnd);
}

// The third row shows that the marks stop after two updates: a third one keeps the plain button
// value 0.
const OvTouchMarkRow cTouchMarks[] = {
    {"OneUpdate", 1, -1},
    {"TwoUpdates", 2, 31},
    {"ThreeUpdates", 3, 0},
};

INSTANTIATE_TEST_SUITE_P(Sequences, OvTouchMarkTest, ::testing::ValuesIn(cTouchMarks),
                         [](const ::testing::TestParamInfo<OvTouchMarkRow>& info) {
                           // The row name becomes part of the test name, so it must be unique
                           // within the table and hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST_F(OvManipulatorTest, ARefusedObjectIsReportedAsAWarningAndLeavesTheStoredOne)
{
  OvRecordingManipulator* manipulator = make("m", true);
  OvManipulator* target = make("target", false);
  manipulator->mAcceptObjects = true;
  manipulator->setObject(target);
  EXPECT_EQ(manipulator->getObject(), target);
  EXPECT_EQ(manipulator->mInitializations, 1);
  EXPECT_TRUE(takeReports().empty());

  // Null is refused even by a manipulator that accepts objects, so it can't be used to clear the
  // stored object. The initialization count staying at 1 shows that a refusal doesn't initialize
  // again.
  manipulator->setObject(nullptr);
  EXPECT_EQ(manipulator->getObject(), target);
  EXPECT_EQ(manipulator->mInitializations, 1);
  // The stored error has to be examined before takeReports() is called, because that call empties
  // the store.
  ASSERT_EQ(mReports.getHandler()->getNbExceptionStored(), 1u);
  const OvFoundation::OvError* error =
      dynamic_cast<const OvFoundation::OvError*>(mReports.getHandler()->getException(0));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->getLevel(), OvFoundation::OvError::eWarning);
  EXPECT_EQ(takeReports(), (std::vector<std::string>{"OvManipulator: setObject(): object do not fit requirements"}));

  // The base manipulator accepts nothing.
  OvManipulator* base = OvManipulator::create();
  mMade.push_back(base);
  base->setObject(target);
  EXPECT_EQ(base->getObject(), nullptr);
  EXPECT_EQ(takeReports().size(), 1u);
  EXPECT_FALSE(base->setInputEvent(makeInputEvent(OvInputEvent::eEventMove)));
}

TEST_F(OvManipulatorTest, DisabledOrUnconvertedEventsAreNotStored)
{
  OvRecordingManipulator* manipulator = make("m", true);
  EXPECT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, 3, 4)));
  manipulator->setIsEnabled(false);
  EXPECT_FALSE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed)));
  EXPECT_EQ(manipulator->getInputEvent().getType(), OvInputEvent::eEventMove);
  manipulator->setIsEnabled(true);
  // This event is refused although the manipulator is enabled again. The stored position still
  // being x = 3 shows that the first move was not overwritten.
  EXPECT_FALSE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventQtNotManaged)));
  EXPECT_EQ(manipulator->getInputEvent().getX(), 3);
  EXPECT_EQ(mJournal, (std::vector<std::string>{"m:EventMove"}));
  EXPECT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventWheel), OvFoundation::OvVec3<double>()));
  // The previous event is the first move, so the two refused events did not shift the stored pair
  // either.
  EXPECT_EQ(manipulator->getPreviousInputEvent().getType(), OvInputEvent::eEventMove);
}

TEST_F(OvManipulatorTest, ResetKeepsATouchSequenceAndForgetsMouseEvents)
{
  OvRecordingManipulator* manipulator = make("m", true);
  // The press becomes the previous event once the touch update arrives. The reset then has one
  // mouse event to forget and one touch event to keep, with its single point.
  manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, 1, 1));
  manipulator->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchUpdate, {{2, 2}}));
  manipulator->reset();
  EXPECT_EQ(manipulator->getPreviousInputEvent().getType(), OvInputEvent::eEventNone);
  EXPECT_EQ(manipulator->getInputEvent().getType(), OvInputEvent::eEventTouchUpdate);
  EXPECT_EQ(manipulator->getInputEvent().getPointsList().size(), 1u);
}

TEST_F(OvManipulatorTest, ViewAndMultiPassViewExcludeEachOther)
{
  OvRecordingManipulator* manipulator = make("m", true);
  OvGraphics::OvGraphicsView* view = OvGraphics::OvGraphicsView::create();
  OvGraphics::OvGraphicsViewMultiPass* multiPass = OvGraphics::OvGraphicsViewMultiPass::create();
  // Each setter is called while the other kind of view is set, so both directions of the exclusion
  // are covered.
  manipulator->setViewMultiPass(multiPass);
  manipulator->setView(view);
  EXPECT_EQ(manipulator->getView(), view);
  EXPECT_EQ(manipulator->getViewMultiPass(), nullptr);
  manipulator->setViewMultiPass(multiPass);
  EXPECT_EQ(manipulator->getView(), nullptr);
  EXPECT_EQ(manipulator->editViewMultiPass(), multiPass);
  view->destroy();
  multiPass->destroy();
}

// A view destroyed while a manipulator works in it is no longer the manipulator's: the
// manipulator, and a copy made before, read no view instead of the freed one.
TEST_F(OvManipulatorTest, ADestroyedViewIsLetGo)
{
  for (bool multiPass : {false, true}) {
    SCOPED_TRACE(multiPass ? "multi-pass view" : "view");
    OvRecordingManipulator* manipulator = make("m", true);
    // Both view classes convert to this base, so one destroy() call below serves both passes of
    // the loop.
    OvFoundation::OvObject* destroyed = nullptr;
    if (multiPass) {
      OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
      manipulator->setViewMultiPass(view);
      destroyed = view;
    } else {
      OvGraphics::OvGraphicsView* view = OvGraphics::OvGraphicsView::create();
      manipulator->setView(view);
      destroyed = view;
    }
    // The copy lives on the stack and ends with each pass, so it must not be added to mMade. It
    // has to be made before the view is destroyed to show that it is told as well.
    OvRecordingManipulator copy(*manipulator);
    destroyed->destroy();
    for (const OvManipulator* m :
         {static_cast<const OvManipulator*>(manipulator), static_cast<const OvManipulator*>(&copy)}) {
      EXPECT_EQ(m->getView(), nullptr);
      EXPECT_EQ(m->getViewMultiPass(), nullptr);
    }
  }
}

TEST_F(OvManipulatorTest, TheHandlerOffersTheEventInOrderUntilOneUsesIt)
{
  OvManipulatorEventHandler* handler = new OvManipulatorEventHandler;
  handler->addReference();
  handler->setManipulator(make("first", false));
  OvRecordingManipulator* second = make("second", false);
  OvRecordingManipulator* third = make("third", true);
  // Adding null or a manipulator already in the list changes nothing: four calls leave two
  // elements, second at index 0 and third at index 1. An index outside the list, negative
  // included, gives null.
  handler->setMultipleManipulators(second);
  handler->setMultipleManipulators(nullptr);
  handler->setMultipleManipulators(second);
  handler->setMultipleManipulators(third);
  EXPECT_EQ(handler->getNbElementManipulators(), 2u);
  EXPECT_EQ(handler->getElementManipulator(1), third);
  EXPECT_EQ(handler->getElementManipulator(5), nullptr);
  EXPECT_EQ(handler->getElementManipulator(-1), nullptr);

  const OvInputEvent move = makeInputEvent(OvInputEvent::eEventMove);
  EXPECT_TRUE(handler->handleEvent(move, nullptr, nullptr));
  EXPECT_EQ(mJournal, (std::vector<std::string>{"first:EventMove", "second:EventMove", "third:EventMove"}));
  // The handler writes its answer into the event even though the event is const, which is why each
  // dispatch below uses a fresh one.
  EXPECT_EQ(move.getInternalEventReturn(), OvInputEvent::eReturnTrue);

  // A destroyed manipulator reads null and is passed over; nobody using the event gives 0.
  third->destroy();
  // Removing the last entry is right only because third was the last one made.
  mMade.pop_back();
  EXPECT_EQ(handler->getElementManipulator(1), nullptr);
  mJournal.clear();
  const OvInputEvent press = makeInputEvent(OvInputEvent::eEventButtonPressed);
  EXPECT_FALSE(handler->handleEvent(press, nullptr, nullptr));
  EXPECT_EQ(mJournal, (std::vector<std::string>{"first:EventButtonPressed", "second:EventButtonPressed"}));
  EXPECT_EQ(press.getInternalEventReturn(), OvInputEvent::eReturnFalse);

  EXPECT_TRUE(handler->removeMultipleManipulator(second));
  EXPECT_FALSE(handler->removeMultipleManipulator(second));
  handler->setManipulator(nullptr);
  const OvInputEvent untouched = makeInputEvent(OvInputEvent::eEventMove);
  EXPECT_FALSE(handler->handleEvent(untouched, nullptr, nullptr));
  // With no manipulator left to ask, the answer stays unset. This differs from the false written
  // above, where manipulators were asked and refused.
  EXPECT_EQ(untouched.getInternalEventReturn(), OvInputEvent::eReturnNotSet);
  handler->removeReference();
}

// A manipulator that destroys another one when it gets an event, and refuses the event.
class OvDestroyingManipulator : public OvRecordingManipulator
{
public:
  // The victim is held by reference to the caller's pointer, so that variable must still exist
  // whenever an event reaches this object.
  OvDestroyingManipulator(std::vector<std::string>& journal, OvManipulator*& victim)
    : OvRecordingManipulator(journal, "destroyer", false)
    , mVictim(victim)
  {
  }
  bool handleEvents() override
  {
    if (mVictim != nullptr) {
      mVictim->destroy();
      // Clearing the pointer keeps a later event from destroying the victim again, and the caller
      // sees the null too.
      mVictim = nullptr;
    }
    return OvRecordingManipulator::handleEvents();
  }
  OvManipulator*& mVictim;
};

TEST_F(OvManipulatorTest, AManipulatorDestroyedDuringTheDispatchIsNotAsked)
{
  OvManipulatorEventHandler* handler = new OvManipulatorEventHandler;
  handler->addReference();
  // Not added to mMade, because the destroyer ends its life during the dispatch.
  OvManipulator* victim = new OvRecordingManipulator(mJournal, "victim", true);
  OvDestroyingManipulator* destroyer = new OvDestroyingManipulator(mJournal, victim);
  mMade.push_back(destroyer);
  handler->setManipulator(destroyer);
  handler->setMultipleManipulators(victim);
  handler->setMultipleManipulators(make("last", true));
  EXPECT_TRUE(handler->handleEvent(makeInputEvent(OvInputEvent::eEventMove), nullptr, nullptr));
  // The victim would have answered true and stopped the chain. The entry for "last" therefore
  // shows that it was skipped and that the walk went on past its emptied place.
  EXPECT_EQ(mJournal, (std::vector<std::string>{"destroyer:EventMove", "last:EventMove"}));
  EXPECT_EQ(handler->getElementManipulator(0), nullptr);
  handler->removeReference();
}

struct OvManipulatorTypeRow
{
  const char* name;
  const char* parent;
  // Whether the registry can build the type from its name. It also decides the expected number of
  // published constructors, 1 or 0.
  bool createdByName;
};

class OvManipulatorTypeTest : public ::testing::TestWithParam<OvManipulatorTypeRow>
{
};

TEST_P(OvManipulatorTypeTest, TheRegistryHoldsTheTypeWithItsParent)
{
  const OvManipulatorTypeRow& row = GetParam();
  const OvFoundation::OvType* type = OvFoundation::OvType::getType(row.name);
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->getParent(), nullptr);
  EXPECT_EQ(type->getParent()->getName(), row.parent);
  // Nothing is published for scripts beyond the constructor.
  EXPECT_EQ(type->getNbMethods(), 0u);
  EXPECT_EQ(type->getNbStaticMethods(), 0u);
  EXPECT_EQ(type->getNbAttributes(), 0u);
  EXPECT_EQ(type->getNbConstructors(), row.createdByName ? 1u : 0u);
  // For OvManipulator this gives null, although its own static create() works, because no
  // constructor is published for it.
  OvFoundation::OvObject* made = OvFoundation::OvObject::create(row.name);
  EXPECT_EQ(made != nullptr, row.createdByName);
  if (made != nullptr) {
    EXPECT_EQ(&made->getObjectType(), type);
    // Only the handler row gets here, so casting to that one class is enough.
    EXPECT_NE(OvManipulatorEventHandler::cast(made), nullptr);
    made->destroy();
  }
}

const OvManipulatorTypeRow cManipulatorTypes[] = {
    {"OvManipulator", "OvObject", false},
    {"OvManipulatorEventHandler", "OvPassEventHandler", true},
};

INSTANTIATE_TEST_SUITE_P(Types, OvManipulatorTypeTest, ::testing::ValuesIn(cManipulatorTypes),
                         [](const ::testing::TestParamInfo<OvManipulatorTypeRow>& info) {
                           return std::string(info.param.name);
                         });

TEST(OvManipulatorCastTest, CastFollowsTheDynamicClass)
{
  OvManipulator* manipulator = OvManipulator::create();
  EXPECT_EQ(OvManipulator::cast(manipulator), manipulator);
  EXPECT_EQ(OvManipulatorEventHandler::cast(manipulator), nullptr);
  EXPECT_EQ(&manipulator->getObjectType(), &OvManipulator::getType());
  // Casting null is allowed and gives null.
  EXPECT_EQ(OvManipulator::cast(nullptr), nullptr);
  manipulator->destroy();
}

// A provider that sends on demand.
class OvSendingProvider : public OvEventProvider
{
public:
  // Lets a test trigger the inherited sendInputEvent() directly.
  void send(const OvInputEvent& event) { sendInputEvent(event); }
};

TEST(OvEventProviderTest, ProvidersHoldOneReferenceEachOnTheirHandler)
{
  std::vector<std::string> journal;
  OvRecordingManipulator* manipulator = new OvRecordingManipulator(journal, "m", true);
  OvManipulatorEventHandler* handler = new OvManipulatorEventHandler;
  handler->setManipulator(manipulator);
  // The test's own reference, the first of the count. It keeps the handler alive after the
  // providers are gone.
  handler->addReference();
  {
    OvSendingProvider provider;
    // Sending with no handler set does nothing, so the journal later holds the key event alone.
    provider.send(makeInputEvent(OvInputEvent::eEventMove));
    provider.setEventHandler(handler);
    // Setting the same handler again must not count twice: one for the test and one for the
    // provider make 2. The copy brings it to 3, and clearing the copy's handler returns it to 2.
    provider.setEventHandler(handler);
    EXPECT_EQ(handler->getNbReferences(), 2u);
    OvSendingProvider copy(provider);
    EXPECT_EQ(handler->getNbReferences(), 3u);
    copy.send(makeInputEvent(OvInputEvent::eEventKeyPressed));
    EXPECT_EQ(journal, (std::vector<std::string>{"m:EventKeyPressed"}));
    copy.setEventHandler(nullptr);
    EXPECT_EQ(handler->getNbReferences(), 2u);
  }
  // The provider gave back its reference when its scope ended, leaving the test's own.
  EXPECT_EQ(handler->getNbReferences(), 1u);
  handler->removeReference();
  // The handler does not destroy its manipulator, so the test has to, while the journal still
  // exists.
  manipulator->destroy();
}

} // namespace
