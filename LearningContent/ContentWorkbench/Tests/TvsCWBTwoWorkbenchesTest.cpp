// Two authors, each in a main widget of their own with a session of their own, working on one
// content server program: what one saves, the other's later save does not undo without that
// author being told, and what each tab shows is what its save stores.

#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "Core/TvsQLearningGraph.h"
#include "Core/TvsQSmartLearningAtom.h"
#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEditorView.h"
#include "QGraphEditor/OvQGraphNode.h"
#include "SmartLearningAtomEditor/TvsQLearningActionItemWidget.h"
#include "TvsCWBServerProgramSession.h"
#include "EditionToolsCommon/TvsQDataElementListWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Talvessa;
using Talvessa::Testing::waitUntil;

// Named, for the test programs are built as one unit with the other tests of the folder.
namespace TvsCWBTwoWorkbenches {

const QString cUser = QStringLiteral("author");
const QString cPassword = QStringLiteral("two-benches-pa55");
const QString cScenarioId = Talvessa::Testing::sampleScenarioId();
const QString cObjectiveId = Talvessa::Testing::sampleObjectiveId();

QString activityId()
{
  return Talvessa::Testing::sampleActionId();
}

// One author's program: its own session on the server, data model and main widget, and the
// notices its tabs and its main widget gave.
struct Author
{
  TvsQNetworkRequestHandler handler;
  TvsOpenApiRequestBuilder builder;
  std::unique_ptr<TvsQLearningContentDataModel> model;
  std::unique_ptr<TvsQCWBMainWidget> widget;
  QStringList notices;

  void start(const TvsContentServerProcess& server)
  {
    handler.initialize();
    const QJsonObject credentials = server.logIn();
    handler.setAuthCredentials(credentials.value(QStringLiteral("user_token")).toString(),
                               credentials.value(QStringLiteral("user_path")).toString());
    builder.setServerUrl(server.getServerUrl("lg"), DT_LEARNING_GRAPH);
    builder.setServerUrl(server.getServerUrl("sla"), DT_SMART_LEARNING_ATOM);
    builder.setServerUrl(server.getServerUrl("la"), DT_LEARNING_ACTION);
    builder.setServerUrl(server.getServerUrl("lm"), DT_LEARNING_MATERIAL);
    model = std::make_unique<TvsQLearningContentDataModel>(&handler, &builder);
    widget = std::make_unique<TvsQCWBMainWidget>(model.get());
    widget->resize(1024, 768);
    widget->show();
  }

  void stop()
  {
    if (widget)
      widget->closeAllTabs();
    widget.reset();
    model.reset();
    handler.finalize();
  }

  // The editor of that class open on the identifier once its element shows; its notices are
  // collected. Null when none came.
  TvsQContentEditorWidgetInterface* open(DataType kind, const QString& id, const char* className)
  {
    widget->contentEditionRequestedSlot(kind, id);
    TvsQContentEditorWidgetInterface* editor = nullptr;
    const bool shown = waitUntil([&] {
      editor = nullptr;
      for (auto* candidate : widget->findChildren<TvsQContentEditorWidgetInterface*>())
        if (candidate->inherits(className) && candidate->getContentId() == id && candidate->isVisible())
          editor = candidate;
      return editor != nullptr &&
             editor->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"))->isVisible() &&
             (kind != DT_SMART_LEARNING_ATOM || !editor->findChildren<TvsQLearningActionItemWidget*>().isEmpty());
    });
    if (!shown)
      return nullptr;
    QApplication::processEvents();
    QObject::connect(editor, &TvsQContentEditorWidgetInterface::notifyInformation,
                     [this](const QString& message) { notices.append(message); });
    return editor;
  }

  bool anyCommitInFlight() const
  {
    return model->getStore<TvsQLearningAction>()->isCommitInFlight(activityId()) ||
           model->getStore<TvsQSmartLearningAtom>()->isCommitInFlight(cObjectiveId) ||
           model->getStore<TvsQLearningGraph>()->isCommitInFlight(cScenarioId);
  }

