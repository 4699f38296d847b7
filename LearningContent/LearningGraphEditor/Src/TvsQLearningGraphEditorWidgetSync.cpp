// Opening a learning graph, drawing it, and keeping the drawing and the graph in step.

#include "LearningGraphEditor/TvsQLearningGraphEditorWidget.h"
#include "EditionToolsCommon/TvsViewFitting.h"

#include "Core/TvsQLearningContentDataModel.h"
#include "LearningGraphEditor/Src/TvsGraphItemData.h"
#include "ui_TvsQLearningGraphEditorWidget.h"
#include "LearningGraphEditor/Src/TvsRepaintPacer.h"

#include "PropertyEditors/OvStyleParameters.h"
#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEditorView.h"
#include "QGraphEditor/OvQGraphEdge.h"

#include <QBrush>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Talvessa;
using OvApplication::OvQGraphEdge;
using OvApplication::OvQGraphNode;

namespace {

// The way numbers are written in the language the author works in (the default locale, which
// the program sets to the interface language), without group separators: weights are at most
// a few digits, and a group separator of a language is the decimal separator of another.
QLocale weightLocale()
{
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale;
}

// Turns a point or a comma typed into a number field into the decimal separator of its locale,
// which the one typed means there (in a language writing decimals with a comma, a typed point
// is its thousands separator, and the weight went to 0).
class DecimalSeparatorFilter : public QObject
{
public:
  DecimalSeparatorFilter(const QChar& separator, QObject* parent)
    : QObject(parent)
    , mSeparator(separator)
  {
  }

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() != QEvent::KeyPress)
      return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool separator = key->text() == QLatin1String(",") || key->text() == QLatin1String(".");
    if (separator && key->text() != QString(mSeparator)) {
      QKeyEvent replaced(QEvent::KeyPress, mSeparator == QLatin1Char(',') ? Qt::Key_Comma : Qt::Key_Period,
                         key->modifiers(), QString(mSeparator));
      QCoreApplication::sendEvent(watched, &replaced);
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QChar mSeparator;
};

// Edges, and the weight labels they draw, lie above the nodes (the view draws nodes at -1
// and edges at -2): a weight is never hidden under a node that an edge passes by.
constexpr qreal cEdgeZValue = 0.0;

using Model = TvsQLearningContentDataModel;

constexpr double cTwoPi = 6.283185307179586;

// While the atoms of an opened graph arrive, the window shows them ten times a second: a frame
// of a large graph draws every edge again, and the replies come far faster than that.
constexpr int cLoadingFrameMilliseconds = 100;

QVariantMap nodeData(const QString& type, const QString& id, const QString& name, bool loading)
{
  QVariantMap data;
  data.insert(GraphItemData::type(), type);
  data.insert(GraphItemData::id(), id);
  data.insert(GraphItemData::name(), name);
  data.insert(GraphItemData::loading(), loading);
  return data;
}

// Room left between two nodes by the layout: a weight fits on the edge between them.
constexpr qreal cNodeGap = 8.0;
constexpr qreal cSeparationStep = 8.0;
constexpr int cMaxSeparationSteps = 4000;

QRectF boxOf(OvQGraphNode* node, const QPointF& at)
{
  const QSizeF size = node->getParams().shapeParams.size();
  return QRectF(at.x() - size.width() / 2 - cNodeGap / 2, at.y() - size.height() / 2 - cNodeGap / 2,
                size.width() + cNodeGap, size.height() + cNodeGap);
}

// Shows the whole graph as it is drawn (hidden hover labels left out).
void fitGraphView(OvApplication::OvQGraphEditorView* view)
{
  fitViewToItems(view, [view] { return view->getGraph()->shownItemsRect(); });
}

// Moves the nodes off one another, in the layout's order: a node whose box, with the gap,
// meets the box of a node before it moves away from the centre of them all, in small steps
// along the line from that centre, until it meets none. A node that meets none keeps the
// place the layout gave it.
void separateNodes(const QList<OvQGraphNode*>& nodes)
{
  if (nodes.size() < 2)
    return;
  QPointF centre;
  for (OvQGraphNode* node : nodes)
    centre += node->pos();
  centre /= nodes.size();
  QList<QRectF> placed;
  for (OvQGraphNode* node : nodes) {
    QPointF at = node->pos();
    QPointF away = at - centre;
    const qreal length = std::hypot(away.x(), away.y());
    away = length > 0.5 ? away / length : QPointF(1.0, 0.0);
    const auto meets = [&placed](const QRectF& box) {
      return std::any_of(placed.cbegin(), placed.cend(), [&box](const QRectF& other) { return other.intersects(box); });
    };
    for (int step = 0; step < cMaxSeparationSteps && meets(boxOf(node, at)); ++step)
      at += away * cSeparationStep;
    if (at != node->pos())
      node->setPos(at);
    placed.append(boxOf(node, at));
  }
}

// Moves the drawing, all its nodes together, to the middle of the scene when it went past the
// scene's edge, where the view does not reach.
void keepNodesInScene(OvApplication::OvQGraphEditorView* view)
{
  QRectF drawn;
  const QList<OvQGraphNode*>& nodes = view->getGraph()->getAllNodes();
  for (OvQGraphNode* node : nodes)
    drawn = drawn.united(node->shownSceneRect());
  const QPointF shift = shiftIntoScene(view, drawn);
  if (!shift.isNull())
    for (OvQGraphNode* node : nodes)
      node->setPos(node->pos() + shift);
}

// The weight as an edge shows it, with six significant digits, in the author's language.
QString weightLabel(float weight)
{
  return weightLocale().toString(double(weight), 'g', 6);
}

// The weight dialog writes a weight with one decimal, its grain, and with as many as the weight
// has beyond it (one stored by another tool, say 0.25), so that it never shows a rounded value.
int weightDecimals(float weight)
{
  constexpr int cMostDecimals = 8;
  for (int decimals = 1; decimals < cMostDecimals; ++decimals)
    if (QString::number(double(weight), 'f', decimals).toFloat() == weight)
      return decimals;
  return cMostDecimals;
}

// Position i of n (counted from 1) on the ellipse of radii rx, ry around the centre, each
// coordinate truncated toward zero.
QPoint ellipsePosition(const QPointF& centre, double rx, double ry, int i, int n)
{
  const double angle = i * cTwoPi / n;
  return QPoint(int(centre.x() + rx * std::cos(angle)), int(centre.y() + ry * std::sin(angle)));
}

} // namespace

void TvsQLearningGraphEditorWidget::initialize(const QString& pContentId)
{
  if (pContentId.isEmpty())
    createNew();
  else
    open(pContentId);
}

