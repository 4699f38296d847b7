#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsView.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvRenderToTextureTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;

namespace {

const unsigned cWidth = 64;
const unsigned cHeight = 32;
const char* const cFailure = "OvGraphicsDevice::bindCanvasAttachedTexture => Render To Texture failed";

typedef std::array<int, 4> OvPixel;
const OvPixel cRed{255, 0, 0, 255};
const OvPixel cGreen{0, 255, 0, 255};
const OvPixel cBlue{0, 0, 255, 255};

// Two frames in turn, each clearing to its own colour.
struct OvFrame
{
  OvColor background;
  OvPixel expected;
};
const OvFrame cFrames[] = {{OvColor(1, 0, 0, 1), cRed}, {OvColor(0, 0, 1, 1), cBlue}};

// A view that clears to its background colour and draws a green quad over the middle half of
// the canvas in both directions (pixels 16 to 47 across, 8 to 23 up), leaving the device's
// states as it found them.
class OvQuadView : public OvGraphicsView
{
public:
  static OvQuadView* create() { return new OvQuadView; }

  void doRender() override
  {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLint activeTexture = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    for (GLenum state : {GL_DEPTH_TEST, GL_LIGHTING, GL_BLEND, GL_ALPHA_TEST, GL_TEXTURE_1D, GL_TEXTURE_2D,
                         GL_TEXTURE_3D, GL_FOG, GL_CULL_FACE, GL_STENCIL_TEST})
      glDisable(state);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(0.5f, -0.5f);
    glVertex2f(0.5f, 0.5f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    glActiveTexture(GLenum(activeTexture));
    glUseProgram(GLuint(program));
  }
};

OvPixel pixelAt(const std::vector<unsigned char>& rgba, unsigned width, unsigned x, unsigned y)
{
  const size_t at = (size_t(y) * width + x) * 4;
  return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

// What the frame looks like: the background in the corners and around the quad, the quad's
// green inside it.
void expectFrame(const std::vector<unsigned char>& rgba, const OvPixel& background, const std::string& where)
{
  ASSERT_EQ(rgba.size(), size_t(cWidth) * cHeight * 4) << where;
  struct OvProbe
  {
    unsigned x, y;
    bool inQuad;
  };
  for (const OvProbe& probe :
       {OvProbe{0, 0, false}, OvProbe{63, 31, false}, OvProbe{0, 31, false}, OvProbe{15, 16, false},
        OvProbe{48, 16, false}, OvProbe{32, 7, false}, OvProbe{32, 24, false}, OvProbe{16, 8, true},
        OvProbe{47, 23, true}, OvProbe{32, 16, true}})
    EXPECT_EQ(pixelAt(rgba, cWidth, probe.x, probe.y), probe.inQuad ? cGreen : background)
        << where << " at " << probe.x << ", " << probe.y;
}

// How the canvas's device is made.
struct OvDeviceCase
{
  const char* name;
  OvPlatform platform;
  // Asked of the device; an EGL P-buffer has one colour buffer whatever the format asks, a
  // GLX one always has two.
  bool doubleBuffered;
  // Whether the renderer task asks for a swap after the frame.
  bool autoSwap;
  // Whether the colour buffer has alpha (24 bits without: the X server refuses the images that
  // Mesa puts on GLX P-buffers with alpha).
  bool alpha;
};

void PrintTo(const OvDeviceCase& value, std::ostream* out)
{
  *out << value.name;
}

std::string caseName(const ::testing::TestParamInfo<OvDeviceCase>& info)
{
  return info.param.name;
}

const OvDeviceCase cDeviceCases[] = {
    {"EGL", OvPlatform::eEGL, false, true, true},
    {"EGLAskedDoubleBuffered", OvPlatform::eEGL, true, true, true},
    {"GLX", OvPlatform::eGLX, false, true, false},
    {"GLXDoubleBuffered", OvPlatform::eGLX, true, true, false},
    {"GLXDoubleBufferedNotSwapped", OvPlatform::eGLX, true, false, false},
};

OvTexture* createColourTexture()
{
  return OvTexture::create(*OvPixelFormat::create("R8G8B8A8"), cWidth, cHeight, false);
}

bool hasEnded(const OvFoundation::OvObjectEndWatch& watch, const OvGraphicsObject* object)
{
  for (const auto& ended : watch.getEnded())
    if (ended.first == object)
      return true;
  return false;
}

// A canvas rendering into a texture, on one window-system layer.
class OvRenderToTextureFixture : public ::testing::Test
{
protected:
  // False when the layer cannot run here.
  bool start(OvPlatform platform, bool doubleBuffered, bool alpha, bool autoSwap = true)
  {
    if (platform == OvPlatform::eGLX && !hasDisplay())
      return false;
    mPlatformKind = platform;
    mDoubleBuffered = doubleBuffered;
    mAlpha = alpha;
    mAutoSwap = autoSwap;
    mPlatform = std::make_unique<OvDefaultPlatformScope>(platform);
    mReports.install(16);
    return true;
  }
  void TearDown() override
  {
    mReports.uninstall();
    mPlatform.reset();
  }

  // A canvas on the texture with a device of the layer and one quad view.
  std::unique_ptr<OvCanvas> makeCanvas(OvTexture* texture)
  {
    auto canvas = std::make_unique<OvCanvas>(texture);
    EXPECT_TRUE(canvas->initialize(
        makeFormat(canvas->getWidth(), canvas->getHeight(), mAlpha ? 32 : 24, mAlpha, 24, 8, mDoubleBuffered), false));
    OvOffScreenDevice::keepDriverLoaded();
    canvas->editRendererTask().setAutoSwapEnabled(mAutoSwap);
    mView = OvQuadView::create();
    EXPECT_TRUE(canvas->insertGraphicsView(mView, -1));
    return canvas;
  }

  // The texture's first level as OpenGL holds it, read on another device of the same layer,
  // which shares its objects with the canvas's.
  std::vector<unsigned char> readTexture(const OvTexture& texture, GLint level = 0)
  {
    OvOffScreenDevice reader(mPlatformKind, makeFormat(8, 8, mAlpha ? 32 : 24, mAlpha));
    EXPECT_NE(reader.get(), nullptr);
    if (reader.get() == nullptr)
      return {};
    reader.makeCurrent();
    GLint width = 0;
    GLint height = 0;
    glBindTexture(GL_TEXTURE_2D, texture.getDeviceObject());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    std::vector<unsigned char> rgba(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!rgba.empty())
      glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return rgba;
  }

  // The canvas's own buffer as its device drew it (an EGL P-buffer has only one).
  std::vector<unsigned char> readCanvas(OvCanvas& canvas)
  {
    OvGraphicsDeviceManager::get()->setCurrent(canvas.getGraphicsDevice(), false);
    std::vector<unsigned char> rgba(size_t(cWidth) * cHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, cWidth, cHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }

  std::unique_ptr<OvDefaultPlatformScope> mPlatform;
  OvPlatform mPlatformKind = OvPlatform::eEGL;
  bool mDoubleBuffered = false;
  bool mAlpha = true;
  bool mAutoSwap = true;
  OvFoundation::Testing::OvReportCollector mReports;
  OvQuadView* mView = nullptr;
};

class OvRenderToTextureTest : public OvRenderToTextureFixture, public ::testing::WithParamInterface<OvDeviceCase>
{
protected:
  void SetUp() override
  {
    if (!start(GetParam().platform, GetParam().doubleBuffered, GetParam().alpha, GetParam().autoSwap))
      GTEST_SKIP() << "GLX needs an X server";
  }
};

TEST_P(OvRenderToTextureTest, EachFrameReplacesTheTexturesImage)
{
  OvGraphicsObjectPointer<OvTexture> texture(createColourTexture());
  std::unique_ptr<OvCanvas> canvas = makeCanvas(texture.get());
  EXPECT_EQ(canvas->editAttachedTexture(), texture.get());
  EXPECT_EQ(canvas->getWidth(), cWidth);
  EXPECT_EQ(canvas->getHeight(), cHeight);
  EXPECT_EQ(canvas->getOutputFrameBuffer(), OvFrameBuffer::msDefault);

  for (const OvFrame& frame : cFrames) {
    mView->setBackgroundColor(frame.background);
    canvas->render();
    ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    const std::string where = "frame on " + std::to_string(frame.expected[0]) + "," +
                              std::to_string(frame.expected[1]) + "," + std::to_string(frame.expected[2]);
    expectFrame(readTexture(*texture), frame.expected, where);
    EXPECT_TRUE(mReports.take().empty()) << mReports.getOutput();
  }
}

TEST_P(OvRenderToTextureTest, AMipmappedTexturesLevelsFollowTheFrame)
{
  OvGraphicsObjectPointer<OvTexture> texture(createColourTexture());
  texture->setMinifyFilter(OvTexture::eMinLinearMipmapLinear);
  std::unique_ptr<OvCanvas> canvas = makeCanvas(texture.get());
  for (const OvColor& background : {OvColor(1, 0, 0, 1), OvColor(0, 0, 1, 1)}) {
    mView->setBackgroundColor(background);
    canvas->render();
    // The second level is half the size: the quad covers its pixels 8 to 23 across, 4 to 11 up.
    const std::vector<unsigned char> level = readTexture(*texture, 1);
    ASSERT_EQ(level.size(), size_t(cWidth / 2) * (cHeight / 2) * 4);
    const OvPixel expected = background.getRed() > 0.5f ? cRed : cBlue;
    EXPECT_EQ(pixelAt(level, cWidth / 2, 0, 0), expected);
    EXPECT_EQ(pixelAt(level, cWidth / 2, 31, 15), expected);
    EXPECT_EQ(pixelAt(level, cWidth / 2, 16, 8), cGreen);
  }
  EXPECT_TRUE(mReports.take().empty()) << mReports.getOutput();
}

TEST_P(OvRenderToTextureTest, TheTextureIsBoundOnlyForTheCopy)
{
  // What unit 0 held before the frame it holds afterwards.
  OvGraphicsObjectPointer<OvTexture> texture(createColourTexture());
  std::unique_ptr<OvCanvas> canvas = makeCanvas(texture.get());
  OvTextureSection& section = canvas->getGraphicsDevice()->editTextureSection();
  ASSERT_GT(section.getNbAPITextureUnits(), 0u);
  const OvAPITextureUnit& unit = section.getTextureUnit(0);
  const OvTextureUnitState* before = unit.getState();
  const bool enabledBefore = unit.isEnabled();
  mView->setBackgroundColor(OvColor(1, 0, 0, 1));
  canvas->render();
  EXPECT_EQ(unit.getState(), before);
  EXPECT_EQ(unit.isEnabled(), enabledBefore);
  EXPECT_EQ(section.editScratchTextureUnitState()->getTexture(), nullptr);
  expectFrame(readTexture(*texture), cRed, "frame");
}

TEST_P(OvRenderToTextureTest, TheCanvasLetsGoOfItsTexture)
{
  struct OvCase
  {
    const char* name;
    bool heldElsewhere;
  };
  for (const OvCase& c : {OvCase{"held elsewhere", true}, OvCase{"held by the canvas only", false}}) {
    OvFoundation::OvObjectEndWatch watch;
    OvTexture* texture = createColourTexture();
    OvGraphicsObjectPointer<OvTexture> holder(c.heldElsewhere ? texture : nullptr);
    const int32_t references = texture->getNbReferences();
    {
      std::unique_ptr<OvCanvas> canvas = makeCanvas(texture);
      EXPECT_EQ(texture->getNbReferences(), references + 1) << c.name;
      mView->setBackgroundColor(OvColor(1, 0, 0, 1));
      canvas->render();
    }
    if (c.heldElsewhere) {
      EXPECT_FALSE(hasEnded(watch, texture)) << c.name;
      EXPECT_EQ(texture->getNbReferences(), references) << c.name;
    } else {
      EXPECT_TRUE(hasEnded(watch, texture)) << c.name;
    }
    EXPECT_TRUE(mReports.take().empty()) << c.name << ": " << mReports.getOutput();
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, OvRenderToTextureTest, ::testing::ValuesIn(cDeviceCases), caseName);

// Textures that cannot take the canvas's image: each frame reports the failure once, as an
// error of the device's OpenGL calls, and the frame is drawn all the same.
struct OvRefusedCase
{
  const char* name;
  // Makes the texture.
  OvTexture* (*create)();
};

void PrintTo(const OvRefusedCase& value, std::ostream* out)
{
  *out << value.name;
}

OvTexture* createVolumeTexture()
{
  OvImageSet set;
  set.push(*OvImage::create(*OvPixelFormat::create("R8G8B8A8"), cWidth, cHeight, 2, false, true));
  return OvTexture::create(set);
}

OvTexture* createDepthTexture()
{
  return OvTexture::create(*OvPixelFormat::create("D24"), cWidth, cHeight, false);
}

const OvRefusedCase cRefusedCases[] = {
    // A volume has no 2D image to replace.
    {"Volume", &createVolumeTexture},
    // The device cannot make a depth texture's object (its upload says why): nothing to copy into.
    {"Depth", &createDepthTexture},
};

class OvRefusedTextureTest : public OvRenderToTextureFixture, public ::testing::WithParamInterface<OvRefusedCase>
{
protected:
  void SetUp() override { start(OvPlatform::eEGL, false, true); }
  const OvRefusedCase& refused() const { return GetParam(); }
};

TEST_P(OvRefusedTextureTest, EachFrameReportsTheFailureOnceAndIsDrawn)
{
  OvGraphicsObjectPointer<OvTexture> texture(refused().create());
  ASSERT_NE(texture.get(), nullptr);
  std::unique_ptr<OvCanvas> canvas = makeCanvas(texture.get());
  ASSERT_NE(canvas->getGraphicsDevice(), nullptr);
  mReports.take();

  for (const OvFrame& frame : cFrames) {
    mView->setBackgroundColor(frame.background);
    canvas->render();
    OvFoundation::OvExceptionHandler* handler = mReports.getHandler();
    std::vector<const OvGraphicsError*> failures;
    for (unsigned i = 0; i < handler->getNbExceptionStored(); ++i)
      if (handler->getException(i)->getLabel() == cFailure)
        failures.push_back(OvGraphicsError::cast(handler->getException(i)));
    ASSERT_EQ(failures.size(), 1u) << mReports.getOutput();
    ASSERT_NE(failures[0], nullptr);
    EXPECT_EQ(failures[0]->getLevel(), OvFoundation::OvError::eNormal);
    EXPECT_EQ(failures[0]->getLocation(), OvGraphicsError::eOpenGLAPI);
    EXPECT_EQ(failures[0]->getDevice(), canvas->getGraphicsDevice());
    mReports.take();
    expectFrame(readCanvas(*canvas), frame.expected, refused().name);
  }
}

INSTANTIATE_TEST_SUITE_P(Textures, OvRefusedTextureTest, ::testing::ValuesIn(cRefusedCases),
                         [](const ::testing::TestParamInfo<OvRefusedCase>& info) { return info.param.name; });

} // namespace
} // namespace OvRenderToTextureTestCases
