/*
 * Tests the graph inside a learning action: condition and material vertices, and edges that lead
 * from a condition to a material. The graph travels as JSON text in Base64 under the "content"
 * key, so most checks decode what getData returns instead of looking at inner state. The fixture
 * tests cover editing, signals and the rules for edges; the data tests cover reading foreign
 * content, comparing graphs and when the original text is sent back. Between setData and getData
 * the text stays untouched until an edit really changes the graph.
 */
#include "Core/TvsQLearningActionMaterialization.h"

#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningMaterial.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <utility>

using namespace Talvessa;

namespace {

using Materialization = TvsQLearningActionMaterialization;
using Conditions = QMap<QString, QStringList>;

// Goes back through both layers, Base64 and then JSON. Content that is missing or unreadable, or
// whose top level is no object, gives an empty object, so a test cannot tell those cases apart
// with this helper alone.
QJsonObject decodedContent(const QJsonObject& data)
{
  return QJsonDocument::fromJson(QByteArray::fromBase64(data.value("content").toString().toLatin1())).object();
}

// Gives each test a fresh graph and a log of its signals in the order they were sent. Tests
// compare the whole log, so an unexpected extra signal fails as surely as a missing one.
class TvsQLearningActionMaterializationTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mMaterialization.initialize(QStringLiteral("0123456789abcdef01234567"));
    // Builds one receiver per signal. The name is captured by value because the receiver outlives
    // this call, and entries look like "edgeAdded:e1".
    auto log = [this](const char* name) {
      return [this, name](const Materialization* sender, const QString& id) {
        EXPECT_EQ(sender, &mMaterialization);
        mLog << QString::fromLatin1(name) + ":" + id;
      };
    };
    QObject::connect(&mMaterialization, &Materialization::conditionNodeAdded, log("conditionAdded"));
    QObject::connect(&mMaterialization, &Materialization::conditionNodeUpdated, log("conditionUpdated"));
    QObject::connect(&mMaterialization, &Materialization::learningMaterialNodeAdded, log("materialAdded"));
    QObject::connect(&mMaterialization, &Materialization::learningMaterialNodeUpdated, log("materialUpdated"));
    QObject::connect(&mMaterialization, &Materialization::nodeRemoved, log("nodeRemoved"));
    QObject::connect(&mMaterialization, &Materialization::edgeAdded, log("edgeAdded"));
    QObject::connect(&mMaterialization, &Materialization::edgeUpdated, log("edgeUpdated"));
    QObject::connect(&mMaterialization, &Materialization::edgeRemoved, log("edgeRemoved"));
  }

  // Reads the graph the way it would be sent, so a change that reaches only the inner state is
  // noticed.
  QJsonObject graph() { return decodedContent(mMaterialization.getData()); }

  Materialization mMaterialization;
  QStringList mLog;
};

} // namespace

TEST_F(TvsQLearningActionMaterializationTest, ConditionEntriesAreOrderedByCategory)
{
  // The conditions come from a QMap, which iterates by key, so Difficulty is written before
  // Learner although it was given second. The values inside a category keep the order given: Hard,
  // then Easy.
  mMaterialization.setConditionNode("c",
                                    Conditions{{"Learner", {"Standard_learner"}}, {"Difficulty", {"Hard", "Easy"}}});
  const QJsonObject vertex = graph().value("vertices").toArray().at(0).toObject();
  EXPECT_EQ(vertex,
            (QJsonObject{{"_id", "c"},
                         {"_type", "vertex"},
                         {"type", "CONDITION"},
                         {"conditions",
                          QJsonArray{QJsonObject{{"type", "Difficulty"}, {"values", QJsonArray{"Hard", "Easy"}}},
                                     QJsonObject{{"type", "Learner"}, {"values", QJsonArray{"Standard_learner"}}}}}}));

  // An update replaces all conditions at once. Difficulty and Learner are gone afterwards, not
  // merged with the new category.
  mMaterialization.setConditionNode("c", Conditions{{"Global_disabilities", {"Visual_impairment"}}});
  EXPECT_EQ(mLog, (QStringList{"conditionAdded:c", "conditionUpdated:c"}));
  Materialization::ConditionNode node;
  ASSERT_TRUE(mMaterialization.getConditionNode("c", node));
  EXPECT_TRUE(node.compare(Materialization::ConditionNode("c", {{"Global_disabilities", {"Visual_impairment"}}})));
  EXPECT_EQ(node.type, QStringLiteral("CONDITION"));
}

TEST_F(TvsQLearningActionMaterializationTest, VertexKindNeverChanges)
{
  mMaterialization.setConditionNode("c", {});
  mMaterialization.setLearningMaterialNode("m", "Label", "Description", {"Audio"}, {"Video"});
  // Drops the two entries for the added vertices, so that the log shows only what the refused
  // updates do.
  mLog.clear();
  const QJsonObject before = graph();
  // Each setter is aimed at a vertex of the other kind. The identifier is taken, so neither a
  // second vertex is added nor the existing one converted, and no signal is sent.
  mMaterialization.setConditionNode("m", {{"Learner", {"x"}}});
  mMaterialization.setLearningMaterialNode("c", "L", "D", {}, {});
  EXPECT_EQ(graph(), before);
  EXPECT_TRUE(mLog.isEmpty());

  // With the right kind, the same identifier is an update and replaces the label, the description
  // and both lists.
  mMaterialization.setLearningMaterialNode("m", "New", "Other", {"Reading"}, {"Image"});
  EXPECT_EQ(mLog, QStringList{"materialUpdated:m"});
  Materialization::LearningMaterialNode node;
  ASSERT_TRUE(mMaterialization.getLearningMaterialNode("m", node));
  EXPECT_EQ(node.label, QStringLiteral("New"));
  EXPECT_EQ(node.interactions, QStringList{"Reading"});
  EXPECT_EQ(node.laoCategories, QStringList{"Image"});
  // Filled beforehand so that a failed look-up can be seen to leave the output argument as it was.
  Materialization::ConditionNode condition("kept", {});
  EXPECT_FALSE(mMaterialization.getConditionNode("m", condition));
  EXPECT_EQ(condition.id, QStringLiteral("kept"));
}

