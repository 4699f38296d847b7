/*
 * Works the performance counter window as a user does: it clicks buttons found by object name,
 * lets the refresh timer tick and compares the tree with the counters in the registry. While
 * counting is on, each tick rebuilds the tree, so rows are looked up again after every wait. The
 * save and file dialogs are modal and hold up the click that opens them, so a test schedules its
 * answer with a timer before it clicks. Saved reports are read back as XML.
 */
#include "ToolsPackage/OvQPerfCountersEditor.h"
#include "ToolsPackage/OvQPerfCountersTreeWidget.h"

#include "OvPerfCountersTestSupport.h"

#include "SystemPackage/OvCounter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OvApplication {
namespace {

using Testing::OvPerfCountersTest;

// Gives each test its own window, with counting off, and helpers that reach the widgets by the
// object names set in the window. Those names are therefore part of what the tests depend on.
class OvPerfCountersEditorTest : public OvPerfCountersTest
{
protected:
  void SetUp() override
  {
    OvPerfCountersTest::SetUp();
    // A refresh interval of 50 ms keeps the waits for a few ticks short.
    mEditor.reset(new OvQPerfCountersEditor(nullptr, 50));
    mEditor->show();
  }
  void TearDown() override
  {
    // The window and its timer go before the base fixture takes down what they read.
    mEditor.reset();
    OvPerfCountersTest::TearDown();
  }

  // Gives null when no child has this name and type. The helpers and tests use the result
  // directly, so renaming a widget means renaming it here too.
  template <typename T> T* child(const char* name) const { return mEditor->findChild<T*>(name); }
  QPushButton* startStop() const { return child<QPushButton>("mStopStartButton"); }
  QTreeWidget* tree() const { return child<QTreeWidget>("mCountersTreeWidget"); }
  // Gives null both for a missing name and for one found more than once, so a non-null row also
  // proves that the counter is listed just once. Do not keep the pointer across a tick, as the
  // rebuild replaces the rows.
  QTreeWidgetItem* row(const QString& name) const
  {
    const QList<QTreeWidgetItem*> found = tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.size() == 1 ? found.front() : nullptr;
  }
  // For a button that opens a modal dialog this returns only after the dialog is closed.
  void click(const char* button) { QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton); }
  // Lets the refresh timer (50 ms) tick a few times.
  static void ticks() { QTest::qWait(200); }

  // Runs `fill` on the next modal dialog (the save dialog), which it must close.
  void onNextDialog(const std::function<void(QWidget*)>& fill)
  {
    // The shot fires inside the dialog's own event loop. `fill` is copied because this function
    // has returned by then, and it is not called at all if no modal dialog is up after 100 ms.
    QTimer::singleShot(100, [fill]() {
      if (QWidget* dialog = QApplication::activeModalWidget())
        fill(dialog);
    });
  }
  static void acceptSave(QWidget* dialog, const QString& session, const QString& file)
  {
    // Both fields are always overwritten, so what the dialog offers by itself has to be read
    // before this is called.
    dialog->findChild<QLineEdit*>("mSessionNameLineEdit")->setText(session);
    dialog->findChild<QLineEdit*>("mFileNameLineEdit")->setText(file);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("mOkCancelbuttonBox")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  }
  // Saves through the dialog; the message box shown on failure is closed and its text kept.
  void save(const QString& session, const QString& file)
  {
    onNextDialog([this, session, file](QWidget* dialog) {
      // Set before OK is pressed, because a failed save opens its message box from within that
      // click and waits there. When the save succeeds, the shot finds no message box and does
      // nothing.
      QTimer::singleShot(200, [this]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          mMessage = box->text();
          box->close();
        }
      });
      acceptSave(dialog, session, file);
    });
    click("mSavePerfsButton");
  }

  std::unique_ptr<OvQPerfCountersEditor> mEditor;
  // Text of the last message box shown by a failed save. A successful save leaves it as it was, so
  // a test clears it before looking.
  QString mMessage;
};

