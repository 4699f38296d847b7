#include "Core/TvsQLearningActionMaterialization.h"
#include "ContentServer/TvsContentServer.h"
#include "ContentServer/TvsContentStore.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Support/TvsTestContentServer.h"
#include "Support/TvsServerAddresses.h"
#include "Support/TvsEventLoopWaiting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QHostAddress>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Talvessa;

namespace {

using Server = TvsTestContentServer;

const QString cToken = QStringLiteral("token-8c1f");
const QString cUserPath = QStringLiteral("users/author");

// Identifiers in the element form; their order is the order the stores keep.
const QString cIdA = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa");
const QString cIdB = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbb");
const QString cIdC = QStringLiteral("cccccccccccccccccccccccc");
const QString cIdE = QStringLiteral("eeeeeeeeeeeeeeeeeeeeeeee");
const QString cGraphId = QStringLiteral("0000000000000000000000a1");
const QString cAtom1 = QStringLiteral("0000000000000000000000b1");
const QString cAtom2 = QStringLiteral("0000000000000000000000b2");
const QString cAction1 = QStringLiteral("0000000000000000000000c1");

using Talvessa::Testing::waitUntil;

// The requests a handler has issued and not finished yet, in issuing order: the manager
// parents every reply to itself as it creates it, whatever order the requests then arrive in
// over parallel connections.
QStringList unfinishedRequests(const TvsQNetworkRequestHandler& handler)
{
  QStringList issued;
  const auto* manager = handler.findChild<QNetworkAccessManager*>();
  if (!manager)
    return issued;
  for (QObject* child : manager->children()) {
    const auto* reply = qobject_cast<QNetworkReply*>(child);
    if (!reply || reply->isFinished())
      continue;
    const char* verb = reply->operation() == QNetworkAccessManager::PutOperation    ? "PUT "
                       : reply->operation() == QNetworkAccessManager::PostOperation ? "POST "
                                                                                    : "OTHER ";
    issued.append(verb + reply->url().toString());
  }
  return issued;
}

struct Event
{
  QString signal;
  QString id; // empty for a null element
  bool success;
  QString error = QString();
  QString requestedId = QString();
};

class TvsQLearningContentDataModelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mServer.start());
    mServer.addUser("author", "pw", cToken, cUserPath);
    configure(mBuilder);
    mHandler.initialize();
    mHandler.setAuthCredentials(cToken, cUserPath);
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
    record(mModel.get(), mEvents);
  }

  void TearDown() override { mModel.reset(); }

  void configure(TvsOpenApiRequestBuilder& builder) const { Talvessa::Testing::pointAtEveryKind(builder, mServer); }

  static void record(TvsQLearningContentDataModel* model, QList<Event>& events)
  {
    using M = TvsQLearningContentDataModel;
    auto element = [&events](const char* name) {
      return [&events, name](const TvsQDataElement* e, const RequestMetaData& m) {
        events.append(Event{name, e ? e->getIdentifier() : QString(), m.success, m.error, m.requestedId});
      };
    };
    QObject::connect(model, &M::learningGraphUpdated, element("learningGraphUpdated"));
    QObject::connect(model, &M::anonymousLearningGraphUpdated, element("anonymousLearningGraphUpdated"));
    QObject::connect(model, &M::learningGraphCommited, element("learningGraphCommited"));
    QObject::connect(model, &M::anonymousLearningGraphCommited, element("anonymousLearningGraphCommited"));
    QObject::connect(model, &M::smartLearningAtomUpdated, element("smartLearningAtomUpdated"));
    QObject::connect(model, &M::smartLearningAtomCommited, element("smartLearningAtomCommited"));
    QObject::connect(model, &M::learningActionUpdated, element("learningActionUpdated"));
    QObject::connect(model, &M::learningActionCommited, element("learningActionCommited"));
    QObject::connect(model, &M::learningMaterialUpdated, element("learningMaterialUpdated"));
    QObject::connect(model, &M::learningMaterialsUpdated,
                     [&events](QList<const TvsQLearningMaterial*> list, const RequestMetaData& m) {
                       QStringList ids;
                       for (const TvsQLearningMaterial* material : list)
                         ids.append(material->getIdentifier());
                       events.append(Event{"learningMaterialsUpdated", ids.join(','), m.success});
                     });
    QObject::connect(model, &M::learningActionsUpdated,
                     [&events](QList<const TvsQLearningAction*> list, const RequestMetaData& m) {
                       QStringList ids;
                       for (const TvsQLearningAction* action : list)
                         ids.append(action->getIdentifier());
                       events.append(Event{"learningActionsUpdated", ids.join(','), m.success});
                     });
    QObject::connect(model, &M::anonymousLearningActionsUpdated,
                     [&events](QList<const TvsQDataElement*> list, const RequestMetaData& m) {
                       events.append(Event{"anonymousLearningActionsUpdated", QString::number(list.size()), m.success});
                     });
  }

  int count(const QString& signal) const
  {
    int n = 0;
    for (const Event& event : mEvents)
      n += event.signal == signal ? 1 : 0;
    return n;
  }

  QStringList signalOrder() const
  {
    QStringList order;
    for (const Event& event : mEvents)
      order.append(event.signal + ":" + event.id);
    return order;
  }

  bool waitForSignal(const QString& signal, int total = 1)
  {
    return waitUntil([&] { return count(signal) >= total; });
  }

  // "Sends nothing": nothing reaches the server within a generous delay.
  bool serverStaysQuiet() { return !mServer.waitForRequests(mServer.requestCount() + 1, 300); }

  static QJsonObject graphObject(const QString& id, const QString& name, const QStringList& atoms)
  {
    TvsQLearningGraph graph;
    graph.initialize(id);
    graph.setName(name);
    graph.setLearningGoalNode("Goal", QStringLiteral("0000000000000000000000f0"));
    for (const QString& atom : atoms)
      graph.setSmartLearningAtomNode("Atom " + atom.right(2), atom);
    return graph.getData();
  }

  static QJsonObject atomObject(const QString& id, const QString& name, const QStringList& actions)
  {
    TvsQSmartLearningAtom atom;
    atom.initialize(id);
    atom.setName(name);
    for (const QString& action : actions)
      atom.setLearningAction(action, "Action " + action.right(2), 0.5f);
    return atom.getData();
  }

  static QJsonObject actionObject(const QString& id, const QString& name)
  {
    TvsQLearningAction action;
    action.initialize(id);
    action.setName(name);
    return action.getData();
  }

  // A new learning action, never on the server, or cAction1 stored on the server as "Read" and
  // loaded: its identifier, empty when the load failed.
  QString newOrStoredAction(bool newElement)
  {
    if (newElement)
      return mModel->createNewElement<TvsQLearningAction>()->getIdentifier();
    mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
    return load<TvsQLearningAction>(cAction1, "learningActionUpdated") != nullptr ? cAction1 : QString();
  }

  // Loads an element through the model and waits for its announcement.
  template <class T> T* load(const QString& id, const char* updatedSignal)
  {
    const int before = count(updatedSignal);
    mModel->request<T>(id, true);
    if (!waitForSignal(updatedSignal, before + 1))
      return nullptr;
    return mModel->getStore<T>()->getBaseElement(id);
  }

  Server mServer;
  TvsOpenApiRequestBuilder mBuilder;
  TvsQNetworkRequestHandler mHandler;
  std::unique_ptr<TvsQLearningContentDataModel> mModel;
  QList<Event> mEvents;
};

TEST_F(TvsQLearningContentDataModelTest, StoresOnlyExistForTheFourKinds)
{
  EXPECT_NE(mModel->getStore<TvsQLearningGraph>(), nullptr);
  EXPECT_NE(mModel->getStore<TvsQLearningMaterial>(), nullptr);
  EXPECT_EQ(mModel->getStore<TvsQLearningActionMaterialization>(), nullptr);
  EXPECT_EQ(mModel->createNewElement<TvsQLearningActionMaterialization>(), nullptr);
  EXPECT_EQ(TvsQLearningContentDataModel::dataTypeOf<TvsQSmartLearningAtom>(), DT_SMART_LEARNING_ATOM);
  EXPECT_EQ(TvsQLearningContentDataModel::dataTypeOf<TvsQDataElement>(), DT_UNKNOWN);

  // Each of a store's signals reaches the model's typed signal of the kind, then its
  // anonymous one, with the same element and metadata.
  using M = TvsQLearningContentDataModel;
  auto* store = mModel->getStore<TvsQSmartLearningAtom>();
  TvsQSmartLearningAtom atom;
  atom.initialize(QStringLiteral("0000000000000000000000a1"));
  RequestMetaData metaData;
  metaData.requestedId = atom.getIdentifier();
  QStringList heard;
  auto one = [&heard](const char* name) {
    return [&heard, name](const TvsQDataElement* element, const RequestMetaData& m) {
      heard.append(QString(name) + ":" + (element ? element->getIdentifier() : QString()) + ":" + m.requestedId);
    };
  };
  auto list = [&heard](const char* name) {
    return [&heard, name](const auto& elements, const RequestMetaData& m) {
      heard.append(QString(name) + ":" + QString::number(elements.size()) + ":" + m.requestedId);
    };
  };
  QObject::connect(mModel.get(), &M::smartLearningAtomUpdated, one("updated"));
  QObject::connect(mModel.get(), &M::anonymousSmartLearningAtomUpdated, one("anonymousUpdated"));
  QObject::connect(mModel.get(), &M::smartLearningAtomsUpdated, list("listUpdated"));
  QObject::connect(mModel.get(), &M::anonymousSmartLearningAtomsUpdated, list("anonymousListUpdated"));
  QObject::connect(mModel.get(), &M::smartLearningAtomCommited, one("commited"));
  QObject::connect(mModel.get(), &M::anonymousSmartLearningAtomCommited, one("anonymousCommited"));
  emit store->updated(&atom, metaData);
  emit store->listUpdated({&atom}, metaData);
  emit store->commited(&atom, metaData);
  const QString tail = atom.getIdentifier() + ":" + atom.getIdentifier();
  EXPECT_EQ(heard, QStringList({"updated:" + tail, "anonymousUpdated:" + tail, "listUpdated:1:" + atom.getIdentifier(),
                                "anonymousListUpdated:1:" + atom.getIdentifier(), "commited:" + tail,
                                "anonymousCommited:" + tail}));
}

// Deleting the model deletes every base element and local copy, store by store: learning
// materials, learning actions, learning graphs, then smart learning atoms. The handler and the
// builder it was given stay as they were.
TEST_F(TvsQLearningContentDataModelTest, DeletingTheModelDeletesEveryElementStoreByStore)
{
  mServer.setElement(Server::LearningMaterials, QJsonObject{{"_id", cIdA}});
  ASSERT_NE(load<TvsQLearningMaterial>(cIdA, "learningMaterialUpdated"), nullptr);
  QStringList deleted;
  const auto watch = [&deleted](QObject* element, const QString& kind) {
    ASSERT_NE(element, nullptr);
    QObject::connect(element, &QObject::destroyed, [&deleted, kind] { deleted.append(kind); });
  };
  watch(mModel->getStore<TvsQLearningMaterial>()->getBaseElement(cIdA), "material");
  watch(mModel->getStore<TvsQLearningMaterial>()->getLocalCopy(cIdA), "material");
  // Created in another order than the stores are deleted in.
  watch(mModel->createNewElement<TvsQSmartLearningAtom>(), "atom");
  watch(mModel->createNewElement<TvsQLearningGraph>(), "graph");
  watch(mModel->createNewElement<TvsQLearningAction>(), "action");
  for (const TvsQSmartLearningAtom* atom : mModel->getStore<TvsQSmartLearningAtom>()->baseElements)
    watch(const_cast<TvsQSmartLearningAtom*>(atom), "atom");
  for (const TvsQLearningGraph* graph : mModel->getStore<TvsQLearningGraph>()->baseElements)
    watch(const_cast<TvsQLearningGraph*>(graph), "graph");
  for (const TvsQLearningAction* action : mModel->getStore<TvsQLearningAction>()->baseElements)
    watch(const_cast<TvsQLearningAction*>(action), "action");

  mModel.reset();
  EXPECT_EQ(deleted, QStringList({"material", "material", "action", "action", "graph", "graph", "atom", "atom"}));
  EXPECT_TRUE(mHandler.isInitialized());
  EXPECT_FALSE(mBuilder.buildRequestUrl(DT_LEARNING_ACTION, TvsOpenApiRequestBuilder::GetOne, cIdA).isEmpty());
}

TEST_F(TvsQLearningContentDataModelTest, CachedRequestAnswersBeforeReturningAndReloadSendsTheGet)
{
  mServer.setElement(Server::LearningGraphs, graphObject(cGraphId, "Scenario", {}));
  const TvsQLearningGraph* graph = load<TvsQLearningGraph>(cGraphId, "learningGraphUpdated");
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->isCommited());
  EXPECT_EQ(graph->getName(), "Scenario");
  ASSERT_EQ(mServer.requestCount(), 1);
  EXPECT_EQ(mServer.requests()[0].path, "/lg/getLG");
  EXPECT_EQ(mServer.requests()[0].query, "id=" + cGraphId.toLatin1());

  mEvents.clear();
  mServer.clearRequests();
  mModel->request<TvsQLearningGraph>(cGraphId, false);
  EXPECT_EQ(signalOrder(),
            QStringList({"learningGraphUpdated:" + cGraphId, "anonymousLearningGraphUpdated:" + cGraphId}));
  EXPECT_TRUE(mEvents[0].success);
  EXPECT_TRUE(serverStaysQuiet());

  // The server's newer content (another author saved it) replaces the cached one in place; a
  // local copy without changes follows it, so that the element does not show as changed and
  // a save does not put the older content back.
  TvsQLearningGraph* copy = mModel->getStore<TvsQLearningGraph>()->getLocalCopy(cGraphId);
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningGraph>(cGraphId));
  mServer.setElement(Server::LearningGraphs, graphObject(cGraphId, "Scenario v2", {}));
  mEvents.clear();
  EXPECT_EQ(load<TvsQLearningGraph>(cGraphId, "learningGraphUpdated"), graph);
  EXPECT_EQ(mServer.requestCount(), 1);
  EXPECT_EQ(mServer.requests()[0].method, "GET");
  EXPECT_EQ(mServer.requests()[0].query, "id=" + cGraphId.toLatin1());
  EXPECT_EQ(graph->getName(), "Scenario v2");
  EXPECT_EQ(copy->getName(), "Scenario v2");
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningGraph>(cGraphId));

  // A copy the editor changed keeps what it holds: the author's work is not replaced.
  copy->setDescription("Edited here");
  mServer.setElement(Server::LearningGraphs, graphObject(cGraphId, "Scenario v3", {}));
  EXPECT_EQ(load<TvsQLearningGraph>(cGraphId, "learningGraphUpdated"), graph);
  EXPECT_EQ(graph->getName(), "Scenario v3");
  EXPECT_EQ(copy->getName(), "Scenario v2");
  EXPECT_EQ(copy->getDescription(), "Edited here");
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningGraph>(cGraphId));
}

TEST_F(TvsQLearningContentDataModelTest, GraphReadLoadsItsAtomsAndAnnouncesCachedOnesFirst)
{
  mServer.setElement(Server::LearningGraphs, graphObject(cGraphId, "Scenario", {cAtom1, cAtom2}));
  mServer.setElement(Server::SmartLearningAtoms, atomObject(cAtom1, "First", {}));
  mServer.setElement(Server::SmartLearningAtoms, atomObject(cAtom2, "Second", {cAction1}));
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));

  ASSERT_NE(load<TvsQLearningGraph>(cGraphId, "learningGraphUpdated"), nullptr);
  ASSERT_TRUE(waitForSignal("smartLearningAtomUpdated", 2));
  ASSERT_TRUE(waitForSignal("learningActionUpdated", 1));
  EXPECT_NE(mModel->getStore<TvsQLearningAction>()->getBaseElement(cAction1), nullptr);

  mEvents.clear();
  ASSERT_NE(load<TvsQLearningGraph>(cGraphId, "learningGraphUpdated"), nullptr);
  EXPECT_EQ(signalOrder(),
            QStringList({"smartLearningAtomUpdated:" + cAtom1, "smartLearningAtomUpdated:" + cAtom2,
                         "learningGraphUpdated:" + cGraphId, "anonymousLearningGraphUpdated:" + cGraphId}));
}

// No element has an empty identifier, and asking for one reads nothing: its address is that of
// the kind's whole list, whose reply refreshed the store (deleting what the server no longer
// holds) as a list read does. An objective's record without identifier (another tool's file)
// asked so for every activity when the objective was read.
TEST_F(TvsQLearningContentDataModelTest, AnEmptyIdentifierReadsNothing)
{
  QJsonObject atom = atomObject(cAtom1, "Odd", {cAction1});
  QJsonArray records = atom.value("LEARNING_ACTIONS").toArray();
  records.prepend(QJsonObject{{"LA_NAME", "no id"}, {"RELATION_DEGREE", "1"}});
  atom.insert("LEARNING_ACTIONS", records);
  mServer.setElement(Server::SmartLearningAtoms, atom);
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  // The reads under way, by path, seen as they go out.
  const auto reads = [this]() {
    QStringList paths;
    for (QNetworkReply* reply : mHandler.findChildren<QNetworkReply*>())
      if (reply->operation() == QNetworkAccessManager::GetOperation && !reply->isFinished())
        paths.append(reply->url().path());
    paths.sort();
    return paths;
  };
  for (bool forced : {false, true}) {
    SCOPED_TRACE(forced ? "forced" : "cached if held");
    mModel->request<TvsQLearningAction>(QString(), forced);
    mModel->request<TvsQSmartLearningAtom>(QString(), forced);
    EXPECT_EQ(reads(), QStringList());
  }
  EXPECT_TRUE(mEvents.isEmpty());

  // The objective's read asks for the activity its record names, and for nothing else.
  mModel->request<TvsQSmartLearningAtom>(cAtom1, true);
  ASSERT_TRUE(waitForSignal("smartLearningAtomUpdated"));
  EXPECT_EQ(reads(), QStringList{"/la/" + cAction1});
  ASSERT_TRUE(waitForSignal("learningActionUpdated"));
  EXPECT_EQ(count("learningActionsUpdated"), 0);
  EXPECT_EQ(count("anonymousLearningActionsUpdated"), 0);
}

TEST_F(TvsQLearningContentDataModelTest, FailedReadsArriveWithSuccessFalseAndStoreNothing)
{
  struct Case
  {
    int status;
    QByteArray body; // empty: the server's own answer
    bool announced;
  };
  const std::vector<Case> cases = {
      {404, "", true}, // unknown element: {"error": ...}
      {500, R"({"error": "database down"})", true},
      {503, "<html>maintenance</html>", false}, // not JSON: nothing at all
      {500, "[]", false},                       // JSON, but not an object
  };
  for (const Case& c : cases) {
    mEvents.clear();
    if (!c.body.isEmpty())
      mServer.failNext("GET", c.status, c.body);
    mModel->request<TvsQLearningGraph>(cGraphId, false);
    if (c.announced) {
      ASSERT_TRUE(waitForSignal("learningGraphUpdated")) << c.status;
      EXPECT_FALSE(mEvents[0].success);
      EXPECT_TRUE(mEvents[0].id.isEmpty()) << "the reply names no element";
      // Which element the read asked for, so that a receiver can tell what is missing.
      EXPECT_EQ(mEvents[0].requestedId, cGraphId) << c.status;
    } else {
      const int sent = mServer.requestCount();
      ASSERT_TRUE(mServer.waitForRequests(sent, 30000));
      EXPECT_FALSE(waitUntil([&] { return !mEvents.isEmpty(); }, 300)) << c.status;
    }
    // An error body is no element: the cache stays empty and the next read asks again.
    EXPECT_TRUE(mModel->getStore<TvsQLearningGraph>()->baseElements.isEmpty()) << c.status;
  }
}

// What the model holds of each element, base element then local copy: its name, or "-".
template <class T> QStringList heldNames(TvsQLearningContentDataModel& model, const QStringList& ids)
{
  QStringList names;
  for (const QString& id : ids) {
    const T* base = model.getStore<T>()->getBaseElement(id);
    const T* copy = model.getStore<T>()->findLocalCopy(id);
    names.append(base ? base->getName() : QStringLiteral("-"));
    names.append(copy ? copy->getName() : QStringLiteral("-"));
  }
  return names;
}

