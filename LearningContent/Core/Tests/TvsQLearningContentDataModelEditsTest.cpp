/*
 * Drives a TvsQLearningContentDataModel through loading, editing, committing and failed replies
 * against an in-process HTTP server, then compares the model's stores, the signals it sent and the
 * JSON the server received. The fixture records the current model's signals in one list, and the
 * tests wait on that list because replies arrive through the event loop. The usual path is to put
 * elements on the server, load them, edit the local copy taken from a store, commit it and read
 * the server's element back. The server and its request log outlive a model, so replacing the
 * model clears the client's side alone. Several tests are tables of cases whose Kind selects the
 * template argument in a switch.
 */
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"
#include "Support/TvsServerAddresses.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

using namespace Talvessa;

// What becomes of an author's edits: what a local copy holds, what a commit sends, and what the
// server's replies do to both. Against the content server over HTTP on 127.0.0.1.
// Compiled together with the other tests of the program: its names stay its own.
namespace TvsModelEdits {

using Server = TvsTestContentServer;
using Talvessa::Testing::waitUntil;

// SetUp gives this token and path both to the server, as a known user, and to the request handler,
// as its credentials. The two sides have to be given the same pair.
const QString cToken = QStringLiteral("token-edits-51d2");
const QString cUserPath = QStringLiteral("users/editor");

// The identifiers are 24 hexadecimal digits and differ from one another, so a request, a vertex
// list or a search through a body can be tied to one element.
const QString cGraphId = QStringLiteral("00000000000000000000e0a1");
const QString cGoalId = QStringLiteral("00000000000000000000e0f1");
const QString cEdgeId = QStringLiteral("00000000000000000000e0e1");
const QString cAtomId = QStringLiteral("00000000000000000000e0b1");
const QString cActionId = QStringLiteral("00000000000000000000e0c1");
// No test stores an element under this identifier on the server. It serves as a second entry in an
// atom's list and as the element that a failing read asks for while the model does not hold it.
const QString cOtherActionId = QStringLiteral("00000000000000000000e0c2");
const QString cConditionId = QStringLiteral("00000000000000000000e0d1");
// A key no accessor reads: the server's, passed through untouched.
const QString cServerNoteKey = QStringLiteral("x_review_note");

// The run-time counterpart of the model's template argument. A table of cases can't carry a type,
// so it carries a Kind, and a switch turns that into the matching commit, request or getStore
// call. Kind and template argument have to agree wherever both are passed.
enum class Kind
{
  Graph,
  Atom,
  Action
};

// Maps a Kind to the server's collection; whatever is neither Graph nor Atom ends at
// LearningActions, so a further Kind would need its own branch here.
Server::Kind serverKind(Kind kind)
{
  return kind == Kind::Graph  ? Server::LearningGraphs
         : kind == Kind::Atom ? Server::SmartLearningAtoms
                              : Server::LearningActions;
}

// Builds the document with the element's own setters, so its layout is the one the client writes,
// and then adds two keys directly to the JSON. Both nodes are set before the edge that joins them.
// The edge runs from the atom to the goal.
QJsonObject storedGraph()
{
  TvsQLearningGraph graph;
  graph.initialize(cGraphId);
  graph.setName("Scenario");
  graph.setLearningGoalNode("Goal", cGoalId);
  graph.setSmartLearningAtomNode("Atom", cAtomId);
  graph.setEdge(cEdgeId, 0.5f, cAtomId, cGoalId);
  QJsonObject data = graph.getData();
  // "Draft" is the starting value that the "scenario completed" edit replaces; without a different
  // value here that edit might be no change at all.
  data.insert("Availability", "Draft");
  data.insert(cServerNoteKey, "kept");
  return data;
}

// The atom lists cActionId, and this link is what makes loading the graph also bring in the
// activity: graph to atom to action.
QJsonObject storedAtom()
{
  TvsQSmartLearningAtom atom;
  atom.initialize(cAtomId);
  atom.setName("Atom");
  atom.setLearningAction(cActionId, "Read", 0.5f);
  QJsonObject data = atom.getData();
  data.insert(cServerNoteKey, "kept");
  return data;
}

// The activity starts with one category and one condition node, whose value "Adult" the later
// edits replace by "Child". The default name is the one that storedAtom lists for the same
// identifier.
QJsonObject storedAction(const QString& id = cActionId, const QString& name = QStringLiteral("Read"))
{
  TvsQLearningAction action;
  action.initialize(id);
  action.setName(name);
  action.addLAOCategory("Reading");
  action.getMaterialization()->setConditionNode(cConditionId, {{"Global_age", {"Adult"}}});
  QJsonObject data = action.getData();
  data.insert(cServerNoteKey, "kept");
  return data;
}

// The graph document a materialization carries, Base64 text under "content".
QJsonObject materializationGraph(const QJsonObject& action)
{
  // A missing key or unreadable content passes through these conversions as an empty value and
  // ends as an empty object. The caller then sees no vertices and its expectation fails, with no
  // crash on the way.
  const QString content = action.value("learning_action_materialization").toObject().value("content").toString();
  return QJsonDocument::fromJson(QByteArray::fromBase64(content.toLatin1())).object();
}

// Keeps the array's order and its duplicates, so a comparison of the result also checks the order
// of the vertices. A vertex without "_id" gives an empty string rather than being skipped.
QStringList vertexIds(const QJsonArray& vertices)
{
  QStringList ids;
  for (const QJsonValue& vertex : vertices)
    ids.append(vertex.toObject().value("_id").toString());
  return ids;
}

// A value that is missing or not an array gives an empty list, so an absent key and an empty array
// look the same to the caller.
QStringList texts(const QJsonValue& array)
{
  QStringList list;
  for (const QJsonValue& value : array.toArray())
    list.append(value.toString());
  return list;
}

// Compared as text, so that a failure shows what differs.
std::string json(const QJsonObject& object)
{
  // QJsonObject keeps its keys sorted, so two equal objects give the same text whatever order
  // their keys were inserted in. The order inside arrays still counts.
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// Converted to std::string because GoogleTest prints that readably when a comparison fails.
std::string text(const QString& value)
{
  return value.toStdString();
}

// A list of one entry gives the same text as the entry itself, which lets a test compare a vertex
// list holding one id with text(cAtomId) directly.
std::string text(const QStringList& values)
{
  return values.join(", ").toStdString();
}

// One received signal. The element pointer is kept for comparing identity, base element against
// local copy; the signal that announces a list has no single element and is recorded with null.
struct Heard
{
  QString signal;
  const TvsQDataElement* element;
  bool success;
};

// Each test gets its own server, builder, handler and first model. The helpers below rely on
// mHeard holding the signals of the current model alone, which newModel ensures.
class TvsQLearningContentDataModelEditsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A fatal failure here leaves SetUp and GoogleTest then skips the test's body, so no test runs
    // without a server. TearDown still runs, and resetting a null mModel does nothing.
    ASSERT_TRUE(mServer.start());
    mServer.addUser("editor", "pw", cToken, cUserPath);
    Talvessa::Testing::pointAtEveryKind(mBuilder, mServer);
    mHandler.initialize();
    mHandler.setAuthCredentials(cToken, cUserPath);
    newModel();
  }

  // The model's connections append to mHeard, which is declared last and so would be destroyed
  // before the model. Resetting the model here keeps the list alive for as long as anything can
  // write to it.
  void TearDown() override { mModel.reset(); }

