/*
 * Checks the lookup, removal and reset functions for graphs kept as a JSON object with a
 * "vertices" and an "edges" array. Most tests start from one small graph with a cycle and two
 * self-loops, change it in place and compare what is left, including members the functions have no
 * business with.
 */
#include "Core/TvsGraphson.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace Talvessa;

namespace {

QJsonObject vertex(const QString& id)
{
  return QJsonObject{{"_id", id}, {"_type", "vertex"}};
}

// The edge leaves the vertex named in "_outV" and enters the one named in "_inV".
QJsonObject edge(const QString& id, const QString& source, const QString& target)
{
  return QJsonObject{{"_id", id}, {"_type", "edge"}, {"_outV", source}, {"_inV", target}};
}

// A missing key and an empty array both give an empty list here, which is why the removal test
// also asks isArray().
QStringList identifiers(const QJsonObject& graph, const char* key)
{
  QStringList ids;
  for (const QJsonValue& value : graph.value(key).toArray())
    ids << value.toObject().value("_id").toString();
  return ids;
}

// a -> b, b -> c, c -> a, b -> b (self-loop), c -> c
QJsonObject sampleGraph()
{
  return QJsonObject{{"name", "kept"},
                     {"vertices", QJsonArray{vertex("a"), vertex("b"), vertex("c")}},
                     {"edges", QJsonArray{edge("e1", "a", "b"), edge("e2", "b", "c"), edge("e3", "c", "a"),
                                          edge("e4", "b", "b"), edge("e5", "c", "c")}}};
}

} // namespace

TEST(TvsGraphsonTest, FindsVerticesAndEdgesByIdentifier)
{
  QJsonObject graph = sampleGraph();
  graph.insert("vertices", QJsonArray{vertex("a"), 7, vertex("c")});
  // Starts at a value no lookup returns, so the results below are known to have been written by
  // the call.
  int index = 99;
  EXPECT_TRUE(hasGraphsonNode(graph, "c", index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(hasGraphsonNode(graph, "zz", index));
  EXPECT_EQ(index, -1);
  // An element that is not an object has an empty "_id".
  EXPECT_TRUE(hasGraphsonNode(graph, "", index));
  // Position 1 is the number 7: entries that are not objects still count, which is also why "c"
  // was found at 2.
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(hasGraphsonEdge(graph, "e3", index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(hasGraphsonEdge(QJsonObject(), "e3", index));
  EXPECT_EQ(index, -1);
}

TEST(TvsGraphsonTest, RemovingAVertexRemovesExactlyItsEdges)
{
  QJsonObject graph = sampleGraph();
  removeGraphsonNode(graph, "b");
  EXPECT_EQ(identifiers(graph, "vertices"), (QStringList{"a", "c"}));
  // Removing "b" takes e1 (a to b), e2 (b to c) and the self-loop e4 along; e3 and e5 do not touch
  // it.
  EXPECT_EQ(identifiers(graph, "edges"), (QStringList{"e3", "e5"}));
  EXPECT_EQ(graph.value("name").toString(), QStringLiteral("kept"));

  const QJsonObject before = graph;
  removeGraphsonNode(graph, "b");
  EXPECT_EQ(graph, before);

  removeGraphsonNode(graph, "a");
  removeGraphsonNode(graph, "c");
  ASSERT_TRUE(graph.value("vertices").isArray());
  EXPECT_TRUE(graph.value("vertices").toArray().isEmpty());
  EXPECT_TRUE(graph.value("edges").toArray().isEmpty());

  // Edges that share an identifier with an edge of other vertices: the vertex takes its own
  // along, wherever they stand, and leaves the others.
  graph = sampleGraph();
  graph.insert("edges", QJsonArray{edge("d", "a", "b"), edge("d", "b", "c"), edge("x", "c", "a"), edge("d", "c", "c")});
  removeGraphsonNode(graph, "c");
  const QJsonArray kept = graph.value("edges").toArray();
  // Of the three edges called "d" only the one from a to b stays, so edges are chosen by their end
  // vertices, not by identifier.
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept.at(0).toObject(), edge("d", "a", "b"));
}

TEST(TvsGraphsonTest, RemovesTheFirstOfDuplicateEdges)
{
  QJsonObject graph = sampleGraph();
  graph.insert("edges", QJsonArray{edge("d", "a", "b"), edge("x", "a", "c"), edge("d", "b", "c")});
  removeGraphsonEdge(graph, "d");
  const QJsonArray edges = graph.value("edges").toArray();
  ASSERT_EQ(edges.size(), 2);
  EXPECT_EQ(edges.at(0).toObject().value("_id").toString(), QStringLiteral("x"));
  // The remaining "d" is the one from b to c, so the first, from a to b, was removed.
  EXPECT_EQ(edges.at(1).toObject().value("_outV").toString(), QStringLiteral("b"));

  const QJsonObject before = graph;
  removeGraphsonEdge(graph, "unknown");
  EXPECT_EQ(graph, before);
}

TEST(TvsGraphsonTest, InitializeEmptiesOnlyTheArrays)
{
  QJsonObject graph = sampleGraph();
  initializeGraphsonObject(graph);
  EXPECT_EQ(graph, (QJsonObject{{"name", "kept"}, {"vertices", QJsonArray()}, {"edges", QJsonArray()}}));
}
