#pragma once

#include "OvApplicationExport.h"

#include "GraphicsPackage/OvGraphicsDevicePImp.h"

namespace OvGraphics {

// The device's window-system layer for Qt-hosted windows: it creates no context of its own but
// adopts the QOpenGLContext Qt made for a widget (the widget's context for an OvQOpenGLWindow
// canvas, otherwise the current one) and makes it current, releases it and presents through
// Qt. Both context handles of a device hold the adopted QOpenGLContext; Qt owns it and its
// sharing. Installed by a hosting program with OvGraphicsDevicePImp::setDefault before its
// first window; nothing installs it by itself. GUI thread only.
class OV_APPLICATION_API OvGraphicsDevice_qt5 : public OvGraphicsDevicePImp
{
public:
  OvGraphicsDevice_qt5() = default;
  OvGraphicsDevice_qt5(const OvGraphicsDevice_qt5& other)
    : OvGraphicsDevicePImp(other)
  {
  }
  OvGraphicsDevice_qt5& operator=(const OvGraphicsDevice_qt5& other)
  {
    OvGraphicsDevicePImp::operator=(other);
    return *this;
  }

  // Probes the OpenGL implementation through a hidden Qt window and context; with one current
  // already, reads through that. A probe that cannot be made leaves the boards as they were.
  void readGPUInformation(OvGraphicsDevice* device) override;
  void createOffScreenAttributesList(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& format,
                                     std::vector<int>& list) override;
  // Appends the terminator only.
  void createOffScreenExtendedAttributesList(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& format,
                                             std::vector<int>& list) override;
  // Refuses (false, with a report, handles cleared) when the canvas is not in an
  // OvQOpenGLWindow whose context exists and no Qt context is current.
  bool createContextFromCurrent(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& requested,
                                OvGraphicsDeviceFormat*& obtained) override;
  // Creates nothing: the window system's context is Qt's. True.
  bool createWindowContext(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& requested,
                           OvGraphicsDeviceFormat*& obtained) override;
  // Always false: this layer never makes a context of its own.
  bool createContext(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& requested,
                     OvGraphicsDeviceFormat*& obtained) override;
  // The adopted QOpenGLContext.
  void* getOffScreenBufferDrawingContext(OvGraphicsDevice* device) const override;
  void buildGraphicsDeviceFormat(OvGraphicsDevice* device, OvGraphicsDeviceFormat*& obtained,
                                 const OvGraphicsDeviceFormat& requested, int pixelFormatIndex) const override;
  // On the surface the context was adopted on (a widget window's context through the widget);
  // nothing without an adopted context.
  void makeCurrent(OvGraphicsDevice* device) override;
  void releaseCurrent(OvGraphicsDevice* device) override;
  // The device format takes the canvas's size.
  void resizeCanvasBuffers(OvGraphicsDevice* device) override;
  void bindCanvasAttachedTexture(OvGraphicsDevice* device) override;
  void releaseCanvasAttachedTexture(OvGraphicsDevice* device) override;
  // No effect on Qt's context.
  void setSwapInterval(OvGraphicsDevice* device, int interval) override;
  // glFlush for a single-buffered format; otherwise Qt swaps the surface and the context is
  // made current on it again.
  void swapCanvas(OvGraphicsDevice* device) override;
  void destroyContext(OvGraphicsDevice* device) override;
  void shareContext(OvGraphicsDevice* device) override;
};

} // namespace OvGraphics