// A server that answers a read with another element than the one asked for (a proxy's cache, a
// server that mixes up its answers) tells nothing of either: the element asked for, the other
// one and their local copies keep what they hold, and the read is reported as failed.
TEST_F(TvsQLearningContentDataModelTest, AReadAnsweredForAnotherElementChangesNothing)
{
  struct Case
  {
    const char* name;
    bool graphs; // otherwise learning actions
    bool askedHeld;
    bool otherHeld;
  };
  const std::vector<Case> cases = {
      {"scenario, the other one held", true, false, true},
      {"scenario, the one asked for held", true, true, false},
      {"scenario, both held", true, true, true},
      {"activity, the other one held", false, false, true},
      {"activity, the one asked for held", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
    record(mModel.get(), mEvents);
    QStringList failures;
    QObject::connect(mModel.get(), &TvsQLearningContentDataModel::readFailed,
                     [&failures](const QString& error) { failures.append(error); });
    const Server::Kind kind = c.graphs ? Server::LearningGraphs : Server::LearningActions;
    const char* updated = c.graphs ? "learningGraphUpdated" : "learningActionUpdated";
    auto object = [&c](const QString& id, const QString& name) {
      return c.graphs ? graphObject(id, name, {}) : actionObject(id, name);
    };
    auto read = [&](const QString& id) {
      const int before = count(updated);
      if (c.graphs)
        mModel->request<TvsQLearningGraph>(id, true);
      else
        mModel->request<TvsQLearningAction>(id, true);
      return waitForSignal(updated, before + 1);
    };
    auto held = [&] {
      // With working copies that hold nothing of their own, which follow what the server holds.
      const QStringList ids = {cIdA, cIdB};
      if (c.graphs) {
        for (const QString& id : ids)
          mModel->getStore<TvsQLearningGraph>()->getLocalCopy(id);
        return heldNames<TvsQLearningGraph>(*mModel, ids);
      }
      for (const QString& id : ids)
        mModel->getStore<TvsQLearningAction>()->getLocalCopy(id);
      return heldNames<TvsQLearningAction>(*mModel, ids);
    };
    mServer.clearElements();
    mServer.setElement(kind, object(cIdA, "Asked"));
    mServer.setElement(kind, object(cIdB, "Other"));
    if (c.askedHeld) {
      ASSERT_TRUE(read(cIdA));
    }
    if (c.otherHeld) {
      ASSERT_TRUE(read(cIdB));
    }
    const QStringList before = held();

    mEvents.clear();
    mServer.failNext("GET", 200, QJsonDocument(object(cIdB, "Answered instead")).toJson(),
                     c.graphs ? "/lg/getLG" : "/la/");
    ASSERT_TRUE(read(cIdA));
    EXPECT_TRUE(mEvents[0].id.isEmpty()) << "announced as " << mEvents[0].id.toStdString();
    EXPECT_EQ(mEvents[0].requestedId, cIdA);
    EXPECT_EQ(held().join(", ").toStdString(), before.join(", ").toStdString());
    EXPECT_EQ(failures, QStringList{"the server's reply names another element"});
  }
}

// Whatever the reads' own signals say of a failure (a null element, nothing at all), each failed
// read is reported once with its reason; a successful read and a refused commit are not.
TEST_F(TvsQLearningContentDataModelTest, EveryFailedReadIsReportedOnceWithItsReason)
{
  QStringList failures;
  QObject::connect(mModel.get(), &TvsQLearningContentDataModel::readFailed,
                   [&failures](const QString& error) { failures.append(error); });
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  struct Case
  {
    const char* name;
    std::function<void()> read;
    QByteArray method;
    QByteArray path;
    int status;
    QByteArray body;
    QString reported; // empty: nothing reported
  };
  const std::vector<Case> cases = {
      {"one element, error body", [&] { mModel->request<TvsQLearningGraph>(cGraphId, true); }, "GET", "/lg/getLG", 500,
       R"({"error": "database down"})", "HTTP 500 Internal Server Error"},
      {"one element, not JSON", [&] { mModel->request<TvsQLearningAction>(cAction1, true); }, "GET", "/la/", 503,
       "<html>maintenance</html>", "HTTP 503 Service Unavailable"},
      {"a kind's list", [&] { mModel->requestAll<TvsQLearningAction>(); }, "GET", "/la", 500, R"({"error": "x"})",
       "HTTP 500 Internal Server Error"},
      {"an index", [&] { mModel->requestAll<TvsQLearningGraph>(); }, "GET", "/lg/getLGs", 403, R"({"error": "x"})",
       "HTTP 403 Forbidden"},
      {"one element, redirected", [&] { mModel->request<TvsQLearningAction>(cAction1, true); }, "GET", "/la/", 302,
       QJsonDocument(actionObject(cAction1, "Elsewhere")).toJson(), "HTTP 302 " + Server::reasonPhrase(302)},
      // Answered with success, yet no element, list or index came: as much a failed read.
      {"one element, a page", [&] { mModel->request<TvsQLearningGraph>(cGraphId, true); }, "GET", "/lg/getLG", 200,
       "<html>Welcome</html>", "the server's reply names no element"},
      {"one element, an empty body", [&] { mModel->request<TvsQLearningAction>(cAction1, true); }, "GET", "/la/", 200,
       "", "the server's reply names no element"},
      {"one element, no identifier", [&] { mModel->request<TvsQLearningAction>(cAction1, true); }, "GET", "/la/", 200,
       R"({"name": "Read"})", "the server's reply names no element"},
      {"a kind's list, an object", [&] { mModel->requestAll<TvsQLearningAction>(); }, "GET", "/la", 200,
       R"({"_id": "x"})", "the server's reply is not a list"},
      {"an index without its list", [&] { mModel->requestAll<TvsQSmartLearningAtom>(); }, "GET", "/sla/getSLAs", 200,
       R"({"lgs": []})", "the server's reply is not a list"},
      {"an index that is an array", [&] { mModel->requestAll<TvsQLearningGraph>(); }, "GET", "/lg/getLGs", 200,
       R"([{"lg_id": "x"}])", "the server's reply is not a list"},
      {"an empty index", [&] { mModel->requestAll<TvsQLearningGraph>(); }, "GET", "/lg/getLGs", 200, R"({"lgs": []})",
       ""},
      {"an empty list", [&] { mModel->requestAll<TvsQLearningMaterial>(); }, "GET", "/lm", 200, "[]", ""},
      {"a read that succeeds", [&] { mModel->request<TvsQLearningAction>(cAction1, true); }, "", "", 0, "", ""},
      {"a refused commit",
       [&] {
         mModel->getStore<TvsQLearningAction>()->getLocalCopy(cAction1)->setDescription("Refused");
         mModel->commit<TvsQLearningAction>(cAction1, false);
       },
       "PUT", "/la/", 500, R"({"error": "disk full"})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    failures.clear();
    mServer.clearRequests();
    if (!c.method.isEmpty())
      mServer.failNext(c.method, c.status, c.body, c.path);
    c.read();
    ASSERT_TRUE(mServer.waitForRequests(1, 30000));
    ASSERT_TRUE(waitUntil([&] { return unfinishedRequests(mHandler).isEmpty(); }));
    if (c.reported.isEmpty()) {
      EXPECT_FALSE(waitUntil([&] { return !failures.isEmpty(); }, 300));
    } else {
      ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); }));
      EXPECT_FALSE(waitUntil([&] { return failures.size() > 1; }, 300));
      EXPECT_EQ(failures, QStringList{c.reported});
    }
  }
}

// A scenario or an objective that lists an element the server no longer holds shows it where
// it is listed: the model's own reads of what they list tell no read failure for it, which
// came back at every list of the scenarios, naming nothing. Any other failure of such a read,
// and a read of the missing element asked for by itself, are still told.
TEST_F(TvsQLearningContentDataModelTest, AListedElementTheServerDoesNotHoldIsNoReadFailure)
{
  QStringList failures;
  QObject::connect(mModel.get(), &TvsQLearningContentDataModel::readFailed,
                   [&failures](const QString& error) { failures.append(error); });
  mServer.setElement(Server::LearningGraphs, graphObject(cGraphId, "Scenario", {cAtom1, cAtom2}));
  mServer.setElement(Server::SmartLearningAtoms, atomObject(cAtom1, "Halves", {cAction1}));
  struct Case
  {
    const char* name;
    std::function<void()> read;
    int requests;
    QByteArray failedPath; // empty: the server answers as it holds
    int status;
    QString reported; // empty: nothing reported
  };
  const std::vector<Case> cases = {
      {"the scenarios listed, one objective missing", [&] { mModel->requestAll<TvsQLearningGraph>(); }, 5, "", 0, ""},
      {"the scenario read, one objective missing", [&] { mModel->request<TvsQLearningGraph>(cGraphId, true); }, 2, "",
       0, ""},
      {"the objective read, its activity missing", [&] { mModel->request<TvsQSmartLearningAtom>(cAtom1, true); }, 2, "",
       0, ""},
      {"the missing objective asked for", [&] { mModel->request<TvsQSmartLearningAtom>(cAtom2, true); }, 1, "", 0,
       "HTTP 404 Not Found"},
      {"a listed activity the server fails to read", [&] { mModel->request<TvsQSmartLearningAtom>(cAtom1, true); }, 2,
       "/la/", 500, "HTTP 500 Internal Server Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    failures.clear();
    mServer.clearRequests();
    if (!c.failedPath.isEmpty())
      mServer.failNext("GET", c.status, R"({"error": "database down"})", c.failedPath);
    c.read();
    ASSERT_TRUE(mServer.waitForRequests(c.requests, 30000));
    ASSERT_TRUE(waitUntil([&] { return unfinishedRequests(mHandler).isEmpty(); }));
    if (c.reported.isEmpty()) {
      EXPECT_FALSE(waitUntil([&] { return !failures.isEmpty(); }, 300)) << failures.join(", ").toStdString();
    } else {
      ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); }));
      EXPECT_FALSE(waitUntil([&] { return failures.size() > 1; }, 300));
      EXPECT_EQ(failures, QStringList{c.reported});
    }
  }
}

TEST_F(TvsQLearningContentDataModelTest, RequestsWithoutTheUsersTokenAreRefusedAndReported)
{
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  struct Case
  {
    QString token;
    QString path;
    QByteArray expectedError;
  };
  const std::vector<Case> cases = {
      {"", "", "credentials missing"},
      {"", cUserPath, "credentials missing"},
      {"stolen", cUserPath, "credentials refused"},
  };
  for (const Case& c : cases) {
    TvsQNetworkRequestHandler handler;
    handler.initialize();
    handler.setAuthCredentials(c.token, c.path);
    TvsQLearningContentDataModel model(&handler, &mBuilder);
    QList<Event> events;
    record(&model, events);
    mServer.clearRequests();

    model.request<TvsQLearningAction>(cAction1, false);
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events[0].signal, "learningActionUpdated");
    EXPECT_FALSE(events[0].success) << c.expectedError.constData();
    EXPECT_TRUE(events[0].id.isEmpty());
    EXPECT_TRUE(model.getStore<TvsQLearningAction>()->baseElements.isEmpty());
    ASSERT_EQ(mServer.requestCount(), 1);
    EXPECT_EQ(mServer.requests()[0].header("X-User-Token"), c.token.toUtf8());
  }
}

TEST_F(TvsQLearningContentDataModelTest, ListReplyReplacesCommittedActionsButKeepsUnsavedWork)
{
  auto* store = mModel->getStore<TvsQLearningAction>();
  for (const QString& id : {cIdA, cIdB, cIdE})
    mServer.setElement(Server::LearningActions, actionObject(id, "Action " + id.left(1)));
  ASSERT_NE(load<TvsQLearningAction>(cIdA, "learningActionUpdated"), nullptr);
  ASSERT_NE(load<TvsQLearningAction>(cIdB, "learningActionUpdated"), nullptr);
  ASSERT_NE(load<TvsQLearningAction>(cIdE, "learningActionUpdated"), nullptr);
  TvsQLearningAction* created = mModel->createNewElement<TvsQLearningAction>();
  ASSERT_NE(created, nullptr);
  const QString idD = created->getIdentifier();
  TvsQLearningAction* localB = store->getLocalCopy(cIdB);
  store->getLocalCopy(cIdE)->setDescription("Edited, not saved yet");

  // The server dropped B and E and gained C.
  mServer.removeElement(Server::LearningActions, cIdB);
  mServer.removeElement(Server::LearningActions, cIdE);
  mServer.setElement(Server::LearningActions, actionObject(cIdC, "Action c"));
  mEvents.clear();
  mModel->requestAll<TvsQLearningAction>();
  ASSERT_TRUE(waitForSignal("learningActionsUpdated"));
  EXPECT_EQ(mServer.requests().last().path, "/la");

  QStringList expected = {cIdA, cIdC, idD, cIdE};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(store->baseElements.keys(), expected);
  EXPECT_FALSE(store->hasBaseElement(cIdB));
  EXPECT_EQ(store->findLocalCopy(cIdB), nullptr);
  Q_UNUSED(localB); // deleted with B
  EXPECT_TRUE(store->getBaseElement(cIdC)->isCommited());
  EXPECT_FALSE(store->getBaseElement(idD)->isCommited());
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cIdE));
  const QStringList order = signalOrder();
  EXPECT_EQ(order.last(), "anonymousLearningActionsUpdated:4");
  EXPECT_EQ(order[order.size() - 2], "learningActionsUpdated:" + expected.join(','));

  // An empty list keeps only what was never stored or still holds unsaved work.
  mServer.clearElements();
  mEvents.clear();
  mModel->requestAll<TvsQLearningAction>();
  ASSERT_TRUE(waitForSignal("learningActionsUpdated"));
  expected = QStringList{idD, cIdE};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(store->baseElements.keys(), expected);
}

TEST_F(TvsQLearningContentDataModelTest, GraphIndexRequestsEachGraph)
{
  mServer.setElement(Server::LearningGraphs, graphObject(cIdA, "One", {}));
  mServer.setElement(Server::LearningGraphs, graphObject(cIdB, "Two", {}));
  mModel->requestAll<TvsQLearningGraph>();
  ASSERT_TRUE(waitForSignal("learningGraphUpdated", 2));
  ASSERT_EQ(mServer.requestCount(), 3);
  EXPECT_EQ(mServer.requests()[0].path, "/lg/getLGs");
  EXPECT_EQ(mModel->getStore<TvsQLearningGraph>()->baseElements.keys(), QStringList({cIdA, cIdB}));

  mEvents.clear();
  mServer.clearRequests();
  mServer.failNext("GET", 500, R"({"lgs": [{"lg_id": "aaaaaaaaaaaaaaaaaaaaaaaa"}]})");
  mModel->requestAll<TvsQLearningGraph>();
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  EXPECT_TRUE(serverStaysQuiet());
  EXPECT_TRUE(mEvents.isEmpty());
}

TEST_F(TvsQLearningContentDataModelTest, NewElementIsPostedThenPut)
{
  TvsQLearningGraph* copy = mModel->createNewElement<TvsQLearningGraph>();
  ASSERT_NE(copy, nullptr);
  const QString id = copy->getIdentifier();
  EXPECT_TRUE(isValidIdentifier(id));
  mModel->commit<TvsQLearningGraph>(id, false);
  EXPECT_TRUE(serverStaysQuiet()) << "nothing changed, nothing sent";

  copy->setName("Fractions");
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningGraph>(id));
  mModel->commit<TvsQLearningGraph>(id, false);
  ASSERT_TRUE(waitForSignal("anonymousLearningGraphCommited"));
  ASSERT_EQ(mServer.requestCount(), 1);
  const auto post = mServer.requests()[0];
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.path, "/lg/postLG");
  EXPECT_EQ(post.jsonObject().value("_id").toString(), id);
  EXPECT_EQ(post.jsonObject().value("lg_name").toString(), "Fractions");
  EXPECT_EQ(signalOrder(), QStringList({"learningGraphCommited:" + id, "anonymousLearningGraphCommited:" + id}));
  EXPECT_TRUE(mEvents[0].success);
  const auto* store = mModel->getStore<TvsQLearningGraph>();
  EXPECT_TRUE(store->getBaseElement(id)->isCommited());
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningGraph>(id));

  copy->setName("Fractions and decimals");
  mModel->commit<TvsQLearningGraph>(id, false);
  ASSERT_TRUE(waitForSignal("learningGraphCommited", 2));
  const auto put = mServer.requests().last();
  EXPECT_EQ(put.method, "PUT");
  EXPECT_EQ(put.path, "/lg/putLG");
  EXPECT_EQ(put.query, "id=" + id.toLatin1());
  EXPECT_TRUE(mEvents.last().success);
  EXPECT_EQ(mServer.element(Server::LearningGraphs, id).value("lg_name").toString(), "Fractions and decimals");

  // Discarding without changes drops the copy and sends nothing.
  mModel->commit<TvsQLearningGraph>(id, true);
  EXPECT_EQ(store->findLocalCopy(id), nullptr);
  EXPECT_TRUE(serverStaysQuiet());
}

TEST_F(TvsQLearningContentDataModelTest, DependenciesAreCommittedFirst)
{
  mServer.setElement(Server::LearningGraphs, graphObject(cGraphId, "Scenario", {cAtom1, cAtom2}));
  mServer.setElement(Server::SmartLearningAtoms, atomObject(cAtom1, "First", {}));
  mServer.setElement(Server::SmartLearningAtoms, atomObject(cAtom2, "Second", {cAction1}));
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  ASSERT_NE(load<TvsQLearningGraph>(cGraphId, "learningGraphUpdated"), nullptr);
  ASSERT_TRUE(waitForSignal("learningActionUpdated"));

  // A change inside an atom alone does not make the graph differ: nothing goes out.
  mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(cAtom2)->setDescription("Changed");
  mModel->getStore<TvsQLearningAction>()->getLocalCopy(cAction1)->setDescription("Changed too");
  mServer.clearRequests();
  mModel->commit<TvsQLearningGraph>(cGraphId, false);
  EXPECT_TRUE(serverStaysQuiet());

  mModel->getStore<TvsQLearningGraph>()->getLocalCopy(cGraphId)->setName("Scenario, revised");
  mModel->commit<TvsQLearningGraph>(cGraphId, false);
  EXPECT_EQ(unfinishedRequests(mHandler),
            QStringList({"PUT " + mServer.serverUrl(Server::LearningActions) + "/" + cAction1,
                         "PUT " + mServer.serverUrl(Server::SmartLearningAtoms) + "/putSLA?id=" + cAtom2,
                         "PUT " + mServer.serverUrl(Server::LearningGraphs) + "/putLG?id=" + cGraphId}));
  ASSERT_TRUE(waitForSignal("learningGraphCommited"));
  ASSERT_TRUE(waitForSignal("smartLearningAtomCommited"));
  ASSERT_TRUE(waitForSignal("learningActionCommited"));
  EXPECT_EQ(mServer.requestCount(), 3) << "the unchanged first atom is skipped";
  for (const auto& request : mServer.requests())
    EXPECT_EQ(request.method, "PUT");
  EXPECT_EQ(mServer.element(Server::SmartLearningAtoms, cAtom2).value("SLA_DESCR").toString(), "Changed");
  EXPECT_EQ(mServer.element(Server::LearningActions, cAction1).value("description").toString(), "Changed too");
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(cAtom2));
}

TEST_F(TvsQLearningContentDataModelTest, FailedPutKeepsItsChangesToBeSentAgain)
{
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  auto* store = mModel->getStore<TvsQLearningAction>();

  for (const bool discard : {false, true}) {
    mEvents.clear();
    mServer.clearRequests();
    store->getLocalCopy(cAction1)->setDescription(discard ? "Second try" : "First try");
    mServer.failNext("PUT", 500, R"({"error": "disk full"})");
    mModel->commit<TvsQLearningAction>(cAction1, discard);
    ASSERT_TRUE(waitForSignal("learningActionCommited"));
    EXPECT_FALSE(mEvents[0].success);
    EXPECT_TRUE(store->getBaseElement(cAction1)->isCommited());
    if (!discard) {
      EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
    }

    // Nothing changed locally since, yet the refused update goes out again.
    mModel->commit<TvsQLearningAction>(cAction1, false);
    ASSERT_TRUE(waitForSignal("learningActionCommited", 2));
    EXPECT_TRUE(mEvents.last().success);
    ASSERT_EQ(mServer.requestCount(), 2);
    EXPECT_EQ(mServer.requests()[1].method, "PUT");
    EXPECT_EQ(mServer.requests()[1].path, "/la/" + cAction1.toLatin1());
    EXPECT_EQ(mServer.element(Server::LearningActions, cAction1).value("description").toString(),
              discard ? "Second try" : "First try");

    // Confirmed: the next commit without changes sends nothing.
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
    mModel->commit<TvsQLearningAction>(cAction1, false);
    EXPECT_TRUE(serverStaysQuiet());
  }
}

// Whether what a test peer received holds a whole request: its head (in lower case) and body.
bool takeWholeRequest(const QByteArray& received, QByteArray& head, QByteArray& body)
{
  const int headEnd = received.indexOf("\r\n\r\n");
  if (headEnd < 0)
    return false;
  head = received.left(headEnd).toLower();
  const int length = head.indexOf("content-length:");
  const int bodySize = length < 0 ? 0 : head.mid(length + 15).split('\r').first().trimmed().toInt();
  if (received.size() < headEnd + 4 + bodySize)
    return false;
  body = received.mid(headEnd + 4, bodySize);
  return true;
}

