#pragma once

#include <QString>

namespace Talvessa {
namespace Testing {

// Asks the X window (id in decimal, as xdotool prints it) to close, as a window manager's
// close button does: a WM_DELETE_WINDOW message. False when the display cannot be opened.
bool requestWindowClose(const QString& window);

} // namespace Testing
} // namespace Talvessa
