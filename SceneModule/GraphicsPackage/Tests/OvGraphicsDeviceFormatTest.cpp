/*
 * Checks how a device format derives channel sizes and a pixel format from a colour size and an
 * alpha flag, and how an extension name is matched in a space-separated list. Both are
 * table-driven: a row becomes one test, named by the row's first field. Between them, two plain
 * tests follow the pixel format after its users end it and after a setter changes the colour
 * fields.
 */
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "OvGraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace OvGraphics;

namespace {

::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

struct FormatRow
{
  const char* name;
  unsigned colorBits;
  bool alpha;
  // In the order red, green, blue, alpha.
  unsigned sizes[4];
  const char* pixelFormat; // null: no pixel format, the format is not valid
};

class OvGraphicsDeviceFormatTest : public ::testing::TestWithParam<FormatRow>
{
};

TEST_P(OvGraphicsDeviceFormatTest, DerivesBitSizesAndPixelFormatFromTheColourSize)
{
  const FormatRow& row = GetParam();
  const OvGraphicsDeviceFormat format(64, 32, row.colorBits, row.alpha, 24, 8, true, false, 1, 0, 2.0f, false);
  // No row expects 9, so an element that the getter leaves unwritten fails, even where the row
  // expects 0.
  unsigned sizes[4] = {9, 9, 9, 9};
  format.getColorBitSizes(sizes);
  EXPECT_EQ(sizes[0], row.sizes[0]);
  EXPECT_EQ(sizes[1], row.sizes[1]);
  EXPECT_EQ(sizes[2], row.sizes[2]);
  EXPECT_EQ(sizes[3], row.sizes[3]);
  if (row.pixelFormat == nullptr) {
    EXPECT_FALSE(format.isValid());
    return;
  }
  ASSERT_TRUE(format.isValid());
  EXPECT_EQ(format.getPixelFormat()->getName(), row.pixelFormat);
  // A copy derives the same pixel format.
  const OvGraphicsDeviceFormat copy(format);
  // Compares addresses: both device formats must refer to one pixel format object, not to two with
  // the same name.
  EXPECT_EQ(copy.getPixelFormat(), format.getPixelFormat());
}

// With 16 bits, alpha takes its bit from green: 5+6+5 becomes 5+5+5+1. With 24 bits the three
// channels of 8 use up the size, so the alpha flag has no effect. 32 bits without alpha gives the
// same format as 24. Sizes outside the table of formats, such as 12, yield zeros and no pixel
// format.
const FormatRow gFormatRows[] = {
    {"Bits15", 15, false, {5, 5, 5, 0}, "R5G5B5"},
    {"Bits15Alpha", 15, true, {5, 5, 5, 1}, "R5G5B5A1"},
    {"Bits16", 16, false, {5, 6, 5, 0}, "R5G6B5"},
    {"Bits16Alpha", 16, true, {5, 5, 5, 1}, "R5G5B5A1"},
    {"Bits24", 24, false, {8, 8, 8, 0}, "R8G8B8"},
    {"Bits24AlphaIgnored", 24, true, {8, 8, 8, 0}, "R8G8B8"},
    {"Bits32", 32, false, {8, 8, 8, 0}, "R8G8B8"},
    {"Bits32Alpha", 32, true, {8, 8, 8, 8}, "R8G8B8A8"},
    {"Bits64Alpha", 64, true, {16, 16, 16, 16}, "R16G16B16A16"},
    {"Bits128", 128, false, {32, 32, 32, 0}, "R32G32B32"},
    {"Bits12Unsupported", 12, false, {0, 0, 0, 0}, nullptr},
    {"Bits0Unsupported", 0, true, {0, 0, 0, 0}, nullptr},
};

// GoogleTest takes the row name as the test's suffix, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(ColourSizes, OvGraphicsDeviceFormatTest, ::testing::ValuesIn(gFormatRows),
                         [](const ::testing::TestParamInfo<FormatRow>& info) { return std::string(info.param.name); });

// The pixel format is shared with the images made from it: an image that took it and ended,
// ending the format with it, leaves the device format able to answer its format again.
TEST(OvGraphicsDeviceFormatAccessorTest, ThePixelFormatOutlivesTheImagesThatEndedIt)
{
  const OvGraphicsDeviceFormat format(8, 8, 32, true, 24, 8, true, false, 1, 0, 2.0f, false);
  // The first round ends the format; the later ones show that it can be had again, and more than
  // once.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    OvPixelFormat* shared = const_cast<OvPixelFormat*>(format.getPixelFormat());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getName(), "R8G8B8A8");
    // What an image does with its format: a reference while it lives, then the release.
    shared->addReference();
    shared->removeReference();
    shared->destroy(true);
  }
  const OvGraphicsDeviceFormat copy(format);
  ASSERT_NE(copy.getPixelFormat(), nullptr);
  EXPECT_EQ(copy.getPixelFormat()->getName(), "R8G8B8A8");
}

TEST(OvGraphicsDeviceFormatAccessorTest, ChangingTheColourFieldsDerivesThePixelFormatAgain)
{
  // Begins with a size that has no pixel format, so the valid format seen next can only come from
  // the setter.
  OvGraphicsDeviceFormat format(8, 8, 12, false, 0, 0, false, false, 1, 0, 1.0f, false);
  EXPECT_FALSE(format.isValid());
  format.setColorPixelSize(32);
  ASSERT_TRUE(format.isValid());
  EXPECT_EQ(format.getPixelFormat()->getName(), "R8G8B8");
  format.setAlphaEnabled(true);
  EXPECT_EQ(format.getPixelFormat()->getName(), "R8G8B8A8");
  EXPECT_FALSE(format.hasDepth());
  EXPECT_FALSE(format.hasStencil());
  EXPECT_EQ(format.getMultisampling(), 0u);
}

struct ExtensionRow
{
  const char* name;
  const char* list;
  const char* extension;
  bool found;
};

class OvExtensionListTest : public ::testing::TestWithParam<ExtensionRow>
{
};

TEST_P(OvExtensionListTest, MatchesWholeNamesOnly)
{
  const ExtensionRow& row = GetParam();
  EXPECT_EQ(OvGraphics::OpenGL::isExtensionInList(row.list, row.extension), row.found);
}

// In the second row the first hit is followed by "_ambient", so the search must pass over it and
// go on to the whole name. The GL_XNV_fence row needs the check at the front of the hit as well. A
// null list must give false without being read.
const ExtensionRow gExtensionRows[] = {
    {"PrefixOfLongerName", "GL_ARB_shadow_ambient GL_EXT_abgr", "GL_ARB_shadow", false},
    {"LongerNameAfterPrefix", "GL_ARB_shadow_ambient GL_ARB_shadow", "GL_ARB_shadow", true},
    {"First", "GL_NV_fence GL_EXT_abgr", "GL_NV_fence", true},
    {"Last", "GL_EXT_abgr GL_NV_fence", "GL_NV_fence", true},
    {"Only", "GL_NV_fence", "GL_NV_fence", true},
    {"SuffixOfOtherName", "GL_XNV_fence", "NV_fence", false},
    {"TrailingSpace", "GL_EXT_abgr ", "GL_EXT_abgr", true},
    {"EmptyList", "", "GL_EXT_abgr", false},
    {"NullList", nullptr, "GL_EXT_abgr", false},
    {"EmptyName", "GL_EXT_abgr", "", false},
};

INSTANTIATE_TEST_SUITE_P(Names, OvExtensionListTest, ::testing::ValuesIn(gExtensionRows),
                         [](const ::testing::TestParamInfo<ExtensionRow>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
