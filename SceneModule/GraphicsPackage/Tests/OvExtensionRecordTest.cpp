/*
 * Checks the process-wide record of OpenGL extension flags: when it is read, when it is kept and
 * how it is laid out. The platform tests run on EGL and GLX; their fixture copies the record
 * before each test body and writes the flags back afterwards, because the record is shared by the
 * whole process. The layout tests tie each flag to a fixed byte and compare the graphics board
 * with the flags and the driver. The last test registers a counting reader and has two threads ask
 * for the record at once, to show that a deferred read runs once and is waited for.
 */
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvGraphicsTestSupport.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cstring>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvExtensionRecordTest {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::Testing::OvReportCollector;

namespace {

// This holds because the layout test pins the record at 107 bytes with 107 flags, one at each
// offset from 0 to 106. There is no padding whose stray contents could make equal records differ.
// A wider or differently aligned member would break that.
bool sameRecord(const OvGraphics::OpenGL::OvSupportedExtensions& a, const OvGraphics::OpenGL::OvSupportedExtensions& b)
{
  // A record of flags only: byte equality is flag equality.
  return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// EGL and GLX each keep their own current context, so both are asked. The GLX question is put only
// when there is a display to ask.
bool anyContextCurrent()
{
  return eglGetCurrentContext() != EGL_NO_CONTEXT || (hasDisplay() && glXGetCurrentContext() != nullptr);
}

// Keeps the process's record as the test found it, and gives it back afterwards.
class OvExtensionRecordTest : public ::testing::TestWithParam<OvPlatform>
{
protected:
  // The order matters: skip first, then open a context, fill the record if it is empty, copy it,
  // and only then start collecting reports, so that messages from the set-up do not reach the
  // test's comparisons.
  void SetUp() override
  {
    // The skip leaves SetUp at once, but googletest still calls TearDown. mSavedVersion is then
    // still 0, which keeps TearDown from writing back a copy that was never taken.
    if (GetParam() == OvPlatform::eGLX && !hasDisplay())
      GTEST_SKIP() << "GLX needs an X server";
    // The record is read at least once, so that there is something to keep.
    OvOffScreenDevice reader(OvPlatform::eEGL, makeFormat(4, 4));
    ASSERT_NE(reader.get(), nullptr);
    // A version of 0 stands for a record that has not been read. The reader device above must
    // still be alive here, since the read needs a current context to answer it.
    if (OvGraphics::OpenGL::getVersion() == 0.0f) {
      // FLT_MAX is above every version, so this cap withdraws nothing and the record holds all
      // that the driver offers.
      ASSERT_TRUE(OvGraphics::OpenGL::initializeExtensions(FLT_MAX));
    }
    mSaved = OvGraphics::OpenGL::getSupportedExtensions();
    mSavedVersion = OvGraphics::OpenGL::getVersion();
    mReports.install(16);
  }
  // Runs after failed and skipped tests too, so a test that empties the record does not pass its
  // state on to the next one.
  void TearDown() override
  {
    mReports.uninstall();
    // Only flags are written back, and only if SetUp got as far as saving them. The version serves
    // here as the mark that a copy exists.
    if (mSavedVersion != 0.0f)
      OvGraphics::OpenGL::editSupportedExtensions() = mSaved;
  }

  OvGraphics::OpenGL::OvSupportedExtensions mSaved;
  float mSavedVersion = 0.0f;
  OvReportCollector mReports;
};

TEST_P(OvExtensionRecordTest, WithoutACurrentContextTheRecordIsReportedAndKept)
{
  // A device of the platform comes and goes, and leaves no context current behind.
  {
    // The inner scope destroys the device before the record is asked for again.
    OvOffScreenDevice device(GetParam(), makeFormat(4, 4));
    ASSERT_NE(device.get(), nullptr);
  }
  OvGraphicsDeviceManager::get()->releaseCurrent();
  // A precondition of the test, hence an assertion that stops it: with a context still current the
  // reads below could succeed, and their failure would prove nothing.
  ASSERT_FALSE(anyContextCurrent());
  // Throws away what the device's coming and going may have reported, so that the first comparison
  // below sees the message of its own call alone.
  mReports.take();
  // A cap would withdraw flags if the read went ahead: it must not.
  for (float cap : {FLT_MAX, 1.1f}) {
    SCOPED_TRACE(cap);
    EXPECT_FALSE(OvGraphics::OpenGL::initializeExtensions(cap));
    EXPECT_TRUE(sameRecord(OvGraphics::OpenGL::getSupportedExtensions(), mSaved));
    // Exact comparison of floats is right here: the value must be the very one saved, not one
    // worked out again.
    EXPECT_EQ(OvGraphics::OpenGL::getVersion(), mSavedVersion);
    // Taking the reports also empties the collector, so each cap must produce exactly one message.
    // A second message, or none, fails the comparison.
    EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvOpenGL::initializeExtensions() : No current context "
                                                        "answers; the extensions read before are kept."});
  }
  // Two empty records would also compare equal. These two flags show that what was kept is a
  // record that had really been read.
  EXPECT_TRUE(mSaved.OpenGL20);
  EXPECT_TRUE(mSaved.ARB_pixel_buffer_object);
}

TEST_P(OvExtensionRecordTest, ADeviceReadsTheRecordTheStartUpMissed)
{
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  // The board is dropped below, so no device may still be using it.
  ASSERT_EQ(manager->getNbActiveGraphicsDevices(), 0u);
  // The state of a process whose start-up could not open a context: nothing read, and no board.
  OvGraphics::OpenGL::resetSupportedExtensions();
  // Without this the new device could be given the board made earlier, and the capability checks
  // at the end would not show under which flags a board is read.
  manager->clearGraphicsBoard();

  OvOffScreenDevice device(GetParam(), makeFormat(4, 4));
  ASSERT_NE(device.get(), nullptr) << mReports.getOutput();
  const OvGraphics::OpenGL::OvSupportedExtensions& ext = OvGraphics::OpenGL::getSupportedExtensions();
  EXPECT_GE(OvGraphics::OpenGL::getVersion(), 3.2f);
  EXPECT_TRUE(ext.OpenGL20);
  // The single extension string exists only in contexts with the older functions; a core profile
  // returns null for it. The assertion below therefore also requires such a context.
  const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  ASSERT_NE(list, nullptr);
  for (const char* name : {"GL_ARB_pixel_buffer_object", "GL_ARB_multitexture", "GL_ARB_framebuffer_object"}) {
    SCOPED_TRACE(name);
    // Shows first that the driver lists the name. If this passes and the flag below is clear, the
    // fault lies in the reading of the record and not in the driver.
    EXPECT_TRUE(OvGraphics::OpenGL::isExtensionInList(list, name));
  }
  EXPECT_TRUE(ext.ARB_pixel_buffer_object);
  EXPECT_TRUE(ext.ARB_multitexture);
  EXPECT_TRUE(ext.ARB_framebuffer_object);

  // The board read its capabilities under the flags just read, not under an empty record.
  const OvGraphicsBoard* board = device.get()->getBoard();
  ASSERT_NE(board, nullptr);
  GLint imageUnits = 0;
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &imageUnits);
  // More than one unit is required, so that a board which counted none or just one cannot meet the
  // equality below by chance.
  ASSERT_GT(imageUnits, 1);
  // The expected count stops at 255: a driver limit of 32 gives 32, a limit of 300 would give 255.
  EXPECT_EQ(board->getCapabilities().getNbTextureUnits(), unsigned(std::min(imageUnits, 255)));
  EXPECT_EQ(device.get()->getGraphicsDeviceFormat()->getNbTextureUnits(), unsigned(std::min(imageUnits, 255)));
  // Nothing has been taken since SetUp, so this covers the whole test: the late read has to
  // succeed without a single report.
  EXPECT_EQ(mReports.take(), std::vector<std::string>{});
}

