/*
 * Opens real devices and checks them against the driver: formats, capabilities, fences, shared
 * objects, resizing, windows and the version cap on the extension record. The device suite runs
 * once for EGL and once for GLX, the latter only with an X server. Tests act through the device or
 * by raw GL calls on the current context, then look at pixels read back, at the device manager and
 * at the collected reports. The manager and the extension record outlast a test, so changes are
 * undone: the fence withdrawal restores its flags, and the cap test ends without a cap.
 */
#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsObjectPackage/OvFence.h"
#include "GraphicsObjectPackage/OvGraphicsDeviceServices.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvGraphicsTestSupport.h"

#include <epoxy/gl.h>
#include <X11/Xlib.h>

#include <cfloat>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::Testing::OvReportCollector;

namespace {

// Reads from the lower left corner of the current read buffer, four bytes a pixel and bottom row
// first; 37 by 23 pixels give 3404 bytes. The buffer must be at least that large, since OpenGL
// leaves pixels outside it undefined.
std::vector<uint8_t> readPixels(unsigned width, unsigned height)
{
  // The filler 0xCD occurs in none of the expected colours, so a read that fails and writes
  // nothing cannot pass for a filled canvas. The cast comes first so that the product is computed
  // in size_t.
  std::vector<uint8_t> pixels(size_t(width) * height * 4, 0xCD);
  // Leaves rows unpadded. An alignment of 8 set elsewhere would stretch a row of 37 pixels from
  // 148 to 152 bytes and write past the vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Every pixel of the current read buffer is the colour (r, g, b, a) in bytes.
void expectCanvasFilled(unsigned width, unsigned height, const uint8_t expected[4])
{
  const std::vector<uint8_t> pixels = readPixels(width, height);
  size_t wrong = 0;
  for (size_t i = 0; i < pixels.size(); i += 4)
    for (int c = 0; c < 4; ++c)
      if (pixels[i + c] != expected[c]) {
        // Counts pixels, not channels: the break leaves the channel loop at the first difference.
        ++wrong;
        break;
      }
  // One check on the total keeps a failure to a single message. The pixel shown is the first of
  // the canvas, which need not be a wrong one. The canvas must not be empty.
  EXPECT_EQ(wrong, 0u) << "first pixel " << int(pixels[0]) << "," << int(pixels[1]) << "," << int(pixels[2]) << ","
                       << int(pixels[3]);
}

class OvGraphicsDeviceTest : public ::testing::TestWithParam<OvPlatform>
{
protected:
  void SetUp() override
  {
    // A skip in SetUp keeps the test body from running, so without a display no GLX device is
    // tried.
    if (GetParam() == OvPlatform::eGLX && !hasDisplay())
      GTEST_SKIP() << "GLX needs an X server";
    // Installed before the body opens a device, so that reports made during opening are caught
    // too.
    mReports.install(16);
  }

  OvReportCollector mReports;
};

TEST_P(OvGraphicsDeviceTest, OpensOffScreenWithACompatibilityContextAndClearsEveryPixel)
{
  // Width and height are odd and differ, so a swapped or rounded size would show up below.
  OvOffScreenDevice device(GetParam(), makeFormat(37, 23));
  ASSERT_NE(device.get(), nullptr) << mReports.getOutput();
  EXPECT_TRUE(device.get()->isActive());
  EXPECT_TRUE(device.get()->isRenderingContextOwned());
  EXPECT_EQ(device.canvas().getGraphicsDevice(), device.get());
  EXPECT_EQ(OvGraphicsDeviceManager::get()->getCurrent(), device.get());

  const OvGraphicsDeviceFormat* obtained = device.get()->getGraphicsDeviceFormat();
  ASSERT_NE(obtained, nullptr);
  ASSERT_TRUE(obtained->isValid());
  EXPECT_EQ(obtained->getPixelFormat()->getName(), "R8G8B8A8");
  // A lower bound, as a driver may choose a configuration with more depth bits than requested.
  EXPECT_GE(obtained->getDepthPixelSize(), 24u);
  EXPECT_EQ(obtained->getBufferWidth(), 37u);

  GLint profile = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_NE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT, 0);
  // Fixed-function state exists in the context.
  glGetError();
  GLint alphaFunc = 0;
  glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaFunc);
  // A core profile has no alpha test and would answer the query with GL_INVALID_ENUM. The earlier
  // glGetError call took away an older error that could be mistaken for it.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  // A clear state that dies is replaced by the default one: the state lives while it is used.
  const OvColorCanvasUnitState clearState(OvFoundation::OvColor(1.0f, 0.5f, 0.0f, 1.0f));
  device.get()->editCanvasSection().editColorUnit().setState(clearState);
  device.get()->clear(OvCanvasSection::eClearColor);
  // 0.5 times 255 is 127.5, which is stored as 128.
  const uint8_t expected[4] = {255, 128, 0, 255};
  expectCanvasFilled(37, 23, expected);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_P(OvGraphicsDeviceTest, AnInvalidFormatGivesNoDevice)
{
  OvDefaultPlatformScope scope(GetParam());
  OvCanvas canvas(8, 8);
  // Taken as a baseline, so the later check shows that neither refusal left a device behind in the
  // manager.
  const unsigned before = OvGraphicsDeviceManager::get()->getNbGraphicsDevices();
  // No pixel format for 12 colour bits: refused before any context is made.
  EXPECT_EQ(OvGraphicsDeviceManager::get()->createDevice(&canvas, makeFormat(8, 8, 12, false), false), nullptr);
  EXPECT_TRUE(mReports.take().empty());
  // A valid format that no configuration offers: the off-screen creation reports its failure.
  EXPECT_EQ(OvGraphicsDeviceManager::get()->createDevice(&canvas, makeFormat(8, 8, 32, true, 64, 64), false), nullptr);
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "OvGraphicsDevice::createContext => off screen buffer creation failed");
  EXPECT_EQ(OvGraphicsDeviceManager::get()->getNbGraphicsDevices(), before);
  EXPECT_EQ(OvGraphicsDeviceManager::get()->createDevice(nullptr, makeFormat(8, 8), false), nullptr);
}

