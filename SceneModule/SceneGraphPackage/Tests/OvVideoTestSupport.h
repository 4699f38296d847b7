#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace OvScene {
namespace Testing {

// Writes a lossless FFV1 clip in an AVI file: one frame per colour (red, green, blue
// bytes), each filling the whole frame, at `rate` frames per second. False when libavcodec
// or libavformat refuse.
bool encodeClip(const std::string& path, unsigned width, unsigned height, unsigned rate,
                const std::vector<uint32_t>& colors);

} // namespace Testing
} // namespace OvScene
