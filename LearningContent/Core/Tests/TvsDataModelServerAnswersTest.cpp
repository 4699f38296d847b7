#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsServerAddresses.h"
#include "Support/TvsTestContentServer.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

using namespace Talvessa;

// What the model makes of the content server's answers, over HTTP on 127.0.0.1: an answer that
// holds no trustworthy content changes nothing and is told, and a save that the server takes in
// part keeps every edit it did not take.
// Compiled together with the other tests of the program: its names stay its own.
namespace TvsModelServerAnswers {

using Server = TvsTestContentServer;
using Talvessa::Testing::waitUntil;

const QString cToken = QStringLiteral("token-answers-7e40");
const QString cRenewedToken = QStringLiteral("token-answers-renewed-91c3");
const QString cUserPath = QStringLiteral("users/answers");

const QString cGraphId = QStringLiteral("00000000000000000000f1a1");
const QString cGoalId = QStringLiteral("00000000000000000000f1f1");
const QString cAtomId = QStringLiteral("00000000000000000000f1b1");
const QString cActionA = QStringLiteral("00000000000000000000f1c1");
const QString cActionB = QStringLiteral("00000000000000000000f1c2");
const QString cActionC = QStringLiteral("00000000000000000000f1c3");

// Compared as text, so that a failure shows what differs.
std::string json(const QJsonObject& object)
{
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::string text(const QStringList& values)
{
  return values.join(", ").toStdString();
}

QJsonObject actionObject(const QString& id, const QString& name)
{
  TvsQLearningAction action;
  action.initialize(id);
  action.setName(name);
  action.setDescription("As stored");
  return action.getData();
}

QJsonObject atomObject()
{
  TvsQSmartLearningAtom atom;
  atom.initialize(cAtomId);
  atom.setName("Atom");
  atom.setLearningAction(cActionA, "Action A", 0.5f);
  return atom.getData();
}

QJsonObject graphObject()
{
  TvsQLearningGraph graph;
  graph.initialize(cGraphId);
  graph.setName("Scenario");
  graph.setLearningGoalNode("Goal", cGoalId);
  graph.setSmartLearningAtomNode("Atom", cAtomId);
  return graph.getData();
}

class TvsDataModelServerAnswersTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mServer.start());
    mServer.addUser("answers", "pw", cToken, cUserPath);
    Talvessa::Testing::pointAtEveryKind(mBuilder, mServer);
    mHandler.initialize();
    mHandler.setAuthCredentials(cToken, cUserPath);
    newModel();
  }

  void TearDown() override { mModel.reset(); }

  // A model of its own, as after a new start of the application.
  void newModel()
  {
    mModel.reset();
    mHeard.clear();
    mFailures.clear();
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
    using M = TvsQLearningContentDataModel;
    auto hear = [this](const char* name) {
      return [this, name](const TvsQDataElement* element, const RequestMetaData& metaData) {
        mHeard.append({name, element ? element->getIdentifier() : QString(), metaData.success});
      };
    };
    QObject::connect(mModel.get(), &M::learningGraphUpdated, hear("learningGraphUpdated"));
    QObject::connect(mModel.get(), &M::smartLearningAtomUpdated, hear("smartLearningAtomUpdated"));
    QObject::connect(mModel.get(), &M::learningActionUpdated, hear("learningActionUpdated"));
    QObject::connect(mModel.get(), &M::learningGraphCommited, hear("learningGraphCommited"));
    QObject::connect(mModel.get(), &M::smartLearningAtomCommited, hear("smartLearningAtomCommited"));
    QObject::connect(mModel.get(), &M::learningActionCommited, hear("learningActionCommited"));
    QObject::connect(mModel.get(), &M::learningActionsUpdated,
                     [this](QList<const TvsQLearningAction*>, const RequestMetaData& metaData) {
                       mHeard.append({"learningActionsUpdated", QString(), metaData.success});
                     });
    QObject::connect(mModel.get(), &M::learningMaterialsUpdated,
                     [this](QList<const TvsQLearningMaterial*>, const RequestMetaData& metaData) {
                       mHeard.append({"learningMaterialsUpdated", QString(), metaData.success});
                     });
    QObject::connect(mModel.get(), &M::readFailed, [this](const QString& error) { mFailures.append(error); });
  }

  int count(const QString& signal) const
  {
    int n = 0;
    for (const Heard& heard : mHeard)
      n += heard.signal == signal ? 1 : 0;
    return n;
  }

  // The success of the last committed signal heard for the element; -1 when none was heard.
  int commitOutcome(const QString& signal, const QString& id) const
  {
    for (int i = mHeard.size() - 1; i >= 0; --i)
      if (mHeard[i].signal == signal && mHeard[i].id == id)
        return mHeard[i].success ? 1 : 0;
    return -1;
  }

  // "Sends nothing": nothing reaches the server within a generous delay.
  bool serverStaysQuiet() { return !mServer.waitForRequests(mServer.requestCount() + 1, 300); }

  QStringList requestTargets() const
  {
    QStringList targets;
    for (const Server::ReceivedRequest& request : mServer.requests()) {
      QString target = QString::fromLatin1(request.method + ' ' + request.path);
      if (!request.query.isEmpty())
        target += '?' + QString::fromLatin1(request.query);
      targets.append(target);
    }
    return targets;
  }

  struct Heard
  {
    QString signal;
    QString id; // empty for a null element or a list
    bool success;
  };

  // Asks for activity A, answered with its own keys and then `members`: the text of further
  // members, as another tool stored them.
  void requestActionWith(const QByteArray& members)
  {
    QByteArray reply = QJsonDocument(actionObject(cActionA, "Action A")).toJson();
    reply.truncate(reply.lastIndexOf('}'));
    reply += ",\n    " + members + "\n}\n";
    mServer.failNext("GET", 200, reply, "/la");
    mModel->request<TvsQLearningAction>(cActionA, true);
  }

  // The body of the last PUT the server received since its requests were cleared.
  QByteArray lastPutBody() const
  {
    QByteArray body;
    for (const Server::ReceivedRequest& request : mServer.requests())
      if (request.method == "PUT")
        body = request.body;
    return body;
  }

  // An edit the editors make inside a record of an element, of the first entry of `arrayKey`: a
  // vertex relabelled, an edge weighed anew, an objective's activity record renamed.
  struct RecordEdit
  {
    const char* name;
    Server::Kind kind;
    const char* arrayKey;
    std::function<void(TvsQLearningContentDataModel&)> edit;
    QByteArray changed; // the changed member's value as a body holds it
  };
  static const QString& edgeId()
  {
    static const QString id = QStringLiteral("00000000000000000000f1e1");
    return id;
  }
  static std::vector<RecordEdit> recordEdits()
  {
    return {
        {"a scenario's vertex relabelled", Server::LearningGraphs, "vertices",
         [](TvsQLearningContentDataModel& model) {
           model.getStore<TvsQLearningGraph>()->getLocalCopy(cGraphId)->setLearningGoalNode("Goal, renamed", cGoalId);
         },
         "\"Goal, renamed\""},
        {"a scenario's edge weighed anew", Server::LearningGraphs, "edges",
         [](TvsQLearningContentDataModel& model) {
           model.getStore<TvsQLearningGraph>()->getLocalCopy(cGraphId)->setEdgeValue(edgeId(), 0.25f);
         },
         "0.25"},
        {"an objective's activity record", Server::SmartLearningAtoms, "LEARNING_ACTIONS",
         [](TvsQLearningContentDataModel& model) {
           model.getStore<TvsQSmartLearningAtom>()->getLocalCopy(cAtomId)->setLearningAction(cActionA, "Renamed",
                                                                                             0.75f);
         },
         "\"Renamed\""},
    };
  }
  // The element of the edit's kind as another tool stored it: the first entry of its array
  // carries the keys of `note`. A scenario has an edge.
  static QJsonObject storedWithNote(const RecordEdit& edit, const QJsonObject& note)
  {
    QJsonObject element = atomObject();
    if (edit.kind == Server::LearningGraphs) {
      TvsQLearningGraph withEdge;
      withEdge.initialize(cGraphId);
      withEdge.setData(graphObject());
      withEdge.setEdge(edgeId(), 0.5f, cAtomId, cGoalId);
      element = withEdge.getData();
    }
    QJsonArray array = element.value(edit.arrayKey).toArray();
    QJsonObject record = array.at(0).toObject();
    for (auto it = note.begin(); it != note.end(); ++it)
      record.insert(it.key(), it.value());
    array.replace(0, record);
    element.insert(edit.arrayKey, array);
    return element;
  }
  // The server holds only that element, and the model is a new one.
  QJsonObject storeWithNote(const RecordEdit& edit, const QJsonObject& note)
  {
    const QJsonObject stored = storedWithNote(edit, note);
    mServer.clearElements();
    mServer.setElement(edit.kind, stored);
    newModel();
    return stored;
  }
  // Reads the element of that kind and waits until the model has it.
  bool requestElement(Server::Kind kind, const QString& id)
  {
    const bool graph = kind == Server::LearningGraphs;
    if (graph)
      mModel->request<TvsQLearningGraph>(id, true);
    else
      mModel->request<TvsQSmartLearningAtom>(id, true);
    return waitUntil([&] { return count(graph ? "learningGraphUpdated" : "smartLearningAtomUpdated") > 0; });
  }
  // Saves it and waits for the outcome: 1 saved, 0 refused, -1 none heard.
  int commitElement(Server::Kind kind, const QString& id)
  {
    const bool graph = kind == Server::LearningGraphs;
    const char* commited = graph ? "learningGraphCommited" : "smartLearningAtomCommited";
    if (graph)
      mModel->commit<TvsQLearningGraph>(id, false);
    else
      mModel->commit<TvsQSmartLearningAtom>(id, false);
    waitUntil([&] { return commitOutcome(commited, id) >= 0; });
    return commitOutcome(commited, id);
  }

  Server mServer;
  TvsOpenApiRequestBuilder mBuilder;
  TvsQNetworkRequestHandler mHandler;
  std::unique_ptr<TvsQLearningContentDataModel> mModel;
  QList<Heard> mHeard;
  QStringList mFailures;
};

