/*
 * Checks what a 2D style hands to Qt and whom it tells when it changes. The first tests set values
 * on a free-standing style, let it fill a QPen, QBrush or QFont, and compare the result with Qt's
 * values. The later ones hang the style on an ellipse and watch Ov2DNode::msModifiedNodes, the
 * list a changed style enters its node into and Ov2DNode::applyModification empties while updating
 * the graphics items. That list is shared by the nodes of the whole program, so a test that
 * inspects it flushes first, or it would see entries left by others.
 */
#include "Graphics2DPackage/Ov2DEllipse.h"
#include "Graphics2DPackage/Ov2DStyle.h"

#include "ObjectPackage/OvSlot.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvApplication;

namespace {

// Ends a style made by a test.
struct OvStyleHolder
{
  OvStyleHolder()
    : style(Ov2DStyle::create())
  {
  }
  // Runs on the early return of a failed ASSERT too, so the style is ended on that path as well.
  ~OvStyleHolder() { style->destroy(); }
  // Lets a test write style->setX() directly; style.style gives the plain pointer where a
  // reference to the style is needed.
  Ov2DStyle* operator->() const { return style; }
  Ov2DStyle* style;
};

// Starts from Qt's default pen, a solid line, so a NoPen result can only have been written by the
// style.
QPen penOf(const Ov2DStyle& style)
{
  QPen pen;
  style.configureLineStyle(&pen);
  return pen;
}

TEST(Ov2DStyleTest, TheDefaultsGiveNoPenAnOpaqueBlackFillAndA14PointSerifFont)
{
  OvStyleHolder style;
  QPen pen;
  QBrush brush;
  QFont font;
  // Fills the three objects in one call. A default QBrush has no pattern, so the solid black fill
  // below comes from the style.
  style->configureTextStyle(&pen, &brush, &font);
  EXPECT_EQ(pen.style(), Qt::NoPen);
  EXPECT_EQ(pen.widthF(), 1.0);
  EXPECT_EQ(brush.style(), Qt::SolidPattern);
  EXPECT_EQ(brush.color(), QColor(0, 0, 0, 255));
  EXPECT_EQ(font.pointSizeF(), 14.0);
  // The number 50 is the style's eNormal weight.
  EXPECT_EQ(font.weight(), 50);
  EXPECT_EQ(font.style(), QFont::StyleNormal);
  EXPECT_EQ(font.styleHint(), QFont::Serif);
  EXPECT_EQ(style->getFillRule(), Ov2DStyle::eNonZero);
  EXPECT_EQ(style->getTextVerticalAnchor(), Ov2DStyle::eBottom);
}

// One stroke mode with the custom list given to the style and the pen expected from it.
struct OvDashRow
{
  const char* name;
  Ov2DStyle::OvStrokeMode mode;
  std::vector<double> custom;
  Qt::PenStyle style;
  // Compared only when the expected style is Qt::CustomDashLine; the solid and no-pen rows leave
  // it empty.
  QVector<qreal> pattern;
};

class Ov2DStrokeModeTest : public ::testing::TestWithParam<OvDashRow>
{
};

// The custom list is set for predefined modes too, but is empty there, so their patterns must come
// from the mode.
TEST_P(Ov2DStrokeModeTest, PredefinedDashesAreExplicitPatterns)
{
  const OvDashRow& row = GetParam();
  OvStyleHolder style;
  style->setStrokeMode(row.mode);
  style->setStrokeCustomDashPattern(row.custom);
  const QPen pen = penOf(*style.style);
  EXPECT_EQ(pen.style(), row.style);
  if (row.style == Qt::CustomDashLine) {
    EXPECT_EQ(pen.dashPattern(), row.pattern);
  }
}

// Qt reads a pattern as pairs of dash and gap, in units of the pen width, so an odd list gets a
// closing gap of 0: {4, 2, 1} becomes {4, 2, 1, 0} and {3} becomes {3, 0}. The predefined modes
// arrive as Qt::CustomDashLine with their own lengths, not as Qt's built-in dash styles. The last
// row shows that a number outside the enumeration draws no line.
const OvDashRow cDashes[] = {
    {"Solid", Ov2DStyle::eSolidLine, {}, Qt::SolidLine, {}},
    {"Dash", Ov2DStyle::eDashLine, {}, Qt::CustomDashLine, {8, 8}},
    {"Dot", Ov2DStyle::eDotLine, {}, Qt::CustomDashLine, {1, 7}},
    {"DashDot", Ov2DStyle::eDashDotLine, {}, Qt::CustomDashLine, {7, 4, 1, 4}},
    {"DashDotDot", Ov2DStyle::eDashDotDotLine, {}, Qt::CustomDashLine, {5, 3, 1, 3, 1, 3}},
    {"CustomOddIsPadded", Ov2DStyle::eCustomDashLine, {4, 2, 1}, Qt::CustomDashLine, {4, 2, 1, 0}},
    {"CustomSingle", Ov2DStyle::eCustomDashLine, {3}, Qt::CustomDashLine, {3, 0}},
    {"CustomEmpty", Ov2DStyle::eCustomDashLine, {}, Qt::CustomDashLine, {}},
    {"OutOfRangeIsNoPen", static_cast<Ov2DStyle::OvStrokeMode>(42), {}, Qt::NoPen, {}},
};

INSTANTIATE_TEST_SUITE_P(Modes, Ov2DStrokeModeTest, ::testing::ValuesIn(cDashes),
                         [](const ::testing::TestParamInfo<OvDashRow>& info) { return std::string(info.param.name); });

TEST(Ov2DStyleTest, TheStrokeGoesIntoThePen)
{
  OvStyleHolder style;
  style->setStrokeMode(Ov2DStyle::eSolidLine);
  style->setStrokeColor(OvFoundation::OvColor(0, 0, 1, 0.5f));
  style->setStrokeWidth(3.5);
  style->setStrokeMiterLimit(4);
  style->setStrokeConstantWidth(true);
  style->setStrokeDashOffset(2);
  style->setStrokeJoin(Ov2DStyle::eRoundJoin);
  style->setStrokeCap(Ov2DStyle::eSquareCap);
  QPen pen = penOf(*style.style);
  EXPECT_EQ(pen.color(), QColor::fromRgbF(0, 0, 1, 0.5));
  EXPECT_EQ(pen.widthF(), 3.5);
  EXPECT_EQ(pen.miterLimit(), 4.0);
  // A cosmetic pen keeps its width whatever the painter's scale, which is how the constant-width
  // flag reaches Qt.
  EXPECT_TRUE(pen.isCosmetic());
  EXPECT_EQ(pen.dashOffset(), 2.0);
  EXPECT_EQ(pen.joinStyle(), Qt::RoundJoin);
  EXPECT_EQ(pen.capStyle(), Qt::SquareCap);

  // Values outside the enumerations leave the pen's join and cap as they were.
  style->setStrokeJoin(static_cast<Ov2DStyle::OvStrokeJoin>(7));
  style->setStrokeCap(static_cast<Ov2DStyle::OvStrokeCap>(9));
  // Bevel and round cap differ from the round join and square cap set on the style earlier, so a
  // value left over from those would show up here.
  QPen preset;
  preset.setJoinStyle(Qt::BevelJoin);
  preset.setCapStyle(Qt::RoundCap);
  style->configureLineStyle(&preset);
  EXPECT_EQ(preset.joinStyle(), Qt::BevelJoin);
  EXPECT_EQ(preset.capStyle(), Qt::RoundCap);
}

TEST(Ov2DStyleTest, TheFillModeIsQtsBrushStyle)
{
  OvStyleHolder style;
  // The modes share Qt's numbering, from 1 for a solid fill to 14 for the diagonal cross. The two
  // values just outside the range, 15 and -1, both give no brush.
  const std::pair<int, Qt::BrushStyle> rows[] = {
      {0, Qt::NoBrush},           {1, Qt::SolidPattern}, {2, Qt::Dense1Pattern}, {9, Qt::HorPattern},
      {14, Qt::DiagCrossPattern}, {15, Qt::NoBrush},     {-1, Qt::NoBrush}};
  for (const auto& row : rows) {
    style->setFillMode(static_cast<Ov2DStyle::OvFillMode>(row.first));
    style->setFillColor(OvFoundation::OvColor(0, 1, 0, 1));
    // New for each row, so a style kept from the previous row can't pass for this one.
    QPen pen;
    QBrush brush;
    style->configureShapeStyle(&pen, &brush);
    EXPECT_EQ(brush.style(), row.second) << row.first;
    // The colour is written even when the mode gives no brush.
    EXPECT_EQ(brush.color(), QColor(0, 255, 0)) << row.first;
  }
}

TEST(Ov2DStyleTest, TheFamilyChoosesTheStyleHint)
{
  OvStyleHolder style;
  // The hint comes from words inside the family text. "CURSIVE" matches in capitals, "fantasy
  // sans-serif" follows its second word, and "Sans-Serif" isn't mistaken for a serif although it
  // contains that word. "Times New Roman" falls back to Serif.
  const std::pair<const char*, QFont::StyleHint> rows[] = {
      {"Courier Monospace", QFont::TypeWriter}, {"Arial, Sans-Serif", QFont::SansSerif},
      {"fantasy sans-serif", QFont::SansSerif}, {"Brush Script, CURSIVE", QFont::Decorative},
      {"Times New Roman", QFont::Serif},        {"", QFont::Serif}};
  for (const auto& row : rows) {
    style->setFontFamily(row.first);
    QPen pen;
    QBrush brush;
    QFont font;
    style->configureTextStyle(&pen, &brush, &font);
    EXPECT_EQ(font.styleHint(), row.second) << row.first;
    // The family text is passed on whole, commas included; it isn't split into a list.
    EXPECT_EQ(font.family(), QString::fromUtf8(row.first)) << row.first;
  }
  style->setFontSize(9.5);
  style->setFontWeight(Ov2DStyle::eBold);
  style->setFontStyle(Ov2DStyle::eStyleItalic);
  QPen pen;
  QBrush brush;
  QFont font;
  style->configureTextStyle(&pen, &brush, &font);
  EXPECT_EQ(font.pointSizeF(), 9.5);
  EXPECT_EQ(font.weight(), int(QFont::Bold));
  EXPECT_EQ(font.style(), QFont::StyleItalic);
}

// Records the modification signals of one object.
class OvSignalRecorder : public OvFoundation::OvHasSlots
{
public:
  struct OvRecord
  {
    // Stored as an int so that it compares with, and prints as, a plain number.
    int kind;
    std::string name;
    unsigned index;
  };

