#pragma once

// Keys and kinds of the data that the learning-graph editor attaches to every drawn node and
// edge (a QVariant map), shared by the editor's sources only.

#include <QString>
#include <QVariant>

namespace Talvessa {
namespace GraphItemData {

inline QString id()
{
  return QStringLiteral("Id");
}
inline QString type()
{
  return QStringLiteral("Type");
}
inline QString name()
{
  return QStringLiteral("Name");
}
inline QString loading()
{
  return QStringLiteral("Loading");
}
// Set on the node of an element the graph refers to and the server does not hold.
inline QString missing()
{
  return QStringLiteral("Missing");
}
// A node that shows no element yet or any more (loading, or missing): it can only be deleted.
inline bool isPlaceholder(const QVariantMap& data)
{
  return data.value(loading()).toBool() || data.value(missing()).toBool();
}
inline QString weight()
{
  return QStringLiteral("Weight");
}
inline QString learningGoalType()
{
  return QStringLiteral("LEARNING_GOAL");
}
inline QString smartLearningAtomType()
{
  return QStringLiteral("SLA");
}

} // namespace GraphItemData
} // namespace Talvessa
