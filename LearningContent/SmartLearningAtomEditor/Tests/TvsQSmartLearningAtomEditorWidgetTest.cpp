#include "SmartLearningAtomEditor/TvsQLearningActionItemWidget.h"
#include "SmartLearningAtomEditor/TvsQSmartLearningAtomEditorWidget.h"
#include "TvsAtomEditorTesting.h"

#include "Core/TvsQLearningContentDataModel.h"
#include "PlatformLayer/Tests/OvRefusingFolder.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "Support/TvsSentRequests.h"
#include "Support/TvsTestContentServer.h"
#include "TvsWidgetDriving.h"
#include "Support/TvsEventLoopWaiting.h"

#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsQNotifyDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QInputDialog>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>

#include <functional>
#include <ostream>
#include <memory>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
  *out << '"' << text.toStdString() << '"';
}

using namespace Talvessa;
using Talvessa::Testing::ModalAnswer;
using Server = Talvessa::TvsTestContentServer;

namespace {

using Testing::actionJson;
using Testing::hexId;

const QString cAtom = hexId(0x5a1);
const QString cOtherAtom = hexId(0x5a2);
const QString cReading = hexId(0xa1);
const QString cWriting = hexId(0xa2);
const QString cCounting = hexId(0xa3);

struct Record
{
  QString id;
  QString name;
  float degree;
};

QJsonObject atomJson(const QString& id, const QString& name, const QList<Record>& records)
{
  TvsQSmartLearningAtom atom;
  atom.initialize(id);
  atom.setName(name);
  for (const Record& record : records)
    atom.setLearningAction(record.id, record.name, record.degree);
  return atom.getData();
}

using Talvessa::Testing::waitUntil;

// "METHOD /path?query" of every request that changes something, in arrival order.
QStringList writes(const Server& server)
{
  QStringList lines;
  for (const Server::ReceivedRequest& request : server.requests())
    if (request.method != "GET")
      lines.append(QString::fromUtf8(request.method + ' ' + request.path +
                                     (request.query.isEmpty() ? QByteArray() : '?' + request.query)));
  return lines;
}

using SentRequests = TvsSentRequests;

// The body of the request the server received with that method and path (and query).
QJsonObject bodyOf(const Server& server, const QString& line)
{
  for (const Server::ReceivedRequest& request : server.requests()) {
    const QString received = QString::fromUtf8(request.method + ' ' + request.path +
                                               (request.query.isEmpty() ? QByteArray() : '?' + request.query));
    if (received == line)
      return request.jsonObject();
  }
  ADD_FAILURE() << "not received: " << line.toStdString();
  return QJsonObject();
}

QStringList texts(const QJsonValue& array)
{
  QStringList list;
  for (const QJsonValue& value : array.toArray())
    list.append(value.toString());
  return list;
}

QStringList recordIds(const QJsonObject& atom)
{
  QStringList ids;
  for (const QJsonValue& record : atom.value(QStringLiteral("LEARNING_ACTIONS")).toArray())
    ids.append(record.toObject().value(QStringLiteral("_id")).toString());
  return ids;
}

QJsonObject recordOf(const QJsonObject& atom, const QString& id)
{
  for (const QJsonValue& record : atom.value(QStringLiteral("LEARNING_ACTIONS")).toArray())
    if (record.toObject().value(QStringLiteral("_id")).toString() == id)
      return record.toObject();
  return QJsonObject();
}

// Counts the events of one type that reach a widget while it lives.
class EventCounter : public QObject
{
public:
  EventCounter(QObject* watched, QEvent::Type type, int* count)
    : mType(type)
    , mCount(count)
  {
    watched->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == mType)
      ++*mCount;
    return false;
  }

private:
  QEvent::Type mType;
  int* mCount;
};

class TvsQSmartLearningAtomEditorWidgetTest : public Testing::AtomEditorTest
{
protected:
  // Two atoms and three actions on the server: the first atom holds reading and writing.
  void fillServer()
  {
    mServer.setElement(Server::SmartLearningAtoms, atomJson(cAtom, QStringLiteral("Literacy"),
                                                            {{cReading, QStringLiteral("Reading"), 0.5f},
                                                             {cWriting, QStringLiteral("Writing"), 1.0f}}));
    mServer.setElement(Server::SmartLearningAtoms, atomJson(cOtherAtom, QStringLiteral("Numeracy"), {}));
    mServer.setElement(Server::LearningActions, actionJson(cReading, QStringLiteral("Reading"), {cAtom}));
    mServer.setElement(Server::LearningActions, actionJson(cWriting, QStringLiteral("Writing"), {cAtom}));
    mServer.setElement(Server::LearningActions, actionJson(cCounting, QStringLiteral("Counting"), {}));
  }

  static QListWidget* browserList(QWidget& editor)
  {
    return editor.findChild<QWidget*>(QStringLiteral("mLearningActionBrowser"))
        ->findChild<QListWidget*>(QStringLiteral("mListWidget"));
  }
  static TvsQLearningActionItemWidget* row(QWidget& editor, int i)
  {
    return qobject_cast<TvsQLearningActionItemWidget*>(rows(editor)->itemWidget(rows(editor)->item(i)));
  }
  static QStringList rowNames(QWidget& editor)
  {
    QStringList names;
    for (int i = 0; i < rows(editor)->count(); ++i)
      names.append(row(editor, i)->findChild<QLabel*>(QStringLiteral("mLabel"))->text());
    return names;
  }
  static QString atomName(QWidget& editor)
  {
    return editor.findChild<QWidget*>(QStringLiteral("mNameWidget"))
        ->findChild<QLabel*>(QStringLiteral("mLabel"))
        ->text();
  }
  static void click(QWidget& editor, const char* button)
  {
    QTest::mouseClick(editor.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
  }

  // The user edits the editable label named "mNameWidget" under `holder` (the editor's own, or
  // a row's): its pencil, the whole text replaced (emptied when `text` is), Enter.
  static void retypeName(QWidget& holder, const QString& text)
  {
    auto* name = holder.findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(name->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    auto* field = name->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
    field->selectAll();
    if (text.isEmpty())
      QTest::keyClick(field, Qt::Key_Backspace);
    else
      QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }

  // The user hovers the row of that action and clicks its delete button.
  static void deleteRow(QWidget& editor, const QString& actionName)
  {
    for (int i = 0; i < rows(editor)->count(); ++i) {
      TvsQLearningActionItemWidget* item = row(editor, i);
      if (item->getLearningAction()->getName() != actionName)
        continue;
      Testing::hover(item, true);
      QTest::mouseClick(item->findChild<QPushButton*>(QStringLiteral("mDeleteButton")), Qt::LeftButton);
      return;
    }
    ADD_FAILURE() << "no row " << actionName.toStdString();
  }

  // The user hovers the browser's row of that action and clicks "Add".
  static void addFromBrowser(QWidget& editor, const QString& actionName)
  {
    QListWidget* list = browserList(editor);
    for (int i = 0; i < list->count(); ++i) {
      auto* item = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(i)));
      if (item->getDisplayedLabel() != actionName)
        continue;
      Testing::hover(item, true);
      QPushButton* add = item->findChild<QPushButton*>(QStringLiteral("mButton"));
      EXPECT_EQ(add->text(), QStringLiteral("Add"));
      QTest::mouseClick(add, Qt::LeftButton);
      return;
    }
    ADD_FAILURE() << "no browser row " << actionName.toStdString();
  }

  // A right click in the edition area, then "Create Learning Activity" in the menu.
  static void createFromContextMenu(QWidget& editor)
  {
    bool chosen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu || !menu->isVisible() || chosen)
        return;
      for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Create Learning Activity")) {
          chosen = true;
          QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        }
    });
    poll.start(5);
    QWidget* area = editor.findChild<QWidget*>(QStringLiteral("mEditorBox"));
    const QPoint pos(20, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, area->mapToGlobal(pos));
    QCoreApplication::sendEvent(area, &event);
    EXPECT_TRUE(chosen);
  }

  // Runs `ask` while the server holds the nth read request from now (1: the next one), just
  // before answering it: what `ask` sends arrives after that answer.
  void askWhileServing(int nth, const std::function<void()>& ask)
  {
    mServer.holdNext("GET", [this, nth, ask]() {
      if (nth > 1)
        askWhileServing(nth - 1, ask);
      else
        ask();
      return true;
    });
  }

  QString writeFile(const QString& name, const QByteArray& bytes)
  {
    const QString path = mFolder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
};

// ---- Local files

struct BadFileRow
{
  const char* name;
  const char* content; // null: no file; "/": a folder
  TvsRetCode expected;
};

class TvsQSmartLearningAtomEditorBadFileTest : public TvsQSmartLearningAtomEditorWidgetTest,
                                               public ::testing::WithParamInterface<BadFileRow>
{
};

TEST_P(TvsQSmartLearningAtomEditorBadFileTest, ReturnsItsCodeAndLeavesTheEditorAsItWas)
{
  const BadFileRow& row = GetParam();
  auto editor = makeEditor();
  editor->initialize(QString());
  const QString shown = editor->getContentId();
  ASSERT_FALSE(shown.isEmpty());
  const int atoms = mModel->getStore<TvsQSmartLearningAtom>()->baseElements.size();

  QString path = mFolder.filePath(QStringLiteral("atom.json"));
  if (row.content && QByteArray(row.content) == "/")
    ASSERT_TRUE(QDir(mFolder.path()).mkdir(QStringLiteral("atom.json")));
  else if (row.content)
    path = writeFile(QStringLiteral("atom.json"), row.content);

  EXPECT_EQ(editor->loadSLAFromFile(path), row.expected);
  EXPECT_EQ(editor->getContentId(), shown);
  EXPECT_EQ(atomName(*editor), QStringLiteral("New Learning Objective"));
  EXPECT_EQ(mModel->getStore<TvsQSmartLearningAtom>()->baseElements.size(), atoms);
}

INSTANTIATE_TEST_SUITE_P(Files, TvsQSmartLearningAtomEditorBadFileTest,
                         ::testing::Values(BadFileRow{"Missing", nullptr, RET_FILE_ERROR},
                                           BadFileRow{"Folder", "/", RET_FILE_ERROR},
                                           BadFileRow{"Truncated", "{\"SLA_NAME\": \"Fractions\"", RET_PARSE_ERROR},
                                           BadFileRow{"NotJson", "SLA_NAME = Fractions", RET_PARSE_ERROR}),
                         [](const ::testing::TestParamInfo<BadFileRow>& info) { return info.param.name; });

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, FileAtomGetsANewIdentifierAndIsPostedOnSave)
{
  auto editor = makeEditor();
  const QString fileId = hexId(0xf11e);
  const QString path = writeFile(QStringLiteral("fractions.json"),
                                 QJsonDocument(atomJson(fileId, QStringLiteral("Fractions"), {})).toJson());
  ASSERT_EQ(editor->loadSLAFromFile(path), RET_SUCCESS);
  const QString id = editor->getContentId();
  EXPECT_NE(id, fileId);
  EXPECT_TRUE(isValidIdentifier(id));
  EXPECT_EQ(atomName(*editor), QStringLiteral("Fractions"));
  // A new base element holds the file's atom; it is not on the server.
  const TvsQSmartLearningAtom* base = mModel->getStore<TvsQSmartLearningAtom>()->getBaseElement(id);
  ASSERT_NE(base, nullptr);
  EXPECT_FALSE(base->isCommited());
  EXPECT_EQ(base->getData().value(QStringLiteral("SLA_NAME")).toString(), QStringLiteral("Fractions"));
  // Not on the server yet: closing asks about it.
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(id));

  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  click(*editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
  EXPECT_EQ(writes(mServer), QStringList{QStringLiteral("POST /sla/postSLA")});
  const QJsonObject sent = bodyOf(mServer, QStringLiteral("POST /sla/postSLA"));
  EXPECT_EQ(sent.value(QStringLiteral("_id")).toString(), id);
  EXPECT_EQ(sent.value(QStringLiteral("SLA_NAME")).toString(), QStringLiteral("Fractions"));
  EXPECT_EQ(notices.first().first().toString(),
            QStringLiteral("SUCCESS: Fractions has been successfully saved on server"));
  EXPECT_TRUE(mServer.hasElement(Server::SmartLearningAtoms, id));
  EXPECT_FALSE(mServer.hasElement(Server::SmartLearningAtoms, fileId));
}

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, LoadingFileAfterFileKeepsOnlyTheShownDrawnAndSavedAtoms)
{
  auto editor = makeEditor();
  const QString path = writeFile(QStringLiteral("fractions.json"),
                                 QJsonDocument(atomJson(cAtom, QStringLiteral("Fractions"), {})).toJson());
  auto* store = mModel->getStore<TvsQSmartLearningAtom>();
  const int before = store->baseElements.size();

  // Loaded again and again, edited or not: each load replaces the unsaved atom the previous
  // one made.
  QString previous;
  for (int load = 0; load < 20; ++load) {
    ASSERT_EQ(editor->loadSLAFromFile(path), RET_SUCCESS);
    EXPECT_EQ(atomName(*editor), QStringLiteral("Fractions"));
    if (!previous.isEmpty()) {
      EXPECT_FALSE(store->hasBaseElement(previous));
      EXPECT_EQ(store->findLocalCopy(previous), nullptr);
      EXPECT_FALSE(store->unconfirmedCommits.contains(previous));
    }
    previous = editor->getContentId();
    if (load % 2 == 1)
      store->findLocalCopy(previous)->setDescription(QStringLiteral("Edited"));
  }
  EXPECT_EQ(store->baseElements.size(), before + 1);

  // One that a graph draws is still needed by the graph's save: the next load leaves it.
  const QString drawn = editor->getContentId();
  mModel->createNewElement<TvsQLearningGraph>()->setSmartLearningAtomNode(QStringLiteral("Fractions"), drawn);
  ASSERT_EQ(editor->loadSLAFromFile(path), RET_SUCCESS);
  EXPECT_TRUE(store->hasBaseElement(drawn));
  EXPECT_EQ(store->baseElements.size(), before + 2);

  // One that was sent to the server belongs to the model.
  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  click(*editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
  const QString saved = editor->getContentId();
  ASSERT_EQ(editor->loadSLAFromFile(path), RET_SUCCESS);
  EXPECT_TRUE(store->hasBaseElement(saved));
  EXPECT_EQ(store->baseElements.size(), before + 3);
}

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, SavesToAFileOnlyWithAnAtomAndReadsItBack)
{
  auto editor = makeEditor();
  const QString path = mFolder.filePath(QStringLiteral("saved.json"));
  EXPECT_EQ(editor->saveSLAToFile(path), RET_NO_ELEMENT);
  EXPECT_FALSE(QFile::exists(path));

  editor->initialize(QString());
  createFromContextMenu(*editor);
  ASSERT_EQ(editor->saveSLAToFile(path), RET_SUCCESS);

  auto reader = makeEditor();
  ASSERT_EQ(reader->loadSLAFromFile(path), RET_SUCCESS);
  EXPECT_EQ(atomName(*reader), QStringLiteral("New Learning Objective"));
  EXPECT_EQ(rowNames(*reader), QStringList{QStringLiteral("Learning Activity")});
}

