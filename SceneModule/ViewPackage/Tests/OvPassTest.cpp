/*
 * Exercises passes, pass groups, views and the canvas of the view package by building them in
 * memory and reading back their lists, sizes, areas and recorded events, without drawing a frame.
 * The early tests take a pass or a group alone, the stream tests save and load groups, and the
 * later ones put views on a canvas and send events to it. On the input path an event goes from the
 * canvas to its event handler, to a view, to that view's pass and then to the pass's handlers,
 * which write into a shared journal that the tests compare. Ownership runs the same way down:
 * resetting the canvas ends its views and their main passes, so raw pointers to them hold good
 * only until then. Objects that nothing else owns are wrapped in OvHeld or destroyed by the test
 * itself.
 */
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvDepthCanvasUnitState.h"
#include "GraphicsPackage/OvStencilCanvasUnitState.h"
#include "OvPassTestSupport.h"
#include "GraphicsPackage/Tests/OvViewTestSupport.h"
#include "ViewPackage/OvCanvasEventHandler.h"
#include "ViewPackage/OvGraphicsPassGroup.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvSlot.h"
#include "ViewPackage/OvPassActivation.h"
#include "ViewPackage/OvView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPassTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvInputEvent;
using OvFoundation::OvVec2;

namespace {

// A graphics object released as its holders release it.
template <class T> struct OvHeld
{
  // Adds a reference of its own, so an object fresh from create() is counted while the test hands
  // it around. The destructor gives back exactly this one.
  explicit OvHeld(T* o)
    : object(o)
  {
    object->addReference();
  }
  // The reference goes first and destroy(true) second, because a counted object is kept: a group
  // that another holder still counts outlives this call, as the shared-group test below shows.
  ~OvHeld()
  {
    object->removeReference();
    object->destroy(true);
  }
  T* operator->() const { return object; }
  // Public, because the save, round-trip and clear-state helpers need the object itself and not
  // the holder.
  T* object;
};

// One call of computeSizeComponent for a single axis: the parent's size, the pass's own size
// setting and the mode that says how a setting below one is read.
struct OvSizeCase
{
  const char* name;
  OvBaseGraphicsPass::OvResizeMode mode;
  int32_t parent;
  int32_t size;
  int32_t expected;
};

// Empty on purpose: it gives the parameterised suite a name of its own, to which the cases below
// are bound.
class OvPassSizeTest : public ::testing::TestWithParam<OvSizeCase>
{
};

TEST_P(OvPassSizeTest, ComponentFollowsTheResizeMode)
{
  const OvSizeCase& c = GetParam();
  EXPECT_EQ(OvBaseGraphicsPass::computeSizeComponent(c.parent, c.size, c.mode), c.expected);
}

// With the divisor mode a negative size is a shift: 800 with -1 gives 400, 100 with -3 gives 12
// (12.5 rounded down), and 5 with -2 would give 1 but is raised to 2. The multiplicator shifts the
// other way, so 2^30 with -5 overflows and is held at INT_MAX. The factor mode multiplies: 800
// with -2 gives 1600, and 0 stays 0 where the divisor mode takes the parent's size. INT_MIN is
// listed because its negation does not fit in 32 bits.
const OvSizeCase cSizeCases[] = {
    {"Absolute", OvBaseGraphicsPass::eDivisorPowerOfTwo, 800, 123, 123},
    {"ZeroIsTheParent", OvBaseGraphicsPass::eDivisorPowerOfTwo, 800, 0, 800},
    {"Half", OvBaseGraphicsPass::eDivisorPowerOfTwo, 800, -1, 400},
    {"EighthRoundsDown", OvBaseGraphicsPass::eDivisorPowerOfTwo, 100, -3, 12},
    {"AtLeastTwo", OvBaseGraphicsPass::eDivisorPowerOfTwo, 5, -2, 2},
    {"TenShiftsAtLeastTwo", OvBaseGraphicsPass::eDivisorPowerOfTwo, 800, -10, 2},
    {"MostNegativeShift", OvBaseGraphicsPass::eDivisorPowerOfTwo, 800, INT_MIN, 2},
    {"Twice", OvBaseGraphicsPass::eMultiplicatorOfTwo, 100, -1, 200},
    {"MultiplicatorAtLeastTwo", OvBaseGraphicsPass::eMultiplicatorOfTwo, 0, -4, 2},
    {"MultiplicatorClamped", OvBaseGraphicsPass::eMultiplicatorOfTwo, 1 << 30, -5, INT_MAX},
    {"FactorTwo", OvBaseGraphicsPass::eFactor, 800, -2, 1600},
    {"FactorZero", OvBaseGraphicsPass::eFactor, 800, 0, 0},
    {"FactorClamped", OvBaseGraphicsPass::eFactor, 1 << 20, INT_MIN, INT_MAX},
    {"UnknownMode", OvBaseGraphicsPass::eNbResizeMode, 800, -1, 0},
};

// The name becomes part of the test's name, where gtest accepts only letters, digits and
// underscores and wants no duplicates. New rows above must keep to that, unlike the free-text row
// names used with SCOPED_TRACE.
INSTANTIATE_TEST_SUITE_P(Cases, OvPassSizeTest, ::testing::ValuesIn(cSizeCases),
                         [](const ::testing::TestParamInfo<OvSizeCase>& info) { return std::string(info.param.name); });

TEST(OvBaseGraphicsPassTest, EventHandlerListKeepsItsIndexRules)
{
  OvHeld<OvGraphicsPass> pass(OvGraphicsPass::create());
  std::vector<std::string> journal;
  OvRecordingHandler* a = new OvRecordingHandler(journal, "a", false);
  OvRecordingHandler* b = new OvRecordingHandler(journal, "b", true);
  OvRecordingHandler* c = new OvRecordingHandler(journal, "c", true);
  // An empty list answers null even for index 0, while a filled one answers an index past its end
  // with the last handler.
  EXPECT_EQ(pass->editEventHandler(0), nullptr);
  pass->addEventHandler(a, 0);
  // Index 5 is past the end of a one-entry list, so b is appended. Inserting c at 1 then pushes it
  // back, and the order becomes a, c, b.
  pass->addEventHandler(b, 5);
  pass->addEventHandler(c, 1);
  ASSERT_EQ(pass->getNbEventHandlers(), 3u);
  EXPECT_EQ(pass->editEventHandler(0), a);
  EXPECT_EQ(pass->editEventHandler(1), c);
  // Both -1 and an index that is too large mean the last entry, here b.
  EXPECT_EQ(pass->editEventHandler(-1), b);
  EXPECT_EQ(pass->editEventHandler(7), b);

  // The first handler that consumes the event ends the dispatch.
  const OvInputEvent move = makeEvent(OvInputEvent::eEventMove, 1, 2);
  // The handler a is built not to consume, so the event moves on to c, which does. The handler b
  // comes after c and is not asked, hence no entry for it.
  EXPECT_TRUE(pass->handleEvent(move, nullptr));
  EXPECT_EQ(journal, (std::vector<std::string>{"a:Move", "c:Move"}));
  journal.clear();
  // A disabled pass answers false without asking its handlers, which the empty journal proves. It
  // is enabled again because the rest of the test dispatches through it.
  pass->disable();
  EXPECT_FALSE(pass->handleEvent(move, nullptr));
  EXPECT_TRUE(journal.empty());
  pass->enable();

  // Index -1 removes the last handler, b, and leaves a and c. Removal by pointer then reports
  // whether the handler was listed, so the second call with c answers false.
  pass->removeEventHandler(-1);
  EXPECT_EQ(pass->getNbEventHandlers(), 2u);
  EXPECT_EQ(pass->editEventHandler(-1), c);
  EXPECT_TRUE(pass->removeEventHandler(c));
  EXPECT_FALSE(pass->removeEventHandler(c));
  // With c gone only a is left. It records the event but does not consume it, so the pass as a
  // whole answers false.
  EXPECT_FALSE(pass->handleEvent(move, nullptr));
  EXPECT_EQ(journal, (std::vector<std::string>{"a:Move"}));
}

TEST(OvBaseGraphicsPassTest, ActivationStoresOnlyDeactivations)
{
  OvHeld<OvGraphicsPass> pass(OvGraphicsPass::create());
  // Activation is looked up by the view's address, so two distinct addresses are enough here and
  // no view is built behind them.
  const OvGraphicsViewMultiPass* first = reinterpret_cast<const OvGraphicsViewMultiPass*>(&pass);
  const OvGraphicsViewMultiPass* second = first + 1;
  // A pass that was given no activation object counts as active for the view.
  EXPECT_TRUE(pass->isPassActivation(first));
  OvPassActivation* activation = new OvPassActivation;
  pass->setPassActivation(activation);
  activation->setPassActivation(first, false);
  EXPECT_FALSE(pass->isPassActivation(first));
  // Switching one view off says nothing about another: a view without an entry is active.
  EXPECT_TRUE(pass->isPassActivation(second));
  activation->setPassActivation(first, true);
  EXPECT_TRUE(pass->isPassActivation(first));
  // Activating a view again removes its entry instead of storing a true, so the count is back at
  // zero.
  EXPECT_EQ(activation->getNbDeactivations(), 0u);
  // The shared default comes with the class start, which only its users run.
  OvPassActivation::initializeClass();
  ASSERT_NE(OvPassActivation::msDefault, nullptr);
  EXPECT_TRUE(OvPassActivation::msDefault->isPassActivation(first));
}

TEST(OvGraphicsPassGroupTest, InsertionRemovalAndStereoFlag)
{
  OvHeld<OvGraphicsPassGroup> group(OvGraphicsPassGroup::create());
  OvGraphicsPass* p1 = OvGraphicsPass::create();
  OvGraphicsPass* p2 = OvGraphicsPass::create();
  OvGraphicsPass* p3 = OvGraphicsPass::create();
  // Both passes go in at index 0, so the later one comes first: p2, p1. The null pass is ignored
  // and leaves the count at 2.
  group->insertGraphicsPass(p1, 0);
  group->insertGraphicsPass(p2, 0);
  group->insertGraphicsPass(nullptr, 0);
  ASSERT_EQ(group->getNbGraphicsPasses(), 2u);
  EXPECT_EQ(group->editGraphicsPass(0), p2);
  // An insertion index past the end appends, which gives p2, p1, p3.
  group->insertGraphicsPass(p3, 99);
  EXPECT_EQ(group->editGraphicsPass(2), p3);
  // Removal does not clamp as insertion does: with three passes, index 3 and index -1 both answer
  // null and take nothing out. The event handler list differs here, since there -1 means the last
  // entry.
  EXPECT_EQ(group->removeGraphicsPass(3, false), nullptr);
  EXPECT_EQ(group->removeGraphicsPass(-1, false), nullptr);
  // Setting the flag on the group passes it down to the passes it holds at that moment, and the
  // group keeps it for itself too.
  group->setRenderStereoLeftAndRight(false);
  EXPECT_FALSE(p1->renderStereoLeftAndRight());
  EXPECT_FALSE(p3->renderStereoLeftAndRight());
  EXPECT_FALSE(group->renderStereoLeftAndRight());
  EXPECT_EQ(group->getSubPasses(), (std::vector<OvBaseGraphicsPass*>{p2, p1, p3}));
  // Taken out without release: the caller holds the group's reference now.
  OvGraphicsPass* taken = group->removeGraphicsPass(1, false);
  EXPECT_EQ(taken, p1);
  taken->removeReference();
  taken->destroy(true);
}

// A group shared by two holders: one letting go, in any of its ways, leaves the group and its
// passes whole for the other; the last one ends both.
TEST(OvGraphicsPassGroupTest, AGroupAnotherHolderCountsKeepsItsPasses)
{
  // Three ways in which a second holder may let go. The first takes a reference through a smart
  // pointer and drops it at the end of the lambda; the second does by hand what OvHeld does; the
  // third asks for destruction without ever having counted the group.
  const struct
  {
    const char* name;
    std::function<void(OvGraphicsPassGroup&)> letGo;
  } rows[] = {
      {"a pointer reset", [](OvGraphicsPassGroup& g) { OvGraphicsObjectPointer<OvGraphicsPassGroup> p(&g); }},
      {"a forced destroy",
       [](OvGraphicsPassGroup& g) {
         g.addReference();
         g.removeReference();
         g.destroy(true);
       }},
      {"a plain destroy", [](OvGraphicsPassGroup& g) { g.destroy(false); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    OvGraphicsPassGroup* group = OvGraphicsPassGroup::create();
    OvGraphicsPass* pass = OvGraphicsPass::create();
    group->insertGraphicsPass(pass, 0);
    {
      // This holder keeps the group alive across the row's action. It goes at the end of the block
      // and ends the group and its pass, so neither pointer is used after it.
      OvGraphicsObjectPointer<OvGraphicsPassGroup> kept(group);
      row.letGo(*group);
      ASSERT_EQ(group->getNbGraphicsPasses(), 1u);
      EXPECT_EQ(group->editGraphicsPass(0), pass);
      // Exactly one reference, the group's own: the other holder's leaving neither released the
      // pass nor added a count to it.
      EXPECT_EQ(pass->getNbReferences(), 1);
    }
  }
}

TEST(OvGraphicsPassTest, ConfigureAndScissorRules)
{
  OvHeld<OvGraphicsPass> pass(OvGraphicsPass::create());
  // The size is 512 x 512 and the two pixel formats are null. The calls to adaptView further down
  // pass sizes of their own, so these values are only read back.
  const OvBaseGraphicsPass::OvPassParameters parameters("CameraPass", -5.0f, 512, 512, "Default", false, false, 1,
                                                        nullptr, nullptr, nullptr, 0, OvBaseGraphicsPass::eFactor);
  EXPECT_TRUE(pass->configurePass(parameters));
  EXPECT_EQ(pass->getName(), "CameraPass");
  EXPECT_EQ(pass->getPriority(), -5.0f);
  EXPECT_EQ(pass->getSize(), OvVec2<int>(512, 512));
  EXPECT_EQ(pass->getResizeMode(), OvBaseGraphicsPass::eFactor);
  // Without its own frame buffer asked for, the view lends it one.
  EXPECT_EQ(pass->getFrameBuffer(), nullptr);

  // A viewport over the whole target clears without scissor; a part of it with.
  EXPECT_TRUE(pass->adaptView(800, 600, true, OvFoundation::OvRect<float>(0, 0, 1, 1), nullptr));
  // The viewport is given as fractions of the target: 0, 0, 1, 1 covers all of it, while a width
  // of 0.5 covers the left half and needs the scissor to keep the clear inside it.
  EXPECT_TRUE(pass->isFullViewport());
  EXPECT_FALSE(pass->isScissorArea());
  EXPECT_TRUE(pass->adaptView(800, 600, true, OvFoundation::OvRect<float>(0, 0, 0.5f, 1), nullptr));
  EXPECT_FALSE(pass->isFullViewport());
  EXPECT_TRUE(pass->isScissorArea());
  // With a clear order of 0 the scissor is no longer asked for, although the viewport still covers
  // only half of the target.
  pass->setClearOrder(0);
  EXPECT_FALSE(pass->isScissorArea());

  // A relative fit gives the frame buffer's size, and nothing changes the second time.
  EXPECT_TRUE(pass->adaptView(513, 257, true, OvFoundation::OvRect<float>(0, 0, 1, 1), nullptr));
  // Odd sizes are used because a fit that went through halves or rounding would lose a pixel: 513
  // x 257 must come back unchanged.
  EXPECT_EQ(pass->getView().getViewport().getWidth(), 513u);
  EXPECT_EQ(pass->getView().getViewport().getHeight(), 257u);
  // The result of adaptView tells whether anything changed, so the same arguments a second time
  // must answer false.
  EXPECT_FALSE(pass->adaptView(513, 257, true, OvFoundation::OvRect<float>(0, 0, 1, 1), nullptr));

  // An aspect-dependant perspective projection follows the viewport.
  pass->editProjection().setPerspective(0.8, 1.0, 0.1, 100.0);
  // With this flag on, adaptView takes the ratio from the viewport, 200 / 100 = 2, and replaces
  // the 1.0 set above. The vertical field of view stays at 0.8, so it is the horizontal one that
  // widens.
  pass->editProjection().setAspectDependantEnabled(true);
  EXPECT_TRUE(pass->adaptView(200, 100, true, OvFoundation::OvRect<float>(0, 0, 1, 1), nullptr));
  EXPECT_NEAR(pass->getProjection().getAspectRatio(), 2.0, 1e-9);
  EXPECT_NEAR(pass->getProjection().getVerticalFov(), 0.8, 1e-9);
}

// Reads the clear states that passes and views keep to themselves.
struct OvPassClearStates : OvGraphicsPass
{
  static const OvDepthCanvasUnitState* depth(const OvGraphicsPass& pass)
  {
    // Naming the inherited getter through the derived struct gives the access a derived class has,
    // while the resulting member pointer belongs to the base class. It can therefore be applied to
    // a pass that is not an OvPassClearStates, and no cast is needed.
    return (pass.*(&OvPassClearStates::getDepthClearState))();
  }
  static const OvStencilCanvasUnitState* stencil(const OvGraphicsPass& pass)
  {
    return (pass.*(&OvPassClearStates::getStencilClearState))();
  }
};
// The same access by member pointer as for passes, for the clear states of a single-pass view.
struct OvViewClearStates : OvGraphicsView
{
  static const OvDepthCanvasUnitState* depth(const OvGraphicsView& view)
  {
    return (view.*(&OvViewClearStates::getDepthClearState))();
  }
  static const OvStencilCanvasUnitState* stencil(const OvGraphicsView& view)
  {
    return (view.*(&OvViewClearStates::getStencilClearState))();
  }
};

// The clear values are sent with their state objects, which the device skips while their
// version stays: every setter call raises it, the same value again included.
TEST(OvGraphicsPassTest, EveryClearValueSetterRaisesItsStateVersion)
{
  OvHeld<OvGraphicsPass> pass(OvGraphicsPass::create());
  // This view is put on no canvas and has no holder, so the test destroys it itself at the end,
  // after the last row's closures have used it.
  OvGraphicsView* view = OvGraphicsView::create();
  // Each row pairs a setter with readers of the version and the value of the same state object.
  // The closures capture the pass and the view by reference, so they must run while both exist.
  const struct
  {
    const char* name;
    std::function<void()> set;
    std::function<uint32_t()> version;
    std::function<double()> value;
  } rows[] = {
      {"pass depth", [&] { pass->setClearDepthValue(0.25f); },
       [&] { return OvPassClearStates::depth(*pass.object)->getVersion(); },
       [&] { return OvPassClearStates::depth(*pass.object)->getClearValue(); }},
      {"pass stencil", [&] { pass->setClearStencilValue(7u); },
       [&] { return OvPassClearStates::stencil(*pass.object)->getVersion(); },
       [&] { return double(OvPassClearStates::stencil(*pass.object)->getClearValue()); }},
      {"view depth", [&] { view->setClearDepthValue(0.5f); },
       [&] { return OvViewClearStates::depth(*view)->getVersion(); },
       [&] { return OvViewClearStates::depth(*view)->getClearValue(); }},
      {"view stencil", [&] { view->setClearStencilValue(3u); },
       [&] { return OvViewClearStates::stencil(*view)->getVersion(); },
       [&] { return double(OvViewClearStates::stencil(*view)->getClearValue()); }},
  };
  // In the order of the rows above, so a row added there needs its value here at the same index.
  // 0.25 and 0.5 are exact in binary, which allows an exact comparison after the step from float
  // to double.
  const double expected[] = {0.25, 7.0, 0.5, 3.0};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    // The version is compared with its value before the call, so the test does not depend on the
    // number a new state starts with.
    const uint32_t before = rows[i].version();
    rows[i].set();
    EXPECT_EQ(rows[i].value(), expected[i]);
    EXPECT_EQ(rows[i].version(), before + 1);
    // The value does not change this time, yet the version must rise from before + 1 to before +
    // 2. A setter that returned early on an equal value would fail here.
    rows[i].set();
    EXPECT_EQ(rows[i].version(), before + 2) << "the same value again";
  }
  view->destroy();
}

TEST(OvGraphicsPassTest, ASizeBelowOneOnEitherAxisIsRelative)
{
  OvHeld<OvGraphicsPass> pass(OvGraphicsPass::create());
  // The limit is 1 on each axis and one axis is enough: 1 x 1 is a fixed size, while 512 x 0 and
  // -1 x 4 are relative although their other side is positive.
  const struct
  {
    int width;
    int height;
    bool relative;
  } rows[] = {{1, 1, false}, {512, 256, false}, {0, 256, true}, {512, 0, true}, {-1, 4, true}, {0, 0, true}};
  for (const auto& row : rows) {
    pass->setSize(row.width, row.height);
    EXPECT_EQ(pass->isRelativeSize(), row.relative) << row.width << " x " << row.height;
  }
}

// Takes saving, loading and the report collector from its base. A class of its own lets this suite
// be run with both encodings under its own name.
class OvPassStreamTest : public OvViewStreamTest
{
};

TEST_P(OvPassStreamTest, GroupRoundTripsItsPassFields)
{
  OvHeld<OvGraphicsPassGroup> group(OvGraphicsPassGroup::create());
  // The quotation marks inside the name check that the text encoding can tell them from its own
  // syntax. The values set after it are chosen to differ from what a new group would show if a
  // field were lost.
  group->setName("Post \"effects\"");
  group->setPriority(2.5f);
  group->setEnabled(false);
  group->setRenderStereoLeftAndRight(false);
  OvGraphicsPassGroup* copy = roundTrip<OvGraphicsPassGroup>(*group.object, GetParam());
  ASSERT_NE(copy, nullptr);
  // The copy is a separate object that nothing holds yet, so it gets its own holder, and only
  // after the null check, since the holder calls into the object at once.
  OvHeld<OvGraphicsPassGroup> held(copy);
  EXPECT_EQ(copy->getName(), "Post \"effects\"");
  EXPECT_EQ(copy->getPriority(), 2.5f);
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_FALSE(copy->renderStereoLeftAndRight());
  EXPECT_TRUE(mReports.take().empty());
}

// With OV_WRITE_FUZZ_SEEDS naming a folder, the files of this test are written there as seeds
// of the pass-stream fuzz target (first byte 0 for text, 1 for binary).
TEST_P(OvPassStreamTest, GroupsAndTheirNeighboursLoadTogether)
{
  OvHeld<OvGraphicsPassGroup> first(OvGraphicsPassGroup::create());
  first->setName("First");
  first->setPriority(-1.0f);
  OvHeld<OvGraphicsPassGroup> second(OvGraphicsPassGroup::create());
  second->setEnabled(false);
  OvHeld<OvView> view(OvView::create());
  // The first group is listed twice, so the file must record that both places mean the same
  // object.
  const std::string bytes = save({first.object, second.object, view.object, first.object}, GetParam());
  std::vector<OvFoundation::OvObject*> objects = load(bytes, GetParam());
  ASSERT_EQ(objects.size(), 4u);
  // Identity is restored and not just equal content: the repeated entry loads as one object, not
  // as a second copy.
  EXPECT_EQ(objects[0], objects[3]);
  // Each loaded object is collected once. Without the search the repeated group would be destroyed
  // twice in the loop below; four entries give three objects.
  std::vector<OvGraphicsObject*> held;
  for (OvFoundation::OvObject* object : objects)
    if (std::find(held.begin(), held.end(), object) == held.end())
      held.push_back(dynamic_cast<OvGraphicsObject*>(object));
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[0]->getName(), "First");
  EXPECT_FALSE(dynamic_cast<OvGraphicsPassGroup*>(held[1])->isEnabled());
  for (OvGraphicsObject* object : held)
    object->destroy(true);
  // Does nothing in a normal run, as the variable is then not set. The bytes written are those
  // saved above, before the loaded objects were destroyed.
  if (const char* folder = std::getenv("OV_WRITE_FUZZ_SEEDS")) {
    const bool text = GetParam() == OvEncoding::eText;
    std::ofstream out(std::string(folder) + (text ? "/groups.k3t" : "/groups.k3b"), std::ios::binary);
    out << char(text ? 0 : 1) << bytes;
  }
}

INSTANTIATE_TEST_SUITE_P(Encodings, OvPassStreamTest, ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         encodingName);

// Runs once and without a parameter, so it names the text encoding outright: GetParam() has no
// value in a TEST_F. Text is needed because the version is edited in the saved string.
TEST_F(OvPassStreamTest, VersionZeroNeverReadsTheStereoFlag)
{
  OvHeld<OvGraphicsPassGroup> group(OvGraphicsPassGroup::create());
  group->setName("Old");
  group->setRenderStereoLeftAndRight(false);
  std::string text = save({group.object}, OvEncoding::eText);
  // The version stands on a line of its own between the tags of the class that wrote it. If that
  // class's version is raised or the layout of the text changes, this string has to follow, and
  // the assertion then prints the saved text.
  const std::string current = "<OvBaseGraphicsPass>\n1\n</OvBaseGraphicsPass>";
  const std::size_t at = text.find(current);
  ASSERT_NE(at, std::string::npos) << text;
  // Only the number changes from 1 to 0. The stereo field stays in the data, so the load also has
  // to get past a field that the older version does not know.
  text.replace(at, current.size(), "<OvBaseGraphicsPass>\n0\n</OvBaseGraphicsPass>");
  std::vector<OvFoundation::OvObject*> objects = load(text, OvEncoding::eText);
  ASSERT_EQ(objects.size(), 1u);
  OvGraphicsPassGroup* copy = dynamic_cast<OvGraphicsPassGroup*>(objects[0]);
  ASSERT_NE(copy, nullptr);
  OvHeld<OvGraphicsPassGroup> held(copy);
  EXPECT_EQ(copy->getName(), "Old");
  // The field is in the file, but a version-0 pass has none: the default stays.
  EXPECT_TRUE(copy->renderStereoLeftAndRight());
}

// ---- The pass list of a multipass view

class OvPassListTest : public ::testing::Test
{
protected:
  // The sizes in the tests that use this fixture follow from the 800 x 600 canvas. The view is
  // inserted before the canvas is attached, and mView is a plain pointer to a view that the canvas
  // ends.
  void SetUp() override
  {
    mCanvas = std::make_unique<OvCanvas>(800, 600);
    mView = OvGraphicsViewMultiPass::create();
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(mView, -1));
    mCanvas->attachCanvasToViews(true);
  }
  // Ends the view and its main pass along with the canvas. A test may already have reset the
  // canvas itself, in which case this has no effect.
  void TearDown() override { mCanvas.reset(); }

