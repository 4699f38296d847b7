#include "GraphicsPlatformPackage/OvGraphicsDeviceCore.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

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
  if (OvGraphics::OpenGL::initializeExtensions(FLT_MAX)) {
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

namespace {

const char* const cRenderToTextureFailed = "OvGraphicsDevice::bindCanvasAttachedTexture => Render To Texture failed";

// The OpenGL target of the canvas image in a texture of the type (a cube texture takes it
// in its first face); 0 for a type that cannot hold a 2D image, such as a 3D texture.
GLenum getCopyTarget(OvTexture::OvTextureType type)
{
  switch (type) {
  case OvTexture::eTexture1D:
    return GL_TEXTURE_1D;
  case OvTexture::eTexture2D:
    return GL_TEXTURE_2D;
  case OvTexture::eCubeTexture:
    return GL_TEXTURE_CUBE_MAP_POSITIVE_X;
  default:
    return 0;
  }
}

GLenum getBindingTarget(OvTexture::OvTextureType type)
{
  return type == OvTexture::eCubeTexture ? GL_TEXTURE_CUBE_MAP : getCopyTarget(type);
}

bool usesMipmaps(OvTexture::OvMinifyFilter filter)
{
  return filter >= OvTexture::eMinNearestMipmapNearest && filter < OvTexture::eNbMinifyFilters;
}

// The canvas's colour buffer into the first level of the texture bound on the active unit, which
// is first given the canvas size when its level is missing or of another size. Reads the
// default frame buffer the frame was drawn into. False when OpenGL refused the copy.
bool copyCanvasIntoBoundTexture(const OvTexture& texture, unsigned width, unsigned height)
{
  const OvTexture::OvTextureType type = texture.getTextureType();
  const GLenum target = getCopyTarget(type);
  const bool frameBufferObjects = OvGraphics::OpenGL::getSupportedExtensions().ARB_framebuffer_object;
  // Errors left by earlier calls are not this copy's.
  for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
  }
  GLint readFrameBuffer = 0;
  if (frameBufferObjects)
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFrameBuffer);
  if (readFrameBuffer != 0)
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  GLint readBuffer = 0;
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  GLboolean doubleBuffered = GL_FALSE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  // The layers do not swap a canvas that renders into a texture: the frame is in the buffer
  // it was drawn into, the back one of a double-buffered drawable.
  const GLenum source = doubleBuffered ? GL_BACK : GLenum(readBuffer);
  if (source != GLenum(readBuffer))
    glReadBuffer(source);

  GLint levelWidth = 0;
  GLint levelHeight = 0;
  GLint internalFormat = GL_RGBA8;
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &levelWidth);
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &levelHeight);
  const GLsizei rows = type == OvTexture::eTexture1D ? 1 : GLsizei(height);
  if (levelWidth != GLint(width) || levelHeight != rows) {
    if (levelWidth != 0)
      glGetTexLevelParameteriv(target, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    if (type == OvTexture::eTexture1D)
      glCopyTexImage1D(target, 0, GLenum(internalFormat), 0, 0, GLsizei(width), 0);
    else
      glCopyTexImage2D(target, 0, GLenum(internalFormat), 0, 0, GLsizei(width), rows, 0);
  } else if (type == OvTexture::eTexture1D) {
    glCopyTexSubImage1D(target, 0, 0, 0, 0, GLsizei(width));
  } else {
    glCopyTexSubImage2D(target, 0, 0, 0, 0, 0, GLsizei(width), rows);
  }
  bool copied = glGetError() == GL_NO_ERROR;
  if (copied && frameBufferObjects && usesMipmaps(texture.getMinifyFilter())) {
    glGenerateMipmap(getBindingTarget(type));
    copied = glGetError() == GL_NO_ERROR;
  }

  if (source != GLenum(readBuffer))
    glReadBuffer(GLenum(readBuffer));
  if (readFrameBuffer != 0)
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFrameBuffer));
  // Other contexts of the share group see the new image only once the copy has been sent.
  glFlush();
  return copied;
}

} // namespace

void OvGraphicsDeviceCore::bindCanvasAttachedTexture(OvGraphicsDevice* device)
{
  // P-buffers of GLX and EGL cannot be bound as textures on every driver (Mesa binds none):
  // the frame is copied into the texture once it is drawn, on the device's own context. The
  // texture's object is shared with every device of the layer.
  OvCanvas* canvas = device != nullptr ? device->editCanvas() : nullptr;
  OvTexture* texture = canvas != nullptr ? canvas->editAttachedTexture() : nullptr;
  if (texture == nullptr)
    return;
  OvTextureSection& section = device->editTextureSection();
  OvTextureUnitState* scratch = section.editScratchTextureUnitState();
  if (getCopyTarget(texture->getTextureType()) == 0 || section.getNbAPITextureUnits() == 0 || scratch == nullptr) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal, cRenderToTextureFailed, OvGraphicsError::eOpenGLAPI,
                            device);
    return;
  }
  OvAPITextureUnit& unit = section.editTextureUnit(0);
  const OvTextureUnitState* remembered = unit.getState();
  const bool wasEnabled = unit.isEnabled();
  unit.setEnabled(true);
  scratch->setTexture(texture);
  unit.setState(*scratch);
  section.activateAPITextureUnit(0);
  const bool bound =
      texture->getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject && unit.getCurrentTexture() == texture;
  if (!bound || !copyCanvasIntoBoundTexture(*texture, canvas->getWidth(), canvas->getHeight()))
    OvGraphicsError::create(OvFoundation::OvError::eNormal, cRenderToTextureFailed, OvGraphicsError::eOpenGLAPI,
                            device);
  scratch->setTexture(nullptr);
  if (remembered != nullptr)
    unit.setState(*remembered);
  else
    unit.removeTextureUnitStateObject(*scratch);
  unit.setEnabled(wasEnabled);
}

void OvGraphicsDeviceCore::releaseCanvasAttachedTexture(OvGraphicsDevice*)
{
  // The texture holds a copy of the last frame, not the device's buffer: nothing is bound
  // and nothing needs letting go of before the next frame is drawn.
}

void OvGraphicsDeviceCore::shareContext(OvGraphicsDevice*) {}
