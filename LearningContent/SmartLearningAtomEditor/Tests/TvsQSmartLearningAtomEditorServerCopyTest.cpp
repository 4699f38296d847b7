// An objective open in the editor while the server's copy changes, and objectives written to
// files and read back: the author's edits are neither lost nor invented, and what the editor
// shows is what a save sends.

#include "SmartLearningAtomEditor/TvsQLearningActionItemWidget.h"
#include "SmartLearningAtomEditor/TvsQSmartLearningAtomEditorWidget.h"
#include "TvsAtomEditorTesting.h"

#include "Core/TvsQLearningContentDataModel.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"
#include "TvsWidgetDriving.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace Talvessa;
using Talvessa::Testing::ModalAnswer;
using Talvessa::Testing::waitUntil;

// Compiled together with the other tests of the program: its names stay its own.
namespace TvsSlaServerCopy {

using Testing::actionJson;
using Testing::hexId;

const QString cAtom = hexId(0x6a1);
const QString cReading = hexId(0xb1);
const QString cWriting = hexId(0xb2);
const QString cCounting = hexId(0xb3);

QStringList recordIds(const QJsonObject& atom)
{
  QStringList ids;
  for (const QJsonValue& record : atom.value(QStringLiteral("LEARNING_ACTIONS")).toArray())
    ids.append(record.toObject().value(QStringLiteral("_id")).toString());
  return ids;
}

QJsonObject withoutId(QJsonObject object)
{
  object.remove(QStringLiteral("_id"));
  return object;
}

class TvsQSmartLearningAtomEditorServerCopyTest : public Testing::AtomEditorTest
{
protected:
  // The objective as the server first holds it: reading (degree 0.5) and writing, with a
  // description; counting is stored apart.
  void putLiteracy()
  {
    TvsQSmartLearningAtom atom;
    atom.initialize(cAtom);
    atom.setName(QStringLiteral("Literacy"));
    atom.setDescription(QStringLiteral("Read and write"));
    atom.setLearningAction(cReading, QStringLiteral("Reading"), 0.5f);
    atom.setLearningAction(cWriting, QStringLiteral("Writing"), 1.0f);
    mServer.setElement(Server::SmartLearningAtoms, atom.getData());
    mServer.setElement(Server::LearningActions, actionJson(cReading, QStringLiteral("Reading"), {cAtom}));
    mServer.setElement(Server::LearningActions, actionJson(cWriting, QStringLiteral("Writing"), {cAtom}));
    mServer.setElement(Server::LearningActions, actionJson(cCounting, QStringLiteral("Counting"), {}));
  }

  // Another author's save: the objective renamed and described anew, writing taken out and
  // counting put in (each activity saved with it, naming it or not).
  void changeLiteracyOnTheServer()
  {
    TvsQSmartLearningAtom atom;
    atom.initialize(cAtom);
    atom.setData(mServer.element(Server::SmartLearningAtoms, cAtom));
    atom.setName(QStringLiteral("Literacy, revised"));
    atom.setDescription(QStringLiteral("Rewritten elsewhere"));
    atom.removeLearningAction(cWriting);
    atom.setLearningAction(cCounting, QStringLiteral("Counting"), 1.0f);
    mServer.setElement(Server::SmartLearningAtoms, atom.getData());
    mServer.setElement(Server::LearningActions, actionJson(cWriting, QStringLiteral("Writing"), {}));
    mServer.setElement(Server::LearningActions, actionJson(cCounting, QStringLiteral("Counting"), {cAtom}));
  }

  // The open dialog, as the author uses it to look at the list: it reads every objective of
  // the server again; the author waits for the new reading and closes the dialog unchosen.
  void lookAtTheListAndCancel(QWidget& editor, const QString& description)
  {
    auto* store = mModel->getStore<TvsQSmartLearningAtom>();
    ModalAnswer look([&](QWidget* modal) {
      EXPECT_TRUE(waitUntil([&]() {
        const TvsQSmartLearningAtom* base = store->getBaseElement(cAtom);
        return base != nullptr && base->getDescription() == description;
      }));
      qobject_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("mOpenButton")), Qt::LeftButton);
    ASSERT_TRUE(look.shown());
    // The activity the other author put in is read again after it: the model held it from a
    // reading that did not name the objective.
    auto* actions = mModel->getStore<TvsQLearningAction>();
    EXPECT_TRUE(waitUntil([&]() {
      const TvsQLearningAction* counting = actions->getBaseElement(cCounting);
      return counting != nullptr && counting->getSmartLearningAtoms().contains(cAtom);
    }));
  }

