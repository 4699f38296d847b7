/*
 * Holds a table of what each graphics and view class should have registered, runs one
 * parameterised test per row, then tries out behaviour that the table cannot show. The fixture
 * registers two classes before each row and unregisters them afterwards, while the other rows rely
 * on classes that are registered already. The later tests make objects through factories and
 * registered constructors, write attributes by name and call a method record through a base type.
 * They share the type registry with the rest of the test program, so whatever a test registers or
 * unregisters has to be put back before it ends.
 */
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvWindow.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvTexture.h"
#include "ViewPackage/OvBaseGraphicsPass.h"
#include "ViewPackage/OvCanvasEventHandler.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvFrameBufferManager.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsPassGroup.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvPassEventHandler.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewport.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvViewRegistrationTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvObject;
using OvFoundation::OvRect;
using OvFoundation::OvType;
using OvFoundation::OvVec2;

namespace {

typedef OvBaseGraphicsPass B;
typedef OvGraphicsViewMultiPass V;

// A row gives the class name, its base class, its version, whether it has a factory, then methods,
// enums and attributes. The version is the number the text stream writes after the class name,
// such as 1 for OvProjection. A method entry lists argument types, then the return type if there
// is one. typeid drops references and outer const, so const std::string& would be entered as
// std::string, while const OvTexture* and OvTexture* stay different. An attribute entry names
// getter and setter, then for containers the edit, count, insert and remove methods; MainPass
// fills those four with nullptr to reach its last flag.
const std::vector<OvClassRows> gViewRows = {
    {"OvBaseGraphicsPass",
     "OvGraphicsObject",
     1,
     false,
     {method("setResizeMode", {&typeid(B::OvResizeMode)}), method("getResizeMode", {}, typeid(B::OvResizeMode)),
      method("getName", {}, typeid(std::string)), method("setName", {&typeid(std::string)}), method("enable", {}),
      method("disable", {}), method("isEnabled", {}, typeid(bool)), method("setEnabled", {&typeid(bool)}),
      method("setPriority", {&typeid(float)}), method("getPriority", {}, typeid(float)),
      method("setOutputAsPreviousPass", {&typeid(bool)}), method("isOutputAsPreviousPass", {}, typeid(bool)),
      method("renderStereoLeftAndRight", {}, typeid(bool)), method("setRenderStereoLeftAndRight", {&typeid(bool)})},
     {{"OvResizeMode", {{"eDivisorPowerOfTwo", 0}, {"eMultiplicatorOfTwo", 1}, {"eFactor", 2}, {"eNbResizeMode", 3}}}},
     {{"ResizeMode", "getResizeMode", "setResizeMode"},
      {"Name", "getName", "setName"},
      {"Enable", "isEnabled", "setEnabled"},
      {"Priority", "getPriority", "setPriority"},
      {"OutputAsPreviousPass", "isOutputAsPreviousPass", "setOutputAsPreviousPass"},
      {"renderStereoLeftAndRight", "renderStereoLeftAndRight", "setRenderStereoLeftAndRight"}}},
    {"OvCanvas", "OvGraphicsObject", 0, true, {constructor({}, typeid(OvCanvas*))}, {}, {}},
    {"OvCanvasEventHandler", "OvEventHandler", 0, true, {constructor({}, typeid(OvCanvasEventHandler*))}, {}, {}},
    {"OvFrameBuffer",
     "OvGraphicsObject",
     0,
     true,
     {method("getNbColorTexture", {}, typeid(unsigned)),
      method("insertColorTexture", {&typeid(OvTexture*), &typeid(unsigned), &typeid(unsigned)}, typeid(bool)),
      method("removeColorTexture", {&typeid(unsigned)}, typeid(bool)), method("removeAllColorTexture", {}),
      method("setColorTexture", {&typeid(OvTexture*), &typeid(unsigned), &typeid(unsigned)}, typeid(bool)),
      method("getColorTexture", {&typeid(unsigned)}, typeid(const OvTexture*)),
      method("getColorTextureFace", {&typeid(unsigned)}, typeid(unsigned)),
      method("editColorTexture", {&typeid(unsigned)}, typeid(OvTexture*)),
      method("setZBufferTexture", {&typeid(OvTexture*), &typeid(unsigned)}),
      method("getZBufferTextureFace", {}, typeid(unsigned)), method("getZBufferTexture", {}, typeid(const OvTexture*)),
      method("setStencilTexture", {&typeid(OvTexture*), &typeid(unsigned)}),
      method("getStencilTexture", {}, typeid(const OvTexture*)), method("getStencilTextureFace", {}, typeid(unsigned)),
      method("getFrameBufferFormat", {}, typeid(OvFrameBufferFormat))},
     {},
     {{"ZBufferTexture", "getZBufferTexture", "setZBufferTexture"},
      {"StencilTexture", "getStencilTexture", "setStencilTexture"},
      {"ColorTexture", "getColorTexture", "setColorTexture", "editColorTexture", "getNbColorTexture",
       "insertColorTexture", "removeColorTexture"}}},
    {"OvFrameBufferManager", "OvObject", 0, true, {constructor({}, typeid(OvFrameBufferManager*), "create")}, {}, {}},
    {"OvGraphicsPass",
     "OvBaseGraphicsPass",
     0,
     false,
     {method("setShowDebugFrameBuffers", {&typeid(bool)}), method("isShowDebugFrameBuffers", {}, typeid(bool)),
      method("getSize", {}, typeid(OvVec2<int>)), method("setSize", {&typeid(OvVec2<int>)}, typeid(bool)),
      method("setOuputMipmapAttachment", {&typeid(unsigned)}),
      method("getOuputMipmapAttachment", {}, typeid(unsigned))},
     {},
     {{"Size", "getSize", "setSize"},
      {"ShowDebugFrameBuffers", "isShowDebugFrameBuffers", "setShowDebugFrameBuffers"},
      {"OuputMipmapAttachment", "getOuputMipmapAttachment", "setOuputMipmapAttachment"}}},
    // Object files hold pass groups: the type keeps the factory their readers use.
    {"OvGraphicsPassGroup",
     "OvBaseGraphicsPass",
     0,
     true,
     {method("getGraphicsPass", {&typeid(unsigned)}, typeid(const OvGraphicsPass*)),
      method("setGraphicsPass", {&typeid(OvGraphicsPass*), &typeid(unsigned)}),
      method("editGraphicsPass", {&typeid(unsigned)}, typeid(OvGraphicsPass*)),
      method("getNbGraphicsPasses", {}, typeid(unsigned)),
      method("insertGraphicsPass", {&typeid(OvGraphicsPass*), &typeid(unsigned)}),
      method("removeGraphicsPass", {&typeid(int), &typeid(bool)}, typeid(OvGraphicsPass*)),
      method("insertGraphicsPasses", {&typeid(std::vector<OvGraphicsPass*>), &typeid(unsigned)}),
      method("removeAllGraphicsPasses", {}), method("setRenderStereoLeftAndRight", {&typeid(bool)})},
     {},
     {{"GraphicsPass", "getGraphicsPass", "setGraphicsPass", "editGraphicsPass", "getNbGraphicsPasses",
       "insertGraphicsPass", "removeGraphicsPass"}}},
    {"OvGraphicsView",
     "OvObject",
     0,
     false,
     {method("getRelativePosition", {}, typeid(OvVec2<float>)), method("setRelativePosition", {&typeid(OvVec2<float>)}),
      method("getRelativeSize", {}, typeid(OvVec2<float>)), method("setRelativeSize", {&typeid(OvVec2<float>)}),
      method("getName", {}, typeid(std::string)), method("setName", {&typeid(std::string)}),
      method("renderStereoLeftAndRight", {}, typeid(bool)), method("setRenderStereoLeftAndRight", {&typeid(bool)})},
     {},
     {{"RelativePosition", "getRelativePosition", "setRelativePosition"},
      {"RelativeSize", "getRelativeSize", "setRelativeSize"},
      {"Name", "getName", "setName"},
      {"renderStereoLeftAndRight", "renderStereoLeftAndRight", "setRenderStereoLeftAndRight"}}},
    {"OvGraphicsViewMultiPass",
     "OvObject",
     0,
     false,
     {method("getName", {}, typeid(std::string)),
      method("setName", {&typeid(std::string)}),
      method("isEnabled", {}, typeid(bool)),
      method("setEnabled", {&typeid(bool)}),
      method("addPass", {&typeid(B*)}, typeid(bool)),
      method("removePass", {&typeid(B*), &typeid(bool)}, typeid(B*)),
      method("removeAllPasses", {}),
      method("getAllPasses", {}, typeid(std::vector<B*>)),
      method("editAllPasses", {}, typeid(std::vector<B*>)),
      method("getStereoCameraState", {}, typeid(V::OvGraphicsViewStereoCameraState)),
      method("setStereoCameraState", {&typeid(V::OvGraphicsViewStereoCameraState)}),
      method("setAnchors", {&typeid(double), &typeid(double), &typeid(double), &typeid(double)}),
      method("setHorizontalAnchors", {&typeid(double), &typeid(double)}),
      method("setVerticalAnchors", {&typeid(double), &typeid(double)}),
      method("setLeftAnchor", {&typeid(double)}),
      method("setRightAnchor", {&typeid(double)}),
      method("setBottomAnchor", {&typeid(double)}),
      method("setTopAnchor", {&typeid(double)}),
      method("getLeftAnchor", {}, typeid(double)),
      method("getRightAnchor", {}, typeid(double)),
      method("getBottomAnchor", {}, typeid(double)),
      method("getTopAnchor", {}, typeid(double)),
      method("setOffsets", {&typeid(int), &typeid(int), &typeid(int), &typeid(int)}),
      method("setHorizontalOffsets", {&typeid(int), &typeid(int)}),
      method("setVerticalOffsets", {&typeid(int), &typeid(int)}),
      method("setLeftOffset", {&typeid(int)}),
      method("setRightOffset", {&typeid(int)}),
      method("setBottomOffset", {&typeid(int)}),
      method("setTopOffset", {&typeid(int)}),
      method("getLeftOffset", {}, typeid(int)),
      method("getRightOffset", {}, typeid(int)),
      method("getBottomOffset", {}, typeid(int)),
      method("getTopOffset", {}, typeid(int)),
      method("setPivot", {&typeid(OvVec2<double>)}),
      method("getPivot", {}, typeid(OvVec2<double>)),
      method("setGeometryPixels", {&typeid(int), &typeid(int), &typeid(int), &typeid(int), &typeid(bool)}),
      method("setGeometryRatio", {&typeid(double), &typeid(double), &typeid(double), &typeid(double), &typeid(bool)}),
      method("setMaximizedWidth", {&typeid(int)}),
      method("setMaximizedHeight", {&typeid(int)}),
      method("setMaximized", {&typeid(int)}),
      method("getAreaPixels", {&typeid(bool)}, typeid(OvRect<int>)),
      method("setMainPass", {&typeid(OvGraphicsPass*), &typeid(bool)}),
      method("getMainPass", {}, typeid(const OvGraphicsPass*)),
      method("editMainPass", {}, typeid(OvGraphicsPass*)),
      method("setClearOrder", {&typeid(unsigned)}),
      method("getClearOrder", {}, typeid(unsigned))},
     {},
     {{"ClearOrder", "getClearOrder", "setClearOrder"},
      {"Enabled", "isEnabled", "setEnabled"},
      {"LeftAnchor", "getLeftAnchor", "setLeftAnchor"},
      {"RightAnchor", "getRightAnchor", "setRightAnchor"},
      {"BottomAnchor", "getBottomAnchor", "setBottomAnchor"},
      {"TopAnchor", "getTopAnchor", "setTopAnchor"},
      {"LeftOffset", "getLeftOffset", "setLeftOffset"},
      {"RightOffset", "getRightOffset", "setRightOffset"},
      {"BottomOffset", "getBottomOffset", "setBottomOffset"},
      {"TopOffset", "getTopOffset", "setTopOffset"},
      {"Name", "getName", "setName"},
      // Written with the old main pass destroyed, as the view owns it.
      {"MainPass", "getMainPass", "setMainPass", nullptr, nullptr, nullptr, nullptr, true},
      {"StereoCameraState", "getStereoCameraState", "setStereoCameraState"}}},
    {"OvPassEventHandler", "OvEventHandler", 0, true, {constructor({}, typeid(OvPassEventHandler*))}, {}, {}},
    {"OvProjection", "OvGraphicsObject", 1, true, {constructor({}, typeid(OvProjection*))}, {}, {}},
    {"OvView", "OvGraphicsObject", 0, true, {constructor({}, typeid(OvView*), "create")}, {}, {}},
    {"OvViewpoint", "OvGraphicsObject", 1, true, {constructor({}, typeid(OvViewpoint*), "create")}, {}, {}},
    {"OvViewport", "OvGraphicsObject", 0, true, {constructor({}, typeid(OvViewport*))}, {}, {}},
    {"OvWindow", "OvObject", 0, false, {}, {}, {}},
};

// One instance runs per table row. gtest builds a new fixture object for each and calls SetUp and
// TearDown around it, so the two classes are registered and unregistered once per row, whichever
// class the row is about.
class OvViewRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
protected:
  // Two types are registered only on demand: the frame-buffer manager by its own
  // initializeClass, the window by the window classes that derive from it.
  void SetUp() override
  {
    OvFrameBufferManager::initializeClass();
    OvWindow::initializeClass();
  }
  // Undoes SetUp in reverse order. gtest calls it even when the body has failed, so a bad row does
  // not leave the two types registered for the tests that run next.
  void TearDown() override
  {
    OvWindow::finalizeClass();
    OvFrameBufferManager::finalizeClass();
  }
};

} // namespace