void TvsQLearningGraphEditorWidget::open(const QString& pContentId)
{
  if (!leaveShownElement(pContentId))
    return;
  mContentId = pContentId;
  if (mDataModel == nullptr)
    return;
  auto* store = mDataModel->getStore<TvsQLearningGraph>();
  if (store == nullptr)
    return;
  connect(mDataModel, &Model::learningGraphUpdated, this, &TvsQLearningGraphEditorWidget::openRequestReceived);
  mAskingForGraph = true;
  mDataModel->request<TvsQLearningGraph>(pContentId, false);
  mAskingForGraph = false;
  readServerCopyOfHeld<TvsQLearningGraph>(pContentId);
}

void TvsQLearningGraphEditorWidget::stopWaitingForGraph()
{
  // The scenario asked for did not come. Left claiming it, the tab went on showing another
  // scenario (or nothing) under its identifier: asked for again, the application only showed
  // this tab, and the scenario never opened.
  disconnect(mDataModel, &Model::learningGraphUpdated, this, &TvsQLearningGraphEditorWidget::openRequestReceived);
  mContentId = mLearningGraph != nullptr ? mLearningGraph->getIdentifier() : QString();
}

bool TvsQLearningGraphEditorWidget::leaveShownElement(const QString& pNextId)
{
  return TvsQContentEditorWidgetInterface::leaveShownElement(mLearningGraph, pNextId, tr("Learning Scenario"));
}

void TvsQLearningGraphEditorWidget::openRequestReceived(const TvsQLearningGraph* pLearningGraph,
                                                        const RequestMetaData& pRequestMetaData)
{
  auto* store = mDataModel->getStore<TvsQLearningGraph>();
  // The wait ends with the answer about the graph asked for: the reply about another graph (a
  // list being read, another tab's open) that came first ended it, and the graph asked for
  // never showed.
  const QString answered = pLearningGraph != nullptr ? pLearningGraph->getIdentifier() : pRequestMetaData.requestedId;
  if (store != nullptr && !answered.isEmpty() && answered != mContentId)
    return;
  if (store != nullptr)
    disconnect(mDataModel, &Model::learningGraphUpdated, this, &TvsQLearningGraphEditorWidget::openRequestReceived);
  if (pLearningGraph == nullptr && store != nullptr && !answered.isEmpty())
    stopWaitingForGraph();
  if (pLearningGraph == nullptr || store == nullptr)
    return;
  // The graph shown already (the wait after the open dialog) follows its new reading through
  // serverCopyRead: drawn anew, it lost the author's arrangement and the text being typed in
  // its name or description.
  TvsQLearningGraph* copy = store->getLocalCopy(pLearningGraph->getIdentifier());
  if (copy != nullptr && copy == mLearningGraph)
    return;
  // A graph that the model did not hold came in a reply of the server, and the model asked for
  // each of its atoms that it did not hold before it announced the graph.
  mAtomsAskedWithGraph = !mAskingForGraph;
  edit(copy);
  mAtomsAskedWithGraph = false;
}

void TvsQLearningGraphEditorWidget::edit(TvsQLearningGraph* pGraph)
{
  if (pGraph == nullptr || pGraph->getIdentifier() != mContentId)
    return;
  clear();
  mLearningGraph = pGraph;
  mContentId = pGraph->getIdentifier();

  using Self = TvsQLearningGraphEditorWidget;
  connect(pGraph, &TvsQDataElement::nameChanged, this, &Self::learningGraphNameChanged);
  connect(pGraph, &TvsQLearningGraph::descriptionChanged, this, &Self::learningGraphDescriptionChanged);
  connect(pGraph, &TvsQLearningGraph::nodeAdded, this, &Self::learningGraphNodeAdded);
  connect(pGraph, &TvsQLearningGraph::nodeUpdated, this, &Self::learningGraphNodeUpdated);
  connect(pGraph, &TvsQLearningGraph::nodeRemoved, this, &Self::learningGraphNodeRemoved);
  connect(pGraph, &TvsQLearningGraph::edgeAdded, this, &Self::learningGraphEdgeAdded);
  connect(pGraph, &TvsQLearningGraph::edgeUpdated, this, &Self::learningGraphEdgeUpdated);
  connect(pGraph, &TvsQLearningGraph::edgeRemoved, this, &Self::learningGraphEdgeRemoved);
  // One connection, however often graphs are opened in this editor.
  disconnect(mDataModel, &Model::learningGraphUpdated, this, &Self::serverCopyRead);
  connect(mDataModel, &Model::learningGraphUpdated, this, &Self::serverCopyRead);
  auto* atoms = mDataModel->getStore<TvsQSmartLearningAtom>();
  if (atoms != nullptr) {
    // One connection, however often graphs are opened in this editor.
    disconnect(mDataModel, &Model::smartLearningAtomUpdated, this, &Self::smartLearningAtomLoaded);
    connect(mDataModel, &Model::smartLearningAtomUpdated, this, &Self::smartLearningAtomLoaded);
  }

  mUi->mNameBox->show();
  const QString name = pGraph->getName();
  mUi->mNameWidget->setLabel(name);
  mUi->mDescriptionWidget->setLabel(pGraph->getDescription());
  emit widgetNameChangeRequested(this, tr("%1 (Learning Scenario)").arg(shownName(name)));

  // The ellipses are measured in pixels at 1:1: a zoom left by an earlier fit would stretch them.
  // The view's own reset, with the pointer over it, moved it to the scene's origin.
  resetViewTransform(mUi->mGraphEditorWidget);
  const QPointF centre = viewCentre();
  QMap<QString, OvQGraphNode*> drawn;
  drawLearningGoals(centre, drawn);
  drawSmartLearningAtoms(centre, drawn);
  separateNodes(mUi->mGraphEditorWidget->getGraph()->getAllNodes());
  keepNodesInScene(mUi->mGraphEditorWidget);
  // Cached atoms answer inside the call and may end the list; the copy keeps the walk whole.
  const QStringList loading = mLoadingSmartLearningAtomIds;
  if (!loading.isEmpty())
    mRepaintPacer->pace(window(), cLoadingFrameMilliseconds);
  // Atoms already asked for by the model come with its replies; those it holds answered it
  // before this editor listened, and answer again at once. An atom the server does not hold
  // shows on its node: the read is not told as a failure besides.
  const bool askedWithGraph = mAtomsAskedWithGraph;
  for (const QString& id : loading)
    if (!askedWithGraph || atoms == nullptr || atoms->getBaseElement(id) != nullptr)
      mDataModel->requestListed<TvsQSmartLearningAtom>(id);
  // A cached answer may have replaced the graph (another open's reply): draw edges only when
  // it is still the one shown.
  if (mLearningGraph == pGraph) {
    drawEdges(drawn);
    fitGraphView(mUi->mGraphEditorWidget);
  }
}

