/*
 * Exercises OvTexture and OvCubeTexture directly: the shared built-in textures, the type derived
 * from the image sets, the change flags and version counter, device handles, and the text and
 * binary streams. Most tests follow one pattern: reset a flag or note the version, make one
 * change, then check which of parameter, data and usage were marked. The fixtures collect reported
 * messages in mReports, and take() empties that list, so tests call it to drop expected messages
 * before checking for new ones. The stream tests save objects to a memory buffer, sometimes edit
 * the text, and load it again.
 */
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTextureTestCases {

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvGraphics::Testing::OvEncoding;

namespace {

// Copies the pixels out so that two images can be compared as vectors. The image must still have
// its application data: after freeApplicationData() the data pointer is null and must not be
// passed through here.
std::vector<unsigned char> bytesOf(const OvImage& image)
{
  return std::vector<unsigned char>(image.getData(), image.getData() + image.getSize());
}

// Base of the tests that need no encoding parameter; mReports comes from the class it derives
// from.
class OvTextureTest : public Testing::OvResourceReportTest
{
protected:
  // Returns a new image that nothing holds yet; the tests here put it into an image set at once. A
  // height or depth of 0 means that dimension is absent, which is how the tests ask for 1D and 2D
  // images.
  static OvImage* image(const char* formatName, uint32_t width, uint32_t height, uint32_t depth = 0)
  {
    return OvImage::create(*OvPixelFormat::create(formatName), width, height, depth, false, true);
  }
};

// The matrix is 16 by 16 bytes. In the first row each bit of the column contributes a fixed
// amount: 192, 48, 12 and 3 for bits 0 to 3. Column 5 has bits 0 and 2 and so holds 192 + 12 =
// 204; column 15 holds 255.
TEST_F(OvTextureTest, TheDitherMatrixHoldsEveryValueOnce)
{
  unsigned char matrix[256];
  OvTexture::buildBayerMatrix(matrix);
  const std::vector<unsigned char> row0(matrix, matrix + 16);
  EXPECT_EQ(row0, (std::vector<unsigned char>{0, 192, 48, 240, 12, 204, 60, 252, 3, 195, 51, 243, 15, 207, 63, 255}));
  EXPECT_EQ(std::vector<unsigned char>(matrix + 16, matrix + 20), (std::vector<unsigned char>{128, 64, 176, 112}));
  // 256 cells with 256 different byte values mean each value from 0 to 255 occurs exactly once, so
  // no threshold is missing or doubled.
  EXPECT_EQ(std::set<unsigned char>(matrix, matrix + 256).size(), 256u);
}

// The shared textures are static members used by many callers, so the test reads them and changes
// nothing.
TEST_F(OvTextureTest, TheSharedTexturesHoldTheirTexels)
{
  ASSERT_NE(OvTexture::msBayer16x16, nullptr);
  const OvImage* bayer = OvTexture::msBayer16x16->getImageSet(OvTexture::ePositiveX).getImage(0);
  unsigned char matrix[256];
  OvTexture::buildBayerMatrix(matrix);
  EXPECT_EQ(bayer->getPixelFormat().getFormatName(), "L8");
  // Compared with a freshly built matrix, which ties the shared texture to the function tested
  // above without repeating its values.
  EXPECT_EQ(bytesOf(*bayer), std::vector<unsigned char>(matrix, matrix + 256));
  // Nearest filtering and repeat go together for a dither pattern: interpolation would blend
  // neighbouring thresholds into values the matrix does not hold.
  EXPECT_EQ(OvTexture::msBayer16x16->getMinifyFilter(), OvTexture::eMinNearest);
  EXPECT_EQ(OvTexture::msBayer16x16->getMagnifyFilter(), OvTexture::eMagNearest);
  EXPECT_EQ(OvTexture::msBayer16x16->getWrapS(), OvTexture::eRepeat);

  const OvImage* transparent = OvTexture::msTransparent->getImageSet(OvTexture::ePositiveX).getImage(0);
  EXPECT_EQ(bytesOf(*transparent), std::vector<unsigned char>(16, 0));
  const OvImage* white = OvTexture::msWhite->getImageSet(OvTexture::ePositiveX).getImage(0);
  EXPECT_EQ(white->getPixelFormat().getFormatName(), "RGB8");
  EXPECT_EQ(bytesOf(*white), std::vector<unsigned char>(12, 255));
  EXPECT_EQ(OvTexture::msRGB->getTextureType(), OvTexture::eTexture1D);
  const OvImage* rgb = OvTexture::msRGB->getImageSet(OvTexture::ePositiveX).getImage(0);
  // Nine bytes are three texels in a row: pure red, green and blue.
  EXPECT_EQ(bytesOf(*rgb), (std::vector<unsigned char>{255, 0, 0, 0, 255, 0, 0, 0, 255}));
  // One reference each: reading the textures must not leave an additional holder behind.
  for (OvTexture* shared : {OvTexture::msTransparent, OvTexture::msWhite, OvTexture::msBayer16x16, OvTexture::msRGB})
    EXPECT_EQ(shared->getNbReferences(), 1);
}

// A plain texture's type is derived from the first image's dimensions: 4 x 0 gives 1D, 4 x 4 gives
// 2D, 4 x 4 x 4 gives 3D, and no image gives eInvalid.
TEST_F(OvTextureTest, TheTypeFollowsTheImageSet)
{
  OvTexture* texture = OvTexture::create();
  EXPECT_EQ(texture->getTextureType(), OvTexture::eInvalid);
  // A new texture starts with both flags set, so tests that look for a change have to reset the
  // flag first.
  EXPECT_TRUE(texture->isParameterModified());
  EXPECT_TRUE(texture->isDataModified());
  const struct
  {
    OvImage* image;
    OvTexture::OvTextureType type;
  } rows[] = {{image("L8", 4, 0), OvTexture::eTexture1D},
              {image("L8", 4, 4), OvTexture::eTexture2D},
              {image("L8", 4, 4, 4), OvTexture::eTexture3D}};
  for (const auto& row : rows) {
    // Version and usage flag are taken afresh for each row; otherwise the change of an earlier row
    // would satisfy the checks of a later one.
    const uint32_t version = texture->getVersion();
    texture->resetIsUsageModified();
    EXPECT_TRUE(texture->setImageSet(OvImageSet(*row.image), OvTexture::ePositiveX));
    EXPECT_EQ(texture->getTextureType(), row.type);
    EXPECT_GT(texture->getVersion(), version);
    EXPECT_TRUE(texture->isUsageModified());
  }
  // Giving an empty set is how the images are taken away; the texture then falls back to invalid
  // instead of keeping its last type.
  texture->setImageSet(OvImageSet(), OvTexture::ePositiveX);
  EXPECT_FALSE(texture->isValid());
  texture->destroy(true);
}

// Setters compare with the stored value and do nothing when it is equal, so a needless set costs
// no update. The border colour is the exception and counts as a change each time.
TEST_F(OvTextureTest, AnEqualParameterChangesNothingButTheBorderColourAlwaysCounts)
{
  OvTexture* texture = OvTexture::create();
  texture->resetParameterModified();
  const uint32_t version = texture->getVersion();
  // These five values are the ones a new texture already has. If a default changes in the class,
  // this block starts to fail and has to follow it.
  texture->setWrapS(OvTexture::eRepeat);
  texture->setMinifyFilter(OvTexture::eMinLinear);
  texture->setMaximumLevel(1000);
  texture->setMinimumLOD(-1000.0f);
  texture->setBiasLOD(0.0f);
  EXPECT_EQ(texture->getVersion(), version);
  EXPECT_FALSE(texture->isParameterModified());
  // Sets the very colour the texture holds, and still the version goes up by one.
  texture->setBorderColor(texture->getBorderColor());
  EXPECT_EQ(texture->getVersion(), version + 1);
  EXPECT_TRUE(texture->isParameterModified());
  texture->resetParameterModified();
  // Not a number compares unequal to whatever is stored, so the equality test in the setter cannot
  // suppress this change.
  texture->setMaximumAnisotropyDegree(std::nanf(""));
  EXPECT_TRUE(texture->isParameterModified());
  texture->destroy(true);
}

// Filters 0 and 1 use no mipmaps, 2 to 5 do. Moving between these groups changes which levels are
// needed and so marks data and usage; moving within a group is a parameter change alone.
TEST_F(OvTextureTest, CrossingTheMipmapBoundaryIsADataChange)
{
  struct Row
  {
    OvTexture::OvMinifyFilter from, to;
    // Expected for both the data and the usage flag, which must agree.
    bool dataChange;
  };
  const Row rows[] = {{OvTexture::eMinLinear, OvTexture::eMinLinearMipmapLinear, true},
                      {OvTexture::eMinNearest, OvTexture::eMinLinear, false},
                      {OvTexture::eMinNearestMipmapNearest, OvTexture::eMinLinearMipmapLinear, false},
                      {OvTexture::eMinNearestMipmapLinear, OvTexture::eMinNearest, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.from << " to " << row.to);
    OvTexture* texture = OvTexture::create();
    // Reaching the starting filter may itself cross the boundary, as from the default eMinLinear
    // to eMinNearestMipmapNearest, so the flags are reset after this call and not before it.
    texture->setMinifyFilter(row.from);
    texture->resetDataModified();
    texture->resetIsUsageModified();
    texture->setMinifyFilter(row.to);
    EXPECT_EQ(texture->isDataModified(), row.dataChange);
    EXPECT_EQ(texture->isUsageModified(), row.dataChange);
    EXPECT_TRUE(texture->isParameterModified());
    texture->destroy(true);
  }
}

// An image tells the texture that holds it about changes, through the set in between. The texture
// is never touched directly after its creation, except to reset its flag.
TEST_F(OvTextureTest, ChangesOfItsImagesMarkTheTexture)
{
  OvPixelFormat* format = OvPixelFormat::create("RGBA8");
  OvTexture* texture = OvTexture::create(*format, 4, 4, true);
  ASSERT_NE(texture, nullptr);
  // Unlike a texture made without arguments, one made for a format starts with nothing marked as
  // changed.
  EXPECT_FALSE(texture->isDataModified());
  EXPECT_FALSE(texture->isParameterModified());
  // The texture hands out its set as const, so the cast is needed to reach the image for editing
  // while it stays in place. A copy of the set would have another owner.
  OvImage* image = texture->getImageSet(OvTexture::ePositiveX).getImage(0) != nullptr
                       ? const_cast<OvImageSet&>(texture->getImageSet(OvTexture::ePositiveX)).editImage(0)
                       : nullptr;
  ASSERT_NE(image, nullptr);
  // 4 x 4 texels of four bytes are 64 bytes.
  EXPECT_EQ(bytesOf(*image), std::vector<unsigned char>(64, 255));
  // A read lock must not cause an upload, so the flag stays clear after unlocking; the write lock
  // below does set it.
  ASSERT_TRUE(image->lock(OvImage::OvLockContext(eRead)));
  image->unlock();
  EXPECT_FALSE(texture->isDataModified());
  ASSERT_TRUE(image->lock(OvImage::OvLockContext(eWrite)));
  image->unlock();
  EXPECT_TRUE(texture->isDataModified());
  texture->resetDataModified();
  const uint32_t version = texture->getVersion();
  // Resizing needs no lock to be noticed. The new size is 8 x 8 x 4 = 256 bytes.
  image->resize(8, 8, 0);
  EXPECT_TRUE(texture->isDataModified());
  EXPECT_GT(texture->getVersion(), version);
  EXPECT_EQ(image->getSize(), 256u);
  texture->destroy(true);
}

// A region is accepted for reading and a write is accepted for the whole texture; the combination
// of the two is refused with a report.
TEST_F(OvTextureTest, AWriteLockWithARegionIsRefused)
{
  OvTexture* texture = OvTexture::create();
  const OvFoundation::OvRect<int> region(0, 0, 2, 2);
  EXPECT_TRUE(texture->lock(OvTexture::OvLockContext(region, eRead)));
  EXPECT_TRUE(texture->lock(OvTexture::OvLockContext(eWrite)));
  // Shows that the accepted locks reported nothing, and empties the list so that each refusal
  // below is seen alone.
  EXPECT_TRUE(mReports.take().empty());
  for (OvAccessMode mode : {eWrite, eReadWrite, eDeviceWrite}) {
    EXPECT_FALSE(texture->lock(OvTexture::OvLockContext(region, mode)));
    // The whole list is compared, so each refusal must report this message once and nothing else.
    EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvTexture::lock() : The download of a dirty region is not "
                                                        "yet implemented - remove the dirty region."});
  }
  // The data flag is set on a new texture, so it has to be cleared before the write lock can prove
  // anything.
  texture->resetDataModified();
  texture->lock(OvTexture::OvLockContext(eReadWrite));
  EXPECT_TRUE(texture->unlock());
  EXPECT_TRUE(texture->isDataModified());
  texture->destroy(true);
}

