/*
 * Drives the vegetation classes by name through the object system and checks the outcome with
 * their typed accessors. Types, constructors, attributes and methods are looked up by string, and
 * arguments and results travel as OvField values holding base object pointers. Tree data lives in
 * a holder that drops its one reference at the end of the test, while nodes, commands and cells
 * are ended with an explicit destroy().
 */
#include "OvTreeTestSupport.h"

#include "VegetationPackage/OvSpeedTreeCommand.h"
#include "VegetationPackage/OvSpeedTreeNode.h"
#include "VegetationPackage/OvTreeCell.h"
#include "VegetationPackage/OvTreeCellCommand.h"
#include "VegetationPackage/OvTreeDataCommand.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OvVegetationTypesTestCases {

using namespace OvScene;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvType;
using OvScene::Testing::makeTreeData;
using OvScene::Testing::OvTreeDataHolder;

// Collects the parameter counts of the constructors registered under the name, in the order the
// type lists them. Callers compare the whole vector, so {0, 1} does not match {1, 0}; a name
// without a match gives an empty vector.
std::vector<unsigned> constructorArities(const OvType& type, const std::string& name)
{
  OvType::OvNamedMethodVector constructors;
  type.getConstructors(constructors);
  std::vector<unsigned> arities;
  for (const OvType::OvNamedMethod& constructor : constructors)
    if (constructor.first == name)
      arities.push_back(constructor.second->getNbParameters());
  return arities;
}

