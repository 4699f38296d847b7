#include "EditionToolsCommon/TvsQDataElementListDialog.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQDataElementListWidget.h"

#include "Core/TvsQLearningContentDataModel.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"
#include "TvsWidgetDriving.h"

#include <gtest/gtest.h>

#include <QDebug>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QTranslator>

#include <memory>
#include <utility>
#include <vector>

using namespace Talvessa;
using Talvessa::Testing::ModalAnswer;
using Talvessa::Testing::waitUntil;

namespace {

std::unique_ptr<TvsQLearningAction> makeAction(const QString& id, const QString& name, const QStringList& languages,
                                               const QString& level, const QStringList& types)
{
  auto action = std::make_unique<TvsQLearningAction>();
  action->initialize(id);
  action->setName(name);
  action->setLanguages(languages);
  action->setEducationalLevel(level);
  action->setTypeOfContent(types);
  action->setCommited(true);
  return action;
}

QString id(int n)
{
  return QStringLiteral("%1").arg(n, 24, 16, QLatin1Char('0'));
}

// The test server holding the activities "Action 1" to "Action 3" (in `languages`) for an author
// logged in, and a data model reading them through a request handler and a builder.
struct ActionsSession
{
  bool start(const QStringList& languages)
  {
    if (!server.start())
      return false;
    server.addUser(QStringLiteral("author"), QStringLiteral("pw"), QStringLiteral("token-1"), QStringLiteral("user-1"));
    for (int i = 1; i <= 3; ++i)
      server.setElement(TvsTestContentServer::LearningActions,
                        makeAction(id(i), QStringLiteral("Action %1").arg(i), languages, QString(), {})->getData());
    builder.setServerUrl(server.serverUrl(TvsTestContentServer::LearningActions), DT_LEARNING_ACTION);
    handler.initialize();
    handler.setAuthCredentials(QStringLiteral("token-1"), QStringLiteral("user-1"));
    model = std::make_unique<TvsQLearningContentDataModel>(&handler, &builder);
    return true;
  }

  TvsTestContentServer server;
  TvsOpenApiRequestBuilder builder;
  TvsQNetworkRequestHandler handler;
  std::unique_ptr<TvsQLearningContentDataModel> model;
};

class TvsQDataElementListWidgetTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mActions.push_back(makeAction(id(1), QStringLiteral("Fractions"), {QStringLiteral("English")},
                                  QStringLiteral("Basic"), {QStringLiteral("Math")}));
    mActions.push_back(
        makeAction(id(2), QStringLiteral("Poetry"), {QStringLiteral("Greek")}, QStringLiteral("Advanced"), {}));
    mActions.push_back(makeAction(id(3), QStringLiteral("Geometry"), {QStringLiteral("French")}, QString(),
                                  {QStringLiteral("Engineering")}));
    mBrowser.resize(400, 600);
    mBrowser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mBrowser));
  }

  void addAll(TvsQDataElementListWidget& browser)
  {
    QList<const TvsQDataElement*> list;
    for (const auto& action : mActions)
      list.append(action.get());
    browser.addElements(list, RequestMetaData());
  }

  static QListWidget* list(QWidget& browser) { return browser.findChild<QListWidget*>(QStringLiteral("mListWidget")); }

  static QStringList visibleNames(QWidget& browser)
  {
    QStringList names;
    QListWidget* rows = list(browser);
    for (int i = 0; i < rows->count(); ++i)
      if (!rows->item(i)->isHidden())
        names.append(
            qobject_cast<TvsQDataElementListItemWidget*>(rows->itemWidget(rows->item(i)))->getDisplayedLabel());
    return names;
  }

  static TvsQDataElementListItemWidget* row(QWidget& browser, int i)
  {
    return qobject_cast<TvsQDataElementListItemWidget*>(list(browser)->itemWidget(list(browser)->item(i)));
  }

  std::vector<std::unique_ptr<TvsQLearningAction>> mActions;
  TvsQDataElementListWidget mBrowser{nullptr};
};

TEST_F(TvsQDataElementListWidgetTest, ListsEachIdentifierOnce)
{
  addAll(mBrowser);
  addAll(mBrowser);
  auto twin = makeAction(id(2), QStringLiteral("Another poetry"), {}, QString(), {});
  mBrowser.addElement(twin.get(), RequestMetaData());
  mBrowser.addElement(nullptr, RequestMetaData());
  EXPECT_EQ(visibleNames(mBrowser),
            (QStringList{QStringLiteral("Fractions"), QStringLiteral("Poetry"), QStringLiteral("Geometry")}));
}

TEST_F(TvsQDataElementListWidgetTest, FiltersAsTypedAcrossNameLevelLanguagesAndTypes)
{
  addAll(mBrowser);
  QLineEdit* search = mBrowser.findChild<QLineEdit*>(QStringLiteral("mSearchBar"));
  // "eng": English (a language), Engineering (a type of content); never the names.
  QTest::keyClicks(search, QStringLiteral("eNg"));
  EXPECT_EQ(visibleNames(mBrowser), (QStringList{QStringLiteral("Fractions"), QStringLiteral("Geometry")}));
  // A row added while a search text is set is filtered at once.
  auto hidden = makeAction(id(4), QStringLiteral("History"), {}, QString(), {});
  auto shown = makeAction(id(5), QStringLiteral("Lengths"), {}, QString(), {});
  mBrowser.addElement(hidden.get(), RequestMetaData());
  mBrowser.addElement(shown.get(), RequestMetaData());
  EXPECT_EQ(visibleNames(mBrowser),
            (QStringList{QStringLiteral("Fractions"), QStringLiteral("Geometry"), QStringLiteral("Lengths")}));
  search->clear();
  QTest::keyClicks(search, QStringLiteral("advanced"));
  EXPECT_EQ(visibleNames(mBrowser), QStringList{QStringLiteral("Poetry")});
  search->clear();
  EXPECT_EQ(visibleNames(mBrowser).size(), 5);
}

// Authors type without accents, and Greek capitals drop the tonos: the search sets accents
// aside as it does letter case, in the names and in the tags alike; it stays a search for the
// letters typed.
TEST_F(TvsQDataElementListWidgetTest, TheSearchSetsAccentsAsideAsItDoesLetterCase)
{
  auto spanish = makeAction(id(4), QStringLiteral("Didáctica de las matemáticas"), {}, QString(), {});
  auto greek = makeAction(id(5), QStringLiteral("Κατανόηση: πίτσα"), {}, QString(), {});
  auto french = makeAction(id(6), QStringLiteral("Élève"), {}, QString(), {QStringLiteral("Expérience")});
  for (const auto* action : {spanish.get(), greek.get(), french.get()})
    mBrowser.addElement(action, RequestMetaData());
  struct Case
  {
    const char* typed;
    QStringList shown;
  };
  const QString es = spanish->getName(), el = greek->getName(), fr = french->getName();
  const Case cases[] = {
      {"matematicas", {es}}, {"MATEMÁTICAS", {es}}, {"DIDACTICA", {es}},  {"κατανοηση", {el}}, {"ΚΑΤΑΝΟΗΣΗ", {el}},
      {"ΠΙΤΣΑ", {el}},       {"eleve", {fr}},       {"experience", {fr}}, {"matematicos", {}}, {"πιτσες", {}},
  };
  QLineEdit* search = mBrowser.findChild<QLineEdit*>(QStringLiteral("mSearchBar"));
  for (const Case& c : cases) {
    // Letters beyond ASCII reach the field as an input method hands them over.
    search->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(visibleNames(mBrowser), c.shown) << c.typed;
  }
}

// An element of several languages and types: its row shows the first type as its tag and no
// language, and the search finds it by any of them, whichever the tag shows.
TEST_F(TvsQDataElementListWidgetTest, TheRowTagsTheFirstTypeAndTheSearchTakesEveryValue)
{
  auto several = makeAction(id(7), QStringLiteral("Reading club"), {QStringLiteral("Italian"), QStringLiteral("Greek")},
                            QString(), {QStringLiteral("Video"), QStringLiteral("Quiz")});
  mBrowser.addElement(several.get(), RequestMetaData());
  TvsQDataElementListItemWidget* added = row(mBrowser, 0);
  ASSERT_NE(added, nullptr);
  ASSERT_TRUE(waitUntil([&] {
    return added->findChild<QPushButton*>(QStringLiteral("mTypeContentButton"))->text() == QStringLiteral("Video");
  }));
  EXPECT_TRUE(added->findChild<QPushButton*>(QStringLiteral("mTypeContentButton"))->isVisible());
  EXPECT_FALSE(added->findChild<QPushButton*>(QStringLiteral("mEducationalLevelButton"))->isVisible());
  for (QLabel* label : added->findChildren<QLabel*>())
    EXPECT_FALSE(label->text().contains(QStringLiteral("Italian"))) << label->objectName().toStdString();

  QLineEdit* search = mBrowser.findChild<QLineEdit*>(QStringLiteral("mSearchBar"));
  const struct
  {
    const char* text;
    bool found;
  } searches[] = {{"VIDEO", true}, {"quiz", true}, {"ital", true}, {"greek", true}, {"club", true}, {"math", false}};
  for (const auto& searched : searches) {
    SCOPED_TRACE(searched.text);
    search->setText(QString::fromLatin1(searched.text));
    EXPECT_EQ(visibleNames(mBrowser).contains(QStringLiteral("Reading club")), searched.found);
  }
}

// What the author sees of the filter is the rows' widgets: each typed text shows the rows it
// keeps and no other, also when the last row alone goes or comes back (it stayed in sight with
// "a", which Geometry lacks, and out of sight once the text was taken back).
TEST_F(TvsQDataElementListWidgetTest, TheRowsInSightAreTheRowsTheSearchKeeps)
{
  addAll(mBrowser);
  QCoreApplication::processEvents();
  QListWidget* rows = list(mBrowser);
  auto inSight = [rows]() {
    QStringList names;
    for (int i = 0; i < rows->count(); ++i) {
      auto* row = qobject_cast<TvsQDataElementListItemWidget*>(rows->itemWidget(rows->item(i)));
      if (row->isVisible())
        names.append(row->getDisplayedLabel());
    }
    return names;
  };
  QLineEdit* search = mBrowser.findChild<QLineEdit*>(QStringLiteral("mSearchBar"));
  const QStringList all{QStringLiteral("Fractions"), QStringLiteral("Poetry"), QStringLiteral("Geometry")};
  const struct
  {
    const char* text;
    QStringList shown;
  } steps[] = {
      {"a", {QStringLiteral("Fractions"), QStringLiteral("Poetry")}},
      {"", all},
      {"geo", {QStringLiteral("Geometry")}},
      {"g", all},
      {"ad", {QStringLiteral("Poetry")}},
      {"a", {QStringLiteral("Fractions"), QStringLiteral("Poetry")}},
      {"", all},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text);
    search->setText(QString::fromUtf8(step.text));
    QCoreApplication::processEvents();
    EXPECT_EQ(inSight().join(QStringLiteral(", ")), step.shown.join(QStringLiteral(", ")));
  }
}