  // Clicks Save Everything and waits for its report; the report's text.
  QString saveEverything()
  {
    auto* notice = widget->findChild<QLabel*>(QStringLiteral("mNotificationText"));
    if (notice != nullptr)
      notice->clear();
    QTest::mouseClick(widget->findChild<QPushButton*>(QStringLiteral("mSaveEverythingButton")), Qt::LeftButton);
    waitUntil([&] {
      notice = widget->findChild<QLabel*>(QStringLiteral("mNotificationText"));
      return !anyCommitInFlight() && notice != nullptr && notice->text().startsWith(QStringLiteral("Save Everything"));
    });
    return notice != nullptr ? notice->text() : QString();
  }

  // Clicks the editor's save button; the notice that answered it, or empty.
  QString save(QWidget* editor)
  {
    const int before = notices.size();
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("mSaveButton")), Qt::LeftButton);
    if (!waitUntil([&] { return notices.size() > before; }, 60000))
      return QString();
    return notices.last();
  }
};

// What the server holds, read over HTTP with a login of its own.
class ServerReading
{
public:
  explicit ServerReading(const TvsContentServerProcess& server)
    : mServer(server)
  {
    const QJsonObject credentials = server.logIn();
    mToken = credentials.value(QStringLiteral("user_token")).toString().toUtf8();
    mUserPath = credentials.value(QStringLiteral("user_path")).toString().toUtf8();
  }

  QJsonObject activity() { return get(QUrl(mServer.getServerUrl("la") + QStringLiteral("/") + activityId())); }
  QJsonObject objective()
  {
    return get(QUrl(mServer.getServerUrl("sla") + QStringLiteral("/getSLA?id=") + cObjectiveId));
  }
  QJsonObject scenario() { return get(QUrl(mServer.getServerUrl("lg") + QStringLiteral("/getLG?id=") + cScenarioId)); }

private:
  QJsonObject get(const QUrl& url)
  {
    QNetworkRequest request(url);
    request.setRawHeader("X-User-Token", mToken);
    request.setRawHeader("X-User-Path", mUserPath);
    QNetworkReply* reply = mManager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    delete reply;
    return object;
  }

  const TvsContentServerProcess& mServer;
  QNetworkAccessManager mManager;
  QByteArray mToken;
  QByteArray mUserPath;
};

class TvsCWBTwoWorkbenchesTest : public Talvessa::Testing::TvsCWBServerProgramTest
{
protected:
  TvsCWBTwoWorkbenchesTest()
    : TvsCWBServerProgramTest(cUser, cPassword)
  {
  }

  void SetUp() override
  {
    TvsCWBServerProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // The fixture's own widget stays out of the way; the two authors work in theirs.
    mWidget->hide();
    mFirst.start(*mServer);
    mSecond.start(*mServer);
    mHeld = std::make_unique<ServerReading>(*mServer);
  }

  void TearDown() override
  {
    mFirst.stop();
    mSecond.stop();
    TvsCWBServerProgramTest::TearDown();
  }

  Author mFirst;
  Author mSecond;
  std::unique_ptr<ServerReading> mHeld;
};

