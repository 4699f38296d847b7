#include "GraphicsPackage/OvAutoAttribute.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvPrimitiveSection.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvClipSpaceReadBack.h"
#include "OvGraphicsTestSupport.h"
#include "OvPrimitiveCallCounter.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "MeshToolsPackage/OvPrimitiveTools.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPrimitiveSectionTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::Testing::OvReportCollector;
typedef OvPrimitiveSection S;
typedef OvPolygonIndexRange R;

const unsigned cSize = 16;

// The clip-space coordinate of the centre of pixel p.
float at(unsigned p)
{
  return (float(p) + 0.5f) / (cSize / 2.0f) - 1.0f;
}

// A vertex buffer of the given all-float format from the floats of its vertices.
OvVertexBuffer* floats(const char* format, const std::vector<float>& values, bool isStatic = true)
{
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create(format), 0, isStatic);
  const uint32_t perVertex = buffer->getVertexSize() / sizeof(float);
  buffer->addVertices(values.data(), uint32_t(values.size() / perVertex));
  return buffer;
}

OvIndexBuffer* indices(const std::vector<uint32_t>& values, OvFoundation::OvBaseType type = OvFoundation::UInt16)
{
  OvIndexBuffer* buffer = OvIndexBuffer::create(type, 0, true);
  for (uint32_t value : values)
    buffer->addIndex(value);
  return buffer;
}

OvIndexBuffer* sequence(uint32_t count)
{
  OvSequentialIndexBuffer* buffer = OvSequentialIndexBuffer::create(0, 0);
  buffer->setMaximumIndex(count > 0 ? count - 1 : 0);
  return buffer;
}

OvPrimitive* primitive(const std::vector<OvVertexBuffer*>& buffers, OvIndexBuffer* indexBuffer,
                       const std::vector<R>& ranges)
{
  OvPrimitive* result = OvPrimitive::create();
  for (unsigned i = 0; i < buffers.size(); ++i)
    result->insertVertexBuffer(buffers[i], i);
  result->setIndexBuffer(indexBuffer);
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  for (const R& range : ranges)
    polygons->insertPolygonIndexRange(range, 0xFFFFFFFFu);
  result->setPolygonBuffer(polygons);
  return result;
}

// A quad over the clip-space rectangle, of "P3f" positions and "C4f" colours, drawn as one
// "Quads" range of four 16-bit indices.
OvPrimitive* quad(float x0, float y0, float x1, float y1, const std::array<float, 4>& color)
{
  std::vector<float> vertices;
  for (const std::array<float, 2>& corner : std::vector<std::array<float, 2>>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
    vertices.insert(vertices.end(), {corner[0], corner[1], 0.0f});
    vertices.insert(vertices.end(), color.begin(), color.end());
  }
  return primitive({floats("P3fC4f", vertices)}, indices({0, 1, 2, 3}), {R(R::eQuads, 0, 4)});
}

std::vector<OvPixel> readPixels()
{
  return Testing::readPixels(cSize, cSize);
}

OvPixel pixel(unsigned x, unsigned y)
{
  return readPixels()[y * cSize + x];
}

const OvPixel cClear = {0, 0, 0, 255};

// Chooses the profile of the devices made while it lives; every profile is enabled again after.
class OvProfileScope
{
public:
  explicit OvProfileScope(S::OvAPIProfile profile)
  {
    S::setAPIProfileEnabled(S::eVBO, profile == S::eVBO);
    S::setAPIProfileEnabled(S::eDL, profile == S::eVBO || profile == S::eDL);
  }
  ~OvProfileScope()
  {
    for (uint32_t p = 0; p < S::eNbAPIProfiles; ++p)
      S::setAPIProfileEnabled(p, true);
  }
};

const char* profileName(S::OvAPIProfile profile)
{
  return gPrimitiveAPIProfileNames[profile];
}

// A 16 x 16 off-screen device of one profile that draws in clip space, unlit, on black.
class OvPrimitiveDeviceTest : public ::testing::Test
{
protected:
  void startDevice(S::OvAPIProfile profile)
  {
    {
      OvProfileScope scope(profile);
      mDevice = std::make_unique<OvOffScreenDevice>(OvPlatform::eEGL, makeFormat(cSize, cSize));
    }
    ASSERT_NE(mDevice->get(), nullptr);
    ASSERT_EQ(section().getAPIProfile(), profile) << "Mesa offers buffer objects and draw ranges";
    mReports.install(16);
    drawInClipSpace();
    clear();
  }
  // The state the tests draw in, set behind the device's back.
  void drawInClipSpace() { Testing::drawInClipSpace(cSize, cSize); }
  void TearDown() override
  {
    mCounter.uninstall();
    for (OvPrimitive* p : mPrimitives)
      p->destroy(true);
    mPrimitives.clear();
    mReports.uninstall();
    mDevice.reset();
  }
  void clear() { clearToBlack(); }
  OvGraphicsDevice& device() { return *mDevice->get(); }
  OvPrimitiveSection& section() { return device().editPrimitiveSection(); }
  // Kept until the end of the test.
  OvPrimitive* keep(OvPrimitive* p)
  {
    mPrimitives.push_back(p);
    return p;
  }
  void draw(const OvPrimitive& p)
  {
    device().setPrimitive(p);
    device().drawPrimitive();
  }
  void destroy(OvPrimitive* p)
  {
    mPrimitives.erase(std::find(mPrimitives.begin(), mPrimitives.end(), p));
    p->destroy(true);
  }

  std::unique_ptr<OvOffScreenDevice> mDevice;
  std::vector<OvPrimitive*> mPrimitives;
  OvPrimitiveCallCounter mCounter;
  OvReportCollector mReports;
};

// ---------------------------------------------------------------------------------------
// Every polygon type, indexed and sequential, in every profile the section chooses.

struct OvPolygonRow
{
  const char* name;
  R::OvPolygonType type;
  std::vector<std::array<float, 2>> positions;
  std::array<unsigned, 2> covered;
  std::array<unsigned, 2> uncovered;
};

const float cLeft = -1.0f, cMiddle = 0.0f, cBottom = -1.0f, cTop = 1.0f;

// Four corners of the square between the centres of pixels 4 and 12.
const std::vector<std::array<float, 2>> cSquare = {{at(4), at(4)}, {at(12), at(4)}, {at(12), at(12)}, {at(4), at(12)}};

const OvPolygonRow cPolygonRows[] = {
    {"Points", R::ePoints, {{at(4), at(4)}, {at(11), at(11)}}, {11, 11}, {8, 8}},
    // Segments along the bottom and the top side of the square.
    {"Lines", R::eLines, cSquare, {8, 4}, {12, 8}},
    // Three sides: the left one is only in the loop.
    {"LineStrip", R::eLineStrip, cSquare, {12, 8}, {4, 8}},
    {"LineLoop", R::eLineLoop, cSquare, {4, 8}, {8, 8}},
    {"Triangles", R::eTriangles, {{cLeft, cBottom}, {cTop, cBottom}, {cLeft, cTop}}, {3, 3}, {12, 12}},
    {"TriangleStrip",
     R::eTriangleStrip,
     {{cLeft, cBottom}, {cMiddle, cBottom}, {cLeft, cTop}, {cMiddle, cTop}},
     {3, 12},
     {12, 8}},
    {"TriangleFan",
     R::eTriangleFan,
     {{cLeft, cBottom}, {cMiddle, cBottom}, {cMiddle, cTop}, {cLeft, cTop}},
     {3, 12},
     {12, 8}},
    {"Quads", R::eQuads, {{cLeft, cBottom}, {cMiddle, cBottom}, {cMiddle, cTop}, {cLeft, cTop}}, {3, 12}, {12, 8}},
    {"QuadStrip",
     R::eQuadStrip,
     {{cLeft, cBottom}, {cMiddle, cBottom}, {cLeft, cTop}, {cMiddle, cTop}},
     {3, 12},
     {12, 8}},
};

typedef std::tuple<S::OvAPIProfile, OvPolygonRow, bool> OvPolygonParam;

class OvPrimitivePolygonTest : public OvPrimitiveDeviceTest, public ::testing::WithParamInterface<OvPolygonParam>
{
};

TEST_P(OvPrimitivePolygonTest, ThePolygonsReadBackInTheirColour)
{
  const S::OvAPIProfile profile = std::get<0>(GetParam());
  const OvPolygonRow& row = std::get<1>(GetParam());
  const bool indexed = std::get<2>(GetParam());
  startDevice(profile);
  const uint32_t n = uint32_t(row.positions.size());
  // Indexed rows store the vertices backwards, so that only the indices give the order.
  std::vector<float> vertices;
  std::vector<uint32_t> order;
  for (uint32_t i = 0; i < n; ++i) {
    const std::array<float, 2>& p = row.positions[indexed ? n - 1 - i : i];
    vertices.insert(vertices.end(), {p[0], p[1], 0.0f, 1.0f, 0.5f, 0.25f, 1.0f});
    order.push_back(n - 1 - i);
  }
  OvPrimitive* p =
      keep(primitive({floats("P3fC4f", vertices)}, indexed ? indices(order) : sequence(n), {R(row.type, 0, n)}));
  mCounter.install();
  draw(*p);
  // A display list is compiled with the same draw call.
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls(indexed ? "glDrawElements" : "glDrawArrays"), 1u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glGenBuffers"), profile == S::eVBO && indexed ? 2u
                                                                : profile == S::eVBO          ? 1u
                                                                                              : 0u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glCallList"), profile == S::eDL ? 1u : 0u);
  EXPECT_TRUE(near(pixel(row.covered[0], row.covered[1]), {255, 128, 64, 255}));
  EXPECT_TRUE(near(pixel(row.uncovered[0], row.uncovered[1]), cClear));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_TRUE(mReports.take().empty());

  // The same frame again reads back the same and draws without binding anything.
  clear();
  OvPrimitiveCallCounter::reset();
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls(), 1u);
  EXPECT_TRUE(near(pixel(row.covered[0], row.covered[1]), {255, 128, 64, 255}));
}

INSTANTIATE_TEST_SUITE_P(Types, OvPrimitivePolygonTest,
                         ::testing::Combine(::testing::Values(S::eVBO, S::eDL, S::eDirect),
                                            ::testing::ValuesIn(cPolygonRows), ::testing::Values(true, false)),
                         [](const ::testing::TestParamInfo<OvPolygonParam>& info) {
                           return std::string(profileName(std::get<0>(info.param))) + "_" +
                                  std::get<1>(info.param).name + (std::get<2>(info.param) ? "_Indexed" : "_Sequential");
                         });

// ---------------------------------------------------------------------------------------
// Sequences of every start and step draw the vertices they name, in every profile.

struct OvSequenceRow
{
  const char* name;
  uint16_t spare;
  uint16_t start;
};

const OvSequenceRow cSequenceRows[] = {
    {"FromZero", 0, 0},
    {"FromAStart", 0, 5},
    {"StepTwo", 1, 0},
    {"StepThreeFromAStart", 2, 3},
};

typedef std::tuple<S::OvAPIProfile, OvSequenceRow> OvSequenceParam;

class OvPrimitiveSequenceTest : public OvPrimitiveDeviceTest, public ::testing::WithParamInterface<OvSequenceParam>
{
};

// The sequence and a list of the indices it names (start + step x position) draw the same
// pixels: two triangles, then a strip of two from position 6. The vertices it skips lie
// elsewhere on the canvas, where nothing may be drawn. The list is drawn first, so that its
// element buffer is the one bound when the sequence comes.
TEST_P(OvPrimitiveSequenceTest, TheVerticesTheSequenceNamesAreDrawn)
{
  const S::OvAPIProfile profile = std::get<0>(GetParam());
  const OvSequenceRow& row = std::get<1>(GetParam());
  startDevice(profile);
  const std::vector<std::array<float, 2>> named = {{at(1), at(1)},  {at(6), at(1)},  {at(1), at(6)}, {at(9), at(1)},
                                                   {at(14), at(1)}, {at(14), at(6)}, {at(1), at(9)}, {at(1), at(14)},
                                                   {at(14), at(9)}, {at(8), at(14)}};
  const uint32_t step = uint32_t(row.spare) + 1;
  const uint32_t nbVertices = row.start + step * uint32_t(named.size() - 1) + 1;
  std::vector<float> vertices;
  std::vector<uint32_t> list;
  for (uint32_t v = 0; v < nbVertices; ++v) {
    // A skipped vertex goes to the middle band, which the named ones leave empty.
    std::array<float, 2> p = {at(2 + (v * 5) % 12), at(7 + v % 2)};
    if (v >= row.start && (v - row.start) % step == 0)
      p = named[(v - row.start) / step];
    vertices.insert(vertices.end(), {p[0], p[1], 0.0f, 1.0f, 1.0f, 1.0f, 1.0f});
  }
  for (uint32_t position = 0; position < named.size(); ++position)
    list.push_back(row.start + step * position);
  const std::vector<R> ranges = {R(R::eTriangles, 0, 6), R(R::eTriangleStrip, 6, 4)};
  OvPrimitive* listed = keep(primitive({floats("P3fC4f", vertices)}, indices(list, OvFoundation::UInt32), ranges));
  OvPrimitive* sequence =
      keep(primitive({floats("P3fC4f", vertices)}, OvSequentialIndexBuffer::create(row.spare, row.start), ranges));
  ASSERT_TRUE(mReports.take().empty());

  draw(*listed);
  const std::vector<OvPixel> expected = readPixels();
  EXPECT_GT(std::count(expected.begin(), expected.end(), OvPixel{255, 255, 255, 255}), 60);
  for (unsigned x = 0; x < cSize; ++x)
    for (unsigned y : {7u, 8u})
      ASSERT_TRUE(near(expected[y * cSize + x], cClear)) << "the skipped vertices are out of the way";
  mCounter.install();
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame == 0 ? "first draw" : "drawn again");
    clear();
    OvPrimitiveCallCounter::reset();
    draw(*sequence);
    // A step of 1 is a run of vertices; a longer one is drawn from the indices it keeps (a
    // display list is compiled with the same call at the first draw).
    if (frame == 0) {
      EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawArrays"), row.spare == 0 ? 2u : 0u);
    }
    const std::vector<OvPixel> shown = readPixels();
    unsigned differ = 0;
    for (size_t k = 0; k < shown.size(); ++k)
      if (!near(shown[k], expected[k]) && ++differ <= 3)
        ADD_FAILURE() << "pixel (" << k % cSize << ", " << k / cSize << ")";
    EXPECT_EQ(differ, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    draw(*listed);
  }
  // Instances of the sequence, after the list (its element buffer bound), draw the same
  // pixels: every instance reads the same vertices.
  clear();
  OvPrimitiveCallCounter::reset();
  device().setPrimitive(*sequence);
  device().drawPrimitiveInstanced(3);
  // (From a base vertex when the two buffers share a buffer object.)
  EXPECT_EQ(row.spare == 0 ? OvPrimitiveCallCounter::getNbCalls("glDrawArraysInstanced")
                           : OvPrimitiveCallCounter::getNbCalls("glDrawElementsInstanced") +
                                 OvPrimitiveCallCounter::getNbCalls("glDrawElementsInstancedBaseVertex"),
            2u);
  const std::vector<OvPixel> instances = readPixels();
  unsigned differ = 0;
  for (size_t k = 0; k < instances.size(); ++k)
    if (!near(instances[k], expected[k]) && ++differ <= 3)
      ADD_FAILURE() << "instances: pixel (" << k % cSize << ", " << k / cSize << ")";
  EXPECT_EQ(differ, 0u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_TRUE(mReports.take().empty());
}