  // Writes the collected list as pass names in drawing order, with a star after the entry flagged
  // as the last pass, so that order and flag are checked in one comparison.
  std::vector<std::string> names(const std::vector<OvGraphicsViewMultiPass::OvPassContext>& list)
  {
    std::vector<std::string> out;
    for (const auto& entry : list)
      out.push_back(entry.mPass->getName() + (entry.mLastPass ? "*" : ""));
    return out;
  }

  std::unique_ptr<OvCanvas> mCanvas;
  OvGraphicsViewMultiPass* mView = nullptr;
  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_F(OvPassListTest, PriorityPlacesTheMainPassWithoutSorting)
{
  OvRecordingPass* main = OvRecordingPass::create("M", 0.0f, nullptr);
  mView->setMainPass(main, true);
  EXPECT_NE(main->editEventHandler(0), nullptr);
  EXPECT_EQ(names(mView->collectAllPasses()), (std::vector<std::string>{"M*"}));
  OvRecordingPass* a = OvRecordingPass::create("A", -1.0f, nullptr);
  OvRecordingPass* b = OvRecordingPass::create("B", 2.0f, nullptr);
  OvRecordingPass* c = OvRecordingPass::create("C", -3.0f, nullptr);
  EXPECT_TRUE(mView->addPass(a));
  EXPECT_TRUE(mView->addPass(b));
  EXPECT_TRUE(mView->addPass(c));
  EXPECT_FALSE(mView->addPass(c));
  // The added passes keep the order in which they were added, A, B, C, and priorities do not sort
  // them. The main pass goes in front of the first one whose priority is not negative, B with 2,
  // so C with -3 still comes last and carries the flag.
  EXPECT_EQ(names(mView->collectAllPasses()), (std::vector<std::string>{"A", "M", "B", "C*"}));
  // Without a pass of priority 0 or more the main pass goes last.
  b->disable();
  EXPECT_EQ(names(mView->collectAllPasses()), (std::vector<std::string>{"A", "C", "M*"}));
  // A disabled main pass empties the whole list, although A and C are still enabled.
  main->disable();
  EXPECT_TRUE(mView->collectAllPasses().empty());
}

TEST_F(OvPassListTest, AMainPassHandedBackKeepsItsCountAndAReplacedOneEnds)
{
  OvRecordingPass* first = OvRecordingPass::create("First", 0.0f, nullptr);
  // The guards turn false when their object ends, so the test can ask about a pass whose pointer
  // may no longer be followed.
  const OvFoundation::OvGuardedObject firstAlive(first);
  mView->setMainPass(first, true);
  EXPECT_EQ(first->getNbReferences(), 1u) << "the view holds its main pass";
  OvRecordingPass* second = OvRecordingPass::create("Second", 0.0f, nullptr);
  const OvFoundation::OvGuardedObject secondAlive(second);
  mView->setMainPass(second, false);
  ASSERT_TRUE(firstAlive) << "without destroyOld the former pass goes back to the caller";
  // The view gave back its reference and left the pass alive with a count of 0, so from here on
  // the caller has to hand it on or end it. The test hands it back to the view.
  EXPECT_EQ(first->getNbReferences(), 0u);
  EXPECT_EQ(mView->getMainPass(), second);
  mView->setMainPass(first, true);
  EXPECT_FALSE(secondAlive) << "with destroyOld the former pass ends";
  ASSERT_TRUE(firstAlive);
  mCanvas.reset();
  EXPECT_FALSE(firstAlive) << "the main pass ends with its view";
}

// All four extra passes are measured against the main pass, which fills the 800 x 600 view. Half
// shifts by one to 400 x 300, Tiny shifts by ten and stops at the lower limit of 2 x 2, Twice
// multiplies by two to 1600 x 1200, and Fixed keeps its 64 x 32.
TEST_F(OvPassListTest, SubPassSizesFollowTheirModes)
{
  OvRecordingPass* main = OvRecordingPass::create("M", 0.0f, nullptr);
  mView->setMainPass(main, true);
  OvRecordingPass* half = OvRecordingPass::create("Half", -1.0f, nullptr);
  half->setSize(-1, -1);
  OvRecordingPass* tiny = OvRecordingPass::create("Tiny", -1.0f, nullptr);
  tiny->setSize(-10, -10);
  OvRecordingPass* twice = OvRecordingPass::create("Twice", -1.0f, nullptr);
  twice->setSize(-2, -2);
  twice->setResizeMode(OvBaseGraphicsPass::eFactor);
  OvRecordingPass* fixed = OvRecordingPass::create("Fixed", -1.0f, nullptr);
  fixed->setSize(64, 32);
  for (OvRecordingPass* pass : {half, tiny, twice, fixed})
    mView->addPass(pass);
  const auto list = mView->collectAllPasses();
  ASSERT_EQ(names(list), (std::vector<std::string>{"Half", "Tiny", "Twice", "Fixed", "M*"}));
  EXPECT_EQ(list[0].mSize, OvVec2<int>(400, 300));
  EXPECT_EQ(list[1].mSize, OvVec2<int>(2, 2));
  EXPECT_EQ(list[2].mSize, OvVec2<int>(1600, 1200));
  EXPECT_EQ(list[3].mSize, OvVec2<int>(64, 32));
  EXPECT_EQ(list[4].mSize, OvVec2<int>(800, 600));
  // Passes added to the view have the main pass as their parent, and the main pass itself has
  // none.
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(list[i].mParentPass, main) << i;
  EXPECT_EQ(list[4].mParentPass, nullptr);
}

TEST_F(OvPassListTest, TheFinalSubPassOfANestedPassIsTheLastPass)
{
  OvRecordingPass* main = OvRecordingPass::create("M", 0.0f, nullptr);
  mView->setMainPass(main, true);
  OvRecordingPass* outer = OvRecordingPass::create("X", 1.0f, nullptr);
  // Held by the test, because it is put into the sub-pass list directly and not through a call
  // that would take it over.
  OvHeld<OvRecordingPass> inner(OvRecordingPass::create("S", 1.0f, nullptr));
  outer->mSubPasses.push_back(inner.object);
  mView->addPass(outer);
  const auto list = mView->collectAllPasses();
  // The flag goes to the deepest final entry, S, and not to X, which contains it and is listed
  // before it.
  ASSERT_EQ(names(list), (std::vector<std::string>{"M", "X", "S*"}));
  EXPECT_EQ(list[2].mParentPass, outer);

  // A group at the end hands the last-pass flag to its final pass.
  OvGraphicsPassGroup* group = OvGraphicsPassGroup::create();
  group->setName("G");
  group->setPriority(5.0f);
  OvRecordingPass* g1 = OvRecordingPass::create("G1", 0.0f, nullptr);
  OvRecordingPass* g2 = OvRecordingPass::create("G2", 0.0f, nullptr);
  group->insertGraphicsPass(g1, 0);
  group->insertGraphicsPass(g2, 1);
  mView->addPass(group);
  // The group is now last, so S loses its star. The group is itself an entry, listed ahead of its
  // passes, and G2 gets the flag as the last of them.
  EXPECT_EQ(names(mView->collectAllPasses()), (std::vector<std::string>{"M", "X", "S", "G", "G1", "G2*"}));
  // The held sub-pass ends when this function returns, before TearDown ends the outer pass.
  // Emptying the list first keeps the outer pass from pointing to a pass that is gone.
  outer->mSubPasses.clear();
}

TEST_F(OvPassListTest, AreaFollowsAnchorsAndStereoHalfWidth)
{
  // The anchors are left, right, bottom and top as fractions: 0.25 x 800 = 200 for the start, and
  // 0.5 x 800 = 400 for the width.
  mView->setAnchors(0.25, 0.75, 0.0, 1.0);
  OvFoundation::OvRect<int> area = mView->getAreaPixels(true);
  EXPECT_EQ(area.origin, OvVec2<int>(200, 0));
  EXPECT_EQ(area.size, OvVec2<int>(400, 600));
  mCanvas->setStereoMode(OvCanvas::eStereoSideBySide);
  mCanvas->setSplitScreenMode(OvCanvas::eSplitScreenHalfWidth);
  area = mView->getAreaPixels(true);
  // Half width divides positions and widths alike by two, 200 to 100 and 400 to 200, and leaves
  // the vertical axis alone.
  EXPECT_EQ(area.origin, OvVec2<int>(100, 0));
  EXPECT_EQ(area.size, OvVec2<int>(200, 600));
  mView->setRightAnchor(0.5);
  mView->setLeftAnchor(0.8);
  // A left anchor set beyond the right one is held at the right one, so 0.8 becomes 0.5 and the
  // width cannot turn negative.
  EXPECT_EQ(mView->getAnchors().mLeft, 0.5);
}

// Views anchored at equal parts of a canvas (or of a parent view) tile it: each starts where
// the one before it ends, the first at the edge and the last ends at the other edge, so no
// column or row is drawn by two views or by none.
TEST(OvGraphicsViewMultiPassTest, ViewsAnchoredSideBySideTileTheirParentWithoutOverlapOrGap)
{
  struct OvRow
  {
    unsigned width, height, parts;
    bool inParent;
  };
  // The sizes mostly do not divide evenly. With 10 pixels in 4 parts the cuts fall at 2.5, 5 and
  // 7.5; if each width of 2.5 were rounded by itself to 3, the four views would cover 12 pixels.
  // Rounding the shared edges avoids that.
  const OvRow rows[] = {{800, 600, 2, false},  {800, 600, 3, false}, {10, 10, 4, false},
                        {1001, 599, 7, false}, {600, 400, 9, false}, {801, 601, 3, true}};
  for (const OvRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.width << " x " << row.height << " in " << row.parts << " parts"
                                    << (row.inParent ? " of a parent view" : ""));
    std::unique_ptr<OvCanvas> canvas = std::make_unique<OvCanvas>(row.width, row.height);
    OvGraphicsViewMultiPass* parent = nullptr;
    OvFoundation::OvRect<int> outer(0, 0, int(row.width), int(row.height));
    if (row.inParent) {
      // A parent of one third of the canvas, from its second third on.
      parent = OvGraphicsViewMultiPass::create();
      ASSERT_TRUE(canvas->insertGraphicsViewMultiPass(parent, -1));
      parent->setAnchors(1.0 / 3.0, 2.0 / 3.0, 1.0 / 3.0, 2.0 / 3.0);
    }
    std::vector<OvGraphicsViewMultiPass*> columns, rowsOfViews;
    for (unsigned i = 0; i < row.parts; ++i) {
      // The end of part i and the start of part i + 1 come from the same division, so they are the
      // identical double. Whatever gap or overlap the test finds then comes from the step to
      // pixels and not from its own input.
      const double from = double(i) / row.parts;
      const double to = double(i + 1) / row.parts;
      OvGraphicsViewMultiPass* column = OvGraphicsViewMultiPass::create();
      OvGraphicsViewMultiPass* line = OvGraphicsViewMultiPass::create();
      if (parent != nullptr) {
        ASSERT_TRUE(parent->insertGraphicsViewMultiPass(column, -1));
        ASSERT_TRUE(parent->insertGraphicsViewMultiPass(line, -1));
      } else {
        ASSERT_TRUE(canvas->insertGraphicsViewMultiPass(column, -1));
        ASSERT_TRUE(canvas->insertGraphicsViewMultiPass(line, -1));
      }
      column->setHorizontalAnchors(from, to);
      line->setVerticalAnchors(from, to);
      columns.push_back(column);
      rowsOfViews.push_back(line);
    }
    canvas->attachCanvasToViews(true);
    // The parent's pixel area is read only once the canvas is attached, and it is taken from the
    // parent itself, so the children are checked against the area it really covers.
    if (parent != nullptr)
      outer = parent->getAreaPixels(true);
    // These hold the edge where the next column and the next row must start. They move on by each
    // view's measured size, so one wrong pixel shows at the part where it occurs.
    int x = outer.origin.x;
    int y = outer.origin.y;
    for (unsigned i = 0; i < row.parts; ++i) {
      SCOPED_TRACE(testing::Message() << "part " << i);
      const OvFoundation::OvRect<int> column = columns[i]->getAreaPixels(true);
      EXPECT_EQ(column.origin.x, x);
      EXPECT_EQ(column.origin.y, outer.origin.y);
      EXPECT_EQ(column.size.y, outer.size.y);
      x = column.origin.x + column.size.x;
      const OvFoundation::OvRect<int> line = rowsOfViews[i]->getAreaPixels(true);
      EXPECT_EQ(line.origin.y, y);
      EXPECT_EQ(line.origin.x, outer.origin.x);
      EXPECT_EQ(line.size.x, outer.size.x);
      y = line.origin.y + line.size.y;
    }
    EXPECT_EQ(x, outer.origin.x + outer.size.x) << "the last column ends at the right edge";
    EXPECT_EQ(y, outer.origin.y + outer.size.y) << "the last row ends at the top edge";
    canvas.reset();
  }
}