TEST_F(OvPerfCountersEditorTest, NewWindowShowsValuesAndAGreenStartWithCountingOff)
{
  EXPECT_FALSE(registry().getPerformanceCountersState());
  EXPECT_EQ("Performances Counters Editor", mEditor->windowTitle());
  EXPECT_EQ("values", child<QComboBox>("mShowTypeComboBox")->currentText());
  EXPECT_EQ("START", startStop()->text());
  EXPECT_EQ(QColor(0, 255, 0), startStop()->palette().color(QPalette::Active, QPalette::ButtonText));
  EXPECT_EQ(50, child<QSpinBox>("mFrequencySpinBox")->value());
  EXPECT_EQ(100, child<QSpinBox>("mFrequencySpinBox")->singleStep());
  EXPECT_EQ(9999999, child<QSpinBox>("mFrequencySpinBox")->maximum());
  EXPECT_TRUE(child<QPushButton>("mCloseButton")->isDefault());
  EXPECT_EQ(QString::fromUtf8("remet à zéro les valeurs"), child<QPushButton>("mRefreshButton")->toolTip());

  // With counting off the measurement leaves no trace, not even a counter with zero calls.
  measure("Before start", 1, 0.5);
  EXPECT_EQ(nullptr, registry().getFirstCounter(OvFoundation::eDepthFirst)) << "nothing is counted";

  click("mStopStartButton");
  EXPECT_TRUE(registry().getPerformanceCountersState());
  EXPECT_EQ("STOP", startStop()->text());
  // A palette keeps separate colours for active and inactive windows, so STOP is checked in both
  // groups.
  EXPECT_EQ(QColor(255, 0, 0), startStop()->palette().color(QPalette::Active, QPalette::ButtonText));
  EXPECT_EQ(QColor(184, 50, 16), startStop()->palette().color(QPalette::Inactive, QPalette::ButtonText));
  measure("Counted", 3, 0.5);
  ticks();
  ASSERT_NE(nullptr, row("Counted")) << "the timer rebuilt the tree";
  // Column 1 is the number of calls, here the 3 passed to measure().
  EXPECT_EQ("3", row("Counted")->text(1));

  click("mStopStartButton");
  EXPECT_FALSE(registry().getPerformanceCountersState());
  EXPECT_EQ("START", startStop()->text());
}

TEST_F(OvPerfCountersEditorTest, ModeChangesWaitForCountingButSortingRebuildsAtOnce)
{
  // Counting goes on and off through the registry, with no wait in between, so the counters exist
  // but no tick has put them in the tree.
  registry().setPerformanceCountersState(true);
  // Left open around the next measurement, which makes "Inner" a child of "Outer".
  registry().start("Outer", 0, false);
  measure("Inner", 2, 0.5);
  registry().stop();
  registry().setPerformanceCountersState(false);
  QComboBox* mode = child<QComboBox>("mShowTypeComboBox");
  // Index 0 is "local %", so once the tree is rebuilt the total column holds percentages.
  mode->setCurrentIndex(0);
  ticks();
  EXPECT_EQ(nullptr, row("Inner")) << "counting is off: the tree keeps what it showed";

  child<QCheckBox>("mSortCheckBox")->click();
  ASSERT_NE(nullptr, row("Inner")) << "sorting rebuilds whatever the counting state";
  EXPECT_TRUE(tree()->isSortingEnabled());

  click("mStopStartButton");
  ticks();
  // Reading the text as a number and writing it back with two decimals must give the same text.
  // "97.31" passes, while "97.3" would come back as "97.30" and fail.
  EXPECT_EQ(QString::number(100.0 * row("Inner")->text(3).toDouble() / 100.0, 'f', 2), row("Inner")->text(3));
  EXPECT_TRUE(row("Inner")->text(3).contains('.')) << "a percentage after the tick in mode 0";
  // The only counter at the top level makes up the whole, so it reads exactly 100.00.
  EXPECT_EQ("100.00", row("Outer")->text(3));
}

