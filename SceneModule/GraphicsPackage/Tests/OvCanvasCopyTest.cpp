#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvPrimitiveSection.h"
#include "GraphicsPackage/OvStencilFunction.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "ResourcePackage/OvAttributeFormat.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvCanvasCopyTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvBox;
using OvFoundation::OvRect;
using OvFoundation::OvVec3;

namespace {

const unsigned cCanvasSize = 16;

void release(OvGraphicsObject* object)
{
  object->removeReference();
  object->destroy(true);
}

std::vector<unsigned char> bytesOf(const OvImage& image)
{
  return std::vector<unsigned char>(image.getData(), image.getData() + image.getSize());
}

// The canvas pixels of a rectangle as RGBA bytes, tightly packed.
std::vector<unsigned char> readCanvas(int x, int y, int w, int h)
{
  std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  return pixels;
}

// Paints the whole canvas with RGBA texels that differ from one to the next, straight through
// OpenGL, and checks that they arrived; returns them.
std::vector<unsigned char> paintCanvas()
{
  std::vector<unsigned char> pixels(cCanvasSize * cCanvasSize * 4);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<unsigned char>(i * 7 + (i >> 6) * 3 + 1);
  // Whatever the device left on would alter the texels.
  for (GLenum state :
       {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_ALPHA_TEST, GL_BLEND, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_FOG, GL_SCISSOR_TEST})
    glDisable(state);
  glUseProgram(0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glWindowPos2i(0, 0);
  glDrawPixels(cCanvasSize, cCanvasSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  EXPECT_EQ(readCanvas(0, 0, cCanvasSize, cCanvasSize), pixels);
  return pixels;
}

OvImage* makeImage(const char* format, unsigned width, unsigned height, unsigned seed)
{
  OvImage* image = OvImage::create(*OvPixelFormat::create(format), width, height, 0, false, true);
  for (uint64_t i = 0; i < image->getSize(); ++i)
    image->editData()[i] = static_cast<unsigned char>(seed + i * 11 + (i >> 4));
  image->addReference();
  return image;
}

OvTexture* makeTexture(const char* format, unsigned width, unsigned height)
{
  OvTexture* texture = OvTexture::create(*OvPixelFormat::create(format), width, height, true);
  texture->setMinifyFilter(OvTexture::eMinNearest);
  texture->setMagnifyFilter(OvTexture::eMagNearest);
  texture->addReference();
  return texture;
}

OvImage& imageOf(OvTexture& texture, unsigned level = 0)
{
  return *const_cast<OvImage*>(texture.getImageSet(OvTexture::ePositiveX).getImage(level));
}

bool contains(const std::vector<std::string>& reports, const std::string& text)
{
  for (const std::string& report : reports)
    if (report.find(text) != std::string::npos)
      return true;
  return false;
}

class OvCanvasCopyTest : public OvSmallDeviceTest<::testing::Test, cCanvasSize>
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    if (!OvGraphics::OpenGL::getSupportedExtensions().OpenGL13)
      GTEST_SKIP() << "the device read no OpenGL 1.3";
    mDevice->canvas().setGraphicsDevice(mDevice->get());
    mState = OvTextureUnitState::create();
    mState->addReference();
    mReports.install(32);
  }
  void TearDown() override
  {
    mReports.uninstall();
    if (mState != nullptr)
      release(mState);
    OvSmallDeviceTest::TearDown();
  }
  OvCanvas& canvas() { return mDevice->canvas(); }
  OvTextureSection& section() { return device().editTextureSection(); }
  void bindThroughUnit0(OvTexture& texture)
  {
    mState->setTexture(&texture);
    device().setTextureUnitState(0, *mState);
    ASSERT_NE(texture.getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject) << mReports.getOutput();
  }
  // The driver's level 0 of the 2D texture as RGBA bytes.
  std::vector<unsigned char> readTexture(const OvTexture& texture, unsigned width, unsigned height)
  {
    std::vector<unsigned char> texels(size_t(width) * height * 4 + 1, 0xAB);
    glBindTexture(GL_TEXTURE_2D, texture.getDeviceObject());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(texels.back(), 0xAB);
    texels.pop_back();
    return texels;
  }

  OvTextureUnitState* mState = nullptr;
  OvFoundation::Testing::OvReportCollector mReports;
};

struct OvFormatRow
{
  const char* name;
  const char* format;
  unsigned width, height;
  int x, y;
};

class OvCanvasImageRoundTripTest : public OvCanvasCopyTest, public ::testing::WithParamInterface<OvFormatRow>
{
protected:
  // Draws an image of the row's format onto the canvas at the row's region and reads the
  // region back into another image of that format, whose bytes must be the drawn image's.
  // Gives the drawn image; the caller releases it.
  OvImage* drawAndReadBack(const OvFormatRow& row)
  {
    OvImage* image = makeImage(row.format, row.width, row.height, 9);
    EXPECT_TRUE(
        canvas().lock(OvCanvas::OvLockContext(OvRect<int>(row.x, row.y, int(row.width), int(row.height)), eRead)));
    EXPECT_TRUE(device().copyData(*image, canvas()));
    OvImage* read = OvImage::create(image->getPixelFormat(), row.width, row.height, 0, false, true);
    read->addReference();
    EXPECT_TRUE(section().copyData(canvas(), *read));
    EXPECT_EQ(bytesOf(*read), bytesOf(*image));
    canvas().unlock();
    release(read);
    return image;
  }
};

// An image drawn onto the canvas at the region's origin lands there texel for texel, and the
// canvas region read back into another image gives the same bytes, rows of odd sizes
// included; the pack and unpack settings of the driver are back afterwards.
TEST_P(OvCanvasImageRoundTripTest, AnImageDrawnAndReadBackKeepsItsBytes)
{
  const OvFormatRow& row = GetParam();
  OvImage* image = drawAndReadBack(row);
  // The texels reached the canvas at the region, as the driver reads them itself.
  const std::vector<unsigned char> pixels = readCanvas(row.x, row.y, int(row.width), int(row.height));
  const uint32_t texel = image->getPixelFormat().getBlockSize() / 8;
  const uint32_t line = image->getLineSizeInBytes();
  for (unsigned y = 0; y < row.height; ++y)
    for (unsigned x = 0; x < row.width; ++x) {
      const unsigned char* source = image->getData() + y * line + x * texel;
      const unsigned char* pixel = &pixels[(y * row.width + x) * 4];
      const bool bgr = image->getPixelFormat().getFormatName()[0] == 'B';
      ASSERT_EQ(pixel[0], source[bgr ? 2 : 0]) << x << ", " << y;
      ASSERT_EQ(pixel[1], source[1]) << x << ", " << y;
      ASSERT_EQ(pixel[2], source[bgr ? 0 : 2]) << x << ", " << y;
    }
  for (GLenum name : {GL_PACK_ROW_LENGTH, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS}) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    EXPECT_EQ(value, 0) << std::hex << name;
  }
  EXPECT_TRUE(mReports.take().empty()) << mReports.getOutput();
  release(image);
}

