#include "SceneTypesPackage/OvSceneLibrary.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontFileLookup.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontManager.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPlatformPackage/OvGraphicsDevice_glx.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvSphere.h"
#include "MeshPackage/OvTessTriangulator.h"
#include "MeshToolsPackage/OvTextureCompression.h"
#include "ObjectPackage/OvRegexp.h"
#include "SceneGraphPackage/OvSoundDevice.h"
#include "SceneToolsPackage/OvCollisionManager.h"
#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvGraphicsDevicePImp.h"
#include "SceneTypesPackage/OvGraphicsLibrary.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ResourcePackage/OvImageCodecs.h"
#include "SceneGraphPackage/OvVideo_ffmpeg.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "PlatformLayer/Tests/OvLoadedLibraries.h"
#include "SystemPackage/OvModuleManager.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using OvFoundation::OvField;
using OvFoundation::OvFieldManager;
using OvFoundation::OvModuleManager;
using OvFoundation::OvType;
using OvScene::OvSceneLibrary;

TEST(OvSceneLibraryTest, RegistersAfterTheFoundationAndStartsOnce)
{
  // Registered by the library's entry routine before main.
  EXPECT_TRUE(OvSceneLibrary::msRegistered);
  EXPECT_NE(OvSceneLibrary::msHInstance, nullptr);
  const OvModuleManager::OvModule* module = OvModuleManager::get().getModule("OvScene/OvScene");
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(module->dependencies.size(), 1u);
  EXPECT_EQ(module->dependencies[0], "OvFoundation/OvFoundation");
  EXPECT_EQ(module->initializeFunction, &OvSceneLibrary::initialize);
  EXPECT_EQ(module->finalizeFunction, &OvSceneLibrary::finalize);
  OvSceneLibrary::registerModule();

  EXPECT_FALSE(OvSceneLibrary::isInitialized());
  OvFoundation::Engine::initialize();
  EXPECT_TRUE(OvSceneLibrary::isInitialized());
  OvFoundation::Engine::finalize();
  EXPECT_FALSE(OvSceneLibrary::isInitialized());
}

namespace {

// In a process of its own: unregistered while started, the library stops and leaves the
// registry, the foundation staying started; its load registered it once, so registering again
// adds nothing, and the engine's end stops only the foundation. Answers 0, or the bits of what
// went wrong: 1 the library still ran or was still registered, 2 it came back, 4 the foundation
// stopped with it, 8 a report was made.
int unregisterTheStartedSceneLibrary()
{
  OvFoundation::Engine::initialize();
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  int failures = OvSceneLibrary::isInitialized() ? 0 : 1;
  OvSceneLibrary::unregisterModule();
  if (OvSceneLibrary::isInitialized() || OvType::getType("OvSceneNode") != nullptr ||
      OvModuleManager::get().getModule("OvScene/OvScene") != nullptr || !OvSceneLibrary::msRegistered)
    failures |= 1;
  OvSceneLibrary::registerModule();
  if (OvModuleManager::get().getModule("OvScene/OvScene") != nullptr || OvSceneLibrary::isInitialized())
    failures |= 2;
  if (!OvFoundation::OvFoundationLibrary::isInitialized() || OvType::getType("OvObject") == nullptr)
    failures |= 4;
  if (!reports.take().empty())
    failures |= 8;
  reports.uninstall();
  OvFoundation::Engine::finalize();
  return failures;
}

} // namespace

TEST(OvSceneLibraryTest, UnregisteredWhileStartedTheLibraryStopsAndComesBackOnlyWithANewLoad)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(unregisterTheStartedSceneLibrary()), ::testing::ExitedWithCode(0), "");
}

namespace {

// Stops the scene library inside a started foundation and starts it again; answers 0, or
// the bits of what went wrong: 1 a class stayed registered, 2 a field type was lost or
// replaced, 4 a class or default object did not come back, 8 a report was made, 16 the
// graphics start alone registered a class it leaves to the scene library or a caller, 32 the
// stop left the board report or a device layer of its stopped classes to a later start.
int checkARestart()
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  const char* const identifiers[] = {"OvAlphaFuncField",
                                     "OvLightTypeField",
                                     "OvDephFuncField",
                                     "OvTexGenModeField",
                                     "OvGraphicsViewStereoCameraState",
                                     "OvTextureSemanticField"};
  const OvFieldManager& fields = OvFieldManager::get();
  std::vector<const OvFoundation::OvHolderPtrTable*> tables;
  for (const char* identifier : identifiers)
    tables.push_back(fields.getHolderPtrTableFromIdentifier(identifier));
  const OvField madeBefore(OvGraphics::OvAlphaFunction::eGreaterEqual);
  const char* const classes[] = {
      "OvShader",          "OvAlphaFunction", "OvFontManager", "OvFreeTypeFontLoader", "OvTextureSemanticManager",
      "OvResourceManager", "OvViewpoint"};

