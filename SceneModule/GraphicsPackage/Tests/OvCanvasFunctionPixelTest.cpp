#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/Tests/OvClipSpaceSquare.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvCanvasFunctionPixelTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;

// The depth, blend and stencil functions of the canvas units, judged by what they draw: each
// case draws on an off-screen EGL canvas and reads the colour, depth or stencil values back.
class OvCanvasFunctionPixelTest : public OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mView = std::make_unique<OvClipSpaceView>(*mDevice->get(), 16, 16);
  }
  void TearDown() override
  {
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    mView.reset();
    OvSmallDeviceTest::TearDown();
  }

  OvCanvasSection& section() { return device().editCanvasSection(); }
  OvColorCanvasUnit& color() { return section().editColorUnit(); }
  OvDepthCanvasUnit& depth() { return section().editDepthUnit(); }
  OvStencilCanvasUnit& stencil() { return section().editStencilUnit(); }

  static std::array<int, 4> pixel(int x, int y)
  {
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
  }
  static float depthValue(int x, int y)
  {
    GLfloat value = -1.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &value);
    return value;
  }
  static int stencilValue(int x, int y)
  {
    uint8_t value = 0;
    glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &value);
    return value;
  }
  // A band of the canvas from x0 to x1 (clip space) at depth z, in the current colour.
  static void band(float x0, float x1, float z)
  {
    glBegin(GL_QUADS);
    glVertex3f(x0, -1, z);
    glVertex3f(x1, -1, z);
    glVertex3f(x1, 1, z);
    glVertex3f(x0, 1, z);
    glEnd();
  }

  std::unique_ptr<OvClipSpaceView> mView;
};

typedef OvDepthFunction D;
typedef OvAlphaFunction A;

// The compare functions of the depth and the alpha tests, each under its own name: what they
// let through of a value below, equal to and above the one they compare with.
struct CompareRow
{
  const char* name;
  D::OvDepthFunc depth;
  A::OvAlphaFunc alpha;
  std::array<bool, 3> drawn; // below, equal, above
};

const CompareRow gCompareRows[] = {
    {"Never", D::eNever, A::eNever, {false, false, false}},
    {"Less", D::eLess, A::eLess, {true, false, false}},
    {"Equal", D::eEqual, A::eEqual, {false, true, false}},
    {"LessEqual", D::eLessEqual, A::eLessEqual, {true, true, false}},
    {"Greater", D::eGreater, A::eGreater, {false, false, true}},
    {"NotEqual", D::eNotEqual, A::eNotEqual, {true, false, true}},
    {"GreaterEqual", D::eGreaterEqual, A::eGreaterEqual, {false, true, true}},
    {"Always", D::eAlways, A::eAlways, {true, true, true}},
};

// Over a canvas whose depth is 0.5 everywhere, three bands come nearer (0.25), at the same
// depth (0.5) and farther (0.75). Each depth function draws the bands its name lets through,
// and writes their depth only when its writing mask is open.
TEST_F(OvCanvasFunctionPixelTest, EachDepthFunctionDrawsWhatItsNameLetsThrough)
{
  const float bandDepth[3] = {0.25f, 0.5f, 0.75f};
  const int column[3] = {2, 8, 13};
  const OvColorCanvasUnitState black(OvColor(0, 0, 0, 1));
  color().setState(black);
  depth().enableDepthFunction();
  for (const CompareRow& row : gCompareRows)
    for (bool writes : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (writes ? ", writing" : ", read only"));
      section().clear(OvCanvasSection::eClearColor | OvCanvasSection::eClearDepth);
      // The canvas's depth comes from a draw at the middle depth, so that the band at the same
      // depth meets exactly the value it is compared with.
      const D always(D::eAlways, true);
      depth().setDepthFunction(always);
      glColor3f(0, 0, 1);
      band(-1, 1, 0.0f);
      section().clear(OvCanvasSection::eClearColor);

      const D function(row.depth, writes);
      depth().setDepthFunction(function);
      glColor3f(1, 0, 0);
      band(-1, -0.5f, -0.5f);
      band(-0.5f, 0.5f, 0.0f);
      band(0.5f, 1, 0.5f);
      for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(testing::Message() << "band " << b);
        EXPECT_EQ(pixel(column[b], 8)[0], row.drawn[b] ? 255 : 0);
        const float expected = row.drawn[b] && writes ? bandDepth[b] : 0.5f;
        EXPECT_NEAR(depthValue(column[b], 8), expected, 1e-5f);
      }
    }
}

