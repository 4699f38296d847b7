/*
 * Checks what the 2D classes expose by name: their registered methods, enumerations and
 * attributes, their creation, and calls and attribute access through generic fields. Three tables
 * drive parameterized tests, one row per class, creation or call, and single tests cover the
 * attributes whose rules need several steps. Objects are made through the type registry or the
 * classes' own create(), then read back through the C++ accessors, so that both ways must agree.
 * The class registry is shared by all tests in the process, which matters for the SVG image, whose
 * registration the tests switch on and off themselves.
 */
#include "Graphics2DPackage/Ov2DEllipse.h"
#include "Graphics2DPackage/Ov2DGroup.h"
#include "Graphics2DPackage/Ov2DImage.h"
#include "Graphics2DPackage/Ov2DIntersected.h"
#include "Graphics2DPackage/Ov2DLine.h"
#include "Graphics2DPackage/Ov2DPath.h"
#include "Graphics2DPackage/Ov2DProxy.h"
#include "Graphics2DPackage/Ov2DRect.h"
#include "Graphics2DPackage/Ov2DScene.h"
#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Ov2DSvgImage.h"
#include "Graphics2DPackage/Ov2DText.h"
#include "Graphics2DPackage/Ov2DView.h"
#include "Ov2DPathTestSupport.h"

#include "FieldPackage/OvField.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ObjectPackage/OvURL.h"

#include <QColor>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

using namespace OvGraphics;
using namespace OvApplication;
using namespace OvGraphics::Testing;
using namespace OvApplication::Testing;
using OvFoundation::OvField;
using OvFoundation::OvObject;

