/*
 * Opens and drives OpenGL contexts through GLX, for canvas windows, for off-screen P-buffers and
 * for a short-lived probe of the GPU. One X connection, opened on demand by getDisplay and kept in
 * a file-level variable, serves them. Creating a context goes from format to attribute list, to a
 * matching configuration, to a drawable and a context, and the results are stored in the device's
 * platform handles. Later calls such as makeCurrent, swapCanvas and destroyContext work from those
 * handles, so they need a creation call to have succeeded first. Requests that the X server may
 * refuse run under an error trap, which turns the refusal into a failed call.
 */
#include "GraphicsPlatformPackage/OvGraphicsDevice_glx.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPlatformPackage/Src/OvPlatformFormat.h"
#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformLibrary.h"

#include <epoxy/glx.h>
#include <X11/Xlib.h>

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using namespace OvGraphics;

namespace {

// Xlib (and the XCB libraries behind it) is loaded with the first display opened, not when
// the library starts: the library does not link it, and calls it through this table.
const char cXlibLibraryName[] = "libX11.so.6";

// One entry here yields both a pointer in the table and its lookup when the library is opened. An
// Xlib function called through the table must be listed here.
#define OV_XLIB_FUNCTIONS(X)                                                                                           \
  X(XCloseDisplay)                                                                                                     \
  X(XFree)                                                                                                             \
  X(XGetWindowAttributes)                                                                                              \
  X(XOpenDisplay)                                                                                                      \
  X(XSetErrorHandler)                                                                                                  \
  X(XSync)                                                                                                             \
  X(XVisualIDFromVisual)

struct OvXlibFunctions
{
// decltype does not evaluate its operand, so the Xlib header supplies the exact signature without
// the function being linked. The leading :: is needed because the member has the same name as the
// function.
#define OV_XLIB_POINTER(name) decltype(&::name) name = nullptr;
  OV_XLIB_FUNCTIONS(OV_XLIB_POINTER)
#undef OV_XLIB_POINTER
  bool loaded = false;
};

// Returns either a complete table with loaded set, or one with loaded false; a partly resolved
// table is dropped so that callers have a single flag to test.
OvXlibFunctions openXlib()
{
  OvXlibFunctions functions;
  std::string reason;
  OvFoundation::Platform::OvLibraryHandle handle = OvFoundation::Platform::loadSystemLibrary(cXlibLibraryName, reason);
  if (handle == nullptr) {
    OvFoundation::OvException::create(std::string("The X library ") + cXlibLibraryName +
                                      " cannot be loaded: " + reason + "; no X display is opened.");
    return functions;
  }
  bool complete = true;
// The lookup stands before && complete, so the remaining functions are still looked up after one
// has failed.
#define OV_XLIB_RESOLVE(name)                                                                                          \
  complete = OvFoundation::Platform::resolveLibraryFunction(handle, #name, functions.name) && complete;
  OV_XLIB_FUNCTIONS(OV_XLIB_RESOLVE)
#undef OV_XLIB_RESOLVE
  if (!complete) {
    OvFoundation::OvException::create(std::string("The X library ") + cXlibLibraryName +
                                      " lacks functions the graphics device uses; no X display is opened.");
    return OvXlibFunctions();
  }
  functions.loaded = true;
  return functions;
}

// Loaded once for the process and never unloaded; null when it cannot be (reported once).
const OvXlibFunctions* loadXlib()
{
  // The static is initialised once, also when threads race to it, so a failed load is remembered
  // and neither retried nor reported again.
  static const OvXlibFunctions functions = openXlib();
  return functions.loaded ? &functions : nullptr;
}

// The loaded table, for code working on a display (which only a loaded Xlib opens).
const OvXlibFunctions& xlib()
{
  return *loadXlib();
}

// The connection shared by the devices and the probe. Non-null implies that Xlib is loaded.
Display* gDisplay = nullptr;
// Set once the long wait for a server has been spent; closeDisplay clears it, so the next opening
// may wait again.
bool gDisplayWaited = false;
// 40 attempts with a pause of 25 ms before each add up to about one second of waiting.
constexpr int cDisplayAttempts = 40;
constexpr std::chrono::milliseconds cDisplayAttemptPause(25);

// X errors of context and P-buffer creation are failures of that call, not of the process.
int gXErrorCount = 0;
// Replaces Xlib's default handler, which would print the error and exit the process. Xlib ignores
// the returned value.
int countXError(Display*, XErrorEvent*)
{
  ++gXErrorCount;
  return 0;
}

// Counts the X errors raised between construction and failed(). The handler and the counter are
// global to the process, and construction zeroes the counter, so two traps must not overlap: an
// inner one would wipe the errors counted for the outer one.
class OvXErrorTrap
{
public:
  explicit OvXErrorTrap(Display* display)
    : mDisplay(display)
  {
    // X errors arrive asynchronously. This round trip delivers those of earlier requests to the
    // previous handler, so that they are not blamed on the trapped call.
    xlib().XSync(mDisplay, False);
    gXErrorCount = 0;
    mPrevious = xlib().XSetErrorHandler(&countXError);
  }
  ~OvXErrorTrap() { xlib().XSetErrorHandler(mPrevious); }
  bool failed()
  {
    // Waits until the server has answered the trapped requests; without it an error still under
    // way would be missed, and would later reach the restored handler.
    xlib().XSync(mDisplay, False);
    return gXErrorCount != 0;
  }

private:
  Display* mDisplay;
  int (*mPrevious)(Display*, XErrorEvent*);
};

Display* display()
{
  return static_cast<Display*>(OvGraphicsDevice_glx::getDisplay());
}

bool hasGLXExtension(const char* name)
{
  Display* d = display();
  // Extensions are looked up for the default screen, the one on which the configurations are
  // chosen too. Without a display the answer is false.
  return d != nullptr && OvGraphics::OpenGL::isExtensionInList(glXQueryExtensionsString(d, DefaultScreen(d)), name);
}

// Appends attribute and value pairs without the closing None, so the caller can still add to the
// list and must terminate it. GLX takes the sizes as minimums but matches double buffering and
// stereo exactly. Stereo defaults to False when left out, so a list built without it selects mono
// configurations.
void appendColorAttributes(const OvGraphicsDeviceFormat& format, std::vector<int>& list, bool stereo)
{
  unsigned sizes[4];
  format.getColorBitSizes(sizes);
  list.insert(list.end(), {GLX_RED_SIZE, int(sizes[0]), GLX_GREEN_SIZE, int(sizes[1]), GLX_BLUE_SIZE, int(sizes[2])});
  list.insert(list.end(), {GLX_DOUBLEBUFFER, format.isDoubleBuffered() ? True : False});
  if (format.hasAlpha())
    list.insert(list.end(), {GLX_ALPHA_SIZE, int(sizes[3])});
  if (format.hasDepth())
    list.insert(list.end(), {GLX_DEPTH_SIZE, int(format.getDepthPixelSize())});
  if (format.hasStencil())
    list.insert(list.end(), {GLX_STENCIL_SIZE, int(format.getStencilPixelSize())});
  if (stereo)
    list.insert(list.end(), {GLX_STEREO, True});
}

Detail::OvObtainedBuffers readConfig(Display* d, GLXFBConfig config)
{
  Detail::OvObtainedBuffers b;
  int value = 0;
  glXGetFBConfigAttrib(d, config, GLX_RED_SIZE, &b.red);
  glXGetFBConfigAttrib(d, config, GLX_GREEN_SIZE, &b.green);
  glXGetFBConfigAttrib(d, config, GLX_BLUE_SIZE, &b.blue);
  glXGetFBConfigAttrib(d, config, GLX_ALPHA_SIZE, &b.alpha);
  glXGetFBConfigAttrib(d, config, GLX_DEPTH_SIZE, &b.depth);
  glXGetFBConfigAttrib(d, config, GLX_STENCIL_SIZE, &b.stencil);
  glXGetFBConfigAttrib(d, config, GLX_DOUBLEBUFFER, &value);
  b.doubleBuffered = value != 0;
  // Reset before the next query, so that a query that writes nothing reads as false instead of
  // repeating the previous answer.
  value = 0;
  glXGetFBConfigAttrib(d, config, GLX_STEREO, &value);
  b.stereo = value != 0;
  value = 0;
  glXGetFBConfigAttrib(d, config, GLX_RENDER_TYPE, &value);
  // The render type is a bit mask: a configuration may support several types, so the float bit is
  // tested rather than the whole value compared.
  b.floatComponents = (value & GLX_RGBA_FLOAT_BIT_ARB) != 0;
  return b;
}

// A compatibility-profile context sharing its objects with the first active GLX device.
GLXContext createCompatibilityContext(OvGraphicsDevice* device, GLXFBConfig config)
{
  Display* d = display();
  GLXContext partner = nullptr;
  // Looks for a context to share with, skipping the device being created, inactive devices and
  // those of another platform implementation. With device 0 inactive and device 1 an active GLX
  // device, the context of device 1 is taken. If none qualifies, partner stays null and the new
  // context shares with nobody. The probe passes a null device, which excludes none.
  if (OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get())
    for (unsigned i = 0; i < manager->getNbGraphicsDevices() && partner == nullptr; ++i) {
      OvGraphicsDevice* other = manager->editGraphicsDevice(i);
      if (other != device && other->isActive() &&
          dynamic_cast<OvGraphicsDevice_glx*>(other->getPlatformImplementation()) != nullptr)
        partner = static_cast<GLXContext>(other->getPlatformHandles().renderingContext);
    }
  OvXErrorTrap trap(d);
  GLXContext context = nullptr;
  // The attribute-based call may be used only where the extension is present; otherwise the GLX
  // 1.3 call is made, which has no way to name a profile.
  if (hasGLXExtension("GLX_ARB_create_context_profile")) {
    const int attributes[] = {GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB, None};
    context = glXCreateContextAttribsARB(d, config, partner, True, attributes);
  } else
    context = glXCreateNewContext(d, config, GLX_RGBA_TYPE, partner, True);
  // An error can be reported although a handle came back, so such a handle is destroyed and null
  // is left as the single sign of failure.
  if (trap.failed() && context != nullptr) {
    glXDestroyContext(d, context);
    context = nullptr;
  }
  return context;
}

// The configurations matching the attributes, with the stereo requirement dropped when no
// configuration offers stereo (the device then opens and reports the missing stereo).
std::vector<GLXFBConfig> chooseConfigs(const OvGraphicsDeviceFormat& format, std::vector<int> baseList)
{
  Display* d = display();
  std::vector<GLXFBConfig> configs;
  // Pass 0 asks for stereo and pass 1 does not. A stereo request starts at 0 and reaches 1 only if
  // nothing was found; a mono request starts at 1 and so searches once.
  for (int pass = format.isStereo() ? 0 : 1; pass < 2 && configs.empty(); ++pass) {
    // A fresh copy for this pass, since the attributes and the terminator appended below must not
    // carry over into the next one.
    std::vector<int> list = baseList;
    appendColorAttributes(format, list, pass == 0);
    list.push_back(None);
    int count = 0;
    GLXFBConfig* found = glXChooseFBConfig(d, DefaultScreen(d), list.data(), &count);
    if (found != nullptr) {
      configs.assign(found, found + count);
      // GLX allocates the array, so it is released with XFree once copied. The configuration
      // handles in it belong to the display and stay valid.
      xlib().XFree(found);
    }
  }
  return configs;
}

} // namespace

OvGraphicsDevice_glx::OvGraphicsDevice_glx() = default;

OvGraphicsDevice_glx::~OvGraphicsDevice_glx() = default;

// Returns the shared connection, opening it if needed, or null when Xlib or the server is
// unavailable. A failed opening is not remembered, so a later call tries again.
void* OvGraphicsDevice_glx::getDisplay()
{
  if (gDisplay != nullptr)
    return gDisplay;
  if (loadXlib() == nullptr)
    return nullptr;
  gDisplay = xlib().XOpenDisplay(nullptr);
  // An X server started without -noreset resets as its last client leaves (another program
  // ending, on a shared server) and refuses connections until the reset is done, which takes
  // long on a loaded machine. The first opening waits for it a while; later ones try once,
  // so that a display that is really gone costs the wait once.
  const char* name = std::getenv("DISPLAY");
  // Waiting makes sense only if a server is named: with DISPLAY unset or empty the function
  // returns at once.
  if (gDisplay == nullptr && !gDisplayWaited && name != nullptr && *name != '\0') {
    gDisplayWaited = true;
    for (int attempt = 0; attempt < cDisplayAttempts && gDisplay == nullptr; ++attempt) {
      std::this_thread::sleep_for(cDisplayAttemptPause);
      gDisplay = xlib().XOpenDisplay(nullptr);
    }
  }
  return gDisplay;
}

// Handles stored in devices keep pointing to this connection, so contexts and P-buffers have to be
// destroyed before it is closed.
void OvGraphicsDevice_glx::closeDisplay()
{
  if (gDisplay != nullptr)
    xlib().XCloseDisplay(gDisplay);
  gDisplay = nullptr;
  gDisplayWaited = false;
}

bool OvGraphicsDevice_glx::isAvailable()
{
  // The connection that answers is kept: closing a probe may be the last client leaving,
  // which resets the server under the next opening.
  return getDisplay() != nullptr;
}

// Builds a complete list, including the closing None, so nothing may be appended afterwards. Where
// float components are unsupported, the problem is reported and an ordinary RGBA type is
// requested, which lets creation go on.
void OvGraphicsDevice_glx::createOffScreenAttributesList(OvGraphicsDevice*, const OvGraphicsDeviceFormat& format,
                                                         std::vector<int>& list)
{
  list.insert(list.end(), {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_X_RENDERABLE, True});
  if (format.useFloatComponent()) {
    // The recorded flag is filled in by readWindowSystemExtensions; asking the display as well
    // gives the right answer before that has run.
    if (OvGraphics::OpenGL::getSupportedExtensions().windowSystem.floatBuffer ||
        hasGLXExtension("GLX_ARB_fbconfig_float"))
      list.insert(list.end(), {GLX_RENDER_TYPE, GLX_RGBA_FLOAT_BIT_ARB});
    else {
      OvFoundation::OvException::create(
          "OvGraphicsDevice::createContext => Floating point pixel format is not supported on your platform");
      list.insert(list.end(), {GLX_RENDER_TYPE, GLX_RGBA_BIT});
    }
  } else
    list.insert(list.end(), {GLX_RENDER_TYPE, GLX_RGBA_BIT});
  appendColorAttributes(format, list, format.isStereo());
  list.push_back(None);
}

void OvGraphicsDevice_glx::createOffScreenExtendedAttributesList(OvGraphicsDevice*, const OvGraphicsDeviceFormat&,
                                                                 std::vector<int>& list)
{
  // There are no extra P-buffer attributes; this None closes the size list started in
  // createContext, so the call cannot be dropped.
  list.push_back(None);
}

// Wraps the context that is current on the calling thread, along with its own display and
// drawable, instead of creating one. It therefore needs a current context, and returns false with
// the handles cleared if there is none.
bool OvGraphicsDevice_glx::createContextFromCurrent(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& requested,
                                                    OvGraphicsDeviceFormat*& obtained)
{
  OvGraphicsDevice::OvPlatformHandles& handles = device->editPlatformHandles();
  GLXContext current = glXGetCurrentContext();
  if (current == nullptr) {
    Detail::clearPlatformHandles(*device);
    return false;
  }
  handles.deviceContext = glXGetCurrentDisplay();
  handles.renderingContext = current;
  handles.drawable = glXGetCurrentDrawable();
  obtained = Detail::buildFormatFromCurrentContext(requested);
  return true;
}

bool OvGraphicsDevice_glx::createWindowContext(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& requested,
                                               OvGraphicsDeviceFormat*& obtained)
{
  Display* d = display();
  const OvCanvas* canvas = device->getCanvas();
  if (d == nullptr || canvas == nullptr) {
    OvFoundation::OvException::create("OvGraphicsDevice::createWindowContext() : No X display can be opened.");
    return false;
  }
  const Window window = static_cast<Window>(canvas->getWindowId());
  XWindowAttributes windowAttributes;
  {
    // A stale window id makes the server raise an error, which would end the process without the
    // trap. The block ends the trap before createCompatibilityContext sets up its own.
    OvXErrorTrap trap(d);
    if (!xlib().XGetWindowAttributes(d, window, &windowAttributes) || trap.failed()) {
      OvFoundation::OvException::create("OvGraphicsDevice::createWindowContext() : The canvas window does not exist.");
      Detail::clearPlatformHandles(*device);
      return false;
    }
  }
  // The configuration must have the window's visual, or the context cannot draw to it.
  const std::vector<GLXFBConfig> configs = chooseConfigs(
      requested, {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_X_RENDERABLE, True});
  const VisualID visual = xlib().XVisualIDFromVisual(windowAttributes.visual);
  GLXFBConfig chosen = nullptr;
  // The first configuration with the window's visual wins, which keeps the order of preference in
  // which GLX returned them. If none has it, chosen stays null and creation fails below.
  for (GLXFBConfig config : configs) {
    int id = 0;
    glXGetFBConfigAttrib(d, config, GLX_VISUAL_ID, &id);
    if (static_cast<VisualID>(id) == visual) {
      chosen = config;
      break;
    }
  }
  GLXContext context = chosen != nullptr ? createCompatibilityContext(device, chosen) : nullptr;
  if (context == nullptr) {
    OvGraphicsError::create(
        OvFoundation::OvError::eNormal,
        "OvGraphicsDevice::createWindowContext() : No OpenGL context can be created for the window.",
        OvGraphicsError::eOpenGLAPI, device);
    Detail::clearPlatformHandles(*device);
    return false;
  }
  OvGraphicsDevice::OvPlatformHandles& handles = device->editPlatformHandles();
  handles.deviceContext = d;
  handles.renderingContext = context;
  handles.drawable = window;
  handles.configuration = chosen;
  // Reads the configuration back from the handles, so it must come after they are filled; before
  // that it would merely copy the requested format.
  buildGraphicsDeviceFormat(device, obtained, requested, 0);
  return true;
}

// Chooses a configuration, settles the size and format, then creates the P-buffer and a context of
// the same configuration. The device handles receive the drawable and context only once both
// exist.
bool OvGraphicsDevice_glx::createContext(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& requested,
                                         OvGraphicsDeviceFormat*& obtained)
{
  Display* d = static_cast<Display*>(getOffScreenBufferDrawingContext(device));
  if (d == nullptr) {
    OvFoundation::OvException::create(
        "OvGraphicsDevice::createContext() : No DC can be created for a P-buffer: Failed to create a fake window !");
    return false;
  }
  // Without a stereo configuration the device opens anyway and reports the missing stereo.
  std::vector<GLXFBConfig> configs;
  for (int pass = requested.isStereo() ? 0 : 1; pass < 2 && configs.empty(); ++pass) {
    OvGraphicsDeviceFormat format(requested);
    // This overrides the requested stereo, because createOffScreenAttributesList takes it from the
    // format and not from a separate argument.
    format.setStereoEnabled(pass == 0);
    // Mesa's software rasteriser cannot present single-buffered P-buffers that have alpha
    // (the X server refuses the image with BadMatch, which ends the process); double-buffered
    // ones work alike, so P-buffers are always asked for double-buffered.
    format.setDoubleBufferedEnabled(true);
    std::vector<int> list;
    createOffScreenAttributesList(device, format, list);
    int count = 0;
    GLXFBConfig* found = glXChooseFBConfig(d, DefaultScreen(d), list.data(), &count);
    if (found != nullptr) {
      configs.assign(found, found + count);
      xlib().XFree(found);
    }
  }
  if (configs.empty()) {
    OvFoundation::OvException::create("OvGraphicsDevice::createContext => off screen buffer creation failed");
    return false;
  }
  // GLX sorts the matches with the best first, and an off-screen surface has no window visual to
  // agree with, so the first one is used.
  const GLXFBConfig config = configs[0];
  int maxWidth = 0;
  int maxHeight = 0;
  glXGetFBConfigAttrib(d, config, GLX_MAX_PBUFFER_WIDTH, &maxWidth);
  glXGetFBConfigAttrib(d, config, GLX_MAX_PBUFFER_HEIGHT, &maxHeight);
  unsigned width = 0;
  unsigned height = 0;
  Detail::choosePbufferSize(*device, requested, maxWidth, maxHeight, width, height);
  Detail::recordPbufferFormat(*this, *device, config, requested, width, height, obtained);
  OvCanvas* canvas = device->editCanvas();

  // Still without a terminator here: the call below adds it.
  std::vector<int> pbufferList = {GLX_PBUFFER_WIDTH, int(width), GLX_PBUFFER_HEIGHT, int(height)};
  createOffScreenExtendedAttributesList(device, requested, pbufferList);
  GLXPbuffer pbuffer = 0;
  {
    // The trap is confined to this block because context creation opens another one, which would
    // reset the shared error count.
    OvXErrorTrap trap(d);
    pbuffer = glXCreatePbuffer(d, config, pbufferList.data());
    if (trap.failed())
      pbuffer = 0;
  }
  GLXContext context = pbuffer != 0 ? createCompatibilityContext(device, config) : nullptr;
  // Reached when the server refused either the P-buffer or the context. In the second case the
  // P-buffer exists but is not yet in the handles, so it has to be destroyed here.
  if (context == nullptr) {
    if (pbuffer != 0)
      glXDestroyPbuffer(d, pbuffer);
    return Detail::failOffScreenCreation(*device, obtained);
  }
  OvGraphicsDevice::OvPlatformHandles& handles = device->editPlatformHandles();
  handles.deviceContext = d;
  handles.renderingContext = context;
  handles.drawable = pbuffer;
  // Holds the same id as drawable. Being non-null, it tells destroyContext that the drawable is a
  // P-buffer to destroy and not a window.
  handles.offScreenBuffer = reinterpret_cast<void*>(static_cast<uintptr_t>(pbuffer));
  if (canvas != nullptr)
    OvGraphicsDeviceManager::get()->editDeviceObjectManager().setDeviceObjectToGraphicsObject(
        *canvas, static_cast<uint32_t>(pbuffer));
  return true;
}

void* OvGraphicsDevice_glx::getOffScreenBufferDrawingContext(OvGraphicsDevice*) const
{
  return getDisplay();
}

// Sets obtained to a newly built format that describes the chosen configuration, or to a copy of
// the request when no configuration is recorded or no display can be opened.
void OvGraphicsDevice_glx::buildGraphicsDeviceFormat(OvGraphicsDevice* device, OvGraphicsDeviceFormat*& obtained,
                                                     const OvGraphicsDeviceFormat& requested, int) const
{
  const GLXFBConfig config = static_cast<GLXFBConfig>(device->getPlatformHandles().configuration);
  if (config == nullptr || display() == nullptr) {
    obtained = new OvGraphicsDeviceFormat(requested);
    return;
  }
  obtained = Detail::buildObtainedFormat(requested, readConfig(display(), config));
}

void OvGraphicsDevice_glx::makeCurrent(OvGraphicsDevice* device)
{
  const OvGraphicsDevice::OvPlatformHandles& h = device->getPlatformHandles();
  if (h.deviceContext != nullptr)
    glXMakeContextCurrent(static_cast<Display*>(h.deviceContext), h.drawable, h.drawable,
                          static_cast<GLXContext>(h.renderingContext));
}

void OvGraphicsDevice_glx::releaseCurrent(OvGraphicsDevice* device)
{
  const OvGraphicsDevice::OvPlatformHandles& h = device->getPlatformHandles();
  // Only a context the device owns is released; one adopted from elsewhere stays current for its
  // owner.
  if (h.deviceContext != nullptr && device->isRenderingContextOwned())
    glXMakeContextCurrent(static_cast<Display*>(h.deviceContext), None, None, nullptr);
}

void OvGraphicsDevice_glx::setSwapInterval(OvGraphicsDevice* device, int interval)
{
  const OvGraphicsDevice::OvPlatformHandles& h = device->getPlatformHandles();
  if (h.deviceContext == nullptr)
    return;
  // The EXT call sets the interval of a given drawable, whereas the MESA call acts on the current
  // context, so the device should be current here. With neither extension the interval is left as
  // it is.
  if (hasGLXExtension("GLX_EXT_swap_control"))
    glXSwapIntervalEXT(static_cast<Display*>(h.deviceContext), h.drawable, interval);
  else if (hasGLXExtension("GLX_MESA_swap_control"))
    glXSwapIntervalMESA(static_cast<unsigned>(interval));
}

void OvGraphicsDevice_glx::swapCanvas(OvGraphicsDevice* device)
{
  const OvGraphicsDevice::OvPlatformHandles& h = device->getPlatformHandles();
  const OvGraphicsDeviceFormat* format = device->getGraphicsDeviceFormat();
  // The frame of an off-screen canvas that renders into a texture stays in the buffer it was
  // drawn into, from which it is copied: Mesa's P-buffers show nothing of a swapped front buffer.
  const OvCanvas* canvas = device->editCanvas();
  // Example: a windowless canvas with an attached texture gets a flush even though its P-buffer is
  // double-buffered, while the same canvas without a texture is swapped.
  const bool intoTexture = canvas != nullptr && !canvas->hasWindow() && canvas->editAttachedTexture() != nullptr;
  if (format != nullptr && format->isDoubleBuffered() && h.deviceContext != nullptr && !intoTexture)
    glXSwapBuffers(static_cast<Display*>(h.deviceContext), h.drawable);
  else
    glFlush();
}

void OvGraphicsDevice_glx::destroyContext(OvGraphicsDevice* device)
{
  OvGraphicsDevice::OvPlatformHandles& h = device->editPlatformHandles();
  Display* d = static_cast<Display*>(h.deviceContext);
  if (d == nullptr)
    return;
  if (h.renderingContext != nullptr) {
    // GLX puts off destroying a context while it is current, so it is released first. That also
    // detaches the P-buffer destroyed below.
    if (glXGetCurrentContext() == h.renderingContext)
      glXMakeContextCurrent(d, None, None, nullptr);
    glXDestroyContext(d, static_cast<GLXContext>(h.renderingContext));
  }
  if (h.offScreenBuffer != nullptr) {
    glXDestroyPbuffer(d, static_cast<GLXPbuffer>(h.drawable));
    // The canvas must not keep the id of a destroyed P-buffer, as the server may give that id to
    // another resource.
    if (OvCanvas* canvas = device->editCanvas())
      OvGraphicsDeviceManager::get()->editDeviceObjectManager().setDeviceObjectToGraphicsObject(
          *canvas, OvGraphicsObject::cInvalidDeviceObject);
  }
  Detail::clearPlatformHandles(*device);
}

// ---- The primitives of the shared device flows.

namespace {

// P-buffer ids are integers kept in void* fields. The cast goes through uintptr_t in both
// directions, so id 0, meaning no P-buffer, corresponds to a null pointer.
GLXPbuffer pbufferOf(const void* buffer)
{
  return static_cast<GLXPbuffer>(reinterpret_cast<uintptr_t>(buffer));
}

// Null when the server refuses it.
GLXPbuffer createTrappedPbuffer(Display* d, GLXFBConfig config, const int* size)
{
  // The trap lives until the return, so failed() has synchronised with the server before the
  // previous handler is restored.
  OvXErrorTrap trap(d);
  GLXPbuffer pbuffer = glXCreatePbuffer(d, config, size);
  return trap.failed() ? 0 : pbuffer;
}

} // namespace

bool OvGraphicsDevice_glx::hasDisplay() const
{
  return display() != nullptr;
}

const char* OvGraphicsDevice_glx::getMissingDisplayReport() const
{
  return "No X display can be opened";
}

bool OvGraphicsDevice_glx::hasCurrentContext() const
{
  return glXGetCurrentContext() != nullptr;
}

// Prepares a 1x1 P-buffer and a context for reading GPU information. It needs an open display, so
// hasDisplay has to hold first. False means that no configuration was found; true may still come
// with a null context, which the caller must test before making the probe current.
bool OvGraphicsDevice_glx::createProbe(OvProbe& probe)
{
  Display* d = display();
  const int attributes[] = {GLX_DRAWABLE_TYPE,
                            GLX_PBUFFER_BIT,
                            GLX_RENDER_TYPE,
                            GLX_RGBA_BIT,
                            GLX_RED_SIZE,
                            8,
                            GLX_GREEN_SIZE,
                            8,
                            GLX_BLUE_SIZE,
                            8,
                            None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(d, DefaultScreen(d), attributes, &count);
  if (configs == nullptr || count == 0) {
    if (configs != nullptr)
      xlib().XFree(configs);
    OvFoundation::OvException::create("OvGraphicsDevice::readGPUInformation() : No GLX configuration can be chosen.");
    return false;
  }
  // Copied out before the array is freed; the handle itself outlives the array.
  const GLXFBConfig config = configs[0];
  xlib().XFree(configs);
  const int size[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
  const GLXPbuffer pbuffer = createTrappedPbuffer(d, config, size);
  probe.configuration = config;
  probe.surface = reinterpret_cast<void*>(static_cast<uintptr_t>(pbuffer));
  probe.context = pbuffer != 0 ? createCompatibilityContext(nullptr, config) : nullptr;
  return true;
}

bool OvGraphicsDevice_glx::makeProbeCurrent(const OvProbe& probe)
{
  return glXMakeContextCurrent(display(), pbufferOf(probe.surface), pbufferOf(probe.surface),
                               static_cast<GLXContext>(probe.context));
}

void OvGraphicsDevice_glx::releaseProbe(const OvProbe&)
{
  glXMakeContextCurrent(display(), None, None, nullptr);
}

// Accepts a partly built probe, skipping a missing context or surface. Call releaseProbe first, so
// that the context is no longer current when destroyed.
void OvGraphicsDevice_glx::destroyProbe(const OvProbe& probe)
{
  if (probe.context != nullptr)
    glXDestroyContext(display(), static_cast<GLXContext>(probe.context));
  if (pbufferOf(probe.surface) != 0)
    glXDestroyPbuffer(display(), pbufferOf(probe.surface));
}

void OvGraphicsDevice_glx::readWindowSystemExtensions()
{
  Display* d = display();
  OvGraphics::OpenGL::OvWindowSystemSupportedExtensions& ws =
      OvGraphics::OpenGL::editSupportedExtensions().windowSystem;
  ws.extensionsStringLoaded = glXQueryExtensionsString(d, DefaultScreen(d)) != nullptr;
  ws.pbuffer = ws.pixelFormat = ws.makeCurrentRead = true; // GLX 1.3
  ws.swapControl = hasGLXExtension("GLX_EXT_swap_control") || hasGLXExtension("GLX_MESA_swap_control");
  ws.multisample = hasGLXExtension("GLX_ARB_multisample");
  ws.floatBuffer = hasGLXExtension("GLX_ARB_fbconfig_float");
}

// Creates a P-buffer without touching the handles, using the device's own configuration so that
// its existing context can draw to it. Null means that the server refused, and the old buffer is
// then still in place.
void* OvGraphicsDevice_glx::createCanvasBuffer(OvGraphicsDevice& device, unsigned width, unsigned height)
{
  const OvGraphicsDevice::OvPlatformHandles& h = device.getPlatformHandles();
  // A zero dimension is raised to one: 0x600 becomes 1x600.
  const int size[] = {GLX_PBUFFER_WIDTH, int(std::max(width, 1u)), GLX_PBUFFER_HEIGHT, int(std::max(height, 1u)), None};
  const GLXPbuffer pbuffer =
      createTrappedPbuffer(static_cast<Display*>(h.deviceContext), static_cast<GLXFBConfig>(h.configuration), size);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(pbuffer));
}

// Records the buffer as the device's drawable. The previous one is neither destroyed nor unbound
// here, so the caller must keep its handle to destroy it, and call makeCurrent to draw into the
// new one.
void OvGraphicsDevice_glx::adoptCanvasBuffer(OvGraphicsDevice& device, void* buffer)
{
  OvGraphicsDevice::OvPlatformHandles& h = device.editPlatformHandles();
  h.drawable = pbufferOf(buffer);
  h.offScreenBuffer = buffer;
  if (OvCanvas* canvas = device.editCanvas())
    OvGraphicsDeviceManager::get()->editDeviceObjectManager().setDeviceObjectToGraphicsObject(
        *canvas, static_cast<uint32_t>(pbufferOf(buffer)));
}

void OvGraphicsDevice_glx::destroyCanvasBuffer(OvGraphicsDevice& device, void* buffer)
{
  // Takes the buffer as an argument and leaves the handles alone, so a replaced buffer can be
  // destroyed after its successor has been adopted.
  glXDestroyPbuffer(static_cast<Display*>(device.getPlatformHandles().deviceContext), pbufferOf(buffer));
}

bool OvGraphicsDevice_glx::isDeviceContextCurrent(const OvGraphicsDevice& device) const
{
  // Compares contexts only: the answer does not tell whether the device's present drawable is the
  // one bound.
  return glXGetCurrentContext() == device.getPlatformHandles().renderingContext;
}