INSTANTIATE_TEST_SUITE_P(Formats, OvCanvasImageRoundTripTest,
                         ::testing::Values(OvFormatRow{"RGBAAtOrigin", "R8G8B8A8", 5, 3, 0, 0},
                                           OvFormatRow{"RGBOddWidth", "R8G8B8", 5, 3, 2, 1},
                                           OvFormatRow{"BGRAOffset", "B8G8R8A8", 7, 4, 6, 9},
                                           OvFormatRow{"RGBWholeCanvas", "R8G8B8", 16, 16, 0, 0},
                                           OvFormatRow{"BGROddWidth", "B8G8R8", 5, 3, 1, 2}),
                         [](const ::testing::TestParamInfo<OvFormatRow>& info) {
                           return std::string(info.param.name);
                         });

class OvCanvasGreyRoundTripTest : public OvCanvasImageRoundTripTest
{
};

// An image of grey levels (with or without alpha) drawn onto the canvas and read back into an
// image of its format gives its own bytes, not the sum of the canvas's three colour channels;
// the driver's pixel transfer is as it was afterwards.
TEST_P(OvCanvasGreyRoundTripTest, AGreyImageDrawnAndReadBackKeepsItsBytes)
{
  const OvFormatRow& row = GetParam();
  OvImage* image = drawAndReadBack(row);
  for (GLenum name : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE}) {
    GLfloat value = -1.0f;
    glGetFloatv(name, &value);
    EXPECT_EQ(value, 1.0f) << std::hex << name;
  }
  EXPECT_TRUE(mReports.take().empty()) << mReports.getOutput();
  release(image);
}

INSTANTIATE_TEST_SUITE_P(Formats, OvCanvasGreyRoundTripTest,
                         ::testing::Values(OvFormatRow{"Luminance", "L8", 5, 3, 1, 2},
                                           OvFormatRow{"LuminanceAlpha", "L8A8", 3, 5, 4, 0},
                                           OvFormatRow{"Alpha", "A8", 7, 1, 0, 3}),
                         [](const ::testing::TestParamInfo<OvFormatRow>& info) {
                           return std::string(info.param.name);
                         });