// A texture made around an existing handle becomes user managed. Others have their handle managed
// for them and must refuse one from outside.
TEST_F(OvTextureTest, OnlyAUserManagedTextureTakesAHandle)
{
  // Wraps handle 7 with a size of 1024 bytes. Nothing is left to upload, as the pixels are already
  // on the device side.
  OvTexture* wrapped = OvTexture::create(OvTexture::eTexture2D, 7, 1024);
  EXPECT_EQ(wrapped->getCreationPolicy(), eUserManaged);
  EXPECT_EQ(wrapped->getDeviceObject(), 7u);
  EXPECT_FALSE(wrapped->isDataModified());
  EXPECT_TRUE(wrapped->updateTextureHandle(9, 2048));
  EXPECT_EQ(wrapped->getDeviceObject(), 9u);
  EXPECT_EQ(wrapped->getDeviceObjectSize(), 2048u);
  OvTexture* plain = OvTexture::create();
  EXPECT_FALSE(plain->updateTextureHandle(9, 2048));
  // The refused call must not store the size either, so the size stays 0.
  EXPECT_EQ(plain->getDeviceObjectSize(), 0u);
  // Handle 9 is a number made up by the test and names no device object. It is replaced by the
  // invalid one before destruction, so that destroying the texture does not act on it.
  wrapped->setDeviceObject(OvGraphicsObject::cInvalidDeviceObject);
  wrapped->destroy(true);
  plain->destroy(true);
}

