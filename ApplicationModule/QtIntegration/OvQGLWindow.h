#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "GraphicsPackage/OvWindow.h"
#include "QtIntegration/OvQWidgetWindowAdapter.h"

#include <QGLWidget>

namespace OvGraphics {
class OvGraphicsDeviceFormat;
} // namespace OvGraphics

namespace OvApplication {

// An engine window that is a QGLWidget: one canvas on the widget's native window and one
// device adopting the widget's GLX context (Qt owns the context). Task-driven (the default),
// the canvas's renderer task sits in the main task manager and renders and swaps on each
// engine tick while the widget is shown; Qt-driven, paintGL renders and Qt swaps. GUI thread
// only; the engine tick must run on the same thread. The window translates no input itself.
class OV_APPLICATION_API OvQGLWindow : public OvApplication::OvQWidgetWindowAdapter<QGLWidget>
{
public:
  // format: the device format (the widget's size, 32-bit colour with alpha, 24 depth, 8
  // stencil, double-buffered when null). A failed device creation leaves a canvas that
  // renders nothing.
  explicit OvQGLWindow(QWidget* parent = nullptr, const QGLWidget* shareWidget = nullptr,
                       Qt::WindowFlags flags = Qt::WindowFlags(), bool taskDriven = true,
                       const OvGraphics::OvGraphicsDeviceFormat* format = nullptr);
  // Makes the widget's context current when none is, then destroys the device and deletes the
  // canvas and its renderer task (which leaves the main task manager).
  ~OvQGLWindow() override;

  // Whether the driver gives a quad-buffered stereo context, probed with a temporary window;
  // the default QGLFormat is restored and no task is left behind.
  static bool checkStereoHardware();

  bool isAlwaysRepaint() const { return mAlwaysRepaint; }
  // paintGL renders even in task-driven mode.
  void setAlwaysRepaint(bool always) { mAlwaysRepaint = always; }
  bool isRenderingDisabledWhenHidden() const { return mRenderingDisabledWhenHidden; }
  // Updates the renderer task at once: false enables it, true pauses it while hidden.
  void setRenderingDisabledWhenHidden(bool disabled);

  // The widget's device pixel ratio: the canvas counts device pixels, Qt's events logical ones.
  float getDevicePixelRatio() const override;

  // Null when the object is not of this class.
  static OvQGLWindow* cast(OvFoundation::OvObject* object);
  OV_CLASS_REGISTRATION(OvQGLWindow)

protected:
  // Always false: this window has no full-screen mode.
  bool applyShowMode(OvShowMode mode) override;

  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintGL() override;

private:
  bool mAlwaysRepaint = false;
  bool mRenderingDisabledWhenHidden = true;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::OvQGLWindow;
} // namespace OvGraphics