// An author opens a file through the open-file button: a file that is no objective is told
// with its code, the editor keeps what it shows.
// A file that holds no objective is told, and changes nothing: one that is no JSON, and a
// scenario's (it loaded as an empty objective without a name, which Save then created).
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, AFileThatIsNoObjectiveIsTold)
{
  struct Row
  {
    const char* file;
    QByteArray content;
    const char* reason;
  };
  const Row rows[] = {
      {"picture.png", "\x89PNG\r\n not an objective", "the file is not valid JSON"},
      {"tour.graphson", R"({"_id": "0123456789abcdef01234567", "lg_name": "Tour", "vertices": [], "edges": []})",
       "the file holds no element of this kind"},
  };
  auto editor = makeEditor();
  editor->initialize(QString());
  const QString current = editor->getContentId();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const QString path = writeFile(QString::fromLatin1(row.file), row.content);
    QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
    bool keptNotice = false;
    const auto kept = QObject::connect(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation, editor.get(),
                                       [&keptNotice, &editor]() { keptNotice = editor->isReportingFailure(); });
    {
      Talvessa::Testing::ModalAnswer typed(
          [&path](QWidget* modal) { Talvessa::Testing::answerFileDialog(modal, path); }, "QFileDialog");
      QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("mOpenFileButton")), Qt::LeftButton);
      EXPECT_TRUE(typed.shown());
    }
    QObject::disconnect(kept);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(), QStringLiteral("FAILURE: ") + path +
                                                  QStringLiteral(" could not be opened as a Learning Objective (") +
                                                  QString::fromLatin1(row.reason) + QStringLiteral(")"));
    EXPECT_TRUE(keptNotice);
    EXPECT_EQ(editor->getContentId(), current);
    EXPECT_EQ(editor->loadSLAFromFile(path), row.content.startsWith('{') ? RET_NOT_FOUND : RET_PARSE_ERROR);
    EXPECT_EQ(editor->getContentId(), current);
  }
}

// An author saves an atom over a file they can write in a folder that refuses new entries (a
// shared folder; made so for real) through the save-to-file button: it is written in place, no
// notice, and reads back as the atom. When the file itself refuses writing, the failure is
// told (the author would otherwise take it as saved) and the file keeps its bytes.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, SavingOverAFileInAFolderThatRefusesNewEntriesWritesItInPlace)
{
  const QString folder = mFolder.filePath(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = writeFile(QStringLiteral("shared/objective.json"), "{\"sla_name\": \"The last good file\"}\n");
  auto editor = makeEditor();
  editor->initialize(QString());
  createFromContextMenu(*editor);
  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  // A failure notice is one the application keeps until the author closes it.
  bool keptNotice = false;
  QObject::connect(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation, editor.get(),
                   [&keptNotice, &editor]() { keptNotice = editor->isReportingFailure(); });
  auto* button = editor->findChild<QPushButton*>(QStringLiteral("mSaveFileButton"));
  {
    OvFoundation::Testing::OvRefusingFolder refusing(QFile::encodeName(folder).toStdString());
    if (!refusing.refuses())
      GTEST_SKIP() << OvFoundation::Testing::OvRefusingFolder::skipReason();
    Talvessa::Testing::saveThroughFileDialog(button, path);
  }
  EXPECT_EQ(notices.count(), 0);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("objective.json")});
  auto reader = makeEditor();
  ASSERT_EQ(reader->loadSLAFromFile(path), RET_SUCCESS);
  EXPECT_EQ(atomName(*reader), QStringLiteral("New Learning Objective"));
  EXPECT_EQ(rowNames(*reader), QStringList{QStringLiteral("Learning Activity")});

  ASSERT_NO_FATAL_FAILURE(Talvessa::Testing::saveIntoReadOnlyFile(
      folder, path, [&]() { Talvessa::Testing::saveThroughFileDialog(button, path); }));
  ASSERT_EQ(notices.count(), 1);
  EXPECT_EQ(notices.at(0).at(0).toString(), QStringLiteral("FAILURE: New Learning Objective has not been saved to ") +
                                                path + QStringLiteral(" (the file cannot be written)"));
  EXPECT_TRUE(keptNotice);
}

// Resting the pointer on an activity's row shows its delete button without moving the row's
// name or its edit button from under the pointer.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, TheHoveredRowKeepsItsNameInPlace)
{
  auto editor = makeEditor();
  editor->initialize(QString());
  editor->resize(1024, 700);
  editor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
  createFromContextMenu(*editor);
  ASSERT_TRUE(waitUntil([&] { return row(*editor, 0) != nullptr; }));
  TvsQLearningActionItemWidget* item = row(*editor, 0);
  QTest::qWait(50);
  auto* edit = item->findChild<QPushButton*>(QStringLiteral("mEditButton"));
  auto* remove = item->findChild<QPushButton*>(QStringLiteral("mDeleteButton"));
  ASSERT_TRUE(edit && remove);
  ASSERT_FALSE(remove->isVisible());
  const QPoint before = edit->mapToGlobal(QPoint(0, 0));
  QCursor::setPos(edit->mapToGlobal(edit->rect().center()));
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(item, &enter);
  QTest::qWait(50);
  EXPECT_TRUE(remove->isVisible());
  // Within a few pixels (the row's entry is fitted again): still under a pointer resting on it.
  EXPECT_LE((edit->mapToGlobal(QPoint(0, 0)) - before).manhattanLength(), 4)
      << (edit->mapToGlobal(QPoint(0, 0)) - before).x();
}

// ---- New atoms and learning actions

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, NewAtomNamesItsTabAndCreatesActionsFromTheContextMenu)
{
  auto editor = makeEditor();
  QSignalSpy tabNames(editor.get(), &TvsQContentEditorWidgetInterface::widgetNameChangeRequested);
  editor->initialize(QString());
  ASSERT_FALSE(tabNames.isEmpty());
  EXPECT_EQ(tabNames.last().at(1).toString(), QStringLiteral("New Learning Objective (Learning Objective)"));
  EXPECT_EQ(atomName(*editor), QStringLiteral("New Learning Objective"));
  const QString atom = editor->getContentId();

  createFromContextMenu(*editor);
  EXPECT_EQ(rowNames(*editor), QStringList{QStringLiteral("Learning Activity")});
  const QString action = row(*editor, 0)->getLearningAction()->getIdentifier();
  const QJsonObject record =
      recordOf(mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(atom)->getData(), action);
  EXPECT_EQ(record.value(QStringLiteral("LA_NAME")).toString(), QStringLiteral("Learning Activity"));
  EXPECT_EQ(record.value(QStringLiteral("RELATION_DEGREE")).toString(), QStringLiteral("1"));

  // The new action goes first, naming the atom and carrying its materialization.
  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  SentRequests sent(mHandler);
  click(*editor, "mSaveButton");
  ASSERT_EQ(sent.lines(), (QStringList{QStringLiteral("POST /la"), QStringLiteral("POST /sla/postSLA")}));
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1 && writes(mServer).size() == 2; }));
  const QJsonObject sentAction = bodyOf(mServer, QStringLiteral("POST /la"));
  EXPECT_EQ(sentAction.value(QStringLiteral("_id")).toString(), action);
  EXPECT_EQ(texts(sentAction.value(QStringLiteral("slas"))), QStringList{atom});
  EXPECT_TRUE(
      sentAction.value(QStringLiteral("learning_action_materialization")).toObject().contains(QStringLiteral("_id")));
  EXPECT_EQ(recordIds(bodyOf(mServer, QStringLiteral("POST /sla/postSLA"))), QStringList{action});
}

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, AddingAnActionTwiceKeepsOneRowAndOneRecord)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cOtherAtom, 0);
  addFromBrowser(*editor, QStringLiteral("Counting"));
  addFromBrowser(*editor, QStringLiteral("Counting"));
  EXPECT_EQ(rowNames(*editor), QStringList{QStringLiteral("Counting")});
  const QJsonObject atom = mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(cOtherAtom)->getData();
  EXPECT_EQ(recordIds(atom), QStringList{cCounting});
  EXPECT_EQ(recordOf(atom, cCounting).value(QStringLiteral("RELATION_DEGREE")).toString(), QStringLiteral("1"));

  // One the server's objective lists keeps its degree, the objective unchanged, and the author
  // is told (its record took the degree 1 of a new one, marked as an edit).
  auto listing = makeEditor();
  openAtom(*listing, cAtom, 2);
  QSignalSpy notices(listing.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  addFromBrowser(*listing, QStringLiteral("Reading"));
  const QJsonObject kept = mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(cAtom)->getData();
  EXPECT_EQ(recordOf(kept, cReading).value(QStringLiteral("RELATION_DEGREE")).toString(), QStringLiteral("0.5"));
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(cAtom));
  ASSERT_EQ(notices.count(), 1);
  EXPECT_EQ(notices.first().first().toString(), QStringLiteral("Reading is in this Learning Objective already"));
}

// Rows with longer names than the list's own, added from the browser and renamed in place:
// every row's delete button shows within the list when hovered, and the list never scrolls
// sideways (the test's screen is 800 pixels wide: the list may take 400).
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, LongNamedRowsKeepTheirDeleteButtonsInView)
{
  const QString added = QStringLiteral("Count the beads");
  const QString renamed = QStringLiteral("Read aloud twice");
  fillServer();
  mServer.setElement(Server::LearningActions, actionJson(cCounting, added, {}));
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  addFromBrowser(*editor, added);
  ASSERT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Reading"), QStringLiteral("Writing"), added}));
  row(*editor, 0)->getLearningAction()->setName(renamed);
  ASSERT_EQ(rowNames(*editor).first(), renamed);
  // The rows are fitted once the list has laid them out.
  QTest::qWait(50);

  QListWidget* list = rows(*editor);
  QWidget* viewport = list->viewport();
  const auto everyRowInView = [&]() {
    for (int i = 0; i < list->count(); ++i) {
      SCOPED_TRACE(rowNames(*editor).at(i).toStdString());
      TvsQLearningActionItemWidget* item = row(*editor, i);
      auto* button = item->findChild<QPushButton*>(QStringLiteral("mDeleteButton"));
      Testing::hover(item, true);
      // The list lays its entries out when it next gets to it.
      const auto inView = [&]() {
        return button->isVisible() &&
               viewport->rect().contains(QRect(button->mapTo(viewport, QPoint(0, 0)), button->size()));
      };
      EXPECT_TRUE(waitUntil(inView)) << "button at " << button->mapTo(viewport, QPoint(0, 0)).x() << ", view "
                                     << viewport->width() << " wide";
      // The name shows whole, on as many lines as it needs, with the button shown.
      auto* label = item->findChild<QLabel*>(QStringLiteral("mLabel"));
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
      EXPECT_LE(label->mapTo(viewport, QPoint(0, label->height())).y(), viewport->height());
      Testing::hover(item, false);
    }
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
  };
  everyRowInView();

  // A name of many words wraps inside the list rather than push the editor past a 1024 pixel
  // screen: the list takes at most two fifths of the screen's width, and the row grows in height.
  row(*editor, 1)
      ->getLearningAction()
      ->setName(QStringLiteral("Write the story down, then read it to a friend who writes one back, and then "
                               "compare the two stories side by side, word by word"));
  // The rows are fitted once the list has laid them out.
  auto* label = row(*editor, 1)->findChild<QLabel*>(QStringLiteral("mLabel"));
  EXPECT_TRUE(waitUntil([&]() { return label->height() >= label->heightForWidth(label->width()); }));
  EXPECT_LE(list->minimumWidth(), list->screen()->availableGeometry().width() * 2 / 5);
  everyRowInView();
}