// A list read answered with success whose entries are not all elements (numbers, texts, objects
// without an identifier, an identifier that is not a text: another server's form, a page cut
// into pieces), or that gives one element twice with different contents, is no record of what
// the server holds: nothing is taken from it, nothing held is dropped for missing from it, an
// editor's copy stays, and the failed read is told. One entry given twice is taken once.
TEST_F(TvsDataModelServerAnswersTest, AListWithEntriesThatAreNoElementsChangesNothing)
{
  const QJsonObject renamedA = actionObject(cActionA, "Renamed by the list");
  const QJsonObject newC = actionObject(cActionC, "Only in the list");
  struct Case
  {
    const char* name;
    QJsonArray list;
    QStringList heldAfter; // empty: the same as before
    const char* told;      // empty: nothing told
  };
  const std::vector<Case> cases = {
      // The harness itself: a sound list is taken in, B being gone from the server.
      {"a sound list without B", QJsonArray{renamedA, newC}, {cActionA, cActionC}, ""},
      {"a sound list giving A twice alike", QJsonArray{renamedA, newC, renamedA}, {cActionA, cActionC}, ""},
      {"A twice, with different names",
       QJsonArray{renamedA, newC, actionObject(cActionA, "Renamed otherwise")},
       {},
       "the server's reply names one element twice, with different contents"},
      {"B twice, one of them with a key more",
       QJsonArray{actionObject(cActionB, "Action B"), renamedA,
                  [] {
                    QJsonObject b = actionObject(cActionB, "Action B");
                    b.insert("x_other_tool", 1);
                    return b;
                  }()},
       {},
       "the server's reply names one element twice, with different contents"},
      {"an entry that is a number", QJsonArray{renamedA, newC, 42}, {}, "the server's reply names no element"},
      {"an entry that is a text",
       QJsonArray{"00000000000000000000f1c2", renamedA},
       {},
       "the server's reply names no element"},
      {"an entry without identifier",
       QJsonArray{renamedA, QJsonObject{{"name", "Nameless"}}},
       {},
       "the server's reply names no element"},
      {"an identifier that is a number",
       QJsonArray{renamedA, QJsonObject{{"_id", 7}, {"name", "Seven"}}},
       {},
       "the server's reply names no element"},
      {"another server's key for the identifier",
       QJsonArray{QJsonObject{{"id", cActionA}, {"name", "A"}}, QJsonObject{{"id", cActionB}, {"name", "B"}}},
       {},
       "the server's reply names no element"},
      // The inner list is given as a value: a braced list of one list alone is that list's copy
      // with some compilers.
      {"entries that are lists",
       QJsonArray{QJsonValue(QJsonArray{renamedA})},
       {},
       "the server's reply names no element"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    mServer.setElement(Server::LearningActions, actionObject(cActionA, "Action A"));
    mServer.setElement(Server::LearningActions, actionObject(cActionB, "Action B"));
    newModel();
    mModel->requestAll<TvsQLearningAction>();
    ASSERT_TRUE(waitUntil([&] { return count("learningActionsUpdated") > 0; }));
    auto* store = mModel->getStore<TvsQLearningAction>();
    ASSERT_EQ(text(store->baseElements.keys()), text({cActionA, cActionB}));
    // B is open in an editor, unchanged.
    QPointer<TvsQLearningAction> copyB = store->getLocalCopy(cActionB);
    const QJsonObject aBefore = store->getBaseElement(cActionA)->getData();
    const QJsonObject bBefore = store->getBaseElement(cActionB)->getData();
    mHeard.clear();
    mFailures.clear();

    mServer.failNext("GET", 200, QJsonDocument(c.list).toJson(), "/la");
    mModel->requestAll<TvsQLearningAction>();
    ASSERT_TRUE(mServer.waitForRequests(1, 30000));
    if (c.heldAfter.isEmpty()) {
      ASSERT_TRUE(waitUntil([&] { return !mFailures.isEmpty(); }));
      EXPECT_FALSE(waitUntil([&] { return mFailures.size() > 1; }, 300));
      EXPECT_EQ(text(mFailures), text({c.told}));
      EXPECT_EQ(text(store->baseElements.keys()), text({cActionA, cActionB}));
      ASSERT_TRUE(store->hasBaseElement(cActionA));
      ASSERT_TRUE(store->hasBaseElement(cActionB));
      EXPECT_EQ(json(store->getBaseElement(cActionA)->getData()), json(aBefore));
      EXPECT_EQ(json(store->getBaseElement(cActionB)->getData()), json(bBefore));
      ASSERT_FALSE(copyB.isNull()) << "the editor's copy was deleted";
      EXPECT_EQ(copyB->getName().toStdString(), "Action B");
      EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cActionB));
      // Nothing new to save either.
      mServer.clearRequests();
      mModel->commit<TvsQLearningAction>(cActionA, false);
      mModel->commit<TvsQLearningAction>(cActionB, false);
      EXPECT_TRUE(serverStaysQuiet());
    } else {
      ASSERT_TRUE(waitUntil([&] { return count("learningActionsUpdated") > 0; }));
      EXPECT_TRUE(mFailures.isEmpty());
      EXPECT_EQ(text(store->baseElements.keys()), text(c.heldAfter));
      EXPECT_TRUE(copyB.isNull());
    }
  }
}

// The same holds for the list of materials, which editors only read.
TEST_F(TvsDataModelServerAnswersTest, AMaterialListWithAnEntryThatIsNoElementChangesNothing)
{
  QJsonObject material{{"_id", cActionA}, {"name", "Worksheet"}, {"description", "Print it"}};
  mServer.setElement(Server::LearningMaterials, material);
  mModel->requestAll<TvsQLearningMaterial>();
  ASSERT_TRUE(waitUntil([&] { return count("learningMaterialsUpdated") > 0; }));
  auto* store = mModel->getStore<TvsQLearningMaterial>();
  ASSERT_TRUE(store->hasBaseElement(cActionA));
  mFailures.clear();

  mServer.failNext("GET", 200, R"([{"_id": null, "name": "Broken"}])", "/lm");
  mModel->requestAll<TvsQLearningMaterial>();
  ASSERT_TRUE(waitUntil([&] { return !mFailures.isEmpty(); }));
  EXPECT_EQ(text(mFailures), text({"the server's reply names no element"}));
  ASSERT_TRUE(store->hasBaseElement(cActionA));
  EXPECT_EQ(json(store->getBaseElement(cActionA)->getData()), json(material));
  EXPECT_EQ(store->baseElements.size(), 1);
}

