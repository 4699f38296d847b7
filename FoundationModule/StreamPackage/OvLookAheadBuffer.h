#pragma once

#include "OvFoundationExport.h"

#include <cstddef>
#include <ios>
#include <memory>
#include <streambuf>

namespace OvFoundation {

// A read window over a seekable buffer, for readers that look ahead and move back all the
// time. Reading, asking the read position and moving the read position inside the window
// never touch the source: on a file buffer each of these would otherwise cost a system call
// and a refill of the file's own buffer. Everything else (writing, moving the output side
// or both sides, moving outside the window, putting back before the window) first hands the
// read position back to the source and then asks the source itself, so that every answer
// is the one the source would have given.
//
// Each refill keeps the end of the previous window before the new bytes, so that moving
// back over a word that straddles two windows stays inside.
//
// The source is not owned. It reads ahead of this buffer's position: it stands at that
// position again after handBack(), pubsync() and destruction, and must not be used
// directly between two reads through this buffer without a handBack() in between. One
// thread at a time.
class OV_FOUNDATION_API OvLookAheadBuffer : public std::streambuf
{
public:
  static constexpr std::size_t cDefaultWindowSize = 64 * 1024;
  static constexpr std::size_t cDefaultKeptSize = 4 * 1024;

  // `keptSize` is at most half the window, which holds at least 2 bytes.
  explicit OvLookAheadBuffer(std::streambuf* source, std::size_t windowSize = cDefaultWindowSize,
                             std::size_t keptSize = cDefaultKeptSize);
  // Hands the read position back.
  ~OvLookAheadBuffer() override;
  OvLookAheadBuffer(const OvLookAheadBuffer&) = delete;
  OvLookAheadBuffer& operator=(const OvLookAheadBuffer&) = delete;

  // True when the source can tell its read position, which the window needs.
  static bool isSeekable(std::streambuf* source);

  std::streambuf* getSource() const { return mSource; }

  // Puts the source at this buffer's read position and empties the window.
  void handBack()
  {
    if (mHasWindow)
      releaseWindow();
  }

  // The window itself, for readers that scan words and numbers in place: the bytes not read
  // yet are [getWindowNext(), getWindowEnd()), empty when the window is used up (or not
  // made yet). They stay valid until the next operation on this buffer other than these.
  const char* getWindowNext() const { return gptr(); }
  const char* getWindowEnd() const { return egptr(); }
  // The read position while the window is held, without a call through the buffer: the
  // answer pubseekoff(0, cur, in) gives then. False, nothing assigned, without a window.
  bool getWindowPosition(std::streamoff& position) const
  {
    if (!mHasWindow)
      return false;
    position = mWindowStart + (gptr() - eback());
    return true;
  }
  // Reads `count` of those bytes (at most as many as there are).
  void consume(std::size_t count) { setg(eback(), gptr() + count, egptr()); }
  // Makes the next bytes available when the window is used up, keeping its end for moving
  // back as every read does; false at the end of the input, and then the window stays empty.
  bool fill() { return gptr() < egptr() || !traits_type::eq_int_type(underflow(), traits_type::eof()); }

protected:
  int_type underflow() override;
  std::streamsize xsgetn(char_type* bytes, std::streamsize count) override;
  int_type pbackfail(int_type character) override;
  std::streamsize showmanyc() override;
  int_type overflow(int_type character) override;
  std::streamsize xsputn(const char_type* bytes, std::streamsize count) override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
  int sync() override;

private:
  void releaseWindow();
  // Moves inside the window; false when the target lies outside it.
  bool moveInside(std::streamoff target);

  std::streambuf* mSource;
  // Made at the first read, so that a stream that only writes allocates nothing.
  std::unique_ptr<char[]> mWindow;
  std::size_t mWindowSize;
  std::size_t mKeptSize;
  // The source position of the window's first byte. While the window is held, the source
  // stands right after the window's last byte.
  std::streamoff mWindowStart;
  bool mHasWindow;
};

} // namespace OvFoundation