// Each face has its own image set, owned by the cube. The type is eCubeTexture whatever the
// dimensions of the images.
TEST_F(OvTextureTest, CubeFacesHoldTheirOwnSets)
{
  OvCubeTexture* cube = OvCubeTexture::create(*OvPixelFormat::create("RGB8"), 2, 2);
  EXPECT_EQ(cube->getTextureType(), OvTexture::eCubeTexture);
  EXPECT_EQ(cube->getNbTextureFaces(), 6u);
  // In the order of OvTextureFace, from ePositiveX to eNegativeZ; three bytes per colour as in
  // "RGB8".
  const std::vector<unsigned char> colors[6] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                                {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    const OvImageSet& set = cube->getImageSet(static_cast<OvTexture::OvTextureFace>(f));
    ASSERT_EQ(set.getNbImages(), 1u);
    EXPECT_EQ(std::vector<unsigned char>(set.getImage(0)->getData(), set.getImage(0)->getData() + 3), colors[f]);
    EXPECT_EQ(cube->getTextureFace(set), static_cast<uint32_t>(f));
    EXPECT_EQ(set.getOwner(), cube);
  }
  // A copy holds the same image but is another set. Faces are found by the identity of the set and
  // not by its content, and 0xFFFFFFFF is the answer for a set that is no face.
  const OvImageSet copy(cube->getImageSet(OvTexture::eNegativeY));
  EXPECT_EQ(cube->getTextureFace(copy), 0xFFFFFFFFu);
  std::vector<const OvGraphicsObject*> objects;
  cube->getSubGraphicsObjects(objects, true);
  // Six image sets and the one image in each make twelve objects.
  EXPECT_EQ(objects.size(), 12u);
  cube->destroy(true);

  // One filled face is enough for the cube type, even when it is not the first.
  OvCubeTexture* partial = OvCubeTexture::create();
  partial->setImageSet(OvImageSet(*image("L8", 2, 2)), OvTexture::eNegativeY);
  EXPECT_EQ(partial->getTextureType(), OvTexture::eCubeTexture);
  partial->destroy(true);
}

