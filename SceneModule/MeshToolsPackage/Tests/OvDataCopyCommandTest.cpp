/*
 * Checks which pairs of source and destination the copy command accepts, what it reports when it
 * refuses to render, and that the pixels arrive byte for byte. The validity table runs without a
 * graphics device, the fixture tests share a canvas of 8 by 8 pixels, and the last test builds a
 * device for each canvas size. Expected bytes come from OpenGL read-backs or from texels written
 * beforehand, not from the command. A collector gathers the reports, and take() hands them over
 * and empties it, so an expectation sees what was reported since the previous take().
 */
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvSmallDeviceTest.h"
#include "MeshToolsPackage/OvDataCopyCommand.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OvDataCopyCommandTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

// The textures here keep their image set on face 0, so the copy and the later lookup of its result
// have to name the same face.
const OvTexture::OvTextureFace cFace = OvTexture::OvTextureFace(0);

// Builds a lock context from an access mode alone. It carries no box, unlike the contexts of the
// refusal tests, whose box is what makes the lock fail. The bare number lets the tables pass modes
// that a side must refuse.
OvTexture::OvLockContext mode(int value)
{
  return OvTexture::OvLockContext(static_cast<OvAccessMode>(value));
}

// Owns a texture for the length of a scope. Each holder is built in place from a newly created
// texture and is not copied, because two holders of one texture would both destroy it.
struct OvTextureHolder
{
  // The pointer is used at once, so it must not be null.
  explicit OvTextureHolder(OvTexture* held)
    : texture(held)
  {
    texture->addReference();
  }
  ~OvTextureHolder()
  {
    // The reference is given back first, and the texture has to outlive that call because
    // destroy() is called on it next.
    texture->removeReference();
    texture->destroy(true);
  }
  OvTexture* texture;
};

} // namespace

TEST(OvDataCopyCommandValidityTest, ValidityTable)
{
  // Two textures are needed to tell a copy between textures from a copy of one onto itself. They
  // are created without images, so the validity has to follow from the kinds of endpoint and the
  // access modes, not from sizes.
  OvTextureHolder a(OvTexture::create()), b(OvTexture::create());
  const auto unit = OvCanvasSection::eColorUnit;
  // A row applies its setters to a fresh command and states the validity that must result.
  struct Case
  {
    const char* name;
    // The lambdas capture the holders by reference, so they may run only while a and b are in
    // scope.
    std::function<void(OvDataCopyCommand&)> set;
    bool valid;
  };
  const Case cases[] = {
      {"new", [](OvDataCopyCommand&) {}, false},
      {"canvas to canvas",
       [&](OvDataCopyCommand& c) {
         c.setSource(unit);
         c.setDestination(unit);
       },
       false},
      {"canvas to texture",
       [&](OvDataCopyCommand& c) {
         c.setSource(unit);
         c.setDestination(b.texture, mode(2), cFace);
       },
       true},
      {"texture to canvas",
       [&](OvDataCopyCommand& c) {
         c.setSource(a.texture, mode(1), cFace);
         c.setDestination(unit);
       },
       true},
      {"texture to texture",
       [&](OvDataCopyCommand& c) {
         // Mode 6 contains the bit of mode 2 and is accepted for a destination, while mode 4 alone
         // is refused further down.
         c.setSource(a.texture, mode(1), cFace);
         c.setDestination(b.texture, mode(6), cFace);
       },
       true},
      {"texture onto itself",
       [&](OvDataCopyCommand& c) {
         // Modes 1 and 2 are each accepted in other rows, so the shared texture is the one reason
         // for the refusal.
         c.setSource(a.texture, mode(1), cFace);
         c.setDestination(a.texture, mode(2), cFace);
       },
       false},
      {"source written",
       [&](OvDataCopyCommand& c) {
         // Mode 2 is right for a destination but not for a source. Since the canvas is a good
         // destination for a readable texture, the mode alone decides here.
         c.setSource(a.texture, mode(2), cFace);
         c.setDestination(unit);
       },
       false},
      {"source in device memory",
       [&](OvDataCopyCommand& c) {
         c.setSource(a.texture, mode(8), cFace);
         c.setDestination(unit);
       },
       false},
      {"destination read",
       [&](OvDataCopyCommand& c) {
         // The mirror of the row above that writes its source: mode 1 suits a source and is
         // refused for a destination.
         c.setSource(unit);
         c.setDestination(b.texture, mode(1), cFace);
       },
       false},
      {"destination mode 4",
       [&](OvDataCopyCommand& c) {
         c.setSource(unit);
         c.setDestination(b.texture, mode(4), cFace);
       },
       false},
      {"no destination", [&](OvDataCopyCommand& c) { c.setSource(a.texture, mode(1), cFace); }, false},
  };
  for (const Case& c : cases) {
    // A new command for each row keeps the endpoints of one row from leaking into the next, which
    // the row without a destination depends on.
    OvDataCopyCommand command;
    c.set(command);
    EXPECT_EQ(command.isValid(), c.valid) << c.name;
  }
  // A setter after the query computes the validity again.
  OvDataCopyCommand command;
  // The same command goes from invalid to valid and back. Canvas to canvas is refused, a texture
  // destination makes it valid, and naming that texture as the source too makes it invalid again.
  // A validity remembered from an earlier query would fail one of these steps.
  command.setSource(OvCanvasSection::eColorUnit);
  command.setDestination(OvCanvasSection::eColorUnit);
  EXPECT_FALSE(command.isValid());
  command.setDestination(b.texture, mode(2), cFace);
  EXPECT_TRUE(command.isValid());
  command.setSource(b.texture, mode(1), cFace);
  EXPECT_FALSE(command.isValid());
}

