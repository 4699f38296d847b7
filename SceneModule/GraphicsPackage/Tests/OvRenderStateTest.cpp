/*
 * Tests for the render state objects and for the manager that records which of them hold device
 * handles. A table-driven test calls one setter on a fresh object per row and checks how far the
 * version counter moves. The stream fixture saves an object to text, optionally edits that text to
 * imitate an incomplete or older record, then loads it and compares the fields. The manager tests
 * give objects handles and take them away, then check the owner count and the order in which
 * destroy callbacks run. Those callbacks must hand the invalid handle back to the manager, since
 * that is what ends an object's ownership.
 */
#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvColorCanvasUnitState.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthCanvasUnitState.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvFogFunction.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvRenderStateNames.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK4TextStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>
#include <sstream>

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvObject;

namespace {

// How a setter moves the version: some classes count every call, others only changes.
struct VersionRow
{
  // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
  // digits and underscores, as GoogleTest requires.
  const char* name;
  std::function<std::unique_ptr<OvGraphicsObject>()> make;
  // The argument is downcast without a check, so each setter must name the same class that make
  // creates in its row.
  std::function<void(OvGraphicsObject&)> setSameValue;
  uint32_t increase;
};

// The rows that expect 0 depend on the constructor defaults: fog density starts at 1, so setting 1
// adds nothing. If such a default changes, the value in the row has to follow, or the call becomes
// a real change and moves the version.
const VersionRow gVersionRows[] = {
    {"AlphaFunctionCountsEveryCall", [] { return std::make_unique<OvAlphaFunction>(); },
     [](OvGraphicsObject& o) { static_cast<OvAlphaFunction&>(o).setAlphaFunc(OvAlphaFunction::eAlways); }, 1},
    {"ColorFunctionCountsEveryCall", [] { return std::make_unique<OvColorFunction>(); },
     [](OvGraphicsObject& o) { static_cast<OvColorFunction&>(o).setWritingMask(0xFFFF); }, 1},
    {"DepthFunctionCountsEveryCall", [] { return std::make_unique<OvDepthFunction>(); },
     [](OvGraphicsObject& o) { static_cast<OvDepthFunction&>(o).setWritingMask(true); }, 1},
    {"OffsetFunctionCountsEveryCall", [] { return std::make_unique<OvOffsetFunction>(); },
     [](OvGraphicsObject& o) { static_cast<OvOffsetFunction&>(o).setBias(0.0f); }, 1},
    {"ClearDepthCountsEveryCall", [] { return std::make_unique<OvDepthCanvasUnitState>(); },
     [](OvGraphicsObject& o) { static_cast<OvDepthCanvasUnitState&>(o).setClearValue(1.0f); }, 1},
    {"BlendSourceCountsChangesOnly", [] { return std::make_unique<OvBlendFunction>(); },
     [](OvGraphicsObject& o) { static_cast<OvBlendFunction&>(o).setSource(OvBlendFunction::eOne); }, 0},
    {"BlendColourCountsChangesOnly", [] { return std::make_unique<OvBlendFunction>(); },
     [](OvGraphicsObject& o) { static_cast<OvBlendFunction&>(o).setConstantColor(OvColor(0, 0, 0, 0)); }, 0},
    {"FogDensityCountsChangesOnly", [] { return std::make_unique<OvFogFunction>(); },
     [](OvGraphicsObject& o) { static_cast<OvFogFunction&>(o).setDensity(1.0f); }, 0},
    {"FogColourCountsChangesOnly", [] { return std::make_unique<OvFogFunction>(); },
     [](OvGraphicsObject& o) { static_cast<OvFogFunction&>(o).setFogColor(OvColor(0, 0, 0, 1)); }, 0},
};

// Adds nothing to the base; it exists to carry VersionRow as the parameter type and to give the
// instantiation below a suite name.
class OvRenderStateVersionTest : public ::testing::TestWithParam<VersionRow>
{
};

TEST_P(OvRenderStateVersionTest, SettingTheCurrentValue)
{
  std::unique_ptr<OvGraphicsObject> state = GetParam().make();
  // Compares against the version read just before the call, so the row does not depend on what
  // number a new object starts with.
  const uint32_t before = state->getVersion();
  GetParam().setSameValue(*state);
  EXPECT_EQ(state->getVersion(), before + GetParam().increase);
}

INSTANTIATE_TEST_SUITE_P(Setters, OvRenderStateVersionTest, ::testing::ValuesIn(gVersionRows),
                         [](const ::testing::TestParamInfo<VersionRow>& info) { return std::string(info.param.name); });

TEST(OvRenderStateTest, AssignmentCopiesParametersAndMovesTheVersionCopiesStartAnew)
{
  OvBlendFunction blend(OvBlendFunction::eConstColor, OvBlendFunction::eInvConstColor, OvBlendFunction::eMax,
                        OvColor(0.25f, 0.5f, 0.75f, 1.0f));
  blend.setSeparateBlending(true);
  // No alpha source has been set, so the colour source given to the constructor is expected here.
  EXPECT_EQ(blend.getSeparateAlphaSource(), OvBlendFunction::eConstColor);
  const uint32_t version = blend.getVersion();
  // The reference makes the next statement a self-assignment. No parameter changes, yet the
  // version must still rise by one, so assignment counts as a change whatever the values are.
  const OvBlendFunction& same = blend;
  blend = same;
  EXPECT_EQ(blend.getVersion(), version + 1);

  const OvBlendFunction copy(blend);
  // The source's version is at least 1 by now, so the 0 here shows that the copy constructor takes
  // the parameters but not the counter.
  EXPECT_EQ(copy.getVersion(), 0u);
  EXPECT_TRUE(copy.isSeparateBlending());
  EXPECT_EQ(copy.getConstantColor(), OvColor(0.25f, 0.5f, 0.75f, 1.0f));

  const OvFogFunction fog;
  EXPECT_EQ(fog.getColor(), OvColor(0, 0, 0, 1));
  EXPECT_EQ(fog.getEndDistance(), 1.0f);
  // Types are compared by address, which relies on getType returning a reference to one lasting
  // object per class.
  EXPECT_EQ(OvColorCanvasUnitState::getType().getParent(), &OvCanvasUnitState::getType());
  // This is the class's version in the stream, not an object's change counter. The version-zero
  // test below searches for the same number in saved text, so the two must be raised together.
  EXPECT_EQ(OvBlendFunction::getType().getVersion(), 2u);
}

// Object files of render states, written and read through the engine's text stream.
class OvRenderStateStreamTest : public ::testing::Test
{
protected:
  void SetUp() override { mReports.install(16); }
  // Runs even when a failed ASSERT leaves a test early, so loaded objects are released on that
  // path too.
  void TearDown() override
  {
    for (OvObject* object : mLoaded)
      object->destroy();
  }

