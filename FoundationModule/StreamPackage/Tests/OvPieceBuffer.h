#pragma once

#include <algorithm>
#include <cstddef>
#include <streambuf>
#include <string>

namespace OvFoundation {
namespace Testing {

// Hands its bytes out in pieces of a fixed size, as a file or socket buffer refills, and
// cannot seek: what a reader takes from the get area at once must join across the pieces.
class OvPieceBuffer : public std::streambuf
{
public:
  OvPieceBuffer(std::string bytes, std::size_t piece)
    : mBytes(std::move(bytes))
    , mPiece(piece)
  {
    setg(mBytes.data(), mBytes.data(), mBytes.data());
  }

protected:
  int_type underflow() override
  {
    char* at = egptr();
    char* last = mBytes.data() + mBytes.size();
    if (at >= last)
      return traits_type::eof();
    setg(at, at, at + std::min<std::size_t>(mPiece, static_cast<std::size_t>(last - at)));
    return traits_type::to_int_type(*gptr());
  }

private:
  std::string mBytes;
  std::size_t mPiece;
};

} // namespace Testing
} // namespace OvFoundation
