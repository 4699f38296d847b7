#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvSmallDeviceTest.h"
#include "MeshToolsPackage/OvImageSetUtilities.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace OvImageSetUtilitiesTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

const OvPixelFormat& format(const char* name)
{
  return *OvPixelFormat::create(name);
}

OvImage* makeImage(const char* name, uint32_t width, uint32_t height, unsigned char seed)
{
  OvImage* image = OvImage::create(format(name), width, height, 0, false, true);
  for (uint64_t i = 0; i < image->getSize(); ++i)
    image->editData()[i] = static_cast<unsigned char>(seed + i * 13);
  return image;
}

std::vector<unsigned char> bytesOf(const OvImage& image)
{
  return std::vector<unsigned char>(image.getData(), image.getData() + image.getSize());
}

const std::string& nameOf(const OvPixelFormat* pixelFormat)
{
  static const std::string none = "(null)";
  return pixelFormat != nullptr ? pixelFormat->getFormatName() : none;
}

struct OvTextureHolder
{
  explicit OvTextureHolder(OvTexture* held)
    : texture(held)
  {
    texture->addReference();
  }
  ~OvTextureHolder()
  {
    texture->removeReference();
    texture->destroy(true);
  }
  OvTexture* texture;
};

} // namespace

TEST(OvImageSetUtilitiesTest, NearestFormats)
{
  struct Case
  {
    const char* source;
    OvPixelFormat::OvCompressedFormat compression;
    const char* expected;
  };
  const Case compressed[] = {
      {"R8G8B8", OvPixelFormat::eS3TC_DXT1, "C1R8G8B8"},     {"L8A8", OvPixelFormat::eS3TC_DXT1, "C1R8G8B8A8"},
      {"R8G8B8A8", OvPixelFormat::eS3TC_DXT1, "C1R8G8B8A8"}, {"R8G8B8", OvPixelFormat::eS3TC_DXT3, "C3R8G8B8A8"},
      {"L8", OvPixelFormat::eS3TC_DXT5, "C5R8G8B8A8"},       {"L8", OvPixelFormat::eNotCompressed, "L8"}};
  for (const Case& c : compressed)
    EXPECT_EQ(nameOf(getNearestCompressedPixelFormat(format(c.source), c.compression)), c.expected) << c.source;
  EXPECT_EQ(getNearestCompressedPixelFormat(format("L8"), OvPixelFormat::OvCompressedFormat(9)), nullptr);
  const std::pair<const char*, const char*> uncompressed[] = {{"C1R8G8B8", "R8G8B8"},
                                                              {"C1R8G8B8A8", "R8G8B8A8"},
                                                              {"C3R8G8B8A8", "R8G8B8A8"},
                                                              {"C5R8G8B8A8", "R8G8B8A8"},
                                                              {"R8G8B8", "R8G8B8"}};
  for (const auto& c : uncompressed)
    EXPECT_EQ(nameOf(getNearestUncompressedPixelFormat(format(c.first))), c.second) << c.first;
}

TEST(OvImageSetUtilitiesTest, AllocateCopyAndMove)
{
  OvImageSet source;
  source.push(*makeImage("R8G8B8", 4, 2, 1));
  source.push(*makeImage("R8G8B8", 2, 1, 50));

  OvImageSet allocated;
  allocateImageSet(OvImageSet(), allocated, format("L8"), nullptr);
  EXPECT_EQ(allocated.getNbImages(), 0u);
  allocateImageSet(source, allocated, format("L8"), nullptr);
  ASSERT_EQ(allocated.getNbImages(), 2u);
  EXPECT_EQ(allocated.getImage(1)->getWidth(), 2u);
  EXPECT_EQ(allocated.getImage(0)->getPixelFormat().getFormatName(), "L8");
  EXPECT_EQ(&allocated.getImage(0)->getDevicePixelFormat(), &source.getImage(0)->getDevicePixelFormat());
  EXPECT_EQ(bytesOf(*allocated.getImage(0)), std::vector<unsigned char>(8, 0xFF));

  OvImageSet copied;
  copyImageSet(source, copied, &format("R8G8B8A8"));
  ASSERT_EQ(copied.getNbImages(), 2u);
  EXPECT_NE(copied.getImage(0), source.getImage(0));
  EXPECT_EQ(bytesOf(*copied.getImage(1)), bytesOf(*source.getImage(1)));
  EXPECT_EQ(copied.getImage(0)->getDevicePixelFormat().getFormatName(), "R8G8B8A8");

  OvImageSet same(copied);
  setImageSetDeviceFormat(same, format("R8G8B8A8"));
  EXPECT_EQ(same.getImage(0), copied.getImage(0));
  setImageSetDeviceFormat(same, format("R8G8B8"));
  EXPECT_NE(same.getImage(0), copied.getImage(0));
  EXPECT_EQ(same.getImage(0)->getDevicePixelFormat().getFormatName(), "R8G8B8");

  OvTextureHolder from(OvTexture::create(source));
  OvTextureHolder to(OvTexture::create());
  const OvImage* first = from.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0);
  moveImageSet(*from.texture, *to.texture);
  EXPECT_EQ(from.texture->getImageSet(OvTexture::OvTextureFace(0)).getNbImages(), 0u);
  EXPECT_EQ(to.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0), first);
}

