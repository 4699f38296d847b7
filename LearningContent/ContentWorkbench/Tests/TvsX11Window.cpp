#include "TvsX11Window.h"

// Xlib last: its macros (None, Bool, Status) clash with other headers.
#include <X11/Xlib.h>

namespace Talvessa {
namespace Testing {

bool requestWindowClose(const QString& window)
{
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  const Window target = static_cast<Window>(window.toULong());
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  return true;
}

} // namespace Testing
} // namespace Talvessa
