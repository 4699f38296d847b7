/*
 * Moves pixels between textures, images, canvases and pixel buffers, mostly by one OpenGL read,
 * draw or copy call for each block. Texture read-back starts in copyData, which binds the source,
 * lets the first getImageSet turn type and face into a GL target, and has the second one read
 * level after level into the destination's images. Canvas copies check formats and sizes against
 * the client memory before the driver touches it, since OpenGL does no bounds check there. The
 * transfers need a current context, and the texture ones bind with bindForTransfer and end with
 * bindBack, so that the unit's earlier texture returns.
 */
#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/Src/OvAPITextureUnitFormats.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/OvColorCanvasUnit.h"
#include "GraphicsPackage/OvDepthCanvasUnit.h"
#include "GraphicsPackage/OvStencilCanvasUnit.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvBufferObject.h"
#include "ObjectPackage/OvURL.h"
#include "GraphicsPackage/OvFrameBufferCanvasUnit.h"
#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "MathPackage/OvMathUtils.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace OvGraphics;
using OvFoundation::OvActivationState;
using namespace OvGraphics::Detail;

// Chooses the GL target or targets and leaves the reading to the overload below. 0xFFFFFFFF as
// source face means all faces, and as source level all levels. The source must already be bound,
// as copyData does before calling this.
bool OvAPITextureUnit::getImageSet(const OvTexture& source, unsigned int sourceFace, unsigned int sourceLevel,
                                   OvTexture& destination, unsigned int destinationFace,
                                   unsigned int destinationLevel) const
{
  // The type is the one the device supports for this texture. It indexes msTextureTypeTable
  // further down, so an invalid or too high value must leave here.
  const OvTexture::OvTextureType type = getSupportedTextureType(source);
  if (type == OvTexture::eInvalid || type >= OvTexture::eNbTextureTypes - 1)
    return false;
  // A destination face outside 0 to 5 falls back to face 0 instead of being refused: 3 stays 3,
  // while 6 or 0xFFFFFFFF becomes 0.
  auto faceOf = [](unsigned f) { return static_cast<OvTexture::OvTextureFace>(f < 6 ? f : 0); };
  // A texture that is no cube has one target. Asking for all its faces fills face 0 of the
  // destination, while naming a source face keeps the destination face given.
  if (type != OvTexture::eCubeTexture)
    return getImageSet(source, sourceLevel, msTextureTypeTable[type], destination,
                       faceOf(sourceFace == 0xFFFFFFFFu ? 0 : destinationFace), destinationLevel);
  // One named cube face is read through that face's own target, and it may land in a different
  // face of the destination. A source face of 6 or more is refused, because it would index past
  // the face table.
  if (sourceFace != 0xFFFFFFFFu) {
    if (sourceFace >= 6)
      return false;
    return getImageSet(source, sourceLevel, msCubeTextureFaceTable[sourceFace], destination, faceOf(destinationFace),
                       destinationLevel);
  }
  // A cube destination is known by its six faces: an empty one has no texture type yet.
  if (destination.getNbTextureFaces() != 6)
    return getImageSet(source, sourceLevel, GL_TEXTURE_CUBE_MAP_POSITIVE_X, destination, OvTexture::ePositiveX,
                       destinationLevel);
  bool result = true;
  // The call stands before && so that it runs even after an earlier face has failed: all six faces
  // are tried, and the result is true only if each of them succeeded.
  for (unsigned f = 0; f < 6; ++f)
    result =
        getImageSet(source, sourceLevel, msCubeTextureFaceTable[f], destination, faceOf(f), destinationLevel) && result;
  return result;
}

namespace {

const char* const cInvalidPixelFormat = "OvAPITextureUnit::get2DImageSet() : Invalid pixel format.";

// The steps of reading a texture's levels back, on the bound texture of the current context.
// The last level the device holds for target: levels are probed from 0 while they have a size,
// at most as many as a texture of the maximum width has. -1 when there is none, or when the
// maximum is not known (0).
int lastDeviceLevel(uint32_t target, uint32_t maximum)
{
  // Stays -1 until a level with a size is found, so a texture without storage is told apart from
  // one whose last level is 0.
  int last = -1;
  if (maximum == 0)
    return last;
  // Counts the levels of a full mipmap chain by halving: a maximum of 4096 halves 12 times down to
  // 1 and gives 13 probes, levels 0 to 12. A maximum of 1 gives one probe.
  unsigned probes = 1;
  for (uint32_t m = maximum; m > 1; m >>= 1)
    ++probes;
  for (unsigned l = 0; l < probes; ++l) {
    GLint w = 0;
    GLint h = 0;
    glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_HEIGHT, &h);
    // An undefined level reports a size of 0, which ends the chain at the level before it.
    if (w == 0 || h == 0)
      break;
    last = int(l);
    // Nothing follows a 1 × 1 level, so the remaining probes are spared.
    if (w == 1 && h == 1)
      break;
  }
  return last;
}

// The pixel formats and border a level is read with: those of the destination's image for it
// (or of its first image), else the level's own on the device. Null formats when the device's
// is not one a transfer knows.
struct OvLevelFormat
{
  // Both pointers are borrowed, from the model image or from the pixel format lookup, and are set
  // or null together. The caller tests them before it uses either.
  const OvPixelFormat* format = nullptr;
  const OvPixelFormat* deviceFormat = nullptr;
  bool border = false;
};

