/*
 * Checks that passes, views and the canvas can be reached by name through the type system as well
 * as through their C++ interface. Some tests look up methods, attributes, enumerations and
 * signals. Others set values with setAttributeValue or invoke and read them back through the typed
 * getters, which shows that the names lead to the right members. The last ones cover the two
 * enumeration field types, first as text and then through a save and a load. Passes are mostly
 * kept by a small scoped holder, while views inserted in a canvas are not destroyed by the tests
 * themselves.
 */
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "GraphicsPackage/OvCanvas.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvType.h"
#include "OvPassTestSupport.h"
#include "GraphicsPackage/Tests/OvViewTestSupport.h"
#include "ViewPackage/OvGraphicsPassGroup.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvPassActivation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvViewReflectionTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvField;
using OvFoundation::OvType;
using OvFoundation::OvVec2;

namespace {

// Keeps one reference to an object for the length of a scope and destroys the object at its end,
// also when an ASSERT leaves the test early. The pointer must not be null, since the constructor
// uses it at once.
template <class T> struct OvHeld
{
  explicit OvHeld(T* o)
    : object(o)
  {
    object->addReference();
  }
  ~OvHeld()
  {
    // The holder's own reference goes first, then the object is destroyed.
    object->removeReference();
    object->destroy(true);
  }
  T* operator->() const { return object; }
  // Open to the tests, which need the plain pointer where a table stores objects of several
  // classes.
  T* object;
};

// Looks a class up by its registered name and checks its direct parent, its version and the
// presence of the listed members. Members missing from the lists go unnoticed, so a newly
// published one must be added by hand. Every listed attribute must be writable: a read-only one
// would fail here.
void expectMembers(const char* typeName, const char* parentName, unsigned version,
                   const std::vector<std::string>& methods, const std::vector<std::string>& attributes)
{
  SCOPED_TRACE(typeName);
  const OvType* type = OvType::getType(typeName);
  // A failed ASSERT leaves this helper only. The calling test goes on with its next class, and the
  // trace above tells which class failed.
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->getParent(), nullptr);
  EXPECT_EQ(type->getParent()->getName(), parentName);
  EXPECT_EQ(type->getVersion(), version);
  for (const std::string& method : methods)
    EXPECT_NE(type->getMethod(method), nullptr) << method;
  for (const std::string& attribute : attributes) {
    const OvFoundation::OvAttributeInterface* found = type->getAttribute(attribute);
    ASSERT_NE(found, nullptr) << attribute;
    EXPECT_TRUE(found->isValid()) << attribute;
    EXPECT_FALSE(found->isReadOnly()) << attribute;
  }
}

