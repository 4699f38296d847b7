#include "SmartLearningAtomEditor/TvsQLearningActionItemWidget.h"
#include "SmartLearningAtomEditor/TvsQSmartLearningAtomEditorWidget.h"
#include "TvsAtomEditorTesting.h"

#include "Core/TvsQSmartLearningAtom.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "Support/TvsEventLoopWaiting.h"
#include "TvsWidgetDriving.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

// An author's session with the objective editor against the content server: every edit is
// marked unsaved exactly while it differs from what the server holds, a refused save keeps the
// edits for the next one, and what is saved is what opens again, whatever the texts hold.

using namespace Talvessa;
using namespace Talvessa::Testing;

namespace TvsAtomAuthor {

using Server = TvsTestContentServer;

const QString cAtom = hexId(0x7a1);
const QString cReading = hexId(0x7b1);
const QString cWriting = hexId(0x7b2);
const QString cCounting = hexId(0x7b3);

QJsonObject atomJson(const QString& name, const QString& description)
{
  TvsQSmartLearningAtom atom;
  atom.initialize(cAtom);
  atom.setName(name);
  atom.setDescription(description);
  atom.setLearningAction(cReading, QStringLiteral("Reading"), 0.5f);
  atom.setLearningAction(cWriting, QStringLiteral("Writing"), 1.0f);
  return atom.getData();
}

class TvsQSmartLearningAtomEditorAuthorTest : public AtomEditorTest
{
protected:
  void fillServer(const QString& name = QStringLiteral("Literacy"),
                  const QString& description = QStringLiteral("Letters and words"))
  {
    mServer.setElement(Server::SmartLearningAtoms, atomJson(name, description));
    mServer.setElement(Server::LearningActions, actionJson(cReading, QStringLiteral("Reading"), {cAtom}));
    mServer.setElement(Server::LearningActions, actionJson(cWriting, QStringLiteral("Writing"), {cAtom}));
    mServer.setElement(Server::LearningActions, actionJson(cCounting, QStringLiteral("Counting"), {}));
  }

  // A data model of its own (nothing kept from the session before) and the atom opened in it.
  std::unique_ptr<TvsQSmartLearningAtomEditorWidget> reopen(int rowCount)
  {
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
    auto editor = makeEditor();
    openAtom(*editor, cAtom, rowCount);
    return editor;
  }

  static TvsQLearningActionItemWidget* row(QWidget& editor, int i)
  {
    return qobject_cast<TvsQLearningActionItemWidget*>(rows(editor)->itemWidget(rows(editor)->item(i)));
  }
  static int rowOf(QWidget& editor, const QString& actionName)
  {
    for (int i = 0; i < rows(editor)->count(); ++i)
      if (row(editor, i)->getLearningAction()->getName() == actionName)
        return i;
    return -1;
  }
  static QStringList rowNames(QWidget& editor)
  {
    QStringList names;
    for (int i = 0; i < rows(editor)->count(); ++i)
      names.append(row(editor, i)->getLearningAction()->getName());
    return names;
  }
  static void click(QWidget& editor, const char* button)
  {
    QTest::mouseClick(editor.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
  }

  // The pencil of the label `label` under `holder`, the whole text replaced, Enter.
  static void retype(QWidget& holder, const char* label, const QString& text)
  {
    auto* field = holder.findChild<TvsQEditableLabelWidget*>(QLatin1String(label));
    ASSERT_NE(field, nullptr) << label;
    QTest::mouseClick(field->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    auto* line = field->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
    ASSERT_TRUE(line->isVisible());
    // Typed or pasted: a paste of a long text is what the author does; the field takes it whole.
    line->selectAll();
    line->insert(text);
    QTest::keyClick(line, Qt::Key_Return);
  }

  // The author points at the row, once the list has placed it, and clicks its delete button.
  static void deleteRow(QWidget& editor, const QString& actionName)
  {
    const int i = rowOf(editor, actionName);
    ASSERT_GE(i, 0) << actionName.toStdString();
    TvsQLearningActionItemWidget* item = row(editor, i);
    ASSERT_TRUE(waitUntil([&]() { return rows(editor)->visualItemRect(rows(editor)->item(i)).isValid(); }));
    QCoreApplication::processEvents();
    QCursor::setPos(item->mapToGlobal(item->rect().center()));
    hover(item, true);
    QPushButton* button = item->findChild<QPushButton*>(QStringLiteral("mDeleteButton"));
    ASSERT_TRUE(button->isVisible()) << actionName.toStdString();
    const int before = rows(editor)->count();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(rows(editor)->count(), before - 1) << actionName.toStdString();
  }

  static void addFromBrowser(QWidget& editor, const QString& actionName)
  {
    QListWidget* list = editor.findChild<QWidget*>(QStringLiteral("mLearningActionBrowser"))
                            ->findChild<QListWidget*>(QStringLiteral("mListWidget"));
    for (int i = 0; i < list->count(); ++i) {
      auto* item = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(i)));
      if (item->getDisplayedLabel() != actionName)
        continue;
      hover(item, true);
      QTest::mouseClick(item->findChild<QPushButton*>(QStringLiteral("mButton")), Qt::LeftButton);
      return;
    }
    ADD_FAILURE() << "no browser row " << actionName.toStdString();
  }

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