// An element without a name (a new one, named only in its editor's copy) shows a word saying so,
// never a blank row; its name for the filter stays empty.
TEST_F(TvsQDataElementListWidgetTest, AnElementWithoutANameSaysSo)
{
  auto unnamed = makeAction(id(6), QString(), {}, QString(), {});
  mBrowser.addElement(unnamed.get(), RequestMetaData());
  addAll(mBrowser);
  ASSERT_TRUE(waitUntil([&] {
    return row(mBrowser, 0)->findChild<QLabel*>(QStringLiteral("mNameLabel"))->text() == QStringLiteral("(no name)");
  }));
  EXPECT_EQ(row(mBrowser, 0)->getDisplayedLabel(), QString());
  EXPECT_GT(row(mBrowser, 0)->nameWidth(), row(mBrowser, 0)->fontMetrics().horizontalAdvance(QStringLiteral("(no")));
  QTest::keyClicks(mBrowser.findChild<QLineEdit*>(QStringLiteral("mSearchBar")), QStringLiteral("no name"));
  EXPECT_TRUE(visibleNames(mBrowser).isEmpty());
}

// A click on the help button shows its help at once, as resting the pointer on it does.
TEST_F(TvsQDataElementListWidgetTest, TheHelpButtonShowsItsHelpOnAClick)
{
  mBrowser.setHelpButtonTooltip(QStringLiteral("This is the list of all Learning Activities."));
  auto* help = mBrowser.findChild<QPushButton*>(QStringLiteral("mHelpButton"));
  ASSERT_NE(help, nullptr);
  QTest::mouseMove(help);
  QTest::mouseClick(help, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([] { return QToolTip::isVisible(); }, 3000));
  EXPECT_EQ(QToolTip::text(), QStringLiteral("This is the list of all Learning Activities."));
  QTest::qWait(300);
  EXPECT_TRUE(QToolTip::isVisible()) << "the tip stays while the pointer rests";
  QToolTip::hideText();
}

// The filter finds a row by its tags as they read in the author's language too.
TEST_F(TvsQDataElementListWidgetTest, FiltersByTheTagsAsTheyReadInTheAuthorsLanguage)
{
  class Spanish : public QTranslator
  {
  public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
      return QLatin1String(context) == QLatin1String("TvsMetadataDefinition") &&
                     QLatin1String(source) == QLatin1String("Math")
                 ? QStringLiteral("Matemáticas")
                 : QString();
    }
  };
  Spanish spanish;
  QCoreApplication::installTranslator(&spanish);
  addAll(mBrowser);
  QTest::keyClicks(mBrowser.findChild<QLineEdit*>(QStringLiteral("mSearchBar")), QStringLiteral("matem"));
  EXPECT_EQ(visibleNames(mBrowser), QStringList{QStringLiteral("Fractions")});
  QCoreApplication::removeTranslator(&spanish);
}

TEST_F(TvsQDataElementListWidgetTest, TheRefreshButtonEmptiesTheListBeforeAskingAgain)
{
  addAll(mBrowser);
  int rowsWhenAsked = -1;
  QObject::connect(&mBrowser, &TvsQDataElementListWidget::refreshRequested,
                   [&]() { rowsWhenAsked = list(mBrowser)->count(); });
  QTest::mouseClick(mBrowser.findChild<QPushButton*>(QStringLiteral("mRefreshButton")), Qt::LeftButton);
  EXPECT_EQ(rowsWhenAsked, 0);
  // The identifiers are forgotten too: the same elements can be listed again.
  addAll(mBrowser);
  EXPECT_EQ(list(mBrowser)->count(), 3);
}

TEST_F(TvsQDataElementListWidgetTest, RowsShowTagsAndTheActionButtonWhileHovered)
{
  mBrowser.setWidgetButtonsCaption(QStringLiteral("Open"));
  addAll(mBrowser);
  mBrowser.setWidgetButtonsCaption(QStringLiteral("Add"));
  mBrowser.setWidgetButtonsTooltip(QStringLiteral("Add to the scenario"));
  TvsQDataElementListItemWidget* first = row(mBrowser, 0);
  QPushButton* action = first->findChild<QPushButton*>(QStringLiteral("mButton"));
  EXPECT_EQ(action->text(), QStringLiteral("Add"));
  EXPECT_EQ(action->toolTip(), QStringLiteral("Add to the scenario"));
  EXPECT_EQ(first->findChild<QPushButton*>(QStringLiteral("mEducationalLevelButton"))->text(), QStringLiteral("Basic"));
  EXPECT_EQ(first->findChild<QPushButton*>(QStringLiteral("mTypeContentButton"))->text(), QStringLiteral("Math"));
  // The second has no type of content, the third no level: those tags are hidden.
  EXPECT_FALSE(row(mBrowser, 1)->findChild<QPushButton*>(QStringLiteral("mTypeContentButton"))->isVisible());
  EXPECT_FALSE(row(mBrowser, 2)->findChild<QPushButton*>(QStringLiteral("mEducationalLevelButton"))->isVisible());

  EXPECT_FALSE(action->isVisible());
  Testing::hover(first, true);
  EXPECT_TRUE(action->isVisible());
  QList<const TvsQDataElement*> selected;
  QObject::connect(&mBrowser, &TvsQDataElementListWidget::itemSelected,
                   [&](const TvsQDataElement* pElement) { selected.append(pElement); });
  QTest::mouseClick(action, Qt::LeftButton);
  EXPECT_EQ(selected, QList<const TvsQDataElement*>{mActions[0].get()});
  // A double click chooses once, as Qt delivers it: press, release, double click, release.
  selected.clear();
  QTest::mousePress(action, Qt::LeftButton);
  QTest::mouseRelease(action, Qt::LeftButton);
  QTest::mouseDClick(action, Qt::LeftButton);
  QTest::mouseRelease(action, Qt::LeftButton);
  EXPECT_EQ(selected, QList<const TvsQDataElement*>{mActions[0].get()});
  Testing::hover(first, false);
  EXPECT_FALSE(action->isVisible());
}

// A dialog opened by a row's button may take the pointer's Leave from that row: the next row the
// pointer enters is still the one row that shows its button.
TEST_F(TvsQDataElementListWidgetTest, OneRowAtATimeShowsItsButton)
{
  addAll(mBrowser);
  auto button = [&](int index) { return row(mBrowser, index)->findChild<QPushButton*>(QStringLiteral("mButton")); };
  Testing::hover(row(mBrowser, 0), true);
  ASSERT_TRUE(button(0)->isVisible());
  Testing::hover(row(mBrowser, 1), true);
  EXPECT_FALSE(button(0)->isVisible());
  EXPECT_TRUE(button(1)->isVisible());
  Testing::hover(row(mBrowser, 1), false);
  EXPECT_FALSE(button(1)->isVisible());
}

// The author clicks a row's button and moves on, out of the row or onto the next one: the keyboard
// stays in the browser. The button, hidden with the focus, handed it on along the window's tab
// chain, into the part made after the rows (in an objective's editor, the first activity's row,
// which then showed its delete button as if the keyboard had gone there).
TEST_F(TvsQDataElementListWidgetTest, TheKeyboardStaysInTheBrowserOnceARowsButtonHides)
{
  for (const bool ontoTheNextRow : {false, true}) {
    SCOPED_TRACE(ontoTheNextRow ? "onto the next row" : "out of the row");
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* browser = new TvsQDataElementListWidget(&window);
    browser->setWidgetButtonsCaption(QStringLiteral("Add"));
    layout->addWidget(browser);
    addAll(*browser);
    auto* after = new QLineEdit(&window);
    layout->addWidget(after);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    auto* button = row(*browser, 0)->findChild<QPushButton*>(QStringLiteral("mButton"));
    Testing::hover(row(*browser, 0), true);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(window.focusWidget(), button);
    if (ontoTheNextRow)
      Testing::hover(row(*browser, 1), true);
    else
      Testing::hover(row(*browser, 0), false);
    EXPECT_FALSE(button->isVisible());
    EXPECT_NE(window.focusWidget(), after);
    EXPECT_EQ(window.focusWidget(), list(*browser));
  }
}

// An author's level or type holding "&" shows it on the row's tag as written, not as the mark of
// a shortcut under the next letter.
TEST_F(TvsQDataElementListWidgetTest, TagsShowAnAmpersandAsWritten)
{
  mActions[0]->setEducationalLevel(QStringLiteral("R&D"));
  mActions[0]->setTypeOfContent({QStringLiteral("Q&A && more")});
  addAll(mBrowser);
  TvsQDataElementListItemWidget* first = row(mBrowser, 0);
  for (const auto& tag :
       {std::make_pair("mEducationalLevelButton", "R&D"), std::make_pair("mTypeContentButton", "Q&A && more")})
    EXPECT_EQ(Testing::shownButtonText(first->findChild<QPushButton*>(QLatin1String(tag.first))->text()),
              QString::fromUtf8(tag.second))
        << tag.first;
}

// However narrow its owner makes it, the list stays as wide as its rows with their tags, and
// a hovered row's action button takes its room from the name: nothing of a row is cut at the
// side.
TEST_F(TvsQDataElementListWidgetTest, RowsAreNeverCutAtTheSide)
{
  mBrowser.setWidgetButtonsCaption(QStringLiteral("Add to graph"));
  mActions.push_back(makeAction(id(4), QStringLiteral("Adding fractions with unlike denominators"),
                                {QStringLiteral("English")}, QStringLiteral("Elementary school"),
                                {QStringLiteral("Mathematics")}));
  addAll(mBrowser);
  mBrowser.resize(120, 600);
  QTest::qWait(10);
  QWidget* viewport = list(mBrowser)->viewport();
  for (int i = 0; i < list(mBrowser)->count(); ++i) {
    SCOPED_TRACE(i);
    TvsQDataElementListItemWidget* item = row(mBrowser, i);
    Testing::hover(item, true);
    QTest::qWait(10);
    const QRect inViewport(item->mapTo(viewport, QPoint(0, 0)), item->size());
    EXPECT_GE(inViewport.left(), 0);
    EXPECT_LE(inViewport.right(), viewport->width() - 1);
    for (QWidget* child : item->findChildren<QWidget*>())
      if (child->isVisible()) {
        EXPECT_LE(child->mapTo(item, QPoint(child->width() - 1, 0)).x(), item->width() - 1)
            << child->objectName().toStdString();
      }
    Testing::hover(item, false);
  }
}

