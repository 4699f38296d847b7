/*
 * Runs the workbench's main window the way an author uses it: pages open, close and move in the
 * tab row, links are passed at start, and buttons are pressed by pointer and keyboard. The rules
 * checked throughout are that "+" stays the last tab and that the workspace holds the first place
 * only while no other page is open. Test editors count the calls they receive and can refuse to
 * close, which shows when the main widget asks them. A window has to be initialized before its
 * main widget is used, and the tests release that widget before the window goes. The running Qt
 * application supplies the styles and the language, so a change to the language must be undone.
 */
#include "ContentWorkbench/TvsQCWBHomeWidget.h"
#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "ContentWorkbench/TvsQCWBMainWindow.h"
#include "EditionToolsCommon/TvsQNotifyDialog.h"
#include "ContentWorkbench/TvsQCWBWorkspaceWidget.h"
#include "FrontendApplication/TvsQFrontendApplication.h"
#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"
#include "MathPackage/OvColor.h"
#include "PropertyEditors/OvStyleParameters.h"
#include "TvsCWBTestEditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QList>
#include <QPair>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <ostream>

using namespace Talvessa;
using Talvessa::Testing::TvsCWBTestEditor;

namespace {

// The cast is unchecked: the test program must have created a TvsQFrontendApplication before any
// test runs.
TvsQFrontendApplication* application()
{
  return static_cast<TvsQFrontendApplication*>(QCoreApplication::instance());
}

// Titles come in screen order and include "+", so one comparison checks the number, the order and
// the names of the tabs.
QStringList tabTitles(const TvsQCWBMainWidget& widget)
{
  QStringList titles;
  for (int i = 0; i < widget.getTabWidget()->count(); ++i)
    titles << widget.getTabWidget()->tabText(i);
  return titles;
}

// A button of empty size counts as none, so a tab whose button takes no room is seen as one the
// author cannot close.
bool hasCloseButton(const QTabWidget& tabs, int index)
{
  // Qt lets the style choose the side of the close button, so both are looked at.
  for (QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide}) {
    const QWidget* button = tabs.tabBar()->tabButton(index, side);
    if (button && !button->size().isEmpty())
      return true;
  }
  return false;
}

// A shown window on the workspace, as the application opens it after the login.
class TvsQCWBMainWindowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mWindow.reset(new TvsQCWBMainWindow(nullptr));
    // Two empty strings mean no link was given, so the window opens on the workspace; 0 is
    // success.
    ASSERT_EQ(mWindow->initialize(application(), QString(), QString()), 0);
    mWindow->resize(1024, 768);
    // Needed for the visibility checks: isVisible() is false for a child as long as its window is
    // hidden.
    mWindow->show();
    mMain = mWindow->getMainWidget();
    mTabs = mMain->getTabWidget();
  }
  // A test may have destroyed its window already. Releasing closes the tabs without asking, so an
  // editor left refusing to close cannot hold this up.
  void TearDown() override
  {
    if (mWindow)
      mWindow->releaseMainWidget();
  }

  // An editor opened on the identifier, as the main widget opens one of its own kinds.
  TvsCWBTestEditor* openEditor(const QString& id, const QString& title = QStringLiteral("Test Editor"))
  {
    // The main widget is the parent and owns the editor, so tests do not delete it and may still
    // read its counters after its tab is closed.
    auto* editor = new TvsCWBTestEditor(mMain);
    mMain->addEditorTab(editor, title, id);
    return editor;
  }

  // The count of two is the workspace and "+". The tab bar is tested with isHidden(), which tells
  // whether it was hidden itself, whatever the state of its parents.
  bool onWorkspace() const
  {
    return mTabs->count() == 2 && mTabs->widget(0) == mWindow->getWorkspace() && mTabs->currentIndex() == 0 &&
           mTabs->tabBar()->isHidden() && !hasCloseButton(*mTabs, 0);
  }

  // Owns the window. The two pointers below are borrowed from it and must not be used after it is
  // reset.
  std::unique_ptr<TvsQCWBMainWindow> mWindow;
  TvsQCWBMainWidget* mMain = nullptr;
  QTabWidget* mTabs = nullptr;
};

