#include "TvsEditorTesting.h"

#include "EditionToolsCommon/TvsQDataElementListDialog.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQDataElementListWidget.h"
#include "PlatformLayer/Tests/OvRefusingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTranslator>

using namespace Talvessa;
using namespace Talvessa::Testing;

namespace {

const QString cGoalA = id(0xa1);
const QString cGoalB = id(0xa2);
const QString cAtom = id(0xb1);
const QString cGraph = id(0xc1);
const QString cOtherGraph = id(0xc2);

class TvsQLearningGraphEditorCommandsTest : public EditorTest
{
protected:
  QList<TvsTestContentServer::ReceivedRequest> graphWrites()
  {
    QList<TvsTestContentServer::ReceivedRequest> writes;
    for (const auto& request : mServer.requests())
      if ((request.method == "PUT" || request.method == "POST") && request.path.startsWith("/lg/"))
        writes.append(request);
    return writes;
  }

  void openEditedServerGraph()
  {
    putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}}, {},
             {{QStringLiteral("1"), 0.5f, cGoalA, cGoalB}});
    openAndWait(cGraph);
    mServer.clearRequests();
  }
};

TEST_F(TvsQLearningGraphEditorCommandsTest, SavingAChangedGraphSendsOnePutAndReportsTheReply)
{
  openEditedServerGraph();
  editedGraph()->setName(QStringLiteral("Fractions"));
  click("mSaveButton");
  // Nothing is reported before the server has answered.
  EXPECT_TRUE(mNotices.isEmpty());
  ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
  EXPECT_EQ(mNotices, QStringList{QStringLiteral("SUCCESS: Fractions has been successfully saved on server")});
  const auto writes = graphWrites();
  ASSERT_EQ(writes.size(), 1);
  EXPECT_EQ(writes[0].method, QByteArray("PUT"));
  EXPECT_EQ(writes[0].path, QByteArray("/lg/putLG"));
  EXPECT_EQ(writes[0].query, QByteArray("id=") + cGraph.toLatin1());
  EXPECT_EQ(writes[0].header("X-User-Token"), QByteArray("token-1"));
  EXPECT_EQ(writes[0].header("X-User-Path"), QByteArray("user-1"));
  EXPECT_EQ(writes[0].jsonObject().value(QStringLiteral("lg_name")).toString(), QStringLiteral("Fractions"));
  EXPECT_EQ(mServer.element(TvsTestContentServer::LearningGraphs, cGraph).value(QStringLiteral("lg_name")).toString(),
            QStringLiteral("Fractions"));

  // A refused save is reported as such.
  editedGraph()->setDescription(QStringLiteral("Halves and quarters"));
  mServer.failNext("PUT", 500, QByteArray("{\"error\": \"disk full\"}"));
  click("mSaveButton");
  ASSERT_TRUE(waitFor([&]() { return mNotices.size() == 2; }));
  EXPECT_EQ(mNotices[1],
            QStringLiteral("FAILURE: Fractions has not been saved on server (HTTP 500 Internal Server Error)"));
}

// Discarded while the editor stays (the window's close cancelled at a later tab), the drawing
// goes back with the graph: it drew the discarded node, no longer counted as a change.
TEST_F(TvsQLearningGraphEditorCommandsTest, DiscardingRedrawsTheGraphAsTheServerHoldsIt)
{
  openEditedServerGraph();
  ASSERT_EQ(drawing()->getAllNodes().size(), 2);
  editedGraph()->setLearningGoalNode(QStringLiteral("Count"), QStringLiteral("0123456789abcdef0123ffff"));
  ASSERT_TRUE(waitFor([&]() { return drawing()->getAllNodes().size() == 3; }));
  ASSERT_TRUE(mEditor->hasUnsavedChanges());
  Answer discard([](QWidget* modal) { clickButton(modal, QStringLiteral("Discard")); }, false, "QMessageBox");
  EXPECT_TRUE(mEditor->closeRequested());
  EXPECT_TRUE(discard.shown());
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
  EXPECT_EQ(drawing()->getAllNodes().size(), 2);
  EXPECT_TRUE(graphWrites().isEmpty());
}

TEST_F(TvsQLearningGraphEditorCommandsTest, ANewGraphIsCreatedWithOnePostAndSaveReportsNothing)
{
  mEditor->initialize(QString());
  ASSERT_NE(editedGraph(), nullptr);
  editedGraph()->setLearningGoalNode(QStringLiteral("Read"), cGoalA);
  mServer.clearRequests();
  click("mSaveButton");
  ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
  EXPECT_EQ(mNotices,
            QStringList{QStringLiteral("SUCCESS: New Learning Scenario has been successfully saved on server")});
  auto writes = graphWrites();
  ASSERT_EQ(writes.size(), 1);
  EXPECT_EQ(writes[0].method, QByteArray("POST"));
  EXPECT_EQ(writes[0].path, QByteArray("/lg/postLG"));
  EXPECT_EQ(writes[0].header("X-User-Token"), QByteArray("token-1"));

  // The application's save sends the same commit, now an update, and shows nothing.
  editedGraph()->setName(QStringLiteral("Renamed"));
  mServer.clearRequests();
  mEditor->save();
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  QTest::qWait(50);
  writes = graphWrites();
  ASSERT_EQ(writes.size(), 1);
  EXPECT_EQ(writes[0].method, QByteArray("PUT"));
  EXPECT_EQ(mNotices.size(), 1);
}

