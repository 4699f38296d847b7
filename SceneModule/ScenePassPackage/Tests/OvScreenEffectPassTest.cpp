#include "ScenePassPackage/OvMotionBlurPass.h"
#include "ScenePassPackage/OvSSAOPass.h"

#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvState.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneEngine.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/Tests/OvViewTestSupport.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvScreenEffectPassTestCases {

using namespace OvScene;
using OvGraphics::OvBaseGraphicsPass;
using OvGraphics::OvCanvas;
using OvGraphics::OvGraphicsViewMultiPass;
using OvGraphics::OvPixelFormat;
using OvGraphics::OvScreenPass;
using OvGraphics::OvTexture;
using OvGraphics::Testing::OvDefaultPlatformScope;
using OvGraphics::Testing::OvPlatform;

const unsigned cSize = 32;
typedef std::vector<std::array<int, 4>> OvPicture;

// The main pass's picture: a gradient, so that a sample taken anywhere else shows; its second
// colour buffer holds the normal (1, 0, 0) mapped to 0..1 and a linear depth of one half.
const char* const cMainFragment = "#include \"OvEffects_defs.glsl\"\n"
                                  "void main()\n"
                                  "{\n"
                                  "  gl_FragData[0] = vec4(vTexCoord0.x, vTexCoord0.y, 0.5, 1.0);\n"
                                  "  gl_FragData[1] = vec4(1.0, 0.5, 0.5, 0.5);\n"
                                  "}\n";

OvBaseGraphicsPass::OvPassParameters parameters(const std::string& name, float priority, int colorBuffers,
                                                bool frameBuffer)
{
  return OvBaseGraphicsPass::OvPassParameters(
      name, priority, 0, 0, "Default", frameBuffer, false, colorBuffers, OvPixelFormat::create("RGBA8"),
      frameBuffer ? OvPixelFormat::create("D32") : nullptr, nullptr, 0, OvBaseGraphicsPass::eDivisorPowerOfTwo);
}

template <class Pass> Pass* createEffect()
{
  return Pass::create();
}
template <> OvSSAOPass* createEffect<OvSSAOPass>()
{
  return OvSSAOPass::createSSAOPass(parameters("SSAO", 1.0f, 1, false));
}
template <> OvMotionBlurPass* createEffect<OvMotionBlurPass>()
{
  return OvMotionBlurPass::createMotionBlurPass(parameters("MotionBlur", 1.0f, 1, false));
}

// The uniform of the pass's own program, element 0.
template <class T> void setUniform(OvScreenPass& pass, const std::string& name, const T& value)
{
  OvGraphics::OvAutoParameterSet* set =
      pass.editShader()->generateAutoParameterSet(OvGraphics::OvProgramLabelManager::cDefaultLabelId);
  ASSERT_NE(set, nullptr);
  set->setParameterValue(name, value, 0);
}

// A multi-pass view on an EGL canvas of 32 x 32 whose main pass "MainCameraPass" is a screen
// pass drawing the gradient into its own frame buffer of two colour buffers and a depth
// buffer, followed by the effect pass under test, which draws the canvas.
class OvScreenEffectPassTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cSize, 16));
    mView = OvGraphicsViewMultiPass::create();
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(mView, -1));
  }

  OvScreenPass* useGradientMainPass()
  {
    OvScreenPass* main =
        OvScreenPass::createScreenPass(parameters(OvBaseGraphicsPass::mscMainCameraPassName, 0.0f, 2, true));
    const OvGraphics::OvProgramSourceManager& sources = OvGraphics::OvProgramSourceManager::get();
    EXPECT_TRUE(main->editShader()->addOrReplaceProgramsAsString(sources.getSource("OvEffects_vp.glsl"), cMainFragment,
                                                                 "Default"));
    mView->setMainPass(main, true);
    return main;
  }

  // A camera pass on a scene of one quad, as main pass.
  OvCameraPass* useCameraMainPass()
  {
    mScene = OvSceneNode::create();
    OvShapeNode* shape = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-0.5f, 0.5f, -0.5f, 0.5f, {255, 0, 0, 255}), ~0u);
    shape->setGeometry(geometry);
    EXPECT_TRUE(mScene->insertChild(shape, 0));
    mShape = shape;
    OvCameraNode* camera = OvCameraNode::create();
    camera->setOrthographic(2.0, -1.0, 1.0);
    EXPECT_TRUE(mScene->insertChild(camera, 1));
    mCamera = camera;
    OvCameraPass* main =
        OvCameraPass::createCameraPass(camera, parameters(OvBaseGraphicsPass::mscMainCameraPassName, 0.0f, 2, true));
    mView->setMainPass(main, true);
    return main;
  }

  // The camera pass's quad drawn by its own program (below) over a blue background, seen in
  // perspective from two units away: the motion a camera step makes is a plain shift.
  OvCameraPass* usePerspectiveQuad(const OvFoundation::OvVec3<double>& position);

  OvPicture picture()
  {
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    std::vector<unsigned char> bytes(4 * cSize * cSize);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, cSize, cSize, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    OvPicture pixels;
    for (unsigned i = 0; i < cSize * cSize; ++i)
      pixels.push_back({bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]});
    return pixels;
  }

  // The canvas with the effect pass left out of the view's frame.
  OvPicture pictureWithout(OvScreenPass& effect)
  {
    effect.setEnabled(false);
    mCanvas->render();
    effect.setEnabled(true);
    return picture();
  }

  OvGraphicsViewMultiPass* mView = nullptr;
  OvShapeNode* mShape = nullptr;
};

