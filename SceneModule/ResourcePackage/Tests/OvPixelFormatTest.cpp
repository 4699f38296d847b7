/*
 * Checks how pixel format names become shared format objects, which a name or a device format
 * number can find again. Names go through OvPixelFormat::create(), and the results are held
 * against tables of components, bit sizes and device format numbers. A refused name must give null
 * and one exact report, which the report fixture collects and take() hands over and clears. The
 * registry outlives a single test, so several tests compare pointers rather than contents.
 * Formats, colour tables and images depend on one another, so the order in which they are made and
 * destroyed matters in the palette tests.
 */
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvImage.h"

#include <gtest/gtest.h>

#include <thread>

using namespace OvGraphics;
using OvGraphics::Testing::OvEncoding;

namespace {

// The components as letters and sizes ("R8G8B8A8") for comparison.
std::string componentsOf(const OvPixelFormat& format)
{
  // Indexed by the numeric value of the component type, so the letters must stand in the order of
  // that enumeration: type 0 prints R and type 7 prints D. A type added or moved there needs the
  // same change here, since the index is not checked.
  static const char cLetters[] = "RGBALPSD";
  std::string text;
  for (unsigned i = 0; i < format.getNbComponents(); ++i)
    text += cLetters[format.getComponentType(i)] + std::to_string(format.getComponentSize(i));
  return text;
}

// One accepted name with what the format must answer for it.
struct ValidRow
{
  const char* name;
  // Written out by componentsOf(), so short names appear expanded: RGBA8 is expected as R8G8B8A8.
  const char* components;
  // Bits of one pixel, the sum of the component sizes: 5 + 6 + 5 = 16 for R5G6B5. Compression does
  // not lower it, so C1R8G8B8 still has 24.
  uint32_t blockSize;
  // Place of the name in the device format list, or -1 for a name that is accepted but has no
  // place there.
  int32_t deviceFormat;
  OvPixelFormat::OvCompressedFormat compression;
};

// The device format follows the spelling, not the components: R8G8B8A8 and RGBA8 split alike but
// have the numbers 26 and 69. The last three rows are accepted without a device format. C2 is
// dropped from the components yet selects no compression, and the 300 of R300 is expected as 44,
// which is 300 modulo 256.
const ValidRow gValidRows[] = {
    {"R8G8B8A8", "R8G8B8A8", 32, 26, OvPixelFormat::eNotCompressed},
    {"RGBA8", "R8G8B8A8", 32, 69, OvPixelFormat::eNotCompressed},
    {"R5G6B5", "R5G6B5", 16, 31, OvPixelFormat::eNotCompressed},
    {"A8R8G8B8", "A8R8G8B8", 32, 44, OvPixelFormat::eNotCompressed},
    {"C1R8G8B8", "R8G8B8", 24, 49, OvPixelFormat::eS3TC_DXT1},
    {"C3R8G8B8A8", "R8G8B8A8", 32, 51, OvPixelFormat::eS3TC_DXT3},
    {"C5R8G8B8A8", "R8G8B8A8", 32, 52, OvPixelFormat::eS3TC_DXT5},
    {"D32F", "D32", 32, 54, OvPixelFormat::eNotCompressed},
    {"RGBA32F", "R32G32B32A32", 128, 73, OvPixelFormat::eNotCompressed},
    {"L16A16", "L16A16", 32, 21, OvPixelFormat::eNotCompressed},
    {"R5G5B5F", "R5G5B5", 15, -1, OvPixelFormat::eNotCompressed},
    {"C2R8G8B8", "R8G8B8", 24, -1, OvPixelFormat::eNotCompressed},
    {"R300", "R44", 44, -1, OvPixelFormat::eNotCompressed},
};

class OvPixelFormatValidTest : public ::testing::TestWithParam<ValidRow>
{
};

// The last two checks need the registry: a second create() and a lookup by name must both return
// the very object made first, not an equal one.
TEST_P(OvPixelFormatValidTest, SplitsTheNameIntoComponentsAndFindsItsDeviceFormat)
{
  const ValidRow& row = GetParam();
  OvPixelFormat* format = OvPixelFormat::create(row.name);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(componentsOf(*format), row.components);
  EXPECT_EQ(format->getBlockSize(), row.blockSize);
  EXPECT_EQ(format->getResidentDevicePixelFormat(), row.deviceFormat);
  EXPECT_EQ(format->getTransferDevicePixelFormat(), row.deviceFormat);
  EXPECT_EQ(format->getCompressedFormat(), row.compression);
  EXPECT_EQ(format->getName(), row.name);
  EXPECT_TRUE(format->isInterleaved());
  EXPECT_EQ(OvPixelFormat::create(row.name), format);
  EXPECT_EQ(OvPixelFormat::findByName(row.name), format);
}

// GoogleTest allows only letters, digits and underscores in these suffixes and wants them unique,
// so a new row needs a name that meets both.
INSTANTIATE_TEST_SUITE_P(Names, OvPixelFormatValidTest, ::testing::ValuesIn(gValidRows),
                         [](const ::testing::TestParamInfo<ValidRow>& info) { return std::string(info.param.name); });

// The report fixture already brings in the GoogleTest base class, so the parameter comes from
// WithParamInterface; TestWithParam would bring in that base a second time.
class OvPixelFormatRefusalTest : public Testing::OvResourceReportTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(OvPixelFormatRefusalTest, AnInvalidNameIsReportedAndGivesNothing)
{
  const std::string name = GetParam();
  EXPECT_EQ(OvPixelFormat::create(name), nullptr);
  // A failed create() must leave nothing behind under the name. The single report expected below
  // also shows that a lookup that finds nothing stays silent.
  EXPECT_EQ(OvPixelFormat::findByName(name), nullptr);
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "OvPixelFormat::create() : The PixelFormat name '" + name + "' is not valid.");
}