OvLevelFormat levelFormat(const OvImageSet& set, unsigned d, uint32_t target, unsigned l)
{
  // The destination's format has priority over the device's, so a caller can choose the client
  // format of a read-back by putting an image in the set beforehand; the driver converts
  // uncompressed levels to it.
  OvLevelFormat result;
  const OvImage* model = set.getImage(d) != nullptr ? set.getImage(d) : set.getImage(0);
  if (model != nullptr) {
    result.format = &model->getPixelFormat();
    result.deviceFormat = &model->getDevicePixelFormat();
    result.border = model->hasBorder();
    return result;
  }
  // With an empty set there is no model, and the driver is asked for the level's internal format
  // and border. An internal format absent from the descriptor table arrives here as index -1.
  GLint internalFormat = 0;
  GLint levelBorder = 0;
  glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
  glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_BORDER, &levelBorder);
  result.format = result.deviceFormat = OvPixelFormat::getTransferPixelFormat(devicePixelFormatOf(internalFormat));
  result.border = levelBorder != 0;
  return result;
}

// The image of destination's face at index d that level l of target is read into: the present
// one when it has the level's kind, size (without the border, as images hold it) and border,
// else a new one put in its place (or appended). Null, reported when it cannot be made.
OvImage* levelImage(OvTexture& destination, OvTexture::OvTextureFace face, unsigned d, uint32_t target, unsigned l,
                    const OvLevelFormat& levelFormat, bool sameTexture)
{
  // Works in the driver's sizes first, then converts them to the way images record theirs: no
  // border, and 0 for a dimension that is not used.
  GLint width = 0;
  GLint height = 0;
  GLint depth = 0;
  glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_HEIGHT, &height);
  glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_DEPTH, &depth);
  // The driver reports a depth of 1 for a 2D level, where an image holds 0. Without this step the
  // comparison with the present image would fail and a new image would be made at each read.
  if (depth == 1)
    depth = 0;
  // The driver's sizes include one border texel on each side: a level of 66 × 66 with a border
  // belongs to an image of 64 × 64.
  const GLint b = levelFormat.border ? 2 : 0;
  const uint32_t w = uint32_t(std::max(width - b, 0));
  const uint32_t h = target == GL_TEXTURE_1D ? 0u : uint32_t(std::max(height - b, 0));
  const uint32_t dd = depth != 0 ? uint32_t(std::max(depth - b, 0)) : 0u;
  const OvImageSet& set = destination.getImageSet(face);
  const OvImage* present = set.getImage(d);
  const OvImage::OvImageType kind = target == GL_TEXTURE_1D   ? OvImage::eImage1D
                                    : target == GL_TEXTURE_3D ? OvImage::eImage3D
                                                              : OvImage::eImage2D;
  // The pixel format needs no comparison, because levelFormat took it from this very image when
  // there is one. Reusing the image keeps its allocated pixels, which the read then overwrites.
  if (present != nullptr && present->getImageType() == kind && present->getWidth() == w && present->getHeight() == h &&
      present->getDepth() == dd && present->hasBorder() == levelFormat.border)
    return const_cast<OvImage*>(present);
  // Both formats are dereferenced here, so the caller must have rejected null ones already.
  OvImage* image = OvImage::create(*levelFormat.format, *levelFormat.deviceFormat, w, h, dd, levelFormat.border, true);
  if (image == nullptr) {
    reportMovement(cInvalidPixelFormat);
    return nullptr;
  }
  // The texture's set is reached as const, so the change is made on a copy that then replaces it.
  // Appending is right when no image stands at d, because the caller has checked that d is at most
  // the number of images.
  OvImageSet copy(set);
  if (present == nullptr)
    copy.push(*image);
  else
    copy.setImage(*image, d);
  destination.setImageSet(copy, face);
  // In a download the new image comes from the texture's own device object, so the usage-modified
  // flag is reset after the replacement. A copy into another texture leaves the flag as
  // setImageSet left it.
  if (sameTexture)
    destination.resetIsUsageModified();
  // The image is looked up again in the texture, so that the pixels go into the one its set now
  // holds.
  return const_cast<OvImage*>(destination.getImageSet(face).getImage(d));
}

// Reads level l of target into image, allocated first when it has no pixels: compressed as
// it is, else in the descriptor's format and type. False, reported, when the image cannot hold
// the whole level at the pack alignment or the compressed read is not available.
bool readLevelPixels(uint32_t target, unsigned l, OvImage& image, const OvPixelFormat& format,
                     const OvGLDescriptor& descriptor)
{
  // An image made by levelImage, or one present without pixels, may have no memory yet. If there
  // is still none afterwards, holdsLevel returns false and the read is refused.
  if (image.getData() == nullptr)
    image.allocatePixels();
  // Block sizes are in bits. A 24-bit texel has 3 bytes and takes alignment 1, so its rows follow
  // each other without padding; a 32-bit one takes alignment 4.
  const GLint alignment = alignmentFor(format.getBlockSize() / 8);
  // The driver writes the whole level: the image must hold it at the pack alignment.
  if (!holdsLevel(image, alignment)) {
    reportMovement(cInvalidPixelFormat);
    return false;
  }
  // Set only after the size check and kept until the function returns. The row length stays 0, so
  // the driver packs rows by the width of the level itself.
  OvPackScope scope(alignment);
  if (!format.isCompressed()) {
    glGetTexImage(target, GLint(l), descriptor.format, descriptor.type, image.editData());
    return true;
  }
  // holdsLevel accepts any compressed image that has pixels, so the real size check for these is
  // the one on the driver's byte count below.
  if (!compressionAvailable()) {
    reportMovement(cInvalidPixelFormat);
    return false;
  }
  // The driver writes exactly this many bytes, so a count above the image's size would run past
  // its memory. A count of 0 or less means there is no compressed data to fetch.
  GLint bytes = 0;
  glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &bytes);
  if (bytes <= 0 || uint64_t(bytes) > image.getSize()) {
    reportMovement(cInvalidPixelFormat);
    return false;
  }
  glGetCompressedTexImage(target, GLint(l), image.editData());
  return true;
}

} // namespace