  static QStringList rowNames(QWidget& editor)
  {
    QStringList names;
    for (int i = 0; i < rows(editor)->count(); ++i) {
      auto* row = qobject_cast<TvsQLearningActionItemWidget*>(rows(editor)->itemWidget(rows(editor)->item(i)));
      names.append(row->findChild<QLabel*>(QStringLiteral("mLabel"))->text());
    }
    return names;
  }
  static QString labelText(QWidget& editor, const char* widget)
  {
    return editor.findChild<QWidget*>(QLatin1String(widget))->findChild<QLabel*>(QStringLiteral("mLabel"))->text();
  }
  TvsQSmartLearningAtom* editedAtom(const QString& id) const
  {
    return mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(id);
  }
  QStringList writes() const
  {
    QStringList lines;
    for (const Server::ReceivedRequest& request : mServer.requests())
      if (request.method != "GET")
        lines.append(QString::fromUtf8(request.method + ' ' + request.path +
                                       (request.query.isEmpty() ? QByteArray() : '?' + request.query)));
    lines.sort();
    return lines;
  }
  // Saves through the save button and waits for its report.
  void saveAndWait(TvsQSmartLearningAtomEditorWidget& editor)
  {
    QSignalSpy notices(&editor, &TvsQContentEditorWidgetInterface::notifyInformation);
    QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("mSaveButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&]() { return !notices.isEmpty(); }));
  }
};

// Untouched by the author, the objective follows another author's save when the editor reads
// the server again: what it shows (name, description, one row per activity) is what the working
// copy now holds, it counts as saved, and the author's next edit goes out over the server's copy
// without sending back what the other author took out.
TEST_F(TvsQSmartLearningAtomEditorServerCopyTest, AnUntouchedObjectiveShowsTheServersNewCopy)
{
  putLiteracy();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  changeLiteracyOnTheServer();
  lookAtTheListAndCancel(*editor, QStringLiteral("Rewritten elsewhere"));

  TvsQSmartLearningAtom* atom = editedAtom(cAtom);
  ASSERT_NE(atom, nullptr);
  EXPECT_EQ(recordIds(atom->getData()), (QStringList{cReading, cCounting}));
  EXPECT_EQ(labelText(*editor, "mNameWidget"), QStringLiteral("Literacy, revised"));
  EXPECT_EQ(labelText(*editor, "mDescriptionWidget"), QStringLiteral("Rewritten elsewhere"));
  EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Reading"), QStringLiteral("Counting")}));
  EXPECT_FALSE(editor->hasUnsavedChanges());
  {
    ModalAnswer asked([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }, "QMessageBox");
    EXPECT_TRUE(editor->closeRequested());
    EXPECT_FALSE(asked.shown());
  }

  mServer.clearRequests();
  atom->setName(QStringLiteral("Literacy, third"));
  ASSERT_NO_FATAL_FAILURE(saveAndWait(*editor));
  EXPECT_EQ(writes(), QStringList{QStringLiteral("PUT /sla/putSLA?id=") + cAtom});
  const QJsonObject stored = mServer.element(Server::SmartLearningAtoms, cAtom);
  EXPECT_EQ(stored.value(QStringLiteral("SLA_NAME")).toString(), QStringLiteral("Literacy, third"));
  EXPECT_EQ(stored.value(QStringLiteral("SLA_DESCR")).toString(), QStringLiteral("Rewritten elsewhere"));
  EXPECT_EQ(recordIds(stored), (QStringList{cReading, cCounting}));
  EXPECT_EQ(stored.value(QStringLiteral("LEARNING_ACTIONS")).toArray().at(0).toObject().value("RELATION_DEGREE"),
            QStringLiteral("0.5"));
}

// An objective opened again after another author saved it: the model held it from the first
// opening (its tab closed since, or another tab showing it), and the tab showed that older copy
// without a word until a save of it was refused. Shown at once from what the model holds, it
// then follows the server's copy, and its next save goes over that copy.
TEST_F(TvsQSmartLearningAtomEditorServerCopyTest, AnObjectiveOpenedAgainShowsTheServersCopy)
{
  struct Case
  {
    const char* name;
    // The first tab is closed before the objective is opened again (otherwise it stays open).
    bool closeFirstTab;
  };
  const Case cases[] = {{"tab closed, then opened again", true}, {"opened in a second tab", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a model that never read the objective or its activities.
    for (const QString& id : {cReading, cWriting, cCounting})
      mModel->getStore<TvsQLearningAction>()->removeElement(id);
    mModel->getStore<TvsQSmartLearningAtom>()->removeElement(cAtom);
    putLiteracy();
    auto first = makeEditor();
    openAtom(*first, cAtom, 2);
    if (c.closeFirstTab)
      first.reset();
    changeLiteracyOnTheServer();

    auto editor = makeEditor();
    openAtom(*editor, cAtom, 2);
    ASSERT_TRUE(waitUntil([&]() { return labelText(*editor, "mDescriptionWidget") == "Rewritten elsewhere"; }));
    EXPECT_EQ(labelText(*editor, "mNameWidget"), QStringLiteral("Literacy, revised"));
    ASSERT_TRUE(waitUntil([&]() {
      return rowNames(*editor) == QStringList{QStringLiteral("Reading"), QStringLiteral("Counting")};
    })) << rowNames(*editor).join(", ").toStdString();
    TvsQSmartLearningAtom* atom = editedAtom(cAtom);
    ASSERT_NE(atom, nullptr);
    EXPECT_EQ(recordIds(atom->getData()), (QStringList{cReading, cCounting}));
    EXPECT_FALSE(editor->hasUnsavedChanges());

    // The author's edit goes out over the server's copy: accepted, and what the other author
    // saved stays.
    atom->setName(QStringLiteral("Literacy, third"));
    ASSERT_NO_FATAL_FAILURE(saveAndWait(*editor));
    const QJsonObject stored = mServer.element(Server::SmartLearningAtoms, cAtom);
    EXPECT_EQ(stored.value(QStringLiteral("SLA_NAME")).toString(), QStringLiteral("Literacy, third"));
    EXPECT_EQ(stored.value(QStringLiteral("SLA_DESCR")).toString(), QStringLiteral("Rewritten elsewhere"));
    EXPECT_EQ(recordIds(stored), (QStringList{cReading, cCounting}));
    editor.reset();
    first.reset();
  }
}

// With changes of the author's, a new reading of the server's copy changes nothing the editor
// shows, and the save sends the author's work.
TEST_F(TvsQSmartLearningAtomEditorServerCopyTest, TheAuthorsChangesSurviveANewReading)
{
  putLiteracy();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  TvsQSmartLearningAtom* atom = editedAtom(cAtom);
  ASSERT_NE(atom, nullptr);
  atom->setDescription(QStringLiteral("Mine"));
  atom->removeLearningAction(cReading);
  changeLiteracyOnTheServer();
  lookAtTheListAndCancel(*editor, QStringLiteral("Rewritten elsewhere"));

  EXPECT_EQ(labelText(*editor, "mNameWidget"), QStringLiteral("Literacy"));
  EXPECT_EQ(labelText(*editor, "mDescriptionWidget"), QStringLiteral("Mine"));
  EXPECT_EQ(rowNames(*editor), QStringList{QStringLiteral("Writing")});
  EXPECT_TRUE(editor->hasUnsavedChanges());

  mServer.clearRequests();
  ASSERT_NO_FATAL_FAILURE(saveAndWait(*editor));
  const QJsonObject stored = mServer.element(Server::SmartLearningAtoms, cAtom);
  EXPECT_EQ(stored.value(QStringLiteral("SLA_DESCR")).toString(), QStringLiteral("Mine"));
  EXPECT_EQ(recordIds(stored), QStringList{cWriting});
}

// An objective written to a file and read back in another editor holds every field as written,
// whatever its texts hold; the read objective is new, and its save sends exactly that.
TEST_F(TvsQSmartLearningAtomEditorServerCopyTest, AFileKeepsEveryFieldOfTheObjective)
{
  const struct
  {
    const char* name;
    QString text;
  } cases[] = {
      {"quotes", QStringLiteral("Say \"hello\" and 'bye'")},
      {"backslashes", QStringLiteral("C:\\lessons\\\\new\\n")},
      {"non-Latin letters", QString::fromUtf8("Дроби 分数 ελληνικά عربى")},
      {"empty", QString()},
  };
  auto writer = makeEditor();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writer->initialize(QString());
    TvsQSmartLearningAtom* atom = editedAtom(writer->getContentId());
    ASSERT_NE(atom, nullptr);
    atom->setName(c.text);
    atom->setDescription(c.text + QStringLiteral(" (description)"));
    atom->setLanguages({c.text, QStringLiteral("en")});
    atom->setEducationalLevel(c.text);
    atom->setTypeOfContent({QStringLiteral("Video"), c.text});
    // Activities the server does not hold: their records stay as written.
    atom->setLearningAction(hexId(0xe00 + n), c.text, 0.25f);
    atom->setLearningAction(hexId(0xf00 + n), QStringLiteral("Second"), 1.0f);
    ++n;
    const QJsonObject written = atom->getData();

    const QString path = mFolder.filePath(QStringLiteral("objective-%1.json").arg(n));
    ASSERT_EQ(writer->saveSLAToFile(path), RET_SUCCESS);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object(), written);

    auto reader = makeEditor();
    ASSERT_EQ(reader->loadSLAFromFile(path), RET_SUCCESS);
    const QString id = reader->getContentId();
    EXPECT_NE(id, atom->getIdentifier());
    TvsQSmartLearningAtom* read = editedAtom(id);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(withoutId(read->getData()), withoutId(written));
    EXPECT_EQ(labelText(*reader, "mDescriptionWidget"), c.text + QStringLiteral(" (description)"));
    if (!c.text.isEmpty()) {
      EXPECT_EQ(labelText(*reader, "mNameWidget"), c.text);
    }

    mServer.clearRequests();
    ASSERT_NO_FATAL_FAILURE(saveAndWait(*reader));
    EXPECT_EQ(writes(), QStringList{QStringLiteral("POST /sla/postSLA")});
    const QJsonObject stored = mServer.element(Server::SmartLearningAtoms, id);
    EXPECT_EQ(stored.value(QStringLiteral("_id")).toString(), id);
    EXPECT_EQ(withoutId(stored), withoutId(written));
  }
}

// A file that holds no objective is told, and the editor, the objective it shows and the model
// stay as they were.
TEST_F(TvsQSmartLearningAtomEditorServerCopyTest, AFileOfAnotherKindChangesNothing)
{
  const struct
  {
    const char* name;
    QByteArray content;
    TvsRetCode code;
  } cases[] = {
      {"an array", R"([{"SLA_NAME": "Fractions"}])", RET_FAILURE},
      {"a number", "42", RET_PARSE_ERROR},
      {"a text", R"("SLA_NAME")", RET_PARSE_ERROR},
      {"an empty object", "{}", RET_NOT_FOUND},
      {"an activity", QJsonDocument(actionJson(hexId(0xc1), QStringLiteral("Counting"), {cAtom})).toJson(),
       RET_NOT_FOUND},
      {"an empty file", QByteArray(), RET_PARSE_ERROR},
      // Taken as they were, they showed no name and no rows, and a save stored them so.
      {"a name that is no text", R"({"SLA_NAME": 5, "LEARNING_ACTIONS": []})", RET_NOT_FOUND},
      {"activities that are no list", R"({"SLA_NAME": "Fractions", "LEARNING_ACTIONS": "Reading"})", RET_NOT_FOUND},
  };
  putLiteracy();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  TvsQSmartLearningAtom* atom = editedAtom(cAtom);
  ASSERT_NE(atom, nullptr);
  atom->setDescription(QStringLiteral("Unsaved"));
  const QJsonObject before = atom->getData();
  const int atoms = mModel->getStore<TvsQSmartLearningAtom>()->baseElements.size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = mFolder.filePath(QStringLiteral("other.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.content);
    file.close();
    EXPECT_EQ(editor->loadSLAFromFile(path), c.code);
    EXPECT_EQ(editor->getContentId(), cAtom);
    EXPECT_EQ(editedAtom(cAtom), atom);
    EXPECT_EQ(atom->getData(), before);
    EXPECT_EQ(labelText(*editor, "mDescriptionWidget"), QStringLiteral("Unsaved"));
    EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Reading"), QStringLiteral("Writing")}));
    EXPECT_EQ(mModel->getStore<TvsQSmartLearningAtom>()->baseElements.size(), atoms);
  }
  EXPECT_EQ(writes(), QStringList());
}

// Discarding puts back what the server holds, also after the server's copy changed while the
// objective was open with changes of the author's: the editor shows it and counts it as saved.
TEST_F(TvsQSmartLearningAtomEditorServerCopyTest, DiscardingAfterANewReadingShowsTheServersCopy)
{
  putLiteracy();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  TvsQSmartLearningAtom* atom = editedAtom(cAtom);
  ASSERT_NE(atom, nullptr);
  atom->removeLearningAction(cReading);
  changeLiteracyOnTheServer();
  lookAtTheListAndCancel(*editor, QStringLiteral("Rewritten elsewhere"));
  ASSERT_TRUE(editor->hasUnsavedChanges());

  ModalAnswer discard([](QWidget* modal) {
    QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Discard), Qt::LeftButton);
  });
  EXPECT_TRUE(editor->closeRequested());
  EXPECT_TRUE(discard.shown());
  TvsQSmartLearningAtom* shown = editedAtom(cAtom);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(recordIds(shown->getData()), (QStringList{cReading, cCounting}));
  EXPECT_EQ(labelText(*editor, "mNameWidget"), QStringLiteral("Literacy, revised"));
  EXPECT_EQ(labelText(*editor, "mDescriptionWidget"), QStringLiteral("Rewritten elsewhere"));
  EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Reading"), QStringLiteral("Counting")}));
  EXPECT_FALSE(editor->hasUnsavedChanges());
  EXPECT_EQ(writes(), QStringList());
}