// Answers a test peer's request with the JSON body and closes the connection.
void answerWith(QTcpSocket& socket, const QByteArray& body)
{
  socket.write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body);
  socket.disconnectFromHost();
}

// Listens on 127.0.0.1 and closes each connection, without a reply, once it has taken a whole
// request, as a server does that ends while it works; `dropped` counts those requests.
bool dropEveryRequest(QTcpServer& server, int& dropped)
{
  if (!server.listen(QHostAddress::LocalHost))
    return false;
  QObject::connect(&server, &QTcpServer::newConnection, [&server, &dropped] {
    while (QTcpSocket* socket = server.nextPendingConnection()) {
      auto received = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, received, &dropped] {
        received->append(socket->readAll());
        QByteArray head, body;
        if (!takeWholeRequest(*received, head, body))
          return;
        ++dropped;
        socket->close();
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
  return true;
}

// Listens on 127.0.0.1 as a server whose reads are slow to come back: it answers every update
// at once, echoing what it stored, and holds the connection of every read in `heldReads` until
// the test answers it with answerHeldRead. With `holdEverything` updates are held too. A held
// connection carries its request line as the property "request" ("PUT /la/X HTTP/1.1").
bool answerReadsLate(QTcpServer& server, QList<QPointer<QTcpSocket>>& heldReads, bool holdEverything = false)
{
  if (!server.listen(QHostAddress::LocalHost))
    return false;
  QObject::connect(&server, &QTcpServer::newConnection, [&server, &heldReads, holdEverything] {
    while (QTcpSocket* socket = server.nextPendingConnection()) {
      auto received = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, received, &heldReads, holdEverything] {
        received->append(socket->readAll());
        QByteArray head, body;
        if (!takeWholeRequest(*received, head, body))
          return;
        if (holdEverything || head.startsWith("get ")) {
          socket->setProperty("request", received->left(received->indexOf("\r\n")));
          heldReads.append(socket);
          return;
        }
        answerWith(*socket, body);
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
  return true;
}

void answerHeldRead(QTcpSocket& socket, const QJsonDocument& document)
{
  answerWith(socket, document.toJson());
}

// A server that takes the whole request and then closes the connection without a word, as one
// does that ends while it works: the save is told as failed, the change stays unsaved, and it
// goes out whole, with the right verb, once the server answers again.
TEST_F(TvsQLearningContentDataModelTest, ACommitWhoseConnectionClosesUnansweredStaysToBeSent)
{
  QTcpServer dropping;
  int dropped = 0;
  ASSERT_TRUE(dropEveryRequest(dropping, dropped));
  const QString droppingUrl = QStringLiteral("http://127.0.0.1:%1").arg(dropping.serverPort());

  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  mServer.setElement(Server::LearningGraphs, graphObject(cGraphId, "Scenario", {}));
  struct Case
  {
    const char* name;
    std::function<QString()> change; // the element's identifier
    std::function<void(const QString&)> commit;
    std::function<bool(const QString&)> hasChanges;
    std::function<bool(const QString&)> isCommitted;
    const char* signal;
    Server::Kind kind;
    QByteArray verb;
    QString key;
  };
  const auto commitAction = [&](const QString& id) { mModel->commit<TvsQLearningAction>(id, false); };
  const auto actionChanges = [&](const QString& id) { return mModel->hasLocalChanges<TvsQLearningAction>(id); };
  const auto actionCommitted = [&](const QString& id) {
    return mModel->getStore<TvsQLearningAction>()->getBaseElement(id)->isCommited();
  };
  const auto commitGraph = [&](const QString& id) { mModel->commit<TvsQLearningGraph>(id, false); };
  const auto graphChanges = [&](const QString& id) { return mModel->hasLocalChanges<TvsQLearningGraph>(id); };
  const auto graphCommitted = [&](const QString& id) {
    return mModel->getStore<TvsQLearningGraph>()->getBaseElement(id)->isCommited();
  };
  const std::vector<Case> cases = {
      {"stored activity",
       [&] {
         load<TvsQLearningAction>(cAction1, "learningActionUpdated");
         mModel->getStore<TvsQLearningAction>()->getLocalCopy(cAction1)->setDescription("Lost in transit?");
         return cAction1;
       },
       commitAction, actionChanges, actionCommitted, "learningActionCommited", Server::LearningActions, "PUT",
       "description"},
      {"new activity",
       [&] {
         auto* action = mModel->createNewElement<TvsQLearningAction>();
         action->setDescription("Lost in transit?");
         return action->getIdentifier();
       },
       commitAction, actionChanges, actionCommitted, "learningActionCommited", Server::LearningActions, "POST",
       "description"},
      {"stored scenario",
       [&] {
         load<TvsQLearningGraph>(cGraphId, "learningGraphUpdated");
         mModel->getStore<TvsQLearningGraph>()->getLocalCopy(cGraphId)->setDescription("Lost in transit?");
         return cGraphId;
       },
       commitGraph, graphChanges, graphCommitted, "learningGraphCommited", Server::LearningGraphs, "PUT", "lg_descr"},
      {"new scenario",
       [&] {
         auto* graph = mModel->createNewElement<TvsQLearningGraph>();
         graph->setDescription("Lost in transit?");
         return graph->getIdentifier();
       },
       commitGraph, graphChanges, graphCommitted, "learningGraphCommited", Server::LearningGraphs, "POST", "lg_descr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString id = c.change();
    ASSERT_FALSE(id.isEmpty());
    const bool wasCommitted = c.isCommitted(id);
    mBuilder.setServerUrl(droppingUrl + "/la", DT_LEARNING_ACTION);
    mBuilder.setServerUrl(droppingUrl + "/lg", DT_LEARNING_GRAPH);
    mEvents.clear();
    dropped = 0;
    c.commit(id);
    ASSERT_TRUE(waitUntil([&] { return dropped > 0 && unfinishedRequests(mHandler).isEmpty(); }));
    for (const Event& event : mEvents)
      EXPECT_FALSE(event.success) << event.signal.toStdString();
    EXPECT_TRUE(c.hasChanges(id));
    EXPECT_EQ(c.isCommitted(id), wasCommitted);
    EXPECT_FALSE(mServer.element(c.kind, id).value(c.key).toString() == "Lost in transit?");

    configure(mBuilder);
    mServer.clearRequests();
    mEvents.clear();
    c.commit(id);
    ASSERT_TRUE(waitForSignal(c.signal));
    EXPECT_TRUE(mEvents.last().success);
    ASSERT_EQ(mServer.requestCount(), 1);
    EXPECT_EQ(mServer.requests()[0].method, c.verb);
    EXPECT_EQ(mServer.element(c.kind, id).value(c.key).toString(), "Lost in transit?");
    EXPECT_FALSE(c.hasChanges(id));
  }
}

// A read whose connection closes unanswered is told as a failed read and changes nothing: the
// cached element and its local copy stay as they were, and a list keeps every element.
TEST_F(TvsQLearningContentDataModelTest, AReadWhoseConnectionClosesUnansweredChangesNothing)
{
  QTcpServer dropping;
  int dropped = 0;
  ASSERT_TRUE(dropEveryRequest(dropping, dropped));
  const QString droppingUrl = QStringLiteral("http://127.0.0.1:%1").arg(dropping.serverPort());
  QStringList failures;
  QObject::connect(mModel.get(), &TvsQLearningContentDataModel::readFailed,
                   [&failures](const QString& error) { failures.append(error); });

  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  mServer.setElement(Server::LearningGraphs, graphObject(cGraphId, "Scenario", {}));
  ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  ASSERT_NE(load<TvsQLearningGraph>(cGraphId, "learningGraphUpdated"), nullptr);
  mModel->getStore<TvsQLearningAction>()->getLocalCopy(cAction1)->setDescription("Unsaved");
  const auto snapshot = [&] {
    const TvsQLearningAction* action = mModel->getStore<TvsQLearningAction>()->getBaseElement(cAction1);
    const TvsQLearningAction* copy = mModel->getStore<TvsQLearningAction>()->findLocalCopy(cAction1);
    const TvsQLearningGraph* graph = mModel->getStore<TvsQLearningGraph>()->getBaseElement(cGraphId);
    return QStringList{action ? QString(QJsonDocument(action->getData()).toJson()) : QString(),
                       copy ? QString(QJsonDocument(copy->getData()).toJson()) : QString(),
                       graph ? QString(QJsonDocument(graph->getData()).toJson()) : QString()};
  };
  const QStringList before = snapshot();
  mBuilder.setServerUrl(droppingUrl + "/la", DT_LEARNING_ACTION);
  mBuilder.setServerUrl(droppingUrl + "/lg", DT_LEARNING_GRAPH);

  struct Case
  {
    const char* name;
    std::function<void()> read;
  };
  const Case cases[] = {
      {"an activity", [&] { mModel->request<TvsQLearningAction>(cAction1, true); }},
      {"the activities", [&] { mModel->requestAll<TvsQLearningAction>(); }},
      {"a scenario", [&] { mModel->request<TvsQLearningGraph>(cGraphId, true); }},
      {"the scenarios' index", [&] { mModel->requestAll<TvsQLearningGraph>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    failures.clear();
    mEvents.clear();
    dropped = 0;
    c.read();
    ASSERT_TRUE(waitUntil([&] { return dropped > 0 && unfinishedRequests(mHandler).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); }));
    EXPECT_EQ(failures.size(), 1);
    for (const Event& event : mEvents)
      EXPECT_FALSE(event.success) << event.signal.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
  }
}

// An element deleted on the server by someone else while an author edits it: the update is
// refused as the server does not hold it. The author's changes stay, the notice says what
// happened, and the next save stores the element anew instead of being refused the same way.
TEST_F(TvsQLearningContentDataModelTest, AnUpdateOfAnElementDeletedOnTheServerCreatesItAgain)
{
  struct Case
  {
    const char* name;
    Server::Kind kind;
    QString signal;
    QByteArray postPath;
    std::function<QString()> load;
    std::function<void(const QString&)> change;
    std::function<void()> commit;
    std::function<bool()> unsaved;
  };
  const std::vector<Case> cases = {
      {"activity", Server::LearningActions, "learningActionCommited", "/la",
       [&] {
         mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
         return load<TvsQLearningAction>(cAction1, "learningActionUpdated") ? cAction1 : QString();
       },
       [&](const QString& text) {
         mModel->getStore<TvsQLearningAction>()->getLocalCopy(cAction1)->setDescription(text);
       },
       [&] { mModel->commit<TvsQLearningAction>(cAction1, false); },
       [&] { return mModel->hasLocalChanges<TvsQLearningAction>(cAction1); }},
      {"scenario", Server::LearningGraphs, "learningGraphCommited", "/lg/postLG",
       [&] {
         mServer.setElement(Server::LearningGraphs, graphObject(cGraphId, "Scenario", {}));
         return load<TvsQLearningGraph>(cGraphId, "learningGraphUpdated") ? cGraphId : QString();
       },
       [&](const QString& text) {
         mModel->getStore<TvsQLearningGraph>()->getLocalCopy(cGraphId)->setDescription(text);
       },
       [&] { mModel->commit<TvsQLearningGraph>(cGraphId, false); },
       [&] { return mModel->hasLocalChanges<TvsQLearningGraph>(cGraphId); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString id = c.load();
    ASSERT_FALSE(id.isEmpty());
    mServer.removeElement(c.kind, id);
    mEvents.clear();
    mServer.clearRequests();
    c.change("Kept through the deletion");
    c.commit();
    ASSERT_TRUE(waitForSignal(c.signal));
    EXPECT_FALSE(mEvents[0].success);
    EXPECT_EQ(mEvents[0].id, id);
    EXPECT_EQ(mEvents[0].error, "HTTP 404 Not Found: the server no longer holds it, saving again stores it anew");
    EXPECT_TRUE(c.unsaved());

    // Saved again without a further change: the element is created with the author's work.
    c.commit();
    ASSERT_TRUE(waitForSignal(c.signal, 2));
    EXPECT_TRUE(mEvents.last().success) << mEvents.last().error.toStdString();
    ASSERT_EQ(mServer.requestCount(), 2);
    EXPECT_EQ(mServer.requests()[1].method, "POST");
    EXPECT_EQ(mServer.requests()[1].path, c.postPath);
    const QJsonObject stored = mServer.element(c.kind, id);
    EXPECT_TRUE(stored.value("description").toString() == "Kept through the deletion" ||
                stored.value("lg_descr").toString() == "Kept through the deletion");
    EXPECT_FALSE(c.unsaved());

    // Held again: the next change is an update.
    c.change("Changed once more");
    c.commit();
    ASSERT_TRUE(waitForSignal(c.signal, 3));
    EXPECT_TRUE(mEvents.last().success);
    ASSERT_EQ(mServer.requestCount(), 3);
    EXPECT_EQ(mServer.requests()[2].method, "PUT");
  }
}

// A redirection is not followed: the element was not stored, whatever the reply's body says.
TEST_F(TvsQLearningContentDataModelTest, ACommitAnsweredWithARedirectionIsNotSaved)
{
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  auto* store = mModel->getStore<TvsQLearningAction>();
  struct Case
  {
    const char* name;
    bool newElement;
    int status;
  };
  const std::vector<Case> cases = {
      {"update, found elsewhere", false, 302},
      {"update, temporary redirect", false, 307},
      {"creation, see other", true, 303},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mEvents.clear();
    mServer.clearRequests();
    const QString id = c.newElement ? mModel->createNewElement<TvsQLearningAction>()->getIdentifier() : cAction1;
    store->getLocalCopy(id)->setDescription(QString("Sent under ") + c.name);
    // The body echoes the element sent, as a server that stored it would.
    mServer.failNext(c.newElement ? "POST" : "PUT", c.status,
                     QJsonDocument(QJsonObject(store->getLocalCopy(id)->getData())).toJson());
    mModel->commit<TvsQLearningAction>(id, false);
    ASSERT_TRUE(waitForSignal("learningActionCommited"));
    EXPECT_FALSE(waitUntil([&] { return count("learningActionCommited") > 1; }, 300));
    EXPECT_EQ(mEvents[0].id, id);
    EXPECT_FALSE(mEvents[0].success);
    EXPECT_EQ(mEvents[0].error, "HTTP " + QString::number(c.status) + " " + Server::reasonPhrase(c.status));
    EXPECT_EQ(store->getBaseElement(id)->isCommited(), !c.newElement);
    EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(id));

    // Nothing changed since, yet the next commit sends the element again, and it is stored.
    mModel->commit<TvsQLearningAction>(id, false);
    ASSERT_TRUE(waitForSignal("learningActionCommited", 2));
    EXPECT_TRUE(mEvents.last().success);
    ASSERT_EQ(mServer.requestCount(), 2);
    EXPECT_EQ(mServer.requests()[1].method, c.newElement ? "POST" : "PUT");
    EXPECT_EQ(mServer.element(Server::LearningActions, id).value("description").toString(),
              QString("Sent under ") + c.name);
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(id));
  }
}

// A creation is answered for the element that was sent: a reply naming another element (the
// server stored the body under an identifier of its own, or answered for someone else's
// element) confirms nothing, and leaves the element it names as it was.
TEST_F(TvsQLearningContentDataModelTest, ACreationAnsweredForAnotherElementIsNotSaved)
{
  auto* store = mModel->getStore<TvsQLearningGraph>();
  TvsQLearningGraph* other = mModel->createNewElement<TvsQLearningGraph>();
  ASSERT_NE(other, nullptr);
  const QString otherId = other->getIdentifier();
  struct Case
  {
    const char* name;
    QString answeredId;
  };
  const std::vector<Case> cases = {
      {"an identifier the model does not hold", cIdE},
      {"another new element of the model", otherId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mEvents.clear();
    mServer.clearRequests();
    TvsQLearningGraph* copy = mModel->createNewElement<TvsQLearningGraph>();
    ASSERT_NE(copy, nullptr);
    const QString id = copy->getIdentifier();
    copy->setName("Fractions");
    QJsonObject answer = copy->getData();
    answer.insert("_id", c.answeredId);
    mServer.failNext("POST", 200, QJsonDocument(answer).toJson());
    mModel->commit<TvsQLearningGraph>(id, false);
    ASSERT_TRUE(waitForSignal("learningGraphCommited"));
    EXPECT_FALSE(waitUntil([&] { return count("learningGraphCommited") > 1; }, 300));
    EXPECT_EQ(signalOrder(), QStringList({"learningGraphCommited:" + id, "anonymousLearningGraphCommited:" + id}));
    EXPECT_FALSE(mEvents[0].success);
    EXPECT_FALSE(mEvents[0].error.isEmpty());
    EXPECT_FALSE(store->getBaseElement(id)->isCommited());
    EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningGraph>(id));
    EXPECT_FALSE(store->getBaseElement(otherId)->isCommited()) << "the element named was not stored by this reply";

    // The next commit creates the element sent, under its own identifier.
    mModel->commit<TvsQLearningGraph>(id, false);
    ASSERT_TRUE(waitForSignal("learningGraphCommited", 2));
    EXPECT_TRUE(mEvents.last().success);
    EXPECT_EQ(mEvents.last().id, id);
    ASSERT_EQ(mServer.requestCount(), 2);
    EXPECT_EQ(mServer.requests()[1].method, "POST");
    EXPECT_TRUE(store->getBaseElement(id)->isCommited());
    EXPECT_EQ(mServer.element(Server::LearningGraphs, id).value("lg_name").toString(), "Fractions");
  }
}

// A creation whose reply was lost (the connection broke, the transfer timed out) may have been
// stored all the same: posting it again is then refused as a conflict, every time. The server's
// copy tells: it holds the element itself, so the change made since goes as an update within the
// same save. When the copy cannot be read the conflict is told, and the next save updates it.
TEST_F(TvsQLearningContentDataModelTest, ACreationTheServerHoldsAlreadyIsUpdatedNext)
{
  auto* store = mModel->getStore<TvsQSmartLearningAtom>();
  struct Case
  {
    const char* name;
    bool copyRead;
  };
  for (const Case& c : {Case{"the server's copy is read", true}, Case{"the server's copy cannot be read", false}}) {
    SCOPED_TRACE(c.name);
    mEvents.clear();
    mServer.clearRequests();
    TvsQSmartLearningAtom* copy = mModel->createNewElement<TvsQSmartLearningAtom>();
    ASSERT_NE(copy, nullptr);
    const QString id = copy->getIdentifier();
    copy->setName("Adding fractions");
    // The first creation gets no answer (its connection is dropped), yet the server stored it.
    {
      QTcpServer dropping;
      int dropped = 0;
      ASSERT_TRUE(dropEveryRequest(dropping, dropped));
      mBuilder.setServerUrl(QStringLiteral("http://127.0.0.1:%1/sla").arg(dropping.serverPort()),
                            DT_SMART_LEARNING_ATOM);
      mModel->commit<TvsQSmartLearningAtom>(id, false);
      ASSERT_TRUE(waitForSignal("smartLearningAtomCommited"));
      EXPECT_FALSE(mEvents[0].success);
      EXPECT_GE(dropped, 1);
    }
    mServer.setElement(Server::SmartLearningAtoms, store->getBaseElement(id)->getData());
    configure(mBuilder);
    mEvents.clear();
    store->getLocalCopy(id)->setDescription("Written since");
    if (!c.copyRead)
      mServer.failNext("GET", 500, R"({"error": "database down"})", "/sla");

    mModel->commit<TvsQSmartLearningAtom>(id, false);
    ASSERT_TRUE(waitForSignal("smartLearningAtomCommited"));
    EXPECT_FALSE(waitUntil([&] { return count("smartLearningAtomCommited") > 1; }, 300));
    ASSERT_GE(mServer.requestCount(), 2);
    EXPECT_EQ(mServer.requests()[0].method, "POST");
    EXPECT_EQ(mServer.requests()[1].method, "GET");
    EXPECT_EQ(mServer.requests()[1].path, "/sla/getSLA");
    if (c.copyRead) {
      EXPECT_TRUE(mEvents[0].success) << mEvents[0].error.toStdString();
      ASSERT_EQ(mServer.requestCount(), 3);
    } else {
      EXPECT_FALSE(mEvents[0].success);
      EXPECT_EQ(mEvents[0].error, "HTTP 409 Conflict: the server already holds it, most likely from an earlier save "
                                  "that got no answer; saving again updates it");
      EXPECT_TRUE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id));
      ASSERT_EQ(mServer.requestCount(), 2);
      mModel->commit<TvsQSmartLearningAtom>(id, false);
      ASSERT_TRUE(waitForSignal("smartLearningAtomCommited", 2));
      EXPECT_TRUE(mEvents.last().success);
      ASSERT_EQ(mServer.requestCount(), 3);
    }
    EXPECT_EQ(mServer.requests()[2].method, "PUT");
    EXPECT_EQ(mServer.requests()[2].path, "/sla/putSLA");
    EXPECT_TRUE(store->getBaseElement(id)->isCommited());
    EXPECT_EQ(mServer.element(Server::SmartLearningAtoms, id).value("SLA_DESCR").toString(), "Written since");
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id));
  }
}

// A creation answered with success whose body is no element (a server that answers 201 with
// nothing, a text or another JSON form) cannot be confirmed, yet the server says it stored the
// element. Posting it again is then refused as a conflict: the server's copy shows the element
// stored, and the same save updates it, so that the author's changes reach the server rather
// than being refused at every save.
TEST_F(TvsQLearningContentDataModelTest, ACreationAnsweredWithoutTheElementIsUpdatedNext)
{
  auto* store = mModel->getStore<TvsQSmartLearningAtom>();
  struct Case
  {
    const char* name;
    int status;
    QByteArray body;
  };
  const std::vector<Case> cases = {
      {"an empty body", 201, ""},
      {"a text", 200, "Created"},
      {"a JSON array", 200, "[]"},
      {"an object without identifier", 201, R"({"ok": true})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mEvents.clear();
    mServer.clearRequests();
    TvsQSmartLearningAtom* copy = mModel->createNewElement<TvsQSmartLearningAtom>();
    ASSERT_NE(copy, nullptr);
    const QString id = copy->getIdentifier();
    copy->setName("Adding fractions");
    mServer.failNext("POST", c.status, c.body);
    mModel->commit<TvsQSmartLearningAtom>(id, false);
    ASSERT_TRUE(waitForSignal("smartLearningAtomCommited"));
    EXPECT_FALSE(mEvents[0].success);
    EXPECT_EQ(mEvents[0].id, id);
    EXPECT_TRUE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id));
    // What the server did with the creation it answered that way.
    mServer.setElement(Server::SmartLearningAtoms, store->getBaseElement(id)->getData());

    store->getLocalCopy(id)->setDescription("Written since");
    mModel->commit<TvsQSmartLearningAtom>(id, false);
    ASSERT_TRUE(waitForSignal("smartLearningAtomCommited", 2));
    EXPECT_FALSE(waitUntil([&] { return count("smartLearningAtomCommited") > 2; }, 300));
    EXPECT_TRUE(mEvents.last().success) << mEvents.last().error.toStdString();
    ASSERT_EQ(mServer.requestCount(), 4);
    EXPECT_EQ(mServer.requests()[1].method, "POST");
    EXPECT_EQ(mServer.requests()[2].method, "GET");
    EXPECT_EQ(mServer.requests()[3].method, "PUT");
    EXPECT_EQ(mServer.element(Server::SmartLearningAtoms, id).value("SLA_DESCR").toString(), "Written since");
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id));
    EXPECT_TRUE(store->getBaseElement(id)->isCommited());
  }
}
// A new element's identifier is checked only against the elements loaded here: the server may
// hold another element under it. Its creation is refused as a conflict, and every later commit
// tries the creation again instead of replacing that element; the author's changes stay.
TEST_F(TvsQLearningContentDataModelTest, ACreationRefusedForAnotherElementNeverReplacesIt)
{
  auto* store = mModel->getStore<TvsQSmartLearningAtom>();
  TvsQSmartLearningAtom* copy = mModel->createNewElement<TvsQSmartLearningAtom>();
  ASSERT_NE(copy, nullptr);
  const QString id = copy->getIdentifier();
  const QJsonObject other{{"_id", id}, {"SLA_NAME", "Someone else's atom"}};
  mServer.setElement(Server::SmartLearningAtoms, other);
  copy->setName("Adding fractions");

  for (const char* attempt : {"first commit", "commit again", "commit after another change"}) {
    SCOPED_TRACE(attempt);
    mEvents.clear();
    mServer.clearRequests();
    if (std::string(attempt) == "commit after another change")
      store->getLocalCopy(id)->setDescription("Written since");
    mModel->commit<TvsQSmartLearningAtom>(id, false);
    ASSERT_TRUE(waitForSignal("smartLearningAtomCommited"));
    EXPECT_FALSE(mEvents[0].success);
    EXPECT_TRUE(mEvents[0].error.startsWith("HTTP 409 Conflict: the server holds another element"))
        << mEvents[0].error.toStdString();
    ASSERT_EQ(mServer.requestCount(), 1);
    EXPECT_EQ(mServer.requests()[0].method, "POST");
    EXPECT_FALSE(store->getBaseElement(id)->isCommited());
    EXPECT_EQ(mServer.element(Server::SmartLearningAtoms, id), other);
    EXPECT_EQ(store->getBaseElement(id)->getName(), "Adding fractions");
  }
  EXPECT_EQ(store->getBaseElement(id)->getDescription(), "Written since");
}

// The project's content server in this process, over HTTP on 127.0.0.1, with its data folder in
// a temporary folder: it checks the tag of an update ("If-Match") against what it holds.
class TvsDataModelOverContentServerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mFolder.isValid());
    QString error;
    mStore = std::make_unique<TvsContentStore>(mFolder.path());
    ASSERT_TRUE(mStore->open(error)) << error.toStdString();
    mServer = std::make_unique<TvsContentServer>(*mStore, TvsContentServer::Account{"author", "pw"});
    ASSERT_TRUE(mServer->listen(0, error)) << error.toStdString();
    mBaseUrl = QStringLiteral("http://127.0.0.1:%1").arg(mServer->getPort());
    for (TvsQNetworkRequestHandler* handler : {&mHandler, &mOtherProgram}) {
      handler->initialize();
      ASSERT_TRUE(logIn(*handler));
    }
    pointAtServer();
    makeModel();
  }

  // A model of its own, as a program just started has: nothing read, nothing created.
  void makeModel()
  {
    mCommits.clear();
    mReadFailures.clear();
    mReadAtoms.clear();
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
    QObject::connect(
        mModel.get(), &TvsQLearningContentDataModel::smartLearningAtomCommited,
        [this](const TvsQSmartLearningAtom*, const RequestMetaData& metaData) { mCommits.append(metaData); });
    QObject::connect(mModel.get(), &TvsQLearningContentDataModel::readFailed,
                     [this](const QString& error) { mReadFailures.append(error); });
    QObject::connect(mModel.get(), &TvsQLearningContentDataModel::smartLearningAtomUpdated,
                     [this](const TvsQSmartLearningAtom* atom, const RequestMetaData&) {
                       mReadAtoms.append(atom ? atom->getIdentifier() : QString());
                     });
  }

  void TearDown() override { mModel.reset(); }

  bool logIn(TvsQNetworkRequestHandler& handler)
  {
    QJsonObject answer;
    bool answered = false;
    handler.sendPostRequest(QUrl(mBaseUrl + "/auth/login"),
                            QJsonDocument(QJsonObject{{"username", "author"}, {"password", "pw"}}), &handler,
                            [&](const QUrl&, const QJsonDocument& document, bool success) {
                              answered = true;
                              if (success)
                                answer = document.object();
                            });
    if (!waitUntil([&] { return answered; }) || answer.isEmpty())
      return false;
    handler.setAuthCredentials(answer.value("user_token").toString(), answer.value("user_path").toString());
    return true;
  }

  // Every kind: reading an atom reads its learning actions too.
  void pointAtServer()
  {
    mBuilder.setServerUrl(mBaseUrl + "/lg", DT_LEARNING_GRAPH);
    mBuilder.setServerUrl(mBaseUrl + "/sla", DT_SMART_LEARNING_ATOM);
    mBuilder.setServerUrl(mBaseUrl + "/la", DT_LEARNING_ACTION);
    mBuilder.setServerUrl(mBaseUrl + "/lm", DT_LEARNING_MATERIAL);
  }

  // Another program stores `atom` over HTTP: a creation, or an update that replaces whatever
  // the server holds.
  bool storeAsAnotherProgram(const QJsonObject& atom, bool update)
  {
    bool answered = false;
    bool stored = false;
    auto replied = [&](const QUrl&, const QJsonDocument&, bool success) {
      answered = true;
      stored = success;
    };
    const QString id = atom.value("_id").toString();
    if (update)
      mOtherProgram.sendPutRequest(QUrl(mBaseUrl + "/sla/putSLA?id=" + id), QJsonDocument(atom), &mOtherProgram,
                                   replied);
    else
      mOtherProgram.sendPostRequest(QUrl(mBaseUrl + "/sla/postSLA"), QJsonDocument(atom), &mOtherProgram, replied);
    return waitUntil([&] { return answered; }) && stored;
  }

  // Commits the atom and waits for the outcome.
  bool commit(const QString& id)
  {
    const int before = mCommits.size();
    mModel->commit<TvsQSmartLearningAtom>(id, false);
    return waitUntil([&] { return mCommits.size() > before; });
  }

  QTemporaryDir mFolder;
  std::unique_ptr<TvsContentStore> mStore;
  std::unique_ptr<TvsContentServer> mServer;
  QString mBaseUrl;
  TvsOpenApiRequestBuilder mBuilder;
  TvsQNetworkRequestHandler mHandler;
  TvsQNetworkRequestHandler mOtherProgram;
  std::unique_ptr<TvsQLearningContentDataModel> mModel;
  QList<RequestMetaData> mCommits;
  QStringList mReadFailures;
  // The atoms the model announced as read, in order.
  QStringList mReadAtoms;
};

