/*
 * Gives off-screen devices an EGL P-buffer and an OpenGL context on one display shared by the
 * whole process. Creation runs from the attribute list to a config, then to the surface and the
 * context, and the results are kept in the device's platform handles, which the later calls read.
 * The display is opened by the first call that asks for it and stays until closeDisplay. The
 * primitives at the end serve the base class, which decides their order when it reads the GPU
 * information or resizes a canvas.
 */
#include "GraphicsPlatformPackage/OvGraphicsDevice_egl.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPlatformPackage/Src/OvPlatformFormat.h"
#include "ObjectPackage/OvException.h"

#include <epoxy/egl.h>

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <algorithm>
#include <cfloat>

using namespace OvGraphics;

namespace {

// Set only once eglInitialize has succeeded, so a value other than EGL_NO_DISPLAY is ready for
// use.
EGLDisplay gDisplay = EGL_NO_DISPLAY;
// Remembers a failed opening too, so that later calls return at once with no display; closeDisplay
// clears it and allows another try.
bool gDisplayTried = false;

EGLDisplay display()
{
  return static_cast<EGLDisplay>(OvGraphicsDevice_egl::getDisplay());
}

bool hasEGLExtension(EGLDisplay d, const char* name)
{
  return OvGraphics::OpenGL::isExtensionInList(eglQueryString(d, EGL_EXTENSIONS), name);
}

// Reads what the config really has. The sizes asked of eglChooseConfig are minimums, so a request
// for 16 depth bits may end with 24.
Detail::OvObtainedBuffers readConfig(EGLDisplay d, EGLConfig config)
{
  Detail::OvObtainedBuffers b;
  eglGetConfigAttrib(d, config, EGL_RED_SIZE, &b.red);
  eglGetConfigAttrib(d, config, EGL_GREEN_SIZE, &b.green);
  eglGetConfigAttrib(d, config, EGL_BLUE_SIZE, &b.blue);
  eglGetConfigAttrib(d, config, EGL_ALPHA_SIZE, &b.alpha);
  eglGetConfigAttrib(d, config, EGL_DEPTH_SIZE, &b.depth);
  eglGetConfigAttrib(d, config, EGL_STENCIL_SIZE, &b.stencil);
  // EGL surfaces have one colour buffer that eglSwapBuffers presents; P-buffers are single.
  b.doubleBuffered = false;
  b.stereo = false;
  return b;
}

// The device is null for the probe, which may then share with any suitable device. Returns
// EGL_NO_CONTEXT on failure, leaving the report to the caller.
EGLContext createCompatibilityContext(OvGraphicsDevice* device, EGLConfig config)
{
  EGLDisplay d = display();
  EGLContext partner = EGL_NO_CONTEXT;
  if (OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get())
    for (unsigned i = 0; i < manager->getNbGraphicsDevices() && partner == EGL_NO_CONTEXT; ++i) {
      OvGraphicsDevice* other = manager->editGraphicsDevice(i);
      // A partner must own its context and belong to this layer: the handles are untyped, and a
      // context of another window system means nothing to EGL. The loop stops at the first match;
      // without one the context starts a share group of its own.
      if (other != device && other->isActive() && other->isRenderingContextOwned() &&
          dynamic_cast<OvGraphicsDevice_egl*>(other->getPlatformImplementation()) != nullptr)
        partner = static_cast<EGLContext>(other->getPlatformHandles().renderingContext);
    }
  // EGL creates contexts for the API bound on the thread, which is OpenGL ES until told otherwise.
  eglBindAPI(EGL_OPENGL_API);
  // The profile mask comes with this extension. Without it the context is created with no
  // attributes, and the driver picks the version and profile.
  if (hasEGLExtension(d, "EGL_KHR_create_context")) {
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT_KHR,
                                 EGL_NONE};
    return eglCreateContext(d, config, partner, attributes);
  }
  return eglCreateContext(d, config, partner, nullptr);
}

// Takes the first config in EGL's own sort order. The list must end with EGL_NONE.
bool chooseConfig(const std::vector<int>& list, EGLConfig& config)
{
  EGLint count = 0;
  // eglChooseConfig also returns EGL_TRUE when nothing matches, so the count has to be tested as
  // well.
  return eglChooseConfig(display(), list.data(), &config, 1, &count) == EGL_TRUE && count > 0;
}

EGLSurface createPbuffer(EGLConfig config, unsigned width, unsigned height)
{
  // A zero side is raised to 1, so a canvas of 0 x 480 gets a buffer of 1 x 480.
  const EGLint attributes[] = {EGL_WIDTH, EGLint(std::max(width, 1u)), EGL_HEIGHT, EGLint(std::max(height, 1u)),
                               EGL_NONE};
  return eglCreatePbufferSurface(display(), config, attributes);
}

} // namespace