// Three bands of alpha 0.25, 0.5 and 0.75 against the reference 0.5: each alpha function
// draws the bands its name lets through; switched off, the test lets all of them through.
TEST_F(OvCanvasFunctionPixelTest, EachAlphaFunctionDrawsWhatItsNameLetsThrough)
{
  depth().disableDepthFunction();
  const OvColorCanvasUnitState black(OvColor(0, 0, 0, 0));
  color().setState(black);
  const int column[3] = {2, 8, 13};
  const auto drawBands = [] {
    glColor4f(1, 0, 0, 0.25f);
    band(-1, -0.5f, 0);
    glColor4f(1, 0, 0, 0.5f);
    band(-0.5f, 0.5f, 0);
    glColor4f(1, 0, 0, 0.75f);
    band(0.5f, 1, 0);
  };
  color().enableAlphaFunction();
  for (const CompareRow& row : gCompareRows) {
    SCOPED_TRACE(row.name);
    section().clear(OvCanvasSection::eClearColor);
    const A function(0.5f, row.alpha);
    color().setAlphaFunction(function);
    drawBands();
    for (int b = 0; b < 3; ++b)
      EXPECT_EQ(pixel(column[b], 8)[0], row.drawn[b] ? 255 : 0) << "band " << b;
  }
  color().disableAlphaFunction();
  section().clear(OvCanvasSection::eClearColor);
  drawBands();
  for (int b = 0; b < 3; ++b)
    EXPECT_EQ(pixel(column[b], 8)[0], 255) << "band " << b;
}

// What a quad drawn over the whole canvas writes: only the pixels of the scissor rectangle
// (origin and size), and in them only the channels of the colour write mask (four bits per
// channel, red highest; a channel is written when all four of its bits are set).
struct WriteRow
{
  const char* name;
  int x, y, width, height; // the scissor rectangle
  uint32_t mask;
  std::array<int, 4> written;
};

const WriteRow gWriteRows[] = {
    {"WholeCanvasEveryChannel", 0, 0, 16, 16, 0xFFFFu, {255, 255, 255, 255}},
    {"ARectangleOfOriginAndSize", 3, 5, 4, 2, 0xFFFFu, {255, 255, 255, 255}},
    {"AllButRed", 0, 0, 16, 16, 0x7FFFu, {0, 255, 255, 255}},
    {"GreenAndAlpha", 2, 2, 12, 12, 0x0F0Fu, {0, 255, 0, 255}},
    {"BlueOnly", 0, 0, 16, 16, 0x00F0u, {0, 0, 255, 0}},
    {"ThreeBitsOfEachAreNoChannel", 0, 0, 16, 16, 0xEEEEu, {0, 0, 0, 0}},
};

