#pragma once

#include "SceneGraphPackage/OvMedia.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSignal0.h"
#include "StreamPackage/OvDataBuffer.h"
#include "SystemPackage/OvMutex.h"

#include <cstdint>

namespace OvGraphics {
class OvImage;
class OvTexture;
class OvTextureUnitState;
} // namespace OvGraphics

namespace OvScene {

// A video clip as a timed medium: the frame as an image and a texture (both owned), the
// frame size, a target mode, a playback rate, a data buffer and an audio buffer each behind
// its own mutex, and the signals "updated" (a new frame is in the image and texture),
// "dataBufferUpdated" and "audioBufferUpdated". Abstract; a decoder back end fills it.
// Whoever writes a buffer takes its mutex around the write and emits its signal afterwards;
// readers take the same mutex.
class OV_SCENE_API OvVideo : public OvMedia
{
public:
  // What a decoded frame feeds: eTextureTarget the image and texture (and the data buffer),
  // eDataBufferTarget the data buffer alone.
  enum OvTargetMode : int32_t
  {
    eTextureTarget = 0,
    eDataBufferTarget = 1
  };

  virtual unsigned getAudioSamplingRate() const { return 0; }
  // Stores the rate when it differs (a NaN always does).
  virtual void setPlaybackRate(double rate);
  virtual double getPlaybackRate() const { return mPlaybackRate; }

  const OvGraphics::OvImage* getImage() const { return mImage.get(); }
  const OvGraphics::OvTexture* getTexture() const { return mTexture.get(); }
  OvGraphics::OvTexture* editTexture() { return mTexture.get(); }
  uint32_t getWidth() const { return mWidth; }
  uint32_t getHeight() const { return mHeight; }
  OvTargetMode getTargetMode() const { return mTargetMode; }
  // Tells the back end (changeTargetMode) and then stores a mode that differs.
  void setTargetMode(OvTargetMode mode);
  OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> getDataBuffer() const { return mDataBuffer; }
  OvFoundation::OvMutex& editDataBufferMutex() { return mDataBufferMutex; }
  OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> getAudioBuffer() const { return mAudioBuffer; }
  OvFoundation::OvMutex& editAudioBufferMutex() { return mAudioBufferMutex; }
  uint32_t getAudioBufferDataSize() const { return mAudioBufferDataSize; }

  void updated() const { mUpdatedSignal(); }
  void dataBufferUpdated() const { mDataBufferUpdatedSignal(); }
  void audioBufferUpdated() const { mAudioBufferUpdatedSignal(); }
  OvFoundation::OvSignal0& editUpdatedSignal() { return mUpdatedSignal; }
  OvFoundation::OvSignal0& editDataBufferUpdatedSignal() { return mDataBufferUpdatedSignal; }
  OvFoundation::OvSignal0& editAudioBufferUpdatedSignal() { return mAudioBufferUpdatedSignal; }

  // A new unit state (the caller owns it) showing the texture; null without a texture. A
  // texture the device may enlarge is scaled to the part the frame fills.
  OvGraphics::OvTextureUnitState* createTextureUnitState() const;

  static OvVideo* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvVideo*>(object); }
  OV_CLASS_REGISTRATION(OvVideo)
  OV_CLASS_SIGNALS(OvVideo)

protected:
  OvVideo();
  ~OvVideo() override;

  virtual void changeTargetMode(OvTargetMode mode) = 0;

  // The back end's fields; the video owns the image and the texture (one reference each).
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> mImage;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTexture> mTexture;
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> mDataBuffer;
  OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> mAudioBuffer;
  uint32_t mAudioBufferDataSize = 0;

private:
  OvTargetMode mTargetMode = eTextureTarget;
  double mPlaybackRate = 1.0;
  OvFoundation::OvMutex mDataBufferMutex;
  OvFoundation::OvMutex mAudioBufferMutex;
  mutable OvFoundation::OvSignal0 mUpdatedSignal;
  mutable OvFoundation::OvSignal0 mDataBufferUpdatedSignal;
  mutable OvFoundation::OvSignal0 mAudioBufferUpdatedSignal;
};

// The options a video codec would receive: two values, both 0 at construction, kept by
// copies and clones; nothing reads them.
class OV_SCENE_API OvVideoLoadAttribute : public OvFoundation::OvLoadAttribute
{
public:
  OvVideoLoadAttribute() = default;
  OvVideoLoadAttribute(const OvVideoLoadAttribute& other);
  OvVideoLoadAttribute& operator=(const OvVideoLoadAttribute& other);
  OvFoundation::OvLoadAttribute& operator=(const OvFoundation::OvLoadAttribute& other) override;
  OvFoundation::OvLoadAttribute* clone() const override;

  uint32_t mValue0 = 0;
  uint32_t mValue1 = 0;

protected:
  ~OvVideoLoadAttribute() override = default;
};

} // namespace OvScene