// A name wraps only when its row, delete button included, would not fit the list's two fifths
// of the screen on one line: "Activité d'apprentissage" broke in two with room to spare, as if
// the delete button (whose room the row keeps while it is hidden) took its room twice.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, ANameWrapsOnlyWhenItsRowWouldNotFitTheList)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  QListWidget* list = rows(*editor);
  TvsQLearningActionItemWidget* item = row(*editor, 0);
  auto* name = item->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
  auto* label = item->findChild<QLabel*>(QStringLiteral("mLabel"));
  ASSERT_TRUE(name && label);
  ASSERT_EQ(name->labelWidth(), name->naturalLabelWidth()) << "\"Reading\" wraps";
  // What the row and the list take beside the name's text, and so the room left for the name.
  const int beside = item->minimumSizeHint().width() - name->labelWidth();
  const int chrome =
      2 * (list->frameWidth() + list->spacing()) + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int room = list->screen()->availableGeometry().width() * 2 / 5 - chrome - beside;
  const QFontMetrics metrics = label->fontMetrics();

  struct Case
  {
    int spare; // pixels the name's text leaves of the room: negative when it needs more
    bool wraps;
  };
  for (const Case& c : {Case{30, false}, Case{12, false}, Case{-30, true}}) {
    // Words until the text (with its two pixels of rounding) leaves about that much room.
    QString text = QStringLiteral("Fold");
    while (metrics.horizontalAdvance(text + QStringLiteral(" ab")) + 2 <= room - c.spare)
      text += QStringLiteral(" ab");
    SCOPED_TRACE(QStringLiteral("%1 pixels to spare").arg(c.spare).toStdString());
    item->getLearningAction()->setName(text);
    // The rows are fitted once the list has laid them out.
    QTest::qWait(50);
    EXPECT_TRUE(waitUntil([&]() { return label->height() >= label->heightForWidth(label->width()); }));
    EXPECT_EQ(name->labelWidth() < name->naturalLabelWidth(), c.wraps)
        << name->labelWidth() << " of " << name->naturalLabelWidth() << " pixels, room " << room;
    // On one line, or on more.
    EXPECT_EQ(label->heightForWidth(label->width()) > metrics.lineSpacing() * 3 / 2, c.wraps)
        << label->heightForWidth(label->width());
  }
}

// Where the field shows the first and the last letter of its text as it is scrolled now: the
// places of the cursor before the one and after the other. The field scrolls as it paints.
std::pair<int, int> shownTextSpan(QLineEdit* field)
{
  field->repaint();
  const int cursor = field->cursorPosition();
  // Selecting anchors the start and puts the cursor at the end; it scrolls nothing before the
  // next paint.
  field->setSelection(0, field->text().size());
  const std::pair<int, int> span(field->inputMethodQuery(Qt::ImAnchorRectangle).toRect().center().x(),
                                 field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x());
  field->setCursorPosition(cursor);
  return span;
}

// The geometry of the widget and of each widget it lies in, the window's included.
QList<QRect> placesUpToTheWindow(const QWidget* widget)
{
  QList<QRect> places;
  for (; widget != nullptr; widget = widget->parentWidget())
    places.append(widget->geometry());
  return places;
}

// The author starts an edit with the pencil, in the objective's header and in a row of its
// list: the field shows the whole name from its first letter wherever the label showed it on
// one line (a field as wide as the label scrolled the first letters out of sight, the cursor
// after the last), and the start of a name longer than its room. Ending the edit leaves
// everything where it was, at once and once the event loop has laid it out: the label and the
// field side by side for a moment widened the editor for good.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, AnEditShowsTheWholeNameWhereTheLabelShowedIt)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  QWidget* header = editor->findChild<QWidget*>(QStringLiteral("mNameBox"));
  ASSERT_NE(header, nullptr);
  const QFontMetrics metrics = header->findChild<QLabel*>(QStringLiteral("mLabel"))->fontMetrics();
  // Words for about 150 pixels, the least width of a field.
  QString nearLeastField = QStringLiteral("Count");
  while (metrics.horizontalAdvance(nearLeastField + QStringLiteral(" on")) <= 150)
    nearLeastField += QStringLiteral(" on");
  const QString names[] = {
      QStringLiteral("Sums"),
      nearLeastField,
      QStringLiteral("Read the story aloud"),
      QStringLiteral("Reading aloud, then writing the story down for a friend who writes one back"),
      QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis"),
      QStringLiteral("Νέα μαθησιακή δραστηριότητα"),
  };
  auto* headerName = header->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
  ASSERT_NE(headerName, nullptr);
  for (const QString& name : names) {
    // Given as the author gives it, past the letters a key click can type.
    QTest::mouseClick(headerName->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    headerName->findChild<QLineEdit*>(QStringLiteral("mLineEdit"))->setText(name);
    QTest::mouseClick(headerName->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
    row(*editor, 0)->getLearningAction()->setName(name);
    // The rows are fitted once the list has laid them out.
    QTest::qWait(50);
    const std::pair<const char*, QWidget*> places[] = {{"header", header}, {"row", row(*editor, 0)}};
    for (const auto& place : places) {
      SCOPED_TRACE(std::string(place.first) + ": " + name.toStdString());
      auto* widget = place.second->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
      ASSERT_NE(widget, nullptr);
      auto* label = widget->findChild<QLabel*>(QStringLiteral("mLabel"));
      auto* field = widget->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
      ASSERT_TRUE(label && field && label->isVisible());
      const bool oneLine = label->heightForWidth(label->width()) <= label->fontMetrics().lineSpacing() * 3 / 2;
      const QList<QRect> before = placesUpToTheWindow(label);

      QTest::mouseClick(widget->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
      ASSERT_TRUE(field->isVisible());
      ASSERT_EQ(field->text(), name);
      const std::pair<int, int> shown = shownTextSpan(field);
      // Home shows the first letter: where it shows then is where it shows unscrolled.
      QTest::keyClick(field, Qt::Key_Home);
      const int start = shownTextSpan(field).first;
      EXPECT_GE(shown.first, start) << "the first letters are out of sight";
      if (oneLine) {
        EXPECT_LT(shown.second, field->width()) << "the last letters are out of sight";
      }

      QTest::keyClick(field, Qt::Key_Escape);
      ASSERT_TRUE(label->isVisible());
      EXPECT_EQ(placesUpToTheWindow(label), before) << "at once";
      QTest::qWait(50);
      EXPECT_EQ(placesUpToTheWindow(label), before) << "laid out";
    }
  }
}

// An activity's row is laid out by its name and the list's room alone, whichever way it came:
// added from the browser, listed by an objective loaded from a file or from the server. The rows
// show their names in a title font of the application's style sheet, which a row has only once
// it is in the list: "Νέα μαθησιακή δραστηριότητα" showed on one line when the objective came
// from a file (measured in the plain font, it overran the list) and on two when it was added from
// the browser, and the row went on being fitted again and again, wrapping and unwrapping.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, ARowIsLaidOutByItsNameAndTheRoomWhicheverWayItCame)
{
  struct StyleSheet
  {
    StyleSheet()
    {
      qApp->setStyleSheet(QStringLiteral("#mNameWidget QLabel#mLabel { font-size: 17px; font-weight: bold; }"));
    }
    ~StyleSheet() { qApp->setStyleSheet(QString()); }
  } styleSheet;
  enum class Came
  {
    FromTheBrowser,
    FromAFile,
    FromTheServer
  };
  const std::pair<Came, const char*> ways[] = {{Came::FromTheBrowser, "added from the browser"},
                                               {Came::FromAFile, "loaded from a file"},
                                               {Came::FromTheServer, "loaded from the server"}};
  struct Shown
  {
    int lines;
    int height;
    int labelWidth;
  };
  QString name;
  // The row of the activity named `name` after it came that way, once the editor is idle. The
  // row is fitted once, when it is made: its size then is the size it keeps.
  const auto showRow = [&](Came came) {
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
    fillServer();
    mServer.setElement(Server::LearningActions, actionJson(cCounting, name, {}));
    mServer.setElement(Server::SmartLearningAtoms,
                       atomJson(cOtherAtom, QStringLiteral("Numeracy"), {{cCounting, name, 1.0f}}));
    auto editor = makeEditor();
    QSize made;
    const auto whenMade = [&]() {
      if (rows(*editor)->count() == 1 && !made.isValid())
        made = rows(*editor)->item(0)->sizeHint();
    };
    switch (came) {
    case Came::FromTheBrowser:
      editor->initialize(QString());
      addFromBrowser(*editor, name);
      whenMade();
      break;
    case Came::FromAFile: {
      const QString path = writeFile(
          QStringLiteral("numeracy.json"),
          QJsonDocument(atomJson(hexId(0xf1e), QStringLiteral("Numeracy"), {{cCounting, name, 1.0f}})).toJson());
      EXPECT_EQ(editor->loadSLAFromFile(path), RET_SUCCESS);
      whenMade();
      break;
    }
    case Came::FromTheServer:
      editor->initialize(cOtherAtom);
      // After the editor's own answer to the reply.
      QObject::connect(mModel.get(), &TvsQLearningContentDataModel::smartLearningAtomUpdated, editor.get(), whenMade);
      break;
    }
    EXPECT_TRUE(waitUntil([&]() { return rows(*editor)->count() == 1; }));
    QTest::qWait(100);
    TvsQLearningActionItemWidget* item = row(*editor, 0);
    if (item == nullptr) {
      ADD_FAILURE() << "no row";
      return Shown{};
    }
    EXPECT_EQ(rows(*editor)->item(0)->sizeHint(), made);
    // Idle: nothing asks the row to be laid out again.
    int layouts = 0;
    EventCounter counter(item, QEvent::LayoutRequest, &layouts);
    QTest::qWait(200);
    EXPECT_EQ(layouts, 0);
    auto* label = item->findChild<QLabel*>(QStringLiteral("mLabel"));
    QListWidget* list = rows(*editor);
    // Whole in the list, on as many lines as it needs.
    EXPECT_LE(label->mapTo(list->viewport(), QPoint(label->width(), 0)).x(), list->viewport()->width());
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    return Shown{label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing(),
                 list->item(0)->sizeHint().height(), label->width()};
  };

  // The room the list leaves a name, and the rows' title font.
  mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
  fillServer();
  int room = 0;
  QFont plainFont;
  QFont titleFont;
  {
    auto editor = makeEditor();
    openAtom(*editor, cAtom, 2);
    TvsQLearningActionItemWidget* item = row(*editor, 0);
    auto* nameWidget = item->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
    QListWidget* list = rows(*editor);
    room = list->screen()->availableGeometry().width() * 2 / 5 -
           (2 * (list->frameWidth() + list->spacing()) + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent)) -
           (item->minimumSizeHint().width() - nameWidget->labelWidth());
    plainFont = editor->font();
    titleFont = item->findChild<QLabel*>(QStringLiteral("mLabel"))->font();
  }
  ASSERT_NE(QFontMetrics(titleFont).horizontalAdvance(QStringLiteral("Fold")),
            QFontMetrics(plainFont).horizontalAdvance(QStringLiteral("Fold")));
  // A name that fits the room on one line in the plain font but not in the title font.
  QString straddling = QString::fromUtf8("Νέα");
  for (const QString& word : QString::fromUtf8("μαθησιακή δραστηριότητα για τα κλάσματα και τους δεκαδικούς αριθμούς "
                                               "με χάρακα και χαρτί")
                                 .split(QLatin1Char(' ')))
    if (QFontMetrics(plainFont).horizontalAdvance(straddling + QLatin1Char(' ') + word) + 2 <= room)
      straddling += QLatin1Char(' ') + word;
  ASSERT_GT(QFontMetrics(titleFont).horizontalAdvance(straddling) + 2, room) << straddling.toStdString();

  for (const QString& tried : {QString::fromUtf8("Νέα μαθησιακή δραστηριότητα"), straddling}) {
    name = tried;
    SCOPED_TRACE(name.toStdString());
    const Shown first = showRow(ways[0].first);
    for (const auto& way : ways) {
      SCOPED_TRACE(way.second);
      const Shown shown = way.first == ways[0].first ? first : showRow(way.first);
      EXPECT_EQ(shown.lines, first.lines);
      EXPECT_EQ(shown.height, first.height);
      EXPECT_EQ(shown.labelWidth, first.labelWidth);
      if (tried == straddling) {
        EXPECT_GE(shown.lines, 2) << "fitted in the plain font";
      }
    }
  }
}

// ---- Opening from the server

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, CachedActionsShowAtOnceAndTheOthersFollow)
{
  fillServer();
  // Only "Writing", the second record, is held by the model before the atom opens.
  auto editor = std::make_unique<TvsQSmartLearningAtomEditorWidget>(mModel.get(), nullptr);
  mModel->getStore<TvsQLearningAction>();
  bool writingCached = false;
  QObject::connect(mModel.get(), &TvsQLearningContentDataModel::learningActionUpdated,
                   [&](const TvsQLearningAction* action, const RequestMetaData&) {
                     writingCached = writingCached || (action && action->getIdentifier() == cWriting);
                   });
  // Forget what the browser's list brought in.
  ASSERT_TRUE(waitUntil([&]() { return browserList(*editor)->count() == 3; }));
  mModel->getStore<TvsQLearningAction>()->removeElement(cReading);
  mModel->getStore<TvsQLearningAction>()->removeElement(cCounting);

  QSignalSpy tabNames(editor.get(), &TvsQContentEditorWidgetInterface::widgetNameChangeRequested);
  editor->initialize(cAtom);
  ASSERT_TRUE(waitUntil([&]() { return editor->getContentId() == cAtom && rows(*editor)->count() >= 1; }));
  EXPECT_EQ(rowNames(*editor).first(), QStringLiteral("Writing"));
  ASSERT_TRUE(waitUntil([&]() { return rows(*editor)->count() == 2; }));
  EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Writing"), QStringLiteral("Reading")}));
  EXPECT_EQ(atomName(*editor), QStringLiteral("Literacy"));
  EXPECT_EQ(tabNames.last().at(1).toString(), QStringLiteral("Literacy (Learning Objective)"));
}

