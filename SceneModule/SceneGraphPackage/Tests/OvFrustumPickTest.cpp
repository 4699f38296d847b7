/*
 * Checks picking by frustum and by ray in small scene graphs, then intersection records, the GUID
 * extension, an older stored influence record and class registration. The pick tests build flat
 * shapes, run a pick and compare the node names in the records with the expected ones. Applying
 * OvFrustumIntersectAction leaves the records in the visitor, which ends them; a node's pick()
 * puts them in the caller's vector, and the caller ends them. A scene pass or renderer context
 * supplies the view that settles LOD and modified shapes. The group log and the visitor's inserted
 * method outlive a call, so the test using them resets both.
 */
#include "OvSceneGraphTestSupport.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvBillboardModifier.h"
#include "SceneGraphPackage/OvBoxLODModifier.h"
#include "SceneGraphPackage/OvFrustumIntersectVisitor.h"
#include "SceneGraphPackage/OvGUIDExtension.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvLightNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "SceneGraphPackage/OvModifier.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvView.h"

#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvPlane.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

using namespace OvScene;
using OvFoundation::OvVec3;
using OvFoundation::Testing::loadFromMemory;
using OvFoundation::Testing::saveToMemory;
using OvGraphics::OvIntersected;

namespace {

// A shape holding one quad over [x0, x1] x [-1, 1] at z = 0, its front towards +z.
OvShapeNode* makeFrustumQuad(const std::string& name, float x0, float x1)
{
  // The geometry is handed to the shape and never ended here, and the tests end only the graph
  // that holds the shape. The quad is made of two triangles, which is why a pick that records each
  // triangle names the same shape twice.
  OvShapeNode* shape = OvShapeNode::create();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(x0, x1, -1, 1, {255, 0, 0, 255}), ~0u);
  shape->setGeometry(geometry);
  shape->setName(name);
  return shape;
}

// Looks down -z from z = 9 to z = -10 over x in [x0, x1] and y in [-2, 2].
OvFoundation::OvFrustum<double> frustumOver(double x0, double x1)
{
  typedef OvFoundation::OvPlane<double> OvSide;
  // Each side is a normal and a point on the plane, and the normals point inwards: the third side,
  // with normal +x through x0, keeps x >= x0, and the fourth, with normal -x through x1, keeps x
  // <= x1. A flipped normal would turn that side's inside out. The order is near, far, left,
  // right, bottom, top.
  const OvSide planes[6] = {OvSide(OvVec3<double>(0, 0, -1), OvVec3<double>(0, 0, 9)),
                            OvSide(OvVec3<double>(0, 0, 1), OvVec3<double>(0, 0, -10)),
                            OvSide(OvVec3<double>(1, 0, 0), OvVec3<double>(x0, 0, 0)),
                            OvSide(OvVec3<double>(-1, 0, 0), OvVec3<double>(x1, 0, 0)),
                            OvSide(OvVec3<double>(0, 1, 0), OvVec3<double>(0, -2, 0)),
                            OvSide(OvVec3<double>(0, -1, 0), OvVec3<double>(0, 2, 0))};
  return OvFoundation::OvFrustum<double>(planes);
}

// Gives one name a record, in the records' order, so a test can check the count, the order and the
// nodes with a single comparison.
std::vector<std::string> frustumPickedNames(const std::vector<OvIntersected*>& records)
{
  std::vector<std::string> names;
  for (const OvIntersected* record : records) {
    // A record that is no OvIntersectedNode, or that has no node, becomes "-" instead of being
    // skipped; the append test relies on this to see its plain record still in first place.
    const OvIntersectedNode* onNode = OvIntersectedNode::cast(record);
    names.push_back(onNode != nullptr && onNode->getNode() != nullptr ? onNode->getNode()->getName() : "-");
  }
  return names;
}

// For vectors filled by pick(), whose records belong to the caller. Clearing the vector afterwards
// keeps ended records from being read and lets the next pick append to an empty list. Records
// still held by a visitor must not come here, since the visitor ends those itself.
void destroyFrustumPickRecords(std::vector<OvIntersected*>& records)
{
  for (OvIntersected* record : records)
    record->destroy();
  records.clear();
}

// Logs the groups that the frustum visitor is given.
std::vector<std::string>* gFrustumGroupLog = nullptr;
void logFrustumGroup(OvFrustumIntersectVisitor&, const OvNodeInterface* node)
{
  // Without a log the call does nothing, so the method may stay inserted while no test is
  // recording.
  if (gFrustumGroupLog != nullptr)
    gFrustumGroupLog->push_back(node->getName());
}

OvGroupNode* makeNamedGroup(const std::string& name)
{
  OvGroupNode* group = OvGroupNode::create();
  group->setName(name);
  return group;
}

} // namespace