TEST_F(TvsQLearningActionMaterializationTest, EdgesRunFromConditionToCompatibleMaterial)
{
  mMaterialization.setConditionNode("mobility", {{"Global_disabilities", {"Mobility_impairment"}}});
  mMaterialization.setConditionNode("visual", {{"Global_disabilities", {"Visual_impairment"}}});
  mMaterialization.setConditionNode("tactile", {{"Global_disabilities", {"Tactile_impairment"}}});
  // The impairment categories sit under Global_disabilities in the other nodes. This one has only
  // a Learner condition, and the table shows it accepting the material that "mobility" refuses.
  mMaterialization.setConditionNode("none", {{"Learner", {"With_physical_disabilities"}}});
  mMaterialization.setLearningMaterialNode("writing", "W", "", {"Writing"}, {});
  mMaterialization.setLearningMaterialNode("touchSpeech", "T", "", {"Touch", "Speech"}, {});
  mMaterialization.setLearningMaterialNode("audioReading", "A", "", {"Audio", "Reading"}, {});
  // Neither interaction is a known name in this spelling: one is in lower case, the other is made
  // up.
  mMaterialization.setLearningMaterialNode("oddCase", "O", "", {"reading", "Juggling"}, {});
  mMaterialization.setLearningMaterialNode("bare", "B", "", {}, {});

  struct Case
  {
    const char* source;
    const char* target;
    bool accepted;
  };
  // Whether an edge is allowed depends on the pair: "touchSpeech" is accepted from "mobility" and
  // refused from "tactile". A material without interactions, or with unknown ones, is refused by
  // none of the conditions tried here. Wrong direction, equal kinds, and empty or absent ends are
  // refused before any interaction could matter.
  const std::vector<Case> cases = {
      {"mobility", "writing", false},
      {"mobility", "touchSpeech", true},
      {"tactile", "touchSpeech", false},
      {"tactile", "audioReading", true},
      {"visual", "audioReading", false},
      {"visual", "oddCase", true},
      {"visual", "bare", true},
      {"none", "writing", true},
      {"writing", "none", false},    // material to condition
      {"mobility", "visual", false}, // condition to condition
      {"bare", "writing", false},    // material to material
      {"", "writing", false},
      {"mobility", "", false},
      {"ghost", "writing", false},
      {"none", "ghost", false},
  };
  int accepted = 0;
  for (const Case& c : cases) {
    // Builds names such as "mobility-touchSpeech", so each attempt uses a new edge identifier and
    // is an addition, never an update.
    const QString id = QStringLiteral("%1-%2").arg(c.source, c.target);
    const int before = mMaterialization.getEdges().size();
    EXPECT_EQ(mMaterialization.setEdge(id, c.source, c.target), c.accepted) << id.toStdString();
    // The return value alone could mislead; the number of stored edges must agree with it.
    EXPECT_EQ(mMaterialization.getEdges().size(), before + (c.accepted ? 1 : 0)) << id.toStdString();
    accepted += c.accepted ? 1 : 0;
  }
  // Five pairs are accepted, so five log entries contain "edge". The refused ones sent nothing,
  // and no vertex entry contains that word.
  EXPECT_EQ(mLog.filter("edge").size(), accepted);
  Materialization::Edge edge;
  ASSERT_TRUE(mMaterialization.getEdge("none-writing", edge));
  EXPECT_EQ(edge.source, QStringLiteral("none"));
  EXPECT_EQ(edge.target, QStringLiteral("writing"));
  // The first stored edge is the first accepted pair, as edges are appended. "_outV" holds the
  // source and "_inV" the target.
  EXPECT_EQ(graph().value("edges").toArray().at(0).toObject(),
            (QJsonObject{
                {"_id", "mobility-touchSpeech"}, {"_type", "edge"}, {"_outV", "mobility"}, {"_inV", "touchSpeech"}}));
}

TEST_F(TvsQLearningActionMaterializationTest, ExistingEdgeIsRepointedOnlyWhenCompatible)
{
  mMaterialization.setConditionNode("c1", {});
  // A hearing impairment is what makes the two materials differ: "m1" offers only Audio and "m2"
  // only Reading.
  mMaterialization.setConditionNode("c2", {{"Global_disabilities", {"Hearing_impairment"}}});
  mMaterialization.setLearningMaterialNode("m1", "", "", {"Audio"}, {});
  mMaterialization.setLearningMaterialNode("m2", "", "", {"Reading"}, {});
  ASSERT_TRUE(mMaterialization.setEdge("e", "c1", "m1"));
  // Removes the setup entries, leaving the log to the updates alone.
  mLog.clear();
  // Both ends move in one call. The pair is judged by its new ends, and the old ones do not count.
  ASSERT_TRUE(mMaterialization.setEdge("e", "c2", "m2"));
  EXPECT_EQ(mLog, QStringList{"edgeUpdated:e"});
  // The refused update leaves the edge at the ends of the last accepted one, "c2" and "m2", and
  // does not delete it.
  EXPECT_FALSE(mMaterialization.setEdge("e", "c2", "m1"));
  Materialization::Edge edge;
  ASSERT_TRUE(mMaterialization.getEdge("e", edge));
  EXPECT_EQ(edge.source, QStringLiteral("c2"));
  EXPECT_EQ(edge.target, QStringLiteral("m2"));
  EXPECT_EQ(mMaterialization.getEdges().size(), 1);
}

