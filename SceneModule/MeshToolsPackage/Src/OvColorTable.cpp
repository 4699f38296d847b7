/*
 * Turns plain images into paletted ones and back, and moves a paletted image onto another colour
 * table, all on the processor. The parts meet in colorKey, which packs a pixel's bytes into one
 * 32-bit value that colour maps translate to a table index. createColorTable builds such a map
 * from the pixels themselves, while useColorTable has createColorMap fill one from the given table
 * and checkPixelsPresence confirm that it covers the image before any index is rewritten.
 * applyColorTable needs no map, as it only looks entries up.
 */
#include "MeshToolsPackage/OvColorTable.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ObjectPackage/OvError.h"
#include "ResourcePackage/OvImage.h"

#include <string>
#include <vector>

namespace OvGraphics {

namespace {

void report(const std::string& message)
{
  OvFoundation::OvError::create(message, OvFoundation::OvError::eNormal);
}

const OvPixelFormat& formatOf(const OvImage& image)
{
  return static_cast<const OvImageInterface&>(image).getPixelFormat();
}

// Rounds down: 12 bits give 1 and 4 bits give 0. The width is therefore only usable as a stride
// together with isWholeBytes.
unsigned elementWidth(const OvImage& image)
{
  return formatOf(image).getBlockSize() / 8;
}

// Elements of whole bytes only: a block of 12 or 15 bits read as one byte would step through
// the pixels at the wrong stride.
bool isWholeBytes(const OvImage& image)
{
  return formatOf(image).getBlockSize() % 8 == 0;
}

// The index of pixel p of an image whose indices are `bits` wide (1 to 32), packed from the
// least significant bit of each byte.
uint32_t readPackedIndex(const unsigned char* data, uint64_t p, unsigned bits)
{
  // With 4-bit indices, pixel 3 starts at bit 12, which is the upper half of byte 1. For widths of
  // 8, 16 and 32 bits this gives the same value as readIndex. The position is 64-bit because pixel
  // count times bits can exceed 32 bits.
  const uint64_t first = p * bits;
  uint32_t index = 0;
  for (unsigned i = 0; i < bits; ++i) {
    const uint64_t bit = first + i;
    index |= uint32_t((data[bit / 8] >> (bit % 8)) & 1u) << i;
  }
  return index;
}

// True when the image has the bytes its size calls for.
bool holdsPixels(const OvImage& image)
{
  // An image of size 0 passes without data, since loops over its pixels never read anything.
  return image.getData() != nullptr || image.getSize() == 0;
}

// The colour key of one element of 1 to 4 bytes: red, green, blue, alpha places from the
// least significant byte.
uint32_t colorKey(const unsigned char* bytes, unsigned width)
{
  // Within one width, different bytes give different keys, so equal keys mean equal pixels.
  // Three-byte colours get a full alpha, which lets them match opaque four-byte ones: 10, 20, 30
  // and 10, 20, 30, 255 both give 0xFF1E140A.
  switch (width) {
  case 1:
    return uint32_t(bytes[0]) << 16;
  case 2:
    return (uint32_t(bytes[0]) << 16) | (uint32_t(bytes[1]) << 24);
  case 3:
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | 0xFF000000u;
  default:
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
  }
}

// Least significant byte first, whatever the machine's byte order: the bytes 0x2C, 0x01 read as
// 300. The width must be at most 4, or the shift would leave the 32 bits.
uint32_t readIndex(const unsigned char* bytes, unsigned width)
{
  uint32_t index = 0;
  for (unsigned i = 0; i < width; ++i)
    index |= uint32_t(bytes[i]) << (8 * i);
  return index;
}

// The counterpart of readIndex. Bytes above the width are dropped, so the caller must have picked
// a width that holds the index.
void writeIndex(unsigned char* bytes, unsigned width, uint32_t index)
{
  for (unsigned i = 0; i < width; ++i)
    bytes[i] = static_cast<unsigned char>(index >> (8 * i));
}

// The table hangs on the image's pixel format, not on the image. The result can be null and has to
// be tested before use.
const OvImage* tableOf(const OvImage& image)
{
  return OvImage::cast(const_cast<OvGraphicsObject*>(formatOf(image).getColorTable()));
}

} // namespace

// Works in two passes: the first numbers the colours in order of appearance, the second writes
// each pixel's number. Pixels A B A C give firstPixels 0, 1, 3, the indices 0 1 0 2 and the table
// A B C. Null without a report when the input is already paletted or compressed, or has no pixels.
OvImage* createColorTable(const OvImage& image, unsigned int maxNbColors)
{
  const OvPixelFormat& format = formatOf(image);
  if (format.isPaletted() || format.isCompressed())
    return nullptr;
  const unsigned width = elementWidth(image);
  if (width == 0 || width > 4 || !isWholeBytes(image)) {
    report("OvGraphics::createColorTable() : unsupported pixel block size value.");
    return nullptr;
  }
  if (!holdsPixels(image)) {
    report("OvGraphics::createColorTable() : the image holds no pixels.");
    return nullptr;
  }
  const uint64_t nbPixels = image.getNbPixels();
  const unsigned char* pixels = image.getData();
  OvColorMap map;
  // The first pixel of each colour, by index.
  std::vector<uint64_t> firstPixels;
  for (uint64_t p = 0; p < nbPixels; ++p) {
    // emplace leaves a known colour alone and says so, so firstPixels grows only with a new colour
    // and its size is always the next free index.
    if (map.emplace(colorKey(pixels + p * width, width), uint32_t(firstPixels.size())).second)
      firstPixels.push_back(p);
  }
  const uint64_t nbColors = firstPixels.size();
  // The limit is inclusive: exactly maxNbColors colours still pass. It is tested after the full
  // scan, before any image is created.
  if (nbColors > maxNbColors) {
    report("OvGraphics::createColorTable() : Failed - color table size is greater than " + std::to_string(maxNbColors) +
           ".");
    return nullptr;
  }
  // The widths follow the highest index, which is one less than the count: 256 colours end at 255
  // and fit one byte, 257 need two, and 65537 need four.
  const char* indexFormat = nbColors <= 256 ? "P8" : (nbColors <= 65536 ? "P16" : "P32");
  const unsigned indexWidth = nbColors <= 256 ? 1 : (nbColors <= 65536 ? 2 : 4);
  if (format.getNbComponents() < 1 || format.getNbComponents() > 4) {
    report("OvGraphics::createColorTable() : unsupported number of components value.");
    return nullptr;
  }
  std::vector<unsigned char> indices(size_t(nbPixels) * indexWidth);
  // at cannot fail here, because the first pass entered the key of each of these pixels.
  for (uint64_t p = 0; p < nbPixels; ++p)
    writeIndex(&indices[size_t(p) * indexWidth], indexWidth, map.at(colorKey(pixels + p * width, width)));
  std::vector<unsigned char> table(size_t(nbColors) * width, 0xFF);
  // Entries are copied from the first pixel of each colour rather than rebuilt from the key, so
  // the table keeps the byte layout of the source format.
  for (uint64_t k = 0; k < nbColors; ++k)
    std::copy(pixels + firstPixels[k] * width, pixels + (firstPixels[k] + 1) * width, &table[size_t(k) * width]);

  if (nbColors == 0)
    return nullptr;
  OvImage* colorTable = OvImage::create(format, uint32_t(nbColors), 0, 0, false, true);
  if (colorTable == nullptr)
    return nullptr;
  colorTable->setData(table.data());
  OvPixelFormat* paletted = OvPixelFormat::create(indexFormat, colorTable);
  if (paletted == nullptr) {
    // No paletted format has taken up the table at this point, so it has to be destroyed here.
    colorTable->destroy(true);
    return nullptr;
  }
  OvImage* result =
      OvImage::create(*paletted, image.getWidth(), image.getHeight(), image.getDepth(), image.hasBorder(), true);
  if (result != nullptr)
    result->setData(indices.data());
  return result;
}

// Expands the indices into a new image in the table's pixel format, with the size and border of
// the paletted image. Null without a report when the image has no colour table.
OvImage* applyColorTable(const OvImage& image)
{
  const OvImage* table = tableOf(image);
  if (table == nullptr)
    return nullptr;
  // Indices may be narrower than a byte here, because they are read bit by bit; only the table's
  // entries must be whole bytes.
  const unsigned indexBits = formatOf(image).getBlockSize();
  if (indexBits == 0 || indexBits > 32 || !isWholeBytes(*table)) {
    report("OvGraphics::applyColorTable() : unsupported pixel block size value.");
    return nullptr;
  }
  if (!holdsPixels(image) || !holdsPixels(*table)) {
    report("OvGraphics::applyColorTable() : the image holds no pixels.");
    return nullptr;
  }
  OvImage* result = OvImage::create(formatOf(*table), table->getDevicePixelFormat(), image.getWidth(),
                                    image.getHeight(), image.getDepth(), image.hasBorder(), true);
  if (result == nullptr)
    return nullptr;
  const unsigned entryWidth = elementWidth(*table);
  const uint64_t nbEntries = table->getNbPixels();
  const unsigned char* indices = image.getData();
  const unsigned char* entries = table->getData();
  unsigned char* out = result->editData();
  const uint64_t nbPixels = image.getNbPixels();
  for (uint64_t p = 0; p < nbPixels; ++p) {
    const uint32_t index = readPackedIndex(indices, p, indexBits);
    // An index past the table leaves that pixel's bytes at 0xFF.
    if (index < nbEntries)
      std::copy(entries + uint64_t(index) * entryWidth, entries + (uint64_t(index) + 1) * entryWidth,
                out + p * entryWidth);
  }
  return result;
}

// Adds the table's colours to the map without clearing it first, so earlier entries count;
// useColorTable passes an empty one. False, with the map unchanged, when the table's element width
// is unsupported or it holds no pixels.
bool createColorMap(const OvImage& colorTable, OvColorMap& map)
{
  const unsigned width = elementWidth(colorTable);
  if (width < 1 || width > 4 || !isWholeBytes(colorTable)) {
    report("OvGraphics::createColorMap() : unsupported pixel block size value.");
    return false;
  }
  if (!holdsPixels(colorTable)) {
    report("OvGraphics::createColorMap() : the colour table holds no pixels.");
    return false;
  }
  const unsigned char* entries = colorTable.getData();
  const uint64_t nbEntries = colorTable.getNbPixels();
  for (uint64_t k = 0; k < nbEntries; ++k) {
    const uint32_t value = uint32_t(map.size());
    map[colorKey(entries + k * width, width)] = value;
  }
  return true;
}

// True when each pixel's index lies inside the image's own table and the colour found there is in
// the map; an image without pixels passes. The image's indices must be whole bytes, at most 4,
// which useColorTable tests before calling.
bool checkPixelsPresence(const OvImage& image, const OvColorMap& map)
{
  const OvImage* table = tableOf(image);
  const unsigned width = table != nullptr ? elementWidth(*table) : 0;
  // A missing table gives width 0, so the first test ends the condition before the table is
  // dereferenced.
  if (width < 1 || width > 4 || !isWholeBytes(*table)) {
    report("OvGraphics::checkPixelsPresence() : unsupported pixel block size value.");
    return false;
  }
  if (!holdsPixels(image) || !holdsPixels(*table)) {
    report("OvGraphics::checkPixelsPresence() : the image holds no pixels.");
    return false;
  }
  const unsigned indexWidth = elementWidth(image);
  const uint64_t nbEntries = table->getNbPixels();
  const unsigned char* indices = image.getData();
  const uint64_t nbPixels = image.getNbPixels();
  for (uint64_t p = 0; p < nbPixels; ++p) {
    const uint32_t index = readIndex(indices + p * indexWidth, indexWidth);
    // The range test has to come first: it keeps an index past the end from reading beyond the
    // table's entries.
    if (index >= nbEntries || map.count(colorKey(table->getData() + uint64_t(index) * width, width)) == 0)
      return false;
  }
  return true;
}

// Makes a new image showing the same colours through colorTable. Colours must match exactly, as no
// nearest one is looked for, and a single used colour missing from the table gives null. The input
// image is left as it was.
OvImage* useColorTable(const OvImage& image, OvImage& colorTable)
{
  const OvPixelFormat& format = formatOf(image);
  const OvPixelFormat& tableFormat = formatOf(colorTable);
  if (!format.isPaletted() || tableFormat.isCompressed() || tableFormat.isPaletted())
    return nullptr;
  const unsigned indexWidth = elementWidth(image);
  if (indexWidth < 1 || indexWidth > 4 || !isWholeBytes(image))
    return nullptr;
  // Indices written in the image's own width must reach every entry of the table.
  if (indexWidth < 4 && colorTable.getNbPixels() > (uint64_t(1) << (8 * indexWidth)))
    return nullptr;
  OvColorMap map;
  // The order matters: the map must be filled before the pixels are checked against it. A passed
  // check is what lets the loop below index the old table and call map.at without further tests.
  if (!createColorMap(colorTable, map) || !checkPixelsPresence(image, map))
    return nullptr;
  // Reusing the format name keeps the index width, so the new indices take the same stride as the
  // old ones.
  OvPixelFormat* paletted = OvPixelFormat::create(format.getFormatName(), &colorTable);
  if (paletted == nullptr)
    return nullptr;
  OvImage* result =
      OvImage::create(*paletted, image.getWidth(), image.getHeight(), image.getDepth(), image.hasBorder(), true);
  if (result == nullptr)
    return nullptr;
  // This is the image's old table, through which the old indices are still to be read. If its
  // entry 5 is red and the map holds 2 for red, a pixel of 5 is written as 2.
  const OvImage* table = tableOf(image);
  const unsigned width = elementWidth(*table);
  const unsigned char* indices = image.getData();
  std::vector<unsigned char> buffer(size_t(image.getSize()));
  const uint64_t nbPixels = image.getNbPixels();
  for (uint64_t p = 0; p < nbPixels; ++p) {
    const uint32_t index = readIndex(indices + p * indexWidth, indexWidth);
    writeIndex(&buffer[size_t(p) * indexWidth], indexWidth,
               map.at(colorKey(table->getData() + uint64_t(index) * width, width)));
  }
  result->setData(buffer.data());
  return result;
}

} // namespace OvGraphics
