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
  static const char cLetters[] = "RGBALPSD";
  std::string text;
  for (unsigned i = 0; i < format.getNbComponents(); ++i)
    text += cLetters[format.getComponentType(i)] + std::to_string(format.getComponentSize(i));
  return text;
}

struct ValidRow
{
  const char* name;
  const char* components;
  uint32_t blockSize;
  int32_t deviceFormat;
  OvPixelFormat::OvCompressedFormat compression;
};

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

INSTANTIATE_TEST_SUITE_P(Names, OvPixelFormatValidTest, ::testing::ValuesIn(gValidRows),
                         [](const ::testing::TestParamInfo<ValidRow>& info) { return std::string(info.param.name); });

class OvPixelFormatRefusalTest : public Testing::OvResourceReportTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(OvPixelFormatRefusalTest, AnInvalidNameIsReportedAndGivesNothing)
{
  const std::string name = GetParam();
  EXPECT_EQ(OvPixelFormat::create(name), nullptr);
  EXPECT_EQ(OvPixelFormat::findByName(name), nullptr);
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "OvPixelFormat::create() : The PixelFormat name '" + name + "' is not valid.");
}

const char* const gInvalidNames[] = {"A4S4", "D24Z", "", "RGBX8", "R8G8B8a8", "8R", "F"};

INSTANTIATE_TEST_SUITE_P(Names, OvPixelFormatRefusalTest, ::testing::ValuesIn(gInvalidNames),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.empty() ? std::string("Empty") : name;
                         });

class OvPixelFormatReportTest : public Testing::OvResourceReportTest
{
};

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
  OvImage* line = OvImage::create(*OvPixelFormat::create("R8G8B8"), 4, 0, 0, false, true);
  OvImage* square = OvImage::create(*OvPixelFormat::create("R8G8B8"), 4, 4, 0, false, true);
  OvPixelFormat* paletted = OvPixelFormat::create("P8", line);
  ASSERT_NE(paletted, nullptr);
  OvImage* indices = OvImage::create(*paletted, 4, 0, 0, false, true);
  mReports.take();

  // A table of two dimensions, or one that holds palette indices itself, is refused.
  EXPECT_EQ(OvPixelFormat::create("P8", square), nullptr);
  EXPECT_EQ(OvPixelFormat::create("P8", indices), nullptr);
  EXPECT_EQ(mReports.take().size(), 2u);
  EXPECT_EQ(OvPixelFormat::findByNameAndColorTable("P8", square), nullptr);
  EXPECT_EQ(OvPixelFormat::findByNameAndColorTable("P8", line), paletted);
  // The line ends with the palette format, which ends with the last image in it.
  indices->destroy(true);
  square->destroy(true);
}

struct TransferRow
{
  const char* label;
  int32_t deviceFormat;
  const char* transfer; // null: no transfer format
};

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
  EXPECT_EQ(transfer, OvPixelFormat::create(row.transfer));
}

INSTANTIATE_TEST_SUITE_P(DeviceFormats, OvPixelFormatTransferTest, ::testing::ValuesIn(gTransferRows),
                         [](const ::testing::TestParamInfo<TransferRow>& info) {
                           return std::string(info.param.label);
                         });

TEST(OvPixelFormatTest, ThreadsAskingForOneNewNameShareOneFormat)
{
  for (int round = 0; round < 20; ++round) {
    const std::string name = "R" + std::to_string(round + 1) + "G7B7";
    OvPixelFormat* results[8] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&results, t, &name] { results[t] = OvPixelFormat::create(name); });
    for (std::thread& thread : threads)
      thread.join();
    for (OvPixelFormat* result : results)
      EXPECT_EQ(result, results[0]) << name;
    EXPECT_NE(results[0], nullptr);
  }
}

TEST(OvPixelFormatTest, AnUnreferencedFormatLeavesTheRegistryWhenDestroyed)
{
  OvPixelFormat* format = OvPixelFormat::create("R9G9B9");
  ASSERT_NE(format, nullptr);
  format->addReference();
  format->destroy(true);
  EXPECT_EQ(OvPixelFormat::findByName("R9G9B9"), format);
  format->removeReference();
  format->destroy(true);
  EXPECT_EQ(OvPixelFormat::findByName("R9G9B9"), nullptr);
  OvPixelFormat* again = OvPixelFormat::create("R9G9B9");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(componentsOf(*again), "R9G9B9");
}

class OvPixelFormatStreamTest : public ::testing::TestWithParam<OvEncoding>
{
};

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
  copy->destroy(true);
  EXPECT_EQ(OvPixelFormat::findByName("C1R8G8B8"), format);
}

INSTANTIATE_TEST_SUITE_P(Encodings, OvPixelFormatStreamTest, ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         [](const ::testing::TestParamInfo<OvEncoding>& info) {
                           return info.param == OvEncoding::eText ? "Text" : "Binary";
                         });

} // namespace
