// Image files read by the image codec pack beside OpenSceneGraph's readers of the same files.
// The files are written here byte by byte (or by the pack's own writer for the lossy and
// tagged formats), then read by both; size, channels, row order and every pixel must agree.
//
// Conventions that differ between the two and are converted before comparing:
// - Row order: an engine image holds the bottom line of the picture as row 0. OpenSceneGraph
//   says with each image where its row 0 is (getOrigin); its PNG, BMP, Targa, GIF, SGI and
//   anymap readers give the bottom-left origin. Its DDS reader keeps the file's top line as
//   row 0 while the image says bottom-left, unless asked to turn it ("dds_flip"); its BMP
//   reader gives a top-down file (negative height) upside down.
// - Channels: OpenSceneGraph keeps what the file stores (grey, grey and alpha, BGR(A) from
//   DDS, S3TC blocks, a palette expanded to colours, 16-bit words widened by shifting); the
//   engine gives grey, 5-6-5 words, RGB, RGBA or palette indices with a colour table. Both
//   sides are turned into RGBA bytes; a picture without alpha has alpha 255 on both.
// - Compressed DDS blocks are decoded by the pack to RGBA; OpenSceneGraph keeps the blocks and
//   decodes a texel on request (getColor), less exactly: the blocks' own decoding is the judge.
// - Mip maps: the pack reads the top level of a DDS file only; OpenSceneGraph keeps them all.
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageCodecs.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#ifdef OV_TEST_WITH_OSG
// OpenSceneGraph's image header brings the system's GL header, which the engine's GL loader
// must come before (the tests of a program may share a translation unit).
#include <epoxy/gl.h>
#include <osg/Image>
#include <osg/Notify>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOsgPeerImageTestCases {

#ifndef OV_TEST_WITH_OSG

TEST(OvOsgPeerImageTest, NeedsOpenSceneGraph)
{
  GTEST_SKIP() << "OpenSceneGraph (libopenscenegraph-dev) was not found when the tests were configured";
}

#else

using namespace OvGraphics;
using OvFoundation::OvObject;
using OvFoundation::OvURL;

std::string le16(uint32_t v)
{
  return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}
std::string le32(uint32_t v)
{
  return le16(v & 0xFFFF) + le16(v >> 16);
}
std::string be16(uint32_t v)
{
  return {char((v >> 8) & 0xFF), char(v & 0xFF)};
}
std::string be32(uint32_t v)
{
  return be16(v >> 16) + be16(v & 0xFFFF);
}

// A picture as RGBA bytes, its line 0 at the top (as one looks at it).
struct Picture
{
  unsigned width = 0;
  unsigned height = 0;
  std::vector<uint8_t> rgba;

  const uint8_t* at(unsigned x, unsigned y) const { return &rgba[(size_t(y) * width + x) * 4]; }
  uint8_t* at(unsigned x, unsigned y) { return &rgba[(size_t(y) * width + x) * 4]; }
};

// A picture whose every pixel differs from its neighbours in each channel, so that a turned,
// mirrored, shifted or channel-swapped read shows. Odd sizes catch line padding.
Picture testPicture(unsigned width, unsigned height, bool alpha)
{
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.resize(size_t(width) * height * 4);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      uint8_t* p = picture.at(x, y);
      p[0] = uint8_t(x * 40 + y * 3 + 1);
      p[1] = uint8_t(y * 50 + x * 7 + 2);
      p[2] = uint8_t((x + 1) * (y + 2) * 11);
      p[3] = alpha ? uint8_t(255 - (x * 13 + y * 29)) : 255;
    }
  return picture;
}

// A grey picture (red = green = blue).
Picture greyPicture(unsigned width, unsigned height)
{
  Picture picture = testPicture(width, height, false);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      uint8_t* p = picture.at(x, y);
      p[1] = p[2] = p[0];
    }
  return picture;
}

// A picture of at most `count` colours, for palette files: pixel (x, y) takes entry
// (x + 2y) mod count of the palette below.
std::vector<uint8_t> paletteEntry(unsigned i, bool alpha)
{
  return {uint8_t(i * 37 + 5), uint8_t(255 - i * 23), uint8_t(i * 61 + 100), alpha ? uint8_t(i * 17) : uint8_t(255)};
}
unsigned paletteIndex(unsigned x, unsigned y, unsigned count)
{
  return (x + 2 * y) % count;
}
Picture palettePicture(unsigned width, unsigned height, unsigned count, bool alpha)
{
  Picture picture = testPicture(width, height, false);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      const std::vector<uint8_t> entry = paletteEntry(paletteIndex(x, y, count), alpha);
      std::copy(entry.begin(), entry.end(), picture.at(x, y));
    }
  return picture;
}

// Packs indices of `bits` bits into a line, the first pixel in the highest bits of a byte.
std::string packedLine(const std::vector<unsigned>& indices, unsigned bits)
{
  std::string line((indices.size() * bits + 7) / 8, '\0');
  for (size_t i = 0; i < indices.size(); ++i) {
    const size_t bit = i * bits;
    line[bit / 8] = char(uint8_t(line[bit / 8]) | (indices[i] << (8 - bits - bit % 8)));
  }
  return line;
}

// ---- PNG, deflate in stored blocks (no compressor needed) ----