// After a creation that got no answer, a conflict on the next creation makes the model read what
// the server holds. The server may hold the element itself (the save goes through as an update
// over it), or another element that someone else stored under the identifier: then that
// element is never replaced, however often the author saves. An update refused because another
// program changed an element read from the server keeps its own course: saving again replaces.
TEST_F(TvsDataModelOverContentServerTest, ASaveAfterAnUnansweredCreationNeverReplacesAnotherElement)
{
  enum Held
  {
    WhatTheCreationSent, // the lost creation was stored
    AnotherElement,      // it was not, and someone else stored an element under the identifier
    ChangedByAnother     // stored and answered, then changed by another program
  };
  struct Save
  {
    const char* description; // set in the local copy before the save, unless null
    bool success;
    QString error; // the start of the reported error (none for a success)
  };
  struct Case
  {
    const char* name;
    Held held;
    QList<Save> saves;
    bool authorsContentStored; // else the server keeps what it held
  };
  const QString refusedForAnother = QStringLiteral(
      ": the server holds another element under this identifier, which is not replaced; the changes stay unsaved");
  const QString conflict = QStringLiteral("HTTP 409 Conflict");
  const QString preconditionFailed = QStringLiteral("HTTP 412 Precondition Failed");
  const QList<Case> cases = {
      {"the server holds what the unanswered creation sent",
       WhatTheCreationSent,
       {{"Second", true, ""}, {"Third", true, ""}},
       true},
      {"the server holds another element under the identifier",
       AnotherElement,
       {{"Second", false, conflict + refusedForAnother},
        {nullptr, false, conflict + refusedForAnother},
        {"Third", false, conflict + refusedForAnother}},
       false},
      {"another program changed the element since it was saved",
       ChangedByAnother,
       {{"Second", false, preconditionFailed + ": another program changed it on the server since it was read"},
        {nullptr, true, ""}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mCommits.clear();
    auto* store = mModel->getStore<TvsQSmartLearningAtom>();
    TvsQSmartLearningAtom* copy = mModel->createNewElement<TvsQSmartLearningAtom>();
    ASSERT_NE(copy, nullptr);
    const QString id = copy->getIdentifier();
    copy->setName(QStringLiteral("Adding fractions"));
    copy->setDescription(QStringLiteral("First"));

    QJsonObject held;
    if (c.held == ChangedByAnother) {
      ASSERT_TRUE(commit(id));
      ASSERT_TRUE(mCommits.last().success) << mCommits.last().error.toStdString();
      held = store->getBaseElement(id)->getData();
      held.insert("SLA_DESCR", QStringLiteral("Written by another program"));
      ASSERT_TRUE(storeAsAnotherProgram(held, true));
    } else {
      // The creation gets no answer: its connection is dropped once the request is in.
      QTcpServer dropping;
      int dropped = 0;
      ASSERT_TRUE(dropEveryRequest(dropping, dropped));
      mBuilder.setServerUrl(QStringLiteral("http://127.0.0.1:%1/sla").arg(dropping.serverPort()),
                            DT_SMART_LEARNING_ATOM);
      ASSERT_TRUE(commit(id));
      EXPECT_FALSE(mCommits.last().success);
      EXPECT_GE(dropped, 1);
      pointAtServer();
      held = c.held == WhatTheCreationSent
                 ? store->getBaseElement(id)->getData()
                 : QJsonObject{{"_id", id}, {"SLA_NAME", QStringLiteral("Someone else's atom")}};
      ASSERT_TRUE(storeAsAnotherProgram(held, false));
    }

    QString lastDescription;
    for (const Save& save : c.saves) {
      SCOPED_TRACE(save.error.toStdString());
      if (save.description) {
        lastDescription = QString::fromUtf8(save.description);
        store->getLocalCopy(id)->setDescription(lastDescription);
      }
      ASSERT_TRUE(commit(id));
      const RequestMetaData& outcome = mCommits.last();
      EXPECT_EQ(outcome.success, save.success) << outcome.error.toStdString();
      EXPECT_EQ(outcome.error.left(save.error.size()), save.error) << outcome.error.toStdString();
      EXPECT_EQ(store->getBaseElement(id)->getDescription(), lastDescription);
      if (c.held == AnotherElement) {
        EXPECT_EQ(mStore->getElement(TvsContentStore::eSmartLearningAtoms, id), held);
        EXPECT_TRUE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id));
      }
    }

    const QJsonObject stored = mStore->getElement(TvsContentStore::eSmartLearningAtoms, id);
    if (c.authorsContentStored) {
      EXPECT_EQ(stored, store->getBaseElement(id)->getData());
      EXPECT_EQ(stored.value("SLA_DESCR").toString(), lastDescription);
    } else {
      EXPECT_EQ(stored, held);
    }
    EXPECT_EQ(store->getBaseElement(id)->isCommited(), c.authorsContentStored);
  }
}

// A creation that got no answer although the server stored it: the next save is refused as a
// conflict, for the server holds the element already. That save is told once, as what it is:
// saved when the server holds just what it sent, or what the earlier creation sent (then the
// change made since goes as an update); refused when the server holds another content, which is
// never replaced.
TEST_F(TvsDataModelOverContentServerTest, ASaveTheServerHeldAfterAnUnansweredCreationIsToldOnceAsSaved)
{
  enum Held
  {
    WhatTheCreationSent,
    AnotherElement,
    TheCreationChangedByAnother
  };
  struct Case
  {
    const char* name;
    Held held;
    const char* changeSince; // set in the local copy before the next save, unless null
    bool saved;
  };
  const QList<Case> cases = {
      {"saved again unchanged", WhatTheCreationSent, nullptr, true},
      {"saved again with a change made since", WhatTheCreationSent, "Written since", true},
      {"another element under the identifier", AnotherElement, nullptr, false},
      {"another element, and a change made since", AnotherElement, "Written since", false},
      {"the creation, changed since by another program", TheCreationChangedByAnother, "Written since", false},
  };
  const QString refusedForAnother = QStringLiteral(
      "HTTP 409 Conflict: the server holds another element under this identifier, which is not replaced; the changes "
      "stay unsaved");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeModel();
    auto* store = mModel->getStore<TvsQSmartLearningAtom>();
    TvsQSmartLearningAtom* copy = mModel->createNewElement<TvsQSmartLearningAtom>();
    ASSERT_NE(copy, nullptr);
    const QString id = copy->getIdentifier();
    copy->setName(QStringLiteral("Adding fractions"));
    copy->setDescription(QStringLiteral("First"));
    {
      // The creation gets no answer: its connection is dropped once the request is in.
      QTcpServer dropping;
      int dropped = 0;
      ASSERT_TRUE(dropEveryRequest(dropping, dropped));
      mBuilder.setServerUrl(QStringLiteral("http://127.0.0.1:%1/sla").arg(dropping.serverPort()),
                            DT_SMART_LEARNING_ATOM);
      ASSERT_TRUE(commit(id));
      EXPECT_FALSE(mCommits.last().success);
      EXPECT_GE(dropped, 1);
      pointAtServer();
    }
    // What the server holds under the identifier: the creation as it was sent (the server stored
    // it before the connection dropped), or another content.
    QJsonObject held = store->getBaseElement(id)->getData();
    if (c.held == AnotherElement)
      held = QJsonObject{{"_id", id}, {"SLA_NAME", QStringLiteral("Someone else's atom")}};
    if (c.held == TheCreationChangedByAnother)
      held.insert("SLA_DESCR", QStringLiteral("Written by another program"));
    ASSERT_TRUE(storeAsAnotherProgram(held, false));
    if (c.changeSince)
      store->getLocalCopy(id)->setDescription(QString::fromUtf8(c.changeSince));
    const QJsonObject authors = store->getLocalCopy(id)->getData();
    mCommits.clear();

    mModel->commit<TvsQSmartLearningAtom>(id, false);
    ASSERT_TRUE(waitUntil([&] { return !mCommits.isEmpty(); }));
    // Told once: no later word takes it back or tells it again.
    EXPECT_FALSE(waitUntil([&] { return mCommits.size() > 1 || store->isCommitInFlight(id); }, 300));
    ASSERT_EQ(mCommits.size(), 1);
    EXPECT_EQ(mCommits[0].success, c.saved) << mCommits[0].error.toStdString();
    EXPECT_EQ(mCommits[0].error.toStdString(), (c.saved ? QString() : refusedForAnother).toStdString());
    EXPECT_EQ(store->getBaseElement(id)->isCommited(), c.saved);
    EXPECT_EQ(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id), !c.saved);
    EXPECT_EQ(store->getLocalCopy(id)->getData(), authors);
    EXPECT_EQ(mStore->getElement(TvsContentStore::eSmartLearningAtoms, id), c.saved ? authors : held);
    EXPECT_TRUE(mReadFailures.isEmpty()) << mReadFailures.join('\n').toStdString();

    if (c.saved) {
      // Its next update goes over what the server holds now: another program's change made
      // since is not replaced.
      QJsonObject changed = authors;
      changed.insert("SLA_DESCR", QStringLiteral("Written by another program"));
      ASSERT_TRUE(storeAsAnotherProgram(changed, true));
      store->getLocalCopy(id)->setDescription(QStringLiteral("Written by the author"));
      ASSERT_TRUE(commit(id));
      EXPECT_FALSE(mCommits.last().success);
      EXPECT_TRUE(mCommits.last().error.startsWith("HTTP 412 Precondition Failed: another program changed it"))
          << mCommits.last().error.toStdString();
      EXPECT_EQ(mStore->getElement(TvsContentStore::eSmartLearningAtoms, id), changed);
    } else {
      // Saving again keeps refusing the creation, and never replaces what the server holds.
      ASSERT_TRUE(commit(id));
      EXPECT_EQ(mCommits.last().error.toStdString(), refusedForAnother.toStdString());
      EXPECT_FALSE(store->getBaseElement(id)->isCommited());
      EXPECT_EQ(mStore->getElement(TvsContentStore::eSmartLearningAtoms, id), held);
    }
  }
}

// Passes every connection on to the server listening on `port` of 127.0.0.1, and keeps the
// server's answers back while `holding` is true: a request the server has answered stays
// unanswered for its sender until then.
bool relayHoldingAnswers(QTcpServer& relay, quint16 port, const bool& holding)
{
  if (!relay.listen(QHostAddress::LocalHost))
    return false;
  QObject::connect(&relay, &QTcpServer::newConnection, [&relay, port, &holding] {
    while (QTcpSocket* client = relay.nextPendingConnection()) {
      auto* server = new QTcpSocket(client);
      auto request = std::make_shared<QByteArray>();
      auto answer = std::make_shared<QByteArray>();
      QObject::connect(server, &QTcpSocket::connected, client, [server, request] {
        server->write(*request);
        request->clear();
      });
      QObject::connect(client, &QTcpSocket::readyRead, server, [client, server, request] {
        request->append(client->readAll());
        if (server->state() == QAbstractSocket::ConnectedState) {
          server->write(*request);
          request->clear();
        }
      });
      QObject::connect(server, &QTcpSocket::readyRead, client, [server, answer] { answer->append(server->readAll()); });
      auto* flush = new QTimer(client);
      QObject::connect(flush, &QTimer::timeout, client, [client, answer, &holding] {
        if (!holding && !answer->isEmpty()) {
          client->write(*answer);
          answer->clear();
        }
      });
      QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
      flush->start(5);
      server->connectToHost(QHostAddress::LocalHost, port);
    }
  });
  return true;
}