// Single-pass views whose relative areas meet (each starts where the one before it ends)
// tile the canvas in pixels too, horizontally and vertically.
TEST(OvGraphicsViewTest, ViewsWhoseAreasMeetTileTheCanvasWithoutOverlapOrGap)
{
  struct OvRow
  {
    unsigned width, height;
    std::vector<float> cuts;
  };
  // The cuts are fractions of the canvas. On 12 pixels, 0.375 and 0.75 fall at 4.5 and 9, so the
  // middle view has both a start and a size of 4.5, where rounding the two separately can miss the
  // shared edge.
  const OvRow rows[] = {{12, 12, {0.0f, 0.375f, 0.75f, 1.0f}},
                        {10, 6, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
                        {64, 64, {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}},
                        {800, 600, {0.0f, 0.5f, 1.0f}}};
  for (const OvRow& row : rows) {
    std::unique_ptr<OvCanvas> canvas = std::make_unique<OvCanvas>(row.width, row.height);
    std::vector<OvGraphicsView*> columns, lines;
    for (size_t i = 0; i + 1 < row.cuts.size(); ++i) {
      const float from = row.cuts[i];
      // An area stores a start and a size, not two ends. With thirds the float sum of both can
      // differ slightly from the next cut, so the pixel edges have to agree in spite of that
      // error.
      const float size = row.cuts[i + 1] - row.cuts[i];
      columns.push_back(OvGraphicsView::create());
      columns.back()->setArea(OvFoundation::OvRect<float>(from, 0.0f, size, 1.0f));
      lines.push_back(OvGraphicsView::create());
      lines.back()->setArea(OvFoundation::OvRect<float>(0.0f, from, 1.0f, size));
      ASSERT_TRUE(canvas->insertGraphicsView(columns.back(), -1));
      ASSERT_TRUE(canvas->insertGraphicsView(lines.back(), -1));
    }
    canvas->attachCanvasToViews(true);
    int x = 0;
    int y = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
      SCOPED_TRACE(testing::Message() << row.width << " x " << row.height << ", from " << row.cuts[i] << " to "
                                      << row.cuts[i + 1]);
      const OvFoundation::OvRect<int> column = columns[i]->getAbsoluteArea();
      EXPECT_EQ(column.origin.x, x);
      EXPECT_EQ(column.size.y, int(row.height));
      x = column.origin.x + column.size.x;
      const OvFoundation::OvRect<int> line = lines[i]->getAbsoluteArea();
      EXPECT_EQ(line.origin.y, y);
      EXPECT_EQ(line.size.x, int(row.width));
      y = line.origin.y + line.size.y;
    }
    EXPECT_EQ(x, int(row.width)) << "the last column ends at the right edge";
    EXPECT_EQ(y, int(row.height)) << "the last row ends at the top edge";
    canvas.reset();
  }
}

