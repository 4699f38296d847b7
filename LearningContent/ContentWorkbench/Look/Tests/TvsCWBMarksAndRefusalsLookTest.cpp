// What the author reads when the graph names an objective the server does not have, when an
// edge is refused and after a save, in every language of the program, with the shipped style;
// pictures of each go into the build folder.

#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "ContentWorkbench/TvsQCWBMainWindow.h"
#include "ContentWorkbench/Tests/TvsCWBSampleSession.h"
#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQLearningGraph.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "EditionToolsCommon/TvsOntologyTexts.h"
#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsQNotifyDialog.h"
#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "FrontendApplication/TvsQFrontendApplication.h"
#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"
#include "LearningActionMaterializationEditor/Tests/TvsLAMEditorTesting.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"
#include "TvsCWBLookSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

// Compiled together with the other look tests: its names stay its own.
namespace TvsCWBMarksAndRefusalsLookTestCases {

using namespace Talvessa;
using Talvessa::Testing::lookApplication;
using Talvessa::Testing::waitUntil;

namespace {

const QString cMissingAtom = QStringLiteral("5b00000000000000000000ff");
const QString cGraphWithMissingAtom = QStringLiteral("5a00000000000000000000ff");

struct LanguageRow
{
  QLocale::Language language;
  const char* name;
  // Empty: only checked to differ from the English text.
  const char* missingMark;
  const char* refusal;
};

void PrintTo(const LanguageRow& row, std::ostream* out)
{
  *out << row.name;
}

const LanguageRow cEnglish{QLocale::English, "English", "Missing on the server",
                           "No edge: learners with Hearing impairment cannot use \"Pizza fractions video\", which "
                           "needs Audio."};

class TvsCWBMarksAndRefusalsLookTest
  : public Talvessa::Testing::TvsCWBSampleSessionTest<::testing::TestWithParam<LanguageRow>>
{
protected:
  void SetUp() override
  {
    if (!(TVS_CWB_HAS_LEARNING_GRAPH_EDITOR && TVS_CWB_HAS_LEARNING_ACTION_EDITOR))
      GTEST_SKIP() << "the editors are not part of the build";
    ASSERT_NE(lookApplication(), nullptr);
    ASSERT_NO_FATAL_FAILURE(startSession());
    // A scenario saved once with an objective its server never received.
    TvsQLearningGraph graph;
    graph.initialize(cGraphWithMissingAtom);
    graph.setName(QStringLiteral("Thirds"));
    graph.setLearningGoalNode(QStringLiteral("Share fairly"), QStringLiteral("5a00000000000000000000fe"));
    graph.setSmartLearningAtomNode(QString(), cMissingAtom);
    mServer.setElement(TvsTestContentServer::LearningGraphs, graph.getData());
    startModel();
    lookApplication()->getLanguageManager()->setLanguage(GetParam().language);
    mWindow.reset(new TvsQCWBMainWindow(mModel.get()));
    mWindow->initialize(lookApplication(), QString(), QString());
    mWindow->resize(1366, 768);
    mWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
  }
  void TearDown() override
  {
    if (mWindow) {
      mWindow->releaseMainWidget();
      mWindow.reset();
    }
    endSession();
    lookApplication()->getLanguageManager()->setLanguage(QLocale::English);
  }

  QWidget* open(DataType kind, const QString& id)
  {
    TvsQCWBMainWidget* main = mWindow->getMainWidget();
    main->contentEditionRequestedSlot(kind, id);
    return main->findEditorWidget(id);
  }

  // No request of the editors waits for its reply.
  bool serverIdle() const
  {
    const auto* manager = mHandler.findChild<QNetworkAccessManager*>();
    if (manager != nullptr)
      for (const QNetworkReply* reply : manager->findChildren<QNetworkReply*>())
        if (!reply->isFinished())
          return false;
    return true;
  }

  static OvApplication::OvQGraphEditorView* view(QWidget* editor)
  {
    return editor->findChild<OvApplication::OvQGraphEditorView*>(QStringLiteral("mGraphEditorWidget"));
  }

  // The window as the author sees it, with the tool tip over it when one shows, where a
  // screen as large as the window puts it for a pointer at `pointer` (global; the off-screen
  // platform's screen is smaller, and moves it).
  void photograph(const QString& name, const QPoint& pointer = QPoint())
  {
    const QDir folder(QStringLiteral(CONTENT_WORKBENCH_SCREENSHOT_DIR));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    QPixmap picture = mWindow->grab();
    QPainter painter(&picture);
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->inherits("Talvessa::TvsQNotifyDialog"))
        painter.drawPixmap(mWindow->mapFromGlobal(top->pos()), top->grab());
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->inherits("QTipLabel"))
        painter.drawPixmap(mWindow->mapFromGlobal(pointer.isNull() ? top->pos() : pointer + QPoint(2, 16)),
                           top->grab());
    painter.end();
    EXPECT_TRUE(picture.save(folder.filePath(name + QLatin1Char('-') + QLatin1String(GetParam().name) + ".png")));
  }