  // The inner scope ends the stream before the buffer is read, so anything it still does on
  // destruction has happened by the time the text is taken.
  std::string save(const OvObject& object)
  {
    std::stringbuf buffer;
    {
      OvFoundation::OvK4TextStream stream(&buffer);
      EXPECT_TRUE(stream.save("", std::vector<const OvObject*>{&object}));
    }
    return buffer.str();
  }

  // Gives null when the text holds no object, more than one, or one of another class, so callers
  // assert on the pointer before using it. The fixture keeps ownership: the pointer stays valid
  // until TearDown and must not be destroyed by the test.
  template <class T> T* load(const std::string& text)
  {
    std::stringbuf buffer(text, std::ios_base::in);
    OvFoundation::OvK4TextStream stream(&buffer);
    std::vector<OvObject*> objects;
    EXPECT_TRUE(stream.load("", objects, nullptr)) << text;
    // Stored before the count and type are checked, so objects that load rejects with null are
    // still destroyed.
    mLoaded.insert(mLoaded.end(), objects.begin(), objects.end());
    return objects.size() == 1 ? dynamic_cast<T*>(objects[0]) : nullptr;
  }

  OvFoundation::Testing::OvReportCollector mReports;
  std::vector<OvObject*> mLoaded;
};

TEST_F(OvRenderStateStreamTest, EveryClassReadsBackWhatItWrote)
{
  OvBlendFunction blend(OvBlendFunction::eSrcAlpha, OvBlendFunction::eInvSrcAlpha, OvBlendFunction::eSubtract,
                        OvColor(0.5f, 0.25f, 1.0f, 0.0f));
  blend.setSeparateBlending(true);
  // Differs from the colour source eSrcAlpha, so a reader that filled the alpha source from the
  // colour one would fail below.
  blend.setSeparateAlphaSource(OvBlendFunction::eOne);
  const std::string text = save(blend);
  EXPECT_NE(text.find("InvSrcAlpha"), std::string::npos) << text;
  const OvBlendFunction* read = load<OvBlendFunction>(text);
  ASSERT_NE(read, nullptr) << text;
  EXPECT_EQ(read->getOperation(), OvBlendFunction::eSubtract);
  EXPECT_EQ(read->getDestination(), OvBlendFunction::eInvSrcAlpha);
  EXPECT_EQ(read->getConstantColor(), OvColor(0.5f, 0.25f, 1.0f, 0.0f));
  EXPECT_TRUE(read->isSeparateBlending());
  EXPECT_EQ(read->getSeparateAlphaSource(), OvBlendFunction::eOne);
  // A new object starts at 0, so reading the fields must have counted as a change.
  EXPECT_GE(read->getVersion(), 1u);

  // Mode aside, the checked values differ from the constructor's, such as density 0.5 against 1,
  // so a field lost on the way would show up as its default.
  const OvFogFunction fog(OvFogFunction::eExp2, OvColor(0.1f, 0.2f, 0.3f, 0.4f), 0.5f, 2.0f, 8.0f);
  const OvFogFunction* fogRead = load<OvFogFunction>(save(fog));
  ASSERT_NE(fogRead, nullptr);
  EXPECT_EQ(fogRead->getMode(), OvFogFunction::eExp2);
  EXPECT_EQ(fogRead->getColor(), fog.getColor());
  EXPECT_EQ(fogRead->getDensity(), 0.5f);
  EXPECT_EQ(fogRead->getStartDistance(), 2.0f);

  const OvOffsetFunction offset(OvOffsetFunction::ePolygonLine, 1.5f, -2.0f);
  const OvOffsetFunction* offsetRead = load<OvOffsetFunction>(save(offset));
  ASSERT_NE(offsetRead, nullptr);
  EXPECT_EQ(offsetRead->getMode(), OvOffsetFunction::ePolygonLine);
  EXPECT_EQ(offsetRead->getBias(), 1.5f);
  EXPECT_EQ(offsetRead->getOffset(), -2.0f);

  const OvDepthFunction depth(OvDepthFunction::eGreaterEqual, false);
  const OvDepthFunction* depthRead = load<OvDepthFunction>(save(depth));
  ASSERT_NE(depthRead, nullptr);
  EXPECT_EQ(depthRead->getFunction(), OvDepthFunction::eGreaterEqual);
  EXPECT_FALSE(depthRead->getWritingMask());

  // The middle bits are set and both ends are clear, so a mask read back as all ones, or cut to
  // its low byte 0x00F0, would not match.
  const OvColorFunction mask(0x0FF0);
  const OvColorFunction* maskRead = load<OvColorFunction>(save(mask));
  ASSERT_NE(maskRead, nullptr);
  EXPECT_EQ(maskRead->getWritingMask(), 0x0FF0u);

  const OvAlphaFunction alpha(0.75f, OvAlphaFunction::eNotEqual);
  const OvAlphaFunction* alphaRead = load<OvAlphaFunction>(save(alpha));
  ASSERT_NE(alphaRead, nullptr);
  EXPECT_EQ(alphaRead->getFunction(), OvAlphaFunction::eNotEqual);
  EXPECT_EQ(alphaRead->getReferenceValue(), 0.75f);

  const OvColorCanvasUnitState clear(OvColor(0.5f, 0.5f, 0.25f, 1.0f));
  const OvColorCanvasUnitState* clearRead = load<OvColorCanvasUnitState>(save(clear));
  ASSERT_NE(clearRead, nullptr);
  EXPECT_EQ(clearRead->getClearValue(), clear.getClearValue());
  const OvDepthCanvasUnitState clearDepth(0.125f);
  const OvDepthCanvasUnitState* clearDepthRead = load<OvDepthCanvasUnitState>(save(clearDepth));
  ASSERT_NE(clearDepthRead, nullptr);
  EXPECT_EQ(clearDepthRead->getClearValue(), 0.125f);
  // Covers the whole test: none of the saves and loads above may have left a report with the
  // collector.
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvRenderStateStreamTest, MissingFieldsKeepTheirValues)
{
  // A fog record without its density keeps the constructor's density and still moves the version.
  OvFogFunction fog(OvFogFunction::eExp, OvColor(0.1f, 0.2f, 0.3f, 0.4f), 0.5f, 2.0f, 8.0f);
  std::string text = save(fog);
  const size_t density = text.find("density");
  ASSERT_NE(density, std::string::npos) << text;
  // Cuts from the line break before the field up to, but not including, the one after it. One
  // whole line goes and its neighbours stay separated, which works because the writer puts each
  // field on its own line.
  const size_t start = text.rfind('\n', density);
  const size_t end = text.find('\n', density);
  text.erase(start, end - start);
  const OvFogFunction* read = load<OvFogFunction>(text);
  ASSERT_NE(read, nullptr) << text;
  // The saved object had 0.5, so 1 can only come from the object the loader constructed.
  EXPECT_EQ(read->getDensity(), 1.0f);
  EXPECT_EQ(read->getMode(), OvFogFunction::eExp);
  // Exactly 1, although several fields were read: a load counts as a single change.
  EXPECT_EQ(read->getVersion(), 1u);
}

TEST_F(OvRenderStateStreamTest, AVersionZeroBlendRecordTakesItsAlphaFactorsFromTheColourOnes)
{
  OvBlendFunction blend(OvBlendFunction::eDstColor, OvBlendFunction::eZero, OvBlendFunction::eMin,
                        OvColor(0.5f, 0.5f, 0.5f, 0.5f));
  blend.setSeparateBlending(true);
  blend.setSeparateAlphaSource(OvBlendFunction::eOne);
  std::string text = save(blend);
  // Matches the writer's layout down to the tabs, and includes the class name so that the number
  // replaced is the one belonging to this class. A change in layout or class version stops the
  // test at the assertion instead of letting it load an unedited record.
  const std::string current = "\"OvBlendFunction\":{\n\t\t\t\"Version\":2";
  const size_t at = text.find(current);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, current.size(), "\"OvBlendFunction\":{\n\t\t\t\"Version\":0");
  // A version-0 writer knew only the first three fields.
  for (const char* field : {"constantColor", "separateBlending", "operationAlpha", "sourceAlpha", "destinationAlpha"}) {
    // Searched afresh on each pass, because the previous erase shifted the positions of what
    // follows.
    const size_t position = text.find(field);
    ASSERT_NE(position, std::string::npos) << field;
    const size_t start = text.rfind('\n', position);
    text.erase(start, text.find('\n', position) - start);
  }
  const OvBlendFunction* read = load<OvBlendFunction>(text);
  ASSERT_NE(read, nullptr) << text;
  EXPECT_EQ(read->getSource(), OvBlendFunction::eDstColor);
  EXPECT_EQ(read->getOperation(), OvBlendFunction::eMin);
  EXPECT_EQ(read->getConstantColor(), OvColor(0, 0, 0, 0)) << "a version-0 record has no constant colour";
  // The saved object had separate blending on, but that line was removed, so the constructor's
  // false remains.
  EXPECT_FALSE(read->isSeparateBlending());
  // eOne was saved, yet eDstColor is expected: for a version-0 record the loader copies source,
  // destination and operation into their alpha counterparts.
  EXPECT_EQ(read->getSeparateAlphaSource(), OvBlendFunction::eDstColor);
  EXPECT_EQ(read->getSeparateAlphaDestination(), OvBlendFunction::eZero);
  EXPECT_EQ(read->getSeparateAlphaOperation(), OvBlendFunction::eMin);
}