// An image drawn onto the canvas lands as it is whatever the draws before it left applied on
// the device: a colour mask that writes only some channels, fog, a stencil test that passes
// nothing, a scissor rectangle elsewhere. Afterwards the device's units and OpenGL agree.
TEST_F(OvCanvasCopyTest, AnImageDrawnOntoTheCanvasIgnoresTheStatesOfTheDrawsBefore)
{
  const OvColorFunction greenAndAlpha(0x0F0F);
  OvColorFunction changing(0x0F0F);
  const OvFogFunction redFog(OvFogFunction::eLinear, OvFoundation::OvColor(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, -2.0f, -1.0f);
  const OvStencilFunction none(OvStencilFunction::eNever, OvStencilFunction::eKeep, OvStencilFunction::eKeep,
                               OvStencilFunction::eKeep, 0xFF, 0xFF);
  const OvScissorFunction corner(OvRect<int>(0, 0, 1, 1));
  const struct
  {
    const char* name;
    std::function<void(OvGraphicsDevice&)> apply;
  } rows[] = {
      {"ColourMask", [&](OvGraphicsDevice& d) { d.setColorFunction(greenAndAlpha); }},
      // OpenGL holds the mask sent, not the one the function took after it.
      {"ColourMaskChangedAfterItWasSent",
       [&](OvGraphicsDevice& d) {
         changing.setWritingMask(0x0F0F);
         d.setColorFunction(changing);
         changing.setWritingMask(0xFFFF);
       }},
      {"ForcedColourMask",
       [&](OvGraphicsDevice& d) { d.editCanvasSection().editColorUnit().enableForceWritingMask(0xF000); }},
      {"Fog",
       [&](OvGraphicsDevice& d) {
         d.setFogFunction(redFog);
         d.enableFogFunction();
       }},
      {"StencilTest",
       [&](OvGraphicsDevice& d) {
         d.setStencilFunction(none);
         d.enableStencilFunction();
       }},
      {"Scissor",
       [&](OvGraphicsDevice& d) {
         d.setScissorFunction(corner);
         d.enableScissorFunction();
       }},
  };
  OvImage* image = makeImage("R8G8B8A8", 5, 3, 21);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    device().editCanvasSection().editColorUnit().disableForceWritingMask();
    device().initializeState();
    paintCanvas();
    row.apply(device());
    ASSERT_TRUE(canvas().lock(OvCanvas::OvLockContext(OvRect<int>(2, 3, 5, 3), eRead)));
    EXPECT_TRUE(device().copyData(*image, canvas()));
    canvas().unlock();
    EXPECT_EQ(readCanvas(2, 3, 5, 3), bytesOf(*image));
    // What the units hold is what OpenGL holds.
    const OvColorCanvasUnit& colour = device().getCanvasSection().getColorUnit();
    EXPECT_EQ(bool(glIsEnabled(GL_FOG)), colour.isFogFunctionEnabled());
    EXPECT_EQ(bool(glIsEnabled(GL_SCISSOR_TEST)), colour.isScissorFunctionEnabled());
    EXPECT_EQ(bool(glIsEnabled(GL_STENCIL_TEST)), device().isStencilFunctionEnabled());
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    unsigned held = 0;
    if (!colour.getHeldWritingMask(held))
      held = colour.getColorFunction().getWritingMask();
    for (unsigned c = 0; c < 4; ++c)
      EXPECT_EQ(bool(mask[c]), ((held >> (12 - 4 * c)) & 0xF) == 0xF) << "channel " << c;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  device().editCanvasSection().editColorUnit().disableForceWritingMask();
  // The fog switched off for the image comes back with the environment that had it on.
  OvEnvironment* foggy = OvEnvironment::create();
  foggy->addReference();
  foggy->setFogFunction(redFog);
  foggy->enableFogFunction();
  device().setEnvironment(*foggy);
  ASSERT_TRUE(glIsEnabled(GL_FOG));
  ASSERT_TRUE(canvas().lock(OvCanvas::OvLockContext(OvRect<int>(2, 3, 5, 3), eRead)));
  EXPECT_TRUE(device().copyData(*image, canvas()));
  canvas().unlock();
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  device().setEnvironment(*foggy);
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  release(foggy);
  EXPECT_TRUE(mReports.take().empty()) << mReports.getOutput();
  release(image);
}

// A canvas read into an image of a packed layout puts each component where the image's pixel
// format lays it out (in the order of its name, least significant bit first).
TEST_F(OvCanvasCopyTest, ACanvasReadIntoAPackedImagePutsEachComponentInItsPlace)
{
  const char* const formats[] = {"R8G8B8A8", "B8G8R8A8", "A8R8G8B8", "A8B8G8R8", "R5G6B5",      "B5G6R5",
                                 "R4G4B4A4", "A4R4G4B4", "R5G5B5A1", "A1R5G5B5", "R10G10B10A2", "A2B10G10R10"};
  for (GLenum state : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST})
    glDisable(state);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Red and alpha at their largest, green and blue at none.
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  for (const char* name : formats) {
    SCOPED_TRACE(name);
    OvImage* read = makeImage(name, 3, 2, 5);
    ASSERT_TRUE(canvas().lock(OvCanvas::OvLockContext(OvRect<int>(1, 1, 3, 2), eRead)));
    EXPECT_TRUE(section().copyData(canvas(), *read));
    canvas().unlock();
    const OvPixelFormat& format = read->getPixelFormat();
    std::vector<unsigned int> values(format.getNbComponents());
    for (uint64_t i = 0; i < read->getNbPixels(); ++i) {
      read->getUnpackedPixel(i, values.data());
      for (unsigned c = 0; c < format.getNbComponents(); ++c) {
        const OvPixelFormat::OvComponentType type = format.getComponentType(c);
        const unsigned max = (1u << format.getComponentSize(c)) - 1u;
        const bool full = type == OvPixelFormat::eRed || type == OvPixelFormat::eAlpha;
        EXPECT_EQ(values[c], full ? max : 0u) << "pixel " << i << ", component " << c;
      }
    }
    release(read);
  }
  EXPECT_TRUE(mReports.take().empty()) << mReports.getOutput();
}