  // A picture of a window of its own (a dialog), beside the others.
  void photographWidget(const QString& name, QWidget* widget)
  {
    const QDir folder(QStringLiteral(CONTENT_WORKBENCH_SCREENSHOT_DIR));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(
        widget->grab().save(folder.filePath(name + QLatin1Char('-') + QLatin1String(GetParam().name) + ".png")));
  }

  std::unique_ptr<TvsQCWBMainWindow> mWindow;
};

TEST_P(TvsCWBMarksAndRefusalsLookTest, AMissingObjectiveIsMarkedInTheAuthorsLanguage)
{
  QWidget* editor = open(DT_LEARNING_GRAPH, cGraphWithMissingAtom);
  ASSERT_NE(editor, nullptr);
  OvApplication::OvQGraphNode* node = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    node = view(editor)->getGraph()->findNode(cMissingAtom);
    return node && node->getData().toMap().value(QStringLiteral("Missing")).toBool();
  }));
  QTest::qWait(100);
  const QString text = node->getParams().shapeParams.text;
  const QStringList lines = text.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2) << text.toStdString();
  EXPECT_EQ(lines[1], cMissingAtom);
  const QString mark = lines[0].mid(2);
  if (GetParam().language == QLocale::English || *GetParam().missingMark)
    EXPECT_EQ(mark, QString::fromUtf8(GetParam().missingMark));
  else
    EXPECT_NE(mark, QString::fromUtf8(cEnglish.missingMark));
  photograph(QStringLiteral("missing-objective"));
}

