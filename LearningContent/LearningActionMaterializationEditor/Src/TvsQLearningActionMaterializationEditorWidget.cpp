#include "LearningActionMaterializationEditor/TvsQLearningActionMaterializationEditorWidget.h"
#include "ObjectPackage/OvAssert.h"

#include "EditionToolsCommon/TvsNodeFont.h"
#include "EditionToolsCommon/TvsOntologyTexts.h"
#include "EditionToolsCommon/TvsPlainText.h"
#include "EditionToolsCommon/TvsViewFitting.h"

#include "ui_TvsQLearningActionMaterializationEditorWidget.h"

#include "Core/TvsCoreDefs.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQLearningMaterial.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQDataElementListWidget.h"
#include "LearningActionMaterializationEditor/TvsQLAMConditionWidget.h"
#include "LearningActionMaterializationEditor/TvsQLAMConditionsEditorDialog.h"
#include "PropertyEditors/OvStyleParameters.h"
#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEditorView.h"

#include <QAction>
#include <QJsonObject>
#include <QMenu>
#include <QSet>

#include <algorithm>

using OvApplication::OvQGraph;
using OvApplication::OvQGraphEdge;
using OvApplication::OvQGraphEditorView;
using OvApplication::OvQGraphNode;

namespace Talvessa {

namespace {

const QString cTypeKey = QStringLiteral("Type");
const QString cIdKey = QStringLiteral("Id");
const QString cConditionsKey = QStringLiteral("Conditions");
const QString cNameKey = QStringLiteral("Name");
const QString cDescriptionKey = QStringLiteral("Description");
const QString cInteractionsKey = QStringLiteral("Interactions");
const QString cCategoriesKey = QStringLiteral("Categories");

// As for new elements of the data model: the generator practically never repeats, the
// bound only keeps a broken one from hanging the GUI thread.
constexpr int cMaxIdentifierAttempts = 1000;
// The margin a node put where others stand keeps from them once moved.
constexpr qreal cStandClearMargin = 16.0;
// The widest a condition's node grows for its text before the text wraps, the node growing in
// height instead: about twice a material's box, a category with one value still on one line.
// On one line per category, a condition of many values made a node so wide that the view
// zoomed out until no text of the graph could be read.
constexpr int cConditionTextWidth = 320;
// The same for a material's name: on one line, a long name made its node as wide as the view
// and more, and the view zoomed out until the graph's texts could not be read.
constexpr int cMaterialTextWidth = 320;

QVariantMap payloadOf(const QGraphicsItem* item)
{
  if (const auto* node = dynamic_cast<const OvQGraphNode*>(item))
    return node->getData().toMap();
  if (const auto* edge = dynamic_cast<const OvQGraphEdge*>(item))
    return edge->getData().toMap();
  return QVariantMap();
}

QString idOf(const QGraphicsItem* item)
{
  return payloadOf(item).value(cIdKey).toString();
}

OvQGraphNode::ShapeParams nodeShape(int width, int height, const QString& text, int pointSize)
{
  OvQGraphNode::ShapeParams shape;
  shape.width = width;
  shape.height = height;
  shape.shapeType = 1;
  shape.xRadius = 6.0;
  shape.yRadius = 6.0;
  shape.fitToText = true;
  shape.borderWidth = 0.5;
  shape.selectedBorderWidth = 0.5;
  shape.shadowType = 2;
  shape.shadowColor = QColor(200, 200, 200, 100);
  shape.selectedShadowColor = QColor(200, 200, 200, 100);
  shape.shadowSize = 8;
  shape.shadowOnlyWhenSelected = true;
  shape.text = text;
  shape.font = QFont(QStringLiteral("MS Shell Dlg 2"), pointSize);
  return shape;
}

// Fill, selected fill, border and text of a node, as the colour setters give them.
void colourNode(OvQGraphNode::ShapeParams& shape, const QColor& colour)
{
  shape.fillColor = colour;
  shape.selectedFillColor = colour;
  shape.borderColor = colour.darker(200);
  shape.textColor = OvApplication::OvStyleParameters::getContrastBWColor(colour);
}

// The name a material shows under: its own, or "(no name)" when it has none or blanks alone.
QString shownMaterialName(const QString& name)
{
  return TvsQDataElementListItemWidget::shownNameOf(name);
}

// Gives a node's box its text: a text that fits the width bound keeps the template's box and its
// lines; a longer one wraps between its words within the bound.
void setBoundedText(OvQGraphNode::ShapeParams& shape, const OvQGraphNode::ShapeParams& pattern, const QString& text,
                    int widest)
{
  shape.text = text;
  shape.width = pattern.width;
  shape.textFlags = pattern.textFlags;
  if (shape.size().width() <= widest)
    return;
  shape.width = widest;
  shape.textFlags |= Qt::TextWordWrap;
}

void setConditionText(OvQGraphNode::ShapeParams& shape, const OvQGraphNode::ShapeParams& pattern, const QString& text)
{
  setBoundedText(shape, pattern, text, cConditionTextWidth);
}

// The values ticked anew in an edit stand where the server's copy of the condition holds them
// (a value unticked, then ticked again in a later edit): appended after the others, the
// condition held a change, marked and sent again, for an order no one chose. Values the server's
// copy does not hold stay after the others.
void placeAsStored(QMap<QString, QStringList>& edited, const QMap<QString, QStringList>& held,
                   const QMap<QString, QStringList>& stored)
{
  for (auto it = edited.begin(); it != edited.end(); ++it) {
    const QStringList& before = held.value(it.key());
    const QStringList& server = stored.value(it.key());
    QStringList placed;
    for (const QString& value : qAsConst(it.value()))
      if (before.contains(value))
        placed.append(value);
    for (const QString& value : qAsConst(it.value())) {
      if (before.contains(value))
        continue;
      const int place = server.indexOf(value);
      if (place < 0) {
        placed.append(value);
        continue;
      }
      int at = 0;
      for (int i = 0; i < place; ++i)
        if (const int index = placed.indexOf(server.at(i)); index >= 0)
          at = std::max(at, index + 1);
      placed.insert(at, value);
    }
    it.value() = placed;
  }
}

// Whether two conditions hold the same values in each category, their order and repeats aside
// (a value another tool stored twice): accepted untouched, such a condition took the values
// once, a change to save that nobody made.
bool sameValueSets(const QMap<QString, QStringList>& one, const QMap<QString, QStringList>& other)
{
  if (one.keys() != other.keys())
    return false;
  for (auto it = one.constBegin(); it != one.constEnd(); ++it) {
    const QStringList& values = other.value(it.key());
    if (QSet<QString>(it.value().cbegin(), it.value().cend()) != QSet<QString>(values.cbegin(), values.cend()))
      return false;
  }
  return true;
}

} // namespace

TvsQLearningActionMaterializationEditorWidget::TvsQLearningActionMaterializationEditorWidget(
    TvsQLearningContentDataModel* pDataModel, QWidget* pParent)
  : QWidget(pParent)
  , mUi(new Ui::TvsQLearningActionMaterializationEditorWidget)
  , mDataModel(pDataModel)
  , mLearningAction(nullptr)
  , mCreateConditionAction(nullptr)
  , mDeleteAction(nullptr)
  , mEditAction(nullptr)
  , mDuplicateAction(nullptr)
{
  OV_ASSERT(pDataModel != nullptr, "TvsQLearningActionMaterializationEditorWidget: the data model is null");
  // Before a node is measured: mapped later (by a scenario editor opened since), the font of a
  // node made before drew its text in another face than the one its box was measured in.
  mapNodeFont();
  createTemplates();
  mUi->setupUi(this);

  TvsQDataElementListWidget* browser = mUi->mLearningMaterialBrowser;
  // Beside the graph, and in the activity's editor beside its categories: a third of the
  // screen at most, where a long name, then the tags, are shortened. With half, the graph kept
  // a fifth of a 1024-pixel screen in French, its condition texts too small to read.
  browser->setWidestShare(1.0 / 3);
  mConnections.append(connect(browser, &TvsQDataElementListWidget::refreshRequested, this,
                              &TvsQLearningActionMaterializationEditorWidget::refreshLearningMaterialBrowser));
  mConnections.append(connect(browser, &TvsQDataElementListWidget::itemSelected, this,
                              &TvsQLearningActionMaterializationEditorWidget::learningMaterialSelectedInBrowserSlot));
  if (mDataModel != nullptr)
    mConnections.append(connect(mDataModel, &TvsQLearningContentDataModel::anonymousLearningMaterialsUpdated, browser,
                                &TvsQDataElementListWidget::addElements));

  browser->setTitle(tr("Browse Learning Materials: "));
  browser->setWidgetButtonsCaption(tr("Add to graph"));
  browser->setWidgetButtonsTooltip(tr("Add this Learning Material to the current Learning activity execution."));
  browser->setRefreshButtonTooltip(tr("Refresh the list of Learning Materials."));
  browser->setSearchBarTooltip(tr("Type in a text to filter Learning Materials by name."));
  browser->setHelpButtonTooltip(
      tr("This is the list of all Learning Materials currently stored on the server. Hover over one and click Add to "
         "add it to the current Learning activity execution."));
  browser->refreshList();

  const float w = float(width());
  mUi->mSplitter->setSizes({int(w * 0.2f), int(w * 0.8f)});

  mCreateConditionAction = new QAction(tr("Create Condition"), this);
  mDeleteAction = new QAction(tr("Delete"), this);
  mEditAction = new QAction(tr("Edit"), this);
  mDuplicateAction = new QAction(tr("Duplicate"), this);

  OvQGraphEditorView* view = mUi->mGraphEditorWidget;
  mConnections.append(connect(view, &OvQGraphEditorView::contextMenuOpened, this,
                              &TvsQLearningActionMaterializationEditorWidget::contextMenuOpenedSlot));
  mConnections.append(connect(view, &OvQGraphEditorView::contextMenuActionTriggered, this,
                              &TvsQLearningActionMaterializationEditorWidget::contextMenuActionTriggeredSlot));
  mConnections.append(connect(view, &OvQGraphEditorView::edgeCreated, this,
                              &TvsQLearningActionMaterializationEditorWidget::edgeCreatedSlot));
  mConnections.append(connect(view, &OvQGraphEditorView::edgeConnected, this,
                              &TvsQLearningActionMaterializationEditorWidget::edgeConnectedSlot));
  mConnections.append(connect(view, &OvQGraphEditorView::itemDoubleClicked, this,
                              &TvsQLearningActionMaterializationEditorWidget::itemDoubleClickedSlot));
  // An edge dragged back onto the node it left was dropped without a word: the author is told
  // why, as for the other edges refused.
  mConnections.append(
      connect(view, &OvQGraphEditorView::edgeDroppedOnItsSource, this, [this](OvQGraphNode*, const QPoint& at) {
        if (shownMaterialization() != nullptr)
          showToolTipAt(at, tr("No edge: an edge cannot start and end on the same node."), graphView());
      }));
}

TvsQLearningActionMaterializationEditorWidget::~TvsQLearningActionMaterializationEditorWidget()
{
  for (const QMetaObject::Connection& connection : qAsConst(mConnections))
    disconnect(connection);
  disconnect(mActionGone);
  if (TvsQLearningActionMaterialization* materialization = shownMaterialization())
    disconnectMaterialization(materialization);
  delete mCreateConditionAction;
  mCreateConditionAction = nullptr;
  delete mDeleteAction;
  mDeleteAction = nullptr;
  delete mEditAction;
  mEditAction = nullptr;
  delete mDuplicateAction;
  mDuplicateAction = nullptr;
  delete mUi;
}

void TvsQLearningActionMaterializationEditorWidget::createTemplates()
{
  mConditionNodeParams.shapeParams = nodeShape(100, 10, QStringLiteral("Condition"), 11);
  mConditionNodeParams.shapeParams.textFlags = Qt::AlignLeft | Qt::AlignTop;
  mConditionNodeParams.hasTooltip = false;

  mLearningMaterialNodeParams.shapeParams = nodeShape(150, 100, QStringLiteral("Learning Material"), 13);
  mLearningMaterialNodeParams.hasTooltip = true;
  mLearningMaterialNodeParams.tooltipDelay = 0.5f;
  OvQGraphNode::ShapeParams& label = mLearningMaterialNodeParams.tooltipParams;
  // Lines of the label wrap at some 260 pixels, the label growing in height: a material's
  // description on one line made it wider than the view, which cut it.
  label.width = 260;
  label.height = 80;
  label.shapeType = 1;
  label.xRadius = 2.0;
  label.yRadius = 2.0;
  label.fitToText = true;
  label.borderColor = Qt::black;
  label.borderWidth = 0.5;
  label.shadowColor = QColor(0, 0, 0, 100);
  label.text = QStringLiteral("Tooltip");
  label.textColor = Qt::black;
  label.font = QFont(QStringLiteral("MS Shell Dlg 2"), 11);
  label.textFlags = Qt::AlignLeft | Qt::TextWordWrap;

  mEdgeParams.color = QColor(QStringLiteral("#E5CF70"));
  mEdgeParams.selectedColor = QColor(QStringLiteral("#1B69B1"));
  mEdgeParams.width = 3.0;
  mEdgeParams.selectedWidth = 4.0;
  mEdgeParams.arrowSize = 12.0;
  mEdgeParams.selectedArrowSize = 15.0;
  mEdgeParams.label = QString();
  mEdgeParams.sourceArrow = false;
  mEdgeParams.targetArrow = false;
  mEdgeParams.curved = true;
  mEdgeParams.curvature = 0.35;
  mEdgeParams.sideAttachment = true;
}

// ---- Showing a learning action ----

OvQGraphEditorView* TvsQLearningActionMaterializationEditorWidget::graphView() const
{
  return mUi->mGraphEditorWidget;
}

TvsQLearningActionMaterialization* TvsQLearningActionMaterializationEditorWidget::shownMaterialization() const
{
  return mLearningAction != nullptr ? mLearningAction->getMaterialization() : nullptr;
}

bool TvsQLearningActionMaterializationEditorWidget::isShownMaterialization(
    const TvsQLearningActionMaterialization* sender) const
{
  return sender != nullptr && sender == shownMaterialization();
}

QPoint TvsQLearningActionMaterializationEditorWidget::viewCentre() const
{
  OvQGraphEditorView* view = mUi->mGraphEditorWidget;
  return view->mapToGlobal(view->rect().center());
}

void TvsQLearningActionMaterializationEditorWidget::showWholeGraph()
{
  // A node added beside the others, or one wider than a narrow view, was cut at the view's
  // edges: the view zooms out as far as the whole drawing needs (it stays as it is while all
  // of it shows).
  OvQGraphEditorView* view = mUi->mGraphEditorWidget;
  fitViewToItems(view, [view] { return view->getGraph()->shownItemsRect(); });
}

void TvsQLearningActionMaterializationEditorWidget::standClear(OvQGraphNode* node) const
{
  moveClearOfOthers(mUi->mGraphEditorWidget, node, mUi->mGraphEditorWidget->getGraph()->getAllNodes(),
                    cStandClearMargin);
}

void TvsQLearningActionMaterializationEditorWidget::connectMaterialization(
    TvsQLearningActionMaterialization* materialization)
{
  using M = TvsQLearningActionMaterialization;
  using W = TvsQLearningActionMaterializationEditorWidget;
  connect(materialization, &M::conditionNodeAdded, this, &W::materializationConditionNodeAdded);
  connect(materialization, &M::conditionNodeUpdated, this, &W::materializationConditionNodeUpdated);
  connect(materialization, &M::learningMaterialNodeAdded, this, &W::materializationLearningMaterialNodeAdded);
  connect(materialization, &M::learningMaterialNodeUpdated, this, &W::materializationLearningMaterialNodeUpdated);
  connect(materialization, &M::nodeRemoved, this, &W::materializationNodeRemoved);
  connect(materialization, &M::edgeAdded, this, &W::materializationEdgeAdded);
  connect(materialization, &M::edgeUpdated, this, &W::materializationEdgeUpdated);
  connect(materialization, &M::edgeRemoved, this, &W::materializationEdgeRemoved);
}

void TvsQLearningActionMaterializationEditorWidget::disconnectMaterialization(
    TvsQLearningActionMaterialization* materialization)
{
  disconnect(materialization, nullptr, this, nullptr);
}

void TvsQLearningActionMaterializationEditorWidget::clear()
{
  mUi->mGraphEditorWidget->getGraph()->clear();
  if (TvsQLearningActionMaterialization* materialization = shownMaterialization())
    disconnectMaterialization(materialization);
  disconnect(mActionGone);
  mLearningAction = nullptr;
}

OvQGraphNode* TvsQLearningActionMaterializationEditorWidget::createLearningMaterialNode(
    const QString& id, const QString& label, const QString& description, const QStringList& interactions,
    const QStringList& categories, const QPoint& globalPos)
{
  TvsQLearningActionMaterialization* materialization = shownMaterialization();
  QVariantMap payload;
  payload.insert(cTypeKey, materialization->getLearningMaterialNodeType());
  payload.insert(cIdKey, id);
  payload.insert(cNameKey, label);
  payload.insert(cDescriptionKey, description);
  payload.insert(cInteractionsKey, interactions);
  payload.insert(cCategoriesKey, categories);
  OvQGraphNode* node = mUi->mGraphEditorWidget->createNode(globalPos, payload);
  if (node == nullptr)
    return nullptr;
  node->setup(mLearningMaterialNodeParams);
  // A material without a name shows "(no name)", as the browser lists it (its box was blank).
  setBoundedText(node->getParams().shapeParams, mLearningMaterialNodeParams.shapeParams, shownMaterialName(label),
                 cMaterialTextWidth);
  node->getParams().tooltipParams.text =
      buildTooltipString(id, description, interactions, getAllowedPlatformAgents(categories));
  return node;
}

OvQGraphNode* TvsQLearningActionMaterializationEditorWidget::createConditionNode(const QString& id,
                                                                                 const QJsonArray& conditions,
                                                                                 const QPoint& globalPos)
{
  TvsQLearningActionMaterialization* materialization = shownMaterialization();
  QVariantMap payload;
  payload.insert(cTypeKey, materialization->getConditionNodeType());
  payload.insert(cIdKey, id);
  payload.insert(cConditionsKey, conditions);
  OvQGraphNode* node = mUi->mGraphEditorWidget->createNode(globalPos, payload);
  if (node == nullptr)
    return nullptr;
  OvQGraphNode::Params params = mConditionNodeParams;
  setConditionText(params.shapeParams, mConditionNodeParams.shapeParams, conditionNodeText(conditions));
  node->setup(params);
  return node;
}

QString TvsQLearningActionMaterializationEditorWidget::conditionNodeText(const QJsonArray& conditions)
{
  // A condition without values reads as its kind, in the author's language, whether it was
  // just made or read from a stored activity (which showed an empty bar).
  const QString text = buildConditionString(conditions);
  return text.isEmpty() ? tr("Condition") : text;
}

void TvsQLearningActionMaterializationEditorWidget::open(TvsQLearningAction* pLearningAction)
{
  clear();
  if (pLearningAction == nullptr)
    return;
  mLearningAction = pLearningAction;
  // The action is destroyed with its materialization (whose connections go with it): nothing
  // of either may be read any more, and the view shows nothing.
  mActionGone = connect(pLearningAction, &QObject::destroyed, this, [this]() {
    mLearningAction = nullptr;
    mUi->mGraphEditorWidget->getGraph()->clear();
  });
  TvsQLearningActionMaterialization* materialization = pLearningAction->getMaterialization();
  if (materialization == nullptr)
    return;
  connectMaterialization(materialization);

  const QPoint centre = viewCentre();
  QMap<QString, OvQGraphNode*> nodes;
  for (const auto& material : materialization->getLearningMaterialNodes()) {
    OvQGraphNode* node = createLearningMaterialNode(material.id, material.label, material.description,
                                                    material.interactions, material.laoCategories, centre);
    if (node != nullptr)
      nodes.insert(material.id, node);
  }
  for (const auto& condition : materialization->getConditionNodes()) {
    const QJsonArray conditions = buildConditionsArray(condition.conditions);
    OvQGraphNode* node = createConditionNode(condition.id, conditions, centre);
    if (node != nullptr)
      nodes.insert(condition.id, node);
  }
  for (const auto& edge : materialization->getEdges()) {
    OvQGraphNode* source = nodes.value(edge.source, nullptr);
    OvQGraphNode* target = nodes.value(edge.target, nullptr);
    if (source == nullptr || target == nullptr)
      continue;
    drawEdge(edge.id, source, target);
  }
  rearrangeGraph();
}

OvQGraphEdge* TvsQLearningActionMaterializationEditorWidget::drawEdge(const QString& id, OvQGraphNode* source,
                                                                      OvQGraphNode* target)
{
  QVariantMap payload;
  payload.insert(cIdKey, id);
  if (OvQGraphEdge* edge = mUi->mGraphEditorWidget->createEdge(source, target, payload))
    return edge;
  // Another edge joins the two already (the same way or back), or a second one runs from a
  // node to itself: drawn beside the other, the author sees each and may delete either. Left
  // out, it went unseen, and the next save kept it.
  OvQGraphEdge* stored = mUi->mGraphEditorWidget->getGraph()->createStoredEdge(source, target);
  if (stored != nullptr) {
    stored->setup(mEdgeParams);
    stored->setData(payload);
  }
  return stored;
}

// ---- Finding items ----

OvQGraphEdge* TvsQLearningActionMaterializationEditorWidget::findEdge(const QString& pId)
{
  for (OvQGraphEdge* edge : mUi->mGraphEditorWidget->getGraph()->getAllEdges())
    if (idOf(edge) == pId)
      return edge;
  return nullptr;
}

OvQGraphNode* TvsQLearningActionMaterializationEditorWidget::findNode(const QString& pId)
{
  for (OvQGraphNode* node : mUi->mGraphEditorWidget->getGraph()->getAllNodes())
    if (idOf(node) == pId)
      return node;
  return nullptr;
}

int TvsQLearningActionMaterializationEditorWidget::createEdgeId()
{
  int largest = 0;
  auto consider = [&largest](const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (ok && value > largest)
      largest = value;
  };
  for (OvQGraphEdge* edge : mUi->mGraphEditorWidget->getGraph()->getAllEdges())
    consider(idOf(edge));
  // Edges of the materialization that the view does not show (their ends are missing) keep
  // their identifiers too: a drawn edge that took one of them would re-point that edge instead
  // of adding its own.
  if (TvsQLearningActionMaterialization* materialization = shownMaterialization())
    for (const auto& edge : materialization->getEdges())
      consider(edge.id);
  return largest + 1;
}

QString TvsQLearningActionMaterializationEditorWidget::drawNodeIdentifier() const
{
  return generateIdentifier();
}

QString TvsQLearningActionMaterializationEditorWidget::newNodeIdentifier() const
{
  TvsQLearningActionMaterialization* materialization = shownMaterialization();
  TvsQLearningActionMaterialization::ConditionNode condition;
  TvsQLearningActionMaterialization::LearningMaterialNode material;
  for (int attempt = 0; attempt < cMaxIdentifierAttempts; ++attempt) {
    const QString candidate = drawNodeIdentifier();
    if (candidate.isEmpty() || mNewNodePositions.contains(candidate))
      continue;
    if (materialization != nullptr && (materialization->getConditionNode(candidate, condition) ||
                                       materialization->getLearningMaterialNode(candidate, material)))
      continue;
    return candidate;
  }
  return QString();
}

// ---- Context menu, double click and the conditions dialog ----

void TvsQLearningActionMaterializationEditorWidget::contextMenuOpenedSlot(QMenu* pContextMenu, const QPoint&,
                                                                          QGraphicsItem* pTarget)
{
  if (pContextMenu == nullptr)
    return;
  if (pTarget == nullptr) {
    pContextMenu->addAction(mCreateConditionAction);
    return;
  }
  TvsQLearningActionMaterialization* materialization = shownMaterialization();
  if (materialization != nullptr && dynamic_cast<OvQGraphNode*>(pTarget) != nullptr &&
      payloadOf(pTarget).value(cTypeKey).toString() == materialization->getConditionNodeType()) {
    pContextMenu->addAction(mEditAction);
    pContextMenu->addAction(mDuplicateAction);
  }
  pContextMenu->addAction(mDeleteAction);
}

void TvsQLearningActionMaterializationEditorWidget::requestConditionNode(const QPoint& p,
                                                                         const QMap<QString, QStringList>& conditions)
{
  const QString id = newNodeIdentifier();
  if (id.isEmpty())
    return;
  mNewNodePositions.insert(id, p);
  shownMaterialization()->setConditionNode(id, conditions);
}

void TvsQLearningActionMaterializationEditorWidget::contextMenuActionTriggeredSlot(QAction* pAction,
                                                                                   const QPoint& pGlobalMousePos,
                                                                                   QGraphicsItem* pTarget)
{
  TvsQLearningActionMaterialization* materialization = shownMaterialization();
  if (pAction == nullptr || materialization == nullptr)
    return;
  auto* node = dynamic_cast<OvQGraphNode*>(pTarget);
  auto* edge = dynamic_cast<OvQGraphEdge*>(pTarget);
  // A condition node is created once its conditions are confirmed: Cancel leaves the graph
  // as it was.
  if (pAction == mCreateConditionAction) {
    QJsonArray conditions;
    if (askConditions(tr("Create Condition"), QJsonArray(), conditions) && shownMaterialization() == materialization)
      requestConditionNode(pGlobalMousePos, buildConditionsMap(QVariant(conditions)));
  } else if (pAction == mDeleteAction) {
    if (edge != nullptr)
      materialization->removeEdge(idOf(edge));
    else if (node != nullptr)
      materialization->removeNode(idOf(node));
  } else if (pAction == mEditAction) {
    if (node != nullptr && payloadOf(node).value(cTypeKey).toString() == materialization->getConditionNodeType())
      editNode(node, pGlobalMousePos);
  } else if (pAction == mDuplicateAction) {
    QJsonArray conditions;
    if (node != nullptr &&
        askConditions(tr("Duplicate"), payloadOf(node).value(cConditionsKey).toJsonArray(), conditions) &&
        shownMaterialization() == materialization)
      requestConditionNode(pGlobalMousePos, buildConditionsMap(QVariant(conditions)));
  }
}

void TvsQLearningActionMaterializationEditorWidget::itemDoubleClickedSlot(QGraphicsItem* pItem,
                                                                          const QPoint& pGlobalMousePos)
{
  if (auto* node = dynamic_cast<OvQGraphNode*>(pItem))
    editNode(node, pGlobalMousePos);
}

void TvsQLearningActionMaterializationEditorWidget::editNode(OvQGraphNode* pNode, const QPoint&)
{
  TvsQLearningActionMaterialization* materialization = shownMaterialization();
  if (pNode == nullptr || materialization == nullptr)
    return;
  const QVariantMap payload = pNode->getData().toMap();
  if (payload.value(cTypeKey).toString() != materialization->getConditionNodeType())
    return;
  const QString id = payload.value(cIdKey).toString();
  QJsonArray conditions;
  if (!askConditions(tr("Edit Condition"), payload.value(cConditionsKey).toJsonArray(), conditions))
    return;
  // The dialog ran an event loop: another action may be shown by now.
  if (shownMaterialization() != materialization)
    return;
  // Conditions given back as they were change nothing, not even how the node is written.
  QMap<QString, QStringList> edited = buildConditionsMap(QVariant(conditions));
  TvsQLearningActionMaterialization::ConditionNode current;
  const bool held = materialization->getConditionNode(id, current);
  TvsQLearningActionMaterialization::ConditionNode stored;
  const TvsQLearningAction* base =
      mDataModel != nullptr
          ? mDataModel->getStore<TvsQLearningAction>()->getBaseElement(mLearningAction->getIdentifier())
          : nullptr;
  if (base != nullptr && base->getMaterialization() != nullptr)
    base->getMaterialization()->getConditionNode(id, stored);
  placeAsStored(edited, held ? current.conditions : QMap<QString, QStringList>(), stored.conditions);
  if (held && sameValueSets(current.conditions, edited))
    return;
  materialization->setConditionNode(id, edited);
}

bool TvsQLearningActionMaterializationEditorWidget::askConditions(const QString& pTitle, const QJsonArray& pConditions,
                                                                  QJsonArray& pResult)
{
  TvsQLAMConditionsEditorDialog dialog(this);
  dialog.setWindowTitle(pTitle);
  dialog.edit(pConditions);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  pResult = dialog.getResult();
  // What the condition held that the dialog does not offer (another tool's category, a value
  // of an older ontology) was never shown there, so never unticked: it stays. A value read as an
  // empty name (a number or an empty text where a name was due) names nothing and goes, as does
  // an entry without its category.
  const QList<TvsQLAMConditionWidget*> panels = dialog.findChildren<TvsQLAMConditionWidget*>();
  QMap<QString, QStringList> result = buildConditionsMap(QVariant(pResult));
  const QMap<QString, QStringList> given = buildConditionsMap(QVariant(pConditions));
  bool kept = false;
  for (auto it = given.constBegin(); it != given.constEnd(); ++it) {
    if (it.key().isEmpty())
      continue;
    const TvsQLAMConditionWidget* panel = nullptr;
    for (const TvsQLAMConditionWidget* candidate : panels)
      if (candidate->getCategory() == it.key())
        panel = candidate;
    for (const QString& value : it.value())
      if (!value.isEmpty() && (panel == nullptr || !panel->offers(value)) && !result.value(it.key()).contains(value)) {
        result[it.key()].append(value);
        kept = true;
      }
  }
  // The values the condition held stand where it held them, those ticked anew after them: an
  // edit accepted untouched gave them in the order of the dialog's trees, which read as a
  // change to save.
  bool reordered = false;
  for (auto it = result.begin(); it != result.end(); ++it) {
    QStringList ordered;
    for (const QString& value : given.value(it.key()))
      if (it.value().contains(value) && !ordered.contains(value))
        ordered.append(value);
    for (const QString& value : qAsConst(it.value()))
      if (!ordered.contains(value))
        ordered.append(value);
    if (ordered != it.value()) {
      it.value() = ordered;
      reordered = true;
    }
  }
  if (kept || reordered)
    pResult = buildConditionsArray(result);
  return true;
}

// ---- Drawing edges ----

void TvsQLearningActionMaterializationEditorWidget::edgeCreatedSlot(OvQGraphEdge* pEdge)
{
  if (pEdge == nullptr)
    return;
  pEdge->setup(mEdgeParams);
  // The rubber-band edge of a right drag comes without payload; the edges made from the
  // materialization carry their identifier already.
  if (!pEdge->getData().toMap().contains(cIdKey)) {
    QVariantMap payload;
    payload.insert(cIdKey, QString::number(createEdgeId()));
    pEdge->setData(payload);
  }
}

void TvsQLearningActionMaterializationEditorWidget::edgeConnectedSlot(OvQGraphEdge* pEdge,
                                                                      const QPoint& pGlobalMousePos)
{
  TvsQLearningActionMaterialization* materialization = shownMaterialization();
  if (pEdge == nullptr || materialization == nullptr)
    return;
  OvQGraph* graph = mUi->mGraphEditorWidget->getGraph();
  if (pEdge->getSourceNode() == nullptr || pEdge->getTargetNode() == nullptr) {
    // Released on a node without becoming its edge: the two are joined already.
    if (pEdge->getSourceNode() != nullptr)
      showToolTipAt(pGlobalMousePos, tr("No edge: these two are joined already."), graphView());
    graph->removeEdge(pEdge);
    return;
  }
  const QString source = idOf(pEdge->getSourceNode());
  const QString target = idOf(pEdge->getTargetNode());
  if (materialization->setEdge(idOf(pEdge), source, target))
    return;
  graph->removeEdge(pEdge);
  // The author is told why, where the edge was dropped.
  const QPair<QString, QString> exclusion = materialization->findExcludedInteraction(source, target);
  TvsQLearningActionMaterialization::LearningMaterialNode material;
  QString reason;
  if (!exclusion.first.isEmpty() && materialization->getLearningMaterialNode(target, material))
    reason = tr("No edge: learners with %1 cannot use \"%2\", which needs %3.")
                 .arg(ontologyTermText(exclusion.first), shownMaterialName(material.label),
                      ontologyTermText(exclusion.second));
  else
    reason = tr("No edge: an edge goes from a Condition to a learning material.");
  showToolTipAt(pGlobalMousePos, plainToolTip(reason), graphView());
}

// ---- Following the materialization ----

void TvsQLearningActionMaterializationEditorWidget::materializationConditionNodeAdded(
    const TvsQLearningActionMaterialization* pSender, const QString& pNodeId)
{
  if (!isShownMaterialization(pSender))
    return;
  TvsQLearningActionMaterialization::ConditionNode condition;
  if (!pSender->getConditionNode(pNodeId, condition))
    return;
  const bool requested = mNewNodePositions.contains(pNodeId);
  const QPoint position = requested ? mNewNodePositions.take(pNodeId) : viewCentre();
  const QJsonArray conditions = buildConditionsArray(condition.conditions);
  OvQGraphNode* node = createConditionNode(pNodeId, conditions, position);
  if (node != nullptr) {
    node->refresh();
    // Made at the pointer near the view's edge, it moves inward until it shows whole; then,
    // with its whole box, clear of the others (a duplicate asked for over its original moves
    // beside it). Moved inward last, it could be pushed back onto a node by the view's edge.
    moveIntoView(mUi->mGraphEditorWidget, node);
    standClear(node);
  }
  showWholeGraph();
}

void TvsQLearningActionMaterializationEditorWidget::materializationConditionNodeUpdated(
    const TvsQLearningActionMaterialization* pSender, const QString& pNodeId)
{
  if (!isShownMaterialization(pSender))
    return;
  TvsQLearningActionMaterialization::ConditionNode condition;
  OvQGraphNode* node = findNode(pNodeId);
  if (!pSender->getConditionNode(pNodeId, condition) || node == nullptr)
    return;
  const QJsonArray conditions = buildConditionsArray(condition.conditions);
  QVariantMap payload = node->getData().toMap();
  payload.insert(cConditionsKey, conditions);
  node->setData(payload);
  setConditionText(node->getParams().shapeParams, mConditionNodeParams.shapeParams, conditionNodeText(conditions));
  node->refresh();
  // Its text shorter or longer, the node shrank or grew: the view follows it as when a node
  // goes or comes.
  refitViewToItems(mUi->mGraphEditorWidget);
  showWholeGraph();
}

void TvsQLearningActionMaterializationEditorWidget::materializationLearningMaterialNodeAdded(
    const TvsQLearningActionMaterialization* pSender, const QString& pNodeId)
{
  if (!isShownMaterialization(pSender))
    return;
  TvsQLearningActionMaterialization::LearningMaterialNode material;
  if (!pSender->getLearningMaterialNode(pNodeId, material))
    return;
  OvQGraphNode* node = createLearningMaterialNode(material.id, material.label, material.description,
                                                  material.interactions, material.laoCategories, viewCentre());
  if (node != nullptr) {
    node->refresh();
    standClear(node);
  }
  showWholeGraph();
}

void TvsQLearningActionMaterializationEditorWidget::materializationLearningMaterialNodeUpdated(
    const TvsQLearningActionMaterialization*, const QString&)
{
}

void TvsQLearningActionMaterializationEditorWidget::materializationNodeRemoved(
    const TvsQLearningActionMaterialization* pSender, const QString& pNodeId)
{
  if (!isShownMaterialization(pSender))
    return;
  OvQGraphNode* node = findNode(pNodeId);
  if (node == nullptr)
    return;
  mUi->mGraphEditorWidget->getGraph()->removeNode(node);
  // What is left shows as large as it may again, unless the author zoomed or panned the view.
  refitViewToItems(mUi->mGraphEditorWidget);
}

void TvsQLearningActionMaterializationEditorWidget::materializationEdgeAdded(
    const TvsQLearningActionMaterialization* pSender, const QString& pEdgeId)
{
  if (!isShownMaterialization(pSender))
    return;
  TvsQLearningActionMaterialization::Edge edge;
  if (!pSender->getEdge(pEdgeId, edge) || findEdge(pEdgeId) != nullptr)
    return;
  OvQGraphNode* source = findNode(edge.source);
  OvQGraphNode* target = findNode(edge.target);
  if (source == nullptr || target == nullptr)
    return;
  // Also between two nodes that an edge joins already: the view alone refused it, and the edge
  // went undrawn.
  if (OvQGraphEdge* shown = drawEdge(edge.id, source, target))
    shown->refresh();
}

void TvsQLearningActionMaterializationEditorWidget::materializationEdgeUpdated(
    const TvsQLearningActionMaterialization* pSender, const QString& pEdgeId)
{
  // An edge set again between other nodes moves there: drawn where it was, it showed an edge
  // the materialization no longer has and hid the one it has.
  if (!isShownMaterialization(pSender))
    return;
  TvsQLearningActionMaterialization::Edge edge;
  if (!pSender->getEdge(pEdgeId, edge))
    return;
  OvQGraphNode* source = findNode(edge.source);
  OvQGraphNode* target = findNode(edge.target);
  OvQGraph* graph = mUi->mGraphEditorWidget->getGraph();
  OvQGraphEdge* drawn = nullptr;
  for (OvQGraphEdge* candidate : graph->getAllEdges()) {
    if (idOf(candidate) != pEdgeId)
      continue;
    if (candidate->getSourceNode() != nullptr && candidate->getTargetNode() != nullptr &&
        idOf(candidate->getSourceNode()) == edge.source && idOf(candidate->getTargetNode()) == edge.target)
      return;
    if (drawn == nullptr)
      drawn = candidate;
  }
  if (drawn != nullptr)
    graph->removeEdge(drawn);
  if (source != nullptr && target != nullptr)
    if (OvQGraphEdge* shown = drawEdge(edge.id, source, target))
      shown->refresh();
}

void TvsQLearningActionMaterializationEditorWidget::materializationEdgeRemoved(const TvsQLearningActionMaterialization*,
                                                                               const QString& pEdgeId)
{
  if (OvQGraphEdge* edge = findEdge(pEdgeId))
    mUi->mGraphEditorWidget->getGraph()->removeEdge(edge);
}

// ---- Browser ----

void TvsQLearningActionMaterializationEditorWidget::refreshLearningMaterialBrowser()
{
  if (mDataModel != nullptr)
    mDataModel->requestAll<TvsQLearningMaterial>();
}

void TvsQLearningActionMaterializationEditorWidget::learningMaterialSelectedInBrowserSlot(
    const TvsQDataElement* pElement)
{
  TvsQLearningActionMaterialization* materialization = shownMaterialization();
  if (pElement == nullptr || materialization == nullptr)
    return;
  const auto* material = qobject_cast<const TvsQLearningMaterial*>(pElement);
  if (material == nullptr)
    return;
  // Drawn already, its node stays as it is (the record takes the material as the browser
  // lists it), and the author is told: the button did nothing, without a word.
  TvsQLearningActionMaterialization::LearningMaterialNode drawn;
  const bool alreadyDrawn = materialization->getLearningMaterialNode(material->getIdentifier(), drawn);
  materialization->setLearningMaterialNode(material);
  if (alreadyDrawn) {
    emit notifyInformation(tr("%1 is in this Learning Activity already").arg(shownMaterialName(material->getName())));
  }
}

// ---- Colours ----

void TvsQLearningActionMaterializationEditorWidget::setConditionColor(const QColor& pColor)
{
  OvQGraphNode::ShapeParams& shape = mConditionNodeParams.shapeParams;
  shape.fillColor = pColor;
  shape.selectedFillColor = pColor;
  shape.textColor = OvApplication::OvStyleParameters::getContrastBWColor(pColor);
  TvsQLearningActionMaterialization* materialization = shownMaterialization();
  if (materialization == nullptr)
    return;
  for (OvQGraphNode* node : mUi->mGraphEditorWidget->getGraph()->getAllNodes()) {
    if (payloadOf(node).value(cTypeKey).toString() != materialization->getConditionNodeType())
      continue;
    colourNode(node->getParams().shapeParams, pColor);
    node->refresh();
  }
}

void TvsQLearningActionMaterializationEditorWidget::setLearningMaterialColor(const QColor& pColor)
{
  OvQGraphNode::ShapeParams& shape = mLearningMaterialNodeParams.shapeParams;
  shape.fillColor = pColor;
  shape.selectedFillColor = pColor;
  shape.textColor = OvApplication::OvStyleParameters::getContrastBWColor(pColor);
  mLearningMaterialNodeParams.tooltipParams.fillColor = pColor.lighter(125);
  TvsQLearningActionMaterialization* materialization = shownMaterialization();
  if (materialization == nullptr)
    return;
  for (OvQGraphNode* node : mUi->mGraphEditorWidget->getGraph()->getAllNodes()) {
    if (payloadOf(node).value(cTypeKey).toString() != materialization->getLearningMaterialNodeType())
      continue;
    colourNode(node->getParams().shapeParams, pColor);
    node->getParams().tooltipParams.fillColor = pColor.lighter(125);
    node->refresh();
  }
}

void TvsQLearningActionMaterializationEditorWidget::setGraphEditorBackgroundColor(const QColor& pColor)
{
  mUi->mGraphEditorWidget->setBackgroundBrush(QBrush(pColor, Qt::SolidPattern));
}

} // namespace Talvessa
