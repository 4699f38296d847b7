// One element open in two tabs of an author's main widget against the content server program:
// an objective in its own tab and drawn in its scenario's, an activity in its own tab and as a
// row of its objective's. A discard in one tab gives back only what that tab changed: what the
// author changed since in the other tab stays there, and the other tab's save stores it.

#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "Core/TvsQLearningGraph.h"
#include "Core/TvsQSmartLearningAtom.h"
#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEditorView.h"
#include "QGraphEditor/OvQGraphNode.h"
#include "SmartLearningAtomEditor/TvsQLearningActionItemWidget.h"
#include "TvsCWBServerProgramSession.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QLabel>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Talvessa;
using Talvessa::Testing::ModalAnswer;
using Talvessa::Testing::waitUntil;

// Named, for the test programs are built as one unit with the other tests of the folder.
namespace TvsCWBOneElementInTwoTabs {

const QString cUser = QStringLiteral("author");
const QString cPassword = QStringLiteral("two-tabs-pa55");
const QString cScenarioId = Talvessa::Testing::sampleScenarioId();
const QString cObjectiveId = Talvessa::Testing::sampleObjectiveId();
const QString cObjectiveName = QStringLiteral("Halves and quarters");
const QString cActivityName = QStringLiteral("Fold paper strips");

class TvsCWBOneElementInTwoTabsTest : public Talvessa::Testing::TvsCWBServerProgramTest
{
protected:
  TvsCWBOneElementInTwoTabsTest()
    : TvsCWBServerProgramTest(cUser, cPassword)
  {
  }

  // The editor of that class open on the identifier, once its element has come and shows; its
  // notices are collected in mNotices. Null when none came.
  TvsQContentEditorWidgetInterface* openEditor(DataType kind, const QString& id, const char* className)
  {
    mWidget->contentEditionRequestedSlot(kind, id);
    TvsQContentEditorWidgetInterface* editor = nullptr;
    const bool shown = waitUntil([&] {
      editor = nullptr;
      for (auto* candidate : mWidget->findChildren<TvsQContentEditorWidgetInterface*>())
        if (candidate->inherits(className) && candidate->getContentId() == id)
          editor = candidate;
      return editor != nullptr && label(editor, "mNameWidget")->isVisible() &&
             (kind != DT_LEARNING_GRAPH || nodeOf(editor, cObjectiveId) != nullptr) &&
             (kind != DT_SMART_LEARNING_ATOM || rowOf(editor, cActivityId()) != nullptr);
    });
    if (!shown)
      return nullptr;
    QApplication::processEvents();
    QObject::connect(editor, &TvsQContentEditorWidgetInterface::notifyInformation,
                     [this](const QString& message) { mNotices.append(message); });
    return editor;
  }

  static QString cActivityId() { return Talvessa::Testing::sampleActionId(); }

  static OvApplication::OvQGraphEditorView* view(QWidget* scenario)
  {
    return scenario->findChild<OvApplication::OvQGraphEditorView*>(QStringLiteral("mGraphEditorWidget"));
  }

  static OvApplication::OvQGraphNode* nodeOf(QWidget* scenario, const QString& id)
  {
    for (OvApplication::OvQGraphNode* node : view(scenario)->getGraph()->getAllNodes())
      if (node->getData().toMap().value(QStringLiteral("Id")).toString() == id)
        return node;
    return nullptr;
  }

  static TvsQLearningActionItemWidget* rowOf(QWidget* objective, const QString& id)
  {
    for (auto* row : objective->findChildren<TvsQLearningActionItemWidget*>())
      if (row->getLearningActionId() == id)
        return row;
    return nullptr;
  }