// The names are matched letter for letter with the registered ones, so they are written here
// exactly as the classes publish them.
TEST(OvViewReflectionTest, PassesAndViewsPublishTheirMembersByName)
{
  expectMembers("OvBaseGraphicsPass", "OvGraphicsObject", 1,
                {"setResizeMode", "getResizeMode", "getName", "setName", "enable", "disable", "isEnabled", "setEnabled",
                 "setPriority", "getPriority", "setOutputAsPreviousPass", "isOutputAsPreviousPass",
                 "renderStereoLeftAndRight", "setRenderStereoLeftAndRight"},
                {"ResizeMode", "Name", "Enable", "Priority", "OutputAsPreviousPass", "renderStereoLeftAndRight"});
  expectMembers("OvScreenPass", "OvGraphicsPipePass", 0, {"getShader", "editShader", "setShader"}, {"Shader"});
  expectMembers("OvGraphicsPass", "OvBaseGraphicsPass", 0,
                {"setShowDebugFrameBuffers", "isShowDebugFrameBuffers", "getSize", "setSize",
                 "setOuputMipmapAttachment", "getOuputMipmapAttachment"},
                {"Size", "ShowDebugFrameBuffers", "OuputMipmapAttachment"});
  expectMembers("OvGraphicsPassGroup", "OvBaseGraphicsPass", 0,
                {"getGraphicsPass", "setGraphicsPass", "editGraphicsPass", "getNbGraphicsPasses", "insertGraphicsPass",
                 "removeGraphicsPass", "insertGraphicsPasses", "removeAllGraphicsPasses",
                 "setRenderStereoLeftAndRight"},
                {"GraphicsPass"});
  expectMembers("OvGraphicsView", "OvObject", 0,
                {"getRelativePosition", "setRelativePosition", "getRelativeSize", "setRelativeSize", "getName",
                 "setName", "renderStereoLeftAndRight", "setRenderStereoLeftAndRight"},
                {"RelativePosition", "RelativeSize", "Name", "renderStereoLeftAndRight"});
  expectMembers("OvGraphicsViewMultiPass", "OvObject", 0,
                {"getName",
                 "setName",
                 "isEnabled",
                 "setEnabled",
                 "addPass",
                 "removePass",
                 "removeAllPasses",
                 "getAllPasses",
                 "editAllPasses",
                 "getStereoCameraState",
                 "setStereoCameraState",
                 "setAnchors",
                 "setHorizontalAnchors",
                 "setVerticalAnchors",
                 "setLeftAnchor",
                 "setRightAnchor",
                 "setBottomAnchor",
                 "setTopAnchor",
                 "getLeftAnchor",
                 "getRightAnchor",
                 "getBottomAnchor",
                 "getTopAnchor",
                 "setOffsets",
                 "setHorizontalOffsets",
                 "setVerticalOffsets",
                 "setLeftOffset",
                 "setRightOffset",
                 "setBottomOffset",
                 "setTopOffset",
                 "getLeftOffset",
                 "getRightOffset",
                 "getBottomOffset",
                 "getTopOffset",
                 "setPivot",
                 "getPivot",
                 "setGeometryPixels",
                 "setGeometryRatio",
                 "setMaximizedWidth",
                 "setMaximizedHeight",
                 "setMaximized",
                 "getAreaPixels",
                 "setMainPass",
                 "getMainPass",
                 "editMainPass",
                 "setClearOrder",
                 "getClearOrder"},
                {"ClearOrder", "Enabled", "LeftAnchor", "RightAnchor", "BottomAnchor", "TopAnchor", "LeftOffset",
                 "RightOffset", "BottomOffset", "TopOffset", "Name", "MainPass", "StereoCameraState"});
  // The pass activation class is started by its users only, not by the library start.
  OvPassActivation::initializeClass();
  // These classes must also be creatable by name, which takes a registered constructor and a
  // factory method.
  for (const char* name : {"OvPassActivation", "OvPassEventHandler", "OvCanvas"}) {
    const OvType* type = OvType::getType(name);
    ASSERT_NE(type, nullptr) << name;
    EXPECT_EQ(type->getNbConstructors(), 1u) << name;
    EXPECT_NE(type->getObjectFactoryMethod(), nullptr) << name;
  }
  // The type's enumeration map uses the C++ names with their prefix and includes the count, as in
  // eFactor = 2 and eNbResizeMode = 3. The field type differs: its text for the same value is
  // Factor, and it has no text for the count.
  const OvFoundation::OvType::OvEnumValueMap* modes = OvBaseGraphicsPass::getType().getEnum("OvResizeMode");
  ASSERT_NE(modes, nullptr);
  EXPECT_EQ(modes->at("eFactor"), 2);
  EXPECT_EQ(modes->at("eNbResizeMode"), 3);
}