  OvSceneLibrary::finalize();
  bool stopped = !OvSceneLibrary::isInitialized();
  for (const char* name : classes)
    stopped = stopped && OvType::getType(name) == nullptr;
  // The foundation's next start must not call into the stopped graphics classes, nor devices
  // made then take the stopped layer.
  bool released = gsReadGPUInformationFunc == nullptr && OvGraphics::OvGraphicsDevicePImp::getDefault() == nullptr &&
                  OvGraphics::OvGraphicsDevicePImp::getNative() == nullptr;
  // The field types stay, and so does what a field made before can say.
  bool kept = madeBefore.toString() == "GreaterEqual";
  for (size_t i = 0; i < tables.size(); ++i)
    kept = kept && tables[i] != nullptr && fields.getHolderPtrTableFromIdentifier(identifiers[i]) == tables[i];

  // The graphics start alone registers the graphics classes but none of the pipe, the
  // utilities or the codecs.
  OvGraphics::initializeLibrary();
  bool alone = OvType::getType("OvShader") != nullptr && OvType::getType("OvFontManager") != nullptr;
  for (const char* name : {"OvImageCodecs", "OvFreeTypeFontLoader", "OvTextureConverter", "OvTextBatcherCommand",
                           "OvSorter", "OvGraphicsCommand", "OvShape2DView", "OvTootlelizer", "OvFrameBufferManager",
                           "OvPassActivation", "OvWindow", "OvScreenPass", "OvGraphicsPipePass", "OvGraphicsPipeView"})
    alone = alone && OvType::getType(name) == nullptr;
  OvGraphics::finalizeLibrary();
  alone = alone && OvType::getType("OvShader") == nullptr;

  OvSceneLibrary::initialize();
  released = released && gsReadGPUInformationFunc != nullptr;
  bool started = OvSceneLibrary::isInitialized() && OvGraphics::OvShader::getDefault() != nullptr &&
                 OvGraphics::OvFontManager::get().getNbFontLoaders() == 1;
  for (const char* name : classes)
    started = started && OvType::getType(name) != nullptr;
  // Started again, the field types are the first ones, not replaced.
  for (size_t i = 0; i < tables.size(); ++i)
    kept = kept && fields.getHolderPtrTableFromIdentifier(identifiers[i]) == tables[i];
  const bool quiet = reports.take().empty();
  reports.uninstall();
  return (stopped ? 0 : 1) | (kept ? 0 : 2) | (started ? 0 : 4) | (quiet ? 0 : 8) | (alone ? 0 : 16) |
         (released ? 0 : 32);
}

// Inside a started foundation, whose stop ends the field types: fields made by the check
// end before it.
int restartTheSceneLibrary()
{
  OvFoundation::Engine::initialize();
  const int failures = checkARestart();
  OvFoundation::Engine::finalize();
  return failures;
}

} // namespace

TEST(OvSceneLibraryTest, AStopKeepsTheFieldTypesAndAStartAfterItRegistersEveryClassAgain)
{
  // In a child process: the libraries stop and start there and nowhere else.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(restartTheSceneLibrary()), ::testing::ExitedWithCode(0), "");
}

namespace {

// One picture through the codec pack: saved as BMP and read back, answers whether both
// worked and gave the pixels back.
bool roundTripABitmap()
{
  OvGraphics::Codecs::OvImageCodecs* codec = OvGraphics::Codecs::OvImageCodecs::get();
  if (codec == nullptr)
    return false;
  OvGraphics::OvImage* image =
      OvGraphics::OvImage::create(*OvGraphics::OvPixelFormat::create("R8G8B8"), 2, 2, 0, false, true);
  for (unsigned i = 0; i < 12; ++i)
    image->editData()[i] = static_cast<unsigned char>(20 * i);
  OvFoundation::OvRCPointer<OvGraphics::OvImageInterface::OvImageSaveAttribute> options =
      new OvGraphics::OvImageInterface::OvImageSaveAttribute;
  options->format = "bmp";
  std::vector<uint8_t> encoded;
  bool same = codec->saveToBuffer(image, encoded, OvFoundation::OvCodec::OvSaveAttribute(options.editPointer()));
  OvFoundation::OvObject* loaded =
      same ? codec->loadFromBuffer(encoded.data(), unsigned(encoded.size()), OvFoundation::OvCodec::OvLoadAttribute())
           : nullptr;
  OvGraphics::OvImage* back = OvGraphics::OvImage::cast(loaded);
  same = back != nullptr && back->getWidth() == 2 && back->getHeight() == 2 &&
         std::memcmp(back->getData(), image->getData(), 12) == 0;
  if (back != nullptr)
    back->destroy(true);
  image->destroy(true);
  return same;
}

// 0, or the bits of what went wrong: 1 one of `before` was loaded before the first use, 2 the
// first use failed or did not load all of `after`, 4 a use after a restart failed, 8 a report
// was made.
int checkLoadedOnFirstUse(bool (*use)(), std::initializer_list<const char*> before,
                          std::initializer_list<const char*> after)
{
  OvFoundation::Engine::initialize();
  int failures = 0;
  for (const char* library : before)
    if (OvFoundation::Testing::isLibraryLoaded(library))
      failures |= 1;
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  if (!use())
    failures |= 2;
  for (const char* library : after)
    if (!OvFoundation::Testing::isLibraryLoaded(library))
      failures |= 2;
  OvSceneLibrary::finalize();
  OvSceneLibrary::initialize();
  if (!use())
    failures |= 4;
  if (!reports.take().empty())
    failures |= 8;
  reports.uninstall();
  OvFoundation::Engine::finalize();
  return failures;
}

} // namespace