// The author presses Save a second time before the server has answered the first: the graph
// goes out once and the press is answered once, with the outcome of what went out. A later
// save shows that nothing else was waiting: its notice comes next.
TEST_F(TvsQLearningGraphEditorCommandsTest, SaveAgainBeforeTheAnswerSendsOnceAndTellsOnce)
{
  struct Row
  {
    const char* name;
    bool onServer;
    const char* method;
    const char* notice;
  };
  const Row rows[] = {
      {"update", true, "PUT", "SUCCESS: Fractions has been successfully saved on server"},
      {"creation", false, "POST", "SUCCESS: New Learning Scenario has been successfully saved on server"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mNotices.clear();
    if (row.onServer) {
      openEditedServerGraph();
      editedGraph()->setName(QStringLiteral("Fractions"));
    } else {
      click("mNewButton");
      ASSERT_NE(editedGraph(), nullptr);
      editedGraph()->setLearningGoalNode(QStringLiteral("Read"), cGoalA);
    }
    const QString graphId = mEditor->getContentId();
    mServer.clearRequests();
    click("mSaveButton");
    click("mSaveButton");
    ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
    editedGraph()->setDescription(QStringLiteral("Halves and quarters"));
    click("mSaveButton");
    ASSERT_TRUE(waitFor([&]() { return mNotices.size() >= 2; }));
    const QString name = editedGraph()->getName();
    EXPECT_EQ(mNotices, (QStringList{QString::fromUtf8(row.notice),
                                     QStringLiteral("SUCCESS: %1 has been successfully saved on server").arg(name)}));
    const auto writes = graphWrites();
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(writes[0].method, QByteArray(row.method));
    EXPECT_EQ(writes[1].method, QByteArray("PUT"));
    EXPECT_EQ(
        mServer.element(TvsTestContentServer::LearningGraphs, graphId).value(QStringLiteral("lg_descr")).toString(),
        QStringLiteral("Halves and quarters"));
    EXPECT_FALSE(mEditor->hasUnsavedChanges());
  }
}

TEST_F(TvsQLearningGraphEditorCommandsTest, ASaveWithoutChangesLeavesNothingWaitingForAnotherEditorsCommit)
{
  openEditedServerGraph();
  click("mSaveButton");
  QTest::qWait(50);
  EXPECT_TRUE(graphWrites().isEmpty());
  // The press is answered (it said nothing at all).
  EXPECT_EQ(mNotices, QStringList{QStringLiteral("No changes to save in Tour")});
  mNotices.clear();

  // Another editor saves another graph: its notice is its own, under its own name.
  putGraph(cOtherGraph, QStringLiteral("Other"), {{cGoalA, QStringLiteral("Read")}}, {});
  QStringList otherNotices;
  std::unique_ptr<ExposedEditor> other = makeEditor(&otherNotices);
  other->open(cOtherGraph);
  ASSERT_TRUE(waitFor([&]() { return other->getContentId() == cOtherGraph && other->findNode(cGoalA) != nullptr; }));
  mModel->getStore<TvsQLearningGraph>()->findLocalCopy(cOtherGraph)->setName(QStringLiteral("Another"));
  QTest::mouseClick(other->findChild<QPushButton*>(QStringLiteral("mSaveButton")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&]() { return !otherNotices.isEmpty(); }));
  EXPECT_EQ(otherNotices, QStringList{QStringLiteral("SUCCESS: Another has been successfully saved on server")});
  QTest::qWait(20);
  // The mixed-up notice was "SUCCESS: Tour has been successfully saved on server".
  EXPECT_TRUE(mNotices.isEmpty());
}

TEST_F(TvsQLearningGraphEditorCommandsTest, TheTabStaysUntilTheReplyOfItsSaveIsIn)
{
  openEditedServerGraph();
  // Unchanged: closes without asking.
  EXPECT_TRUE(mEditor->closeRequested());

  // Changed, and saved from the close prompt: the tab stays until the outcome is shown.
  editedGraph()->setName(QStringLiteral("Fractions"));
  QString question;
  Answer save(
      [&question](QWidget* modal) {
        question = qobject_cast<QMessageBox*>(modal)->text();
        clickButton(modal, QStringLiteral("Save"));
      },
      false, "QMessageBox");
  EXPECT_FALSE(mEditor->closeRequested());
  ASSERT_TRUE(save.shown());
  EXPECT_TRUE(question.contains(QStringLiteral("Learning Scenario")));
  EXPECT_TRUE(question.contains(QStringLiteral("Fractions")));
  EXPECT_FALSE(mEditor->closeRequested());
  ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
  EXPECT_EQ(mNotices, QStringList{QStringLiteral("SUCCESS: Fractions has been successfully saved on server")});
  EXPECT_TRUE(mEditor->closeRequested());

  // Cancelling the prompt keeps the tab; discarding lets it go.
  editedGraph()->setName(QStringLiteral("Halves"));
  {
    Answer cancel([](QWidget* modal) { clickButton(modal, QStringLiteral("Cancel")); }, false, "QMessageBox");
    EXPECT_FALSE(mEditor->closeRequested());
    EXPECT_TRUE(cancel.shown());
  }
  Answer discard([](QWidget* modal) { clickButton(modal, QStringLiteral("Discard")); }, false, "QMessageBox");
  EXPECT_TRUE(mEditor->closeRequested());
  EXPECT_TRUE(discard.shown());
}

TEST_F(TvsQLearningGraphEditorCommandsTest, ARefusedCreationDoesNotHoldTheTabOpen)
{
  mEditor->initialize(QString());
  editedGraph()->setLearningGoalNode(QStringLiteral("Read"), cGoalA);
  mServer.clearRequests();
  // The server's error body names no element: the model announces no outcome.
  mServer.failNext("POST", 500, QByteArray("{\"error\": \"refused\"}"));
  click("mSaveButton");
  EXPECT_FALSE(mEditor->closeRequested());
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  ASSERT_TRUE(
      waitFor([&]() { return !mModel->getStore<TvsQLearningGraph>()->isCommitInFlight(mEditor->getContentId()); }));
  // Still unsaved: closing asks again.
  Answer discard([](QWidget* modal) { clickButton(modal, QStringLiteral("Discard")); }, false, "QMessageBox");
  EXPECT_TRUE(mEditor->closeRequested());
  EXPECT_TRUE(discard.shown());
}

