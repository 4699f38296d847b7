/*
 * Checks that one unsound value spoils only the shape that holds it. Each table row pairs a
 * function making a red shape with one that spoils it, and the parameterised test draws and picks
 * the scene before and after, with blue discs as witnesses. A second test leaves the shapes sound
 * and picks at unsound points instead. Both run with and without Qt's spatial index, in a scene of
 * 64 x 64 whose point of interest is (32, 32).
 */
#include "Graphics2DPackage/Ov2DEllipse.h"
#include "Graphics2DPackage/Ov2DGroup.h"
#include "Graphics2DPackage/Ov2DImage.h"
#include "Graphics2DPackage/Ov2DIntersected.h"
#include "Graphics2DPackage/Ov2DLine.h"
#include "Graphics2DPackage/Ov2DPath.h"
#include "Graphics2DPackage/Ov2DRect.h"
#include "Graphics2DPackage/Ov2DScene.h"
#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Ov2DText.h"
#include "Graphics2DPackage/Tests/Ov2DPathTestSupport.h"
#include "Graphics2DPackage/Tests/Ov2DSceneTesting.h"

#include "ResourcePackage/OvIntersectionContext.h"

#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvApplication;

// Shapes given values that are not numbers, or so large that their geometry overflows, draw
// nothing and are not picked; the sound shapes around them are still drawn and picked, also
// under the spatial index a view gives its scene.
namespace Ov2DBadValues {

// Every ordered comparison with NaN is false, so a range check can let it through unnoticed.
const double cNaN = std::numeric_limits<double>::quiet_NaN();
// Finite in itself, but a sum such as cHuge + cHuge overflows to infinity.
const double cHuge = std::numeric_limits<double>::max();

Ov2DEllipse* disc(double x, double y, double r)
{
  Ov2DEllipse* ellipse = Ov2DEllipse::create();
  ellipse->setX(x);
  ellipse->setY(y);
  ellipse->setRX(r);
  ellipse->setRY(r);
  return ellipse;
}

using OvApplication::Testing::picked;
using OvApplication::Testing::rendered;

// A red-stroked shape over the point (32, 32), then the bad value given to it.
struct OvBadValueRow
{
  const char* name;
  // Called once for each index method, since the test destroys the shape at the end of each round.
  std::function<Ov2DNode*()> make;
  // Receives the node that make returned and casts it without a check, so both functions of a row
  // must agree on the node's type.
  std::function<void(Ov2DNode*)> spoil;
  // What is left of the shape: nothing; its fill over the point (a pen of no sound width or
  // limit, a corner radius that is not a number); or only an outline away from the point, within
  // the pick's square (a path point that is not a number leaves out that point alone).
  enum OvRemains
  {
    // The default, so a row that names no remains expects the shape to vanish entirely.
    eNothing,
    eFill,
    eOutline
  } remains = eNothing;
};

void PrintTo(const OvBadValueRow& row, std::ostream* os)
{
  *os << row.name;
}

// Stroke and fill share one red, so the tested pixel is the same whichever of them covers it. That
// is what lets a row with a bad stroke width still expect red from the fill alone.
Ov2DNode* stroked(Ov2DNode* node)
{
  Ov2DStyle* style = node->editStyle();
  style->setStrokeMode(Ov2DStyle::eSolidLine);
  style->setStrokeWidth(2);
  style->setStrokeColor(OvFoundation::OvColor(1.0f, 0.0f, 0.0f, 1.0f));
  style->setFillColor(OvFoundation::OvColor(1.0f, 0.0f, 0.0f, 1.0f));
  return node;
}

Ov2DNode* redDisc()
{
  // Spans 26 to 38 on both axes, well inside the blue disc of radius 20 that the test puts below
  // it.
  return stroked(disc(32, 32, 6));
}

Ov2DNode* redLine()
{
  // The stroke of width 2 covers y from 31 to 33, hence the pixel at (32, 32). A line has no
  // interior to fill, so nothing is left of it once its stroke is unsound.
  Ov2DLine* line = Ov2DLine::create();
  line->setP1(Ov2DNode::OvVec2d(24, 32));
  line->setP2(Ov2DNode::OvVec2d(40, 32));
  return stroked(line);
}

Ov2DNode* redSquare()
{
  Ov2DRect* rect = Ov2DRect::create();
  // The square runs from 26 to 38 on both axes, which centres it on the point.
  rect->setX(26);
  rect->setY(26);
  rect->setWidth(12);
  rect->setHeight(12);
  return stroked(rect);
}

Ov2DNode* redTriangle()
{
  using OvApplication::Testing::command;
  Ov2DPath* path = Ov2DPath::create();
  // At y = 32 the sides are at x = 28 and x = 36, so the point lies inside the fill and clear of
  // the stroke, which reaches about one unit from each side.
  path->addCommand(command('M', {24, 40}), 0);
  path->addCommand(command('L', {32, 24}), 0);
  path->addCommand(command('L', {40, 40}), 0);
  path->addCommand(command('Z', {}), 0);
  return stroked(path);
}

Ov2DNode* redText()
{
  Ov2DText* text = Ov2DText::create();
  text->setText("I");
  text->setX(32);
  text->setY(32);
  // Both anchors are needed to centre the letter on (32, 32) rather than have it start there.
  text->editStyle()->setTextAnchor(Ov2DStyle::eMiddle);
  text->editStyle()->setTextVerticalAnchor(Ov2DStyle::eCenter);
  text->editStyle()->setFontSize(30);
  // Comes before the wider stroke is set, because stroked() sets the width to 2 and would undo it.
  stroked(text);
  // The stem of the letter covers the point.
  text->editStyle()->setStrokeWidth(6);
  return text;
}

// A red 12 x 12 picture over the point.
Ov2DNode* redPicture()
{
  // Shared by every call, so the file is written once and then reused; the folder is removed when
  // the program ends.
  static QTemporaryDir folder;
  const QString path = folder.filePath("red.png");
  if (!QFileInfo::exists(path)) {
    QImage picture(12, 12, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0));
    // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
    // that returns a node.
    EXPECT_TRUE(picture.save(path, "PNG"));
  }
  // No size is set, so the picture shows at its own 12 x 12 and covers 26 to 38 on both axes. It
  // needs no style, as the red is in its pixels.
  Ov2DImage* image = Ov2DImage::create();
  image->setFileLocalPath(path.toStdString());
  image->setX(26);
  image->setY(26);
  return image;
}