// Ignored groups and groups outside the frustum are skipped with their whole sub-graph.
TEST(OvFrustumPickTest, IgnoredAndOutsideGroupsAreSkippedWithTheirSubGraph)
{
  // The method is inserted through a static call for the group type, not for one visitor, so it
  // holds for other frustum visitors too until removeMethod() takes it out at the end of this
  // test.
  OvFrustumIntersectVisitor::insertMethod(&logFrustumGroup, OvGroupNode::getType());
  std::vector<std::string> log;
  // The global points at a local vector; it has to be null again before this test returns, or a
  // later logged group would be written to a dead object.
  gFrustumGroupLog = &log;
  OvGroupNode* root = makeNamedGroup("root");
  const char* const names[] = {"inside", "outside", "ignored"};
  const float offsets[] = {0, 50, 0};
  // Builds three branches of the same form, group over child group over quad. The "outside" quad
  // covers x from 49 to 51, far from the frustum's -2 to 2. The "ignored" quad covers -1 to 1 just
  // like the "inside" one, so only its flag can keep it out of the result.
  for (unsigned i = 0; i < 3; ++i) {
    OvGroupNode* group = makeNamedGroup(names[i]);
    OvGroupNode* child = makeNamedGroup(std::string(names[i]) + " child");
    ASSERT_TRUE(root->insertChild(group, ~0u));
    ASSERT_TRUE(group->insertChild(child, ~0u));
    ASSERT_TRUE(
        child->insertChild(makeFrustumQuad(std::string(names[i]) + " quad", offsets[i] - 1, offsets[i] + 1), ~0u));
    group->setIgnored(i == 2);
  }
  OvFrustumIntersectVisitor visitor;
  visitor.setFrustum(frustumOver(-2, 2));
  OvFrustumIntersectAction action;
  // The qualified call names the base class's apply(), which takes the visitor and the root to
  // walk from, and the call itself is not dispatched virtually.
  action.OvNodeAction::apply(visitor, root);
  // The log proves more than the picked names do: "outside child" and "ignored child" are missing,
  // so the walk never went down into those branches. A walk that visited them and merely dropped
  // their quads would pass the second check but not this one. Parents come before their children.
  EXPECT_EQ(log, (std::vector<std::string>{"root", "inside", "inside child"}));
  EXPECT_EQ(frustumPickedNames(visitor.getIntersectedObjects()), (std::vector<std::string>{"inside quad"}));
  gFrustumGroupLog = nullptr;
  OvFrustumIntersectVisitor::removeMethod(OvGroupNode::getType());
  root->destroy();
}

namespace {

// One combination of what the visitor is told about the view and the pass, with the names it must
// then pick.
struct OvFrustumLODRow
{
  const char* name;
  // Whether the visitor gets the renderer context at all; when false, the pass setting has no
  // effect on the pick, because the pass is reached through that context.
  bool withContext;
  bool withPass;
  int passLevel; // -2 leaves the pass without an entry
  // Gives the decorator the range 100 to 200, which the quad does not meet for the view used here;
  // otherwise the decorator keeps the range it was created with.
  bool decoratorOutOfRange;
  std::vector<std::string> picked; // in name order
};

// The levels are L0, L1 and L2, and the last one is the best resolution. The second row has a
// context without a pass: the level recorded for the pass is not used, so L2 is picked, yet the
// out-of-range quad is hidden because the context's pipe carries a reference view. In the first
// row there is nothing to measure with, so the same range hides nothing. The last row asks for
// level 5 of three children and falls back to L2.
const OvFrustumLODRow gFrustumLODRows[] = {
    {"NoContextBestLevelAndTheDecorator", false, false, 1, true, {"L2", "ranged"}},
    {"ContextWithoutViewOrPassBestLevel", true, false, 1, true, {"L2"}},
    {"PassShowsLevelOne", true, true, 1, false, {"L1", "ranged"}},
    {"PassOutOfTheDecoratorsRange", true, true, 0, true, {"L0"}},
    {"PassWithoutLevelYet", true, true, -2, false, {"L2", "ranged"}},
    {"PassLevelPastTheChildren", true, true, 5, false, {"L2", "ranged"}},
};

class OvFrustumLODTest : public ::testing::TestWithParam<OvFrustumLODRow>
{
};

} // namespace

