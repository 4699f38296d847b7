#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "StreamPackage/OvIOManager.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvImageFileTestCases {

using namespace OvGraphics;

namespace {

// Saves through the IO manager into object files of a temporary folder and loads them back
// with the classes' own URL constructors.
class OvImageFileTest : public Testing::OvResourceReportTest, public ::testing::WithParamInterface<const char*>
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-image-files-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mRoot = pattern;
  }
  void TearDown() override
  {
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
    Testing::OvResourceReportTest::TearDown();
  }

  // A file of the parameter's extension ("k3a" text, "k3b" binary).
  OvFoundation::OvURL save(const std::string& name, const OvFoundation::OvObject& object)
  {
    OvFoundation::OvURL url;
    url.fromLocalPath(mRoot + "/" + name + "." + GetParam());
    EXPECT_TRUE(OvFoundation::OvIOManager::get().saveObjects(url, {&object}, OvFoundation::OvSaveAttribute::null()));
    return url;
  }

  std::string mRoot;
};

TEST_P(OvImageFileTest, EachClassLoadsBackFromItsFile)
{
  OvImage* image = OvImage::create(*OvPixelFormat::create("R8G8B8"), 2, 2, 0, false, true);
  image->editData()[5] = 17;
  const OvFoundation::OvURL imageURL = save("image", *image);
  OvImage* loaded = OvImage::create(imageURL, nullptr);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getData()[5], 17);
  EXPECT_EQ(&loaded->getPixelFormat(), &image->getPixelFormat());

  OvImageSet* set = OvImageSet::create(imageURL);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->getNbImages(), 1u);
  EXPECT_EQ(set->getImage(0)->getData()[5], 17);

  OvTexture* texture = OvTexture::create(OvImageSet(*image));
  texture->setWrapR(OvTexture::eClampEdge);
  OvTexture* loadedTexture = OvTexture::create(save("texture", *texture));
  ASSERT_NE(loadedTexture, nullptr);
  EXPECT_EQ(loadedTexture->getWrapR(), OvTexture::eClampEdge);
  EXPECT_EQ(loadedTexture->getImageSet(OvTexture::ePositiveX).getImage(0)->getData()[5], 17);

  OvTexture* byURL = OvTexture::create();
  byURL->setURL(imageURL);
  EXPECT_EQ(byURL->getURL(), imageURL);
  EXPECT_EQ(byURL->getTextureType(), OvTexture::eTexture2D);
  ASSERT_EQ(byURL->getImageSet(OvTexture::ePositiveX).getNbImages(), 1u);
  EXPECT_EQ(byURL->getImageSet(OvTexture::ePositiveX).getImage(0)->getData()[5], 17);
  byURL->destroy(true);

  OvCubeTexture* cube = OvCubeTexture::create(*OvPixelFormat::create("RGB8"), 1, 1);
  OvCubeTexture* loadedCube = OvCubeTexture::create(save("cube", *cube));
  ASSERT_NE(loadedCube, nullptr);
  EXPECT_EQ(loadedCube->getTextureType(), OvTexture::eCubeTexture);
  EXPECT_TRUE(mReports.take().empty());

  // A texture from a file of another class is refused with a report (the object file reader
  // already refuses an object of another type than the one asked for).
  EXPECT_EQ(OvTexture::create(imageURL), nullptr);
  EXPECT_EQ(OvCubeTexture::create(save("plain", *texture)), nullptr);
  EXPECT_EQ(mReports.take(), (std::vector<std::string>{"OvObject::create(OvStream& pStream): The created object is "
                                                       "not of the expected type. Expected OvTexture, got OvImage",
                                                       "OvObject::create(OvStream& pStream): The created object is "
                                                       "not of the expected type. Expected OvCubeTexture, got "
                                                       "OvTexture"}));

  // The texture's set holds the only reference on the first image: it goes with the texture.
  for (OvGraphicsObject* object :
       std::initializer_list<OvGraphicsObject*>{loadedCube, cube, loadedTexture, texture, set, loaded})
    object->destroy(true);
}

TEST_P(OvImageFileTest, AMissingFileGivesNothing)
{
  OvFoundation::OvURL url;
  url.fromLocalPath(mRoot + "/missing." + GetParam());
  EXPECT_EQ(OvImage::create(url, nullptr), nullptr);
  EXPECT_EQ(OvImageSet::create(url), nullptr);
  EXPECT_EQ(OvTexture::create(url), nullptr);
  mReports.take();
  OvTexture* texture = OvTexture::create();
  const uint32_t version = texture->getVersion();
  texture->setURL(url);
  EXPECT_EQ(texture->getVersion(), version);
  EXPECT_EQ(texture->getImageSet(OvTexture::ePositiveX).getNbImages(), 0u);
  texture->destroy(true);
}

INSTANTIATE_TEST_SUITE_P(Encodings, OvImageFileTest, ::testing::Values("k3a", "k3b"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

} // namespace OvImageFileTestCases
