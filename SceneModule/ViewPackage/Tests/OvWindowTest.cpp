#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/OvWindow.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvPipeDrawingSupport.h"
#include "ViewPackage/OvGraphicsPipePass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"

#include <X11/Xlib.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <memory>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvWindowTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;

const unsigned cWidth = 48;
const unsigned cHeight = 32;

// Keeps the GL drivers loaded for the rest of the process. Mesa's driver allocates state for a
// window drawable that it reaches through its own globals; once the display closes at the end
// of the program it unloads the driver, and the leak checker, which runs after that, finds that
// state unreachable and can no longer name the module it came from.
void keepGLDriversLoaded()
{
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        const size_t length = name != nullptr ? std::strlen(name) : 0;
        if (length > 7 && std::strcmp(name + length - 7, "_dri.so") == 0)
          (void)dlopen(name, RTLD_NOW | RTLD_NOLOAD);
        return 0;
      },
      nullptr);
}

// A plain X11 window around a canvas; show modes above 2 are refused.
class OvTestWindow : public OvWindow
{
public:
  OvTestWindow(Display* display, Window window)
    : mDisplay(display)
    , mWindow(window)
  {
  }
  ~OvTestWindow() override = default;

  void enable() override { mEnabled = true; }
  void disable() override { mEnabled = false; }
  uintptr_t getWindowId() const override { return static_cast<uintptr_t>(mWindow); }
  void setEnabled(bool enabled) override { mEnabled = enabled; }
  bool isEnabled() const override { return mEnabled; }
  void show() override { XMapWindow(mDisplay, mWindow); }
  void hide() override { XUnmapWindow(mDisplay, mWindow); }
  void setPosition(unsigned, unsigned) override {}
  void getPosition(unsigned& x, unsigned& y) const override { x = y = 0; }
  void setSize(unsigned, unsigned) override {}
  void getSize(unsigned& width, unsigned& height) const override
  {
    width = cWidth;
    height = cHeight;
  }
  unsigned getPositionX() const override { return 0; }
  unsigned getPositionY() const override { return 0; }
  unsigned getWidth() const override { return cWidth; }
  unsigned getHeight() const override { return cHeight; }
  void screenToLocalPosition(int x, int y, int& localX, int& localY) const override
  {
    localX = x;
    localY = y;
  }
  using OvWindow::setCanvas;

  unsigned mNbApplied = 0;

protected:
  bool applyShowMode(OvShowMode mode) override
  {
    ++mNbApplied;
    return mode <= 2;
  }

private:
  Display* mDisplay;
  Window mWindow;
  bool mEnabled = true;
};

class OvWindowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!hasDisplay())
      GTEST_SKIP() << "windows need an X server";
    mPlatform = std::make_unique<OvDefaultPlatformScope>(OvPlatform::eGLX);
    mDisplay = static_cast<Display*>(OvGraphicsDevice_glx::getDisplay());
    ASSERT_NE(mDisplay, nullptr);
    mX11Window =
        XCreateSimpleWindow(mDisplay, RootWindow(mDisplay, DefaultScreen(mDisplay)), 0, 0, cWidth, cHeight, 0, 0, 0);
    mWindow = std::make_unique<OvTestWindow>(mDisplay, mX11Window);
    mWindow->show();
    XSync(mDisplay, False);
  }
  void TearDown() override
  {
    mWindow.reset();
    mPlatform.reset();
    if (mX11Window != 0) {
      XDestroyWindow(mDisplay, mX11Window);
      XSync(mDisplay, False);
    }
  }

  std::unique_ptr<OvDefaultPlatformScope> mPlatform;
  Display* mDisplay = nullptr;
  Window mX11Window = 0;
  std::unique_ptr<OvTestWindow> mWindow;
};

TEST_F(OvWindowTest, TheWindowLinksItsCanvasAndKeepsItsShowMode)
{
  EXPECT_EQ(mWindow->getGraphicsDevice(), nullptr);
  OvCanvas* first = new OvCanvas(cWidth, cHeight);
  mWindow->setCanvas(first);
  EXPECT_EQ(first->getWindowId(), static_cast<uintptr_t>(mX11Window));
  EXPECT_EQ(first->editWindow(), mWindow.get());
  // Without a device, automatic stereo stays off.
  mWindow->setStereoMode(OvCanvas::eStereoAutomatic);
  EXPECT_EQ(mWindow->getStereoMode(), OvCanvas::eStereoOff);
  EXPECT_EQ(first->getStereoSide(), OvCanvasSection::eBothSides);

  std::unique_ptr<OvCanvas> previous(first);
  OvCanvas* second = new OvCanvas(cWidth, cHeight);
  mWindow->setCanvas(second);
  EXPECT_EQ(first->getWindowId(), 0u);
  EXPECT_EQ(first->editWindow(), nullptr);
  EXPECT_EQ(second->editWindow(), mWindow.get());

  EXPECT_TRUE(mWindow->setShowMode(0));
  EXPECT_EQ(mWindow->mNbApplied, 0u) << "the current mode is not applied again";
  EXPECT_TRUE(mWindow->setShowMode(2));
  EXPECT_FALSE(mWindow->setShowMode(5));
  EXPECT_EQ(mWindow->getShowMode(), 2);
  EXPECT_EQ(mWindow->mNbApplied, 2u);

  // A copy takes the window's values but not its canvas, which stays owned by and linked to
  // its window; an assigned window keeps its own canvas.
  {
    OvTestWindow copy(*mWindow);
    EXPECT_EQ(copy.getCanvas(), nullptr);
    EXPECT_EQ(copy.getShowMode(), 2);
    EXPECT_EQ(second->editWindow(), mWindow.get());
    OvCanvas* third = new OvCanvas(cWidth, cHeight);
    copy.setCanvas(third);
    copy = *mWindow;
    EXPECT_EQ(copy.getCanvas(), third);
    EXPECT_EQ(third->editWindow(), &copy);
    EXPECT_EQ(mWindow->getCanvas(), second);
  }
  EXPECT_EQ(mWindow->getCanvas(), second);
  EXPECT_EQ(second->editWindow(), mWindow.get());
}

