/*
 * Checks the overlays that a node information decorator draws over a scene node: the box of its
 * bound, the box of its local bound and its lettered axes. The first tests wrap a leaf with a
 * chosen volume, evaluate the overlays and read where each command's transform puts the corners of
 * the unit box. Others examine the geometries, shaders and environment that decorators share and
 * that end with the last of them, then the visibility flags through clones, files and attributes.
 * The frame tests render to a 64 x 64 canvas and judge the overlays by the white pixels read back.
 * The leaf's render log is static, so tests that read it clear it first.
 */
#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvNodeInfoDecorator.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvSceneView.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvSphere.h"
#include "ObjectPackage/OvSignal.h"
#include "ObjectPackage/OvSlot.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvNodeInfoDecoratorTestCases {

using namespace OvScene;
using OvFoundation::OvVec3;
typedef OvFoundation::OvVec3<double> OvVec3d;

// A leaf whose bound is the volume it is given.
class OvVolumeLeaf : public OvNode
{
public:
  // Builds in two steps, constructor then initialize(), so tests go through here; the constructor
  // is protected to keep callers from skipping the second step.
  static OvVolumeLeaf* create(OvFoundation::OvVolume<double>* volume)
  {
    OvVolumeLeaf* leaf = new OvVolumeLeaf(volume);
    leaf->initialize();
    return leaf;
  }
  // Renders its name into the log.
  void render(OvNodeRendererContext&) override { msLog += getName() + " "; }
  // One log for all leaves, and it only grows: a test that looks for a name must clear it before
  // rendering, or it may find one left by an earlier frame.
  static std::string msLog;

protected:
  // The bound is the very object passed in, not a copy, so a test that keeps the pointer can
  // change the volume in place and then call invalidateBound().
  explicit OvVolumeLeaf(OvFoundation::OvVolume<double>* volume) { mBound = volume; }
};
std::string OvVolumeLeaf::msLog;

// Where a transform puts a point.
OvVec3d placed(const OvGraphics::OvTransform* transform, const OvVec3d& point)
{
  // The overlay boxes are unit boxes, so placing (0, 0, 0) and (1, 1, 1) gives the minimum and
  // maximum corners of the box as drawn.
  return transform->getMatrix() * point;
}

