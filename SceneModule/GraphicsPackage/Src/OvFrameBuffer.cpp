/*
 * Keeps a render target as an ordered list of colour textures with a parallel list of faces, plus
 * one depth and one stencil texture with a face each. Methods that change the attachments call
 * markModified, so that the frame-buffer unit makes the framebuffer object anew at its next
 * binding. Under eUserManaged the handle comes from the host: generate refuses, resize only
 * records the size, and updateFrameBufferHandle takes the new handle. initializeClass sets up the
 * type, the default frame buffer and the hooks of the lights; finalizeClass takes them down in
 * reverse order.
 */
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/OvAPITextureUnit.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvFrameBufferCanvasUnit.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvStream.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

namespace OvGraphics {

// A plain pointer for quick access; the reference that keeps the object alive is in
// gDefaultFrameBufferHolder, so the two must be set and cleared together.
OvFrameBuffer* OvFrameBuffer::msDefault = nullptr;

namespace {
// The default's reference, from staticInitialize to staticFinalize.
OvGraphicsObjectPointer<OvFrameBuffer> gDefaultFrameBufferHolder;
} // namespace

namespace {

// The face generate stores for its colour textures. The frame-buffer unit takes the first face of
// a cube texture for values of 6 and above, so this value attaches face 0 there.
const uint32_t cNoFace = 0xFFFFFFFFu;

// Under these two policies the frame-buffer unit makes no framebuffer object, and resize leaves
// the textures alone.
bool isUserManagedOrNever(OvCreationPolicy policy)
{
  return policy == eNever || policy == eUserManaged;
}

// Keeps the nearest or linear choice within a level and changes only the use of levels. Enabling
// turns eMinLinear into eMinLinearMipmapLinear; disabling turns eMinLinearMipmapNearest back into
// eMinLinear. A filter already of the wanted kind stays as it is, so enabling does not alter
// eMinNearestMipmapNearest.
void switchMipmap(OvTexture& texture, bool enable)
{
  const OvTexture::OvMinifyFilter filter = texture.getMinifyFilter();
  if (enable) {
    texture.setManualMipmapGeneration(true);
    if (filter == OvTexture::eMinNearest)
      texture.setMinifyFilter(OvTexture::eMinNearestMipmapLinear);
    else if (filter == OvTexture::eMinLinear)
      texture.setMinifyFilter(OvTexture::eMinLinearMipmapLinear);
    return;
  }
  if (filter == OvTexture::eMinNearestMipmapNearest || filter == OvTexture::eMinNearestMipmapLinear)
    texture.setMinifyFilter(OvTexture::eMinNearest);
  else if (filter == OvTexture::eMinLinearMipmapNearest || filter == OvTexture::eMinLinearMipmapLinear)
    texture.setMinifyFilter(OvTexture::eMinLinear);
}

bool isMipmapped(const OvTexture* texture)
{
  // Relies on the order of the enumeration: eMinNearest and eMinLinear come first, the mipmapped
  // filters after them. A null texture counts as not mipmapped, which lets callers pass an empty
  // attachment.
  return texture != nullptr && texture->getMinifyFilter() > OvTexture::eMinLinear;
}

// A new image 0 of face 0 in that size, in the pixel format of the old one.
void resizeTexture(OvTexture& texture, unsigned width, unsigned height)
{
  // The change is made in a local set and takes effect only when setImageSet hands it back to the
  // texture. Image 0 is replaced by one without the old contents, since a render target is drawn
  // again anyway.
  OvImageSet set(texture.getImageSet(OvTexture::ePositiveX));
  const OvImage* old = set.getImage(0);
  // An image without a format of its own (a damaged file) has none to give the new one.
  if (old == nullptr || !set.isValid() || old->getPixelFormat().getNbComponents() == 0)
    return;
  // Held until the texture's image set holds it too.
  const OvGraphicsObjectPointer<OvImage> image(OvImage::create(old->getPixelFormat(), width, height, 0, false, false));
  if (image == nullptr)
    return;
  set.setImage(*image, 0);
  texture.setImageSet(set, OvTexture::ePositiveX);
}

// Returns 0 for a type without a target here; generateMipmap reports such a texture as failed.
GLenum textureTarget(const OvTexture& texture)
{
  switch (texture.getTextureType()) {
  case OvTexture::eTexture1D:
    return GL_TEXTURE_1D;
  case OvTexture::eTexture2D:
    return GL_TEXTURE_2D;
  case OvTexture::eTexture3D:
    return GL_TEXTURE_3D;
  case OvTexture::eCubeTexture:
    return GL_TEXTURE_CUBE_MAP;
  default:
    return 0;
  }
}

// The hooks through which lights reach the frame buffers of their shadow parameters.
void addFrameBufferReference(OvFrameBuffer& frameBuffer)
{
  frameBuffer.addReference(); // boundary: a C-style hook of the lights
}

void releaseFrameBuffer(OvFrameBuffer& frameBuffer)
{
  frameBuffer.removeReference(); // boundary: a C-style hook of the lights
  frameBuffer.destroy(true);
}

bool hasDepthTexture(const OvFrameBuffer& frameBuffer)
{
  return frameBuffer.getZBufferTexture() != nullptr;
}

OvFoundation::OvVec2<int> frameBufferSize(const OvFrameBuffer& frameBuffer)
{
  return frameBuffer.getSize();
}

void destroyDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice*)
{
  // The registry hands out const base references. The downcast holds because this function is
  // registered for the OvFrameBuffer type, and the const is cast away because the unit changes the
  // recorded handle.
  OvFrameBufferCanvasUnit::destroyFrameBufferDeviceObject(
      const_cast<OvFrameBuffer&>(static_cast<const OvFrameBuffer&>(object)));
}

void createDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  OvFrameBufferCanvasUnit::createFrameBufferDeviceObject(
      const_cast<OvFrameBuffer&>(static_cast<const OvFrameBuffer&>(object)), device);
}