// A frustum picks the one level of an LOD group that the context's view shows (the best
// resolution without one), and an LOD decorator's node only inside its range for that view.
TEST_P(OvFrustumLODTest, OneLevelAndTheDecoratorsInRange)
{
  const OvFrustumLODRow& row = GetParam();
  OvGraphics::OvGraphicsPipe* pipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(nullptr);
  OvGraphics::OvView* view = OvGraphics::OvView::create();
  // The test holds its own reference to the view, given back by removeReference() just before the
  // view is ended.
  view->addReference();
  view->editProjection().evaluatePerspectiveProjection(-1, 1, -1, 1, 1, 1000);
  // Every row sets this view on the pipe, but it reaches the visitor only in the rows that hand
  // over the context.
  pipe->editContext().setReferenceView(view);
  OvScenePass* pass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);

  OvGroupNode* root = makeNamedGroup("root");
  OvGroupNode* levels = makeNamedGroup("levels");
  // The children are appended in this order, so the index of a child is its level: level 1 is
  // "L1". All three quads cover the same place, so nothing but the level choice can leave two of
  // them out.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(levels->insertChild(makeFrustumQuad("L" + std::to_string(i), -1, 1), ~0u));
  ASSERT_TRUE(root->insertChild(levels, ~0u));
  OvLODGroupDecorator* group =
      OvLODGroupDecorator::cast(OvNodeDecorator::create(OvLODGroupDecorator::getType(), levels));
  ASSERT_NE(group, nullptr);
  OvShapeNode* ranged = makeFrustumQuad("ranged", -1, 1);
  ASSERT_TRUE(root->insertChild(ranged, ~0u));
  // Decorates a single shape beside the LOD group, so each row tests the choice of a level and the
  // hiding by range in the same pick.
  OvLODDecorator* decorator = OvLODDecorator::cast(OvNodeDecorator::create(OvLODDecorator::getType(), ranged));
  ASSERT_NE(decorator, nullptr);
  if (row.decoratorOutOfRange)
    decorator->setRange(OvFoundation::OvVec2<double>(100, 200));
  // The current level is kept for each pass. With -2 nothing is recorded for this pass, which is
  // the state of a pass that has not yet chosen a level.
  if (row.passLevel != -2)
    group->setCurrentLevel(pass, row.passLevel);

  OvNodeRendererContext context;
  context.setGraphicsPipe(pipe);
  if (row.withPass)
    context.setScenePass(pass);
  OvFrustumIntersectVisitor visitor;
  visitor.setFrustum(frustumOver(-2, 2));
  // The visitor is given a pointer to the local context, not a copy made here, so the pointer is
  // taken back to null before the context lets go of its pipe.
  visitor.setNodeRendererContext(row.withContext ? &context : nullptr);
  OvFrustumIntersectAction action;
  action.OvNodeAction::apply(visitor, root);
  std::vector<std::string> names = frustumPickedNames(visitor.getIntersectedObjects());
  // All the quads lie in the plane z = 0 and are equally near, so their order says nothing;
  // sorting matches the name order of the table.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, row.picked);

  // Teardown goes from user to used: the visitor drops the context and its records, which name
  // nodes, before the graph ends, and the pipe lets go of the view before the view does.
  visitor.setNodeRendererContext(nullptr);
  visitor.clearIntersectedObjects();
  root->destroy();
  pass->destroy();
  pipe->editContext().setReferenceView(nullptr);
  view->removeReference();
  view->destroy();
  // The context holds the last reference to the pipe.
  context.setGraphicsPipe(nullptr);
}

// The row's name becomes part of the test's name, where GoogleTest accepts only letters, digits
// and underscores; hence the names without spaces in this table, unlike the traced names in other
// tests.
INSTANTIATE_TEST_SUITE_P(Cases, OvFrustumLODTest, ::testing::ValuesIn(gFrustumLODRows),
                         [](const ::testing::TestParamInfo<OvFrustumLODRow>& info) { return info.param.name; });

TEST(OvFrustumPickTest, WrongVisitorIsReportedAndWalksNothing)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  OvGroupNode* root = OvGroupNode::create();
  ASSERT_TRUE(root->insertChild(makeFrustumQuad("quad", -1, 1), ~0u));
  // A visitor of another kind, which the base class's apply() accepts at compile time, so the
  // mismatch can only be noticed while running.
  OvLocalBoundEvaluateVisitor other;
  OvFrustumIntersectAction action;
  action.OvNodeAction::apply(other, root);
  // Comparing the whole list asks for exactly one report, although the graph holds a root and a
  // quad below it: a report for each node would fail.
  EXPECT_EQ(reports.take(), (std::vector<std::string>{"OvFrustumIntersectAction::apply() : Do not use the "
                                                      "OvFrustumIntersectAction with anything that isn't a "
                                                      "OvFrustumIntersectVisitor."}));
  root->destroy();
}

