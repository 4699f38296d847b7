#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "MathPackage/OvRect.h"

#include <cstdint>

namespace OvGraphics {

// The pixel rectangle of the canvas that a view draws into (origin at the bottom left, as
// the device uses it) and its depth range. Every setter raises the version, even when the
// value does not change.
class OV_SCENE_API OvViewport : public OvGraphicsObject
{
public:
  // 640 x 480 at (0, 0), depth range [0, 1].
  OvViewport();
  // A new object with the same six values.
  OvViewport(const OvViewport& other);
  // Copies the six values and raises this viewport's version, so that a device applying it
  // sees the change.
  OvViewport& operator=(const OvViewport& other);
  ~OvViewport() override;

  uint32_t getWidth() const { return mWidth; }
  void setWidth(uint32_t width)
  {
    mWidth = width;
    incrementVersion();
  }
  uint32_t getHeight() const { return mHeight; }
  void setHeight(uint32_t height)
  {
    mHeight = height;
    incrementVersion();
  }
  int32_t getPositionX() const { return mPositionX; }
  void setPositionX(int32_t x)
  {
    mPositionX = x;
    incrementVersion();
  }
  int32_t getPositionY() const { return mPositionY; }
  void setPositionY(int32_t y)
  {
    mPositionY = y;
    incrementVersion();
  }
  float getMinimumZ() const { return mMinimumZ; }
  void setMinimumZ(float z)
  {
    mMinimumZ = z;
    incrementVersion();
  }
  float getMaximumZ() const { return mMaximumZ; }
  void setMaximumZ(float z)
  {
    mMaximumZ = z;
    incrementVersion();
  }

  // (positionX, positionY, width, height); a size beyond the int range is cut to its largest
  // value.
  OvFoundation::OvRect<int> getArea() const;

  // The viewport rectangle and depth range sent to the context current on this thread.
  void applyToCurrentContext() const;

  // Null for a null object or an object of another class.
  static OvViewport* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvViewport*>(object); }
  OV_CLASS_REGISTRATION(OvViewport)

protected:
  // The type version, then "positionX", "positionY", "width", "height", "minimumZ" and
  // "maximumZ". Reading takes the fields present and raises the version once.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  uint32_t mWidth;
  uint32_t mHeight;
  int32_t mPositionX;
  int32_t mPositionY;
  float mMinimumZ;
  float mMaximumZ;
};

} // namespace OvGraphics
