/*
 * Checks how Ov2DPath turns a list of drawing commands into the outline of a QGraphicsPathItem.
 * Edits change the node at once but reach the Qt item when the static
 * Ov2DNode::applyModification() flushes pending changes, so the tests edit, flush, then read the
 * item through itemOf(). Expected outlines are built by hand with QPainterPath and compared by
 * samePath(). Further tests cover the commands' text form, indexes out of range with and without
 * assertions, the style's fill rule, and copies.
 */
#include "Ov2DPathTestSupport.h"

#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Ov2DUtil.h"
#include "ObjectPackage/Tests/OvAssertionTestSupport.h"
#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <ostream>
#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvApplication;
using OvApplication::Testing::command;
using OvApplication::Testing::samePath;

namespace {

// The cast goes by the item's type() and gives null for another kind of item. Callers dereference
// the result directly, so they rely on the node holding a QGraphicsPathItem.
QGraphicsPathItem* itemOf(Ov2DPath* path)
{
  return qgraphicsitem_cast<QGraphicsPathItem*>(path->getQGraphicsItem());
}

class Ov2DPathTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Flushing first keeps changes left pending by earlier tests out of the flushes this test
    // observes.
    Ov2DNode::applyModification();
    mPath = Ov2DPath::create();
  }
  void TearDown() override { mPath->destroy(); }

  Ov2DPath* mPath = nullptr;
};

TEST_F(Ov2DPathTest, TheItemGetsTheOutlineShiftedByTheQtOffsetAtTheFlush)
{
  EXPECT_EQ(mPath->getNbCommands(), 0u);
  Ov2DNode::applyModification();
  EXPECT_TRUE(itemOf(mPath)->path().isEmpty());

  mPath->addCommand(command('M', {0, 0}), 0);
  mPath->addCommand(command('L', {10, 0}), 0);
  // The lower-case letter is relative to the current point (10, 0): control (15, 5), end (20, 10).
  // The offset (3, 4) then gives the expected (18, 9) and (23, 14).
  mPath->addCommand(command('q', {5, 5, 10, 10}), 0);
  mPath->setQtOffset(OvFoundation::OvVec2<double>(3, 4));
  EXPECT_TRUE(itemOf(mPath)->path().isEmpty());
  Ov2DNode::applyModification();
  QPainterPath expected;
  expected.moveTo(3, 4);
  expected.lineTo(13, 4);
  // QPainterPath stores a quadratic as a cubic, so the comparison with zero tolerance holds only
  // if the engine's control points come out exactly equal to Qt's own conversion.
  expected.quadTo(18, 9, 23, 14);
  EXPECT_TRUE(samePath(itemOf(mPath)->path(), expected));
  EXPECT_EQ(itemOf(mPath)->path().fillRule(), Qt::WindingFill);
}