// A save of the scenario sends its objectives first, then the scenario. The notice waits for
// every reply and tells the first refusal, under the name of what was refused (the scenario's
// own first); a refused objective leaves the scenario unsaved (the tab's mark, the question on
// closing) and goes with the next Save, which has nothing new of the scenario's to send. The
// scenario's save reported the scenario's reply alone: "SUCCESS: Tour has been successfully
// saved on server" over a refused objective, and the next Save said there was nothing to save.
TEST_F(TvsQLearningGraphEditorCommandsTest, ASaveReportsTheObjectivesItSentAndSendsARefusedOneAgain)
{
  const struct
  {
    const char* name;
    const char* method;     // the request refused; null: none
    const char* pathPrefix; // of the request refused
    const char* notice;
    const char* resent; // what the next Save sends: "PUT /sla/putSLA"
  } rows[] = {
      {"ObjectivePostRefused", "POST", "/sla",
       "FAILURE: Counting has not been saved on server (HTTP 500 Internal Server Error)", "POST /sla/postSLA"},
      {"ObjectivePutRefused", "PUT", "/sla",
       "FAILURE: Quarters has not been saved on server (HTTP 500 Internal Server Error)", "PUT /sla/putSLA"},
      {"ScenarioRefused", "PUT", "/lg", "FAILURE: Tour has not been saved on server (HTTP 500 Internal Server Error)",
       "PUT /lg/putLG"},
      {"AllTaken", nullptr, nullptr, "SUCCESS: Tour has been successfully saved on server", nullptr},
  };
  const auto answerName = [](const QString& name) {
    return [name](QWidget* modal) {
      auto* field = modal->findChild<QLineEdit*>();
      ASSERT_NE(field, nullptr);
      field->selectAll();
      QTest::keyClicks(field, name);
      clickStandardButton(modal, QDialogButtonBox::Ok);
    };
  };
  const auto writes = [this]() {
    QStringList lines;
    for (const auto& request : mServer.requests())
      if (request.method == "PUT" || request.method == "POST")
        lines.append(QString::fromLatin1(request.method + ' ' + request.path));
    lines.sort();
    return lines;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    mNotices.clear();
    mEditor.reset();
    mModel = std::make_unique<ProbedModel>(&mHandler, &mBuilder);
    mEditor = makeEditor();
    mEditor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}}, {{cAtom, QStringLiteral("Halves")}});
    putAtom(cAtom, QStringLiteral("Halves"));
    openAndWait(cGraph);
    OvApplication::OvQGraphNode* node = mEditor->findNode(cAtom);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(waitFor([&]() { return !data(node).value(QStringLiteral("Loading")).toBool(); }));
    node->setPos(node->pos() + QPointF(0, 150));
    node->refresh();

    // The objective drawn is renamed through its node, and a new one is created.
    {
      Answer name(answerName(QStringLiteral("Quarters")), false, "QInputDialog");
      Answer rename([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Rename")); }, true);
      QTest::mouseClick(viewport(), Qt::RightButton, {}, viewportPos(node));
      ASSERT_TRUE(name.shown());
    }
    {
      Answer name(answerName(QStringLiteral("Counting")), false, "QInputDialog");
      Answer create([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Create Learning objective")); }, true);
      QTest::mouseClick(viewport(), Qt::RightButton, {}, QPoint(60, 60));
      ASSERT_TRUE(name.shown());
    }
    ASSERT_EQ(editedGraph()->getSmartLearningAtomNodes().size(), 2);
    ASSERT_TRUE(mEditor->hasUnsavedChanges());

    mServer.clearRequests();
    if (row.method != nullptr)
      mServer.failNext(row.method, 500, "{}", row.pathPrefix);
    click("mSaveButton");
    ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
    QTest::qWait(100);
    EXPECT_EQ(mNotices, QStringList{QString::fromLatin1(row.notice)});
    EXPECT_EQ(writes(), (QStringList{"POST /sla/postSLA", "PUT /lg/putLG", "PUT /sla/putSLA"}));
    EXPECT_FALSE(mEditor->isSaveAwaitingReply());
    EXPECT_EQ(mEditor->hasUnsavedChanges(), row.resent != nullptr);
    {
      Answer cancel([](QWidget* modal) { clickButton(modal, QStringLiteral("Cancel")); }, false, "QMessageBox");
      EXPECT_EQ(mEditor->closeRequested(), row.resent == nullptr);
      QTest::qWait(20);
      EXPECT_EQ(cancel.shown(), row.resent != nullptr);
    }

    // The next Save sends what was refused, and nothing else.
    mNotices.clear();
    mServer.clearRequests();
    click("mSaveButton");
    if (row.resent == nullptr) {
      EXPECT_EQ(mNotices, QStringList{QStringLiteral("No changes to save in Tour")});
      QTest::qWait(100);
      EXPECT_TRUE(writes().isEmpty());
      continue;
    }
    ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
    EXPECT_EQ(mNotices, QStringList{QStringLiteral("SUCCESS: Tour has been successfully saved on server")});
    EXPECT_EQ(writes(), QStringList{QString::fromLatin1(row.resent)});
    EXPECT_FALSE(mEditor->hasUnsavedChanges());
  }
}

TEST_F(TvsQLearningGraphEditorCommandsTest, TheNewButtonAsksOnlyWhenThereAreUnsavedChanges)
{
  // No graph, then an unchanged one: no question.
  {
    Answer none([](QWidget* modal) { clickButton(modal, QStringLiteral("Cancel")); }, false, "QMessageBox");
    click("mNewButton");
    ASSERT_NE(editedGraph(), nullptr);
    EXPECT_EQ(editedGraph()->getName(), QStringLiteral("New Learning Scenario"));
    EXPECT_FALSE(none.shown());
  }
  {
    // The new graph as the editor started it is no work of the author's: opening over it
    // asks nothing, nor does closing it.
    EXPECT_FALSE(mEditor->hasUnsavedChanges());
    Answer none([](QWidget* modal) { clickButton(modal, QStringLiteral("Cancel")); }, false, "QMessageBox");
    openEditedServerGraph();
    EXPECT_FALSE(none.shown());
  }
  {
    Answer none([](QWidget* modal) { clickButton(modal, QStringLiteral("Cancel")); }, false, "QMessageBox");
    click("mNewButton");
    QTest::qWait(20);
    EXPECT_FALSE(none.shown());
    EXPECT_NE(mEditor->getContentId(), cGraph);
  }
  {
    // Renamed, the new graph is: opening over it asks as closing it does.
    editedGraph()->setName(QStringLiteral("Thirds"));
    EXPECT_TRUE(mEditor->hasUnsavedChanges());
    Answer discard([](QWidget* modal) { clickButton(modal, QStringLiteral("Discard")); }, false, "QMessageBox");
    openAndWait(cGraph);
    EXPECT_TRUE(discard.shown());
  }
  editedGraph()->setName(QStringLiteral("Changed"));
  {
    Answer cancel([](QWidget* modal) { clickButton(modal, QStringLiteral("Cancel")); }, false, "QMessageBox");
    click("mNewButton");
    EXPECT_TRUE(cancel.shown());
    EXPECT_EQ(mEditor->getContentId(), cGraph);
    EXPECT_EQ(editedGraph()->getName(), QStringLiteral("Changed"));
  }
  Answer discard([](QWidget* modal) { clickButton(modal, QStringLiteral("Discard")); }, false, "QMessageBox");
  click("mNewButton");
  EXPECT_TRUE(discard.shown());
  EXPECT_NE(mEditor->getContentId(), cGraph);
  EXPECT_EQ(editedGraph()->getName(), QStringLiteral("New Learning Scenario"));
  EXPECT_TRUE(drawing()->getAllNodes().isEmpty());
}

// What the two lists of the editor tell the author: the objectives beside the drawing and the
// scenarios of the open dialog, with a row of each on the server. Cancelling the dialog changes
// nothing.
TEST_F(TvsQLearningGraphEditorCommandsTest, TheListsTellWhatTheyHoldAndWhatTheirButtonsDo)
{
  struct ListTexts
  {
    QString title;
    QString rowButton;
    QString rowButtonTip;
    QString refreshTip;
    QString searchTip;
    QString helpTip;
  };
  const auto textsOf = [](TvsQDataElementListWidget* list, ListTexts& texts) {
    ASSERT_NE(list, nullptr);
    auto* rows = list->findChild<QListWidget*>(QStringLiteral("mListWidget"));
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(waitFor([rows]() { return rows->count() >= 1; }));
    auto* row = qobject_cast<TvsQDataElementListItemWidget*>(rows->itemWidget(rows->item(0)));
    ASSERT_NE(row, nullptr);
    auto* button = row->findChild<QPushButton*>(QStringLiteral("mButton"));
    texts = {list->findChild<QLabel*>(QStringLiteral("mTitleLabel"))->text(),
             button->text(),
             button->toolTip(),
             list->findChild<QPushButton*>(QStringLiteral("mRefreshButton"))->toolTip(),
             list->findChild<QLineEdit*>(QStringLiteral("mSearchBar"))->toolTip(),
             list->findChild<QPushButton*>(QStringLiteral("mHelpButton"))->toolTip()};
  };
  putAtom(cAtom, QStringLiteral("Halves"));
  openEditedServerGraph();

  ListTexts browser;
  textsOf(mEditor->findChild<TvsQDataElementListWidget*>(QStringLiteral("mSmartLearningAtomBrowser")), browser);
  ListTexts dialog;
  Answer cancelled(
      [&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Learning Scenarios"));
        textsOf(modal->findChild<TvsQDataElementListWidget*>(), dialog);
        qobject_cast<QDialog*>(modal)->reject();
      },
      false, "Talvessa::TvsQDataElementListDialog");
  click("mOpenButton");
  ASSERT_TRUE(cancelled.shown());

  const struct
  {
    const char* list;
    const ListTexts& shown;
    ListTexts expected;
  } rows[] = {
      {"objectives",
       browser,
       {"Browse Learning objectives: ", "Add to graph", "Add this Learning objective to the current Learning Scenario.",
        "Refresh the list of Learning objectives.", "Type in a text to filter Learning objectives by name.",
        "This is the list of all Learning objectives currently stored on the server. Hover over one and click Add to "
        "add it to the current Learning Scenario."}},
      {"scenarios",
       dialog,
       {"Select a Learning Scenario: ", "Open", "Open this Learning Scenario in the editor.",
        "Refresh the list of Learning Scenarios.", "Type in a text to filter Learning Scenarios by name.",
        "This is the list of all Learning Scenarios currently stored on the server. Hover over one and click Open to "
        "open it in the editor."}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.list);
    EXPECT_EQ(row.shown.title, row.expected.title);
    EXPECT_EQ(row.shown.rowButton, row.expected.rowButton);
    EXPECT_EQ(row.shown.rowButtonTip, row.expected.rowButtonTip);
    EXPECT_EQ(row.shown.refreshTip, row.expected.refreshTip);
    EXPECT_EQ(row.shown.searchTip, row.expected.searchTip);
    EXPECT_EQ(row.shown.helpTip, row.expected.helpTip);
  }

  // Cancelled: the graph shown is the same, drawn as before, and nothing went to the server.
  EXPECT_EQ(mEditor->getContentId(), cGraph);
  EXPECT_NE(mEditor->findNode(cGoalA), nullptr);
  EXPECT_NE(mEditor->findNode(cGoalB), nullptr);
  EXPECT_EQ(drawing()->getAllEdges().size(), 1);
  EXPECT_TRUE(graphWrites().isEmpty());
  EXPECT_TRUE(mNotices.isEmpty());
}

TEST_F(TvsQLearningGraphEditorCommandsTest, TheOpenDialogListsTheServersGraphsAndAsksForTheChosenOne)
{
  putGraph(cGraph, QStringLiteral("Tour"), {}, {});
  putGraph(cOtherGraph, QStringLiteral("Other"), {}, {});
  QList<QString> asked;
  QObject::connect(mEditor.get(), &TvsQContentEditorWidgetInterface::specificContentEditionRequested,
                   [&asked](TvsQContentEditorWidgetInterface*, const QString& id) { asked.append(id); });
  QString title;
  Answer choose(
      [&title](QWidget* modal) {
        title = modal->windowTitle();
        auto* rows = modal->findChild<QListWidget*>(QStringLiteral("mListWidget"));
        ASSERT_TRUE(waitFor([rows]() { return rows->count() == 2; }));
        for (int i = 0; i < rows->count(); ++i) {
          auto* row = qobject_cast<TvsQDataElementListItemWidget*>(rows->itemWidget(rows->item(i)));
          if (row != nullptr && row->getDisplayedLabel() == QStringLiteral("Other")) {
            QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("mButton")), Qt::LeftButton);
            return;
          }
        }
        ADD_FAILURE() << "no row Other";
      },
      false, "Talvessa::TvsQDataElementListDialog");
  click("mOpenButton");
  ASSERT_TRUE(choose.shown());
  EXPECT_EQ(title, QStringLiteral("Learning Scenarios"));
  ASSERT_EQ(asked, QList<QString>{cOtherGraph});
  // The application answers with open(); the editor shows the graph.
  mEditor->open(cOtherGraph);
  ASSERT_TRUE(waitFor([&]() { return editedGraph() != nullptr; }));
  EXPECT_EQ(editedGraph()->getName(), QStringLiteral("Other"));
}

