/*
 * Renders shape, bound and skinning commands and checks what they leave behind: device state,
 * reference counts, pixels, intersection hits and shader parameters. The fixture gives its tests a
 * device with a small canvas of their own, while tests on counts, casts and bounds do without it.
 * A watching geometry records the device state from inside a draw, because a command may put that
 * state back before render() returns. The shared bound cube and the GPU skinning flag belong to
 * the whole process, so the order in which a test stops, starts, sets and restores them matters to
 * the tests that run after it.
 */
#include "OvPipeDrawingSupport.h"

#include "FieldPackage/OvField.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/Tests/OvAskedAtOnce.h"
#include "GraphicsPackage/Tests/OvPrimitiveCallCounter.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvSphere.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ResourcePackage/OvIntersectedGeometry.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ViewPackage/OvAxisAlignedBoundCommand.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSkinningCommand.h"
#include "ViewPackage/OvSorter.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvShapeCommandTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvVec3;

// Canvas width and height in pixels. The centre of column i lies at clip x = (i + 0.5) / 8 - 1, so
// column 3 is at -0.5625 and column 12 at 0.5625; the pixel checks below rest on this.
const unsigned cSize = 16;
const OvPixel cRed = {255, 0, 0, 255};
const OvPixel cBlack = {0, 0, 0, 255};

// A geometry that draws a red quad and notes the device's LOD fade values and transform
// while it renders.
class OvWatchedGeometry : public OvGeometry
{
public:
  // Hands out a raw pointer with no reference taken; the shape that receives it through
  // setGeometry() is what keeps it.
  static OvWatchedGeometry* create() { return new OvWatchedGeometry; }
  void render(OvGraphicsDevice& device) const override
  {
    // The values are read before the base class draws, so they are the ones the command set up for
    // this draw, not what it restores afterwards.
    mSeenMode = device.getLODFadeMode();
    mSeenValue = device.getLODFadeValue();
    mSeenTransform = device.getTransformSection().getTransform();
    OvGeometry::render(device);
  }
  // Mutable because render() is const. The starting value of -1 and the null transform match no
  // expectation, so a geometry that was never drawn fails the checks.
  mutable OvGraphicsDevice::OvLODFadeMode mSeenMode = OvGraphicsDevice::eNoFade;
  mutable float mSeenValue = -1.0f;
  mutable const OvTransform* mSeenTransform = nullptr;

private:
  // The quad fills the left half of clip space: x from -1 to 0, y from -1 to 1.
  OvWatchedGeometry() { insertPrimitive(makeQuad(-1, 0, -1, 1, cRed), ~0u); }
};

// GoogleTest builds a new fixture for each test, so each one starts with a new device. Commands
// local to a test body are destroyed before TearDown() runs, hence while the device still exists.
class OvShapeCommandTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mDevice = std::make_unique<OvClipSpaceDevice>(cSize);
    // A fatal failure here makes GoogleTest skip the test body, so device() is not dereferenced
    // when there is no device.
    ASSERT_NE(mDevice->get(), nullptr);
  }
  void TearDown() override { mDevice.reset(); }

  OvGraphicsDevice& device() { return *mDevice->get(); }

  std::unique_ptr<OvClipSpaceDevice> mDevice;
};