  // A model of its own, as after a new start of the application.
  void newModel()
  {
    // The old model goes before the list is cleared, so nothing it might still announce stays in
    // the new model's record. Elements and requests held by the server are untouched;
    // loadStoredElements resets those it needs.
    mModel.reset();
    mHeard.clear();
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
    using M = TvsQLearningContentDataModel;
    // Returns one slot per signal name. The slot takes the element as a TvsQDataElement pointer,
    // to which graph, atom and action pointers all convert, so one lambda serves the signals of
    // the three kinds. The captured name is a string literal and outlives the connection.
    auto hear = [this](const char* name) {
      return [this, name](const TvsQDataElement* element, const RequestMetaData& metaData) {
        mHeard.append(Heard{name, element, metaData.success});
      };
    };
    QObject::connect(mModel.get(), &M::learningGraphUpdated, hear("learningGraphUpdated"));
    QObject::connect(mModel.get(), &M::anonymousLearningGraphUpdated, hear("anonymousLearningGraphUpdated"));
    QObject::connect(mModel.get(), &M::learningGraphCommited, hear("learningGraphCommited"));
    QObject::connect(mModel.get(), &M::anonymousLearningGraphCommited, hear("anonymousLearningGraphCommited"));
    QObject::connect(mModel.get(), &M::smartLearningAtomUpdated, hear("smartLearningAtomUpdated"));
    QObject::connect(mModel.get(), &M::smartLearningAtomCommited, hear("smartLearningAtomCommited"));
    QObject::connect(mModel.get(), &M::anonymousSmartLearningAtomCommited, hear("anonymousSmartLearningAtomCommited"));
    QObject::connect(mModel.get(), &M::learningActionUpdated, hear("learningActionUpdated"));
    QObject::connect(mModel.get(), &M::anonymousLearningActionUpdated, hear("anonymousLearningActionUpdated"));
    QObject::connect(mModel.get(), &M::learningActionCommited, hear("learningActionCommited"));
    QObject::connect(mModel.get(), &M::anonymousLearningActionCommited, hear("anonymousLearningActionCommited"));
    // This signal passes a list where the others pass an element, so it needs a slot of its own.
    QObject::connect(mModel.get(), &M::learningActionsUpdated,
                     [this](QList<const TvsQLearningAction*>, const RequestMetaData& metaData) {
                       mHeard.append(Heard{"learningActionsUpdated", nullptr, metaData.success});
                     });
  }

  // The three stored elements on the server; the graph read through the model, which reads
  // its atom and the atom's action.
  void loadStoredElements()
  {
    // The elements have to be on the server before the request. Setting them again also undoes
    // what an earlier case of the same test committed, so that each case starts from the same
    // documents.
    mServer.setElement(Server::LearningGraphs, storedGraph());
    mServer.setElement(Server::SmartLearningAtoms, storedAtom());
    mServer.setElement(Server::LearningActions, storedAction());
    mModel->request<TvsQLearningGraph>(cGraphId, true);
    // The graph's reply alone is not enough: the atom is known only from the graph and the action
    // only from the atom, so their replies come later. Stopping at the graph would let those reads
    // fall into the request count of the test.
    ASSERT_TRUE(waitUntil([&] {
      return count("learningGraphUpdated") > 0 && count("smartLearningAtomUpdated") > 0 &&
             count("learningActionUpdated") > 0;
    }));
    ASSERT_NE(mModel->getStore<TvsQLearningAction>()->getBaseElement(cActionId), nullptr);
    // Both records are emptied once loading has ended, so that a count of 1 afterwards means one
    // signal or one request caused by the test itself.
    mHeard.clear();
    mServer.clearRequests();
  }

  int count(const QString& signal) const
  {
    int n = 0;
    for (const Heard& heard : mHeard)
      n += heard.signal == signal ? 1 : 0;
    return n;
  }

  // Keeps the order of arrival, so last() on the result is the newest signal of that name.
  QList<Heard> heardOf(const QString& signal) const
  {
    QList<Heard> list;
    for (const Heard& heard : mHeard)
      if (heard.signal == signal)
        list.append(heard);
    return list;
  }

  // The strings have to match those passed to hear() in newModel, including the spelling
  // "Commited". The anonymous signals are left out, so one reply is not counted under two names.
  static const char* commitedSignal(Kind kind)
  {
    return kind == Kind::Graph  ? "learningGraphCommited"
           : kind == Kind::Atom ? "smartLearningAtomCommited"
                                : "learningActionCommited";
  }

  // Commits and waits for the element's next committed signal; its success.
  template <class T> bool commitAndWait(Kind kind, const QString& id, bool discard = false)
  {
    // The count is taken before the commit, so signals of earlier commits can't satisfy the wait.
    // For a second commit of the same kind, before is 1 and the wait ends at 2. False means either
    // that no signal came in time or that the reply was a failure.
    const int before = count(commitedSignal(kind));
    mModel->commit<T>(id, discard);
    if (!waitUntil([&] { return count(commitedSignal(kind)) > before; }))
      return false;
    // last() needs a non-empty list, which the successful wait above guarantees.
    return heardOf(commitedSignal(kind)).last().success;
  }

  // "Sends nothing": nothing reaches the server within a generous delay.
  bool serverStaysQuiet() { return !mServer.waitForRequests(mServer.requestCount() + 1, 300); }

  // The request path and query a commit of the kind goes to, "METHOD /path?query".
  QString commitTarget(Kind kind, bool post, const QString& id) const
  {
    // A graph's or atom's update carries the id in the query, an activity's in the path. A
    // creation has no id in its target, so the tests look for it in the body instead.
    switch (kind) {
    case Kind::Graph:
      return post ? "POST /lg/postLG" : "PUT /lg/putLG?id=" + id;
    case Kind::Atom:
      return post ? "POST /sla/postSLA" : "PUT /sla/putSLA?id=" + id;
    case Kind::Action:
      return post ? "POST /la" : "PUT /la/" + id;
    }
    return QString();
  }

  QString lastRequestTarget() const
  {
    // Without a request the result is an empty string, so the comparison with a commit target
    // fails instead of last() being called on an empty list.
    if (mServer.requests().isEmpty())
      return QString();
    const Server::ReceivedRequest request = mServer.requests().last();
    // Put together in the same form as commitTarget, with the question mark added only when there
    // is a query, so that the two strings can be compared directly.
    QString target = QString::fromLatin1(request.method + ' ' + request.path);
    if (!request.query.isEmpty())
      target += '?' + QString::fromLatin1(request.query);
    return target;
  }

  Server mServer;
  TvsOpenApiRequestBuilder mBuilder;
  TvsQNetworkRequestHandler mHandler;
  // Holds raw pointers to mHandler and mBuilder, so those have to outlive it; being declared after
  // them, it would also be destroyed before them.
  std::unique_ptr<TvsQLearningContentDataModel> mModel;
  QList<Heard> mHeard;
};

// ---- Every edit an author makes in a local copy is a change, and the commit takes it to the
// server with everything else the element holds.

struct EditCase
{
  // Shown through SCOPED_TRACE when a case fails; it is free text, spaces included.
  const char* name;
  Kind kind;
  // Takes the base type so that one table can hold the three kinds; an edit that needs a setter of
  // one kind casts inside. It is given the local copy, not the base element.
  std::function<void(TvsQDataElement* copy)> edit;
  // Checks the element as the server stores it after the commit.
  std::function<void(const QJsonObject& stored)> check;
};

