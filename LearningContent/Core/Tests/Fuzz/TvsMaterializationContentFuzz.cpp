// Reads arbitrary bytes as the graph text of a learning action's materialization, the text
// that the "content" of the nested object holds encoded, the way a learning action from the
// server or from a local file arrives; then reads, edits and writes the graph through the
// materialization's operations. Any outcome but a crash, a hang, a sanitizer report or a
// broken rule below is acceptable.

#include "TvsFuzzSupport.h"

#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningActionMaterialization.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

using namespace Talvessa;

namespace {

using Materialization = TvsQLearningActionMaterialization;

// The graph written and read again is the same graph. Not for a graph holding a NUL character:
// of two keys that agree up to one, the reader keeps only the later (Core/TvsJsonDocument.h).
void requireSameGraphAfterReading(const QJsonObject& written, const Materialization& materialization)
{
  const QByteArray text = QByteArray::fromBase64(written.value(QStringLiteral("content")).toString().toLatin1());
  if (text.contains("\\u0000"))
    return;
  Materialization copy;
  copy.setData(written);
  TvsFuzzSupport::require(copy.compare(&materialization));
  TvsFuzzSupport::require(materialization.compare(&copy));
}

void requireSameGraphAfterWriting(Materialization& materialization)
{
  requireSameGraphAfterReading(materialization.getData(), materialization);
}

void edit(Materialization& materialization)
{
  const QList<Materialization::ConditionNode> conditions = materialization.getConditionNodes();
  const QList<Materialization::LearningMaterialNode> materials = materialization.getLearningMaterialNodes();
  const QList<Materialization::Edge> edges = materialization.getEdges();
  Materialization::ConditionNode condition;
  Materialization::LearningMaterialNode material;
  Materialization::Edge edge;
  if (!conditions.isEmpty()) {
    TvsFuzzSupport::require(materialization.getConditionNode(conditions.first().id, condition));
    materialization.setConditionNode(condition.id, condition.conditions);
  }
  if (!materials.isEmpty()) {
    TvsFuzzSupport::require(materialization.getLearningMaterialNode(materials.first().id, material));
    materialization.setLearningMaterialNode(material.id, material.label, material.description, material.interactions,
                                            material.laoCategories);
  }
  if (!edges.isEmpty()) {
    TvsFuzzSupport::require(materialization.getEdge(edges.first().id, edge));
    materialization.setEdge(edge.id, edge.source, edge.target);
  }
  requireSameGraphAfterWriting(materialization);

  if (!conditions.isEmpty() && !materials.isEmpty())
    materialization.setEdge(QStringLiteral("0000000000000000000000e3"), conditions.last().id, materials.last().id);
  materialization.setConditionNode(QStringLiteral("0000000000000000000000c3"),
                                   {{QStringLiteral("Global_disabilities"), {QStringLiteral("Visual_impairment")}}});
  if (!materials.isEmpty())
    materialization.setEdge(QStringLiteral("0000000000000000000000e4"), QStringLiteral("0000000000000000000000c3"),
                            materials.first().id);
  if (!edges.isEmpty())
    materialization.removeEdge(edges.last().id);
  if (!materials.isEmpty())
    materialization.removeNode(materials.last().id);
  requireSameGraphAfterWriting(materialization);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  TvsFuzzSupport::startApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
  const QJsonObject nested{{QStringLiteral("_id"), QStringLiteral("0000000000000000000000b1")},
                           {QStringLiteral("content"), QString::fromLatin1(text.toBase64())}};
  const QJsonObject document{{QStringLiteral("_id"), QStringLiteral("0000000000000000000000a1")},
                             {QStringLiteral("name"), QStringLiteral("Action")},
                             {QStringLiteral("learning_action_materialization"), nested}};
  TvsFuzzSupport::Model fixture;
  TvsQLearningAction* action = fixture.model->createLocalCopyFromDocument<TvsQLearningAction>(QJsonDocument(document));
  TvsFuzzSupport::require(action != nullptr && action->getMaterialization() != nullptr);
  edit(*action->getMaterialization());
  // What goes to the server holds the edited graph.
  requireSameGraphAfterReading(action->getData().value(QStringLiteral("learning_action_materialization")).toObject(),
                               *action->getMaterialization());
  fixture.model->commit<TvsQLearningAction>(action->getIdentifier(), false);
  return 0;
}
