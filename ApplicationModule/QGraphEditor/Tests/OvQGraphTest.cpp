#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEdge.h"
#include "QGraphEditor/OvQGraphNode.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGraphicsView>
#include <QImage>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <ostream>

using namespace OvApplication;

namespace {

const QColor cBackground(0, 0, 200);

// The scene rectangle (-100, -100, 200, 200) drawn 1:1, without antialiasing, so that
// pixel (x, y) shows scene point (x - 100, y - 100).
QImage renderScene(QGraphicsScene& scene)
{
  QImage image(200, 200, QImage::Format_ARGB32);
  image.fill(cBackground);
  QPainter painter(&image);
  scene.render(&painter, QRectF(0, 0, 200, 200), QRectF(-100, -100, 200, 200));
  painter.end();
  return image;
}

QColor pixelAt(const QImage& image, const QPointF& scenePoint)
{
  return image.pixelColor(int(scenePoint.x()) + 100, int(scenePoint.y()) + 100);
}

// The default grey shadow blended over the background.
QColor shadowOverBackground()
{
  QImage image(1, 1, QImage::Format_ARGB32);
  image.fill(cBackground);
  QPainter painter(&image);
  painter.fillRect(0, 0, 1, 1, QColor(64, 64, 64, 128));
  painter.end();
  return image.pixelColor(0, 0);
}

std::string describe(const QColor& color)
{
  return std::to_string(color.red()) + "," + std::to_string(color.green()) + "," + std::to_string(color.blue());
}

struct PixelRow
{
  const char* name;
  int32_t shapeType;
  double borderWidth;
  bool shadowOnlyWhenSelected;
  bool selected;
  QPointF probe; // relative to the node's centre; the box is 60 x 40
  enum Expect
  {
    Fill,
    SelectedFill,
    Border,
    Background,
    Shadow
  } expect;
};

std::ostream& operator<<(std::ostream& out, const PixelRow& row)
{
  return out << row.name;
}

class OvQGraphNodePaintTest : public ::testing::TestWithParam<PixelRow>
{
};

TEST_P(OvQGraphNodePaintTest, DrawsTheBoxInItsColoursAtItsGeometry)
{
  const PixelRow& row = GetParam();
  OvQGraph graph(nullptr);
  OvQGraphNode* node = graph.createNode(QPointF(0, 0));
  OvQGraphNode::Params params;
  params.shapeParams.width = 60;
  params.shapeParams.height = 40;
  params.shapeParams.shapeType = row.shapeType;
  params.shapeParams.xRadius = 12;
  params.shapeParams.yRadius = 12;
  params.shapeParams.borderWidth = row.borderWidth;
  params.shapeParams.selectedFillColor = QColor(255, 255, 0);
  params.shapeParams.shadowOnlyWhenSelected = row.shadowOnlyWhenSelected;
  node->setup(params);
  node->setSelected(row.selected);

  const QColor pixel = pixelAt(renderScene(graph), row.probe);
  QColor expected;
  switch (row.expect) {
  case PixelRow::Fill:
    expected = Qt::white;
    break;
  case PixelRow::SelectedFill:
    expected = QColor(255, 255, 0);
    break;
  case PixelRow::Border:
    expected = Qt::black;
    break;
  case PixelRow::Background:
    expected = cBackground;
    break;
  case PixelRow::Shadow:
    expected = shadowOverBackground();
    break;
  }
  EXPECT_EQ(describe(pixel), describe(expected));
}

// Box (-30, -20) to (30, 20); shadow shifted by 3 to the right and down.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OvQGraphNodePaintTest,
    ::testing::Values(
        PixelRow{"RectangleCentreIsFilled", 0, 1.0, false, false, {0, 0}, PixelRow::Fill},
        PixelRow{"RectangleCornerIsOutlined", 0, 1.0, false, false, {-30, -20}, PixelRow::Border},
        PixelRow{"RectangleShadowRightOfTheBox", 0, 1.0, false, false, {32, 0}, PixelRow::Shadow},
        PixelRow{"RectangleOutsideShadowIsBackground", 0, 1.0, false, false, {35, 0}, PixelRow::Background},
        PixelRow{"RectangleWithoutBorderWidthHasNoOutline", 0, 0.0, false, false, {-30, 0}, PixelRow::Fill},
        PixelRow{"RoundedRectangleCornerIsCut", 1, 1.0, false, false, {-28, -18}, PixelRow::Background},
        PixelRow{"RoundedRectangleSideIsFilled", 1, 1.0, false, false, {-27, 0}, PixelRow::Fill},
        PixelRow{"EllipseCornerIsBackground", 2, 1.0, false, false, {-27, -17}, PixelRow::Background},
        PixelRow{"EllipseCentreIsFilled", 2, 1.0, false, false, {0, 0}, PixelRow::Fill},
        PixelRow{"SelectedUsesSelectedFill", 2, 1.0, false, true, {0, 0}, PixelRow::SelectedFill},
        PixelRow{"ShadowOnlyWhenSelectedHiddenWhileUnselected", 0, 1.0, true, false, {32, 0}, PixelRow::Background},
        PixelRow{"ShadowOnlyWhenSelectedShownWhileSelected", 0, 1.0, true, true, {32, 0}, PixelRow::Shadow},
        PixelRow{"UnknownKindDrawsNothing", 7, 1.0, false, false, {0, 0}, PixelRow::Background}),
    [](const ::testing::TestParamInfo<PixelRow>& info) { return std::string(info.param.name); });

// The ends of an edge, read back from its bounding rectangle: the rectangle spanned by the
// ends grown by half the line width, the label rectangle's larger side and the arrow size.
QRectF endsRect(OvQGraphEdge* edge)
{
  const QRect label = QFontMetrics(edge->getParams().labelFont).boundingRect(edge->getParams().label);
  const double extra = 0.5 + std::max(label.width() + 3, label.height() + 3) + 10.0;
  return edge->boundingRect().adjusted(extra, extra, -extra, -extra);
}

struct EdgeRow
{
  const char* name;
  int32_t shapeType;
  QSize size;
  bool sideAttachment;
  QPointF source;
  QPointF target;
  bool freeEnd;
  QPointF expectedSourceEnd;
  QPointF expectedTargetEnd;
};

std::ostream& operator<<(std::ostream& out, const EdgeRow& row)
{
  return out << row.name;
}

class OvQGraphEdgeGeometryTest : public ::testing::TestWithParam<EdgeRow>
{
};