// Each name breaks the pattern in its own way, among them a letter that is no component (X), a
// lower-case letter, a size ahead of its letter, and an F with no component before it.
const char* const gInvalidNames[] = {"A4S4", "D24Z", "", "RGBX8", "R8G8B8a8", "8R", "F"};

INSTANTIATE_TEST_SUITE_P(Names, OvPixelFormatRefusalTest, ::testing::ValuesIn(gInvalidNames),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           // GoogleTest rejects an empty suffix, so the empty name needs a word in
                           // its place.
                           return name.empty() ? std::string("Empty") : name;
                         });

class OvPixelFormatReportTest : public Testing::OvResourceReportTest
{
};

// The name itself is well formed; only the missing table stops it. The lookup at the end makes
// sure that the half-made format did not stay registered.
TEST_F(OvPixelFormatReportTest, APaletteFormatWithoutColourTableIsRefused)
{
  EXPECT_EQ(OvPixelFormat::create("P8"), nullptr);
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "OvPixelFormat::create() : The new PixelFormat 'P8' is paletted and couldn't be created "
                        "properly with the parametred color table. The Format is destroyed and return NULL.");
  EXPECT_EQ(OvPixelFormat::findByName("P8"), nullptr);
}

TEST_F(OvPixelFormatReportTest, AColourTableIsAOneDimensionalImageOfColours)
{
  // Height and depth of 0 make the image one-dimensional; the square below differs only in its
  // height of 4, so its refusal can come only from its shape.
  OvImage* line = OvImage::create(*OvPixelFormat::create("R8G8B8"), 4, 0, 0, false, true);
  OvImage* square = OvImage::create(*OvPixelFormat::create("R8G8B8"), 4, 4, 0, false, true);
  OvPixelFormat* paletted = OvPixelFormat::create("P8", line);
  ASSERT_NE(paletted, nullptr);
  // One-dimensional like the accepted table, so only its palette format can be the ground for
  // refusing it.
  OvImage* indices = OvImage::create(*paletted, 4, 0, 0, false, true);
  // Drops whatever the setup reported, so that the count of 2 below belongs to the two refusals
  // alone.
  mReports.take();

  // A table of two dimensions, or one that holds palette indices itself, is refused.
  EXPECT_EQ(OvPixelFormat::create("P8", square), nullptr);
  EXPECT_EQ(OvPixelFormat::create("P8", indices), nullptr);
  EXPECT_EQ(mReports.take().size(), 2u);
  // Palette formats are told apart by name and table together, so a P8 made with one table must
  // not be found through another.
  EXPECT_EQ(OvPixelFormat::findByNameAndColorTable("P8", square), nullptr);
  EXPECT_EQ(OvPixelFormat::findByNameAndColorTable("P8", line), paletted);
  // The line ends with the palette format, which ends with the last image in it.
  indices->destroy(true);
  // No format took the square as its table, so nothing else ends it.
  square->destroy(true);
}

