#pragma once

#include "OvFoundationExport.h"

#include <cstdint>

namespace OvFoundation {

// Base of the gestures that the application framework's recogniser produces (pan, pinch, tap,
// tilt); the recogniser gives the type values their meaning.
class OV_FOUNDATION_API OvGesture
{
public:
  enum OvGestureType : int32_t
  {
    eNoGesture = 0
  };

  // The derived gesture sets the type.
  OvGesture()
    : mGestureType(eNoGesture)
  {
  }
  explicit OvGesture(OvGestureType type)
    : mGestureType(type)
  {
  }
  OvGesture(const OvGesture& other) = default;
  OvGesture& operator=(const OvGesture& other) = default;
  virtual ~OvGesture();

  OvGestureType getGestureType() const { return mGestureType; }

protected:
  OvGestureType mGestureType;
};

} // namespace OvFoundation
