/*
 * Exercises the texture converter through its public calls: its format table, its reflection data,
 * the errors it reports, and the images it produces. The first tests need no graphics device, and
 * one of them requires that none is current. The others run in a fixture that makes a device
 * current, collects the reports and clears the current device afterwards. They share one pattern:
 * fill an image with known bytes, put it in an image set, set one source-to-destination entry,
 * convert into a second set, then compare the formats, sizes, pixels or reference counts found
 * there.
 */
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvSmallDeviceTest.h"
#include "MeshToolsPackage/OvColorTable.h"
#include "MeshToolsPackage/OvTextureConverter.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OvTextureConverterTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
typedef OvTextureConverter C;

namespace {

// Builds an image whose pixels cycle through nbColours colours, so a test knows how many distinct
// colours it contains. Byte b of pixel p is (p % nbColours) * 40 + b * 3: with three colours,
// pixel 5 has remainder 2 and an R8G8B8 pixel reads 80, 83, 86. nbColours must not be zero because
// of the modulo. The cast to a byte wraps, so the colours start to repeat after 32 of them.
OvImage* makeImage(const char* name, uint32_t width, uint32_t height, unsigned nbColours)
{
  OvImage* image = OvImage::create(*OvPixelFormat::create(name), width, height, 0, false, true);
  // The block size is in bits, so R8G8B8 gives 3 bytes here. The byte-by-byte fill therefore suits
  // uncompressed formats of whole bytes, not block-compressed ones.
  const unsigned bytes = OvPixelFormat::create(name)->getBlockSize() / 8;
  for (uint64_t p = 0; p < image->getNbPixels(); ++p)
    for (unsigned b = 0; b < bytes; ++b)
      image->editData()[p * bytes + b] = static_cast<unsigned char>((p % nbColours) * 40 + b * 3);
  return image;
}

const std::string& formatName(const OvImage* image)
{
  return static_cast<const OvImageInterface*>(image)->getPixelFormat().getFormatName();
}

// Returned as a plain object pointer because the tests only compare addresses: two levels share a
// colour table when these pointers are equal, not merely when the tables hold equal colours.
const OvGraphicsObject* tableOf(const OvImage* image)
{
  return static_cast<const OvImageInterface*>(image)->getPixelFormat().getColorTable();
}

// Exposes the converter's step table for tests.
class OvOpenConverter : public OvTextureConverter
{
public:
  using OvTextureConverter::convertImage;
  using OvTextureConverter::doWeKnowGenerateMipmaps;
  using OvTextureConverter::getImageFormat;
  using OvTextureConverter::OvImagePointer;
};

} // namespace

TEST(OvTextureConverterTableTest, ConversionTableAndSupport)
{
  C converter;
  EXPECT_TRUE(converter.isMipMapsGenerationEnabled());
  EXPECT_EQ(converter.getMaximumLevel(), 1000u);
  // The loop relies on the real formats being numbered without gaps from eUncompressed (0) to
  // eS3TCDXT5Compressed (4). The values after them, 5 to 7, are instructions such as eIdentical,
  // which are not accepted as a source.
  for (int source = C::eUncompressed; source <= C::eS3TCDXT5Compressed; ++source)
    EXPECT_EQ(converter.getConversionFormat(C::OvImageFormat(source)), C::eIdentical);
  EXPECT_EQ(converter.getConversionFormat(C::eIdentical), C::eUnsupported);
  EXPECT_FALSE(converter.isConversionSupported(C::eIdentical, C::eUncompressed));
  // Converting a format to itself by name is stored as eUnsupported. Keeping the format is asked
  // for with eIdentical or eIdenticalNoResized instead.
  converter.setConversionFormat(C::eUncompressed, C::eUncompressed);
  EXPECT_EQ(converter.getConversionFormat(C::eUncompressed), C::eUnsupported);
  converter.setConversionFormat(C::eUncompressed, C::eUnsupported);
  EXPECT_EQ(converter.getConversionFormat(C::eUncompressed), C::eUnsupported);
  EXPECT_TRUE(converter.isConversionSupported(C::eUncompressed, C::eIdenticalNoResized));
  EXPECT_FALSE(converter.isConversionSupported(C::eS3TCDXT1Compressed, C::eS3TCDXT1Compressed));
  EXPECT_FALSE(converter.isConversionSupported(C::eUncompressed, C::eUnsupported));
  // An entry for eIdentical, which is no source format, must leave the real entries alone. The
  // copy made next has to carry the table over: a freshly built table would answer eIdentical for
  // eUncompressed, not eUnsupported.
  converter.setConversionFormat(C::eIdentical, C::eUncompressed);
  C copy(converter);
  EXPECT_EQ(copy.getConversionFormat(C::eUncompressed), C::eUnsupported);

  EXPECT_TRUE(OvOpenConverter::doWeKnowGenerateMipmaps(C::eIdenticalNoResized));
  EXPECT_FALSE(OvOpenConverter::doWeKnowGenerateMipmaps(C::eS3TCDXT3Compressed));
  EXPECT_EQ(OvOpenConverter::getImageFormat(*OvPixelFormat::create("C3R8G8B8A8")), C::eS3TCDXT3Compressed);
  EXPECT_EQ(OvOpenConverter::getImageFormat(*OvPixelFormat::create("R8G8B8")), C::eUncompressed);
}