// A command built in code with fewer numbers than its kind draws with is left out of the outline
// and reported at the flush that rebuilds it, as a path read from a file reports it; given its
// numbers, it is drawn and nothing is reported.
struct OvShortCommandRow
{
  const char* name;
  Ov2DPathCommand shortCommand;
  // Appended to shortCommand, these complete it: 'L' with {10} and then {0} draws to (10, 0).
  std::vector<double> missing;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the row type. Without it a failure would print the raw bytes of the row.
void PrintTo(const OvShortCommandRow& row, std::ostream* os)
{
  *os << row.name;
}

class Ov2DShortPathCommandTest : public OvApplication::Testing::OvApplicationTest,
                                 public ::testing::WithParamInterface<OvShortCommandRow>
{
protected:
  void SetUp() override
  {
    // The base set-up runs before the path exists and the base tear-down after it is gone, so the
    // path lives entirely inside the test environment.
    OvApplication::Testing::OvApplicationTest::SetUp();
    Ov2DNode::applyModification();
    mPath = Ov2DPath::create();
    // The report quotes this name, which lets the test compare the whole message.
    mPath->setName("P");
  }
  void TearDown() override
  {
    mPath->destroy();
    OvApplication::Testing::OvApplicationTest::TearDown();
  }

  Ov2DPath* mPath = nullptr;
};

TEST_P(Ov2DShortPathCommandTest, IsReportedAndLeftOutUntilItHasItsNumbers)
{
  const OvShortCommandRow& row = GetParam();
  mPath->addCommand(command('M', {0, 0}), 0);
  // This lands at index 1, the number the report gives. The valid line after it shows that one bad
  // command does not stop the rest from being drawn.
  mPath->addCommand(row.shortCommand, 0);
  mPath->addCommand(command('L', {10, 10}), 0);
  Ov2DNode::applyModification();
  // Taking the reports must also empty the list, or the check after the second flush would find
  // this message again.
  EXPECT_EQ(takeReports(),
            std::vector<std::string>{"Ov2DPath::updateQGraphicsItemGeometry() : Bad path command 1 in 'P': too few "
                                     "numbers for its kind, it is not drawn."});
  QPainterPath withoutIt;
  withoutIt.moveTo(0, 0);
  withoutIt.lineTo(10, 10);
  EXPECT_TRUE(samePath(itemOf(mPath)->path(), withoutIt));

  // The numbers go behind those already there: 'C' with 1 2 3 4 becomes 1 2 3 4 5 6. Going through
  // editCommand() also makes the next flush rebuild the outline.
  mPath->editCommand(1).addCoordinates(row.missing);
  Ov2DNode::applyModification();
  EXPECT_TRUE(takeReports().empty());
  // The kinds add different numbers of elements, one for a line and three for a cubic, so the test
  // asks just for more than the two of the outline without the command.
  EXPECT_GT(itemOf(mPath)->path().elementCount(), withoutIt.elementCount());
}

// The lambda turns the row names into test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, Ov2DShortPathCommandTest,
                         ::testing::Values(OvShortCommandRow{"LineWithOneNumber", command('L', {10}), {0}},
                                           OvShortCommandRow{"HorizontalLineWithNone", command('h', {}), {5}},
                                           OvShortCommandRow{"CurveWithTwoPoints", command('C', {1, 2, 3, 4}), {5, 6}},
                                           OvShortCommandRow{
                                               "ArcWithoutItsEndPoint", command('a', {4, 4, 0, 0, 1}), {8, 0}}),
                         [](const ::testing::TestParamInfo<OvShortCommandRow>& info) { return info.param.name; });

TEST_F(Ov2DPathTest, CommandsAreAppendedAndRemovedByIndex)
{
  mPath->addCommand(command('M', {0, 0}), 0);
  mPath->addCommand(command('L', {1, 1}), 0);
  mPath->addCommand(command('L', {2, 2}), 0);
  mPath->addCommand(command('Z', {}), 0);
  ASSERT_EQ(mPath->getNbCommands(), 4u);
  EXPECT_EQ(mPath->getCommand(3).getType(), eClosePath);

  // The flush clears the modified state, so the isModified() checks below tell what
  // removeCommand() alone did.
  Ov2DNode::applyModification();
  mPath->removeCommand(5, true);
  EXPECT_EQ(mPath->getNbCommands(), 4u);
  EXPECT_FALSE(mPath->isModified());
  // Later commands move down one place: "L 2 2" goes from index 2 to index 1.
  mPath->removeCommand(1, true);
  EXPECT_TRUE(mPath->isModified());
  ASSERT_EQ(mPath->getNbCommands(), 3u);
  EXPECT_EQ(mPath->getCommandString(1), "L 2 2");

  Ov2DNode::applyModification();
  // Point 0 covers the numbers 0 and 1 of the line. Element 0 of the Qt path is the move, so the
  // new x shows up in element 1.
  mPath->editCommand(1).setPoint(0, OvFoundation::OvVec2<double>(7, 8));
  EXPECT_TRUE(mPath->isModified());
  Ov2DNode::applyModification();
  EXPECT_EQ(itemOf(mPath)->path().elementAt(1).x, 7.0);
}