TEST_F(TvsQCWBMainWindowTest, StartsOnTheWorkspaceAloneBeforePlusWithTheHomePageHidden)
{
  EXPECT_EQ(tabTitles(*mMain), QStringList({"Workspace", "+"}));
  EXPECT_TRUE(onWorkspace());
  // "+" cannot be closed either, so the tab row keeps its last entry.
  EXPECT_FALSE(hasCloseButton(*mTabs, 1));
  EXPECT_EQ(mWindow->centralWidget(), mMain);
  EXPECT_FALSE(mWindow->getHome()->isVisible());
  EXPECT_FALSE(mWindow->windowIcon().isNull());
  EXPECT_EQ(mMain->getStyleParameters(), application()->getStyleParameters());
  // Only "Save Everything (server)" of the three buttons is on screen.
  EXPECT_TRUE(mMain->findChild<QPushButton*>("mSaveEverythingButton")->isVisible());
  EXPECT_FALSE(mMain->findChild<QPushButton*>("mDebugDataModelButton")->isVisible());
  EXPECT_FALSE(mMain->findChild<QPushButton*>("mDebugEditStyleParamsButton")->isVisible());
}

// Tab and Shift+Tab walk every button in sight in screen order: "Save Everything (server)"
// above, then the workspace's three from left to right, and round again.
TEST_F(TvsQCWBMainWindowTest, TabWalksEveryWorkspaceButtonInScreenOrder)
{
  // Keyboard focus is only given in an active window; without this wait the focus checks would
  // depend on timing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow.get()));
  QWidget* save = mMain->findChild<QPushButton*>("mSaveEverythingButton");
  const QList<QWidget*> workspace{mWindow->getWorkspace()->findChild<QPushButton*>("mOpenLGEditorButton"),
                                  mWindow->getWorkspace()->findChild<QPushButton*>("mOpenSLAEditorButton"),
                                  mWindow->getWorkspace()->findChild<QPushButton*>("mOpenLAEditorButton")};
  // Four presses from "Save Everything (server)" pass the three workspace buttons and come back to
  // it. The second walk therefore starts from the same place as the first.
  const auto walk = [](Qt::KeyboardModifiers modifiers) {
    QList<QWidget*> stops;
    for (int i = 0; i < 4; ++i) {
      // The key goes to whichever widget has the focus now. QWidget takes Tab with Shift as a step
      // backwards.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
      stops.append(QApplication::focusWidget());
    }
    return stops;
  };
  save->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(save->hasFocus());
  EXPECT_EQ(walk(Qt::NoModifier), QList<QWidget*>({workspace[0], workspace[1], workspace[2], save}));
  EXPECT_EQ(walk(Qt::ShiftModifier), QList<QWidget*>({workspace[2], workspace[1], workspace[0], save}));
}

TEST_F(TvsQCWBMainWindowTest, OpeningAnEditorReplacesTheWorkspaceAndClosingTheLastBringsItBack)
{
  TvsCWBTestEditor* first = openEditor(QStringLiteral("g1"), QStringLiteral("First"));
  // Adding the tab initializes the editor, and does so once.
  EXPECT_EQ(first->initializeCalls, 1);
  EXPECT_EQ(tabTitles(*mMain), QStringList({"First", "+"}));
  EXPECT_EQ(mTabs->currentWidget(), first);
  EXPECT_TRUE(mTabs->tabBar()->isVisible());
  EXPECT_TRUE(hasCloseButton(*mTabs, 0));

  TvsCWBTestEditor* second = openEditor(QStringLiteral("g2"), QStringLiteral("Second"));
  EXPECT_EQ(tabTitles(*mMain), QStringList({"First", "Second", "+"}));
  EXPECT_EQ(mTabs->currentWidget(), second);

  // The author closes both with the tabs' close buttons.
  for (TvsCWBTestEditor* editor : {second, first}) {
    // Looked up again on each pass because closing a tab shifts those after it. Here "Second" is
    // at 1, then "First" at 0.
    const int index = mTabs->indexOf(editor);
    auto* button = qobject_cast<QAbstractButton*>(mTabs->tabBar()->tabButton(index, QTabBar::RightSide));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(mTabs->indexOf(editor), -1);
    // The close button goes through the path that asks the editor first, and it asks once.
    EXPECT_EQ(editor->closeRequests, 1);
    // A closed page stays alive as a child until the main widget goes.
    EXPECT_TRUE(mMain->isAncestorOf(editor));
  }
  EXPECT_TRUE(onWorkspace());
  EXPECT_EQ(mTabs->currentIndex(), 0);
}