// Each case starts with a fresh model and freshly stored elements, makes one edit and asks about
// local changes before and after the commit. It then checks the request target, the edited value,
// an untouched foreign key and finally the whole document against the copy.
TEST_F(TvsQLearningContentDataModelEditsTest, EveryEditOfALocalCopyIsSavedWithTheWholeElement)
{
  // The three casts are captured by reference in the table's lambdas, as are newGoal and newEdge,
  // so they have to live as long as the table does.
  const auto graph = [](TvsQDataElement* e) { return qobject_cast<TvsQLearningGraph*>(e); };
  const auto atom = [](TvsQDataElement* e) { return qobject_cast<TvsQSmartLearningAtom*>(e); };
  const auto action = [](TvsQDataElement* e) { return qobject_cast<TvsQLearningAction*>(e); };
  const QString newGoal = QStringLiteral("00000000000000000000e0f2");
  const QString newEdge = QStringLiteral("00000000000000000000e0e2");
  const std::vector<EditCase> cases = {
      {"scenario renamed", Kind::Graph, [](TvsQDataElement* e) { e->setName("Fractions"); },
       [](const QJsonObject& s) { EXPECT_EQ(s.value("lg_name").toString().toStdString(), "Fractions"); }},
      {"scenario described", Kind::Graph, [&](TvsQDataElement* e) { graph(e)->setDescription("For beginners"); },
       [](const QJsonObject& s) { EXPECT_EQ(s.value("lg_descr").toString().toStdString(), "For beginners"); }},
      {"scenario languages", Kind::Graph,
       [](TvsQDataElement* e) {
         // French before English is not alphabetical, so a list that got sorted on its way would
         // fail the check.
         e->setLanguages({"fr", "en"});
       },
       [](const QJsonObject& s) {
         EXPECT_EQ(text(texts(s.value("language"))), text(QStringList({"fr", "en"})));
       }},
      {"scenario level", Kind::Graph, [](TvsQDataElement* e) { e->setEducationalLevel("Primary"); },
       [](const QJsonObject& s) { EXPECT_EQ(s.value("educationlevel").toString().toStdString(), "Primary"); }},
      {"scenario type of content", Kind::Graph, [](TvsQDataElement* e) { e->setTypeOfContent({"Exercise"}); },
       [](const QJsonObject& s) { EXPECT_EQ(text(texts(s.value("typecontent"))), text(QStringList({"Exercise"}))); }},
      {"scenario completed", Kind::Graph,
       [](TvsQDataElement* e) {
         // Changes the raw document and sets it back as a whole, so this case also covers an edit
         // made through setData instead of a single setter.
         QJsonObject data = e->getData();
         data.insert("Availability", "Completed");
         e->setData(data);
       },
       [](const QJsonObject& s) { EXPECT_EQ(s.value("Availability").toString().toStdString(), "Completed"); }},
      {"goal added", Kind::Graph, [&](TvsQDataElement* e) { graph(e)->setLearningGoalNode("Second goal", newGoal); },
       [&](const QJsonObject& s) { EXPECT_TRUE(vertexIds(s.value("vertices").toArray()).contains(newGoal)); }},
      {"objective node relabelled", Kind::Graph,
       [&](TvsQDataElement* e) { graph(e)->setSmartLearningAtomNode("Atom, renamed", cAtomId); },
       [](const QJsonObject& s) {
         // Looks through the whole array, so the check does not depend on where the relabelled
         // node stands among the vertices.
         bool found = false;
         for (const QJsonValue& vertex : s.value("vertices").toArray())
           found = found || vertex.toObject().value("label").toString() == "Atom, renamed";
         EXPECT_TRUE(found);
       }},
      {"goal removed with its edge", Kind::Graph, [&](TvsQDataElement* e) { graph(e)->removeNode(cGoalId); },
       [](const QJsonObject& s) {
         // Removing the goal has to take its edge along: of the goal, the atom and the one edge
         // between them, the atom alone remains.
         EXPECT_EQ(text(vertexIds(s.value("vertices").toArray())), text(cAtomId));
         EXPECT_TRUE(s.value("edges").toArray().isEmpty());
       }},
      {"edge added", Kind::Graph,
       [&](TvsQDataElement* e) {
         // The new goal comes first because the edge ends at it. With the edge from storedGraph
         // the stored graph then has two edges.
         graph(e)->setLearningGoalNode("Second goal", newGoal);
         ASSERT_TRUE(graph(e)->setEdge(newEdge, 1.0f, cAtomId, newGoal));
       },
       [](const QJsonObject& s) { EXPECT_EQ(s.value("edges").toArray().size(), 2); }},
      {"edge weight", Kind::Graph, [&](TvsQDataElement* e) { ASSERT_TRUE(graph(e)->setEdgeValue(cEdgeId, 0.25f)); },
       [](const QJsonObject& s) {
         // The server document holds the weight as text. 0.25 is exact in binary floating point,
         // so the expected string needs no tolerance; the loaded weight was 0.5.
         EXPECT_EQ(s.value("edges").toArray().at(0).toObject().value("weight").toString().toStdString(), "0.25");
       }},
      {"edge removed", Kind::Graph, [&](TvsQDataElement* e) { graph(e)->removeEdge(cEdgeId); },
       [](const QJsonObject& s) { EXPECT_TRUE(s.value("edges").toArray().isEmpty()); }},

      {"objective renamed", Kind::Atom, [](TvsQDataElement* e) { e->setName("Halves"); },
       [](const QJsonObject& s) { EXPECT_EQ(s.value("SLA_NAME").toString().toStdString(), "Halves"); }},
      {"objective described", Kind::Atom, [&](TvsQDataElement* e) { atom(e)->setDescription("Cut in two"); },
       [](const QJsonObject& s) { EXPECT_EQ(s.value("SLA_DESCR").toString().toStdString(), "Cut in two"); }},
      {"objective languages", Kind::Atom, [](TvsQDataElement* e) { e->setLanguages({"el"}); },
       [](const QJsonObject& s) { EXPECT_EQ(text(texts(s.value("LANGUAGE"))), text(QStringList({"el"}))); }},
      {"objective level", Kind::Atom, [](TvsQDataElement* e) { e->setEducationalLevel("Secondary"); },
       [](const QJsonObject& s) { EXPECT_EQ(s.value("EDUCATIONLEVEL").toString().toStdString(), "Secondary"); }},
      {"objective type of content", Kind::Atom, [](TvsQDataElement* e) { e->setTypeOfContent({"Video"}); },
       [](const QJsonObject& s) { EXPECT_EQ(text(texts(s.value("TYPECONTENT"))), text(QStringList({"Video"}))); }},
      {"activity listed", Kind::Atom,
       [&](TvsQDataElement* e) { atom(e)->setLearningAction(cOtherActionId, "Write", 1.0f); },
       [](const QJsonObject& s) { EXPECT_EQ(s.value("LEARNING_ACTIONS").toArray().size(), 2); }},
      {"relation degree", Kind::Atom, [&](TvsQDataElement* e) { atom(e)->setLearningAction(cActionId, "Read", 0.75f); },
       [](const QJsonObject& s) {
         // The edit names an activity the atom already lists, so its entry is updated in place:
         // the degree at index 0 goes from 0.5 to 0.75, again stored as text.
         EXPECT_EQ(
             s.value("LEARNING_ACTIONS").toArray().at(0).toObject().value("RELATION_DEGREE").toString().toStdString(),
             "0.75");
       }},
      {"activity taken off", Kind::Atom, [&](TvsQDataElement* e) { atom(e)->removeLearningAction(cActionId); },
       [](const QJsonObject& s) { EXPECT_TRUE(s.value("LEARNING_ACTIONS").toArray().isEmpty()); }},
      {"activities cleared", Kind::Atom, [&](TvsQDataElement* e) { atom(e)->clearLearningActions(); },
       [](const QJsonObject& s) { EXPECT_TRUE(s.value("LEARNING_ACTIONS").toArray().isEmpty()); }},

      {"activity renamed", Kind::Action, [](TvsQDataElement* e) { e->setName("Read aloud"); },
       [](const QJsonObject& s) { EXPECT_EQ(s.value("name").toString().toStdString(), "Read aloud"); }},
      {"activity described", Kind::Action, [&](TvsQDataElement* e) { action(e)->setDescription("Page 12"); },
       [](const QJsonObject& s) { EXPECT_EQ(s.value("description").toString().toStdString(), "Page 12"); }},
      {"activity languages", Kind::Action,
       [](TvsQDataElement* e) {
         e->setLanguages({"it", "es"});
       },
       [](const QJsonObject& s) {
         EXPECT_EQ(text(texts(s.value("language"))), text(QStringList({"it", "es"})));
       }},
      {"category added", Kind::Action, [&](TvsQDataElement* e) { action(e)->addLAOCategory("Writing"); },
       [](const QJsonObject& s) {
         EXPECT_EQ(text(texts(s.value("lao_categories"))), text(QStringList({"Reading", "Writing"})));
       }},
      {"category removed", Kind::Action, [&](TvsQDataElement* e) { action(e)->removeLAOCategory("Reading"); },
       [](const QJsonObject& s) { EXPECT_TRUE(texts(s.value("lao_categories")).isEmpty()); }},
      {"objective noted", Kind::Action, [&](TvsQDataElement* e) { action(e)->addSmartLearningAtom(cAtomId); },
       [](const QJsonObject& s) { EXPECT_EQ(text(texts(s.value("slas"))), text(QStringList({cAtomId}))); }},
      {"condition changed", Kind::Action,
       [&](TvsQDataElement* e) {
         // Uses the identifier of the existing condition, so the node is replaced rather than a
         // second one added.
         action(e)->getMaterialization()->setConditionNode(cConditionId, {{"Global_age", {"Child"}}});
       },
       [](const QJsonObject& s) {
         // The value sits inside the encoded graph document: first vertex, its first condition,
         // the first of that condition's values. "Adult" was there before the edit.
         const QJsonObject vertex = materializationGraph(s).value("vertices").toArray().at(0).toObject();
         EXPECT_EQ(vertex.value("conditions").toArray().at(0).toObject().value("values").toArray().at(0).toString(),
                   "Child");
       }},
      {"material added", Kind::Action,
       [&](TvsQDataElement* e) {
         action(e)->getMaterialization()->setLearningMaterialNode("00000000000000000000e0d2", "Worksheet", "Print it",
                                                                  {"Reading"}, {"Reading"});
       },
       [](const QJsonObject& s) {
         // Checks order as well as content: the condition from the loaded activity stays first and
         // the new material follows it.
         EXPECT_EQ(vertexIds(materializationGraph(s).value("vertices").toArray()),
                   QStringList({cConditionId, "00000000000000000000e0d2"}));
       }},
  };

  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    newModel();
    loadStoredElements();
    TvsQDataElement* copy = nullptr;
    QString id;
    switch (c.kind) {
    case Kind::Graph:
      id = cGraphId;
      copy = mModel->getStore<TvsQLearningGraph>()->getLocalCopy(id);
      break;
    case Kind::Atom:
      id = cAtomId;
      copy = mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(id);
      break;
    case Kind::Action:
      id = cActionId;
      copy = mModel->getStore<TvsQLearningAction>()->getLocalCopy(id);
      break;
    }
    ASSERT_NE(copy, nullptr);
    c.edit(copy);
    // An ASSERT inside an edit returns from that lambda alone, so the test has to look for the
    // failure itself before it commits a half-made edit.
    if (::testing::Test::HasFatalFailure())
      return;

    // The starting values are the failing ones: if a branch of the switch left them unset, the
    // expectations below would fail.
    bool saved = false;
    bool changed = false;
    bool changedAfter = true;
    switch (c.kind) {
    case Kind::Graph:
      // Asked on both sides of the commit: the edit has to count as a change before it, and a
      // confirmed commit has to leave copy and base element equal.
      changed = mModel->hasLocalChanges<TvsQLearningGraph>(id);
      saved = commitAndWait<TvsQLearningGraph>(c.kind, id);
      changedAfter = mModel->hasLocalChanges<TvsQLearningGraph>(id);
      break;
    case Kind::Atom:
      changed = mModel->hasLocalChanges<TvsQSmartLearningAtom>(id);
      saved = commitAndWait<TvsQSmartLearningAtom>(c.kind, id);
      changedAfter = mModel->hasLocalChanges<TvsQSmartLearningAtom>(id);
      break;
    case Kind::Action:
      changed = mModel->hasLocalChanges<TvsQLearningAction>(id);
      saved = commitAndWait<TvsQLearningAction>(c.kind, id);
      changedAfter = mModel->hasLocalChanges<TvsQLearningAction>(id);
      break;
    }
    EXPECT_TRUE(changed) << "the edit shows as unsaved";
    ASSERT_TRUE(saved);
    EXPECT_FALSE(changedAfter);
    // The log was emptied after loading, so this count also shows that committing a graph does not
    // send its unchanged atom, nor an atom its unchanged activity.
    ASSERT_EQ(mServer.requestCount(), 1) << "the element alone goes out";
    EXPECT_EQ(text(lastRequestTarget()), text(commitTarget(c.kind, false, id)));

    const QJsonObject stored = mServer.element(serverKind(c.kind), id);
    c.check(stored);
    // The rest of what the element held goes with it, keys no accessor reads included.
    EXPECT_EQ(stored.value("_id").toString(), id);
    EXPECT_EQ(stored.value(cServerNoteKey).toString().toStdString(), "kept");
    // An activity is read through its own type, so the lookup of getData begins in
    // TvsQLearningAction and not in the base class.
    const QJsonObject sent =
        c.kind == Kind::Action ? qobject_cast<TvsQLearningAction*>(copy)->getData() : copy->getData();
    // Comparing the whole document catches a field that was lost or altered beside the edited one,
    // which the case's own check would not notice.
    EXPECT_EQ(json(stored), json(sent));
  }
}