uint32_t crc32(const std::string& bytes)
{
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string pngChunk(const std::string& type, const std::string& data)
{
  return be32(uint32_t(data.size())) + type + data + be32(crc32(type + data));
}

std::string zlibStored(const std::string& data)
{
  std::string out = "\x78\x01";
  size_t done = 0;
  do {
    const size_t size = std::min<size_t>(data.size() - done, 65535);
    const bool last = done + size == data.size();
    out += char(last ? 1 : 0);
    out += le16(uint32_t(size)) + le16(uint32_t(~size & 0xFFFF));
    out += data.substr(done, size);
    done += size;
  } while (done < data.size());
  uint32_t a = 1, b = 0;
  for (unsigned char c : data) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return out + be32((b << 16) | a);
}

// Lines top first, each without its filter byte.
std::string png(unsigned width, unsigned height, unsigned depth, unsigned colorType,
                const std::vector<std::string>& lines, const std::string& palette = std::string(),
                const std::string& transparency = std::string())
{
  std::string header = be32(width) + be32(height) + char(depth) + char(colorType) + std::string(3, '\0');
  std::string raw;
  for (const std::string& line : lines)
    raw += '\0' + line;
  std::string file = "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header);
  if (!palette.empty())
    file += pngChunk("PLTE", palette);
  if (!transparency.empty())
    file += pngChunk("tRNS", transparency);
  return file + pngChunk("IDAT", zlibStored(raw)) + pngChunk("IEND", "");
}

std::string pngOf(const Picture& picture, unsigned channels)
{
  std::vector<std::string> lines;
  for (unsigned y = 0; y < picture.height; ++y) {
    std::string line;
    for (unsigned x = 0; x < picture.width; ++x) {
      const uint8_t* p = picture.at(x, y);
      if (channels <= 2)
        line += char(p[0]);
      if (channels == 2)
        line += char(p[3]);
      if (channels >= 3)
        line += std::string(reinterpret_cast<const char*>(p), channels);
    }
    lines.push_back(line);
  }
  const unsigned types[] = {0, 0, 4, 2, 6};
  return png(picture.width, picture.height, 8, types[channels], lines);
}

std::string pngPaletteOf(unsigned width, unsigned height, unsigned bits, unsigned count, bool alpha)
{
  std::string palette, transparency;
  for (unsigned i = 0; i < count; ++i) {
    const std::vector<uint8_t> entry = paletteEntry(i, alpha);
    palette += std::string(reinterpret_cast<const char*>(entry.data()), 3);
    transparency += char(entry[3]);
  }
  std::vector<std::string> lines;
  for (unsigned y = 0; y < height; ++y) {
    std::vector<unsigned> indices;
    for (unsigned x = 0; x < width; ++x)
      indices.push_back(paletteIndex(x, y, count));
    lines.push_back(packedLine(indices, bits));
  }
  return png(width, height, bits, 3, lines, palette, alpha ? transparency : std::string());
}

// ---- BMP ----

std::string bmpOf(const Picture& picture, unsigned bits, bool topDown, unsigned count = 0)
{
  const unsigned stride = ((picture.width * bits + 31) / 32) * 4;
  std::string pixels;
  for (unsigned row = 0; row < picture.height; ++row) {
    const unsigned y = topDown ? row : picture.height - 1 - row;
    std::string line;
    if (bits <= 8) {
      std::vector<unsigned> indices;
      for (unsigned x = 0; x < picture.width; ++x)
        indices.push_back(paletteIndex(x, y, count));
      line = packedLine(indices, bits);
    } else {
      for (unsigned x = 0; x < picture.width; ++x) {
        const uint8_t* p = picture.at(x, y);
        line += {char(p[2]), char(p[1]), char(p[0])};
        if (bits == 32)
          line += char(p[3]);
      }
    }
    line.resize(stride, '\0');
    pixels += line;
  }
  std::string palette;
  for (unsigned i = 0; i < count; ++i) {
    const std::vector<uint8_t> entry = paletteEntry(i, false);
    palette += {char(entry[2]), char(entry[1]), char(entry[0]), '\0'};
  }
  const std::string info = le32(40) + le32(picture.width) +
                           le32(topDown ? uint32_t(-int32_t(picture.height)) : picture.height) + le16(1) + le16(bits) +
                           le32(0) + le32(uint32_t(pixels.size())) + le32(2835) + le32(2835) + le32(count) + le32(0);
  const uint32_t offset = uint32_t(14 + info.size() + palette.size());
  return "BM" + le32(uint32_t(offset + pixels.size())) + le32(0) + le32(offset) + info + palette + pixels;
}

// A 16-bit BMP of 5-5-5 words (no compression) or of 5-6-5 words (bit fields), bottom line
// first, and the picture it holds: each field widened by repeating its top bits.
std::string bmp16Of(unsigned width, unsigned height, bool sixBitGreen, Picture& picture)
{
  picture = testPicture(width, height, false);
  const unsigned stride = ((width * 16 + 31) / 32) * 4;
  const unsigned greenBits = sixBitGreen ? 6 : 5;
  std::string pixels;
  for (unsigned row = 0; row < height; ++row) {
    const unsigned y = height - 1 - row;
    std::string line;
    for (unsigned x = 0; x < width; ++x) {
      const unsigned r = (x * 5 + y * 3) & 31, g = (x * 9 + y * 7) & ((1u << greenBits) - 1), b = (x + y * 11) & 31;
      line += le16((r << (5 + greenBits)) | (g << 5) | b);
      uint8_t* p = picture.at(x, y);
      p[0] = uint8_t((r << 3) | (r >> 2));
      p[1] = uint8_t(sixBitGreen ? (g << 2) | (g >> 4) : (g << 3) | (g >> 2));
      p[2] = uint8_t((b << 3) | (b >> 2));
    }
    line.resize(stride, '\0');
    pixels += line;
  }
  const std::string masks = sixBitGreen ? le32(0xF800) + le32(0x07E0) + le32(0x001F) : std::string();
  const std::string info = le32(40) + le32(width) + le32(height) + le16(1) + le16(16) + le32(sixBitGreen ? 3 : 0) +
                           le32(uint32_t(pixels.size())) + le32(2835) + le32(2835) + le32(0) + le32(0);
  const uint32_t offset = uint32_t(14 + info.size() + masks.size());
  return "BM" + le32(uint32_t(offset + pixels.size())) + le32(0) + le32(offset) + info + masks + pixels;
}

// ---- GIF, its LZW codes kept at nine bits by a clear code before the table would grow ----

std::string gifOf(unsigned width, unsigned height, unsigned count, bool interlaced, int transparent)
{
  std::string file = "GIF89a" + le16(width) + le16(height) + char(0xF7) + char(0) + char(0);
  for (unsigned i = 0; i < 256; ++i) {
    const std::vector<uint8_t> entry = paletteEntry(i < count ? i : 0, false);
    file += std::string(reinterpret_cast<const char*>(entry.data()), 3);
  }
  if (transparent >= 0)
    file += std::string("\x21\xF9\x04\x01", 4) + le16(0) + char(transparent) + char(0);
  file += char(0x2C) + le16(0) + le16(0) + le16(width) + le16(height) + char(interlaced ? 0x40 : 0);
  std::vector<unsigned> order;
  if (interlaced) {
    const unsigned starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (unsigned y = starts[pass]; y < height; y += steps[pass])
        order.push_back(y);
  } else {
    for (unsigned y = 0; y < height; ++y)
      order.push_back(y);
  }
  std::vector<unsigned> codes = {256};
  unsigned sinceClear = 0;
  for (unsigned y : order)
    for (unsigned x = 0; x < width; ++x) {
      if (sinceClear == 254) {
        codes.push_back(256);
        sinceClear = 0;
      }
      codes.push_back(paletteIndex(x, y, count));
      ++sinceClear;
    }
  codes.push_back(257);
  std::string data;
  uint32_t buffer = 0;
  unsigned filled = 0;
  for (unsigned code : codes) {
    buffer |= code << filled;
    filled += 9;
    while (filled >= 8) {
      data += char(buffer & 0xFF);
      buffer >>= 8;
      filled -= 8;
    }
  }
  if (filled > 0)
    data += char(buffer & 0xFF);
  file += char(8);
  for (size_t done = 0; done < data.size(); done += 255) {
    const std::string block = data.substr(done, 255);
    file += char(block.size()) + block;
  }
  return file + char(0) + char(0x3B);
}

// The picture of such a GIF file, its transparent entry clear.
Picture gifPicture(unsigned width, unsigned height, unsigned count, int transparent)
{
  Picture picture = palettePicture(width, height, count, false);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x)
      if (int(paletteIndex(x, y, count)) == transparent)
        picture.at(x, y)[3] = 0;
  return picture;
}