// Device objects are made and destroyed by the frame-buffer unit; devices forget a destroyed
// frame buffer. Registered once per manager.
void registerTypeManagers()
{
  // The two managers are looked up separately: if one does not exist, its part is skipped and the
  // other part is still registered.
  if (OvGraphicsDeviceManager* devices = OvGraphicsDeviceManager::get()) {
    OvDeviceObjectManager& objects = devices->editDeviceObjectManager();
    OvDeviceObjectManager::OvTypeManager manager;
    manager.create = &createDeviceObject;
    manager.destroy = &destroyDeviceObject;
    objects.addTypeManager(OvFrameBuffer::getType(), manager);
  }
  if (OvGraphicsObjectManager* graphics = OvGraphicsObjectManager::msInstance) {
    OvGraphicsObjectManager::OvTypeManager removal;
    removal.remove = &OvCanvasSection::removeFrameBufferObject;
    graphics->addTypeManager(OvFrameBuffer::getType(), removal);
  }
}

// The texture of the next record, or null. An object of another type that the stream made
// for this record is disposed of as its ownership says (see Detail::OvReadObject); one found
// by its identifier, or owned by a texture, stays with its holders.
OvTexture* readTexture(OvFoundation::OvStream& stream)
{
  const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
  OvTexture* texture = OvTexture::cast(read.object);
  if (read.object != nullptr && texture == nullptr)
    Detail::disposeReadObject(stream, read);
  return texture;
}

template <class T> void writeValue(OvFoundation::OvStream& stream, const char* key, const T& value)
{
  stream.beginField(key);
  stream << value;
  stream.endField();
}

// A missing key leaves the value untouched, so the caller's current value serves as the default.
// endField is called only after readField has succeeded.
template <class T> void readValue(OvFoundation::OvStream& stream, const char* key, T& value)
{
  if (!stream.readField(key))
    return;
  stream >> value;
  stream.endField();
}

} // namespace

OvFrameBuffer::OvFrameBuffer() = default;