// ---- A new element: its first commit creates it with the kind's initial content under its
// own identifier, the next one updates it.

struct NewElementCase
{
  // Becomes the last part of the test's name through the generator at the end of the
  // instantiation, so it has to be letters, digits or underscores and differ from the other rows.
  const char* name;
  Kind kind;
  // Is given the body of the creating request, before the second commit changes the name.
  std::function<void(const QJsonObject& posted)> check;
};

// Runs the same sequence for each kind, as a parameterised test on the fixture of the tests above.
// Each row therefore has its own server, which is why an element count of 1 is exact.
class TvsNewElementCommitTest : public TvsQLearningContentDataModelEditsTest,
                                public ::testing::WithParamInterface<NewElementCase>
{
protected:
  template <class T> void createPostAndPut(Kind kind)
  {
    T* copy = mModel->createNewElement<T>();
    ASSERT_NE(copy, nullptr);
    // The identifier exists before anything has been sent; the creating request carries it in its
    // body and the later update in its target.
    const QString id = copy->getIdentifier();
    EXPECT_TRUE(isValidIdentifier(id));
    auto* store = mModel->getStore<T>();
    ASSERT_NE(store->getBaseElement(id), copy) << "the editor gets the copy, never the base element";
    // The element counts as not committed until the server confirms it. The first commit, made in
    // this state, is expected as a POST; once isCommited is true, the next is expected as a PUT.
    EXPECT_FALSE(store->getBaseElement(id)->isCommited());

    copy->setName("First name");
    ASSERT_TRUE(commitAndWait<T>(kind, id));
    ASSERT_EQ(mServer.requestCount(), 1);
    EXPECT_EQ(text(lastRequestTarget()), text(commitTarget(kind, true, id)));
    const QJsonObject posted = mServer.requests().last().jsonObject();
    EXPECT_EQ(posted.value("_id").toString(), id);
    // The server holds exactly the posted body, so what the row's check finds there is also what
    // was saved.
    EXPECT_EQ(json(posted), json(mServer.element(serverKind(kind), id)));
    GetParam().check(posted);
    EXPECT_TRUE(store->getBaseElement(id)->isCommited());
    EXPECT_FALSE(mModel->hasLocalChanges<T>(id));

    copy->setName("Second name");
    ASSERT_TRUE(commitAndWait<T>(kind, id));
    // The request log is not cleared between the two commits, so the update makes the second
    // entry.
    ASSERT_EQ(mServer.requestCount(), 2);
    EXPECT_EQ(text(lastRequestTarget()), text(commitTarget(kind, false, id)));
    EXPECT_EQ(mServer.elementCount(serverKind(kind)), 1) << "updated, not created twice";
    // The three kinds keep their name under different keys, so the key is chosen by kind.
    EXPECT_EQ(mServer.element(serverKind(kind), id)
                  .value(kind == Kind::Graph  ? "lg_name"
                         : kind == Kind::Atom ? "SLA_NAME"
                                              : "name"),
              "Second name");
  }
};