// Calls the single conversion step directly, without a device, and follows the image's reference
// count to see what the step releases and what it hands back.
TEST(OvTextureConverterTableTest, AStepWithoutAnImageFailsLikeTheCompression)
{
  OvOpenConverter converter;
  OvImage* image = makeImage("R8G8B8", 4, 4, 2);
  // The test's own reference keeps the count at one or more, so the image survives each case in
  // which the step lets go of the pointer's reference.
  image->addReference();
  struct Case
  {
    // The source format is passed separately from the image and need not match it. The second case
    // declares a plain R8G8B8 image as paletted, so the step finds no colour table to apply and
    // fails.
    C::OvImageFormat source;
    C::OvImageFormat destination;
    C::OvConversionStatus status;
  };
  // A plain image has nothing to uncompress, and no colour table to apply.
  const Case cases[] = {{C::eUncompressed, C::eUncompressed, C::eCompressionFailed},
                        {C::eUncompressedPaletted, C::eUncompressed, C::eCompressionFailed},
                        {C::eUncompressed, C::OvImageFormat(8), C::eWrongParameters},
                        {C::eUncompressed, C::eIdenticalNoResized, C::eConversionSucceeded}};
  for (const Case& c : cases) {
    // The step empties the pointer first: what it held is let go.
    OvOpenConverter::OvImagePointer result(image);
    EXPECT_EQ(converter.convertImage(*image, result, c.source, c.destination), c.status) << c.destination;
    if (c.status == C::eConversionSucceeded) {
      EXPECT_EQ(result.editPointer(), image);
      // One reference is the test's own, the other is held by result. When result leaves scope at
      // the end of the iteration the count drops back to one, which is where the next case starts.
      EXPECT_EQ(image->getNbReferences(), 2);
    } else {
      EXPECT_EQ(result, nullptr);
      EXPECT_EQ(image->getNbReferences(), 1);
    }
  }
  EXPECT_EQ(image->getNbReferences(), 1);
  image->removeReference();
  image->destroy(true);
}

TEST(OvTextureConverterTableTest, ReflectionTable)
{
  // Looking the type up by its name must give the same object as the static getType(), so the
  // identity is checked by address.
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvTextureConverter");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type, &OvTextureConverter::getType());
  EXPECT_TRUE(type->isA("OvObject"));
  EXPECT_EQ(type->getNbConstructors(), 1u);
  for (const char* name : {"setMipMapsGenerationEnabled", "isMipMapsGenerationEnabled", "setMaximumLevel",
                           "getMaximumLevel", "setConversionFormat", "getConversionFormat", "convert",
                           "isConversionSupported", "generateMipMaps", "getLastError"})
    EXPECT_NE(type->getMethod(name), nullptr) << name;
  // Together with the names above, the exact count means that the ten listed methods are the whole
  // reflected set. Registering another method makes this line fail until the list is extended.
  EXPECT_EQ(type->getNbMethods(), 10u);
  const OvFoundation::OvType::OvEnumValueMap* values = type->getEnum("OvImageFormat");
  ASSERT_NE(values, nullptr);
  // The numeric values are fixed as well as the names. Other tests depend on them, for instance by
  // looping over the source formats or by casting 8 and 9 to get values outside the enumeration.
  const OvFoundation::OvType::OvEnumValueMap expected{{"eUncompressed", 0},       {"eUncompressedPaletted", 1},
                                                      {"eS3TCDXT1Compressed", 2}, {"eS3TCDXT3Compressed", 3},
                                                      {"eS3TCDXT5Compressed", 4}, {"eIdentical", 5},
                                                      {"eIdenticalNoResized", 6}, {"eUnsupported", 7}};
  EXPECT_EQ(*values, expected);
  ASSERT_NE(type->getObjectFactoryMethod(), nullptr);
  // The factory hands back a base pointer to a default-constructed converter, with mipmaps on and
  // a highest level of 1000. The test owns the object and deletes it.
  OvFoundation::OvObject* made = type->getObjectFactoryMethod()();
  ASSERT_NE(made, nullptr);
  C* converter = static_cast<C*>(made);
  EXPECT_TRUE(converter->isMipMapsGenerationEnabled());
  EXPECT_EQ(converter->getMaximumLevel(), 1000u);
  delete converter;
}

