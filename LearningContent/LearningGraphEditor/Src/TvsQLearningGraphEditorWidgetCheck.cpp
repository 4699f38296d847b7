// The check of the edited graph: every learning objective holds a learning activity, and
// every such activity has an execution with at least one vertex.

#include "LearningGraphEditor/TvsQLearningGraphEditorWidget.h"
#include "Core/TvsJsonDocument.h"

#include "Core/TvsQLearningContentDataModel.h"
#include "QGraphEditor/OvQGraphNode.h"
#include "LearningGraphEditor/Src/TvsGraphItemData.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <iostream>

using namespace Talvessa;

namespace {

// The vertices of an action's execution: its materialization's graph document, Base64 text
// under "content". Anything that does not decode or parse has no vertex: decoded as the model
// decodes it, strictly, for a lenient reading skips what is not Base64 and could find a graph
// in a text of which the model holds none.
QList<QVariant> executionVertices(const QMap<QString, QVariant>& action)
{
  // Each lookup falls back to an empty value: a missing or differently typed materialization gives
  // an empty map, and the type test below then ends in an empty list.
  const QVariantMap materialization = action.value(QStringLiteral("learning_action_materialization")).toMap();
  const QVariant text = materialization.value(QStringLiteral("content"));
  if (text.userType() != QMetaType::QString)
    return {};
  const QByteArray::FromBase64Result content = QByteArray::fromBase64Encoding(
      text.toString().toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  // The result converts to false when strict decoding stopped at an error; only a complete
  // decoding may be dereferenced and parsed.
  if (!content)
    return {};
  // A document that is no JSON object gives an empty object here, hence no vertices.
  const QJsonObject document = Talvessa::parseJsonDocument(*content).object();
  return document.toVariantMap().value(QStringLiteral("vertices")).toList();
}

} // namespace

// Runs the check and records its outcome in the graph's "Availability": "Completed" when it
// passes, "Draft" when it fails. A run that stopped at an element still being read records
// nothing.
void TvsQLearningGraphEditorWidget::checkGraphButtonClickedSlot()
{
  // Each check click writes this line on the standard output, with or without a graph.
  std::cout << "Checking Graph" << std::endl;
  if (mLearningGraph == nullptr)
    return;
  // A working copy: the inserts below reach the learning graph only through setData() at the end.
  QJsonObject graph = mLearningGraph->getData();
  // Cleared for each run, since the nested checks only ever set it; left over from an earlier
  // click, it would keep this run's result from being recorded.
  mCheckMetReadInFlight = false;
  const bool valid = checkLGValidity(graph);
  // Not read yet is no fault of the graph: recorded as a draft, a complete graph became one (a
  // change the author never made) when checked while it was being opened.
  if (mCheckMetReadInFlight)
    return;
  if (valid) {
    emit notifyInformation(tr("The Learning Scenario '%1' is valid").arg(shownName(mLearningGraph->getName())));
    graph.insert(QStringLiteral("Availability"), QStringLiteral("Completed"));
  } else {
    // No notice is sent here, because the nested check that returned false has already sent one
    // naming the element.
    graph.insert(QStringLiteral("Availability"), QStringLiteral("Draft"));
  }
  mLearningGraph->setData(graph);
}

// Goes down from the graph to its objectives and their activities and stops at the first failure,
// so one click reports one problem. With three objectives of which the second has no activity, the
// third is not looked at. A graph without an "SLA" vertex passes.
bool TvsQLearningGraphEditorWidget::checkLGValidity(const QJsonObject& graph)
{
  // Belong to this run only; nothing reads them afterwards.
  QStringList paTypes;
  QList<QMap<QString, QVariant>> actions;
  const QList<QVariant> vertices = graph.toVariantMap().value(QStringLiteral("vertices")).toList();
  for (const QVariant& vertex : vertices) {
    const QVariantMap map = vertex.toMap();
    if (map.value(QStringLiteral("type")).toString() != QStringLiteral("SLA"))
      continue;
    if (!checkSLAValidity(map.value(QStringLiteral("_id")).toString(), paTypes, actions))
      return false;
  }
  return true;
}

// Checks one objective and, through checkLAValidity(), each activity it lists. Without a local
// copy the outcome is false, but the notice tells three cases apart: still being read, marked
// missing on its drawn node, or otherwise unreadable. Only the first sets mCheckMetReadInFlight
// and so leaves the graph's data as it is.
bool TvsQLearningGraphEditorWidget::checkSLAValidity(const QString& id, QStringList& paTypes,
                                                     QList<QMap<QString, QVariant>>& actions)
{
  auto* store = mDataModel != nullptr ? mDataModel->getStore<TvsQSmartLearningAtom>() : nullptr;
  TvsQSmartLearningAtom* atom = store != nullptr ? store->getLocalCopy(id) : nullptr;
  if (atom == nullptr) {
    if (mDataModel != nullptr && mDataModel->isReadInFlight<TvsQSmartLearningAtom>(id)) {
      mCheckMetReadInFlight = true;
      emit notifyInformation(
          tr("The Learning Objective '%1' is still being read from the server: check again once it has arrived.")
              .arg(id));
      return false;
    }
    bool missing = false;
    // Several nodes may carry the identifier; one marked missing is enough to advise deletion.
    for (const OvApplication::OvQGraphNode* node : nodesCarrying(id))
      missing = missing || node->getData().toMap().value(GraphItemData::missing()).toBool();
    emit notifyInformation(
        missing ? tr("The Learning Objective '%1' is not on the server: delete it from the Learning Scenario.").arg(id)
                : tr("The Learning Objective '%1' could not be read from the server.").arg(id));
    return false;
  }
  const QVariantMap data = atom->getData().toVariantMap();
  const QList<QVariant> records = data.value(QStringLiteral("LEARNING_ACTIONS")).toList();
  if (records.isEmpty()) {
    emit notifyInformation(tr("The Learning Objective '%1' must contain a Learning Activity to be valid")
                               .arg(shownName(data.value(QStringLiteral("SLA_NAME")).toString())));
    return false;
  }
  for (const QVariant& record : records)
    if (!checkLAValidity(record.toMap().value(QStringLiteral("_id")).toString(), paTypes, actions))
      return false;
  return true;
}

// An activity passes when its execution decodes to at least one vertex, of whatever type. As for
// objectives, a read still under way returns false with mCheckMetReadInFlight set, so that the
// caller does not record a draft.
bool TvsQLearningGraphEditorWidget::checkLAValidity(const QString& id, QStringList&,
                                                    QList<QMap<QString, QVariant>>& actions)
{
  auto* store = mDataModel != nullptr ? mDataModel->getStore<TvsQLearningAction>() : nullptr;
  TvsQLearningAction* action = store != nullptr ? store->getLocalCopy(id) : nullptr;
  if (action == nullptr) {
    if (mDataModel != nullptr && mDataModel->isReadInFlight<TvsQLearningAction>(id)) {
      mCheckMetReadInFlight = true;
      emit notifyInformation(
          tr("The Learning Activity '%1' is still being read from the server: check again once it has arrived.")
              .arg(id));
      return false;
    }
    emit notifyInformation(tr("The Learning Activity '%1' could not be read from the server.").arg(id));
    return false;
  }
  const QVariantMap data = action->getData().toVariantMap();
  actions.append(data);
  if (executionVertices(data).isEmpty()) {
    emit notifyInformation(tr("The Learning Activity '%1' must contain an execution to be valid")
                               .arg(shownName(data.value(QStringLiteral("name")).toString())));
    return false;
  }
  return true;
}

// Collects the values of the "Actuator" conditions on all "CONDITION" vertices, without duplicates
// and in the order first met. Vertices ["A", "B"] and ["B", "C"] give A, B, C.
QList<QVariant> TvsQLearningGraphEditorWidget::getPAconditionlist(const QList<QVariant>& vertices)
{
  QList<QVariant> values;
  for (const QVariant& vertex : vertices) {
    const QVariantMap map = vertex.toMap();
    if (map.value(QStringLiteral("type")).toString() != QStringLiteral("CONDITION"))
      continue;
    for (const QVariant& condition : map.value(QStringLiteral("conditions")).toList()) {
      const QVariantMap entry = condition.toMap();
      if (entry.value(QStringLiteral("type")).toString() != QStringLiteral("Actuator"))
        continue;
      for (const QVariant& value : entry.value(QStringLiteral("values")).toList())
        if (!values.contains(value))
          values.append(value);
    }
  }
  return values;
}

// Adds to the given list and keeps what it holds, so calls for several executions build up one
// union.
void TvsQLearningGraphEditorWidget::extractPATypeFromMaterializationCondition(QStringList& types,
                                                                              const QList<QVariant>& vertices)
{
  for (const QVariant& value : getPAconditionlist(vertices)) {
    const QString text = value.toString();
    // Compared again as text, because the list may hold types from earlier calls; case counts, so
    // "Robot" and "robot" are two types.
    if (!types.contains(text, Qt::CaseSensitive))
      types.append(text);
  }
}

// True when the action's execution names every required type, not just one of them. Required A and
// B against values A and C fails with a notice about B, the first one absent. An execution without
// any "Actuator" value fails even when nothing is required.
bool TvsQLearningGraphEditorWidget::isPATypeInLearningActionMaterialization(QStringList& requiredTypes,
                                                                            const QMap<QString, QVariant>& action)
{
  const QString name = shownName(action.value(QStringLiteral("name")).toString());
  const QList<QVariant> values = getPAconditionlist(executionVertices(action));
  if (values.isEmpty()) {
    emit notifyInformation(
        tr("The Learning Activity '%1' execution must contain a PA condition to be valid").arg(name));
    return false;
  }
  QStringList texts;
  for (const QVariant& value : values)
    texts.append(value.toString());
  for (const QString& type : requiredTypes) {
    if (!texts.contains(type, Qt::CaseSensitive)) {
      // Both texts go into one arg() call, which fills the two places at once; with chained calls,
      // a "%2" inside the activity's name would be replaced by the type.
      emit notifyInformation(
          tr("The Learning Activity '%1' execution must contain a condition '%2' to be valid").arg(name, type));
      return false;
    }
  }
  return true;
}
