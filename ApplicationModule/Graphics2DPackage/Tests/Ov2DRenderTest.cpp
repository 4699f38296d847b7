/*
 * Compares what engine nodes draw with what plain Qt items draw, pixel by pixel. Nodes are set up,
 * their group's item is placed in a QGraphicsScene, and render() paints the scene into an image
 * after a flush. One test matches a whole tree against hand-made Qt items; the other checks
 * stacking among siblings, z values and visibility through a single pixel.
 */
#include "Ov2DPathTestSupport.h"

#include "Graphics2DPackage/Ov2DEllipse.h"
#include "Graphics2DPackage/Ov2DGroup.h"
#include "Graphics2DPackage/Ov2DLine.h"
#include "Graphics2DPackage/Ov2DPath.h"
#include "Graphics2DPackage/Ov2DStyle.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QGraphicsItemGroup>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPen>

using namespace OvGraphics;
using namespace OvApplication;
using OvApplication::Testing::command;

namespace {

typedef OvFoundation::OvVec2<double> OvVec2d;

// Used for both the image and the scene area, so one scene unit is one pixel.
const int cSize = 64;

// The scene drawn by QGraphicsScene::render into a white ARGB32 image of cSize × cSize.
QImage render(QGraphicsScene& scene)
{
  QImage image(cSize, cSize, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  scene.render(&painter, QRectF(0, 0, cSize, cSize), QRectF(0, 0, cSize, cSize));
  return image;
}

// Both images must be cSize pixels wide and high, as render() makes them.
int countDifferences(const QImage& a, const QImage& b)
{
  int differences = 0;
  for (int y = 0; y < cSize; ++y)
    for (int x = 0; x < cSize; ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        ++differences;
  return differences;
}

TEST(Ov2DRenderTest, AnEngineTreeDrawsTheSamePixelsAsTheSameQtItems)
{
  Ov2DNode::applyModification();
  QGraphicsScene engineScene;
  Ov2DGroup* group = Ov2DGroup::create();
  group->setTranslation(4, 2);
  Ov2DEllipse* ellipse = Ov2DEllipse::create();
  // Centre (20, 20) with radii 12 and 8 corresponds to the Qt rectangle at (8, 12), 24 wide and 16
  // high.
  ellipse->setX(20);
  ellipse->setY(20);
  ellipse->setRX(12);
  ellipse->setRY(8);
  ellipse->setStartAngle(30);
  ellipse->setSpanAngle(270);
  ellipse->setTransformOriginPoint(OvVec2d(20, 20));
  ellipse->setRotation(15);
  Ov2DStyle* style = ellipse->editStyle();
  style->setFillColor(OvFoundation::OvColor(0, 0.5f, 0, 1));
  style->setStrokeMode(Ov2DStyle::eDashLine);
  style->setStrokeWidth(1.5);
  style->setStrokeColor(OvFoundation::OvColor(1, 0, 0, 1));
  Ov2DLine* line = Ov2DLine::create();
  line->setP1(OvVec2d(2, 60));
  line->setP2(OvVec2d(60, 40));
  // The offset moves both ends: (2, 60) to (1, 61) and (60, 40) to (59, 41), the ends of the Qt
  // line below.
  line->setQtOffset(OvVec2d(-1, 1));
  line->editStyle()->setStrokeMode(Ov2DStyle::eSolidLine);
  line->editStyle()->setStrokeWidth(3);
  line->editStyle()->setStrokeCap(Ov2DStyle::eRoundCap);
  line->editStyle()->setStrokeColor(OvFoundation::OvColor(0, 0, 1, 1));
  Ov2DPath* path = Ov2DPath::create();
  path->addCommand(command('M', {34, 10}), 0);
  // The chord is 20 long and the radius 10, so the arc is exactly a half circle, with its top at
  // (44, 0).
  path->addCommand(command('A', {10, 10, 0, 0, 1, 54, 10}), 0);
  path->addCommand(command('l', {0, 15}), 0);
  path->addCommand(command('Z', {}), 0);
  path->setZValue(-1);
  path->editStyle()->setFillColor(OvFoundation::OvColor(1, 0.5f, 0, 0.5f));
  // The largest index appends, so the children end up in the order of these calls. The Qt items
  // below get their parent in the same order.
  ASSERT_TRUE(group->insertChild(ellipse, 0xFFFFFFFFu));
  ASSERT_TRUE(group->insertChild(line, 0xFFFFFFFFu));
  ASSERT_TRUE(group->insertChild(path, 0xFFFFFFFFu));
  engineScene.addItem(group->getQGraphicsItem());
  // Rendered before the flush on purpose: the large difference from the expected image shows that
  // the setters had not reached the Qt items yet.
  const QImage before = render(engineScene);
  Ov2DNode::applyModification();
  const QImage drawn = render(engineScene);

  QGraphicsScene qtScene;
  QGraphicsItemGroup* qtGroup = new QGraphicsItemGroup();
  qtGroup->setTransform(QTransform::fromTranslate(4, 2));
  QGraphicsEllipseItem* qtEllipse = new QGraphicsEllipseItem(8, 12, 24, 16);
  // Qt counts these angles in sixteenths of a degree, while the node takes whole degrees.
  qtEllipse->setStartAngle(30 * 16);
  qtEllipse->setSpanAngle(270 * 16);
  QTransform turn;
  // Turns about (20, 20): the last translation applies to points first, moving the centre to the
  // origin, and the first one moves it back.
  turn.translate(20, 20);
  turn.rotate(15);
  turn.translate(-20, -20);
  qtEllipse->setTransform(turn);
  QPen dashed(QColor(255, 0, 0));
  dashed.setWidthF(1.5);
  // Dash lengths are in units of the pen width, so 8 means 12 scene units at width 1.5.
  dashed.setDashPattern({8, 8});
  // A QPen starts with bevel joins and square caps, so both are set explicitly to match the style.
  dashed.setJoinStyle(Qt::MiterJoin);
  dashed.setCapStyle(Qt::FlatCap);
  dashed.setMiterLimit(0);
  qtEllipse->setPen(dashed);
  qtEllipse->setBrush(QBrush(QColor::fromRgbF(0, 0.5, 0, 1)));
  QGraphicsLineItem* qtLine = new QGraphicsLineItem(1, 61, 59, 41);
  QPen solid(QColor(0, 0, 255));
  solid.setWidthF(3);
  solid.setCapStyle(Qt::RoundCap);
  solid.setJoinStyle(Qt::MiterJoin);
  solid.setMiterLimit(0);
  qtLine->setPen(solid);
  QPainterPath outline;
  outline.moveTo(34, 10);
  // The half circle above the chord from (34, 10) to (54, 10), as two quarter cubics.
  const double handle = 10.0 * 4.0 / 3.0 * std::tan(M_PI / 8.0);
  outline.cubicTo(34, 10 - handle, 44 - handle, 0, 44, 0);
  outline.cubicTo(44 + handle, 0, 54, 10 - handle, 54, 10);
  outline.lineTo(54, 25);
  outline.closeSubpath();
  QGraphicsPathItem* qtPath = new QGraphicsPathItem(outline);
  qtPath->setZValue(-1);
  qtPath->setPen(Qt::NoPen);
  qtPath->setBrush(QBrush(QColor::fromRgbF(1, 0.5, 0, 0.5)));
  // setParentItem() keeps the child's coordinates, so the group's translation moves it.
  // addToGroup() would instead preserve its place in the scene and cancel that shift.
  qtEllipse->setParentItem(qtGroup);
  qtLine->setParentItem(qtGroup);
  qtPath->setParentItem(qtGroup);
  qtScene.addItem(qtGroup);
  const QImage expected = render(qtScene);

  EXPECT_GT(countDifferences(before, expected), 100);
  // No tolerance is needed, as both scenes go through the same render() with the same hints.
  EXPECT_EQ(countDifferences(drawn, expected), 0);
  // engineScene is still alive here. Left in it, the group's item would be deleted by the scene's
  // destructor.
  group->destroy();
}

TEST(Ov2DRenderTest, AChildMovedToTheFrontOfItsListIsDrawnOnTopAmongEqualZ)
{
  Ov2DNode::applyModification();
  QGraphicsScene scene;
  Ov2DGroup* group = Ov2DGroup::create();
  Ov2DEllipse* red = Ov2DEllipse::create();
  Ov2DEllipse* blue = Ov2DEllipse::create();
  const std::pair<Ov2DEllipse*, OvFoundation::OvColor> shapes[] = {{red, OvFoundation::OvColor(1, 0, 0, 1)},
                                                                   {blue, OvFoundation::OvColor(0, 0, 1, 1)}};
  // The centres are at x = 24 and x = 40 with radius 16, so the circles overlap between 24 and 40,
  // and (32, 32) lies in both.
  double x = 24;
  for (const auto& shape : shapes) {
    shape.first->setX(x);
    shape.first->setY(32);
    shape.first->setRX(16);
    shape.first->setRY(16);
    shape.first->editStyle()->setFillColor(shape.second);
    group->insertChild(shape.first, 0xFFFFFFFFu);
    x += 16;
  }
  scene.addItem(group->getQGraphicsItem());
  Ov2DNode::applyModification();
  // The overlap at (32, 32) shows the latest child item: blue.
  EXPECT_EQ(render(scene).pixel(32, 32), qRgb(0, 0, 255));

  // Red already is the first child. Inserting it again must still raise its item above blue, since
  // Qt draws later siblings on top at equal z.
  ASSERT_TRUE(group->insertChild(red, 0));
  // The index is up to date before the flush; the drawing order is checked after it.
  EXPECT_EQ(red->getIndex(), 0);
  Ov2DNode::applyModification();
  EXPECT_EQ(render(scene).pixel(32, 32), qRgb(255, 0, 0));

  // The z value still wins over the order.
  blue->setZValue(1);
  Ov2DNode::applyModification();
  EXPECT_EQ(render(scene).pixel(32, 32), qRgb(0, 0, 255));

  // A hidden group hides its children.
  group->setVisible(false);
  Ov2DNode::applyModification();
  EXPECT_EQ(render(scene).pixel(32, 32), qRgb(255, 255, 255));
  group->destroy();
}

} // namespace
