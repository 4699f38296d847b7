/*
 * Runs five save, file and metadata commands one after another on an editor that shows no
 * activity, and checks after each that the editor, the action store and the visible widgets are
 * unchanged. Files, server writes and notices are checked once, after the loop. A second editor on
 * the same model then saves an activity, which must produce a notice there and none in the first
 * editor. That order matters, because the first editor's earlier save clicks are what could make
 * it react to the later save.
 */
#include "LearningActionEditor/TvsQLearningActionEditorWidget.h"
#include "TvsActionEditorTesting.h"

#include "Core/TvsQLearningAction.h"
#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace Talvessa;
using Talvessa::Testing::waitUntil;

namespace ActivityEditorWithoutActivity {
namespace {

class TvsQLearningActionEditorWithoutActivityTest : public Testing::ActionEditorTest
{
protected:
  // Looks the button up by its Qt object name, so the text passed must match that name exactly.
  void click(const char* button)
  {
    QTest::mouseClick(mEditor->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
  }
};

// With no activity shown (as the editor starts), the author's commands ask nothing, make no
// element, send nothing and leave nothing to save; closing asks nothing. A save clicked then
// does not take another editor's save of an activity for its own.
TEST_F(TvsQLearningActionEditorWithoutActivityTest, TheCommandsChangeNothingAndReportNoOtherSave)
{
  auto* actions = mModel->getStore<TvsQLearningAction>();
  const int actionCount = actions->baseElements.size();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QByteArray appData = qgetenv("APPDATA");
  // Anything that resolves APPDATA from here on lands in the temporary folder. Only EXPECT checks
  // run before the value is put back, so a failed check does not skip the restore.
  qputenv("APPDATA", folder.path().toUtf8());
  const struct
  {
    const char* name;
    std::function<void()> command;
  } commands[] = {
      {"save", [&]() { click("mSaveButton"); }},
      {"save to a file", [&]() { click("mSaveFileButton"); }},
      {"edit the metadata", [&]() { click("mMetadataButton"); }},
      {"save as the application does", [&]() { mEditor->save(); }},
      {"save to a path", [&]() { EXPECT_EQ(mEditor->saveLAToFile(folder.filePath("none.json")), RET_NO_ELEMENT); }},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.name);
    // Created anew on each pass, so shown() speaks for one command alone.
    Testing::ModalAnswer asked([](QWidget* modal) { modal->close(); });
    command.command();
    // Runs the event loop so that work queued by the command happens before the checks.
    QTest::qWait(50);
    EXPECT_FALSE(asked.shown());
    EXPECT_EQ(mEditor->getContentId(), QString());
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(actions->baseElements.size(), actionCount);
    EXPECT_FALSE(mEditor->hasUnsavedChanges());
    EXPECT_TRUE(mEditor->closeRequested());
    EXPECT_FALSE(tree()->isVisible());
    EXPECT_FALSE(mEditor->findChild<QWidget*>("mNameBox")->isVisible());
  }
  // Lists only files directly in the folder, which is where none.json would appear.
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty()) << "no file written";
  EXPECT_EQ(Testing::writesTo(mServer), QStringList());
  EXPECT_TRUE(mNotices->isEmpty());
  qputenv("APPDATA", appData);

  // Another editor of the application saves an activity of its own.
  TvsQLearningActionEditorWidget other(mModel.get(), nullptr);
  other.initialize(QString());
  QSignalSpy otherNotices(&other, &TvsQContentEditorWidgetInterface::notifyInformation);
  QTest::mouseClick(other.findChild<QPushButton*>("mSaveButton"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&]() { return otherNotices.count() == 1; }));
  EXPECT_TRUE(otherNotices.first().at(0).toString().startsWith(QStringLiteral("SUCCESS: New Learning Activity")))
      << otherNotices.first().at(0).toString().toStdString();
  // The absence of a notice has no condition to wait for, so a fixed delay gives a late one time
  // to arrive.
  QTest::qWait(50);
  EXPECT_TRUE(mNotices->isEmpty()) << mNotices->first().at(0).toString().toStdString();
}

} // namespace
} // namespace ActivityEditorWithoutActivity