// The author's session ends while a save is on its way (the server restarted, or the login
// expired): the parts of the save that the server took are stored, the one it refused keeps its
// edit, unsaved, with the server's copy untouched; once logged in again, a save of that element
// sends just it, whole, and the server then holds every edit.
TEST_F(TvsDataModelServerAnswersTest, ASessionEndingDuringASaveLosesNoEdit)
{
  enum Refused
  {
    eGraph,
    eAtom,
    eAction
  };
  struct Case
  {
    const char* name;
    Refused refused;
    QByteArray path;
    int status;
    QByteArray body;
  };
  const std::vector<Case> cases = {
      {"the scenario refused, session expired", eGraph, "/lg/", 401, R"({"error": "session expired"})"},
      {"the objective refused, session unknown", eAtom, "/sla/", 401, "Unauthorized"},
      {"the activity refused, session expired", eAction, "/la/", 401, R"({"error": "session expired"})"},
  };
  const char* commitSignals[] = {"learningGraphCommited", "smartLearningAtomCommited", "learningActionCommited"};
  const QString ids[] = {cGraphId, cAtomId, cActionA};
  const Server::Kind kinds[] = {Server::LearningGraphs, Server::SmartLearningAtoms, Server::LearningActions};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    mServer.setElement(Server::LearningGraphs, graphObject());
    mServer.setElement(Server::SmartLearningAtoms, atomObject());
    mServer.setElement(Server::LearningActions, actionObject(cActionA, "Action A"));
    mHandler.setAuthCredentials(cToken, cUserPath);
    newModel();
    mModel->request<TvsQLearningGraph>(cGraphId, true);
    ASSERT_TRUE(waitUntil([&] { return count("learningActionUpdated") > 0 && count("learningGraphUpdated") > 0; }));

    mModel->getStore<TvsQLearningGraph>()->getLocalCopy(cGraphId)->setDescription("Graph edit");
    mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(cAtomId)->setDescription("Atom edit");
    mModel->getStore<TvsQLearningAction>()->getLocalCopy(cActionA)->setDescription("Action edit");
    const QJsonObject serverBefore = mServer.element(kinds[c.refused], ids[c.refused]);
    mHeard.clear();
    mServer.clearRequests();

    mServer.failNext("PUT", c.status, c.body, c.path);
    mModel->commit<TvsQLearningGraph>(cGraphId, false);
    ASSERT_TRUE(waitUntil([&] {
      return commitOutcome(commitSignals[0], ids[0]) >= 0 && commitOutcome(commitSignals[1], ids[1]) >= 0 &&
             commitOutcome(commitSignals[2], ids[2]) >= 0;
    }));
    for (int k = eGraph; k <= eAction; ++k)
      EXPECT_EQ(commitOutcome(commitSignals[k], ids[k]), k == c.refused ? 0 : 1) << commitSignals[k];
    EXPECT_EQ(json(mServer.element(kinds[c.refused], ids[c.refused])), json(serverBefore)) << "nothing invented";
    EXPECT_EQ(mServer.element(Server::LearningGraphs, cGraphId).value("lg_descr").toString() == "Graph edit",
              c.refused != eGraph);
    EXPECT_EQ(mServer.element(Server::SmartLearningAtoms, cAtomId).value("SLA_DESCR").toString() == "Atom edit",
              c.refused != eAtom);
    EXPECT_EQ(mServer.element(Server::LearningActions, cActionA).value("description").toString() == "Action edit",
              c.refused != eAction);
    EXPECT_EQ(mModel->hasLocalChanges<TvsQLearningGraph>(cGraphId), c.refused == eGraph);
    EXPECT_EQ(mModel->hasLocalChanges<TvsQSmartLearningAtom>(cAtomId), c.refused == eAtom);
    EXPECT_EQ(mModel->hasLocalChanges<TvsQLearningAction>(cActionA), c.refused == eAction);

    // Logged in again: the refused element alone goes out, with its edit.
    mServer.addUser("answers", "pw", cRenewedToken, cUserPath);
    mHandler.setAuthCredentials(cRenewedToken, cUserPath);
    mServer.clearRequests();
    mHeard.clear();
    if (c.refused == eGraph)
      mModel->commit<TvsQLearningGraph>(cGraphId, false);
    else if (c.refused == eAtom)
      mModel->commit<TvsQSmartLearningAtom>(cAtomId, false);
    else
      mModel->commit<TvsQLearningAction>(cActionA, false);
    ASSERT_TRUE(waitUntil([&] { return commitOutcome(commitSignals[c.refused], ids[c.refused]) >= 0; }));
    EXPECT_EQ(commitOutcome(commitSignals[c.refused], ids[c.refused]), 1);
    EXPECT_TRUE(serverStaysQuiet());
    EXPECT_EQ(requestTargets().size(), 1) << text(requestTargets());
    EXPECT_EQ(mServer.element(Server::LearningGraphs, cGraphId).value("lg_descr").toString().toStdString(),
              "Graph edit");
    EXPECT_EQ(mServer.element(Server::SmartLearningAtoms, cAtomId).value("SLA_DESCR").toString().toStdString(),
              "Atom edit");
    EXPECT_EQ(mServer.element(Server::LearningActions, cActionA).value("description").toString().toStdString(),
              "Action edit");
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningGraph>(cGraphId));
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(cAtomId));
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cActionA));
  }
}

// Values that another tool stored, at the limits of what JSON holds, travel through a read, an
// edit of something else and a save without a digit changed.
TEST_F(TvsDataModelServerAnswersTest, ValuesAtTheirLimitsSurviveAnEditAndASave)
{
  QJsonObject stored = actionObject(cActionA, "Action A");
  const QJsonObject limits{
      {"x_largest_exact_integer", 9007199254740991.0},
      {"x_most_negative_exact_integer", -9007199254740991.0},
      {"x_largest_double", 1.7976931348623157e308},
      {"x_smallest_double", 4.9406564584124654e-324},
      {"x_fraction", 0.1},
      {"x_zero", 0},
      {"x_null", QJsonValue::Null},
      {"x_true", true},
      {"x_empty_text", ""},
      {"x_empty_list", QJsonArray()},
      {"x_empty_object", QJsonObject()},
      {"x_nested", QJsonArray{QJsonArray{}, QJsonObject{{"a", QJsonArray{1, "2", QJsonValue::Null}}}}},
  };
  for (auto it = limits.begin(); it != limits.end(); ++it)
    stored.insert(it.key(), it.value());
  // Lists the accessors read, left empty by the other tool.
  stored.insert("language", QJsonArray());
  stored.insert("typecontent", QJsonArray());
  stored.insert("lao_categories", QJsonArray());
  stored.insert("slas", QJsonArray());
  mServer.setElement(Server::LearningActions, stored);
  mModel->request<TvsQLearningAction>(cActionA, true);
  ASSERT_TRUE(waitUntil([&] { return count("learningActionUpdated") > 0; }));
  ASSERT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cActionA));

  mModel->getStore<TvsQLearningAction>()->getLocalCopy(cActionA)->setName("Renamed");
  mModel->commit<TvsQLearningAction>(cActionA, false);
  ASSERT_TRUE(waitUntil([&] { return commitOutcome("learningActionCommited", cActionA) >= 0; }));
  ASSERT_EQ(commitOutcome("learningActionCommited", cActionA), 1);

  const QJsonObject saved = mServer.requests().last().jsonObject();
  for (auto it = limits.begin(); it != limits.end(); ++it)
    EXPECT_EQ(saved.value(it.key()), it.value()) << it.key().toStdString();
  for (const char* key : {"language", "typecontent", "lao_categories", "slas"})
    EXPECT_EQ(saved.value(key), QJsonValue(QJsonArray())) << key;
  EXPECT_EQ(saved.value("name").toString().toStdString(), "Renamed");
  // And in the bytes that went over the wire, the way the server stores them.
  const QByteArray body = mServer.requests().last().body;
  EXPECT_TRUE(body.contains("9007199254740991")) << body.constData();
  EXPECT_TRUE(body.contains("1.7976931348623157e+308")) << body.constData();
}