// A graph whose edges repeat one identifier (made by another tool, or an older one), read from
// a file or from the server: deleting one of them in the editor deletes that edge, on screen and
// in what is saved, and the other one stays.
TEST_F(TvsQLearningGraphEditorCommandsTest, EdgesSharingAnIdentifierAreDeletedOneByOne)
{
  const QString goalC = id(0xa3);
  TvsQLearningGraph shape;
  shape.initialize(cOtherGraph);
  shape.setName(QStringLiteral("Shared"));
  shape.setLearningGoalNode(QStringLiteral("Read"), cGoalA);
  shape.setLearningGoalNode(QStringLiteral("Write"), cGoalB);
  shape.setLearningGoalNode(QStringLiteral("Speak"), goalC);
  QJsonObject object = shape.getData();
  auto edge = [](const QString& source, const QString& target) {
    return QJsonObject{{"_id", "7"},     {"_type", "edge"},     {"_outV", source},
                       {"_inV", target}, {"_label", "default"}, {"weight", "0.5"}};
  };
  object.insert(QStringLiteral("edges"), QJsonArray{edge(cGoalA, cGoalB), edge(cGoalB, goalC)});

  for (const bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "read from a file" : "read from the server");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    if (fromFile) {
      const QString path = folder.filePath(QStringLiteral("shared.graphson"));
      ASSERT_EQ(writeJsonToFile(path, QJsonDocument(object)), RET_SUCCESS);
      ASSERT_EQ(mEditor->loadGraphFromFile(path), RET_SUCCESS);
    } else {
      mServer.setElement(TvsTestContentServer::LearningGraphs, object);
      openAndWait(cOtherGraph);
      // Opened, untouched: nothing to save.
      EXPECT_FALSE(mEditor->hasUnsavedChanges());
    }
    ASSERT_NE(editedGraph(), nullptr);
    ASSERT_EQ(drawing()->getAllEdges().size(), 2);
    OvApplication::OvQGraphEdge* second = nullptr;
    for (OvApplication::OvQGraphEdge* drawn : drawing()->getAllEdges())
      if (data(drawn->getTargetNode()).value(QStringLiteral("Id")).toString() == goalC)
        second = drawn;
    ASSERT_NE(second, nullptr);
    const QPoint middle = viewportPos((second->getSourceNode()->scenePos() + second->getTargetNode()->scenePos()) / 2);
    ASSERT_EQ(menuAt(middle), QStringList{QStringLiteral("Delete")});
    Answer remove([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Delete")); }, true);
    QTest::mouseClick(viewport(), Qt::RightButton, {}, middle);
    ASSERT_TRUE(remove.shown());

    const QList<TvsQLearningGraph::Edge> kept = editedGraph()->getEdges();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].sourceId, cGoalA);
    EXPECT_EQ(kept[0].targetId, cGoalB);
    ASSERT_EQ(drawing()->getAllEdges().size(), 1);
    EXPECT_EQ(data(drawing()->getAllEdges()[0]->getTargetNode()).value(QStringLiteral("Id")).toString(), cGoalB);

    mServer.clearRequests();
    mNotices.clear();
    click("mSaveButton");
    ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
    const QJsonArray stored =
        mServer.element(TvsTestContentServer::LearningGraphs, mEditor->getContentId()).value("edges").toArray();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].toObject().value("_outV").toString(), cGoalA);
    EXPECT_EQ(stored[0].toObject().value("_inV").toString(), cGoalB);
  }
}

