#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace OvScene {
namespace Testing {

// Writes a lossless FFV1 clip in an AVI file (or another container libavformat names): one
// frame per colour (red, green, blue bytes), each filling the whole frame, at `rate` frames
// per second. False when libavcodec or libavformat refuse.
bool encodeClip(const std::string& path, unsigned width, unsigned height, unsigned rate,
                const std::vector<uint32_t>& colors, const char* container = "avi");

// As encodeClip, each frame's upper half (its first rows, the top of the picture; the middle
// row of an odd height with it) of one colour and its lower half of another.
bool encodeSplitClip(const std::string& path, unsigned width, unsigned height, unsigned rate,
                     const std::vector<uint32_t>& topColors, const std::vector<uint32_t>& bottomColors,
                     const char* container = "avi");

// Writes an MPEG-2 video elementary stream whose frames change size on the way: four red
// frames of 64 x 32, then four blue frames of 32 x 16 under a sequence header of their own.
bool encodeSizeChangingClip(const std::string& path);

} // namespace Testing
} // namespace OvScene
