/*
 * Checks that the type registry knows the view package's commands and passes exactly as one table
 * of rows describes them. The parameterised test compares a registered type with its row, and a
 * second test walks the same table to create objects through their types. Two further tests use
 * the screen pass through its named "Shader" attribute and repeat class initialisation to see that
 * shared objects stay the same. A row added to the table is therefore picked up by both the
 * comparison and the creation test.
 */
#include "FontPackage/OvTextCommand.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "ViewPackage/OvAxisAlignedBoundCommand.h"
#include "ViewPackage/OvBoundedCommand.h"
#include "ViewPackage/OvCallbackCommand.h"
#include "ViewPackage/OvCanvasCommand.h"
#include "ViewPackage/OvClipCommand.h"
#include "ViewPackage/OvCompositeCommand.h"
#include "ViewPackage/OvDeviceCommand.h"
#include "ViewPackage/OvGraphicsCommand.h"
#include "ViewPackage/OvGraphicsCommandManager.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvGraphicsPipePass.h"
#include "ViewPackage/OvGraphicsPipeView.h"
#include "ViewPackage/OvScreenPass.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSkinningCommand.h"
#include "ViewPackage/OvTimeStampedGraphicsCommandDecorator.h"
#include "ViewPackage/OvViewCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvCommandRegistrationTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvObject;
using OvFoundation::OvType;

namespace {

// A command class registered under its own name, made by its default constructor.
OvClassRows command(const char* name, const char* parent, const std::type_info& made)
{
  // The fourth value is the factory flag that CommandsAreMadeByNameAsTheirOwnClass reads as
  // hasFactory. The fifth list holds methods as well as constructors, as the OvScreenPass row
  // shows, so the one constructor row goes there.
  return {name, parent, 0, true, {constructor({}, made)}, {}, {}};
}

// With the factory flag false, creating an object from the type has to give null; OvBoundedCommand
// is one such row.
OvClassRows abstractType(const char* name, const char* parent)
{
  return {name, parent, 0, false, {}, {}, {}};
}

// Factory and constructor rows are independent: OvScreenPass and the time-stamped decorator have
// the flag set but list no constructor, while the rows made by command() have both. The made type
// is the pointer type, hence typeid(X*).
const std::vector<OvClassRows> gCommandRows = {
    command("OvAxisAlignedBoundCommand", "OvShapeCommand", typeid(OvAxisAlignedBoundCommand*)),
    abstractType("OvBoundedCommand", "OvGraphicsCommand"),
    command("OvCallbackCommand", "OvGraphicsCommand", typeid(OvCallbackCommand*)),
    command("OvCanvasCommand", "OvGraphicsCommand", typeid(OvCanvasCommand*)),
    command("OvClipCommand", "OvGraphicsCommand", typeid(OvClipCommand*)),
    command("OvCompositeCommand", "OvBoundedCommand", typeid(OvCompositeCommand*)),
    command("OvDeviceCommand", "OvGraphicsCommand", typeid(OvDeviceCommand*)),
    abstractType("OvGraphicsCommand", "OvObject"),
    abstractType("OvGraphicsPipePass", "OvGraphicsPass"),
    abstractType("OvGraphicsPipeView", "OvGraphicsView"),
    {"OvScreenPass",
     "OvGraphicsPipePass",
     0,
     true,
     {method("getShader", {}, typeid(const OvShader*)), method("editShader", {}, typeid(OvShader*)),
      method("setShader", {&typeid(OvShader*)})},
     {},
     {{"Shader", "getShader", "setShader", "editShader"}}},
    command("OvShapeCommand", "OvBoundedCommand", typeid(OvShapeCommand*)),
    command("OvSkinningCommand", "OvShapeCommand", typeid(OvSkinningCommand*)),
    command("OvTextCommand", "OvShapeCommand", typeid(OvTextCommand*)),
    // Object files hold decorators: the type keeps the factory their readers use.
    {"OvTimeStampedGraphicsCommandDecorator", "OvGraphicsCommand", 0, true, {}, {}, {}},
    command("OvViewCommand", "OvGraphicsCommand", typeid(OvViewCommand*)),
};

class OvCommandRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

} // namespace