OvFrameBuffer::~OvFrameBuffer()
{
  // The framebuffer object goes with the frame buffer while a context is current; otherwise
  // only the record does (the context's end frees the name).
  if (getDeviceObject() != cInvalidDeviceObject) {
    OvGraphicsDeviceManager* devices = OvGraphicsDeviceManager::get();
    if (devices != nullptr && devices->getCurrent() != nullptr)
      OvFrameBufferCanvasUnit::destroyFrameBufferDeviceObject(*this);
    else if (devices != nullptr)
      devices->editDeviceObjectManager().setDeviceObjectToGraphicsObject(*this, cInvalidDeviceObject);
  }
  // The textures are released after the framebuffer object that has them attached. The devices are
  // told last, so that none keeps a pointer to this object.
  removeAllColorTexture();
  replaceTexture(mZBufferTexture, nullptr);
  replaceTexture(mStencilTexture, nullptr);
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvFrameBuffer* OvFrameBuffer::create()
{
  return new OvFrameBuffer;
}

// With generateNow false only the size and format are recorded and no texture is made. With it
// true the result of generate is not passed on: for a width of 0 the caller still gets a frame
// buffer, but one without textures.
OvFrameBuffer* OvFrameBuffer::create(unsigned width, unsigned height, const OvFrameBufferFormat& format,
                                     bool generateNow)
{
  OvFrameBuffer* frameBuffer = create();
  if (generateNow) {
    frameBuffer->generate(width, height, format);
  } else {
    frameBuffer->mFrameBufferFormat = format;
    frameBuffer->mSize = OvFoundation::OvVec2<int>(int(width), int(height));
  }
  return frameBuffer;
}

OvFrameBuffer* OvFrameBuffer::create(unsigned width, unsigned height, unsigned nbColor, OvPixelFormat* color,
                                     OvPixelFormat* zBuffer, OvPixelFormat* stencil, bool generateNow)
{
  // A count beyond one byte cannot be a format: it becomes 0, which no format generates from.
  const uint8_t count = nbColor <= 0xFFu ? uint8_t(nbColor) : uint8_t(0);
  return create(width, height, OvFrameBufferFormat(count, color, zBuffer, stencil), generateNow);
}

// Wraps a framebuffer that the host made. The policy is eUserManaged, so the frame-buffer unit
// binds the handle but does not delete it. A null colour texture still takes entry 0 of the list.
OvFrameBuffer* OvFrameBuffer::create(unsigned handle, OvTexture* color, unsigned width, unsigned height)
{
  OvFrameBuffer* frameBuffer = create();
  frameBuffer->setCreationPolicy(eUserManaged);
  frameBuffer->setDeviceObject(handle);
  frameBuffer->insertColorTexture(color, 0, 0);
  frameBuffer->mSize = OvFoundation::OvVec2<int>(int(width), int(height));
  // Comes after insertColorTexture, which marks the frame buffer modified; the host's handle is
  // already up to date.
  frameBuffer->mDeviceUsage.resetModified();
  return frameBuffer;
}

// Gives null for a null object, for an object of another class, and while the type is not
// registered. The isA test is what makes the static_cast valid.
OvFrameBuffer* OvFrameBuffer::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvFrameBuffer*>(object) : nullptr;
}

const OvFrameBuffer* OvFrameBuffer::cast(const OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<const OvFrameBuffer*>(object)
                                                                        : nullptr;
}