struct OvCommandTextRow
{
  const char* name;
  Ov2DPathCommand command;
  std::string text;
};

class Ov2DPathCommandTextTest : public ::testing::TestWithParam<OvCommandTextRow>
{
};

// The text comes from the stored command, so no flush is needed before reading it.
TEST_P(Ov2DPathCommandTextTest, WrittenAsATextStreamWritesDoubles)
{
  Ov2DPath* path = Ov2DPath::create();
  path->addCommand(GetParam().command, 0);
  EXPECT_EQ(path->getCommandString(0), GetParam().text);
  path->destroy();
}

// Numbers follow the default stream format with six significant digits, so 1/3 gives 0.333333 and
// 1e20 gives 1e+20. A command without numbers is its letter with no trailing space. The known
// kinds run from 0 for 'M' to 18 for 'Z'; 19 and -3 lie just past and below that range and must
// give an empty text rather than index a letter outside it.
const OvCommandTextRow cTexts[] = {
    {"MoveToOrigin", command('M', {0, 0}), "M 0 0"},
    {"CloseAlone", command('Z', {}), "Z"},
    {"LetterAloneWithoutNumbers", command('c', {}), "c"},
    {"Fraction", command('L', {10, 20.5}), "L 10 20.5"},
    {"SixSignificantDigits", command('l', {1.0 / 3.0, -2.0 / 3.0}), "l 0.333333 -0.666667"},
    {"Arc", command('A', {5, 5, 0, 0, 1, 10, 10}), "A 5 5 0 0 1 10 10"},
    {"LargeValuesInExponentForm", command('H', {1e20}), "H 1e+20"},
    {"UnknownKindIsNotPrinted", Ov2DPathCommand(static_cast<Ov2DPathCommandType>(19)), ""},
    {"NegativeKindIsNotPrinted", Ov2DPathCommand(static_cast<Ov2DPathCommandType>(-3)), ""},
};

