#include "ContentServer/TvsSampleScenario.h"
#include "Core/TvsContentTag.h"
#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "Support/TvsContentServerProcess.h"
#include "Support/TvsEventLoopWaiting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <QRegularExpression>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace Talvessa;

namespace {

const QString cUser = QStringLiteral("author");
const QString cPassword = QStringLiteral("c0rrect-h0rse");
const QString cUserPath = QStringLiteral("users/author");
const QString cGraphId = QLatin1String(TvsSampleScenario::cLearningGraphId);

using Talvessa::Testing::waitUntil;

// Receives the replies the network handler delivers.
class ReplyCollector : public QObject
{
  Q_OBJECT

public:
  struct Reply
  {
    QUrl url;
    QJsonDocument document;
    bool success;
  };
  QList<Reply> replies;

public slots:
  void replyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess)
  {
    replies.append(Reply{pUrl, pDocument, pSuccess});
  }
};

struct HttpAnswer
{
  int status = 0;
  QByteArray body;
  QList<QNetworkReply::RawHeaderPair> headers;

  // Empty when the answer has no such field.
  QByteArray header(const QByteArray& name) const
  {
    for (const auto& field : headers)
      if (field.first.compare(name, Qt::CaseInsensitive) == 0)
        return field.second;
    return QByteArray();
  }
};

// One request through Qt's own client, for the status codes the handler does not show.
HttpAnswer send(const QByteArray& method, const QString& url, const QList<QPair<QByteArray, QByteArray>>& headers,
                const QByteArray& body = QByteArray())
{
  QNetworkAccessManager manager;
  QNetworkRequest request{QUrl(url)};
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
  for (const auto& header : headers)
    request.setRawHeader(header.first, header.second);
  std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, method, body));
  HttpAnswer answer;
  if (!waitUntil([&]() { return reply->isFinished(); }))
    return answer;
  answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  answer.body = reply->readAll();
  answer.headers = reply->rawHeaderPairs();
  return answer;
}

QByteArray loginBody(const QString& user, const QString& password)
{
  return QJsonDocument(QJsonObject{{QStringLiteral("username"), user}, {QStringLiteral("password"), password}})
      .toJson(QJsonDocument::Compact);
}

HttpAnswer postLogin(const TvsContentServerProcess& server, const QByteArray& body)
{
  return send("POST", server.getLoginUrl(), {}, body);
}

HttpAnswer fetch(const QString& url, const QList<QPair<QByteArray, QByteArray>>& headers)
{
  return send("GET", url, headers);
}

class TvsContentServerProgramTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mRoot.isValid());
    mServer = std::make_unique<TvsContentServerProcess>(dataFolder(), cUser, cPassword);
    ASSERT_TRUE(mServer->start()) << mServer->getOutput().toStdString();
    mHandler.initialize();
  }

  void TearDown() override { mHandler.finalize(); }

  QString dataFolder() const { return mRoot.path() + QStringLiteral("/data"); }

  ReplyCollector::Reply login(const QString& user, const QString& password)
  {
    ReplyCollector collector;
    QMetaMethod method = getMetaMethod(&collector, "replyReceived(const QUrl&, const QJsonDocument&, bool)");
    mHandler.sendPostRequest(
        QUrl(mServer->getLoginUrl()),
        QJsonDocument(QJsonObject{{QStringLiteral("password"), password}, {QStringLiteral("username"), user}}),
        &collector, method);
    EXPECT_TRUE(waitUntil([&]() { return !collector.replies.isEmpty(); }));
    return collector.replies.value(0, ReplyCollector::Reply{QUrl(), QJsonDocument(), false});
  }

  QString logIn()
  {
    const ReplyCollector::Reply reply = login(cUser, cPassword);
    EXPECT_TRUE(reply.success);
    const QString token = reply.document.object().value(QStringLiteral("user_token")).toString();
    EXPECT_EQ(reply.document.object().value(QStringLiteral("user_path")).toString(), cUserPath);
    mHandler.setAuthCredentials(token, cUserPath);
    return token;
  }

  void pointBuilderAtServer(TvsOpenApiRequestBuilder& builder) const
  {
    builder.setServerUrl(mServer->getServerUrl("lm"), DT_LEARNING_MATERIAL);
    builder.setServerUrl(mServer->getServerUrl("la"), DT_LEARNING_ACTION);
    builder.setServerUrl(mServer->getServerUrl("lg"), DT_LEARNING_GRAPH);
    builder.setServerUrl(mServer->getServerUrl("sla"), DT_SMART_LEARNING_ATOM);
  }

  // Reads every graph with its atoms and their actions, as the workspace does.
  void loadGraphs(TvsQLearningContentDataModel& model)
  {
    model.requestAll<TvsQLearningGraph>();
    ASSERT_TRUE(waitUntil([&]() {
      return model.getStore<TvsQLearningGraph>()->hasBaseElement(cGraphId) &&
             model.getStore<TvsQSmartLearningAtom>()->baseElements.size() == 3 &&
             model.getStore<TvsQLearningAction>()->baseElements.size() == 3;
    }));
  }

  QTemporaryDir mRoot;
  std::unique_ptr<TvsContentServerProcess> mServer;
  TvsQNetworkRequestHandler mHandler;
};

TEST_F(TvsContentServerProgramTest, TheSampleScenarioReadsThroughTheDataModel)
{
  logIn();
  TvsOpenApiRequestBuilder builder;
  pointBuilderAtServer(builder);
  TvsQLearningContentDataModel model(&mHandler, &builder);
  loadGraphs(model);

  const TvsQLearningGraph* graph = model.getStore<TvsQLearningGraph>()->getBaseElement(cGraphId);
  EXPECT_EQ(graph->getName(), QStringLiteral("Fractions: first steps"));
  EXPECT_EQ(graph->getLearningGoalNodes().size(), 2);
  ASSERT_EQ(graph->getSmartLearningAtomNodes().size(), 3);
  EXPECT_EQ(graph->getEdges().size(), 4);
  for (const TvsQLearningGraph::Node& node : graph->getSmartLearningAtomNodes()) {
    const TvsQSmartLearningAtom* atom = model.getStore<TvsQSmartLearningAtom>()->getBaseElement(node.identifier);
    ASSERT_NE(atom, nullptr) << node.identifier.toStdString();
    EXPECT_EQ(atom->getName(), node.label);
    EXPECT_FALSE(atom->getLearningActions().isEmpty());
  }
  for (TvsQLearningAction* action : model.getStore<TvsQLearningAction>()->baseElements) {
    SCOPED_TRACE(action->getName().toStdString());
    ASSERT_NE(action->getMaterialization(), nullptr);
    EXPECT_EQ(action->getMaterialization()->getConditionNodes().size(), 1);
    EXPECT_EQ(action->getMaterialization()->getLearningMaterialNodes().size(), 1);
    EXPECT_EQ(action->getMaterialization()->getEdges().size(), 1);
    EXPECT_FALSE(action->getSmartLearningAtoms().isEmpty());
  }

  model.requestAll<TvsQLearningMaterial>();
  ASSERT_TRUE(waitUntil([&]() { return model.getStore<TvsQLearningMaterial>()->baseElements.size() == 3; }));
  for (const TvsQLearningMaterial* material : model.getStore<TvsQLearningMaterial>()->baseElements)
    EXPECT_FALSE(material->getCategories().isEmpty()) << material->getName().toStdString();
}

TEST_F(TvsContentServerProgramTest, ACommittedChangeOutlivesARestart)
{
  const QString firstToken = logIn();
  {
    TvsOpenApiRequestBuilder builder;
    pointBuilderAtServer(builder);
    TvsQLearningContentDataModel model(&mHandler, &builder);
    loadGraphs(model);
    QList<bool> commits;
    QObject::connect(
        &model, &TvsQLearningContentDataModel::learningGraphCommited,
        [&](const TvsQLearningGraph*, const RequestMetaData& metaData) { commits.append(metaData.success); });
    model.getStore<TvsQLearningGraph>()->getLocalCopy(cGraphId)->setName(QStringLiteral("Fractions revisited"));
    model.commit<TvsQLearningGraph>(cGraphId, false);
    ASSERT_TRUE(waitUntil([&]() { return !commits.isEmpty(); }));
    EXPECT_EQ(commits, QList<bool>{true});

    // A new element goes out as a creation and is kept as well.
    TvsQLearningAction* created = model.createNewElement<TvsQLearningAction>();
    ASSERT_NE(created, nullptr);
    const QString createdId = created->getIdentifier();
    created->setName(QStringLiteral("Measure with a ruler"));
    QList<bool> actionCommits;
    QObject::connect(
        &model, &TvsQLearningContentDataModel::learningActionCommited,
        [&](const TvsQLearningAction*, const RequestMetaData& metaData) { actionCommits.append(metaData.success); });
    model.commit<TvsQLearningAction>(createdId, false);
    ASSERT_TRUE(waitUntil([&]() { return !actionCommits.isEmpty(); }));
    EXPECT_EQ(actionCommits, QList<bool>{true});
    mHandler.finalize();
    mHandler.initialize();
  }

  mServer->stop();
  ASSERT_TRUE(mServer->start()) << mServer->getOutput().toStdString();

  // The old token died with the old process.
  EXPECT_EQ(fetch(mServer->getServerUrl("lg") + QStringLiteral("/getLGs"),
                  {{"X-User-Token", firstToken.toUtf8()}, {"X-User-Path", cUserPath.toUtf8()}})
                .status,
            403);

  logIn();
  TvsOpenApiRequestBuilder builder;
  pointBuilderAtServer(builder);
  TvsQLearningContentDataModel model(&mHandler, &builder);
  loadGraphs(model);
  EXPECT_EQ(model.getStore<TvsQLearningGraph>()->getBaseElement(cGraphId)->getName(),
            QStringLiteral("Fractions revisited"));
  model.requestAll<TvsQLearningAction>();
  ASSERT_TRUE(waitUntil([&]() { return model.getStore<TvsQLearningAction>()->baseElements.size() == 4; }));
  bool found = false;
  for (const TvsQLearningAction* action : model.getStore<TvsQLearningAction>()->baseElements)
    found = found || action->getName() == QStringLiteral("Measure with a ruler");
  EXPECT_TRUE(found);
}

