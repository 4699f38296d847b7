#include "ResourcePackage/OvImageCodecs.h"

#include "ResourcePackage/OvCodecRegistration.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvFormatConverterImageInterpolator.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageHeader.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "StreamPackage/OvIOManager.h"
#include "SystemPackage/OvMemoryBuffer.h"
#include "SystemPackage/OvMIMEManager.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceType.h"
#include "ObjectPackage/OvURL.h"
#include "PlatformLayer/OvPlatformLibrary.h"

#include <FreeImage.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <streambuf>

using namespace OvGraphics::Codecs;
using namespace OvGraphics::Codecs;
using OvFoundation::OvObject;
using OvFoundation::OvURL;
using OvGraphics::OvImage;
using OvGraphics::OvImageInterface;
using OvGraphics::OvImageSet;
using OvGraphics::OvPixelFormat;

OvImageCodecs* OvImageCodecs::msInstance = nullptr;

namespace {
std::atomic<uint64_t> gMaxPixelBytes(uint64_t(256) << 20);
} // namespace

uint64_t OvImageCodecs::getMaxPixelBytes()
{
  return gMaxPixelBytes.load();
}

void OvImageCodecs::setMaxPixelBytes(uint64_t bytes)
{
  gMaxPixelBytes.store(bytes);
}

struct OvImageCodecs::OvOpenedBitmap
{
  FIBITMAP* bitmap = nullptr;
  std::string descriptor;
  bool hasColorKey = false;
  uint8_t colorKey[3] = {0, 0, 0};
  // Colours multiplied by alpha, made straight for the "R8G8B8A8" image.
  bool premultiplied = false;
};