struct FileCase
{
  const char* name;
  const char* typedName;
  // What the save dialog makes of the typed name: the dialog offers GRAPHSON files only, and a
  // new file named without their extension takes it, so that the open dialog lists it again.
  const char* writtenName;
};

class TvsQLearningGraphEditorFileTest : public TvsQLearningGraphEditorCommandsTest,
                                        public ::testing::WithParamInterface<FileCase>
{
};

TEST_P(TvsQLearningGraphEditorFileTest, AGraphWrittenToAFileReadsBackAsANewGraph)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString typedPath = folder.filePath(QString::fromLatin1(GetParam().typedName));
  const QString path = folder.filePath(QString::fromLatin1(GetParam().writtenName));
  openEditedServerGraph();
  const QJsonObject saved = editedGraph()->getData();

  {
    Answer typed([&typedPath](QWidget* modal) { answerFileDialog(modal, typedPath); }, false, "QFileDialog");
    click("mSaveFileButton");
    ASSERT_TRUE(typed.shown());
  }
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(GetParam().writtenName)});
  EXPECT_TRUE(mNotices.isEmpty());

  {
    Answer typed([&path](QWidget* modal) { answerFileDialog(modal, path); }, false, "QFileDialog");
    click("mOpenFileButton");
    ASSERT_TRUE(typed.shown());
  }
  const QString newId = mEditor->getContentId();
  EXPECT_NE(newId, cGraph);
  EXPECT_TRUE(isValidIdentifier(newId));
  TvsQLearningGraph* read = editedGraph();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getName(), QStringLiteral("Tour"));
  EXPECT_EQ(read->getDescription(), QStringLiteral("About Tour"));
  EXPECT_EQ(read->getData().value(QStringLiteral("vertices")), saved.value(QStringLiteral("vertices")));
  EXPECT_EQ(read->getData().value(QStringLiteral("edges")), saved.value(QStringLiteral("edges")));
  EXPECT_EQ(drawing()->getAllNodes().size(), 2);
  EXPECT_EQ(drawing()->getAllEdges().size(), 1);

  // Unchanged, its first save creates it; changed since, the next one updates it.
  mServer.clearRequests();
  click("mSaveButton");
  ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
  ASSERT_EQ(graphWrites().size(), 1);
  EXPECT_EQ(graphWrites()[0].method, QByteArray("POST"));
  EXPECT_TRUE(mServer.hasElement(TvsTestContentServer::LearningGraphs, newId));
  mNotices.clear();
  read->setName(QStringLiteral("Copy"));
  click("mSaveButton");
  ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
  ASSERT_EQ(graphWrites().size(), 2);
  EXPECT_EQ(graphWrites()[1].method, QByteArray("PUT"));
  EXPECT_EQ(mServer.element(TvsTestContentServer::LearningGraphs, newId).value("lg_name").toString(),
            QStringLiteral("Copy"));
}

