/*
 * Exercises a learning graph that keeps its vertices and edges as arrays in one JSON object. The
 * tests change the graph through its setters, or replace the whole object through setData(), and
 * then check the stored JSON, the Node and Edge structs read back from it, and the signals
 * collected in the fixture's log. Comparison is tested by feeding an altered copy of one graph's
 * data into a second graph and asking both for equality. The tests also pin the stored text, such
 * as weights written as strings, because other programs read and write the same form.
 */
#include "Core/TvsQLearningGraph.h"

#include "Core/TvsCoreDefs.h"
#include "Core/TvsGraphson.h"
#include "Core/TvsQSmartLearningAtom.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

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
    // Builds one slot per signal. The inner function keeps the name only as a pointer, which is
    // enough because string literals are passed. It also checks that the signal names this very
    // graph as its sender.
    auto log = [this](const char* name) {
      return [this, name](const TvsQLearningGraph* sender, const QString& id) {
        EXPECT_EQ(sender, &mGraph);
        mLog << QString::fromLatin1(name) + ":" + id;
      };
    };
    // Connected only after the three nodes exist, so their nodeAdded signals never reach the log
    // and a test can expect an empty log at its start. No context object is given, so the
    // connections last as long as mGraph.
    QObject::connect(&mGraph, &TvsQLearningGraph::nodeAdded, log("nodeAdded"));
    QObject::connect(&mGraph, &TvsQLearningGraph::nodeUpdated, log("nodeUpdated"));
    QObject::connect(&mGraph, &TvsQLearningGraph::nodeRemoved, log("nodeRemoved"));
    QObject::connect(&mGraph, &TvsQLearningGraph::edgeAdded, log("edgeAdded"));
    QObject::connect(&mGraph, &TvsQLearningGraph::edgeUpdated, log("edgeUpdated"));
    QObject::connect(&mGraph, &TvsQLearningGraph::edgeRemoved, log("edgeRemoved"));
    QObject::connect(&mGraph, &TvsQLearningGraph::descriptionChanged, log("descriptionChanged"));
  }

  TvsQLearningGraph mGraph;
  // Filled in the order of emission. Tests that need edges as a starting point clear it after
  // building them, so that later expectations name only the signals of the step under test.
  QStringList mLog;
};

} // namespace

TEST(TvsQLearningGraphInitTest, NewGraphHasEmptyArraysAndTheCurrentCreator)
{
  setCurrentUserId(QStringLiteral("users/creator"));
  TvsQLearningGraph graph;
  graph.initialize(QStringLiteral("0123456789abcdef01234567"));
  // Both the user and the identifier differ in the second initialize, and neither may get through:
  // the identifier and the creator are settled by the first call.
  setCurrentUserId(QStringLiteral("users/later"));
  graph.initialize(QStringLiteral("ffffffffffffffffffffffff"));
  EXPECT_EQ(graph.getData(), (QJsonObject{{"_id", "0123456789abcdef01234567"},
                                          {"vertices", QJsonArray()},
                                          {"edges", QJsonArray()},
                                          {"creator_id", "users/creator"}}));
  // The name is stored under the key lg_name. A second copy under "name" would count as a failure
  // too.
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
  // The target decides: it must be a known vertex and no atom. The last case shows that an atom is
  // refused as target even when it is the source as well, while a goal may point to itself (next
  // test).
  const std::vector<Case> cases = {
      {"empty source", "", "g2"},     {"empty target", "g1", ""},          {"unknown source", "zz", "g2"},
      {"unknown target", "g1", "zz"}, {"into an atom vertex", "g1", "s1"}, {"atom to atom", "s1", "s1"},
  };
  const QJsonObject before = mGraph.getData();
  for (const Case& c : cases) {
    EXPECT_FALSE(mGraph.setEdge("e", 1.0f, c.source, c.target)) << c.label;
    // The whole document is compared, so an edge added or half written before the refusal would
    // show.
    EXPECT_EQ(mGraph.getData(), before) << c.label;
  }
  EXPECT_TRUE(mLog.isEmpty());
  // setEdgeValue only changes an edge that exists. An unknown identifier gives false and creates
  // nothing.
  EXPECT_FALSE(mGraph.setEdgeValue("missing", 2.0f));
}