TEST_P(OvGraphicsDeviceTest, OpensWithoutStereoAndReportsIt)
{
  OvGraphicsDeviceFormat format = makeFormat(4, 4);
  format.setStereoEnabled(true);
  OvOffScreenDevice device(GetParam(), format);
  ASSERT_NE(device.get(), nullptr) << mReports.getOutput();
  // Stereo that is really offered gives no report, so the rest only applies to drivers without it.
  // Missing stereo does not stop the device from opening.
  if (device.get()->getGraphicsDeviceFormat()->isStereo())
    GTEST_SKIP() << "the driver offers stereo";
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0],
            "OvGraphicsDevice::buildGraphicsDeviceFormat() : The active stereo is not supported on this hardware.");
}

TEST_P(OvGraphicsDeviceTest, ReadsCapabilitiesAndClampsTextureUnits)
{
  struct Row
  {
    const char* name;
    unsigned requested;
  };
  // A request of 0 takes the board's number, 4 is kept if the board has that many, and 300 lies
  // above the limit of 255 on the capability, so it is cut down on any driver.
  const Row rows[] = {{"AsManyAsTheBoard", 0}, {"Four", 4}, {"MoreThanTheBoard", 300}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row opens its own device, which ends with the round, so the limits are read in that
    // row's context.
    OvOffScreenDevice device(GetParam(), makeFormat(4, 4, 32, true, 24, 8, false, row.requested));
    ASSERT_NE(device.get(), nullptr);
    const OvGraphicsBoard* board = device.get()->getBoard();
    ASSERT_NE(board, nullptr);
    const OvGraphicsDeviceCapabilities& caps = board->getCapabilities();
    GLint lights = 0;
    GLint imageUnits = 0;
    GLint textureSize = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &imageUnits);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSize);
    EXPECT_EQ(caps.getNbLightUnits(), unsigned(lights));
    // The capability stops at 255: a driver with 192 units gives 192, one with 300 would give 255.
    EXPECT_EQ(caps.getNbTextureUnits(), unsigned(std::min(imageUnits, 255)));
    EXPECT_GE(caps.getNbFixedTextureUnits(), 8u);
    EXPECT_EQ(caps.getMaximumTextureWidth(), unsigned(textureSize));
    EXPECT_FALSE(board->getName().empty());
    const unsigned boardUnits = caps.getNbTextureUnits();
    const unsigned expected = row.requested == 0 ? boardUnits : std::min(row.requested, boardUnits);
    EXPECT_EQ(device.get()->getGraphicsDeviceFormat()->getNbTextureUnits(), expected);
  }
}

