/*
 * Checks the helpers that choose pixel formats, that build, copy and move image sets, and that
 * read pixels back from a graphics device. An image has two formats: that of its bytes in host
 * memory and the one asked of the device. The device format setters must change the second and
 * leave the first and the bytes alone. Sets share images by pointer, so comparing addresses tells
 * an image left in place from one that was replaced. The first tests work on host memory, and the
 * fixture near the end makes a device current for the read-backs.
 */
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

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OvImageSetUtilitiesTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

// The result is dereferenced unchecked, so the name must be one that OvPixelFormat::create()
// knows.
const OvPixelFormat& format(const char* name)
{
  return *OvPixelFormat::create(name);
}

// Fills byte i with seed + 13 * i, cut to a byte: seed 1 gives 1, 14, 27. Different seeds keep the
// levels of a set apart. The callers hand the new image straight to a set.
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

// Turns a null format into text, so that a failed lookup shows up as a difference in names instead
// of a crash.
const std::string& nameOf(const OvPixelFormat* pixelFormat)
{
  // Static because the function returns a reference, which has to outlive the call.
  static const std::string none = "(null)";
  return pixelFormat != nullptr ? pixelFormat->getFormatName() : none;
}

// Keeps a reference to a texture during a test and destroys the texture at the end of the scope,
// so a failing assertion that leaves the test early cleans up too.
struct OvTextureHolder
{
  explicit OvTextureHolder(OvTexture* held)
    : texture(held)
  {
    texture->addReference();
  }
  ~OvTextureHolder()
  {
    // destroy() follows on the same pointer, so giving back the reference must not be the last use
    // of the texture.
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
  // DXT1 has a variant with alpha and one without, and the source decides: R8G8B8 goes to
  // C1R8G8B8, L8A8 to C1R8G8B8A8. DXT3 and DXT5 lead to a format with alpha even from R8G8B8 or
  // L8. Without compression the source format comes back.
  const Case compressed[] = {
      {"R8G8B8", OvPixelFormat::eS3TC_DXT1, "C1R8G8B8"},     {"L8A8", OvPixelFormat::eS3TC_DXT1, "C1R8G8B8A8"},
      {"R8G8B8A8", OvPixelFormat::eS3TC_DXT1, "C1R8G8B8A8"}, {"R8G8B8", OvPixelFormat::eS3TC_DXT3, "C3R8G8B8A8"},
      {"L8", OvPixelFormat::eS3TC_DXT5, "C5R8G8B8A8"},       {"L8", OvPixelFormat::eNotCompressed, "L8"}};
  for (const Case& c : compressed)
    EXPECT_EQ(nameOf(getNearestCompressedPixelFormat(format(c.source), c.compression)), c.expected) << c.source;
  // A value that matches no known compression gives null, so callers have to check the result.
  EXPECT_EQ(getNearestCompressedPixelFormat(format("L8"), OvPixelFormat::OvCompressedFormat(9)), nullptr);
  // The alpha of the compressed format decides whether the result has alpha. The last pair shows
  // that an uncompressed format is returned as it is.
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
  // Two images of halving size, so that the checks can tell whether each one is handled and not
  // just the first.
  OvImageSet source;
  source.push(*makeImage("R8G8B8", 4, 2, 1));
  source.push(*makeImage("R8G8B8", 2, 1, 50));

  OvImageSet allocated;
  // An empty source adds nothing to the destination, so the second call below starts from an empty
  // set.
  allocateImageSet(OvImageSet(), allocated, format("L8"), nullptr);
  EXPECT_EQ(allocated.getNbImages(), 0u);
  allocateImageSet(source, allocated, format("L8"), nullptr);
  ASSERT_EQ(allocated.getNbImages(), 2u);
  EXPECT_EQ(allocated.getImage(1)->getWidth(), 2u);
  EXPECT_EQ(allocated.getImage(0)->getPixelFormat().getFormatName(), "L8");
  // A null device format means that each new image takes over the device format of its source
  // image. The addresses are compared, so it must be the very same format object.
  EXPECT_EQ(&allocated.getImage(0)->getDevicePixelFormat(), &source.getImage(0)->getDevicePixelFormat());
  // Eight pixels of one byte each: new images start filled with 0xFF and do not take pixels from
  // the source.
  EXPECT_EQ(bytesOf(*allocated.getImage(0)), std::vector<unsigned char>(8, 0xFF));

  OvImageSet copied;
  copyImageSet(source, copied, &format("R8G8B8A8"));
  ASSERT_EQ(copied.getNbImages(), 2u);
  // The copy owns new images with equal bytes. Its device format is the one passed in, while the
  // host format stays.
  EXPECT_NE(copied.getImage(0), source.getImage(0));
  EXPECT_EQ(bytesOf(*copied.getImage(1)), bytesOf(*source.getImage(1)));
  EXPECT_EQ(copied.getImage(0)->getDevicePixelFormat().getFormatName(), "R8G8B8A8");

  // Copying a set shares its images, so both sets point to the same ones at first.
  OvImageSet same(copied);
  // The images already have this device format, so they stay in place.
  setImageSetDeviceFormat(same, format("R8G8B8A8"));
  EXPECT_EQ(same.getImage(0), copied.getImage(0));
  setImageSetDeviceFormat(same, format("R8G8B8"));
  // A real change puts new images into the set and does not edit the shared ones. Otherwise the
  // other set would change along with this one.
  EXPECT_NE(same.getImage(0), copied.getImage(0));
  EXPECT_EQ(same.getImage(0)->getDevicePixelFormat().getFormatName(), "R8G8B8");

  OvTextureHolder from(OvTexture::create(source));
  OvTextureHolder to(OvTexture::create());
  // Taken before the move, because the source face is empty afterwards. The address then proves
  // that the images were handed over and not copied.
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
  // The host pixels of this one are already compressed, which the compression setter has to
  // respect.
  OvTextureHolder compressed(OvTexture::create(OvImageSet(*makeImage("C5R8G8B8A8", 4, 4, 0))));
  // An object that is no texture stands first in the list, so the setters must skip it and still
  // reach the textures behind it.
  OvImageSet notATexture;
  std::vector<OvGraphicsObject*> objects{&notATexture, texture.texture, compressed.texture};

  setTextureFiltering(objects, OvTexture::eMinNearest, OvTexture::eMagNearest, 2.0f);
  EXPECT_EQ(texture.texture->getMinifyFilter(), OvTexture::eMinNearest);
  EXPECT_EQ(texture.texture->getMaximumAnisotropyDegree(), 2.0f);
  // Taken after the first call. The second call asks for the same values, so the version must not
  // move; a new version would mark the texture as changed for nothing.
  const uint32_t version = texture.texture->getVersion();
  setTextureFiltering(objects, OvTexture::eMinNearest, OvTexture::eMagNearest, 2.0f);
  EXPECT_EQ(texture.texture->getVersion(), version);

  const OvImage* compressedImage = compressed.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0);
  setTextureDeviceCompressionFormat(objects, OvPixelFormat::eS3TC_DXT5);
  // The image keeps its address, so a texture with compressed host pixels is passed over.
  EXPECT_EQ(compressed.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0), compressedImage);
  // Fetched after the call, because the setter puts a new image into the set. For the same reason
  // it is fetched again after the next call.
  const OvImage* image = texture.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0);
  EXPECT_EQ(image->getDevicePixelFormat().getFormatName(), "C5R8G8B8A8");
  EXPECT_EQ(image->getPixelFormat().getFormatName(), "R8G8B8");
  // Without compression the device format falls back to the one nearest to the host pixels, here
  // R8G8B8 itself.
  setTextureDeviceCompressionFormat(objects, OvPixelFormat::eNotCompressed);
  image = texture.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0);
  EXPECT_EQ(image->getDevicePixelFormat().getFormatName(), "R8G8B8");

  setTextureDevicePixelFormat(objects, format("R8G8B8A8"));
  EXPECT_EQ(
      texture.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0)->getDevicePixelFormat().getFormatName(),
      "R8G8B8A8");
}