// Every name of the device format list, by name: a plain or compressed format gives back its
// name, its components, its place in the list and the bytes of a 3 x 2 image; a palette
// format does so with a colour table; a name with a letter outside the name pattern (S, Z) is
// refused with its report, though the device knows it.
TEST_F(OvPixelFormatReportTest, EveryDeviceFormatNameGivesItsComponentsAndSizes)
{
  enum Outcome
  {
    eMade,
    ePaletted,
    eRefused
  };
  const struct
  {
    const char* name;
    Outcome outcome;
    const char* components;
    uint32_t blockSize;
    // Uncompressed, the 6 pixels are packed without padding between rows and rounded up to a byte
    // once: P1 needs 6 bits, so 1 byte, and P4 needs 24 bits, so 3 bytes, where rounding each row
    // would give 4. The compressed formats store blocks of 4 x 4 pixels, so a 3 x 2 image takes
    // one whole block of 8 bytes for C1 and 16 for C3 and C5.
    uint64_t bytesOf3x2;
  } rows[] = {
      {"D16", eMade, "D16", 16, 12},
      {"D32", eMade, "D32", 32, 24},
      {"R8", eMade, "R8", 8, 6},
      {"R16", eMade, "R16", 16, 12},
      {"R32", eMade, "R32", 32, 24},
      {"G8", eMade, "G8", 8, 6},
      {"G16", eMade, "G16", 16, 12},
      {"G32", eMade, "G32", 32, 24},
      {"B8", eMade, "B8", 8, 6},
      {"B16", eMade, "B16", 16, 12},
      {"B32", eMade, "B32", 32, 24},
      {"A8", eMade, "A8", 8, 6},
      {"A16", eMade, "A16", 16, 12},
      {"A32", eMade, "A32", 32, 24},
      {"L8", eMade, "L8", 8, 6},
      {"L16", eMade, "L16", 16, 12},
      {"L32", eMade, "L32", 32, 24},
      {"P8", ePaletted, "P8", 8, 6},
      {"P16", ePaletted, "P16", 16, 12},
      {"P32", ePaletted, "P32", 32, 24},
      {"L8A8", eMade, "L8A8", 16, 12},
      {"L16A16", eMade, "L16A16", 32, 24},
      {"L32A32", eMade, "L32A32", 64, 48},
      {"R8G8B8", eMade, "R8G8B8", 24, 18},
      {"R16G16B16", eMade, "R16G16B16", 48, 36},
      {"R32G32B32", eMade, "R32G32B32", 96, 72},
      {"R8G8B8A8", eMade, "R8G8B8A8", 32, 24},
      {"R16G16B16A16", eMade, "R16G16B16A16", 64, 48},
      {"R32G32B32A32", eMade, "R32G32B32A32", 128, 96},
      {"R3G3B2", eMade, "R3G3B2", 8, 6},
      {"B2G3R3", eMade, "B2G3R3", 8, 6},
      {"R5G6B5", eMade, "R5G6B5", 16, 12},
      {"B5G6R5", eMade, "B5G6R5", 16, 12},
      {"B8G8R8", eMade, "B8G8R8", 24, 18},
      {"R4G4B4A4", eMade, "R4G4B4A4", 16, 12},
      {"B4G4R4A4", eMade, "B4G4R4A4", 16, 12},
      {"A4B4G4R4", eMade, "A4B4G4R4", 16, 12},
      {"A4R4G4B4", eMade, "A4R4G4B4", 16, 12},
      {"R5G5B5A1", eMade, "R5G5B5A1", 16, 12},
      {"B5G5R5A1", eMade, "B5G5R5A1", 16, 12},
      {"A1B5G5R5", eMade, "A1B5G5R5", 16, 12},
      {"A1R5G5B5", eMade, "A1R5G5B5", 16, 12},
      {"B8G8R8A8", eMade, "B8G8R8A8", 32, 24},
      {"A8B8G8R8", eMade, "A8B8G8R8", 32, 24},
      {"A8R8G8B8", eMade, "A8R8G8B8", 32, 24},
      {"R10G10B10A2", eMade, "R10G10B10A2", 32, 24},
      {"B10G10R10A2", eMade, "B10G10R10A2", 32, 24},
      {"A2B10G10R10", eMade, "A2B10G10R10", 32, 24},
      {"A2R10G10B10", eMade, "A2R10G10B10", 32, 24},
      {"C1R8G8B8", eMade, "R8G8B8", 24, 8},
      {"C1R8G8B8A8", eMade, "R8G8B8A8", 32, 8},
      {"C3R8G8B8A8", eMade, "R8G8B8A8", 32, 16},
      {"C5R8G8B8A8", eMade, "R8G8B8A8", 32, 16},
      {"D24Z", eRefused, "", 0, 0},
      {"D32F", eMade, "D32", 32, 24},
      {"A16F", eMade, "A16", 16, 12},
      {"A32F", eMade, "A32", 32, 24},
      {"L16F", eMade, "L16", 16, 12},
      {"L32F", eMade, "L32", 32, 24},
      {"LA8", eMade, "L8A8", 16, 12},
      {"LA16", eMade, "L16A16", 32, 24},
      {"LA16F", eMade, "L16A16", 32, 24},
      {"LA32", eMade, "L32A32", 64, 48},
      {"LA32F", eMade, "L32A32", 64, 48},
      {"RGB8", eMade, "R8G8B8", 24, 18},
      {"RGB16", eMade, "R16G16B16", 48, 36},
      {"RGB16F", eMade, "R16G16B16", 48, 36},
      {"RGB32", eMade, "R32G32B32", 96, 72},
      {"RGB32F", eMade, "R32G32B32", 96, 72},
      {"RGBA8", eMade, "R8G8B8A8", 32, 24},
      {"RGBA16", eMade, "R16G16B16A16", 64, 48},
      {"RGBA16F", eMade, "R16G16B16A16", 64, 48},
      {"RGBA32", eMade, "R32G32B32A32", 128, 96},
      {"RGBA32F", eMade, "R32G32B32A32", 128, 96},
      {"D24", eMade, "D24", 24, 18},
      {"A4S4", eRefused, "", 0, 0},
      {"A12S4", eRefused, "", 0, 0},
      {"L4S4", eRefused, "", 0, 0},
      {"L12S4", eRefused, "", 0, 0},
      {"L4A4", eMade, "L4A4", 8, 6},
      {"L6A2", eMade, "L6A2", 8, 6},
      {"L12A4", eMade, "L12A4", 16, 12},
      {"L12A12", eMade, "L12A12", 24, 18},
      {"R2G2B2S2", eRefused, "", 0, 0},
      {"R4G4B4S4", eRefused, "", 0, 0},
      {"R5G5B5S1", eRefused, "", 0, 0},
      {"R10G10B10S2", eRefused, "", 0, 0},
      {"R12G12B12S12", eRefused, "", 0, 0},
      {"R2G2B2A2", eMade, "R2G2B2A2", 8, 6},
      {"R12G12B12A12", eMade, "R12G12B12A12", 48, 36},
      {"P1", ePaletted, "P1", 1, 1},
      {"P2", ePaletted, "P2", 2, 2},
      {"P4", ePaletted, "P4", 4, 3},
      {"P12", ePaletted, "P12", 12, 9},
  };
  // Runs along with the rows and is the expected device format number, so the rows must keep the
  // order of the device list: D16 is 0 and P12, the last, is 93.
  int32_t position = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A table of its own for each palette format: it ends with the format.
    OvImage* colours =
        row.outcome == ePaletted ? OvImage::create(*OvPixelFormat::create("R8G8B8"), 16, 0, 0, false, true) : nullptr;
    OvPixelFormat* format = OvPixelFormat::create(row.name, row.outcome == ePaletted ? colours : nullptr);
    // Taken in every row, so a report from the later steps of one row shows up as a surplus in the
    // next.
    const std::vector<std::string> reports = mReports.take();
    if (row.outcome == eRefused) {
      EXPECT_EQ(format, nullptr);
      EXPECT_EQ(OvPixelFormat::findByName(row.name), nullptr);
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0],
                std::string("OvPixelFormat::create() : The PixelFormat name '") + row.name + "' is not valid.");
      // A refused name still holds its place in the device list. Without this step D32F, right
      // after D24Z at 53, would be expected at 53 instead of 54.
      ++position;
      continue;
    }
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(format->getFormatName(), row.name);
    EXPECT_EQ(format->getName(), row.name);
    EXPECT_EQ(componentsOf(*format), row.components);
    EXPECT_EQ(format->getBlockSize(), row.blockSize);
    EXPECT_EQ(format->getResidentDevicePixelFormat(), position);
    EXPECT_EQ(format->getTransferDevicePixelFormat(), position);
    EXPECT_EQ(format->isPaletted(), row.outcome == ePaletted);
    // Asking with the format's own table lets one check serve palette and other formats alike.
    EXPECT_EQ(OvPixelFormat::findByNameAndColorTable(row.name, format->getColorTable()), format);
    OvImage* image = OvImage::create(*format, 3, 2, 0, false, true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getSize(), row.bytesOf3x2);
    ASSERT_TRUE(image->getDataBuffer());
    // The buffer may be larger than the image, but never smaller.
    EXPECT_GE(image->getDataBuffer()->getSize(), row.bytesOf3x2);
    // For a palette format this image is the last user, so the format and its table end here too
    // and must not be touched afterwards.
    image->destroy(true);
    ++position;
  }
  // Catches reports from the last row, which has no following row to notice them.
  EXPECT_TRUE(mReports.take().empty());
}