// Every kind, created with texts an author may type or paste into every text field and tag list,
// is stored by the program and read back after a restart exactly as it was sent: the whole
// element, nothing lost and nothing added.
TEST_F(TvsContentServerProgramTest, EveryKindComesBackWholeAfterARestart)
{
  QString longText;
  while (longText.size() < 200000)
    longText += QStringLiteral("Ελληνικά \"quoted\" back\\slash /?id=x&y#z ") + QString::fromUtf8("\xF0\x9F\xA6\x89") +
                QStringLiteral("\r\n\t");
  struct TextCase
  {
    const char* name;
    QString text;
  };
  const TextCase texts[] = {
      {"quotes and escapes", QStringLiteral("\"a\" 'b' \\n \\\" \\u0041 \n\t\b\f\r /*x*/ {\"k\": [1]} ") + QChar(0) +
                                 QStringLiteral(" \x7f")},
      {"non-ASCII", QStringLiteral("Μάθηση ΑΒΓ ") + QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\xA7\xAE \xE2\x80\x8F") +
                        QChar(0xfeff) + QStringLiteral(" Ünïcödé")},
      {"very long", longText},
      {"empty", QString()},
  };
  struct KindCase
  {
    const char* name;
    std::function<QString(TvsQLearningContentDataModel&, const QString&)> create;
    std::function<QJsonObject(TvsQLearningContentDataModel&, const QString&)> base;
  };
  const auto fillCommon = [](TvsQDataElement* element, const QString& text) {
    element->setName(text);
    element->setEducationalLevel(text);
    // Empty texts still change a new element: its tag lists gain one empty tag each.
    element->setLanguages({text, QStringLiteral("en")});
    element->setTypeOfContent({QStringLiteral("video"), text});
  };
  const KindCase kinds[] = {
      {"scenario",
       [&](TvsQLearningContentDataModel& model, const QString& text) {
         TvsQLearningGraph* graph = model.createNewElement<TvsQLearningGraph>();
         fillCommon(graph, text);
         graph->setDescription(text);
         graph->setLearningGoalNode(text, QStringLiteral("0000000000000000000000f0"));
         model.commit<TvsQLearningGraph>(graph->getIdentifier(), false);
         return graph->getIdentifier();
       },
       [](TvsQLearningContentDataModel& model, const QString& id) {
         const TvsQLearningGraph* graph = model.getStore<TvsQLearningGraph>()->getBaseElement(id);
         return graph ? graph->getData() : QJsonObject();
       }},
      {"objective",
       [&](TvsQLearningContentDataModel& model, const QString& text) {
         TvsQSmartLearningAtom* atom = model.createNewElement<TvsQSmartLearningAtom>();
         fillCommon(atom, text);
         atom->setDescription(text);
         atom->setLearningAction(QStringLiteral("0000000000000000000000c9"), text, 0.25f);
         model.commit<TvsQSmartLearningAtom>(atom->getIdentifier(), false);
         return atom->getIdentifier();
       },
       [](TvsQLearningContentDataModel& model, const QString& id) {
         const TvsQSmartLearningAtom* atom = model.getStore<TvsQSmartLearningAtom>()->getBaseElement(id);
         return atom ? atom->getData() : QJsonObject();
       }},
      {"activity",
       [&](TvsQLearningContentDataModel& model, const QString& text) {
         TvsQLearningAction* action = model.createNewElement<TvsQLearningAction>();
         fillCommon(action, text);
         action->setDescription(text);
         action->getMaterialization()->setLearningMaterialNode(QStringLiteral("0000000000000000000000d9"), text, text,
                                                               {text}, {text});
         model.commit<TvsQLearningAction>(action->getIdentifier(), false);
         return action->getIdentifier();
       },
       [](TvsQLearningContentDataModel& model, const QString& id) {
         TvsQLearningAction* action = model.getStore<TvsQLearningAction>()->getBaseElement(id);
         return action ? action->getData() : QJsonObject();
       }},
  };

  logIn();
  struct Sent
  {
    QString label;
    int kind;
    QString id;
    QJsonObject object;
  };
  QList<Sent> sent;
  {
    TvsOpenApiRequestBuilder builder;
    pointBuilderAtServer(builder);
    TvsQLearningContentDataModel model(&mHandler, &builder);
    QList<bool> outcomes;
    const auto heard = [&](const TvsQDataElement*, const RequestMetaData& metaData) {
      outcomes.append(metaData.success);
    };
    QObject::connect(&model, &TvsQLearningContentDataModel::anonymousLearningGraphCommited, heard);
    QObject::connect(&model, &TvsQLearningContentDataModel::anonymousSmartLearningAtomCommited, heard);
    QObject::connect(&model, &TvsQLearningContentDataModel::anonymousLearningActionCommited, heard);
    for (const TextCase& text : texts) {
      for (int kind = 0; kind < int(std::size(kinds)); ++kind) {
        const QString label = QStringLiteral("%1 with %2 texts").arg(kinds[kind].name, text.name);
        outcomes.clear();
        const QString id = kinds[kind].create(model, text.text);
        ASSERT_TRUE(waitUntil([&]() { return !outcomes.isEmpty(); })) << label.toStdString();
        EXPECT_EQ(outcomes, QList<bool>{true}) << label.toStdString();
        sent.append(Sent{label, kind, id, kinds[kind].base(model, id)});
      }
    }
  }
  mHandler.finalize();
  mServer->stop();
  ASSERT_TRUE(mServer->start()) << mServer->getOutput().toStdString();
  mHandler.initialize();
  logIn();

  TvsOpenApiRequestBuilder builder;
  pointBuilderAtServer(builder);
  TvsQLearningContentDataModel model(&mHandler, &builder);
  for (const Sent& element : sent) {
    SCOPED_TRACE(element.label.toStdString());
    switch (element.kind) {
    case 0:
      model.request<TvsQLearningGraph>(element.id, true);
      break;
    case 1:
      model.request<TvsQSmartLearningAtom>(element.id, true);
      break;
    default:
      model.request<TvsQLearningAction>(element.id, true);
      break;
    }
    ASSERT_TRUE(waitUntil([&]() { return !kinds[element.kind].base(model, element.id).isEmpty(); }));
    const QJsonObject read = kinds[element.kind].base(model, element.id);
    EXPECT_EQ(QJsonDocument(read).toJson().toStdString(), QJsonDocument(element.object).toJson().toStdString());
  }

  // What was read back is what the server holds: a change made over it is stored, not refused
  // as made over another content.
  QList<bool> outcomes;
  const auto heard = [&](const TvsQDataElement*, const RequestMetaData& metaData) {
    outcomes.append(metaData.success);
  };
  QObject::connect(&model, &TvsQLearningContentDataModel::anonymousLearningGraphCommited, heard);
  QObject::connect(&model, &TvsQLearningContentDataModel::anonymousSmartLearningAtomCommited, heard);
  QObject::connect(&model, &TvsQLearningContentDataModel::anonymousLearningActionCommited, heard);
  for (const Sent& element : sent) {
    SCOPED_TRACE(element.label.toStdString());
    outcomes.clear();
    switch (element.kind) {
    case 0:
      model.getStore<TvsQLearningGraph>()->getLocalCopy(element.id)->setName(QStringLiteral("Changed"));
      model.commit<TvsQLearningGraph>(element.id, false);
      break;
    case 1:
      model.getStore<TvsQSmartLearningAtom>()->getLocalCopy(element.id)->setName(QStringLiteral("Changed"));
      model.commit<TvsQSmartLearningAtom>(element.id, false);
      break;
    default:
      model.getStore<TvsQLearningAction>()->getLocalCopy(element.id)->setName(QStringLiteral("Changed"));
      model.commit<TvsQLearningAction>(element.id, false);
      break;
    }
    ASSERT_TRUE(waitUntil([&]() { return !outcomes.isEmpty(); }));
    EXPECT_EQ(outcomes, QList<bool>{true});
  }
}