// Compares each coordinate to within 1e-9. That is finer than the gap between 0.6f and 0.6, about
// 2.4e-8, so expected values that derive from the float factor must carry its rounding.
void expectNear(const OvVec3d& actual, const OvVec3d& expected)
{
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
  EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

// The decorator over a leaf of that volume, the leaf alone under a group.
class OvNodeInfoDecoratorTest : public ::testing::Test
{
protected:
  // Overwrites mGroup and mLeaf without destroying what they pointed to. A test that calls this
  // more than once must destroy the group first, as the loop over the volumes does.
  OvNodeInfoDecorator* decorate(OvFoundation::OvVolume<double>* volume)
  {
    mGroup = OvGroupNode::create();
    mLeaf = OvVolumeLeaf::create(volume);
    mGroup->insertChild(mLeaf, ~0u);
    // The factory picks the decorator by its type and returns the base class, hence the cast.
    // Callers assert that the result is not null before using it.
    return OvNodeInfoDecorator::cast(OvNodeDecorator::create(OvNodeInfoDecorator::getType(), mLeaf));
  }
  void TearDown() override
  {
    // Null when a test has already destroyed its group, or never called decorate().
    if (mGroup != nullptr)
      mGroup->destroy(true);
  }

  OvGroupNode* mGroup = nullptr;
  OvVolumeLeaf* mLeaf = nullptr;
};

TEST_F(OvNodeInfoDecoratorTest, TheOverlaysArePlacedFromTheBound)
{
  const struct
  {
    const char* name;
    // A function rather than a volume, so that each leaf gets a new object of its own, made only
    // when its case runs. The lambdas capture nothing, which lets them convert to this pointer
    // type.
    OvFoundation::OvVolume<double>* (*make)();
    OvVec3d boxMinimum;
    OvVec3d boxMaximum;
    // For the sphere the local box ignores the centre: it is centred on x and z and stands on y =
    // 0, so radius 2 gives (-2, 0, -2) to (2, 4, 2) although the sphere is at (5, 0, 0). For the
    // box volume it equals the axis-aligned one.
    OvVec3d localMinimum;
    OvVec3d localMaximum;
    // The uniform scale of the axes: 0.6f, widened to double, times the sphere's radius or the
    // box's largest side. Radius 2 gives 1.2000000476837158; sides (1, 4, 2) give 0.6f x 4 =
    // 2.4000000953674316.
    double axes;
  } cases[] = {
      {"sphere of radius 2 at (5, 0, 0)",
       []() -> OvFoundation::OvVolume<double>* { return new OvFoundation::OvSphere<double>(OvVec3d(5, 0, 0), 2.0); },
       OvVec3d(3, -2, -2), OvVec3d(7, 2, 2), OvVec3d(-2, 0, -2), OvVec3d(2, 4, 2), 1.2000000476837158},
      {"box of size (1, 4, 2)",
       []() -> OvFoundation::OvVolume<double>* {
         return new OvFoundation::OvBox<double>(OvVec3d(1, 2, 3), OvVec3d(1, 4, 2));
       },
       OvVec3d(0.5, 0, 2), OvVec3d(1.5, 4, 4), OvVec3d(0.5, 0, 2), OvVec3d(1.5, 4, 4), 2.4000000953674316},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvNodeInfoDecorator* decorator = decorate(c.make());
    ASSERT_NE(decorator, nullptr);
    // The transforms read below are the ones these three calls compute, so the evaluation comes
    // before any command is inspected.
    decorator->evaluateAxisAlignedBound();
    decorator->evaluateLocalBound();
    decorator->evaluateLocalFrame();
    const OvGraphics::OvShapeCommand& box = decorator->getAxisAlignedBoundCommand();
    EXPECT_EQ(box.getGeometry(), OvNodeInfoDecorator::getBoxBoundGeometry());
    expectNear(placed(box.getTransform(), OvVec3d(0, 0, 0)), c.boxMinimum);
    expectNear(placed(box.getTransform(), OvVec3d(1, 1, 1)), c.boxMaximum);
    const OvGraphics::OvShapeCommand& local = decorator->getLocalBoundCommand();
    EXPECT_EQ(local.getGeometry(), OvNodeInfoDecorator::getBoxBoundGeometry());
    expectNear(placed(local.getTransform(), OvVec3d(0, 0, 0)), c.localMinimum);
    expectNear(placed(local.getTransform(), OvVec3d(1, 1, 1)), c.localMaximum);
    const OvGraphics::OvShapeCommand& frame = decorator->getLocalFrameCommand();
    EXPECT_EQ(frame.getGeometry(), OvNodeInfoDecorator::getLocalFrameGeometry());
    // One corner is enough to show both that the axes start at the origin's scale alone and that
    // the scale is the same on x, y and z.
    expectNear(placed(frame.getTransform(), OvVec3d(1, 1, 1)), OvVec3d(c.axes, c.axes, c.axes));
    mGroup->destroy(true);
    // Cleared so that TearDown does not destroy the group a second time after the last case. If an
    // assertion leaves the loop early, the pointer is still set and TearDown does the work.
    mGroup = nullptr;
  }
}

TEST_F(OvNodeInfoDecoratorTest, TheLocalOverlaysFollowTheNodesWorldFrame)
{
  // The leaf's bound is in its parent's frame; under a group the world frame is the
  // identity, so the local box is placed by the local bound alone. A transform moves it.
  OvNodeInfoDecorator* decorator = decorate(new OvFoundation::OvSphere<double>(OvVec3d(0, 0, 0), 1.0));
  ASSERT_NE(decorator, nullptr);
  decorator->evaluateLocalBound();
  // With radius 1 the box spans -1 to 1 on x and z and 0 to 2 on y, the same rule as for the
  // larger sphere: raised by one radius so that it stands on the plane y = 0.
  expectNear(placed(decorator->getLocalBoundCommand().getTransform(), OvVec3d(0, 0, 0)), OvVec3d(-1, 0, -1));
  expectNear(placed(decorator->getLocalBoundCommand().getTransform(), OvVec3d(1, 1, 1)), OvVec3d(1, 2, 1));
}

TEST_F(OvNodeInfoDecoratorTest, APointBoundIsDrawnAsAPointMarker)
{
  // A box of no size, placed away from the origin so that a marker drawn at the box's centre would
  // be told apart from one drawn at the frame's origin. The pointer is kept to resize the same box
  // further down.
  OvFoundation::OvBox<double>* point = new OvFoundation::OvBox<double>(OvVec3d(4, 5, 6), OvVec3d(0, 0, 0));
  OvNodeInfoDecorator* decorator = decorate(point);
  ASSERT_NE(decorator, nullptr);
  // The rest of the test rests on this: a bound that does not read as a point would take the
  // ordinary box path.
  ASSERT_TRUE(decorator->getBound().isPoint());
  decorator->evaluateAxisAlignedBound();
  decorator->evaluateLocalBound();
  decorator->evaluateLocalFrame();
  const OvGraphics::OvGeometry* marker = OvNodeInfoDecorator::getPointBoxBoundGeometry();
  EXPECT_EQ(decorator->getAxisAlignedBoundCommand().getGeometry(), marker);
  EXPECT_EQ(decorator->getLocalBoundCommand().getGeometry(), marker);
  ASSERT_EQ(marker->getNbPrimitives(), 1u);
  EXPECT_FLOAT_EQ(marker->getPrimitive(0)->getPointSize(), 5.0f);
  // At the world frame's origin (the leaf's frame is the identity under a group).
  expectNear(placed(decorator->getAxisAlignedBoundCommand().getTransform(), OvVec3d(0, 0, 0)), OvVec3d(0, 0, 0));
  // The axes keep scale 1 for a point. The usual rule, 0.6 times the largest side, would give 0
  // here and shrink them to nothing.
  expectNear(placed(decorator->getLocalFrameCommand().getTransform(), OvVec3d(1, 1, 1)), OvVec3d(1, 1, 1));

  // Back to a box: the box again.
  *point = OvFoundation::OvBox<double>(OvVec3d(0, 0, 0), OvVec3d(2, 2, 2));
  // The box was changed through the pointer, which the nodes cannot notice by themselves; the
  // bound is invalidated before the next evaluation so that the new size is taken up.
  mLeaf->invalidateBound();
  decorator->evaluateAxisAlignedBound();
  EXPECT_EQ(decorator->getAxisAlignedBoundCommand().getGeometry(), OvNodeInfoDecorator::getBoxBoundGeometry());
}

TEST_F(OvNodeInfoDecoratorTest, AnyOtherVolumeIsTheUnitBoxAtTheOrigin)
{
  // Stands for the volumes that are neither sphere nor box, for which the overlays use scale 1 and
  // no offset.
  OvFoundation::OvFrustum<double>* frustum = new OvFoundation::OvFrustum<double>();
  OvNodeInfoDecorator* decorator = decorate(frustum);
  ASSERT_NE(decorator, nullptr);
  // A bound that reads as a point takes the marker path instead, and the checks below would then
  // say nothing about the fallback for other volumes.
  if (decorator->getBound().isPoint())
    GTEST_SKIP() << "the frustum reads as a point";
  decorator->evaluateAxisAlignedBound();
  decorator->evaluateLocalFrame();
  expectNear(placed(decorator->getAxisAlignedBoundCommand().getTransform(), OvVec3d(1, 1, 1)), OvVec3d(1, 1, 1));
  expectNear(placed(decorator->getLocalFrameCommand().getTransform(), OvVec3d(1, 1, 1)), OvVec3d(1, 1, 1));
}

TEST(OvNodeInfoDecoratorGeometryTest, TheSharedGeometriesHaveTheirLayout)
{
  // A decorator keeps them alive for the test.
  OvNode* node = OvNode::create();
  OvNodeDecorator* decorator = OvNodeDecorator::create(OvNodeInfoDecorator::getType(), node);
  ASSERT_NE(decorator, nullptr);
  const struct
  {
    const char* name;
    const OvGraphics::OvGeometry* geometry;
    const char* geometryName;
    // Of the names of the primitive and its vertex, index and polygon buffers.
    const char* prefix;
    OvGraphics::OvPrimitive::OvPolygonMode mode;
    float pointSize;
    unsigned vertices;
    unsigned indices;
    // Each range is its polygon type, first index and number of indices. Ranges follow one another
    // without gaps and add up to the index count: for the local frame 6 + 78 + 27 + 48 = 159, the
    // starts being 0, 6, 84 and 111.
    std::vector<std::array<unsigned, 3>> ranges;
  } cases[] = {
      {"unit box",
       OvNodeInfoDecorator::getBoxBoundGeometry(),
       "OvNodeInfoDecorator::sBoundGeometry",
       "OvNodeInfoDecorator::sBound",
       OvGraphics::OvPrimitive::eLine,
       2.0f,
       24,
       24,
       {{OvGraphics::OvPolygonIndexRange::eQuads, 0, 24}}},
      {"point marker",
       OvNodeInfoDecorator::getPointBoxBoundGeometry(),
       "OvNodeInfoDecorator::sPointBoundGeometry",
       "OvNodeInfoDecorator::sPointBound",
       OvGraphics::OvPrimitive::eLine,
       5.0f,
       1,
       1,
       {{OvGraphics::OvPolygonIndexRange::ePoints, 0, 1}}},
      {"local frame",
       OvNodeInfoDecorator::getLocalFrameGeometry(),
       "OvNodeInfoDecorator::sFrameGeometry",
       "OvNodeInfoDecorator::sFrame",
       OvGraphics::OvPrimitive::eFill,
       2.0f,
       61,
       159,
       {{OvGraphics::OvPolygonIndexRange::eLines, 0, 6},
        {OvGraphics::OvPolygonIndexRange::eTriangles, 6, 78},
        {OvGraphics::OvPolygonIndexRange::eTriangles, 84, 27},
        {OvGraphics::OvPolygonIndexRange::eTriangles, 111, 48}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Asserted, not just expected, because the lines below dereference it; the same goes for the
    // buffers and for the number of ranges, which bounds the loop over them.
    ASSERT_NE(c.geometry, nullptr);
    EXPECT_EQ(c.geometry->getName(), c.geometryName);
    ASSERT_EQ(c.geometry->getNbPrimitives(), 1u);
    const OvGraphics::OvPrimitive* primitive = c.geometry->getPrimitive(0);
    EXPECT_EQ(primitive->getPolygonMode(), c.mode);
    EXPECT_FLOAT_EQ(primitive->getPointSize(), c.pointSize);
    ASSERT_NE(primitive->getVertexBuffer(0), nullptr);
    EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), c.vertices);
    ASSERT_NE(primitive->getIndexBuffer(), nullptr);
    EXPECT_EQ(primitive->getIndexBuffer()->getNbIndices(), c.indices);
    ASSERT_NE(primitive->getPolygonBuffer(), nullptr);
    // Made a std::string so that + can append the suffixes; two character pointers could not be
    // added.
    const std::string prefix = c.prefix;
    EXPECT_EQ(primitive->getName(), prefix + "Primitive");
    EXPECT_EQ(primitive->getVertexBuffer(0)->getName(), prefix + "VertexBuffer");
    EXPECT_EQ(primitive->getIndexBuffer()->getName(), prefix + "IndexBuffer");
    EXPECT_EQ(primitive->getPolygonBuffer()->getName(), prefix + "PolygonBuffer");
    ASSERT_EQ(primitive->getPolygonBuffer()->getNbPolygonIndexRanges(), c.ranges.size());
    for (unsigned i = 0; i < c.ranges.size(); ++i) {
      const OvGraphics::OvPolygonIndexRange& range = primitive->getPolygonBuffer()->getPolygonIndexRange(i);
      EXPECT_EQ(unsigned(range.getPolygonType()), c.ranges[i][0]) << "range " << i;
      EXPECT_EQ(range.getStartIndex(), c.ranges[i][1]) << "range " << i;
      EXPECT_EQ(range.getNbIndices(), c.ranges[i][2]) << "range " << i;
    }
  }

  EXPECT_EQ(OvNodeInfoDecorator::getDefaultShader()->getName(), "OvNodeInfoDecorator::sShader");
  EXPECT_EQ(OvNodeInfoDecorator::getDefaultShader()->getMaterial()->getName(), "OvNodeInfoDecorator::sMaterial");
  EXPECT_EQ(OvNodeInfoDecorator::getDefaultEnvironment()->getName(), "OvNodeInfoDecorator::sEnvironment");

  // Every corner of the box lies on [0, 1]³, and the letters of the frame stay in their
  // boxes, each triangle's corners within its letter's vertices.
  auto vertex = [](const OvGraphics::OvGeometry* geometry, unsigned i) {
    // The position is taken as the first three floats of a vertex. They are copied out bytewise,
    // so the buffer's address needs no float alignment or type.
    float values[3];
    std::memcpy(values, geometry->getPrimitive(0)->getVertexBuffer(0)->getVertex(i), sizeof(values));
    return std::array<float, 3>{values[0], values[1], values[2]};
  };
  // The comparison is exact on purpose: 0 and 1 have exact float values, and a corner that is even
  // slightly off would not meet its neighbours. The 24 vertices are four for each of the six
  // faces.
  for (unsigned i = 0; i < 24; ++i)
    for (float value : vertex(OvNodeInfoDecorator::getBoxBoundGeometry(), i))
      EXPECT_TRUE(value == 0.0f || value == 1.0f) << "corner " << i;
  const struct
  {
    const char* name;
    // First and last vertex, both inclusive. The letters follow each other from 4 to 60: 28
    // vertices for X, 11 for Y and 18 for Z, which with vertices 0 to 3 make the 61 of the
    // geometry.
    unsigned first;
    unsigned last;
    std::array<float, 3> minimum;
    std::array<float, 3> maximum;
    // Starts at 1, as range 0 holds the lines and the three triangle ranges come after it in the
    // order X, Y, Z.
    unsigned rangeIndex;
  } letters[] = {
      {"X", 4, 31, {0.9914f, 0.433f, 0.0f}, {1.1086f, 0.5612f, 0.0f}, 1},
      {"Y", 32, 42, {0.4412f, 1.05f, 0.0f}, {0.5588f, 1.1782f, 0.0f}, 2},
      {"Z", 43, 60, {0.0f, 0.433f, 0.9993f}, {0.0f, 0.5612f, 1.1007f}, 3},
  };
  const OvGraphics::OvGeometry* frame = OvNodeInfoDecorator::getLocalFrameGeometry();
  for (const auto& letter : letters) {
    SCOPED_TRACE(letter.name);
    for (unsigned i = letter.first; i <= letter.last; ++i) {
      const std::array<float, 3> p = vertex(frame, i);
      for (unsigned axis = 0; axis < 3; ++axis) {
        // The slack of 1e-5 covers float rounding of the decimal limits. It matters most on the
        // flat axis, where minimum and maximum are both 0.
        EXPECT_GE(p[axis], letter.minimum[axis] - 1e-5f) << "vertex " << i;
        EXPECT_LE(p[axis], letter.maximum[axis] + 1e-5f) << "vertex " << i;
      }
    }
    const OvGraphics::OvPolygonIndexRange& range =
        frame->getPrimitive(0)->getPolygonBuffer()->getPolygonIndexRange(letter.rangeIndex);
    // Reads every index of the letter's range, so a triangle that borrowed a corner from another
    // letter or from the axis lines would be found.
    for (uint32_t i = range.getStartIndex(); i < range.getStartIndex() + range.getNbIndices(); ++i) {
      const uint32_t index = frame->getPrimitive(0)->getIndexBuffer()->getIndex(i);
      EXPECT_GE(index, letter.first);
      EXPECT_LE(index, letter.last);
    }
  }
  // Comes last because the shared geometries live only as long as some decorator does, and the
  // pointers in the tables above refer to them.
  decorator->destroy(true);
}

TEST(OvNodeInfoDecoratorShaderTest, AnOwnShaderServesOneOverlayOfOneDecorator)
{
  OvNode* node = OvNode::create();
  OvNodeInfoDecorator* decorator =
      OvNodeInfoDecorator::cast(OvNodeDecorator::create(OvNodeInfoDecorator::getType(), node));
  ASSERT_NE(decorator, nullptr);
  // The shader that each overlay uses until its own one is asked for; the checks further down
  // compare against this pointer.
  const OvGraphics::OvShader* shared = OvNodeInfoDecorator::getDefaultShader();
  EXPECT_EQ(shared->getName(), "OvNodeInfoDecorator::sShader");
  ASSERT_NE(shared->getMaterial(), nullptr);
  EXPECT_EQ(shared->getMaterial()->getName(), "OvNodeInfoDecorator::sMaterial");
  EXPECT_EQ(shared->getMaterialActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(shared->getOffsetFunctionActivation(), OvFoundation::eEnabled);
  // The offset applies to polygons drawn as lines, which is how the bound's box is drawn: its
  // primitive has the polygon mode eLine with quads.
  EXPECT_EQ(shared->getOffsetFunction().getMode(), OvGraphics::OvOffsetFunction::ePolygonLine);
  EXPECT_FLOAT_EQ(shared->getOffsetFunction().getOffset(), -1.0f);
  EXPECT_FLOAT_EQ(shared->getOffsetFunction().getBias(), 0.0f);
  EXPECT_FLOAT_EQ(shared->getMaterial()->getEmissive().getRed(), 1.0f);
  EXPECT_FLOAT_EQ(shared->getMaterial()->getEmissive().getAlpha(), 1.0f);

  // The first edit call makes a shader for this overlay and puts it into the overlay's command;
  // later calls return the same one. The plain getters never make one, so they keep returning the
  // shared shader for the other overlays.
  OvGraphics::OvShader* own = decorator->editLocalBoundShader();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->getName(), "OvNodeInfoDecorator::sLocalBoundShader");
  EXPECT_EQ(decorator->editLocalBoundShader(), own) << "made once";
  EXPECT_EQ(decorator->getLocalBoundShader(), own);
  EXPECT_EQ(decorator->getLocalBoundCommand().getShader(), own);
  EXPECT_EQ(decorator->getAxisAlignedBoundShader(), shared);
  EXPECT_EQ(decorator->getLocalFrameShader(), shared);
  EXPECT_EQ(decorator->getAxisAlignedBoundCommand().getShader(), shared);
  // These two calls give their overlays shaders of their own, so they must stay below the checks
  // that those overlays still use the shared one.
  EXPECT_EQ(decorator->editAxisAlignedBoundShader()->getName(), "OvNodeInfoDecorator::sWorldBoundShader");
  EXPECT_EQ(decorator->editLocalFrameShader()->getName(), "OvNodeInfoDecorator::sLocalFrameShader");
  decorator->destroy(true);
}

// Counts the ends of the objects it watches.
class OvEndCounter : public OvFoundation::OvObject
{
public:
  // The four argument types must match those of seen(), or the slot cannot be built from it.
  typedef OvFoundation::OvSlot4<OvEndCounter, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                                const std::string&, unsigned>
      OvEndSlot;
  // One counter can watch several objects; the slots all lead to the same seen() and the same
  // total. The counter has to outlive the objects it watches or their last signal.
  void watch(OvFoundation::OvObject& object)
  {
    object.editModifiedSignal().connect(OvEndSlot(this, &OvEndCounter::seen));
  }
  // Called for any modification of a watched object; only the destroyed type counts, so renames
  // and other changes leave the total as it is.
  void seen(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType type, const std::string&, unsigned)
  {
    if (type == OvFoundation::eObjectDestroyed)
      ++mEnded;
  }
  int mEnded = 0;
};

TEST(OvNodeInfoDecoratorSharingTest, TheLastDecoratorEndsTheSharedObjectsAndTheNextMakesThemAgain)
{
  OvNode* first = OvNode::create();
  OvNode* second = OvNode::create();
  OvNodeInfoDecorator* a = OvNodeInfoDecorator::cast(OvNodeDecorator::create(OvNodeInfoDecorator::getType(), first));
  OvNodeInfoDecorator* b = OvNodeInfoDecorator::cast(OvNodeDecorator::create(OvNodeInfoDecorator::getType(), second));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The cleaner exists while decorators do, and is checked before either of them is destroyed.
  ASSERT_NE(OvNodeInfoDecorator::getGraphicsObjectCleaner(), nullptr);
  EXPECT_EQ(a->getAxisAlignedBoundCommand().getGeometry(), b->getAxisAlignedBoundCommand().getGeometry());
  EXPECT_EQ(a->getLocalFrameCommand().getGeometry(), b->getLocalFrameCommand().getGeometry());
  EXPECT_EQ(a->getAxisAlignedBoundShader(), b->getAxisAlignedBoundShader());

  // Declared before the decorators are destroyed and alive until the test returns, so it is there
  // when the shared objects signal their end.
  OvEndCounter counter;
  const OvGraphics::OvGraphicsObject* shared[] = {
      OvNodeInfoDecorator::getBoxBoundGeometry(), OvNodeInfoDecorator::getPointBoxBoundGeometry(),
      OvNodeInfoDecorator::getLocalFrameGeometry(), OvNodeInfoDecorator::getDefaultShader(),
      OvNodeInfoDecorator::getDefaultEnvironment()};
  // The getters return const objects, but connecting to a signal changes the object, hence the
  // cast.
  for (const OvGraphics::OvGraphicsObject* object : shared)
    counter.watch(*const_cast<OvGraphics::OvGraphicsObject*>(object));
  // The first of two decorators leaves, so the count must stay at 0; it may reach 5 only when the
  // second one goes.
  a->destroy(true);
  EXPECT_EQ(counter.mEnded, 0) << "the second decorator still holds them";
  b->destroy(true);
  EXPECT_EQ(counter.mEnded, 5) << "the last one ends all five";

  OvNode* third = OvNode::create();
  OvNodeInfoDecorator* c = OvNodeInfoDecorator::cast(OvNodeDecorator::create(OvNodeInfoDecorator::getType(), third));
  ASSERT_NE(c, nullptr);
  const OvGraphics::OvGeometry* box = c->getAxisAlignedBoundCommand().getGeometry();
  ASSERT_NE(box, nullptr);
  // Compared with what the getter returns now and not with the earlier pointer: that object has
  // ended, and its address may be in use again, so neither equality nor difference would prove
  // anything.
  EXPECT_EQ(box, OvNodeInfoDecorator::getBoxBoundGeometry());
  EXPECT_EQ(box->getNbPrimitives(), 1u) << "built again, whole";
  EXPECT_EQ(c->getLocalFrameCommand().getGeometry()->getNbPrimitives(), 1u);
  c->destroy(true);
}

TEST_F(OvNodeInfoDecoratorTest, TheFlagsTravelWithClonesAndFiles)
{
  OvNodeInfoDecorator* decorator = decorate(new OvFoundation::OvSphere<double>(OvVec3d(0, 0, 0), 1.0));
  ASSERT_NE(decorator, nullptr);
  // The starting state is checked first, because it gives the changes below their meaning: the
  // bound is shown, the other two are hidden.
  EXPECT_TRUE(decorator->isAxisAlignedBoundVisible());
  EXPECT_FALSE(decorator->isLocalBoundVisible());
  EXPECT_FALSE(decorator->isLocalFrameVisible());
  // Two flags are turned away from their defaults, so a copy that fell back to the defaults would
  // fail on both. The local bound's flag stays at false to show that it is not swept along.
  decorator->setAxisAlignedBoundVisible(false);
  decorator->setLocalFrameVisible(true);
  mLeaf->setName("leaf");

  std::vector<OvNodeInterface*> copies;
  std::vector<const char*> names;
  // The copies are gathered before any is checked, with their names at the same index, so that the
  // clone and the loaded files go through the same checks.
  copies.push_back(decorator->clone(true));
  names.push_back("clone");
  for (const Testing::OvObjectFileEncoding& encoding : Testing::cObjectFileEncodings) {
    copies.push_back(OvNodeInterface::cast(encoding.load(encoding.save(decorator))));
    names.push_back(encoding.name);
  }
  for (unsigned i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE(names[i]);
    OvNodeInfoDecorator* copy = OvNodeInfoDecorator::cast(copies[i]);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isAxisAlignedBoundVisible());
    EXPECT_FALSE(copy->isLocalBoundVisible());
    EXPECT_TRUE(copy->isLocalFrameVisible());
    ASSERT_NE(copy->getDecoratedNode(), nullptr);
    EXPECT_EQ(copy->getDecoratedNode()->getName(), "leaf");
    // The copy decorates a leaf of its own with the same name. The next check follows the link the
    // other way, from that leaf back to the copy.
    EXPECT_NE(copy->getDecoratedNode(), mLeaf);
    EXPECT_EQ(copy->getDecoratedNode()->getTopDecorator(), copy);
    // The copies do not belong to the fixture's group, so TearDown would not reach them.
    copy->destroy(true);
  }
}