class Ov2DBadValuesTest : public ::testing::TestWithParam<OvBadValueRow>
{
protected:
  // Changes left pending by earlier tests are applied now, so that they do not mix with those of
  // this test.
  void SetUp() override { Ov2DNode::applyModification(); }
};

TEST_P(Ov2DBadValuesTest, DrawNothingAndHideNothingElse)
{
  const OvBadValueRow& row = GetParam();
  // The BSP tree files items by their bounding rectangles, so an unsound rectangle could also hide
  // its neighbours; without an index Qt goes through the items themselves.
  for (QGraphicsScene::ItemIndexMethod index : {QGraphicsScene::NoIndex, QGraphicsScene::BspTreeIndex}) {
    SCOPED_TRACE(index == QGraphicsScene::NoIndex ? "no index" : "BSP tree index");
    Ov2DScene* scene = Ov2DScene::create(nullptr, true);
    scene->getQGraphicsScene()->setItemIndexMethod(index);
    // Fixed by hand, because Qt otherwise grows the scene's rectangle from the bounds of its
    // items, the spoiled one included.
    scene->getQGraphicsScene()->setSceneRect(0, 0, 64, 64);
    // Blue discs at the point and beside it, below the shape.
    Ov2DEllipse* below = disc(32, 32, 20);
    // Covers 1 to 7 across and 57 to 63 down: inside the scene, yet far from the shape and from
    // the larger disc.
    Ov2DEllipse* aside = disc(4, 60, 3);
    for (Ov2DEllipse* blue : {below, aside}) {
      blue->editStyle()->setFillColor(OvFoundation::OvColor(0.0f, 0.0f, 1.0f, 1.0f));
      scene->insertChild(blue, 0xFFFFFFFFu);
    }
    // Gives the shape a parent that a row can spoil in its place, and its Z value lifts the shape
    // above the blue discs.
    Ov2DGroup* group = Ov2DGroup::create();
    group->setZValue(1);
    scene->insertChild(group, 0xFFFFFFFFu);
    Ov2DNode* shape = row.make();
    group->insertChild(shape, 0xFFFFFFFFu);
    // Without this check, a shape that never showed would pass the rows that expect nothing of it.
    ASSERT_EQ(rendered(scene).pixel(32, 32), qRgb(255, 0, 0)) << "the shape drawn at the point before";
    // Taken while every value is still sound, to be compared once the shape is spoiled.
    const OvFoundation::OvRect<double> belowBound = below->getBound();

    // The shape has been drawn by now, so the bad value reaches an item the Qt scene already
    // holds, not a new one.
    row.spoil(shape);
    const QImage image = rendered(scene);
    const bool filled = row.remains == OvBadValueRow::eFill;
    EXPECT_EQ(image.pixel(32, 32), filled ? qRgb(255, 0, 0) : qRgb(0, 0, 255)) << "the colour at the point";
    EXPECT_EQ(image.pixel(4, 60), qRgb(0, 0, 255)) << "the disc beside shows";
    for (bool firstHitOnly : {false, true}) {
      SCOPED_TRACE(firstHitOnly ? "first hit only" : "every hit");
      // A remaining outline is away from the point itself, so it counts only when every hit is
      // asked for. Without its apex, the triangle shrinks to its base at y = 40, 8 units below the
      // point.
      const bool hit = filled || (row.remains == OvBadValueRow::eOutline && !firstHitOnly);
      // Hits are expected from the top down: the shape, raised by its group, then the disc below
      // it.
      const std::vector<const Ov2DNode*> atThePoint =
          !hit ? std::vector<const Ov2DNode*>{below}
               : (firstHitOnly ? std::vector<const Ov2DNode*>{shape} : std::vector<const Ov2DNode*>{shape, below});
      EXPECT_EQ(picked(scene, 32, 32, firstHitOnly), atThePoint);
      EXPECT_EQ(picked(scene, 4, 60, firstHitOnly), std::vector<const Ov2DNode*>{aside});
    }
    const OvFoundation::OvRect<double> bound = below->getBound();
    // NaN equals nothing, itself included, so these comparisons also fail if the bad value has
    // spread to the disc's bound.
    EXPECT_EQ(bound.getOrigin()[0], belowBound.getOrigin()[0]);
    EXPECT_EQ(bound.getSize()[0], belowBound.getSize()[0]);

    // The shape gone, the others stay.
    shape->destroy();
    // Picking again after the removal shows that no trace of the spoiled item is left in the index
    // to be found or to hide the discs.
    EXPECT_EQ(picked(scene, 4, 60, true), std::vector<const Ov2DNode*>{aside});
    EXPECT_EQ(picked(scene, 32, 32, true), std::vector<const Ov2DNode*>{below});
    scene->destroy();
  }
}