TEST(OvSceneLibraryTest, TheStartLoadsNoImageLibraryUntilThePackDecodesOrEncodesAPicture)
{
  // In a child process that has not loaded FreeImage; the program does not link it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(checkLoadedOnFirstUse(&roundTripABitmap, {"libfreeimage.so"}, {"libfreeimage.so"})),
              ::testing::ExitedWithCode(0), "");
}

namespace {

// A tree over a quad of two triangles, asked whether a sphere on its face touches it.
bool collideASphereWithAQuad()
{
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(0.0f, 1.0f, 0.0f, 1.0f, {255, 0, 0, 255}), 0);
  OvScene::OvCollisionManager& manager = OvScene::OvCollisionManager::get();
  std::vector<OvFoundation::OvVec3<float>> corners;
  void* tree = manager.createCollisionGeometry(geometry, corners);
  const bool touches =
      tree != nullptr && corners.size() == 6 &&
      manager.testCollision(OvFoundation::OvSphere<double>(OvFoundation::OvVec3<double>(0.5, 0.5, 0.05), 0.1), tree,
                            OvFoundation::OvMat4<double>()) &&
      !manager.testCollision(OvFoundation::OvSphere<double>(OvFoundation::OvVec3<double>(0.5, 0.5, 2.0), 0.1), tree,
                             OvFoundation::OvMat4<double>());
  manager.destroyCollisionGeometry(tree);
  geometry->destroy(true);
  return touches;
}

// An expression matched, its groups found and a text converted from the locale's characters.
bool matchAnExpression()
{
  const OvFoundation::OvRegexp expression("([a-z]+)-([0-9]+)");
  std::vector<std::pair<std::string::const_iterator, std::string::const_iterator>> groups;
  const std::string text = "see item-42 here";
  return expression.search(text, groups) == 4 && groups.size() == 3 &&
         std::string(groups[2].first, groups[2].second) == "42" && expression.exactMatch("a-1") &&
         !expression.exactMatch("a-b") && OvFoundation::OvRegexp::replace("ABC", "b", "x") == "AxC";
}

// A square with a square hole, tessellated by GLU: eight triangles.
bool tessellateASquareWithAHole()
{
  OvGraphics::OvTessTriangulator triangulator;
  using Point = OvFoundation::OvVec3<double>;
  triangulator.addContour({Point(0, 0, 0), Point(4, 0, 0), Point(4, 4, 0), Point(0, 4, 0)});
  triangulator.addContour({Point(1, 1, 0), Point(1, 3, 0), Point(3, 3, 0), Point(3, 1, 0)});
  return triangulator.triangulate(OvGraphics::OvTessTriangulator::eWindingOdd, nullptr, false, false) &&
         triangulator.getOutputIndices().size() == 8 * 3;
}

// A 4 x 4 image compressed to DXT1 and back: one block, its colour kept.
bool compressAndDecompressABlock()
{
  OvGraphics::OvImage* image =
      OvGraphics::OvImage::create(*OvGraphics::OvPixelFormat::create("R8G8B8"), 4, 4, 0, false, true);
  for (unsigned i = 0; i < 16; ++i) {
    image->editData()[3 * i] = 255;
    image->editData()[3 * i + 1] = 0;
    image->editData()[3 * i + 2] = 0;
  }
  OvGraphics::OvImage* compressed = OvGraphics::compressImage(image);
  OvGraphics::OvImage* back = compressed != nullptr ? OvGraphics::decompressImage(compressed) : nullptr;
  const bool kept = back != nullptr && back->getData()[0] > 240 && back->getData()[1] < 16 && back->getData()[2] < 16;
  if (back != nullptr)
    back->destroy(true);
  if (compressed != nullptr)
    compressed->destroy(true);
  image->destroy(true);
  return kept;
}