// Reads one level or the whole chain of a single target. Levels are handled in rising order, and a
// failure stops the loop but leaves the levels read so far in the destination.
bool OvAPITextureUnit::getImageSet(const OvTexture& source, unsigned int sourceLevel, uint32_t target,
                                   OvTexture& destination, OvTexture::OvTextureFace destinationFace,
                                   unsigned int destinationLevel) const
{
  // Without a device or board the maximum width counts as 0, lastDeviceLevel then answers -1, and
  // the read ends with the report below.
  const OvGraphicsDeviceCapabilities* capabilities = currentCapabilities(mSection);
  // The level queries take the face's own target; the cube as a whole has no level.
  const int last = lastDeviceLevel(target, capabilities != nullptr ? capabilities->getMaximumTextureWidth() : 0);
  if (last < 0) {
    reportMovement("OvAPITextureUnit::get2DImageSet() : Invalid texture device object for data movement.");
    return false;
  }
  // The chain is cut at the texture's own maximum level: with levels 0 to 8 on the device and a
  // maximum of 4, only 0 to 4 can be read.
  const unsigned top = std::min(unsigned(last), source.getMaximumLevel());
  unsigned from = 0;
  unsigned to = top;
  unsigned d = 0;
  // For the whole chain the source and destination levels run together from 0. For a single level
  // the loop runs once, and the image lands at destinationLevel, which may differ from the source
  // level.
  if (sourceLevel != 0xFFFFFFFFu) {
    if (sourceLevel > top) {
      reportMovement("OvAPITextureUnit::get2DImageSet() : Invalid texture level for data movement.");
      return false;
    }
    from = to = sourceLevel;
    d = destinationLevel;
  }
  for (unsigned l = from; l <= to; ++l, ++d) {
    // Fetched anew at each turn, because levelImage may have replaced the set in the turn before.
    const OvImageSet& set = destination.getImageSet(destinationFace);
    // The index may be at most one past the last image, so that a set never gets a gap: with 2
    // images, index 2 appends and index 3 is refused.
    if (set.getNbImages() < d) {
      reportMovement("OvAPITextureUnit::get2DImageSet() : Invalid contiguous image set for data movement.");
      return false;
    }
    const OvLevelFormat format = levelFormat(set, d, target, l);
    const OvGLDescriptor descriptor = format.format != nullptr && format.deviceFormat != nullptr
                                          ? descriptorOf(*format.format, *format.deviceFormat)
                                          : OvGLDescriptor{0, 0, 0};
    // Paletted levels need the colour-table read, which this device does not offer.
    if (descriptor.internalFormat == 0 || descriptor.format == 0 || format.format->getColorTable() != nullptr) {
      reportMovement(cInvalidPixelFormat);
      return false;
    }
    // The address comparison tells a download, where source and destination are the same texture,
    // from a copy between two textures.
    OvImage* image = levelImage(destination, destinationFace, d, target, l, format, &source == &destination);
    if (image == nullptr || !readLevelPixels(target, l, *image, *format.format, descriptor))
      return false;
  }
  return true;
}

bool OvAPITextureUnit::downloadData(const OvTexture& texture, unsigned int face, unsigned int level)
{
  // A download is a copy of the texture into itself, with the same face and level on both sides.
  // The const_cast is needed because the images of the texture receive the pixels.
  return copyData(texture, face, level, const_cast<OvTexture&>(texture), face, level);
}

bool OvAPITextureUnit::copyData(const OvTexture& source, unsigned int sourceFace, unsigned int sourceLevel,
                                OvTexture& destination, unsigned int destinationFace, unsigned int destinationLevel)
{
  // Binds the source with no region and with all faces and levels, since the level queries and
  // reads below act on whatever texture is bound.
  const OvTexture* remembered = bindForTransfer(source, nullptr, 0xFFFFFFFFu, 0xFFFFFFFFu);
  bool result = false;
  // The binding counts only if the texture now has a device object and the unit took it as its
  // current one. Otherwise the reads would return another texture's pixels.
  if (source.getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject || mCurrentTexture != &source) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal,
                            &source == &destination
                                ? "OvAPITextureUnit::downloadData() : The texture object has no device object."
                                : "OvAPITextureUnit::copyData() : The source texture object has no device object.",
                            OvGraphicsError::eTexture, mSection.editGraphicsDevice());
  } else {
    result = getImageSet(source, sourceFace, sourceLevel, destination, destinationFace, destinationLevel);
  }
  // Done on success and on failure alike, so neither path leaves the source bound in place of the
  // earlier texture.
  bindBack(remembered, source);
  return result;
}

// ---- Canvas copies.

const OvTexture* OvAPITextureUnit::bindForTransfer(const OvTexture& texture, const OvFoundation::OvBox<int>* box,
                                                   unsigned int face, unsigned int level)
{
  // The unit must be the active one before anything is bound. The returned texture is the one to
  // hand to bindBack; it is null when the unit had none.
  activate();
  const OvTexture* remembered = mCurrentTexture;
  setTexture(texture, box, face, level);
  return remembered;
}

void OvAPITextureUnit::bindBack(const OvTexture* remembered, const OvTexture& texture)
{
  // When nothing was bound before, or the same texture was, the transferred texture simply stays
  // bound.
  if (remembered != nullptr && remembered != &texture)
    setTexture(*remembered);
}

