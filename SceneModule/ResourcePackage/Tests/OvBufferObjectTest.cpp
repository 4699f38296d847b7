#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvBufferObject.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace OvGraphics;
using Testing::OvOffScreenDevice;
using Testing::OvPlatform;

namespace {

class OvBufferObjectTest : public Testing::OvResourceReportTest
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    mBuffer = OvBufferObject::create();
  }
  void TearDown() override
  {
    mBuffer->destroy(true);
    Testing::OvResourceReportTest::TearDown();
  }

  OvBufferObject* mBuffer = nullptr;
};

TEST_F(OvBufferObjectTest, ANewBufferHoldsNothingAndLocksOneContextAtATime)
{
  EXPECT_EQ(mBuffer->getTransferState(), OvFence::eNotSet);
  EXPECT_FALSE(mBuffer->hasFence());
  EXPECT_FALSE(mBuffer->isReading());
  EXPECT_EQ(mBuffer->getDeviceData(), nullptr);
  EXPECT_EQ(mBuffer->getPixelFormat().getFormatName(), "B8G8R8A8");
  EXPECT_EQ(mBuffer->getLockContext().accessMode, eDeviceWrite);

  EXPECT_FALSE(mBuffer->lock(OvBufferObject::OvLockContext(eRead, nullptr)));
  EXPECT_FALSE(mBuffer->isLocked());
  EXPECT_FALSE(mBuffer->unlock());
  EXPECT_TRUE(mBuffer->lock(OvBufferObject::OvLockContext(eWrite, nullptr)));
  EXPECT_FALSE(mBuffer->lock(OvBufferObject::OvLockContext(eDeviceWrite, nullptr)));
  EXPECT_EQ(mBuffer->getLockContext().accessMode, eWrite);
  EXPECT_TRUE(mBuffer->unlock());
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvBufferObjectTest, AFenceWithoutCanvasIsReportedAndLeftOut)
{
  mBuffer->setFence(true);
  ASSERT_TRUE(mBuffer->lock(OvBufferObject::OvLockContext(eDeviceWrite, nullptr)));
  EXPECT_TRUE(mBuffer->unlock());
  EXPECT_EQ(mBuffer->getFence(), nullptr);
  EXPECT_EQ(mBuffer->getTransferState(), OvFence::eNotSet);
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "OvBufferObject::unlock() : Could not insert the fence, no canvas given.");
}

TEST_F(OvBufferObjectTest, TheStreamFormHoldsOnlyTheUsageRecord)
{
  mBuffer->setCreationPolicy(eUserManaged);
  mBuffer->setFence(true);
  for (Testing::OvEncoding encoding : {Testing::OvEncoding::eText, Testing::OvEncoding::eBinary}) {
    OvBufferObject* copy = Testing::roundTrip<OvBufferObject>(*mBuffer, encoding);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getCreationPolicy(), eUserManaged);
    EXPECT_FALSE(copy->hasFence());
    copy->destroy(true);
  }
}

// The canvas's colour pixels of a rectangle (from the origin by default), read straight from
// OpenGL in the buffer's layout.
std::vector<unsigned char> readCanvas(unsigned width, unsigned height, int x = 0, int y = 0)
{
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x, y, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA, GL_UNSIGNED_BYTE,
               pixels.data());
  return pixels;
}