// The number of pixels of two pictures that differ.
unsigned differences(const OvPicture& a, const OvPicture& b)
{
  unsigned count = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    count += a[i] != b[i] ? 1 : 0;
  return count + unsigned(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

TEST_F(OvScreenEffectPassTest, OcclusionDarkensOnlyWhileActivatedAndWithSamples)
{
  useGradientMainPass();
  OvSSAOPass* ssao = createEffect<OvSSAOPass>();
  ASSERT_TRUE(mView->addPass(ssao));
  const OvPicture gradient = pictureWithout(*ssao);
  ASSERT_EQ(gradient[0], (std::array<int, 4>{4, 4, 128, 255})) << "the gradient reached the canvas";

  // With the defaults (16 samples) the normals beside the flat depth occlude: darker.
  mCanvas->render();
  const OvPicture occluded = picture();
  EXPECT_GT(differences(occluded, gradient), cSize * cSize / 2);
  for (size_t i = 0; i < occluded.size(); ++i)
    for (int c = 0; c < 3; ++c)
      ASSERT_LE(occluded[i][c], gradient[i][c]) << "pixel " << i << ": occlusion only darkens";

  struct Row
  {
    const char* name;
    bool activated;
    int samples;
  };
  // A pass that takes no sample has no occlusion to divide (0 / 0 would leave any colour).
  for (const Row& row : {Row{"Deactivated", false, 16}, Row{"NoSample", true, 0}, Row{"NegativeCount", true, -3}}) {
    SCOPED_TRACE(row.name);
    setUniform(*ssao, "uAOActivated", row.activated);
    setUniform(*ssao, "uNbSamples", row.samples);
    mCanvas->render();
    EXPECT_EQ(differences(picture(), gradient), 0u);
  }
  // More samples than the table holds take the table.
  setUniform(*ssao, "uAOActivated", true);
  setUniform(*ssao, "uNbSamples", 32);
  mCanvas->render();
  const OvPicture all = picture();
  setUniform(*ssao, "uNbSamples", 1000);
  mCanvas->render();
  EXPECT_EQ(differences(picture(), all), 0u);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvScreenEffectPassTest, MotionBlurWithoutMotionGivesThePicture)
{
  useGradientMainPass();
  OvMotionBlurPass* blur = createEffect<OvMotionBlurPass>();
  ASSERT_TRUE(mView->addPass(blur));
  const OvPicture gradient = pictureWithout(*blur);
  // The main pass is no scene pass: the frame time only decays, from 0, and nothing moves.
  for (int frame = 0; frame < 3; ++frame) {
    mCanvas->render();
    EXPECT_EQ(differences(picture(), gradient), 0u) << "frame " << frame;
    EXPECT_EQ(blur->getSmoothedFrameTime(), 0.0);
  }
  // Without samples, or with more than the program takes, the picture stays too.
  for (int samples : {0, -1, 5000}) {
    setUniform(*blur, "uNbSample", samples);
    mCanvas->render();
    EXPECT_EQ(differences(picture(), gradient), 0u) << samples << " samples";
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvScreenEffectPassTest, FrameTimeIsSmoothedFromTheSceneTimeOfTheMainPass)
{
  useCameraMainPass();
  OvMotionBlurPass* blur = createEffect<OvMotionBlurPass>();
  ASSERT_TRUE(mView->addPass(blur));
  OvSceneManager* manager = OvSceneEngine::get()->editSceneManager(mScene);
  ASSERT_NE(manager, nullptr);
  manager->editSceneUpdater().setRealTimeEnabled(false);
  const OvPicture still = pictureWithout(*blur);
  for (double time : {1.0, 1.1, 1.2}) {
    manager->editSceneUpdater().setTime(time);
    mCanvas->render();
    EXPECT_NEAR(blur->getSmoothedFrameTime(), 0.1, 1e-12) << time;
  }
  // The camera did not move between the frames: the picture is the camera pass's.
  EXPECT_EQ(differences(picture(), still), 0u);
  EXPECT_TRUE(mReports.take().empty());
}

// The quad's own program writes its colour and, in the second buffer, a linear depth of one
// half; the background's second buffer holds the clear alpha 1 (nothing drawn there).
const char* const cQuadFragment = "#include \"OvEffects_defs.glsl\"\n"
                                  "void main()\n"
                                  "{\n"
                                  "  gl_FragData[0] = vec4(1.0, 0.0, 0.0, 1.0);\n"
                                  "  gl_FragData[1] = vec4(0.5, 0.5, 1.0, 0.5);\n"
                                  "}\n";

OvCameraPass* OvScreenEffectPassTest::usePerspectiveQuad(const OvFoundation::OvVec3<double>& position)
{
  OvCameraPass* main = useCameraMainPass();
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  EXPECT_TRUE(shader->addProgramsAsString(OvGraphics::OvProgramSourceManager::get().getSource("OvEffects_vp.glsl"),
                                          cQuadFragment, "Default"));
  mShape->setShader(shader);
  mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
  mCamera->setPerspective(0.8, 0.5, 10.0);
  mCamera->setPosition(position);
  return main;
}

// A camera step between two frames seen by a camera that looks at the quad: orthographic, with
// the quad in its own plane, or in perspective.
struct OvSmearRow
{
  const char* name;
  bool perspective;
  OvFoundation::OvVec3<double> start;
  OvFoundation::OvVec3<double> moved;
};

void PrintTo(const OvSmearRow& row, std::ostream* os)
{
  *os << row.name;
}

class OvMotionBlurSmearTest : public OvScreenEffectPassTest, public ::testing::WithParamInterface<OvSmearRow>
{
};

// A step sideways between two frames: along each row the quad's pixels keep their red up to the
// edge the motion leaves behind and fade towards it, each mixing the quad's red with the
// background's blue; the background (nothing drawn) stays sharp.
TEST_P(OvMotionBlurSmearTest, MotionBlurSmearsTheQuadWhenTheCameraMoves)
{
  const OvSmearRow& row = GetParam();
  if (row.perspective) {
    usePerspectiveQuad(row.start);
  } else {
    useCameraMainPass();
    OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
    ASSERT_TRUE(shader->addProgramsAsString(OvGraphics::OvProgramSourceManager::get().getSource("OvEffects_vp.glsl"),
                                            cQuadFragment, "Default"));
    mShape->setShader(shader);
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
    mCamera->setPosition(row.start);
  }
  OvMotionBlurPass* blur = createEffect<OvMotionBlurPass>();
  ASSERT_TRUE(mView->addPass(blur));
  setUniform(*blur, "uMBFactor", 1.0f);
  OvSceneManager* manager = OvSceneEngine::get()->editSceneManager(mScene);
  ASSERT_NE(manager, nullptr);
  manager->editSceneUpdater().setRealTimeEnabled(false);
  manager->editSceneUpdater().setTime(1.0);
  mCanvas->render();
  manager->editSceneUpdater().setTime(1.1);
  mCanvas->render();
  // Still: the picture is the camera pass's.
  const OvPicture still = pictureWithout(*blur);
  EXPECT_EQ(still[16 * cSize + 16], (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(still[2 * cSize + 2], (std::array<int, 4>{0, 0, 255, 255}));
  manager->editSceneUpdater().setTime(1.2);
  mCanvas->render();
  EXPECT_EQ(differences(picture(), still), 0u);

  mCamera->setPosition(row.moved);
  manager->editSceneUpdater().setTime(1.3);
  mCanvas->render();
  const OvPicture moved = picture();
  const OvPicture sharp = pictureWithout(*blur);
  const std::array<int, 4> red = {255, 0, 0, 255};
  unsigned quadRows = 0;
  for (unsigned y = 0; y < cSize; ++y) {
    SCOPED_TRACE(testing::Message() << "row " << y);
    std::vector<unsigned> quad;
    for (unsigned x = 0; x < cSize; ++x) {
      const std::array<int, 4>& pixel = moved[y * cSize + x];
      if (sharp[y * cSize + x] != red) {
        EXPECT_EQ(pixel, sharp[y * cSize + x]) << "background pixel " << x;
        continue;
      }
      quad.push_back(x);
      // The sharp pixel's own share (0.4) is red: each mixes red and blue, and keeps that share.
      EXPECT_EQ(pixel[1], 0) << x;
      EXPECT_NEAR(pixel[0] + pixel[2], 255, 2) << x;
      EXPECT_GE(pixel[0], 100) << x;
    }
    if (quad.size() < 8)
      continue;
    ++quadRows;
    // The faded pixels sit at one end of the row, each less red than the one before it.
    const auto faded = [&](unsigned x) { return moved[y * cSize + x][0] < 253; };
    const bool atTheEnd = faded(quad.back());
    if (atTheEnd == faded(quad.front())) {
      ADD_FAILURE() << "the quad fades at both ends or none";
      continue;
    }
    if (!atTheEnd)
      std::reverse(quad.begin(), quad.end());
    size_t first = 0;
    while (!faded(quad[first]))
      ++first;
    EXPECT_GE(quad.size() - first, 2u) << "faded pixels";
    EXPECT_LT(quad.size() - first, quad.size() / 2) << "faded pixels: the smear is a few pixels long";
    for (size_t k = first + 1; k < quad.size(); ++k)
      EXPECT_LT(moved[y * cSize + quad[k]][0], moved[y * cSize + quad[k - 1]][0]) << "pixel " << quad[k];
  }
  EXPECT_GT(quadRows, 8u);
  EXPECT_TRUE(mReports.take().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, OvMotionBlurSmearTest,
    ::testing::Values(OvSmearRow{"OrthographicInTheQuadsPlane", false, {0.0, 0.0, 0.0}, {0.025, 0.0, 0.0}},
                      OvSmearRow{"InPerspectiveFromTwoUnitsAway", true, {0.0, 0.0, 2.0}, {0.1, 0.0, 2.0}}),
    [](const ::testing::TestParamInfo<OvSmearRow>& info) { return info.param.name; });

// The first frame has no frame before it: a still camera away from the origin, at a scene time
// above 0, gives the camera pass's picture. So does the first frame after the scene's clock is
// set back, and the frames after it divide by the frame time of the run before, not by a time
// gone below zero.
TEST_F(OvScreenEffectPassTest, MotionBlurStartsAndRestartsWithAStillCamera)
{
  usePerspectiveQuad(OvFoundation::OvVec3<double>(0.1, 0.05, 2.0));
  OvMotionBlurPass* blur = createEffect<OvMotionBlurPass>();
  ASSERT_TRUE(mView->addPass(blur));
  setUniform(*blur, "uMBFactor", 1.0f);
  OvSceneManager* manager = OvSceneEngine::get()->editSceneManager(mScene);
  ASSERT_NE(manager, nullptr);
  manager->editSceneUpdater().setRealTimeEnabled(false);
  manager->editSceneUpdater().setTime(2.0);
  mCanvas->render();
  const OvPicture first = picture();
  const OvPicture still = pictureWithout(*blur);
  EXPECT_EQ(differences(first, still), 0u) << "the first frame";
  for (double time : {2.1, 2.2}) {
    manager->editSceneUpdater().setTime(time);
    mCanvas->render();
  }
  const double frameTime = blur->getSmoothedFrameTime();

  manager->editSceneUpdater().setTime(0.0);
  mCanvas->render();
  EXPECT_EQ(differences(picture(), still), 0u) << "the first frame after the clock was set back";
  EXPECT_EQ(blur->getSmoothedFrameTime(), frameTime);
  // The camera steps sideways at the pace of before: the picture is smeared.
  mCamera->setPosition(OvFoundation::OvVec3<double>(0.2, 0.05, 2.0));
  manager->editSceneUpdater().setTime(0.1);
  mCanvas->render();
  const OvPicture moved = picture();
  EXPECT_GT(differences(moved, pictureWithout(*blur)), 0u);
  EXPECT_GT(blur->getSmoothedFrameTime(), 0.0);
  EXPECT_TRUE(mReports.take().empty());
}

// Side by side, each eye is smeared by the camera's motion since the last frame, and the frame
// time advances once a frame, not once an eye.
TEST_F(OvScreenEffectPassTest, MotionBlurSmearsBothEyesOfAStereoFrame)
{
  OvCameraPass* main = usePerspectiveQuad(OvFoundation::OvVec3<double>(0.0, 0.0, 2.0));
  main->setActivateEyeSeparationComputationForStereo(false);
  OvMotionBlurPass* blur = createEffect<OvMotionBlurPass>();
  ASSERT_TRUE(mView->addPass(blur));
  setUniform(*blur, "uMBFactor", 1.0f);
  mCanvas->setStereoMode(OvCanvas::eStereoSideBySide);
  OvSceneManager* manager = OvSceneEngine::get()->editSceneManager(mScene);
  ASSERT_NE(manager, nullptr);
  manager->editSceneUpdater().setRealTimeEnabled(false);
  for (double time : {1.0, 1.1, 1.2}) {
    manager->editSceneUpdater().setTime(time);
    mCanvas->render();
  }
  EXPECT_NEAR(blur->getSmoothedFrameTime(), 0.1, 1e-12);
  mCamera->setPosition(OvFoundation::OvVec3<double>(0.1, 0.0, 2.0));
  manager->editSceneUpdater().setTime(1.3);
  mCanvas->render();
  EXPECT_NEAR(blur->getSmoothedFrameTime(), 0.1, 1e-12);
  const OvPicture moved = picture();
  const OvPicture sharp = pictureWithout(*blur);
  // The eyes see the same picture: each half is smeared alike.
  unsigned unlike = 0;
  for (unsigned y = 0; y < cSize; ++y)
    for (unsigned x = 0; x < cSize / 2; ++x)
      unlike += moved[y * cSize + x] != moved[y * cSize + x + cSize / 2] ? 1 : 0;
  EXPECT_EQ(unlike, 0u) << "pixels of the right eye unlike the left eye's";
  EXPECT_GT(differences(moved, sharp), 0u);
  EXPECT_TRUE(mReports.take().empty());
}

// An effect pass that notes the wraps of the previous pass's colour textures while it draws.
template <class Pass> class OvWrapRecordingPass : public Pass
{
public:
  static OvWrapRecordingPass* make()
  {
    OvWrapRecordingPass* pass = new OvWrapRecordingPass;
    OvGraphics::OvGraphicsObjectManager::createObjectInfo(*pass);
    pass->configurePass(parameters("Recording", 1.0f, 1, false));
    return pass;
  }
  void doRender(OvGraphics::OvGraphicsPassRendererContext& context) override
  {
    mSeen.clear();
    if (OvGraphics::OvFrameBuffer* previous =
            context.editGraphicsDevice()->editState().editPassFrameBuffer(OvGraphics::OvState::cPreviousPass))
      for (unsigned i = 0; i < previous->getNbColorTexture(); ++i) {
        const OvTexture* texture = previous->editColorTexture(i);
        mSeen.insert(mSeen.end(), {texture->getWrapS(), texture->getWrapT(), texture->getWrapR()});
      }
    Pass::doRender(context);
  }
  std::vector<OvTexture::OvWrap> mSeen;
};

template <class Pass> class OvScreenEffectWrapTest : public OvScreenEffectPassTest
{
};
typedef ::testing::Types<OvSSAOPass, OvMotionBlurPass> OvScreenEffectPasses;
TYPED_TEST_SUITE(OvScreenEffectWrapTest, OvScreenEffectPasses);

TYPED_TEST(OvScreenEffectWrapTest, ThePreviousPassKeepsItsWrapsAfterThePass)
{
  OvScreenPass* main = this->useGradientMainPass();
  OvWrapRecordingPass<TypeParam>* effect = OvWrapRecordingPass<TypeParam>::make();
  ASSERT_TRUE(this->mView->addPass(effect));
  EXPECT_EQ(effect->getPreviousPassWrap(), OvTexture::eClampEdge);
  effect->setPreviousPassWrap(OvTexture::eMirrorOnce);
  OvGraphics::OvFrameBuffer* frameBuffer = main->editFrameBuffer();
  ASSERT_NE(frameBuffer, nullptr);
  ASSERT_EQ(frameBuffer->getNbColorTexture(), 2u);
  const std::vector<OvTexture::OvWrap> own = {OvTexture::eRepeat, OvTexture::eClamp,  OvTexture::eBorder,
                                              OvTexture::eBorder, OvTexture::eRepeat, OvTexture::eClamp};
  for (unsigned i = 0; i < 2; ++i) {
    OvTexture* texture = frameBuffer->editColorTexture(i);
    texture->setWrapS(own[3 * i]);
    texture->setWrapT(own[3 * i + 1]);
    texture->setWrapR(own[3 * i + 2]);
  }
  this->mCanvas->render();
  EXPECT_EQ(effect->mSeen, std::vector<OvTexture::OvWrap>(6, OvTexture::eMirrorOnce)) << "sampled with its wrap";
  for (unsigned i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const OvTexture* texture = frameBuffer->editColorTexture(i);
    EXPECT_EQ(texture->getWrapS(), own[3 * i]);
    EXPECT_EQ(texture->getWrapT(), own[3 * i + 1]);
    EXPECT_EQ(texture->getWrapR(), own[3 * i + 2]);
  }
  // A clone takes the screen-pass part only.
  OvGraphics::OvGraphicsObject* copy = effect->clone();
  ASSERT_NE(dynamic_cast<TypeParam*>(copy), nullptr);
  EXPECT_EQ(static_cast<TypeParam*>(copy)->getPreviousPassWrap(), OvTexture::eClampEdge);
  EXPECT_EQ(static_cast<TypeParam*>(copy)->getName(), "Recording");
  copy->destroy(true);
  EXPECT_TRUE(this->mReports.take().empty());
}

// ---- Records.

template <class Pass> class OvScreenEffectStreamTest : public ::testing::Test
{
};
TYPED_TEST_SUITE(OvScreenEffectStreamTest, OvScreenEffectPasses);

// With OV_WRITE_FUZZ_SEEDS naming a folder, the files of this test are written there as seeds
// of the pass-stream fuzz target (first byte 0 for text, 1 for binary).
TYPED_TEST(OvScreenEffectStreamTest, TheWrapTravelsByNameAndAMissingFieldKeepsIt)
{
  using OvGraphics::Testing::OvEncoding;
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  TypeParam* pass = createEffect<TypeParam>();
  pass->addReference();
  pass->setPreviousPassWrap(OvTexture::eMirrorOnce);
  for (OvEncoding encoding : {OvEncoding::eText, OvEncoding::eBinary}) {
    SCOPED_TRACE(encoding == OvEncoding::eText ? "text" : "binary");
    const std::string bytes = OvGraphics::Testing::OvViewStreamTest::save({pass}, encoding);
    if (encoding == OvEncoding::eText) {
      EXPECT_NE(bytes.find("MirrorOnce"), std::string::npos);
    }
    TypeParam* copy = OvGraphics::Testing::OvViewStreamTest::roundTrip<TypeParam>(*pass, encoding);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPreviousPassWrap(), OvTexture::eMirrorOnce);
    EXPECT_EQ(copy->getName(), pass->getName());
    copy->destroy(true);
    if (const char* folder = std::getenv("OV_WRITE_FUZZ_SEEDS")) {
      const bool text = encoding == OvEncoding::eText;
      std::ofstream out(std::string(folder) + "/" + pass->getType().getName() + (text ? ".k3t" : ".k3b"),
                        std::ios::binary);
      out << char(text ? 0 : 1) << bytes;
    }
  }
  // Without the field the wrap stays; a name of no wrap is reported and keeps it too.
  std::string text = OvGraphics::Testing::OvViewStreamTest::save({pass}, OvEncoding::eText);
  const size_t at = text.find("MirrorOnce");
  ASSERT_NE(at, std::string::npos);
  for (const char* replacement : std::vector<const char*>{"Sideways", nullptr}) {
    std::string changed = text;
    if (replacement != nullptr)
      changed.replace(at, 10, replacement);
    else {
      const size_t open = changed.rfind("<previousPassWrapField>", at);
      const size_t close = changed.find("</previousPassWrapField>", at);
      ASSERT_NE(open, std::string::npos);
      changed.erase(open, close + std::string("</previousPassWrapField>").size() - open);
    }
    std::vector<OvFoundation::OvObject*> objects =
        OvGraphics::Testing::OvViewStreamTest::load(changed, OvEncoding::eText);
    ASSERT_EQ(objects.size(), 1u);
    TypeParam* copy = dynamic_cast<TypeParam*>(objects[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPreviousPassWrap(), OvTexture::eClampEdge) << (replacement ? replacement : "no field");
    copy->destroy(true);
    EXPECT_EQ(reports.take().size(), replacement != nullptr ? 1u : 0u);
  }
  pass->removeReference();
  pass->destroy(true);
  reports.uninstall();
}

// ---- Reflection.

// Either effect over a canvas of another size than the one its passes were made for: the
// canvas grown and narrowed after the first frame, and an effect pass made for a fixed size
// of its own. A still motion blur and a switched-off occlusion give the main pass's picture
// over the whole canvas, every pixel of it.
TEST_F(OvScreenEffectPassTest, EffectsCoverACanvasOfAnotherSize)
{
  struct Row
  {
    const char* name;
    bool blur;
    int passWidth, passHeight;
    unsigned canvasWidth, canvasHeight;
  };
  const Row rows[] = {
      {"blurOnAGrownCanvas", true, 0, 0, 48, 40},    {"blurOnANarrowedCanvas", true, 0, 0, 20, 28},
      {"blurMadeFor64", true, 64, 64, 32, 32},       {"occlusionOnAGrownCanvas", false, 0, 0, 48, 40},
      {"occlusionMadeFor16", false, 16, 16, 32, 32}, {"occlusionOnANarrowedCanvas", false, 0, 0, 20, 28},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mCanvas->setSize(cSize, cSize, true);
    useGradientMainPass();
    OvBaseGraphicsPass::OvPassParameters made = parameters(row.blur ? "MotionBlur" : "SSAO", 1.0f, 1, false);
    made.mWidth = row.passWidth;
    made.mHeight = row.passHeight;
    OvScreenPass* effect = row.blur ? static_cast<OvScreenPass*>(OvMotionBlurPass::createMotionBlurPass(made))
                                    : static_cast<OvScreenPass*>(OvSSAOPass::createSSAOPass(made));
    if (!row.blur)
      setUniform(*effect, "uAOActivated", false);
    ASSERT_TRUE(mView->addPass(effect));
    mCanvas->render();
    mCanvas->setSize(row.canvasWidth, row.canvasHeight, true);
    auto read = [&] {
      OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glFinish();
      std::vector<unsigned char> bytes(4 * row.canvasWidth * row.canvasHeight);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, GLsizei(row.canvasWidth), GLsizei(row.canvasHeight), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
      return bytes;
    };
    effect->setEnabled(false);
    mCanvas->render();
    const std::vector<unsigned char> plain = read();
    effect->setEnabled(true);
    mCanvas->render();
    const std::vector<unsigned char> shown = read();
    // The gradient runs over the whole canvas: its last pixel is nearly white in red and green.
    ASSERT_GE(plain[plain.size() - 4], 200) << "the main pass covers the canvas";
    unsigned differing = 0;
    for (size_t i = 0; i < shown.size(); ++i)
      differing += std::abs(int(shown[i]) - int(plain[i])) > 1 ? 1 : 0;
    EXPECT_EQ(differing, 0u);
    mView->removePass(effect, true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

namespace {
using namespace OvGraphics::Testing;
std::vector<OvClassRows> effectRows()
{
  std::vector<OvClassRows> rows;
  for (const char* name : {"OvSSAOPass", "OvMotionBlurPass"})
    rows.push_back({name,
                    "OvScreenPass",
                    0,
                    true,
                    {method("getPreviousPassWrap", {}, typeid(OvTexture::OvWrap)),
                     method("setPreviousPassWrap", {&typeid(OvTexture::OvWrap)})},
                    {},
                    {{"PreviousPassWrap", "getPreviousPassWrap", "setPreviousPassWrap"}}});
  return rows;
}
class OvScreenEffectRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

TEST_P(OvScreenEffectRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ScreenEffects, OvScreenEffectRegistrationTest, ::testing::ValuesIn(effectRows()),
                         classRowsName);

} // namespace OvScreenEffectPassTestCases
