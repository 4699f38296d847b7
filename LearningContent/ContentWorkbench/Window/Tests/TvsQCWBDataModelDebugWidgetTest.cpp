/*
 * Drives the debug view of the data model and its rows against elements created locally, then
 * reads back the JSON files that the print buttons write. Rows are built directly or by refreshing
 * the list view, buttons are clicked through QTest, and the outcome is taken from the row's last
 * path and result and from the disk. The output folder is a static setting shared by the rows, so
 * it has to be set before a print and put back before the temporary folder disappears. The last,
 * parameterised part checks how names and identifiers are turned into a file name.
 */
#include "ContentWorkbench/TvsQCWBDataModelDebugWidget.h"
#include "ContentWorkbench/TvsQCWBDataModelElementDebugWidget.h"
#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <ostream>

using namespace Talvessa;

namespace {

// A data model with elements made locally (no server is asked), and the debug output in a
// folder of the test's own.
class TvsQCWBDataModelDebugTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a usable
    // folder.
    ASSERT_TRUE(mFolder.isValid());
    // The folder is only named here, not created. A print creates it, which lets the tests take a
    // missing or empty folder as proof that nothing was written.
    mOutput = mFolder.filePath(QStringLiteral("out"));
    TvsQCWBDataModelElementDebugWidget::setOutputFolder(mOutput);
  }
  // The setting is static and outlives the fixture. Clearing it here, before mFolder deletes its
  // directory, keeps a later test from inheriting a path that no longer exists.
  void TearDown() override { TvsQCWBDataModelElementDebugWidget::setOutputFolder(QString()); }

  // The element type picks the store. The pointer returned is the stored element itself, which
  // tests must not use once they have removed it from the store.
  template <class T> T* addElement(const QString& id, const QString& name, bool withLocalCopy)
  {
    auto* store = mModel.getStore<T>();
    T* element = store->createElement(id);
    element->setName(name);
    // The copy gets a different name, such as "Graph (edited)" for "Graph", so that its label,
    // file name and JSON can be told apart from those of the base.
    if (withLocalCopy)
      store->createLocalCopy(id)->setName(name + QStringLiteral(" (edited)"));
    return element;
  }

  // A file that is missing, unreadable or not a JSON object gives an empty object instead of a
  // failure. Two missing files would therefore compare equal, and the callers compare against real
  // element data to rule that out.
  static QJsonObject readJson(const QString& path)
  {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
  }

  QTemporaryDir mFolder;
  QString mOutput;
  TvsQNetworkRequestHandler mHandler;
  TvsOpenApiRequestBuilder mBuilder;
  // Declared after the handler and the builder because it is given their addresses. Members are
  // destroyed in reverse order, so the model goes before both.
  TvsQLearningContentDataModel mModel{&mHandler, &mBuilder};
};

TEST_F(TvsQCWBDataModelDebugTest, ARowShowsTheElementAndPrintsEachCopyToItsFile)
{
  TvsQLearningGraph* graph = addElement<TvsQLearningGraph>(QStringLiteral("5f3a"), QStringLiteral("Graph"), true);
  auto* store = mModel.getStore<TvsQLearningGraph>();
  // The row takes the base element and its working copy as two separate pointers; the second is
  // null when there is no copy.
  TvsQCWBDataModelElementDebugWidget row(graph, store->findLocalCopy(QStringLiteral("5f3a")));
  row.show();
  EXPECT_EQ(row.findChild<QLabel*>("mNameLabel")->text(), QStringLiteral("Graph"));
  EXPECT_EQ(row.findChild<QLabel*>("mIdLabel")->text(), QStringLiteral("5f3a"));
  EXPECT_EQ(row.findChild<QLabel*>("mLocalCopyLabel")->text(), QStringLiteral("- Has a local copy"));

  QTest::mouseClick(row.findChild<QPushButton*>("mPrintBaseButton"), Qt::LeftButton);
  // The file name is made of the name, the identifier and a suffix for the kind of copy: "Graph",
  // "5f3a" and "_base.json" give "Graph_5f3a_base.json".
  const QString base = mOutput + QStringLiteral("/Graph_5f3a_base.json");
  EXPECT_EQ(row.getLastWrittenPath(), base);
  EXPECT_EQ(row.getLastWriteResult(), RET_SUCCESS);
  EXPECT_EQ(readJson(base), graph->getData());

  // The working copy is written under its own name.
  QTest::mouseClick(row.findChild<QPushButton*>("mPrintLocalCopyButton"), Qt::LeftButton);
  const QString local = mOutput + QStringLiteral("/Graph (edited)_5f3a_localCopy.json");
  EXPECT_EQ(row.getLastWrittenPath(), local);
  EXPECT_EQ(readJson(local), store->findLocalCopy(QStringLiteral("5f3a"))->getData());
  // Guards against both buttons printing the same object: the names differ, so the contents must
  // differ too.
  EXPECT_NE(readJson(local), readJson(base));
}