TEST(OvVegetationTypesTest, TypesHaveTheirParentsVersionsAndConstructors)
{
  const struct
  {
    const char* name;
    const char* parent;
    const char* constructor;
    std::vector<unsigned> arities;
  } cases[] = {
      {"OvTreeData", "OvObject", "", {}},
      {"OvSpeedTreeCommand", "OvShapeCommand", "OvSpeedTreeCommand", {1}},
      {"OvTreeCellCommand", "OvGraphicsCommand", "OvTreeCellCommand", {0, 1}},
      {"OvTreeDataCommand", "OvGraphicsCommand", "OvTreeDataCommand", {1}},
      {"OvSpeedTreeNode", "OvNode", "create", {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OvType* type = OvType::getType(c.name);
    // Fatal checks, because the lines below dereference both the type and its parent.
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->getParent(), nullptr);
    EXPECT_EQ(type->getParent()->getName(), c.parent);
    EXPECT_EQ(type->getVersion(), 0);
    EXPECT_EQ(constructorArities(*type, c.constructor), c.arities);
    // The factory gets no arguments here, yet it must also make types whose only listed
    // constructor takes one, such as OvSpeedTreeCommand with {1}.
    OvObject* made = OvObject::create(*type);
    ASSERT_NE(made, nullptr) << "by the factory";
    // Compares addresses: the object must report the very type object that the lookup by name
    // returned.
    EXPECT_EQ(&made->getObjectType(), type);
    made->destroy();
  }
  // Pins the number of registered methods, so registering one more or dropping one fails here.
  EXPECT_EQ(OvType::getType("OvTreeData")->getNbMethods(), 14u);
}

TEST(OvVegetationTypesTest, ConstructorsTakeTheirArguments)
{
  OvTreeDataHolder data = makeTreeData();
  // The tree data is passed as a plain object pointer, so the constructor has to recover its real
  // type; the accessor below must give back the same address.
  OvObject* node = OvObject::create("OvSpeedTreeNode", {OvField(static_cast<OvObject*>(data.get()))});
  ASSERT_NE(OvSpeedTreeNode::cast(node), nullptr);
  EXPECT_EQ(OvSpeedTreeNode::cast(node)->getTreeData(), data.get());
  node->destroy();
  OvObject* command = OvObject::create("OvSpeedTreeCommand", {OvField(static_cast<OvObject*>(data.get()))});
  ASSERT_NE(dynamic_cast<OvSpeedTreeCommand*>(command), nullptr);
  EXPECT_EQ(dynamic_cast<OvSpeedTreeCommand*>(command)->getTreeData(), data.get());
  command->destroy();
  OvTreeCell* cell = OvTreeCell::create(data.get(), 0);
  OvObject* cellCommand = OvObject::create("OvTreeCellCommand", {OvField(static_cast<OvObject*>(cell))});
  ASSERT_NE(dynamic_cast<OvTreeCellCommand*>(cellCommand), nullptr);
  EXPECT_EQ(dynamic_cast<OvTreeCellCommand*>(cellCommand)->getTreeCell(), cell);
  cellCommand->destroy();
  // An empty argument list selects the form with no parameters out of {0, 1}, which leaves the
  // cell null.
  OvObject* bare = OvObject::create("OvTreeCellCommand", {});
  ASSERT_NE(dynamic_cast<OvTreeCellCommand*>(bare), nullptr);
  EXPECT_EQ(dynamic_cast<OvTreeCellCommand*>(bare)->getTreeCell(), nullptr);
  bare->destroy();
  cell->destroy();
}

TEST(OvVegetationTypesTest, TreeDataAttributeTakesTreeDataOnly)
{
  OvTreeDataHolder data = makeTreeData();
  OvSpeedTreeNode* node = OvSpeedTreeNode::create();
  ASSERT_TRUE(node->setAttributeValue("TreeData", OvField(static_cast<OvObject*>(data.get()))));
  EXPECT_EQ(node->getTreeData(), data.get());
  OvField read;
  ASSERT_TRUE(node->getAttributeValue("TreeData", read));
  EXPECT_EQ(read.toOvObject(), static_cast<OvObject*>(data.get()));
  OvSpeedTreeNode* other = OvSpeedTreeNode::create();
  // A node is an object but not tree data: the call reports failure and the value set before
  // stays. Null, in contrast, is accepted below and clears the attribute.
  EXPECT_FALSE(node->setAttributeValue("TreeData", OvField(static_cast<OvObject*>(other))));
  EXPECT_EQ(node->getTreeData(), data.get());
  EXPECT_TRUE(node->setAttributeValue("TreeData", OvField(static_cast<OvObject*>(nullptr))));
  EXPECT_EQ(node->getTreeData(), nullptr);
  other->destroy();
  node->destroy();
}

TEST(OvVegetationTypesTest, DistancesAndShadersAreReachedByName)
{
  OvTreeDataHolder data = makeTreeData();
  ASSERT_TRUE(data->setAttributeValue("LOD3DEndDistance", OvField(250.0)));
  EXPECT_EQ(data->getLOD3DEndDistance(), 250.0);
  // The inverse range must follow an end distance set by name: 1 / 150 fits 250 - 100, with the
  // start distance left as creation gave it.
  EXPECT_DOUBLE_EQ(data->getInverse3DRange(), 1.0 / 150.0);
  for (const char* name : {"LOD3DStartDistance", "LOD3DEndDistance", "LODBillBoardStartDistance",
                           "LODBillBoardEndDistance", "LODHideDistance"}) {
    SCOPED_TRACE(name);
    OvField value;
    EXPECT_TRUE(data->getAttributeValue(name, value));
  }
  OvGraphics::OvShader* bark = OvGraphics::OvShader::create();
  OvGraphics::OvShader* leaf = OvGraphics::OvShader::create();
  data->editMaterialContainer().emplace_back(bark);
  // A material without a shader still counts as a value, so the container has two and index 1 can
  // be filled by name below.
  data->editMaterialContainer().emplace_back();
  EXPECT_EQ(data->getAttributeContainerNbValues("Shaders"), 2u);
  EXPECT_EQ(data->getAttributeContainerValue("Shaders", 0).toOvObject(), static_cast<OvObject*>(bark));
  ASSERT_TRUE(data->setAttributeContainerValue("Shaders", OvField(static_cast<OvObject*>(leaf)), 1));
  EXPECT_EQ(data->getShader(1), leaf);
  OvField edited;
  EXPECT_TRUE(data->editAttributeContainerValue("Shaders", edited, 1));
  // The number of shaders cannot change through the attribute: adding at the end (index 2) and
  // removing at 0 are both refused, and the count stays 2.
  EXPECT_FALSE(data->addAttributeContainerValue("Shaders", OvField(static_cast<OvObject*>(bark)), 2));
  OvField removed;
  EXPECT_FALSE(data->removeAttributeContainerValue("Shaders", removed, 0, false));
  EXPECT_EQ(data->getNbShaders(), 2u);

  // Past the materials: the calls fail and the accessors give null or do nothing.
  OvField result;
  // With two materials the valid indices are 0 and 1, so 2 is the first one past the end.
  EXPECT_FALSE(data->invoke("getShader", result, {OvField(2u)}));
  EXPECT_FALSE(data->invoke("editShader", result, {OvField(7u)}));
  EXPECT_FALSE(data->invoke("setShader", {OvField(static_cast<OvObject*>(bark)), OvField(2u)}));
  EXPECT_FALSE(data->setAttributeContainerValue("Shaders", OvField(static_cast<OvObject*>(bark)), 5));
  // The same method succeeds with a valid index, so the failures above come from the index and not
  // from the lookup by name.
  EXPECT_TRUE(data->invoke("getShader", result, {OvField(0u)}));
  EXPECT_EQ(result.toOvObject(), static_cast<OvObject*>(bark));
  EXPECT_EQ(data->getShader(2), nullptr);
  // The largest unsigned value would wrap to 0 in a bounds check that adds one to the index.
  EXPECT_EQ(data->editShader(~0u), nullptr);
  // The typed setter returns nothing, so the unchanged count shows that it did not grow the
  // container.
  data->setShader(bark, 2);
  EXPECT_EQ(data->getNbShaders(), 2u);
}

} // namespace OvVegetationTypesTestCases
