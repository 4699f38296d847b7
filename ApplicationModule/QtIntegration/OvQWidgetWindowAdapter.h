#pragma once

#include "OvApplicationExport.h"

#include "GraphicsObjectPackage/OvFrameEnds.h"
#include "GraphicsPackage/OvWindow.h"

#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <utility>

namespace OvApplication {

// An engine window carried by a Qt widget class `Widget` (QWidget or one of its subclasses):
// the engine window's placement, size, visibility and enabled state are the widget's own. The
// bases come in this order, the engine window first. A window class derives from it, passes
// its widget's constructor arguments on and replaces what it does differently (show and hide,
// sizes in device pixels). Positions and sizes are the widget's, in its parent's coordinates
// (the screen's for a top-level widget), cast to unsigned without a check. GUI thread only.
template <class Widget> class OvQWidgetWindowAdapter : public OvGraphics::OvWindow, public Widget
{
public:
  void enable() override { Widget::setEnabled(true); }
  void disable() override { Widget::setEnabled(false); }
  uintptr_t getWindowId() const override { return static_cast<uintptr_t>(Widget::winId()); }
  void setEnabled(bool enabled) override { Widget::setEnabled(enabled); }
  bool isEnabled() const override { return Widget::isEnabled(); }
  void show() override { Widget::show(); }
  void hide() override { Widget::hide(); }
  void setPosition(unsigned x, unsigned y) override { Widget::move(static_cast<int>(x), static_cast<int>(y)); }
  // getPositionX and getPositionY.
  void getPosition(unsigned& x, unsigned& y) const override
  {
    x = getPositionX();
    y = getPositionY();
  }
  void setSize(unsigned width, unsigned height) override
  {
    Widget::resize(static_cast<int>(width), static_cast<int>(height));
  }
  // getWidth and getHeight, as the window class gives them.
  void getSize(unsigned& width, unsigned& height) const override
  {
    width = getWidth();
    height = getHeight();
  }
  unsigned getPositionX() const override { return static_cast<unsigned>(Widget::x()); }
  unsigned getPositionY() const override { return static_cast<unsigned>(Widget::y()); }
  unsigned getWidth() const override { return static_cast<unsigned>(Widget::width()); }
  unsigned getHeight() const override { return static_cast<unsigned>(Widget::height()); }
  // Screen coordinates to the widget's own.
  void screenToLocalPosition(int x, int y, int& localX, int& localY) const override
  {
    const QPoint local = Widget::mapFromGlobal(QPoint(x, y));
    localX = local.x();
    localY = local.y();
  }

protected:
  // The engine window default-constructed, the widget from `arguments`.
  template <class... Arguments>
  explicit OvQWidgetWindowAdapter(Arguments&&... arguments)
    : OvGraphics::OvWindow()
    , Widget(std::forward<Arguments>(arguments)...)
  {
  }
  ~OvQWidgetWindowAdapter() override
  {
    // Ended while its canvas draws: what a reparenting left for after the frame goes with it.
    OvGraphics::OvFrameEnds::forget(&mClosingDevice);
    OvGraphics::OvFrameEnds::forget(&mOpeningDevice);
  }

  // What a reparenting does to the device: `close` before it (ParentAboutToChange), `open`
  // after it (ParentChange). At once, or, when what the canvas draws reparents the window, once
  // that frame is over and in that order: the views end the frame on the device they began it
  // with. Reparented again meanwhile, the window closes and opens once, on its last parent.
  void closeDeviceForNewParent(std::function<void()> close)
  {
    OvGraphics::OvFrameEnds::end(editCanvas(), std::move(close), &mClosingDevice);
  }
  void openDeviceForNewParent(std::function<void()> open)
  {
    OvGraphics::OvFrameEnds::end(editCanvas(), std::move(open), &mOpeningDevice);
  }

  // For the destructor of a window whose device the device manager made: the device, then the
  // canvas and its renderer task, or both once the frame is over when the window closes while
  // its canvas draws. The device's context must be current.
  void destroyDeviceAndCanvas() { destroyManagedDeviceAndCanvas(); }

private:
  // Names of the two steps a reparenting waits with (their addresses only).
  char mClosingDevice = 0;
  char mOpeningDevice = 0;
};

} // namespace OvApplication
