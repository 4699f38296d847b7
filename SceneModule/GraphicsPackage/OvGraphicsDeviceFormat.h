#pragma once

#include "OvSceneExport.h"

#include <cstdint>
#include <string>

namespace OvGraphics {

class OvPixelFormat;

// What a device's buffers must be. The engine pixel format of the colour buffer is derived
// from the colour fields; a format without one is not valid and opens no device.
class OV_SCENE_API OvGraphicsDeviceFormat
{
public:
  OvGraphicsDeviceFormat(unsigned bufferWidth, unsigned bufferHeight, unsigned colorPixelSize, bool alpha,
                         unsigned depthPixelSize, unsigned stencilPixelSize, bool doubleBuffered, bool stereo,
                         unsigned nbLayers, unsigned nbTextureUnits, float deviceVersion, bool floatComponents);
  OvGraphicsDeviceFormat(const OvGraphicsDeviceFormat& other);
  OvGraphicsDeviceFormat& operator=(const OvGraphicsDeviceFormat& other);
  virtual ~OvGraphicsDeviceFormat();

  // The registered format of the colour sizes, looked up at each call: the format is shared
  // with the images made from it and ends with the last of them, so its pointer is not kept.
  const OvPixelFormat* getPixelFormat() const;
  bool isValid() const { return !mPixelFormatName.empty(); }

  float getDeviceVersion() const { return mDeviceVersion; }
  void setDeviceVersion(float version) { mDeviceVersion = version; }
  unsigned getBufferWidth() const { return mBufferWidth; }
  void setBufferWidth(unsigned width) { mBufferWidth = width; }
  unsigned getBufferHeight() const { return mBufferHeight; }
  void setBufferHeight(unsigned height) { mBufferHeight = height; }
  unsigned getColorPixelSize() const { return mColorPixelSize; }
  // Derives the pixel format again.
  void setColorPixelSize(unsigned size);
  unsigned getDepthPixelSize() const { return mDepthPixelSize; }
  void setDepthPixelSize(unsigned size) { mDepthPixelSize = size; }
  bool hasDepth() const { return mDepthPixelSize != 0; }
  unsigned getStencilPixelSize() const { return mStencilPixelSize; }
  void setStencilPixelSize(unsigned size) { mStencilPixelSize = size; }
  bool hasStencil() const { return mStencilPixelSize != 0; }
  unsigned getNbLayers() const { return mNbLayers; }
  void setNbLayers(unsigned count) { mNbLayers = count; }
  unsigned getNbTextureUnits() const { return mNbTextureUnits; }
  void setNbTextureUnits(unsigned count) { mNbTextureUnits = count; }
  unsigned getMultisampling() const { return mMultisampling; }
  void setMultisampling(unsigned samples) { mMultisampling = samples; }

  bool hasAlpha() const { return (mFlags & eAlpha) != 0; }
  // Derives the pixel format again.
  void setAlphaEnabled(bool enabled);
  bool isDoubleBuffered() const { return (mFlags & eDoubleBuffered) != 0; }
  void setDoubleBufferedEnabled(bool enabled) { setFlag(eDoubleBuffered, enabled); }
  bool isStereo() const { return (mFlags & eStereo) != 0; }
  void setStereoEnabled(bool enabled) { setFlag(eStereo, enabled); }
  bool useFloatComponent() const { return (mFlags & eFloat) != 0; }
  void setFloatComponentUsed(bool used) { setFlag(eFloat, used); }

  // Red, green, blue and alpha bits for the colour pixel size (zeros for unknown sizes).
  void getColorBitSizes(unsigned sizes[4]) const;

private:
  enum : uint32_t
  {
    eAlpha = 1,
    eDoubleBuffered = 2,
    eStereo = 4,
    eFloat = 8
  };

  void setFlag(uint32_t flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }
  void buildPixelFormat();

  std::string mPixelFormatName;
  float mDeviceVersion;
  uint32_t mBufferWidth;
  uint32_t mBufferHeight;
  uint32_t mColorPixelSize;
  uint32_t mDepthPixelSize;
  uint32_t mStencilPixelSize;
  uint32_t mNbLayers;
  uint32_t mNbTextureUnits;
  uint32_t mMultisampling;
  uint32_t mFlags;
};

} // namespace OvGraphics
