#pragma once

#include "ContentServer/TvsContentStore.h"

#include <QJsonObject>
#include <QList>
#include <QPair>

namespace Talvessa {

// The scenario a new content server starts with: one learning graph of two learning goals
// and three smart learning atoms, the atoms with their learning actions, each action with a
// materialization that leads to one of three learning materials. Every element is in the
// JSON form the authoring application reads; identifiers are fixed, so that the sample is
// the same on every machine.
namespace TvsSampleScenario {

QList<QPair<TvsContentStore::Kind, QJsonObject>> getElements();

extern const char* const cLearningGraphId;

} // namespace TvsSampleScenario

} // namespace Talvessa
