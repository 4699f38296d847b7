#include "GraphicsPackage/OvFrameBufferCanvasUnit.h"

#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "GraphicsPackage/OvFrameBuffer.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <string>
#include <vector>

namespace OvGraphics {

namespace {

const uint32_t cNone = OvGraphicsObject::cInvalidDeviceObject;

OvGraphicsDevice* currentDevice()
{
  OvGraphicsDeviceManager* devices = OvGraphicsDeviceManager::get();
  return devices != nullptr ? devices->editCurrent() : nullptr;
}

// The framebuffer entry points: core since 3.0, or the ARB extension of the same functions.
bool hasFramebufferEntryPoints()
{
  const OvGraphics::OpenGL::OvSupportedExtensions& extensions = OvGraphics::OpenGL::getSupportedExtensions();
  return extensions.ARB_framebuffer_object || extensions.OpenGL30;
}

bool deviceSupportsFramebuffers(const OvGraphicsDevice* device)
{
  if (!hasFramebufferEntryPoints())
    return false;
  const OvGraphicsBoard* board = device != nullptr ? device->getBoard() : nullptr;
  return board == nullptr || board->getCapabilities().isFrameBufferObjectSupported();
}

bool isUserManagedOrNever(OvCreationPolicy policy)
{
  return policy == eNever || policy == eUserManaged;
}

void recordDeviceObject(const OvGraphicsObject& object, uint32_t name)
{
  if (OvGraphicsDeviceManager* devices = OvGraphicsDeviceManager::get())
    devices->editDeviceObjectManager().setDeviceObjectToGraphicsObject(object, name);
  else
    object.setDeviceObject(name);
}

void deleteFramebuffer(uint32_t name)
{
  if (name == 0 || name == cNone || !hasFramebufferEntryPoints())
    return;
  const GLuint handle = name;
  glDeleteFramebuffers(1, &handle);
}

struct OvTextureFormat
{
  const char* name;
  GLint internalFormat;
  GLenum format;
  GLenum type;
};

// The storage of the pixel formats a render target uses; any other becomes RGBA8.
const OvTextureFormat gTextureFormats[] = {
    {"R8G8B8A8", GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {"B8G8R8A8", GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE},
    {"R8G8B8", GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
    {"B8G8R8", GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE},
    {"R8", GL_R8, GL_RED, GL_UNSIGNED_BYTE},
    {"RGBA16F", GL_RGBA16F, GL_RGBA, GL_FLOAT},
    {"RGBA32F", GL_RGBA32F, GL_RGBA, GL_FLOAT},
    {"D16", GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {"D24", GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {"D24Z", GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {"D32", GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {"D32F", GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
    {"S8", GL_STENCIL_INDEX8, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE},
};

const OvTextureFormat& textureFormat(const OvImage& image)
{
  const std::string& name = image.getPixelFormat().getFormatName();
  for (const OvTextureFormat& format : gTextureFormats)
    if (name == format.name)
      return format;
  return gTextureFormats[0];
}

const OvImage* firstImage(const OvTexture& texture)
{
  return texture.getImageSet(OvTexture::ePositiveX).getImage(0);
}

bool imageSize(const OvTexture& texture, GLsizei& width, GLsizei& height)
{
  const OvImage* image = firstImage(texture);
  if (image == nullptr)
    return false;
  width = GLsizei(image->getWidth());
  height = GLsizei(image->getHeight());
  return true;
}

// Storage for level 0 of the texture (its pixels are not sent: a render target's contents
// are what is drawn into it). Made here, not by the texture section's creator: that one
// uploads the texture's images as a sampled texture (mipmap chains, transfer formats), which
// does not make a complete render target of a depth texture or of an image without pixels.
void createTextureDeviceObject(OvTexture& texture, OvGraphicsDevice* /*device*/)
{
  const OvImage* image = firstImage(texture);
  if (image == nullptr || texture.getCreationPolicy() == eUserManaged)
    return;
  GLenum target = 0;
  GLenum binding = 0;
  switch (texture.getTextureType()) {
  case OvTexture::eTexture1D:
    target = GL_TEXTURE_1D;
    binding = GL_TEXTURE_BINDING_1D;
    break;
  case OvTexture::eTexture2D:
    target = GL_TEXTURE_2D;
    binding = GL_TEXTURE_BINDING_2D;
    break;
  case OvTexture::eTexture3D:
    target = GL_TEXTURE_3D;
    binding = GL_TEXTURE_BINDING_3D;
    break;
  case OvTexture::eCubeTexture:
    target = GL_TEXTURE_CUBE_MAP;
    binding = GL_TEXTURE_BINDING_CUBE_MAP;
    break;
  default:
    return;
  }
  GLuint name = texture.getDeviceObject();
  if (name == cNone || name == 0)
    glGenTextures(1, &name);
  GLint previous = 0;
  glGetIntegerv(binding, &previous);
  glBindTexture(target, name);
  const OvTextureFormat& format = textureFormat(*image);
  const GLsizei width = GLsizei(image->getWidth());
  const GLsizei height = GLsizei(image->getHeight() == 0 ? 1 : image->getHeight());
  const GLsizei depth = GLsizei(image->getDepth() == 0 ? 1 : image->getDepth());
  switch (target) {
  case GL_TEXTURE_1D:
    glTexImage1D(target, 0, format.internalFormat, width, 0, format.format, format.type, nullptr);
    break;
  case GL_TEXTURE_3D:
    glTexImage3D(target, 0, format.internalFormat, width, height, depth, 0, format.format, format.type, nullptr);
    break;
  case GL_TEXTURE_CUBE_MAP:
    for (GLenum face = 0; face < 6; ++face)
      glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, format.internalFormat, width, height, 0, format.format,
                   format.type, nullptr);
    break;
  default:
    glTexImage2D(target, 0, format.internalFormat, width, height, 0, format.format, format.type, nullptr);
    break;
  }
  // One level: sampling must not wait for mipmaps that were never made.
  const bool linear = texture.getMinifyFilter() != OvTexture::eMinNearest;
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER,
                  texture.getMagnifyFilter() == OvTexture::eMagNearest ? GL_NEAREST : GL_LINEAR);
  glBindTexture(target, GLuint(previous));
  // Listed in the device-object registry like every texture the texture section makes: when
  // the last device ends, the name goes with its objects and the texture forgets it, so that a
  // texture ending later cannot delete the texture that took the same name on a new device.
  OvGraphicsDeviceManager::get()->editDeviceObjectManager().setDeviceObjectToGraphicsObject(texture, name);
  // Storage made again under the name the texture already had (a resized frame buffer) leaves
  // the registry unchanged, and with it the usage mark: the texture units would take the mark
  // for a texture to make anew, delete the name the frame buffer draws into and sample an
  // empty texture in its place. The device object is up to date with the texture here.
  texture.resetIsUsageModified();
  texture.resetParameterModified();
  texture.resetDataModified();
}

// Whether the texture's device object holds level-0 storage of the image's size. A texture
// unit that binds a render target before its frame buffer is first made gives it a name
// without storage (there are no pixels to send); attached as it is, the frame buffer is
// incomplete and nothing is ever drawn into it.
bool hasLevelZeroStorage(const OvTexture& texture, GLsizei width, GLsizei height)
{
  GLenum target = 0;
  GLenum binding = 0;
  GLenum level = 0;
  switch (texture.getTextureType()) {
  case OvTexture::eTexture1D:
    target = level = GL_TEXTURE_1D;
    binding = GL_TEXTURE_BINDING_1D;
    break;
  case OvTexture::eTexture2D:
    target = level = GL_TEXTURE_2D;
    binding = GL_TEXTURE_BINDING_2D;
    break;
  case OvTexture::eTexture3D:
    target = level = GL_TEXTURE_3D;
    binding = GL_TEXTURE_BINDING_3D;
    break;
  case OvTexture::eCubeTexture:
    target = GL_TEXTURE_CUBE_MAP;
    level = GL_TEXTURE_CUBE_MAP_POSITIVE_X;
    binding = GL_TEXTURE_BINDING_CUBE_MAP;
    break;
  default:
    return true;
  }
  GLint previous = 0;
  glGetIntegerv(binding, &previous);
  glBindTexture(target, texture.getDeviceObject());
  GLint storedWidth = 0;
  GLint storedHeight = 0;
  glGetTexLevelParameteriv(level, 0, GL_TEXTURE_WIDTH, &storedWidth);
  glGetTexLevelParameteriv(level, 0, GL_TEXTURE_HEIGHT, &storedHeight);
  glBindTexture(target, GLuint(previous));
  if (storedWidth != width)
    return false;
  return target == GL_TEXTURE_1D || storedHeight == (height == 0 ? 1 : height);
}

// Attaches the texture at mipmap level 0; false when it is left out.
bool attachTexture(OvTexture* texture, uint32_t face, GLenum attachment, GLsizei& width, GLsizei& height,
                   OvGraphicsDevice* device)
{
  if (texture == nullptr)
    return false;
  GLsizei w = 0;
  GLsizei h = 0;
  if (!imageSize(*texture, w, h))
    return false;
  if (width * height == 0) {
    width = w;
    height = h;
  }
  if (w != width || h != height)
    return false;
  if (texture->isUsageModified() || texture->getDeviceObject() == cNone || !hasLevelZeroStorage(*texture, w, h))
    createTextureDeviceObject(*texture, device);
  const GLuint name = texture->getDeviceObject();
  if (name == cNone)
    return false;
  switch (texture->getTextureType()) {
  case OvTexture::eTexture1D:
    glFramebufferTexture1D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_1D, name, 0);
    break;
  case OvTexture::eTexture2D:
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, name, 0);
    break;
  case OvTexture::eTexture3D:
    glFramebufferTexture3D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_3D, name, 0, GLint(face));
    break;
  case OvTexture::eCubeTexture:
    // Faces past the sixth (a generated frame buffer's 0xFFFFFFFF among them) take the first.
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + (face < 6 ? face : 0u), name,
                           0);
    break;
  default:
    return false;
  }
  return true;
}

std::vector<GLenum> drawBuffers(const OvFrameBuffer& frameBuffer)
{
  std::vector<GLenum> buffers;
  for (unsigned i = 0; i < frameBuffer.getNbColorTexture(); ++i)
    if (frameBuffer.getColorTexture(i) != nullptr)
      buffers.push_back(GL_COLOR_ATTACHMENT0 + i);
  return buffers;
}

void reportMissingExtension(const char* function)
{
  OvGraphicsError::create(OvFoundation::OvError::eWarning,
                          std::string("OvFrameBufferCanvasUnit::") + function +
                              "() : The current device doesn't support the framebuffer extension.",
                          OvGraphicsError::eTexture, nullptr);
}

bool isTextureModified(const OvTexture* texture)
{
  return texture != nullptr && texture->isUsageModified();
}

} // namespace

OvFrameBufferCanvasUnit::OvFrameBufferCanvasUnit(OvCanvasSection& section)
  : OvCanvasUnit(section)
{
}

OvFrameBufferCanvasUnit::~OvFrameBufferCanvasUnit() = default;

void OvFrameBufferCanvasUnit::createFrameBufferDeviceObject(OvFrameBuffer& frameBuffer, OvGraphicsDevice* device)
{
  if (device == nullptr)
    device = currentDevice();
  if (!deviceSupportsFramebuffers(device)) {
    reportMissingExtension("createFrameBufferDeviceObject");
    return;
  }
  if (isUserManagedOrNever(frameBuffer.getUsedCreationPolicy()))
    return;
  GLuint name = 0;
  glGenFramebuffers(1, &name);
  glBindFramebuffer(GL_FRAMEBUFFER, name);
  GLint maxAttachments = 1;
  glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &maxAttachments);
  GLsizei width = 0;
  GLsizei height = 0;
  for (unsigned i = 0; i < frameBuffer.getNbColorTexture() && GLint(i) < maxAttachments; ++i)
    attachTexture(frameBuffer.editColorTexture(i), frameBuffer.getColorTextureFace(i), GL_COLOR_ATTACHMENT0 + i, width,
                  height, device);
  attachTexture(frameBuffer.editZBufferTexture(), frameBuffer.getZBufferTextureFace(), GL_DEPTH_ATTACHMENT, width,
                height, device);
  attachTexture(frameBuffer.editStencilTexture(), frameBuffer.getStencilTextureFace(), GL_STENCIL_ATTACHMENT, width,
                height, device);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    recordDeviceObject(frameBuffer, name);
  } else {
    recordDeviceObject(frameBuffer, cNone);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &name);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  frameBuffer.resetDataModified();
}

