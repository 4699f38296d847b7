/*
 * Checks that portable maps are written with exact text and row order, that canvas snapshots
 * return the pixels rendered, and that a texture refuses some locks of a region. The map tests
 * build an image in memory, save it to a temporary file, then compare the text or load it back
 * through the image codecs. The snapshot tests draw on an off-screen EGL canvas whose view clears
 * to magenta; slots on that view count frames and can paint coloured quarters over the clear,
 * which shows how often it rendered and where a pixel came from. Both groups count image rows from
 * the bottom.
 */
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "MeshToolsPackage/OvSnapShot.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageCodecs.h"
#include "ResourcePackage/OvImageInterface.h"
#include "ResourcePackage/OvTexture.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace OvSnapShotTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;

namespace {

// A file name in the temporary folder, removed with the holder.
class OvTemporaryFile
{
public:
  // The process id keeps two runs of the tests at the same time from sharing a file. Within one
  // process the stem alone tells files apart, so holders alive together need different stems.
  explicit OvTemporaryFile(const std::string& stem)
    : mName(std::string(P_tmpdir) + "/" + stem + "-" + std::to_string(getpid()))
  {
    // Drops a leftover of an earlier process with the same id, so that exists() and text() speak
    // only of what the test wrote. If there is no such file the call fails, which does no harm.
    std::remove(mName.c_str());
  }
  ~OvTemporaryFile() { std::remove(mName.c_str()); }
  const std::string& name() const { return mName; }
  bool exists() const { return std::ifstream(mName).good(); }
  // A file that cannot be opened gives an empty string, the same as an empty file; use exists() to
  // tell them apart.
  std::string text() const
  {
    std::ifstream in(mName);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

private:
  std::string mName;
};

// The bytes run from row 0, the bottom row, without padding. setData() gets no length, so a vector
// that is not empty has to cover the whole image; an empty one skips the copy, for tests where
// only format and size matter. The caller has to destroy the result, usually through
// OvImageHolder.
OvImage* makeImage(const char* format, uint32_t width, uint32_t height, const std::vector<unsigned char>& bytes)
{
  OvImage* image = OvImage::create(*OvPixelFormat::create(format), width, height, 0, false, true);
  if (image != nullptr && !bytes.empty())
    image->setData(bytes.data());
  return image;
}

// Destroys the image at the end of the scope, also when an ASSERT leaves the test early. Null is
// accepted, so a result can be held first and checked afterwards.
struct OvImageHolder
{
  explicit OvImageHolder(OvImage* held)
    : image(held)
  {
  }
  ~OvImageHolder()
  {
    if (image != nullptr)
      image->destroy(true);
  }
  OvImage* image;
};

} // namespace

// Pins the separators: spaces between the channels of a pixel, a tab after each pixel, the last
// one included, then a newline for the row.
TEST(OvPortableMapTest, ColourMapOfRedAndWhite)
{
  OvImageHolder image(makeImage("R8G8B8", 2, 1, {255, 0, 0, 255, 255, 255}));
  OvTemporaryFile file("ov-ppm");
  ASSERT_TRUE(savePPM(file.name(), *image.image));
  EXPECT_EQ(file.text(), "P3\n#Orvelin OvGraphics::savePPM\n2 1\n255\n255 0 0\t255 255 255\t\n");
}

TEST(OvPortableMapTest, EmptyGreyMapHasFourLines)
{
  OvImage* empty = OvImage::create(*OvPixelFormat::create("L8"), 1, 1, 0, false, true);
  ASSERT_NE(empty, nullptr);
  OvImageHolder holder(empty);
  // With no rows left, the text has to stop after the line of the maximum value, without even an
  // empty row line.
  empty->resize(0, 0, 0);
  OvTemporaryFile file("ov-pgm-empty");
  ASSERT_TRUE(savePGM(file.name(), *empty));
  EXPECT_EQ(file.text(), "P2\n#Orvelin OvGraphics::savePGM\n0 0\n255\n");
}

TEST(OvPortableMapTest, EveryByteIsWrittenAsItself)
{
  std::vector<unsigned char> grey(256), greyAlpha(512), rgba(1024);
  std::string greyRow, colourRow;
  for (unsigned b = 0; b < 256; ++b) {
    grey[b] = static_cast<unsigned char>(b);
    greyAlpha[2 * b] = static_cast<unsigned char>(b);
    // 255 - b never equals b, because 255 is odd, so a writer that took alpha for grey would
    // differ at every pixel.
    greyAlpha[2 * b + 1] = static_cast<unsigned char>(255 - b);
    // The channels are b, b + 85 and b + 170, modulo 256, with a constant alpha of 7. For b = 200
    // the pixel is 200, 29, 114, 7. The three colours of a pixel always differ, so swapped
    // channels show, and each channel passes through all 256 values.
    for (unsigned c = 0; c < 4; ++c)
      rgba[4 * b + c] = static_cast<unsigned char>(c == 3 ? 7 : (b + c * 85) % 256);
    greyRow += std::to_string(b) + "\t";
    colourRow +=
        std::to_string(b) + " " + std::to_string((b + 85) % 256) + " " + std::to_string((b + 170) % 256) + "\t";
  }
  struct Case
  {
    const char* name;
    const char* format;
    const std::vector<unsigned char>* bytes;
    bool grey;
    std::string row;
  };
  const Case cases[] = {{"L8", "L8", &grey, true, greyRow},
                        {"L8A8 writes no alpha", "L8A8", &greyAlpha, true, greyRow},
                        {"R8G8B8A8 writes no alpha", "R8G8B8A8", &rgba, false, colourRow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvImageHolder image(makeImage(c.format, 256, 1, *c.bytes));
    OvTemporaryFile file("ov-map-bytes");
    ASSERT_TRUE(c.grey ? savePGM(file.name(), *image.image) : savePPM(file.name(), *image.image));
    const std::string header =
        c.grey ? "P2\n#Orvelin OvGraphics::savePGM\n256 1\n255\n" : "P3\n#Orvelin OvGraphics::savePPM\n256 1\n255\n";
    EXPECT_EQ(file.text(), header + c.row + "\n");
  }
}

// Row 0 of an image is its bottom row; a portable map starts with the top one.
TEST(OvPortableMapTest, RowsAreWrittenTopRowFirst)
{
  // 1 and 2 are row 0, the bottom one, so 3 and 4 come first in the file.
  OvImageHolder image(makeImage("L8", 2, 2, {1, 2, 3, 4}));
  OvTemporaryFile file("ov-pgm-rows");
  ASSERT_TRUE(savePGM(file.name(), *image.image));
  EXPECT_EQ(file.text(), "P2\n#Orvelin OvGraphics::savePGM\n2 2\n255\n3\t4\t\n1\t2\t\n");
}

// Maps made by other tools (top row first, as the format has it) read through the image
// codecs with their top row where images keep theirs, the last row; written again, their rows
// come out in the order they were read.
TEST(OvPortableMapTest, MapsOfOtherToolsReadUprightAndAreWrittenAgainAsTheyWere)
{
  struct Case
  {
    const char* name;
    std::string file;
    const char* hint;
    bool grey;
    // The rows as the file gives them, top first, and how the writer gives them back.
    std::vector<std::vector<unsigned>> rows;
    const char* written;
  };
  // The raw cases give explicit lengths because their pixels are binary: the header is 3 + 4 + 4 =
  // 11 characters with its newlines, and one byte per channel follows at once. The remark line in
  // the first case is not expected back, since the writer puts its own there.
  const Case cases[] = {
      {"plain grey",
       "P2\n# by hand\n2 3\n255\n10 20\n30 40\n50 60\n",
       "pgm",
       true,
       {{10, 20}, {30, 40}, {50, 60}},
       "10\t20\t\n30\t40\t\n50\t60\t\n"},
      {"raw grey",
       std::string("P5\n2 2\n255\n", 11) + std::string("\x01\x02\x03\x04", 4),
       "pgm",
       true,
       {{1, 2}, {3, 4}},
       "1\t2\t\n3\t4\t\n"},
      {"plain colour",
       "P3\n1 2\n255\n255 0 0\n0 0 255\n",
       "ppm",
       false,
       {{255, 0, 0}, {0, 0, 255}},
       "255 0 0\t\n0 0 255\t\n"},
      {"raw colour",
       std::string("P6\n1 2\n255\n", 11) + std::string("\x07\x08\x09\x0a\x0b\x0c", 6),
       "ppm",
       false,
       {{7, 8, 9}, {10, 11, 12}},
       "7 8 9\t\n10 11 12\t\n"},
  };
  ASSERT_NE(Codecs::OvImageCodecs::get(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvFoundation::OvRCPointer<OvImageInterface::OvImageLoadAttribute> hint = new OvImageInterface::OvImageLoadAttribute;
    // A buffer has no file name to show its type, so the hint names the format.
    hint->formatHint = c.hint;
    OvImageHolder loaded(OvImage::cast(Codecs::OvImageCodecs::get()->loadFromBuffer(
        c.file.data(), unsigned(c.file.size()), OvFoundation::OvCodec::OvLoadAttribute(hint.editPointer()))));
    ASSERT_NE(loaded.image, nullptr);
    const uint32_t height = uint32_t(c.rows.size());
    ASSERT_EQ(loaded.image->getHeight(), height);
    // A grey image is compared through the first colour channel alone.
    const unsigned channels = c.grey ? 1 : 3;
    for (uint32_t r = 0; r < height; ++r)
      for (uint32_t x = 0; x < loaded.image->getWidth(); ++x) {
        // Turns a file row, counted from the top, into an image row, counted from the bottom: in
        // the map of three rows, file row 0 is read at y = 2.
        const OvColor colour = loaded.image->getPixelColor(x, height - 1 - r, 0);
        for (unsigned ch = 0; ch < channels; ++ch)
          EXPECT_EQ(unsigned(colour[ch] * 255.0f), c.rows[r][x * channels + ch]) << "file row " << r << ", " << x;
      }
    OvTemporaryFile file("ov-map-again");
    ASSERT_TRUE(c.grey ? savePGM(file.name(), *loaded.image) : savePPM(file.name(), *loaded.image));
    const std::string header =
        std::string(c.grey ? "P2\n#Orvelin OvGraphics::savePGM\n" : "P3\n#Orvelin OvGraphics::savePPM\n") +
        std::to_string(loaded.image->getWidth()) + " " + std::to_string(height) + "\n255\n";
    EXPECT_EQ(file.text(), header + c.written);
  }
}

// What the writers make is read back by FreeImage (through the image codecs) as the image it
// was, every pixel in its row: odd widths, one pixel, and one-dimensional images, which are
// one row.
TEST(OvPortableMapTest, MapsAreReadBackByAnotherReader)
{
  struct Case
  {
    const char* format;
    uint32_t width;
    uint32_t height;
    bool grey;
    // The format expected after reading. Alpha is not written, so L8A8 comes back as L8 and
    // R8G8B8A8 as R8G8B8.
    const char* read;
  };
  const Case cases[] = {{"L8", 5, 3, true, "L8"},           {"L8A8", 3, 2, true, "L8"},
                        {"R8G8B8", 5, 3, false, "R8G8B8"},  {"R8G8B8A8", 3, 1, false, "R8G8B8"},
                        {"R8G8B8", 1, 1, false, "R8G8B8"},  {"L8", 5, 0, true, "L8"},
                        {"R8G8B8A8", 3, 0, false, "R8G8B8"}};
  ASSERT_NE(Codecs::OvImageCodecs::get(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.width) + " x " + std::to_string(c.height));
    // The block size is in bits; divided by 8 it gives the bytes of one source pixel, 2 for L8A8.
    const unsigned stored = OvPixelFormat::create(c.format)->getBlockSize() / 8;
    const unsigned read = c.grey ? 1 : 3;
    // A height of 0 makes a one-dimensional image, which still holds one row of pixels and is read
    // back with height 1.
    const uint32_t rows = std::max<uint32_t>(c.height, 1);
    std::vector<unsigned char> bytes(size_t(c.width) * rows * stored);
    // 37 is odd, so the values repeat only after 256 bytes. The largest image here has 5 x 3 x 3 =
    // 45, so no two bytes of an image are equal and a misplaced pixel cannot go unnoticed.
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    OvImageHolder image(makeImage(c.format, c.width, c.height, bytes));
    OvTemporaryFile file("ov-map-read");
    ASSERT_TRUE(c.grey ? savePGM(file.name(), *image.image) : savePPM(file.name(), *image.image));
    const std::string text = file.text();
    OvFoundation::OvRCPointer<OvImageInterface::OvImageLoadAttribute> hint = new OvImageInterface::OvImageLoadAttribute;
    hint->formatHint = c.grey ? "pgm" : "ppm";
    OvImageHolder loaded(OvImage::cast(Codecs::OvImageCodecs::get()->loadFromBuffer(
        text.data(), unsigned(text.size()), OvFoundation::OvCodec::OvLoadAttribute(hint.editPointer()))));
    ASSERT_NE(loaded.image, nullptr);
    EXPECT_EQ(loaded.image->getPixelFormat().getFormatName(), c.read);
    EXPECT_EQ(loaded.image->getWidth(), c.width);
    EXPECT_EQ(loaded.image->getHeight(), rows);
    // Rows have to be packed without padding; the offsets computed below depend on it, hence an
    // ASSERT.
    ASSERT_EQ(loaded.image->getSize(), uint64_t(c.width) * rows * read);
    // Both images keep their bottom row first, so y is not flipped; only the pixel strides differ.
    // In the 3 x 2 L8A8 case, pixel (1, 1) is number 4: byte 4 of the loaded image against byte 8
    // of the source.
    for (uint32_t y = 0; y < rows; ++y)
      for (uint32_t x = 0; x < c.width; ++x)
        for (unsigned ch = 0; ch < read; ++ch)
          ASSERT_EQ(loaded.image->getData()[(size_t(y) * c.width + x) * read + ch],
                    bytes[(size_t(y) * c.width + x) * stored + ch])
              << x << ", " << y;
  }
}

TEST(OvPortableMapTest, RefusedFormatsAndFilesMakeNoFile)
{
  OvImageHolder l16(makeImage("L16", 2, 2, {}));
  OvImageHolder rgb(makeImage("R8G8B8", 2, 2, {}));
  OvImageHolder l8(makeImage("L8", 2, 2, {}));
  OvTemporaryFile file("ov-map-refused");
  EXPECT_FALSE(savePGM(file.name(), *l16.image));
  EXPECT_FALSE(savePGM(file.name(), *rgb.image));
  EXPECT_FALSE(savePPM(file.name(), *l8.image));
  // The format has to be refused before the file is opened for writing, or an empty file would be
  // left here.
  EXPECT_FALSE(file.exists());
  // A folder that does not exist, and a device that takes no bytes.
  EXPECT_FALSE(savePGM(file.name() + "/missing/map.pgm", *l8.image));
  // On Linux this device opens normally but fails writes for lack of space. Buffered output may
  // meet that error only when flushed, so the writer has to report failures that come after
  // opening. Systems without the device skip the check.
  if (std::ifstream("/dev/full").good()) {
    EXPECT_FALSE(savePGM("/dev/full", *l8.image));
  }
}

// Counts the frames a view renders.
class OvFrameCounter : public OvFoundation::OvHasSlots
{
public:
  // Connected to the signal sent before rendering; the argument is there only to match the signal.
  void count(OvGraphicsViewMultiPass*) { ++frames; }
  int frames = 0;
};

// After each frame, when on, paints the four quarters of the viewport in four colours straight
// through OpenGL (rows counted from the bottom): red and green below, blue and white above.
class OvQuarterPainter : public OvFoundation::OvHasSlots
{
public:
  // Sizes come from the viewport current at the call, so the quarters fit the canvas and a smaller
  // off-screen target alike. The scissor box, scissor test and clear colour are put back, or the
  // next frame's clear could be cut to the last quarter or take its colour.
  void paint(OvGraphicsViewMultiPass*)
  {
    if (!on)
      return;
    GLint viewport[4], scissor[4];
    GLfloat clear[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const GLboolean scissorOn = glIsEnabled(GL_SCISSOR_TEST);
    // glClear() ignores the viewport but obeys the scissor box, which is what confines each clear
    // to its quarter.
    glEnable(GL_SCISSOR_TEST);
    const GLint w = viewport[2] / 2, h = viewport[3] / 2;
    const struct
    {
      GLint x, y;
      GLfloat r, g, b;
    } quarters[] = {{0, 0, 1, 0, 0}, {w, 0, 0, 1, 0}, {0, h, 0, 0, 1}, {w, h, 1, 1, 1}};
    for (const auto& q : quarters) {
      // The right and upper quarters take the remainder of the halving, so an odd size leaves no
      // gap: a width of 7 splits into 3 and 4.
      glScissor(viewport[0] + q.x, viewport[1] + q.y, q.x == 0 ? w : viewport[2] - w, q.y == 0 ? h : viewport[3] - h);
      glClearColor(q.r, q.g, q.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    if (!scissorOn)
      glDisable(GL_SCISSOR_TEST);
  }
  // Off by default, so tests that do not ask for quarters see the plain clear colour.
  bool on = false;
};

// The colour of quarter painted at (x, y) of a w x h viewport, rows from the bottom.
OvColor quarterColour(unsigned x, unsigned y, unsigned w, unsigned h)
{
  // Has to split as OvQuarterPainter does. In a 32 x 16 viewport (12, 5) is red, and (16, 8), the
  // first pixel of the upper right quarter, is white.
  const bool right = x >= w / 2, top = y >= h / 2;
  if (top)
    return right ? OvColor(1.0f, 1.0f, 1.0f, 1.0f) : OvColor(0.0f, 0.0f, 1.0f, 1.0f);
  return right ? OvColor(0.0f, 1.0f, 0.0f, 1.0f) : OvColor(1.0f, 0.0f, 0.0f, 1.0f);
}

// A 32 x 16 canvas on EGL with one view clearing it.
class OvSnapShotTest : public ::testing::Test
{
protected:
  static constexpr unsigned cWidth = 32;
  static constexpr unsigned cHeight = 16;

  void SetUp() override
  {
    mDevice = std::make_unique<OvOffScreenDevice>(OvPlatform::eEGL, makeFormat(cWidth, cHeight));
    ASSERT_NE(mDevice->get(), nullptr);
    mCanvas = &mDevice->canvas();
    mCanvas->setGraphicsDevice(mDevice->get());
    // The device format names its colour format without holding it; the copies into new
    // textures read it.
    mColorFormat = mDevice->get()->getGraphicsDeviceFormat()->getPixelFormat();
    ASSERT_NE(mColorFormat, nullptr);
    mColorFormat->addReference();
    // A multipass view draws into the canvas's output frame buffer, off-screen ones included.
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    OvGraphicsPass* pass = OvGraphicsPass::create();
    pass->setBackgroundColor(OvColor(1.0f, 0.0f, 1.0f, 1.0f));
    view->setMainPass(pass, true);
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
    // Counting comes before the frame and painting after it, so that the quarters cover the
    // magenta clear instead of being wiped by it.
    view->preRenderSignal.connect(
        OvFoundation::OvSlot1<OvFrameCounter, OvGraphicsViewMultiPass*>(&mFrames, &OvFrameCounter::count));
    view->postRenderSignal.connect(
        OvFoundation::OvSlot1<OvQuarterPainter, OvGraphicsViewMultiPass*>(&mPainter, &OvQuarterPainter::paint));
    // Installed last, so the tests do not collect reports made while the device and view are set
    // up.
    mReports.install(16);
  }
  // Also runs when an ASSERT in SetUp() failed, hence the null check. The format reference is
  // given back after the device is gone, because the device's format still names it until then.
  void TearDown() override
  {
    mReports.uninstall();
    mDevice.reset();
    if (mColorFormat != nullptr)
      mColorFormat->removeReference();
  }
  const OvPixelFormat* mColorFormat = nullptr;

  // The view's slots point at this counter and the painter below. Both are declared before mDevice
  // and so are destroyed after it.
  OvFrameCounter mFrames;
  OvQuarterPainter mPainter;
  std::unique_ptr<OvOffScreenDevice> mDevice;
  // Belongs to mDevice and is not to be used once that is reset.
  OvCanvas* mCanvas = nullptr;
  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_F(OvSnapShotTest, OffscreenSnapShotHoldsTheClearColourAndRestoresTheCanvas)
{
  const OvFrameBuffer* before = mCanvas->getOutputFrameBuffer();
  for (bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "alpha" : "no alpha");
    const int frames = mFrames.frames;
    OvImageHolder image(offscreenSnapShot(*mCanvas, 8, 4, false, alpha));
    ASSERT_NE(image.image, nullptr);
    // Pins the number of frames one off-screen snapshot costs, so a change in how often it renders
    // shows here.
    EXPECT_EQ(mFrames.frames - frames, 3);
    EXPECT_TRUE(mReports.take().empty());
    EXPECT_EQ(static_cast<const OvImageInterface*>(image.image)->getPixelFormat().getFormatName(),
              alpha ? "R8G8B8A8" : "R8G8B8");
    EXPECT_EQ(image.image->getWidth(), 8u);
    EXPECT_EQ(image.image->getHeight(), 4u);
    // Alpha is expected to be 1 in both rounds: with an alpha channel it is the clear colour's,
    // without one the image reports it as opaque.
    for (uint32_t y = 0; y < 4; ++y)
      for (uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(image.image->getPixelColor(x, y, 0), OvColor(1.0f, 0.0f, 1.0f, 1.0f)) << x << ", " << y;
    // The 8 x 4 size and the snapshot's own target must not outlast the call.
    EXPECT_EQ(mCanvas->getWidth(), cWidth);
    EXPECT_EQ(mCanvas->getHeight(), cHeight);
    EXPECT_EQ(mCanvas->getOutputFrameBuffer(), before);
  }
}

TEST_F(OvSnapShotTest, SnapShotKeepsAutoSwapAndReadsTheRectangle)
{
  OvCanvas::OvRendererTask& task = mCanvas->editRendererTask();
  for (bool autoSwap : {true, false}) {
    SCOPED_TRACE(autoSwap ? "auto-swap on" : "auto-swap off");
    task.setAutoSwapEnabled(autoSwap);
    const int frames = mFrames.frames;
    // The rectangle is origin then size: columns 2 to 6 and rows 3 to 8 of the canvas.
    OvImage* image = snapShot(*mCanvas, OvFoundation::OvRect<int>(2, 3, 5, 6), OvCanvasSection::eColorUnit, eRead);
    ASSERT_NE(image, nullptr);
    OvImageHolder holder(image);
    EXPECT_EQ(mFrames.frames - frames, 1);
    EXPECT_EQ(task.isAutoSwapEnabled(), autoSwap);
    EXPECT_EQ(image->getWidth(), 5u);
    EXPECT_EQ(image->getHeight(), 6u);
    // The last pixel of the 5 x 6 image, farthest from its origin.
    const OvColor corner = image->getPixelColor(4, 5, 0);
    EXPECT_EQ(corner.getRed(), 1.0f);
    EXPECT_EQ(corner.getGreen(), 0.0f);
    EXPECT_EQ(corner.getBlue(), 1.0f);
    // The snapshot's region stays the canvas's lock context.
    EXPECT_TRUE(mCanvas->getLockContext().hasRectangle());
    EXPECT_EQ(mCanvas->getLockContext().getRectangle().getWidth(), 5);
  }
  // The lock context still holds the 5 x 6 rectangle of the last round; a snapshot without a
  // region has to read the full canvas all the same.
  OvImageHolder whole(snapShot(*mCanvas, OvCanvasSection::eColorUnit, eRead));
  ASSERT_NE(whole.image, nullptr);
  EXPECT_EQ(whole.image->getWidth(), cWidth);
  EXPECT_EQ(whole.image->getHeight(), cHeight);
}

TEST_F(OvSnapShotTest, SnapShotsReadTheirRegionBottomRowFirst)
{
  // Row 0 of a snapshot is the bottom row of its region, read where the region lies.
  mPainter.on = true;
  struct Case
  {
    const char* name;
    bool offscreen;
    OvFoundation::OvRect<int> region;
    // The size of the viewport painted, which sets where the quarters meet: at (16, 8) on the
    // canvas, at (5, 3) in the 10 x 6 off-screen image.
    unsigned viewWidth, viewHeight;
  };
  const Case cases[] = {
      {"a region across the four quarters", false, OvFoundation::OvRect<int>(12, 5, 8, 6), cWidth, cHeight},
      {"a region inside the lower left quarter", false, OvFoundation::OvRect<int>(1, 2, 6, 3), cWidth, cHeight},
      {"the whole canvas", false, OvFoundation::OvRect<int>(0, 0, int(cWidth), int(cHeight)), cWidth, cHeight},
      {"off-screen", true, OvFoundation::OvRect<int>(0, 0, 10, 6), 10, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvImageHolder image(c.offscreen ? offscreenSnapShot(*mCanvas, unsigned(c.region.getWidth()),
                                                        unsigned(c.region.getHeight()), false, true)
                                    : snapShot(*mCanvas, c.region, OvCanvasSection::eColorUnit, eRead));
    ASSERT_NE(image.image, nullptr);
    ASSERT_EQ(image.image->getWidth(), unsigned(c.region.getWidth()));
    ASSERT_EQ(image.image->getHeight(), unsigned(c.region.getHeight()));
    for (unsigned y = 0; y < image.image->getHeight(); ++y)
      for (unsigned x = 0; x < image.image->getWidth(); ++x) {
        // Moves the pixel by the region's origin. In the first case (4, 3) lies at canvas pixel
        // (16, 8) and has to be white, while (0, 0) lies at (12, 5) and is red.
        const OvColor expected = quarterColour(unsigned(c.region.getOrigin().x) + x,
                                               unsigned(c.region.getOrigin().y) + y, c.viewWidth, c.viewHeight);
        const OvColor got = image.image->getPixelColor(x, y, 0);
        // Alpha is set to 1 before comparing, so only the colour channels count.
        ASSERT_EQ(OvColor(got.getRed(), got.getGreen(), got.getBlue(), 1.0f), expected) << x << ", " << y;
      }
  }
}

TEST_F(OvSnapShotTest, TextureLockRefusesWritesOfADirtyRegion)
{
  OvTexture* texture = OvTexture::create();
  const OvFoundation::OvBox<int> region(OvFoundation::OvVec3<int>(0, 0, 0), OvFoundation::OvVec3<int>(2, 2, 0));
  EXPECT_TRUE(texture->lock(OvTexture::OvLockContext(region, eRead)));
  EXPECT_TRUE(mReports.take().empty());
  // In each mode the lock with a region fails with exactly one report, and the lock without one
  // succeeds, which shows that the region is refused and not the mode. take() empties the
  // collector, so no report carries over into the next round.
  for (int mode : {2, 4, 6}) {
    SCOPED_TRACE(mode);
    EXPECT_FALSE(texture->lock(OvTexture::OvLockContext(region, static_cast<OvAccessMode>(mode))));
    EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvTexture::lock() : The download of a dirty region is not yet "
                                                        "implemented - remove the dirty region."});
    EXPECT_TRUE(texture->lock(OvTexture::OvLockContext(static_cast<OvAccessMode>(mode))));
  }
  // Reached even when a check fails, since the checks above are EXPECTs and do not leave the test.
  texture->destroy(true);
}

} // namespace OvSnapShotTestCases
