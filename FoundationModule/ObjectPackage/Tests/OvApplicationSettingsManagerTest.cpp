/*
 * Checks the table of named integer settings that OvApplicationSettingsManager keeps behind static
 * calls: its defaults, the conversion of text values, the comparison of names, the reset and the
 * methods published for reflection. The fixture brings the classes up before each test and takes
 * them down after it, so every test starts from a newly built table. Most checks go through
 * expectSetting, which reads a setting back by name and compares both its presence and its value.
 */
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

class OvApplicationSettingsManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The manager's type has OvObject's type as its parent, so OvObject is initialized before the
    // manager.
    OvType::initializeClass();
    OvException::initializeClass();
    OvFieldManager::initializeClass();
    OvObject::initializeClass();
    OvApplicationSettingsManager::initializeClass();
  }

  void TearDown() override
  {
    // The reverse of SetUp. A test may already have finalized the manager itself; the repeated
    // call is harmless, as the life cycle test checks.
    OvApplicationSettingsManager::finalizeClass();
    OvObject::finalizeClass();
    OvFieldManager::finalizeClass();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  static void expectSetting(const std::string& name, bool exists, int value)
  {
    // A name that was never stored reads as absent with the value 0, so a stored 0 differs from it
    // only by exist(). That is why both are compared.
    const OvApplicationSetting setting = OvApplicationSettingsManager::getSetting(name);
    EXPECT_EQ(exists, setting.exist()) << name;
    EXPECT_EQ(value, setting.getValue()) << name;
  }

  static void expectDefaults()
  {
    expectSetting("mipmap", true, 1);
    expectSetting("proxyTextures", true, 1);
    expectSetting("FixedRenderingState", true, 1);
    expectSetting("LowRenderingState", true, 1);
    expectSetting("HighRenderingState", true, 1);
    // The one default whose value is 0: only the presence check tells it from a missing setting.
    expectSetting("DefaultRenderingMode", true, 0);
    expectSetting("GPUSkinning", true, 1);
  }
};

} // namespace

TEST_F(OvApplicationSettingsManagerTest, StartsWithTheSevenDefaults)
{
  // Fatal on failure, because the checks that follow read the table held by this instance.
  ASSERT_NE(nullptr, OvApplicationSettingsManager::msInstance);
  expectDefaults();
  expectSetting("neverStored", false, 0);
  EXPECT_TRUE(OvApplicationSettingsManager::msGPUSkinningEnabled);
  EXPECT_EQ("", OvApplicationSettingsManager::getAppName());

  const OvApplicationSetting none;
  EXPECT_FALSE(none.exist());
  EXPECT_EQ(0, none.getValue());
}

TEST_F(OvApplicationSettingsManagerTest, NameConstantsSpellTheSettings)
{
  EXPECT_EQ("FixedRenderingState", OvApplicationSettingsManager::scFixedRenderingState);
  EXPECT_EQ("LowRenderingState", OvApplicationSettingsManager::scLowRenderingState);
  EXPECT_EQ("HighRenderingState", OvApplicationSettingsManager::scHighRenderingState);
  EXPECT_EQ("DefaultRenderingMode", OvApplicationSettingsManager::scDefaultRenderingMode);
  EXPECT_EQ("mipmap", OvApplicationSettingsManager::scMipmapState);
  EXPECT_EQ("proxyTextures", OvApplicationSettingsManager::scProxyTexturesState);
  EXPECT_EQ("GPUSkinning", OvApplicationSettingsManager::scDefaultGPUSkinningActivation);
}

