#pragma once

namespace OvGraphics {

class OvGraphicsDevice;

namespace Detail {

// A canvas deleted while it draws (by one of its views), or a window closed then that owns its
// canvas's device, leaves the device to the frame under way, which still draws with it: the
// device ends once that frame is over (listed once).
void endDeviceAfterFrame(OvGraphicsDevice& device);
// Ends the device if a canvas left it so; false when none did.
bool endDeviceLeftToFrame(OvGraphicsDevice* device);

} // namespace Detail
} // namespace OvGraphics
