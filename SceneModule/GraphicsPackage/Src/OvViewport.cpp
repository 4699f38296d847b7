/*
 * Holds a drawing rectangle and a depth range, and sends both to the current OpenGL context. Sizes
 * are unsigned but OpenGL and OvRect take them as int, so getArea and applyToCurrentContext pass
 * them through the same clamp. Streaming goes field by field under names, and both assignment and
 * read raise the version so that users of the viewport can notice the change.
 */
#include "GraphicsPackage/OvViewport.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <algorithm>
#include <limits>

namespace OvGraphics {

namespace {

OvFoundation::OvObject* createViewport()
{
  return new OvViewport;
}

// A plain cast could turn a large size negative, which glViewport rejects as an error. Here
// 3000000000 becomes 2147483647, and 640 stays 640.
int clampToInt(uint32_t value)
{
  return int(std::min<uint32_t>(value, uint32_t(std::numeric_limits<int>::max())));
}

// A missing field leaves the value as it was, and endField is called only for a field that was
// found.
template <class T> void readValue(OvFoundation::OvStream& stream, const char* key, T& value)
{
  if (!stream.readField(key))
    return;
  stream >> value;
  stream.endField();
}

template <class T> void writeValue(OvFoundation::OvStream& stream, const char* key, const T& value)
{
  stream.beginField(key);
  stream << value;
  stream.endField();
}

} // namespace

OvViewport::OvViewport()
  : mWidth(640)
  , mHeight(480)
  , mPositionX(0)
  , mPositionY(0)
  , mMinimumZ(0.0f)
  , mMaximumZ(1.0f)
{
}

OvViewport::OvViewport(const OvViewport& other)
  : OvGraphicsObject(other)
  , mWidth(other.mWidth)
  , mHeight(other.mHeight)
  , mPositionX(other.mPositionX)
  , mPositionY(other.mPositionY)
  , mMinimumZ(other.mMinimumZ)
  , mMaximumZ(other.mMaximumZ)
{
}

// The version is not taken from the other viewport: this one counts a change of its own, even when
// assigned to itself.
OvViewport& OvViewport::operator=(const OvViewport& other)
{
  mWidth = other.mWidth;
  mHeight = other.mHeight;
  mPositionX = other.mPositionX;
  mPositionY = other.mPositionY;
  mMinimumZ = other.mMinimumZ;
  mMaximumZ = other.mMaximumZ;
  incrementVersion();
  return *this;
}

OvViewport::~OvViewport()
{
  // A device that still applies this viewport forgets it.
  // (After the class stopped, no device is left to hold it.)
  if (msType != nullptr)
    OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvFoundation::OvRect<int> OvViewport::getArea() const
{
  return OvFoundation::OvRect<int>(mPositionX, mPositionY, clampToInt(mWidth), clampToInt(mHeight));
}

// Needs a current OpenGL context on the calling thread, as both calls act on whichever one that
// is.
void OvViewport::applyToCurrentContext() const
{
  // OpenGL takes the sizes as signed values; it clamps them to its largest viewport itself.
  glViewport(mPositionX, mPositionY, clampToInt(mWidth), clampToInt(mHeight));
  glDepthRange(double(mMinimumZ), double(mMaximumZ));
}

OvFoundation::OvStream& OvViewport::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  writeValue(stream, "positionX", mPositionX);
  writeValue(stream, "positionY", mPositionY);
  writeValue(stream, "width", mWidth);
  writeValue(stream, "height", mHeight);
  writeValue(stream, "minimumZ", mMinimumZ);
  writeValue(stream, "maximumZ", mMaximumZ);
  return stream;
}

OvFoundation::OvStream& OvViewport::read(OvFoundation::OvStream& stream)
{
  // The version must be consumed before the fields, in the order write put them, but its number is
  // not used: there is a single layout.
  stream.readTypeVersion(*msType);
  readValue(stream, "positionX", mPositionX);
  readValue(stream, "positionY", mPositionY);
  readValue(stream, "width", mWidth);
  readValue(stream, "height", mHeight);
  readValue(stream, "minimumZ", mMinimumZ);
  readValue(stream, "maximumZ", mMaximumZ);
  // Raised once after the last field, whether or not any field was found.
  incrementVersion();
  return stream;
}

OV_CLASS_DEFINITION(OvViewport, "OvViewport", OvGraphicsObject, 0)
{
  block.setFactory(&createViewport);
  block.constructor<>();
}

} // namespace OvGraphics