TEST_F(OvApplicationSettingsManagerTest, TextValuesConvert)
{
  struct Case
  {
    const char* text;
    int expected;
  };
  // The words true and false count only when they are the whole text, in any letter case. Any
  // other text gives its leading integer, after optional blanks and a sign, and what follows the
  // digits is ignored: "12abc" gives 12. Without leading digits the value is 0, as for "TRUEX".
  // The last two rows are the limits of 32 bits; the lowest is written as a subtraction because
  // 2147483648 does not fit in an int literal.
  const std::vector<Case> cases = {
      {"true", 1},
      {"True", 1},
      {"TRUE", 1},
      {"false", 0},
      {"FaLsE", 0},
      {"3", 3},
      {"-2", -2},
      {"yes", 0},
      {"12abc", 12},
      {"  +7", 7},
      {"", 0},
      {"TRUEX", 0},
      {"TRU", 0},
      {"2147483647x", 2147483647},
      {"-2147483648", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    // The rows overwrite one setting in turn, so "yes" arrives while it holds -2: the expected 0
    // shows that text without a number is stored as 0, not skipped.
    OvApplicationSettingsManager::addOrUpdateSetting("HighRenderingState", c.text);
    expectSetting("HighRenderingState", true, c.expected);
  }
}

// A rule file's number that does not fit in 32 bits has no value to store: it is reported and
// the setting keeps the value it had.
TEST_F(OvApplicationSettingsManagerTest, NumbersBeyond32BitsAreReportedAndChangeNothing)
{
  Testing::OvReportCollector reports;
  reports.install(10);
  // The first two miss the 32-bit range by one. 4294967297 is 2^32 + 1, which would become 1 if
  // its high bits were dropped. The last shows that blanks before the number and text after it do
  // not hide the overflow.
  const std::vector<std::string> texts = {"2147483648", "-2147483649", "4294967297", " 99999999999999999999999 px"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    OvApplicationSettingsManager::addOrUpdateSetting("mipmap", text);
    expectSetting("mipmap", true, 1);
    // A refused number must not create the setting either. This also covers the case the first
    // check cannot see, since mipmap already holds the 1 that a truncated 4294967297 would give.
    OvApplicationSettingsManager::addOrUpdateSetting("lodBias", text);
    expectSetting("lodBias", false, 0);
    // The whole list is compared, so each text must give exactly one report per call, in call
    // order, with the text quoted unchanged, blanks included.
    EXPECT_EQ((std::vector<std::string>{
                  "OvApplicationSettingsManager::addOrUpdateSetting() : the number of '" + text +
                      "' for the setting 'mipmap' does not fit in 32 bits; the setting is left as it was",
                  "OvApplicationSettingsManager::addOrUpdateSetting() : the number of '" + text +
                      "' for the setting 'lodBias' does not fit in 32 bits; the setting is left as it was",
              }),
              reports.take());
  }
  reports.uninstall();
}

TEST_F(OvApplicationSettingsManagerTest, NamesAreCaseSensitiveAndStoringOverwrites)
{
  OvApplicationSettingsManager::addOrUpdateSetting("MipMap", 0);
  expectSetting("MipMap", true, 0);
  expectSetting("mipmap", true, 1);

  OvApplicationSettingsManager::addOrUpdateSetting("mipmap", 5);
  // The text form overwrites what the integer form stored: 5 becomes 0 and the setting still
  // exists.
  OvApplicationSettingsManager::addOrUpdateSetting("mipmap", std::string("FALSE"));
  expectSetting("mipmap", true, 0);
}

// Names are compared byte for byte: blanks, separators and zero bytes are part of a name, and
// a name that differs from a default in any byte leaves the default alone.
TEST_F(OvApplicationSettingsManagerTest, NamesKeepEveryByte)
{
  // The lengths given for the names with a zero byte are needed: built from the literal alone, the
  // string would end at that byte.
  const std::vector<std::string> names = {
      "mipmap ",
      " mipmap",
      "mip map",
      "mipmap;",
      "mipmap=",
      "mip/map",
      "mip.map",
      "mip\\map",
      std::string("mipmap\0", 7),
      std::string("\0mipmap", 7),
      "",
      "\xff\x01\n",
  };
  // All names are stored, with the values 100 to 111, before any is read back. Two names taken for
  // the same one would leave the later value under the earlier name.
  for (std::size_t i = 0; i < names.size(); ++i)
    OvApplicationSettingsManager::addOrUpdateSetting(names[i], int(100 + i));
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    expectSetting(names[i], true, int(100 + i));
  }
  expectSetting("mipmap", true, 1);
  // The stored name has one zero byte at its end and this one has two, so the length counts in the
  // comparison.
  expectSetting(std::string("mipmap\0\0", 8), false, 0);
}

TEST_F(OvApplicationSettingsManagerTest, ResetRestoresDefaultsAndKeepsTheAppName)
{
  OvApplicationSettingsManager::setAppName("Workbench");
  OvApplicationSettingsManager::addOrUpdateSetting("extra", 9);
  OvApplicationSettingsManager::addOrUpdateSetting("DefaultRenderingMode", 3);
  // Changes the static flag alone and leaves the "GPUSkinning" setting as it is; the reset has to
  // restore the flag as well as the table.
  OvApplicationSettingsManager::msGPUSkinningEnabled = false;

  OvApplicationSettingsManager::resetApplicationSettings();

  expectDefaults();
  expectSetting("extra", false, 0);
  EXPECT_TRUE(OvApplicationSettingsManager::msGPUSkinningEnabled);
  EXPECT_EQ("Workbench", OvApplicationSettingsManager::getAppName());
}