// An objective from another tool may list one activity twice. It shows one row for it, whether
// the activity was held already or came from the server after the objective, and deleting that
// row takes the activity out of the objective for good: it showed two rows (held) and deleting
// one left the other; or one row (loaded) whose deletion left the second record, so the activity
// came back when the saved objective was opened again, no longer naming it.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, AnActivityListedTwiceShowsOnceAndGoesAtOnce)
{
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "loaded");
    mServer.clearElements();
    fillServer();
    QJsonObject twice =
        atomJson(cAtom, QStringLiteral("Literacy"),
                 {{cReading, QStringLiteral("Reading"), 1.0f}, {cWriting, QStringLiteral("Writing"), 1.0f}});
    QJsonArray records = twice.value(QStringLiteral("LEARNING_ACTIONS")).toArray();
    records.append(records.at(0));
    twice.insert(QStringLiteral("LEARNING_ACTIONS"), records);
    mServer.setElement(Server::SmartLearningAtoms, twice);
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
    auto editor = makeEditor();
    if (!held)
      mModel->getStore<TvsQLearningAction>()->removeElement(cReading);
    editor->initialize(cAtom);
    ASSERT_TRUE(waitUntil([&]() { return rows(*editor)->count() == 2; }));
    QTest::qWait(50);
    EXPECT_EQ(rowNames(*editor), held ? (QStringList{QStringLiteral("Reading"), QStringLiteral("Writing")})
                                      : (QStringList{QStringLiteral("Writing"), QStringLiteral("Reading")}));

    deleteRow(*editor, QStringLiteral("Reading"));
    EXPECT_EQ(rowNames(*editor), QStringList{QStringLiteral("Writing")});
    QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
    click(*editor, "mSaveButton");
    ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
    EXPECT_EQ(recordIds(mServer.element(Server::SmartLearningAtoms, cAtom)), QStringList{cWriting});
    EXPECT_EQ(texts(mServer.element(Server::LearningActions, cReading).value(QStringLiteral("slas"))), QStringList());
  }
}

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, RenamingAnActionElsewhereRenamesItsRecordOnSaveAndKeepsItsDegree)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Reading"), QStringLiteral("Writing")}));

  // The learning-action editor edits the same working copy.
  mModel->getStore<TvsQLearningAction>()->getLocalCopy(cReading)->setName(QStringLiteral("Reading aloud"));
  EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Reading aloud"), QStringLiteral("Writing")}));

  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  SentRequests sent(mHandler);
  click(*editor, "mSaveButton");
  EXPECT_EQ(sent.lines(),
            (QStringList{QStringLiteral("PUT /la/") + cReading, QStringLiteral("PUT /sla/putSLA?id=") + cAtom}));
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1 && writes(mServer).size() == 2; }));
  const QJsonObject atom = bodyOf(mServer, QStringLiteral("PUT /sla/putSLA?id=") + cAtom);
  EXPECT_EQ(recordOf(atom, cReading).value(QStringLiteral("LA_NAME")).toString(), QStringLiteral("Reading aloud"));
  // The degree set when the record was made stays: a rename is no new relation.
  EXPECT_EQ(recordOf(atom, cReading).value(QStringLiteral("RELATION_DEGREE")).toString(), QStringLiteral("0.5"));
  EXPECT_EQ(recordOf(atom, cWriting).value(QStringLiteral("LA_NAME")).toString(), QStringLiteral("Writing"));
  EXPECT_EQ(recordOf(atom, cWriting).value(QStringLiteral("RELATION_DEGREE")).toString(), QStringLiteral("1"));
}

// An activity two objectives list is renamed and saved away from the second one's tab (in the
// first one's row or in the activity's own editor), and the second one's row shows the new name
// at once: until that objective is saved it still stores the former name, so its tab counts as
// unsaved, closing it asks, and its save stores the new name. It counted as saved, closed
// unasked, and the objective kept the former name on the server.
class TvsQSmartLearningAtomEditorRenamedAwayTest : public TvsQSmartLearningAtomEditorWidgetTest,
                                                   public ::testing::WithParamInterface<bool>
{
};

TEST_P(TvsQSmartLearningAtomEditorRenamedAwayTest, LeavesTheObjectiveUnsavedUntilItStoresTheName)
{
  const bool inAnotherObjective = GetParam();
  const QString club = hexId(0x5a3);
  fillServer();
  mServer.setElement(Server::SmartLearningAtoms,
                     atomJson(club, QStringLiteral("Reading club"), {{cReading, QStringLiteral("Reading"), 0.5f}}));
  mServer.setElement(Server::LearningActions, actionJson(cReading, QStringLiteral("Reading"), {cAtom, club}));
  auto shown = makeEditor();
  openAtom(*shown, club, 1);
  auto other = makeEditor();
  openAtom(*other, cAtom, 2);
  ASSERT_FALSE(shown->hasUnsavedChanges());

  QSignalSpy actionSaves(mModel.get(), &TvsQLearningContentDataModel::anonymousLearningActionCommited);
  if (inAnotherObjective) {
    ASSERT_NO_FATAL_FAILURE(retypeName(*row(*other, 0), QStringLiteral("Reading aloud")));
    click(*other, "mSaveButton");
  } else {
    mModel->getStore<TvsQLearningAction>()->getLocalCopy(cReading)->setName(QStringLiteral("Reading aloud"));
    mModel->commit<TvsQLearningAction>(cReading, false);
  }
  ASSERT_TRUE(
      waitUntil([&]() { return actionSaves.count() == 1 && !mModel->hasLocalChanges<TvsQLearningAction>(cReading); }));
  EXPECT_EQ(rowNames(*shown), QStringList{QStringLiteral("Reading aloud")});
  EXPECT_TRUE(shown->hasUnsavedChanges());
  ModalAnswer cancel([](QWidget* modal) {
    QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Cancel), Qt::LeftButton);
  });
  EXPECT_FALSE(shown->closeRequested());
  EXPECT_TRUE(cancel.shown());

  QSignalSpy notices(shown.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  click(*shown, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
  const QJsonObject stored = mServer.element(Server::SmartLearningAtoms, club);
  EXPECT_EQ(recordOf(stored, cReading).value(QStringLiteral("LA_NAME")).toString(), QStringLiteral("Reading aloud"));
  EXPECT_EQ(recordOf(stored, cReading).value(QStringLiteral("RELATION_DEGREE")).toString(), QStringLiteral("0.5"));
  EXPECT_FALSE(shown->hasUnsavedChanges());
  EXPECT_TRUE(shown->closeRequested());
}

INSTANTIATE_TEST_SUITE_P(Renames, TvsQSmartLearningAtomEditorRenamedAwayTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "InAnotherObjectivesRow" : "InTheActivitysOwnEditor");
                         });

// An activity two objectives list is renamed in the first one's row and saved while the second
// one is not shown (never read, or opened before and its editor gone). Opened then, the second
// one shows the new name and counts as saved: it showed "*" and asked on closing for an edit
// nobody made. Its next save stores the new name; a rename made while it is shown still counts.
class TvsQSmartLearningAtomEditorOpenedAfterRenameTest : public TvsQSmartLearningAtomEditorWidgetTest,
                                                         public ::testing::WithParamInterface<bool>
{
};

TEST_P(TvsQSmartLearningAtomEditorOpenedAfterRenameTest, ShowsTheNewNameAndCountsAsSaved)
{
  const bool openedBefore = GetParam();
  const QString club = hexId(0x5a3);
  fillServer();
  mServer.setElement(Server::SmartLearningAtoms,
                     atomJson(club, QStringLiteral("Reading club"), {{cReading, QStringLiteral("Reading"), 0.5f}}));
  mServer.setElement(Server::LearningActions, actionJson(cReading, QStringLiteral("Reading"), {cAtom, club}));
  if (openedBefore) {
    auto before = makeEditor();
    openAtom(*before, club, 1);
  }
  {
    auto other = makeEditor();
    openAtom(*other, cAtom, 2);
    QSignalSpy notices(other.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
    ASSERT_NO_FATAL_FAILURE(retypeName(*row(*other, 0), QStringLiteral("Reading aloud")));
    click(*other, "mSaveButton");
    ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1 && !other->hasUnsavedChanges(); }));
  }
  ASSERT_EQ(recordOf(mServer.element(Server::SmartLearningAtoms, club), cReading).value(QStringLiteral("LA_NAME")),
            QStringLiteral("Reading"));

  auto shown = makeEditor();
  openAtom(*shown, club, 1);
  EXPECT_EQ(rowNames(*shown), QStringList{QStringLiteral("Reading aloud")});
  EXPECT_FALSE(shown->hasUnsavedChanges());
  {
    ModalAnswer cancel([](QWidget* modal) {
      QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Cancel), Qt::LeftButton);
    });
    EXPECT_TRUE(shown->closeRequested());
    EXPECT_FALSE(cancel.shown());
  }

  QSignalSpy notices(shown.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  click(*shown, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() {
    return notices.count() == 1 && writes(mServer).contains(QStringLiteral("PUT /sla/putSLA?id=") + club);
  }));
  const QJsonObject stored = mServer.element(Server::SmartLearningAtoms, club);
  EXPECT_EQ(recordOf(stored, cReading).value(QStringLiteral("LA_NAME")).toString(), QStringLiteral("Reading aloud"));
  EXPECT_EQ(recordOf(stored, cReading).value(QStringLiteral("RELATION_DEGREE")).toString(), QStringLiteral("0.5"));
  EXPECT_FALSE(shown->hasUnsavedChanges());

  mModel->getStore<TvsQLearningAction>()->getLocalCopy(cReading)->setName(QStringLiteral("Reading together"));
  mModel->commit<TvsQLearningAction>(cReading, false);
  EXPECT_EQ(rowNames(*shown), QStringList{QStringLiteral("Reading together")});
  EXPECT_TRUE(shown->hasUnsavedChanges());
}

