#include "TvsX11Window.h"

#include <QImage>

#include <atomic>
#include <thread>

#include <poll.h>

// Xlib last: its macros (None, Bool, Status) clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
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

struct TvsX11ClipboardOwner::Private
{
  QByteArray text;
  Display* display = nullptr;
  Window window = 0;
  Atom clipboard = 0;
  Atom targets = 0;
  Atom utf8 = 0;
  std::atomic<bool> stop{false};
  std::thread thread;

  // Hands the text, or the list of its forms, to the program that asks.
  void answer(const XSelectionRequestEvent& request)
  {
    XSelectionEvent reply = {};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = 0;
    const Atom property = request.property != 0 ? request.property : request.target;
    if (request.target == targets) {
      Atom forms[] = {targets, utf8, XA_STRING};
      XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(forms), 3);
      reply.property = property;
    } else if (request.target == utf8 || request.target == XA_STRING) {
      XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.constData()), text.size());
      reply.property = property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
  }

  // The display is this thread's alone from here on.
  void serve()
  {
    while (!stop) {
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest)
          answer(event.xselectionrequest);
      }
      pollfd connection = {ConnectionNumber(display), POLLIN, 0};
      poll(&connection, 1, 20);
    }
  }
};

TvsX11ClipboardOwner::TvsX11ClipboardOwner(const QByteArray& text)
  : d(new Private)
{
  d->text = text;
  d->display = XOpenDisplay(nullptr);
  if (!d->display)
    return;
  d->window = XCreateSimpleWindow(d->display, DefaultRootWindow(d->display), 0, 0, 1, 1, 0, 0, 0);
  d->clipboard = XInternAtom(d->display, "CLIPBOARD", False);
  d->targets = XInternAtom(d->display, "TARGETS", False);
  d->utf8 = XInternAtom(d->display, "UTF8_STRING", False);
  XSetSelectionOwner(d->display, d->clipboard, d->window, CurrentTime);
  XSync(d->display, False);
  d->thread = std::thread([this]() { d->serve(); });
}

TvsX11ClipboardOwner::~TvsX11ClipboardOwner()
{
  if (!d->display)
    return;
  d->stop = true;
  if (d->thread.joinable())
    d->thread.join();
  XDestroyWindow(d->display, d->window);
  XCloseDisplay(d->display);
}

bool TvsX11ClipboardOwner::isValid() const
{
  return d->display != nullptr && owns();
}

bool TvsX11ClipboardOwner::owns() const
{
  if (!d->display)
    return false;
  // A connection of its own: the owner's belongs to its thread.
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  const bool owned = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)) == d->window;
  XCloseDisplay(display);
  return owned;
}

} // namespace Testing
} // namespace Talvessa