// Each value is written by name and read back through the typed getter, or the other way round, so
// a name bound to the wrong member shows up.
TEST(OvViewReflectionTest, AttributesAndMethodsReachThePassAndTheViews)
{
  OvHeld<OvGraphicsPass> pass(OvGraphicsPass::create());
  EXPECT_TRUE(pass->setAttributeValue("Priority", OvField(2.5f)));
  EXPECT_EQ(pass->getPriority(), 2.5f);
  EXPECT_TRUE(pass->setAttributeValue("ResizeMode", OvField(OvBaseGraphicsPass::eFactor)));
  EXPECT_EQ(pass->getResizeMode(), OvBaseGraphicsPass::eFactor);
  EXPECT_EQ(pass->getAttributeValue("ResizeMode").toString(), "Factor");
  // The negative component must come back as it is, neither clamped nor refused.
  EXPECT_TRUE(pass->setAttributeValue("Size", OvField(OvVec2<int>(-1, 64))));
  EXPECT_EQ(pass->getSize(), OvVec2<int>(-1, 64));
  EXPECT_TRUE(pass->setAttributeValue("Name", OvField(std::string("Blur"))));
  EXPECT_EQ(pass->getAttributeValue("Name").getValueCopy<std::string>(), "Blur");
  EXPECT_TRUE(pass->invoke("setRenderStereoLeftAndRight", std::vector<OvField>{OvField(false)}));
  EXPECT_FALSE(pass->renderStereoLeftAndRight());
  // A method without parameters still takes a list of arguments, an empty one.
  EXPECT_TRUE(pass->invoke("disable", std::vector<OvField>{}));
  EXPECT_FALSE(pass->getAttributeValue("Enable").getValueCopy<bool>());

  // The group's passes as a container; an index beyond them gives nothing.
  OvHeld<OvGraphicsPassGroup> group(OvGraphicsPassGroup::create());
  group->insertGraphicsPass(OvGraphicsPass::create(), 0);
  EXPECT_EQ(group->getAttributeContainerNbValues("GraphicsPass"), 1u);
  OvField second;
  // The group holds one pass, so index 5 is out of range. The call itself still succeeds, and the
  // null object in the result is what tells that there was no such pass.
  EXPECT_TRUE(group->invoke("editGraphicsPass", second, std::vector<OvField>{OvField(5u)}));
  EXPECT_EQ(second.toOvObject(), nullptr);
  // An empty field stands for a null pass. With the index out of range the call is accepted, but
  // the group keeps its single pass.
  EXPECT_TRUE(group->invoke("setGraphicsPass", std::vector<OvField>{OvField(), OvField(5u)}));
  EXPECT_EQ(group->getNbGraphicsPasses(), 1u);

  std::unique_ptr<OvCanvas> canvas = std::make_unique<OvCanvas>(800, 600);
  OvGraphicsView* view = OvGraphicsView::create();
  ASSERT_TRUE(canvas->insertGraphicsView(view, -1));
  canvas->attachCanvasToViews(true);
  EXPECT_TRUE(view->setAttributeValue("RelativeSize", OvField(OvVec2<float>(0.5f, 0.25f))));
  // The relative size is a share of the 800 x 600 canvas: 0.5 * 800 = 400 and 0.25 * 600 = 150.
  EXPECT_EQ(view->getAbsoluteArea(), OvFoundation::OvRect<int>(0, 0, 400, 150));

  OvGraphicsViewMultiPass* multiPass = OvGraphicsViewMultiPass::create();
  ASSERT_TRUE(canvas->insertGraphicsViewMultiPass(multiPass, -1));
  canvas->attachCanvasToViews(true);
  EXPECT_TRUE(multiPass->setAttributeValue("LeftAnchor", OvField(0.25)));
  EXPECT_TRUE(multiPass->setAttributeValue("TopOffset", OvField(int32_t(-10))));
  // The left edge moves to 0.25 * 800 = 200, which leaves a width of 800 - 200 = 600. The top edge
  // drops by 10 pixels, which leaves a height of 600 - 10 = 590.
  EXPECT_EQ(multiPass->getAreaPixels(true), OvFoundation::OvRect<int>(200, 0, 600, 590));
  EXPECT_EQ(multiPass->getAttributeValue("StereoCameraState").toString(), "KeepCurrentState");
  // The field is built from a value of the enumeration so that it has the right type before
  // fromString parses a name into it.
  OvField state(OvGraphicsViewMultiPass::eKeepCurrentState);
  ASSERT_TRUE(state.fromString("ForceSeparateOff"));
  EXPECT_TRUE(multiPass->setAttributeValue("StereoCameraState", state));
  EXPECT_EQ(multiPass->getStereoCameraState(), OvGraphicsViewMultiPass::eForceSeparateOff);
  // The attribute hands the main pass to the view, which ends the one it replaces.
  OvGraphicsPass* main = OvGraphicsPass::create();
  // The pass is handed over as a plain OvObject pointer, and the view must still end up with the
  // very same pass.
  EXPECT_TRUE(multiPass->setAttributeValue("MainPass", OvField(static_cast<OvFoundation::OvObject*>(main))));
  EXPECT_EQ(multiPass->editMainPass(), main);
}