TEST_F(OvPerfCountersEditorTest, ResetClearIntervalAndClose)
{
  click("mStopStartButton");
  measure("Work", 2, 0.5);
  ticks();
  ASSERT_NE(nullptr, row("Work"));
  // Reset keeps the rows and the counters and only sets them to zero, unlike the clear button
  // further down, which removes the counters.
  click("mRefreshButton");
  EXPECT_EQ("0", row("Work")->text(1));
  OvFoundation::OvCounter* counter = registry().getFirstCounter(OvFoundation::eDepthFirst);
  ASSERT_NE(nullptr, counter);
  EXPECT_EQ(0u, counter->getCallCount());

  // Qt fires a timer with interval 0 whenever the event loop has nothing else to do. The wait of
  // 20 ms is shorter than the former 50 ms interval, so the new one must be in force for the row
  // to read 1.
  child<QSpinBox>("mFrequencySpinBox")->setValue(0);
  measure("Work", 1, 0.5);
  QTest::qWait(20);
  EXPECT_EQ("1", row("Work")->text(1)) << "an interval of 0 ticks as often as the loop allows";
  // The spin box cuts the value to its maximum, 9999999.
  child<QSpinBox>("mFrequencySpinBox")->setValue(99999999);
  EXPECT_EQ(9999999, child<QSpinBox>("mFrequencySpinBox")->value());

  click("mCountersReportClearButton");
  EXPECT_EQ(nullptr, registry().getFirstCounter(OvFoundation::eDepthFirst));
  // The session row stays in an emptied tree and has no rows below it.
  EXPECT_EQ(1, tree()->topLevelItemCount());
  EXPECT_EQ(0, tree()->topLevelItem(0)->childCount());

  // Closing also stops the counting. The window is only hidden, so its button can still be checked
  // and it can be shown again.
  click("mCloseButton");
  EXPECT_FALSE(registry().getPerformanceCountersState());
  EXPECT_FALSE(mEditor->isVisible());
  EXPECT_EQ("START", startStop()->text());
  // Closing while counting is off only closes.
  mEditor->show();
  // With counting already off, a close that merely toggled the state would turn it on.
  click("mCloseButton");
  EXPECT_FALSE(registry().getPerformanceCountersState());
  mEditor->hideCloseButton();
  // isHidden() tells that the button itself was hidden. isVisible() would be false anyway, as the
  // window around it is closed.
  EXPECT_TRUE(child<QPushButton>("mCloseButton")->isHidden());
}

// Reset writes "0" into every row, also while the rows are sorted by the column it writes:
// each zero moves its row among the others, and no row is passed over.
TEST_F(OvPerfCountersEditorTest, ResetZeroesEveryRowOfASortedTree)
{
  child<QCheckBox>("mSortCheckBox")->click();
  for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
    SCOPED_TRACE(order == Qt::AscendingOrder ? "ascending" : "descending");
    // Counting runs just long enough to fill the tree. It is stopped before the header clicks, so
    // that no tick rebuilds the rows while they are sorted and checked.
    click("mStopStartButton");
    // Four different call counts give the rows a definite order by "Called", so writing the zeros
    // really moves them.
    measure("Few", 2, 0.05);
    measure("Some", 5, 0.05);
    measure("Many", 9, 0.05);
    measure("Most", 12, 0.05);
    ticks();
    click("mStopStartButton");
    // The user sorts by "Called" with clicks on its header.
    QHeaderView* header = tree()->header();
    // A click on another column moves the sort mark there, and a click on the same column turns
    // the order round, so a few clicks reach any state. The mark is read again before each click.
    while (header->sortIndicatorSection() != 1 || header->sortIndicatorOrder() != order)
      QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    click("mRefreshButton");
    QTreeWidgetItem* session = tree()->topLevelItem(0);
    ASSERT_EQ(4, session->childCount());
    // Columns 1 to 5 hold the figures; 0 is the name and 6 the comment.
    for (int i = 0; i < session->childCount(); ++i)
      for (int column = 1; column <= 5; ++column)
        EXPECT_EQ("0", session->child(i)->text(column))
            << session->child(i)->text(0).toStdString() << " column " << column;
  }
}

