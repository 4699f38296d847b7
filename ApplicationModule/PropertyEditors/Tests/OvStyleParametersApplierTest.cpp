/*
 * Checks the applier base class through a subclass that counts its updates, and the style sheet
 * applier through real files in a temporary folder. A template goes in with parameter references
 * enclosed in $$, each reference is replaced by style sheet text, and the result is both written
 * to the output file and emitted as a signal. The tests trigger this by applying a set, changing a
 * parameter, editing the template or forcing a reload, then compare file, signal and logged
 * reports. The last ones connect the signal to widgets and read colours and fonts back.
 */
#include "PropertyEditors/OvStyleParametersApplierInterface.h"
#include "PropertyEditors/OvStyleParametersApplierQss.h"

#include "OvStyleParametersTestSupport.h"

#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace OvApplication {
namespace {

using OvFoundation::OvColor;
using OvFoundation::OvField;
using OvFoundation::OvURL;
using Testing::OvStyleParametersTest;

// The base class calls update() when the output has to be refreshed, and the count makes each such
// call visible without producing any output.
class OvCountingApplier : public OvStyleParametersApplierInterface
{
public:
  int mUpdates = 0;

protected:
  void update() override { ++mUpdates; }
};

class OvStyleParametersApplierTest : public OvStyleParametersTest
{
};

// The count runs through 1 for the null set, 2 for the first real set, 3 for a change to it, 4 for
// the second set and 5 for an insertion into that one. A step that fired twice, or a reaction to a
// set no longer watched, would break the sequence.
TEST_F(OvStyleParametersApplierTest, WatchesOneSetAsAsked)
{
  OvCountingApplier applier;
  applier.applyParameters(nullptr, true, true);
  EXPECT_EQ(applier.mUpdates, 1);

  applier.applyParameters(mParameters, true, false);
  EXPECT_EQ(applier.mUpdates, 2);
  mParameters->setParamValue(OvField(int(4)), "Margin", "");
  EXPECT_EQ(applier.mUpdates, 3);

  // A second set replaces the first entirely.
  OvStyleParameters* second = OvStyleParameters::create("second");
  applier.applyParameters(second, true, true);
  EXPECT_EQ(applier.mUpdates, 4);
  mParameters->setParamValue(OvField(int(5)), "Margin", "");
  EXPECT_EQ(applier.mUpdates, 4);
  // Adding a parameter counts as a modification, just as setting a value does.
  ASSERT_TRUE(second->insertStringParam("Text", "", "a", true, ""));
  EXPECT_EQ(applier.mUpdates, 5);

  // The reset itself must cause no update either, since the count is still 5 at the end.
  applier.reset();
  EXPECT_EQ(applier.getWatchedParameters(), nullptr);
  second->setParamValue(OvField(std::string("b")), "Text", "");
  EXPECT_EQ(applier.mUpdates, 5);
  second->destroy();
}

// The two counts are running totals that include the update made by applyParameters. With both
// flags set that is 1 on applying, 2 after the modification and 3 after the save.
struct OvWatchCase
{
  const char* name;
  bool watchModifications;
  bool watchSaves;
  int updatesAfterModification;
  int updatesAfterSave;
};

class OvApplierWatchTest : public OvStyleParametersTest, public ::testing::WithParamInterface<OvWatchCase>
{
};

TEST_P(OvApplierWatchTest, UpdatesOnWhatIsWatchedAndForgetsADestroyedSet)
{
  OvFoundation::Testing::OvTemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.create("ovapplier"));
  OvCountingApplier applier;
  applier.applyParameters(mParameters, GetParam().watchModifications, GetParam().watchSaves);
  ASSERT_EQ(applier.mUpdates, 1);
  mParameters->setParamValue(OvField(int(8)), "Margin", "");
  EXPECT_EQ(applier.mUpdates, GetParam().updatesAfterModification);
  OvURL url;
  url.fromLocalPath((folder.getPath() / "saved.koa").string());
  ASSERT_TRUE(mParameters->save(url));
  EXPECT_EQ(applier.mUpdates, GetParam().updatesAfterSave);