OvGraphicsDevice_egl::OvGraphicsDevice_egl() = default;

OvGraphicsDevice_egl::~OvGraphicsDevice_egl() = default;

void OvGraphicsDevice_egl::closeDisplay()
{
  if (gDisplay != EGL_NO_DISPLAY)
    eglTerminate(gDisplay);
  gDisplay = EGL_NO_DISPLAY;
  // With both variables reset, the next getDisplay opens the display afresh.
  gDisplayTried = false;
}

void* OvGraphicsDevice_egl::getDisplay()
{
  if (gDisplay == EGL_NO_DISPLAY && !gDisplayTried) {
    gDisplayTried = true;
    EGLDisplay d = EGL_NO_DISPLAY;
    // Queried without a display, EGL lists its client extensions, the ones that matter before any
    // display exists.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (OvGraphics::OpenGL::isExtensionInList(client, "EGL_MESA_platform_surfaceless"))
      d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // Reached with no display when the surfaceless platform is missing or gave none.
    if (d == EGL_NO_DISPLAY)
      d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0;
    EGLint minor = 0;
    if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor) == EGL_TRUE)
      gDisplay = d;
  }
  return gDisplay;
}

void OvGraphicsDevice_egl::createOffScreenAttributesList(OvGraphicsDevice*, const OvGraphicsDeviceFormat& format,
                                                         std::vector<int>& list)
{
  unsigned sizes[4];
  format.getColorBitSizes(sizes);
  list.insert(list.end(), {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT});
  list.insert(list.end(), {EGL_RED_SIZE, int(sizes[0]), EGL_GREEN_SIZE, int(sizes[1]), EGL_BLUE_SIZE, int(sizes[2])});
  // Alpha, depth and stencil are listed only when requested. Left out, their minimum is EGL's
  // default of 0, so the chosen config may still have them.
  if (format.hasAlpha())
    list.insert(list.end(), {EGL_ALPHA_SIZE, int(sizes[3])});
  if (format.hasDepth())
    list.insert(list.end(), {EGL_DEPTH_SIZE, int(format.getDepthPixelSize())});
  if (format.hasStencil())
    list.insert(list.end(), {EGL_STENCIL_SIZE, int(format.getStencilPixelSize())});
  // A missing float extension is reported but doesn't end the creation: the list goes on without
  // the entry, and EGL then picks a fixed-point config.
  if (format.useFloatComponent()) {
    if (hasEGLExtension(display(), "EGL_EXT_pixel_format_float"))
      list.insert(list.end(), {EGL_COLOR_COMPONENT_TYPE_EXT, EGL_COLOR_COMPONENT_TYPE_FLOAT_EXT});
    else
      OvFoundation::OvException::create(
          "OvGraphicsDevice::createContext => Floating point pixel format is not supported on your platform");
  }
  list.push_back(EGL_NONE);
}

// No extended attributes are used here; the terminator alone makes a valid empty list.
void OvGraphicsDevice_egl::createOffScreenExtendedAttributesList(OvGraphicsDevice*, const OvGraphicsDeviceFormat&,
                                                                 std::vector<int>& list)
{
  list.push_back(EGL_NONE);
}

// Borrows the context current on this thread. Without one it fails and leaves obtained untouched.
bool OvGraphicsDevice_egl::createContextFromCurrent(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& requested,
                                                    OvGraphicsDeviceFormat*& obtained)
{
  EGLContext current = eglGetCurrentContext();
  if (current == EGL_NO_CONTEXT) {
    Detail::clearPlatformHandles(*device);
    return false;
  }
  OvGraphicsDevice::OvPlatformHandles& handles = device->editPlatformHandles();
  handles.deviceContext = eglGetCurrentDisplay();
  handles.renderingContext = current;
  // No buffer of its own: resizeCanvasBuffers passes over such a device.
  handles.offScreenBuffer = nullptr;
  handles.configuration = eglGetCurrentSurface(EGL_DRAW);
  obtained = Detail::buildFormatFromCurrentContext(requested);
  return true;
}

bool OvGraphicsDevice_egl::createWindowContext(OvGraphicsDevice* device, const OvGraphicsDeviceFormat&,
                                               OvGraphicsDeviceFormat*&)
{
  OvGraphicsError::create(OvFoundation::OvError::eNormal,
                          "OvGraphicsDevice::createWindowContext() : Windows are not served without a window system.",
                          OvGraphicsError::eOpenGLAPI, device);
  Detail::clearPlatformHandles(*device);
  return false;
}