// An element another tool stored with only some of its keys (no lists, no graph, no
// materialization) opens unchanged: an untouched copy shows nothing to save and a save sends
// nothing; an edit sends the element with the edit, the keys it had kept as they were.
TEST_F(TvsDataModelServerAnswersTest, AnElementStoredWithFewKeysOpensWithoutChanges)
{
  enum KindOf
  {
    eGraph,
    eAtom,
    eAction
  };
  struct Case
  {
    const char* name;
    KindOf kind;
    QJsonObject stored;
    const char* nameKey;
  };
  const std::vector<Case> cases = {
      {"a scenario with a name alone", eGraph, QJsonObject{{"_id", cGraphId}, {"lg_name", "Bare"}}, "lg_name"},
      {"a scenario with its vertices alone", eGraph,
       QJsonObject{{"_id", cGraphId}, {"vertices", QJsonArray()}, {"x_owner", "other tool"}}, "lg_name"},
      {"an objective with a name alone", eAtom, QJsonObject{{"_id", cAtomId}, {"SLA_NAME", "Bare"}}, "SLA_NAME"},
      {"an objective with an empty list of activities", eAtom,
       QJsonObject{{"_id", cAtomId}, {"LEARNING_ACTIONS", QJsonArray()}, {"x_owner", "other tool"}}, "SLA_NAME"},
      {"an activity with a name alone", eAction, QJsonObject{{"_id", cActionA}, {"name", "Bare"}}, "name"},
      {"an activity with an empty materialization", eAction,
       QJsonObject{{"_id", cActionA}, {"name", "Bare"}, {"learning_action_materialization", QJsonObject()}}, "name"},
  };
  const Server::Kind serverKinds[] = {Server::LearningGraphs, Server::SmartLearningAtoms, Server::LearningActions};
  const char* updated[] = {"learningGraphUpdated", "smartLearningAtomUpdated", "learningActionUpdated"};
  const char* commited[] = {"learningGraphCommited", "smartLearningAtomCommited", "learningActionCommited"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString id = TvsQDataElement::retrieveIdentifier(c.stored);
    mServer.clearElements();
    mServer.setElement(serverKinds[c.kind], c.stored);
    newModel();
    std::function<TvsQDataElement*()> copy;
    std::function<bool()> changed;
    std::function<void()> commit;
    if (c.kind == eGraph) {
      mModel->request<TvsQLearningGraph>(id, true);
      copy = [&] { return mModel->getStore<TvsQLearningGraph>()->getLocalCopy(id); };
      changed = [&] { return mModel->hasLocalChanges<TvsQLearningGraph>(id); };
      commit = [&] { mModel->commit<TvsQLearningGraph>(id, false); };
    } else if (c.kind == eAtom) {
      mModel->request<TvsQSmartLearningAtom>(id, true);
      copy = [&] { return mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(id); };
      changed = [&] { return mModel->hasLocalChanges<TvsQSmartLearningAtom>(id); };
      commit = [&] { mModel->commit<TvsQSmartLearningAtom>(id, false); };
    } else {
      mModel->request<TvsQLearningAction>(id, true);
      copy = [&] { return mModel->getStore<TvsQLearningAction>()->getLocalCopy(id); };
      changed = [&] { return mModel->hasLocalChanges<TvsQLearningAction>(id); };
      commit = [&] { mModel->commit<TvsQLearningAction>(id, false); };
    }
    ASSERT_TRUE(waitUntil([&] { return count(updated[c.kind]) > 0; }));
    ASSERT_NE(copy(), nullptr);
    EXPECT_FALSE(changed()) << "an untouched copy shows a change";
    mServer.clearRequests();
    commit();
    EXPECT_TRUE(serverStaysQuiet()) << text(requestTargets());
    EXPECT_EQ(json(mServer.element(serverKinds[c.kind], id)), json(c.stored));

    copy()->setName("Named here");
    EXPECT_TRUE(changed());
    commit();
    ASSERT_TRUE(waitUntil([&] { return commitOutcome(commited[c.kind], id) >= 0; }));
    EXPECT_EQ(commitOutcome(commited[c.kind], id), 1);
    const QJsonObject saved = mServer.element(serverKinds[c.kind], id);
    EXPECT_EQ(saved.value(c.nameKey).toString().toStdString(), "Named here");
    for (auto it = c.stored.begin(); it != c.stored.end(); ++it) {
      if (it.key() != c.nameKey && it.key() != "learning_action_materialization") {
        EXPECT_EQ(saved.value(it.key()), it.value()) << it.key().toStdString();
      }
    }
    EXPECT_FALSE(changed());
  }
}