// The counter names, the session name and the first column's header read whole in the window,
// and a column the user widens keeps its width across the rebuilds.
TEST_F(OvPerfCountersEditorTest, CounterNamesReadWhole)
{
  click("mStopStartButton");
  // One counter lies inside another, so the longer indentation of a deeper row is tested as well.
  registry().start("Scene traversal and culling", 0, false);
  measure("Shadow map rendering", 2, 0.05);
  registry().stop();
  ticks();
  QTreeWidget* view = tree();
  QHeaderView* header = view->header();
  // The header may use a font of its own, so its title is measured apart from the rows.
  const QFontMetrics metrics(view->font());
  const QFontMetrics headerMetrics(header->font());
  // Item views keep the style's focus margin plus one pixel free on both sides of a text: a margin
  // of 2 gives 2 * 2 + 2 = 6.
  const int margins = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 2;
  EXPECT_GE(header->sectionSize(0), headerMetrics.horizontalAdvance(view->headerItem()->text(0)) + margins);
  for (QTreeWidgetItemIterator it(view); *it != nullptr; ++it) {
    // The indentation grows with the number of ancestors. "Shadow map rendering" lies below its
    // outer counter and the session row, so it has depth 2 and starts two indentations further
    // right.
    int depth = 0;
    for (QTreeWidgetItem* above = (*it)->parent(); above != nullptr; above = above->parent())
      ++depth;
    const int icon = (*it)->icon(0).isNull() ? 0 : view->iconSize().width() + 4;
    // The least width at which the text is not cut: indentation, icon with its gap of 4 pixels if
    // there is one, the text and the margins.
    const int needed = depth * view->indentation() + icon + metrics.horizontalAdvance((*it)->text(0)) + margins;
    EXPECT_GE(header->sectionSize(0), needed) << (*it)->text(0).toStdString();
  }
  // Wider than the fitted width by 40 pixels, so a rebuild that fitted the column again would show
  // as a smaller size.
  const int wide = header->sectionSize(0) + 40;
  header->resizeSection(0, wide);
  ticks();
  EXPECT_EQ(header->sectionSize(0), wide);
  click("mStopStartButton");
}

// Every column header reads whole at the window's first size, with the sort marks shown once
// sorting is on.
TEST_F(OvPerfCountersEditorTest, HeadersReadWholeAtTheFirstSize)
{
  QHeaderView* header = tree()->header();
  // Gives the titles that do not fit, and not just a yes or no, so that a failed comparison with
  // the empty list prints which ones are cut.
  auto cutHeaders = [&]() {
    // Layout and resize events may still be waiting; the section sizes are final only once they
    // are handled.
    QApplication::processEvents();
    // What the header's style needs for the title: bold as the current section is drawn,
    // with room for the sort mark when it is shown.
    std::vector<std::string> cut;
    for (int column = 0; column < tree()->columnCount(); ++column)
      if (header->sectionSize(column) < header->sectionSizeHint(column))
        cut.push_back(tree()->headerItem()->text(column).toStdString());
    return cut;
  };
  EXPECT_EQ(std::vector<std::string>(), cutHeaders());
  // Turning sorting on adds the sort mark to what a header needs, so the same widths are checked
  // again against the larger need.
  child<QCheckBox>("mSortCheckBox")->click();
  EXPECT_EQ(std::vector<std::string>(), cutHeaders()) << "sorted";
}

