#pragma once

// Keys and kinds of the data that the learning-graph editor attaches to every drawn node and
// edge (a QVariant map), shared by the editor's sources only.

#include <QString>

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