namespace {

bool isDecodableFile(std::streambuf& stream, FREE_IMAGE_FORMAT format, const std::string& name, bool fromBuffer,
                     bool& associatedAlpha);

void report(const std::string& text)
{
  OvFoundation::OvException::create("OvImageCodecs plugin: " + text);
}

// ---------------------------------------------------------------------------------------
// FreeImage and the image libraries it links (a dozen that nothing else in a program needs)
// are loaded on the first image read or written, not when the library starts: a program
// that decodes no image neither maps them nor resolves their symbols at start.

static_assert(FREEIMAGE_MAJOR_VERSION == 3, "the library is loaded by its name of version 3");
const char cFreeImageLibraryName[] = "libfreeimage.so.3";

#define OV_FREEIMAGE_FUNCTIONS(X)                                                                                      \
  X(Allocate)                                                                                                          \
  X(ColorQuantize)                                                                                                     \
  X(ColorQuantizeEx)                                                                                                   \
  X(ConvertTo24Bits)                                                                                                   \
  X(DeInitialise)                                                                                                      \
  X(FIFSupportsNoPixels)                                                                                               \
  X(FIFSupportsWriting)                                                                                                \
  X(GetBPP)                                                                                                            \
  X(GetBits)                                                                                                           \
  X(GetColorType)                                                                                                      \
  X(GetColorsUsed)                                                                                                     \
  X(GetFIFFromFilename)                                                                                                \
  X(GetFileTypeFromHandle)                                                                                             \
  X(GetFormatFromFIF)                                                                                                  \
  X(GetGreenMask)                                                                                                      \
  X(GetHeight)                                                                                                         \
  X(GetImageType)                                                                                                      \
  X(GetInfoHeader)                                                                                                     \
  X(GetPalette)                                                                                                        \
  X(GetPitch)                                                                                                          \
  X(GetScanLine)                                                                                                       \
  X(GetTransparencyCount)                                                                                              \
  X(GetTransparencyTable)                                                                                              \
  X(GetWidth)                                                                                                          \
  X(HasPixels)                                                                                                         \
  X(Initialise)                                                                                                        \
  X(IsTransparent)                                                                                                     \
  X(LoadFromHandle)                                                                                                    \
  X(LookupSVGColor)                                                                                                    \
  X(LookupX11Color)                                                                                                    \
  X(SaveToHandle)                                                                                                      \
  X(SetTransparencyTable)                                                                                              \
  X(SetTransparent)                                                                                                    \
  X(Unload)

struct OvFreeImageFunctions
{
#define OV_FREEIMAGE_POINTER(name) decltype(&::FreeImage_##name) name = nullptr;
  OV_FREEIMAGE_FUNCTIONS(OV_FREEIMAGE_POINTER)
#undef OV_FREEIMAGE_POINTER
  bool loaded = false;
};

// Loaded once for the process and never unloaded, so that FreeImage's own one-time state
// stays with a module that is there until the end.
OvFreeImageFunctions loadFreeImage()
{
  OvFreeImageFunctions functions;
  std::string reason;
  OvFoundation::Platform::OvLibraryHandle handle =
      OvFoundation::Platform::loadSystemLibrary(cFreeImageLibraryName, reason);
  if (handle == nullptr) {
    report(std::string("The image library ") + cFreeImageLibraryName + " cannot be loaded: " + reason + ".");
    return functions;
  }
  bool complete = true;
#define OV_FREEIMAGE_RESOLVE(name)                                                                                     \
  complete = OvFoundation::Platform::resolveLibraryFunction(handle, "FreeImage_" #name, functions.name) && complete;
  OV_FREEIMAGE_FUNCTIONS(OV_FREEIMAGE_RESOLVE)
#undef OV_FREEIMAGE_RESOLVE
  if (!complete) {
    report(std::string("The image library ") + cFreeImageLibraryName + " lacks functions the image codecs use.");
    return OvFreeImageFunctions();
  }
  functions.loaded = true;
  return functions;
}

const OvFreeImageFunctions& freeImage()
{
  static const OvFreeImageFunctions functions = loadFreeImage();
  return functions;
}

// FreeImage's plug-in table is set up on the first use of a codec pack and ended with the
// last pack alive (a pack of a restarted library may start before the former one ends).
std::mutex gFreeImageStartMutex;
std::atomic<bool> gFreeImageStarted(false);
int gLivingPacks = 0;

bool startFreeImage()
{
  if (gFreeImageStarted.load(std::memory_order_acquire))
    return true;
  const OvFreeImageFunctions& functions = freeImage();
  if (!functions.loaded)
    return false;
  std::lock_guard<std::mutex> lock(gFreeImageStartMutex);
  if (!gFreeImageStarted.load(std::memory_order_relaxed)) {
    functions.Initialise(FALSE);
    gFreeImageStarted.store(true, std::memory_order_release);
  }
  return true;
}

void packMade()
{
  std::lock_guard<std::mutex> lock(gFreeImageStartMutex);
  ++gLivingPacks;
}

void packEnded()
{
  std::lock_guard<std::mutex> lock(gFreeImageStartMutex);
  if (--gLivingPacks > 0 || !gFreeImageStarted.load(std::memory_order_relaxed))
    return;
  freeImage().DeInitialise();
  gFreeImageStarted.store(false, std::memory_order_release);
}

// ---------------------------------------------------------------------------------------
// FreeImage I/O over a standard stream buffer.

std::streambuf* toBuffer(fi_handle handle)
{
  return static_cast<std::streambuf*>(handle);
}

// Reads that found the end of the stream one after the other, on this thread.
thread_local unsigned tReadsAtTheEnd = 0;
// What a read at the end of the stream throws once a reader has kept reading there this many
// times: the kind of error FreeImage's readers catch and give up on.
constexpr unsigned cMaxReadsAtTheEnd = 1u << 16;
const char* const cReadPastTheEnd = "read on past the end of the file";

unsigned DLL_CALLCONV streamRead(void* data, unsigned size, unsigned count, fi_handle handle)
{
  if (handle == nullptr || size == 0)
    return 0;
  const std::streamsize got =
      toBuffer(handle)->sgetn(static_cast<char*>(data), std::streamsize(size) * std::streamsize(count));
  if (got > 0) {
    tReadsAtTheEnd = 0;
    return unsigned(got / size);
  }
  // Some of FreeImage's readers, on a file cut short or malformed in ways the checks before
  // decoding do not foresee, read on at the end without ever stopping: past a bound the read
  // fails the load instead.
  if (++tReadsAtTheEnd >= cMaxReadsAtTheEnd) {
    tReadsAtTheEnd = 0;
    throw cReadPastTheEnd;
  }
  return 0;
}

// FreeImage's load through our stream callbacks; null when the load failed, also when a read
// gave up on a reader that would not stop (a throw that a reader did not catch itself).
FIBITMAP* loadFromStream(FREE_IMAGE_FORMAT format, FreeImageIO* io, fi_handle handle, int flags);

unsigned DLL_CALLCONV streamWrite(void* data, unsigned size, unsigned count, fi_handle handle)
{
  if (handle == nullptr || size == 0)
    return 0;
  const std::streamsize put =
      toBuffer(handle)->sputn(static_cast<const char*>(data), std::streamsize(size) * std::streamsize(count));
  return put <= 0 ? 0u : unsigned(put / size);
}

int DLL_CALLCONV streamSeek(fi_handle handle, long offset, int origin)
{
  if (handle == nullptr)
    return 1;
  const std::ios_base::seekdir direction =
      origin == SEEK_SET ? std::ios_base::beg : (origin == SEEK_CUR ? std::ios_base::cur : std::ios_base::end);
  toBuffer(handle)->pubseekoff(offset, direction, std::ios_base::in | std::ios_base::out);
  return 0;
}

long DLL_CALLCONV streamTell(fi_handle handle)
{
  if (handle == nullptr)
    return -1;
  return long(toBuffer(handle)->pubseekoff(0, std::ios_base::cur, std::ios_base::in | std::ios_base::out));
}

FreeImageIO streamIO()
{
  FreeImageIO io;
  io.read_proc = &streamRead;
  io.write_proc = &streamWrite;
  io.seek_proc = &streamSeek;
  io.tell_proc = &streamTell;
  return io;
}

FIBITMAP* loadFromStream(FREE_IMAGE_FORMAT format, FreeImageIO* io, fi_handle handle, int flags)
{
  tReadsAtTheEnd = 0;
  try {
    return freeImage().LoadFromHandle(format, io, handle, flags);
  } catch (const char*) {
    return nullptr;
  }
}

void rewind(std::streambuf& stream)
{
  stream.pubseekpos(0, std::ios_base::in | std::ios_base::out);
}

// A file read through a window of its bytes: FreeImage's readers ask for a few bytes at a time
// and seek between them (a seek a scanline, some a seek a sample), and a file's own buffer drops
// its contents on every seek, so that each request would cost a system call or two. Requests and
// seeks within the window cost none; the source is read a window at a time. Reading only.
class OvWindowedReader : public std::streambuf
{
public:
  explicit OvWindowedReader(std::streambuf& source)
    : mSource(source)
    , mWindow(cWindowSize)
  {
    const std::streamoff end = source.pubseekoff(0, std::ios_base::end, std::ios_base::in);
    mSize = end >= 0 ? end : std::numeric_limits<std::streamoff>::max();
    source.pubseekpos(0, std::ios_base::in);
    setg(mWindow.data(), mWindow.data(), mWindow.data());
  }

protected:
  int_type underflow() override
  {
    if (gptr() < egptr())
      return traits_type::to_int_type(*gptr());
    const std::streamoff at = position();
    if (at >= mSize)
      return traits_type::eof();
    std::streamsize got = 0;
    if (mSource.pubseekpos(at, std::ios_base::in) == std::streampos(at)) {
      const std::streamsize wanted = std::streamsize(std::min<std::streamoff>(cWindowSize, mSize - at));
      got = std::max<std::streamsize>(mSource.sgetn(mWindow.data(), wanted), 0);
    }
    mStart = at;
    setg(mWindow.data(), mWindow.data(), mWindow.data() + got);
    if (got == 0) {
      // The source ended before its size said: nothing more is read.
      mSize = at;
      return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
  }

  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override
  {
    if ((which & std::ios_base::in) == 0)
      return pos_type(off_type(-1));
    const off_type base = direction == std::ios_base::beg ? 0 : direction == std::ios_base::cur ? position() : mSize;
    if ((offset > 0 && base > std::numeric_limits<off_type>::max() - offset) || base + offset < 0)
      return pos_type(off_type(-1));
    const off_type target = base + offset;
    const off_type held = off_type(egptr() - eback());
    if (target >= mStart && target - mStart <= held) {
      setg(eback(), eback() + (target - mStart), egptr());
    } else {
      mStart = target;
      setg(mWindow.data(), mWindow.data(), mWindow.data());
    }
    return pos_type(target);
  }

  pos_type seekpos(pos_type position, std::ios_base::openmode which) override
  {
    return seekoff(off_type(position), std::ios_base::beg, which);
  }

private:
  static constexpr std::size_t cWindowSize = 64 * 1024;

  std::streamoff position() const { return mStart + (gptr() - eback()); }

  std::streambuf& mSource;
  std::vector<char> mWindow;
  // Where the window starts in the source, and the source's length.
  std::streamoff mStart = 0;
  std::streamoff mSize = 0;
};

// ---------------------------------------------------------------------------------------
// FreeImage I/O over the memory header.

OvFreeImageMemoryHeader* toHeader(fi_handle handle)
{
  return static_cast<OvFreeImageMemoryHeader*>(handle);
}

unsigned DLL_CALLCONV memoryRead(void* data, unsigned size, unsigned count, fi_handle handle)
{
  OvFreeImageMemoryHeader* header = toHeader(handle);
  if (header == nullptr || size == 0)
    return 0;
  unsigned copied = 0;
  const char* source = static_cast<const char*>(header->data);
  while (copied < count) {
    if (header->position < 0 || int64_t(header->position) + size > int64_t(header->length)) {
      header->position = std::max(header->position, header->length);
      break;
    }
    std::memcpy(static_cast<char*>(data) + uint64_t(copied) * size, source + header->position, size);
    header->position += int32_t(size);
    ++copied;
  }
  if (copied > 0 || count == 0) {
    tReadsAtTheEnd = 0;
    return copied;
  }
  // A reader that keeps reading at the end of the block gives up, as over a stream.
  if (++tReadsAtTheEnd >= cMaxReadsAtTheEnd) {
    tReadsAtTheEnd = 0;
    throw cReadPastTheEnd;
  }
  return 0;
}

unsigned DLL_CALLCONV memoryWrite(void* data, unsigned size, unsigned count, fi_handle handle)
{
  OvFreeImageMemoryHeader* header = toHeader(handle);
  if (header == nullptr)
    return 0;
  const int64_t bytes = int64_t(size) * int64_t(count);
  if (header->position < 0)
    return 0;
  while (int64_t(header->position) + bytes >= int64_t(header->capacity)) {
    int64_t capacity = header->capacity;
    if (capacity == 0x7FFFFFFF)
      return 0;
    if (capacity < 4096)
      capacity = 4096;
    else if (capacity >= 0x40000000)
      capacity = 0x7FFFFFFF;
    else
      capacity *= 2;
    void* grown = std::realloc(header->data, size_t(capacity));
    if (grown == nullptr)
      return 0;
    header->data = grown;
    header->capacity = int32_t(capacity);
  }
  std::memcpy(static_cast<char*>(header->data) + header->position, data, size_t(bytes));
  header->position += int32_t(bytes);
  if (header->position > header->length)
    header->length = header->position;
  return count;
}

int DLL_CALLCONV memorySeek(fi_handle handle, long offset, int origin)
{
  OvFreeImageMemoryHeader* header = toHeader(handle);
  if (header == nullptr)
    return -1;
  int64_t target = offset;
  if (origin == SEEK_CUR)
    target += header->position;
  else if (origin == SEEK_END)
    target += header->length;
  if (target < 0 || target > 0x7FFFFFFF)
    return -1;
  header->position = int32_t(target);
  return 0;
}

long DLL_CALLCONV memoryTell(fi_handle handle)
{
  OvFreeImageMemoryHeader* header = toHeader(handle);
  return header == nullptr ? -1 : long(header->position);
}

FreeImageIO memoryIO()
{
  FreeImageIO io;
  io.read_proc = &memoryRead;
  io.write_proc = &memoryWrite;
  io.seek_proc = &memorySeek;
  io.tell_proc = &memoryTell;
  return io;
}

// ---------------------------------------------------------------------------------------
// Sizes declared by files, read before any pixel is decoded.

uint32_t readLittle32(const unsigned char* bytes)
{
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// How far the size a file declares could be read before its pixels are decoded.
enum class OvDeclaredSize
{
  eRead,
  // The format's reader gives the size only with the pixels.
  eUnknowable,
  // The header is not one of the format: the file cannot be loaded at all.
  eUnreadable
};

uint32_t readLittle16(const unsigned char* bytes)
{
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
}

uint32_t readBig16(const unsigned char* bytes)
{
  return uint32_t(bytes[0]) << 8 | uint32_t(bytes[1]);
}

// The first bytes of the stream, fewer when it is shorter; the stream is rewound after.
std::vector<unsigned char> readStart(std::streambuf& stream, std::size_t count)
{
  std::vector<unsigned char> bytes(count);
  rewind(stream);
  const std::streamsize got = stream.sgetn(reinterpret_cast<char*>(bytes.data()), std::streamsize(count));
  rewind(stream);
  bytes.resize(got > 0 ? std::size_t(got) : 0u);
  return bytes;
}

// The whole stream as text; the stream is rewound after.
std::string readAll(std::streambuf& stream)
{
  std::string text;
  char block[65536];
  rewind(stream);
  for (std::streamsize got = 0; (got = stream.sgetn(block, sizeof(block))) > 0;)
    text.append(block, std::size_t(got));
  rewind(stream);
  return text;
}

// A GIF's logical screen, widened to hold its first frame (FreeImage decodes the first frame
// at the frame's own size, which may exceed the screen it declares).
OvDeclaredSize readGIFSize(std::streambuf& stream, uint64_t& width, uint64_t& height)
{
  unsigned char header[13];
  rewind(stream);
  bool read = stream.sgetn(reinterpret_cast<char*>(header), 13) == 13;
  if (!read || (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0)) {
    rewind(stream);
    return OvDeclaredSize::eUnreadable;
  }
  width = readLittle16(header + 6);
  height = readLittle16(header + 8);
  // The global colour table, then extension blocks up to the first image descriptor.
  if ((header[10] & 0x80) != 0)
    stream.pubseekoff(std::streamoff(3) << ((header[10] & 7) + 1), std::ios_base::cur, std::ios_base::in);
  for (;;) {
    const int introducer = stream.sbumpc();
    if (introducer == 0x2C) {
      unsigned char descriptor[8];
      if (stream.sgetn(reinterpret_cast<char*>(descriptor), 8) != 8)
        break;
      width = std::max<uint64_t>(width, readLittle16(descriptor + 4));
      height = std::max<uint64_t>(height, readLittle16(descriptor + 6));
      break;
    }
    if (introducer != 0x21 || stream.sbumpc() == std::char_traits<char>::eof())
      break;
    int length = 0;
    while ((length = stream.sbumpc()) > 0)
      stream.pubseekoff(length, std::ios_base::cur, std::ios_base::in);
    if (length < 0)
      break;
  }
  rewind(stream);
  return OvDeclaredSize::eRead;
}

// An SGI header: the magic number, storage, bytes per channel, dimension, then the width,
// height and channel count (big-endian).
OvDeclaredSize readSGISize(std::streambuf& stream, uint64_t& width, uint64_t& height)
{
  const std::vector<unsigned char> header = readStart(stream, 12);
  if (header.size() < 12 || readBig16(header.data()) != 474)
    return OvDeclaredSize::eUnreadable;
  width = readBig16(header.data() + 6);
  height = readBig16(header.data() + 8);
  // One dimension is a single scanline.
  if (readBig16(header.data() + 4) == 1)
    height = 1;
  return OvDeclaredSize::eRead;
}

// An XBM file's "#define <name>_width <n>" and "#define <name>_height <n>" lines, which come
// before its bits.
OvDeclaredSize readXBMSize(std::streambuf& stream, uint64_t& width, uint64_t& height)
{
  const std::vector<unsigned char> start = readStart(stream, 4096);
  const std::string text(start.begin(), start.end());
  bool haveWidth = false;
  bool haveHeight = false;
  std::size_t at = 0;
  while (!(haveWidth && haveHeight) && (at = text.find("#define", at)) != std::string::npos) {
    at += 7;
    std::size_t nameStart = text.find_first_not_of(" \t", at);
    if (nameStart == std::string::npos)
      break;
    const std::size_t nameEnd = text.find_first_of(" \t\r\n", nameStart);
    if (nameEnd == std::string::npos)
      break;
    const std::string name = text.substr(nameStart, nameEnd - nameStart);
    const std::size_t valueStart = text.find_first_not_of(" \t", nameEnd);
    if (valueStart == std::string::npos || text[valueStart] < '0' || text[valueStart] > '9')
      continue;
    uint64_t value = 0;
    for (std::size_t i = valueStart; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 0x100000000u; ++i)
      value = value * 10 + uint64_t(text[i] - '0');
    auto endsWith = [&name](const char* suffix) {
      const std::size_t length = std::strlen(suffix);
      return name.size() >= length && name.compare(name.size() - length, length, suffix) == 0;
    };
    if (endsWith("_width")) {
      width = value;
      haveWidth = true;
    } else if (endsWith("_height")) {
      height = value;
      haveHeight = true;
    }
  }
  return haveWidth && haveHeight ? OvDeclaredSize::eRead : OvDeclaredSize::eUnreadable;
}

// Whether an XBM file holds its whole bits array as FreeImage's reader needs it: a line
// "static [unsigned] char|short <name>_bits[] = {", then, from the next line on, nothing but
// hexadecimal values ("0x" and digits), commas and spaces up to "}", as many values as the
// declared size needs.
// The reader searches for the line and for each value without stopping at the end of the
// file, so that a file short of either would never return; its line reader never returns
// either on a NUL byte, which no XBM file (C source text) holds.
bool isXBMComplete(std::streambuf& stream, uint64_t width, uint64_t height)
{
  const std::string text = readAll(stream);
  if (text.find('\0') != std::string::npos)
    return false;
  std::size_t line = 0;
  std::size_t open = std::string::npos;
  bool shorts = false;
  while (open == std::string::npos && line < text.size()) {
    std::size_t end = text.find('\n', line);
    if (end == std::string::npos)
      end = text.size();
    const std::string current = text.substr(line, end - line);
    const std::size_t declaration = current.find("static ");
    const std::size_t bits = current.find("_bits[] = {");
    if (declaration == 0 && bits != std::string::npos) {
      const std::string type = current.substr(7, bits - 7);
      const std::size_t space = type.rfind(' ');
      const std::string kind = space == std::string::npos ? std::string() : type.substr(0, space);
      if (space != std::string::npos && space + 1 < type.size() &&
          (kind == "char" || kind == "unsigned char" || kind == "short")) {
        shorts = kind == "short";
        // The reader takes the values from the next line on: what follows the brace on the
        // line itself is passed over.
        open = end + 1;
      }
    }
    line = end + 1;
  }
  if (open == std::string::npos)
    return false;
  const uint64_t needed = (width + (shorts ? 15 : 7)) / (shorts ? 16 : 8) * height;
  uint64_t values = 0;
  std::size_t at = open;
  while (at < text.size() && values < needed) {
    const char c = text[at];
    if (c == ' ' || c == ',' || c == '\n' || c == '\r' || c == '\t') {
      ++at;
      continue;
    }
    if (c != '0' || at + 2 >= text.size() || (text[at + 1] != 'x' && text[at + 1] != 'X') ||
        !std::isxdigit(static_cast<unsigned char>(text[at + 2])))
      return false;
    at += 2;
    const std::size_t digits = at;
    while (at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])))
      ++at;
    // A value is its digits, then a comma or the closing brace (spaces aside): the reader takes
    // what lies up to the comma as the value and did not return on one that goes on with other
    // characters.
    // Two digits a char, four a short, as XBM files are written: the reader read on past a
    // shorter value.
    if (at - digits != (shorts ? 4u : 2u))
      return false;
    while (at < text.size() && std::strchr(" \t\r\n", text[at]) != nullptr)
      ++at;
    if (at >= text.size() || (text[at] != ',' && text[at] != '}'))
      return false;
    ++values;
  }
  return values >= needed;
}

// Whether a portable anymap file's header gives plain numbers and the file is long enough for
// the pixels it declares: FreeImage's reader goes on reading past the end of a file cut short,
// one sample at a time, for every pixel declared. Raw files need their samples' bytes (one a sample at least), plain ones a
// digit a bit or two characters a value, the last one's separator aside.
bool isAnymapLongEnough(std::streambuf& stream, uint64_t width, uint64_t height)
{
  const std::vector<unsigned char> magic = readStart(stream, 2);
  const std::streamoff size = stream.pubseekoff(0, std::ios_base::end, std::ios_base::in);
  rewind(stream);
  if (magic.size() < 2 || magic[0] != 'P' || size < 0)
    return false;
  const uint64_t pixels = width * height;
  uint64_t needed = 0;
  switch (magic[1]) {
  case '1':
    needed = pixels;
    break;
  case '2':
    needed = 2 * pixels - 1;
    break;
  case '3':
    needed = 6 * pixels - 1;
    break;
  case '4':
    needed = (width + 7) / 8 * height;
    break;
  case '5':
    needed = pixels;
    break;
  case '6':
    needed = 3 * pixels;
    break;
  default:
    return false;
  }
  // Where the samples start: after the magic number, the header's numbers (two for bitmaps,
  // three otherwise) with spaces and comments around them, and one space. A header of other
  // characters is only known to take six bytes at least.
  // FreeImage reads the header's numbers as it finds them, passing over comments and any other
  // character before a digit, and accumulates their digits without a bound: a number that does
  // not fit gives its header-only read and its decoding different sizes, and the decoding then
  // writes past its line buffer. The numbers are read the same way here; the width and height
  // must have nine digits at most and read as FreeImage read them.
  const std::vector<unsigned char> header = readStart(stream, 1024);
  const unsigned numbers = magic[1] == '1' || magic[1] == '4' ? 2u : 3u;
  std::size_t at = 2;
  unsigned read = 0;
  uint64_t values[3] = {0, 0, 0};
  while (read < numbers && at < header.size()) {
    if (header[at] == '#') {
      while (at < header.size() && header[at] != '\n')
        ++at;
    } else if (std::isdigit(header[at])) {
      unsigned digits = 0;
      while (at < header.size() && std::isdigit(header[at])) {
        if (++digits > 9)
          return false;
        values[read] = values[read] * 10 + uint64_t(header[at] - '0');
        ++at;
      }
      ++read;
    } else {
      ++at;
    }
  }
  // A header longer than what was read is refused: its numbers could not be checked.
  if (read < numbers || values[0] != width || values[1] != height)
    return false;
  const uint64_t start = at < header.size() ? at + 1 : 6;
  return uint64_t(size) >= start + needed;
}

bool isAnymap(FREE_IMAGE_FORMAT format)
{
  return format == FIF_PBM || format == FIF_PBMRAW || format == FIF_PGM || format == FIF_PGMRAW || format == FIF_PPM ||
         format == FIF_PPMRAW;
}

uint32_t readBig32(const unsigned char* bytes)
{
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

// The largest side each FreeImage reader decodes soundly, where it is less than the pack's
// pixel-byte limit allows: the Sun raster reader counts columns and rows in 16 bits, so that a
// side above 65,535 never ends its row loop or writes past the bitmap.
uint64_t maximumSide(FREE_IMAGE_FORMAT format)
{
  return format == FIF_RAS ? 0xFFFFu : 0xFFFFFFFFu;
}

// The fewest bytes that can encode `bytes` bytes as runs of at most `run` bytes, a run taking
// `runCost` bytes and a single byte one.
uint64_t fewestRunBytes(uint64_t bytes, uint64_t run, uint64_t runCost)
{
  return bytes / run * runCost + std::min(bytes % run, runCost);
}

// The fewest bytes a whole file of that format holds for the pixels its header declares (its
// header and tables included), or 0 when the header does not tell. A compressed file is given
// the best ratio its encoding allows. FreeImage's readers go on past the end of a file shorter
// than that, one scanline, sample or run at a time, for every row declared.
uint64_t leastFileBytes(FREE_IMAGE_FORMAT format, std::streambuf& stream, uint64_t width, uint64_t height)
{
  if (format == FIF_DDS) {
    const std::vector<unsigned char> header = readStart(stream, 128);
    if (header.size() < 128)
      return 128;
    const uint32_t flags = readLittle32(header.data() + 8);
    const uint32_t pixelFlags = readLittle32(header.data() + 80);
    if ((pixelFlags & 0x40) != 0) {
      // Uncompressed rows, the pitch apart when the header gives one.
      const uint64_t row = (width * readLittle32(header.data() + 88) + 7) / 8;
      const uint64_t pitch = (flags & 0x8) != 0 ? std::max<uint64_t>(readLittle32(header.data() + 20), row) : row;
      return 128 + (height - 1) * pitch + row;
    }
    if ((pixelFlags & 0x4) != 0) {
      const uint32_t code = readLittle32(header.data() + 84);
      const uint64_t block = code == readLittle32(reinterpret_cast<const unsigned char*>("DXT1")) ? 8 : 16;
      return 128 + (width + 3) / 4 * ((height + 3) / 4) * block;
    }
    return 0;
  }
  if (format == FIF_RAS) {
    // The header, a colour map when its type is not "none", then rows of whole 16-bit words;
    // a run-length raster gives at most 256 bytes for three.
    const std::vector<unsigned char> header = readStart(stream, 32);
    if (header.size() < 32)
      return 32;
    const uint32_t depth = readBig32(header.data() + 12);
    const uint64_t row = (width * depth + 7) / 8;
    const uint64_t pixels = (row + row % 2) * height;
    const uint64_t map = readBig32(header.data() + 24) != 0 ? readBig32(header.data() + 28) : 0;
    return 32 + map + (readBig32(header.data() + 20) == 2 ? fewestRunBytes(pixels, 256, 3) : pixels);
  }
  if (format == FIF_SGI) {
    // A 512-byte header, then the channels' rows, or the two tables of a run-length file.
    const std::vector<unsigned char> header = readStart(stream, 12);
    if (header.size() < 12)
      return 512;
    const uint64_t channels =
        readBig16(header.data() + 4) < 3 ? 1 : std::max<uint32_t>(readBig16(header.data() + 10), 1);
    if (header[2] == 1)
      return 512 + 8 * height * channels;
    return 512 + width * height * channels * std::max<uint32_t>(header[3], 1);
  }
  if (format == FIF_TARGA) {
    // An 18-byte header, the identifier, the colour map, then pixels; a run-length packet gives
    // at most 128 pixels for one byte and a pixel.
    const std::vector<unsigned char> header = readStart(stream, 18);
    if (header.size() < 18)
      return 18;
    const uint64_t pixelBytes = (uint64_t(header[16]) + 7) / 8;
    const uint64_t map = header[1] != 0 ? readLittle16(header.data() + 5) * ((uint64_t(header[7]) + 7) / 8) : 0;
    const uint64_t start = 18 + header[0] + map;
    if (header[2] >= 9 && header[2] <= 11)
      return start + (width * height + 127) / 128 * (1 + pixelBytes);
    return start + width * height * pixelBytes;
  }
  if (format == FIF_PCX) {
    // A 128-byte header, then the planes' lines; a run gives at most 63 bytes for two.
    const std::vector<unsigned char> header = readStart(stream, 128);
    if (header.size() < 128)
      return 128;
    const uint64_t line = uint64_t(readLittle16(header.data() + 66)) * header[65];
    return 128 + (header[2] == 1 ? fewestRunBytes(line * height, 63, 2) : line * height);
  }
  return 0;
}

// Whether a DDS file of uncompressed rows gives a pixel size FreeImage's reader decodes (8, 16,
// 24 or 32 bits). With another, its rows are counted in bytes the file never has to hold: a
// header of no bits a pixel and a million rows was read a row at a time, each a seek and a read.
bool isDDSPixelSizeReadable(std::streambuf& stream)
{
  const std::vector<unsigned char> header = readStart(stream, 128);
  if (header.size() < 128 || (readLittle32(header.data() + 80) & 0x40) == 0)
    return true;
  const uint32_t bits = readLittle32(header.data() + 88);
  return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Whether a PCX header's line holds the width it declares: FreeImage's reader copies the width
// from each plane's line, past the line it allocated when the line is shorter.
bool isPCXLineWideEnough(std::streambuf& stream, uint64_t width)
{
  const std::vector<unsigned char> header = readStart(stream, 128);
  return header.size() >= 128 && uint64_t(readLittle16(header.data() + 66)) * 8 >= width * header[3];
}

// Whether an XPM file's strings are all that FreeImage's XPM reader needs: after the "{", the
// values string, then a colour string per colour (its characters, then a "c" key and a colour:
// "#" and hexadecimal digits, "none", or a name FreeImage knows) and a pixel string per row, as
// long as the width's characters. The reader leaves its string allocated when it refuses a
// colour string, reads a "c" key's colour past the end of one without it, and reads past a
// pixel string shorter than its row.
bool isXPMDecodable(std::streambuf& stream)
{
  const std::string text = readAll(stream);
  std::size_t at = text.find('{');
  // The next string between double quotes, as the reader finds it.
  auto next = [&text, &at](std::string& string) {
    const std::size_t open = at == std::string::npos ? at : text.find('"', at);
    const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    if (close == std::string::npos)
      return false;
    // The reader copies it as a C string: a NUL byte ends it.
    string = text.substr(open + 1, close - open - 1);
    string = string.substr(0, string.find('\0'));
    at = close + 1;
    return true;
  };
  std::string values;
  int width = 0;
  int height = 0;
  int colors = 0;
  int characters = 0;
  if (!next(values) || std::sscanf(values.c_str(), "%d %d %d %d", &width, &height, &colors, &characters) != 4 ||
      width <= 0 || height <= 0 || colors <= 0 || characters <= 0)
    return false;
  std::string line;
  for (int i = 0; i < colors; ++i) {
    if (!next(line) || line.size() < std::size_t(characters))
      return false;
    std::istringstream keys(line.substr(std::size_t(characters)));
    std::string key;
    std::string color;
    bool found = false;
    while (!found && keys >> key)
      found = key == "c";
    if (!found || !(keys >> color))
      return false;
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    std::string lower = color;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const bool known =
        color[0] == '#' ? color.size() > 1 && color.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos
                        : lower == "none" || freeImage().LookupX11Color(color.c_str(), &red, &green, &blue) ||
                              freeImage().LookupSVGColor(color.c_str(), &red, &green, &blue);
    if (!known)
      return false;
  }
  for (int y = 0; y < height; ++y)
    if (!next(line) || line.size() < std::size_t(width) * std::size_t(characters))
      return false;
  return true;
}

// Whether every chunk of a JNG file lies within the file: FreeImage's reader (its header-only
// read too) grows a buffer to the size each chunk declares before reading it.
bool isJNGWithinTheFile(std::streambuf& stream)
{
  const std::streamoff length = stream.pubseekoff(0, std::ios_base::end, std::ios_base::in);
  std::streamoff at = 8;
  bool sound = length >= 8;
  bool ended = false;
  while (sound && !ended) {
    // The file must go on to its end chunk: the reader reads on past the end of one without.
    if (at + 12 > length) {
      sound = false;
      break;
    }
    unsigned char chunk[8];
    sound = stream.pubseekpos(std::streampos(at), std::ios_base::in) == std::streampos(at) &&
            stream.sgetn(reinterpret_cast<char*>(chunk), 8) == 8;
    const uint64_t size = readBig32(chunk);
    sound = sound && size <= uint64_t(length - at - 12);
    ended = sound && std::memcmp(chunk + 4, "IEND", 4) == 0;
    at += 12 + std::streamoff(size);
  }
  rewind(stream);
  return sound;
}

// Whether a Targa file holds its header, identifier and colour map, the map of a depth the
// reader knows: FreeImage's reader (its header-only read too) asked for a negative size past a
// colour map larger than the file.
bool isTargaHeaderWhole(std::streambuf& stream)
{
  const std::streamoff length = stream.pubseekoff(0, std::ios_base::end, std::ios_base::in);
  const std::vector<unsigned char> header = readStart(stream, 18);
  if (length < 0 || header.size() < 18 || header[1] > 1)
    return false;
  const uint32_t entryBits = header[7];
  if (header[1] == 1 && entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)
    return false;
  const uint64_t map = header[1] != 0 ? readLittle16(header.data() + 5) * ((uint64_t(entryBits) + 7) / 8) : 0;
  if (uint64_t(length) < 18 + uint64_t(header[0]) + map)
    return false;
  // The reader looks for the 26-byte footer at the end and follows its signature to the
  // 495-byte extension area it names: in a file shorter than the footer it found the signature
  // elsewhere and asked for a negative size, so such a file may not hold the signature, and the
  // area must lie before the footer.
  static const char cSignature[] = "TRUEVISION-XFILE";
  const std::vector<unsigned char> whole = readStart(stream, std::size_t(std::min<std::streamoff>(length, 64)));
  const std::string start(whole.begin(), whole.end());
  if (length < 26)
    return start.find(cSignature) == std::string::npos;
  unsigned char footer[26];
  const bool read = stream.pubseekpos(std::streampos(length - 26), std::ios_base::in) == std::streampos(length - 26) &&
                    stream.sgetn(reinterpret_cast<char*>(footer), 26) == 26;
  rewind(stream);
  if (!read || std::memcmp(footer + 8, cSignature, 16) != 0)
    return true;
  const uint64_t extension = readLittle32(footer);
  return extension == 0 || extension + 495 <= uint64_t(length) - 26;
}

// Formats whose size the pack reads from their header itself, FreeImage having no header-only
// load for them.
bool isSizeReadByThePack(FREE_IMAGE_FORMAT format)
{
  return format == FIF_DDS || format == FIF_GIF || format == FIF_SGI || format == FIF_XBM;
}

// The width, height and depth the file declares.
OvDeclaredSize readDeclaredSize(FREE_IMAGE_FORMAT format, std::streambuf& stream, FreeImageIO& io, uint64_t& width,
                                uint64_t& height, unsigned& bitsPerPixel, bool& plainBitmap)
{
  plainBitmap = true;
  // The pitch is reckoned with at least 32 bits a pixel: the depth of these is not needed.
  bitsPerPixel = 32;
  if (format == FIF_DDS) {
    // "DDS ", the header size, the flags, then the height and the width.
    const std::vector<unsigned char> header = readStart(stream, 20);
    if (header.size() < 20 || std::memcmp(header.data(), "DDS ", 4) != 0)
      return OvDeclaredSize::eUnreadable;
    height = readLittle32(header.data() + 12);
    width = readLittle32(header.data() + 16);
    return OvDeclaredSize::eRead;
  }
  if (format == FIF_RAS) {
    // The reader takes the sides as signed and its header-only read as their absolute values:
    // a height of 0xFFFFFFFF read as 1 row is decoded as four billion.
    const std::vector<unsigned char> header = readStart(stream, 12);
    if (header.size() < 12 || readBig32(header.data()) != 0x59A66A95)
      return OvDeclaredSize::eUnreadable;
    width = readBig32(header.data() + 4);
    height = readBig32(header.data() + 8);
    // A colour map goes with 1 and 8 bits a pixel only: the reader writes one into the palette
    // of a true-colour bitmap, which has none.
    const std::vector<unsigned char> map = readStart(stream, 28);
    if (map.size() < 28 || (readBig32(map.data() + 24) != 0 && readBig32(map.data() + 12) > 8))
      return OvDeclaredSize::eUnreadable;
    return OvDeclaredSize::eRead;
  }
  if (format == FIF_TARGA && !isTargaHeaderWhole(stream))
    return OvDeclaredSize::eUnreadable;
  if (format == FIF_GIF)
    return readGIFSize(stream, width, height);
  if (format == FIF_SGI)
    return readSGISize(stream, width, height);
  if (format == FIF_XBM) {
    const OvDeclaredSize size = readXBMSize(stream, width, height);
    // The size is checked against the limit before the whole file is read.
    if (size != OvDeclaredSize::eRead || uint64_t(width) * height > OvImageCodecs::getMaxPixelBytes() * 8)
      return size;
    return isXBMComplete(stream, width, height) ? size : OvDeclaredSize::eUnreadable;
  }
  if (!freeImage().FIFSupportsNoPixels(format))
    return OvDeclaredSize::eUnknowable;
  rewind(stream);
  FIBITMAP* header = loadFromStream(format, &io, &stream, FIF_LOAD_NOPIXELS);
  rewind(stream);
  if (header == nullptr)
    return OvDeclaredSize::eUnreadable;
  width = freeImage().GetWidth(header);
  height = freeImage().GetHeight(header);
  bitsPerPixel = freeImage().GetBPP(header);
  plainBitmap = freeImage().GetImageType(header) == FIT_BITMAP;
  freeImage().Unload(header);
  return OvDeclaredSize::eRead;
}

// Whether the first image of an icon file is one FreeImage's icon reader decodes soundly: a PNG
// image, or a bitmap header of a real depth and a positive size whose palette and colour bits
// the file holds. The reader takes the depth and size of the bitmap header as they are, and
// reads colour bits past the bitmap it allocated for a depth it does not know.
bool isIconDecodable(std::streambuf& stream)
{
  const std::streamoff length = stream.pubseekoff(0, std::ios_base::end, std::ios_base::in);
  const std::vector<unsigned char> directory = readStart(stream, 22);
  if (length < 0 || directory.size() < 22 || readLittle16(directory.data() + 4) == 0)
    return false;
  const uint64_t offset = readLittle32(directory.data() + 18);
  unsigned char header[40];
  const bool read = stream.pubseekpos(std::streampos(std::streamoff(offset)), std::ios_base::in) ==
                        std::streampos(std::streamoff(offset)) &&
                    stream.sgetn(reinterpret_cast<char*>(header), 40) == 40;
  rewind(stream);
  if (!read)
    return false;
  // FreeImage takes the image for a PNG file only with the whole eight-byte signature.
  if (std::memcmp(header, "\x89PNG\r\n\x1A\n", 8) == 0)
    return true;
  const int32_t width = int32_t(readLittle32(header + 4));
  const int32_t height = int32_t(readLittle32(header + 8)) / 2;
  const uint32_t bits = readLittle16(header + 14);
  if (width <= 0 || height <= 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
    return false;
  const uint64_t palette = bits <= 8 ? (uint64_t(1) << bits) * 4 : 0;
  const uint64_t pitch = (uint64_t(width) * bits + 31) / 32 * 4;
  return offset + 40 + palette + pitch * uint64_t(height) <= uint64_t(length);
}

// Whether a Dr. Halo file's runs stay within the rows it declares: FreeImage's reader moves to
// the next row at every end-of-row mark and writes past the bitmap after its last row. A run
// wider than what is left of its row is refused as well.
bool isCUTWithinItsRows(std::streambuf& stream, uint64_t width, uint64_t height)
{
  rewind(stream);
  // The header: the width, the height and four bytes the reader passes over.
  stream.pubseekpos(8, std::ios_base::in);
  const uint64_t pixels = width * height;
  uint64_t done = 0;
  uint64_t column = 0;
  uint64_t rows = 0;
  bool sound = true;
  while (done < pixels) {
    const int count = stream.sbumpc();
    if (count == std::char_traits<char>::eof())
      break;
    if (count == 0) {
      column = 0;
      if (++rows >= height) {
        sound = false;
        break;
      }
      stream.sbumpc();
      stream.sbumpc();
      continue;
    }
    const uint64_t run = uint64_t(count & 0x7F);
    if (column + run > width) {
      sound = false;
      break;
    }
    if ((count & 0x80) != 0)
      stream.sbumpc();
    else
      stream.pubseekoff(std::streamoff(run), std::ios_base::cur, std::ios_base::in);
    column += run;
    done += run;
  }
  rewind(stream);
  return sound;
}

// Formats FreeImage reads only as high-range or floating-point images (OpenEXR, Radiance and
// PFM), which the pack does not read: they are refused before FreeImage reads even their header
// (OpenEXR allocated and cleared gigabytes for one attribute of a few bytes, and read a channel
// list without its end forever through FreeImage's stream, which never tells the end of a file).
bool isReadOnlyAsHighRange(FREE_IMAGE_FORMAT format)
{
  return format == FIF_EXR || format == FIF_HDR || format == FIF_PFM;
}

// Formats whose FreeImage reader fails unsoundly on malformed files in ways the pack cannot rule
// out from the header: the Photoshop reader writes out of its buffers in the image resources
// before the pixels, and the JPEG XR library ends the process on an assertion in its container's
// entries. Such files are not read (they are still written).
bool isReadingRefused(FREE_IMAGE_FORMAT format)
{
  return format == FIF_PSD || format == FIF_JXR;
}

// The layouts of the first TIFF directory that FreeImage's TIFF reader decodes soundly: it
// aborts on other sample counts and sample sizes instead of failing. One to four samples of
// one common size, separate planes only of whole bytes; false for anything else or a
// directory that cannot be read. `associatedAlpha` tells whether the first extra sample is
// alpha already multiplied into the colours (ExtraSamples 1), which FreeImage gives as it is.
bool isTIFFLayoutDecodable(std::streambuf& stream, bool& associatedAlpha)
{
  associatedAlpha = false;
  rewind(stream);
  unsigned char header[8];
  if (stream.sgetn(reinterpret_cast<char*>(header), 8) != 8)
    return false;
  const bool little = header[0] == 'I' && header[1] == 'I';
  if (!little && !(header[0] == 'M' && header[1] == 'M'))
    return false;
  auto read16 = [little](const unsigned char* b) {
    return little ? uint32_t(b[0] | b[1] << 8) : uint32_t(b[0] << 8 | b[1]);
  };
  auto read32 = [little](const unsigned char* b) {
    return little ? readLittle32(b) : uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  };
  if (read16(header + 2) != 42)
    return false;
  const uint32_t directory = read32(header + 4);
  if (stream.pubseekpos(directory, std::ios_base::in) != std::streampos(directory))
    return false;
  unsigned char count[2];
  if (stream.sgetn(reinterpret_cast<char*>(count), 2) != 2)
    return false;
  const uint32_t nbEntries = read16(count);
  uint32_t samples = 1;
  uint32_t bits = 1;
  uint32_t bitsCount = 1;
  uint32_t bitsOffset = 0;
  uint32_t planar = 1;
  uint32_t seen = 0;
  uint32_t extraOffset = 0;
  for (uint32_t i = 0; i < nbEntries; ++i) {
    unsigned char entry[12];
    if (stream.sgetn(reinterpret_cast<char*>(entry), 12) != 12)
      return false;
    const uint32_t tag = read16(entry);
    const uint32_t type = read16(entry + 2);
    const uint32_t values = read32(entry + 4);
    const uint32_t value = type == 3 ? read16(entry + 8) : read32(entry + 8);
    // A layout tag given twice is read by libtiff one way and could be checked another.
    if (tag == 258 || tag == 277 || tag == 284) {
      const uint32_t bit = tag == 258 ? 1u : (tag == 277 ? 2u : 4u);
      if ((seen & bit) != 0)
        return false;
      seen |= bit;
    }
    if (tag == 277)
      samples = value;
    else if (tag == 338 && type == 3 && values >= 1) {
      // Up to two values lie in the entry, more at its offset.
      associatedAlpha = values <= 2 && value == 1;
      extraOffset = values > 2 ? read32(entry + 8) : 0;
    } else if (tag == 284)
      planar = value;
    else if (tag == 258) {
      bitsCount = values;
      bits = value;
      bitsOffset = read32(entry + 8);
      if (type != 3)
        return false;
    }
  }
  // Every sample of one size: values past two are stored away from the entry.
  if (bitsCount > 2 && bitsCount <= 16) {
    std::vector<unsigned char> sizes(size_t(bitsCount) * 2);
    if (stream.pubseekpos(bitsOffset, std::ios_base::in) != std::streampos(bitsOffset) ||
        stream.sgetn(reinterpret_cast<char*>(sizes.data()), std::streamsize(sizes.size())) !=
            std::streamsize(sizes.size()))
      return false;
    bits = read16(sizes.data());
    for (uint32_t i = 1; i < bitsCount; ++i)
      if (read16(sizes.data() + 2 * i) != bits)
        return false;
  } else if (bitsCount > 16) {
    return false;
  }
  if (extraOffset != 0) {
    unsigned char first[2];
    associatedAlpha = stream.pubseekpos(extraOffset, std::ios_base::in) == std::streampos(extraOffset) &&
                      stream.sgetn(reinterpret_cast<char*>(first), 2) == 2 && read16(first) == 1;
  }
  rewind(stream);
  // Separate planes are copied by whole bytes per sample.
  if (planar != 1 && !(planar == 2 && (bits == 8 || bits == 16 || bits == 32)))
    return false;
  if (samples == 1)
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 32 || bits == 64;
  if (samples >= 2 && samples <= 4)
    return bits == 8 || bits == 16 || bits == 32;
  return false;
}

// A scanline of a bitmap, addressed from its start.
const BYTE* scanline(FIBITMAP* bitmap, unsigned y)
{
  return freeImage().GetScanLine(bitmap, int(y));
}

bool isGrey(FREE_IMAGE_COLOR_TYPE type)
{
  return type == FIC_MINISWHITE || type == FIC_MINISBLACK;
}

// The colour type the pixel-format table reads: grey with a transparency table counts as a
// palette.
FREE_IMAGE_COLOR_TYPE tableColorType(FIBITMAP* bitmap)
{
  const FREE_IMAGE_COLOR_TYPE type = freeImage().GetColorType(bitmap);
  if (isGrey(type) && freeImage().GetTransparencyCount(bitmap) != 0)
    return FIC_PALETTE;
  return type;
}

// The key of an RGB PNG file: the tRNS chunk before the image data.
bool readPNGColorKey(std::streambuf& stream, uint8_t key[3])
{
  rewind(stream);
  char signature[8];
  if (stream.sgetn(signature, 8) != 8)
    return false;
  for (;;) {
    unsigned char chunk[8];
    if (stream.sgetn(reinterpret_cast<char*>(chunk), 8) != 8)
      return false;
    const uint32_t length = uint32_t(chunk[0]) << 24 | uint32_t(chunk[1]) << 16 | uint32_t(chunk[2]) << 8 | chunk[3];
    if (std::memcmp(chunk + 4, "IDAT", 4) == 0)
      return false;
    if (std::memcmp(chunk + 4, "tRNS", 4) == 0) {
      unsigned char samples[6];
      if (length < 6 || stream.sgetn(reinterpret_cast<char*>(samples), 6) != 6)
        return false;
      key[0] = samples[1];
      key[1] = samples[3];
      key[2] = samples[5];
      return true;
    }
    const std::streampos at = stream.pubseekoff(std::streamoff(length) + 4, std::ios_base::cur, std::ios_base::in);
    if (at == std::streampos(std::streamoff(-1)))
      return false;
  }
}

// The URL to open and the extension its query forces, if any.
OvURL withoutFormatOption(const OvURL& url, std::string& extension)
{
  static const OvFoundation::OvRegexp option("(^|&)OvImageCodecs=\\.[a-z0-9]+(&|$)", true);
  OvURL copy = url;
  const std::string& query = copy.getQuery();
  if (query.empty() || option.search(query) < 0)
    return copy;
  std::map<std::string, std::string> parameters;
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos)
      end = query.size();
    const std::string item = query.substr(start, end - start);
    const std::size_t equal = item.find('=');
    if (equal == std::string::npos)
      parameters.emplace(item, std::string());
    else
      parameters.emplace(item.substr(0, equal), item.substr(equal + 1));
    start = end + 1;
  }
  extension = parameters["OvImageCodecs"];
  parameters.erase("OvImageCodecs");
  std::string rebuilt;
  for (const auto& parameter : parameters) {
    if (parameter.first.empty() && parameter.second.empty())
      continue;
    if (!rebuilt.empty())
      rebuilt += '&';
    rebuilt += parameter.first;
    if (!parameter.second.empty())
      rebuilt += '=' + parameter.second;
  }
  copy.setQuery(rebuilt);
  return copy;
}

const OvImageInterface::OvImageLoadAttribute* toImageLoadAttribute(const OvFoundation::OvLoadAttribute* attribute)
{
  return dynamic_cast<const OvImageInterface::OvImageLoadAttribute*>(attribute);
}

const OvImageInterface::OvImageSaveAttribute* toImageSaveAttribute(const OvFoundation::OvSaveAttribute* attribute)
{
  return dynamic_cast<const OvImageInterface::OvImageSaveAttribute*>(attribute);
}

// The position, in bytes, of the first component of that type; -1 without one or when the
// components before it do not end on whole bytes.
int componentByte(const OvPixelFormat& format, OvPixelFormat::OvComponentType type)
{
  unsigned bits = 0;
  for (unsigned i = 0; i < format.getNbComponents(); ++i) {
    if (format.getComponentType(i) == type)
      return bits % 8 == 0 && format.getComponentSize(i) == 8 ? int(bits / 8) : -1;
    bits += format.getComponentSize(i);
  }
  return -1;
}

unsigned componentBits(const OvPixelFormat& format, OvPixelFormat::OvComponentType type)
{
  for (unsigned i = 0; i < format.getNbComponents(); ++i)
    if (format.getComponentType(i) == type)
      return format.getComponentSize(i);
  return 0;
}

uint32_t lowMask(unsigned bits)
{
  return bits >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << bits) - 1;
}

// A copy of the image and its pixels.
OvImage* deepCopy(const OvImage& image)
{
  return dynamic_cast<OvImage*>(image.clone(true));
}

// The loaded image as the type the caller expects.
OvObject* wrapImageToExpectedType(OvImage* image, const OvFoundation::OvType* expected)
{
  if (image == nullptr)
    return nullptr;
  if (expected == nullptr || expected == &OvImage::getType())
    return image;
  if (expected == &OvImageSet::getType()) {
    if (const OvImageSet* owner = image->getOwner())
      return const_cast<OvImageSet*>(owner);
    OvImageSet* set = OvImageSet::create();
    set->push(*image);
    return set;
  }
  if (expected == &OvGraphics::OvTexture::getType()) {
    if (const OvImageSet* owner = image->getOwner())
      if (OvGraphics::OvTexture* texture = owner->editOwner())
        return texture;
    // The texture keeps its own copy of the set.
    const OvImageSet set(*image);
    return OvGraphics::OvTexture::create(set);
  }
  if (expected == &OvGraphics::OvCubeTexture::getType()) {
    if (const OvImageSet* owner = image->getOwner())
      if (OvGraphics::OvCubeTexture* cube = dynamic_cast<OvGraphics::OvCubeTexture*>(owner->editOwner()))
        return cube;
    // The first face's set takes its reference before the copies are made.
    const OvImageSet first(*image);
    OvImageSet faces[5];
    for (OvImageSet& face : faces)
      if (OvImage* copy = deepCopy(*image))
        face.push(*copy);
    return OvGraphics::OvCubeTexture::create(first, faces[0], faces[1], faces[2], faces[3], faces[4]);
  }
  return image;
}

// Colours multiplied by alpha back to straight colours, rounded to the nearest and held to 255;
// a pixel of alpha 0 stays all 0.
void unpremultiply(OvImage& image)
{
  unsigned char* pixel = image.editData();
  for (uint64_t i = 0, count = image.getNbPixels(); pixel != nullptr && i < count; ++i, pixel += 4) {
    const unsigned alpha = pixel[3];
    if (alpha == 0 || alpha == 255)
      continue;
    for (int c = 0; c < 3; ++c)
      pixel[c] = uint8_t(std::min(255u, (unsigned(pixel[c]) * 255u + alpha / 2u) / alpha));
  }
}

} // namespace

