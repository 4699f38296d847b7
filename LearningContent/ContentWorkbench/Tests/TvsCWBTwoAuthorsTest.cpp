// Authors saving elements on the content server program: one whose reading is older than what
// the server holds is told so instead of undoing another program's work, what an author types
// is what the server stores, and what another program stored shows and edits whole.

#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "Support/TvsContentServerProcess.h"
#include "Support/TvsEventLoopWaiting.h"
#include "TvsCWBServerProgramSession.h"
#include "Core/TvsQLearningGraph.h"
#include "Core/TvsQSmartLearningAtom.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Talvessa;
using Talvessa::Testing::waitUntil;

// Named, for the test programs are built as one unit with the other tests of the folder.
namespace TvsCWBTwoAuthors {

const QString cUser = QStringLiteral("author");
const QString cPassword = QStringLiteral("two-authors-pa55");
// The sample scenario's "Fold paper strips".
const QString cActionId = Talvessa::Testing::sampleActionId();
const QString cScenarioId = Talvessa::Testing::sampleScenarioId();
// The sample scenario's two goals.
const QString cCompareGoal = QStringLiteral("5a00000000000000000000a1");
const QString cAddGoal = QStringLiteral("5a00000000000000000000a2");

// The label of a vertex of a scenario's JSON object.
QString vertexLabel(const QJsonObject& scenario, const QString& id)
{
  for (const QJsonValue& vertex : scenario.value(QStringLiteral("vertices")).toArray())
    if (vertex.toObject().value(QStringLiteral("_id")).toString() == id)
      return vertex.toObject().value(QStringLiteral("label")).toString();
  return QStringLiteral("<no vertex>");
}

// The same scenario with one vertex relabelled.
QJsonObject relabelled(QJsonObject scenario, const QString& id, const QString& label)
{
  QJsonArray vertices = scenario.value(QStringLiteral("vertices")).toArray();
  for (int i = 0; i < vertices.size(); ++i)
    if (vertices[i].toObject().value(QStringLiteral("_id")).toString() == id) {
      QJsonObject vertex = vertices[i].toObject();
      vertex.insert(QStringLiteral("label"), label);
      vertices[i] = vertex;
    }
  scenario.insert(QStringLiteral("vertices"), vertices);
  return scenario;
}

// Another program reaching the server on its own: its own login, its reads and its updates.
class OtherProgram
{
public:
  explicit OtherProgram(const TvsContentServerProcess& server)
    : mServer(server)
  {
    const QJsonObject login{{QStringLiteral("username"), cUser}, {QStringLiteral("password"), cPassword}};
    const QJsonObject answer = send("POST", QUrl(server.getLoginUrl()), QJsonDocument(login).toJson()).object();
    mToken = answer.value(QStringLiteral("user_token")).toString().toUtf8();
    mUserPath = answer.value(QStringLiteral("user_path")).toString().toUtf8();
  }

  QJsonObject readAction() { return send("GET", actionUrl(), QByteArray()).object(); }
  QJsonObject readScenario(const QString& id = cScenarioId)
  {
    return send("GET", idUrl("lg", "getLG", id), QByteArray()).object();
  }
  QJsonObject readObjective(const QString& id)
  {
    return send("GET", idUrl("sla", "getSLA", id), QByteArray()).object();
  }
  int updateScenario(const QJsonObject& scenario)
  {
    send("PUT", scenarioUrl("putLG"), QJsonDocument(scenario).toJson());
    return mStatus;
  }
  // The status of the update.
  int updateAction(const QJsonObject& action)
  {
    send("PUT", actionUrl(), QJsonDocument(action).toJson());
    return mStatus;
  }

private:
  QUrl actionUrl() const { return QUrl(mServer.getServerUrl("la") + QStringLiteral("/") + cActionId); }
  QUrl scenarioUrl(const char* operation) const { return idUrl("lg", operation, cScenarioId); }
  QUrl idUrl(const char* kind, const char* operation, const QString& id) const
  {
    return QUrl(mServer.getServerUrl(kind) + QStringLiteral("/") + QLatin1String(operation) + QStringLiteral("?id=") +
                id);
  }