TEST_P(TvsNewElementCommitTest, FirstCommitCreatesTheNextUpdates)
{
  // The kind is known at run time only, so the switch picks the template instantiation.
  switch (GetParam().kind) {
  case Kind::Graph:
    createPostAndPut<TvsQLearningGraph>(Kind::Graph);
    break;
  case Kind::Atom:
    createPostAndPut<TvsQSmartLearningAtom>(Kind::Atom);
    break;
  case Kind::Action:
    createPostAndPut<TvsQLearningAction>(Kind::Action);
    break;
  }
}

// GoogleTest finds this overload by the parameter's namespace and prints the row's name in its
// messages; without it the row would be shown as raw bytes.
void PrintTo(const NewElementCase& row, std::ostream* os)
{
  *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TvsNewElementCommitTest,
    ::testing::Values(NewElementCase{"Scenario", Kind::Graph,
                                     [](const QJsonObject& posted) {
                                       EXPECT_EQ(posted.value("lg_name").toString().toStdString(), "First name");
                                       EXPECT_EQ(posted.value("creator_id").toString(), getCurrentUserId());
                                       // A missing key is not an array, so the two checks demand
                                       // that a new graph is sent with both arrays present, even
                                       // if they are empty.
                                       EXPECT_TRUE(posted.value("vertices").isArray());
                                       EXPECT_TRUE(posted.value("edges").isArray());
                                     }},
                      NewElementCase{"Objective", Kind::Atom,
                                     [](const QJsonObject& posted) {
                                       EXPECT_EQ(posted.value("SLA_NAME").toString().toStdString(), "First name");
                                       EXPECT_EQ(posted.value("CREATOR_ID").toString(), getCurrentUserId());
                                       EXPECT_TRUE(posted.value("LEARNING_ACTIONS").isArray());
                                     }},
                      NewElementCase{"Activity", Kind::Action,
                                     [](const QJsonObject& posted) {
                                       EXPECT_EQ(posted.value("name").toString().toStdString(), "First name");
                                       EXPECT_TRUE(posted.value("lao_categories").isArray());
                                       const QJsonObject nested =
                                           posted.value("learning_action_materialization").toObject();
                                       // The nested materialization has an identifier of its own,
                                       // which also has to be valid at the first commit. For its
                                       // content, presence is enough.
                                       EXPECT_TRUE(isValidIdentifier(nested.value("_id").toString()));
                                       EXPECT_TRUE(nested.contains("content"));
                                     }}),
    [](const ::testing::TestParamInfo<NewElementCase>& info) { return std::string(info.param.name); });

// ---- An element read from a file is a new element under a fresh identifier: what the file
// holds goes to the server with the first commit, the file's identifier nowhere.