void TvsQLearningGraphEditorWidget::serverCopyRead(const TvsQLearningGraph* pLearningGraph, const RequestMetaData&)
{
  if (mLearningGraph == nullptr || pLearningGraph == nullptr ||
      pLearningGraph->getIdentifier() != mLearningGraph->getIdentifier())
    return;
  // The working copy may have taken the server's content without a signal: what is drawn is
  // brought to what it holds, through the same steps as the graph's own notices. With changes
  // of the author's the copy was left as it was, and nothing here changes.
  learningGraphNameChanged(mLearningGraph, mLearningGraph->getName());
  learningGraphDescriptionChanged(mLearningGraph, mLearningGraph->getDescription());

  OvApplication::OvQGraph* drawing = mUi->mGraphEditorWidget->getGraph();
  TvsQLearningGraph::Node vertex;
  QStringList goneNodes;
  for (OvQGraphNode* node : drawing->getAllNodes()) {
    const QString id = node->getData().toMap().value(GraphItemData::id()).toString();
    if (!mLearningGraph->getNode(id, vertex))
      goneNodes.append(id);
  }
  for (const QString& id : goneNodes)
    learningGraphNodeRemoved(mLearningGraph, id);
  for (const TvsQLearningGraph::Node& goal : mLearningGraph->getLearningGoalNodes()) {
    if (OvQGraphNode* node = findNode(goal.identifier)) {
      if (node->getData().toMap().value(GraphItemData::name()).toString() != goal.label)
        learningGraphNodeUpdated(mLearningGraph, goal.identifier);
    } else {
      learningGraphNodeAdded(mLearningGraph, goal.identifier);
    }
  }
  for (const TvsQLearningGraph::Node& atom : mLearningGraph->getSmartLearningAtomNodes()) {
    if (findNode(atom.identifier) != nullptr)
      continue;
    learningGraphNodeAdded(mLearningGraph, atom.identifier);
    if (findNode(atom.identifier) != nullptr)
      continue;
    // An atom the model does not hold yet (its read goes with the graph's): the node waits for
    // it, as those of an opened graph do.
    OvQGraphNode* node = drawLoadingAtom(viewCentre().toPoint(), atom);
    if (node == nullptr)
      continue;
    node->refresh();
    moveClearOfOthers(mUi->mGraphEditorWidget, node, drawing->getAllNodes(), cNodeGap);
    disconnect(mDataModel, &Model::smartLearningAtomUpdated, this,
               &TvsQLearningGraphEditorWidget::smartLearningAtomLoaded);
    connect(mDataModel, &Model::smartLearningAtomUpdated, this,
            &TvsQLearningGraphEditorWidget::smartLearningAtomLoaded);
    mDataModel->requestListed<TvsQSmartLearningAtom>(atom.identifier);
  }

  // The edge being dragged (not joined yet) is the author's, not the graph's.
  TvsQLearningGraph::Edge edge;
  QStringList goneEdges;
  for (OvQGraphEdge* drawn : drawing->getAllEdges()) {
    const QString id = drawn->getData().toMap().value(GraphItemData::id()).toString();
    if (drawn->getSourceNode() != nullptr && drawn->getTargetNode() != nullptr && !mLearningGraph->getEdge(id, edge))
      goneEdges.append(id);
  }
  for (const QString& id : goneEdges)
    learningGraphEdgeRemoved(mLearningGraph, id);
  // Drawn where missing, moved to its ends and reweighted where drawn otherwise.
  QSet<QString> seen;
  for (const TvsQLearningGraph::Edge& kept : mLearningGraph->getEdges())
    if (!seen.contains(kept.identifier)) {
      seen.insert(kept.identifier);
      learningGraphEdgeUpdated(mLearningGraph, kept.identifier);
    }
}

QPointF TvsQLearningGraphEditorWidget::viewCentre() const
{
  const OvApplication::OvQGraphEditorView* view = mUi->mGraphEditorWidget;
  return QPointF(view->mapToGlobal(QPoint(0, 0))) + QRectF(view->rect()).center();
}

void TvsQLearningGraphEditorWidget::drawLearningGoals(const QPointF& centre, QMap<QString, OvQGraphNode*>& drawn)
{
  const QList<TvsQLearningGraph::Node> goals = mLearningGraph->getLearningGoalNodes();
  const int n = goals.size();
  const double rx = n >= 2 ? mLearningGoalNodeParams.shapeParams.width : 0;
  const double ry = n >= 2 ? mLearningGoalNodeParams.shapeParams.height : 0;
  for (int i = 1; i <= n; ++i) {
    const TvsQLearningGraph::Node& goal = goals[i - 1];
    OvQGraphNode* node = mUi->mGraphEditorWidget->createNode(ellipsePosition(centre, rx, ry, i, n),
                                                             nodeData(goal.type, goal.identifier, goal.label, false));
    if (node == nullptr)
      continue;
    node->setup(mLearningGoalNodeParams);
    node->getParams().shapeParams.text = shownName(goal.label);
    drawn.insert(goal.identifier, node);
  }
}

void TvsQLearningGraphEditorWidget::drawSmartLearningAtoms(const QPointF& centre, QMap<QString, OvQGraphNode*>& drawn)
{
  const QList<TvsQLearningGraph::Node> atoms = mLearningGraph->getSmartLearningAtomNodes();
  const int m = atoms.size();
  double rx = 0;
  double ry = 0;
  if (m >= 2) {
    const OvQGraphNode::ShapeParams& goal = mLearningGoalNodeParams.shapeParams;
    const OvQGraphNode::ShapeParams& atom = mSmartLearningAtomNodeParams.shapeParams;
    rx = atom.width + std::floor(1.5 * goal.width + 0.5);
    ry = atom.height + std::floor(1.5 * goal.height + 0.5);
  }
  QPoint single(int(centre.x()), int(centre.y()));
  if (m == 1 && drawn.size() == 1) {
    // A lone goal holds the centre: the atom takes the place its ellipse gives the last of
    // several atoms, on the horizontal through the centre, to the right, instead of covering
    // the goal and the edge between them.
    const OvQGraphNode::ShapeParams& goal = mLearningGoalNodeParams.shapeParams;
    single = ellipsePosition(
        centre, mSmartLearningAtomNodeParams.shapeParams.width + std::floor(1.5 * goal.width + 0.5), 0, 1, 1);
  }
  for (int j = 1; j <= m; ++j) {
    const TvsQLearningGraph::Node& vertex = atoms[j - 1];
    const QPoint position = m >= 2 ? ellipsePosition(centre, rx, ry, j, m) : single;
    if (OvQGraphNode* node = drawLoadingAtom(position, vertex))
      drawn.insert(vertex.identifier, node);
  }
}