INSTANTIATE_TEST_SUITE_P(Openings, TvsQSmartLearningAtomEditorOpenedAfterRenameTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "OpenedBefore" : "NeverRead");
                         });

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, UserRenamesAndDescribesTheAtomInItsLabels)
{
  auto editor = makeEditor();
  QWidget* nameBox = editor->findChild<QWidget*>(QStringLiteral("mNameBox"));
  EXPECT_FALSE(nameBox->isVisible());
  editor->initialize(QString());
  EXPECT_TRUE(nameBox->isVisible());
  QSignalSpy tabNames(editor.get(), &TvsQContentEditorWidgetInterface::widgetNameChangeRequested);

  auto type = [&](const char* label, const QString& text) {
    QWidget* widget = editor->findChild<QWidget*>(QLatin1String(label));
    QTest::mouseClick(widget->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    QLineEdit* edit = widget->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::mouseClick(widget->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
  };
  type("mNameWidget", QStringLiteral("Fractions"));
  type("mDescriptionWidget", QStringLiteral("Parts of a whole"));

  const TvsQSmartLearningAtom* atom = mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(editor->getContentId());
  EXPECT_EQ(atom->getName(), QStringLiteral("Fractions"));
  EXPECT_EQ(atom->getDescription(), QStringLiteral("Parts of a whole"));
  ASSERT_FALSE(tabNames.isEmpty());
  EXPECT_EQ(tabNames.last().at(1).toString(), QStringLiteral("Fractions (Learning Objective)"));
  EXPECT_EQ(editor->findChild<QWidget*>(QStringLiteral("mDescriptionWidget"))
                ->findChild<QLabel*>(QStringLiteral("mLabel"))
                ->text(),
            QStringLiteral("Parts of a whole"));
}

// A name the author empties reads "(no name)" where it shows, as in the tab and the browser
// (the header and the row showed a blank with a pencil): the objective's in the header, an
// activity's in its row. The element keeps the empty name the author gave it.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, AnEmptiedNameReadsNoName)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  const struct
  {
    const char* name;
    std::function<QWidget*()> holder;
    std::function<QString()> stored;
  } labels[] = {
      {"the objective's, in the header", [&]() -> QWidget* { return editor.get(); },
       [&]() { return mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(cAtom)->getName(); }},
      {"an activity's, in its row", [&]() -> QWidget* { return row(*editor, 0); },
       [&]() { return mModel->getStore<TvsQLearningAction>()->findLocalCopy(cReading)->getName(); }},
  };
  for (const auto& label : labels) {
    SCOPED_TRACE(label.name);
    ASSERT_NO_FATAL_FAILURE(retypeName(*label.holder(), QString()));
    EXPECT_EQ(label.stored(), QString());
    auto* name = label.holder()->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
    EXPECT_EQ(name->findChild<QLabel*>(QStringLiteral("mLabel"))->text(), QStringLiteral("(no name)"));
    // Edited again, the field holds the name itself, not the words shown for it.
    QTest::mouseClick(name->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    EXPECT_EQ(name->findChild<QLineEdit*>(QStringLiteral("mLineEdit"))->text(), QString());
    QTest::keyClick(name->findChild<QLineEdit*>(QStringLiteral("mLineEdit")), Qt::Key_Escape);
  }
}

// Names and descriptions that look like HTML show as the author typed them (the header showed
// a bold "x" for "Fractions & <b>x</b>"): in the header, the shortened description's tooltip,
// the activities' rows, the browser's rows and the notice that quotes the name.
// The author types a new name for the objective while another editor renames it (its node in a
// learning scenario): the edit stays open with what was typed, and Enter names the objective
// with it.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, ARenameElsewhereKeepsTheNameBeingTyped)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  auto* name = editor->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
  QTest::mouseClick(name->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
  auto* field = name->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("Reading and writing"));
  TvsQSmartLearningAtom* atom = mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(cAtom);
  atom->setName(QStringLiteral("Letters"));
  EXPECT_TRUE(field->isVisible());
  EXPECT_EQ(field->text(), QStringLiteral("Reading and writing"));
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(atom->getName(), QStringLiteral("Reading and writing"));
  EXPECT_EQ(atomName(*editor), QStringLiteral("Reading and writing"));
}

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, TextsThatLookLikeHtmlShowAsTyped)
{
  const QString name = QStringLiteral("Fractions & <b>x</b>");
  const QString description =
      QStringLiteral("<i>Halves</i> & quarters: fold strips of paper, compare their lengths, then their areas, "
                     "and write each part as a fraction.");
  const QString reading = QStringLiteral("Reading <i>aloud</i>");
  const QString counting = QStringLiteral("Counting <b>1</b> to <b>10</b>");
  TvsQSmartLearningAtom atom;
  atom.initialize(cAtom);
  atom.setName(name);
  atom.setDescription(description);
  atom.setLearningAction(cReading, reading, 0.5f);
  mServer.setElement(Server::SmartLearningAtoms, atom.getData());
  mServer.setElement(Server::LearningActions, actionJson(cReading, reading, {cAtom}));
  mServer.setElement(Server::LearningActions, actionJson(cCounting, counting, {}));
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 1);
  const auto label = [&](const char* widget) {
    return editor->findChild<QWidget*>(QLatin1String(widget))->findChild<QLabel*>(QStringLiteral("mLabel"));
  };
  EXPECT_EQ(Testing::shownText(label("mNameWidget")), name);
  // The description is shortened to 100 characters: the tooltip shows it whole.
  EXPECT_EQ(Testing::shownText(label("mDescriptionWidget")), description.left(97) + QStringLiteral("..."));
  EXPECT_EQ(Testing::shownToolTip(label("mDescriptionWidget")->toolTip()), description);
  EXPECT_EQ(Testing::shownText(row(*editor, 0)->findChild<QLabel*>(QStringLiteral("mLabel"))), reading);
  QStringList browsed;
  for (int i = 0; i < browserList(*editor)->count(); ++i)
    browsed.append(Testing::shownText(browserList(*editor)
                                          ->itemWidget(browserList(*editor)->item(i))
                                          ->findChild<QLabel*>(QStringLiteral("mNameLabel"))));
  browsed.sort();
  EXPECT_EQ(browsed, QStringList({counting, reading}));

  // The notice, shown as the application shows an editor's notices.
  QWidget window;
  window.resize(800, 600);
  window.show();
  TvsQNotifyDialog notice(&window);
  QObject::connect(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation, &notice,
                   [&notice](const QString& message) { notice.popup(message); });
  click(*editor, "mSaveButton");
  ASSERT_TRUE(notice.isVisible());
  EXPECT_EQ(Testing::shownText(notice.findChild<QLabel*>(QStringLiteral("mNotificationText"))),
            QStringLiteral("No changes to save in Fractions & <b>x</b>"));
}

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, DoubleClickOnARowAsksToEditItsAction)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  QList<QPair<DataType, QString>> editions;
  QObject::connect(editor.get(), &TvsQContentEditorWidgetInterface::contentEditionRequested,
                   [&](const DataType& type, const QString& id) {
                     editions.append({type, id});
                   });
  QTest::mouseDClick(row(*editor, 1)->findChild<QLabel*>(QStringLiteral("mLabel")), Qt::LeftButton);
  ASSERT_EQ(editions.size(), 1);
  EXPECT_EQ(editions.first().first, DT_LEARNING_ACTION);
  EXPECT_EQ(editions.first().second, cWriting);
}

// A quick double click on a row's delete button, as Qt delivers it: the first press and release
// go to the button, whose row is removed and the row below moves up under the pointer; the
// double click and the last release go to what is under the pointer then. That row is not
// opened, and its delete button (shown once the pointer has moved on it) deletes nothing.
class TvsQSmartLearningAtomEditorDeleteDoubleClickTest : public TvsQSmartLearningAtomEditorWidgetTest,
                                                         public ::testing::WithParamInterface<bool>
{
};

TEST_P(TvsQSmartLearningAtomEditorDeleteDoubleClickTest, RemovesOneActionAndOpensNone)
{
  const bool pointerMoved = GetParam();
  fillServer();
  mServer.setElement(Server::SmartLearningAtoms, atomJson(cAtom, QStringLiteral("Literacy"),
                                                          {{cReading, QStringLiteral("Reading"), 1.0f},
                                                           {cWriting, QStringLiteral("Writing"), 1.0f},
                                                           {cCounting, QStringLiteral("Counting"), 1.0f}}));
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 3);
  ASSERT_EQ(rowNames(*editor),
            (QStringList{QStringLiteral("Reading"), QStringLiteral("Writing"), QStringLiteral("Counting")}));
  QList<QPair<DataType, QString>> editions;
  QObject::connect(editor.get(), &TvsQContentEditorWidgetInterface::contentEditionRequested,
                   [&](const DataType& type, const QString& id) {
                     editions.append({type, id});
                   });
  const auto rowAt = [&](const QPoint& global) -> TvsQLearningActionItemWidget* {
    for (QWidget* under = editor->childAt(editor->mapFromGlobal(global)); under != nullptr;
         under = under->parentWidget())
      if (auto* item = qobject_cast<TvsQLearningActionItemWidget*>(under))
        return item;
    return nullptr;
  };

  Testing::hover(row(*editor, 0), true);
  auto* remove = row(*editor, 0)->findChild<QPushButton*>(QStringLiteral("mDeleteButton"));
  ASSERT_TRUE(remove->isVisible());
  const QPoint spot = remove->mapToGlobal(remove->rect().center());
  QTest::mousePress(remove, Qt::LeftButton);
  QTest::mouseRelease(remove, Qt::LeftButton);
  ASSERT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Writing"), QStringLiteral("Counting")}));
  ASSERT_TRUE(waitUntil([&]() { return rowAt(spot) == row(*editor, 0); }));
  if (pointerMoved)
    Testing::hover(row(*editor, 0), true);

  QWidget* under = editor->childAt(editor->mapFromGlobal(spot));
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under == row(*editor, 0)->findChild<QPushButton*>(QStringLiteral("mDeleteButton")), pointerMoved);
  QTest::mouseDClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(spot));
  QTest::mouseRelease(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(spot));
  QTest::qWait(20);

  EXPECT_TRUE(editions.isEmpty()) << editions.first().second.toStdString();
  EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Writing"), QStringLiteral("Counting")}));
  EXPECT_EQ(recordIds(mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(cAtom)->getData()),
            (QStringList{cWriting, cCounting}));

  // The row that moved up opens on a double click of its own.
  QWidget* label = row(*editor, 0)->findChild<QLabel*>(QStringLiteral("mLabel"));
  QTest::mousePress(label, Qt::LeftButton);
  QTest::mouseRelease(label, Qt::LeftButton);
  QTest::mouseDClick(label, Qt::LeftButton);
  QTest::mouseRelease(label, Qt::LeftButton);
  ASSERT_EQ(editions.size(), 1);
  EXPECT_EQ(editions.first().second, cWriting);
}

INSTANTIATE_TEST_SUITE_P(Pointer, TvsQSmartLearningAtomEditorDeleteDoubleClickTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "MovedOnTheRowBelow" : "Resting");
                         });