TEST_F(OvShapeCommandTest, RenderingRestoresTheDeviceLODFadeValues)
{
  struct OvRow
  {
    OvGraphicsDevice::OvLODFadeMode deviceMode;
    float deviceValue;
    OvGraphicsDevice::OvLODFadeMode commandMode;
    float commandValue;
  };
  // The rows cover a command that fades on a device that does not, the reverse, and equal values
  // on both sides, where a restore must not disturb anything either.
  const OvRow rows[] = {{OvGraphicsDevice::eNoFade, 1.0f, OvGraphicsDevice::eFadeIn, 0.25f},
                        {OvGraphicsDevice::eFadeOut, 0.75f, OvGraphicsDevice::eNoFade, 1.0f},
                        {OvGraphicsDevice::eFadeIn, 0.5f, OvGraphicsDevice::eFadeIn, 0.5f}};
  OvWatchedGeometry* geometry = OvWatchedGeometry::create();
  OvShapeCommand shape;
  shape.setGeometry(geometry);
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.commandValue);
    mDevice->clear();
    // The device gets its own values first, since these are what the command has to find and bring
    // back.
    device().setLODFadeMode(row.deviceMode);
    device().setLODFadeValue(row.deviceValue);
    shape.setLODFadeMode(row.commandMode);
    shape.setLODFadeValue(row.commandValue);
    shape.render(device());
    EXPECT_EQ(geometry->mSeenMode, row.commandMode) << "the command's values while it draws";
    EXPECT_EQ(geometry->mSeenValue, row.commandValue);
    EXPECT_EQ(device().getLODFadeMode(), row.deviceMode) << "the device's values afterwards";
    EXPECT_EQ(device().getLODFadeValue(), row.deviceValue);
    // Column 3 (x = -0.5625) lies inside the quad and column 12 (x = 0.5625) outside, which shows
    // that the draw really took place with each fade setting.
    EXPECT_TRUE(pixelNear(mDevice->pixel(3, 8), cRed));
    EXPECT_TRUE(pixelNear(mDevice->pixel(12, 8), cBlack));
  }
  // The last row leaves the device at eFadeIn and 0.5, so the unfaded values are put back by hand.
  device().setLODFadeMode(OvGraphicsDevice::eNoFade);
  device().setLODFadeValue(1.0f);
}

TEST_F(OvShapeCommandTest, AnIdentityTransformGoesToTheDeviceAsTheSharedIdentity)
{
  OvWatchedGeometry* geometry = OvWatchedGeometry::create();
  OvShapeCommand shape;
  shape.setGeometry(geometry);
  OvTransform* transform = OvTransform::create();
  shape.setTransform(transform);
  // Having a frame depends on a transform being set, not on its matrix: an identity transform
  // still counts.
  EXPECT_TRUE(shape.hasFrame());
  shape.render(device());
  // Addresses are compared, not matrices: the device must see the one shared identity object,
  // although the shape holds a transform of its own.
  EXPECT_EQ(geometry->mSeenTransform, &OvTransform::getIdentity());

  OvFoundation::OvMat4<double> moved;
  moved.setTranslation(OvVec3<double>(0.5, 0.0, 0.0));
  // The matrix is edited in place, without another setTransform(). The next draw must notice that
  // the transform is no longer the identity, so a choice made at the first draw must not stick.
  transform->setMatrix(moved);
  mDevice->clear();
  shape.render(device());
  EXPECT_EQ(geometry->mSeenTransform, transform);
  EXPECT_EQ(shape.getFrame().getTranslation(), OvVec3<double>(0.5, 0.0, 0.0));
  // Moved right by a quarter of the canvas: the quad covers x in [-0.5, 0.5].
  EXPECT_TRUE(pixelNear(mDevice->pixel(1, 8), cBlack));
  // Column 7 (x = -0.0625) is red before and after the move; it is column 1 (x = -0.8125) turning
  // black that proves the shift.
  EXPECT_TRUE(pixelNear(mDevice->pixel(7, 8), cRed));
  // The device was given the address of the shape's transform, so it is pointed back at the shared
  // identity while that transform still exists.
  device().editTransformSection().setTransform(OvTransform::getIdentity());
}