// A region narrower than the image lands at the image's origin at the image's own row length:
// each row holds the canvas texels at their places and the texels past the region keep
// their bytes. A region that the image cannot hold is refused and writes nothing.
TEST_F(OvCanvasCopyTest, ACanvasReadStaysInsideTheImage)
{
  const std::vector<unsigned char> painted = paintCanvas();
  OvImage* image = makeImage("R8G8B8A8", 6, 4, 3);
  const std::vector<unsigned char> before = bytesOf(*image);
  ASSERT_TRUE(canvas().lock(OvCanvas::OvLockContext(OvRect<int>(2, 5, 3, 2), eRead)));
  EXPECT_TRUE(OvAPITextureUnit::copyData(canvas(), *image));
  for (unsigned y = 0; y < 4; ++y)
    for (unsigned x = 0; x < 6; ++x)
      for (unsigned b = 0; b < 4; ++b) {
        const size_t at = (y * 6 + x) * 4 + b;
        const unsigned char expected = x < 3 && y < 2 ? painted[((5 + y) * cCanvasSize + 2 + x) * 4 + b] : before[at];
        ASSERT_EQ(image->getData()[at], expected) << x << ", " << y << ", " << b;
      }

  const std::vector<unsigned char> kept = bytesOf(*image);
  const std::string prefix = "OvAPITextureUnit::copyData(const OvCanvas& pSource, OvImage& pDestination) : ";
  struct OvRefusal
  {
    const char* name;
    OvRect<int> region;
    const char* message;
  } refusals[] = {{"WiderThanTheImage", OvRect<int>(0, 0, 7, 2), "Invalid image size."},
                  {"HigherThanTheImage", OvRect<int>(0, 0, 2, 5), "Invalid image size."},
                  {"Empty", OvRect<int>(0, 0, 0, 2), "Invalid image size."},
                  {"Negative", OvRect<int>(0, 0, 3, -2), "Invalid image size."}};
  for (const OvRefusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    canvas().lock(OvCanvas::OvLockContext(refusal.region, eRead));
    EXPECT_FALSE(OvAPITextureUnit::copyData(canvas(), *image));
    EXPECT_EQ(bytesOf(*image), kept);
    const std::vector<std::string> taken = mReports.take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_NE(taken[0].find(prefix + refusal.message), std::string::npos) << taken[0];
  }
  canvas().unlock();
  // 3D images are not read from a canvas.
  OvImage* volume = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), 2, 2, 2, false, true);
  volume->addReference();
  EXPECT_FALSE(OvAPITextureUnit::copyData(canvas(), *volume));
  EXPECT_TRUE(contains(mReports.take(), prefix + "Copy into 3D texture not yet implemented."));
  release(volume);
  release(image);
}

// The buffer source sets the transfer format; an unknown one keeps it after its report.
TEST_F(OvCanvasCopyTest, TheCanvasBufferChoosesTheTransferFormat)
{
  const struct
  {
    unsigned source;
    unsigned expected;
    bool report;
  } rows[] = {{1, GL_RGBA, false}, {2, GL_DEPTH_COMPONENT, false}, {4, GL_STENCIL_INDEX, false}, {3, GL_RGBA, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.source);
    unsigned format = GL_RGBA;
    OvAPITextureUnit::updateTransferFormatFromCanvasBuffer(format, row.source);
    EXPECT_EQ(format, row.expected);
    const std::vector<std::string> taken = mReports.take();
    EXPECT_EQ(contains(taken, "OvAPITextureUnit::updateTransferFormatFromCanvasBuffer() : Invalid buffer source."),
              row.report);
  }
}

// The depth buffer read into a luminance image gives the cleared depth.
TEST_F(OvCanvasCopyTest, TheDepthBufferIsReadAsDepth)
{
  glClearDepth(0.5);
  glClear(GL_DEPTH_BUFFER_BIT);
  OvImage* image = makeImage("L8", 4, 4, 0);
  ASSERT_TRUE(canvas().lock(OvCanvas::OvLockContext(OvRect<int>(0, 0, 4, 4), eRead, OvCanvasSection::eDepthUnit)));
  EXPECT_TRUE(OvAPITextureUnit::copyData(canvas(), *image));
  canvas().unlock();
  for (unsigned char value : bytesOf(*image))
    EXPECT_NEAR(int(value), 127, 1);
  release(image);
}

// An image drawn onto the depth buffer puts its values there as depths, whatever depth test
// the draws before left, leaves the colours as they were, and OpenGL holds the depth state of
// the unit afterwards.
TEST_F(OvCanvasCopyTest, AnImageDrawnOntoTheDepthBufferWritesItsDepths)
{
  const OvDepthFunction readOnly(OvDepthFunction::eLess, false);
  const struct
  {
    const char* name;
    std::function<void()> before;
  } rows[] = {
      {"DepthTestOff", [&] { device().disableDepthFunction(); }},
      {"ReadOnlyDepthTest",
       [&] {
         device().setDepthFunction(readOnly);
         device().enableDepthFunction();
       }},
  };
  OvImage* image = makeImage("L8", 4, 4, 0);
  for (unsigned i = 0; i < image->getSize(); ++i)
    image->editData()[i] = 51;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<unsigned char> painted = paintCanvas();
    device().initializeState();
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    row.before();
    ASSERT_TRUE(canvas().lock(OvCanvas::OvLockContext(OvRect<int>(2, 3, 4, 4), eRead, OvCanvasSection::eDepthUnit)));
    EXPECT_TRUE(device().copyData(*image, canvas()));
    canvas().unlock();
    GLfloat depths[16] = {};
    glReadPixels(2, 3, 4, 4, GL_DEPTH_COMPONENT, GL_FLOAT, depths);
    for (GLfloat depth : depths)
      EXPECT_NEAR(depth, 0.2f, 1e-3f);
    EXPECT_EQ(readCanvas(0, 0, cCanvasSize, cCanvasSize), painted) << "the colours stay";
    const OvDepthCanvasUnit& unit = device().getCanvasSection().getDepthUnit();
    EXPECT_EQ(bool(glIsEnabled(GL_DEPTH_TEST)), unit.isDepthFunctionEnabled());
    GLint function = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &function);
    EXPECT_EQ(function, unit.getDepthFunction().getFunction() == OvDepthFunction::eLess ? GL_LESS : -1);
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(bool(mask), unit.getDepthFunction().getWritingMask());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  EXPECT_TRUE(mReports.take().empty()) << mReports.getOutput();
  release(image);
}