// A cube made for a pixel format holds one colour per face (red, green, blue, yellow, magenta,
// cyan, alpha 1) in every texel, laid out as the format lays its components out, with
// components of one, two or four bytes, integers or floats; a texture made for a format holds
// 255 in every byte, with no change left to upload.
TEST_F(OvTextureTest, TexturesMadeForAFormatFillEveryTexel)
{
  // Red, green and blue per face; alpha is not listed because it is 1 on each face.
  const float faces[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
  enum Kind
  {
    eInteger,
    eHalf,
    eFloat
  };
  const struct
  {
    const char* format;
    // In "B8G8R8A8" the entry {2, 1, 0, 3} says red is the third component of the texel and blue
    // the first.
    unsigned order[4]; // the place of red, green, blue and alpha among a texel's components; 4: absent
    unsigned bytes;    // of each component
    Kind kind;
  } rows[] = {
      {"RGB8", {0, 1, 2, 4}, 1, eInteger},     {"RGBA8", {0, 1, 2, 3}, 1, eInteger},
      {"B8G8R8A8", {2, 1, 0, 3}, 1, eInteger}, {"A8R8G8B8", {1, 2, 3, 0}, 1, eInteger},
      {"RGB16", {0, 1, 2, 4}, 2, eInteger},    {"RGBA16", {0, 1, 2, 3}, 2, eInteger},
      {"RGB16F", {0, 1, 2, 4}, 2, eHalf},      {"RGBA32F", {0, 1, 2, 3}, 4, eFloat},
      {"RGB32F", {0, 1, 2, 4}, 4, eFloat},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.format);
    // 3 x 5 is odd and not square, so swapped dimensions or padded rows would show: "RGB8" must
    // take exactly 15 x 3 = 45 bytes.
    OvCubeTexture* cube = OvCubeTexture::create(*OvPixelFormat::create(row.format), 3, 5);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->getTextureType(), OvTexture::eCubeTexture);
    // A format without alpha marks it with 4, which leaves three components.
    const unsigned components = row.order[3] == 4 ? 3 : 4;
    const uint64_t pixelSize = components * row.bytes;
    for (int f = 0; f < 6; ++f) {
      SCOPED_TRACE(f);
      const OvImage* image = cube->getImageSet(static_cast<OvTexture::OvTextureFace>(f)).getImage(0);
      ASSERT_NE(image, nullptr);
      ASSERT_EQ(image->getWidth(), 3u);
      ASSERT_EQ(image->getHeight(), 5u);
      ASSERT_NE(image->getData(), nullptr);
      ASSERT_EQ(image->getSize(), 15 * pixelSize);
      for (uint64_t pixel = 0; pixel < 15; ++pixel) {
        const unsigned char* texel = image->getData() + pixel * pixelSize;
        for (unsigned c = 0; c < 4; ++c) {
          if (row.order[c] == 4)
            continue;
          // Offset in bytes: blue of "RGBA16" is component 2 of two bytes each and starts at byte
          // 4 of the texel.
          const unsigned char* at = texel + row.bytes * row.order[c];
          const bool one = c == 3 || faces[f][c] == 1.0f;
          // The largest integer of any width has all bits set, so one rule serves 8 and 16 bit
          // components. The float kinds below replace this pattern.
          std::vector<unsigned char> wanted(row.bytes, one ? 0xFF : 0x00);
          if (row.kind == eHalf)
            wanted = one ? std::vector<unsigned char>{0x00, 0x3C} : std::vector<unsigned char>{0x00, 0x00};
          // 1.0 is 0x3F800000 as a 32 bit float and 0x3C00 as a half, written here with the low
          // byte first, so the expected bytes are those of a little-endian machine.
          if (row.kind == eFloat)
            wanted = one ? std::vector<unsigned char>{0x00, 0x00, 0x80, 0x3F} : std::vector<unsigned char>(4, 0);
          EXPECT_EQ(std::vector<unsigned char>(at, at + row.bytes), wanted) << "pixel " << pixel << " component " << c;
        }
      }
    }
    cube->destroy(true);
  }
  // These textures are filled byte by byte and not by value: in "RGBA32F" four bytes of 255 do not
  // make 1.0 but a value that is not a number. Hence the comparison of bytes.
  for (const char* format : {"L8", "RGB8", "RGBA32F"}) {
    SCOPED_TRACE(format);
    OvTexture* texture = OvTexture::create(*OvPixelFormat::create(format), 5, 3, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getTextureType(), OvTexture::eTexture2D);
    EXPECT_FALSE(texture->isDataModified());
    EXPECT_FALSE(texture->isParameterModified());
    const OvImage* image = texture->getImageSet(OvTexture::ePositiveX).getImage(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(bytesOf(*image), std::vector<unsigned char>(image->getSize(), 255));
    texture->destroy(true);
  }
}

// Runs each test once as text and once as binary, since both encodings must carry the same
// content.
class OvTextureStreamTest : public Testing::OvResourceReportTest, public ::testing::WithParamInterface<OvEncoding>
{
};

// The parameters are moved away from the values of a new texture, such as maximum level 1000 or
// bias 0, so a field lost in the stream would come back as its default and show. WrapS and others
// not set here are not covered.
TEST_P(OvTextureStreamTest, ATextureRoundTripsWithItsParametersAndImages)
{
  OvImage* base = OvImage::create(*OvPixelFormat::create("L8"), 2, 2, 0, false, true);
  // One marked byte is enough to see that the pixels travelled and not just the size.
  base->editData()[1] = 9;
  OvTexture* texture = OvTexture::create(OvImageSet(*base));
  texture->setWrapT(OvTexture::eMirrorOnce);
  texture->setMinifyFilter(OvTexture::eMinLinearMipmapNearest);
  texture->setMagnifyFilter(OvTexture::eMagNearest);
  texture->setMaximumAnisotropyDegree(4.0f);
  texture->setBaseLevel(2);
  texture->setMaximumLevel(7);
  // The fractions here, -2.5, 0.25 and 0.5, are exact in binary, which allows comparing for
  // equality even after going through text.
  texture->setMinimumLOD(-2.5f);
  texture->setBiasLOD(0.25f);
  texture->setBorderColor(OvColor(0.5f, 0.25f, 1.0f, 0.0f));
  texture->setManualMipmapGeneration(true);
  texture->setCreationPolicy(eAlways);
  OvTexture* copy = Testing::roundTrip<OvTexture>(*texture, GetParam());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getTextureType(), OvTexture::eTexture2D);
  EXPECT_EQ(copy->getWrapT(), OvTexture::eMirrorOnce);
  EXPECT_EQ(copy->getMinifyFilter(), OvTexture::eMinLinearMipmapNearest);
  EXPECT_EQ(copy->getMagnifyFilter(), OvTexture::eMagNearest);
  EXPECT_EQ(copy->getMaximumAnisotropyDegree(), 4.0f);
  EXPECT_EQ(copy->getBaseLevel(), 2u);
  EXPECT_EQ(copy->getMaximumLevel(), 7u);
  EXPECT_EQ(copy->getMinimumLOD(), -2.5f);
  EXPECT_EQ(copy->getBiasLOD(), 0.25f);
  EXPECT_EQ(copy->getBorderColor(), OvColor(0.5f, 0.25f, 1.0f, 0.0f));
  EXPECT_TRUE(copy->isManualMipmapGeneration());
  EXPECT_EQ(copy->getCreationPolicy(), eAlways);
  const OvImageSet& set = copy->getImageSet(OvTexture::ePositiveX);
  ASSERT_EQ(set.getNbImages(), 1u);
  EXPECT_EQ(set.getImage(0)->getData()[1], 9);
  // The loaded image must belong to the set inside the copy, not to a temporary set used while
  // reading.
  EXPECT_EQ(set.getImage(0)->getOwner(), &set);
  // A loaded texture is marked as changed, so its parameters are applied on the next update.
  EXPECT_TRUE(copy->isParameterModified());
  EXPECT_TRUE(mReports.take().empty());
  copy->destroy(true);
  texture->destroy(true);
}

