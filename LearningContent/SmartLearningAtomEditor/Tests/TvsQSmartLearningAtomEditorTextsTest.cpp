/*
 * Checks the learning-objective editor's texts and label layout in five languages. The fixture
 * loads a language before any widget exists, and one walk through a live editor (browser, new
 * objective, context menu, created row, two modal dialogs) collects what is shown into a map with
 * the same keys as the English reference table. The first test compares the two maps, exactly for
 * English and as "present but different" for the other languages. The second puts one activity row
 * in the editor and looks for labels that are cut. The walk depends on its order: later steps need
 * the objective that an earlier one creates.
 */
#include "SmartLearningAtomEditor/TvsQLearningActionItemWidget.h"
#include "SmartLearningAtomEditor/TvsQSmartLearningAtomEditorWidget.h"
#include "TvsAtomEditorTesting.h"

#include "Core/TvsQLearningAction.h"
#include "Core/TvsQSmartLearningAtom.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include <map>
#include <string>

using namespace Talvessa;
using Talvessa::Testing::waitUntil;

namespace {

// Every text the author reads in the objective editor, its rows, menu and dialogs, and its tab,
// in English as written here (misspellings included); in each other language of the
// application, a text of its own, none left in English.
const std::map<std::string, QString>& englishTexts()
{
  // The keys are shared with readTexts(): a text added here must also be read there under the same
  // key, or the test stops at the missing key. The first seven keys are also the object names of
  // the editor's buttons. A key that is only read and not listed here is not checked.
  static const std::map<std::string, QString> texts = {
      {"mNewButton", "Create a new Learning Objective."},
      {"mOpenButton", "Open a Learning Objective from the cloud."},
      {"mSaveButton", "Save the current Learning Objective to the cloud."},
      {"mOpenFileButton", "Open a Learning Objective from a file."},
      {"mSaveFileButton", "Save the current Learning Objective to a file."},
      {"mMetadataButton", "Add Metadata to the Learing Objective"},
      {"mHelpButton", "Right-click in the blank space of the edition area to create a new Learning Activity."},
      {"rename tip", "Rename the current Learning Objective."},
      {"describe tip", "Change the description of the current Learning Objective."},
      {"no description", "Please enter a description."},
      {"browser title", "Browse Learning Activities: "},
      {"browser caption", "Add"},
      {"browser tip", "Add this Learning Activity to the current Learning Objective."},
      {"browser refresh", "Refresh the list of Learning Activities."},
      {"browser search", "Type in a text to filter Learning Activities by name."},
      {"browser help",
       "This is the list of all Learning Activities currently stored on the server. Hover over one and click Add to "
       "add it to the current Learning Objective."},
      {"new tab", "New Learning Objective (Learning Objective)"},
      {"menu action", "Create Learning Activity"},
      {"created row", "Learning Activity"},
      {"row box tip", "Double click to edit"},
      {"row rename tip", "Edit the name of this Learning Activity."},
      {"row delete tip", "Delete this learning activity from this learning objective."},
      {"open title", "Learning Objectives"},
      {"open list title", "Select a Learning Objective: "},
      {"open caption", "Open"},
      {"open tip", "Open this Learning Objective in the editor."},
      {"open refresh", "Refresh the list of Learning Objectives."},
      {"open search", "Type in a text to filter Learning Objectives by name."},
      {"open help",
       "This is the list of all Learning Objectives currently stored on the server. Hover over one and click Open to "
       "open it in the editor."},
      {"metadata title", "Metadata edition"},
  };
  return texts;
}

// WithParamInterface adds GetParam() to the ordinary editor fixture; the parameter is the language
// name, for example "Greek".
class TvsQSmartLearningAtomEditorTextsTest : public Testing::AtomEditorTest,
                                             public ::testing::WithParamInterface<const char*>
{
protected:
  void SetUp() override
  {
    // The language has to be in place before a widget is made, since widgets usually fetch their
    // translated texts while they are being built. If loading fails, the macro leaves SetUp() at
    // once and the test body does not run.
    ASSERT_NO_FATAL_FAILURE(mLanguage.speak(QStringLiteral(TVS_TRANSLATIONS_DIR), QLatin1String(GetParam()),
                                            {"TvsEditionToolsCommon", "TvsSmartLearningAtomEditor"}));
    AtomEditorTest::SetUp();
    // The environment belongs to the whole process, so the old value is kept and put back in
    // TearDown(); otherwise later tests would inherit this test's temporary folder.
    mAppData = qgetenv("APPDATA");
    qputenv("APPDATA", mFolder.path().toUtf8());
  }

  void TearDown() override { qputenv("APPDATA", mAppData); }

  // Searches all descendants, not just direct children. Several object names occur more than once
  // (mEditButton under the name and the description, mHelpButton in the editor and in the
  // browser), so the parent passed in decides which widget is found.
  static QWidget* child(QObject* parent, const char* name) { return parent->findChild<QWidget*>(QLatin1String(name)); }

  // The first row of a browser's list, once the server's answer has filled it: its button's
  // caption and tip.
  static void readRowButton(QWidget* browser, QString& caption, QString& tip)
  {
    auto* rows = browser->findChild<QListWidget*>(QStringLiteral("mListWidget"));
    // On a timeout both strings stay as the caller passed them, here empty, and the comparison in
    // the test then reports them.
    if (!waitUntil([&]() { return rows->count() >= 1; }))
      return;
    auto* row = qobject_cast<TvsQDataElementListItemWidget*>(rows->itemWidget(rows->item(0)));
    auto* button = row->findChild<QPushButton*>(QStringLiteral("mButton"));
    caption = Testing::shownButtonText(button->text());
    tip = Testing::shownToolTip(button->toolTip());
  }

  // What the author reads, by the names of englishTexts().
  std::map<std::string, QString> readTexts(TvsQSmartLearningAtomEditorWidget& editor)
  {
    std::map<std::string, QString> read;
    // Each name serves twice, as the object to find and as the key in the map.
    for (const char* button : {"mNewButton", "mOpenButton", "mSaveButton", "mOpenFileButton", "mSaveFileButton",
                               "mMetadataButton", "mHelpButton"})
      read[button] = Testing::shownToolTip(child(&editor, button)->toolTip());
    QWidget* name = child(&editor, "mNameWidget");
    QWidget* description = child(&editor, "mDescriptionWidget");
    read["rename tip"] = Testing::shownToolTip(child(name, "mEditButton")->toolTip());
    read["describe tip"] = Testing::shownToolTip(child(description, "mEditButton")->toolTip());

    QWidget* browser = child(&editor, "mLearningActionBrowser");
    read["browser title"] = browser->findChild<QLabel*>(QStringLiteral("mTitleLabel"))->text();
    read["browser refresh"] = Testing::shownToolTip(child(browser, "mRefreshButton")->toolTip());
    read["browser search"] = Testing::shownToolTip(child(browser, "mSearchBar")->toolTip());
    read["browser help"] = Testing::shownToolTip(child(browser, "mHelpButton")->toolTip());
    // operator[] creates both entries before the call. References into a std::map survive later
    // insertions, so the two can be handed over together.
    readRowButton(browser, read["browser caption"], read["browser tip"]);

    // The spy records only what is emitted after it is made, so it comes before initialize(). An
    // empty identifier starts a new objective, which the description text, the context menu and
    // the metadata dialog below rely on.
    QSignalSpy tabs(&editor, &TvsQContentEditorWidgetInterface::widgetNameChangeRequested);
    editor.initialize(QString());
    // The second argument of the signal is the tab's name. If nothing was emitted, the empty text
    // fails the comparison instead of last() being called on an empty list.
    read["new tab"] = tabs.isEmpty() ? QString() : tabs.last().at(1).toString();
    read["no description"] = Testing::shownText(description->findChild<QLabel*>(QStringLiteral("mLabel")));

    // A right click in the edition area; its one entry is chosen.
    QTimer poll;
    // The entry has to be chosen while sendEvent() below is still running, because the timer is
    // stopped as soon as it returns. The timer therefore fires inside the menu's own event loop,
    // and ticks that come before the menu is visible do nothing.
    QObject::connect(&poll, &QTimer::timeout, [&]() {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr || !menu->isVisible() || menu->actions().size() != 1)
        return;
      QAction* action = menu->actions().first();
      read["menu action"] = Testing::shownButtonText(action->text());
      // A real click at the centre of the entry, rather than triggering the action, also closes
      // the menu and lets sendEvent() return.
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    });
    poll.start(5);
    QWidget* area = child(&editor, "mEditorBox");
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), area->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(area, &event);
    poll.stop();
    QListWidget* list = rows(editor);
    // ASSERT_EQ cannot be used in a function that returns a value, hence the EXPECT followed by an
    // if. Without exactly one row the four row keys stay absent, and the test reports the first of
    // them as not found.
    EXPECT_EQ(list->count(), 1);
    if (list->count() == 1) {
      auto* row = qobject_cast<TvsQLearningActionItemWidget*>(list->itemWidget(list->item(0)));
      read["created row"] = Testing::shownText(child(row, "mNameWidget")->findChild<QLabel*>(QStringLiteral("mLabel")));
      read["row box tip"] = Testing::shownToolTip(child(row, "mBox")->toolTip());
      read["row rename tip"] = Testing::shownToolTip(child(child(row, "mNameWidget"), "mEditButton")->toolTip());
      read["row delete tip"] = Testing::shownToolTip(child(row, "mDeleteButton")->toolTip());
    }