TEST(OvTextureConverterTableTest, WithoutADeviceNothingChanges)
{
  // The whole test depends on there being no current device, so it stops here if another test left
  // one set.
  ASSERT_EQ(OvGraphicsDeviceManager::get()->editCurrent(), nullptr);
  C converter;
  // The source set is valid, so the missing device is the one thing left for convert() and
  // generateMipMaps() to complain about.
  OvImageSet source(*makeImage("R8G8B8", 4, 4, 2));
  OvImageSet destination;
  EXPECT_FALSE(converter.convert(source, destination));
  EXPECT_EQ(converter.getLastError(), "The current graphics device is not a valid graphics device.");
  EXPECT_EQ(destination.getNbImages(), 0u);
  EXPECT_FALSE(converter.generateMipMaps(source));
  EXPECT_EQ(converter.getLastError(), "The current graphics device is not a valid graphics device.");
  EXPECT_EQ(source.getNbImages(), 1u);
}

// Conversions through an EGL device of its own.
class OvTextureConverterTest : public OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  // Order matters: the base class creates the device, which is then made current, and the
  // collector starts last, so reports made during the set-up are not counted against a test.
  void SetUp() override
  {
    // A fatal failure in the base set-up would otherwise return only from that function, and the
    // next line would use mDevice although the set-up had failed.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mDevice->makeCurrent();
    mReports.install(32);
  }
  // Undoes SetUp in reverse. The current device is cleared before the base class tears its device
  // down, which also leaves none behind for the test that requires there to be no current device.
  void TearDown() override
  {
    mReports.uninstall();
    OvGraphicsDeviceManager::get()->setCurrent(nullptr, false);
    OvSmallDeviceTest::TearDown();
  }
  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_F(OvTextureConverterTest, DXT5WithMipmapsGivesEveryLevelCompressed)
{
  C converter;
  converter.setConversionFormat(C::eUncompressed, C::eS3TCDXT5Compressed);
  OvImageSet source(*makeImage("R8G8B8A8", 64, 64, 5));
  OvImageSet destination;
  ASSERT_TRUE(converter.convert(source, destination)) << converter.getLastError();
  // A 64 pixel side halves through 64, 32, 16, 8, 4, 2 and 1, which makes seven levels; level i is
  // 64 >> i wide.
  ASSERT_EQ(destination.getNbImages(), 7u);
  for (unsigned i = 0; i < 7; ++i) {
    EXPECT_EQ(formatName(destination.getImage(i)), "C5R8G8B8A8") << i;
    EXPECT_EQ(destination.getImage(i)->getWidth(), 64u >> i) << i;
  }
  EXPECT_EQ(converter.getLastError(), "");

  // And back: one read-back a level into the nearest uncompressed format.
  C back(false, 1000);
  // The table is indexed by the format of the source, so the way back needs an entry for
  // eS3TCDXT5Compressed. The converter has mipmap generation off, and the seven levels come from
  // the source set itself.
  back.setConversionFormat(C::eS3TCDXT5Compressed, C::eUncompressed);
  OvImageSet plain;
  ASSERT_TRUE(back.convert(destination, plain)) << back.getLastError();
  ASSERT_EQ(plain.getNbImages(), 7u);
  EXPECT_EQ(formatName(plain.getImage(0)), "R8G8B8A8");
}