// The author asks for one objective, then for another before the first has arrived: the editor
// shows the last one asked for, with its own activities; the first one's answer, and the
// activities it lists arriving after it, change nothing.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, TheLastObjectiveAskedForIsShownWhateverArrivesLate)
{
  enum Moment
  {
    eBeforeTheFirstArrives,
    eBeforeItsActivitiesArrive
  };
  const struct
  {
    const char* name;
    Moment moment;
    QString second; // empty: a new objective
    QString shownName;
    QStringList shownRows;
  } cases[] = {
      {"another of the server's", eBeforeTheFirstArrives, cOtherAtom, QStringLiteral("Numeracy"), {}},
      {"a new one", eBeforeTheFirstArrives, QString(), QStringLiteral("New Learning Objective"), {}},
      {"one listing an activity of the first",
       eBeforeTheFirstArrives,
       hexId(0x5a3),
       QStringLiteral("Spelling"),
       {QStringLiteral("Writing")}},
      {"another, the first one's activities still on their way",
       eBeforeItsActivitiesArrive,
       cOtherAtom,
       QStringLiteral("Numeracy"),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fillServer();
    mServer.setElement(Server::SmartLearningAtoms, atomJson(hexId(0x5a3), QStringLiteral("Spelling"),
                                                            {{cWriting, QStringLiteral("Writing"), 1.0f}}));
    mServer.setElement(Server::LearningActions, actionJson(cWriting, QStringLiteral("Writing"), {cAtom, hexId(0x5a3)}));
    auto editor = makeEditor();
    QSignalSpy tabNames(editor.get(), &TvsQContentEditorWidgetInterface::widgetNameChangeRequested);
    // The second request leaves while the server answers the first's (or its first activity's).
    bool firstShown = false;
    askWhileServing(c.moment == eBeforeTheFirstArrives ? 1 : 2, [&]() {
      firstShown = atomName(*editor) == QStringLiteral("Literacy");
      editor->initialize(c.second);
    });
    if (c.moment == eBeforeItsActivitiesArrive) {
      mModel->getStore<TvsQLearningAction>()->removeElement(cReading);
      mModel->getStore<TvsQLearningAction>()->removeElement(cWriting);
    }
    editor->initialize(cAtom);
    ASSERT_TRUE(waitUntil([&]() { return atomName(*editor) == c.shownName && rowNames(*editor) == c.shownRows; }))
        << atomName(*editor).toStdString();
    EXPECT_EQ(firstShown, c.moment == eBeforeItsActivitiesArrive);
    // Whatever was still on its way has arrived.
    ASSERT_TRUE(waitUntil([&]() {
      return mModel->getStore<TvsQSmartLearningAtom>()->hasBaseElement(cAtom) &&
             mModel->getStore<TvsQLearningAction>()->hasBaseElement(cReading);
    }));
    QTest::qWait(100);
    EXPECT_EQ(atomName(*editor), c.shownName);
    EXPECT_EQ(rowNames(*editor), c.shownRows);
    EXPECT_NE(editor->getContentId(), cAtom);
    if (!c.second.isEmpty()) {
      EXPECT_EQ(editor->getContentId(), c.second);
    }
    ASSERT_FALSE(tabNames.isEmpty());
    EXPECT_EQ(tabNames.last().at(1).toString(), c.shownName + QStringLiteral(" (Learning Objective)"));
    // No activity names the objective shown for the rows of another.
    EXPECT_FALSE(mModel->getStore<TvsQLearningAction>()->getLocalCopy(cReading)->getSmartLearningAtoms().contains(
        editor->getContentId()));
    EXPECT_FALSE(editor->hasUnsavedChanges());
    editor.reset();
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
  }
}

// With no objective on screen (a new editor), the commands that edit one change nothing and
// send nothing: the context menu's creation, the browser's Add, Save. Those that would ask the
// author something ask nothing: the metadata of no objective (the dialog took the author's
// choices and kept them nowhere), a file for no objective (the author chose one, and nothing
// was written, without a word).
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, WithoutAnObjectiveTheEditingCommandsChangeNothing)
{
  fillServer();
  auto editor = makeEditor();
  ASSERT_EQ(browserList(*editor)->count(), 3);
  auto* actions = mModel->getStore<TvsQLearningAction>();
  auto* atoms = mModel->getStore<TvsQSmartLearningAtom>();
  const int actionCount = actions->baseElements.size();
  const int atomCount = atoms->baseElements.size();
  SentRequests sent(mHandler);
  const struct
  {
    const char* name;
    std::function<void()> command;
  } commands[] = {
      {"create from the context menu", [&]() { createFromContextMenu(*editor); }},
      {"add from the browser", [&]() { addFromBrowser(*editor, QStringLiteral("Counting")); }},
      {"save", [&]() { click(*editor, "mSaveButton"); }},
      {"edit the metadata", [&]() { click(*editor, "mMetadataButton"); }},
      {"save to a file", [&]() { click(*editor, "mSaveFileButton"); }},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.name);
    ModalAnswer asked([](QWidget* modal) { modal->close(); });
    command.command();
    QTest::qWait(50);
    EXPECT_FALSE(asked.shown());
    EXPECT_EQ(rows(*editor)->count(), 0);
    EXPECT_EQ(editor->getContentId(), QString());
    EXPECT_EQ(actions->baseElements.size(), actionCount);
    EXPECT_EQ(atoms->baseElements.size(), atomCount);
    EXPECT_FALSE(editor->hasUnsavedChanges());
    EXPECT_TRUE(editor->closeRequested());
  }
  QTest::qWait(50);
  EXPECT_EQ(sent.lines(), QStringList());
  EXPECT_EQ(writes(mServer), QStringList());
}

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, OpenDialogListsTheServersAtomsAndAsksToOpenTheChosenOne)
{
  fillServer();
  auto editor = makeEditor();
  QSignalSpy openings(editor.get(), &TvsQContentEditorWidgetInterface::specificContentEditionRequested);
  ModalAnswer choose([&](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle(), QStringLiteral("Learning Objectives"));
    QListWidget* list = modal->findChild<QListWidget*>(QStringLiteral("mListWidget"));
    ASSERT_TRUE(waitUntil([&]() { return list->count() == 2; }));
    for (int i = 0; i < list->count(); ++i) {
      auto* item = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(i)));
      if (item->getDisplayedLabel() != QStringLiteral("Numeracy"))
        continue;
      Testing::hover(item, true);
      QPushButton* open = item->findChild<QPushButton*>(QStringLiteral("mButton"));
      EXPECT_EQ(open->text(), QStringLiteral("Open"));
      QTest::mouseClick(open, Qt::LeftButton);
    }
  });
  click(*editor, "mOpenButton");
  EXPECT_TRUE(choose.shown());
  ASSERT_EQ(openings.count(), 1);
  EXPECT_EQ(openings.first().at(1).toString(), cOtherAtom);
  // The application decides where the atom opens: this editor still shows nothing.
  EXPECT_EQ(editor->getContentId(), QString());
}

// An activity, then an objective, renamed and saved in another editor: the editor's browser of
// activities, and its Open dialog while it is open (the save's reply coming late), show the
// saved name on the element's row, without a refresh.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, BrowserRowsShowWhatAnotherEditorSaved)
{
  fillServer();
  auto editor = makeEditor();
  const auto names = [](QListWidget* list) {
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
      if (auto* item = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(i))))
        shown.append(item->getDisplayedLabel());
    return shown;
  };
  QSignalSpy saves(mModel.get(), &TvsQLearningContentDataModel::anonymousLearningActionCommited);
  mModel->getStore<TvsQLearningAction>()->getLocalCopy(cCounting)->setName(QStringLiteral("Counting to ten"));
  mModel->commit<TvsQLearningAction>(cCounting, false);
  ASSERT_TRUE(waitUntil([&]() { return saves.count() == 1; }));
  EXPECT_TRUE(names(browserList(*editor)).contains(QStringLiteral("Counting to ten")));
  EXPECT_FALSE(names(browserList(*editor)).contains(QStringLiteral("Counting")));

  bool followed = false;
  ModalAnswer answer([&](QWidget* modal) {
    QListWidget* list = modal->findChild<QListWidget*>(QStringLiteral("mListWidget"));
    ASSERT_TRUE(waitUntil([&]() { return list->count() == 2; }));
    QSignalSpy atomSaves(mModel.get(), &TvsQLearningContentDataModel::anonymousSmartLearningAtomCommited);
    mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(cOtherAtom)->setName(QStringLiteral("Numbers"));
    mModel->commit<TvsQSmartLearningAtom>(cOtherAtom, false);
    EXPECT_TRUE(waitUntil([&]() { return atomSaves.count() == 1; }));
    followed = names(list).contains(QStringLiteral("Numbers")) && !names(list).contains(QStringLiteral("Numeracy"));
    Testing::clickButton(modal, QStringLiteral("Cancel"));
  });
  click(*editor, "mOpenButton");
  EXPECT_TRUE(answer.shown());
  EXPECT_TRUE(followed);
}

// The author looks in the open dialog and closes it, then goes on with the objective shown while
// the data model tells of it again (another tab asks for it, a scenario that draws it opens):
// the editor keeps what the author did, a removed activity and a rename made in its row, and
// the save sends them.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, AnObjectiveToldOfAgainAfterTheOpenDialogKeepsTheAuthorsWork)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  ModalAnswer close([&](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  click(*editor, "mOpenButton");
  ASSERT_TRUE(close.shown());
  deleteRow(*editor, QStringLiteral("Reading"));
  ASSERT_NO_FATAL_FAILURE(retypeName(*row(*editor, 0), QStringLiteral("Writing neatly")));

  mModel->request<TvsQSmartLearningAtom>(cAtom, false);
  QTest::qWait(50);
  EXPECT_EQ(rowNames(*editor), QStringList{QStringLiteral("Writing neatly")});
  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  SentRequests sent(mHandler);
  click(*editor, "mSaveButton");
  QStringList lines = sent.lines();
  lines.sort();
  EXPECT_EQ(lines, (QStringList{QStringLiteral("PUT /la/") + cReading, QStringLiteral("PUT /la/") + cWriting,
                                QStringLiteral("PUT /sla/putSLA?id=") + cAtom}));
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
  EXPECT_EQ(texts(mServer.element(Server::LearningActions, cReading).value(QStringLiteral("slas"))), QStringList());
  EXPECT_EQ(mServer.element(Server::LearningActions, cWriting).value(QStringLiteral("name")).toString(),
            QStringLiteral("Writing neatly"));
  EXPECT_EQ(recordIds(mServer.element(Server::SmartLearningAtoms, cAtom)), QStringList{cWriting});
}

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, MetadataButtonEditsTheAtomsMetadata)
{
  const QByteArray appData = qgetenv("APPDATA");
  qputenv("APPDATA", mFolder.path().toUtf8());
  auto editor = makeEditor();
  editor->initialize(QString());
  ModalAnswer cancel([](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle(), QStringLiteral("Metadata edition"));
    QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("mCancelButton")), Qt::LeftButton);
  });
  click(*editor, "mMetadataButton");
  EXPECT_TRUE(cancel.shown());
  EXPECT_EQ(mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(editor->getContentId())->getLanguages(),
            QStringList());
  qputenv("APPDATA", appData);
}

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, HelpButtonShowsItsHint)
{
  auto editor = makeEditor();
  click(*editor, "mHelpButton");
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(),
            QStringLiteral("Right-click in the blank space of the edition area to create a new Learning Activity."));
  QToolTip::hideText();
  // As the author clicks it, the pointer resting on it: the help shows beside the button and stays.
  editor->setGeometry(editor->screen()->availableGeometry());
  QTest::qWait(20);
  Testing::expectHelpShownOnClick(editor->findChild<QPushButton*>(QStringLiteral("mHelpButton")));
}

// The settings dialog of a row, as a subclass of the editor would open it.
class SettingsEditor : public TvsQSmartLearningAtomEditorWidget
{
public:
  using TvsQSmartLearningAtomEditorWidget::editLearningAction;
  using TvsQSmartLearningAtomEditorWidget::TvsQSmartLearningAtomEditorWidget;
};

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, SettingsDialogRenamesTheRowsAction)
{
  fillServer();
  SettingsEditor editor(mModel.get(), nullptr);
  editor.show();
  openAtom(editor, cAtom, 2);
  TvsQLearningActionItemWidget* first = row(editor, 0);
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "OK" : "Cancel");
    ModalAnswer answer([accept](QWidget* modal) {
      auto* dialog = qobject_cast<QInputDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Learning Activity settings"));
      EXPECT_EQ(dialog->labelText(), QStringLiteral("Name"));
      EXPECT_EQ(dialog->textValue(), QStringLiteral("Reading"));
      QLineEdit* edit = dialog->findChild<QLineEdit*>();
      edit->selectAll();
      QTest::keyClicks(edit, QStringLiteral("Reading aloud"));
      Testing::clickStandardButton(dialog, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    });
    editor.editLearningAction(first, QPoint(300, 300));
    EXPECT_TRUE(answer.shown());
    EXPECT_EQ(first->getLearningAction()->getName(),
              accept ? QStringLiteral("Reading aloud") : QStringLiteral("Reading"));
  }
  EXPECT_EQ(rowNames(editor).first(), QStringLiteral("Reading aloud"));
}

// The reply slots keep the signatures callers name them by (the request handler's QMetaMethod form).
TEST(TvsQSmartLearningAtomEditorSignaturesTest, EverySlotNamedAtRunTimeExists)
{
  TvsQSmartLearningAtomEditorWidget editor(nullptr, nullptr);
  for (const char* signature : {"openRequestReceived(const TvsQSmartLearningAtom*, const RequestMetaData&)",
                                "learningActionLoaded(const TvsQLearningAction*, const RequestMetaData&)",
                                "smartLearningAtomCommited(const TvsQSmartLearningAtom*, const RequestMetaData&)"}) {
    SCOPED_TRACE(signature);
    EXPECT_TRUE(getMetaMethod(&editor, signature).isValid());
  }
}

// ---- Saving on the server

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, SavingAfterRemovingAndAddingSendsTheActionsBeforeTheAtom)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  deleteRow(*editor, QStringLiteral("Reading"));
  EXPECT_EQ(rowNames(*editor), QStringList{QStringLiteral("Writing")});
  addFromBrowser(*editor, QStringLiteral("Counting"));
  EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Writing"), QStringLiteral("Counting")}));

  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  SentRequests sent(mHandler);
  click(*editor, "mSaveButton");
  // The removed action first, then the atom's changed actions, then the atom.
  const QString removed = QStringLiteral("PUT /la/") + cReading;
  const QString added = QStringLiteral("PUT /la/") + cCounting;
  const QString atom = QStringLiteral("PUT /sla/putSLA?id=") + cAtom;
  EXPECT_EQ(sent.lines(), (QStringList{removed, added, atom}));
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1 && writes(mServer).size() == 3; }));
  EXPECT_EQ(notices.first().first().toString(),
            QStringLiteral("SUCCESS: Literacy has been successfully saved on server"));
  EXPECT_EQ(texts(bodyOf(mServer, removed).value(QStringLiteral("slas"))), QStringList());
  EXPECT_EQ(texts(bodyOf(mServer, added).value(QStringLiteral("slas"))), QStringList{cAtom});
  EXPECT_TRUE(bodyOf(mServer, added).value(QStringLiteral("learning_action_materialization")).isObject());
  EXPECT_EQ(recordIds(bodyOf(mServer, atom)), (QStringList{cWriting, cCounting}));

  // The removal was committed once: nothing is left to send.
  SentRequests again(mHandler);
  editor->save();
  EXPECT_EQ(again.lines(), QStringList());
}

