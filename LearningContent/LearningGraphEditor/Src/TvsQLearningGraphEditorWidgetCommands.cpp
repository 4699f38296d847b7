// The tool-button commands: new graph, open dialog, saving on the server and in files,
// metadata and help.

#include "LearningGraphEditor/TvsQLearningGraphEditorWidget.h"
#include "Core/TvsJsonDocument.h"

#include "Core/TvsQLearningContentDataModel.h"
#include "EditionToolsCommon/TvsQDataElementListDialog.h"
#include "EditionToolsCommon/TvsQMetadataEditorDialog.h"
#include "EditionToolsCommon/TvsViewFitting.h"
#include "ui_TvsQLearningGraphEditorWidget.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>

#include <utility>

using namespace Talvessa;

namespace {

using Model = TvsQLearningContentDataModel;
using Self = TvsQLearningGraphEditorWidget;

// Why the graph of a file cannot be edited, in the author's words; empty when it can. The
// editor writes only graphs that keep these rules; one that breaks them (a file damaged or
// written by hand) was drawn without what it broke while keeping it, hidden and out of the
// author's reach, for the next save to the server.
QString graphFault(const QJsonObject& graph)
{
  const QJsonValue vertices = graph.value(QStringLiteral("vertices"));
  const QJsonValue edges = graph.value(QStringLiteral("edges"));
  if ((!vertices.isUndefined() && !vertices.isArray()) || (!edges.isUndefined() && !edges.isArray()))
    return TvsQLearningGraphEditorWidget::tr("its vertices or edges are not lists");
  QHash<QString, QString> types;
  for (const QJsonValue& value : vertices.toArray()) {
    const QString id = value.toObject().value(QStringLiteral("_id")).toString();
    if (id.isEmpty())
      return TvsQLearningGraphEditorWidget::tr("a vertex has no identifier");
    if (types.contains(id))
      return TvsQLearningGraphEditorWidget::tr("two vertices share the identifier %1").arg(id);
    types.insert(id, value.toObject().value(QStringLiteral("type")).toString());
  }
  for (const QJsonValue& value : edges.toArray()) {
    const QJsonObject edge = value.toObject();
    const QString id = edge.value(QStringLiteral("_id")).toString();
    const QString source = edge.value(QStringLiteral("_outV")).toString();
    const QString target = edge.value(QStringLiteral("_inV")).toString();
    if (!types.contains(source) || !types.contains(target))
      return TvsQLearningGraphEditorWidget::tr("the edge %1 joins a vertex the graph does not hold").arg(id);
    if (types.value(target) == QStringLiteral("SLA"))
      return TvsQLearningGraphEditorWidget::tr("the edge %1 leads into a Learning objective").arg(id);
  }
  return QString();
}

} // namespace

void TvsQLearningGraphEditorWidget::newButtonClickedSlot()
{
  confirmOpenEdits();
  if (mLearningGraph != nullptr && mDataModel != nullptr &&
      !leaveChanges(hasUnsavedChanges(), tr("Learning Scenario"), mLearningGraph->getName()))
    return;
  createNew();
}

void TvsQLearningGraphEditorWidget::discardChanges()
{
  if (mLearningGraph == nullptr || mDataModel == nullptr)
    return;
  // The atoms renamed through the nodes and not saved since take their names back (kept, the
  // rename stayed, marked in the objective's tab, and was saved with it); their other changes
  // are their own editors' to keep or discard. An atom renamed again since in another tab (its
  // own) keeps that name: it is no longer this graph's rename, and taking it back lost the
  // author's later edit there without a word.
  auto* atoms = mDataModel->getStore<TvsQSmartLearningAtom>();
  for (auto it = mNamesBeforeRename.cbegin(); atoms != nullptr && it != mNamesBeforeRename.cend(); ++it)
    if (mDataModel->hasLocalChanges<TvsQSmartLearningAtom>(it.key()))
      if (TvsQSmartLearningAtom* atom = atoms->findLocalCopy(it.key()))
        if (atom->getName() == mNamesGivenHere.value(it.key()))
          atom->setName(it.value());
  mNamesBeforeRename.clear();
  mNamesGivenHere.clear();
  // The drawing follows: an editor that stays (the window's close cancelled at a later tab)
  // drew the discarded weights and nodes, no longer counted as changes.
  if (mDataModel->discardLocalChanges<TvsQLearningGraph>(mLearningGraph->getIdentifier()))
    edit(mLearningGraph);
}