TEST_F(TvsQLearningGraphTest, AcceptsEdgesFromAtomsSelfLoopsAndRepeats)
{
  EXPECT_TRUE(mGraph.setEdge("e1", 0.5f, "s1", "g1"));
  EXPECT_TRUE(mGraph.setEdge("e2", 1.0f, "g1", "g1"));
  // Same ends as e1. Edges are told apart by their identifier alone, so two of them may join the
  // same pair of vertices.
  EXPECT_TRUE(mGraph.setEdge("e3", 1.0f, "s1", "g1"));
  EXPECT_EQ(mLog, (QStringList{"edgeAdded:e1", "edgeAdded:e2", "edgeAdded:e3"}));
  // New edges are appended, so index 0 is e1.
  const QJsonObject stored = mGraph.getData().value("edges").toArray().at(0).toObject();
  // The source goes to _outV and the target to _inV. The weight is text, "0.5", not a JSON number.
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
  // An identifier already in use moves the edge: e1 goes from g1->g2 with 0.5 to s1->g1 with 2.
  // Listeners get one edgeUpdated, not a removal followed by an addition.
  ASSERT_TRUE(mGraph.setEdge("e1", 2.0f, "s1", "g1"));
  EXPECT_EQ(mLog, QStringList{"edgeUpdated:e1"});
  TvsQLearningGraph::Edge edge;
  ASSERT_TRUE(mGraph.getEdge("e1", edge));
  EXPECT_TRUE(edge.compare(TvsQLearningGraph::Edge("e1", 2.0f, "s1", "g1")));
  EXPECT_EQ(mGraph.getEdges().size(), 1);

  ASSERT_TRUE(mGraph.setEdgeValue("e1", 0.25f));
  ASSERT_TRUE(mGraph.getEdge("e1", edge));
  EXPECT_FLOAT_EQ(edge.weight, 0.25f);
  // The first entry comes from the move, the second from setEdgeValue. Both ways of editing give
  // the same signal.
  EXPECT_EQ(mLog, (QStringList{"edgeUpdated:e1", "edgeUpdated:e1"}));

  // A refused move leaves the edge where it was.
  EXPECT_FALSE(mGraph.setEdge("e1", 1.0f, "g1", "s1"));
  // Read again into the struct, so the check below sees the stored target and not what the earlier
  // read left there.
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
  // Six significant digits are kept: 1234567 becomes "1.23457e+06" and so reads back as 1234570,
  // and 0.1234567 becomes "0.123457". Whole numbers get no point and no trailing zeros.
  const std::vector<Case> cases = {
      {0.1f, "0.1"}, {1.0f, "1"}, {0.5f, "0.5"}, {1234567.0f, "1.23457e+06"}, {0.1234567f, "0.123457"}, {-3.0f, "-3"},
  };
  for (const Case& c : cases) {
    // The same identifier in each round, so the first call adds the edge and the later ones update
    // it. Index 0 is therefore the edge just written.
    ASSERT_TRUE(mGraph.setEdge("w", c.weight, "g1", "g2"));
    EXPECT_EQ(mGraph.getData().value("edges").toArray().at(0).toObject().value("weight").toString(),
              QString::fromLatin1(c.text));
    TvsQLearningGraph::Edge edge;
    ASSERT_TRUE(mGraph.getEdge("w", edge));
    // Exact equality holds because the expected value takes the same way through the text. For
    // 0.1234567 both sides are 0.123457, not the weight that was set.
    EXPECT_EQ(edge.weight, QString::fromLatin1(c.text).toFloat());
  }
  // Read back from what another program stored: a weight that is no number reads as 0; one
  // stored as a JSON number as that number, not as 0 (which the next edit would save).
  const std::vector<std::pair<QJsonValue, float>> stored = {
      {QJsonValue("heavy"), 0.0f}, {QJsonValue(), 0.0f},  {QJsonValue(true), 0.0f},
      {QJsonValue(0.75), 0.75f},   {QJsonValue(2), 2.0f}, {QJsonValue("0.25"), 0.25f},
  };
  for (const auto& entry : stored) {
    QJsonObject data = mGraph.getData();
    // The edge has no ends and no label, and getEdge must still find it and read its weight.
    data.insert("edges", QJsonArray{QJsonObject{{"_id", "w"}, {"weight", entry.first}}});
    mGraph.setData(data);
    // Filled beforehand with a weight that no case expects, so a getEdge that left the weight
    // alone would fail the comparison instead of passing with a default of 0.
    TvsQLearningGraph::Edge edge("keep", 9.0f, "a", "b");
    ASSERT_TRUE(mGraph.getEdge("w", edge));
    // The value is wrapped in an array for the message because a JSON document holds only an array
    // or an object at its top level.
    EXPECT_EQ(edge.weight, entry.second) << QJsonDocument(QJsonArray{entry.first}).toJson().constData();
  }
}