void OvFrameBufferCanvasUnit::destroyFrameBufferDeviceObject(OvFrameBuffer& frameBuffer)
{
  const uint32_t name = frameBuffer.getDeviceObject();
  if (name == cNone)
    return;
  // A user-managed name belongs to the host: it is forgotten, never deleted.
  if (frameBuffer.getUsedCreationPolicy() != eUserManaged)
    deleteFramebuffer(name);
  recordDeviceObject(frameBuffer, cNone);
}

void OvFrameBufferCanvasUnit::setFrameBuffer(OvFrameBuffer& frameBuffer)
{
  bool modified = frameBuffer.isUsageModified();
  unsigned count = 0;
  for (unsigned i = 0; i < frameBuffer.getNbColorTexture(); ++i) {
    const OvTexture* texture = frameBuffer.getColorTexture(i);
    modified = modified || isTextureModified(texture);
    count += texture != nullptr ? 1u : 0u;
  }
  for (const OvTexture* texture : {frameBuffer.getZBufferTexture(), frameBuffer.getStencilTexture()}) {
    modified = modified || isTextureModified(texture);
    count += texture != nullptr ? 1u : 0u;
  }
  if (&frameBuffer == mCurrentFrameBuffer && frameBuffer.getVersion() == mCurrentFrameBufferVersion && !modified)
    return;
  const OvCreationPolicy policy = frameBuffer.getUsedCreationPolicy();
  uint32_t name = frameBuffer.getDeviceObject();
  if (modified && name != cNone && policy != eUserManaged) {
    deleteFramebuffer(name);
    recordDeviceObject(frameBuffer, cNone);
    name = cNone;
  }
  const bool entryPoints = hasFramebufferEntryPoints();
  const auto setDrawBuffers = [&](bool evenWhenEmpty) {
    const std::vector<GLenum> buffers = drawBuffers(frameBuffer);
    if (entryPoints && (evenWhenEmpty || !buffers.empty()))
      glDrawBuffers(GLsizei(buffers.size()), buffers.empty() ? nullptr : buffers.data());
  };
  if (name != cNone) {
    if (entryPoints)
      glBindFramebuffer(GL_FRAMEBUFFER, name);
    if (name != 0)
      setDrawBuffers(false);
  } else if (!isUserManagedOrNever(policy)) {
    if (count == 0) {
      recordDeviceObject(frameBuffer, 0);
      frameBuffer.resetDataModified();
      if (entryPoints)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
      createFrameBufferDeviceObject(frameBuffer, currentDevice());
      name = frameBuffer.getDeviceObject();
      if (name != cNone) {
        if (entryPoints) {
          glBindFramebuffer(GL_FRAMEBUFFER, name);
          setDrawBuffers(true);
        } else {
          reportMissingExtension("setFrameBuffer");
        }
      }
    }
  }
  mCurrentFrameBuffer = &frameBuffer;
  mCurrentFrameBufferVersion = frameBuffer.getVersion();
}

void OvFrameBufferCanvasUnit::removeFrameBufferObject(const OvGraphicsObject& object)
{
  if (mCurrentFrameBuffer == &object)
    mCurrentFrameBuffer = nullptr;
}

void OvFrameBufferCanvasUnit::synchronizeState()
{
  if (mCurrentFrameBuffer == nullptr) {
    bindScreenFramebuffer();
    return;
  }
  OvFrameBuffer* frameBuffer = mCurrentFrameBuffer;
  mCurrentFrameBuffer = nullptr;
  setFrameBuffer(*frameBuffer);
}

void OvFrameBufferCanvasUnit::bindScreenFramebuffer()
{
  if (hasFramebufferEntryPoints())
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace OvGraphics