TEST_F(TvsQCWBMainWindowTest, AnEditorThatRefusesToCloseKeepsItsTab)
{
  TvsCWBTestEditor* editor = openEditor(QStringLiteral("g1"));
  // From here the editor answers no when asked to close, and only a close that does not ask can
  // remove its tab.
  editor->refuseClose = true;
  auto* button = qobject_cast<QAbstractButton*>(mTabs->tabBar()->tabButton(0, QTabBar::RightSide));
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_EQ(editor->closeRequests, 1);
  EXPECT_EQ(mTabs->indexOf(editor), 0);

  // Closing without asking does not ask it.
  EXPECT_EQ(mMain->closeTab(editor, false), 0);
  // The count is still the one from the click above.
  EXPECT_EQ(editor->closeRequests, 1);
  EXPECT_TRUE(onWorkspace());
  // The editor no longer has a tab, so closing it again gives 1, as does an index that no tab has.
  // Neither counts as success.
  EXPECT_EQ(mMain->closeTab(editor, false), 1);
  EXPECT_EQ(mMain->closeTab(7, true), 1);
}

TEST_F(TvsQCWBMainWindowTest, AnElementAlreadyOpenSwitchesToItsTab)
{
  TvsCWBTestEditor* graph = openEditor(QStringLiteral("g1"));
  TvsCWBTestEditor* other = openEditor(QStringLiteral("a1"));
  ASSERT_EQ(mTabs->currentWidget(), other);

  // Whatever kind is asked for, the open element wins.
  other->requestElement(DT_SMART_LEARNING_ATOM, QStringLiteral("g1"));
  EXPECT_EQ(mTabs->currentWidget(), graph);
  // Two editors and "+": the switch has not opened a third page.
  EXPECT_EQ(mTabs->count(), 3);

  // A request to open it in a given editor switches too, and that editor stays as it was.
  other->requestInThisEditor(QStringLiteral("g1"));
  // The main widget switched to the tab holding "g1" and did not hand the request back to the
  // asking editor.
  EXPECT_EQ(other->openCalls, 0);
  // Not open anywhere: the asking editor opens it itself.
  other->requestInThisEditor(QStringLiteral("x9"));
  EXPECT_EQ(other->openCalls, 1);
  EXPECT_EQ(other->getContentId(), QStringLiteral("x9"));
  // The lookup follows the identifier an editor holds now. This one was opened on "a1" and has
  // moved to "x9", so "a1" is no longer found.
  EXPECT_EQ(mMain->findEditorWidget(QStringLiteral("x9")), other);
  EXPECT_EQ(mMain->findEditorWidget(QStringLiteral("a1")), nullptr);

  // Learning materials and unknown kinds open nothing.
  for (DataType kind : {DT_LEARNING_MATERIAL, DT_UNKNOWN}) {
    mMain->contentEditionRequestedSlot(kind, QStringLiteral("m1"));
    // Still the two editors and "+", after either kind.
    EXPECT_EQ(mTabs->count(), 3);
  }
}