// A name longer than the list may grow is shortened, whole in its tooltip and in the filter:
// the list stays within half the screen and the row's button in sight. A short name is
// whole.
TEST_F(TvsQDataElementListWidgetTest, ALongNameIsShortenedWithinTheListsBound)
{
  mBrowser.setWidgetButtonsCaption(QStringLiteral("Add to graph"));
  QString longName;
  for (int i = 0; i < 12; ++i)
    longName += QStringLiteral("Adding fractions with unlike denominators ");
  longName = longName.trimmed();
  // No tags: a row is its name and its button, which fit half of the test's screen (the
  // fixture's tagged rows need more than those 400 pixels, and stay whole).
  mActions.clear();
  mActions.push_back(makeAction(id(1), QStringLiteral("Fractions"), {QStringLiteral("English")}, QString(), {}));
  mActions.push_back(makeAction(id(4), longName, {QStringLiteral("English")}, QString(), {}));
  addAll(mBrowser);
  QTest::qWait(10);
  const int bound = mBrowser.screen()->availableGeometry().width() / 2;
  EXPECT_LE(list(mBrowser)->minimumWidth(), bound);
  EXPECT_LE(mBrowser.minimumSizeHint().width(), bound + 100);
  TvsQDataElementListItemWidget* shortened = row(mBrowser, 1);
  auto* label = shortened->findChild<QLabel*>(QStringLiteral("mNameLabel"));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
  EXPECT_EQ(label->toolTip(), longName);
  EXPECT_EQ(shortened->getDisplayedLabel(), longName);
  EXPECT_EQ(row(mBrowser, 0)->findChild<QLabel*>(QStringLiteral("mNameLabel"))->text(), QStringLiteral("Fractions"));
  EXPECT_TRUE(row(mBrowser, 0)->findChild<QLabel*>(QStringLiteral("mNameLabel"))->toolTip().isEmpty());
  // The row, hovered, shows its button inside the list.
  mBrowser.resize(mBrowser.minimumSizeHint().width(), 600);
  QTest::qWait(10);
  Testing::hover(shortened, true);
  QTest::qWait(10);
  QWidget* viewport = list(mBrowser)->viewport();
  auto* button = shortened->findChild<QPushButton*>(QStringLiteral("mButton"));
  ASSERT_TRUE(button->isVisible());
  EXPECT_LE(button->mapTo(viewport, QPoint(button->width() - 1, 0)).x(), viewport->width() - 1);
  EXPECT_FALSE(list(mBrowser)->horizontalScrollBar()->isVisible());
  // The filter still finds it by a word of its end.
  mBrowser.findChild<QLineEdit*>(QStringLiteral("mSearchBar"))->setText(QStringLiteral("denominators"));
  EXPECT_EQ(visibleNames(mBrowser), QStringList{longName});
}

// Once shown with its rows, the browser keeps its width: a long name coming later (after a
// Refresh, saved for the first time, or a row's element renamed) is shortened in its row, whole
// in its tooltip, and the panel pushes nothing beside it aside.
TEST_F(TvsQDataElementListWidgetTest, RowsComingAfterTheListIsShownDoNotWidenIt)
{
  enum How
  {
    AfterARefresh,
    SavedForTheFirstTime,
    Renamed
  };
  struct Row
  {
    const char* name;
    How how;
  };
  const Row rows[] = {{"listed again after a refresh", AfterARefresh},
                      {"saved for the first time", SavedForTheFirstTime},
                      {"renamed", Renamed}};
  const QString longName = QStringLiteral("Adding fractions, unlike denominators");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TvsQDataElementListWidget browser(nullptr);
    browser.setWidgetButtonsCaption(QStringLiteral("Add to graph"));
    browser.resize(200, 600);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    std::vector<std::unique_ptr<TvsQLearningAction>> actions;
    actions.push_back(makeAction(id(1), QStringLiteral("Fractions and decimals"), {}, QString(), {}));
    actions.push_back(makeAction(id(2), QStringLiteral("Poetry and rhymes"), {}, QString(), {}));
    browser.addElements({actions[0].get(), actions[1].get()}, RequestMetaData());
    QTest::qWait(10);
    const int listWidth = list(browser)->width();
    const int browserWidth = browser.width();
    ASSERT_LT(list(browser)->fontMetrics().horizontalAdvance(longName),
              browser.screen()->availableGeometry().width() / 2);

    TvsQLearningAction* shown = actions[0].get();
    switch (row.how) {
    case AfterARefresh:
      QTest::mouseClick(browser.findChild<QPushButton*>(QStringLiteral("mRefreshButton")), Qt::LeftButton);
      shown->setName(longName);
      browser.addElements({actions[0].get(), actions[1].get()}, RequestMetaData());
      break;
    case SavedForTheFirstTime: {
      actions.push_back(makeAction(id(3), longName, {}, QString(), {}));
      shown = actions.back().get();
      RequestMetaData saved;
      saved.success = true;
      browser.updateElement(shown, saved);
      break;
    }
    case Renamed:
      shown->setName(longName);
      browser.updateElement(shown, RequestMetaData());
      break;
    }
    QTest::qWait(10);
    EXPECT_EQ(list(browser)->width(), listWidth);
    EXPECT_EQ(browser.width(), browserWidth);
    EXPECT_LE(browser.minimumSizeHint().width(), browserWidth);
    TvsQDataElementListItemWidget* shortened = nullptr;
    for (int i = 0; i < list(browser)->count(); ++i)
      if (this->row(browser, i)->getDisplayedLabel() == longName)
        shortened = this->row(browser, i);
    ASSERT_NE(shortened, nullptr);
    auto* label = shortened->findChild<QLabel*>(QStringLiteral("mNameLabel"));
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    EXPECT_EQ(label->toolTip(), longName);
    EXPECT_FALSE(list(browser)->horizontalScrollBar()->isVisible());
  }
}