// The output opened on OpenAL Soft's null driver (no sound card needed), then closed.
bool openTheSoundOutput()
{
  setenv("ALSOFT_DRIVERS", "null", 1);
  OvScene::OvSoundDevice& device = OvScene::OvSoundDevice::get();
  const bool opened =
      device.initialize(OvScene::OvSoundDevice::eDefaultOpening, OvScene::OvSoundDevice::eNormalCooperation) &&
      device.isOpen();
  device.finalize(0);
  return opened;
}

// The installed file of a family the test fonts hold.
bool lookUpAnInstalledFont()
{
  return !OvGraphics::Codecs::findInstalledFontFile("DejaVu Sans", false, false).empty();
}

// The X display opened (the tests run with one), then closed.
bool openTheXDisplay()
{
  const bool opened = OvGraphics::OvGraphicsDevice_glx::getDisplay() != nullptr;
  OvGraphics::OvGraphicsDevice_glx::closeDisplay();
  return opened;
}

// One glyph of that file read into a textured font.
bool readAGlyph()
{
  const std::string path = OvGraphics::Codecs::findInstalledFontFile("DejaVu Sans", false, false);
  if (path.empty())
    return false;
  OvGraphics::OvFont::OvFontParameter parameter;
  parameter.mStartIndex = 'w';
  parameter.mEndIndex = 'w';
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvFont> font(OvGraphics::OvFont::create(
      OvFoundation::OvURL(path, OvFoundation::OvURL::eLocalPath),
      *OvGraphics::OvFontFormat::create("DejaVu Sans", -17, OvGraphics::OvFontFormat::eTextured, false, false),
      parameter));
  return font.getPointer() != nullptr && font->getGlyphWidth('w') > 0.0f;
}

} // namespace

TEST(OvSceneLibraryTest,
     TheStartLoadsNoCollisionTextTessellatorCompressionSoundFontLookUpGlyphOrXLibraryUntilItsFirstUse)
{
  // Each in a child process that has not used the facility; neither the program nor the
  // libraries link these libraries.
  struct OvFacility
  {
    const char* name;
    bool (*use)();
    std::initializer_list<const char*> before;
    std::initializer_list<const char*> after;
  };
  const OvFacility facilities[] = {
      {"collision",
       &collideASphereWithAQuad,
       {"libfcl.so", "libOvSceneCollision.so"},
       {"libfcl.so", "libOvSceneCollision.so"}},
      {"regular expressions",
       &matchAnExpression,
       {"libboost_regex.so", "libboost_locale.so", "libicuuc.so", "libOvFoundationText.so"},
       {"libboost_regex.so", "libOvFoundationText.so"}},
      {"tessellator", &tessellateASquareWithAHole, {"libGLU.so"}, {"libGLU.so"}},
      {"texture compression", &compressAndDecompressABlock, {"libsquish.so", "libgomp.so"}, {"libsquish.so"}},
      {"sound", &openTheSoundOutput, {"libopenal.so"}, {"libopenal.so"}},
      {"installed fonts", &lookUpAnInstalledFont, {"libfontconfig.so", "libexpat.so"}, {"libfontconfig.so"}},
      {"glyphs", &readAGlyph, {"libfreetype.so", "libpng16.so", "libbrotlidec.so"}, {"libfreetype.so"}},
      {"X display", &openTheXDisplay, {"libX11.so", "libxcb.so"}, {"libX11.so"}},
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const OvFacility& facility : facilities) {
    SCOPED_TRACE(facility.name);
    EXPECT_EXIT(::_exit(checkLoadedOnFirstUse(facility.use, facility.before, facility.after)),
                ::testing::ExitedWithCode(0), "");
  }
}

namespace {

// A clip of red then blue frames (FFV1 in NUT, 64 x 32) through the FFmpeg video: opened, its
// first frame decoded into the data buffer; answers whether its first pixel came out red.
bool decodeTheFirstFrameOfAClip()
{
  char folder[4096];
  if (getcwd(folder, sizeof(folder)) == nullptr)
    return false;
  OvScene::OvFFmpegVideo* video =
      OvScene::OvFFmpegVideo::open(OvFoundation::OvURL(std::string(folder) + "/Data/red-blue.nut"));
  if (video == nullptr)
    return false;
  const bool decoded = video->decodeNextFrame();
  const unsigned char* pixel = video->getDataBuffer()->getData();
  const bool red = decoded && pixel[0] > 200 && pixel[1] < 50 && pixel[2] < 50 && pixel[3] == 255;
  video->destroy();
  return red;
}

} // namespace