TEST(OvImageSetUtilitiesTest, SetsAreAppendedToAndKeepTheirShape)
{
  // A bordered image of depth: the new images keep width, height, depth and border.
  OvImage* bordered = OvImage::create(format("L8"), 4, 2, 3, true, true);
  ASSERT_NE(bordered, nullptr);
  // The pattern covers the whole allocation, border included, so the byte comparison at the end
  // covers it too.
  for (uint64_t i = 0; i < bordered->getSize(); ++i)
    bordered->editData()[i] = static_cast<unsigned char>(i * 7 + 1);
  OvImageSet source(*bordered);

  OvImageSet destination;
  // An image that is already there. Both helpers append, so it must stay at index 0 while the new
  // ones take 1 and 2.
  destination.push(*makeImage("R8G8B8", 1, 1, 0));
  const OvImage* kept = destination.getImage(0);
  // The host and device formats differ from each other and from the source, so mixing up the two
  // arguments would show in the checks below.
  allocateImageSet(source, destination, format("R8G8B8A8"), &format("R8G8B8"));
  copyImageSet(source, destination, nullptr);
  ASSERT_EQ(destination.getNbImages(), 3u);
  EXPECT_EQ(destination.getImage(0), kept);
  for (unsigned i = 1; i < 3; ++i) {
    const OvImage& image = *destination.getImage(i);
    EXPECT_EQ(image.getWidth(), 4u) << i;
    EXPECT_EQ(image.getHeight(), 2u) << i;
    EXPECT_EQ(image.getDepth(), 3u) << i;
    EXPECT_TRUE(image.hasBorder()) << i;
  }
  EXPECT_EQ(destination.getImage(1)->getPixelFormat().getFormatName(), "R8G8B8A8");
  EXPECT_EQ(destination.getImage(1)->getDevicePixelFormat().getFormatName(), "R8G8B8");
  EXPECT_EQ(destination.getImage(2)->getPixelFormat().getFormatName(), "L8");
  // The null passed to copyImageSet() keeps the device format of the source, while
  // allocateImageSet() was given one of its own.
  EXPECT_EQ(&destination.getImage(2)->getDevicePixelFormat(), &bordered->getDevicePixelFormat());
  EXPECT_EQ(bytesOf(*destination.getImage(2)), bytesOf(*bordered));

  // An empty set has no first image to look at: it stays empty.
  OvImageSet empty;
  setImageSetDeviceFormat(empty, format("R8G8B8"));
  EXPECT_EQ(empty.getNbImages(), 0u);
}