TEST_F(TvsQLearningContentDataModelEditsTest, AFilesContentIsCreatedUnderAFreshIdentifier)
{
  // The file is an ordinary stored document used as the input of an import; it is not put on the
  // server, so whatever the server holds afterwards came from the commit.
  struct Case
  {
    const char* name;
    Kind kind;
    QJsonObject file;
    QStringList keptKeys; // hold in the first commit what the file holds
  };
  const std::vector<Case> cases = {
      {"scenario", Kind::Graph, storedGraph(), {"vertices", "edges", "Availability", cServerNoteKey}},
      {"objective", Kind::Atom, storedAtom(), {"LEARNING_ACTIONS", cServerNoteKey}},
      {"activity", Kind::Action, storedAction(), {"lao_categories", "learning_action_materialization", cServerNoteKey}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one model and one server, so the log is emptied to make the later count of 1
    // belong to this case.
    mServer.clearRequests();
    const QString fileId = TvsQDataElement::retrieveIdentifier(c.file);
    TvsQDataElement* copy = nullptr;
    switch (c.kind) {
    case Kind::Graph:
      copy = mModel->createLocalCopyFromDocument<TvsQLearningGraph>(QJsonDocument(c.file));
      break;
    case Kind::Atom:
      copy = mModel->createLocalCopyFromDocument<TvsQSmartLearningAtom>(QJsonDocument(c.file));
      break;
    case Kind::Action:
      copy = mModel->createLocalCopyFromDocument<TvsQLearningAction>(QJsonDocument(c.file));
      break;
    }
    ASSERT_NE(copy, nullptr);
    const QString id = copy->getIdentifier();
    EXPECT_NE(id, fileId);
    // The name is the one content changed after reading the file, which is why no name key appears
    // among keptKeys.
    copy->setName("From a file");
    switch (c.kind) {
    case Kind::Graph:
      ASSERT_TRUE(commitAndWait<TvsQLearningGraph>(c.kind, id));
      break;
    case Kind::Atom:
      ASSERT_TRUE(commitAndWait<TvsQSmartLearningAtom>(c.kind, id));
      break;
    case Kind::Action:
      ASSERT_TRUE(commitAndWait<TvsQLearningAction>(c.kind, id));
      break;
    }
    ASSERT_EQ(mServer.requestCount(), 1) << "the file's element alone";
    EXPECT_EQ(text(lastRequestTarget()), text(commitTarget(c.kind, true, id)));
    const QJsonObject posted = mServer.requests().last().jsonObject();
    EXPECT_EQ(posted.value("_id").toString(), id);
    // Wrapped in an object with a single key so that arrays, objects and strings compare as text
    // alike. A key missing from the request gives "{}" and so differs from the file's value.
    for (const QString& key : c.keptKeys)
      EXPECT_EQ(json(QJsonObject{{key, posted.value(key)}}), json(QJsonObject{{key, c.file.value(key)}}));
    EXPECT_FALSE(mServer.hasElement(serverKind(c.kind), fileId));
    // Searches the raw body, so a reference to the old identifier left in a nested plain-text
    // value is found as well as one under "_id".
    EXPECT_FALSE(QString::fromUtf8(mServer.requests().last().body).contains(fileId));
  }
}

// ---- The model's signals carry its base elements, never the local copy an editor changes.

TEST_F(TvsQLearningContentDataModelEditsTest, SignalsCarryTheBaseElementNeverTheLocalCopy)
{
  loadStoredElements();
  auto* store = mModel->getStore<TvsQLearningAction>();
  // Kept as a pointer, since the test is about which object a signal carries. The steps expect
  // this same object after a new read and after an update, so neither may replace it.
  const TvsQLearningAction* base = store->getBaseElement(cActionId);
  TvsQLearningAction* copy = store->getLocalCopy(cActionId);
  ASSERT_NE(copy, base);
  TvsQLearningAction* created = mModel->createNewElement<TvsQLearningAction>();
  ASSERT_NE(created, nullptr);
  const QString createdId = created->getIdentifier();

  // Steps run in this order on one model. The announced list gives the exact order of signals, the
  // named one before the anonymous one.
  struct Step
  {
    const char* name;
    std::function<void()> act;
    QStringList announced;
    // A function rather than a pointer, so that the store is asked for the created element after
    // its commit has ended, not while the table is built.
    std::function<const TvsQDataElement*()> expected;
  };
  const std::vector<Step> steps = {
      {"answered from the cache",
       [&] { mModel->request<TvsQLearningAction>(cActionId, false); },
       {"learningActionUpdated", "anonymousLearningActionUpdated"},
       [&] { return base; }},
      {"read again",
       [&] { mModel->request<TvsQLearningAction>(cActionId, true); },
       {"learningActionUpdated", "anonymousLearningActionUpdated"},
       [&] { return base; }},
      {"updated",
       [&] {
         // The commit needs a difference between copy and base element to have something to send.
         copy->setDescription("Changed");
         mModel->commit<TvsQLearningAction>(cActionId, false);
       },
       {"learningActionCommited", "anonymousLearningActionCommited"},
       [&] { return base; }},
      {"created",
       [&] {
         created->setDescription("New");
         mModel->commit<TvsQLearningAction>(createdId, false);
       },
       {"learningActionCommited", "anonymousLearningActionCommited"},
       [&] { return store->getBaseElement(createdId); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    mHeard.clear();
    step.act();
    // Waits for at least the expected number of signals; the comparison of the order below then
    // also fails on a surplus signal that has arrived by that time.
    ASSERT_TRUE(waitUntil([&] { return mHeard.size() >= step.announced.size(); }));
    QStringList order;
    for (const Heard& heard : mHeard) {
      order.append(heard.signal);
      EXPECT_EQ(heard.element, step.expected()) << heard.signal.toStdString();
      EXPECT_NE(heard.element, copy);
      EXPECT_NE(heard.element, created);
      EXPECT_TRUE(heard.success);
    }
    EXPECT_EQ(text(order), text(step.announced));
  }
}

// ---- A read that failed takes nothing from its body: the element and the copy an editor holds
// stay what they were, whatever the error reply holds.

TEST_F(TvsQLearningContentDataModelEditsTest, AFailedReadTakesNothingFromItsBody)
{
  // Each case arranges one failing GET. The path tells the reads apart: "/la/" for a single
  // activity, "/la" for the list.
  struct Case
  {
    const char* name;
    std::function<void(TvsQLearningContentDataModel&)> read;
    QByteArray path;
    int status;
    QByteArray body;
    const char* answered; // the signal the failed read is answered with
  };
  // The error body is itself a plausible element, with a known identifier and another name. A
  // model that read the body without regard to the status would rename the held element to
  // "Broken".
  const QByteArray namingTheAction =
      QJsonDocument(QJsonObject{{"_id", cActionId}, {"name", "Broken"}, {"error", "database down"}}).toJson();
  const QByteArray namingTheGraph =
      QJsonDocument(QJsonObject{{"_id", cGraphId}, {"lg_name", "Broken"}, {"error", "database down"}}).toJson();
  const std::vector<Case> cases = {
      {"one element, an error naming it",
       [](TvsQLearningContentDataModel& m) { m.request<TvsQLearningAction>(cActionId, true); }, "/la/", 500,
       namingTheAction, "learningActionUpdated"},
      {"a scenario, an error naming it",
       [](TvsQLearningContentDataModel& m) { m.request<TvsQLearningGraph>(cGraphId, true); }, "/lg/", 503,
       namingTheGraph, "learningGraphUpdated"},
      {"an element not held, an error naming it",
       [](TvsQLearningContentDataModel& m) { m.request<TvsQLearningAction>(cOtherActionId, true); }, "/la/", 500,
       QJsonDocument(QJsonObject{{"_id", cOtherActionId}, {"name", "Broken"}}).toJson(), "learningActionUpdated"},
      {"the list, an empty array", [](TvsQLearningContentDataModel& m) { m.requestAll<TvsQLearningAction>(); }, "/la",
       500, "[]", "learningActionsUpdated"},
      {"the list, an array naming the element",
       [](TvsQLearningContentDataModel& m) { m.requestAll<TvsQLearningAction>(); }, "/la", 502,
       "[" + namingTheAction + "]", "learningActionsUpdated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newModel();
    loadStoredElements();
    auto* actions = mModel->getStore<TvsQLearningAction>();
    auto* graphs = mModel->getStore<TvsQLearningGraph>();
    // Opened in editors, unchanged.
    QPointer<TvsQLearningAction> actionCopy = actions->getLocalCopy(cActionId);
    // QPointer turns null when its object is deleted, so the test notices a copy that was
    // destroyed or replaced while an editor still holds it.
    QPointer<TvsQLearningGraph> graphCopy = graphs->getLocalCopy(cGraphId);
    // The documents are saved by value before the failing read, as the state that has to survive
    // it.
    const QJsonObject actionBefore = actions->getBaseElement(cActionId)->getData();
    const QJsonObject graphBefore = graphs->getBaseElement(cGraphId)->getData();

    // Arranged after loading has ended, because the failure applies to the next matching GET and
    // would otherwise hit one of the loading reads.
    mServer.failNext("GET", c.status, c.body, c.path);
    c.read(*mModel);
    ASSERT_TRUE(waitUntil([&] { return count(c.answered) > 0; }));
    EXPECT_FALSE(heardOf(c.answered).last().success);

    // Checked with ASSERT because the next lines dereference the base elements. An empty list in a
    // failed reply must not be taken as the removal of what is held.
    ASSERT_TRUE(actions->hasBaseElement(cActionId));
    ASSERT_TRUE(graphs->hasBaseElement(cGraphId));
    EXPECT_EQ(json(actions->getBaseElement(cActionId)->getData()), json(actionBefore));
    EXPECT_EQ(json(graphs->getBaseElement(cGraphId)->getData()), json(graphBefore));
    ASSERT_FALSE(actionCopy.isNull());
    ASSERT_FALSE(graphCopy.isNull());
    EXPECT_EQ(text(actionCopy->getName()), "Read");
    EXPECT_EQ(text(graphCopy->getName()), "Scenario");
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cActionId));
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningGraph>(cGraphId));
    EXPECT_FALSE(actions->hasBaseElement(cOtherActionId));
    // The store's keys as a whole: one entry, the loaded activity, so the error body has added no
    // other element either.
    EXPECT_EQ(text(actions->baseElements.keys()), text(cActionId));
  }
}

// ---- An edit saved and then taken back is saved again: the server ends with what the author
// sees.

TEST_F(TvsQLearningContentDataModelEditsTest, AMaterializationEditTakenBackAfterASaveIsSaved)
{
  loadStoredElements();
  const QString addedId = QStringLiteral("00000000000000000000e0d3");
  TvsQLearningAction* copy = mModel->getStore<TvsQLearningAction>()->getLocalCopy(cActionId);
  ASSERT_NE(copy, nullptr);
  // Taken from a newly built document; the identifiers in it are constants, so it gives the same
  // list that the server was loaded with.
  const QStringList loaded = vertexIds(materializationGraph(storedAction()).value("vertices").toArray());

  copy->getMaterialization()->setConditionNode(addedId, {{"Difficulty", {"Hard"}}});
  ASSERT_TRUE(commitAndWait<TvsQLearningAction>(Kind::Action, cActionId));
  EXPECT_EQ(text(vertexIds(
                materializationGraph(mServer.element(Server::LearningActions, cActionId)).value("vertices").toArray())),
            text(loaded + QStringList{addedId}));

  // The copy now has the nodes it was first loaded with but not those last saved. The comparison
  // has to be made with the saved state; against the first loaded one it would find no change and
  // the added node would stay on the server.
  copy->getMaterialization()->removeNode(addedId);
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cActionId));
  ASSERT_TRUE(commitAndWait<TvsQLearningAction>(Kind::Action, cActionId));
  const QJsonObject stored = mServer.element(Server::LearningActions, cActionId);
  EXPECT_EQ(text(vertexIds(materializationGraph(stored).value("vertices").toArray())), text(loaded));
  EXPECT_EQ(stored.value(cServerNoteKey).toString().toStdString(), "kept");
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cActionId));
}