TEST(OvSceneLibraryTest, TheStartLoadsNoVideoLibraryUntilTheFirstClipIsOpened)
{
  // In a child process that has not opened a clip; neither the program nor the library links
  // FFmpeg, which comes with the video module.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(checkLoadedOnFirstUse(&decodeTheFirstFrameOfAClip, {"libavcodec.so", "libavformat.so"},
                                            {"libavcodec.so", "libOvSceneFFmpeg.so"})),
              ::testing::ExitedWithCode(0), "");
}

namespace {

// The first use of the extension record: the GPU read it waited for has filled it.
bool readTheOpenGLVersion()
{
  return OvGraphics::OpenGL::getVersion() > 0.0f;
}

} // namespace

TEST(OvSceneLibraryTest, AStartThatPutsTheGPUReadOffLoadsNoGLDispatchOrDriverUntilTheExtensionRecordIsFirstRead)
{
  // In a child process whose host has said, before the start, that it may never draw; the
  // program does not link the OpenGL dispatch library either.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        OvGraphics::OvGraphicsLibrary::setGPUInformationReadAtStart(false);
        ::_exit(checkLoadedOnFirstUse(&readTheOpenGLVersion, {"libepoxy.so", "_dri.so"}, {"libepoxy.so", "_dri.so"}));
      },
      ::testing::ExitedWithCode(0), "");
}

namespace {

// A scene the way a program that never draws builds one: transforms over shapes of quad
// geometries, a shader on one in ten, its bound taken, then destroyed. Fails (1)
// when any of it made the GL driver load, (2) when the bound came out empty.
int buildABoundedSceneWithoutTheDriver()
{
  OvGraphics::OvGraphicsLibrary::setGPUInformationReadAtStart(false);
  OvFoundation::Engine::initialize();
  int failures = 0;
  OvScene::OvGroupNode* root = OvScene::OvGroupNode::create();
  for (unsigned i = 0; i < 1000; ++i) {
    OvScene::OvTransformNode* transform = OvScene::OvTransformNode::create();
    transform->setPosition(OvFoundation::OvVec3<double>(double(i), 0.0, -1.0));
    OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(0.0f, 1.0f, 0.0f, 1.0f, {255, 255, 255, 255}), ~0u);
    shape->setGeometry(geometry);
    if (i % 10 == 0)
      shape->setShader(OvGraphics::OvShader::create());
    transform->insertChild(shape, ~0u);
    root->insertChild(transform, ~0u);
  }
  if (root->getBound().getState() != OvFoundation::eFinite)
    failures |= 2;
  root->destroy();
  if (OvFoundation::Testing::isLibraryLoaded("_dri.so"))
    failures |= 1;
  OvFoundation::Engine::finalize();
  return failures;
}

} // namespace

TEST(OvSceneLibraryTest, BuildingAndBoundingAScenePutsOffTheGLDriverUntilSomethingDraws)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(buildABoundedSceneWithoutTheDriver()), ::testing::ExitedWithCode(0), "");
}

namespace {

// Open sockets of the process (a window-system connection is one).
int countOpenSockets()
{
  int sockets = 0;
  for (int fd = 0; fd < 1024; ++fd) {
    char link[64];
    char target[256];
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof(target) - 1);
    if (length > 0 && std::strncmp(target, "socket:", 7) == 0)
      ++sockets;
  }
  return sockets;
}

// Starts the libraries without drawing, stops and starts the scene library twice, then asks
// for the device layer.
int checkTheDeviceLayerIsChosenOnFirstUse()
{
  OvGraphics::OvGraphicsLibrary::setGPUInformationReadAtStart(false);
  const int before = countOpenSockets();
  int failures = 0;
  OvFoundation::Engine::initialize();
  for (int round = 0; round < 3; ++round) {
    if (countOpenSockets() != before)
      failures |= 1;
    if (round < 2) {
      OvSceneLibrary::finalize();
      OvSceneLibrary::initialize();
    }
  }
  OvGraphics::OvGraphicsDevicePImp* chosen = OvGraphics::OvGraphicsDevicePImp::getDefault();
  if (chosen == nullptr || chosen != OvGraphics::OvGraphicsDevicePImp::getNative())
    failures |= 2;
  OvSceneLibrary::finalize();
  if (OvGraphics::OvGraphicsDevicePImp::getDefault() != nullptr ||
      OvGraphics::OvGraphicsDevicePImp::getNative() != nullptr)
    failures |= 4;
  OvFoundation::Engine::finalize();
  return failures;
}

} // namespace

TEST(OvSceneLibraryTest, AStartThatDrawsNothingOpensNoWindowSystemConnection)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(checkTheDeviceLayerIsChosenOnFirstUse()), ::testing::ExitedWithCode(0), "");
}