// An index of scenarios or objectives answered with success whose entries do not all name an
// element (a number, an entry without the key, an identifier that is not a text or is empty)
// reads nothing and is told: the model asked the server for an element without identifier
// for each such entry.
TEST_F(TvsDataModelServerAnswersTest, AnIndexWithEntriesThatNameNoElementReadsNothing)
{
  struct Case
  {
    const char* name;
    bool graphs; // else objectives
    QJsonArray entries;
    bool sound;
  };
  const auto graphEntry = [](const QJsonValue& id) { return QJsonObject{{"lg_id", id}}; };
  const auto atomEntry = [](const QJsonValue& id) { return QJsonObject{{"sla_id", id}}; };
  const std::vector<Case> cases = {
      // The harness itself: each scenario named is read.
      {"a sound index of scenarios", true, QJsonArray{graphEntry(cGraphId)}, true},
      {"a sound index of objectives", false, QJsonArray{atomEntry(cAtomId)}, true},
      {"a scenario entry that is a number", true, QJsonArray{graphEntry(cGraphId), 42}, false},
      {"a scenario entry without its key", true, QJsonArray{QJsonObject{{"id", cGraphId}}}, false},
      {"a scenario identifier that is a number", true, QJsonArray{graphEntry(cGraphId), graphEntry(7)}, false},
      {"an empty scenario identifier", true, QJsonArray{graphEntry("")}, false},
      {"an objective entry that is a text", false, QJsonArray{atomEntry(cAtomId), cAtomId}, false},
      {"an objective entry with the scenarios' key", false, QJsonArray{graphEntry(cAtomId)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    mServer.setElement(Server::LearningGraphs, graphObject());
    mServer.setElement(Server::SmartLearningAtoms, atomObject());
    mServer.setElement(Server::LearningActions, actionObject(cActionA, "Action A"));
    newModel();
    mServer.clearRequests();
    const QJsonObject index{{c.graphs ? "lgs" : "slas", c.entries}};
    mServer.failNext("GET", 200, QJsonDocument(index).toJson(), c.graphs ? "/lg/getLGs" : "/sla/getSLAs");
    if (c.graphs)
      mModel->requestAll<TvsQLearningGraph>();
    else
      mModel->requestAll<TvsQSmartLearningAtom>();
    ASSERT_TRUE(mServer.waitForRequests(1, 30000));
    if (c.sound) {
      const char* updated = c.graphs ? "learningGraphUpdated" : "smartLearningAtomUpdated";
      // The element read reads what it refers to, down to the activity.
      ASSERT_TRUE(waitUntil([&] { return count(updated) > 0 && count("learningActionUpdated") > 0; }));
      EXPECT_TRUE(mFailures.isEmpty()) << text(mFailures);
      EXPECT_TRUE(
          requestTargets().contains(c.graphs ? "GET /lg/getLG?id=" + cGraphId : "GET /sla/getSLA?id=" + cAtomId))
          << text(requestTargets());
    } else {
      ASSERT_TRUE(waitUntil([&] { return !mFailures.isEmpty(); }));
      EXPECT_TRUE(serverStaysQuiet()) << text(requestTargets());
      EXPECT_EQ(text(mFailures), text({"the server's reply names no element"}));
      EXPECT_EQ(requestTargets().size(), 1) << text(requestTargets());
      EXPECT_TRUE(mModel->getStore<TvsQLearningGraph>()->baseElements.isEmpty());
      EXPECT_TRUE(mModel->getStore<TvsQSmartLearningAtom>()->baseElements.isEmpty());
    }
  }
}

// Keys another tool stored inside a record (a vertex, an edge, an objective's activity record)
// stay in that record when the author edits it here and saves.
TEST_F(TvsDataModelServerAnswersTest, KeysAnotherToolStoredInARecordSurviveAnEditOfIt)
{
  const QJsonObject note{{"x_note", "kept"}, {"x_rank", 3}, {"x_tags", QJsonArray{"a", QJsonArray()}}};
  for (const RecordEdit& c : recordEdits()) {
    SCOPED_TRACE(c.name);
    const QJsonObject stored = storeWithNote(c, note);
    const QString id = TvsQDataElement::retrieveIdentifier(stored);
    ASSERT_TRUE(requestElement(c.kind, id));
    c.edit(*mModel);
    ASSERT_EQ(commitElement(c.kind, id), 1);
    const QJsonObject record = mServer.element(c.kind, id).value(c.arrayKey).toArray().at(0).toObject();
    EXPECT_NE(json(record), json(stored.value(c.arrayKey).toArray().at(0).toObject())) << "the edit was lost";
    for (auto it = note.begin(); it != note.end(); ++it)
      EXPECT_EQ(record.value(it.key()), it.value()) << it.key().toStdString() << " in " << json(record);
  }
}

// An objective whose activity records another tool stored with a degree as a JSON number (and
// one as text with a trailing zero): an edit here that changes no degree, of the objective or of
// a record, saves every degree as it was stored; only a degree the author changes is written
// anew. Read as 0, the number was saved as "0" by any edit that rewrote its record.
TEST_F(TvsDataModelServerAnswersTest, DegreesAnotherToolStoredSurviveAnEditThatKeepsThem)
{
  QJsonObject stored = atomObject();
  stored.insert("LEARNING_ACTIONS",
                QJsonArray{QJsonObject{{"_id", cActionA}, {"LA_NAME", "Action A"}, {"RELATION_DEGREE", 0.5}},
                           QJsonObject{{"_id", cActionB}, {"LA_NAME", "Action B"}, {"RELATION_DEGREE", "0.80"}}});
  const auto atom = [this] { return mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(cAtomId); };
  // A record set back as the objective reads it, under a new name: what an editor writes.
  const auto setBack = [&atom](const QString& id, const QString& name) {
    for (const TvsQSmartLearningAtom::LearningAction& record : atom()->getLearningActions())
      if (record.identifier == id)
        atom()->setLearningAction(id, name, record.relationDegree);
  };
  struct Case
  {
    const char* name;
    std::function<void()> edit;
    QJsonValue degreeA;
    QJsonValue degreeB;
  };
  const std::vector<Case> cases = {
      {"the objective renamed", [&] { atom()->setName("Atom, renamed"); }, QJsonValue(0.5), QJsonValue("0.80")},
      {"the record of the number set back renamed", [&] { setBack(cActionA, "A, renamed"); }, QJsonValue(0.5),
       QJsonValue("0.80")},
      {"the record of the text set back renamed", [&] { setBack(cActionB, "B, renamed"); }, QJsonValue(0.5),
       QJsonValue("0.80")},
      {"a record renamed", [&] { atom()->renameLearningAction(cActionA, "A, renamed"); }, QJsonValue(0.5),
       QJsonValue("0.80")},
      {"an activity added", [&] { atom()->setLearningAction(cActionC, "Action C", 1.0f); }, QJsonValue(0.5),
       QJsonValue("0.80")},
      {"the number's degree changed", [&] { atom()->setLearningAction(cActionA, "Action A", 0.25f); },
       QJsonValue("0.25"), QJsonValue("0.80")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    mServer.setElement(Server::SmartLearningAtoms, stored);
    mServer.setElement(Server::LearningActions, actionObject(cActionA, "Action A"));
    mServer.setElement(Server::LearningActions, actionObject(cActionB, "Action B"));
    newModel();
    mModel->request<TvsQSmartLearningAtom>(cAtomId, true);
    ASSERT_TRUE(waitUntil([&] { return count("smartLearningAtomUpdated") > 0; }));
    ASSERT_NE(atom(), nullptr);
    const QList<TvsQSmartLearningAtom::LearningAction> read = atom()->getLearningActions();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read.at(0).relationDegree, 0.5f);
    EXPECT_EQ(read.at(1).relationDegree, 0.8f);

    c.edit();
    ASSERT_TRUE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(cAtomId));
    mServer.clearRequests();
    mModel->commit<TvsQSmartLearningAtom>(cAtomId, false);
    ASSERT_TRUE(waitUntil([&] { return commitOutcome("smartLearningAtomCommited", cAtomId) >= 0; }));
    ASSERT_EQ(commitOutcome("smartLearningAtomCommited", cAtomId), 1);

    const QJsonArray records = mServer.element(Server::SmartLearningAtoms, cAtomId).value("LEARNING_ACTIONS").toArray();
    ASSERT_GE(records.size(), 2);
    const auto degreeOf = [](const QJsonValue& record) {
      return QJsonDocument(QJsonArray{record.toObject().value("RELATION_DEGREE")})
          .toJson(QJsonDocument::Compact)
          .toStdString();
    };
    const auto degree = [](const QJsonValue& value) {
      return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
    };
    EXPECT_EQ(degreeOf(records.at(0)), degree(c.degreeA));
    EXPECT_EQ(degreeOf(records.at(1)), degree(c.degreeB));
    // And in the bytes the server received.
    QByteArray body;
    for (const Server::ReceivedRequest& request : mServer.requests())
      if (request.method == "PUT" && request.path.startsWith("/sla"))
        body = request.body;
    const QByteArray degreeAText = c.degreeA.isDouble() ? QByteArray("0.5") : QByteArray("\"0.25\"");
    EXPECT_TRUE(body.contains("\"RELATION_DEGREE\": " + degreeAText)) << body.constData();
    EXPECT_TRUE(body.contains("\"RELATION_DEGREE\": \"0.80\"")) << body.constData();
  }
}

// Numbers another tool stored that a double does not hold as written: an integer beyond 2^53
// (Qt's JSON holds doubles, and saved 9007199254740993 as 9007199254740992), or a number beyond
// the range of a double (which made the whole reply unreadable, told as naming no element). Read,
// the element opens; saved after edits of other keys, the keys that hold them go out with the
// text they came with. A key changed here goes out as changed.
TEST_F(TvsDataModelServerAnswersTest, NumbersADoubleDoesNotHoldSurviveEditsOfOtherKeys)
{
  struct Case
  {
    const char* name;
    const char* stored; // the value's text in the reply
    bool serverReadsIt; // the test server's own JSON reader takes the value
  };
  const std::vector<Case> cases = {
      {"2^53 + 1", "9007199254740993", true},
      {"2^64 - 1", "18446744073709551615", true},
      {"-(2^63) - 1", "-9223372036854775809", true},
      {"thirty digits", "123456789012345678901234567891", true},
      {"beyond the largest double", "1e400", false},
      {"below the smallest double", "-2.5E-400", false},
      {"inside a list of another tool's, with a text and a small number",
       "[9007199254740993, \"1e400\", 7, {\"deep\": 1.5e999}]", false},
      // Held as written: sent as Qt writes it, as before.
      {"2^53", "9007199254740992", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    mServer.setElement(Server::LearningActions, actionObject(cActionA, "Action A"));
    newModel();
    requestActionWith("\"x_other_tool\": " + QByteArray(c.stored) + ",\n    \"x_small\": 3");
    ASSERT_TRUE(waitUntil([&] { return count("learningActionUpdated") > 0; }));
    EXPECT_EQ(text(mFailures), "");
    auto* store = mModel->getStore<TvsQLearningAction>();
    ASSERT_TRUE(store->hasBaseElement(cActionA));
    EXPECT_EQ(store->getBaseElement(cActionA)->getName().toStdString(), "Action A");
    ASSERT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cActionA));

    // The save of an edit of another key, twice, answered as a server that keeps the numbers as
    // written answers (without a body); then a save that changes the key itself, to the test
    // server where it reads the value.
    const auto save = [&](const std::function<void(TvsQLearningAction*)>& edit, bool answeredWithoutBody) {
      mHeard.clear();
      mServer.clearRequests();
      edit(store->getLocalCopy(cActionA));
      if (answeredWithoutBody)
        mServer.failNext("PUT", 200, "{}", "/la");
      mModel->commit<TvsQLearningAction>(cActionA, false);
      EXPECT_TRUE(waitUntil([&] { return commitOutcome("learningActionCommited", cActionA) >= 0; }));
      EXPECT_EQ(commitOutcome("learningActionCommited", cActionA), 1);
      return lastPutBody();
    };
    const QByteArray storedText = "\"x_other_tool\": " + QByteArray(c.stored);
    for (const char* name : {"Renamed", "Renamed again"}) {
      const QByteArray body = save([name](TvsQLearningAction* action) { action->setName(name); }, true);
      EXPECT_TRUE(body.contains(storedText)) << body.constData();
      EXPECT_TRUE(body.contains("\"x_small\": 3")) << body.constData();
      EXPECT_TRUE(body.contains("\"name\": \"" + QByteArray(name) + '"')) << body.constData();
    }
    const QByteArray body = save(
        [](TvsQLearningAction* action) {
          QJsonObject data = action->getData();
          data.insert("x_other_tool", 12);
          action->setData(data);
          action->setName("Renamed with the key");
        },
        !c.serverReadsIt);
    EXPECT_TRUE(body.contains("\"x_other_tool\": 12,")) << body.constData();
    if (c.serverReadsIt) {
      EXPECT_EQ(mServer.element(Server::LearningActions, cActionA).value("x_other_tool").toDouble(), 12.0);
    }
  }
  // A number that is not written as one stays what makes the reply unreadable: only a
  // well-formed number beyond the range of a double is read.
  for (const char* malformed : {"1e400.5", "--1e400", "1e400e4", "01e400"}) {
    SCOPED_TRACE(malformed);
    mServer.clearElements();
    newModel();
    requestActionWith("\"x_other_tool\": " + QByteArray(malformed));
    ASSERT_TRUE(waitUntil([&] { return !mFailures.isEmpty(); }));
    EXPECT_EQ(text(mFailures), "the server's reply names no element");
    EXPECT_FALSE(mModel->getStore<TvsQLearningAction>()->hasBaseElement(cActionA));
  }
  // Nor does a list nested deeper than the parser reads, with such a number at its bottom: it
  // is told as no list, and nothing else is made of it.
  const int depth = 1000000;
  mFailures.clear();
  mServer.failNext("GET", 200, QByteArray(depth, '[') + "1e400" + QByteArray(depth, ']'), "/la");
  mModel->requestAll<TvsQLearningAction>();
  ASSERT_TRUE(waitUntil([&] { return !mFailures.isEmpty(); }));
  EXPECT_EQ(text(mFailures), "the server's reply is not a list");
}

