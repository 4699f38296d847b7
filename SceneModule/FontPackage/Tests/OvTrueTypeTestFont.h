#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace OvGraphics {
namespace Testing {

// A small TrueType file made in memory, so that the font loaders can be tested and fuzzed on
// bytes of this tree alone (no installed face). The face maps 'A', 'B' and 'C' to three glyphs
// on a 1000-unit em: a square (straight contour), a ring of conic curves (two contours, the inner
// one reversed) and a triangle (or a line of no width); every other code maps to the empty
// glyph 0. The tables are
// those FreeType reads for an outline face: head, hhea, maxp, cmap (format 4), loca, glyf, hmtx,
// name (family and style) and post (version 3).
class OvTrueTypeTestFont
{
public:
  // One point of a contour, in font units; off the curve it is a conic control point.
  struct OvPoint
  {
    int16_t mX;
    int16_t mY;
    bool mOnCurve;
  };

  struct OvOptions
  {
    std::string mFamily = "Ov Test Sans";
    // Offsets in glyf as 32-bit values (head's indexToLocFormat 1) rather than 16-bit halves.
    bool mLongOffsets = false;
    // head's macStyle bits: bold 1, italic 2.
    uint16_t mMacStyle = 0;
    // 'C' as a contour of no width (a vertical line), which renders to a bitmap of no columns.
    bool mFlatTriangle = false;
    // head's units per em: the smaller, the larger every glyph at a given size (FreeType reads
    // 16 to 16384).
    uint16_t mUnitsPerEm = 1000;
    // .notdef, the glyph of every code the face lacks, as a box rather than no outline.
    bool mNotdefBox = false;
    // Contours of 'C' in place of the triangle, when not empty (at most 16 points in all).
    std::vector<std::vector<OvPoint>> mGlyphC;
  };

  static std::vector<uint8_t> make() { return make(OvOptions()); }