OvQGraphNode* TvsQLearningGraphEditorWidget::drawLoadingAtom(const QPoint& position,
                                                             const TvsQLearningGraph::Node& vertex)
{
  OvQGraphNode* node =
      mUi->mGraphEditorWidget->createNode(position, nodeData(vertex.type, vertex.identifier, vertex.label, true));
  if (node == nullptr)
    return nullptr;
  node->setup(mSmartLearningAtomNodeParams);
  node->getParams().shapeParams.text = tr("Loading...");
  if (!mLoadingSmartLearningAtomIds.contains(vertex.identifier))
    mLoadingSmartLearningAtomIds.append(vertex.identifier);
  return node;
}

void TvsQLearningGraphEditorWidget::markSmartLearningAtomMissing(const QString& id)
{
  mLoadingSmartLearningAtomIds.removeAll(id);
  if (!mMissingSmartLearningAtomIds.contains(id))
    mMissingSmartLearningAtomIds.append(id);
  OvQGraphNode::Params params = mSmartLearningAtomNodeParams;
  params.shapeParams.fillColor = QColor(176, 32, 32);
  params.shapeParams.selectedFillColor = QColor(214, 56, 56);
  params.shapeParams.textColor = Qt::white;
  params.shapeParams.selectedTextColor = Qt::white;
  // A box, whose corners do not cut the identifier as an ellipse's would, in the room of an
  // objective's node where a smaller font lets it; otherwise the box grows to the text.
  params.shapeParams.shapeType = 1;
  params.shapeParams.fitToText = true;
  const QString mark = QStringLiteral("\u26A0 ") + tr("Missing on the server");
  const int room = params.shapeParams.width - params.shapeParams.textMargin;
  QFont font = params.shapeParams.font;
  const auto widest = [&font, &mark, &id]() {
    const QFontMetrics metrics(font);
    return std::max(metrics.horizontalAdvance(mark), metrics.horizontalAdvance(id));
  };
  while (font.pointSize() > 8 && widest() > room)
    font.setPointSize(font.pointSize() - 1);
  params.shapeParams.font = font;
  for (OvQGraphNode* node : nodesCarrying(id)) {
    QVariantMap data = node->getData().toMap();
    if (data.value(GraphItemData::id()).toString() != id ||
        data.value(GraphItemData::type()).toString() != GraphItemData::smartLearningAtomType())
      continue;
    data.insert(GraphItemData::loading(), false);
    data.insert(GraphItemData::missing(), true);
    node->setData(data);
    node->setup(params);
    node->getParams().shapeParams.text = mark + QLatin1Char('\n') + id;
    node->refresh();
  }
}

void TvsQLearningGraphEditorWidget::drawEdges(const QMap<QString, OvQGraphNode*>& drawn)
{
  const QList<TvsQLearningGraph::Edge> edges = mLearningGraph->getEdges();
  for (const TvsQLearningGraph::Edge& edge : edges) {
    OvQGraphNode* source = drawn.value(edge.sourceId, nullptr);
    OvQGraphNode* target = drawn.value(edge.targetId, nullptr);
    if (source != nullptr && target != nullptr)
      drawEdge(edge.identifier, edge.weight, source, target);
  }
}

OvQGraphEdge* TvsQLearningGraphEditorWidget::drawEdge(const QString& id, float weight, OvQGraphNode* source,
                                                      OvQGraphNode* target)
{
  QVariantMap data;
  data.insert(GraphItemData::id(), id);
  data.insert(GraphItemData::weight(), weight);
  OvQGraphEdge* edge = mUi->mGraphEditorWidget->createEdge(source, target, data);
  if (edge == nullptr && source != nullptr && target != nullptr) {
    // The graph holds another edge between the two (either way round) or a second one from a
    // node to itself: drawn beside it, the author sees each and may remove either. Left out, it
    // went unseen, and the next save kept it.
    edge = mUi->mGraphEditorWidget->getGraph()->createStoredEdge(source, target);
    if (edge != nullptr)
      edge->setData(data);
  }
  if (edge != nullptr) {
    edge->getParams().label = weightLabel(weight);
    edge->setZValue(cEdgeZValue);
    edge->refresh();
  }
  return edge;
}

void TvsQLearningGraphEditorWidget::followSmartLearningAtom(const QString& id, bool follow)
{
  auto* store = mDataModel != nullptr ? mDataModel->getStore<TvsQSmartLearningAtom>() : nullptr;
  if (store == nullptr)
    return;
  TvsQSmartLearningAtom* atom = follow ? store->getLocalCopy(id) : store->findLocalCopy(id);
  if (atom == nullptr)
    return;
  if (follow)
    connect(atom, &TvsQDataElement::nameChanged, this, &TvsQLearningGraphEditorWidget::smartLearningAtomNameChanged,
            Qt::UniqueConnection);
  else
    disconnect(atom, &TvsQDataElement::nameChanged, this, &TvsQLearningGraphEditorWidget::smartLearningAtomNameChanged);
}

void TvsQLearningGraphEditorWidget::learningGraphNameChanged(const TvsQDataElement* pSender, const QString&)
{
  if (pSender == nullptr || pSender != mLearningGraph)
    return;
  const QString name = mLearningGraph->getName();
  mUi->mNameWidget->setLabel(name);
  emit widgetNameChangeRequested(this, tr("%1 (Learning Scenario)").arg(shownName(name)));
}

void TvsQLearningGraphEditorWidget::learningGraphDescriptionChanged(const TvsQLearningGraph* pSender, const QString&)
{
  if (pSender == nullptr || pSender != mLearningGraph)
    return;
  mUi->mDescriptionWidget->setLabel(mLearningGraph->getDescription());
}