TEST_F(TvsQCWBMainWindowTest, PlusStaysLastAndNeverStaysCurrent)
{
  TvsCWBTestEditor* first = openEditor(QStringLiteral("g1"), QStringLiteral("First"));
  openEditor(QStringLiteral("g2"), QStringLiteral("Second"));
  // Makes the current page differ from the one opened last, so the checks on the current tab below
  // cannot pass by chance.
  mTabs->setCurrentWidget(first);
  QTabBar* bar = mTabs->tabBar();

  // "+" dragged to the front goes back to the end; so does a tab dragged past it.
  bar->moveTab(2, 0);
  EXPECT_EQ(tabTitles(*mMain), QStringList({"First", "Second", "+"}));
  // The move would give "Second", "+", "First". Putting only "+" back at the end would leave
  // "Second" before "First", so the expected titles require the whole move to be undone.
  bar->moveTab(0, 2);
  EXPECT_EQ(tabTitles(*mMain), QStringList({"First", "Second", "+"}));
  // Other moves stay.
  bar->moveTab(0, 1);
  EXPECT_EQ(tabTitles(*mMain), QStringList({"Second", "First", "+"}));
  // The current page follows its widget, not its index: "First" now stands at 1 and is still
  // current.
  ASSERT_EQ(mTabs->currentWidget(), first);

  // Clicking "+" pops its menu up and the tab that was current stays current.
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
  // The menu belongs to the main widget, so it can be read after the click that popped it up.
  QMenu* menu = mMain->getContextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(mTabs->currentWidget(), first);
  QStringList entries;
  for (const QAction* action : menu->actions())
    entries << action->text();
  EXPECT_EQ(entries, QStringList({"Open Learning Scenario Editor", "Open Learning Objective Editor",
                                  "Open Learning Activity Editor"}));
  // An open popup takes the mouse and keyboard input, so it is closed before the test goes on.
  menu->hide();

  // Selecting "+" by the keyboard or by code falls back the same way.
  mTabs->setCurrentIndex(2);
  EXPECT_EQ(mTabs->currentWidget(), first);
}

TEST_F(TvsQCWBMainWindowTest, EditorsRenameTheirTabAndTellTheAuthor)
{
  TvsCWBTestEditor* editor = openEditor(QStringLiteral("g1"));
  editor->requestTitle(QStringLiteral("Scenario: Rivers"));
  EXPECT_EQ(mTabs->tabText(mTabs->indexOf(editor)), QStringLiteral("Scenario: Rivers"));

  editor->tell(QStringLiteral("SUCCESS: saved"));
  // The popup is found by its object name among the children of the main widget.
  QWidget* popup = mMain->findChild<QWidget*>(QStringLiteral("TvsQNotifyDialog"));
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->findChild<QLabel*>("mNotificationText")->text(), QStringLiteral("SUCCESS: saved"));

  // A closed editor is no longer heard.
  mMain->closeTab(editor, false);
  // The editor object is still alive, so it can still send the request; the main widget must no
  // longer act on it.
  editor->requestTitle(QStringLiteral("Gone"));
  EXPECT_FALSE(tabTitles(*mMain).contains(QStringLiteral("Gone")));
}