// Through the image (the default memory space): the canvas texels go into the texture's image,
// which is marked modified, and the next bind sends them to the driver.
TEST_F(OvCanvasCopyTest, ACanvasCopyThroughTheImageReachesTheTexture)
{
  const std::vector<unsigned char> painted = paintCanvas();
  OvTexture* texture = makeTexture("R8G8B8A8", cCanvasSize, cCanvasSize);
  bindThroughUnit0(*texture);
  const uint32_t version = texture->getVersion();
  EXPECT_TRUE(device().copyData(canvas(), *texture, 0, 0, false));
  EXPECT_TRUE(texture->isDataModified());
  EXPECT_GT(texture->getVersion(), version);
  EXPECT_EQ(bytesOf(imageOf(*texture)), painted);
  device().setTextureUnitState(0, *mState);
  EXPECT_EQ(readTexture(*texture, cCanvasSize, cCanvasSize), painted);
  EXPECT_TRUE(mReports.take().empty()) << mReports.getOutput();
  release(texture);
}

// A texture whose creation policy is "Never" is filled through its image only.
TEST_F(OvCanvasCopyTest, TheNeverPolicyCopiesIntoTheImageOnly)
{
  const std::vector<unsigned char> painted = paintCanvas();
  OvTexture* texture = makeTexture("R8G8B8A8", cCanvasSize, cCanvasSize);
  texture->setCreationPolicy(eNever);
  ASSERT_TRUE(texture->lock(OvTexture::OvLockContext(static_cast<OvAccessMode>(9))));
  EXPECT_TRUE(section().copyData(canvas(), *texture, 0, 0, false, true));
  texture->unlock();
  EXPECT_EQ(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(bytesOf(imageOf(*texture)), painted);
  release(texture);
}

// A canvas copy into one face of a cube texture reaches that face alone, on the device (at the
// lock's offset) and through the face's image; the other faces keep their texels.
TEST_F(OvCanvasCopyTest, ACanvasCopyIntoACubeFaceReachesThatFaceAlone)
{
  const std::vector<unsigned char> painted = paintCanvas();
  OvCubeTexture* cube = OvCubeTexture::create(*OvPixelFormat::create("R8G8B8A8"), 4, 4);
  ASSERT_NE(cube, nullptr);
  cube->addReference();
  cube->setMinifyFilter(OvTexture::eMinNearest);
  cube->setMagnifyFilter(OvTexture::eMagNearest);
  auto faceImage = [&](unsigned f) {
    return const_cast<OvImage*>(cube->getImageSet(static_cast<OvTexture::OvTextureFace>(f)).getImage(0));
  };
  for (unsigned f = 0; f < 6; ++f)
    for (uint64_t i = 0; i < faceImage(f)->getSize(); ++i)
      faceImage(f)->editData()[i] = static_cast<unsigned char>(40 * f + i);
  bindThroughUnit0(*cube);
  auto readFace = [&](unsigned f) {
    std::vector<unsigned char> texels(4 * 4 * 4 + 1, 0xAB);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube->getDeviceObject());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(texels.back(), 0xAB);
    texels.pop_back();
    return texels;
  };
  std::vector<std::vector<unsigned char>> faces;
  for (unsigned f = 0; f < 6; ++f)
    faces.push_back(bytesOf(*faceImage(f)));

  // On the device: the canvas region (1, 2) 2 x 3 lands at (2, 1) of the negative-Z face.
  ASSERT_TRUE(canvas().lock(OvCanvas::OvLockContext(OvRect<int>(1, 2, 2, 3), eRead)));
  ASSERT_TRUE(cube->lock(
      OvTexture::OvLockContext(OvBox<int>(OvVec3<int>(2, 1, 0), OvVec3<int>(2, 3, 0)), static_cast<OvAccessMode>(9))));
  EXPECT_TRUE(device().copyData(canvas(), *cube, OvTexture::eNegativeZ, 0, false));
  cube->unlock();
  canvas().unlock();
  for (unsigned f = 0; f < 6; ++f) {
    SCOPED_TRACE("face " + std::to_string(f));
    const std::vector<unsigned char> level = readFace(f);
    for (unsigned y = 0; y < 4; ++y)
      for (unsigned x = 0; x < 4; ++x)
        for (unsigned b = 0; b < 4; ++b) {
          const bool copied = f == OvTexture::eNegativeZ && x >= 2 && y >= 1;
          const unsigned char expected =
              copied ? painted[((2 + y - 1) * cCanvasSize + 1 + x - 2) * 4 + b] : faces[f][(y * 4 + x) * 4 + b];
          ASSERT_EQ(level[(y * 4 + x) * 4 + b], expected) << x << ", " << y << ", " << b;
        }
  }

  // Through the image (a lock in application memory, without region): the positive-Y face's
  // image takes the canvas corner, and the next bind sends it to that face.
  ASSERT_TRUE(canvas().lock(OvCanvas::OvLockContext(OvRect<int>(0, 0, 4, 4), eRead)));
  ASSERT_TRUE(cube->lock(OvTexture::OvLockContext(eRead)));
  EXPECT_TRUE(device().copyData(canvas(), *cube, OvTexture::ePositiveY, 0, false));
  cube->unlock();
  canvas().unlock();
  std::vector<unsigned char> corner;
  for (unsigned y = 0; y < 4; ++y)
    corner.insert(corner.end(), painted.begin() + y * cCanvasSize * 4, painted.begin() + (y * cCanvasSize + 4) * 4);
  EXPECT_EQ(bytesOf(*faceImage(OvTexture::ePositiveY)), corner);
  EXPECT_EQ(bytesOf(*faceImage(OvTexture::ePositiveX)), faces[OvTexture::ePositiveX]);
  device().setTextureUnitState(0, *mState);
  EXPECT_EQ(readFace(OvTexture::ePositiveY), corner);
  EXPECT_EQ(readFace(OvTexture::ePositiveX), faces[OvTexture::ePositiveX]);
  EXPECT_TRUE(mReports.take().empty()) << mReports.getOutput();
  release(cube);
}