  QStringList writes() const { return writesTo(mServer); }

  static QString label(QWidget& holder, const char* name)
  {
    return holder.findChild<QWidget*>(QLatin1String(name))->findChild<QLabel*>(QStringLiteral("mLabel"))->text();
  }
};

// An edit and the author's own way back from it: the mark shows after the edit and goes once
// the objective is as the server holds it again; closing then asks nothing and saving sends
// nothing.
struct UndoneEditRow
{
  const char* name;
  std::function<void(QWidget&)> edit;
  std::function<void(QWidget&)> undo;
};

TEST_F(TvsQSmartLearningAtomEditorAuthorTest, AnEditTakenBackLeavesNothingUnsaved)
{
  using Self = TvsQSmartLearningAtomEditorAuthorTest;
  const UndoneEditRow table[] = {
      {"objective renamed and named back",
       [](QWidget& e) { Self::retype(e, "mNameWidget", QStringLiteral("Literacy skills")); },
       [](QWidget& e) { Self::retype(e, "mNameWidget", QStringLiteral("Literacy")); }},
      {"objective described and described back",
       [](QWidget& e) { Self::retype(e, "mDescriptionWidget", QStringLiteral("Sounds")); },
       [](QWidget& e) { Self::retype(e, "mDescriptionWidget", QStringLiteral("Letters and words")); }},
      {"activity added from the browser, its row deleted",
       [](QWidget& e) { Self::addFromBrowser(e, QStringLiteral("Counting")); },
       [](QWidget& e) { Self::deleteRow(e, QStringLiteral("Counting")); }},
      {"activity renamed in its row and named back",
       [](QWidget& e) { Self::retype(*Self::row(e, 0), "mNameWidget", QStringLiteral("Reading aloud")); },
       [](QWidget& e) { Self::retype(*Self::row(e, 0), "mNameWidget", QStringLiteral("Reading")); }},
      {"activity created from the menu, its row deleted", [](QWidget& e) { Self::createFromContextMenu(e); },
       [](QWidget& e) { Self::deleteRow(e, QStringLiteral("Learning Activity")); }},
  };
  for (const UndoneEditRow& c : table) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    fillServer();
    auto editor = reopen(2);
    ASSERT_FALSE(editor->hasUnsavedChanges());
    c.edit(*editor);
    EXPECT_TRUE(editor->hasUnsavedChanges());
    c.undo(*editor);
    EXPECT_FALSE(editor->hasUnsavedChanges());
    EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Reading"), QStringLiteral("Writing")}));
    // Left marked, what follows would send it, and the next row read it from the server.
    if (editor->hasUnsavedChanges())
      continue;

    expectNothingToSave(*editor, mServer);
  }
}

// A save the server refuses keeps every edit on screen and marked; the next save sends them
// all, and they open again from the server.
TEST_F(TvsQSmartLearningAtomEditorAuthorTest, ARefusedSaveKeepsTheEditsForTheNextOne)
{
  fillServer();
  auto editor = reopen(2);
  retype(*editor, "mNameWidget", QStringLiteral("Literacy skills"));
  retype(*editor, "mDescriptionWidget", QStringLiteral("Sounds"));
  addFromBrowser(*editor, QStringLiteral("Counting"));
  retype(*row(*editor, rowOf(*editor, QStringLiteral("Writing"))), "mNameWidget", QStringLiteral("Spelling"));
  deleteRow(*editor, QStringLiteral("Reading"));
  ASSERT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Spelling"), QStringLiteral("Counting")}));

  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  mServer.failNext("PUT", 500, "{}", "/sla");
  click(*editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
  EXPECT_TRUE(notices.first().first().toString().startsWith(QStringLiteral("FAILURE: Literacy skills")))
      << notices.first().first().toString().toStdString();
  EXPECT_TRUE(editor->hasUnsavedChanges());
  EXPECT_EQ(label(*editor, "mNameWidget"), QStringLiteral("Literacy skills"));
  EXPECT_EQ(label(*editor, "mDescriptionWidget"), QStringLiteral("Sounds"));
  EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Spelling"), QStringLiteral("Counting")}));
  EXPECT_EQ(mServer.element(Server::SmartLearningAtoms, cAtom).value(QStringLiteral("SLA_NAME")).toString(),
            QStringLiteral("Literacy"));

  click(*editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 2; }));
  EXPECT_TRUE(notices.last().first().toString().startsWith(QStringLiteral("SUCCESS: ")))
      << notices.last().first().toString().toStdString();
  EXPECT_FALSE(editor->hasUnsavedChanges());
  editor.reset();

  auto reopened = reopen(2);
  EXPECT_EQ(label(*reopened, "mNameWidget"), QStringLiteral("Literacy skills"));
  EXPECT_EQ(label(*reopened, "mDescriptionWidget"), QStringLiteral("Sounds"));
  EXPECT_EQ(rowNames(*reopened), (QStringList{QStringLiteral("Spelling"), QStringLiteral("Counting")}));
  QStringList slasOfReading;
  for (const QJsonValue& atom :
       mServer.element(Server::LearningActions, cReading).value(QStringLiteral("slas")).toArray())
    slasOfReading.append(atom.toString());
  EXPECT_EQ(slasOfReading, QStringList());
  EXPECT_FALSE(reopened->hasUnsavedChanges());
}