// ---- Targa ----

std::string tgaPixel(const uint8_t* p, unsigned bits)
{
  if (bits == 8)
    return std::string(1, char(p[0]));
  std::string out = {char(p[2]), char(p[1]), char(p[0])};
  if (bits == 32)
    out += char(p[3]);
  return out;
}

// Type 2 (true colour), 3 (grey), 10 and 11 (their run-length forms) or 1 (colour-mapped).
std::string tgaOf(const Picture& picture, unsigned type, unsigned bits, bool topDown, unsigned count = 0)
{
  const bool mapped = type == 1;
  std::string file = {0, char(mapped ? 1 : 0), char(type)};
  file += le16(0) + le16(mapped ? count : 0) + char(mapped ? 24 : 0);
  file += le16(0) + le16(0) + le16(picture.width) + le16(picture.height) + char(bits);
  file += char((topDown ? 0x20 : 0x00) | (bits == 32 ? 8 : 0));
  for (unsigned i = 0; i < (mapped ? count : 0); ++i) {
    const std::vector<uint8_t> entry = paletteEntry(i, false);
    file += tgaPixel(entry.data(), 24);
  }
  for (unsigned row = 0; row < picture.height; ++row) {
    const unsigned y = topDown ? row : picture.height - 1 - row;
    if (type == 10 || type == 11) {
      // Runs of two equal pixels where the picture is widened to them, raw packets of one
      // otherwise: every line holds a run packet and a raw packet.
      for (unsigned x = 0; x < picture.width;) {
        if (x + 1 < picture.width && std::equal(picture.at(x, y), picture.at(x, y) + 4, picture.at(x + 1, y))) {
          file += char(0x81) + tgaPixel(picture.at(x, y), bits);
          x += 2;
        } else {
          file += char(0x00) + tgaPixel(picture.at(x, y), bits);
          x += 1;
        }
      }
    } else {
      for (unsigned x = 0; x < picture.width; ++x)
        file += mapped ? std::string(1, char(paletteIndex(x, y, count))) : tgaPixel(picture.at(x, y), bits);
    }
  }
  return file;
}

// ---- Portable anymaps ----

std::string pnmOf(const Picture& picture, char kind)
{
  const bool bits = kind == '1' || kind == '4';
  const bool grey = kind == '2' || kind == '5';
  const bool ascii = kind <= '3';
  std::ostringstream out;
  out << 'P' << kind << "\n# written by the test\n" << picture.width << ' ' << picture.height << '\n';
  if (!bits)
    out << "255\n";
  for (unsigned y = 0; y < picture.height; ++y) {
    std::vector<unsigned> line;
    for (unsigned x = 0; x < picture.width; ++x) {
      const uint8_t* p = picture.at(x, y);
      if (bits)
        line.push_back(p[0] < 128 ? 1u : 0u); // 1 is black
      else if (grey)
        line.push_back(p[0]);
      else
        line.insert(line.end(), {unsigned(p[0]), unsigned(p[1]), unsigned(p[2])});
    }
    if (bits && !ascii) {
      out << packedLine(line, 1);
    } else if (ascii) {
      for (unsigned v : line)
        out << v << ' ';
      out << '\n';
    } else {
      for (unsigned v : line)
        out << char(v);
    }
  }
  return out.str();
}

// A black-and-white picture for the bit maps: dark where the test picture's red is below 128.
Picture bitPicture(unsigned width, unsigned height)
{
  Picture picture = testPicture(width, height, false);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      uint8_t* p = picture.at(x, y);
      p[0] = p[1] = p[2] = p[0] < 128 ? 0 : 255;
    }
  return picture;
}

// ---- SGI, uncompressed: planes one after the other, each bottom line first ----

std::string sgiOf(const Picture& picture, unsigned channels)
{
  std::string file = be16(474) + char(0) + char(1) + be16(3) + be16(picture.width) + be16(picture.height) +
                     be16(channels) + be32(0) + be32(255) + be32(0);
  file += std::string(80, '\0') + be32(0);
  file.resize(512, '\0');
  const unsigned sources[4][4] = {{0}, {0, 3}, {0, 1, 2}, {0, 1, 2, 3}};
  for (unsigned c = 0; c < channels; ++c)
    for (unsigned row = 0; row < picture.height; ++row)
      for (unsigned x = 0; x < picture.width; ++x)
        file += char(picture.at(x, picture.height - 1 - row)[sources[channels - 1][c]]);
  return file;
}

// ---- DDS ----

const uint32_t cDXT1 = 0x31545844;
const uint32_t cDXT3 = 0x33545844;
const uint32_t cDXT5 = 0x35545844;

std::string ddsHeader(unsigned width, unsigned height, unsigned levels, uint32_t fourCC, unsigned linear)
{
  const uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000 | (levels > 1 ? 0x20000 : 0) | (fourCC != 0 ? 0x80000 : 0x8);
  std::string file =
      "DDS " + le32(124) + le32(flags) + le32(height) + le32(width) + le32(linear) + le32(0) + le32(levels);
  for (int i = 0; i < 11; ++i)
    file += le32(0);
  if (fourCC != 0)
    file += le32(32) + le32(0x4) + le32(fourCC) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0);
  else
    file += le32(32) + le32(0x41) + le32(0) + le32(32) + le32(0x00FF0000) + le32(0x0000FF00) + le32(0x000000FF) +
            le32(0xFF000000);
  file += le32(0x1000 | (levels > 1 ? 0x400008 : 0)) + le32(0) + le32(0) + le32(0) + le32(0);
  return file;
}