INSTANTIATE_TEST_SUITE_P(Sequences, OvPrimitiveSequenceTest,
                         ::testing::Combine(::testing::Values(S::eVBO, S::eDL, S::eDirect),
                                            ::testing::ValuesIn(cSequenceRows)),
                         [](const ::testing::TestParamInfo<OvSequenceParam>& info) {
                           return std::string(profileName(std::get<0>(info.param))) + "_" +
                                  std::get<1>(info.param).name;
                         });

// ---------------------------------------------------------------------------------------
// Attributes, in every profile.

class OvPrimitiveAttributeTest : public OvPrimitiveDeviceTest, public ::testing::WithParamInterface<S::OvAPIProfile>
{
protected:
  void SetUp() override { startDevice(GetParam()); }

  // Puts on the device a program that colours each vertex from the generic attribute of the
  // colour semantic, red and blue swapped: only that attribute can give the colours drawn.
  void startTintProgram()
  {
    mTintProgram = OvProgramLabelState::create(
        "#version 120\nattribute vec4 "
        "aTint;\n/*OvMetaData{tracked_state=AttributeSemantic;tracked_state_value=Color;}*/\n"
        "varying vec4 vTint;\nvoid main() { gl_Position = gl_Vertex; vTint = aTint.bgra; }\n",
        "#version 120\nvarying vec4 vTint;\nvoid main() { gl_FragColor = vTint; }\n", 0);
    mTintProgram->addReference();
    mTintParameters = new OvAutoParameterSet;
    device().setProgram(mTintProgram, mTintParameters);
    device().setProgramEnabled(true);
  }
  // Takes it off the device; its parameters stay readable until endTintProgram.
  void stopTintProgram()
  {
    device().setProgramEnabled(false);
    device().editProgramSection().setProgram(nullptr, nullptr);
    device().editProgramSection().removeState();
  }
  void endTintProgram()
  {
    mTintParameters->destroy();
    mTintProgram->removeReference();
    mTintProgram->destroy(true);
  }

  OvProgramLabelState* mTintProgram = nullptr;
  OvAutoParameterSet* mTintParameters = nullptr;
};

TEST_P(OvPrimitiveAttributeTest, TextureCoordinatesReadBackTheTexture)
{
  OvTexture* texture = OvTexture::create(*OvPixelFormat::create("R8G8B8A8"), 2, 2, true);
  texture->addReference();
  const unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  unsigned char* data = const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0))->editData();
  std::copy(texels, texels + 16, data);
  texture->setMinifyFilter(OvTexture::eMinNearest);
  texture->setMagnifyFilter(OvTexture::eMagNearest);
  OvTextureUnitState* state = OvTextureUnitState::create();
  state->addReference();
  state->setTexture(texture);
  device().enableTexturing();
  device().setTextureUnitEnabled(0, true);
  device().setTextureUnitState(0, *state);
  glColor4f(1, 1, 1, 1);

  // Coordinates 0 to 1 over the whole canvas.
  OvPrimitive* p = keep(primitive({floats("P3fT02f", {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1})},
                                  indices({0, 1, 2, 3}), {R(R::eQuads, 0, 4)}));
  draw(*p);
  EXPECT_TRUE(near(pixel(4, 4), {255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(12, 4), {0, 255, 0, 255}));
  EXPECT_TRUE(near(pixel(4, 12), {0, 0, 255, 255}));
  EXPECT_TRUE(near(pixel(12, 12), {255, 255, 255, 255}));
  EXPECT_TRUE(section().isAttributeActivated(OvAttributeFormat::eTextureCoord0));

  // A unit reading another coordinate set gets none of this primitive's: the texture's first
  // texel everywhere.
  state->setTextureChannel(1);
  OvPrimitive* other =
      keep(primitive({floats("P3fT02f", {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1})},
                     indices({0, 1, 2, 3}), {R(R::eQuads, 0, 4)}));
  glMultiTexCoord2f(GL_TEXTURE0, 0.0f, 0.0f);
  clear();
  draw(*other);
  EXPECT_FALSE(section().isAttributeActivated(OvAttributeFormat::eTextureCoord0));
  // A list keeps the current coordinate the driver had when it was compiled, which the
  // arrays drawn before left undefined.
  if (GetParam() != S::eDL) {
    EXPECT_TRUE(near(pixel(12, 12), {255, 0, 0, 255}));
  }

  device().setTextureUnitEnabled(0, false);
  device().disableTexturing();
  device().editTextureSection().invalidateCache();
  destroy(p);
  destroy(other);
  state->removeReference();
  state->destroy(true);
  texture->removeReference();
  texture->destroy(true);
}

TEST_P(OvPrimitiveAttributeTest, NormalsLightTheQuadsThatFaceTheLight)
{
  // The left quad faces the default light (towards +z), the right one faces away.
  std::vector<float> v;
  for (const std::array<float, 3>& c : std::vector<std::array<float, 3>>{
           {-1, -1, 1}, {0, -1, 1}, {0, 1, 1}, {-1, 1, 1}, {0, -1, -1}, {1, -1, -1}, {1, 1, -1}, {0, 1, -1}})
    v.insert(v.end(), {c[0], c[1], 0.0f, 0.0f, 0.0f, c[2]});
  OvPrimitive* p = keep(primitive({floats("P3fNf", v)}, indices({0, 1, 2, 3, 4, 5, 6, 7}), {R(R::eQuads, 0, 8)}));
  // The fixed-function defaults, whatever the sections left.
  const GLfloat direction[4] = {0, 0, 1, 0}, white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
  const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1}, ambient[4] = {0.2f, 0.2f, 0.2f, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_AMBIENT, black);
  glLightfv(GL_LIGHT0, GL_SPECULAR, black);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  glDisable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  draw(*p);
  glDisable(GL_LIGHT0);
  glDisable(GL_LIGHTING);
  const OvPixel lit = pixel(4, 8);
  const OvPixel unlit = pixel(12, 8);
  // Diffuse 0.8 plus the ambient 0.2 x 0.2, against the ambient alone.
  EXPECT_TRUE(near(lit, {214, 214, 214, 255}, 3));
  EXPECT_TRUE(near(unlit, {10, 10, 10, 255}, 3));
  EXPECT_TRUE(section().isAttributeActivated(OvAttributeFormat::eNormal));

  // A primitive without normals switches the normal array off at its application.
  draw(*keep(quad(-1, -1, 1, 1, {1, 1, 1, 1})));
  EXPECT_FALSE(section().isAttributeActivated(OvAttributeFormat::eNormal));
  EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY) || GetParam() == S::eDL);
}

TEST_P(OvPrimitiveAttributeTest, ColoursComeFromASecondVertexBuffer)
{
  OvVertexBuffer* positions = floats("P3f", {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0});
  OvVertexBuffer* colors = floats("C4f", {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1});
  OvPrimitive* p = keep(primitive({positions, colors}, indices({0, 1, 2, 3}), {R(R::eQuads, 0, 4)}));
  draw(*p);
  EXPECT_TRUE(near(pixel(8, 8), {0, 0, 255, 255}));
  EXPECT_EQ(section().getNbDrawnTriangles(), 2u);
}

TEST_P(OvPrimitiveAttributeTest, InstancesAreDrawnOnlyForACountAboveZero)
{
  OvPrimitive* p = keep(quad(-1, -1, 1, 1, {0, 1, 0, 1}));
  device().setPrimitive(*p);
  mCounter.install();
  device().drawPrimitiveInstanced(0);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElementsInstanced"), 0u);
  EXPECT_EQ(section().getNbDrawnTriangles(), 0u);
  EXPECT_TRUE(near(pixel(8, 8), cClear));
  device().drawPrimitiveInstanced(3);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElementsInstanced"), 1u);
  EXPECT_EQ(section().getNbDrawnTriangles(), 6u);
  EXPECT_TRUE(near(pixel(8, 8), {0, 255, 0, 255}));
}

