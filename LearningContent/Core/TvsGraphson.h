#pragma once

#include "Core/TvsCoreExport.h"

#include <QJsonObject>
#include <QString>

// The graph document form shared by learning graphs and materializations: "vertices" and
// "edges" arrays of objects identified by "_id", edges joining "_outV" to "_inV". Arrays keep
// insertion order; a missing array reads as empty.
namespace Talvessa {

// Position of the first vertex (edge) whose "_id" equals id, or -1 and false.
TVS_CORE_API bool hasGraphsonNode(const QJsonObject& data, const QString& id, int& index);
TVS_CORE_API bool hasGraphsonEdge(const QJsonObject& data, const QString& id, int& index);

// Empties both arrays; other keys of the object stay.
TVS_CORE_API void initializeGraphsonObject(QJsonObject& data);

// Removes the first edge with that identifier, if any.
TVS_CORE_API void removeGraphsonEdge(QJsonObject& data, const QString& id);
// Removes the vertex and every edge that enters or leaves it.
TVS_CORE_API void removeGraphsonNode(QJsonObject& data, const QString& id);

} // namespace Talvessa