// Withdraws fence extensions from the process's record for the scope of a test.
class OvWithdrawnFences
{
public:
  OvWithdrawnFences(bool nvFence, bool arbSync)
    : mSaved(OvGraphics::OpenGL::getSupportedExtensions())
    , mSavedFurther(OvGraphics::OpenGL::getFurtherSupportedExtensions())
  {
    // The flags can only be taken away, never granted: a false argument leaves the value the
    // driver had, true makes it false. Both parts of the record were copied by the initialisers
    // before this change.
    OvGraphics::OpenGL::editSupportedExtensions().NV_fence = mSaved.NV_fence && !nvFence;
    OvGraphics::OpenGL::editFurtherSupportedExtensions().ARB_sync = mSavedFurther.ARB_sync && !arbSync;
  }
  // Puts back only the two flags that were changed and leaves the other fields as they are now.
  ~OvWithdrawnFences()
  {
    OvGraphics::OpenGL::editSupportedExtensions().NV_fence = mSaved.NV_fence;
    OvGraphics::OpenGL::editFurtherSupportedExtensions().ARB_sync = mSavedFurther.ARB_sync;
  }

private:
  OvGraphics::OpenGL::OvSupportedExtensions mSaved;
  OvGraphics::OpenGL::OvFurtherSupportedExtensions mSavedFurther;
};

TEST_P(OvGraphicsDeviceTest, ReportsMissingNVFences)
{
  OvOffScreenDevice device(GetParam(), makeFormat(4, 4));
  ASSERT_NE(device.get(), nullptr);
  // A driver with neither NV fences nor sync objects.
  OvWithdrawnFences withdrawn(true, true);
  OvFence fence;
  device.get()->insertFence(fence);
  // Insertion marks the fence unsupported and gives it no name; the failure is known from the
  // state and one report.
  EXPECT_EQ(fence.getState(), OvFence::eNotSupported);
  EXPECT_EQ(fence.getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "OvGraphicsDevice::insertFence(OvFence* pFence) : The fence is not supported.");
  EXPECT_NE(mReports.getOutput().find("Graphics Error (normal)"), std::string::npos);
  EXPECT_NE(mReports.getOutput().find(" in location : Core"), std::string::npos);
  device.get()->testFence(fence);
  // Testing replaces eNotSupported by eNotSet, so a caller who wants to know of missing support
  // must read the state before testing.
  EXPECT_EQ(fence.getState(), OvFence::eNotSet);
}

