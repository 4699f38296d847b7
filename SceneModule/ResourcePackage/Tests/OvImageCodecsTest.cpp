#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageCodecs.h"
#include "ResourcePackage/OvImageHeader.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "StreamPackage/OvIOManager.h"
#include "SystemPackage/OvMIMEManager.h"
#include "ObjectPackage/OvURL.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvImageCodecsTestCases {

using namespace OvGraphics;
using OvFoundation::OvObject;
using OvFoundation::OvURL;
using OvGraphics::Codecs::OvImageCodecs;
typedef OvImageInterface::OvImageLoadAttribute LoadOptions;
typedef OvImageInterface::OvImageSaveAttribute SaveOptions;

namespace {

uint32_t crc32(const unsigned char* data, size_t size)
{
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG chunk: length, type, data and checksum.
std::string pngChunk(const std::string& type, const std::string& data)
{
  std::string chunk;
  const uint32_t length = uint32_t(data.size());
  for (int shift = 24; shift >= 0; shift -= 8)
    chunk += char((length >> shift) & 0xFF);
  const std::string body = type + data;
  chunk += body;
  const uint32_t crc = crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size());
  for (int shift = 24; shift >= 0; shift -= 8)
    chunk += char((crc >> shift) & 0xFF);
  return chunk;
}

// Files written and read in a temporary folder through the IO manager, and FreeImage bitmaps
// written as files for the loads.
class OvImageCodecsTest : public Testing::OvResourceReportTest
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-image-codecs-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mRoot = pattern;
    ASSERT_NE(OvImageCodecs::get(), nullptr);
  }
  void TearDown() override
  {
    for (OvObject* object : mHeld) {
      if (OvGraphicsObject* graphics = dynamic_cast<OvGraphicsObject*>(object)) {
        graphics->removeReference();
        graphics->destroy(true);
      } else {
        object->destroy();
      }
    }
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
    Testing::OvResourceReportTest::TearDown();
  }

  template <class T> T* hold(T* object)
  {
    if (object == nullptr || std::find(mHeld.begin(), mHeld.end(), object) != mHeld.end())
      return object;
    if (OvGraphicsObject* graphics = dynamic_cast<OvGraphicsObject*>(static_cast<OvObject*>(object)))
      graphics->addReference();
    mHeld.push_back(object);
    return object;
  }

  std::string path(const std::string& name) const { return mRoot + "/" + name; }
  OvURL url(const std::string& name) const
  {
    OvURL result;
    result.fromLocalPath(path(name));
    return result;
  }

  std::vector<OvObject*> load(const OvURL& where, OvFoundation::OvLoadAttribute* attribute = nullptr,
                              const OvFoundation::OvType* type = nullptr)
  {
    OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> held =
        attribute != nullptr ? attribute : new OvFoundation::OvLoadAttribute;
    held->mRequestedType = type;
    std::vector<OvObject*> objects;
    OvFoundation::OvIOManager::get().loadObjects(where, objects, *held);
    for (OvObject* object : objects)
      hold(object);
    return objects;
  }
  OvImage* loadImage(const std::string& name, OvFoundation::OvLoadAttribute* attribute = nullptr)
  {
    const std::vector<OvObject*> objects = load(url(name), attribute, &OvImage::getType());
    return objects.size() == 1 ? OvImage::cast(objects[0]) : nullptr;
  }

  bool save(const std::string& name, const OvImage& image, OvFoundation::OvSaveAttribute* attribute = nullptr)
  {
    OvFoundation::OvRCPointer<OvFoundation::OvSaveAttribute> held =
        attribute != nullptr ? attribute : new OvFoundation::OvSaveAttribute;
    return OvFoundation::OvIOManager::get().saveObjects(url(name), {&image}, *held);
  }

  // A width x height image of that format whose bytes follow a fixed pattern.
  OvImage* pattern(const std::string& format, unsigned width, unsigned height)
  {
    OvImage* made = OvImage::create(*OvPixelFormat::create(format), width, height, 0, false, true);
    for (uint64_t i = 0; i < made->getSize(); ++i)
      made->editData()[i] = static_cast<unsigned char>((i * 37 + 11) & 0xFF);
    return hold(made);
  }

  // Writes the bitmap as that file through FreeImage and unloads it.
  void writeBitmap(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, const std::string& name, int flags = 0)
  {
    ASSERT_NE(bitmap, nullptr);
    ASSERT_TRUE(FreeImage_Save(format, bitmap, path(name).c_str(), flags));
    FreeImage_Unload(bitmap);
  }

  std::string bytes(const std::string& name) const
  {
    std::ifstream file(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  void write(const std::string& name, const std::string& content) const
  {
    std::ofstream file(path(name), std::ios::binary);
    file << content;
  }

  static std::string pixels(const OvImage* image)
  {
    if (image == nullptr || image->getData() == nullptr)
      return std::string();
    return std::string(reinterpret_cast<const char*>(image->getData()), static_cast<size_t>(image->getSize()));
  }

  bool reported(const std::string& fragment)
  {
    for (const std::string& label : mReports.take())
      if (label.find(fragment) != std::string::npos)
        return true;
    return false;
  }

  std::string mRoot;
  std::vector<OvObject*> mHeld;
};

TEST_F(OvImageCodecsTest, NameTypesAndRegistration)
{
  OvImageCodecs* codec = OvImageCodecs::get();
  EXPECT_EQ(codec->getName(), std::string("Orvelin Image Codecs Pack ") + FreeImage_GetVersion() + " Codec Pack");
  EXPECT_EQ(codec->getVersion(), 3u);
  EXPECT_TRUE(codec->hasLoadCapability());
  EXPECT_TRUE(codec->hasSaveCapability());
  ASSERT_EQ(codec->getSupportedTypes().size(), 3u);
  EXPECT_EQ(codec->getSupportedTypes()[0], &OvImage::getType());
  EXPECT_EQ(codec->getSupportedTypes()[1], &OvImageSet::getType());
  EXPECT_EQ(codec->getSupportedTypes()[2], &OvTexture::getType());
  EXPECT_EQ(OvImageCodecs::cast(codec), codec);
  EXPECT_EQ(OvImageCodecs::cast(nullptr), nullptr);

  const OvFoundation::OvMIMEManager& manager = OvFoundation::OvIOManager::get().getMIMEManager();
  for (const char* extension :
       {"png", "jpg", "jpeg", "tif", "tiff", "bmp", "dds", "gif", "xbm", "sgi", "rgb", "pbm", "pgm", "ppm", "pnm"}) {
    std::vector<OvFoundation::OvCodec*> codecs;
    manager.getCompliantCodecsForExtension(extension, codecs);
    EXPECT_NE(std::find(codecs.begin(), codecs.end(), codec), codecs.end()) << extension;
  }
  // The engine's object files keep their extension ("koa" is also FreeImage's Koala).
  std::vector<OvFoundation::OvCodec*> objectFiles;
  manager.getCompliantCodecsForExtension("koa", objectFiles);
  EXPECT_FALSE(objectFiles.empty());
  EXPECT_EQ(std::find(objectFiles.begin(), objectFiles.end(), codec), objectFiles.end());
  std::vector<OvFoundation::OvCodec*> wildcard;
  manager.getCompliantCodecsForMIME("image/*", wildcard);
  EXPECT_NE(std::find(wildcard.begin(), wildcard.end(), codec), wildcard.end());
}

// The registration reads its formats from a table instead of FreeImage (which it loads on the
// first picture only): the table says what the linked FreeImage says, format by format.
TEST_F(OvImageCodecsTest, TheFormatTableIsWhatFreeImageAnswers)
{
  EXPECT_EQ(OvImageCodecs::getFreeImageVersion(), FreeImage_GetVersion());
  const std::vector<OvImageCodecs::OvFormatEntry>& table = OvImageCodecs::getFormatTable();
  ASSERT_EQ(int(table.size()), FreeImage_GetFIFCount());
  for (size_t i = 0; i < table.size(); ++i) {
    const OvImageCodecs::OvFormatEntry& entry = table[i];
    const FREE_IMAGE_FORMAT format = FREE_IMAGE_FORMAT(entry.format);
    SCOPED_TRACE(FreeImage_GetFormatFromFIF(format));
    EXPECT_EQ(entry.format, FreeImage_GetFIFCount() - 1 - int(i));
    EXPECT_TRUE(FreeImage_IsPluginEnabled(format));
    EXPECT_EQ(entry.reads, bool(FreeImage_FIFSupportsReading(format)));
    EXPECT_EQ(entry.readsWithoutPixels, bool(FreeImage_FIFSupportsNoPixels(format)));
    EXPECT_EQ(entry.writes, bool(FreeImage_FIFSupportsWriting(format)));
    const char* mime = FreeImage_GetFIFMimeType(format);
    const char* extensions = FreeImage_GetFIFExtensionList(format);
    EXPECT_EQ(std::string(entry.mime), mime != nullptr ? mime : "");
    EXPECT_EQ(std::string(entry.extensions), extensions != nullptr ? extensions : "");
  }
}

TEST_F(OvImageCodecsTest, DescriptorTable)
{
  struct Case
  {
    int type;
    unsigned bits;
    const char* name;
  };
  const Case cases[] = {{FIC_MINISWHITE, 1, "L1"},      {FIC_MINISBLACK, 1, "L1"}, {FIC_MINISBLACK, 8, "L8"},
                        {FIC_MINISBLACK, 16, ""},       {FIC_RGB, 16, "R5G6B5"},   {FIC_RGB, 24, "R8G8B8"},
                        {FIC_RGB, 32, "R8G8B8"},        {FIC_RGB, 48, ""},         {FIC_PALETTE, 4, "P8"},
                        {FIC_RGBALPHA, 32, "R8G8B8A8"}, {FIC_CMYK, 32, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(OvImageCodecs::getPixelFormatDescriptor(c.type, c.bits), c.name) << c.type << " " << c.bits;
}

// Every listed format keeps the pixels of an "R8G8B8" image exactly (JPEG within its loss),
// and bottom-up rows stay in place.
TEST_F(OvImageCodecsTest, SaveAndLoadEachFormat)
{
  OvImage* source = pattern("R8G8B8", 17, 9);
  for (const char* name : {"a.png", "a.tif", "a.bmp", "a.tiff", "a.ppm"}) {
    ASSERT_TRUE(save(name, *source)) << name;
    OvImage* loaded = loadImage(name);
    ASSERT_NE(loaded, nullptr) << name;
    EXPECT_EQ(loaded->getPixelFormat().getFormatName(), "R8G8B8") << name;
    EXPECT_EQ(pixels(loaded), pixels(source)) << name;
  }
  // JPEG: a smooth picture comes back close.
  OvImage* smooth = hold(OvImage::create(*OvPixelFormat::create("R8G8B8"), 32, 16, 0, false, true));
  for (unsigned y = 0; y < 16; ++y)
    for (unsigned x = 0; x < 32; ++x) {
      unsigned char* p = smooth->editLine(y, 0) + 3 * x;
      p[0] = uint8_t(x * 8);
      p[1] = uint8_t(y * 16);
      p[2] = 128;
    }
  OvFoundation::OvRCPointer<SaveOptions> quality = new SaveOptions;
  quality->quality = 95;
  ASSERT_TRUE(save("a.jpg", *smooth, quality.editPointer()));
  OvImage* jpeg = loadImage("a.jpg");
  ASSERT_NE(jpeg, nullptr);
  ASSERT_EQ(jpeg->getSize(), smooth->getSize());
  int worst = 0;
  for (uint64_t i = 0; i < jpeg->getSize(); ++i)
    worst = std::max(worst, std::abs(int(jpeg->getData()[i]) - int(smooth->getData()[i])));
  EXPECT_LE(worst, 32);
  // Row 0 is the bottom line of the picture in both FreeImage and the engine.
  FIBITMAP* written = FreeImage_Load(FIF_PNG, path("a.png").c_str(), 0);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(FreeImage_GetScanLine(written, 0)[FI_RGBA_RED], source->getLine(0, 0)[0]);
  FreeImage_Unload(written);
  // A portable map holds its top line first: the image's last row.
  std::ifstream map(path("a.ppm"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(map)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 17u * 9u * 3u);
  EXPECT_EQ(bytes.substr(bytes.size() - 17 * 9 * 3, 17 * 3),
            std::string(reinterpret_cast<const char*>(source->getLine(8, 0)), 17 * 3));
}

// An image of each layout the pack writes comes back with the colour and alpha of each pixel,
// in the layout the file's pixels give, from each kind of file that holds that layout.
TEST_F(OvImageCodecsTest, EachLayoutIsWrittenWithItsColours)
{
  struct Case
  {
    const char* format;
    const char* file;
    const char* loadsAs;
  };
  const Case cases[] = {
      {"L8", "grey.png", "L8"},
      {"L8", "grey.bmp", "L8"},
      {"L8", "grey.tif", "L8"},
      {"R8G8B8", "rgb.tif", "R8G8B8"},
      {"B8G8R8", "bgr.bmp", "R8G8B8"},
      {"B8G8R8", "bgr.png", "R8G8B8"},
      {"R8G8B8A8", "rgba.png", "R8G8B8A8"},
      {"R8G8B8A8", "rgba.tif", "R8G8B8A8"},
      {"B8G8R8A8", "bgra.png", "R8G8B8A8"},
      {"A8R8G8B8", "argb.png", "R8G8B8A8"},
      {"R5G6B5", "565.bmp", "R5G6B5"},
      {"B5G6R5", "bgr565.bmp", "R5G6B5"},
  };
  // The raw value of each component type of pixel i (alpha 255 where the format has none).
  const auto components = [](const OvImage& image, uint64_t i) {
    const OvPixelFormat& format = image.getPixelFormat();
    std::vector<unsigned int> values(format.getNbComponents());
    image.getUnpackedPixel(i, values.data());
    std::vector<unsigned int> byType = {0, 0, 0, 255};
    for (unsigned c = 0; c < format.getNbComponents(); ++c) {
      const unsigned type = unsigned(format.getComponentType(c));
      byType[type == OvPixelFormat::eLuminance ? 0 : type] = values[c];
    }
    return byType;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    OvImage* source = pattern(c.format, 7, 3);
    ASSERT_TRUE(save(c.file, *source));
    OvImage* loaded = loadImage(c.file);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->getPixelFormat().getFormatName(), c.loadsAs);
    ASSERT_EQ(loaded->getWidth(), 7u);
    ASSERT_EQ(loaded->getHeight(), 3u);
    for (uint64_t i = 0; i < source->getNbPixels(); ++i)
      EXPECT_EQ(components(*loaded, i), components(*source, i)) << "pixel " << i;
  }
}

// Little-endian fields of the hand-made files below.
std::string le16(unsigned value)
{
  return std::string{char(value & 0xFF), char((value >> 8) & 0xFF)};
}
std::string le32(uint32_t value)
{
  return le16(value & 0xFFFF) + le16(value >> 16);
}

// A 3 x 2 picture: its top line red, green, blue; its bottom line white, black, (10, 20, 30).
// `top` and `bottom` give the lines' pixels in a file's byte order (b, g, r, and a when
// `alpha`), alpha 255 on top and 128 below.
struct OvHandMadePicture
{
  static std::string line(bool topLine, bool alpha)
  {
    const unsigned char top[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    const unsigned char bottom[3][3] = {{255, 255, 255}, {0, 0, 0}, {10, 20, 30}};
    std::string bytes;
    for (unsigned x = 0; x < 3; ++x) {
      const unsigned char* rgb = topLine ? top[x] : bottom[x];
      bytes += {char(rgb[2]), char(rgb[1]), char(rgb[0])};
      if (alpha)
        bytes += char(topLine ? 255 : 128);
    }
    return bytes;
  }
  // The engine image's bytes: row 0 is the bottom line, in red, green, blue (and alpha) order.
  static std::string engine(bool alpha)
  {
    std::string bytes;
    for (bool topLine : {false, true}) {
      const std::string file = line(topLine, alpha);
      const unsigned size = alpha ? 4 : 3;
      for (unsigned x = 0; x < 3; ++x) {
        bytes += {file[x * size + 2], file[x * size + 1], file[x * size]};
        if (alpha)
          bytes += file[x * size + 3];
      }
    }
    return bytes;
  }
};

// Targa and BMP files made byte by byte, their lines stored from the bottom up or from the top
// down as their headers say, load with row 0 the bottom of the picture and the components in
// red, green, blue order.
TEST_F(OvImageCodecsTest, HandMadeFilesLoadTheRightWayUpInTheirColours)
{
  using Picture = OvHandMadePicture;
  const auto tga = [](unsigned bits, bool topDown) {
    const bool alpha = bits == 32;
    std::string file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    file += le16(3) + le16(2) + char(bits) + char((topDown ? 0x20 : 0x00) | (alpha ? 8 : 0));
    file += topDown ? Picture::line(true, alpha) + Picture::line(false, alpha)
                    : Picture::line(false, alpha) + Picture::line(true, alpha);
    return file;
  };
  const auto bmp = [](unsigned bits, bool topDown) {
    const bool alpha = bits == 32;
    const unsigned stride = (3 * bits / 8 + 3) & ~3u;
    const auto padded = [stride](std::string line) {
      line.resize(stride, '\0');
      return line;
    };
    const std::string pixels = topDown ? padded(Picture::line(true, alpha)) + padded(Picture::line(false, alpha))
                                       : padded(Picture::line(false, alpha)) + padded(Picture::line(true, alpha));
    std::string info = le32(40) + le32(3) + le32(topDown ? uint32_t(-2) : 2u) + le16(1) + le16(bits) + le32(0) +
                       le32(uint32_t(pixels.size())) + le32(2835) + le32(2835) + le32(0) + le32(0);
    std::string file = "BM" + le32(uint32_t(14 + info.size() + pixels.size())) + le32(0) + le32(14 + 40);
    return file + info + pixels;
  };
  const struct
  {
    const char* name;
    std::string content;
    const char* format;
    bool alpha;
  } rows[] = {
      {"bottom-up.tga", tga(24, false), "R8G8B8", false},
      {"top-down.tga", tga(24, true), "R8G8B8", false},
      {"bottom-up-alpha.tga", tga(32, false), "R8G8B8A8", true},
      {"top-down-alpha.tga", tga(32, true), "R8G8B8A8", true},
      {"bottom-up.bmp", bmp(24, false), "R8G8B8", false},
      {"top-down.bmp", bmp(24, true), "R8G8B8", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    write(row.name, row.content);
    OvImage* loaded = loadImage(row.name);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixelFormat().getFormatName(), row.format);
    EXPECT_EQ(loaded->getWidth(), 3u);
    EXPECT_EQ(loaded->getHeight(), 2u);
    std::string rows;
    for (unsigned y = 0; y < loaded->getHeight(); ++y)
      rows += std::string(reinterpret_cast<const char*>(loaded->getLine(y, 0)), row.alpha ? 12 : 9);
    EXPECT_EQ(rows, Picture::engine(row.alpha));
  }
  EXPECT_TRUE(mReports.take().empty());
}

// An engine image written as a Targa or BMP file holds, byte for byte, the lines the file's
// own header says it holds: the engine's row 0 as the bottom line, blue first.
TEST_F(OvImageCodecsTest, WrittenFilesHoldTheLinesTheirHeadersSay)
{
  using Picture = OvHandMadePicture;
  for (bool alpha : {false, true}) {
    const std::string engine = Picture::engine(alpha);
    OvImage* image = hold(OvImage::create(*OvPixelFormat::create(alpha ? "R8G8B8A8" : "R8G8B8"), 3, 2, 0, false, true));
    for (unsigned y = 0; y < 2; ++y)
      std::copy(engine.begin() + y * (alpha ? 12 : 9), engine.begin() + (y + 1) * (alpha ? 12 : 9),
                image->editLine(y, 0));
    const unsigned size = alpha ? 4 : 3;
    for (const char* name : {"written.tga", "written.bmp"}) {
      SCOPED_TRACE(std::string(name) + (alpha ? " with alpha" : ""));
      ASSERT_TRUE(save(name, *image));
      const std::string file = bytes(name);
      std::string top, bottom;
      if (std::string(name).find(".tga") != std::string::npos) {
        ASSERT_GE(file.size(), 18u);
        ASSERT_EQ(file[2], 2) << "uncompressed true colour";
        EXPECT_EQ(file.substr(12, 4), le16(3) + le16(2));
        ASSERT_EQ(unsigned(static_cast<unsigned char>(file[16])), size * 8);
        const bool topDown = (file[17] & 0x20) != 0;
        const size_t at = 18 + size_t(static_cast<unsigned char>(file[0]));
        ASSERT_GE(file.size(), at + 6 * size);
        const std::string first = file.substr(at, 3 * size);
        const std::string second = file.substr(at + 3 * size, 3 * size);
        top = topDown ? first : second;
        bottom = topDown ? second : first;
      } else {
        ASSERT_GE(file.size(), 54u);
        const uint32_t offset =
            uint32_t(static_cast<unsigned char>(file[10])) | uint32_t(static_cast<unsigned char>(file[11])) << 8;
        const int32_t height = int32_t(uint32_t(static_cast<unsigned char>(file[22])) |
                                       uint32_t(static_cast<unsigned char>(file[23])) << 8 |
                                       uint32_t(static_cast<unsigned char>(file[24])) << 16 |
                                       uint32_t(static_cast<unsigned char>(file[25])) << 24);
        ASSERT_EQ(std::abs(height), 2);
        ASSERT_EQ(unsigned(static_cast<unsigned char>(file[28])), size * 8);
        const size_t stride = (3 * size + 3) & ~size_t(3);
        ASSERT_GE(file.size(), offset + 2 * stride);
        const std::string first = file.substr(offset, 3 * size);
        const std::string second = file.substr(offset + stride, 3 * size);
        top = height < 0 ? first : second;
        bottom = height < 0 ? second : first;
      }
      EXPECT_EQ(top, Picture::line(true, alpha));
      EXPECT_EQ(bottom, Picture::line(false, alpha));
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// FreeImage reads DDS files but has no DDS writer: a save reports and writes nothing.
TEST_F(OvImageCodecsTest, DDSFilesLoadAndCannotBeWritten)
{
  std::string dds = "DDS ";
  auto put32 = [&dds](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      dds += char((v >> (8 * i)) & 0xFF);
  };
  const uint32_t width = 4;
  const uint32_t height = 2;
  put32(124);
  put32(0x1 | 0x2 | 0x4 | 0x1000 | 0x8);
  put32(height);
  put32(width);
  put32(width * 4);
  put32(0);
  put32(0);
  for (int i = 0; i < 11; ++i)
    put32(0);
  put32(32);
  put32(0x41); // RGB with alpha
  put32(0);
  put32(32);
  put32(0x00FF0000);
  put32(0x0000FF00);
  put32(0x000000FF);
  put32(0xFF000000);
  put32(0x1000);
  put32(0);
  put32(0);
  put32(0);
  put32(0);
  // Top line first in the file: red, green, blue, white; then four half-transparent greys.
  const uint32_t texels[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                              0x80404040, 0x80404040, 0x80404040, 0x80404040};
  for (uint32_t texel : texels)
    put32(texel);
  write("a.dds", dds);
  OvImage* loaded = loadImage("a.dds");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getWidth(), 4u);
  EXPECT_EQ(loaded->getHeight(), 2u);
  EXPECT_EQ(loaded->getPixelFormat().getFormatName(), "R8G8B8A8");
  // The top line of the file is the last image row.
  const unsigned char* top = loaded->getLine(1, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(top), 8), std::string("\xFF\x00\x00\xFF\x00\xFF\x00\xFF", 8));
  EXPECT_EQ(loaded->getLine(0, 0)[3], 0x80);

  mReports.take();
  EXPECT_FALSE(save("b.dds", *loaded));
  EXPECT_TRUE(reported("OvImageCodecs plugin: The 'DDS' format cannot be written"));
  EXPECT_FALSE(std::filesystem::exists(path("b.dds")));
}

TEST_F(OvImageCodecsTest, FormatOptionInTheQuery)
{
  ASSERT_TRUE(save("photo.png", *pattern("R8G8B8", 5, 4)));
  std::filesystem::rename(path("photo.png"), path("photo.dat"));
  OvURL option = url("photo.dat");
  option.setQuery("OvImageCodecs=.png&b=2&a=1");
  const std::vector<OvObject*> objects = load(option, nullptr, &OvImage::getType());
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(OvImage::cast(objects[0])->getWidth(), 5u);
  // The option needs a dot and lower-case letters or digits.
  OvURL wrong = url("photo.dat");
  wrong.setQuery("OvImageCodecs=png");
  std::vector<OvFoundation::OvCodec*> codecs;
  OvFoundation::OvIOManager::get().getMIMEManager().getCompliantCodecs(wrong, codecs);
  EXPECT_EQ(std::find(codecs.begin(), codecs.end(), OvImageCodecs::get()), codecs.end());
  codecs.clear();
  OvFoundation::OvIOManager::get().getMIMEManager().getCompliantCodecs(option, codecs);
  EXPECT_NE(std::find(codecs.begin(), codecs.end(), OvImageCodecs::get()), codecs.end());
}

// The colour key of an RGB PNG (its tRNS chunk) and the caller's transparent colour both make
// matching pixels (0, 0, 0, 0).
TEST_F(OvImageCodecsTest, ColorKeyGetsAlphaZero)
{
  OvImage* source = hold(OvImage::create(*OvPixelFormat::create("R8G8B8"), 4, 1, 0, false, true));
  const unsigned char rgb[12] = {10, 20, 30, 200, 100, 50, 10, 20, 30, 1, 2, 3};
  std::memcpy(source->editData(), rgb, sizeof(rgb));
  ASSERT_TRUE(save("plain.png", *source));
  // Without a key the image stays "R8G8B8".
  OvImage* plain = loadImage("plain.png");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->getPixelFormat().getFormatName(), "R8G8B8");

  std::string png = bytes("plain.png");
  const std::size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  png.insert(idat - 4, pngChunk("tRNS", std::string("\x00\x0A\x00\x14\x00\x1E", 6)));
  write("keyed.png", png);
  OvImage* keyed = loadImage("keyed.png");
  ASSERT_NE(keyed, nullptr);
  ASSERT_EQ(keyed->getPixelFormat().getFormatName(), "R8G8B8A8");
  // FreeImage itself turns the key into alpha; the colours stay.
  for (unsigned i = 0; i < 4; ++i)
    EXPECT_EQ(keyed->getData()[4 * i + 3], i % 2 == 0 ? 0 : 255) << i;
  EXPECT_EQ(keyed->getData()[4], 200);

  OvFoundation::OvRCPointer<LoadOptions> options = new LoadOptions;
  options->useTransparentColor = true;
  options->transparentColor[0] = 200;
  options->transparentColor[1] = 101;
  options->transparentColor[2] = 49;
  options->transparentColorTolerance = 1;
  OvImage* chosen = loadImage("plain.png", options.editPointer());
  ASSERT_NE(chosen, nullptr);
  const unsigned char byColor[16] = {10, 20, 30, 255, 0, 0, 0, 0, 10, 20, 30, 255, 1, 2, 3, 255};
  EXPECT_EQ(pixels(chosen), std::string(reinterpret_cast<const char*>(byColor), 16));
}

TEST_F(OvImageCodecsTest, ATransparentColourOfAnotherFormatIsWrittenToStandardErrorAndGivesNoImage)
{
  const uint8_t color[3] = {10, 20, 30};
  struct Case
  {
    const char* format;
    std::string errors;
  };
  const Case cases[] = {
      {"R8G8B8", ""},
      {"R8G8B8A8", ""},
      {"L8", "ImageCodecs::addTransparentColor : pixel format 'L8' not supported.\n"},
      {"L16", "ImageCodecs::addTransparentColor : pixel format 'L16' not supported.\n"},
      {"R16G16B16", "ImageCodecs::addTransparentColor : pixel format 'R16G16B16' not supported.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const OvImage& image = *pattern(c.format, 4, 2);
    mReports.take();
    OvImage* copy = nullptr;
    const OvFoundation::Testing::OvStandardStreams streams = OvFoundation::Testing::captureStandardStreams(
        [&] { copy = OvImageCodecs::addTransparentColor(image, color, 255); });
    EXPECT_EQ(streams.errors, c.errors);
    EXPECT_EQ(streams.output, "");
    EXPECT_EQ(mReports.take(), std::vector<std::string>()) << "the line is the only report";
    EXPECT_EQ(copy == nullptr, !c.errors.empty());
    if (copy != nullptr)
      hold(copy);
  }
}

TEST_F(OvImageCodecsTest, ThirtyTwoBitImageSavedAsJPEGHas24Bits)
{
  OvImage* source = pattern("R8G8B8A8", 8, 8);
  ASSERT_TRUE(save("a.jpg", *source));
  FIBITMAP* written = FreeImage_Load(FIF_JPEG, path("a.jpg").c_str(), 0);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(FreeImage_GetBPP(written), 24u);
  FreeImage_Unload(written);
  OvImage* loaded = loadImage("a.jpg");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getPixelFormat().getFormatName(), "R8G8B8");
}

TEST_F(OvImageCodecsTest, GreyAndPaletteFiles)
{
  // 1-bit black and white: "L8" with 0 and 255, the first pixel from the top bit.
  FIBITMAP* mono = FreeImage_Allocate(10, 1, 1);
  RGBQUAD* palette = FreeImage_GetPalette(mono);
  palette[0] = RGBQUAD{0, 0, 0, 0};
  palette[1] = RGBQUAD{255, 255, 255, 0};
  BYTE* line = FreeImage_GetScanLine(mono, 0);
  line[0] = 0xA0;
  line[1] = 0x40;
  writeBitmap(mono, FIF_PNG, "mono.png");
  OvImage* grey = loadImage("mono.png");
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->getPixelFormat().getFormatName(), "L8");
  const unsigned char expected[10] = {255, 0, 255, 0, 0, 0, 0, 0, 0, 255};
  EXPECT_EQ(pixels(grey), std::string(reinterpret_cast<const char*>(expected), 10));

  // Grey with a transparency table: "P8" over an "R8G8B8A8" palette.
  FIBITMAP* tabled = FreeImage_Allocate(4, 2, 8);
  RGBQUAD* greys = FreeImage_GetPalette(tabled);
  for (unsigned i = 0; i < 256; ++i)
    greys[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  BYTE table[256];
  std::memset(table, 255, sizeof(table));
  table[7] = 0;
  FreeImage_SetTransparencyTable(tabled, table, 256);
  for (unsigned y = 0; y < 2; ++y)
    for (unsigned x = 0; x < 4; ++x)
      FreeImage_GetScanLine(tabled, int(y))[x] = BYTE(y * 4 + x + 5);
  writeBitmap(tabled, FIF_PNG, "tabled.png");
  OvImage* indexed = loadImage("tabled.png");
  ASSERT_NE(indexed, nullptr);
  EXPECT_EQ(indexed->getPixelFormat().getFormatName(), "P8");
  ASSERT_TRUE(indexed->getPixelFormat().isPaletted());
  const OvImage* colors = dynamic_cast<const OvImage*>(indexed->getPixelFormat().getColorTable());
  ASSERT_NE(colors, nullptr);
  EXPECT_EQ(colors->getPixelFormat().getFormatName(), "R8G8B8A8");
  EXPECT_EQ(indexed->getData()[2], 7);
  EXPECT_EQ(colors->getData()[7 * 4 + 3], 0);
  EXPECT_EQ(colors->getData()[6 * 4 + 3], 255);

  // A 4-bit palette BMP: the first pixel in the high nibble.
  FIBITMAP* nibbles = FreeImage_Allocate(3, 1, 4);
  RGBQUAD* sixteen = FreeImage_GetPalette(nibbles);
  for (unsigned i = 0; i < 16; ++i)
    sixteen[i] = RGBQUAD{BYTE(i * 16), BYTE(255 - i * 16), BYTE(i), 0};
  FreeImage_GetScanLine(nibbles, 0)[0] = 0x3C;
  FreeImage_GetScanLine(nibbles, 0)[1] = 0x90;
  writeBitmap(nibbles, FIF_BMP, "nibbles.bmp");
  OvImage* four = loadImage("nibbles.bmp");
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(four->getPixelFormat().getFormatName(), "P8");
  EXPECT_EQ(pixels(four), std::string("\x03\x0C\x09", 3));
}

// Grey files of either polarity load as grey levels (a white-is-zero file has its values
// turned over, so that 0 stays black), and 16-bit words of either layout come as 5-6-5 words
// with red in the low bits: a 5-5-5 word widens its green by a zero bit.
TEST_F(OvImageCodecsTest, GreyPolaritiesAndWordLayoutsLoadAsTheirLevels)
{
  const unsigned width = 11;
  const unsigned height = 3;
  struct Case
  {
    const char* file;
    unsigned bits;
    bool whiteIsZero;
    unsigned greenMask; // 16-bit files only
    const char* loadsAs;
  };
  const Case cases[] = {
      {"black-bits.bmp", 1, false, 0, "L8"},
      {"white-bits.bmp", 1, true, 0, "L8"},
      {"black-bytes.bmp", 8, false, 0, "L8"},
      {"white-bytes.bmp", 8, true, 0, "L8"},
      {"words565.bmp", 16, false, FI16_565_GREEN_MASK, "R5G6B5"},
      {"words555.bmp", 16, false, FI16_555_GREEN_MASK, "R5G6B5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    FIBITMAP* bitmap = nullptr;
    if (c.bits == 16)
      bitmap = c.greenMask == FI16_565_GREEN_MASK
                   ? FreeImage_Allocate(width, height, 16, FI16_565_RED_MASK, FI16_565_GREEN_MASK, FI16_565_BLUE_MASK)
                   : FreeImage_Allocate(width, height, 16, FI16_555_RED_MASK, FI16_555_GREEN_MASK, FI16_555_BLUE_MASK);
    else
      bitmap = FreeImage_Allocate(width, height, int(c.bits));
    ASSERT_NE(bitmap, nullptr);
    if (c.bits <= 8) {
      const unsigned entries = 1u << c.bits;
      RGBQUAD* palette = FreeImage_GetPalette(bitmap);
      for (unsigned i = 0; i < entries; ++i) {
        const BYTE level = BYTE((c.whiteIsZero ? entries - 1 - i : i) * 255 / (entries - 1));
        palette[i] = RGBQUAD{level, level, level, 0};
      }
    }
    for (unsigned y = 0; y < height; ++y) {
      BYTE* line = FreeImage_GetScanLine(bitmap, int(y));
      for (unsigned i = 0; i < FreeImage_GetLine(bitmap); ++i)
        line[i] = BYTE((y * 71 + i * 43 + 9) & 0xFF);
    }
    ASSERT_EQ(FreeImage_GetColorType(bitmap),
              c.bits == 16 ? FIC_RGB : (c.whiteIsZero ? FIC_MINISWHITE : FIC_MINISBLACK));
    // What each pixel must load as, from the bitmap's own scanlines.
    std::string expected;
    for (unsigned y = 0; y < height; ++y) {
      const BYTE* line = FreeImage_GetScanLine(bitmap, int(y));
      for (unsigned x = 0; x < width; ++x) {
        if (c.bits == 1) {
          const bool set = (line[x / 8] >> (7 - x % 8)) & 1u;
          expected += char(set != c.whiteIsZero ? 255 : 0);
        } else if (c.bits == 8) {
          expected += char(c.whiteIsZero ? 255 - line[x] : line[x]);
        } else {
          const unsigned v = unsigned(line[2 * x]) | unsigned(line[2 * x + 1]) << 8;
          const unsigned red = c.greenMask == FI16_565_GREEN_MASK ? v >> 11 : (v >> 10) & 31u;
          const unsigned green = c.greenMask == FI16_565_GREEN_MASK ? (v >> 5) & 63u : ((v >> 5) & 31u) << 1;
          const unsigned blue = v & 31u;
          const unsigned word = red | green << 5 | blue << 11;
          expected += char(word & 0xFF);
          expected += char(word >> 8);
        }
      }
    }
    writeBitmap(bitmap, FIF_BMP, c.file);
    OvImage* loaded = loadImage(c.file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixelFormat().getFormatName(), c.loadsAs);
    EXPECT_EQ(loaded->getWidth(), width);
    EXPECT_EQ(loaded->getHeight(), height);
    EXPECT_EQ(pixels(loaded), expected);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The straight colours and alpha of every pixel of an engine image, scanline by scanline as
// FreeImage stores them; empty for a format this does not read.
std::vector<uint8_t> rgbaOf(const OvImage& image)
{
  const std::string name = image.getPixelFormat().getFormatName();
  const OvImage* colors = dynamic_cast<const OvImage*>(image.getPixelFormat().getColorTable());
  const unsigned paletteStep = colors != nullptr ? colors->getPixelFormat().getBlockSize() / 8 : 0;
  std::vector<uint8_t> rgba;
  for (uint32_t y = 0; y < image.getHeight(); ++y) {
    const unsigned char* line = image.getLine(y, 0);
    for (uint32_t x = 0; x < image.getWidth(); ++x) {
      uint8_t pixel[4] = {0, 0, 0, 255};
      if (name == "R8G8B8A8") {
        std::memcpy(pixel, line + 4 * x, 4);
      } else if (name == "R8G8B8") {
        std::memcpy(pixel, line + 3 * x, 3);
      } else if (name == "L8") {
        pixel[0] = pixel[1] = pixel[2] = line[x];
      } else if (name == "P8" && colors != nullptr && line[x] < colors->getWidth()) {
        std::memcpy(pixel, colors->getData() + size_t(line[x]) * paletteStep, paletteStep);
      } else {
        return {};
      }
      rgba.insert(rgba.end(), pixel, pixel + 4);
    }
  }
  return rgba;
}

// A palette image, as the pack loads one from a file with or without transparency, is written
// with its colours (and their alpha) and reads back index for index, colour for colour.
TEST_F(OvImageCodecsTest, APaletteImageIsWrittenWithItsColours)
{
  struct Case
  {
    const char* table;
    const char* file;
  };
  const Case cases[] = {
      {"R8G8B8", "rgb.png"},
      {"R8G8B8", "rgb.bmp"},
      {"R8G8B8A8", "rgba.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const unsigned step = OvPixelFormat::create(c.table)->getBlockSize() / 8;
    OvImage* colors = hold(OvImage::create(*OvPixelFormat::create(c.table), 16, 0, 0, false, true));
    for (unsigned i = 0; i < 16; ++i) {
      unsigned char* entry = colors->editData() + step * i;
      entry[0] = uint8_t(i * 16 + 3);
      entry[1] = uint8_t(250 - i * 7);
      entry[2] = uint8_t(i * i);
      if (step == 4)
        entry[3] = i % 3 == 0 ? 0 : 255;
    }
    OvPixelFormat* indexed = OvPixelFormat::create("P8", colors);
    ASSERT_NE(indexed, nullptr);
    OvImage* source = hold(OvImage::create(*indexed, 5, 3, 0, false, true));
    for (uint64_t i = 0; i < source->getSize(); ++i)
      source->editData()[i] = uint8_t((i * 7) % 16);
    mReports.take();
    ASSERT_TRUE(save(c.file, *source));
    EXPECT_TRUE(mReports.take().empty());
    OvImage* loaded = loadImage(c.file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixelFormat().getFormatName(), "P8");
    EXPECT_EQ(pixels(loaded), pixels(source));
    const std::vector<uint8_t> written = rgbaOf(*source);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(rgbaOf(*loaded), written);
  }
}

// FreeImage's own decode of a file, as straight colours and alpha like rgbaOf.
std::vector<uint8_t> freeImageRGBA(const std::string& file, uint32_t& width, uint32_t& height)
{
  std::vector<uint8_t> rgba;
  FIBITMAP* decoded = FreeImage_Load(FreeImage_GetFileType(file.c_str(), 0), file.c_str(), 0);
  if (decoded == nullptr)
    return rgba;
  FIBITMAP* bitmap = FreeImage_ConvertTo32Bits(decoded);
  FreeImage_Unload(decoded);
  if (bitmap == nullptr)
    return rgba;
  width = FreeImage_GetWidth(bitmap);
  height = FreeImage_GetHeight(bitmap);
  for (uint32_t y = 0; y < height; ++y) {
    const BYTE* line = FreeImage_GetScanLine(bitmap, int(y));
    for (uint32_t x = 0; x < width; ++x, line += 4)
      rgba.insert(rgba.end(), {line[FI_RGBA_RED], line[FI_RGBA_GREEN], line[FI_RGBA_BLUE], line[FI_RGBA_ALPHA]});
  }
  FreeImage_Unload(bitmap);
  return rgba;
}

std::string dataFile(const std::string& name)
{
  return (std::filesystem::current_path() / "Data" / "Codecs" / name).string();
}

// Files that ImageMagick wrote (Data/Codecs/README.md) load through the IO manager with the
// pixels of FreeImage's own decode of them, in the format the pixel-format table gives.
TEST_F(OvImageCodecsTest, GIFXBMSGIAndPNMFilesLoadAsFreeImageDecodesThem)
{
  struct Case
  {
    const char* file;
    const char* format;
  };
  const Case cases[] = {
      {"rose.gif", "P8"},          {"rose-transparent.gif", "P8"}, {"rose-offset.gif", "P8"},
      {"checker.xbm", "L8"},       {"rose.sgi", "R8G8B8"},         {"rose-alpha.sgi", "R8G8B8A8"},
      {"grey.sgi", "L8"},          {"rose.ppm", "R8G8B8"},         {"rose-ascii.ppm", "R8G8B8"},
      {"grey.pgm", "L8"},          {"grey-ascii.pgm", "L8"},       {"checker.pbm", "L8"},
      {"checker-ascii.pbm", "L8"}, {"rose.pnm", "R8G8B8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    uint32_t width = 0;
    uint32_t height = 0;
    const std::vector<uint8_t> expected = freeImageRGBA(dataFile(c.file), width, height);
    ASSERT_FALSE(expected.empty());
    OvURL where;
    where.fromLocalPath(dataFile(c.file));
    const std::vector<OvObject*> objects = load(where, nullptr, &OvImage::getType());
    ASSERT_EQ(objects.size(), 1u) << ::testing::PrintToString(mReports.take());
    const OvImage* image = OvImage::cast(objects[0]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixelFormat().getFormatName(), c.format);
    EXPECT_EQ(image->getWidth(), width);
    EXPECT_EQ(image->getHeight(), height);
    EXPECT_TRUE(rgbaOf(*image) == expected);
    EXPECT_TRUE(mReports.take().empty());
  }
}

// FreeImage's XBM reader searches for the bits array and its values without stopping at the
// end of the file: a file without the whole array, from the line after its declaration on, is
// refused before it is given one (it would never return).
TEST_F(OvImageCodecsTest, AnXBMFileWithoutItsWholeBitsArrayIsRefused)
{
  const std::string defines = "#define cut_width 19\n#define cut_height 2\n";
  const std::string values = "0x00, 0x80, 0x07, 0x00, 0x80, 0x07";
  struct Case
  {
    const char* name;
    std::string content;
    bool loads;
  };
  const Case cases[] = {
      {"Whole", defines + "static char cut_bits[] = {\n" + values + " };\n", true},
      {"NoBraces", defines + "static char cut_bits[" + values + ", \n", false},
      {"WholeWithoutTheClosingBrace", defines + "static char cut_bits[] = {\n" + values + ",\n", true},
      {"TooFewValues", defines + "static char cut_bits[] = {\n0x00, 0x80, 0x07 };\n", false},
      {"AValueThatIsNotHexadecimal", defines + "static char cut_bits[] = {\n0x00, 0~O80, 0x07, 0x00, 0x80, 0x07 };\n",
       false},
      {"AValueOfOneDigit", defines + "static char cut_bits[] = {\n0x0, 0x80, 0x07, 0x00, 0x80, 0x07 };\n", false},
      {"AValueThatGoesOnBeforeItsComma",
       defines + "static char cut_bits[] = {\n0x00 chec0x80, 0x07, 0x00, 0x80, 0x07 };\n", false},
      {"AValueThatGoesOnWithLetters", defines + "static char cut_bits[] = {\n0x00, 0x80, 0x07, 0x00, 0x80, 0x0th };\n",
       false},
      {"ControlBytesAmongTheValues", defines + "static char cut_bits[] = {\x12\x01 0x80, 0x07, 0x00, 0x80, 0x07 };\n",
       false},
      {"TwoDeclarations", defines + "static chc char cut_bits[] = {\n  x00cut_bits[] = {\n" + values + " };\n", false},
      {"NoBits", defines, false},
      // The reader takes the values from the line after the declaration's.
      {"ValuesOnTheDeclarationsLineOnly", defines + "static char cut_bits[] = { " + values + " };\n", false},
      {"SomeValuesOnTheDeclarationsLine",
       defines + "static char cut_bits[] = { 0x00, 0x80, 0x07,\n0x00, 0x80, 0x07 };\n", false},
      {"AllValuesAfterTheDeclarationsLine", defines + "static char cut_bits[] = { 0x11,\n" + values + " };\n", true},
      // Defines the reader reads otherwise than the check does: it reads on at the end of the file,
      // and the read gives up on it.
      {"ReadOnAtTheEnd",
       std::string("#define che89a\x18"
                   "cker_width 1`~\n#define r_height 1\nstatic cdefine che89a\x18"
                   "cker_width 1`~\n#define r_height 1\nstatic cShar cheer_bits[] = {\xb3"
                   "0xdcfine che89a\x18"
                   "cker_width 1`~\n#define r_heighecker_width 19\n#define checker_height 7\nstatic char "
                   "checker_bits[] = {\n  0x00, , 0x00, 0x80, 0x07, ight 1\nstatic cShar cheer_bits[] = { 0xdc };\n",
                   325),
       false},
      {"ANulByteInADefine",
       std::string("#define cut_width 1\x86\0\0\09\n#define cut_height 2\n", 46) + "static char cut_bits[] = {\n" +
           values + " };\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("cut.xbm", c.content);
    mReports.take();
    const OvImage* image = loadImage("cut.xbm");
    EXPECT_EQ(image != nullptr, c.loads);
    if (!c.loads) {
      EXPECT_TRUE(reported("Cannot load 'cut.xbm' file correctly. Please check file format."));
    }
  }
}

// FreeImage's anymap reader reads on past the end of a file cut short, a sample at a time for
// every pixel declared: a file shorter than its pixels is refused before it is given one.
TEST_F(OvImageCodecsTest, AnAnymapFileShorterThanItsPixelsIsRefused)
{
  struct Case
  {
    const char* name;
    std::string content;
    bool loads;
  };
  const Case cases[] = {
      {"RawWhole", "P6 2 2 255\n" + std::string(12, '\x40'), true},
      {"RawCut", "P6 2 2 255\n" + std::string(11, '\x40'), false},
      {"RawDeclaringFarMore", "P6 X915u X915u 255\n" + std::string(30, '\x40'), false},
      {"PlainWhole", "P2 2 2 255\n1 2 3 4\n", true},
      {"PlainCut", "P2 2 2 255\n1 2\n", false},
      {"BitsWhole", "P4 9 2\n" + std::string(4, '\x55'), true},
      {"BitsCut", "P4 9 2\n" + std::string(3, '\x55'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("cut.pnm", c.content);
    mReports.take();
    EXPECT_EQ(loadImage("cut.pnm") != nullptr, c.loads);
    if (!c.loads) {
      EXPECT_TRUE(reported("Cannot load 'cut.pnm' file correctly. Please check file format."));
    }
  }
}

// FreeImage accumulates an anymap header's numbers without a bound: a width of many digits read
// differently by its header-only read and its decoding made the decoding write past its line
// buffer. Such a header is refused before the decoding, with a report.
TEST_F(OvImageCodecsTest, AnAnymapHeaderNumberOfManyDigitsIsRefused)
{
  struct Case
  {
    const char* name;
    std::string content;
    bool loads;
  };
  const Case cases[] = {
      {"NineDigitsOfZeroesAndANine", "P4 000000009 2\n" + std::string(4, '\x55'), true},
      {"TenDigits", "P4 0000000009 2\n" + std::string(4, '\x55'), false},
      {"AWidthOfAHundredNines", "P4\n" + std::string(100, '9') + " 2\n" + std::string(64, '\x55'), false},
      {"AHeightOfAHundredNines", "P5 2 " + std::string(100, '9') + " 255\n" + std::string(64, '\x40'), false},
      {"LettersBeforeAWidthOfAHundredNines", "P4\n_width" + std::string(100, '9') + " 2\n" + std::string(64, 'U'),
       false},
      {"LettersBeforeAHeightOfAHundredNines", "P4 9 _height" + std::string(100, '9') + "\n" + std::string(64, 'U'),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("digits.pnm", c.content);
    mReports.take();
    EXPECT_EQ(loadImage("digits.pnm") != nullptr, c.loads);
    if (!c.loads) {
      EXPECT_FALSE(mReports.take().empty());
    }
  }
}

std::string big32(uint32_t v)
{
  return std::string{char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}

std::string little32(uint32_t v)
{
  return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

std::string little16(uint32_t v)
{
  return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)};
}

// A Sun raster header: width, height, depth, data length, type (1 standard, 2 run-length), no
// colour map.
std::string rasterHeader(uint32_t width, uint32_t height, uint32_t depth, uint32_t type)
{
  return big32(0x59A66A95) + big32(width) + big32(height) + big32(depth) + big32(0) + big32(type) + big32(0) + big32(0);
}

// A 128-byte DDS header of that size: uncompressed rows of `bits` a pixel (with a pitch when it
// is not 0), or DXT blocks of that code.
std::string ddsHeader(uint32_t width, uint32_t height, uint32_t bits, uint32_t pitch, const char* code = nullptr)
{
  std::string header = "DDS " + little32(124) + little32(0x1007 | (pitch != 0 ? 0x8 : 0)) + little32(height) +
                       little32(width) + little32(pitch) + little32(0) + little32(0) + std::string(44, '\0');
  header += little32(32);
  if (code != nullptr)
    header += little32(0x4) + std::string(code, 4) + std::string(20, '\0');
  else
    header += little32(0x41) + little32(0) + little32(bits) + little32(0xFF0000) + little32(0xFF00) + little32(0xFF) +
              little32(0xFF000000);
  return header + little32(0x1000) + std::string(16, '\0');
}

// A Targa header: type (2 true colour, 10 run-length), width, height, bits a pixel.
std::string targaHeader(uint8_t type, uint32_t width, uint32_t height, uint8_t bits)
{
  return std::string{0, 0, char(type)} + std::string(9, '\0') + little16(width) + little16(height) +
         std::string{char(bits), 0x20};
}

// A PCX header of one plane: encoding (1 run-length), bits a pixel, window, bytes a line.
std::string pcxHeader(uint8_t encoding, uint8_t bits, uint32_t width, uint32_t height, uint32_t line)
{
  std::string header = std::string{0x0A, 5, char(encoding), char(bits)} + little16(0) + little16(0) +
                       little16(width - 1) + little16(height - 1) + little16(72) + little16(72);
  header += std::string(48, '\0') + std::string{0, 1} + little16(line) + little16(1);
  return header + std::string(128 - header.size(), '\0');
}

// The Sun raster reader counts columns and rows in 16 bits: a side above 65,535 never ended its
// row loop or wrote past the bitmap (a crash of the program), whatever the file held. Such a
// side is refused before decoding, with a report.
TEST_F(OvImageCodecsTest, ASunRasterSideTheReaderCannotCountIsRefused)
{
  struct Case
  {
    const char* name;
    std::string content;
    bool loads;
  };
  const Case cases[] = {
      {"Wide32Bits", rasterHeader(65536, 1, 32, 1) + std::string(2, '\0'), false},
      {"Tall1Bit", rasterHeader(1, 65536, 1, 1) + std::string(2, '\0'), false},
      {"Tall8Bits", rasterHeader(1, 65536, 8, 1) + std::string(2, '\0'), false},
      {"Tall24Bits", rasterHeader(1, 65536, 24, 1) + std::string(2, '\0'), false},
      {"Tall32Bits", rasterHeader(1, 65536, 32, 1) + std::string(2, '\0'), false},
      {"TallRunLength8Bits", rasterHeader(1, 65536, 8, 2) + std::string(2, '\0'), false},
      {"WholeAtTheLargestSide", rasterHeader(1, 65535, 8, 1) + std::string(2 * 65535, '\x40'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("side.ras", c.content);
    mReports.take();
    const OvImage* image = loadImage("side.ras");
    EXPECT_EQ(image != nullptr, c.loads);
    if (c.loads) {
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->getHeight(), 65535u);
    } else {
      EXPECT_TRUE(reported("pixels a side that the RAS reader decodes"));
    }
  }
  // The memory path takes the same limit.
  const std::string wide = rasterHeader(65536, 1, 32, 1);
  OvFoundation::OvRCPointer<LoadOptions> options = new LoadOptions;
  options->formatHint = "ras";
  mReports.take();
  EXPECT_EQ(OvImageCodecs::get()->loadFromBuffer(wide.data(), unsigned(wide.size()),
                                                 OvFoundation::OvCodec::OvLoadAttribute(options.editPointer())),
            nullptr);
  EXPECT_TRUE(reported("65536 x 1 pixels"));
}

// FreeImage's readers go on reading past the end of a file shorter than the pixels its header
// declares, a row at a time: a 128-byte DDS declaring millions of rows took seconds and gave an
// image of zeros. A file of a format whose header gives its pixels' size is refused before
// decoding when it cannot hold them; a whole file (the last row without its padding) loads.
TEST_F(OvImageCodecsTest, AFileShorterThanThePixelsItsHeaderDeclaresIsRefused)
{
  struct Case
  {
    const char* name;
    const char* file;
    std::string content;
    bool loads;
  };
  const Case cases[] = {
      {"DDSBareTallHeader", "a.dds", ddsHeader(1, 1048576, 32, 0), false},
      {"DDSRowsCut", "a.dds", ddsHeader(4, 4, 32, 0) + std::string(63, '\x40'), false},
      {"DDSRowsWhole", "a.dds", ddsHeader(4, 4, 32, 0) + std::string(64, '\x40'), true},
      {"DDSPitchedRowsCut", "a.dds", ddsHeader(4, 4, 32, 20) + std::string(3 * 20 + 15, '\x40'), false},
      {"DDSPitchedRowsWhole", "a.dds", ddsHeader(4, 4, 32, 20) + std::string(3 * 20 + 16, '\x40'), true},
      {"DXT1BlocksCut", "a.dds", ddsHeader(8, 8, 0, 0, "DXT1") + std::string(31, '\0'), false},
      {"DXT1BlocksWhole", "a.dds", ddsHeader(8, 8, 0, 0, "DXT1") + std::string(32, '\0'), true},
      {"DXT5BlocksCut", "a.dds", ddsHeader(5, 4, 0, 0, "DXT5") + std::string(31, '\0'), false},
      {"DXT5BlocksWhole", "a.dds", ddsHeader(5, 4, 0, 0, "DXT5") + std::string(32, '\0'), true},
      {"RasterCut", "a.ras", rasterHeader(3, 2, 8, 1) + std::string(7, '\x40'), false},
      {"RasterWhole", "a.ras", rasterHeader(3, 2, 8, 1) + std::string(8, '\x40'), true},
      {"RasterRunsShorterThanAnyEncoding", "a.ras", rasterHeader(256, 4, 8, 2) + std::string(11, '\x40'), false},
      {"RasterRunsWhole", "a.ras",
       rasterHeader(256, 4, 8, 2) + std::string("\x80\xFF\x07", 3) + "\x80\xFF\x07" + "\x80\xFF\x07" + "\x80\xFF\x07",
       true},
      {"TargaCut", "a.tga", targaHeader(2, 3, 2, 24) + std::string(17, '\x40'), false},
      {"TargaWhole", "a.tga", targaHeader(2, 3, 2, 24) + std::string(18, '\x40'), true},
      {"TargaRunsCut", "a.tga", targaHeader(10, 256, 2, 24) + std::string(15, '\x40'), false},
      {"PCXCut", "a.pcx", pcxHeader(0, 8, 4, 3, 4) + std::string(11, '\x40'), false},
      {"PCXWhole", "a.pcx", pcxHeader(0, 8, 4, 3, 4) + std::string(12, '\x40'), true},
      {"SGICut", "a.sgi",
       std::string("\x01\xDA\x00\x01\x00\x02\x00\x04\x00\x03\x00\x01", 12) + std::string(500 + 11, '\0'), false},
      {"SGIWhole", "a.sgi",
       std::string("\x01\xDA\x00\x01\x00\x02\x00\x04\x00\x03\x00\x01", 12) + std::string(500 + 12, '\0'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.file, c.content);
    mReports.take();
    EXPECT_EQ(loadImage(c.file) != nullptr, c.loads);
    if (!c.loads) {
      EXPECT_TRUE(reported("declares more pixel data than the file holds"));
    }
    // The memory path refuses the same files.
    OvFoundation::OvRCPointer<LoadOptions> options = new LoadOptions;
    options->formatHint = std::string(c.file).substr(2);
    OvObject* object = OvImageCodecs::get()->loadFromBuffer(
        c.content.data(), unsigned(c.content.size()), OvFoundation::OvCodec::OvLoadAttribute(options.editPointer()));
    EXPECT_EQ(hold(object) != nullptr, c.loads);
    // So does the C memory header, which hands the bitmap itself to its caller.
    std::string block = c.content;
    OvFreeImageMemoryHeader header = {int32_t(block.size()), int32_t(block.size()), 0, &block[0]};
    FIBITMAP* bitmap = FreeImage_LoadFromMem(FreeImage_GetFIFFromFilename(c.file), &header, 0);
    EXPECT_EQ(bitmap != nullptr, c.loads);
    EXPECT_EQ(block, c.content);
    if (bitmap != nullptr)
      FreeImage_Unload(bitmap);
  }
}

// A DDS of uncompressed rows with a pixel size FreeImage's reader does not decode (none, or not
// whole bytes) needs no bytes for its rows by its own count, and was read a row at a time for
// every row it declared: it is refused before decoding, through a file and through memory.
TEST_F(OvImageCodecsTest, ADDSOfAPixelSizeItsReaderDoesNotDecodeIsRefused)
{
  for (const uint32_t bits : {0u, 1u, 4u, 12u, 33u}) {
    SCOPED_TRACE(bits);
    // Rows long enough for the size they declare, so that only the pixel size is refused.
    const std::string content = bits == 0 ? ddsHeader(1, 1048576, bits, 0) + std::string(16, '\x40')
                                          : ddsHeader(4, 4, bits, 0) + std::string(4 * ((4 * bits + 7) / 8), '\x40');
    write("odd.dds", content);
    mReports.take();
    EXPECT_EQ(loadImage("odd.dds"), nullptr);
    EXPECT_TRUE(reported("Cannot load 'odd.dds' file correctly"));
    OvFoundation::OvRCPointer<LoadOptions> options = new LoadOptions;
    options->formatHint = "dds";
    OvObject* object = OvImageCodecs::get()->loadFromBuffer(
        content.data(), unsigned(content.size()), OvFoundation::OvCodec::OvLoadAttribute(options.editPointer()));
    EXPECT_EQ(hold(object), nullptr);
  }
  // The sizes it decodes still load.
  for (const uint32_t bits : {8u, 16u, 24u, 32u}) {
    SCOPED_TRACE(bits);
    write("whole.dds", ddsHeader(4, 4, bits, 0) + std::string(16 * bits / 8, '\x40'));
    EXPECT_NE(loadImage("whole.dds"), nullptr);
  }
}

// A PCX line shorter than the width the header declares made FreeImage's reader copy the width
// from past the end of the line it allocated: such a header is refused.
TEST_F(OvImageCodecsTest, APCXLineShorterThanItsWidthIsRefused)
{
  write("narrow.pcx", pcxHeader(0, 8, 64, 2, 2) + std::string(4 + 64 * 2, '\x40'));
  mReports.take();
  EXPECT_EQ(loadImage("narrow.pcx"), nullptr);
  EXPECT_TRUE(reported("Cannot load 'narrow.pcx' file correctly"));
}

// An icon whose first image is a bitmap header of that depth and size, with `bytes` of palette
// and colour bits after it.
std::string icon(uint32_t width, uint32_t height, uint32_t bits, std::size_t bytes)
{
  std::string file = little16(0) + little16(1) + little16(1);
  file += std::string{char(width), char(height), 0, 0} + little16(1) + little16(bits) + little32(uint32_t(40 + bytes)) +
          little32(22);
  file += little32(40) + little32(width) + little32(2 * height) + little16(1) + little16(bits) + std::string(24, '\0');
  return file + std::string(bytes, '\x40');
}

// Files FreeImage's readers decode out of their buffers were found by fuzzing: XPM files whose
// colour strings the reader refuses (it leaves each one allocated) or reads past, icons of a depth
// the icon reader does not know (it reads their colour bits past its bitmap), Dr. Halo files
// with more row ends than rows (the reader writes below its bitmap), Photoshop files whose
// image resources the reader parses with sizes it does not check, and JPEG XR files (the
// library ends the process on an assertion in a malformed container). Such files are refused
// before decoding, with a report; sound icons and Dr. Halo files load. OpenEXR, Radiance and PFM
// files, which FreeImage reads only as floating-point images that the pack does not take, are
// refused before FreeImage reads them, with the report they had after decoding: an OpenEXR
// header attribute larger than the file was allocated and cleared (seconds for a few bytes),
// and a channel list without its end read on past the end of the file without end.
TEST_F(OvImageCodecsTest, FilesFreeImageDecodesOutOfItsBuffersAreRefused)
{
  // A sound Photoshop file of 8 x 6 RGB pixels, made by hand (FreeImage's own writer keeps an
  // allocation of each file it writes).
  const std::string photoshop = std::string("8BPS\0\x01", 6) + std::string(6, '\0') + std::string("\0\x03", 2) +
                                big32(6) + big32(8) + std::string("\0\x08\0\x03", 4) + big32(0) + big32(0) + big32(0) +
                                std::string(2, '\0') + std::string(3 * 8 * 6, '\x40');
  FIBITMAP* floats = FreeImage_AllocateT(FIT_RGBF, 4, 4);
  writeBitmap(floats, FIF_EXR, "a.exr");
  floats = FreeImage_AllocateT(FIT_RGBF, 4, 4);
  writeBitmap(floats, FIF_HDR, "a.hdr");
  struct Case
  {
    const char* name;
    const char* file;
    std::string content;
    const char* report;
  };
  // A row of the Dr. Halo file: a run of four, the end of the row and the next row's byte count.
  // The first attribute of the OpenEXR header ("channels", "chlist") declaring 2 GB.
  std::string hugeAttribute = bytes("a.exr");
  ASSERT_EQ(hugeAttribute.substr(8, 16), std::string("channels\0chlist\0", 16));
  hugeAttribute.replace(24, 4, little32(0x7FFFFFFF));
  // The channel list ("chlist", 55 bytes for three channels) without the empty name that ends
  // it: OpenEXR read on past the end of the file without end.
  std::string unendedChannels = bytes("a.exr");
  ASSERT_EQ(unendedChannels.substr(24, 4), little32(55));
  unendedChannels[28 + 54] = 'X';
  const std::string cutRow = std::string{char(0x84), 9} + std::string(3, '\0');
  const Case cases[] = {
      {"IconOf32Bits", "a.ico", icon(4, 4, 32, 4 * 16 + 4 * 4), nullptr},
      {"IconOf8Bits", "a.ico", icon(4, 4, 8, 1024 + 4 * 4 + 4 * 4), nullptr},
      {"IconOfAnUnknownDepth", "a.ico", icon(4, 4, 0x2000, 4 * 16 + 4 * 4), "Cannot load 'a.ico' file correctly"},
      {"IconShorterThanItsBits", "a.ico", icon(4, 4, 32, 4 * 15), "Cannot load 'a.ico' file correctly"},
      {"IconOfNoHeight", "a.ico", icon(4, 0, 32, 4 * 16), "Cannot load 'a.ico' file correctly"},
      // A bitmap header opening with the first half of a PNG signature is read as a bitmap, of
      // its depth.
      {"IconOfHalfAPNGSignature", "a.ico", icon(4, 4, 0x1600, 4 * 16 + 4 * 4).replace(22, 4, "\x89PNG"),
       "Cannot load 'a.ico' file correctly"},
      // The raster reader's header-only read gives a height of 0xFFFFFFFF as 1.
      {"RasterOf24BitsWithAColourMap", "a.ras",
       big32(0x59A66A95) + big32(2) + big32(2) + big32(24) + big32(12) + big32(1) + big32(1) + big32(48) +
           std::string(48 + 12, '\x40'),
       "Cannot load 'a.ras' file correctly"},
      {"RasterOfMinusOneRows", "a.ras", rasterHeader(6, 0xFFFFFFFF, 8, 1) + std::string(6, '\0'),
       "6 x 4294967295 pixels"},
      {"TargaColourMapPastTheFile", "a.tga",
       std::string{0, 1, 1, 0, 0, char(0xFF), char(0xFF), 24} + std::string(4, '\0') + little16(1) + little16(1) +
           std::string{8, 0} + std::string(30, '\0'),
       "Cannot load 'a.tga' file correctly"},
      {"TargaShorterThanItsFooterHoldingItsSignature", "a.tga",
       std::string{0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0} + std::string("TRUEVISION-XFILE.", 18),
       "Cannot load 'a.tga' file correctly"},
      {"TargaExtensionAreaPastItsFooter", "a.tga",
       targaHeader(2, 1, 1, 24) + std::string(3, '\x40') + little32(10) + little32(0) +
           std::string("TRUEVISION-XFILE.", 18),
       "Cannot load 'a.tga' file correctly"},
      {"TargaWithItsFooter", "a.tga",
       targaHeader(2, 1, 1, 24) + std::string(3, '\x40') + little32(0) + little32(0) +
           std::string("TRUEVISION-XFILE.", 18),
       nullptr},
      {"TargaColourMapOfAnUnknownDepth", "a.tga",
       std::string{0, 1, 1, 0, 0, 2, 0, 69} + std::string(4, '\0') + little16(1) + little16(1) + std::string{8, 0} +
           std::string(30, '\0'),
       "Cannot load 'a.tga' file correctly"},
      {"HaloRows", "a.cut", little16(4) + little16(2) + little32(0) + cutRow + cutRow, nullptr},
      {"HaloRowEndsPastItsRows", "a.cut",
       little16(4) + little16(2) + little32(0) + std::string{0, 0, 0, 0, 0, 0, 0, 0, 0} + cutRow,
       "Cannot load 'a.cut' file correctly"},
      {"HaloRunWiderThanItsRow", "a.cut", little16(4) + little16(2) + little32(0) + std::string{char(0x85), 9} + cutRow,
       "Cannot load 'a.cut' file correctly"},
      {"JNGChunkLargerThanTheFile", "a.jng",
       std::string("\x8BJNG\r\n\x1A\n", 8) + big32(0x7FFFFFF0) + "JHDR" + std::string(20, '\0'),
       "Cannot load 'a.jng' file correctly"},
      {"JNGWithoutItsEndChunk", "a.jng", std::string("\x8BJNG\r\n\x1A\n", 8) + big32(0) + "C\0\x02\0" + big32(0),
       "Cannot load 'a.jng' file correctly"},
      {"XPM", "a.xpm", "/* XPM */\nstatic char* a[] = {\n\"2 1 2 1\",\n\". c #FF0000\",\"x c blue\",\n\".x\"};\n",
       nullptr},
      {"XPMColourOfAnUnknownName", "a.xpm",
       "/* XPM */\nstatic char* a[] = {\n\"2 1 2 1\",\n\". c #FF0000\",\"x c bluish\",\n\".x\"};\n",
       "Cannot load 'a.xpm' file correctly"},
      {"XPMColourWithoutItsKey", "a.xpm",
       "/* XPM */\nstatic char* a[] = {\n\"2 1 2 1\",\n\". c #FF0000\",\"x\",\n\".x\"};\n",
       "Cannot load 'a.xpm' file correctly"},
      {"XPMRowShorterThanItsWidth", "a.xpm",
       "/* XPM */\nstatic char* a[] = {\n\"2 1 2 1\",\n\". c #FF0000\",\"x c blue\",\n\".\"};\n",
       "Cannot load 'a.xpm' file correctly"},
      {"Photoshop", "a.psd", photoshop, "The PSD files are not read: 'a.psd' file is refused."},
      {"JPEGXR", "a.jxr", std::string("II\xBC\x01", 4) + little32(8) + std::string(56, '\0'),
       "The JPEG-XR files are not read: 'a.jxr' file is refused."},
      {"OpenEXR", "a.exr", bytes("a.exr"), "Cannot retrieve valid pixel format information for 'a.exr' file"},
      {"OpenEXRAttributeLargerThanTheFile", "b.exr", hugeAttribute,
       "Cannot retrieve valid pixel format information for 'b.exr' file"},
      {"OpenEXRChannelsWithoutTheirEnd", "c.exr", unendedChannels,
       "Cannot retrieve valid pixel format information for 'c.exr' file"},
      {"Radiance", "a.hdr", bytes("a.hdr"), "Cannot retrieve valid pixel format information for 'a.hdr' file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.file, c.content);
    mReports.take();
    const OvImage* image = loadImage(c.file);
    EXPECT_EQ(image != nullptr, c.report == nullptr);
    if (c.report != nullptr) {
      EXPECT_TRUE(reported(c.report));
    }
  }
}

// The number of read system calls this process has made.
uint64_t readCalls()
{
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "syscr:")
      return value;
  return 0;
}

// FreeImage's DDS reader asks for each row and seeks past its padding: a file is read through a
// window of its bytes, so that rows cost no system call each (they cost two, a read and a seek
// that dropped the file's buffer).
TEST_F(OvImageCodecsTest, AFileIsReadAWindowAtATimeNotARowAtATime)
{
  const uint32_t rows = 8192;
  write("rows.dds", ddsHeader(1, rows, 32, 8) + std::string(size_t(rows) * 8, '\x40'));
  const uint64_t before = readCalls();
  ASSERT_NE(before, 0u);
  OvImage* image = loadImage("rows.dds");
  const uint64_t calls = readCalls() - before;
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getHeight(), rows);
  EXPECT_EQ(image->getLine(0, 0)[0], 0x40);
  EXPECT_LT(calls, uint64_t(rows) / 8);
}

// ImageMagick wrote one picture with alpha twice, its colours multiplied by alpha ("associated")
// and not: both read back with the same straight colours, within the rounding of the first.
TEST_F(OvImageCodecsTest, ATIFFWithAssociatedAlphaReadsBackStraight)
{
  uint32_t width = 0;
  uint32_t height = 0;
  const std::vector<uint8_t> straight = freeImageRGBA(dataFile("rose-unassociated.tif"), width, height);
  ASSERT_FALSE(straight.empty());
  for (const char* file : {"rose-associated.tif", "rose-unassociated.tif"}) {
    SCOPED_TRACE(file);
    OvURL where;
    where.fromLocalPath(dataFile(file));
    const std::vector<OvObject*> objects = load(where, nullptr, &OvImage::getType());
    ASSERT_EQ(objects.size(), 1u) << ::testing::PrintToString(mReports.take());
    const OvImage* image = OvImage::cast(objects[0]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixelFormat().getFormatName(), "R8G8B8A8");
    const std::vector<uint8_t> read = rgbaOf(*image);
    ASSERT_EQ(read.size(), straight.size());
    int worst = 0;
    for (size_t i = 0; i < read.size(); ++i)
      worst = std::max(worst, std::abs(int(read[i]) - int(straight[i])));
    EXPECT_LE(worst, 1);
  }
}

TEST_F(OvImageCodecsTest, RegionsAndHeaders)
{
  OvImage* source = pattern("R8G8B8", 6, 5);
  ASSERT_TRUE(save("a.png", *source));

  OvFoundation::OvRCPointer<LoadOptions> part = new LoadOptions;
  part->loadMode = LoadOptions::eRegionOnly;
  part->region[0] = 4;
  part->region[1] = 3;
  part->region[2] = 10;
  part->region[3] = 1;
  OvImage* clipped = loadImage("a.png", part.editPointer());
  ASSERT_NE(clipped, nullptr);
  EXPECT_EQ(clipped->getWidth(), 2u);
  EXPECT_EQ(clipped->getHeight(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(clipped->getData()), 6),
            std::string(reinterpret_cast<const char*>(source->getLine(3, 0) + 12), 6));

  mReports.take();
  OvFoundation::OvRCPointer<LoadOptions> outside = new LoadOptions;
  outside->loadMode = LoadOptions::eRegionOnly;
  outside->region[0] = 6;
  outside->region[2] = 1;
  outside->region[3] = 1;
  EXPECT_EQ(loadImage("a.png", outside.editPointer()), nullptr);
  EXPECT_TRUE(reported("OvImageCodecs plugin: The part of the image to retrieve is not valid."));

  OvFoundation::OvRCPointer<LoadOptions> header = new LoadOptions;
  header->loadMode = LoadOptions::eHeaderOnly;
  const std::vector<OvObject*> headers = load(url("a.png"), header.editPointer());
  ASSERT_EQ(headers.size(), 1u);
  const OvImageHeader* found = dynamic_cast<const OvImageHeader*>(headers[0]);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->getWidth(), 6u);
  EXPECT_EQ(found->getHeight(), 5u);
  EXPECT_EQ(found->getPixelFormatName(), "R8G8B8");
}

// A region of a file holds the pixels of the whole image at its place, whatever the depth of
// the file's pixels (bits, nibbles, bytes, words) and the column the region starts at.
TEST_F(OvImageCodecsTest, ARegionHoldsThePixelsOfTheWholeImageAtItsPlace)
{
  struct Case
  {
    const char* file;
    FREE_IMAGE_FORMAT format;
    unsigned bits;
    bool greyPalette;
    const char* loadsAs;
    unsigned pixelBytes;
  };
  const Case cases[] = {
      {"bits.png", FIF_PNG, 1, true, "L8", 1},          {"colourBits.png", FIF_PNG, 1, false, "P8", 1},
      {"nibbles.bmp", FIF_BMP, 4, false, "P8", 1},      {"bytes.bmp", FIF_BMP, 8, false, "P8", 1},
      {"grey.png", FIF_PNG, 8, true, "L8", 1},          {"words.bmp", FIF_BMP, 16, false, "R5G6B5", 2},
      {"rgb.bmp", FIF_BMP, 24, false, "R8G8B8", 3},     {"rgba.png", FIF_PNG, 32, false, "R8G8B8A8", 4},
      {"opaque.tif", FIF_TIFF, 32, false, "R8G8B8", 3},
  };
  const unsigned width = 13;
  const unsigned height = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    FIBITMAP* bitmap =
        c.bits == 16 ? FreeImage_Allocate(width, height, 16, FI16_565_RED_MASK, FI16_565_GREEN_MASK, FI16_565_BLUE_MASK)
                     : FreeImage_Allocate(width, height, int(c.bits));
    ASSERT_NE(bitmap, nullptr);
    if (c.bits <= 8) {
      RGBQUAD* palette = FreeImage_GetPalette(bitmap);
      const unsigned entries = 1u << c.bits;
      for (unsigned i = 0; i < entries; ++i) {
        const BYTE level = BYTE(i * 255 / (entries - 1));
        palette[i] = c.greyPalette ? RGBQUAD{level, level, level, 0} : RGBQUAD{BYTE(i * 3), BYTE(200 - i), level, 0};
      }
    }
    for (unsigned y = 0; y < height; ++y) {
      BYTE* line = FreeImage_GetScanLine(bitmap, int(y));
      for (unsigned i = 0; i < FreeImage_GetLine(bitmap); ++i)
        line[i] = BYTE((y * 89 + i * 37 + 5) & 0xFF);
      // Alpha all 255 makes FreeImage take the pixels as colour without alpha.
      if (c.bits == 32 && std::strcmp(c.loadsAs, "R8G8B8") == 0)
        for (unsigned x = 0; x < width; ++x)
          line[4 * x + FI_RGBA_ALPHA] = 255;
    }
    writeBitmap(bitmap, c.format, c.file);
    OvImage* whole = loadImage(c.file);
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(whole->getPixelFormat().getFormatName(), c.loadsAs);
    for (const unsigned x : {0u, 3u, 5u, 9u}) {
      SCOPED_TRACE(x);
      OvFoundation::OvRCPointer<LoadOptions> part = new LoadOptions;
      part->loadMode = LoadOptions::eRegionOnly;
      part->region[0] = x;
      part->region[1] = 1;
      part->region[2] = 4;
      part->region[3] = 2;
      OvImage* region = loadImage(c.file, part.editPointer());
      ASSERT_NE(region, nullptr);
      ASSERT_EQ(region->getWidth(), 4u);
      ASSERT_EQ(region->getHeight(), 2u);
      for (unsigned r = 0; r < 2; ++r)
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(region->getLine(r, 0)), 4 * c.pixelBytes),
            std::string(reinterpret_cast<const char*>(whole->getLine(1 + r, 0) + x * c.pixelBytes), 4 * c.pixelBytes))
            << "row " << r;
    }
  }
}

TEST_F(OvImageCodecsTest, ExpectedTypes)
{
  ASSERT_TRUE(save("a.png", *pattern("R8G8B8", 4, 4)));
  const std::vector<OvObject*> sets = load(url("a.png"), nullptr, &OvImageSet::getType());
  ASSERT_EQ(sets.size(), 1u);
  ASSERT_NE(OvImageSet::cast(sets[0]), nullptr);
  EXPECT_EQ(OvImageSet::cast(sets[0])->getNbImages(), 1u);
  const std::vector<OvObject*> textures = load(url("a.png"), nullptr, &OvTexture::getType());
  ASSERT_EQ(textures.size(), 1u);
  ASSERT_NE(OvTexture::cast(textures[0]), nullptr);
  // Cube textures are not among the pack's types for the IO manager; a memory load makes one.
  std::vector<uint8_t> encoded;
  OvFoundation::OvRCPointer<SaveOptions> png = new SaveOptions;
  png->format = "png";
  ASSERT_TRUE(OvImageCodecs::get()->saveToBuffer(pattern("R8G8B8", 4, 4), encoded,
                                                 OvFoundation::OvCodec::OvSaveAttribute(png.editPointer())));
  OvFoundation::OvRCPointer<LoadOptions> cube = new LoadOptions;
  cube->mRequestedType = &OvCubeTexture::getType();
  OvObject* made = hold(OvImageCodecs::get()->loadFromBuffer(
      encoded.data(), unsigned(encoded.size()), OvFoundation::OvCodec::OvLoadAttribute(cube.editPointer())));
  OvCubeTexture* faces = dynamic_cast<OvCubeTexture*>(made);
  ASSERT_NE(faces, nullptr);
}

// Quantizing writes an 8-bit palette image whose index 255 alone is transparent, where the
// image's alpha was 0.
TEST_F(OvImageCodecsTest, QuantizeKeepsTransparency)
{
  OvImage* source = pattern("R8G8B8A8", 8, 4);
  for (uint64_t i = 0; i < source->getNbPixels(); ++i)
    source->editData()[i * 4 + 3] = i % 3 == 0 ? 0 : 255;
  OvFoundation::OvRCPointer<SaveOptions> options = new SaveOptions;
  options->quantize = true;
  ASSERT_TRUE(save("q.png", *source, options.editPointer()));
  FIBITMAP* written = FreeImage_Load(FIF_PNG, path("q.png").c_str(), 0);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(FreeImage_GetBPP(written), 8u);
  ASSERT_TRUE(FreeImage_IsTransparent(written));
  const BYTE* table = FreeImage_GetTransparencyTable(written);
  ASSERT_GE(FreeImage_GetTransparencyCount(written), 256u);
  EXPECT_EQ(table[255], 0);
  EXPECT_EQ(table[0], 255);
  for (unsigned i = 0; i < 32; ++i)
    EXPECT_EQ(FreeImage_GetScanLine(written, int(i / 8))[i % 8] == 255, i % 3 == 0) << i;
  FreeImage_Unload(written);
}

TEST_F(OvImageCodecsTest, MemoryBuffers)
{
  OvImageCodecs* codec = OvImageCodecs::get();
  OvImage* source = pattern("R8G8B8", 7, 3);
  OvFoundation::OvRCPointer<SaveOptions> options = new SaveOptions;
  options->format = "bmp";
  std::vector<uint8_t> encoded;
  ASSERT_TRUE(codec->saveToBuffer(source, encoded, OvFoundation::OvCodec::OvSaveAttribute(options.editPointer())));
  ASSERT_GT(encoded.size(), 2u);
  EXPECT_EQ(encoded[0], 'B');
  EXPECT_EQ(encoded[1], 'M');

  OvFoundation::OvRCPointer<LoadOptions> hint = new LoadOptions;
  hint->formatHint = "bmp";
  OvImage* loaded = OvImage::cast(hold(codec->loadFromBuffer(
      encoded.data(), unsigned(encoded.size()), OvFoundation::OvCodec::OvLoadAttribute(hint.editPointer()))));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(pixels(loaded), pixels(source));
  // Without a hint the content tells the format.
  OvImage* sniffed = OvImage::cast(
      hold(codec->loadFromBuffer(encoded.data(), unsigned(encoded.size()), OvFoundation::OvCodec::OvLoadAttribute())));
  ASSERT_NE(sniffed, nullptr);
  EXPECT_EQ(pixels(sniffed), pixels(source));

  mReports.take();
  OvFoundation::OvRCPointer<SaveOptions> unknown = new SaveOptions;
  unknown->format = "nothing";
  EXPECT_FALSE(codec->saveToBuffer(source, encoded, OvFoundation::OvCodec::OvSaveAttribute(unknown.editPointer())));
  EXPECT_TRUE(reported("OvImageCodecs plugin: Can't find the file type given the format nothing."));
  const char junk[] = "not an image at all";
  EXPECT_EQ(codec->loadFromBuffer(junk, sizeof(junk), OvFoundation::OvCodec::OvLoadAttribute()), nullptr);
  EXPECT_TRUE(reported("OvImageCodecs plugin: Unknown file format for input buffer."));

  // The C memory header: saving grows the block, loading reads it back.
  OvFreeImageMemoryHeader header = {0, 0, 0, nullptr};
  FIBITMAP* bitmap = codec->createFIBitmap(source);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_TRUE(FreeImage_SaveToMem(FIF_PNG, bitmap, &header, 0));
  FreeImage_Unload(bitmap);
  EXPECT_GT(header.length, 8);
  EXPECT_GE(header.capacity, 4096);
  mReports.take();
  EXPECT_EQ(FreeImage_LoadFromMem(FIF_UNKNOWN, &header, 0), nullptr);
  EXPECT_TRUE(reported("OvImageCodecs plugin: Unknown file format for input buffer."));
  FIBITMAP* back = FreeImage_LoadFromMem(FIF_PNG, &header, 0);
  ASSERT_NE(back, nullptr);
  OvImage* again = hold(codec->createOvImage(back));
  FreeImage_Unload(back);
  EXPECT_EQ(pixels(again), pixels(source));
  std::free(header.data);
  EXPECT_EQ(FreeImage_LoadFromMem(FIF_PNG, nullptr, 0), nullptr);
  EXPECT_FALSE(FreeImage_SaveToMem(FIF_PNG, nullptr, nullptr, 0));
}

// Bytes that are not a picture of the format their name gives cannot be loaded: the report
// says so, whether the header or only the pixels are broken.
TEST_F(OvImageCodecsTest, BytesThatAreNotAPictureGiveTheLoadReport)
{
  ASSERT_TRUE(save("good.png", *pattern("R8G8B8", 4, 4)));
  const std::string png = bytes("good.png");
  struct Case
  {
    const char* name;
    const char* file;
    std::string content;
  };
  const Case cases[] = {
      {"plain text", "notes.png", "This is a note, not a picture.\n"},
      {"a header cut short", "cut.png", png.substr(0, 20)},
      {"pixels cut off", "short.png", png.substr(0, png.size() / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.file, c.content);
    mReports.take();
    EXPECT_EQ(loadImage(c.file), nullptr);
    EXPECT_TRUE(reported(std::string("OvImageCodecs plugin: Cannot load '") + c.file +
                         "' file correctly. Please check file format."));
  }
}

// A file that declares more pixels than the pack decodes is refused from its header, before
// FreeImage allocates them; so is a format whose size neither the pack nor FreeImage reads
// without the pixels.
TEST_F(OvImageCodecsTest, HugeDeclaredSizesAreRefused)
{
  ASSERT_TRUE(save("a.png", *pattern("R8G8B8", 2, 2)));
  std::string png = bytes("a.png");
  // IHDR: width and height at bytes 16 to 23, then the checksum over type and data.
  const uint32_t side = 60000;
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 4; ++i)
      png[16 + 4 * k + i] = char((side >> (24 - 8 * i)) & 0xFF);
  const uint32_t crc = crc32(reinterpret_cast<const unsigned char*>(png.data()) + 12, 17);
  for (int i = 0; i < 4; ++i)
    png[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
  write("huge.png", png);
  mReports.take();
  EXPECT_EQ(loadImage("huge.png"), nullptr);
  EXPECT_TRUE(reported("60000 x 60000 pixels"));
  OvFreeImageMemoryHeader header = {int32_t(png.size()), int32_t(png.size()), 0, &png[0]};
  EXPECT_EQ(FreeImage_LoadFromMem(FIF_PNG, &header, 0), nullptr);
  EXPECT_TRUE(reported("60000 x 60000 pixels"));

  // A GIF declares its screen and then each frame, which FreeImage decodes at its own size: a
  // huge screen or a huge first frame is refused before decoding.
  FIBITMAP* small = FreeImage_Allocate(2, 2, 8);
  writeBitmap(small, FIF_GIF, "a.gif");
  const std::string gif = bytes("a.gif");
  ASSERT_NE(loadImage("a.gif"), nullptr);
  std::string screen = gif;
  screen[6] = screen[8] = char(0x60);
  screen[7] = screen[9] = char(0xEA);
  write("screen.gif", screen);
  mReports.take();
  EXPECT_EQ(loadImage("screen.gif"), nullptr);
  EXPECT_TRUE(reported("60000 x 60000 pixels"));
  // The first image descriptor follows the header and the global colour table.
  const size_t descriptor = 13 + ((uint8_t(gif[10]) & 0x80) != 0 ? size_t(3) << ((gif[10] & 7) + 1) : 0);
  size_t at = descriptor;
  while (at < gif.size() && gif[at] == 0x21) {
    at += 2;
    while (at < gif.size() && gif[at] != 0)
      at += size_t(uint8_t(gif[at])) + 1;
    ++at;
  }
  ASSERT_LT(at + 9, gif.size());
  ASSERT_EQ(gif[at], 0x2C);
  std::string frame = gif;
  frame[at + 5] = frame[at + 7] = char(0x60);
  frame[at + 6] = frame[at + 8] = char(0xEA);
  write("frame.gif", frame);
  mReports.take();
  EXPECT_EQ(loadImage("frame.gif"), nullptr);
  EXPECT_TRUE(reported("60000 x 60000 pixels"));

  // An SGI file's and an XBM file's size are read from their headers too.
  std::string sgi(512, '\0');
  const unsigned char sgiHeader[12] = {0x01, 0xDA, 0, 1, 0, 2, 0xEA, 0x60, 0xEA, 0x60, 0, 3};
  std::memcpy(&sgi[0], sgiHeader, sizeof(sgiHeader));
  write("huge.sgi", sgi);
  mReports.take();
  EXPECT_EQ(loadImage("huge.sgi"), nullptr);
  EXPECT_TRUE(reported("60000 x 60000 pixels"));
  write("huge.xbm", "#define huge_width 60000\n#define huge_height 60000\nstatic char huge_bits[] = {\n0x00 };\n");
  mReports.take();
  EXPECT_EQ(loadImage("huge.xbm"), nullptr);
  EXPECT_TRUE(reported("60000 x 60000 pixels"));

  // A JPEG 2000 codestream's size is read only with its pixels (the start and size markers).
  write("a.j2k", std::string("\xFF\x4F\xFF\x51", 4) + std::string(60, '\0'));
  mReports.take();
  EXPECT_EQ(loadImage("a.j2k"), nullptr);
  EXPECT_TRUE(reported("Cannot read the image size"));

  // The limit can be raised.
  const uint64_t limit = OvImageCodecs::getMaxPixelBytes();
  OvImageCodecs::setMaxPixelBytes(8);
  EXPECT_EQ(loadImage("a.png"), nullptr);
  OvImageCodecs::setMaxPixelBytes(limit);
  EXPECT_NE(loadImage("a.png"), nullptr);
}

// A little-endian TIFF of 5 x 3 pixels whose first directory holds these (tag, value) short
// entries, with one strip of zeros.
std::string tiff(const std::vector<std::pair<uint16_t, uint32_t>>& entries)
{
  std::string file = std::string("II*\0", 4);
  auto put16 = [&file](uint32_t v) {
    file += char(v & 0xFF);
    file += char((v >> 8) & 0xFF);
  };
  auto put32 = [&file](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      file += char((v >> (8 * i)) & 0xFF);
  };
  put32(8);
  put16(uint32_t(entries.size()));
  const uint32_t strip = 8 + 2 + 12 * uint32_t(entries.size()) + 4;
  for (const auto& entry : entries) {
    put16(entry.first);
    put16(entry.first == 273 || entry.first == 279 ? 4 : 3);
    put32(1);
    put32(entry.first == 273 ? strip : entry.second);
  }
  put32(0);
  file += std::string(64, '\0');
  return file;
}

// FreeImage's TIFF reader aborts the process on some sample layouts instead of failing: the
// pack refuses them from the directory first.
TEST_F(OvImageCodecsTest, TIFFSampleLayoutsFreeImageCannotDecodeAreRefused)
{
  struct Case
  {
    uint32_t samples;
    uint32_t bits;
    uint32_t planar;
    bool read;
  };
  for (const Case& c : {Case{1, 8, 1, true}, Case{3, 8, 1, true}, Case{3, 8, 2, true}, Case{8, 1, 1, false},
                        Case{3, 5, 1, false}, Case{1, 3, 1, false}, Case{1, 1, 2, false}, Case{5, 16, 1, false}}) {
    SCOPED_TRACE(testing::Message() << c.samples << " x " << c.bits << " planar " << c.planar);
    write("layout.tif", tiff({{256, 5},
                              {257, 3},
                              {258, c.bits},
                              {259, 1},
                              {262, c.samples >= 3 ? 2u : 1u},
                              {273, 0},
                              {277, c.samples},
                              {278, 3},
                              {279, 64},
                              {284, c.planar}}));
    mReports.take();
    OvImage* loaded = loadImage("layout.tif");
    EXPECT_EQ(loaded != nullptr, c.read);
    // The same layout given twice, the second time as a readable one, is refused too.
    write("twice.tif", tiff({{256, 5},
                             {257, 3},
                             {258, c.bits},
                             {259, 1},
                             {262, c.samples >= 3 ? 2u : 1u},
                             {273, 0},
                             {277, c.samples},
                             {277, 1},
                             {278, 3},
                             {279, 64},
                             {284, c.planar}}));
    EXPECT_EQ(loadImage("twice.tif"), nullptr);
    if (!c.read) {
      EXPECT_TRUE(reported("are not of a layout this pack decodes"));
    }
  }
}

// An image whose pixels FreeImage's bitmaps would hold as other pixels (16-bit grey or alpha
// read as 5-5-5 colour, 4-bit or 3-3-2 colour taken as grey levels, a depth left blank) is not
// written: the save reports it and leaves no file.
TEST_F(OvImageCodecsTest, ALayoutFreeImageCannotHoldIsNotWritten)
{
  for (const char* format : {"L16", "A16", "L8A8", "R4G4B4A4", "R5G5B5A1", "R3G3B2", "L4A4", "L1"}) {
    SCOPED_TRACE(format);
    OvPixelFormat* pixels = OvPixelFormat::create(format);
    ASSERT_NE(pixels, nullptr);
    OvImage* source = hold(OvImage::create(*pixels, 3, 2, 0, false, true));
    for (const char* file : {"a.png", "a.bmp", "a.tif"}) {
      SCOPED_TRACE(file);
      mReports.take();
      EXPECT_FALSE(save(file, *source));
      EXPECT_TRUE(reported("OvImageCodecs plugin: Can't create a FreeImage image from the given OvImage."));
      EXPECT_FALSE(std::filesystem::exists(path(file)));
    }
  }
  // FreeImage's own 5-5-5 layout is written as it is: it reads back as "R5G6B5", its green
  // widened by a bit.
  OvImage* fives = hold(OvImage::create(*OvPixelFormat::create("B5G5R5A1"), 4, 1, 0, false, true));
  const unsigned int colors[4][4] = {{31, 0, 1, 1}, {0, 31, 0, 0}, {7, 9, 30, 1}, {1, 2, 3, 0}};
  for (unsigned i = 0; i < 4; ++i)
    fives->setUnpackedPixel(i, colors[i]);
  ASSERT_TRUE(save("fives.bmp", *fives));
  OvImage* loaded = loadImage("fives.bmp");
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->getPixelFormat().getFormatName(), "R5G6B5");
  for (unsigned i = 0; i < 4; ++i) {
    unsigned int rgb[3] = {0, 0, 0};
    loaded->getUnpackedPixel(i, rgb);
    EXPECT_EQ(rgb[0], colors[i][2]) << i;
    EXPECT_EQ(rgb[1], colors[i][1] << 1) << i;
    EXPECT_EQ(rgb[2], colors[i][0]) << i;
  }
}

TEST_F(OvImageCodecsTest, SaveFailures)
{
  OvImage* source = pattern("R8G8B8", 2, 2);
  mReports.take();
  EXPECT_FALSE(save("a.unknownext", *source));
  OvFoundation::OvRCPointer<OvFoundation::OvSaveAttribute> plain = new OvFoundation::OvSaveAttribute;
  std::vector<uint8_t> buffer;
  EXPECT_FALSE(
      OvImageCodecs::get()->saveToBuffer(nullptr, buffer, OvFoundation::OvCodec::OvSaveAttribute(plain.editPointer())));
  EXPECT_TRUE(reported("OvImageCodecs plugin: No object given."));
  // A folder that does not exist cannot be written.
  OvURL missing;
  missing.fromLocalPath(mRoot + "/missing/a.png");
  EXPECT_FALSE(OvFoundation::OvIOManager::get().saveObjects(missing, {source}, *plain));
}

TEST_F(OvImageCodecsTest, AnImageThatCannotBeWrittenLeavesTheFileItWouldReplace)
{
  ASSERT_TRUE(save("kept.png", *pattern("R8G8B8", 4, 4)));
  const std::string before = bytes("kept.png");
  ASSERT_FALSE(before.empty());
  // Without pixels no picture can be made of the image: the writer fails after the file has
  // been opened for writing.
  OvImage* empty = hold(OvImage::create(*OvPixelFormat::create("R8G8B8"), 4, 4, 0, false, false));
  ASSERT_NE(empty, nullptr);
  mReports.take();
  EXPECT_FALSE(save("kept.png", *empty));
  EXPECT_TRUE(reported("Can't create a FreeImage image from the given OvImage."));
  EXPECT_EQ(bytes("kept.png"), before);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(mRoot))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"kept.png"});
}

TEST_F(OvImageCodecsTest, MasksAndChannelSwap)
{
  OvImageCodecs* codec = OvImageCodecs::get();
  const OvPixelFormat& rgb565 = *OvPixelFormat::create("R5G6B5");
  EXPECT_EQ(codec->createRedMask(rgb565), 0x1Fu);
  EXPECT_EQ(codec->createGreenMask(rgb565), 0x7E0u);
  EXPECT_EQ(codec->createBlueMask(rgb565), 0xF800u);
  EXPECT_EQ(codec->createRedMask(*OvPixelFormat::create("L8")), 0u);

  OvImage* source = pattern("R8G8B8A8", 3, 2);
  OvImage* swapped = hold(codec->convertToFreeImage(source));
  ASSERT_NE(swapped, nullptr);
  EXPECT_EQ(swapped->getPixelFormat().getFormatName(), "B8G8R8A8");
  EXPECT_EQ(swapped->getData()[0], source->getData()[2]);
  EXPECT_EQ(swapped->getData()[2], source->getData()[0]);
  EXPECT_EQ(codec->convertToFreeImage(pattern("L8", 2, 2)), nullptr);

  // A 16-bit image keeps its colours through a file.
  OvImage* sixteen = pattern("R5G6B5", 5, 3);
  ASSERT_TRUE(save("a.bmp", *sixteen));
  OvImage* back = loadImage("a.bmp");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getPixelFormat().getFormatName(), "R5G6B5");
  EXPECT_EQ(pixels(back), pixels(sixteen));
}

} // namespace
} // namespace OvImageCodecsTestCases