struct TransferRow
{
  // Names the test case, since several rows share a null transfer and could not be told apart by
  // it.
  const char* label;
  int32_t deviceFormat;
  const char* transfer; // null: no transfer format
};

// Components of odd sizes widen to the next of 8, 16 or 32 bits: 6 and 2 become 8 and 8, 12
// becomes 16, 24 becomes 32. A format that already fits moves as itself. Palette formats have no
// transfer format, nor do numbers outside the list, whose places run from 0 to 93.
const TransferRow gTransferRows[] = {
    {"L6A2", 80, "L8A8"},         {"D24", 74, "D32"},           {"R12G12B12A12", 89, "R16G16B16A16"},
    {"R8G8B8A8", 26, "R8G8B8A8"}, {"PaletteP4", 92, nullptr},   {"PaletteP8", 17, nullptr},
    {"Negative", -1, nullptr},    {"PastTheList", 94, nullptr},
};

class OvPixelFormatTransferTest : public ::testing::TestWithParam<TransferRow>
{
};

TEST_P(OvPixelFormatTransferTest, ResidentFormatsMoveThroughTheirTransferFormat)
{
  const TransferRow& row = GetParam();
  OvPixelFormat* transfer = OvPixelFormat::getTransferPixelFormat(row.deviceFormat);
  if (row.transfer == nullptr) {
    EXPECT_EQ(transfer, nullptr);
    return;
  }
  ASSERT_NE(transfer, nullptr);
  EXPECT_EQ(transfer->getFormatName(), row.transfer);
  // The transfer format must be the registered object itself, not a private copy with the same
  // name.
  EXPECT_EQ(transfer, OvPixelFormat::create(row.transfer));
}