  // The sender is ignored, since a recorder is connected to a single style.
  void changed(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType kind, const std::string& name,
               unsigned index)
  {
    records.push_back(OvRecord{int(kind), name, index});
  }

  std::vector<OvRecord> records;
};

TEST(Ov2DStyleTest, DashListEditsSignalTheIndexPassed)
{
  OvStyleHolder style;
  // Done before the recorder is connected, so this change isn't among the records.
  style->setStrokeCustomDashPattern({1, 2, 3});
  OvSignalRecorder recorder;
  style->editModifiedSignal().connect(
      OvFoundation::OvSlot4<OvSignalRecorder, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                            const std::string&, unsigned>(&recorder, &OvSignalRecorder::changed));

  // Reading past the end gives 0 and isn't an error.
  EXPECT_EQ(style->getDashElement(5), 0.0);
  // An index past the end appends: 10 on a list of three puts 2.5 at position 3, while the signal
  // still carries 10.
  style->insertDashElement(2.5, 10);
  EXPECT_EQ(style->getStrokeCustomDashPattern(), (std::vector<double>{1, 2, 3, 2.5}));
  style->insertDashElement(0.5, 0);
  EXPECT_EQ(style->getStrokeCustomDashPattern(), (std::vector<double>{0.5, 1, 2, 3, 2.5}));
  // With five elements, index 7 removes nothing, yet a signal is sent.
  style->removeDashElement(7, false);
  EXPECT_EQ(style->getNbDashElements(), 5u);
  // Index 1 holds the value 1, so {0.5, 1, 2, 3, 2.5} becomes {0.5, 2, 3, 2.5}.
  style->removeDashElement(1, true);
  EXPECT_EQ(style->getStrokeCustomDashPattern(), (std::vector<double>{0.5, 2, 3, 2.5}));
  // The value comes first, then the index: 9 replaces 2.5 at position 3. The next call aims at
  // position 4, one past the end, and changes nothing.
  style->setDashElement(9, 3);
  style->setDashElement(9, 4);
  EXPECT_EQ(style->getDashElement(3), 9.0);
  EXPECT_EQ(style->getNbDashElements(), 4u);

  // Two inserts and two removals; the setDashElement calls add no record. The loop below reads
  // four entries, so a shorter list must stop the test.
  ASSERT_EQ(recorder.records.size(), 4u);
  // Kind 4 is sent for an insert and 5 for a removal.
  const int kinds[] = {4, 4, 5, 5};
  const unsigned indexes[] = {10, 0, 7, 1};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(recorder.records[i].kind, kinds[i]) << i;
    EXPECT_EQ(recorder.records[i].index, indexes[i]) << i;
    EXPECT_EQ(recorder.records[i].name, "StrokeCustomDashPattern") << i;
  }
}