// The node picks by frustum: the plain form sees no modified shape; a pick for a pass adds
// the scene's modified shapes below the picked node, tested where they are drawn. Every
// form appends to the caller's list.
TEST(OvFrustumPickTest, NodePicksAddModifiedShapesForAPass)
{
  OvSceneNode* scene = OvSceneNode::create();
  OvTransformNode* frame = OvTransformNode::create();
  // Moves the modified quad to x from 9 to 11, while the other stays at -1 to 1. The frustum used
  // below spans -2 to 12 and holds both, so a missing name comes from the form of the pick and not
  // from the place of the quad.
  frame->setPosition(OvVec3<double>(10, 0, 0));
  ASSERT_TRUE(scene->insertChild(frame, ~0u));
  ASSERT_TRUE(frame->insertChild(makeFrustumQuad("moved", -1, 1), ~0u));
  ASSERT_TRUE(scene->insertChild(makeFrustumQuad("still", -1, 1), ~0u));
  OvShapeNode* moved = OvShapeNode::cast(frame->editChild(0));
  // Connecting a modifier is what makes the shape count as modified; the scene's count of one,
  // checked next, is the precondition for the cases below.
  ASSERT_TRUE(moved->editShapeModifier().connectModifier(new OvShapeModifier, 0));
  ASSERT_EQ(scene->getNbModifiedShapeNode(), 1u);
  OvScenePass* pass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  const OvGraphics::OvIntersectionContext context;

  struct Case
  {
    const char* name;
    OvNodeInterface* picked;
    bool withPass;
    std::vector<std::string> expected;
  };
  // The plain form names "still" twice, once for each triangle of its quad, and leaves "moved"
  // out. With a pass there is one record a node. Picking from the sibling does not bring in
  // "moved", which shows that only modified shapes below the picked node are added, not all those
  // of the scene.
  const Case cases[] = {
      {"plain form, one record a triangle", scene, false, {"still", "still"}},
      {"for a pass", scene, true, {"still", "moved"}},
      {"for a pass, from the sibling", scene->editChild(1), true, {"still"}},
      {"for a pass, from the frame", frame, true, {"moved"}},
  };
  const OvFoundation::OvFrustum<double> frustum = frustumOver(-2, 12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list starts with one record without a node. If a pick cleared or replaced the list, the
    // leading "-" expected below would be gone.
    std::vector<OvIntersected*> results(1, OvIntersected::create());
    OvFrustumIntersectVisitor visitor;
    if (c.withPass)
      c.picked->pick(frustum, results, context, pass, &visitor);
    else
      c.picked->pick(frustum, results);
    std::vector<std::string> expected(1, "-");
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(frustumPickedNames(results), expected);
    // The records now belong to the results list alone. Were they also left in the visitor, they
    // would be ended twice: once by the test and once by the visitor.
    EXPECT_TRUE(visitor.getIntersectedObjects().empty()) << "the records are handed over";
    EXPECT_EQ(visitor.getNodeRendererContext(), nullptr) << "the call's context does not outlive it";
    // Ends the record put in by the test along with the picked ones.
    destroyFrustumPickRecords(results);
  }
  pass->destroy();
  scene->destroy();
}