TEST(OvNodeInfoDecoratorRegistryTest, DecoratesAnyNodeAndIsReachedByName)
{
  // The associated type is the interface itself, not a particular node class, which is what lets
  // the decorator sit on any node.
  EXPECT_EQ(&OvNodeDecorator::getAssociatedNodeType(OvNodeInfoDecorator::getType()), &OvNodeInterface::getType());
  OvNode* node = OvNode::create();
  OvNodeInfoDecorator* decorator =
      OvNodeInfoDecorator::cast(OvNodeDecorator::create(OvNodeInfoDecorator::getType(), node));
  ASSERT_NE(decorator, nullptr);
  const struct
  {
    const char* attribute;
    // Pairs the attribute's name with the getter it should drive, so a name wired to another flag
    // shows up as a wrong value.
    bool (OvNodeInfoDecorator::*read)() const;
  } cases[] = {{"AxisAlignedBoundVisible", &OvNodeInfoDecorator::isAxisAlignedBoundVisible},
               {"LocalBoundVisible", &OvNodeInfoDecorator::isLocalBoundVisible},
               {"LocalFrameVisible", &OvNodeInfoDecorator::isLocalFrameVisible}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    // Both values are written, so at least one of them is a real change whatever the flag was
    // before. The axis-aligned bound starts as true, so there it is the write of false that proves
    // the setter works.
    for (bool value : {true, false}) {
      ASSERT_TRUE(decorator->setAttributeValue(c.attribute, OvFoundation::OvField(value)));
      EXPECT_EQ((decorator->*c.read)(), value);
    }
  }
  decorator->destroy(true);
}