TEST(OvImageSetUtilitiesTest, CubeTexturesChangeAndMoveEveryFace)
{
  // Faces are handled one by one, so a cube with its six sets shows whether a helper stops after
  // the first.
  OvTextureHolder cube(OvCubeTexture::create(format("R8G8B8"), 4, 4));
  ASSERT_EQ(cube.texture->getTextureType(), OvTexture::eCubeTexture);
  ASSERT_EQ(cube.texture->getNbTextureFaces(), 6u);
  // Looks the image up anew on each call, since the setters may have replaced it.
  auto faceImage = [](const OvTexture& texture, unsigned f) {
    return texture.getImageSet(OvTexture::OvTextureFace(f)).getImage(0);
  };
  // The host bytes before any change. They are copies and stay comparable when the images are
  // exchanged.
  std::vector<std::vector<unsigned char>> faceBytes;
  for (unsigned f = 0; f < 6; ++f)
    faceBytes.push_back(bytesOf(*faceImage(*cube.texture, f)));
  const std::vector<OvGraphicsObject*> objects{cube.texture};

  struct Step
  {
    const char* what;
    // Captures the list by reference and is run inside this test only.
    std::function<void()> run;
    const char* device;
  };
  // The steps run in order on the same cube and build on each other. The first gives the device
  // format an alpha channel, yet the host format stays R8G8B8. The last one returns the device
  // format to R8G8B8, which the check after the loop takes for granted.
  const Step steps[] = {
      {"device pixel format", [&] { setTextureDevicePixelFormat(objects, format("R8G8B8A8")); }, "R8G8B8A8"},
      {"DXT1 of a format with alpha", [&] { setTextureDeviceCompressionFormat(objects, OvPixelFormat::eS3TC_DXT1); },
       "C1R8G8B8A8"},
      {"DXT3", [&] { setTextureDeviceCompressionFormat(objects, OvPixelFormat::eS3TC_DXT3); }, "C3R8G8B8A8"},
      {"back to the pixel format", [&] { setTextureDeviceCompressionFormat(objects, OvPixelFormat::eNotCompressed); },
       "R8G8B8"},
  };
  for (const Step& step : steps) {
    step.run();
    for (unsigned f = 0; f < 6; ++f) {
      const OvImage* image = faceImage(*cube.texture, f);
      ASSERT_NE(image, nullptr) << step.what << " face " << f;
      EXPECT_EQ(image->getDevicePixelFormat().getFormatName(), step.device) << step.what << " face " << f;
      EXPECT_EQ(image->getPixelFormat().getFormatName(), "R8G8B8") << step.what << " face " << f;
      EXPECT_EQ(bytesOf(*image), faceBytes[f]) << step.what << " face " << f;
    }
  }

  // Asking for what the device already holds leaves every face its very images.
  std::vector<const OvImage*> before;
  for (unsigned f = 0; f < 6; ++f)
    before.push_back(faceImage(*cube.texture, f));
  // Both calls ask for R8G8B8, one as the fallback of no compression and one by name, so neither
  // may replace an image.
  setTextureDeviceCompressionFormat(objects, OvPixelFormat::eNotCompressed);
  setTextureDevicePixelFormat(objects, format("R8G8B8"));
  for (unsigned f = 0; f < 6; ++f)
    EXPECT_EQ(faceImage(*cube.texture, f), before[f]) << f;

  // The target is a cube as well, so each of the six sets has a face to go to.
  OvTextureHolder target(OvCubeTexture::create());
  moveImageSet(*cube.texture, *target.texture);
  for (unsigned f = 0; f < 6; ++f) {
    EXPECT_EQ(cube.texture->getImageSet(OvTexture::OvTextureFace(f)).getNbImages(), 0u) << f;
    // The addresses noted before are still the right ones, because the two calls above left the
    // images in place. Each face must arrive at the same index.
    EXPECT_EQ(faceImage(*target.texture, f), before[f]) << f;
  }
}

