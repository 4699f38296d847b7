#pragma once

#include "ObjectPackage/OvInputEvent.h"

#include <QEvent>
#include <QMouseEvent>

namespace OvApplication {
namespace Testing {

// A left click at (x, y) in the engine's events, press then release, each carrying its Qt
// mouse event as the native one, given to handle; whether handle took both.
template <class Handle> bool leftClickThrough(Handle handle, int x, int y)
{
  bool handled = true;
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent qtEvent(type, QPointF(x, y), QPointF(x, y), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    OvFoundation::OvInputEvent event;
    event.mNativeEvent = &qtEvent;
    event.mType = type == QEvent::MouseButtonPress ? OvFoundation::OvInputEvent::eEventButtonPressed
                                                   : OvFoundation::OvInputEvent::eEventButtonReleased;
    handled = handle(event) && handled;
  }
  return handled;
}

} // namespace Testing
} // namespace OvApplication