// A shape that several passes draw in turn goes back and forth between their environments:
// it keeps holding the one it had before, so going back moves no count, and each draw applies
// the environment given last. A third environment lets the oldest go; null lets both go.
TEST_F(OvShapeCommandTest, EnvironmentsOfPassesInTurnStayHeldAndTheLastGivenIsDrawn)
{
  // Each of these pointers holds one reference, so a count of 1 in the table means that the shape
  // does not hold that environment.
  OvGraphicsObjectPointer<OvEnvironment> first(OvEnvironment::create());
  OvGraphicsObjectPointer<OvEnvironment> second(OvEnvironment::create());
  OvGraphicsObjectPointer<OvEnvironment> third(OvEnvironment::create());
  const OvEnvironment* none = nullptr;
  struct OvStep
  {
    const OvEnvironment* given;
    int firstCount, secondCount, thirdCount;
  };
  // Counts follow the current and the previous environment. With first and second held (2, 2, 1),
  // giving third drops first, the older one: 1, 2, 2. Giving second again swaps the two roles and
  // moves nothing. Null releases both, back to 1, 1, 1, and holding starts afresh.
  const OvStep steps[] = {
      {first.get(), 2, 1, 1},  {second.get(), 2, 2, 1}, {first.get(), 2, 2, 1},  {second.get(), 2, 2, 1},
      {second.get(), 2, 2, 1}, {third.get(), 1, 2, 2},  {second.get(), 1, 2, 2}, {none, 1, 1, 1},
      {third.get(), 1, 1, 2},  {first.get(), 2, 1, 2},
  };
  {
    // The inner scope destroys the shape and its copy before the final counts are read.
    OvShapeCommand shape;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
      const OvStep& step = steps[i];
      shape.setEnvironment(step.given);
      EXPECT_EQ(shape.getEnvironment(), step.given) << "step " << i;
      EXPECT_EQ(first->getNbReferences(), step.firstCount) << "step " << i;
      EXPECT_EQ(second->getNbReferences(), step.secondCount) << "step " << i;
      EXPECT_EQ(third->getNbReferences(), step.thirdCount) << "step " << i;
      if (step.given == nullptr)
        continue;
      mDevice->clear();
      shape.render(device());
      EXPECT_EQ(device().getEnvironment(), step.given) << "step " << i;
    }
    // The shape now has first as current and third as previous. Copying takes first from 2 to 3,
    // while third stays at 2.
    OvShapeCommand copy(shape);
    EXPECT_EQ(copy.getEnvironment(), first.get());
    EXPECT_EQ(first->getNbReferences(), 3) << "the copy holds the current one only";
    EXPECT_EQ(third->getNbReferences(), 2);
  }
  EXPECT_EQ(first->getNbReferences(), 1);
  EXPECT_EQ(second->getNbReferences(), 1);
  EXPECT_EQ(third->getNbReferences(), 1);
  // The counts of 1 show that the device holds no reference on the environment it drew last. It
  // has to forget that environment before the pointers above release it.
  device().forgetEnvironment();
}