// A new element's identifier is checked only against the elements loaded here: a read (the
// list of the objectives) may bring an element that someone else stored under it. The read
// leaves the new element as it was, one the server never took, with its changes and without a
// tag; the author learns that the server holds another element under its identifier, and every
// save of it is a creation, refused while that element is there, never an update replacing it.
TEST_F(TvsDataModelOverContentServerTest, AReadNeverMakesANewElementLookStored)
{
  enum When
  {
    BeforeItsSave,
    BeforeAnyChange,
    WhileItsCreationIsOnItsWay,
    AfterItsCreationWasRefused,
    AfterItsCreationWentUnanswered
  };
  const QList<QPair<const char*, When>> cases = {
      {"read before the new element's save", BeforeItsSave},
      {"read before any change of the new element", BeforeAnyChange},
      {"read while its creation is on its way", WhileItsCreationIsOnItsWay},
      {"read after its creation was refused", AfterItsCreationWasRefused},
      {"read after its creation went unanswered", AfterItsCreationWentUnanswered},
  };
  const QString refusedForAnother = QStringLiteral(
      ": the server holds another element under this identifier, which is not replaced; the changes stay unsaved");
  const QString conflict = QStringLiteral("HTTP 409 Conflict");
  const QString name = QStringLiteral("Adding fractions");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const When when = c.second;
    makeModel();
    auto* store = mModel->getStore<TvsQSmartLearningAtom>();
    TvsQSmartLearningAtom* copy = mModel->createNewElement<TvsQSmartLearningAtom>();
    ASSERT_NE(copy, nullptr);
    const QString id = copy->getIdentifier();
    if (when != BeforeAnyChange)
      copy->setName(name);
    const QJsonObject other{{"_id", id}, {"SLA_NAME", QStringLiteral("Someone else's atom")}};
    ASSERT_TRUE(storeAsAnotherProgram(other, false));
    if (when == AfterItsCreationWasRefused) {
      ASSERT_TRUE(commit(id));
      EXPECT_EQ(mCommits.last().error, conflict + refusedForAnother);
    }
    if (when == AfterItsCreationWentUnanswered) {
      // The connection is dropped once the request is in.
      QTcpServer dropping;
      int dropped = 0;
      ASSERT_TRUE(dropEveryRequest(dropping, dropped));
      mBuilder.setServerUrl(QStringLiteral("http://127.0.0.1:%1/sla").arg(dropping.serverPort()),
                            DT_SMART_LEARNING_ATOM);
      ASSERT_TRUE(commit(id));
      EXPECT_FALSE(mCommits.last().success);
      EXPECT_GE(dropped, 1);
      pointAtServer();
    }
    // The creation reaches the server through a relay that keeps its answer back until the
    // read is in.
    QTcpServer relay;
    bool holding = true;
    if (when == WhileItsCreationIsOnItsWay) {
      ASSERT_TRUE(relayHoldingAnswers(relay, mServer->getPort(), holding));
      mBuilder.setServerUrl(QStringLiteral("http://127.0.0.1:%1/sla").arg(relay.serverPort()), DT_SMART_LEARNING_ATOM);
      mModel->commit<TvsQSmartLearningAtom>(id, false);
      pointAtServer();
      ASSERT_TRUE(store->isCommitInFlight(id));
    }
    const QJsonObject base = store->getBaseElement(id)->getData();
    const QJsonObject local = store->findLocalCopy(id)->getData();
    const bool unsaved = mModel->hasLocalChanges<TvsQSmartLearningAtom>(id);

    mModel->requestAll<TvsQSmartLearningAtom>();
    ASSERT_TRUE(waitUntil([&] { return mReadAtoms.contains(id); }));
    EXPECT_FALSE(store->getBaseElement(id)->isCommited());
    EXPECT_EQ(store->getBaseElement(id)->getData(), base);
    EXPECT_EQ(store->findLocalCopy(id)->getData(), local);
    EXPECT_EQ(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id), unsaved);
    EXPECT_FALSE(store->readTags.contains(id));
    if (when == WhileItsCreationIsOnItsWay) {
      // The creation's answer tells.
      EXPECT_TRUE(store->isCommitInFlight(id));
      EXPECT_TRUE(mReadFailures.isEmpty()) << mReadFailures.join('\n').toStdString();
      holding = false;
      ASSERT_TRUE(waitUntil([&] { return !mCommits.isEmpty(); }));
      EXPECT_EQ(mCommits.last().error, conflict + refusedForAnother);
      EXPECT_FALSE(store->getBaseElement(id)->isCommited());
    } else {
      EXPECT_EQ(mReadFailures, QStringList{(when == BeforeAnyChange ? id : name) + refusedForAnother});
    }

    if (when == BeforeAnyChange)
      store->getLocalCopy(id)->setName(name);
    for (const char* save : {"save", "save again"}) {
      SCOPED_TRACE(save);
      ASSERT_TRUE(commit(id));
      EXPECT_FALSE(mCommits.last().success);
      EXPECT_EQ(mCommits.last().error, conflict + refusedForAnother);
      EXPECT_EQ(mStore->getElement(TvsContentStore::eSmartLearningAtoms, id), other);
      EXPECT_FALSE(store->getBaseElement(id)->isCommited());
      EXPECT_EQ(store->getBaseElement(id)->getName(), name);
      EXPECT_TRUE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id));
    }
  }
}

// A creation whose answer was lost may have been stored all the same. A read that brings just
// what it sent confirms it, as its answer would have: the element is stored, and its next
// update carries the tag of what was read, so that it does not replace what another program
// saved over it since.
TEST_F(TvsDataModelOverContentServerTest, AReadOfWhatALostCreationSentConfirmsIt)
{
  auto* store = mModel->getStore<TvsQSmartLearningAtom>();
  TvsQSmartLearningAtom* copy = mModel->createNewElement<TvsQSmartLearningAtom>();
  ASSERT_NE(copy, nullptr);
  const QString id = copy->getIdentifier();
  copy->setName(QStringLiteral("Adding fractions"));
  {
    QTcpServer dropping;
    int dropped = 0;
    ASSERT_TRUE(dropEveryRequest(dropping, dropped));
    mBuilder.setServerUrl(QStringLiteral("http://127.0.0.1:%1/sla").arg(dropping.serverPort()), DT_SMART_LEARNING_ATOM);
    ASSERT_TRUE(commit(id));
    EXPECT_FALSE(mCommits.last().success);
    pointAtServer();
  }
  // The server took it.
  const QJsonObject sent = store->getBaseElement(id)->getData();
  ASSERT_TRUE(storeAsAnotherProgram(sent, false));
  ASSERT_TRUE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id));

  mModel->requestAll<TvsQSmartLearningAtom>();
  ASSERT_TRUE(waitUntil([&] { return mReadAtoms.contains(id); }));
  EXPECT_TRUE(mReadFailures.isEmpty()) << mReadFailures.join('\n').toStdString();
  EXPECT_TRUE(store->getBaseElement(id)->isCommited());
  EXPECT_EQ(store->getBaseElement(id)->getData(), sent);
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id));

  // Another program changes it, then the author saves a change: refused, not replacing it.
  QJsonObject changed = sent;
  changed.insert("SLA_DESCR", QStringLiteral("Written by another program"));
  ASSERT_TRUE(storeAsAnotherProgram(changed, true));
  store->getLocalCopy(id)->setDescription(QStringLiteral("Written by the author"));
  ASSERT_TRUE(commit(id));
  EXPECT_FALSE(mCommits.last().success);
  EXPECT_TRUE(mCommits.last().error.startsWith("HTTP 412 Precondition Failed: another program changed it"))
      << mCommits.last().error.toStdString();
  EXPECT_EQ(mStore->getElement(TvsContentStore::eSmartLearningAtoms, id), changed);
  EXPECT_TRUE(store->getBaseElement(id)->isCommited());
}

// A change made while an update is on its way, which the server refuses because another program
// saved the element: the change waits for the author, who is told of that save, instead of going
// out at once over it; the author's next save replaces that program's save, and only that one.
TEST_F(TvsDataModelOverContentServerTest, AChangeQueuedBehindARefusedUpdateWaitsForTheAuthor)
{
  const QString id = QStringLiteral("5b0000000000000000000001");
  auto* store = mModel->getStore<TvsQSmartLearningAtom>();
  mModel->request<TvsQSmartLearningAtom>(id, false);
  ASSERT_TRUE(waitUntil([&] { return mReadAtoms.contains(id); }));
  QJsonObject changed = mStore->getElement(TvsContentStore::eSmartLearningAtoms, id);
  changed.insert("SLA_DESCR", QStringLiteral("Written by another program"));
  ASSERT_TRUE(storeAsAnotherProgram(changed, true));

  TvsQSmartLearningAtom* copy = store->getLocalCopy(id);
  copy->setDescription(QStringLiteral("First words of the author"));
  mModel->commit<TvsQSmartLearningAtom>(id, false);
  copy->setDescription(QStringLiteral("Second words of the author"));
  mModel->commit<TvsQSmartLearningAtom>(id, false);
  ASSERT_TRUE(waitUntil([&] { return !mCommits.isEmpty() && !store->isCommitInFlight(id); }));
  ASSERT_EQ(mCommits.size(), 1) << "the change went out on its own";
  EXPECT_FALSE(mCommits.last().success);
  EXPECT_TRUE(mCommits.last().error.startsWith("HTTP 412 Precondition Failed: another program changed it"))
      << mCommits.last().error.toStdString();
  EXPECT_EQ(mStore->getElement(TvsContentStore::eSmartLearningAtoms, id), changed);
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id));
  EXPECT_EQ(store->getLocalCopy(id)->getDescription(), QStringLiteral("Second words of the author"));

  // Saved again, it replaces what the author was told of.
  ASSERT_TRUE(commit(id));
  EXPECT_TRUE(mCommits.last().success) << mCommits.last().error.toStdString();
  EXPECT_EQ(mStore->getElement(TvsContentStore::eSmartLearningAtoms, id).value("SLA_DESCR").toString(),
            QStringLiteral("Second words of the author"));
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id));
}

// Two creations of one element in a session, each without an answer, the author's change made
// between them: the server may hold either. When it holds the first, the next save or a read
// finds it the author's own, as it does after one such creation: the save goes through as an
// update, the read confirms the element, and no change is lost.
TEST_F(TvsDataModelOverContentServerTest, EveryUnansweredCreationIsRememberedNotOnlyTheLast)
{
  struct Case
  {
    const char* name;
    bool heldFirst; // else the second
    bool read;      // else a save
  };
  const QList<Case> cases = {
      {"the first held, then a save", true, false},
      {"the first held, then a read", true, true},
      {"the second held, then a save", false, false},
      {"the second held, then a read", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeModel();
    auto* store = mModel->getStore<TvsQSmartLearningAtom>();
    TvsQSmartLearningAtom* copy = mModel->createNewElement<TvsQSmartLearningAtom>();
    ASSERT_NE(copy, nullptr);
    const QString id = copy->getIdentifier();
    copy->setName(QStringLiteral("Adding fractions"));
    QList<QJsonObject> sent;
    {
      QTcpServer dropping;
      int dropped = 0;
      ASSERT_TRUE(dropEveryRequest(dropping, dropped));
      mBuilder.setServerUrl(QStringLiteral("http://127.0.0.1:%1/sla").arg(dropping.serverPort()),
                            DT_SMART_LEARNING_ATOM);
      for (const char* description : {"First", "Second"}) {
        store->getLocalCopy(id)->setDescription(QString::fromUtf8(description));
        ASSERT_TRUE(commit(id));
        EXPECT_FALSE(mCommits.last().success);
        sent.append(store->getBaseElement(id)->getData());
      }
      EXPECT_GE(dropped, 2);
      pointAtServer();
    }
    ASSERT_TRUE(storeAsAnotherProgram(sent[c.heldFirst ? 0 : 1], false));
    mCommits.clear();

    if (c.read) {
      mModel->request<TvsQSmartLearningAtom>(id, true);
      ASSERT_TRUE(waitUntil([&] { return mReadAtoms.contains(id); }));
      EXPECT_TRUE(mReadFailures.isEmpty()) << mReadFailures.join('\n').toStdString();
      EXPECT_TRUE(store->getBaseElement(id)->isCommited());
      // The second creation's change is still the author's, to be saved.
      EXPECT_EQ(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id), c.heldFirst);
      EXPECT_EQ(store->getLocalCopy(id)->getDescription().toStdString(), "Second");
    }
    store->getLocalCopy(id)->setDescription(QStringLiteral("Third"));
    ASSERT_TRUE(commit(id));
    EXPECT_FALSE(waitUntil([&] { return mCommits.size() > 1 || store->isCommitInFlight(id); }, 300));
    ASSERT_EQ(mCommits.size(), 1);
    EXPECT_TRUE(mCommits[0].success) << mCommits[0].error.toStdString();
    EXPECT_TRUE(store->getBaseElement(id)->isCommited());
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id));
    EXPECT_EQ(mStore->getElement(TvsContentStore::eSmartLearningAtoms, id).value("SLA_DESCR").toString().toStdString(),
              "Third");
    EXPECT_EQ(mStore->getElement(TvsContentStore::eSmartLearningAtoms, id), store->getBaseElement(id)->getData());
  }
}

// A list of learning actions that brings an element someone else stored under the identifier
// of a new one changes nothing of the new one either: its save is a creation, refused.
TEST_F(TvsDataModelOverContentServerTest, AListReadNeverMakesANewElementLookStored)
{
  QList<RequestMetaData> commits;
  QObject::connect(
      mModel.get(), &TvsQLearningContentDataModel::learningActionCommited,
      [&commits](const TvsQLearningAction*, const RequestMetaData& metaData) { commits.append(metaData); });
  int lists = 0;
  QObject::connect(mModel.get(), &TvsQLearningContentDataModel::learningActionsUpdated,
                   [&lists](QList<const TvsQLearningAction*>, const RequestMetaData&) { ++lists; });
  auto* store = mModel->getStore<TvsQLearningAction>();
  TvsQLearningAction* copy = mModel->createNewElement<TvsQLearningAction>();
  ASSERT_NE(copy, nullptr);
  const QString id = copy->getIdentifier();
  copy->setName(QStringLiteral("Read the chapter"));
  const QJsonObject base = store->getBaseElement(id)->getData();
  const QJsonObject local = copy->getData();
  const QJsonObject other{{"_id", id}, {"name", QStringLiteral("Someone else's activity")}};
  bool answered = false;
  bool stored = false;
  mOtherProgram.sendPostRequest(QUrl(mBaseUrl + "/la"), QJsonDocument(other), &mOtherProgram,
                                [&](const QUrl&, const QJsonDocument&, bool success) {
                                  answered = true;
                                  stored = success;
                                });
  ASSERT_TRUE(waitUntil([&] { return answered; }) && stored);

  mModel->requestAll<TvsQLearningAction>();
  ASSERT_TRUE(waitUntil([&] { return lists > 0; }));
  EXPECT_EQ(mReadFailures,
            QStringList{"Read the chapter: the server holds another element under this identifier, which is not "
                        "replaced; the changes stay unsaved"});
  EXPECT_FALSE(store->getBaseElement(id)->isCommited());
  EXPECT_EQ(store->getBaseElement(id)->getData(), base);
  EXPECT_EQ(store->findLocalCopy(id)->getData(), local);

  mModel->commit<TvsQLearningAction>(id, false);
  ASSERT_TRUE(waitUntil([&] { return !commits.isEmpty(); }));
  EXPECT_FALSE(commits.last().success);
  EXPECT_TRUE(commits.last().error.startsWith("HTTP 409 Conflict: the server holds another element"))
      << commits.last().error.toStdString();
  EXPECT_EQ(mStore->getElement(TvsContentStore::eLearningActions, id), other);
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(id));
}

// Every refusal of a save, whatever its status and body: told once, for the element sent; the
// change stays in the editor's copy and counts as unsaved; the next save sends it again, with
// the verb that can store it, and is confirmed.
TEST_F(TvsQLearningContentDataModelTest, EveryRefusedSaveKeepsItsChangeForTheNextSave)
{
  auto* store = mModel->getStore<TvsQLearningAction>();
  struct Case
  {
    int status;
    QByteArray body;
    bool creation;
    QByteArray nextVerb;
  };
  const QByteArray errorBody = R"({"error": "refused"})";
  std::vector<Case> cases;
  for (const int status : {401, 403, 404, 409, 412, 500}) {
    for (const QByteArray& body : {errorBody, QByteArray("<html>refused</html>"), QByteArray("[1, 2]")}) {
      // An update of an element the server no longer holds creates it anew.
      cases.push_back({status, body, false, status == 404 ? "POST" : "PUT"});
      cases.push_back({status, body, true, "POST"});
    }
  }
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2, %3")
                     .arg(c.creation ? "creation" : "update")
                     .arg(c.status)
                     .arg(QString::fromLatin1(c.body))
                     .toStdString());
    QString id;
    if (c.creation) {
      TvsQLearningAction* created = mModel->createNewElement<TvsQLearningAction>();
      ASSERT_NE(created, nullptr);
      id = created->getIdentifier();
    } else {
      id = QStringLiteral("%1").arg(round + 1, 24, 10, QLatin1Char('0'));
      mServer.setElement(Server::LearningActions, actionObject(id, "Read"));
      ASSERT_NE(load<TvsQLearningAction>(id, "learningActionUpdated"), nullptr);
    }
    const QString typed = QStringLiteral("Typed %1").arg(++round);
    store->getLocalCopy(id)->setDescription(typed);
    mEvents.clear();
    mServer.clearRequests();
    mServer.failNext(c.creation ? "POST" : "PUT", c.status, c.body);
    mModel->commit<TvsQLearningAction>(id, false);
    ASSERT_TRUE(waitForSignal("learningActionCommited"));
    EXPECT_FALSE(waitUntil([&] { return count("learningActionCommited") > 1; }, 200));
    EXPECT_EQ(mEvents[0].id, id);
    EXPECT_FALSE(mEvents[0].success);
    EXPECT_TRUE(mEvents[0].error.startsWith(QStringLiteral("HTTP %1").arg(c.status))) << mEvents[0].error.toStdString();
    EXPECT_EQ(store->getLocalCopy(id)->getDescription(), typed);
    EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(id));
    // As the server said: it does not hold the element (any more).
    if (c.status == 404)
      mServer.removeElement(Server::LearningActions, id);

    mModel->commit<TvsQLearningAction>(id, false);
    ASSERT_TRUE(waitForSignal("learningActionCommited", 2));
    EXPECT_TRUE(mEvents.last().success) << mEvents.last().error.toStdString();
    // An update refused over another content reads what the server holds, for the next save to
    // replace that and nothing saved later.
    const bool readsHeld = !c.creation && c.status == 412;
    ASSERT_EQ(mServer.requestCount(), readsHeld ? 3 : 2);
    if (readsHeld) {
      EXPECT_EQ(mServer.requests()[1].method, "GET");
    }
    EXPECT_EQ(mServer.requests().last().method, c.nextVerb);
    EXPECT_EQ(mServer.element(Server::LearningActions, id).value("description").toString(), typed);
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(id));
    EXPECT_TRUE(store->getBaseElement(id)->isCommited());
  }
}

TEST_F(TvsQLearningContentDataModelTest, FailedPostMarksNothingCommitted)
{
  auto* store = mModel->getStore<TvsQSmartLearningAtom>();
  TvsQSmartLearningAtom* copy = mModel->createNewElement<TvsQSmartLearningAtom>();
  ASSERT_NE(copy, nullptr);
  const QString id = copy->getIdentifier();
  copy->setName("Adding fractions");

  // Refused with a body naming the element: reported, but the element stays uncommitted.
  mServer.failNext("POST", 500, QJsonDocument(QJsonObject{{"_id", id}, {"error", "try later"}}).toJson());
  mModel->commit<TvsQSmartLearningAtom>(id, false);
  ASSERT_TRUE(waitForSignal("smartLearningAtomCommited"));
  EXPECT_FALSE(mEvents[0].success);
  EXPECT_EQ(mEvents[0].error, "HTTP 500 Internal Server Error");
  EXPECT_FALSE(store->getBaseElement(id)->isCommited());
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id));

  // Refused with a body naming nothing: reported as the failure of the element sent, once,
  // and it stays uncommitted.
  mEvents.clear();
  mServer.failNext("POST", 503, "try later");
  mModel->commit<TvsQSmartLearningAtom>(id, false);
  ASSERT_TRUE(waitForSignal("smartLearningAtomCommited"));
  EXPECT_FALSE(waitUntil([&] { return count("smartLearningAtomCommited") > 1; }, 300));
  ASSERT_FALSE(mEvents.isEmpty());
  EXPECT_EQ(mEvents[0].id, id);
  EXPECT_FALSE(mEvents[0].success);
  EXPECT_EQ(mEvents[0].error, "HTTP 503 Service Unavailable");
  EXPECT_FALSE(store->getBaseElement(id)->isCommited());

  // The next commit, with no new change, creates it: a POST again, never a PUT.
  mModel->commit<TvsQSmartLearningAtom>(id, false);
  ASSERT_TRUE(waitUntil([&] { return store->getBaseElement(id)->isCommited(); }));
  ASSERT_EQ(mServer.requestCount(), 3);
  for (const auto& request : mServer.requests()) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/sla/postSLA");
  }
  EXPECT_TRUE(mEvents.last().success);
  EXPECT_EQ(mServer.element(Server::SmartLearningAtoms, id).value("SLA_NAME").toString(), "Adding fractions");
}