// -----------------------------------------------------------------------------------------
// Memory loads and saves for callers that hold the file in a C block.

extern "C" FIBITMAP* FreeImage_LoadFromMem(int format, OvFreeImageMemoryHeader* header, int flags)
{
  if (header == nullptr || header->data == nullptr || !startFreeImage())
    return nullptr;
  header->position = 0;
  if (freeImage().GetFormatFromFIF(FREE_IMAGE_FORMAT(format)) == nullptr) {
    report("Unknown file format for input buffer.");
    return nullptr;
  }
  // The block is checked as the pack checks every file before decoding it.
  OvFoundation::OvMemoryBuffer bytes(static_cast<char*>(header->data), unsigned(std::max(header->length, 0)),
                                     OvFoundation::OvMemoryBuffer::eNoDealloc);
  bool associatedAlpha = false;
  if (!isDecodableFile(bytes, FREE_IMAGE_FORMAT(format), std::string(), true, associatedAlpha))
    return nullptr;
  FreeImageIO io = memoryIO();
  tReadsAtTheEnd = 0;
  FIBITMAP* bitmap = nullptr;
  try {
    bitmap = freeImage().LoadFromHandle(FREE_IMAGE_FORMAT(format), &io, header, flags);
  } catch (const char*) {
    bitmap = nullptr;
  }
  if (bitmap == nullptr)
    report("Cannot load given buffer correctly. Please check file format.");
  return bitmap;
}