// The flags that follow the ten window-system flags, by the names of what they stand for, in
// the places where readers of the record look for them.
const char* const cFlagPlaces[] = {"GL_ARB_texture_float",
                                   "GL_ARB_draw_instanced",
                                   "GL_ARB_instanced_arrays",
                                   "GL_ARB_imaging",
                                   "GL_ARB_matrix_palette",
                                   "GL_ARB_multisample",
                                   "GL_ARB_multitexture",
                                   "GL_ARB_point_parameters",
                                   "GL_ARB_point_sprite",
                                   "GL_ARB_texture_compression",
                                   "GL_ARB_texture_env_add",
                                   "GL_ARB_texture_env_dot3",
                                   "GL_ARB_texture_env_combine",
                                   "GL_ARB_texture_env_crossbar",
                                   "GL_ARB_texture_border_clamp",
                                   "GL_ARB_texture_cube_map",
                                   "GL_ARB_transpose_matrix",
                                   "GL_ARB_vertex_blend",
                                   "GL_ARB_texture_mirrored_repeat",
                                   "GL_ARB_depth_texture",
                                   "GL_ARB_shadow_ambient",
                                   "GL_ARB_shadow",
                                   "GL_ARB_window_pos",
                                   "GL_ARB_texture_non_power_of_two",
                                   "GL_ARB_vertex_program",
                                   "GL_ARB_fragment_program",
                                   "GL_ARB_vertex_buffer_object",
                                   "GL_ARB_occlusion_query",
                                   "GL_ARB_shader_objects",
                                   "GL_ARB_vertex_shader",
                                   "GL_ARB_fragment_shader",
                                   "GL_ARB_geometry_shader4",
                                   "GL_ARB_pixel_buffer_object",
                                   "GL_ARB_framebuffer_object",
                                   "GL_EXT_abgr",
                                   "GL_EXT_compiled_vertex_array",
                                   "GL_EXT_fog_coord",
                                   "GL_EXT_multi_draw_arrays",
                                   "(unused)",
                                   "GL_EXT_point_parameters",
                                   "GL_EXT_secondary_color",
                                   "GL_EXT_stencil_wrap",
                                   "GL_EXT_texture_compression_s3tc",
                                   "GL_EXT_texture_filter_anisotropic",
                                   "GL_EXT_texture_lod_bias",
                                   "GL_EXT_vertex_shader",
                                   "GL_EXT_vertex_weighting",
                                   "GL_EXT_draw_range_elements",
                                   "GL_EXT_shadow_funcs",
                                   "GL_EXT_blend_minmax",
                                   "GL_EXT_blend_color",
                                   "GL_EXT_blend_equation_separate",
                                   "GL_EXT_blend_func_separate",
                                   "GL_EXT_pixel_buffer_object",
                                   "GL_EXT_framebuffer_object",
                                   "GL_ATI_element_array",
                                   "GL_ATI_envmap_bumpmap",
                                   "GL_ATI_fragment_shader",
                                   "GL_ATI_pn_triangles",
                                   "GL_ATI_texture_mirror_once",
                                   "GL_ATI_vertex_array_object",
                                   "GL_ATI_vertex_streams",
                                   "GL_ATI_vertex_attrib_array_object",
                                   "GL_ATIX_point_sprites",
                                   "GL_ATIX_texture_env_route",
                                   "GL_HP_occlusion_test",
                                   "GL_NV_blend_square",
                                   "GL_NV_copy_depth_to_color",
                                   "GL_NV_depth_clamp",
                                   "GL_NV_evaluators",
                                   "GL_NV_fence",
                                   "GL_NV_fog_distance",
                                   "GL_NV_light_max_exponent",
                                   "GL_NV_occlusion_query",
                                   "GL_NV_packed_depth_stencil",
                                   "GL_NV_register_combiners",
                                   "GL_NV_register_combiners2",
                                   "GL_NV_texgen_reflection",
                                   "GL_NV_texture_env_combine4",
                                   "GL_NV_texture_rectangle",
                                   "GL_NV_texture_shader",
                                   "GL_NV_texture_shader2",
                                   "GL_NV_texture_shader3",
                                   "GL_NV_vertex_array_range",
                                   "GL_NV_vertex_array_range2",
                                   "GL_NV_vertex_program",
                                   "GL_NV_vertex_program1_1",
                                   "GL_SGIS_generate_mipmap",
                                   "GL_SGIX_shadow",
                                   "GL_SGIX_depth_texture",
                                   "OpenGL 1.2",
                                   "OpenGL 1.3",
                                   "OpenGL 2.0",
                                   "OpenGL 3.0",
                                   "OpenGL 3.1",
                                   "OpenGL 3.2",
                                   "GL_KHR_debug"};

