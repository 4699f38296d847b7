#pragma once

// Edge identifiers of the graph documents shared by the graph element classes; not part of
// the library's interface.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

namespace Talvessa {
namespace GraphsonIdentifiers {

// An edge is known by its identifier alone (removing, weighing and moving it): the second and
// later edges that repeat one, which a file or another tool may hold, take the first numbers
// no edge uses, in array order, so that each is changed on its own. The same object always gives
// the same numbers.
inline void giveRepeatedEdgesTheirOwnIdentifiers(QJsonObject& data)
{
  const QString edgesKey = QStringLiteral("edges");
  const QString identifierKey = QStringLiteral("_id");
  QJsonArray edges = data.value(edgesKey).toArray();
  QSet<QString> used;
  QList<int> repeated;
  for (int i = 0; i < edges.size(); ++i) {
    const QString id = edges.at(i).toObject().value(identifierKey).toString();
    if (used.contains(id) && edges.at(i).isObject())
      repeated.append(i);
    else
      used.insert(id);
  }
  if (repeated.isEmpty())
    return;
  qint64 number = 0;
  for (const int index : qAsConst(repeated)) {
    QString id;
    do
      id = QString::number(++number);
    while (used.contains(id));
    used.insert(id);
    QJsonObject edge = edges.at(index).toObject();
    edge.insert(identifierKey, id);
    edges.replace(index, edge);
  }
  data.insert(edgesKey, edges);
}

} // namespace GraphsonIdentifiers
} // namespace Talvessa