namespace {

// The whole of a tag as the author reads it: its lines joined again.
QString tagReading(const QPushButton* tag)
{
  return Testing::shownButtonText(tag->text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// What the author cannot read on a row as it shows now: a text cut or shortened where the row
// has room for it, a part wider or lower than its text needs, outside the row or the list's
// viewport, or covering another part's text.
QStringList unreadableParts(TvsQDataElementListItemWidget* row, const QString& name, const QStringList& tags,
                            const QString& caption, bool hovered)
{
  QStringList faults;
  const auto fault = [&faults](const QString& what) { faults.append(what); };
  auto* box = row->findChild<QWidget*>(QStringLiteral("mGroupBox"));
  auto* label = row->findChild<QLabel*>(QStringLiteral("mNameLabel"));
  auto* button = row->findChild<QPushButton*>(QStringLiteral("mButton"));
  QWidget* viewport = row->parentWidget();
  const QRect inViewport(row->mapTo(viewport, QPoint(0, 0)), row->size());
  if (inViewport.left() < 0 || inViewport.right() >= viewport->width())
    fault(QStringLiteral("the row is cut at the list's side"));
  // The parts' rectangles in the row, the name's as wide as its text.
  QList<QPair<QString, QRect>> parts;
  const int advance = label->fontMetrics().horizontalAdvance(label->text());
  if (advance > label->contentsRect().width())
    fault(QStringLiteral("the name \"%1\" is wider than its label").arg(label->text()));
  if (label->text() != name) {
    if (Testing::shownToolTip(label->toolTip()) != name)
      fault(QStringLiteral("the name shows \"%1\" without its whole in the tooltip").arg(label->text()));
    const QMargins margins = box->layout()->contentsMargins();
    if (row->nameWidth() <= box->contentsRect().width() - margins.left() - margins.right())
      fault(QStringLiteral("the name shows \"%1\" in a row with room for it whole").arg(label->text()));
  }
  parts.append({QStringLiteral("name"), QRect(label->mapTo(row, label->contentsRect().topLeft()),
                                              QSize(advance, label->contentsRect().height()))});
  QStringList shownTags;
  for (const char* tagName : {"mTypeContentButton", "mEducationalLevelButton"}) {
    auto* tag = row->findChild<QPushButton*>(QLatin1String(tagName));
    if (!tag->isVisible())
      continue;
    shownTags.append(tagReading(tag));
    parts.append({QLatin1String(tagName), QRect(tag->mapTo(row, QPoint(0, 0)), tag->size())});
  }
  std::sort(shownTags.begin(), shownTags.end());
  QStringList wholeTags = tags;
  std::sort(wholeTags.begin(), wholeTags.end());
  if (shownTags != wholeTags)
    fault(QStringLiteral("the tags read \"%1\"").arg(shownTags.join(QStringLiteral("\", \""))));
  if (button->isVisible() != hovered)
    fault(hovered ? QStringLiteral("the hovered row shows no button") : QStringLiteral("the button shows unhovered"));
  if (button->isVisible()) {
    if (Testing::shownButtonText(button->text()) != caption)
      fault(QStringLiteral("the button reads \"%1\"").arg(button->text()));
    parts.append({QStringLiteral("mButton"), QRect(button->mapTo(row, QPoint(0, 0)), button->size())});
  }
  for (QPushButton* part : row->findChildren<QPushButton*>())
    if (part->isVisible() && (part->sizeHint().width() > part->width() || part->sizeHint().height() > part->height()))
      fault(QStringLiteral("%1 \"%2\" is %3x%4 for its %5x%6")
                .arg(part->objectName(), part->text())
                .arg(part->width())
                .arg(part->height())
                .arg(part->sizeHint().width())
                .arg(part->sizeHint().height()));
  for (int i = 0; i < parts.size(); ++i) {
    if (!row->rect().contains(parts[i].second))
      fault(QStringLiteral("%1 lies outside the row").arg(parts[i].first));
    for (int j = i + 1; j < parts.size(); ++j)
      if (parts[i].second.intersects(parts[j].second))
        fault(QStringLiteral("%1 covers %2").arg(parts[j].first, parts[i].first));
  }
  return faults;
}

// The row's parts as they stand and read.
QString rowState(const QWidget* row)
{
  QString state;
  QDebug out(&state);
  out << row->geometry();
  for (const QWidget* part : row->findChildren<QWidget*>()) {
    out << part->objectName() << part->geometry() << part->isVisible();
    if (const auto* label = qobject_cast<const QLabel*>(part))
      out << label->text();
    if (const auto* button = qobject_cast<const QPushButton*>(part))
      out << button->text();
  }
  return state;
}

// The event loop runs until the list's entries keep their sizes over two turns.
void settleRows(const QListWidget* rows)
{
  const auto sizes = [rows]() {
    QList<QSize> all;
    for (int i = 0; i < rows->count(); ++i)
      all.append(rows->item(i)->sizeHint());
    return all;
  };
  for (int still = 0, pass = 0; still < 2 && pass < 50; ++pass) {
    const QList<QSize> before = sizes();
    QCoreApplication::processEvents();
    still = sizes() == before ? still + 1 : 0;
  }
}

// The pointer moves onto the row's centre, or away onto the browser's title, as the author
// moves it; then the event loop runs until the row stands still (it lays itself out, and the
// list its rows).
void movePointer(QWidget* row, bool onto)
{
  QWidget* away = row->window()->findChild<QLabel*>(QStringLiteral("mTitleLabel"));
  QTest::mouseMove(onto ? row : away);
  // Still over two turns: a turn may only post what the next one lays out.
  QString before;
  for (int still = 0, pass = 0; still < 2 && pass < 50; ++pass) {
    before = rowState(row);
    QCoreApplication::processEvents();
    still = rowState(row) == before ? still + 1 : 0;
  }
}

} // namespace

// A list narrower than its rows' whole texts keeps their names whole: the tags take the lines
// below the name, whole, a tag wider than the row wrapped onto more lines.
TEST_F(TvsQDataElementListWidgetTest, TagsMakeWayForTheNameOnTheLinesBelow)
{
  const QString level = QStringLiteral("Elementary school, first cycle");
  const QString type = QStringLiteral("Mathematics and natural sciences, with experiments in the classroom");
  mActions.clear();
  mActions.push_back(
      makeAction(id(1), QStringLiteral("Equivalent fractions"), {QStringLiteral("English")}, level, {type}));
  TvsQDataElementListWidget browser(nullptr);
  browser.setWidestShare(0.5);
  browser.resize(100, 400);
  browser.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
  addAll(browser);
  QCoreApplication::processEvents();
  TvsQDataElementListItemWidget* first = row(browser, 0);
  auto* label = first->findChild<QLabel*>(QStringLiteral("mNameLabel"));
  ASSERT_LT(first->width(), first->wholeWidth()) << "the tags fit beside the name: the list is not narrow enough";
  EXPECT_EQ(label->text(), QStringLiteral("Equivalent fractions"));
  EXPECT_TRUE(label->toolTip().isEmpty());
  for (const auto& [tagName, whole] :
       {std::make_pair("mEducationalLevelButton", level), std::make_pair("mTypeContentButton", type)}) {
    SCOPED_TRACE(tagName);
    auto* tag = first->findChild<QPushButton*>(QLatin1String(tagName));
    EXPECT_EQ(tagReading(tag), whole);
    EXPECT_GE(tag->mapTo(first, QPoint(0, 0)).y(), label->mapTo(first, QPoint(0, label->height())).y());
    EXPECT_LE(tag->mapTo(first, QPoint(tag->width(), tag->height())).y(), first->height());
    EXPECT_GE(tag->width(), tag->sizeHint().width());
    EXPECT_GE(tag->height(), tag->sizeHint().height());
  }
  // The longer tag is wrapped: the row is not widened to it.
  EXPECT_TRUE(first->findChild<QPushButton*>(QStringLiteral("mTypeContentButton"))->text().contains(QLatin1Char('\n')));
  EXPECT_FALSE(list(browser)->horizontalScrollBar()->isVisible());
}

// Tags that find no room beside a name take the line below it together, side by side as on the
// other rows: in Spanish, an objective renamed "Fracciones equivalentes" once the browser was
// shown (it keeps its width) kept "Matemáticas" beside its name and put "Elemental" alone on a
// line under it.
TEST_F(TvsQDataElementListWidgetTest, TagsWithoutRoomBesideTheNameTakeTheLineBelowTogether)
{
  QTranslator spanish;
  ASSERT_TRUE(spanish.load(QStringLiteral(TVS_TRANSLATIONS_DIR "TvsEditionToolsCommon_Spanish.qm")));
  QCoreApplication::installTranslator(&spanish);
  const std::unique_ptr<QTranslator, void (*)(QTranslator*)> removal(
      &spanish, [](QTranslator* translator) { QCoreApplication::removeTranslator(translator); });
  mActions.clear();
  for (const char* name : {"Halves and quarters", "Equivalent fractions", "Adding like fractions"})
    mActions.push_back(makeAction(id(int(mActions.size()) + 1), QLatin1String(name), {QStringLiteral("English")},
                                  QStringLiteral("Elementary"), {QStringLiteral("Math")}));
  // Room on the test's screen for the rows as they come, their tags beside their names.
  TvsQDataElementListWidget browser(nullptr);
  browser.setWidestShare(1.0);
  browser.resize(120, 600);
  browser.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
  addAll(browser);
  QTest::qWait(10);
  for (int i = 0; i < list(browser)->count(); ++i) {
    ASSERT_LE(row(browser, i)->wholeWidth(), row(browser, i)->width()) << i;
  }
  TvsQDataElementListItemWidget* renamed = row(browser, 1);
  auto* type = renamed->findChild<QPushButton*>(QStringLiteral("mTypeContentButton"));
  auto* level = renamed->findChild<QPushButton*>(QStringLiteral("mEducationalLevelButton"));
  ASSERT_EQ(tagReading(type), QString::fromUtf8("Matemáticas"));
  ASSERT_EQ(tagReading(level), QStringLiteral("Elemental"));
  // Renamed as the author types: the first name whose row leaves room for the first tag beside
  // it and not for both.
  const int spacing = renamed->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal,
                                                      nullptr, renamed);
  const QString typed = QStringLiteral("Fracciones equivalentes de tercero");
  QString name;
  for (int length = 1; length <= typed.size() && name.isEmpty(); ++length) {
    mActions[1]->setName(typed.left(length));
    browser.updateElement(mActions[1].get(), RequestMetaData());
    QTest::qWait(0);
    if (renamed->wholeWidth() > renamed->width() &&
        renamed->wholeWidth() - level->sizeHint().width() - std::max(0, spacing) <= renamed->width())
      name = typed.left(length);
  }
  ASSERT_FALSE(name.isEmpty()) << "no name leaves room for one tag only";
  QTest::qWait(10);
  EXPECT_EQ(renamed->findChild<QLabel*>(QStringLiteral("mNameLabel"))->text(), name);
  for (int i = 0; i < list(browser)->count(); ++i) {
    TvsQDataElementListItemWidget* shown = row(browser, i);
    SCOPED_TRACE(shown->getDisplayedLabel().toStdString());
    const QRect typeBox = shown->findChild<QPushButton*>(QStringLiteral("mTypeContentButton"))->geometry();
    const QRect levelBox = shown->findChild<QPushButton*>(QStringLiteral("mEducationalLevelButton"))->geometry();
    EXPECT_EQ(levelBox.center().y(), typeBox.center().y());
    EXPECT_GT(levelBox.left(), typeBox.right());
  }
  EXPECT_GE(type->y(), renamed->findChild<QLabel*>(QStringLiteral("mNameLabel"))->geometry().bottom());
}

// A row as wide as the list may grow shows its whole name, hovered or not: the hovered button
// that finds no room beside it takes a line of its own, the row growing meanwhile and the rows
// below moving down, back to its height afterwards.
TEST_F(TvsQDataElementListWidgetTest, TheHoveredButtonHidesNoText)
{
  mBrowser.setWidgetButtonsCaption(QStringLiteral("Add to graph"));
  mActions.clear();
  // No tags: on the test's 800-pixel screen the list may grow to 400 pixels, room for the
  // whole name but not for the button beside it.
  const QString name = QStringLiteral("Equivalent fractions and decimals");
  mActions.push_back(makeAction(id(1), name, {QStringLiteral("English")}, QString(), {}));
  mActions.push_back(makeAction(id(2), QStringLiteral("Sums"), {QStringLiteral("English")}, QString(), {}));
  addAll(mBrowser);
  mBrowser.resize(mBrowser.minimumSizeHint().width(), 600);
  QCoreApplication::processEvents();
  TvsQDataElementListItemWidget* item = row(mBrowser, 0);
  auto* label = item->findChild<QLabel*>(QStringLiteral("mNameLabel"));
  auto* button = item->findChild<QPushButton*>(QStringLiteral("mButton"));
  QWidget* viewport = list(mBrowser)->viewport();
  ASSERT_LT(item->width(), item->nameWidth() + button->sizeHint().width())
      << "the button fits beside the name: the list is too wide for the check";
  const int height = item->height();
  const int below = row(mBrowser, 1)->y();
  EXPECT_EQ(label->text(), name);
  EXPECT_LE(list(mBrowser)->minimumWidth(), 400);
  movePointer(item, true);
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(label->text(), name);
  EXPECT_TRUE(label->toolTip().isEmpty());
  EXPECT_GE(button->y(), label->y() + label->height());
  EXPECT_LE(button->mapTo(viewport, QPoint(button->width() - 1, 0)).x(), viewport->width() - 1);
  EXPECT_LE(button->mapTo(item, QPoint(0, button->height())).y(), item->height());
  EXPECT_GT(item->height(), height);
  EXPECT_EQ(row(mBrowser, 1)->y(), below + item->height() - height);
  // The author clicks it where it shows.
  QList<const TvsQDataElement*> chosen;
  QObject::connect(&mBrowser, &TvsQDataElementListWidget::itemSelected,
                   [&](const TvsQDataElement* pElement) { chosen.append(pElement); });
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(chosen, QList<const TvsQDataElement*>{mActions[0].get()});
  movePointer(item, false);
  EXPECT_FALSE(button->isVisible());
  EXPECT_EQ(item->height(), height);
  EXPECT_EQ(row(mBrowser, 1)->y(), below);
  EXPECT_EQ(label->text(), name);
}

// The list keeps no room for a button that no row shows: below its bound, it is as wide as its
// rows with their whole names, narrower than a row with its whole name and its button.
TEST_F(TvsQDataElementListWidgetTest, TheListKeepsNoRoomForTheHiddenButton)
{
  mBrowser.setWidgetButtonsCaption(QStringLiteral("Add to graph"));
  mActions.clear();
  mActions.push_back(
      makeAction(id(1), QStringLiteral("Equivalent fractions"), {QStringLiteral("English")}, QString(), {}));
  addAll(mBrowser);
  QTest::qWait(10);
  TvsQDataElementListItemWidget* item = row(mBrowser, 0);
  auto* button = item->findChild<QPushButton*>(QStringLiteral("mButton"));
  const int whole = item->wholeWidth();
  EXPECT_GE(list(mBrowser)->minimumWidth(), whole);
  EXPECT_LT(list(mBrowser)->minimumWidth(), whole + button->sizeHint().width());
}

// An author reads every row whole, hovered or not, in each language the program ships, with the
// longest texts the editors give the browser, at the narrowest the browser lets an editor make
// it and wider: the name whole unless the row is narrower than the name alone (then shortened,
// whole in its tooltip), every tag whole, the hovered button whole, covering none of them.
TEST(TvsQDataElementListWidgetLanguagesTest, EveryRowReadsWholeInEveryLanguage)
{
  struct Language
  {
    const char* name; // null: the program's own English
  };
  const Language languages[] = {{nullptr}, {"Greek"}, {"Spanish"}, {"French"}, {"Italian"}};
  struct Width
  {
    const char* name;
    // The share of the screen the list may take (the learning-graph editor's, the activity's
    // materials') and how much wider than its least the editor gives the browser.
    double share;
    int wider;
  };
  const Width widths[] = {{"graph editor, narrowest", 0.5, 0},
                          {"graph editor, wider", 0.5, 150},
                          {"activity's materials, narrowest", 1.0 / 3, 0}};
  struct Element
  {
    const char* name;
    const char* level; // as stored: the metadata's own values show translated
    const char* type;
  };
  const Element elements[] = {
      {"Pizza fractions", "Elementary", "Math"},
      {"Στοιχειώδεις πράξεις με κλάσματα και δεκαδικούς αριθμούς για την τρίτη τάξη του δημοτικού", "Elementary",
       "Math"},
      {"Pizza fractions for the whole class, shared among friends", "Advanced", ""},
      {"Geometry", "", ""},
      {"Sums", "Primer ciclo de educación primaria, alumnos de seis a ocho años", "Math"},
      {"", "Mid-level", "Math"},
  };
  for (const Language& language : languages) {
    SCOPED_TRACE(language.name ? language.name : "English");
    std::vector<std::unique_ptr<QTranslator>> translators;
    if (language.name != nullptr)
      for (const char* module : {"TvsEditionToolsCommon_", "TvsLearningGraphEditor_"}) {
        translators.push_back(std::make_unique<QTranslator>());
        ASSERT_TRUE(translators.back()->load(QStringLiteral(TVS_TRANSLATIONS_DIR) + QLatin1String(module) +
                                             QLatin1String(language.name) + QStringLiteral(".qm")));
        QCoreApplication::installTranslator(translators.back().get());
      }
    const char* editor = "Talvessa::TvsQLearningGraphEditorWidget";
    const QString caption = QCoreApplication::translate(editor, "Add to graph");
    const QString title = QCoreApplication::translate(editor, "Browse Learning objectives: ");
    if (language.name != nullptr) {
      EXPECT_NE(caption, QStringLiteral("Add to graph"));
    }
    for (const Width& width : widths) {
      SCOPED_TRACE(width.name);
      std::vector<std::unique_ptr<TvsQLearningAction>> actions;
      TvsQDataElementListWidget browser(nullptr);
      browser.setTitle(title);
      browser.setWidgetButtonsCaption(caption);
      browser.setWidestShare(width.share);
      browser.resize(120, 700);
      browser.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
      for (const Element& element : elements) {
        const QString type = QString::fromUtf8(element.type);
        actions.push_back(makeAction(id(int(actions.size()) + 1), QString::fromUtf8(element.name), {},
                                     QString::fromUtf8(element.level),
                                     type.isEmpty() ? QStringList() : QStringList{type}));
        browser.addElement(actions.back().get(), RequestMetaData());
      }
      QCoreApplication::processEvents();
      browser.resize(browser.minimumSizeHint().width() + width.wider, 700);
      QCoreApplication::processEvents();
      auto* titleLabel = browser.findChild<QLabel*>(QStringLiteral("mTitleLabel"));
      EXPECT_LE(titleLabel->fontMetrics().horizontalAdvance(titleLabel->text().trimmed()),
                titleLabel->contentsRect().width())
          << titleLabel->text().toStdString();
      QListWidget* rows = browser.findChild<QListWidget*>(QStringLiteral("mListWidget"));
      EXPECT_FALSE(rows->horizontalScrollBar()->isVisible());
      for (int i = 0; i < rows->count(); ++i) {
        auto* row = qobject_cast<TvsQDataElementListItemWidget*>(rows->itemWidget(rows->item(i)));
        ASSERT_NE(row, nullptr);
        const Element& element = elements[i];
        const QString name = element.name[0] != '\0'
                                 ? QString::fromUtf8(element.name)
                                 : QCoreApplication::translate("Talvessa::TvsQDataElementListItemWidget", "(no name)");
        QStringList tags;
        for (const char* tag : {element.level, element.type})
          if (tag[0] != '\0')
            tags.append(TvsQMetadataWidget::displayText(QString::fromUtf8(tag)));
        for (bool hovered : {false, true, false}) {
          SCOPED_TRACE(hovered ? "hovered" : "not hovered");
          rows->scrollToItem(rows->item(i));
          QCoreApplication::processEvents();
          movePointer(row, hovered);
          EXPECT_EQ(unreadableParts(row, name, tags, caption, hovered).join(QStringLiteral("; ")).toStdString(), "")
              << element.name;
        }
      }
    }
    for (const auto& translator : translators)
      QCoreApplication::removeTranslator(translator.get());
  }
}

// The browser's list lays its rows out once per arrival and places a row widget only when its
// row moved or changed size; the widgets stand where a plain Qt list places the same rows:
// right after each arrival (where the plain list leaves the newest row unplaced until the
// event loop runs, the browser has placed it already), after the event loop ran, through
// scrolling, filtering, resizing and a change of font.
TEST_F(TvsQDataElementListWidgetTest, RowWidgetsStandWhereAPlainListPlacesThem)
{
  QListWidget* rows = list(mBrowser);
  QListWidget plain;
  plain.setWindowFlags(Qt::Window);
  plain.setFixedSize(rows->size());
  plain.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
  auto compare = [&](const char* step, int skipLast = 0) {
    SCOPED_TRACE(step);
    ASSERT_EQ(plain.count(), rows->count());
    for (int i = 0; i < rows->count() - skipLast; ++i) {
      SCOPED_TRACE(i);
      QWidget* ours = rows->itemWidget(rows->item(i));
      QWidget* theirs = plain.itemWidget(plain.item(i));
      EXPECT_EQ(ours->geometry(), theirs->geometry());
      EXPECT_EQ(ours->isVisible(), theirs->isVisible());
    }
  };
  // The plain list takes the browser's entries as they are once the event loop has fitted them:
  // a row's entry follows the height of its lines (a larger font).
  auto mirror = [&]() {
    settleRows(rows);
    plain.setFixedSize(rows->size());
    for (int i = 0; i < rows->count(); ++i) {
      plain.item(i)->setSizeHint(rows->item(i)->sizeHint());
      plain.item(i)->setHidden(rows->item(i)->isHidden());
    }
  };
  std::vector<std::unique_ptr<TvsQLearningAction>> more;
  auto arrive = [&](int n) {
    more.push_back(makeAction(id(100 + n),
                              QStringLiteral("Objective %1%2").arg(n).arg(QString(n % 7, QLatin1Char('w'))),
                              {QStringLiteral("English")}, QStringLiteral("Basic"), {}));
    mBrowser.addElement(more.back().get(), RequestMetaData());
    auto* twin = new QListWidgetItem();
    twin->setSizeHint(rows->item(rows->count() - 1)->sizeHint());
    plain.setFixedSize(rows->size());
    plain.addItem(twin);
    plain.setItemWidget(twin, new TvsQDataElementListItemWidget(more.back().get(), &plain));
    compare("right after an arrival", 1);
    if (n % 9 == 0) {
      const QRect newest = rows->itemWidget(rows->item(rows->count() - 1))->geometry();
      QCoreApplication::processEvents();
      mirror();
      QCoreApplication::processEvents();
      compare("after the event loop ran");
      EXPECT_EQ(plain.itemWidget(plain.item(plain.count() - 1))->geometry(), newest);
    }
  };
  for (int n = 0; n < 40; ++n)
    arrive(n);
  QCoreApplication::processEvents();
  compare("all arrived");
  rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum() / 2);
  plain.verticalScrollBar()->setValue(plain.verticalScrollBar()->maximum() / 2);
  QCoreApplication::processEvents();
  compare("scrolled");
  QLineEdit* search = mBrowser.findChild<QLineEdit*>(QStringLiteral("mSearchBar"));
  QTest::keyClicks(search, QStringLiteral("ww"));
  mirror();
  QCoreApplication::processEvents();
  compare("filtered");
  search->clear();
  mirror();
  QCoreApplication::processEvents();
  compare("filter cleared");
  mBrowser.resize(mBrowser.width() + 120, mBrowser.height() - 150);
  QCoreApplication::processEvents();
  mirror();
  QCoreApplication::processEvents();
  compare("resized");
  const int firstHeight = rows->item(0)->sizeHint().height();
  QFont font = rows->font();
  font.setPointSize(font.pointSize() + 5);
  rows->setFont(font);
  plain.setFont(font);
  QCoreApplication::processEvents();
  mirror();
  QCoreApplication::processEvents();
  compare("font changed");
  // Rows of the larger font are taller than the first ones were.
  for (int n = 40; n < 46; ++n)
    arrive(n);
  EXPECT_GT(rows->item(rows->count() - 1)->sizeHint().height(), firstHeight);
  QCoreApplication::processEvents();
  mirror();
  QCoreApplication::processEvents();
  compare("taller rows arrived");
}

