/*
 * Checks the type registration of the buffer and geometry classes from two sides. A table lists
 * for each class its parent, constructors, methods, enums and attributes, and a parameterized test
 * hands one row at a time to the shared comparison. The block tests after it then use the
 * registration as a client would: they create objects by type name through a scoped holder and
 * reach attributes, containers, signals and methods by name or index, with values carried in
 * OvField. The two sides depend on each other, so a change to a row, such as giving an attribute a
 * setter, usually means a change in a block test too.
 */
#include "GraphicsObjectPackage/OvFence.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvBufferObject.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "MathPackage/OvVolume.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSignal.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvType;

namespace {

// A row gives the class name, its parent, a number, a flag, then methods, enums and attributes.
// The flag is true for exactly the rows that list a constructor. An attribute names its getter,
// setter, editor, count, insert and remove methods in that order; nullptr marks one that is
// absent, and trailing ones may be left out. Arguments are pointers to typeid results, which live
// as long as the program. Since typeid drops references and top-level const but keeps a pointee's
// const, getPrimitive and editPrimitive differ in their tabled results. Each closing eNb
// enumerator equals the number of values before it, for instance 4 after ePoint to eDefault.
const std::vector<OvClassRows> gBufferAndGeometryRows = {
    {"OvAttributeArray",
     "OvGraphicsObject",
     1,
     true,
     {constructor({&typeid(OvAttributeFormat)}, typeid(OvAttributeArray*))},
     {},
     {}},
    {"OvBufferObject", "OvGraphicsObject", 0, true, {constructor({}, typeid(OvBufferObject*), "create")}, {}, {}},
    {"OvFence", "OvGraphicsObject", 0, true, {constructor({}, typeid(OvFence*), "create")}, {}, {}},
    {"OvGeometry",
     "OvResourceCacheData",
     0,
     true,
     {constructor({}, typeid(OvGeometry*), "create"), staticMethod("getGeometryPoolIndex", {}, typeid(int)),
      staticMethod("getDefaultLoadingPriority", {}, typeid(int)),
      staticMethod("setDefaultLoadingPriority", {&typeid(int)}), method("getNbPrimitives", {}, typeid(unsigned int)),
      method("setPrimitive", {&typeid(OvPrimitive*), &typeid(unsigned int)}, typeid(OvPrimitive*)),
      method("getPrimitive", {&typeid(unsigned int)}, typeid(const OvPrimitive*)),
      method("editPrimitive", {&typeid(unsigned int)}, typeid(OvPrimitive*)),
      method("insertPrimitive", {&typeid(OvPrimitive*), &typeid(unsigned int)}, typeid(bool)),
      method("removePrimitive", {&typeid(unsigned int), &typeid(bool)}, typeid(OvPrimitive*)),
      method("removeAllPrimitives", {&typeid(bool)}, typeid(std::vector<OvPrimitive*>)),
      method("setPrimitiveVisible", {&typeid(unsigned int), &typeid(bool)}),
      method("isPrimitiveVisible", {&typeid(unsigned int)}, typeid(bool)),
      method("getBound", {}, typeid(OvFoundation::OvVolume<double>)), method("isBoundValid", {}, typeid(bool)),
      method("getNbTriangles", {}, typeid(unsigned int)), method("getSize", {}, typeid(unsigned int)),
      method("swap", {&typeid(OvGeometry)})},
     {},
     {{"Primitives", "getPrimitive", "setPrimitive", "editPrimitive", "getNbPrimitives", "insertPrimitive",
       "removePrimitive"}}},
    {"OvGraphicsError", "OvError", 0, false, {}, {}, {}},
    {"OvGraphicsObject",
     "OvObject",
     0,
     false,
     {method("getNbReferences", {}, typeid(int)), method("setURL", {&typeid(OvFoundation::OvURL)}),
      method("getURL", {}, typeid(OvFoundation::OvURL)), method("setCreationPolicy", {&typeid(OvCreationPolicy)}),
      method("getCreationPolicy", {}, typeid(OvCreationPolicy))},
     {},
     {{"References", "getNbReferences", nullptr},
      {"URL", "getURL", "setURL"},
      {"CreationPolicy", "getCreationPolicy", "setCreationPolicy"}}},
    {"OvIndexBuffer",
     "OvGraphicsObject",
     0,
     true,
     {constructor({&typeid(OvFoundation::OvBaseType), &typeid(unsigned int), &typeid(bool)}, typeid(OvIndexBuffer*),
                  "create"),
      method("getNbIndices", {}, typeid(unsigned int))},
     {},
     {{"NumberOfIndices", "getNbIndices", nullptr}}},
    {"OvIntersected", "OvObject", 0, false, {}, {}, {}},
    {"OvIntersectedGeometry", "OvIntersectedPrimitive", 0, false, {}, {}, {}},
    {"OvIntersectedPrimitive", "OvIntersected", 0, false, {}, {}, {}},
    {"OvPolygonBuffer",
     "OvGraphicsObject",
     0,
     true,
     {constructor({}, typeid(OvPolygonBuffer*), "create"), method("getNbPolygonIndexRanges", {}, typeid(unsigned int)),
      method("getNbTriangles", {}, typeid(unsigned int))},
     {},
     {{"NumberOfPolygonIndexRanges", "getNbPolygonIndexRanges", nullptr},
      {"NumberOfTriangles", "getNbTriangles", nullptr}}},
    {"OvPrimitive",
     "OvGraphicsObject",
     3,
     true,
     {constructor({}, typeid(OvPrimitive*), "create"),
      method("insertVertexBuffer", {&typeid(OvVertexBuffer*), &typeid(unsigned int)}),
      method("setVertexBuffer", {&typeid(OvVertexBuffer*), &typeid(unsigned int)}, typeid(OvVertexBuffer*)),
      method("removeVertexBuffer", {&typeid(unsigned int), &typeid(bool)}, typeid(OvVertexBuffer*)),
      method("getVertexBuffer", {&typeid(unsigned int)}, typeid(const OvVertexBuffer*)),
      method("editVertexBuffer", {&typeid(unsigned int)}, typeid(OvVertexBuffer*)),
      method("getNbVertexBuffers", {}, typeid(unsigned int)),
      method("setIndexBuffer", {&typeid(OvIndexBuffer*)}),
      method("getIndexBuffer", {}, typeid(const OvIndexBuffer*)),
      method("editIndexBuffer", {}, typeid(OvIndexBuffer*)),
      method("setPolygonBuffer", {&typeid(OvPolygonBuffer*)}),
      method("getPolygonBuffer", {}, typeid(const OvPolygonBuffer*)),
      method("editPolygonBuffer", {}, typeid(OvPolygonBuffer*)),
      method("setPolygonMode", {&typeid(OvPrimitive::OvPolygonMode)}),
      method("getPolygonMode", {}, typeid(OvPrimitive::OvPolygonMode)),
      method("setCullMode", {&typeid(OvPrimitive::OvCullMode)}),
      method("getCullMode", {}, typeid(OvPrimitive::OvCullMode)),
      method("getFaceMode", {}, typeid(OvPrimitive::OvFaceMode)),
      method("setFaceMode", {&typeid(OvPrimitive::OvFaceMode)}),
      method("setShadeMode", {&typeid(OvPrimitive::OvShadeMode)}),
      method("getShadeMode", {}, typeid(OvPrimitive::OvShadeMode)),
      method("setPointSize", {&typeid(float)}),
      method("getPointSize", {}, typeid(float)),
      method("getLineDrawingMode", {}, typeid(OvPrimitive::OvLineDrawingMode)),
      method("setLineDrawingMode", {&typeid(OvPrimitive::OvLineDrawingMode)}),
      method("getStippleFactor", {}, typeid(int)),
      method("setStippleFactor", {&typeid(int)}),
      method("getDashElement", {&typeid(unsigned int)}, typeid(unsigned short)),
      method("setDashElement", {&typeid(unsigned short), &typeid(unsigned int)}),
      method("getNbDashElements", {}, typeid(unsigned int)),
      method("insertDashElement", {&typeid(unsigned short), &typeid(unsigned int)}),
      method("removeDashElement", {&typeid(unsigned int), &typeid(bool)})},
     {{"OvPolygonMode", {{"ePoint", 0}, {"eLine", 1}, {"eFill", 2}, {"eDefault", 3}, {"eNbPolygonModes", 4}}},
      {"OvShadeMode", {{"eFlat", 0}, {"eGouraud", 1}, {"eNbShadeModes", 2}}},
      {"OvCullMode", {{"eCullFront", 0}, {"eCullBack", 1}, {"eDisabled", 2}, {"eNbCullModes", 3}}},
      {"OvFaceMode", {{"eCounterclockwise", 0}, {"eClockwise", 1}, {"eNbFaceModes", 2}}},
      {"OvLineDrawingMode",
       {{"eNoPen", 0},
        {"eSolidLine", 1},
        {"eDashLine", 2},
        {"eDotLine", 3},
        {"eDashDotLine", 4},
        {"eDashDotDotLine", 5},
        {"eCustomDashLine", 6},
        {"eNbLineDrawingModes", 7}}}},
     {{"PointSize", "getPointSize", "setPointSize"},
      {"CullMode", "getCullMode", "setCullMode"},
      {"FaceMode", "getFaceMode", "setFaceMode"},
      {"PolygonMode", "getPolygonMode", "setPolygonMode"},
      {"ShadeMode", "getShadeMode", "setShadeMode"},
      {"IndexBuffer", "getIndexBuffer", "setIndexBuffer", "editIndexBuffer"},
      {"PolygonBuffer", "getPolygonBuffer", "setPolygonBuffer", "editPolygonBuffer"},
      {"LineDrawingMode", "getLineDrawingMode", "setLineDrawingMode"},
      {"StippleFactor", "getStippleFactor", "setStippleFactor"},
      {"VertexBuffers", "getVertexBuffer", "setVertexBuffer", "editVertexBuffer", "getNbVertexBuffers",
       "insertVertexBuffer", "removeVertexBuffer"},
      {"LineDrawingCustomDashPattern", "getDashElement", "setDashElement", nullptr, "getNbDashElements",
       "insertDashElement", "removeDashElement"}}},
    {"OvSequentialIndexBuffer",
     "OvIndexBuffer",
     0,
     true,
     {constructor({&typeid(unsigned short), &typeid(unsigned short)}, typeid(OvSequentialIndexBuffer*), "create")},
     {},
     {}},
    {"OvVertexAttributeSemanticManager", "OvObject", 0, false, {}, {}, {}},
    {"OvVertexBuffer",
     "OvGraphicsObject",
     2,
     true,
     {constructor({&typeid(OvVertexFormat*), &typeid(unsigned int), &typeid(bool)}, typeid(OvVertexBuffer*), "create"),
      constructor({&typeid(OvVertexFormat*), &typeid(std::string), &typeid(unsigned int), &typeid(bool)},
                  typeid(OvVertexBuffer*), "create"),
      method("getVertexAttributeSemanticAsString", {}, typeid(std::string)),
      method("getNbVertices", {}, typeid(unsigned int)), method("getVertexFormatName", {}, typeid(std::string)),
      method("setDataModified", {}), method("setUsageDataModified", {})},
     {},
     {{"NumberOfVertices", "getNbVertices", nullptr},
      {"VertexFormat", "getVertexFormatName", nullptr},
      {"Semantic", "getVertexAttributeSemanticAsString", nullptr}}},
    {"OvVertexFormat",
     "OvGraphicsObject",
     0,
     true,
     {constructor({&typeid(std::string)}, typeid(OvVertexFormat*), "create"),
      constructor({&typeid(std::vector<OvAttributeFormat>)}, typeid(OvVertexFormat*), "create")},
     {},
     {}}};

// Holds no state of its own; it exists to make OvClassRows the parameter type, so that each table
// row becomes a separate test and one failing class does not hide the others.
class OvBufferRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

TEST_P(OvBufferRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// The last argument makes the test name from the row. GoogleTest needs those names to be unique
// within the suite and built from letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BuffersAndGeometry, OvBufferRegistrationTest, ::testing::ValuesIn(gBufferAndGeometryRows),
                         classRowsName);

// An object made by name, destroyed at the end of the scope (nothing references it).
class OvMadeByName
{
public:
  // Ends with a null object in two cases that look alike from outside: the name is not registered,
  // or the type is registered but has no factory. A test that cares which one it met must ask
  // OvType::getType itself.
  explicit OvMadeByName(const char* name)
  {
    const OvType* type = OvType::getType(name);
    mObject = type != nullptr ? OvObject::create(*type) : nullptr;
  }
  // Goes through destroy() rather than delete, and skips the null left by a failed creation, so a
  // holder for a type without factory can go out of scope like any other.
  ~OvMadeByName()
  {
    if (mObject != nullptr)
      mObject->destroy();
  }
  // Lends the pointer without giving it up: it is valid while the holder lives and may be null, so
  // callers check it before use.
  OvObject* get() const { return mObject; }

private:
  // Null if creation failed. Exactly one holder should have a given object, because each
  // destructor calls destroy() on what it holds.
  OvObject* mObject;
};

TEST(OvBufferRegistrationBlockTest, TypesWithoutFactoryAndUnregisteredManagers)
{
  // These six are the rows whose flag is false in the table; a class that gains a factory has to
  // leave this list as well as change its row.
  for (const char* name : {"OvGraphicsObject", "OvGraphicsError", "OvIntersected", "OvIntersectedPrimitive",
                           "OvIntersectedGeometry", "OvVertexAttributeSemanticManager"}) {
    SCOPED_TRACE(name);
    // Must come before the creation check: an unknown name also yields a null object, so without
    // this line a misspelled or unregistered type would pass as one without factory.
    ASSERT_NE(OvType::getType(name), nullptr);
    EXPECT_EQ(OvMadeByName(name).get(), nullptr);
  }
  EXPECT_EQ(OvType::getType("OvGraphicsObjectManager"), nullptr);
  EXPECT_EQ(OvType::getType("OvGraphicsDeviceManager"), nullptr);
  // Being without a factory does not mean being without an instance: this manager is registered,
  // cannot be created by name, and is reached through get().
  EXPECT_NE(OvVertexAttributeSemanticManager::get(), nullptr);

  // A late start of the object manager, once the library runs and holds objects, keeps the
  // one manager and registers no type for it.
  OvGraphicsObjectManager* manager = OvGraphicsObjectManager::get();
  // Without this check, a null manager before and after the second initialization would compare
  // equal below and pass.
  ASSERT_NE(manager, nullptr);
  // Stays alive until the end of the test, so the initialization below runs while an object
  // exists.
  OvMadeByName buffer("OvVertexBuffer");
  ASSERT_NE(buffer.get(), nullptr);
  OvGraphicsObjectManager::initializeClass();
  EXPECT_EQ(OvGraphicsObjectManager::get(), manager);
  EXPECT_EQ(OvType::getType("OvGraphicsObjectManager"), nullptr);
}

TEST(OvBufferRegistrationBlockTest, ObjectsByNameUseTheArgumentlessCreators)
{
  // The tabled create() for this class takes two unsigned shorts, but creation by name passes no
  // arguments, so another creator must serve it; the result is an empty index range.
  OvMadeByName sequential("OvSequentialIndexBuffer");
  // A dynamic_cast of null gives null, so the one assertion below covers both a failed creation
  // and an object of the wrong class.
  auto* indices = dynamic_cast<OvSequentialIndexBuffer*>(sequential.get());
  ASSERT_NE(indices, nullptr);
  EXPECT_EQ(indices->getNbIndices(), 0u);
  // Together with OvSequentialIndexBuffer above, these nine make up the ten rows whose flag is
  // true.
  for (const char* name : {"OvIndexBuffer", "OvVertexBuffer", "OvPrimitive", "OvGeometry", "OvPolygonBuffer",
                           "OvBufferObject", "OvFence", "OvAttributeArray", "OvVertexFormat"}) {
    SCOPED_TRACE(name);
    OvMadeByName made(name);
    ASSERT_NE(made.get(), nullptr);
    // A non-null object is not enough: a creator registered under the wrong name would still
    // return one, and only the type's own name reveals it.
    EXPECT_EQ(made.get()->getObjectType().getName(), name);
  }
}

TEST(OvBufferRegistrationBlockTest, ReadOnlyAttributesRefuseWritesAndKeepTheirValue)
{
  // Each row names an attribute whose setter is nullptr in the table, either on the class itself
  // or on the parent it inherits from, as with NumberOfIndices on OvSequentialIndexBuffer.
  const struct
  {
    const char* type;
    const char* attribute;
    // Has the type the getter returns, 5 for the int of References and 5u for the unsigned counts,
    // so that a refusal cannot be put down to a mismatched type.
    OvField written;
  } rows[] = {
      {"OvGraphicsObject", "References", OvField(5)},
      {"OvIndexBuffer", "NumberOfIndices", OvField(5u)},
      {"OvSequentialIndexBuffer", "NumberOfIndices", OvField(5u)},
      {"OvPolygonBuffer", "NumberOfPolygonIndexRanges", OvField(5u)},
      {"OvPolygonBuffer", "NumberOfTriangles", OvField(5u)},
      {"OvVertexBuffer", "NumberOfVertices", OvField(5u)},
      {"OvVertexBuffer", "VertexFormat", OvField(std::string("Position"))},
      {"OvVertexBuffer", "Semantic", OvField(std::string("Normal"))},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.type) + "::" + row.attribute);
    // OvGraphicsObject has no factory, so an OvPrimitive, its direct child, stands in and shows
    // the inherited attribute. The conversion to std::string makes the comparison one of text, not
    // of pointers.
    OvMadeByName made(std::string(row.type) == "OvGraphicsObject" ? "OvPrimitive" : row.type);
    ASSERT_NE(made.get(), nullptr);
    const OvField before = made.get()->getAttributeValue(row.attribute);
    // Guards the last comparison: if the attribute could not be read, two empty fields would
    // otherwise count as an unchanged value.
    EXPECT_FALSE(before.isEmpty());
    EXPECT_FALSE(made.get()->setAttributeValue(row.attribute, row.written));
    EXPECT_EQ(made.get()->getAttributeValue(row.attribute), before);
  }
}