// Texts an author may type, saved through the server and read back by another session exactly,
// for the objective's name and description and an activity's name in its row.
TEST_F(TvsQSmartLearningAtomEditorAuthorTest, TypedTextsComeBackFromTheServerExactly)
{
  struct TextRow
  {
    const char* name;
    QString text;
  };
  const TextRow table[] = {
      {"quotes and a backslash", QStringLiteral("Say \"hello\", 'bye' \\ then")},
      {"non-Latin letters", QString::fromUtf8("Дроби 分数 ελληνικά عربى")},
      {"signs of markup", QStringLiteral("<b>bold</b> & <i>x</i> &amp;")},
      {"a very long text", QString(1000, QLatin1Char('w')) + QString::fromUtf8(" é 😀")},
      {"leading and trailing blanks", QStringLiteral("  spaced  ")},
  };
  for (const TextRow& c : table) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    fillServer();
    auto editor = reopen(2);
    retype(*editor, "mNameWidget", c.text);
    retype(*editor, "mDescriptionWidget", c.text + QStringLiteral(" (description)"));
    retype(*row(*editor, 1), "mNameWidget", c.text + QStringLiteral(" (activity)"));
    QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
    click(*editor, "mSaveButton");
    ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
    ASSERT_TRUE(notices.first().first().toString().startsWith(QStringLiteral("SUCCESS: ")));
    editor.reset();

    auto reopened = reopen(2);
    TvsQSmartLearningAtom* atom = mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(cAtom);
    ASSERT_NE(atom, nullptr);
    EXPECT_EQ(atom->getName(), c.text);
    EXPECT_EQ(atom->getDescription(), c.text + QStringLiteral(" (description)"));
    EXPECT_EQ(rowNames(*reopened), (QStringList{QStringLiteral("Reading"), c.text + QStringLiteral(" (activity)")}));
    const QJsonArray records = mServer.element(Server::SmartLearningAtoms, cAtom).value("LEARNING_ACTIONS").toArray();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(1).toObject().value(QStringLiteral("LA_NAME")).toString(),
              c.text + QStringLiteral(" (activity)"));
    EXPECT_FALSE(reopened->hasUnsavedChanges());
  }
}

} // namespace TvsAtomAuthor

namespace TvsAtomAuthor {

// The author saves a new objective with a new activity and, while the server is still taking
// the save, renames the objective and clicks save again. The server ends with one objective and
// one activity, and the rename is either on the server or still marked unsaved: never lost,
// never sent as a second new objective.
TEST_F(TvsQSmartLearningAtomEditorAuthorTest, AnEditWhileASaveIsOnItsWayIsNeitherLostNorDoubled)
{
  // The save sends the new activity and the objective: the edit comes while the server holds
  // the one or the other.
  for (const char* held : {"/la", "/sla"}) {
    SCOPED_TRACE(held);
    mServer.clearElements();
    fillServer();
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
    auto editor = makeEditor();
    editor->initialize(QString());
    retype(*editor, "mNameWidget", QStringLiteral("Numbers"));
    createFromContextMenu(*editor);
    ASSERT_EQ(rows(*editor)->count(), 1);
    const int atomsBefore = mServer.elementCount(Server::SmartLearningAtoms);
    const int actionsBefore = mServer.elementCount(Server::LearningActions);

    bool editedMeanwhile = false;
    std::function<bool()> editAndSave = [&]() {
      if (editedMeanwhile)
        return true;
      if (!mServer.requests().last().path.startsWith(held)) {
        mServer.holdNext("POST", editAndSave);
        return true;
      }
      editedMeanwhile = true;
      retype(*editor, "mNameWidget", QStringLiteral("Numbers and counting"));
      click(*editor, "mSaveButton");
      return true;
    };
    mServer.holdNext("POST", editAndSave);
    QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
    click(*editor, "mSaveButton");
    ASSERT_TRUE(waitUntil(
        [&]() { return notices.count() >= 1 && mServer.elementCount(Server::SmartLearningAtoms) == atomsBefore + 1; }));
    ASSERT_TRUE(editedMeanwhile);
    const QString id = editor->getContentId();
    const auto storedName = [&]() {
      return mServer.element(Server::SmartLearningAtoms, id).value(QStringLiteral("SLA_NAME")).toString();
    };
    const auto settled = [&]() {
      return !editor->hasUnsavedChanges() && storedName() == QStringLiteral("Numbers and counting");
    };
    // The edit made meanwhile goes with a later save, or waits, marked, for the next one: once
    // no save of the objective is on its way, it is either on the server or still marked.
    ASSERT_TRUE(waitUntil([&]() {
      return settled() ||
             (!mModel->getStore<TvsQSmartLearningAtom>()->isCommitInFlight(id) && editor->hasUnsavedChanges());
    }));
    if (!settled()) {
      ASSERT_TRUE(editor->hasUnsavedChanges()) << storedName().toStdString();
      click(*editor, "mSaveButton");
      ASSERT_TRUE(waitUntil(settled)) << storedName().toStdString();
    }
    EXPECT_EQ(mServer.elementCount(Server::SmartLearningAtoms), atomsBefore + 1);
    EXPECT_EQ(mServer.elementCount(Server::LearningActions), actionsBefore + 1);
  }
}

} // namespace TvsAtomAuthor