TEST_F(OvCanvasFunctionPixelTest, TheScissorAndTheWriteMaskBoundWhatAQuadWrites)
{
  depth().disableDepthFunction();
  const OvColorCanvasUnitState clear(OvColor(0, 0, 0, 0));
  color().setState(clear);
  color().enableScissorFunction();
  for (const WriteRow& row : gWriteRows) {
    SCOPED_TRACE(row.name);
    const OvScissorFunction open(OvFoundation::OvRect<int>(0, 0, 16, 16));
    color().setScissorFunction(open);
    const OvColorFunction all(0xFFFFu);
    color().setColorFunction(all);
    section().clear(OvCanvasSection::eClearColor);

    const OvScissorFunction scissor(OvFoundation::OvRect<int>(row.x, row.y, row.width, row.height));
    color().setScissorFunction(scissor);
    const OvColorFunction mask(row.mask);
    color().setColorFunction(mask);
    glColor4f(1, 1, 1, 1);
    drawClipSpaceSquare();
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool inside = x >= row.x && x < row.x + row.width && y >= row.y && y < row.y + row.height;
        const std::array<int, 4> expected = inside ? row.written : std::array<int, 4>{0, 0, 0, 0};
        ASSERT_EQ(pixel(x, y), expected) << "pixel " << x << ", " << y;
      }
  }
}

typedef OvBlendFunction B;

// A quad of the source colour blended over a canvas cleared to the destination colour; the
// expected bytes are the blend equation worked out by hand.
struct BlendRow
{
  const char* name;
  B::OvBlendArg source;
  B::OvBlendArg destination;
  B::OvBlendOp operation;
  bool separate;
  B::OvBlendArg alphaSource;
  B::OvBlendArg alphaDestination;
  B::OvBlendOp alphaOperation;
  std::array<int, 4> expected;
};

// Source (0.5, 0.25, 1, 0.5) over destination (0.2, 0.4, 0.6, 0.8).
const BlendRow gBlendRows[] = {
    {"AddOneOne", B::eOne, B::eOne, B::eAdd, false, B::eOne, B::eZero, B::eAdd, {179, 166, 255, 255}},
    {"SubtractClampsAtZero", B::eOne, B::eOne, B::eSubtract, false, B::eOne, B::eZero, B::eAdd, {77, 0, 102, 0}},
    {"SubtractReverse", B::eOne, B::eOne, B::eSubtractReverse, false, B::eOne, B::eZero, B::eAdd, {0, 38, 0, 77}},
    {"MinIgnoresTheFactors", B::eZero, B::eZero, B::eMin, false, B::eOne, B::eZero, B::eAdd, {51, 64, 153, 128}},
    {"MaxIgnoresTheFactors", B::eZero, B::eZero, B::eMax, false, B::eOne, B::eZero, B::eAdd, {128, 102, 255, 204}},
    {"SourceAlphaOverItsInverse",
     B::eSrcAlpha,
     B::eInvSrcAlpha,
     B::eAdd,
     false,
     B::eOne,
     B::eZero,
     B::eAdd,
     {89, 83, 204, 166}},
    {"SourceColour", B::eSrcColor, B::eZero, B::eAdd, false, B::eOne, B::eZero, B::eAdd, {64, 16, 255, 64}},
    {"InverseSourceColour", B::eInvSrcColor, B::eZero, B::eAdd, false, B::eOne, B::eZero, B::eAdd, {64, 48, 0, 64}},
    {"DestinationColour", B::eZero, B::eDstColor, B::eAdd, false, B::eOne, B::eZero, B::eAdd, {10, 41, 92, 163}},
    {"InverseDestinationColour",
     B::eZero,
     B::eInvDstColor,
     B::eAdd,
     false,
     B::eOne,
     B::eZero,
     B::eAdd,
     {41, 61, 61, 41}},
    {"DestinationAlpha", B::eDstAlpha, B::eZero, B::eAdd, false, B::eOne, B::eZero, B::eAdd, {102, 51, 204, 102}},
    {"InverseDestinationAlpha",
     B::eInvDstAlpha,
     B::eOne,
     B::eAdd,
     false,
     B::eOne,
     B::eZero,
     B::eAdd,
     {77, 115, 204, 230}},
    // min(source alpha, 1 - destination alpha) for the colour, one for the alpha.
    {"SourceAlphaSaturate",
     B::eSrcAlphaSaturate,
     B::eOne,
     B::eAdd,
     false,
     B::eOne,
     B::eZero,
     B::eAdd,
     {77, 115, 204, 255}},
    {"SeparateAlphaHasItsOwnFactorsAndOperation",
     B::eOne,
     B::eZero,
     B::eAdd,
     true,
     B::eZero,
     B::eOne,
     B::eSubtractReverse,
     {128, 64, 255, 204}},
    {"SeparateAlphaSubtractClamps",
     B::eZero,
     B::eOne,
     B::eAdd,
     true,
     B::eOne,
     B::eOne,
     B::eSubtract,
     {51, 102, 153, 0}},
    // The alpha factors a function holds count only while it blends separately: back to one
    // function for all four channels, the alpha follows the colour's factors again.
    {"OneFunctionForAllAfterSeparateOnes",
     B::eOne,
     B::eOne,
     B::eAdd,
     false,
     B::eZero,
     B::eOne,
     B::eSubtract,
     {179, 166, 255, 255}},
};