// A language change reaches the whole window: the counting button names what it does next
// in the new language, the tree's titles and its default session row follow, a session name
// of the user's stays, the display choice and the counting are kept, and the save dialog
// opens in the new language. Back in English every text is English again.
TEST_F(OvPerfCountersEditorTest, ALanguageChangeReachesTheButtonTheTreeAndTheSaveDialog)
{
  // Counting runs through the whole test, so in every language the button must offer the
  // translation of "STOP".
  click("mStopStartButton");
  ASSERT_TRUE(registry().getPerformanceCountersState());
  // These are the English source texts, which are also the keys for the lookup. Their order is
  // that of the columns and, below, that of the entries in the display choice.
  const char* const titles[] = {"Perf Counters", "Called", "Last", "Total", "Mean", "Peak", "Comment"};
  const char* const choices[] = {"local %", "global %", "values"};
  // The order of the rows matters. English comes after Greek to check the way back, and the user's
  // session name comes last, because once it is set the session row no longer follows the
  // language.
  const struct
  {
    const char* language; // null: English again
    const char* session;  // given before the change; null: the row stays as it is
  } rows[] = {{"French", nullptr}, {"Greek", nullptr}, {nullptr, nullptr}, {"Italian", "Nightly"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language != nullptr ? row.language : "English");
    if (row.session != nullptr)
      mEditor->setSessionName(QString::fromLatin1(row.session));
    // Lives for one round and is removed at its end, so no two languages are installed together.
    QTranslator translator;
    if (row.language != nullptr) {
      ASSERT_TRUE(
          translator.load(QString::fromLatin1(OV_TOOLS_TRANSLATIONS_DIR "OvToolsPackage_%1.qm").arg(row.language)));
      ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    }
    // Looks up the expected text and checks that it differs from the English one. A missing
    // translation gives back the source text, which would also match a window that was never
    // translated.
    const auto translated = [&](const char* context, const char* text) {
      const QString shown = QCoreApplication::translate(context, text);
      // "Total" is the same word in French and Spanish.
      if (row.language != nullptr && qstrcmp(text, "Total") != 0) {
        EXPECT_NE(shown, QString::fromLatin1(text)) << text << " has no translation";
      }
      return shown;
    };
    // Sent straight to the window, so the new texts are there when the checks start, without
    // waiting for the event loop to pass on the change announced by the installation.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(mEditor.get(), &change);

    EXPECT_EQ(translated("PerfCounterEditor", "STOP"), startStop()->text());
    EXPECT_TRUE(registry().getPerformanceCountersState());
    EXPECT_EQ(translated("PerfCounterEditor", "Performances Counters Editor"), mEditor->windowTitle());
    QComboBox* show = child<QComboBox>("mShowTypeComboBox");
    // Entry 2, "values", is the choice at the start. Rewriting the texts of the list must not move
    // it.
    EXPECT_EQ(2, show->currentIndex());
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(translated("PerfCounterEditor", choices[i]), show->itemText(i));
    for (int column = 0; column < 7; ++column)
      EXPECT_EQ(translated("PerfCountersTreeWidget", titles[column]), tree()->headerItem()->text(column));
    EXPECT_EQ(row.session != nullptr ? QString::fromLatin1(row.session)
                                     : translated("PerfCountersTreeWidget", "Perf Counters"),
              tree()->topLevelItem(0)->text(0));

    QStringList dialogTexts;
    // Only reads the texts and then cancels, so no round writes a file. The click below returns
    // after this has run, so the list is filled when it is compared.
    onNextDialog([&](QWidget* dialog) {
      dialogTexts << dialog->windowTitle() << dialog->findChild<QLabel*>("mSessionName")->text()
                  << dialog->findChild<QLabel*>("mFileNameLabel")->text();
      QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("mOkCancelbuttonBox")->button(QDialogButtonBox::Cancel),
                        Qt::LeftButton);
    });
    click("mSavePerfsButton");
    EXPECT_EQ(
        (QStringList{translated("PerfCounterEditor", "Save Performances Counters log"),
                     translated("SavePerfDialog", "Session Name :"), translated("SavePerfDialog", "File Name :")}),
        dialogTexts);
    if (row.language != nullptr)
      QCoreApplication::removeTranslator(&translator);
  }
}