TEST(Ov2DStyleTest, ChangesEnterTheOwnerOnceAndAClonedStyleHasNone)
{
  Ov2DNode::applyModification();
  Ov2DEllipse* owner = Ov2DEllipse::create();
  // Flushed again after creation, so the ellipse starts the checks unmarked.
  Ov2DNode::applyModification();
  // Taken through the const getter and cast where needed, so a mark seen below comes from the
  // style's setter and not from a call to editStyle.
  const Ov2DStyle* style = owner->getStyle();
  EXPECT_FALSE(owner->isModified());

  // The same value still marks; the constant-width flag only marks a change.
  const_cast<Ov2DStyle*>(style)->setStrokeConstantWidth(false);
  EXPECT_FALSE(owner->isModified());
  const_cast<Ov2DStyle*>(style)->setStrokeWidth(style->getStrokeWidth());
  EXPECT_TRUE(owner->isModified());
  owner->editStyle()->setFillMode(Ov2DStyle::eNoBrush);
  const_cast<Ov2DStyle*>(style)->insertDashElement(1, 0);
  // Several changes in a row still leave one entry for the node.
  EXPECT_EQ(std::count(Ov2DNode::msModifiedNodes.begin(), Ov2DNode::msModifiedNodes.end(), owner), 1);

  // Cloned after the edits, so the copy carries the missing fill and the one dash, but not the
  // link to the ellipse.
  Ov2DStyle* copy = style->clone();
  // Empties the list, so an entry found after the next change could only come from the copy.
  Ov2DNode::applyModification();
  EXPECT_FALSE(owner->isModified());
  // Without owner a change enters nothing.
  copy->setStrokeWidth(8);
  EXPECT_TRUE(Ov2DNode::msModifiedNodes.empty());
  EXPECT_EQ(copy->getFillMode(), Ov2DStyle::eNoBrush);
  EXPECT_EQ(copy->getNbDashElements(), 1u);
  copy->destroy();
  owner->destroy();
}

} // namespace