TEST_F(OvCanvasFunctionPixelTest, EachBlendFunctionDrawsItsEquation)
{
  depth().disableDepthFunction();
  const OvColorCanvasUnitState destination(OvColor(0.2f, 0.4f, 0.6f, 0.8f));
  color().setState(destination);
  color().enableBlendFunction();
  // Rows run in order on one device: each one changes the function OpenGL holds.
  for (const BlendRow& row : gBlendRows) {
    SCOPED_TRACE(row.name);
    B function(row.source, row.destination, row.operation);
    function.setSeparateBlending(row.separate);
    function.setSeparateAlphaSource(row.alphaSource);
    function.setSeparateAlphaDestination(row.alphaDestination);
    function.setSeparateAlphaOperation(row.alphaOperation);
    color().setBlendFunction(function);
    section().clear(OvCanvasSection::eClearColor);
    glColor4f(0.5f, 0.25f, 1.0f, 0.5f);
    drawClipSpaceSquare();
    const std::array<int, 4> drawn = pixel(8, 8);
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(drawn[c], row.expected[c], 2) << "component " << c;
  }

  // Switched off, the quad replaces the canvas whatever the function.
  color().disableBlendFunction();
  section().clear(OvCanvasSection::eClearColor);
  drawClipSpaceSquare();
  const std::array<int, 4> replaced = pixel(8, 8);
  const std::array<int, 4> source = {128, 64, 255, 128};
  for (int c = 0; c < 4; ++c)
    EXPECT_NEAR(replaced[c], source[c], 1) << "component " << c;
}

typedef OvStencilFunction S;

// Where the stencil test compares the masked reference with the masked stored value
// (reference < stored for "less", as OpenGL reads it), a quad draws over stored values
// cleared one after another.
struct StencilCompareRow
{
  const char* name;
  S::OvStencilFunc function;
  int32_t reference;
  uint32_t mask;
  std::array<uint32_t, 3> stored;
  std::array<bool, 3> drawn;
};

const StencilCompareRow gStencilCompareRows[] = {
    {"Less", S::eLess, 2, 0xFFu, {1, 2, 3}, {false, false, true}},
    {"LessEqual", S::eLessEqual, 2, 0xFFu, {1, 2, 3}, {false, true, true}},
    {"Greater", S::eGreater, 2, 0xFFu, {1, 2, 3}, {true, false, false}},
    {"GreaterEqual", S::eGreaterEqual, 2, 0xFFu, {1, 2, 3}, {true, true, false}},
    {"EqualUnderTheMask", S::eEqual, 0x12, 0x0Fu, {0x02, 0x12, 0x13}, {true, true, false}},
    {"LessUnderTheMask", S::eLess, 0x31, 0x0Fu, {0x02, 0x21, 0x40}, {true, false, false}},
};