namespace TvsAtomAuthor {

// The author leaves an objective with unsaved changes (New, or another objective opened) and
// answers Save: the editor moves on once the server has the changes; refused, the objective
// stays shown with its edits and its mark, and the refusal is told.
TEST_F(TvsQSmartLearningAtomEditorAuthorTest, SavingOnLeavingMovesOnOnlyOnceTheServerHasTheChanges)
{
  const QString other = hexId(0x7a2);
  const struct
  {
    const char* name;
    const char* refused; // path refused, null: all taken
    bool openAnother;    // else New
  } table[] = {
      {"taken, then new", nullptr, false},
      {"objective refused, then new", "/sla", false},
      {"activity refused, then new", "/la", false},
      {"taken, then another", nullptr, true},
      {"objective refused, then another", "/sla", true},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    fillServer();
    TvsQSmartLearningAtom otherAtom;
    otherAtom.initialize(other);
    otherAtom.setName(QStringLiteral("Numeracy"));
    mServer.setElement(Server::SmartLearningAtoms, otherAtom.getData());
    auto editor = reopen(2);
    addFromBrowser(*editor, QStringLiteral("Counting"));
    retype(*row(*editor, 0), "mNameWidget", QStringLiteral("Reading aloud"));
    ASSERT_TRUE(editor->hasUnsavedChanges());
    if (c.refused != nullptr)
      mServer.failNext("PUT", 500, "{}", c.refused);
    QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);

    ModalAnswer question([](QWidget* modal) { clickButton(modal, QStringLiteral("Save")); }, "QMessageBox");
    if (c.openAnother)
      editor->open(other);
    else
      click(*editor, "mNewButton");
    ASSERT_TRUE(question.shown());
    if (c.refused == nullptr) {
      ASSERT_TRUE(waitUntil([&]() { return editor->getContentId() != cAtom; }));
      EXPECT_EQ(editor->getContentId() == other, c.openAnother);
      ASSERT_TRUE(waitUntil([&]() {
        return mServer.element(Server::SmartLearningAtoms, cAtom).value("LEARNING_ACTIONS").toArray().size() == 3;
      }));
      EXPECT_EQ(mServer.element(Server::LearningActions, cReading).value("name").toString(),
                QStringLiteral("Reading aloud"));
    } else {
      ASSERT_TRUE(waitUntil([&]() { return !notices.isEmpty(); }));
      QTest::qWait(100);
      EXPECT_EQ(editor->getContentId(), cAtom);
      EXPECT_EQ(rowNames(*editor),
                (QStringList{QStringLiteral("Reading aloud"), QStringLiteral("Writing"), QStringLiteral("Counting")}));
      EXPECT_TRUE(editor->hasUnsavedChanges());
      EXPECT_TRUE(notices.last().first().toString().startsWith(QStringLiteral("FAILURE: ")))
          << notices.last().first().toString().toStdString();
    }
  }
}

} // namespace TvsAtomAuthor