namespace {

// 0 (the copy may stay in device memory) when bit 3 of the access mode is set, else 1.
unsigned memorySpaceOf(OvAccessMode mode)
{
  return (uint32_t(mode) & 8u) != 0 ? 0u : 1u;
}

// The bytes of one pixel in client memory for a transfer format and type; 0 when unknown.
uint32_t transferPixelBytes(GLenum format, GLenum type)
{
  // Packed types hold a whole pixel in one value, so their size does not depend on the format and
  // is settled first.
  switch (type) {
  case GL_UNSIGNED_BYTE_3_3_2:
  case GL_UNSIGNED_BYTE_2_3_3_REV:
    return 1;
  case GL_UNSIGNED_SHORT_5_6_5:
  case GL_UNSIGNED_SHORT_5_6_5_REV:
  case GL_UNSIGNED_SHORT_4_4_4_4:
  case GL_UNSIGNED_SHORT_4_4_4_4_REV:
  case GL_UNSIGNED_SHORT_5_5_5_1:
  case GL_UNSIGNED_SHORT_1_5_5_5_REV:
    return 2;
  case GL_UNSIGNED_INT_8_8_8_8:
  case GL_UNSIGNED_INT_8_8_8_8_REV:
  case GL_UNSIGNED_INT_10_10_10_2:
  case GL_UNSIGNED_INT_2_10_10_10_REV:
    return 4;
  default:
    break;
  }
  // For the other types the size is components times bytes per component: GL_BGR with
  // GL_UNSIGNED_BYTE gives 3, GL_RGBA with GL_HALF_FLOAT gives 8. Compressed formats are not
  // listed and give 0, which the callers take as a refusal.
  uint32_t components = 0;
  switch (format) {
  case GL_RED:
  case GL_GREEN:
  case GL_BLUE:
  case GL_ALPHA:
  case GL_LUMINANCE:
  case GL_DEPTH_COMPONENT:
  case GL_STENCIL_INDEX:
  case GL_COLOR_INDEX:
    components = 1;
    break;
  case GL_LUMINANCE_ALPHA:
    components = 2;
    break;
  case GL_RGB:
  case GL_BGR:
    components = 3;
    break;
  case GL_RGBA:
  case GL_BGRA:
    components = 4;
    break;
  default:
    return 0;
  }
  switch (type) {
  case GL_UNSIGNED_BYTE:
  case GL_BYTE:
    return components;
  case GL_UNSIGNED_SHORT:
  case GL_SHORT:
  case GL_HALF_FLOAT:
    return components * 2;
  case GL_UNSIGNED_INT:
  case GL_INT:
  case GL_FLOAT:
    return components * 4;
  default:
    return 0;
  }
}

// The bytes from the first pixel of a block of w × h pixels to its last one, with rows of
// `rowPixels` pixels aligned to `alignment`.
uint64_t blockBytes(uint64_t w, uint64_t h, uint64_t rowPixels, uint32_t pixel, GLint alignment)
{
  // The last row counts without its padding. For 5 × 3 pixels of 3 bytes, rows of 5 pixels and
  // alignment 4, the stride is 15 rounded up to 16, and the result is 16 × 2 + 15 = 47. h must be
  // at least 1, since h - 1 would wrap around; the callers ensure it.
  const uint64_t a = uint64_t(alignment);
  const uint64_t stride = (rowPixels * pixel + a - 1) / a * a;
  return stride * (h - 1) + w * pixel;
}

OvGraphicsDevice* currentDevice()
{
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  return manager != nullptr ? manager->editCurrent() : nullptr;
}

const char* const cCanvasToImage = "OvAPITextureUnit::copyData(const OvCanvas& pSource, OvImage& pDestination) : ";

} // namespace

// Replaces only the format and keeps the component type of the image or buffer. An image in L16
// used with the depth unit is thus moved as GL_DEPTH_COMPONENT in unsigned shorts.
void OvAPITextureUnit::updateTransferFormatFromCanvasBuffer(unsigned int& format, unsigned int source)
{
  switch (source) {
  case OvCanvasSection::eColorUnit:
    break;
  case OvCanvasSection::eDepthUnit:
    format = GL_DEPTH_COMPONENT;
    break;
  case OvCanvasSection::eStencilUnit:
    format = GL_STENCIL_INDEX;
    break;
  default:
    OvFoundation::OvException::create(
        "OvAPITextureUnit::updateTransferFormatFromCanvasBuffer() : Invalid buffer source.");
    break;
  }
}

