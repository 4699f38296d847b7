// Portable grey and pixel maps written by savePGM and savePPM, read back by OpenSceneGraph's
// anymap reader and by the image codec pack. An anymap holds the top line of the picture
// first and an image's row 0 is its bottom line: read back by either, the map is the image.
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "MeshToolsPackage/OvSnapShot.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageCodecs.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvLoadAttribute.h"

#include <gtest/gtest.h>

#ifdef OV_TEST_WITH_OSG
// OpenSceneGraph's image header brings the system's GL header, which the engine's GL loader
// must come before (the tests of a program may share a translation unit).
#include <epoxy/gl.h>
#include <osg/Image>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#endif

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOsgPeerPortableMapTestCases {

#ifndef OV_TEST_WITH_OSG

TEST(OvOsgPeerPortableMapTest, NeedsOpenSceneGraph)
{
  GTEST_SKIP() << "OpenSceneGraph (libopenscenegraph-dev) was not found when the tests were configured";
}

#else

using namespace OvGraphics;
using OvFoundation::OvObject;

class OvOsgPeerPortableMapTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-osg-peer-pnm-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mRoot = pattern;
  }
  void TearDown() override
  {
    for (OvImage* image : mHeld) {
      image->removeReference();
      image->destroy(true);
    }
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
  }

  OvImage* hold(OvImage* image)
  {
    if (image != nullptr) {
      image->addReference();
      mHeld.push_back(image);
    }
    return image;
  }

  // An image whose every byte differs from its neighbours', so that a turned, mirrored or
  // shifted read shows.
  OvImage* pattern(const std::string& format, unsigned width, unsigned height)
  {
    OvImage* image = hold(OvImage::create(*OvPixelFormat::create(format), width, height, 0, false, true));
    for (uint64_t i = 0; i < image->getSize(); ++i)
      image->editData()[i] = uint8_t((i * 37 + i / 5 + 11) & 0xFF);
    return image;
  }

  OvImage* packRead(const std::string& file)
  {
    OvFoundation::OvURL where;
    where.fromLocalPath(file);
    OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> attribute = new OvFoundation::OvLoadAttribute;
    attribute->mRequestedType = &OvImage::getType();
    std::vector<OvObject*> objects;
    OvFoundation::OvIOManager::get().loadObjects(where, objects, *attribute);
    return objects.size() == 1 ? hold(OvImage::cast(objects[0])) : nullptr;
  }

  std::string mRoot;
  std::vector<OvImage*> mHeld;
};

// Each written map is read by OpenSceneGraph and by the pack with the image's own size and
// rows, each value the byte stored (alpha left out).
TEST_F(OvOsgPeerPortableMapTest, WrittenMapsReadBackWithTheImagesValues)
{
  ASSERT_NE(Codecs::OvImageCodecs::get(), nullptr);
  if (osgDB::Registry::instance()->getReaderWriterForExtension("pnm") == nullptr)
    GTEST_SKIP() << "OpenSceneGraph's anymap reader is not installed";
  const struct
  {
    const char* format;
    const char* name;
    unsigned stored;  // bytes per pixel in the image
    unsigned written; // values per pixel in the file
  } cases[] = {
      {"L8", "grey.pgm", 1, 1},
      {"L8A8", "grey-alpha.pgm", 2, 1},
      {"R8G8B8", "colour.ppm", 3, 3},
      {"R8G8B8A8", "colour-alpha.ppm", 4, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned width = 9, height = 5;
    const OvImage* image = pattern(c.format, width, height);
    const std::string file = mRoot + "/" + c.name;
    ASSERT_TRUE(c.written == 1 ? savePGM(file, *image) : savePPM(file, *image));

    osg::ref_ptr<osg::Image> theirs = osgDB::readRefImageFile(file);
    ASSERT_TRUE(theirs.valid());
    ASSERT_EQ(theirs->s(), int(width));
    ASSERT_EQ(theirs->t(), int(height));
    const OvImage* ours = packRead(file);
    ASSERT_NE(ours, nullptr);
    ASSERT_EQ(ours->getWidth(), width);
    ASSERT_EQ(ours->getHeight(), height);
    const unsigned ourBytes = c.written == 1 ? 1 : 3;
    ASSERT_EQ(ours->getPixelFormat().getFormatName(), c.written == 1 ? "L8" : "R8G8B8");

    unsigned wrong = 0;
    for (unsigned row = 0; row < height; ++row)
      for (unsigned x = 0; x < width; ++x) {
        const unsigned char* stored = image->getLine(row, 0) + x * c.stored;
        // OpenSceneGraph's row t counts from the bottom when its origin says so.
        const unsigned t = theirs->getOrigin() == osg::Image::BOTTOM_LEFT ? row : height - 1 - row;
        const osg::Vec4 colour = theirs->getColor(x, t);
        const unsigned char* read = ours->getLine(row, 0) + x * ourBytes;
        for (unsigned k = 0; k < 3; ++k) {
          const unsigned channel = c.written == 1 ? 0 : k;
          const long peer = std::lround(colour[k] * 255.0f);
          if (peer != stored[channel] || read[c.written == 1 ? 0 : k] != stored[channel])
            if (wrong++ == 0)
              ADD_FAILURE() << "row " << row << ", column " << x << ", channel " << k << ": stored "
                            << unsigned(stored[channel]) << ", OpenSceneGraph " << peer << ", the pack "
                            << unsigned(read[c.written == 1 ? 0 : k]);
        }
      }
    EXPECT_EQ(wrong, 0u);
  }
}

#endif

} // namespace OvOsgPeerPortableMapTestCases