// The handles for the display, context and surface are filled in only after both objects exist, so
// a failure must free by hand what was made before it.
bool OvGraphicsDevice_egl::createContext(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& requested,
                                         OvGraphicsDeviceFormat*& obtained)
{
  EGLDisplay d = static_cast<EGLDisplay>(getOffScreenBufferDrawingContext(device));
  if (d == EGL_NO_DISPLAY) {
    OvFoundation::OvException::create(
        "OvGraphicsDevice::createContext() : No DC can be created for a P-buffer: Failed to create a fake window !");
    return false;
  }
  std::vector<int> list;
  createOffScreenAttributesList(device, requested, list);
  EGLConfig config = nullptr;
  if (!chooseConfig(list, config)) {
    OvFoundation::OvException::create("OvGraphicsDevice::createContext => off screen buffer creation failed");
    return false;
  }
  EGLint maxWidth = 0;
  EGLint maxHeight = 0;
  // The largest P-buffer depends on the config, so the limits can be read only after the choice
  // and before the size is settled.
  eglGetConfigAttrib(d, config, EGL_MAX_PBUFFER_WIDTH, &maxWidth);
  eglGetConfigAttrib(d, config, EGL_MAX_PBUFFER_HEIGHT, &maxHeight);
  unsigned width = 0;
  unsigned height = 0;
  Detail::choosePbufferSize(*device, requested, maxWidth, maxHeight, width, height);
  Detail::recordPbufferFormat(*this, *device, config, requested, width, height, obtained);

  EGLSurface surface = createPbuffer(config, width, height);
  // No context is attempted without a surface, so one test below covers both failures.
  EGLContext context = surface != EGL_NO_SURFACE ? createCompatibilityContext(device, config) : EGL_NO_CONTEXT;
  if (context == EGL_NO_CONTEXT) {
    // The device doesn't hold the surface yet, so destroyContext couldn't free it.
    if (surface != EGL_NO_SURFACE)
      eglDestroySurface(d, surface);
    return Detail::failOffScreenCreation(*device, obtained);
  }
  OvGraphicsDevice::OvPlatformHandles& handles = device->editPlatformHandles();
  handles.deviceContext = d;
  handles.renderingContext = context;
  handles.offScreenBuffer = surface;
  return true;
}

void* OvGraphicsDevice_egl::getOffScreenBufferDrawingContext(OvGraphicsDevice*) const
{
  return getDisplay();
}

// The pixel format index is ignored, as the config in the handles identifies the format. Without a
// config or a display, obtained is a plain copy of the request.
void OvGraphicsDevice_egl::buildGraphicsDeviceFormat(OvGraphicsDevice* device, OvGraphicsDeviceFormat*& obtained,
                                                     const OvGraphicsDeviceFormat& requested, int) const
{
  EGLConfig config = static_cast<EGLConfig>(device->getPlatformHandles().configuration);
  if (config == nullptr || display() == EGL_NO_DISPLAY) {
    obtained = new OvGraphicsDeviceFormat(requested);
    return;
  }
  obtained = Detail::buildObtainedFormat(requested, readConfig(display(), config));
}

void OvGraphicsDevice_egl::makeCurrent(OvGraphicsDevice* device)
{
  const OvGraphicsDevice::OvPlatformHandles& h = device->getPlatformHandles();
  // A borrowed context is left to its owner, here and in releaseCurrent.
  if (h.deviceContext == nullptr || !device->isRenderingContextOwned())
    return;
  // The bound API is kept per thread, so it is set again in case this thread isn't the one that
  // created the context.
  eglBindAPI(EGL_OPENGL_API);
  eglMakeCurrent(h.deviceContext, h.offScreenBuffer, h.offScreenBuffer, h.renderingContext);
}