TEST_F(OvPassListTest, ChildViewsNestAndAreRefusedInThemselves)
{
  OvGraphicsViewMultiPass* child = OvGraphicsViewMultiPass::create();
  // Only -1 means the end; another negative index is refused and leaves the child without a
  // parent, free to be inserted again.
  EXPECT_FALSE(mView->insertGraphicsViewMultiPass(child, -3));
  EXPECT_EQ(child->editParent(), nullptr);
  EXPECT_TRUE(mView->insertGraphicsViewMultiPass(child, -1));
  // The child is not inserted into the canvas directly, it gets the canvas through its parent.
  EXPECT_EQ(child->editCanvas(), mCanvas.get());
  OvGraphicsViewMultiPass* grandChild = OvGraphicsViewMultiPass::create();
  EXPECT_TRUE(child->insertGraphicsViewMultiPass(grandChild, 0));
  // The canvas's flattened list holds nested views too, a parent ahead of its child.
  EXPECT_EQ(mCanvas->getAllGraphicsViewsMultiPass(), (std::vector<OvGraphicsViewMultiPass*>{mView, child, grandChild}));
  // Destroying a child takes it out of its parent's list and of the canvas's flattened one.
  grandChild->destroy();
  EXPECT_EQ(child->getNbGraphicsViewsMultiPass(), 0u);
  EXPECT_EQ(mCanvas->getAllGraphicsViewsMultiPass(), (std::vector<OvGraphicsViewMultiPass*>{mView, child}));
  // Taken out without being destroyed, the child loses its parent and its canvas and belongs to
  // the test, which destroys it at the end.
  OvGraphicsViewMultiPass* loose = mView->removeGraphicsViewMultiPass(*child, false);
  ASSERT_EQ(loose, child);
  EXPECT_EQ(child->editCanvas(), nullptr);
  EXPECT_EQ(child->editParent(), nullptr);
  // The collector is put in place only around the refused call, so the single report counted comes
  // from the attempt to insert a view into itself.
  mReports.install(8);
  EXPECT_FALSE(child->insertGraphicsViewMultiPass(child, -1));
  EXPECT_EQ(mReports.take().size(), 1u);
  mReports.uninstall();
  child->destroy();
}

