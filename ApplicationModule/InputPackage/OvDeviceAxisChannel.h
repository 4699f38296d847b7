#pragma once

#include "InputPackage/OvDeviceChannel.h"

#include <cmath>
#include <cstdint>

namespace OvApplication {

// One axis: a float with a range, clamping, a dead zone about the middle of the range, and
// an absolute reading (positions) or a relative one (steps, reported as the clamped move in
// input units). Starts relative, range [-1, 1], step factor 0.1, clamped, without dead
// zone. All arithmetic is in single precision.
class OV_APPLICATION_API OvDeviceAxisChannel : public OvDeviceChannel
{
  friend class OvDevice;

public:
  enum OvAxisClampMode : int32_t
  {
    eAxisNoClamp = 0,
    eAxisClamp = 1,
    // Clamps, but keeps the unclamped input as previous value.
    eAxisClampRawHistory = 2
  };

  OvDeviceAxisChannel();
  OvDeviceAxisChannel(const OvDeviceAxisChannel& other) = default;
  OvDeviceAxisChannel& operator=(const OvDeviceAxisChannel& other) = default;
  ~OvDeviceAxisChannel() override;

  // The position when absolute, else the last move.
  virtual float getValue() const;
  float getPreviousValue() const { return mPreviousValue; }
  float getDeltaValue() const { return mDeltaValue; }
  // Nothing in access mode eAccessRead; else a position (absolute) or a step (relative).
  void setValue(float value);

  float getMinimum() const { return mMinimum; }
  void setMinimum(float minimum) { mMinimum = minimum; }
  float getMaximum() const { return mMaximum; }
  void setMaximum(float maximum) { mMaximum = maximum; }
  float getStepFactor() const { return mStepFactor; }
  void setStepFactor(float factor) { mStepFactor = factor; }
  // Half width about the middle of the range; within +-1.1920929e-7 there is no dead zone.
  float getDeadZoneWidth() const { return mDeadZoneWidth; }
  void setDeadZoneWidth(float width) { mDeadZoneWidth = width; }
  float getDeadZoneValue() const { return mDeadZoneValue; }
  void setDeadZoneValue(float value) { mDeadZoneValue = value; }
  OvAxisClampMode getClampMode() const { return mClampMode; }
  void setClampMode(OvAxisClampMode mode) { mClampMode = mode; }
  bool isAbsolute() const { return mAbsolute; }
  void setAbsolute(bool absolute) { mAbsolute = absolute; }
  void setRelative(bool relative) { mAbsolute = !relative; }

protected:
  // As setValue without the access-mode test: the path of raw device input.
  void setDeviceValue(float value);
  // Clamping, dead zone and relative bookkeeping. A dead zone that reaches an end of the
  // range makes that whole side report the dead-zone value; a step factor of 0 reports a
  // move of 0. A value that is not a number, or a write that would make one (an infinite
  // step from an infinite position), is refused: the axis keeps all it had. Infinities are
  // clamped like any other value.
  void setAbsoluteValue(float value) { writePosition(value); }
  // Moves the position by step factor times the step.
  void setDeltaValue(float delta) { writeStep(delta); }
  // The two writes above, telling whether the axis took the value.
  bool writePosition(float value);
  bool writeStep(float delta);

  float mValue;
  float mPreviousValue;
  float mDeltaValue;

private:
  static constexpr float cDeadZoneEpsilon = 1.1920929e-7f;
  float applyDeadZone(float value) const;

  float mMinimum;
  float mMaximum;
  float mStepFactor;
  float mDeadZoneWidth;
  float mDeadZoneValue;
  bool mAbsolute;
  OvAxisClampMode mClampMode;
};

// The device write path, inline: drivers write every channel at every tick.
inline void OvDeviceAxisChannel::setDeviceValue(float value)
{
  if (mAbsolute)
    setAbsoluteValue(value);
  else
    setDeltaValue(value);
}

inline float OvDeviceAxisChannel::applyDeadZone(float v) const
{
  const float w = mDeadZoneWidth;
  if (w >= -cDeadZoneEpsilon && w <= cDeadZoneEpsilon)
    return v;
  const float c = (mMaximum + mMinimum) * 0.5f;
  const float low = c - w;
  const float high = c + w;
  if (v > low && v < high)
    return mDeadZoneValue;
  if (v > low && v >= high) {
    const float span = high - mMaximum;
    // The zone reaches the maximum: the whole upper side is in it.
    if (span == 0.0f)
      return mDeadZoneValue;
    const float t = (mDeadZoneValue - mMaximum) / span;
    return (1.0f - t) * mMaximum + t * v;
  }
  if (v <= low && v < high) {
    const float span = low - mMinimum;
    if (span == 0.0f)
      return mDeadZoneValue;
    const float t = (mDeadZoneValue - mMinimum) / span;
    return (1.0f - t) * mMinimum + t * v;
  }
  return v;
}

inline bool OvDeviceAxisChannel::writePosition(float v)
{
  if (std::isnan(v))
    return false;
  float previous = mPreviousValue;
  if (mClampMode == eAxisClampRawHistory)
    previous = v;
  if (mClampMode != eAxisNoClamp) {
    if (mMinimum > v)
      v = mMinimum;
    if (v > mMaximum)
      v = mMaximum;
  }
  if (mAbsolute) {
    if (mClampMode != eAxisClampRawHistory)
      previous = v;
    const float value = applyDeadZone(v);
    if (std::isnan(value))
      return false;
    mPreviousValue = previous;
    mValue = value;
    return true;
  }
  const float delta = mStepFactor == 0.0f ? 0.0f : (v - previous) / mStepFactor;
  if (std::isnan(delta))
    return false;
  mDeltaValue = delta;
  mPreviousValue = v;
  mValue = v;
  return true;
}

inline bool OvDeviceAxisChannel::writeStep(float delta)
{
  if (std::isnan(delta))
    return false;
  const float before = mDeltaValue;
  mDeltaValue = delta;
  if (writePosition(mStepFactor * delta + mPreviousValue))
    return true;
  mDeltaValue = before;
  return false;
}

} // namespace OvApplication