  static std::vector<uint8_t> make(const OvOptions& options)
  {
    std::vector<std::vector<uint8_t>> glyphs;
    if (options.mNotdefBox)
      glyphs.push_back(glyph({{{50, 0, true}, {50, 700, true}, {450, 700, true}, {450, 0, true}}}));
    else
      glyphs.emplace_back(); // .notdef: no outline
    glyphs.push_back(glyph({{{100, 0, true}, {100, 700, true}, {600, 700, true}, {600, 0, true}}}));
    glyphs.push_back(glyph({{{350, 0, true},
                             {650, 0, false},
                             {650, 350, true},
                             {650, 700, false},
                             {350, 700, true},
                             {50, 700, false},
                             {50, 350, true},
                             {50, 0, false}},
                            {{350, 150, true},
                             {200, 150, false},
                             {200, 350, true},
                             {200, 550, false},
                             {350, 550, true},
                             {500, 550, false},
                             {500, 350, true},
                             {500, 150, false}}}));
    if (!options.mGlyphC.empty())
      glyphs.push_back(glyph(options.mGlyphC));
    else if (options.mFlatTriangle)
      glyphs.push_back(glyph({{{300, 0, true}, {300, 650, true}, {300, 0, true}}}));
    else
      glyphs.push_back(glyph({{{50, 0, true}, {300, 650, true}, {550, 0, true}}}));
    const uint16_t nbGlyphs = uint16_t(glyphs.size());

    std::vector<uint8_t> glyf;
    std::vector<uint8_t> loca;
    for (const std::vector<uint8_t>& data : glyphs) {
      offset(loca, uint32_t(glyf.size()), options.mLongOffsets);
      glyf.insert(glyf.end(), data.begin(), data.end());
      if (glyf.size() % 2 != 0)
        glyf.push_back(0);
    }
    offset(loca, uint32_t(glyf.size()), options.mLongOffsets);

    std::vector<uint8_t> head;
    u32(head, 0x00010000);
    u32(head, 0x00010000); // font revision
    u32(head, 0);          // checksum adjustment
    u32(head, 0x5F0F3CF5);
    u16(head, 0x000B);
    u16(head, options.mUnitsPerEm); // units per em
    for (int i = 0; i < 16; ++i)
      head.push_back(0); // created, modified
    u16(head, 50);
    u16(head, 0);
    u16(head, 650);
    u16(head, 700);
    u16(head, options.mMacStyle);
    u16(head, 8); // lowest readable size
    u16(head, 2);
    u16(head, options.mLongOffsets ? 1 : 0);
    u16(head, 0);

    std::vector<uint8_t> hhea;
    u32(hhea, 0x00010000);
    u16(hhea, 800);                     // ascender
    u16(hhea, uint16_t(int16_t(-200))); // descender
    u16(hhea, 0);
    u16(hhea, 700);
    u16(hhea, 50);
    u16(hhea, 50);
    u16(hhea, 650);
    u16(hhea, 1);
    u16(hhea, 0);
    u16(hhea, 0);
    for (int i = 0; i < 4; ++i)
      u16(hhea, 0);
    u16(hhea, 0);
    u16(hhea, nbGlyphs);

    std::vector<uint8_t> maxp;
    u32(maxp, 0x00010000);
    u16(maxp, nbGlyphs);
    u16(maxp, 16); // points
    u16(maxp, 2);  // contours
    u16(maxp, 0);
    u16(maxp, 0);
    u16(maxp, 2);
    for (int i = 0; i < 9; ++i)
      u16(maxp, 0);

    // One format-4 subtable (Windows, Unicode BMP): 'A'..'C' to glyphs 1..3, then the closing
    // segment at 0xFFFF.
    std::vector<uint8_t> cmap;
    u16(cmap, 0);
    u16(cmap, 1);
    u16(cmap, 3);
    u16(cmap, 1);
    u32(cmap, 12);
    const uint16_t segments = 2;
    u16(cmap, 4);
    u16(cmap, uint16_t(16 + 8 * segments));
    u16(cmap, 0);
    u16(cmap, segments * 2);
    u16(cmap, 4); // search range
    u16(cmap, 1); // entry selector
    u16(cmap, 0); // range shift
    u16(cmap, 'C');
    u16(cmap, 0xFFFF);
    u16(cmap, 0);
    u16(cmap, 'A');
    u16(cmap, 0xFFFF);
    u16(cmap, uint16_t(1 - 'A'));
    u16(cmap, 1);
    u16(cmap, 0);
    u16(cmap, 0);

    std::vector<uint8_t> hmtx;
    for (uint16_t i = 0; i < nbGlyphs; ++i) {
      u16(hmtx, 700);
      u16(hmtx, 50);
    }

    std::vector<uint8_t> name;
    const std::vector<std::string> strings = {options.mFamily, "Regular"};
    u16(name, 0);
    u16(name, uint16_t(strings.size()));
    u16(name, uint16_t(6 + 12 * strings.size()));
    std::vector<uint8_t> storage;
    for (std::size_t i = 0; i < strings.size(); ++i) {
      u16(name, 3);
      u16(name, 1);
      u16(name, 0x409);
      u16(name, uint16_t(i + 1));
      u16(name, uint16_t(strings[i].size() * 2));
      u16(name, uint16_t(storage.size()));
      for (char c : strings[i])
        u16(storage, uint8_t(c));
    }
    name.insert(name.end(), storage.begin(), storage.end());

    std::vector<uint8_t> post;
    u32(post, 0x00030000);
    for (int i = 0; i < 7; ++i)
      u32(post, 0);

    return assemble({{"cmap", cmap},
                     {"glyf", glyf},
                     {"head", head},
                     {"hhea", hhea},
                     {"hmtx", hmtx},
                     {"loca", loca},
                     {"maxp", maxp},
                     {"name", name},
                     {"post", post}});
  }

private:
  struct OvTable
  {
    const char* mTag;
    std::vector<uint8_t> mData;
  };