TEST_F(OvTextureConverterTest, IdenticalPassesThroughTheDeviceAndBuildsMipmaps)
{
  C converter;
  OvImageSet source(*makeImage("R8G8B8", 8, 8, 3));
  OvImageSet destination;
  ASSERT_TRUE(converter.convert(source, destination)) << converter.getLastError();
  // An 8x8 image gives levels of 8, 4, 2 and 1 pixels. The default eIdentical entry keeps the
  // pixel format but still generates mipmaps.
  EXPECT_EQ(destination.getNbImages(), 4u);
  EXPECT_EQ(formatName(destination.getImage(3)), "R8G8B8");

  converter.setMipMapsGenerationEnabled(false);
  OvImageSet single;
  ASSERT_TRUE(converter.convert(source, single));
  EXPECT_EQ(single.getNbImages(), 1u);
  // Several levels are converted one by one, never given new mipmaps.
  converter.setMipMapsGenerationEnabled(true);
  converter.setConversionFormat(C::eUncompressed, C::eIdenticalNoResized);
  OvImageSet again;
  ASSERT_TRUE(converter.convert(destination, again));
  EXPECT_EQ(again.getNbImages(), 4u);
  // With eIdenticalNoResized the level is passed on as the same object rather than as a copy,
  // hence the comparison of pointers.
  EXPECT_EQ(again.getImage(2), destination.getImage(2));
}

TEST_F(OvTextureConverterTest, PalettedMipChainsShareLevelZerosTable)
{
  C converter(false, 1000);
  converter.setConversionFormat(C::eUncompressed, C::eUncompressedPaletted);
  OvImageSet chain;
  // makeImage numbers its colours from zero, so the smaller levels, with three colours and one,
  // use a subset of the four in level 0. That is what lets the whole chain use a single table.
  chain.push(*makeImage("R8G8B8", 4, 4, 4));
  chain.push(*makeImage("R8G8B8", 2, 2, 3));
  chain.push(*makeImage("R8G8B8", 1, 1, 1));
  OvImageSet destination;
  ASSERT_TRUE(converter.convert(chain, destination)) << converter.getLastError();
  ASSERT_EQ(destination.getNbImages(), 3u);
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(formatName(destination.getImage(i)), "P8");
    EXPECT_EQ(tableOf(destination.getImage(i)), tableOf(destination.getImage(0))) << i;
  }
  EXPECT_TRUE(mReports.take().empty());

  // A level with a colour level 0 lacks keeps its own table, with one report.
  OvImageSet odd;
  // Level 0 has only the colour 0, 3, 6, while level 1 also has 40, 43, 46. The second colour is
  // not in the first table, so the two levels cannot share it.
  odd.push(*makeImage("R8G8B8", 2, 1, 1));
  odd.push(*makeImage("R8G8B8", 2, 1, 2));
  OvImageSet oddDestination;
  ASSERT_TRUE(converter.convert(odd, oddDestination));
  EXPECT_NE(tableOf(oddDestination.getImage(1)), tableOf(oddDestination.getImage(0)));
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvTextureConverter::convert() : Could not share the color "
                                                      "table - will cause visual problem."});
}