// A page that is no editor goes where asked, but never past "+"; a fixed one has no close
// button, and it becomes current only when asked. A null page changes nothing.
TEST_F(TvsQCWBMainWindowTest, APageIsAddedWhereAskedBeforePlus)
{
  openEditor(QStringLiteral("g1"), QStringLiteral("First"));
  struct Case
  {
    const char* name;
    // With "First" at 0 and "+" at 1, an index of 0 puts the page in front. The values -1, 1 and
    // 99 all end at 1, pushing "+" to 2.
    int index;
    bool closable;
    bool makeCurrent;
    QStringList titles;
  };
  const Case cases[] = {
      {"before plus", -1, false, true, {"First", "Page", "+"}},
      {"at the front", 0, true, false, {"Page", "First", "+"}},
      {"at plus", 1, false, false, {"First", "Page", "+"}},
      {"past the end", 99, true, true, {"First", "Page", "+"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Remembered before the page is added, because a page added without makeCurrent must leave
    // this one in front.
    QWidget* current = mTabs->currentWidget();
    auto* page = new QWidget(mMain);
    QList<QWidget*> opened;
    // The lambda refers to a list that ends with this pass of the loop, so the connection is cut
    // right after the call. It must hear exactly one page, the one added.
    const QMetaObject::Connection listening =
        QObject::connect(mMain, &TvsQCWBMainWidget::tabOpened, [&opened](QWidget* widget) { opened.append(widget); });
    EXPECT_EQ(mMain->addTab(page, QStringLiteral("Page"), c.closable, c.makeCurrent, c.index), 0);
    QObject::disconnect(listening);
    EXPECT_EQ(tabTitles(*mMain), c.titles);
    EXPECT_EQ(opened, QList<QWidget*>({page}));
    EXPECT_EQ(mTabs->currentWidget(), c.makeCurrent ? page : current);
    EXPECT_EQ(hasCloseButton(*mTabs, mTabs->indexOf(page)), c.closable);
    // Takes the page away again so that the next case also starts from "First" and "+".
    EXPECT_EQ(mMain->closeTab(page, false), 0);
  }
  // The null page is refused with 1 and the tabs stay as they were.
  EXPECT_EQ(mMain->addTab(nullptr, QStringLiteral("None"), true, true, -1), 1);
  EXPECT_EQ(tabTitles(*mMain), QStringList({"First", "+"}));
}

TEST_F(TvsQCWBMainWindowTest, ReleasingTheMainWidgetClosesEveryTabWithoutAsking)
{
  TvsCWBTestEditor* editor = openEditor(QStringLiteral("g1"));
  editor->refuseClose = true;
  EXPECT_EQ(mWindow->releaseMainWidget(), 0);
  // Even "+" is gone, which no close by the author brings about.
  EXPECT_EQ(mTabs->count(), 0);
  // The editor refuses to close, yet it was not asked. It can still be read here, as releasing
  // does not destroy it.
  EXPECT_EQ(editor->closeRequests, 0);
  // The window no longer brings the workspace back.
  EXPECT_EQ(mMain->getPages().size(), 0);
  // Destroys the window inside the test, so that TearDown finds none and does not release it a
  // second time.
  mWindow.reset();
}

// The editor names of the program's argument that open nothing: the window stays on the
// workspace.
struct EditorNameCase
{
  const char* name;
  // Compared exactly: "lg" and "Sla" fail on their case and " LA" on its leading space, as nothing
  // is folded or trimmed.
  QString editorName;
};

void PrintTo(const EditorNameCase& row, std::ostream* out)
{
  *out << row.name;
}

class TvsQCWBMainWindowEditorNameTest : public ::testing::TestWithParam<EditorNameCase>
{
};

TEST_P(TvsQCWBMainWindowEditorNameTest, OpensNothing)
{
  TvsQCWBMainWindow window(nullptr);
  // The identifier is well formed, so it is the editor name that makes the link fail. An
  // identifier with an empty editor name is a link not understood too, unlike two empty strings.
  ASSERT_EQ(window.initialize(application(), GetParam().editorName, QStringLiteral("5f3a")), 0);
  EXPECT_EQ(tabTitles(*window.getMainWidget()), QStringList({"Workspace", "+"}));
  EXPECT_TRUE(window.getMainWidget()->getTabWidget()->tabBar()->isHidden());
  // The link is not one the program understands, and the author is told so.
  const TvsQNotifyDialog* notice = window.getMainWidget()->getNotice();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  // The notice does not go away by itself, so an author who looks later can still read it.
  EXPECT_TRUE(notice->staysUntilClosed());
  // The message repeats both parts of the link. For "lg" it reads: editor "lg", element "5f3a".
  EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("mNotificationText"))->text(),
            QStringLiteral("The link was not understood (editor \"%1\", element \"5f3a\"): the workspace is open "
                           "instead.")
                .arg(GetParam().editorName));
  window.releaseMainWidget();
}

