// Places the nodes of the materialization graph in columns.

#include "LearningActionMaterializationEditor/TvsQLearningActionMaterializationEditorWidget.h"
#include "EditionToolsCommon/TvsViewFitting.h"

#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEditorView.h"

#include <QHash>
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

// Level 0 holds the nodes that no edge enters; level k the pending nodes reached by an edge
// from level k - 1, a node once for every such edge's source. Nodes that no pass reaches
// (they stand on a cycle, or behind one) form one last level, so that the walk always ends.
QList<NodeList> levelsOf(OvQGraph* graph)
{
  QSet<OvQGraphNode*> entered;
  QSet<QPair<OvQGraphNode*, OvQGraphNode*>> joined;
  for (OvQGraphEdge* edge : graph->getAllEdges()) {
    if (edge->getSourceNode() == nullptr || edge->getTargetNode() == nullptr)
      continue;
    entered.insert(edge->getTargetNode());
    joined.insert(qMakePair(edge->getSourceNode(), edge->getTargetNode()));
  }

  QList<NodeList> levels;
  NodeList roots;
  NodeList pending;
  for (OvQGraphNode* node : graph->getAllNodes())
    (entered.contains(node) ? pending : roots).append(node);
  levels.append(roots);

  while (!pending.isEmpty()) {
    const NodeList& previous = levels.last();
    NodeList next;
    for (OvQGraphNode* n : qAsConst(pending))
      for (OvQGraphNode* m : previous)
        if (joined.contains(qMakePair(m, n)))
          next.append(n);
    if (next.isEmpty()) {
      levels.append(pending);
      break;
    }
    const QSet<OvQGraphNode*> placed(next.cbegin(), next.cend());
    pending.erase(
        std::remove_if(pending.begin(), pending.end(), [&placed](OvQGraphNode* node) { return placed.contains(node); }),
        pending.end());
    levels.append(next);
  }
  return levels;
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
  const QList<NodeList> levels = levelsOf(graph);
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
  for (int i = 0; i < levelCount; ++i) {
    const NodeList& level = levels.at(i);
    const int count = level.size();
    const float dx = columnX[i] - middle;
    for (int j = 0; j < count; ++j) {
      const float dy = float(j - count / 2) * maxHeight;
      const QPoint global(int(float(centre.x()) + dx), int(float(centre.y()) + dy));
      level.at(j)->setPos(view->toLocalScenePos(global));
    }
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
