#pragma once

namespace OvGraphics {

class OvGraphicsDevice;

namespace Detail {

// A canvas deleted while it draws (by one of its views) leaves its own device to the frame
// under way, which still draws with it: the device ends once that frame is over.
void endDeviceAfterFrame(OvGraphicsDevice& device);
// Ends the device if a canvas left it so; false when none did.
bool endDeviceLeftToFrame(OvGraphicsDevice* device);

} // namespace Detail
} // namespace OvGraphics