// GetParam returns the row of this instance, so a failure points at one class and the remaining
// rows still run.
TEST_P(OvViewRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// A newly registered class needs just a new row in gViewRows to be covered here. The name function
// supplies the suffix of each test name, which gtest requires to be unique and made of letters,
// digits and underscores; two rows for the same class would therefore risk a clash.
INSTANTIATE_TEST_SUITE_P(ViewClasses, OvViewRegistrationTest, ::testing::ValuesIn(gViewRows), classRowsName);

namespace {

// Ends a graphics object the test made, holding one reference as holders do.
template <class T> struct OvHeldObject
{
  // Accepts null, so the result of a create call can be wrapped first and asserted on afterwards
  // through the object member. The one reference taken here is the one the destructor gives back,
  // so an instance must stay the single wrapper of its object and not be copied.
  explicit OvHeldObject(T* made)
    : object(made)
  {
    if (object != nullptr)
      object->addReference();
  }
  ~OvHeldObject()
  {
    if (object == nullptr)
      return;
    // The reference is given back before destroy is called, so that the wrapper's own hold is no
    // longer counted when the object is asked to end. This also runs when an ASSERT leaves the
    // test early.
    object->removeReference();
    object->destroy(true);
  }
  // Hands out the pointer as it is, null included; a test that is unsure whether the object was
  // made has to check the object member first.
  T* operator->() const { return object; }
  T* object;
};

} // namespace

// Covers both sides of the factory flag of the table: types without a factory give null when made
// from their type, and types with a registered constructor give an object of exactly that class.
TEST(OvViewRegistrationBlockTest, OnlyTypesWithAFactoryAreMadeByName)
{
  OvWindow::initializeClass();
  // The destructor of this local object unregisters the window class on each way out of the test,
  // including the return hidden in a failing ASSERT. Being declared first, it is destroyed last,
  // after the frame buffer held at the end of the test.
  struct OvWindowTypeScope
  {
    ~OvWindowTypeScope() { OvWindow::finalizeClass(); }
  } windowType;
  // These five are the table rows whose factory flag is false. A class that gains a factory has to
  // leave this list and change its row as well.
  for (const char* name :
       {"OvBaseGraphicsPass", "OvGraphicsPass", "OvGraphicsView", "OvGraphicsViewMultiPass", "OvWindow"}) {
    SCOPED_TRACE(name);
    const OvType* type = OvType::getType(name);
    // Separates an unregistered name from a missing factory: the type must be found, and the
    // dereference on the following line depends on it.
    ASSERT_NE(type, nullptr);
    // Making an object of a type without a factory is an ordinary refusal that returns null, so
    // callers are expected to test the result.
    EXPECT_EQ(OvObject::create(*type), nullptr);
  }

  // Pairs a class with the name its constructor is registered under. That is the class name by
  // default, or "create" where the table passes that word, as it does for OvView and OvViewpoint.
  struct OvCase
  {
    const char* type;
    const char* constructorName;
  };
  // Each constructor is found under its registered name and makes an object of its class.
  const OvCase cases[] = {{"OvCanvasEventHandler", "OvCanvasEventHandler"},
                          {"OvPassEventHandler", "OvPassEventHandler"},
                          {"OvProjection", "OvProjection"},
                          {"OvViewport", "OvViewport"},
                          {"OvView", "create"},
                          {"OvViewpoint", "create"}};
  // Walks six classes with one registered constructor each. The table gives a constructor to
  // OvCanvas and OvFrameBufferManager too, which this loop does not make.
  for (const OvCase& c : cases) {
    SCOPED_TRACE(c.type);
    const OvType* type = OvType::getType(c.type);
    ASSERT_NE(type, nullptr);
    OvType::OvNamedMethodVector constructors;
    // The call fills the vector with name and method pairs and returns how many it found. The
    // count has to be asserted as 1 before element 0 is read below.
    ASSERT_EQ(type->getConstructors(constructors), 1u);
    EXPECT_EQ(constructors[0].first, c.constructorName);
    OvFoundation::OvField made;
    // A constructor has no instance to run on, hence the null first argument; the new object comes
    // back in the field and the empty braces are its argument list.
    ASSERT_TRUE(constructors[0].second->invoke(nullptr, made, {}));
    OvObject* object = made.toOvObject();
    ASSERT_NE(object, nullptr);
    // Compares addresses, as a class has one type object. An object of a derived class would have
    // another type and fail here, which a dynamic_cast would let through.
    EXPECT_EQ(&object->getObjectType(), type);
    // Graphics objects are ended through the destroy that takes a flag, others through the plain
    // one of OvObject. The projection, the viewport, the view and the viewpoint take the first
    // branch, since the table gives them OvGraphicsObject as base.
    if (auto* graphics = dynamic_cast<OvGraphicsObject*>(object))
      graphics->destroy(true);
    else
      object->destroy();
  }

  // The frame buffer: by its factory only.
  OvType::OvNamedMethodVector constructors;
  // Having no constructor does not mean the class cannot be made: the OvFrameBuffer row has a true
  // factory flag and no constructor entry. The two are registered separately, so both are checked.
  EXPECT_EQ(OvFrameBuffer::getType().getConstructors(constructors), 0u);
  // The factory returns a plain OvObject pointer, which cast turns into the class pointer. The
  // wrapper tolerates null, so a failed create or cast shows up in the assertion that follows.
  OvHeldObject<OvFrameBuffer> frameBuffer(OvFrameBuffer::cast(OvObject::create(OvFrameBuffer::getType())));
  ASSERT_NE(frameBuffer.object, nullptr);
}

// The texture setters of the frame buffer take a face beside the texture, and a write by attribute
// name carries just a value and, for a container, an index. Such a write has no face to pass on,
// so it must return false and leave the buffer alone.
TEST(OvViewRegistrationBlockTest, FrameBufferTextureWritesNeedingAFaceAreRefusedAndChangeNothing)
{
  OvHeldObject<OvFrameBuffer> frameBuffer(OvFrameBuffer::create());
  OvHeldObject<OvTexture> texture(OvTexture::create());
  OvHeldObject<OvTexture> other(OvTexture::create());
  // Fills slot 0 by a direct call, which does pass a face, so that the refused writes below have a
  // content they could wrongly change.
  ASSERT_TRUE(frameBuffer->insertColorTexture(texture.object, 0, 0));
  // The cast makes the field hold a general object pointer, the form in which object values reach
  // an attribute write.
  const OvFoundation::OvField otherField(static_cast<OvObject*>(other.object));
  EXPECT_FALSE(frameBuffer->setAttributeValue("ZBufferTexture", otherField));
  EXPECT_FALSE(frameBuffer->setAttributeValue("StencilTexture", otherField));
  EXPECT_EQ(frameBuffer->getZBufferTexture(), nullptr);
  EXPECT_EQ(frameBuffer->getStencilTexture(), nullptr);
  // Slot 0 is occupied, so a write that slipped through would swap texture for other; an insertion
  // at 1 would raise the count to 2. The count of 1 and the unchanged pointer checked next exclude
  // both.
  EXPECT_FALSE(frameBuffer->setAttributeContainerValue("ColorTexture", otherField, 0));
  EXPECT_FALSE(frameBuffer->addAttributeContainerValue("ColorTexture", otherField, 1));
  ASSERT_EQ(frameBuffer->getNbColorTexture(), 1u);
  EXPECT_EQ(frameBuffer->getColorTexture(0), texture.object);
  // Reads and removals go through.
  EXPECT_EQ(frameBuffer->getAttributeContainerNbValues("ColorTexture"), 1u);
  OvFoundation::OvField removed;
  // A removal needs an index and no face, which is why it works by attribute name. It takes the
  // count from 1 to 0.
  EXPECT_TRUE(frameBuffer->removeAttributeContainerValue("ColorTexture", removed, 0, true));
  EXPECT_EQ(frameBuffer->getNbColorTexture(), 0u);
}

// Shows that a method record of the base type dispatches to the derived class, and that removal
// through the container attribute closes the gap it leaves.
TEST(OvViewRegistrationBlockTest, PassGroupContainerRemovesAndTheBaseRecordReachesTheGroup)
{
  OvHeldObject<OvGraphicsPassGroup> group(OvGraphicsPassGroup::create());
  group->insertGraphicsPass(OvGraphicsPass::create(), 0);
  group->insertGraphicsPass(OvGraphicsPass::create(), 1);
  // Kept before anything is removed, so that the same pass can be recognised later by its address
  // although its index changes.
  OvGraphicsPass* second = group->editGraphicsPass(1);
  // The base type's record, called on the group, runs the group's override.
  const OvFoundation::OvMethod* baseSetter = OvBaseGraphicsPass::getType().getMethod("setRenderStereoLeftAndRight");
  ASSERT_NE(baseSetter, nullptr);
  // The base and the group each have their own record for this name. Without this check the call
  // below could be running the group's record and would prove nothing about the base's.
  ASSERT_NE(baseSetter, OvGraphicsPassGroup::getType().getMethod("setRenderStereoLeftAndRight"));
  OvFoundation::OvField result;
  ASSERT_TRUE(baseSetter->invoke(group.object, result, {OvFoundation::OvField(false)}));
  // The value is read from a pass inside the group, so it shows that the override ran and handed
  // the setting on, beyond changing the group itself.
  EXPECT_FALSE(second->renderStereoLeftAndRight());
  EXPECT_FALSE(group->renderStereoLeftAndRight());

  OvFoundation::OvField removed;
  // Removing index 0 from two passes leaves one, and the pass that was at index 1 moves to index
  // 0, where it is found by the pointer saved above.
  EXPECT_TRUE(group->removeAttributeContainerValue("GraphicsPass", removed, 0, true));
  ASSERT_EQ(group->getNbGraphicsPasses(), 1u);
  EXPECT_EQ(group->editGraphicsPass(0), second);
}

// Takes the viewpoint class through a full unregister and register cycle. The shared identity
// viewpoint belongs to that cycle: it is gone after finalizeClass and made again by
// initializeClass.
TEST(OvViewRegistrationBlockTest, TheIdentityViewpointEndsAndReturnsWithItsClass)
{
  ASSERT_NE(OvViewpoint::getIdentity(), nullptr);
  EXPECT_EQ(OvViewpoint::getIdentity()->getName(), "IdentityViewpoint");
  OvViewpoint::finalizeClass();
  // EXPECT does not leave the test on failure, unlike ASSERT. That matters between the two class
  // calls, because a return here would leave the viewpoint type unregistered for later tests.
  EXPECT_EQ(OvViewpoint::getIdentity(), nullptr);
  EXPECT_EQ(OvType::getType("OvViewpoint"), nullptr);
  OvViewpoint::initializeClass();
  ASSERT_NE(OvViewpoint::getIdentity(), nullptr);
  EXPECT_EQ(OvViewpoint::getIdentity()->getName(), "IdentityViewpoint");
  // After the cycle, the lookup by name and the class itself must again agree on one type object;
  // comparing addresses would reveal a second one.
  EXPECT_EQ(OvType::getType("OvViewpoint"), &OvViewpoint::getType());
}

} // namespace OvViewRegistrationTestCases