// An activity deleted on the server (gone from the model at the next list refresh) still stands
// in the objective: its row keeps the name it showed and its delete button removes it, and the
// save sends the objective without it, nothing for the activity.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, TheRowOfAnActivityGoneFromTheServerCanStillBeDeleted)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  mServer.removeElement(TvsTestContentServer::LearningActions, cReading);
  mModel->requestAll<TvsQLearningAction>();
  ASSERT_TRUE(waitUntil([&]() { return row(*editor, 0)->getLearningAction() == nullptr; }));
  EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Reading"), QStringLiteral("Writing")}));

  Testing::hover(row(*editor, 0), true);
  QTest::mouseClick(row(*editor, 0)->findChild<QPushButton*>(QStringLiteral("mDeleteButton")), Qt::LeftButton);
  EXPECT_EQ(rowNames(*editor), QStringList{QStringLiteral("Writing")});
  SentRequests sent(mHandler);
  click(*editor, "mSaveButton");
  const QString atom = QStringLiteral("PUT /sla/putSLA?id=") + cAtom;
  EXPECT_EQ(sent.lines(), QStringList{atom});
  ASSERT_TRUE(waitUntil([&]() { return writes(mServer).size() == 1; }));
  EXPECT_EQ(recordIds(bodyOf(mServer, atom)), QStringList{cWriting});
}

// Without the mouse: Tab from the list of activities reaches a row's pencil and then its delete
// button, which shows while the keyboard is in the row; Space removes the activity and the
// keyboard stays in the list, where the next Tab reaches the row left.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, TheKeyboardDeletesAnActivityFromTheObjective)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  QApplication::setActiveWindow(editor.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
  const auto deleteButtonOf = [&](int i) { return row(*editor, i)->findChild<QPushButton*>("mDeleteButton"); };
  const auto pencilOf = [&](int i) {
    return row(*editor, i)->findChild<QWidget*>("mNameWidget")->findChild<QPushButton*>("mEditButton");
  };

  rows(*editor)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), pencilOf(0));
  EXPECT_TRUE(deleteButtonOf(0)->isVisible());
  EXPECT_FALSE(deleteButtonOf(1)->isVisible());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), deleteButtonOf(0));

  // On to the next row: the one left hides its button again.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), pencilOf(1));
  EXPECT_FALSE(deleteButtonOf(0)->isVisible());
  EXPECT_TRUE(deleteButtonOf(1)->isVisible());
  // Back: the hidden button is passed over, to the row's pencil.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), pencilOf(0));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), deleteButtonOf(0));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_EQ(rowNames(*editor), QStringList{QStringLiteral("Writing")});
  EXPECT_TRUE(editor->hasUnsavedChanges());
  EXPECT_EQ(QApplication::focusWidget(), rows(*editor));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), pencilOf(0));
}

// Return in the list of activities opens the current row's activity, as a double click on the
// row does; the arrows choose the row.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, ReturnInTheListOfActivitiesAsksToEditTheCurrentOne)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  QApplication::setActiveWindow(editor.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
  QList<QPair<DataType, QString>> editions;
  QObject::connect(editor.get(), &TvsQContentEditorWidgetInterface::contentEditionRequested,
                   [&](const DataType& type, const QString& id) {
                     editions.append({type, id});
                   });
  rows(*editor)->setFocus(Qt::TabFocusReason);
  rows(*editor)->setCurrentRow(0);
  QTest::keyClick(rows(*editor), Qt::Key_Down);
  QTest::keyClick(rows(*editor), Qt::Key_Return);
  QTest::keyClick(rows(*editor), Qt::Key_Up);
  QTest::keyClick(rows(*editor), Qt::Key_Enter, Qt::KeypadModifier);
  const QList<QPair<DataType, QString>> expected{{DT_LEARNING_ACTION, cWriting}, {DT_LEARNING_ACTION, cReading}};
  EXPECT_EQ(editions, expected);
  // Nothing changed in the objective.
  EXPECT_FALSE(editor->hasUnsavedChanges());
}

// Enter that ends the typing of a row's new name renames that row's activity and opens none:
// the key went on from the name's field to the list, which opened the current row's activity
// in a tab of its own (another row's, when the author had chosen one before).
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, EnterAfterARowsNewNameOpensNoActivity)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  QApplication::setActiveWindow(editor.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
  QSignalSpy editions(editor.get(), &TvsQContentEditorWidgetInterface::contentEditionRequested);
  for (int current : {-1, 0, 1}) {
    SCOPED_TRACE(current);
    rows(*editor)->setCurrentRow(current);
    const QString name = QStringLiteral("Reading, take %1").arg(current + 2);
    ASSERT_NO_FATAL_FAILURE(retypeName(*row(*editor, 0), name));
    EXPECT_EQ(rowNames(*editor).value(0), name);
    EXPECT_EQ(editions.count(), 0);
  }
}

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, RemovingAndAddingBackBeforeSavingCommitsNoRemoval)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  deleteRow(*editor, QStringLiteral("Reading"));
  addFromBrowser(*editor, QStringLiteral("Reading"));
  EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Writing"), QStringLiteral("Reading")}));
  // The action names the atom again, as on the server; only the atom's record changed (its
  // degree is 1 now).
  SentRequests sent(mHandler);
  editor->save();
  EXPECT_EQ(sent.lines(), QStringList{QStringLiteral("PUT /sla/putSLA?id=") + cAtom});
}

// What the author does to an objective with the mouse (renames it, adds an activity from the
// browser, creates one and names it in its row, deletes another's row) is what the server keeps:
// a new editor over a new data model opens the objective with exactly those rows, and every
// activity on the server names the objective exactly when the objective lists it.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, WhatTheAuthorDoesIsWhatOpensAgainFromTheServer)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  ASSERT_NO_FATAL_FAILURE(retypeName(*editor, QStringLiteral("Literacy skills")));
  addFromBrowser(*editor, QStringLiteral("Counting"));
  createFromContextMenu(*editor);
  ASSERT_EQ(rows(*editor)->count(), 4);
  const QString created = row(*editor, 3)->getLearningAction()->getIdentifier();
  ASSERT_NO_FATAL_FAILURE(retypeName(*row(*editor, 3), QStringLiteral("Spelling")));
  deleteRow(*editor, QStringLiteral("Reading"));
  ASSERT_EQ(rows(*editor)->count(), 3);

  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  click(*editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
  EXPECT_TRUE(notices.first().first().toString().startsWith(QStringLiteral("SUCCESS: ")))
      << notices.first().first().toString().toStdString();
  editor.reset();

  mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
  auto reopened = makeEditor();
  openAtom(*reopened, cAtom, 3);
  EXPECT_EQ(atomName(*reopened), QStringLiteral("Literacy skills"));
  EXPECT_EQ(rowNames(*reopened),
            (QStringList{QStringLiteral("Writing"), QStringLiteral("Counting"), QStringLiteral("Spelling")}));
  const QJsonObject stored = mServer.element(Server::SmartLearningAtoms, cAtom);
  EXPECT_EQ(recordIds(stored), (QStringList{cWriting, cCounting, created}));
  EXPECT_EQ(recordOf(stored, created).value(QStringLiteral("LA_NAME")).toString(), QStringLiteral("Spelling"));
  struct Named
  {
    QString action;
    QStringList atoms;
  };
  for (const Named& named :
       {Named{cReading, {}}, Named{cWriting, {cAtom}}, Named{cCounting, {cAtom}}, Named{created, {cAtom}}}) {
    SCOPED_TRACE(named.action.toStdString());
    ASSERT_TRUE(mServer.hasElement(Server::LearningActions, named.action));
    EXPECT_EQ(texts(mServer.element(Server::LearningActions, named.action).value(QStringLiteral("slas"))), named.atoms);
  }
  EXPECT_EQ(mServer.element(Server::LearningActions, created).value(QStringLiteral("name")).toString(),
            QStringLiteral("Spelling"));
}

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, RemovalsAreNotCommittedWithTheNextAtom)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  deleteRow(*editor, QStringLiteral("Reading"));

  // New atom; the unsaved change is discarded at the prompt.
  ModalAnswer discard([](QWidget* modal) {
    QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Discard), Qt::LeftButton);
  });
  click(*editor, "mNewButton");
  EXPECT_TRUE(discard.shown());
  ASSERT_NE(editor->getContentId(), cAtom);

  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  SentRequests sent(mHandler);
  click(*editor, "mSaveButton");
  EXPECT_EQ(sent.lines(), QStringList{QStringLiteral("POST /sla/postSLA")});
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
  EXPECT_EQ(texts(mServer.element(Server::LearningActions, cReading).value(QStringLiteral("slas"))),
            QStringList{cAtom});
}

// An activity created from the menu, named in its row and deleted again before any save was
// never the server's: the save sends nothing of it, whether the objective is new or stored, and
// the server holds no activity of that name afterwards. The removal of a stored activity in the
// same save still goes.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, AnActivityCreatedAndDeletedBeforeSavingNeverReachesTheServer)
{
  const QString putAtom = QStringLiteral("PUT /sla/putSLA?id=") + cAtom;
  const struct
  {
    const char* name;
    QString opened; // empty: a new objective
    QStringList kept;
    QStringList deleted;
    QStringList sent; // sorted; "POST /la" stands for the kept activity created here
  } cases[] = {
      {"new objective, one created kept",
       QString(),
       {QStringLiteral("Kept")},
       {QStringLiteral("Dropped")},
       {QStringLiteral("POST /la"), QStringLiteral("POST /sla/postSLA")}},
      {"stored objective, a stored activity deleted too",
       cAtom,
       {QStringLiteral("Writing")},
       {QStringLiteral("Dropped"), QStringLiteral("Reading")},
       {QStringLiteral("PUT /la/") + cReading, putAtom}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fillServer();
    auto editor = makeEditor();
    if (c.opened.isEmpty())
      editor->initialize(QString());
    else
      openAtom(*editor, c.opened, 2);
    for (const QString& name : {QStringLiteral("Dropped"), QStringLiteral("Kept")}) {
      if (name == QStringLiteral("Kept") && !c.kept.contains(name))
        continue;
      createFromContextMenu(*editor);
      ASSERT_NO_FATAL_FAILURE(retypeName(*row(*editor, rows(*editor)->count() - 1), name));
    }
    const QString dropped = row(*editor, c.opened.isEmpty() ? 0 : 2)->getLearningAction()->getIdentifier();
    for (const QString& name : c.deleted)
      deleteRow(*editor, name);
    EXPECT_EQ(rowNames(*editor), c.kept);

    QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
    click(*editor, "mSaveButton");
    ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1 && writes(mServer).size() == c.sent.size(); }));
    QTest::qWait(50);
    QStringList received = writes(mServer);
    received.sort();
    EXPECT_EQ(received, c.sent);
    EXPECT_TRUE(notices.first().first().toString().startsWith(QStringLiteral("SUCCESS: ")))
        << notices.first().first().toString().toStdString();
    EXPECT_FALSE(mServer.hasElement(Server::LearningActions, dropped));
    editor.reset();
    mServer.clearRequests();
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
  }
}

// New over an objective with unsaved changes asks first: Cancel keeps the objective and its
// change on screen, Discard starts a new one and sends nothing, Save starts it once the server
// has the change.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, NewOverUnsavedChangesDoesWhatTheAuthorAnswers)
{
  const struct
  {
    QMessageBox::StandardButton answer;
    bool left;
    QStringList sent;
  } cases[] = {
      {QMessageBox::Cancel, false, {}},
      {QMessageBox::Discard, true, {}},
      {QMessageBox::Save,
       true,
       {QStringLiteral("PUT /la/") + cCounting, QStringLiteral("PUT /sla/putSLA?id=") + cAtom}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    fillServer();
    mServer.clearRequests();
    auto editor = makeEditor();
    openAtom(*editor, cAtom, 2);
    addFromBrowser(*editor, QStringLiteral("Counting"));
    ASSERT_TRUE(editor->hasUnsavedChanges());
    ModalAnswer answer([&c](QWidget* modal) {
      QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(c.answer), Qt::LeftButton);
    });
    click(*editor, "mNewButton");
    EXPECT_TRUE(answer.shown());
    if (c.left) {
      EXPECT_NE(editor->getContentId(), cAtom);
      EXPECT_EQ(atomName(*editor), QStringLiteral("New Learning Objective"));
      EXPECT_EQ(rowNames(*editor), QStringList());
    } else {
      EXPECT_EQ(editor->getContentId(), cAtom);
      EXPECT_EQ(rowNames(*editor),
                (QStringList{QStringLiteral("Reading"), QStringLiteral("Writing"), QStringLiteral("Counting")}));
      EXPECT_TRUE(editor->hasUnsavedChanges());
    }
    QTest::qWait(50);
    // Sent side by side, they may arrive in either order.
    QStringList received = writes(mServer);
    received.sort();
    EXPECT_EQ(received, c.sent);
    EXPECT_EQ(recordIds(mServer.element(Server::SmartLearningAtoms, cAtom)).contains(cCounting),
              c.answer == QMessageBox::Save);
    editor.reset();
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
  }
}

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, SaveWithoutChangesReportsNoOtherEditorsCommit)
{
  fillServer();
  auto idle = makeEditor();
  openAtom(*idle, cAtom, 2);
  auto busy = makeEditor();
  openAtom(*busy, cOtherAtom, 0);
  QSignalSpy idleNotices(idle.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  QSignalSpy busyNotices(busy.get(), &TvsQContentEditorWidgetInterface::notifyInformation);

  SentRequests sent(mHandler);
  click(*idle, "mSaveButton");
  EXPECT_EQ(sent.lines(), QStringList());
  // The press is answered (it said nothing at all).
  ASSERT_EQ(idleNotices.count(), 1);
  EXPECT_EQ(idleNotices.takeFirst().first().toString(), QStringLiteral("No changes to save in Literacy"));

  addFromBrowser(*busy, QStringLiteral("Counting"));
  click(*busy, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return busyNotices.count() == 1; }));
  EXPECT_EQ(busyNotices.first().first().toString(),
            QStringLiteral("SUCCESS: Numeracy has been successfully saved on server"));
  EXPECT_EQ(idleNotices.count(), 0);

  // The idle editor's next real save still reports.
  idle->findChild<QWidget*>(QStringLiteral("mNameWidget"));
  mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(cAtom)->setName(QStringLiteral("Literacy 2"));
  click(*idle, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return idleNotices.count() == 1; }));
  EXPECT_EQ(idleNotices.first().first().toString(),
            QStringLiteral("SUCCESS: Literacy 2 has been successfully saved on server"));
  EXPECT_EQ(busyNotices.count(), 1);
}

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, AFailedSaveIsReported)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cOtherAtom, 0);
  mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(cOtherAtom)->setDescription(QStringLiteral("Sums"));
  mServer.failNext("PUT", 500, "{}");
  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  click(*editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
  EXPECT_EQ(notices.first().first().toString(),
            QStringLiteral("FAILURE: Numeracy has not been saved on server (HTTP 500 Internal Server Error)"));
}