namespace TvsAtomAuthor {

// An activity of the objective also open in its own editor, with unsaved changes there (a
// category filed, its description rewritten). The objective's changes to the activity (its row
// deleted, its name changed in the row, or another added) are discarded: the activity gets back
// what the objective changed, and keeps the changes its own editor made.
TEST_F(TvsQSmartLearningAtomEditorAuthorTest, DiscardingKeepsTheChangesMadeToAnActivityElsewhere)
{
  const struct
  {
    const char* name;
    std::function<void(QWidget&)> edit;
  } table[] = {
      {"row deleted", [](QWidget& e) { deleteRow(e, QStringLiteral("Reading")); }},
      {"renamed in its row", [](QWidget& e) { retype(*row(e, 0), "mNameWidget", QStringLiteral("Reading aloud")); }},
      {"another added", [](QWidget& e) { addFromBrowser(e, QStringLiteral("Counting")); }},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    fillServer();
    auto editor = reopen(2);
    TvsQLearningAction* reading = mModel->getStore<TvsQLearningAction>()->getLocalCopy(cReading);
    ASSERT_NE(reading, nullptr);
    reading->addLAOCategory(QStringLiteral("Movement"));
    reading->setDescription(QStringLiteral("Aloud, in turns"));
    ASSERT_NO_FATAL_FAILURE(c.edit(*editor));
    ASSERT_TRUE(editor->hasUnsavedChanges());

    ModalAnswer discard([](QWidget* modal) {
      QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Discard), Qt::LeftButton);
    });
    EXPECT_TRUE(editor->closeRequested());
    EXPECT_TRUE(discard.shown());
    reading = mModel->getStore<TvsQLearningAction>()->findLocalCopy(cReading);
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->getName(), QStringLiteral("Reading"));
    EXPECT_EQ(reading->getSmartLearningAtoms(), QStringList{cAtom});
    EXPECT_EQ(reading->getLAOCategories(), QStringList{QStringLiteral("Movement")});
    EXPECT_EQ(reading->getDescription(), QStringLiteral("Aloud, in turns"));
    EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cReading));
  }
}

} // namespace TvsAtomAuthor

namespace TvsAtomAuthor {

// An activity that names this objective first and another after it: its row deleted and the
// deletion discarded, or the row deleted and the activity added back, it names both as before,
// in the same order, and holds no change to save.
TEST_F(TvsQSmartLearningAtomEditorAuthorTest, AnActivityNamingSeveralObjectivesGetsItsListBackAsItWas)
{
  const QString other = hexId(0x7a9);
  const struct
  {
    const char* name;
    bool discard; // else added back from the browser
  } table[] = {{"deleted, then discarded", true}, {"deleted, then added back", false}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    fillServer();
    mServer.setElement(Server::LearningActions, actionJson(cReading, QStringLiteral("Reading"), {cAtom, other}));
    auto editor = reopen(2);
    deleteRow(*editor, QStringLiteral("Reading"));
    if (c.discard) {
      ModalAnswer discard([](QWidget* modal) {
        QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Discard), Qt::LeftButton);
      });
      EXPECT_TRUE(editor->closeRequested());
      EXPECT_TRUE(discard.shown());
    } else {
      addFromBrowser(*editor, QStringLiteral("Reading"));
    }
    TvsQLearningAction* reading = mModel->getStore<TvsQLearningAction>()->findLocalCopy(cReading);
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->getSmartLearningAtoms(), (QStringList{cAtom, other}));
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cReading));
  }
}

} // namespace TvsAtomAuthor

