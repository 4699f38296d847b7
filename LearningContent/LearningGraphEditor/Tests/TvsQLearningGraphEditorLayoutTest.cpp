#include "TvsEditorTesting.h"

#include "ContentServer/TvsSampleScenario.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"

#include <QJsonArray>
#include <QListWidget>
#include <QTabWidget>
#include <QJsonDocument>
#include <QLineEdit>
#include <QLineF>
#include <QPainterPath>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>

// Compiled together with the other tests of the program: its names stay its own.
namespace TvsQLearningGraphEditorLayoutTestCases {

using namespace Talvessa;
using namespace Talvessa::Testing;
using OvApplication::OvQGraphEdge;
using OvApplication::OvQGraphNode;

namespace {

const QString cGraph = id(0xc1);

// Goals on the ellipse of radii 210 x 140, atoms on the one of 525 x 350 (the editor's node
// sizes); a lone vertex of either kind at the centre.
constexpr double cGoalRx = 210;
constexpr double cGoalRy = 140;
constexpr double cAtomRx = 525;
constexpr double cAtomRy = 350;

QString goalId(int i)
{
  return id(0xa00 + i);
}
QString atomId(int j)
{
  return id(0xb00 + j);
}

struct GraphShape
{
  int goals = 0;
  int atoms = 0;
  // (source, target): goal i is i, atom j is -1 - j.
  QList<QPair<int, int>> edges;
};

// The offset from the centre that the layout gives vertex i (from 1) of n on an ellipse.
QPointF ellipseOffset(double rx, double ry, int i, int n)
{
  if (n < 2)
    return QPointF(0, 0);
  const double angle = i * 2.0 * M_PI / n;
  return QPointF(rx * std::cos(angle), ry * std::sin(angle));
}

// How a generated graph links its atoms to its goals.
enum class AtomLinks
{
  // Each atom to the goal whose place lies nearest its own.
  Nearest,
  // Each atom to a goal drawn from a fixed sequence.
  Drawn,
};

// Each atom leads to one goal; the goals form a chain; extra links between goals come from a
// fixed sequence, so that a row is the same graph on every machine.
GraphShape generated(int goals, int atoms, AtomLinks links, int extraLinks, uint32_t seed)
{
  GraphShape shape{goals, atoms, {}};
  uint32_t state = seed;
  const auto next = [&state](int bound) {
    state = state * 1664525u + 1013904223u;
    return int((state >> 8) % uint32_t(bound));
  };
  for (int j = 0; j < atoms && goals > 0; ++j) {
    int goal = 0;
    if (links == AtomLinks::Drawn) {
      goal = next(goals);
    } else {
      const QPointF atom = ellipseOffset(cAtomRx, cAtomRy, j + 1, atoms);
      for (int i = 1; i < goals; ++i)
        if (QLineF(atom, ellipseOffset(cGoalRx, cGoalRy, i + 1, goals)).length() <
            QLineF(atom, ellipseOffset(cGoalRx, cGoalRy, goal + 1, goals)).length())
          goal = i;
    }
    shape.edges.append({-1 - j, goal});
  }
  for (int i = 1; i < goals; ++i)
    shape.edges.append({i - 1, i});
  for (int k = 0; k < extraLinks && goals > 2; ++k) {
    const int a = next(goals);
    const int b = next(goals);
    if (a != b)
      shape.edges.append({a, b});
  }
  return shape;
}

struct LayoutCase
{
  const char* name;
  // The shipped sample scenario instead of `shape`.
  bool sample;
  GraphShape shape;
  // False where the places the layout fixes for every vertex leave an edge across a node.
  bool crossingFree;
};

// Rows are named in CTest's list by their name alone.
void PrintTo(const LayoutCase& row, std::ostream* out)
{
  *out << row.name;
}

// Whether the segment passes through the inside of the box.
bool crosses(const QLineF& segment, const QRectF& box)
{
  const QRectF inside = box.adjusted(0.5, 0.5, -0.5, -0.5);
  if (inside.contains(segment.p1()) || inside.contains(segment.p2()))
    return true;
  const QLineF sides[] = {{inside.topLeft(), inside.topRight()},
                          {inside.topRight(), inside.bottomRight()},
                          {inside.bottomRight(), inside.bottomLeft()},
                          {inside.bottomLeft(), inside.topLeft()}};
  for (const QLineF& side : sides)
    if (segment.intersects(side, nullptr) == QLineF::BoundedIntersection)
      return true;
  return false;
}

QRectF box(const OvQGraphNode* node)
{
  const QSize size = const_cast<OvQGraphNode*>(node)->getParams().shapeParams.size();
  return QRectF(node->pos().x() - size.width() / 2.0, node->pos().y() - size.height() / 2.0, size.width(),
                size.height());
}

// The drawn segment of an edge between two ellipse nodes: from border to border along the
// line through their centres.
QLineF drawnSegment(OvQGraphEdge* edge)
{
  const QPointF p1 = edge->getSourceNode()->pos();
  const QPointF p2 = edge->getTargetNode()->pos();
  const QLineF line(p1, p2);
  if (line.length() == 0)
    return line;
  const double ux = line.dx() / line.length();
  const double uy = line.dy() / line.length();
  const QSize s = edge->getSourceNode()->getParams().shapeParams.size();
  const QSize t = edge->getTargetNode()->getParams().shapeParams.size();
  return QLineF(p1 + QPointF(ux * s.width() / 2, uy * s.height() / 2),
                p2 - QPointF(ux * t.width() / 2, uy * t.height() / 2));
}

class TvsQLearningGraphEditorLayoutTest : public EditorTest, public ::testing::WithParamInterface<LayoutCase>
{
protected:
  // Puts the row's graph and its atoms on the server; returns the graph's identifier with the
  // goals and atoms in the graph's order.
  QString putRow(const LayoutCase& row, QStringList& goals, QStringList& atoms)
  {
    if (row.sample) {
      const TvsTestContentServer::Kind kinds[] = {
          TvsTestContentServer::LearningGraphs, TvsTestContentServer::SmartLearningAtoms,
          TvsTestContentServer::LearningActions, TvsTestContentServer::LearningMaterials};
      for (const auto& element : TvsSampleScenario::getElements()) {
        mServer.setElement(kinds[element.first], element.second);
        if (element.first != TvsContentStore::eLearningGraphs)
          continue;
        for (const QJsonValue& vertex : element.second.value(QStringLiteral("vertices")).toArray()) {
          const QString type = vertex.toObject().value(QStringLiteral("type")).toString();
          const QString vertexId = vertex.toObject().value(QStringLiteral("_id")).toString();
          (type == QLatin1String("SLA") ? atoms : goals).append(vertexId);
        }
      }
      return QLatin1String(TvsSampleScenario::cLearningGraphId);
    }
    QList<QPair<QString, QString>> goalList;
    QList<QPair<QString, QString>> atomList;
    for (int i = 0; i < row.shape.goals; ++i) {
      goals.append(goalId(i));
      goalList.append({goalId(i), QStringLiteral("Goal %1").arg(i)});
    }
    for (int j = 0; j < row.shape.atoms; ++j) {
      atoms.append(atomId(j));
      atomList.append({atomId(j), QStringLiteral("Objective %1").arg(j)});
      putAtom(atomId(j), QStringLiteral("Objective %1").arg(j));
    }
    QList<EdgeShape> edges;
    for (const auto& edge : row.shape.edges) {
      const QString source = edge.first < 0 ? atomId(-1 - edge.first) : goalId(edge.first);
      const QString target = edge.second < 0 ? atomId(-1 - edge.second) : goalId(edge.second);
      edges.append({QString::number(edges.size() + 1), 0.5f, source, target});
    }
    putGraph(cGraph, QStringLiteral("Layout"), goalList, atomList, edges);
    return cGraph;
  }

