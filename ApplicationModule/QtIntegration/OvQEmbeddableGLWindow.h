#pragma once

#include "OvApplicationExport.h"

#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"

#include <QPointer>
#include <QWidget>

class QGLWidget;
class QStackedLayout;
class QTouchEvent;

namespace OvGraphics {
class OvCanvas;
class OvGraphicsDevice;
} // namespace OvGraphics

namespace OvApplication {

class OvQGLWindow;

// What a graphics scene needs to embed a widget in a GL host and to release it.
class OV_APPLICATION_API OvIsEmbeddable
{
public:
  virtual ~OvIsEmbeddable() = default;
  // Null makes the widget stand-alone again.
  virtual void setEmbedded(QGLWidget* host) { mEmbedded = host != nullptr; }
  bool isEmbedded() const { return mEmbedded; }

protected:
  // The new top-left corner when the host changes (isEmbedded already updated): leaving a
  // host, the host-relative corner becomes global; entering one, the global corner becomes
  // host-relative, kept inside the host (negative when the window is the larger).
  OvFoundation::OvVec2<int> adaptPosition(const OvFoundation::OvRect<int>& own,
                                          const OvFoundation::OvRect<int>& host) const;

  bool mEmbedded = false;
};

// Shows an engine canvas either stand-alone, in a GL widget window of its own rendered on a
// Qt timer at the frame rate, or embedded in a scene drawn on a GL host, where the host's
// painting renders the canvas through the host's device into the host canvas's output frame
// buffer. Leaving a host builds a new GL widget window: the canvas's first multipass view
// moves to it, other views of the old canvas are lost. Hosting programs derive from it.
// GUI thread only.
class OV_APPLICATION_API OvQEmbeddableGLWindow : public QWidget, public OvIsEmbeddable
{
public:
  // Gives the canvas back the device of its own window; the children go with the widget.
  ~OvQEmbeddableGLWindow() override;

  // The canvas of the current GL widget window.
  OvGraphics::OvCanvas* getCanvas() const;
  // 0 stops the timer; otherwise it runs at 1000 / fps ms, embedded or not.
  void setFramerate(unsigned fps);
  unsigned getFramerate() const { return mFramerate; }
  // The running repaint timer, 0 when none.
  int getTimerId() const { return mTimerId; }
  // The current GL widget window (owned by this widget).
  OvQGLWindow* editGLWindow() const { return mGLWindow; }

  // Renders the canvas once, first moving it onto the current device after an embedding.
  virtual void renderGL();
  // Touch events handed over by the graphics proxy; nothing by default.
  virtual void touchEvent(QTouchEvent* event);
  void setEmbedded(QGLWidget* host) override;

protected:
  OvQEmbeddableGLWindow(QWidget* parent = nullptr, QGLWidget* shareWidget = nullptr,
                        Qt::WindowFlags flags = Qt::WindowFlags());

  // Renders the stand-alone GL widget window.
  void timerEvent(QTimerEvent* event) override;

private:
  friend class OvQEmbeddedHostFilter;
  friend class OvQEmbeddedDummyWidget;

  void initialize(QGLWidget* share);
  OvQGLWindow* createGLWindow();
  void installContext(OvGraphics::OvGraphicsDevice* device);
  void recreateGLWidget();
  void startRepaintTimer();

  QStackedLayout* mLayout = nullptr;
  QWidget* mDummyWidget = nullptr;
  OvQGLWindow* mGLWindow = nullptr;
  QGLWidget* mHostWidget = nullptr;
  // Null once the host widget is deleted: it is then left without touching it.
  QPointer<QObject> mLiveHost;
  QObject* mEventFilter = nullptr;
  bool mSavedAutoSwap = false;
  int mTimerId = 0;
  unsigned mFramerate = 30;
  OvGraphics::OvGraphicsDevice* mOwnDevice = nullptr;
  bool mInstallCurrentDevice = false;
  QGLWidget* mShareWidget = nullptr;
  // Null once the share widget is deleted: new GL widgets then share with nothing.
  QPointer<QObject> mLiveShare;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::OvIsEmbeddable;
using OvApplication::OvQEmbeddableGLWindow;
} // namespace OvGraphics