// Readers find flags by position, so a moved, added or removed member must fail here. The place is
// 10 plus the index in the table: GL_ARB_texture_float, index 0, lies at byte 10, and
// GL_KHR_debug, index 96, at byte 106.
TEST(OvExtensionRecordLayoutTest, EveryFlagHasItsPlaceInTheRecord)
{
  using OvGraphics::OpenGL::OvSupportedExtensions;
  // Together the two sizes say that ten window-system flags and 97 table entries fill the record
  // with one byte each. A new flag needs a new entry and a new total.
  ASSERT_EQ(sizeof(OvSupportedExtensions), 107u);
  ASSERT_EQ(10 + sizeof(cFlagPlaces) / sizeof(cFlagPlaces[0]), 107u);
  // The window-system flags keep their places.
  const std::vector<std::pair<const char*, size_t>> windowSystem = {
      {"extension string", offsetof(OvSupportedExtensions, windowSystem.extensionsStringLoaded)},
      {"buffer region", offsetof(OvSupportedExtensions, windowSystem.bufferRegion)},
      {"context extension string", offsetof(OvSupportedExtensions, windowSystem.contextExtensionsStringLoaded)},
      {"P-buffer", offsetof(OvSupportedExtensions, windowSystem.pbuffer)},
      {"pixel format", offsetof(OvSupportedExtensions, windowSystem.pixelFormat)},
      {"render texture", offsetof(OvSupportedExtensions, windowSystem.renderTexture)},
      {"swap control", offsetof(OvSupportedExtensions, windowSystem.swapControl)},
      {"make current read", offsetof(OvSupportedExtensions, windowSystem.makeCurrentRead)},
      {"multisample", offsetof(OvSupportedExtensions, windowSystem.multisample)},
      {"float buffer", offsetof(OvSupportedExtensions, windowSystem.floatBuffer)},
  };
  // The order of the list is the expected layout, so the index is the offset: multisample, the
  // ninth entry, must lie at byte 8.
  for (size_t i = 0; i < windowSystem.size(); ++i)
    EXPECT_EQ(windowSystem[i].second, i) << windowSystem[i].first;

  // The flags of the extension list, the versions and the debug flag, by their names.
  std::vector<std::pair<std::string, size_t>> flags;
// Turns each entry of the extension list into one statement that notes its name and offset. An
// entry without a name is tested for null first, because a std::string must not be built from a
// null pointer.
#define OV_FLAG_PLACE(flag, name)                                                                                      \
  flags.emplace_back(name != nullptr ? std::string(name) : std::string("(unused)"),                                    \
                     offsetof(OvSupportedExtensions, flag));
  OV_GL_EXTENSION_LIST(OV_FLAG_PLACE)
#undef OV_FLAG_PLACE
  flags.emplace_back("OpenGL 1.2", offsetof(OvSupportedExtensions, OpenGL12));
  // The six versions and the debug flag are not part of the extension list and are added by hand
  // in record order. The list accounts for 90 entries, so OpenGL 1.2 falls on byte 100 and OpenGL
  // 2.0 on byte 102.
  flags.emplace_back("OpenGL 1.3", offsetof(OvSupportedExtensions, OpenGL13));
  flags.emplace_back("OpenGL 2.0", offsetof(OvSupportedExtensions, OpenGL20));
  flags.emplace_back("OpenGL 3.0", offsetof(OvSupportedExtensions, OpenGL30));
  flags.emplace_back("OpenGL 3.1", offsetof(OvSupportedExtensions, OpenGL31));
  flags.emplace_back("OpenGL 3.2", offsetof(OvSupportedExtensions, OpenGL32));
  flags.emplace_back("GL_KHR_debug", offsetof(OvSupportedExtensions, KHR_debug));
  // Must stop the test on failure, since the loop below indexes the table by the size of this
  // vector and would run past its end if the vector were longer.
  ASSERT_EQ(flags.size(), sizeof(cFlagPlaces) / sizeof(cFlagPlaces[0]));
  for (size_t i = 0; i < flags.size(); ++i) {
    // The name is checked as well as the offset: two entries exchanged in both the list and the
    // record would still have rising offsets, and only the names would show it.
    EXPECT_EQ(flags[i].first, cFlagPlaces[i]) << "position " << 10 + i;
    EXPECT_EQ(flags[i].second, 10 + i) << flags[i].first;
  }
}