// The same through arrivals after part of the list moved: rows filtered out between the first
// and the newest, the filter lifted again, and the list scrolled, each compared right after
// every arrival and after the event loop ran.
TEST(TvsQDataElementListWidgetArrivalTest, RowWidgetsStandWhereAPlainListPlacesThemAfterPartOfTheListMoved)
{
  enum Step
  {
    eArrive,
    eFilter,
    eClearFilter,
    eScrollToMiddle
  };
  struct Case
  {
    const char* name;
    std::vector<std::pair<Step, int>> steps;
  };
  const Case cases[] = {
      {"rows after the first filtered out",
       {{eArrive, 20}, {eFilter, 0}, {eArrive, 10}, {eClearFilter, 0}, {eArrive, 5}}},
      {"scrolled", {{eArrive, 40}, {eScrollToMiddle, 0}, {eArrive, 10}, {eFilter, 0}, {eArrive, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TvsQDataElementListWidget browser(nullptr);
    browser.resize(400, 600);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    QListWidget* rows = browser.findChild<QListWidget*>(QStringLiteral("mListWidget"));
    QLineEdit* search = browser.findChild<QLineEdit*>(QStringLiteral("mSearchBar"));
    QListWidget plain;
    plain.setWindowFlags(Qt::Window);
    plain.setFixedSize(rows->size());
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    auto compare = [&](const char* step, int skipLast) {
      SCOPED_TRACE(step);
      ASSERT_EQ(plain.count(), rows->count());
      for (int i = 0; i < rows->count() - skipLast; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows->itemWidget(rows->item(i))->geometry(), plain.itemWidget(plain.item(i))->geometry());
        EXPECT_EQ(rows->itemWidget(rows->item(i))->isVisible(), plain.itemWidget(plain.item(i))->isVisible());
      }
    };
    auto mirror = [&]() {
      plain.setFixedSize(rows->size());
      for (int i = 0; i < rows->count(); ++i)
        plain.item(i)->setHidden(rows->item(i)->isHidden());
    };
    std::vector<std::unique_ptr<TvsQLearningAction>> actions;
    for (const auto& step : c.steps) {
      switch (step.first) {
      case eArrive:
        for (int k = 0; k < step.second; ++k) {
          const int n = int(actions.size());
          // Even rows are in English, odd ones in French: the filter keeps the first row.
          actions.push_back(makeAction(id(500 + n), QStringLiteral("Objective %1").arg(n),
                                       {n % 2 == 0 ? QStringLiteral("English") : QStringLiteral("French")},
                                       QStringLiteral("Basic"), {}));
          browser.addElement(actions.back().get(), RequestMetaData());
          auto* twin = new QListWidgetItem();
          twin->setSizeHint(rows->item(rows->count() - 1)->sizeHint());
          plain.setFixedSize(rows->size());
          plain.addItem(twin);
          twin->setHidden(rows->item(rows->count() - 1)->isHidden());
          plain.setItemWidget(twin, new TvsQDataElementListItemWidget(actions.back().get(), &plain));
          compare("right after an arrival", 1);
        }
        break;
      case eFilter:
        QTest::keyClicks(search, QStringLiteral("Engl"));
        mirror();
        break;
      case eClearFilter:
        search->clear();
        mirror();
        break;
      case eScrollToMiddle:
        QCoreApplication::processEvents();
        rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum() / 2);
        plain.verticalScrollBar()->setValue(plain.verticalScrollBar()->maximum() / 2);
        break;
      }
      QCoreApplication::processEvents();
      compare("after the event loop ran", 0);
    }
  }
}

TEST_F(TvsQDataElementListWidgetTest, TheDialogClosesWithTheChosenElementOrNone)
{
  TvsQDataElementListDialog dialog(nullptr);
  addAll(*dialog.getListWidget());
  ModalAnswer choose([&](QWidget* modal) {
    TvsQDataElementListItemWidget* second = row(*modal, 1);
    Testing::hover(second, true);
    QTest::mouseClick(second->findChild<QPushButton*>(QStringLiteral("mButton")), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog.getSelection(), mActions[1].get());

  TvsQDataElementListDialog other(nullptr);
  ModalAnswer cancel([](QWidget* modal) { Testing::clickButton(modal, QStringLiteral("Cancel")); });
  EXPECT_EQ(other.exec(), QDialog::Rejected);
  EXPECT_TRUE(cancel.shown());
  EXPECT_EQ(other.getSelection(), nullptr);
}

// A double click on a row of the "open" dialog opens its element, as Return and its button do:
// on its name, on one of its tags or on the room beside them, the pointer having come over the
// row first (its button then shows) or not. In an editor's browser a double click adds nothing:
// adding stays with the row's button and Return.
struct DoubleClickCase
{
  const char* name;
  bool inDialog;
  int row;
  const char* part; // the object name of the part clicked; empty: the room right of the parts
  bool hovered;
  bool throughWindow;
  bool chooses;
};

void PrintTo(const DoubleClickCase& row, std::ostream* out)
{
  *out << row.name;
}

class TvsQDataElementListDoubleClickTest : public TvsQDataElementListWidgetTest,
                                           public ::testing::WithParamInterface<DoubleClickCase>
{
};

TEST_P(TvsQDataElementListDoubleClickTest, ADoubleClickOnARowOfTheOpenDialogOpensIt)
{
  const DoubleClickCase& click = GetParam();
  const auto clickOn = [&click](TvsQDataElementListItemWidget* target) {
    if (click.hovered)
      Testing::hover(target, true);
    QCoreApplication::processEvents();
    QWidget* part = target;
    QPoint at(target->width() - 3, target->height() / 2);
    if (*click.part != '\0') {
      part = target->findChild<QWidget*>(QLatin1String(click.part));
      ASSERT_NE(part, nullptr);
      ASSERT_TRUE(part->isVisible()) << click.part;
      at = part->rect().center();
    } else {
      // The room right of the parts shows no part of the row.
      const QWidget* under = target->childAt(at);
      ASSERT_TRUE(under == nullptr || qobject_cast<const QPushButton*>(under) == nullptr);
    }
    Testing::doubleClickAt(part, at, click.throughWindow);
  };
  if (!click.inDialog) {
    addAll(mBrowser);
    QCoreApplication::processEvents();
    QSignalSpy chosen(&mBrowser, &TvsQDataElementListWidget::itemSelected);
    clickOn(row(mBrowser, click.row));
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen.count(), 0);
    return;
  }
  TvsQDataElementListDialog dialog(nullptr);
  addAll(*dialog.getListWidget());
  QSignalSpy chosen(dialog.getListWidget(), &TvsQDataElementListWidget::itemSelected);
  ModalAnswer answer([&](QWidget* modal) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(modal));
    clickOn(row(*modal, click.row));
    QCoreApplication::processEvents();
    if (modal->isVisible())
      static_cast<QDialog*>(modal)->done(-1);
  });
  const int result = dialog.exec();
  EXPECT_TRUE(answer.shown());
  ASSERT_EQ(result, QDialog::Accepted) << "the double click left the dialog open";
  EXPECT_EQ(dialog.getSelection(), mActions[click.row].get());
  // Opened once: the release after the double click chooses nothing more.
  EXPECT_EQ(chosen.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, TvsQDataElementListDoubleClickTest,
    ::testing::Values(DoubleClickCase{"OnTheName", true, 1, "mNameLabel", false, true, true},
                      DoubleClickCase{"OnTheNameOfAHoveredRow", true, 0, "mNameLabel", true, true, true},
                      DoubleClickCase{"OnATag", true, 2, "mTypeContentButton", true, true, true},
                      DoubleClickCase{"OnTheOtherTag", true, 1, "mEducationalLevelButton", false, false, true},
                      DoubleClickCase{"BesideTheParts", true, 0, "", false, true, true},
                      DoubleClickCase{"InAnEditorsBrowserAddsNothing", false, 1, "mNameLabel", true, true, false}),
    [](const ::testing::TestParamInfo<DoubleClickCase>& info) { return std::string(info.param.name); });

// The author opens the dialog and, at once, types into the search bar, then walks the rows with
// the arrow keys; Return (or Enter) on a row opens it. Return in the search bar presses nothing
// (the dialog stays, its list whole), and Escape then closes it without a choice.
struct KeyboardChoiceCase
{
  const char* name;
  const char* typed;
  QList<Qt::Key> keys;
  int chosen; // -1: no choice
};

void PrintTo(const KeyboardChoiceCase& row, std::ostream* out)
{
  *out << row.name;
}

class TvsQDataElementListDialogKeyboardTest : public TvsQDataElementListWidgetTest,
                                              public ::testing::WithParamInterface<KeyboardChoiceCase>
{
};

TEST_P(TvsQDataElementListDialogKeyboardTest, TheAuthorChoosesByKeyboardAlone)
{
  const KeyboardChoiceCase& row = GetParam();
  TvsQDataElementListDialog dialog(nullptr);
  addAll(*dialog.getListWidget());
  QSignalSpy refreshes(dialog.getListWidget(), &TvsQDataElementListWidget::refreshRequested);
  bool searchFocused = false;
  ModalAnswer answer([&](QWidget* modal) {
    modal->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
    searchFocused = QApplication::focusWidget() == modal->findChild<QLineEdit*>(QStringLiteral("mSearchBar"));
    QTest::keyClicks(QApplication::focusWidget(), QLatin1String(row.typed));
    for (Qt::Key key : row.keys)
      QTest::keyClick(QApplication::focusWidget(), key);
    // Keys that did nothing leave the dialog open: it is closed with a result of its own.
    if (modal->isVisible())
      static_cast<QDialog*>(modal)->done(-1);
  });
  const int result = dialog.exec();
  EXPECT_TRUE(answer.shown());
  EXPECT_TRUE(searchFocused);
  EXPECT_EQ(refreshes.count(), 0);
  EXPECT_NE(result, -1) << "the keys left the dialog open";
  if (row.chosen < 0) {
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(dialog.getSelection(), nullptr);
  } else {
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.getSelection(), mActions[row.chosen].get());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TvsQDataElementListDialogKeyboardTest,
    ::testing::Values(
        KeyboardChoiceCase{"DownReturnOpensTheFirstRow", "", {Qt::Key_Down, Qt::Key_Return}, 0},
        KeyboardChoiceCase{
            "ArrowsWalkTheRows", "", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter}, 1},
        KeyboardChoiceCase{"TheSearchLeadsToItsFirstMatch", "geo", {Qt::Key_Down, Qt::Key_Return}, 2},
        KeyboardChoiceCase{"ArrowsSkipTheRowsTheSearchHides", "eng", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 2},
        KeyboardChoiceCase{"ReturnInTheSearchBarPressesNothing", "", {Qt::Key_Return, Qt::Key_Escape}, -1}),
    [](const ::testing::TestParamInfo<KeyboardChoiceCase>& info) { return std::string(info.param.name); });