INSTANTIATE_TEST_SUITE_P(Commands, Ov2DPathCommandTextTest, ::testing::ValuesIn(cTexts),
                         [](const ::testing::TestParamInfo<OvCommandTextRow>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(Ov2DPathTest, AnIndexBeyondTheCommandsGivesAnEmptyText)
{
  EXPECT_EQ(mPath->getCommandString(0), "");
  mPath->addCommand(command('M', {1, 2}), 0);
  EXPECT_EQ(mPath->getCommandString(1), "");
  // The largest 32-bit index would wrap to 0 in a check that adds one to it. Unlike getCommand(),
  // this call accepts a bad index in builds with assertions too.
  EXPECT_EQ(mPath->getCommandString(0xFFFFFFFFu), "");
}

TEST(Ov2DPathCommandTest, NumbersAndPoints)
{
  Ov2DPathCommand fresh;
  EXPECT_EQ(fresh.getType(), eMoveTo);
  EXPECT_EQ(fresh.getNbCoordinates(), 0u);

  Ov2DPathCommand numbers(eCurveTo);
  numbers.addPoint(OvFoundation::OvVec2<double>(1, 2));
  numbers.addCoordinate(3);
  EXPECT_EQ(numbers.getNbCoordinates(), 3u);
  EXPECT_EQ(numbers.getCoordinate(2), 3.0);
  // The list is now 1 2 3 4 5. Points are whole pairs, so five numbers make two points, point 1 is
  // (3, 4), and the 5 is left over.
  numbers.addCoordinates({4, 5});
  EXPECT_EQ(numbers.getNbPoints(), 2u);
  EXPECT_EQ(numbers.getPoint(1)[0], 3.0);
  EXPECT_EQ(numbers.getPoint(1)[1], 4.0);
  numbers.setCoordinate(4, 9);
  EXPECT_EQ(numbers.getCoordinate(4), 9.0);

  // The copy has its own number list, so clearing the source leaves its five numbers alone.
  // Clearing keeps the kind.
  Ov2DPathCommand copy(numbers);
  numbers.clear();
  EXPECT_EQ(numbers.getType(), eCurveTo);
  EXPECT_EQ(numbers.getNbCoordinates(), 0u);
  EXPECT_EQ(copy.getNbCoordinates(), 5u);
}

// A caller's index beyond the numbers is an assertion (below); a build without assertions
// reads 0, writes nothing and never touches memory past the list.
TEST(Ov2DPathCommandTest, IndexesBeyondTheNumbersAreNeutralInARelease)
{
  if (OvFoundation::cOvAssertionsEnabled)
    GTEST_SKIP() << "the assertions of this build stop these calls (Ov2DPathDeathTest)";
  Ov2DPathCommand numbers(eLineTo);
  numbers.addCoordinate(1);
  EXPECT_EQ(numbers.getCoordinate(1), 0.0);
  numbers.setCoordinate(5, 3);
  EXPECT_EQ(numbers.getNbCoordinates(), 1u);
  // One number is only half a point. Reading gives 0 even for the x that exists, and setPoint()
  // below writes neither half, so number 0 stays 1.
  EXPECT_EQ(numbers.getPoint(0)[0], 0.0);
  numbers.setPoint(0, OvFoundation::OvVec2<double>(4, 4));
  EXPECT_EQ(numbers.getCoordinate(0), 1.0);

  Ov2DPath* path = Ov2DPath::create();
  EXPECT_EQ(path->getCommand(3).getNbCoordinates(), 0u);
  // A number added through a bad index must reach neither the path nor the command handed out by
  // the next such call.
  path->editCommand(2).addCoordinate(8);
  EXPECT_EQ(path->getNbCommands(), 0u);
  EXPECT_EQ(path->editCommand(2).getNbCoordinates(), 0u);
  path->destroy();
}

TEST(Ov2DPathDeathTest, IndexesBeyondTheNumbersOrCommandsAssert)
{
  OV_SKIP_WITHOUT_ASSERTIONS();
  Ov2DPathCommand numbers(eLineTo);
  numbers.addCoordinate(1);
  Ov2DPathCommand* n = &numbers;
  Ov2DPath* path = Ov2DPath::create();
  // Each row holds a label, the offending call and the message expected from it. The half point of
  // getPoint and setPoint counts as out of range, just like a missing number.
  OvFoundation::expectAssertionFailures({
      {"getCoordinate", [n] { n->getCoordinate(1); },
       "Ov2DPathCommand::getCoordinate: the index must be below the count"},
      {"setCoordinate", [n] { n->setCoordinate(5, 3); },
       "Ov2DPathCommand::setCoordinate: the index must be below the count"},
      {"getPoint", [n] { n->getPoint(0); }, "Ov2DPathCommand::getPoint: the index must be below the count"},
      {"setPoint", [n] { n->setPoint(0, OvFoundation::OvVec2<double>(4, 4)); },
       "Ov2DPathCommand::setPoint: the index must be below the count"},
      {"getCommand", [path] { path->getCommand(3); }, "Ov2DPath::getCommand: the index must be below the count"},
      {"editCommand", [path] { path->editCommand(2); }, "Ov2DPath::editCommand: the index must be below the count"},
  });
  EXPECT_EQ(path->getNbCommands(), 0u);
  path->destroy();
}

// The style's fill rule fills the path at the next flush, whether the outline changed or not:
// two nested squares drawn the same way round leave the inner one a hole with the even-odd
// rule only.
TEST_F(Ov2DPathTest, TheStylesFillRuleTakesEffectAtTheNextFlush)
{
  QGraphicsScene scene;
  scene.addItem(mPath->getQGraphicsItem());
  // The squares run from 0 to 60 and from 20 to 40, both in the same direction. The centre (30,
  // 30) therefore has winding number 2: non-zero, so filled, but even, so a hole under the
  // even-odd rule.
  for (const double offset : {0.0, 20.0}) {
    const double near = offset;
    const double far = 60.0 - offset;
    mPath->addCommand(command('M', {near, near}), 0);
    mPath->addCommand(command('L', {far, near}), 0);
    mPath->addCommand(command('L', {far, far}), 0);
    mPath->addCommand(command('L', {near, far}), 0);
    mPath->addCommand(command('Z', {}), 0);
  }
  Ov2DStyle* style = mPath->editStyle();
  style->setFillColor(OvFoundation::OvColor(1, 0, 0, 1));
  // Draws the scene at scale one and reads the middle pixel. The painter is ended before the image
  // is read, so that drawing is complete.
  const auto centre = [&scene]() {
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, 60, 60), QRectF(0, 0, 60, 60));
    painter.end();
    return image.pixel(30, 30);
  };
  Ov2DNode::applyModification();
  ASSERT_EQ(itemOf(mPath)->path().fillRule(), Qt::WindingFill);
  ASSERT_EQ(centre(), qRgb(255, 0, 0));
  const QPainterPath outline = itemOf(mPath)->path();

  // The second step goes back to the first rule, which shows that the change works in both
  // directions.
  const struct
  {
    const char* name;
    Ov2DStyle::OvFillRule rule;
    Qt::FillRule qtRule;
    QRgb centre;
  } steps[] = {
      {"even-odd", Ov2DStyle::eEvenOdd, Qt::OddEvenFill, qRgb(255, 255, 255)},
      {"non-zero again", Ov2DStyle::eNonZero, Qt::WindingFill, qRgb(255, 0, 0)},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    style->setFillRule(step.rule);
    Ov2DNode::applyModification();
    EXPECT_EQ(itemOf(mPath)->brush().color(), QColor(255, 0, 0));
    EXPECT_EQ(itemOf(mPath)->path().fillRule(), step.qtRule);
    EXPECT_EQ(centre(), step.centre);
    // samePath() looks at elements and ignores the fill rule, so the outline can be compared
    // across rule changes.
    EXPECT_TRUE(samePath(itemOf(mPath)->path(), outline)) << "the outline stays as it was";
  }

  // A geometry change keeps the style's rule.
  style->setFillRule(Ov2DStyle::eEvenOdd);
  // Asking for an editable command counts as a geometry change even though no number is altered.
  mPath->editCommand(1);
  Ov2DNode::applyModification();
  EXPECT_EQ(itemOf(mPath)->path().fillRule(), Qt::OddEvenFill);
  // A scene deletes the items it still holds. The scene is local and dies before TearDown()
  // destroys the path, so the item has to be taken back first.
  scene.removeItem(mPath->getQGraphicsItem());
}

TEST_F(Ov2DPathTest, CopiesHoldTheirOwnCommandsAndItem)
{
  mPath->addCommand(command('M', {0, 0}), 0);
  mPath->addCommand(command('L', {5, 5}), 0);
  Ov2DPath* copy = Ov2DPath::cast(mPath->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->getQGraphicsItem(), mPath->getQGraphicsItem());
  ASSERT_EQ(copy->getNbCommands(), 2u);
  mPath->removeCommand(0, false);
  EXPECT_EQ(copy->getCommandString(0), "M 0 0");

  Ov2DPath* target = Ov2DPath::create();
  QGraphicsItem* item = target->getQGraphicsItem();
  *target = *copy;
  // Assignment copies the commands but leaves the target its own Qt item; sharing one would tie
  // two nodes to a single item.
  EXPECT_EQ(target->getQGraphicsItem(), item);
  EXPECT_EQ(target->getNbCommands(), 2u);
  EXPECT_EQ(target->getCommandString(1), "L 5 5");
  target->destroy();
  copy->destroy();
}

} // namespace