TEST_F(OvBufferObjectTest, ACanvasCopyReadsBackByteForByte)
{
  OvOffScreenDevice device(OvPlatform::eEGL, Testing::makeFormat(8, 6));
  ASSERT_NE(device.get(), nullptr) << mReports.getOutput();
  device.makeCurrent();
  mReports.take();
  // Two colours, so that a row or channel order mistake shows.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(1, 2, 3, 2);
  glClearColor(1.0f, 0.0f, 0.5f, 0.25f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  const std::vector<unsigned char> expected = readCanvas(8, 6);

  const unsigned owners = OvGraphicsDeviceManager::get()->editDeviceObjectManager().getNbOwningObjects();
  mBuffer->setFence(true);
  ASSERT_TRUE(mBuffer->lock(OvBufferObject::OvLockContext(eDeviceWrite, &device.canvas())));
  ASSERT_TRUE(device.get()->copyData(device.canvas(), *mBuffer));
  EXPECT_TRUE(mBuffer->unlock());
  EXPECT_NE(mBuffer->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  ASSERT_NE(mBuffer->getFence(), nullptr);
  const OvGraphics::OpenGL::OvSupportedExtensions& extensions = OvGraphics::OpenGL::getSupportedExtensions();
  if (extensions.NV_fence || OvGraphics::OpenGL::getFurtherSupportedExtensions().ARB_sync) {
    EXPECT_NE(mBuffer->getFence()->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  } else {
    EXPECT_EQ(mBuffer->getFence()->getState(), OvFence::eNotSupported);
    const std::vector<std::string> reports = mReports.take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "OvGraphicsDevice::insertFence(OvFence* pFence) : The fence is not supported.");
  }

  // Drawing after the copy changes the canvas, not the copy.
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);

  // The fence guards the copy: once it is passed, the pixels are in the buffer.
  if (extensions.NV_fence || OvGraphics::OpenGL::getFurtherSupportedExtensions().ARB_sync) {
    OvFence::OvState state = mBuffer->getTransferState();
    for (int i = 0; i < 5000 && state == OvFence::ePending; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      state = mBuffer->getTransferState();
    }
    EXPECT_EQ(state, OvFence::eDone);
    EXPECT_TRUE(mReports.take().empty());
  }

  ASSERT_TRUE(mBuffer->lock(OvBufferObject::OvLockContext(eRead, &device.canvas())));
  ASSERT_TRUE(device.get()->copyData(device.canvas(), *mBuffer));
  ASSERT_TRUE(mBuffer->isReading());
  ASSERT_NE(mBuffer->getDeviceData(), nullptr);
  const std::vector<unsigned char> copied(mBuffer->getDeviceData(), mBuffer->getDeviceData() + expected.size());
  EXPECT_EQ(copied, expected);
  EXPECT_TRUE(mBuffer->unlock());
  EXPECT_FALSE(mBuffer->isReading());
  EXPECT_EQ(mBuffer->getDeviceData(), nullptr);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Two device-write cycles leave one fence, the newer.
  ASSERT_TRUE(mBuffer->lock(OvBufferObject::OvLockContext(eDeviceWrite, &device.canvas())));
  EXPECT_TRUE(mBuffer->unlock());
  ASSERT_TRUE(mBuffer->lock(OvBufferObject::OvLockContext(eDeviceWrite, &device.canvas())));
  EXPECT_TRUE(mBuffer->unlock());
  EXPECT_NE(mBuffer->getFence(), nullptr);
  mReports.take();
  // The replaced fences gave their device objects up: only the buffer and the newest fence own one.
  if (extensions.NV_fence || OvGraphics::OpenGL::getFurtherSupportedExtensions().ARB_sync) {
    EXPECT_EQ(OvGraphicsDeviceManager::get()->editDeviceObjectManager().getNbOwningObjects(), owners + 2);
    glFinish();
    EXPECT_EQ(mBuffer->getTransferState(), OvFence::eDone);

    // A later lock without a canvas leaves no device to ask: the fence keeps the state it had,
    // with one report, and stays the buffer's.
    ASSERT_TRUE(mBuffer->lock(OvBufferObject::OvLockContext(eWrite, nullptr)));
    EXPECT_TRUE(mBuffer->unlock());
    EXPECT_EQ(mBuffer->getTransferState(), OvFence::eDone);
    EXPECT_EQ(mReports.take(),
              std::vector<std::string>{"OvBufferObject::unlock() : Could not test the fence, no canvas given."});
    EXPECT_NE(mBuffer->getFence(), nullptr);
  }
}

// With a viewport set on the canvas, the copy holds that rectangle alone, its first row the
// viewport's bottom row.
TEST_F(OvBufferObjectTest, ACanvasWithAViewportCopiesThatRectangle)
{
  OvOffScreenDevice device(OvPlatform::eEGL, Testing::makeFormat(8, 6));
  ASSERT_NE(device.get(), nullptr) << mReports.getOutput();
  device.makeCurrent();
  mReports.take();
  // Every pixel of its own colour.
  glEnable(GL_SCISSOR_TEST);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      glScissor(x, y, 1, 1);
      glClearColor(float(x * 30 + 10) / 255.0f, float(y * 40 + 5) / 255.0f, float((x + y) * 15) / 255.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
  glDisable(GL_SCISSOR_TEST);
  glFinish();
  const std::vector<unsigned char> expected = readCanvas(3, 2, 1, 2);
  ASSERT_EQ(expected[2], 40u); // red of the pixel (1, 2)

  device.canvas().setViewportRectangle(OvFoundation::OvRect<int>(1, 2, 3, 2));
  ASSERT_TRUE(mBuffer->lock(OvBufferObject::OvLockContext(eDeviceWrite, &device.canvas())));
  ASSERT_TRUE(device.get()->copyData(device.canvas(), *mBuffer));
  EXPECT_TRUE(mBuffer->unlock());
  ASSERT_TRUE(mBuffer->lock(OvBufferObject::OvLockContext(eRead, &device.canvas())));
  ASSERT_TRUE(device.get()->copyData(device.canvas(), *mBuffer));
  ASSERT_NE(mBuffer->getDeviceData(), nullptr);
  const std::vector<unsigned char> copied(mBuffer->getDeviceData(), mBuffer->getDeviceData() + expected.size());
  EXPECT_EQ(copied, expected);
  EXPECT_TRUE(mBuffer->unlock());
  device.canvas().resetViewportRectangle();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The device memory behind the buffer, as OpenGL holds it: its size, whether it is mapped and
// its bytes, read with glGetBufferSubData.
struct OvDeviceCopy
{
  GLint size = -1;
  GLint mapped = -1;
  std::vector<unsigned char> bytes;
};

OvDeviceCopy readDeviceCopy(const OvBufferObject& buffer)
{
  OvDeviceCopy copy;
  GLint previous = 0;
  glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &previous);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer.getDeviceObject());
  glGetBufferParameteriv(GL_PIXEL_PACK_BUFFER, GL_BUFFER_SIZE, &copy.size);
  glGetBufferParameteriv(GL_PIXEL_PACK_BUFFER, GL_BUFFER_MAPPED, &copy.mapped);
  if (copy.size > 0 && copy.mapped == GL_FALSE) {
    copy.bytes.resize(size_t(copy.size));
    glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, copy.size, copy.bytes.data());
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(previous));
  return copy;
}