TEST_F(TvsQCWBDataModelDebugTest, WithoutAWorkingCopyItsButtonIsDisabledAndWritesNothing)
{
  TvsQSmartLearningAtom* atom = addElement<TvsQSmartLearningAtom>(QStringLiteral("a1"), QStringLiteral("Atom"), false);
  TvsQCWBDataModelElementDebugWidget row(atom, nullptr);
  row.show();
  EXPECT_EQ(row.findChild<QLabel*>("mLocalCopyLabel")->text(), QStringLiteral("- Does not have a local copy"));
  auto* button = row.findChild<QPushButton*>("mPrintLocalCopyButton");
  // The label alone would not stop a print, so the button's state is checked and then a click is
  // sent to it all the same.
  EXPECT_FALSE(button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(row.getLastWrittenPath().isEmpty());
  // Passes when the folder is missing and also when it exists but is empty; only an entry inside
  // it fails.
  EXPECT_FALSE(QDir(mOutput).exists() && !QDir(mOutput).isEmpty());
}

// A copy that cannot be written where the output folder points (the folder's name is taken
// by a file, or the file's name by a folder) is reported once, naming the file, and leaves
// what stands there as it was.
TEST_F(TvsQCWBDataModelDebugTest, ACopyThatCannotBeWrittenIsReportedAndChangesNothing)
{
  TvsQLearningGraph* graph = addElement<TvsQLearningGraph>(QStringLiteral("5f3a"), QStringLiteral("Graph"), false);
  // In the first case "taken" is a file, so "taken/out" cannot be created below it. In the second
  // the folder can be made, but the exact path of the JSON file is already a directory. The two
  // use different names in the temporary folder and do not disturb each other.
  const struct
  {
    const char* name;
    QString output;  // the output folder
    QString blocker; // a file, or a folder when it ends with '/', made before the print
  } cases[] = {
      {"output folder taken by a file", mFolder.filePath(QStringLiteral("taken/out")),
       mFolder.filePath(QStringLiteral("taken"))},
      {"file name taken by a folder", mOutput, mOutput + QStringLiteral("/Graph_5f3a_base.json/")},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    if (row.blocker.endsWith(QLatin1Char('/'))) {
      ASSERT_TRUE(QDir().mkpath(row.blocker));
    } else {
      // The file is closed at the end of this block, which flushes "kept" to disk before the row
      // tries to print.
      QFile file(row.blocker);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("kept");
    }
    TvsQCWBDataModelElementDebugWidget::setOutputFolder(row.output);
    // Installed before the click, and new for each case, so that the count below covers this one
    // print only.
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(16);
    TvsQCWBDataModelElementDebugWidget view(graph, nullptr);
    view.show();
    QTest::mouseClick(view.findChild<QPushButton*>("mPrintBaseButton"), Qt::LeftButton);
    // Only failure is required, not a given error code, since the two cases fail at different
    // steps.
    EXPECT_NE(view.getLastWriteResult(), RET_SUCCESS);
    const std::vector<std::string> made = reports.take();
    ASSERT_EQ(made.size(), 1u);
    // After a failed print the row's last path must be the one named in the report, so the
    // expected text is built from it.
    EXPECT_NE(made[0].find("Cannot write the file '" + view.getLastWrittenPath().toStdString() + "'"),
              std::string::npos)
        << made[0];
    if (!row.blocker.endsWith(QLatin1Char('/'))) {
      QFile file(row.blocker);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), QByteArray("kept"));
    } else {
      EXPECT_TRUE(QFileInfo(row.blocker).isDir());
    }
  }
}