TEST(OvImageSetUtilitiesTest, TexturesWithoutImagesAreLeftAlone)
{
  OvTextureHolder empty(OvTexture::create());
  const uint32_t version = empty.texture->getVersion();
  // A null entry in the list is allowed and skipped, and a texture without images offers no pixel
  // format to start from.
  const std::vector<OvGraphicsObject*> objects{nullptr, empty.texture};
  setTextureDevicePixelFormat(objects, format("R8G8B8A8"));
  setTextureDeviceCompressionFormat(objects, OvPixelFormat::eS3TC_DXT5);
  setTextureDeviceCompressionFormat(objects, OvPixelFormat::eNotCompressed);
  EXPECT_EQ(empty.texture->getImageSet(OvTexture::OvTextureFace(0)).getNbImages(), 0u);
  // An unchanged version shows that the setters did not even store an empty set again.
  EXPECT_EQ(empty.texture->getVersion(), version);
}

// The device read-backs on an EGL device of its own.
class OvImageSetDeviceTest : public OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  // The device has to be current before a test uploads. The collector comes last, so the
  // expectations see no reports from the set-up.
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mDevice->makeCurrent();
    mReports.install(16);
  }
  void TearDown() override
  {
    // Uninstalled first, so the collector does not take part in tearing down the device.
    mReports.uninstall();
    OvSmallDeviceTest::TearDown();
  }
  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_F(OvImageSetDeviceTest, TheDeviceGivesBackTheLevelsInTheDownloadFormat)
{
  OvImageSet set;
  set.push(*makeImage("R8G8B8A8", 8, 4, 7));
  // Copied now, because the call replaces the contents of the set with what the device gives back.
  const std::vector<unsigned char> original = bytesOf(*set.getImage(0));
  ASSERT_TRUE(uploadAndDownloadImageSetPixels(set, format("R8G8B8A8"), format("R8G8B8A8"), false, 0));
  ASSERT_EQ(set.getNbImages(), 1u);
  EXPECT_EQ(bytesOf(*set.getImage(0)), original);

  // Mipmaps are asked for, but the highest level is 0, so a single image comes back.
  ASSERT_TRUE(uploadAndDownloadImageSetPixels(set, format("R8G8B8A8"), format("R8G8B8A8"), true, 0));
  EXPECT_EQ(set.getNbImages(), 1u);

  OvImageSet chain;
  chain.push(*makeImage("R8G8B8A8", 64, 64, 1));
  // A side of 64 halves to 1 in six steps, so levels 0 to 6 make seven images and the last is 1
  // pixel wide.
  ASSERT_TRUE(uploadAndDownloadImageSetPixels(chain, format("R8G8B8A8"), format("R8G8B8A8"), true, 6));
  ASSERT_EQ(chain.getNbImages(), 7u);
  EXPECT_EQ(chain.getImage(6)->getWidth(), 1u);

  ASSERT_TRUE(uploadAndDownloadImageSetPixels(set, format("C5R8G8B8A8"), format("C5R8G8B8A8"), false, 0));
  ASSERT_EQ(set.getNbImages(), 1u);
  EXPECT_EQ(set.getImage(0)->getPixelFormat().getFormatName(), "C5R8G8B8A8");
  // DXT5 stores blocks of 4 by 4 pixels in 16 bytes. An 8 by 4 image has two blocks, hence 32. The
  // bytes themselves are not compared, since the compression is lossy.
  EXPECT_EQ(set.getImage(0)->getSize(), 32u);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvImageSetDeviceTest, AFailedDownloadKeepsTheTexturesOwnSet)
{
  OvImageSet set;
  set.push(*makeImage("R8G8B8A8", 4, 4, 9));
  OvTextureHolder texture(OvTexture::create(set));
  const OvImage* own = texture.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0);
  // The bytes are copied as well, so the check after the download does not depend on the old image
  // still being there.
  const std::vector<unsigned char> bytes = bytesOf(*own);
  // The texture never reached the device: nothing to read back.
  texture.texture->setCreationPolicy(eNever);
  downloadTexturePixels(*texture.texture, true);
  const OvImage* after = texture.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(bytesOf(*after), bytes);
  // The failure may bring other reports before it, so only the last one, from the helper itself,
  // is compared.
  const std::vector<std::string> reports = mReports.take();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), "OvGraphics::downloadTexturePixels() : Unable to copy data.");
}

