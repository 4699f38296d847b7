#include "TvsLAMEditorTesting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Talvessa;
using namespace Talvessa::Testing;

namespace {

struct LaidOutNode
{
  const char* name;
  int width;
  int height;
  // Expected offset from the view's centre, in pixels, before truncation.
  float dx;
  float dy;
  // The width of a hover label (none when 0), which the spacing leaves out: it shows only
  // while the pointer rests on the node.
  int hoverLabelWidth = 0;
};

struct LayoutCase
{
  const char* name;
  QList<LaidOutNode> nodes;
  // Pairs of node names, source first.
  QList<QPair<const char*, const char*>> edges;
};

class TvsLAMGraphLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
protected:
  void SetUp() override
  {
    mEditor.resize(1100, 700);
    mEditor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mEditor));
  }

  // A node whose box, with its fixed margin of 2 pixels on every side, is exactly width x
  // height: no text fitting, and a hover label only where the case gives one.
  OvQGraphNode* addNode(const LaidOutNode& laidOut)
  {
    OvQGraphEditorView* view = mEditor.view();
    OvQGraphNode* node = view->createNode(view->mapToGlobal(QPoint(30, 30)), QVariantMap{{"Id", laidOut.name}});
    OvQGraphNode::Params params;
    params.shapeParams.width = laidOut.width - 4;
    params.shapeParams.height = laidOut.height - 4;
    params.shapeParams.shadowSize = 0;
    params.shapeParams.fitToText = false;
    params.hasTooltip = laidOut.hoverLabelWidth > 0;
    params.tooltipParams.width = laidOut.hoverLabelWidth;
    params.tooltipParams.height = laidOut.height;
    params.tooltipParams.fitToText = false;
    node->setup(params);
    EXPECT_EQ(node->shownSceneRect().size(), QSizeF(laidOut.width, laidOut.height));
    if (laidOut.hoverLabelWidth > 0) {
      EXPECT_GT(node->boundingRect().width(), laidOut.hoverLabelWidth);
    }
    return node;
  }

  TvsQLearningContentDataModel mModel{nullptr, nullptr};
  EditorProbe mEditor{&mModel, nullptr};
};

