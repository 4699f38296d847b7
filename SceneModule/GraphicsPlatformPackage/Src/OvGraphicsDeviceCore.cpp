#include "GraphicsPlatformPackage/OvGraphicsDeviceCore.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "ObjectPackage/OvException.h"

#include <cfloat>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>

using namespace OvGraphics;

namespace {
// The probe loads the GL driver; it stays loaded for the rest of the process. Mesa's DRI driver
// sets up process-wide state on its first load (its shader compiler's one-time set-up) that only
// its own globals reach: unloaded with the display, that state would be lost, and set up again
// by the first device.
void keepGLDriversLoaded()
{
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        const size_t length = name != nullptr ? std::strlen(name) : 0;
        if (length > 7 && std::strcmp(name + length - 7, "_dri.so") == 0)
          (void)dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
} // namespace

OvGraphicsDeviceCore::OvGraphicsDeviceCore() = default;

OvGraphicsDeviceCore::~OvGraphicsDeviceCore() = default;

void OvGraphicsDeviceCore::readGPUInformation(OvGraphicsDevice*)
{
  if (!hasDisplay()) {
    OvFoundation::OvException::create(std::string("OvGraphicsDevice::readGPUInformation() : ") +
                                      getMissingDisplayReport() + "; the extensions are read by the first device.");
    return;
  }
  if (hasCurrentContext())
    return;
  OvProbe probe;
  if (!createProbe(probe))
    return;
  if (probe.context == nullptr || !makeProbeCurrent(probe)) {
    OvFoundation::OvException::create(
        "OvGraphicsDevice::readGPUInformation() : No context can be created to read the GPU information.");
    destroyProbe(probe);
    return;
  }
  keepGLDriversLoaded();
  if (OvOpenGL::initializeExtensions(FLT_MAX)) {
    readWindowSystemExtensions();
    if (OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get())
      manager->enumerateGraphicsBoard();
  }
  releaseProbe(probe);
  destroyProbe(probe);
}

void OvGraphicsDeviceCore::resizeCanvasBuffers(OvGraphicsDevice* device)
{
  OvGraphicsDevice::OvPlatformHandles& h = device->editPlatformHandles();
  OvCanvas* canvas = device->editCanvas();
  if (canvas == nullptr || canvas->hasWindow() || h.offScreenBuffer == nullptr || h.configuration == nullptr)
    return;
  void* buffer = createCanvasBuffer(*device, canvas->getWidth(), canvas->getHeight());
  if (buffer == nullptr) {
    // The old buffer stays in use.
    OvGraphicsError::create(OvFoundation::OvError::eNormal,
                            "OvGraphicsDevice::resizeCanvasBuffers => off screen buffer creation failed",
                            OvGraphicsError::eOpenGLAPI, device);
    return;
  }
  const bool current = isDeviceContextCurrent(*device);
  void* old = h.offScreenBuffer;
  adoptCanvasBuffer(*device, buffer);
  if (current)
    makeCurrent(device);
  destroyCanvasBuffer(*device, old);
  if (OvGraphicsDeviceFormat* format = const_cast<OvGraphicsDeviceFormat*>(device->getGraphicsDeviceFormat())) {
    format->setBufferWidth(canvas->getWidth());
    format->setBufferHeight(canvas->getHeight());
  }
}

void OvGraphicsDeviceCore::bindCanvasAttachedTexture(OvGraphicsDevice*) {}

void OvGraphicsDeviceCore::releaseCanvasAttachedTexture(OvGraphicsDevice*) {}

void OvGraphicsDeviceCore::shareContext(OvGraphicsDevice*) {}