  // Renames the objective through its node's menu in the scenario's tab.
  static void renameInScenario(QWidget* scenario, const QString& name)
  {
    ModalAnswer naming(
        [name](QWidget* modal) {
          auto* edit = modal->findChild<QLineEdit*>();
          edit->selectAll();
          QTest::keyClicks(edit, name);
          Talvessa::Testing::clickStandardButton(modal, QDialogButtonBox::Ok);
        },
        "QInputDialog");
    bool chosen = false;
    std::function<void()> choose = [&]() {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) {
        QTimer::singleShot(5, choose);
        return;
      }
      for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Rename")) {
          chosen = true;
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
          return;
        }
      menu->close();
    };
    QTimer::singleShot(0, choose);
    OvApplication::OvQGraphEditorView* graphView = view(scenario);
    const QPoint at = graphView->mapFromScene(nodeOf(scenario, cObjectiveId)->scenePos());
    QTest::mouseClick(graphView->viewport(), Qt::RightButton, {}, at);
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(waitUntil([&] { return naming.shown() && QApplication::activeModalWidget() == nullptr; }));
  }

  // Closes the editor's tab through its close button, answering the question with `answer`.
  void closeAnswering(QWidget* editor, QMessageBox::StandardButton answer)
  {
    auto* tabs = mWidget->findChild<QTabWidget*>(QStringLiteral("mTabWidget"));
    const int index = tabs->indexOf(editor);
    ASSERT_GE(index, 0);
    ModalAnswer asking(
        [answer](QWidget* modal) {
          auto* box = qobject_cast<QMessageBox*>(modal);
          ASSERT_NE(box, nullptr);
          QTest::mouseClick(box->button(answer), Qt::LeftButton);
        },
        "QMessageBox");
    QWidget* close = tabs->tabBar()->tabButton(index, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(asking.shown()) << "closing asked nothing";
    EXPECT_EQ(tabs->indexOf(editor), -1);
  }

  // What the server holds under that kind's read (for example "sla/getSLA?id=..").
  QJsonObject held(const char* kind, const QString& path)
  {
    const QJsonObject credentials = mServer->logIn();
    QNetworkRequest request(QUrl(mServer->getServerUrl(kind) + QStringLiteral("/") + path));
    request.setRawHeader("X-User-Token", credentials.value(QStringLiteral("user_token")).toString().toUtf8());
    request.setRawHeader("X-User-Path", credentials.value(QStringLiteral("user_path")).toString().toUtf8());
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    delete reply;
    return object;
  }
  // The status of an update sent to that kind's address.
  int put(const char* kind, const QString& path, const QJsonObject& element)
  {
    const QJsonObject credentials = mServer->logIn();
    QNetworkRequest request(QUrl(mServer->getServerUrl(kind) + QStringLiteral("/") + path));
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("X-User-Token", credentials.value(QStringLiteral("user_token")).toString().toUtf8());
    request.setRawHeader("X-User-Path", credentials.value(QStringLiteral("user_path")).toString().toUtf8());
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.put(request, QJsonDocument(element).toJson());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
  }
  QString heldObjectiveName()
  {
    return held("sla", QStringLiteral("getSLA?id=") + cObjectiveId).value(QStringLiteral("SLA_NAME")).toString();
  }
  QString heldActivityName() { return held("la", cActivityId()).value(QStringLiteral("name")).toString(); }

  static QString shownLabel(QWidget* widget)
  {
    auto* text = widget->findChild<QLabel*>(QStringLiteral("mLabel"));
    return text != nullptr ? Talvessa::Testing::shownText(text) : QStringLiteral("<no label>");
  }
};