// Builds a full set of textures for the size and format, replacing all current attachments,
// including textures set by hand.
bool OvFrameBuffer::generate(unsigned width, unsigned height, const OvFrameBufferFormat& format)
{
  // Refused before anything is changed, so a false result leaves the size, the format and the
  // textures as they were.
  if (width == 0 || height == 0 || !format.isValid() || getUsedCreationPolicy() == eUserManaged)
    return false;
  const OvFoundation::OvVec2<int> size{int(width), int(height)};
  if (size == mSize && format == mFrameBufferFormat)
    return true;
  mSize = size;
  removeAllColorTexture();
  if (OvPixelFormat* color = format.getColorBufferPixelFormat()) {
    for (unsigned i = 0; i < format.getNbColorBuffer(); ++i) {
      OvTexture* texture = OvTexture::create(*color, width, height, false);
      // A texture that could not be made adds to neither list, which keeps textures and faces at
      // the same length. If the second of three fails, the third becomes entry 1.
      if (texture == nullptr)
        continue;
      texture->setWrapS(OvTexture::eClampEdge);
      texture->setWrapT(OvTexture::eClampEdge);
      mColorTextures.emplace_back(texture);
      mColorTextureFaces.push_back(cNoFace);
    }
  }
  // Shared by depth and stencil. A null pixel format ends in replaceTexture with null, so an
  // attachment that the new format lacks is dropped, not kept at the old size.
  const auto makeAttachment = [&](OvPixelFormat* pixelFormat, OvGraphicsObjectPointer<OvTexture>& member,
                                  uint32_t& face) {
    OvTexture* texture = nullptr;
    if (pixelFormat != nullptr) {
      texture = OvTexture::create(*pixelFormat, width, height, false);
      if (texture != nullptr) {
        texture->setWrapS(OvTexture::eClampEdge);
        texture->setWrapT(OvTexture::eClampEdge);
      }
    }
    replaceTexture(member, texture);
    face = 0;
  };
  makeAttachment(format.getZBufferPixelFormat(), mZBufferTexture, mZBufferTextureFace);
  makeAttachment(format.getStencilBufferPixelFormat(), mStencilTexture, mStencilTextureFace);
  markModified();
  mFrameBufferFormat = format;
  return true;
}

bool OvFrameBuffer::resize(unsigned width, unsigned height)
{
  const OvFoundation::OvVec2<int> size{int(width), int(height)};
  // Tested before the zero check, because here the size is only a record of what the host uses: 0
  // by 600 is stored and returns true. Under other policies the same call returns false and
  // changes nothing.
  if (isUserManagedOrNever(getUsedCreationPolicy())) {
    mSize = size;
    return true;
  }
  if (width == 0 || height == 0)
    return false;
  if (size == mSize)
    return true;
  mSize = size;
  for (size_t i = 0; i < mColorTextures.size(); ++i) {
    if (mColorTextures[i] == nullptr)
      continue;
    resizeTexture(*mColorTextures[i], width, height);
    // resizeTexture gives a new image to the first face only, so the attachment must point at that
    // face, whatever face was set before.
    mColorTextureFaces[i] = 0;
  }
  if (mZBufferTexture != nullptr) {
    resizeTexture(*mZBufferTexture, width, height);
    mZBufferTextureFace = 0;
  }
  if (mStencilTexture != nullptr) {
    resizeTexture(*mStencilTexture, width, height);
    mStencilTextureFace = 0;
  }
  markModified();
  return true;
}

const OvTexture* OvFrameBuffer::getColorTexture(unsigned index) const
{
  return index < mColorTextures.size() ? mColorTextures[index].get() : nullptr;
}

OvTexture* OvFrameBuffer::editColorTexture(unsigned index)
{
  return index < mColorTextures.size() ? mColorTextures[index].get() : nullptr;
}

// An index at or past the end appends: index 5 in a list of two gives entry 2. Both lists take the
// new entry at the same place, since a face belongs to the texture with its index. A null texture
// is accepted and keeps its place as an empty attachment.
bool OvFrameBuffer::insertColorTexture(OvTexture* texture, uint32_t face, unsigned index)
{
  OvGraphicsObjectPointer<OvTexture> held(texture);
  if (index < mColorTextures.size()) {
    mColorTextures.insert(mColorTextures.begin() + index, std::move(held));
    mColorTextureFaces.insert(mColorTextureFaces.begin() + index, face);
  } else {
    mColorTextures.push_back(std::move(held));
    mColorTextureFaces.push_back(face);
  }
  markModified();
  return true;
}