// A pick through a pass has no pipe: an LOD decorator measures with the pass's view, so that
// what it hides there is not picked, with a frustum or a ray.
TEST(OvFrustumPickTest, APickThroughAPassLeavesOutWhatItsLODDecoratorsHideThere)
{
  OvGroupNode* root = makeNamedGroup("root");
  // The two quads meet at x = 0 and do not overlap: "plain" covers -1 to 0 and "ranged" 0 to 1.
  // The frustum takes in both, while a ray at x = 0.5 can only meet "ranged".
  ASSERT_TRUE(root->insertChild(makeFrustumQuad("plain", -1, 0), ~0u));
  OvShapeNode* ranged = makeFrustumQuad("ranged", 0, 1);
  ASSERT_TRUE(root->insertChild(ranged, ~0u));
  OvLODDecorator* decorator = OvLODDecorator::cast(OvNodeDecorator::create(OvLODDecorator::getType(), ranged));
  ASSERT_NE(decorator, nullptr);
  OvScenePass* pass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  OvGraphics::OvView* view = pass->getViewSafe();
  ASSERT_NE(view, nullptr);
  view->editProjection().evaluatePerspectiveProjection(-1, 1, -1, 1, 1, 1000);
  // The pass's camera stands at z = 8 looking down -z: the decorated node is 8 deep.
  OvFoundation::OvMat4<double> camera = OvFoundation::OvMat4<double>::cIdentity;
  // The depth of 8 is the number the ranges are built around: 7.5 to 8.5 contains it, 8.5 to 100
  // begins behind it and 0 to 7.5 ends before it.
  camera.setTranslation(OvVec3<double>(0, 0, 8));
  view->editViewpoint().setMatrix(camera);
  const OvGraphics::OvIntersectionContext context;
  const struct
  {
    const char* name;
    double lower, upper;
    std::vector<std::string> picked; // in name order
  } rows[] = {
      {"in range", 7.5, 8.5, {"plain", "ranged"}},
      {"nearer than the range", 8.5, 100, {"plain"}},
      {"farther than the range", 0, 7.5, {"plain"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The range changes between picks on the same graph and pass, so each pick has to measure
    // afresh; a visibility kept from the row before would fail.
    decorator->setRange(OvFoundation::OvVec2<double>(row.lower, row.upper));
    std::vector<OvIntersected*> results;
    // The typed null means that the caller brings no visitor of its own; the pick still has to
    // take the view from the pass.
    root->pick(frustumOver(-2, 2), results, context, pass, static_cast<OvFrustumIntersectVisitor*>(nullptr));
    std::vector<std::string> names = frustumPickedNames(results);
    std::sort(names.begin(), names.end());
    // A quad may give a record for each of its triangles. std::unique drops only neighbouring
    // repeats, so the names are sorted first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(names, row.picked) << "frustum";
    destroyFrustumPickRecords(results);
    // The ray meets the decorated quad alone.
    root->pick(OvFoundation::OvRay<double>(OvVec3<double>(0.5, 0, 8), OvVec3<double>(0, 0, -1)), results, context, pass,
               static_cast<OvRayIntersectVisitor*>(nullptr));
    names = frustumPickedNames(results);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Two expected names mean that the decorated quad is visible in this row, and then the ray
    // must meet it; otherwise the ray must meet nothing, since "plain" is not on its line.
    EXPECT_EQ(names, row.picked.size() == 2 ? std::vector<std::string>{"ranged"} : std::vector<std::string>{}) << "ray";
    destroyFrustumPickRecords(results);
  }
  pass->destroy();
  root->destroy();
}

// A billboard is picked as it is drawn for the pass the pick goes through: turned towards the
// pass's camera, though the pick has no pipe.
TEST(OvFrustumPickTest, APickThroughAPassMeetsABillboardTurnedToThePassCamera)
{
  OvSceneNode* scene = OvSceneNode::create();
  OvShapeNode* board = makeFrustumQuad("board", -1, 1);
  ASSERT_TRUE(scene->insertChild(board, ~0u));
  // The modifier goes on the shape itself, so the node's own transform does not change; only the
  // drawn form turns with the camera.
  ASSERT_TRUE(board->editShapeModifier().connectModifier(new OvBillboardModifier, 0));
  OvScenePass* pass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  OvGraphics::OvView* view = pass->getViewSafe();
  ASSERT_NE(view, nullptr);
  view->editProjection().evaluatePerspectiveProjection(-1, 1, -1, 1, 1, 1000);
  // The camera stands on +x: the board turns about y to face it, into the plane x = 0.
  OvFoundation::OvMat4<double> camera = OvFoundation::OvMat4<double>::cIdentity;
  camera.setTranslation(OvVec3<double>(6, 0, 0));
  view->editViewpoint().setMatrix(camera);
  // Sets no distance limit, loads no cached content and keeps the current levels. With the
  // nearest-only option off, one quad may give more than one record, so the checks below ask for
  // any hit and read the first.
  const OvGraphics::OvIntersectionContext context(false, false, nullptr, false, false, DBL_MAX,
                                                  OvGraphics::OvIntersectionContext::eCacheLoadNone,
                                                  OvGraphics::OvIntersectionContext::eLODCurrentLevel);
  // Turned, the board covers y and z from -1 to 1 at x = 0. The first ray runs along -x at z =
  // 0.5: it meets the turned board at (0, 0.25, 0.5) but runs parallel to the unturned one. The
  // second runs along -z at x = 0.5: it would meet the unturned board at (0.5, 0.25, 0) and passes
  // the turned one. Together they rule out both a board left unturned and one tested in both
  // positions.
  const struct
  {
    const char* name;
    OvVec3<double> origin;
    OvVec3<double> direction;
    bool hit;
  } rows[] = {
      {"along the camera's line, off the unturned board's plane", {6, 0.25, 0.5}, {-1, 0, 0}, true},
      {"down the unturned board's face, beside the turned one", {0.5, 0.25, 6}, {0, 0, -1}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<OvIntersected*> results;
    scene->pick(OvFoundation::OvRay<double>(row.origin, row.direction), results, context, pass,
                static_cast<OvRayIntersectVisitor*>(nullptr));
    EXPECT_EQ(!results.empty(), row.hit);
    if (!results.empty()) {
      EXPECT_EQ(frustumPickedNames(results).front(), "board");
      // The point lies in the turned board's plane; the tolerance allows for the rounding of the
      // rotation.
      EXPECT_NEAR(results.front()->getIntersectionPoint().position.x, 0.0, 1e-9);
    }
    destroyFrustumPickRecords(results);
  }
  pass->destroy();
  scene->destroy();
}

// A shape whose box-LOD modifier draws its bound's box beyond ten units from the camera is
// picked as it is drawn for the pass the pick goes through: as itself near the pass's camera,
// as the box far from it. The shape holds one triangle of the plane z = y, over the unit cube.
TEST(OvFrustumPickTest, APickThroughAPassMeetsTheBoxThatABoxLODShapeIsDrawnAsFarAway)
{
  OvSceneNode* scene = OvSceneNode::create();
  OvShapeNode* shape = OvShapeNode::create();
  shape->setName("shape");
  // The triangle fills half of its bound seen from above: points with x + y <= 1 are on it, at
  // height z = y. The other half of the unit square is inside the bound but off the triangle,
  // which is what tells the shape from its box.
  const float corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}};
  OvGraphics::OvVertexBuffer* vertices =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3f"), 0, true);
  vertices->addVertices(corners, 3);
  OvGraphics::OvIndexBuffer* indices = OvGraphics::OvIndexBuffer::create(OvFoundation::UInt8, 0, true);
  for (uint32_t i = 0; i < 3; ++i)
    indices->addIndex(i);
  OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
  // One range of triangles that starts at index 0 and takes the three indices added above.
  ranges->insertPolygonIndexRange(OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eTriangles, 0, 3),
                                  0xFFFFFFFFu);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setVertexBuffer(vertices);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(primitive, ~0u);
  shape->setGeometry(geometry);
  ASSERT_TRUE(scene->insertChild(shape, ~0u));
  ASSERT_TRUE(shape->editShapeModifier().connectModifier(new OvBoxLODModifier, 0));
  OvScenePass* pass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  OvGraphics::OvView* view = pass->getViewSafe();
  ASSERT_NE(view, nullptr);
  view->editProjection().evaluatePerspectiveProjection(-1, 1, -1, 1, 1, 1000);
  const OvGraphics::OvIntersectionContext context(false, false, nullptr, false, false, DBL_MAX,
                                                  OvGraphics::OvIntersectionContext::eCacheLoadNone,
                                                  OvGraphics::OvIntersectionContext::eLODCurrentLevel);
  // Rays straight down -z; the camera stands above the shape.
  const struct
  {
    const char* name;
    double cameraZ;
    double x, y;
    bool hit;
    double z;
  } rows[] = {
      {"near, onto the triangle", 5, 0.25, 0.25, true, 0.25},
      {"near, beside the triangle within its bound", 5, 0.8, 0.8, false, 0},
      {"far, onto the triangle: the box's top", 30, 0.25, 0.25, true, 1},
      {"far, beside the triangle within its bound: the box's top", 30, 0.8, 0.8, true, 1},
      {"far, beside the bound", 30, 1.5, 0.5, false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Only the camera moves between rows, so the choice between the shape and its box must be made
    // for each pick.
    OvFoundation::OvMat4<double> camera = OvFoundation::OvMat4<double>::cIdentity;
    camera.setTranslation(OvVec3<double>(0, 0, row.cameraZ));
    view->editViewpoint().setMatrix(camera);
    std::vector<OvIntersected*> results;
    // The ray starts at z = 20 whatever the camera's height, so the camera decides what is drawn
    // but not the distance: a hit on the box's top at z = 1 is 19 away, one on the triangle at z =
    // 0.25 is 19.75 away.
    scene->pick(OvFoundation::OvRay<double>(OvVec3<double>(row.x, row.y, 20), OvVec3<double>(0, 0, -1)), results,
                context, pass, static_cast<OvRayIntersectVisitor*>(nullptr));
    EXPECT_EQ(!results.empty(), row.hit);
    if (!results.empty()) {
      EXPECT_EQ(frustumPickedNames(results).front(), "shape") << "the record names the shape, not its box";
      EXPECT_NEAR(results.front()->getIntersectionPoint().position.z, row.z, 1e-6);
      EXPECT_NEAR(results.front()->getDistance(), 20 - row.z, 1e-6);
    }
    destroyFrustumPickRecords(results);
  }
  pass->destroy();
  scene->destroy();
}

// A new visitor picks with the usual options: back faces culled, the nearest hit only, no
// normals, no distance limit, the default results, the current levels, no cached content
// loaded, modified shapes left to their own pass. initialize() ends the results it holds,
// and so does the visitor's end.
TEST(OvFrustumPickTest, ANewVisitorHasTheUsualOptionsAndEndsTheResultsItHolds)
{
  // These addresses are only compared with those the watch lists; after a record has ended its
  // pointer must not be followed.
  std::vector<const OvFoundation::OvObject*> records;
  // Declared before the visitor's scope, so that it is still there to note the records ended by
  // the visitor's own end.
  OvFoundation::OvObjectEndWatch watch;
  // Ended since the given count of ends: a new record may take the place of an ended one.
  std::size_t since = 0;
  // Looks for the address among the ends noted from index "since" on and ignores older ones.
  auto ended = [&](const OvFoundation::OvObject* record) {
    for (std::size_t i = since; i < watch.getEnded().size(); ++i)
      if (watch.getEnded()[i].first == record)
        return true;
    return false;
  };
  {
    // The inner scope ends the visitor before the last check, which needs its destructor to have
    // run.
    OvFrustumIntersectVisitor visitor;
    const OvGraphics::OvIntersectionContext& context = visitor.getIntersectionContext();
    EXPECT_TRUE(context.isBackFaceCulled());
    EXPECT_TRUE(context.isNearestOnly());
    EXPECT_FALSE(context.isComputeNormal());
    EXPECT_FALSE(context.isInterpolateNormal());
    EXPECT_EQ(context.maxDistance, DBL_MAX);
    EXPECT_EQ(context.createIntersected, nullptr);
    EXPECT_EQ(context.cacheLoadPolicy, OvGraphics::OvIntersectionContext::eCacheLoadNone);
    EXPECT_EQ(context.lodPolicy, OvGraphics::OvIntersectionContext::eLODCurrentLevel);
    EXPECT_FALSE(visitor.isPickModifiedNodeEnabled());
    EXPECT_EQ(visitor.getNodeRendererContext(), nullptr);
    EXPECT_TRUE(visitor.getIntersectedObjects().empty());

    // The context is the caller's copy, kept as it was given.
    const OvGraphics::OvIntersectionContext given(false, false, &OvIntersectedNode::create, true, true, 7.5,
                                                  OvGraphics::OvIntersectionContext::eCacheLoadSynchronous,
                                                  OvGraphics::OvIntersectionContext::eLODBestResolutionLevel);
    // Nearly every option differs from the defaults checked above, so a setter that kept a default
    // would show in the values read back.
    visitor.setIntersectionContext(given);
    EXPECT_FALSE(visitor.getIntersectionContext().isNearestOnly());
    EXPECT_TRUE(visitor.getIntersectionContext().isInterpolateNormal());
    EXPECT_EQ(visitor.getIntersectionContext().maxDistance, 7.5);
    EXPECT_EQ(visitor.getIntersectionContext().lodPolicy, OvGraphics::OvIntersectionContext::eLODBestResolutionLevel);

    for (int i = 0; i < 2; ++i) {
      visitor.editIntersectedObjects().push_back(OvIntersectedNode::create());
      records.push_back(visitor.getIntersectedObjects().back());
    }
    visitor.initialize();
    EXPECT_TRUE(visitor.getIntersectedObjects().empty());
    EXPECT_TRUE(ended(records[0]) && ended(records[1])) << "initialize ends the results";
    // From here on only later ends count. Without this step, a third record created at the address
    // of the first would look ended at once.
    since = watch.getEnded().size();
    visitor.editIntersectedObjects().push_back(OvIntersectedNode::create());
    records.push_back(visitor.getIntersectedObjects().back());
    EXPECT_FALSE(ended(records[2]));
  }
  EXPECT_TRUE(ended(records[2])) << "the visitor's end ends the results it still holds";
}

// A record without node keeps its point; one with a node is carried by the frame.
TEST(OvIntersectedNodeTest, TransformsOnlyWithANode)
{
  OvIntersectedNode* record = OvIntersectedNode::cast(OvIntersectedNode::create());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getNode(), nullptr);
  record->setPosition(OvVec3<double>(1, 2, 3));
  OvFoundation::OvMat4<double> shift = OvFoundation::OvMat4<double>::cIdentity;
  shift.setTranslation(OvVec3<double>(10, 0, 0));
  // No node is set yet, so the shift by 10 along x must leave the point at (1, 2, 3).
  record->transformIntersectionToFrame(shift);
  EXPECT_EQ(record->getIntersectionPoint().position, OvVec3<double>(1, 2, 3));

  OvTransformNode* frame = OvTransformNode::create();
  frame->setPosition(OvVec3<double>(0, 5, 0));
  OvNode* node = OvNode::create();
  ASSERT_TRUE(frame->insertChild(node, ~0u));
  record->setNode(node);
  // With a node set, the same matrix now applies: x goes from 1 to 11.
  record->transformIntersectionToFrame(shift);
  EXPECT_EQ(record->getIntersectionPoint().position, OvVec3<double>(11, 2, 3));
  // Takes the frame from the node's place in the graph: its parent stands at y = 5, so (11, 2, 3)
  // becomes (11, 7, 3). The earlier shift stays in the point, since each call changes the stored
  // position.
  record->transformIntersectionToWorld();
  EXPECT_EQ(record->getIntersectionPoint().position, OvVec3<double>(11, 7, 3));
  OvIntersected* plain = OvIntersected::create();
  // The cast to OvObject hides the static type, so the check rests on the object's own type: a
  // plain record is no node record, and the answer is null.
  EXPECT_EQ(OvIntersectedNode::cast(static_cast<OvFoundation::OvObject*>(plain)), nullptr);
  plain->destroy();
  record->destroy();
  frame->destroy();
}