TEST_F(OvApplicationSettingsManagerTest, ClassLifeCycleIsIdempotentAndRebuilds)
{
  const OvType* firstType = OvApplicationSettingsManager::msType;
  OvApplicationSettingsManager* const firstInstance = OvApplicationSettingsManager::msInstance;
  // A marker that is not among the defaults: it must survive a repeated initializeClass and be
  // gone after a real rebuild.
  OvApplicationSettingsManager::addOrUpdateSetting("extra", 9);

  OvApplicationSettingsManager::initializeClass();
  EXPECT_EQ(firstType, OvApplicationSettingsManager::msType);
  EXPECT_EQ(firstInstance, OvApplicationSettingsManager::msInstance);
  expectSetting("extra", true, 9);

  OvApplicationSettingsManager::finalizeClass();
  EXPECT_EQ(nullptr, OvApplicationSettingsManager::msInstance);
  EXPECT_EQ(nullptr, OvApplicationSettingsManager::msType);
  // Finalizing twice must do nothing the second time; the fixture's TearDown relies on this.
  OvApplicationSettingsManager::finalizeClass();

  OvApplicationSettingsManager::initializeClass();
  ASSERT_NE(nullptr, OvApplicationSettingsManager::msInstance);
  expectSetting("extra", false, 0);
  expectDefaults();
}

TEST_F(OvApplicationSettingsManagerTest, TypePublishesTheStaticMethods)
{
  const OvType& type = OvApplicationSettingsManager::getType();
  EXPECT_EQ("OvApplicationSettingsManager", type.getName());
  EXPECT_EQ(OvObject::msType, type.getParent());
  EXPECT_EQ(&type, OvType::getType("OvApplicationSettingsManager"));
  // The five are the methods fetched by name below. A method added to the published set changes
  // this count.
  EXPECT_EQ(5u, type.getNbStaticMethods());

  OvField result;
  OvMethod* add = type.getStaticMethod("addOrUpdateSetting");
  ASSERT_NE(nullptr, add);
  // Static methods are invoked with a null object. The name and the integer travel as fields, in
  // the order of the parameters.
  EXPECT_TRUE(add->invoke(nullptr, result, {OvField(std::string("custom")), OvField(int32_t(4))}));
  // Only the integer form is published: a text value is refused.
  EXPECT_FALSE(add->invoke(nullptr, result, {OvField(std::string("custom")), OvField(std::string("7"))}));

  OvMethod* get = type.getStaticMethod("getSetting");
  ASSERT_NE(nullptr, get);
  ASSERT_TRUE(get->invoke(nullptr, result, {OvField(std::string("custom"))}));
  ASSERT_TRUE(result.isOfType<OvApplicationSetting>());
  EXPECT_TRUE(result.getValue<OvApplicationSetting>().exist());
  // Still 4, so the refused text call above did not touch the setting.
  EXPECT_EQ(4, result.getValue<OvApplicationSetting>().getValue());

  OvMethod* setName = type.getStaticMethod("setAppName");
  OvMethod* getName = type.getStaticMethod("getAppName");
  ASSERT_NE(nullptr, setName);
  ASSERT_NE(nullptr, getName);
  EXPECT_TRUE(setName->invoke(nullptr, result, {OvField(std::string("Player"))}));
  ASSERT_TRUE(getName->invoke(nullptr, result));
  ASSERT_TRUE(result.isOfType<std::string>());
  EXPECT_EQ("Player", result.getValue<std::string>());

  OvMethod* reset = type.getStaticMethod("resetApplicationSettings");
  ASSERT_NE(nullptr, reset);
  EXPECT_TRUE(reset->invoke(nullptr, result));
  expectSetting("custom", false, 0);
}

TEST_F(OvApplicationSettingsManagerTest, CallsBeforeInitializationAreReportedNotFollowed)
{
  // The fixture has already initialized the class, so the state before initialization is reached
  // by finalizing it again.
  OvApplicationSettingsManager::finalizeClass();

  // The capture has to enclose all three calls, because their reports are looked for in the text
  // written to stderr.
  testing::internal::CaptureStderr();
  OvApplicationSettingsManager::addOrUpdateSetting("mipmap", 1);
  const OvApplicationSetting setting = OvApplicationSettingsManager::getSetting("mipmap");
  // The call returns a reference, so even without an instance it must refer to a string that
  // exists, here an empty one.
  const std::string& name = OvApplicationSettingsManager::getAppName();
  const std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_FALSE(setting.exist());
  EXPECT_EQ(0, setting.getValue());
  EXPECT_EQ("", name);
  // The message is searched for within the captured text, so the order of the reports and any text
  // around them do not matter.
  EXPECT_NE(std::string::npos,
            errors.find("OvApplicationSettingsManager::getSetting() : the class is not initialized"));
  EXPECT_NE(std::string::npos,
            errors.find("OvApplicationSettingsManager::addOrUpdateSetting() : the class is not initialized"));
}