TEST_F(OvPerfCountersEditorTest, SavingWritesTheReportUnderTheSessionName)
{
  // The folder and everything saved in it are removed when this goes out of scope.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  click("mStopStartButton");
  measure("Saved", 2, 0.5);
  // The dialog must offer this name; the one typed there then replaces it in the session row.
  mEditor->setSessionName("Before");
  const QString file = folder.filePath("report.xml");
  QString shownSession;
  onNextDialog([&](QWidget* dialog) {
    shownSession = dialog->findChild<QLineEdit*>("mSessionNameLineEdit")->text();
    EXPECT_EQ("Save Performances Counters log", dialog->windowTitle());
    acceptSave(dialog, "S1", file);
  });
  click("mSavePerfsButton");
  EXPECT_EQ("Before", shownSession);
  EXPECT_EQ("S1", tree()->topLevelItem(0)->text(0)) << "the session row shows the new name";
  EXPECT_EQ(file, mEditor->getLastFileName());
  // The window is the parent of its dialogs, so one that was not deleted would stay with it and
  // add up save after save.
  EXPECT_TRUE(mEditor->findChildren<QDialog*>().isEmpty()) << "each save's dialog goes with it";

  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  QDomDocument document;
  ASSERT_TRUE(document.setContent(&written));
  const QDomElement root = document.documentElement();
  EXPECT_EQ("PerformanceCounter", root.tagName());
  EXPECT_EQ("S1", root.attribute("title"));
  EXPECT_EQ("Saved", root.firstChildElement("Counter").attribute("name"));
  // A save that works reports nothing. takeReports() also empties what it returns, so the next
  // check sees only newer reports.
  EXPECT_TRUE(takeReports().empty());
  written.close();

  // The dialog offers the last file; a cancel saves nothing.
  QString offered;
  // Cancel is pressed without touching the fields, so the offered file name is the one remembered
  // from the last save.
  onNextDialog([&](QWidget* dialog) {
    offered = dialog->findChild<QLineEdit*>("mFileNameLineEdit")->text();
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("mOkCancelbuttonBox")->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
  });
  click("mSavePerfsButton");
  EXPECT_EQ(file, offered);
  EXPECT_EQ("S1", tree()->topLevelItem(0)->text(0));

  // The title is the session name as typed: empty, accented or in another script, the
  // report reads it back as it was.
  for (const QString& session : {QString(), QString::fromUtf8("Caf\u00e9 cr\u00e8me"),
                                 QString::fromUtf8("\u039c\u03ad\u03c4\u03c1\u03b7\u03c3\u03b7 \u03b1"),
                                 QString::fromUtf8("\u05de\u05d3\u05d9\u05d3\u05d4")}) {
    SCOPED_TRACE(session.toStdString());
    // Each round writes over the same file, which is why it is closed after every reading.
    save(session, file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(document.setContent(&written));
    EXPECT_EQ(session, document.documentElement().attribute("title"));
    // attribute() gives an empty string for a missing attribute too, so for the empty session name
    // only this tells that the title was really written.
    EXPECT_TRUE(document.documentElement().hasAttribute("title"));
    written.close();
  }
  EXPECT_TRUE(takeReports().empty());

  // A name beyond ASCII names the file that is written.
  const QString accented = folder.filePath(QString::fromUtf8("rapport-été.xml"));
  save("S2", accented);
  EXPECT_TRUE(QFile::exists(accented));
  EXPECT_EQ(accented, mEditor->getLastFileName());
}

TEST_F(OvPerfCountersEditorTest, ReportsThatCannotBeWrittenAreReportedAndShown)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString good = folder.filePath("good.xml");
  // A save that works comes first, so there is a known last file to compare with after the
  // failures.
  save("S", good);
  ASSERT_EQ(good, mEditor->getLastFileName());
  // The two failures differ in what is remembered: a missing folder leaves the last file as it
  // was, a folder given as the file becomes the last file. The first row expects the good file, so
  // it has to run before the second changes it.
  struct
  {
    const char* name;
    QString file;
    QString lastFile;
  } rows[] = {{"missing folder", folder.filePath("missing/report.xml"), good},
              {"a folder in place of the file", folder.path(), folder.path()}};
  for (const auto& row : rows) {
    // The message and the reports of the round before are dropped, so the checks below can only
    // see this failure.
    mMessage.clear();
    takeReports();
    save("S", row.file);
    EXPECT_EQ(row.lastFile, mEditor->getLastFileName()) << row.name;
    EXPECT_TRUE(mMessage.contains(row.file)) << row.name << ": " << mMessage.toStdString();
    const std::vector<std::string> reports = takeReports();
    // One failure makes exactly one report, and both the report and the message box name the file.
    ASSERT_EQ(1u, reports.size()) << row.name;
    EXPECT_NE(std::string::npos, reports[0].find(row.file.toStdString())) << reports[0];
  }
  // The failed save does not create the missing folder on its way.
  EXPECT_FALSE(QFile::exists(folder.filePath("missing/report.xml")));
}

