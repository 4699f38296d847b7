/*
 * Builds, edits and streams a texture made of six image sets, one per cube face. The first face
 * lives in the inherited mImageSet and the other five in mFaces, so a later face is found at
 * mFaces[face - 1]. The create() variants that take sets or a format start from the plain create()
 * and pass each face through setImageSet(), which copies the set and updates the texture type and
 * version. Streaming hands the common part to OvTexture first and then handles just the five extra
 * faces, in the same order on both sides.
 */
#include "ResourcePackage/OvTexture.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvError.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "ResourcePackage/Src/OvTextureSupport.h"
#include "StreamPackage/OvStream.h"
#include "ObjectPackage/OvURL.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvStream;

OvCubeTexture::OvCubeTexture()
{
  // The type stays eInvalid until setImageSet() stores a valid set.
  mTextureType = eInvalid;
  for (OvImageSet& face : mFaces)
    face.setOwner(this);
}

OvCubeTexture::~OvCubeTexture()
{
  // This runs before the members are destroyed, so no face set still points to a texture that is
  // being torn down.
  for (OvImageSet& face : mFaces)
    face.setOwner(nullptr);
}

OvCubeTexture* OvCubeTexture::create()
{
  OvCubeTexture* texture = new OvCubeTexture;
  OvGraphicsObjectManager::createObjectInfo(*texture);
  return texture;
}

OvCubeTexture* OvCubeTexture::create(const OvFoundation::OvURL& url)
{
  // Tells a URL that gave no object, which returns null without a report here, from one that gave
  // an object of another type.
  bool loadedAny = false;
  OvFoundation::OvObject* object = OvTextureSupport::loadFirst(url, *msType, loadedAny);
  if (object == nullptr && loadedAny)
    OvTextureSupport::reportTextureError(
        "OvCubeTexture::create() : An object was created from an URL but is not interpretable as a "
        "CubeTexture");
  return cast(object);
}

OvCubeTexture* OvCubeTexture::create(const OvImageSet& set0, const OvImageSet& set1, const OvImageSet& set2,
                                     const OvImageSet& set3, const OvImageSet& set4, const OvImageSet& set5)
{
  OvCubeTexture* texture = create();
  const OvImageSet* sets[6] = {&set0, &set1, &set2, &set3, &set4, &set5};
  for (int f = 0; f < 6; ++f)
    texture->setImageSet(*sets[f], static_cast<OvTextureFace>(f));
  return texture;
}