bool OvAPITextureUnit::copyData(const OvCanvas& source, OvImage& destination)
{
  // glReadPixels reads from the frame buffer that is bound, so the canvas's own output frame
  // buffer, when it has one, must be set before the read.
  OvGraphicsDevice* device = currentDevice();
  if (device != nullptr && source.editOutputFrameBuffer() != nullptr)
    device->editCanvasSection().editFrameBufferUnit().setFrameBuffer(*source.editOutputFrameBuffer());
  const OvFoundation::OvRect<int> region = source.getRegion();
  const OvImage::OvImageType kind = destination.getImageType();
  if (kind == OvImage::eImage3D) {
    reportMovement((std::string(cCanvasToImage) + "Copy into 3D texture not yet implemented.").c_str());
    return false;
  }
  if (kind != OvImage::eImage1D && kind != OvImage::eImage2D) {
    reportMovement((std::string(cCanvasToImage) + "Invalid image type.").c_str());
    return false;
  }
  // The image decides format and type, and the driver converts the canvas pixels to them.
  const OvDevicePixelFormatDescriptor descriptor = descriptorOf(destination);
  // Compressed blocks cannot be read from a canvas.
  if (descriptor.internalFormat == 0 || descriptor.format == 0 || destination.getPixelFormat().isCompressed()) {
    reportMovement((std::string(cCanvasToImage) + "Invalid pixel format.").c_str());
    return false;
  }
  // The pixel size is computed after the format has been adapted to the canvas unit, because a
  // depth or stencil read moves one component a pixel.
  unsigned int format = descriptor.format;
  updateTransferFormatFromCanvasBuffer(format, source.getLockContext().getCanvasUnit());
  const GLint alignment = alignmentFor(destination.getPixelFormat().getBlockSize() / 8);
  const bool line = kind == OvImage::eImage1D;
  // A 1D image takes only the first row of the region, whatever the region's height.
  const int rows = line ? 1 : region.getHeight();
  const uint32_t pixel = transferPixelBytes(format, descriptor.type);
  if (destination.getData() == nullptr)
    destination.allocatePixels();
  // The region lands at the image's origin, row after row at the image's own row length, so
  // that the image holds the canvas texels at their places; nothing is written past it.
  if (region.getWidth() <= 0 || rows <= 0 || uint32_t(region.getWidth()) > destination.getWidth() ||
      (!line && uint32_t(rows) > destination.getHeight()) || pixel == 0 || destination.getData() == nullptr ||
      blockBytes(uint64_t(region.getWidth()), uint64_t(rows), destination.getWidth(), pixel, alignment) >
          destination.getSize()) {
    reportMovement((std::string(cCanvasToImage) + "Invalid image size.").c_str());
    return false;
  }
  // The row length is the image's width, not the region's: a region 100 pixels wide read into an
  // image 128 wide fills 100 pixels of each row and leaves the other 28 as they were.
  OvPackScope scope(alignment, GLint(destination.getWidth()));
  // Takes the adapted format, so a depth or stencil read leaves the colour scales alone even when
  // the image is a luminance one.
  OvLuminanceReadScope luminance(format);
  glReadPixels(region.getOrigin().x, region.getOrigin().y, region.getWidth(), rows, format, descriptor.type,
               destination.editData());
  return true;
}

// Draws the whole image with its first pixel at the origin of the canvas region. The region's size
// does not limit or scale the image.
bool OvAPITextureUnit::copyData(const OvImage& source, OvCanvas& destination)
{
  OvGraphicsDevice* current = currentDevice();
  const OvFoundation::OvRect<int> region = destination.getRegion();
  const OvDevicePixelFormatDescriptor descriptor = descriptorOf(source);
  if (descriptor.internalFormat == 0 || descriptor.format == 0 || source.getPixelFormat().isCompressed()) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal, "OvAPITextureUnit::copyData() : Invalid pixel format.",
                            OvGraphicsError::eTexture, current);
    return false;
  }
  // The canvas's own device has priority, and the current one stands in when the canvas has none.
  OvGraphicsDevice* device = destination.getGraphicsDevice() != nullptr ? destination.getGraphicsDevice() : current;
  const GLint alignment = alignmentFor(source.getPixelFormat().getBlockSize() / 8);
  unsigned int format = descriptor.format;
  updateTransferFormatFromCanvasBuffer(format, destination.getLockContext().getCanvasUnit());
  const GLsizei width = GLsizei(source.getWidth());
  // A 1D image has a height of 0 and is drawn as one row.
  const GLsizei height = GLsizei(std::max<uint32_t>(source.getHeight(), 1));
  const uint32_t pixel = transferPixelBytes(format, descriptor.type);
  // The driver reads the whole image: its pixels must hold it.
  if (device == nullptr || width == 0 || pixel == 0 || source.getData() == nullptr ||
      blockBytes(uint64_t(width), uint64_t(height), uint64_t(width), pixel, alignment) > source.getSize()) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal, "OvAPITextureUnit::copyData() : Invalid image size.",
                            OvGraphicsError::eTexture, current);
    return false;
  }
  // Without a region the scope sets row length and skips to 0, so the driver takes the image as
  // tightly packed rows. It lives until the function returns and so covers glDrawPixels.
  OvUnpackScope scope(alignment, source, nullptr, false);
  const bool windowPos = OvGraphics::OpenGL::getSupportedExtensions().ARB_window_pos;
  OvTransformSection& transform = device->editTransformSection();
  // The window position extension sets the raster position directly in window coordinates. Without
  // it the position passes through the matrices, so both are saved and replaced by an identity and
  // a projection that maps one unit to one canvas pixel.
  if (windowPos) {
    glWindowPos2iARB(region.getOrigin().x, region.getOrigin().y);
  } else {
    transform.setFrameSpace(OvTransformSection::eModelViewSpace);
    glPushMatrix();
    glLoadIdentity();
    transform.setFrameSpace(OvTransformSection::eProjectionSpace);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, double(destination.getWidth()), 0.0, double(destination.getHeight()), -1.0, 1.0);
    glRasterPos2i(region.getOrigin().x, region.getOrigin().y);
  }
  // Nothing may alter the pixels on their way: these states stay switched off afterwards.
  // Fog, the stencil test and the scissor test left on by an earlier draw would tint the image
  // or keep it off the canvas.
  device->editTextureSection().setEnabled(false);
  OvCanvasSection& canvas = device->editCanvasSection();
  OvColorCanvasUnit& colorUnit = canvas.editColorUnit();
  colorUnit.disableAlphaFunction();
  colorUnit.disableBlendFunction();
  colorUnit.disableColorFunction();
  device->disableFogFunction();
  colorUnit.disableScissorFunction();
  canvas.editDepthUnit().disableDepthFunction();
  canvas.editDepthUnit().disableOffsetFunction();
  canvas.editStencilUnit().disableStencilFunction();
  device->editProgramSection().setEnabled(false);
  // The colour write mask is no capability: every channel is opened for the image and the
  // applied mask is sent back after it, as a clear does.
  // Depths are written only through the depth test: every depth of the image passes it, and
  // the colours of their fragments (the raster colour) stay out of the colour buffer.
  const bool depths = destination.getLockContext().getCanvasUnit() == OvCanvasSection::eDepthUnit;
  // Holds the mask to send back after the draw, with every channel open as the starting value.
  unsigned restoredMask = 0xFFFF;
  bool reopen = false;
  if (!depths) {
    reopen = colorUnit.openWritingMask(restoredMask);
  } else {
    const OvColorFunction* tracked = colorUnit.getTrackedColorFunction();
    // The mask to restore is the held one if there is one, else that of the tracked colour
    // function, else all channels open. It must be settled before the mask is closed.
    if (!colorUnit.getHeldWritingMask(restoredMask))
      restoredMask = tracked != nullptr ? tracked->getWritingMask() : 0xFFFF;
    OvColorCanvasUnit::sendColorMask(0);
    reopen = true;
  }
  // Comes after the depth function was disabled above, since it sets up the depth test the image
  // needs, and its end call must follow the draw.
  if (depths)
    canvas.editDepthUnit().beginDepthWriting();
  glDrawPixels(width, height, format, descriptor.type, source.getData());
  if (depths)
    canvas.editDepthUnit().endDepthWriting();
  if (reopen)
    OvColorCanvasUnit::sendColorMask(restoredMask);
  // Undoes the pushes in reverse order, projection first, and leaves the model view space as the
  // current one.
  if (!windowPos) {
    transform.setFrameSpace(OvTransformSection::eProjectionSpace);
    glPopMatrix();
    transform.setFrameSpace(OvTransformSection::eModelViewSpace);
    glPopMatrix();
  }
  return true;
}

