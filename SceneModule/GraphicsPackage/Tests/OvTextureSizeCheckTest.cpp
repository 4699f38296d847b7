#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTextureSizeCheckTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvApplicationSettingsManager;

namespace {

void release(OvGraphicsObject* object)
{
  object->removeReference();
  object->destroy(true);
}

std::vector<unsigned char> bytesOf(const OvImage& image)
{
  return std::vector<unsigned char>(image.getData(), image.getData() + image.getSize());
}

void fill(OvImage& image, unsigned seed)
{
  for (uint64_t i = 0; i < image.getSize(); ++i)
    image.editData()[i] = static_cast<unsigned char>(seed + i * 13 + (i >> 5));
}

GLint levelParameter(GLenum target, GLint level, GLenum name)
{
  GLint value = -1;
  glGetTexLevelParameteriv(target, level, name, &value);
  return value;
}

class OvTextureSizeCheckTest : public OvSmallDeviceTest<>
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    if (!OvGraphics::OpenGL::getSupportedExtensions().OpenGL13)
      GTEST_SKIP() << "the device read no OpenGL 1.3";
    mState = OvTextureUnitState::create();
    mState->addReference();
    mReports.install(32);
  }
  void TearDown() override
  {
    OvApplicationSettingsManager::addOrUpdateSetting(OvAPITextureUnit::scMipmapState, 0);
    OvApplicationSettingsManager::addOrUpdateSetting(OvAPITextureUnit::scProxyTexturesState, 1);
    mReports.uninstall();
    if (mState != nullptr)
      release(mState);
    OvSmallDeviceTest::TearDown();
  }
  void bind(OvTexture& texture)
  {
    mState->setTexture(&texture);
    device().setTextureUnitState(0, *mState);
  }
  // A 2D image twice as wide as the driver takes, two rows high.
  OvTexture* makeTooWide()
  {
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum);
    mMaximum = unsigned(maximum);
    OvTexture* texture = OvTexture::create(*OvPixelFormat::create("L8"), 2 * mMaximum, 2, true);
    fill(*const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0)), 1);
    texture->setMinifyFilter(OvTexture::eMinNearest);
    texture->addReference();
    return texture;
  }

  OvTextureUnitState* mState = nullptr;
  OvFoundation::Testing::OvReportCollector mReports;
  unsigned mMaximum = 0;
};

// A level wider than the driver takes is tried at halved sizes until the driver accepts one,
// then rescaled to it with a warning; the texture's set keeps the rescaled image, and trials
// on the real target ("proxyTextures" 0) give the same result.
TEST_F(OvTextureSizeCheckTest, ALevelTheDriverRefusesIsRescaledToTheSizeItTakes)
{
  for (int proxies : {1, 0}) {
    SCOPED_TRACE(proxies ? "proxy trials" : "trials on the real target");
    OvApplicationSettingsManager::addOrUpdateSetting(OvAPITextureUnit::scProxyTexturesState, proxies);
    OvTexture* texture = makeTooWide();
    bind(*texture);
    ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    const OvImage& image = *texture->getImageSet(OvTexture::ePositiveX).getImage(0);
    EXPECT_EQ(image.getWidth(), mMaximum);
    EXPECT_EQ(image.getHeight(), 1u);
    const std::vector<std::string> taken = mReports.take();
    ASSERT_EQ(taken.size(), 1u) << mReports.getOutput();
    EXPECT_NE(taken[0].find("Rescaling 2D texture <L8> \""), std::string::npos) << taken[0];
    EXPECT_NE(taken[0].find("\" from " + std::to_string(2 * mMaximum) + "x2 to " + std::to_string(mMaximum) + "x1."),
              std::string::npos)
        << taken[0];
    glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
    EXPECT_EQ(levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), GLint(mMaximum));
    EXPECT_EQ(levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT), 1);
    // The driver holds the rescaled image byte for byte.
    std::vector<unsigned char> level(image.getSize());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, level.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(level, bytesOf(image));
    mState->setTexture(nullptr);
    device().setTextureUnitState(0, *mState);
    release(texture);
  }
}