TEST_P(TvsCWBMarksAndRefusalsLookTest, ARefusedEdgeIsExplainedInTheAuthorsLanguage)
{
  QWidget* action = open(DT_LEARNING_ACTION, mIds[TvsContentStore::eLearningActions].value(0));
  ASSERT_NE(action, nullptr);
  auto* browser = action->findChild<QWidget*>(QStringLiteral("mLearningMaterialBrowser"));
  ASSERT_NE(browser, nullptr);
  auto* rows = browser->findChild<QListWidget*>(QStringLiteral("mListWidget"));
  // The list is filled again as the replies come: the row is taken once they are all in.
  ASSERT_TRUE(waitUntil([&] { return serverIdle(); }));
  QCoreApplication::processEvents();
  TvsQDataElementListItemWidget* video = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    for (int i = 0; rows && i < rows->count(); ++i)
      if (auto* row = qobject_cast<TvsQDataElementListItemWidget*>(rows->itemWidget(rows->item(i))))
        if (row->getDisplayedLabel() == QLatin1String("Pizza fractions video"))
          video = row;
    return video != nullptr;
  }));
  Talvessa::Testing::hover(video, true);
  QTest::mouseClick(video->findChild<QPushButton*>(QStringLiteral("mButton")), Qt::LeftButton);

  OvApplication::OvQGraphEditorView* graphView = view(action);
  // The condition's value as the author's language shows it.
  const QString hearing = ontologyTermText(QStringLiteral("Hearing_impairment"));
  if (GetParam().language != QLocale::English) {
    EXPECT_NE(hearing, QStringLiteral("Hearing_impairment"));
  }
  OvApplication::OvQGraphNode* condition = nullptr;
  OvApplication::OvQGraphNode* material = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    for (OvApplication::OvQGraphNode* node : graphView->getGraph()->getAllNodes()) {
      const QString text = node->getParams().shapeParams.text;
      if (text.contains(hearing))
        condition = node;
      else if (text.contains(QStringLiteral("Pizza fractions video")))
        material = node;
    }
    return condition && material;
  }));
  QTest::qWait(100);
  Talvessa::Testing::ViewDriver driver(graphView);
  const QPoint drop = driver.at(material);
  driver.rightDrag(driver.at(condition), drop);
  ASSERT_TRUE(QToolTip::isVisible());
  const QString refusal = QToolTip::text();
  if (GetParam().language == QLocale::English || *GetParam().refusal)
    EXPECT_EQ(refusal, QString::fromUtf8(GetParam().refusal));
  else
    EXPECT_NE(refusal, QString::fromUtf8(cEnglish.refusal));
  // The names the author drew between are quoted as they show.
  EXPECT_TRUE(refusal.contains(hearing));
  EXPECT_TRUE(refusal.contains(QStringLiteral("Pizza fractions video")));
  photograph(QStringLiteral("refused-edge"), graphView->viewport()->mapToGlobal(drop));
  QToolTip::hideText();
}

