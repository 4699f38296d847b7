#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvWindow.h"
#include "QtIntegration/OvQWidgetWindowAdapter.h"
#include "ObjectPackage/OvSignal0.h"
#include "SystemPackage/OvTask.h"

#include <QOpenGLWidget>

namespace OvApplication {

// An engine window that is a QOpenGLWidget: Qt owns the context and renders the widget into
// its own framebuffer object, which the window's canvas takes as its output frame buffer. The
// device is created on Qt's context at Qt's first initializeGL (meant for the Qt device layer,
// OvGraphicsDevice_qt5) and the canvas renders in paintGL; its renderer task never runs or
// swaps. Task-driven (the default), an update-widget task in the main task manager asks Qt for
// one repaint of the visible widget per engine tick. When Qt replaces its context (the widget
// moved to another top-level window) the device is finalised with the old context and opened
// again on the new one. GUI thread only.
class OV_APPLICATION_API OvQOpenGLWindow : public OvApplication::OvQWidgetWindowAdapter<QOpenGLWidget>
{
public:
  // Asks Qt to repaint its window on each update while the window is visible.
  class OV_APPLICATION_API OvUpdateWidgetTask : public OvFoundation::OvTask
  {
    friend class OvQOpenGLWindow;

  public:
    static const char* const msDefaultUpdateWidgetTaskName;

    OvUpdateWidgetTask(const OvUpdateWidgetTask& other);
    OvUpdateWidgetTask& operator=(const OvUpdateWidgetTask& other);
    void update() override;

  protected:
    explicit OvUpdateWidgetTask(OvQOpenGLWindow* window);

  private:
    OvQOpenGLWindow* mWindow;
  };

  // format: the device format; when null, the default format at the parent's size in device
  // pixels (with a parent) or at the widget's own size.
  explicit OvQOpenGLWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags(), bool taskDriven = true,
                           const OvGraphics::OvGraphicsDeviceFormat* format = nullptr);
  // Destroys the device and the canvas with the widget's context current.
  ~OvQOpenGLWindow() override;

  // Emits the engine signal "graphicsDeviceInitialized" (no arguments).
  void graphicsDeviceInitialized() const { mGraphicsDeviceInitializedSignal(); }
  OvFoundation::OvSignal0& editGraphicsDeviceInitializedSignal() { return mGraphicsDeviceInitializedSignal; }

  // For hosts that place the task elsewhere in the task tree or disable it.
  OvUpdateWidgetTask& editUpdateWidgetTask() { return mUpdateWidgetTask; }
  const OvUpdateWidgetTask& getUpdateWidgetTask() const { return mUpdateWidgetTask; }
  const OvGraphics::OvGraphicsDeviceFormat& getGraphicsDeviceFormat() const { return mGraphicsDeviceFormat; }

  float getDevicePixelRatio() const override;
  // With a parent widget, the parent's width (height) in device pixels; without, the widget's
  // own, not multiplied.
  unsigned getWidth() const override;
  unsigned getHeight() const override;

  // Null when the object is not of this class.
  static OvQOpenGLWindow* cast(OvFoundation::OvObject* object);
  OV_CLASS_REGISTRATION(OvQOpenGLWindow)
  OV_CLASS_SIGNALS(OvQOpenGLWindow)

protected:
  // Creates the device once, on the current context; opens it again on a context Qt made
  // anew. Then it is current and "graphicsDeviceInitialized" is emitted.
  void initializeGraphicsDevice();
  // Wraps Qt's framebuffer object and its colour texture as the canvas's output frame buffer
  // (the wrappers before are released); the 2D texture binding is left as it was.
  void setOutputFrameBuffer();
  // The previous canvas loses its link; the new one gets no native window handle.
  void setCanvas(OvGraphics::OvCanvas* canvas) override;
  // Always false: this window has no full-screen mode.
  bool applyShowMode(OvShowMode mode) override;

  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;

private:
  void contextAboutToBeDestroyed();

  bool mDeviceCreationPending = true;
  OvUpdateWidgetTask mUpdateWidgetTask;
  OvGraphics::OvGraphicsDeviceFormat mGraphicsDeviceFormat;
  mutable OvFoundation::OvSignal0 mGraphicsDeviceInitializedSignal;
  QMetaObject::Connection mContextConnection;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::OvQOpenGLWindow;
} // namespace OvGraphics