  // No reset comes before the destruction: the applier has to drop its pointer by itself, or it
  // would go on pointing at a destroyed set.
  mParameters->destroy();
  mParameters = nullptr;
  EXPECT_EQ(applier.getWatchedParameters(), nullptr);
  folder.remove();
}

// The row name becomes the suffix of the test name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, OvApplierWatchTest,
                         ::testing::Values(OvWatchCase{"Both", true, true, 2, 3},
                                           OvWatchCase{"ModificationsOnly", true, false, 2, 2},
                                           OvWatchCase{"SavesOnly", false, true, 1, 2},
                                           OvWatchCase{"Neither", false, false, 1, 1}),
                         [](const ::testing::TestParamInfo<OvWatchCase>& info) { return info.param.name; });

// The sheet applier over files of a temporary folder.
class OvStyleSheetTest : public OvStyleParametersTest
{
protected:
  void SetUp() override
  {
    OvStyleParametersTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(mFolder.create("ovqss"));
    mTemplatePath = QString::fromStdString((mFolder.getPath() / "style.qsst").string());
    mOutputPath = QString::fromStdString((mFolder.getPath() / "style.qss").string());
  }
  void TearDown() override
  {
    mFolder.remove();
    OvStyleParametersTest::TearDown();
  }

  // The file is closed when the function returns, so the full content is written before an applier
  // reads it. A failed assertion leaves only this helper, not the calling test.
  static void writeFile(const QString& path, const QByteArray& content)
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  }

  // The marker text keeps a file that cannot be opened apart from one that is empty.
  static QByteArray readFile(const QString& path)
  {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
  }

  // The sheet generated from this template, as emitted and as written.
  QString generate(const QByteArray& templateText)
  {
    writeFile(mTemplatePath, templateText);
    OvStyleParametersApplierQss applier;
    applier.initialize(mTemplatePath, mOutputPath);
    // The spy has to be connected before the set is applied, as the sheet is emitted during that
    // call.
    QSignalSpy spy(&applier, &OvStyleParametersApplierQss::styleSheetUpdated);
    // Neither modifications nor saves are watched, so applying the set is the one source of
    // emissions.
    applier.applyParameters(mParameters, false, false);
    const QString written = QString::fromUtf8(readFile(mOutputPath));
    // A wrong number of emissions goes into the returned text, so that the caller's comparison
    // fails and shows the count. With no emission and an empty file the result is "<0 emissions>
    // ".
    if (spy.count() != 1)
      return QStringLiteral("<%1 emissions> ").arg(spy.count()) + written;
    EXPECT_EQ(spy.at(0).at(0).toString(), written);
    return written;
  }

  OvFoundation::Testing::OvTemporaryFolder mFolder;
  QString mTemplatePath;
  QString mOutputPath;
};

struct OvTemplateCase
{
  const char* name;
  // A reference is a category and a parameter joined by ->, or a root parameter alone, with at
  // most one operation after a dot. Spaces are dropped but a tab is kept, so a name with a tab is
  // not found. A single $$ without a partner makes the rest of the text a reference.
  const char* templateText;
  // NULL appears where a reference cannot be resolved or its operation cannot be applied. A lookup
  // in a category does not go on to the root: Theme->OnlyRoot gives NULL although OnlyRoot alone
  // gives 1,2,3.
  const char* expected;
};

class OvStyleSheetTemplateTest : public OvStyleSheetTest, public ::testing::WithParamInterface<OvTemplateCase>
{
};

TEST_P(OvStyleSheetTemplateTest, ReferencesBecomeStyleSheetText)
{
  EXPECT_EQ(generate(GetParam().templateText).toStdString(), GetParam().expected);
  // The rows that end in NULL must log nothing either.
  EXPECT_TRUE(takeReports().empty());
}