// Faces are compared pairwise with the original. They all have different colours, so faces loaded
// in the wrong order would fail.
TEST_P(OvTextureStreamTest, ACubeTextureRoundTripsItsSixFaces)
{
  OvCubeTexture* cube = OvCubeTexture::create(*OvPixelFormat::create("RGB8"), 1, 1);
  OvCubeTexture* copy = Testing::roundTrip<OvCubeTexture>(*cube, GetParam());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getTextureType(), OvTexture::eCubeTexture);
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    const OvImageSet& original = cube->getImageSet(static_cast<OvTexture::OvTextureFace>(f));
    const OvImageSet& read = copy->getImageSet(static_cast<OvTexture::OvTextureFace>(f));
    ASSERT_EQ(read.getNbImages(), 1u);
    EXPECT_EQ(bytesOf(*read.getImage(0)), bytesOf(*original.getImage(0)));
  }
  copy->destroy(true);
  cube->destroy(true);
}

// The lambda gives readable test names; without it the two runs would end in 0 and 1.
INSTANTIATE_TEST_SUITE_P(Encodings, OvTextureStreamTest, ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         [](const ::testing::TestParamInfo<OvEncoding>& info) {
                           return info.param == OvEncoding::eText ? "Text" : "Binary";
                         });

// The K3 text of a texture with its type version changed.
std::string textWithVersion(const OvTexture& texture, const char* version)
{
  std::stringbuf buffer;
  OvFoundation::OvK3TextStream stream(&buffer);
  EXPECT_TRUE(stream.save("K3T_File_1.0", {&texture}));
  std::string text = buffer.str();
  // The stream writes the type name and then its version on the next line. The 2 is the current
  // version of OvTexture, so this text has to follow when the version is raised.
  const std::string from = "<OvTexture>\n2\n";
  const size_t at = text.find(from);
  // When the pattern is missing the text comes back unchanged, with a failure recorded that shows
  // the whole text.
  EXPECT_NE(at, std::string::npos) << text;
  if (at != std::string::npos)
    text.replace(at, from.size(), std::string("<OvTexture>\n") + version + "\n");
  return text;
}

// Version 1 added the LOD bias and version 2 the manual mipmap switch. The reader goes by the
// version number: the text contains both values in each row, and those newer than the stated
// version must keep their defaults.
TEST_F(OvTextureTest, AnOlderStreamSkipsTheFieldsItDidNotHave)
{
  OvTexture* texture = OvTexture::create();
  texture->setBiasLOD(1.5f);
  texture->setManualMipmapGeneration(true);
  const struct
  {
    const char* version;
    float bias;
    bool manual;
  } rows[] = {{"0", 0.0f, false}, {"1", 1.5f, false}, {"2", 1.5f, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.version);
    std::stringbuf input(textWithVersion(*texture, row.version));
    OvFoundation::OvK3TextStream stream(&input);
    std::vector<OvFoundation::OvObject*> objects;
    ASSERT_TRUE(stream.load("K3T_File_1.0", objects, nullptr));
    ASSERT_EQ(objects.size(), 1u);
    const OvTexture* read = OvTexture::cast(objects[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getBiasLOD(), row.bias);
    EXPECT_EQ(read->isManualMipmapGeneration(), row.manual);
    // The texture was saved without images, so it must load as invalid in each version.
    EXPECT_EQ(read->getTextureType(), OvTexture::eInvalid);
    objects[0]->destroy();
  }
  texture->destroy(true);
}

} // namespace

namespace {

// Two textures that share an image are saved, and on loading the second is replaced by the first,
// since a texture for these images exists already.
TEST_P(OvTextureStreamTest, ATextureWhoseImagesAnotherTextureHoldsLoadsAsThatTexture)
{
  OvImage* shared = OvImage::create(*OvPixelFormat::create("L8"), 2, 2, 0, false, true);
  OvTexture* first = OvTexture::create(OvImageSet(*shared));
  // Made from the first texture's set, so both textures hold the same image object and not equal
  // copies.
  OvTexture* second = OvTexture::create(first->getImageSet(OvTexture::ePositiveX));
  // Messages from setting up the shared image are dropped here; they are not what the test is
  // about.
  mReports.take();
  std::stringbuf buffer;
  {
    if (GetParam() == OvEncoding::eText) {
      OvFoundation::OvK3TextStream stream(&buffer);
      ASSERT_TRUE(stream.save("K3T_File_1.0", {first, second}));
    } else {
      OvFoundation::OvK3BinaryStream stream(&buffer);
      ASSERT_TRUE(stream.save("K3T_File_1.0", {first, second}));
    }
  }
  // A fresh buffer made from the written text, so reading begins at its start.
  std::stringbuf input(buffer.str());
  std::vector<OvFoundation::OvObject*> objects;
  if (GetParam() == OvEncoding::eText) {
    OvFoundation::OvK3TextStream stream(&input);
    ASSERT_TRUE(stream.load("K3T_File_1.0", objects, nullptr));
  } else {
    OvFoundation::OvK3BinaryStream stream(&input);
    ASSERT_TRUE(stream.load("K3T_File_1.0", objects, nullptr));
  }
  ASSERT_EQ(objects.size(), 2u);
  // Both entries are one and the same object. It is therefore destroyed once below, although the
  // list has two entries.
  EXPECT_EQ(objects[0], objects[1]);
  OvTexture* read = OvTexture::cast(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getImageSet(OvTexture::ePositiveX).getNbImages(), 1u);
  read->destroy(true);
  second->destroy(true);
  first->destroy(true);
}

} // namespace