TEST_P(OvGraphicsDeviceTest, FencesRunOnSyncObjectsWithoutNVFences)
{
  OvOffScreenDevice device(GetParam(), makeFormat(4, 4));
  ASSERT_NE(device.get(), nullptr);
  if (!OvGraphics::OpenGL::getFurtherSupportedExtensions().ARB_sync)
    GTEST_SKIP() << "the driver has no sync objects";
  // Hides NV fences but keeps sync objects, which forces the sync path even on a driver that has
  // both. Being declared after the device, it restores the flags before the device ends.
  OvWithdrawnFences withdrawn(true, false);
  // Other objects in the process may own device objects, so the checks below count from this
  // number.
  const unsigned owners = OvGraphicsDeviceManager::get()->editDeviceObjectManager().getNbOwningObjects();

  OvFence* fence = OvFence::create();
  device.get()->insertFence(*fence);
  const uint32_t name = fence->getDeviceObject();
  ASSERT_NE(name, OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_NE(name, 0u);
  // Inserting leaves the state to the next test.
  EXPECT_EQ(fence->getState(), OvFence::eNotSet);
  // glFinish returns when all earlier commands are complete, so one test of the fence is enough
  // and no polling is needed.
  glFinish();
  device.get()->testFence(*fence);
  EXPECT_EQ(fence->getState(), OvFence::eDone);

  // Inserted again, the fence keeps its name and is passed again after the new commands.
  glClear(GL_COLOR_BUFFER_BIT);
  device.get()->insertFence(*fence);
  // A GL sync object signals only once, yet the fence's name survives a second insertion. An
  // unchanged name therefore does not mean an unchanged sync object.
  EXPECT_EQ(fence->getDeviceObject(), name);
  glFinish();
  device.get()->testFence(*fence);
  EXPECT_EQ(fence->getState(), OvFence::eDone);

  // A second fence gets a name of its own; destroying a fence gives its name up.
  OvFence* second = OvFence::create();
  device.get()->insertFence(*second);
  EXPECT_NE(second->getDeviceObject(), name);
  // Two owners, not three: the fence inserted twice counts once.
  EXPECT_EQ(OvGraphicsDeviceManager::get()->editDeviceObjectManager().getNbOwningObjects(), owners + 2);
  fence->destroy(true);
  second->destroy(true);
  EXPECT_EQ(OvGraphicsDeviceManager::get()->editDeviceObjectManager().getNbOwningObjects(), owners);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(mReports.take().empty());
}

TEST_P(OvGraphicsDeviceTest, DevicesShareObjectsWithTheFirstDevice)
{
  OvOffScreenDevice first(GetParam(), makeFormat(4, 4));
  ASSERT_NE(first.get(), nullptr);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  // glGenTextures only reserves a name. glIsTexture says true once the name has been bound, so
  // without this line the sharing check would fail.
  glBindTexture(GL_TEXTURE_2D, texture);
  OvOffScreenDevice second(GetParam(), makeFormat(4, 4));
  ASSERT_NE(second.get(), nullptr);
  second.makeCurrent();
  EXPECT_EQ(OvGraphicsDeviceManager::get()->getCurrent(), second.get());
  EXPECT_EQ(glIsTexture(texture), GL_TRUE);
  // The exact number also shows that earlier tests left no active device behind.
  EXPECT_EQ(OvGraphicsDeviceManager::get()->getNbActiveGraphicsDevices(), 2u);
  // Goes back to the context in which the texture is bound, as deleting it removes the binding
  // only in the current context.
  first.makeCurrent();
  glDeleteTextures(1, &texture);
}

// Graphics objects reach the devices through the services the manager installs: they list
// the manager's devices, and with none current make the first active one current.
TEST_P(OvGraphicsDeviceTest, TheDeviceServicesAnswerForTheManager)
{
  OvGraphicsDeviceServices* services = OvGraphicsDeviceServices::get();
  ASSERT_NE(services, nullptr);
  OvOffScreenDevice first(GetParam(), makeFormat(4, 4));
  OvOffScreenDevice second(GetParam(), makeFormat(4, 4));
  ASSERT_NE(first.get(), nullptr);
  ASSERT_NE(second.get(), nullptr);
  OvGraphicsDeviceManager* devices = OvGraphicsDeviceManager::get();
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(services->getNbGraphicsDevices(), devices->getNbGraphicsDevices());
  for (unsigned i = 0; i < devices->getNbGraphicsDevices(); ++i)
    EXPECT_EQ(services->editGraphicsDevice(i), devices->editGraphicsDevice(i)) << i;
  second.makeCurrent();
  EXPECT_EQ(services->editCurrent(), second.get());
  // With a device already current the call succeeds and changes nothing: second stays current
  // although first is active too.
  EXPECT_TRUE(services->makeADeviceCurrent());
  EXPECT_EQ(devices->getCurrent(), second.get());

  // Searches in the manager's order instead of assuming the device called first, since the outcome
  // depends on that order.
  OvGraphicsDevice* firstActive = nullptr;
  for (unsigned i = 0; i < devices->getNbGraphicsDevices() && firstActive == nullptr; ++i)
    if (devices->editGraphicsDevice(i)->isActive())
      firstActive = devices->editGraphicsDevice(i);
  devices->releaseCurrent();
  EXPECT_EQ(services->editCurrent(), nullptr);
  EXPECT_TRUE(services->makeADeviceCurrent());
  EXPECT_EQ(devices->getCurrent(), firstActive);
  EXPECT_EQ(services->editCurrent(), firstActive);
}

TEST_P(OvGraphicsDeviceTest, ResizesTheOffScreenBufferToTheCanvas)
{
  OvOffScreenDevice device(GetParam(), makeFormat(8, 8));
  ASSERT_NE(device.get(), nullptr);
  device.canvas().setSize(20, 10, false);
  // The canvas size and the buffers change in two steps; the new size reaches the device format
  // and the off-screen buffer through this call.
  device.get()->resizeCanvasBuffers();
  EXPECT_EQ(device.get()->getGraphicsDeviceFormat()->getBufferWidth(), 20u);
  // A clear state that dies is replaced by the default one: the state lives while it is used.
  const OvColorCanvasUnitState clearState(OvFoundation::OvColor(0.0f, 0.0f, 1.0f, 1.0f));
  device.get()->editCanvasSection().editColorUnit().setState(clearState);
  device.get()->clear(OvCanvasSection::eClearColor);
  const uint8_t blue[4] = {0, 0, 255, 255};
  // The area read reaches beyond the old 8 by 8 pixels, so a buffer that kept its size would not
  // pass.
  expectCanvasFilled(20, 10, blue);
}

INSTANTIATE_TEST_SUITE_P(Platforms, OvGraphicsDeviceTest, ::testing::Values(OvPlatform::eEGL, OvPlatform::eGLX),
                         platformName);

// A device on an X11 window, through GLX.
class OvWindowDeviceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!hasDisplay())
      GTEST_SKIP() << "windows need an X server";
    // Uses the GLX device's own display connection, so the window and the device send their
    // requests over the same one.
    mDisplay = static_cast<Display*>(OvGraphicsDevice_glx::getDisplay());
    ASSERT_NE(mDisplay, nullptr);
    const int screen = DefaultScreen(mDisplay);
    mWindow = XCreateSimpleWindow(mDisplay, RootWindow(mDisplay, screen), 0, 0, 48, 32, 0, 0, 0);
    XMapWindow(mDisplay, mWindow);
    // Waits until the server has handled the requests, so the window exists before a device is
    // opened on it.
    XSync(mDisplay, False);
  }
  void TearDown() override
  {
    // GoogleTest calls TearDown even after a skip or failure in SetUp; a zero window means that
    // none was made and the display may be null.
    if (mWindow != 0) {
      XDestroyWindow(mDisplay, mWindow);
      XSync(mDisplay, False);
    }
  }

  Display* mDisplay = nullptr;
  Window mWindow = 0;
};