// In device memory (bit 3 of the lock's access mode) the driver copies the canvas region into
// the level at the lock's offset; the image in application memory is left as it was.
TEST_F(OvCanvasCopyTest, ACanvasCopyOnTheDeviceWritesTheLevelAtTheOffset)
{
  const std::vector<unsigned char> painted = paintCanvas();
  OvTexture* texture = makeTexture("R8G8B8A8", 8, 8);
  bindThroughUnit0(*texture);
  const std::vector<unsigned char> image = bytesOf(imageOf(*texture));
  ASSERT_TRUE(canvas().lock(OvCanvas::OvLockContext(OvRect<int>(1, 2, 3, 4), eRead)));
  ASSERT_TRUE(texture->lock(
      OvTexture::OvLockContext(OvBox<int>(OvVec3<int>(5, 3, 0), OvVec3<int>(3, 4, 0)), static_cast<OvAccessMode>(9))));
  EXPECT_TRUE(device().copyData(canvas(), *texture, 0, 0, false));
  texture->unlock();
  canvas().unlock();
  EXPECT_EQ(bytesOf(imageOf(*texture)), image);
  const std::vector<unsigned char> level = readTexture(*texture, 8, 8);
  for (unsigned y = 0; y < 8; ++y)
    for (unsigned x = 0; x < 8; ++x)
      for (unsigned b = 0; b < 4; ++b) {
        const bool copied = x >= 5 && y >= 3 && y < 7;
        const unsigned char expected =
            copied ? painted[((2 + y - 3) * cCanvasSize + 1 + x - 5) * 4 + b] : image[(y * 8 + x) * 4 + b];
        ASSERT_EQ(level[(y * 8 + x) * 4 + b], expected) << x << ", " << y << ", " << b;
      }
  EXPECT_TRUE(mReports.take().empty()) << mReports.getOutput();
  release(texture);
}

// A level already on the driver that grows for the canvas region in device memory reaches
// the driver at its new size before the driver copies into it: the whole region arrives and
// no error is left.
TEST_F(OvCanvasCopyTest, ACanvasCopyOnTheDeviceIntoAGrownLevelCopiesTheWholeRegion)
{
  const std::vector<unsigned char> painted = paintCanvas();
  OvTexture* texture = makeTexture("R8G8B8A8", 4, 4);
  bindThroughUnit0(*texture);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ASSERT_TRUE(texture->lock(OvTexture::OvLockContext(static_cast<OvAccessMode>(9))));
  EXPECT_TRUE(device().copyData(canvas(), *texture, 0, 0, true));
  texture->unlock();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ASSERT_EQ(imageOf(*texture).getWidth(), cCanvasSize);
  GLint width = 0;
  glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  EXPECT_EQ(width, GLint(cCanvasSize));
  EXPECT_EQ(readTexture(*texture, cCanvasSize, cCanvasSize), painted);
  mReports.take();
  release(texture);
}

// With resize, a level smaller than the canvas region grows to hold it (with the two
// warnings), the next level is appended in the canvas's colour format, and a level past that
// is refused.
TEST_F(OvCanvasCopyTest, ResizingMakesTheLevelHoldTheCanvasRegion)
{
  const std::vector<unsigned char> painted = paintCanvas();
  OvTexture* texture = makeTexture("R8G8B8A8", 4, 4);
  EXPECT_TRUE(device().copyData(canvas(), *texture, 0, 0, true));
  ASSERT_EQ(imageOf(*texture).getWidth(), cCanvasSize);
  ASSERT_EQ(imageOf(*texture).getHeight(), cCanvasSize);
  EXPECT_EQ(bytesOf(imageOf(*texture)), painted);
  const std::vector<std::string> grown = mReports.take();
  EXPECT_TRUE(contains(grown, "OvAPITextureUnit::resizeImageFromCanvas() : Rescaling image <R8G8B8A8> \"\" from 4x4 "
                              "to 16x16."))
      << mReports.getOutput();
  EXPECT_TRUE(contains(grown, "OvAPITextureUnit::resizeImageFromCanvas() : The image size of the level 0 is not "
                              "coherent with the other levels."));

  EXPECT_TRUE(device().copyData(canvas(), *texture, 0, 1, true));
  const OvImageSet& set = texture->getImageSet(OvTexture::ePositiveX);
  ASSERT_EQ(set.getNbImages(), 2u);
  EXPECT_EQ(set.getImage(1)->getWidth(), cCanvasSize);
  const std::vector<std::string> appended = mReports.take();
  EXPECT_TRUE(contains(appended, "OvAPITextureUnit::resizeImageFromCanvas() : Creating image <" +
                                     set.getImage(1)->getPixelFormat().getFormatName() + "> 16x16."));
  EXPECT_TRUE(contains(appended, "OvAPITextureUnit::resizeImageFromCanvas() : The image size of the level 1 is not "
                                 "coherent with the other levels."));

  EXPECT_FALSE(device().copyData(canvas(), *texture, 0, 3, true));
  EXPECT_TRUE(contains(mReports.take(), "OvAPITextureUnit::resizeImageFromCanvas() : Invalid contiguous image set "
                                        "for data movement."));
  EXPECT_EQ(set.getNbImages(), 2u);
  // Without resize a missing level has nothing to read into.
  EXPECT_FALSE(device().copyData(canvas(), *texture, 0, 2, false));
  release(texture);
}

