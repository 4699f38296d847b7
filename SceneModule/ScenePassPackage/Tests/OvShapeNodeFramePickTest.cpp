#include "ScenePassPackage/OvShapeNode.h"

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvAttributeDecorator.h"
#include "SceneGraphPackage/OvFrustumIntersectVisitor.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvNodeInfoDecorator.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvTransformNode.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvCylinder.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvSphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Picks through stacks of frames that move, scale, mirror and turn what they hold: the hits
// come back in world units, the nearest of several is the nearest in the world, and a frame
// moved, hidden or emptied after a pick is where the next pick finds it.
namespace OvShapeNodeFramePickTesting {

using OvFoundation::OvQuat;
using OvFoundation::OvVec3;
using OvGraphics::OvIntersected;
using OvScene::OvGroupNode;
using OvScene::OvIntersectedNode;
using OvScene::OvShapeNode;
using OvScene::OvTransformNode;

::testing::Environment* const gFramePickEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// A shape holding one quad over [x0, x1] x [y0, y1] at z = 0.
OvShapeNode* makeQuadShape(const std::string& name, float x0, float x1, float y0, float y1)
{
  OvShapeNode* shape = OvShapeNode::create();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(x0, x1, y0, y1, {0, 255, 0, 255}), ~0u);
  shape->setGeometry(geometry);
  shape->setName(name);
  return shape;
}

// One frame of a stack: its position, scale and a turn about z (radians).
struct OvFrameStep
{
  OvVec3<double> position;
  OvVec3<double> scale;
  double turnZ;
};

OvTransformNode* makeFrame(const OvFrameStep& step)
{
  OvTransformNode* frame = OvTransformNode::create();
  frame->setPosition(step.position);
  frame->setScale(step.scale);
  if (step.turnZ != 0)
    frame->setOrientation(OvQuat<double>(OvVec3<double>(0, 0, 1), step.turnZ));
  return frame;
}

// Hangs the frames one below the other under parent and the shape below the last; answers
// the outermost frame.
OvTransformNode* hangBelowFrames(OvGroupNode* parent, const std::vector<OvFrameStep>& steps, OvShapeNode* shape)
{
  OvGroupNode* holder = parent;
  OvTransformNode* outermost = nullptr;
  for (const OvFrameStep& step : steps) {
    OvTransformNode* frame = makeFrame(step);
    holder->insertChild(frame, ~0u);
    if (outermost == nullptr)
      outermost = frame;
    holder = frame;
  }
  holder->insertChild(shape, ~0u);
  return outermost;
}

// Straight down -z from height 10 above (x, y).
OvFoundation::OvRay<double> downRay(double x, double y)
{
  return OvFoundation::OvRay<double>(OvVec3<double>(x, y, 10), OvVec3<double>(0, 0, -1));
}

// Both faces count, so that mirroring frames change nothing about what is hit.
OvGraphics::OvIntersectionContext bothFaces(bool nearestOnly)
{
  return OvGraphics::OvIntersectionContext(false, nearestOnly, nullptr, false, false);
}

void pickInto(OvScene::OvNodeInterface* root, const OvFoundation::OvRay<double>& ray, bool nearestOnly,
              std::vector<OvIntersected*>& records)
{
  root->pick(ray, records, bothFaces(nearestOnly), static_cast<const OvScene::OvScenePass*>(nullptr), nullptr);
}

void destroyRecords(std::vector<OvIntersected*>& records)
{
  for (OvIntersected* record : records)
    record->destroy();
  records.clear();
}

std::string nameOf(const OvIntersected* record)
{
  const OvIntersectedNode* onNode = OvIntersectedNode::cast(record);
  return onNode != nullptr && onNode->getNode() != nullptr ? onNode->getNode()->getName() : std::string("-");
}

const double cQuarterTurn = std::acos(0.0);

