#include "TvsX11Window.h"

#include <QImage>

// Xlib last: its macros (None, Bool, Status) clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

QImage windowImage(const QString& window)
{
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return QImage();
  const Window target =
      window == QLatin1String("root") ? DefaultRootWindow(display) : static_cast<Window>(window.toULong());
  XWindowAttributes attributes;
  QImage picture;
  if (XGetWindowAttributes(display, target, &attributes) && attributes.map_state == IsViewable) {
    XImage* image = XGetImage(display, target, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image) {
      picture = QImage(attributes.width, attributes.height, QImage::Format_RGB32);
      for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
          const unsigned long pixel = XGetPixel(image, x, y);
          picture.setPixel(x, y, 0xff000000u | static_cast<unsigned>(pixel & 0xffffffu));
        }
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  return picture;
}

bool saveWindowImage(const QString& window, const QString& pngPath)
{
  const QImage picture = windowImage(window);
  return !picture.isNull() && picture.save(pngPath, "PNG");
}

} // namespace Testing
} // namespace Talvessa