// Each range of the polygon buffer is drawn from its own start in the indices, of every width:
// the indices before, between and after the ranges name a triangle that no range draws, and an
// empty range draws nothing. Each draw counts the triangles of the ranges, instanced ones once
// per instance.
TEST_P(OvPrimitiveAttributeTest, EachRangeIsDrawnFromItsOwnStartInTheIndices)
{
  // A triangle at the lower left, a quad at the upper right, the named-only triangle at the
  // upper left.
  const std::vector<std::array<float, 2>> corners = {{at(0), at(0)},  {at(6), at(0)},   {at(0), at(6)},  {at(9), at(9)},
                                                     {at(15), at(9)}, {at(15), at(15)}, {at(9), at(15)}, {at(0), at(9)},
                                                     {at(6), at(9)},  {at(0), at(15)}};
  std::vector<float> vertices;
  for (const std::array<float, 2>& corner : corners)
    vertices.insert(vertices.end(), {corner[0], corner[1], 0.0f, 1.0f, 1.0f, 1.0f, 1.0f});
  const std::vector<uint32_t> list = {7, 8, 9, 0, 1, 2, 9, 8, 7, 7, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<R> ranges = {R(R::eTriangles, 3, 3), R(R::eTriangles, 0, 0), R(R::eQuads, 10, 4)};
  const OvPixel white = {255, 255, 255, 255};
  for (OvFoundation::OvBaseType type : {OvFoundation::UInt8, OvFoundation::UInt16, OvFoundation::UInt32}) {
    SCOPED_TRACE(OvFoundation::gBaseTypeNames[type]);
    OvPrimitive* p = keep(primitive({floats("P3fC4f", vertices)}, indices(list, type), ranges));
    for (uint32_t instances : {0u, 1u, 2u, 0u}) {
      SCOPED_TRACE(instances == 0 ? "drawn" : "instances " + std::to_string(instances));
      clear();
      const uint32_t before = section().getNbDrawnTriangles();
      if (instances == 0) {
        draw(*p);
      } else {
        device().setPrimitive(*p);
        device().drawPrimitiveInstanced(instances);
      }
      const std::vector<OvPixel> shown = readPixels();
      EXPECT_TRUE(near(shown[1 * cSize + 1], white));
      EXPECT_TRUE(near(shown[12 * cSize + 12], white));
      EXPECT_TRUE(near(shown[11 * cSize + 1], cClear)) << "named outside every range";
      EXPECT_TRUE(near(shown[2 * cSize + 12], cClear));
      EXPECT_EQ(section().getNbDrawnTriangles() - before, 3u * std::max(instances, 1u));
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    destroy(p);
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_P(OvPrimitiveAttributeTest, GenericAttributesFeedTheProgramBySemantic)
{
  startTintProgram();
  // The program swaps red and blue: only the generic attribute can give this colour.
  draw(*keep(quad(-1, -1, 1, 1, {1, 0.5f, 0, 1})));
  const OvMetaProgram* meta = device().getMetaProgram();
  ASSERT_NE(meta, nullptr);
  ASSERT_EQ(meta->getNbAttributeParameters(), 1u);
  const OvAutoAttribute* attribute = meta->getAttributeParameter(0);
  EXPECT_TRUE(attribute->isVertexAttribParamValid());
  EXPECT_EQ(attribute->getVertexAttribParam().mSize, 4u);
  EXPECT_TRUE(section().isAttributeActivated(OvAttributeFormat::eUser0 + attribute->getHandle()));
  EXPECT_TRUE(near(pixel(8, 8), {0, 128, 255, 255}));
  EXPECT_TRUE(mReports.take().empty());

  // Programs off: the generic array goes at the next application, the fixed colour stays.
  stopTintProgram();
  clear();
  draw(*keep(quad(-1, -1, 1, 1, {1, 0.5f, 0, 1})));
  EXPECT_FALSE(section().isAttributeActivated(OvAttributeFormat::eUser0 + attribute->getHandle()));
  EXPECT_TRUE(near(pixel(8, 8), {255, 128, 0, 255}));
  endTintProgram();
}

// One generic attribute tracked to a semantic, fed from a vertex buffer of position and that
// semantic's array, and turned into the drawn colour by the vertex program.
struct OvSemanticRow
{
  const char* name;
  const char* format;
  // The attribute's values, the same at every vertex (none for the position itself).
  std::vector<float> values;
  const char* metaData;
  const char* type;
  const char* colour;
  OvPixel expected;
  // The texture unit that must hold the texture semantic of the metadata, reading this
  // coordinate set; -1 for none.
  int channel;
  // Whether an array of the buffer feeds the attribute (else it keeps its current value).
  bool fed = true;
};

// Every attribute reaches the program under the semantic its metadata names, from the array
// of that semantic, whatever other arrays the buffer holds.
TEST_P(OvPrimitiveAttributeTest, GenericAttributesReachTheProgramUnderTheirSemanticNames)
{
  const OvSemanticRow rows[] = {
      {"Normal",
       "P3fNf",
       {0.25f, 0.5f, 0.75f},
       "tracked_state=AttributeSemantic;tracked_state_value=Normal;",
       "vec3",
       "vec4(aValue, 1.0)",
       {64, 128, 191, 255},
       -1},
      {"SecondTextureCoordinates",
       "P3fT02fT12f",
       {0.0f, 0.0f, 0.75f, 0.25f},
       "tracked_state=AttributeSemantic;tracked_state_value=TextureCoord1;",
       "vec2",
       "vec4(aValue, 0.5, 1.0)",
       {191, 64, 128, 255},
       -1},
      {"User3",
       "P3fU34f",
       {0.125f, 0.25f, 0.5f, 1.0f},
       "tracked_state=AttributeSemantic;tracked_state_value=User3;",
       "vec4",
       "aValue",
       {32, 64, 128, 255},
       -1},
      // Without a value the position: (at(8), at(8), 0, 1) at the centre pixel.
      {"PositionByDefault",
       "P3f",
       {},
       "tracked_state=AttributeSemantic;",
       "vec4",
       "vec4(aValue.xy * 0.5 + 0.5, aValue.w * 0.25, 1.0)",
       {135, 135, 64, 255},
       -1},
      // The coordinates of the unit holding the texture semantic, here set 1 of 0 and 1.
      {"TextureSemantic",
       "P3fT02fT12f",
       {0.0f, 1.0f, 0.25f, 0.75f},
       "tracked_state=AttributeTextureSemantic;tracked_state_value=DiffuseAndOpacityMap0;",
       "vec2",
       "vec4(aValue, 0.0, 1.0)",
       {64, 191, 0, 255},
       1},
      {"TextureSemanticOfTheLastSet",
       "P3fT72f",
       {0.75f, 0.25f},
       "tracked_state=AttributeTextureSemantic;tracked_state_value=DiffuseAndOpacityMap0;",
       "vec2",
       "vec4(aValue, 0.0, 1.0)",
       {191, 64, 0, 255},
       7},
      // A channel one past the last coordinate set names no set: the weights that follow the
      // sets do not reach the attribute, which keeps its value (0, 0, 0, 1).
      {"TextureSemanticPastTheLastSet",
       "P3fW2f",
       {0.125f, 0.875f},
       "tracked_state=AttributeTextureSemantic;tracked_state_value=DiffuseAndOpacityMap0;",
       "vec2",
       "vec4(aValue, 0.5, 1.0)",
       {0, 0, 128, 255},
       8,
       false},
  };
  OvTexture* texture = OvTexture::create(*OvPixelFormat::create("R8G8B8A8"), 2, 2, true);
  texture->addReference();
  for (const OvSemanticRow& row : rows) {
    SCOPED_TRACE(row.name);
    OvTextureUnitState* state = nullptr;
    if (row.channel >= 0) {
      // A unit holding a texture under that semantic, numbered as unit states number theirs.
      state = OvTextureUnitState::create();
      state->addReference();
      state->setTexture(texture);
      state->setTextureSemantic(OvTextureSemanticManager::get().addOrRetrieveSemantic("DiffuseAndOpacityMap0"));
      state->setTextureChannel(row.channel);
      device().enableTexturing();
      device().setTextureUnitEnabled(0, true);
      device().setTextureUnitState(0, *state);
    }
    OvProgramLabelState* program = OvProgramLabelState::create(
        "#version 120\nattribute " + std::string(row.type) + " aValue;\n/*OvMetaData{" + row.metaData +
            "}*/\nvarying vec4 vColour;\nvoid main() { gl_Position = gl_Vertex; vColour = " + row.colour + "; }\n",
        "#version 120\nvarying vec4 vColour;\nvoid main() { gl_FragColor = vColour; }\n", 0);
    program->addReference();
    OvAutoParameterSet* set = new OvAutoParameterSet;
    device().setProgram(program, set);
    device().setProgramEnabled(true);
    std::vector<float> vertices;
    for (const std::array<float, 2>& corner : std::vector<std::array<float, 2>>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
      vertices.insert(vertices.end(), {corner[0], corner[1], 0.0f});
      vertices.insert(vertices.end(), row.values.begin(), row.values.end());
    }
    // An attribute no array feeds reads its current value: (0, 0, 0, 1), whatever an earlier
    // row's display list left there.
    GLint attributes = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    for (GLint a = 1; a < attributes; ++a)
      glVertexAttrib4f(GLuint(a), 0.0f, 0.0f, 0.0f, 1.0f);
    clear();
    draw(*keep(primitive({floats(row.format, vertices)}, indices({0, 1, 2, 3}), {R(R::eQuads, 0, 4)})));
    EXPECT_TRUE(near(pixel(8, 8), row.expected));
    const OvMetaProgram* meta = device().getMetaProgram();
    ASSERT_NE(meta, nullptr);
    ASSERT_EQ(meta->getNbAttributeParameters(), 1u);
    EXPECT_EQ(meta->getAttributeParameter(0)->isVertexAttribParamValid(), row.fed);
    EXPECT_TRUE(mReports.take().empty());

    device().setProgramEnabled(false);
    device().editProgramSection().setProgram(nullptr, nullptr);
    device().editProgramSection().removeState();
    set->destroy();
    program->removeReference();
    program->destroy(true);
    if (state != nullptr) {
      device().setTextureUnitEnabled(0, false);
      device().disableTexturing();
      device().editTextureSection().invalidateCache();
      device().editTextureSection().removeState();
      state->removeReference();
      state->destroy(true);
    }
  }
  texture->removeReference();
  texture->destroy(true);
}

// ---------------------------------------------------------------------------------------
// Attributes of 64-bit and double components are drawn from the values they hold.

// Appends one component of that base type: positions by their value, colours as the fraction
// of the type's range (the integer value then is fraction x its largest value).
void appendComponent(std::vector<unsigned char>& bytes, OvFoundation::OvBaseType type, double value, bool fraction)
{
  unsigned char raw[8];
  std::size_t size = 8;
  if (type == OvFoundation::Int64) {
    const int64_t number = !fraction       ? int64_t(value)
                           : value >= 1.0  ? INT64_MAX
                           : value <= -1.0 ? -INT64_MAX
                                           : int64_t((long double)value * (long double)INT64_MAX);
    std::memcpy(raw, &number, 8);
  } else if (type == OvFoundation::UInt64) {
    const uint64_t number = !fraction      ? uint64_t(value)
                            : value >= 1.0 ? UINT64_MAX
                                           : uint64_t((long double)value * (long double)UINT64_MAX);
    std::memcpy(raw, &number, 8);
  } else if (type == OvFoundation::Double) {
    std::memcpy(raw, &value, 8);
  } else {
    const float number = float(value);
    std::memcpy(raw, &number, 4);
    size = 4;
  }
  bytes.insert(bytes.end(), raw, raw + size);
}

// A quad of positions of one base type and colours of another, each vertex the same colour.
OvVertexBuffer* typedQuad(OvFoundation::OvBaseType positionType, OvFoundation::OvBaseType colourType,
                          const std::array<double, 4>& corners, const std::array<double, 4>& colour,
                          bool colourNormalised = true)
{
  OvVertexFormat* format =
      OvVertexFormat::create({OvAttributeFormat(OvAttributeFormat::ePosition, positionType, 3, false),
                              OvAttributeFormat(OvAttributeFormat::eColor, colourType, 4, colourNormalised)});
  std::vector<unsigned char> bytes;
  const double x0 = corners[0], y0 = corners[1], x1 = corners[2], y1 = corners[3];
  for (const std::array<double, 2>& corner :
       std::vector<std::array<double, 2>>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
    for (double value : {corner[0], corner[1], 0.0})
      appendComponent(bytes, positionType, value, false);
    for (double value : colour)
      appendComponent(bytes, colourType, value, colourNormalised);
  }
  OvVertexBuffer* buffer = OvVertexBuffer::create(format, 0, true);
  buffer->addVertices(bytes.data(), 4);
  return buffer;
}

struct OvTypedRow
{
  const char* name;
  OvFoundation::OvBaseType position;
  OvFoundation::OvBaseType colour;
};

// The quad over the upper right quarter, in its colour, and nothing else: read as 4-byte
// numbers, a 64-bit position gives its second component from the first one's high half.
TEST_P(OvPrimitiveAttributeTest, PositionsAndColoursOfEveryWidthAreDrawnAsTheValuesHeld)
{
  using OvFoundation::Double;
  using OvFoundation::Float;
  using OvFoundation::Int64;
  using OvFoundation::UInt64;
  const OvTypedRow rows[] = {
      {"Int64 positions", Int64, Float},
      {"UInt64 positions", UInt64, Float},
      {"Int64 colours", Float, Int64},
      {"UInt64 colours", Float, UInt64},
      {"Double positions and colours", Double, Double},
      {"Int64 positions, UInt64 colours", Int64, UInt64},
  };
  for (const OvTypedRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A negative fraction is 0 once normalised; half the range is half the intensity.
    const std::array<double, 4> colour = {0.5, 1.0, row.colour == Int64 ? -0.5 : 0.0, 1.0};
    OvVertexBuffer* buffer = typedQuad(row.position, row.colour, {0, 0, 1, 1}, colour);
    OvPrimitive* p = keep(primitive({buffer}, indices({0, 1, 2, 3}), {R(R::eQuads, 0, 4)}));
    for (int frame = 0; frame < 2; ++frame) {
      SCOPED_TRACE(frame == 0 ? "first draw" : "drawn again");
      clear();
      draw(*p);
      EXPECT_TRUE(near(pixel(12, 12), {128, 255, 0, 255}));
      for (const std::array<unsigned, 2>& outside : {std::array<unsigned, 2>{4, 4}, {12, 4}, {4, 12}})
        EXPECT_TRUE(near(pixel(outside[0], outside[1]), cClear));
    }
    // New values are drawn at the next draw: the quad moves to the lower left quarter (where
    // unsigned positions cannot go).
    if (row.position != UInt64) {
      std::vector<unsigned char> moved;
      for (const std::array<double, 2>& corner :
           std::vector<std::array<double, 2>>{{-1, -1}, {0, -1}, {0, 0}, {-1, 0}}) {
        for (double value : {corner[0], corner[1], 0.0})
          appendComponent(moved, row.position, value, false);
        for (double value : colour)
          appendComponent(moved, row.colour, value, true);
      }
      ASSERT_TRUE(buffer->setVertices(0, moved.data(), 4));
      clear();
      draw(*p);
      EXPECT_TRUE(near(pixel(4, 4), {128, 255, 0, 255}));
      EXPECT_TRUE(near(pixel(12, 12), cClear));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    destroy(p);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A program reads 64-bit colours through a generic attribute as the numbers they are, or as
// fractions of the range when the attribute is normalised.
TEST_P(OvPrimitiveAttributeTest, GenericAttributesOf64BitComponentsReachTheProgramAsTheirValues)
{
  startTintProgram();
  struct Row
  {
    const char* name;
    OvFoundation::OvBaseType type;
    bool normalised;
    std::array<double, 4> values;
  };
  const Row rows[] = {
      {"Int64 normalised", OvFoundation::Int64, true, {1.0, 0.5, -1.0, 1.0}},
      {"UInt64 normalised", OvFoundation::UInt64, true, {1.0, 0.5, 0.0, 1.0}},
      // As numbers: 1 is full intensity, 0 none.
      {"Int64 as numbers", OvFoundation::Int64, false, {1.0, 0.0, -3.0, 1.0}},
      {"UInt64 as numbers", OvFoundation::UInt64, false, {1.0, 0.0, 0.0, 1.0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    clear();
    OvPrimitive* p =
        keep(primitive({typedQuad(OvFoundation::Float, row.type, {-1, -1, 1, 1}, row.values, row.normalised)},
                       indices({0, 1, 2, 3}), {R(R::eQuads, 0, 4)}));
    draw(*p);
    // The program swaps red and blue.
    const unsigned char green = row.values[1] > 0.0 ? 128 : 0;
    EXPECT_TRUE(near(pixel(8, 8), {0, green, 255, 255}));
    // The attribute's parameter tells what its pointer holds: the values as floats, already
    // normalised (at an offset into the vertex buffer's buffer object, or in memory).
    const OvAutoAttribute* attribute = device().getMetaProgram()->getAttributeParameter(0);
    ASSERT_TRUE(attribute->isVertexAttribParamValid());
    const OvAutoAttribute::OvVertexAttribParam& param = attribute->getVertexAttribParam();
    EXPECT_EQ(param.mSize, 4u);
    EXPECT_EQ(param.mType, int32_t(OvFoundation::Float));
    EXPECT_FALSE(param.mNormalized);
    float held[4] = {};
    if (GetParam() == S::eVBO) {
      const OvVertexBuffer* vertices = p->getVertexBuffer(0);
      ASSERT_NE(vertices->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
      glBindBuffer(GL_ARRAY_BUFFER, S::getBufferName(vertices->getDeviceObject()));
      glGetBufferSubData(GL_ARRAY_BUFFER, GLintptr(reinterpret_cast<uintptr_t>(param.mPointer)), sizeof(held), held);
      glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
      std::memcpy(held, param.mPointer, sizeof(held));
    }
    for (unsigned c = 0; c < 4; ++c)
      EXPECT_NEAR(held[c], row.values[c], 1e-6) << "component " << c;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    destroy(p);
  }
  EXPECT_TRUE(mReports.take().empty());
  stopTintProgram();
  endTintProgram();
}

// ---------------------------------------------------------------------------------------
// 64-bit indices and edge flags of every type.

// An index buffer of 8-byte indices from their whole values.
OvIndexBuffer* wideIndices(OvFoundation::OvBaseType type, const std::vector<uint64_t>& values)
{
  OvIndexBuffer* buffer = OvIndexBuffer::create(type, 0, true);
  buffer->addIndices(values.data(), uint32_t(values.size()));
  return buffer;
}

// Eight white vertices: a quad over the upper right quarter (4 to 7) and one over the lower
// left quarter (0 to 3). Read as 4-byte indices, 4, 5, 6, 7 would name 4, 0, 5, 0.
OvVertexBuffer* twoQuads()
{
  std::vector<float> values;
  for (const std::array<float, 2>& corner :
       std::vector<std::array<float, 2>>{{-1, -1}, {0, -1}, {0, 0}, {-1, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}})
    values.insert(values.end(), {corner[0], corner[1], 0.0f, 1.0f, 1.0f, 1.0f, 1.0f});
  return floats("P3fC4f", values);
}

// Which quarters are lit: lower left, upper right.
std::array<bool, 2> litQuarters()
{
  const std::vector<OvPixel> pixels = readPixels();
  const auto lit = [&](unsigned x, unsigned y) { return pixels[y * cSize + x][0] > 127; };
  EXPECT_FALSE(lit(12, 4));
  EXPECT_FALSE(lit(4, 12));
  return {lit(4, 4), lit(12, 12)};
}

// 64-bit indices are drawn as the vertices they name, as the triangle walk and picking read
// them: after a change of their values too, plainly and as instances. One whose high half is
// not 0 names a vertex past the buffer, not the one of its low half: it is not drawn.
TEST_P(OvPrimitiveAttributeTest, IndicesOf64BitsAreDrawnAsTheVerticesTheyName)
{
  for (OvFoundation::OvBaseType type : {OvFoundation::UInt64, OvFoundation::Int64}) {
    SCOPED_TRACE(type == OvFoundation::UInt64 ? "UInt64" : "Int64");
    OvIndexBuffer* buffer = wideIndices(type, {4, 5, 6, 7});
    ASSERT_NE(buffer, nullptr);
    OvPrimitive* p = keep(primitive({twoQuads()}, buffer, {R(R::eQuads, 0, 4)}));
    uint32_t a = 0, b = 0, c = 0;
    OvPrimitive::OvTriangleIterator walk(*p);
    ASSERT_TRUE(walk.isValid());
    walk.getCurrent(a, b, c);
    // The walk reads the whole indices: none of the quad's triangles names vertex 0.
    EXPECT_TRUE(a >= 4 && b >= 4 && c >= 4) << a << ", " << b << ", " << c;
    EXPECT_EQ(p->getMinVertexPosition(), OvFoundation::OvVec3<double>(0, 0, 0));
    EXPECT_EQ(p->getMaxVertexPosition(), OvFoundation::OvVec3<double>(1, 1, 0));
    for (int frame = 0; frame < 2; ++frame) {
      clear();
      draw(*p);
      EXPECT_EQ(litQuarters(), (std::array<bool, 2>{false, true})) << "frame " << frame;
    }
    const uint64_t lower[4] = {0, 1, 2, 3};
    ASSERT_TRUE(buffer->setIndices(0, lower, 4));
    clear();
    draw(*p);
    EXPECT_EQ(litQuarters(), (std::array<bool, 2>{true, false}));
    clear();
    device().setPrimitive(*p);
    device().drawPrimitiveInstanced(2);
    EXPECT_EQ(litQuarters(), (std::array<bool, 2>{true, false}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(mReports.take().empty());

    const uint64_t far = (uint64_t(1) << 32) + 4;
    ASSERT_TRUE(buffer->setIndices(2, &far, 1));
    clear();
    draw(*p);
    EXPECT_EQ(litQuarters(), (std::array<bool, 2>{false, false}));
    EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvPrimitiveSection::drawPrimitive() : The indices of the "
                                                        "primitive pass the end of its vertices; it is not drawn."});
    ASSERT_TRUE(buffer->setIndices(2, &lower[2], 1));
    clear();
    draw(*p);
    EXPECT_EQ(litQuarters(), (std::array<bool, 2>{true, false}));
    // With buffer objects the 32-bit copy lives in one; the other profiles draw from memory.
    EXPECT_EQ(buffer->getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject, GetParam() == S::eVBO);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    destroy(p);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// An index past every vertex is treated alike by every reader, whatever its width: the draw
// refuses the primitive, the walk gives an index past the vertices, picking and the bound
// leave its triangle out. A 64-bit index too large for 32 bits is past every vertex, whatever
// its low half names.
TEST_P(OvPrimitiveAttributeTest, AnIndexPastTheVerticesIsReadAlikeByTheDrawTheWalkPickingAndTheBound)
{
  struct Row
  {
    const char* name;
    OvFoundation::OvBaseType type;
    uint64_t last; // the last index of the second triangle
    bool valid;
    uint32_t read; // getIndex of it
  };
  const uint64_t lowFive = (uint64_t(1) << 32) + 5; // its low half names vertex 5
  const Row rows[] = {
      {"UInt32, valid", OvFoundation::UInt32, 5, true, 5},
      {"UInt32, past the vertices", OvFoundation::UInt32, 6, false, 6},
      {"UInt64, valid", OvFoundation::UInt64, 5, true, 5},
      {"UInt64, past the vertices", OvFoundation::UInt64, 6, false, 6},
      {"UInt64, of a high half", OvFoundation::UInt64, lowFive, false, 0xFFFFFFFFu},
      {"UInt64, of every bit", OvFoundation::UInt64, ~uint64_t(0), false, 0xFFFFFFFFu},
      {"Int64, valid", OvFoundation::Int64, 5, true, 5},
      {"Int64, of a high half", OvFoundation::Int64, (uint64_t(1) << 40) + 5, false, 0xFFFFFFFFu},
      {"Int64, negative", OvFoundation::Int64, uint64_t(-int64_t(uint64_t(1) << 32)) + 5, false, 0xFFFFFFFFu},
  };
  // A triangle over the lower left corner and one over the upper right; only the second one
  // reaches x = 1, y = 1, by its last vertex.
  const std::vector<float> white = {1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<float> values;
  for (const std::array<float, 2>& corner :
       std::vector<std::array<float, 2>>{{-1, -1}, {0, -1}, {-1, 0}, {0.2f, 0.2f}, {1, 0.2f}, {1, 1}}) {
    values.insert(values.end(), {corner[0], corner[1], 0.0f});
    values.insert(values.end(), white.begin(), white.end());
  }
  const unsigned first[2] = {2, 2};    // a pixel inside the first triangle
  const unsigned second[2] = {13, 10}; // and one inside the second
  const auto centre = [](const unsigned pixelAt[2]) {
    return OvFoundation::OvVec3<double>(at(pixelAt[0]), at(pixelAt[1]), 2.0);
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvIndexBuffer* buffer = OvFoundation::sizeOf(row.type) == 8
                                ? wideIndices(row.type, {0, 1, 2, 3, 4, row.last})
                                : indices({0, 1, 2, 3, 4, uint32_t(row.last)}, row.type);
    ASSERT_NE(buffer, nullptr);
    OvPrimitive* p = keep(primitive({floats("P3fC4f", values)}, buffer, {R(R::eTriangles, 0, 6)}));
    EXPECT_EQ(buffer->getIndex(5), row.read);

    // The walk: the second triangle names vertex 5 or one past the six.
    OvPrimitive::OvTriangleIterator walk(*p);
    ASSERT_TRUE(walk.isValid());
    walk.next();
    ASSERT_TRUE(walk.isValid());
    uint32_t a = 0, b = 0, c = 0;
    walk.getCurrent(a, b, c);
    EXPECT_EQ(std::max({a, b, c}) == 5, row.valid) << a << ", " << b << ", " << c;
    EXPECT_EQ(std::max({a, b, c}) >= 6, !row.valid);
    if (row.type != OvFoundation::Int64) {
      OvPrimitive::OvFastUIntTriangleIterator fast(*p);
      ASSERT_TRUE(fast.isValid());
      fast.next();
      ASSERT_TRUE(fast.isValid());
      fast.getCurrent(a, b, c);
      EXPECT_EQ(std::max({a, b, c}) == 5, row.valid) << a << ", " << b << ", " << c;
    }

    // The bound: over both triangles, or over the first and the vertices read of the second.
    EXPECT_EQ(p->getMinVertexPosition(), OvFoundation::OvVec3<double>(-1, -1, 0));
    EXPECT_EQ(p->getMaxVertexPosition(),
              row.valid ? OvFoundation::OvVec3<double>(1, 1, 0) : OvFoundation::OvVec3<double>(1, double(0.2f), 0));

    // Picking, by the walk and by the tree: the first triangle is hit, the second only when
    // all its indices name vertices.
    for (bool tree : {false, true}) {
      SCOPED_TRACE(tree ? "tree" : "walk");
      if (tree) {
        ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(p, 4));
      }
      for (const unsigned* pixelAt : {first, second}) {
        std::vector<OvIntersected*> hits;
        OvIntersectionContext context(true, true, nullptr, false, false);
        const unsigned count = p->rayIntersect(
            OvFoundation::OvRay<double>(centre(pixelAt), OvFoundation::OvVec3<double>(0, 0, -1)), hits, context);
        for (OvIntersected* hit : hits)
          delete hit;
        EXPECT_EQ(count != 0, pixelAt == first || row.valid) << "pixel " << pixelAt[0] << ", " << pixelAt[1];
      }
    }

    // The draw: both triangles, or nothing and a report (the bound and the tree report too),
    // plainly and as instances; the section counts the triangles drawn, none of a refused draw.
    for (uint32_t instances : {0u, 0u, 2u}) {
      SCOPED_TRACE(testing::Message() << instances << " instances");
      const uint32_t before = section().getNbDrawnTriangles();
      clear();
      device().setPrimitive(*p);
      if (instances == 0)
        device().drawPrimitive();
      else
        device().drawPrimitiveInstanced(instances);
      const std::vector<OvPixel> pixels = readPixels();
      const auto lit = [&](const unsigned pixelAt[2]) { return pixels[pixelAt[1] * cSize + pixelAt[0]][0] > 127; };
      EXPECT_EQ(lit(first), row.valid);
      EXPECT_EQ(lit(second), row.valid);
      EXPECT_EQ(section().getNbDrawnTriangles() - before, row.valid ? 2u * std::max(instances, 1u) : 0u);
    }
    std::vector<std::string> reports = mReports.take();
    std::sort(reports.begin(), reports.end());
    std::vector<std::string> expected;
    if (!row.valid)
      expected = {"OvBQOTree::spatialize() : Failed - An index passes the end of the vertices.",
                  "OvPrimitive::evaluateMinMaxVertexPosition() : Failed - An index passes the end of the vertices.",
                  "OvPrimitiveSection::drawPrimitive() : The indices of the primitive pass the end of its vertices; "
                  "it is not drawn."};
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    destroy(p);
  }
}

// Appends an edge flag of that base type, of the value given.
void appendFlag(std::vector<unsigned char>& bytes, OvFoundation::OvBaseType type, uint64_t value)
{
  unsigned char raw[8] = {};
  const std::size_t size = OvFoundation::sizeOf(type);
  if (type == OvFoundation::Float) {
    const float number = float(value);
    std::memcpy(raw, &number, 4);
  } else if (type == OvFoundation::Double) {
    const double number = double(value);
    std::memcpy(raw, &number, 8);
  } else {
    std::memcpy(raw, &value, size); // little-endian: the low bytes first
  }
  bytes.insert(bytes.end(), raw, raw + size);
}

// The square between the centres of pixels 4 and 12 as a quad drawn in lines, edges starting
// at a vertex whose flag is 0 left out: a flag is set where its value is not 0, whatever its
// type. The values chosen have a first byte of 0: read as bytes, they would clear the edges.
TEST_P(OvPrimitiveAttributeTest, EdgeFlagsOfEveryTypeLeaveOutTheEdgesTheyClear)
{
  struct Row
  {
    const char* name;
    OvFoundation::OvBaseType type;
    uint64_t set;
  };
  const Row rows[] = {
      {"Byte", OvFoundation::Byte, 1},
      {"Boolean", OvFoundation::Boolean, 1},
      {"Float", OvFoundation::Float, 1},
      {"Double", OvFoundation::Double, 1},
      {"UInt16", OvFoundation::UInt16, 0x100},
      {"Int32", OvFoundation::Int32, 0x10000},
      {"UInt32", OvFoundation::UInt32, 0x1000000},
      {"Int64", OvFoundation::Int64, uint64_t(1) << 40},
      {"UInt64", OvFoundation::UInt64, uint64_t(1) << 56},
  };
  // The sides by the vertex they start from: bottom, right, top, left.
  const std::array<unsigned, 2> sides[4] = {{8, 4}, {12, 8}, {8, 12}, {4, 8}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvVertexFormat* format =
        OvVertexFormat::create({OvAttributeFormat(OvAttributeFormat::ePosition, OvFoundation::Float, 3, false),
                                OvAttributeFormat(OvAttributeFormat::eColor, OvFoundation::Float, 4, false),
                                OvAttributeFormat(OvAttributeFormat::eEdgeFlag, row.type, 1, false)});
    const auto vertices = [&](const std::array<bool, 4>& flags) {
      std::vector<unsigned char> bytes;
      for (unsigned v = 0; v < 4; ++v) {
        for (float value : {cSquare[v][0], cSquare[v][1], 0.0f, 1.0f, 1.0f, 1.0f, 1.0f}) {
          const unsigned char* raw = reinterpret_cast<const unsigned char*>(&value);
          bytes.insert(bytes.end(), raw, raw + sizeof(value));
        }
        appendFlag(bytes, row.type, flags[v] ? row.set : 0);
      }
      return bytes;
    };
    OvVertexBuffer* buffer = OvVertexBuffer::create(format, 0, true);
    ASSERT_TRUE(buffer->addVertices(vertices({true, true, false, false}).data(), 4));
    OvPrimitive* p = keep(primitive({buffer}, indices({0, 1, 2, 3}), {R(R::eQuads, 0, 4)}));
    p->setPolygonMode(OvPrimitive::eLine);
    const auto lit = [&]() {
      const std::vector<OvPixel> pixels = readPixels();
      std::array<bool, 4> result;
      for (unsigned k = 0; k < 4; ++k)
        result[k] = pixels[sides[k][1] * cSize + sides[k][0]][0] > 127;
      return result;
    };
    for (int frame = 0; frame < 2; ++frame) {
      clear();
      draw(*p);
      EXPECT_EQ(lit(), (std::array<bool, 4>{true, true, false, false})) << "frame " << frame;
    }
    // New flags are drawn at the next draw.
    ASSERT_TRUE(buffer->setVertices(0, vertices({false, false, true, true}).data(), 4));
    clear();
    draw(*p);
    EXPECT_EQ(lit(), (std::array<bool, 4>{false, false, true, true}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    destroy(p);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// ---------------------------------------------------------------------------------------
// The fixed arrays the device reads after each draw, primitive after primitive.

// Appends one component of any base type holding the value (integers take it as it is).
void appendAs(std::vector<unsigned char>& bytes, OvFoundation::OvBaseType type, double value)
{
  unsigned char raw[8] = {};
  const uint32_t size = OvFoundation::sizeOf(type);
  switch (type) {
  case OvFoundation::Float: {
    const float number = float(value);
    std::memcpy(raw, &number, 4);
    break;
  }
  case OvFoundation::Double:
    std::memcpy(raw, &value, 8);
    break;
  default: {
    const int64_t number = int64_t(value);
    std::memcpy(raw, &number, size);
    break;
  }
  }
  bytes.insert(bytes.end(), raw, raw + size);
}

// The largest value of an integer type, 1 for floating point: a component of full intensity.
double fullValue(OvFoundation::OvBaseType type)
{
  switch (type) {
  case OvFoundation::Float:
  case OvFoundation::Double:
    return 1.0;
  case OvFoundation::Byte:
  case OvFoundation::UInt8:
    return 255.0;
  case OvFoundation::UInt16:
    return 65535.0;
  case OvFoundation::UInt:
  case OvFoundation::UInt32:
    return 4294967295.0;
  case OvFoundation::Char:
  case OvFoundation::Int8:
    return 127.0;
  case OvFoundation::Int16:
    return 32767.0;
  default:
    return 2147483647.0;
  }
}

// A quad over the whole canvas in the named format, white where it has colours.
OvVertexBuffer* formattedQuad(const char* name)
{
  OvVertexFormat* format = OvVertexFormat::create(name);
  std::vector<unsigned char> bytes;
  for (const std::array<double, 2>& corner : std::vector<std::array<double, 2>>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
    for (unsigned a = 0; a < format->getNbAttributes(); ++a) {
      const OvAttributeFormat& attribute = format->getAttribute(a);
      for (unsigned c = 0; c < attribute.getNbValues(); ++c) {
        double value = 0.0;
        if (attribute.getAttributeType() == OvAttributeFormat::ePosition)
          value = c < 2 ? corner[c] : c == 3 ? 1.0 : 0.0;
        else if (attribute.getAttributeType() == OvAttributeFormat::eColor)
          value = fullValue(attribute.getBaseType());
        else if (attribute.getAttributeType() == OvAttributeFormat::eNormal)
          value = c == 2 ? 1.0 : 0.0;
        appendAs(bytes, attribute.getBaseType(), value);
      }
    }
  }
  // Dynamic: every profile binds it as arrays, none compiles it into a list.
  OvVertexBuffer* buffer = OvVertexBuffer::create(format, 0, false);
  buffer->addVertices(bytes.data(), 4);
  return buffer;
}

struct OvArrayRow
{
  GLenum array;
  OvAttributeFormat::OvAttributeType type;
  GLenum size, kind, stride, pointer, binding;
};

const OvArrayRow cFixedArrays[] = {
    {GL_VERTEX_ARRAY, OvAttributeFormat::ePosition, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE,
     GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY_BUFFER_BINDING},
    {GL_NORMAL_ARRAY, OvAttributeFormat::eNormal, 0, GL_NORMAL_ARRAY_TYPE, GL_NORMAL_ARRAY_STRIDE,
     GL_NORMAL_ARRAY_POINTER, GL_NORMAL_ARRAY_BUFFER_BINDING},
    {GL_COLOR_ARRAY, OvAttributeFormat::eColor, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE, GL_COLOR_ARRAY_STRIDE,
     GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_BUFFER_BINDING},
};

GLint getInteger(GLenum name)
{
  GLint value = -1;
  glGetIntegerv(name, &value);
  return value;
}

// Each format switches on exactly its own arrays, of its sizes, types, strides and offsets, in
// the buffers the section bound; the arrays of the format before are switched off.
TEST_P(OvPrimitiveAttributeTest, EachDrawLeavesExactlyTheArraysOfItsFormatBound)
{
  const char* formats[] = {"P3f", "P3fNf", "P2sC4B", "P4dNcC3f", "P3iNsC4S", "P3lNdC4I", "P3fC4f", "P3f", "P2dNf"};
  for (const char* name : formats) {
    SCOPED_TRACE(name);
    OvVertexBuffer* vertices = formattedQuad(name);
    OvIndexBuffer* quadIndices = indices({0, 1, 2, 3});
    OvPrimitive* p = keep(primitive({vertices}, quadIndices, {R(R::eQuads, 0, 4)}));
    clear();
    draw(*p);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const OvVertexFormat& format = *vertices->getVertexFormat();
    const bool onDevice = GetParam() == S::eVBO;
    if (onDevice) {
      ASSERT_NE(vertices->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
      ASSERT_NE(quadIndices->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
      EXPECT_EQ(GLuint(getInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING)), S::getBufferName(quadIndices->getDeviceObject()));
    } else {
      EXPECT_EQ(getInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    }
    const uintptr_t base = onDevice ? S::getBufferOffset(vertices->getDeviceObject())
                                    : reinterpret_cast<uintptr_t>(vertices->getVertex(0));
    for (const OvArrayRow& row : cFixedArrays) {
      SCOPED_TRACE(gAttributeTypeNames[row.type]);
      const int id = format.getAttributeId(row.type);
      EXPECT_EQ(bool(glIsEnabled(row.array)), id >= 0);
      EXPECT_EQ(section().isAttributeActivated(row.type), id >= 0);
      if (id < 0)
        continue;
      const OvAttributeFormat& attribute = format.getAttribute(unsigned(id));
      if (row.size != 0) {
        EXPECT_EQ(getInteger(row.size), GLint(attribute.getNbValues()));
      }
      EXPECT_EQ(GLenum(getInteger(row.kind)), S::msBaseTypeTable[attribute.getBaseType()]);
      EXPECT_EQ(getInteger(row.stride), GLint(format.getVertexSize()));
      void* pointer = nullptr;
      glGetPointerv(row.pointer, &pointer);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer), base + uintptr_t(format.getAttributeOffset(row.type)));
      EXPECT_EQ(GLuint(getInteger(row.binding)), onDevice ? S::getBufferName(vertices->getDeviceObject()) : 0u);
    }
    // No texture unit reads coordinates and no program runs: no other array is on.
    for (GLint unit = 0; unit < 8; ++unit) {
      glClientActiveTexture(GL_TEXTURE0 + GLenum(unit));
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "unit " << unit;
    }
    glClientActiveTexture(GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_EDGE_FLAG_ARRAY));
    for (GLuint index = 0; index < 16; ++index) {
      GLint enabled = -1;
      glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
      EXPECT_EQ(enabled, GL_FALSE) << "generic array " << index;
    }
    // Without colours the quad takes the current colour, which a colour array leaves undefined.
    if (format.getAttributeId(OvAttributeFormat::eColor) >= 0) {
      EXPECT_TRUE(near(pixel(8, 8), {255, 255, 255, 255}));
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A vertex buffer changed between two draws of its primitive (moved by growing, emptied and
// filled again, shared with a primitive that ended) is drawn as it stands at the second draw;
// emptied, it is reported once and not drawn.
TEST_P(OvPrimitiveAttributeTest, AVertexBufferChangedBetweenDrawsIsDrawnAsItStands)
{
  auto corners = [](const std::array<float, 4>& color) {
    std::vector<float> values;
    for (const std::array<float, 2>& c : std::vector<std::array<float, 2>>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
      values.insert(values.end(), {c[0], c[1], 0.0f});
      values.insert(values.end(), color.begin(), color.end());
    }
    return values;
  };
  const std::vector<float> green = corners({0, 1, 0, 1});
  const OvPixel red = {255, 0, 0, 255}, greenPixel = {0, 255, 0, 255};
  const char* const pastTheEnd = "OvPrimitiveSection::drawPrimitive() : The indices of the primitive pass the end of "
                                 "its vertices; it is not drawn.";
  const struct
  {
    const char* name;
    std::function<void(OvVertexBuffer&, OvPrimitive*&)> change;
    OvPixel drawn;
    std::vector<std::string> reports;
  } rows[] = {
      {"grown past its capacity, then its first vertices changed",
       [&](OvVertexBuffer& b, OvPrimitive*&) {
         b.addVertices(green.data(), 4);
         b.setVertices(0, green.data(), 4);
       },
       greenPixel,
       {}},
      {"every vertex removed, then others added",
       [&](OvVertexBuffer& b, OvPrimitive*&) {
         b.removeVertices(0, 3);
         b.addVertices(green.data(), 4);
       },
       greenPixel,
       {}},
      {"its count set to 0 and its memory given back",
       [&](OvVertexBuffer& b, OvPrimitive*&) { b.setNbVertices(0, true); },
       cClear,
       {pastTheEnd}},
      {"its count set to 0 within its memory",
       [&](OvVertexBuffer& b, OvPrimitive*&) { b.setNbVertices(0, false); },
       cClear,
       {pastTheEnd}},
      {"its count set to 0, then filled again",
       [&](OvVertexBuffer& b, OvPrimitive*&) {
         b.setNbVertices(0, true);
         b.addVertices(green.data(), 4);
       },
       greenPixel,
       {}},
      {"drawn by a second primitive whose first ended",
       [&](OvVertexBuffer& b, OvPrimitive*& drawn) {
         OvPrimitive* second = keep(primitive({&b}, indices({0, 1, 2, 3}), {R(R::eQuads, 0, 4)}));
         destroy(drawn);
         drawn = second;
         b.setVertices(0, green.data(), 4);
       },
       greenPixel,
       {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    OvVertexBuffer* vertices = floats("P3fC4f", corners({1, 0, 0, 1}));
    OvPrimitive* drawn = keep(primitive({vertices}, indices({0, 1, 2, 3}), {R(R::eQuads, 0, 4)}));
    clear();
    draw(*drawn);
    EXPECT_TRUE(near(pixel(8, 8), red));
    row.change(*vertices, drawn);
    for (int again = 0; again < 2; ++again) {
      clear();
      draw(*drawn);
      EXPECT_TRUE(near(pixel(8, 8), row.drawn)) << "draw " << again;
      EXPECT_TRUE(near(pixel(1, 14), row.drawn)) << "draw " << again;
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    EXPECT_EQ(mReports.take(), row.reports);
    destroy(drawn);
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, OvPrimitiveAttributeTest, ::testing::Values(S::eVBO, S::eDL, S::eDirect),
                         [](const ::testing::TestParamInfo<S::OvAPIProfile>& info) {
                           return std::string(profileName(info.param));
                         });

// ---------------------------------------------------------------------------------------
// Buffer objects.

class OvPrimitiveBufferTest : public OvPrimitiveDeviceTest
{
protected:
  void SetUp() override { startDevice(S::eVBO); }
};

TEST_F(OvPrimitiveBufferTest, OnlyTheBuffersChangedSinceTheLastDrawAreSentAgain)
{
  OvVertexBuffer* positions = floats("P3f", {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0});
  OvVertexBuffer* colors = floats("C4f", {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1}, false);
  OvIndexBuffer* quadIndices = indices({0, 1, 2, 3});
  OvPrimitive* p = keep(primitive({positions, colors}, quadIndices, {R(R::eQuads, 0, 4)}));
  mCounter.install();
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glGenBuffers"), 3u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glBufferData"), 3u);
  EXPECT_NE(positions->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_NE(quadIndices->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_FALSE(positions->isDataModified());
  EXPECT_TRUE(near(pixel(8, 8), {255, 0, 0, 255}));
  const uint32_t used = 4 * 12 + 4 * 16 + 4 * 2;
  EXPECT_EQ(section().getPrimitiveMemoryUsed(), used);
  EXPECT_EQ(section().getPrimitiveMemoryBound(), 0u);

  // Nothing changed: one draw call and nothing else.
  OvPrimitiveCallCounter::reset();
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls(), 1u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 1u);

  // A dynamic buffer's new content is sent in place; the others are bound, not sent.
  const float green[16] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
  colors->setVertices(0, green, 4);
  OvPrimitiveCallCounter::reset();
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glBufferSubData"), 1u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glBufferData"), 0u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glGenBuffers"), 0u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDeleteBuffers"), 0u);
  EXPECT_TRUE(near(pixel(8, 8), {0, 255, 0, 255}));
  EXPECT_EQ(section().getPrimitiveMemoryUsed(), used);
  // The unchanged position buffer was bound again: its bytes count as bound.
  EXPECT_EQ(section().getPrimitiveMemoryBound(), 4u * 12 + 4 * 16);

  // A small static buffer lies in a shared buffer object: its new content of the same size
  // is sent into its range, no buffer object is made or deleted.
  const float half[12] = {-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, 1, 0};
  positions->setVertices(0, half, 4);
  OvPrimitiveCallCounter::reset();
  clear();
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDeleteBuffers"), 0u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glGenBuffers"), 0u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glBufferData"), 0u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glBufferSubData"), 1u);
  EXPECT_TRUE(near(pixel(4, 8), {0, 255, 0, 255}));
  EXPECT_TRUE(near(pixel(12, 8), cClear));
  EXPECT_EQ(section().getPrimitiveMemoryUsed(), used);

  // A changed index buffer is sent again too: a triangle of the same quad.
  quadIndices->setIndex(3, 0);
  OvPrimitiveCallCounter::reset();
  clear();
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glBufferSubData"), 1u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glBufferData"), 0u);
  EXPECT_EQ(section().getPrimitiveMemoryUsed(), used);

  // The device buffers go with their buffers.
  destroy(p);
  EXPECT_EQ(section().getPrimitiveMemoryUsed(), 0u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OvPrimitiveBufferTest, ABufferChangedAfterTheLastSetIsSentAtTheNextDraw)
{
  OvPrimitive* p = keep(quad(-1, -1, 1, 1, {1, 0, 0, 1}));
  draw(*p);
  const float green[28] = {-1, -1, 0, 0, 1, 0, 1, 1, -1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 1, -1, 1, 0, 0, 1, 0, 1};
  p->editVertexBuffer(0)->setVertices(0, green, 4);
  // Drawn again without being set again.
  device().drawPrimitive();
  EXPECT_TRUE(near(pixel(8, 8), {0, 255, 0, 255}));
  // Emptied, it is no longer drawn.
  p->editPolygonBuffer()->removePolygonIndexRange(0);
  clear();
  device().drawPrimitive();
  EXPECT_EQ(section().getPrimitive(), nullptr);
  EXPECT_TRUE(near(pixel(8, 8), cClear));
}

// Ranges moved on the polygon buffer alone (the primitive's own version unchanged) are read
// at the next draw; the bound buffers are not bound or sent again.
TEST_F(OvPrimitiveBufferTest, ARangeMovedOnItsPolygonBufferAloneIsDrawnWithTheBuffersAsBound)
{
  // A red quad on the left half, a green one on the right.
  OvVertexBuffer* vertices =
      floats("P3fC4f", {-1, -1, 0, 1, 0, 0, 1, 0, -1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, -1, 1, 0, 1, 0, 0, 1,
                        0,  -1, 0, 0, 1, 0, 1, 1, -1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 1, 0,  1, 0, 0, 1, 0, 1});
  OvPrimitive* p = keep(primitive({vertices}, indices({0, 1, 2, 3, 4, 5, 6, 7}), {R(R::eQuads, 0, 4)}));
  draw(*p);
  EXPECT_TRUE(near(pixel(4, 8), {255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(12, 8), cClear));
  const uint32_t version = p->getVersion();
  const_cast<OvPolygonBuffer*>(p->getPolygonBuffer())->setPolygonIndexRange(R(R::eQuads, 4, 4), 0);
  ASSERT_EQ(p->getVersion(), version);
  mCounter.install();
  OvPrimitiveCallCounter::reset();
  clear();
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls(), 1u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 1u);
  EXPECT_TRUE(near(pixel(4, 8), cClear));
  EXPECT_TRUE(near(pixel(12, 8), {0, 255, 0, 255}));
  // Past the indices, the moved range is drawn as far as they go: nothing here.
  const_cast<OvPolygonBuffer*>(p->getPolygonBuffer())->setPolygonIndexRange(R(R::eQuads, 8, 4), 0);
  clear();
  draw(*p);
  EXPECT_TRUE(near(pixel(4, 8), cClear));
  EXPECT_TRUE(near(pixel(12, 8), cClear));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Two primitives drawing ranges of one vertex buffer and one index buffer: the left half red,
// the right half green. After the left one, the right one finds its arrays set and draws with
// one call, unless something between the two draws changed what they point at.
struct OvSharedBufferRow
{
  const char* name;
  // What happens between the left and the right draw; the shared vertex buffer is given.
  std::function<void(OvVertexBuffer&)> between;
  bool bindsAgain;
  OvPixel left;
  OvPixel right;
};

TEST_F(OvPrimitiveBufferTest, PrimitivesOfOneSharedBufferDrawWithoutBindingItAgain)
{
  const OvPixel red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255}, white = {255, 255, 255, 255};
  auto corners = [](float x0, float x1, const std::array<float, 4>& color) {
    std::vector<float> values;
    for (const std::array<float, 2>& c : std::vector<std::array<float, 2>>{{x0, -1}, {x1, -1}, {x1, 1}, {x0, 1}}) {
      values.insert(values.end(), {c[0], c[1], 0.0f});
      values.insert(values.end(), color.begin(), color.end());
    }
    return values;
  };
  // Draws the shared buffer's quad of the given indices in a context of its own, makes the
  // change there, and hands the test's device back.
  auto drawInSecondContext = [&](OvVertexBuffer& shared, const std::vector<uint32_t>& quad,
                                 const std::function<void()>& change) {
    {
      OvOffScreenDevice second(OvPlatform::eEGL, makeFormat(cSize, cSize));
      ASSERT_NE(second.get(), nullptr);
      second.makeCurrent();
      OvPrimitive* drawn = primitive({&shared}, indices(quad), {R(R::eQuads, 0, 4)});
      second.get()->setPrimitive(*drawn);
      second.get()->drawPrimitive();
      if (change) {
        change();
        second.get()->drawPrimitive();
      }
      glFinish();
      drawn->destroy(true);
    }
    mDevice->makeCurrent();
    drawInClipSpace();
  };
  const OvSharedBufferRow rows[] = {
      {"nothing between", [](OvVertexBuffer&) {}, false, red, green},
      {"the shared buffer's content changed",
       [&](OvVertexBuffer& shared) {
         const std::vector<float> values = corners(0, 1, {0, 0, 1, 1});
         shared.setVertices(4, values.data(), 4);
       },
       true, red, blue},
      {"a primitive of its own buffers drawn between",
       [&](OvVertexBuffer&) {
         OvPrimitive* other =
             primitive({floats("P3fC4f", corners(-1, 0, {1, 1, 1, 1}))}, indices({0, 1, 2, 3}), {R(R::eQuads, 0, 4)});
         device().setPrimitive(*other);
         device().drawPrimitive();
         other->destroy(true);
       },
       true, white, green},
      {"the device's state taken again",
       [&](OvVertexBuffer&) {
         // Another user of the context points the colours elsewhere and hands the state back.
         glDisableClientState(GL_COLOR_ARRAY);
         glBindBuffer(GL_ARRAY_BUFFER, 0);
         device().initializeState();
         drawInClipSpace();
       },
       true, red, green},
      // The new content went into the buffer's place in its shared buffer object: the arrays
      // set here point at it already.
      {"a second context drew and changed the shared buffer",
       [&](OvVertexBuffer& shared) {
         drawInSecondContext(shared, {4, 5, 6, 7}, [&] {
           const std::vector<float> values = corners(0, 1, {0, 0, 1, 1});
           shared.setVertices(4, values.data(), 4);
         });
       },
       false, red, blue},
      {"a second context drew the shared buffer unchanged",
       [&](OvVertexBuffer& shared) {
         drawInSecondContext(shared, {0, 1, 2, 3}, nullptr);
       },
       false, red, green},
  };
  for (const OvSharedBufferRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<float> values = corners(-1, 0, {1, 0, 0, 1});
    const std::vector<float> right = corners(0, 1, {0, 1, 0, 1});
    values.insert(values.end(), right.begin(), right.end());
    OvVertexBuffer* shared = floats("P3fC4f", values);
    OvIndexBuffer* sharedIndices = indices({0, 1, 2, 3, 4, 5, 6, 7});
    OvPrimitive* leftHalf = keep(primitive({shared}, sharedIndices, {R(R::eQuads, 0, 4)}));
    OvPrimitive* rightHalf = keep(primitive({shared}, sharedIndices, {R(R::eQuads, 4, 4)}));
    clear();
    mCounter.install();
    draw(*leftHalf);
    row.between(*shared);
    OvPrimitiveCallCounter::reset();
    draw(*rightHalf);
    if (row.bindsAgain) {
      EXPECT_GE(OvPrimitiveCallCounter::getNbCalls("glVertexPointer"), 1u);
      EXPECT_GE(OvPrimitiveCallCounter::getNbCalls("glColorPointer"), 1u);
    } else {
      EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls(), 1u);
    }
    EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 1u);
    mCounter.uninstall();
    EXPECT_TRUE(near(pixel(4, 8), row.left));
    EXPECT_TRUE(near(pixel(12, 8), row.right));
    destroy(rightHalf);
    destroy(leftHalf);
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvPrimitiveBufferTest, AGrownBufferIsMadeAgainAndCountedAtItsNewSize)
{
  OvVertexBuffer* vertices = floats("P3fC4f", {-1, -1, 0, 1, 1, 1, 1, 1, -1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1});
  OvPrimitive* p = keep(primitive({vertices}, indices({0, 1, 2}), {R(R::eTriangles, 0, 3)}));
  draw(*p);
  EXPECT_EQ(section().getPrimitiveMemoryUsed(), 3u * 28 + 3 * 2);
  const float more[7] = {-1, 1, 0, 1, 1, 1, 1};
  vertices->addVertex(more);
  draw(*p);
  EXPECT_EQ(section().getPrimitiveMemoryUsed(), 4u * 28 + 3 * 2);
  destroy(p);
  EXPECT_EQ(section().getPrimitiveMemoryUsed(), 0u);
}

// Sixteen one-pixel columns, each a quad of buffers of its own.
class OvPrimitiveColumnsTest : public OvPrimitiveBufferTest
{
protected:
  static OvPixel columnColor(unsigned column, unsigned shade)
  {
    return {uint8_t(column * 17), uint8_t(255 - column * 17), uint8_t(shade), 255};
  }
  OvPrimitive* column(unsigned i, unsigned shade)
  {
    const float x0 = -1.0f + float(i) * 2.0f / cSize, x1 = x0 + 2.0f / cSize;
    const OvPixel c = columnColor(i, shade);
    return quad(x0, -1, x1, 1, {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1});
  }
  void makeColumns()
  {
    for (unsigned i = 0; i < cSize; ++i)
      mColumns.push_back(keep(column(i, 0)));
  }
  void drawColumns()
  {
    clear();
    for (OvPrimitive* p : mColumns)
      draw(*p);
  }
  // Every column shows its colour, the shades of the columns changed given apart.
  ::testing::AssertionResult showsColumns(const std::vector<std::pair<unsigned, unsigned>>& shades = {})
  {
    const std::vector<OvPixel> pixels = readPixels();
    for (unsigned i = 0; i < cSize; ++i) {
      unsigned shade = 0;
      for (const auto& changed : shades)
        if (changed.first == i)
          shade = changed.second;
      ::testing::AssertionResult result = near(pixels[8 * cSize + i], columnColor(i, shade));
      if (!result)
        return result << " in column " << i;
    }
    return ::testing::AssertionSuccess();
  }

  std::vector<OvPrimitive*> mColumns;
};

TEST_F(OvPrimitiveColumnsTest, SmallStaticBuffersAreRangesOfSharedBufferObjects)
{
  const uint32_t pagesBefore = S::getNbSharedBufferPages();
  const uint32_t usedBefore = section().getPrimitiveMemoryUsed();
  makeColumns();
  drawColumns();
  EXPECT_TRUE(showsColumns());
  // One buffer object for the vertices, one for the indices, each buffer at its own offset.
  const uint32_t vertexPage = S::getBufferName(mColumns[0]->getVertexBuffer(0)->getDeviceObject());
  const uint32_t indexPage = S::getBufferName(mColumns[0]->getIndexBuffer()->getDeviceObject());
  EXPECT_TRUE(glIsBuffer(vertexPage));
  EXPECT_NE(vertexPage, indexPage);
  std::vector<uintptr_t> offsets;
  for (OvPrimitive* p : mColumns) {
    const uint32_t vertices = p->getVertexBuffer(0)->getDeviceObject();
    EXPECT_TRUE(S::isBufferRange(vertices));
    EXPECT_EQ(S::getBufferName(vertices), vertexPage);
    EXPECT_EQ(S::getBufferName(p->getIndexBuffer()->getDeviceObject()), indexPage);
    offsets.push_back(S::getBufferOffset(vertices));
  }
  std::sort(offsets.begin(), offsets.end());
  EXPECT_EQ(std::unique(offsets.begin(), offsets.end()), offsets.end());
  EXPECT_EQ(S::getNbSharedBufferPages(), pagesBefore + 2);
  // Counted as the buffers they hold.
  EXPECT_EQ(section().getPrimitiveMemoryUsed(), usedBefore + cSize * (4 * 28 + 4 * 2));

  // Drawn again, the arrays are set for the first column (the last one drawn lies after it)
  // and the others reach their vertices from them, giving the driver their indices' bounds.
  mCounter.install();
  drawColumns();
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glVertexPointer"), 1u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glColorPointer"), 1u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawRangeElementsBaseVertex"), cSize - 1);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElementsBaseVertex"), 0u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements") +
                OvPrimitiveCallCounter::getNbCalls("glDrawRangeElementsBaseVertex"),
            cSize);
  mCounter.uninstall();
  EXPECT_TRUE(showsColumns());

  // Each change of one column leaves its neighbours as they were.
  struct OvChangeRow
  {
    const char* name;
    std::function<void(OvPrimitive&)> change;
    unsigned shade;
  };
  const OvChangeRow rows[] = {
      {"new vertices of the same size",
       [&](OvPrimitive& p) {
         const OvPixel c = columnColor(5, 200);
         for (uint32_t v = 0; v < 4; ++v) {
           const float* old = reinterpret_cast<const float*>(p.getVertexBuffer(0)->getVertex(v));
           std::vector<float> vertex(old, old + 3);
           vertex.insert(vertex.end(), {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1});
           p.editVertexBuffer(0)->setVertex(v, vertex.data());
         }
       },
       200},
      {"one more vertex",
       [&](OvPrimitive& p) {
         const OvPixel c = columnColor(5, 100);
         for (uint32_t v = 0; v < 4; ++v) {
           const float* old = reinterpret_cast<const float*>(p.getVertexBuffer(0)->getVertex(v));
           std::vector<float> vertex(old, old + 3);
           vertex.insert(vertex.end(), {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1});
           p.editVertexBuffer(0)->setVertex(v, vertex.data());
         }
         const float unused[7] = {0, 0, 0, 1, 1, 1, 1};
         p.editVertexBuffer(0)->addVertex(unused);
       },
       100},
      {"the indices in another order",
       [&](OvPrimitive& p) {
         for (uint32_t i = 0; i < 4; ++i)
           p.editIndexBuffer()->setIndex(i, (i + 1) % 4);
       },
       100},
      {"two more indices",
       [&](OvPrimitive& p) {
         p.editIndexBuffer()->addIndex(0);
         p.editIndexBuffer()->addIndex(1);
       },
       100},
  };
  for (const OvChangeRow& row : rows) {
    SCOPED_TRACE(row.name);
    row.change(*mColumns[5]);
    drawColumns();
    EXPECT_TRUE(showsColumns({{5, row.shade}}));
    EXPECT_TRUE(S::isBufferRange(mColumns[5]->getVertexBuffer(0)->getDeviceObject()));
  }
  EXPECT_EQ(section().getPrimitiveMemoryUsed(), usedBefore + cSize * (4 * 28 + 4 * 2) + 28 + 2 * 2);

  // Columns made anew take the ranges the destroyed ones gave back.
  for (unsigned i = 3; i < 7; ++i) {
    destroy(mColumns[i]);
    mColumns[i] = keep(column(i, 60));
  }
  drawColumns();
  EXPECT_TRUE(showsColumns({{3, 60}, {4, 60}, {5, 60}, {6, 60}}));
  EXPECT_EQ(S::getNbSharedBufferPages(), pagesBefore + 2);
  EXPECT_EQ(section().getPrimitiveMemoryUsed(), usedBefore + cSize * (4 * 28 + 4 * 2));

  // The last range of a buffer object deletes it.
  for (OvPrimitive* p : mColumns)
    destroy(p);
  mColumns.clear();
  EXPECT_EQ(S::getNbSharedBufferPages(), pagesBefore);
  EXPECT_FALSE(glIsBuffer(vertexPage));
  EXPECT_EQ(section().getPrimitiveMemoryUsed(), usedBefore);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_TRUE(mReports.take().empty());
}

// Between two frames of columns drawn from the arrays set for the first one, one change to
// column 5 or to its left neighbour: column 5 shows what the change makes of it, drawn (or
// refused) from its own buffers, and every other column as it was, in the frame after the
// change and in the next one.
TEST_F(OvPrimitiveColumnsTest, AChangeBetweenTwoFramesIsDrawnInTheFramesAfterIt)
{
  const char* const pastTheVertices = "OvPrimitiveSection::drawPrimitive() : The indices of the primitive pass the "
                                      "end of its vertices; it is not drawn.";
  const auto recolored = [](OvPrimitive& p, unsigned shade) {
    const OvPixel c = columnColor(5, shade);
    std::vector<float> values;
    for (uint32_t v = 0; v < 4; ++v) {
      const float* old = reinterpret_cast<const float*>(p.getVertexBuffer(0)->getVertex(v));
      values.insert(values.end(), old, old + 3);
      values.insert(values.end(), {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1});
    }
    return values;
  };
  struct OvBetweenRow
  {
    const char* name;
    std::function<void()> change;
    // Column 5 after the change: its colour of that shade, or nothing drawn.
    bool drawn;
    unsigned shade;
    const char* report;
  };
  const OvBetweenRow rows[] = {
      {"its vertices rewritten",
       [&] {
         const std::vector<float> values = recolored(*mColumns[5], 120);
         mColumns[5]->editVertexBuffer(0)->setVertices(0, values.data(), 4);
       },
       true, 120, nullptr},
      {"its vertex buffer replaced by a dynamic one",
       [&] { mColumns[5]->setVertexBuffer(floats("P3fC4f", recolored(*mColumns[5], 70), false), 0); }, true, 70,
       nullptr},
      {"its index buffer replaced by 32-bit indices of the quad",
       [&] {
         mColumns[5]->setIndexBuffer(indices({1, 2, 3, 0}, OvFoundation::UInt32));
       },
       true, 0, nullptr},
      {"its index buffer replaced by 8-bit indices naming no area",
       [&] {
         mColumns[5]->setIndexBuffer(indices({0, 1, 1, 0}, OvFoundation::UInt8));
       },
       false, 0, nullptr},
      {"its range moved past its indices",
       [&] { mColumns[5]->editPolygonBuffer()->setPolygonIndexRange(R(R::eQuads, 4, 4), 0); }, false, 0, nullptr},
      {"its range made a fan of the same corners",
       [&] { mColumns[5]->editPolygonBuffer()->setPolygonIndexRange(R(R::eTriangleFan, 0, 4), 0); }, true, 0, nullptr},
      {"an index past its vertices", [&] { mColumns[5]->editIndexBuffer()->setIndex(2, 4); }, false, 0,
       pastTheVertices},
      {"a vertex fewer than its indices name", [&] { mColumns[5]->editVertexBuffer(0)->removeVertex(3); }, false, 0,
       pastTheVertices},
      {"its left neighbour moved to a buffer object of its own",
       [&] { mColumns[4]->editVertexBuffer(0)->setStatic(false); }, true, 0, nullptr},
  };
  for (const OvBetweenRow& row : rows) {
    SCOPED_TRACE(row.name);
    makeColumns();
    drawColumns();
    drawColumns();
    ASSERT_TRUE(showsColumns());
    row.change();
    for (unsigned frame = 0; frame < 2; ++frame) {
      SCOPED_TRACE(frame == 0 ? "the frame after the change" : "the next frame");
      drawColumns();
      const std::vector<OvPixel> pixels = readPixels();
      for (unsigned i = 0; i < cSize; ++i) {
        const OvPixel expected = i != 5 ? columnColor(i, 0) : row.drawn ? columnColor(5, row.shade) : cClear;
        EXPECT_TRUE(near(pixels[8 * cSize + i], expected)) << "in column " << i;
      }
    }
    const std::vector<std::string> reports = mReports.take();
    EXPECT_EQ(reports, row.report != nullptr ? std::vector<std::string>{row.report} : std::vector<std::string>{});
    for (OvPrimitive* p : mColumns)
      destroy(p);
    mColumns.clear();
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The element buffer bound for a page is not bound again while the next index buffer lies in
// the same page. Deleting the page unbinds it: the buffers made after it (under new names, or
// under the freed ones where the driver hands them out again) are bound anew, filled and drawn.
TEST_F(OvPrimitiveColumnsTest, BuffersMadeAfterTheBoundElementPageWentAreBoundAgain)
{
  makeColumns();
  drawColumns();
  ASSERT_TRUE(showsColumns());
  const uint32_t indexPage = S::getBufferName(mColumns[0]->getIndexBuffer()->getDeviceObject());
  for (OvPrimitive* p : mColumns)
    destroy(p);
  mColumns.clear();
  ASSERT_FALSE(glIsBuffer(indexPage));
  struct OvRemadeRow
  {
    const char* name;
    bool dynamic;
    unsigned shade;
  };
  const OvRemadeRow rows[] = {{"buffer objects of their own", true, 90}, {"ranges of a new page", false, 40}};
  for (const OvRemadeRow& row : rows) {
    SCOPED_TRACE(row.name);
    for (unsigned i = 0; i < cSize; ++i) {
      OvPrimitive* p = keep(column(i, row.shade));
      p->editVertexBuffer(0)->setStatic(!row.dynamic);
      p->editIndexBuffer()->setStatic(!row.dynamic);
      mColumns.push_back(p);
    }
    drawColumns();
    std::vector<std::pair<unsigned, unsigned>> shades;
    for (unsigned i = 0; i < cSize; ++i)
      shades.emplace_back(i, row.shade);
    EXPECT_TRUE(showsColumns(shades));
    EXPECT_EQ(S::isBufferRange(mColumns[0]->getIndexBuffer()->getDeviceObject()), !row.dynamic);
    for (OvPrimitive* p : mColumns)
      destroy(p);
    mColumns.clear();
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvPrimitiveColumnsTest, BigAndDynamicBuffersKeepBufferObjectsOfTheirOwn)
{
  makeColumns();
  // A strip of 1,000 vertices along the bottom row, far above what goes into a range.
  std::vector<float> strip;
  for (unsigned v = 0; v < 1000; ++v)
    strip.insert(strip.end(),
                 {-1.0f + 2.0f * float(v / 2) / 499, v % 2 == 0 ? -1.0f : -1.0f + 2.0f / cSize, 0, 1, 1, 1, 1});
  OvPrimitive* big = keep(primitive({floats("P3fC4f", strip)}, sequence(1000), {R(R::eTriangleStrip, 0, 1000)}));
  OvPrimitive* dynamic = keep(column(9, 0));
  dynamic->editVertexBuffer(0)->setStatic(false);
  dynamic->editIndexBuffer()->setStatic(false);
  mColumns[9] = dynamic;
  drawColumns();
  draw(*big);
  for (const OvGraphicsObject* buffer : {static_cast<const OvGraphicsObject*>(big->getVertexBuffer(0)),
                                         static_cast<const OvGraphicsObject*>(dynamic->getVertexBuffer(0)),
                                         static_cast<const OvGraphicsObject*>(dynamic->getIndexBuffer())}) {
    EXPECT_FALSE(S::isBufferRange(buffer->getDeviceObject()));
    EXPECT_TRUE(glIsBuffer(buffer->getDeviceObject()));
  }
  const std::vector<OvPixel> pixels = readPixels();
  EXPECT_TRUE(near(pixels[0], {255, 255, 255, 255}));
  EXPECT_TRUE(near(pixels[cSize - 1], {255, 255, 255, 255}));
  clear();
  drawColumns();
  EXPECT_TRUE(showsColumns());
  // A dynamic buffer's new content goes into its own object: the page's neighbours stay.
  const OvPixel c = columnColor(9, 150);
  for (uint32_t v = 0; v < 4; ++v) {
    const float* old = reinterpret_cast<const float*>(dynamic->getVertexBuffer(0)->getVertex(v));
    std::vector<float> vertex(old, old + 3);
    vertex.insert(vertex.end(), {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1});
    dynamic->editVertexBuffer(0)->setVertex(v, vertex.data());
  }
  drawColumns();
  EXPECT_TRUE(showsColumns({{9, 150}}));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OvPrimitiveColumnsTest, ProgramsDrawTheRangesFromTheirOwnOrTheFixedArrays)
{
  makeColumns();
  struct OvProgramRow
  {
    const char* name;
    const char* vertexShader;
    // Arrays set in a frame after the first column's: none when the program reads the fixed
    // arrays alone, one per column when it has attributes of its own.
    unsigned colorPointers;
    bool swapsRedAndBlue;
  };
  const OvProgramRow rows[] = {
      {"fixed arrays only", "void main() { gl_Position = gl_Vertex; gl_FrontColor = gl_Color; }\n", 1, false},
      {"an attribute of its own",
       "#version 120\nattribute vec4 aTint;\n/*OvMetaData{tracked_state=AttributeSemantic;tracked_state_value=Color;}*/"
       "\nvoid main() { gl_Position = gl_Vertex; gl_FrontColor = aTint.bgra; }\n",
       cSize, true},
  };
  for (const OvProgramRow& row : rows) {
    SCOPED_TRACE(row.name);
    OvProgramLabelState* program =
        OvProgramLabelState::create(row.vertexShader, "void main() { gl_FragColor = gl_Color; }\n", 0);
    program->addReference();
    OvAutoParameterSet* set = new OvAutoParameterSet;
    device().setProgram(program, set);
    device().setProgramEnabled(true);
    drawColumns();
    mCounter.install();
    drawColumns();
    EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glColorPointer") +
                  OvPrimitiveCallCounter::getNbCalls("glVertexAttribPointer"),
              row.colorPointers * (row.swapsRedAndBlue ? 2 : 1));
    mCounter.uninstall();
    const std::vector<OvPixel> pixels = readPixels();
    for (unsigned i = 0; i < cSize; ++i) {
      OvPixel expected = columnColor(i, 0);
      if (row.swapsRedAndBlue)
        std::swap(expected[0], expected[2]);
      EXPECT_TRUE(near(pixels[8 * cSize + i], expected)) << "in column " << i;
    }
    device().setProgramEnabled(false);
    device().editProgramSection().setProgram(nullptr, nullptr);
    device().editProgramSection().removeState();
    set->destroy();
    program->removeReference();
    program->destroy(true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvPrimitiveColumnsTest, ASecondContextOfTheShareGroupDrawsTheRanges)
{
  makeColumns();
  drawColumns();
  {
    OvOffScreenDevice second(OvPlatform::eEGL, makeFormat(cSize, cSize));
    ASSERT_NE(second.get(), nullptr);
    second.makeCurrent();
    drawInClipSpace();
    clear();
    // Drawn first in this context and made there: a column the first context never saw.
    OvPrimitive* extra = column(2, 90);
    for (OvPrimitive* p : mColumns) {
      second.get()->setPrimitive(p == mColumns[2] ? *extra : *p);
      second.get()->drawPrimitive();
    }
    EXPECT_TRUE(showsColumns({{2, 90}}));
    extra->destroy(true);
  }
  mDevice->makeCurrent();
  drawInClipSpace();
  drawColumns();
  EXPECT_TRUE(showsColumns());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OvPrimitiveBufferTest, ABufferWhoseApplicationCopyWasDroppedIsNeverReadFromMemory)
{
  OvPrimitive* p = keep(quad(-1, -1, 1, 1, {1, 1, 0, 1}));
  OvVertexBuffer* vertices = p->editVertexBuffer(0);
  vertices->setMemoryPolicy(eShared);
  draw(*p);
  // Sent once, then dropped: the device copy draws.
  EXPECT_EQ(vertices->getVertex(0), nullptr);
  EXPECT_TRUE(near(pixel(8, 8), {255, 255, 0, 255}));
  clear();
  draw(*p);
  EXPECT_TRUE(near(pixel(8, 8), {255, 255, 0, 255}));

  // Without its device copy and without data the buffer has nothing to draw from.
  vertices->setCreationPolicy(eNever);
  EXPECT_EQ(vertices->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  clear();
  draw(*p);
  EXPECT_TRUE(near(pixel(8, 8), cClear));
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OvPrimitiveBufferTest, ABufferThatMayNotLiveOnTheDeviceIsDrawnFromMemory)
{
  OvPrimitive* p = keep(quad(-1, -1, 1, 1, {0, 1, 1, 1}));
  p->editVertexBuffer(0)->setCreationPolicy(eNever);
  p->editIndexBuffer()->setCreationPolicy(eNever);
  mCounter.install();
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glGenBuffers"), 0u);
  EXPECT_TRUE(near(pixel(8, 8), {0, 255, 255, 255}));
  EXPECT_EQ(section().getPrimitiveMemoryUsed(), 0u);
}

// The bytes of a vertex of these values, each of the base type given, in order.
std::vector<unsigned char> packed(const std::vector<std::pair<OvFoundation::OvBaseType, double>>& values)
{
  std::vector<unsigned char> bytes;
  for (const std::pair<OvFoundation::OvBaseType, double>& value : values) {
    unsigned char raw[8] = {};
    if (value.first == OvFoundation::Float) {
      const float number = float(value.second);
      std::memcpy(raw, &number, 4);
    } else if (value.first == OvFoundation::Int64) {
      const int64_t number = int64_t(value.second);
      std::memcpy(raw, &number, 8);
    } else { // UInt64: 1 is the largest value, read as full intensity
      const uint64_t number = value.second >= 1.0 ? ~uint64_t(0) : uint64_t(value.second);
      std::memcpy(raw, &number, 8);
    }
    bytes.insert(bytes.end(), raw, raw + OvFoundation::sizeOf(value.first));
  }
  return bytes;
}

// Buffers OpenGL cannot read as they are stored live on the device in the forms it reads,
// as the buffers of floats and 32-bit indices they are drawn as: counted at that size, their
// data freed after the upload under the "Shared" memory policy and kept under "Local", drawn
// right from the device after the free, and drawn with their new content after a change.
TEST_F(OvPrimitiveBufferTest, BuffersDrawnInOtherFormsLiveOnTheDeviceAsOthersDo)
{
  typedef OvFoundation::OvBaseType T;
  const T f = OvFoundation::Float;
  struct Row
  {
    const char* name;
    T position;     // of 3 components
    T colour;       // of 4
    T flag;         // Float for an edge flag of 4 bytes, UInt8 for none
    T index;        // of the four indices
    uint32_t bytes; // held on the device: the vertices as floats, the indices as 32 or 16 bits
  };
  const Row rows[] = {
      {"Int64 positions", OvFoundation::Int64, f, OvFoundation::UInt8, OvFoundation::UInt16, 4 * 28 + 4 * 2},
      {"UInt64 colours", f, OvFoundation::UInt64, OvFoundation::UInt8, OvFoundation::UInt16, 4 * 28 + 4 * 2},
      // An edge flag is held twice: as the byte the fixed pipeline reads, and as its value for
      // a program.
      {"Float edge flags", f, f, f, OvFoundation::UInt16, 4 * 36 + 4 * 2},
      {"UInt64 indices", f, f, OvFoundation::UInt8, OvFoundation::UInt64, 4 * 28 + 4 * 4},
      {"Int64 indices", f, f, OvFoundation::UInt8, OvFoundation::Int64, 4 * 28 + 4 * 4},
      {"UInt64 colours and Float edge flags", f, OvFoundation::UInt64, f, OvFoundation::UInt16, 4 * 36 + 4 * 2},
      {"all but edge flags", OvFoundation::Int64, OvFoundation::UInt64, OvFoundation::UInt8, OvFoundation::UInt64,
       4 * 28 + 4 * 4},
  };
  // Edge flags are seen in line mode: a square over pixels 2 to 6 (or 10 to 14), its bottom
  // and right sides flagged, its top and left ones not. Without flags, a filled quarter.
  const auto vertices = [](const Row& row, bool upper) {
    std::vector<unsigned char> bytes;
    const bool lines = row.flag != OvFoundation::UInt8;
    const double low = lines ? at(upper ? 10 : 2) : (upper ? 0.0 : -1.0);
    const double high = lines ? at(upper ? 14 : 6) : (upper ? 1.0 : 0.0);
    const double corners[4][2] = {{low, low}, {high, low}, {high, high}, {low, high}};
    for (unsigned v = 0; v < 4; ++v) {
      std::vector<std::pair<T, double>> values = {
          {row.position, corners[v][0]}, {row.position, corners[v][1]}, {row.position, 0.0}};
      for (int c = 0; c < 4; ++c)
        values.push_back({row.colour, 1.0});
      if (lines)
        values.push_back({row.flag, v < 2 ? 1.0 : 0.0});
      const std::vector<unsigned char> vertex = packed(values);
      bytes.insert(bytes.end(), vertex.begin(), vertex.end());
    }
    return bytes;
  };
  // Lit where the primitive should be, in the quarter it is over, and nowhere else.
  const auto shows = [&](const Row& row, bool upper) {
    const std::vector<OvPixel> pixels = readPixels();
    const auto lit = [&](unsigned x, unsigned y) { return pixels[y * cSize + x][0] > 127; };
    const unsigned o = upper ? 8 : 0;
    if (row.flag == OvFoundation::UInt8)
      return lit(4 + o, 4 + o) && !lit(12 - o, 12 - o) && !lit(4 + o, 12 - o);
    // Bottom and right sides lit, top and left ones not, the other square not at all.
    return lit(4 + o, 2 + o) && lit(6 + o, 4 + o) && !lit(4 + o, 6 + o) && !lit(2 + o, 4 + o) && !lit(12 - o, 10 - o) &&
           !lit(14 - o, 12 - o);
  };
  for (const Row& row : rows) {
    for (OvMemoryPolicy policy : {eShared, eLocal}) {
      SCOPED_TRACE(std::string(row.name) + (policy == eShared ? ", Shared" : ", Local"));
      std::vector<OvAttributeFormat> attributes = {
          OvAttributeFormat(OvAttributeFormat::ePosition, row.position, 3, false),
          OvAttributeFormat(OvAttributeFormat::eColor, row.colour, 4, row.colour != f)};
      if (row.flag != OvFoundation::UInt8)
        attributes.push_back(OvAttributeFormat(OvAttributeFormat::eEdgeFlag, row.flag, 1, false));
      OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create(attributes), 0, true);
      const std::vector<unsigned char> upper = vertices(row, true);
      ASSERT_TRUE(buffer->addVertices(upper.data(), 4));
      buffer->setMemoryPolicy(policy);
      OvIndexBuffer* indexBuffer = OvFoundation::sizeOf(row.index) == 8 ? wideIndices(row.index, {0, 1, 2, 3})
                                                                        : indices({0, 1, 2, 3}, row.index);
      OvPrimitive* p = keep(primitive({buffer}, indexBuffer, {R(R::eQuads, 0, 4)}));
      if (row.flag != OvFoundation::UInt8)
        p->setPolygonMode(OvPrimitive::eLine);
      const uint32_t usedBefore = section().getPrimitiveMemoryUsed();

      for (int frame = 0; frame < 2; ++frame) {
        clear();
        draw(*p);
        EXPECT_TRUE(shows(row, true)) << "frame " << frame;
      }
      EXPECT_NE(buffer->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
      EXPECT_NE(indexBuffer->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
      EXPECT_EQ(section().getPrimitiveMemoryUsed() - usedBefore, row.bytes);
      EXPECT_EQ(buffer->getVertex(0) == nullptr, policy == eShared);
      // Index data is never freed.
      EXPECT_NE(indexBuffer->getIndice(0), nullptr);

      // New content, after the free too: drawn over the other quarter, counted the same.
      const std::vector<unsigned char> lower = vertices(row, false);
      ASSERT_TRUE(buffer->setNbVertices(0, false));
      ASSERT_TRUE(buffer->addVertices(lower.data(), 4));
      clear();
      draw(*p);
      EXPECT_TRUE(shows(row, false));
      EXPECT_EQ(section().getPrimitiveMemoryUsed() - usedBefore, row.bytes);
      EXPECT_EQ(buffer->getVertex(0) == nullptr, policy == eShared);
      clear();
      draw(*p);
      EXPECT_TRUE(shows(row, false));

      // The device buffers go with their buffers, and their bytes with them.
      destroy(p);
      EXPECT_EQ(section().getPrimitiveMemoryUsed(), usedBefore);
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      EXPECT_TRUE(mReports.take().empty());
    }
  }
}

// ---------------------------------------------------------------------------------------
// Display lists.

TEST_F(OvPrimitiveDeviceTest, AStaticPrimitiveIsCompiledOnceAndCompiledAgainWhenItsBuffersChange)
{
  startDevice(S::eDL);
  OvPrimitive* p = keep(quad(-1, -1, 1, 1, {1, 0, 1, 1}));
  mCounter.install();
  draw(*p);
  EXPECT_NE(p->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glNewList"), 1u);
  EXPECT_TRUE(near(pixel(8, 8), {255, 0, 255, 255}));

  const float blue[7] = {-1, -1, 0, 0, 0, 1, 1};
  p->editVertexBuffer(0)->setVertex(0, blue);
  OvPrimitiveCallCounter::reset();
  clear();
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDeleteLists"), 1u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glNewList"), 1u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glCallList"), 1u);
  // Blue at the first corner, magenta still at the opposite one.
  EXPECT_LT(pixel(0, 0)[0], 100);
  EXPECT_GT(pixel(15, 15)[0], 200);

  // A dynamic buffer does not go into lists: the old one goes.
  p->editVertexBuffer(0)->setStatic(false);
  OvPrimitiveCallCounter::reset();
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDeleteLists"), 1u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glNewList"), 0u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 1u);
  EXPECT_EQ(p->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
}

// ---------------------------------------------------------------------------------------
// Fixed-function state.

TEST_F(OvPrimitiveBufferTest, FixedFunctionStateIsSentOnlyWhenItDiffers)
{
  OvPrimitive* first = keep(quad(-1, -1, 1, 1, {1, 1, 1, 1}));
  OvPrimitive* second = keep(quad(-1, -1, 1, 1, {1, 1, 1, 1}));
  draw(*first);
  mCounter.install();
  draw(*second);
  for (const char* call :
       {"glPolygonMode", "glShadeModel", "glCullFace", "glFrontFace", "glPointSize", "glLineWidth", "glLineStipple"})
    EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls(call), 0u) << call;

  second->setCullMode(OvPrimitive::eCullFront);
  second->setShadeMode(OvPrimitive::eFlat);
  OvPrimitiveCallCounter::reset();
  draw(*second);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glCullFace"), 1u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glShadeModel"), 1u);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  GLint value = 0;
  glGetIntegerv(GL_CULL_FACE_MODE, &value);
  EXPECT_EQ(value, GL_FRONT);
  glGetIntegerv(GL_SHADE_MODEL, &value);
  EXPECT_EQ(value, GL_FLAT);
  // The counter-clockwise quad faces the viewer: culling its front leaves the canvas clear.
  clear();
  draw(*second);
  EXPECT_TRUE(near(pixel(8, 8), cClear));
  draw(*first);
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(OvPrimitiveBufferTest, DefaultsServeThePrimitivesThatAskForThem)
{
  OvPrimitive* p = keep(quad(-1, -1, 1, 1, {1, 1, 1, 1}));
  section().setDefaultPolygonMode(OvPrimitive::eLine);
  EXPECT_EQ(section().getDefaultPolygonMode(), OvPrimitive::eLine);
  section().setDefaultPointSize(3.0f);
  section().setDefaultPointSize(0.0f);
  EXPECT_EQ(section().getDefaultPointSize(), 3.0f);
  draw(*p);
  GLint modes[2] = {0, 0};
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(modes[0], GL_LINE);
  GLfloat size = 0;
  glGetFloatv(GL_POINT_SIZE, &size);
  EXPECT_EQ(size, 3.0f);
  // Drawn as lines: the middle stays clear.
  EXPECT_TRUE(near(pixel(8, 8), cClear));

  // A stipple factor changed under the same line mode reaches the driver.
  p->setLineDrawingMode(OvPrimitive::eDashLine);
  draw(*p);
  p->setStippleFactor(4);
  draw(*p);
  GLint repeat = 0;
  glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &repeat);
  EXPECT_EQ(repeat, 4);
  GLint pattern = 0;
  glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
  EXPECT_EQ(pattern, 0xFF00);
  EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
  p->setLineDrawingMode(OvPrimitive::eSolidLine);
  draw(*p);
  EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
}

// ---------------------------------------------------------------------------------------
// Bad geometry.

TEST_F(OvPrimitiveBufferTest, ARangePastTheIndicesIsDrawnAsFarAsTheIndicesGo)
{
  OvPrimitive* p =
      keep(primitive({floats("P3fC4f", {-1, -1, 0, 1, 1, 1, 1, 1, -1, 0, 1, 1, 1, 1, -1, 1, 0, 1, 1, 1, 1})},
                     indices({0, 1, 2}), {R(R::eTriangles, 0, 300)}));
  draw(*p);
  EXPECT_TRUE(near(pixel(3, 3), {255, 255, 255, 255}));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OvPrimitiveBufferTest, IndicesPastTheVerticesAreReportedOnceAndNotDrawn)
{
  OvPrimitive* p =
      keep(primitive({floats("P3fC4f", {-1, -1, 0, 1, 1, 1, 1, 1, -1, 0, 1, 1, 1, 1, -1, 1, 0, 1, 1, 1, 1})},
                     indices({0, 1, 4000}), {R(R::eTriangles, 0, 3)}));
  mCounter.install();
  draw(*p);
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 0u);
  EXPECT_TRUE(near(pixel(3, 3), cClear));
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "OvPrimitiveSection::drawPrimitive() : The indices of the primitive pass the end of its "
                        "vertices; it is not drawn.");
  EXPECT_NE(mReports.getOutput().find(" in location : Primitive"), std::string::npos);

  // Mended, it draws.
  p->editIndexBuffer()->setIndex(2, 2);
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 1u);
  EXPECT_TRUE(near(pixel(3, 3), {255, 255, 255, 255}));
}

// The bytes the device holds for an index buffer, read with glGetBufferSubData from its own
// buffer object or its range of a shared one.
std::vector<unsigned char> deviceIndexBytes(const OvIndexBuffer& buffer, size_t size)
{
  std::vector<unsigned char> bytes(size);
  const uint32_t object = buffer.getDeviceObject();
  GLint previous = 0;
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &previous);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, OvPrimitiveSection::getBufferName(object));
  glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(OvPrimitiveSection::getBufferOffset(object)), GLsizeiptr(size),
                     bytes.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(previous));
  return bytes;
}

// Indices of 8, 16 and 32 bits, static or not, reach the device exactly as held: when first
// drawn, after a change in part, after growing and after removing; the element buffer bound
// around a draw is the one the section knows.
TEST_F(OvPrimitiveBufferTest, IndicesOfEachWidthReachTheDeviceByteForByte)
{
  struct Row
  {
    const char* label;
    OvFoundation::OvBaseType type;
    bool isStatic;
  };
  const Row rows[] = {
      {"UInt8Static", OvFoundation::UInt8, true},   {"UInt8Dynamic", OvFoundation::UInt8, false},
      {"UInt16Static", OvFoundation::UInt16, true}, {"UInt16Dynamic", OvFoundation::UInt16, false},
      {"UInt32Static", OvFoundation::UInt32, true}, {"UInt32Dynamic", OvFoundation::UInt32, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    OvVertexBuffer* positions =
        floats("P3fC4f", {-1, -1, 0, 1, 1, 1, 1, 1, -1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1, 1, 1, 1});
    OvIndexBuffer* held = indices({0, 1, 2, 0, 2, 3}, row.type);
    held->setStatic(row.isStatic);
    OvPrimitive* p = keep(primitive({positions}, held, {R(R::eTriangles, 0, 6)}));
    const auto expectHeld = [&]() {
      const size_t size = size_t(held->getNbIndices()) * held->getIndexSize();
      ASSERT_NE(held->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
      const unsigned char* data = held->getDataBuffer()->getData();
      EXPECT_EQ(deviceIndexBytes(*held, size), std::vector<unsigned char>(data, data + size));
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    };
    draw(*p);
    expectHeld();
    EXPECT_TRUE(near(pixel(8, 8), {255, 255, 255, 255}));

    // One index changed: the second triangle leaves the upper left.
    held->setIndex(5, 1);
    clear();
    draw(*p);
    expectHeld();
    EXPECT_TRUE(near(pixel(3, 12), cClear));

    // Grown past its capacity, then shortened at its front.
    held->setIndex(5, 3);
    for (uint32_t value : {2u, 3u, 0u})
      held->addIndex(value);
    p->editPolygonBuffer()->editPolygonIndexRange(0).setNbIndices(9);
    clear();
    draw(*p);
    expectHeld();
    held->removeIndices(0, 2);
    p->editPolygonBuffer()->editPolygonIndexRange(0).setNbIndices(6);
    clear();
    draw(*p);
    expectHeld();
    EXPECT_TRUE(near(pixel(3, 12), {255, 255, 255, 255}));
    destroy(p);
  }
}

// A sequence named past the vertices, by its start or its step, draws nothing: the primitive
// refuses to generate indices past them, and only the indices a sequence holds are drawn; a
// run held whose vertices went since is checked against the vertices at the draw.
TEST_F(OvPrimitiveBufferTest, ASequencePastTheVerticesIsNotDrawn)
{
  struct Row
  {
    const char* name;
    uint16_t spare;
    uint16_t start;
    bool verticesDropped; // a fourth vertex, there when the sequence was made and gone after
    bool refused;         // by the drawing, with its report
  };
  const Row rows[] = {{"from a start", 0, 1, false, false},
                      {"of step 2", 1, 0, false, false},
                      {"from a start, over a vertex dropped since", 0, 1, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<float> vertices = {-1, -1, 0, 1, 1, 1, 1, 1, -1, 0, 1, 1, 1, 1, -1, 1, 0, 1, 1, 1, 1};
    if (row.verticesDropped)
      vertices.insert(vertices.end(), {1, 1, 0, 1, 1, 1, 1});
    OvVertexBuffer* buffer = floats("P3fC4f", vertices);
    OvPrimitive* p =
        keep(primitive({buffer}, OvSequentialIndexBuffer::create(row.spare, row.start), {R(R::eTriangles, 0, 3)}));
    const std::vector<std::string> made = mReports.take();
    if (row.verticesDropped) {
      ASSERT_TRUE(made.empty());
      ASSERT_TRUE(buffer->setNbVertices(3, false));
      mReports.take();
    } else {
      ASSERT_EQ(made.size(), 1u) << "the primitive reports the ranges past the vertices";
    }
    clear();
    mCounter.install();
    OvPrimitiveCallCounter::reset();
    draw(*p);
    draw(*p);
    EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawArrays") + OvPrimitiveCallCounter::getNbCalls("glDrawElements"),
              0u);
    EXPECT_TRUE(near(pixel(3, 3), cClear));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const std::vector<std::string> reports = mReports.take();
    if (row.refused) {
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0], "OvPrimitiveSection::drawPrimitive() : The indices of the primitive pass the end of its "
                            "vertices; it is not drawn.");
    } else {
      EXPECT_TRUE(reports.empty());
    }
  }
}

// A range edited in place (without a lock, so the polygon buffer's version stays) tells the
// primitive at once through its signal: a range grown over an index past the vertices is
// refused at the next draw, not drawn from a reach found before the edit.
TEST_F(OvPrimitiveBufferTest, ARangeEditedInPlaceIsCheckedAgainAtTheNextDraw)
{
  OvPrimitive* p =
      keep(primitive({floats("P3fC4f", {-1, -1, 0, 1, 1, 1, 1, 1, -1, 0, 1, 1, 1, 1, -1, 1, 0, 1, 1, 1, 1})},
                     indices({0, 1, 2, 0, 1, 4000}), {R(R::eTriangles, 0, 3)}));
  draw(*p);
  EXPECT_TRUE(near(pixel(3, 3), {255, 255, 255, 255}));
  EXPECT_TRUE(mReports.take().empty());

  // Through the polygon buffer as a caller that kept it holds it: the primitive's version
  // stays too.
  OvPolygonBuffer* ranges = const_cast<OvPolygonBuffer*>(p->getPolygonBuffer());
  const uint32_t version = ranges->getVersion();
  const uint32_t primitiveVersion = p->getVersion();
  ranges->editPolygonIndexRange(0).setNbIndices(6);
  ASSERT_EQ(ranges->getVersion(), version);
  ASSERT_EQ(p->getVersion(), primitiveVersion);
  clear();
  mCounter.install();
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 0u);
  EXPECT_TRUE(near(pixel(3, 3), cClear));
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvPrimitiveSection::drawPrimitive() : The indices of the "
                                                      "primitive pass the end of its vertices; it is not drawn."});

  // Edited back, it draws again.
  ranges->editPolygonIndexRange(0).setNbIndices(3);
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 1u);
  EXPECT_TRUE(near(pixel(3, 3), {255, 255, 255, 255}));
}

// OpenGL draws no index of floating point: an index buffer of floats (whole values, which the
// buffer reads back truncated) is refused with a report instead of being drawn from the bits
// of its numbers, which name vertices far past the buffer.
TEST_F(OvPrimitiveBufferTest, IndicesOfFloatingPointAreReportedAndNotDrawn)
{
  OvIndexBuffer* buffer = OvIndexBuffer::create(OvFoundation::Float, 0, true);
  ASSERT_NE(buffer, nullptr);
  const float values[3] = {0.0f, 1.0f, 2.0f};
  ASSERT_TRUE(buffer->addIndices(values, 3));
  ASSERT_EQ(buffer->getIndex(2), 2u);
  OvPrimitive* p =
      keep(primitive({floats("P3fC4f", {-1, -1, 0, 1, 1, 1, 1, 1, -1, 0, 1, 1, 1, 1, -1, 1, 0, 1, 1, 1, 1})}, buffer,
                     {R(R::eTriangles, 0, 3)}));
  mCounter.install();
  draw(*p);
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 0u);
  EXPECT_TRUE(near(pixel(3, 3), cClear));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvPrimitiveSection::drawPrimitive() : The index type of the "
                                                      "primitive cannot be drawn."});
}