namespace TvsAtomAuthor {

// A text of another tool, on several lines or with tabs: the author adds a few words at its end
// with the pencil, and what the server then holds is the text as it was with those words.
TEST_F(TvsQSmartLearningAtomEditorAuthorTest, WordsAddedToAStoredTextKeepTheRestOfItAsItWas)
{
  const QString stored = QStringLiteral("First line\nSecond line\twith a tab\r\nthird");
  mServer.clearElements();
  fillServer(QStringLiteral("Literacy\nskills"), stored);
  auto editor = reopen(2);
  for (const char* label : {"mNameWidget", "mDescriptionWidget"}) {
    auto* field = editor->findChild<TvsQEditableLabelWidget*>(QLatin1String(label));
    QTest::mouseClick(field->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    auto* line = field->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, QStringLiteral(" and more"));
    QTest::keyClick(line, Qt::Key_Return);
  }
  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  click(*editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
  const QJsonObject saved = mServer.element(Server::SmartLearningAtoms, cAtom);
  EXPECT_EQ(saved.value(QStringLiteral("SLA_NAME")).toString(), QStringLiteral("Literacy\nskills and more"));
  TvsQSmartLearningAtom atom;
  atom.initialize(cAtom);
  atom.setData(saved);
  EXPECT_EQ(atom.getDescription(), stored + QStringLiteral(" and more"));
}

} // namespace TvsAtomAuthor

namespace TvsAtomAuthor {

// An objective and an activity as another tool stores them, with fields this program does not
// know, in the objective and in its records: the author renames the objective and an activity
// in its row, deletes one row and adds another; what the server then holds keeps each unknown
// field as it was.
TEST_F(TvsQSmartLearningAtomEditorAuthorTest, FieldsOfAnotherToolSurviveTheAuthorsSave)
{
  fillServer();
  QJsonObject atom = mServer.element(Server::SmartLearningAtoms, cAtom);
  atom.insert(QStringLiteral("x_tool"), QJsonObject{{QStringLiteral("version"), 3}});
  QJsonArray records = atom.value(QStringLiteral("LEARNING_ACTIONS")).toArray();
  for (int i = 0; i < records.size(); ++i) {
    QJsonObject record = records.at(i).toObject();
    record.insert(QStringLiteral("x_note"), QStringLiteral("kept %1").arg(i));
    records.replace(i, record);
  }
  atom.insert(QStringLiteral("LEARNING_ACTIONS"), records);
  mServer.setElement(Server::SmartLearningAtoms, atom);
  QJsonObject writing = mServer.element(Server::LearningActions, cWriting);
  writing.insert(QStringLiteral("x_tool"), QJsonArray{1, 2});
  mServer.setElement(Server::LearningActions, writing);

  auto editor = reopen(2);
  retype(*editor, "mNameWidget", QStringLiteral("Literacy skills"));
  retype(*row(*editor, rowOf(*editor, QStringLiteral("Writing"))), "mNameWidget", QStringLiteral("Spelling"));
  deleteRow(*editor, QStringLiteral("Reading"));
  addFromBrowser(*editor, QStringLiteral("Counting"));
  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  click(*editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
  ASSERT_TRUE(notices.first().first().toString().startsWith(QStringLiteral("SUCCESS: ")));

  const QJsonObject saved = mServer.element(Server::SmartLearningAtoms, cAtom);
  EXPECT_EQ(saved.value(QStringLiteral("x_tool")), atom.value(QStringLiteral("x_tool")));
  const QJsonArray savedRecords = saved.value(QStringLiteral("LEARNING_ACTIONS")).toArray();
  ASSERT_EQ(savedRecords.size(), 2);
  EXPECT_EQ(savedRecords.at(0).toObject().value(QStringLiteral("_id")).toString(), cWriting);
  EXPECT_EQ(savedRecords.at(0).toObject().value(QStringLiteral("LA_NAME")).toString(), QStringLiteral("Spelling"));
  EXPECT_EQ(savedRecords.at(0).toObject().value(QStringLiteral("x_note")).toString(), QStringLiteral("kept 1"));
  const QJsonObject savedWriting = mServer.element(Server::LearningActions, cWriting);
  EXPECT_EQ(savedWriting.value(QStringLiteral("x_tool")), QJsonValue(QJsonArray{1, 2}));
  EXPECT_EQ(savedWriting.value(QStringLiteral("name")).toString(), QStringLiteral("Spelling"));
}

} // namespace TvsAtomAuthor

namespace TvsAtomAuthor {

// The author drags the first row below the second. (The list moves the row as a drop does; the
// offscreen platform carries no drag.) Each row keeps its activity: the moved one is renamed,
// the other deleted through their own rows, and the save stores exactly those edits. The order
// of the rows alone is no change to save.
TEST_F(TvsQSmartLearningAtomEditorAuthorTest, RowsMovedKeepTheirActivities)
{
  fillServer();
  auto editor = reopen(2);
  QListWidget* list = rows(*editor);
  ASSERT_TRUE(list->model()->moveRow(QModelIndex(), 0, QModelIndex(), 2));
  QCoreApplication::processEvents();
  ASSERT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Writing"), QStringLiteral("Reading")}));
  for (int i = 0; i < list->count(); ++i) {
    ASSERT_NE(row(*editor, i), nullptr) << i;
    EXPECT_TRUE(row(*editor, i)->isVisible()) << i;
  }
  EXPECT_FALSE(editor->hasUnsavedChanges());

  retype(*row(*editor, 1), "mNameWidget", QStringLiteral("Reading aloud"));
  deleteRow(*editor, QStringLiteral("Writing"));
  ASSERT_EQ(rowNames(*editor), QStringList{QStringLiteral("Reading aloud")});
  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  click(*editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return notices.count() == 1; }));
  editor.reset();

  auto reopened = reopen(1);
  EXPECT_EQ(rowNames(*reopened), QStringList{QStringLiteral("Reading aloud")});
  const QJsonArray records = mServer.element(Server::SmartLearningAtoms, cAtom).value("LEARNING_ACTIONS").toArray();
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records.at(0).toObject().value(QStringLiteral("_id")).toString(), cReading);
  EXPECT_EQ(records.at(0).toObject().value(QStringLiteral("LA_NAME")).toString(), QStringLiteral("Reading aloud"));
  EXPECT_TRUE(mServer.element(Server::LearningActions, cWriting).value(QStringLiteral("slas")).toArray().isEmpty());
}

} // namespace TvsAtomAuthor