// Makes sure that the face has an image at this level large enough for the region at its offset.
// It enlarges or appends an image on the client side only; the pixels arrive later through
// copyData.
bool OvAPITextureUnit::resizeImageFromCanvas(const OvCanvas& canvas, const OvFoundation::OvRect<int>& region,
                                             OvTexture& texture, OvTexture::OvTextureFace face, unsigned int level,
                                             const OvFoundation::OvBox<int>& box, unsigned memorySpace)
{
  const OvImageSet& set = texture.getImageSet(face);
  const unsigned n = set.getNbImages();
  // A level equal to the number of images is appended, a lower one is checked for size, and a
  // higher one would leave a gap in the set and is refused.
  if (level > n) {
    reportMovement("OvAPITextureUnit::resizeImageFromCanvas() : Invalid contiguous image set for data movement.");
    return false;
  }
  // The needed size is offset plus region, with the box's centre serving as the offset: a region
  // 256 wide placed at 32 needs 288 texels. The sum is taken in 64 bits so that it cannot overflow
  // before it is clamped.
  const int64_t wide = int64_t(region.getWidth()) + box.getCenter().x;
  const int64_t high =
      texture.getTextureType() == OvTexture::eTexture1D ? 0 : int64_t(region.getHeight()) + box.getCenter().y;
  // A region that ends before the origin needs no texel.
  const uint32_t w = uint32_t(std::clamp<int64_t>(wide, 0, int64_t(UINT32_MAX)));
  const uint32_t h = uint32_t(std::clamp<int64_t>(high, 0, int64_t(UINT32_MAX)));
  const std::string where = "OvAPITextureUnit::resizeImageFromCanvas() : ";
  const std::string incoherent =
      where + "The image size of the level " + std::to_string(level) + " is not coherent with the other levels.";
  if (level < n) {
    // An image that suffices in both directions is kept, with its pixels. Otherwise a new one in
    // the same formats takes its place, and the old pixels are not carried over.
    const OvImage& image = *set.getImage(level);
    if (image.getWidth() >= w && image.getHeight() >= h)
      return true;
    OvImage* larger =
        OvImage::create(image.getPixelFormat(), image.getDevicePixelFormat(), w, h, 0, image.hasBorder(), true);
    if (larger == nullptr)
      return false;
    warn(where + "Rescaling image <" + image.getPixelFormat().getFormatName() + "> \"" + image.getURL().getLocalPath() +
         "\" from " + std::to_string(image.getWidth()) + "x" + std::to_string(image.getHeight()) + " to " +
         std::to_string(w) + "x" + std::to_string(h) + ".");
    OvImageSet copy(set);
    copy.setImage(*larger, level);
    warn(incoherent);
    texture.setImageSet(copy, face);
    return true;
  }
  // A new level takes its format from the canvas's device, so that it matches what is read.
  // Without a device format it falls back to R8G8B8A8, and the bit counts below become 0.
  const OvGraphicsDevice* device = canvas.getGraphicsDevice();
  const OvGraphicsDeviceFormat* obtained = device != nullptr ? device->getGraphicsDeviceFormat() : nullptr;
  const OvPixelFormat* colour = obtained != nullptr ? obtained->getPixelFormat() : nullptr;
  if (colour == nullptr) {
    warn(where + "Using an invalid graphics device format.");
    colour = OvPixelFormat::create("R8G8B8A8");
  }
  const unsigned depthBits = obtained != nullptr ? obtained->getDepthPixelSize() : 0;
  const unsigned stencilBits = obtained != nullptr ? obtained->getStencilPixelSize() : 0;
  const OvPixelFormat* format = colour;
  const OvPixelFormat* deviceFormat = colour;
  auto bySize = [](unsigned bits) { return bits <= 8 ? "L8" : bits <= 16 ? "L16" : "L32"; };
  switch (canvas.getLockContext().getCanvasUnit()) {
  case OvCanvasSection::eColorUnit:
    break;
  case OvCanvasSection::eDepthUnit: {
    // Depth formats are used only when the copy can stay in device memory and the board supports
    // depth textures. In the other cases the depths are kept in a luminance image.
    const bool depthTextures = memorySpace == 0 && device != nullptr && device->getBoard() != nullptr &&
                               device->getBoard()->getCapabilities().isDepthTextureSupported();
    // A 16-bit depth buffer gives D16 on both sides, a 24-bit one D32 for the pixels with D24 on
    // the device, and a 32-bit one D32 for both. When D24 is not available the device format stays
    // D32.
    if (depthTextures && depthBits <= 16) {
      format = deviceFormat = OvPixelFormat::create("D16");
    } else if (depthTextures) {
      format = deviceFormat = OvPixelFormat::create("D32");
      if (depthBits <= 24) {
        const OvPixelFormat* d24 = OvPixelFormat::create("D24");
        if (d24 != nullptr)
          deviceFormat = d24;
      }
    } else {
      // The smallest luminance size that holds the bits is taken: 16 bits give L16, 24 bits give
      // L32.
      format = deviceFormat = OvPixelFormat::create(depthBits <= 8 ? "L8" : depthBits <= 16 ? "L16" : "L32");
    }
    break;
  }
  case OvCanvasSection::eStencilUnit:
    format = deviceFormat = OvPixelFormat::create(bySize(stencilBits));
    break;
  default:
    OvFoundation::OvException::create(where + "Invalid buffer source.");
    break;
  }
  if (format == nullptr || deviceFormat == nullptr)
    return false;
  OvImage* image = OvImage::create(*format, *deviceFormat, w, h, 0, false, true);
  if (image == nullptr)
    return false;
  warn(where + "Creating image <" + format->getFormatName() + "> " + std::to_string(w) + "x" + std::to_string(h) + ".");
  OvImageSet copy(set);
  copy.push(*image);
  // The first image of a set has no other level to disagree with, so the warning is left out for
  // it.
  if (n != 0)
    warn(incoherent);
  texture.setImageSet(copy, face);
  return true;
}