// The last argument builds each test's name from its row, so row names must be unique and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Values, Ov2DBadValuesTest,
    ::testing::Values(
        OvBadValueRow{"EllipseCentre", redDisc, [](Ov2DNode* n) { static_cast<Ov2DEllipse*>(n)->setX(cNaN); }},
        OvBadValueRow{"EllipseRadius", redDisc, [](Ov2DNode* n) { static_cast<Ov2DEllipse*>(n)->setRY(cNaN); }},
        OvBadValueRow{"EllipseHugeRadius", redDisc, [](Ov2DNode* n) { static_cast<Ov2DEllipse*>(n)->setRX(cHuge); }},
        OvBadValueRow{"LineEnd", redLine,
                      [](Ov2DNode* n) { static_cast<Ov2DLine*>(n)->setP1(Ov2DNode::OvVec2d(cNaN, 32)); }},
        OvBadValueRow{"RectangleWidth", redSquare, [](Ov2DNode* n) { static_cast<Ov2DRect*>(n)->setWidth(cNaN); }},
        OvBadValueRow{"RectangleCorner", redSquare, [](Ov2DNode* n) { static_cast<Ov2DRect*>(n)->setY(cNaN); }},
        OvBadValueRow{"RectangleHugeSize", redSquare,
                      [](Ov2DNode* n) {
                        // Each value alone is finite; it is the right edge, x + width, that
                        // overflows to infinity.
                        static_cast<Ov2DRect*>(n)->setWidth(cHuge);
                        static_cast<Ov2DRect*>(n)->setX(cHuge);
                      }},
        OvBadValueRow{"RectangleRadius", redSquare, [](Ov2DNode* n) { static_cast<Ov2DRect*>(n)->setRX(cNaN); },
                      OvBadValueRow::eFill},
        OvBadValueRow{"PathPoint", redTriangle,
                      [](Ov2DNode* n) { static_cast<Ov2DPath*>(n)->editCommand(1).setCoordinate(1, cNaN); },
                      OvBadValueRow::eOutline},
        OvBadValueRow{"TextAnchorPoint", redText, [](Ov2DNode* n) { static_cast<Ov2DText*>(n)->setY(cNaN); }},
        OvBadValueRow{"TextTranslation", redText, [](Ov2DNode* n) { n->setTranslation(cNaN, 0); }},
        OvBadValueRow{"TextScale", redText, [](Ov2DNode* n) { n->setScale(cNaN, 1); }},
        OvBadValueRow{"ImagePosition", redPicture, [](Ov2DNode* n) { static_cast<Ov2DImage*>(n)->setY(cNaN); }},
        OvBadValueRow{"ImageSize", redPicture,
                      [](Ov2DNode* n) {
                        // A size that is not a number counts as no size: the picture is drawn at
                        // its own 12 x 12 and still covers the point.
                        static_cast<Ov2DImage*>(n)->setWidth(cNaN);
                        static_cast<Ov2DImage*>(n)->setHeight(cNaN);
                      },
                      OvBadValueRow::eFill},
        OvBadValueRow{"ImageOpacity", redPicture, [](Ov2DNode* n) { static_cast<Ov2DImage*>(n)->setOpacity(cNaN); }},
        OvBadValueRow{"ImageScale", redPicture, [](Ov2DNode* n) { n->setScale(cNaN, cNaN); }},
        OvBadValueRow{"Translation", redDisc, [](Ov2DNode* n) { n->setTranslation(cNaN, 0); }},
        OvBadValueRow{"Rotation", redDisc, [](Ov2DNode* n) { n->setRotation(cNaN); }},
        OvBadValueRow{"Scale", redSquare, [](Ov2DNode* n) { n->setScale(1, cNaN); }},
        OvBadValueRow{"HugeScale", redSquare, [](Ov2DNode* n) { n->setScale(cHuge, cHuge); }},
        OvBadValueRow{"Shear", redTriangle, [](Ov2DNode* n) { n->setShear(cNaN, 0); }},
        OvBadValueRow{"OriginPoint", redDisc,
                      [](Ov2DNode* n) {
                        n->setTransformOriginPoint(Ov2DNode::OvVec2d(cNaN, 0));
                        // The rotation brings the origin point into play, as the origin has no
                        // effect on a shape that is not turned, scaled or sheared.
                        n->setRotation(10);
                      }},
        OvBadValueRow{"QtOffset", redTriangle, [](Ov2DNode* n) { n->setQtOffset(Ov2DNode::OvVec2d(0, cNaN)); }},
        OvBadValueRow{"InitialTransform", redLine,
                      [](Ov2DNode* n) { n->setInitialTransform(QTransform(1, 0, 0, 1, cNaN, 0)); }},
        OvBadValueRow{"ParentTranslation", redDisc, [](Ov2DNode* n) { n->editParent()->setTranslation(0, cNaN); }},
        OvBadValueRow{"StrokeWidth", redDisc, [](Ov2DNode* n) { n->editStyle()->setStrokeWidth(cNaN); },
                      OvBadValueRow::eFill},
        OvBadValueRow{"PathStrokeWidth", redTriangle, [](Ov2DNode* n) { n->editStyle()->setStrokeWidth(cNaN); },
                      OvBadValueRow::eFill},
        OvBadValueRow{"DashedStrokeWidth", redDisc,
                      [](Ov2DNode* n) {
                        // Qt measures dashes in multiples of the pen's width, so a NaN width makes
                        // the dash lengths NaN as well. The solid fill does not depend on them.
                        n->editStyle()->setStrokeMode(Ov2DStyle::eDashLine);
                        n->editStyle()->setStrokeWidth(cNaN);
                      },
                      OvBadValueRow::eFill},
        OvBadValueRow{"DashedLineWidth", redLine,
                      [](Ov2DNode* n) {
                        // Unlike the disc's dashed row, this one expects nothing, as a line has no
                        // fill to fall back on.
                        n->editStyle()->setStrokeMode(Ov2DStyle::eDotLine);
                        n->editStyle()->setStrokeWidth(cNaN);
                      }},
        OvBadValueRow{"DashedPathWidth", redTriangle,
                      [](Ov2DNode* n) {
                        // Dashes of three pen widths with gaps of one, given by the style itself
                        // instead of a predefined pattern.
                        n->editStyle()->setStrokeCustomDashPattern({3, 1});
                        n->editStyle()->setStrokeMode(Ov2DStyle::eCustomDashLine);
                        n->editStyle()->setStrokeWidth(cNaN);
                      },
                      OvBadValueRow::eFill},
        OvBadValueRow{"DashedRectangleWidth", redSquare,
                      [](Ov2DNode* n) {
                        n->editStyle()->setStrokeMode(Ov2DStyle::eDashDotLine);
                        n->editStyle()->setStrokeConstantWidth(true);
                        n->editStyle()->setStrokeWidth(cNaN);
                      },
                      OvBadValueRow::eFill},
        OvBadValueRow{"MiterLimit", redSquare, [](Ov2DNode* n) { n->editStyle()->setStrokeMiterLimit(cNaN); },
                      OvBadValueRow::eFill}),
    [](const ::testing::TestParamInfo<OvBadValueRow>& info) { return info.param.name; });

