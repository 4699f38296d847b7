#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "GraphicsPackage/OvWindow.h"
#include "QtIntegration/OvQWidgetWindowAdapter.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace OvApplication {

// An engine window that is a natively painted QWidget (Qt::WA_PaintOnScreen): the engine
// draws straight onto the widget's X11 window. It makes a canvas on that window and no
// device: the host creates one through the canvas (OvCanvas::initialize). The canvas's
// renderer task renders on every engine tick, and each paint event renders once more while
// auto-render is on. Show mode 0 is normal, 1 full-screen; an embedded window going
// full-screen becomes top-level and returns to its parent (or, when that was deleted, to the
// nearest ancestor above its chain of QFrames) when it goes back. GUI thread only.
class OV_APPLICATION_API OvQWindow : public OvApplication::OvQWidgetWindowAdapter<QWidget>
{
public:
  explicit OvQWindow(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  // Deletes the canvas, its device and its renderer task (which leaves the main task manager).
  ~OvQWindow() override;

  bool isAutoRenderEnabled() const { return mAutoRenderEnabled; }
  void setAutoRenderEnabled(bool enabled) { mAutoRenderEnabled = enabled; }

  // Carries out a show mode requested while hidden.
  void show() override;
  // A full-screen window hidden goes full-screen again at the next show.
  void hide() override;
  // Passes the flag on to the canvas's finalize; nothing without a canvas.
  virtual void finalize(bool destroyDevice);

  // The engine draws on the native window; Qt paints nothing.
  QPaintEngine* paintEngine() const override { return nullptr; }

  // The widget's device pixel ratio: the canvas counts the native window's pixels, Qt's events
  // logical ones.
  float getDevicePixelRatio() const override;

  // Null when the object is not of this class.
  static OvQWindow* cast(OvFoundation::OvObject* object);
  OV_CLASS_REGISTRATION(OvQWindow)

protected:
  // Normal, records show mode 0 and cancels a pending request.
  virtual void showNormal();
  // 0 and 1 only; another mode is reported and refused. While hidden the change waits for
  // the next show and the result is true.
  bool applyShowMode(OvShowMode mode) override;

  bool event(QEvent* event) override;
  bool eventFilter(QObject* object, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  bool goFullScreen();
  bool goNormal();

  bool mAutoRenderEnabled = true;
  Qt::WindowFlags mSavedWindowFlags;
  QPointer<QWidget> mSavedParent;
  QPointer<QWidget> mFrameAncestor;
  QPoint mSavedPosition;
  QPoint mFramePosition;
  bool mSavedMaximized = false;
  // The format the device had before a change of parent, opened again after it.
  std::unique_ptr<OvGraphics::OvGraphicsDeviceFormat> mReopenFormat;
  bool mGoingFullScreen : 1;
  bool mFullScreenPending : 1;
  bool mNormalPending : 1;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::OvQWindow;
} // namespace OvGraphics