namespace TvsAtomAuthor {

// The objective's languages as the server lists them; one of them unticked in one metadata edit
// and ticked again in the next leaves them listed as stored, with nothing to save.
TEST_F(TvsQSmartLearningAtomEditorAuthorTest, ALanguageUntickedAndTickedAgainLeavesTheObjectiveAsStored)
{
  const QByteArray appData = qgetenv("APPDATA");
  qputenv("APPDATA", mFolder.path().toUtf8());
  const QStringList stored{QStringLiteral("Italian"), QStringLiteral("French"), QStringLiteral("English")};
  for (const QString& language : stored) {
    SCOPED_TRACE(language.toStdString());
    mServer.clearElements();
    fillServer();
    QJsonObject atom = mServer.element(Server::SmartLearningAtoms, cAtom);
    atom.insert(TvsQSmartLearningAtom::msSmartLearningAtomLanguagePropertyName, QJsonArray::fromStringList(stored));
    mServer.setElement(Server::SmartLearningAtoms, atom);
    auto editor = reopen(2);
    for (int time = 0; time < 2; ++time) {
      ModalAnswer answer(
          [&language](QWidget* dialog) {
            for (auto* entry : dialog->findChildren<QWidget*>(QStringLiteral("mItemLabel")))
              if (qobject_cast<QLabel*>(entry) && qobject_cast<QLabel*>(entry)->text() == language)
                QTest::mouseClick(entry, Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
          },
          "Talvessa::TvsQMetadataEditorDialog");
      click(*editor, "mMetadataButton");
      ASSERT_TRUE(answer.shown());
      EXPECT_EQ(editor->hasUnsavedChanges(), time == 0);
    }
    EXPECT_EQ(mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(cAtom)->getLanguages(), stored);
  }
  qputenv("APPDATA", appData);
}

} // namespace TvsAtomAuthor

namespace TvsAtomAuthor {

// The server gone when the author saves (stopped: nothing listens on its port any more): the
// failure is told, and the edits stay on screen and marked, for a save once it is back.
TEST_F(TvsQSmartLearningAtomEditorAuthorTest, ASaveWithTheServerGoneIsToldAndKeepsTheEdits)
{
  fillServer();
  auto editor = reopen(2);
  retype(*editor, "mNameWidget", QStringLiteral("Literacy skills"));
  addFromBrowser(*editor, QStringLiteral("Counting"));
  deleteRow(*editor, QStringLiteral("Reading"));
  mServer.stop();
  QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
  click(*editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&]() { return notices.count() >= 1; }));
  QTest::qWait(100);
  EXPECT_TRUE(notices.last().first().toString().startsWith(QStringLiteral("FAILURE: ")))
      << notices.last().first().toString().toStdString();
  EXPECT_TRUE(editor->hasUnsavedChanges());
  EXPECT_EQ(label(*editor, "mNameWidget"), QStringLiteral("Literacy skills"));
  EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Writing"), QStringLiteral("Counting")}));
}

} // namespace TvsAtomAuthor

namespace TvsAtomAuthor {

// Several edits, then each taken back by the author, the last first: half-way the objective is
// marked; once the last is taken back it is as the server holds it (its rows in their order,
// each record with its degree), unmarked, and a save sends nothing.
struct StepsBackRow
{
  const char* name;
  std::vector<std::function<void(QWidget&)>> edits;
  std::vector<std::function<void(QWidget&)>> undos; // the last edit's first
};

TEST_F(TvsQSmartLearningAtomEditorAuthorTest, SeveralEditsTakenBackLastFirstLeaveNothingUnsaved)
{
  using Self = TvsQSmartLearningAtomEditorAuthorTest;
  const auto renameRow = [](int i, const char* name) {
    return [i, name](QWidget& e) { Self::retype(*Self::row(e, i), "mNameWidget", QString::fromUtf8(name)); };
  };
  const auto rename = [](const char* label, const char* text) {
    return [label, text](QWidget& e) { Self::retype(e, label, QString::fromUtf8(text)); };
  };
  const StepsBackRow table[] = {
      {"objective and an activity renamed",
       {rename("mNameWidget", "Literacy skills"), renameRow(0, "Reading aloud")},
       {renameRow(0, "Reading"), rename("mNameWidget", "Literacy")}},
      {"an activity renamed twice",
       {renameRow(1, "Spelling"), renameRow(1, "Handwriting")},
       {renameRow(1, "Spelling"), renameRow(1, "Writing")}},
      {"an activity added, the last row deleted",
       {[](QWidget& e) { Self::addFromBrowser(e, QStringLiteral("Counting")); },
        [](QWidget& e) { Self::deleteRow(e, QStringLiteral("Writing")); }},
       {[](QWidget& e) { Self::deleteRow(e, QStringLiteral("Counting")); },
        [](QWidget& e) { Self::addFromBrowser(e, QStringLiteral("Writing")); }}},
      {"described, an activity created from the menu",
       {rename("mDescriptionWidget", "Sounds"), [](QWidget& e) { Self::createFromContextMenu(e); }},
       {[](QWidget& e) { Self::deleteRow(e, QStringLiteral("Learning Activity")); },
        rename("mDescriptionWidget", "Letters and words")}},
  };
  for (const StepsBackRow& c : table) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    fillServer();
    const QJsonObject stored = mServer.element(Server::SmartLearningAtoms, cAtom);
    auto editor = reopen(2);
    for (const auto& edit : c.edits) {
      ASSERT_NO_FATAL_FAILURE(edit(*editor));
      EXPECT_TRUE(editor->hasUnsavedChanges());
    }
    for (std::size_t i = 0; i + 1 < c.undos.size(); ++i) {
      ASSERT_NO_FATAL_FAILURE(c.undos[i](*editor));
      EXPECT_TRUE(editor->hasUnsavedChanges()) << "after taking back " << i + 1;
    }
    ASSERT_NO_FATAL_FAILURE(c.undos.back()(*editor));
    EXPECT_FALSE(editor->hasUnsavedChanges());
    EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Reading"), QStringLiteral("Writing")}));
    EXPECT_EQ(label(*editor, "mNameWidget"), QStringLiteral("Literacy"));
    if (editor->hasUnsavedChanges())
      continue;
    expectNothingToSave(*editor, mServer);
    EXPECT_EQ(mServer.element(Server::SmartLearningAtoms, cAtom), stored);
  }
}

} // namespace TvsAtomAuthor