// A 1D level grows in width only; a depth read on the device into a 24-bit depth buffer
// appends "D32" held as "D24".
TEST_F(OvCanvasCopyTest, TheAppendedLevelFollowsTheBufferAndTheType)
{
  OvImageSet lineSet;
  lineSet.push(*OvImage::create(*OvPixelFormat::create("R8G8B8A8"), 4, 0, 0, false, true));
  OvTexture* line = OvTexture::create(lineSet);
  line->addReference();
  ASSERT_EQ(line->getTextureType(), OvTexture::eTexture1D);
  ASSERT_TRUE(canvas().lock(OvCanvas::OvLockContext(OvRect<int>(0, 0, 9, 5), eRead)));
  EXPECT_TRUE(OvAPITextureUnit::resizeImageFromCanvas(canvas(), canvas().getRegion(), *line, OvTexture::ePositiveX, 0,
                                                      OvBox<int>(), 1));
  EXPECT_EQ(imageOf(*line).getWidth(), 9u);
  EXPECT_EQ(imageOf(*line).getHeight(), 0u);
  release(line);

  OvTexture* texture = makeTexture("D32", 4, 4);
  ASSERT_TRUE(canvas().lock(OvCanvas::OvLockContext(OvRect<int>(0, 0, 8, 8), eRead, OvCanvasSection::eDepthUnit)));
  EXPECT_TRUE(OvAPITextureUnit::resizeImageFromCanvas(canvas(), canvas().getRegion(), *texture, OvTexture::ePositiveX,
                                                      1, OvBox<int>(), 0));
  canvas().unlock();
  const OvImage* appended = texture->getImageSet(OvTexture::ePositiveX).getImage(1);
  ASSERT_NE(appended, nullptr);
  EXPECT_EQ(appended->getPixelFormat().getFormatName(), "D32");
  EXPECT_EQ(appended->getDevicePixelFormat().getFormatName(), "D24");
  release(texture);
}

// The device's texture and image transfers: a copy between textures is refused for a source
// locked for reading in application memory and otherwise reads the source's level into the
// destination; image copies and downloads find their textures and report what is not one.
TEST_F(OvCanvasCopyTest, TheDeviceTransfersFindTheirTextures)
{
  OvTexture* source = makeTexture("R8G8B8A8", 4, 4);
  for (uint64_t i = 0; i < imageOf(*source).getSize(); ++i)
    imageOf(*source).editData()[i] = static_cast<unsigned char>(i * 5 + 2);
  const std::vector<unsigned char> texels = bytesOf(imageOf(*source));
  OvTexture* destination = makeTexture("R8G8B8A8", 4, 4);

  EXPECT_FALSE(device().copyData(*source, *destination));
  EXPECT_TRUE(contains(mReports.take(), "OvGraphicsDevice::copyData(const OvTexture& pSource, OvTexture& "
                                        "pDestination) : Invalid data location."));
  ASSERT_TRUE(source->lock(OvTexture::OvLockContext(eDeviceWrite)));
  EXPECT_TRUE(device().copyData(*source, *destination));
  EXPECT_EQ(bytesOf(imageOf(*destination)), texels);

  // Image to image, the destination in a texture, then outside any.
  std::fill(imageOf(*destination).editData(), imageOf(*destination).editData() + texels.size(), 0);
  EXPECT_TRUE(device().copyData(imageOf(*source), imageOf(*destination)));
  EXPECT_EQ(bytesOf(imageOf(*destination)), texels);
  OvImage* loose = makeImage("R8G8B8A8", 4, 4, 0);
  EXPECT_TRUE(device().copyData(imageOf(*source), *loose));
  EXPECT_EQ(bytesOf(*loose), texels);
  EXPECT_FALSE(device().copyData(*loose, imageOf(*destination)));
  EXPECT_TRUE(contains(mReports.take(), "OvGraphicsDevice::copyData(const OvImage& pSource, OvImage& pDestination) "
                                        ": The source image doesn't belong to a texture face object."));

  // A download reads the driver's level back into the image.
  std::fill(imageOf(*source).editData(), imageOf(*source).editData() + texels.size(), 0);
  EXPECT_TRUE(device().downloadData(imageOf(*source)));
  EXPECT_EQ(bytesOf(imageOf(*source)), texels);
  EXPECT_FALSE(device().downloadData(*loose));
  EXPECT_TRUE(contains(mReports.take(), "OvGraphicsDevice::downloadData(const OvImage& pObject) : The image doesn't "
                                        "belong to a texture face object."));
  OvImageSet free;
  EXPECT_FALSE(device().downloadData(free));
  EXPECT_TRUE(contains(mReports.take(), "OvGraphicsDevice::downloadData(const OvImageSet& pObject) : The image set "
                                        "doesn't belong to a texture object."));
  EXPECT_FALSE(device().copyData(canvas(), *loose));
  EXPECT_TRUE(contains(mReports.take(), "The destination image has no device object - change the destination memory "
                                        "space."));
  source->unlock();
  release(loose);
  release(destination);
  release(source);
}