// ---- Canvas rules that need no device

TEST(OvCanvasTest, StereoPointsAndModes)
{
  OvCanvas canvas(1000, 600);
  // On this canvas without a device the automatic choice settles on no stereo, and the getter
  // answers with the resolved mode and not with the one asked for.
  canvas.setStereoMode(OvCanvas::eStereoAutomatic);
  EXPECT_EQ(canvas.getStereoMode(), OvCanvas::eStereoOff);
  EXPECT_EQ(canvas.getStereoSide(), OvCanvasSection::eBothSides);
  // The canvas is 1000 wide, so side by side the right half starts at 500: x = 700 becomes 200,
  // and squeezed it is doubled to 400. A point in the left half keeps its 300, or 600 when
  // squeezed. In the other two modes the split setting has no effect.
  struct
  {
    OvCanvas::OvStereoMode mode;
    OvCanvas::OvSplitScreenMode split;
    int x;
    int expected;
  } const cases[] = {
      {OvCanvas::eStereoSideBySide, OvCanvas::eSplitScreenHalfWidth, 700, 200},
      {OvCanvas::eStereoSideBySide, OvCanvas::eSplitScreenSqueezed, 700, 400},
      {OvCanvas::eStereoSideBySide, OvCanvas::eSplitScreenHalfWidth, 300, 300},
      {OvCanvas::eStereoSideBySide, OvCanvas::eSplitScreenSqueezed, 300, 600},
      {OvCanvas::eStereoOff, OvCanvas::eSplitScreenSqueezed, 700, 700},
      {OvCanvas::eStereoActive, OvCanvas::eSplitScreenSqueezed, 700, 700},
  };
  for (const auto& c : cases) {
    canvas.setStereoMode(c.mode);
    canvas.setSplitScreenMode(c.split);
    // The outputs start at -1, a value no case expects, so an output left unwritten would show.
    int x = -1;
    int y = -1;
    canvas.stereoTransformPoint(c.x, 17, &x, &y);
    EXPECT_EQ(x, c.expected) << "mode " << c.mode << ", split " << c.split << ", x " << c.x;
    EXPECT_EQ(y, 17);
  }
  canvas.setStereoMode(OvCanvas::eStereoSideBySide);
  EXPECT_EQ(canvas.getStereoSide(), OvCanvasSection::eLeftSide);
}