TEST_F(OvCanvasFunctionPixelTest, EachStencilComparisonReadsTheReferenceAgainstTheStoredValue)
{
  depth().disableDepthFunction();
  const OvColorCanvasUnitState black(OvColor(0, 0, 0, 1));
  color().setState(black);
  stencil().enableStencilFunction();
  for (const StencilCompareRow& row : gStencilCompareRows)
    for (int s = 0; s < 3; ++s) {
      SCOPED_TRACE(testing::Message() << row.name << ", stored " << row.stored[s]);
      const OvStencilCanvasUnitState stored(row.stored[s]);
      stencil().setState(stored);
      section().clear(OvCanvasSection::eClearColor | OvCanvasSection::eClearStencil);
      S function(row.function, S::eKeep, S::eKeep, S::eKeep, row.mask, 0xFFu);
      function.setReferenceValue(row.reference);
      stencil().setStencilFunction(function);
      glColor3f(0, 1, 0);
      drawClipSpaceSquare();
      EXPECT_EQ(pixel(8, 8)[1], row.drawn[s] ? 255 : 0);
      EXPECT_EQ(stencilValue(8, 8), static_cast<int>(row.stored[s]));
    }
}

// What each operation leaves in the stencil buffer, in the place where it is given: the
// stencil test passing (with the depth test passing or failing) or failing. The two other
// places hold an operation that would leave another value.
enum class Place
{
  ePasses,
  eDepthFails,
  eStencilFails
};

struct StencilOperationRow
{
  const char* name;
  Place place;
  S::OvStencilOp operation;
  uint32_t stored;
  uint32_t writingMask;
  int expected;
};

const StencilOperationRow gStencilOperationRows[] = {
    {"Keep", Place::ePasses, S::eKeep, 5, 0xFFu, 5},
    {"Zero", Place::ePasses, S::eZero, 5, 0xFFu, 0},
    {"Replace", Place::ePasses, S::eReplace, 5, 0xFFu, 9},
    {"Invert", Place::ePasses, S::eInvert, 5, 0xFFu, 250},
    {"Increment", Place::ePasses, S::eIncrement, 5, 0xFFu, 6},
    {"Decrement", Place::ePasses, S::eDecrement, 5, 0xFFu, 4},
    {"IncrementStopsAtTheTop", Place::ePasses, S::eIncrement, 255, 0xFFu, 255},
    {"DecrementStopsAtZero", Place::ePasses, S::eDecrement, 0, 0xFFu, 0},
    {"ReplaceWhereTheDepthFails", Place::eDepthFails, S::eReplace, 5, 0xFFu, 9},
    {"IncrementWhereTheStencilFails", Place::eStencilFails, S::eIncrement, 5, 0xFFu, 6},
    {"TheWritingMaskKeepsItsClosedBits", Place::ePasses, S::eReplace, 0xA5, 0x0Fu, 0xAC},
};

TEST_F(OvCanvasFunctionPixelTest, EachStencilOperationLeavesItsValueInItsPlace)
{
  stencil().enableStencilFunction();
  for (const StencilOperationRow& row : gStencilOperationRows) {
    SCOPED_TRACE(row.name);
    const OvStencilCanvasUnitState stored(row.stored);
    stencil().setState(stored);
    section().clear(OvCanvasSection::eClearStencil);
    // The reference is 9 (0x3C for the writing-mask row); elsewhere an operation that leaves
    // neither the stored nor the expected value.
    const S::OvStencilOp other = row.operation == S::eInvert ? S::eZero : S::eInvert;
    S::OvStencilOp passes = other, depthFails = other, stencilFails = other;
    S::OvStencilFunc compare = S::eAlways;
    if (row.place == Place::ePasses)
      passes = row.operation;
    else if (row.place == Place::eDepthFails)
      depthFails = row.operation;
    else {
      stencilFails = row.operation;
      compare = S::eNever;
    }
    if (row.place == Place::eDepthFails) {
      depth().enableDepthFunction();
      const D never(D::eNever, true);
      depth().setDepthFunction(never);
    } else
      depth().disableDepthFunction();
    S function(compare, passes, depthFails, stencilFails, 0xFFu, row.writingMask);
    function.setReferenceValue(row.writingMask == 0xFFu ? 9 : 0x3C);
    stencil().setStencilFunction(function);
    drawClipSpaceSquare();
    EXPECT_EQ(stencilValue(8, 8), row.expected);
  }
}