void TvsQLearningGraphEditorWidget::learningGraphNodeAdded(const TvsQLearningGraph* pSender, const QString& pNodeId)
{
  if (pSender == nullptr || pSender != mLearningGraph)
    return;
  TvsQLearningGraph::Node vertex;
  if (!mLearningGraph->getNode(pNodeId, vertex))
    return;
  QPoint position;
  const bool askedFor = mNewNodePositions.contains(pNodeId);
  if (askedFor)
    position = mNewNodePositions.take(pNodeId);
  else
    position = viewCentre().toPoint();

  OvQGraphNode* node = nullptr;
  if (vertex.type == GraphItemData::smartLearningAtomType()) {
    auto* store = mDataModel->getStore<TvsQSmartLearningAtom>();
    TvsQSmartLearningAtom* atom = store != nullptr ? store->getLocalCopy(pNodeId) : nullptr;
    if (atom == nullptr)
      return;
    const QString name = atom->getName();
    node = mUi->mGraphEditorWidget->createNode(
        position, nodeData(GraphItemData::smartLearningAtomType(), atom->getIdentifier(), name, false));
    if (node != nullptr) {
      followSmartLearningAtom(pNodeId, true);
      node->setup(mSmartLearningAtomNodeParams);
      node->getParams().shapeParams.text = shownName(name);
    }
  } else if (vertex.type == GraphItemData::learningGoalType()) {
    node = mUi->mGraphEditorWidget->createNode(
        position, nodeData(GraphItemData::learningGoalType(), pNodeId, vertex.label, false));
    if (node != nullptr) {
      node->setup(mLearningGoalNodeParams);
      node->getParams().shapeParams.text = shownName(vertex.label);
    }
  }
  if (node == nullptr)
    return;
  node->refresh();
  // Made at the pointer near the view's edge, it moves inward until it shows whole; then, with
  // the size its name gives it, where it meets another node (the centre, a click beside a node,
  // or the edge it was moved from), to the nearest free place, in sight where one is.
  moveIntoView(mUi->mGraphEditorWidget, node);
  moveClearOfOthers(mUi->mGraphEditorWidget, node, mUi->mGraphEditorWidget->getGraph()->getAllNodes(), cNodeGap);
  // No free place was left in sight: the view zooms out to show it with the others.
  OvApplication::OvQGraphEditorView* view = mUi->mGraphEditorWidget;
  if (!view->mapToScene(view->viewport()->rect()).boundingRect().contains(node->boxSceneRect()))
    fitGraphView(view);
}

void TvsQLearningGraphEditorWidget::learningGraphNodeUpdated(const TvsQLearningGraph* pSender, const QString& pNodeId)
{
  if (pSender == nullptr || pSender != mLearningGraph)
    return;
  TvsQLearningGraph::Node vertex;
  if (!mLearningGraph->getNode(pNodeId, vertex))
    return;
  OvQGraphNode* node = findNode(pNodeId);
  if (node == nullptr)
    return;
  QVariantMap data = node->getData().toMap();
  data.insert(GraphItemData::name(), vertex.label);
  node->setData(data);
  const QRectF before = node->boxSceneRect();
  node->getParams().shapeParams.text = shownName(vertex.label);
  node->refresh();
  keepClearOfOthersAfterGrowth(node, before);
}

void TvsQLearningGraphEditorWidget::keepClearOfOthersAfterGrowth(OvQGraphNode* pNode, const QRectF& pBefore)
{
  // A longer name grows the box about its centre, over a neighbour close by: the node then
  // moves to the nearest free place, as a new node does. A node the author left on another,
  // and one that grew without reaching a further node, stay where they are.
  const QRectF after = pNode->boxSceneRect();
  if (pBefore.contains(after))
    return;
  const QList<OvQGraphNode*>& nodes = mUi->mGraphEditorWidget->getGraph()->getAllNodes();
  const bool meetsAnother = std::any_of(nodes.cbegin(), nodes.cend(), [&](OvQGraphNode* other) {
    if (other == pNode)
      return false;
    const QRectF box = other->boxSceneRect();
    return box.intersects(after) && !box.intersects(pBefore);
  });
  if (meetsAnother)
    moveClearOfOthers(mUi->mGraphEditorWidget, pNode, nodes, cNodeGap);
}

void TvsQLearningGraphEditorWidget::learningGraphNodeRemoved(const TvsQLearningGraph*, const QString& pNodeId)
{
  OvQGraphNode* node = findNode(pNodeId);
  if (node == nullptr)
    return;
  const QVariantMap data = node->getData().toMap();
  const QString id = data.value(GraphItemData::id()).toString();
  if (GraphItemData::isPlaceholder(data)) {
    mLoadingSmartLearningAtomIds.removeAll(id);
    mMissingSmartLearningAtomIds.removeAll(id);
    if (mLoadingSmartLearningAtomIds.isEmpty()) {
      mRepaintPacer->stop();
      if (mMissingSmartLearningAtomIds.isEmpty())
        disconnect(mDataModel, &Model::smartLearningAtomUpdated, this,
                   &TvsQLearningGraphEditorWidget::smartLearningAtomLoaded);
    }
  }
  if (data.value(GraphItemData::type()).toString() == GraphItemData::smartLearningAtomType())
    followSmartLearningAtom(id, false);
  mUi->mGraphEditorWidget->getGraph()->removeNode(node);
}

void TvsQLearningGraphEditorWidget::learningGraphEdgeAdded(const TvsQLearningGraph* pSender, const QString& pEdgeId)
{
  if (pSender == nullptr || pSender != mLearningGraph)
    return;
  TvsQLearningGraph::Edge edge;
  if (!mLearningGraph->getEdge(pEdgeId, edge))
    return;
  if (OvQGraphEdge* drawnEdge = findEdge(pEdgeId)) {
    // The edge the user has just drawn: its weight dialog opens at the release point.
    if (mNewEdgePositions.contains(pEdgeId))
      editEdge(drawnEdge, mNewEdgePositions.take(pEdgeId));
    return;
  }
  OvQGraphNode* source = findNode(edge.sourceId);
  OvQGraphNode* target = findNode(edge.targetId);
  if (source != nullptr && target != nullptr)
    drawEdge(edge.identifier, edge.weight, source, target);
}