TEST_F(TvsQLearningContentDataModelTest, DocumentsBecomeNewElementsUnderFreshIdentifiers)
{
  auto* store = mModel->getStore<TvsQLearningAction>();
  const QJsonDocument file(actionObject(cIdA, "From a file"));
  TvsQLearningAction* copy = mModel->createLocalCopyFromDocument<TvsQLearningAction>(file);
  ASSERT_NE(copy, nullptr);
  const QString id = copy->getIdentifier();
  EXPECT_NE(id, cIdA);
  EXPECT_TRUE(isValidIdentifier(id));
  EXPECT_EQ(copy->getName(), "From a file");
  EXPECT_FALSE(store->getBaseElement(id)->isCommited());
  EXPECT_FALSE(store->hasBaseElement(cIdA));

  EXPECT_EQ(store->createLocalCopy(id), nullptr);
  EXPECT_EQ(store->getLocalCopy(id), copy);
  EXPECT_EQ(store->getLocalCopy(cIdB), nullptr);

  // A reply that reaches the model after its element was dropped finds nothing to report.
  copy->setName("Renamed");
  mModel->commit<TvsQLearningAction>(id, false);
  store->removeElement(id);
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  EXPECT_FALSE(waitUntil([&] { return count("learningActionCommited") > 0; }, 300));
}

// Identifiers inside replies and files reach URLs: the request must still go to the
// operation the model meant, with the identifier as one value.
TEST_F(TvsQLearningContentDataModelTest, IdentifiersFromRepliesCannotRedirectRequests)
{
  const QString hostileAtom = QStringLiteral("../../auth/login?user=x&id=y#z");
  const QString hostileAction = QStringLiteral("../lg/putLG?id=aaaaaaaaaaaaaaaaaaaaaaaa");
  mServer.setElement(Server::LearningGraphs, graphObject(cGraphId, "Scenario", {hostileAtom, cAtom1}));
  mServer.setElement(Server::SmartLearningAtoms, atomObject(cAtom1, "First", {hostileAction}));
  ASSERT_NE(load<TvsQLearningGraph>(cGraphId, "learningGraphUpdated"), nullptr);
  ASSERT_TRUE(waitForSignal("smartLearningAtomUpdated", 2));
  ASSERT_TRUE(waitForSignal("learningActionUpdated", 1));

  QList<Server::ReceivedRequest> atomReads;
  QList<Server::ReceivedRequest> actionReads;
  for (const auto& request : mServer.requests()) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_NE(request.path, "/auth/login");
    if (request.path.startsWith("/sla/"))
      atomReads.append(request);
    if (request.path.startsWith("/la/"))
      actionReads.append(request);
  }
  ASSERT_EQ(atomReads.size(), 2);
  EXPECT_EQ(atomReads[0].path, "/sla/getSLA");
  const QUrlQuery query(QString::fromLatin1(atomReads[0].query));
  EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
  EXPECT_EQ(query.queryItemValue("id", QUrl::FullyDecoded), hostileAtom);
  ASSERT_EQ(actionReads.size(), 1);
  EXPECT_EQ(actionReads[0].path.count('/'), 2);
  EXPECT_EQ(QUrl::fromPercentEncoding(actionReads[0].path.mid(4)), hostileAction);
  EXPECT_TRUE(actionReads[0].query.isEmpty());
}

// Save everything: the learning actions, then the atoms, then the graphs, committed in one go
// before any reply can arrive. Every element must go out exactly once.
struct SaveEverythingCase
{
  const char* name;
  bool newElements;    // created here (POST) rather than loaded from the server (PUT)
  bool atomReplyFails; // the server refuses the atom's request once
};

void PrintTo(const SaveEverythingCase& row, std::ostream* os)
{
  *os << row.name;
}

class TvsSaveEverythingTest : public TvsQLearningContentDataModelTest,
                              public ::testing::WithParamInterface<SaveEverythingCase>
{
protected:
  void saveEverything()
  {
    mModel->commit<TvsQLearningAction>(mActionId, false);
    mModel->commit<TvsQSmartLearningAtom>(mAtomId, false);
    mModel->commit<TvsQLearningGraph>(mGraphId, false);
  }

  bool settled()
  {
    return waitUntil([&] {
      return !mModel->getStore<TvsQLearningAction>()->isCommitInFlight(mActionId) &&
             !mModel->getStore<TvsQSmartLearningAtom>()->isCommitInFlight(mAtomId) &&
             !mModel->getStore<TvsQLearningGraph>()->isCommitInFlight(mGraphId);
    });
  }

  QString atomRequest() const
  {
    const QString base = mServer.serverUrl(Server::SmartLearningAtoms);
    return GetParam().newElements ? "POST " + base + "/postSLA" : "PUT " + base + "/putSLA?id=" + mAtomId;
  }

  QString mActionId;
  QString mAtomId;
  QString mGraphId;
};

TEST_P(TvsSaveEverythingTest, SendsEachChangedElementOnceInDependencyOrder)
{
  const SaveEverythingCase& row = GetParam();
  if (row.newElements) {
    TvsQLearningAction* action = mModel->createNewElement<TvsQLearningAction>();
    TvsQSmartLearningAtom* atom = mModel->createNewElement<TvsQSmartLearningAtom>();
    TvsQLearningGraph* graph = mModel->createNewElement<TvsQLearningGraph>();
    ASSERT_TRUE(action && atom && graph);
    mActionId = action->getIdentifier();
    mAtomId = atom->getIdentifier();
    mGraphId = graph->getIdentifier();
    action->setName("Read the text");
    atom->setName("Adding fractions");
    atom->setLearningAction(action, 0.5f);
    graph->setName("Fractions");
    graph->setSmartLearningAtomNode(atom);
  } else {
    mActionId = cAction1;
    mAtomId = cAtom1;
    mGraphId = cGraphId;
    mServer.setElement(Server::LearningGraphs, graphObject(mGraphId, "Scenario", {mAtomId}));
    mServer.setElement(Server::SmartLearningAtoms, atomObject(mAtomId, "First", {mActionId}));
    mServer.setElement(Server::LearningActions, actionObject(mActionId, "Read"));
    ASSERT_NE(load<TvsQLearningGraph>(mGraphId, "learningGraphUpdated"), nullptr);
    ASSERT_TRUE(waitForSignal("learningActionUpdated"));
    mModel->getStore<TvsQLearningAction>()->getLocalCopy(mActionId)->setName("Read the text");
    mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(mAtomId)->setName("Adding fractions");
    mModel->getStore<TvsQLearningGraph>()->getLocalCopy(mGraphId)->setName("Fractions");
  }
  const QString atomFailure = R"({"error": "database down"})";
  if (row.atomReplyFails)
    mServer.failNext(row.newElements ? "POST" : "PUT", 500, atomFailure.toUtf8(), "/sla/");
  mServer.clearRequests();
  mEvents.clear();

  saveEverything();
  const QString la = mServer.serverUrl(Server::LearningActions);
  const QString lg = mServer.serverUrl(Server::LearningGraphs);
  EXPECT_EQ(unfinishedRequests(mHandler),
            row.newElements
                ? QStringList({"POST " + la, atomRequest(), "POST " + lg + "/postLG"})
                : QStringList({"PUT " + la + "/" + mActionId, atomRequest(), "PUT " + lg + "/putLG?id=" + mGraphId}));
  // Nothing changed while in flight: saving again adds nothing.
  saveEverything();
  EXPECT_EQ(unfinishedRequests(mHandler).size(), 3);
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningGraph>(mGraphId));
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(mAtomId));

  ASSERT_TRUE(settled());
  EXPECT_TRUE(serverStaysQuiet());
  ASSERT_EQ(mServer.requestCount(), 3);
  const QByteArray verb = row.newElements ? "POST" : "PUT";
  for (const auto& request : mServer.requests())
    EXPECT_EQ(request.method, verb);
  EXPECT_EQ(count("learningActionCommited"), 1);
  EXPECT_EQ(count("learningGraphCommited"), 1);
  // A refused creation whose body names no element is reported as the failure of the
  // element that was sent.
  EXPECT_EQ(count("smartLearningAtomCommited"), 1);
  for (const Event& event : mEvents)
    EXPECT_EQ(event.success, !(row.atomReplyFails && event.id == mAtomId)) << event.signal.toStdString();
  EXPECT_EQ(mServer.elementCount(Server::LearningActions), 1);
  EXPECT_EQ(mServer.elementCount(Server::LearningGraphs), 1);
  EXPECT_EQ(mServer.element(Server::LearningGraphs, mGraphId).value("lg_name").toString(), "Fractions");
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(mActionId));
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningGraph>(mGraphId));
  EXPECT_EQ(mModel->hasLocalChanges<TvsQSmartLearningAtom>(mAtomId), row.atomReplyFails);

  // The next save sends what the server refused, and only that.
  mServer.clearRequests();
  mEvents.clear();
  saveEverything();
  if (row.atomReplyFails) {
    EXPECT_EQ(unfinishedRequests(mHandler), QStringList({atomRequest()}));
    ASSERT_TRUE(settled());
    ASSERT_EQ(mServer.requestCount(), 1);
    EXPECT_EQ(signalOrder(), QStringList({"smartLearningAtomCommited:" + mAtomId}));
    EXPECT_TRUE(mEvents[0].success);
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(mAtomId));
    mServer.clearRequests();
    saveEverything();
  }
  EXPECT_TRUE(unfinishedRequests(mHandler).isEmpty());
  EXPECT_TRUE(serverStaysQuiet());
  EXPECT_EQ(mServer.element(Server::SmartLearningAtoms, mAtomId).value("SLA_NAME").toString(), "Adding fractions");
}

INSTANTIATE_TEST_SUITE_P(Rows, TvsSaveEverythingTest,
                         ::testing::Values(SaveEverythingCase{"StoredElements", false, false},
                                           SaveEverythingCase{"NewElements", true, false},
                                           SaveEverythingCase{"StoredElementsAtomRefused", false, true},
                                           SaveEverythingCase{"NewElementsAtomRefused", true, true}),
                         [](const ::testing::TestParamInfo<SaveEverythingCase>& info) {
                           return std::string(info.param.name);
                         });

// A change made while the element's commit is in flight waits for the reply, then goes out
// once, whatever the reply said.
struct ChangeInFlightCase
{
  const char* name;
  bool newElement; // the first request is a POST, the queued one a PUT
  bool firstReplyFails;
};

void PrintTo(const ChangeInFlightCase& row, std::ostream* os)
{
  *os << row.name;
}

class TvsChangeInFlightTest : public TvsQLearningContentDataModelTest,
                              public ::testing::WithParamInterface<ChangeInFlightCase>
{
};

TEST_P(TvsChangeInFlightTest, GoesOutOnceAfterTheReply)
{
  const ChangeInFlightCase& row = GetParam();
  auto* store = mModel->getStore<TvsQLearningAction>();
  const QString id = newOrStoredAction(row.newElement);
  ASSERT_FALSE(id.isEmpty());
  if (row.firstReplyFails)
    mServer.failNext(row.newElement ? "POST" : "PUT", 500,
                     QJsonDocument(QJsonObject{{"_id", id}, {"error", "try later"}}).toJson());
  mServer.clearRequests();
  mEvents.clear();
  int requestsSeenAtFirstReply = -1;
  QObject::connect(mModel.get(), &TvsQLearningContentDataModel::learningActionCommited, mModel.get(),
                   [&](const TvsQLearningAction*, const RequestMetaData&) {
                     if (requestsSeenAtFirstReply < 0)
                       requestsSeenAtFirstReply = mServer.requestCount();
                   });

  TvsQLearningAction* copy = store->getLocalCopy(id);
  copy->setDescription("First state");
  mModel->commit<TvsQLearningAction>(id, false);
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(id)) << "sent, nothing changed since";
  copy->setDescription("Second state");
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(id));
  mModel->commit<TvsQLearningAction>(id, false);
  mModel->commit<TvsQLearningAction>(id, false);
  EXPECT_EQ(unfinishedRequests(mHandler).size(), 1) << "never two requests for one element at once";
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(id)) << "the second state is not sent yet";

  ASSERT_TRUE(waitForSignal("learningActionCommited", 2));
  ASSERT_TRUE(waitUntil([&] { return !store->isCommitInFlight(id); }));
  EXPECT_TRUE(serverStaysQuiet());
  EXPECT_EQ(requestsSeenAtFirstReply, 1);
  ASSERT_EQ(mServer.requestCount(), 2);
  const auto first = mServer.requests()[0];
  const auto second = mServer.requests()[1];
  EXPECT_EQ(first.method, row.newElement ? "POST" : "PUT");
  EXPECT_EQ(first.jsonObject().value("description").toString(), "First state");
  // A refused creation is created again; an accepted one is updated.
  EXPECT_EQ(second.method, row.newElement && row.firstReplyFails ? "POST" : "PUT");
  EXPECT_EQ(second.jsonObject().value("description").toString(), "Second state");
  EXPECT_EQ(mEvents[0].success, !row.firstReplyFails);
  EXPECT_TRUE(mEvents.last().success);
  EXPECT_EQ(mServer.element(Server::LearningActions, id).value("description").toString(), "Second state");
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(id));
}

INSTANTIATE_TEST_SUITE_P(Rows, TvsChangeInFlightTest,
                         ::testing::Values(ChangeInFlightCase{"StoredElement", false, false},
                                           ChangeInFlightCase{"StoredElementFirstReplyFails", false, true},
                                           ChangeInFlightCase{"NewElement", true, false},
                                           ChangeInFlightCase{"NewElementFirstReplyFails", true, true}),
                         [](const ::testing::TestParamInfo<ChangeInFlightCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(TvsQLearningContentDataModelTest, SavePromptFollowsTheCommitInFlight)
{
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  auto* store = mModel->getStore<TvsQLearningAction>();
  store->getLocalCopy(cAction1)->setDescription("Changed");
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));

  // Whoever hears the reply already sees what is left to save.
  QList<bool> unsavedAtReply;
  QObject::connect(mModel.get(), &TvsQLearningContentDataModel::learningActionCommited, mModel.get(),
                   [&](const TvsQLearningAction*, const RequestMetaData&) {
                     unsavedAtReply.append(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
                   });
  mServer.failNext("PUT", 503, R"({"error": "maintenance"})");
  mModel->commit<TvsQLearningAction>(cAction1, false);
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
  ASSERT_TRUE(waitForSignal("learningActionCommited"));
  EXPECT_EQ(unsavedAtReply, QList<bool>({true}));
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));

  mModel->commit<TvsQLearningAction>(cAction1, false);
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
  ASSERT_TRUE(waitForSignal("learningActionCommited", 2));
  EXPECT_EQ(unsavedAtReply, QList<bool>({true, false}));
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
}

// Discarding the local copy while its element is in flight: at once when nothing waits, after
// the queued commit has taken the copy's content otherwise.
// Discarding puts what the base element holds back into the local copy and announces its name,
// so that whatever shows the element follows; an unchanged element is left alone.
TEST_F(TvsQLearningContentDataModelTest, DiscardingLocalChangesRevertsTheLocalCopy)
{
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  auto* store = mModel->getStore<TvsQLearningAction>();
  TvsQLearningAction* copy = store->getLocalCopy(cAction1);
  EXPECT_FALSE(mModel->discardLocalChanges<TvsQLearningAction>(cAction1));
  copy->setName("Write");
  copy->setDescription("Changed");
  QStringList names;
  QObject::connect(copy, &TvsQDataElement::nameChanged,
                   [&names](const TvsQDataElement*, const QString& name) { names.append(name); });
  ASSERT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
  EXPECT_TRUE(mModel->discardLocalChanges<TvsQLearningAction>(cAction1));
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
  EXPECT_EQ(store->getLocalCopy(cAction1), copy);
  EXPECT_EQ(copy->getName(), QStringLiteral("Read"));
  EXPECT_EQ(names, QStringList{QStringLiteral("Read")});
  EXPECT_FALSE(mModel->discardLocalChanges<TvsQLearningAction>(QStringLiteral("5c00000000000000000000ff")));
}

TEST_F(TvsQLearningContentDataModelTest, DiscardWhileInFlight)
{
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  auto* store = mModel->getStore<TvsQLearningAction>();
  mServer.clearRequests();

  store->getLocalCopy(cAction1)->setDescription("First");
  mModel->commit<TvsQLearningAction>(cAction1, false);
  mModel->commit<TvsQLearningAction>(cAction1, true);
  EXPECT_EQ(store->findLocalCopy(cAction1), nullptr);
  ASSERT_TRUE(waitForSignal("learningActionCommited"));

  store->getLocalCopy(cAction1)->setDescription("Second");
  mModel->commit<TvsQLearningAction>(cAction1, false);
  store->getLocalCopy(cAction1)->setDescription("Third");
  mModel->commit<TvsQLearningAction>(cAction1, false);
  mModel->commit<TvsQLearningAction>(cAction1, true);
  EXPECT_NE(store->findLocalCopy(cAction1), nullptr) << "the queued commit still needs it";
  ASSERT_TRUE(waitForSignal("learningActionCommited", 3));
  EXPECT_EQ(store->findLocalCopy(cAction1), nullptr);
  EXPECT_TRUE(serverStaysQuiet());
  ASSERT_EQ(mServer.requestCount(), 3);
  EXPECT_EQ(mServer.element(Server::LearningActions, cAction1).value("description").toString(), "Third");
}

// A change that never reached the server (refused, or not sent for want of a connection) and
// is then discarded: the element holds what the server holds again, and nothing is sent later.
struct DiscardedRefusalCase
{
  const char* name;
  bool newElement;
  bool dropCopyWithTheCommit;
  bool noConnection;
};

void PrintTo(const DiscardedRefusalCase& row, std::ostream* os)
{
  *os << row.name;
}

class TvsDiscardedRefusalTest : public TvsQLearningContentDataModelTest,
                                public ::testing::WithParamInterface<DiscardedRefusalCase>
{
};

TEST_P(TvsDiscardedRefusalTest, LeavesWhatTheServerHolds)
{
  const DiscardedRefusalCase& row = GetParam();
  auto* store = mModel->getStore<TvsQLearningAction>();
  const QString id = newOrStoredAction(row.newElement);
  ASSERT_FALSE(id.isEmpty());
  const QJsonObject before = store->getBaseElement(id)->getData();
  TvsQLearningAction* copy = store->getLocalCopy(id);
  copy->setName("Write");
  copy->setDescription("Refused");
  mServer.clearRequests();
  if (row.noConnection) {
    mHandler.finalize();
    mModel->commit<TvsQLearningAction>(id, row.dropCopyWithTheCommit);
  } else {
    mServer.failNext(row.newElement ? "POST" : "PUT", 500,
                     QJsonDocument(QJsonObject{{"_id", id}, {"error", "disk full"}}).toJson());
    mModel->commit<TvsQLearningAction>(id, row.dropCopyWithTheCommit);
    ASSERT_TRUE(waitForSignal("learningActionCommited"));
    ASSERT_FALSE(mEvents.last().success);
  }
  ASSERT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(id) || row.dropCopyWithTheCommit);

  copy = store->getLocalCopy(id);
  EXPECT_TRUE(mModel->discardLocalChanges<TvsQLearningAction>(id));
  EXPECT_EQ(store->getBaseElement(id)->getData(), before);
  EXPECT_TRUE(store->getBaseElement(id)->compare(copy));
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(id));
  EXPECT_FALSE(mModel->discardLocalChanges<TvsQLearningAction>(id)) << "nothing left to discard";

  if (row.noConnection)
    mHandler.initialize();
  const int sentBefore = mServer.requestCount();
  mModel->commit<TvsQLearningAction>(id, false);
  EXPECT_TRUE(serverStaysQuiet());
  EXPECT_EQ(mServer.requestCount(), sentBefore);
  if (!row.newElement) {
    EXPECT_EQ(mServer.element(Server::LearningActions, id).value("name").toString(), "Read");
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, TvsDiscardedRefusalTest,
                         ::testing::Values(DiscardedRefusalCase{"StoredElement", false, false, false},
                                           DiscardedRefusalCase{"StoredElementCopyDropped", false, true, false},
                                           DiscardedRefusalCase{"NewElement", true, false, false},
                                           DiscardedRefusalCase{"StoredElementNotSent", false, false, true}),
                         [](const ::testing::TestParamInfo<DiscardedRefusalCase>& info) {
                           return std::string(info.param.name);
                         });