// In an editor's browser, Return on the current row does what the row's button does ("Add", "Add
// to graph"), and the current row is marked while the list has the focus.
TEST_F(TvsQDataElementListWidgetTest, ReturnOnTheCurrentRowDoesWhatItsButtonDoes)
{
  addAll(mBrowser);
  QList<const TvsQDataElement*> chosen;
  QObject::connect(&mBrowser, &TvsQDataElementListWidget::itemSelected,
                   [&chosen](const TvsQDataElement* element) { chosen.append(element); });
  mBrowser.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mBrowser));
  auto* search = mBrowser.findChild<QLineEdit*>(QStringLiteral("mSearchBar"));
  search->setFocus(Qt::TabFocusReason);
  QTest::keyClick(search, Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  ASSERT_EQ(QApplication::focusWidget(), list(mBrowser));
  const auto marked = [this] {
    QList<int> rows;
    for (int i = 0; i < list(mBrowser)->count(); ++i)
      if (row(mBrowser, i)->property("current").toBool())
        rows.append(i);
    return rows;
  };
  EXPECT_EQ(marked(), QList<int>({1}));
  QTest::keyClick(list(mBrowser), Qt::Key_Return);
  EXPECT_EQ(chosen, QList<const TvsQDataElement*>({mActions[1].get()}));
  // Tab leaves the rows at once (their tags are no stops), and the mark goes with the focus.
  QTest::keyClick(list(mBrowser), Qt::Key_Tab);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_FALSE(list(mBrowser)->isAncestorOf(QApplication::focusWidget()))
      << QApplication::focusWidget()->objectName().toStdString();
  EXPECT_EQ(marked(), QList<int>());
}

// The row whose button the author clicked is the list's current row from then on: Return, or
// the arrows, go on from it, and the mark shows on it, not on the first row the list made
// current when the click brought the focus into it.
TEST_F(TvsQDataElementListWidgetTest, ARowsButtonMakesItTheCurrentRow)
{
  addAll(mBrowser);
  mBrowser.setWidgetButtonsCaption(QStringLiteral("Add"));
  QList<const TvsQDataElement*> chosen;
  QObject::connect(&mBrowser, &TvsQDataElementListWidget::itemSelected,
                   [&chosen](const TvsQDataElement* element) { chosen.append(element); });
  mBrowser.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mBrowser));
  for (int index : {2, 1}) {
    SCOPED_TRACE(index);
    chosen.clear();
    TvsQDataElementListItemWidget* clicked = row(mBrowser, index);
    Testing::hover(clicked, true);
    auto* button = clicked->findChild<QPushButton*>(QStringLiteral("mButton"));
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    Testing::hover(clicked, false);
    EXPECT_EQ(list(mBrowser)->currentRow(), index);
    // The focus stays in the browser's rows, on the list or the row's button.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(focus == list(mBrowser) || list(mBrowser)->isAncestorOf(focus)) << focus->objectName().toStdString();
    list(mBrowser)->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < list(mBrowser)->count(); ++i)
      EXPECT_EQ(row(mBrowser, i)->property("current").toBool(), i == index) << i;
    QTest::keyClick(list(mBrowser), Qt::Key_Return);
    EXPECT_EQ(chosen, QList<const TvsQDataElement*>({mActions[index].get(), mActions[index].get()}));
  }
}