namespace {

// Counts the modification signals of an object.
class OvGUIDSignalLog : public OvFoundation::OvHasSlots
{
public:
  // The parameters have to match the four-argument slot it is connected through; the object and
  // the last number are not recorded.
  void modified(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType type, const std::string& name,
                unsigned)
  {
    // Type and name go into one string, so a single list comparison checks the kind, the name and
    // the number of signals.
    signals.push_back(std::to_string(int(type)) + " " + name);
  }
  std::vector<std::string> signals;
};

} // namespace

TEST(OvGUIDExtensionTest, OneSignalPerRealChangeAndCloneKeepsTheGUIDWithoutNode)
{
  OvNode* node = OvNode::create();
  OvGUIDExtension* extension = OvGUIDExtension::cast(OvNodeExtension::create(OvGUIDExtension::getType(), node));
  ASSERT_NE(extension, nullptr);
  OvGUIDSignalLog log;
  // Connected after the extension was created on its node, so nothing signalled during creation
  // gets into the log.
  extension->editModifiedSignal().connect(
      OvFoundation::OvSlot4<OvGUIDSignalLog, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                            const std::string&, unsigned>(&log, &OvGUIDSignalLog::modified));
  extension->setGUID("");
  EXPECT_TRUE(log.signals.empty()) << "the current GUID again";
  extension->setGUID("3f2a-77");
  extension->setGUID("3f2a-77");
  // Setting the same GUID twice gives one entry: the second call finds no change and stays silent.
  EXPECT_EQ(log.signals, (std::vector<std::string>{"2 GUID"}));
  EXPECT_EQ(extension->getGUID(), "3f2a-77");

  OvGUIDExtension* copy = OvGUIDExtension::cast(extension->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getGUID(), "3f2a-77");
  // The copy hangs on no node, so the test ends it itself, whereas the original is left to the end
  // of its node.
  EXPECT_EQ(copy->getExtendedNode(), nullptr);
  copy->destroy();
  node->destroy();
}

