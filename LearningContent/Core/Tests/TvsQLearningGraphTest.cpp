#include "Core/TvsQLearningGraph.h"

#include "Core/TvsCoreDefs.h"
#include "Core/TvsQSmartLearningAtom.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <functional>

using namespace Talvessa;

namespace {

// Goals g1, g2 and atom vertex s1, each signal logged as "<signal>:<id>".
class TvsQLearningGraphTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mGraph.initialize(QStringLiteral("0123456789abcdef01234567"));
    mGraph.setLearningGoalNode("Goal 1", "g1");
    mGraph.setLearningGoalNode("Goal 2", "g2");
    mGraph.setSmartLearningAtomNode("Atom 1", "s1");
    auto log = [this](const char* name) {
      return [this, name](const TvsQLearningGraph* sender, const QString& id) {
        EXPECT_EQ(sender, &mGraph);
        mLog << QString::fromLatin1(name) + ":" + id;
      };
    };
    QObject::connect(&mGraph, &TvsQLearningGraph::nodeAdded, log("nodeAdded"));
    QObject::connect(&mGraph, &TvsQLearningGraph::nodeUpdated, log("nodeUpdated"));
    QObject::connect(&mGraph, &TvsQLearningGraph::nodeRemoved, log("nodeRemoved"));
    QObject::connect(&mGraph, &TvsQLearningGraph::edgeAdded, log("edgeAdded"));
    QObject::connect(&mGraph, &TvsQLearningGraph::edgeUpdated, log("edgeUpdated"));
    QObject::connect(&mGraph, &TvsQLearningGraph::edgeRemoved, log("edgeRemoved"));
    QObject::connect(&mGraph, &TvsQLearningGraph::descriptionChanged, log("descriptionChanged"));
  }

  TvsQLearningGraph mGraph;
  QStringList mLog;
};

} // namespace

TEST(TvsQLearningGraphInitTest, NewGraphHasEmptyArraysAndTheCurrentCreator)
{
  setCurrentUserId(QStringLiteral("users/creator"));
  TvsQLearningGraph graph;
  graph.initialize(QStringLiteral("0123456789abcdef01234567"));
  setCurrentUserId(QStringLiteral("users/later"));
  graph.initialize(QStringLiteral("ffffffffffffffffffffffff"));
  EXPECT_EQ(graph.getData(), (QJsonObject{{"_id", "0123456789abcdef01234567"},
                                          {"vertices", QJsonArray()},
                                          {"edges", QJsonArray()},
                                          {"creator_id", "users/creator"}}));
  graph.setName("Scenario");
  EXPECT_EQ(graph.getData().value("lg_name").toString(), QStringLiteral("Scenario"));
  EXPECT_FALSE(graph.getData().contains("name"));
  EXPECT_EQ(graph.getLearningGoalNodeType(), QStringLiteral("LEARNING_GOAL"));
  EXPECT_EQ(graph.getSmartLearningAtomNodeType(), QStringLiteral("SLA"));
}

TEST_F(TvsQLearningGraphTest, RefusedEdgesChangeNothing)
{
  struct Case
  {
    const char* label;
    const char* source;
    const char* target;
  };
  const std::vector<Case> cases = {
      {"empty source", "", "g2"},
      {"empty target", "g1", ""},
      {"unknown source", "zz", "g2"},
      {"unknown target", "g1", "zz"},
      {"into an atom vertex", "g1", "s1"},
      {"atom to atom", "s1", "s1"},
  };
  const QJsonObject before = mGraph.getData();
  for (const Case& c : cases) {
    EXPECT_FALSE(mGraph.setEdge("e", 1.0f, c.source, c.target)) << c.label;
    EXPECT_EQ(mGraph.getData(), before) << c.label;
  }
  EXPECT_TRUE(mLog.isEmpty());
  EXPECT_FALSE(mGraph.setEdgeValue("missing", 2.0f));
}

TEST_F(TvsQLearningGraphTest, AcceptsEdgesFromAtomsSelfLoopsAndRepeats)
{
  EXPECT_TRUE(mGraph.setEdge("e1", 0.5f, "s1", "g1"));
  EXPECT_TRUE(mGraph.setEdge("e2", 1.0f, "g1", "g1"));
  EXPECT_TRUE(mGraph.setEdge("e3", 1.0f, "s1", "g1"));
  EXPECT_EQ(mLog, (QStringList{"edgeAdded:e1", "edgeAdded:e2", "edgeAdded:e3"}));
  const QJsonObject stored = mGraph.getData().value("edges").toArray().at(0).toObject();
  EXPECT_EQ(stored, (QJsonObject{{"weight", "0.5"},
                                 {"_label", "default"},
                                 {"_id", "e1"},
                                 {"_type", "edge"},
                                 {"_outV", "s1"},
                                 {"_inV", "g1"}}));
}