TEST_F(TvsContentServerProgramTest, ALoginWithWrongCredentialsGetsNoToken)
{
  // Failed logins are not counted here, so that every row reaches the comparison of the
  // credentials and the right ones are then taken at once.
  mServer.reset();
  mServer = std::make_unique<TvsContentServerProcess>(dataFolder(), cUser, cPassword);
  ASSERT_TRUE(mServer->start({QStringLiteral("--login-window"), QStringLiteral("0")}))
      << mServer->getOutput().toStdString();
  struct Row
  {
    const char* name;
    QString user;
    QString password;
  };
  const Row rows[] = {
      {"wrong password", cUser, QStringLiteral("c0rrect-h0rsf")},
      {"password prefix", cUser, QStringLiteral("c0rrect")},
      {"other user", QStringLiteral("editor"), cPassword},
      {"empty password", cUser, QString()},
      {"empty user", QString(), cPassword},
      {"password and a NUL", cUser, cPassword + QChar(0)},
      {"user and a NUL", cUser + QChar(0), cPassword},
      {"very long password", cUser, cPassword.repeated(100000)},
      {"very long user", cUser.repeated(200000), cPassword},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ReplyCollector::Reply reply = login(row.user, row.password);
    EXPECT_FALSE(reply.success);
    EXPECT_FALSE(reply.document.object().contains(QStringLiteral("user_token")));
  }
  // The server still logs its user in, and no password tried is kept in its output or its files.
  const QString token = logIn();
  EXPECT_FALSE(token.isEmpty());
  std::vector<QByteArray> secrets = {cPassword.toUtf8(), token.toUtf8()};
  for (const Row& row : rows)
    if (!row.password.isEmpty())
      secrets.push_back(row.password.toUtf8());
  const QByteArray output = mServer->getOutput();
  for (const QByteArray& secret : secrets) {
    EXPECT_FALSE(output.contains(secret)) << secret.left(40).toStdString();
  }
  for (QDirIterator files(dataFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); files.hasNext();) {
    QFile file(files.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray bytes = file.readAll();
    for (const QByteArray& secret : secrets) {
      EXPECT_FALSE(bytes.contains(secret)) << file.fileName().toStdString();
    }
  }
}

// A login whose body names no user and password is a malformed request (400), told apart from
// credentials refused (401), and not counted as a failed login.
TEST_F(TvsContentServerProgramTest, ALoginBodyWithoutCredentialsIsMalformed)
{
  struct Row
  {
    const char* name;
    QByteArray body;
    int status;
  };
  const Row rows[] = {
      {"empty body", QByteArray(), 400},
      {"not JSON", "username=author&password=x", 400},
      {"cut JSON", R"({"username": "author", "password": "x")", 400},
      {"an array", R"(["author", "x"])", 400},
      {"a string", R"("author")", 400},
      {"no password", R"({"username": "author"})", 400},
      {"no user name", R"({"password": "x"})", 400},
      {"a password not a string", R"({"username": "author", "password": 12})", 400},
      {"a null password", R"({"username": "author", "password": null})", 400},
      {"a password in an array", R"({"username": "author", "password": ["x"]})", 400},
      {"a user name not a string", R"({"username": ["author"], "password": "x"})", 400},
      {"names in capitals", R"({"Username": "author", "Password": "x"})", 400},
      {"wrong password", loginBody(cUser, QStringLiteral("x")), 401},
      {"empty user name and password", loginBody(QString(), QString()), 401},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const HttpAnswer answer = postLogin(*mServer, row.body);
    EXPECT_EQ(answer.status, row.status) << answer.body.toStdString();
    EXPECT_FALSE(answer.body.contains("user_token"));
  }
  // Counted as failures, the malformed logins naming the user would have the right one refused.
  const HttpAnswer answer = postLogin(*mServer, loginBody(cUser, cPassword));
  EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
}

// Failed logins are counted per user name and for all names together: past the limit a login is
// answered 429 with "Retry-After" and its password not checked, the right one included, while
// another name is still served; a success forgets the name's failures.
TEST(TvsContentServerProgram, FailedLoginsBeyondTheLimitAreRefusedUnchecked)
{
  struct Attempt
  {
    QString user;
    QString password;
    int status;
  };
  const QString wrong = QStringLiteral("guess");
  const Attempt fail{cUser, wrong, 401};
  const Attempt succeed{cUser, cPassword, 200};
  const Attempt refused{cUser, cPassword, 429};
  const auto other = [&](int i, int status) { return Attempt{QStringLiteral("editor%1").arg(i), wrong, status}; };
  struct Row
  {
    const char* name;
    std::vector<Attempt> attempts;
  };
  std::vector<Attempt> allNames;
  for (int name = 0; name < 5; ++name)
    for (int i = 0; i < 4; ++i)
      allNames.push_back(other(name, 401));
  allNames.push_back(refused);
  allNames.push_back(other(9, 429));
  const Row rows[] = {
      {"one name", {fail, fail, fail, fail, fail, refused, {cUser, wrong, 429}, other(0, 401), refused}},
      {"one name, a long one",
       {{cUser.repeated(5000), wrong, 401},
        {cUser.repeated(5000), wrong, 401},
        {cUser.repeated(5000), wrong, 401},
        {cUser.repeated(5000), wrong, 401},
        {cUser.repeated(5000), wrong, 401},
        {cUser.repeated(5000), cPassword, 429},
        succeed}},
      {"a success between", {fail, fail, fail, fail, succeed, fail, fail, fail, fail, succeed}},
      {"all names together", allNames},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QTemporaryDir root;
    TvsContentServerProcess server(root.path() + QStringLiteral("/data"), cUser, cPassword);
    // A window far longer than the attempts take on any machine.
    ASSERT_TRUE(server.start({QStringLiteral("--login-window"), QStringLiteral("3600000")}))
        << server.getOutput().toStdString();
    int number = 0;
    for (const Attempt& attempt : row.attempts) {
      SCOPED_TRACE(++number);
      const HttpAnswer answer = postLogin(server, loginBody(attempt.user, attempt.password));
      EXPECT_EQ(answer.status, attempt.status) << answer.body.toStdString();
      EXPECT_EQ(answer.body.contains("user_token"), attempt.status == 200);
      const QByteArray retryAfter = answer.header("Retry-After");
      if (attempt.status == 429) {
        bool isNumber = false;
        const int seconds = retryAfter.toInt(&isNumber);
        EXPECT_TRUE(isNumber && seconds >= 1 && seconds <= 3600) << retryAfter.toStdString();
      } else {
        EXPECT_TRUE(retryAfter.isEmpty());
      }
    }
  }
}

// Once the window has moved past the failures, the right password logs in again.
TEST(TvsContentServerProgram, ALoginRefusedForFailuresIsAcceptedOnceTheWindowHasPassed)
{
  QTemporaryDir root;
  TvsContentServerProcess server(root.path() + QStringLiteral("/data"), cUser, cPassword);
  ASSERT_TRUE(server.start({QStringLiteral("--login-window"), QStringLiteral("1000")}))
      << server.getOutput().toStdString();
  for (int i = 0; i < 5; ++i) {
    const int status = postLogin(server, loginBody(cUser, QStringLiteral("guess"))).status;
    // Refused for the earlier failures on a machine slow enough; never accepted.
    EXPECT_TRUE(status == 401 || status == 429) << status;
  }
  QList<int> statuses;
  EXPECT_TRUE(waitUntil([&]() {
    statuses.append(postLogin(server, loginBody(cUser, cPassword)).status);
    return statuses.last() == 200;
  })) << statuses.last();
  for (const int status : statuses) {
    EXPECT_TRUE(status == 200 || status == 429) << status;
  }
}

TEST_F(TvsContentServerProgramTest, ElementRequestsNeedATokenOfALogin)
{
  const QString token = logIn();
  const QString otherLogin = logIn();
  EXPECT_NE(token, otherLogin);
  EXPECT_EQ(token.size(), 64);

  struct Row
  {
    const char* name;
    QList<QPair<QByteArray, QByteArray>> headers;
    int status;
  };
  const Row rows[] = {
      {"no credentials", {}, 401},
      {"empty credentials", {{"X-User-Token", ""}, {"X-User-Path", ""}}, 401},
      {"token without path", {{"X-User-Token", token.toUtf8()}}, 401},
      {"made-up token", {{"X-User-Token", QByteArray(64, 'a')}, {"X-User-Path", cUserPath.toUtf8()}}, 403},
      {"token prefix", {{"X-User-Token", token.left(63).toUtf8()}, {"X-User-Path", cUserPath.toUtf8()}}, 403},
      {"other path", {{"X-User-Token", token.toUtf8()}, {"X-User-Path", "users/editor"}}, 403},
      {"first login", {{"X-User-Token", token.toUtf8()}, {"X-User-Path", cUserPath.toUtf8()}}, 200},
      {"second login", {{"X-User-Token", otherLogin.toUtf8()}, {"X-User-Path", cUserPath.toUtf8()}}, 200},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const HttpAnswer answer = fetch(mServer->getServerUrl("la"), row.headers);
    EXPECT_EQ(answer.status, row.status) << answer.body.toStdString();
    if (row.status != 200) {
      EXPECT_FALSE(answer.body.contains("Fold paper strips"));
    }
  }

  // Neither the password nor a token ever reaches the program's output.
  const QByteArray output = mServer->getOutput();
  EXPECT_FALSE(output.contains(cPassword.toUtf8()));
  EXPECT_FALSE(output.contains(token.toUtf8()));
  EXPECT_FALSE(output.contains(otherLogin.toUtf8()));
}

TEST_F(TvsContentServerProgramTest, RequestsThatCannotBeServedChangeNothing)
{
  const QString token = logIn();
  const QList<QPair<QByteArray, QByteArray>> credentials = {{"X-User-Token", token.toUtf8()},
                                                            {"X-User-Path", cUserPath.toUtf8()}};
  const QString lg = mServer->getServerUrl("lg");
  const QString la = mServer->getServerUrl("la");
  const QString action = QStringLiteral("5c0000000000000000000001");
  const QString unknown = QStringLiteral("0123456789abcdef01234567");
  struct Row
  {
    const char* name;
    QByteArray method;
    QString url;
    QByteArray body;
    int status;
  };
  const Row rows[] = {
      {"creation with a non-identifier", "POST", la, R"({"_id": "../../escape", "name": "x"})", 400},
      {"creation without identifier", "POST", la, R"({"name": "x"})", 400},
      {"creation of an existing element", "POST", la, R"({"_id": "5c0000000000000000000001"})", 409},
      {"body not JSON", "PUT", la + QLatin1Char('/') + action, "{", 400},
      {"body an array", "POST", lg + QStringLiteral("/postLG"), "[]", 400},
      {"update of an unknown element", "PUT", la + QLatin1Char('/') + unknown, R"({"name": "x"})", 404},
      {"update under another identifier", "PUT", lg + QStringLiteral("/putLG?id=") + cGraphId,
       R"({"_id": "0123456789abcdef01234567"})", 400},
      {"update without id", "PUT", lg + QStringLiteral("/putLG"), R"({"lg_name": "x"})", 400},
      {"read of an unknown element", "GET", lg + QStringLiteral("/getLG?id=") + unknown, QByteArray(), 404},
      {"wrong method", "DELETE", la + QLatin1Char('/') + action, QByteArray(), 405},
      {"operation of another kind", "GET", lg + QStringLiteral("/getSLA?id=") + cGraphId, QByteArray(), 404},
      {"unknown service", "GET", mServer->getBaseUrl() + QStringLiteral("/files/x"), QByteArray(), 404},
      {"login read", "GET", mServer->getLoginUrl(), QByteArray(), 405},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(send(row.method, row.url, credentials, row.body).status, row.status);
  }
  const HttpAnswer list = fetch(la, credentials);
  EXPECT_EQ(QJsonDocument::fromJson(list.body).array().size(), 3);
  const HttpAnswer graph = fetch(lg + QStringLiteral("/getLG?id=") + cGraphId, credentials);
  EXPECT_EQ(QJsonDocument::fromJson(graph.body).object().value(QStringLiteral("lg_name")).toString(),
            QStringLiteral("Fractions: first steps"));
  QDirIterator files(dataFolder(), QDir::Files, QDirIterator::Subdirectories);
  int count = 0;
  for (; files.hasNext(); files.next())
    ++count;
  EXPECT_EQ(count, 10);
}

// A method a path does not take is answered 405 with the methods it does take, so that a client
// can tell what it may send there.
TEST_F(TvsContentServerProgramTest, AMethodAPathDoesNotTakeIsAnsweredWithThoseItTakes)
{
  const QString token = logIn();
  const QList<QPair<QByteArray, QByteArray>> credentials = {{"X-User-Token", token.toUtf8()},
                                                            {"X-User-Path", cUserPath.toUtf8()}};
  const QString lg = mServer->getServerUrl("lg");
  const QString sla = mServer->getServerUrl("sla");
  const QString action = mServer->getServerUrl("la") + QStringLiteral("/5c0000000000000000000001");
  const QString graph = QStringLiteral("?id=") + cGraphId;
  struct Row
  {
    QString url;
    QList<QByteArray> methods; // each refused
    QByteArray allowed;
  };
  const Row rows[] = {
      {lg + QStringLiteral("/getLG") + graph, {"POST", "PUT", "DELETE"}, "GET"},
      {lg + QStringLiteral("/getLGs"), {"POST", "PUT"}, "GET"},
      {lg + QStringLiteral("/postLG"), {"GET", "PUT", "PATCH"}, "POST"},
      {lg + QStringLiteral("/putLG") + graph, {"GET", "POST"}, "PUT"},
      {sla + QStringLiteral("/getSLAs"), {"DELETE"}, "GET"},
      {sla + QStringLiteral("/postSLA"), {"PUT"}, "POST"},
      {mServer->getServerUrl("la"), {"PUT", "DELETE", "OPTIONS"}, "GET, POST"},
      {mServer->getServerUrl("lm"), {"PATCH"}, "GET, POST"},
      {action, {"POST", "DELETE"}, "GET, PUT"},
      {mServer->getLoginUrl(), {"GET", "PUT", "DELETE"}, "POST"},
  };
  for (const Row& row : rows) {
    for (const QByteArray& method : row.methods) {
      SCOPED_TRACE((method + ' ' + row.url.toUtf8()).toStdString());
      const HttpAnswer answer = send(method, row.url, credentials, "{}");
      EXPECT_EQ(answer.status, 405) << answer.body.toStdString();
      EXPECT_EQ(answer.header("Allow").toStdString(), row.allowed.toStdString());
    }
  }
  // An answer that refuses no method names none.
  EXPECT_TRUE(fetch(lg + QStringLiteral("/getLGs"), credentials).header("Allow").isEmpty());
}

TEST_F(TvsContentServerProgramTest, AnUpdateWithATagIsStoredOnlyOverTheContentThatTagNames)
{
  const QString token = logIn();
  const QList<QPair<QByteArray, QByteArray>> credentials = {{"X-User-Token", token.toUtf8()},
                                                            {"X-User-Path", cUserPath.toUtf8()}};
  const QString url = mServer->getServerUrl("la") + QStringLiteral("/5c0000000000000000000001");
  const auto stored = [&]() { return QJsonDocument::fromJson(fetch(url, credentials).body).object(); };
  const QByteArray olderTag = contentTag(stored());
  {
    // Another program's save after the reading that olderTag names.
    QJsonObject renamed = stored();
    renamed.insert(QStringLiteral("name"), QStringLiteral("Saved by another program"));
    ASSERT_EQ(send("PUT", url, credentials, QJsonDocument(renamed).toJson()).status, 200);
  }
  struct Row
  {
    const char* name;
    std::function<QByteArray()> tag; // empty: no "If-Match"
    int status;
  };
  const Row rows[] = {
      {"the tag of an older reading", [&]() { return olderTag; }, 412},
      {"a tag of no reading", []() { return QByteArray("\"0123\""); }, 412},
      {"the tag of what is stored", [&]() { return contentTag(stored()); }, 200},
      {"the tag of what is stored, spaced", [&]() { return " " + contentTag(stored()) + " "; }, 200},
      {"any content", []() { return QByteArray("*"); }, 200},
      {"no tag", []() { return QByteArray(); }, 200},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QList<QPair<QByteArray, QByteArray>> headers = credentials;
    const QByteArray tag = row.tag();
    if (!tag.isEmpty())
      headers.append({"If-Match", tag});
    QJsonObject update = stored();
    const QString before = update.value(QStringLiteral("name")).toString();
    const QString name = QStringLiteral("Saved with %1").arg(QLatin1String(row.name));
    update.insert(QStringLiteral("name"), name);
    const HttpAnswer answer = send("PUT", url, headers, QJsonDocument(update).toJson());
    EXPECT_EQ(answer.status, row.status);
    // A refused update changes nothing; a stored one answers with what it stored, whose tag is
    // the one a later update made over it carries.
    const QJsonObject held = stored();
    EXPECT_EQ(held.value(QStringLiteral("name")).toString().toStdString(),
              (row.status == 200 ? name : before).toStdString());
    if (row.status == 200) {
      EXPECT_EQ(contentTag(QJsonDocument::fromJson(answer.body).object()), contentTag(held));
    }
  }
}

TEST_F(TvsContentServerProgramTest, AnOversizedBodyIsRefusedBeforeItArrives)
{
  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), mServer->getPort());
  ASSERT_TRUE(socket.waitForConnected(30000));
  socket.write("POST /la HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 999999999\r\n\r\n{");
  QByteArray answer;
  ASSERT_TRUE(waitUntil([&]() {
    answer += socket.readAll();
    return socket.state() == QAbstractSocket::UnconnectedState || answer.contains("\r\n\r\n");
  }));
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 413 ")) << answer.toStdString();
}