TEST_P(TvsLAMGraphLayoutTest, PlacesLevelsInColumnsAroundTheCentre)
{
  const LayoutCase& c = GetParam();
  QMap<QString, OvQGraphNode*> nodes;
  for (const LaidOutNode& laidOut : c.nodes)
    nodes.insert(laidOut.name, addNode(laidOut));
  for (const auto& edge : c.edges)
    ASSERT_NE(mEditor.graph()->createEdge(nodes.value(edge.first), nodes.value(edge.second)), nullptr);

  mEditor.rearrangeGraph();

  // The places are laid out at 1:1 around the view's centre, which the view then shows whole:
  // each node's offset from the first, in scene units, is the offset the layout gives it (up
  // to the truncation of pixel coordinates).
  const LaidOutNode& first = c.nodes.front();
  for (const LaidOutNode& laidOut : c.nodes) {
    SCOPED_TRACE(laidOut.name);
    const QPointF offset = nodes.value(laidOut.name)->pos() - nodes.value(first.name)->pos();
    EXPECT_LE(std::abs(offset.x() - (laidOut.dx - first.dx)), 1.0);
    EXPECT_LE(std::abs(offset.y() - (laidOut.dy - first.dy)), 1.0);
  }
  // No node lies on another.
  const QList<OvQGraphNode*> all = nodes.values();
  for (int i = 0; i < all.size(); ++i)
    for (int j = i + 1; j < all.size(); ++j) {
      const QRectF a = all[i]->shownSceneRect();
      const QRectF b = all[j]->shownSceneRect();
      EXPECT_FALSE(a.intersected(b).width() > 0 && a.intersected(b).height() > 0)
          << all[i]->getData().toMap().value("Id").toString().toStdString() << " on "
          << all[j]->getData().toMap().value("Id").toString().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, TvsLAMGraphLayoutTest,
    ::testing::Values(
        // Two conditions A and B, three materials, A -> X and B -> Y; Z is used by none.
        LayoutCase{"WorkedExample",
                   {{"A", 150, 100, -187.5f, -100},
                    {"B", 150, 100, -187.5f, 0},
                    {"X", 150, 100, 0, -100},
                    {"Y", 150, 100, 0, 0},
                    {"Z", 150, 100, -187.5f, 100}},
                   {{"A", "X"}, {"B", "Y"}}},
        // X is reached from A and from B: it stands twice in the second level, at its second
        // entry's row, and leaves its first row empty.
        LayoutCase{"SharedMaterial",
                   {{"A", 150, 100, -187.5f, -100},
                    {"B", 150, 100, -187.5f, 0},
                    {"X", 150, 100, 0, 0},
                    {"Y", 150, 100, 0, 100},
                    {"Z", 150, 100, -187.5f, 100}},
                   {{"A", "X"}, {"B", "X"}, {"B", "Y"}}},
        LayoutCase{"NoEdges",
                   {{"A", 150, 100, 0, -200}, {"B", 150, 100, 0, -100}, {"C", 150, 100, 0, 0}, {"D", 150, 100, 0, 100}},
                   {}},
        // Columns as wide as their widest nodes, a quarter of the widest node apart; rows as
        // high as the tallest node, whatever their own heights.
        LayoutCase{"LargestSizes",
                   {{"A", 300, 100, -300, -200}, {"Z", 150, 100, -300, 0}, {"X", 150, 200, 0, 0}},
                   {{"A", "X"}}},
        // A material's hover label, hidden, is wider than any box: the columns are spaced by the
        // boxes (by the label, the view fitted to them would shrink the boxes past reading).
        LayoutCase{"HoverLabelLeftOut", {{"A", 150, 100, -172.5f, 0}, {"X", 120, 60, 0, 0, 660}}, {{"A", "X"}}},
        // No pass reaches a cycle: the walk goes on from its first node as from a root, and the
        // cycle unrolls into columns. In one row the edge from C back to A would run under B, so
        // B's column stands a row lower. (In one last column, C -> A ran under B.)
        LayoutCase{"Cycle",
                   {{"R", 150, 100, -187.5f, -100},
                    {"A", 150, 100, -187.5f, 0},
                    {"B", 150, 100, 0, 100},
                    {"C", 150, 100, 187.5f, 0}},
                   {{"A", "B"}, {"B", "C"}, {"C", "A"}}},
        // A cycle behind a root is reached from it, one level per step; every other column from
        // the cycle's first on stands a row lower, off the edge from C back to A.
        LayoutCase{"CycleBehindARoot",
                   {{"R", 150, 100, -375, 0},
                    {"A", 150, 100, -187.5f, 0},
                    {"B", 150, 100, 0, 100},
                    {"C", 150, 100, 187.5f, 0}},
                   {{"R", "A"}, {"A", "B"}, {"B", "C"}, {"C", "A"}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

struct CycleCase
{
  const char* name;
  QStringList nodes;
  // Pairs of node names, source first.
  QList<QPair<const char*, const char*>> edges;
};

class TvsLAMGraphCycleLayoutTest : public ::testing::TestWithParam<CycleCase>
{
protected:
  void SetUp() override
  {
    mEditor.resize(1100, 700);
    mEditor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mEditor));
  }

  TvsQLearningContentDataModel mModel{nullptr, nullptr};
  EditorProbe mEditor{&mModel, nullptr};
};

// A graph on a cycle, as a stored document may hold one: every node stands apart from the
// others, and each edge shows for the most part, none running under the nodes between its ends.
// In one column, the edge from the last node of a cycle back to its first ran under the others.
TEST_P(TvsLAMGraphCycleLayoutTest, LaysOutEveryNodeApartAndEveryEdgeShown)
{
  const CycleCase& c = GetParam();
  OvQGraphEditorView* view = mEditor.view();
  QMap<QString, OvQGraphNode*> nodes;
  for (const QString& name : c.nodes) {
    OvQGraphNode* node = view->createNode(view->mapToGlobal(QPoint(30, 30)), QVariantMap{{"Id", name}});
    OvQGraphNode::Params params;
    params.shapeParams.width = 146;
    params.shapeParams.height = 96;
    params.shapeParams.shapeType = 0;
    params.shapeParams.shadowSize = 0;
    params.shapeParams.fitToText = false;
    node->setup(params);
    nodes.insert(name, node);
  }
  for (const auto& edge : c.edges)
    ASSERT_NE(mEditor.graph()->createStoredEdge(nodes.value(edge.first), nodes.value(edge.second)), nullptr);

  mEditor.rearrangeGraph();

  const QList<OvQGraphNode*> all = nodes.values();
  for (int i = 0; i < all.size(); ++i)
    for (int j = i + 1; j < all.size(); ++j) {
      const QRectF meet = all[i]->shownSceneRect().intersected(all[j]->shownSceneRect());
      EXPECT_FALSE(meet.width() > 0 && meet.height() > 0)
          << all[i]->getData().toMap().value("Id").toString().toStdString() << " on "
          << all[j]->getData().toMap().value("Id").toString().toStdString();
    }
  const QList<double> shares = shownShareOfEdges(mEditor.graph());
  for (int k = 0; k < c.edges.size(); ++k) {
    SCOPED_TRACE(std::string(c.edges[k].first) + " -> " + c.edges[k].second);
    EXPECT_GT(shares[k], 0.9);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, TvsLAMGraphCycleLayoutTest,
    ::testing::Values(
        // A condition and a material that leads back to it, as nothing else.
        CycleCase{"TwoNodes", {"C", "M"}, {{"C", "M"}, {"M", "C"}}},
        CycleCase{"ThreeNodes", {"R", "A", "B", "C"}, {{"A", "B"}, {"B", "C"}, {"C", "A"}}},
        CycleCase{"FourNodes", {"A", "B", "C", "D"}, {{"A", "B"}, {"B", "C"}, {"C", "D"}, {"D", "A"}}},
        // Reached from a root, the cycle stood in one row, the edge back under its middle.
        CycleCase{"BehindARoot", {"R", "A", "B", "C"}, {{"R", "A"}, {"A", "B"}, {"B", "C"}, {"C", "A"}}},
        // Conditions and materials in turn, two of each, the second material back to the first
        // condition; a third condition beside them uses the first material.
        CycleCase{"ConditionsAndMaterials",
                  {"M1", "M2", "C1", "C2", "C3"},
                  {{"C1", "M1"}, {"M1", "C2"}, {"C2", "M2"}, {"M2", "C1"}, {"C3", "M1"}}},
        // Two cycles side by side, one of them looping on a node as well.
        CycleCase{"TwoCycles",
                  {"A", "B", "X", "Y", "Z"},
                  {{"A", "B"}, {"B", "A"}, {"X", "Y"}, {"Y", "Z"}, {"Z", "X"}, {"Y", "Y"}}}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

TEST(TvsLAMGraphLayoutEmptyTest, AnEmptyGraphStaysEmpty)
{
  TvsQLearningContentDataModel model(nullptr, nullptr);
  EditorProbe editor(&model, nullptr);
  editor.rearrangeGraph();
  EXPECT_TRUE(editor.graph()->getAllNodes().isEmpty());
}

} // namespace