// ---- A change folded into the element while its commit is on its way goes out once the reply
// has come, whatever the reply said.

TEST_F(TvsQLearningContentDataModelEditsTest, AChangeAppliedWhileTheCommitIsOnItsWayIsSentAfterTheReply)
{
  // The second pass has the server refuse the first PUT once; the next PUT is answered normally.
  // The change made in between has to go out in both cases.
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "first reply refused" : "first reply confirmed");
    newModel();
    loadStoredElements();
    auto* store = mModel->getStore<TvsQLearningAction>();
    TvsQLearningAction* copy = store->getLocalCopy(cActionId);
    copy->setDescription("First");
    if (refused)
      mServer.failNext("PUT", 500, R"({"error": "disk full"})");
    mModel->commit<TvsQLearningAction>(cActionId, false);
    // Makes sure that the next edit really falls between sending and reply. The reply is handled
    // later, when waitUntil lets events run.
    ASSERT_TRUE(store->isCommitInFlight(cActionId));
    copy->setDescription("Second");
    // Folds the second description into the base element without another commit call, so the
    // second request has to come from the model itself once the first reply is in.
    EXPECT_TRUE(mModel->applyLocalCopy<TvsQLearningAction>(cActionId, false));

    ASSERT_TRUE(waitUntil([&] { return count("learningActionCommited") >= 2; }, 5000))
        << "the second state never went out";
    // Waited for separately, so the test does not depend on whether the mark is cleared before or
    // after the signal is sent.
    ASSERT_TRUE(waitUntil([&] { return !store->isCommitInFlight(cActionId); }));
    EXPECT_TRUE(serverStaysQuiet());
    // Two requests, one per state. Together with the quiet period above this rules out a repeated
    // or a third request.
    ASSERT_EQ(mServer.requestCount(), 2);
    EXPECT_EQ(mServer.requests()[0].jsonObject().value("description").toString().toStdString(), "First");
    EXPECT_EQ(mServer.requests()[1].jsonObject().value("description").toString().toStdString(), "Second");
    // When the first reply is a refusal, the first signal reports failure and this last one
    // success, so the author ends with a saved element.
    EXPECT_TRUE(heardOf("learningActionCommited").last().success);
    EXPECT_EQ(mServer.element(Server::LearningActions, cActionId).value("description").toString().toStdString(),
              "Second");
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cActionId));
  }
}

// ---- What an author types reaches the server and comes back as typed, whatever it holds.

TEST_F(TvsQLearningContentDataModelEditsTest, TextsComeBackFromTheServerAsTyped)
{
  // A name pasted from the start of a text file begins with its byte order mark.
  const QString texts[] = {
      QString(QChar(0xfeff)) + QStringLiteral("Counting «apples» in Ελληνικά"),
      QStringLiteral("\"quoted\"\nsecond line\t\\ ") + QString::fromUtf8("\xF0\x9F\xA6\x89 ") + QChar(0) +
          QStringLiteral(" end"),
  };
  // Captured by reference in the create functions and set anew for each text, so the one table
  // serves both texts.
  QString typed;
  struct Case
  {
    const char* name;
    Kind kind;
    // Puts the typed text into several fields of a new element, and readBack later collects the
    // same fields from an element loaded by another model.
    std::function<QString()> create;
    std::function<QStringList(const QString& id)> readBack;
    const char* updated;
  };
  const Case cases[] = {
      {"Scenario", Kind::Graph,
       [&] {
         auto* graph = mModel->createNewElement<TvsQLearningGraph>();
         graph->setName(typed);
         graph->setDescription(typed);
         graph->setLearningGoalNode(typed, cGoalId);
         return graph->getIdentifier();
       },
       [&](const QString& id) {
         const TvsQLearningGraph* graph = mModel->getStore<TvsQLearningGraph>()->getBaseElement(id);
         // value(0) gives a default node when the list is empty, so a lost goal appears as an
         // empty label that differs from the typed text.
         return graph ? QStringList{graph->getName(), graph->getDescription(),
                                    graph->getLearningGoalNodes().value(0).label}
                      : QStringList();
       },
       "learningGraphUpdated"},
      {"Objective", Kind::Atom,
       [&] {
         auto* atom = mModel->createNewElement<TvsQSmartLearningAtom>();
         atom->setName(typed);
         atom->setDescription(typed);
         // The listed activity is not on this test's server. The wait below is for the atom's own
         // signal, and the name compared is the one kept in the atom's list.
         atom->setLearningAction(cActionId, typed, 0.5f);
         return atom->getIdentifier();
       },
       [&](const QString& id) {
         const TvsQSmartLearningAtom* atom = mModel->getStore<TvsQSmartLearningAtom>()->getBaseElement(id);
         // first() needs a non-empty list. The empty result makes the caller's ASSERT_FALSE fail
         // with the kind's name.
         if (!atom || atom->getLearningActions().isEmpty())
           return QStringList();
         return QStringList{atom->getName(), atom->getDescription(), atom->getLearningActions().first().name};
       },
       "smartLearningAtomUpdated"},
      {"Activity", Kind::Action,
       [&] {
         auto* action = mModel->createNewElement<TvsQLearningAction>();
         action->setName(typed);
         action->setDescription(typed);
         action->getMaterialization()->setLearningMaterialNode(cConditionId, typed, typed, {typed}, {typed});
         return action->getIdentifier();
       },
       [&](const QString& id) {
         const TvsQLearningAction* action = mModel->getStore<TvsQLearningAction>()->getBaseElement(id);
         if (!action)
           return QStringList();
         const auto material = action->getMaterialization()->getLearningMaterialNodes().value(0);
         // One interaction and one category were set, so a complete element gives six texts: two
         // of the activity, two of the material node and one from each list.
         return QStringList{action->getName(), action->getDescription(), material.label, material.description} +
                material.interactions + material.laoCategories;
       },
       "learningActionUpdated"},
  };
  // Inside this test the local names texts and text hide the helper functions of the same names,
  // so those can't be called here.
  for (const QString& text : texts) {
    typed = text;
    for (const Case& c : cases) {
      newModel();
      const QString id = c.create();
      bool committed = false;
      switch (c.kind) {
      case Kind::Graph:
        committed = commitAndWait<TvsQLearningGraph>(c.kind, id);
        break;
      case Kind::Atom:
        committed = commitAndWait<TvsQSmartLearningAtom>(c.kind, id);
        break;
      case Kind::Action:
        committed = commitAndWait<TvsQLearningAction>(c.kind, id);
        break;
      }
      ASSERT_TRUE(committed) << c.name;

      // As after a new start: the element read from the server.
      newModel();
      // The replacement model holds nothing of the element, so what readBack finds afterwards can
      // have come from the server alone.
      switch (c.kind) {
      case Kind::Graph:
        mModel->request<TvsQLearningGraph>(id, true);
        break;
      case Kind::Atom:
        mModel->request<TvsQSmartLearningAtom>(id, true);
        break;
      case Kind::Action:
        mModel->request<TvsQLearningAction>(id, true);
        break;
      }
      ASSERT_TRUE(waitUntil([&] { return count(c.updated) > 0; })) << c.name;
      const QStringList read = c.readBack(id);
      ASSERT_FALSE(read.isEmpty()) << c.name;
      // Compared as whole strings of code points. The length belongs to the string, so a zero
      // character in the middle does not end the comparison, and a character that takes two QChars
      // counts as one.
      for (const QString& readText : read)
        EXPECT_EQ(readText.toStdU32String(), typed.toStdU32String()) << c.name;
    }
  }
}