TEST_F(TvsCWBTwoWorkbenchesTest, SavingEverythingOnBothSidesKeepsTheFirstUntilTheSecondIsTold)
{
  struct Tabs
  {
    TvsQContentEditorWidgetInterface* activity;
    TvsQContentEditorWidgetInterface* objective;
    TvsQContentEditorWidgetInterface* scenario;
  };
  const auto openAll = [](Author& author) {
    Tabs tabs{author.open(DT_LEARNING_ACTION, activityId(), "Talvessa::TvsQLearningActionEditorWidget"),
              author.open(DT_SMART_LEARNING_ATOM, cObjectiveId, "Talvessa::TvsQSmartLearningAtomEditorWidget"),
              author.open(DT_LEARNING_GRAPH, cScenarioId, "Talvessa::TvsQLearningGraphEditorWidget")};
    return tabs;
  };
  const Tabs first = openAll(mFirst);
  const Tabs second = openAll(mSecond);
  for (const Tabs& tabs : {first, second}) {
    ASSERT_NE(tabs.activity, nullptr);
    ASSERT_NE(tabs.objective, nullptr);
    ASSERT_NE(tabs.scenario, nullptr);
  }
  const auto edit = [](const Tabs& tabs, const QString& who) {
    type(label(tabs.activity, "mDescriptionWidget"), who + QStringLiteral(" folds strips"));
    type(label(tabs.objective, "mDescriptionWidget"), who + QStringLiteral(" halves"));
    type(label(tabs.scenario, "mDescriptionWidget"), who + QStringLiteral(" fractions"));
  };
  edit(first, QStringLiteral("First"));
  edit(second, QStringLiteral("Second"));

  const QString firstReport = mFirst.saveEverything();
  EXPECT_TRUE(firstReport.contains(QStringLiteral("all saved on server"))) << firstReport.toStdString();
  const auto heldDescriptions = [&] {
    return QStringList{mHeld->activity().value(QStringLiteral("description")).toString(),
                       mHeld->objective().value(QStringLiteral("SLA_DESCR")).toString(),
                       mHeld->scenario().value(QStringLiteral("lg_descr")).toString()};
  };
  const QStringList firstWords{QStringLiteral("First folds strips"), QStringLiteral("First halves"),
                               QStringLiteral("First fractions")};
  EXPECT_EQ(heldDescriptions(), firstWords);

  // The second author's everything goes over the first's: each save is refused and told.
  const QString secondReport = mSecond.saveEverything();
  EXPECT_TRUE(secondReport.contains(QStringLiteral("not saved on server"))) << secondReport.toStdString();
  EXPECT_EQ(heldDescriptions(), firstWords);
  for (auto* tab : {second.activity, second.objective, second.scenario})
    EXPECT_TRUE(tab->hasUnsavedChanges()) << tab->metaObject()->className();

  // Told, the second author saves everything again, and it replaces the first's.
  const QString again = mSecond.saveEverything();
  EXPECT_TRUE(again.contains(QStringLiteral("all saved on server"))) << again.toStdString();
  EXPECT_EQ(heldDescriptions(), (QStringList{QStringLiteral("Second folds strips"), QStringLiteral("Second halves"),
                                             QStringLiteral("Second fractions")}));
  for (auto* tab : {second.activity, second.objective, second.scenario})
    EXPECT_FALSE(tab->hasUnsavedChanges()) << tab->metaObject()->className();
}

// What a scenario or an objective shows of the element it draws or lists.
QString drawnName(QWidget* scenario, const QString& id)
{
  auto* view = scenario->findChild<OvApplication::OvQGraphEditorView*>(QStringLiteral("mGraphEditorWidget"));
  for (OvApplication::OvQGraphNode* node : view->getGraph()->getAllNodes())
    if (node->getData().toMap().value(QStringLiteral("Id")).toString() == id)
      return node->getParams().shapeParams.text;
  return QStringLiteral("<no node>");
}

QString rowName(QWidget* objective, const QString& id)
{
  for (auto* row : objective->findChildren<TvsQLearningActionItemWidget*>())
    if (row->getLearningActionId() == id)
      return Talvessa::Testing::shownText(row->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"))
                                              ->findChild<QLabel*>(QStringLiteral("mLabel")));
  return QStringLiteral("<no row>");
}