// Grey is 100 per channel: lighter() gives 150 and darker() 50, and an argument of 0 changes
// neither. darker(120) takes 255 to 212. contrastBW() gives black from 128 upwards and white
// below. add() works per channel and stops at 255, so Shadow's alpha of 128 plus the 255 of an
// rgb() colour gives 255. Ratio, 0.5, is cut to 0 before the arithmetic: add(2) gives 2 and
// multiply(3) gives 0, where cutting afterwards would give 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, OvStyleSheetTemplateTest,
    ::testing::Values(
        OvTemplateCase{"NoReference", "QWidget { color: red; }\n", "QWidget { color: red; }\n"},
        OvTemplateCase{"EmptyReference", "a$$$$b", "aNULLb"}, OvTemplateCase{"SpacesOnly", "a$$   $$b", "aNULLb"},
        OvTemplateCase{"CategoryColour", "a$$Theme->Background$$b", "argba( 255,255,255,255 )b"},
        OvTemplateCase{"SpacesAreDropped", "$$ Theme -> Background $$", "rgba( 255,255,255,255 )"},
        OvTemplateCase{"HalfTransparent", "$$Theme->Shadow$$", "rgba( 0,0,0,128 )"},
        OvTemplateCase{"RootColour", "$$OnlyRoot$$", "rgba( 1,2,3,255 )"},
        OvTemplateCase{"MissingParameter", "$$Theme->Nothing$$", "NULL"},
        OvTemplateCase{"MissingCategory", "$$Nowhere->Background$$", "NULL"},
        OvTemplateCase{"NoFallbackToTheRoot", "$$Theme->OnlyRoot$$", "NULL"},
        OvTemplateCase{"ThreeLevels", "$$A->Theme->Background$$", "NULL"},
        OvTemplateCase{"LighterDefault", "$$Theme->Grey.lighter()$$", "rgba( 150,150,150,255 )"},
        OvTemplateCase{"LighterZeroIsText", "$$Theme->Grey.lighter(0)$$", "rgba( 150,150,150,255 )"},
        OvTemplateCase{"DarkerDefault", "$$Theme->Grey.darker()$$", "rgba( 50,50,50,255 )"},
        OvTemplateCase{"Darker120OfWhite", "$$Theme->Background.darker(120)$$", "rgba( 212,212,212,255 )"},
        OvTemplateCase{"ContrastAtTheLimit", "$$Theme->Grey128.contrastBW()$$", "rgba( 0,0,0,255 )"},
        OvTemplateCase{"ContrastBelowTheLimit", "$$Theme->Grey127.contrastBW()$$", "rgba( 255,255,255,255 )"},
        OvTemplateCase{"AddColourWithAlpha", "$$Theme->Shadow.add(rgb(10,20,30))$$", "rgba( 10,20,30,255 )"},
        OvTemplateCase{"AddRgbaColour", "$$Theme->Grey.add(RGBA(1,2,3,0))$$", "rgba( 101,102,103,255 )"},
        OvTemplateCase{"AddHexColour", "$$Theme->Shadow.add(#102030)$$", "rgba( 16,32,48,255 )"},
        OvTemplateCase{"AddShortRgb", "$$Theme->Grey.add(rgb(1,2))$$", "NULL"},
        OvTemplateCase{"AddNumberToColour", "$$Theme->Background.add(5)$$", "NULL"},
        OvTemplateCase{"MultiplyColour", "$$Theme->Grey.multiply(2)$$", "rgba( 200,200,200,255 )"},
        OvTemplateCase{"MultiplyColourByText", "$$Theme->Grey.multiply(abc)$$", "NULL"},
        OvTemplateCase{"IntegerAdd", "$$Margin.add(2)$$", "5"},
        OvTemplateCase{"IntegerMultiply", "$$Margin.multiply(3)$$", "9"},
        OvTemplateCase{"DotInArgument", "$$Margin.add(1.5)$$", "NULL"},
        OvTemplateCase{"IntegerAddText", "$$Margin.add(x)$$", "NULL"},
        OvTemplateCase{"NoParentheses", "$$Theme->Background.lighter$$", "rgba( 255,255,255,255 )"},
        OvTemplateCase{"ParenthesesReversed", "$$Margin.add)2($$", "3"},
        OvTemplateCase{"UnknownOperation", "$$Theme->Background.blur(2)$$", "NULL"},
        OvTemplateCase{"StringOperation", "$$Family.add(2)$$", "NULL"},
        OvTemplateCase{"Integer", "margin: $$Margin$$px;", "margin: 3px;"}, OvTemplateCase{"Float", "$$Ratio$$", "0.5"},
        OvTemplateCase{"LargeFloat", "$$Large$$", "1.23457e+06"},
        OvTemplateCase{"String", "font-family: \"$$Family$$\";", "font-family: \"Arial\";"},
        OvTemplateCase{"ClassAttributeOfTheRoot", "$$Name$$", "styleParams"},
        OvTemplateCase{"BoldPointFont", "QLabel { $$Theme->TitleFont$$ }",
                       "QLabel { font-family: \"Arial\";font-size: 11pt;font-weight: bold; }"},
        OvTemplateCase{"ItalicPixelFont", "$$Small$$",
                       "font-family: \"Liberation Sans\";font-size: 14px;font-style: italic;"},
        OvTemplateCase{"FontOperation", "$$Small.add(2)$$", "NULL"}, OvTemplateCase{"OddSeparators", "a$$Margin", "a3"},
        OvTemplateCase{"FloatAddTruncates", "$$Ratio.add(2)$$", "2"},
        OvTemplateCase{"FloatMultiplyTruncates", "$$Ratio.multiply(3)$$", "0"},
        OvTemplateCase{"LighterByText", "$$Theme->Grey.lighter(abc)$$", "rgba( 150,150,150,255 )"},
        OvTemplateCase{"DarkerZeroIsText", "$$Theme->Grey.darker(0)$$", "rgba( 50,50,50,255 )"},
        OvTemplateCase{"AddBadHexColour", "$$Theme->Grey.add(#zz)$$", "NULL"},
        OvTemplateCase{"AddRgbWithoutParenthesis", "$$Theme->Grey.add(rgb)$$", "NULL"},
        OvTemplateCase{"AddRgbFiveParts", "$$Theme->Shadow.add(rgb(1,2,3,4,5))$$", "rgba( 1,2,3,255 )"},
        OvTemplateCase{"AddRgbTextPart", "$$Theme->Grey.add(rgb(x,2,3))$$", "rgba( 100,102,103,255 )"},
        OvTemplateCase{"EmptyCategoryName", "$$->Margin$$", "3"}, OvTemplateCase{"TabIsKept", "$$\tMargin$$", "NULL"},
        OvTemplateCase{"ContrastOfAColourWithArgument", "$$Theme->Background.contrastBW(rgb(1,1,1))$$",
                       "rgba( 0,0,0,255 )"},
        OvTemplateCase{"OperationNameCase", "$$Theme->Grey.Lighter()$$", "NULL"},
        OvTemplateCase{"TwoOperations", "$$Theme->Grey.lighter().darker()$$", "NULL"},
        OvTemplateCase{"Utf8TextKept", "/* \xc3\xa9t\xc3\xa9 */$$Margin$$", "/* \xc3\xa9t\xc3\xa9 */3"}),
    [](const ::testing::TestParamInfo<OvTemplateCase>& info) { return info.param.name; });