// Without the size check, or for a texture that does not allow resizing, nothing is
// rescaled; a compressed or too small image is reported as not rescalable.
TEST_F(OvTextureSizeCheckTest, NothingIsRescaledWithoutTheCheckOrThePermission)
{
  device().disableTextureCheck();
  OvTexture* unchecked = makeTooWide();
  bind(*unchecked);
  EXPECT_EQ(unchecked->getImageSet(OvTexture::ePositiveX).getImage(0)->getWidth(), 2 * mMaximum);
  device().enableTextureCheck();
  mState->setTexture(nullptr);
  device().setTextureUnitState(0, *mState);
  release(unchecked);
  mReports.take();

  OvTexture* fixed = makeTooWide();
  fixed->setAllowDeviceResize(false);
  bind(*fixed);
  // With non-power-of-two support the level passes the check as it is; the driver would refuse
  // it, so it is reported as larger than the device takes and not sent.
  EXPECT_EQ(fixed->getImageSet(OvTexture::ePositiveX).getImage(0)->getWidth(), 2 * mMaximum);
  const std::vector<std::string> taken = mReports.take();
  ASSERT_EQ(taken.size(), 1u) << mReports.getOutput();
  EXPECT_NE(taken[0].find(OvGraphics::OpenGL::getSupportedExtensions().ARB_texture_non_power_of_two
                              ? "is larger than the device takes"
                              : "Could not rescale 2D texture <L8>"),
            std::string::npos)
      << taken[0];
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  mState->setTexture(nullptr);
  device().setTextureUnitState(0, *mState);
  release(fixed);
}

// Without the size check, a level wider, higher or deeper than the driver takes is reported
// with its size and the device's limit and not sent: no OpenGL error is left behind and the
// driver's level stays undefined, whatever the texture type.
TEST_F(OvTextureSizeCheckTest, ALevelPastTheDevicesLimitIsReportedWithoutTheCheck)
{
  GLint maximum2D = 0;
  GLint maximum3D = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum2D);
  glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &maximum3D);
  const unsigned wide = 2 * unsigned(maximum2D);
  const unsigned deep = 2 * unsigned(maximum3D);
  struct Row
  {
    const char* name;
    unsigned width, height, depth;
    GLenum target;
    std::string report;
  };
  const Row rows[] = {
      {"Wide1D", wide, 0, 0, GL_TEXTURE_1D,
       "OvAPITextureUnit::set1DImageSet() : The level 0 of \"\" (" + std::to_string(wide) + ")"},
      {"Wide2D", wide, 2, 0, GL_TEXTURE_2D,
       "OvAPITextureUnit::set2DImageSet() : The level 0 of \"\" (" + std::to_string(wide) + "x2)"},
      {"High2D", 2, wide, 0, GL_TEXTURE_2D,
       "OvAPITextureUnit::set2DImageSet() : The level 0 of \"\" (2x" + std::to_string(wide) + ")"},
      {"Deep3D", 2, 1, deep, GL_TEXTURE_3D,
       "OvAPITextureUnit::set3DImageSet() : The level 0 of \"\" (2x1x" + std::to_string(deep) + ")"},
  };
  device().disableTextureCheck();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvImageSet set;
    OvImage* image = OvImage::create(*OvPixelFormat::create("L8"), row.width, row.height, row.depth, false, true);
    fill(*image, 3);
    set.push(*image);
    OvTexture* texture = OvTexture::create(set);
    texture->addReference();
    texture->setMinifyFilter(OvTexture::eMinNearest);
    bind(*texture);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const std::vector<std::string> taken = mReports.take();
    ASSERT_EQ(taken.size(), 1u) << mReports.getOutput();
    EXPECT_NE(taken[0].find(row.report), std::string::npos) << taken[0];
    const GLint limit = row.target == GL_TEXTURE_3D ? maximum3D : maximum2D;
    EXPECT_NE(taken[0].find(" is larger than the device takes (" + std::to_string(limit) + "); it is not sent."),
              std::string::npos)
        << taken[0];
    ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    glBindTexture(row.target, texture->getDeviceObject());
    EXPECT_EQ(levelParameter(row.target, 0, GL_TEXTURE_WIDTH), 0);
    mState->setTexture(nullptr);
    device().setTextureUnitState(0, *mState);
    release(texture);
  }
  device().enableTextureCheck();
}