// A writing mask forced over the colour functions (a pass that draws depths only): while on,
// a quad writes the forced channels whatever colour function is set, before or during the
// force, and still writes its depth; once off, OpenGL holds the mask of the function set last.
struct ForcedMaskRow
{
  const char* name;
  uint32_t forced;
  uint32_t before; // the function set before the force
  bool setDuring;
  uint32_t during; // the function set while the force is on
  std::array<int, 4> underForce;
  std::array<int, 4> afterForce;
};

const ForcedMaskRow gForcedMaskRows[] = {
    {"NothingOverEveryChannel", 0x0000u, 0xFFFFu, false, 0, {0, 0, 0, 0}, {255, 255, 255, 255}},
    {"NothingOverTheSameFunctionSetAgain", 0x0000u, 0xFFFFu, true, 0xFFFFu, {0, 0, 0, 0}, {255, 255, 255, 255}},
    {"NothingOverAnotherFunction", 0x0000u, 0xFFFFu, true, 0xF000u, {0, 0, 0, 0}, {255, 0, 0, 0}},
    {"NothingOverAMaskedFunction", 0x0000u, 0x0F00u, false, 0, {0, 0, 0, 0}, {0, 255, 0, 0}},
    {"GreenOverEveryChannel", 0x0F00u, 0xFFFFu, true, 0xFFFFu, {0, 255, 0, 0}, {255, 255, 255, 255}},
    {"EveryChannelOverNone", 0xFFFFu, 0x0000u, true, 0x0000u, {255, 255, 255, 255}, {0, 0, 0, 0}},
};

TEST_F(OvCanvasFunctionPixelTest, AForcedWritingMaskBoundsEveryFunctionUntilItEnds)
{
  const OvColorCanvasUnitState black(OvColor(0, 0, 0, 0));
  color().setState(black);
  color().enableColorFunction();
  depth().enableDepthFunction();
  const D always(D::eAlways, true);
  depth().setDepthFunction(always);
  for (const ForcedMaskRow& row : gForcedMaskRows) {
    SCOPED_TRACE(row.name);
    const OvColorFunction all(0xFFFFu);
    color().setColorFunction(all);
    section().clear(OvCanvasSection::eClearColor | OvCanvasSection::eClearDepth);
    const OvColorFunction before(row.before);
    color().setColorFunction(before);
    color().enableForceWritingMask(row.forced);
    EXPECT_TRUE(color().isForceWritingMaskEnabled());
    const OvColorFunction during(row.during);
    if (row.setDuring)
      color().setColorFunction(row.during == row.before ? before : during);
    glColor4f(1, 1, 1, 1);
    band(-1, 0, 0.5f);
    EXPECT_EQ(pixel(4, 8), row.underForce);
    // The depth is written whatever the colour mask.
    EXPECT_NEAR(depthValue(4, 8), 0.75f, 1e-5f);
    color().disableForceWritingMask();
    EXPECT_FALSE(color().isForceWritingMaskEnabled());
    band(0, 1, 0.5f);
    EXPECT_EQ(pixel(12, 8), row.afterForce);
    // A function set after the force is sent as any other.
    color().setColorFunction(all);
    band(0, 1, 0.5f);
    EXPECT_EQ(pixel(12, 8), (std::array<int, 4>{255, 255, 255, 255}));
  }
  color().disableColorFunction();
}

} // namespace OvCanvasFunctionPixelTestCases