namespace {

TEST(Ov2DStyleTest, AnAssignedStyleKeepsItsOwnerAndACopyHasNone)
{
  Ov2DNode::applyModification();
  Ov2DEllipse* first = Ov2DEllipse::create();
  Ov2DEllipse* second = Ov2DEllipse::create();
  Ov2DNode::applyModification();
  Ov2DStyle* target = first->editStyle();
  Ov2DStyle* source = second->editStyle();
  source->setFillColor(OvFoundation::OvColor(0, 0, 1, 1));
  // Flushes the blue fill, so it is no longer a pending change when the assignment below copies
  // it.
  Ov2DNode::applyModification();

  source->setStrokeWidth(4);
  *target = *source;
  EXPECT_EQ(target->getStrokeWidth(), 4.0);
  // The new settings reach the node that holds the style, at the next flush.
  EXPECT_EQ(std::count(Ov2DNode::msModifiedNodes.begin(), Ov2DNode::msModifiedNodes.end(), first), 1);
  // Writes the assigned style into the first ellipse's Qt item. Both the older blue fill and the
  // recent width of 4 must arrive, so the assignment copies the full settings and not just the
  // latest change.
  Ov2DNode::applyModification();
  EXPECT_EQ(qgraphicsitem_cast<QGraphicsEllipseItem*>(first->getQGraphicsItem())->brush().color(), QColor(0, 0, 255));
  EXPECT_EQ(qgraphicsitem_cast<QGraphicsEllipseItem*>(first->getQGraphicsItem())->pen().widthF(), 4.0);

  // Later changes of the assigned style enter its own owner, not the source's.
  target->setStrokeWidth(6);
  EXPECT_EQ(std::count(Ov2DNode::msModifiedNodes.begin(), Ov2DNode::msModifiedNodes.end(), first), 1);
  // The flush above took out the second ellipse, which the width change of 4 had entered, so a
  // zero here shows that the assignment didn't bring the source's owner along.
  EXPECT_EQ(std::count(Ov2DNode::msModifiedNodes.begin(), Ov2DNode::msModifiedNodes.end(), second), 0);

  // Construction differs from assignment: a new copy starts with no owner, while an assigned style
  // keeps the one it had.
  Ov2DStyle* copy = new Ov2DStyle(*target);
  Ov2DNode::applyModification();
  copy->setStrokeWidth(1);
  EXPECT_TRUE(Ov2DNode::msModifiedNodes.empty());
  copy->destroy();
  first->destroy();
  second->destroy();
}

} // namespace

