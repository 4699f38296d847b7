#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

namespace Talvessa {
namespace Testing {

// Gives this process an X server of its own for the rest of its run (Xvfb, one screen of
// 1280 x 1024 at 24 bits, no TCP, a cookie of its own, as the test scripts start one): DISPLAY
// and XAUTHORITY name it from then on, so the program started from here, xdotool and the
// functions below all reach it. On the display a whole test run shares, the windows that other
// test programs show at the same time lay over the program's window: they took its clicks and
// covered what its pictures were compared with. Starts the server once a process; false (with
// the reason, the environment left as it was) when it could not be started.
bool useDisplayOfItsOwn(QString& reason);

// Asks the X window (id in decimal, as xdotool prints it) to close, as a window manager's
// close button does: a WM_DELETE_WINDOW message. False when the display cannot be opened.
bool requestWindowClose(const QString& window);

// Writes what the screen shows of the window (the whole screen for "root") as a PNG file.
// False when the display cannot be opened, the window is not viewable or the file cannot be
// written.
bool saveWindowImage(const QString& window, const QString& pngPath);

// What the screen shows of the window (the whole screen for "root"); a null image when the
// display cannot be opened or the window is not viewable.
QImage windowImage(const QString& window);

// Holds the X clipboard (the CLIPBOARD selection) with a text, as a program the author copied
// from does, and hands the text to every program that asks, until it is destroyed.
class TvsX11ClipboardOwner
{
public:
  explicit TvsX11ClipboardOwner(const QByteArray& text);
  ~TvsX11ClipboardOwner();
  TvsX11ClipboardOwner(const TvsX11ClipboardOwner&) = delete;
  TvsX11ClipboardOwner& operator=(const TvsX11ClipboardOwner&) = delete;

  // False when the display cannot be opened or the clipboard could not be taken.
  bool isValid() const;
  // Whether the clipboard is still this owner's (no program has taken it away).
  bool owns() const;

private:
  struct Private;
  std::unique_ptr<Private> d;
};

} // namespace Testing
} // namespace Talvessa