// The reach of the indices is kept with the primitive from draw to draw: an index moved one
// past the vertices after good draws is refused at the next draw, and drawn again when mended.
TEST_F(OvPrimitiveBufferTest, TheIndexReachFollowsEachChangeOfTheIndices)
{
  OvPrimitive* p =
      keep(primitive({floats("P3fC4f", {-1, -1, 0, 1, 1, 1, 1, 1, -1, 0, 1, 1, 1, 1, -1, 1, 0, 1, 1, 1, 1})},
                     indices({0, 1, 2}), {R(R::eTriangles, 0, 3)}));
  draw(*p);
  draw(*p);
  EXPECT_TRUE(near(pixel(3, 3), {255, 255, 255, 255}));
  EXPECT_TRUE(mReports.take().empty());

  mCounter.install();
  p->editIndexBuffer()->setIndex(2, 3);
  clear();
  OvPrimitiveCallCounter::reset();
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 0u);
  EXPECT_TRUE(near(pixel(3, 3), cClear));
  EXPECT_EQ(mReports.take().size(), 1u);

  p->editIndexBuffer()->setIndex(2, 2);
  draw(*p);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 1u);
  EXPECT_TRUE(near(pixel(3, 3), {255, 255, 255, 255}));
  EXPECT_TRUE(mReports.take().empty());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// OpenGL draws only unsigned indices: signed ones of each width are drawn as their bits.