// A leaf with a 2-unit box bound at the origin under a scene, its bound drawn by a node
// information decorator, seen by a camera 5 units out on an EGL canvas of 64 x 64 over black.
class OvNodeInfoDecoratorFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    // A fatal assertion inside a helper only leaves the helper. The wrapper makes SetUp stop as
    // well, so that mCamera and mScene are not used after a failed start.
    ASSERT_NO_FATAL_FAILURE(startFrontScene(cSize, 8));
    // Opaque black is what countPixels() takes as empty; any other background would be counted as
    // drawn.
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 0, 1));
    mLeaf = OvVolumeLeaf::create(new OvFoundation::OvBox<double>(OvVec3d(0, 0, 0), OvVec3d(2, 2, 2)));
    mLeaf->setName("leaf");
    ASSERT_TRUE(mScene->insertChild(mLeaf, 1));
    mDecorator = OvNodeInfoDecorator::cast(OvNodeDecorator::create(OvNodeInfoDecorator::getType(), mLeaf));
    ASSERT_NE(mDecorator, nullptr);
    // The log is static and may hold names from earlier tests.
    OvVolumeLeaf::msLog.clear();
  }
  // The pixels read white, and those that are neither white nor black.
  void countPixels(int& white, int& other)
  {
    white = 0;
    other = 0;
    // OpenGL calls act on the current context, so the canvas's device is made current before its
    // default framebuffer is bound and read.
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    std::vector<unsigned char> rgba(cSize * cSize * 4);
    // Rows are packed without padding, so pixel i begins at byte 4 * i of the 64 x 64 x 4 = 16384
    // bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, cSize, cSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int i = 0; i < cSize * cSize; ++i) {
      const unsigned char* p = &rgba[4 * i];
      // White means exactly 255 in all three colours; alpha is left out. A blended or tinted edge
      // lands in the other count, which callers expect to be 0.
      if (p[0] == 255 && p[1] == 255 && p[2] == 255)
        ++white;
      else if (p[0] != 0 || p[1] != 0 || p[2] != 0)
        ++other;
    }
  }

  static constexpr int cSize = 64;
  OvVolumeLeaf* mLeaf = nullptr;
  OvNodeInfoDecorator* mDecorator = nullptr;
};