void TvsQLearningGraphEditorWidget::learningGraphEdgeUpdated(const TvsQLearningGraph* pSender, const QString& pEdgeId)
{
  if (pSender == nullptr || pSender != mLearningGraph)
    return;
  TvsQLearningGraph::Edge edge;
  if (!mLearningGraph->getEdge(pEdgeId, edge))
    return;
  OvQGraphEdge* drawnEdge = findEdge(pEdgeId);
  // An edge set again between other nodes moves there: drawn where it was, it showed an edge the
  // graph no longer has and hid the one it has.
  const auto idOf = [](const OvQGraphNode* node) {
    return node != nullptr ? node->getData().toMap().value(GraphItemData::id()).toString() : QString();
  };
  if (drawnEdge == nullptr || idOf(drawnEdge->getSourceNode()) != edge.sourceId ||
      idOf(drawnEdge->getTargetNode()) != edge.targetId) {
    OvQGraphNode* source = findNode(edge.sourceId);
    OvQGraphNode* target = findNode(edge.targetId);
    if (drawnEdge != nullptr)
      mUi->mGraphEditorWidget->getGraph()->removeEdge(drawnEdge);
    if (source != nullptr && target != nullptr)
      drawEdge(edge.identifier, edge.weight, source, target);
    return;
  }
  QVariantMap data = drawnEdge->getData().toMap();
  data.insert(GraphItemData::weight(), edge.weight);
  drawnEdge->setData(data);
  drawnEdge->getParams().label = weightLabel(edge.weight);
  drawnEdge->refresh();
}

void TvsQLearningGraphEditorWidget::learningGraphEdgeRemoved(const TvsQLearningGraph*, const QString& pEdgeId)
{
  if (OvQGraphEdge* edge = findEdge(pEdgeId))
    mUi->mGraphEditorWidget->getGraph()->removeEdge(edge);
}

void TvsQLearningGraphEditorWidget::edgeCreatedSlot(OvQGraphEdge* pEdge)
{
  // The view's rubber-band edge comes without data; the edges drawn here carry theirs.
  if (pEdge == nullptr || pEdge->getData().isValid())
    return;
  QVariantMap data;
  data.insert(GraphItemData::id(), QString::number(createEdgeId()));
  data.insert(GraphItemData::weight(), 1.0f);
  pEdge->setData(data);
}

void TvsQLearningGraphEditorWidget::edgeConnectedSlot(OvQGraphEdge* pEdge, const QPoint& pGlobalMousePos)
{
  if (pEdge == nullptr)
    return;
  OvApplication::OvQGraph* graph = mUi->mGraphEditorWidget->getGraph();
  if (pEdge->getSourceNode() == nullptr || pEdge->getTargetNode() == nullptr || mLearningGraph == nullptr) {
    // Released on a node without becoming its edge: the two are joined already.
    if (pEdge->getSourceNode() != nullptr && mLearningGraph != nullptr)
      showToolTipAt(pGlobalMousePos, tr("No edge: these two are joined already."), mUi->mGraphEditorWidget);
    graph->removeEdge(pEdge);
    return;
  }
  const QVariantMap data = pEdge->getData().toMap();
  const QString id = data.value(GraphItemData::id()).toString();
  const float weight = data.value(GraphItemData::weight()).toFloat();
  const QString sourceId = pEdge->getSourceNode()->getData().toMap().value(GraphItemData::id()).toString();
  const QString targetId = pEdge->getTargetNode()->getData().toMap().value(GraphItemData::id()).toString();
  mNewEdgePositions.insert(id, pGlobalMousePos);
  pEdge->setZValue(cEdgeZValue);
  const bool intoAtom = pEdge->getTargetNode()->getData().toMap().value(GraphItemData::type()).toString() ==
                        GraphItemData::smartLearningAtomType();
  if (!mLearningGraph->setEdge(id, weight, sourceId, targetId)) {
    mNewEdgePositions.remove(id);
    graph->removeEdge(pEdge);
    // The author is told why, where the edge was dropped.
    if (intoAtom)
      showToolTipAt(pGlobalMousePos, tr("No edge: an edge may leave a Learning objective but never end on one."),
                    mUi->mGraphEditorWidget);
  }
}

void TvsQLearningGraphEditorWidget::itemDoubleClickedSlot(QGraphicsItem* pItem, const QPoint& pGlobalMousePos)
{
  if (pItem == nullptr)
    return;
  if (auto* edge = dynamic_cast<OvQGraphEdge*>(pItem)) {
    editEdge(edge, pGlobalMousePos);
    return;
  }
  auto* node = dynamic_cast<OvQGraphNode*>(pItem);
  if (node == nullptr)
    return;
  const QVariantMap data = node->getData().toMap();
  if (GraphItemData::isPlaceholder(data))
    return;
  const QString type = data.value(GraphItemData::type()).toString();
  if (type == GraphItemData::smartLearningAtomType())
    emit contentEditionRequested(DT_SMART_LEARNING_ATOM, data.value(GraphItemData::id()).toString());
  else if (type == GraphItemData::learningGoalType())
    editNode(node, pGlobalMousePos);
}

void TvsQLearningGraphEditorWidget::editNode(OvQGraphNode* pNode, const QPoint& pGlobalMousePos)
{
  if (pNode == nullptr || mLearningGraph == nullptr)
    return;
  const QVariantMap data = pNode->getData().toMap();
  if (GraphItemData::isPlaceholder(data))
    return;
  // The node may go while the dialog runs: only its identity is used afterwards.
  const QString type = data.value(GraphItemData::type()).toString();
  const QString id = data.value(GraphItemData::id()).toString();
  // The dialog starts from the name itself: a nameless node shows "(no name)", which is no name.
  const QString text = data.value(GraphItemData::name()).toString();
  QString name;
  if (!askNodeName(pGlobalMousePos, text, name))
    return;
  // A vertex removed while the dialog ran stays removed: naming a goal adds one that the graph
  // lacks, and the author's name brought the removed node back.
  TvsQLearningGraph::Node vertex;
  if (!mLearningGraph->getNode(id, vertex))
    return;
  if (type == GraphItemData::learningGoalType()) {
    mLearningGraph->setLearningGoalNode(name, id);
  } else if (type == GraphItemData::smartLearningAtomType()) {
    auto* store = mDataModel->getStore<TvsQSmartLearningAtom>();
    if (TvsQSmartLearningAtom* atom = store != nullptr ? store->getLocalCopy(id) : nullptr) {
      if (!mNamesBeforeRename.contains(id))
        mNamesBeforeRename.insert(id, atom->getName());
      atom->setName(name);
      mNamesGivenHere.insert(id, atom->getName());
    }
  }
}

bool TvsQLearningGraphEditorWidget::askNodeName(const QPoint& pGlobalMousePos, const QString& pText, QString& pName)
{
  TvsQLearningGraph* graph = mLearningGraph;
  QInputDialog dialog(this);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(tr("Node settings"));
  dialog.setLabelText(tr("Name"));
  if (pText.isEmpty())
    askForNewName(&dialog, tr("Enter name"));
  else
    dialog.setTextValue(pText);
  placeDialogAt(&dialog, pGlobalMousePos);
  // The dialog runs an event loop: the editor may show another graph when it ends.
  if (dialog.exec() != QDialog::Accepted || mLearningGraph != graph)
    return false;
  pName = dialog.textValue();
  return true;
}