TEST_F(OvStyleSheetTest, AnEmptySheetTruncatesTheOutputButIsNotEmitted)
{
  writeFile(mOutputPath, "old sheet");
  // The marker is followed by what was read back, so this one comparison shows both that nothing
  // was emitted and that the old sheet is gone.
  EXPECT_EQ(generate(""), QStringLiteral("<0 emissions> "));
  EXPECT_TRUE(readFile(mOutputPath).isEmpty());
}

TEST_F(OvStyleSheetTest, AnUnreadableTemplateKeepsTheLastSheet)
{
  writeFile(mOutputPath, "last good sheet");
  OvStyleParametersApplierQss applier;
  applier.initialize(mTemplatePath + ".missing", mOutputPath);
  QSignalSpy spy(&applier, &OvStyleParametersApplierQss::styleSheetUpdated);
  applier.applyParameters(mParameters, true, true);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(readFile(mOutputPath), QByteArray("last good sheet"));
  ASSERT_EQ(takeReports().size(), 1u);

  // An output file that cannot be written leaves the template alone and emits nothing.
  writeFile(mTemplatePath, "$$Margin$$");
  applier.initialize(mTemplatePath, QString::fromStdString((mFolder.getPath() / "no" / "such.qss").string()));
  applier.applyParameters(mParameters, true, true);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(takeReports().size(), 1u);

  // With no sheet generated so far, a forced reload emits nothing. It adds no report either, since
  // the list compared below holds a single entry.
  applier.forceReloadQss();
  EXPECT_EQ(spy.count(), 0);

  // Nor does one that opens but does not take the sheet (a device that is always full).
  const std::filesystem::path full = mFolder.getPath() / "full.qss";
  // Opening /dev/full succeeds and writing fails for lack of space, so the error shows only once
  // the data is really written out. The link gives the device an ordinary path inside the test
  // folder.
  std::filesystem::create_symlink("/dev/full", full);
  applier.initialize(mTemplatePath, QString::fromStdString(full.string()));
  applier.applyParameters(mParameters, true, true);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(takeReports(), std::vector<std::string>{"OvStyleParametersApplierQss::generateQss() : Cannot write the "
                                                    "style sheet to the output file '" +
                                                    full.string() + "'."});
  // A device that takes every byte is written to, though it cannot be resized.
  applier.initialize(mTemplatePath, QStringLiteral("/dev/null"));
  applier.applyParameters(mParameters, true, true);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_TRUE(takeReports().empty());
}