TEST(OvDeviceObjectManagerTest, RecordsOwnersOnceAndDestroysNewestFirstThroughTheNearestTypeManager)
{
  OvDeviceObjectManager manager;
  // Static so that the lambda below can reach it without a capture. Statics outlive a run of the
  // test, hence the clear and the reassignment of current before use.
  static std::vector<const OvGraphicsObject*> destroyed;
  destroyed.clear();
  static OvDeviceObjectManager* current = nullptr;
  current = &manager;
  OvDeviceObjectManager::OvTypeManager graphics;
  graphics.destroy = [](const OvGraphicsObject& object, OvGraphicsDevice*) {
    destroyed.push_back(&object);
    // Giving back the invalid handle removes the object from the manager's owners while
    // destroyAllDeviceObjects is still running, so the manager has to tolerate that change during
    // its walk.
    current->setDeviceObjectToGraphicsObject(object, OvGraphicsObject::cInvalidDeviceObject);
  };
  manager.addTypeManager(OvAlphaFunction::getType(), graphics);

  OvAlphaFunction first;
  OvAlphaFunction second;
  OvDepthFunction untyped;
  manager.setDeviceObjectToGraphicsObject(first, 7);
  // The same object with the same handle again: four calls so far as the count check, but three
  // owners.
  manager.setDeviceObjectToGraphicsObject(first, 7);
  manager.setDeviceObjectToGraphicsObject(second, 8);
  manager.setDeviceObjectToGraphicsObject(untyped, 9);
  EXPECT_EQ(manager.getNbOwningObjects(), 3u);
  EXPECT_EQ(first.getDeviceObject(), 7u);
  // No entry for the depth function's type or its ancestors: nothing is found.
  EXPECT_EQ(manager.findTypeManager(OvDepthFunction::getType()), nullptr);

  // The callback runs for second, then first. The depth function has no type manager, so it is
  // passed over and remains the one owner left.
  manager.destroyAllDeviceObjects(nullptr);
  ASSERT_EQ(destroyed.size(), 2u);
  EXPECT_EQ(destroyed[0], &second);
  EXPECT_EQ(destroyed[1], &first);
  EXPECT_EQ(manager.getNbOwningObjects(), 1u);
  manager.setDeviceObjectToGraphicsObject(untyped, OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(manager.getNbOwningObjects(), 0u);
  // Ending an object that is no longer recorded must leave the count at 0 rather than take it
  // below.
  manager.setDeviceObjectToGraphicsObject(untyped, OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(manager.getNbOwningObjects(), 0u);
}

// The manager against a plain model (a list of owners, oldest first, each with its handle)
// over orders of records and ends: after every step the count, each object's membership and
// handle agree, and ending everything destroys the owners newest first.
TEST(OvDeviceObjectManagerTest, OwnersFollowAPlainListOverMixedOrders)
{
  const unsigned objects = 300;
  // One call to the manager: the index of an object and the handle to give it, where the invalid
  // handle ends its ownership.
  struct Step
  {
    unsigned object;
    uint32_t handle;
  };
  const uint32_t none = OvGraphicsObject::cInvalidDeviceObject;
  const auto all = [&](const std::function<uint32_t(unsigned)>& handle) {
    std::vector<Step> steps;
    for (unsigned i = 0; i < objects; ++i)
      steps.push_back({i, handle(i)});
    return steps;
  };
  const auto concat = [](std::vector<std::vector<Step>> parts) {
    std::vector<Step> steps;
    for (const auto& part : parts)
      steps.insert(steps.end(), part.begin(), part.end());
    return steps;
  };
  const auto reversed = [](std::vector<Step> steps) {
    std::reverse(steps.begin(), steps.end());
    return steps;
  };
  const auto numbered = [](unsigned i) { return 1 + i; };
  const auto ended = [&](unsigned) { return none; };
  std::vector<Step> random;
  // The standard fixes the output of mt19937 for a given seed, so the same 5000 steps are replayed
  // on each run and a failure can be reproduced.
  std::mt19937 generator(7);
  for (unsigned i = 0; i < 5000; ++i) {
    const unsigned object = unsigned(generator() % objects);
    // About a third of the steps end an object. The rest draw from just four handles, 0 to 3, so
    // an object often receives the handle it already has.
    random.push_back({object, generator() % 3 == 0 ? none : uint32_t(generator() % 4)});
  }
  std::vector<Step> alternating;
  // Ends 0 and 299, then 1 and 298, up to 149 and 150. The object count must be even, or the
  // middle one would never be ended.
  for (unsigned i = 0; i < objects / 2; ++i)
    alternating.insert(alternating.end(), {{i, none}, {objects - 1 - i, none}});
  // In the case about new handles, the second round gives object i the handle 1000 + i without
  // moving it. Object 3 is then ended and recorded again, which puts it last; object 0 is ended;
  // object 7 only swaps 1007 for 7. The list becomes 1, 2, 4 to 299, 3, so destruction starts with
  // 3 and then 299.
  const struct
  {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"ended in the order they came", concat({all(numbered), all(ended)})},
      {"ended newest first", concat({all(numbered), reversed(all(ended))})},
      {"ended alternately from both ends", concat({all(numbered), alternating})},
      {"a new handle keeps the place, an end and a new record go to the back",
       concat({all(numbered), all([](unsigned i) { return 1000 + i; }), {{3, none}, {3, 5}, {0, none}, {7, 7}}})},
      {"ending what has no handle changes nothing", concat({{{4, none}, {4, 1}, {4, none}, {4, none}}, all(numbered)})},
      {"random records and ends", random},
  };
  for (const auto& c : cases) {
    OvDeviceObjectManager manager;
    // Sized once and never grown, because the manager and the destroyed list refer to these
    // elements by address.
    std::vector<OvAlphaFunction> functions(objects);
    std::vector<unsigned> model;
    for (const Step& step : c.steps) {
      OvAlphaFunction& function = functions[step.object];
      const bool owned = std::find(model.begin(), model.end(), step.object) != model.end();
      // Read before the manager is called, since that call overwrites the handle. An unchanged
      // handle leaves the model alone, which covers ending an object that has none.
      if (function.getDeviceObject() != step.handle) {
        // An end removes the object wherever it stands. A new handle appends it only if it is not
        // yet listed, so a change of handle keeps its place.
        if (step.handle == none)
          model.erase(std::remove(model.begin(), model.end(), step.object), model.end());
        else if (!owned)
          model.push_back(step.object);
      }
      manager.setDeviceObjectToGraphicsObject(function, step.handle);
      ASSERT_EQ(function.getDeviceObject(), step.handle) << c.name;
      ASSERT_EQ(manager.getNbOwningObjects(), model.size()) << c.name;
    }
    // Equal counts could still hide the wrong members, so each object is checked against the model
    // as well.
    for (unsigned i = 0; i < objects; ++i)
      EXPECT_EQ(manager.isOwningObject(functions[i]), std::find(model.begin(), model.end(), i) != model.end())
          << c.name << ": object " << i;

    static std::vector<const OvGraphicsObject*> destroyed;
    static OvDeviceObjectManager* current = nullptr;
    destroyed.clear();
    // Each case has its own manager, so the pointer must be set again before the callbacks run;
    // the one from the previous pass no longer exists.
    current = &manager;
    OvDeviceObjectManager::OvTypeManager types;
    types.destroy = [](const OvGraphicsObject& object, OvGraphicsDevice*) {
      destroyed.push_back(&object);
      current->setDeviceObjectToGraphicsObject(object, OvGraphicsObject::cInvalidDeviceObject);
    };
    manager.addTypeManager(OvAlphaFunction::getType(), types);
    manager.destroyAllDeviceObjects(nullptr);
    // The model is oldest first, so walking it backwards gives the expected order. It is built
    // from the model alone, which destroyAllDeviceObjects does not touch.
    std::vector<const OvGraphicsObject*> expected;
    for (auto it = model.rbegin(); it != model.rend(); ++it)
      expected.push_back(&functions[*it]);
    EXPECT_EQ(destroyed, expected) << c.name << ": newest first";
    EXPECT_EQ(manager.getNbOwningObjects(), 0u) << c.name;
  }
}

} // namespace