// A hit through a stack of frames is reported where the stack puts the quad in the world, at
// the world distance from the ray's origin; just past the placed quad's edge nothing is hit.
TEST(OvShapeNodeFramePickTest, HitsThroughStacksOfFramesAreInWorldUnits)
{
  const OvVec3<double> one(1, 1, 1);
  struct Case
  {
    const char* name;
    std::vector<OvFrameStep> frames;
    float quad[4]; // x0, x1, y0, y1 in the shape's own axes
    double rayX, rayY;
    bool hit;
    OvVec3<double> point; // in the world, when hit
  };
  const Case cases[] = {
      {"scaled by two",
       {{OvVec3<double>(0, 0, -2), OvVec3<double>(2, 2, 2), 0}},
       {-1, 1, -1, 1},
       1.5,
       0.5,
       true,
       OvVec3<double>(1.5, 0.5, -2)},
      {"scaled by two, past the placed edge",
       {{OvVec3<double>(0, 0, -2), OvVec3<double>(2, 2, 2), 0}},
       {-1, 1, -1, 1},
       2.5,
       0.5,
       false,
       {}},
      {"shrunk tenfold",
       {{OvVec3<double>(0, 0, 5), OvVec3<double>(0.1, 0.1, 0.1), 0}},
       {-10, 10, -10, 10},
       0.9,
       0.9,
       true,
       OvVec3<double>(0.9, 0.9, 5)},
      {"shrunk tenfold, past the placed edge",
       {{OvVec3<double>(0, 0, 5), OvVec3<double>(0.1, 0.1, 0.1), 0}},
       {-10, 10, -10, 10},
       1.1,
       0.9,
       false,
       {}},
      {"moved inside a frame scaled by two",
       {{OvVec3<double>(0, 0, 0), OvVec3<double>(2, 2, 2), 0}, {OvVec3<double>(1, 0, 1), one, 0}},
       {-1, 1, -1, 1},
       3.5,
       0.5,
       true,
       OvVec3<double>(3.5, 0.5, 2)},
      {"moved inside a frame scaled by two, where the unscaled move would put it",
       {{OvVec3<double>(0, 0, 0), OvVec3<double>(2, 2, 2), 0}, {OvVec3<double>(1, 0, 1), one, 0}},
       {-1, 1, -1, 1},
       -0.5,
       0.5,
       false,
       {}},
      {"stretched along z above a moved frame",
       {{OvVec3<double>(0, 0, 0), OvVec3<double>(1, 1, 3), 0}, {OvVec3<double>(0, 0, 1), one, 0}},
       {-1, 1, -1, 1},
       0.5,
       0.5,
       true,
       OvVec3<double>(0.5, 0.5, 3)},
      {"mirrored in x",
       {{OvVec3<double>(5, 0, 0), OvVec3<double>(-1, 1, 1), 0}},
       {0, 1, 0, 1},
       4.5,
       0.5,
       true,
       OvVec3<double>(4.5, 0.5, 0)},
      {"mirrored in x, where the unmirrored quad would be",
       {{OvVec3<double>(5, 0, 0), OvVec3<double>(-1, 1, 1), 0}},
       {0, 1, 0, 1},
       5.5,
       0.5,
       false,
       {}},
      {"turned a quarter about z",
       {{OvVec3<double>(0, 0, -1), one, cQuarterTurn}},
       {0, 2, 0, 1},
       -0.5,
       1.5,
       true,
       OvVec3<double>(-0.5, 1.5, -1)},
      {"turned a quarter about z, where the unturned quad would be",
       {{OvVec3<double>(0, 0, -1), one, cQuarterTurn}},
       {0, 2, 0, 1},
       0.5,
       0.5,
       false,
       {}},
      {"mirrored and stretched inside a turned frame",
       {{OvVec3<double>(0, 0, 0), one, cQuarterTurn}, {OvVec3<double>(0, 0, -3), OvVec3<double>(-2, 1, 1), 0}},
       {0, 1, 0, 1},
       -0.5,
       -1.5,
       true,
       OvVec3<double>(-0.5, -1.5, -3)},
      {"mirrored and stretched inside a turned frame, on the unmirrored side",
       {{OvVec3<double>(0, 0, 0), one, cQuarterTurn}, {OvVec3<double>(0, 0, -3), OvVec3<double>(-2, 1, 1), 0}},
       {0, 1, 0, 1},
       -0.5,
       1.5,
       false,
       {}},
      // The quad's two triangles share the diagonal from (x0, y0) to (x1, y1): a ray through
      // it meets one of them, also after the frames' rounding.
      {"on the diagonal between the two triangles", {}, {0, 1, 0, 1}, 0.5, 0.5, true, OvVec3<double>(0.5, 0.5, 0)},
      {"on the diagonal, under a turned, scaled and moved frame",
       {{OvVec3<double>(1, 2, -1), OvVec3<double>(3, 3, 3), 0.3}},
       {0, 1, 0, 1},
       1 + 1.5 * std::cos(0.3) - 1.5 * std::sin(0.3),
       2 + 1.5 * std::sin(0.3) + 1.5 * std::cos(0.3),
       true,
       OvVec3<double>(1 + 1.5 * std::cos(0.3) - 1.5 * std::sin(0.3), 2 + 1.5 * std::sin(0.3) + 1.5 * std::cos(0.3),
                      -1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* root = OvGroupNode::create();
    OvShapeNode* shape = makeQuadShape("quad", c.quad[0], c.quad[1], c.quad[2], c.quad[3]);
    hangBelowFrames(root, c.frames, shape);

    std::vector<OvIntersected*> records;
    pickInto(root, downRay(c.rayX, c.rayY), true, records);
    ASSERT_EQ(records.size(), c.hit ? 1u : 0u);
    if (c.hit) {
      EXPECT_EQ(nameOf(records[0]), "quad");
      const OvVec3<double>& at = records[0]->getIntersectionPoint().position;
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(at[axis], c.point[axis], 1e-6) << "axis " << axis;
      EXPECT_NEAR(records[0]->getDistance(), 10.0 - c.point[2], 1e-6) << "the distance along the ray in the world";
    }
    destroyRecords(records);
    root->destroy();
  }
}

// Of two quads on the ray, each below a frame of its own scale, the nearer in the world is
// the one kept, whichever comes first in the graph; with every hit kept both come back,
// nearer first, each at its world distance.
TEST(OvShapeNodeFramePickTest, TheNearestHitIsTheNearestInTheWorldWhateverTheScales)
{
  struct OvPlacedQuad
  {
    OvFrameStep frame;
    float half; // the quad spans [-half, half] on x and y in its own axes
  };
  struct Case
  {
    const char* name;
    OvPlacedQuad nearQuad, farQuad;
    bool nearFirstInGraph;
  };
  const OvVec3<double> one(1, 1, 1);
  const OvPlacedQuad shrunkAt5 = {{OvVec3<double>(0, 0, 5), OvVec3<double>(0.1, 0.1, 0.1), 0}, 10};
  const OvPlacedQuad plainAt5 = {{OvVec3<double>(0, 0, 5), one, 0}, 1};
  const OvPlacedQuad plainAt0 = {{OvVec3<double>(0, 0, 0), one, 0}, 1};
  const OvPlacedQuad magnifiedAt0 = {{OvVec3<double>(0, 0, 0), OvVec3<double>(10, 10, 10), 0}, 0.1f};
  const OvPlacedQuad mirroredAt0 = {{OvVec3<double>(0, 0, 0), OvVec3<double>(-4, 4, 4), 0}, 0.25f};
  const Case cases[] = {
      {"shrunk near quad, plain far quad, far first", shrunkAt5, plainAt0, false},
      {"shrunk near quad, plain far quad, near first", shrunkAt5, plainAt0, true},
      {"plain near quad, magnified far quad, far first", plainAt5, magnifiedAt0, false},
      {"plain near quad, magnified far quad, near first", plainAt5, magnifiedAt0, true},
      {"shrunk near quad, mirrored and magnified far quad, far first", shrunkAt5, mirroredAt0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool nearestOnly : {true, false}) {
      SCOPED_TRACE(nearestOnly ? "nearest hit only" : "every hit");
      OvGroupNode* root = OvGroupNode::create();
      const OvPlacedQuad* order[2] = {&c.farQuad, &c.nearQuad};
      if (c.nearFirstInGraph)
        std::swap(order[0], order[1]);
      for (const OvPlacedQuad* placed : order)
        hangBelowFrames(root, {placed->frame},
                        makeQuadShape(placed == &c.nearQuad ? "near" : "far", -placed->half, placed->half,
                                      -placed->half, placed->half));

      std::vector<OvIntersected*> records;
      pickInto(root, downRay(0.05, 0.11), nearestOnly, records);
      std::vector<std::string> names;
      for (const OvIntersected* record : records)
        names.push_back(nameOf(record));
      const std::vector<std::string> expected =
          nearestOnly ? std::vector<std::string>{"near"} : std::vector<std::string>{"near", "far"};
      EXPECT_EQ(names, expected);
      if (!records.empty()) {
        EXPECT_NEAR(records[0]->getDistance(), 5.0, 1e-6);
      }
      if (records.size() > 1) {
        EXPECT_NEAR(records[1]->getDistance(), 10.0, 1e-6);
      }
      destroyRecords(records);
      root->destroy();
    }
  }
}

// A pick after a frame was moved, rescaled, hidden, made unpickable or had its shape taken
// away finds the quad where it is now; the bounds read by the first pick do not linger.
TEST(OvShapeNodeFramePickTest, APickAfterAnEditFindsTheQuadWhereItIsNow)
{
  struct OvScene3
  {
    OvGroupNode* root;
    OvTransformNode* outer;
    OvTransformNode* inner;
    OvShapeNode* shape;
  };
  struct Case
  {
    const char* name;
    std::function<void(OvScene3&)> edit;
    std::vector<double> hitXs, missXs; // rays down at (x, 0.5)
  };
  // Before any edit: the quad spans x in [3, 5] (inner frame at x = 4 under an outer one at 0).
  const Case cases[] = {
      {"nothing", [](OvScene3&) {}, {3.5, 4.5}, {0.5, 6.5}},
      {"outer frame moved",
       [](OvScene3& s) { s.outer->setPosition(OvVec3<double>(-4, 0, 0)); },
       {-0.5, 0.5},
       {3.5, 4.5}},
      {"outer frame scaled", [](OvScene3& s) { s.outer->setScale(OvVec3<double>(2, 1, 1)); }, {6.5, 9.5}, {3.5, 4.5}},
      {"inner frame's local frame set",
       [](OvScene3& s) { s.inner->setLocalFrame(OvFoundation::OvMat4<double>()); },
       {-0.5, 0.5},
       {3.5, 4.5}},
      {"inner frame's world frame set",
       [](OvScene3& s) {
         OvFoundation::OvMat4<double> frame;
         frame.setTranslation(OvVec3<double>(10, 0, 0));
         s.inner->setWorldFrame(frame);
       },
       {9.5, 10.5},
       {3.5, 4.5}},
      {"inner frame ignored", [](OvScene3& s) { s.inner->setIgnored(true); }, {}, {3.5, 4.5}},
      {"outer frame made unpickable", [](OvScene3& s) { s.outer->setPickable(false); }, {}, {3.5, 4.5}},
      {"shape taken out", [](OvScene3& s) { s.inner->removeChild(*s.shape, false)->destroy(); }, {}, {3.5, 4.5}},
      {"shape moved under the outer frame",
       [](OvScene3& s) { s.outer->insertChild(s.shape, ~0u); },
       {-0.5, 0.5},
       {3.5, 4.5}},
      {"inner frame moved to the root", [](OvScene3& s) { s.root->insertChild(s.inner, 0); }, {3.5, 4.5}, {0.5, 6.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvScene3 s;
    s.root = OvGroupNode::create();
    s.outer = OvTransformNode::create();
    s.inner = OvTransformNode::create();
    s.inner->setPosition(OvVec3<double>(4, 0, 0));
    s.shape = makeQuadShape("quad", -1, 1, -1, 1);
    s.root->insertChild(s.outer, ~0u);
    s.outer->insertChild(s.inner, ~0u);
    s.inner->insertChild(s.shape, ~0u);

    // Every bound is read once before the edit.
    std::vector<OvIntersected*> records;
    pickInto(s.root, downRay(4, 0.5), true, records);
    ASSERT_EQ(records.size(), 1u);
    destroyRecords(records);

    c.edit(s);
    for (double x : c.hitXs) {
      pickInto(s.root, downRay(x, 0.5), true, records);
      EXPECT_EQ(records.size(), 1u) << "x " << x;
      destroyRecords(records);
    }
    for (double x : c.missXs) {
      pickInto(s.root, downRay(x, 0.5), true, records);
      EXPECT_EQ(records.size(), 0u) << "x " << x;
      destroyRecords(records);
    }
    s.root->destroy();
  }
}

// Looks down -z from the near plane z = 9 to the far plane z = -10, over x and y in
// [x0, x1] x [y0, y1].
OvFoundation::OvFrustum<double> downFrustum(double x0, double x1, double y0, double y1)
{
  typedef OvFoundation::OvPlane<double> OvSide;
  const OvSide planes[6] = {OvSide(OvVec3<double>(0, 0, -1), OvVec3<double>(0, 0, 9)),
                            OvSide(OvVec3<double>(0, 0, 1), OvVec3<double>(0, 0, -10)),
                            OvSide(OvVec3<double>(1, 0, 0), OvVec3<double>(x0, 0, 0)),
                            OvSide(OvVec3<double>(-1, 0, 0), OvVec3<double>(x1, 0, 0)),
                            OvSide(OvVec3<double>(0, 1, 0), OvVec3<double>(0, y0, 0)),
                            OvSide(OvVec3<double>(0, -1, 0), OvVec3<double>(0, y1, 0))};
  return OvFoundation::OvFrustum<double>(planes);
}

// A thin strip along the shape's own x axis, turned an eighth about z by an inner frame and
// stretched four times along the world x axis by an outer one: in the world it runs along
// y = x / 4 for x in [-2.83, 2.83]. A frustum picks it where that strip crosses the
// frustum's box, and only there; a frame stack that bends planes wrongly would find it on
// the diagonal y = x instead.
TEST(OvShapeNodeFramePickTest, AFrustumFindsAShapeWhereAStretchedTurnedFramePutsIt)
{
  struct Case
  {
    const char* name;
    double x0, x1, y0, y1;
    bool found;
  };
  const Case cases[] = {
      {"over the strip at x 2.25", 2.0, 2.5, 0.4, 0.7, true},
      {"over the strip at x -2.25", -2.5, -2.0, -0.7, -0.4, true},
      {"a small box at the centre", -0.05, 0.05, -0.05, 0.05, true},
      {"just above the strip at x 2.25", 2.0, 2.5, 0.75, 1.0, false},
      {"on the diagonal, where an unstretched strip would be", 0.5, 1.0, 0.5, 1.0, false},
      {"past the end of the strip", 3.0, 3.5, 0.6, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* root = OvGroupNode::create();
    hangBelowFrames(root,
                    {{OvVec3<double>(0, 0, 0), OvVec3<double>(4, 1, 1), 0},
                     {OvVec3<double>(0, 0, 0), OvVec3<double>(1, 1, 1), cQuarterTurn / 2}},
                    makeQuadShape("strip", -1, 1, -0.05f, 0.05f));
    OvScene::OvFrustumIntersectVisitor visitor;
    visitor.setFrustum(downFrustum(c.x0, c.x1, c.y0, c.y1));
    OvScene::OvFrustumIntersectAction action;
    action.OvNodeAction::apply(visitor, root);
    EXPECT_EQ(visitor.getIntersectedObjects().size(), c.found ? 1u : 0u);
    if (c.found && !visitor.getIntersectedObjects().empty()) {
      EXPECT_EQ(nameOf(visitor.getIntersectedObjects()[0]), "strip");
    }
    visitor.initialize();
    root->destroy();
  }
}

// Frames that carry decorators place what they hold as bare frames do, before and after the
// frames move: the decorator stands in the parent's list, the frame's children keep their
// place in the world.
TEST(OvShapeNodeFramePickTest, DecoratedFramesPlaceTheirShapesAsBareOnesDo)
{
  struct Case
  {
    const char* name;
    std::vector<const OvFoundation::OvType*> outerDecorators, innerDecorators;
  };
  const Case cases[] = {
      {"bare frames", {}, {}},
      {"a level-of-detail decorator on the outer frame", {&OvScene::OvLODDecorator::getType()}, {}},
      {"an information decorator on the inner frame", {}, {&OvScene::OvNodeInfoDecorator::getType()}},
      {"two decorators on each frame",
       {&OvScene::OvNodeInfoDecorator::getType(), &OvScene::OvAttributeDecorator::getType()},
       {&OvScene::OvAttributeDecorator::getType(), &OvScene::OvLODDecorator::getType()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* root = OvGroupNode::create();
    OvTransformNode* outer = makeFrame({OvVec3<double>(2, 0, 0), OvVec3<double>(2, 2, 2), 0});
    OvTransformNode* inner = makeFrame({OvVec3<double>(1, 0, -1), OvVec3<double>(1, 1, 1), 0});
    OvShapeNode* shape = makeQuadShape("quad", -0.5f, 0.5f, -0.5f, 0.5f);
    ASSERT_TRUE(root->insertChild(outer, ~0u));
    ASSERT_TRUE(outer->insertChild(inner, ~0u));
    ASSERT_TRUE(inner->insertChild(shape, ~0u));
    for (const OvFoundation::OvType* type : c.outerDecorators)
      ASSERT_NE(OvScene::OvNodeDecorator::create(*type, outer), nullptr);
    for (const OvFoundation::OvType* type : c.innerDecorators)
      ASSERT_NE(OvScene::OvNodeDecorator::create(*type, inner), nullptr);

    // The quad spans x in [3, 5] at z = -2 (the inner frame at 2 + 2 * 1, scaled by 2).
    const struct
    {
      const char* name;
      std::function<void()> edit;
      double hitX, missX, y, z; // rays down at (hitX, y) and (missX, y)
    } steps[] = {
        {"as built", nullptr, 4.9, 5.1, 0.5, -2},
        {"outer frame moved by 3 along y", [&] { outer->setPosition(OvVec3<double>(2, 3, 0)); }, 4.9, 5.1, 3.5, -2},
        {"inner frame moved by 1 along x", [&] { inner->setPosition(OvVec3<double>(2, 0, -1)); }, 6.9, 7.1, 3.5, -2},
        {"outer frame scaled by 1", [&] { outer->setScale(OvVec3<double>(1, 1, 1)); }, 4.4, 4.6, 3.4, -1},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.name);
      if (step.edit)
        step.edit();
      std::vector<OvIntersected*> records;
      pickInto(root, downRay(step.hitX, step.y), true, records);
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(nameOf(records[0]), "quad");
      EXPECT_NEAR(records[0]->getIntersectionPoint().position[2], step.z, 1e-9);
      destroyRecords(records);
      pickInto(root, downRay(step.missX, step.y), true, records);
      EXPECT_EQ(records.size(), 0u);
      destroyRecords(records);
    }
    root->destroy();
  }
}

// A volume pick keeps the shapes whose bounds, where their frames put them, meet the volume,
// in walk order, whatever the kind of volume; a hidden frame hides its shape and the walk goes
// on past it.
TEST(OvShapeNodeFramePickTest, AVolumeFindsTheShapesWhereTheirFramesPutThem)
{
  // In the world: "hidden" over [-1, 1]^2 at z = 0 under an ignored frame; "moved" over
  // x [9, 11], y [-1, 1] at z = 0; "scaled" over x [-3, 3], y [7, 13] at z = 0; "nested"
  // over x [8, 12], y [-2, 2] at z = -10.
  OvGroupNode* root = OvGroupNode::create();
  const OvVec3<double> one(1, 1, 1);
  hangBelowFrames(root, {{OvVec3<double>(0, 0, 0), one, 0}}, makeQuadShape("hidden", -1, 1, -1, 1));
  root->editChild(0)->setIgnored(true);
  hangBelowFrames(root, {{OvVec3<double>(10, 0, 0), one, 0}}, makeQuadShape("moved", -1, 1, -1, 1));
  hangBelowFrames(root, {{OvVec3<double>(0, 10, 0), OvVec3<double>(3, 3, 3), 0}},
                  makeQuadShape("scaled", -1, 1, -1, 1));
  hangBelowFrames(root, {{OvVec3<double>(0, 0, -10), OvVec3<double>(2, 2, 2), 0}, {OvVec3<double>(5, 0, 0), one, 0}},
                  makeQuadShape("nested", -1, 1, -1, 1));

  struct Case
  {
    const char* name;
    std::function<void(OvScene::OvVolumeIntersectVisitor&)> setVolume;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a small sphere on the moved one",
       [](OvScene::OvVolumeIntersectVisitor& v) {
         v.setVolume(OvFoundation::OvSphere<double>(OvVec3<double>(10, 0, 0), 0.5));
       },
       {"moved"}},
      {"a sphere between the moved and the nested one, reaching neither",
       [](OvScene::OvVolumeIntersectVisitor& v) {
         v.setVolume(OvFoundation::OvSphere<double>(OvVec3<double>(10, 0, -5), 1.5));
       },
       {}},
      {"a sphere between the moved and the nested one, reaching both",
       [](OvScene::OvVolumeIntersectVisitor& v) {
         v.setVolume(OvFoundation::OvSphere<double>(OvVec3<double>(10, 0, -5), 5.5));
       },
       {"moved", "nested"}},
      {"a box inside the scaled one's corner",
       [](OvScene::OvVolumeIntersectVisitor& v) {
         v.setVolume(OvFoundation::OvBox<double>(OvVec3<double>(2.5, 12.5, 0), OvVec3<double>(0.5, 0.5, 0.5)));
       },
       {"scaled"}},
      {"a box where the scaled one would be unscaled, beside it",
       [](OvScene::OvVolumeIntersectVisitor& v) {
         v.setVolume(OvFoundation::OvBox<double>(OvVec3<double>(4, 10, 0), OvVec3<double>(1, 1, 1)));
       },
       {}},
      {"a box around everything",
       [](OvScene::OvVolumeIntersectVisitor& v) {
         v.setVolume(OvFoundation::OvBox<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(100, 100, 100)));
       },
       {"moved", "scaled", "nested"}},
      {"a box on the hidden one only",
       [](OvScene::OvVolumeIntersectVisitor& v) {
         v.setVolume(OvFoundation::OvBox<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(0.5, 0.5, 0.5)));
       },
       {}},
      {"a cylinder along z through x 11.5",
       [](OvScene::OvVolumeIntersectVisitor& v) {
         v.setVolume(OvFoundation::OvCylinder<double>(OvVec3<double>(11.5, 0, -20), OvVec3<double>(11.5, 0, 20), 0.25));
       },
       {"nested"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvScene::OvVolumeIntersectVisitor visitor;
    c.setVolume(visitor);
    OvScene::OvVolumeIntersectAction action;
    action.OvNodeAction::apply(visitor, root);
    std::vector<std::string> names;
    for (const OvShapeNode* shape : visitor.getIntersectedShapeNodes())
      names.push_back(shape->getName());
    EXPECT_EQ(names, c.expected);
  }
  root->destroy();
}

// A frame that flattens what it holds (a scale of 0 along an axis) draws a flat shape where
// its other axes put it: a ray through the drawn shape hits it there, as a small frustum
// around the ray finds it; a shape flattened into a line or a point is hit by neither.
TEST(OvShapeNodeFramePickTest, AFlatteningFrameIsPickedWhereItDrawsItsShape)
{
  const OvVec3<double> one(1, 1, 1);
  const double c = std::cos(0.5), s = std::sin(0.5);
  struct Case
  {
    const char* name;
    std::vector<OvFrameStep> frames;
    float quad[4];
    double rayX, rayY;
    bool hit;
    OvVec3<double> point;
  };
  const Case cases[] = {
      {"flattened along z, the quad in its plane",
       {{OvVec3<double>(0, 0, -2), OvVec3<double>(1, 1, 0), 0}},
       {-1, 1, -1, 1},
       0.3,
       0.4,
       true,
       OvVec3<double>(0.3, 0.4, -2)},
      {"flattened along z, the quad raised by an inner frame",
       {{OvVec3<double>(0, 0, -2), OvVec3<double>(1, 1, 0), 0}, {OvVec3<double>(0, 0, 5), one, 0}},
       {-1, 1, -1, 1},
       0.3,
       0.4,
       true,
       OvVec3<double>(0.3, 0.4, -2)},
      {"stretched and flattened inside a turned frame",
       {{OvVec3<double>(0, 0, 0), one, 0.5}, {OvVec3<double>(0, 0, 3), OvVec3<double>(2, 1, 0), 0}},
       {0, 1, 0, 1},
       c - 0.5 * s,
       s + 0.5 * c,
       true,
       OvVec3<double>(c - 0.5 * s, s + 0.5 * c, 3)},
      {"flattened along z, beside the quad",
       {{OvVec3<double>(0, 0, -2), OvVec3<double>(1, 1, 0), 0}},
       {-1, 1, -1, 1},
       1.3,
       0.4,
       false,
       {}},
      {"flattened along x into a line",
       {{OvVec3<double>(0, 0, 0), OvVec3<double>(0, 1, 1), 0}},
       {-1, 1, -1, 1},
       0.1,
       0.3,
       false,
       {}},
      {"flattened into a point",
       {{OvVec3<double>(0, 0, 0), OvVec3<double>(0, 0, 0), 0}},
       {-1, 1, -1, 1},
       0.1,
       0.1,
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* root = OvGroupNode::create();
    hangBelowFrames(root, c.frames, makeQuadShape("flat", c.quad[0], c.quad[1], c.quad[2], c.quad[3]));

    std::vector<OvIntersected*> records;
    pickInto(root, downRay(c.rayX, c.rayY), true, records);
    ASSERT_EQ(records.size(), c.hit ? 1u : 0u);
    if (c.hit) {
      EXPECT_EQ(nameOf(records[0]), "flat");
      const OvVec3<double>& at = records[0]->getIntersectionPoint().position;
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(at[axis], c.point[axis], 1e-5) << "axis " << axis;
      EXPECT_NEAR(records[0]->getDistance(), 10.0 - c.point[2], 1e-5);
    }
    destroyRecords(records);

    OvScene::OvFrustumIntersectVisitor around;
    around.setFrustum(downFrustum(c.rayX - 0.05, c.rayX + 0.05, c.rayY - 0.05, c.rayY + 0.05));
    OvScene::OvFrustumIntersectAction action;
    action.OvNodeAction::apply(around, root);
    EXPECT_EQ(around.getIntersectedObjects().size(), c.hit ? 1u : 0u) << "the frustum around the ray";
    around.initialize();
    root->destroy();
  }
}

} // namespace OvShapeNodeFramePickTesting