// The browser fed by the data model from a content server, as the editors use it.
TEST(TvsQDataElementListWidgetServerTest, ListsTheModelsElementsWithoutDuplicates)
{
  ActionsSession session;
  ASSERT_TRUE(session.start({}));
  TvsTestContentServer& server = session.server;
  TvsQLearningContentDataModel& model = *session.model;

  TvsQDataElementListWidget browser(nullptr);
  QObject::connect(&model, &TvsQLearningContentDataModel::anonymousLearningActionsUpdated, &browser,
                   &TvsQDataElementListWidget::addElements);
  QObject::connect(&browser, &TvsQDataElementListWidget::refreshRequested,
                   [&model]() { model.requestAll<TvsQLearningAction>(); });
  int lists = 0;
  QObject::connect(&model, &TvsQLearningContentDataModel::anonymousLearningActionsUpdated,
                   [&lists](QList<const TvsQDataElement*>, const RequestMetaData&) { ++lists; });
  auto waitForList = [&lists](int count) {
    QElapsedTimer timer;
    timer.start();
    while (lists < count && timer.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return lists >= count;
  };
  model.requestAll<TvsQLearningAction>();
  ASSERT_TRUE(waitForList(1));
  model.requestAll<TvsQLearningAction>();
  ASSERT_TRUE(waitForList(2));
  QListWidget* rows = browser.findChild<QListWidget*>(QStringLiteral("mListWidget"));
  EXPECT_EQ(rows->count(), 3);

  // Refresh asks the model again and lists what the server holds now.
  server.setElement(TvsTestContentServer::LearningActions,
                    makeAction(id(4), QStringLiteral("Action 4"), {}, QString(), {})->getData());
  QTest::mouseClick(browser.findChild<QPushButton*>(QStringLiteral("mRefreshButton")), Qt::LeftButton);
  EXPECT_EQ(rows->count(), 0);
  ASSERT_TRUE(waitForList(3));
  EXPECT_EQ(rows->count(), 4);
}

// Another author deletes an activity that several browsers list (the lists of several editors,
// one of them in a tab not shown). One browser's refresh reads the list from the server: the
// model deletes the activity, and every browser drops its row, shown or still to be made (a row
// left behind chose, filtered and showed the tags of the deleted element). The rows left choose
// the elements they show.
TEST_F(TvsQDataElementListWidgetTest, EveryBrowserDropsTheRowOfAnElementTheModelDeletes)
{
  ActionsSession session;
  ASSERT_TRUE(session.start({QStringLiteral("English")}));
  TvsTestContentServer& server = session.server;
  TvsQLearningContentDataModel& model = *session.model;

  TvsQDataElementListWidget refreshing(nullptr);
  TvsQDataElementListWidget shown(nullptr);
  TvsQDataElementListWidget hidden(nullptr);
  for (TvsQDataElementListWidget* browser : {&refreshing, &shown, &hidden})
    QObject::connect(&model, &TvsQLearningContentDataModel::anonymousLearningActionsUpdated, browser,
                     &TvsQDataElementListWidget::addElements);
  QObject::connect(&refreshing, &TvsQDataElementListWidget::refreshRequested,
                   [&model]() { model.requestAll<TvsQLearningAction>(); });
  int lists = 0;
  QObject::connect(&model, &TvsQLearningContentDataModel::anonymousLearningActionsUpdated,
                   [&lists](QList<const TvsQDataElement*>, const RequestMetaData&) { ++lists; });
  shown.resize(400, 600);
  shown.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
  model.requestAll<TvsQLearningAction>();
  ASSERT_TRUE(waitUntil([&lists] { return lists == 1; }, 5000));
  for (TvsQDataElementListWidget* browser : {&refreshing, &shown, &hidden})
    ASSERT_EQ(browser->findChild<QListWidget*>(QStringLiteral("mListWidget"))->count(), 3);

  server.removeElement(TvsTestContentServer::LearningActions, id(2));
  QTest::mouseClick(refreshing.findChild<QPushButton*>(QStringLiteral("mRefreshButton")), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&lists] { return lists == 2; }, 5000));
  ASSERT_EQ(model.getStore<TvsQLearningAction>()->getBaseElement(id(2)), nullptr);
  EXPECT_EQ(hidden.findChild<QListWidget*>(QStringLiteral("mListWidget"))->count(), 2);
  const QStringList left{QStringLiteral("Action 1"), QStringLiteral("Action 3")};
  EXPECT_EQ(visibleNames(shown), left);
  hidden.resize(400, 600);
  hidden.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
  EXPECT_EQ(visibleNames(hidden), left);

  for (TvsQDataElementListWidget* browser : {&shown, &hidden}) {
    QTest::keyClicks(browser->findChild<QLineEdit*>(QStringLiteral("mSearchBar")), QStringLiteral("engl"));
    EXPECT_EQ(visibleNames(*browser), left);
    QList<const TvsQDataElement*> chosen;
    const QMetaObject::Connection choice =
        QObject::connect(browser, &TvsQDataElementListWidget::itemSelected,
                         [&chosen](const TvsQDataElement* pElement) { chosen.append(pElement); });
    TvsQDataElementListItemWidget* second = row(*browser, 1);
    ASSERT_NE(second, nullptr);
    Testing::hover(second, true);
    QTest::mouseClick(second->findChild<QPushButton*>(QStringLiteral("mButton")), Qt::LeftButton);
    QObject::disconnect(choice);
    EXPECT_EQ(chosen, (QList<const TvsQDataElement*>{model.getStore<TvsQLearningAction>()->getBaseElement(id(3))}));
  }
}