// A link naming an unknown editor and an identifier that is a path.
TEST(TvsQCWBMainWindowLinkTest, AMalformedLinkIsToldAndAWellFormedOneIsNot)
{
  {
    // Each window has a block of its own, so the first is gone before the second is made.
    TvsQCWBMainWindow window(nullptr);
    ASSERT_EQ(window.initialize(application(), QStringLiteral("XX"), QStringLiteral("../../x")), 0);
    EXPECT_EQ(tabTitles(*window.getMainWidget()), QStringList({"Workspace", "+"}));
    EXPECT_TRUE(window.getMainWidget()->getNotice()->isVisible());
    window.releaseMainWidget();
  }
  {
    TvsQCWBMainWindow window(nullptr);
    ASSERT_EQ(window.initialize(application(), QString(), QString()), 0);
    // The notice object exists even when there is nothing to tell, so its visibility is what
    // counts.
    EXPECT_FALSE(window.getMainWidget()->getNotice()->isVisible());
    window.releaseMainWidget();
  }
}

INSTANTIATE_TEST_SUITE_P(Names, TvsQCWBMainWindowEditorNameTest,
                         ::testing::Values(EditorNameCase{"Empty", QString()},
                                           EditorNameCase{"LowerCase", QStringLiteral("lg")},
                                           EditorNameCase{"MixedCase", QStringLiteral("Sla")},
                                           EditorNameCase{"LearningMaterial", QStringLiteral("LM")},
                                           EditorNameCase{"Padded", QStringLiteral(" LA")}),
                         [](const ::testing::TestParamInfo<EditorNameCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(TvsQCWBMainWindowInitializeTest, PagesSpeakTheLanguageTheAuthorPicked)
{
  TvsQFrontendApplicationLanguageManager* languages = application()->getLanguageManager();
  ASSERT_NE(languages, nullptr);
  // The module's texts are registered before the language is chosen, and both happen before the
  // window is made.
  languages->addModule(QStringLiteral("ContentWorkbench"));
  languages->setLanguage(QLocale::French);
  {
    TvsQCWBMainWindow window(nullptr);
    window.initialize(application(), QString(), QString());
    EXPECT_EQ(tabTitles(*window.getMainWidget()), QStringList({"Espace de travail", "+"}));
    EXPECT_EQ(window.getMainWidget()->findChild<QPushButton*>("mSaveEverythingButton")->text(),
              QStringLiteral("Tout enregistrer (serveur)"));
    EXPECT_EQ(window.getWorkspace()->findChild<QPushButton*>("mOpenLAEditorButton")->text(),
              QStringLiteral("Ouvrir l'éditeur d'activité d'apprentissage"));
    window.releaseMainWidget();
  }
  // The language belongs to the application, not to the window. Other tests compare English texts,
  // so it is put back once the window is gone.
  languages->setLanguage(QLocale::English);
}

TEST(TvsQCWBMainWidgetStyleTest, ParametersDestroyedWhileTheWidgetLivesAreLetGo)
{
  // The widget stands alone here, without a window or an application giving it parameters.
  TvsQCWBMainWidget widget(nullptr);
  OvApplication::OvStyleParameters* parameters = OvApplication::OvStyleParameters::create("theme");
  ASSERT_TRUE(parameters->insertParamsCategory("Semantic", "Semantic"));
  ASSERT_TRUE(
      parameters->insertColorParam("LearningGoal", "", OvFoundation::OvColor::white, false, true, true, "Semantic"));
  widget.setStyleParameters(parameters, QStringLiteral("/styles"));
  EXPECT_EQ(widget.getStyleParameters(), parameters);
  // A change is followed without trouble, with or without editors open.
  parameters->setParamValue(OvFoundation::OvField(OvFoundation::OvColor::black), "LearningGoal", "Semantic");
  // The widget is not told by the test. It has to notice the destruction and drop its pointer, or
  // the next line would return a dangling one.
  parameters->destroy();
  EXPECT_EQ(widget.getStyleParameters(), nullptr);
  // Nothing is left connected: another set comes and goes on its own.
  OvApplication::OvStyleParameters* other = OvApplication::OvStyleParameters::create("other");
  // Here the set is taken away with a null pointer before it is destroyed, the opposite order to
  // the one above.
  widget.setStyleParameters(other, QString());
  widget.setStyleParameters(nullptr, QString());
  other->destroy();
  EXPECT_EQ(widget.getStyleParameters(), nullptr);
}

TEST(TvsQCWBMainWindowInitializeTest, ANullApplicationGives1)
{
  TvsQCWBMainWindow window(nullptr);
  // The null application is refused whatever the editor name. The window then goes without
  // releaseMainWidget(), as its initialization did not succeed.
  EXPECT_EQ(window.initialize(nullptr, QStringLiteral("LG"), QString()), 1);
}

// Each workspace button asks for a new element of its kind.
struct WorkspaceButtonCase
{
  // The object name the button is found by; it also serves as the name of the case.
  const char* button;
  const char* text;
  DataType kind;
};

void PrintTo(const WorkspaceButtonCase& row, std::ostream* out)
{
  *out << row.button;
}

class TvsQCWBWorkspaceWidgetTest : public ::testing::TestWithParam<WorkspaceButtonCase>
{
};

TEST_P(TvsQCWBWorkspaceWidgetTest, ButtonAsksForANewElementOfItsKind)
{
  const WorkspaceButtonCase& row = GetParam();
  TvsQCWBWorkspaceWidget workspace;
  workspace.show();
  // Keeps the kind and the identifier of every request, so that a second or a wrong signal would
  // show.
  QList<QPair<DataType, QString>> requests;
  QObject::connect(&workspace, &TvsQCWBWorkspaceWidget::requestContentEdition,
                   [&requests](const DataType& kind, const QString& id) {
                     requests.append({kind, id});
                   });
  auto* button = workspace.findChild<QPushButton*>(QLatin1String(row.button));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QLatin1String(row.text));
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].first, row.kind);
  // No identifier is what marks the request as one for a new element; null and empty are both
  // accepted.
  EXPECT_TRUE(requests[0].second.isNull() || requests[0].second.isEmpty());
}