TEST(OvBufferRegistrationBlockTest, BoundInvalidSignalFollowsTheInheritedOnes)
{
  const struct
  {
    const char* type;
    // Expected getSignalAccess() result for boundInvalidSignal; OvGeometry differs from the other
    // five.
    unsigned access;
  } rows[] = {{"OvGeometry", 2},      {"OvIndexBuffer", 1}, {"OvSequentialIndexBuffer", 1},
              {"OvPolygonBuffer", 1}, {"OvPrimitive", 1},   {"OvVertexBuffer", 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type);
    OvMadeByName made(row.type);
    ASSERT_NE(made.get(), nullptr);
    OvObject& object = *made.get();
    // One inherited signal at index 0 and boundInvalidSignal at index 1. Adding a signal to a
    // parent class shifts these indices and breaks the checks below.
    EXPECT_EQ(object.getNbSignals(true), 2u);
    OvFoundation::OvSignal* signal = object.editSignal(1u);
    ASSERT_NE(signal, nullptr);
    // Lookup by index and by name must lead to the same signal object, not merely to two with
    // equal names.
    EXPECT_EQ(signal, object.editSignal(std::string("boundInvalidSignal")));
    EXPECT_EQ(object.getSignalName(*signal), "boundInvalidSignal");
    EXPECT_EQ(object.getSignalAccess(*signal), row.access);
    // With two signals the valid indices are 0 and 1, so 2 is the first one past the end and gives
    // null.
    EXPECT_EQ(object.editSignal(2u), nullptr);
    EXPECT_EQ(object.getSignalAccess(*object.editSignal(0u)), 0u);
  }
}