void TvsQLearningGraphEditorWidget::openButtonClickedSlot()
{
  if (mDataModel == nullptr)
    return;
  auto* store = mDataModel->getStore<TvsQLearningGraph>();
  if (store == nullptr)
    return;
  // An open still waiting for its answer is no longer followed. A save waiting for its
  // reply still is: its outcome must reach the user.
  disconnect(mDataModel, &Model::learningGraphUpdated, this, &Self::openRequestReceived);

  chooseElementToOpen<TvsQLearningGraph>(
      &Model::anonymousLearningGraphUpdated, &TvsQDataElementListWidget::addElement,
      {tr("Learning Scenarios"), tr("Select a Learning Scenario: "), tr("Open this Learning Scenario in the editor."),
       tr("Refresh the list of Learning Scenarios."), tr("Type in a text to filter Learning Scenarios by name."),
       tr("This is the list of all Learning Scenarios currently stored on the server. Hover "
          "over one and click Open to open it in the editor.")});
  connect(mDataModel, &Model::learningGraphUpdated, this, &Self::openRequestReceived);
}

void TvsQLearningGraphEditorWidget::refreshLearningGraphBrowser()
{
  if (mDataModel != nullptr)
    mDataModel->requestAll<TvsQLearningGraph>();
}

void TvsQLearningGraphEditorWidget::openFileButtonClickedSlot()
{
  // The file's graph replaces the one shown: its changes, and what an edit still open holds,
  // are asked about as for New.
  const QString path = askOpenFilePath({tr("GRAPHSON files (*.graphson)")});
  if (path.isEmpty())
    return;
  const QString failure = tr("FAILURE: %1 could not be opened as a Learning Scenario (%2)");
  // A damaged graph is told before the changes shown are asked about, and changes nothing.
  QJsonDocument document;
  if (readElementFile(path, document, TvsQLearningGraph::msLearningGraphNamePropertyName) == RET_SUCCESS)
    if (const QString fault = graphFault(document.object()); !fault.isEmpty())
      return notifyFailure(failure.arg(path, fault));
  confirmOpenEdits();
  openElementFile(path, failure, TvsQLearningGraph::msLearningGraphNamePropertyName, mLearningGraph != nullptr,
                  hasUnsavedChanges(), tr("Learning Scenario"),
                  mLearningGraph != nullptr ? mLearningGraph->getName() : QString(),
                  [this](const QString& pPath) { return loadGraphFromFile(pPath); });
}

TvsRetCode TvsQLearningGraphEditorWidget::loadGraphFromFile(const QString& pPath)
{
  QJsonDocument document;
  if (const TvsRetCode read = readElementFile(pPath, document, TvsQLearningGraph::msLearningGraphNamePropertyName);
      read != RET_SUCCESS)
    return read;
  if (!graphFault(document.object()).isEmpty())
    return RET_PARSE_ERROR;
  if (mDataModel == nullptr)
    return RET_FAILURE;
  TvsQLearningGraph* graph = mDataModel->createLocalCopyFromDocument<TvsQLearningGraph>(document);
  if (graph == nullptr)
    return RET_FAILURE;
  // The loaded graph was never on the server, yet its working copy equals its base element:
  // marked as unsaved, the next save creates it (it sent nothing and said nothing, and the
  // tab closed without asking).
  mDataModel->getStore<TvsQLearningGraph>()->unconfirmedCommits.insert(graph->getIdentifier());
  mContentId = graph->getIdentifier();
  edit(graph);
  // Each load makes a new graph: the one the previous load made goes once nothing shows it,
  // unless it was saved since (its commit sent or confirmed), so that loading file after file
  // keeps memory bounded.
  const QString previous = std::exchange(mFileGraphId, graph->getIdentifier());
  if (!previous.isEmpty())
    mDataModel->releaseNewElement<TvsQLearningGraph>(previous);
  return RET_SUCCESS;
}

