/*
 * Starts a private Xvfb server for the process and talks to X windows directly: asks them to
 * close, copies their pixels and holds the clipboard. useDisplayOfItsOwn() puts the new server's
 * number and cookie file into DISPLAY and XAUTHORITY, where a later XOpenDisplay(nullptr) finds
 * them, so it has to run first if that server is wanted. The window functions open and close a
 * connection per call. The clipboard owner keeps one, served by a thread, because an X selection
 * is handed over by its owner on each request.
 */
#include "TvsX11Window.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Xlib last: its macros (None, Bool, Status) clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace Talvessa {
namespace Testing {

namespace {

// The X server of this process, ended with it (also when the process dies first: the server
// gets SIGTERM when its parent goes).
struct OwnDisplay
{
  // Holds the cookie file and the server's log. Members are destroyed after the destructor's body,
  // so the folder goes once the server has ended.
  QTemporaryDir folder;
  pid_t server = -1;
  bool started = false;
  QString failure;

  ~OwnDisplay()
  {
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
  }

  bool start()
  {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xauth = QStandardPaths::findExecutable(QStringLiteral("xauth"));
    if (xvfb.isEmpty() || xauth.isEmpty())
      return fail(QStringLiteral("Xvfb or xauth is not installed"));
    if (!folder.isValid())
      return fail(QStringLiteral("no temporary folder"));
    const QString authority = folder.filePath(QStringLiteral("Xauthority"));
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QString cookie = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
    // The server takes every cookie of its file; the clients look theirs up by the display's
    // number, added once the server has chosen it.
    auto addCookie = [&](const QString& display) {
      return QProcess::execute(xauth, {QStringLiteral("-q"), QStringLiteral("-f"), authority, QStringLiteral("add"),
                                       display, QStringLiteral("."), cookie}) == 0;
    };
    // The server needs a cookie file at its start, before its number is known, so the cookie first
    // goes in under :0.
    if (!addCookie(QStringLiteral(":0")))
      return fail(QStringLiteral("xauth could not write the cookie"));

    int ready[2];
    if (pipe(ready) != 0)
      return fail(QStringLiteral("no pipe"));
    // The strings are built before fork(): other threads do not exist in the child, and a lock one
    // of them held would stay locked, so the child keeps to plain system calls.
    const QByteArray program = QFile::encodeName(xvfb);
    const QByteArray auth = QFile::encodeName(authority);
    const QByteArray log = QFile::encodeName(folder.filePath(QStringLiteral("server.log")));
    const QByteArray fd = QByteArray::number(ready[1]);
    const char* arguments[] = {program.constData(), "-screen", "0",     "1280x1024x24",   "-noreset",
                               "-nolisten",         "tcp",     "-auth", auth.constData(), "-displayfd",
                               fd.constData(),      nullptr};
    const int logFd = open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t parent = getpid();
    server = fork();
    if (server == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      // The parent may have died before prctl() took effect, and then no signal would come; a
      // changed parent id shows it.
      if (getppid() != parent)
        _exit(1);
      close(ready[0]);
      if (logFd >= 0) {
        dup2(logFd, 1);
        dup2(logFd, 2);
      }
      execv(arguments[0], const_cast<char* const*>(arguments));
      _exit(127);
    }
    // With this copy of the write end open, read() would not return 0 when the server ends early,
    // and the loop below would wait out its time.
    close(ready[1]);
    if (logFd >= 0)
      close(logFd);
    if (server < 0) {
      close(ready[0]);
      return fail(QStringLiteral("Xvfb could not be started"));
    }
    // The server writes its display's number once it takes clients (a loaded machine may take
    // its time); nothing comes when it ends first.
    QByteArray number;
    pollfd wait = {ready[0], POLLIN, 0};
    // The number may come in pieces, such as "1" then "2\n", hence the wait for the newline. The
    // 60 seconds count anew for each piece.
    while (!number.endsWith('\n') && poll(&wait, 1, 60000) > 0) {
      char bytes[16];
      const ssize_t count = read(ready[0], bytes, sizeof bytes);
      if (count <= 0)
        break;
      number.append(bytes, static_cast<int>(count));
    }
    close(ready[0]);
    number = number.trimmed();
    bool isNumber = false;
    number.toUInt(&isNumber);
    if (!isNumber) {
      QFile serverLog(QFile::decodeName(log));
      serverLog.open(QIODevice::ReadOnly);
      return fail(QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(serverLog.readAll()));
    }
    const QString display = QStringLiteral(":") + QString::fromLatin1(number);
    if (!addCookie(display))
      return fail(QStringLiteral("xauth could not write the cookie"));
    qputenv("DISPLAY", display.toLatin1());
    qputenv("XAUTHORITY", auth);
    return true;
  }

  // Returns false so that start() can return it directly. Resetting server keeps the destructor
  // from signalling a process id that may have been reused.
  bool fail(const QString& reason)
  {
    failure = reason;
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
      server = -1;
    }
    return false;
  }
};

} // namespace

bool useDisplayOfItsOwn(QString& reason)
{
  static OwnDisplay own;
  // One try per process: a failure is kept and reported again, not retried.
  if (!own.started && own.failure.isEmpty())
    own.started = own.start();
  reason = own.failure;
  return own.started;
}

// True means the message was sent, not that the window has closed; the program behind it decides
// that. The window id is read as decimal text.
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
  // With an empty event mask the event goes to the client that created the window.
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
  // XGetImage on a window that is not viewable is an X error, and Xlib's default handler ends the
  // program. Such a window gives a null picture instead.
  if (XGetWindowAttributes(display, target, &attributes) && attributes.map_state == IsViewable) {
    XImage* image = XGetImage(display, target, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image) {
      picture = QImage(attributes.width, attributes.height, QImage::Format_RGB32);
      for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
          const unsigned long pixel = XGetPixel(image, x, y);
          // Keeps the low 24 bits and makes the pixel opaque: 0x00336699 becomes 0xff336699.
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
    // 0 tells the requestor that the form is not available; it stays so for a target not handled
    // below.
    reply.property = 0;
    // Some old clients name no property; the target's atom then serves as one.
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
    // Sent last, since the requestor reads the property when this event arrives.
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
      // Sleeps until the socket has data, at most 20 ms, so that stop is noticed soon. XPending()
      // comes first because events Xlib has already read would not wake poll().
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
  // Waits until the server has handled the claim, so that owns(), on another connection, sees it.
  // The thread starts only after this, as the connection is then its own.
  XSync(d->display, False);
  d->thread = std::thread([this]() { d->serve(); });
}

TvsX11ClipboardOwner::~TvsX11ClipboardOwner()
{
  if (!d->display)
    return;
  // The thread has to be finished before the connection it uses is closed.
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
  // Window ids hold for the whole server, so the comparison works across connections. It turns
  // false once another program takes the clipboard.
  const bool owned = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)) == d->window;
  XCloseDisplay(display);
  return owned;
}

} // namespace Testing
} // namespace Talvessa