std::string text(const QJsonObject& object)
{
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// The other author renames, in its own tab, the objective this author's untouched scenario
// draws, or the activity this author's untouched objective lists; that author's scenario (or
// objective) open or not, which then saves the new name too. Read again here (the browser of
// the tab refreshed), this author's tab shows the new name but holds no change of this author's:
// nothing to ask on closing, and Save Everything sends nothing over what the server holds, nor
// is refused for a change this author never made.
TEST_F(TvsCWBTwoWorkbenchesTest, AnElementRenamedElsewhereIsNoChangeOfTheTabThatShowsIt)
{
  struct Case
  {
    bool activity;
    bool otherHasTheHolderOpen;
    const char* name;
  };
  const Case cases[] = {{false, false, "Halves, named on their own"},
                        {false, true, "Halves, named with the scenario"},
                        {true, false, "Strips, named on their own"},
                        {true, true, "Strips, named with the objective"}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    mFirst.stop();
    mSecond.stop();
    mFirst.start(*mServer);
    mSecond.start(*mServer);
    const QString renamed = QString::fromUtf8(row.name);
    const DataType holderKind = row.activity ? DT_SMART_LEARNING_ATOM : DT_LEARNING_GRAPH;
    const char* holderClass =
        row.activity ? "Talvessa::TvsQSmartLearningAtomEditorWidget" : "Talvessa::TvsQLearningGraphEditorWidget";
    const QString holderId = row.activity ? cObjectiveId : cScenarioId;
    const DataType renamedKind = row.activity ? DT_LEARNING_ACTION : DT_SMART_LEARNING_ATOM;
    const char* renamedClass =
        row.activity ? "Talvessa::TvsQLearningActionEditorWidget" : "Talvessa::TvsQSmartLearningAtomEditorWidget";
    const QString renamedId = row.activity ? activityId() : cObjectiveId;

    auto* holder = mFirst.open(holderKind, holderId, holderClass);
    auto* own = mFirst.open(renamedKind, renamedId, renamedClass);
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(own, nullptr);
    if (row.otherHasTheHolderOpen) {
      ASSERT_NE(mSecond.open(holderKind, holderId, holderClass), nullptr);
    }
    auto* other = mSecond.open(renamedKind, renamedId, renamedClass);
    ASSERT_NE(other, nullptr);
    type(label(other, "mNameWidget"), renamed);
    const QString saved = mSecond.saveEverything();
    ASSERT_TRUE(saved.contains(QStringLiteral("saved on server")) && !saved.contains(QStringLiteral("not saved")))
        << saved.toStdString();
    const QJsonObject heldHolder = row.activity ? mHeld->objective() : mHeld->scenario();

    auto* browser = holder->findChild<TvsQDataElementListWidget*>(
        row.activity ? QStringLiteral("mLearningActionBrowser") : QStringLiteral("mSmartLearningAtomBrowser"));
    ASSERT_NE(browser, nullptr);
    QTest::mouseClick(browser->findChild<QPushButton*>(QStringLiteral("mRefreshButton")), Qt::LeftButton);
    auto* ownName = label(own, "mNameWidget")->findChild<QLabel*>(QStringLiteral("mLabel"));
    ASSERT_TRUE(waitUntil([&] { return ownName->text() == renamed; })) << ownName->text().toStdString();
    ASSERT_TRUE(waitUntil([&] {
      return !mFirst.model->isReadInFlight<TvsQSmartLearningAtom>(cObjectiveId) &&
             !mFirst.model->isReadInFlight<TvsQLearningAction>(activityId());
    }));
    QApplication::processEvents();

    EXPECT_EQ((row.activity ? rowName(holder, renamedId) : drawnName(holder, renamedId)).toStdString(),
              renamed.toStdString());
    EXPECT_FALSE(own->hasUnsavedChanges());
    EXPECT_FALSE(holder->hasUnsavedChanges());
    EXPECT_EQ(mFirst.saveEverything().toStdString(), "Save Everything: nothing to save.");
    EXPECT_EQ(text(row.activity ? mHeld->objective() : mHeld->scenario()), text(heldHolder));
  }
}

} // namespace TvsCWBTwoWorkbenches