// ---- An element whose stored lists repeat a record: an edit of one of the repeats is a change
// like any other, and the commit takes it to the server.

// The object with the first entry of its array under the key repeated at the end.
QJsonObject withFirstEntryRepeated(QJsonObject object, const QString& key)
{
  // The object is taken by value, so the caller's document stays as it was. The array must not be
  // empty, since first() is called on it. [a, b] becomes [a, b, a].
  QJsonArray array = object.value(key).toArray();
  array.append(array.first());
  object.insert(key, array);
  return object;
}

QJsonObject actionWithRepeatedCondition()
{
  QJsonObject action = storedAction();
  // The vertices are inside encoded text, so the graph is decoded, changed and encoded again. The
  // JSON objects are copies, which is why each level has to be inserted back into the one around
  // it.
  const QJsonObject graph = withFirstEntryRepeated(materializationGraph(action), "vertices");
  QJsonObject nested = action.value("learning_action_materialization").toObject();
  nested.insert("content", QString::fromLatin1(QJsonDocument(graph).toJson(QJsonDocument::Compact).toBase64()));
  action.insert("learning_action_materialization", nested);
  return action;
}

// Two records share an identifier and the edit changes one of them. A comparison that looks
// records up by identifier could meet the unedited twin and report no change, and the edit would
// then be lost without a message.
TEST_F(TvsQLearningContentDataModelEditsTest, AnEditOfARepeatedRecordIsSaved)
{
  struct Case
  {
    const char* name;
    Kind kind;
    QJsonObject stored;
    std::function<void(TvsQDataElement* copy)> edit;
    // A text the stored element holds after the commit (in the materialization's graph for
    // an activity).
    const char* saved;
  };
  const std::vector<Case> cases = {
      {"scenario goal renamed", Kind::Graph, withFirstEntryRepeated(storedGraph(), "vertices"),
       [](TvsQDataElement* e) { qobject_cast<TvsQLearningGraph*>(e)->setLearningGoalNode("Renamed goal", cGoalId); },
       "Renamed goal"},
      {"objective's activity renamed", Kind::Atom, withFirstEntryRepeated(storedAtom(), "LEARNING_ACTIONS"),
       [](TvsQDataElement* e) { qobject_cast<TvsQSmartLearningAtom*>(e)->renameLearningAction(cActionId, "Reread"); },
       "Reread"},
      {"activity condition changed", Kind::Action, actionWithRepeatedCondition(),
       [](TvsQDataElement* e) {
         qobject_cast<TvsQLearningAction*>(e)->getMaterialization()->setConditionNode(cConditionId,
                                                                                      {{"Global_age", {"Child"}}});
       },
       "Child"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newModel();
    // Puts just this case's element on the server instead of calling loadStoredElements, since the
    // repeated entry is the point of the case; the wait is accordingly for that element's own
    // signal.
    mServer.setElement(serverKind(c.kind), c.stored);
    const QString id = c.stored.value("_id").toString();
    bool changed = false;
    bool saved = false;
    switch (c.kind) {
    case Kind::Graph:
      mModel->request<TvsQLearningGraph>(id, true);
      ASSERT_TRUE(waitUntil([&] { return count("learningGraphUpdated") > 0; }));
      c.edit(mModel->getStore<TvsQLearningGraph>()->getLocalCopy(id));
      changed = mModel->hasLocalChanges<TvsQLearningGraph>(id);
      saved = commitAndWait<TvsQLearningGraph>(c.kind, id);
      break;
    case Kind::Atom:
      mModel->request<TvsQSmartLearningAtom>(id, true);
      ASSERT_TRUE(waitUntil([&] { return count("smartLearningAtomUpdated") > 0; }));
      c.edit(mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(id));
      changed = mModel->hasLocalChanges<TvsQSmartLearningAtom>(id);
      saved = commitAndWait<TvsQSmartLearningAtom>(c.kind, id);
      break;
    case Kind::Action:
      mModel->request<TvsQLearningAction>(id, true);
      ASSERT_TRUE(waitUntil([&] { return count("learningActionUpdated") > 0; }));
      c.edit(mModel->getStore<TvsQLearningAction>()->getLocalCopy(id));
      changed = mModel->hasLocalChanges<TvsQLearningAction>(id);
      saved = commitAndWait<TvsQLearningAction>(c.kind, id);
      break;
    }
    EXPECT_TRUE(changed) << "the edit shows as unsaved";
    // Not fatal, so that a failed commit is still followed by the check below, which prints what
    // the server holds.
    EXPECT_TRUE(saved) << "the edit goes to the server";
    const QJsonObject stored = mServer.element(serverKind(c.kind), id);
    // An activity's edited value lies in the encoded content and can't be found in the outer JSON,
    // so the decoded graph is searched for this kind.
    const std::string storedText = json(c.kind == Kind::Action ? materializationGraph(stored) : stored);
    // The searched texts do not occur in the documents as loaded: "Goal", "Read" and "Adult"
    // contain none of them, so a match shows that the edit arrived.
    EXPECT_NE(storedText.find(c.saved), std::string::npos) << storedText;
  }
}

} // namespace TvsModelEdits