TEST_F(OvPerfCountersEditorTest, TheFileButtonAsksForAFile)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString chosen = folder.filePath("chosen.xml");
  QString title, shownFile;
  QStringList filters;
  // Polls for the file dialog above the save dialog, answers it, then accepts the save dialog.
  QTimer poll;
  // One timer drives both dialogs, since it also fires in the event loop of each. The title and
  // the save dialog pointer record which step has been reached: press the file button, answer the
  // file dialog, accept the save dialog.
  int rounds = 0;
  QWidget* saveDialog = nullptr;
  QObject::connect(&poll, &QTimer::timeout, [&]() {
    QWidget* modal = QApplication::activeModalWidget();
    ++rounds;
    if (modal == nullptr)
      return;
    auto* files = mEditor->findChild<QFileDialog*>();
    // The title is filled when the file dialog is answered, so a dialog that is still closing at a
    // later tick is not answered twice.
    if (files != nullptr && title.isEmpty()) {
      title = files->windowTitle();
      filters = files->nameFilters();
      // Typed into the name field, as a user does, then confirmed.
      files->setDirectory(folder.path());
      if (QLineEdit* name = files->findChild<QLineEdit*>("fileNameEdit"))
        name->setText("chosen.xml");
      files->selectFile(chosen);
      // done() is protected in QFileDialog but public in QDialog, so it is called through the
      // base. It is virtual, so the file dialog's own version still runs.
      static_cast<QDialog*>(files)->done(QDialog::Accepted);
    } else if (saveDialog == nullptr) {
      saveDialog = modal;
      // The click waits for the next turn of the event loop. Made here, it would run the file
      // dialog inside this handler, and Qt does not fire a timer again while its handler is still
      // running, so nobody would answer.
      QTimer::singleShot(
          0, [modal]() { QTest::mouseClick(modal->findChild<QPushButton*>("mOpenFileDialogButton"), Qt::LeftButton); });
    } else if (modal == saveDialog && files == nullptr && !title.isEmpty()) {
      // The file dialog is gone and has been answered, so the field must now show the chosen path.
      // It is read before OK closes the dialog.
      shownFile = modal->findChild<QLineEdit*>("mFileNameLineEdit")->text();
      poll.stop();
      QTest::mouseClick(modal->findChild<QDialogButtonBox*>("mOkCancelbuttonBox")->button(QDialogButtonBox::Ok),
                        Qt::LeftButton);
    }
    // 200 rounds of 50 ms make a limit of about ten seconds.
    if (rounds > 200) {
      // Never hang: whatever is still open is cancelled.
      poll.stop();
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    }
  });
  poll.start(50);
  click("mSavePerfsButton");
  poll.stop();
  EXPECT_EQ("Save Performances counters", title);
  EXPECT_TRUE(filters.contains("Xml file (*.xml)")) << filters.join(";").toStdString();
  EXPECT_EQ(chosen, shownFile);
  // Accepting the save dialog wrote the report to the chosen path, so the file exists although the
  // file dialog itself only picks a name.
  EXPECT_TRUE(QFile::exists(chosen));
}

} // namespace
} // namespace OvApplication