TEST_F(TvsQLearningActionMaterializationTest, RemovingAMaterialTakesItsEdges)
{
  mMaterialization.setConditionNode("c1", {});
  mMaterialization.setConditionNode("c2", {});
  mMaterialization.setLearningMaterialNode("m", "", "", {}, {});
  ASSERT_TRUE(mMaterialization.setEdge("e1", "c1", "m"));
  ASSERT_TRUE(mMaterialization.setEdge("e2", "c2", "m"));
  mLog.clear();
  mMaterialization.removeNode("m");
  // The two edges vanish without signals of their own. A receiver that shows edges must drop those
  // of a removed vertex when it gets nodeRemoved.
  EXPECT_EQ(mLog, QStringList{"nodeRemoved:m"});
  EXPECT_TRUE(mMaterialization.getEdges().isEmpty());
  // Removing an unknown identifier still sends its signal, so receivers must cope with identifiers
  // they do not hold.
  mMaterialization.removeEdge("ghost");
  mMaterialization.removeNode("ghost");
  EXPECT_EQ(mLog, (QStringList{"nodeRemoved:m", "edgeRemoved:ghost", "nodeRemoved:ghost"}));
  mMaterialization.clearGraph();
  EXPECT_TRUE(mMaterialization.getConditionNodes().isEmpty());
  // Clearing adds nothing to the log, which still has the three entries from before.
  EXPECT_EQ(mLog.size(), 3);
}

TEST_F(TvsQLearningActionMaterializationTest, ParallelEdgesRemovalAndClearing)
{
  EXPECT_EQ(mMaterialization.getConditionNodeType(), QStringLiteral("CONDITION"));
  EXPECT_EQ(mMaterialization.getLearningMaterialNodeType(), QStringLiteral("LEARNING_MATERIAL"));
  mMaterialization.setConditionNode("c", {});
  mMaterialization.setLearningMaterialNode("m", "Book", "", {"Reading"}, {});
  // Several edges may join the same two vertices; removing one leaves the others.
  ASSERT_TRUE(mMaterialization.setEdge("e1", "c", "m"));
  // The same pair under another identifier is a new edge; identity lies in the identifier and not
  // in the ends.
  ASSERT_TRUE(mMaterialization.setEdge("e2", "c", "m"));
  ASSERT_TRUE(mMaterialization.setEdge("e3", "c", "m"));
  mMaterialization.removeEdge("e2");
  QStringList remaining;
  for (const Materialization::Edge& edge : mMaterialization.getEdges())
    remaining << edge.id + ":" + edge.source + ">" + edge.target;
  // Order is kept as well: the gap left by "e2" closes without moving "e1" and "e3" around.
  EXPECT_EQ(remaining, (QStringList{"e1:c>m", "e3:c>m"}));
  EXPECT_EQ(mLog, (QStringList{"conditionAdded:c", "materialAdded:m", "edgeAdded:e1", "edgeAdded:e2", "edgeAdded:e3",
                               "edgeRemoved:e2"}));

  // Clearing leaves both arrays empty, also on a graph that had none, and announces nothing.
  for (const bool fromNothing : {false, true}) {
    // The second pass starts from data without any content, where neither array exists yet.
    if (fromNothing)
      mMaterialization.setData(QJsonObject{{"_id", "0123456789abcdef01234567"}});
    mLog.clear();
    mMaterialization.clearGraph();
    EXPECT_TRUE(mLog.isEmpty());
    // Both arrays are written out even when empty, so a cleared graph differs from one that never
    // had the keys.
    EXPECT_EQ(graph(), (QJsonObject{{"vertices", QJsonArray()}, {"edges", QJsonArray()}}));
  }
}

TEST_F(TvsQLearningActionMaterializationTest, HasNoName)
{
  // The setter inherited from the base element has no effect here. The "name" key must not appear
  // either, or it would be sent along with the data.
  mMaterialization.setName("Ignored");
  EXPECT_EQ(mMaterialization.getName(), QString());
  EXPECT_FALSE(mMaterialization.getData().contains("name"));
}

