#pragma once

#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontLoader.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "MathPackage/OvColor.h"
#include "OvFontTestSupport.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace OvGraphics {
namespace Testing {

// The objects in a K3 file of either form ("KOB_File_1.0" binary, "KOA_File_1.0" text).
inline std::string saveObjectFile(const std::vector<const OvFoundation::OvObject*>& objects, bool binary)
{
  std::stringbuf buffer;
  if (binary) {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    EXPECT_TRUE(stream.save("KOB_File_1.0", objects));
  } else {
    OvFoundation::OvK3TextStream stream(&buffer);
    EXPECT_TRUE(stream.save("KOA_File_1.0", objects));
  }
  return buffer.str();
}

// The roots of such a file, owned by the caller.
inline std::vector<OvFoundation::OvObject*> loadObjectFile(const std::string& bytes, bool binary)
{
  std::stringbuf buffer(bytes, std::ios_base::in);
  std::vector<OvFoundation::OvObject*> objects;
  if (binary) {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    EXPECT_TRUE(stream.load("KOB_File_1.0", objects, nullptr));
  } else {
    OvFoundation::OvK3TextStream stream(&buffer);
    EXPECT_TRUE(stream.load("KOA_File_1.0", objects, nullptr));
  }
  return objects;
}

// With the environment variable set to a folder, a file a test writes becomes a seed of a fuzz
// target there: its first byte chooses the encoding (bit 0).
inline void keepAsFuzzSeed(const char* variable, const std::string& bytes, bool binary, const std::string& name)
{
  const char* folder = std::getenv(variable);
  if (folder == nullptr)
    return;
  std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << char(binary ? 1 : 0) << bytes;
}

inline void releaseObject(const OvGraphicsObject* object)
{
  if (object != nullptr) {
    object->removeReference();
    const_cast<OvGraphicsObject*>(object)->destroy(true);
  }
}

// A graphics object referenced for the length of a test.
template <class T> class OvHeldObject
{
public:
  explicit OvHeldObject(T* object = nullptr) { reset(object); }
  ~OvHeldObject() { reset(nullptr); }
  OvHeldObject(const OvHeldObject&) = delete;
  OvHeldObject& operator=(const OvHeldObject&) = delete;
  void reset(T* object)
  {
    if (object != nullptr)
      object->addReference();
    T* old = mObject;
    mObject = object;
    releaseObject(old);
  }
  T* get() const { return mObject; }
  T* operator->() const { return mObject; }

private:
  T* mObject = nullptr;
};

// A font whose glyph metrics are given code by code (every other code is empty), without
// geometry: the metrics of texts are exact numbers with it. It covers the codes 0 to
// `lastCode`.
class OvMetricFont : public OvFontLoader
{
public:
  static OvFont* create(const std::map<unsigned, OvFont::OvGlyph>& glyphs, unsigned lastCode = 255)
  {
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n<KOA_File_1.0>\n<array>\n"
        "<OvFont.0 def=\" 1 \" >\n<OvFont>\n0\n</OvFont>\n<endIndex>\n" +
        std::to_string(lastCode) +
        "\n</endIndex>\n<nbSets>\n1\n</nbSets>\n</OvFont.0>\n \n</array>\n"
        "</KOA_File_1.0>\n";
    std::stringbuf buffer(file, std::ios_base::in);
    OvFoundation::OvK3TextStream stream(&buffer);
    std::vector<OvFoundation::OvObject*> objects;
    if (!stream.load("KOA_File_1.0", objects, nullptr) || objects.size() != 1)
      return nullptr;
    OvFont* font = OvFont::cast(objects[0]);
    if (font == nullptr)
      return nullptr;
    for (unsigned code = 0; code <= lastCode; ++code) {
      auto found = glyphs.find(code);
      pushGlyph(font, found != glyphs.end() ? found->second : OvFont::OvGlyph());
    }
    return font;
  }
};

inline OvFont::OvGlyph glyph(float width, float height, float advance, float bearing)
{
  OvFont::OvGlyph g;
  g.mWidth = width;
  g.mHeight = height;
  g.mHorizontalAdvance = advance;
  g.mVerticalAdvance = height;
  g.mVerticalBearing = bearing;
  return g;
}

// A textured font of the system's "Arial" (whatever family fontconfig gives for it) drawn in
// white.
inline OvFont* createWhiteTexturedFont(int32_t size)
{
  OvFont::OvFontParameter parameter;
  parameter.mStartIndex = 0;
  parameter.mEndIndex = 255;
  parameter.mTextureSize = 512;
  OvFont* font = OvFont::create(*OvFontFormat::create("Arial", size, OvFontFormat::eTextured, false, false), parameter);
  if (font != nullptr && font->editShader(0) != nullptr && font->editShader(0)->editMaterial() != nullptr) {
    OvMaterial* material = font->editShader(0)->editMaterial();
    material->setEmissiveRGB(OvFoundation::OvColor(1.0f, 1.0f, 1.0f));
    material->setAmbientAndDiffuseAndSpecularRGB(OvFoundation::OvColor(1.0f, 1.0f, 1.0f));
  }
  return font;
}

inline std::vector<uint8_t> readCanvas(unsigned width, unsigned height)
{
  std::vector<uint8_t> pixels(size_t(width) * height * 4, 0xCD);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Pixels whose red, green or blue is not 0 (the canvases are cleared to black).
inline unsigned countInked(const std::vector<uint8_t>& pixels)
{
  unsigned inked = 0;
  for (size_t i = 0; i < pixels.size(); i += 4)
    if (pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0)
      ++inked;
  return inked;
}

inline void clearCanvas()
{
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Matrix from pixels (origin bottom left) to clip space of a canvas of that size.
inline OvFoundation::OvMat4<double> pixelToClip(unsigned width, unsigned height)
{
  OvFoundation::OvMat4<double> m;
  m(0, 0) = 2.0 / width;
  m(1, 1) = 2.0 / height;
  m(0, 3) = -1.0;
  m(1, 3) = -1.0;
  return m;
}

} // namespace Testing
} // namespace OvGraphics