TEST(OvCanvasTest, InsertionIndicesAndRemovalSignal)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  OvCanvas canvas(64, 64);
  OvGraphicsView* first = OvGraphicsView::create();
  OvGraphicsView* second = OvGraphicsView::create();
  OvGraphicsView* third = OvGraphicsView::create();
  // Index -2 is refused, -1 appends, 0 puts the second view in front and 99 is past the end and
  // appends, which gives second, first, third.
  EXPECT_FALSE(canvas.insertGraphicsView(first, -2));
  EXPECT_TRUE(canvas.insertGraphicsView(first, -1));
  EXPECT_TRUE(canvas.insertGraphicsView(second, 0));
  EXPECT_TRUE(canvas.insertGraphicsView(third, 99));
  EXPECT_EQ(canvas.getGraphicsViews(), (std::vector<OvGraphicsView*>{second, first, third}));
  // A listed view that destroys itself leaves the list.
  second->destroy();
  EXPECT_EQ(canvas.getGraphicsViews(), (std::vector<OvGraphicsView*>{first, third}));
  EXPECT_TRUE(reports.take().empty());

  std::vector<OvGraphicsViewMultiPass*> removed;
  struct OvListener : OvFoundation::OvHasSlots
  {
    std::vector<OvGraphicsViewMultiPass*>* out;
    // Keeps the pointer and does not follow it, since the view may be ending. The test too
    // compares only addresses afterwards.
    void onRemoved(OvGraphicsViewMultiPass* view) { out->push_back(view); }
  } listener;
  listener.out = &removed;
  canvas.graphicsViewMultiPassRemoved.connect(
      OvFoundation::OvSlot1<OvListener, OvGraphicsViewMultiPass*>(&listener, &OvListener::onRemoved));
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  EXPECT_TRUE(canvas.insertGraphicsViewMultiPass(view, 0));
  OvGraphicsViewMultiPass* absent = OvGraphicsViewMultiPass::create();
  // A view that is not on the canvas is neither destroyed nor announced, even though destruction
  // was asked for, so it can still be destroyed below.
  EXPECT_EQ(canvas.removeGraphicsViewMultiPass(*absent, true), nullptr);
  EXPECT_TRUE(removed.empty());
  // The signal goes out, but the result is null, because a view that was destroyed cannot be
  // handed back.
  EXPECT_EQ(canvas.removeGraphicsViewMultiPass(0, true), nullptr);
  EXPECT_EQ(removed, (std::vector<OvGraphicsViewMultiPass*>{view}));
  absent->destroy();
  // The listener is declared after the canvas and so ends before it. Its slot is taken off the
  // signal while both still exist.
  canvas.graphicsViewMultiPassRemoved.disconnect(
      OvFoundation::OvSlot1<OvListener, OvGraphicsViewMultiPass*>(&listener, &OvListener::onRemoved));
}

// ---- Input through the canvas's event handler

class OvCanvasInputTest : public ::testing::Test
{
protected:
  // Two views share the 200 x 100 canvas: A has x from 0 to 100 and B the rest, so the tests use x
  // = 20 for A and x = 150 for B.
  void SetUp() override
  {
    mCanvas = std::make_unique<OvCanvas>(200, 100);
    mLeft = addView("A", 0.0, 0.5);
    mRight = addView("B", 0.5, 1.0);
    mCanvas->attachCanvasToViews(true);
    mHandler = new OvCanvasEventHandler;
    mHandler->setCanvas(mCanvas.get());
    mCanvas->setEventHandler(mHandler);
  }
  void TearDown() override { mCanvas.reset(); }