namespace {

// A float in [0, 1] as a half float (its exponent and the ten top bits of its fraction).
uint16_t toHalf(float value)
{
  // Written as a negation so that NaN, for which each comparison is false, also gives 0.
  if (!(value > 0.0f))
    return 0;
  // 1.0 has the half exponent 15 and an empty fraction: 15 << 10 is 0x3C00. Larger values are held
  // to it.
  if (value >= 1.0f)
    return 0x3C00;
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  // Moves the exponent from the float bias 127 to the half bias 15. For 0.5 the stored exponent is
  // 126, which becomes 14, and the result is 14 << 10 = 0x3800.
  const int exponent = int((bits >> 23) & 0xFF) - 127 + 15;
  // Values below 2^-14 have no normal half form and become 0.
  if (exponent <= 0)
    return 0;
  // The fraction is cut, not rounded, so a result is never above the input.
  return static_cast<uint16_t>((uint32_t(exponent) << 10) | ((bits >> 13) & 0x3FF));
}

// Fills every pixel with the colour component by component, for the formats fill() does not
// take: pixels of wider components (16 and 32 bits, integers or floats, the float formats'
// names ending in "F"). Luminance takes the mean of red, green and blue. False for a format
// whose components do not each start and end on a byte.
bool fillByComponents(OvImage& image, const OvColor& color)
{
  const OvPixelFormat& format = image.getPixelFormat();
  if (format.isCompressed() || format.isPaletted() || format.getBlockSize() % 8 != 0)
    return false;
  const bool isFloat = !format.getFormatName().empty() && format.getFormatName().back() == 'F';
  // One pixel is laid out here in the format's own byte order, then copied over the whole image at
  // the end.
  std::vector<unsigned char> pixel(format.getBlockSize() / 8, 0);
  unsigned offset = 0;
  for (unsigned c = 0; c < format.getNbComponents(); ++c) {
    const unsigned size = format.getComponentSize(c);
    if (size % 8 != 0 || size > 32)
      return false;
    float value = 0.0f;
    switch (format.getComponentType(c)) {
    case OvPixelFormat::eRed:
      value = color.getRed();
      break;
    case OvPixelFormat::eGreen:
      value = color.getGreen();
      break;
    case OvPixelFormat::eBlue:
      value = color.getBlue();
      break;
    case OvPixelFormat::eAlpha:
      value = color.getAlpha();
      break;
    case OvPixelFormat::eLuminance:
      value = (color.getRed() + color.getGreen() + color.getBlue()) / 3.0f;
      break;
    // A component of another type keeps the value 0.
    default:
      break;
    }
    // The clamp keeps the integer scaling below within the component's maximum.
    value = std::min(1.0f, std::max(0.0f, value));
    unsigned char* at = pixel.data() + offset / 8;
    if (isFloat && size == 32) {
      std::memcpy(at, &value, 4);
    } else if (isFloat && size == 16) {
      const uint16_t half = toHalf(value);
      at[0] = static_cast<unsigned char>(half & 0xFF);
      at[1] = static_cast<unsigned char>(half >> 8);
    } else {
      // The product is taken in double, since a float cannot hold the 32-bit maximum exactly. With
      // 16 bits, 0.5 gives 32767.5, plus 0.5 is 32768, stored low byte first as 00 80.
      const uint64_t maximum = (uint64_t(1) << size) - 1;
      const uint64_t scaled = static_cast<uint64_t>(value * double(maximum) + 0.5);
      for (unsigned b = 0; b < size / 8; ++b)
        at[b] = static_cast<unsigned char>(scaled >> (8 * b));
    }
    offset += size;
  }
  // Components that do not fill the block exactly, as with padding bits, are refused before the
  // image is touched.
  if (offset != format.getBlockSize())
    return false;
  unsigned char* data = image.editData();
  if (data == nullptr)
    return false;
  for (uint64_t p = 0; p < image.getNbPixels(); ++p)
    std::memcpy(data + p * pixel.size(), pixel.data(), pixel.size());
  return true;
}

} // namespace

OvCubeTexture* OvCubeTexture::create(const OvPixelFormat& format, unsigned width, unsigned height)
{
  // Indexed by face number: face 0 is red, face 5 is cyan, all with full alpha.
  static const OvColor cFaceColors[6] = {OvColor(1, 0, 0, 1), OvColor(0, 1, 0, 1), OvColor(0, 0, 1, 1),
                                         OvColor(1, 1, 0, 1), OvColor(1, 0, 1, 1), OvColor(0, 1, 1, 1)};
  OvCubeTexture* texture = create();
  for (int f = 0; f < 6; ++f) {
    OvImage* image = OvImage::create(format, width, height, 0, false, true);
    // A face whose image cannot be created is left unset, and the other faces are still made.
    if (image == nullptr)
      continue;
    if (!image->fill(cFaceColors[f]))
      fillByComponents(*image, cFaceColors[f]);
    OvImageSet set(*image);
    texture->setImageSet(set, static_cast<OvTextureFace>(f));
  }
  return texture;
}

OvCubeTexture* OvCubeTexture::cast(OvFoundation::OvObject* object)
{
  // Null or an object of another class gives null, which create(url) passes on to its caller.
  return dynamic_cast<OvCubeTexture*>(object);
}

