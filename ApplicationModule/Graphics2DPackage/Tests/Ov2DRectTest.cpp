/*
 * Checks the outline Ov2DRect produces: how the corner radii are resolved, and how size, position
 * and cloning reach the Qt path. rectangle() builds and flushes a node, pathOf() reads its Qt
 * path, and outlineOf() reduces that path to end points and a curve count, so rounded corners can
 * be checked without fixing their control points. As with other nodes, a setter shows in the path
 * after Ov2DNode::applyModification().
 */
#include "Graphics2DPackage/Ov2DRect.h"

#include <gtest/gtest.h>

#include <QGraphicsPathItem>
#include <QPainterPath>

#include <vector>

using namespace OvGraphics;
using namespace OvApplication;

namespace {

QPainterPath pathOf(Ov2DRect* rect)
{
  return qgraphicsitem_cast<QGraphicsPathItem*>(rect->getQGraphicsItem())->path();
}

// The end points of the path's move, line and curve segments, in order, and its curves.
struct OvOutline
{
  std::vector<QPointF> ends;
  int curves = 0;
};

OvOutline outlineOf(const QPainterPath& path)
{
  OvOutline outline;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element element = path.elementAt(i);
    if (element.isCurveTo())
      ++outline.curves;
    // A curve's end is the last of its two data elements.
    const bool curveEnd =
        element.type == QPainterPath::CurveToDataElement &&
        (i + 1 == path.elementCount() || path.elementAt(i + 1).type != QPainterPath::CurveToDataElement) && i >= 2 &&
        path.elementAt(i - 2).isCurveTo();
    // Qt stores a cubic as a CurveTo element with the first control point, then two data elements.
    // For a move followed by one cubic, element 2 is the second control point and is skipped,
    // while element 3 is the end and is kept.
    if (element.isMoveTo() || element.isLineTo() || curveEnd)
      outline.ends.push_back(QPointF(element.x, element.y));
  }
  return outline;
}

// The path is ready on return because of the flush. The caller must destroy the node.
Ov2DRect* rectangle(double width, double height, double rx, double ry)
{
  Ov2DRect* rect = Ov2DRect::create();
  rect->setWidth(width);
  rect->setHeight(height);
  rect->setRX(rx);
  rect->setRY(ry);
  Ov2DNode::applyModification();
  return rect;
}

class Ov2DRectTest : public ::testing::Test
{
protected:
  void SetUp() override { Ov2DNode::applyModification(); }
};

// A radius that is not positive takes the value of the other one, and each is then limited to half
// its side. On 100 by 50, rx 80 with ry 0 becomes 80 and 80, then 50 and 25. With neither positive
// the corners are square.
TEST_F(Ov2DRectTest, RadiiFallBackOnEachOtherAndStayInsideTheRectangle)
{
  const struct
  {
    const char* name;
    double rx;
    double ry;
    int curves;
    std::vector<QPointF> ends;
  } cases[] = {
      {"no radii", 0, 0, 0, {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}},
      {"negative radii", -5, -3, 0, {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}},
      {"rx only", 10, 0, 4, {{10, 0}, {90, 0}, {100, 10}, {100, 40}, {90, 50}, {10, 50}, {0, 40}, {0, 10}, {10, 0}}},
      {"ry only", 0, 10, 4, {{10, 0}, {90, 0}, {100, 10}, {100, 40}, {90, 50}, {10, 50}, {0, 40}, {0, 10}, {10, 0}}},
      {"negative rx, positive ry",
       -5,
       10,
       4,
       {{10, 0}, {90, 0}, {100, 10}, {100, 40}, {90, 50}, {10, 50}, {0, 40}, {0, 10}, {10, 0}}},
      // The straight edges have length 0 (Qt drops them): four quarter arcs remain.
      {"rx beyond half the width", 80, 0, 4, {{50, 0}, {100, 25}, {50, 50}, {0, 25}, {50, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ov2DRect* rect = rectangle(100, 50, c.rx, c.ry);
    const QPainterPath path = pathOf(rect);
    const OvOutline outline = outlineOf(path);
    EXPECT_EQ(c.curves, outline.curves);
    // The outline may hold more end points than listed; the listed ones must match from the start.
    ASSERT_GE(outline.ends.size(), c.ends.size());
    for (size_t i = 0; i < c.ends.size(); ++i) {
      EXPECT_NEAR(c.ends[i].x(), outline.ends[i].x(), 1e-9) << "point " << i;
      EXPECT_NEAR(c.ends[i].y(), outline.ends[i].y(), 1e-9) << "point " << i;
    }
    EXPECT_EQ(QRectF(0, 0, 100, 50), path.boundingRect());
    // A rounded corner leaves the rectangle's corner outside the outline.
    EXPECT_EQ(c.curves == 0, path.contains(QPointF(1, 1)));
    rect->destroy();
  }
}

TEST_F(Ov2DRectTest, TheInscribedEllipseAndTheFlatRectangleAreDrawn)
{
  // The radii resolve to 50 and 25, an ellipse centred on (50, 25). For (10, 5) the ellipse sum is
  // 0.64 + 0.64 = 1.28, above 1, so the point lies outside.
  Ov2DRect* oval = rectangle(100, 50, 80, 0);
  const QPainterPath path = pathOf(oval);
  EXPECT_TRUE(path.contains(QPointF(50, 25)));
  EXPECT_FALSE(path.contains(QPointF(10, 5))) << "outside the inscribed ellipse";
  // The outline starts on the top edge after the left corner's radius, here at x = 50.
  EXPECT_NEAR(50.0, path.pointAtPercent(0.0).x(), 1e-9);
  oval->destroy();

  // A zero width must still leave a path 30 high, not an empty one.
  Ov2DRect* flat = rectangle(0, 30, 0, 0);
  EXPECT_EQ(0.0, pathOf(flat).boundingRect().width());
  EXPECT_EQ(30.0, pathOf(flat).boundingRect().height());
  flat->destroy();

  // Placed at (x, y), and the same value again rebuilds the path at the next flush.
  Ov2DRect* placed = rectangle(20, 10, 0, 0);
  placed->setX(5);
  placed->setY(7);
  Ov2DNode::applyModification();
  EXPECT_EQ(QRectF(5, 7, 20, 10), pathOf(placed).boundingRect());
  placed->setWidth(20);
  EXPECT_TRUE(placed->isModified());
  // Cloned while the original waits for a flush, the copy must still get its outline at the next
  // one, in an item of its own.
  Ov2DRect* copy = Ov2DRect::cast(placed->clone());
  ASSERT_NE(nullptr, copy);
  Ov2DNode::applyModification();
  EXPECT_EQ(QRectF(5, 7, 20, 10), pathOf(copy).boundingRect());
  EXPECT_NE(placed->getQGraphicsItem(), copy->getQGraphicsItem());
  copy->destroy();
  placed->destroy();
}

} // namespace