    // The answer is set up before the click because shown() is checked as soon as the click
    // returns; by then the dialog must have been read and closed.
    Testing::ModalAnswer look(
        [&read](QWidget* modal) {
          read["open title"] = modal->windowTitle();
          read["open list title"] = modal->findChild<QLabel*>(QStringLiteral("mTitleLabel"))->text();
          for (const auto& [key, widget] : {std::pair<const char*, const char*>{"open refresh", "mRefreshButton"},
                                            {"open search", "mSearchBar"},
                                            {"open help", "mHelpButton"}})
            read[key] = Testing::shownToolTip(modal->findChild<QWidget*>(QLatin1String(widget))->toolTip());
          readRowButton(modal, read["open caption"], read["open tip"]);
          // Rejecting opens nothing, so the new objective stays in the editor for the metadata
          // step.
          qobject_cast<QDialog*>(modal)->reject();
        },
        "Talvessa::TvsQDataElementListDialog");
    QTest::mouseClick(child(&editor, "mOpenButton"), Qt::LeftButton);
    EXPECT_TRUE(look.shown());

    Testing::ModalAnswer metadata([&read](QWidget* modal) {
      read["metadata title"] = modal->windowTitle();
      qobject_cast<QDialog*>(modal)->reject();
    });
    // The button opens its dialog only when an objective is shown, which is why this step comes
    // after initialize().
    QTest::mouseClick(child(&editor, "mMetadataButton"), Qt::LeftButton);
    EXPECT_TRUE(metadata.shown());
    return read;
  }

  Testing::SpokenLanguage mLanguage;
  // The value of APPDATA from before the test, written back by TearDown().
  QByteArray mAppData;
};