// Takes one of three routes: into the client image alone, into the image and from there to the
// device, or straight from the frame buffer into the device texture. The access mode of the lock,
// the canvas unit and the image's format decide which.
bool OvAPITextureUnit::copyData(const OvCanvas& source, OvTexture& destination, OvTexture::OvTextureFace face,
                                unsigned int level, bool resize, bool useTextureLock)
{
  const OvFoundation::OvRect<int> region = source.getRegion();
  OvFoundation::OvBox<int> box;
  unsigned memory = 1;
  // The lock of the texture or that of the image supplies both the target box and the memory
  // choice. Resizing belongs to the texture lock only, and has to come before the image is fetched
  // because it may replace or append that image.
  if (useTextureLock) {
    const OvTexture::OvLockContext& lock = destination.getLockContext();
    memory = memorySpaceOf(lock.getAccessMode());
    box = lock.hasRegion()
              ? lock.getRegion()
              : OvFoundation::OvBox<int>(OvFoundation::OvVec3<int>(0, 0, 0),
                                         OvFoundation::OvVec3<int>(int(source.getWidth()), int(source.getHeight()), 0));
    if (resize && !resizeImageFromCanvas(source, region, destination, face, level, box, memory))
      return false;
  }
  // A level the face does not hold has nothing to read into.
  OvImage* image = const_cast<OvImage*>(destination.getImageSet(face).getImage(level));
  if (image == nullptr)
    return false;
  // The image's own lock is used here, and without a locked region the box covers the whole image.
  if (!useTextureLock) {
    const OvImage::OvLockContext& lock = image->getLockContext();
    memory = memorySpaceOf(lock.getAccessMode());
    box = lock.hasRegion()
              ? lock.getRegion()
              : OvFoundation::OvBox<int>(
                    OvFoundation::OvVec3<int>(0, 0, 0),
                    OvFoundation::OvVec3<int>(int(image->getWidth()), int(image->getHeight()), int(image->getDepth())));
  }
  // The client route: the pixels end in the image, and the data is marked modified because the
  // device texture, if there is one, no longer agrees with it.
  if (destination.getUsedCreationPolicy() == eNever || memory == 1) {
    const bool result = copyData(source, *image);
    if (result)
      destination.setDataModified();
    return result;
  }
  const uint32_t buffer = source.getLockContext().getCanvasUnit();
  const OvPixelFormat& format = image->getPixelFormat();
  // A format without components must not be asked for the type of its first one, so the count is
  // tested first.
  const bool depthImage = format.getNbComponents() > 0 && format.getComponentType(0) == OvPixelFormat::eDepth;
  if (buffer == OvCanvasSection::eStencilUnit || (buffer == OvCanvasSection::eDepthUnit && !depthImage)) {
    // The driver cannot copy these into the texture's format: through the image.
    const bool result = copyData(source, *image);
    destination.setDataModified();
    // Binding with the box, face and level hands setTexture the part that has changed, and the
    // texture bound before returns right after it.
    bindBack(bindForTransfer(destination, &box, face, level), destination);
    return result;
  }
  // Bound without a box or a single level, because the new texels come from the frame buffer and
  // not from the image.
  const OvTexture* remembered = bindForTransfer(destination, nullptr, 0xFFFFFFFFu, 0xFFFFFFFFu);
  bool result =
      destination.getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject && mCurrentTexture == &destination;
  // The copy stays inside the level (the driver refuses the whole copy otherwise).
  const int x = box.getCenter().x;
  const int y = box.getCenter().y;
  // The size is cut to what is left of the level after the offset: a region 100 wide at x = 200 in
  // an image 256 wide copies 56 texels. An offset beyond the edge gives a negative size, which the
  // tests below keep from the driver.
  const GLsizei w = GLsizei(std::min<int64_t>(region.getWidth(), int64_t(image->getWidth()) - x));
  const GLsizei h = GLsizei(std::min<int64_t>(region.getHeight(), int64_t(image->getHeight()) - y));
  // The height is not tested here, because a 1D image has a height of 0; the cases that copy rows
  // test it themselves.
  result = result && x >= 0 && y >= 0 && w > 0;
  if (result) {
    const GLint ox = region.getOrigin().x;
    const GLint oy = region.getOrigin().y;
    switch (getSupportedTextureType(destination)) {
    case OvTexture::eTexture1D:
      glCopyTexSubImage1D(GL_TEXTURE_1D, GLint(level), x, ox, oy, w);
      break;
    case OvTexture::eTexture2D:
      if (h > 0)
        glCopyTexSubImage2D(GL_TEXTURE_2D, GLint(level), x, y, ox, oy, w, h);
      break;
    case OvTexture::eCubeTexture:
      if (h > 0 && unsigned(face) < 6)
        glCopyTexSubImage2D(msCubeTextureFaceTable[face], GLint(level), x, y, ox, oy, w, h);
      break;
    default:
      // 3D levels are not copied from a canvas.
      break;
    }
  }
  bindBack(remembered, destination);
  return result;
}

