/*
 * Runs the activity editor in five languages and checks what an author reads there. The fixture
 * loads a language, then lets its base build the editor, since the texts are fixed at that moment.
 * One test drives the editor and two of its dialogs, gathers the texts under the keys of the
 * English table and compares key by key: equal in English, different and not empty elsewhere. The
 * other test looks for labels too narrow for their text.
 */
#include "LearningActionEditor/TvsQLearningActionEditorWidget.h"
#include "TvsActionEditorTesting.h"

#include "Core/TvsQLearningAction.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <map>
#include <string>

using namespace Talvessa;
using Talvessa::Testing::waitUntil;

namespace {

// Every text the author reads in the activity editor, its dialogs and its tab, in English as
// written here; in each other language of the application, a text of its own, none left in
// English.
const std::map<std::string, QString>& englishTexts()
{
  // Built on the first call and shared by later ones. A key added here needs an entry in
  // readTexts(), or the test stops at it; a key that only readTexts() fills is compared with
  // nothing.
  static const std::map<std::string, QString> texts = {
      {"mNewButton", "Create a new Learning Activity."},
      {"mOpenButton", "Open a Learning Activity from the cloud."},
      {"mSaveButton", "Save the current Learning Activity to the cloud."},
      {"mOpenFileButton", "Open a Learning Activity from a file."},
      {"mSaveFileButton", "Save the current Learning Activity to a file."},
      {"mMetadataButton", "Add Metadata to the Learning Activity"},
      {"mCategoryLabel", "Categories"},
      {"mHelpButton",
       "In the Categories tab, select the categories this Learning activity corresponds to.\n"
       "In the Execution tab:\n"
       "Right-click in the blank space of the edition area to create a new Condition node.\n"
       "Right-click a node or an edge to edit or delete it.Double-click a Condition node to edit it.\n"
       "Drag and drop a node with the left mouse button to move it around.\n"
       "Drag and drop from a node to another with the right mouse button to create an edge between the two nodes. "
       "You can only create edges between Conditions and from a Condition to a Learning Material node.\n"
       "Hover over a Learning Material node to see more information about it."},
      {"help tip shown", ""}, // the help button's own tip, shown on a click
      {"rename tip", "Rename the current learning activity."},
      {"describe tip", "Change the description of the current learning activity."},
      {"no description", "Please enter a description."},
      {"new tab", "New Learning Activity (Learning Activity)"},
      {"renamed tab", "Fractions (Learning activity)"},
      {"open title", "Learning activities"},
      {"open list title", "Select a Learning activity: "},
      {"open caption", "Open"},
      {"open tip", "Open this Learning activity in the editor."},
      {"open refresh", "Refresh the list of Learning activities."},
      {"open search", "Type in a text to filter Learning activities by name."},
      {"open help",
       "This is the list of all Learning activities currently stored on the server. Hover over one and click Open to "
       "open it in the editor."},
      {"metadata title", "Metadata edition"},
  };
  return texts;
}

// The parameter is the language's name, given as it stands to the translation loader and compared
// with "English" to choose how texts are checked.
class TvsQLearningActionEditorTextsTest : public Testing::ActionEditorTest,
                                          public ::testing::WithParamInterface<const char*>
{
protected:
  void SetUp() override
  {
    // Spoken before the editor is made: its texts are set as it is built.
    ASSERT_NO_FATAL_FAILURE(mLanguage.speak(
        QStringLiteral(TVS_TRANSLATIONS_DIR), QLatin1String(GetParam()),
        {"TvsEditionToolsCommon", "TvsLearningActionMaterializationEditor", "TvsLearningActionEditor"}));
    mAppData = qgetenv("APPDATA");
    // The folder takes the place of APPDATA before the base SetUp runs, so that what the base
    // builds already finds the temporary one. The old value is kept first for TearDown().
    ASSERT_TRUE(mFolder.isValid());
    qputenv("APPDATA", mFolder.path().toUtf8());
    ActionEditorTest::SetUp();
  }

  void TearDown() override
  {
    // The base goes first, while APPDATA still names the temporary folder. The folder itself lasts
    // longer, as a member destroyed after TearDown().
    ActionEditorTest::TearDown();
    qputenv("APPDATA", mAppData);
  }

  // Searches all descendants and gives null when none has the name. The callers use the result
  // unchecked, so the names must match the widgets' object names.
  QWidget* child(QObject* parent, const char* name) { return parent->findChild<QWidget*>(QLatin1String(name)); }

  // What the author reads, by the names of englishTexts().
  std::map<std::string, QString> readTexts()
  {
    std::map<std::string, QString> read;
    for (const char* button :
         {"mNewButton", "mOpenButton", "mSaveButton", "mOpenFileButton", "mSaveFileButton", "mMetadataButton"})
      read[button] = Testing::shownToolTip(child(mEditor.get(), button)->toolTip());
    read["mCategoryLabel"] = qobject_cast<QLabel*>(child(mEditor.get(), "mCategoryLabel"))->text();
    QWidget* help = child(mEditor.get(), "mHelpButton");
    read["mHelpButton"] = help->toolTip();
    QTest::mouseClick(help, Qt::LeftButton);
    // With no tip on screen an empty text is stored, which fails the later comparison with the
    // button's own tooltip.
    read["help tip shown"] = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();

    QWidget* name = child(mEditor.get(), "mNameWidget");
    QWidget* description = child(mEditor.get(), "mDescriptionWidget");
    // The name and the description each hold an "mEditButton", so the search starts from the one
    // meant, not from the editor.
    read["rename tip"] = Testing::shownToolTip(child(name, "mEditButton")->toolTip());
    read["describe tip"] = Testing::shownToolTip(child(description, "mEditButton")->toolTip());

    mEditor->initialize(QString());
    // ASSERT_NE cannot be used in a function that returns a value, so a failed check is followed
    // by a plain return. The map then lacks the later keys, and the test stops at the first one
    // missing in key order, "metadata title".
    EXPECT_NE(shown(), nullptr);
    if (shown() == nullptr)
      return read;
    read["no description"] = Testing::shownText(description->findChild<QLabel*>(QStringLiteral("mLabel")));
    read["new tab"] = mNames->isEmpty() ? QString() : mNames->last().at(1).toString();
    shown()->setName(QStringLiteral("Fractions"));
    // A rename gives the tab another text than a new activity does: "(Learning activity)" against
    // "(Learning Activity)". As "Fractions" is the same in each language, only the part in
    // brackets can make this text differ from the English one.
    read["renamed tab"] = mNames->last().at(1).toString();

    // Set up before the click, because the dialog is read and rejected while it is open.
    Testing::ModalAnswer look(
        [&read](QWidget* modal) {
          read["open title"] = modal->windowTitle();
          read["open list title"] = modal->findChild<QLabel*>(QStringLiteral("mTitleLabel"))->text();
          for (const auto& [key, widget] : {std::pair<const char*, const char*>{"open refresh", "mRefreshButton"},
                                            {"open search", "mSearchBar"},
                                            {"open help", "mHelpButton"}})
            read[key] = Testing::shownToolTip(modal->findChild<QWidget*>(QLatin1String(widget))->toolTip());
          auto* rows = modal->findChild<QListWidget*>(QStringLiteral("mListWidget"));
          // The rows come from the server, hence the wait. If none comes, the two texts of the row
          // stay out of the map, but the dialog is still rejected below.
          if (waitUntil([&]() { return rows->count() >= 1; })) {
            auto* row = qobject_cast<TvsQDataElementListItemWidget*>(rows->itemWidget(rows->item(0)));
            auto* open = row->findChild<QPushButton*>(QStringLiteral("mButton"));
            read["open caption"] = Testing::shownButtonText(open->text());
            read["open tip"] = Testing::shownToolTip(open->toolTip());
          }
          qobject_cast<QDialog*>(modal)->reject();
        },
        "Talvessa::TvsQDataElementListDialog");
    QTest::mouseClick(child(mEditor.get(), "mOpenButton"), Qt::LeftButton);
    EXPECT_TRUE(look.shown());

    Testing::ModalAnswer metadata([&read](QWidget* modal) {
      read["metadata title"] = modal->windowTitle();
      qobject_cast<QDialog*>(modal)->reject();
    });
    // Needs the activity started above: with none in the editor, this button opens no dialog.
    QTest::mouseClick(child(mEditor.get(), "mMetadataButton"), Qt::LeftButton);
    EXPECT_TRUE(metadata.shown());
    return read;
  }

  Testing::SpokenLanguage mLanguage;
  QTemporaryDir mFolder;
  QByteArray mAppData;
};

TEST_P(TvsQLearningActionEditorTextsTest, EveryTextReadsInTheLanguageAndNoneIsLeftInEnglish)
{
  // Gives the open dialog one row, without which its button's caption and tip could not be read.
  TvsQLearningAction stored;
  stored.initialize(QString(24, QLatin1Char('e')));
  stored.setName(QStringLiteral("Stored"));
  mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());