// An edit that gives an edge the weight it reads as keeps the weight as it was stored:
// another program's JSON number stays a number, a text of other digits stays that text; a
// weight that changes, or one stored as no number, is written as the weight's text.
TEST_F(TvsQLearningGraphTest, AnEditKeepingTheWeightKeepsItsStoredForm)
{
  struct Case
  {
    const char* name;
    QJsonValue stored;
    float weight;
    QJsonValue expected;
  };
  // What counts is the weight as read, not the text. "0.80" reads as 0.8, so setting 0.8 leaves
  // "0.80" in place although that weight's own text is "0.8"; setting 0.25 writes "0.25". "heavy"
  // reads as 0, but setting 0 still replaces it by "0", since it was no number to begin with.
  const std::vector<Case> cases = {
      {"number kept", QJsonValue(0.75), 0.75f, QJsonValue(0.75)},
      {"whole number kept", QJsonValue(1), 1.0f, QJsonValue(1)},
      {"text of other digits kept", QJsonValue("0.80"), 0.8f, QJsonValue("0.80")},
      {"number changed", QJsonValue(0.75), 0.5f, QJsonValue("0.5")},
      {"text changed", QJsonValue("0.80"), 0.25f, QJsonValue("0.25")},
      {"no number becomes the weight", QJsonValue("heavy"), 0.0f, QJsonValue("0")},
      {"null becomes the weight", QJsonValue(), 0.0f, QJsonValue("0")},
      // Numbers a float does not hold read as an infinite weight or as 0, and keep their digits.
      {"text beyond a float kept", QJsonValue("1e39"), std::numeric_limits<float>::infinity(), QJsonValue("1e39")},
      {"text below a float kept", QJsonValue("-1e-50"), 0.0f, QJsonValue("-1e-50")},
  };
  using Edit = std::function<bool(TvsQLearningGraph&, float)>;
  // Both ways of changing a weight must follow the same rule. setEdge is given the ends the edge
  // already has, so that only the weight can differ.
  const std::vector<std::pair<const char*, Edit>> edits = {
      {"setEdgeValue", [](TvsQLearningGraph& graph, float weight) { return graph.setEdgeValue("w", weight); }},
      {"setEdge", [](TvsQLearningGraph& graph, float weight) { return graph.setEdge("w", weight, "g1", "g2"); }},
  };
  for (const auto& edit : edits)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(edit.first) + ": " + c.name);
      // Brings the edge back to its ends g1 and g2 before each case. Only the first round adds it.
      ASSERT_TRUE(mGraph.setEdge("w", 1.0f, "g1", "g2"));
      QJsonObject data = mGraph.getData();
      // Only the weight is replaced in the edge as stored. Its label and ends stay, which lets the
      // check on _label below show that the edit kept the other keys.
      QJsonObject edge = data.value("edges").toArray().at(0).toObject();
      edge.insert("weight", c.stored);
      data.insert("edges", QJsonArray{edge});
      mGraph.setData(data);
      ASSERT_TRUE(edit.second(mGraph, c.weight));
      const QJsonObject after = mGraph.getData().value("edges").toArray().at(0).toObject();
      // Values of different JSON types are unequal, so the number 0.75 and the text "0.75" would
      // not pass for each other.
      EXPECT_EQ(after.value("weight"), c.expected);
      EXPECT_EQ(after.value("_label"), QJsonValue("default"));
      TvsQLearningGraph::Edge read;
      ASSERT_TRUE(mGraph.getEdge("w", read));
      // Exact comparison suits the two extreme cases as well: infinity equals itself, and a zero
      // read with a minus sign equals 0.
      EXPECT_EQ(read.weight, c.weight);
    }
}