// The view's rows stay until it is refreshed, while the model lets go of elements meanwhile (a
// list refresh finds one gone from the server, a working copy discarded): the button of a copy
// that ended is disabled, and a click writes nothing (it read the deleted copy).
TEST_F(TvsQCWBDataModelDebugTest, TheButtonOfACopyTheModelLetGoOfWritesNothing)
{
  const QString id = QStringLiteral("la7");
  // The endings below capture this store and the identifier by reference and run later, inside the
  // loop, while both are still in scope.
  auto* store = mModel.getStore<TvsQLearningAction>();
  const struct
  {
    const char* name;
    std::function<void()> letGo;
    bool baseEnded;
  } cases[] = {
      {"the working copy", [&]() { store->removeLocalCopy(id); }, false},
      {"the whole element", [&]() { store->removeElement(id); }, true},
  };
  for (const auto& ending : cases) {
    SCOPED_TRACE(ending.name);
    TvsQLearningAction* action = addElement<TvsQLearningAction>(id, QStringLiteral("Action"), true);
    TvsQCWBDataModelDebugWidget view(&mModel);
    view.refresh();
    view.show();
    // List 2 holds the learning actions. The row is fetched once and kept, as no refresh follows
    // that would replace it.
    QWidget* row = view.getList(2)->itemWidget(view.getList(2)->item(0));
    ASSERT_NE(row, nullptr);
    // The element is read before the ending runs; in the second round the pointer is no longer
    // valid after that.
    ASSERT_EQ(row->findChild<QLabel*>("mNameLabel")->text(), action->getName());
    auto* base = row->findChild<QPushButton*>("mPrintBaseButton");
    auto* local = row->findChild<QPushButton*>("mPrintLocalCopyButton");
    ending.letGo();
    EXPECT_FALSE(local->isEnabled());
    // Losing the working copy leaves the base printable, while losing the element disables both
    // buttons.
    EXPECT_EQ(base->isEnabled(), !ending.baseEnded);
    QTest::mouseClick(local, Qt::LeftButton);
    // The base button is clicked only when its element is gone. In the first round it is still
    // enabled, and a click would write a file and fail the check below.
    if (ending.baseEnded)
      QTest::mouseClick(base, Qt::LeftButton);
    EXPECT_FALSE(QDir(mOutput).exists() && !QDir(mOutput).isEmpty());
    // Both rounds use the same identifier, so the element has to go before the next one creates it
    // again. In the second round it has already been removed and the call finds nothing under that
    // identifier.
    store->removeElement(id);
  }
}

TEST_F(TvsQCWBDataModelDebugTest, RefreshListsEveryKindInIdentifierOrder)
{
  // "g2" is added before "g1", so the expected order cannot come from the order of insertion. The
  // working copy of "g1" must neither add a row nor change the name shown, which stays "First".
  addElement<TvsQLearningGraph>(QStringLiteral("g2"), QStringLiteral("Second"), false);
  addElement<TvsQLearningGraph>(QStringLiteral("g1"), QStringLiteral("First"), true);
  addElement<TvsQLearningAction>(QStringLiteral("la1"), QStringLiteral("Action"), false);
  addElement<TvsQLearningMaterial>(QStringLiteral("lm1"), QStringLiteral("Material"), false);

  TvsQCWBDataModelDebugWidget view(&mModel);
  view.refresh();
  auto names = [&view](int list) {
    QStringList texts;
    QListWidget* widget = view.getList(list);
    for (int i = 0; i < widget->count(); ++i)
      texts << widget->itemWidget(widget->item(i))->findChild<QLabel*>("mNameLabel")->text();
    return texts;
  };
  // Lists 0, 2 and 3 show graphs, actions and materials. List 1 stays empty because no element of
  // its kind was added.
  EXPECT_EQ(names(0), QStringList({"First", "Second"}));
  EXPECT_EQ(names(1), QStringList());
  EXPECT_EQ(names(2), QStringList({"Action"}));
  EXPECT_EQ(names(3), QStringList({"Material"}));

  // A second refresh rebuilds rather than appends.
  mModel.getStore<TvsQLearningGraph>()->removeElement(QStringLiteral("g2"));
  view.refresh();
  EXPECT_EQ(names(0), QStringList({"First"}));
}