// A view with neither parent nor canvas takes an empty parent rectangle at the origin and
// still applies its anchors and offsets to it.
TEST(OvViewReflectionTest, AViewWithoutParentOrCanvasPlacesItsOffsetsOnAnEmptyParent)
{
  struct Case
  {
    const char* name;
    int x, y, width, height;
    OvFoundation::OvRect<int> expected;
  };
  // On an empty parent an anchor falls on 0 whatever its ratio, so the offsets alone give the
  // rectangle: 10, 20, 30, 40 comes back unchanged.
  const Case cases[] = {
      {"at the origin", 0, 0, 100, 5, OvFoundation::OvRect<int>(0, 0, 100, 5)},
      {"away from the origin", 10, 20, 30, 40, OvFoundation::OvRect<int>(10, 20, 30, 40)},
      {"nothing set", 0, 0, 0, 0, OvFoundation::OvRect<int>(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    view->setGeometryPixels(c.x, c.y, c.width, c.height, false);
    EXPECT_EQ(view->getAreaPixels(true), c.expected);
    // The view was never inserted in a canvas, so the test has to end it.
    view->destroy();
  }
}

// Calls setters through the form of invoke that takes a result field. A setter returns nothing, so
// the field must keep both the type and the value it had before the call.
TEST(OvViewReflectionTest, SettersLeaveTheCallersResultFieldAsItWas)
{
  OvHeld<OvGraphicsPass> pass(OvGraphicsPass::create());
  std::unique_ptr<OvCanvas> canvas = std::make_unique<OvCanvas>(800, 600);
  OvGraphicsView* view = OvGraphicsView::create();
  ASSERT_TRUE(canvas->insertGraphicsView(view, -1));
  OvGraphicsViewMultiPass* multiPass = OvGraphicsViewMultiPass::create();
  ASSERT_TRUE(canvas->insertGraphicsViewMultiPass(multiPass, -1));
  // One call to make: the object as its base class, the setter's name and its single argument. The
  // base pointer lets passes and views share one loop.
  struct OvCase
  {
    const char* name;
    OvFoundation::OvObject* object;
    const char* setter;
    OvField argument;
  };
  const OvCase cases[] = {
      {"pass priority", pass.object, "setPriority", OvField(2.0f)},
      {"pass resize mode", pass.object, "setResizeMode", OvField(OvBaseGraphicsPass::eFactor)},
      {"pass debug buffers", pass.object, "setShowDebugFrameBuffers", OvField(false)},
      {"view name", view, "setName", OvField(std::string("Left"))},
      {"view stereo", view, "setRenderStereoLeftAndRight", OvField(false)},
      {"multipass anchor", multiPass, "setLeftAnchor", OvField(0.5)},
      {"multipass offset", multiPass, "setTopOffset", OvField(int32_t(4))},
  };
  for (const OvCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The text differs from every argument in the table, even from the view's name "Left", so an
    // argument copied into the result would be noticed.
    OvField result(std::string("held"));
    EXPECT_TRUE(c.object->invoke(c.setter, result, std::vector<OvField>{c.argument}));
    ASSERT_TRUE(result.isOfType<std::string>());
    EXPECT_EQ(result.getValue<std::string>(), "held");
  }
  // Shows that the setters really ran: 2 and 4 are the arguments of the priority and offset rows.
  EXPECT_EQ(pass->getPriority(), 2.0f);
  EXPECT_EQ(multiPass->getTopOffset(), 4);
}

// The order is part of what is checked, since signals can be fetched by index: inserting or moving
// one shifts the indices after it.
TEST(OvViewReflectionTest, TheViewsAndTheCanvasNameTheirSignalsInOrder)
{
  std::unique_ptr<OvCanvas> canvas = std::make_unique<OvCanvas>(800, 600);
  EXPECT_EQ(canvas->getObjectType().getName(), "OvCanvas");
  const std::vector<std::string> canvasSignals = {"modifiedSignal", "sizeChanged", "requestChangeX11Visual",
                                                  "graphicsViewMultiPassAdded", "graphicsViewMultiPassRemoved"};
  // Fatal on purpose, as the loop below takes its indices from the expected list.
  ASSERT_EQ(canvas->getNbSignals(true), canvasSignals.size());
  for (unsigned i = 0; i < canvasSignals.size(); ++i) {
    OvFoundation::OvSignal* signal = canvas->editSignal(i);
    ASSERT_NE(signal, nullptr) << i;
    // Goes full circle: index to signal, signal to name, and name back to the same signal.
    EXPECT_EQ(canvas->getSignalName(*signal), canvasSignals[i]);
    EXPECT_EQ(canvas->editSignal(canvasSignals[i]), signal);
  }
  EXPECT_EQ(canvas->editSignal("sizeChanged"), &canvas->sizeChanged);
  // The canvas has five signals, so 5 is the first index past the end, and it answers null.
  EXPECT_EQ(canvas->editSignal(5u), nullptr);

  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  ASSERT_TRUE(canvas->insertGraphicsViewMultiPass(view, -1));
  EXPECT_EQ(view->getNbSignals(true), 3u);
  EXPECT_EQ(view->editSignal(1u), &view->preRenderSignal);
  EXPECT_EQ(view->editSignal(2u), &view->postRenderSignal);
  EXPECT_EQ(view->editSignal("postRenderSignal"), &view->postRenderSignal);
  EXPECT_EQ(view->getSignalName(view->preRenderSignal), "preRenderSignal");
  // Index 0 is the general modified signal, so the view's own two signals start at 1.
  EXPECT_EQ(view->editSignal(0u), &view->editModifiedSignal());
}

// ---- The two enumeration field types

class OvViewFieldTypeTest : public OvViewStreamTest
{
};

// Covers the conversion between value and text for both enumerations, including texts that must be
// refused.
TEST(OvViewFieldTypesTest, ValuesConvertByTheirNamesOnly)
{
  const OvFoundation::OvFieldManager& fields = OvFoundation::OvFieldManager::get();
  // The identifier is the registered one, not the C++ type name. The stream test below looks for
  // it in the text encoding.
  EXPECT_EQ(fields.getIdentifier(typeid(OvBaseGraphicsPass::OvResizeMode)), "ResizeMode");
  EXPECT_EQ(fields.getIdentifier(typeid(OvGraphicsViewMultiPass::OvGraphicsViewStereoCameraState)),
            "OvGraphicsViewStereoCameraState");
  const std::vector<std::string> modes = {"DivisorPowerOfTwo", "MultiplicatorOfTwo", "Factor"};
  const std::vector<std::string> states = {"ForceSeparateOn", "ForceSeparateOff", "KeepCurrentState"};
  // The value serves as the index into both lists, so their order must follow that of the
  // enumerators.
  for (unsigned value = 0; value < 3; ++value) {
    EXPECT_EQ(OvField(static_cast<OvBaseGraphicsPass::OvResizeMode>(value)).toString(), modes[value]);
    EXPECT_EQ(OvField(static_cast<OvGraphicsViewMultiPass::OvGraphicsViewStereoCameraState>(value)).toString(),
              states[value]);
  }
  const struct
  {
    const char* text;
    bool parsed;
    int64_t value;
  } cases[] = {{"Factor", true, 2},   {"factor", false, 0},  {"MultiplicatorOfTwo", true, 1},
               {"Factor ", false, 0}, {"eFactor", false, 0}, {"", false, 0}};
  // Parsing is exact: another case, a trailing space or the C++ prefix makes it fail. After a
  // refusal the field reads 0, the value of eDivisorPowerOfTwo with which it started.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    OvField field(OvBaseGraphicsPass::eDivisorPowerOfTwo);
    EXPECT_EQ(field.fromString(c.text), c.parsed);
    EXPECT_EQ(field.toInt(), c.value);
  }
  // The count is no value.
  bool ok = true;
  // The flag starts as true, so the false checked next can only come from the conversion.
  EXPECT_EQ(OvField(OvBaseGraphicsPass::eNbResizeMode).toString(&ok), "");
  EXPECT_FALSE(ok);
}

// Saves a dynamic object with one attribute of each enumeration type, loads the bytes again and
// compares the values. It runs once for each encoding.
TEST_P(OvViewFieldTypeTest, AttributesOfBothTypesTravelByName)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  ASSERT_TRUE(object->addAttribute(false, "mode", OvField(OvBaseGraphicsPass::eFactor), false, false));
  ASSERT_TRUE(object->addAttribute(false, "state", OvField(OvGraphicsViewMultiPass::eForceSeparateOff), false, false));
  const std::string bytes = save({object}, GetParam());
  // Only the text encoding is searched for the names. For the binary one the load below is the
  // whole check.
  if (GetParam() == OvEncoding::eText) {
    EXPECT_NE(bytes.find("ResizeMode"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Factor"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("ForceSeparateOff"), std::string::npos) << bytes;
  }
  // Seeds of the pass stream target: OV_WRITE_SEEDS names the folder they go to.
  if (const char* folder = std::getenv("OV_WRITE_SEEDS")) {
    std::ofstream seed(std::string(folder) + (GetParam() == OvEncoding::eText ? "/fieldTypes.k3t" : "/fieldTypes.k3b"),
                       std::ios::binary);
    // The first byte tells the encoding, 0 for text and 1 for binary. The saved bytes follow it,
    // so a seed is not itself a file that the streams could read.
    seed.put(GetParam() == OvEncoding::eText ? '\0' : '\1');
    seed << bytes;
  }
  // The original ends before the load, so the object compared below can only be the one read from
  // the bytes.
  object->destroy();
  std::vector<OvFoundation::OvObject*> objects = load(bytes, GetParam());
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->getAttributeValue("mode").getValueCopy<OvBaseGraphicsPass::OvResizeMode>(),
            OvBaseGraphicsPass::eFactor);
  EXPECT_EQ(
      objects[0]->getAttributeValue("state").getValueCopy<OvGraphicsViewMultiPass::OvGraphicsViewStereoCameraState>(),
      OvGraphicsViewMultiPass::eForceSeparateOff);
  // The loaded objects belong to the test, which ends them one by one.
  for (OvFoundation::OvObject* read : objects)
    read->destroy();
  // Reading back what was just saved must not have raised a report.
  EXPECT_TRUE(mReports.take().empty());
}

// The seed code above treats whatever is not text as binary. A third encoding added here would
// need its own file name and first byte, or it would overwrite the binary seed.
INSTANTIATE_TEST_SUITE_P(Encodings, OvViewFieldTypeTest, ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         encodingName);

} // namespace
} // namespace OvViewReflectionTestCases