TEST(OvShapeCommandReferencesTest, SettersHoldOneReferenceOnWhatTheyHold)
{
  OvShader* shader = OvShader::create();
  OvEnvironment* environment = OvEnvironment::create();
  // A new object starts with a count of zero. This reference of the test's own keeps the shader
  // alive when the commands let go, so its count can still be read.
  shader->addReference();
  environment->addReference();
  {
    OvShapeCommand shape;
    EXPECT_EQ(shape.getSortPath()->getName(), "DefaultOpaqueUnit");
    shape.setShader(shader);
    // Setting the shader already held must neither add a second reference nor drop the existing
    // one.
    shape.setShader(shader);
    shape.setEnvironment(environment);
    EXPECT_EQ(shader->getNbReferences(), 2u) << "setting the same shader again";
    EXPECT_EQ(environment->getNbReferences(), 2u);
    OvShapeCommand copy(shape);
    EXPECT_EQ(shader->getNbReferences(), 3u) << "the copy holds its own";
    shape.setShader(nullptr);
    EXPECT_EQ(shader->getNbReferences(), 2u);
    EXPECT_EQ(copy.getShader(), shader);
  }
  EXPECT_EQ(shader->getNbReferences(), 1u);
  EXPECT_EQ(environment->getNbReferences(), 1u);
  // The test's own reference is given back first, and the object is destroyed once its count is
  // zero.
  shader->removeReference();
  shader->destroy();
  environment->removeReference();
  environment->destroy();

  // Without a geometry: the origin box and no hit.
  OvShapeCommand empty;
  EXPECT_FALSE(empty.hasFrame());
  EXPECT_TRUE(empty.getFrame().isIdentity());
  EXPECT_EQ(empty.getLocalBound().getMinimum(), OvVec3<double>());
  EXPECT_EQ(empty.getLocalBound().getMaximum(), OvVec3<double>());
  std::vector<OvIntersected*> hits;
  const OvIntersectionContext context{};
  EXPECT_EQ(empty.rayIntersect(OvFoundation::OvRay<double>(), hits, context), 0u);

  // With one: what the geometry's query appends, once the ray meets the bound.
  OvShapeCommand shape;
  shape.setGeometry(makeQuadGeometry(-1, 0, -1, 1, cRed));
  const OvIntersectionContext all(false, false, nullptr, false, false);
  // The ray starts at z = 3 and runs down the z axis at x = -0.5, inside the quad. It meets the
  // quad at z = 0, hence the distance of 3.
  const OvFoundation::OvRay<double> through(OvVec3<double>(-0.5, 0.5, 3.0), OvVec3<double>(0.0, 0.0, -1.0));
  EXPECT_EQ(shape.rayIntersect(through, hits, all), 1u);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0]->getDistance(), 3.0, 1e-6);
  const OvIntersectedGeometry* hit = OvIntersectedGeometry::cast(hits[0]);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->getGeometry(), shape.getGeometry());
  // Hits are raw pointers that the caller must delete. The vector is emptied as well, because
  // queries append to it and the next check expects it to stay empty.
  delete hits[0];
  hits.clear();
  // At x = 0.5 the ray passes to the right of the quad, which ends at x = 0, so it misses the
  // bound too.
  const OvFoundation::OvRay<double> beside(OvVec3<double>(0.5, 0.5, 3.0), OvVec3<double>(0.0, 0.0, -1.0));
  EXPECT_EQ(shape.rayIntersect(beside, hits, all), 0u);
  EXPECT_TRUE(hits.empty());
}

TEST(OvGraphicsCommandCastTest, CommandsCastToCommandsOnly)
{
  OvShapeCommand shape;
  OvFoundation::OvObject* object = &shape;
  const OvFoundation::OvObject* constant = &shape;
  EXPECT_EQ(OvGraphicsCommand::cast(object), &shape);
  EXPECT_EQ(OvGraphicsCommand::cast(constant), &shape);
  // A null object casts to null. The static_cast gives the literal the type of the non-const
  // overload.
  EXPECT_EQ(OvGraphicsCommand::cast(static_cast<OvFoundation::OvObject*>(nullptr)), nullptr);
  // A transform is an object of the same base class but no command, so the cast must refuse it.
  // Nothing ever took a reference on it, so the test destroys it directly.
  OvTransform* transform = OvTransform::create();
  EXPECT_EQ(OvGraphicsCommand::cast(transform), nullptr);
  transform->destroy();
}

