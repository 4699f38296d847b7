#pragma once

#include "GraphicsPackage/OvRenderState.h"

namespace OvGraphics {

// The colour write mask: four bits per channel (red 12-15, green 8-11, blue 4-7, alpha 0-3);
// a channel is written only when all four of its bits are set. Every setter call raises the version.
class OV_SCENE_API OvColorFunction : public OvGraphicsObject
{
  OV_RENDER_STATE_DECLARATIONS(OvColorFunction)
  OV_RENDER_STATE_CAST(OvColorFunction)

  OvColorFunction()
    : mWritingMask(0xFFFF)
  {
  }
  explicit OvColorFunction(unsigned writingMask)
    : mWritingMask(writingMask)
  {
  }
  OvColorFunction(const OvColorFunction& other)
    : OvGraphicsObject(other)
    , mWritingMask(other.mWritingMask)
  {
  }
  ~OvColorFunction() override;
  virtual OvColorFunction& operator=(const OvColorFunction& other);

  unsigned getWritingMask() const { return mWritingMask; }
  void setWritingMask(unsigned mask)
  {
    mWritingMask = mask;
    incrementVersion();
  }
  // Whether the channel (0 red .. 3 alpha) is written under `mask`.
  static bool isChannelWritten(unsigned mask, unsigned channel)
  {
    const unsigned shift = 12 - 4 * channel;
    return ((mask >> shift) & 0xF) == 0xF;
  }

private:
  uint32_t mWritingMask;
};

} // namespace OvGraphics