// Halves the picture by taking every other pixel: each level differs from the next.
Picture halve(const Picture& picture)
{
  Picture half;
  half.width = std::max(1u, picture.width / 2);
  half.height = std::max(1u, picture.height / 2);
  half.rgba.resize(size_t(half.width) * half.height * 4);
  for (unsigned y = 0; y < half.height; ++y)
    for (unsigned x = 0; x < half.width; ++x) {
      const uint8_t* from = picture.at(std::min(picture.width - 1, 2 * x + 1), std::min(picture.height - 1, 2 * y));
      std::copy(from, from + 4, half.at(x, y));
      half.at(x, y)[0] ^= 0x55;
    }
  return half;
}

// Top line first, A8R8G8B8 texels, every level of the chain.
std::string ddsUncompressed(const Picture& picture, unsigned levels)
{
  std::string file = ddsHeader(picture.width, picture.height, levels, 0, picture.width * 4);
  Picture level = picture;
  for (unsigned l = 0; l < levels; ++l) {
    for (unsigned y = 0; y < level.height; ++y)
      for (unsigned x = 0; x < level.width; ++x) {
        const uint8_t* p = level.at(x, y);
        file += {char(p[2]), char(p[1]), char(p[0]), char(p[3])};
      }
    level = halve(level);
  }
  return file;
}

// Blocks of 4 x 4 texels, the top row of blocks first. The colour endpoints and indices
// follow the block's place, so that blocks differ; for DXT1 the first endpoint is the larger
// (four colours, no transparency).
std::string ddsBlock(uint32_t fourCC, unsigned bx, unsigned by, unsigned level)
{
  const unsigned seed = bx * 7 + by * 13 + level * 5;
  uint16_t c0 = uint16_t(0x8000 | ((seed * 2741u) & 0x7FFF));
  uint16_t c1 = uint16_t((seed * 1237u) & 0x7FFF);
  std::string block;
  if (fourCC == cDXT3) {
    for (int i = 0; i < 8; ++i)
      block += char(uint8_t(seed * 29 + i * 37));
  } else if (fourCC == cDXT5) {
    const uint8_t a0 = uint8_t(200 + seed % 50), a1 = uint8_t(seed * 3 % 100);
    block += {char(a0), char(a1)};
    for (int i = 0; i < 6; ++i)
      block += char(uint8_t(seed * 41 + i * 91));
  }
  block += le16(c0) + le16(c1);
  for (int i = 0; i < 4; ++i)
    block += char(uint8_t(seed * 53 + i * 101 + 0x1B));
  return block;
}

std::string ddsCompressed(unsigned width, unsigned height, unsigned levels, uint32_t fourCC)
{
  const unsigned blockBytes = fourCC == cDXT1 ? 8 : 16;
  std::string file = ddsHeader(width, height, levels, fourCC, ((width + 3) / 4) * ((height + 3) / 4) * blockBytes);
  for (unsigned l = 0; l < levels; ++l) {
    const unsigned w = std::max(1u, width >> l), h = std::max(1u, height >> l);
    for (unsigned by = 0; by < (h + 3) / 4; ++by)
      for (unsigned bx = 0; bx < (w + 3) / 4; ++bx)
        file += ddsBlock(fourCC, bx, by, l);
  }
  return file;
}

// The top level of such a file decoded as S3TC defines it: endpoints widened by repeating
// their top bits, the third and fourth colours at a third and two thirds between them
// (rounded to nearest), DXT3 alpha as four-bit values, DXT5 alpha interpolated in sevenths or
// fifths.
Picture ddsReference(const std::string& file, unsigned width, unsigned height, uint32_t fourCC)
{
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.resize(size_t(width) * height * 4);
  const unsigned blockBytes = fourCC == cDXT1 ? 8 : 16;
  const unsigned char* data = reinterpret_cast<const unsigned char*>(file.data()) + 128;
  const auto widen = [](unsigned v, unsigned bits) { return (v << (8 - bits)) | (v >> (2 * bits - 8)); };
  for (unsigned by = 0; by < (height + 3) / 4; ++by)
    for (unsigned bx = 0; bx < (width + 3) / 4; ++bx) {
      const unsigned char* block = data + (by * ((width + 3) / 4) + bx) * blockBytes;
      const unsigned char* colour = block + (fourCC == cDXT1 ? 0 : 8);
      int ends[2][3];
      for (int e = 0; e < 2; ++e) {
        const unsigned v = colour[2 * e] | (colour[2 * e + 1] << 8);
        ends[e][0] = int(widen(v >> 11, 5));
        ends[e][1] = int(widen((v >> 5) & 63, 6));
        ends[e][2] = int(widen(v & 31, 5));
      }
      unsigned alphas[8] = {};
      if (fourCC == cDXT5) {
        alphas[0] = block[0];
        alphas[1] = block[1];
        for (unsigned i = 2; i < 8; ++i)
          alphas[i] = alphas[0] > alphas[1] ? ((8 - i) * alphas[0] + (i - 1) * alphas[1] + 3) / 7
                      : i < 6               ? ((6 - i) * alphas[0] + (i - 1) * alphas[1] + 2) / 5
                                            : (i == 6 ? 0 : 255);
      }
      for (unsigned j = 0; j < 4; ++j)
        for (unsigned i = 0; i < 4; ++i) {
          const unsigned x = bx * 4 + i, y = by * 4 + j;
          if (x >= width || y >= height)
            continue;
          const unsigned index = (colour[4 + j] >> (2 * i)) & 3;
          uint8_t* p = picture.at(x, y);
          for (int c = 0; c < 3; ++c)
            p[c] = uint8_t(index < 2    ? ends[index][c]
                           : index == 2 ? (2 * ends[0][c] + ends[1][c] + 1) / 3
                                        : (ends[0][c] + 2 * ends[1][c] + 1) / 3);
          const unsigned texel = j * 4 + i;
          if (fourCC == cDXT1) {
            p[3] = 255;
          } else if (fourCC == cDXT3) {
            const unsigned nibble = (block[texel / 2] >> (4 * (texel % 2))) & 15;
            p[3] = uint8_t(nibble * 17);
          } else {
            const uint64_t bits = uint64_t(block[2]) | uint64_t(block[3]) << 8 | uint64_t(block[4]) << 16 |
                                  uint64_t(block[5]) << 24 | uint64_t(block[6]) << 32 | uint64_t(block[7]) << 40;
            p[3] = uint8_t(alphas[(bits >> (3 * texel)) & 7]);
          }
        }
    }
  return picture;
}

// ---- Radiance, flat RGBE pixels (lines shorter than 8 are never run-length coded) ----

std::string hdrOf(unsigned width, unsigned height)
{
  std::ostringstream out;
  out << "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " << height << " +X " << width << "\n";
  std::string file = out.str();
  for (unsigned i = 0; i < width * height; ++i)
    file += {char(100 + i), char(50 + i), char(20 + i), char(128)};
  return file;
}