void TvsQLearningGraphEditorWidget::saveFileButtonClickedSlot()
{
  // The file takes what an edit still open holds, and is proposed under the name typed.
  confirmOpenEdits();
  const QString proposed = mLearningGraph != nullptr ? mLearningGraph->getName() : QString();
  const QString path = askSaveFilePath(proposed, tr("GRAPHSON files (*.graphson)"));
  if (path.isEmpty() || mLearningGraph == nullptr)
    return;
  notifyFileSaveResult(mLearningGraph->getName(), path, saveGraphToFile(path));
}

TvsRetCode TvsQLearningGraphEditorWidget::saveGraphToFile(const QString& pPath)
{
  if (mLearningGraph == nullptr)
    return RET_NO_ELEMENT;
  return writeJsonToFile(pPath, QJsonDocument(mLearningGraph->getData()));
}

void TvsQLearningGraphEditorWidget::saveButtonClickedSlot()
{
  confirmOpenEdits();
  if (mLearningGraph == nullptr || mDataModel == nullptr)
    return;
  const SavedElement graph(DT_LEARNING_GRAPH, mLearningGraph->getIdentifier());
  QList<SavedElement> candidates{graph};
  candidates.append(dependencies());
  save();
  // The report waits for every reply to what went out (the graph's, its objectives' and their
  // activities'); the name is that of the graph saved, which the editor may have left since. A
  // save that sent nothing leaves nothing waiting, and the press is answered.
  if (!reportSave(graph, mLearningGraph->getName(), candidates))
    notifyNothingToSave(mLearningGraph->getName());
}

void TvsQLearningGraphEditorWidget::save()
{
  if (mLearningGraph == nullptr || mDataModel == nullptr)
    return;
  mDataModel->commit<TvsQLearningGraph>(mLearningGraph->getIdentifier(), false);
  // The graph's commit sends its changed objectives (their changed activities first); when it
  // had nothing to send, an objective or activity whose change the server has not taken (a
  // refused save) goes on its own.
  for (const SavedElement& element : changedDependencies()) {
    if (element.first == DT_SMART_LEARNING_ATOM) {
      if (!mDataModel->getStore<TvsQSmartLearningAtom>()->isCommitInFlight(element.second))
        mDataModel->commit<TvsQSmartLearningAtom>(element.second, false);
    } else if (!mDataModel->getStore<TvsQLearningAction>()->isCommitInFlight(element.second)) {
      mDataModel->commit<TvsQLearningAction>(element.second, false);
    }
  }
}

void TvsQLearningGraphEditorWidget::learningGraphCommited(const TvsQLearningGraph* pLearningGraph,
                                                          const RequestMetaData& pRequestMetaData)
{
  // The reports of this editor's saves follow the model's committed signals themselves; a reply
  // handed to this slot is taken as they take one.
  takeCommitReply(DT_LEARNING_GRAPH, pLearningGraph, pRequestMetaData);
}

void TvsQLearningGraphEditorWidget::metadataButtonClickedSlot()
{
  TvsQMetadataEditorDialog dialog(mLearningGraph, this);
  dialog.setWindowTitle(tr("Metadata edition"));
  dialog.exec();
}

void TvsQLearningGraphEditorWidget::helpButtonClickedSlot()
{
  showHelpBelow(mUi->mHelpButton);
}