// Gives each rendering test a current device with its canvas attached, a held colour format and an
// empty report collector.
class OvDataCopyCommandTest : public OvSmallDeviceTest<>
{
protected:
  void SetUp() override
  {
    // A fatal failure in the base set-up ends this one here, before mDevice is used.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mDevice->canvas().setGraphicsDevice(mDevice->get());
    mDevice->makeCurrent();
    // The device format names its colour format without holding it; the canvas copies into
    // new textures read it.
    mColorFormat = mDevice->get()->getGraphicsDeviceFormat()->getPixelFormat();
    // Returning here leaves the format null and the collector not installed. GoogleTest still
    // calls TearDown(), which is why the null check stands there.
    ASSERT_NE(mColorFormat, nullptr);
    mColorFormat->addReference();
    mReports.install(16);
  }
  // The colour format is released last, after the base class has torn down the device whose format
  // refers to it.
  void TearDown() override
  {
    mReports.uninstall();
    OvSmallDeviceTest::TearDown();
    if (mColorFormat != nullptr)
      mColorFormat->removeReference();
  }
  // Null until SetUp() has found the format. When it is set, this fixture owns one reference to
  // it.
  const OvPixelFormat* mColorFormat = nullptr;
  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_F(OvDataCopyCommandTest, RefusalsAreReported)
{
  OvImageSet set(*OvImage::create(*OvPixelFormat::create("R8G8B8A8"), 4, 4, 0, false, true));
  OvTextureHolder source(OvTexture::create(set));
  OvTextureHolder destination(OvTexture::create(OvImageSet(*set.getImage(0))));
  // A box smaller than the 4 by 4 image. isValid() does not object to it, but the texture refuses
  // to lock with it, so render() gets past the validity check and fails at the lock.
  const OvFoundation::OvBox<int> region(OvFoundation::OvVec3<int>(1, 1, 0), OvFoundation::OvVec3<int>(2, 2, 0));
  const std::string textureLock =
      "OvTexture::lock() : The download of a dirty region is not yet implemented - remove the dirty region.";

  // Without endpoints the command is invalid. The single report shows that render() stops there
  // and does not go on to lock anything.
  OvDataCopyCommand invalid;
  invalid.render(device());
  EXPECT_EQ(mReports.take(),
            std::vector<std::string>{
                "OvDataCopyCommand::render() : The source and destination are invalid or incompatible."});

  OvDataCopyCommand toTexture;
  toTexture.setSource(OvCanvasSection::eColorUnit);
  toTexture.setDestination(destination.texture, OvTexture::OvLockContext(region, eWrite), cFace);
  toTexture.render(device());
  // The order matters: the texture reports its own refusal first, then the command reports what
  // that means for the copy.
  EXPECT_EQ(mReports.take(),
            (std::vector<std::string>{textureLock,
                                      "OvDataCopyCommand::render() : The destination texture is not lockable."}));

  OvDataCopyCommand fromTexture;
  // The same refusal on the source side. The report speaks of the lock and not of validity, so
  // eDeviceWrite passes as the access mode of a source.
  fromTexture.setSource(source.texture, OvTexture::OvLockContext(region, eDeviceWrite), cFace);
  fromTexture.setDestination(OvCanvasSection::eColorUnit);
  fromTexture.render(device());
  EXPECT_EQ(mReports.take(), (std::vector<std::string>{
                                 textureLock, "OvDataCopyCommand::render() : The source texture is not lockable."}));
}

// The command's own reports are graphics errors of level normal that name the rendering device
// and the API location; the texture's lock refusal names the texture location and no device.
TEST_F(OvDataCopyCommandTest, ReportsNameTheirDeviceAndLocation)
{
  OvTextureHolder destination(
      OvTexture::create(OvImageSet(*OvImage::create(*OvPixelFormat::create("R8G8B8A8"), 4, 4, 0, false, true))));
  const OvFoundation::OvBox<int> region(OvFoundation::OvVec3<int>(0, 0, 0), OvFoundation::OvVec3<int>(2, 2, 0));
  // What one stored report must say. A null device means that the report must name none.
  struct Expected
  {
    std::string label;
    OvGraphicsError::OvErrorLocation location;
    OvGraphicsDevice* device;
  };
  // Left without endpoints on purpose, for the first row.
  OvDataCopyCommand invalid;
  OvDataCopyCommand unlockable;
  unlockable.setSource(OvCanvasSection::eColorUnit);
  unlockable.setDestination(destination.texture, OvTexture::OvLockContext(region, eWrite), cFace);
  // The commands are held by pointer, so they are declared before the table and outlive it. The
  // reports are listed from oldest to newest.
  struct Case
  {
    const char* what;
    const OvDataCopyCommand* command;
    std::vector<Expected> reports;
  };
  const Case cases[] = {
      {"invalid",
       &invalid,
       {{"OvDataCopyCommand::render() : The source and destination are invalid or incompatible.",
         OvGraphicsError::eOpenGLAPI, &device()}}},
      {"destination not lockable",
       &unlockable,
       {{"OvTexture::lock() : The download of a dirty region is not yet implemented - remove the dirty region.",
         OvGraphicsError::eTexture, nullptr},
        {"OvDataCopyCommand::render() : The destination texture is not lockable.", OvGraphicsError::eOpenGLAPI,
         &device()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops what the previous row stored, so that the count below covers one rendering.
    mReports.take();
    c.command->render(device());
    // The handler is read directly because take() gives back only the texts, without level,
    // location or device.
    OvFoundation::OvExceptionHandler& handler = *mReports.getHandler();
    // The index below is computed from the expected count, so a different count has to end the
    // test first. With two reports, i = 0 asks for index 1, the older one, and i = 1 asks for
    // index 0.
    ASSERT_EQ(handler.getNbExceptionStored(), c.reports.size());
    for (size_t i = 0; i < c.reports.size(); ++i) {
      // The handler counts from the newest.
      OvFoundation::OvException* report = handler.getException(unsigned(c.reports.size() - 1 - i));
      // The cast gives null for a report that is not a graphics error, which is checked before its
      // fields are read.
      OvGraphicsError* error = OvGraphicsError::cast(report);
      ASSERT_NE(error, nullptr) << i;
      EXPECT_EQ(error->getLabel(), c.reports[i].label);
      EXPECT_EQ(error->getLevel(), OvFoundation::OvError::eNormal) << i;
      EXPECT_EQ(error->getLocation(), c.reports[i].location) << i;
      EXPECT_EQ(error->getDevice(), c.reports[i].device) << i;
    }
  }
}

// The destination starts without any image, so the command itself has to give it one of the size
// of the canvas.
TEST_F(OvDataCopyCommandTest, TheCanvasGoesIntoTheTexture)
{
  OvTextureHolder destination(OvTexture::create());
  OvDataCopyCommand command;
  command.setSource(OvCanvasSection::eColorUnit);
  command.setDestination(destination.texture, mode(2), cFace);
  ASSERT_TRUE(command.isValid());
  // Read before rendering, because the check at the end needs the earlier value to show that the
  // texture was marked as changed.
  const uint32_t version = destination.texture->getVersion();
  command.render(device());
  const OvImage* image = destination.texture->getImageSet(cFace).getImage(0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getWidth(), 8u);
  EXPECT_EQ(image->getHeight(), 8u);
  EXPECT_GT(destination.texture->getVersion(), version);
}

// The canvas pixels of a rectangle as RGBA bytes, rows from the bottom.
std::vector<unsigned char> canvasPixels(int x, int y, int w, int h)
{
  // Four bytes a pixel: the full 8 by 8 canvas takes 256 bytes. The sides are widened before they
  // are multiplied.
  std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Reads from the context that is current, so the device must have been made current. OpenGL puts
  // the origin at the lower left.
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // 4 is the OpenGL default, put back so that the code under test does not inherit the packing of
  // this helper.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  return pixels;
}

// A missing image gives an empty vector, so a comparison fails with a readable difference instead
// of reading through null.
std::vector<unsigned char> bytesOf(const OvImage* image)
{
  return image == nullptr ? std::vector<unsigned char>()
                          : std::vector<unsigned char>(image->getData(), image->getData() + image->getSize());
}

TEST_F(OvDataCopyCommandTest, EveryDirectionCopiesThePixels)
{
  // The canvas in four colours, one per quarter, straight through OpenGL.
  glEnable(GL_SCISSOR_TEST);
  const GLfloat quarters[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  for (int q = 0; q < 4; ++q) {
    // The low bit of q picks the column and the high bit the row. For q = 2 the box starts at (0,
    // 4), the upper left quarter, which becomes blue.
    glScissor((q % 2) * 4, (q / 2) * 4, 4, 4);
    glClearColor(quarters[q][0], quarters[q][1], quarters[q][2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Left enabled, the scissor would keep the box of the last quarter and clip later drawing to it.
  glDisable(GL_SCISSOR_TEST);
  const std::vector<unsigned char> painted = canvasPixels(0, 0, 8, 8);
  // The first pixel is the red lower left corner and the last the white upper right one. This
  // proves the painting and the row order before the command is judged by them.
  ASSERT_EQ(std::vector<unsigned char>(painted.begin(), painted.begin() + 4),
            (std::vector<unsigned char>{255, 0, 0, 255}));
  ASSERT_EQ(std::vector<unsigned char>(painted.end() - 4, painted.end()),
            (std::vector<unsigned char>{255, 255, 255, 255}));

  // Canvas to texture: the texture's image holds the canvas, bottom row first.
  OvTextureHolder fromCanvas(OvTexture::create());
  OvDataCopyCommand toTexture;
  toTexture.setSource(OvCanvasSection::eColorUnit);
  toTexture.setDestination(fromCanvas.texture, mode(2), cFace);
  toTexture.render(device());
  EXPECT_EQ(bytesOf(fromCanvas.texture->getImageSet(cFace).getImage(0)), painted);

  // Texture to texture, then texture to canvas.
  OvTextureHolder source(OvTexture::create(*OvPixelFormat::create("R8G8B8A8"), 4, 4, true));
  // The image set is handed out as const, so the cast is needed to fill the host pixels in place.
  // It has to happen before the first rendering that reads them.
  OvImage& texels = *const_cast<OvImage*>(source.texture->getImageSet(cFace).getImage(0));
  // The 64 values wrap at 256 but stay distinct, since 5 is odd: byte 50 is 252 and byte 51 is 1.
  // A shifted or swapped row therefore cannot go unnoticed.
  for (uint64_t i = 0; i < texels.getSize(); ++i)
    texels.editData()[i] = static_cast<unsigned char>(i * 5 + 2);
  OvTextureHolder target(OvTexture::create(*OvPixelFormat::create("R8G8B8A8"), 4, 4, true));
  OvDataCopyCommand between;
  between.setSource(source.texture, mode(6), cFace);
  between.setDestination(target.texture, mode(2), cFace);
  between.render(device());
  EXPECT_EQ(bytesOf(target.texture->getImageSet(cFace).getImage(0)), bytesOf(&texels));

  OvDataCopyCommand toCanvas;
  toCanvas.setSource(source.texture, mode(6), cFace);
  toCanvas.setDestination(OvCanvasSection::eColorUnit);
  toCanvas.render(device());
  // The 4 by 4 texture lands in the lower left corner of the canvas. Alpha is compared as well, so
  // the copy must not blend or force it.
  EXPECT_EQ(canvasPixels(0, 0, 4, 4), bytesOf(&texels));
  // Only reports of the command itself count as failures here; others are let through.
  for (const std::string& report : mReports.take())
    EXPECT_EQ(report.find("OvDataCopyCommand"), std::string::npos) << report;
}

// Textures of odd sides and of three-byte pixels, whose rows are not four-byte aligned, reach
// another texture and the canvas pixel for pixel.
TEST_F(OvDataCopyCommandTest, OddSizesAndThreeBytePixelsCopyThePixels)
{
  struct Case
  {
    const char* format;
    uint32_t width, height;
  };
  // The rows of the three-byte cases take 15, 9 and 3 bytes, none a multiple of four. The
  // four-byte cases keep the odd sides but have aligned rows.
  const Case cases[] = {{"R8G8B8", 5, 3}, {"R8G8B8", 3, 5}, {"R8G8B8", 1, 7}, {"R8G8B8A8", 7, 1}, {"R8G8B8A8", 5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.width) + " x " + std::to_string(c.height));
    // The block size is in bits: 24 for R8G8B8, which gives 3 bytes.
    const unsigned bytes = OvPixelFormat::create(c.format)->getBlockSize() / 8;
    OvTextureHolder source(OvTexture::create(*OvPixelFormat::create(c.format), c.width, c.height, true));
    OvImage& texels = *const_cast<OvImage*>(source.texture->getImageSet(cFace).getImage(0));
    // Rows are stored without padding, 45 bytes for 5 by 3 pixels of three bytes. The indexing
    // below relies on it.
    ASSERT_EQ(texels.getSize(), uint64_t(c.width) * c.height * bytes);
    for (uint64_t i = 0; i < texels.getSize(); ++i)
      texels.editData()[i] = static_cast<unsigned char>(i * 9 + 3);
    // The canvas pixels that the texture gives: RGBA, opaque when it has no alpha.
    std::vector<unsigned char> expected;
    // With three bytes a pixel, pixel 1 reads bytes 3 to 5, which hold 30, 39 and 48, and gets 255
    // as its alpha.
    for (uint64_t p = 0; p < uint64_t(c.width) * c.height; ++p) {
      for (unsigned b = 0; b < 3; ++b)
        expected.push_back(texels.getData()[p * bytes + b]);
      expected.push_back(bytes == 4 ? texels.getData()[p * bytes + 3] : 255);
    }

    OvTextureHolder target(OvTexture::create(*OvPixelFormat::create(c.format), c.width, c.height, true));
    OvDataCopyCommand between;
    between.setSource(source.texture, mode(6), cFace);
    between.setDestination(target.texture, mode(2), cFace);
    between.render(device());
    EXPECT_EQ(bytesOf(target.texture->getImageSet(cFace).getImage(0)), bytesOf(&texels));

    // Transparent black marks the untouched pixels, and it also wipes what the previous case drew.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    OvDataCopyCommand toCanvas;
    toCanvas.setSource(source.texture, mode(6), cFace);
    toCanvas.setDestination(OvCanvasSection::eColorUnit);
    toCanvas.render(device());
    EXPECT_EQ(canvasPixels(0, 0, int(c.width), int(c.height)), expected);
    // Nothing past the texture's corner is touched.
    EXPECT_EQ(canvasPixels(int(c.width), 0, 1, 1), (std::vector<unsigned char>{0, 0, 0, 0}));
    // The largest side is 7 and the canvas has 8, so the neighbouring pixel still lies on the
    // canvas.
    EXPECT_EQ(canvasPixels(0, int(c.height), 1, 1), (std::vector<unsigned char>{0, 0, 0, 0}));
    EXPECT_EQ(mReports.take(), std::vector<std::string>());
  }
}

// A canvas of odd or unequal sides goes into a texture whole, bottom row first.
TEST(OvDataCopyCommandCanvasTest, CanvasesOfOddSizesGoIntoTheTextureWhole)
{
  struct Size
  {
    uint32_t width, height;
  };
  // No side is a multiple of four, and two shapes are a single row or column, where a mix-up of
  // width and height shows at once.
  const Size sizes[] = {{5, 3}, {3, 5}, {7, 1}, {1, 7}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    // The size of a canvas belongs to its device, so each size gets a device of its own, destroyed
    // at the end of the pass.
    OvOffScreenDevice offScreen(OvPlatform::eEGL, makeFormat(int(size.width), int(size.height)));
    ASSERT_NE(offScreen.get(), nullptr);
    offScreen.canvas().setGraphicsDevice(offScreen.get());
    offScreen.makeCurrent();
    const OvPixelFormat* colorFormat = offScreen.get()->getGraphicsDeviceFormat()->getPixelFormat();
    ASSERT_NE(colorFormat, nullptr);
    // Held for the same reason as in the fixture, which this test does not use.
    colorFormat->addReference();
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(16);
    {
      // Each column its own red and blue, each row its own green.
      glEnable(GL_SCISSOR_TEST);
      for (uint32_t y = 0; y < size.height; ++y)
        for (uint32_t x = 0; x < size.width; ++x) {
          glScissor(GLint(x), GLint(y), 1, 1);
          // All values stay within a byte: red reaches 240, green 180, and blue falls to 80. Pixel
          // (3, 2) becomes 120, 60, 140, so every position has its own colour.
          glClearColor(float(x * 40) / 255.0f, float(y * 30) / 255.0f, float(200 - x * 20) / 255.0f, 1.0f);
          glClear(GL_COLOR_BUFFER_BIT);
        }
      glDisable(GL_SCISSOR_TEST);
      const std::vector<unsigned char> painted = canvasPixels(0, 0, int(size.width), int(size.height));
      // Byte 2 is the blue of pixel (0, 0), where x = 0 leaves the full 200.
      ASSERT_EQ(unsigned(painted[2]), 200u);

      // The enclosing block ends the life of this texture while the device is still current and
      // the collector still installed.
      OvTextureHolder destination(OvTexture::create());
      OvDataCopyCommand command;
      command.setSource(OvCanvasSection::eColorUnit);
      command.setDestination(destination.texture, mode(2), cFace);
      command.render(*offScreen.get());
      const OvImage* image = destination.texture->getImageSet(cFace).getImage(0);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->getWidth(), size.width);
      EXPECT_EQ(image->getHeight(), size.height);
      // The painted bytes are RGBA, so the image must have 32 bits a pixel before the two can be
      // compared.
      ASSERT_EQ(image->getPixelFormat().getBlockSize(), 32u);
      EXPECT_EQ(bytesOf(image), painted);
      for (const std::string& report : reports.take())
        EXPECT_EQ(report.find("OvDataCopyCommand"), std::string::npos) << report;
    }
    reports.uninstall();
    // The device goes away with offScreen at the end of this pass, so it must not stay the current
    // one.
    OvGraphicsDeviceManager::get()->setCurrent(nullptr, false);
    colorFormat->removeReference();
  }
}

} // namespace OvDataCopyCommandTestCases