bool OvFrameBuffer::setColorTexture(OvTexture* texture, uint32_t face, unsigned index)
{
  // Replaces an existing entry only; unlike insertColorTexture it does not append, so an index
  // equal to the count fails.
  if (index >= mColorTextures.size())
    return false;
  replaceTexture(mColorTextures[index], texture);
  mColorTextureFaces[index] = face;
  markModified();
  return true;
}

bool OvFrameBuffer::removeColorTexture(unsigned index)
{
  if (index >= mColorTextures.size())
    return false;
  // Out of the lists before it goes.
  const OvGraphicsObjectPointer<OvTexture> texture = std::move(mColorTextures[index]);
  // Later entries move down by one, so their attachment bits change too: removing entry 0 of three
  // makes the former entry 1 the new bit 0.
  mColorTextures.erase(mColorTextures.begin() + index);
  mColorTextureFaces.erase(mColorTextureFaces.begin() + index);
  markModified();
  return true;
}

void OvFrameBuffer::removeAllColorTexture()
{
  // The lists are empty before the first texture goes; the textures go in list order.
  std::vector<OvGraphicsObjectPointer<OvTexture>> textures;
  textures.swap(mColorTextures);
  mColorTextureFaces.clear();
  for (OvGraphicsObjectPointer<OvTexture>& texture : textures)
    texture = nullptr;
  markModified();
}

void OvFrameBuffer::setZBufferTexture(OvTexture* texture, uint32_t face)
{
  replaceTexture(mZBufferTexture, texture);
  mZBufferTextureFace = face;
  markModified();
}

void OvFrameBuffer::setStencilTexture(OvTexture* texture, uint32_t face)
{
  replaceTexture(mStencilTexture, texture);
  mStencilTextureFace = face;
  markModified();
}

uint32_t OvFrameBuffer::getAttachmentBitfield() const
{
  // At most the sixteen colour bits: more colour textures cannot be told apart from depth.
  const size_t count = mColorTextures.size() < 16 ? mColorTextures.size() : 16;
  // One bit per list entry, counted even when the entry is null. Three entries give (1 << 3) - 1 =
  // 7; twenty are cut to sixteen and give 0xFFFF.
  uint32_t bits = (uint32_t(1) << count) - 1u;
  if (mZBufferTexture != nullptr)
    bits |= cDepthAttachment;
  if (mStencilTexture != nullptr)
    bits |= cStencilAttachment;
  return bits;
}

// Maps a bit number, not a mask, to its texture: 0 to 15 are colour entries, 16 is depth and 17 is
// stencil. Null means an empty entry or a number outside these, so callers can loop over all 18
// without further checks.
OvTexture* OvFrameBuffer::getAttachmentTexture(unsigned bit) const
{
  if (bit < 16)
    return bit < mColorTextures.size() ? mColorTextures[bit].get() : nullptr;
  if (bit == 16)
    return mZBufferTexture.get();
  if (bit == 17)
    return mStencilTexture.get();
  return nullptr;
}

void OvFrameBuffer::enableMipmap(uint32_t attachments, bool enable)
{
  for (unsigned bit = 0; bit < 18; ++bit) {
    // Bits without a texture are passed over silently, so a mask wider than the real attachments
    // does no harm.
    if ((attachments & (uint32_t(1) << bit)) == 0)
      continue;
    if (OvTexture* texture = getAttachmentTexture(bit))
      switchMipmap(*texture, enable);
  }
}

uint32_t OvFrameBuffer::getMipmapEnabled() const
{
  uint32_t bits = 0;
  for (unsigned bit = 0; bit < 18; ++bit)
    if (isMipmapped(getAttachmentTexture(bit)))
      bits |= uint32_t(1) << bit;
  return bits;
}