INSTANTIATE_TEST_SUITE_P(DeviceFormats, OvPixelFormatTransferTest, ::testing::ValuesIn(gTransferRows),
                         [](const ::testing::TestParamInfo<TransferRow>& info) {
                           return std::string(info.param.label);
                         });

TEST(OvPixelFormatTest, ThreadsAskingForOneNewNameShareOneFormat)
{
  for (int round = 0; round < 20; ++round) {
    // A fresh name each round, R1G7B7 to R20G7B7, so that the threads compete to create it; with a
    // name already registered they would only look it up.
    const std::string name = "R" + std::to_string(round + 1) + "G7B7";
    OvPixelFormat* results[8] = {};
    std::vector<std::thread> threads;
    // Each thread writes its own slot, so the array needs no lock. The index is captured by value
    // because the loop changes it, while the name may be a reference because the threads are
    // joined before the round ends.
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&results, t, &name] { results[t] = OvPixelFormat::create(name); });
    for (std::thread& thread : threads)
      thread.join();
    for (OvPixelFormat* result : results)
      EXPECT_EQ(result, results[0]) << name;
    // Eight null results would also equal one another, so one of them is checked as well.
    EXPECT_NE(results[0], nullptr);
  }
}

TEST(OvPixelFormatTest, AnUnreferencedFormatLeavesTheRegistryWhenDestroyed)
{
  OvPixelFormat* format = OvPixelFormat::create("R9G9B9");
  ASSERT_NE(format, nullptr);
  format->addReference();
  // While a reference is held, destroy() must leave the format alive and registered, as the lookup
  // below shows.
  format->destroy(true);
  EXPECT_EQ(OvPixelFormat::findByName("R9G9B9"), format);
  format->removeReference();
  // Dropping the reference does not end the format by itself here; this second call does, and the
  // pointer is dead from then on.
  format->destroy(true);
  EXPECT_EQ(OvPixelFormat::findByName("R9G9B9"), nullptr);
  // The name can be made anew. The new pointer is not compared with the old one, since the
  // allocator may hand out the same address again.
  OvPixelFormat* again = OvPixelFormat::create("R9G9B9");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(componentsOf(*again), "R9G9B9");
}