// A pick at a point that is not a finite number finds nothing, whatever the shapes and the
// index, and a pick at a sound point afterwards still finds the shape there.
TEST(Ov2DBadPickPointTest, FindsNothing)
{
  Ov2DNode::applyModification();
  for (QGraphicsScene::ItemIndexMethod index : {QGraphicsScene::NoIndex, QGraphicsScene::BspTreeIndex}) {
    SCOPED_TRACE(index == QGraphicsScene::NoIndex ? "no index" : "BSP tree index");
    Ov2DScene* scene = Ov2DScene::create(nullptr, true);
    scene->getQGraphicsScene()->setItemIndexMethod(index);
    scene->getQGraphicsScene()->setSceneRect(0, 0, 64, 64);
    // All five cover (32, 32). They share one Z value, so the text, inserted last, is on top.
    std::vector<Ov2DNode*> shapes = {redDisc(), redLine(), redSquare(), redTriangle(), redText()};
    for (Ov2DNode* shape : shapes)
      scene->insertChild(shape, 0xFFFFFFFFu);
    const double inf = std::numeric_limits<double>::infinity();
    // NaN in either coordinate and in both, infinities of both signs, then a point that is finite
    // but immensely far from the scene.
    const double points[][2] = {{cNaN, 32}, {32, cNaN}, {cNaN, cNaN}, {inf, 32}, {-inf, -inf}, {cHuge, -cHuge}};
    for (const auto& point : points) {
      SCOPED_TRACE(std::to_string(point[0]) + ", " + std::to_string(point[1]));
      for (bool firstHitOnly : {false, true})
        EXPECT_TRUE(picked(scene, point[0], point[1], firstHitOnly).empty()) << firstHitOnly;
    }
    // Expects the topmost shape, which shows both that the empty results came from the points and
    // that the bad picks left the scene usable.
    EXPECT_EQ(picked(scene, 32, 32, true), std::vector<const Ov2DNode*>{shapes.back()});
    scene->destroy();
  }
}

} // namespace Ov2DBadValues