// The same inside another tool's records and lists: an edit inside a key sends back, as they
// came, the values in it that it did not change (a record beside the one edited, a member beside
// the one edited, the entries of a list that grew or shrank), and the values it did change as
// they are now. Each save renames the action as well.
TEST_F(TvsDataModelServerAnswersTest, NestedNumbersADoubleDoesNotHoldSurviveEditsBesideThem)
{
  const QByteArray recordA = R"({"id": "a", "count": 9007199254740993, "label": "A"})";
  const QByteArray recordB = R"({"id": "b", "count": 1e400, "label": "B"})";
  const QByteArray map = R"({"big": 18446744073709551615, "note": "n", "deep": [[-9223372036854775809]]})";
  struct Case
  {
    const char* name;
    std::function<void(QJsonObject&)> edit;
    std::vector<QByteArray> sent;    // texts the body holds
    std::vector<QByteArray> notSent; // texts it does not hold
  };
  const auto records = [](QJsonObject& data) { return data.value("x_records").toArray(); };
  const auto relabelled = [&](QJsonObject& data) {
    QJsonArray list = records(data);
    QJsonObject first = list.at(0).toObject();
    first.insert("label", "A2");
    list.replace(0, first);
    data.insert("x_records", list);
  };
  const std::vector<Case> cases = {
      {"another key edited",
       [](QJsonObject&) {},
       {"\"x_records\": [" + recordA + ", " + recordB + "]", "\"x_map\": " + map, "\"name\": \"Renamed\""},
       {}},
      {"another record's member edited",
       relabelled,
       {recordB, "\"count\": 9007199254740993", "\"label\": \"A2\"", "\"x_map\": " + map},
       {"\"label\": \"A\""}},
      {"a record added to the list",
       [&](QJsonObject& data) {
         QJsonArray list = records(data);
         list.append(QJsonObject{{"id", "c"}, {"count", 4}});
         data.insert("x_records", list);
       },
       {recordA, recordB, "\"count\": 4"},
       {}},
      {"the first record removed",
       [&](QJsonObject& data) {
         QJsonArray list = records(data);
         list.removeAt(0);
         data.insert("x_records", list);
       },
       {recordB},
       {"9007199254740993"}},
      {"the big number's own member edited",
       [&](QJsonObject& data) {
         QJsonArray list = records(data);
         QJsonObject first = list.at(0).toObject();
         first.insert("count", 5);
         list.replace(0, first);
         data.insert("x_records", list);
       },
       {recordB, "\"count\": 5"},
       {"9007199254740993"}},
      {"a member beside two big numbers edited",
       [](QJsonObject& data) {
         QJsonObject object = data.value("x_map").toObject();
         object.insert("note", "changed");
         data.insert("x_map", object);
       },
       {"\"big\": 18446744073709551615", "[[-9223372036854775809]]", "\"note\": \"changed\"",
        "\"x_records\": [" + recordA + ", " + recordB + "]"},
       {"\"note\": \"n\""}},
      {"a big number inside a list of lists edited",
       [](QJsonObject& data) {
         QJsonObject object = data.value("x_map").toObject();
         object.insert("deep", QJsonArray{QJsonArray{7}});
         data.insert("x_map", object);
       },
       {"\"big\": 18446744073709551615", "\"deep\": [", "7"},
       {"-9223372036854775809"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    mServer.setElement(Server::LearningActions, actionObject(cActionA, "Action A"));
    newModel();
    requestActionWith("\"x_records\": [" + recordA + ", " + recordB + "],\n    \"x_map\": " + map);
    ASSERT_TRUE(waitUntil([&] { return count("learningActionUpdated") > 0; }));
    EXPECT_EQ(text(mFailures), "");
    auto* store = mModel->getStore<TvsQLearningAction>();
    ASSERT_TRUE(store->hasBaseElement(cActionA));

    mServer.clearRequests();
    mHeard.clear();
    TvsQLearningAction* action = store->getLocalCopy(cActionA);
    QJsonObject data = action->getData();
    c.edit(data);
    action->setData(data);
    // An action compares what it knows of itself: the name's edit makes it one to save.
    action->setName("Renamed");
    const QJsonObject expected = action->getData();
    // Answered as a server that keeps the numbers as written answers, without a body.
    mServer.failNext("PUT", 200, "{}", "/la");
    mModel->commit<TvsQLearningAction>(cActionA, false);
    ASSERT_TRUE(waitUntil([&] { return commitOutcome("learningActionCommited", cActionA) >= 0; }))
        << text(mFailures) << text(requestTargets());
    EXPECT_EQ(commitOutcome("learningActionCommited", cActionA), 1);
    const QByteArray body = lastPutBody();
    for (const QByteArray& sent : c.sent)
      EXPECT_TRUE(body.contains(sent)) << sent.constData() << " not in " << body.constData();
    for (const QByteArray& notSent : c.notSent)
      EXPECT_FALSE(body.contains(notSent)) << notSent.constData() << " in " << body.constData();
    // What goes out reads as what the author has: the texts put back are the values read.
    const QJsonObject received = QJsonDocument::fromJson(QByteArray(body).replace("1e400", "null")).object();
    EXPECT_EQ(json(received), json(expected));
  }
}

// And where the editors write: the record they rewrite (a vertex relabelled, an edge weighed
// anew, an activity's record of an objective renamed) keeps the numbers another tool stored in
// it as they came, beside the member the edit changed.
TEST_F(TvsDataModelServerAnswersTest, NumbersADoubleDoesNotHoldSurviveTheEditOfTheirRecord)
{
  const QJsonObject note{{"x_other_tool", "@big@"}, {"x_far", QJsonArray{"@far@"}}};
  for (const RecordEdit& c : recordEdits()) {
    SCOPED_TRACE(c.name);
    const QJsonObject stored = storeWithNote(c, note);
    const QString id = TvsQDataElement::retrieveIdentifier(stored);
    const QByteArray reply =
        QJsonDocument(stored).toJson().replace("\"@big@\"", "9007199254740993").replace("\"@far@\"", "-1.5e999");
    const char* path = c.kind == Server::LearningGraphs ? "/lg/" : "/sla/";
    mServer.failNext("GET", 200, reply, path);
    ASSERT_TRUE(requestElement(c.kind, id));
    EXPECT_EQ(text(mFailures), "");
    mServer.clearRequests();
    c.edit(*mModel);
    // Answered as a server that keeps the numbers as written answers, without a body.
    mServer.failNext("PUT", 200, "{}", path);
    ASSERT_EQ(commitElement(c.kind, id), 1);
    const QByteArray body = lastPutBody();
    EXPECT_TRUE(body.contains("\"x_other_tool\": 9007199254740993")) << body.constData();
    EXPECT_TRUE(body.contains("-1.5e999")) << body.constData();
    EXPECT_TRUE(body.contains(c.changed)) << body.constData();
  }
}

// The same for a scenario made here with its objective and activity, none of them stored yet:
// the creation the server refused stays a creation to make, and is made once logged in again.
TEST_F(TvsDataModelServerAnswersTest, ASessionEndingDuringTheFirstSaveLosesNoNewElement)
{
  struct Case
  {
    const char* name;
    int refused; // 0 scenario, 1 objective, 2 activity
    QByteArray path;
  };
  const std::vector<Case> cases = {
      {"the scenario's creation refused", 0, "/lg/"},
      {"the objective's creation refused", 1, "/sla/"},
      {"the activity's creation refused", 2, "/la"},
  };
  const char* commitSignals[] = {"learningGraphCommited", "smartLearningAtomCommited", "learningActionCommited"};
  const Server::Kind kinds[] = {Server::LearningGraphs, Server::SmartLearningAtoms, Server::LearningActions};
  const char* posts[] = {"POST /lg/postLG", "POST /sla/postSLA", "POST /la"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    mHandler.setAuthCredentials(cToken, cUserPath);
    newModel();
    TvsQLearningGraph* graph = mModel->createNewElement<TvsQLearningGraph>();
    TvsQSmartLearningAtom* atom = mModel->createNewElement<TvsQSmartLearningAtom>();
    TvsQLearningAction* action = mModel->createNewElement<TvsQLearningAction>();
    ASSERT_TRUE(graph && atom && action);
    const QString ids[] = {graph->getIdentifier(), atom->getIdentifier(), action->getIdentifier()};
    action->setName("New activity");
    atom->setName("New objective");
    atom->setLearningAction(action, 0.5f);
    graph->setName("New scenario");
    graph->setSmartLearningAtomNode(mModel->getStore<TvsQSmartLearningAtom>()->getBaseElement(ids[1]));
    mServer.clearRequests();

    mServer.failNext("POST", 401, R"({"error": "session expired"})", c.path);
    mModel->commit<TvsQLearningGraph>(ids[0], false);
    ASSERT_TRUE(waitUntil([&] {
      return commitOutcome(commitSignals[0], ids[0]) >= 0 && commitOutcome(commitSignals[1], ids[1]) >= 0 &&
             commitOutcome(commitSignals[2], ids[2]) >= 0;
    }));
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(commitOutcome(commitSignals[k], ids[k]), k == c.refused ? 0 : 1) << commitSignals[k];
      EXPECT_EQ(mServer.hasElement(kinds[k], ids[k]), k != c.refused) << commitSignals[k];
    }
    EXPECT_EQ(mModel->getStore<TvsQLearningGraph>()->getBaseElement(ids[0])->isCommited(), (c.refused != 0));
    EXPECT_EQ(mModel->getStore<TvsQSmartLearningAtom>()->getBaseElement(ids[1])->isCommited(), (c.refused != 1));
    EXPECT_EQ(mModel->getStore<TvsQLearningAction>()->getBaseElement(ids[2])->isCommited(), (c.refused != 2));

    mServer.addUser("answers", "pw", cRenewedToken, cUserPath);
    mHandler.setAuthCredentials(cRenewedToken, cUserPath);
    mServer.clearRequests();
    if (c.refused == 0)
      mModel->commit<TvsQLearningGraph>(ids[0], false);
    else if (c.refused == 1)
      mModel->commit<TvsQSmartLearningAtom>(ids[1], false);
    else
      mModel->commit<TvsQLearningAction>(ids[2], false);
    ASSERT_TRUE(waitUntil([&] { return mServer.hasElement(kinds[c.refused], ids[c.refused]); }));
    EXPECT_TRUE(serverStaysQuiet());
    EXPECT_EQ(text(requestTargets()), text({posts[c.refused]}));
    EXPECT_EQ(mServer.element(Server::LearningGraphs, ids[0]).value("lg_name").toString().toStdString(),
              "New scenario");
    EXPECT_EQ(mServer.element(Server::SmartLearningAtoms, ids[1]).value("SLA_NAME").toString().toStdString(),
              "New objective");
    EXPECT_EQ(mServer.element(Server::LearningActions, ids[2]).value("name").toString().toStdString(), "New activity");
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningGraph>(ids[0]));
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(ids[1]));
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(ids[2]));
  }
}

