/*
 * Puts a read window in front of another stream buffer, so that sequential reads and short seeks
 * are answered from memory. A refill keeps the last bytes already read, which lets a reader step
 * back a little across window borders. While a window exists the source stands after its last
 * byte, ahead of the reader. Writes, put-backs, syncs and seeks that leave the window therefore
 * call handBack before they use the source.
 */
#include "StreamPackage/OvLookAheadBuffer.h"

#include <algorithm>
#include <cstring>

namespace OvFoundation {

namespace {

// The value a stream buffer's seek returns on failure.
const std::streampos cInvalidPosition = std::streampos(std::streamoff(-1));

} // namespace

// The window has at least 2 bytes and keeps at most half, so a refill has room for new data: sizes
// 1000 and 800 give a window of 1000 that keeps 500. mKeptSize reads mWindowSize, so the class
// must declare mWindowSize first.
OvLookAheadBuffer::OvLookAheadBuffer(std::streambuf* source, std::size_t windowSize, std::size_t keptSize)
  : mSource(source)
  , mWindowSize(std::max<std::size_t>(windowSize, 2))
  , mKeptSize(std::min(keptSize, mWindowSize / 2))
  , mWindowStart(0)
  , mHasWindow(false)
{
}

// May still move the source, so the source must outlive this buffer.
OvLookAheadBuffer::~OvLookAheadBuffer()
{
  handBack();
}

// A seek by zero from the current place asks for the position without moving.
bool OvLookAheadBuffer::isSeekable(std::streambuf* source)
{
  return source != nullptr && source->pubseekoff(0, std::ios_base::cur, std::ios_base::in) != cInvalidPosition;
}

// Drops the window and puts the source where the reader stands. With a window starting at 100 that
// holds 64 bytes, 10 of them read, the source goes from 164 back to 110.
void OvLookAheadBuffer::releaseWindow()
{
  // Worked out before setg clears the pointers it depends on.
  const std::streamoff position = mWindowStart + (gptr() - eback());
  const bool isAtWindowEnd = gptr() == egptr();
  mHasWindow = false;
  setg(nullptr, nullptr, nullptr);
  // The source already stands after the window's last byte.
  if (!isAtWindowEnd)
    mSource->pubseekpos(std::streampos(position), std::ios_base::in);
}

OvLookAheadBuffer::int_type OvLookAheadBuffer::underflow()
{
  if (gptr() < egptr())
    return traits_type::to_int_type(*gptr());
  if (!mSource)
    return traits_type::eof();
  // Allocated on the first read, so a buffer that is never read costs no window.
  if (!mWindow)
    mWindow.reset(new char[mWindowSize]);
  char* const base = mWindow.get();
  std::size_t kept = 0;
  if (mHasWindow) {
    const std::size_t used = static_cast<std::size_t>(egptr() - eback());
    // With a full window of 8 bytes from position 0 and 2 kept, the last 2 move to the front, the
    // window now starts at 6, and up to 6 new bytes follow.
    kept = std::min(used, mKeptSize);
    // The ranges can overlap after a short read: 3 bytes used and 2 kept move from offset 1 to
    // offset 0.
    std::memmove(base, egptr() - kept, kept);
    mWindowStart += static_cast<std::streamoff>(used - kept);
  } else {
    const std::streampos position = mSource->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    // A source that no longer tells its position cannot be windowed.
    if (position == cInvalidPosition)
      return traits_type::eof();
    mWindowStart = position;
    mHasWindow = true;
  }
  const std::streamsize got = mSource->sgetn(base + kept, static_cast<std::streamsize>(mWindowSize - kept));
  const std::size_t added = got > 0 ? static_cast<std::size_t>(got) : 0;
  // Set even when nothing was added, so the kept bytes stay reachable by a backward seek at the
  // end of the source.
  setg(base, base + kept, base + kept + added);
  if (added == 0)
    return traits_type::eof();
  return traits_type::to_int_type(*gptr());
}

// Copies window by window and returns less than asked only when the source gives no more.
std::streamsize OvLookAheadBuffer::xsgetn(char_type* bytes, std::streamsize count)
{
  std::streamsize done = 0;
  while (done < count) {
    std::streamsize available = egptr() - gptr();
    if (available == 0) {
      if (traits_type::eq_int_type(underflow(), traits_type::eof()))
        break;
      available = egptr() - gptr();
    }
    const std::streamsize taken = std::min(available, count - done);
    std::memcpy(bytes + done, gptr(), static_cast<std::size_t>(taken));
    // setg takes the pointer itself, whereas gbump would squeeze the amount into an int.
    setg(eback(), gptr() + taken, egptr());
    done += taken;
  }
  return done;
}

// The source does the put-back itself, once handBack has been called; the next read then starts a
// new window from there.
OvLookAheadBuffer::int_type OvLookAheadBuffer::pbackfail(int_type character)
{
  handBack();
  if (!mSource)
    return traits_type::eof();
  if (traits_type::eq_int_type(character, traits_type::eof()))
    return mSource->sungetc();
  return mSource->sputbackc(traits_type::to_char_type(character));
}

std::streamsize OvLookAheadBuffer::showmanyc()
{
  // The window is used up here, and the source stands right after it.
  return mSource ? mSource->in_avail() : -1;
}

OvLookAheadBuffer::int_type OvLookAheadBuffer::overflow(int_type character)
{
  handBack();
  if (!mSource)
    return traits_type::eof();
  // An end-of-file argument means there is no character to write, which counts as success.
  if (traits_type::eq_int_type(character, traits_type::eof()))
    return traits_type::not_eof(character);
  return mSource->sputc(traits_type::to_char_type(character));
}

std::streamsize OvLookAheadBuffer::xsputn(const char_type* bytes, std::streamsize count)
{
  handBack();
  return mSource ? mSource->sputn(bytes, count) : 0;
}

// Accepts the window's end as well: for 64 bytes from 100, targets 100 to 164 are inside and 165
// is not. At the end the next read refills. Callers must check mHasWindow first.
bool OvLookAheadBuffer::moveInside(std::streamoff target)
{
  const std::streamoff size = egptr() - eback();
  if (target < mWindowStart || target - mWindowStart > size)
    return false;
  setg(eback(), eback() + (target - mWindowStart), egptr());
  return true;
}

OvLookAheadBuffer::pos_type OvLookAheadBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                       std::ios_base::openmode which)
{
  // Only pure read seeks stay in the window; one from the end needs the source's size. Asking for
  // the position (offset 0 from current) is answered here without touching the source.
  if (mHasWindow && which == std::ios_base::in && direction != std::ios_base::end) {
    const std::streamoff current = mWindowStart + (gptr() - eback());
    const std::streamoff span = static_cast<std::streamoff>(mWindowSize);
    // Offsets beyond the window's size cannot land inside it (nor overflow the sum).
    const bool isNear = direction == std::ios_base::beg || (offset >= -span && offset <= span);
    if (isNear) {
      const std::streamoff target = direction == std::ios_base::beg ? std::streamoff(offset) : current + offset;
      if (moveInside(target))
        return pos_type(target);
    }
  }
  // Needed before a relative seek, as the source would otherwise count from the window's end and
  // not from the reader's place.
  handBack();
  return mSource ? mSource->pubseekoff(offset, direction, which) : pos_type(cInvalidPosition);
}

OvLookAheadBuffer::pos_type OvLookAheadBuffer::seekpos(pos_type position, std::ios_base::openmode which)
{
  if (mHasWindow && which == std::ios_base::in && moveInside(std::streamoff(position)))
    return position;
  handBack();
  return mSource ? mSource->pubseekpos(position, which) : pos_type(cInvalidPosition);
}

// Gives up the window before syncing, and reports -1 when there is no source.
int OvLookAheadBuffer::sync()
{
  handBack();
  return mSource ? mSource->pubsync() : -1;
}

} // namespace OvFoundation