// Parameters that hold nothing yet (a style file that could not be read) give nothing to
// write: the output file keeps its sheet, bytes and time, a missing one is not made, and
// nothing is emitted. A template or output file that cannot be used is still reported, as with
// parameters that hold something. The first parameter added writes the sheet.
TEST_F(OvStyleSheetTest, ParametersThatHoldNothingLeaveTheOutputFileAsItIs)
{
  const QString noFolder = QString::fromStdString((mFolder.getPath() / "no" / "such.qss").string());
  struct Row
  {
    const char* name;
    // False takes the root object away, which is the other way for a set to hold nothing besides
    // having an empty root.
    bool hasRoot;
    bool outputThere;
    QString templatePath; // empty: the test's template
    QString outputPath;   // empty: the test's output file
    std::string report;   // empty: none
  };
  // The first three rows must stay silent. The others name a path that cannot be used, which is
  // reported even though there would be nothing to write.
  const Row rows[] = {
      {"an empty set", true, true, QString(), QString(), ""},
      {"an empty set, no output file yet", true, false, QString(), QString(), ""},
      {"a set without its object", false, true, QString(), QString(), ""},
      {"a template that is not there", true, true, mTemplatePath + ".missing", QString(),
       "OvStyleParametersApplierQss::generateQss() : Cannot open the template file '" +
           (mTemplatePath + ".missing").toStdString() + "'."},
      {"no template named", true, true, QStringLiteral(""), QString(),
       "OvStyleParametersApplierQss::generateQss() : Cannot open the template file ''."},
      {"an output file in no folder", true, true, QString(), noFolder,
       "OvStyleParametersApplierQss::generateQss() : Cannot open the output file '" + noFolder.toStdString() + "'."},
      {"an output file that is a folder", true, true, QString(), QString::fromStdString(mFolder.getPath().string()),
       "OvStyleParametersApplierQss::generateQss() : Cannot open the output file '" + mFolder.getPath().string() +
           "'."},
  };
  // The time is fixed in the past, so even a rewrite with the same bytes would move the
  // modification time and be noticed.
  const QDateTime lastWritten(QDate(2020, 5, 17), QTime(8, 30), Qt::UTC);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    writeFile(mTemplatePath, "QWidget { margin: $$Margin$$px; }");
    QFile::remove(mOutputPath);
    if (row.outputThere) {
      writeFile(mOutputPath, "last sheet");
      // setFileTime needs an open file. It runs after writeFile has closed its own handle, so no
      // later write changes the time again.
      QFile output(mOutputPath);
      ASSERT_TRUE(output.open(QIODevice::ReadWrite));
      ASSERT_TRUE(output.setFileTime(lastWritten, QFileDevice::FileModificationTime));
    }
    OvStyleParameters* empty = OvStyleParameters::create("styleParams");
    if (!row.hasRoot)
      empty->setObject(nullptr);
    OvStyleParametersApplierQss applier;
    // The test is isNull and not isEmpty: QStringLiteral("") is empty but not null, so the row
    // that names no template really passes an empty path instead of the default one.
    applier.initialize(row.templatePath.isNull() ? mTemplatePath : row.templatePath,
                       row.outputPath.isNull() ? mOutputPath : row.outputPath);
    QSignalSpy spy(&applier, &OvStyleParametersApplierQss::styleSheetUpdated);
    applier.applyParameters(empty, true, true);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(takeReports(), row.report.empty() ? std::vector<std::string>() : std::vector<std::string>{row.report});
    if (row.outputThere) {
      EXPECT_EQ(readFile(mOutputPath), QByteArray("last sheet"));
      EXPECT_EQ(QFileInfo(mOutputPath).fileTime(QFileDevice::FileModificationTime).toUTC().toString(Qt::ISODateWithMs),
                lastWritten.toString(Qt::ISODateWithMs));
    } else {
      EXPECT_FALSE(QFileInfo::exists(mOutputPath));
    }

    if (row.report.empty()) {
      // A set without a root needs one before a parameter can be inserted. The new root is still
      // empty and must not cause a sheet, so the total after the insertion is 1.
      if (!row.hasRoot)
        empty->setObject(OvFoundation::OvDynamicObject::create());
      ASSERT_TRUE(empty->insertNumericParam<int>("Margin", "Margin", 7, 0, 10, true, ""));
      ASSERT_EQ(spy.count(), 1);
      EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("QWidget { margin: 7px; }"));
      EXPECT_EQ(readFile(mOutputPath), QByteArray("QWidget { margin: 7px; }"));
    }
    applier.reset();
    empty->destroy();
  }
}