// A body well within the request limit can hold an element whose file, indented by the depth of
// every value, would pass the element file limit, or even what one piece of memory holds:
// creating or updating it is refused as too large, nothing is stored, and the server serves on.
TEST_F(TvsContentServerProgramTest, AnElementTooLargeForItsFileIsRefusedAndTheServerServesOn)
{
  const QString token = logIn();
  const QList<QPair<QByteArray, QByteArray>> credentials = {{"X-User-Token", token.toUtf8()},
                                                            {"X-User-Path", cUserPath.toUtf8()}};
  const QString la = mServer->getServerUrl("la");
  const QString action = QStringLiteral("5c0000000000000000000001");
  const QString created = QStringLiteral("0123456789abcdef01234567");
  const QByteArray storedAction = fetch(la + QLatin1Char('/') + action, credentials).body;
  ASSERT_FALSE(storedAction.isEmpty());

  struct Row
  {
    const char* name;
    int depth;   // arrays around the empty ones
    int entries; // empty arrays at the bottom
  };
  const Row rows[] = {
      {"past the file limit", 100, 100000},
      {"past what a byte array holds", 500, 2000000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto body = [&](const QString& id) {
      QByteArray nested = QByteArray(row.depth, '[');
      for (int i = 0; i < row.entries; ++i)
        nested += i == 0 ? "[]" : ",[]";
      nested += QByteArray(row.depth, ']');
      return "{\"_id\": \"" + id.toUtf8() + "\", \"name\": \"Nested\", \"x\": " + nested + "}";
    };
    const HttpAnswer creation = send("POST", la, credentials, body(created));
    EXPECT_EQ(creation.status, 413) << creation.body.toStdString();
    const HttpAnswer update = send("PUT", la + QLatin1Char('/') + action, credentials, body(action));
    EXPECT_EQ(update.status, 413) << update.body.toStdString();

    EXPECT_EQ(fetch(la + QLatin1Char('/') + created, credentials).status, 404);
    const HttpAnswer kept = fetch(la + QLatin1Char('/') + action, credentials);
    EXPECT_EQ(kept.status, 200);
    EXPECT_EQ(kept.body, storedAction);
  }
  EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("/la/") + created + QStringLiteral(".json")));
}