// By keyboard as by the pointer: the focused button is pressed with Space, Return or Enter.
TEST_P(TvsQCWBWorkspaceWidgetTest, TheFocusedButtonAsksTheSameFromTheKeyboard)
{
  const WorkspaceButtonCase& row = GetParam();
  TvsQCWBWorkspaceWidget workspace;
  workspace.show();
  // setFocus() only gives the button the focus in an active window, and the keys are meant for a
  // focused button.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&workspace));
  auto* button = workspace.findChild<QPushButton*>(QLatin1String(row.button));
  ASSERT_NE(button, nullptr);
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    // (QTest::toString hands over a copy to delete: the key is named by its sequence.)
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    // Each key starts with an empty list and a connection of its own, cut at the end of the pass,
    // so one key's request is not counted for the next.
    QList<DataType> requests;
    const QMetaObject::Connection counting =
        QObject::connect(&workspace, &TvsQCWBWorkspaceWidget::requestContentEdition,
                         [&requests](const DataType& kind, const QString&) { requests.append(kind); });
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    QTest::keyClick(button, key);
    // Exactly one request: pressing and releasing the key must not ask twice.
    EXPECT_EQ(requests, QList<DataType>({row.kind}));
    QObject::disconnect(counting);
  }
}

// The tests above run once for each of these three buttons, and gtest shows the object name of the
// button in the test's name.
INSTANTIATE_TEST_SUITE_P(
    Buttons, TvsQCWBWorkspaceWidgetTest,
    ::testing::Values(WorkspaceButtonCase{"mOpenLGEditorButton", "Open Learning Scenario Editor", DT_LEARNING_GRAPH},
                      WorkspaceButtonCase{"mOpenSLAEditorButton", "Open Learning Objective Editor",
                                          DT_SMART_LEARNING_ATOM},
                      WorkspaceButtonCase{"mOpenLAEditorButton", "Open Learning Activity Editor", DT_LEARNING_ACTION}),
    [](const ::testing::TestParamInfo<WorkspaceButtonCase>& info) { return std::string(info.param.button); });

} // namespace