class OvPixelFormatStreamTest : public ::testing::TestWithParam<OvEncoding>
{
};

// A compressed format is used because its name holds more than its components: the C1 prefix must
// come back as DXT1 and device format 49.
TEST_P(OvPixelFormatStreamTest, AReadFormatCarriesTheNameButStaysOutOfTheRegistry)
{
  OvPixelFormat* format = OvPixelFormat::create("C1R8G8B8");
  ASSERT_NE(format, nullptr);
  OvPixelFormat* copy = Testing::roundTrip<OvPixelFormat>(*format, GetParam());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, format);
  EXPECT_EQ(copy->getFormatName(), "C1R8G8B8");
  EXPECT_EQ(componentsOf(*copy), "R8G8B8");
  EXPECT_EQ(copy->getCompressedFormat(), OvPixelFormat::eS3TC_DXT1);
  EXPECT_EQ(copy->getResidentDevicePixelFormat(), 49);
  EXPECT_FALSE(copy->isPaletted());
  // The registry does not hold the copy, so the test ends it. Its destruction must not remove the
  // entry of the original, which has the same name.
  copy->destroy(true);
  EXPECT_EQ(OvPixelFormat::findByName("C1R8G8B8"), format);
}

INSTANTIATE_TEST_SUITE_P(Encodings, OvPixelFormatStreamTest, ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         [](const ::testing::TestParamInfo<OvEncoding>& info) {
                           return info.param == OvEncoding::eText ? "Text" : "Binary";
                         });

} // namespace