TEST_P(TvsQSmartLearningAtomEditorTextsTest, EveryTextReadsInTheLanguageAndNoneIsLeftInEnglish)
{
  // One stored activity and one stored objective give the browser and the Open dialog a row each.
  // With an empty list readRowButton() would time out and the captions and tips would stay empty.
  mServer.setElement(Server::LearningActions,
                     Testing::actionJson(Testing::hexId(0xa1), QStringLiteral("Stored activity"), {}));
  TvsQSmartLearningAtom atom;
  atom.initialize(Testing::hexId(0xb1));
  atom.setName(QStringLiteral("Stored objective"));
  mServer.setElement(Server::SmartLearningAtoms, atom.getData());

  auto editor = makeEditor();
  const std::map<std::string, QString> read = readTexts(*editor);
  const bool english = QLatin1String(GetParam()) == QLatin1String("English");
  for (const auto& [key, text] : englishTexts()) {
    SCOPED_TRACE(key);
    const auto found = read.find(key);
    // A missing key ends the test, since there is nothing to compare; a wrong text only records a
    // failure and the loop goes on to the next key.
    ASSERT_NE(found, read.end());
    if (english) {
      EXPECT_EQ(found->second.toStdString(), text.toStdString());
    } else {
      // An empty text also differs from the English one, so it needs a check of its own. A
      // translation spelled exactly like the English fails the next line.
      EXPECT_FALSE(found->second.isEmpty());
      EXPECT_NE(found->second.toStdString(), text.toStdString());
    }
  }
}

// At the size of the application's window on a 1024 x 768 screen, each label of the editor and
// of its rows shows its text whole in the language.
TEST_P(TvsQSmartLearningAtomEditorTextsTest, NoLabelIsCutAtTheSmallestWindow)
{
  mServer.setElement(Server::LearningActions,
                     Testing::actionJson(Testing::hexId(0xa1), QStringLiteral("Stored activity"), {}));
  auto editor = makeEditor();
  editor->resize(1024, 768);
  editor->initialize(QString());
  TvsQSmartLearningAtom* atom = mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(editor->getContentId());
  ASSERT_NE(atom, nullptr);
  // Taken from the model's store, not asked of the server here, so the activity must already have
  // reached the model; the assertion below catches the case where it has not.
  TvsQLearningAction* action = mModel->getStore<TvsQLearningAction>()->getLocalCopy(Testing::hexId(0xa1));
  ASSERT_NE(action, nullptr);
  // Changes the objective directly instead of clicking in the browser. The editor must answer by
  // adding the row at once, as the next line checks without waiting.
  atom->setLearningAction(action, 1.0f);
  ASSERT_EQ(rows(*editor)->count(), 1);
  Testing::settledHeight(editor.get());
  // Joining the cut labels into one string makes a failure print them all; an empty result means
  // none is cut.
  EXPECT_EQ(Testing::cutLabels(editor.get()).join(QStringLiteral(" | ")).toStdString(), "");
}

// Two tests times five languages give ten runs. The language also becomes part of the test's name,
// so it may hold only ASCII letters, digits and underscores, and it is the same string that
// SetUp() passes to speak().
INSTANTIATE_TEST_SUITE_P(Languages, TvsQSmartLearningAtomEditorTextsTest,
                         ::testing::Values("English", "French", "Spanish", "Italian", "Greek"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
