/*
 * Checks the run-time type information of the 2D classes. A table-driven test looks each type up
 * by name, then verifies its parent and whether the object factory can create it. A second test
 * asks live objects for their type, tries casts between classes, and checks that a pick result
 * refers to a node without owning it.
 */
#include "Graphics2DPackage/Ov2DEllipse.h"
#include "Graphics2DPackage/Ov2DGroup.h"
#include "Graphics2DPackage/Ov2DImage.h"
#include "Graphics2DPackage/Ov2DIntersected.h"
#include "Graphics2DPackage/Ov2DLine.h"
#include "Graphics2DPackage/Ov2DPath.h"
#include "Graphics2DPackage/Ov2DStyle.h"

#include "ObjectPackage/OvType.h"

#include <gtest/gtest.h>

#include <string>

using namespace OvGraphics;
using namespace OvApplication;

namespace {

struct OvTypeRow
{
  const char* name;
  const char* parent;
  // False where creation by name must give null, as for Ov2DNode and Ov2DIntersected.
  bool createdByName;
};

class Ov2DTypeTableTest : public ::testing::TestWithParam<OvTypeRow>
{
};

// The types the library start-up registers, read back by name from the type registry.
TEST_P(Ov2DTypeTableTest, TheRegistryHoldsTheTypeWithItsParentAndFactory)
{
  const OvTypeRow& row = GetParam();
  const OvFoundation::OvType* type = OvFoundation::OvType::getType(row.name);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->getName(), row.name);
  ASSERT_NE(type->getParent(), nullptr);
  EXPECT_EQ(type->getParent()->getName(), row.parent);

  OvFoundation::OvObject* object = OvFoundation::OvObject::create(row.name);
  EXPECT_EQ(object != nullptr, row.createdByName);
  if (object == nullptr)
    return;
  // Addresses are compared: the object must answer with the very type object the registry holds,
  // not an equal copy.
  EXPECT_EQ(&object->getObjectType(), type);
  EXPECT_TRUE(object->isA(*type));
  // Null for Ov2DStyle, which is no node, so that row skips these checks. An index of -1 means the
  // node has no parent.
  if (Ov2DNode* node = Ov2DNode::cast(object)) {
    EXPECT_EQ(node->getNbChildren(), 0u);
    EXPECT_EQ(node->getIndex(), -1);
  }
  object->destroy();
}

const OvTypeRow cTypes[] = {
    {"Ov2DStyle", "OvObject", true}, {"Ov2DNode", "OvObject", false},
    {"Ov2DGroup", "Ov2DNode", true}, {"Ov2DEllipse", "Ov2DNode", true},
    {"Ov2DLine", "Ov2DNode", true},  {"Ov2DImage", "Ov2DNode", true},
    {"Ov2DPath", "Ov2DNode", true},  {"Ov2DIntersected", "OvIntersected", false},
};

INSTANTIATE_TEST_SUITE_P(Types, Ov2DTypeTableTest, ::testing::ValuesIn(cTypes),
                         [](const ::testing::TestParamInfo<OvTypeRow>& info) { return std::string(info.param.name); });

TEST(Ov2DRegistrationTest, EachClassAnswersItsOwnType)
{
  Ov2DGroup* group = Ov2DGroup::create();
  Ov2DEllipse* ellipse = Ov2DEllipse::create();
  Ov2DPath* path = Ov2DPath::create();
  Ov2DIntersected* hit = Ov2DIntersected::create();
  EXPECT_EQ(group->getTypeName(), "Ov2DGroup");
  EXPECT_TRUE(group->isA(Ov2DNode::getType()));
  EXPECT_EQ(ellipse->getTypeName(), "Ov2DEllipse");
  EXPECT_EQ(path->getTypeName(), "Ov2DPath");
  // The group has a style from its creation, without one being set.
  EXPECT_EQ(group->getStyle()->getTypeName(), "Ov2DStyle");
  EXPECT_EQ(hit->getTypeName(), "Ov2DIntersected");
  EXPECT_TRUE(hit->isA(OvIntersected::getType()));
  // A group and an ellipse share only the base Ov2DNode, so the cast gives null.
  EXPECT_EQ(Ov2DEllipse::cast(group), nullptr);
  EXPECT_EQ(Ov2DGroup::cast(group), group);
  EXPECT_EQ(Ov2DIntersected::cast(hit), hit);

  // The pick result names the hit node without owning it; copies keep the name.
  EXPECT_EQ(hit->getElement(), nullptr);
  hit->setElement(ellipse);
  Ov2DIntersected copy(*hit);
  EXPECT_EQ(copy.getElement(), ellipse);
  // The ellipse is still valid after this and is destroyed separately. The copy goes out of scope
  // later still, so its destructor must not touch the ellipse either.
  delete hit;
  ellipse->destroy();
  path->destroy();
  group->destroy();
}

} // namespace