// An activity renamed in the objective's list is saved with the objective: the report waits
// for both replies and tells a refusal of either, and the refused rename keeps the editor
// unsaved. Both taken: one success notice.
struct SaveReportCase
{
  const char* name;
  const char* refusedPath;
  const char* notice;
};

void PrintTo(const SaveReportCase& c, std::ostream* out)
{
  *out << c.name;
}

class TvsQSmartLearningAtomEditorSaveReportTest : public TvsQSmartLearningAtomEditorWidgetTest,
                                                  public ::testing::WithParamInterface<SaveReportCase>
{
};

TEST_P(TvsQSmartLearningAtomEditorSaveReportTest, ASaveReportsTheActivitiesItSentToo)
{
  const SaveReportCase& c = GetParam();
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  row(*editor, 0)->getLearningAction()->setName(QStringLiteral("Reading aloud"));
  EXPECT_TRUE(editor->hasUnsavedChanges());
  if (c.refusedPath != nullptr)
    mServer.failNext("PUT", 500, "{}", c.refusedPath);
  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  mServer.clearRequests();
  click(*editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
  QTest::qWait(100);
  ASSERT_EQ(notices.count(), 1);
  EXPECT_EQ(notices.first().first().toString(), QString::fromLatin1(c.notice));
  EXPECT_EQ(editor->hasUnsavedChanges(), c.refusedPath != nullptr);
}

// The refused rename of an activity goes with the objective's next save, although the atom
// itself has nothing new to send.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, ARefusedActivityGoesWithTheNextSave)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  row(*editor, 0)->getLearningAction()->setName(QStringLiteral("Reading aloud"));
  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  mServer.failNext("PUT", 500, "{}", "/la");
  click(*editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
  ASSERT_TRUE(editor->hasUnsavedChanges());
  mServer.clearRequests();
  click(*editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 2; }));
  EXPECT_EQ(notices.last().first().toString(),
            QStringLiteral("SUCCESS: Literacy has been successfully saved on server"));
  ASSERT_EQ(mServer.requests().size(), 1);
  EXPECT_EQ(mServer.requests().first().path, QByteArray("/la/") + cReading.toLatin1());
  EXPECT_TRUE(mServer.requests().first().body.contains("Reading aloud"));
  EXPECT_FALSE(editor->hasUnsavedChanges());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, TvsQSmartLearningAtomEditorSaveReportTest,
    ::testing::Values(
        SaveReportCase{"ActivityRefused", "/la",
                       "FAILURE: Reading aloud has not been saved on server (HTTP 500 Internal Server Error)"},
        SaveReportCase{"ObjectiveRefused", "/sla",
                       "FAILURE: Literacy has not been saved on server (HTTP 500 Internal Server Error)"},
        SaveReportCase{"BothTaken", nullptr, "SUCCESS: Literacy has been successfully saved on server"}),
    [](const ::testing::TestParamInfo<SaveReportCase>& info) { return std::string(info.param.name); });

// ---- Closing

TEST_F(TvsQSmartLearningAtomEditorWidgetTest, ClosingWithUnsavedChangesAsksFirst)
{
  fillServer();
  auto editor = makeEditor();
  EXPECT_TRUE(editor->closeRequested());
  openAtom(*editor, cOtherAtom, 0);
  EXPECT_TRUE(editor->closeRequested());

  addFromBrowser(*editor, QStringLiteral("Counting"));
  for (QMessageBox::StandardButton pressed : {QMessageBox::Cancel, QMessageBox::Discard}) {
    ModalAnswer answer([pressed](QWidget* modal) {
      QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(pressed), Qt::LeftButton);
    });
    EXPECT_EQ(editor->closeRequested(), pressed == QMessageBox::Discard);
    EXPECT_TRUE(answer.shown());
  }
  EXPECT_EQ(writes(mServer), QStringList());
}

// Discard reverts the atom and an activity renamed in its list (the rename stayed, marked, and
// showed again on reopening though never saved); another editor's change of an activity stays
// that editor's (the application's close test).
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, DiscardingRevertsAnActivityRenamedInTheList)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  TvsQLearningAction* action = row(*editor, 0)->getLearningAction();
  const QString id = action->getIdentifier();
  const QString saved = action->getName();
  // Renamed in the list as the author does.
  ASSERT_NO_FATAL_FAILURE(retypeName(*row(*editor, 0), QStringLiteral("Reading aloud, renamed")));
  ASSERT_EQ(action->getName(), QStringLiteral("Reading aloud, renamed"));
  ASSERT_TRUE(editor->hasUnsavedChanges());
  ModalAnswer answer([](QWidget* modal) {
    QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Discard), Qt::LeftButton);
  });
  EXPECT_TRUE(editor->closeRequested());
  EXPECT_TRUE(answer.shown());
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(id));
  EXPECT_EQ(mModel->getStore<TvsQLearningAction>()->findLocalCopy(id)->getName(), saved);
  EXPECT_FALSE(editor->hasUnsavedChanges());
  EXPECT_EQ(writes(mServer), QStringList());
}

// Discarded while the editor stays (the window's close cancelled at a later tab), the editor
// shows the atom as the server holds it: it kept the removed row out and the new name shown.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, DiscardingShowsTheAtomAsTheServerHoldsIt)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  const QStringList rows = rowNames(*editor);
  const QString saved = mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(cAtom)->getName();
  deleteRow(*editor, QStringLiteral("Reading"));
  ASSERT_NO_FATAL_FAILURE(retypeName(*editor, QStringLiteral("Renamed objective")));
  auto* name = editor->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
  ASSERT_NE(rowNames(*editor), rows);
  ASSERT_TRUE(editor->hasUnsavedChanges());
  ModalAnswer answer([](QWidget* modal) {
    QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Discard), Qt::LeftButton);
  });
  EXPECT_TRUE(editor->closeRequested());
  EXPECT_TRUE(answer.shown());
  EXPECT_EQ(rowNames(*editor), rows);
  EXPECT_EQ(name->findChild<QLabel*>(QStringLiteral("mLabel"))->text(), saved);
  EXPECT_FALSE(editor->hasUnsavedChanges());
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cReading));
  EXPECT_EQ(writes(mServer), QStringList());
}

// An objective whose name the author emptied, with changes, asks before closing (it closed
// without a word, and the removal was lost), and its tab names it "(no name)".
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, AnEmptiedNameStillAsksBeforeClosing)
{
  fillServer();
  auto editor = makeEditor();
  openAtom(*editor, cAtom, 2);
  deleteRow(*editor, QStringLiteral("Reading"));
  QSignalSpy tabNames(editor.get(), &TvsQContentEditorWidgetInterface::widgetNameChangeRequested);
  ASSERT_NO_FATAL_FAILURE(retypeName(*editor, QString()));
  ASSERT_TRUE(editor->hasUnsavedChanges());
  // The tab names it so too (it read " (Learning Objective)").
  ASSERT_FALSE(tabNames.isEmpty());
  EXPECT_EQ(tabNames.last().at(1).toString(), QStringLiteral("(no name) (Learning Objective)"));
  QString text;
  ModalAnswer answer([&text](QWidget* modal) {
    text = qobject_cast<QMessageBox*>(modal)->text();
    QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Cancel), Qt::LeftButton);
  });
  EXPECT_FALSE(editor->closeRequested());
  EXPECT_TRUE(answer.shown());
  EXPECT_EQ(text, QStringLiteral("Do you want to save the Learning Objective (no name)?"));
  EXPECT_TRUE(editor->hasUnsavedChanges());
}

// An activity added to an objective that is then discarded keeps no reference to it (kept, it
// marked every tab listing the activity, and was saved naming an objective the server never
// got); one removed gets its reference back. For a new objective, a server's, and one opened
// from a file, whose activities named it as soon as it showed them (and Save Everything then
// sent an activity naming an objective that was never saved).
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, DiscardingLeavesTheActivitiesReferencesAsTheyWere)
{
  fillServer();
  const QString path = writeFile(
      QStringLiteral("literacy.json"),
      QJsonDocument(atomJson(hexId(0xf11e), QStringLiteral("Literacy"), {{cReading, QStringLiteral("Reading"), 1.0f}}))
          .toJson());
  enum Start
  {
    eNew,
    eServers,
    eFile
  };
  const struct
  {
    const char* name;
    Start start;
    bool addCounting;
  } cases[] = {{"new objective", eNew, true},
               {"server's objective", eServers, true},
               {"objective opened from a file", eFile, true},
               {"objective opened from a file, untouched", eFile, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto editor = makeEditor();
    switch (c.start) {
    case eNew:
      editor->initialize(QString());
      ASSERT_FALSE(editor->getContentId().isEmpty());
      break;
    case eServers:
      openAtom(*editor, cAtom, 2);
      deleteRow(*editor, QStringLiteral("Reading"));
      break;
    case eFile:
      ASSERT_EQ(editor->loadSLAFromFile(path), RET_SUCCESS);
      ASSERT_TRUE(waitUntil([&]() { return rows(*editor)->count() == 1; }));
      break;
    }
    const QString atomId = editor->getContentId();
    if (c.addCounting)
      addFromBrowser(*editor, QStringLiteral("Counting"));
    ASSERT_TRUE(editor->hasUnsavedChanges());
    ModalAnswer answer([](QWidget* modal) {
      QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Discard), Qt::LeftButton);
    });
    EXPECT_TRUE(editor->closeRequested());
    EXPECT_TRUE(answer.shown());
    for (const QString& id : {cCounting, cReading}) {
      SCOPED_TRACE(id.toStdString());
      EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(id));
      TvsQLearningAction* action = mModel->getStore<TvsQLearningAction>()->getLocalCopy(id);
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(action->getSmartLearningAtoms().contains(atomId), id == cReading && atomId == cAtom);
    }
  }
  EXPECT_EQ(writes(mServer), QStringList());
}

// An editor kept after its unsaved objective was discarded (the window's close, cancelled at a
// later tab) still shows the objective's activities, which no longer name it: saved then, the
// objective goes with activities that name it again.
TEST_F(TvsQSmartLearningAtomEditorWidgetTest, AnObjectiveKeptAfterADiscardIsSavedWithActivitiesNamingIt)
{
  fillServer();
  const QString path = writeFile(QStringLiteral("literacy.json"),
                                 QJsonDocument(atomJson(hexId(0xf11e), QStringLiteral("Literacy"),
                                                        {{cCounting, QStringLiteral("Counting"), 1.0f}}))
                                     .toJson());
  auto editor = makeEditor();
  ASSERT_EQ(editor->loadSLAFromFile(path), RET_SUCCESS);
  ASSERT_TRUE(waitUntil([&]() { return rows(*editor)->count() == 1; }));
  const QString atomId = editor->getContentId();
  ModalAnswer answer([](QWidget* modal) {
    QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Discard), Qt::LeftButton);
  });
  EXPECT_TRUE(editor->closeRequested());
  EXPECT_TRUE(answer.shown());
  ASSERT_EQ(rows(*editor)->count(), 1);

  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  click(*editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
  // Sent side by side, they may arrive in either order.
  QStringList sent = writes(mServer);
  sent.sort();
  EXPECT_EQ(sent, (QStringList{QStringLiteral("POST /sla/postSLA"), QStringLiteral("PUT /la/") + cCounting}));
  EXPECT_EQ(texts(mServer.element(Server::LearningActions, cCounting).value(QStringLiteral("slas"))),
            QStringList{atomId});
}

} // namespace