// Runs once per row, so a mismatch is reported under the class it belongs to and the other rows
// still run.
TEST_P(OvCommandRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(CommandClasses, OvCommandRegistrationTest, ::testing::ValuesIn(gCommandRows), classRowsName);

TEST(OvCommandRegistrationBlockTest, CommandsAreMadeByNameAsTheirOwnClass)
{
  for (const OvClassRows& rows : gCommandRows) {
    SCOPED_TRACE(rows.name);
    const OvType* type = OvType::getType(rows.name);
    // A fatal assertion, because the type is dereferenced on the next line; it also ends the loop,
    // so later rows go unchecked after a missing type.
    ASSERT_NE(type, nullptr);
    OvObject* made = OvObject::create(*type);
    if (!rows.hasFactory) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_NE(made, nullptr);
    // Compares addresses, not names: the object must report the very type object found by name,
    // which a class that inherited its parent's type would fail.
    EXPECT_EQ(&made->getObjectType(), type);
    // No reference was taken on the object, so it is destroyed directly, without a
    // removeReference() first.
    made->destroy();
  }
  // The pipe's managers and sorting classes set up shared state without a type.
  for (const char* name :
       {"OvGraphicsCommandManager", "OvGraphicsPipeManager", "OvSortPath", "OvSorter", "OvSortingUnit"})
    EXPECT_EQ(OvType::getType(name), nullptr) << name;
}

TEST(OvCommandRegistrationBlockTest, TheScreenPassIsMadeByNameAndEditsItsShaderInPlace)
{
  OvType::OvNamedMethodVector constructors;
  // The pass has a factory but no constructor row, so it can be created although its list of
  // constructors is empty.
  EXPECT_EQ(OvScreenPass::getType().getConstructors(constructors), 0u);
  // A dynamic_cast of null gives null, so the assertion below covers both a failed creation and an
  // object of another class.
  OvScreenPass* pass = dynamic_cast<OvScreenPass*>(OvObject::create(OvScreenPass::getType()));
  ASSERT_NE(pass, nullptr);
  pass->addReference();
  OvShader* shader = OvShader::create();
  pass->setShader(shader);
  OvFoundation::OvField read;
  ASSERT_TRUE(pass->getAttributeValue("Shader", read));
  EXPECT_EQ(read.toOvObject(), static_cast<const OvObject*>(shader));
  OvFoundation::OvField edited;
  ASSERT_TRUE(pass->editAttributeValue("Shader", edited));
  // The attribute's edit path must give the same object as a direct editShader() call. Both sides
  // are compared as OvObject pointers.
  EXPECT_EQ(edited.toOvObject(), static_cast<OvObject*>(pass->editShader()));
  // The reference taken after creation is given back before the pass is destroyed.
  pass->removeReference();
  pass->destroy(true);
}

TEST(OvCommandRegistrationBlockTest, ASecondClassStartSetsNothingUpAgain)
{
  // The pointers are taken before the second start and asserted non-null, since two null pointers
  // would also compare equal at the end.
  const OvGeometry* box = OvAxisAlignedBoundCommand::getBoxBoundGeometry();
  OvGraphicsCommandManager* commands = OvGraphicsCommandManager::get();
  OvGraphicsPipeManager* pipes = OvGraphicsPipeManager::get();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(commands, nullptr);
  ASSERT_NE(pipes, nullptr);
  OvAxisAlignedBoundCommand::initializeClass();
  OvGraphicsCommandManager::initializeClass();
  OvGraphicsPipeManager::initializeClass();
  EXPECT_EQ(OvAxisAlignedBoundCommand::getBoxBoundGeometry(), box);
  EXPECT_EQ(OvGraphicsCommandManager::get(), commands);
  EXPECT_EQ(OvGraphicsPipeManager::get(), pipes);
}

} // namespace OvCommandRegistrationTestCases
