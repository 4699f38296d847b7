/*
 * Checks that the texture converter and the tootlelizer can be found by name, described and
 * created through the type registry. A table holds what each class should register, and one
 * parametrised test compares each row with the registry, while two further tests create objects
 * through it. The converter's type is looked up without a start call of its own, whereas the
 * tootlelizer's comes with initializeClass and goes with finalizeClass, so the tests bracket their
 * work with that pair.
 */
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "MeshToolsPackage/OvTextureConverter.h"
#include "MeshToolsPackage/OvTootlelizer.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvImageSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvToolRegistrationTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvType;

namespace {

typedef OvTextureConverter C;

// Each row names a class and its parent, then its constructors, methods and enumerations. A method
// lists its argument types first and its result last: isConversionSupported takes two formats and
// gives a bool, and the setters list no result. A change to a registered signature or enumerator
// has to be repeated here.
const std::vector<OvClassRows> gToolRows = {
    {"OvTextureConverter",
     "OvObject",
     0,
     true,
     {constructor({&typeid(bool), &typeid(unsigned)}, typeid(C*)),
      method("setMipMapsGenerationEnabled", {&typeid(bool)}), method("isMipMapsGenerationEnabled", {}, typeid(bool)),
      method("setMaximumLevel", {&typeid(unsigned)}), method("getMaximumLevel", {}, typeid(unsigned)),
      method("setConversionFormat", {&typeid(C::OvImageFormat), &typeid(C::OvImageFormat)}),
      method("getConversionFormat", {&typeid(C::OvImageFormat)}, typeid(C::OvImageFormat)),
      method("convert", {&typeid(OvImageSet), &typeid(OvImageSet)}, typeid(bool)),
      method("isConversionSupported", {&typeid(C::OvImageFormat), &typeid(C::OvImageFormat)}, typeid(bool)),
      method("generateMipMaps", {&typeid(OvImageSet)}, typeid(bool)), method("getLastError", {}, typeid(std::string))},
     // No count closes this enumeration.
     {{"OvImageFormat",
       {{"eUncompressed", 0},
        {"eUncompressedPaletted", 1},
        {"eS3TCDXT1Compressed", 2},
        {"eS3TCDXT3Compressed", 3},
        {"eS3TCDXT5Compressed", 4},
        {"eIdentical", 5},
        {"eIdenticalNoResized", 6},
        {"eUnsupported", 7}}}},
     {}},
    {"OvTootlelizer", "OvObject", 0, true, {constructor({}, typeid(OvTootlelizer*))}, {}, {}},
};

// Runs once per row, so the tootlelizer's class is started and finalized around the converter's
// row as well.
class OvToolRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
protected:
  // The tootlelizer's type exists only while a caller has its class started.
  void SetUp() override { OvTootlelizer::initializeClass(); }
  void TearDown() override { OvTootlelizer::finalizeClass(); }
};

} // namespace

TEST_P(OvToolRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ToolClasses, OvToolRegistrationTest, ::testing::ValuesIn(gToolRows), classRowsName);

TEST(OvToolRegistrationBlockTest, TheConverterByNameGeneratesUpToAThousandLevels)
{
  const OvType* type = OvType::getType("OvTextureConverter");
  ASSERT_NE(type, nullptr);
  C* made = dynamic_cast<C*>(OvObject::create(*type));
  ASSERT_NE(made, nullptr);
  // Creation through the type passes no arguments, so these are the values a default-made
  // converter carries.
  EXPECT_TRUE(made->isMipMapsGenerationEnabled());
  EXPECT_EQ(made->getMaximumLevel(), 1000u);
  made->destroy();

  // The constructor takes both from its caller.
  OvType::OvNamedMethodVector constructors;
  ASSERT_EQ(type->getConstructors(constructors), 1u);
  EXPECT_EQ(constructors[0].first, "OvTextureConverter");
  OvField result;
  // A constructor has no object to act on, hence the null instance. The fields are given as bool
  // and unsigned, the argument types in the class's row, which is why the level is written 3u.
  ASSERT_TRUE(constructors[0].second->invoke(nullptr, result, {OvField(false), OvField(3u)}));
  C* configured = dynamic_cast<C*>(result.toOvObject());
  ASSERT_NE(configured, nullptr);
  EXPECT_FALSE(configured->isMipMapsGenerationEnabled());
  EXPECT_EQ(configured->getMaximumLevel(), 3u);
  configured->destroy();
}

TEST(OvToolRegistrationBlockTest, TheTootlelizerIsKnownOnlyWhileItsClassIsStarted)
{
  // This test has no fixture, so it brings the class to the stopped state itself before looking
  // the name up.
  OvTootlelizer::finalizeClass();
  EXPECT_EQ(OvType::getType("OvTootlelizer"), nullptr);
  {
    // An instance can exist without the class being started; it then reports its parent's type.
    OvTootlelizer unregistered;
    EXPECT_EQ(&unregistered.getObjectType(), &OvObject::getType());
  }
  OvTootlelizer::initializeClass();
  const OvType* type = OvType::getType("OvTootlelizer");
  ASSERT_NE(type, nullptr);
  OvObject* made = OvObject::create(*type);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(&made->getObjectType(), type);
  // The object goes before the class is finalized, while the type it reports still exists.
  made->destroy();
  OvTootlelizer::finalizeClass();
  EXPECT_EQ(OvType::getType("OvTootlelizer"), nullptr);
}

} // namespace OvToolRegistrationTestCases