namespace {

// The graphics start's class order and the stop's, as the library documents them.
const std::vector<std::string> cGraphicsStartOrder = {"OvResourceManager",
                                                      "OvResourceManagerPool",
                                                      "OvCacheLevelDescription",
                                                      "OvCacheLODSet",
                                                      "OvResourceCachePolicy",
                                                      "OvResourceLoaderItem",
                                                      "OvObjectLoaderItem",
                                                      "OvCacheDataLoaderItem",
                                                      "OvGeometryLoaderItem",
                                                      "OvImageLoaderItem",
                                                      "OvLabelActivation",
                                                      "OvState",
                                                      "OvAlphaFunction",
                                                      "OvAttributeArray",
                                                      "OvBlendFunction",
                                                      "OvBufferObject",
                                                      "OvCanvas",
                                                      "OvCanvasUnitState",
                                                      "OvColorCanvasUnitState",
                                                      "OvColorFunction",
                                                      "OvCubeTexture",
                                                      "OvDepthCanvasUnitState",
                                                      "OvDepthFunction",
                                                      "OvEnvironment",
                                                      "OvFence",
                                                      "OvFogFunction",
                                                      "OvFont",
                                                      "OvFontDecoration",
                                                      "OvFrameBuffer",
                                                      "OvFontFormat",
                                                      "OvFontStyle",
                                                      "OvFontManager",
                                                      "OvFontCodec",
                                                      "OvGeometry",
                                                      "OvGraphicsError",
                                                      "OvGraphicsObject",
                                                      "OvGraphicsObjectManager",
                                                      "OvResourceCacheData",
                                                      "OvObjectResourceCacheData",
                                                      "OvImage",
                                                      "OvImageHeader",
                                                      "OvImageSet",
                                                      "OvIndexBuffer",
                                                      "OvLight",
                                                      "OvSunLight",
                                                      "OvMaterial",
                                                      "OvOffsetFunction",
                                                      "OvPixelFormat",
                                                      "OvPolygonBuffer",
                                                      "OvPrimitive",
                                                      "OvProgram",
                                                      "OvMetaProgram",
                                                      "OvProgramLabelManager",
                                                      "OvProgramParameter",
                                                      "OvProgramParameterSet",
                                                      "OvProgramSourceManager",
                                                      "OvProjection",
                                                      "OvScissorFunction",
                                                      "OvSequentialIndexBuffer",
                                                      "OvShader",
                                                      "OvStencilCanvasUnitState",
                                                      "OvStencilFunction",
                                                      "OvStructParameter",
                                                      "OvText",
                                                      "OvTexture",
                                                      "OvTextureBlender",
                                                      "OvTextureCoordinateGenerator",
                                                      "OvTextureSemanticManager",
                                                      "OvVertexAttributeSemanticManager",
                                                      "OvTextureTransformer",
                                                      "OvTextureUnitState",
                                                      "OvTransform",
                                                      "OvVertexBuffer",
                                                      "OvVertexFormat",
                                                      "OvKICodec",
                                                      "OvView",
                                                      "OvViewpoint",
                                                      "OvViewport",
                                                      "OvGraphicsView",
                                                      "OvGraphicsViewMultiPass",
                                                      "OvIntersected",
                                                      "OvIntersectedPrimitive",
                                                      "OvIntersectedGeometry",
                                                      "OvAutoParameter",
                                                      "OvAutoParameterSet",
                                                      "OvAutoAttribute",
                                                      "OvProgramState",
                                                      "OvProgramLabelState",
                                                      "OvGraphicsPassGroup",
                                                      "OvPassEventHandler",
                                                      "OvBaseGraphicsPass",
                                                      "OvCanvasEventHandler",
                                                      "OvGraphicsPass",
                                                      "OvGraphicsDeviceManager"};
const std::vector<std::string> cGraphicsStopOrder = {"OvState",
                                                     "OvAutoParameterSet",
                                                     "OvAutoAttribute",
                                                     "OvAutoParameter",
                                                     "OvProgramParameterSet",
                                                     "OvProgramState",
                                                     "OvProgramLabelState",
                                                     "OvAlphaFunction",
                                                     "OvAttributeArray",
                                                     "OvBlendFunction",
                                                     "OvBufferObject",
                                                     "OvCanvas",
                                                     "OvCanvasUnitState",
                                                     "OvColorCanvasUnitState",
                                                     "OvColorFunction",
                                                     "OvCubeTexture",
                                                     "OvDepthCanvasUnitState",
                                                     "OvDepthFunction",
                                                     "OvEnvironment",
                                                     "OvFence",
                                                     "OvFogFunction",
                                                     "OvFont",
                                                     "OvFontDecoration",
                                                     "OvFrameBuffer",
                                                     "OvFontFormat",
                                                     "OvFontStyle",
                                                     "OvFontManager",
                                                     "OvFontCodec",
                                                     "OvGeometry",
                                                     "OvGraphicsError",
                                                     "OvObjectResourceCacheData",
                                                     "OvImageHeader",
                                                     "OvIndexBuffer",
                                                     "OvSunLight",
                                                     "OvLight",
                                                     "OvMaterial",
                                                     "OvOffsetFunction",
                                                     "OvPolygonBuffer",
                                                     "OvPrimitive",
                                                     "OvProgram",
                                                     "OvMetaProgram",
                                                     "OvProgramLabelManager",
                                                     "OvProgramParameter",
                                                     "OvProgramSourceManager",
                                                     "OvProjection",
                                                     "OvScissorFunction",
                                                     "OvSequentialIndexBuffer",
                                                     "OvShader",
                                                     "OvStencilCanvasUnitState",
                                                     "OvStencilFunction",
                                                     "OvStructParameter",
                                                     "OvText",
                                                     "OvTexture",
                                                     "OvImageSet",
                                                     "OvImage",
                                                     "OvResourceCacheData",
                                                     "OvTextureBlender",
                                                     "OvTextureCoordinateGenerator",
                                                     "OvVertexAttributeSemanticManager",
                                                     "OvTextureSemanticManager",
                                                     "OvTextureTransformer",
                                                     "OvTextureUnitState",
                                                     "OvTransform",
                                                     "OvVertexBuffer",
                                                     "OvVertexFormat",
                                                     "OvKICodec",
                                                     "OvView",
                                                     "OvViewpoint",
                                                     "OvViewport",
                                                     "OvGraphicsView",
                                                     "OvGraphicsViewMultiPass",
                                                     "OvGraphicsPass",
                                                     "OvIntersected",
                                                     "OvIntersectedPrimitive",
                                                     "OvIntersectedGeometry",
                                                     "OvLabelActivation",
                                                     "OvGraphicsObject",
                                                     "OvGraphicsPassGroup",
                                                     "OvPassEventHandler",
                                                     "OvBaseGraphicsPass",
                                                     "OvCanvasEventHandler",
                                                     "OvResourceManagerPool",
                                                     "OvResourceManager",
                                                     "OvCacheLODSet",
                                                     "OvCacheLevelDescription",
                                                     "OvResourceCachePolicy",
                                                     "OvPixelFormat",
                                                     "OvGeometryLoaderItem",
                                                     "OvImageLoaderItem",
                                                     "OvObjectLoaderItem",
                                                     "OvCacheDataLoaderItem",
                                                     "OvResourceLoaderItem",
                                                     "OvGraphicsObjectManager",
                                                     "OvGraphicsDeviceManager"};

std::vector<std::string> gStarted;
std::vector<std::string> gStopped;
// Set when a field type that the start's field-type step registers existed before that step.
bool gFieldTypeBeforeItsStep = false;

void recordClassStep(const char* className, bool starting)
{
  (starting ? gStarted : gStopped).push_back(className);
  // The last class step: every class has started, the field-type step has not run.
  if (starting && std::string(className) == "OvGraphicsDeviceManager") {
    const OvFieldManager& fields = OvFieldManager::get();
    for (const char* identifier : {"OvGraphicsViewStereoCameraState", "OvTextureSemanticField",
                                   "OvVertexAttributeSemanticField", "OvLightTypeField"})
      gFieldTypeBeforeItsStep =
          gFieldTypeBeforeItsStep || fields.getHolderPtrTableFromIdentifier(identifier) != nullptr;
  }
}

// Names the first place where the recorded order leaves the expected one, or "".
std::string firstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& recorded)
{
  for (size_t i = 0; i < expected.size() || i < recorded.size(); ++i) {
    const std::string wanted = i < expected.size() ? expected[i] : "(end)";
    const std::string got = i < recorded.size() ? recorded[i] : "(end)";
    if (wanted != got)
      return "step " + std::to_string(i) + ": " + got + " where " + wanted + " belongs";
  }
  return "";
}