// The objective renamed in the scenario's tab, then again in its own tab: discarding the
// scenario's changes keeps the name the author gave last, in the objective's tab, which saves it.
TEST_F(TvsCWBOneElementInTwoTabsTest, DiscardingTheScenarioKeepsTheNameGivenSinceInTheObjectivesTab)
{
  TvsQContentEditorWidgetInterface* scenario =
      openEditor(DT_LEARNING_GRAPH, cScenarioId, "Talvessa::TvsQLearningGraphEditorWidget");
  ASSERT_NE(scenario, nullptr);
  TvsQContentEditorWidgetInterface* objective =
      openEditor(DT_SMART_LEARNING_ATOM, cObjectiveId, "Talvessa::TvsQSmartLearningAtomEditorWidget");
  ASSERT_NE(objective, nullptr);
  auto* objectives = mModel->getStore<TvsQSmartLearningAtom>();

  renameInScenario(scenario, QStringLiteral("Halves, as the scenario names them"));
  ASSERT_EQ(objectives->findLocalCopy(cObjectiveId)->getName(), QStringLiteral("Halves, as the scenario names them"));
  type(label(objective, "mNameWidget"), QStringLiteral("Halves, named in their own tab"));
  EXPECT_TRUE(scenario->hasUnsavedChanges());
  EXPECT_TRUE(objective->hasUnsavedChanges());

  closeAnswering(scenario, QMessageBox::Discard);
  EXPECT_EQ(heldObjectiveName(), cObjectiveName);
  // The objective's tab shows the name it was given there, and holds it as unsaved.
  EXPECT_EQ(objectives->findLocalCopy(cObjectiveId)->getName().toStdString(),
            QStringLiteral("Halves, named in their own tab").toStdString());
  EXPECT_EQ(shownLabel(label(objective, "mNameWidget")), QStringLiteral("Halves, named in their own tab"));
  EXPECT_TRUE(objective->hasUnsavedChanges());
  EXPECT_TRUE(save(objective).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
  EXPECT_EQ(heldObjectiveName(), QStringLiteral("Halves, named in their own tab"));

  // Renamed in the scenario again and discarded there alone: the name saved stays.
  scenario = openEditor(DT_LEARNING_GRAPH, cScenarioId, "Talvessa::TvsQLearningGraphEditorWidget");
  ASSERT_NE(scenario, nullptr);
  renameInScenario(scenario, QStringLiteral("Halves once more"));
  closeAnswering(scenario, QMessageBox::Discard);
  EXPECT_EQ(objectives->findLocalCopy(cObjectiveId)->getName().toStdString(),
            QStringLiteral("Halves, named in their own tab").toStdString());
  EXPECT_EQ(shownLabel(label(objective, "mNameWidget")), QStringLiteral("Halves, named in their own tab"));
  EXPECT_FALSE(objective->hasUnsavedChanges());
  EXPECT_EQ(heldObjectiveName(), QStringLiteral("Halves, named in their own tab"));
}

// The activity renamed in its objective's row, then again in its own tab: discarding the
// objective's changes keeps the activity's own tab's name, which that tab saves.
TEST_F(TvsCWBOneElementInTwoTabsTest, DiscardingTheObjectiveKeepsTheNameGivenSinceInTheActivitysTab)
{
  TvsQContentEditorWidgetInterface* objective =
      openEditor(DT_SMART_LEARNING_ATOM, cObjectiveId, "Talvessa::TvsQSmartLearningAtomEditorWidget");
  ASSERT_NE(objective, nullptr);
  TvsQContentEditorWidgetInterface* activity =
      openEditor(DT_LEARNING_ACTION, cActivityId(), "Talvessa::TvsQLearningActionEditorWidget");
  ASSERT_NE(activity, nullptr);
  auto* activities = mModel->getStore<TvsQLearningAction>();

  type(label(rowOf(objective, cActivityId()), "mNameWidget"), QStringLiteral("Fold strips, as the row names it"));
  ASSERT_EQ(activities->findLocalCopy(cActivityId())->getName(), QStringLiteral("Fold strips, as the row names it"));
  type(label(activity, "mNameWidget"), QStringLiteral("Fold strips, named in its own tab"));
  EXPECT_EQ(shownLabel(label(rowOf(objective, cActivityId()), "mNameWidget")),
            QStringLiteral("Fold strips, named in its own tab"));

  closeAnswering(objective, QMessageBox::Discard);
  EXPECT_EQ(heldActivityName(), cActivityName);
  EXPECT_EQ(activities->findLocalCopy(cActivityId())->getName().toStdString(),
            QStringLiteral("Fold strips, named in its own tab").toStdString());
  EXPECT_EQ(shownLabel(label(activity, "mNameWidget")), QStringLiteral("Fold strips, named in its own tab"));
  EXPECT_TRUE(activity->hasUnsavedChanges());
  EXPECT_TRUE(save(activity).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
  EXPECT_EQ(heldActivityName(), QStringLiteral("Fold strips, named in its own tab"));
  EXPECT_FALSE(activity->hasUnsavedChanges());
}

// The objective renamed in its own tab shows so in the scenario's; discarded there, the scenario
// draws and holds the stored name again, and neither tab has anything left to save.
TEST_F(TvsCWBOneElementInTwoTabsTest, ARenameDiscardedInTheObjectivesTabLeavesTheScenarioAsStored)
{
  TvsQContentEditorWidgetInterface* scenario =
      openEditor(DT_LEARNING_GRAPH, cScenarioId, "Talvessa::TvsQLearningGraphEditorWidget");
  ASSERT_NE(scenario, nullptr);
  TvsQContentEditorWidgetInterface* objective =
      openEditor(DT_SMART_LEARNING_ATOM, cObjectiveId, "Talvessa::TvsQSmartLearningAtomEditorWidget");
  ASSERT_NE(objective, nullptr);
  const auto drawnName = [&] { return nodeOf(scenario, cObjectiveId)->getParams().shapeParams.text.toStdString(); };

  type(label(objective, "mNameWidget"), QStringLiteral("Halves, renamed and dropped"));
  EXPECT_EQ(drawnName(), "Halves, renamed and dropped");
  closeAnswering(objective, QMessageBox::Discard);
  EXPECT_EQ(drawnName(), cObjectiveName.toStdString());
  EXPECT_FALSE(scenario->hasUnsavedChanges());
  // Saving the scenario sends nothing: the server keeps the objective as it was.
  const QString notice = save(scenario);
  EXPECT_FALSE(notice.isEmpty());
  EXPECT_EQ(heldObjectiveName().toStdString(), cObjectiveName.toStdString());
}

// A name given in one tab shows in every other tab of the element, in its header and on its tab.
TEST_F(TvsCWBOneElementInTwoTabsTest, ANameGivenInOneTabShowsInTheOthers)
{
  TvsQContentEditorWidgetInterface* scenario =
      openEditor(DT_LEARNING_GRAPH, cScenarioId, "Talvessa::TvsQLearningGraphEditorWidget");
  ASSERT_NE(scenario, nullptr);
  TvsQContentEditorWidgetInterface* objective =
      openEditor(DT_SMART_LEARNING_ATOM, cObjectiveId, "Talvessa::TvsQSmartLearningAtomEditorWidget");
  ASSERT_NE(objective, nullptr);
  TvsQContentEditorWidgetInterface* activity =
      openEditor(DT_LEARNING_ACTION, cActivityId(), "Talvessa::TvsQLearningActionEditorWidget");
  ASSERT_NE(activity, nullptr);
  auto* tabs = mWidget->findChild<QTabWidget*>(QStringLiteral("mTabWidget"));
  // The whole title, which the bar may show shortened.
  const auto tabText = [&](QWidget* editor) {
    return tabs->tabBar()->tabData(tabs->indexOf(editor)).toString().toStdString();
  };

  renameInScenario(scenario, QStringLiteral("Halves from the scenario"));
  EXPECT_EQ(shownLabel(label(objective, "mNameWidget")).toStdString(), "Halves from the scenario");
  EXPECT_NE(tabText(objective).find("Halves from the scenario"), std::string::npos) << tabText(objective);

  type(label(rowOf(objective, cActivityId()), "mNameWidget"), QStringLiteral("Strips from the row"));
  EXPECT_EQ(shownLabel(label(activity, "mNameWidget")).toStdString(), "Strips from the row");
  EXPECT_NE(tabText(activity).find("Strips from the row"), std::string::npos) << tabText(activity);

  type(label(objective, "mNameWidget"), QStringLiteral("Halves from their tab"));
  EXPECT_EQ(nodeOf(scenario, cObjectiveId)->getParams().shapeParams.text.toStdString(), "Halves from their tab");
}

// Edits of one activity and one objective made in three tabs, saved with everything: the server
// holds each edit, the objective's record and the scenario's node name what they were
// named, the degrees stay, and no tab asks anything on closing.
TEST_F(TvsCWBOneElementInTwoTabsTest, SavingEverythingStoresTheEditsOfEveryTabAndLeavesNothingToAsk)
{
  TvsQContentEditorWidgetInterface* scenario =
      openEditor(DT_LEARNING_GRAPH, cScenarioId, "Talvessa::TvsQLearningGraphEditorWidget");
  ASSERT_NE(scenario, nullptr);
  TvsQContentEditorWidgetInterface* objective =
      openEditor(DT_SMART_LEARNING_ATOM, cObjectiveId, "Talvessa::TvsQSmartLearningAtomEditorWidget");
  ASSERT_NE(objective, nullptr);
  TvsQContentEditorWidgetInterface* activity =
      openEditor(DT_LEARNING_ACTION, cActivityId(), "Talvessa::TvsQLearningActionEditorWidget");
  ASSERT_NE(activity, nullptr);
  const QJsonObject storedObjective = held("sla", QStringLiteral("getSLA?id=") + cObjectiveId);

  renameInScenario(scenario, QStringLiteral("Halves, saved with everything"));
  type(label(rowOf(objective, cActivityId()), "mNameWidget"), QStringLiteral("Strips, saved with everything"));
  type(label(activity, "mDescriptionWidget"), QStringLiteral("Fold a strip in two, then in four."));

  QTest::mouseClick(mWidget->findChild<QPushButton*>(QStringLiteral("mSaveEverythingButton")), Qt::LeftButton);
  const auto inFlight = [&] {
    return mModel->getStore<TvsQLearningAction>()->isCommitInFlight(cActivityId()) ||
           mModel->getStore<TvsQSmartLearningAtom>()->isCommitInFlight(cObjectiveId) ||
           mModel->getStore<TvsQLearningGraph>()->isCommitInFlight(cScenarioId);
  };
  ASSERT_TRUE(waitUntil([&] {
    return !inFlight() && !scenario->hasUnsavedChanges() && !objective->hasUnsavedChanges() &&
           !activity->hasUnsavedChanges();
  })) << inFlight()
      << scenario->hasUnsavedChanges() << objective->hasUnsavedChanges() << activity->hasUnsavedChanges();

  const QJsonObject storedActivity = held("la", cActivityId());
  EXPECT_EQ(storedActivity.value(QStringLiteral("name")).toString().toStdString(), "Strips, saved with everything");
  EXPECT_EQ(storedActivity.value(QStringLiteral("description")).toString().toStdString(),
            "Fold a strip in two, then in four.");
  const QJsonObject savedObjective = held("sla", QStringLiteral("getSLA?id=") + cObjectiveId);
  EXPECT_EQ(savedObjective.value(QStringLiteral("SLA_NAME")).toString().toStdString(), "Halves, saved with everything");
  // The record names the activity as it is named now, at the degree it had.
  QJsonArray records = savedObjective.value(QStringLiteral("LEARNING_ACTIONS")).toArray();
  QJsonArray storedRecords = storedObjective.value(QStringLiteral("LEARNING_ACTIONS")).toArray();
  ASSERT_EQ(records.size(), storedRecords.size());
  for (int i = 0; i < records.size(); ++i) {
    const QJsonObject record = records[i].toObject();
    EXPECT_EQ(record.value(QStringLiteral("RELATION_DEGREE")),
              storedRecords[i].toObject().value(QStringLiteral("RELATION_DEGREE")));
    if (record.value(QStringLiteral("_id")).toString() == cActivityId()) {
      EXPECT_EQ(record.value(QStringLiteral("LA_NAME")).toString().toStdString(), "Strips, saved with everything");
    }
  }
  const QJsonObject savedScenario = held("lg", QStringLiteral("getLG?id=") + cScenarioId);
  for (const QJsonValue& vertex : savedScenario.value(QStringLiteral("vertices")).toArray())
    if (vertex.toObject().value(QStringLiteral("_id")).toString() == cObjectiveId) {
      EXPECT_EQ(vertex.toObject().value(QStringLiteral("label")).toString().toStdString(),
                "Halves, saved with everything");
    }

  // Nothing is left to ask about: each tab closes at once.
  auto* tabs = mWidget->findChild<QTabWidget*>(QStringLiteral("mTabWidget"));
  for (QWidget* editor :
       {static_cast<QWidget*>(activity), static_cast<QWidget*>(objective), static_cast<QWidget*>(scenario)}) {
    ModalAnswer asking([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QTest::mouseClick(tabs->tabBar()->tabButton(tabs->indexOf(editor), QTabBar::RightSide), Qt::LeftButton);
    EXPECT_FALSE(asking.shown()) << editor->metaObject()->className();
    EXPECT_EQ(tabs->indexOf(editor), -1) << editor->metaObject()->className();
  }
}

// An objective another program stored listing an activity that does not name it: open in its
// tab beside the activity's own, neither tab holds a change of the author's, so neither asks
// on closing nor sends anything.
TEST_F(TvsCWBOneElementInTwoTabsTest, AnActivityListedByAnObjectiveItDoesNotNameHoldsNoChangeInItsOwnTab)
{
  const QString addingId = QStringLiteral("5c0000000000000000000003");
  QJsonObject stored = held("sla", QStringLiteral("getSLA?id=") + cObjectiveId);
  QJsonArray records = stored.value(QStringLiteral("LEARNING_ACTIONS")).toArray();
  records.append(QJsonObject{{QStringLiteral("_id"), addingId},
                             {QStringLiteral("LA_NAME"), QStringLiteral("Add fractions on screen")},
                             {QStringLiteral("RELATION_DEGREE"), QStringLiteral("0.5")}});
  stored.insert(QStringLiteral("LEARNING_ACTIONS"), records);
  ASSERT_EQ(put("sla", QStringLiteral("putSLA?id=") + cObjectiveId, stored), 200);
  const QJsonObject storedActivity = held("la", addingId);

  for (const bool activityFirst : {true, false}) {
    SCOPED_TRACE(activityFirst ? "the activity's tab opened first" : "the objective's tab opened first");
    TvsQContentEditorWidgetInterface* activity = nullptr;
    if (activityFirst)
      activity = openEditor(DT_LEARNING_ACTION, addingId, "Talvessa::TvsQLearningActionEditorWidget");
    TvsQContentEditorWidgetInterface* objective =
        openEditor(DT_SMART_LEARNING_ATOM, cObjectiveId, "Talvessa::TvsQSmartLearningAtomEditorWidget");
    ASSERT_NE(objective, nullptr);
    ASSERT_NE(rowOf(objective, addingId), nullptr);
    if (!activityFirst)
      activity = openEditor(DT_LEARNING_ACTION, addingId, "Talvessa::TvsQLearningActionEditorWidget");
    ASSERT_NE(activity, nullptr);
    EXPECT_FALSE(objective->hasUnsavedChanges());
    EXPECT_FALSE(activity->hasUnsavedChanges());

    auto* tabs = mWidget->findChild<QTabWidget*>(QStringLiteral("mTabWidget"));
    for (QWidget* editor : {static_cast<QWidget*>(activity), static_cast<QWidget*>(objective)}) {
      ModalAnswer asking([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
      QTest::mouseClick(tabs->tabBar()->tabButton(tabs->indexOf(editor), QTabBar::RightSide), Qt::LeftButton);
      EXPECT_FALSE(asking.shown()) << editor->metaObject()->className();
      EXPECT_EQ(tabs->indexOf(editor), -1) << editor->metaObject()->className();
    }
  }
  // Nothing was sent: the activity still names only its own objective.
  EXPECT_EQ(held("la", addingId), storedActivity);

  // Nor does the scenario that draws the objective hold one.
  TvsQContentEditorWidgetInterface* scenario =
      openEditor(DT_LEARNING_GRAPH, cScenarioId, "Talvessa::TvsQLearningGraphEditorWidget");
  ASSERT_NE(scenario, nullptr);
  ASSERT_NE(openEditor(DT_SMART_LEARNING_ATOM, cObjectiveId, "Talvessa::TvsQSmartLearningAtomEditorWidget"), nullptr);
  EXPECT_FALSE(scenario->hasUnsavedChanges());

  // A change of the author's in the activity's tab is one, as ever.
  TvsQContentEditorWidgetInterface* activity =
      openEditor(DT_LEARNING_ACTION, addingId, "Talvessa::TvsQLearningActionEditorWidget");
  ASSERT_NE(activity, nullptr);
  type(label(activity, "mDescriptionWidget"), QStringLiteral("Add halves and quarters."));
  EXPECT_TRUE(activity->hasUnsavedChanges());
}

} // namespace TvsCWBOneElementInTwoTabs