TEST_F(TvsQLearningActionMaterializationTest, MaterialNodeFromALearningMaterial)
{
  TvsQLearningMaterial material;
  // The categories are not a key of the material itself but sit inside its identifiers, from where
  // the node has to gather them.
  material.setData(QJsonObject{{"_id", "aaaaaaaaaaaaaaaaaaaaaaaa"},
                               {"name", "Clip"},
                               {"description", "A clip"},
                               {"interactions", QJsonArray{"Audio", "Reading"}},
                               {"identifiers", QJsonArray{QJsonObject{{"lao_categories", QJsonArray{"Video"}}}}}});
  mMaterialization.setLearningMaterialNode(&material);
  // The cast gives the null pointer a type, which selects this overload. A null material is
  // ignored: one node remains in the list.
  mMaterialization.setLearningMaterialNode(static_cast<const TvsQLearningMaterial*>(nullptr));
  const QList<Materialization::LearningMaterialNode> nodes = mMaterialization.getLearningMaterialNodes();
  // Stops the test here if the list is empty, as at(0) below needs an element.
  ASSERT_EQ(nodes.size(), 1);
  EXPECT_EQ(nodes.at(0).id, QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa"));
  EXPECT_EQ(nodes.at(0).type, QStringLiteral("LEARNING_MATERIAL"));
  EXPECT_EQ(nodes.at(0).label, QStringLiteral("Clip"));
  EXPECT_EQ(nodes.at(0).description, QStringLiteral("A clip"));
  EXPECT_EQ(nodes.at(0).interactions, (QStringList{"Audio", "Reading"}));
  EXPECT_EQ(nodes.at(0).laoCategories, QStringList{"Video"});
}

// The stored vertex and edge forms, and what an update touches: keys the graph came with (from
// another tool or a later version) stay on their vertex or edge.
TEST_F(TvsQLearningActionMaterializationTest, WrittenFormsAndUpdatesKeepOtherKeys)
{
  mMaterialization.setLearningMaterialNode("m", "Clip", "Short", {"Audio"}, {"Video", "Sound"});
  // Spells out a complete vertex. The later steps build on this object, so a change of the written
  // form shows up here first.
  const QJsonObject material{{"_id", "m"},
                             {"_type", "vertex"},
                             {"type", "LEARNING_MATERIAL"},
                             {"label", "Clip"},
                             {"description", "Short"},
                             {"interactions", QJsonArray{"Audio"}},
                             {"lao_categories", QJsonArray{"Video", "Sound"}}};
  EXPECT_EQ(graph().value("vertices").toArray(), QJsonArray{material});

  // The graph is taken out, given extra keys at every level and put back through setData, as if
  // another program had edited it in between.
  QJsonObject data = mMaterialization.getData();
  QJsonObject withExtras = decodedContent(data);
  QJsonObject extraVertex = material;
  // Gives the vertex a key that has no setter and no field in the node type.
  extraVertex.insert("position", QJsonArray{10, 20});
  const QJsonObject extraCondition{
      {"_id", "c"}, {"_type", "vertex"}, {"type", "CONDITION"}, {"conditions", QJsonArray()}, {"note", "kept"}};
  const QJsonObject extraEdge{{"_id", "e"}, {"_type", "edge"}, {"_outV", "c"}, {"_inV", "m"}, {"note", "kept"}};
  withExtras.insert("vertices", QJsonArray{extraVertex, extraCondition});
  withExtras.insert("edges", QJsonArray{extraEdge});
  withExtras.insert("layout", "kept");
  // Repacks the graph in the two layers that setData expects: JSON text, then Base64.
  data.insert("content", QString::fromLatin1(QJsonDocument(withExtras).toJson().toBase64()));
  mMaterialization.setData(data);

  // Each of the three calls hits an identifier that exists already, so all of them are updates of
  // stored objects.
  mMaterialization.setLearningMaterialNode("m", "Book", "Long", {"Reading"}, {});
  mMaterialization.setConditionNode("c", {{"Difficulty", {"Easy"}}});
  // The ends are the same as before. The call still reports success, since the edge is allowed.
  ASSERT_TRUE(mMaterialization.setEdge("e", "c", "m"));

  // The expected vertex is the extended one with four values replaced, so "position" has to be
  // still there. A setter that built the vertex anew would lose it.
  QJsonObject updatedVertex = extraVertex;
  updatedVertex.insert("label", "Book");
  updatedVertex.insert("description", "Long");
  updatedVertex.insert("interactions", QJsonArray{"Reading"});
  // An empty list is stored as an empty array; the key is not dropped.
  updatedVertex.insert("lao_categories", QJsonArray());
  QJsonObject updatedCondition = extraCondition;
  updatedCondition.insert("conditions",
                          QJsonArray{QJsonObject{{"type", "Difficulty"}, {"values", QJsonArray{"Easy"}}}});
  const QJsonObject written = graph();
  EXPECT_EQ(written.value("vertices").toArray().at(0).toObject(), updatedVertex);
  EXPECT_EQ(written.value("vertices").toArray().at(1).toObject(), updatedCondition);
  // Rules out an update that appends a second vertex beside the first.
  EXPECT_EQ(written.value("vertices").toArray().size(), 2);
  // Equal to the edge as it was put in, "note" included.
  EXPECT_EQ(written.value("edges").toArray(), QJsonArray{extraEdge});
  // Keys at the top level of the graph must survive too, although no setter touches them.
  EXPECT_EQ(written.value("layout"), QJsonValue("kept"));
}

TEST(TvsQLearningActionMaterializationDataTest, UnreadableContentGivesAnEmptyGraph)
{
  struct Case
  {
    const char* label;
    QJsonValue content;
  };
  // Each row fails at a later stage than the one before: no key, no text, no Base64, no JSON, and
  // finally valid JSON with an array where an object is needed.
  const std::vector<Case> cases = {
      {"missing", QJsonValue(QJsonValue::Undefined)},
      {"not a text", QJsonValue(12)},
      {"not Base64", QJsonValue("@@@@not base64@@@@")},
      {"not JSON", QJsonValue(QString::fromLatin1(QByteArray("not json").toBase64()))},
      {"array", QJsonValue(QString::fromLatin1(QByteArray("[1, 2]").toBase64()))},
  };
  for (const Case& c : cases) {
    Materialization materialization;
    QJsonObject data{{"_id", "0123456789abcdef01234567"}};
    // For the missing case the key is really absent, not present with an undefined value.
    if (!c.content.isUndefined())
      data.insert("content", c.content);
    materialization.setData(data);
    EXPECT_TRUE(materialization.getConditionNodes().isEmpty()) << c.label;
    EXPECT_TRUE(materialization.getEdges().isEmpty()) << c.label;
    // Only a content that is there holds something the empty graph does not show.
    EXPECT_EQ(materialization.keepsUnreadableContent(), !c.content.isUndefined()) << c.label;
    // In the rows with content this does not mean that the content was dropped; the kept original
    // just decodes to nothing readable.
    EXPECT_EQ(decodedContent(materialization.getData()), QJsonObject()) << c.label;
    materialization.setConditionNode("c", {});
    // The first real edit gives up the old content, since the new graph now takes its place.
    EXPECT_FALSE(materialization.keepsUnreadableContent()) << c.label;
    // An edit creates only the array it needs. No "edges" key appears here, whereas clearing the
    // graph writes both.
    EXPECT_EQ(decodedContent(materialization.getData()).keys(), QStringList{"vertices"}) << c.label;
  }
}

// A content this program cannot read (another tool's, or a damaged one) showed as an empty graph
// and, once the learning action was saved for any other change, was replaced on the server by
// that empty graph. It is now sent back as it came until the author changes the graph.
TEST(TvsQLearningActionMaterializationDataTest, UnreadableContentIsKeptUntilTheGraphChanges)
{
  // A perfectly good graph. Its use below is to show that the encoding alone can make content
  // count as unreadable.
  const QByteArray graphText = R"({"vertices": [{"_id": "c", "_type": "vertex", "type": "CONDITION"}]})";
  QByteArray wrapped = graphText.toBase64();
  // A line break inside the Base64 text. QByteArray::fromBase64 skips such characters by default,
  // so a lenient reading would find the vertex "c"; the test expects the content to be treated as
  // unreadable and kept.
  wrapped.insert(40, '\n');
  const QJsonValue contents[] = {
      QJsonValue("@@@@not base64@@@@"),
      QJsonValue(QString::fromLatin1(QByteArray("not json").toBase64())),
      QJsonValue(QString::fromLatin1(QByteArray("[1, 2]").toBase64())),
      QJsonValue(QString::fromLatin1(wrapped)),
      QJsonValue(12),
  };
  using Change = std::function<void(Materialization&)>;
  // Clearing counts as a change even though the graph already looks empty: the author asked for an
  // empty graph, and the kept content must go.
  const std::pair<const char*, Change> changes[] = {
      {"a condition added", [](Materialization& m) { m.setConditionNode("c2", {}); }},
      {"a material added", [](Materialization& m) { m.setLearningMaterialNode("m", "Book", "", {}, {}); }},
      {"the graph cleared", [](Materialization& m) { m.clearGraph(); }},
  };
  for (const QJsonValue& content : contents) {
    // The value is wrapped in an array because a JSON document needs an array or object at the
    // top, and some contents here are a text or a number.
    const std::string label = QJsonDocument(QJsonArray{content}).toJson(QJsonDocument::Compact).toStdString();
    const QJsonObject data{{"_id", "0123456789abcdef01234567"}, {"content", content}};

    Materialization materialization;
    materialization.setData(data);
    EXPECT_TRUE(materialization.getConditionNodes().isEmpty()) << label;
    EXPECT_TRUE(materialization.keepsUnreadableContent()) << label;
    // The original value is returned with its JSON type, so the number 12 stays a number.
    EXPECT_EQ(materialization.getData().value("content"), content) << label;
    // Removing what is not there changes nothing either.
    materialization.removeNode("c");
    // Both removals look for something that the unreadable content may well hold but the visible
    // graph does not. They must not cost the author that content.
    materialization.removeEdge("e");
    EXPECT_EQ(materialization.getData().value("content"), content) << label;

    // The same promise is tested one level up, where the materialization is nested in an action
    // and written as part of it.
    TvsQLearningAction action;
    action.initialize(QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa"));
    action.setData(QJsonObject{{"_id", "aaaaaaaaaaaaaaaaaaaaaaaa"}, {"learning_action_materialization", data}});
    // A change to the action itself, which leaves the graph alone but alters the data that is
    // sent.
    action.setName("Renamed");
    EXPECT_EQ(action.getData().value("learning_action_materialization").toObject().value("content"), content) << label;

    for (const auto& [name, change] : changes) {
      // Each change gets its own fresh object, as the first change would already have discarded
      // the kept content.
      Materialization changed;
      changed.setData(data);
      change(changed);
      EXPECT_FALSE(changed.keepsUnreadableContent()) << label << " " << name;
      const QJsonObject written = changed.getData();
      // The change must reach the written data; returning the old content here would lose the
      // edit.
      EXPECT_NE(written.value("content"), content) << label << " " << name;
      Materialization reread;
      reread.setData(written);
      // Reading the written data back gives the same graph, so the new content is whole and
      // readable.
      EXPECT_TRUE(reread.compare(&changed)) << label << " " << name;
    }
  }

  // A content that reads as a graph, an empty one too, holds nothing the graph does not show.
  for (const char* text : {"{}", R"({"vertices": [], "edges": []})"}) {
    Materialization materialization;
    materialization.setData(QJsonObject{{"_id", "0123456789abcdef01234567"},
                                        {"content", QString::fromLatin1(QByteArray(text).toBase64())}});
    // An empty graph and an unreadable one look alike through the getters; this flag is what tells
    // them apart.
    EXPECT_FALSE(materialization.keepsUnreadableContent()) << text;
  }
}

TEST(TvsQLearningActionMaterializationDataTest, ContentRoundTripAndComparison)
{
  // Has two vertices of each kind and two edges, the least needed for reversing the arrays to make
  // a difference.
  Materialization source;
  source.initialize(QStringLiteral("0123456789abcdef01234567"));
  source.setConditionNode("c1", {{"Global_disabilities", {"Tactile_impairment"}}, {"Learner", {"Standard_learner"}}});
  source.setConditionNode("c2", {});
  source.setLearningMaterialNode("m1", "One", "First", {"Audio"}, {"Sound"});
  source.setLearningMaterialNode("m2", "Two", "Second", {"Reading"}, {});
  ASSERT_TRUE(source.setEdge("e1", "c1", "m1"));
  ASSERT_TRUE(source.setEdge("e2", "c2", "m2"));

  // The stored text is the indented graph document in Base64.
  const QJsonObject data = source.getData();
  const QByteArray text = QByteArray::fromBase64(data.value("content").toString().toLatin1());
  // The text is parsed and formatted again with the default, indented layout. If it had been
  // written compactly, the two would differ.
  EXPECT_EQ(text, QJsonDocument(decodedContent(data)).toJson());

  Materialization copy;
  copy.setData(data);
  // The identifier travels beside the content in the outer object, not inside the graph.
  EXPECT_EQ(copy.getIdentifier(), source.getIdentifier());
  EXPECT_EQ(decodedContent(copy.getData()), decodedContent(data));
  EXPECT_TRUE(source.compare(&copy));

  // Reversed arrays compare equal.
  QJsonObject graph = decodedContent(data);
  // Prepending each element while walking forward reverses the array: e1, e2 becomes e2, e1.
  QJsonArray vertices, edges;
  for (const QJsonValue& value : graph.value("vertices").toArray())
    vertices.prepend(value);
  for (const QJsonValue& value : graph.value("edges").toArray())
    edges.prepend(value);
  graph.insert("vertices", vertices);
  graph.insert("edges", edges);
  QJsonObject reordered = data;
  reordered.insert("content", QString::fromLatin1(QJsonDocument(graph).toJson().toBase64()));
  Materialization other;
  other.setData(reordered);
  EXPECT_TRUE(source.compare(&other));
  // Checked in both directions, as matching elements by position or searching from one side only
  // could give a one-sided answer.
  EXPECT_TRUE(other.compare(&source));

  // Same vertices and edges, but one condition differs, and that is enough.
  other.setConditionNode("c2", {{"Difficulty", {"Easy"}}});
  EXPECT_FALSE(source.compare(&other));
  // Puts the reversed graph back, so that the next difference is tested alone and not on top of
  // the previous one.
  other.setData(reordered);
  other.setLearningMaterialNode("m2", "Two", "Changed", {}, {});
  EXPECT_FALSE(source.compare(&other));
  // A material record's lists are part of it.
  for (const auto& lists : {std::make_pair(QStringList{"Writing"}, QStringList{"Sound"}),
                            std::make_pair(QStringList{"Audio"}, QStringList{"Sound", "Video"}),
                            std::make_pair(QStringList{}, QStringList{"Sound"})}) {
    // The three pairs differ from "m1" as stored (Audio, Sound) in one list each: another
    // interaction, one more category, no interaction. Resetting first keeps them apart.
    other.setData(reordered);
    other.setLearningMaterialNode("m1", "One", "First", lists.first, lists.second);
    EXPECT_FALSE(source.compare(&other)) << lists.first.join(',').toStdString();
    EXPECT_FALSE(other.compare(&source));
  }
  other.setData(reordered);
  // All vertices still match here, so only the comparison of edges can notice the difference.
  other.removeEdge("e1");
  EXPECT_FALSE(source.compare(&other));
  // Null is accepted and equals nothing.
  EXPECT_FALSE(source.compare(nullptr));
}

// A content that reads as a graph goes back with the text it came with while the graph is what
// that text holds: written anew, it came out in other bytes (Qt's indentation and key order, a
// number a double does not hold rounded), which another tool reading the text takes for an edit
// no one made. A changed graph is written as the indented document in Base64.
TEST(TvsQLearningActionMaterializationDataTest, ReadableContentKeepsItsTextUntilTheGraphChanges)
{
  // Each text would change if it were parsed and written again, except the last, which is already
  // in the program's own layout. The number in the second is 2 to the power of 53 plus 1; the
  // nearest doubles are one below and one above, so a double cannot hold it.
  const QByteArray texts[] = {
      // Compact, keys in the order another tool wrote them.
      R"({"vertices":[{"type":"CONDITION","_type":"vertex","_id":"c","conditions":[]},)"
      R"({"_id":"m","type":"LEARNING_MATERIAL","_type":"vertex","label":"Clip","interactions":["Audio"]}],)"
      R"("edges":[{"_inV":"m","_outV":"c","_type":"edge","_id":"e"}]})",
      // A number a double does not hold, and spacing of its own.
      R"({ "edges" : [], "vertices" : [ { "_id" : "c", "type" : "CONDITION", "x" : 9007199254740993 } ] })",
      // The indented form, as this program writes it.
      QJsonDocument(QJsonObject{{"vertices", QJsonArray()}, {"edges", QJsonArray()}}).toJson(),
  };
  for (const QByteArray& text : texts) {
    // Adds the text to every failure message inside the loop body.
    SCOPED_TRACE(text.constData());
    const QString content = QString::fromLatin1(text.toBase64());
    const QJsonObject data{{"_id", "0123456789abcdef01234567"}, {"content", content}};
    // Returns the decoded text instead of the Base64, so a failed comparison shows readable JSON.
    // Bytes are compared, not parsed values, because spacing and key order matter here.
    const auto sentText = [](const QJsonObject& object) {
      return QByteArray::fromBase64(object.value("content").toString().toLatin1()).toStdString();
    };

    Materialization materialization;
    materialization.setData(data);
    EXPECT_FALSE(materialization.keepsUnreadableContent());
    EXPECT_EQ(sentText(materialization.getData()), text.toStdString());
    // Looked at, and changes that leave the graph as it was.
    materialization.getConditionNodes();
    materialization.removeNode("absent");
    materialization.removeEdge("absent");
    EXPECT_EQ(sentText(materialization.getData()), text.toStdString());

    // Inside a learning action saved for another change.
    TvsQLearningAction action;
    // The identifier in the data below is the same one, so setData has no conflict to settle.
    action.initialize(QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa"));
    action.setData(QJsonObject{{"_id", "aaaaaaaaaaaaaaaaaaaaaaaa"}, {"learning_action_materialization", data}});
    action.setName("Renamed");
    EXPECT_EQ(sentText(action.getData().value("learning_action_materialization").toObject()), text.toStdString());

    // A vertex added and taken away again leaves the graph it read.
    action.getMaterialization()->setConditionNode("added", {});
    // The graph equals the one that was read, although two edits took place. What counts is the
    // state at the time of writing, not whether a setter ran.
    action.getMaterialization()->removeNode("added");
    EXPECT_EQ(sentText(action.getData().value("learning_action_materialization").toObject()), text.toStdString());

    // A change is written as the indented document of the graph, in Base64; a number a double
    // does not hold keeps its digits there.
    action.getMaterialization()->setConditionNode("added", {{"Difficulty", {"Easy"}}});
    // Fetched through the action, so the edit made on the nested object must show up in the
    // action's own data.
    const QJsonObject written = action.getData().value("learning_action_materialization").toObject();
    const QByteArray writtenText = QByteArray::fromBase64(written.value("content").toString().toLatin1());
    const QJsonObject graph = QJsonDocument::fromJson(writtenText).object();
    // Parsing can round the number to 9007199254740992, while the written text has to show the
    // original digits. The replacement puts them into the expected text; for texts without that
    // number it does nothing.
    EXPECT_EQ(writtenText.toStdString(),
              QJsonDocument(graph).toJson().replace("9007199254740992", "9007199254740993").toStdString());
    Materialization::ConditionNode added;
    Materialization reread;
    reread.setData(written);
    ASSERT_TRUE(reread.getConditionNode("added", added));
    // The edit itself is in the written text, beside whatever was kept from the original.
    EXPECT_EQ(added.conditions, (Conditions{{"Difficulty", {"Easy"}}}));
    // The whole graph agrees as well, not only the added vertex.
    EXPECT_TRUE(reread.compare(action.getMaterialization()));
  }
}

// The content written for a change holds the changed graph: an author who takes the change back
// afterwards (the vertex added and saved is removed again) changes the graph again, and the next
// write carries the graph taken back, not the one written before.
TEST(TvsQLearningActionMaterializationDataTest, AGraphChangedBackAfterAWriteIsWrittenAgain)
{
  // One condition vertex and an explicit empty edge array; the later comparison of the decoded
  // object expects both keys again.
  const QByteArray text =
      R"({"vertices":[{"_id":"c","_type":"vertex","type":"CONDITION","conditions":[]}],"edges":[]})";
  const QJsonObject data{{"_id", "0123456789abcdef01234567"}, {"content", QString::fromLatin1(text.toBase64())}};
  using Change = std::function<void(Materialization&)>;
  // Pairs an edit with the edit that takes it back. Both work on the same object, with a write
  // between them.
  struct Case
  {
    const char* name;
    Change change;
    Change changeBack;
  };
  const std::vector<Case> cases = {
      {"a vertex added, then removed", [](Materialization& m) { m.setConditionNode("added", {}); },
       [](Materialization& m) { m.removeNode("added"); }},
      {"a condition changed, then restored",
       [](Materialization& m) {
         // Changes a vertex in place, so the number of vertices stays the same. A check that only
         // counted them would miss this.
         m.setConditionNode("c", {{"Difficulty", {"Hard"}}});
       },
       [](Materialization& m) { m.setConditionNode("c", {}); }},
      {"an edge added, then removed",
       [](Materialization& m) {
         // The material has to exist before the edge can lead to it. The way back removes just the
         // material, relying on its edge going with it.
         m.setLearningMaterialNode("m", "Book", "", {}, {});
         // Returns from this lambda only. After a failure the test goes on, and the comparisons
         // below report what follows from it.
         ASSERT_TRUE(m.setEdge("e", "c", "m"));
       },
       [](Materialization& m) { m.removeNode("m"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TvsQLearningAction action;
    action.initialize(QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa"));
    action.setData(QJsonObject{{"_id", "aaaaaaaaaaaaaaaaaaaaaaaa"}, {"learning_action_materialization", data}});
    // Refers to the object inside the action, so edits made through it appear in action.getData()
    // without a separate step. The reference is valid only while the action lives.
    Materialization& materialization = *action.getMaterialization();
    // Holds the graph as first read and is never edited, giving the later comparisons a fixed
    // point.
    Materialization original;
    original.setData(data);

    c.change(materialization);
    Materialization changed;
    // This getData call is the write between the two edits. Without it, the case would only repeat
    // what the previous test shows.
    changed.setData(action.getData().value("learning_action_materialization").toObject());
    EXPECT_TRUE(changed.compare(&materialization));
    // Makes sure that the change was a real one; otherwise the rest of the case would pass without
    // testing anything.
    EXPECT_FALSE(changed.compare(&original));

    c.changeBack(materialization);
    // The second write. Had the first written content been kept as still valid, the change taken
    // back would turn up again here.
    const QJsonObject written = action.getData().value("learning_action_materialization").toObject();
    Materialization reread;
    reread.setData(written);
    EXPECT_TRUE(reread.compare(&materialization));
    // Checked against both the live object and the graph first read, which have to agree by now.
    EXPECT_TRUE(reread.compare(&original));
    // Parsed objects are compared, since the text may come back in the program's own layout.
    EXPECT_EQ(decodedContent(written), QJsonDocument::fromJson(text).object());
    // Written twice in a row with no change between, the content stays as written.
    EXPECT_EQ(materialization.getData().value("content"), written.value("content"));
  }
}

// Vertices as another tool may store them: values that are not texts, a category given twice,
// list elements of other JSON types, vertices of other kinds and an identifier that two kinds
// share. Each look-up finds the first vertex of its own kind.
TEST(TvsQLearningActionMaterializationDataTest, ReadsAnotherToolsVerticesAsStored)
{
  // The order of the vertices matters: the material "shared" stands before the condition of the
  // same name, so a look-up that stopped at the first matching identifier would find the wrong
  // kind.
  const QByteArray graphText = R"({"edges": [], "vertices": [
      {"_id": "shared", "_type": "vertex", "type": "LEARNING_MATERIAL", "label": "First"},
      {"_id": "shared", "_type": "vertex", "type": "CONDITION", "conditions": [
          {"type": "Learner", "values": ["Standard_learner"]},
          {"type": "Difficulty", "values": ["Easy", 3, true]},
          {"type": "Learner", "values": ["Home"]},
          7]},
      {"_id": "goal", "_type": "vertex", "type": "LEARNING_GOAL"},
      {"_id": "m", "_type": "vertex", "type": "LEARNING_MATERIAL", "label": 5, "description": "Kept",
       "interactions": ["Audio", 2, false, null], "lao_categories": "Video"}]})";
  Materialization materialization;
  materialization.setData(
      QJsonObject{{"_id", "0123456789abcdef01234567"}, {"content", QString::fromLatin1(graphText.toBase64())}});

  Materialization::ConditionNode condition;
  // Found although a material with this identifier comes first; the look-up passes over vertices
  // of another kind.
  ASSERT_TRUE(materialization.getConditionNode("shared", condition));
  EXPECT_EQ(condition.id, QStringLiteral("shared"));
  EXPECT_EQ(condition.type, QStringLiteral("CONDITION"));
  // The later "Learner" entry replaces the earlier; values that are not texts read as empty; an
  // entry that is no object is a category without a name.
  EXPECT_EQ(condition.conditions, (Conditions{{"Difficulty", {"Easy", "", ""}}, {"Learner", {"Home"}}, {"", {}}}));
  // The goal vertex and the materials are not listed, so a single condition remains.
  EXPECT_EQ(materialization.getConditionNodes().size(), 1);

  struct Case
  {
    const char* id;
    const char* label;
    const char* description;
    QStringList interactions;
    QStringList laoCategories;
  };
  // Here 2 and false become the texts "2" and "false", unlike the condition values above, where
  // non-texts read as empty; null is empty in both. The label 5 and the lone text under
  // "lao_categories" are mistyped and read as empty, without harm to the "Kept" beside them.
  const std::vector<Case> cases = {
      {"shared", "First", "", {}, {}},
      {"m", "", "Kept", {"Audio", "2", "false", ""}, {}},
  };
  const QList<Materialization::LearningMaterialNode> nodes = materialization.getLearningMaterialNodes();
  // The list leaves out "goal", whose type is neither of the two known kinds.
  ASSERT_EQ(nodes.size(), int(cases.size()));
  // Rows and list are matched by index, so the rows must follow the order of the materials in the
  // stored graph.
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.id);
    Materialization::LearningMaterialNode node;
    ASSERT_TRUE(materialization.getLearningMaterialNode(c.id, node));
    // The single look-up and the list must read a vertex alike, so both results go through the
    // same checks.
    for (const Materialization::LearningMaterialNode& read : {node, nodes.at(int(i))}) {
      EXPECT_EQ(read.id, QString::fromLatin1(c.id));
      EXPECT_EQ(read.type, QStringLiteral("LEARNING_MATERIAL"));
      EXPECT_EQ(read.label, QString::fromLatin1(c.label));
      EXPECT_EQ(read.description, QString::fromLatin1(c.description));
      EXPECT_EQ(read.interactions, c.interactions);
      EXPECT_EQ(read.laoCategories, c.laoCategories);
    }
  }
  // Marked beforehand, to show that a look-up by the identifier of a foreign vertex writes
  // nothing.
  Materialization::LearningMaterialNode untouched("kept", "", "", {}, {});
  EXPECT_FALSE(materialization.getLearningMaterialNode("goal", untouched));
  EXPECT_EQ(untouched.id, QStringLiteral("kept"));

  // The shared identifier names a material first: a condition update leaves it, and the
  // condition vertex after it, alone.
  const QJsonObject before = materialization.getData();
  materialization.setConditionNode("shared", {});
  // Comparing the complete data covers both vertices named "shared", and the content text with
  // them.
  EXPECT_EQ(materialization.getData(), before);

  // An edge identifier may be empty.
  materialization.setConditionNode("c", {});
  // The material "m" comes from the stored text and "c" was added just now, so an edge can join
  // vertices of both origins.
  ASSERT_TRUE(materialization.setEdge("", "c", "m"));
  Materialization::Edge edge;
  // The empty identifier has to be found again like any other, rather than being taken for a
  // missing one.
  ASSERT_TRUE(materialization.getEdge("", edge));
  EXPECT_EQ(edge.source, QStringLiteral("c"));
  EXPECT_EQ(edge.target, QStringLiteral("m"));
}
