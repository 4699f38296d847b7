#pragma once

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPlatformPackage/OvGraphicsDevice_egl.h"
#include "GraphicsPlatformPackage/OvGraphicsDevice_glx.h"
#include "SceneTypesPackage/OvGraphicsLibrary.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <ostream>
#include <string>

namespace OvGraphics {
namespace Testing {

// Starts every registered module (the scene library, and with it the graphics library and
// the GPU-information hook) once for the test program.
class OvLibraryEnvironment : public ::testing::Environment
{
public:
  void SetUp() override
  {
    // The GPU is read at start, as a host that opens GL contexts of its own asks: the hook
    // loads Mesa's driver, which stays loaded to process end, so that the leak checker sees
    // the driver's own allocations as reachable even in a test that opens no device (as
    // OvOffScreenDevice::keepDriverLoaded does for those that do).
    OvGraphics::OvGraphicsLibrary::setGPUInformationReadAtStart(true);
    OvFoundation::Engine::initialize();
    for (const char* name : {"swrast_dri.so", "kms_swrast_dri.so", "libgallium_dri.so"})
      dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
  void TearDown() override { OvFoundation::Engine::finalize(); }
};

// The window-system layers the device tests run on. GLX needs an X server (DISPLAY).
enum class OvPlatform
{
  eEGL,
  eGLX
};

inline void PrintTo(OvPlatform platform, std::ostream* out)
{
  *out << (platform == OvPlatform::eEGL ? "EGL" : "GLX");
}

inline std::string platformName(const ::testing::TestParamInfo<OvPlatform>& info)
{
  return info.param == OvPlatform::eEGL ? "EGL" : "GLX";
}

inline bool hasDisplay()
{
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0' && OvGraphicsDevice_glx::isAvailable();
}

// Installs a platform layer as the default for the devices built while it lives.
class OvDefaultPlatformScope
{
public:
  explicit OvDefaultPlatformScope(OvPlatform platform)
    : mPrevious(OvGraphicsDevicePImp::getDefault())
  {
    if (platform == OvPlatform::eEGL)
      OvGraphicsDevicePImp::setDefault(new OvGraphicsDevice_egl);
    else
      OvGraphicsDevicePImp::setDefault(new OvGraphicsDevice_glx);
  }
  ~OvDefaultPlatformScope() { OvGraphicsDevicePImp::setDefault(mPrevious.editPointer()); }

private:
  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> mPrevious;
};

inline OvGraphicsDeviceFormat makeFormat(unsigned width, unsigned height, unsigned colorBits = 32, bool alpha = true,
                                         unsigned depthBits = 24, unsigned stencilBits = 8, bool doubleBuffered = false,
                                         unsigned textureUnits = 0)
{
  return OvGraphicsDeviceFormat(width, height, colorBits, alpha, depthBits, stencilBits, doubleBuffered, false, 1,
                                textureUnits, 4.5f, false);
}

// An off-screen device of the given platform on its own canvas, destroyed with the fixture.
class OvOffScreenDevice
{
public:
  OvOffScreenDevice(OvPlatform platform, const OvGraphicsDeviceFormat& format)
    : mScope(platform)
    , mCanvas(format.getBufferWidth(), format.getBufferHeight())
  {
    mDevice = OvGraphicsDeviceManager::get()->createDevice(&mCanvas, format, false);
    keepDriverLoaded();
  }
  ~OvOffScreenDevice()
  {
    if (mDevice != nullptr)
      OvGraphicsDeviceManager::get()->destroyDevice(*mDevice);
  }
  OvOffScreenDevice(const OvOffScreenDevice&) = delete;
  OvOffScreenDevice& operator=(const OvOffScreenDevice&) = delete;

  OvGraphicsDevice* get() const { return mDevice; }
  OvCanvas& canvas() { return mCanvas; }

  // Mesa unloads its driver when the last display closes; the leak checker then cannot name
  // the driver's own allocations (scripts/lsan.supp). Keeping the loaded driver to process
  // end lets it name them.
  static void keepDriverLoaded()
  {
    for (const char* name : {"swrast_dri.so", "kms_swrast_dri.so", "libgallium_dri.so"})
      dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
  void makeCurrent() { OvGraphicsDeviceManager::get()->setCurrent(mDevice, false); }

private:
  OvDefaultPlatformScope mScope;
  OvCanvas mCanvas;
  OvGraphicsDevice* mDevice = nullptr;
};

// Drawing straight in clip space over the whole canvas: an identity projection and a
// viewport of the canvas's size, handed to the device so that its transform section knows
// them. Keep it alive while drawing.
class OvClipSpaceView
{
public:
  OvClipSpaceView(OvGraphicsDevice& device, uint32_t width, uint32_t height)
  {
    mProjection.setMatrix(OvFoundation::OvMat4<double>());
    mViewport.setWidth(width);
    mViewport.setHeight(height);
    device.setViewport(mViewport);
    device.setProjection(mProjection);
    device.editTransformSection().setFrameSpace(OvTransformSection::eModelViewSpace);
  }
  OvClipSpaceView(const OvClipSpaceView&) = delete;
  OvClipSpaceView& operator=(const OvClipSpaceView&) = delete;

private:
  OvProjection mProjection;
  OvViewport mViewport;
};

} // namespace Testing
} // namespace OvGraphics