// A canvas read into a vertex buffer needs one attribute of 3 or 4 bytes or floats and room
// for every pixel; the read vertices hold the canvas pixels.
TEST_F(OvCanvasCopyTest, TheCanvasReadIntoAVertexBufferChecksItsFormat)
{
  const OvGraphics::OpenGL::OvSupportedExtensions& extensions = OvGraphics::OpenGL::getSupportedExtensions();
  if (!extensions.ARB_pixel_buffer_object && !extensions.EXT_pixel_buffer_object)
    GTEST_SKIP() << "no pixel buffer objects";
  const std::vector<unsigned char> painted = paintCanvas();
  const std::string prefix = "OvGraphicsDevice::copyData(const OvCanvas& pSource, OvVertexBuffer& pDestination) : ";
  struct OvVertexRow
  {
    const char* name;
    std::vector<OvAttributeFormat> attributes;
    unsigned vertices;
    const char* message;
  };
  const OvAttributeFormat colour4(OvAttributeFormat::eColor, OvFoundation::UInt8, 4, true);
  const OvAttributeFormat colour2(OvAttributeFormat::eColor, OvFoundation::UInt8, 2, true);
  const OvAttributeFormat shorts(OvAttributeFormat::eColor, OvFoundation::Int16, 4, true);
  const OvAttributeFormat position(OvAttributeFormat::ePosition, OvFoundation::Float, 3, false);
  const OvVertexRow rows[] = {
      {"TwoAttributes", {position, colour4}, 256, "The vertex buffer should contains only one vertex attribute."},
      {"TwoValues", {colour2}, 256, "Vertex attribute should have 3 or 4 values"},
      {"Shorts", {shorts}, 256, "Invalid vertex format"},
      {"TooFewVertices", {colour4}, 255, "The vertex buffer size is not large enough to copy data."},
      {"Accepted", {colour4}, 256, nullptr}};
  for (const OvVertexRow& row : rows) {
    SCOPED_TRACE(row.name);
    OvVertexFormat* format = OvVertexFormat::create(row.attributes);
    ASSERT_NE(format, nullptr);
    OvVertexBuffer* buffer = OvVertexBuffer::create(format, row.vertices, true);
    ASSERT_NE(buffer, nullptr);
    buffer->addReference();
    const bool copied = device().copyData(canvas(), *buffer);
    const std::vector<std::string> taken = mReports.take();
    if (row.message != nullptr) {
      EXPECT_FALSE(copied);
      ASSERT_EQ(taken.size(), 1u);
      EXPECT_NE(taken[0].find(prefix + row.message), std::string::npos) << taken[0];
      EXPECT_EQ(buffer->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    } else {
      EXPECT_TRUE(copied) << mReports.getOutput();
      ASSERT_NE(buffer->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
      std::vector<unsigned char> read(painted.size());
      glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer->getDeviceObject());
      glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(read.size()), read.data());
      glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
      EXPECT_EQ(read, painted);
    }
    release(buffer);
  }
}

// A small static vertex buffer the device already keeps in a range of a shared buffer object
// takes the pixels in an object of its own: the buffers sharing the object keep their bytes.
TEST_F(OvCanvasCopyTest, TheCanvasReadIntoASharedVertexBufferLeavesItsNeighbours)
{
  const OvGraphics::OpenGL::OvSupportedExtensions& extensions = OvGraphics::OpenGL::getSupportedExtensions();
  if (!extensions.ARB_pixel_buffer_object && !extensions.EXT_pixel_buffer_object)
    GTEST_SKIP() << "no pixel buffer objects";
  const std::vector<unsigned char> painted = paintCanvas();
  const OvAttributeFormat colour4(OvAttributeFormat::eColor, OvFoundation::UInt8, 4, true);
  OvDeviceObjectManager& objects = OvGraphicsDeviceManager::get()->editDeviceObjectManager();
  std::vector<OvVertexBuffer*> buffers;
  for (unsigned i = 0; i < 2; ++i) {
    OvVertexFormat* format = OvVertexFormat::create({colour4});
    ASSERT_NE(format, nullptr);
    OvVertexBuffer* buffer = OvVertexBuffer::create(format, 256, true);
    ASSERT_NE(buffer, nullptr);
    buffer->addReference();
    const std::vector<unsigned char> bytes(painted.size(), uint8_t(0x40 + i));
    buffer->setVertices(0, bytes.data(), 256);
    objects.createDeviceObject(*buffer, &device());
    buffers.push_back(buffer);
  }
  OvVertexBuffer* target = buffers[0];
  const OvVertexBuffer* neighbour = buffers[1];
  ASSERT_TRUE(OvPrimitiveSection::isBufferRange(target->getDeviceObject()));
  ASSERT_TRUE(OvPrimitiveSection::isBufferRange(neighbour->getDeviceObject()));
  const uint32_t page = OvPrimitiveSection::getBufferName(neighbour->getDeviceObject());
  EXPECT_EQ(OvPrimitiveSection::getBufferName(target->getDeviceObject()), page);

  EXPECT_TRUE(device().copyData(canvas(), *target)) << mReports.getOutput();
  EXPECT_FALSE(OvPrimitiveSection::isBufferRange(target->getDeviceObject()));
  std::vector<unsigned char> read(painted.size());
  glBindBuffer(GL_PIXEL_PACK_BUFFER, target->getDeviceObject());
  glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(read.size()), read.data());
  EXPECT_EQ(read, painted);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, page);
  glGetBufferSubData(GL_PIXEL_PACK_BUFFER, GLintptr(OvPrimitiveSection::getBufferOffset(neighbour->getDeviceObject())),
                     GLsizeiptr(read.size()), read.data());
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  EXPECT_EQ(read, std::vector<unsigned char>(painted.size(), 0x41));
  for (OvVertexBuffer* buffer : buffers)
    release(buffer);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace

} // namespace OvCanvasCopyTestCases