// Records that name no activity (another tool's objective: a record without identifier, entries
// that are no record) stay in the objective as the file holds them, and ask the server for
// nothing: asked for under an empty identifier, the server's whole list of activities was read
// again, as the browser's Refresh does.
TEST_F(TvsQSmartLearningAtomEditorServerCopyTest, RecordsNamingNoActivityAskForNothing)
{
  putLiteracy();
  auto editor = makeEditor();
  const QByteArray content = R"({"SLA_NAME": "Odd", "LEARNING_ACTIONS": [{"LA_NAME": "no id", "RELATION_DEGREE": "1"},
      "junk", 5, {"_id": ")" +
                             cReading.toUtf8() + R"(", "LA_NAME": "Reading", "RELATION_DEGREE": 0.5}]})";
  const QString path = mFolder.filePath(QStringLiteral("odd.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  file.close();
  // The reads the load sends, seen as they go out.
  const auto reads = [this]() {
    QStringList lines;
    for (QNetworkReply* reply : mHandler.findChildren<QNetworkReply*>())
      if (reply->operation() == QNetworkAccessManager::GetOperation && !reply->isFinished())
        lines.append(reply->url().path());
    return lines;
  };
  const QStringList before = reads();
  ASSERT_EQ(editor->loadSLAFromFile(path), RET_SUCCESS);
  EXPECT_EQ(reads(), before);
  EXPECT_EQ(rowNames(*editor), QStringList{QStringLiteral("Reading")});
  TvsQSmartLearningAtom* atom = editedAtom(editor->getContentId());
  ASSERT_NE(atom, nullptr);
  const QJsonObject expected = QJsonDocument::fromJson(content).object();
  EXPECT_EQ(withoutId(atom->getData()), expected);

  // A new reading of the objective asks for nothing either.
  mServer.setElement(Server::SmartLearningAtoms, atom->getData());
  QSignalSpy read(mModel.get(), &TvsQLearningContentDataModel::smartLearningAtomUpdated);
  mModel->request<TvsQSmartLearningAtom>(atom->getIdentifier(), true);
  ASSERT_TRUE(waitUntil([&]() { return read.count() == 1; }));
  EXPECT_FALSE(reads().contains(QStringLiteral("/la")));
  EXPECT_EQ(rowNames(*editor), QStringList{QStringLiteral("Reading")});
}

// A new objective whose changes are discarded (the window's close cancelled at a later tab, the
// editor stays) goes back to what the editor started: its name. It went back to the new
// element's empty base instead, showed no name, and the author's next save created it unnamed.
TEST_F(TvsQSmartLearningAtomEditorServerCopyTest, DiscardingANewObjectiveKeepsItsStartingName)
{
  putLiteracy();
  auto editor = makeEditor();
  editor->initialize(QString());
  const QString id = editor->getContentId();
  TvsQSmartLearningAtom* atom = editedAtom(id);
  ASSERT_NE(atom, nullptr);
  const QJsonObject started = atom->getData();
  atom->setDescription(QStringLiteral("Discarded"));
  atom->setLearningAction(mModel->getStore<TvsQLearningAction>()->getLocalCopy(cCounting), 1.0f);
  ASSERT_EQ(rowNames(*editor), QStringList{QStringLiteral("Counting")});
  ASSERT_TRUE(editor->hasUnsavedChanges());

  ModalAnswer discard([](QWidget* modal) {
    QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Discard), Qt::LeftButton);
  });
  EXPECT_TRUE(editor->closeRequested());
  EXPECT_TRUE(discard.shown());
  ASSERT_EQ(editedAtom(id), atom);
  EXPECT_EQ(atom->getData(), started);
  EXPECT_EQ(labelText(*editor, "mNameWidget"), QStringLiteral("New Learning Objective"));
  EXPECT_EQ(rowNames(*editor), QStringList());
  EXPECT_FALSE(editor->hasUnsavedChanges());

  atom->setDescription(QStringLiteral("Kept"));
  ASSERT_NO_FATAL_FAILURE(saveAndWait(*editor));
  EXPECT_EQ(writes(), QStringList{QStringLiteral("POST /sla/postSLA")});
  const QJsonObject stored = mServer.element(Server::SmartLearningAtoms, id);
  EXPECT_EQ(stored.value(QStringLiteral("SLA_NAME")).toString(), QStringLiteral("New Learning Objective"));
  EXPECT_EQ(stored.value(QStringLiteral("SLA_DESCR")).toString(), QStringLiteral("Kept"));
}