TEST(OvAxisAlignedBoundCommandTest, TheUnitCubeIsFittedToTheVolume)
{
  struct OvRow
  {
    const char* name;
    // A function rather than a volume, as the rows hold different volume types and a unique_ptr
    // cannot be copied into the table.
    std::function<std::unique_ptr<OvFoundation::OvVolume<double>>()> volume;
    OvVec3<double> scale;
    OvVec3<double> translation;
  };
  // The expected scale is the volume's extent and the translation its minimum corner. The box with
  // centre (2, 3, 4) and size 2 starts at (1, 2, 3); the sphere of radius 2 around the origin has
  // extent 4 and starts at -2. A radius of 0 gives scale 0, a cube collapsed to one point.
  const OvRow rows[] = {
      {"box",
       [] { return std::make_unique<OvFoundation::OvBox<double>>(OvVec3<double>(2, 3, 4), OvVec3<double>(2, 2, 2)); },
       OvVec3<double>(2, 2, 2), OvVec3<double>(1, 2, 3)},
      {"sphere through a mirroring scale",
       [] {
         // Mirrored, a sphere keeps the size of its radius.
         auto sphere = std::make_unique<OvFoundation::OvSphere<double>>(OvVec3<double>(0, 0, 0), 2.0);
         // A negative radius would swap minimum and maximum and turn the fitted scale negative, so
         // the radius is checked before the volume is used.
         sphere->scale(OvVec3<double>(-1, -1, -1));
         EXPECT_EQ(sphere->getRadius(), 2.0);
         return sphere;
       },
       OvVec3<double>(4, 4, 4), OvVec3<double>(-2, -2, -2)},
      {"sphere", [] { return std::make_unique<OvFoundation::OvSphere<double>>(OvVec3<double>(1, 1, 1), 0.5); },
       OvVec3<double>(1, 1, 1), OvVec3<double>(0.5, 0.5, 0.5)},
      {"point", [] { return std::make_unique<OvFoundation::OvSphere<double>>(OvVec3<double>(5, 5, 5), 0.0); },
       OvVec3<double>(0, 0, 0), OvVec3<double>(5, 5, 5)},
  };
  // One command serves every row, so each fit has to replace the previous matrix completely rather
  // than add to it.
  OvAxisAlignedBoundCommand command;
  ASSERT_NE(OvAxisAlignedBoundCommand::getBoxBoundGeometry(), nullptr);
  EXPECT_EQ(command.getGeometry(), OvAxisAlignedBoundCommand::getBoxBoundGeometry());
  EXPECT_EQ(command.getSortPath()->getName(), "DefaultOpaqueUnit");
  ASSERT_NE(command.getShader(), nullptr);
  ASSERT_NE(command.getTransform(), nullptr);
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The volume is a temporary that dies at the end of this statement; the command must have
    // taken what it needs by then.
    command.evaluateAxisAlignedBound(*row.volume());
    const OvFoundation::OvMat4<double>& m = command.getFrame();
    EXPECT_EQ(OvVec3<double>(m(0, 0), m(1, 1), m(2, 2)), row.scale);
    EXPECT_EQ(m.getTranslation(), row.translation);
    // The cube's far corner lands on the box's maximum.
    EXPECT_EQ(m.getTranslation() + OvVec3<double>(m(0, 0), m(1, 1), m(2, 2)), row.translation + row.scale);
  }
  // The local bound is that of the cube before its frame applies. It is still the unit cube here,
  // although the last row scaled the frame to zero.
  const OvFoundation::OvVolume<double>& cube = command.getLocalBound();
  EXPECT_EQ(cube.getMinimum(), OvVec3<double>(0, 0, 0));
  EXPECT_EQ(cube.getMaximum(), OvVec3<double>(1, 1, 1));
}

// The shared cube is made on first need after the class start, the same for every thread
// that asks at once; the class stop lets it go, made or not, and nothing answers until the
// next start, whose first command has a cube of its own again.
TEST(OvAxisAlignedBoundCommandTest, TheSharedCubeIsMadeOnceOnFirstNeedAndEndsWithTheClassStop)
{
  // Earlier tests may have had the cube made already, so the class is stopped first to begin from
  // a known state.
  OvAxisAlignedBoundCommand::staticFinalize();
  EXPECT_EQ(OvAxisAlignedBoundCommand::getBoxBoundGeometry(), nullptr);
  OvAxisAlignedBoundCommand::staticInitialize();
  // Stopped again before anything asked for the cube: the stop must also cope with a cube that was
  // never made.
  OvAxisAlignedBoundCommand::staticFinalize();
  EXPECT_EQ(OvAxisAlignedBoundCommand::getBoxBoundGeometry(), nullptr);
  OvAxisAlignedBoundCommand::staticInitialize();

  const std::vector<const OvGeometry*> answers =
      askedAtOnce(8, []() { return OvAxisAlignedBoundCommand::getBoxBoundGeometry(); });
  ASSERT_NE(answers[0], nullptr);
  for (const OvGeometry* geometry : answers)
    EXPECT_EQ(geometry, answers[0]);
  ASSERT_EQ(answers[0]->getNbPrimitives(), 1u);
  EXPECT_EQ(answers[0]->getPrimitive(0)->getVertexBuffer(0)->getNbVertices(), 24u);

  // This reference keeps the old cube alive across the stop. Its count of 1 then proves that the
  // class let go, and since its address cannot be reused meanwhile, the comparison with the new
  // cube further down means something.
  OvGraphicsObjectPointer<OvGeometry> held(const_cast<OvGeometry*>(answers[0]));
  OvAxisAlignedBoundCommand::staticFinalize();
  EXPECT_EQ(held->getNbReferences(), 1);
  EXPECT_EQ(OvAxisAlignedBoundCommand::getBoxBoundGeometry(), nullptr);
  // Started again for the command below, and left started for the tests that follow.
  OvAxisAlignedBoundCommand::staticInitialize();
  OvAxisAlignedBoundCommand command;
  EXPECT_NE(command.getGeometry(), nullptr);
  EXPECT_NE(command.getGeometry(), held.getPointer());
  EXPECT_EQ(command.getGeometry(), OvAxisAlignedBoundCommand::getBoxBoundGeometry());
  held.reset();
}