// An activity listed by several browsers (one shown, one not shown yet) changes in the model:
// saved with a new name and level (the reply of another editor's save), or read again with
// what another author stored (another browser's refresh). Every row shows it as the model now
// holds it, its name and tags, and the search finds it by them, without a refresh of its own.
TEST_F(TvsQDataElementListWidgetTest, RowsFollowTheirElementsAsTheModelChangesThem)
{
  ActionsSession session;
  ASSERT_TRUE(session.start({QStringLiteral("English")}));
  TvsQLearningContentDataModel& model = *session.model;
  using M = TvsQLearningContentDataModel;

  struct Case
  {
    const char* name;
    const char* renamed;
    const char* level;
    // Saved from a working copy in the model, or stored on the server and read again.
    bool saved;
  };
  const Case cases[] = {
      {"saved elsewhere", "Rhymes and rhythms", "Advanced", true},
      {"read again after another author's change", "Sonnets", "Basic", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TvsQDataElementListWidget refreshing(nullptr);
    TvsQDataElementListWidget shown(nullptr);
    TvsQDataElementListWidget hidden(nullptr);
    for (TvsQDataElementListWidget* browser : {&refreshing, &shown, &hidden}) {
      QObject::connect(&model, &M::anonymousLearningActionsUpdated, browser, &TvsQDataElementListWidget::addElements);
      QObject::connect(&model, &M::anonymousLearningActionCommited, browser, &TvsQDataElementListWidget::updateElement);
    }
    QObject::connect(&refreshing, &TvsQDataElementListWidget::refreshRequested,
                     [&model]() { model.requestAll<TvsQLearningAction>(); });
    QSignalSpy lists(&model, &M::anonymousLearningActionsUpdated);
    QSignalSpy saves(&model, &M::anonymousLearningActionCommited);
    shown.resize(400, 600);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    refreshing.refreshList();
    ASSERT_TRUE(waitUntil([&lists] { return lists.count() == 1; }, 5000));
    ASSERT_EQ(visibleNames(shown),
              (QStringList{QStringLiteral("Action 1"), QStringLiteral("Action 2"), QStringLiteral("Action 3")}));
    const QSize before = list(shown)->item(1)->sizeHint();

    const QString renamed = QString::fromLatin1(c.renamed);
    if (c.saved) {
      TvsQLearningAction* copy = model.getStore<TvsQLearningAction>()->getLocalCopy(id(2));
      copy->setName(renamed);
      copy->setEducationalLevel(QString::fromLatin1(c.level));
      model.commit<TvsQLearningAction>(id(2), false);
      ASSERT_TRUE(waitUntil([&saves] { return saves.count() == 1; }, 5000));
    } else {
      session.server.setElement(
          TvsTestContentServer::LearningActions,
          makeAction(id(2), renamed, {QStringLiteral("English")}, QString::fromLatin1(c.level), {})->getData());
      QTest::mouseClick(refreshing.findChild<QPushButton*>(QStringLiteral("mRefreshButton")), Qt::LeftButton);
      ASSERT_TRUE(waitUntil([&lists] { return lists.count() == 2; }, 5000));
    }
    const QStringList names{QStringLiteral("Action 1"), renamed, QStringLiteral("Action 3")};
    hidden.resize(400, 600);
    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    for (TvsQDataElementListWidget* browser : {&shown, &hidden}) {
      EXPECT_EQ(visibleNames(*browser), names);
      TvsQDataElementListItemWidget* second = row(*browser, 1);
      ASSERT_NE(second, nullptr);
      auto* level = second->findChild<QPushButton*>(QStringLiteral("mEducationalLevelButton"));
      EXPECT_TRUE(level->isVisible());
      EXPECT_EQ(level->text(), QString::fromLatin1(c.level));
      QTest::keyClicks(browser->findChild<QLineEdit*>(QStringLiteral("mSearchBar")), renamed.left(5).toLower());
      EXPECT_EQ(visibleNames(*browser), QStringList{renamed});
      browser->findChild<QLineEdit*>(QStringLiteral("mSearchBar"))->clear();
    }
    // The entry takes the room of what the row now shows, as a row made for it does.
    EXPECT_NE(list(shown)->item(1)->sizeHint(), before);
    EXPECT_EQ(list(shown)->item(1)->sizeHint(), list(hidden)->item(1)->sizeHint());
    // The next case starts from what the server holds at first.
    session.server.setElement(
        TvsTestContentServer::LearningActions,
        makeAction(id(2), QStringLiteral("Action 2"), {QStringLiteral("English")}, QString(), {})->getData());
    model.getStore<TvsQLearningAction>()->removeElement(id(2));
  }
}

// An author creates an activity in one editor and saves it: every browser of activities (one
// shown, one not shown yet) lists it once the server has taken it, where a refresh lists it
// (by identifier, here between the first activities and the last), and it is chosen there.
// A creation the server refuses is listed nowhere: the lists hold what the server holds.
TEST_F(TvsQDataElementListWidgetTest, AnElementSavedForTheFirstTimeJoinsEveryBrowser)
{
  ActionsSession session;
  ASSERT_TRUE(session.start({QStringLiteral("English")}));
  const QString lastId(24, QLatin1Char('f'));
  session.server.setElement(TvsTestContentServer::LearningActions,
                            makeAction(lastId, QStringLiteral("Action last"), {}, QString(), {})->getData());
  TvsQLearningContentDataModel& model = *session.model;
  using M = TvsQLearningContentDataModel;

  struct Case
  {
    const char* name;
    bool refused;
  };
  const Case cases[] = {{"taken by the server", false}, {"refused by the server", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TvsQDataElementListWidget shown(nullptr);
    TvsQDataElementListWidget hidden(nullptr);
    for (TvsQDataElementListWidget* browser : {&shown, &hidden}) {
      QObject::connect(&model, &M::anonymousLearningActionsUpdated, browser, &TvsQDataElementListWidget::addElements);
      QObject::connect(&model, &M::anonymousLearningActionCommited, browser, &TvsQDataElementListWidget::updateElement);
    }
    QSignalSpy lists(&model, &M::anonymousLearningActionsUpdated);
    QSignalSpy saves(&model, &M::anonymousLearningActionCommited);
    shown.resize(400, 600);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    model.requestAll<TvsQLearningAction>();
    ASSERT_TRUE(waitUntil([&lists] { return lists.count() == 1; }, 5000));
    const QStringList before{QStringLiteral("Action 1"), QStringLiteral("Action 2"), QStringLiteral("Action 3"),
                             QStringLiteral("Action last")};
    ASSERT_EQ(visibleNames(shown), before);

    TvsQLearningAction* created = model.createNewElement<TvsQLearningAction>();
    ASSERT_NE(created, nullptr);
    const QString newId = created->getIdentifier();
    ASSERT_LT(id(3), newId);
    ASSERT_LT(newId, lastId);
    created->setName(QStringLiteral("Fresh activity"));
    if (c.refused)
      session.server.failNext("POST", 500, QByteArray("{\"error\": \"refused\"}"));
    model.commit<TvsQLearningAction>(newId, false);
    ASSERT_TRUE(waitUntil([&saves] { return saves.count() >= 1; }, 5000));
    QCoreApplication::processEvents();

    QStringList expected = before;
    if (!c.refused)
      expected.insert(3, QStringLiteral("Fresh activity"));
    hidden.resize(400, 600);
    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    for (TvsQDataElementListWidget* browser : {&shown, &hidden}) {
      EXPECT_EQ(visibleNames(*browser), expected);
      if (c.refused)
        continue;
      QList<const TvsQDataElement*> chosen;
      QObject::connect(browser, &TvsQDataElementListWidget::itemSelected,
                       [&chosen](const TvsQDataElement* pElement) { chosen.append(pElement); });
      TvsQDataElementListItemWidget* fresh = row(*browser, 3);
      ASSERT_NE(fresh, nullptr);
      Testing::hover(fresh, true);
      QTest::mouseClick(fresh->findChild<QPushButton*>(QStringLiteral("mButton")), Qt::LeftButton);
      EXPECT_EQ(chosen, (QList<const TvsQDataElement*>{model.getStore<TvsQLearningAction>()->getBaseElement(newId)}));
    }
    // A refresh lists what the server holds in the same order.
    shown.refreshList();
    model.requestAll<TvsQLearningAction>();
    ASSERT_TRUE(waitUntil([&lists] { return lists.count() == 2; }, 5000));
    EXPECT_EQ(visibleNames(shown), expected);
    // The next case starts from the server's first activities.
    session.server.removeElement(TvsTestContentServer::LearningActions, newId);
    model.getStore<TvsQLearningAction>()->removeElement(newId);
  }
}

} // namespace

namespace {

// Thirty elements of varied names and tags: the rows differ in width.
std::vector<std::unique_ptr<TvsQLearningAction>> thirtyActions()
{
  std::vector<std::unique_ptr<TvsQLearningAction>> actions;
  const QString levels[] = {QStringLiteral("Basic"), QString(), QStringLiteral("Elementary school")};
  for (int n = 0; n < 30; ++n) {
    QStringList types;
    if (n % 4 != 1)
      types << (n % 2 == 0 ? QStringLiteral("Math") : QStringLiteral("Engineering"));
    actions.push_back(
        makeAction(id(700 + n), QStringLiteral("Objective %1%2").arg(n).arg(QString(n % 5, QLatin1Char('W'))),
                   {n % 3 == 0 ? QStringLiteral("English") : QStringLiteral("French")}, levels[n % 3], types));
  }
  return actions;
}

} // namespace

// A browser not shown makes no row widget: it sizes each row's entry as the row's widget
// would, and makes the widgets when it is shown. Once shown, it is the browser that had its
// rows shown all along: the same entries, list width, row widgets and texts, row geometry and
// pixels, the same filtering and the same element chosen through a row's button.
TEST(TvsQDataElementListWidgetHiddenArrivalTest, RowsThatCameWhileHiddenAreTheRowsOfAShownBrowser)
{
  struct Case
  {
    const char* name;
    // Rows that come while both browsers are shown, before the second one is hidden.
    int shownFirst;
    // Typed into both search bars before the hidden rows come.
    QString filter;
  };
  const Case cases[] = {
      {"never shown before", 0, QString()},
      {"shown, then hidden", 8, QString()},
      {"filtered while hidden", 0, QStringLiteral("engl")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::unique_ptr<TvsQLearningAction>> actions = thirtyActions();
    TvsQDataElementListWidget shown(nullptr);
    TvsQDataElementListWidget hidden(nullptr);
    for (TvsQDataElementListWidget* browser : {&shown, &hidden}) {
      browser->setWidgetButtonsCaption(QStringLiteral("Add to graph"));
      browser->setWidgetButtonsTooltip(QStringLiteral("Adds it"));
      browser->resize(400, 600);
    }
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    if (c.shownFirst > 0) {
      hidden.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    }
    int next = 0;
    for (; next < c.shownFirst; ++next)
      for (TvsQDataElementListWidget* browser : {&shown, &hidden})
        browser->addElement(actions[next].get(), RequestMetaData());
    hidden.hide();
    for (TvsQDataElementListWidget* browser : {&shown, &hidden})
      browser->findChild<QLineEdit*>(QStringLiteral("mSearchBar"))->setText(c.filter);
    QListWidget* rows = hidden.findChild<QListWidget*>(QStringLiteral("mListWidget"));
    QListWidget* reference = shown.findChild<QListWidget*>(QStringLiteral("mListWidget"));
    for (; next < int(actions.size()); ++next) {
      for (TvsQDataElementListWidget* browser : {&shown, &hidden})
        browser->addElement(actions[next].get(), RequestMetaData());
      EXPECT_EQ(rows->itemWidget(rows->item(next)), nullptr) << next;
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(rows->count(), reference->count());
    for (int i = 0; i < rows->count(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(rows->item(i)->sizeHint(), reference->item(i)->sizeHint());
      EXPECT_EQ(rows->item(i)->isHidden(), reference->item(i)->isHidden());
    }
    EXPECT_EQ(rows->minimumWidth(), reference->minimumWidth());

    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    QCoreApplication::processEvents();
    ASSERT_EQ(rows->viewport()->findChildren<TvsQDataElementListItemWidget*>().size(), rows->count());
    for (int i = 0; i < rows->count(); ++i) {
      SCOPED_TRACE(i);
      auto* ours = qobject_cast<TvsQDataElementListItemWidget*>(rows->itemWidget(rows->item(i)));
      auto* theirs = qobject_cast<TvsQDataElementListItemWidget*>(reference->itemWidget(reference->item(i)));
      ASSERT_NE(ours, nullptr);
      EXPECT_EQ(ours->geometry(), theirs->geometry());
      EXPECT_EQ(ours->isVisible(), theirs->isVisible());
      EXPECT_EQ(ours->getDisplayedLabel(), theirs->getDisplayedLabel());
      for (const char* child : {"mButton", "mEducationalLevelButton", "mTypeContentButton"}) {
        auto* a = ours->findChild<QPushButton*>(QLatin1String(child));
        auto* b = theirs->findChild<QPushButton*>(QLatin1String(child));
        EXPECT_EQ(a->text(), b->text()) << child;
        EXPECT_EQ(a->toolTip(), b->toolTip()) << child;
        EXPECT_EQ(a->isVisible(), b->isVisible()) << child;
      }
    }
    EXPECT_EQ(hidden.grab().toImage(), shown.grab().toImage());
    rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum());
    reference->verticalScrollBar()->setValue(reference->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(hidden.grab().toImage(), shown.grab().toImage());

    // The search bar filters the rows made on showing as it filters the others.
    for (TvsQDataElementListWidget* browser : {&shown, &hidden})
      browser->findChild<QLineEdit*>(QStringLiteral("mSearchBar"))->setText(QStringLiteral("WW"));
    for (int i = 0; i < rows->count(); ++i)
      EXPECT_EQ(rows->item(i)->isHidden(), reference->item(i)->isHidden()) << i;

    // The last row's button chooses its element.
    QList<const TvsQDataElement*> chosen;
    QObject::connect(&hidden, &TvsQDataElementListWidget::itemSelected,
                     [&chosen](const TvsQDataElement* element) { chosen.append(element); });
    auto* last = qobject_cast<TvsQDataElementListItemWidget*>(rows->itemWidget(rows->item(rows->count() - 1)));
    Testing::hover(last, true);
    QTest::mouseClick(last->findChild<QPushButton*>(QStringLiteral("mButton")), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0), actions.back().get());
  }
}

// An element renamed after its row came to a browser not shown: the row made on showing shows
// the name it has then, in an entry as wide as that name needs, as a row made for it shown.
TEST(TvsQDataElementListWidgetHiddenArrivalTest, ARowRenamedBeforeItsBrowserIsShownFitsItsName)
{
  auto action = makeAction(id(900), QStringLiteral("Sums"), {QStringLiteral("English")}, QStringLiteral("Basic"),
                           {QStringLiteral("Math")});
  TvsQDataElementListWidget hidden(nullptr);
  hidden.resize(400, 600);
  hidden.addElement(action.get(), RequestMetaData());
  action->setName(QStringLiteral("Sums of fractions with unlike denominators, step by step"));
  hidden.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
  TvsQDataElementListWidget shown(nullptr);
  shown.resize(400, 600);
  shown.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
  shown.addElement(action.get(), RequestMetaData());
  QCoreApplication::processEvents();
  QListWidget* rows = hidden.findChild<QListWidget*>(QStringLiteral("mListWidget"));
  QListWidget* reference = shown.findChild<QListWidget*>(QStringLiteral("mListWidget"));
  auto* row = qobject_cast<TvsQDataElementListItemWidget*>(rows->itemWidget(rows->item(0)));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->getDisplayedLabel(), action->getName());
  EXPECT_EQ(rows->item(0)->sizeHint(), reference->item(0)->sizeHint());
  EXPECT_EQ(rows->minimumWidth(), reference->minimumWidth());
  EXPECT_EQ(row->geometry(), reference->itemWidget(reference->item(0))->geometry());
}