extern "C" int FreeImage_SaveToMem(int format, FIBITMAP* bitmap, OvFreeImageMemoryHeader* header, int flags)
{
  if (header == nullptr || !startFreeImage())
    return 0;
  header->length = 0;
  header->position = 0;
  FreeImageIO io = memoryIO();
  return freeImage().SaveToHandle(FREE_IMAGE_FORMAT(format), bitmap, &io, header, flags);
}

// -----------------------------------------------------------------------------------------

OvImageCodecs::OvImageCodecs()
  : OvCodec("Orvelin Image Codecs Pack", true, true, 3)
{
  setName(std::string("Orvelin Image Codecs Pack ") + getFreeImageVersion() + " Codec Pack");
  mSupportedTypes.push_back(&OvImage::getType());
  mSupportedTypes.push_back(&OvImageSet::getType());
  mSupportedTypes.push_back(&OvGraphics::OvTexture::getType());
  packMade();
}

OvImageCodecs::~OvImageCodecs()
{
  packEnded();
}

std::string OvImageCodecs::getFreeImageVersion()
{
  return std::to_string(FREEIMAGE_MAJOR_VERSION) + "." + std::to_string(FREEIMAGE_MINOR_VERSION) + "." +
         std::to_string(FREEIMAGE_RELEASE_SERIAL);
}