// Returns two masks: attachments whose levels were made, and those that failed. An attachment that
// is empty or has no mipmapped filter appears in neither. With mask 3, entry 0 mipmapped and on
// the device and entry 1 using eMinLinear, success gives (1, 0). A GL context must be current.
std::pair<uint32_t, uint32_t> OvFrameBuffer::generateMipmap(OvGraphicsDevice*, uint32_t attachments)
{
  std::pair<uint32_t, uint32_t> result(0u, 0u);
  for (unsigned bit = 0; bit < 18; ++bit) {
    const uint32_t mask = uint32_t(1) << bit;
    OvTexture* texture = (attachments & mask) != 0 ? getAttachmentTexture(bit) : nullptr;
    if (!isMipmapped(texture))
      continue;
    const GLenum target = textureTarget(*texture);
    const uint32_t name = texture->getDeviceObject();
    // Needs the texture on the device and the entry point of the current context.
    if (target == 0 || name == cInvalidDeviceObject || name == 0 ||
        !epoxy_has_gl_extension("GL_ARB_framebuffer_object")) {
      result.second |= mask;
      continue;
    }
    // glGenerateMipmap works on the bound texture, so the present binding is saved here and put
    // back afterwards; otherwise later drawing would sample this texture instead.
    GLint previous = 0;
    const GLenum binding = target == GL_TEXTURE_1D         ? GL_TEXTURE_BINDING_1D
                           : target == GL_TEXTURE_3D       ? GL_TEXTURE_BINDING_3D
                           : target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP
                                                           : GL_TEXTURE_BINDING_2D;
    glGetIntegerv(binding, &previous);
    glBindTexture(target, name);
    glGenerateMipmap(target);
    // The texture was made with one level's filter, so that nothing sampled levels not made
    // yet; now that they exist, it samples them as its own filter says.
    const unsigned minify = static_cast<unsigned>(texture->getMinifyFilter());
    // The filter value is used as an index into the table, so the test keeps a value outside it
    // from reading past the end.
    if (minify < 6)
      glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(OvAPITextureUnit::msTextureMinifyFilterTable[minify]));
    glBindTexture(target, GLuint(previous));
    if (glGetError() == GL_NO_ERROR)
      result.first |= mask;
    else
      result.second |= mask;
  }
  return result;
}

bool OvFrameBuffer::updateFrameBufferHandle(unsigned handle, unsigned width, unsigned height)
{
  // Only a host-managed handle may be swapped. Under another policy the handle is one the
  // frame-buffer unit made, and overwriting it would lose the only record of it.
  if (getUsedCreationPolicy() != eUserManaged)
    return false;
  setDeviceObject(handle);
  mSize = OvFoundation::OvVec2<int>(int(width), int(height));
  // The new handle needs no rebuilding, so the mark is cleared, including the one set by the
  // colour texture change in the other overload.
  mDeviceUsage.resetModified();
  return true;
}

bool OvFrameBuffer::updateFrameBufferHandle(unsigned handle, OvTexture* color, unsigned width, unsigned height)
{
  // Checked here as well as in the overload called at the end, because the colour list is emptied
  // before that call and a refusal must change nothing.
  if (getUsedCreationPolicy() != eUserManaged)
    return false;
  removeAllColorTexture();
  insertColorTexture(color, 0, 0);
  return updateFrameBufferHandle(handle, width, height);
}

// Appends to the caller's vector without clearing it, in the order colour, depth, stencil. When
// recursive, the objects under a texture follow directly after it. A texture attached twice is
// listed twice.
void OvFrameBuffer::getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const
{
  const auto add = [&](const OvTexture* texture) {
    if (texture == nullptr)
      return;
    objects.push_back(texture);
    if (recursive)
      texture->getSubGraphicsObjects(objects, true);
  };
  for (const OvGraphicsObjectPointer<OvTexture>& texture : mColorTextures)
    add(texture.get());
  add(mZBufferTexture.get());
  add(mStencilTexture.get());
}

void OvFrameBuffer::replaceTexture(OvGraphicsObjectPointer<OvTexture>& member, OvTexture* texture)
{
  member.reset(texture);
}