// An activity's materialization graph travels as text inside it. Another tool's text (compact,
// its own key order, a number a double does not hold) goes back as it came when the author
// saves the activity for another change; a change to the graph sends the graph as it is now.
TEST_F(TvsDataModelServerAnswersTest, AMaterializationGraphGoesBackAsItCameUntilItIsChanged)
{
  const QByteArray graphText = R"({"vertices":[{"type":"CONDITION","_type":"vertex","_id":"c","conditions":[],)"
                               R"("x_big":9007199254740993}],"edges":[]})";
  const QString content = QString::fromLatin1(graphText.toBase64());
  QJsonObject stored = actionObject(cActionA, "Action A");
  stored.insert("learning_action_materialization",
                QJsonObject{{"_id", "00000000000000000000f1d1"}, {"content", content}});
  struct Edit
  {
    const char* name;
    std::function<void(TvsQLearningAction&)> edit;
    bool graphChanged;
  };
  const std::vector<Edit> edits = {
      {"the activity renamed", [](TvsQLearningAction& action) { action.setName("Renamed"); }, false},
      {"a material added to the graph",
       [](TvsQLearningAction& action) {
         action.getMaterialization()->setLearningMaterialNode("m", "Clip", "", {"Audio"}, {});
       },
       true},
  };
  for (const Edit& c : edits) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    mServer.setElement(Server::LearningActions, stored);
    newModel();
    mModel->request<TvsQLearningAction>(cActionA, true);
    ASSERT_TRUE(waitUntil([&] { return count("learningActionUpdated") > 0; }));
    ASSERT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cActionA));

    mServer.clearRequests();
    TvsQLearningAction* action = mModel->getStore<TvsQLearningAction>()->getLocalCopy(cActionA);
    c.edit(*action);
    mModel->commit<TvsQLearningAction>(cActionA, false);
    ASSERT_TRUE(waitUntil([&] { return commitOutcome("learningActionCommited", cActionA) >= 0; }))
        << text(mFailures) << text(requestTargets());
    ASSERT_EQ(commitOutcome("learningActionCommited", cActionA), 1);

    const QJsonObject sent = QJsonDocument::fromJson(lastPutBody()).object();
    const QJsonObject nested = sent.value("learning_action_materialization").toObject();
    EXPECT_EQ(nested.value("_id").toString().toStdString(), "00000000000000000000f1d1");
    const QByteArray sentText = QByteArray::fromBase64(nested.value("content").toString().toLatin1());
    TvsQLearningActionMaterialization reread;
    reread.setData(nested);
    if (!c.graphChanged) {
      EXPECT_EQ(sentText.toStdString(), graphText.toStdString());
      EXPECT_EQ(sent.value("name").toString().toStdString(), "Renamed");
    } else {
      // Indented as Qt writes it, the number a double does not hold in its own digits.
      EXPECT_EQ(sentText.toStdString(), QJsonDocument(QJsonDocument::fromJson(sentText).object())
                                            .toJson()
                                            .replace("9007199254740992", "9007199254740993")
                                            .toStdString());
      EXPECT_EQ(reread.getLearningMaterialNodes().size(), 1);
    }
    EXPECT_EQ(reread.getConditionNodes().size(), 1);
    EXPECT_TRUE(reread.compare(action->getMaterialization()));
  }
}

// Whether `body`, read without its white space, holds `number` written just so between `before`
// and `after`.
bool holdsNumber(const QByteArray& body, const QByteArray& before, const QByteArray& number, const QByteArray& after)
{
  QByteArray compact;
  for (const char c : body)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
      compact.append(c);
  return compact.contains(before + number + after);
}