namespace TvsAtomAuthor {

// An edit saved, then taken back and saved again: each save leaves the tab unmarked, and the
// server then holds the objective and its activities as they were before the first edit,
// every record with its degree.
struct SavedThenTakenBackRow
{
  const char* name;
  std::function<void(QWidget&)> edit;
  std::function<void(QWidget&)> undo;
};

TEST_F(TvsQSmartLearningAtomEditorAuthorTest, AnEditSavedThenTakenBackAndSavedLeavesTheServerAsBefore)
{
  using Self = TvsQSmartLearningAtomEditorAuthorTest;
  const SavedThenTakenBackRow table[] = {
      {"objective renamed", [](QWidget& e) { Self::retype(e, "mNameWidget", QStringLiteral("Literacy skills")); },
       [](QWidget& e) { Self::retype(e, "mNameWidget", QStringLiteral("Literacy")); }},
      {"activity renamed in its row",
       [](QWidget& e) { Self::retype(*Self::row(e, 1), "mNameWidget", QStringLiteral("Spelling")); },
       [](QWidget& e) { Self::retype(*Self::row(e, 1), "mNameWidget", QStringLiteral("Writing")); }},
      {"activity added from the browser", [](QWidget& e) { Self::addFromBrowser(e, QStringLiteral("Counting")); },
       [](QWidget& e) { Self::deleteRow(e, QStringLiteral("Counting")); }},
  };
  for (const SavedThenTakenBackRow& c : table) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    fillServer();
    const QJsonObject storedAtom = mServer.element(Server::SmartLearningAtoms, cAtom);
    const QJsonObject storedWriting = mServer.element(Server::LearningActions, cWriting);
    const QJsonObject storedCounting = mServer.element(Server::LearningActions, cCounting);
    auto editor = reopen(2);
    QSignalSpy notices(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
    const auto saved = [&]() {
      const int before = notices.count();
      click(*editor, "mSaveButton");
      EXPECT_TRUE(waitUntil([&]() { return notices.count() > before; }));
      return notices.count() > before && notices.last().first().toString().startsWith(QStringLiteral("SUCCESS: "));
    };
    ASSERT_NO_FATAL_FAILURE(c.edit(*editor));
    ASSERT_TRUE(saved());
    EXPECT_FALSE(editor->hasUnsavedChanges());
    EXPECT_NE(mServer.element(Server::SmartLearningAtoms, cAtom), storedAtom);

    ASSERT_NO_FATAL_FAILURE(c.undo(*editor));
    EXPECT_TRUE(editor->hasUnsavedChanges());
    ASSERT_TRUE(saved());
    EXPECT_FALSE(editor->hasUnsavedChanges());
    EXPECT_EQ(rowNames(*editor), (QStringList{QStringLiteral("Reading"), QStringLiteral("Writing")}));

    const QJsonObject atom = mServer.element(Server::SmartLearningAtoms, cAtom);
    EXPECT_EQ(atom.value(QStringLiteral("SLA_NAME")), storedAtom.value(QStringLiteral("SLA_NAME")));
    EXPECT_EQ(atom.value(QStringLiteral("LEARNING_ACTIONS")), storedAtom.value(QStringLiteral("LEARNING_ACTIONS")));
    EXPECT_EQ(mServer.element(Server::LearningActions, cWriting).value(QStringLiteral("name")),
              storedWriting.value(QStringLiteral("name")));
    // The objectives an activity names: an empty list reads as no list.
    const auto objectivesOf = [&](const QString& id) {
      return mServer.element(Server::LearningActions, id).value(QStringLiteral("slas")).toArray();
    };
    EXPECT_EQ(objectivesOf(cWriting), storedWriting.value(QStringLiteral("slas")).toArray());
    EXPECT_EQ(objectivesOf(cCounting), storedCounting.value(QStringLiteral("slas")).toArray());
    editor.reset();
    auto reopened = reopen(2);
    EXPECT_FALSE(reopened->hasUnsavedChanges());
  }
}

} // namespace TvsAtomAuthor