TEST_F(TvsQLearningGraphTest, ExistingEdgeIsMovedAndUpdated)
{
  ASSERT_TRUE(mGraph.setEdge("e1", 0.5f, "g1", "g2"));
  mLog.clear();
  ASSERT_TRUE(mGraph.setEdge("e1", 2.0f, "s1", "g1"));
  EXPECT_EQ(mLog, QStringList{"edgeUpdated:e1"});
  TvsQLearningGraph::Edge edge;
  ASSERT_TRUE(mGraph.getEdge("e1", edge));
  EXPECT_TRUE(edge.compare(TvsQLearningGraph::Edge("e1", 2.0f, "s1", "g1")));
  EXPECT_EQ(mGraph.getEdges().size(), 1);

  ASSERT_TRUE(mGraph.setEdgeValue("e1", 0.25f));
  ASSERT_TRUE(mGraph.getEdge("e1", edge));
  EXPECT_FLOAT_EQ(edge.weight, 0.25f);
  EXPECT_EQ(mLog, (QStringList{"edgeUpdated:e1", "edgeUpdated:e1"}));

  // A refused move leaves the edge where it was.
  EXPECT_FALSE(mGraph.setEdge("e1", 1.0f, "g1", "s1"));
  ASSERT_TRUE(mGraph.getEdge("e1", edge));
  EXPECT_EQ(edge.targetId, QStringLiteral("g1"));
}

TEST_F(TvsQLearningGraphTest, WeightsAreStoredAsSixDigitText)
{
  struct Case
  {
    float weight;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0.1f, "0.1"}, {1.0f, "1"}, {0.5f, "0.5"}, {1234567.0f, "1.23457e+06"}, {0.1234567f, "0.123457"},
      {-3.0f, "-3"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(mGraph.setEdge("w", c.weight, "g1", "g2"));
    EXPECT_EQ(mGraph.getData().value("edges").toArray().at(0).toObject().value("weight").toString(),
              QString::fromLatin1(c.text));
    TvsQLearningGraph::Edge edge;
    ASSERT_TRUE(mGraph.getEdge("w", edge));
    EXPECT_EQ(edge.weight, QString::fromLatin1(c.text).toFloat());
  }
  // A weight that is not a number reads as 0.
  QJsonObject data = mGraph.getData();
  data.insert("edges", QJsonArray{QJsonObject{{"_id", "w"}, {"weight", 0.75}}});
  mGraph.setData(data);
  TvsQLearningGraph::Edge edge("keep", 9.0f, "a", "b");
  ASSERT_TRUE(mGraph.getEdge("w", edge));
  EXPECT_EQ(edge.weight, 0.0f);
}

TEST_F(TvsQLearningGraphTest, NodeKindNeverChanges)
{
  const QJsonObject before = mGraph.getData();
  mGraph.setSmartLearningAtomNode("Other", "g1");
  mGraph.setLearningGoalNode("Other", "s1");
  EXPECT_EQ(mGraph.getData(), before);
  EXPECT_TRUE(mLog.isEmpty());

  mGraph.setLearningGoalNode("Renamed", "g1");
  EXPECT_EQ(mLog, QStringList{"nodeUpdated:g1"});
  TvsQLearningGraph::Node node;
  ASSERT_TRUE(mGraph.getNode("g1", node));
  EXPECT_EQ(node.label, QStringLiteral("Renamed"));
  EXPECT_EQ(node.type, QStringLiteral("LEARNING_GOAL"));

  TvsQSmartLearningAtom atom;
  atom.initialize(QStringLiteral("cccccccccccccccccccccccc"));
  atom.setName("Fractions");
  mGraph.setSmartLearningAtomNode(&atom);
  mGraph.setSmartLearningAtomNode(static_cast<const TvsQSmartLearningAtom*>(nullptr));
  ASSERT_TRUE(mGraph.getNode("cccccccccccccccccccccccc", node));
  EXPECT_EQ(node.label, QStringLiteral("Fractions"));
  EXPECT_EQ(node.type, QStringLiteral("SLA"));
  EXPECT_EQ(mGraph.getSmartLearningAtomNodes().size(), 2);
  EXPECT_EQ(mGraph.getLearningGoalNodes().size(), 2);

  TvsQLearningGraph::Node untouched("l", "i", "t");
  EXPECT_FALSE(mGraph.getNode("missing", untouched));
  EXPECT_EQ(untouched.identifier, QStringLiteral("i"));
}