// A 16-bit grey PNG.
std::string png16(unsigned width, unsigned height)
{
  std::vector<std::string> lines;
  for (unsigned y = 0; y < height; ++y) {
    std::string line;
    for (unsigned x = 0; x < width; ++x)
      line += be16(x * 4099 + y * 257);
    lines.push_back(line);
  }
  return png(width, height, 16, 0, lines);
}

// What an engine image holds, as a picture: row 0 of the image is the bottom line.
::testing::AssertionResult engineToPicture(const OvImage& image, Picture& picture)
{
  const OvPixelFormat& format = image.getPixelFormat();
  const std::string name = format.getFormatName();
  const OvImage* palette = nullptr;
  unsigned paletteBytes = 0;
  if (name == "P8") {
    palette = dynamic_cast<const OvImage*>(format.getColorTable());
    if (palette == nullptr)
      return ::testing::AssertionFailure() << "a palette image without its colour table";
    paletteBytes = palette->getPixelFormat().getFormatName() == "R8G8B8A8" ? 4 : 3;
  } else if (name != "L8" && name != "R8G8B8" && name != "R8G8B8A8" && name != "R5G6B5") {
    return ::testing::AssertionFailure() << "pixel format " << name << " is not compared here";
  }
  picture.width = image.getWidth();
  picture.height = image.getHeight();
  picture.rgba.assign(size_t(picture.width) * picture.height * 4, 0);
  for (unsigned row = 0; row < picture.height; ++row) {
    const unsigned char* line = image.getLine(row, 0);
    for (unsigned x = 0; x < picture.width; ++x) {
      uint8_t* p = picture.at(x, picture.height - 1 - row);
      p[3] = 255;
      if (name == "L8") {
        p[0] = p[1] = p[2] = line[x];
      } else if (name == "R8G8B8") {
        std::copy(line + 3 * x, line + 3 * x + 3, p);
      } else if (name == "R8G8B8A8") {
        std::copy(line + 4 * x, line + 4 * x + 4, p);
      } else if (name == "R5G6B5") {
        // Red in the low bits; each field widened by repeating its top bits.
        const unsigned v = line[2 * x] | (line[2 * x + 1] << 8);
        const unsigned r = v & 31, g = (v >> 5) & 63, b = (v >> 11) & 31;
        p[0] = uint8_t((r << 3) | (r >> 2));
        p[1] = uint8_t((g << 2) | (g >> 4));
        p[2] = uint8_t((b << 3) | (b >> 2));
      } else {
        const unsigned index = line[x];
        if (index >= palette->getWidth())
          return ::testing::AssertionFailure()
                 << "index " << index << " past the " << palette->getWidth() << " colours";
        const unsigned char* entry = palette->getData() + index * paletteBytes;
        std::copy(entry, entry + paletteBytes, p);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

uint8_t toByte(float v)
{
  return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// What an OpenSceneGraph image holds, as a picture, turned by the origin it states.
Picture osgToPicture(const osg::Image& image)
{
  Picture picture;
  picture.width = unsigned(image.s());
  picture.height = unsigned(image.t());
  picture.rgba.resize(size_t(picture.width) * picture.height * 4);
  const bool bottomFirst = image.getOrigin() == osg::Image::BOTTOM_LEFT;
  for (unsigned t = 0; t < picture.height; ++t)
    for (unsigned s = 0; s < picture.width; ++s) {
      const osg::Vec4 color = image.getColor(s, t);
      uint8_t* p = picture.at(s, bottomFirst ? picture.height - 1 - t : t);
      for (int c = 0; c < 4; ++c)
        p[c] = toByte(color[c]);
    }
  return picture;
}

Picture upsideDown(const Picture& picture)
{
  Picture turned = picture;
  for (unsigned y = 0; y < picture.height; ++y)
    std::copy(picture.at(0, y), picture.at(0, y) + picture.width * 4, turned.at(0, picture.height - 1 - y));
  return turned;
}

// Pixel by pixel, each channel within the tolerance; the colour of a pixel that both give
// fully transparent is not compared (readers put what they like there).
::testing::AssertionResult samePicture(const Picture& ours, const Picture& theirs, unsigned tolerance = 0)
{
  if (ours.width != theirs.width || ours.height != theirs.height)
    return ::testing::AssertionFailure() << "ours is " << ours.width << " x " << ours.height << ", OpenSceneGraph's "
                                         << theirs.width << " x " << theirs.height;
  unsigned wrong = 0;
  std::ostringstream first;
  for (unsigned y = 0; y < ours.height; ++y)
    for (unsigned x = 0; x < ours.width; ++x) {
      const bool clear = ours.at(x, y)[3] == 0 && theirs.at(x, y)[3] == 0;
      for (int c = clear ? 3 : 0; c < 4; ++c) {
        const int a = ours.at(x, y)[c], b = theirs.at(x, y)[c];
        if (unsigned(std::abs(a - b)) > tolerance && wrong++ == 0)
          first << "pixel (" << x << ", " << y << ") from the top, channel " << c << ": ours " << a
                << ", OpenSceneGraph's " << b;
      }
    }
  if (wrong != 0)
    return ::testing::AssertionFailure() << wrong << " channel values differ; the first: " << first.str();
  return ::testing::AssertionSuccess();
}

// The picture with each channel cut to its top bits (red, green, blue, alpha).
Picture cut(const Picture& picture, const unsigned (&bits)[4])
{
  Picture result = picture;
  for (size_t i = 0; i < result.rgba.size(); ++i)
    result.rgba[i] = uint8_t(result.rgba[i] & (0xFF00u >> bits[i % 4]));
  return result;
}

// The picture made opaque.
Picture opaque(const Picture& picture)
{
  Picture result = picture;
  for (size_t i = 3; i < result.rgba.size(); i += 4)
    result.rgba[i] = 255;
  return result;
}

struct FileCase
{
  const char* name;
  std::string content;
  const char* engineFormat; // the pixel format the engine gives
  Picture picture;          // what both must read
  // OpenSceneGraph's BMP reader takes no notice of a negative height (lines stored top
  // first) and gives such a picture upside down; its rows are turned before comparing.
  bool peerUpsideDown = false;
  // The fourth byte of a 32-bit BMP without bit fields is reserved by the format; FreeImage,
  // and so the pack, reads it as alpha unless it is 255 everywhere, OpenSceneGraph leaves it.
  bool peerOpaque = false;
  // 5-6-5 and 5-5-5 words: the pack gives the words (a 5-bit green widened by a zero bit),
  // OpenSceneGraph bytes whose fields are shifted up without filling the low bits; both are
  // compared on the bits the file holds: the green bits of the words here (0 for other files).
  unsigned wordGreenBits = 0;
};

class OvOsgPeerImageTest : public Testing::OvResourceReportTest
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-osg-peer-image-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mRoot = pattern;
    ASSERT_NE(Codecs::OvImageCodecs::get(), nullptr);
    // OpenSceneGraph's TIFF reader notes every tag it does not know.
    osg::setNotifyLevel(osg::WARN);
  }
  void TearDown() override
  {
    for (OvImage* image : mHeld) {
      image->removeReference();
      image->destroy(true);
    }
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
    Testing::OvResourceReportTest::TearDown();
  }

  std::string path(const std::string& name) const { return mRoot + "/" + name; }
  void write(const std::string& name, const std::string& content) const
  {
    std::ofstream file(path(name), std::ios::binary);
    file << content;
  }

  // OpenSceneGraph's reader for the file's extension, loaded on demand; null when its plug-in
  // is not installed.
  static bool peerReads(const std::string& name)
  {
    const std::string extension = std::filesystem::path(name).extension().string().substr(1);
    return osgDB::Registry::instance()->getReaderWriterForExtension(extension) != nullptr;
  }

  osg::ref_ptr<osg::Image> peerRead(const std::string& name) const { return osgDB::readRefImageFile(path(name)); }

  // The engine image of the file, held until the test ends; null with the load's reports.
  OvImage* engineRead(const std::string& name)
  {
    OvURL where;
    where.fromLocalPath(path(name));
    OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> attribute = new OvFoundation::OvLoadAttribute;
    attribute->mRequestedType = &OvImage::getType();
    std::vector<OvObject*> objects;
    OvFoundation::OvIOManager::get().loadObjects(where, objects, *attribute);
    for (OvObject* object : objects) {
      OvImage* image = OvImage::cast(object);
      if (image != nullptr) {
        image->addReference();
        mHeld.push_back(image);
      } else {
        object->destroy();
      }
    }
    return objects.size() == 1 ? OvImage::cast(objects[0]) : nullptr;
  }

  bool saveEngine(const std::string& name, const OvImage& image)
  {
    OvURL where;
    where.fromLocalPath(path(name));
    OvFoundation::OvRCPointer<OvFoundation::OvSaveAttribute> attribute = new OvFoundation::OvSaveAttribute;
    return OvFoundation::OvIOManager::get().saveObjects(where, {&image}, *attribute);
  }

  // Every file is read by both into the same picture, which is also the picture written.
  void compareFiles(const std::vector<FileCase>& cases, unsigned tolerance = 0)
  {
    for (const FileCase& row : cases) {
      SCOPED_TRACE(row.name);
      if (!peerReads(row.name)) {
        ADD_FAILURE() << "OpenSceneGraph has no reader for " << row.name;
        continue;
      }
      write(row.name, row.content);
      OvImage* ours = engineRead(row.name);
      osg::ref_ptr<osg::Image> theirs = peerRead(row.name);
      ASSERT_NE(ours, nullptr);
      ASSERT_TRUE(theirs.valid());
      EXPECT_EQ(ours->getPixelFormat().getFormatName(), row.engineFormat);
      Picture engine;
      ASSERT_TRUE(engineToPicture(*ours, engine));
      Picture peer = osgToPicture(*theirs);
      Picture written = row.picture;
      if (row.peerUpsideDown) {
        EXPECT_FALSE(samePicture(engine, peer, tolerance)) << "OpenSceneGraph now reads top-down lines";
        peer = upsideDown(peer);
      }
      if (row.wordGreenBits != 0) {
        const unsigned bits[4] = {5, row.wordGreenBits, 5, 8};
        engine = cut(engine, bits);
        peer = cut(peer, bits);
        written = cut(written, bits);
      }
      EXPECT_TRUE(samePicture(engine, written, tolerance)) << "engine beside the picture written";
      if (row.peerOpaque) {
        EXPECT_FALSE(samePicture(engine, peer, tolerance)) << "OpenSceneGraph now reads the fourth byte";
        engine = opaque(engine);
      }
      EXPECT_TRUE(samePicture(engine, peer, tolerance)) << "engine beside OpenSceneGraph";
    }
    EXPECT_TRUE(mReports.take().empty());
  }

  std::string mRoot;
  std::vector<OvImage*> mHeld;
};

TEST_F(OvOsgPeerImageTest, UncompressedFilesOfEachLayoutReadAlike)
{
  const Picture colours = testPicture(7, 5, false);
  const Picture translucent = testPicture(7, 5, true);
  const Picture grey = greyPicture(7, 5);
  const Picture bits = bitPicture(11, 3);
  Picture words555, words565;
  const std::string bmp555 = bmp16Of(7, 5, false, words555);
  const std::string bmp565 = bmp16Of(7, 5, true, words565);
  const std::vector<FileCase> cases = {
      {"grey.png", pngOf(grey, 1), "L8", grey},
      {"grey-alpha.png", pngOf(translucent, 2), "R8G8B8A8",
       [&] {
         Picture p = translucent;
         for (unsigned i = 0; i < p.rgba.size(); i += 4)
           p.rgba[i + 1] = p.rgba[i + 2] = p.rgba[i];
         return p;
       }()},
      {"rgb.png", pngOf(colours, 3), "R8G8B8", colours},
      {"rgba.png", pngOf(translucent, 4), "R8G8B8A8", translucent},
      {"palette-1.png", pngPaletteOf(13, 3, 1, 2, false), "P8", palettePicture(13, 3, 2, false)},
      {"palette-2.png", pngPaletteOf(9, 3, 2, 4, false), "P8", palettePicture(9, 3, 4, false)},
      {"palette-4.png", pngPaletteOf(7, 4, 4, 11, false), "P8", palettePicture(7, 4, 11, false)},
      {"palette-8.png", pngPaletteOf(7, 4, 8, 5, false), "P8", palettePicture(7, 4, 5, false)},
      {"palette-alpha.png", pngPaletteOf(7, 4, 8, 6, true), "P8", palettePicture(7, 4, 6, true)},
      {"bottom-up.bmp", bmpOf(colours, 24, false), "R8G8B8", colours},
      {"top-down.bmp", bmpOf(colours, 24, true), "R8G8B8", colours, true},
      {"palette-1.bmp", bmpOf(palettePicture(13, 3, 2, false), 1, false, 2), "P8", palettePicture(13, 3, 2, false)},
      {"palette-4.bmp", bmpOf(palettePicture(7, 4, 11, false), 4, false, 11), "P8", palettePicture(7, 4, 11, false)},
      {"palette-8.bmp", bmpOf(palettePicture(7, 4, 9, false), 8, false, 9), "P8", palettePicture(7, 4, 9, false)},
      {"palette-top-down.bmp", bmpOf(palettePicture(7, 4, 9, false), 8, true, 9), "P8", palettePicture(7, 4, 9, false),
       true},
      {"words-555.bmp", bmp555, "R5G6B5", words555, false, false, 5},
      {"words-565.bmp", bmp565, "R5G6B5", words565, false, false, 6},
      {"alpha.bmp", bmpOf(translucent, 32, false), "R8G8B8A8", translucent, false, true},
      {"lines.gif", gifOf(13, 11, 7, false, -1), "P8", gifPicture(13, 11, 7, -1)},
      {"interlaced.gif", gifOf(13, 11, 7, true, -1), "P8", gifPicture(13, 11, 7, -1)},
      {"transparent.gif", gifOf(13, 11, 7, false, 3), "P8", gifPicture(13, 11, 7, 3)},
      {"long.gif", gifOf(40, 20, 200, false, -1), "P8", gifPicture(40, 20, 200, -1)},
      {"bottom-up.tga", tgaOf(colours, 2, 24, false), "R8G8B8", colours},
      {"top-down.tga", tgaOf(colours, 2, 24, true), "R8G8B8", colours},
      {"alpha-bottom-up.tga", tgaOf(translucent, 2, 32, false), "R8G8B8A8", translucent},
      {"alpha-top-down.tga", tgaOf(translucent, 2, 32, true), "R8G8B8A8", translucent},
      {"grey.tga", tgaOf(grey, 3, 8, false), "L8", grey},
      {"mapped.tga", tgaOf(palettePicture(7, 4, 9, false), 1, 8, false, 9), "P8", palettePicture(7, 4, 9, false)},
      {"runs.tga", tgaOf(colours, 10, 24, false), "R8G8B8", colours},
      {"runs-top-down.tga", tgaOf(colours, 10, 24, true), "R8G8B8", colours},
      {"grey-binary.pgm", pnmOf(grey, '5'), "L8", grey},
      {"grey-text.pgm", pnmOf(grey, '2'), "L8", grey},
      {"colour-binary.ppm", pnmOf(colours, '6'), "R8G8B8", colours},
      {"colour-text.ppm", pnmOf(colours, '3'), "R8G8B8", colours},
      {"bits-binary.pbm", pnmOf(bits, '4'), "L8", bits},
      {"bits-text.pbm", pnmOf(bits, '1'), "L8", bits},
      {"grey.rgb", sgiOf(grey, 1), "L8", grey},
      {"colour.rgb", sgiOf(colours, 3), "R8G8B8", colours},
      {"alpha.rgba", sgiOf(translucent, 4), "R8G8B8A8", translucent},
  };
  compareFiles(cases);
}

// Grey files of fewer than eight bits a sample, and Targa files of 16-bit and run-length grey
// pixels.
TEST_F(OvOsgPeerImageTest, NarrowGreyAndWordFilesReadAlike)
{
  const auto greyPNG = [](unsigned width, unsigned height, unsigned bits, Picture& picture) {
    picture = testPicture(width, height, false);
    std::vector<std::string> lines;
    const unsigned top = (1u << bits) - 1;
    for (unsigned y = 0; y < height; ++y) {
      std::vector<unsigned> levels;
      for (unsigned x = 0; x < width; ++x) {
        const unsigned level = (x * 3 + y * 5) % (top + 1);
        levels.push_back(level);
        uint8_t* p = picture.at(x, y);
        p[0] = p[1] = p[2] = uint8_t(level * 255 / top);
      }
      lines.push_back(packedLine(levels, bits));
    }
    return png(width, height, bits, 0, lines);
  };
  Picture grey1, grey2, grey4;
  const std::string png1 = greyPNG(13, 3, 1, grey1);
  const std::string png2 = greyPNG(13, 3, 2, grey2);
  const std::string png4 = greyPNG(13, 3, 4, grey4);
  const Picture grey = greyPicture(7, 5);
  // Opaque 1-5-5-5 words, bottom line first.
  Picture words = testPicture(7, 5, false);
  std::string tga16 = {0, 0, 2};
  tga16 += le16(0) + le16(0) + char(0) + le16(0) + le16(0) + le16(7) + le16(5) + char(16) + char(1);
  for (unsigned row = 0; row < 5; ++row)
    for (unsigned x = 0; x < 7; ++x) {
      const unsigned y = 4 - row, r = (x * 5 + y * 3) & 31, g = (x * 9 + y * 7) & 31, b = (x + y * 11) & 31;
      tga16 += le16(0x8000 | (r << 10) | (g << 5) | b);
      uint8_t* p = words.at(x, y);
      p[0] = uint8_t((r << 3) | (r >> 2));
      p[1] = uint8_t((g << 3) | (g >> 2));
      p[2] = uint8_t((b << 3) | (b >> 2));
    }
  const std::vector<FileCase> cases = {
      {"words.tga", tga16, "R5G6B5", words, false, false, 5},
      {"grey-1.png", png1, "L8", grey1},
      {"grey-2.png", png2, "L8", grey2},
      // FreeImage keeps 4-bit samples as nibbles over a grey palette.
      {"grey-4.png", png4, "P8", grey4},
      {"grey-runs.tga", tgaOf(grey, 11, 8, false), "L8", grey},
  };
  compareFiles(cases);
}

// DDS files with mip maps. OpenSceneGraph keeps a DDS file's top line as its row 0 although
// its images say that row 0 is the bottom; asked to ("dds_flip") it turns the picture to its
// stated origin. OpenSceneGraph keeps every level, the pack the top one. Compressed blocks are
// decoded by the pack as S3TC defines them, within a step (its decoder widens the endpoint
// colours by scaling down, not by repeating their top bits).
TEST_F(OvOsgPeerImageTest, DDSFilesReadAlikeAtTheirTopLevel)
{
  const Picture colours = testPicture(7, 5, true);
  const Picture translucent = testPicture(8, 4, true);
  const struct
  {
    const char* name;
    std::string content;
    unsigned width, height, levels;
    uint32_t fourCC;
    const char* engineFormat;
  } cases[] = {
      {"single.dds", ddsUncompressed(colours, 1), 7, 5, 1, 0, "R8G8B8A8"},
      {"levels.dds", ddsUncompressed(translucent, 4), 8, 4, 4, 0, "R8G8B8A8"},
      // Without transparent texels the pack's bitmap counts as colour only.
      {"dxt1.dds", ddsCompressed(16, 8, 5, cDXT1), 16, 8, 5, cDXT1, "R8G8B8"},
      {"dxt3.dds", ddsCompressed(8, 8, 4, cDXT3), 8, 8, 4, cDXT3, "R8G8B8A8"},
      {"dxt5.dds", ddsCompressed(16, 16, 5, cDXT5), 16, 16, 5, cDXT5, "R8G8B8A8"},
  };
  ASSERT_TRUE(peerReads("a.dds")) << "OpenSceneGraph has no DDS reader";
  const osg::ref_ptr<osgDB::Options> flip = new osgDB::Options("dds_flip");
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    write(row.name, row.content);
    OvImage* ours = engineRead(row.name);
    osg::ref_ptr<osg::Image> asStored = peerRead(row.name);
    osg::ref_ptr<osg::Image> turned = osgDB::readRefImageFile(path(row.name), flip.get());
    ASSERT_NE(ours, nullptr);
    ASSERT_TRUE(asStored.valid());
    ASSERT_TRUE(turned.valid());
    EXPECT_EQ(ours->getPixelFormat().getFormatName(), row.engineFormat);
    EXPECT_EQ(asStored->getNumMipmapLevels(), row.levels);
    Picture engine;
    ASSERT_TRUE(engineToPicture(*ours, engine));
    const Picture peer = osgToPicture(*turned);
    EXPECT_TRUE(samePicture(upsideDown(osgToPicture(*asStored)), peer));
    if (row.fourCC == 0) {
      EXPECT_TRUE(samePicture(engine, peer)) << "engine beside OpenSceneGraph";
      EXPECT_TRUE(samePicture(engine, row.levels == 1 ? colours : translucent)) << "engine beside the picture written";
      continue;
    }
    // OpenSceneGraph's texel decoder is off by up to three steps even on endpoint colours: the
    // S3TC decoding is the judge here, OpenSceneGraph's only for sizes, levels and alpha order.
    const Picture reference = ddsReference(row.content, row.width, row.height, row.fourCC);
    EXPECT_TRUE(samePicture(engine, reference, 1)) << "engine beside the S3TC decoding";
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Files written by the pack from engine images of each layout are read by OpenSceneGraph as
// the engine reads them back, and as the image was. A smooth JPEG file is decoded by each within
// twelve steps of the other (their inverse transforms and colour upsampling round apart; a
// turned or channel-swapped read of this picture is off by far more).
TEST_F(OvOsgPeerImageTest, FilesThePackWritesReadAlike)
{
  const auto image = [this](const std::string& format, const Picture& picture) {
    OvImage* made = OvImage::create(*OvPixelFormat::create(format), picture.width, picture.height, 0, false, true);
    made->addReference();
    mHeld.push_back(made);
    const unsigned bytes = format == "L8" ? 1 : format == "R8G8B8" ? 3 : 4;
    for (unsigned row = 0; row < picture.height; ++row)
      for (unsigned x = 0; x < picture.width; ++x)
        std::copy(picture.at(x, picture.height - 1 - row), picture.at(x, picture.height - 1 - row) + bytes,
                  made->editData() + (size_t(row) * picture.width + x) * bytes);
    return made;
  };
  const Picture colours = testPicture(9, 6, false);
  const Picture translucent = testPicture(9, 6, true);
  const Picture grey = greyPicture(9, 6);
  // JPEG keeps smooth pictures close to what they were.
  Picture smooth = testPicture(16, 16, false);
  for (unsigned y = 0; y < 16; ++y)
    for (unsigned x = 0; x < 16; ++x) {
      uint8_t* p = smooth.at(x, y);
      p[0] = uint8_t(40 + x * 10);
      p[1] = uint8_t(200 - y * 8);
      p[2] = uint8_t(60 + (x + y) * 4);
    }
  const struct
  {
    const char* name;
    const char* format;
    const Picture& picture;
    bool lossy;
  } cases[] = {
      {"rgb.png", "R8G8B8", colours, false},
      {"rgba.png", "R8G8B8A8", translucent, false},
      {"grey.png", "L8", grey, false},
      {"rgb.tga", "R8G8B8", colours, false},
      {"rgba.tga", "R8G8B8A8", translucent, false},
      {"rgb.bmp", "R8G8B8", colours, false},
      {"grey.bmp", "L8", grey, false},
      {"rgb.tif", "R8G8B8", colours, false},
      {"rgba.tif", "R8G8B8A8", translucent, false},
      {"rgb.ppm", "R8G8B8", colours, false},
      {"grey.pgm", "L8", grey, false},
      {"rgb.jpg", "R8G8B8", smooth, true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    if (!peerReads(row.name)) {
      ADD_FAILURE() << "OpenSceneGraph has no reader for " << row.name;
      continue;
    }
    ASSERT_TRUE(saveEngine(row.name, *image(row.format, row.picture)));
    OvImage* ours = engineRead(row.name);
    osg::ref_ptr<osg::Image> theirs = peerRead(row.name);
    ASSERT_NE(ours, nullptr);
    ASSERT_TRUE(theirs.valid());
    Picture engine;
    ASSERT_TRUE(engineToPicture(*ours, engine));
    EXPECT_TRUE(samePicture(engine, osgToPicture(*theirs), row.lossy ? 12 : 0)) << "engine beside OpenSceneGraph";
    if (!row.lossy) {
      EXPECT_TRUE(samePicture(engine, row.picture)) << "engine beside the image written";
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// High-range and floating-point files, which OpenSceneGraph reads, are refused by the pack
// with its report, and give no image.
TEST_F(OvOsgPeerImageTest, HighRangeFilesAreRefusedWithAReport)
{
  std::string pgm16 = "P5\n3 2\n65535\n";
  for (unsigned i = 0; i < 6; ++i)
    pgm16 += be16(i * 9000);
  const struct
  {
    const char* name;
    std::string content;
  } cases[] = {{"grey16.png", png16(5, 3)}, {"grey16.pgm", pgm16}, {"radiance.hdr", hdrOf(4, 3)}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    write(row.name, row.content);
    if (peerReads(row.name)) {
      osg::ref_ptr<osg::Image> theirs = peerRead(row.name);
      ASSERT_TRUE(theirs.valid());
      EXPECT_NE(theirs->getDataType(), GLenum(GL_UNSIGNED_BYTE));
    }
    mReports.take();
    EXPECT_EQ(engineRead(row.name), nullptr);
    EXPECT_FALSE(mReports.take().empty());
  }
}

#endif

} // namespace OvOsgPeerImageTestCases