// The notice of a save shows below the tabs, whatever the length of its text.
TEST_P(TvsCWBMarksAndRefusalsLookTest, TheNoticeOfASaveLeavesTheTabsInSight)
{
  QWidget* atom = open(DT_SMART_LEARNING_ATOM, mIds[TvsContentStore::eSmartLearningAtoms].value(0));
  ASSERT_NE(atom, nullptr);
  auto* name = atom->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
  ASSERT_TRUE(waitUntil([&] {
    return name->findChild<QLabel*>(QStringLiteral("mLabel"))->text() == QLatin1String("Halves and quarters");
  }));
  QTest::mouseClick(name->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
  auto* line = name->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
  line->selectAll();
  QTest::keyClicks(line, QStringLiteral("Halves, quarters and eighths"));
  QTest::keyClick(line, Qt::Key_Return);
  QTest::mouseClick(atom->findChild<QPushButton*>(QStringLiteral("mSaveButton")), Qt::LeftButton);
  const QWidget* notice = mWindow->getMainWidget()->getNotice();
  ASSERT_TRUE(waitUntil([&] { return notice->isVisible(); }));
  const QTabBar* tabs = mWindow->getMainWidget()->getTabWidget()->tabBar();
  EXPECT_FALSE(QRect(tabs->mapToGlobal(QPoint()), tabs->size()).intersects(notice->frameGeometry()));
  photograph(QStringLiteral("notice-after-save"));
}

// A read that fails with the server gone is told in the author's language, its reason too.
TEST_P(TvsCWBMarksAndRefusalsLookTest, AFailedReadIsToldInTheAuthorsLanguage)
{
  QWidget* atom = open(DT_SMART_LEARNING_ATOM, mIds[TvsContentStore::eSmartLearningAtoms].value(0));
  ASSERT_NE(atom, nullptr);
  ASSERT_TRUE(waitUntil([&] { return serverIdle(); }));
  const QWidget* notice = mWindow->getMainWidget()->getNotice();
  EXPECT_FALSE(notice->isVisible());
  mServer.stop();
  QTest::mouseClick(atom->findChild<QPushButton*>(QStringLiteral("mRefreshButton")), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return notice->isVisible(); }, 10000));
  const QString text = notice->findChild<QLabel*>(QStringLiteral("mNotificationText"))->text();
  const QString english = QStringLiteral("FAILURE: the content could not be read from the server (Connection refused)");
  if (GetParam().language == QLocale::English) {
    EXPECT_EQ(text, english);
  } else {
    EXPECT_FALSE(text.contains(QStringLiteral("content could not"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Connection refused"))) << text.toStdString();
  }
  photograph(QStringLiteral("notice-after-failed-read"));
}

// An editor opened on an element the server does not have keeps the tab's first title, which
// names the kind of editor: it reads in the author's language like the rest of the window.
TEST_P(TvsCWBMarksAndRefusalsLookTest, AnElementTheServerLacksLeavesATabTitleInTheAuthorsLanguage)
{
  struct KindRow
  {
    DataType kind;
    const char* id;
    const char* englishTitle;
  };
  const KindRow kinds[] = {
      {DT_LEARNING_GRAPH, "5a00000000000000000000f0", "Learning Graph Editor"},
      {DT_SMART_LEARNING_ATOM, "5b00000000000000000000f1", "Smart Learning Atom Editor"},
      {DT_LEARNING_ACTION, "5c00000000000000000000f2", "Learning Action Editor"},
  };
  const QTabWidget* tabs = mWindow->getMainWidget()->findChild<QTabWidget*>(QStringLiteral("mTabWidget"));
  ASSERT_NE(tabs, nullptr);
  const QWidget* notice = mWindow->getMainWidget()->getNotice();
  for (const KindRow& row : kinds) {
    SCOPED_TRACE(row.englishTitle);
    QWidget* editor = open(row.kind, QLatin1String(row.id));
    ASSERT_NE(editor, nullptr);
    // The read is refused and told.
    ASSERT_TRUE(waitUntil([&] { return serverIdle() && notice->isVisible(); }, 10000));
    const std::string title = tabs->tabText(tabs->indexOf(editor)).toStdString();
    if (GetParam().language == QLocale::English) {
      EXPECT_EQ(title, row.englishTitle);
    } else {
      EXPECT_FALSE(title.empty());
      EXPECT_NE(title, row.englishTitle);
    }
    photograph(QStringLiteral("tab-of-a-missing-element"));
    // The author closes the notice and the tab before the next kind.
    auto* close = notice->findChild<QPushButton*>(QStringLiteral("mCloseButton"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !notice->isVisible(); }));
    mWindow->getMainWidget()->closeTab(editor, false);
  }
}

// The file dialog an editor opens to save to a file speaks the author's language: its labels,
// buttons and column titles (Qt has no Greek texts of its own).
TEST_P(TvsCWBMarksAndRefusalsLookTest, TheFileDialogSpeaksTheAuthorsLanguage)
{
  QWidget* atom = open(DT_SMART_LEARNING_ATOM, mIds[TvsContentStore::eSmartLearningAtoms].value(0));
  ASSERT_NE(atom, nullptr);
  // The objective shows before the author saves it (an editor with nothing shown asks for no file).
  ASSERT_TRUE(Talvessa::Testing::waitUntil(
      [atom]() { return atom->findChild<QWidget*>(QStringLiteral("mNameBox"))->isVisible(); }));
  // "Type" is French too: left out.
  const QSet<QString> english = {QStringLiteral("Look in:"),       QStringLiteral("File name:"),
                                 QStringLiteral("Files of type:"), QStringLiteral("Save"),
                                 QStringLiteral("Cancel"),         QStringLiteral("Name"),
                                 QStringLiteral("Size"),           QStringLiteral("Date Modified")};
  QStringList shown;
  Talvessa::Testing::ModalAnswer answer(
      [&](QWidget* modal) {
        for (const QLabel* label : modal->findChildren<QLabel*>())
          if (label->isVisible())
            shown << label->text().remove(QLatin1Char('&'));
        for (const QAbstractButton* button : modal->findChildren<QAbstractButton*>())
          if (button->isVisible())
            shown << button->text().remove(QLatin1Char('&'));
        for (const QHeaderView* header : modal->findChildren<QHeaderView*>())
          if (header->isVisible() && header->model())
            for (int i = 0; i < header->count(); ++i)
              shown << header->model()->headerData(i, header->orientation()).toString();
        photographWidget(QStringLiteral("file-dialog"), modal);
        qobject_cast<QDialog*>(modal)->reject();
      },
      "QFileDialog");
  QTest::mouseClick(atom->findChild<QPushButton*>(QStringLiteral("mSaveFileButton")), Qt::LeftButton);
  ASSERT_TRUE(answer.shown());
  QStringList englishShown;
  for (const QString& text : shown)
    if (english.contains(text))
      englishShown << text;
  if (GetParam().language == QLocale::English)
    EXPECT_EQ(englishShown.size(), english.size()) << shown.join(QStringLiteral(" | ")).toStdString();
  else
    EXPECT_TRUE(englishShown.isEmpty()) << englishShown.join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TvsCWBMarksAndRefusalsLookTest,
    ::testing::Values(
        cEnglish,
        LanguageRow{QLocale::French, "French", "Absent du serveur",
                    "Liaison impossible : « Pizza fractions video » demande « Écoute », que les apprenants avec « "
                    "Déficience auditive » ne peuvent pas utiliser."},
        LanguageRow{QLocale::Spanish, "Spanish", "", ""}, LanguageRow{QLocale::Greek, "Greek", "", ""},
        LanguageRow{QLocale::Italian, "Italian", "", ""}),
    [](const ::testing::TestParamInfo<LanguageRow>& info) { return std::string(info.param.name); });

// The darkest colour drawn inside the widget, as it shows in its window: the ink of a label's text.
QColor inkOf(QWidget* widget)
{
  const QImage window = widget->window()->grab().toImage();
  const QRect box(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
  QColor ink(Qt::white);
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const QColor colour = window.pixelColor(x, y);
      if (colour.lightness() < ink.lightness())
        ink = colour;
    }
  return ink;
}

// In the conditions dialog, with the shipped style, the titles of the panels where something is
// ticked read as active and those of the other panels as inactive: the style gave every label
// the one text colour, and the author could not tell the chosen categories from the others.
TEST(TvsCWBConditionsDialogLookTest, TheTitlesOfPanelsWithoutATickReadAsInactive)
{
  if (!TVS_CWB_HAS_LEARNING_ACTION_EDITOR)
    GTEST_SKIP() << "the activity editor is not part of the build";
  ASSERT_NE(lookApplication(), nullptr);
  TvsQLAMConditionsEditorDialog dialog(nullptr);
  dialog.edit(QJsonDocument::fromJson(R"([{"type": "Global_disabilities", "values": ["Visual_impairment"]},
                                          {"type": "Difficulty", "values": ["Easy"]}])")
                  .array());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QCoreApplication::processEvents();
  const QList<TvsQLAMConditionWidget*> panels = dialog.findChildren<TvsQLAMConditionWidget*>();
  ASSERT_EQ(panels.size(), 5);
  QList<int> active;
  QList<int> inactive;
  for (TvsQLAMConditionWidget* panel : panels) {
    auto* title = panel->findChild<QLabel*>(QStringLiteral("mCategoryTitleLabel"));
    ASSERT_NE(title, nullptr);
    const bool ticked = !panel->getConditions().isEmpty();
    EXPECT_EQ(title->isEnabled(), ticked) << panel->getCategory().toStdString();
    (ticked ? active : inactive).append(inkOf(title).lightness());
  }
  ASSERT_EQ(active.size(), 2);
  ASSERT_EQ(inactive.size(), 3);
  // Every inactive title is clearly lighter than every active one, yet still drawn.
  const int darkestInactive = *std::min_element(inactive.begin(), inactive.end());
  const int lightestActive = *std::max_element(active.begin(), active.end());
  EXPECT_GE(darkestInactive - lightestActive, 40) << darkestInactive << " vs " << lightestActive;
  const QColor background = dialog.palette().color(QPalette::Window);
  EXPECT_GE(background.lightness() - *std::max_element(inactive.begin(), inactive.end()), 60);
}

} // namespace

} // namespace TvsCWBMarksAndRefusalsLookTestCases