// The buffer's access mode selects the half of the transfer: eDeviceWrite starts a read of the
// canvas into the buffer, and eRead maps the buffer for the client on one call and unmaps it on
// the next.
bool OvAPITextureUnit::copyData(const OvCanvas& source, OvBufferObject& destination)
{
  const OvGraphics::OpenGL::OvSupportedExtensions& extensions = OvGraphics::OpenGL::getSupportedExtensions();
  const GLuint name = destination.getDeviceObject();
  if ((!extensions.ARB_pixel_buffer_object && !extensions.EXT_pixel_buffer_object) ||
      name == OvGraphicsObject::cInvalidDeviceObject)
    return false;
  switch (destination.getLockContext().accessMode) {
  case eDeviceWrite: {
    // The canvas's viewport when one is set, else its locked region or the whole canvas.
    const OvFoundation::OvRect<int> region =
        source.hasViewportRectangle() ? source.getViewportRectangle() : source.getRegion();
    if (region.getWidth() <= 0 || region.getHeight() <= 0)
      return false;
    const int32_t transfer = destination.getPixelFormat().getTransferDevicePixelFormat();
    // An unknown transfer format leaves the type at 0, the pixel size then comes out as 0, and the
    // function returns before the buffer is touched.
    unsigned int format = 0;
    GLenum type = 0;
    if (transfer >= 0 && transfer < OvPixelFormat::cNbDevicePixelFormats) {
      format = cDescriptors[transfer].format;
      type = cDescriptors[transfer].type;
    }
    updateTransferFormatFromCanvasBuffer(format, source.getLockContext().getCanvasUnit());
    const GLint alignment = alignmentFor(destination.getPixelFormat().getBlockSize() / 8);
    const uint32_t pixel = transferPixelBytes(format, type);
    if (pixel == 0)
      return false;
    // Four bytes a pixel, or what a wider format needs, so that the read stays in the buffer.
    const uint64_t w = uint64_t(region.getWidth());
    const uint64_t h = uint64_t(region.getHeight());
    // For 100 × 50 pixels, four bytes each make 20000. Three-byte pixels need less and keep that
    // size, while sixteen-byte ones raise it to 80000.
    const uint64_t bytes = std::max(w * h * 4, blockBytes(w, h, w, pixel, alignment));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, name);
    // Gives the buffer a new store at each copy, so its size follows the region and its former
    // contents are dropped.
    glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(bytes), nullptr, GL_STATIC_READ);
    {
      OvPackScope scope(alignment, 0);
      OvLuminanceReadScope luminance(format);
      // With a pack buffer bound, the last argument is an offset into it and not a client address;
      // null means its first byte.
      glReadPixels(region.getOrigin().x, region.getOrigin().y, GLsizei(w), GLsizei(h), format, type, nullptr);
    }
    // Sends the queued commands to the driver without waiting for them to finish.
    glFlush();
    // The binding must go, or the next read-back into client memory would have its pointer taken
    // as an offset into this buffer.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return true;
  }
  case eRead: {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, name);
    // A buffer already being read is released by this call: it is unmapped and its read pointer
    // cleared, so the pointer handed out earlier is no longer valid.
    if (destination.isReading()) {
      // glUnmapBuffer returns false when the store was lost while it was mapped. The caller gets
      // that as the result, though the buffer counts as released either way.
      const bool unmapped = glUnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
      OvBufferObjectAttorney::setReadData(destination, nullptr);
      glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
      return unmapped;
    }
    // A buffer that has received no copy holds nothing to map.
    GLint size = 0;
    glGetBufferParameteriv(GL_PIXEL_PACK_BUFFER, GL_BUFFER_SIZE, &size);
    if (size <= 0) {
      glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
      return false;
    }
    // The mapping outlives the unbinding that follows, so the pointer stays usable until the next
    // eRead call unmaps it. Mapping makes the client wait until a pending canvas read has filled
    // the buffer.
    const void* data = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (data == nullptr)
      return false;
    OvBufferObjectAttorney::setReadData(destination, static_cast<const unsigned char*>(data));
    return true;
  }
  default:
    return false;
  }
}