// Starts and stops the libraries once with the order recorded; answers 0, or 1 the start's
// order, 2 the stop's, 4 a field type came before the field-type step, 8 one is missing
// after it. The differences go to the standard error.
int checkTheGraphicsClassOrder()
{
  OvGraphics::OvGraphicsLibrary::setClassStepObserver(&recordClassStep);
  OvFoundation::Engine::initialize();
  bool registered = true;
  for (const char* identifier : {"OvGraphicsViewStereoCameraState", "OvTextureSemanticField",
                                 "OvVertexAttributeSemanticField", "OvLightTypeField"})
    registered = registered && OvFieldManager::get().getHolderPtrTableFromIdentifier(identifier) != nullptr;
  OvFoundation::Engine::finalize();
  OvGraphics::OvGraphicsLibrary::setClassStepObserver(nullptr);
  struct OrderRow
  {
    const char* name;
    const std::vector<std::string>& expected;
    const std::vector<std::string>& recorded;
    int failure;
  };
  const OrderRow rows[] = {{"start", cGraphicsStartOrder, gStarted, 1}, {"stop", cGraphicsStopOrder, gStopped, 2}};
  int failures = (gFieldTypeBeforeItsStep ? 4 : 0) | (registered ? 0 : 8);
  for (const OrderRow& row : rows) {
    const std::string difference = firstDifference(row.expected, row.recorded);
    if (!difference.empty()) {
      std::fprintf(stderr, "%s: %s\n", row.name, difference.c_str());
      failures |= row.failure;
    }
  }
  return failures;
}

} // namespace