// A frame on the window: the pass clears to blue, then two half-transparent quads travel
// through its pipe, red over the left three quarters, then green over the right three.
TEST_F(OvWindowTest, AFrameThroughAPipePassShowsOnTheWindow)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  OvCanvas* canvas = new OvCanvas(cWidth, cHeight);
  mWindow->setCanvas(canvas);
  ASSERT_TRUE(canvas->initialize(makeFormat(cWidth, cHeight, 24, false, 24, 8, true), false));
  ASSERT_NE(mWindow->getGraphicsDevice(), nullptr);
  keepGLDriversLoaded();
  // Automatic stereo on a device without it is side by side; other modes are kept as given.
  // The canvas draws its left side first in every stereo mode.
  const struct
  {
    OvCanvas::OvStereoMode asked;
    OvCanvas::OvStereoMode mode;
    OvCanvasSection::OvCanvasSide side;
  } stereoRows[] = {
      {OvCanvas::eStereoAutomatic, OvCanvas::eStereoSideBySide, OvCanvasSection::eLeftSide},
      {OvCanvas::eStereoActive, OvCanvas::eStereoActive, OvCanvasSection::eLeftSide},
      {OvCanvas::eStereoSideBySide, OvCanvas::eStereoSideBySide, OvCanvasSection::eLeftSide},
      {OvCanvas::eStereoOff, OvCanvas::eStereoOff, OvCanvasSection::eBothSides},
  };
  for (const auto& row : stereoRows) {
    mWindow->setStereoMode(row.asked);
    EXPECT_EQ(mWindow->getStereoMode(), row.mode) << row.asked;
    EXPECT_EQ(canvas->getStereoSide(), row.side) << row.asked;
    EXPECT_EQ(mWindow->isStereo(), row.mode != OvCanvas::eStereoOff) << row.asked;
  }
  canvas->editRendererTask().setAutoSwapEnabled(false);

  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  OvGraphicsPipePass* pass = OvGraphicsPipePass::create(eOwnPipe);
  pass->setBackgroundColor(OvColor(0, 0, 1, 1));
  pass->editProjection().setOrthographicFrustum(-1, 1, -1, 1, -1, 1);
  view->setMainPass(pass, true);
  ASSERT_TRUE(canvas->insertGraphicsViewMultiPass(view, -1));

  OvShader* shader = OvShader::create();
  shader->enableBlendFunction();
  shader->setBlendFunction(
      OvBlendFunction(OvBlendFunction::eSrcAlpha, OvBlendFunction::eInvSrcAlpha, OvBlendFunction::eAdd));
  shader->disableDepthFunction();
  // Sorted back to front by their distance from the pass's eye: the far red quad is drawn
  // first although the near green one is pushed first.
  OvShapeCommand red, green;
  red.setGeometry(makeQuadGeometry(-1, 0.5f, -1, 1, {255, 0, 0, 128}));
  green.setGeometry(makeQuadGeometry(-0.5f, 1, -1, 1, {0, 255, 0, 128}));
  red.setShader(shader);
  green.setShader(shader);
  OvTransform* far = OvTransform::create();
  OvTransform* near = OvTransform::create();
  OvFoundation::OvMat4<double> at;
  at.setTranslation(OvFoundation::OvVec3<double>(0.0, 0.0, -0.8));
  far->setMatrix(at);
  at.setTranslation(OvFoundation::OvVec3<double>(0.0, 0.0, -0.2));
  near->setMatrix(at);
  red.setTransform(far);
  green.setTransform(near);
  red.setSortPath(OvSortPath::getSortPath("BackToFront"));
  green.setSortPath(OvSortPath::getSortPath("BackToFront"));
  pass->insertPreGraphicsCommand(&green, -1);
  pass->insertPreGraphicsCommand(&red, -1);

  canvas->render();
  EXPECT_EQ(glXGetCurrentDrawable(), mX11Window);
  glReadBuffer(GL_BACK);
  glFinish();
  auto pixel = [](int x, int y) {
    OvPixel p{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    p[3] = 255;
    return p;
  };
  // Red over blue, both over blue, green over blue.
  for (int y : {0, 15, 31}) {
    EXPECT_TRUE(pixelNear(pixel(3, y), {128, 0, 127, 255})) << y;
    EXPECT_TRUE(pixelNear(pixel(24, y), {64, 128, 63, 255})) << y;
    EXPECT_TRUE(pixelNear(pixel(44, y), {0, 128, 127, 255})) << y;
  }
  EXPECT_TRUE(reports.take().empty());
  pass->removeAllPreGraphicsCommands();
  red.setGeometry(nullptr);
  green.setGeometry(nullptr);
  red.setTransform(nullptr);
  green.setTransform(nullptr);
  canvas->finalize(true);
  reports.uninstall();
}

} // namespace OvWindowTestCases