TEST_F(TvsQLearningGraphTest, NodeKindNeverChanges)
{
  const QJsonObject before = mGraph.getData();
  // g1 is a goal and s1 an atom, so each setter meets a vertex of the other kind. It must drop the
  // call whole: neither type nor label changes and no signal is sent.
  mGraph.setSmartLearningAtomNode("Other", "g1");
  mGraph.setLearningGoalNode("Other", "s1");
  EXPECT_EQ(mGraph.getData(), before);
  EXPECT_TRUE(mLog.isEmpty());

  // With the matching setter the same identifier is relabelled in place.
  mGraph.setLearningGoalNode("Renamed", "g1");
  EXPECT_EQ(mLog, QStringList{"nodeUpdated:g1"});
  TvsQLearningGraph::Node node;
  ASSERT_TRUE(mGraph.getNode("g1", node));
  EXPECT_EQ(node.label, QStringLiteral("Renamed"));
  EXPECT_EQ(node.type, QStringLiteral("LEARNING_GOAL"));

  TvsQSmartLearningAtom atom;
  atom.initialize(QStringLiteral("cccccccccccccccccccccccc"));
  atom.setName("Fractions");
  // This overload takes the identifier and the label from the atom itself. The null pointer in the
  // next call adds no node, as the count of two atoms below shows.
  mGraph.setSmartLearningAtomNode(&atom);
  mGraph.setSmartLearningAtomNode(static_cast<const TvsQSmartLearningAtom*>(nullptr));
  ASSERT_TRUE(mGraph.getNode("cccccccccccccccccccccccc", node));
  EXPECT_EQ(node.label, QStringLiteral("Fractions"));
  EXPECT_EQ(node.type, QStringLiteral("SLA"));
  // s1 from the fixture and the atom set just above.
  EXPECT_EQ(mGraph.getSmartLearningAtomNodes().size(), 2);
  EXPECT_EQ(mGraph.getLearningGoalNodes().size(), 2);

  TvsQLearningGraph::Node untouched("l", "i", "t");
  // A failed lookup must leave the caller's struct as it was.
  EXPECT_FALSE(mGraph.getNode("missing", untouched));
  EXPECT_EQ(untouched.identifier, QStringLiteral("i"));
}

TEST_F(TvsQLearningGraphTest, RemovingANodeTakesItsEdgesSilently)
{
  ASSERT_TRUE(mGraph.setEdge("e1", 1.0f, "g1", "g2"));
  ASSERT_TRUE(mGraph.setEdge("e2", 1.0f, "s1", "g2"));
  ASSERT_TRUE(mGraph.setEdge("e3", 1.0f, "s1", "g1"));
  mLog.clear();
  // e1 and e2 both end at g2 and go with it, without an edgeRemoved of their own. A listener that
  // keeps its own list of edges has to drop them on nodeRemoved.
  mGraph.removeNode("g2");
  EXPECT_EQ(mLog, QStringList{"nodeRemoved:g2"});
  ASSERT_EQ(mGraph.getEdges().size(), 1);
  EXPECT_EQ(mGraph.getEdges().at(0).identifier, QStringLiteral("e3"));

  // Removing an unknown identifier changes no data but is still signalled, so a listener must cope
  // with identifiers it has never seen.
  mGraph.removeNode("unknown");
  mGraph.removeEdge("unknown");
  mGraph.removeEdge("e3");
  EXPECT_EQ(mLog, (QStringList{"nodeRemoved:g2", "nodeRemoved:unknown", "edgeRemoved:unknown", "edgeRemoved:e3"}));
  EXPECT_TRUE(mGraph.getEdges().isEmpty());

  mGraph.clearGraph();
  EXPECT_TRUE(mGraph.getData().value("vertices").toArray().isEmpty());
  // Still the four entries from before: clearGraph empties the graph without any signal.
  EXPECT_EQ(mLog.size(), 4);
}