// The stream class is the type parameter, so the same test body runs for the text form and for the
// binary form.
template <class Stream> class OvGUIDExtensionStreamTest : public ::testing::Test
{
};
typedef ::testing::Types<OvFoundation::OvK3TextStream, OvFoundation::OvK3BinaryStream> OvGUIDStreams;
TYPED_TEST_SUITE(OvGUIDExtensionStreamTest, OvGUIDStreams);

TYPED_TEST(OvGUIDExtensionStreamTest, GUIDRoundTripsWithItsNode)
{
  OvNode* node = OvNode::create();
  OvGUIDExtension* extension = OvGUIDExtension::cast(OvNodeExtension::create(OvGUIDExtension::getType(), node));
  ASSERT_NE(extension, nullptr);
  // The angle brackets, ampersand and quotes are there for the text form, which marks its fields
  // with tags in angle brackets: a value written as it stands could be read back as a tag.
  extension->setGUID("a <b> & \"c\"");
  // Stores the node, not the extension, so the test also covers the node's list of extensions. The
  // original is ended before loading, so what is read can come only from the bytes.
  const std::string bytes = saveToMemory<TypeParam>(node);
  node->destroy();
  // With OV_SCENEGRAPH_CORPUS set to a folder, the record is written there as a seed of the
  // scene-graph stream fuzz target.
  if (const char* folder = std::getenv("OV_SCENEGRAPH_CORPUS"))
    std::ofstream(std::string(folder) + "/guid-extension" +
                      (std::is_same<TypeParam, OvFoundation::OvK3TextStream>::value ? ".k3a" : ".k3b"),
                  std::ios::binary)
        << bytes;
  OvNode* read = OvNode::cast(loadFromMemory<TypeParam>(bytes));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->getNbExtensions(), 1u);
  const OvGUIDExtension* readExtension = OvGUIDExtension::cast(read->editExtension(0));
  ASSERT_NE(readExtension, nullptr);
  EXPECT_EQ(readExtension->getGUID(), "a <b> & \"c\"");
  read->destroy();
}

