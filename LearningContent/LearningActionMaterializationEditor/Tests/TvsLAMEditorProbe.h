/*
 * Derives from the editor widget and republishes its protected operations through
 * using-declarations, so a caller runs the editor's own code and not a copy of it. The inherited
 * constructors let the probe be built with the widget's own arguments.
 */
#pragma once

// The materialization editor with its protected operations reachable, for tests and benchmarks.

#include "LearningActionMaterializationEditor/TvsQLearningActionMaterializationEditorWidget.h"

#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEditorView.h"

namespace Talvessa {
namespace Testing {

using OvApplication::OvQGraph;
using OvApplication::OvQGraphEditorView;
using Materialization = TvsQLearningActionMaterialization;
using Conditions = QMap<QString, QStringList>;

// The editor with its protected operations public.
class EditorProbe : public TvsQLearningActionMaterializationEditorWidget
{
public:
  using TvsQLearningActionMaterializationEditorWidget::buildConditionsArray;
  using TvsQLearningActionMaterializationEditorWidget::buildConditionsMap;
  using TvsQLearningActionMaterializationEditorWidget::buildConditionString;
  using TvsQLearningActionMaterializationEditorWidget::buildTooltipString;
  using TvsQLearningActionMaterializationEditorWidget::createEdgeId;
  using TvsQLearningActionMaterializationEditorWidget::findEdge;
  using TvsQLearningActionMaterializationEditorWidget::findNode;
  using TvsQLearningActionMaterializationEditorWidget::getAllowedPlatformAgents;
  using TvsQLearningActionMaterializationEditorWidget::rearrangeGraph;
  using TvsQLearningActionMaterializationEditorWidget::TvsQLearningActionMaterializationEditorWidget;

  // Searches the editor's descendants by type and object name, and gives null when either differs.
  // graph() calls through the result, so it needs that child to exist.
  OvQGraphEditorView* view() const { return findChild<OvQGraphEditorView*>(QStringLiteral("mGraphEditorWidget")); }
  OvQGraph* graph() const { return view()->getGraph(); }
};

// Pads with leading zeros to 24 hexadecimal digits: hexId(0x10000) is 19 zeros and then 10000, so
// different non-negative numbers give different ids of equal length.
inline QString hexId(int n)
{
  return QStringLiteral("%1").arg(n, 24, 16, QLatin1Char('0'));
}

} // namespace Testing
} // namespace Talvessa