// Whether the server program runs with AddressSanitizer: it is built so whenever this test is
// (the sanitizer build defines OV_ADDRESS_SANITIZER for test code it builds without it).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TVS_SERVER_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(OV_ADDRESS_SANITIZER)
#define TVS_SERVER_TEST_UNDER_ASAN 1
#endif
#ifdef TVS_SERVER_TEST_UNDER_ASAN
const bool cServerUnderAddressSanitizer = true;
#else
const bool cServerUnderAddressSanitizer = false;
#endif

// The resident memory of a process in bytes, from the system's record of it; 0 when unknown.
qint64 residentBytes(qint64 processId)
{
  QFile status(QStringLiteral("/proc/%1/status").arg(processId));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}

// A client that sends requests one after the other without reading the answers makes the server
// keep only a bounded backlog of answers: it reads that client no further until they have gone
// out (the client's sending stalls), and once the client reads, every request it sent is
// answered in full.
TEST_F(TvsContentServerProgramTest, AClientThatReadsNoAnswersIsReadNoFurtherUntilItDoes)
{
  const QString token = logIn();
  const QByteArray request = "GET /la HTTP/1.1\r\nHost: 127.0.0.1\r\nX-User-Token: " + token.toUtf8() +
                             "\r\nX-User-Path: " + cUserPath.toUtf8() + "\r\n\r\n";
  const qint64 before = residentBytes(mServer->getProcessId());
  ASSERT_GT(before, 0);

  struct Client
  {
    int fd = -1;
    qint64 sent = 0; // bytes of the request stream
    qint64 answers = 0;
    QByteArray tail; // the end of what was read, for an answer line cut between two reads
  };
  std::vector<Client> clients(2);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(mServer->getPort());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const QByteArray stream = request.repeated(256);
  for (Client& client : clients) {
    client.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(client.fd, 0);
    const int connected = ::connect(client.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ASSERT_TRUE(connected == 0 || errno == EINPROGRESS) << std::strerror(errno);
    // Sends until the server has taken nothing for a second.
    for (;;) {
      pollfd writable = {client.fd, POLLOUT, 0};
      if (::poll(&writable, 1, 1000) <= 0)
        break;
      const qint64 offset = client.sent % request.size();
      const ssize_t written =
          ::send(client.fd, stream.constData() + offset, size_t(stream.size() - offset), MSG_NOSIGNAL);
      ASSERT_TRUE(written > 0 || errno == EAGAIN) << std::strerror(errno);
      if (written > 0)
        client.sent += written;
    }
  }
  const qint64 backlog = residentBytes(mServer->getProcessId()) - before;
  // Under AddressSanitizer the server's freed answers stay in the allocator's quarantine (up
  // to a quarter of a gigabyte), so its resident memory says nothing of what it holds there:
  // that build checks only that every request is answered.
  if (!cServerUnderAddressSanitizer) {
    EXPECT_LT(backlog, 64 * 1024 * 1024) << "the server holds " << backlog
                                         << " bytes more for clients that read nothing";
  }

  // Reads everything, and sends the rest of a request cut off by the stall.
  const QByteArray statusLine = "HTTP/1.1 200 OK\r\n";
  std::vector<char> bytes(1024 * 1024);
  for (Client& client : clients) {
    const qint64 requests = (client.sent + request.size() - 1) / request.size();
    const qint64 total = requests * request.size();
    const bool answered = waitUntil([&]() {
      pollfd ready = {client.fd, short(POLLIN | (client.sent < total ? POLLOUT : 0)), 0};
      if (::poll(&ready, 1, 100) <= 0)
        return false;
      if ((ready.revents & POLLOUT) && client.sent < total) {
        const qint64 offset = client.sent % request.size();
        const ssize_t written =
            ::send(client.fd, request.constData() + offset, size_t(request.size() - offset), MSG_NOSIGNAL);
        if (written > 0)
          client.sent += written;
      }
      for (ssize_t got; (got = ::recv(client.fd, bytes.data(), bytes.size(), 0)) > 0;) {
        const QByteArray read = client.tail + QByteArray::fromRawData(bytes.data(), int(got));
        for (int at = read.indexOf(statusLine); at >= 0; at = read.indexOf(statusLine, at + statusLine.size()))
          ++client.answers;
        client.tail = read.right(statusLine.size() - 1);
      }
      return client.answers >= requests;
    });
    EXPECT_TRUE(answered) << client.answers << " answers to " << requests << " requests";
    EXPECT_EQ(client.answers, requests);
    ::close(client.fd);
  }
}

// Answers on one connection follow each other whatever the requests: the answer to a HEAD
// request has no body, so the one after it is read whole (a request refused for its
// credentials ends the connection, after an answer that has no body either).
TEST_F(TvsContentServerProgramTest, AnswersOnOneConnectionStayApartAfterAHeadRequest)
{
  const QString token = logIn();
  const QByteArray credentials = "X-User-Token: " + token.toUtf8() + "\r\nX-User-Path: " + cUserPath.toUtf8() + "\r\n";
  struct Row
  {
    const char* name;
    QByteArray target;
    QByteArray headers;
    bool keepsConnection;
  };
  const Row rows[] = {
      {"list of a kind", "/la", credentials, true},
      {"one element", "/lg/getLG?id=" + cGraphId.toUtf8(), credentials, true},
      {"without credentials", "/la", QByteArray(), false},
      {"login", "/auth/login", QByteArray(), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), mServer->getPort());
    ASSERT_TRUE(socket.waitForConnected(30000));
    socket.write("HEAD " + row.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + row.headers + "\r\n");
    socket.write("GET /lg/getLGs HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + credentials + "\r\n");
    QByteArray answers;
    ASSERT_TRUE(waitUntil([&]() {
      answers += socket.readAll();
      return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    answers += socket.readAll();
    const int headEnd = answers.indexOf("\r\n\r\n");
    ASSERT_GT(headEnd, 0) << answers.toStdString();
    EXPECT_TRUE(answers.startsWith("HTTP/1.1 ")) << answers.toStdString();
    const QByteArray second = answers.mid(headEnd + 4);
    if (row.keepsConnection) {
      EXPECT_TRUE(second.startsWith("HTTP/1.1 200 OK\r\n")) << answers.toStdString();
      EXPECT_TRUE(second.endsWith("\"lg_name\":\"Fractions: first steps\"}]}")) << second.toStdString();
    } else {
      EXPECT_TRUE(second.isEmpty()) << answers.toStdString();
    }
  }
}

// The bytes of every file below a folder, by path.
QMap<QString, QByteArray> filesBelow(const QString& folder)
{
  QMap<QString, QByteArray> files;
  for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly))
      files.insert(file.fileName(), file.readAll());
  }
  return files;
}

// Identifiers that name no element file: parent folders, encoded or not, absolute paths, NULs,
// other forms and very long texts, in every place a request carries one, are refused, and no
// file inside or outside the data folder is made or changed.
TEST_F(TvsContentServerProgramTest, IdentifiersThatTryToLeaveTheDataFolderReachNoFile)
{
  const QString token = logIn();
  const QByteArray credentials = "X-User-Token: " + token.toUtf8() + "\r\nX-User-Path: " + cUserPath.toUtf8() + "\r\n";
  {
    QFile outside(mRoot.path() + QStringLiteral("/outside.json"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(R"({"_id": "outside"})");
  }
  const QMap<QString, QByteArray> before = filesBelow(mRoot.path());

  // Each as it stands in a request target (still encoded) and as JSON text in a body.
  struct Identifier
  {
    QByteArray target;
    QByteArray json;
  };
  const Identifier identifiers[] = {
      {"..", "\"..\""},
      {"%2e%2e", "\"..\""},
      {"..%2f..%2foutside", "\"../../outside\""},
      {"%2e%2e%2F%2e%2e%2Foutside", "\"../../outside\""},
      {"%2Ftmp%2Foutside", "\"/tmp/outside\""},
      {"5c0000000000000000000001%00", "\"5c0000000000000000000001\\u0000\""},
      {"%00", "\"\\u0000\""},
      {"5C0000000000000000000001", "\"5C0000000000000000000001\""},
      {"5c0000000000000000000001.json", "\"5c0000000000000000000001.json\""},
      {"5c000000000000000000001", "\"5c000000000000000000001\""},
      {QByteArray(20000, 'a'), '"' + QByteArray(20000, 'a') + '"'},
  };
  struct Route
  {
    const char* name;
    QByteArray method;
    std::function<QByteArray(const Identifier&)> target;
    std::function<QByteArray(const Identifier&)> body;
  };
  const auto noBody = [](const Identifier&) { return QByteArray(); };
  const auto namedBody = [](const Identifier&) { return QByteArray(R"({"name": "x"})"); };
  const auto idBody = [](const Identifier& id) { return R"({"lg_name": "x", "_id": )" + id.json + "}"; };
  const Route routes[] = {
      {"graph read", "GET", [](const Identifier& id) { return "/lg/getLG?id=" + id.target; }, noBody},
      {"atom read", "GET", [](const Identifier& id) { return "/sla/getSLA?id=" + id.target; }, noBody},
      {"action read", "GET", [](const Identifier& id) { return "/la/" + id.target; }, noBody},
      {"material read", "GET", [](const Identifier& id) { return "/lm/" + id.target; }, noBody},
      {"graph update", "PUT", [](const Identifier& id) { return "/lg/putLG?id=" + id.target; }, namedBody},
      {"action update", "PUT", [](const Identifier& id) { return "/la/" + id.target; }, namedBody},
      {"graph creation", "POST", [](const Identifier&) { return QByteArray("/lg/postLG"); }, idBody},
      {"action creation", "POST", [](const Identifier&) { return QByteArray("/la"); }, idBody},
  };
  for (const Route& route : routes) {
    for (const Identifier& id : identifiers) {
      SCOPED_TRACE(std::string(route.name) + " " + id.target.left(40).toStdString());
      const QByteArray body = route.body(id);
      QTcpSocket socket;
      socket.connectToHost(QStringLiteral("127.0.0.1"), mServer->getPort());
      ASSERT_TRUE(socket.waitForConnected(30000));
      socket.write(route.method + ' ' + route.target(id) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                   credentials + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
      QByteArray answer;
      ASSERT_TRUE(waitUntil([&]() {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
      }));
      answer += socket.readAll();
      EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 ") || answer.startsWith("HTTP/1.1 404 ")) << answer.toStdString();
    }
  }
  const QMap<QString, QByteArray> after = filesBelow(mRoot.path());
  EXPECT_EQ(after.keys(), before.keys());
  EXPECT_TRUE(after == before);
  // The server serves on.
  EXPECT_EQ(fetch(mServer->getServerUrl("la"), {{"X-User-Token", token.toUtf8()}, {"X-User-Path", cUserPath.toUtf8()}})
                .status,
            200);
}

// A web page whose name is made to resolve to this computer reaches the server as its own
// origin and may read what it answers: requests naming another host than this computer are
// refused before the login and the credentials are looked at, those naming it by its loopback
// address or name are served.
TEST_F(TvsContentServerProgramTest, OnlyRequestsNamingThisComputerAreServed)
{
  const QString token = logIn();
  const QByteArray port = QByteArray::number(mServer->getPort());
  const QByteArray loginBody =
      QJsonDocument(QJsonObject{{QStringLiteral("username"), cUser}, {QStringLiteral("password"), cPassword}}).toJson();
  struct Row
  {
    const char* name;
    QByteArray hostField; // the whole field, or nothing
    bool served;
  };
  const Row rows[] = {
      {"loopback address and port", "Host: 127.0.0.1:" + port + "\r\n", true},
      {"loopback address", "Host: 127.0.0.1\r\n", true},
      {"loopback name", "Host: localhost:" + port + "\r\n", true},
      {"loopback name in capitals", "Host: LocalHost:" + port + "\r\n", true},
      {"IPv6 loopback", "Host: [::1]:" + port + "\r\n", true},
      {"no host field", QByteArray(), true},
      {"another name", "Host: content.example:" + port + "\r\n", false},
      {"a name that starts like the address", "Host: 127.0.0.1.example:" + port + "\r\n", false},
      {"a name below localhost", "Host: localhost.example\r\n", false},
      {"another loopback address", "Host: 127.0.0.2:" + port + "\r\n", false},
      {"IPv6 loopback and more", "Host: [::1]x\r\n", false},
      {"an empty host", "Host: \r\n", false},
  };
  const auto ask = [&](const QByteArray& head, const QByteArray& body) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), mServer->getPort());
    EXPECT_TRUE(socket.waitForConnected(30000));
    socket.write(head + "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray answer;
    EXPECT_TRUE(waitUntil([&]() {
      answer += socket.readAll();
      return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    return answer + socket.readAll();
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QByteArray login = ask("POST /auth/login HTTP/1.1\r\n" + row.hostField, loginBody);
    EXPECT_EQ(login.startsWith("HTTP/1.1 200 "), row.served) << login.toStdString();
    EXPECT_EQ(login.contains("user_token"), row.served);
    const QByteArray list = ask("GET /la HTTP/1.1\r\n" + row.hostField + "X-User-Token: " + token.toUtf8() +
                                    "\r\nX-User-Path: " + cUserPath.toUtf8() + "\r\n",
                                QByteArray());
    EXPECT_TRUE(list.startsWith(row.served ? "HTTP/1.1 200 " : "HTTP/1.1 403 ")) << list.toStdString();
    EXPECT_EQ(list.contains("Fold paper strips"), row.served);
  }
}

// A request that its head alone refuses (no or refused credentials, another host, an unknown
// service) is answered as soon as the head has arrived, without the server holding the body it
// announces; the body is still read, so the client that goes on sending it loses no answer, and
// the connection then closes.
TEST_F(TvsContentServerProgramTest, ARequestRefusedByItsHeadIsAnsweredBeforeItsBody)
{
  const QByteArray path = "X-User-Path: " + cUserPath.toUtf8() + "\r\n";
  struct Row
  {
    const char* name;
    QByteArray head; // request line and fields, without the length and the blank line
    int status;
  };
  const Row rows[] = {
      {"no credentials", "PUT /la/5c0000000000000000000001 HTTP/1.1\r\nHost: 127.0.0.1\r\n", 401},
      {"a token never handed out",
       "PUT /la/5c0000000000000000000001 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-User-Token: " + QByteArray(64, 'a') + "\r\n" +
           path,
       403},
      {"another host", "POST /lg/postLG HTTP/1.1\r\nHost: content.example\r\n", 403},
      {"an unknown service", "POST /files HTTP/1.1\r\nHost: 127.0.0.1\r\n", 404},
  };
  const QByteArray body = QByteArray(4 * 1024 * 1024, ' ');
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), mServer->getPort());
    ASSERT_TRUE(socket.waitForConnected(30000));
    socket.write(row.head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body.left(16));
    QByteArray answer;
    ASSERT_TRUE(waitUntil([&]() {
      answer += socket.readAll();
      return answer.contains("\r\n\r\n");
    })) << "no answer before the body";
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 " + QByteArray::number(row.status) + ' ')) << answer.toStdString();
    EXPECT_TRUE(answer.contains("Connection: close\r\n"));
    socket.write(body.mid(16));
    EXPECT_TRUE(waitUntil([&]() {
      answer += socket.readAll();
      return socket.state() == QAbstractSocket::UnconnectedState;
    }));
  }
  // Logged-in requests and the login still take their bodies.
  const QString token = logIn();
  EXPECT_FALSE(token.isEmpty());
  const HttpAnswer update =
      send("PUT", mServer->getServerUrl("la") + QStringLiteral("/5c0000000000000000000001"),
           {{"X-User-Token", token.toUtf8()}, {"X-User-Path", cUserPath.toUtf8()}}, R"({"name": "Renamed"})");
  EXPECT_EQ(update.status, 200) << update.body.toStdString();
}

// Two clients write one element at once: the first has sent half of its update when the second
// sends a whole one. Each update is stored whole or not at all, in the order the updates end,
// never mixed; with the tag of the reading both were made from, the one that ends second is
// refused and the first one's content stays.
TEST_F(TvsContentServerProgramTest, TwoClientsWritingOneElementAtOnceNeverMixTheirContent)
{
  const QString token = logIn();
  const QByteArray credentials = "X-User-Token: " + token.toUtf8() + "\r\nX-User-Path: " + cUserPath.toUtf8() + "\r\n";
  const QString url = mServer->getServerUrl("la") + QStringLiteral("/5c0000000000000000000001");
  const auto stored = [&]() {
    return QJsonDocument::fromJson(
               fetch(url, {{"X-User-Token", token.toUtf8()}, {"X-User-Path", cUserPath.toUtf8()}}).body)
        .object();
  };
  const auto connect = [&](QTcpSocket& socket) {
    socket.connectToHost(QStringLiteral("127.0.0.1"), mServer->getPort());
    return socket.waitForConnected(5000);
  };
  const auto answerOf = [&](QTcpSocket& socket) {
    QByteArray answer;
    EXPECT_TRUE(waitUntil([&]() {
      answer += socket.readAll();
      return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    return answer + socket.readAll();
  };
  struct Row
  {
    const char* name;
    bool tagged; // both updates carry the tag of the same reading
    const char* slowStatus;
    bool slowKept; // the update that ends second is what is stored
  };
  const Row rows[] = {
      {"without tags", false, "HTTP/1.1 200 ", true},
      {"with the tag of one reading", true, "HTTP/1.1 412 ", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QJsonObject reading = stored();
    const QByteArray tag = row.tagged ? "If-Match: " + contentTag(reading) + "\r\n" : QByteArray();
    const auto update = [&](const QString& name, const QString& description) {
      QJsonObject changed = reading;
      changed.insert(QStringLiteral("name"), name);
      changed.insert(QStringLiteral("description"), description);
      const QByteArray body = QJsonDocument(changed).toJson();
      return "PUT /la/5c0000000000000000000001 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + credentials +
             tag + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    const QString slowName = QStringLiteral("Slow %1").arg(QLatin1String(row.name));
    const QString fastName = QStringLiteral("Fast %1").arg(QLatin1String(row.name));
    const QByteArray slow = update(slowName, QString(20000, QLatin1Char('s')));
    const QByteArray fast = update(fastName, QString(20000, QLatin1Char('f')));

    QTcpSocket slowClient;
    QTcpSocket fastClient;
    ASSERT_TRUE(connect(slowClient));
    ASSERT_TRUE(connect(fastClient));
    slowClient.write(slow.left(slow.size() / 2));
    ASSERT_TRUE(slowClient.waitForBytesWritten(5000));
    fastClient.write(fast);
    const QByteArray fastAnswer = answerOf(fastClient);
    EXPECT_TRUE(fastAnswer.startsWith("HTTP/1.1 200 ")) << fastAnswer.toStdString();
    slowClient.write(slow.mid(slow.size() / 2));
    const QByteArray slowAnswer = answerOf(slowClient);
    EXPECT_TRUE(slowAnswer.startsWith(row.slowStatus)) << slowAnswer.left(200).toStdString();

    const QJsonObject held = stored();
    EXPECT_EQ(held.value(QStringLiteral("name")).toString().toStdString(),
              (row.slowKept ? slowName : fastName).toStdString());
    EXPECT_EQ(held.value(QStringLiteral("description")).toString(),
              QString(20000, QLatin1Char(row.slowKept ? 's' : 'f')));
    EXPECT_EQ(held.value(QStringLiteral("lao_categories")), reading.value(QStringLiteral("lao_categories")));
  }
}

// A new element whose identifier another program has already used on the server (the model
// checks identifiers only against the elements it has loaded): saving it, as often as the author
// tries, never replaces that other element, and the author's element keeps its content.
TEST_F(TvsContentServerProgramTest, ANewElementWhoseIdentifierIsTakenNeverReplacesTheOtherElement)
{
  const QString token = logIn();
  const QList<QPair<QByteArray, QByteArray>> credentials = {{"X-User-Token", token.toUtf8()},
                                                            {"X-User-Path", cUserPath.toUtf8()}};
  TvsOpenApiRequestBuilder builder;
  pointBuilderAtServer(builder);
  TvsQLearningContentDataModel model(&mHandler, &builder);
  TvsQSmartLearningAtom* copy = model.createNewElement<TvsQSmartLearningAtom>();
  ASSERT_NE(copy, nullptr);
  const QString id = copy->getIdentifier();
  copy->setName(QStringLiteral("Adding fractions"));

  // Another program stores its own atom under that identifier first.
  const QJsonObject other{{QStringLiteral("_id"), id}, {QStringLiteral("SLA_NAME"), QStringLiteral("Not yours")}};
  ASSERT_EQ(send("POST", mServer->getServerUrl("sla") + QStringLiteral("/postSLA"), credentials,
                 QJsonDocument(other).toJson())
                .status,
            200);
  const QMap<QString, QByteArray> filesBefore = filesBelow(dataFolder());

  QList<RequestMetaData> commits;
  QObject::connect(&model, &TvsQLearningContentDataModel::smartLearningAtomCommited,
                   [&](const TvsQSmartLearningAtom*, const RequestMetaData& metaData) { commits.append(metaData); });
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    commits.clear();
    if (attempt == 2)
      model.getStore<TvsQSmartLearningAtom>()->getLocalCopy(id)->setDescription(QStringLiteral("Written since"));
    model.commit<TvsQSmartLearningAtom>(id, false);
    ASSERT_TRUE(waitUntil([&]() { return !commits.isEmpty(); }));
    EXPECT_FALSE(commits.first().success);
    EXPECT_TRUE(commits.first().error.contains(QStringLiteral("another element")))
        << commits.first().error.toStdString();
    EXPECT_EQ(filesBelow(dataFolder()), filesBefore);
    const HttpAnswer held = fetch(mServer->getServerUrl("sla") + QStringLiteral("/getSLA?id=") + id, credentials);
    EXPECT_EQ(QJsonDocument::fromJson(held.body).object(), other);
  }
  const TvsQSmartLearningAtom* base = model.getStore<TvsQSmartLearningAtom>()->getBaseElement(id);
  EXPECT_FALSE(base->isCommited());
  EXPECT_EQ(base->getName(), QStringLiteral("Adding fractions"));
  EXPECT_EQ(base->getDescription(), QStringLiteral("Written since"));
}

TEST(TvsContentServerProgram, RefusesToStartWithoutAUserAndAPassword)
{
  QTemporaryDir root;
  struct Row
  {
    const char* name;
    QString user;
    QString password;
  };
  const Row rows[] = {
      {"no password", cUser, QString()},
      {"no user", QString(), cPassword},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TvsContentServerProcess server(root.path() + QStringLiteral("/data"), row.user, row.password);
    EXPECT_FALSE(server.start());
    EXPECT_EQ(server.waitForExit(), 1);
    EXPECT_TRUE(server.getOutput().contains("a user name and a password are needed"));
  }
  // Nothing was created for a server that never started.
  EXPECT_FALSE(QDir(root.path() + QStringLiteral("/data")).exists());
}

// The process list shows a command line to every user of the machine: a password given there
// is refused, whether or not the environment holds one too, and the note says where it goes.
TEST(TvsContentServerProgram, RefusesAPasswordOnItsCommandLine)
{
  QTemporaryDir root;
  struct Row
  {
    const char* name;
    QString environmentPassword;
    QStringList arguments;
  };
  const QString shown = QStringLiteral("shown-to-all-9f3c");
  const Row rows[] = {
      {"password as the next argument", QString(), {QStringLiteral("--password"), shown}},
      {"password after an equals sign", QString(), {QStringLiteral("--password=") + shown}},
      {"password in the environment as well", cPassword, {QStringLiteral("--password"), shown}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TvsContentServerProcess server(root.path() + QStringLiteral("/data"), cUser, row.environmentPassword);
    EXPECT_FALSE(server.start(row.arguments));
    EXPECT_EQ(server.waitForExit(), 1);
    const QByteArray output = server.getOutput();
    EXPECT_TRUE(output.contains("--password is not taken")) << output.toStdString();
    EXPECT_TRUE(output.contains("put the password in TVS_CONTENT_SERVER_PASSWORD")) << output.toStdString();
    EXPECT_FALSE(output.contains(shown.toUtf8()));
  }
  EXPECT_FALSE(QDir(root.path() + QStringLiteral("/data")).exists());
}

TEST(TvsContentServerProgram, RefusesALoginWindowThatIsNoNumberFromZero)
{
  QTemporaryDir root;
  for (const char* value : {"-1", "a minute", "", "99999999999"}) {
    SCOPED_TRACE(value);
    TvsContentServerProcess server(root.path() + QStringLiteral("/data"), cUser, cPassword);
    EXPECT_FALSE(server.start({QStringLiteral("--login-window"), QString::fromLatin1(value)}));
    EXPECT_EQ(server.waitForExit(), 1);
    const QByteArray output = server.getOutput();
    EXPECT_TRUE(output.contains("the login window must be a number from 0")) << output.toStdString();
  }
  EXPECT_FALSE(QDir(root.path() + QStringLiteral("/data")).exists());
}

TEST(TvsContentServerProgram, TakesTheUserFromItsCommandLine)
{
  QTemporaryDir root;
  TvsContentServerProcess server(root.path() + QStringLiteral("/data"), QString(), cPassword);
  ASSERT_TRUE(server.start({QStringLiteral("--user"), cUser})) << server.getOutput().toStdString();
  TvsQNetworkRequestHandler handler;
  handler.initialize();
  ReplyCollector collector;
  QMetaMethod method = getMetaMethod(&collector, "replyReceived(const QUrl&, const QJsonDocument&, bool)");
  handler.sendPostRequest(
      QUrl(server.getLoginUrl()),
      QJsonDocument(QJsonObject{{QStringLiteral("password"), cPassword}, {QStringLiteral("username"), cUser}}),
      &collector, method);
  ASSERT_TRUE(waitUntil([&]() { return !collector.replies.isEmpty(); }));
  EXPECT_TRUE(collector.replies.first().success);
  EXPECT_FALSE(collector.replies.first().document.object().value(QStringLiteral("user_token")).toString().isEmpty());
  handler.finalize();
}

// A login on a kept-open connection, as raw bytes.
QByteArray keptOpenLogin()
{
  const QByteArray body =
      QJsonDocument(QJsonObject{{QStringLiteral("password"), cPassword}, {QStringLiteral("username"), cUser}})
          .toJson(QJsonDocument::Compact);
  return "POST /auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Sends the bytes and waits for one whole answer (its head and the body its length names).
QByteArray askOn(QTcpSocket& socket, const QByteArray& bytes)
{
  socket.write(bytes);
  QByteArray answer;
  waitUntil([&]() {
    answer += socket.readAll();
    const int headEnd = answer.indexOf("\r\n\r\n");
    if (headEnd < 0)
      return socket.state() == QAbstractSocket::UnconnectedState;
    const int length = answer.toLower().indexOf("content-length:");
    const int bodySize = length < 0 ? 0 : answer.mid(length + 15).split('\r').first().trimmed().toInt();
    return answer.size() >= headEnd + 4 + bodySize || socket.state() == QAbstractSocket::UnconnectedState;
  });
  return answer;
}

// Connections that bring no complete request are closed after the idle time-out, whatever
// they sent before, so that held connections do not stay for ever.
TEST(TvsContentServerProgram, AConnectionWithoutACompleteRequestIsClosedAfterTheIdleTimeOut)
{
  QTemporaryDir root;
  TvsContentServerProcess server(root.path() + QStringLiteral("/data"), cUser, cPassword);
  ASSERT_TRUE(server.start({QStringLiteral("--idle-timeout"), QStringLiteral("300")}))
      << server.getOutput().toStdString();
  struct Row
  {
    const char* name;
    QByteArray answered; // a request answered first, on the same connection
    QByteArray partial;  // then sent without its end
  };
  const Row rows[] = {
      {"nothing sent", QByteArray(), QByteArray()},
      {"part of a head", QByteArray(), "GET /lg/getLGs HTTP/1.1\r\nHost: 127.0.0.1\r\n"},
      {"a head without its body", QByteArray(), "POST /auth/login HTTP/1.1\r\nContent-Length: 100\r\n\r\n{"},
      {"idle after an answer", keptOpenLogin(), QByteArray()},
      {"part of a second request", keptOpenLogin(), "GET /la HTTP/1.1\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.getPort());
    ASSERT_TRUE(socket.waitForConnected(30000));
    if (!row.answered.isEmpty()) {
      const QByteArray answer = askOn(socket, row.answered);
      EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 ")) << answer.toStdString();
    }
    socket.write(row.partial);
    EXPECT_TRUE(waitUntil([&]() {
      socket.readAll();
      return socket.state() == QAbstractSocket::UnconnectedState;
    }));
  }
  // The server serves on.
  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), server.getPort());
  ASSERT_TRUE(socket.waitForConnected(30000));
  EXPECT_TRUE(askOn(socket, keptOpenLogin()).startsWith("HTTP/1.1 200 "));
}

// Beyond the connections allowed at once, a new one is answered 503 and closed; those open are
// served on, and once one of them closes a new one is served again.
TEST(TvsContentServerProgram, AConnectionBeyondTheLimitIsRefusedAndTheOthersServeOn)
{
  QTemporaryDir root;
  TvsContentServerProcess server(root.path() + QStringLiteral("/data"), cUser, cPassword);
  ASSERT_TRUE(server.start({QStringLiteral("--idle-timeout"), QStringLiteral("0"), QStringLiteral("--max-connections"),
                            QStringLiteral("4")}))
      << server.getOutput().toStdString();
  const auto connect = [&](QTcpSocket& socket) {
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.getPort());
    return socket.waitForConnected(5000);
  };
  std::vector<std::unique_ptr<QTcpSocket>> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(std::make_unique<QTcpSocket>());
    ASSERT_TRUE(connect(*held.back()));
    EXPECT_TRUE(askOn(*held.back(), keptOpenLogin()).startsWith("HTTP/1.1 200 "));
  }
  {
    QTcpSocket beyond;
    ASSERT_TRUE(connect(beyond));
    // Nothing is sent: the refusal comes at once, before any request.
    const QByteArray answer = askOn(beyond, QByteArray());
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 503 ")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("too many open connections"));
    EXPECT_TRUE(waitUntil([&]() { return beyond.state() == QAbstractSocket::UnconnectedState; }));
  }
  for (auto& socket : held)
    EXPECT_TRUE(askOn(*socket, keptOpenLogin()).startsWith("HTTP/1.1 200 "));

  held.front()->disconnectFromHost();
  held.erase(held.begin());
  EXPECT_TRUE(waitUntil([&]() {
    QTcpSocket again;
    return connect(again) && askOn(again, keptOpenLogin()).startsWith("HTTP/1.1 200 ");
  }));
}

// How spawnServer starts the server besides its standard input (/dev/null) and output (a file).
struct SpawnSettings
{
  // The descriptor that becomes the standard error; -1 keeps this process's.
  int standardError = -1;
  // A signal set at its default action in the server, and one blocked in it; 0 for none.
  int defaultSignal = 0;
  int blockedSignal = 0;
};

// Starts the server program on the data folder with this test's account in its environment (and
// no other account variable), its standard output written to `output`; posix_spawn's answer.
int spawnServer(const QByteArray& folder, const QByteArray& output, const SpawnSettings& settings, pid_t& child)
{
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (settings.standardError >= 0)
    posix_spawn_file_actions_adddup2(&actions, settings.standardError, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  short flags = 0;
  sigset_t defaults;
  sigemptyset(&defaults);
  if (settings.defaultSignal != 0) {
    sigaddset(&defaults, settings.defaultSignal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    flags |= POSIX_SPAWN_SETSIGDEF;
  }
  sigset_t blocked;
  sigemptyset(&blocked);
  if (settings.blockedSignal != 0) {
    sigaddset(&blocked, settings.blockedSignal);
    posix_spawnattr_setsigmask(&attributes, &blocked);
    flags |= POSIX_SPAWN_SETSIGMASK;
  }
  posix_spawnattr_setflags(&attributes, flags);

  const QByteArray program = TvsContentServerProcess::getProgramPath().toLocal8Bit();
  std::vector<char*> argv{const_cast<char*>(program.constData()), const_cast<char*>("--data"),
                          const_cast<char*>(folder.constData()), nullptr};
  std::vector<QByteArray> variables{"TVS_CONTENT_SERVER_USER=" + cUser.toUtf8(),
                                    "TVS_CONTENT_SERVER_PASSWORD=" + cPassword.toUtf8()};
  std::vector<char*> envp;
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (std::strncmp(*variable, "TVS_CONTENT_SERVER_", 19) != 0)
      envp.push_back(*variable);
  for (QByteArray& variable : variables)
    envp.push_back(variable.data());
  envp.push_back(nullptr);
  const int spawned = posix_spawn(&child, program.constData(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return spawned;
}

// The server's notes (files it skips) and its listening line go to streams that are often
// pipes: a reader that has gone loses them, and the server goes on to serve (SIGPIPE at its
// default would end it before it listens). Its standard error is a pipe whose reading end is
// closed first, its standard output a file, and SIGPIPE at its default, whatever this process
// has made of it.
TEST(TvsContentServerProgram, NotesToAGoneReaderLeaveTheServerServing)
{
  QTemporaryDir root;
  const QString data = root.path() + QStringLiteral("/data");
  ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/sla")));
  QFile skipped(data + QStringLiteral("/sla/element.json"));
  ASSERT_TRUE(skipped.open(QIODevice::WriteOnly));
  skipped.write("{}");
  skipped.close();
  const QByteArray output = (root.path() + QStringLiteral("/output.txt")).toLocal8Bit();

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  SpawnSettings settings;
  settings.standardError = ends[1];
  settings.defaultSignal = SIGPIPE;
  pid_t child = 0;
  const int spawned = spawnServer(data.toLocal8Bit(), output, settings, child);
  ::close(ends[1]);
  ASSERT_EQ(spawned, 0);

  int status = 0;
  bool ended = false;
  QByteArray written;
  EXPECT_TRUE(waitUntil([&]() {
    ended = ::waitpid(child, &status, WNOHANG) == child;
    QFile file(QString::fromLocal8Bit(output));
    if (file.open(QIODevice::ReadOnly))
      written = file.readAll();
    return ended || written.endsWith('\n');
  }));
  if (ended)
    ADD_FAILURE() << "the server ended"
                  << (WIFSIGNALED(status) ? " by signal " + std::to_string(WTERMSIG(status)) : std::string());
  ASSERT_FALSE(ended);
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("^Listening on http://127\\.0\\.0\\.1:(\\d+)\n$"))
          .match(QString::fromUtf8(written));
  EXPECT_TRUE(match.hasMatch()) << written.toStdString();

  // It serves: a login gets a token.
  TvsQNetworkRequestHandler handler;
  handler.initialize();
  ReplyCollector collector;
  QMetaMethod method = getMetaMethod(&collector, "replyReceived(const QUrl&, const QJsonDocument&, bool)");
  handler.sendPostRequest(
      QUrl(QStringLiteral("http://127.0.0.1:%1/auth/login").arg(match.captured(1))),
      QJsonDocument(QJsonObject{{QStringLiteral("password"), cPassword}, {QStringLiteral("username"), cUser}}),
      &collector, method);
  EXPECT_TRUE(waitUntil([&]() { return !collector.replies.isEmpty(); }));
  EXPECT_TRUE(!collector.replies.isEmpty() && collector.replies.first().success);
  handler.finalize();

  ::kill(child, SIGTERM);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// A SIGTERM that comes before the server's event loop runs, even one its starter left blocked,
// ends it normally once it has started to listen: the signal is neither lost (the server would
// serve on) nor taken at its default (it would end without its normal end). The server is
// started with SIGTERM blocked and sent one at once, so the signal waits for the server to take
// it in.
TEST(TvsContentServerProgram, ASignalBeforeTheEventLoopEndsTheServerNormally)
{
  QTemporaryDir root;
  const QByteArray folder = (root.path() + QStringLiteral("/data")).toLocal8Bit();
  const QByteArray output = (root.path() + QStringLiteral("/output.txt")).toLocal8Bit();
  SpawnSettings settings;
  settings.blockedSignal = SIGTERM;
  pid_t child = 0;
  const int spawned = spawnServer(folder, output, settings, child);
  ASSERT_EQ(spawned, 0);
  ::kill(child, SIGTERM);

  int status = 0;
  bool ended = false;
  EXPECT_TRUE(waitUntil([&]() { return ended = ::waitpid(child, &status, WNOHANG) == child; }))
      << "the server serves on";
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                              : "status " + std::to_string(status));
  QFile file(QString::fromLocal8Bit(output));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("Listening on http://127.0.0.1:")) << "it ended after it listened";
}

} // namespace

#include "TvsContentServerProgramTest.moc"
