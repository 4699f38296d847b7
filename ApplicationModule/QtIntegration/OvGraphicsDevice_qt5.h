#pragma once

#include "OvApplicationExport.h"

#include "GraphicsPackage/OvGraphicsDevicePImp.h"

namespace OvApplication {

// The device's window-system layer for Qt-hosted windows: it creates no context of its own but
// adopts the QOpenGLContext Qt made for a widget (the widget's context for an OvQOpenGLWindow
// canvas, otherwise the current one) and makes it current, releases it and presents through
// Qt. Both context handles of a device hold the adopted QOpenGLContext; Qt owns it and its
// sharing. Installed by a hosting program with OvGraphicsDevicePImp::setDefault before its
// first window; nothing installs it by itself. GUI thread only.
class OV_APPLICATION_API OvGraphicsDevice_qt5 : public OvGraphics::OvGraphicsDevicePImp
{
public:
  OvGraphicsDevice_qt5() = default;
  OvGraphicsDevice_qt5(const OvGraphicsDevice_qt5& other)
    : OvGraphics::OvGraphicsDevicePImp(other)
  {
  }
  OvGraphicsDevice_qt5& operator=(const OvGraphicsDevice_qt5& other)
  {
    OvGraphics::OvGraphicsDevicePImp::operator=(other);
    return *this;
  }

  // Probes the OpenGL implementation through a hidden Qt window and context; with one current
  // already, reads through that. A probe that cannot be made leaves the boards as they were.
  void readGPUInformation(OvGraphics::OvGraphicsDevice* device) override;
  void createOffScreenAttributesList(OvGraphics::OvGraphicsDevice* device,
                                     const OvGraphics::OvGraphicsDeviceFormat& format, std::vector<int>& list) override;
  // Appends the terminator only.
  void createOffScreenExtendedAttributesList(OvGraphics::OvGraphicsDevice* device,
                                             const OvGraphics::OvGraphicsDeviceFormat& format,
                                             std::vector<int>& list) override;
  // Refuses (false, with a report, handles cleared) when the canvas is not in an
  // OvQOpenGLWindow whose context exists and no Qt context is current.
  bool createContextFromCurrent(OvGraphics::OvGraphicsDevice* device,
                                const OvGraphics::OvGraphicsDeviceFormat& requested,
                                OvGraphics::OvGraphicsDeviceFormat*& obtained) override;
  // Creates nothing: the window system's context is Qt's. True.
  bool createWindowContext(OvGraphics::OvGraphicsDevice* device, const OvGraphics::OvGraphicsDeviceFormat& requested,
                           OvGraphics::OvGraphicsDeviceFormat*& obtained) override;
  // Always false: this layer never makes a context of its own.
  bool createContext(OvGraphics::OvGraphicsDevice* device, const OvGraphics::OvGraphicsDeviceFormat& requested,
                     OvGraphics::OvGraphicsDeviceFormat*& obtained) override;
  // The adopted QOpenGLContext.
  void* getOffScreenBufferDrawingContext(OvGraphics::OvGraphicsDevice* device) const override;
  void buildGraphicsDeviceFormat(OvGraphics::OvGraphicsDevice* device, OvGraphics::OvGraphicsDeviceFormat*& obtained,
                                 const OvGraphics::OvGraphicsDeviceFormat& requested,
                                 int pixelFormatIndex) const override;
  // On the surface the context was adopted on (a widget window's context through the widget);
  // nothing without an adopted context.
  void makeCurrent(OvGraphics::OvGraphicsDevice* device) override;
  void releaseCurrent(OvGraphics::OvGraphicsDevice* device) override;
  // The device format takes the canvas's size.
  void resizeCanvasBuffers(OvGraphics::OvGraphicsDevice* device) override;
  void bindCanvasAttachedTexture(OvGraphics::OvGraphicsDevice* device) override;
  void releaseCanvasAttachedTexture(OvGraphics::OvGraphicsDevice* device) override;
  // No effect on Qt's context.
  void setSwapInterval(OvGraphics::OvGraphicsDevice* device, int interval) override;
  // glFlush for a single-buffered format; otherwise Qt swaps the surface and the context is
  // made current on it again.
  void swapCanvas(OvGraphics::OvGraphicsDevice* device) override;
  void destroyContext(OvGraphics::OvGraphicsDevice* device) override;
  void shareContext(OvGraphics::OvGraphicsDevice* device) override;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::OvGraphicsDevice_qt5;
} // namespace OvGraphics