// A version-0 influence record may hold "influenceGroup": read and dropped, and the fields
// after it still load.
TEST(OvInfluenceNodeTest, VersionZeroGroupFieldIsReadAndDropped)
{
  OvLightNode* light = OvLightNode::create();
  light->setName("lamp");
  light->setIntensity(0.25f);
  // Starts from a record in today's text form and edits it into a version-0 one, so the other
  // fields need not be spelled out here.
  std::string text = saveToMemory<OvFoundation::OvK3TextStream>(light);
  light->destroy();
  const std::string version = "<OvInfluenceNode>\n1\n</OvInfluenceNode>\n";
  const std::size_t at = text.find(version);
  // Stops the test if the text is not found: at npos, the replace() below would throw. The whole
  // text is printed to show what was stored instead.
  ASSERT_NE(at, std::string::npos) << text;
  // Only the digit changes, from 1 to 0, so the lengths match and "at" still marks the same spot.
  text.replace(at, version.size(), "<OvInfluenceNode>\n0\n</OvInfluenceNode>\n");
  // The node's own fields end where the light's begin.
  const std::size_t lightField = text.find("<light>\n", at);
  // The search started at the version block, so an earlier match cannot be taken; the new field
  // has to land after the influence node's version and before the light's fields.
  ASSERT_NE(lightField, std::string::npos) << text;
  text.insert(lightField, "<influenceGroup>\n7\n</influenceGroup>\n");
  OvLightNode* read = OvLightNode::cast(loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(read, nullptr) << text;
  // Both values must survive the dropped field: a reader that left its value 7 unread would take
  // it for the start of what follows. 0.25 is exact in binary, so plain equality is enough.
  EXPECT_EQ(read->getName(), "lamp");
  EXPECT_EQ(read->getIntensity(), 0.25f);
  read->destroy();
}

namespace {
// One row a class. typeid ignores the reference and the const, so the GUID entries name
// std::string itself. The last list ties the property "GUID" to the getter and setter by name, so
// these names must match the methods listed above them.
const std::vector<OvGraphics::Testing::OvClassRows> gPickClassRows = {
    {"OvIntersectedNode", "OvIntersectedGeometry", 0, false, {}, {}, {}},
    {"OvGUIDExtension",
     "OvNodeExtension",
     0,
     true,
     {OvGraphics::Testing::method("getGUID", {}, typeid(const std::string&)),
      OvGraphics::Testing::method("setGUID", {&typeid(const std::string&)})},
     {},
     {{"GUID", "getGUID", "setGUID"}}},
};
class OvPickRegistrationTest : public ::testing::TestWithParam<OvGraphics::Testing::OvClassRows>
{
};
} // namespace

TEST_P(OvPickRegistrationTest, RegistersExactlyItsRows)
{
  // The check works from the row alone, so a change to the registered members of a tabled class
  // needs the same change in the table.
  OvGraphics::Testing::expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(PickClasses, OvPickRegistrationTest, ::testing::ValuesIn(gPickClassRows),
                         OvGraphics::Testing::classRowsName);