  const std::map<std::string, QString> read = readTexts();
  const bool english = QLatin1String(GetParam()) == QLatin1String("English");
  for (const auto& [key, text] : englishTexts()) {
    SCOPED_TRACE(key);
    const auto found = read.find(key);
    // Ends the test at a missing key, since the lines below read through the iterator.
    ASSERT_NE(found, read.end());
    // The help button shows its own tip as it reads.
    const QString expected = key == "help tip shown" ? read.at("mHelpButton") : text;
    if (english) {
      EXPECT_EQ(found->second.toStdString(), expected.toStdString());
    } else {
      // Shows that a text is translated, not that it is translated well: for "open caption" in
      // French, anything but an empty text or "Open" passes. The help tip is the exception,
      // compared with the button's tooltip in the same language, so it must be equal.
      EXPECT_FALSE(found->second.isEmpty());
      if (key != "help tip shown")
        EXPECT_NE(found->second.toStdString(), expected.toStdString());
      else
        EXPECT_EQ(found->second.toStdString(), expected.toStdString());
    }
  }
}

// At the size of the application's window on a 1024 x 768 screen, each label of the editor
// shows its text whole in the language.
TEST_P(TvsQLearningActionEditorTextsTest, NoLabelIsCutAtTheSmallestWindow)
{
  mEditor->resize(1024, 768);
  mEditor->initialize(QString());
  ASSERT_NE(shown(), nullptr);
  // Called for its wait alone: the labels are measured once the layout has come to rest.
  Testing::settledHeight(mEditor.get());
  // Joined into one text, so a failure lists the labels that are cut.
  EXPECT_EQ(Testing::cutLabels(mEditor.get()).join(QStringLiteral(" | ")).toStdString(), "");
}

// The names also end the tests' names, where GoogleTest takes only letters, digits and
// underscores, each name once.
INSTANTIATE_TEST_SUITE_P(Languages, TvsQLearningActionEditorTextsTest,
                         ::testing::Values("English", "French", "Spanish", "Italian", "Greek"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