// On this driver the board follows the record: frame buffer objects need both framebuffer
// extensions, the colour attachments are the driver's limit with them and one without, and
// mirror-once wrapping needs its extension; the unnamed flag stays clear.
TEST(OvExtensionRecordLayoutTest, TheBoardFollowsTheRecordOnThisDriver)
{
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(4, 4));
  ASSERT_NE(device.get(), nullptr);
  const OvGraphics::OpenGL::OvSupportedExtensions& ext = OvGraphics::OpenGL::getSupportedExtensions();
  const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  ASSERT_NE(list, nullptr);
  // Equality checks both directions: a flag must be set when the driver lists the name and clear
  // when it does not. The test thus holds on drivers with different extensions.
  EXPECT_EQ(ext.ARB_framebuffer_object, OvGraphics::OpenGL::isExtensionInList(list, "GL_ARB_framebuffer_object"));
  EXPECT_EQ(ext.EXT_framebuffer_object, OvGraphics::OpenGL::isExtensionInList(list, "GL_EXT_framebuffer_object"));
  EXPECT_EQ(ext.ATI_texture_mirror_once, OvGraphics::OpenGL::isExtensionInList(list, "GL_ATI_texture_mirror_once"));
  EXPECT_FALSE(ext.unused);
  const OvGraphicsBoard* board = device.get()->getBoard();
  ASSERT_NE(board, nullptr);
  const OvGraphicsDeviceCapabilities& caps = board->getCapabilities();
  const bool frameBuffers = ext.ARB_framebuffer_object && ext.EXT_framebuffer_object;
  EXPECT_EQ(caps.isFrameBufferObjectSupported(), frameBuffers);
  EXPECT_EQ(caps.isTextureMirrorOnceSupported(), ext.ATI_texture_mirror_once);
  GLint attachments = 0;
  glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &attachments);
  // With both extensions and a driver limit of 8 the board must report 8; with either extension
  // missing it must report 1, whatever the driver's limit is.
  EXPECT_EQ(caps.getMRTCount(), frameBuffers ? attachments : 1);
}