// A refused change whose editor dropped its copy when it sent it, then the element read again
// (alone, or with the list of its kind): the change is still there to be saved, over what the
// server holds.
TEST_F(TvsQLearningContentDataModelTest, ARefusedChangeOutlivesAReadOfItsElement)
{
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  auto* store = mModel->getStore<TvsQLearningAction>();
  for (const bool list : {false, true}) {
    SCOPED_TRACE(list ? "list read" : "single read");
    mEvents.clear();
    const QString change = list ? "Second try" : "First try";
    store->getLocalCopy(cAction1)->setDescription(change);
    mServer.failNext("PUT", 500, R"({"error": "disk full"})");
    mModel->commit<TvsQLearningAction>(cAction1, true);
    ASSERT_TRUE(waitForSignal("learningActionCommited"));
    ASSERT_FALSE(mEvents.last().success);

    if (list) {
      mModel->requestAll<TvsQLearningAction>();
      ASSERT_TRUE(waitForSignal("learningActionsUpdated"));
    } else {
      ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
    }
    ASSERT_TRUE(store->hasBaseElement(cAction1));
    EXPECT_TRUE(store->getBaseElement(cAction1)->getDescription().isEmpty()) << "the server's";
    EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));

    mModel->commit<TvsQLearningAction>(cAction1, false);
    ASSERT_TRUE(waitForSignal("learningActionCommited", 2));
    EXPECT_TRUE(mEvents.last().success);
    EXPECT_EQ(mServer.element(Server::LearningActions, cAction1).value("description").toString(), change);
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
    // The next round starts from what the server holds now.
    mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
    ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  }
}

// The element read again while its commit is on its way, the server answering the read first:
// the change sent stays in the element, confirmed by the commit's reply or, refused, taken
// back to what the read found.
TEST_F(TvsQLearningContentDataModelTest, AReadAnsweredWhileACommitIsOnItsWayKeepsTheChange)
{
  auto* store = mModel->getStore<TvsQLearningAction>();
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "confirmed");
    mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
    ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
    mEvents.clear();
    store->getLocalCopy(cAction1)->setDescription("Sent");
    bool readWhileInFlight = false;
    QMetaObject::Connection watch =
        QObject::connect(mModel.get(), &TvsQLearningContentDataModel::learningActionUpdated, mModel.get(),
                         [&](const TvsQLearningAction*, const RequestMetaData&) {
                           readWhileInFlight = store->isCommitInFlight(cAction1);
                         });
    mServer.holdNext("PUT", [&] { return count("learningActionUpdated") > 0; });
    if (refused)
      mServer.failNext("PUT", 503, R"({"error": "maintenance"})");
    mModel->commit<TvsQLearningAction>(cAction1, false);
    mModel->request<TvsQLearningAction>(cAction1, true);
    ASSERT_TRUE(waitForSignal("learningActionCommited"));
    QObject::disconnect(watch);
    ASSERT_TRUE(readWhileInFlight);
    EXPECT_EQ(mEvents.last().success, !refused);

    EXPECT_EQ(store->getBaseElement(cAction1)->getDescription(), "Sent");
    EXPECT_EQ(mModel->hasLocalChanges<TvsQLearningAction>(cAction1), refused);
    EXPECT_EQ(mModel->discardLocalChanges<TvsQLearningAction>(cAction1), refused);
    EXPECT_EQ(store->getBaseElement(cAction1)->getDescription(), refused ? "" : "Sent");
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
  }
}

TEST_F(TvsQLearningContentDataModelTest, CommitWithoutAConnectionKeepsItsChanges)
{
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  mModel->getStore<TvsQLearningAction>()->getLocalCopy(cAction1)->setDescription("Offline edit");
  mServer.clearRequests();

  mHandler.finalize();
  mModel->commit<TvsQLearningAction>(cAction1, false);
  EXPECT_FALSE(mModel->getStore<TvsQLearningAction>()->isCommitInFlight(cAction1));
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
  EXPECT_TRUE(serverStaysQuiet());

  mHandler.initialize();
  mModel->commit<TvsQLearningAction>(cAction1, false);
  ASSERT_TRUE(waitForSignal("learningActionCommited"));
  EXPECT_TRUE(mEvents.last().success);
  EXPECT_EQ(mServer.element(Server::LearningActions, cAction1).value("description").toString(), "Offline edit");
}

// A read that left before a save of the element was confirmed may bring back what the server held
// before that save, its answer arriving after the save's. It must not take the saved change back
// (out of the base element and the editor's copy), nor pass for a reading made after it.
TEST_F(TvsQLearningContentDataModelTest, AReadSentBeforeAConfirmedSaveNeverTakesItBack)
{
  auto* store = mModel->getStore<TvsQLearningAction>();
  const QJsonObject before = actionObject(cAction1, "Read");
  mServer.setElement(Server::LearningActions, before);
  ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  QTcpServer late;
  QList<QPointer<QTcpSocket>> heldReads;
  ASSERT_TRUE(answerReadsLate(late, heldReads));
  mBuilder.setServerUrl(QStringLiteral("http://127.0.0.1:%1/la").arg(late.serverPort()), DT_LEARNING_ACTION);

  struct Case
  {
    const char* name;
    bool readBeforeTheSave; // else sent while the save is on its way
    bool discardLocalCopy;
  };
  const std::vector<Case> cases = {
      {"read before the save, copy kept", true, false},
      {"read before the save, copy dropped", true, true},
      {"read while the save is on its way", false, false},
  };
  int edit = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mEvents.clear();
    heldReads.clear();
    const QJsonObject held = store->getBaseElement(cAction1)->getData();
    const QString description = QStringLiteral("Saved edit %1").arg(++edit);
    if (c.readBeforeTheSave) {
      mModel->request<TvsQLearningAction>(cAction1, true);
      ASSERT_TRUE(waitUntil([&] { return heldReads.size() == 1; }));
    }
    store->getLocalCopy(cAction1)->setDescription(description);
    mModel->commit<TvsQLearningAction>(cAction1, c.discardLocalCopy);
    if (!c.readBeforeTheSave) {
      mModel->request<TvsQLearningAction>(cAction1, true);
      ASSERT_TRUE(waitUntil([&] { return heldReads.size() == 1; }));
    }
    ASSERT_TRUE(waitForSignal("learningActionCommited"));
    ASSERT_TRUE(mEvents.last().success) << mEvents.last().error.toStdString();

    // The read comes back with what the server held before the save.
    ASSERT_FALSE(heldReads.isEmpty());
    ASSERT_FALSE(heldReads[0].isNull());
    answerHeldRead(*heldReads[0], QJsonDocument(held));
    ASSERT_TRUE(waitForSignal("learningActionUpdated", 1));
    EXPECT_EQ(store->getBaseElement(cAction1)->getDescription(), description);
    EXPECT_EQ(store->getLocalCopy(cAction1)->getDescription(), description);
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
    EXPECT_TRUE(store->getBaseElement(cAction1)->isCommited());
  }

  // A read sent after the save was confirmed is the server's word: another program's change
  // comes in.
  mEvents.clear();
  heldReads.clear();
  QJsonObject changedElsewhere = store->getBaseElement(cAction1)->getData();
  changedElsewhere.insert("description", "Changed by another program");
  mModel->request<TvsQLearningAction>(cAction1, true);
  ASSERT_TRUE(waitUntil([&] { return heldReads.size() == 1; }));
  answerHeldRead(*heldReads[0], QJsonDocument(changedElsewhere));
  ASSERT_TRUE(waitForSignal("learningActionUpdated", 1));
  EXPECT_EQ(store->getBaseElement(cAction1)->getDescription(), "Changed by another program");
  EXPECT_EQ(store->getLocalCopy(cAction1)->getDescription(), "Changed by another program");

  // A list asked for before a new element's creation was confirmed may lack it only for that:
  // the element stays, with its editor's copy, and the elements listed come in.
  mEvents.clear();
  heldReads.clear();
  mModel->requestAll<TvsQLearningAction>();
  ASSERT_TRUE(waitUntil([&] { return heldReads.size() == 1; }));
  TvsQLearningAction* created = mModel->createNewElement<TvsQLearningAction>();
  ASSERT_NE(created, nullptr);
  const QString createdId = created->getIdentifier();
  created->setName("Created meanwhile");
  mModel->commit<TvsQLearningAction>(createdId, false);
  ASSERT_TRUE(waitForSignal("learningActionCommited"));
  ASSERT_TRUE(mEvents.last().success) << mEvents.last().error.toStdString();
  ASSERT_TRUE(store->getBaseElement(createdId)->isCommited());
  answerHeldRead(*heldReads[0], QJsonDocument(QJsonArray{changedElsewhere}));
  ASSERT_TRUE(waitForSignal("learningActionsUpdated"));
  ASSERT_NE(store->getBaseElement(createdId), nullptr);
  EXPECT_EQ(store->getLocalCopy(createdId), created);
  EXPECT_EQ(created->getName(), "Created meanwhile");
  EXPECT_TRUE(store->hasBaseElement(cAction1));
}

// While a read of an element is on its way, its editor takes a local copy, changes it, and drops
// the change, keeps it, or folds it into the base element without saving it. The read's answer
// (another program changed the element meanwhile) is announced once, for that element; a change
// still held is neither lost nor taken for the server's, and a change dropped does not come back.
TEST_F(TvsQLearningContentDataModelTest, ALocalCopyChangedWhileAReadIsOnItsWay)
{
  auto* store = mModel->getStore<TvsQLearningAction>();
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  QTcpServer late;
  QList<QPointer<QTcpSocket>> heldReads;
  ASSERT_TRUE(answerReadsLate(late, heldReads));
  mBuilder.setServerUrl(QStringLiteral("http://127.0.0.1:%1/la").arg(late.serverPort()), DT_LEARNING_ACTION);

  enum Then
  {
    LeftUnchanged,
    Kept,
    RemovedLocalCopy,
    DiscardedChanges,
    AppliedAndDropped,
  };
  struct Case
  {
    const char* name;
    Then then;
    bool changeHeld; // the description typed is still to be saved
  };
  const std::vector<Case> cases = {
      {"copy left unchanged", LeftUnchanged, false},
      {"change kept in the copy", Kept, true},
      {"copy removed", RemovedLocalCopy, false},
      {"changes discarded", DiscardedChanges, false},
      {"change folded in, copy dropped", AppliedAndDropped, true},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts from what the server holds.
    mModel->discardLocalChanges<TvsQLearningAction>(cAction1);
    store->removeLocalCopy(cAction1);
    ASSERT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
    mEvents.clear();
    heldReads.clear();
    ++round;
    const QString typed = QStringLiteral("Typed %1").arg(round);
    const QString elsewhere = QStringLiteral("Renamed elsewhere %1").arg(round);

    mModel->request<TvsQLearningAction>(cAction1, true);
    ASSERT_TRUE(waitUntil([&] { return heldReads.size() == 1; }));
    TvsQLearningAction* copy = store->getLocalCopy(cAction1);
    ASSERT_NE(copy, nullptr);
    if (c.then != LeftUnchanged)
      copy->setDescription(typed);
    if (c.then == RemovedLocalCopy)
      store->removeLocalCopy(cAction1);
    if (c.then == DiscardedChanges) {
      EXPECT_TRUE(mModel->discardLocalChanges<TvsQLearningAction>(cAction1));
    }
    if (c.then == AppliedAndDropped) {
      EXPECT_TRUE(mModel->applyLocalCopy<TvsQLearningAction>(cAction1, true));
      EXPECT_EQ(store->findLocalCopy(cAction1), nullptr);
    }

    QJsonObject answer = actionObject(cAction1, elsewhere);
    answerHeldRead(*heldReads[0], QJsonDocument(answer));
    ASSERT_TRUE(waitForSignal("learningActionUpdated"));
    EXPECT_FALSE(waitUntil([&] { return count("learningActionUpdated") > 1; }, 300));
    EXPECT_EQ(mEvents[0].id, cAction1);
    EXPECT_TRUE(mEvents[0].success);

    const TvsQLearningAction* base = store->getBaseElement(cAction1);
    EXPECT_EQ(base->getName(), elsewhere);
    EXPECT_EQ(base->getDescription(), "");
    const TvsQLearningAction* now = store->getLocalCopy(cAction1);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getDescription(), c.changeHeld ? typed : QString());
    EXPECT_EQ(mModel->hasLocalChanges<TvsQLearningAction>(cAction1), c.changeHeld);
    // A copy without a change of its own follows the server, to the name.
    if (!c.changeHeld) {
      EXPECT_EQ(now->getName(), elsewhere);
    }
  }
}

// The model is deleted (the application closes) while reads and saves are on their way: their
// replies reach nothing, and a model made afterwards over the same handler and builder hears
// only of its own requests.
TEST_F(TvsQLearningContentDataModelTest, RepliesAfterTheModelIsGoneReachNothing)
{
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  mModel->getStore<TvsQLearningAction>()->getLocalCopy(cAction1)->setDescription("Sent before closing");
  TvsQSmartLearningAtom* atom = mModel->createNewElement<TvsQSmartLearningAtom>();
  ASSERT_NE(atom, nullptr);
  atom->setName("New before closing");
  const QString atomId = atom->getIdentifier();
  const QJsonObject atomSent = atom->getData();

  QTcpServer late;
  QList<QPointer<QTcpSocket>> held;
  ASSERT_TRUE(answerReadsLate(late, held, true));
  const QString lateUrl = QStringLiteral("http://127.0.0.1:%1").arg(late.serverPort());
  mBuilder.setServerUrl(lateUrl + "/lg", DT_LEARNING_GRAPH);
  mBuilder.setServerUrl(lateUrl + "/sla", DT_SMART_LEARNING_ATOM);
  mBuilder.setServerUrl(lateUrl + "/la", DT_LEARNING_ACTION);
  mModel->request<TvsQLearningGraph>(cGraphId, true);
  mModel->requestAll<TvsQLearningAction>();
  mModel->commit<TvsQLearningAction>(cAction1, false);
  mModel->commit<TvsQSmartLearningAtom>(atomId, false);
  ASSERT_TRUE(waitUntil([&] { return held.size() == 4; }));
  mModel.reset();

  // A model of its own holding the same action, read from the server.
  configure(mBuilder);
  mEvents.clear();
  mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
  record(mModel.get(), mEvents);
  ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  mEvents.clear();

  // Each reply as it would have told the model that sent it.
  for (const QPointer<QTcpSocket>& socket : held) {
    ASSERT_FALSE(socket.isNull());
    const QByteArray request = socket->property("request").toByteArray();
    QJsonDocument answer(actionObject(cAction1, "Answered late"));
    if (request.startsWith("GET /lg/"))
      answer = QJsonDocument(graphObject(cGraphId, "Scenario", {}));
    else if (request.startsWith("GET /la "))
      answer = QJsonDocument(QJsonArray{actionObject(cAction1, "Answered late")});
    else if (request.startsWith("POST /sla/"))
      answer = QJsonDocument(atomSent);
    answerHeldRead(*socket, answer);
  }
  ASSERT_TRUE(waitUntil([&] {
    return std::all_of(held.cbegin(), held.cend(), [](const QPointer<QTcpSocket>& socket) { return socket.isNull(); });
  }));
  EXPECT_FALSE(waitUntil([&] { return !mEvents.isEmpty(); }, 300)) << signalOrder().join(' ').toStdString();
  EXPECT_FALSE(mModel->getStore<TvsQLearningGraph>()->hasBaseElement(cGraphId));
  EXPECT_EQ(mModel->getStore<TvsQLearningAction>()->getBaseElement(cAction1)->getName(), "Read");
}

// A server that is down refuses the connection: every save is told as failed with the network's
// reason, a read changes nothing, and once the server listens again on its port the next save
// sends each change, with the verb the element needs (a stored element updated, a new one
// created).
TEST_F(TvsQLearningContentDataModelTest, ServerDownLosesNoEditAndSavesOnceItIsBack)
{
  QStringList readFailures;
  QObject::connect(mModel.get(), &TvsQLearningContentDataModel::readFailed,
                   [&readFailures](const QString& error) { readFailures.append(error); });
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  auto* actions = mModel->getStore<TvsQLearningAction>();
  auto* graphs = mModel->getStore<TvsQLearningGraph>();
  actions->getLocalCopy(cAction1)->setDescription("Written while down");
  TvsQLearningGraph* newGraph = mModel->createNewElement<TvsQLearningGraph>();
  ASSERT_NE(newGraph, nullptr);
  const QString graphId = newGraph->getIdentifier();
  newGraph->setName("Drafted while down");

  const quint16 port = mServer.port();
  mServer.stop();
  mEvents.clear();
  mModel->commit<TvsQLearningAction>(cAction1, false);
  mModel->commit<TvsQLearningGraph>(graphId, false);
  ASSERT_TRUE(waitForSignal("learningActionCommited"));
  ASSERT_TRUE(waitForSignal("learningGraphCommited"));
  for (const Event& event : mEvents) {
    SCOPED_TRACE(event.signal.toStdString());
    EXPECT_FALSE(event.success);
    EXPECT_FALSE(event.error.isEmpty());
  }
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningGraph>(graphId));
  EXPECT_TRUE(actions->getBaseElement(cAction1)->isCommited());
  EXPECT_FALSE(graphs->getBaseElement(graphId)->isCommited());

  // A read while down: told once, no element announced, nothing taken in.
  mEvents.clear();
  mModel->request<TvsQLearningAction>(cAction1, true);
  ASSERT_TRUE(waitUntil([&] { return !readFailures.isEmpty(); }));
  EXPECT_FALSE(waitUntil([&] { return readFailures.size() > 1 || count("learningActionUpdated") > 0; }, 300));
  EXPECT_FALSE(readFailures[0].isEmpty());
  EXPECT_EQ(actions->getLocalCopy(cAction1)->getDescription(), "Written while down");
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));

  // Back on its port: the saves go out without a new change.
  ASSERT_TRUE(mServer.start(port));
  mServer.clearRequests();
  mEvents.clear();
  mModel->commit<TvsQLearningAction>(cAction1, false);
  mModel->commit<TvsQLearningGraph>(graphId, false);
  ASSERT_TRUE(waitForSignal("learningActionCommited"));
  ASSERT_TRUE(waitForSignal("learningGraphCommited"));
  for (const Event& event : mEvents) {
    SCOPED_TRACE(event.signal.toStdString());
    EXPECT_TRUE(event.success) << event.error.toStdString();
  }
  QStringList sent;
  for (const auto& request : mServer.requests())
    sent.append(QString::fromLatin1(request.method + " " + request.path));
  sent.sort();
  EXPECT_EQ(sent, QStringList({"POST /lg/postLG", "PUT /la/" + cAction1}));
  EXPECT_EQ(mServer.element(Server::LearningActions, cAction1).value("description").toString(), "Written while down");
  EXPECT_EQ(mServer.element(Server::LearningGraphs, graphId).value("lg_name").toString(), "Drafted while down");
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningGraph>(graphId));
  EXPECT_TRUE(graphs->getBaseElement(graphId)->isCommited());
}