void OvGraphicsDevice_egl::releaseCurrent(OvGraphicsDevice* device)
{
  const OvGraphicsDevice::OvPlatformHandles& h = device->getPlatformHandles();
  if (h.deviceContext != nullptr && device->isRenderingContextOwned())
    eglMakeCurrent(h.deviceContext, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// EGL applies the interval to the draw surface of the current context, so the device has to be
// current for this to reach it.
void OvGraphicsDevice_egl::setSwapInterval(OvGraphicsDevice* device, int interval)
{
  if (device->getPlatformHandles().deviceContext != nullptr)
    eglSwapInterval(device->getPlatformHandles().deviceContext, interval);
}

// Nothing is presented: the frame stays in the P-buffer, where bindCanvasAttachedTexture can still
// read it.
void OvGraphicsDevice_egl::swapCanvas(OvGraphicsDevice*)
{
  // P-buffers have a single colour buffer.
  glFlush();
}

void OvGraphicsDevice_egl::destroyContext(OvGraphicsDevice* device)
{
  OvGraphicsDevice::OvPlatformHandles& h = device->editPlatformHandles();
  EGLDisplay d = h.deviceContext;
  if (d == nullptr)
    return;
  // EGL puts off destroying a context or surface that is still current, so it is released first.
  if (eglGetCurrentContext() == h.renderingContext)
    eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  // A failure here is reported without stopping, so the surface is still destroyed and the handles
  // are cleared.
  if (h.renderingContext != nullptr && eglDestroyContext(d, h.renderingContext) != EGL_TRUE)
    OvGraphicsError::create(OvFoundation::OvError::eNormal,
                            "OvGraphicsDevice::destroyContext => eglDestroyContext failed", OvGraphicsError::eOpenGLAPI,
                            device);
  if (h.offScreenBuffer != nullptr && eglDestroySurface(d, h.offScreenBuffer) != EGL_TRUE)
    OvGraphicsError::create(OvFoundation::OvError::eNormal,
                            "OvGraphicsDevice::destroyContext => eglDestroySurface failed", OvGraphicsError::eOpenGLAPI,
                            device);
  Detail::clearPlatformHandles(*device);
}

// ---- The primitives of the shared device flows.

bool OvGraphicsDevice_egl::hasDisplay() const
{
  return display() != EGL_NO_DISPLAY;
}

// readGPUInformation puts this in the middle of its own sentence, hence no full stop.
const char* OvGraphicsDevice_egl::getMissingDisplayReport() const
{
  return "No EGL display can be initialized";
}

// Counts any EGL context on this thread, even one no device made. The probe runs only when there
// is none, which is why releaseProbe has nothing to restore.
bool OvGraphicsDevice_egl::hasCurrentContext() const
{
  return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

bool OvGraphicsDevice_egl::createProbe(OvProbe& probe)
{
  const std::vector<int> list = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_NONE};
  EGLConfig config = nullptr;
  if (chooseConfig(list, config)) {
    probe.configuration = config;
    probe.surface = createPbuffer(config, 1, 1);
    if (probe.surface != EGL_NO_SURFACE)
      probe.context = createCompatibilityContext(nullptr, config);
  }
  // True even when a step failed: the null context left in the probe makes readGPUInformation
  // report the failure and call destroyProbe.
  return true;
}

bool OvGraphicsDevice_egl::makeProbeCurrent(const OvProbe& probe)
{
  return eglMakeCurrent(display(), probe.surface, probe.surface, probe.context) == EGL_TRUE;
}

void OvGraphicsDevice_egl::releaseProbe(const OvProbe&)
{
  eglMakeCurrent(display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// Copes with a half-made probe, such as a surface whose context could not be created. A probe made
// current must go through releaseProbe first.
void OvGraphicsDevice_egl::destroyProbe(const OvProbe& probe)
{
  if (probe.context != EGL_NO_CONTEXT)
    eglDestroyContext(display(), probe.context);
  if (probe.surface != EGL_NO_SURFACE)
    eglDestroySurface(display(), probe.surface);
}

void OvGraphicsDevice_egl::readWindowSystemExtensions()
{
  EGLDisplay d = display();
  OvGraphics::OpenGL::OvWindowSystemSupportedExtensions& ws =
      OvGraphics::OpenGL::editSupportedExtensions().windowSystem;
  ws.extensionsStringLoaded = eglQueryString(d, EGL_EXTENSIONS) != nullptr;
  // P-buffers, configs, separate read surfaces and the swap interval are part of core EGL, so no
  // extension name is looked up for them.
  ws.pbuffer = ws.pixelFormat = ws.makeCurrentRead = ws.swapControl = true;
  ws.multisample = true;
  ws.floatBuffer = hasEGLExtension(d, "EGL_EXT_pixel_format_float");
}

// Uses the config chosen at creation, since the existing context must be compatible with the new
// surface.
void* OvGraphicsDevice_egl::createCanvasBuffer(OvGraphicsDevice& device, unsigned width, unsigned height)
{
  EGLSurface surface = createPbuffer(device.getPlatformHandles().configuration, width, height);
  return surface != EGL_NO_SURFACE ? surface : nullptr;
}

// Only the handle changes: the context goes on drawing into the old surface until makeCurrent, and
// the caller must have kept the old handle to destroy it.
void OvGraphicsDevice_egl::adoptCanvasBuffer(OvGraphicsDevice& device, void* buffer)
{
  device.editPlatformHandles().offScreenBuffer = buffer;
}

void OvGraphicsDevice_egl::destroyCanvasBuffer(OvGraphicsDevice& device, void* buffer)
{
  eglDestroySurface(device.getPlatformHandles().deviceContext, buffer);
}

// Asked by the resize flow so that a device that wasn't current doesn't take over the thread's
// context.
bool OvGraphicsDevice_egl::isDeviceContextCurrent(const OvGraphicsDevice& device) const
{
  return eglGetCurrentContext() == device.getPlatformHandles().renderingContext;
}