  // Builds a view whose pass consumes what it gets and records it under the view's name. The view
  // is returned as a plain pointer; the canvas owns it.
  OvGraphicsViewMultiPass* addView(const std::string& name, double left, double right)
  {
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    view->setHorizontalAnchors(left, right);
    OvGraphicsPass* pass = OvGraphicsPass::create();
    pass->setEventHandler(new OvRecordingHandler(mJournal, name, true));
    view->setMainPass(pass, true);
    mCanvas->insertGraphicsViewMultiPass(view, -1);
    return view;
  }
  bool send(OvInputEvent::OvEventType type, int x, int y, int buttons = 0)
  {
    return mCanvas->handleEvent(makeEvent(type, x, y, buttons));
  }

  std::unique_ptr<OvCanvas> mCanvas;
  OvGraphicsViewMultiPass* mLeft = nullptr;
  OvGraphicsViewMultiPass* mRight = nullptr;
  OvCanvasEventHandler* mHandler = nullptr;
  std::vector<std::string> mJournal;
};

TEST_F(OvCanvasInputTest, EnterGoesToTheNewViewBeforeLeaveToTheOld)
{
  EXPECT_TRUE(send(OvInputEvent::eEventMove, 20, 50));
  EXPECT_TRUE(send(OvInputEvent::eEventMove, 150, 50));
  // The handler sends the move first and notes the hovering afterwards, so Enter follows Move. On
  // the second move B gets both before A is told that the pointer has left.
  EXPECT_EQ(mJournal, (std::vector<std::string>{"A:Move", "A:Enter", "B:Move", "B:Enter", "A:Leave"}));
  EXPECT_EQ(mHandler->getHoveredView(), mRight);
}

TEST_F(OvCanvasInputTest, APressGrabsUntilNoButtonIsDown)
{
  EXPECT_TRUE(send(OvInputEvent::eEventButtonPressed, 20, 50, OvInputEvent::eLeftButton));
  EXPECT_EQ(mHandler->getGrabbedView(), mLeft);
  EXPECT_EQ(mHandler->getFocusedView(), mLeft);
  mJournal.clear();
  // The pointer is now over B, but A still holds the grab from its press and gets the event. The
  // mark ! in the journal stands on the pointer events that reach a view through its grab.
  EXPECT_TRUE(send(OvInputEvent::eEventMove, 150, 50, OvInputEvent::eLeftButton));
  // A key goes to the focused view, whatever is under the pointer. It carries no buttons and yet
  // does not end the grab, as the marked release after it shows.
  EXPECT_TRUE(send(OvInputEvent::eEventKeyPressed, 150, 50));
  EXPECT_TRUE(send(OvInputEvent::eEventButtonReleased, 150, 50, 0));
  EXPECT_EQ(mJournal, (std::vector<std::string>{"A:Move!", "A:KeyPressed", "A:ButtonReleased!"}));
  // The release is delivered to the grabbing view first, and then, with no button left down, the
  // grab is dropped.
  EXPECT_EQ(mHandler->getGrabbedView(), nullptr);
  // A destroyed view is forgotten by the handler.
  mCanvas->removeGraphicsViewMultiPass(*mLeft, true);
  EXPECT_EQ(mHandler->getFocusedView(), nullptr);
  // With no focused view a key is not used, even though the pointer is over B.
  EXPECT_FALSE(send(OvInputEvent::eEventKeyPressed, 150, 50));
}

// A canvas dispatcher that tells whether it ended while it was still dispatching an event.
bool gDispatching = false;
// Written by the destructor, so it has to live outside the handler: the test reads it when the
// handler may already be gone.
bool gEndedWhileDispatching = false;
class OvWatchedCanvasHandler : public OvCanvasEventHandler
{
public:
  // The flag is up exactly while the base class dispatches, which includes the calls into the
  // views and passes.
  bool handleEvent(const OvFoundation::OvInputEvent& event) override
  {
    gDispatching = true;
    const bool used = OvCanvasEventHandler::handleEvent(event);
    gDispatching = false;
    return used;
  }

protected:
  // Copies the flag at the moment of ending: true means that the handler went while its own
  // handleEvent was still on the stack.
  ~OvWatchedCanvasHandler() override { gEndedWhileDispatching = gDispatching; }
};

// A pass whose press hands the canvas to another dispatcher, as a tool switching modes does.
class OvDispatcherSwitchingHandler : public OvPassEventHandler
{
public:
  explicit OvDispatcherSwitchingHandler(OvCanvas& canvas)
    : mCanvas(canvas)
  {
  }
  // The switch happens in the middle of the canvas's dispatch, with the old dispatcher still
  // waiting for the answer returned here.
  bool handleEvent(const OvFoundation::OvInputEvent& event, OvGraphicsViewMultiPass*, OvBaseGraphicsPass*) override
  {
    if (event.getType() == OvInputEvent::eEventButtonPressed) {
      auto* next = new OvCanvasEventHandler;
      next->setCanvas(&mCanvas);
      mCanvas.setEventHandler(next);
    }
    return true;
  }

private:
  OvCanvas& mCanvas;
};

// The dispatcher a view's pass replaces during a press ends once it has dispatched the
// press, not in the middle of it (it still records the grab and the focus after the view's
// answer), and the next event goes to the new one.
TEST_F(OvCanvasInputTest, ADispatcherReplacedDuringItsEventEndsAfterIt)
{
  auto* watched = new OvWatchedCanvasHandler;
  watched->setCanvas(mCanvas.get());
  mCanvas->setEventHandler(watched);
  // Takes the place of the recorder on A's pass, so A writes nothing into the journal from here
  // on.
  mLeft->editMainPass()->setEventHandler(new OvDispatcherSwitchingHandler(*mCanvas));
  gEndedWhileDispatching = false;
  EXPECT_TRUE(send(OvInputEvent::eEventButtonPressed, 20, 50, OvInputEvent::eLeftButton));
  EXPECT_FALSE(gEndedWhileDispatching);
  ASSERT_NE(mCanvas->editEventHandler(), nullptr);
  // Only the addresses are compared, as the replaced dispatcher may have ended once the press was
  // done.
  EXPECT_NE(mCanvas->editEventHandler(), static_cast<OvCanvasEventHandler*>(watched));
  mJournal.clear();
  EXPECT_TRUE(send(OvInputEvent::eEventMove, 150, 50));
  // The new dispatcher knows nothing of the grab its predecessor recorded, so the move goes to B,
  // the view under the pointer, and without the grab mark.
  EXPECT_EQ(mJournal, (std::vector<std::string>{"B:Move", "B:Enter"}));
}

// What a pass handler ends as it takes an event (an author closing the editor whose view
// holds the canvas, a tool closing its own view or swapping its pass, one view closing another).
enum OvEndedByHandler
{
  // The values index the array of actions in the lifetime test below, so both must keep the same
  // order.
  eTheCanvasEnds,
  eItsViewEnds,
  eItsPassEnds,
  eTheViewBelowEnds
};