void TvsQLearningGraphEditorWidget::editEdge(OvQGraphEdge* pEdge, const QPoint& pGlobalMousePos)
{
  if (pEdge == nullptr || mLearningGraph == nullptr)
    return;
  const QString label = pEdge->getParams().label;
  const QString id = pEdge->getData().toMap().value(GraphItemData::id()).toString();
  TvsQLearningGraph* graph = mLearningGraph;

  QInputDialog dialog(this);
  dialog.setInputMode(QInputDialog::DoubleInput);
  // The weight is written as the edges show it, in the author's language; a point or a comma
  // typed is the decimal separator it means.
  if (auto* spin = dialog.findChild<QDoubleSpinBox*>()) {
    const QLocale locale = weightLocale();
    spin->setLocale(locale);
    spin->installEventFilter(new DecimalSeparatorFilter(locale.decimalPoint(), &dialog));
  }
  dialog.setWindowTitle(tr("Edge settings"));
  dialog.setLabelText(tr("Weight"));
  dialog.setDoubleRange(0.0, 1.0);
  // Up and Down move by a tenth, the weight's own grain: at the spin box's step of 1, a press
  // took any weight to one end of the range.
  dialog.setDoubleStep(0.1);
  // The weight the label shows, as the edge holds it (the label is written for the reader).
  const QVariant weight = pEdge->getData().toMap().value(GraphItemData::weight());
  const float start = label.isEmpty() ? 1.0f : (weight.isValid() ? weight.toFloat() : label.toFloat());
  dialog.setDoubleDecimals(weightDecimals(start));
  dialog.setDoubleValue(double(start));
  // The dialog rounds to its decimals: confirmed as it opened, the weight keeps all its digits
  // (it took the rounded value, a change the author never made).
  const double shown = dialog.doubleValue();
  placeDialogAt(&dialog, pGlobalMousePos);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (mLearningGraph != graph)
    return;
  if (accepted) {
    const double chosen = dialog.doubleValue();
    mLearningGraph->setEdgeValue(id, chosen == shown ? start : float(chosen));
    return;
  }
  // A new edge whose dialog is cancelled keeps the weight it was made with: its label shows
  // it (it stayed empty, while the edge went to the server with that weight).
  TvsQLearningGraph::Edge edge;
  OvQGraphEdge* drawn = findEdge(id);
  if (label.isEmpty() && drawn != nullptr && mLearningGraph->getEdge(id, edge)) {
    drawn->getParams().label = weightLabel(edge.weight);
    drawn->refresh();
  }
}

OvQGraphEdge* TvsQLearningGraphEditorWidget::findEdge(const QString& pId)
{
  for (OvQGraphEdge* edge : mUi->mGraphEditorWidget->getGraph()->getAllEdges())
    if (edge->getData().toMap().value(GraphItemData::id()).toString() == pId)
      return edge;
  return nullptr;
}

OvQGraphNode* TvsQLearningGraphEditorWidget::findNode(const QString& pId)
{
  return mUi->mGraphEditorWidget->getGraph()->findNode(pId);
}

QList<OvQGraphNode*> TvsQLearningGraphEditorWidget::nodesCarrying(const QString& pId) const
{
  // The graph's index answers for an identifier without walking a large graph's other nodes;
  // it leaves out nodes without one, which only a walk finds.
  const OvApplication::OvQGraph* graph = mUi->mGraphEditorWidget->getGraph();
  return pId.isEmpty() ? graph->getAllNodes() : graph->findNodes(pId);
}

void TvsQLearningGraphEditorWidget::smartLearningAtomLoaded(const TvsQSmartLearningAtom* pSLA,
                                                            const RequestMetaData& pRequestMetaData)
{
  const bool wasLoading = !mLoadingSmartLearningAtomIds.isEmpty();
  const QString id = pSLA != nullptr ? pSLA->getIdentifier() : pRequestMetaData.requestedId;
  const bool missing = mMissingSmartLearningAtomIds.contains(id);
  if (pSLA == nullptr) {
    // The server answered that it does not hold an atom the graph refers to (or answered
    // without one). A read that failed otherwise (the server or the network down) was
    // reported as such: the node goes on waiting for the atom, which a later read may bring.
    if (!mLoadingSmartLearningAtomIds.contains(id) || (!pRequestMetaData.success && !pRequestMetaData.notHeld))
      return;
    markSmartLearningAtomMissing(id);
  } else if (mLoadingSmartLearningAtomIds.contains(id) || missing) {
    // An atom arrives: loading, or missing at first and put on the server since.
    mLoadingSmartLearningAtomIds.removeAll(id);
    mMissingSmartLearningAtomIds.removeAll(id);
    auto* store = mDataModel->getStore<TvsQSmartLearningAtom>();
    TvsQSmartLearningAtom* copy = store != nullptr ? store->getLocalCopy(id) : nullptr;
    if (copy != nullptr) {
      const QString name = copy->getName();
      for (OvQGraphNode* node : nodesCarrying(id)) {
        QVariantMap data = node->getData().toMap();
        if (data.value(GraphItemData::id()).toString() != id ||
            data.value(GraphItemData::type()).toString() != GraphItemData::smartLearningAtomType())
          continue;
        followSmartLearningAtom(id, true);
        data.insert(GraphItemData::loading(), false);
        data.insert(GraphItemData::missing(), false);
        data.insert(GraphItemData::name(), name);
        node->setData(data);
        const QRectF before = node->boxSceneRect();
        if (missing)
          node->setup(mSmartLearningAtomNodeParams);
        const QSize size = node->getParams().shapeParams.size();
        node->getParams().shapeParams.text = shownName(name);
        // A label that keeps the node's size leaves its edges where they are: repainting the
        // node is enough, and spares a large graph's edges a refresh per arriving atom.
        if (node->getParams().shapeParams.size() == size) {
          node->update();
        } else {
          node->refresh();
          // Atoms arriving for an opened graph are separated once they are all in.
          if (!wasLoading)
            keepClearOfOthersAfterGrowth(node, before);
        }
      }
    }
  } else {
    return;
  }
  // Missing atoms are still followed: one put on the server later shows when it is read.
  if (mLoadingSmartLearningAtomIds.isEmpty() && mMissingSmartLearningAtomIds.isEmpty())
    disconnect(mDataModel, &Model::smartLearningAtomUpdated, this,
               &TvsQLearningGraphEditorWidget::smartLearningAtomLoaded);
  if (wasLoading && mLoadingSmartLearningAtomIds.isEmpty()) {
    mRepaintPacer->stop();
    // The atoms' names have their size now: no node stays on another, and the whole graph is
    // shown again.
    separateNodes(mUi->mGraphEditorWidget->getGraph()->getAllNodes());
    fitGraphView(mUi->mGraphEditorWidget);
  }
}

