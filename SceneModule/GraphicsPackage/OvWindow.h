#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "ObjectPackage/OvObject.h"

#include <cstdint>

namespace OvGraphics {

class OvGraphicsDevice;

// The native window that owns a canvas: links the canvas to the window's handle, forwards
// the stereo settings to it and keeps a show mode. Concrete windows implement the rest.
class OV_SCENE_API OvWindow : public OvFoundation::OvObject
{
public:
  typedef int32_t OvShowMode;

  OvWindow();
  // A copy takes every value of the other window but its canvas: the canvas is owned by one
  // window and linked to it, so the copy starts without one, and an assigned window keeps its
  // own.
  OvWindow(const OvWindow& other);
  OvWindow& operator=(const OvWindow& other);
  // Deletes the canvas.
  ~OvWindow() override;

  virtual void enable() = 0;
  virtual void disable() = 0;
  virtual uintptr_t getWindowId() const = 0;
  virtual float getDevicePixelRatio() const { return 1.0f; }
  virtual OvCanvas* editCanvas() const { return mCanvas; }
  virtual const OvCanvas* getCanvas() const { return mCanvas; }
  virtual void setEnabled(bool enabled) = 0;
  virtual bool isEnabled() const = 0;
  // Automatic becomes off without a device, active on a stereo device format, side by side
  // otherwise. Without a canvas nothing happens and the mode reads off.
  virtual void setStereoMode(OvCanvas::OvStereoMode mode);
  virtual OvCanvas::OvStereoMode getStereoMode() const;
  virtual bool isStereo() const { return getStereoMode() != OvCanvas::eStereoOff; }
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void setPosition(unsigned x, unsigned y) = 0;
  virtual void getPosition(unsigned& x, unsigned& y) const = 0;
  virtual void setSize(unsigned width, unsigned height) = 0;
  virtual void getSize(unsigned& width, unsigned& height) const = 0;
  virtual unsigned getPositionX() const = 0;
  virtual unsigned getPositionY() const = 0;
  virtual unsigned getWidth() const = 0;
  virtual unsigned getHeight() const = 0;
  virtual void screenToLocalPosition(int x, int y, int& localX, int& localY) const = 0;
  // The canvas's device, or null without a canvas.
  virtual OvGraphicsDevice* editGraphicsDevice() const;
  const OvGraphicsDevice* getGraphicsDevice() const { return editGraphicsDevice(); }

  OvShowMode getShowMode() const { return mShowMode; }
  // True at once for the current mode; otherwise the mode is kept only when applyShowMode
  // accepts it.
  bool setShowMode(OvShowMode mode);

  const OvGraphicsDeviceFormat& getDeviceFormat() const { return mDeviceFormat; }
  void setDeviceFormat(const OvGraphicsDeviceFormat& format) { mDeviceFormat = format; }

  // The type exists once a window class derived from this one registers it (no library start
  // does); before, a window answers the object type.
  OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(OvWindow, OvFoundation::OvObject)

protected:
  // The previous canvas loses its window handle and link; the new one gets this window's.
  virtual void setCanvas(OvCanvas* canvas);
  virtual bool applyShowMode(OvShowMode mode) = 0;
  void destroyCanvas();
  // For the destructor of a window whose device the device manager made: the canvas lets go of
  // the device, then ends. Both end at once, or, when the window closes while its canvas draws,
  // once that frame is over (the frame still draws with the device).
  void destroyManagedDeviceAndCanvas();

private:
  int32_t mFirstValue = 0;
  OvCanvas* mCanvas = nullptr;
  int32_t mSecondValue = 0;
  OvGraphicsDeviceFormat mDeviceFormat;
  OvShowMode mShowMode = 0;
  bool mFlag = false;
};

} // namespace OvGraphics