TEST_F(OvWindowDeviceTest, OpensOnTheWindowClearsItAndSelectsTheStereoSide)
{
  OvDefaultPlatformScope scope(OvPlatform::eGLX);
  OvCanvas canvas(48, 32, mWindow);
  // The device is created straight from the manager on a canvas that carries the window, so the
  // test itself must destroy it.
  OvGraphicsDevice* device =
      OvGraphicsDeviceManager::get()->createDevice(&canvas, makeFormat(48, 32, 24, false, 24, 8, true), false);
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->getGraphicsDeviceFormat()->isDoubleBuffered());
  EXPECT_EQ(OvGraphicsDeviceManager::get()->editActiveGraphicsDevice(nullptr, false), device);

  device->setCanvasSide(OvCanvasSection::eLeftSide);
  GLint drawBuffer = 0;
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  // GL_BACK_LEFT is a valid draw buffer on a double-buffered window without stereo too, so the
  // side can be checked on common hardware.
  EXPECT_EQ(drawBuffer, GL_BACK_LEFT);
  // Selects both sides again, so the clear below does not run with the left side alone.
  device->setCanvasSide(OvCanvasSection::eBothSides);

  // A clear state that dies is replaced by the default one: the state lives while it is used.
  const OvColorCanvasUnitState clearState(OvFoundation::OvColor(0.0f, 1.0f, 0.0f, 1.0f));
  device->editCanvasSection().editColorUnit().setState(clearState);
  device->clear(OvCanvasSection::eClearColor);
  // The clear went to the back buffer, and its content is undefined after a swap, so it is read
  // before swapCanvas().
  glReadBuffer(GL_BACK);
  const uint8_t green[4] = {0, 255, 0, 255};
  expectCanvasFilled(48, 32, green);
  device->swapCanvas();
  // Comes before TearDown destroys the window, so the device never outlives what it draws on.
  OvGraphicsDeviceManager::get()->destroyDevice(*device);
  EXPECT_EQ(OvGraphicsDeviceManager::get()->getCurrent(), nullptr);
}