void TvsQLearningGraphEditorWidget::smartLearningAtomNameChanged(const TvsQDataElement* pSender, const QString&)
{
  if (pSender == nullptr || mLearningGraph == nullptr)
    return;
  const auto* atom = qobject_cast<const TvsQSmartLearningAtom*>(pSender);
  if (atom == nullptr)
    return;
  const QString id = atom->getIdentifier();
  for (OvQGraphNode* node : nodesCarrying(id)) {
    QVariantMap data = node->getData().toMap();
    if (data.value(GraphItemData::id()).toString() != id ||
        data.value(GraphItemData::type()).toString() != GraphItemData::smartLearningAtomType())
      continue;
    // The atom now holds the name the server holds: read again after another author renamed
    // it, or given back by a discard in its own tab. That is no change of this graph's: its
    // vertex keeps (or gets back) the name the server's graph gives it, and the node shows
    // the atom's name, as it does for a graph opened after the rename. Written into the
    // vertex, it left an untouched graph unsaved, and its save replaced the server's graph
    // (or was refused over another author's save of it) for a change nobody made here.
    auto* atoms = mDataModel != nullptr ? mDataModel->getStore<TvsQSmartLearningAtom>() : nullptr;
    auto* graphs = mDataModel != nullptr ? mDataModel->getStore<TvsQLearningGraph>() : nullptr;
    const TvsQLearningGraph* storedGraph =
        graphs != nullptr ? graphs->getBaseElement(mLearningGraph->getIdentifier()) : nullptr;
    TvsQLearningGraph::Node stored;
    if (atoms != nullptr && atoms->findLocalCopy(id) == atom && atoms->hasBaseElement(id) &&
        !mDataModel->hasLocalChanges<TvsQSmartLearningAtom>(id) && storedGraph != nullptr &&
        storedGraph->getNode(id, stored)) {
      TvsQLearningGraph::Node drawn;
      if (mLearningGraph->getNode(id, drawn) && drawn.label != stored.label)
        mLearningGraph->setSmartLearningAtomNode(stored.label, id);
      if (node->getParams().shapeParams.text != shownName(atom->getName())) {
        data.insert(GraphItemData::name(), atom->getName());
        node->setData(data);
        const QRectF before = node->boxSceneRect();
        node->getParams().shapeParams.text = shownName(atom->getName());
        node->refresh();
        keepClearOfOthersAfterGrowth(node, before);
      }
      return;
    }
    mLearningGraph->setSmartLearningAtomNode(atom->getName(), id);
    return;
  }
}

void TvsQLearningGraphEditorWidget::smartLearningAtomSelectedInBrowserSlot(const TvsQDataElement* pElement)
{
  if (pElement == nullptr || mLearningGraph == nullptr)
    return;
  const auto* atom = qobject_cast<const TvsQSmartLearningAtom*>(pElement);
  if (atom == nullptr)
    return;
  // Drawn already, it stays as it is, and the author is told (the button did nothing, without
  // a word).
  TvsQLearningGraph::Node drawn;
  if (mLearningGraph->getNode(atom->getIdentifier(), drawn)) {
    emit notifyInformation(tr("%1 is in this Learning Scenario already").arg(shownName(atom->getName())));
    return;
  }
  // The browser lists what the server holds; the node shows the atom's working copy, renamed
  // perhaps in its own editor and not saved yet. The vertex takes the name shown: with the
  // server's, the graph was saved naming the atom as it no longer is.
  auto* atoms = mDataModel != nullptr ? mDataModel->getStore<TvsQSmartLearningAtom>() : nullptr;
  const TvsQSmartLearningAtom* shown = atoms != nullptr ? atoms->getLocalCopy(atom->getIdentifier()) : nullptr;
  mLearningGraph->setSmartLearningAtomNode(shown != nullptr ? shown : atom);
}

void TvsQLearningGraphEditorWidget::refreshSmartLearningAtomBrowser()
{
  if (mDataModel != nullptr)
    mDataModel->requestAll<TvsQSmartLearningAtom>();
}

void TvsQLearningGraphEditorWidget::graphRenamedSlot(const QString& pLabel)
{
  if (mLearningGraph != nullptr)
    mLearningGraph->setName(pLabel);
}

void TvsQLearningGraphEditorWidget::graphDescriptionChangedSlot(const QString& pText)
{
  if (mLearningGraph != nullptr)
    mLearningGraph->setDescription(pText);
}

void TvsQLearningGraphEditorWidget::setGraphEditorBackgroundColor(const QColor& pColor)
{
  mUi->mGraphEditorWidget->setBackgroundBrush(QBrush(pColor, Qt::SolidPattern));
}

void TvsQLearningGraphEditorWidget::setLearningGoalColor(const QColor& pColor)
{
  mLearningGoalNodeParams.shapeParams.fillColor = pColor;
  mLearningGoalNodeParams.shapeParams.selectedFillColor = pColor;
  for (OvQGraphNode* node : mUi->mGraphEditorWidget->getGraph()->getAllNodes()) {
    if (node->getData().toMap().value(GraphItemData::type()).toString() != GraphItemData::learningGoalType())
      continue;
    node->getParams().shapeParams.fillColor = pColor;
    node->getParams().shapeParams.selectedFillColor = pColor;
    node->refresh();
  }
}

void TvsQLearningGraphEditorWidget::setSmartLearningAtomColor(const QColor& pColor)
{
  const QColor text = OvApplication::OvStyleParameters::getContrastBWColor(pColor);
  mSmartLearningAtomNodeParams.shapeParams.fillColor = pColor;
  mSmartLearningAtomNodeParams.shapeParams.selectedFillColor = pColor;
  mSmartLearningAtomNodeParams.shapeParams.textColor = text;
  for (OvQGraphNode* node : mUi->mGraphEditorWidget->getGraph()->getAllNodes()) {
    // A missing objective keeps its warning colours.
    const QVariantMap data = node->getData().toMap();
    if (data.value(GraphItemData::type()).toString() != GraphItemData::smartLearningAtomType() ||
        data.value(GraphItemData::missing()).toBool())
      continue;
    node->getParams().shapeParams.fillColor = pColor;
    node->getParams().shapeParams.selectedFillColor = pColor;
    node->getParams().shapeParams.textColor = text;
    node->refresh();
  }
}