namespace {

// The ellipse's fill at its centre, drawn on white.
QRgb centreColour(Ov2DEllipse* ellipse)
{
  // Pending changes reach the Qt item only in the flush; painting without it would show the
  // earlier state.
  Ov2DNode::applyModification();
  QImage image(32, 32, QImage::Format_ARGB32);
  // White differs from the fills tested, so a missing fill can't pass for a drawn one.
  image.fill(Qt::white);
  QPainter painter(&image);
  QStyleOptionGraphicsItem option;
  // There is no scene to place the item when paint is called directly, so its scene transform is
  // set by hand.
  painter.setTransform(ellipse->getQGraphicsItem()->sceneTransform());
  ellipse->getQGraphicsItem()->paint(&painter, &option, nullptr);
  // Painting must be finished before the image is read.
  painter.end();
  // The middle of the 32 by 32 image, which is also where the test centres its ellipse.
  return image.pixel(16, 16);
}

// A node's style ended by other code (a script holding the style, say) leaves the node without
// style: nothing refers to the ended style, the item keeps its last pen and brush, the node's
// geometry is still written, and a style given afterwards is used.
TEST(Ov2DStyleTest, AStyleEndedElsewhereLeavesItsNodeWithoutStyle)
{
  Ov2DEllipse* ellipse = Ov2DEllipse::create();
  ellipse->setX(16);
  ellipse->setY(16);
  ellipse->setRX(4);
  ellipse->setRY(4);
  ellipse->editStyle()->setFillColor(OvFoundation::OvColor(1.0f, 0.0f, 0.0f, 1.0f));
  // This first drawing also flushes, which gives the item the red brush that has to outlast the
  // style.
  EXPECT_EQ(qRgb(255, 0, 0), centreColour(ellipse));

  ellipse->editStyle()->destroy();
  EXPECT_EQ(nullptr, ellipse->getStyle());
  EXPECT_EQ(nullptr, ellipse->editStyle());
  // Ending the style doesn't by itself mark the node.
  EXPECT_FALSE(ellipse->isModified());
  // Changed while there is no style, to show that the flush in centreColour still writes the
  // geometry.
  ellipse->setRX(8);
  ellipse->setRY(8);
  EXPECT_EQ(qRgb(255, 0, 0), centreColour(ellipse)) << "the last brush stays";
  const QGraphicsEllipseItem* item = qgraphicsitem_cast<const QGraphicsEllipseItem*>(ellipse->getQGraphicsItem());
  // Centre 16 less radius 8 gives the corner at 8, and twice the radius gives the size of 16. The
  // old radius of 4 would have given a corner at 12 and a size of 8.
  EXPECT_EQ(QRectF(8, 8, 16, 16), item->rect());

  Ov2DStyle* blue = Ov2DStyle::create();
  blue->setFillColor(OvFoundation::OvColor(0.0f, 0.0f, 1.0f, 1.0f));
  // setStyle returns the style now in use, here the very object passed in and not a copy.
  EXPECT_EQ(blue, ellipse->setStyle(blue));
  EXPECT_EQ(qRgb(0, 0, 255), centreColour(ellipse));

  // A clone of the node without style has none either; both end cleanly.
  ellipse->editStyle()->destroy();
  // Cloning must cope with the null style pointer, and so must destroying both nodes afterwards.
  Ov2DNode* copy = ellipse->clone();
  EXPECT_EQ(nullptr, copy->getStyle());
  copy->destroy();
  ellipse->destroy();
}

} // namespace
