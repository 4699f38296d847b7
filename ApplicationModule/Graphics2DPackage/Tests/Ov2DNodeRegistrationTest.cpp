/*
 * Checks the runtime description of Ov2DNode and then uses it on real nodes. Two tests compare
 * tables of expected methods and attributes with what Ov2DNode::getType() holds, and two more
 * read, write and invoke through that type on groups and compare the outcome with direct calls.
 * Attributes are expected to point at the very method objects registered in the type, so the
 * method table is the base on which the attribute checks rest.
 */
#include "Graphics2DPackage/Ov2DGroup.h"
#include "Graphics2DPackage/Ov2DNode.h"
#include "Graphics2DPackage/Ov2DStyle.h"

#include "FieldPackage/OvField.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

using namespace OvGraphics;
using namespace OvApplication;
using namespace OvGraphics::Testing;
using OvFoundation::OvField;

namespace {

typedef Ov2DNode::OvVec2d Vec;
typedef Ov2DNode::OvRectd Rect;

// Each row is looked up by name and its signature compared; the equal count then shows that no
// method beyond the rows is registered.
TEST(Ov2DNodeReflectionTest, TheNodeTypeHoldsItsMethodsInOrder)
{
  const std::type_info& u = typeid(unsigned);
  // typeid tells a pointer to const from a pointer to non-const, which is what separates
  // "getChild" from "editChild" in the rows. The rows may keep addresses of type_info objects, as
  // these live until the program ends.
  const std::type_info& node = typeid(Ov2DNode*);
  const std::type_info& constNode = typeid(const Ov2DNode*);
  const std::vector<OvCallableRow> rows = {
      method("getNbChildren", {}, u),
      method("setChild", {&node, &u}, node),
      method("getChild", {&u}, constNode),
      method("editChild", {&u}, node),
      method("getChildByName", {&typeid(std::string)}, constNode),
      method("editChildByName", {&typeid(std::string)}, node),
      method("removeChildByIndex", {&u, &typeid(bool)}, node),
      method("insertChild", {&node, &u}, typeid(bool)),
      method("getName", {}, typeid(std::string)),
      method("setName", {&typeid(std::string)}),
      method("isVisible", {}, typeid(bool)),
      method("setVisible", {&typeid(bool)}),
      method("setZValue", {&typeid(int)}),
      method("getZValue", {}, typeid(int)),
      method("setStyle", {&typeid(Ov2DStyle*)}, typeid(Ov2DStyle*)),
      method("getStyle", {}, typeid(const Ov2DStyle*)),
      method("editStyle", {}, typeid(Ov2DStyle*)),
      method("setTransformOriginPoint", {&typeid(Vec)}),
      method("getTransformOriginPoint", {}, typeid(Vec)),
      method("rotate", {&typeid(double)}),
      method("setRotation", {&typeid(double)}),
      method("getRotation", {}, typeid(double)),
      method("translate", {&typeid(Vec)}),
      method("setTranslation", {&typeid(Vec)}),
      method("getTranslation", {}, typeid(Vec)),
      method("scale", {&typeid(Vec)}),
      method("setScale", {&typeid(Vec)}),
      method("getScale", {}, typeid(Vec)),
      method("shear", {&typeid(Vec)}),
      method("setShear", {&typeid(Vec)}),
      method("getShear", {}, typeid(Vec)),
      method("getBound", {}, typeid(Rect)),
      method("getLocalBound", {}, typeid(Rect)),
  };
  const OvFoundation::OvType& type = Ov2DNode::getType();
  EXPECT_EQ(type.getName(), "Ov2DNode");
  // The type offers no factory method, so a node cannot be made through this description; the
  // tests below create groups instead.
  EXPECT_EQ(type.getObjectFactoryMethod(), nullptr);
  EXPECT_EQ(type.getNbMethods(), rows.size());
  for (const OvCallableRow& row : rows) {
    SCOPED_TRACE(row.name);
    expectSignature(type.getMethod(row.name), row);
  }
  EXPECT_EQ(type.getNbEnums(), 0u);
}

// Expected wiring of one attribute, with methods given by name. The two null cases differ: a null
// getter skips the getter check, while a null setter demands that the attribute has none.
struct OvNodeAttributeRow
{
  const char* name;
  const char* getter;
  const char* setter;
  bool readOnly;
};

TEST(Ov2DNodeReflectionTest, TheNodeTypeHoldsItsAttributesInOrder)
{
  const OvNodeAttributeRow rows[] = {
      {"Name", "getName", "setName", false},
      {"Enabled", nullptr, "setVisible", false},
      {"ZValue", "getZValue", "setZValue", false},
      {"Style", "getStyle", "setStyle", false},
      {"TransformOriginPoint", "getTransformOriginPoint", "setTransformOriginPoint", false},
      {"Rotation", "getRotation", "setRotation", false},
      {"Translation", "getTranslation", "setTranslation", false},
      {"Scale", "getScale", "setScale", false},
      {"Shear", "getShear", "setShear", false},
      {"Bound", "getBound", nullptr, true},
      {"LocalBound", "getLocalBound", nullptr, true},
  };
  const OvFoundation::OvType& type = Ov2DNode::getType();
  // The extra one is "Children", a container attribute that is checked by itself below: 11 rows
  // and 1 make 12.
  EXPECT_EQ(type.getNbAttributes(), std::size(rows) + 1);
  for (const OvNodeAttributeRow& row : rows) {
    SCOPED_TRACE(row.name);
    const OvFoundation::OvAttributeInterface* attribute = type.getAttribute(row.name);
    // A dynamic_cast of null gives null, so this also stops at a missing attribute before it is
    // dereferenced.
    ASSERT_NE(dynamic_cast<const OvFoundation::OvClassAttribute*>(attribute), nullptr);
    if (row.getter != nullptr) {
      EXPECT_EQ(attribute->getGetterMethod(), type.getMethod(row.getter));
    }
    // Compares addresses: the attribute must share the type's method object, not hold an equal
    // one.
    EXPECT_EQ(attribute->getSetterMethod(), row.setter ? type.getMethod(row.setter) : nullptr);
    EXPECT_EQ(attribute->isReadOnly(), row.readOnly);
    // The same column serves both flags, as the read-only attributes here, the two bounds, are
    // also the transient ones.
    EXPECT_EQ(attribute->isTransient(), row.readOnly);
  }
  // The visibility attribute reads the node's own flag, not the effective answer.
  const OvFoundation::OvMethod* enabled = type.getAttribute("Enabled")->getGetterMethod();
  ASSERT_NE(enabled, nullptr);
  EXPECT_NE(enabled, type.getMethod("isVisible"));
  EXPECT_EQ(enabled->getReturnType(), typeid(bool));

  const auto* children = dynamic_cast<const OvFoundation::OvClassAttributeContainer*>(type.getAttribute("Children"));
  ASSERT_NE(children, nullptr);
  EXPECT_EQ(children->getGetterMethod(), type.getMethod("getChild"));
  EXPECT_EQ(children->getSetterMethod(), type.getMethod("setChild"));
  EXPECT_EQ(children->getEditorMethod(), type.getMethod("editChild"));
  EXPECT_EQ(children->getCounterMethod(), type.getMethod("getNbChildren"));
  // The adder is "insertChild" with the index past the last child appending.
  const OvFoundation::OvMethod* adder = children->getAdderMethod();
  ASSERT_NE(adder, nullptr);
  // The adder bears the name and signature of "insertChild" but is a separate method object.
  EXPECT_NE(adder, type.getMethod("insertChild"));
  expectSignature(adder, method("insertChild", {&typeid(Ov2DNode*), &typeid(unsigned)}, typeid(bool)));
  EXPECT_EQ(children->getRemoverMethod(), type.getMethod("removeChildByIndex"));
}

// The child's own flag starts on and its group is hidden, so the two answers differ: "Enabled"
// reads true while "isVisible" reads false, called directly or through the type.
TEST(Ov2DNodeReflectionTest, EnabledKeepsTheOwnFlagUnderAHiddenGroup)
{
  Ov2DGroup* group = Ov2DGroup::create();
  Ov2DGroup* child = Ov2DGroup::create();
  ASSERT_TRUE(group->insertChild(child, 0xFFFFFFFFu));
  group->setVisible(false);
  const OvFoundation::OvAttributeInterface* enabled = Ov2DNode::getType().getAttribute("Enabled");
  OvField value;
  ASSERT_TRUE(enabled->getValue(child, value, 0));
  EXPECT_TRUE(value.getValue<bool>());
  EXPECT_FALSE(child->isVisible());
  OvField effective;
  ASSERT_TRUE(Ov2DNode::getType().getMethod("isVisible")->invoke(child, effective));
  EXPECT_FALSE(effective.getValue<bool>());
  EXPECT_TRUE(enabled->setValue(child, OvField(false), 0));
  ASSERT_TRUE(enabled->getValue(child, value, 0));
  EXPECT_FALSE(value.getValue<bool>());
  // Ends the child as well, so the child is not destroyed separately.
  group->destroy();
}

TEST(Ov2DNodeReflectionTest, CallsTakeOnlyTheirOwnValueTypes)
{
  Ov2DGroup* group = Ov2DGroup::create();
  const OvFoundation::OvType& type = Ov2DNode::getType();
  OvField result;
  // The field holds an int where a bool is expected. The call is refused rather than converted,
  // and the group stays visible.
  EXPECT_FALSE(type.getMethod("setVisible")->invoke(group, result, {OvField(1)}));
  EXPECT_TRUE(group->isVisible());
  Ov2DStyle* notANode = Ov2DStyle::create();
  // Here the argument fits but the object is a style, not a node, so the call is refused for its
  // target.
  EXPECT_FALSE(type.getMethod("translate")->invoke(notANode, result, {OvField(Vec(1.0, 2.0))}));
  notANode->destroy();

  // A child added through the container is reached through the node type's "getChild".
  Ov2DGroup* child = Ov2DGroup::create();
  const OvFoundation::OvAttributeInterface* children = type.getAttribute("Children");
  // The cast makes the field's pointer type Ov2DNode*, the type named in the adder's signature.
  EXPECT_TRUE(children->addValue(group, OvField(static_cast<Ov2DNode*>(child)), 0xFFFFFFFFu));
  ASSERT_TRUE(type.getMethod("getChild")->invoke(group, result, {OvField(0u)}));
  EXPECT_EQ(group->getChild(0), child);
  // A group does not take itself or its ancestor.
  EXPECT_FALSE(children->addValue(child, OvField(static_cast<Ov2DNode*>(group)), 0xFFFFFFFFu));
  EXPECT_EQ(child->getNbChildren(), 0u);

  // "setStyle" with an empty field passes null; a node is not a style.
  const Ov2DStyle* before = group->getStyle();
  // A refused call must leave the style pointer as it was, which the next line compares.
  EXPECT_FALSE(type.getMethod("setStyle")->invoke(group, result, {OvField(static_cast<Ov2DNode*>(child))}));
  EXPECT_EQ(group->getStyle(), before);
  EXPECT_TRUE(type.getMethod("setStyle")->invoke(group, result, {OvField()}));
  group->destroy();
}

} // namespace
