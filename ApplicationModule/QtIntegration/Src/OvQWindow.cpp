/*
 * Makes a Qt widget serve as an engine window: it creates a canvas, inserts the canvas's renderer
 * task among the main tasks, and passes paints and resizes on to it. Show mode 0 is normal and 1
 * is full screen; a mode applied while the widget is hidden is kept as a pending flag that show()
 * carries out. Going full screen detaches an embedded widget and saves its place, and goNormal()
 * puts it back. Changes of parent pass through event(), which closes the graphics device before
 * the change and opens it on the new window afterwards.
 */
#include "QtIntegration/OvQWindow.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "ObjectPackage/OvException.h"
#include "SystemPackage/OvMainTaskManager.h"

#include <QEvent>
#include <QResizeEvent>

#include <string>

using namespace OvGraphics;

namespace OvApplication {

OvQWindow::OvQWindow(QWidget* parent, const char* name, Qt::WindowFlags flags)
  : OvQWidgetWindowAdapter(parent, flags)
  , mGoingFullScreen(false)
  , mFullScreenPending(false)
  , mNormalPending(false)
{
  setObjectName(QString::fromUtf8(name != nullptr ? name : ""));
  move(0, 0);
  setBaseSize(640, 480);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_PaintOnScreen);
  setFocusPolicy(Qt::StrongFocus);

  OvCanvas* canvas = new OvCanvas();
  setCanvas(canvas);
  OvFoundation::OvMainTaskManager& tasks = OvFoundation::OvMainTaskManager::get();
  OvFoundation::OvTask& task = canvas->editRendererTask();
  // If the task cannot be placed after the default renderer task, it is inserted without a given
  // position, so the canvas has its task either way.
  if (!tasks.insertTaskAfter(task, OvCanvas::OvRendererTask::msDefaultRendererTaskName))
    tasks.insertTask(task, OvFoundation::OvCompositeTask::cInvalidIndex, OvFoundation::OvCompositeTask::eActionAnyTime);
  // The window filters its own events: this is how eventFilter() gets to see its state changes.
  installEventFilter(this);
}

OvQWindow::~OvQWindow()
{
  mSavedParent.clear();
  mFrameAncestor.clear();
}

void OvQWindow::show()
{
  if (mFullScreenPending)
    goFullScreen();
  else if (mNormalPending)
    goNormal();
  else
    QWidget::show();
}

void OvQWindow::hide()
{
  // A window hidden in mode 1 goes full screen again at the next show().
  mFullScreenPending = getShowMode() == 1;
  QWidget::hide();
}

void OvQWindow::finalize(bool destroyDevice)
{
  if (OvCanvas* canvas = editCanvas())
    canvas->finalize(destroyDevice);
}

void OvQWindow::showNormal()
{
  QWidget::showNormal();
  OvWindow::setShowMode(0);
  mFullScreenPending = false;
  mNormalPending = false;
}

bool OvQWindow::applyShowMode(OvShowMode mode)
{
  mFullScreenPending = false;
  mNormalPending = false;
  switch (mode) {
  case 0:
    mNormalPending = true;
    // For a hidden window, true means only that the mode was noted; show() applies it later.
    return isHidden() ? true : goNormal();
  case 1:
    mFullScreenPending = true;
    return isHidden() ? true : goFullScreen();
  default:
    OvFoundation::OvException::create("OvQWindow::applyShowMode : Unknown show mode number " + std::to_string(mode));
    return false;
  }
}

bool OvQWindow::goFullScreen()
{
  // Cleared first, because the show() below would otherwise see the flag and call this method
  // again.
  mFullScreenPending = false;
  mSavedParent = parentWidget();
  mSavedWindowFlags = windowFlags();
  mSavedPosition = pos();
  mSavedMaximized = isMaximized();

  // The fallback parent: the first ancestor above the chain of frames holding the window,
  // with the window's place in it.
  mFrameAncestor = mSavedParent;
  mFramePosition = mSavedPosition;
  while (!mFrameAncestor.isNull() && mFrameAncestor->inherits("QFrame")) {
    mFramePosition = mFrameAncestor->pos();
    mFrameAncestor = mFrameAncestor->parentWidget();
  }
  // mapTo() needs a real ancestor, so this has to happen before setParent(nullptr) cuts the link.
  if (!mFrameAncestor.isNull())
    mFramePosition = mapTo(mFrameAncestor.data(), QPoint(0, 0));

  if (!isWindow()) {
    setParent(nullptr);
    // setParent() resets the window flags and leaves the widget hidden, hence the saved flags and
    // the show() that follow.
    setWindowFlags(mSavedWindowFlags);
    move(mapToGlobal(mapFromParent(mSavedPosition)));
    show();
  }
  mGoingFullScreen = true;
  QWidget::showFullScreen();
  // Also cleared here, since a window that is already full screen gets no state change event to
  // clear it.
  mGoingFullScreen = false;
  return isFullScreen();
}