TEST_F(OvTextureConverterTest, FailuresKeepTheSourceLevelAndSayWhy)
{
  OvImage* distinct = makeImage("R8G8B8", 300, 1, 1);
  // Writes the pixel number into the first two channels, low byte then high byte, so the 300
  // colours are all different: pixel 299 gets 43 and 1, pixel 43 gets 43 and 0. The 8-bit index of
  // a P8 pixel can address only 256 entries, which makes the colour table fail.
  for (unsigned p = 0; p < 300; ++p) {
    distinct->editData()[3 * p] = static_cast<unsigned char>(p);
    distinct->editData()[3 * p + 1] = static_cast<unsigned char>(p >> 8);
  }
  OvImageSet many(*distinct);
  struct Case
  {
    const char* name;
    C::OvImageFormat destination;
    bool mipmaps;
    const char* error;
  };
  const Case cases[] = {
      {"same as source", C::eUncompressed, true, "OvTextureConverter::convert() : Bad destination format."},
      {"unsupported", C::eUnsupported, false, "OvTextureConverter::convert() : Bad destination format."},
      {"not a format", C::OvImageFormat(9), false,
       "OvTextureConverter::convert() : Some texture converter parameters are wrong."},
      {"too many colours", C::eUncompressedPaletted, false,
       "OvTextureConverter::convert() : Could not generate color table."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    C converter(c.mipmaps, 1000);
    // For the first case this call stores eUnsupported, since source and destination are equal,
    // which is why it ends with the same message as the second case.
    converter.setConversionFormat(C::eUncompressed, c.destination);
    OvImageSet destination;
    EXPECT_FALSE(converter.convert(many, destination));
    EXPECT_EQ(converter.getLastError(), c.error);
    // A failed conversion may leave the destination empty. If it does hold a level, that must be
    // the very image of the source, not a partly converted one.
    if (destination.getNbImages() != 0) {
      EXPECT_EQ(destination.getImage(0), many.getImage(0));
    }
  }
  // Takes the reports gathered from the failures above without checking them, as this test is
  // about getLastError().
  mReports.take();

  // A device is current here, so the empty set is what gets reported, both by convert() and by
  // generateMipMaps().
  C converter;
  OvImageSet empty;
  OvImageSet destination;
  EXPECT_FALSE(converter.convert(empty, destination));
  EXPECT_EQ(converter.getLastError(), "The source image set is not valid.");
  EXPECT_FALSE(converter.generateMipMaps(empty));
  EXPECT_EQ(converter.getLastError(), "The source image set is not valid.");
}

// Each step hands its image over with one use reference, which the converter gives up once
// the set holds the image: whatever the steps passed through (the image itself, a device
// read-back, a colour table applied or made, a working image ended on the way), every
// converted level ends held by the sets that hold it and by nothing else, and the source keeps
// its count. The working images the steps end are the leak checker's to watch.
TEST_F(OvTextureConverterTest, ConvertedLevelsEndHeldByTheirSetsAlone)
{
  C converter(false, 1000);
  const auto convertTo = [&converter](const OvImageSet& source, C::OvImageFormat from, C::OvImageFormat to,
                                      OvImageSet& destination) {
    // The entry is put back to eIdentical before the result is returned, on failure too, so no
    // case inherits a setting from an earlier one although they all share one converter.
    converter.setConversionFormat(from, to);
    const bool converted = converter.convert(source, destination);
    converter.setConversionFormat(from, C::eIdentical);
    return converted;
  };
  OvImageSet plain(*makeImage("R8G8B8A8", 8, 8, 4));
  OvImageSet compressed;
  ASSERT_TRUE(convertTo(plain, C::eUncompressed, C::eS3TCDXT1Compressed, compressed)) << converter.getLastError();
  OvImageSet paletted;
  ASSERT_TRUE(convertTo(plain, C::eUncompressed, C::eUncompressedPaletted, paletted)) << converter.getLastError();
  struct Case
  {
    const char* name;
    const OvImageSet* source;
    C::OvImageFormat from;
    C::OvImageFormat to;
    // A newly made level is held by the destination set alone and counts 1. With
    // eIdenticalNoResized the same image sits in both the source and the destination set and
    // counts 2.
    int32_t holders; // of the converted level
  };
  const Case cases[] = {
      {"plain compressed", &plain, C::eUncompressed, C::eS3TCDXT5Compressed, 1},
      {"plain to a colour table", &plain, C::eUncompressed, C::eUncompressedPaletted, 1},
      {"plain read back", &plain, C::eUncompressed, C::eIdentical, 1},
      {"the image itself", &plain, C::eUncompressed, C::eIdenticalNoResized, 2},
      {"colour table applied", &paletted, C::eUncompressedPaletted, C::eUncompressed, 1},
      {"colour table applied, then compressed", &paletted, C::eUncompressedPaletted, C::eS3TCDXT1Compressed, 1},
      {"decompressed", &compressed, C::eS3TCDXT1Compressed, C::eUncompressed, 1},
      {"decompressed, then a colour table", &compressed, C::eS3TCDXT1Compressed, C::eUncompressedPaletted, 1},
      {"decompressed, then compressed again", &compressed, C::eS3TCDXT1Compressed, C::eS3TCDXT5Compressed, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvImageSet destination;
    ASSERT_TRUE(convertTo(*c.source, c.from, c.to, destination)) << converter.getLastError();
    ASSERT_EQ(destination.getNbImages(), 1u);
    EXPECT_EQ(destination.getImage(0)->getNbReferences(), c.holders);
    // The same number fits the source: it is 2 only when source and destination hold one and the
    // same image, and 1 when the conversion made a new one.
    EXPECT_EQ(c.source->getImage(0)->getNbReferences(), c.holders);
  }
  // The destination sets have left scope by now, so even the image that was shared must be back to
  // a single holder.
  for (const OvImageSet* set : {&plain, &compressed, &paletted})
    EXPECT_EQ(set->getImage(0)->getNbReferences(), 1);
}

// Every conversion carries the pixels where they belong, whatever the size: the pattern is two
// colours of channels 0 and 255 only, which every step keeps exactly (a colour table holds them,
// S3TC blocks take them as their end colours), so the pixels that come back after a chain of
// conversions are the source's own, or for a grey source its grey in all three colours. Odd
// sizes leave the S3TC blocks at the far edges partly empty.
TEST_F(OvTextureConverterTest, ChainsOfConversionsGiveBackTheSourcePixels)
{
  typedef std::pair<C::OvImageFormat, C::OvImageFormat> Step;
  struct Case
  {
    const char* format;
    uint32_t width;
    uint32_t height;
    // The chains through DXT3 and DXT5 set this, while those through DXT1 leave it false and so
    // check opaque pixels only.
    bool transparent; // the second colour has alpha 0
    std::vector<Step> steps;
    // The format expected after the last step. It can differ from the source format: L8 comes back
    // from DXT1 as R8G8B8.
    const char* result;
  };
  const Step toPaletted(C::eUncompressed, C::eUncompressedPaletted);
  const Step fromPaletted(C::eUncompressedPaletted, C::eUncompressed);
  const Step toDXT1(C::eUncompressed, C::eS3TCDXT1Compressed);
  const Step toDXT3(C::eUncompressed, C::eS3TCDXT3Compressed);
  const Step toDXT5(C::eUncompressed, C::eS3TCDXT5Compressed);
  const Step fromDXT1(C::eS3TCDXT1Compressed, C::eUncompressed);
  const Step fromDXT3(C::eS3TCDXT3Compressed, C::eUncompressed);
  const Step fromDXT5(C::eS3TCDXT5Compressed, C::eUncompressed);
  const Case cases[] = {
      {"R8G8B8", 5, 3, false, {toPaletted, fromPaletted}, "R8G8B8"},
      {"R8G8B8A8", 7, 1, true, {toPaletted, fromPaletted}, "R8G8B8A8"},
      {"R8G8B8A8", 7, 1, true, {{C::eUncompressed, C::eIdentical}}, "R8G8B8A8"},
      {"R8G8B8", 3, 5, false, {{C::eUncompressed, C::eIdentical}}, "R8G8B8"},
      {"R8G8B8", 5, 3, false, {toDXT1, fromDXT1}, "R8G8B8"},
      {"R8G8B8", 1, 1, false, {toDXT1, fromDXT1}, "R8G8B8"},
      {"R8G8B8A8", 6, 5, true, {toDXT3, fromDXT3}, "R8G8B8A8"},
      {"R8G8B8A8", 5, 7, true, {toDXT5, fromDXT5}, "R8G8B8A8"},
      {"R8G8B8A8", 9, 2, false, {toDXT1, fromDXT1}, "R8G8B8A8"},
      {"R8G8B8A8", 5, 6, true, {toDXT3, {C::eS3TCDXT3Compressed, C::eS3TCDXT5Compressed}, fromDXT5}, "R8G8B8A8"},
      {"R8G8B8", 5, 3, false, {toPaletted, {C::eUncompressedPaletted, C::eS3TCDXT1Compressed}, fromDXT1}, "R8G8B8"},
      {"R8G8B8", 7, 3, false, {toDXT1, {C::eS3TCDXT1Compressed, C::eUncompressedPaletted}, fromPaletted}, "R8G8B8"},
      {"L8", 9, 2, false, {toDXT1, fromDXT1}, "R8G8B8"},
  };
  // The colour of a pixel: 0 is magenta, 1 green; a grey source takes white and black.
  const auto colourOf = [](uint32_t x, uint32_t y) { return (x + 2 * y) % 3 == 0 ? 1u : 0u; };
  // Gives the expected byte for one channel, and serves both to fill the source and to check the
  // result. Colour 0 yields 255, 0, 255 and colour 1 yields 0, 255, 0, because a channel is full
  // exactly when "is green" and "is colour 1" agree. The fourth channel is 0 only for colour 1 of
  // a transparent case.
  const auto channel = [](const char* format, unsigned colour, unsigned c, bool transparent) -> unsigned char {
    if (std::string(format) == "L8")
      return colour == 0 ? 255 : 0;
    if (c == 3)
      return colour == 1 && transparent ? 0 : 255;
    return (c == 1) == (colour == 1) ? 255 : 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.width) + "x" + std::to_string(c.height) + " to " +
                 c.result + " in " + std::to_string(c.steps.size()) + " steps");
    OvImage* image = OvImage::create(*OvPixelFormat::create(c.format), c.width, c.height, 0, false, true);
    const unsigned bytes = OvPixelFormat::create(c.format)->getBlockSize() / 8;
    // Pixels are addressed row by row without padding: in a 5x3 R8G8B8 image, pixel (1, 2) starts
    // at byte (2 * 5 + 1) * 3 = 33. The second colour moves from row to row, at x = 0 and 3 in row
    // 0, 1 and 4 in row 1, and 2 in row 2, so swapped or shifted rows would show up as wrong
    // pixels.
    for (uint32_t y = 0; y < c.height; ++y)
      for (uint32_t x = 0; x < c.width; ++x)
        for (unsigned b = 0; b < bytes; ++b)
          image->editData()[(uint64_t(y) * c.width + x) * bytes + b] =
              channel(c.format, colourOf(x, y), b, c.transparent);
    OvImageSet set(*image);
    for (const Step& step : c.steps) {
      // Each step has its own converter with a single changed entry and no mipmaps, and its output
      // becomes the next step's input. The set therefore holds one image throughout.
      C converter(false, 1000);
      converter.setConversionFormat(step.first, step.second);
      OvImageSet next;
      ASSERT_TRUE(converter.convert(set, next)) << converter.getLastError();
      set = next;
    }
    ASSERT_EQ(set.getNbImages(), 1u);
    const OvImage& result = *set.getImage(0);
    ASSERT_EQ(formatName(&result), c.result);
    ASSERT_EQ(result.getWidth(), c.width);
    ASSERT_EQ(result.getHeight(), c.height);
    const unsigned resultBytes = OvPixelFormat::create(c.result)->getBlockSize() / 8;
    // The exact size rules out padding at the end of rows, which the byte offsets in the
    // comparison below depend on. It also stops the test before a result that is too small could
    // be read past its end.
    ASSERT_EQ(result.getSize(), uint64_t(c.width) * c.height * resultBytes);
    for (uint32_t y = 0; y < c.height; ++y)
      for (uint32_t x = 0; x < c.width; ++x)
        for (unsigned b = 0; b < resultBytes; ++b)
          EXPECT_EQ(unsigned(result.getData()[(uint64_t(y) * c.width + x) * resultBytes + b]),
                    unsigned(channel(c.format, colourOf(x, y), std::string(c.format) == "L8" ? 0 : b, c.transparent)))
              << "pixel " << x << "," << y << " channel " << b;
  }
}

