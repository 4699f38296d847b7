/*
 * Checks how Ov2DUtil turns a list of path commands into a QPainterPath, by building small
 * outlines and comparing them with paths drawn through Qt's own calls or with single elements of
 * known position. A table of rows covers lines, curves, closing and malformed commands, and one
 * parameterized test runs for each row. Separate tests cover commands of unknown kinds, including
 * after the engine has been finalized, and the geometry of elliptical arcs. They share build(),
 * which starts from an empty path every time, so no outline carries over from one test to the
 * next.
 */
#include "Ov2DPathTestSupport.h"

#include "Graphics2DPackage/Ov2DUtil.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvApplication;
using OvApplication::Testing::command;
using OvApplication::Testing::samePath;

namespace {

typedef OvFoundation::OvVec2<double> OvVec2d;

// Any path the builder appends to is new here, so element 0 of the result comes from the commands
// themselves. The default offset of (0, 0) leaves coordinates as written.
QPainterPath build(const std::vector<Ov2DPathCommand>& commands, OvVec2d offset = OvVec2d(0, 0))
{
  QPainterPath path;
  Ov2DUtil::initializeQPainterPath(&path, commands, offset);
  return path;
}

struct OvBuilderRow
{
  // Becomes the last part of the test's name, so it must be unique among the rows and hold only
  // letters, digits and underscores, as googletest requires.
  const char* name;
  std::vector<Ov2DPathCommand> commands;
  OvVec2d offset;
  // The same outline built with QPainterPath's own calls.
  std::function<void(QPainterPath&)> direct;
};

class Ov2DPathBuilderTableTest : public ::testing::TestWithParam<OvBuilderRow>
{
};

TEST_P(Ov2DPathBuilderTableTest, MatchesTheDirectQtCalls)
{
  const OvBuilderRow& row = GetParam();
  QPainterPath expected;
  row.direct(expected);
  EXPECT_TRUE(samePath(build(row.commands, row.offset), expected));
}

const double cNaN = std::numeric_limits<double>::quiet_NaN();

// An upper-case letter takes absolute coordinates and a lower-case one takes them relative to the
// current point. Each lambda spells out the absolute points that should result.
const OvBuilderRow cRows[] = {
    {"OffsetShiftsEveryPoint",
     {command('M', {10, 10}), command('l', {5, 0})},
     OvVec2d(100, 0),
     [](QPainterPath& p) {
       p.moveTo(110, 10);
       // The offset counts once for each point: 10 + 100 gives 110, and the relative 5 is added to
       // that, not 5 + 100.
       p.lineTo(115, 10);
     }},
    {"SmoothCubicReflectsTheLastControlPoint",
     {command('M', {0, 0}), command('C', {0, 10, 10, 10, 10, 0}), command('S', {20, -10, 20, 0})},
     OvVec2d(0, 0),
     [](QPainterPath& p) {
       p.moveTo(0, 0);
       p.cubicTo(0, 10, 10, 10, 10, 0);
       // The first control point is the previous one, (10, 10), mirrored through the current point
       // (10, 0): 2·10 − 10 = 10 and 2·0 − 10 = −10.
       p.cubicTo(10, -10, 20, -10, 20, 0);
     }},
    {"SmoothCubicAfterALineStartsAtTheCurrentPoint",
     {command('M', {0, 0}), command('L', {10, 0}), command('s', {10, 10, 20, 0})},
     OvVec2d(0, 0),
     [](QPainterPath& p) {
       p.moveTo(0, 0);
       p.lineTo(10, 0);
       // With no curve before it there is nothing to mirror, so the first control point is the
       // current point (10, 0). The relative pairs add to that same point, giving (20, 10) and
       // (30, 0).
       p.cubicTo(10, 0, 20, 10, 30, 0);
     }},
    {"SmoothQuadraticsReflectTheirPredecessors",
     {command('M', {0, 0}), command('Q', {10, 10, 20, 0}), command('T', {40, 0}), command('t', {20, 0})},
     OvVec2d(0, 0),
     [](QPainterPath& p) {
       p.moveTo(0, 0);
       p.quadTo(10, 10, 20, 0);
       p.quadTo(30, -10, 40, 0);
       // Here the mirrored point is itself a mirrored one: (10, 10) through (20, 0) gave (30,
       // -10), and that through (40, 0) gives (50, 10). The builder must therefore remember the
       // control point it worked out, not just those written in commands.
       p.quadTo(50, 10, 60, 0);
     }},
    {"RelativeCurvesStartAtTheCurrentPoint",
     {command('M', {10, 10}), command('c', {0, 10, 10, 10, 10, 0}), command('q', {5, 5, 10, 0})},
     OvVec2d(0, 0),
     [](QPainterPath& p) {
       p.moveTo(10, 10);
       // All three pairs are relative to the point where the curve starts, (10, 10), and not to
       // the pair before them. The next curve then counts from (20, 10).
       p.cubicTo(10, 20, 20, 20, 20, 10);
       p.quadTo(25, 15, 30, 10);
     }},
    {"HorizontalAndVerticalLinesKeepTheOtherCoordinate",
     {command('m', {1, 2}), command('H', {5}), command('v', {3}), command('h', {-2}), command('V', {0})},
     OvVec2d(0, 0),
     [](QPainterPath& p) {
       // A relative move at the very start counts from (0, 0).
       p.moveTo(1, 2);
       p.lineTo(5, 2);
       p.lineTo(5, 5);
       p.lineTo(3, 5);
       p.lineTo(3, 0);
     }},
    {"CloseReturnsToTheSubpathStart",
     {command('M', {0, 0}), command('L', {10, 0}), command('L', {10, 10}), command('Z', {}), command('l', {5, 5})},
     OvVec2d(0, 0),
     [](QPainterPath& p) {
       p.moveTo(0, 0);
       p.lineTo(10, 0);
       p.lineTo(10, 10);
       p.closeSubpath();
       // Closing puts the current point back at (0, 0), so the relative line ends at (5, 5) and
       // not at (15, 15).
       p.lineTo(5, 5);
     }},
    {"CommandsShortOfCoordinatesAreSkipped",
     {command('M', {0, 0}), command('L', {7}), command('C', {1, 2, 3, 4, 5}), command('A', {1, 1, 0, 0, 1, 5}),
      command('H', {}), command('L', {3, 4})},
     OvVec2d(0, 0),
     [](QPainterPath& p) {
       p.moveTo(0, 0);
       p.lineTo(3, 4);
     }},
    {"ExtraCoordinatesAreNotDrawn",
     {command('M', {1, 1, 8, 8}), command('L', {2, 2, 9})},
     OvVec2d(0, 0),
     [](QPainterPath& p) {
       // The surplus pair (8, 8) is not taken as a further line.
       p.moveTo(1, 1);
       p.lineTo(2, 2);
     }},
    {"AnArcBackToItsStartDrawsNothing",
     {command('M', {5, 5}), command('A', {10, 10, 0, 0, 1, 5, 5}), command('L', {6, 6})},
     OvVec2d(0, 0),
     [](QPainterPath& p) {
       p.moveTo(5, 5);
       p.lineTo(6, 6);
     }},
    {"AnArcOfRadiusZeroOnlyMovesTheCurrentPoint",
     {command('M', {0, 0}), command('A', {0, 0, 0, 0, 1, 10, 0}), command('l', {1, 1})},
     OvVec2d(0, 0),
     [](QPainterPath& p) {
       p.moveTo(0, 0);
       // The arc adds no element but still moves the current point to (10, 0), so the relative (1,
       // 1) ends at (11, 1). Qt draws that line from the last element, (0, 0).
       p.lineTo(11, 1);
     }},
    {"NonNumbersInAnArcDrawNothingAndGoOn",
     {command('M', {0, 0}), command('A', {cNaN, 10, 0, 0, 1, 10, 0}), command('a', {10, 10, cNaN, 1e300, -1e300, 5, 0}),
      command('L', {1, 1})},
     OvVec2d(0, 0),
     [](QPainterPath& p) {
       p.moveTo(0, 0);
       // This line is absolute, so the row does not settle where the current point stands after
       // the two arcs.
       p.lineTo(1, 1);
     }},
};

INSTANTIATE_TEST_SUITE_P(Commands, Ov2DPathBuilderTableTest, ::testing::ValuesIn(cRows),
                         [](const ::testing::TestParamInfo<OvBuilderRow>& info) {
                           return std::string(info.param.name);
                         });

// The builder's line for each command of an unknown kind, on the standard output.
const char* const cUnknownKindLines = "Path command type not managed.\nPath command type not managed.\n";

// The path of a move, two commands of unknown kinds and a line, built while the standard
// streams and the report handlers are listened to.
struct OvUnknownKindBuild
{
  QPainterPath path;
  OvFoundation::Testing::OvStandardStreams streams;
};

// One unknown command carries two coordinates and the other none; each is expected to print one
// line. The closing line command shows that building goes on after them.
OvUnknownKindBuild buildWithUnknownKinds()
{
  Ov2DPathCommand unknown(static_cast<Ov2DPathCommandType>(42));
  unknown.addCoordinate(3);
  unknown.addCoordinate(3);
  Ov2DPathCommand negative(static_cast<Ov2DPathCommandType>(-1));
  OvUnknownKindBuild result;
  result.streams = OvFoundation::Testing::captureStandardStreams([&] {
    result.path = build({command('M', {0, 0}), unknown, negative, command('L', {1, 1})});
  });
  return result;
}

QPainterPath moveAndLine()
{
  QPainterPath expected;
  expected.moveTo(0, 0);
  expected.lineTo(1, 1);
  return expected;
}

TEST(Ov2DPathBuilderTest, AnUnknownKindIsWrittenOnTheOutputAndSkipped)
{
  OvFoundation::OvType::initializeClass();
  OvFoundation::OvException::initializeClass();
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  const OvUnknownKindBuild built = buildWithUnknownKinds();
  EXPECT_EQ(built.streams.output, cUnknownKindLines);
  EXPECT_EQ(built.streams.errors, "");
  EXPECT_EQ(reports.take(), std::vector<std::string>()) << "the line is the only report";
  EXPECT_TRUE(samePath(built.path, moveAndLine()));
}

// In a process of its own, whose engine is stopped before the build: answers 0 when the lines
// still reached the standard output, nothing reached the standard error stream and the path
// was built without the commands.
int buildUnknownKindsAfterTheEngineStopped()
{
  OvFoundation::Engine::finalize();
  const OvUnknownKindBuild built = buildWithUnknownKinds();
  // The capture has swallowed this text, so it is written again to the real stream, where a
  // failing death test can show it.
  std::fputs(built.streams.errors.c_str(), stderr);
  return built.streams.output == cUnknownKindLines && built.streams.errors.empty() &&
                 samePath(built.path, moveAndLine())
             ? 0
             : 1;
}

TEST(Ov2DPathBuilderTest, AnUnknownKindIsStillWrittenOnceTheEngineHasStopped)
{
  // The child process runs the test binary afresh up to the statement below instead of continuing
  // from a bare fork, and finalizing the engine there leaves this process's engine running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The verdict travels as the exit code. With _exit the child ends without running exit handlers
  // or static destructors after the engine has stopped.
  EXPECT_EXIT(::_exit(buildUnknownKindsAfterTheEngineStopped()), ::testing::ExitedWithCode(0), "");
}

// The half circle from (0, 0) to (20, 0) turning clockwise on screen (y down): two quarter
// segments meeting at (10, -10).
void expectUpperHalfCircle(const QPainterPath& path)
{
  // One move plus three elements for each of two cubics. A mismatch returns from this helper,
  // before the fixed indexes below could run past the end.
  ASSERT_EQ(path.elementCount(), 7);
  EXPECT_EQ(path.elementAt(0).type, QPainterPath::MoveToElement);
  for (int segment = 0; segment < 2; ++segment) {
    // Qt stores a cubic as first control point, second control point and end point, so the
    // segments end at elements 3 and 6.
    EXPECT_EQ(path.elementAt(1 + 3 * segment).type, QPainterPath::CurveToElement);
    EXPECT_EQ(path.elementAt(2 + 3 * segment).type, QPainterPath::CurveToDataElement);
    EXPECT_EQ(path.elementAt(3 + 3 * segment).type, QPainterPath::CurveToDataElement);
  }
  EXPECT_NEAR(path.elementAt(3).x, 10.0, 1e-9);
  EXPECT_NEAR(path.elementAt(3).y, -10.0, 1e-9);
  EXPECT_NEAR(path.elementAt(6).x, 20.0, 1e-9);
  EXPECT_NEAR(path.elementAt(6).y, 0.0, 1e-9);
  // The quarter-circle cubic: control points 4/3·tan(π/8)·r along the tangents.
  const double handle = 10.0 * 4.0 / 3.0 * std::tan(M_PI / 8.0);
  // The handle is about 5.523, which puts the control points near (0, -5.523) and (4.477, -10).
  // Those of the second segment are not compared.
  EXPECT_NEAR(path.elementAt(1).x, 0.0, 1e-9);
  EXPECT_NEAR(path.elementAt(1).y, -handle, 1e-9);
  EXPECT_NEAR(path.elementAt(2).x, 10.0 - handle, 1e-9);
  EXPECT_NEAR(path.elementAt(2).y, -10.0, 1e-9);
}

TEST(Ov2DPathBuilderTest, AHalfCircleIsTwoCubicSegmentsThroughTheTop)
{
  expectUpperHalfCircle(build({command('M', {0, 0}), command('A', {10, 10, 0, 0, 1, 20, 0})}));
}

// The radii count by their size, the rotation by its angle and the flags by their integer part:
// each of these spellings draws the same half circle.
TEST(Ov2DPathBuilderTest, ArcNumbersCountByTheirSizeAngleAndIntegerPart)
{
  const struct
  {
    const char* name;
    Ov2DPathCommand arc;
  } cases[] = {
      {"negative radii", command('A', {-10, -10, 0, 0, 1, 20, 0})},
      {"one negative radius", command('A', {10, -10, 0, 0, 1, 20, 0})},
      {"a whole turn of rotation", command('A', {10, 10, 360, 0, 1, 20, 0})},
      {"a half turn of rotation on a circle", command('A', {10, 10, -180, 0, 1, 20, 0})},
      {"flags with fractions", command('A', {10, 10, 0, 0.9, 1.9, 20, 0})},
      {"a relative end", command('a', {10, 10, 0, 0, 1, 20, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectUpperHalfCircle(build({command('M', {0, 0}), c.arc}));
  }
  // Moved by the offset, and relative to a current point away from the origin.
  QPainterPath moved = build({command('M', {-5, 3}), command('a', {10, 10, 0, 0, 1, 20, 0})}, OvVec2d(5, -3));
  // The offset brings the start from (-5, 3) to (0, 0) and the end from (15, 3) to (20, 0).
  EXPECT_TRUE(samePath(moved, build({command('M', {0, 0}), command('A', {10, 10, 0, 0, 1, 20, 0})})));
}

TEST(Ov2DPathBuilderTest, RadiiTooSmallAreEnlargedToReachTheEnd)
{
  // A circle of radius 1 spans at most 2, but the ends lie 20 apart, so the radii must grow
  // tenfold, to 10.
  const QPainterPath small = build({command('M', {0, 0}), command('A', {1, 1, 0, 0, 1, 20, 0})});
  expectUpperHalfCircle(small);
  const QPainterPath exact = build({command('M', {0, 0}), command('A', {10, 10, 0, 0, 1, 20, 0})});
  EXPECT_TRUE(samePath(small, exact, 1e-9));
}

TEST(Ov2DPathBuilderTest, TheLargeArcFlagTakesTheCentreOnTheOtherSide)
{
  // From (0, 0) to (10, 0) on circles of radius 10: the short arc rises 10 − √75 above the
  // chord, the long one 10 + √75.
  const QPainterPath shortArc = build({command('M', {0, 0}), command('A', {10, 10, 0, 0, 1, 10, 0})});
  const QPainterPath longArc = build({command('M', {0, 0}), command('A', {10, 10, 0, 1, 1, 10, 0})});
  // With y pointing down, the highest point has the smallest y: about -1.34 here and -18.66 for
  // the long arc. boundingRect() measures the curve itself, not its control points.
  EXPECT_NEAR(shortArc.boundingRect().top(), -(10.0 - std::sqrt(75.0)), 1e-3);
  EXPECT_NEAR(longArc.boundingRect().top(), -(10.0 + std::sqrt(75.0)), 1e-3);
  // The opposite sweep mirrors the short arc below the chord.
  const QPainterPath below = build({command('M', {0, 0}), command('A', {10, 10, 0, 0, 0, 10, 0})});
  EXPECT_NEAR(below.boundingRect().bottom(), 10.0 - std::sqrt(75.0), 1e-3);
}

TEST(Ov2DPathBuilderTest, AQuarterTurnIsOneSegmentAndNoArcTakesMoreThanFour)
{
  EXPECT_EQ(build({command('M', {10, 0}), command('A', {10, 10, 0, 0, 1, 0, 10})}).elementCount(), 4);
  // The ends are only 0.01 apart on a radius of 10, so the long way round is just short of 360
  // degrees and needs all four quarter segments.
  const QPainterPath almostFull = build({command('M', {0, 0}), command('A', {10, 10, 0, 1, 1, 0.01, 0})});
  EXPECT_EQ(almostFull.elementCount(), 1 + 3 * 4);
}

TEST(Ov2DPathBuilderTest, AnArcKeepsTheControlPointOfTheCurveBeforeIt)
{
  const QPainterPath path = build({command('M', {0, 0}), command('C', {0, 10, 10, 10, 10, 0}),
                                   command('A', {5, 5, 0, 0, 1, 20, 0}), command('S', {30, -10, 30, 0})});
  // The final cubic fills the last three elements, so this is the index of its first control
  // point.
  const int last = path.elementCount() - 3;
  ASSERT_GT(last, 0);
  // The control point (10, 10) of the cubic is mirrored through the arc's end (20, 0), giving (30,
  // -10). Had the arc cleared it, this point would be (20, 0).
  EXPECT_NEAR(path.elementAt(last).x, 30.0, 1e-9);
  EXPECT_NEAR(path.elementAt(last).y, -10.0, 1e-9);
}

TEST(Ov2DPathBuilderTest, TheArcOffsetAppliesToBothEnds)
{
  const QPainterPath plain = build({command('M', {0, 0}), command('a', {15, 12, 30, 0, 1, 20, 0})});
  const QPainterPath shifted =
      build({command('M', {0, 0}), command('a', {15, 12, 30, 0, 1, 20, 0})}, OvVec2d(100, -50));
  // Unequal counts would let the loop read past the end of the shifted path.
  ASSERT_EQ(plain.elementCount(), shifted.elementCount());
  for (int i = 0; i < plain.elementCount(); ++i) {
    EXPECT_NEAR(shifted.elementAt(i).x, plain.elementAt(i).x + 100, 1e-8) << i;
    EXPECT_NEAR(shifted.elementAt(i).y, plain.elementAt(i).y - 50, 1e-8) << i;
  }
}

TEST(Ov2DPathBuilderTest, ACloseBeforeAnyMoveLeavesNoDrawablePoints)
{
  // The line to (5, 5) must leave no trace either, although QPainterPath::lineTo() on an empty
  // path would itself start one at (0, 0). Drawing begins at the first move.
  const QPainterPath path = build({command('Z', {}), command('l', {5, 5}), command('M', {1, 1}), command('L', {2, 2})});
  QPainterPath expected;
  expected.moveTo(1, 1);
  expected.lineTo(2, 2);
  EXPECT_TRUE(samePath(path, expected));
}

} // namespace