bool OvQWindow::goNormal()
{
  mNormalPending = false;
  QWidget::showNormal();
  // QWidget::showNormal() leaves the show mode alone, unlike this class's own showNormal(), so
  // mode 1 still tells that the window comes from full screen and may have a place to return to.
  if (getShowMode() != 1)
    return true;
  QWidget* home = nullptr;
  QPoint position;
  // The saved parent may have been deleted in the meantime: the ancestor above its frames then
  // takes over, and with neither left the window stays without a parent.
  if (!mSavedParent.isNull()) {
    home = mSavedParent.data();
    position = mSavedPosition;
  } else if (!mFrameAncestor.isNull()) {
    home = mFrameAncestor.data();
    position = mFramePosition;
  }
  if (home != nullptr) {
    setParent(home);
    setWindowFlags(mSavedWindowFlags);
    move(position);
    show();
  }
  if (mSavedMaximized)
    showMaximized();
  return true;
}

bool OvQWindow::event(QEvent* event)
{
  switch (event->type()) {
  case QEvent::ParentChange:
    openDeviceForNewParent([this] {
      if (OvCanvas* canvas = editCanvas()) {
        // The canvas needs the new window id before the device is initialized on it.
        canvas->setWindowId(getWindowId());
        if (OvGraphicsDevice* device = editGraphicsDevice()) {
          // The device's own format: the new window has the visual the old one had, which the
          // fixed default format (with alpha) need not match.
          const OvGraphicsDeviceFormat fallback(640, 480, 32, true, 24, 8, true, false, 0, 0, 4294967296.0f, false);
          device->initialize(canvas, mReopenFormat != nullptr ? *mReopenFormat : fallback, false);
          mReopenFormat.reset();
        }
      }
    });
    break;
  case QEvent::ParentAboutToChange:
    closeDeviceForNewParent([this] {
      if (OvGraphicsDevice* device = editGraphicsDevice())
        if (device->isActive()) {
          // Copied before finalize(), so that the device can be opened again with the same format
          // once the parent has changed.
          if (const OvGraphicsDeviceFormat* format = device->getGraphicsDeviceFormat())
            mReopenFormat.reset(new OvGraphicsDeviceFormat(*format));
          device->finalize();
        }
    });
    break;
  default:
    break;
  }
  return QWidget::event(event);
}

bool OvQWindow::eventFilter(QObject* object, QEvent* event)
{
  if (object == this && event->type() == QEvent::WindowStateChange && windowState() == Qt::WindowFullScreen) {
    // Only a full screen state that goFullScreen() did not bring about sets the show mode here.
    if (mGoingFullScreen)
      mGoingFullScreen = false;
    else
      OvWindow::setShowMode(1);
  }
  return false;
}

void OvQWindow::paintEvent(QPaintEvent*)
{
  if (mAutoRenderEnabled)
    if (OvCanvas* canvas = editCanvas())
      canvas->render();
}

void OvQWindow::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  if (OvCanvas* canvas = editCanvas()) {
    // Qt reports logical pixels and the canvas gets device pixels, truncated: at a ratio of 1.5, a
    // 101 x 100 widget gives 151 x 150.
    const qreal ratio = devicePixelRatioF();
    canvas->setSize(static_cast<unsigned>(event->size().width() * ratio),
                    static_cast<unsigned>(event->size().height() * ratio), false);
  }
  update();
}

float OvQWindow::getDevicePixelRatio() const
{
  return static_cast<float>(devicePixelRatioF());
}

OvQWindow* OvQWindow::cast(OvFoundation::OvObject* object)
{
  if (object == nullptr || msType == nullptr || !object->getObjectType().isA(*msType))
    return nullptr;
  return static_cast<OvQWindow*>(object);
}

OV_CLASS_DEFINITION(OvQWindow, "OvQWindow", OvWindow, 0) {}

} // namespace OvApplication