// Mipmaps of an image of odd or unequal sides: each level halves each side, rounding down, to
// one pixel, and a single colour stays that colour at every level.
TEST_F(OvTextureConverterTest, MipmapsOfOddSizesHalveEachSideAndKeepTheColour)
{
  struct Case
  {
    const char* format;
    uint32_t width;
    uint32_t height;
    C::OvImageFormat to;
    const char* levels;
  };
  const Case cases[] = {
      {"R8G8B8A8", 5, 3, C::eIdentical, "R8G8B8A8"},
      {"R8G8B8", 7, 1, C::eIdentical, "R8G8B8"},
      {"R8G8B8", 1, 6, C::eIdentical, "R8G8B8"},
      {"R8G8B8A8", 9, 5, C::eS3TCDXT5Compressed, "C5R8G8B8A8"},
  };
  // Has four entries, one for each possible channel; an R8G8B8 image uses the first three.
  // Averaging equal pixels of 0 and 255 gives the same values again, so the levels can be compared
  // exactly.
  const unsigned char colour[] = {255, 0, 255, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    OvImage* image = OvImage::create(*OvPixelFormat::create(c.format), c.width, c.height, 0, false, true);
    const unsigned bytes = OvPixelFormat::create(c.format)->getBlockSize() / 8;
    for (uint64_t p = 0; p < image->getNbPixels(); ++p)
      for (unsigned b = 0; b < bytes; ++b)
        image->editData()[p * bytes + b] = colour[b];
    C converter;
    converter.setConversionFormat(C::eUncompressed, c.to);
    OvImageSet destination;
    // The temporary source set lives until the end of this statement, long enough for the
    // conversion. Everything after it reads from destination.
    ASSERT_TRUE(converter.convert(OvImageSet(*image), destination))
        << converter.getLastError() << ::testing::PrintToString(mReports.take());
    uint32_t width = c.width, height = c.height;
    unsigned level = 0;
    // Walks down the expected sizes and leaves at 1x1 with level as the index of the last one, so
    // the set must hold level + 1 images. For 9x5 the sizes are 9x5, 4x2, 2x1 and 1x1, which makes
    // four. The size check on the set comes first so that no missing level is read.
    for (;; ++level) {
      SCOPED_TRACE(level);
      ASSERT_LT(level, destination.getNbImages());
      EXPECT_EQ(formatName(destination.getImage(level)), c.levels);
      EXPECT_EQ(destination.getImage(level)->getWidth(), width);
      EXPECT_EQ(destination.getImage(level)->getHeight(), height);
      if (width == 1 && height == 1)
        break;
      // The lower bound keeps the shorter side at one while the longer one goes on halving: 7x1
      // becomes 3x1 and then 1x1.
      width = std::max(width / 2, 1u);
      height = std::max(height / 2, 1u);
    }
    EXPECT_EQ(destination.getNbImages(), level + 1);
    // Back to plain pixels, level by level.
    C back(false, 1000);
    // Picks the table entry that matches the format actually produced, so C5R8G8B8A8 sets the DXT5
    // entry. For the eIdentical cases this names eUncompressed on both sides, which the table
    // stores as eUnsupported; that has no effect, as the converter is not used for them.
    back.setConversionFormat(OvOpenConverter().getImageFormat(destination.getImage(0)->getPixelFormat()),
                             C::eUncompressed);
    OvImageSet plain;
    if (c.to == C::eIdentical)
      plain = destination;
    else {
      ASSERT_TRUE(back.convert(destination, plain)) << back.getLastError();
    }
    for (unsigned i = 0; i < plain.getNbImages(); ++i) {
      const OvImage& l = *plain.getImage(i);
      // Taken from the level itself, since the decompressed format and not the case decides how
      // many channels there are to compare.
      const unsigned lBytes = l.getPixelFormat().getBlockSize() / 8;
      for (uint64_t p = 0; p < l.getNbPixels(); ++p)
        for (unsigned b = 0; b < lBytes; ++b)
          EXPECT_EQ(unsigned(l.getData()[p * lBytes + b]), unsigned(colour[b])) << "level " << i << " pixel " << p;
    }
  }
}