// An activity renamed in its row whose row then goes stays a change of this editor's: one the
// author deleted is renamed back by a Discard (the rename stayed, and the Discard left the
// objective unsaved), one another author took out of the objective (the new reading removed the
// row) is still asked about and saved (the rename was lost without a word).
TEST_F(TvsQSmartLearningAtomEditorServerCopyTest, ARenamedActivityWhoseRowGoesKeepsItsRename)
{
  putLiteracy();
  auto* actions = mModel->getStore<TvsQLearningAction>();
  const auto renameRow = [](QWidget& editor, const QString& from, const QString& to) {
    for (int i = 0; i < rows(editor)->count(); ++i) {
      auto* row = qobject_cast<TvsQLearningActionItemWidget*>(rows(editor)->itemWidget(rows(editor)->item(i)));
      if (row->getLearningAction()->getName() != from)
        continue;
      auto* name = row->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
      QTest::mouseClick(name->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
      auto* field = name->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
      field->selectAll();
      QTest::keyClicks(field, to);
      QTest::keyClick(field, Qt::Key_Return);
      return;
    }
    ADD_FAILURE() << "no row " << from.toStdString();
  };
  {
    SCOPED_TRACE("deleted by the author, discarded");
    auto editor = makeEditor();
    openAtom(*editor, cAtom, 2);
    renameRow(*editor, QStringLiteral("Reading"), QStringLiteral("Reading aloud"));
    ASSERT_EQ(actions->findLocalCopy(cReading)->getName(), QStringLiteral("Reading aloud"));
    editedAtom(cAtom)->removeLearningAction(cReading);
    ASSERT_EQ(rowNames(*editor), QStringList{QStringLiteral("Writing")});
    ModalAnswer discard([](QWidget* modal) {
      QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Discard), Qt::LeftButton);
    });
    EXPECT_TRUE(editor->closeRequested());
    EXPECT_TRUE(discard.shown());
    EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Reading"), QStringLiteral("Writing")}));
    EXPECT_EQ(actions->findLocalCopy(cReading)->getName(), QStringLiteral("Reading"));
    EXPECT_FALSE(editor->hasUnsavedChanges());
  }
  {
    SCOPED_TRACE("taken out by another author");
    auto editor = makeEditor();
    openAtom(*editor, cAtom, 2);
    renameRow(*editor, QStringLiteral("Writing"), QStringLiteral("Writing neatly"));
    changeLiteracyOnTheServer();
    lookAtTheListAndCancel(*editor, QStringLiteral("Rewritten elsewhere"));
    EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Reading"), QStringLiteral("Counting")}));
    EXPECT_TRUE(editor->hasUnsavedChanges());
    mServer.clearRequests();
    ASSERT_NO_FATAL_FAILURE(saveAndWait(*editor));
    EXPECT_EQ(writes(), QStringList{QStringLiteral("PUT /la/") + cWriting});
    const QJsonObject writing = mServer.element(Server::LearningActions, cWriting);
    EXPECT_EQ(writing.value(QStringLiteral("name")).toString(), QStringLiteral("Writing neatly"));
    EXPECT_FALSE(writing.value(QStringLiteral("slas")).toArray().contains(cAtom));
    EXPECT_FALSE(editor->hasUnsavedChanges());
  }
}

} // namespace TvsSlaServerCopy