const std::vector<OvImageCodecs::OvFormatEntry>& OvImageCodecs::getFormatTable()
{
  // What FreeImage 3.18 answers for each of its formats, last first, as the registration
  // walks them (enabled, FIFSupportsReading, FIFSupportsNoPixels, FIFSupportsWriting,
  // GetFIFMimeType, GetFIFExtensionList); the codec tests compare it with the library's
  // answers.
  static const std::vector<OvFormatEntry> table = {
      {36, true, true, true, "image/vnd.ms-photo", "jxr,wdp,hdp"},
      {35, true, true, true, "image/webp", "webp"},
      {34, true, true, false, "image/x-dcraw",
       "3fr,arw,bay,bmq,cap,cine,cr2,crw,cs1,dc2,dcr,drf,dsc,dng,erf,fff,ia,iiq,k25,kc2,kdc,mdc,mef,mos,mrw,nef,nrw,"
       "orf,pef,ptx,pxn,qtk,raf,raw,rdc,rw2,rwl,rwz,sr2,srf,srw,sti,x3f"},
      {33, true, false, false, "image/x-pict", "pct,pict,pic"},
      {32, true, true, true, "image/x-portable-floatmap", "pfm"},
      {31, true, false, true, "image/jp2", "jp2"},
      {30, true, false, true, "image/j2k", "j2k,j2c"},
      {29, true, true, true, "image/x-exr", "exr"},
      {28, true, false, false, "image/x-sgi", "sgi,rgb,rgba,bw"},
      {27, false, false, false, "image/fax-g3", "g3"},
      {26, true, true, true, "image/vnd.radiance", "hdr"},
      {25, true, false, true, "image/gif", "gif"},
      {24, true, false, false, "image/x-dds", "dds"},
      {23, true, true, true, "image/x-xpixmap", "xpm"},
      {22, true, false, false, "image/x-xbitmap", "xbm"},
      {21, true, true, false, "image/x-cut", "cut"},
      {20, true, true, true, "image/vnd.adobe.photoshop", "psd,psb"},
      {19, true, false, true, "image/vnd.wap.wbmp", "wap,wbmp,wbm"},
      {18, true, true, true, "image/tiff", "tif,tiff"},
      {17, true, true, true, "image/x-tga", "tga,targa"},
      {16, true, true, false, "image/x-cmu-raster", "ras"},
      {15, true, true, true, "image/freeimage-pnm", "ppm"},
      {14, true, true, true, "image/freeimage-pnm", "ppm"},
      {13, true, true, true, "image/png", "png"},
      {12, true, true, true, "image/freeimage-pnm", "pgm"},
      {11, true, true, true, "image/freeimage-pnm", "pgm"},
      {10, true, true, false, "image/x-pcx", "pcx"},
      {9, true, true, false, "image/x-photo-cd", "pcd"},
      {8, true, true, true, "image/freeimage-pnm", "pbm"},
      {7, true, true, true, "image/freeimage-pnm", "pbm"},
      {6, true, false, false, "video/x-mng", "mng"},
      {5, true, false, false, "image/x-iff", "iff,lbm"},
      {4, true, false, false, "image/x-koala", "koa"},
      {3, true, true, true, "image/x-mng", "jng"},
      {2, true, true, true, "image/jpeg", "jpg,jif,jpeg,jpe"},
      {1, true, true, true, "image/vnd.microsoft.icon", "ico"},
      {0, true, true, true, "image/bmp", "bmp"}};
  return table;
}

OvImageCodecs* OvImageCodecs::cast(OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvImageCodecs*>(object) : nullptr;
}

std::string OvImageCodecs::getPixelFormatDescriptor(int colorType, unsigned bitsPerPixel)
{
  switch (colorType) {
  case FIC_MINISWHITE:
  case FIC_MINISBLACK:
    if (bitsPerPixel == 1)
      return "L1";
    if (bitsPerPixel == 8)
      return "L8";
    return std::string();
  case FIC_RGB:
    if (bitsPerPixel == 16)
      return "R5G6B5";
    if (bitsPerPixel == 24 || bitsPerPixel == 32)
      return "R8G8B8";
    return std::string();
  case FIC_PALETTE:
    return "P8";
  case FIC_RGBALPHA:
    return "R8G8B8A8";
  default:
    return std::string();
  }
}

namespace {

// The checks of a file's bytes before FreeImage decodes them: false, after the report, for a
// file that FreeImage would decode out of its buffers, allocate more pixels than the pack
// decodes for, or read on past its end for.
bool isDecodableFile(std::streambuf& stream, FREE_IMAGE_FORMAT format, const std::string& name, bool fromBuffer,
                     bool& associatedAlpha)
{
  FreeImageIO io = streamIO();
  const std::string what = fromBuffer ? std::string("given buffer") : "'" + name + "' file";
  const uint64_t limit = OvImageCodecs::getMaxPixelBytes();

  if (format == FIF_TIFF && !isTIFFLayoutDecodable(stream, associatedAlpha)) {
    report("The samples of " + what + " are not of a layout this pack decodes. Please check file format.");
    return false;
  }

  // The pixels a file declares are checked before FreeImage allocates them.
  // Checked before even FreeImage's header-only read, which reads the colour strings (the
  // chunks) too.
  if ((format == FIF_XPM && !isXPMDecodable(stream)) || (format == FIF_JNG && !isJNGWithinTheFile(stream))) {
    report(fromBuffer ? "Cannot load given buffer correctly. Please check file format."
                      : "Cannot load '" + name + "' file correctly. Please check file format.");
    return false;
  }
  if (isReadOnlyAsHighRange(format)) {
    report(fromBuffer
               ? "Cannot retrieve valid pixel format information for given buffer. Please check pixel format."
               : "Cannot retrieve valid pixel format information for '" + name + "' file. Please check pixel format.");
    return false;
  }
  if (isReadingRefused(format)) {
    report("The " + std::string(freeImage().GetFormatFromFIF(format)) + " files are not read: " + what +
           " is refused.");
    return false;
  }
  uint64_t width = 0;
  uint64_t height = 0;
  unsigned bitsPerPixel = 0;
  bool plainBitmap = true;
  const OvDeclaredSize declared = readDeclaredSize(format, stream, io, width, height, bitsPerPixel, plainBitmap);
  if (declared == OvDeclaredSize::eUnreadable) {
    report(fromBuffer ? "Cannot load given buffer correctly. Please check file format."
                      : "Cannot load '" + name + "' file correctly. Please check file format.");
    return false;
  }
  if (declared == OvDeclaredSize::eUnknowable) {
    report("Cannot read the image size of " + what + " before decoding it. Please check file format.");
    return false;
  }
  const uint64_t pitch = (width * std::max(bitsPerPixel, 32u) + 31) / 32 * 4;
  if (width == 0 || height == 0 || width > 0xFFFFFFFFu || height > 0xFFFFFFFFu || pitch > limit / height) {
    report("The image of " + what + " (" + std::to_string(width) + " x " + std::to_string(height) +
           " pixels) is empty or larger than the " + std::to_string(limit) + " bytes this pack decodes.");
    return false;
  }
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (width > maximumSide(format) || height > maximumSide(format)) {
    report("The image of " + what + " (" + size + ") is larger than the " + std::to_string(maximumSide(format)) +
           " pixels a side that the " + freeImage().GetFormatFromFIF(format) + " reader decodes.");
    return false;
  }
  if (isAnymap(format) && !isAnymapLongEnough(stream, width, height)) {
    report(fromBuffer ? "Cannot load given buffer correctly. Please check file format."
                      : "Cannot load '" + name + "' file correctly. Please check file format.");
    return false;
  }
  const std::streamoff length = stream.pubseekoff(0, std::ios_base::end, std::ios_base::in);
  rewind(stream);
  const uint64_t least = leastFileBytes(format, stream, width, height);
  if (length >= 0 && uint64_t(length) < least) {
    report("The image of " + what + " (" + size + ") declares more pixel data than " +
           (fromBuffer ? "the buffer" : "the file") + " holds. Please check file format.");
    return false;
  }
  // Only plain bitmaps are read (see below): high-range and floating-point images are refused
  // before decoding them, which can take long on a malformed file.
  if (!plainBitmap) {
    report(fromBuffer
               ? "Cannot retrieve valid pixel format information for given buffer. Please check pixel format."
               : "Cannot retrieve valid pixel format information for '" + name + "' file. Please check pixel format.");
    return false;
  }
  if ((format == FIF_PCX && !isPCXLineWideEnough(stream, width)) || (format == FIF_ICO && !isIconDecodable(stream)) ||
      (format == FIF_DDS && !isDDSPixelSizeReadable(stream)) ||
      (format == FIF_CUT && !isCUTWithinItsRows(stream, width, height))) {
    report(fromBuffer ? "Cannot load given buffer correctly. Please check file format."
                      : "Cannot load '" + name + "' file correctly. Please check file format.");
    return false;
  }
  return true;
}

} // namespace

