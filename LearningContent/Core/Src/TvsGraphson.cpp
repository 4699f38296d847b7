/*
 * Looks up and removes vertices and edges in a graph held as one JSON object with an array for
 * each kind. Lookups scan linearly and give a position, which the removals use at once on a copy
 * of the array; the copy must be inserted back, as value() does not refer into the object.
 * Removing a vertex also drops its edges.
 */
#include "Core/TvsGraphson.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

const QString cVerticesKey = QStringLiteral("vertices");
const QString cEdgesKey = QStringLiteral("edges");
const QString cVertexIdentifierKey = QStringLiteral("_id");
const QString cEdgeIdentifierKey = QStringLiteral("_id");
const QString cEdgeSourceKey = QStringLiteral("_outV");
const QString cEdgeTargetKey = QStringLiteral("_inV");

// Gives the first match, so of duplicates only the earliest is found; index is -1 when there is
// none.
bool findIdentifier(const QJsonArray& array, const QString& identifierKey, const QString& id, int& index)
{
  for (int position = 0; position < array.size(); ++position) {
    // A missing or non-string identifier reads as an empty string, so an empty id matches such an
    // element.
    if (array.at(position).toObject().value(identifierKey).toString() == id) {
      index = position;
      return true;
    }
  }
  index = -1;
  return false;
}

} // namespace

namespace Talvessa {

bool hasGraphsonNode(const QJsonObject& data, const QString& id, int& index)
{
  return findIdentifier(data.value(cVerticesKey).toArray(), cVertexIdentifierKey, id, index);
}

bool hasGraphsonEdge(const QJsonObject& data, const QString& id, int& index)
{
  return findIdentifier(data.value(cEdgesKey).toArray(), cEdgeIdentifierKey, id, index);
}

// Existing vertices and edges are discarded; other keys stay.
void initializeGraphsonObject(QJsonObject& data)
{
  data.insert(cVerticesKey, QJsonArray());
  data.insert(cEdgesKey, QJsonArray());
}

void removeGraphsonEdge(QJsonObject& data, const QString& id)
{
  int index = -1;
  if (!hasGraphsonEdge(data, id, index))
    return;
  QJsonArray edges = data.value(cEdgesKey).toArray();
  edges.removeAt(index);
  data.insert(cEdgesKey, edges);
}

void removeGraphsonNode(QJsonObject& data, const QString& id)
{
  int index = -1;
  if (!hasGraphsonNode(data, id, index))
    return;
  QJsonArray vertices = data.value(cVerticesKey).toArray();
  // Read before removeAt, after which index names the following vertex or none.
  const QString vertexId = vertices.at(index).toObject().value(cVertexIdentifierKey).toString();
  vertices.removeAt(index);
  data.insert(cVerticesKey, vertices);

  // The edges that enter or leave it go where they stand: removed by identifier, an edge that
  // shares one with an earlier edge took that one instead and stayed without its vertex.
  const QJsonArray edges = data.value(cEdgesKey).toArray();
  QJsonArray kept;
  for (const QJsonValue& value : edges) {
    const QJsonObject edge = value.toObject();
    // A self-loop matches on both ends and is dropped once.
    if (edge.value(cEdgeTargetKey).toString() != vertexId && edge.value(cEdgeSourceKey).toString() != vertexId)
      kept.append(value);
  }
  if (kept.size() != edges.size())
    data.insert(cEdgesKey, kept);
}

} // namespace Talvessa