// The handler's session ends (finalize, then initialize again, as after a new login) while a
// save is on its way: its reply never comes. The change counts as unsaved, and the next save
// sends it, with the verb the element needs, whether or not the author changed it again.
TEST_F(TvsQLearningContentDataModelTest, ASaveWhoseSessionEndedIsSentAgain)
{
  struct Case
  {
    const char* name;
    bool newElement;
    const char* changedAgain; // typed after the session ended, unless null
    QByteArray verb;
  };
  const std::vector<Case> cases = {
      {"stored activity", false, nullptr, "PUT"},
      {"stored activity changed again", false, "Typed after the new login", "PUT"},
      {"new activity", true, nullptr, "POST"},
  };
  auto* store = mModel->getStore<TvsQLearningAction>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    configure(mBuilder);
    mServer.clearElements();
    const QString id = newOrStoredAction(c.newElement);
    ASSERT_FALSE(id.isEmpty());
    store->getLocalCopy(id)->setDescription("Sent as the session ended");

    QTcpServer silent;
    QList<QPointer<QTcpSocket>> held;
    ASSERT_TRUE(answerReadsLate(silent, held, true));
    mBuilder.setServerUrl(QStringLiteral("http://127.0.0.1:%1/la").arg(silent.serverPort()), DT_LEARNING_ACTION);
    mEvents.clear();
    mModel->commit<TvsQLearningAction>(id, false);
    ASSERT_TRUE(waitUntil([&] { return held.size() == 1; }));
    mHandler.finalize();
    mHandler.initialize();
    mHandler.setAuthCredentials(cToken, cUserPath);
    configure(mBuilder);
    EXPECT_TRUE(mEvents.isEmpty()) << "an undelivered reply tells nothing";
    EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(id));

    const QString expected = c.changedAgain ? QString(c.changedAgain) : QStringLiteral("Sent as the session ended");
    if (c.changedAgain)
      store->getLocalCopy(id)->setDescription(expected);
    mServer.clearRequests();
    mModel->commit<TvsQLearningAction>(id, false);
    ASSERT_TRUE(waitForSignal("learningActionCommited"));
    EXPECT_TRUE(serverStaysQuiet());
    ASSERT_EQ(mServer.requestCount(), 1);
    EXPECT_EQ(mServer.requests()[0].method, c.verb);
    EXPECT_EQ(count("learningActionCommited"), 1);
    EXPECT_TRUE(mEvents.last().success) << mEvents.last().error.toStdString();
    EXPECT_EQ(mServer.element(Server::LearningActions, id).value("description").toString(), expected);
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(id));
    EXPECT_TRUE(store->getBaseElement(id)->isCommited());
  }
}
// The materialization travels inside its action: a change there alone is a change of the
// action, and reaches the server in the nested "content".
TEST_F(TvsQLearningContentDataModelTest, MaterializationChangeGoesOutInContent)
{
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  TvsQLearningAction* copy = mModel->getStore<TvsQLearningAction>()->getLocalCopy(cAction1);
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
  const QString conditionId = QStringLiteral("0000000000000000000000d1");
  copy->getMaterialization()->setConditionNode(conditionId, {{"Global_age", {"Adult"}}});
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
  mServer.clearRequests();

  mModel->commit<TvsQLearningAction>(cAction1, false);
  ASSERT_TRUE(waitForSignal("learningActionCommited"));
  ASSERT_EQ(mServer.requestCount(), 1);
  const QJsonObject sent = mServer.requests()[0].jsonObject();
  EXPECT_EQ(sent.value("name").toString(), "Read");
  const QJsonObject nested = sent.value("learning_action_materialization").toObject();
  const QByteArray::FromBase64Result content = QByteArray::fromBase64Encoding(
      nested.value("content").toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  ASSERT_TRUE(content);
  const QJsonArray vertices = QJsonDocument::fromJson(*content).object().value("vertices").toArray();
  ASSERT_EQ(vertices.size(), 1);
  EXPECT_EQ(vertices[0].toObject().value("_id").toString(), conditionId);
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));

  // What the server now holds reads back into an equal action.
  mModel->request<TvsQLearningAction>(cAction1, true);
  ASSERT_TRUE(waitForSignal("learningActionUpdated", 2));
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
  TvsQLearningActionMaterialization::ConditionNode node;
  const TvsQLearningAction* stored = mModel->getStore<TvsQLearningAction>()->getBaseElement(cAction1);
  EXPECT_TRUE(stored->getMaterialization()->getConditionNode(conditionId, node));
}

// A material drawn in a materialization is a record of the material as it was taken: taking it
// again with other interactions or categories (the material changed on its server) is a change
// to save like any other.
TEST_F(TvsQLearningContentDataModelTest, AMaterialRecordsListsGoOutWhenTheyChange)
{
  const QString materialId = QStringLiteral("0000000000000000000000e1");
  struct Case
  {
    const char* name;
    QStringList interactions;
    QStringList categories;
  };
  const std::vector<Case> cases = {
      {"an interaction added", {"Audio", "Reading"}, {"Video"}},
      {"interactions emptied", {}, {"Video"}},
      {"another category", {"Audio"}, {"Sound"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TvsQLearningAction stored;
    stored.initialize(cAction1);
    stored.setName("Watch");
    stored.getMaterialization()->setLearningMaterialNode(materialId, "Lesson", "A video", {"Audio"}, {"Video"});
    mServer.setElement(Server::LearningActions, stored.getData());
    ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
    auto* store = mModel->getStore<TvsQLearningAction>();
    store->removeLocalCopy(cAction1);
    TvsQLearningAction* copy = store->getLocalCopy(cAction1);
    ASSERT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));

    copy->getMaterialization()->setLearningMaterialNode(materialId, "Lesson", "A video", c.interactions, c.categories);
    EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
    mEvents.clear();
    mServer.clearRequests();
    mModel->commit<TvsQLearningAction>(cAction1, false);
    ASSERT_TRUE(waitForSignal("learningActionCommited"));
    EXPECT_TRUE(mEvents[0].success);
    ASSERT_EQ(mServer.requestCount(), 1);

    TvsQLearningAction onServer;
    onServer.initialize(cIdE);
    onServer.setData(mServer.element(Server::LearningActions, cAction1));
    TvsQLearningActionMaterialization::LearningMaterialNode node;
    ASSERT_TRUE(onServer.getMaterialization()->getLearningMaterialNode(materialId, node));
    EXPECT_EQ(node.interactions, c.interactions);
    EXPECT_EQ(node.laoCategories, c.categories);
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cAction1));
  }
}

TEST_F(TvsQLearningContentDataModelTest, AtomIndexRequestsEachAtom)
{
  mServer.setElement(Server::SmartLearningAtoms, atomObject(cAtom1, "First", {}));
  mServer.setElement(Server::SmartLearningAtoms, atomObject(cAtom2, "Second", {}));
  mModel->requestAll<TvsQSmartLearningAtom>();
  ASSERT_TRUE(waitForSignal("smartLearningAtomUpdated", 2));
  ASSERT_EQ(mServer.requestCount(), 3);
  EXPECT_EQ(mServer.requests()[0].path, "/sla/getSLAs");
  EXPECT_EQ(mServer.requests()[1].path, "/sla/getSLA");
  EXPECT_EQ(mServer.requests()[1].query, "id=" + cAtom1.toLatin1());
  EXPECT_EQ(mServer.requests()[2].query, "id=" + cAtom2.toLatin1());
  auto* store = mModel->getStore<TvsQSmartLearningAtom>();
  EXPECT_EQ(store->baseElements.keys(), QStringList({cAtom1, cAtom2}));
  EXPECT_EQ(store->getBaseElement(cAtom2)->getName(), "Second");
  EXPECT_TRUE(store->getBaseElement(cAtom2)->isCommited());

  // The index names atoms under "slas"/"sla_id" only; a failed index reads nothing.
  mEvents.clear();
  mServer.clearRequests();
  mServer.failNext("GET", 500, R"({"slas": [{"sla_id": "0000000000000000000000b1"}]})");
  mModel->requestAll<TvsQSmartLearningAtom>();
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  EXPECT_TRUE(serverStaysQuiet());
  mServer.failNext("GET", 200, R"({"lgs": [{"lg_id": "0000000000000000000000b1"}]})");
  mModel->requestAll<TvsQSmartLearningAtom>();
  ASSERT_TRUE(mServer.waitForRequests(2, 30000));
  EXPECT_TRUE(serverStaysQuiet());
  EXPECT_TRUE(mEvents.isEmpty());
}

// Requests for an element whose read is in flight share that read: the server is asked once,
// and each request gets the reply in turn, a failed one too. A forced reload reads again, and
// a read that the handler dropped when its session ended is not waited for.
TEST_F(TvsQLearningContentDataModelTest, RequestsWhileAReadIsInFlightShareIt)
{
  enum Second
  {
    eAsksAgain,
    eForcesAReload,
    eAsksAfterTheSessionEnded,
  };
  struct Case
  {
    const char* name;
    Second second;
    int status; // 0: the server's own answer
    int reads;
    int announcements;
  };
  const Case cases[] = {
      {"two requests, one read", eAsksAgain, 0, 1, 2},
      {"a failed read answers each request", eAsksAgain, 500, 1, 2},
      {"a forced reload reads again", eForcesAReload, 0, 2, 2},
      // The first read is dropped undelivered with its session.
      {"a read of an ended session is not joined", eAsksAfterTheSessionEnded, 0, -1, 1},
  };
  mServer.setElement(Server::SmartLearningAtoms, atomObject(cAtom1, "First", {}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mModel->getStore<TvsQSmartLearningAtom>()->removeElement(cAtom1);
    mEvents.clear();
    mServer.clearRequests();
    if (c.status != 0)
      mServer.failNext("GET", c.status, R"({"error": "database down"})");
    mModel->request<TvsQSmartLearningAtom>(cAtom1, false);
    switch (c.second) {
    case eAsksAgain:
      mModel->request<TvsQSmartLearningAtom>(cAtom1, false);
      break;
    case eForcesAReload:
      mModel->request<TvsQSmartLearningAtom>(cAtom1, true);
      break;
    case eAsksAfterTheSessionEnded:
      mHandler.finalize();
      mHandler.initialize();
      mHandler.setAuthCredentials(cToken, cUserPath);
      mModel->request<TvsQSmartLearningAtom>(cAtom1, false);
      break;
    }
    ASSERT_TRUE(waitForSignal("smartLearningAtomUpdated", c.announcements));
    // Late or doubled replies would come within this wait.
    QTest::qWait(100);
    const QString id = c.status == 0 ? cAtom1 : QString();
    QStringList expected;
    for (int i = 0; i < c.announcements; ++i)
      expected << "smartLearningAtomUpdated:" + id;
    EXPECT_EQ(signalOrder(), expected);
    for (const Event& event : mEvents)
      EXPECT_EQ(event.success, c.status == 0);
    // The dropped read may have reached the server before its session ended.
    if (c.reads > 0)
      EXPECT_EQ(mServer.requestCount(), c.reads);
    else
      EXPECT_GE(mServer.requestCount(), 1);
    for (const auto& request : mServer.requests())
      EXPECT_EQ(request.query, "id=" + cAtom1.toLatin1());
  }
}

TEST_F(TvsQLearningContentDataModelTest, LearningMaterialsReadOneByOneAndAsAList)
{
  auto material = [](const QString& id, const QString& name) {
    TvsQLearningMaterial element;
    element.initialize(id);
    element.setName(name);
    element.setDescription("About " + name);
    element.setCategories({"Reading"});
    return element.getData();
  };
  mServer.setElement(Server::LearningMaterials, material(cIdA, "Worksheet"));
  mServer.setElement(Server::LearningMaterials, material(cIdB, "Video"));
  auto* store = mModel->getStore<TvsQLearningMaterial>();

  const TvsQLearningMaterial* single = load<TvsQLearningMaterial>(cIdA, "learningMaterialUpdated");
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(mServer.requests().last().path, "/lm/" + cIdA.toLatin1());
  EXPECT_EQ(single->getDescription(), "About Worksheet");
  EXPECT_EQ(single->getCategories(), QStringList({"Reading"}));
  EXPECT_TRUE(single->isCommited());

  mModel->requestAll<TvsQLearningMaterial>();
  ASSERT_TRUE(waitForSignal("learningMaterialsUpdated"));
  EXPECT_EQ(mServer.requests().last().path, "/lm");
  EXPECT_EQ(mEvents.last().id, cIdA + "," + cIdB);
  EXPECT_TRUE(mEvents.last().success);
  EXPECT_EQ(store->getBaseElement(cIdA), single) << "updated in place";
  EXPECT_EQ(store->getBaseElement(cIdB)->getName(), "Video");

  // Gone from the server, gone from the store; a failed list that is no array changes nothing.
  mServer.removeElement(Server::LearningMaterials, cIdA);
  mModel->requestAll<TvsQLearningMaterial>();
  ASSERT_TRUE(waitForSignal("learningMaterialsUpdated", 2));
  EXPECT_EQ(mEvents.last().id, cIdB);
  EXPECT_EQ(store->baseElements.keys(), QStringList({cIdB}));
  mEvents.clear();
  mServer.failNext("GET", 500, R"({"error": "database down"})");
  mModel->requestAll<TvsQLearningMaterial>();
  EXPECT_TRUE(mServer.waitForRequests(mServer.requestCount() + 1, 5000));
  EXPECT_FALSE(waitUntil([&] { return !mEvents.isEmpty(); }, 300));
  EXPECT_EQ(store->baseElements.keys(), QStringList({cIdB}));
}

// A reply for an element the store no longer holds (dropped, then loaded again while the
// commit was on its way) reports nothing and does not hold up the next commit.
// Identifiers outside the element form (from another server, or a file of another program) are
// still one value: an update of such an element reaches that element, and its reply confirms it.
TEST_F(TvsQLearningContentDataModelTest, AnUpdateOfAnElementWithAnUnusualIdentifierIsConfirmed)
{
  const QStringList identifiers = {"draft 2",          "la/2", "a?id=" + cIdA, "a#b", "a%2Fb",
                                   "r\u00e9sum\u00e9", "a+b",  "..x",          "100%"};
  for (const QString& id : identifiers) {
    SCOPED_TRACE(id.toStdString());
    mEvents.clear();
    mServer.setElement(Server::LearningActions, actionObject(id, "Read"));
    mServer.setElement(Server::SmartLearningAtoms, atomObject(id, "Atom", {}));
    ASSERT_NE(load<TvsQLearningAction>(id, "learningActionUpdated"), nullptr);
    ASSERT_NE(load<TvsQSmartLearningAtom>(id, "smartLearningAtomUpdated"), nullptr);
    mModel->getStore<TvsQLearningAction>()->getLocalCopy(id)->setDescription("Changed");
    mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(id)->setDescription("Changed too");
    mModel->commit<TvsQLearningAction>(id, false);
    mModel->commit<TvsQSmartLearningAtom>(id, false);
    ASSERT_TRUE(waitForSignal("learningActionCommited"));
    ASSERT_TRUE(waitForSignal("smartLearningAtomCommited"));
    for (const Event& event : mEvents) {
      if (event.signal.endsWith("Commited")) {
        EXPECT_EQ(event.id, id) << event.signal.toStdString();
        EXPECT_TRUE(event.success) << event.signal.toStdString() << " " << event.error.toStdString();
      }
    }
    EXPECT_EQ(mServer.element(Server::LearningActions, id).value("description").toString(), "Changed");
    EXPECT_EQ(mServer.element(Server::SmartLearningAtoms, id).value("SLA_DESCR").toString(), "Changed too");
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(id));
  }
}

TEST_F(TvsQLearningContentDataModelTest, PutReplyForAnUnknownIdentifierEmitsNothing)
{
  mServer.setElement(Server::LearningActions, actionObject(cAction1, "Read"));
  ASSERT_NE(load<TvsQLearningAction>(cAction1, "learningActionUpdated"), nullptr);
  auto* store = mModel->getStore<TvsQLearningAction>();
  store->getLocalCopy(cAction1)->setDescription("Sent, then dropped");
  mServer.clearRequests();
  mModel->commit<TvsQLearningAction>(cAction1, false);
  store->removeElement(cAction1);
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  EXPECT_FALSE(waitUntil([&] { return count("learningActionCommited") > 0; }, 300));

  mServer.clearRequests();
  mModel->request<TvsQLearningAction>(cAction1, false);
  ASSERT_TRUE(waitForSignal("learningActionUpdated", 2));
  EXPECT_FALSE(store->isCommitInFlight(cAction1));
  store->getLocalCopy(cAction1)->setDescription("Sent again");
  mModel->commit<TvsQLearningAction>(cAction1, false);
  ASSERT_TRUE(waitForSignal("learningActionCommited"));
  EXPECT_EQ(signalOrder().last(), "learningActionCommited:" + cAction1);
  EXPECT_EQ(mServer.requestCount(), 2);
  EXPECT_EQ(mServer.requests().last().method, "PUT");
}

// What keeps a new element from being released: a confirmation, a commit on its way, or an
// element of the model that names it (in its base element or in an unsaved local copy).
enum class ReleasedKind
{
  Action,
  Atom
};

struct ReleaseCase
{
  const char* name;
  ReleasedKind kind;
  // Brings the new element `id` into the state the row names.
  std::function<void(TvsQLearningContentDataModelTest& test, const QString& id)> prepare;
  bool released;
};

void PrintTo(const ReleaseCase& row, std::ostream* os)
{
  *os << row.name;
}

class TvsReleaseNewElementTest : public TvsQLearningContentDataModelTest,
                                 public ::testing::WithParamInterface<ReleaseCase>
{
public:
  template <class T> bool releaseAndCheck(const QString& id)
  {
    auto* store = mModel->getStore<T>();
    const bool released = mModel->releaseNewElement<T>(id);
    EXPECT_EQ(store->hasBaseElement(id), !released);
    EXPECT_EQ(store->findLocalCopy(id) == nullptr, released);
    if (released) {
      EXPECT_FALSE(store->unconfirmedCommits.contains(id));
      EXPECT_FALSE(mModel->releaseNewElement<T>(id)) << "an unknown identifier releases nothing";
    }
    return released;
  }

  TvsQLearningContentDataModel& model() { return *mModel; }
  bool waitForCommit(const char* signal) { return waitForSignal(signal); }
};

TEST_P(TvsReleaseNewElementTest, RemovesOnlyWhatNothingElseNeeds)
{
  const ReleaseCase& row = GetParam();
  QString id;
  if (row.kind == ReleasedKind::Action)
    id = mModel->createLocalCopyFromDocument<TvsQLearningAction>(QJsonDocument(actionObject(cIdA, "From a file")))
             ->getIdentifier();
  else
    id = mModel->createLocalCopyFromDocument<TvsQSmartLearningAtom>(QJsonDocument(atomObject(cIdA, "From a file", {})))
             ->getIdentifier();
  if (row.prepare)
    row.prepare(*this, id);
  const bool released = row.kind == ReleasedKind::Action ? releaseAndCheck<TvsQLearningAction>(id)
                                                         : releaseAndCheck<TvsQSmartLearningAtom>(id);
  EXPECT_EQ(released, row.released);
}

const auto cAtomListing = [](TvsQLearningContentDataModelTest& test, const QString& id, bool inCopy) {
  auto& model = static_cast<TvsReleaseNewElementTest&>(test).model();
  TvsQSmartLearningAtom* atom = model.createNewElement<TvsQSmartLearningAtom>();
  atom->setLearningAction(id, "Listed", 0.5f);
  if (!inCopy)
    model.applyLocalCopy<TvsQSmartLearningAtom>(atom->getIdentifier(), true);
};
const auto cGraphDrawing = [](TvsQLearningContentDataModelTest& test, const QString& id, bool inCopy) {
  auto& model = static_cast<TvsReleaseNewElementTest&>(test).model();
  TvsQLearningGraph* graph = model.createNewElement<TvsQLearningGraph>();
  graph->setSmartLearningAtomNode("Drawn", id);
  if (!inCopy)
    model.applyLocalCopy<TvsQLearningGraph>(graph->getIdentifier(), true);
};

INSTANTIATE_TEST_SUITE_P(
    Rows, TvsReleaseNewElementTest,
    ::testing::Values(
        ReleaseCase{"UnsavedAction", ReleasedKind::Action, nullptr, true},
        ReleaseCase{"EditedUnsavedAction", ReleasedKind::Action,
                    [](TvsQLearningContentDataModelTest& test, const QString& id) {
                      static_cast<TvsReleaseNewElementTest&>(test)
                          .model()
                          .getStore<TvsQLearningAction>()
                          ->findLocalCopy(id)
                          ->setName("Edited");
                    },
                    true},
        ReleaseCase{"ActionWhoseCommitIsOnItsWay", ReleasedKind::Action,
                    [](TvsQLearningContentDataModelTest& test, const QString& id) {
                      auto& model = static_cast<TvsReleaseNewElementTest&>(test).model();
                      model.getStore<TvsQLearningAction>()->unconfirmedCommits.insert(id);
                      model.commit<TvsQLearningAction>(id, false);
                      ASSERT_TRUE(model.getStore<TvsQLearningAction>()->isCommitInFlight(id));
                    },
                    false},
        ReleaseCase{"ConfirmedAction", ReleasedKind::Action,
                    [](TvsQLearningContentDataModelTest& test, const QString& id) {
                      auto& release = static_cast<TvsReleaseNewElementTest&>(test);
                      release.model().getStore<TvsQLearningAction>()->unconfirmedCommits.insert(id);
                      release.model().commit<TvsQLearningAction>(id, false);
                      ASSERT_TRUE(release.waitForCommit("learningActionCommited"));
                      ASSERT_TRUE(release.model().getStore<TvsQLearningAction>()->getBaseElement(id)->isCommited());
                    },
                    false},
        ReleaseCase{"ActionListedByAnAtom", ReleasedKind::Action,
                    [](TvsQLearningContentDataModelTest& test, const QString& id) { cAtomListing(test, id, false); },
                    false},
        ReleaseCase{"ActionListedByAnUnsavedAtomCopy", ReleasedKind::Action,
                    [](TvsQLearningContentDataModelTest& test, const QString& id) { cAtomListing(test, id, true); },
                    false},
        ReleaseCase{"UnsavedAtom", ReleasedKind::Atom, nullptr, true},
        ReleaseCase{"AtomDrawnInAGraph", ReleasedKind::Atom,
                    [](TvsQLearningContentDataModelTest& test, const QString& id) { cGraphDrawing(test, id, false); },
                    false},
        ReleaseCase{"AtomDrawnInAnUnsavedGraphCopy", ReleasedKind::Atom,
                    [](TvsQLearningContentDataModelTest& test, const QString& id) { cGraphDrawing(test, id, true); },
                    false},
        ReleaseCase{"AtomOfAnotherIdentifierListedByAnAtom", ReleasedKind::Atom,
                    [](TvsQLearningContentDataModelTest& test, const QString& id) { cAtomListing(test, id, false); },
                    true}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

} // namespace