bool OvImageCodecs::openBitmap(std::streambuf& stream, int formatValue, const std::string& name, bool fromBuffer,
                               OvOpenedBitmap& opened) const
{
  const FREE_IMAGE_FORMAT format = FREE_IMAGE_FORMAT(formatValue);
  FreeImageIO io = streamIO();
  const std::string what = fromBuffer ? std::string("given buffer") : "'" + name + "' file";
  const uint64_t limit = getMaxPixelBytes();
  bool associatedAlpha = false;
  if (!isDecodableFile(stream, format, name, fromBuffer, associatedAlpha))
    return false;

  rewind(stream);
  FIBITMAP* bitmap = loadFromStream(format, &io, &stream, 0);
  if (bitmap == nullptr) {
    report(fromBuffer ? "Cannot load given buffer correctly. Please check file format."
                      : "Cannot load '" + name + "' file correctly. Please check file format.");
    return false;
  }
  if (freeImage().GetInfoHeader(bitmap) == nullptr || !freeImage().HasPixels(bitmap) ||
      freeImage().GetBits(bitmap) == nullptr) {
    report(fromBuffer ? "Cannot retrieve valid information for given buffer. Please check file format."
                      : "Cannot retrieve valid information for '" + name + "' file. Please check file format.");
    freeImage().Unload(bitmap);
    return false;
  }
  // The decoded size is checked again before any engine image is made: a reader may decode
  // more than its header declared (a GIF frame larger than its screen, for one).
  const uint64_t decodedWidth = freeImage().GetWidth(bitmap);
  const uint64_t decodedHeight = freeImage().GetHeight(bitmap);
  const uint64_t decodedPitch = (decodedWidth * std::max(freeImage().GetBPP(bitmap), 32u) + 31) / 32 * 4;
  if (decodedWidth == 0 || decodedHeight == 0 || decodedPitch > limit / decodedHeight) {
    report("The image of " + what + " (" + std::to_string(decodedWidth) + " x " + std::to_string(decodedHeight) +
           " pixels) is empty or larger than the " + std::to_string(limit) + " bytes this pack decodes.");
    freeImage().Unload(bitmap);
    return false;
  }
  const FREE_IMAGE_COLOR_TYPE colorType = tableColorType(bitmap);
  // Only plain bitmaps are read: 16-bit grey, high-range colour and floating-point images
  // would be taken as 8-bit pixels.
  opened.descriptor = freeImage().GetImageType(bitmap) == FIT_BITMAP
                          ? getPixelFormatDescriptor(colorType, freeImage().GetBPP(bitmap))
                          : std::string();
  if (format == FIF_PNG && colorType == FIC_RGB)
    opened.hasColorKey = readPNGColorKey(stream, opened.colorKey);
  opened.premultiplied = associatedAlpha && colorType == FIC_RGBALPHA && freeImage().GetBPP(bitmap) == 32;
  if (opened.descriptor.empty()) {
    report(fromBuffer
               ? "Cannot retrieve valid pixel format information for given buffer. Please check pixel format."
               : "Cannot retrieve valid pixel format information for '" + name + "' file. Please check pixel format.");
    freeImage().Unload(bitmap);
    return false;
  }
  opened.bitmap = bitmap;
  return true;
}

OvImage* OvImageCodecs::createOvImage(FIBITMAP* bitmap) const
{
  if (bitmap == nullptr || !startFreeImage())
    return nullptr;
  OvOpenedBitmap opened;
  opened.bitmap = bitmap;
  opened.descriptor = freeImage().GetImageType(bitmap) == FIT_BITMAP
                          ? getPixelFormatDescriptor(tableColorType(bitmap), freeImage().GetBPP(bitmap))
                          : std::string();
  if (opened.descriptor.empty())
    return nullptr;
  return createOvImage(opened, nullptr);
}

OvImage* OvImageCodecs::createOvImage(const OvOpenedBitmap& opened,
                                      const OvFoundation::OvLoadAttribute* attribute) const
{
  FIBITMAP* bitmap = opened.bitmap;
  const OvImageInterface::OvImageLoadAttribute* imageAttribute = toImageLoadAttribute(attribute);
  const uint64_t bitmapWidth = freeImage().GetWidth(bitmap);
  const uint64_t bitmapHeight = freeImage().GetHeight(bitmap);
  int64_t x = 0;
  int64_t y = 0;
  uint64_t width = bitmapWidth;
  uint64_t height = bitmapHeight;
  if (imageAttribute != nullptr && imageAttribute->loadMode == OvImageInterface::OvImageLoadAttribute::eRegionOnly) {
    x = imageAttribute->region[0];
    y = imageAttribute->region[1];
    if (x < 0 || y < 0 || uint64_t(x) >= bitmapWidth || uint64_t(y) >= bitmapHeight || imageAttribute->region[2] <= 0 ||
        imageAttribute->region[3] <= 0) {
      report("The part of the image to retrieve is not valid.");
      return nullptr;
    }
    width = std::min(uint64_t(imageAttribute->region[2]), bitmapWidth - uint64_t(x));
    height = std::min(uint64_t(imageAttribute->region[3]), bitmapHeight - uint64_t(y));
  }

  // The pixel format, with a palette image for palette bitmaps.
  const FREE_IMAGE_COLOR_TYPE colorType = tableColorType(bitmap);
  OvPixelFormat* format = nullptr;
  if (colorType == FIC_PALETTE) {
    const unsigned used = std::min(freeImage().GetColorsUsed(bitmap), 256u);
    const RGBQUAD* palette = freeImage().GetPalette(bitmap);
    if (used == 0 || palette == nullptr)
      return nullptr;
    const bool transparent = freeImage().IsTransparent(bitmap) != 0;
    const BYTE* table = freeImage().GetTransparencyTable(bitmap);
    const unsigned tableSize = unsigned(freeImage().GetTransparencyCount(bitmap));
    OvImage* colors =
        OvImage::create(*OvPixelFormat::create(transparent ? "R8G8B8A8" : "R8G8B8"), used, 0, 0, false, true);
    if (colors == nullptr)
      return nullptr;
    unsigned char* out = colors->editData();
    for (unsigned i = 0; i < used; ++i) {
      *out++ = palette[i].rgbRed;
      *out++ = palette[i].rgbGreen;
      *out++ = palette[i].rgbBlue;
      if (transparent)
        *out++ = table != nullptr && i < tableSize ? table[i] : 255;
    }
    format = OvPixelFormat::create(opened.descriptor, colors);
    if (format == nullptr) {
      colors->destroy(true);
      return nullptr;
    }
  } else if (isGrey(colorType)) {
    // A 1-bit grey file becomes an 8-bit grey image.
    format = OvPixelFormat::create("L8");
  } else {
    format = OvPixelFormat::create(opened.descriptor);
  }
  if (format == nullptr)
    return nullptr;

  OvImage* image = OvImage::create(*format, uint32_t(width), uint32_t(height), 0, false, true);
  if (image == nullptr)
    return nullptr;
  if (!copyImageData(image, bitmap, unsigned(x), unsigned(y))) {
    image->destroy(true);
    return nullptr;
  }
  if (opened.premultiplied && image->getPixelFormat().getFormatName() == "R8G8B8A8")
    unpremultiply(*image);

  const uint8_t* color = nullptr;
  uint8_t tolerance = 0;
  if (imageAttribute != nullptr && imageAttribute->useTransparentColor) {
    color = imageAttribute->transparentColor;
    tolerance = imageAttribute->transparentColorTolerance;
  } else if (opened.hasColorKey) {
    color = opened.colorKey;
  }
  if (color != nullptr) {
    if (OvImage* keyed = addTransparentColor(*image, color, tolerance)) {
      image->destroy(true);
      image = keyed;
    }
  }
  return image;
}

namespace {

// How the lines of a bitmap are copied into an image of a pixel format: looked up once for
// the whole image rather than for each of its lines (an image can have millions of them).
enum class OvLineKind
{
  e565,
  eRGB,
  eRGBA,
  ePalette,
  eGrey,
  eBits
};

OvLineKind lineKindOf(const std::string& name, unsigned depth, FREE_IMAGE_COLOR_TYPE colorType)
{
  if (name == "R5G6B5")
    return OvLineKind::e565;
  if (name == "R8G8B8")
    return OvLineKind::eRGB;
  if (name == "R8G8B8A8" && depth == 32)
    return OvLineKind::eRGBA;
  if (name == "P8")
    return OvLineKind::ePalette;
  if (name == "L8" && isGrey(colorType))
    return OvLineKind::eGrey;
  return OvLineKind::eBits;
}

// What every line of one copy shares: the bitmap's columns x .. x + width - 1 at its depth
// become the image's line; for a bit-for-bit copy, count bytes from offset, within pitch.
struct OvLineCopy
{
  OvLineKind kind;
  unsigned x;
  unsigned width;
  unsigned depth;
  bool is565;
  bool white;
  uint64_t offset;
  uint64_t count;
  uint64_t pitch;
};

// 16-bit pixels as R5G6B5 with red and blue exchanged; a bitmap of 5-5-5 masks widens its
// green. False for a bitmap that is not 16-bit.
bool copy565Line(const OvLineCopy& copy, const BYTE* in, unsigned char* out)
{
  if (copy.depth != 16)
    return false;
  for (unsigned i = 0; i < copy.width; ++i) {
    const BYTE* p = in + 2 * uint64_t(copy.x + i);
    const uint16_t v = uint16_t(p[0] | p[1] << 8);
    uint16_t w = 0;
    if (copy.is565)
      w = uint16_t((v >> 11) + (v & 0x7E0) + ((v & 0x1F) << 11));
    else
      w = uint16_t(((v >> 10) & 31) | (((v >> 5) & 31) << 1) << 5 | (v & 31) << 11);
    out[2 * i] = uint8_t(w & 0xFF);
    out[2 * i + 1] = uint8_t(w >> 8);
  }
  return true;
}

// Red, green and blue of 24- or 32-bit pixels; a line of another depth is left as it is.
void copyRGBLine(const OvLineCopy& copy, const BYTE* in, unsigned char* out)
{
  if (copy.depth != 24 && copy.depth != 32)
    return;
  const unsigned step = copy.depth / 8;
  for (unsigned i = 0; i < copy.width; ++i) {
    const BYTE* p = in + uint64_t(step) * (copy.x + i);
    out[3 * i] = p[FI_RGBA_RED];
    out[3 * i + 1] = p[FI_RGBA_GREEN];
    out[3 * i + 2] = p[FI_RGBA_BLUE];
  }
}

void copyRGBALine(const OvLineCopy& copy, const BYTE* in, unsigned char* out)
{
  for (unsigned i = 0; i < copy.width; ++i) {
    const BYTE* p = in + 4 * uint64_t(copy.x + i);
    out[4 * i] = p[FI_RGBA_RED];
    out[4 * i + 1] = p[FI_RGBA_GREEN];
    out[4 * i + 2] = p[FI_RGBA_BLUE];
    out[4 * i + 3] = p[FI_RGBA_ALPHA];
  }
}

// Palette indices of 1, 4 or 8 bits, one byte each. False for any other depth.
bool copyPaletteLine(const OvLineCopy& copy, const BYTE* in, unsigned char* out)
{
  if (copy.depth == 1) {
    for (unsigned i = 0; i < copy.width; ++i) {
      const unsigned bit = copy.x + i;
      out[i] = (in[bit >> 3] >> (7 - (bit & 7))) & 1;
    }
  } else if (copy.depth == 4) {
    for (unsigned i = 0; i < copy.width; ++i) {
      const unsigned nibble = copy.x + i;
      out[i] = (nibble & 1) == 0 ? in[nibble >> 1] >> 4 : in[nibble >> 1] & 0x0F;
    }
  } else if (copy.depth == 8) {
    std::memcpy(out, in + copy.x, copy.width);
  } else
    return false;
  return true;
}

// Grey levels of 1 or 8 bits, inverted for a minimum-is-white bitmap; a set bit is 255.
// False for any other depth.
bool copyGreyLine(const OvLineCopy& copy, const BYTE* in, unsigned char* out)
{
  if (copy.depth == 1) {
    for (unsigned i = 0; i < copy.width; ++i) {
      const unsigned bit = copy.x + i;
      const bool set = ((in[bit >> 3] >> (7 - (bit & 7))) & 1) != 0;
      out[i] = set != copy.white ? 255 : 0;
    }
  } else if (copy.depth == 8) {
    for (unsigned i = 0; i < copy.width; ++i)
      out[i] = copy.white ? uint8_t(255 - in[copy.x + i]) : in[copy.x + i];
  } else
    return false;
  return true;
}

// Bit for bit, never past the end of the scanline. False when the copy starts past it.
bool copyBitsLine(const OvLineCopy& copy, const BYTE* in, unsigned char* out)
{
  if (copy.offset >= copy.pitch)
    return false;
  std::memcpy(out, in + copy.offset, size_t(std::min(copy.count, copy.pitch - copy.offset)));
  return true;
}

// One line in the way of its kind. False, reported for an unknown palette or grey depth,
// when the copy cannot go on.
bool copyLine(const OvLineCopy& copy, const BYTE* in, unsigned char* out)
{
  switch (copy.kind) {
  case OvLineKind::e565:
    return copy565Line(copy, in, out);
  case OvLineKind::eRGB:
    copyRGBLine(copy, in, out);
    return true;
  case OvLineKind::eRGBA:
    copyRGBALine(copy, in, out);
    return true;
  case OvLineKind::ePalette:
  case OvLineKind::eGrey: {
    const bool copied =
        copy.kind == OvLineKind::ePalette ? copyPaletteLine(copy, in, out) : copyGreyLine(copy, in, out);
    if (!copied)
      report("Invalid palettised format.");
    return copied;
  }
  case OvLineKind::eBits:
    break;
  }
  return copyBitsLine(copy, in, out);
}

// The lines of an image, found once when they lie one stride apart (where they do not, each
// is asked for).
class OvImageLines
{
public:
  OvImageLines(OvImage& image, unsigned height)
    : mImage(image)
    , mFirst(image.editLine(0, 0))
  {
    unsigned char* const second = height > 1 ? image.editLine(1, 0) : nullptr;
    mStride = mFirst != nullptr && second != nullptr ? second - mFirst : 0;
    mEven = mFirst != nullptr &&
            (height <= 1 ||
             (second != nullptr && image.editLine(height - 1, 0) == mFirst + mStride * std::ptrdiff_t(height - 1)));
  }
  unsigned char* edit(unsigned row) const
  {
    return mEven ? mFirst + mStride * std::ptrdiff_t(row) : mImage.editLine(row, 0);
  }

private:
  OvImage& mImage;
  unsigned char* const mFirst;
  std::ptrdiff_t mStride = 0;
  bool mEven = false;
};

} // namespace