TEST_F(OvStyleSheetTest, ChangesOfParametersAndTemplateRegenerate)
{
  writeFile(mTemplatePath, "QWidget { margin: $$Margin$$px; }");
  OvStyleParametersApplierQss applier;
  applier.initialize(mTemplatePath, mOutputPath);
  QSignalSpy spy(&applier, &OvStyleParametersApplierQss::styleSheetUpdated);
  applier.applyParameters(mParameters, true, true);
  ASSERT_EQ(spy.count(), 1);

  mParameters->setParamValue(OvField(int(6)), "Margin", "");
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("QWidget { margin: 6px; }"));

  // Rewritten in place, then replaced through a rename as many editors save.
  writeFile(mTemplatePath, "QLabel { margin: $$Margin$$px; }");
  // Edits of the template arrive as file system notifications, which need the event loop that
  // wait() runs. The 30000 ms are only an upper limit.
  ASSERT_TRUE(spy.wait(30000));
  EXPECT_EQ(spy.last().at(0).toString(), QStringLiteral("QLabel { margin: 6px; }"));
  const QString replacement = mTemplatePath + ".new";
  writeFile(replacement, "QFrame { margin: $$Margin$$px; }");
  // QFile::rename does not overwrite an existing file, so the template has to go first. For a
  // moment its path does not exist, and the applier must pick up the new file afterwards.
  ASSERT_TRUE(QFile::remove(mTemplatePath));
  ASSERT_TRUE(QFile::rename(replacement, mTemplatePath));
  ASSERT_TRUE(spy.wait(30000));
  // The replacement may be noticed in more than one step, so the first emission need not show the
  // final text. The loop goes on until it does or until a wait times out.
  while (spy.last().at(0).toString() != QStringLiteral("QFrame { margin: 6px; }") && spy.wait(30000)) {
  }
  EXPECT_EQ(spy.last().at(0).toString(), QStringLiteral("QFrame { margin: 6px; }"));
  const int beforeEdit = spy.count();
  // A watch on a file ends when that file is removed, so this edit shows that the replacement is
  // watched as well.
  writeFile(mTemplatePath, "QFrame { padding: $$Margin$$px; }");
  ASSERT_TRUE(spy.wait(30000));
  EXPECT_GT(spy.count(), beforeEdit);
  EXPECT_EQ(spy.last().at(0).toString(), QStringLiteral("QFrame { padding: 6px; }"));

  const int beforeReload = spy.count();
  // A forced reload emits during the call, although nothing has changed, so no wait is needed.
  applier.forceReloadQss();
  ASSERT_EQ(spy.count(), beforeReload + 1);
  EXPECT_EQ(spy.last().at(0).toString(), QStringLiteral("QFrame { padding: 6px; }"));

  // Once reset, nothing regenerates.
  applier.reset();
  mParameters->setParamValue(OvField(int(1)), "Margin", "");
  EXPECT_EQ(spy.count(), beforeReload + 1);
}

