#pragma once

#include <QImage>
#include <QString>

namespace Talvessa {
namespace Testing {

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

} // namespace Testing
} // namespace Talvessa