bool OvImageCodecs::copyImageData(OvImage* image, FIBITMAP* bitmap, unsigned x, unsigned y) const
{
  if (image == nullptr || bitmap == nullptr || image->getData() == nullptr || !startFreeImage())
    return false;
  const unsigned width = image->getWidth();
  const unsigned height = image->getImageType() == OvImageInterface::eImage1D ? 1u : image->getHeight();
  // The image never reaches past the bitmap.
  if (uint64_t(x) + width > freeImage().GetWidth(bitmap) || uint64_t(y) + height > freeImage().GetHeight(bitmap))
    return false;

  OvLineCopy copy;
  copy.depth = freeImage().GetBPP(bitmap);
  const FREE_IMAGE_COLOR_TYPE colorType = freeImage().GetColorType(bitmap);
  copy.kind = lineKindOf(image->getPixelFormat().getFormatName(), copy.depth, colorType);
  copy.x = x;
  copy.width = width;
  copy.is565 = copy.kind == OvLineKind::e565 && freeImage().GetGreenMask(bitmap) == FI16_565_GREEN_MASK;
  copy.white = colorType == FIC_MINISWHITE;
  const uint64_t bits = image->getPixelFormat().getBlockSize();
  copy.offset = bits * x / 8;
  copy.count = bits * width / 8;
  copy.pitch = freeImage().GetPitch(bitmap);

  const OvImageLines lines(*image, height);
  for (unsigned row = 0; row < height; ++row) {
    const BYTE* in = scanline(bitmap, y + row);
    unsigned char* out = lines.edit(row);
    if (in == nullptr || out == nullptr || !copyLine(copy, in, out))
      return false;
  }
  return true;
}

OvImage* OvImageCodecs::addTransparentColor(const OvImage& image, const uint8_t color[3], uint8_t tolerance)
{
  const std::string& name = image.getPixelFormat().getFormatName();
  if ((name != "R8G8B8" && name != "R8G8B8A8") || image.getPixelFormat().isPaletted()) {
    // Unlike the codecs' failures, this one is the codecs' own line on the standard error
    // stream and is reported nowhere else.
    std::cerr << "ImageCodecs::addTransparentColor : pixel format '" << name << "' not supported." << std::endl;
    return nullptr;
  }
  if (image.getData() == nullptr)
    return nullptr;
  const unsigned step = name == "R8G8B8" ? 3 : 4;
  OvImage* keyed = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), image.getWidth(), image.getHeight(),
                                   image.getDepth(), false, true);
  if (keyed == nullptr)
    return nullptr;
  const uint64_t pixels = image.getNbPixels();
  const unsigned char* in = image.getData();
  unsigned char* out = keyed->editData();
  bool matched = false;
  auto near = [tolerance](uint8_t a, uint8_t b) { return (a > b ? a - b : b - a) <= tolerance; };
  for (uint64_t i = 0; i < pixels; ++i, in += step, out += 4) {
    if (near(in[0], color[0]) && near(in[1], color[1]) && near(in[2], color[2])) {
      out[0] = out[1] = out[2] = out[3] = 0;
      matched = true;
    } else {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = step == 4 ? in[3] : 255;
    }
  }
  if (!matched) {
    keyed->destroy(true);
    return nullptr;
  }
  return keyed;
}

OvImage* OvImageCodecs::convertToFreeImage(const OvImage* image) const
{
  if (image == nullptr)
    return nullptr;
  const OvPixelFormat& format = image->getPixelFormat();
  std::string name = format.getFormatName();
  static const OvFoundation::OvRegexp red("R[0-9]+", true);
  static const OvFoundation::OvRegexp blue("B[0-9]+", true);
  const int r = red.search(name);
  const int b = blue.search(name);
  if (r < 0 || b < 0)
    return nullptr;
  auto digits = [&name](int at) {
    std::size_t end = std::size_t(at) + 1;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9')
      ++end;
    return end - std::size_t(at);
  };
  const std::size_t rLength = digits(r);
  const std::size_t bLength = digits(b);
  std::string redPart = name.substr(std::size_t(r), rLength);
  std::string bluePart = name.substr(std::size_t(b), bLength);
  redPart[0] = 'B';
  bluePart[0] = 'R';
  std::string swapped = name;
  if (r < b) {
    swapped.replace(std::size_t(b), bLength, bluePart);
    swapped.replace(std::size_t(r), rLength, redPart);
  } else {
    swapped.replace(std::size_t(r), rLength, redPart);
    swapped.replace(std::size_t(b), bLength, bluePart);
  }
  OvPixelFormat* target =
      OvPixelFormat::create(swapped, const_cast<OvGraphics::OvGraphicsObject*>(format.getColorTable()));
  if (target == nullptr)
    return nullptr;
  OvImage* converted =
      OvImage::create(*target, image->getWidth(), image->getHeight(), image->getDepth(), image->hasBorder(), true);
  if (converted == nullptr)
    return nullptr;
  OvGraphics::OvFormatConverterImageInterpolator converter;
  if (!converter.interpolate(*image, *converted)) {
    converted->destroy(true);
    return nullptr;
  }
  return converted;
}

uint32_t OvImageCodecs::createRedMask(const OvPixelFormat& format) const
{
  return lowMask(componentBits(format, OvPixelFormat::eRed));
}

uint32_t OvImageCodecs::createGreenMask(const OvPixelFormat& format) const
{
  const unsigned green = componentBits(format, OvPixelFormat::eGreen);
  return green == 0 ? 0u : lowMask(green) << componentBits(format, OvPixelFormat::eRed);
}

uint32_t OvImageCodecs::createBlueMask(const OvPixelFormat& format) const
{
  const unsigned blue = componentBits(format, OvPixelFormat::eBlue);
  const unsigned bits = format.getBlockSize();
  return blue == 0 || blue > bits ? 0u : lowMask(blue) << (bits - blue);
}

namespace {

// A colour table that becomes FreeImage's palette: pixels of red, green and blue bytes, with
// an alpha byte as the fourth when there are four.
bool isColorTableWritable(const OvImage& colors)
{
  const OvPixelFormat& format = colors.getPixelFormat();
  const unsigned bits = format.getBlockSize();
  if (colors.getData() == nullptr || (bits != 24 && bits != 32) ||
      colors.getDataBuffer()->getSize() < uint64_t(colors.getWidth()) * (bits / 8))
    return false;
  return componentByte(format, OvPixelFormat::eRed) >= 0 && componentByte(format, OvPixelFormat::eGreen) >= 0 &&
         componentByte(format, OvPixelFormat::eBlue) >= 0 &&
         (bits == 24 || componentByte(format, OvPixelFormat::eAlpha) >= 0);
}

} // namespace