// Records as OvRecordingHandler does and, on the first event of its type, ends what it was told.
class OvEndingHandler : public OvRecordingHandler
{
public:
  OvEndingHandler(std::vector<std::string>& journal, bool consume, OvInputEvent::OvEventType trigger,
                  std::function<void()> action)
    : OvRecordingHandler(journal, "over", consume)
    , mTrigger(trigger)
    , mAction(std::move(action))
  {
  }
  bool handleEvent(const OvFoundation::OvInputEvent& event, OvGraphicsViewMultiPass* view,
                   OvBaseGraphicsPass* pass) override
  {
    // Recorded before the action runs, and the answer is kept in a local variable: after the
    // action this handler may be gone, so no member is read any more.
    const bool used = OvRecordingHandler::handleEvent(event, view, pass);
    if (event.getType() == mTrigger && mAction) {
      // Moved into a local variable first, because the action can end this handler and with it
      // mAction, which would otherwise be destroyed while it runs. The swap also leaves mAction
      // empty, so a second event of the type does nothing more.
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

// One scenario: what the top handler ends, on which event and with which answer, followed by the
// events sent and the complete journal they must leave.
struct OvEndedDispatchRow
{
  const char* name;
  OvEndedByHandler ended;
  // The answer of the handler that ends something, and the first event type it ends it on.
  bool used;
  OvInputEvent::OvEventType trigger;
  // The events sent at (20, 50).
  std::vector<OvInputEvent::OvEventType> events;
  std::vector<std::string> expected;
};

const OvInputEvent::OvEventType ePress = OvInputEvent::eEventButtonPressed;
const OvInputEvent::OvEventType eRelease = OvInputEvent::eEventButtonReleased;
const OvInputEvent::OvEventType eMove = OvInputEvent::eEventMove;
// Offered by the canvas to its views from the top-most down.
const OvInputEvent::OvEventType eNone = OvInputEvent::eEventNone;

// The handler "over" is asked first, then "next" on the same pass, then "under" on the view below.
// When a refused press ends the upper view, "next" is skipped, "under" takes the press and grabs,
// so its release is marked. When a used press ends that view, nothing grabs, and the release
// reaches "under" unmarked. When only the pass ends on a used press, its view remains with no one
// to record the release, which is not offered to the view below either.
const OvEndedDispatchRow cEndedDispatchRows[] = {
    {"press used, canvas ends", eTheCanvasEnds, true, ePress, {ePress}, {"over:ButtonPressed"}},
    {"press refused, canvas ends", eTheCanvasEnds, false, ePress, {ePress}, {"over:ButtonPressed"}},
    {"press used, view ends",
     eItsViewEnds,
     true,
     ePress,
     {ePress, eRelease},
     {"over:ButtonPressed", "under:ButtonReleased"}},
    {"press refused, view ends",
     eItsViewEnds,
     false,
     ePress,
     {ePress, eRelease},
     {"over:ButtonPressed", "under:ButtonPressed", "under:ButtonReleased!"}},
    {"press used, pass ends", eItsPassEnds, true, ePress, {ePress, eRelease}, {"over:ButtonPressed"}},
    {"press refused, pass ends",
     eItsPassEnds,
     false,
     ePress,
     {ePress, eRelease},
     {"over:ButtonPressed", "under:ButtonPressed", "under:ButtonReleased!"}},
    {"press used, view below ends",
     eTheViewBelowEnds,
     true,
     ePress,
     {ePress, eRelease},
     {"over:ButtonPressed", "over:ButtonReleased!"}},
    {"press refused, view below ends",
     eTheViewBelowEnds,
     false,
     ePress,
     {ePress, eRelease},
     {"over:ButtonPressed", "next:ButtonPressed", "over:ButtonReleased!", "next:ButtonReleased!"}},
    {"release to the grabbing view, canvas ends",
     eTheCanvasEnds,
     true,
     eRelease,
     {ePress, eRelease},
     {"over:ButtonPressed", "over:ButtonReleased!"}},
    {"release to the grabbing view, view ends",
     eItsViewEnds,
     true,
     eRelease,
     {ePress, eRelease},
     {"over:ButtonPressed", "over:ButtonReleased!"}},
    {"move used, canvas ends", eTheCanvasEnds, true, eMove, {eMove}, {"over:Move"}},
    {"move refused, canvas ends", eTheCanvasEnds, false, eMove, {eMove}, {"over:Move"}},
    {"move used, view ends", eItsViewEnds, true, eMove, {eMove}, {"over:Move"}},
    {"move refused, view ends", eItsViewEnds, false, eMove, {eMove}, {"over:Move", "under:Move", "under:Enter"}},
    {"move used, pass ends", eItsPassEnds, true, eMove, {eMove}, {"over:Move"}},
    {"move refused, pass ends", eItsPassEnds, false, eMove, {eMove}, {"over:Move", "under:Move", "under:Enter"}},
    {"move used, view below ends", eTheViewBelowEnds, true, eMove, {eMove}, {"over:Move", "over:Enter"}},
    {"move refused, view below ends",
     eTheViewBelowEnds,
     false,
     eMove,
     {eMove},
     {"over:Move", "next:Move", "over:Enter", "next:Enter"}},
    {"walk used, canvas ends", eTheCanvasEnds, true, eNone, {eNone}, {"over:None"}},
    {"walk refused, canvas ends", eTheCanvasEnds, false, eNone, {eNone}, {"over:None"}},
    {"walk refused, view ends", eItsViewEnds, false, eNone, {eNone}, {"over:None", "under:None"}},
    {"walk refused, pass ends", eItsPassEnds, false, eNone, {eNone}, {"over:None", "under:None"}},
    {"walk refused, view below ends", eTheViewBelowEnds, false, eNone, {eNone}, {"over:None", "next:None"}},
};

// A handler reached from the canvas's dispatch may end the canvas, its own view or pass, or
// another view: the dispatch, still under way in the canvas's handler, the view and the pass,
// touches none of them again. What is left goes on: a view that ended is neither offered the
// event nor kept as grabbing, focused or hovered, and the pass's later handlers are asked only
// while the pass and its view exist.
TEST(OvCanvasDispatchLifetimeTest, WhatAHandlerEndsIsNeverTouchedAgain)
{
  for (const OvEndedDispatchRow& row : cEndedDispatchRows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> journal;
    std::unique_ptr<OvCanvas> canvas = std::make_unique<OvCanvas>(200, 100);
    OvGraphicsViewMultiPass* under = OvGraphicsViewMultiPass::create();
    OvGraphicsPass* underPass = OvGraphicsPass::create();
    underPass->setEventHandler(new OvRecordingHandler(journal, "under", true));
    under->setMainPass(underPass, true);
    canvas->insertGraphicsViewMultiPass(under, -1);
    // Inserted last and therefore on top: the canvas offers an event to this view before the one
    // below it.
    OvGraphicsViewMultiPass* over = OvGraphicsViewMultiPass::create();
    OvGraphicsPass* overPass = OvGraphicsPass::create();
    // In the order of OvEndedByHandler. The lambdas capture by reference, so they act on this
    // row's canvas and views, and resetting the canvas also sets the test's own pointer to null,
    // which the loop and the checks rely on.
    const std::function<void()> actions[] = {
        [&] { canvas.reset(); },
        [&] { canvas->removeGraphicsViewMultiPass(*over, true); },
        [&] { over->setMainPass(nullptr, true); },
        [&] { canvas->removeGraphicsViewMultiPass(*under, true); },
    };
    overPass->setEventHandler(new OvEndingHandler(journal, row.used, row.trigger, actions[row.ended]));
    // Appended behind the ending handler. It consumes, so its entry in the journal shows that the
    // pass was still asked after the first handler had refused.
    overPass->addEventHandler(new OvRecordingHandler(journal, "next", true), -1);
    over->setMainPass(overPass, true);
    canvas->insertGraphicsViewMultiPass(over, -1);
    canvas->attachCanvasToViews(true);
    OvCanvasEventHandler* handler = new OvCanvasEventHandler;
    handler->setCanvas(canvas.get());
    canvas->setEventHandler(handler);

    for (OvInputEvent::OvEventType type : row.events) {
      // Once the canvas has ended there is nothing to send the remaining events to.
      if (canvas == nullptr)
        break;
      // Only the press carries a button. A release therefore leaves none down, which ends the
      // grab.
      canvas->handleEvent(makeEvent(type, 20, 50, type == ePress ? OvInputEvent::eLeftButton : 0));
    }
    EXPECT_EQ(journal, row.expected);
    EXPECT_EQ(canvas == nullptr, row.ended == eTheCanvasEnds);
    // The event handler belongs to the canvas, so its views can be asked for only if the canvas is
    // still there.
    if (canvas == nullptr)
      continue;
    // Each view the handler keeps is one the canvas still lists.
    const std::vector<OvGraphicsViewMultiPass*>& listed = canvas->getAllGraphicsViewsMultiPass();
    // The kept pointers are compared with the list and not followed, so a view that ended but was
    // not forgotten fails the check instead of being read.
    for (OvGraphicsViewMultiPass* kept :
         {handler->getGrabbedView(), handler->getFocusedView(), handler->getHoveredView()})
      EXPECT_TRUE(kept == nullptr || std::find(listed.begin(), listed.end(), kept) != listed.end());
  }
}

TEST(OvCanvasEventHandlerTest, WithoutACanvasItActsAsThePlainHandler)
{
  OvCanvasEventHandler* handler = new OvCanvasEventHandler;
  // No canvas takes this handler, so the test holds the reference itself for as long as it calls
  // it.
  handler->addReference();
  // With no canvas there is no view to ask: the plain handler uses a move but not a key press.
  EXPECT_TRUE(handler->handleEvent(makeEvent(OvInputEvent::eEventMove, 1, 1)));
  EXPECT_FALSE(handler->handleEvent(makeEvent(OvInputEvent::eEventKeyPressed, 1, 1)));
  handler->removeReference();
}

} // namespace
} // namespace OvPassTestCases