INSTANTIATE_TEST_SUITE_P(Forms, TvsQLearningGraphEditorFileTest,
                         ::testing::Values(FileCase{"Graphson", "tour.graphson", "tour.graphson"},
                                           FileCase{"Bare", "tour", "tour.graphson"},
                                           FileCase{"Json", "tour.json", "tour.json.graphson"}),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// An author saves a graph over a file they can write in a folder that refuses new entries (a
// shared folder; made so for real): the save button writes it in place, reports nothing, and
// the file opens back as the graph. When the file itself refuses writing, the save is reported
// as failed and the file keeps its bytes.
TEST_F(TvsQLearningGraphEditorCommandsTest, AGraphSavedOverAFileInAFolderThatRefusesNewEntriesIsWrittenInPlace)
{
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString folder = root.filePath(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + QStringLiteral("/tour.graphson");
  const QByteArray previous = "{\"lg_name\": \"The author's last good file\"}\n";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(previous), previous.size());
  }
  openEditedServerGraph();
  const QJsonObject saved = editedGraph()->getData();
  const auto saveThroughTheButton = [this, &path]() {
    // The dialog asks whether to replace the file that is there.
    Answer replace([](QWidget* modal) { clickButton(modal, QStringLiteral("Yes")); }, false, "QMessageBox");
    {
      Answer typed([&path](QWidget* modal) { answerFileDialog(modal, path); }, false, "QFileDialog");
      click("mSaveFileButton");
      EXPECT_TRUE(typed.shown());
    }
    EXPECT_TRUE(replace.shown());
  };
  {
    OvFoundation::Testing::OvRefusingFolder refusing(QFile::encodeName(folder).toStdString());
    if (!refusing.refuses())
      GTEST_SKIP() << OvFoundation::Testing::OvRefusingFolder::skipReason();
    saveThroughTheButton();
  }
  EXPECT_TRUE(mNotices.isEmpty()) << mNotices.join('\n').toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tour.graphson")});
  {
    Answer typed([&path](QWidget* modal) { answerFileDialog(modal, path); }, false, "QFileDialog");
    click("mOpenFileButton");
    ASSERT_TRUE(typed.shown());
  }
  ASSERT_NE(mEditor->getContentId(), cGraph);
  TvsQLearningGraph* read = editedGraph();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getName(), QStringLiteral("Tour"));
  EXPECT_EQ(read->getData().value(QStringLiteral("vertices")), saved.value(QStringLiteral("vertices")));
  EXPECT_EQ(read->getData().value(QStringLiteral("edges")), saved.value(QStringLiteral("edges")));
  EXPECT_EQ(drawing()->getAllNodes().size(), 2);

  // The file itself read-only: the save fails, is reported, and the file keeps its bytes.
  ASSERT_NO_FATAL_FAILURE(saveIntoReadOnlyFile(folder, path, saveThroughTheButton));
  EXPECT_EQ(mNotices, QStringList{QStringLiteral("FAILURE: Tour has not been saved to ") + path +
                                  QStringLiteral(" (the file cannot be written)")});
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tour.graphson")});
}

TEST_F(TvsQLearningGraphEditorCommandsTest, FilesThatCannotBeReadOrWrittenGiveTheirCodesAndChangeNothing)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  EXPECT_EQ(mEditor->saveGraphToFile(folder.filePath(QStringLiteral("none.graphson"))), RET_NO_ELEMENT);
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("none.graphson"))));
  openEditedServerGraph();
  const auto written = [&folder](const char* name, const QByteArray& content) {
    const QString path = folder.filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  };

  const QString invalid = written("invalid.graphson", "{\"lg_name\": ");
  EXPECT_EQ(mEditor->loadGraphFromFile(folder.filePath(QStringLiteral("missing.graphson"))), RET_FILE_ERROR);
  EXPECT_EQ(mEditor->loadGraphFromFile(invalid), RET_PARSE_ERROR);
  EXPECT_EQ(mEditor->getContentId(), cGraph);
  EXPECT_EQ(drawing()->getAllNodes().size(), 2);

  // A file that cannot be written is reported with its code, not taken for a success.
  EXPECT_EQ(mEditor->saveGraphToFile(folder.filePath(QStringLiteral("no/such/folder.graphson"))), RET_FILE_ERROR);
  Answer replace([](QWidget* modal) { clickButton(modal, QStringLiteral("Yes")); }, false, "QMessageBox");
  {
    Answer typed([](QWidget* modal) { answerFileDialog(modal, QStringLiteral("/dev/full")); }, false, "QFileDialog");
    click("mSaveFileButton");
    ASSERT_TRUE(typed.shown());
  }
  EXPECT_TRUE(replace.shown());
  EXPECT_EQ(mNotices,
            QStringList{QStringLiteral("FAILURE: Tour has not been saved to /dev/full (the file cannot be written)")});

  // A document whose top level is an array holds no graph: refused, the graph shown stays (it
  // was replaced by an empty, unnamed one).
  const QString array = written("array.graphson", "[1, 2]");
  EXPECT_EQ(mEditor->loadGraphFromFile(array), RET_FAILURE);
  EXPECT_EQ(mEditor->getContentId(), cGraph);
  EXPECT_EQ(drawing()->getAllNodes().size(), 2);

  // Another kind's file (an objective's) holds no graph either: refused, and told by the open
  // button before anything is asked (it loaded as an empty, unnamed graph that Save created).
  const QString objective =
      written("halves.json", R"({"_id": "0123456789abcdef01234567", "SLA_NAME": "Halves", "LEARNING_ACTIONS": []})");
  EXPECT_EQ(mEditor->loadGraphFromFile(objective), RET_NOT_FOUND);
  editedGraph()->setName(QStringLiteral("Tour, edited"));
  mNotices.clear();
  Answer asked([](QWidget* modal) { clickButton(modal, QStringLiteral("Discard")); }, false, "QMessageBox");
  {
    Answer typed([&objective](QWidget* modal) { answerFileDialog(modal, objective); }, false, "QFileDialog");
    click("mOpenFileButton");
    ASSERT_TRUE(typed.shown());
  }
  EXPECT_FALSE(asked.shown());
  EXPECT_EQ(mNotices, QStringList{QStringLiteral("FAILURE: ") + objective +
                                  QStringLiteral(" could not be opened as a Learning Scenario (the file holds no "
                                                 "element of this kind)")});
  EXPECT_EQ(mEditor->getContentId(), cGraph);
  EXPECT_EQ(editedGraph()->getName(), QStringLiteral("Tour, edited"));
}

