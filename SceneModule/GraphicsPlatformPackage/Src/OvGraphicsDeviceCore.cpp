#include "GraphicsPlatformPackage/OvGraphicsDeviceCore.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "ObjectPackage/OvException.h"

#include <cfloat>
#include <string>

using namespace OvGraphics;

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
