#pragma once

#include "StreamPackage/OvStream.h"

#include <cstdint>

namespace OvGraphics {

// False when a stream of known size has fewer than `bytes` bytes left: raw data that a count
// read from the stream announces is never allocated beyond what the stream can still hold.
inline bool fitsInStream(const OvFoundation::OvStream& stream, uint64_t bytes)
{
  const std::streamoff size = stream.getStreamSize();
  std::streampos position;
  if (size <= 0 || !stream.getPosition(position) || std::streamoff(position) < 0)
    return true;
  const std::streamoff left = size - std::streamoff(position);
  return left >= 0 && bytes <= static_cast<uint64_t>(left);
}

} // namespace OvGraphics