// Runs each test of the fixture once per platform. The layout and deferred-read tests are not
// parameterised and run once.
INSTANTIATE_TEST_SUITE_P(Platforms, OvExtensionRecordTest, ::testing::Values(OvPlatform::eEGL, OvPlatform::eGLX),
                         platformName);

// The deferred start-up read: nothing runs when it is set, the first reader of the record runs
// it once (also when two threads ask at once, the second waiting for it), the reader's own
// reads of the record do not run it again, and a dropped read never runs.
std::atomic<int> gDeferredReads{0};
// Counts reads that have ended, while gDeferredReads counts reads that have begun; the difference
// shows whether a caller returned in the middle of one. Both are atomic because either thread may
// be the one that runs the reader.
std::atomic<int> gNestedReadsDone{0};

void countingDeferredRead()
{
  ++gDeferredReads;
  // Keeps the read open long enough for the second thread to arrive during it. A caller that did
  // not wait would then usually see no ended read.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The reader reads what it fills: that does not run it again.
  OvGraphics::OpenGL::getSupportedExtensions();
  // Called from inside the read itself. Waiting here for the read to end would never return, and
  // starting it again would raise the first counter above 1.
  OvGraphics::OpenGL::readDeferredRecord();
  ++gNestedReadsDone;
}

TEST(OvDeferredRecordReadTest, TheFirstUseRunsTheReadOnce)
{
  // A read the program put off is made first, so that only this test's reader is pending.
  OvGraphics::OpenGL::readDeferredRecord();
  // A copy and not a reference, since it is compared with the live record at the end.
  const OvGraphics::OpenGL::OvSupportedExtensions before = OvGraphics::OpenGL::getSupportedExtensions();
  const float version = OvGraphics::OpenGL::getVersion();

  // The counters belong to the process, so they are cleared for runs that repeat the test.
  gDeferredReads = 0;
  gNestedReadsDone = 0;
  OvGraphics::OpenGL::setDeferredRecordReader(&countingDeferredRead);
  EXPECT_EQ(gDeferredReads.load(), 0);
  // Tells the outcomes apart: -1 if the thread never stored a value, 0 if it returned before the
  // read ended, 1 if it waited or ran the read itself.
  int seenByOther = -1;
  std::thread other([&seenByOther] {
    OvGraphics::OpenGL::getVersion();
    seenByOther = gNestedReadsDone.load();
  });
  // Races with the other thread on purpose. Either may run the reader, and the expected counts are
  // the same in both cases.
  OvGraphics::OpenGL::getSupportedExtensions();
  // The join comes before seenByOther is read: it is a plain int, and the join is what makes the
  // other thread's write visible here.
  other.join();
  EXPECT_EQ(gDeferredReads.load(), 1);
  EXPECT_EQ(gNestedReadsDone.load(), 1);
  // The other thread returned only after the read had ended.
  EXPECT_EQ(seenByOther, 1);
  // Neither another accessor nor an explicit request may start a read that has already been made.
  OvGraphics::OpenGL::getFurtherSupportedExtensions();
  OvGraphics::OpenGL::readDeferredRecord();
  EXPECT_EQ(gDeferredReads.load(), 1);

  // A dropped read never runs.
  OvGraphics::OpenGL::setDeferredRecordReader(&countingDeferredRead);
  // Setting null replaces the pending reader, so the access below finds nothing to run and the
  // count stays at 1.
  OvGraphics::OpenGL::setDeferredRecordReader(nullptr);
  OvGraphics::OpenGL::getSupportedExtensions();
  EXPECT_EQ(gDeferredReads.load(), 1);
  // The counting reader fills nothing in, so flags and version must be what they were before it
  // was set.
  EXPECT_TRUE(sameRecord(OvGraphics::OpenGL::getSupportedExtensions(), before));
  EXPECT_EQ(OvGraphics::OpenGL::getVersion(), version);
}

} // namespace
} // namespace OvExtensionRecordTest