TEST_F(OvPrimitiveBufferTest, SignedIndicesAreDrawnAsUnsignedOfTheirWidth)
{
  for (OvFoundation::OvBaseType type :
       {OvFoundation::Int8, OvFoundation::Int16, OvFoundation::Int32, OvFoundation::Int}) {
    SCOPED_TRACE(int(type));
    clear();
    OvPrimitive* p =
        keep(primitive({floats("P3fC4f", {-1, -1, 0, 1, 1, 1, 1, 1, -1, 0, 1, 1, 1, 1, -1, 1, 0, 1, 1, 1, 1})},
                       indices({0, 1, 2}, type), {R(R::eTriangles, 0, 3)}));
    draw(*p);
    EXPECT_TRUE(near(pixel(3, 3), {255, 255, 255, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvPrimitiveBufferTest, AnInvalidPrimitiveLeavesNothingCurrent)
{
  OvPrimitive* p = keep(quad(-1, -1, 1, 1, {1, 1, 1, 1}));
  draw(*p);
  EXPECT_EQ(section().getPrimitive(), p);
  OvPrimitive* empty = keep(OvPrimitive::create());
  mCounter.install();
  clear();
  draw(*empty);
  EXPECT_EQ(section().getPrimitive(), nullptr);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls(), 0u);
  EXPECT_TRUE(near(pixel(8, 8), cClear));
}

TEST_F(OvPrimitiveBufferTest, ADestroyedPrimitiveIsForgotten)
{
  OvPrimitive* p = keep(quad(-1, -1, 1, 1, {1, 1, 1, 1}));
  draw(*p);
  destroy(p);
  EXPECT_EQ(section().getPrimitive(), nullptr);
  device().drawPrimitive();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// ---------------------------------------------------------------------------------------
// Profiles.

TEST(OvPrimitiveProfileTest, ProfilesPastTheLastAreReported)
{
  OvReportCollector reports;
  reports.install(16);
  S::setAPIProfileEnabled(5, false);
  EXPECT_FALSE(S::isAPIProfileEnabled(9));
  for (uint32_t p = 0; p < S::eNbAPIProfiles; ++p)
    EXPECT_TRUE(S::isAPIProfileEnabled(p)) << gPrimitiveAPIProfileNames[p];
  EXPECT_EQ(reports.take(), std::vector<std::string>(2, "invalid bitset<N> position"));
  S::setInitialAPIMemoryAmount(1024);
  EXPECT_EQ(S::getInitialAPIMemoryAmount(), 1024u);
  S::setInitialAPIMemoryAmount(0);
}

} // namespace OvPrimitiveSectionTestCases