  // Where the layout puts each vertex, as an offset from the centre, in the graph's order.
  static QList<QPointF> expectedOffsets(int goals, int atoms)
  {
    QList<QPointF> offsets;
    for (int i = 1; i <= goals; ++i)
      offsets.append(ellipseOffset(cGoalRx, cGoalRy, i, goals));
    for (int j = 1; j <= atoms; ++j)
      offsets.append(ellipseOffset(cAtomRx, cAtomRy, j, atoms));
    // A lone atom beside a lone goal does not cover it: it stands where the last of several
    // atoms would, on the horizontal through the centre, to the right.
    if (goals == 1 && atoms == 1)
      offsets.last() = QPointF(cAtomRx, 0);
    return offsets;
  }
};

TEST_P(TvsQLearningGraphEditorLayoutTest, NodesStandWhereTheLayoutPutsThemAndEdgesPassOnlyTheirOwnNodes)
{
  const LayoutCase& row = GetParam();
  QStringList goals;
  QStringList atoms;
  const QString graphId = putRow(row, goals, atoms);
  openAndWait(graphId);
  // Every atom arrives and shows its name: the sizes that are measured are the final ones.
  ASSERT_TRUE(waitFor([&]() {
    for (OvQGraphNode* node : drawing()->getAllNodes())
      if (data(node).value(QStringLiteral("Loading")).toBool())
        return false;
    return true;
  }));
  QList<OvQGraphNode*> nodes;
  for (const QString& vertexId : goals + atoms) {
    OvQGraphNode* node = mEditor->findNode(vertexId);
    ASSERT_NE(node, nullptr) << vertexId.toStdString();
    nodes.append(node);
  }
  ASSERT_EQ(drawing()->getAllNodes().size(), nodes.size());

  // What the layout fixes: the goals on their ellipse, the atoms on theirs, each in the
  // graph's order, around one centre (found from the first node, whose place is known up to
  // the truncation of its coordinates). A node keeps that place unless it would lie there on
  // a node (or nearly: a weight needs room between them).
  const QList<QPointF> offsets = expectedOffsets(goals.size(), atoms.size());
  const QPointF centre = nodes[0]->pos() - offsets[0];
  for (int k = 0; k < nodes.size(); ++k) {
    SCOPED_TRACE(k);
    const QPointF expected = centre + offsets[k];
    const QSizeF size = nodes[k]->getParams().shapeParams.size();
    const QRectF there = QRectF(expected - QPointF(size.width(), size.height()) / 2, size).adjusted(-10, -10, 10, 10);
    bool onAnother = false;
    for (int j = 0; j < nodes.size(); ++j)
      onAnother = onAnother || (j != k && box(nodes[j]).intersects(there));
    if (onAnother)
      continue;
    EXPECT_LE(std::abs(nodes[k]->pos().x() - expected.x()), 2.0);
    EXPECT_LE(std::abs(nodes[k]->pos().y() - expected.y()), 2.0);
  }
  // No node on another.
  for (int k = 0; k < nodes.size(); ++k)
    for (int j = k + 1; j < nodes.size(); ++j)
      EXPECT_FALSE(box(nodes[k]).intersects(box(nodes[j]))) << k << " on " << j;

  // Every edge against every node it does not join.
  QStringList crossings;
  for (OvQGraphEdge* edge : drawing()->getAllEdges()) {
    ASSERT_NE(edge->getTargetNode(), nullptr);
    for (OvQGraphNode* node : nodes) {
      if (node == edge->getSourceNode() || node == edge->getTargetNode())
        continue;
      // The weight is drawn above every node in any case.
      EXPECT_GT(edge->zValue(), node->zValue());
      if (crosses(drawnSegment(edge), box(node)))
        crossings.append(QStringLiteral("edge %1 under %2")
                             .arg(data(edge->getSourceNode()).value(QStringLiteral("Name")).toString() + "->" +
                                      data(edge->getTargetNode()).value(QStringLiteral("Name")).toString(),
                                  data(node).value(QStringLiteral("Name")).toString()));
    }
  }
  // Where the fixed places leave an edge across a node, moving nodes apart may or may not
  // clear it.
  if (row.crossingFree) {
    EXPECT_TRUE(crossings.isEmpty()) << crossings.join(QStringLiteral("; ")).toStdString();
  }
  // A weight lies on no node, also on an edge led across one: it moves along its line.
  QStringList covered;
  for (OvQGraphEdge* edge : drawing()->getAllEdges()) {
    const QList<QPolygonF> parts = edge->shape().toSubpathPolygons();
    const QRectF weight = parts.isEmpty() ? QRectF() : parts.first().boundingRect();
    for (OvQGraphNode* node : nodes)
      if (node != edge->getSourceNode() && node != edge->getTargetNode() && box(node).intersects(weight))
        covered.append(QStringLiteral("weight of %1 on %2")
                           .arg(data(edge->getSourceNode()).value(QStringLiteral("Name")).toString() + "->" +
                                    data(edge->getTargetNode()).value(QStringLiteral("Name")).toString(),
                                data(node).value(QStringLiteral("Name")).toString()));
  }
  EXPECT_TRUE(covered.isEmpty()) << covered.join(QStringLiteral("; ")).toStdString();
}

// The label rectangle of an edge's weight: the first part of the edge's shape.
QRectF weightRect(OvQGraphEdge* edge)
{
  const QList<QPolygonF> parts = edge->shape().toSubpathPolygons();
  return parts.isEmpty() ? QRectF() : parts.first().boundingRect();
}

// The distance from a point to a segment.
double distanceTo(const QPointF& point, const QLineF& segment)
{
  const QPointF d = segment.p2() - segment.p1();
  const double length2 = d.x() * d.x() + d.y() * d.y();
  double t = length2 > 0 ? QPointF::dotProduct(point - segment.p1(), d) / length2 : 0;
  t = std::max(0.0, std::min(1.0, t));
  return QLineF(point, segment.p1() + t * d).length();
}

class TvsQLearningGraphEditorPlacementTest : public EditorTest
{
protected:
  // The sample scenario, opened and drawn with every objective's name.
  void openSample()
  {
    const TvsTestContentServer::Kind kinds[] = {
        TvsTestContentServer::LearningGraphs, TvsTestContentServer::SmartLearningAtoms,
        TvsTestContentServer::LearningActions, TvsTestContentServer::LearningMaterials};
    for (const auto& element : TvsSampleScenario::getElements())
      mServer.setElement(kinds[element.first], element.second);
    openAndWait(QLatin1String(TvsSampleScenario::cLearningGraphId));
    ASSERT_TRUE(waitFor([&]() {
      for (OvQGraphNode* node : drawing()->getAllNodes())
        if (data(node).value(QStringLiteral("Loading")).toBool())
          return false;
      return !drawing()->getAllNodes().isEmpty();
    }));
    QTest::qWait(50);
  }
  QList<QPoint> shownPositions()
  {
    QList<QPoint> positions;
    for (OvQGraphNode* node : drawing()->getAllNodes())
      positions.append(viewportPos(node));
    return positions;
  }
};

// Each weight of the sample scenario touches its own edge's drawn line and lies on no node.
TEST_F(TvsQLearningGraphEditorPlacementTest, WeightsSitOnTheirEdgesAndOnNoNode)
{
  openSample();
  ASSERT_FALSE(drawing()->getAllEdges().isEmpty());
  for (OvQGraphEdge* edge : drawing()->getAllEdges()) {
    ASSERT_NE(edge->getTargetNode(), nullptr);
    const QString name = data(edge->getSourceNode()).value(QStringLiteral("Name")).toString() + " -> " +
                         data(edge->getTargetNode()).value(QStringLiteral("Name")).toString();
    SCOPED_TRACE(name.toStdString());
    const QRectF weight = weightRect(edge);
    ASSERT_FALSE(weight.isEmpty());
    EXPECT_LE(distanceTo(weight.center(), drawnSegment(edge)), std::max(weight.width(), weight.height()));
    for (OvQGraphNode* node : drawing()->getAllNodes())
      EXPECT_FALSE(box(node).intersects(weight))
          << "on " << data(node).value(QStringLiteral("Name")).toString().toStdString();
  }
}

// Saving leaves the view as the author left it: the same zoom and every node where it showed.
TEST_F(TvsQLearningGraphEditorPlacementTest, SavingDoesNotMoveTheView)
{
  openSample();
  // A change to save: the graph's name, edited as the author does.
  auto* nameWidget = mEditor->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
  ASSERT_NE(nameWidget, nullptr);
  QTest::mouseClick(nameWidget->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
  nameWidget->findChild<QLineEdit*>(QStringLiteral("mLineEdit"))->setText(QStringLiteral("Fractions, saved"));
  QTest::mouseClick(nameWidget->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
  const QTransform zoom = view()->transform();
  const QList<QPoint> before = shownPositions();
  auto* save = mEditor->findChild<QPushButton*>(QStringLiteral("mSaveButton"));
  ASSERT_NE(save, nullptr);
  QTest::mouseClick(save, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
  QTest::qWait(100);
  EXPECT_EQ(view()->transform(), zoom);
  EXPECT_EQ(shownPositions(), before);
}

// A goal made by a right click near the view's edge lies whole in the view.
TEST_F(TvsQLearningGraphEditorPlacementTest, ANewNodeLiesWhollyInTheView)
{
  openSample();
  // A free point near the middle of each side of the view.
  const int w = viewport()->width();
  const int h = viewport()->height();
  const auto freeAlong = [this](QPoint at, const QPoint& step) {
    for (int i = 0; i < 40 && !view()->items(at).isEmpty(); ++i)
      at += step;
    return at;
  };
  const QPair<QPoint, QPoint> sides[] = {{QPoint(w - 4, h / 2), QPoint(0, 10)},
                                         {QPoint(w / 2, h - 4), QPoint(10, 0)},
                                         {QPoint(4, h / 2), QPoint(0, -10)},
                                         {QPoint(w / 2, 4), QPoint(-10, 0)}};
  for (const auto& side : sides) {
    const QPoint click = freeAlong(side.first, side.second);
    SCOPED_TRACE(std::to_string(click.x()) + "," + std::to_string(click.y()));
    ASSERT_TRUE(view()->items(click).isEmpty());
    const int count = drawing()->getAllNodes().size();
    // The name dialog comes first and keeps the proposed name.
    Answer name([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); }, false, "QInputDialog");
    Answer menu([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Create Learning Goal")); }, true);
    QTest::mouseClick(viewport(), Qt::RightButton, {}, click);
    ASSERT_TRUE(menu.shown());
    ASSERT_TRUE(waitFor([&]() { return drawing()->getAllNodes().size() == count + 1; }));
    OvQGraphNode* added = drawing()->getAllNodes().last();
    const QRect shown = view()->mapFromScene(added->mapToScene(box(added).translated(-added->pos()))).boundingRect();
    EXPECT_TRUE(viewport()->rect().contains(shown))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height() << " in "
        << viewport()->width() << "x" << viewport()->height();
  }
}

// A scenario opened into the tab, from the server or from a file, shows whole and centred,
// also with the pointer over the view where a dialog closed (the view went to the scene's
// origin, where the nodes were cut at the left and top).
TEST_F(TvsQLearningGraphEditorPlacementTest, AScenarioOpenedIntoTheTabShowsWhole)
{
  const auto vertices = [](int first, int count, const char* label) {
    QList<QPair<QString, QString>> list;
    for (int i = 0; i < count; ++i)
      list.append({id(first + i), QStringLiteral("%1 %2").arg(QLatin1String(label)).arg(i)});
    return list;
  };
  const QList<QPair<QString, QString>> atoms = vertices(0xb00, 5, "Objective");
  for (const auto& atom : atoms)
    putAtom(atom.first, atom.second);
  putGraph(id(0xc1), QStringLiteral("First"), vertices(0xa00, 4, "Goal"), atoms);
  const QJsonObject second = putGraph(id(0xc2), QStringLiteral("Second"), vertices(0xa10, 6, "Aim"), atoms);
  const auto settled = [this]() {
    for (OvQGraphNode* node : drawing()->getAllNodes())
      if (data(node).value(QStringLiteral("Loading")).toBool())
        return false;
    return !drawing()->getAllNodes().isEmpty();
  };
  openAndWait(id(0xc1));
  ASSERT_TRUE(waitFor(settled));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("second.graphson"));
  ASSERT_TRUE(writeJsonToFile(file, QJsonDocument(second)) == RET_SUCCESS);

  const char* const rows[] = {"from the server", "from a file"};
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    // The graph shown is zoomed out to show whole; the pointer rests over the view.
    ASSERT_LT(view()->transform().m11(), 1.0);
    restPointerOver(viewport(), viewport()->rect().center() + QPoint(100, 60));
    ASSERT_TRUE(view()->underMouse());
    if (row == rows[0])
      openAndWait(id(0xc2));
    else
      ASSERT_EQ(mEditor->loadGraphFromFile(file), RET_SUCCESS);
    ASSERT_TRUE(waitFor(settled));
    EXPECT_EQ(drawing()->getAllNodes().size(), 11);
    const QRect shown = viewport()->rect();
    for (OvQGraphNode* node : drawing()->getAllNodes()) {
      const QRect box = view()->mapFromScene(node->shownSceneRect()).boundingRect();
      EXPECT_TRUE(shown.contains(box)) << text(node).toStdString() << " at " << box.x() << "," << box.y();
    }
    const QRectF drawn = view()->mapFromScene(drawing()->shownItemsRect()).boundingRect();
    EXPECT_LE(std::abs(drawn.center().x() - QRectF(shown).center().x()), 2.0);
    EXPECT_LE(std::abs(drawn.center().y() - QRectF(shown).center().y()), 2.0);
  }
}

// A scenario opened while the author has panned the view as far as it goes towards a corner of
// the scene is drawn where the view reaches: no node past the scene's edge, every one whole
// in the view (laid out around the view's centre there, nodes went past the edge, cut at the
// view's border and out of reach of any panning).
TEST_F(TvsQLearningGraphEditorPlacementTest, AScenarioOpenedInAViewPannedToACornerShowsWhole)
{
  struct Corner
  {
    const char* name;
    QPoint pan;
  };
  const Corner corners[] = {{"top left", QPoint(300, 200)},
                            {"bottom right", QPoint(-300, -200)},
                            {"top right", QPoint(-300, 200)},
                            {"bottom left", QPoint(300, -200)}};
  for (const Corner& corner : corners) {
    SCOPED_TRACE(corner.name);
    // A new scenario in the tab, its drawing empty.
    QTest::mouseClick(mEditor->findChild<QPushButton*>(QStringLiteral("mNewButton")), Qt::LeftButton);
    // Left drags on empty space, until the view pans no further.
    const QPoint from = viewport()->rect().center() - corner.pan / 2;
    QPoint scrolled(-1, -1);
    for (int drag = 0; drag < 1000 &&
                       scrolled != QPoint(view()->horizontalScrollBar()->value(), view()->verticalScrollBar()->value());
         ++drag) {
      scrolled = QPoint(view()->horizontalScrollBar()->value(), view()->verticalScrollBar()->value());
      const auto send = [this](QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &event);
      };
      send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
      send(QEvent::MouseMove, from + corner.pan, Qt::NoButton, Qt::LeftButton);
      send(QEvent::MouseButtonRelease, from + corner.pan, Qt::LeftButton, Qt::NoButton);
    }
    const QRectF scene = view()->sceneRect();
    const QRectF shownScene = view()->mapToScene(viewport()->rect()).boundingRect();
    ASSERT_TRUE(std::abs(shownScene.left() - scene.left()) < 2 || std::abs(shownScene.right() - scene.right()) < 2);
    ASSERT_TRUE(std::abs(shownScene.top() - scene.top()) < 2 || std::abs(shownScene.bottom() - scene.bottom()) < 2);

    openSample();
    ASSERT_FALSE(drawing()->getAllNodes().isEmpty());
    for (OvQGraphNode* node : drawing()->getAllNodes()) {
      const QRectF drawn = node->shownSceneRect();
      EXPECT_TRUE(view()->sceneRect().contains(drawn)) << text(node).toStdString();
      const QRect shown = view()->mapFromScene(drawn).boundingRect();
      EXPECT_TRUE(viewport()->rect().contains(shown))
          << text(node).toStdString() << " at " << shown.x() << "," << shown.y();
    }
  }
}

// Work in other tabs changes the room of a scenario's view: an objective saved under a long name
// comes to the browser of objectives, which widens for it, and the objective's node grows with
// its name; or the window narrows. Once the scenario's tab is shown again, the drawing, fitted
// when opened, shows whole again, also after the author's right click in the view. A browser that
// got its rows while hidden is as wide as one that had them shown.
TEST_F(TvsQLearningGraphEditorPlacementTest, TheDrawingShowsWholeAgainWhenTheViewLosesRoom)
{
  struct Row
  {
    const char* name;
    // The scenario's tab is hidden meanwhile.
    bool hidden;
    // An objective of the scenario is renamed, and an objective with a long name is listed.
    bool renamed;
    bool listed;
    // The pixels the window loses.
    int narrower;
  };
  const Row rows[] = {{"renamed and listed while the tab is hidden", true, true, true, 0},
                      {"listed while the tab is shown", false, false, true, 0},
                      {"the window narrows while the tab is hidden", true, false, false, 200}};
  const QString longName =
      QStringLiteral("Comparing and ordering fractions with unlike denominators on the number line");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A model and a server of their own for each row.
    mEditor.reset();
    mServer.clearElements();
    mModel = std::make_unique<ProbedModel>(&mHandler, &mBuilder);
    QList<QPair<QString, QString>> atoms;
    for (int i = 0; i < 3; ++i) {
      atoms.append({id(0xd00 + i), QStringLiteral("Objective %1").arg(i)});
      putAtom(atoms.last().first, atoms.last().second);
    }
    putGraph(cGraph, QStringLiteral("Fractions"), {{id(0xe00), QStringLiteral("Meta final: dominar las fracciones")}},
             atoms);
    // The scenario as one tab of a window, another tab beside it, and a second editor shown all
    // along whose browser gets the same rows.
    QTabWidget tabs;
    tabs.resize(947, 700);
    mEditor = makeEditor();
    tabs.addTab(mEditor.get(), QStringLiteral("Scenario"));
    tabs.addTab(new QWidget(), QStringLiteral("Objective"));
    struct Untab
    {
      QTabWidget& tabs;
      ~Untab()
      {
        QWidget* page = tabs.widget(0);
        tabs.removeTab(0);
        page->setParent(nullptr);
      }
    } untab{tabs};
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    std::unique_ptr<ExposedEditor> reference = makeEditor();
    reference->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(reference.get()));
    openAndWait(cGraph);
    ASSERT_TRUE(waitFor([&]() {
      for (OvQGraphNode* node : drawing()->getAllNodes())
        if (data(node).value(QStringLiteral("Loading")).toBool())
          return false;
      return drawing()->getAllNodes().size() == 4;
    }));
    QTest::qWait(50);
    // The author's right click on a node, its menu closed.
    EXPECT_FALSE(menuAt(viewportPos(drawing()->getAllNodes().first())).isEmpty());

    if (row.hidden)
      tabs.setCurrentIndex(1);
    QCoreApplication::processEvents();
    if (row.renamed)
      mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(atoms.first().first)->setName(longName);
    if (row.listed) {
      const QString listedId = id(0xd10);
      putAtom(listedId, longName);
      mModel->request<TvsQSmartLearningAtom>(listedId, false);
      const auto listedIn = [](TvsQLearningGraphEditorWidget* editor) {
        return editor->findChild<QListWidget*>(QStringLiteral("mListWidget"))->count() == 4;
      };
      ASSERT_TRUE(waitFor([&]() { return listedIn(mEditor.get()) && listedIn(reference.get()); }));
    }
    if (row.narrower > 0)
      tabs.resize(tabs.width() - row.narrower, tabs.height());
    QCoreApplication::processEvents();
    tabs.setCurrentIndex(0);
    QTest::qWait(50);

    const QRect shown = viewport()->rect();
    for (OvQGraphNode* node : drawing()->getAllNodes()) {
      const QRect box = view()->mapFromScene(node->shownSceneRect()).boundingRect();
      EXPECT_TRUE(shown.contains(box)) << text(node).toStdString() << " at " << box.x() << "," << box.y() << " "
                                       << box.width() << "x" << box.height() << " in " << shown.width() << "x"
                                       << shown.height();
    }
    QListWidget* list = mEditor->findChild<QListWidget*>(QStringLiteral("mListWidget"));
    QListWidget* shownList = reference->findChild<QListWidget*>(QStringLiteral("mListWidget"));
    EXPECT_EQ(list->minimumWidth(), shownList->minimumWidth());
    ASSERT_EQ(list->count(), shownList->count());
    for (int i = 0; i < list->count(); ++i)
      EXPECT_EQ(list->item(i)->sizeHint(), shownList->item(i)->sizeHint()) << i;
  }
}

GraphShape shape(int goals, int atoms, QList<QPair<int, int>> edges)
{
  return GraphShape{goals, atoms, std::move(edges)};
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, TvsQLearningGraphEditorLayoutTest,
    ::testing::Values(
        LayoutCase{"SampleScenario", true, {}, true},
        LayoutCase{"OneGoalOneObjective", false, shape(1, 1, {{-1, 0}}), true},
        LayoutCase{"OneGoalTenObjectives", false, generated(1, 10, AtomLinks::Nearest, 0, 1u), true},
        LayoutCase{"ThreeGoalsInATriangle", false, shape(3, 0, {{0, 1}, {1, 2}, {2, 0}}), true},
        LayoutCase{"FourGoalsInAChainEightObjectives", false, generated(4, 8, AtomLinks::Nearest, 0, 7u), true},
        LayoutCase{"TwoGoalsNineObjectives", false, generated(2, 9, AtomLinks::Nearest, 0, 3u), true},
        LayoutCase{"ThreeGoalsTwelveObjectives", false, generated(3, 12, AtomLinks::Nearest, 0, 3u), true},
        // Fixed places that leave an edge across a node: a lone objective between two
        // joined goals, objectives led to goals across the ring, a dense ring of goals, a
        // few dozen vertices with cross links.
        LayoutCase{"ObjectiveBetweenTwoJoinedGoals", false, shape(2, 1, {{0, 1}, {-1, 0}}), false},
        LayoutCase{"FourGoalsSixObjectivesAcrossTheRing", false, generated(4, 6, AtomLinks::Drawn, 0, 7u), false},
        LayoutCase{"EightGoalsWithCrossLinks", false, generated(8, 4, AtomLinks::Nearest, 6, 11u), false},
        LayoutCase{"ThirtySixVertices", false, generated(12, 24, AtomLinks::Drawn, 10, 5u), false}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace TvsQLearningGraphEditorLayoutTestCases