TEST(OvImageSetUtilitiesTest, TextureSettersTouchOnlyTexturesThatChange)
{
  OvImageSet set;
  set.push(*makeImage("R8G8B8", 4, 4, 3));
  OvTextureHolder texture(OvTexture::create(set));
  OvTextureHolder compressed(OvTexture::create(OvImageSet(*makeImage("C5R8G8B8A8", 4, 4, 0))));
  OvImageSet notATexture;
  std::vector<OvGraphicsObject*> objects{&notATexture, texture.texture, compressed.texture};

  setTextureFiltering(objects, OvTexture::eMinNearest, OvTexture::eMagNearest, 2.0f);
  EXPECT_EQ(texture.texture->getMinifyFilter(), OvTexture::eMinNearest);
  EXPECT_EQ(texture.texture->getMaximumAnisotropyDegree(), 2.0f);
  const uint32_t version = texture.texture->getVersion();
  setTextureFiltering(objects, OvTexture::eMinNearest, OvTexture::eMagNearest, 2.0f);
  EXPECT_EQ(texture.texture->getVersion(), version);

  const OvImage* compressedImage = compressed.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0);
  setTextureDeviceCompressionFormat(objects, OvPixelFormat::eS3TC_DXT5);
  EXPECT_EQ(compressed.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0), compressedImage);
  const OvImage* image = texture.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0);
  EXPECT_EQ(image->getDevicePixelFormat().getFormatName(), "C5R8G8B8A8");
  EXPECT_EQ(image->getPixelFormat().getFormatName(), "R8G8B8");
  setTextureDeviceCompressionFormat(objects, OvPixelFormat::eNotCompressed);
  image = texture.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0);
  EXPECT_EQ(image->getDevicePixelFormat().getFormatName(), "R8G8B8");

  setTextureDevicePixelFormat(objects, format("R8G8B8A8"));
  EXPECT_EQ(
      texture.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0)->getDevicePixelFormat().getFormatName(),
      "R8G8B8A8");
}

// The device read-backs on an EGL device of its own.
class OvImageSetDeviceTest : public OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mDevice->makeCurrent();
    mReports.install(16);
  }
  void TearDown() override
  {
    mReports.uninstall();
    OvSmallDeviceTest::TearDown();
  }
  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_F(OvImageSetDeviceTest, TheDeviceGivesBackTheLevelsInTheDownloadFormat)
{
  OvImageSet set;
  set.push(*makeImage("R8G8B8A8", 8, 4, 7));
  const std::vector<unsigned char> original = bytesOf(*set.getImage(0));
  ASSERT_TRUE(uploadAndDownloadImageSetPixels(set, format("R8G8B8A8"), format("R8G8B8A8"), false, 0));
  ASSERT_EQ(set.getNbImages(), 1u);
  EXPECT_EQ(bytesOf(*set.getImage(0)), original);

  ASSERT_TRUE(uploadAndDownloadImageSetPixels(set, format("R8G8B8A8"), format("R8G8B8A8"), true, 0));
  EXPECT_EQ(set.getNbImages(), 1u);

  OvImageSet chain;
  chain.push(*makeImage("R8G8B8A8", 64, 64, 1));
  ASSERT_TRUE(uploadAndDownloadImageSetPixels(chain, format("R8G8B8A8"), format("R8G8B8A8"), true, 6));
  ASSERT_EQ(chain.getNbImages(), 7u);
  EXPECT_EQ(chain.getImage(6)->getWidth(), 1u);

  ASSERT_TRUE(uploadAndDownloadImageSetPixels(set, format("C5R8G8B8A8"), format("C5R8G8B8A8"), false, 0));
  ASSERT_EQ(set.getNbImages(), 1u);
  EXPECT_EQ(set.getImage(0)->getPixelFormat().getFormatName(), "C5R8G8B8A8");
  EXPECT_EQ(set.getImage(0)->getSize(), 32u);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvImageSetDeviceTest, AFailedDownloadKeepsTheTexturesOwnSet)
{
  OvImageSet set;
  set.push(*makeImage("R8G8B8A8", 4, 4, 9));
  OvTextureHolder texture(OvTexture::create(set));
  const OvImage* own = texture.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0);
  const std::vector<unsigned char> bytes = bytesOf(*own);
  // The texture never reached the device: nothing to read back.
  texture.texture->setCreationPolicy(eNever);
  downloadTexturePixels(*texture.texture, true);
  const OvImage* after = texture.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(bytesOf(*after), bytes);
  const std::vector<std::string> reports = mReports.take();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), "OvGraphics::downloadTexturePixels() : Unable to copy data.");
}

} // namespace OvImageSetUtilitiesTestCases