  static void u16(std::vector<uint8_t>& out, uint16_t value)
  {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
  }
  static void u32(std::vector<uint8_t>& out, uint32_t value)
  {
    u16(out, uint16_t(value >> 16));
    u16(out, uint16_t(value));
  }
  static void offset(std::vector<uint8_t>& loca, uint32_t value, bool longOffsets)
  {
    if (longOffsets)
      u32(loca, value);
    else
      u16(loca, uint16_t(value / 2));
  }

  // A simple glyph: every coordinate as a 16-bit delta, no instructions.
  static std::vector<uint8_t> glyph(const std::vector<std::vector<OvPoint>>& contours)
  {
    int16_t xMin = INT16_MAX, yMin = INT16_MAX, xMax = INT16_MIN, yMax = INT16_MIN;
    for (const std::vector<OvPoint>& contour : contours)
      for (const OvPoint& point : contour) {
        xMin = std::min(xMin, point.mX);
        yMin = std::min(yMin, point.mY);
        xMax = std::max(xMax, point.mX);
        yMax = std::max(yMax, point.mY);
      }
    std::vector<uint8_t> out;
    u16(out, uint16_t(contours.size()));
    u16(out, uint16_t(xMin));
    u16(out, uint16_t(yMin));
    u16(out, uint16_t(xMax));
    u16(out, uint16_t(yMax));
    uint16_t end = 0;
    for (const std::vector<OvPoint>& contour : contours) {
      end = uint16_t(end + contour.size());
      u16(out, uint16_t(end - 1));
    }
    u16(out, 0);
    for (const std::vector<OvPoint>& contour : contours)
      for (const OvPoint& point : contour)
        out.push_back(point.mOnCurve ? 1 : 0);
    int16_t previous = 0;
    for (const std::vector<OvPoint>& contour : contours)
      for (const OvPoint& point : contour) {
        u16(out, uint16_t(int16_t(point.mX - previous)));
        previous = point.mX;
      }
    previous = 0;
    for (const std::vector<OvPoint>& contour : contours)
      for (const OvPoint& point : contour) {
        u16(out, uint16_t(int16_t(point.mY - previous)));
        previous = point.mY;
      }
    return out;
  }

  static uint32_t checksum(const std::vector<uint8_t>& data)
  {
    uint32_t sum = 0;
    for (std::size_t i = 0; i < data.size(); i += 4) {
      uint32_t word = 0;
      for (std::size_t j = 0; j < 4; ++j)
        word = (word << 8) | (i + j < data.size() ? data[i + j] : 0u);
      sum += word;
    }
    return sum;
  }

  // The table directory (tables in tag order, as given) and the tables, each at a 4-byte
  // boundary.
  static std::vector<uint8_t> assemble(const std::vector<OvTable>& tables)
  {
    std::vector<uint8_t> out;
    const uint16_t count = uint16_t(tables.size());
    uint16_t power = 1, selector = 0;
    while (power * 2 <= count) {
      power = uint16_t(power * 2);
      ++selector;
    }
    u32(out, 0x00010000);
    u16(out, count);
    u16(out, uint16_t(power * 16));
    u16(out, selector);
    u16(out, uint16_t(count * 16 - power * 16));
    uint32_t position = uint32_t(12 + 16 * tables.size());
    for (const OvTable& table : tables) {
      for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(table.mTag[i]));
      u32(out, checksum(table.mData));
      u32(out, position);
      u32(out, uint32_t(table.mData.size()));
      position += uint32_t((table.mData.size() + 3) & ~std::size_t(3));
    }
    for (const OvTable& table : tables) {
      out.insert(out.end(), table.mData.begin(), table.mData.end());
      while (out.size() % 4 != 0)
        out.push_back(0);
    }
    return out;
  }
};

} // namespace Testing
} // namespace OvGraphics