namespace {

typedef Ov2DNode::OvVec2d Vec;

// Derives each expected signature from the name: "getRX" becomes a row that returns a double and
// takes nothing, while a name without the "get" prefix, such as "setRX", becomes a row that takes
// one double.
std::vector<OvCallableRow> doubleAccessors(std::initializer_list<const char*> names)
{
  std::vector<OvCallableRow> rows;
  for (const char* name : names) {
    const bool getter = std::string(name).compare(0, 3, "get") == 0;
    rows.push_back(getter ? method(name, {}, typeid(double)) : method(name, {&typeid(double)}));
  }
  return rows;
}

// Builds the accessor names from the attribute name, so "RX" expects getRX and setRX. The rows
// keep bare character pointers, and the test framework uses them long after this function has
// returned, hence the static storage.
std::vector<OvAttributeRow> doubleAttributes(std::initializer_list<const char*> names)
{
  std::vector<OvAttributeRow> rows;
  for (const char* name : names) {
    // The rows point into these texts, which never move.
    static std::deque<std::string> held;
    // Appending to a deque leaves references to its elements valid. A vector could move its
    // strings when it grows, and the pointers taken for earlier rows would dangle.
    const std::string& getter = held.emplace_back(std::string("get") + name);
    const std::string& setter = held.emplace_back(std::string("set") + name);
    rows.push_back({name, getter.c_str(), setter.c_str()});
  }
  return rows;
}

// The expected registration of each class, written out by hand so that a changed signature, parent
// or enumeration value shows as a failure. The boolean after the number agrees with cCreations: it
// is false for Ov2DIntersected and Ov2DView, which cannot be created by name. A new accessor or
// attribute of a class needs its entry here too.
std::vector<OvClassRows> classTables()
{
  // The rows keep the addresses of these objects. That is sound after the return because type_info
  // objects live until the program ends.
  const std::type_info& u = typeid(unsigned);
  const std::type_info& text = typeid(std::string);
  const std::type_info& url = typeid(OvFoundation::OvURL);
  const std::type_info& handling = typeid(Ov2DText::OvWhiteSpaceHandling);
  return {
      {"Ov2DGroup", "Ov2DNode", 0, true, {}, {}, {}},
      {"Ov2DScene", "Ov2DGroup", 0, true, {}, {}, {}},
      {"Ov2DProxy", "Ov2DNode", 0, true, {}, {}, {}},
      {"Ov2DIntersected", "OvIntersected", 0, false, {}, {}, {}},
      {"Ov2DView", "OvQGLGraphicsView", 0, false, {}, {}, {}},
      {"Ov2DLine",
       "Ov2DNode",
       0,
       true,
       {method("setP1", {&typeid(Vec)}), method("getP1", {}, typeid(Vec)), method("setP2", {&typeid(Vec)}),
        method("getP2", {}, typeid(Vec))},
       {},
       {{"P1", "getP1", "setP1"}, {"P2", "getP2", "setP2"}}},
      {"Ov2DRect",
       "Ov2DNode",
       0,
       true,
       doubleAccessors({"getX", "setX", "getY", "setY", "getWidth", "setWidth", "getHeight", "setHeight", "getRX",
                        "setRX", "getRY", "setRY"}),
       {},
       doubleAttributes({"X", "Y", "Width", "Height", "RX", "RY"})},
      {"Ov2DEllipse",
       "Ov2DNode",
       0,
       true,
       doubleAccessors({"setX", "getX", "setY", "getY", "setRX", "getRX", "setRY", "getRY", "setStartAngle",
                        "getStartAngle", "setSpanAngle", "getSpanAngle"}),
       {},
       doubleAttributes({"X", "Y", "RX", "RY", "StartAngle", "SpanAngle"})},
      {"Ov2DPath",
       "Ov2DNode",
       0,
       true,
       {method("getNbCommands", {}, u), method("getCommandString", {&u}, text)},
       {},
       {{"Command", "getCommandString", nullptr, nullptr, "getNbCommands"}}},
      {"Ov2DImage",
       "Ov2DNode",
       0,
       true,
       {method("getX", {}, typeid(double)), method("setX", {&typeid(double)}), method("getY", {}, typeid(double)),
        method("setY", {&typeid(double)}), method("getWidth", {}, typeid(double)),
        method("setWidth", {&typeid(double)}), method("getHeight", {}, typeid(double)),
        method("setHeight", {&typeid(double)}), method("getOpacity", {}, typeid(double)),
        method("setOpacity", {&typeid(double)}), method("getPreserveAspectRatio", {}, typeid(bool)),
        method("setPreserveAspectRatio", {&typeid(bool)}), method("getFileLocalPath", {}, text),
        method("setFileLocalPath", {&text}), method("setImageURL", {&url}), method("getImageURL", {}, url),
        method("update", {})},
       {},
       {{"X", "getX", "setX"},
        {"Y", "getY", "setY"},
        {"Width", "getWidth", "setWidth"},
        {"Height", "getHeight", "setHeight"},
        {"Opacity", "getOpacity", "setOpacity"},
        {"PreserveAspectRatio", "getPreserveAspectRatio", "setPreserveAspectRatio"},
        {"ImageURL", "getImageURL", "setImageURL"}}},
      {"Ov2DSvgImage",
       "Ov2DImage",
       0,
       true,
       {method("getColor", {}, typeid(QColor)), method("setColor", {&typeid(QColor)}), method("update", {})},
       {},
       {{"Color", "getColor", "setColor"}}},
      {"Ov2DText",
       "Ov2DNode",
       0,
       true,
       {method("setText", {&text}), method("getText", {}, text), method("setWhiteSpaceHandling", {&handling}),
        method("getWhiteSpaceHandling", {}, handling), method("setX", {&typeid(double)}),
        method("getX", {}, typeid(double)), method("setY", {&typeid(double)}), method("getY", {}, typeid(double))},
       {{"OvWhiteSpaceHandling", {{"eNone", 0}, {"eDefault", 1}, {"ePreserve", 2}, {"eNbWhiteSpaceHandling", 3}}}},
       {{"Text", "getText", "setText"},
        {"WhiteSpaceHandling", "getWhiteSpaceHandling", "setWhiteSpaceHandling"},
        {"X", "getX", "setX"},
        {"Y", "getY", "setY"}}},
  };
}

// Registration is repeated before every row, not just the SVG one, so that the rows pass in any
// order and also when run alone.
class Ov2DClassTableTest : public ::testing::TestWithParam<OvClassRows>
{
protected:
  // The SVG image is registered by its users; the package does not bring it.
  void SetUp() override { Ov2DSvgImage::initializeClass(); }
};

TEST_P(Ov2DClassTableTest, TheTypeHoldsExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
  // Every single attribute here has a getter and a setter: writable and saved.
  const OvFoundation::OvType* type = OvFoundation::OvType::getType(GetParam().name);
  ASSERT_NE(type, nullptr);
  // Classes without attributes of their own, such as Ov2DGroup, skip this loop and are covered by
  // the table comparison alone.
  for (const OvAttributeRow& row : GetParam().attributes) {
    SCOPED_TRACE(row.name);
    const OvFoundation::OvAttributeInterface* attribute = type->getAttribute(row.name);
    ASSERT_NE(attribute, nullptr);
    // A counter marks an attribute with many values. "Command" of Ov2DPath has one and must be
    // read-only and transient, while "P1" of Ov2DLine has none and must be neither.
    const bool container = row.counter != nullptr;
    EXPECT_EQ(attribute->isReadOnly(), container);
    EXPECT_EQ(attribute->isTransient(), container);
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, Ov2DClassTableTest, ::testing::ValuesIn(classTables()), classRowsName);

// The node classes without rows of their own reach the node's through their parent chain.
TEST(Ov2DClassRegistrationTest, DerivedNodesReachTheNodeMethodsByName)
{
  for (const char* name : {"Ov2DGroup", "Ov2DScene", "Ov2DProxy", "Ov2DText", "Ov2DPath"}) {
    SCOPED_TRACE(name);
    const OvFoundation::OvType* type = OvFoundation::OvType::getType(name);
    ASSERT_NE(type, nullptr);
    // Comparing the pointers shows that the derived type finds the node's very method object. A
    // second registration under the same name would fail here even if it behaved alike.
    EXPECT_EQ(type->getMethod("getChild"), Ov2DNode::getType().getMethod("getChild"));
    EXPECT_EQ(type->getMethod("setZValue"), Ov2DNode::getType().getMethod("setZValue"));
  }
}

// One class name and whether OvObject::create can make an object from it.
struct OvCreationRow
{
  const char* name;
  bool created;
  // What the new object must be; null when nothing is made.
  bool (*check)(OvObject* object);
};

class Ov2DCreationByNameTest : public ::testing::TestWithParam<OvCreationRow>
{
};

TEST_P(Ov2DCreationByNameTest, MakesWhatTheClassDescribes)
{
  const OvCreationRow& row = GetParam();
  OvObject* object = OvObject::create(row.name);
  // For a class that cannot be created, both sides are false and the test ends at the next check,
  // before the null row.check could be called.
  ASSERT_EQ(object != nullptr, row.created);
  if (object == nullptr)
    return;
  // The exact name is compared, so an object of a base class would not pass for the requested one.
  EXPECT_EQ(object->getTypeName(), row.name);
  EXPECT_TRUE(row.check(object));
  object->destroy();
}

// Each check pins a default of the fresh object where there is one worth pinning, such as the full
// span of 360 degrees for an ellipse. The lambdas capture nothing, which lets them convert to the
// plain function pointers of the row.
const OvCreationRow cCreations[] = {
    {"Ov2DNode", false, nullptr},
    {"Ov2DIntersected", false, nullptr},
    {"Ov2DView", false, nullptr},
    {"Ov2DGroup", true, [](OvObject* o) { return Ov2DGroup::cast(o)->getNbChildren() == 0; }},
    {"Ov2DScene", true,
     [](OvObject* o) {
       Ov2DScene* scene = Ov2DScene::cast(o);
       // A new scene has its Qt scene from the start, holds no children and answers itself as its
       // scene.
       return scene->getQGraphicsScene() != nullptr && scene->getNbChildren() == 0 && scene->getScene() == scene;
     }},
    {"Ov2DProxy", true, [](OvObject* o) { return Ov2DProxy::cast(o)->getQGraphicsItem() == nullptr; }},
    {"Ov2DLine", true, [](OvObject* o) { return Ov2DLine::cast(o) != nullptr; }},
    {"Ov2DRect", true, [](OvObject* o) { return Ov2DRect::cast(o) != nullptr; }},
    {"Ov2DEllipse", true, [](OvObject* o) { return Ov2DEllipse::cast(o)->getSpanAngle() == 360.0; }},
    {"Ov2DPath", true, [](OvObject* o) { return Ov2DPath::cast(o)->getNbCommands() == 0; }},
    {"Ov2DImage", true, [](OvObject* o) { return Ov2DImage::cast(o)->getImageURL().toString().empty(); }},
    {"Ov2DText", true, [](OvObject* o) { return Ov2DText::cast(o)->getText().empty(); }},
};

// The class name becomes part of the test name, so it must be unique in the table and hold only
// characters that the framework accepts.
INSTANTIATE_TEST_SUITE_P(Names, Ov2DCreationByNameTest, ::testing::ValuesIn(cCreations),
                         [](const ::testing::TestParamInfo<OvCreationRow>& info) { return info.param.name; });

TEST(Ov2DClassRegistrationTest, TheSvgImageIsCreatedByNameOnlyOnceRegistered)
{
  // Another test of the same run may have registered the class already, so the unregistered state
  // is made here and not assumed.
  Ov2DSvgImage::finalizeClass();
  EXPECT_EQ(OvObject::create("Ov2DSvgImage"), nullptr);
  Ov2DSvgImage::initializeClass();
  // The second call shows that repeated registration does no harm, which Ov2DClassTableTest relies
  // on when it registers before each row.
  Ov2DSvgImage::initializeClass();
  OvObject* object = OvObject::create("Ov2DSvgImage");
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->isA(Ov2DImage::getType()));

  const OvFoundation::OvAttributeInterface* color = Ov2DSvgImage::getType().getAttribute("Color");
  // Writes and reads the colour as a field of type QColor, so no conversion to text is involved in
  // the round trip.
  EXPECT_TRUE(color->setValue(object, OvField(QColor(10, 20, 30)), 0));
  OvField value;
  ASSERT_TRUE(color->getValue(object, value, 0));
  ASSERT_TRUE(value.isOfType<QColor>());
  EXPECT_EQ(value.getValue<QColor>(), QColor(10, 20, 30));
  // A colour without registered field type has no text form.
  bool ok = true;
  // The flag goes in as true, so a false afterwards can only come from the conversion.
  value.toString(&ok);
  EXPECT_FALSE(ok);
  object->destroy();
}

// ---- Calls by name ----

// The values of every saved attribute of the object, to tell that a failed call changed none.
std::map<std::string, OvField> savedValues(const OvObject& object)
{
  std::map<std::string, OvField> values;
  OvFoundation::OvType::OvNamedAttributeVector attributes;
  object.getObjectType().getAllAttributes(attributes, true);
  for (const auto& entry : attributes) {
    // Leaves out what is not saved and what has more than one value, such as the commands of a
    // path, since only index 0 is read below.
    if (entry.second->isTransient() || entry.second->getType() != OvFoundation::OvAttributeInterface::eSingleAttribute)
      continue;
    // An attribute that cannot be read gets no entry. The caller compares the number of entries,
    // so an attribute that stops being readable is noticed too.
    OvField value;
    if (entry.second->getValue(&object, value, 0))
      values[entry.first] = value;
  }
  return values;
}

// Enumerations without field type have no equality of their own: they compare as integers.
bool sameValue(const OvField& a, const OvField& b)
{
  // The field's own equality decides first, and the integer comparison only helps where that says
  // no.
  if (a == b)
    return true;
  // The types must match before the numbers count, so the integer 1 never equals the enumeration
  // value 1. Two fields that both hold eDefault pass as 1 == 1. The flags are read last, after
  // both conversions have set them, so the order of the terms matters.
  bool okA = false, okB = false;
  return a.getRTTIType() == b.getRTTIType() && a.toInt(&okA) == b.toInt(&okB) && okA && okB;
}

// One call by name with its target, its arguments and the expected outcome. The lookup type and
// the target type are apart so that a row can reach a derived class through its base, or aim a
// node method at an object that is no node.
struct OvCallRow
{
  const char* name;
  // The type through which the method is looked up, and the class of the target.
  const char* methodType;
  const char* targetType;
  const char* method;
  // A function and not a stored list, because some arguments are made from the target itself, as
  // in SetStyleWithANodeFails.
  std::vector<OvField> (*arguments)(OvObject* target);
  bool succeeds;
  // Prepares the target before the call; may be null.
  void (*prepare)(OvObject* target);
  // Checks the target after the call; may be null.
  bool (*check)(OvObject* target, const OvField& result);
};

// The test framework finds this overload through the namespace of OvCallRow and prints the row's
// name in messages. Without it, the row would be printed as raw bytes.
void PrintTo(const OvCallRow& row, std::ostream* out)
{
  *out << row.name;
}

class Ov2DCallTest : public ::testing::TestWithParam<OvCallRow>
{
};

TEST_P(Ov2DCallTest, TheInvokerTakesOnlyTheDeclaredValueTypes)
{
  const OvCallRow& row = GetParam();
  const OvFoundation::OvType* type = OvFoundation::OvType::getType(row.methodType);
  ASSERT_NE(type, nullptr);
  const OvFoundation::OvMethod* method = type->getMethod(row.method);
  ASSERT_NE(method, nullptr);
  OvObject* target = OvObject::create(row.targetType);
  ASSERT_NE(target, nullptr);
  if (row.prepare != nullptr)
    row.prepare(target);
  // Taken after the preparation, so that only changes made by the call itself can show as a
  // difference.
  const std::map<std::string, OvField> before = savedValues(*target);

  // The marker tells whether the invoker wrote a result: a refused call must leave it, and so does
  // a successful call of a method that returns nothing.
  OvField result(std::string("untouched"));
  EXPECT_EQ(method->invoke(target, result, row.arguments(target)), row.succeeds);
  if (!row.succeeds) {
    // A refusal must have no effect at all, neither on the result nor on a saved attribute of the
    // target.
    EXPECT_EQ(result, OvField(std::string("untouched")));
    // The lookup with at() throws when an attribute has vanished, which the framework reports as a
    // failure.
    const std::map<std::string, OvField> after = savedValues(*target);
    EXPECT_EQ(after.size(), before.size());
    for (const auto& entry : before)
      EXPECT_TRUE(sameValue(after.at(entry.first), entry.second)) << entry.first << " changed";
  }
  // Runs for refused calls as well, where it confirms through the C++ getter that the value stayed
  // as it was.
  if (row.check != nullptr) {
    EXPECT_TRUE(row.check(target, result));
  }
  target->destroy();
}

// Gives translate an empty list although it declares one vector, so the call must fail on the
// number of arguments.
std::vector<OvField> noArguments(OvObject*)
{
  return {};
}

// The rows fix which conversions a call by name allows. A double is taken for the z value, an
// integer for an angle or an enumeration, and an empty field for a style pointer. A boolean or a
// word is refused for the z value, the integer 1 for a boolean, a number for a text and a text for
// a URL. Where a row passes 1 to a boolean setter, the preparation sets false first, so that a
// wrongly accepted 1 would show.
const OvCallRow cCalls[] = {
    {"SetZValueWithABoolFails", "Ov2DNode", "Ov2DGroup", "setZValue",
     [](OvObject*) { return std::vector<OvField>{OvField(true)}; }, false, nullptr,
     [](OvObject* o, const OvField&) { return Ov2DNode::cast(o)->getZValue() == 0; }},
    {"SetZValueWithAWordFails", "Ov2DNode", "Ov2DGroup", "setZValue",
     [](OvObject*) { return std::vector<OvField>{OvField(std::string("high"))}; }, false, nullptr,
     [](OvObject* o, const OvField&) { return Ov2DNode::cast(o)->getZValue() == 0; }},
    {"SetZValueWithADoubleTakesItsNumber", "Ov2DNode", "Ov2DText", "setZValue",
     [](OvObject*) { return std::vector<OvField>{OvField(4.0)}; }, true, nullptr,
     [](OvObject* o, const OvField& result) {
       // The call succeeds and yet writes no result, so the marker from the test is still there.
       return Ov2DNode::cast(o)->getZValue() == 4 && result == OvField(std::string("untouched"));
     }},
    {"SetVisibleWithTheInteger1Fails", "Ov2DNode", "Ov2DGroup", "setVisible",
     [](OvObject*) { return std::vector<OvField>{OvField(1)}; }, false,
     [](OvObject* o) { Ov2DNode::cast(o)->setVisible(false); },
     [](OvObject* o, const OvField&) { return !Ov2DNode::cast(o)->isOwnVisible(); }},
    {"SetStyleWithAnEmptyFieldPassesNull", "Ov2DNode", "Ov2DGroup", "setStyle",
     [](OvObject*) { return std::vector<OvField>{OvField()}; }, true, nullptr,
     [](OvObject* o, const OvField& result) {
       // Null changes nothing and answers the style the node keeps.
       return result.toOvObject() == Ov2DNode::cast(o)->getStyle();
     }},
    {"SetStyleWithANodeFails", "Ov2DNode", "Ov2DGroup", "setStyle",
     [](OvObject* o) { return std::vector<OvField>{OvField(Ov2DNode::cast(o))}; }, false, nullptr, nullptr},
    {"GetChildThroughTheNodeTypeReachesTheGroupList", "Ov2DNode", "Ov2DGroup", "getChild",
     [](OvObject*) { return std::vector<OvField>{OvField(1u)}; }, true,
     [](OvObject* o) {
       // Two children of different classes make index 1 unambiguous: only the line can be the
       // right answer.
       Ov2DGroup* group = Ov2DGroup::cast(o);
       group->insertChild(Ov2DRect::create(), 0xFFFFFFFFu);
       group->insertChild(Ov2DLine::create(), 0xFFFFFFFFu);
     },
     [](OvObject* o, const OvField& result) {
       // Compares with the group's own getChild and also checks the class, so a null on both sides
       // would not pass.
       return result.toOvObject() == Ov2DGroup::cast(o)->getChild(1) && Ov2DLine::cast(result.toOvObject()) != nullptr;
     }},
    {"GetChildOfALeafAnswersNone", "Ov2DNode", "Ov2DRect", "getChild",
     [](OvObject*) { return std::vector<OvField>{OvField(0u)}; }, true, nullptr,
     [](OvObject*, const OvField& result) {
       // Starts as false so that the conversion has to set it. This tells a field that holds a
       // null object from a field that holds no object.
       bool ok = false;
       return result.toOvObject(&ok) == nullptr && ok;
     }},
    {"TranslateOnAStyleFails", "Ov2DNode", "Ov2DStyle", "translate",
     [](OvObject*) { return std::vector<OvField>{OvField(Vec(1.0, 2.0))}; }, false, nullptr, nullptr},
    {"TranslateWithTooFewArgumentsFails", "Ov2DNode", "Ov2DGroup", "translate", noArguments, false, nullptr, nullptr},
    {"SetImageURLWithATextFails", "Ov2DImage", "Ov2DImage", "setImageURL",
     [](OvObject*) { return std::vector<OvField>{OvField(std::string("/tmp/picture.png"))}; }, false, nullptr,
     [](OvObject* o, const OvField&) { return Ov2DImage::cast(o)->getImageURL().toString().empty(); }},
    {"SetFileLocalPathWithATextSucceeds", "Ov2DImage", "Ov2DImage", "setFileLocalPath",
     [](OvObject*) { return std::vector<OvField>{OvField(std::string("/tmp/picture.png"))}; }, true, nullptr,
     [](OvObject* o, const OvField&) { return Ov2DImage::cast(o)->getFileLocalPath() == "/tmp/picture.png"; }},
    {"SetPreserveAspectRatioWithTheInteger1Fails", "Ov2DImage", "Ov2DImage", "setPreserveAspectRatio",
     [](OvObject*) { return std::vector<OvField>{OvField(1)}; }, false,
     [](OvObject* o) { Ov2DImage::cast(o)->setPreserveAspectRatio(false); },
     [](OvObject* o, const OvField&) { return !Ov2DImage::cast(o)->getPreserveAspectRatio(); }},
    {"SetWhiteSpaceHandlingWith2SetsPreserve", "Ov2DText", "Ov2DText", "setWhiteSpaceHandling",
     [](OvObject*) { return std::vector<OvField>{OvField(2)}; }, true, nullptr,
     [](OvObject* o, const OvField&) { return Ov2DText::cast(o)->getWhiteSpaceHandling() == Ov2DText::ePreserve; }},
    {"SetWhiteSpaceHandlingWithTheEnumeration", "Ov2DText", "Ov2DText", "setWhiteSpaceHandling",
     [](OvObject*) { return std::vector<OvField>{OvField(Ov2DText::eDefault)}; }, true, nullptr,
     [](OvObject* o, const OvField&) { return Ov2DText::cast(o)->getWhiteSpaceHandling() == Ov2DText::eDefault; }},
    {"SetTextWithANumberFails", "Ov2DText", "Ov2DText", "setText",
     [](OvObject*) { return std::vector<OvField>{OvField(3)}; }, false, nullptr,
     [](OvObject* o, const OvField&) { return Ov2DText::cast(o)->getText().empty(); }},
    {"GetCommandStringInRange", "Ov2DPath", "Ov2DPath", "getCommandString",
     [](OvObject*) { return std::vector<OvField>{OvField(0u)}; }, true,
     [](OvObject* o) {
       // Position 0 is valid on an empty path and makes this the only command, so index 0 can be
       // read.
       Ov2DPath::cast(o)->addCommand(command('M', {1.0, 2.0}), 0);
     },
     [](OvObject* o, const OvField& result) {
       // The type is checked first, since the text marker would be replaced only by a real result
       // of the call.
       return result.isOfType<std::string>() &&
              result.getValue<std::string>() == Ov2DPath::cast(o)->getCommandString(0);
     }},
    {"GetCommandStringAtTheCountFails", "Ov2DPath", "Ov2DPath", "getCommandString",
     [](OvObject*) { return std::vector<OvField>{OvField(1u)}; }, false,
     [](OvObject* o) {
       // One command makes index 1 the first one past the end, the closest value that must be
       // refused.
       Ov2DPath::cast(o)->addCommand(command('M', {1.0, 2.0}), 0);
     },
     nullptr},
    {"GetCommandStringOfAnEmptyPathFails", "Ov2DPath", "Ov2DPath", "getCommandString",
     [](OvObject*) { return std::vector<OvField>{OvField(0u)}; }, false, nullptr, nullptr},
    {"SetP1WithANumberFails", "Ov2DLine", "Ov2DLine", "setP1",
     [](OvObject*) { return std::vector<OvField>{OvField(1.0)}; }, false, nullptr,
     [](OvObject* o, const OvField&) { return Ov2DLine::cast(o)->getP1() == Vec(); }},
    {"SetStartAngleWithAnIntegerTakesIt", "Ov2DEllipse", "Ov2DEllipse", "setStartAngle",
     [](OvObject*) { return std::vector<OvField>{OvField(90)}; }, true, nullptr,
     [](OvObject* o, const OvField&) { return Ov2DEllipse::cast(o)->getStartAngle() == 90.0; }},
};

// The row names serve as test names and must therefore stay unique.
INSTANTIATE_TEST_SUITE_P(Calls, Ov2DCallTest, ::testing::ValuesIn(cCalls),
                         [](const ::testing::TestParamInfo<OvCallRow>& info) { return info.param.name; });

// ---- Attributes ----

TEST(Ov2DClassRegistrationTest, CommandReadsTheCommandsOneByOneAndNothingPastThem)
{
  Ov2DPath* path = Ov2DPath::create();
  // Each command goes in at the current count, 0 and then 1, so the path keeps them in this order.
  path->addCommand(command('M', {1.0, 2.0}), 0);
  path->addCommand(command('L', {3.5, 4.0}), 1);
  // From here on this variable hides the helper function command(), so the path has to be filled
  // before this line.
  const OvFoundation::OvAttributeInterface* command = Ov2DPath::getType().getAttribute("Command");
  ASSERT_NE(command, nullptr);
  unsigned count = 0;
  ASSERT_TRUE(command->getNbValues(path, count));
  EXPECT_EQ(count, 2u);
  // Compares value by value with the C++ getter, which shows that the index passes through the
  // attribute unchanged.
  for (unsigned index = 0; index < count; ++index) {
    OvField value;
    ASSERT_TRUE(command->getValue(path, value, index)) << index;
    EXPECT_EQ(value.getValue<std::string>(), path->getCommandString(index)) << index;
  }
  // Holds a text beforehand so that the failed reads can be seen to leave the field alone.
  OvField value(std::string("kept"));
  // With two commands, 2 is the first index past the end. The largest unsigned value must be
  // refused as well, although insertChild takes it to mean the end.
  EXPECT_FALSE(command->getValue(path, value, 2));
  EXPECT_FALSE(command->getValue(path, value, 0xFFFFFFFFu));
  EXPECT_EQ(value.getValue<std::string>(), "kept");
  std::vector<OvField> all;
  ASSERT_TRUE(command->getValues(path, all));
  EXPECT_EQ(all.size(), 2u);
  // Read-only: neither written nor grown.
  EXPECT_FALSE(command->setValue(path, OvField(std::string("M 0 0")), 0));
  EXPECT_FALSE(command->addValue(path, OvField(std::string("M 0 0")), 0));
  // The count confirms that the refused calls really added nothing, whatever they returned.
  EXPECT_EQ(path->getNbCommands(), 2u);
  path->destroy();
}

TEST(Ov2DClassRegistrationTest, StyleWrittenThroughTheAttributeIsTakenOrCloned)
{
  Ov2DGroup* node = Ov2DGroup::create();
  Ov2DGroup* owner = Ov2DGroup::create();
  // The attribute belongs to Ov2DNode and is applied to groups, so this also covers its use
  // through a derived class.
  const OvFoundation::OvAttributeInterface* style = Ov2DNode::getType().getAttribute("Style");

  // A free style is taken as it is.
  Ov2DStyle* fresh = Ov2DStyle::create();
  fresh->setStrokeWidth(3.0);
  ASSERT_TRUE(style->setValue(node, OvField(fresh), 0));
  // The same pointer comes back, so no clone was made. From here the node holds the style and the
  // test does not destroy it.
  EXPECT_EQ(node->getStyle(), fresh);

  // A style another node owns is not shared: the node takes a clone with its values.
  owner->editStyle()->setStrokeWidth(7.0);
  // getStyle answers a pointer to const, while the field needs a plain one, hence the cast in the
  // next step. The style itself must not be changed through it.
  const Ov2DStyle* owned = owner->getStyle();
  ASSERT_TRUE(style->setValue(node, OvField(const_cast<Ov2DStyle*>(owned)), 0));
  // A different pointer with the width 7 proves a clone. The owner must keep its own style, or
  // destroying one node would affect the other.
  EXPECT_NE(node->getStyle(), owned);
  EXPECT_EQ(owner->getStyle(), owned);
  EXPECT_EQ(node->getStyle()->getStrokeWidth(), 7.0);

  // An empty field changes nothing; a node is no style.
  const Ov2DStyle* kept = node->getStyle();
  // Writing an empty field counts as success here, unlike adding an empty field to "Children",
  // which is refused.
  EXPECT_TRUE(style->setValue(node, OvField(), 0));
  EXPECT_FALSE(style->setValue(node, OvField(static_cast<Ov2DNode*>(owner)), 0));
  EXPECT_EQ(node->getStyle(), kept);

  OvField read;
  ASSERT_TRUE(style->getValue(node, read, 0));
  // Reading hands out the node's own style and not a copy, so the field holds it no longer than
  // the node does.
  EXPECT_EQ(read.toOvObject(), kept);
  node->destroy();
  owner->destroy();
}

TEST(Ov2DClassRegistrationTest, ChildrenAddedThroughTheAttributeRefuseCycles)
{
  Ov2DGroup* root = Ov2DGroup::create();
  Ov2DGroup* middle = Ov2DGroup::create();
  Ov2DRect* leaf = Ov2DRect::create();
  const OvFoundation::OvAttributeInterface* children = Ov2DNode::getType().getAttribute("Children");
  // The tree becomes root, middle, leaf. The largest unsigned index appends, and the casts give
  // each field the node pointer type instead of that of the concrete class.
  ASSERT_TRUE(children->addValue(root, OvField(static_cast<Ov2DNode*>(middle)), 0xFFFFFFFFu));
  ASSERT_TRUE(children->addValue(middle, OvField(static_cast<Ov2DNode*>(leaf)), 0xFFFFFFFFu));
  EXPECT_EQ(middle->getParent(), root);

  // The group itself and its ancestors are refused, and nothing moves.
  EXPECT_FALSE(children->addValue(middle, OvField(static_cast<Ov2DNode*>(middle)), 0xFFFFFFFFu));
  // Index 0 is a valid position in middle, so the refusal must come from the ancestor check and
  // not from the index.
  EXPECT_FALSE(children->addValue(middle, OvField(static_cast<Ov2DNode*>(root)), 0));
  EXPECT_FALSE(children->addValue(leaf, OvField(static_cast<Ov2DNode*>(root)), 0xFFFFFFFFu));
  // The counts and the missing parent of root show that a refused child was neither attached here
  // nor detached from where it was.
  EXPECT_EQ(root->getNbChildren(), 1u);
  EXPECT_EQ(middle->getNbChildren(), 1u);
  EXPECT_EQ(root->getParent(), nullptr);
  // An index beyond the end is refused; the end itself appends; an empty field adds nothing.
  Ov2DGroup* loose = Ov2DGroup::create();
  // Root has one child, so 1 is the end and 2 lies beyond it. The refused group stays without a
  // parent and is used again below.
  EXPECT_FALSE(children->addValue(root, OvField(static_cast<Ov2DNode*>(loose)), 2));
  EXPECT_EQ(loose->getParent(), nullptr);
  EXPECT_FALSE(children->addValue(root, OvField(), 0));
  EXPECT_EQ(root->getNbChildren(), 1u);
  // The attribute accepts an index equal to the count, and the new child then stands at exactly
  // that index.
  EXPECT_TRUE(children->addValue(root, OvField(static_cast<Ov2DNode*>(loose)), 1));
  EXPECT_EQ(root->getChild(1), loose);
  // "insertChild" by name keeps the node's own rule: the end is no index of a child.
  OvField inserted;
  Ov2DGroup* other = Ov2DGroup::create();
  // Root now has two children, so 2 is the end, which the attribute would accept. The invocation
  // succeeds because the arguments fit, and the refusal is found in the boolean result.
  ASSERT_TRUE(Ov2DNode::getType()
                  .getMethod("insertChild")
                  ->invoke(root, inserted, {OvField(static_cast<Ov2DNode*>(other)), OvField(2u)}));
  EXPECT_FALSE(inserted.getValue<bool>());
  // This group never got a parent, so destroying root would not reach it.
  other->destroy();

  unsigned count = 0;
  ASSERT_TRUE(children->getNbValues(middle, count));
  EXPECT_EQ(count, 1u);
  OvField child;
  ASSERT_TRUE(children->getValue(middle, child, 0));
  // The removal below is tried on index 0, and this makes sure that it is the leaf that stands
  // there.
  EXPECT_EQ(child.toOvObject(), leaf);
  OvField removed;
  ASSERT_TRUE(children->removeValue(middle, removed, 0, true));
  // The leaf is not touched again after its removal, since the test no longer holds a valid claim
  // on it.
  EXPECT_EQ(middle->getNbChildren(), 0u);
  // Middle and loose are still children of root at this point and get no destroy() of their own.
  root->destroy();
}

TEST(Ov2DClassRegistrationTest, WhiteSpaceHandlingReadsAsAnIntegerWithoutText)
{
  Ov2DText* text = Ov2DText::create();
  const OvFoundation::OvAttributeInterface* handling = Ov2DText::getType().getAttribute("WhiteSpaceHandling");
  // Writes the enumeration value itself. The integer form is covered by the row
  // SetWhiteSpaceHandlingWith2SetsPreserve.
  ASSERT_TRUE(handling->setValue(text, OvField(Ov2DText::ePreserve), 0));
  OvField value;
  ASSERT_TRUE(handling->getValue(text, value, 0));
  // The field keeps the enumeration type and converts to an integer only on request, which is why
  // sameValue needs its second comparison.
  EXPECT_TRUE(value.isOfType<Ov2DText::OvWhiteSpaceHandling>());
  bool ok = false;
  EXPECT_EQ(value.toInt(&ok), 2);
  EXPECT_TRUE(ok);
  // The flag is true from the integer conversion above, so the false below must come from this
  // call.
  value.toString(&ok);
  EXPECT_FALSE(ok);
  text->destroy();
}

TEST(Ov2DClassRegistrationTest, StartAngleAttributeAndMethodAgree)
{
  Ov2DEllipse* ellipse = Ov2DEllipse::create();
  // Each value is written one way and read the other: 30 goes in through the setter and out
  // through the attribute, then 90 goes in through the attribute and out through the method by
  // name. A copy kept by either side would show as a stale value.
  ellipse->setStartAngle(30.0);
  const OvFoundation::OvAttributeInterface* angle = Ov2DEllipse::getType().getAttribute("StartAngle");
  OvField value;
  ASSERT_TRUE(angle->getValue(ellipse, value, 0));
  EXPECT_EQ(value.getValue<double>(), 30.0);
  ASSERT_TRUE(angle->setValue(ellipse, OvField(90.0), 0));
  OvField read;
  // No argument list is passed, which suits a getter, and the result arrives as a double field.
  ASSERT_TRUE(Ov2DEllipse::getType().getMethod("getStartAngle")->invoke(ellipse, read));
  EXPECT_EQ(read.getValue<double>(), 90.0);
  ellipse->destroy();
}

} // namespace
