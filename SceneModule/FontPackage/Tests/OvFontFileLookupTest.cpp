/*
 * Checks two ways to find a font file. The first only joins a folder, a family and a style into a
 * path, so its folders need not exist. The second asks the system which installed file serves a
 * family, and the file it names must be on disk; its cases come from a table, one test a row.
 */
#include "FontPackage/OvFontFileLookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using OvGraphics::Codecs::findFontFileInDirectory;
using OvGraphics::Codecs::findInstalledFontFile;

TEST(OvFontFileLookupTest, AFolderGivesTheFamilysFileName)
{
  EXPECT_EQ(findFontFileInDirectory("/fonts", "Arial", true, true), "/fonts/Arial Bold Italic.ttf");
  // A folder that already ends in a slash gets no second one; one without it, even the empty
  // folder below, has it added.
  EXPECT_EQ(findFontFileInDirectory("/fonts/", "Arial", false, false), "/fonts/Arial.ttf");
  EXPECT_EQ(findFontFileInDirectory("/fonts/", "Arial", false, true), "/fonts/Arial Italic.ttf");
  EXPECT_EQ(findFontFileInDirectory("", "Arial", true, false), "/Arial Bold.ttf");
}

// A family read from a file must not lead the loader out of its font folders.
TEST(OvFontFileLookupTest, FamiliesThatNameAnotherPlaceAreRefused)
{
  // The explicit length 7 keeps the zero byte and the x after it; without it the string would end
  // at "Arial", a valid family.
  for (const std::string& family :
       {std::string(""), std::string("."), std::string(".."), std::string("../../etc/passwd"),
        std::string("/etc/passwd"), std::string("a\\..\\b"), std::string("Arial\0x", 7)}) {
    SCOPED_TRACE(family);
    EXPECT_EQ(findFontFileInDirectory("/usr/share/fonts/truetype/", family, false, false), "");
  }
  // Dots inside a name are no way out.
  EXPECT_EQ(findFontFileInDirectory("/fonts", "Font 2.0", false, false), "/fonts/Font 2.0.ttf");
}

struct InstalledRow
{
  const char* name;
  const char* family;
  bool bold;
  bool italic;
  // The file name without its folder, which differs between systems; empty where no file is
  // expected.
  const char* file;
};

class OvInstalledFontTest : public ::testing::TestWithParam<InstalledRow>
{
};

TEST_P(OvInstalledFontTest, FamiliesResolveThroughTheSystemConfiguration)
{
  const std::string path = findInstalledFontFile(GetParam().family, GetParam().bold, GetParam().italic);
  EXPECT_EQ(std::filesystem::path(path).filename().string(), GetParam().file) << path;
  if (!path.empty()) {
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  }
}

// The rows rely on the Liberation and DejaVu fonts being installed and on Arial and Times New
// Roman being mapped to Liberation.
const InstalledRow gInstalledRows[] = {
    {"ArialIsLiberationSans", "Arial", false, false, "LiberationSans-Regular.ttf"},
    {"ArialBoldItalic", "Arial", true, true, "LiberationSans-BoldItalic.ttf"},
    {"TimesNewRomanIsLiberationSerif", "Times New Roman", false, false, "LiberationSerif-Regular.ttf"},
    {"DejaVuSansBold", "DejaVu Sans", true, false, "DejaVuSans-Bold.ttf"},
    {"CaseDoesNotMatter", "dejavu sans", false, false, "DejaVuSans.ttf"},
    {"UnknownFamilyHasNoFile", "No Such Family 1234", false, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Families, OvInstalledFontTest, ::testing::ValuesIn(gInstalledRows),
                         [](const ::testing::TestParamInfo<InstalledRow>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
