/*
 * Checks the placement arithmetic, limits, refusals, copying, stream records and registration of
 * OvDOFNode. The geometric tests share one path: setters change the node, a world frame is
 * queried, and a point is compared with its hand-worked image, own frame * put * move * turn *
 * scale * inverse of put * point. A put matrix therefore moves nothing while the articulation is
 * at rest. Tests that expect a refusal install a report collector before the offending call and
 * compare both the warning and the unchanged state. Stream tests save a node to memory, in places
 * edit the text to imitate another record, and load it again.
 */
#include "ScenePassPackage/OvDOFNode.h"

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvQuat;
using OvFoundation::OvVec3;
using OvFoundation::Testing::loadFromMemory;
using OvFoundation::Testing::saveToMemory;

namespace {

::testing::Environment* const gDOFEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

const double cPi = 3.14159265358979323846;
// NaN compares unequal even to itself, so no test looks for it in a getter; a refusal shows in the
// reported text and in the former value still being there.
const double cNaN = std::numeric_limits<double>::quiet_NaN();

// Compares by component with an absolute tolerance, which absorbs rounding such as the sine of cPi
// coming out near 1e-16 instead of 0. A failure is reported at a line of this helper, which is why
// the table-driven callers set SCOPED_TRACE to tell the rows apart.
void expectNear(const OvVec3<double>& actual, const OvVec3<double>& expected, double tolerance = 1e-9)
{
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

OvMat4<double> translation(const OvVec3<double>& offset)
{
  // A default-built matrix is the identity, so setting the translation gives a pure move.
  OvMat4<double> m;
  m.setTranslation(offset);
  return m;
}

// A put frame that flattens Y: it has no inverse.
OvMat4<double> flattenedY()
{
  // Starting from the identity, the determinant is the product of the diagonal: 1 * 0 * 1 * 1 = 0.
  OvMat4<double> m;
  m(1, 1) = 0.0;
  return m;
}

// A DOF node holding a child transform at `childAt`; the child's world position is where
// the articulation puts that point.
struct OvArticulated
{
  OvArticulated(const OvVec3<double>& childAt)
    : dof(OvDOFNode::create())
    , child(OvTransformNode::create())
  {
    // The child gets a position but no turn or scale, so the translation of its world frame is
    // exactly the image of childAt under the articulation and the node's own frame.
    child->setPosition(childAt);
    dof->insertChild(child, 0);
  }
  // Runs whenever the scope is left, including the early return of a failed ASSERT_ macro, so
  // tests using this struct don't destroy the node themselves. The pointer is owned here and the
  // struct has no copying of its own; keep it a local and don't copy it, or two destructors would
  // reach one node.
  ~OvArticulated() { dof->destroy(true); }
  // Asks for the world frame anew on each call. Calling it between two changes is part of the
  // caching tests: it gives the node a chance to store a frame that the next change must make
  // obsolete.
  OvVec3<double> childWorld() const { return child->getWorldFrame().getTranslation(); }

  OvDOFNode* dof;
  OvTransformNode* child;
};

} // namespace

TEST(OvDOFNodeTest, ANewNodePlacesItsChildrenAsAPlainTransformNode)
{
  OvDOFNode* dof = OvDOFNode::create();
  OvTransformNode* plain = OvTransformNode::create();
  // The cast gives both list elements the same pointer type; without it the braced list has no
  // single element type and the loop does not compile.
  for (OvTransformNode* node : {static_cast<OvTransformNode*>(dof), plain}) {
    node->setPosition(OvVec3<double>(1, -2, 3));
    node->setOrientation(OvQuat<double>(OvVec3<double>(0, 0, 1), 0.5));
    node->setScale(OvVec3<double>(2, 2, 2));
  }
  // Both frames are taken after the last setter, and all 16 entries are compared, so a stray
  // difference in the turn or scale part shows as well as one in the position.
  const OvMat4<double>& a = dof->getWorldFrame();
  const OvMat4<double>& b = plain->getWorldFrame();
  for (unsigned k = 0; k < 16; ++k)
    EXPECT_NEAR(a.getValue()[k], b.getValue()[k], 1e-12) << k;
  // At rest the scale is 1, not 0. The limits of a new node are huge finite numbers of either
  // sign, not infinities, and they are compared exactly.
  EXPECT_EQ(dof->getDOFScale(), OvVec3<double>(1, 1, 1));
  EXPECT_EQ(dof->getUpperEulerBound(),
            OvVec3<double>(3.4028234663852886e38, 3.4028234663852886e38, 3.4028234663852886e38));
  EXPECT_EQ(dof->getLowerScaleBound().x, -3.4028234663852886e38);
  dof->destroy();
  plain->destroy();
}

// The articulation turns, moves and scales within the put frame, and the node's own frame
// places the result.
TEST(OvDOFNodeTest, TheArticulationActsInThePutFrame)
{
  // Expected points can be worked by hand. For turnAboutThePutOrigin, (0, 0, 6) is (0, 0, 1) seen
  // from the put origin at z = 5; the half turn about Y gives (0, 0, -1), and going back adds 5,
  // hence (0, 0, 4). For scaleAboutThePutOrigin, (1, 1, 6) becomes (1, 1, 1), then (2, 3, 4), then
  // (2, 3, 9). In the turned put, (0, 0, -1) is (1, 0, 0) in put axes, goes to (2, 0, 0), (0, 2,
  // 0), (0, 2, 1), and returns as (1, 2, 0).
  struct Row
  {
    const char* name;
    OvMat4<double> put;
    OvVec3<double> translation, euler, scale, childAt, expected;
  };
  const Row rows[] = {
      {"turnAboutThePutOrigin", translation({0, 0, 5}), {0, 0, 0}, {0, cPi, 0}, {1, 1, 1}, {0, 0, 6}, {0, 0, 4}},
      {"scaleAboutThePutOrigin", translation({0, 0, 5}), {0, 0, 0}, {0, 0, 0}, {2, 3, 4}, {1, 1, 6}, {2, 3, 9}},
      {"translateAlongPutAxes",
       OvQuat<double>(OvVec3<double>(0, 0, 1), cPi / 2).getMatrix(),
       {1, 0, 0},
       {0, 0, 0},
       {1, 1, 1},
       {0, 0, 0},
       {0, 1, 0}},
      {"identityPut", OvMat4<double>(), {1, 2, 3}, {0, 0, cPi / 2}, {1, 1, 1}, {1, 0, 0}, {1, 3, 3}},
      // Scaled first, turned next, moved last: (1, 0, 0) -> (2, 0, 0) -> (0, 2, 0) -> (1, 2, 0).
      {"scaleThenTurnThenMove", OvMat4<double>(), {1, 0, 0}, {0, 0, cPi / 2}, {2, 1, 1}, {1, 0, 0}, {1, 2, 0}},
      // The same inside a put frame turned a quarter about Y: the scale stretches the put's X
      // axis (the parent's -Z), the turn is about the put's Z (the parent's X), the move goes
      // along the put's Z.
      {"scaleThenTurnThenMoveInATurnedPut",
       OvQuat<double>(OvVec3<double>(0, 1, 0), cPi / 2).getMatrix(),
       {0, 0, 1},
       {0, 0, cPi / 2},
       {2, 1, 1},
       {0, 0, -1},
       {1, 2, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh node for each row keeps one row's articulation and the position set at the end of
    // the loop body from leaking into the next.
    OvArticulated a(row.childAt);
    a.dof->setPutMatrix(row.put);
    a.dof->setDOFTranslation(row.translation);
    a.dof->setDOFEuler(row.euler);
    a.dof->setDOFScale(row.scale);
    expectNear(a.childWorld(), row.expected);
    // The node's own placement comes last.
    a.dof->setPosition(OvVec3<double>(10, 0, 0));
    // The own frame multiplies from the left, so its move is added unturned and unscaled: every
    // expected point just gains 10 in x. Were it applied before the articulation, a row with a
    // scale of 2 would gain 20 instead.
    expectNear(a.childWorld(), row.expected + OvVec3<double>(10, 0, 0));
  }
}

// The angles turn a point about Z first, then X, then Y.
TEST(OvDOFNodeTest, EulerAnglesTurnAboutZThenXThenY)
{
  // Three different angles, one of them negative, and a point off every axis make the result
  // depend on both order and sign; quarter turns or equal angles could let a wrong order pass.
  const OvVec3<double> angles(0.3, -1.1, 2.2);
  const OvVec3<double> p(0.5, -1.5, 2.0);
  OvArticulated a(p);
  a.dof->setDOFEuler(angles);
  // The product acts on the point from right to left, so the Z matrix, written last, turns it
  // first. The put matrix is left at its default, so nothing else enters the comparison.
  const OvMat4<double> expected = OvQuat<double>(OvVec3<double>(0, 1, 0), angles.y).getMatrix() *
                                  OvQuat<double>(OvVec3<double>(1, 0, 0), angles.x).getMatrix() *
                                  OvQuat<double>(OvVec3<double>(0, 0, 1), angles.z).getMatrix();
  expectNear(a.childWorld(), expected * p);
}

// Each component is clamped by itself, first against the lower bound and then against the upper.
// The order matters only when the bounds cross: with lower 2 and upper 1, a request of 0.5 is
// raised to 2 and then cut to 1, and 9 is cut to 1, so the upper bound wins. Angles are treated as
// plain numbers: 4 radians under a bound of 1.5 gives 1.5, without wrapping by a full turn.
TEST(OvDOFNodeTest, ValuesAreHeldWithinTheirBounds)
{
  struct Row
  {
    // Member pointers let one loop exercise the translation, Euler and scale setters alike. Their
    // types must match the declarations exactly, including the const of the getter and its
    // reference result.
    const char* name;
    void (OvDOFNode::*setLower)(const OvVec3<double>&);
    void (OvDOFNode::*setUpper)(const OvVec3<double>&);
    void (OvDOFNode::*setValue)(const OvVec3<double>&);
    const OvVec3<double>& (OvDOFNode::*getValue)() const;
    OvVec3<double> lower, upper, requested, expected;
  };
  const double big = 3.4028234663852886e38;
  const Row rows[] = {
      {"eulerAboveUpper",
       &OvDOFNode::setLowerEulerBound,
       &OvDOFNode::setUpperEulerBound,
       &OvDOFNode::setDOFEuler,
       &OvDOFNode::getDOFEuler,
       {-big, -big, -big},
       {0, 1.5, 0},
       {0, 4, 0},
       {0, 1.5, 0}},
      {"translationBelowLower",
       &OvDOFNode::setLowerTranslationBound,
       &OvDOFNode::setUpperTranslationBound,
       &OvDOFNode::setDOFTranslation,
       &OvDOFNode::getDOFTranslation,
       {-1, -1, -1},
       {1, 1, 1},
       {-5, 0.5, 7},
       {-1, 0.5, 1}},
      {"crossedScaleBoundsGiveTheUpper",
       &OvDOFNode::setLowerScaleBound,
       &OvDOFNode::setUpperScaleBound,
       &OvDOFNode::setDOFScale,
       &OvDOFNode::getDOFScale,
       {2, 2, 2},
       {1, 1, 1},
       {0.5, 1.5, 9},
       {1, 1, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvDOFNode* dof = OvDOFNode::create();
    (dof->*row.setLower)(row.lower);
    (dof->*row.setUpper)(row.upper);
    (dof->*row.setValue)(row.requested);
    // Exact comparison is right here: a clamped component takes the bound's own value and an
    // accepted one is the requested number, so no rounding comes in.
    EXPECT_EQ((dof->*row.getValue)(), row.expected);
    dof->destroy();
  }
}

// A value that is not a number passes every bound, and a put matrix without an inverse cannot
// bring the part back: each is refused with a warning, and the children stay where they were.
TEST(OvDOFNodeTest, ANaNValueOrAFlatPutFrameIsRefusedAndMovesNothing)
{
  struct Row
  {
    const char* name;
    // A plain function pointer suffices because the lambdas capture nothing; cNaN and flattenedY
    // are reachable at namespace scope.
    void (*change)(OvDOFNode&);
    const char* label;
  };
  const Row rows[] = {
      {"translation", [](OvDOFNode& dof) { dof.setDOFTranslation(OvVec3<double>(0, cNaN, 0)); },
       "OvDOFNode::setDOFTranslation => A component is not a number; the articulation is left as it was"},
      {"euler", [](OvDOFNode& dof) { dof.setDOFEuler(OvVec3<double>(cNaN, 0, 0)); },
       "OvDOFNode::setDOFEuler => A component is not a number; the articulation is left as it was"},
      {"scale", [](OvDOFNode& dof) { dof.setDOFScale(OvVec3<double>(1, 1, cNaN)); },
       "OvDOFNode::setDOFScale => A component is not a number; the articulation is left as it was"},
      {"put", [](OvDOFNode& dof) { dof.setPutMatrix(flattenedY()); },
       "OvDOFNode::setPutMatrix => The put matrix cannot be inverted; the put frame is left as it was"},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The starting state is deliberately not at rest, so a refusal that reset the articulation
    // would show. Seen from the put origin, (0, 0, 6) is (0, 0, 1); the half turn gives (0, 0,
    // -1), the move (1, 0, -1), and adding 5 back gives (1, 0, 4).
    OvArticulated a(OvVec3<double>(0, 0, 6));
    a.dof->setPutMatrix(translation({0, 0, 5}));
    a.dof->setDOFEuler(OvVec3<double>(0, cPi, 0));
    a.dof->setDOFTranslation(OvVec3<double>(1, 0, 0));
    expectNear(a.childWorld(), OvVec3<double>(1, 0, 4));
    row.change(*a.dof);
    expectNear(a.childWorld(), OvVec3<double>(1, 0, 4));
    EXPECT_EQ(a.dof->getPutMatrix(), translation({0, 0, 5}));
    // The whole list is compared, so a missing warning, a second one or other wording fails the
    // row. This also relies on take() handing over only what was reported since the previous call.
    EXPECT_EQ(reports.take(), std::vector<std::string>{row.label});
  }
}

TEST(OvDOFNodeTest, ABoundThatMovesReclampsTheValueAndTheFrame)
{
  // A point at (0, 0, 1) turned about Y by t lands at (sin t, 0, cos t), so the position reveals
  // the angle in force: 4 is held at 1.5, and lowering the bound pulls it to 1.0 with no further
  // call to setDOFEuler. The check in between queries the frame, so the second one also needs the
  // bound setter to renew it.
  OvArticulated a(OvVec3<double>(0, 0, 1));
  a.dof->setUpperEulerBound(OvVec3<double>(0, 1.5, 0));
  a.dof->setDOFEuler(OvVec3<double>(0, 4, 0));
  EXPECT_EQ(a.dof->getDOFEuler(), OvVec3<double>(0, 1.5, 0));
  expectNear(a.childWorld(), OvVec3<double>(std::sin(1.5), 0, std::cos(1.5)));
  a.dof->setUpperEulerBound(OvVec3<double>(0, 1.0, 0));
  EXPECT_EQ(a.dof->getDOFEuler(), OvVec3<double>(0, 1.0, 0));
  expectNear(a.childWorld(), OvVec3<double>(std::sin(1.0), 0, std::cos(1.0)));
}

// A bound that is not a number would hold nothing back: it is refused with a warning, and the
// former bound goes on limiting the value. A value right at a bound is kept as it is.
TEST(OvDOFNodeTest, ABoundThatIsNotANumberIsRefusedAndTheFormerOneHolds)
{
  struct Row
  {
    const char* name;
    void (OvDOFNode::*setBound)(const OvVec3<double>&);
    void (OvDOFNode::*setValue)(const OvVec3<double>&);
    const OvVec3<double>& (OvDOFNode::*getValue)() const;
    const OvVec3<double>& (OvDOFNode::*getBound)() const;
    // Here atBound equals bound, and beyond lies past it in every component on the limited side,
    // so clamping must give atBound back: for the lower translation row, (-5, -5, -5) becomes (-1,
    // -2, -3). The components differ from each other so that swapped axes are noticed.
    OvVec3<double> bound, atBound, beyond;
    const char* label;
  };
  const Row rows[] = {
      {"lower translation",
       &OvDOFNode::setLowerTranslationBound,
       &OvDOFNode::setDOFTranslation,
       &OvDOFNode::getDOFTranslation,
       &OvDOFNode::getLowerTranslationBound,
       {-1, -2, -3},
       {-1, -2, -3},
       {-5, -5, -5},
       "OvDOFNode::setLowerTranslationBound => A component is not a number; the bound is left as it was"},
      {"upper translation",
       &OvDOFNode::setUpperTranslationBound,
       &OvDOFNode::setDOFTranslation,
       &OvDOFNode::getDOFTranslation,
       &OvDOFNode::getUpperTranslationBound,
       {1, 2, 3},
       {1, 2, 3},
       {5, 5, 5},
       "OvDOFNode::setUpperTranslationBound => A component is not a number; the bound is left as it was"},
      {"lower euler",
       &OvDOFNode::setLowerEulerBound,
       &OvDOFNode::setDOFEuler,
       &OvDOFNode::getDOFEuler,
       &OvDOFNode::getLowerEulerBound,
       {-0.5, -1, -1.5},
       {-0.5, -1, -1.5},
       {-3, -3, -3},
       "OvDOFNode::setLowerEulerBound => A component is not a number; the bound is left as it was"},
      {"upper euler",
       &OvDOFNode::setUpperEulerBound,
       &OvDOFNode::setDOFEuler,
       &OvDOFNode::getDOFEuler,
       &OvDOFNode::getUpperEulerBound,
       {0.5, 1, 1.5},
       {0.5, 1, 1.5},
       {3, 3, 3},
       "OvDOFNode::setUpperEulerBound => A component is not a number; the bound is left as it was"},
      {"lower scale",
       &OvDOFNode::setLowerScaleBound,
       &OvDOFNode::setDOFScale,
       &OvDOFNode::getDOFScale,
       &OvDOFNode::getLowerScaleBound,
       {0.5, 0.25, 0.125},
       {0.5, 0.25, 0.125},
       {0, 0, 0},
       "OvDOFNode::setLowerScaleBound => A component is not a number; the bound is left as it was"},
      {"upper scale",
       &OvDOFNode::setUpperScaleBound,
       &OvDOFNode::setDOFScale,
       &OvDOFNode::getDOFScale,
       &OvDOFNode::getUpperScaleBound,
       {2, 3, 4},
       {2, 3, 4},
       {9, 9, 9},
       "OvDOFNode::setUpperScaleBound => A component is not a number; the bound is left as it was"},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvDOFNode* dof = OvDOFNode::create();
    (dof->*row.setBound)(row.bound);
    (dof->*row.setValue)(row.atBound);
    // The order of the steps counts: a valid bound and value come first, so that the refused bound
    // has something to leave intact. Its x and z are the valid former numbers and only y is NaN,
    // yet the whole vector is to be refused with a single warning.
    EXPECT_EQ((dof->*row.getValue)(), row.atBound) << "a value at its bound stays";
    (dof->*row.setBound)(OvVec3<double>(row.bound.x, cNaN, row.bound.z));
    EXPECT_EQ(reports.take(), std::vector<std::string>{row.label});
    EXPECT_EQ((dof->*row.getBound)(), row.bound);
    (dof->*row.setValue)(row.beyond);
    EXPECT_EQ((dof->*row.getValue)(), row.atBound) << "the former bound still limits the value";
    dof->destroy();
  }
}

// Every way of changing the node's own frame or the put matrix reaches the children on the
// next query, the articulated frame being cached between queries.
TEST(OvDOFNodeTest, TheCachedFrameFollowsEveryChange)
{
  // Keep the checks between the changes: each one queries the frame, and without that query the
  // next setter would have no stored frame to renew. The z values follow the half turn: 6 becomes
  // -6 about the origin, 4 about z = 5, and 6 again once the angle is 0. setPosition replaces the
  // (0, 3, 0) of the local frame rather than adding to it.
  OvArticulated a(OvVec3<double>(0, 0, 6));
  a.dof->setDOFEuler(OvVec3<double>(0, cPi, 0));
  expectNear(a.childWorld(), OvVec3<double>(0, 0, -6));
  a.dof->setPutMatrix(translation({0, 0, 5}));
  expectNear(a.childWorld(), OvVec3<double>(0, 0, 4));
  a.dof->setLocalFrame(translation({0, 3, 0}));
  expectNear(a.childWorld(), OvVec3<double>(0, 3, 4));
  a.dof->setPosition(OvVec3<double>(1, 0, 0));
  expectNear(a.childWorld(), OvVec3<double>(1, 0, 4));
  a.dof->setDOFEuler(OvVec3<double>(0, 0, 0));
  expectNear(a.childWorld(), OvVec3<double>(1, 0, 6));
}

// The copy is placed by the original's own frame, so that turning it turns it once.
TEST(OvDOFNodeTest, ACloneHasThePutMatrixAndNoArticulation)
{
  OvDOFNode* dof = OvDOFNode::create();
  dof->setPutMatrix(translation({0, 0, 5}));
  dof->setUpperScaleBound(OvVec3<double>(3, 3, 3));
  dof->setDOFEuler(OvVec3<double>(0, cPi, 0));
  OvDOFNode* copy = OvDOFNode::cast(dof->clone(false));
  ASSERT_NE(copy, nullptr);
  // The turned original would send this point to (0, 0, 4); the copy leaves it at z = 6 since it
  // starts at rest, and its bounds are back at their defaults. Turning the copy then gives 4. Had
  // the copy taken the articulated frame as its own, the two half turns would cancel and give 6.
  expectNear(copy->getWorldFrame() * OvVec3<double>(0, 0, 6), OvVec3<double>(0, 0, 6));
  EXPECT_EQ(copy->getPutMatrix(), dof->getPutMatrix());
  EXPECT_EQ(copy->getUpperScaleBound().x, 3.4028234663852886e38);
  copy->setDOFEuler(OvVec3<double>(0, cPi, 0));
  expectNear(copy->getWorldFrame() * OvVec3<double>(0, 0, 6), OvVec3<double>(0, 0, 4));
  copy->destroy();
  dof->destroy();
}

// A node read back has its put matrix and bounds, and its articulation at rest even where
// the bounds exclude rest; the next setter clamps. With OV_WRITE_FUZZ_SEEDS naming a folder,
// both files are written there as seeds of the scene-graph stream target.
TEST(OvDOFNodeTest, ARecordKeepsThePutMatrixAndTheBounds)
{
  OvArticulated a(OvVec3<double>(0, 0, 6));
  a.dof->setPutMatrix(translation({0, 0, 5}));
  // A lower scale bound of 2 excludes the rest scale of 1, which makes it possible to tell whether
  // reading clamps. The other bounds differ in every component, so a record that mixed up their
  // order would be caught.
  a.dof->setLowerScaleBound(OvVec3<double>(2, 2, 2));
  a.dof->setUpperScaleBound(OvVec3<double>(4, 4, 4));
  a.dof->setLowerEulerBound(OvVec3<double>(-1, -2, -3));
  a.dof->setUpperEulerBound(OvVec3<double>(1, 2, 3));
  a.dof->setLowerTranslationBound(OvVec3<double>(-7, -8, -9));
  a.dof->setUpperTranslationBound(OvVec3<double>(7, 8, 9));
  const std::string files[3] = {saveToMemory<OvFoundation::OvK3TextStream>(a.dof),
                                saveToMemory<OvFoundation::OvK3BinaryStream>(a.dof),
                                saveToMemory<OvFoundation::OvK4TextStream>(a.dof)};
  const char* const names[3] = {"text", "binary", "K4 text"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    // The stream class is a template argument and must be known at compile time, hence the chain
    // of conditions instead of a table indexed by i.
    OvDOFNode* copy = OvDOFNode::cast(i == 0   ? loadFromMemory<OvFoundation::OvK3TextStream>(files[i])
                                      : i == 1 ? loadFromMemory<OvFoundation::OvK3BinaryStream>(files[i])
                                               : loadFromMemory<OvFoundation::OvK4TextStream>(files[i]));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPutMatrix(), a.dof->getPutMatrix());
    EXPECT_EQ(copy->getLowerScaleBound(), OvVec3<double>(2, 2, 2));
    EXPECT_EQ(copy->getUpperScaleBound(), OvVec3<double>(4, 4, 4));
    EXPECT_EQ(copy->getLowerEulerBound(), OvVec3<double>(-1, -2, -3));
    EXPECT_EQ(copy->getUpperEulerBound(), OvVec3<double>(1, 2, 3));
    EXPECT_EQ(copy->getLowerTranslationBound(), OvVec3<double>(-7, -8, -9));
    EXPECT_EQ(copy->getUpperTranslationBound(), OvVec3<double>(7, 8, 9));
    EXPECT_EQ(copy->getDOFScale(), OvVec3<double>(1, 1, 1)) << "not clamped on reading";
    EXPECT_EQ(copy->getDOFEuler(), OvVec3<double>(0, 0, 0));
    ASSERT_EQ(copy->getNbChildren(), 1u);
    // Asking for the very scale the copy already reports still clamps it, from 1 to 2. A setter
    // that returned early on an unchanged value would break this.
    copy->setDOFScale(OvVec3<double>(1, 1, 1));
    EXPECT_EQ(copy->getDOFScale(), OvVec3<double>(2, 2, 2));
    // A put matrix set after the frame was read reaches the children.
    const OvNodeInterface* child = copy->getChild(0);
    (void)child->getWorldFrame();
    // The request of 0 is held at 2, so the scale stays 2. With the put origin at z = 5 the child
    // at 6 was placed at 5 + 1 * 2 = 7; with the identity put matrix it must move to 6 * 2 = 12,
    // which a stored frame or a stored inverse of the former matrix would not give.
    copy->setDOFScale(OvVec3<double>(0, 0, 0));
    copy->setPutMatrix(OvMat4<double>());
    expectNear(child->getWorldFrame().getTranslation(), OvVec3<double>(0, 0, 12));
    copy->destroy(true);
  }
  // getenv returns null when the variable is unset, and nothing is written then. Binary mode keeps
  // line endings untouched, so the files hold the same bytes that the loads above were given.
  if (const char* folder = std::getenv("OV_WRITE_FUZZ_SEEDS")) {
    std::ofstream(std::string(folder) + "/dof-node.k3a", std::ios::binary) << files[0];
    std::ofstream(std::string(folder) + "/dof-node.k3b", std::ios::binary) << files[1];
  }
}

namespace {
// Returns void because ASSERT_NE needs it. When the text is not found the failure is recorded and
// the string stays as it was, but only this helper returns; the calling test runs on.
void replaceFirst(std::string& text, const std::string& from, const std::string& to)
{
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}
} // namespace

// A record whose put frame flattens an axis loads with the put frame the node had, and says so;
// the bounds that follow it are still read.
TEST(OvDOFNodeTest, ARecordWithAFlatPutFrameKeepsTheFormerOne)
{
  OvDOFNode* dof = OvDOFNode::create();
  OvMat4<double> stretched;
  // 3.5 serves as a marker: it keeps the matrix invertible, so the setter accepts it, and it
  // differs from the bounds 0.5, 1.5 and 2.5, so the text replacement hits the matrix entry and
  // turns it into 0.
  stretched(1, 1) = 3.5;
  dof->setPutMatrix(stretched);
  dof->setUpperEulerBound(OvVec3<double>(0.5, 1.5, 2.5));
  std::string text = saveToMemory<OvFoundation::OvK3TextStream>(dof);
  dof->destroy();
  replaceFirst(text, "3.500000000000000000000", "0.000000000000000000000");
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  OvDOFNode* flat = OvDOFNode::cast(loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(reports.take(), std::vector<std::string>{"OvDOFNode::read => The put matrix cannot be inverted; the "
                                                     "put frame is left as it was"});
  // The node being read was newly made, so the put frame it had, and keeps, is the identity.
  EXPECT_TRUE(flat->getPutMatrix().isIdentity());
  EXPECT_EQ(flat->getUpperEulerBound(), OvVec3<double>(0.5, 1.5, 2.5));
  OvTransformNode* child = OvTransformNode::create();
  child->setPosition(OvVec3<double>(0, 2, 0));
  ASSERT_TRUE(flat->insertChild(child, 0));
  // The quarter turn, about 1.571, is below the z bound of 2.5 that was read, so it is not clamped
  // and carries (0, 2, 0) to (-2, 0, 0). This shows the node still articulates after the refusal.
  flat->setDOFEuler(OvVec3<double>(0, 0, cPi / 2));
  expectNear(child->getWorldFrame().getTranslation(), OvVec3<double>(-2, 0, 0));
  flat->destroy();
}

TEST(OvDOFNodeTest, OlderRecordsLoad)
{
  // Older records are made by editing the text of a current one. The numbers chosen, such as 0.5,
  // 1.5 and 5, are exact in single precision too, so the version 1 values can be compared without
  // tolerance after widening.
  OvDOFNode* dof = OvDOFNode::create();
  dof->setPosition(OvVec3<double>(0, 0, 2));
  dof->setPutMatrix(translation({0, 0, 5}));
  dof->setUpperEulerBound(OvVec3<double>(0.5, 1.5, 2.5));
  dof->setPickable(false, false);
  const std::string current = saveToMemory<OvFoundation::OvK3TextStream>(dof);
  dof->destroy();

  // Version 1: the put matrix and the bounds as floats, widened.
  std::string older = current;
  // The version stands in two places, after the class name and on the first line of the class's
  // own block, and both are changed so that they agree.
  replaceFirst(older, "OvDOFNode.2", "OvDOFNode.1");
  replaceFirst(older, "<OvDOFNode>\n2\n", "<OvDOFNode>\n1\n");
  OvDOFNode* one = OvDOFNode::cast(loadFromMemory<OvFoundation::OvK3TextStream>(older));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->getPutMatrix(), translation({0, 0, 5}));
  EXPECT_EQ(one->getUpperEulerBound(), OvVec3<double>(0.5, 1.5, 2.5));
  EXPECT_EQ(one->getPosition(), OvVec3<double>(0, 0, 2));
  one->destroy();

  // Version 0: the node's record in place of the transform node's.
  std::string oldest = current;
  replaceFirst(oldest, "OvDOFNode.2", "OvDOFNode.0");
  replaceFirst(oldest, "<OvDOFNode>\n2\n", "<OvDOFNode>\n0\n");
  const std::size_t from = oldest.find("<OvTransformNode>");
  const std::size_t to = oldest.find("<OvNode>");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // Cuts out the transform node's block up to the next tag, and with it the position (0, 0, 2),
  // which is why the loaded node is at the origin. The subtraction needs the first tag to precede
  // the second. The tags below are searched for only after this erase, since it shifts the
  // positions behind it.
  oldest.erase(from, to - from);
  const std::size_t frame = oldest.find("<children>");
  const std::size_t put = oldest.find("<put>");
  ASSERT_NE(frame, std::string::npos);
  ASSERT_NE(put, std::string::npos);
  oldest.erase(frame, put - frame);
  OvDOFNode* zero = OvDOFNode::cast(loadFromMemory<OvFoundation::OvK3TextStream>(oldest));
  ASSERT_NE(zero, nullptr);
  EXPECT_FALSE(zero->isPickable()) << "the node flags are read";
  EXPECT_EQ(zero->getPosition(), OvVec3<double>(0, 0, 0));
  EXPECT_EQ(zero->getUpperEulerBound(), OvVec3<double>(0.5, 1.5, 2.5));
  // This version has no direct check of the put matrix; the turn proves that it was read, because
  // about the origin the point would end near z = 0.42 instead of 5.07.
  zero->setDOFEuler(OvVec3<double>(0, cPi, 0));
  // Held at 1.5, about the put origin; the node's own frame is the identity.
  expectNear(zero->getWorldFrame() * OvVec3<double>(0, 0, 6), OvVec3<double>(std::sin(1.5), 0, 5 + std::cos(1.5)));
  zero->destroy();
}

namespace {
using namespace OvGraphics::Testing;
typedef const std::type_info* OvTypeId;
// typeid ignores references and top-level const, so this is the same type as plain OvVec3<double>.
// It is defined above the table because initialization within a source file runs from top to
// bottom and the table reads it.
const OvTypeId cVecArgument = &typeid(const OvVec3<double>&);
// The property entries name their getter and setter as strings, so renaming a method means
// changing it in both lists; the compiler won't notice a mismatch. The properties say Min and Max
// where the methods say Lower and Upper. The put matrix accessors have no entry here.
const std::vector<OvClassRows> gDOFRows = {
    {"OvDOFNode",
     "OvTransformNode",
     2,
     true,
     {constructor({}, typeid(OvDOFNode*), "create"), method("getDOFTranslation", {}, typeid(const OvVec3<double>&)),
      method("setDOFTranslation", {cVecArgument}), method("getDOFEuler", {}, typeid(const OvVec3<double>&)),
      method("setDOFEuler", {cVecArgument}), method("getDOFScale", {}, typeid(const OvVec3<double>&)),
      method("setDOFScale", {cVecArgument}), method("getLowerTranslationBound", {}, typeid(const OvVec3<double>&)),
      method("setLowerTranslationBound", {cVecArgument}),
      method("getUpperTranslationBound", {}, typeid(const OvVec3<double>&)),
      method("setUpperTranslationBound", {cVecArgument}),
      method("getLowerEulerBound", {}, typeid(const OvVec3<double>&)), method("setLowerEulerBound", {cVecArgument}),
      method("getUpperEulerBound", {}, typeid(const OvVec3<double>&)), method("setUpperEulerBound", {cVecArgument}),
      method("getLowerScaleBound", {}, typeid(const OvVec3<double>&)), method("setLowerScaleBound", {cVecArgument}),
      method("getUpperScaleBound", {}, typeid(const OvVec3<double>&)), method("setUpperScaleBound", {cVecArgument})},
     {},
     {{"DOFTranslation", "getDOFTranslation", "setDOFTranslation"},
      {"DOFEulerAngles", "getDOFEuler", "setDOFEuler"},
      {"DOFScale", "getDOFScale", "setDOFScale"},
      {"MinTranslation", "getLowerTranslationBound", "setLowerTranslationBound"},
      {"MaxTranslation", "getUpperTranslationBound", "setUpperTranslationBound"},
      {"MinAngles", "getLowerEulerBound", "setLowerEulerBound"},
      {"MaxAngles", "getUpperEulerBound", "setUpperEulerBound"},
      {"MinScale", "getLowerScaleBound", "setLowerScaleBound"},
      {"MaxScale", "getUpperScaleBound", "setUpperScaleBound"}}},
};
class OvDOFRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

TEST_P(OvDOFRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// Makes one test per row of the table, so a class added to gDOFRows is covered without a new test
// body.
INSTANTIATE_TEST_SUITE_P(DOF, OvDOFRegistrationTest, ::testing::ValuesIn(gDOFRows), classRowsName);