TEST_F(OvImageSetDeviceTest, DownloadsReadTheDevicePixels)
{
  // Host pixels of three bytes held by the device in four: the new set is in the device format.
  OvImage* image = OvImage::create(format("R8G8B8"), format("R8G8B8A8"), 3, 2, 0, false, true);
  ASSERT_NE(image, nullptr);
  // The 18 values run from 10 to 197 without wrapping, and none is 0xFF, so the added alpha cannot
  // be mistaken for a colour byte.
  for (uint64_t i = 0; i < image->getSize(); ++i)
    image->editData()[i] = static_cast<unsigned char>(10 + i * 11);
  // Kept as a copy, because the download puts a new set into the texture.
  const std::vector<unsigned char> host = bytesOf(*image);
  OvTextureHolder texture(OvTexture::create(OvImageSet(*image)));
  texture.texture->setCreationPolicy(eAlways);
  // A valid device object is the precondition of the read-back; the test before this one shows the
  // failure without it.
  ASSERT_NE(texture.texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);

  downloadTexturePixels(*texture.texture, true);
  const OvImage* fresh = texture.texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, image);
  EXPECT_EQ(fresh->getPixelFormat().getFormatName(), "R8G8B8A8");
  EXPECT_EQ(fresh->getWidth(), 3u);
  EXPECT_EQ(fresh->getHeight(), 2u);
  std::vector<unsigned char> expected;
  // Six pixels, three host bytes each and then an opaque alpha. Pixel 1 takes bytes 3 to 5, which
  // are 43, 54 and 65, and becomes 43, 54, 65, 255.
  for (size_t p = 0; p < 6; ++p) {
    expected.insert(expected.end(), host.begin() + p * 3, host.begin() + p * 3 + 3);
    expected.push_back(0xFF);
  }
  EXPECT_EQ(bytesOf(*fresh), expected);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvImageSetDeviceTest, AReadBackTheDeviceRefusesLeavesTheSetAsItWas)
{
  OvImageSet set;
  set.push(*makeImage("R8G8B8A8", 4, 4, 5));
  // Both the address and the bytes are noted, to show that the set is neither refilled nor given
  // an equal copy.
  const OvImage* first = set.getImage(0);
  const std::vector<unsigned char> bytes = bytesOf(*first);
  // Colour pixels cannot be held as depth: the device refuses the texture.
  EXPECT_FALSE(uploadAndDownloadImageSetPixels(set, format("D32"), format("R8G8B8A8"), false, 1000));
  // On failure the function returns false before it touches the set, so the caller still has its
  // original pixels.
  ASSERT_EQ(set.getNbImages(), 1u);
  EXPECT_EQ(set.getImage(0), first);
  EXPECT_EQ(bytesOf(*set.getImage(0)), bytes);
  const std::vector<std::string> reports = mReports.take();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(),
            "OvGraphics::uploadAndDownloadImageSetPixels() : The texture object is not supported by the graphics "
            "device.");
}

} // namespace OvImageSetUtilitiesTestCases