TEST_P(OvQGraphEdgeGeometryTest, EndsLieOnTheBoxes)
{
  const EdgeRow& row = GetParam();
  OvQGraph graph(nullptr);
  OvQGraphNode::Params nodeParams;
  nodeParams.shapeParams.shapeType = row.shapeType;
  nodeParams.shapeParams.width = row.size.width();
  nodeParams.shapeParams.height = row.size.height();
  OvQGraphNode* source = graph.createNode(row.source);
  source->setup(nodeParams);
  OvQGraphEdge* edge = nullptr;
  if (row.freeEnd) {
    edge = graph.createEdge(source, row.target);
  } else {
    OvQGraphNode* target = graph.createNode(row.target);
    target->setup(nodeParams);
    edge = graph.createEdge(source, target);
  }
  ASSERT_NE(edge, nullptr);
  OvQGraphEdge::Params edgeParams;
  edgeParams.sideAttachment = row.sideAttachment;
  edge->setup(edgeParams);

  const QRectF expected = QRectF(row.expectedSourceEnd, row.expectedTargetEnd).normalized();
  QRectF actual = endsRect(edge);
  if (expected.isNull()) {
    // Collapsed ends: the label was never placed, so only the line width and arrow count.
    actual = edge->boundingRect().adjusted(10.5, 10.5, -10.5, -10.5);
  }
  EXPECT_NEAR(actual.left(), expected.left(), 1e-6);
  EXPECT_NEAR(actual.top(), expected.top(), 1e-6);
  EXPECT_NEAR(actual.right(), expected.right(), 1e-6);
  EXPECT_NEAR(actual.bottom(), expected.bottom(), 1e-6);
}

const double cUx = 100.0 / std::sqrt(100.0 * 100.0 + 20.0 * 20.0);
const double cUy = 20.0 / std::sqrt(100.0 * 100.0 + 20.0 * 20.0);

INSTANTIATE_TEST_SUITE_P(
    Shapes, OvQGraphEdgeGeometryTest,
    ::testing::Values(
        EdgeRow{"EllipsesAlongTheLine", 2, {32, 32}, false, {0, 0}, {100, 0}, false, {16, 0}, {84, 0}},
        EdgeRow{"RectanglesThroughTheSides",
                0,
                {40, 20},
                false,
                {0, 0},
                {100, 20},
                false,
                {20, cUy * 10},
                {80, 20 - cUy * 10}},
        EdgeRow{"RectanglesThroughTopAndBottom", 0, {40, 20}, false, {0, 0}, {0, 100}, false, {0, 10}, {0, 90}},
        EdgeRow{"SideAttachmentWithTheTargetOnTheLeft", 2, {32, 32}, true, {200, 0}, {0, 0}, false, {216, 0}, {-16, 0}},
        EdgeRow{
            "FreeEndIsThePointItself", 2, {32, 32}, false, {0, 0}, {100, 20}, true, {cUx * 16, cUy * 16}, {100, 20}},
        EdgeRow{"TooCloseCollapsesOnTheSourceCentre", 2, {32, 32}, false, {0, 0}, {10, 0}, false, {0, 0}, {0, 0}}),
    [](const ::testing::TestParamInfo<EdgeRow>& info) { return std::string(info.param.name); });

TEST(OvQGraphEdgeTest, AnEdgeWhoseEndsCoincideDrawsNothing)
{
  OvQGraph graph(nullptr);
  OvQGraphNode* a = graph.createNode(QPointF(0, 0));
  OvQGraphNode* b = graph.createNode(QPointF(10, 0));
  OvQGraphNode::Params hidden;
  hidden.shapeParams.shapeType = 9; // draws no box
  a->setup(hidden);
  b->setup(hidden);
  ASSERT_NE(graph.createEdge(a, b), nullptr);
  const QImage image = renderScene(graph);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ASSERT_EQ(image.pixelColor(x, y), cBackground) << x << "," << y;
}

TEST(OvQGraphEdgeTest, DrawsTheLineAndTheTargetArrowInItsColour)
{
  OvQGraph graph(nullptr);
  OvQGraphNode* a = graph.createNode(QPointF(-60, 0));
  OvQGraphNode* b = graph.createNode(QPointF(60, 0));
  OvQGraphEdge* edge = graph.createEdge(a, b);
  OvQGraphEdge::Params params;
  params.color = QColor(255, 0, 0);
  params.width = 3;
  edge->setup(params);
  const QImage image = renderScene(graph);
  // Ends at x = -44 and 44; the arrow head reaches 10 * cos(pi / 6) back from the target.
  EXPECT_EQ(describe(pixelAt(image, {0, 0})), "255,0,0");
  EXPECT_EQ(describe(pixelAt(image, {40, 3})), "255,0,0");
  EXPECT_EQ(describe(pixelAt(image, {0, 3})), describe(cBackground));
}

// A labelled edge from (-200, 0) to (200, 0), and a third node placed on its middle, at a
// quarter of it, or away from it: the label touches the line and lies on no node, in the
// middle when the middle is free. The node is then moved onto the label and off it again.
TEST(OvQGraphEdgeTest, ALabelMovesAlongTheLineOffANodeThatCoversItsMiddle)
{
  struct Row
  {
    const char* name;
    QPointF third;
    bool middle;
  };
  for (const Row& row : {Row{"node on the middle", {0, 0}, false}, Row{"node at a quarter", {-100, 0}, true},
                         Row{"node away from the line", {0, 300}, true}}) {
    SCOPED_TRACE(row.name);
    OvQGraph graph(nullptr);
    OvQGraphNode* a = graph.createNode(QPointF(-200, 0));
    OvQGraphNode* b = graph.createNode(QPointF(200, 0));
    OvQGraphNode* c = graph.createNode(row.third);
    OvQGraphEdge* edge = graph.createEdge(a, b);
    ASSERT_NE(edge, nullptr);
    edge->getParams().label = QStringLiteral("0.5");
    edge->refresh();
    const QRectF label = edge->getLabelRect();
    ASSERT_FALSE(label.isEmpty());
    EXPECT_LE(label.top(), 0.0);
    EXPECT_GE(label.bottom(), -3.0) << "the label touches the line";
    for (OvQGraphNode* node : {a, b, c})
      EXPECT_FALSE(node->boxSceneRect().intersects(label));
    EXPECT_EQ(std::abs(label.center().x()) < 2.0, row.middle) << label.center().x();
  }

  OvQGraph graph(nullptr);
  OvQGraphNode* a = graph.createNode(QPointF(-200, 0));
  OvQGraphNode* b = graph.createNode(QPointF(200, 0));
  OvQGraphNode* c = graph.createNode(QPointF(0, 300));
  OvQGraphEdge* edge = graph.createEdge(a, b);
  edge->getParams().label = QStringLiteral("0.5");
  edge->refresh();
  const QRectF middle = edge->getLabelRect();
  c->setPos(middle.center());
  EXPECT_FALSE(c->boxSceneRect().intersects(edge->getLabelRect()));
  EXPECT_NE(edge->getLabelRect(), middle);
}