OvFoundation::OvStream& OvFrameBuffer::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  // The count precedes the array because read uses it to bound its loop. Keys and order must match
  // read. The size and the format are not part of the record.
  writeValue(stream, "colorBuffersCount", uint32_t(mColorTextures.size()));
  stream.beginField("colorBuffers");
  stream.beginArray();
  for (const OvGraphicsObjectPointer<OvTexture>& texture : mColorTextures) {
    stream.writeObject(texture.get());
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.beginField("colorFaces");
  stream.beginArray();
  for (uint32_t face : mColorTextureFaces) {
    stream << face;
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.beginField("ZBuffer");
  stream.writeObject(mZBufferTexture.get());
  stream.endField();
  writeValue(stream, "ZBufferFace", mZBufferTextureFace);
  stream.beginField("stencil");
  stream.writeObject(mStencilTexture.get());
  stream.endField();
  writeValue(stream, "stencilFace", mStencilTextureFace);
  writeValue(stream, "autoResize", mAutoResize);
  writeValue(stream, "isPersistent", mPersistent);
  return stream;
}

OvFoundation::OvStream& OvFrameBuffer::read(OvFoundation::OvStream& stream)
{
  // Held while reading: a record of the file may name this frame buffer where a texture
  // belongs, and a reader that refuses the object may ask it to destroy itself.
  const OvFoundation::OvRCPointer<const OvFrameBuffer> self(this);
  stream.readTypeVersion(*msType);
  uint32_t count = 0;
  readValue(stream, "colorBuffersCount", count);
  // The textures read are appended to the current ones; their faces follow.
  const size_t first = mColorTextures.size();
  if (stream.readField("colorBuffers")) {
    if (stream.readArray()) {
      // A damaged count cannot keep the loop turning past the end of the stream.
      for (uint32_t i = 0; i < count && stream.isGood(); ++i) {
        mColorTextures.emplace_back(readTexture(stream));
        // A face of 0 is added with each texture, so the lists stay equal in length even when the
        // face array is missing or short.
        mColorTextureFaces.push_back(0);
        if (!stream.readElementSeparator())
          break;
      }
      stream.endArray();
    }
    stream.endField();
  }
  if (stream.readField("colorFaces")) {
    if (stream.readArray()) {
      // Starts at the first texture read from this record. With two textures already present and
      // three read, entries 2 to 4 get faces, and the faces of 0 and 1 are kept.
      for (size_t i = first; i < mColorTextures.size() && stream.isGood(); ++i) {
        uint32_t face = 0;
        stream >> face;
        // A failed read must not store its value; the entry keeps the 0 given above.
        if (!stream.isGood())
          break;
        mColorTextureFaces[i] = face;
        if (!stream.readElementSeparator())
          break;
      }
      stream.endArray();
    }
    stream.endField();
  }
  // A missing texture key keeps the present attachment. When the key is there, the face first
  // falls back to 0, since the old face belonged to the old texture, and then takes the value of
  // its own key if there is one.
  const auto readAttachment = [&](const char* key, const char* faceKey, OvGraphicsObjectPointer<OvTexture>& member,
                                  uint32_t& face) {
    if (stream.readField(key)) {
      replaceTexture(member, readTexture(stream));
      face = 0;
      stream.endField();
    }
    readValue(stream, faceKey, face);
  };
  readAttachment("ZBuffer", "ZBufferFace", mZBufferTexture, mZBufferTextureFace);
  readAttachment("stencil", "stencilFace", mStencilTexture, mStencilTextureFace);
  readValue(stream, "autoResize", mAutoResize);
  readValue(stream, "isPersistent", mPersistent);
  markModified();
  return stream;
}

void OvFrameBuffer::staticInitialize()
{
  // initializeClass comes here at each call; the default made first is kept.
  if (msDefault != nullptr)
    return;
  msDefault = create();
  gDefaultFrameBufferHolder.reset(msDefault);
}

void OvFrameBuffer::staticFinalize()
{
  if (msDefault == nullptr)
    return;
  // Cleared before the holder lets go, so that code run by the destructor cannot reach the ending
  // object through msDefault.
  msDefault = nullptr;
  gDefaultFrameBufferHolder.reset();
}

namespace {

// Scripts reach the faces by index: an index not below the count fails the call instead of
// reaching the member, which takes only indices below it.
bool isColorTextureIndex(const OvFrameBuffer& frameBuffer, unsigned index)
{
  return index < frameBuffer.getNbColorTexture();
}

} // namespace

OV_CLASS_TYPE_DEFINITION(OvFrameBuffer, "OvFrameBuffer", OvGraphicsObject, 0)
{
  typedef OvFrameBuffer F;
  // Made by name through the object factory only: no constructor is listed.
  block.setFactory([]() -> OvFoundation::OvObject* { return OvFrameBuffer::create(); });
  const OvFoundation::OvMethod* getNbColorTexture = block.method("getNbColorTexture", &F::getNbColorTexture);
  const OvFoundation::OvMethod* insertColorTexture = block.method("insertColorTexture", &F::insertColorTexture);
  const OvFoundation::OvMethod* removeColorTexture = block.method("removeColorTexture", &F::removeColorTexture);
  block.method("removeAllColorTexture", &F::removeAllColorTexture);
  const OvFoundation::OvMethod* setColorTexture = block.method("setColorTexture", &F::setColorTexture);
  const OvFoundation::OvMethod* getColorTexture = block.method("getColorTexture", &F::getColorTexture);
  block.guardedAdaptedMethod(
      "getColorTextureFace",
      +[](const F& frameBuffer, unsigned index) -> uint32_t { return frameBuffer.getColorTextureFace(index); },
      &isColorTextureIndex);
  const OvFoundation::OvMethod* editColorTexture = block.method("editColorTexture", &F::editColorTexture);
  const OvFoundation::OvMethod* setZBufferTexture = block.method("setZBufferTexture", &F::setZBufferTexture);
  block.method("getZBufferTextureFace", &F::getZBufferTextureFace);
  const OvFoundation::OvMethod* getZBufferTexture = block.method("getZBufferTexture", &F::getZBufferTexture);
  const OvFoundation::OvMethod* setStencilTexture = block.method("setStencilTexture", &F::setStencilTexture);
  const OvFoundation::OvMethod* getStencilTexture = block.method("getStencilTexture", &F::getStencilTexture);
  block.method("getStencilTextureFace", &F::getStencilTextureFace);
  block.method("getFrameBufferFormat", &F::getFrameBufferFormat);
  // The setters and the adder take a face (and the setters of the colour textures an
  // attachment index) besides what an attribute write passes: such writes are refused
  // and change nothing; reads and removals work.
  block.attribute("ZBufferTexture", getZBufferTexture, setZBufferTexture);
  block.attribute("StencilTexture", getStencilTexture, setStencilTexture);
  // The order of the arguments gives each method its role: read, replace, edit, count, insert,
  // remove.
  block.container("ColorTexture", getColorTexture, setColorTexture, editColorTexture, getNbColorTexture,
                  insertColorTexture, removeColorTexture);
  registerTypeManagers();
}

// The default frame buffer and the lights' access are set up at every call.
void OvFrameBuffer::initializeClass()
{
  initializeType();
  staticInitialize();
  // The lights reach frame buffers only through these pointers, so a signature changed here must
  // change in OvLight too.
  OvLight::msFrameBufferAccess.addReference = &addFrameBufferReference;
  OvLight::msFrameBufferAccess.release = &releaseFrameBuffer;
  OvLight::msFrameBufferAccess.hasDepthTexture = &hasDepthTexture;
  OvLight::msFrameBufferAccess.getSize = &frameBufferSize;
}

void OvFrameBuffer::finalizeClass()
{
  // The hooks are emptied first, so that lights no longer call in while the default frame buffer
  // goes. The type is released last, because the default is an instance of it.
  OvLight::msFrameBufferAccess = OvLight::OvFrameBufferAccess();
  staticFinalize();
  finalizeType();
}

} // namespace OvGraphics