namespace {

// Checks the type data from the view of a script: version, base type, constructors and attributes,
// then one write and one read by attribute name.
TEST_F(OvTextureTest, ScriptsReachTheSamplingParametersAsAttributes)
{
  const OvFoundation::OvType& type = OvTexture::getType();
  EXPECT_EQ(type.getVersion(), 2u);
  EXPECT_TRUE(OvCubeTexture::getType().isA(type));
  OvFoundation::OvType::OvNamedMethodVector constructors;
  // The number of constructors has to match the five OvTexture constructor rows in the
  // registration table.
  EXPECT_EQ(type.getConstructors(constructors), 5u);
  for (const char* name : {"ImageURL", "ReferenceImageURL", "WrapS", "WrapT", "WrapR", "MinifyFilter", "MagnifyFilter",
                           "MaximumAnisotropyDegree", "BaseLevel", "MaximumLevel", "MaximumLOD", "MinimumLOD",
                           "BiasLOD", "BorderColor", "ManualMipmapGeneration"})
    EXPECT_NE(type.getAttribute(name), nullptr) << name;
  OvTexture* texture = OvTexture::create();
  const OvFoundation::OvAttributeInterface* level = type.getAttribute("MaximumLevel");
  ASSERT_NE(level, nullptr);
  // The field holds an unsigned number, the type the setter takes.
  ASSERT_TRUE(level->setValue(texture, OvFoundation::OvField(12u), 0));
  EXPECT_EQ(texture->getMaximumLevel(), 12u);
  OvFoundation::OvField read;
  ASSERT_TRUE(type.getAttribute("BiasLOD")->getValue(texture, read, 0));
  EXPECT_EQ(read.getValueCopy<float>(), 0.0f);
  texture->destroy(true);
}

} // namespace

} // namespace OvTextureTestCases
namespace OvTextureTestCases {

namespace {

// The K3 text of a cube whose six 1 x 1 "L8" faces hold 10 to 15, followed by a 1 x 1 image
// holding 99, cut into the part before the five further faces, the five face elements and the
// rest.
struct OvCubeText
{
  // Ends right after the opening of the array, so face elements can be appended directly. The
  // first face is in here too, because it is stored outside the array.
  std::string head;
  // Faces 1 to 5 in order, so element 0 belongs to eNegativeX and holds 11. Each one includes its
  // closing separator.
  std::vector<std::string> faces;
  // Starts with the closing of the array and contains the image saved after the cube.
  std::string tail;
};

OvCubeText cubeText()
{
  OvCubeTexture* cube = OvCubeTexture::create(*OvPixelFormat::create("L8"), 1, 1);
  // The pixel value names the face, so a test can tell from the number which face an image came
  // from.
  for (int f = 0; f < 6; ++f)
    const_cast<OvImageSet&>(cube->getImageSet(static_cast<OvTexture::OvTextureFace>(f))).editImage(0)->editData()[0] =
        static_cast<unsigned char>(10 + f);
  // Saved behind the cube as a marker: if the cube reads too much or too little of the text, this
  // image no longer loads with 99.
  OvImage* after = OvImage::create(*OvPixelFormat::create("L8"), 1, 1, 0, false, true);
  after->editData()[0] = 99;
  std::stringbuf buffer;
  {
    OvFoundation::OvK3TextStream stream(&buffer);
    EXPECT_TRUE(stream.save("K3T_File_1.0", {cube, after}));
  }
  cube->destroy(true);
  after->destroy(true);
  const std::string text = buffer.str();
  OvCubeText cut;
  // The tag is spelled as the stream writes it and must not be corrected here alone, or the text
  // is not found.
  const std::string open = "<additionnalImageSet>\n<array>\n";
  const std::string close = "</array>\n</additionnalImageSet>\n";
  const size_t begin = text.find(open);
  const size_t end = text.find(close);
  EXPECT_NE(begin, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  // Returns with no faces, which the caller notices by their count before indexing them.
  if (begin == std::string::npos || end == std::string::npos)
    return cut;
  cut.head = text.substr(0, begin + open.size());
  cut.tail = text.substr(end);
  const std::string faces = text.substr(begin + open.size(), end - begin - open.size());
  const std::string separator = "</OvImageSet.0>\n \n";
  // The step is made inside the loop, to the position behind the separator just found. The
  // separator stays with its face, so joining head, faces and tail gives the original text again.
  for (size_t at = 0; at < faces.size();) {
    const size_t next = faces.find(separator, at);
    EXPECT_NE(next, std::string::npos);
    if (next == std::string::npos)
      break;
    cut.faces.push_back(faces.substr(at, next + separator.size() - at));
    at = next + separator.size();
  }
  EXPECT_EQ(cut.faces.size(), 5u);
  return cut;
}

// Cubes whose further faces are not the five image sets they should be: a face whose element
// is no image set keeps what it had, missing faces stay empty, elements past the fifth are
// passed over; and the object after the cube reads as it was written.
TEST_F(OvTextureTest, ACubeReadsWhatItsFaceElementsHoldAndNothingElse)
{
  const OvCubeText text = cubeText();
  // Fatal, because the rows below index the elements 0 to 4.
  ASSERT_EQ(text.faces.size(), 5u);
  const std::string image =
      "<OvImage.1 def=\" 40 \" >\n<OvImage>\n1\n</OvImage>\n<format>\nL8\n</format>\n"
      "<width>\n1\n</width>\n<height>\n1\n</height>\n<pixels>\n\"A\"\n</pixels>\n</OvImage.1>\n \n";
  const auto faces = [](std::initializer_list<std::string> elements) {
    std::string all;
    for (const std::string& element : elements)
      all += element;
    return all;
  };
  const std::vector<std::string>& f = text.faces;
  // A face element whose objects take the identifiers from `first` on.
  const auto renumbered = [](std::string element, int first) {
    // The number starts six characters after the match, the length of the searched text, and runs
    // to the next space. With first = 41 the first object gets 41 and the next one 42. This keeps
    // a repeated face from defining the same identifiers twice, and the image above uses 40.
    for (size_t at = element.find("def=\" "); at != std::string::npos; at = element.find("def=\" ", at + 1)) {
      const size_t end = element.find(' ', at + 6);
      element.replace(at + 6, end - at - 6, std::to_string(first++));
    }
    return element;
  };
  // Outside the range of a byte, so it cannot be mistaken for a pixel value.
  const int empty = -1;
  const struct
  {
    const char* name;
    std::string elements;
    int pixels[6]; // each face's pixel, or empty
  } rows[] = {
      {"as written", faces({f[0], f[1], f[2], f[3], f[4]}), {10, 11, 12, 13, 14, 15}},
      {"an image in place of a set", faces({f[0], f[1], image, f[3], f[4]}), {10, 11, 12, empty, 14, 15}},
      {"null in place of a set", faces({f[0], "null\n \n", f[2], f[3], f[4]}), {10, 11, empty, 13, 14, 15}},
      {"two sets only", faces({f[0], f[1]}), {10, 11, 12, empty, empty, empty}},
      {"no set", std::string(), {10, empty, empty, empty, empty, empty}},
      {"seven sets", faces({f[0], f[1], f[2], f[3], f[4], image, renumbered(f[0], 41)}), {10, 11, 12, 13, 14, 15}},
      // The sets read for the faces are copied and dropped: a later reference finds none.
      {"a face referring to the set of the face before",
       faces({f[0], "<OvImageSet.0 use=\" 4 \" >\n</OvImageSet.0>\n \n", f[2], f[3], f[4]}),
       {10, 11, empty, 13, 14, 15}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::stringbuf input(text.head + row.elements + text.tail);
    OvFoundation::OvK3TextStream stream(&input);
    std::vector<OvFoundation::OvObject*> objects;
    // The return value is not looked at; the test rests on the objects that were read, which must
    // be two in each row.
    stream.load("K3T_File_1.0", objects, nullptr);
    ASSERT_EQ(objects.size(), 2u);
    OvCubeTexture* cube = dynamic_cast<OvCubeTexture*>(objects[0]);
    ASSERT_NE(cube, nullptr);
    for (int face = 0; face < 6; ++face) {
      SCOPED_TRACE(face);
      const OvImageSet& set = cube->getImageSet(static_cast<OvTexture::OvTextureFace>(face));
      // Holds for empty faces as well: a failed element must not detach the face's set from the
      // cube.
      EXPECT_EQ(set.getOwner(), cube);
      if (row.pixels[face] == empty) {
        EXPECT_EQ(set.getNbImages(), 0u);
        continue;
      }
      ASSERT_EQ(set.getNbImages(), 1u);
      ASSERT_NE(set.getImage(0)->getData(), nullptr);
      EXPECT_EQ(set.getImage(0)->getData()[0], row.pixels[face]);
      EXPECT_EQ(set.getImage(0)->getOwner(), &set);
    }
    const OvImage* after = OvImage::cast(objects[1]);
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after->getData(), nullptr);
    // Proves that reading went on at the right place after the odd face elements.
    EXPECT_EQ(after->getData()[0], 99);
    for (OvFoundation::OvObject* object : objects)
      static_cast<OvGraphicsObject*>(object)->destroy(true);
    const std::vector<std::string> reports = mReports.take();
    const bool extraFaces = std::string(row.name) == "seven sets";
    // Counts this one message and lets others pass, since a wrong element may be reported in its
    // own way. The seven-set row has two elements too many and still gets a single report.
    EXPECT_EQ(std::count(reports.begin(), reports.end(),
                         "OvCubeTexture::read() : The cube holds more than six faces - the further ones are passed "
                         "over."),
              extraFaces ? 1 : 0);
  }
}

// The device-resize switch counts a change as a usage change only, and a parameter set to a
// value that is not a number is a change every time: it equals nothing, itself included.
TEST_F(OvTextureTest, ResizeSwitchAndUncomparableParametersCountAsChanges)
{
  // Made for a format, so parameter and data flags start clear and the checks below need to reset
  // just the usage flag.
  OvTexture* texture = OvTexture::create(*OvPixelFormat::create("RGBA8"), 2, 2, true);
  ASSERT_NE(texture, nullptr);
  texture->resetIsUsageModified();
  uint32_t version = texture->getVersion();
  // Resizing is allowed by default, so this sets an equal value and must not count.
  texture->setAllowDeviceResize(true);
  EXPECT_EQ(texture->getVersion(), version);
  EXPECT_FALSE(texture->isUsageModified());
  texture->setAllowDeviceResize(false);
  EXPECT_FALSE(texture->isDeviceResizedAllowed());
  EXPECT_EQ(texture->getVersion(), version + 1);
  EXPECT_TRUE(texture->isUsageModified());
  EXPECT_FALSE(texture->isParameterModified());
  EXPECT_FALSE(texture->isDataModified());

  const float nan = std::nanf("");
  const struct
  {
    const char* name;
    // Member pointers let one loop run the same check on each of the four float parameters.
    void (OvTexture::*set)(float);
    float (OvTexture::*get)() const;
  } rows[] = {
      {"minimum LOD", &OvTexture::setMinimumLOD, &OvTexture::getMinimumLOD},
      {"maximum LOD", &OvTexture::setMaximumLOD, &OvTexture::getMaximumLOD},
      {"LOD bias", &OvTexture::setBiasLOD, &OvTexture::getBiasLOD},
      {"anisotropy", &OvTexture::setMaximumAnisotropyDegree, &OvTexture::getMaximumAnisotropyDegree},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The second pass matters most: the stored value is then already not a number, and setting it
    // again must count as a change once more.
    for (int time = 0; time < 2; ++time) {
      texture->resetParameterModified();
      version = texture->getVersion();
      (texture->*row.set)(nan);
      EXPECT_TRUE(std::isnan((texture->*row.get)()));
      EXPECT_EQ(texture->getVersion(), version + 1);
      EXPECT_TRUE(texture->isParameterModified());
    }
  }
  texture->destroy(true);
}

// The application copy of a texture's pixels goes, the images and their sizes stay; a URL
// that loads nothing changes nothing.
TEST_F(OvTextureTest, FreeingTheApplicationDataKeepsTheImages)
{
  // Two levels of one texture, the second half the size of the first.
  OvImageSet set;
  set.push(*image("RGBA8", 4, 4));
  set.push(*image("RGBA8", 2, 2));
  OvTexture* texture = OvTexture::create(set);
  const OvImageSet& own = texture->getImageSet(OvTexture::ePositiveX);
  ASSERT_EQ(own.getNbImages(), 2u);
  texture->freeApplicationData();
  for (unsigned level = 0; level < 2; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(own.getImage(level)->getData(), nullptr);
    // 4 >> 0 is 4 and 4 >> 1 is 2: the widths are still known although the pixels are gone.
    EXPECT_EQ(own.getImage(level)->getWidth(), 4u >> level);
    EXPECT_EQ(own.getImage(level)->getOwner(), &own);
  }
  EXPECT_EQ(texture->getTextureType(), OvTexture::eTexture2D);

  const uint32_t version = texture->getVersion();
  texture->setURL(OvFoundation::OvURL("file:///nonexistent/folder/none.png"));
  // The failed load may leave messages; they are dropped, as the test looks at the texture's state
  // alone.
  mReports.take();
  EXPECT_EQ(texture->getVersion(), version);
  EXPECT_EQ(own.getNbImages(), 2u);
  // The URL that failed is not remembered, so the texture does not claim a source it was never
  // loaded from.
  EXPECT_TRUE(texture->getURL().isEmpty());
  texture->destroy(true);
}

// The face given last decides whether a cube is valid; a cube made from six sets takes each.
TEST_F(OvTextureTest, TheLastFaceGivenDecidesTheCubesType)
{
  OvCubeTexture* cube = OvCubeTexture::create();
  EXPECT_EQ(cube->getTextureType(), OvTexture::eInvalid);
  cube->setImageSet(OvImageSet(*image("L8", 2, 2)), OvTexture::eNegativeY);
  EXPECT_EQ(cube->getTextureType(), OvTexture::eCubeTexture);
  const uint32_t version = cube->getVersion();
  cube->resetIsUsageModified();
  // An empty set on one face makes the whole cube invalid although eNegativeY still holds an
  // image. Filling another face afterwards makes it valid again, even though ePositiveZ stays
  // empty.
  cube->setImageSet(OvImageSet(), OvTexture::ePositiveZ);
  EXPECT_EQ(cube->getTextureType(), OvTexture::eInvalid);
  EXPECT_EQ(cube->getVersion(), version + 1);
  EXPECT_TRUE(cube->isUsageModified());
  EXPECT_EQ(cube->getImageSet(OvTexture::eNegativeY).getNbImages(), 1u);
  cube->setImageSet(OvImageSet(*image("L8", 2, 2)), OvTexture::ePositiveX);
  EXPECT_EQ(cube->getTextureType(), OvTexture::eCubeTexture);
  cube->destroy(true);

  OvImageSet faces[6];
  for (int f = 0; f < 6; ++f)
    faces[f].push(*image("L8", 2, 2));
  OvCubeTexture* made = OvCubeTexture::create(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]);
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    const OvImageSet& set = made->getImageSet(static_cast<OvTexture::OvTextureFace>(f));
    // The cube takes the same image objects and copies no pixels, while their owner becomes the
    // cube's own set and no longer the set they were given in.
    EXPECT_EQ(set.getImage(0), faces[f].getImage(0));
    EXPECT_EQ(set.getImage(0)->getOwner(), &set);
  }
  EXPECT_EQ(made->getTextureType(), OvTexture::eCubeTexture);
  made->destroy(true);
}

// A texture of the default creation policy takes a handle only while the manager's default is
// the application's own management.
TEST_F(OvTextureTest, ADefaultPolicyTakesAHandleOnlyUnderAUserManagedDefault)
{
  OvGraphicsObjectManager* manager = OvGraphicsObjectManager::get();
  ASSERT_NE(manager, nullptr);
  // The default policy belongs to the manager and affects other tests, so it is kept here and
  // restored before the end.
  const OvCreationPolicy before = manager->getDefaultCreationPolicy();
  OvTexture* texture = OvTexture::create();
  texture->setCreationPolicy(eDefaultCreation);
  // With eDefaultCreation the texture asks the manager at the time of the call, so the same
  // texture refuses now and accepts after the default is changed below.
  manager->setDefaultCreationPolicy(eLazy);
  EXPECT_FALSE(texture->updateTextureHandle(5, 64));
  EXPECT_EQ(texture->getDeviceObjectSize(), 0u);
  // A refused handle leaves the pending upload as it was.
  EXPECT_TRUE(texture->isDataModified());
  manager->setDefaultCreationPolicy(eUserManaged);
  EXPECT_TRUE(texture->updateTextureHandle(5, 64));
  EXPECT_EQ(texture->getDeviceObject(), 5u);
  EXPECT_EQ(texture->getDeviceObjectSize(), 64u);
  // Taking a handle clears both flags: the content now comes with the handle and nothing is left
  // to upload.
  EXPECT_FALSE(texture->isDataModified());
  EXPECT_FALSE(texture->isParameterModified());
  // The handle 5 is made up, so it is withdrawn while the texture still exists and before it is
  // destroyed.
  texture->setDeviceObject(OvGraphicsObject::cInvalidDeviceObject);
  manager->setDefaultCreationPolicy(before);
  texture->destroy(true);
}

} // namespace

} // namespace OvTextureTestCases