TEST_F(TvsQLearningGraphTest, RemovingANodeTakesItsEdgesSilently)
{
  ASSERT_TRUE(mGraph.setEdge("e1", 1.0f, "g1", "g2"));
  ASSERT_TRUE(mGraph.setEdge("e2", 1.0f, "s1", "g2"));
  ASSERT_TRUE(mGraph.setEdge("e3", 1.0f, "s1", "g1"));
  mLog.clear();
  mGraph.removeNode("g2");
  EXPECT_EQ(mLog, QStringList{"nodeRemoved:g2"});
  ASSERT_EQ(mGraph.getEdges().size(), 1);
  EXPECT_EQ(mGraph.getEdges().at(0).identifier, QStringLiteral("e3"));

  mGraph.removeNode("unknown");
  mGraph.removeEdge("unknown");
  mGraph.removeEdge("e3");
  EXPECT_EQ(mLog, (QStringList{"nodeRemoved:g2", "nodeRemoved:unknown", "edgeRemoved:unknown", "edgeRemoved:e3"}));
  EXPECT_TRUE(mGraph.getEdges().isEmpty());

  mGraph.clearGraph();
  EXPECT_TRUE(mGraph.getData().value("vertices").toArray().isEmpty());
  EXPECT_EQ(mLog.size(), 4);
}

TEST_F(TvsQLearningGraphTest, EmptyTypeListsNoNodes)
{
  struct ProbeGraph : TvsQLearningGraph
  {
    using TvsQLearningGraph::getNodes;
  };
  QJsonObject data = mGraph.getData();
  QJsonArray vertices = data.value("vertices").toArray();
  vertices.append(QJsonObject{{"_id", "x"}, {"type", ""}});
  data.insert("vertices", vertices);
  ProbeGraph probe;
  probe.setData(data);
  EXPECT_TRUE(probe.getNodes(QString()).isEmpty());
  EXPECT_EQ(probe.getNodes("LEARNING_GOAL").size(), 2);
}

TEST_F(TvsQLearningGraphTest, CompareIgnoresOrderButNotContent)
{
  ASSERT_TRUE(mGraph.setEdge("e1", 1.0f, "g1", "g2"));
  ASSERT_TRUE(mGraph.setEdge("e2", 0.5f, "s1", "g2"));
  mGraph.setDescription("Description");

  // The same vertices and edges in reverse array order, another creator.
  QJsonObject reversed = mGraph.getData();
  QJsonArray vertices, edges;
  for (const QJsonValue& value : mGraph.getData().value("vertices").toArray())
    vertices.prepend(value);
  for (const QJsonValue& value : mGraph.getData().value("edges").toArray())
    edges.prepend(value);
  reversed.insert("vertices", vertices);
  reversed.insert("edges", edges);
  reversed.insert("creator_id", "someone else");

  TvsQLearningGraph other;
  other.setData(reversed);
  EXPECT_TRUE(mGraph.compare(&other));
  EXPECT_TRUE(other.compare(&mGraph));

  struct Case
  {
    const char* label;
    std::function<void(TvsQLearningGraph&)> change;
  };
  const std::vector<Case> cases = {
      {"availability", [](TvsQLearningGraph& g) {
         QJsonObject d = g.getData();
         d.insert("Availability", "Draft");
         g.setData(d);
       }},
      {"description", [](TvsQLearningGraph& g) { g.setDescription("Other"); }},
      {"goal label", [](TvsQLearningGraph& g) { g.setLearningGoalNode("Changed", "g1"); }},
      {"extra atom", [](TvsQLearningGraph& g) { g.setSmartLearningAtomNode("New", "s2"); }},
      {"weight", [](TvsQLearningGraph& g) { g.setEdgeValue("e1", 0.75f); }},
      {"edge removed", [](TvsQLearningGraph& g) { g.removeEdge("e2"); }},
      {"name", [](TvsQLearningGraph& g) { g.setName("Renamed"); }},
  };
  for (const Case& c : cases) {
    TvsQLearningGraph changed;
    changed.setData(reversed);
    c.change(changed);
    EXPECT_FALSE(mGraph.compare(&changed)) << c.label;
    EXPECT_FALSE(changed.compare(&mGraph)) << c.label;
  }
  TvsQDataElement plain;
  plain.setData(mGraph.getData());
  EXPECT_FALSE(mGraph.compare(&plain));
}