// A file whose graph breaks the graph's rules (damaged, or written by hand) is refused with
// its reason before anything is asked, and the graph shown stays as it was, changes included.
// It was taken: what it broke was left out of the drawing but kept in the graph, out of the
// author's reach, and sent to the server with the next save.
TEST_F(TvsQLearningGraphEditorCommandsTest, AFileWhoseGraphBreaksTheRulesIsRefusedWithItsReason)
{
  const char* const goal = R"({"_id": "g1", "_type": "vertex", "type": "LEARNING_GOAL", "label": "Read"})";
  const char* const objective = R"({"_id": "s1", "_type": "vertex", "type": "SLA", "label": "Halves"})";
  const auto edge = [](const char* out, const char* in) {
    return QStringLiteral(R"({"_id": "7", "_type": "edge", "_outV": "%1", "_inV": "%2", "_label": "default",
                          "weight": "1"})")
        .arg(QLatin1String(out), QLatin1String(in));
  };
  const auto graph = [](const QString& vertices, const QString& edges) {
    return QStringLiteral(R"({"lg_name": "Hand", "vertices": %1, "edges": %2})").arg(vertices, edges);
  };
  const QString pair = QStringLiteral("[%1, %2]").arg(QLatin1String(goal), QLatin1String(objective));
  const QList<QPair<QString, QString>> rows = {
      {graph(QStringLiteral("5"), QStringLiteral("[]")), QStringLiteral("its vertices or edges are not lists")},
      {graph(QStringLiteral("[]"), QStringLiteral("\"x\"")), QStringLiteral("its vertices or edges are not lists")},
      {graph(QStringLiteral(R"([{"_type": "vertex", "type": "LEARNING_GOAL", "label": "Read"}])"),
             QStringLiteral("[]")),
       QStringLiteral("a vertex has no identifier")},
      {graph(QStringLiteral("[%1, %1]").arg(QLatin1String(goal)), QStringLiteral("[]")),
       QStringLiteral("two vertices share the identifier g1")},
      {graph(pair, QStringLiteral("[%1]").arg(edge("g1", "nowhere"))),
       QStringLiteral("the edge 7 joins a vertex the graph does not hold")},
      {graph(pair, QStringLiteral("[%1]").arg(edge("", "g1"))),
       QStringLiteral("the edge 7 joins a vertex the graph does not hold")},
      {graph(pair, QStringLiteral("[%1]").arg(edge("g1", "s1"))),
       QStringLiteral("the edge 7 leads into a Learning objective")},
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  openEditedServerGraph();
  editedGraph()->setDescription(QStringLiteral("Edited, not saved"));
  const QJsonObject shown = editedGraph()->getData();
  int file = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.second.toStdString());
    const QString path = folder.filePath(QStringLiteral("hand%1.graphson").arg(file++));
    {
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(row.first.toUtf8());
    }
    mNotices.clear();
    Answer asked([](QWidget* modal) { clickButton(modal, QStringLiteral("Discard")); }, false, "QMessageBox");
    {
      Answer typed([&path](QWidget* modal) { answerFileDialog(modal, path); }, false, "QFileDialog");
      click("mOpenFileButton");
      ASSERT_TRUE(typed.shown());
    }
    EXPECT_FALSE(asked.shown());
    EXPECT_EQ(mNotices, QStringList{QStringLiteral("FAILURE: ") + path +
                                    QStringLiteral(" could not be opened as a Learning Scenario (") + row.second +
                                    QStringLiteral(")")});
    EXPECT_EQ(mEditor->loadGraphFromFile(path), RET_PARSE_ERROR);
    EXPECT_EQ(mEditor->getContentId(), cGraph);
    EXPECT_EQ(editedGraph()->getData(), shown);
    EXPECT_EQ(drawing()->getAllNodes().size(), 2);
    EXPECT_EQ(drawing()->getAllEdges().size(), 1);
  }

  // The same vertices, soundly joined, open: an edge may leave a Learning objective.
  const QString sound = folder.filePath(QStringLiteral("sound.graphson"));
  {
    QFile out(sound);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(graph(pair, QStringLiteral("[%1]").arg(edge("s1", "g1"))).toUtf8());
  }
  EXPECT_EQ(mEditor->loadGraphFromFile(sound), RET_SUCCESS);
  EXPECT_EQ(editedGraph()->getName(), QStringLiteral("Hand"));
  EXPECT_EQ(editedGraph()->getEdges().size(), 1);
}

// In another language the refusal is the language's own sentence, reason included.
TEST_F(TvsQLearningGraphEditorCommandsTest, TheRefusalOfADamagedGraphIsTranslated)
{
  const QList<QPair<QString, QString>> rows = {
      {QStringLiteral("French"), QStringLiteral("ÉCHEC : %1 n'a pas pu être ouvert comme scénario d'apprentissage "
                                                "(l'arête 7 mène à un objectif d'apprentissage)")},
      {QStringLiteral("Italian"), QStringLiteral("NON RIUSCITO: impossibile aprire %1 come scenario di apprendimento "
                                                 "(l'arco 7 porta a un obiettivo di apprendimento)")},
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("hand.graphson"));
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({"lg_name": "Hand", "vertices": [{"_id": "g1", "_type": "vertex", "type": "LEARNING_GOAL"},
              {"_id": "s1", "_type": "vertex", "type": "SLA"}],
              "edges": [{"_id": "7", "_type": "edge", "_outV": "g1", "_inV": "s1", "weight": "1"}]})");
  }
  openEditedServerGraph();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.first.toStdString());
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(TVS_TRANSLATIONS_DIR "TvsLearningGraphEditor_") + row.first +
                                QStringLiteral(".qm")));
    QCoreApplication::installTranslator(&translator);
    mNotices.clear();
    {
      Answer typed([&path](QWidget* modal) { answerFileDialog(modal, path); }, false, "QFileDialog");
      click("mOpenFileButton");
      EXPECT_TRUE(typed.shown());
    }
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(mNotices, QStringList{row.second.arg(path)});
    EXPECT_EQ(mEditor->getContentId(), cGraph);
  }
}

TEST_F(TvsQLearningGraphEditorCommandsTest, LoadingFileAfterFileKeepsOnlyTheShownAndTheSavedGraphs)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("tour.graphson"));
  openEditedServerGraph();
  ASSERT_EQ(mEditor->saveGraphToFile(path), RET_SUCCESS);
  auto* store = mModel->getStore<TvsQLearningGraph>();
  const int before = store->baseElements.size();

  // Loaded again and again, edited or not: each load replaces the unsaved graph the previous
  // one made; the server's graph it was opened over stays.
  QString previous;
  for (int load = 0; load < 20; ++load) {
    ASSERT_EQ(mEditor->loadGraphFromFile(path), RET_SUCCESS);
    EXPECT_EQ(editedGraph()->getName(), QStringLiteral("Tour"));
    EXPECT_EQ(drawing()->getAllNodes().size(), 2);
    if (!previous.isEmpty()) {
      EXPECT_FALSE(store->hasBaseElement(previous));
      EXPECT_EQ(store->findLocalCopy(previous), nullptr);
    }
    previous = mEditor->getContentId();
    if (load % 2 == 1)
      editedGraph()->setDescription(QStringLiteral("Edited"));
  }
  EXPECT_EQ(store->baseElements.size(), before + 1);
  EXPECT_TRUE(store->hasBaseElement(cGraph));

  // One that was sent to the server belongs to the model: the next load leaves it.
  editedGraph()->setName(QStringLiteral("Copy"));
  mServer.clearRequests();
  click("mSaveButton");
  ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
  ASSERT_EQ(graphWrites().size(), 1);
  const QString saved = mEditor->getContentId();
  ASSERT_EQ(mEditor->loadGraphFromFile(path), RET_SUCCESS);
  EXPECT_TRUE(store->hasBaseElement(saved));
  EXPECT_EQ(store->baseElements.size(), before + 2);
}