// Names and identifiers come from the server: none of them may lead the file out of the
// output folder or put control characters into its name.
struct FileNameCase
{
  // Also becomes the last part of the test's name, so it must be unique and made of characters
  // gtest accepts there.
  const char* name;
  QString elementName;
  QString identifier;
  QString expectedFile;
};

// Found by gtest through argument-dependent lookup, so a failure shows the case's name instead of
// the raw bytes of the struct.
void PrintTo(const FileNameCase& row, std::ostream* out)
{
  *out << row.name;
}

// Does not share the fixture above, so the test sets and clears the output folder itself.
class TvsQCWBDebugFileNameTest : public ::testing::TestWithParam<FileNameCase>
{
};

TEST_P(TvsQCWBDebugFileNameTest, StaysInsideTheOutputFolder)
{
  const FileNameCase& row = GetParam();
  QTemporaryDir folder;
  const QString output = folder.filePath(QStringLiteral("out"));
  // Separators, the dots of a parent path and control characters turn into one underscore each.
  // "../x" becomes "___x", and after "Graph_" this gives "Graph____x_base.json". Spaces and
  // accented letters stay as they are.
  const QString path =
      TvsQCWBDataModelElementDebugWidget::buildFileName(output, row.elementName, row.identifier, "_base.json");
  EXPECT_EQ(path, output + QLatin1Char('/') + row.expectedFile);
  EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(output).absolutePath());

  // Written for real, the file lands in the folder and nowhere else.
  TvsQNetworkRequestHandler handler;
  TvsOpenApiRequestBuilder builder;
  TvsQLearningContentDataModel model(&handler, &builder);
  TvsQLearningGraph* graph = model.getStore<TvsQLearningGraph>()->createElement(row.identifier);
  // Stops before the static folder is set, so an early return here leaves no setting behind.
  ASSERT_NE(graph, nullptr);
  graph->setName(row.elementName);
  TvsQCWBDataModelElementDebugWidget::setOutputFolder(output);
  TvsQCWBDataModelElementDebugWidget widget(graph, nullptr);
  QTest::mouseClick(widget.findChild<QPushButton*>("mPrintBaseButton"), Qt::LeftButton);
  // Cleared before the checks, as no TearDown does it for this fixture.
  TvsQCWBDataModelElementDebugWidget::setOutputFolder(QString());
  EXPECT_EQ(widget.getLastWriteResult(), RET_SUCCESS);
  // Hidden files are listed as well, so a name that began with a dot would not go unnoticed.
  EXPECT_EQ(QDir(output).entryList(QDir::Files | QDir::Hidden), QStringList({row.expectedFile}));
  // A file written one level up would show here beside "out".
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList({"out"}));
}

INSTANTIATE_TEST_SUITE_P(
    Names, TvsQCWBDebugFileNameTest,
    ::testing::Values(FileNameCase{"Plain", QStringLiteral("Graph"), QStringLiteral("5f3a"),
                                   QStringLiteral("Graph_5f3a_base.json")},
                      FileNameCase{"ParentInName", QStringLiteral("../../escaped"), QStringLiteral("5f3a"),
                                   QStringLiteral("______escaped_5f3a_base.json")},
                      FileNameCase{"ParentInIdentifier", QStringLiteral("Graph"), QStringLiteral("../x"),
                                   QStringLiteral("Graph____x_base.json")},
                      FileNameCase{"AbsolutePath", QStringLiteral("/etc/passwd"), QStringLiteral("1"),
                                   QStringLiteral("_etc_passwd_1_base.json")},
                      FileNameCase{"Backslashes", QStringLiteral("..\\..\\win"), QStringLiteral("2"),
                                   QStringLiteral("______win_2_base.json")},
                      FileNameCase{"ControlCharacters", QStringLiteral("a\nb\tc\x1b"), QStringLiteral("3\r"),
                                   QStringLiteral("a_b_c__3__base.json")},
                      FileNameCase{"Unicode", QStringLiteral("Fleuves et rivi\u00e8res"), QStringLiteral("4"),
                                   QStringLiteral("Fleuves et rivi\u00e8res_4_base.json")}),
    [](const ::testing::TestParamInfo<FileNameCase>& info) { return std::string(info.param.name); });

} // namespace