// Each copy replaces the device memory with exactly the rectangle asked for; a map holds while
// the read lock lasts, no other lock can start meanwhile, and unlock gives the memory back;
// a buffer that received nothing maps nothing; a buffer destroyed while mapped leaves the
// device without its memory and without an error.
TEST_F(OvBufferObjectTest, EachCopyReplacesTheDeviceMemoryAndEachMapEndsWithItsLock)
{
  OvOffScreenDevice device(OvPlatform::eEGL, Testing::makeFormat(8, 6));
  ASSERT_NE(device.get(), nullptr) << mReports.getOutput();
  device.makeCurrent();
  mReports.take();
  glEnable(GL_SCISSOR_TEST);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      glScissor(x, y, 1, 1);
      glClearColor(float(x * 30 + 10) / 255.0f, float(y * 40 + 5) / 255.0f, float((x + y) * 15) / 255.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
  glDisable(GL_SCISSOR_TEST);
  glFinish();

  // Nothing copied yet: a read maps nothing and leaves no error behind.
  ASSERT_TRUE(mBuffer->lock(OvBufferObject::OvLockContext(eRead, &device.canvas())));
  device.get()->copyData(device.canvas(), *mBuffer);
  EXPECT_FALSE(mBuffer->isReading());
  EXPECT_EQ(mBuffer->getDeviceData(), nullptr);
  EXPECT_TRUE(mBuffer->unlock());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  mReports.take();

  struct Row
  {
    const char* label;
    OvFoundation::OvRect<int> rectangle; // width 0: the whole canvas
  };
  const Row rows[] = {
      {"WholeCanvas", OvFoundation::OvRect<int>(0, 0, 0, 0)},      {"Smaller", OvFoundation::OvRect<int>(2, 1, 3, 4)},
      {"OneRow", OvFoundation::OvRect<int>(0, 5, 8, 1)},           {"OnePixel", OvFoundation::OvRect<int>(7, 0, 1, 1)},
      {"WholeCanvasAgain", OvFoundation::OvRect<int>(0, 0, 0, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const bool whole = row.rectangle.getWidth() == 0;
    const int x = whole ? 0 : row.rectangle.getOrigin().x;
    const int y = whole ? 0 : row.rectangle.getOrigin().y;
    const unsigned width = whole ? 8u : unsigned(row.rectangle.getWidth());
    const unsigned height = whole ? 6u : unsigned(row.rectangle.getHeight());
    const std::vector<unsigned char> expected = readCanvas(width, height, x, y);
    if (!whole)
      device.canvas().setViewportRectangle(row.rectangle);
    ASSERT_TRUE(mBuffer->lock(OvBufferObject::OvLockContext(eDeviceWrite, &device.canvas())));
    ASSERT_TRUE(device.get()->copyData(device.canvas(), *mBuffer));
    EXPECT_TRUE(mBuffer->unlock());
    if (!whole)
      device.canvas().resetViewportRectangle();

    const OvDeviceCopy held = readDeviceCopy(*mBuffer);
    ASSERT_GE(held.size, GLint(expected.size()));
    EXPECT_EQ(held.mapped, GL_FALSE);
    EXPECT_EQ(std::vector<unsigned char>(held.bytes.begin(), held.bytes.begin() + expected.size()), expected);

    ASSERT_TRUE(mBuffer->lock(OvBufferObject::OvLockContext(eRead, &device.canvas())));
    ASSERT_TRUE(device.get()->copyData(device.canvas(), *mBuffer));
    ASSERT_NE(mBuffer->getDeviceData(), nullptr);
    EXPECT_EQ(readDeviceCopy(*mBuffer).mapped, GL_TRUE);
    // No second lock while the memory is mapped.
    EXPECT_FALSE(mBuffer->lock(OvBufferObject::OvLockContext(eDeviceWrite, &device.canvas())));
    EXPECT_EQ(std::vector<unsigned char>(mBuffer->getDeviceData(), mBuffer->getDeviceData() + expected.size()),
              expected);
    EXPECT_TRUE(mBuffer->unlock());
    EXPECT_FALSE(mBuffer->isReading());
    EXPECT_EQ(readDeviceCopy(*mBuffer).mapped, GL_FALSE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // Destroyed while mapped, with its fence: the device memory goes with it.
  OvBufferObject* mapped = OvBufferObject::create();
  mapped->setFence(true);
  ASSERT_TRUE(mapped->lock(OvBufferObject::OvLockContext(eDeviceWrite, &device.canvas())));
  ASSERT_TRUE(device.get()->copyData(device.canvas(), *mapped));
  EXPECT_TRUE(mapped->unlock());
  ASSERT_TRUE(mapped->lock(OvBufferObject::OvLockContext(eRead, &device.canvas())));
  ASSERT_TRUE(device.get()->copyData(device.canvas(), *mapped));
  const GLuint name = mapped->getDeviceObject();
  ASSERT_TRUE(glIsBuffer(name));
  mapped->destroy(true);
  EXPECT_FALSE(glIsBuffer(name));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  mReports.take();
}

} // namespace