  QJsonDocument send(const QByteArray& verb, const QUrl& url, const QByteArray& body)
  {
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    if (!mToken.isEmpty()) {
      request.setRawHeader("X-User-Token", mToken);
      request.setRawHeader("X-User-Path", mUserPath);
    }
    QNetworkReply* reply = mManager.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    mStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    delete reply;
    return document;
  }

  const TvsContentServerProcess& mServer;
  QNetworkAccessManager mManager;
  QByteArray mToken;
  QByteArray mUserPath;
  int mStatus = 0;
};

class TvsCWBTwoAuthorsTest : public Talvessa::Testing::TvsCWBServerProgramTest
{
protected:
  TvsCWBTwoAuthorsTest()
    : TvsCWBServerProgramTest(cUser, cPassword)
  {
  }

  void SetUp() override
  {
    TvsCWBServerProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    mOther = std::make_unique<OtherProgram>(*mServer);
  }

  std::unique_ptr<OtherProgram> mOther;
};

TEST_F(TvsCWBTwoAuthorsTest, ASaveOverAnotherProgramsLaterSaveIsRefusedUntilTheAuthorSavesAgain)
{
  QWidget* editor = openTheActivity();
  ASSERT_NE(editor, nullptr);
  TvsQEditableLabelWidget* description = label(editor, "mDescriptionWidget");

  // Saves in a row from one program go through, each stored as typed (the tag the server
  // answers with follows every save).
  const QString texts[] = {QStringLiteral("  Ωμέγα «ñandú» \"q\" & <b>x</b> \\n\\\\ ç œ  "),
                           QStringLiteral("Deuxième passage : élève, garçon, 'à' & > <")};
  for (const QString& text : texts) {
    type(description, text);
    EXPECT_TRUE(save(editor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
    EXPECT_EQ(mOther->readAction().value(QStringLiteral("description")).toString().toStdString(), text.toStdString());
  }

  // Another program renames the activity; this author, who read it before, changes the
  // description and saves.
  QJsonObject renamed = mOther->readAction();
  renamed.insert(QStringLiteral("name"), QStringLiteral("Renamed elsewhere"));
  ASSERT_EQ(mOther->updateAction(renamed), 200);
  type(description, QStringLiteral("Written over an older reading"));
  const QString refusal = save(editor);
  EXPECT_FALSE(refusal.startsWith(QStringLiteral("SUCCESS: ")));
  EXPECT_TRUE(refusal.contains(QStringLiteral("another program changed it on the server since it was read")))
      << refusal.toStdString();
  // The other program's rename stands, and nothing of the refused save was stored.
  const QJsonObject held = mOther->readAction();
  EXPECT_EQ(held.value(QStringLiteral("name")).toString().toStdString(), "Renamed elsewhere");
  EXPECT_EQ(held.value(QStringLiteral("description")).toString().toStdString(), texts[1].toStdString());

  // Told so, the author saves again: the author's activity replaces the other's.
  EXPECT_TRUE(save(editor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
  EXPECT_EQ(mOther->readAction().value(QStringLiteral("description")).toString().toStdString(),
            "Written over an older reading");
}

// Told that another program saved the activity, the author's next save replaces what that
// program had saved, and nothing later: a save the other program makes after the refusal is
// news to the author, who is told again before it is replaced.
TEST_F(TvsCWBTwoAuthorsTest, ASaveAfterARefusalReplacesOnlyWhatTheAuthorWasToldOf)
{
  QWidget* editor = openTheActivity();
  ASSERT_NE(editor, nullptr);
  TvsQEditableLabelWidget* description = label(editor, "mDescriptionWidget");
  const QString changed = QStringLiteral("another program changed it on the server since it was read");

  QJsonObject renamed = mOther->readAction();
  renamed.insert(QStringLiteral("name"), QStringLiteral("Renamed elsewhere"));
  ASSERT_EQ(mOther->updateAction(renamed), 200);
  type(description, QStringLiteral("The author's description"));
  const QString first = save(editor);
  EXPECT_TRUE(first.contains(changed)) << first.toStdString();

  // The other program saves again after the refusal, before the author saves again.
  QJsonObject renamedAgain = mOther->readAction();
  renamedAgain.insert(QStringLiteral("name"), QStringLiteral("Renamed elsewhere again"));
  ASSERT_EQ(mOther->updateAction(renamedAgain), 200);
  const QString second = save(editor);
  EXPECT_FALSE(second.startsWith(QStringLiteral("SUCCESS: "))) << second.toStdString();
  EXPECT_TRUE(second.contains(changed)) << second.toStdString();
  QJsonObject held = mOther->readAction();
  EXPECT_EQ(held.value(QStringLiteral("name")).toString().toStdString(), "Renamed elsewhere again");
  EXPECT_NE(held.value(QStringLiteral("description")).toString().toStdString(), "The author's description");

  // Told of that save too, the author saves again and replaces it.
  EXPECT_TRUE(save(editor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
  held = mOther->readAction();
  EXPECT_EQ(held.value(QStringLiteral("description")).toString().toStdString(), "The author's description");
  EXPECT_FALSE(qobject_cast<TvsQContentEditorWidgetInterface*>(editor)->hasUnsavedChanges());
}

// A refused save the author then discards, closing the tab: opened again, the activity shows
// what the other program saved, and the author's next edit is saved over it, keeping it.
TEST_F(TvsCWBTwoAuthorsTest, ARefusedSaveDiscardedLeavesTheActivityAsTheOtherProgramSavedIt)
{
  QWidget* editor = openTheActivity();
  ASSERT_NE(editor, nullptr);
  QJsonObject renamed = mOther->readAction();
  renamed.insert(QStringLiteral("name"), QStringLiteral("Renamed elsewhere"));
  ASSERT_EQ(mOther->updateAction(renamed), 200);
  type(label(editor, "mDescriptionWidget"), QStringLiteral("Discarded words"));
  const QString refusal = save(editor);
  EXPECT_TRUE(refusal.contains(QStringLiteral("another program changed it on the server since it was read")))
      << refusal.toStdString();

  auto* tabs = mWidget->findChild<QTabWidget*>(QStringLiteral("mTabWidget"));
  const int index = tabs->indexOf(editor);
  ASSERT_GE(index, 0);
  {
    Talvessa::Testing::ModalAnswer discard(
        [](QWidget* modal) {
          auto* box = qobject_cast<QMessageBox*>(modal);
          ASSERT_NE(box, nullptr);
          QTest::mouseClick(box->button(QMessageBox::Discard), Qt::LeftButton);
        },
        "QMessageBox");
    QTest::mouseClick(tabs->tabBar()->tabButton(index, QTabBar::RightSide), Qt::LeftButton);
    EXPECT_TRUE(discard.shown()) << "closing asked nothing";
  }
  ASSERT_EQ(tabs->indexOf(editor), -1);
  // A closed page stays a child of the main widget: renamed, it is not taken for the new one.
  editor->setObjectName(QStringLiteral("closed"));
  mNotices.clear();

  editor = openTheActivity();
  ASSERT_NE(editor, nullptr);
  auto* name = label(editor, "mNameWidget")->findChild<QLabel*>(QStringLiteral("mLabel"));
  EXPECT_EQ(Talvessa::Testing::shownText(name).toStdString(), "Renamed elsewhere");
  EXPECT_FALSE(qobject_cast<TvsQContentEditorWidgetInterface*>(editor)->hasUnsavedChanges());
  type(label(editor, "mDescriptionWidget"), QStringLiteral("Kept words"));
  EXPECT_TRUE(save(editor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
  const QJsonObject held = mOther->readAction();
  EXPECT_EQ(held.value(QStringLiteral("name")).toString().toStdString(), "Renamed elsewhere");
  EXPECT_EQ(held.value(QStringLiteral("description")).toString().toStdString(), "Kept words");
}

TEST_F(TvsCWBTwoAuthorsTest, ADescriptionStoredElsewhereShowsShortenedBetweenCharactersAndEditsWhole)
{
  // Another program stored a description longer than the editor shows, an emoji where the
  // display is cut and lines and a tab after it.
  QString start;
  while (start.size() < 96)
    start += QStringLiteral("Fold ");
  start.truncate(96);
  const QString stored = start + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral(" then\n\tmore  ");
  QJsonObject action = mOther->readAction();
  action.insert(QStringLiteral("description"), stored);
  ASSERT_EQ(mOther->updateAction(action), 200);

  QWidget* editor = openTheActivity();
  ASSERT_NE(editor, nullptr);
  TvsQEditableLabelWidget* description = label(editor, "mDescriptionWidget");
  auto* shown = description->findChild<QLabel*>(QStringLiteral("mLabel"));
  // The display stops before the emoji, never inside it; the tooltip holds the whole text.
  EXPECT_EQ(shown->text().remove(QChar(0x200B)).toStdString(), (start + QStringLiteral("...")).toStdString());
  EXPECT_EQ(shown->toolTip().toStdString(), stored.toStdString());

  // The author adds a word at the end: the server stores the whole text and the word.
  QTest::mouseClick(description->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
  auto* edit = description->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
  EXPECT_EQ(edit->text().toStdString(), stored.toStdString());
  edit->end(false);
  QTest::keyClicks(edit, QStringLiteral("!"));
  QTest::mouseClick(description->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
  EXPECT_TRUE(save(editor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
  EXPECT_EQ(mOther->readAction().value(QStringLiteral("description")).toString().toStdString(),
            (stored + QStringLiteral("!")).toStdString());
}

// A scenario open while another program saves it: read again (the open dialog lists the server's
// scenarios), the untouched scenario takes the other program's save, and the author's next save
// keeps it; a scenario with the author's own unsaved changes keeps them, and its save over the
// other program's is refused until the author saves again.
TEST_F(TvsCWBTwoAuthorsTest, AScenarioReadAgainTakesAnotherProgramsSaveUnlessTheAuthorChangedIt)
{
  mWidget->openLearningGraphEditor(cScenarioId);
  QWidget* editor = nullptr;
  auto* scenarios = mModel->getStore<TvsQLearningGraph>();
  ASSERT_TRUE(waitUntil([&] {
    editor = mWidget->findChild<QWidget*>(QStringLiteral("TvsQLearningGraphEditorWidget"));
    return editor != nullptr && scenarios->findLocalCopy(cScenarioId) != nullptr;
  }));
  auto* tab = qobject_cast<TvsQContentEditorWidgetInterface*>(editor);
  ASSERT_NE(tab, nullptr);
  QObject::connect(tab, &TvsQContentEditorWidgetInterface::notifyInformation,
                   [this](const QString& message) { mNotices.append(message); });
  // The author looks at the list of scenarios, which reads each of them again, and closes it
  // once the server's copy of this one is in.
  const auto readAgain = [&](const QString& compareLabel) {
    bool shown = false;
    std::function<void()> answer = [&]() {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        QTimer::singleShot(5, answer);
        return;
      }
      shown = true;
      EXPECT_TRUE(waitUntil([&] {
        const TvsQLearningGraph* base = scenarios->getBaseElement(cScenarioId);
        return base != nullptr && vertexLabel(base->getData(), cCompareGoal) == compareLabel;
      }));
      dialog->reject();
    };
    QTimer::singleShot(0, answer);
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("mOpenButton")), Qt::LeftButton);
    EXPECT_TRUE(shown);
  };

  // Untouched: the working copy takes the other program's save, and the author's next change
  // goes out over it, keeping it.
  const QString compared = QStringLiteral("Compare and order fractions");
  ASSERT_EQ(mOther->updateScenario(relabelled(mOther->readScenario(), cCompareGoal, compared)), 200);
  readAgain(compared);
  EXPECT_FALSE(tab->hasUnsavedChanges());
  EXPECT_EQ(vertexLabel(scenarios->findLocalCopy(cScenarioId)->getData(), cCompareGoal), compared);
  type(label(editor, "mDescriptionWidget"), QStringLiteral("Sharing, comparing, adding"));
  EXPECT_TRUE(save(editor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
  QJsonObject held = mOther->readScenario();
  EXPECT_EQ(vertexLabel(held, cCompareGoal), compared);
  EXPECT_EQ(held.value(QStringLiteral("lg_descr")).toString(), QStringLiteral("Sharing, comparing, adding"));

  // Changed by the author first: the change stays through the new reading, and its save over
  // the other program's later one is refused, then goes through when the author saves again.
  type(label(editor, "mDescriptionWidget"), QStringLiteral("The author's own words"));
  const QString compareAgain = QStringLiteral("Compare fractions again");
  ASSERT_EQ(mOther->updateScenario(relabelled(mOther->readScenario(), cCompareGoal, compareAgain)), 200);
  readAgain(compareAgain);
  EXPECT_TRUE(tab->hasUnsavedChanges());
  EXPECT_EQ(scenarios->findLocalCopy(cScenarioId)->getDescription(), QStringLiteral("The author's own words"));
  const QString refusal = save(editor);
  EXPECT_FALSE(refusal.startsWith(QStringLiteral("SUCCESS: "))) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains(QStringLiteral("another program changed it on the server since it was read")))
      << refusal.toStdString();
  held = mOther->readScenario();
  EXPECT_EQ(vertexLabel(held, cCompareGoal), compareAgain);
  EXPECT_EQ(held.value(QStringLiteral("lg_descr")).toString(), QStringLiteral("Sharing, comparing, adding"));
  EXPECT_TRUE(tab->hasUnsavedChanges());
  EXPECT_TRUE(save(editor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
  EXPECT_EQ(mOther->readScenario().value(QStringLiteral("lg_descr")).toString(),
            QStringLiteral("The author's own words"));
}

// A new scenario with a new goal and a new objective, saved on the server program, then both
// renamed and saved again: the server holds each as the author named it, the scenario naming
// its objective as the objective is named.
TEST_F(TvsCWBTwoAuthorsTest, NewAndRenamedGoalsAndObjectivesReachTheServerAsNamed)
{
  mWidget->openLearningGraphEditor(QString());
  QWidget* editor = nullptr;
  auto* scenarios = mModel->getStore<TvsQLearningGraph>();
  TvsQContentEditorWidgetInterface* tab = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    editor = mWidget->findChild<QWidget*>(QStringLiteral("TvsQLearningGraphEditorWidget"));
    tab = qobject_cast<TvsQContentEditorWidgetInterface*>(editor);
    return tab != nullptr && scenarios->findLocalCopy(tab->getContentId()) != nullptr;
  }));
  QObject::connect(tab, &TvsQContentEditorWidgetInterface::notifyInformation,
                   [this](const QString& message) { mNotices.append(message); });
  const QString scenarioId = tab->getContentId();
  TvsQLearningGraph* scenario = scenarios->findLocalCopy(scenarioId);
  const QString goalId = QStringLiteral("5a00000000000000000000f1");
  scenario->setLearningGoalNode(QString::fromUtf8("Comprendre « les moitiés »"), goalId);
  TvsQSmartLearningAtom* objective = mModel->createNewElement<TvsQSmartLearningAtom>();
  ASSERT_NE(objective, nullptr);
  objective->setName(QStringLiteral("Halves \"first\""));
  scenario->setSmartLearningAtomNode(objective);
  ASSERT_TRUE(scenario->setEdge(QStringLiteral("1"), 0.5f, objective->getIdentifier(), goalId));

  const auto heldLabel = [&](const QString& id) { return vertexLabel(mOther->readScenario(scenarioId), id); };
  EXPECT_TRUE(save(editor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
  EXPECT_EQ(heldLabel(goalId), QString::fromUtf8("Comprendre « les moitiés »"));
  EXPECT_EQ(heldLabel(objective->getIdentifier()), QStringLiteral("Halves \"first\""));
  EXPECT_EQ(mOther->readObjective(objective->getIdentifier()).value(QStringLiteral("SLA_NAME")).toString(),
            QStringLiteral("Halves \"first\""));
  EXPECT_FALSE(tab->hasUnsavedChanges());

  scenario->setLearningGoalNode(QStringLiteral("Understand halves"), goalId);
  objective->setName(QString::fromUtf8("Μισά"));
  EXPECT_TRUE(tab->hasUnsavedChanges());
  EXPECT_TRUE(save(editor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
  EXPECT_EQ(heldLabel(goalId), QStringLiteral("Understand halves"));
  EXPECT_EQ(heldLabel(objective->getIdentifier()), QString::fromUtf8("Μισά"));
  EXPECT_EQ(mOther->readObjective(objective->getIdentifier()).value(QStringLiteral("SLA_NAME")).toString(),
            QString::fromUtf8("Μισά"));
  EXPECT_FALSE(tab->hasUnsavedChanges());
}

} // namespace TvsCWBTwoAuthors