TEST_F(OvShapeCommandTest, ABoundBoxDrawsItsEdgesInWhite)
{
  // A box over most of the canvas, in clip space.
  OvAxisAlignedBoundCommand command;
  // A size of 1.5 around the origin puts the edges at -0.75 and 0.75 in x and y.
  command.evaluateAxisAlignedBound(OvFoundation::OvBox<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(1.5, 1.5, 1.0)));
  OvPrimitiveCallCounter counter;
  counter.install();
  command.render(device());
  EXPECT_GE(OvPrimitiveCallCounter::getNbCalls("glPolygonMode"), 1u) << "drawn as lines";
  counter.uninstall();
  // The left edge at x = -0.75 passes through pixel column 2; the middle stays black.
  bool white = false;
  // The edge at x = -0.75 falls exactly on the border between columns 1 and 2, so a line may be
  // rasterized on either side; any white pixel in columns 1 to 3 is accepted.
  for (unsigned x = 1; x <= 3; ++x)
    white = white || pixelNear(mDevice->pixel(x, 8), OvPixel{255, 255, 255, 255});
  EXPECT_TRUE(white);
  EXPECT_TRUE(pixelNear(mDevice->pixel(8, 8), cBlack));
  // Drawing as lines changed the polygon mode, so the device state is initialized again.
  device().initializeState();
}

TEST_F(OvShapeCommandTest, SkinningSetsTheBoneCountAndMatricesOnlyWhenGPUSkinningIsOn)
{
  OvShader* shader = OvShader::create();
  OvSkinningCommand skinning;
  skinning.setShader(shader);
  EXPECT_EQ(skinning.getGPUSkinningActivation(), OvFoundation::eDefaultActivation);
  EXPECT_EQ(skinning.getSortPath()->getName(), "DefaultOpaqueUnit");
  OvFoundation::OvMat4<float> bone;
  bone.setTranslation(OvVec3<float>(1.0f, 2.0f, 3.0f));
  skinning.setBonesMatrix(std::vector<OvFoundation::OvMat4<float>>(40, bone));

  // Parameter sets are kept by program label. The helpers below must read the set of the device's
  // current label, the one the draw fills.
  const int label = device().getProgramLabelId();
  // A value that is not a float comes back as -1, which matches neither 0 nor 40, so a wrong type
  // fails the check.
  auto nbBones = [&]() {
    OvFoundation::OvField value;
    EXPECT_TRUE(shader->generateAutoParameterSet(label)->getInitParameterValue("NB_BONES", value, 0));
    return value.isOfType<float>() ? value.getValue<float>() : -1.0f;
  };
  auto hasMatrix = [&](uint32_t index) {
    OvFoundation::OvField value;
    return shader->generateAutoParameterSet(label)->getInitParameterValue("uBonesMatrix", value, index);
  };

  // This case comes before any draw with skinning on, so a matrix found at index 0 could only have
  // come from this draw.
  skinning.setGPUSkinningActivation(OvFoundation::eDisabled);
  skinning.render(device());
  EXPECT_EQ(nbBones(), 0.0f);
  EXPECT_FALSE(hasMatrix(0)) << "the matrices are left alone";

  // The flag is global to the process, so its value is kept to be put back at the end.
  const bool saved = OvFoundation::OvApplicationSettingsManager::msGPUSkinningEnabled;
  // With the default activation the command defers to the global flag at each render: the same
  // command gives 0 bones, then 40, with nothing but the flag changed in between.
  skinning.setGPUSkinningActivation(OvFoundation::eDefaultActivation);
  OvFoundation::OvApplicationSettingsManager::msGPUSkinningEnabled = false;
  skinning.render(device());
  EXPECT_EQ(nbBones(), 0.0f) << "follows the global flag";
  OvFoundation::OvApplicationSettingsManager::msGPUSkinningEnabled = true;
  skinning.render(device());
  EXPECT_EQ(nbBones(), 40.0f);
  ASSERT_TRUE(hasMatrix(39));
  // Forty bones fill the indices 0 to 39, so 40 is the first one without a matrix.
  EXPECT_FALSE(hasMatrix(40));
  OvFoundation::OvApplicationSettingsManager::msGPUSkinningEnabled = saved;
  device().initializeState();
}