TEST_F(OvWindowDeviceTest, AnOffScreenDeviceIsNotAWindowDevice)
{
  OvOffScreenDevice offScreen(OvPlatform::eGLX, makeFormat(4, 4));
  ASSERT_NE(offScreen.get(), nullptr);
  // The flag decides whether off-screen devices count: false finds none here, true finds this one.
  // In the third call the device is passed as the first argument and is left out, so nothing
  // remains.
  EXPECT_EQ(OvGraphicsDeviceManager::get()->editActiveGraphicsDevice(nullptr, false), nullptr);
  EXPECT_EQ(OvGraphicsDeviceManager::get()->editActiveGraphicsDevice(nullptr, true), offScreen.get());
  EXPECT_EQ(OvGraphicsDeviceManager::get()->editActiveGraphicsDevice(offScreen.get(), true), nullptr);
  // Setting the current device to null only happens when forced.
  OvGraphicsDeviceManager::get()->setCurrent(nullptr, false);
  EXPECT_EQ(OvGraphicsDeviceManager::get()->getCurrent(), offScreen.get());
  OvGraphicsDeviceManager::get()->setCurrent(nullptr, true);
  EXPECT_EQ(OvGraphicsDeviceManager::get()->getCurrent(), nullptr);
}

TEST(OvExtensionVersionCapTest, ACapWithdrawsWhatHigherVersionsBring)
{
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(4, 4));
  ASSERT_NE(device.get(), nullptr);
  // FLT_MAX lies above any version, so nothing is withdrawn and the record shows what the driver
  // offers.
  OvGraphics::OpenGL::initializeExtensions(FLT_MAX);
  // A copy, not a reference: the record is rebuilt below for each cap, and the comparisons need
  // the values from before.
  const OvGraphics::OpenGL::OvSupportedExtensions uncapped = OvGraphics::OpenGL::getSupportedExtensions();
  ASSERT_TRUE(uncapped.OpenGL32) << "Mesa offers 4.5 compatibility contexts";

  OvGraphics::OpenGL::initializeExtensions(3.0f);
  EXPECT_TRUE(OvGraphics::OpenGL::getSupportedExtensions().OpenGL30);
  EXPECT_FALSE(OvGraphics::OpenGL::getSupportedExtensions().OpenGL31);
  EXPECT_FALSE(OvGraphics::OpenGL::getSupportedExtensions().OpenGL32);
  // Framebuffer objects became core with 3.0, so a cap at exactly that version must keep them: the
  // limit is inclusive.
  EXPECT_EQ(OvGraphics::OpenGL::getSupportedExtensions().ARB_framebuffer_object, uncapped.ARB_framebuffer_object);

  OvGraphics::OpenGL::initializeExtensions(1.5f);
  EXPECT_TRUE(OvGraphics::OpenGL::getSupportedExtensions().OpenGL13);
  EXPECT_FALSE(OvGraphics::OpenGL::getSupportedExtensions().OpenGL20);
  // Under 1.5 the framebuffer extensions go although the driver lists them, while multitexture,
  // core since 1.3, keeps its value.
  EXPECT_FALSE(OvGraphics::OpenGL::getSupportedExtensions().ARB_framebuffer_object);
  EXPECT_FALSE(OvGraphics::OpenGL::getSupportedExtensions().EXT_framebuffer_object);
  EXPECT_EQ(OvGraphics::OpenGL::getSupportedExtensions().ARB_multitexture, uncapped.ARB_multitexture);

  // Below 1.3, multitexture and cube maps are withdrawn as well.
  OvGraphics::OpenGL::initializeExtensions(1.1f);
  EXPECT_FALSE(OvGraphics::OpenGL::getSupportedExtensions().ARB_multitexture);
  EXPECT_FALSE(OvGraphics::OpenGL::getSupportedExtensions().ARB_texture_cube_map);

  // Lifts the cap again, which also leaves a full record for whatever runs next in the process.
  OvGraphics::OpenGL::initializeExtensions(FLT_MAX);
  EXPECT_TRUE(OvGraphics::OpenGL::getSupportedExtensions().OpenGL32);
  // Whole names: Mesa lists GL_ARB_shadow, and the record tells it apart from GL_ARB_shadow_ambient.
  const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  // Compared with the driver's own list, as whether the extension is offered differs between
  // drivers.
  EXPECT_EQ(OvGraphics::OpenGL::getSupportedExtensions().ARB_shadow_ambient,
            OvGraphics::OpenGL::isExtensionInList(list, "GL_ARB_shadow_ambient"));
}

} // namespace