TEST_F(TvsQLearningGraphTest, EmptyTypeListsNoNodes)
{
  // Makes getNodes callable from the test with a type of the test's own choosing.
  struct ProbeGraph : TvsQLearningGraph
  {
    using TvsQLearningGraph::getNodes;
  };
  QJsonObject data = mGraph.getData();
  QJsonArray vertices = data.value("vertices").toArray();
  // The bait: Qt treats a null QString and "" as equal, so a plain comparison of types would list
  // this vertex for an empty type.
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
  // Prepending one by one turns the order round: g1, g2, s1 becomes s1, g2, g1.
  QJsonArray vertices, edges;
  for (const QJsonValue& value : mGraph.getData().value("vertices").toArray())
    vertices.prepend(value);
  for (const QJsonValue& value : mGraph.getData().value("edges").toArray())
    edges.prepend(value);
  reversed.insert("vertices", vertices);
  reversed.insert("edges", edges);
  // The creator is no part of the comparison, so the two graphs still count as equal.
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
  // Each change touches one thing only, so a failure names the part the comparison misses. With
  // the extra atom or the removed edge one graph is contained in the other, which is why both
  // directions are asked below.
  const std::vector<Case> cases = {
      {"availability",
       [](TvsQLearningGraph& g) {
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
  // The same JSON in an object that is not a learning graph must not count as equal.
  plain.setData(mGraph.getData());
  EXPECT_FALSE(mGraph.compare(&plain));
}

// Lookups by identifier must answer as a search of the arrays would, whatever changed them.
TEST_F(TvsQLearningGraphTest, LookupsFollowEveryChangeOfTheArrays)
{
  ASSERT_TRUE(mGraph.setEdge("e1", 1.0f, "g1", "g2"));
  ASSERT_TRUE(mGraph.setEdge("e2", 0.5f, "s1", "g2"));
  ASSERT_TRUE(mGraph.setEdge("e3", 0.25f, "s1", "g1"));

  struct Case
  {
    const char* label;
    std::function<void(TvsQLearningGraph&)> change;
  };
  // Removing g1 moves g2 from index 1 to 0 and s1 from 2 to 1. It also takes e1 and e3 along, so
  // e2 moves from 1 to 0. A position remembered from before the change would then hit the wrong
  // item or none.
  const std::vector<Case> cases = {
      {"first vertex removed", [](TvsQLearningGraph& g) { g.removeNode("g1"); }},
      {"first edge removed", [](TvsQLearningGraph& g) { g.removeEdge("e1"); }},
      {"cleared, then built again",
       [](TvsQLearningGraph& g) {
         g.clearGraph();
         g.setLearningGoalNode("Goal 2", "g2");
         g.setSmartLearningAtomNode("Atom 1", "s1");
         g.setEdge("e2", 0.5f, "s1", "g2");
       }},
      {"data replaced with repeated identifiers",
       [](TvsQLearningGraph& g) {
         QJsonObject data = g.getData();
         QJsonArray vertices = data.value("vertices").toArray();
         // Afterwards s1, g2 and e1 occur twice with different contents, and the vertex put in
         // front shifts all the others by one. The graph has to settle on the same entry as the
         // search helpers.
         vertices.prepend(QJsonObject{{"_id", "s1"}, {"type", "LEARNING_GOAL"}, {"label", "First s1"}});
         vertices.append(QJsonObject{{"_id", "g2"}, {"type", "SLA"}, {"label", "Second g2"}});
         data.insert("vertices", vertices);
         QJsonArray edges = data.value("edges").toArray();
         edges.append(QJsonObject{{"_id", "e1"}, {"weight", "9"}, {"_outV", "g2"}, {"_inV", "g1"}});
         data.insert("edges", edges);
         g.setData(data);
       }},
      {"relabelled, then appended",
       [](TvsQLearningGraph& g) {
         g.setLearningGoalNode("Goal 2, renamed", "g2");
         g.setLearningGoalNode("Goal 3", "g3");
         g.setEdge("e4", 0.125f, "g3", "g2");
         g.setEdge("e2", 0.75f, "g3", "g1");
       }},
  };
  // "zz" is never present, and g3 and e4 exist only in the last case, so each case asks for
  // identifiers that are missing as well as for some that are there.
  const QStringList vertexIds = {"g1", "g2", "g3", "s1", "zz"};
  const QStringList edgeIds = {"e1", "e2", "e3", "e4", "zz"};
  for (const Case& c : cases) {
    TvsQLearningGraph graph;
    graph.initialize(mGraph.getIdentifier());
    graph.setData(mGraph.getData());
    ASSERT_TRUE(graph.compare(&mGraph));
    // Looked up before the change, so that the change finds its lookups already made.
    TvsQLearningGraph::Node before;
    ASSERT_TRUE(graph.getNode("s1", before));
    c.change(graph);
    for (const QString& id : vertexIds) {
      int index = -1;
      // The yardstick: this searches the JSON itself and reports the position, independently of
      // anything the graph object remembers.
      const bool expected = hasGraphsonNode(graph.getData(), id, index);
      TvsQLearningGraph::Node node;
      ASSERT_EQ(graph.getNode(id, node), expected) << c.label << " " << id.toStdString();
      if (expected) {
        EXPECT_EQ(node.label, graph.getData().value("vertices").toArray().at(index)["label"].toString())
            << c.label << " " << id.toStdString();
      }
    }
    for (const QString& id : edgeIds) {
      int index = -1;
      const bool expected = hasGraphsonEdge(graph.getData(), id, index);
      TvsQLearningGraph::Edge edge;
      ASSERT_EQ(graph.getEdge(id, edge), expected) << c.label << " " << id.toStdString();
      if (expected) {
        // Writing is checked too, at the position the search found. No edge has the weight 0.0625
        // beforehand, so its text at that index proves that the right item was changed.
        ASSERT_TRUE(graph.setEdgeValue(id, 0.0625f));
        EXPECT_EQ(graph.getData().value("edges").toArray().at(index)["weight"].toString(), "0.0625")
            << c.label << " " << id.toStdString();
      }
    }
  }
  // The copies changed their own arrays only.
  EXPECT_EQ(mGraph.getEdges().size(), 3);
  EXPECT_EQ(mGraph.getLearningGoalNodes().size(), 2);
  // This would read "0.0625" if a copy had written into the arrays of the original.
  EXPECT_EQ(mGraph.getData().value("edges").toArray().at(0)["weight"].toString(), "1");
}

// Building item by item writes exactly the form a graph document has.
TEST_F(TvsQLearningGraphTest, BuiltGraphHasTheDocumentForm)
{
  ASSERT_TRUE(mGraph.setEdge("e1", 0.3f, "s1", "g2"));
  // Relabelling keeps the vertex in its place, so g1 still comes first in the text below.
  mGraph.setLearningGoalNode("Goal 1, renamed", "g1");
  const QJsonObject data = mGraph.getData();
  // Comparing text is stable here because a QJsonObject writes its keys in sorted order.
  EXPECT_EQ(QJsonDocument(data.value("vertices").toArray()).toJson(QJsonDocument::Compact),
            R"([{"_id":"g1","_type":"vertex","label":"Goal 1, renamed","type":"LEARNING_GOAL"},)"
            R"({"_id":"g2","_type":"vertex","label":"Goal 2","type":"LEARNING_GOAL"},)"
            R"({"_id":"s1","_type":"vertex","label":"Atom 1","type":"SLA"}])");
  EXPECT_EQ(QJsonDocument(data.value("edges").toArray()).toJson(QJsonDocument::Compact),
            R"([{"_id":"e1","_inV":"g2","_label":"default","_outV":"s1","_type":"edge","weight":"0.3"}])");
  // No key for the name or the description appears as long as neither has been set.
  EXPECT_EQ(data.keys(), QStringList({"_id", "creator_id", "edges", "vertices"}));
}

// A copy in the same order is compared item by item; every difference must still count.
TEST_F(TvsQLearningGraphTest, CompareInSameOrderSeesEveryDifference)
{
  ASSERT_TRUE(mGraph.setEdge("e1", 1.0f, "g1", "g2"));
  ASSERT_TRUE(mGraph.setEdge("e2", 0.5f, "s1", "g2"));
  struct Case
  {
    const char* label;
    std::function<void(QJsonObject&)> change;
    bool equal;
  };
  // JSON arrays and objects are values in Qt: what is read out is a copy. The changed item
  // therefore has to be put back into the array, and the array into the object, or nothing would
  // change.
  auto item = [](QJsonObject& data, const char* key, int index, const char* field, const QJsonValue& value) {
    QJsonArray items = data.value(key).toArray();
    QJsonObject object = items.at(index).toObject();
    object.insert(field, value);
    items.replace(index, object);
    data.insert(key, items);
  };
  // The equal cases mark what does not count: "1.0" reads as the same weight as "1", the key "x"
  // is not looked at, and a vertex of type NOTE is passed over although the arrays then differ in
  // length. The swapped edges leave the item by item order and must still be matched.
  const std::vector<Case> cases = {
      {"unchanged", [](QJsonObject&) {}, true},
      {"goal label", [&](QJsonObject& d) { item(d, "vertices", 1, "label", "Other"); }, false},
      {"vertex identifier", [&](QJsonObject& d) { item(d, "vertices", 0, "_id", "g9"); }, false},
      {"vertex type", [&](QJsonObject& d) { item(d, "vertices", 2, "type", "LEARNING_GOAL"); }, false},
      {"edge source", [&](QJsonObject& d) { item(d, "edges", 1, "_outV", "g1"); }, false},
      {"edge weight", [&](QJsonObject& d) { item(d, "edges", 0, "weight", "0.99"); }, false},
      {"same weight written otherwise", [&](QJsonObject& d) { item(d, "edges", 0, "weight", "1.0"); }, true},
      {"key no comparison reads", [&](QJsonObject& d) { item(d, "vertices", 0, "x", 12); }, true},
      {"vertex of another kind added",
       [](QJsonObject& d) {
         QJsonArray vertices = d.value("vertices").toArray();
         vertices.append(QJsonObject{{"_id", "n1"}, {"type", "NOTE"}, {"label", "Note"}});
         d.insert("vertices", vertices);
       },
       true},
      {"two edges swapped",
       [](QJsonObject& d) {
         QJsonArray edges = d.value("edges").toArray();
         // Copied before index 0 is overwritten in the next line.
         const QJsonValue first = edges.at(0);
         edges.replace(0, edges.at(1));
         edges.replace(1, first);
         d.insert("edges", edges);
       },
       true},
  };
  for (const Case& c : cases) {
    // Going through text and back yields data that shares no storage with mGraph, so equality has
    // to come from the contents.
    QJsonObject data = QJsonDocument::fromJson(QJsonDocument(mGraph.getData()).toJson()).object();
    c.change(data);
    TvsQLearningGraph other;
    other.initialize(mGraph.getIdentifier());
    other.setData(data);
    EXPECT_EQ(mGraph.compare(&other), c.equal) << c.label;
    EXPECT_EQ(other.compare(&mGraph), c.equal) << c.label;
  }
}

// A weight that reads as not-a-number made a graph differ from its own copy for ever (every
// save prompt asked, every commit sent it again).
TEST_F(TvsQLearningGraphTest, GraphWithAnUnreadableWeightEqualsItsCopy)
{
  ASSERT_TRUE(mGraph.setEdge("e1", std::nanf(""), "g1", "g2"));
  EXPECT_EQ(mGraph.getData().value("edges").toArray().at(0)["weight"].toString(), "nan");
  // The first round compares e1 with itself in the same order. The second adds e2, since a
  // reordering needs two edges, and puts it in front, so that matching by identifier has to cope
  // with the NaN as well.
  for (const bool reversed : {false, true}) {
    QJsonObject data = mGraph.getData();
    if (reversed) {
      ASSERT_TRUE(mGraph.setEdge("e2", 0.5f, "s1", "g2"));
      data = mGraph.getData();
      QJsonArray edges = data.value("edges").toArray();
      edges.prepend(edges.takeAt(1));
      data.insert("edges", edges);
    }
    TvsQLearningGraph copy;
    copy.initialize(mGraph.getIdentifier());
    copy.setData(data);
    EXPECT_TRUE(copy.compare(&mGraph)) << (reversed ? "reordered" : "same order");
  }
  TvsQLearningGraph::Edge edge;
  ASSERT_TRUE(mGraph.getEdge("e1", edge));
  TvsQLearningGraph::Edge other = edge;
  // NaN is unequal to itself under ==, so Edge::compare must treat two such weights as the same.
  // NaN against 1, below, remains a difference.
  EXPECT_TRUE(edge.compare(other));
  other.weight = 1.0f;
  EXPECT_FALSE(edge.compare(other));
}