// The bone count follows the matrices from draw to draw, down to none and back, and each
// matrix lands at its own bone index.
TEST_F(OvShapeCommandTest, SkinningFollowsTheNumberOfBonesFromDrawToDraw)
{
  OvShader* shader = OvShader::create();
  OvSkinningCommand skinning;
  skinning.setShader(shader);
  // Enabled explicitly, so the result does not depend on the global flag, which this test leaves
  // untouched.
  skinning.setGPUSkinningActivation(OvFoundation::eEnabled);
  const int label = device().getProgramLabelId();
  auto initValue = [&](const char* name, uint32_t index, OvFoundation::OvField& value) {
    return shader->generateAutoParameterSet(label)->getInitParameterValue(name, value, index);
  };
  // The counts grow, shrink from 40 to 1, reach zero and rise again, so a count left over from an
  // earlier draw shows up.
  for (unsigned n : {0u, 1u, 2u, 40u, 1u, 0u, 3u}) {
    SCOPED_TRACE(std::to_string(n) + " bones");
    std::vector<OvFoundation::OvMat4<float>> bones(n);
    // Each translation carries the bone index and the bone count. Bone 0 is (0, 40, 0) in the draw
    // with 40 bones and (0, 1, 0) in the next, so both a misplaced matrix and a stale one are
    // caught.
    for (unsigned i = 0; i < n; ++i)
      bones[i].setTranslation(OvVec3<float>(float(i), float(n), 0.0f));
    skinning.setBonesMatrix(bones);
    skinning.render(device());
    OvFoundation::OvField count;
    ASSERT_TRUE(initValue("NB_BONES", 0, count));
    ASSERT_TRUE(count.isOfType<float>());
    EXPECT_EQ(count.getValue<float>(), float(n));
    // Matrices are checked below n; with no bones the loop does nothing and the count alone is
    // tested.
    for (unsigned i = 0; i < n; ++i) {
      OvFoundation::OvField matrix;
      ASSERT_TRUE(initValue("uBonesMatrix", i, matrix)) << "bone " << i;
      ASSERT_TRUE(matrix.isOfType<OvFoundation::OvMat4<float>>()) << "bone " << i;
      EXPECT_EQ(matrix.getValue<OvFoundation::OvMat4<float>>().getTranslation(), bones[i].getTranslation())
          << "bone " << i;
    }
  }
  // The command gives up its reference on the shader here, so the raw pointer must not be used
  // after this line.
  skinning.setShader(nullptr);
  device().initializeState();
}

} // namespace OvShapeCommandTestCases
