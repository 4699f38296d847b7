#pragma once

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "OvFoundationExport.h"

namespace OvFoundation {

// Anything with a place in space: frames, position, orientation, scale and relative moves
// in the local, parent and world frames. It holds no data. Unless a derived class replaces
// them, the scale cannot be changed and reads (1, 1, 1).
class OV_FOUNDATION_API OvMovable
{
public:
  OvMovable(const OvMovable& other) = default;
  OvMovable& operator=(const OvMovable& other) = default;
  virtual ~OvMovable();

  virtual void setWorldFrame(const OvMat4<double>& frame) = 0;
  virtual const OvMat4<double>& getWorldFrame() const = 0;
  // Relative to the parent.
  virtual void setLocalFrame(const OvMat4<double>& frame) = 0;
  virtual const OvMat4<double>& getLocalFrame() const = 0;
  virtual void setPosition(const OvVec3<double>& position) = 0;
  virtual const OvVec3<double>& getPosition() const = 0;
  virtual void setOrientation(const OvQuat<double>& orientation) = 0;
  virtual const OvQuat<double>& getOrientation() const = 0;
  // Does nothing by default.
  virtual void setScale(const OvVec3<double>& scale);
  // By default one constant (1, 1, 1) shared by every object.
  virtual const OvVec3<double>& getScale() const;
  // The relative moves go through the frame, position and orientation accessors above unless a
  // derived class replaces them; a turn by the identity in the parent frame changes nothing.
  virtual void translateLocal(const OvVec3<double>& offset);
  virtual void rotateLocal(const OvQuat<double>& rotation);
  virtual void translateParent(const OvVec3<double>& offset);
  virtual void rotateParent(const OvQuat<double>& rotation);
  virtual void translateWorld(const OvVec3<double>& offset);
  virtual void rotateWorld(const OvQuat<double>& rotation);

protected:
  OvMovable() = default;
};

} // namespace OvFoundation
