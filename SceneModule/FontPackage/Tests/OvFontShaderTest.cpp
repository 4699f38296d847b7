/*
 * Tests the shaders of fonts: the shared ones that come with the render data, and the duplicates
 * each font makes for itself so that it can be coloured alone. Fonts are made through the loaders
 * or read from streams, then the duplicates are compared with the shared shaders, mostly by
 * expectDuplicated. Small subclasses reach the protected operations that loaders use, and guarded
 * pointers show when an object is destroyed. Further tests take fonts and decorations through both
 * stream encodings, and the last draws glyphs and reads back a pixel. Graphics objects are
 * reference counted, so the tests keep them in OvHeld.
 */
#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontDecoration.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontLoader.h"
#include "FontPackage/OvFontManager.h"
#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvSmallDeviceTest.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "OvFontTestSupport.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvFontShaderTestCases {

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvGuardedObject;
using OvFoundation::OvObject;

namespace {

// The holder's reference goes first, then destroy is asked for on the same object; a null pointer
// is accepted, which lets OvHeld release an empty slot.
void release(OvGraphicsObject* object)
{
  if (object != nullptr) {
    object->removeReference();
    object->destroy(true);
  }
}

// A graphics object for the length of a test.
template <class T> class OvHeld
{
public:
  // The member is already null through its own initializer when this body runs, so reset finds no
  // old object to release.
  explicit OvHeld(T* object = nullptr) { reset(object); }
  ~OvHeld() { reset(nullptr); }
  // A copied holder would have the pointer without a reference of its own, and the object would
  // then be released twice for one addReference.
  OvHeld(const OvHeld&) = delete;
  OvHeld& operator=(const OvHeld&) = delete;
  void reset(T* object)
  {
    // The new object is referenced before the old one is released. If both are the same object,
    // its count goes from 1 to 2 and back to 1 instead of touching 0 on the way.
    if (object != nullptr)
      object->addReference();
    // The member already points to the new object when the old one is released, so the holder does
    // not refer to a dying object meanwhile.
    T* old = mObject;
    mObject = object;
    release(old);
  }
  T* get() const { return mObject; }
  T* operator->() const { return mObject; }

private:
  T* mObject = nullptr;
};

// The builder operations of a font, as the loaders reach them.
class OvFontBuilder : public OvFontLoader
{
public:
  // The two static functions forward to operations inherited from the loader base class, so no
  // loader has to be created to use them.
  static void nbSets(OvFont* font, unsigned n) { setNbSets(font, n); }
  static void sharedShader(OvFont* font, OvShader* shader, unsigned set) { setShader(font, shader, set); }
};

// A font's own shaders made again from the shared ones.
class OvFontShaders : public OvFont
{
public:
  // A protected member may be named only through the derived class, hence
  // OvFontShaders::duplicateShaders. The member belongs to OvFont, so the pointer has the type of
  // an OvFont member and applies to any font without a cast. The unary & binds tighter than .*,
  // which is why the inner expression needs no further parentheses.
  static void duplicate(OvFont& font, bool copyMaterials) { (font.*&OvFontShaders::duplicateShaders)(copyMaterials); }
};

enum class Encoding
{
  eText,
  eBinary
};

// Gives the parametrised tests a readable suffix in place of an index.
std::string encodingName(const ::testing::TestParamInfo<Encoding>& info)
{
  return info.param == Encoding::eText ? "Text" : "Binary";
}

// Uses EXPECT and not ASSERT because gtest's fatal assertions work only in functions returning
// void; on failure the bytes written so far are still returned.
std::string saveIn(const std::vector<const OvObject*>& objects, Encoding encoding)
{
  std::stringbuf buffer;
  if (encoding == Encoding::eText) {
    OvFoundation::OvK3TextStream stream(&buffer);
    EXPECT_TRUE(stream.save("KOA_File_1.0", objects));
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    EXPECT_TRUE(stream.save("KOB_File_1.0", objects));
  }
  // The stream has gone out of scope by now, so anything it writes on ending is in the buffer as
  // well.
  return buffer.str();
}

// The header string has to match the encoding, as in saveIn. The caller takes over the returned
// objects and must hold or destroy them.
std::vector<OvObject*> loadFrom(const std::string& bytes, Encoding encoding)
{
  std::stringbuf buffer(bytes, std::ios_base::in);
  std::vector<OvObject*> objects;
  if (encoding == Encoding::eText) {
    OvFoundation::OvK3TextStream stream(&buffer);
    EXPECT_TRUE(stream.load("KOA_File_1.0", objects, nullptr));
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    EXPECT_TRUE(stream.load("KOB_File_1.0", objects, nullptr));
  }
  return objects;
}

// With OV_FONT_CORPUS set to a folder, a file a test writes becomes a seed of the font stream
// fuzz target there: its first byte chooses the encoding (bit 0) and whether the manager
// keeps render data (bit 1).
void keepAsSeed(const std::string& bytes, Encoding encoding, bool renderData, const std::string& name)
{
  const char* folder = std::getenv("OV_FONT_CORPUS");
  // Without the variable, as in an ordinary run, nothing is written.
  if (folder == nullptr)
    return;
  // Binary with render data gives 1 | 2 = 3, text without it gives 0. It is written as one raw
  // char, not as a digit.
  const char first = char((encoding == Encoding::eBinary ? 1 : 0) | (renderData ? 2 : 0));
  std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << first << bytes;
}

// Both ends belong to the range, so 'A' to 'D' asks for four glyphs. The characters passed are
// ASCII; a negative char would turn into a huge index through the cast.
OvFont::OvFontParameter range(char first, char last)
{
  OvFont::OvFontParameter parameter;
  parameter.mStartIndex = uint32_t(first);
  parameter.mEndIndex = uint32_t(last);
  return parameter;
}

void expectColor(const OvColor& actual, const OvColor& expected)
{
  // EXPECT_FLOAT_EQ allows a few units in the last place, so a colour that went through text does
  // not fail on rounding.
  EXPECT_FLOAT_EQ(actual.getRed(), expected.getRed());
  EXPECT_FLOAT_EQ(actual.getGreen(), expected.getGreen());
  EXPECT_FLOAT_EQ(actual.getBlue(), expected.getBlue());
  EXPECT_FLOAT_EQ(actual.getAlpha(), expected.getAlpha());
}

// What a font's own shader takes from the shared one: the very unit objects, the alpha and
// blend functions with their activations, and a material of the same values but its own.
void expectDuplicated(const OvShader& own, const OvShader& shared)
{
  EXPECT_NE(&own, &shared);
  // The loop below indexes both shaders by the shared count, so unequal counts must stop here. The
  // assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(own.getNbTextureUnitStates(), shared.getNbTextureUnitStates());
  for (unsigned unit = 0; unit < shared.getNbTextureUnitStates(); ++unit)
    EXPECT_EQ(own.getTextureUnitState(unit), shared.getTextureUnitState(unit)) << "unit " << unit;
  // Materials are compared by the callers, since several of them recolour the font's own material
  // before they come here.
  EXPECT_EQ(own.getAlphaFunctionActivation(), shared.getAlphaFunctionActivation());
  EXPECT_EQ(own.getAlphaFunction().getFunction(), shared.getAlphaFunction().getFunction());
  EXPECT_EQ(own.getAlphaFunction().getReferenceValue(), shared.getAlphaFunction().getReferenceValue());
  EXPECT_EQ(own.getBlendFunctionActivation(), shared.getBlendFunctionActivation());
  EXPECT_EQ(own.getBlendFunction().getSource(), shared.getBlendFunction().getSource());
  EXPECT_EQ(own.getBlendFunction().getDestination(), shared.getBlendFunction().getDestination());
  EXPECT_EQ(own.getBlendFunction().getOperation(), shared.getBlendFunction().getOperation());
}

// The colours of a material made with none set.
struct OvDefaultColors
{
  // Taken from a fresh material, so the tests need no default colours of their own that would have
  // to follow a change in OvMaterial.
  OvColor emissive;
  OvColor diffuse;
};

OvDefaultColors defaultMaterial()
{
  const OvHeld<OvMaterial> material(OvMaterial::create());
  // The colours are copied into the result before the local holder releases the material.
  return {material->getEmissive(), material->getDiffuse()};
}

class OvFontShaderTest : public OvGraphics::Testing::OvFontStreamTest
{
protected:
  // The flag sits in the manager that all tests share. Clearing it here also covers a test that an
  // ASSERT ended early.
  void TearDown() override { OvFontManager::get().setSerializeRenderData(false); }
};

TEST_F(OvFontShaderTest, TheTexturedLoaderDrawsGlyphsThroughTheAtlasAlpha)
{
  // The tests of this file ask for different sizes or formats. Fonts of one format and range can
  // share render data, so the differing sizes keep one test from being handed glyphs that another
  // has changed.
  OvHeld<OvFont> font(
      OvFont::create(*OvFontFormat::create("Arial", -14, OvFontFormat::eTextured, false, false), range('A', 'D')));
  ASSERT_NE(font.get(), nullptr);
  ASSERT_EQ(font->getNbSets(), 1u);
  const OvShader* shared = font->getSharedShader(0);
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(shared->getMaterial(), nullptr);
  EXPECT_EQ(shared->getAlphaFunctionActivation(), OvFoundation::eEnabled);
  // Not equal to 0 drops the fully transparent texels around a glyph, and the blending treats the
  // rest: at a texture alpha of 0.25 a pixel becomes a quarter glyph colour and three quarters
  // background.
  EXPECT_EQ(shared->getAlphaFunction().getFunction(), OvAlphaFunction::eNotEqual);
  EXPECT_EQ(shared->getAlphaFunction().getReferenceValue(), 0.0f);
  EXPECT_EQ(shared->getBlendFunctionActivation(), OvFoundation::eEnabled);
  const OvBlendFunction& blend = shared->getBlendFunction();
  EXPECT_EQ(blend.getSource(), OvBlendFunction::eSrcAlpha);
  EXPECT_EQ(blend.getDestination(), OvBlendFunction::eInvSrcAlpha);
  EXPECT_EQ(blend.getOperation(), OvBlendFunction::eAdd);
  // The separate alpha factors repeat the colour factors and stay unused while separate blending
  // is off.
  EXPECT_EQ(blend.getSeparateAlphaSource(), OvBlendFunction::eSrcAlpha);
  EXPECT_EQ(blend.getSeparateAlphaDestination(), OvBlendFunction::eInvSrcAlpha);
  EXPECT_FALSE(blend.isSeparateBlending());
  ASSERT_EQ(shared->getNbTextureUnitStates(), 1u);
  const OvTextureUnitState* unit = shared->getTextureUnitState(0);
  EXPECT_EQ(unit->getTexture(), font->getTexture());
  EXPECT_NE(unit->getTexture(), nullptr);
  EXPECT_EQ(unit->getTextureSemantic(), 2u);
  EXPECT_EQ(unit->getTextureChannel(), 0);
  EXPECT_EQ(unit->getTextureBlenderActivation(), OvFoundation::eEnabled);
  const OvTextureBlender& blender = unit->getTextureBlender();
  EXPECT_EQ(blender.getColorOperation(), OvTextureBlender::eBlendTextureAlpha);
  EXPECT_EQ(blender.getFirstColorArgument(), OvTextureBlender::eDiffuse);
  EXPECT_EQ(blender.getSecondColorArgument(), OvTextureBlender::eTexture);
  // The alpha operation selects its first argument, the texture, so the glyph's shape comes from
  // the atlas and not from the diffuse alpha.
  EXPECT_EQ(blender.getAlphaOperation(), OvTextureBlender::eSelectArg1);
  EXPECT_EQ(blender.getFirstAlphaArgument(), OvTextureBlender::eTexture);
  EXPECT_EQ(blender.getSecondAlphaArgument(), OvTextureBlender::ePrevious);

  ASSERT_NE(font->getShader(0), nullptr);
  // One set means one shader; an index past it gives null.
  EXPECT_EQ(font->getShader(1), nullptr);
  expectDuplicated(*font->getShader(0), *shared);
  ASSERT_NE(font->getShader(0)->getMaterial(), nullptr);
  EXPECT_NE(font->getShader(0)->getMaterial(), shared->getMaterial());
}

TEST_F(OvFontShaderTest, OutlinedLoadersGiveEachSetAShaderLitByItsEmission)
{
  const OvColor black(0.0f, 0.0f, 0.0f, 1.0f);
  const OvColor white(1.0f, 1.0f, 1.0f, 1.0f);
  // Needed for the outlines further down, where only red, green and blue are set and the alpha
  // stays the default one.
  const OvColor defaultDiffuse = defaultMaterial().diffuse;
  struct Row
  {
    const char* name;
    OvFontFormat::OvFontRenderingMode mode;
    unsigned nbSets;
  };
  for (const Row& row : {Row{"outlined", OvFontFormat::eOutlined, 1},
                         Row{"outlined and filled", OvFontFormat::eOutlinedAndOutlinedFilled, 2}}) {
    SCOPED_TRACE(row.name);
    OvHeld<OvFont> font(OvFont::create(*OvFontFormat::create("Arial", 9, row.mode, false, false), range('H', 'I')));
    ASSERT_NE(font.get(), nullptr);
    ASSERT_EQ(font->getNbSets(), row.nbSets);
    // Outlined glyphs are geometry, so their shaders have no texture units, unlike the atlas
    // shader of the textured loader.
    for (unsigned set = 0; set < row.nbSets; ++set) {
      SCOPED_TRACE(set);
      const OvShader* shared = font->getSharedShader(set);
      ASSERT_NE(shared, nullptr);
      ASSERT_NE(shared->getMaterial(), nullptr);
      EXPECT_EQ(shared->getNbTextureUnitStates(), 0u);
      ASSERT_NE(font->getShader(set), nullptr);
      expectDuplicated(*font->getShader(set), *shared);
    }
    // The last set is the filled faces when there are two sets and the outlines when there is just
    // one. With white emission and black for the other colours, the text looks the same whatever
    // lights are on.
    const OvMaterial& last = *font->getSharedShader(row.nbSets - 1)->getMaterial();
    expectColor(last.getEmissive(), white);
    expectColor(last.getAmbient(), black);
    expectColor(last.getDiffuse(), black);
    expectColor(last.getSpecular(), black);
    if (row.nbSets == 2) {
      // The outlines: black diffuse, the rest left as a new material has it.
      const OvMaterial& outline = *font->getSharedShader(0)->getMaterial();
      // Red, green and blue are written as black, while the expected alpha is read from a new
      // material.
      expectColor(outline.getDiffuse(), OvColor(0.0f, 0.0f, 0.0f, defaultDiffuse.getAlpha()));
      EXPECT_NE(&outline, &last);
    }
  }
}

TEST_F(OvFontShaderTest, FontsSharingRenderDataKeepMaterialsOfTheirOwn)
{
  // Both fonts use this format and the same range, which is what makes them end up with one render
  // data.
  OvFontFormat& format = *OvFontFormat::create("Arial", -15, OvFontFormat::eTextured, false, false);
  OvHeld<OvFont> first(OvFont::create(format, range('a', 'c')));
  OvHeld<OvFont> second(OvFont::create(format, range('a', 'c')));
  ASSERT_NE(first.get(), nullptr);
  ASSERT_NE(second.get(), nullptr);
  ASSERT_EQ(first->getRenderData(), second->getRenderData());
  ASSERT_NE(first->getShader(0), second->getShader(0));
  // The glyph texture is one unit object for both, the colours are not.
  EXPECT_EQ(first->getShader(0)->getTextureUnitState(0), second->getShader(0)->getTextureUnitState(0));
  // Only the first font's duplicate changes; the second must still match the shared material,
  // which proves the colour did not go through to it.
  first->editShader(0)->editMaterial()->setDiffuseRGB(OvColor(1.0f, 0.0f, 0.0f));
  expectColor(second->getShader(0)->getMaterial()->getDiffuse(),
              first->getSharedShader(0)->getMaterial()->getDiffuse());
  EXPECT_FLOAT_EQ(first->getShader(0)->getMaterial()->getDiffuse().getRed(), 1.0f);
  EXPECT_FLOAT_EQ(first->getShader(0)->getMaterial()->getDiffuse().getGreen(), 0.0f);

  // A new format and back: the shaders take the units of the new render data and keep their
  // materials.
  const OvMaterial* material = first->getShader(0)->getMaterial();
  // Duplication after a format change keeps the materials, so a colour chosen by the user of the
  // font survives a new size. The pointer comparison below checks that the material object itself
  // stayed.
  first->setFontFormat(OvFontFormat::create("Arial", -16, OvFontFormat::eTextured, false, false));
  EXPECT_NE(first->getRenderData(), second->getRenderData());
  EXPECT_EQ(first->getShader(0)->getMaterial(), material);
  expectDuplicated(*first->getShader(0), *first->getSharedShader(0));
  // The second font still holds the render data of size -15, so the first one finds it again
  // instead of building another.
  first->setFontFormat(&format);
  EXPECT_EQ(first->getRenderData(), second->getRenderData());
  EXPECT_EQ(first->getShader(0)->getMaterial(), material);
  EXPECT_EQ(first->getShader(0)->getTextureUnitState(0), second->getShader(0)->getTextureUnitState(0));
}

TEST_F(OvFontShaderTest, DuplicatingFollowsTheUnitsAndFunctionsOfTheSharedShaders)
{
  OvHeld<OvFont> font(
      OvFont::create(*OvFontFormat::create("Arial", -17, OvFontFormat::eTextured, false, false), range('x', 'z')));
  ASSERT_NE(font.get(), nullptr);
  // A font hands out its shared shader as const. The cast lets the test change it the way a loader
  // would.
  OvShader* shared = const_cast<OvShader*>(font->getSharedShader(0));
  OvShader* own = font->editShader(0);
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(own, nullptr);
  // The guard turns false once the shader is destroyed, so it can be asked at the end when own
  // itself may no longer be used.
  const OvGuardedObject ownAlive(own);
  // The atlas unit, held by the test while the shared shader has another.
  OvHeld<OvTextureUnitState> glyphs(shared->editTextureUnitState(0));

  // A unit more on the shared shader: appended, the same object.
  OvTextureUnitState* extra = OvTextureUnitState::create();
  shared->insertTextureUnitState(extra, 0xFFFFFFFFu);
  // Neither value is what the textured loader sets, so a duplication that forgot to copy them
  // would show.
  shared->editAlphaFunction().setReferenceValue(0.25f);
  shared->setBlendFunctionActivation(OvFoundation::eDisabled);
  const OvMaterial* material = own->getMaterial();
  OvFontShaders::duplicate(*font.get(), false);
  // Duplicating updates the existing shader in place, so pointers to a font's shader stay valid as
  // long as its set has a shared shader.
  ASSERT_EQ(font->getShader(0), own);
  expectDuplicated(*own, *shared);
  EXPECT_EQ(own->getTextureUnitState(1), extra);
  EXPECT_EQ(own->getMaterial(), material) << "materials are kept unless asked";

  // A unit replaced and one removed on the shared shader: the font's follow, and the unit
  // removed from both ends.
  const OvGuardedObject extraAlive(extra);
  OvTextureUnitState* replacement = OvTextureUnitState::create();
  shared->setTextureUnitState(replacement, 0);
  // The shared shader gives up its reference, but the font's shader was not updated yet and keeps
  // the unit alive.
  shared->removeTextureUnitState(1, true);
  EXPECT_TRUE(extraAlive) << "the font still holds it";
  OvFontShaders::duplicate(*font.get(), false);
  // The font's shader goes from two units back to one, and the removed unit loses its last
  // reference with it.
  expectDuplicated(*own, *shared);
  EXPECT_EQ(own->getTextureUnitState(0), replacement);
  EXPECT_FALSE(extraAlive);

  // Copying the materials on request: a new object of the shared shader's values.
  shared->editMaterial()->setEmissiveRGB(OvColor(0.0f, 0.5f, 0.0f));
  // The shared emission was changed just before, so the copied values can only come from the
  // shared material as it is now.
  OvFontShaders::duplicate(*font.get(), true);
  ASSERT_NE(own->getMaterial(), nullptr);
  EXPECT_NE(own->getMaterial(), material);
  EXPECT_NE(own->getMaterial(), shared->getMaterial());
  expectColor(own->getMaterial()->getEmissive(), shared->getMaterial()->getEmissive());

  // Giving the old unit back, so that the render data ends as it was built.
  shared->setTextureUnitState(glyphs.get(), 0);
  // Other fonts could be given this render data from the cache, so the atlas unit goes back into
  // the shared shader and the font follows.
  OvFontShaders::duplicate(*font.get(), false);
  EXPECT_EQ(own->getTextureUnitState(0), glyphs.get());

  // A set without a shared shader has no shader of the font's either.
  OvFontBuilder::sharedShader(font.get(), nullptr, 0);
  OvFontShaders::duplicate(*font.get(), false);
  EXPECT_EQ(font->getShader(0), nullptr);
  // The font held the last reference to its shader, so from here on own points to a destroyed
  // object.
  EXPECT_FALSE(ownAlive);
}

TEST_F(OvFontShaderTest, ChangingTheSetCountReleasesTheSharedShadersOfTheSetsRemoved)
{
  // A legacy font's glyph data is its own.
  const std::vector<OvObject*> objects = OvGraphics::Testing::OvFontStreamTest::load(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n<KOA_File_1.0>\n<array>\n"
      "<OvFont.0 def=\" 1 \" >\n<OvFont>\n0\n</OvFont>\n<nbSets>\n1\n</nbSets>\n</OvFont.0>\n \n</array>\n"
      "</KOA_File_1.0>\n");
  // The record has no format and therefore no loader behind it, which lets the test change the set
  // count without touching cached data.
  ASSERT_EQ(objects.size(), 1u);
  OvHeld<OvFont> font(OvFont::cast(objects[0]));
  ASSERT_NE(font.get(), nullptr);
  OvFontBuilder::nbSets(font.get(), 3);
  std::vector<OvGuardedObject> alive;
  for (unsigned set = 0; set < 3; ++set) {
    OvShader* shader = OvShader::create();
    // The new shaders have no holder here. Once handed over, only the font keeps them, so the
    // guards report exactly when it lets go.
    alive.emplace_back(shader);
    OvFontBuilder::sharedShader(font.get(), shader, set);
  }
  // Gives the font three shaders of its own before the count shrinks, so the next step shows that
  // these duplicates do not keep the shared ones alive.
  OvFontShaders::duplicate(*font.get(), true);
  ASSERT_EQ(font->getNbShaders(), 3u);
  // Going from 3 sets to 1 leaves set 0 alone and releases the shared shaders of sets 1 and 2 at
  // once.
  OvFontBuilder::nbSets(font.get(), 1);
  EXPECT_TRUE(alive[0]);
  EXPECT_FALSE(alive[1]);
  EXPECT_FALSE(alive[2]);
  // The font's own shaders wait for the next duplication.
  EXPECT_EQ(font->getNbShaders(), 3u);
  OvFontShaders::duplicate(*font.get(), false);
  EXPECT_EQ(font->getNbShaders(), 1u);
  // Growing again must give empty entries. Without them, sets 1 and 2 would still point to the
  // shaders destroyed above.
  OvFontBuilder::nbSets(font.get(), 3);
  EXPECT_EQ(font->getSharedShader(1), nullptr);
  EXPECT_EQ(font->getSharedShader(2), nullptr);
  EXPECT_EQ(font->getNbSets(), 3u);
}

// The fixture already derives from gtest's Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class OvFontShaderStreamTest : public OvFontShaderTest, public ::testing::WithParamInterface<Encoding>
{
};

TEST_P(OvFontShaderStreamTest, AFontAndItsRenderDataComeBackWithTheirShaders)
{
  const Encoding encoding = GetParam();
  const std::string name = encoding == Encoding::eText ? "with-shaders.koa" : "with-shaders.kob";
  // Has to be on before saving, as it decides whether glyphs, texture and shared shaders go into
  // the file along with the font.
  OvFontManager::get().setSerializeRenderData(true);
  std::string bytes;
  OvFontFormat* format = OvFontFormat::create("Arial", -13, OvFontFormat::eTextured, false, true);
  {
    // The font lives only in this block. It must be gone before loading, or the copy could be
    // given the cached render data instead of the data in the file.
    OvHeld<OvFont> font(OvFont::create(*format, range('0', '3')));
    ASSERT_NE(font.get(), nullptr);
    font->editShader(0)->editMaterial()->setEmissiveRGB(OvColor(0.75f, 0.0f, 0.25f));
    const OvTextureUnitState* unit = font->getShader(0)->getTextureUnitState(0);
    bytes = saveIn({font.get()}, encoding);
    // Writing leaves the font as it was.
    ASSERT_EQ(font->getShader(0)->getNbTextureUnitStates(), 1u);
    EXPECT_EQ(font->getShader(0)->getTextureUnitState(0), unit);
    // One reference from the shared shader and one from the font's. Saving takes units off the
    // font's shader for a while, so a wrong count would mean a reference lost or left over.
    EXPECT_EQ(unit->getNbReferences(), 2);
  }
  keepAsSeed(bytes, encoding, true, name);
  EXPECT_EQ(OvFontManager::get().getNbCachedRenderData(format), 0u) << "the render data went with its font";

  const std::vector<OvObject*> objects = loadFrom(bytes, encoding);
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
  OvFont* read = nullptr;
  // With render data in the file more than the font may come back, and the cast gives null for
  // objects of other classes.
  for (OvObject* object : objects)
    if (OvFont::cast(object) != nullptr)
      read = OvFont::cast(object);
  ASSERT_NE(read, nullptr);
  OvHeld<OvFont> copy(read);
  ASSERT_EQ(copy->getNbSets(), 1u);
  const OvShader* shared = copy->getSharedShader(0);
  ASSERT_NE(shared, nullptr);
  ASSERT_EQ(shared->getNbTextureUnitStates(), 1u);
  EXPECT_EQ(shared->getTextureUnitState(0)->getTexture(), copy->getTexture());
  EXPECT_NE(copy->getTexture(), nullptr);
  EXPECT_EQ(shared->getAlphaFunction().getFunction(), OvAlphaFunction::eNotEqual);
  ASSERT_NE(copy->getShader(0), nullptr);
  expectDuplicated(*copy->getShader(0), *shared);
  ASSERT_NE(copy->getShader(0)->getMaterial(), nullptr);
  EXPECT_NE(copy->getShader(0)->getMaterial(), shared->getMaterial());
  expectColor(copy->getShader(0)->getMaterial()->getEmissive(), OvColor(0.75f, 0.0f, 0.25f, 1.0f));
  // The colour was set on the font's own material, so the shared one has to come back with the
  // defaults.
  expectColor(shared->getMaterial()->getEmissive(), defaultMaterial().emissive);
  // The font is left out because its holder releases it; the other objects have no owner but this
  // test.
  for (OvObject* object : objects)
    if (object != read)
      object->destroy();
}

TEST_P(OvFontShaderStreamTest, AFontWithoutRenderDataInTheFileKeepsItsMaterialsOverTheCachedOnes)
{
  const Encoding encoding = GetParam();
  // This font stays alive through the load, so its render data is still cached when the copy looks
  // for it.
  OvHeld<OvFont> font(
      OvFont::create(*OvFontFormat::create("Arial", -12, OvFontFormat::eTextured, true, false), range('k', 'm')));
  ASSERT_NE(font.get(), nullptr);
  font->editShader(0)->editMaterial()->setDiffuseRGB(OvColor(0.0f, 0.0f, 1.0f));
  const std::string bytes = saveIn({font.get()}, encoding);
  keepAsSeed(bytes, encoding, false, encoding == Encoding::eText ? "shaders-only.koa" : "shaders-only.kob");
  EXPECT_EQ(bytes.find("OvTextureUnitState"), std::string::npos) << "the units are the shared shaders'";
  const std::vector<OvObject*> objects = loadFrom(bytes, encoding);
  ASSERT_EQ(objects.size(), 1u);
  OvHeld<OvFont> copy(OvFont::cast(objects[0]));
  ASSERT_NE(copy.get(), nullptr);
  // The file names only the format and range, and the copy takes the render data already in
  // memory.
  ASSERT_EQ(copy->getRenderData(), font->getRenderData());
  ASSERT_NE(copy->getShader(0), nullptr);
  EXPECT_NE(copy->getShader(0), font->getShader(0));
  expectDuplicated(*copy->getShader(0), *font->getSharedShader(0));
  EXPECT_EQ(copy->getShader(0)->getTextureUnitState(0), font->getShader(0)->getTextureUnitState(0));
  // The blue came from the file while the texture unit came from the cache, so loading must put
  // the two together without letting the shared material win.
  EXPECT_FLOAT_EQ(copy->getShader(0)->getMaterial()->getDiffuse().getBlue(), 1.0f);
  EXPECT_FLOAT_EQ(copy->getShader(0)->getMaterial()->getDiffuse().getRed(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Encodings, OvFontShaderStreamTest, ::testing::Values(Encoding::eText, Encoding::eBinary),
                         encodingName);

// The records of the objects of one text file whose tag is `tag` ("OvShader.5"), one string
// each.
std::vector<std::string> records(const std::vector<const OvObject*>& objects, const std::string& tag)
{
  const std::string text = saveIn(objects, Encoding::eText);
  std::vector<std::string> found;
  const std::string end = "</" + tag + ">\n";
  // The space after the tag keeps "OvShader.5" from also matching a longer number such as
  // "OvShader.50".
  std::size_t at = text.find("<" + tag + " ");
  while (at != std::string::npos) {
    const std::size_t stop = text.find(end, at);
    // The failed expectation is recorded and the loop left, because a fatal assertion cannot be
    // used in a function that returns a value.
    EXPECT_NE(stop, std::string::npos);
    if (stop == std::string::npos)
      break;
    // The closing tag and its newline belong to the record. With a start at 10 and the closing tag
    // of 14 characters found at 50, 50 + 14 - 10 = 54 characters are taken.
    found.push_back(text.substr(at, stop + end.size() - at));
    at = text.find("<" + tag + " ", stop);
  }
  return found;
}

TEST_F(OvFontShaderTest, LegacyFontsReadOneShaderPerSetAndKeepItWhenWritten)
{
  OvHeld<OvShader> outline(OvShader::create());
  OvHeld<OvShader> face(OvShader::create());
  outline->setMaterial(OvMaterial::create());
  outline->editMaterial()->setEmissiveRGB(OvColor(0.5f, 0.0f, 0.0f));
  face->setMaterial(OvMaterial::create());
  face->editMaterial()->setEmissiveRGB(OvColor(0.0f, 0.5f, 0.0f));
  face->insertTextureUnitState(OvTextureUnitState::create(), 0);
  // The shader records come from the real writer, so the legacy text around them needs no
  // hand-written shader. Their order is that of the sets: outline first, face second.
  const std::vector<std::string> shaders = records({outline.get(), face.get()}, "OvShader.5");
  ASSERT_EQ(shaders.size(), 2u);
  // A font record with its shaders inline and no format. It covers the single code 65, which is
  // 'A', with one glyph entry of four numbers.
  const std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n<KOA_File_1.0>\n"
                           "<array>\n<OvFont.0 def=\" 900 \" >\n<OvFont>\n0\n</OvFont>\n"
                           "<startIndex>\n65\n</startIndex>\n<endIndex>\n65\n</endIndex>\n<nbSets>\n2\n</nbSets>\n"
                           "<glyphs>\n<array>\n<array>\n1 \n2 \n3 \n4 \n</array>\n \n</array>\n</glyphs>\n"
                           "<shader>\n" +
                           shaders[0] + "</shader>\n<shader>\n" + shaders[1] +
                           "</shader>\n</OvFont.0>\n \n</array>\n</KOA_File_1.0>\n";
  keepAsSeed(text, Encoding::eText, false, "legacy-shaders.koa");
  const std::vector<OvObject*> objects = OvGraphics::Testing::OvFontStreamTest::load(text);
  ASSERT_EQ(objects.size(), 1u);
  OvHeld<OvFont> font(OvFont::cast(objects[0]));
  ASSERT_NE(font.get(), nullptr);
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
  EXPECT_EQ(font->getNbSets(), 2u);
  // A legacy record has no shared shaders, so these stay null while the font's own two are there.
  EXPECT_EQ(font->getSharedShader(0), nullptr);
  ASSERT_EQ(font->getNbShaders(), 2u);
  ASSERT_NE(font->getShader(0), nullptr);
  ASSERT_NE(font->getShader(1), nullptr);
  EXPECT_FLOAT_EQ(font->getShader(0)->getMaterial()->getEmissive().getRed(), 0.5f);
  EXPECT_FLOAT_EQ(font->getShader(1)->getMaterial()->getEmissive().getGreen(), 0.5f);
  ASSERT_EQ(font->getShader(1)->getNbTextureUnitStates(), 1u);
  // The width is the first of the four numbers in the glyph entry.
  EXPECT_FLOAT_EQ(font->getGlyphWidth('A'), 1.0f);

  // Its shaders' units are its own: a write takes them off and gives them back.
  const OvTextureUnitState* unit = font->getShader(1)->getTextureUnitState(0);
  const std::string written = OvGraphics::Testing::OvFontStreamTest::save({font.get()});
  // Units are left out of the file also here, where no shared shader could supply them again; the
  // checks below show the font in memory got its unit back.
  EXPECT_EQ(written.find("OvTextureUnitState"), std::string::npos);
  ASSERT_EQ(font->getNbShaders(), 2u);
  ASSERT_NE(font->getShader(0), nullptr);
  ASSERT_NE(font->getShader(1), nullptr);
  ASSERT_EQ(font->getShader(1)->getNbTextureUnitStates(), 1u);
  EXPECT_EQ(font->getShader(1)->getTextureUnitState(0), unit);
}

TEST_F(OvFontShaderTest, ShadersOfAFileThatTheSetsCannotTakeAreDropped)
{
  OvHeld<OvFont> font(
      OvFont::create(*OvFontFormat::create("Arial", -10, OvFontFormat::eTextured, false, false), range('p', 'q')));
  ASSERT_NE(font.get(), nullptr);
  const std::string text = OvGraphics::Testing::OvFontStreamTest::save({font.get()});
  // The one shader of the record, then two more and a null entry that no set takes.
  const std::size_t at = text.find("</OvShader.5>\n \n");
  ASSERT_NE(at, std::string::npos);
  std::string extra = "<OvShader.5 def=\" 801 \" >\n<OvShader>\n5\n</OvShader>\n</OvShader.5>\n \n"
                      "<OvShader.5 def=\" 802 \" >\n<OvShader>\n5\n</OvShader>\n</OvShader.5>\n \nnull \n \n";
  const std::string damaged = text.substr(0, at + 16) + extra + text.substr(at + 16);
  keepAsSeed(damaged, Encoding::eText, false, "surplus-shaders.koa");
  const std::vector<OvObject*> objects = OvGraphics::Testing::OvFontStreamTest::load(damaged);
  ASSERT_EQ(objects.size(), 1u);
  OvHeld<OvFont> copy(OvFont::cast(objects[0]));
  ASSERT_NE(copy.get(), nullptr);
  // One set takes one shader; the two surplus records and the null are read and dropped without
  // failing the load.
  EXPECT_EQ(copy->getNbShaders(), 1u);
  ASSERT_NE(copy->getShader(0), nullptr);
  expectDuplicated(*copy->getShader(0), *copy->getSharedShader(0));
}

TEST_F(OvFontShaderTest, ADecorationKeepsItsShaderInItsRecord)
{
  OvHeld<OvFontDecoration> decoration(OvFontDecoration::createLine(0.5f, 2.0f));
  EXPECT_EQ(decoration->getShader(), nullptr);
  OvShader* shader = OvShader::create();
  shader->setMaterial(OvMaterial::create());
  shader->editMaterial()->setEmissiveRGB(OvColor(0.0f, 0.0f, 0.5f));
  // Watches the shader to the end of the test, where setting null must destroy it.
  const OvGuardedObject first(shader);
  decoration->setShader(shader);
  // The second call passes the shader already set. The count staying at 1 shows that the setter
  // neither adds a second reference nor drops the only one.
  decoration->setShader(shader);
  EXPECT_EQ(shader->getNbReferences(), 1);
  for (Encoding encoding : {Encoding::eText, Encoding::eBinary}) {
    SCOPED_TRACE(encoding == Encoding::eText ? "text" : "binary");
    const std::vector<OvObject*> objects = loadFrom(saveIn({decoration.get()}, encoding), encoding);
    ASSERT_EQ(objects.size(), 1u);
    OvHeld<OvFontDecoration> copy(OvFontDecoration::cast(objects[0]));
    ASSERT_NE(copy.get(), nullptr);
    ASSERT_NE(copy->getShader(), nullptr);
    EXPECT_NE(copy->getShader(), shader);
    EXPECT_FLOAT_EQ(copy->getShader()->getMaterial()->getEmissive().getBlue(), 0.5f);
    // The stream keeps no reference to the shader it read; the copy is its single owner.
    EXPECT_EQ(copy->getShader()->getNbReferences(), 1);
  }
  // Another object in the field is refused with the stream's report and leaves none.
  std::string text = saveIn({decoration.get()}, Encoding::eText);
  // The 9 is the length of the opening tag with its newline, so from and to enclose just the
  // content of the field.
  const std::size_t from = text.find("<shader>\n") + 9;
  const std::size_t to = text.find("</shader>\n");
  ASSERT_LT(from, to);
  const std::vector<std::string> materials = records({shader->getMaterial()}, "OvMaterial.1");
  ASSERT_EQ(materials.size(), 1u);
  std::string material = materials[0];
  // In its own file the material was object 1. It gets the number 700 so that it does not meet an
  // object already numbered 1 in the decoration's text. Were the pattern missing, replace would
  // throw instead of changing another place.
  material.replace(material.find("def=\" 1 \""), 9, "def=\" 700 \"");
  text.replace(from, to - from, material);
  // Empties the collector, so the single report expected below belongs to this load.
  mReports.take();
  const std::vector<OvObject*> objects = loadFrom(text, Encoding::eText);
  ASSERT_EQ(objects.size(), 1u);
  OvHeld<OvFontDecoration> copy(OvFontDecoration::cast(objects[0]));
  ASSERT_NE(copy.get(), nullptr);
  EXPECT_EQ(copy->getShader(), nullptr);
  EXPECT_EQ(mReports.take().size(), 1u);

  decoration->setShader(nullptr);
  EXPECT_FALSE(first);
}

// Two fonts of one render data drawn on Mesa with their own shaders.
class OvFontDrawTest : public Testing::OvSmallDeviceTest<OvFontShaderTest, 16>
{
protected:
  // The colour at the centre of the canvas with the glyph's first triangle scaled about its
  // centroid to cover it.
  std::array<int, 3> drawGlyph(OvFont& font, uint32_t code, unsigned set)
  {
    const OvPolygonBuffer* glyph = font.getPolygonBuffer(code, set);
    EXPECT_NE(glyph, nullptr);
    // A missing glyph, or one without triangles such as a space would be, ends here; -1 cannot
    // equal a channel read from the canvas, so the comparison in the test fails too.
    if (glyph == nullptr || glyph->getPolygonIndexRanges().empty())
      return {-1, -1, -1};
    const OvPolygonIndexRange& triangles = glyph->getPolygonIndexRanges()[0];
    EXPECT_EQ(triangles.getPolygonType(), OvPolygonIndexRange::eTriangles);
    const OvAttributeArray* positions = font.getVertexBuffer()->getAttributeArray(0);
    float cx = 0.0f;
    float cy = 0.0f;
    // Averages the three corners: (0, 0), (3, 0) and (0, 3) give (1, 1). The centroid lies inside
    // its triangle, whereas a glyph's middle may fall into a hole.
    for (uint32_t i = 0; i < 3; ++i) {
      const uint32_t index = font.getIndexBuffer()->getIndex(triangles.getStartIndex() + i);
      cx += positions->getAsFloat(index, 0) / 3.0f;
      cy += positions->getAsFloat(index, 1) / 3.0f;
    }
    OvPrimitive* primitive = const_cast<OvPrimitive*>(font.getPrimitive());
    // The primitive belongs to the font and has no glyph chosen between draws. The buffer is lent
    // to it for this one and taken away again before returning.
    primitive->setPolygonBuffer(const_cast<OvPolygonBuffer*>(glyph));
    glViewport(0, 0, 16, 16);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // OpenGL applies the later call to a vertex first: the centroid moves to the origin, then
    // everything grows 200 times. With identity projection the canvas ends at 1, so a corner 0.01
    // away lands at 2, well outside.
    glScalef(200.0f, 200.0f, 1.0f);
    glTranslatef(-cx, -cy, 0.0f);
    // With depth test and culling off, neither old depth values nor the triangle's winding can
    // hide it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The font's own shader sets the drawing state, material included, so it has to come before
    // the primitive is drawn.
    font.editShader(set)->render(device());
    device().setPrimitive(*primitive);
    device().drawPrimitive();
    glFinish();
    uint8_t rgba[4] = {0, 0, 0, 0};
    // Pixel (8, 8) has its centre at 8.5, which is 0.0625 from the middle of the view and about
    // 0.0003 in glyph units, so still next to the centroid.
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    primitive->setPolygonBuffer(nullptr);
    return {rgba[0], rgba[1], rgba[2]};
  }
};

TEST_F(OvFontDrawTest, FontsSharingGlyphsDrawInTheColoursOfTheirOwnMaterials)
{
  // Filled outlines are lit by emission alone and need no atlas, so the pixel read back is exactly
  // the material's emission.
  OvFontFormat& format = *OvFontFormat::create("Arial", 24, OvFontFormat::eOutlinedFilled, false, false);
  OvHeld<OvFont> red(OvFont::create(format, range('H', 'I')));
  OvHeld<OvFont> green(OvFont::create(format, range('H', 'I')));
  ASSERT_NE(red.get(), nullptr);
  ASSERT_NE(green.get(), nullptr);
  ASSERT_EQ(red->getRenderData(), green->getRenderData());
  // Both start white, the shared material's emission.
  EXPECT_EQ(drawGlyph(*red.get(), 'I', 0), (std::array<int, 3>{255, 255, 255}));
  // Both colours are set before either font is drawn again; if the materials were shared, the
  // later green would show in the red font too.
  red->editShader(0)->editMaterial()->setEmissiveRGB(OvColor(1.0f, 0.0f, 0.0f));
  green->editShader(0)->editMaterial()->setEmissiveRGB(OvColor(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(drawGlyph(*red.get(), 'I', 0), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(drawGlyph(*green.get(), 'I', 0), (std::array<int, 3>{0, 255, 0}));
  // Red once more after green was drawn, and with another glyph: the colour comes from the font's
  // shader and not from state left by the previous draw.
  EXPECT_EQ(drawGlyph(*red.get(), 'H', 0), (std::array<int, 3>{255, 0, 0}));
  // The shared shader itself stays white.
  expectColor(red->getSharedShader(0)->getMaterial()->getEmissive(), OvColor(1.0f, 1.0f, 1.0f, 1.0f));
}

} // namespace
} // namespace OvFontShaderTestCases
