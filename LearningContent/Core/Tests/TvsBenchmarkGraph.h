#pragma once

// The large learning graph both benchmark files measure: `edgeCount` edges on half as many
// vertices, one vertex in 20 a smart learning atom, built through the element's own calls.

#include "Core/TvsQLearningGraph.h"

#include <QString>

namespace Talvessa {
namespace BenchmarkGraph {

const int cAtomShare = 20;

// Identifiers of 24 hexadecimal digits, the first two telling the kind.
inline QString identifierOf(int kind, int index)
{
  return QStringLiteral("%1%2").arg(kind, 2, 16, QLatin1Char('0')).arg(index, 22, 16, QLatin1Char('0'));
}

// Sources anywhere, targets among the learning goals (no edge enters an atom), the same for
// every run.
struct Shape
{
  explicit Shape(int edgeCount)
    : edges(edgeCount)
    , vertices(edgeCount / 2)
    , atoms(vertices / cAtomShare)
  {
  }

  int source(int e) const { return int((qint64(e) * 7919) % vertices); }
  int target(int e) const
  {
    const int goals = vertices - atoms;
    int t = atoms + int((qint64(e) * 104729 + e / goals) % goals);
    if (t == source(e))
      t = atoms + (t - atoms + 1) % goals;
    return t;
  }
  float weight(int e) const { return 0.5f + float(e % 10) / 20.0f; }
  // Vertices below `atoms` are the atoms.
  QString vertexName(int i) const { return (i < atoms ? QStringLiteral("Atom %1") : QStringLiteral("Goal %1")).arg(i); }

  int edges;
  int vertices;
  int atoms;
};

inline void buildGraph(TvsQLearningGraph& graph, const Shape& shape)
{
  graph.initialize(identifierOf(1, 1));
  graph.setName(QStringLiteral("Benchmark scenario"));
  for (int i = 0; i < shape.vertices; ++i) {
    if (i < shape.atoms)
      graph.setSmartLearningAtomNode(shape.vertexName(i), identifierOf(2, i));
    else
      graph.setLearningGoalNode(shape.vertexName(i), identifierOf(2, i));
  }
  for (int e = 0; e < shape.edges; ++e)
    graph.setEdge(identifierOf(3, e), shape.weight(e), identifierOf(2, shape.source(e)),
                  identifierOf(2, shape.target(e)));
}

} // namespace BenchmarkGraph
} // namespace Talvessa