TEST_F(OvStyleSheetTest, AStyledWidgetShowsTheParameterColour)
{
  ASSERT_TRUE(mParameters->insertColorParam("Panel", "Panel", rgb(10, 120, 200), false, false, true, "Theme"));
  writeFile(mTemplatePath, "QWidget#probe { background-color: $$Theme->Panel$$; }");
  QWidget widget;
  widget.setObjectName(QStringLiteral("probe"));
  widget.setAttribute(Qt::WA_StyledBackground);
  widget.resize(40, 30);
  OvStyleParametersApplierQss applier;
  applier.initialize(mTemplatePath, mOutputPath);
  QObject::connect(&applier, &OvStyleParametersApplierQss::styleSheetUpdated, &widget, &QWidget::setStyleSheet);
  applier.applyParameters(mParameters, true, false);
  // grab() renders the widget without showing it. Pixel 20, 15 is the middle of the 40 by 30
  // widget, away from its edges.
  EXPECT_EQ(widget.grab().toImage().pixelColor(20, 15), QColor(10, 120, 200));

  mParameters->setParamValue(OvField(rgb(200, 30, 40)), "Panel", "Theme");
  EXPECT_EQ(widget.grab().toImage().pixelColor(20, 15), QColor(200, 30, 40));
}

TEST_F(OvStyleSheetTest, AStyledLabelTakesTheParameterFontThroughTheSystemFonts)
{
  writeFile(mTemplatePath, "QLabel#probe { $$Theme->TitleFont$$ }");
  QLabel label(QStringLiteral("Title"));
  label.setObjectName(QStringLiteral("probe"));
  OvStyleParametersApplierQss applier;
  applier.initialize(mTemplatePath, mOutputPath);
  QObject::connect(&applier, &OvStyleParametersApplierQss::styleSheetUpdated, &label, &QWidget::setStyleSheet);
  applier.applyParameters(mParameters, true, false);
  // The label is not shown, so the polishing that applies the sheet's font has to be asked for.
  label.ensurePolished();
  // The sheet keeps the family as written; the face drawn is fontconfig's metric twin.
  EXPECT_EQ(label.font().family(), QStringLiteral("Arial"));
  // label.font() holds the family that was asked for and QFontInfo the one the font system matched
  // to it, so the two names differ here.
  const QFontInfo shown(label.font());
  EXPECT_EQ(shown.family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(shown.pointSize(), 11);
  EXPECT_TRUE(shown.bold());

  // A negative size means pixels: -20 reads back as a pixel size of 20, while the font before it
  // read back as 11 points. The two flags after eTextured come back as italic and not bold.
  mParameters->setParamValue(OvField(static_cast<const OvGraphics::OvFontFormat*>(OvGraphics::OvFontFormat::create(
                                 "Times New Roman", -20, OvGraphics::OvFontFormat::eTextured, true, false))),
                             "TitleFont", "Theme");
  label.ensurePolished();
  const QFontInfo changed(label.font());
  EXPECT_EQ(changed.family(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(changed.pixelSize(), 20);
  EXPECT_TRUE(changed.italic());
  EXPECT_FALSE(changed.bold());
}

// Each kind of parameter, with and without an operation, reaches the widget it styles exactly:
// the label's palette, font and size read back what the parameters hold, and follow a change.
TEST_F(OvStyleSheetTest, EachKindOfParameterReachesTheStyledLabel)
{
  ASSERT_TRUE(mParameters->insertStringParam("Mono", "", "Liberation Mono", true, ""));
  // With the loaded values, Grey 100 lightens to 150 and gets white as its contrast, and Margin 3
  // times 10 gives a minimum height of 30.
  writeFile(mTemplatePath, "QLabel#probe { color: $$Theme->Shadow$$; background-color: $$Theme->Grey.lighter()$$; "
                           "font-family: \"$$Mono$$\"; min-height: $$Margin.multiply(10)$$px; }\n"
                           "QLabel#contrast { color: $$Theme->Grey.contrastBW()$$; }");
  QWidget window;
  QLabel label(QStringLiteral("Probe"), &window);
  label.setObjectName(QStringLiteral("probe"));
  QLabel contrast(QStringLiteral("Contrast"), &window);
  contrast.setObjectName(QStringLiteral("contrast"));
  OvStyleParametersApplierQss applier;
  applier.initialize(mTemplatePath, mOutputPath);
  QObject::connect(&applier, &OvStyleParametersApplierQss::styleSheetUpdated, &window, &QWidget::setStyleSheet);
  applier.applyParameters(mParameters, true, false);
  window.show();
  // Showing the window polishes the labels, which brings the sheet's values into their palettes
  // and fonts.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  struct Step
  {
    const char* name;
    std::function<void()> change;
    QRgb text;
    QRgb background;
    QRgb contrastText;
    const char* family;
    int minimumHeight;
  };
  // Each step keeps the changes made before it, so the third still expects the red text and white
  // background of the second. Alpha 0.25 becomes 64, as 0.25 times 255 is 63.75. Grey 180
  // lightened by half would be 270 and stops at 255; being above the limit of 128, it gets black
  // as its contrast. Margin 5 times 10 gives the height of 50.
  const Step steps[] = {
      {"as loaded", []() {}, qRgba(0, 0, 0, 128), qRgb(150, 150, 150), qRgb(255, 255, 255), "Liberation Mono", 30},
      {"colours changed",
       [this]() {
         mParameters->setParamValue(OvField(OvColor(1.0f, 0.0f, 0.0f, 0.25f)), "Shadow", "Theme");
         mParameters->setParamValue(OvField(rgb(180, 180, 180)), "Grey", "Theme");
       },
       qRgba(255, 0, 0, 64), qRgb(255, 255, 255), qRgb(0, 0, 0), "Liberation Mono", 30},
      {"text and number changed",
       [this]() {
         mParameters->setParamValue(OvField(std::string("Liberation Serif")), "Mono", "");
         mParameters->setParamValue(OvField(int(5)), "Margin", "");
       },
       qRgba(255, 0, 0, 64), qRgb(255, 255, 255), qRgb(0, 0, 0), "Liberation Serif", 50},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    QCoreApplication::processEvents();
    EXPECT_EQ(label.palette().color(QPalette::WindowText).rgba(), step.text);
    EXPECT_EQ(label.palette().color(QPalette::Window).rgba(), step.background);
    EXPECT_EQ(contrast.palette().color(QPalette::WindowText).rgba(), step.contrastText);
    EXPECT_EQ(label.font().family(), QLatin1String(step.family));
    EXPECT_EQ(label.minimumHeight(), step.minimumHeight);
  }
}

} // namespace
} // namespace OvApplication
