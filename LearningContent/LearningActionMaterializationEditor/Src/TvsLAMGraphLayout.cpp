// Places the nodes of the materialization graph in columns.

#include "LearningActionMaterializationEditor/TvsQLearningActionMaterializationEditorWidget.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "EditionToolsCommon/TvsViewFitting.h"

#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEditorView.h"

#include <QHash>
#include <QPainterPath>
#include <QPair>
#include <QSet>
#include <QVector>

#include <algorithm>

using OvApplication::OvQGraph;
using OvApplication::OvQGraphEdge;
using OvApplication::OvQGraphEditorView;
using OvApplication::OvQGraphNode;

namespace Talvessa {

namespace {

using NodeList = QList<OvQGraphNode*>;

// The room between two columns, in widths of the widest node.
constexpr float cColumnGap = 0.25f;

struct Levels
{
  QList<NodeList> levels;
  // The first level that an edge on a cycle leads back to, or -1 for a graph without cycles.
  int cycleStart = -1;
};

// Whether a walk along the edges leads from `from` to `to`.
bool leadsTo(const QHash<OvQGraphNode*, NodeList>& successors, OvQGraphNode* from, OvQGraphNode* to)
{
  QSet<OvQGraphNode*> seen{from};
  NodeList front{from};
  while (!front.isEmpty()) {
    OvQGraphNode* node = front.takeLast();
    if (node == to)
      return true;
    for (OvQGraphNode* next : successors.value(node))
      if (!seen.contains(next)) {
        seen.insert(next);
        front.append(next);
      }
  }
  return false;
}

// The node of `pending` from which a walk stalled at a cycle goes on as from a root: the one that
// leads to most of the others and is led to by fewest, a condition before a material (edges
// leave conditions), the first of equal ones.
OvQGraphNode* cycleStart(const NodeList& pending, const QSet<QPair<OvQGraphNode*, OvQGraphNode*>>& joined,
                         const QString& conditionType)
{
  OvQGraphNode* start = nullptr;
  int best = 0;
  bool bestIsCondition = false;
  for (OvQGraphNode* n : pending) {
    int score = 0;
    for (OvQGraphNode* m : pending)
      if (m != n)
        score += int(joined.contains(qMakePair(n, m))) - int(joined.contains(qMakePair(m, n)));
    const bool isCondition =
        !conditionType.isEmpty() && n->getData().toMap().value(QStringLiteral("Type")).toString() == conditionType;
    if (start == nullptr || score > best || (score == best && isCondition && !bestIsCondition)) {
      start = n;
      best = score;
      bestIsCondition = isCondition;
    }
  }
  return start;
}

// Level 0 holds the nodes that no edge enters; level k the pending nodes reached by an edge
// from level k - 1, a node once for every such edge's source. Nodes that no pass reaches stand
// on a cycle or behind one: the walk goes on from one of them as from a root, the one that
// leads to most of the others and is led to by fewest (the first of equal ones), so that the
// cycle unrolls into columns as an acyclic graph would, and the walk always ends. Put in one
// column, the nodes of a cycle hid the edges between them: an edge from the last back to the
// first ran under every node between.
Levels levelsOf(OvQGraph* graph, const QString& conditionType)
{
  // A loop is drawn on its node and leads nowhere else: it neither enters the node nor makes a
  // cycle of the layout.
  QSet<OvQGraphNode*> entered;
  QSet<QPair<OvQGraphNode*, OvQGraphNode*>> joined;
  QHash<OvQGraphNode*, NodeList> successors;
  for (OvQGraphEdge* edge : graph->getAllEdges()) {
    OvQGraphNode* source = edge->getSourceNode();
    OvQGraphNode* target = edge->getTargetNode();
    if (source == nullptr || target == nullptr || source == target)
      continue;
    entered.insert(target);
    if (!joined.contains(qMakePair(source, target))) {
      joined.insert(qMakePair(source, target));
      successors[source].append(target);
    }
  }

  Levels result;
  QList<NodeList>& levels = result.levels;
  NodeList roots;
  for (OvQGraphNode* node : graph->getAllNodes())
    if (!entered.contains(node))
      roots.append(node);

  for (;;) {
    levels = {roots};
    NodeList pending;
    const QSet<OvQGraphNode*> rooted(roots.cbegin(), roots.cend());
    for (OvQGraphNode* node : graph->getAllNodes())
      if (!rooted.contains(node))
        pending.append(node);
    while (!pending.isEmpty()) {
      const NodeList& previous = levels.last();
      NodeList next;
      for (OvQGraphNode* n : qAsConst(pending))
        for (OvQGraphNode* m : previous)
          if (joined.contains(qMakePair(m, n)))
            next.append(n);
      if (next.isEmpty())
        break;
      const QSet<OvQGraphNode*> placed(next.cbegin(), next.cend());
      pending.erase(std::remove_if(pending.begin(), pending.end(),
                                   [&placed](OvQGraphNode* node) { return placed.contains(node); }),
                    pending.end());
      levels.append(next);
    }
    if (pending.isEmpty())
      break;
    roots.append(cycleStart(pending, joined, conditionType));
  }

  // An edge that leads to a node of its own level or an earlier one closes a cycle when its
  // target leads back to its source.
  QHash<OvQGraphNode*, int> levelOf;
  for (int i = 0; i < levels.size(); ++i)
    for (OvQGraphNode* node : levels.at(i))
      levelOf.insert(node, i);
  for (const auto& edge : qAsConst(joined)) {
    const int target = levelOf.value(edge.second);
    if (levelOf.value(edge.first) >= target && (result.cycleStart < 0 || target < result.cycleStart) &&
        leadsTo(successors, edge.second, edge.first))
      result.cycleStart = target;
  }
  return result;
}

// How many of the points sampled along every drawn edge lie under a node's box.
int coveredSamples(OvQGraph* graph)
{
  constexpr int cSamples = 32;
  // The boxes as drawn: an ellipse leaves free the corners of its rectangle.
  QList<QPainterPath> boxes;
  for (OvQGraphNode* node : graph->getAllNodes()) {
    QPainterPath box;
    if (node->getParams().shapeParams.shapeType == 2)
      box.addEllipse(node->boxSceneRect());
    else
      box.addRect(node->boxSceneRect());
    boxes.append(box);
  }
  int covered = 0;
  for (OvQGraphEdge* edge : graph->getAllEdges()) {
    const QPainterPath path = edge->getDrawnPath();
    if (path.isEmpty())
      continue;
    for (int k = 0; k < cSamples; ++k) {
      const QPointF point = path.pointAtPercent((k + 0.5) / cSamples);
      for (const QPainterPath& box : qAsConst(boxes))
        if (box.contains(point)) {
          ++covered;
          break;
        }
    }
  }
  return covered;
}

} // namespace

void TvsQLearningActionMaterializationEditorWidget::rearrangeGraph()
{
  OvQGraphEditorView* view = graphView();
  if (view->getGraph() == nullptr)
    return;
  OvQGraph* graph = view->getGraph();
  if (graph->getAllNodes().isEmpty())
    return;

  // Sized by what the nodes show: a material's hover label, hidden until the pointer rests on
  // it and some times wider than any box, would set the columns so far apart that the view,
  // fitted to them, shrinks the nodes past reading.
  const TvsQLearningActionMaterialization* materialization = shownMaterialization();
  const Levels laidOut =
      levelsOf(graph, materialization != nullptr ? materialization->getConditionNodeType() : QString());
  const QList<NodeList>& levels = laidOut.levels;
  const int levelCount = levels.size();
  float maxWidth = 0.0f;
  float maxHeight = 0.0f;
  QVector<float> columnWidths(levelCount, 0.0f);
  for (int i = 0; i < levelCount; ++i)
    for (OvQGraphNode* node : levels.at(i)) {
      const QRectF shown = node->shownSceneRect();
      columnWidths[i] = std::max(columnWidths[i], float(shown.width()));
      maxWidth = std::max(maxWidth, float(shown.width()));
      maxHeight = std::max(maxHeight, float(shown.height()));
    }
  // Each column is as wide as its widest node, the next a quarter of the widest node beyond,
  // so that no node lies on one in the next column and the edges between them show; the
  // middle column stands at the centre.
  QVector<float> columnX(levelCount, 0.0f);
  for (int i = 1; i < levelCount; ++i)
    columnX[i] = columnX[i - 1] + (columnWidths[i - 1] + columnWidths[i]) / 2.0f + cColumnGap * maxWidth;
  const float middle = columnX.isEmpty() ? 0.0f : columnX[levelCount / 2];

  // The columns are spaced in pixels at 1:1: a zoom left by an earlier fit would stretch them.
  // The view's own reset, with the pointer over it, moved it to the scene's origin.
  resetViewTransform(view);
  const QPoint centre = view->mapToGlobal(view->rect().center());
  // Columns from `staggerFrom` on stand `stagger` rows lower every other time; rows lie
  // `rowSpacing` tallest nodes apart.
  const auto place = [&](int staggerFrom, int stagger, float rowSpacing) {
    for (int i = 0; i < levelCount; ++i) {
      const NodeList& level = levels.at(i);
      const int count = level.size();
      const float dx = columnX[i] - middle;
      const int down = staggerFrom >= 0 && i >= staggerFrom && (i - staggerFrom) % 2 == 1 ? stagger : 0;
      for (int j = 0; j < count; ++j) {
        const float dy = float(j - count / 2) * rowSpacing * maxHeight + float(down) * maxHeight;
        const QPoint global(int(float(centre.x()) + dx), int(float(centre.y()) + dy));
        level.at(j)->setPos(view->toLocalScenePos(global));
      }
    }
  };
  place(-1, 0, 1.0f);
  if (laidOut.cycleStart >= 0) {
    // An edge on a cycle leads back against the columns, and from one column to the next in a
    // row it ran under the nodes between, or, leaving and entering the nodes' sides, under its
    // own ends. Of a few placements that move every other column from the cycle's first down
    // or up, or part the rows, the one that leaves the least of the edges under nodes stands,
    // the plain one where none does better.
    struct Candidate
    {
      int stagger;
      float rowSpacing;
    };
    const Candidate candidates[] = {{1, 1.0f}, {-1, 1.0f}, {2, 1.0f}, {-2, 1.0f}, {0, 2.0f},
                                    {1, 2.0f}, {-1, 2.0f}, {3, 2.0f}, {-3, 2.0f}};
    int bestCover = coveredSamples(graph);
    Candidate best{0, 1.0f};
    for (const Candidate& candidate : candidates) {
      if (bestCover == 0)
        break;
      place(laidOut.cycleStart, candidate.stagger, candidate.rowSpacing);
      const int cover = coveredSamples(graph);
      if (cover < bestCover) {
        bestCover = cover;
        best = candidate;
      }
    }
    place(laidOut.cycleStart, best.stagger, best.rowSpacing);
  }
  // Laid out past the scene's edge (the view panned near it), the drawing goes, whole, to the
  // middle of the scene, where the view reaches it.
  const QPointF shift = shiftIntoScene(view, view->getGraph()->shownItemsRect());
  if (!shift.isNull())
    for (OvQGraphNode* node : view->getGraph()->getAllNodes())
      node->setPos(node->pos() + shift);
  // The materials' hover labels, hidden, count in their nodes' bounds but not in what is shown.
  fitViewToItems(view, [view] { return view->getGraph()->shownItemsRect(); });
}

} // namespace Talvessa