bool OvCubeTexture::setImageSet(const OvImageSet& set, OvTextureFace face)
{
  if (face < ePositiveX || face >= eNbTextureFaces)
    return false;
  // The first face goes to the inherited set, the others are shifted down by one in mFaces.
  OvImageSet& target = face == ePositiveX ? mImageSet : mFaces[face - 1];
  target = set;
  // The type follows the set just stored, not a check of all six faces.
  mTextureType = target.isValid() ? eCubeTexture : eInvalid;
  incrementVersion();
  deviceUsageModified();
  return true;
}

const OvImageSet& OvCubeTexture::getImageSet(OvTextureFace face) const
{
  // A face out of range reads as the first face, whereas setImageSet() refuses it.
  if (face <= ePositiveX || face >= eNbTextureFaces)
    return mImageSet;
  return mFaces[face - 1];
}

void OvCubeTexture::getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const
{
  OvTexture::getSubGraphicsObjects(objects, recursive);
}

OvStream& OvCubeTexture::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvTexture::write(stream);
  // The spelling is part of the stored format: read() asks for this exact name, so changing it in
  // one place would lose the extra faces.
  stream.beginField("additionnalImageSet");
  stream.beginArray();
  for (const OvImageSet& face : mFaces) {
    stream.writeObject(&face);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

OvStream& OvCubeTexture::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvTexture::read(stream);
  if (stream.readField("additionnalImageSet")) {
    if (stream.readArray()) {
      bool more = true;
      // Starts at 1 because the array holds only the faces after the first. A shorter array ends
      // the loop early, and the remaining faces keep their sets.
      for (int f = 1; f < 6 && more; ++f) {
        // Anything but an image set leaves the face as it is (the stream drops it).
        const Detail::OvReadObject read = Detail::readFieldObject(stream, &OvImageSet::getType());
        if (OvImageSet* set = OvImageSet::cast(read.object)) {
          // A set owned by a texture (its own faces included) is copied, never destroyed.
          if (set->getOwner() == nullptr || set->getOwner() != this)
            setImageSet(*set, static_cast<OvTextureFace>(f));
          // Only after the copy above may a set without an owner be disposed of.
          if (set->getOwner() == nullptr)
            Detail::disposeReadObject(stream, read);
        }
        more = stream.readElementSeparator();
      }
      // Elements past the fifth face are read and dropped, so that the array ends where it was
      // written and what follows the cube reads as written.
      if (more && stream.isGood()) {
        OvFoundation::OvError::create("OvCubeTexture::read() : The cube holds more than six faces - the further "
                                      "ones are passed over.",
                                      OvFoundation::OvError::eNormal);
        do {
          std::streampos before;
          const bool hasPosition = stream.getPosition(before);
          Detail::disposeReadObject(stream, Detail::readFieldObject(stream, nullptr));
          std::streampos after;
          // A reader that consumed nothing would loop for ever.
          if (!stream.isGood() || (hasPosition && stream.getPosition(after) && after == before))
            break;
        } while (stream.readElementSeparator());
      }
      stream.endArray();
    }
    stream.endField();
  }
  return stream;
}

// Registers the factory and the script constructors. Each cast picks one create() overload, as the
// bare name would be ambiguous.
OV_CLASS_DEFINITION(OvCubeTexture, "OvCubeTexture", OvTexture, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", static_cast<OvCubeTexture* (*)()>(&OvCubeTexture::create));
  block.constructor("create", static_cast<OvCubeTexture* (*)(const OvImageSet&, const OvImageSet&, const OvImageSet&,
                                                             const OvImageSet&, const OvImageSet&, const OvImageSet&)>(
                                  &OvCubeTexture::create));
  block.constructor("create", static_cast<OvCubeTexture* (*)(const OvFoundation::OvURL&)>(&OvCubeTexture::create));
  block.constructor("create",
                    static_cast<OvCubeTexture* (*)(const OvPixelFormat&, unsigned, unsigned)>(&OvCubeTexture::create));
}