// A graph read from a file is new to the server: unedited, it is unsaved, and Save creates it
// (it sent nothing and said nothing, and its tab closed without asking).
TEST_F(TvsQLearningGraphEditorCommandsTest, AGraphReadFromAFileIsCreatedBySave)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("tour.graphson"));
  openEditedServerGraph();
  ASSERT_EQ(mEditor->saveGraphToFile(path), RET_SUCCESS);
  ASSERT_EQ(mEditor->loadGraphFromFile(path), RET_SUCCESS);
  const QString id = mEditor->getContentId();
  EXPECT_NE(id, cGraph);
  EXPECT_TRUE(mEditor->hasUnsavedChanges());
  mServer.clearRequests();
  click("mSaveButton");
  ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
  EXPECT_EQ(mNotices, QStringList{QStringLiteral("SUCCESS: Tour has been successfully saved on server")});
  const auto writes = graphWrites();
  ASSERT_EQ(writes.size(), 1);
  EXPECT_EQ(writes[0].method, QByteArray("POST"));
  EXPECT_TRUE(mServer.hasElement(TvsTestContentServer::LearningGraphs, id));
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
}

// The file dialogs as the author meets them: each offers GRAPHSON files and nothing else, the
// save dialog under its caption with the graph's name proposed; cancelled, nothing changes and
// nothing is written.
TEST_F(TvsQLearningGraphEditorCommandsTest, TheFileDialogsOfferGraphsonFilesOnly)
{
  struct DialogCase
  {
    const char* button;
    const char* title;
    const char* proposedName;
  };
  const DialogCase cases[] = {
      // Asked with no caption, the open dialog takes Qt's own title.
      {"mOpenFileButton", "Open", ""},
      {"mSaveFileButton", "Save File", "Tour"},
  };
  openEditedServerGraph();
  const QJsonObject before = editedGraph()->getData();
  for (const DialogCase& row : cases) {
    SCOPED_TRACE(row.button);
    QStringList filters;
    QString title;
    QString proposed;
    Answer cancelled(
        [&](QWidget* modal) {
          auto* dialog = qobject_cast<QFileDialog*>(modal);
          ASSERT_NE(dialog, nullptr);
          filters = dialog->nameFilters();
          title = dialog->windowTitle();
          proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
          dialog->reject();
        },
        false, "QFileDialog");
    click(row.button);
    ASSERT_TRUE(cancelled.shown());
    EXPECT_EQ(filters, QStringList{QStringLiteral("GRAPHSON files (*.graphson)")});
    EXPECT_EQ(title, QString::fromUtf8(row.title));
    EXPECT_EQ(proposed, QString::fromUtf8(row.proposedName));
    EXPECT_EQ(mEditor->getContentId(), cGraph);
    EXPECT_EQ(editedGraph()->getData(), before);
    EXPECT_TRUE(mNotices.isEmpty());
  }
  EXPECT_TRUE(graphWrites().isEmpty());
}

TEST_F(TvsQLearningGraphEditorCommandsTest, TheOpenFileDialogTakesOnlyAFileThatExists)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  openEditedServerGraph();
  const QString missing = folder.filePath(QStringLiteral("missing.graphson"));
  // The dialog refuses the typed name with a warning; the user then gives up.
  QString warning;
  Answer refused(
      [&warning](QWidget* modal) {
        warning = qobject_cast<QMessageBox*>(modal)->text();
        QWidget* fileDialog = modal->parentWidget();
        clickButton(modal, QStringLiteral("OK"));
        QTimer::singleShot(0, fileDialog, [fileDialog]() { qobject_cast<QDialog*>(fileDialog)->reject(); });
      },
      false, "QMessageBox");
  Answer typed([&missing](QWidget* modal) { answerFileDialog(modal, missing); }, false, "QFileDialog");
  click("mOpenFileButton");
  ASSERT_TRUE(typed.shown());
  ASSERT_TRUE(refused.shown());
  EXPECT_TRUE(warning.contains(QStringLiteral("missing.graphson")));
  EXPECT_EQ(mEditor->getContentId(), cGraph);
  EXPECT_TRUE(mNotices.isEmpty());
}

TEST_F(TvsQLearningGraphEditorCommandsTest, TheMetadataDialogOpensForTheGraphAndHelpShowsTheGestures)
{
  openEditedServerGraph();
  QString title;
  Answer metadata(
      [&title](QWidget* modal) {
        title = modal->windowTitle();
        qobject_cast<QDialog*>(modal)->reject();
      },
      false, "Talvessa::TvsQMetadataEditorDialog");
  click("mMetadataButton");
  ASSERT_TRUE(metadata.shown());
  EXPECT_EQ(title, QStringLiteral("Metadata edition"));

  auto* help = mEditor->findChild<QPushButton*>(QStringLiteral("mHelpButton"));
  EXPECT_TRUE(help->toolTip().startsWith(QStringLiteral("Right-click in the blank space of the edition area")));
  QTest::mouseClick(help, Qt::LeftButton);
  EXPECT_TRUE(waitFor([]() { return QToolTip::isVisible(); }));
  EXPECT_EQ(QToolTip::text(), help->toolTip());
  QToolTip::hideText();
  // As the author clicks it, the pointer resting on it: the help shows beside the button and stays.
  // The editor is wider than the test's small screen: its right edge, where the button is, is
  // brought onto it.
  const QRect screen = mEditor->screen()->availableGeometry();
  mEditor->setGeometry(screen);
  QTest::qWait(20);
  mEditor->move(std::min(screen.left(), screen.right() + 1 - mEditor->frameGeometry().width()), screen.top());
  QTest::qWait(20);
  Testing::expectHelpShownOnClick(help);
}

} // namespace