// The device builds the chain of the first level, up to the converter's highest level, in the
// first level's own pixel format; a compressed first level is expanded first and the chain comes
// back compressed.
TEST_F(OvTextureConverterTest, GeneratedMipmapsStopAtTheHighestLevelInTheFirstLevelsFormat)
{
  struct Case
  {
    const char* format;
    uint32_t width;
    uint32_t height;
    // The index of the last level allowed, not a number of levels, so 0 still leaves the first
    // level and 2 gives three. The count is the smaller of this and the number of halvings of the
    // longer side, plus one: 6x3 halves twice and gives three levels, 8x8 limited to 1 gives two.
    unsigned maximumLevel;
    unsigned nbLevels;
  };
  const Case cases[] = {
      {"R8G8B8A8", 16, 16, 1000, 5}, {"R8G8B8A8", 16, 16, 2, 3},    {"R8G8B8A8", 16, 16, 0, 1},
      {"R8G8B8", 1, 1, 1000, 1},     {"R8G8B8", 6, 3, 1000, 3},     {"C5R8G8B8A8", 16, 8, 1000, 5},
      {"C1R8G8B8", 8, 8, 1, 2},      {"C3R8G8B8A8", 4, 4, 1000, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.format << " " << c.width << "x" << c.height << " up to level "
                                      << c.maximumLevel);
    OvImage* image = OvImage::create(*OvPixelFormat::create(c.format), c.width, c.height, 0, false, true);
    ASSERT_NE(image, nullptr);
    // Fills by total size rather than by pixel, because the compressed formats store blocks and
    // have no bytes of their own for each pixel. The bytes run 3, 32, 61 and so on, wrapping at
    // 256.
    for (uint64_t i = 0; i < image->getSize(); ++i)
      image->editData()[i] = static_cast<unsigned char>(i * 29 + 3);
    OvImageSet set(*image);
    const C converter(true, c.maximumLevel);
    // Works on the set in place: it goes in with one image and comes out with the chain. The
    // converter can be const, and its last error can still be read afterwards.
    ASSERT_TRUE(converter.generateMipMaps(set))
        << converter.getLastError() << ::testing::PrintToString(mReports.take());
    EXPECT_EQ(converter.getLastError(), "");
    ASSERT_EQ(set.getNbImages(), c.nbLevels);
    for (unsigned i = 0; i < c.nbLevels; ++i) {
      EXPECT_EQ(formatName(set.getImage(i)), c.format) << i;
      // The shift reaches zero on the shorter side, so it is raised to one: level 4 of a 16x8
      // image is 16 >> 4 = 1 wide, and 8 >> 4 = 0 becomes 1 high.
      EXPECT_EQ(set.getImage(i)->getWidth(), std::max(c.width >> i, 1u)) << i;
      EXPECT_EQ(set.getImage(i)->getHeight(), std::max(c.height >> i, 1u)) << i;
    }
  }
  // Checked once after all the cases, so a report from any of them fails the test here, outside
  // the trace that names the case.
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace OvTextureConverterTestCases