TEST_F(OvNodeInfoDecoratorFrameTest, TheOutlineIsWhiteAndARefusedPassLabelHidesItInScenePassesOnly)
{
  // Held by a counting pointer for the whole loop, as several cases hand the same object to the
  // decorator.
  OvFoundation::OvRCPointer<OvGraphics::OvLabelActivation> refuseAll = new OvGraphics::OvLabelActivation;
  refuseAll->setDefaultActivation(false);
  const struct
  {
    const char* name;
    bool sceneView;
    bool refused;
    bool outline;
  } cases[] = {
      {"camera pass", false, false, true},
      {"camera pass with a refused label", false, true, false},
      {"scene view with a refused label", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set in every case, also to null, so that no case inherits the label activation of the one
    // before.
    mDecorator->setNodeInfoLabelActivation(c.refused ? refuseAll.editPointer() : nullptr);
    // A refused label hides the outline in a camera pass but not in a scene view, so the last case
    // expects white pixels although it refuses the label.
    if (c.sceneView) {
      OvSceneView* view = OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
      view->setCameraNode(mCamera);
      ASSERT_TRUE(mCanvas->insertGraphicsView(view, -1));
    } else {
      ASSERT_NO_FATAL_FAILURE(showCameraPass());
    }
    OvVolumeLeaf::msLog.clear();
    mCanvas->render();
    mCanvas->render();
    int white = 0, other = 0;
    countPixels(white, other);
    // Only whether there are white pixels is compared, since their number depends on how lines are
    // rasterized.
    EXPECT_EQ(white > 0, c.outline) << white << " white pixels";
    EXPECT_EQ(other, 0) << "the outline is white on black";
    EXPECT_NE(OvVolumeLeaf::msLog.find("leaf"), std::string::npos) << "the node itself is drawn";
    // A fresh canvas for the next case.
    mCanvas.reset();
    // The old canvas is released before this one is built; assigning alone would build the new one
    // while the old still existed.
    mCanvas = std::make_unique<OvGraphics::OvCanvas>(cSize, cSize);
    ASSERT_TRUE(mCanvas->initialize(OvGraphics::Testing::makeFormat(cSize, cSize), false));
  }
  // Taken off the decorator before refuseAll leaves its scope.
  mDecorator->setNodeInfoLabelActivation(nullptr);
  // Passes only if the fixture collected no reports while the frames were drawn.
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

TEST_F(OvNodeInfoDecoratorFrameTest, ANewDecoratorShowsTheBoundAloneAndTheAxesOnceAsked)
{
  ASSERT_NO_FATAL_FAILURE(showCameraPass());
  const struct
  {
    const char* name;
    bool box;
    bool frame;
  } cases[] = {{"new: the bound alone", true, false}, {"the axes alone", false, true}, {"both", true, true}};
  // Kept in the order of the cases: 0 for the box, 1 for the axes, 2 for both. The last two checks
  // rely on that order.
  std::vector<int> whites;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In the first case both calls set the value a new decorator already has, so that frame shows
    // the default look.
    mDecorator->setAxisAlignedBoundVisible(c.box);
    mDecorator->setLocalFrameVisible(c.frame);
    mCanvas->render();
    mCanvas->render();
    int white = 0, other = 0;
    countPixels(white, other);
    EXPECT_GT(white, 0);
    whites.push_back(white);
  }
  EXPECT_TRUE(OvNodeInfoDecorator::cast(mLeaf->editTopDecorator()) == mDecorator);
  // The axes add pixels of their own to the box's.
  EXPECT_GT(whites[2], whites[0]);
  EXPECT_GT(whites[2], whites[1]);
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

// The axes of a box bound reach beyond it (0.6 of its size from the node's origin, past the
// half of it that the box spans): a camera that frames only the X beyond the leaf's box, from
// the origin's (-1, -1, -1) to (1, 1, 1), still sees it, as soon as the axes are shown and
// until they are hidden again, while the leaf's own bound stays out of its frustum.
TEST_F(OvNodeInfoDecoratorFrameTest, TheAxesShowWhereTheyReachBeyondTheNodesBound)
{
  // With the box hidden, white pixels can only come from the axes.
  mDecorator->setAxisAlignedBoundVisible(false);
  // The leaf's largest side is 2, so the scale is about 1.2. The factor is widened from float just
  // as the overlay's scale is.
  const double scale = double(0.6f) * 2.0;
  // The centre of the X letter's box, scaled: x = 1.05 x 1.2 = 1.26 and y = 0.4971 x 1.2, about
  // 0.597.
  const double x = (0.9914 + 1.1086) / 2 * scale, y = (0.433 + 0.5612) / 2 * scale;
  // A view 0.3 wide around x = 1.26 covers about 1.11 to 1.41. The leaf's box ends at x = 1 and
  // stays outside, while the letter, from about 1.19 to 1.33, fits in.
  mCamera->setOrthographic(0.3, 1.0, 100.0);
  mCamera->setPosition(OvVec3d(x, y, 20));
  ASSERT_NO_FATAL_FAILURE(showCameraPass());
  // The changes run both ways and back again, so a culling bound that is kept from the previous
  // state fails in one direction or the other.
  for (const bool shown : {false, true, false, true}) {
    SCOPED_TRACE(shown ? "axes shown" : "axes hidden");
    mDecorator->setLocalFrameVisible(shown);
    mCanvas->render();
    mCanvas->render();
    int white = 0, other = 0;
    countPixels(white, other);
    // The X's strokes cross in the middle of the picture.
    EXPECT_EQ(white > 0, shown) << white << " white pixels";
    EXPECT_EQ(other, 0);
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

// The axes' letters read as X, Y and Z to an author who looks at each letter's plane from the
// side its axes turn towards: X and Y in the plane z = 0 seen from +z (x to the right, y up),
// Z in the plane x = 0 seen from +x (then -z runs to the right, y up). Each case looks at one
// letter through an orthographic camera framing the letter's box, and reads the strokes at
// points of the box, (0, 0) its lower left corner and (1, 1) its upper right as seen.
TEST_F(OvNodeInfoDecoratorFrameTest, TheAxesLettersReadFromTheAxesSide)
{
  // A point as fractions of the letter's box as seen, and whether a stroke covers it.
  struct OvStrokePoint
  {
    double u, v;
    bool stroke;
  };
  struct Row
  {
    const char* name;
    bool fromX; // seen from +x, else from +z
    // The letter's box in the local frame's unit coordinates: across (x, or z), then up (y).
    double across0, across1, up0, up1;
    std::vector<OvStrokePoint> points;
  };
  // The empty points tell a wrong letter apart. An upside-down Y would have its stem at (0.5,
  // 0.85) and not at (0.5, 0.15). A mirrored Z would run its diagonal from the upper left to the
  // lower right and miss (0.7, 0.7) and (0.3, 0.3).
  const Row rows[] = {
      // Both diagonals cross in the middle; nothing between the upper and the lower arms.
      {"X", false, 0.9914, 1.1086, 0.433, 0.5612, {{0.5, 0.5, true}, {0.5, 0.85, false}, {0.5, 0.15, false}}},
      // Two arms to the upper corners, a stem down the middle: nothing beside the stem.
      {"Y",
       false,
       0.4412,
       0.5588,
       1.05,
       1.1782,
       {{0.5, 0.15, true}, {0.12, 0.15, false}, {0.88, 0.15, false}, {0.5, 0.85, false}}},
      // Top and bottom bars, the diagonal from the upper right corner to the lower left.
      {"Z",
       true,
       0.9993,
       1.1007,
       0.433,
       0.5612,
       {{0.7, 0.7, true}, {0.3, 0.3, true}, {0.3, 0.65, false}, {0.7, 0.35, false}, {0.5, 0.92, true}}},
  };
  // A leaf whose box bound, from the origin to (3, 3, 3), holds its letters: its frame is
  // scaled by 0.6 x 3. The fixture's leaf shows nothing.
  mDecorator->setAxisAlignedBoundVisible(false);
  OvVolumeLeaf* leaf = OvVolumeLeaf::create(new OvFoundation::OvBox<double>(OvVec3d(1.5, 1.5, 1.5), OvVec3d(3, 3, 3)));
  ASSERT_TRUE(mScene->insertChild(leaf, ~0u));
  OvNodeInfoDecorator* decorator =
      OvNodeInfoDecorator::cast(OvNodeDecorator::create(OvNodeInfoDecorator::getType(), leaf));
  ASSERT_NE(decorator, nullptr);
  // About 1.8. The farthest letter edge, 1.1782 x 1.8 or about 2.12, stays below the leaf's 3, so
  // the leaf's own bound already contains the letters.
  const double scale = double(0.6f) * 3.0;
  decorator->setAxisAlignedBoundVisible(false);
  decorator->setLocalFrameVisible(true);
  ASSERT_NO_FATAL_FAILURE(showCameraPass());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The letter's centre in world units, where the camera is aimed. For X this is 1.05 x 1.8 =
    // 1.89 across and 0.4971 x 1.8, about 0.895, up.
    const double across = (row.across0 + row.across1) / 2 * scale;
    const double up = (row.up0 + row.up1) / 2 * scale;
    // Slightly more than a letter: 0.1282 x 1.8 is about 0.231 high, which fills some 49 of the 64
    // pixels and leaves a margin around it.
    const double height = 0.3;
    mCamera->setOrthographic(height, 1.0, 100.0);
    if (row.fromX) {
      mCamera->setPosition(OvVec3d(20, up, across));
      // A quarter turn about y swings the view from -z to -x, which puts -z on the right of the
      // picture.
      mCamera->setOrientation(OvFoundation::OvQuat<double>(OvVec3d(0, 1, 0), M_PI / 2));
    } else {
      mCamera->setPosition(OvVec3d(across, up, 20));
      // Sets the unturned orientation explicitly, so a row does not depend on which letter was
      // looked at before it.
      mCamera->setOrientation(OvFoundation::OvQuat<double>(OvVec3d(0, 0, 1), 0.0));
    }
    mCanvas->render();
    mCanvas->render();
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    std::vector<unsigned char> rgba(cSize * cSize * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, cSize, cSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (const OvStrokePoint& point : row.points) {
      SCOPED_TRACE(testing::Message() << "at (" << point.u << ", " << point.v << ") of the letter");
      // The point as seen: from +x, the letter's box runs to the right towards -z.
      const double x = (point.u - 0.5) * (row.across1 - row.across0) * scale;
      // The offset from the picture's centre. For X at v = 0.85 it is 0.35 x 0.1282 x 1.8, about
      // 0.081.
      const double y = (row.up0 + point.v * (row.up1 - row.up0)) * scale - up;
      // Pixel i has its centre at i + 0.5, so half a pixel is taken off before rounding. The 0.081
      // above becomes 17.2 pixels in the vertical direction, and 32 + 17.2 - 0.5 rounds to row 49.
      const int px = int(std::lround(cSize / 2.0 + x / height * cSize - 0.5));
      const int py = int(std::lround(cSize / 2.0 + y / height * cSize - 0.5));
      // Guards the index into the pixel array below.
      ASSERT_TRUE(px >= 0 && px < cSize && py >= 0 && py < cSize);
      // glReadPixels delivers the bottom row first, so py grows upwards like v and needs no flip.
      const unsigned char* pixel = &rgba[4 * (py * cSize + px)];
      EXPECT_EQ(pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255, point.stroke)
          << "pixel (" << px << ", " << py << ") reads " << int(pixel[0]) << ", " << int(pixel[1]) << ", "
          << int(pixel[2]);
    }
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

} // namespace OvNodeInfoDecoratorTestCases