TEST(OvSceneLibraryTest, TheGraphicsStartAndStopRunEveryClassInTheirOrderAndTheFieldTypesAfterThem)
{
  // In a child process, whose libraries start here first.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(checkTheGraphicsClassOrder()), ::testing::ExitedWithCode(0), "");
}

namespace {

// How the scene library is started and stopped without the foundation.
struct OvStartWithoutFoundation
{
  const char* name;
  void (*start)();
  void (*stop)();
};

const OvStartWithoutFoundation cStartsWithoutFoundation[] = {
    {"TheRegistryWithoutTheFoundationModule",
     [] {
       OvModuleManager::get().unregisterModule("OvFoundation/OvFoundation");
       OvFoundation::Engine::initialize();
     },
     &OvFoundation::Engine::finalize},
    {"TheLibrarysOwnFunctions", &OvSceneLibrary::initialize, &OvSceneLibrary::finalize},
};

// In a process of its own, where nothing started the foundation: answers 0 when the start
// reported that the foundation is not started and started nothing, and the stop returned.
// The process ends by an alarm when the stop does not return.
int startWithoutTheFoundation(const OvStartWithoutFoundation& how)
{
  ::alarm(120);
  OvFoundation::OvException::setTimestampVisible(false);
  ::testing::internal::CaptureStderr();
  how.start();
  const bool started = OvSceneLibrary::isInitialized();
  how.stop();
  const std::string written = ::testing::internal::GetCapturedStderr();
  std::fputs(written.c_str(), stderr);
  const std::string expected = "Exception : OvSceneLibrary::initialize() : The foundation is not started; the scene "
                               "library does not start.\n";
  return (started ? 1 : 0) | (written != expected ? 2 : 0) | (OvSceneLibrary::isInitialized() ? 4 : 0);
}

class OvSceneLibraryAloneTest : public ::testing::TestWithParam<OvStartWithoutFoundation>
{
};

} // namespace

TEST_P(OvSceneLibraryAloneTest, StartingWithoutTheFoundationReportsItAndTheStopReturns)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(startWithoutTheFoundation(GetParam())), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Starts, OvSceneLibraryAloneTest, ::testing::ValuesIn(cStartsWithoutFoundation),
                         [](const ::testing::TestParamInfo<OvStartWithoutFoundation>& info) {
                           return std::string(info.param.name);
                         });

namespace {

// After a start that puts the GPU read off, the boards are cleared before anything read them:
// answers 0 when the list stays empty, also once the extension record is read, and the read
// itself was made (before the clear) rather than dropped.
int clearTheBoardsAfterADeferredStart()
{
  OvGraphics::OvGraphicsLibrary::setGPUInformationReadAtStart(false);
  OvFoundation::Engine::initialize();
  OvGraphics::OvGraphicsDeviceManager* manager = OvGraphics::OvGraphicsDeviceManager::get();
  int failures = 0;
  manager->clearGraphicsBoard();
  if (manager->getNbGraphicsBoard() != 0)
    failures |= 1;
  if (OvGraphics::OpenGL::getVersion() <= 0.0f)
    failures |= 2;
  if (manager->getNbGraphicsBoard() != 0)
    failures |= 4;
  // Enumerating again, as a device made now does, brings the one board back.
  manager->enumerateGraphicsBoard();
  if (manager->getNbGraphicsBoard() != 1)
    failures |= 8;
  OvFoundation::Engine::finalize();
  return failures;
}

} // namespace

TEST(OvSceneLibraryTest, ClearingTheBoardsAfterADeferredStartLeavesNoBoard)
{
  // In a child process: the read put off is the process's own, pending only after its start.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(clearTheBoardsAfterADeferredStart()), ::testing::ExitedWithCode(0), "");
}