TEST(OvBufferRegistrationBlockTest, DashPatternHasNoEditorAndGeometryPrimitivesGoByIndex)
{
  OvMadeByName made("OvPrimitive");
  OvObject& primitive = *made.get();
  // Inserts at index 0, so the read below finds this element whatever pattern the primitive
  // started with.
  ASSERT_TRUE(primitive.addAttributeContainerValue("LineDrawingCustomDashPattern", OvField(uint16_t(0xF0F0)), 0));
  OvField element;
  ASSERT_TRUE(primitive.getAttributeContainerValue("LineDrawingCustomDashPattern", element, 0));
  // The value has its top bit set on purpose: kept as unsigned short it reads 61680, whereas a
  // pass through a signed 16-bit type would give -3856.
  EXPECT_EQ(element.toInt(), 0xF0F0);
  OvField edited;
  // Refused because the table has nullptr in the editor place of this attribute. Reading the same
  // element has just succeeded, so neither the name nor the index is the cause.
  EXPECT_FALSE(primitive.editAttributeContainerValue("LineDrawingCustomDashPattern", edited, 0));

  OvMadeByName geometryMade("OvGeometry");
  OvObject& geometry = *geometryMade.get();
  // Kept as a bare pointer because it goes into the geometry; OvMadeByName is meant for objects
  // that nothing references.
  OvPrimitive* added = OvPrimitive::create();
  // The field carries the pointer as OvObject*, while insertPrimitive is tabled with OvPrimitive*,
  // so this also covers the conversion back to the derived type.
  ASSERT_TRUE(geometry.addAttributeContainerValue("Primitives", OvField(static_cast<OvObject*>(added)), 0));
  EXPECT_EQ(geometry.getAttributeContainerNbValues("Primitives"), 1u);
  // Visibility is not among the tabled attributes of OvGeometry, only its two methods are, so it
  // is reached by looking them up on the runtime type and invoking them.
  const OvFoundation::OvMethod* setVisible = geometry.getObjectType().getMethod("setPrimitiveVisible");
  const OvFoundation::OvMethod* isVisible = geometry.getObjectType().getMethod("isPrimitiveVisible");
  OvField visible;
  // The setter has no tabled result, so it is invoked without a result field, unlike the getter
  // below. The index is written 0u to match the unsigned int parameter.
  ASSERT_TRUE(setVisible->invoke(&geometry, {OvField(0u), OvField(false)}));
  ASSERT_TRUE(isVisible->invoke(&geometry, visible, {OvField(0u)}));
  EXPECT_EQ(visible, OvField(false));
  // The geometry holds one primitive, so only index 0 exists. Asking for 3 is still a successful
  // call, answered with false rather than with a failed invoke.
  ASSERT_TRUE(isVisible->invoke(&geometry, visible, {OvField(3u)}));
  EXPECT_EQ(visible, OvField(false)) << "past the last primitive";
}

} // namespace