// Every spelling of a number that Qt's JSON writes otherwise (an exponent, a negative zero, a
// trailing zero, a decimal point with nothing after it but zeros, an integer beyond 2^53) comes
// back as it was stored wherever it stands, in every kind of element, when the author edits
// something beside it: the top level, a vertex, an edge, an objective's activity record, a
// list, a record in a record, the materialization object and the graph inside its "content".
TEST_F(TvsDataModelServerAnswersTest, EveryNumberSpellingSurvivesEditsBesideIt)
{
  const std::vector<QByteArray> spellings = {"1e39",  "-0",   "1.50", "2.5E-3",
                                             "100.0", "-0.0", "1E+2", "9007199254740993"};
  const QJsonObject note{
      {"x_other_tool", "@n@"}, {"x_list", QJsonArray{"@n@", 2}}, {"x_meta", QJsonObject{{"deep", QJsonArray{"@n@"}}}}};
  const auto expectKept = [](const QByteArray& body, const QByteArray& n, bool inRecord) {
    EXPECT_TRUE(holdsNumber(body, "\"x_top\":", n, "}")) << body.constData();
    if (inRecord) {
      EXPECT_TRUE(holdsNumber(body, "\"x_other_tool\":", n, "")) << body.constData();
      EXPECT_TRUE(holdsNumber(body, "\"x_list\":[", n, ",2]")) << body.constData();
      EXPECT_TRUE(holdsNumber(body, "\"deep\":[", n, "]")) << body.constData();
    }
  };
  for (const QByteArray& n : spellings) {
    SCOPED_TRACE(n.constData());
    for (const RecordEdit& c : recordEdits()) {
      SCOPED_TRACE(c.name);
      QJsonObject stored = storeWithNote(c, note);
      stored.insert("x_top", "@n@");
      const QString id = TvsQDataElement::retrieveIdentifier(stored);
      const char* path = c.kind == Server::LearningGraphs ? "/lg/" : "/sla/";
      mServer.failNext("GET", 200, QJsonDocument(stored).toJson().replace("\"@n@\"", n), path);
      ASSERT_TRUE(requestElement(c.kind, id));
      EXPECT_EQ(text(mFailures), "");
      mServer.clearRequests();
      c.edit(*mModel);
      mServer.failNext("PUT", 200, "{}", path);
      ASSERT_EQ(commitElement(c.kind, id), 1);
      const QByteArray body = lastPutBody();
      expectKept(body, n, true);
      EXPECT_TRUE(body.contains(c.changed)) << body.constData();
    }

    // An activity, renamed, and then its materialization graph changed: the numbers in the graph
    // that the change did not touch go back as they came in the graph's new text.
    SCOPED_TRACE("an activity and its materialization");
    const QByteArray graphText = R"({"vertices":[{"type":"CONDITION","_type":"vertex","_id":"c","conditions":[],)"
                                 R"("x_n":@n@},{"type":"LEARNING_MATERIAL","_type":"vertex","_id":"m",)"
                                 R"("label":"Clip","interactions":[],"x_list":[@n@,2]}],)"
                                 R"("edges":[{"_id":"e","_type":"edge","_outV":"c","_inV":"m","x_w":@n@}],)"
                                 R"("x_top":@n@,"x_end":0})";
    QJsonObject stored = actionObject(cActionA, "Action A");
    stored.insert("learning_action_materialization",
                  QJsonObject{{"_id", "00000000000000000000f1d1"},
                              {"content", QString::fromLatin1(QByteArray(graphText).replace("@n@", n).toBase64())},
                              {"x_mat", "@n@"},
                              {"x_end", 0}});
    stored.insert("x_top", "@n@");
    stored.insert("x_list", QJsonArray{"@n@", 2});
    stored.insert("x_meta", QJsonObject{{"deep", QJsonArray{"@n@"}}});
    const std::vector<std::function<void(TvsQLearningAction&)>> edits = {
        [](TvsQLearningAction& action) { action.setName("Renamed"); },
        [](TvsQLearningAction& action) {
          action.getMaterialization()->setLearningMaterialNode("m2", "Song", "", {"Audio"}, {});
        },
    };
    mServer.clearElements();
    newModel();
    mServer.failNext("GET", 200, QJsonDocument(stored).toJson().replace("\"@n@\"", n), "/la");
    mModel->request<TvsQLearningAction>(cActionA, true);
    ASSERT_TRUE(waitUntil([&] { return count("learningActionUpdated") > 0; }));
    EXPECT_EQ(text(mFailures), "");
    for (const auto& edit : edits) {
      mServer.clearRequests();
      mHeard.clear();
      edit(*mModel->getStore<TvsQLearningAction>()->getLocalCopy(cActionA));
      mServer.failNext("PUT", 200, "{}", "/la");
      mModel->commit<TvsQLearningAction>(cActionA, false);
      ASSERT_TRUE(waitUntil([&] { return commitOutcome("learningActionCommited", cActionA) >= 0; }));
      ASSERT_EQ(commitOutcome("learningActionCommited", cActionA), 1);
      const QByteArray body = lastPutBody();
      expectKept(body, n, false);
      EXPECT_TRUE(holdsNumber(body, "\"x_list\":[", n, ",2]")) << body.constData();
      EXPECT_TRUE(holdsNumber(body, "\"deep\":[", n, "]")) << body.constData();
      const QJsonObject materialization =
          QJsonDocument::fromJson(body).object().value("learning_action_materialization").toObject();
      EXPECT_TRUE(holdsNumber(body, "\"x_end\":0,\"x_mat\":", n, "}")) << body.constData();
      const QByteArray content = QByteArray::fromBase64(materialization.value("content").toString().toLatin1());
      EXPECT_TRUE(holdsNumber(content, "\"x_n\":", n, "")) << content.constData();
      EXPECT_TRUE(holdsNumber(content, "\"x_list\":[", n, ",2]")) << content.constData();
      EXPECT_TRUE(holdsNumber(content, "\"x_w\":", n, "")) << content.constData();
      EXPECT_TRUE(holdsNumber(content, "\"x_top\":", n, "")) << content.constData();
    }
    const QByteArray content = QByteArray::fromBase64(QJsonDocument::fromJson(lastPutBody())
                                                          .object()
                                                          .value("learning_action_materialization")
                                                          .toObject()
                                                          .value("content")
                                                          .toString()
                                                          .toLatin1());
    EXPECT_TRUE(content.contains("\"Song\"")) << content.constData();
  }
}

// A scenario and an activity's materialization whose edges repeat an identifier (another tool's)
// each get identifiers of their own when read. Opened and saved without an edit, neither is
// written; read again, by this model or another one, the edges get the same identifiers.
TEST_F(TvsDataModelServerAnswersTest, RepeatedEdgeIdentifiersAreRepairedAlikeAndWriteNothing)
{
  TvsQLearningGraph shape;
  shape.initialize(cGraphId);
  shape.setData(graphObject());
  shape.setLearningGoalNode("Second goal", cActionB);
  QJsonObject graph = shape.getData();
  const auto edge = [](const QString& source, const QString& target) {
    return QJsonObject{{"_id", "7"},     {"_type", "edge"},     {"_outV", source},
                       {"_inV", target}, {"_label", "default"}, {"weight", "0.5"}};
  };
  graph.insert("edges", QJsonArray{edge(cAtomId, cGoalId), edge(cAtomId, cActionB), edge(cGoalId, cActionB)});
  const QByteArray graphText = R"({"vertices":[{"type":"CONDITION","_type":"vertex","_id":"c","conditions":[]},)"
                               R"({"type":"LEARNING_MATERIAL","_type":"vertex","_id":"m","label":"Clip"},)"
                               R"({"type":"LEARNING_MATERIAL","_type":"vertex","_id":"n","label":"Song"}],)"
                               R"("edges":[{"_id":"e","_type":"edge","_outV":"c","_inV":"m"},)"
                               R"({"_id":"e","_type":"edge","_outV":"c","_inV":"n"}]})";
  QJsonObject action = actionObject(cActionA, "Action A");
  action.insert("learning_action_materialization", QJsonObject{{"_id", "00000000000000000000f1d1"},
                                                               {"content", QString::fromLatin1(graphText.toBase64())}});

  const auto edgeIds = [this]() {
    QStringList ids;
    for (const TvsQLearningGraph::Edge& e : mModel->getStore<TvsQLearningGraph>()->getBaseElement(cGraphId)->getEdges())
      ids.append(e.identifier);
    for (const auto& e :
         mModel->getStore<TvsQLearningAction>()->getBaseElement(cActionA)->getMaterialization()->getEdges())
      ids.append(e.id);
    return ids;
  };
  const auto read = [this]() {
    mHeard.clear();
    mModel->request<TvsQLearningGraph>(cGraphId, true);
    mModel->request<TvsQLearningAction>(cActionA, true);
    return waitUntil([&] { return count("learningGraphUpdated") > 0 && count("learningActionUpdated") > 0; });
  };
  mServer.clearElements();
  mServer.setElement(Server::LearningGraphs, graph);
  mServer.setElement(Server::LearningActions, action);
  newModel();
  ASSERT_TRUE(read());
  const QStringList repaired = edgeIds();
  ASSERT_EQ(repaired.size(), 5);
  EXPECT_EQ(QSet<QString>(repaired.begin(), repaired.begin() + 3).size(), 3) << text(repaired);
  EXPECT_EQ(QSet<QString>(repaired.begin() + 3, repaired.end()).size(), 2) << text(repaired);

  struct Step
  {
    const char* name;
    std::function<bool()> run;
  };
  const std::vector<Step> steps = {
      {"read again", read},
      {"read by a new model",
       [&] {
         newModel();
         return read();
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Opened in an editor (a local copy) and saved, untouched.
    mServer.clearRequests();
    mModel->getStore<TvsQLearningGraph>()->getLocalCopy(cGraphId);
    mModel->getStore<TvsQLearningAction>()->getLocalCopy(cActionA);
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningGraph>(cGraphId));
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cActionA));
    mModel->commit<TvsQLearningGraph>(cGraphId, false);
    mModel->commit<TvsQLearningAction>(cActionA, false);
    // Reads of what they refer to may go out; no write.
    mServer.waitForRequests(mServer.requestCount() + 8, 300);
    for (const QString& target : requestTargets())
      EXPECT_TRUE(target.startsWith("GET ")) << target.toStdString();
    EXPECT_EQ(mServer.element(Server::LearningGraphs, cGraphId), graph);
    EXPECT_EQ(mServer.element(Server::LearningActions, cActionA), action);

    ASSERT_TRUE(step.run());
    EXPECT_EQ(text(edgeIds()), text(repaired));
  }
}

} // namespace TvsModelServerAnswers
