#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontFormat.h"
#include "OvFontTestSupport.h"
#include "StreamPackage/OvIOManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvFontRequestTestCases {

using namespace OvGraphics;

class OvFontRequestTest : public OvGraphics::Testing::OvFontStreamTest
{
};

// Every size either gives a font of that size or is refused with a report: none is quietly
// replaced by another size (FreeType makes a size of 0 one point and cuts pixel sizes above
// 65535, while it refuses point sizes of more than 65535 pixels at 300 dpi itself).
TEST_F(OvFontRequestTest, ASizeIsMetOrRefusedNeverReplaced)
{
  const char* const sizeRefused = "OvFontLoaderPlugin: Unable to set font size.";
  const char* const noImage = "OvTexturedFontLoader : Unable to create the image.";
  struct Row
  {
    const char* name;
    int size;
    const char* textured; // the first report, or null when a font is made
    const char* outlined;
  };
  // Rows that make fonts are in ascending order of their size in pixels.
  const Row rows[] = {
      {"no size", 0, noImage, sizeRefused},
      {"one pixel", -1, nullptr, nullptr},
      {"one point", 1, nullptr, nullptr},
      {"twelve points", 12, nullptr, nullptr},
      {"the largest point size FreeType sets", 15728, noImage, nullptr},
      {"one point more", 15729, sizeRefused, sizeRefused},
      {"the largest pixel size", -65535, noImage, nullptr},
      {"one pixel more", -65536, noImage, sizeRefused},
      {"the most pixels a size holds", std::numeric_limits<int>::min() + 1, noImage, sizeRefused},
      {"the most points a size holds", std::numeric_limits<int>::max(), sizeRefused, sizeRefused},
  };
  const OvFontFormat::OvFontRenderingMode modes[] = {OvFontFormat::eTextured, OvFontFormat::eOutlined,
                                                     OvFontFormat::eOutlinedFilled};
  OvFont::OvFontParameter parameter;
  parameter.mStartIndex = 'A';
  parameter.mEndIndex = 'B';
  for (const OvFontFormat::OvFontRenderingMode mode : modes) {
    SCOPED_TRACE("mode " + std::to_string(int(mode)));
    float previousAdvance = 0.0f;
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      mReports.take();
      const char* refusal = mode == OvFontFormat::eTextured ? row.textured : row.outlined;
      OvFont* font = OvFont::create(*OvFontFormat::create("DejaVu Sans", row.size, mode, false, false), parameter);
      const std::vector<std::string> reports = mReports.take();
      if (refusal != nullptr) {
        EXPECT_EQ(font, nullptr);
        EXPECT_EQ(reports, (std::vector<std::string>{refusal, "OvFreeTypeFontLoader : Unable to load glyph #",
                                                     "OvFontManager::getFont : Cannot load font family DejaVu Sans"}));
      } else {
        ASSERT_NE(font, nullptr) << ::testing::PrintToString(reports);
        EXPECT_TRUE(reports.empty()) << ::testing::PrintToString(reports);
        font->addReference();
        const float advance = font->getGlyphHorizontalAdvance('A');
        EXPECT_TRUE(std::isfinite(advance));
        EXPECT_GT(advance, previousAdvance);
        previousAdvance = advance;
        font->removeReference();
        font->destroy(true);
      }
    }
  }
}

// A font file that is not there is reported with its path and gives no font, unless the
// format's family names an installed face; through the IO manager it gives no object.
TEST_F(OvFontRequestTest, AMissingFontFileIsReportedAndGivesNoFont)
{
  OvFont::OvFontParameter parameter;
  parameter.mStartIndex = 'A';
  parameter.mEndIndex = 'B';
  const std::string missing = ::testing::TempDir() + "OvFontRequestTest-missing.ttf";
  const OvFoundation::OvURL url(missing, OvFoundation::OvURL::eLocalPath);
  const std::string noFile = "OvFreeTypeFontLoader: Cannot find '" + missing +
                             "' file. This file is necessary for loading requested OvFontFormat.";
  const std::string noFamily =
      "OvFreeTypeFontLoader : Cannot find '' font file. This file is necessary for loading requested OvFont.";
  struct Row
  {
    const char* family;
    bool made;
    std::vector<std::string> reports;
  };
  const Row rows[] = {
      {"", false, {noFile, noFamily, "OvFontManager::getFont : Cannot load font family "}},
      {"DejaVu Sans", true, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.family);
    mReports.take();
    OvFont* font =
        OvFont::create(url, *OvFontFormat::create(row.family, 12, OvFontFormat::eTextured, false, false), parameter);
    EXPECT_EQ(mReports.take(), row.reports);
    ASSERT_EQ(font != nullptr, row.made);
    if (font != nullptr) {
      font->addReference();
      EXPECT_EQ(font->getFontFormat()->getFamily(), row.family);
      EXPECT_GT(font->getGlyphHorizontalAdvance('A'), 0.0f);
      font->removeReference();
      font->destroy(true);
    }
  }
  std::vector<OvFoundation::OvObject*> objects;
  OvFoundation::OvIOManager::get().loadObjects(url, objects, OvFoundation::OvLoadAttribute::null());
  EXPECT_TRUE(objects.empty());
  EXPECT_EQ(
      mReports.take(),
      (std::vector<std::string>{noFile, noFamily, "OvFontManager::getFont : Cannot load font family  in bold italic"}));
}

} // namespace OvFontRequestTestCases