// The distance from a point to the segment from a to b.
double distanceToSegment(const QPointF& point, const QPointF& a, const QPointF& b)
{
  const QPointF d = b - a;
  const double length2 = QPointF::dotProduct(d, d);
  const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(point - a, d) / length2, 0.0, 1.0) : 0.0;
  return QLineF(point, a + t * d).length();
}

// Edges between ellipses whose drawn line is short, or whose line a third node covers all but
// next to the arrow head: the weight lies neither on the arrow head (at its larger, selected
// size) nor on any node as drawn, and stays near its line.
TEST(OvQGraphEdgeTest, ALabelLiesOnNoArrowHeadAndOnNoNode)
{
  struct Row
  {
    const char* name;
    QSize size;
    QPointF source;
    QPointF target;
    QString label;
    // A third node, of that size, when it is not empty.
    QSize thirdSize;
    QPointF third;
  };
  const Row rows[] = {{"side by side, a few pixels apart", {210, 140}, {0, 0}, {218, 0}, QStringLiteral("1"), {}, {}},
                      {"one below the other", {210, 140}, {0, 0}, {0, 148}, QStringLiteral("0.5"), {}, {}},
                      {"slanting, close", {210, 140}, {0, 0}, {180, 135}, QStringLiteral("0.5"), {}, {}},
                      {"small nodes nearly touching", {32, 32}, {0, 0}, {44, 0}, QStringLiteral("0.5"), {}, {}},
                      {"a node covering the line up to near the arrow head",
                       {32, 32},
                       {-200, 0},
                       {200, 0},
                       QStringLiteral("0.5"),
                       {340, 40},
                       {-20, 0}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvQGraph graph(nullptr);
    OvQGraphNode::Params params;
    params.shapeParams.width = row.size.width();
    params.shapeParams.height = row.size.height();
    OvQGraphNode* a = graph.createNode(row.source);
    OvQGraphNode* b = graph.createNode(row.target);
    a->setup(params);
    b->setup(params);
    if (!row.thirdSize.isEmpty()) {
      OvQGraphNode::Params third;
      third.shapeParams.width = row.thirdSize.width();
      third.shapeParams.height = row.thirdSize.height();
      graph.createNode(row.third)->setup(third);
    }
    OvQGraphEdge* edge = graph.createEdge(a, b);
    ASSERT_NE(edge, nullptr);
    edge->getParams().label = row.label;
    edge->refresh();
    const QRectF label = edge->getLabelRect();
    ASSERT_FALSE(label.isEmpty());

    // The drawn line from ellipse to ellipse, and its arrow head at the target end.
    const QPointF d = row.target - row.source;
    const QPointF u = d / std::hypot(d.x(), d.y());
    const QPointF from(row.source.x() + u.x() * row.size.width() / 2, row.source.y() + u.y() * row.size.height() / 2);
    const QPointF tip(row.target.x() - u.x() * row.size.width() / 2, row.target.y() - u.y() * row.size.height() / 2);
    const double size = edge->getParams().selectedArrowSize;
    const QPointF across(-u.y(), u.x());
    QPainterPath head;
    head.addPolygon(QPolygonF({tip, tip - size * std::cos(M_PI / 6) * u + size / 2 * across,
                               tip - size * std::cos(M_PI / 6) * u - size / 2 * across}));
    head.closeSubpath();
    EXPECT_FALSE(head.intersects(label)) << "on the arrow head";
    for (OvQGraphNode* node : graph.getAllNodes())
      EXPECT_FALSE(node->mapToScene(node->shape()).intersects(label))
          << "on the node at " << node->pos().x() << "," << node->pos().y();
    EXPECT_LE(distanceToSegment(label.center(), from, tip), 3 * std::max(label.width(), label.height()));
    // The label is drawn whole: the edge repaints all of it.
    EXPECT_TRUE(edge->boundingRect().contains(label));
  }
}

// Two labelled edges whose lines cross at their middles, or run side by side close together:
// each weight lies on neither the other weight, nor next to it, nor on a node and stays by its own line, the first
// placed where it lay alone. Edges far apart both keep their weights where each lies alone.
TEST(OvQGraphEdgeTest, TheWeightsOfTwoEdgesLieApart)
{
  struct Row
  {
    const char* name;
    QPointF firstFrom;
    QPointF firstTo;
    // The second edge is the first moved by that much, or turned about the middle.
    QPointF shift;
    bool turned;
  };
  const Row rows[] = {
      {"crossing diagonals", {-300, -300}, {300, 300}, {}, true},
      {"crossing nearly alike", {-400, -20}, {400, 20}, {}, true},
      {"side by side", {-300, 0}, {300, 0}, {0, 6}, false},
      {"far apart", {-300, 0}, {300, 0}, {0, 400}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvQGraph graph(nullptr);
    OvQGraphNode::Params params;
    params.shapeParams.width = 60;
    params.shapeParams.height = 40;
    const QPointF secondFrom = row.turned ? QPointF(row.firstFrom.x(), -row.firstFrom.y()) : row.firstFrom + row.shift;
    const QPointF secondTo = row.turned ? QPointF(row.firstTo.x(), -row.firstTo.y()) : row.firstTo + row.shift;
    QList<OvQGraphEdge*> edges;
    QRectF alone;
    for (const QPair<QPointF, QPointF>& ends :
         {qMakePair(row.firstFrom, row.firstTo), qMakePair(secondFrom, secondTo)}) {
      OvQGraphNode* a = graph.createNode(ends.first);
      OvQGraphNode* b = graph.createNode(ends.second);
      a->setup(params);
      b->setup(params);
      OvQGraphEdge* edge = graph.createEdge(a, b);
      ASSERT_NE(edge, nullptr);
      edge->getParams().label = QStringLiteral("0.67");
      edge->refresh();
      if (edges.isEmpty())
        alone = edge->getLabelRect();
      edges.append(edge);
    }
    // Also when the first is placed again after the second.
    for (OvQGraphEdge* moved : {edges[1], edges[0]}) {
      moved->refresh();
      const QRectF first = edges[0]->getLabelRect();
      const QRectF second = edges[1]->getLabelRect();
      ASSERT_FALSE(first.isEmpty());
      ASSERT_FALSE(second.isEmpty());
      // Apart by half a line at least: weights that touch read as one number.
      const double apart = first.height() / 2 - 0.5;
      EXPECT_FALSE(first.adjusted(-apart, -apart, apart, apart).intersects(second));
      EXPECT_EQ(first, alone);
      if (!row.turned && row.shift.y() > 100) {
        EXPECT_EQ(second, alone.translated(row.shift));
      }
      for (OvQGraphEdge* edge : edges) {
        const QRectF label = edge->getLabelRect();
        for (OvQGraphNode* node : graph.getAllNodes())
          EXPECT_FALSE(node->boxSceneRect().intersects(label));
        EXPECT_LE(distanceToSegment(label.center(), edge->getSourceNode()->pos(), edge->getTargetNode()->pos()),
                  3 * std::max(label.width(), label.height()));
        EXPECT_TRUE(edge->boundingRect().contains(label));
      }
    }
  }
}

// A loop's weight, like a straight edge's, lies on no node, on no other edge's line or arrow
// head and on no other weight, and not on its own loop, near the loop; alone it sits on the
// loop's top. It sat on the top whatever stood there: a node above, an edge coming in at the
// node's top covered it.
TEST(OvQGraphEdgeTest, ALoopsWeightLiesClearOfNodesAndOtherEdges)
{
  struct Other
  {
    QPointF from; // the node the edge leaves, or the loop's node when it is null
    QPointF to;   // the node it enters, or the loop's node when it is null
    QString label;
  };
  struct Row
  {
    const char* name;
    QList<QPointF> nodes; // beside the loop's node at (0, 0)
    QList<Other> edges;
  };
  const Row rows[] = {
      {"alone", {}, {}},
      {"a node just above", {{0, -80}}, {}},
      {"an edge coming in from above", {{0, -300}}, {{{0, -300}, {}, QString()}}},
      {"an edge leaving upwards", {{0, -250}}, {{{}, {0, -250}, QString()}}},
      {"edges coming in from above on both sides",
       {{-120, -260}, {120, -260}},
       {{{-120, -260}, {}, QString()}, {{120, -260}, {}, QString()}}},
      {"an edge passing above with its weight", {{-220, -70}, {220, -70}}, {{{-220, -70}, {220, -70}, "0.25"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvQGraph graph(nullptr);
    OvQGraphNode::Params nodeParams;
    nodeParams.shapeParams.width = 60;
    nodeParams.shapeParams.height = 40;
    OvQGraphNode* loopNode = graph.createNode(QPointF(0, 0));
    loopNode->setup(nodeParams);
    QMap<QString, OvQGraphNode*> at;
    for (const QPointF& position : row.nodes) {
      OvQGraphNode* node = graph.createNode(position);
      node->setup(nodeParams);
      at.insert(QStringLiteral("%1,%2").arg(position.x()).arg(position.y()), node);
    }
    OvQGraphEdge::Params edgeParams;
    // Sized in pixels: whichever face stands in for Arial, the label keeps its height.
    edgeParams.labelFont = QFont(QStringLiteral("Arial"));
    edgeParams.labelFont.setPixelSize(13);
    const auto nodeAt = [&](const QPointF& position) {
      return position.isNull() ? loopNode : at.value(QStringLiteral("%1,%2").arg(position.x()).arg(position.y()));
    };
    QList<OvQGraphEdge*> others;
    for (const Other& other : row.edges) {
      OvQGraphEdge* edge = graph.createEdge(nodeAt(other.from), nodeAt(other.to));
      ASSERT_NE(edge, nullptr);
      OvQGraphEdge::Params params = edgeParams;
      params.label = other.label;
      edge->setup(params);
      others.append(edge);
    }
    OvQGraphEdge* loop = graph.createStoredEdge(loopNode, loopNode);
    ASSERT_NE(loop, nullptr);
    OvQGraphEdge::Params params = edgeParams;
    params.label = QStringLiteral("0.5");
    loop->setup(params);

    const QRectF label = loop->getLabelRect();
    ASSERT_FALSE(label.isEmpty());
    for (OvQGraphNode* node : graph.getAllNodes())
      EXPECT_FALSE(node->boxSceneRect().intersects(label))
          << "on the node at " << node->pos().x() << "," << node->pos().y();
    const auto line = [](OvQGraphEdge* edge) {
      QPainterPathStroker stroker;
      stroker.setWidth(edge->getParams().selectedWidth);
      return stroker.createStroke(edge->getDrawnPath());
    };
    EXPECT_FALSE(line(loop).intersects(label)) << "on its own loop";
    for (OvQGraphEdge* other : others) {
      EXPECT_FALSE(line(other).intersects(label)) << "on another edge";
      // The arrow head at the target end lies within its size of the end.
      const QPointF tip = other->getDrawnPath().pointAtPercent(1.0);
      const double size = other->getParams().selectedArrowSize;
      EXPECT_FALSE(QRectF(tip - QPointF(size, size), QSizeF(2 * size, 2 * size)).intersects(label))
          << "on another edge's arrow head";
      if (!other->getParams().label.isEmpty()) {
        EXPECT_FALSE(other->getLabelRect().intersects(label)) << "on another weight";
      }
    }
    // Near its loop, and drawn whole.
    const QPointF top = loop->getDrawnPath().pointAtPercent(0.5);
    EXPECT_LE(QLineF(label.center(), top).length(), 60 + 3 * std::max(label.width(), label.height()));
    EXPECT_TRUE(loop->boundingRect().contains(label));
    if (row.edges.isEmpty() && row.nodes.isEmpty()) {
      // Alone, on the loop's top, centred.
      EXPECT_NEAR(label.center().x(), top.x(), 2.0);
      EXPECT_LT(label.bottom(), top.y());
      EXPECT_GT(label.bottom(), top.y() - 6);
    }
  }
}

TEST(OvQGraphTest, OneEdgePerPairInEitherDirection)
{
  OvQGraph graph(nullptr);
  OvQGraphNode* a = graph.createNode(QPointF(0, 0));
  OvQGraphNode* b = graph.createNode(QPointF(100, 0));
  OvQGraphEdge* ab = graph.createEdge(a, b);
  ASSERT_NE(ab, nullptr);
  EXPECT_TRUE(ab->connects(b, a));
  EXPECT_FALSE(ab->connects(a, nullptr));
  EXPECT_EQ(graph.createEdge(a, b), nullptr);
  EXPECT_EQ(graph.createEdge(b, a), nullptr);
  EXPECT_EQ(graph.createEdge(a, static_cast<OvQGraphNode*>(nullptr)), nullptr);
  EXPECT_EQ(graph.createEdge(nullptr, QPointF(0, 0)), nullptr);

  OvQGraphEdge* free = graph.createEdge(b, QPointF(50, 50));
  ASSERT_NE(free, nullptr);
  graph.connectEdge(free, a);
  EXPECT_EQ(free->getTargetNode(), nullptr);
  OvQGraphNode* c = graph.createNode(QPointF(0, 100));
  graph.connectEdge(free, c);
  EXPECT_EQ(free->getTargetNode(), c);
  EXPECT_EQ(graph.getAllEdges(), (QList<OvQGraphEdge*>{ab, free}));
}

TEST(OvQGraphTest, RemovingANodeRemovesItsEdgesFirst)
{
  OvQGraph graph(nullptr);
  OvQGraphNode* a = graph.createNode(QPointF(0, 0));
  OvQGraphNode* b = graph.createNode(QPointF(100, 0));
  OvQGraphNode* c = graph.createNode(QPointF(0, 100));
  OvQGraphEdge* ab = graph.createEdge(a, b);
  OvQGraphEdge* bc = graph.createEdge(b, c);
  OvQGraphEdge* ca = graph.createEdge(c, a);
  QList<OvQGraphEdge*> touching;
  graph.getEdges(b, touching);
  EXPECT_EQ(touching, (QList<OvQGraphEdge*>{ab, bc}));

  graph.removeNode(b);
  EXPECT_EQ(graph.getAllNodes(), (QList<OvQGraphNode*>{a, c}));
  EXPECT_EQ(graph.getAllEdges(), QList<OvQGraphEdge*>{ca});
  EXPECT_EQ(graph.items().size(), 3);

  graph.clear();
  EXPECT_TRUE(graph.getAllNodes().isEmpty());
  EXPECT_TRUE(graph.getAllEdges().isEmpty());
  EXPECT_TRUE(graph.items().isEmpty());
  graph.removeNode(nullptr);
  graph.removeEdge(nullptr);
}

TEST(OvQGraphTest, EdgesFollowAMovedNode)
{
  OvQGraph graph(nullptr);
  OvQGraphNode* a = graph.createNode(QPointF(0, 0));
  OvQGraphNode* b = graph.createNode(QPointF(100, 0));
  OvQGraphEdge* edge = graph.createEdge(a, b);
  b->setPos(0, 100);
  const QRectF ends = endsRect(edge);
  EXPECT_NEAR(ends.top(), 16, 1e-6);
  EXPECT_NEAR(ends.bottom(), 84, 1e-6);
  EXPECT_NEAR(ends.width(), 0, 1e-6);

  // Parameters changed in place take effect at refresh, which moves the edges too.
  a->getParams().shapeParams.height = 64;
  a->refresh();
  EXPECT_NEAR(endsRect(edge).top(), 32, 1e-6);
}

TEST(OvQGraphNodeTest, FitToTextMeasuresTheLongestLineAndCountsEveryLine)
{
  OvQGraphNode::ShapeParams params;
  params.shapeType = 0;
  params.width = 10;
  params.height = 10;
  params.fitToText = true;
  params.text = QStringLiteral("abc\n\nthe longest line");
  // The longest line's whole advance, and three lines high (the empty one counts).
  const QFontMetrics metrics(params.font);
  const int advance = metrics.horizontalAdvance(QStringLiteral("the longest line"));
  ASSERT_GT(metrics.height(), 10);
  EXPECT_GE(params.size().width(), advance + 10);
  EXPECT_LE(params.size().width(), advance + 12);
  EXPECT_GT(params.size().height(), 2 * metrics.height() + 10);
  EXPECT_LT(params.size().height(), 4 * metrics.height() + 10);

  params.text = QStringLiteral("\n\n");
  EXPECT_EQ(params.size(), QSize(10, 10));
  params.fitToText = false;
  params.text = QStringLiteral("the longest line");
  EXPECT_EQ(params.size(), QSize(10, 10));
}

// A box that fits its text holds it as paint() lays it out: every line inside the text
// rectangle, and for an ellipse every corner of the text's block inside the curve.
TEST(OvQGraphNodeTest, FitToTextHoldsTheTextAsItIsPainted)
{
  struct Row
  {
    const char* name;
    int shapeType;
    int width;
    int height;
    int flags;
    const char* text;
  };
  const Row rows[] = {
      {"rectangle, widest line not the longest", 0, 100, 10, Qt::AlignLeft | Qt::AlignTop,
       "Learner: iiiiiiiiiiiiiiiiiiii\nLearning_environment: Lab or School"},
      {"rounded, two values", 1, 100, 10, Qt::AlignLeft | Qt::AlignTop, "Learning_environment: Lab or School"},
      {"ellipse, one long line", 2, 210, 140, Qt::AlignCenter, "Use fractions every day"},
      {"ellipse, wrapped", 2, 210, 140, Qt::AlignCenter | Qt::TextWordWrap,
       "Place fractions and mixed numbers as actions on a number line"},
      {"ellipse, a word wider than the box", 2, 60, 40, Qt::AlignCenter | Qt::TextWordWrap,
       "Supercalifragilisticexpialidocious"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvQGraphNode::ShapeParams params;
    params.shapeType = row.shapeType;
    params.width = row.width;
    params.height = row.height;
    params.textFlags = row.flags;
    params.fitToText = true;
    params.text = QString::fromLatin1(row.text);
    const QSize size = params.size();
    EXPECT_GE(size.width(), row.width);
    EXPECT_GE(size.height(), row.height);
    const int half = params.textMargin / 2;
    const QRect textRect(half, half, size.width() - half, size.height() - half);
    const QRect block = QFontMetrics(params.font).boundingRect(textRect, row.flags, params.text);
    EXPECT_TRUE(QRect(0, 0, size.width(), size.height()).contains(block))
        << block.x() << "," << block.y() << " " << block.width() << "x" << block.height() << " in " << size.width()
        << "x" << size.height();
    if (row.shapeType == 2) {
      const QPointF centre(size.width() / 2.0, size.height() / 2.0);
      for (const QPointF& corner : {QPointF(block.topLeft()), QPointF(block.topRight()), QPointF(block.bottomLeft()),
                                    QPointF(block.bottomRight())}) {
        const double dx = (corner.x() - centre.x()) / (size.width() / 2.0);
        const double dy = (corner.y() - centre.y()) / (size.height() / 2.0);
        EXPECT_LE(dx * dx + dy * dy, 1.0) << corner.x() << "," << corner.y();
      }
    }
  }
}

// A box drawn into a pixmap (as into a node's cached drawing) copies its shapes from a drawing
// shared by the boxes that look alike; the pixels are those of the shapes drawn where they
// stand, for every shape, shadow and state, in whole and in part pixels, a second time (from
// the shared drawing) and after a change of colour.
TEST(OvQGraphNodeTest, BoxesDrawnIntoPixmapsAreThePixelsOfTheirShapesDrawnInPlace)
{
  const QSize canvas(150, 110);
  const auto drawInto = [&](QPaintDevice& device, const OvQGraphNode::ShapeParams& params, const QPointF& offset,
                            const QPointF& topLeft, bool selected, bool antialiased) {
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.translate(offset);
    params.paint(&painter, topLeft, selected);
  };
  const auto viaPixmap = [&](const OvQGraphNode::ShapeParams& params, const QPointF& offset, const QPointF& topLeft,
                             bool selected, bool antialiased) {
    QPixmap pixmap(canvas);
    pixmap.fill(Qt::transparent);
    drawInto(pixmap, params, offset, topLeft, selected, antialiased);
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  };
  const auto inPlace = [&](const OvQGraphNode::ShapeParams& params, const QPointF& offset, const QPointF& topLeft,
                           bool selected, bool antialiased) {
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    drawInto(image, params, offset, topLeft, selected, antialiased);
    return image;
  };

  struct Placement
  {
    const char* name;
    QPointF offset;
    QPointF topLeft;
  };
  const Placement placements[] = {
      {"whole pixels", QPointF(75, 55), QPointF(-35, -25)},
      {"another whole position", QPointF(40, 30), QPointF(-20, -10)},
      {"half a pixel off", QPointF(75.5, 55), QPointF(-35, -25)},
      {"a box corner in part pixels", QPointF(75, 55), QPointF(-35.5, -25.25)},
  };
  for (int shapeType : {0, 1, 2})
    for (int shadowType : {0, 1, 2})
      for (int shadowSize : {3, -7})
        for (bool selected : {false, true})
          for (bool antialiased : {false, true})
            for (const Placement& placement : placements) {
              OvQGraphNode::ShapeParams params;
              params.width = 70;
              params.height = 50;
              params.shapeType = shapeType;
              params.xRadius = 8;
              params.yRadius = 6;
              params.shadowType = shadowType;
              params.shadowSize = shadowSize;
              params.fillColor = QColor(247, 194, 34);
              params.selectedFillColor = QColor(0, 255, 0);
              params.text = QStringLiteral("Loading...");
              const std::string trace = std::to_string(shapeType) + "/" + std::to_string(shadowType) + "/" +
                                        std::to_string(shadowSize) + "/" + (selected ? "selected" : "plain") + "/" +
                                        (antialiased ? "aa" : "aliased") + "/" + placement.name;
              SCOPED_TRACE(trace);
              const QImage expected = inPlace(params, placement.offset, placement.topLeft, selected, antialiased);
              EXPECT_EQ(viaPixmap(params, placement.offset, placement.topLeft, selected, antialiased), expected);
              EXPECT_EQ(viaPixmap(params, placement.offset, placement.topLeft, selected, antialiased), expected)
                  << "the second time";
              params.fillColor = QColor(20, 20, 120);
              params.selectedFillColor = QColor(200, 0, 0);
              EXPECT_EQ(viaPixmap(params, placement.offset, placement.topLeft, selected, antialiased),
                        inPlace(params, placement.offset, placement.topLeft, selected, antialiased))
                  << "after a change of colour";
            }
}

TEST(OvQGraphNodeTest, NewNodeDefaults)
{
  OvQGraphNode node;
  EXPECT_FALSE(node.getData().isValid());
  EXPECT_EQ(node.zValue(), -1);
  EXPECT_TRUE(node.flags() & QGraphicsItem::ItemIsMovable);
  EXPECT_TRUE(node.flags() & QGraphicsItem::ItemIsSelectable);
  EXPECT_TRUE(node.flags() & QGraphicsItem::ItemSendsGeometryChanges);
  EXPECT_EQ(node.cacheMode(), QGraphicsItem::DeviceCoordinateCache);
  EXPECT_EQ(node.getParams().shapeParams.textFlags, 132);
  EXPECT_EQ(node.getParams().shapeParams.shadowColor, QColor(64, 64, 64, 128));
  // The graphics-item part is found through the meta-object as well.
  EXPECT_EQ(node.qt_metacast("QGraphicsItem"), static_cast<QGraphicsItem*>(&node));
  // Box 32 x 32 with a margin of shadow size + 2 on every side.
  EXPECT_EQ(node.boundingRect(), QRectF(-21, -21, 42, 42));
}

void moveMouse(QGraphicsView& view, const QPoint& pos)
{
  QMouseEvent event(QEvent::MouseMove, pos, view.viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(view.viewport(), &event);
}

// A node at the scene's origin, a box of that size and shape, whose rectangular hover label of
// that size shows once the pointer has rested on it for 50 ms.
OvQGraphNode* createNodeWithHoverLabel(OvQGraph& graph, const QSize& box, int32_t shapeType, const QSize& label)
{
  OvQGraphNode* node = graph.createNode(QPointF(0, 0));
  OvQGraphNode::Params params;
  params.hasTooltip = true;
  params.tooltipDelay = 0.05f;
  params.shapeParams.width = box.width();
  params.shapeParams.height = box.height();
  params.shapeParams.shapeType = shapeType;
  params.tooltipParams.width = label.width();
  params.tooltipParams.height = label.height();
  params.tooltipParams.shapeType = 0;
  node->setup(params);
  return node;
}

TEST(OvQGraphNodeTest, HoverLabelFollowsThePointerUntilItShowsThenStays)
{
  OvQGraph graph(nullptr);
  graph.setSceneRect(-100, -100, 200, 200);
  // An ellipse, the shape a node has by default.
  OvQGraphNode* node = createNodeWithHoverLabel(graph, QSize(80, 80), 2, QSize(20, 10));
  EXPECT_TRUE(node->acceptHoverEvents());

  QGraphicsView view(&graph);
  view.resize(300, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const QPoint centre = view.mapFromScene(QPointF(0, 0));
  moveMouse(view, centre + QPoint(-10, -10));
  moveMouse(view, centre + QPoint(5, 8));
  // The label's rectangle (item coordinates) is part of the bounding rectangle.
  const QRectF labelAt = QRectF(5 - 5, 8 - 5, 20 + 10, 10 + 10);
  QRectF box(-45, -45, 90, 90);
  EXPECT_EQ(node->boundingRect(), box.united(labelAt));

  QTest::qWait(120);
  moveMouse(view, centre + QPoint(-20, -20));
  EXPECT_EQ(node->boundingRect(), box.united(labelAt));

  // The label shows over the node: white box with a black outline at its position.
  const QImage image = renderScene(graph);
  EXPECT_EQ(describe(pixelAt(image, {5, 8})), "0,0,0");
  EXPECT_EQ(describe(pixelAt(image, {10, 12})), "255,255,255");
}

// The hover label lies above every node while it shows: a node made later (a condition placed
// below or beside a material) covered it. Hidden again, the node goes back to its place.
TEST(OvQGraphNodeTest, TheShownHoverLabelLiesAboveTheNodesItOverlaps)
{
  OvQGraph graph(nullptr);
  graph.setSceneRect(-100, -100, 200, 200);
  OvQGraphNode* node = createNodeWithHoverLabel(graph, QSize(80, 40), 0, QSize(60, 30));
  // Below and to the right of the node, where the label shows; made later, so above it.
  OvQGraphNode* later = graph.createNode(QPointF(50, 30));
  OvQGraphNode::Params plain;
  plain.shapeParams.width = 40;
  plain.shapeParams.height = 40;
  plain.shapeParams.shapeType = 0;
  plain.shapeParams.fillColor = QColor(200, 0, 0);
  later->setup(plain);

  QGraphicsView view(&graph);
  view.resize(300, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const QPoint centre = view.mapFromScene(QPointF(0, 0));
  // A point of the label (from (5, 5) to (65, 35)) on the later node, off the node's own box.
  const QPointF onBoth(50, 25);
  EXPECT_EQ(describe(pixelAt(renderScene(graph), onBoth)), "200,0,0");

  moveMouse(view, centre + QPoint(-10, -10));
  moveMouse(view, centre + QPoint(5, 5));
  QTest::qWait(120);
  EXPECT_GT(node->zValue(), later->zValue());
  const QList<QGraphicsItem*> stacked = graph.items(onBoth, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder);
  ASSERT_FALSE(stacked.isEmpty());
  EXPECT_EQ(stacked.first(), node);
  EXPECT_EQ(describe(pixelAt(renderScene(graph), onBoth)), "255,255,255");

  // The pointer leaves: the label hides and the node lies where it lay.
  moveMouse(view, view.mapFromScene(QPointF(-90, -90)));
  EXPECT_EQ(node->zValue(), -1);
  EXPECT_EQ(describe(pixelAt(renderScene(graph), onBoth)), "200,0,0");
}

// A node answers clicks on its box as drawn, not in the room its hover label keeps, shown or
// not (the shape took the bounding rectangle's size, label included, centred on the node: a
// click beside a material, or on a node lying there, chose the material).
TEST(OvQGraphNodeTest, AnswersClicksOnItsBoxAlone)
{
  OvQGraph graph(nullptr);
  graph.setSceneRect(-400, -200, 800, 400);
  // The neighbour comes first, so that the node lies over it.
  OvQGraphNode* neighbour = graph.createNode(QPointF(120, 0));
  OvQGraphNode::Params plain;
  plain.shapeParams.width = 30;
  plain.shapeParams.height = 20;
  neighbour->setup(plain);
  OvQGraphNode* node = createNodeWithHoverLabel(graph, QSize(80, 40), 2, QSize(260, 60));

  QGraphicsView view(&graph);
  view.resize(900, 500);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const QPoint centre = view.mapFromScene(QPointF(0, 0));
  struct Probe
  {
    const char* where;
    QPointF at; // scene
    bool onNode;
  };
  const Probe probes[] = {
      {"the box's centre", {0, 0}, true},
      {"inside the ellipse", {30, 10}, true},
      {"the box's corner, outside the ellipse", {39, 19}, false},
      {"the label's place", {100, 10}, false},
      {"below the box", {0, 30}, false},
  };
  for (bool shown : {false, true}) {
    if (shown) {
      moveMouse(view, centre + QPoint(-10, -10));
      moveMouse(view, centre + QPoint(5, 5));
      QTest::qWait(120);
    }
    for (const Probe& probe : probes) {
      SCOPED_TRACE(std::string(probe.where) + (shown ? ", label shown" : ", label hidden"));
      EXPECT_EQ(graph.items(probe.at).contains(node), probe.onNode);
    }
  }
  // The neighbour under the label's room is the node under the pointer there.
  const QList<QGraphicsItem*> atNeighbour = graph.items(QPointF(120, 0));
  ASSERT_FALSE(atNeighbour.isEmpty());
  EXPECT_EQ(atNeighbour.first(), neighbour);
  EXPECT_FALSE(atNeighbour.contains(node));
}

} // namespace

namespace {

QVariantMap payload(const QString& id)
{
  return QVariantMap{{QStringLiteral("Id"), id}, {QStringLiteral("Type"), 1}};
}

TEST(OvQGraphTest, FindsNodesByTheIdentifierOfTheirPayload)
{
  OvQGraph graph(nullptr);
  OvQGraphNode* a = graph.createNode(QPointF(0, 0));
  a->setData(payload(QStringLiteral("a")));
  OvQGraphNode* b = new OvQGraphNode();
  b->setData(payload(QStringLiteral("b")));
  graph.insertNode(b, QPointF(50, 0));
  OvQGraphNode* twin = graph.createNode(QPointF(100, 0));
  twin->setData(payload(QStringLiteral("a")));
  EXPECT_EQ(graph.findNode(QStringLiteral("a")), a);
  EXPECT_EQ(graph.findNode(QStringLiteral("b")), b);
  EXPECT_EQ(graph.findNode(QStringLiteral("c")), nullptr);
  EXPECT_EQ(graph.findNode(QString()), nullptr);
  EXPECT_EQ(graph.findNodes(QStringLiteral("a")), (QList<OvQGraphNode*>{a, twin}));
  EXPECT_EQ(graph.findNodes(QStringLiteral("b")), QList<OvQGraphNode*>{b});
  EXPECT_TRUE(graph.findNodes(QStringLiteral("c")).isEmpty());
  EXPECT_TRUE(graph.findNodes(QString()).isEmpty());

  // A changed payload moves the node in the index; the first carrier in list order wins.
  a->setData(payload(QStringLiteral("c")));
  EXPECT_EQ(graph.findNode(QStringLiteral("a")), twin);
  EXPECT_EQ(graph.findNode(QStringLiteral("c")), a);
  EXPECT_EQ(graph.findNodes(QStringLiteral("a")), QList<OvQGraphNode*>{twin});
  a->setData(payload(QStringLiteral("a")));
  EXPECT_EQ(graph.findNode(QStringLiteral("a")), a);
  // Back in the index, the node takes its place of the list again, before the later twin.
  EXPECT_EQ(graph.findNodes(QStringLiteral("a")), (QList<OvQGraphNode*>{a, twin}));
  graph.removeNode(a);
  EXPECT_EQ(graph.findNode(QStringLiteral("a")), twin);
  EXPECT_EQ(graph.findNodes(QStringLiteral("a")), QList<OvQGraphNode*>{twin});
  a = nullptr;
  b->setData(QVariant(5));
  EXPECT_EQ(graph.findNode(QStringLiteral("b")), nullptr);
  EXPECT_TRUE(graph.findNodes(QStringLiteral("b")).isEmpty());
  graph.clear();
  EXPECT_EQ(graph.findNode(QStringLiteral("a")), nullptr);
  EXPECT_TRUE(graph.findNodes(QStringLiteral("a")).isEmpty());
}

} // namespace

namespace {

// Edges of a stored graph that repeat a pair of nodes, either way round, or join a node to
// itself, between two nodes at (-60, 0) and (60, 0): each edge has a colour of its own.
struct StoredEdgesRow
{
  const char* name;
  int32_t shapeType;
  QList<QPair<int, int>> edges; // node indices: 0 on the left, 1 on the right
};

std::ostream& operator<<(std::ostream& out, const StoredEdgesRow& row)
{
  return out << row.name;
}

const QColor cEdgeColours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(255, 0, 255)};

class OvQGraphStoredEdgesTest : public ::testing::TestWithParam<StoredEdgesRow>
{
protected:
  // The pixel of the colour that lies furthest from both nodes' centres, in scene coordinates;
  // false when the colour is nowhere.
  static bool farthestPixelOf(const QImage& image, const QColor& colour, QPointF& at)
  {
    double best = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) != colour)
          continue;
        const QPointF scenePoint(x - 100 + 0.5, y - 100 + 0.5);
        const double distance =
            std::min(QLineF(scenePoint, QPointF(-60, 0)).length(), QLineF(scenePoint, QPointF(60, 0)).length());
        if (distance > best) {
          best = distance;
          at = scenePoint;
        }
      }
    return best >= 0;
  }

  // Every edge shows in its colour, and a click on it selects it and nothing else.
  static void expectEachSeenAndPicked(OvQGraph& graph, QGraphicsView& view, const QList<OvQGraphEdge*>& edges,
                                      const QList<QColor>& colours)
  {
    const QImage image = renderScene(graph);
    for (int i = 0; i < edges.size(); ++i) {
      SCOPED_TRACE("edge " + std::to_string(i));
      QPointF at;
      ASSERT_TRUE(farthestPixelOf(image, colours[i], at));
      graph.clearSelection();
      QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(at));
      EXPECT_EQ(graph.selectedItems(), QList<QGraphicsItem*>{edges[i]});
    }
    graph.clearSelection();
  }
};

TEST_P(OvQGraphStoredEdgesTest, EachEdgeIsSeenAndPickedAndTheRestCloseUpWhenOneGoes)
{
  const StoredEdgesRow& row = GetParam();
  OvQGraph graph(nullptr);
  graph.setSceneRect(-100, -100, 200, 200);
  OvQGraphNode::Params nodeParams;
  nodeParams.shapeParams.shapeType = row.shapeType;
  nodeParams.shapeParams.shadowType = 0;
  OvQGraphNode* nodes[] = {graph.createNode(QPointF(-60, 0)), graph.createNode(QPointF(60, 0))};
  for (OvQGraphNode* node : nodes)
    node->setup(nodeParams);

  QList<OvQGraphEdge*> edges;
  QList<QColor> colours;
  for (int i = 0; i < row.edges.size(); ++i) {
    OvQGraphNode* source = nodes[row.edges[i].first];
    OvQGraphNode* target = nodes[row.edges[i].second];
    // The graph itself makes the first edge between two nodes, or the first loop, and no more.
    const bool joined = std::any_of(edges.cbegin(), edges.cend(),
                                    [&](const OvQGraphEdge* other) { return other->connects(source, target); });
    if (joined) {
      EXPECT_EQ(graph.createEdge(source, target), nullptr);
    }
    OvQGraphEdge* edge = joined ? graph.createStoredEdge(source, target) : graph.createEdge(source, target);
    ASSERT_NE(edge, nullptr);
    OvQGraphEdge::Params params;
    params.color = params.selectedColor = cEdgeColours[i];
    params.width = params.selectedWidth = 3;
    // Sized in pixels: whichever face stands in for Arial, the label keeps its height.
    params.labelFont = QFont(QStringLiteral("Arial"));
    params.labelFont.setPixelSize(10);
    params.label = QString::number(i + 1);
    params.labelColor = cEdgeColours[i];
    edge->setup(params);
    edges.append(edge);
    colours.append(cEdgeColours[i]);
  }
  EXPECT_EQ(graph.getAllEdges(), edges);
  // The weights of edges side by side lie apart.
  for (int i = 0; i < edges.size(); ++i)
    for (int j = i + 1; j < edges.size(); ++j)
      EXPECT_FALSE(edges[i]->getLabelRect().intersects(edges[j]->getLabelRect())) << i << " and " << j;

  QGraphicsView view(&graph);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.resize(260, 260);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  expectEachSeenAndPicked(graph, view, edges, colours);

  // Taken out, the first edge leaves the others seen; a single edge left between the two nodes
  // lies on the line between their centres again.
  graph.removeEdge(edges.takeFirst());
  colours.removeFirst();
  expectEachSeenAndPicked(graph, view, edges, colours);
  if (edges.size() == 1 && edges.first()->getSourceNode() != edges.first()->getTargetNode()) {
    EXPECT_EQ(describe(pixelAt(renderScene(graph), {0, 0})), describe(colours.first()));
  }
}

INSTANTIATE_TEST_SUITE_P(Stored, OvQGraphStoredEdgesTest,
                         ::testing::Values(StoredEdgesRow{"ALoop", 2, {{0, 0}}},
                                           StoredEdgesRow{"TwoLoopsOnOneBox", 0, {{1, 1}, {1, 1}}},
                                           StoredEdgesRow{"BothWaysBetweenEllipses", 2, {{0, 1}, {1, 0}}},
                                           StoredEdgesRow{"BothWaysBetweenBoxes", 0, {{0, 1}, {1, 0}}},
                                           StoredEdgesRow{"TwiceTheSameWay", 2, {{0, 1}, {0, 1}}},
                                           StoredEdgesRow{"ThreeBetweenTwoAndALoop", 2, {{0, 1}, {1, 0}, {0, 0}}}),
                         [](const ::testing::TestParamInfo<StoredEdgesRow>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
