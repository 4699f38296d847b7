// Read-backs of a 1920 x 1080 RGBA frame buffer on an off-screen EGL device of Mesa: through
// the uploader's two pixel-pack buffers (one frame late) against a plain glReadPixels into
// application memory, each iteration drawing the frame (a clear) and reading it back.

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvImage.h"
#include "ViewPackage/OvFBOUploader.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/OvFrameBufferCanvasUnit.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

const unsigned cWidth = 1920;
const unsigned cHeight = 1080;

// The device, a bound 1920 x 1080 target and a frame drawn into it.
class OvTarget
{
public:
  OvTarget()
    : mDevice(OvPlatform::eEGL, makeFormat(16, 16))
  {
    // The context must be current before the frame buffer is bound, since binding is what creates
    // its device object.
    mDevice.makeCurrent();
    mFrameBuffer = OvFrameBuffer::create(cWidth, cHeight, 1, OvPixelFormat::create("R8G8B8A8"), nullptr, nullptr, true);
    mFrameBuffer->addReference();
    unit().setFrameBuffer(*mFrameBuffer);
    glViewport(0, 0, cWidth, cHeight);
  }
  ~OvTarget()
  {
    // Unbinds the frame buffer before it is released. The destructor's body runs before mDevice is
    // destroyed, so the context is still there for the deletion.
    unit().removeState();
    mFrameBuffer->removeReference();
    mFrameBuffer->destroy(true);
  }
  // Meaningful after the constructor has bound the frame buffer: a target that could not be made
  // keeps the invalid identifier.
  bool isValid() const { return mFrameBuffer->getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject; }
  unsigned name() const { return mFrameBuffer->getDeviceObject(); }
  void drawFrame(int frame)
  {
    // Red changes from frame to frame and wraps after 256 of them: frame 300 gives 300 % 256 = 44,
    // so 44 / 255.
    glClearColor(float(frame % 256) / 255.0f, 0.5f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }

private:
  OvFrameBufferCanvasUnit& unit() { return mDevice.get()->editCanvasSection().editFrameBufferUnit(); }

  OvOffScreenDevice mDevice;
  OvFrameBuffer* mFrameBuffer = nullptr;
};

void BM_ReadBackThroughPixelBuffers(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvTarget target;
  if (!target.isValid()) {
    state.SkipWithError("no framebuffer object");
    return;
  }
  // Declared after the target, so it is destroyed first, while the context is still there.
  OvFBOUploader uploader;
  uploader.resize(cWidth, cHeight);
  uploader.setFramebufferObject(target.name());
  int frame = 0;
  for (auto _ : state) {
    target.drawFrame(frame++);
    uploader.grabBuffer();
    // Reads a byte of the image so that the result counts as used; it belongs to the frame before
    // the one just drawn.
    benchmark::DoNotOptimize(uploader.getImageBuffer()->getData()[0]);
  }
  // Waits for the read still under way, outside the timed loop.
  glFinish();
  // kIsRate divides the count by the measured time, giving read-backs per second.
  state.counters["readbacks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadBackThroughPixelBuffers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadBackWithReadPixels(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvTarget target;
  if (!target.isValid()) {
    state.SkipWithError("no framebuffer object");
    return;
  }
  // 1920 * 1080 * 4 = 8,294,400 bytes; the cast makes the product a size_t from its first factor
  // on.
  std::vector<unsigned char> pixels(size_t(cWidth) * cHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  int frame = 0;
  for (auto _ : state) {
    target.drawFrame(frame++);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.name());
    // With no pixel-pack buffer bound this returns once the pixels are in application memory, so
    // the wait for the drawing is part of the iteration.
    glReadPixels(0, 0, cWidth, cHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    benchmark::DoNotOptimize(pixels[0]);
  }
  state.counters["readbacks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadBackWithReadPixels)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