FIBITMAP* OvImageCodecs::createFIBitmap(const OvImage* image) const
{
  if (!startFreeImage())
    return nullptr;
  const char* failure = "Can't create a FreeImage image from the given OvImage.";
  if (image == nullptr || image->getData() == nullptr || image->getWidth() == 0 ||
      image->getImageType() == OvImageInterface::eImage3D || image->getPixelFormat().isCompressed()) {
    report(failure);
    return nullptr;
  }
  const OvPixelFormat& format = image->getPixelFormat();
  const unsigned bits = format.getBlockSize();
  const unsigned width = image->getWidth();
  const unsigned height = image->getImageType() == OvImageInterface::eImage1D ? 1u : image->getHeight();
  // "R5G6B5" (red in the low bits) becomes FreeImage's 5-6-5 layout (red in the high bits),
  // which its writers know; "B5G6R5" and "B5G5R5A1" are FreeImage's 5-6-5 and 5-5-5 layouts
  // as they are.
  const std::string& name = format.getFormatName();
  const bool is565 = bits == 16 && name == "R5G6B5";
  const bool isFreeImage565 = bits == 16 && name == "B5G6R5";
  // Pixels that FreeImage's bitmaps would hold as something else (grey levels of 16 bits as
  // 5-5-5 colours, 4-bit or 3-3-2 colours as grey levels, depths it leaves blank) are not
  // written: the file would not be the picture.
  const bool oneByte = bits == 8 && format.getNbComponents() == 1;
  if ((bits == 8 && !oneByte) || (bits == 16 && !is565 && !isFreeImage565 && name != "B5G5R5A1") ||
      (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
    report(failure);
    return nullptr;
  }
  FIBITMAP* bitmap = is565 || isFreeImage565 ? freeImage().Allocate(int(width), int(height), 16, FI16_565_RED_MASK,
                                                                    FI16_565_GREEN_MASK, FI16_565_BLUE_MASK)
                                             : freeImage().Allocate(int(width), int(height), int(bits), 0, 0, 0);
  if (bitmap == nullptr) {
    report(failure);
    return nullptr;
  }
  const int redByte = componentByte(format, OvPixelFormat::eRed);
  const int greenByte = componentByte(format, OvPixelFormat::eGreen);
  const int blueByte = componentByte(format, OvPixelFormat::eBlue);
  const int alphaByte = componentByte(format, OvPixelFormat::eAlpha);
  if ((bits == 24 || bits == 32) && (redByte < 0 || greenByte < 0 || blueByte < 0 || (bits == 32 && alphaByte < 0))) {
    freeImage().Unload(bitmap);
    report(failure);
    return nullptr;
  }
  if (bits == 8) {
    RGBQUAD* palette = freeImage().GetPalette(bitmap);
    const OvImage* colors = dynamic_cast<const OvImage*>(format.getColorTable());
    if (colors == nullptr) {
      for (unsigned i = 0; i < 256; ++i) {
        palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = BYTE(i);
        palette[i].rgbReserved = 0;
      }
    } else if (isColorTableWritable(*colors)) {
      // Colours of three bytes, as the pack loads an opaque palette, or of four with their
      // alpha as the transparency table.
      const OvPixelFormat& entryFormat = colors->getPixelFormat();
      const unsigned step = entryFormat.getBlockSize() / 8;
      const int red = componentByte(entryFormat, OvPixelFormat::eRed);
      const int green = componentByte(entryFormat, OvPixelFormat::eGreen);
      const int blue = componentByte(entryFormat, OvPixelFormat::eBlue);
      const int alpha = componentByte(entryFormat, OvPixelFormat::eAlpha);
      BYTE transparency[256];
      std::memset(transparency, 255, sizeof(transparency));
      const unsigned entries = std::min(colors->getWidth(), 256u);
      const unsigned char* entry = colors->getData();
      for (unsigned i = 0; i < entries; ++i, entry += step) {
        palette[i].rgbRed = entry[red];
        palette[i].rgbGreen = entry[green];
        palette[i].rgbBlue = entry[blue];
        if (alpha >= 0)
          transparency[i] = entry[alpha];
      }
      if (alpha >= 0)
        freeImage().SetTransparencyTable(bitmap, transparency, 256);
    } else {
      report("Invalid palette in the OvImage, the resulting saved image will not be correct.");
    }
  }
  for (unsigned row = 0; row < height; ++row) {
    const unsigned char* in = image->getLine(row, 0);
    BYTE* out = freeImage().GetScanLine(bitmap, int(row));
    if (in == nullptr || out == nullptr)
      break;
    if (is565) {
      for (unsigned i = 0; i < width; ++i) {
        const uint16_t v = uint16_t(in[2 * i] | in[2 * i + 1] << 8);
        const uint16_t w = uint16_t((v >> 11) + (v & 0x7E0) + ((v & 0x1F) << 11));
        out[2 * i] = uint8_t(w & 0xFF);
        out[2 * i + 1] = uint8_t(w >> 8);
      }
    } else if (bits == 8 || bits == 16) {
      std::memcpy(out, in, size_t(width) * (bits / 8));
    } else if (bits == 24 || bits == 32) {
      const unsigned step = bits / 8;
      for (unsigned i = 0; i < width; ++i, in += step, out += step) {
        out[FI_RGBA_BLUE] = in[blueByte];
        out[FI_RGBA_GREEN] = in[greenByte];
        out[FI_RGBA_RED] = in[redByte];
        if (bits == 32)
          out[FI_RGBA_ALPHA] = in[alphaByte];
      }
    }
  }
  return bitmap;
}

bool OvImageCodecs::saveImage(const OvImage& source, int formatValue, const OvFoundation::OvSaveAttribute* attribute,
                              std::streambuf& stream) const
{
  const FREE_IMAGE_FORMAT format = FREE_IMAGE_FORMAT(formatValue);
  const OvImageInterface::OvImageSaveAttribute* imageAttribute = toImageSaveAttribute(attribute);
  const OvImage* image = &source;
  OvImage* keyed = nullptr;
  if (imageAttribute != nullptr && imageAttribute->useTransparentColor) {
    keyed = addTransparentColor(source, imageAttribute->transparentColor, 0);
    if (keyed != nullptr)
      image = keyed;
  }
  FIBITMAP* bitmap = createFIBitmap(image);
  if (bitmap == nullptr) {
    if (keyed != nullptr)
      keyed->destroy(true);
    return false;
  }
  if (format == FIF_JPEG && freeImage().GetBPP(bitmap) == 32) {
    FIBITMAP* converted = freeImage().ConvertTo24Bits(bitmap);
    freeImage().Unload(bitmap);
    bitmap = converted;
  }
  if (bitmap != nullptr && imageAttribute != nullptr && imageAttribute->quantize) {
    FIBITMAP* reduced = nullptr;
    if (freeImage().GetBPP(bitmap) == 32) {
      FIBITMAP* rgb = freeImage().ConvertTo24Bits(bitmap);
      reduced = rgb != nullptr ? freeImage().ColorQuantizeEx(rgb, FIQ_WUQUANT, 255, 0, nullptr) : nullptr;
      if (rgb != nullptr)
        freeImage().Unload(rgb);
      if (reduced != nullptr) {
        // Pixels without alpha take index 255, the only transparent entry.
        const int alpha = componentByte(image->getPixelFormat(), OvPixelFormat::eAlpha);
        const unsigned step = image->getPixelFormat().getBlockSize() / 8;
        const unsigned height = freeImage().GetHeight(reduced);
        for (unsigned row = 0; alpha >= 0 && row < height; ++row) {
          const unsigned char* in = image->getLine(row, 0);
          BYTE* out = freeImage().GetScanLine(reduced, int(row));
          for (unsigned i = 0; in != nullptr && i < freeImage().GetWidth(reduced); ++i)
            if (in[uint64_t(i) * step + unsigned(alpha)] == 0)
              out[i] = 255;
        }
        BYTE transparency[256];
        std::memset(transparency, 255, sizeof(transparency));
        transparency[255] = 0;
        freeImage().SetTransparencyTable(reduced, transparency, 256);
        freeImage().SetTransparent(reduced, TRUE);
      }
    } else if (freeImage().GetBPP(bitmap) == 24) {
      reduced = freeImage().ColorQuantize(bitmap, FIQ_WUQUANT);
    }
    if (reduced != nullptr) {
      freeImage().Unload(bitmap);
      bitmap = reduced;
    }
  }
  bool saved = false;
  if (bitmap != nullptr) {
    const int flags = format == FIF_JPEG && imageAttribute != nullptr ? int(imageAttribute->quality) : 0;
    FreeImageIO io = streamIO();
    saved = freeImage().SaveToHandle(format, bitmap, &io, &stream, flags) != 0;
    freeImage().Unload(bitmap);
  } else {
    report("Can't create a FreeImage image from the given OvImage.");
  }
  if (keyed != nullptr)
    keyed->destroy(true);
  stream.pubsync();
  return saved;
}

// -----------------------------------------------------------------------------------------

bool OvImageCodecs::internalLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute)
{
  if (!startFreeImage())
    return false;
  const OvFoundation::OvLoadAttribute* options = &attribute.getAttribute();
  const OvImageInterface::OvImageLoadAttribute* imageOptions = toImageLoadAttribute(options);
  const OvFoundation::OvType* expected = options->mRequestedType;
  const bool headerOnly =
      imageOptions != nullptr && imageOptions->loadMode == OvImageInterface::OvImageLoadAttribute::eHeaderOnly;
  if (headerOnly && expected != nullptr && expected != &OvGraphics::OvImageHeader::getType())
    return false;

  std::string extension;
  const OvURL opened =
      withoutFormatOption(url, extension).getAbsoluteURL(OvFoundation::OvResource::getThreadDirectory());
  OvFoundation::OvResource resource(opened);
  std::streambuf* file = resource.openStreamBuffer(OvFoundation::OvResource::eRead);
  if (file == nullptr) {
    report("Cannot open resource " + url.toString());
    return false;
  }
  OvWindowedReader windowed(*file);
  std::streambuf* stream = &windowed;
  const std::string fileName = opened.getFileName(true);
  FREE_IMAGE_FORMAT format = freeImage().GetFIFFromFilename((fileName + extension).c_str());
  if (format == FIF_UNKNOWN) {
    FreeImageIO io = streamIO();
    rewind(*stream);
    format = freeImage().GetFileTypeFromHandle(&io, stream, 0);
    rewind(*stream);
  }
  if (format == FIF_UNKNOWN) {
    report("Unknown file format for '" + fileName + "' file.");
    resource.closeStreamBuffer();
    return false;
  }
  OvOpenedBitmap bitmap;
  const bool open = openBitmap(*stream, format, fileName, false, bitmap);
  resource.closeStreamBuffer();
  if (!open)
    return false;

  if (headerOnly) {
    OvGraphics::OvImageHeader* header = new OvGraphics::OvImageHeader(
        freeImage().GetWidth(bitmap.bitmap), freeImage().GetHeight(bitmap.bitmap), bitmap.descriptor);
    freeImage().Unload(bitmap.bitmap);
    header->setURL(url);
    objects.push_back(header);
    return true;
  }
  OvImage* image = createOvImage(bitmap, options);
  freeImage().Unload(bitmap.bitmap);
  if (image != nullptr)
    image->setURL(url);
  OvObject* result = wrapImageToExpectedType(image, expected);
  if (result == nullptr) {
    report("Cannot retrieve valid image for '" + url.getPath() + "' file.");
    return false;
  }
  objects.push_back(result);
  return true;
}

OvObject* OvImageCodecs::loadFromBuffer(const void* data, unsigned size, const OvLoadAttribute& attribute)
{
  if ((data == nullptr && size != 0) || !startFreeImage())
    return nullptr;
  const OvFoundation::OvLoadAttribute* options = &attribute.getAttribute();
  const OvImageInterface::OvImageLoadAttribute* imageOptions = toImageLoadAttribute(options);
  // The bytes are only read: the buffer neither releases nor grows them.
  static char empty = 0;
  OvFoundation::OvMemoryBuffer stream(data != nullptr ? static_cast<char*>(const_cast<void*>(data)) : &empty, size,
                                      OvFoundation::OvMemoryBuffer::eNoDealloc);
  const std::string hint = imageOptions != nullptr ? imageOptions->formatHint : std::string();
  FREE_IMAGE_FORMAT format = freeImage().GetFIFFromFilename(("image." + hint).c_str());
  if (format == FIF_UNKNOWN) {
    FreeImageIO io = streamIO();
    rewind(stream);
    format = freeImage().GetFileTypeFromHandle(&io, &stream, 0);
    rewind(stream);
  }
  if (format == FIF_UNKNOWN) {
    report("Unknown file format for input buffer.");
    return nullptr;
  }
  OvOpenedBitmap bitmap;
  if (!openBitmap(stream, format, std::string(), true, bitmap))
    return nullptr;
  OvImage* image = createOvImage(bitmap, options);
  freeImage().Unload(bitmap.bitmap);
  OvObject* result = wrapImageToExpectedType(image, options->mRequestedType);
  if (result == nullptr)
    report("Cannot retrieve valid image for given buffer.");
  return result;
}

bool OvImageCodecs::internalSave(const OvURL& url, const std::vector<const OvObject*>& objects,
                                 const OvSaveAttribute& attribute)
{
  if (!startFreeImage())
    return false;
  if (objects.empty() || objects.front() == nullptr) {
    report("No object given.");
    return false;
  }
  const OvImage* image = OvImage::cast(objects.front());
  if (image == nullptr) {
    report("The object to be converted is not a OvImage.");
    return false;
  }
  const FREE_IMAGE_FORMAT format = freeImage().GetFIFFromFilename(url.getFileName(true).c_str());
  if (format == FIF_UNKNOWN) {
    report("Can't find the file type given the URL " + url.getLocalPath());
    return false;
  }
  if (!freeImage().FIFSupportsWriting(format)) {
    report("The '" + std::string(freeImage().GetFormatFromFIF(format)) + "' format cannot be written, URL " +
           url.getLocalPath());
    return false;
  }
  const OvURL resolved = url.getAbsoluteURL(OvFoundation::OvResource::getThreadDirectory());
  OvFoundation::OvResource resource(resolved);
  std::streambuf* stream = resource.openStreamBuffer(OvFoundation::OvResource::eWrite);
  if (stream == nullptr) {
    report("Cannot open resource " + url.toString());
    return false;
  }
  // An image that could not be written whole leaves the file it would have replaced as it was.
  if (!saveImage(*image, format, &attribute.getAttribute(), *stream)) {
    resource.abandonStreamBuffer();
    return false;
  }
  return resource.closeStreamBuffer();
}

bool OvImageCodecs::saveToBuffer(const OvObject* object, std::vector<uint8_t>& bytes, const OvSaveAttribute& attribute)
{
  if (!startFreeImage())
    return false;
  if (object == nullptr) {
    report("No object given.");
    return false;
  }
  const OvImage* image = OvImage::cast(object);
  if (image == nullptr) {
    report("The object to be converted is not a OvImage.");
    return false;
  }
  const OvImageInterface::OvImageSaveAttribute* imageAttribute = toImageSaveAttribute(&attribute.getAttribute());
  const std::string formatName = imageAttribute != nullptr ? imageAttribute->format : std::string();
  const FREE_IMAGE_FORMAT format = freeImage().GetFIFFromFilename(("image." + formatName).c_str());
  if (format == FIF_UNKNOWN || !freeImage().FIFSupportsWriting(format)) {
    report("Can't find the file type given the format " + formatName + ".");
    return false;
  }
  OvFoundation::OvMemoryBuffer stream;
  if (!saveImage(*image, format, imageAttribute, stream))
    return false;
  const int64_t size = stream.getSize();
  bytes.resize(size_t(size));
  if (size > 0)
    std::memcpy(bytes.data(), stream.getBuffer(), size_t(size));
  return true;
}

// -----------------------------------------------------------------------------------------
// Registration

void OvImageCodecs::registerCodec()
{
  if (msInstance != nullptr)
    return;
  msInstance = new OvImageCodecs();
  if (!OvCodecRegistration::hasIOManager())
    return;
  // One expression for every format: its copies share the compiled form.
  const OvFoundation::OvRegexp pattern(".*[\\?&]OvImageCodecs=\\.[a-z0-9]+(&.*)*(#.*)?", true);
  // The extensions that no other codec reads yet (the engine's "koa" object files are also
  // Koala pictures to FreeImage).
  auto unowned = [](const std::string& list) {
    std::string extensions;
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find(',', start);
      if (end == std::string::npos)
        end = list.size();
      const std::string extension = list.substr(start, end - start);
      std::vector<OvFoundation::OvCodec*> owners = OvCodecRegistration::codecsForExtension(extension);
      owners.erase(std::remove(owners.begin(), owners.end(), msInstance), owners.end());
      if (!extension.empty() && owners.empty())
        extensions += (extensions.empty() ? "" : ",") + extension;
      start = end + 1;
    }
    return extensions;
  };
  // The formats come from a table of what FreeImage answers, so that the library start
  // does not load FreeImage.
  for (const OvFormatEntry& entry : getFormatTable()) {
    const FREE_IMAGE_FORMAT format = FREE_IMAGE_FORMAT(entry.format);
    // A format the pack neither reads (its size is not known before decoding) nor writes
    // would only take its extensions from other codecs.
    const bool readable = entry.reads && (entry.readsWithoutPixels || isSizeReadByThePack(format));
    if (!readable && !entry.writes)
      continue;
    const std::string extensions = unowned(entry.extensions);
    if (extensions.empty())
      continue;
    OvCodecRegistration::registerType(*msInstance, entry.mime != nullptr ? entry.mime : "", extensions, pattern);
  }
  // Portable anymap files are read by content whatever the letters of their extension say;
  // FreeImage lists only "pbm", "pgm" and "ppm".
  const std::string anymap = unowned("pnm");
  if (!anymap.empty())
    OvCodecRegistration::registerType(*msInstance, "image/x-portable-anymap", anymap, pattern);
  OvCodecRegistration::registerType(*msInstance, "image/*", ",", OvFoundation::OvRegexp(std::string(), true));
}

void OvImageCodecs::unregisterCodec()
{
  OvCodecRegistration::release(msInstance);
}

void OvImageCodecs::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  registerCodec();
}

OV_CLASS_TYPE_DEFINITION(OvImageCodecs, "OvImageCodecs", OvCodec, 0)
{
  // The pack that registerCodec makes is the one the IO manager uses; one made by name is a
  // pack of its own, which the image library's start count keeps apart.
  block.setFactory([]() -> OvFoundation::OvObject* { return new OvImageCodecs(); });
}

void OvImageCodecs::finalizeClass()
{
  if (!leaveClassState())
    return;
  unregisterCodec();
  finalizeType();
}