// A 3D image set is uploaded level for level, byte for byte, at odd sizes.
TEST_F(OvTextureSizeCheckTest, A3DImageSetIsUploadedExactly)
{
  OvImageSet set;
  OvImage* image = OvImage::create(*OvPixelFormat::create("R8G8B8"), 3, 5, 2, false, true);
  fill(*image, 4);
  set.push(*image);
  OvTexture* texture = OvTexture::create(set);
  texture->addReference();
  ASSERT_EQ(texture->getTextureType(), OvTexture::eTexture3D);
  texture->setMinifyFilter(OvTexture::eMinNearest);
  bind(*texture);
  ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject) << mReports.getOutput();
  const OvImage& held = *texture->getImageSet(OvTexture::ePositiveX).getImage(0);
  glBindTexture(GL_TEXTURE_3D, texture->getDeviceObject());
  EXPECT_EQ(levelParameter(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH), 2);
  std::vector<unsigned char> level(held.getSize() + 1, 0xAB);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_3D, 0, GL_RGB, GL_UNSIGNED_BYTE, level.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  EXPECT_EQ(level.back(), 0xAB);
  level.pop_back();
  EXPECT_EQ(level, bytesOf(held));
  EXPECT_TRUE(mReports.take().empty()) << mReports.getOutput();
  mState->setTexture(nullptr);
  device().setTextureUnitState(0, *mState);
  release(texture);

  // A single 3D image with a mipmap filter is not uploaded.
  OvImageSet single;
  single.push(*OvImage::create(*OvPixelFormat::create("R8G8B8"), 4, 4, 4, false, true));
  OvTexture* mipmapped = OvTexture::create(single);
  mipmapped->addReference();
  mipmapped->setMinifyFilter(OvTexture::eMinLinearMipmapLinear);
  mipmapped->setMaximumLevel(10);
  bind(*mipmapped);
  EXPECT_EQ(mipmapped->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  const std::vector<std::string> taken = mReports.take();
  ASSERT_FALSE(taken.empty());
  EXPECT_NE(taken[0].find("Mipmaps generation of 3D texture is not implemented."), std::string::npos);
  mState->setTexture(nullptr);
  device().setTextureUnitState(0, *mState);
  release(mipmapped);
}

// With the "mipmap" setting and the driver's mipmap generation, a chain built here leaves
// GL_GENERATE_MIPMAP on; a changed region of the single image then goes alone and the driver
// rebuilds the smaller levels from it.
TEST_F(OvTextureSizeCheckTest, TheMipmapSettingLetsTheDriverRegenerateTheLevels)
{
  if (!OvGraphics::OpenGL::getSupportedExtensions().SGIS_generate_mipmap)
    GTEST_SKIP() << "no GL_SGIS_generate_mipmap";
  OvApplicationSettingsManager::addOrUpdateSetting(OvAPITextureUnit::scMipmapState, 1);
  OvTexture* texture = OvTexture::create(*OvPixelFormat::create("R8G8B8A8"), 4, 4, true);
  texture->addReference();
  OvImage& image = *const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
  std::fill(image.editData(), image.editData() + image.getSize(), 0x20);
  texture->setMinifyFilter(OvTexture::eMinNearestMipmapNearest);
  texture->setMaximumLevel(1000);
  bind(*texture);
  ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
  GLint generate = -1;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, &generate);
  EXPECT_EQ(generate, 1);

  std::fill(image.editData(), image.editData() + image.getSize(), 0x80);
  ASSERT_TRUE(texture->lock(OvTexture::OvLockContext(
      OvFoundation::OvBox<int>(OvFoundation::OvVec3<int>(0, 0, 0), OvFoundation::OvVec3<int>(4, 4, 1)), eRead)));
  texture->setDataModified();
  EXPECT_TRUE(device().uploadData(*texture));
  texture->unlock();
  glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
  std::vector<unsigned char> smallest(4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 2, GL_RGBA, GL_UNSIGNED_BYTE, smallest.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  EXPECT_EQ(smallest, std::vector<unsigned char>(4, 0x80));
  mState->setTexture(nullptr);
  device().setTextureUnitState(0, *mState);
  release(texture);

  // Without the setting the flag is left alone (off).
  OvApplicationSettingsManager::addOrUpdateSetting(OvAPITextureUnit::scMipmapState, 0);
  OvTexture* plain = OvTexture::create(*OvPixelFormat::create("R8G8B8A8"), 4, 4, true);
  plain->addReference();
  plain->setMinifyFilter(OvTexture::eMinNearestMipmapNearest);
  plain->setMaximumLevel(1000);
  bind(*plain);
  glBindTexture(GL_TEXTURE_2D, plain->getDeviceObject());
  glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, &generate);
  EXPECT_EQ(generate, 0);
  mState->setTexture(nullptr);
  device().setTextureUnitState(0, *mState);
  release(plain);
}

} // namespace

} // namespace OvTextureSizeCheckTestCases
