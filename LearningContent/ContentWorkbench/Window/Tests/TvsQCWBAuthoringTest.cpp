// An author at work in the program's editors against the in-process content server holding
// the sample scenario: opening over unsaved work, cancelled creations, the notice after a
// save, a refused edge and the keys of a title edit, each with the clicks, keys and dialog
// answers an author gives.

#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "ContentWorkbench/TvsQCWBMainWindow.h"
#include "ContentWorkbench/TvsQCWBWorkspaceWidget.h"
#include "ContentWorkbench/Tests/TvsCWBSampleSession.h"
#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsQNotifyDialog.h"
#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "FrontendApplication/TvsQFrontendApplication.h"
#include "LearningActionMaterializationEditor/Tests/TvsLAMEditorTesting.h"
#include "MathPackage/OvColor.h"
#include "PropertyEditors/OvStyleParameters.h"
#include "QtIntegration/OvQtConversions.h"
#include "SmartLearningAtomEditor/TvsQLearningActionItemWidget.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkProxy>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

// Compiled together with the other tests of the window: its names stay its own.
namespace TvsQCWBAuthoringTestCases {

using namespace Talvessa;
using Talvessa::Testing::ModalAnswer;
using Talvessa::Testing::waitUntil;

namespace {

class TvsQCWBAuthoringTest : public Talvessa::Testing::TvsCWBMainWidgetTest
{
protected:
  TvsQCWBAuthoringTest()
    : TvsCWBMainWidgetTest(QSize(1366, 768))
  {
  }
  void SetUp() override
  {
    TvsCWBMainWidgetTest::SetUp();
    if (!started())
      return;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mWidget));
  }

  QString graphId() const { return mIds[TvsContentStore::eLearningGraphs].value(0); }
  QString atomId(int i) const { return mIds[TvsContentStore::eSmartLearningAtoms].value(i); }
  QString actionId(int i) const { return mIds[TvsContentStore::eLearningActions].value(i); }

  // Opens the element in an editor tab, as the "+" menu does, and waits until it shows.
  TvsQContentEditorWidgetInterface* open(DataType kind, const QString& id)
  {
    mWidget->contentEditionRequestedSlot(kind, id);
    TvsQContentEditorWidgetInterface* editor = mWidget->findEditorWidget(id);
    if (editor == nullptr)
      return nullptr;
    const bool shown = waitUntil([&] { return !labelText(editor, "mNameWidget").isEmpty() && graphSettled(editor); });
    EXPECT_TRUE(shown);
    return editor;
  }

  // The drawing of the graph editor holds no node still loading.
  static bool graphSettled(QWidget* editor)
  {
    auto* view = editor->findChild<OvApplication::OvQGraphEditorView*>(QStringLiteral("mGraphEditorWidget"));
    if (view == nullptr)
      return true;
    for (OvApplication::OvQGraphNode* node : view->getGraph()->getAllNodes())
      if (node->getData().toMap().value(QStringLiteral("Loading")).toBool())
        return false;
    return true;
  }

  static QString labelText(QWidget* editor, const char* labelWidget)
  {
    auto* widget = editor->findChild<TvsQEditableLabelWidget*>(QLatin1String(labelWidget));
    auto* label = widget ? widget->findChild<QLabel*>(QStringLiteral("mLabel")) : nullptr;
    return label ? Talvessa::Testing::shownText(label) : QString();
  }

  // Starts an edit of the label and types the text over the old one.
  static QLineEdit* startEdit(QWidget* editor, const char* labelWidget, const QString& text)
  {
    auto* widget = editor->findChild<TvsQEditableLabelWidget*>(QLatin1String(labelWidget));
    if (widget == nullptr)
      return nullptr;
    QTest::mouseClick(widget->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    auto* line = widget->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
    line->selectAll();
    QTest::keyClicks(line, text);
    return line;
  }

  static void rename(QWidget* editor, const QString& name)
  {
    startEdit(editor, "mNameWidget", name);
    auto* widget = editor->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
    QTest::mouseClick(widget->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
  }

  static void clickChild(QWidget* editor, const char* name)
  {
    QTest::mouseClick(editor->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
  }

  // Starts a new element of the kind as the author does, from the "+" menu; its tab, current,
  // or null when the menu did not offer it.
  QWidget* startNew(DataType kind)
  {
    const char* entry = kind == DT_LEARNING_GRAPH        ? "Open Learning Scenario Editor"
                        : kind == DT_SMART_LEARNING_ATOM ? "Open Learning Objective Editor"
                                                         : "Open Learning Activity Editor";
    QTabBar* bar = mWidget->getTabWidget()->tabBar();
    QMenu* menu = mWidget->getContextMenu();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(bar->count() - 1).center());
    if (!waitUntil([&] { return menu->isVisible(); }))
      return nullptr;
    for (QAction* action : menu->actions())
      if (action->text() == QLatin1String(entry)) {
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        return mWidget->getTabWidget()->currentWidget();
      }
    menu->close();
    return nullptr;
  }

  // A click through the window system at that point of the widget: it reaches whatever
  // window is on top there, as the author's click does.
  void clickThroughTheWindow(QWidget* widget, const QPoint& point)
  {
    QTest::mouseClick(mWidget->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(mWidget, point));
  }

  // A rename, a close of the tab with Save, and the server's answer to the save.
  struct CloseCase
  {
    const char* name;
    DataType kind;
    bool refused;
    // The rename is of the objective's first activity, in its list, not of the element.
    bool activityRow = false;
  };
  // Each case in turn: the tab waits for the reply, closes when confirmed, stays marked with
  // the rename when refused and goes when closed again with Discard.
  void closeTabsWithSave(const CloseCase* cases, size_t count);

  // The close button on the editor's tab, on whichever side the style puts it.
  QWidget* tabCloseButton(QWidget* editor) const
  {
    QTabBar* bar = mWidget->getTabWidget()->tabBar();
    const int index = mWidget->getTabWidget()->indexOf(editor);
    QWidget* close = bar->tabButton(index, QTabBar::RightSide);
    return close != nullptr ? close : bar->tabButton(index, QTabBar::LeftSide);
  }

  QString tabText(QWidget* editor) const
  {
    QTabWidget* tabs = mWidget->getTabWidget();
    return tabs->tabText(tabs->indexOf(editor));
  }

  static OvApplication::OvQGraphEditorView* view(QWidget* editor)
  {
    return editor->findChild<OvApplication::OvQGraphEditorView*>(QStringLiteral("mGraphEditorWidget"));
  }

  static QString nodeText(QWidget* graphEditor, const QString& id)
  {
    OvApplication::OvQGraphNode* node = view(graphEditor)->getGraph()->findNode(id);
    return node ? node->getParams().shapeParams.text : QString();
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

  // Picks the element with that name in a browser (or the open dialog of one), once the
  // replies that fill it again are all in.
  void chooseInList(QWidget* dialog, const QString& name)
  {
    waitUntil([&] { return serverIdle(); });
    QCoreApplication::processEvents();
    auto* rows = dialog->findChild<QListWidget*>(QStringLiteral("mListWidget"));
    TvsQDataElementListItemWidget* found = nullptr;
    waitUntil([&] {
      for (int i = 0; rows && i < rows->count(); ++i)
        if (auto* row = qobject_cast<TvsQDataElementListItemWidget*>(rows->itemWidget(rows->item(i))))
          if (row->getDisplayedLabel() == name)
            found = row;
      return found != nullptr;
    });
    ASSERT_NE(found, nullptr) << name.toStdString();
    Talvessa::Testing::hover(found, true);
    QTest::mouseClick(found->findChild<QPushButton*>(QStringLiteral("mButton")), Qt::LeftButton);
  }

  QList<TvsTestContentServer::ReceivedRequest> sent(const QByteArray& method) const
  {
    QList<TvsTestContentServer::ReceivedRequest> found;
    for (const TvsTestContentServer::ReceivedRequest& request : mServer.requests())
      if (request.method == method)
        found.append(request);
    return found;
  }

  QString elementId(DataType kind) const
  {
    return kind == DT_LEARNING_GRAPH ? graphId() : kind == DT_SMART_LEARNING_ATOM ? atomId(0) : actionId(0);
  }

  // Where the author types in an editor: the owner of the editable label (the editor, or the
  // first row of the objective's activities) and the element the label is about.
  struct EditPlace
  {
    QWidget* owner = nullptr;
    DataType kind = DT_LEARNING_ACTION;
    QString id;
  };
  EditPlace editPlace(QWidget* editor, DataType kind, bool activityRow) const
  {
    if (!activityRow)
      return {editor, kind, elementId(kind)};
    auto* list = editor->findChild<QListWidget*>(QStringLiteral("mLearningActionsList"));
    if (list == nullptr || !waitUntil([&] { return list->count() > 0 && list->itemWidget(list->item(0)); }))
      return {};
    auto* row = qobject_cast<TvsQLearningActionItemWidget*>(list->itemWidget(list->item(0)));
    if (row == nullptr || row->getLearningAction() == nullptr)
      return {};
    return {row, DT_LEARNING_ACTION, row->getLearningAction()->getIdentifier()};
  }

  // The name and the description of the element, as the server holds it or (local) as the
  // data model's working copy has it.
  QPair<QString, QString> held(DataType kind, const QString& id, bool local = false) const
  {
    if (kind == DT_LEARNING_GRAPH)
      return held<TvsQLearningGraph>(TvsTestContentServer::LearningGraphs, id, local);
    if (kind == DT_SMART_LEARNING_ATOM)
      return held<TvsQSmartLearningAtom>(TvsTestContentServer::SmartLearningAtoms, id, local);
    return held<TvsQLearningAction>(TvsTestContentServer::LearningActions, id, local);
  }
  template <class T> QPair<QString, QString> held(TvsTestContentServer::Kind kind, const QString& id, bool local) const
  {
    if (local) {
      const T* copy = mModel->getStore<T>()->findLocalCopy(id);
      return copy != nullptr ? qMakePair(copy->getName(), copy->getDescription()) : QPair<QString, QString>();
    }
    T element;
    element.initialize(id);
    element.setData(mServer.element(kind, id));
    return {element.getName(), element.getDescription()};
  }
  static QString heldText(const QPair<QString, QString>& values, const char* labelWidget)
  {
    return labelWidget == QLatin1String("mNameWidget") ? values.first : values.second;
  }
};

// ---- Opening another element over unsaved work ----

struct OpenOverCase
{
  const char* name;
  QMessageBox::StandardButton answer;
};

void PrintTo(const OpenOverCase& row, std::ostream* out)
{
  *out << row.name;
}

class TvsQCWBOpenOverChangesTest : public TvsQCWBAuthoringTest, public ::testing::WithParamInterface<OpenOverCase>
{
};

// The objective is renamed, then the author opens another one in the same editor: the
// question is the closing one, and the scenario always shows what the objective holds.
TEST_P(TvsQCWBOpenOverChangesTest, AsksAsClosingDoes)
{
  const QString renamed = QStringLiteral("Halves, renamed");
  QWidget* graph = open(DT_LEARNING_GRAPH, graphId());
  QWidget* atom = open(DT_SMART_LEARNING_ATOM, atomId(0));
  ASSERT_TRUE(graph && atom);
  ASSERT_EQ(labelText(atom, "mNameWidget"), QStringLiteral("Halves and quarters"));
  rename(atom, renamed);
  ASSERT_TRUE(waitUntil([&] { return tabText(atom).endsWith(TvsQCWBMainWidget::cUnsavedMark); }));
  EXPECT_EQ(nodeText(graph, atomId(0)), renamed);

  QString question;
  ModalAnswer list([this](QWidget* dialog) { chooseInList(dialog, QStringLiteral("Equivalent fractions")); },
                   "Talvessa::TvsQDataElementListDialog");
  ModalAnswer prompt(
      [&](QWidget* box) {
        question = static_cast<QMessageBox*>(box)->text();
        QTest::mouseClick(static_cast<QMessageBox*>(box)->button(GetParam().answer), Qt::LeftButton);
      },
      "QMessageBox");
  mServer.clearRequests();
  clickChild(atom, "mOpenButton");
  ASSERT_TRUE(list.shown());
  ASSERT_TRUE(prompt.shown());
  EXPECT_TRUE(question.contains(renamed)) << question.toStdString();

  auto* editor = static_cast<TvsQContentEditorWidgetInterface*>(atom);
  if (GetParam().answer == QMessageBox::Cancel) {
    QTest::qWait(100);
    EXPECT_EQ(editor->getContentId(), atomId(0));
    EXPECT_EQ(labelText(atom, "mNameWidget"), renamed);
    EXPECT_TRUE(editor->hasUnsavedChanges());
    EXPECT_EQ(nodeText(graph, atomId(0)), renamed);
    return;
  }
  ASSERT_TRUE(waitUntil([&] { return labelText(atom, "mNameWidget") == QStringLiteral("Equivalent fractions"); }));
  EXPECT_EQ(editor->getContentId(), atomId(1));
  if (GetParam().answer == QMessageBox::Discard) {
    EXPECT_EQ(nodeText(graph, atomId(0)), QStringLiteral("Halves and quarters"));
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(atomId(0)));
    QTest::qWait(100);
    EXPECT_TRUE(sent("PUT").isEmpty());
  } else {
    EXPECT_EQ(nodeText(graph, atomId(0)), renamed);
    ASSERT_TRUE(mServer.waitForRequests(1, 30000));
    ASSERT_TRUE(waitUntil([&] { return !sent("PUT").isEmpty(); }));
    EXPECT_TRUE(sent("PUT")[0].path.startsWith("/sla/")) << sent("PUT")[0].path.constData();
    EXPECT_TRUE(sent("PUT")[0].body.contains(renamed.toUtf8()));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, TvsQCWBOpenOverChangesTest,
                         ::testing::Values(OpenOverCase{"Cancel", QMessageBox::Cancel},
                                           OpenOverCase{"Discard", QMessageBox::Discard},
                                           OpenOverCase{"Save", QMessageBox::Save}),
                         [](const ::testing::TestParamInfo<OpenOverCase>& info) { return info.param.name; });

// ---- Closing a tab over unsaved work ----

// The author renames the element and presses its tab's close button, then Save in the
// question. The tab waits for the server's reply: confirmed, it closes; refused, it stays
// with the rename and its unsaved mark (the editor reports the refusal).
TEST_F(TvsQCWBAuthoringTest, ATabClosedWithSaveClosesOnceTheServerConfirms)
{
  const CloseCase cases[] = {
      {"scenario confirmed", DT_LEARNING_GRAPH, false},       {"scenario refused", DT_LEARNING_GRAPH, true},
      {"objective confirmed", DT_SMART_LEARNING_ATOM, false}, {"objective refused", DT_SMART_LEARNING_ATOM, true},
      {"activity confirmed", DT_LEARNING_ACTION, false},      {"activity refused", DT_LEARNING_ACTION, true},
  };
  closeTabsWithSave(cases, sizeof(cases) / sizeof(cases[0]));
}

// An activity renamed in the objective's list goes with the objective's save: its tab waits
// for both replies, and a refused activity keeps it, marked.
TEST_F(TvsQCWBAuthoringTest, ATabClosedWithSaveWaitsForTheActivitiesItSent)
{
  const CloseCase cases[] = {{"objective's activity confirmed", DT_SMART_LEARNING_ATOM, false, true}};
  closeTabsWithSave(cases, 1);
}

TEST_F(TvsQCWBAuthoringTest, ATabClosedWithSaveStaysWhenAnActivityIsRefused)
{
  const CloseCase cases[] = {{"objective's activity refused", DT_SMART_LEARNING_ATOM, true, true}};
  closeTabsWithSave(cases, 1);
}

void TvsQCWBAuthoringTest::closeTabsWithSave(const CloseCase* cases, size_t count)
{
  for (size_t i = 0; i < count; ++i) {
    const CloseCase& row = cases[i];
    SCOPED_TRACE(row.name);
    const QString renamed = QStringLiteral("Fractions, ") + QLatin1String(row.name);
    const QString id = row.kind == DT_LEARNING_GRAPH        ? graphId()
                       : row.kind == DT_SMART_LEARNING_ATOM ? atomId(0)
                                                            : actionId(0);
    auto* editor = open(row.kind, id);
    ASSERT_NE(editor, nullptr);
    QWidget* renamedIn = editor;
    if (row.activityRow) {
      auto* list = editor->findChild<QListWidget*>(QStringLiteral("mLearningActionsList"));
      ASSERT_TRUE(list != nullptr && waitUntil([&] { return list->count() > 0 && list->itemWidget(list->item(0)); }));
      renamedIn = list->itemWidget(list->item(0));
    }
    rename(renamedIn, renamed);
    ASSERT_TRUE(waitUntil([&] { return tabText(editor).endsWith(TvsQCWBMainWidget::cUnsavedMark); }));
    if (row.refused)
      mServer.failNext("PUT", 500, R"({"error": "disk full"})", row.activityRow ? "/la" : "");
    mServer.clearRequests();
    ModalAnswer prompt(
        [](QWidget* box) {
          QTest::mouseClick(static_cast<QMessageBox*>(box)->button(QMessageBox::Save), Qt::LeftButton);
        },
        "QMessageBox");
    QPointer<QWidget> page(editor);
    ASSERT_NE(tabCloseButton(editor), nullptr);
    QTest::mouseClick(tabCloseButton(editor), Qt::LeftButton);
    ASSERT_TRUE(prompt.shown());
    // Until the reply is in, the tab stays.
    EXPECT_GE(mWidget->getTabWidget()->indexOf(editor), 0);
    ASSERT_TRUE(waitUntil([&] { return !sent("PUT").isEmpty() && serverIdle(); }));
    EXPECT_TRUE(sent("PUT").last().body.contains(renamed.toUtf8()));
    if (!row.refused) {
      EXPECT_TRUE(waitUntil([&] { return page.isNull() || mWidget->getTabWidget()->indexOf(page) < 0; }));
      continue;
    }
    // The refusal is in: the tab stays, marked, with what the author typed.
    QTest::qWait(600);
    ASSERT_GE(mWidget->getTabWidget()->indexOf(editor), 0);
    EXPECT_EQ(labelText(renamedIn, "mNameWidget"), renamed);
    EXPECT_TRUE(editor->hasUnsavedChanges());
    EXPECT_TRUE(waitUntil([&] { return tabText(editor).endsWith(TvsQCWBMainWidget::cUnsavedMark); }));
    // Closed again and discarded, it goes.
    ModalAnswer discard(
        [](QWidget* box) {
          QTest::mouseClick(static_cast<QMessageBox*>(box)->button(QMessageBox::Discard), Qt::LeftButton);
        },
        "QMessageBox");
    QTest::mouseClick(tabCloseButton(editor), Qt::LeftButton);
    ASSERT_TRUE(discard.shown());
    EXPECT_TRUE(waitUntil([&] { return page.isNull() || mWidget->getTabWidget()->indexOf(page) < 0; }));
  }
}

// An author who renames an element, then starts a new one (or closes the tab) and discards the
// rename leaves the element as the server holds it: the other views show the name it had, and
// a later save of everything sends nothing of it.
TEST_F(TvsQCWBAuthoringTest, DiscardedChangesLeaveTheElementAsTheServerHoldsIt)
{
  struct Case
  {
    const char* name;
    DataType kind;
    bool closeTab;
  };
  for (const Case& row :
       {Case{"scenario, new", DT_LEARNING_GRAPH, false}, Case{"objective, new", DT_SMART_LEARNING_ATOM, false},
        Case{"activity, new", DT_LEARNING_ACTION, false}, Case{"scenario, close", DT_LEARNING_GRAPH, true},
        Case{"objective, close", DT_SMART_LEARNING_ATOM, true}, Case{"activity, close", DT_LEARNING_ACTION, true}}) {
    SCOPED_TRACE(row.name);
    const QString id = row.kind == DT_LEARNING_GRAPH        ? graphId()
                       : row.kind == DT_SMART_LEARNING_ATOM ? atomId(0)
                                                            : actionId(0);
    auto* editor = open(row.kind, id);
    ASSERT_NE(editor, nullptr);
    const QString original = labelText(editor, "mNameWidget");
    rename(editor, QStringLiteral("Discarded name"));
    ASSERT_TRUE(waitUntil([&] { return editor->hasUnsavedChanges(); }));
    ModalAnswer discard(
        [](QWidget* box) {
          QTest::mouseClick(static_cast<QMessageBox*>(box)->button(QMessageBox::Discard), Qt::LeftButton);
        },
        "QMessageBox");
    if (row.closeTab)
      QTest::mouseClick(tabCloseButton(editor), Qt::LeftButton);
    else
      clickChild(editor, "mNewButton");
    ASSERT_TRUE(discard.shown());
    const TvsQDataElement* element =
        row.kind == DT_LEARNING_GRAPH
            ? static_cast<const TvsQDataElement*>(mModel->getStore<TvsQLearningGraph>()->findLocalCopy(id))
        : row.kind == DT_SMART_LEARNING_ATOM
            ? static_cast<const TvsQDataElement*>(mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(id))
            : static_cast<const TvsQDataElement*>(mModel->getStore<TvsQLearningAction>()->findLocalCopy(id));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getName(), original);
    EXPECT_FALSE(row.kind == DT_LEARNING_GRAPH        ? mModel->hasLocalChanges<TvsQLearningGraph>(id)
                 : row.kind == DT_SMART_LEARNING_ATOM ? mModel->hasLocalChanges<TvsQSmartLearningAtom>(id)
                                                      : mModel->hasLocalChanges<TvsQLearningAction>(id));
    mWidget->closeAllTabs();
  }
}

// The question on closing a renamed element's tab reads as one sentence in every language, the
// kind named as the sentence names it (it read "¿Desea guardar «Fractions» (Escenario de
// aprendizaje)?", the kind capitalised as in a title); the box's title names the kind as a
// title does.
TEST_F(TvsQCWBAuthoringTest, TheQuestionOnClosingReadsAsASentenceInEveryLanguage)
{
  struct Case
  {
    const char* language;
    DataType kind;
    const char* title;
    const char* question;
  };
  const Case cases[] = {
      {"English", DT_LEARNING_GRAPH, "Save Learning Scenario", "Do you want to save the Learning Scenario Fractions?"},
      {"English", DT_SMART_LEARNING_ATOM, "Save Learning Objective",
       "Do you want to save the Learning Objective Fractions?"},
      {"English", DT_LEARNING_ACTION, "Save learning activity", "Do you want to save the learning activity Fractions?"},
      {"French", DT_LEARNING_GRAPH, "Enregistrer : Scénario d'apprentissage",
       "Voulez-vous enregistrer le scénario d'apprentissage « Fractions » ?"},
      {"French", DT_SMART_LEARNING_ATOM, "Enregistrer : Objectif d'apprentissage",
       "Voulez-vous enregistrer l'objectif d'apprentissage « Fractions » ?"},
      {"French", DT_LEARNING_ACTION, "Enregistrer : activité d'apprentissage",
       "Voulez-vous enregistrer l'activité d'apprentissage « Fractions » ?"},
      {"Greek", DT_LEARNING_GRAPH, "Αποθήκευση: Σενάριο μάθησης",
       "Θέλετε να αποθηκεύσετε το σενάριο μάθησης «Fractions»;"},
      {"Greek", DT_SMART_LEARNING_ATOM, "Αποθήκευση: Μαθησιακός στόχος",
       "Θέλετε να αποθηκεύσετε τον μαθησιακό στόχο «Fractions»;"},
      {"Greek", DT_LEARNING_ACTION, "Αποθήκευση: μαθησιακή δραστηριότητα",
       "Θέλετε να αποθηκεύσετε τη μαθησιακή δραστηριότητα «Fractions»;"},
      {"Italian", DT_LEARNING_GRAPH, "Salva: Scenario di apprendimento",
       "Salvare lo scenario di apprendimento «Fractions»?"},
      {"Italian", DT_SMART_LEARNING_ATOM, "Salva: Obiettivo di apprendimento",
       "Salvare l'obiettivo di apprendimento «Fractions»?"},
      {"Italian", DT_LEARNING_ACTION, "Salva: attività di apprendimento",
       "Salvare l'attività di apprendimento «Fractions»?"},
      {"Spanish", DT_LEARNING_GRAPH, "Guardar: Escenario de aprendizaje",
       "¿Desea guardar el escenario de aprendizaje «Fractions»?"},
      {"Spanish", DT_SMART_LEARNING_ATOM, "Guardar: Objetivo de aprendizaje",
       "¿Desea guardar el objetivo de aprendizaje «Fractions»?"},
      {"Spanish", DT_LEARNING_ACTION, "Guardar: actividad de aprendizaje",
       "¿Desea guardar la actividad de aprendizaje «Fractions»?"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.language) + " " + std::to_string(int(row.kind)));
    Talvessa::Testing::SpokenLanguage language;
    language.speak(
        QStringLiteral(TVS_TRANSLATIONS_DIR), QLatin1String(row.language),
        {"TvsEditionToolsCommon", "TvsLearningGraphEditor", "TvsSmartLearningAtomEditor", "TvsLearningActionEditor"});
    auto* editor = open(row.kind, elementId(row.kind));
    ASSERT_NE(editor, nullptr);
    rename(editor, QStringLiteral("Fractions"));
    ASSERT_TRUE(waitUntil([&] { return editor->hasUnsavedChanges(); }));
    QString title;
    QString question;
    ModalAnswer cancel(
        [&](QWidget* box) {
          title = box->windowTitle();
          question = static_cast<QMessageBox*>(box)->text();
          QTest::mouseClick(static_cast<QMessageBox*>(box)->button(QMessageBox::Cancel), Qt::LeftButton);
        },
        "QMessageBox");
    QTest::mouseClick(tabCloseButton(editor), Qt::LeftButton);
    ASSERT_TRUE(cancel.shown());
    EXPECT_EQ(title.toStdString(), row.title);
    EXPECT_EQ(question.toStdString(), row.question);
    EXPECT_GE(mWidget->getTabWidget()->indexOf(editor), 0) << "Cancel keeps the tab";
    mWidget->closeAllTabs();
  }
}

// The close button of a tab behind the one in front: the question comes over the element it is
// about, which stays in front when the author cancels; a tab without changes closes from behind
// without coming to the front.
TEST_F(TvsQCWBAuthoringTest, ClosingATabBehindBringsItToTheFrontForTheQuestion)
{
  auto* atom = open(DT_SMART_LEARNING_ATOM, elementId(DT_SMART_LEARNING_ATOM));
  auto* graph = open(DT_LEARNING_GRAPH, elementId(DT_LEARNING_GRAPH));
  ASSERT_TRUE(atom && graph);
  mWidget->getTabWidget()->setCurrentWidget(atom);
  rename(atom, QStringLiteral("Fractions"));
  ASSERT_TRUE(waitUntil([&] { return atom->hasUnsavedChanges(); }));
  mWidget->getTabWidget()->setCurrentWidget(graph);
  QWidget* inFront = nullptr;
  ModalAnswer cancel(
      [&](QWidget* box) {
        inFront = mWidget->getTabWidget()->currentWidget();
        QTest::mouseClick(static_cast<QMessageBox*>(box)->button(QMessageBox::Cancel), Qt::LeftButton);
      },
      "QMessageBox");
  QTest::mouseClick(tabCloseButton(atom), Qt::LeftButton);
  ASSERT_TRUE(cancel.shown());
  EXPECT_EQ(inFront, atom);
  EXPECT_EQ(mWidget->getTabWidget()->currentWidget(), atom);

  // Nothing to ask: the tab behind goes, the one in front stays in front.
  auto* action = open(DT_LEARNING_ACTION, elementId(DT_LEARNING_ACTION));
  ASSERT_NE(action, nullptr);
  mWidget->getTabWidget()->setCurrentWidget(graph);
  QTest::mouseClick(tabCloseButton(action), Qt::LeftButton);
  EXPECT_LT(mWidget->getTabWidget()->indexOf(action), 0);
  EXPECT_EQ(mWidget->getTabWidget()->currentWidget(), graph);
  mWidget->closeAllTabs();
}

// The window's close asks the author; the main widget that goes afterwards asks nothing,
// whatever its editors hold (an unsaved rename, a save still on the way).
TEST_F(TvsQCWBAuthoringTest, TheMainWidgetGoesWithoutAskingItsEditors)
{
  auto* atom = open(DT_SMART_LEARNING_ATOM, atomId(0));
  auto* action = open(DT_LEARNING_ACTION, actionId(0));
  ASSERT_TRUE(atom && action);
  rename(atom, QStringLiteral("Renamed atom"));
  rename(action, QStringLiteral("Renamed action"));
  ASSERT_TRUE(waitUntil([&] { return atom->hasUnsavedChanges() && action->hasUnsavedChanges(); }));
  clickChild(action, "mSaveButton");
  ModalAnswer question(
      [](QWidget* box) {
        QTest::mouseClick(static_cast<QMessageBox*>(box)->button(QMessageBox::Discard), Qt::LeftButton);
      },
      "QMessageBox");
  QPointer<QWidget> shownAtom(atom);
  delete mWidget;
  mWidget = nullptr;
  EXPECT_FALSE(question.shown());
  EXPECT_TRUE(shownAtom.isNull());
}

// A tab named after an element of many words shortens its title to leave every tab in
// sight; the whole title shows as the tab's tooltip.
TEST_F(TvsQCWBAuthoringTest, ALongTitleLeavesEveryTabInSight)
{
  ASSERT_NE(open(DT_LEARNING_GRAPH, graphId()), nullptr);
  ASSERT_NE(open(DT_SMART_LEARNING_ATOM, atomId(0)), nullptr);
  auto* action = open(DT_LEARNING_ACTION, actionId(0));
  ASSERT_NE(action, nullptr);
  QString name;
  for (int i = 0; i < 6; ++i)
    name += QStringLiteral("Fold paper strips into halves and quarters, ");
  name = name.trimmed();
  rename(action, name);
  QTabBar* bar = mWidget->getTabWidget()->tabBar();
  const int index = mWidget->getTabWidget()->indexOf(action);
  ASSERT_TRUE(waitUntil([&] { return bar->tabToolTip(index).startsWith(name); }));
  QTest::qWait(50);
  for (QToolButton* arrow : bar->findChildren<QToolButton*>())
    EXPECT_FALSE(arrow->isVisible()) << "the tab bar scrolls";
  for (int i = 0; i < bar->count(); ++i)
    EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
  // Shortened, the title keeps its end: the kind and the unsaved mark, which the tooltip
  // shows too.
  ASSERT_TRUE(waitUntil([&] { return bar->tabText(index).endsWith(QStringLiteral(" *")); }));
  EXPECT_TRUE(bar->fontMetrics()
                  .elidedText(bar->tabText(index), bar->elideMode(), bar->tabRect(index).width() / 2)
                  .endsWith(QStringLiteral(" *")));
  EXPECT_TRUE(bar->tabToolTip(index).endsWith(QStringLiteral(" *")));
}

// The text a tab draws, shortened as the bar shortens it to the room the tab has.
QString drawnTabText(QTabBar* bar, int index)
{
  struct Access : QTabBar
  {
    using QTabBar::initStyleOption;
  };
  QStyleOptionTab option;
  (bar->*(&Access::initStyleOption))(&option, index);
  return option.text;
}

// The room the bar gives the tab's text.
int drawnTextRoom(QTabBar* bar, int index)
{
  struct Access : QTabBar
  {
    using QTabBar::initStyleOption;
  };
  QStyleOptionTab option;
  (bar->*(&Access::initStyleOption))(&option, index);
  return bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar).width();
}

// Tabs too narrow for their elements' long names shorten the name and keep the kind whole,
// in every language: the author tells a scenario's tab from an objective's (the tab read
// "Fractions:...(scenario)"). The whole title shows as the tab's tooltip.
TEST_F(TvsQCWBAuthoringTest, AShortenedTabTitleKeepsTheKindWhole)
{
  struct Case
  {
    const char* language;
    const char* scenario;
    const char* objective;
    const char* activity;
    // A rule of the tabs as the program's style gives them, and how much narrower it draws
    // their labels (padding and border on either side).
    const char* styleSheet;
    int labelInset;
  };
  const char* const styled = "QTabBar::tab { padding: 3px 5px; border: 1px solid gray; }";
  const Case cases[] = {
      {"English", " (Learning Scenario) *", " (Learning Objective) *", " (Learning activity) *", "", 0},
      {"Greek", " (σενάριο) *", " (στόχος) *", " (δραστηριότητα) *", "", 0},
      {"Spanish", " (escenario) *", " (objetivo) *", " (actividad) *", "", 0},
      {"English", " (Learning Scenario) *", " (Learning Objective) *", " (Learning activity) *", styled, 12},
      {"Spanish", " (escenario) *", " (objetivo) *", " (actividad) *", styled, 12},
  };
  QString name;
  for (int i = 0; i < 4; ++i)
    name += QStringLiteral("Fold paper strips into halves and quarters, ");
  name = name.trimmed();
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.language) + " " + row.styleSheet);
    mWidget->getTabWidget()->setStyleSheet(QString::fromLatin1(row.styleSheet));
    Talvessa::Testing::SpokenLanguage language;
    language.speak(QStringLiteral(TVS_TRANSLATIONS_DIR), QLatin1String(row.language),
                   {"TvsLearningGraphEditor", "TvsSmartLearningAtomEditor", "TvsLearningActionEditor"});
    const struct
    {
      DataType kind;
      QString id;
      const char* kindText;
    } editors[] = {{DT_LEARNING_GRAPH, graphId(), row.scenario},
                   {DT_SMART_LEARNING_ATOM, atomId(0), row.objective},
                   {DT_SMART_LEARNING_ATOM, atomId(1), row.objective},
                   {DT_LEARNING_ACTION, actionId(0), row.activity},
                   {DT_LEARNING_ACTION, actionId(1), row.activity}};
    QList<QWidget*> opened;
    for (const auto& editor : editors) {
      opened.append(open(editor.kind, editor.id));
      ASSERT_NE(opened.last(), nullptr);
      rename(opened.last(), name);
    }
    QTabBar* bar = mWidget->getTabWidget()->tabBar();
    // What each tab draws, once its whole title is in its tooltip.
    const auto drawnTitles = [&]() {
      QStringList drawn;
      for (int i = 0; i < opened.size(); ++i) {
        const QString whole = name + QString::fromUtf8(editors[i].kindText);
        const int index = mWidget->getTabWidget()->indexOf(opened[i]);
        EXPECT_TRUE(waitUntil([&] { return Talvessa::Testing::shownToolTip(bar->tabToolTip(index)) == whole; }))
            << bar->tabToolTip(index).toStdString();
        QTest::qWait(50);
        drawn.append(drawnTabText(bar, index));
        // Drawn in the style's narrower label, the title is not shortened again (in its middle).
        EXPECT_LE(bar->fontMetrics().size(Qt::TextShowMnemonic, drawn.last()).width(),
                  drawnTextRoom(bar, index) - row.labelInset)
            << drawn.last().toStdString();
        EXPECT_NE(drawn.last(), whole) << "a title that fits";
        EXPECT_TRUE(drawn.last().endsWith(QString::fromUtf8(editors[i].kindText))) << drawn.last().toStdString();
        // The name's beginning, then the ellipsis.
        const QString shownName = drawn.last().chopped(QString::fromUtf8(editors[i].kindText).size());
        EXPECT_TRUE(shownName.endsWith(QChar(0x2026)) && name.startsWith(shownName.chopped(1)))
            << drawn.last().toStdString();
      }
      for (int i = 0; i < bar->count(); ++i)
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
      return drawn;
    };
    // Five tabs share the window's width; a wider window gives the names more room, and the
    // window narrowed again shortens them as before.
    const QSize size = mWidget->size();
    const QStringList narrow = drawnTitles();
    mWidget->resize(2 * size.width(), size.height());
    QTest::qWait(100);
    const QStringList wide = drawnTitles();
    mWidget->resize(size);
    QTest::qWait(100);
    EXPECT_EQ(drawnTitles().join('\n').toStdString(), narrow.join('\n').toStdString());
    for (int i = 0; i < narrow.size() && i < wide.size(); ++i)
      EXPECT_LT(narrow[i].size(), wide[i].size()) << narrow[i].toStdString();
    mWidget->getTabWidget()->setStyleSheet(QString());
    mWidget->closeAllTabs();
  }
}

// Ten tabs on a small screen share the bar evenly: no shortened title is much narrower than
// another tab's (a short one was down to "O…" while long ones kept their kind). Too narrow
// for a title's kind, a tab still shows whether its element holds unsaved changes (the tab
// read "Νέο σε…", its " *" gone with the kind), and a tab without changes shows no mark.
TEST_F(TvsQCWBAuthoringTest, TenTabsOnASmallScreenShareTheBarAndKeepTheUnsavedMark)
{
  const QString mark = QStringLiteral(" *");
  const char* const languages[] = {"Greek", "Italian", "English"};
  for (const char* language : languages) {
    SCOPED_TRACE(language);
    Talvessa::Testing::SpokenLanguage spoken;
    spoken.speak(QStringLiteral(TVS_TRANSLATIONS_DIR), QLatin1String(language),
                 {"TvsLearningGraphEditor", "TvsSmartLearningAtomEditor", "TvsLearningActionEditor"});
    mWidget->resize(1280, 720);
    QList<QWidget*> opened;
    const DataType kinds[] = {DT_LEARNING_GRAPH, DT_SMART_LEARNING_ATOM, DT_LEARNING_ACTION};
    for (const DataType kind : kinds)
      for (const QString& id : mIds[kind == DT_LEARNING_GRAPH        ? TvsContentStore::eLearningGraphs
                                    : kind == DT_SMART_LEARNING_ATOM ? TvsContentStore::eSmartLearningAtoms
                                                                     : TvsContentStore::eLearningActions])
        opened.append(open(kind, id));
    // New elements too, as the "+" menu starts them.
    for (const DataType kind : kinds) {
      mWidget->contentEditionRequestedSlot(kind, QString());
      opened.append(mWidget->getTabWidget()->currentWidget());
    }
    ASSERT_GE(opened.size(), 10);
    for (QWidget* editor : opened)
      ASSERT_TRUE(editor && waitUntil([&] { return !labelText(editor, "mNameWidget").isEmpty(); }));
    // A change in the first tab, in one in the middle and in the last (new) one.
    const QList<QWidget*> changed = {opened.first(), opened[opened.size() / 2], opened.last()};
    for (QWidget* editor : changed) {
      mWidget->getTabWidget()->setCurrentWidget(editor);
      rename(editor, QStringLiteral("Fractions 2"));
    }
    QTabBar* bar = mWidget->getTabWidget()->tabBar();
    for (QWidget* editor : changed)
      ASSERT_TRUE(waitUntil([&] { return bar->tabToolTip(mWidget->getTabWidget()->indexOf(editor)).endsWith(mark); }));
    // Every tab's mark follows its editor once the renames have reached the editors that list
    // the element renamed (the checks below say which way a mark that never does is wrong).
    waitUntil(
        [&] {
          for (QWidget* editor : opened) {
            const int index = mWidget->getTabWidget()->indexOf(editor);
            const bool unsaved = qobject_cast<TvsQContentEditorWidgetInterface*>(editor)->hasUnsavedChanges();
            if (drawnTabText(bar, index).endsWith(mark) != unsaved || bar->tabToolTip(index).endsWith(mark) != unsaved)
              return false;
          }
          return true;
        },
        5000);
    bool kindLeftOut = false;
    for (QWidget* editor : opened) {
      const int index = mWidget->getTabWidget()->indexOf(editor);
      const QString drawn = drawnTabText(bar, index);
      const QString whole = Talvessa::Testing::shownToolTip(bar->tabToolTip(index));
      kindLeftOut = kindLeftOut || !drawn.contains(whole.mid(whole.lastIndexOf(QStringLiteral(" ("))).left(4));
      // An activity renamed changes the objectives that list it too.
      const bool unsaved = qobject_cast<TvsQContentEditorWidgetInterface*>(editor)->hasUnsavedChanges();
      EXPECT_TRUE(unsaved || !changed.contains(editor));
      EXPECT_EQ(drawn.endsWith(mark), unsaved) << drawn.toStdString() << " for " << whole.toStdString();
      EXPECT_EQ(whole.endsWith(mark), unsaved) << whole.toStdString();
      EXPECT_LE(bar->fontMetrics().size(Qt::TextShowMnemonic, drawn).width(), drawnTextRoom(bar, index))
          << drawn.toStdString();
      EXPECT_TRUE(bar->rect().contains(bar->tabRect(index))) << drawn.toStdString();
    }
    // The case at hand: some tab had no room for its kind.
    EXPECT_TRUE(kindLeftOut);
    const QFontMetrics metrics = bar->fontMetrics();
    const auto drawnWidth = [&](QWidget* editor) {
      return metrics.size(Qt::TextShowMnemonic, drawnTabText(bar, mWidget->getTabWidget()->indexOf(editor))).width();
    };
    int widest = 0;
    for (QWidget* editor : opened)
      widest = std::max(widest, drawnWidth(editor));
    for (QWidget* editor : opened) {
      const int index = mWidget->getTabWidget()->indexOf(editor);
      const QString drawn = drawnTabText(bar, index);
      if (Talvessa::Testing::shownButtonText(drawn) != Talvessa::Testing::shownToolTip(bar->tabToolTip(index))) {
        EXPECT_GE(drawnWidth(editor), widest - metrics.horizontalAdvance(QStringLiteral("MMM")))
            << drawn.toStdString() << " beside a title " << widest << " pixels wide";
      }
    }
    mWidget->closeAllTabs();
  }
}

// A title that looks like HTML reads in the tab's tooltip as the author typed it (it showed a
// bold "x" for "Fractions & <b>x</b>").
// The tab reads the name as typed: its tooltip is no HTML, and its "&" is no shortcut mark (the
// tab lost it, underlining the letter after it).
TEST_F(TvsQCWBAuthoringTest, ATitleThatLooksLikeHtmlReadsAsTypedInTheTabsTooltip)
{
  auto* action = open(DT_LEARNING_ACTION, actionId(0));
  ASSERT_NE(action, nullptr);
  const QString name = QStringLiteral("Fractions & <b>x</b>");
  rename(action, name);
  QTabBar* bar = mWidget->getTabWidget()->tabBar();
  const int index = mWidget->getTabWidget()->indexOf(action);
  const QString label = QStringLiteral("Fractions && <b>x</b>");
  ASSERT_TRUE(waitUntil([&] { return mWidget->getTabWidget()->tabText(index).startsWith(label); }));
  EXPECT_EQ(Talvessa::Testing::shownToolTip(bar->tabToolTip(index)),
            mWidget->getTabWidget()->tabText(index).replace(QStringLiteral("&&"), QStringLiteral("&")));
  EXPECT_TRUE(Talvessa::Testing::shownToolTip(bar->tabToolTip(index)).startsWith(name));
}

// ---- Theme colours ----

// The semantic colours of the style parameters reach the nodes of their kind in every open
// scenario and activity, the scenario's goals and objectives and the activity's conditions and
// materials, and follow the parameters when they change; a parameter that holds no colour
// leaves the editor's own colour.
TEST_F(TvsQCWBAuthoringTest, TheSemanticColoursReachTheNodesOfTheirKindAndFollowChanges)
{
  struct Row
  {
    const char* parameter;
    DataType editor;
    const char* nodeType;
    OvFoundation::OvColor first;
    OvFoundation::OvColor changed;
  };
  const Row rows[] = {
      {"LearningGoal", DT_LEARNING_GRAPH, "LEARNING_GOAL", {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f, 1.0f}},
      {"SmartLearningAtom", DT_LEARNING_GRAPH, "SLA", {0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}},
      {"MaterializationCondition", DT_LEARNING_ACTION, "CONDITION", {1.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f}},
      {"LearningMaterial", DT_LEARNING_ACTION, "LEARNING_MATERIAL", {0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
  };
  OvApplication::OvStyleParameters* parameters = OvApplication::OvStyleParameters::create("theme");
  ASSERT_TRUE(parameters->insertParamsCategory("Semantic", "Semantic"));
  for (const Row& row : rows)
    ASSERT_TRUE(parameters->insertColorParam(row.parameter, "", row.first, false, true, true, "Semantic"));
  mWidget->setStyleParameters(parameters, QString());
  QWidget* graph = open(DT_LEARNING_GRAPH, graphId());
  QWidget* action = open(DT_LEARNING_ACTION, actionId(0));
  ASSERT_TRUE(graph && action);

  // The fills of the nodes of that kind in the editor's graph views, once it shows some.
  const auto fills = [&](const Row& row) {
    QList<QColor> found;
    waitUntil([&] {
      found.clear();
      for (auto* view :
           (row.editor == DT_LEARNING_GRAPH ? graph : action)->findChildren<OvApplication::OvQGraphEditorView*>())
        for (OvApplication::OvQGraphNode* node : view->getGraph()->getAllNodes())
          if (node->getData().toMap().value(QStringLiteral("Type")).toString() == QLatin1String(row.nodeType))
            found.append(node->getParams().shapeParams.fillColor);
      return !found.isEmpty();
    });
    return found;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.parameter);
    const QList<QColor> shown = fills(row);
    ASSERT_FALSE(shown.isEmpty());
    for (const QColor& colour : shown)
      EXPECT_EQ(colour, OvApplication::toQColor(row.first));
  }
  for (const Row& row : rows)
    parameters->setParamValue(OvFoundation::OvField(row.changed), row.parameter, "Semantic");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.parameter);
    for (const QColor& colour : fills(row))
      EXPECT_EQ(colour, OvApplication::toQColor(row.changed));
  }
  // A goal colour that is no colour: the goals keep the last one.
  ASSERT_TRUE(parameters->removeParam("LearningGoal", "Semantic"));
  ASSERT_TRUE(parameters->insertStringParam("LearningGoal", "", "red", true, "Semantic"));
  mWidget->applyStyleColors();
  for (const QColor& colour : fills(rows[0]))
    EXPECT_EQ(colour, OvApplication::toQColor(rows[0].changed));
  parameters->destroy();
  EXPECT_EQ(mWidget->getStyleParameters(), nullptr);
}

// ---- Creating from the context menu ----

// Each entry of the "+" tab's menu, chosen with the mouse, opens a new element of its kind in a
// tab of its own, current and before "+".
// The window opens on the editor its start names, on an element of the server or on a new
// one, instead of the workspace; a workspace button does the same for a new element.
TEST_F(TvsQCWBAuthoringTest, TheEditorNamedAtTheStartOrOnTheWorkspaceReplacesTheWorkspace)
{
  struct Row
  {
    const char* editor; // the start's editor name, or the workspace button pressed
    QString id;
    const char* editorClass;
  };
  const Row rows[] = {
      {"LG", graphId(), "Talvessa::TvsQLearningGraphEditorWidget"},
      {"SLA", atomId(0), "Talvessa::TvsQSmartLearningAtomEditorWidget"},
      {"LA", actionId(0), "Talvessa::TvsQLearningActionEditorWidget"},
      {"LA", QString(), "Talvessa::TvsQLearningActionEditorWidget"},
      {"mOpenSLAEditorButton", QString(), "Talvessa::TvsQSmartLearningAtomEditorWidget"},
  };
  auto* application = static_cast<TvsQFrontendApplication*>(QCoreApplication::instance());
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.editor) + " " + row.id.toStdString());
    const bool button = QByteArray(row.editor).startsWith("mOpen");
    TvsQCWBMainWindow window(mModel.get());
    ASSERT_EQ(window.initialize(application, button ? QString() : QLatin1String(row.editor), row.id), 0);
    window.resize(1366, 768);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTabWidget* tabs = window.getMainWidget()->getTabWidget();
    if (button) {
      auto* pressed = window.getWorkspace()->findChild<QPushButton*>(QLatin1String(row.editor));
      ASSERT_NE(pressed, nullptr);
      QTest::mouseClick(pressed, Qt::LeftButton);
    }
    ASSERT_EQ(tabs->count(), 2);
    QWidget* editor = tabs->widget(0);
    EXPECT_TRUE(editor->inherits(row.editorClass)) << editor->metaObject()->className();
    EXPECT_EQ(tabs->currentWidget(), editor);
    EXPECT_EQ(tabs->indexOf(window.getWorkspace()), -1);
    EXPECT_TRUE(tabs->tabBar()->isVisible());
    auto* content = qobject_cast<TvsQContentEditorWidgetInterface*>(editor);
    ASSERT_NE(content, nullptr);
    if (!row.id.isEmpty())
      EXPECT_TRUE(waitUntil([&] { return content->getContentId() == row.id; }));
    else
      for (const QStringList& ids : mIds)
        EXPECT_FALSE(ids.contains(content->getContentId())) << "a new element, none of the server's";
    window.releaseMainWidget();
  }
}

TEST_F(TvsQCWBAuthoringTest, EachEntryOfThePlusMenuStartsANewElementOfItsKind)
{
  struct Row
  {
    const char* entry;
    const char* editorClass;
    const char* title;
  };
  const Row rows[] = {
      {"Open Learning Scenario Editor", "Talvessa::TvsQLearningGraphEditorWidget",
       "New Learning Scenario (Learning Scenario)"},
      {"Open Learning Objective Editor", "Talvessa::TvsQSmartLearningAtomEditorWidget",
       "New Learning Objective (Learning Objective)"},
      {"Open Learning Activity Editor", "Talvessa::TvsQLearningActionEditorWidget",
       "New Learning Activity (Learning Activity)"},
  };
  QTabWidget* tabs = mWidget->getTabWidget();
  QTabBar* bar = tabs->tabBar();
  auto* open = mWidget->findChild<QMenu*>();
  ASSERT_EQ(open, mWidget->getContextMenu());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry);
    const int before = tabs->count();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(before - 1).center());
    ASSERT_TRUE(waitUntil([&] { return open->isVisible(); }));
    QAction* chosen = nullptr;
    for (QAction* action : open->actions())
      if (action->text() == QLatin1String(row.entry))
        chosen = action;
    ASSERT_NE(chosen, nullptr);
    QTest::mouseClick(open, Qt::LeftButton, Qt::NoModifier, open->actionGeometry(chosen).center());
    ASSERT_EQ(tabs->count(), before + 1);
    QWidget* editor = tabs->currentWidget();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->inherits(row.editorClass)) << editor->metaObject()->className();
    EXPECT_EQ(tabs->indexOf(editor), before - 1) << "before \"+\"";
    EXPECT_TRUE(waitUntil([&] {
      return Talvessa::Testing::shownToolTip(bar->tabToolTip(tabs->indexOf(editor))) == row.title;
    })) << bar->tabToolTip(tabs->indexOf(editor)).toStdString();
    EXPECT_FALSE(open->isVisible());
    mWidget->closeTab(editor, false);
  }
}

// The author starts a new element from "+" and, before giving it anything, opens from its Open
// dialog an element that another tab shows: that tab comes to the front and the new, empty one
// goes, without a question. A new tab the author typed a name in stays with the edit open as it
// was; one the author renamed stays with the name and its unsaved mark.
TEST_F(TvsQCWBAuthoringTest, ANewTabLeftUntouchedForAnotherElementCloses)
{
  enum Gesture
  {
    Untouched,
    NameTyped,
    Renamed
  };
  struct Row
  {
    const char* name;
    DataType kind;
    Gesture gesture;
  };
  const Row rows[] = {{"activity untouched", DT_LEARNING_ACTION, Untouched},
                      {"objective untouched", DT_SMART_LEARNING_ATOM, Untouched},
                      {"scenario untouched", DT_LEARNING_GRAPH, Untouched},
                      {"activity with a name typed", DT_LEARNING_ACTION, NameTyped},
                      {"objective renamed", DT_SMART_LEARNING_ATOM, Renamed},
                      {"scenario with a name typed", DT_LEARNING_GRAPH, NameTyped}};
  QTabWidget* tabs = mWidget->getTabWidget();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString name = held(row.kind, elementId(row.kind)).first;
    QWidget* shown = open(row.kind, elementId(row.kind));
    ASSERT_NE(shown, nullptr);
    const int before = tabs->count();
    QWidget* fresh = startNew(row.kind);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, shown);
    ASSERT_EQ(tabs->count(), before + 1);
    ASSERT_TRUE(waitUntil([&] { return !labelText(fresh, "mNameWidget").isEmpty(); }));
    const QString typed = QStringLiteral("Typed by the author");
    QLineEdit* edit = nullptr;
    if (row.gesture == NameTyped)
      ASSERT_NE(edit = startEdit(fresh, "mNameWidget", typed), nullptr);
    else if (row.gesture == Renamed)
      rename(fresh, typed);

    ModalAnswer list([&](QWidget* dialog) { chooseInList(dialog, name); }, "Talvessa::TvsQDataElementListDialog");
    ModalAnswer question([](QWidget* box) { Talvessa::Testing::clickButton(box, QStringLiteral("Cancel")); },
                         "QMessageBox");
    clickChild(fresh, "mOpenButton");
    ASSERT_TRUE(list.shown());
    ASSERT_TRUE(waitUntil([&] { return tabs->currentWidget() == shown; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(question.shown());
    auto* editor = static_cast<TvsQContentEditorWidgetInterface*>(fresh);
    if (row.gesture == Untouched) {
      EXPECT_EQ(tabs->indexOf(fresh), -1);
      EXPECT_EQ(tabs->count(), before);
    } else if (row.gesture == NameTyped) {
      EXPECT_NE(tabs->indexOf(fresh), -1);
      EXPECT_TRUE(edit->isVisibleTo(fresh));
      EXPECT_EQ(edit->text(), typed);
      mWidget->closeTab(fresh, false);
    } else {
      EXPECT_NE(tabs->indexOf(fresh), -1);
      EXPECT_EQ(labelText(fresh, "mNameWidget"), typed);
      EXPECT_TRUE(editor->hasUnsavedChanges());
      EXPECT_TRUE(waitUntil([&] { return tabText(fresh).endsWith(TvsQCWBMainWidget::cUnsavedMark); }));
      mWidget->closeTab(fresh, false);
    }
    mWidget->closeTab(shown, false);
  }
}

// A scenario's browser keeps its share of the editor beside the drawing whatever the names of
// the objectives it lists: a long one is shortened in its row, whole in its tooltip.
TEST_F(TvsQCWBAuthoringTest, ALongObjectiveNameLeavesTheScenariosBrowserItsWidth)
{
  QString longName;
  for (int i = 0; i < 4; ++i)
    longName += QStringLiteral("Halves and quarters of a whole, ");
  longName += QStringLiteral("then eighths");
  const QStringList ids = mIds[TvsContentStore::eSmartLearningAtoms];
  QList<QJsonObject> atoms;
  for (const QString& id : ids)
    atoms.append(mServer.element(TvsTestContentServer::SmartLearningAtoms, id));
  const auto panelWidth = [](QWidget* editor) {
    QWidget* panel = editor->findChild<QWidget*>(QStringLiteral("mLeftPanel"));
    return panel != nullptr ? panel->width() : -1;
  };

  // The width the browser has in a new scenario's tab, with no objective on the server.
  for (const QString& id : ids)
    mServer.removeElement(TvsTestContentServer::SmartLearningAtoms, id);
  QWidget* empty = startNew(DT_LEARNING_GRAPH);
  ASSERT_NE(empty, nullptr);
  ASSERT_TRUE(waitUntil([&] { return serverIdle() && mServer.requestCount() > 0; }));
  QCoreApplication::processEvents();
  const int given = panelWidth(empty);
  mWidget->closeTab(empty, false);

  // The objectives back, one of them with a long name, listed beside the sample's scenario.
  for (int i = 0; i < atoms.size(); ++i) {
    if (i == 1)
      atoms[i].insert(QStringLiteral("SLA_NAME"), longName);
    mServer.setElement(TvsTestContentServer::SmartLearningAtoms, atoms[i]);
  }
  QWidget* graph = open(DT_LEARNING_GRAPH, graphId());
  ASSERT_NE(graph, nullptr);
  auto* rows = graph->findChild<QListWidget*>(QStringLiteral("mListWidget"));
  ASSERT_NE(rows, nullptr);
  TvsQDataElementListItemWidget* shortened = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    shortened = nullptr;
    for (int i = 0; i < rows->count(); ++i)
      if (auto* row = qobject_cast<TvsQDataElementListItemWidget*>(rows->itemWidget(rows->item(i))))
        if (row->getDisplayedLabel() == longName)
          shortened = row;
    return rows->count() == ids.size() && shortened != nullptr && serverIdle();
  }));
  QCoreApplication::processEvents();
  EXPECT_EQ(panelWidth(graph), given);
  auto* label = shortened->findChild<QLabel*>(QStringLiteral("mNameLabel"));
  EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
  EXPECT_EQ(Talvessa::Testing::shownToolTip(label->toolTip()), longName);
  EXPECT_LE(label->mapTo(rows->viewport(), QPoint(label->width(), 0)).x(), rows->viewport()->width());
  mWidget->closeTab(graph, false);
}

// Without the mouse: the arrows of the focused tab bar, or Ctrl+Tab from inside the editor, go
// to "+", which opens its menu there as a click does; the editor stays current. Escape closes
// the menu; Down and Return choose an entry, and the keyboard goes on in the editor opened.
TEST_F(TvsQCWBAuthoringTest, TheKeyboardReachesThePlusMenuAndStartsANewElement)
{
  auto* atom = open(DT_SMART_LEARNING_ATOM, atomId(0));
  ASSERT_NE(atom, nullptr);
  QTabWidget* tabs = mWidget->getTabWidget();
  QTabBar* bar = tabs->tabBar();
  QMenu* menu = mWidget->getContextMenu();
  QApplication::setActiveWindow(mWidget->window());
  ASSERT_TRUE(QTest::qWaitForWindowActive(mWidget->window()));

  struct Way
  {
    const char* name;
    std::function<void()> press;
  };
  const Way ways[] = {
      {"Right on the tab bar",
       [&] {
         bar->setFocus(Qt::TabFocusReason);
         QTest::keyClick(bar, Qt::Key_Right);
       }},
      {"Ctrl+Tab in the editor",
       [&] {
         QWidget* inside = nullptr;
         for (QLineEdit* edit : atom->findChildren<QLineEdit*>())
           if (!inside && edit->isVisible())
             inside = edit;
         ASSERT_NE(inside, nullptr);
         inside->setFocus(Qt::TabFocusReason);
         QTest::keyClick(inside, Qt::Key_Tab, Qt::ControlModifier);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    way.press();
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    EXPECT_EQ(tabs->currentWidget(), atom);
    // Under "+", not wherever the pointer happens to be.
    const QRect plus(bar->mapToGlobal(bar->tabRect(tabs->count() - 1).topLeft()),
                     bar->tabRect(tabs->count() - 1).size());
    EXPECT_LE(qAbs(menu->geometry().left() - plus.left()), plus.width()) << menu->geometry().left();
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !menu->isVisible(); }));
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->currentWidget(), atom);
    QTest::qWait(50);
  }

  // Selecting "+" in code falls back without the menu.
  QTest::qWait(50);
  tabs->setCurrentIndex(tabs->count() - 1);
  QTest::qWait(50);
  EXPECT_FALSE(menu->isVisible());
  EXPECT_EQ(tabs->currentWidget(), atom);

  // Down twice and Return: the second entry, a new learning objective.
  bar->setFocus(Qt::TabFocusReason);
  QTest::keyClick(bar, Qt::Key_Right);
  ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Return);
  ASSERT_EQ(tabs->count(), 3);
  QWidget* created = tabs->currentWidget();
  ASSERT_NE(created, atom);
  EXPECT_TRUE(created->inherits("Talvessa::TvsQSmartLearningAtomEditorWidget")) << created->metaObject()->className();
  EXPECT_FALSE(menu->isVisible());
  // The keyboard is in the new editor, on its first button, not back at the window's first.
  QWidget* window = mWidget->window();
  EXPECT_TRUE(waitUntil([&] { return window->focusWidget() == created->findChild<QPushButton*>("mNewButton"); }))
      << (window->focusWidget() ? window->focusWidget()->objectName().toStdString() : std::string());
}

// Each creation gesture of the graph editors, cancelled in its dialog: nothing is created
// and nothing is marked changed.
TEST_F(TvsQCWBAuthoringTest, CancellingACreateDialogLeavesTheGraphAsItWas)
{
  struct Row
  {
    const char* name;
    DataType kind;
    const char* entry;
    const char* dialogClass;
  };
  const Row rows[] = {
      {"learning objective", DT_LEARNING_GRAPH, "Create Learning objective", "QInputDialog"},
      {"learning goal", DT_LEARNING_GRAPH, "Create Learning Goal", "QInputDialog"},
      {"condition", DT_LEARNING_ACTION, "Create Condition", "Talvessa::TvsQLAMConditionsEditorDialog"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto* editor = open(row.kind, row.kind == DT_LEARNING_GRAPH ? graphId() : actionId(0));
    ASSERT_NE(editor, nullptr);
    const int nodesBefore = view(editor)->getGraph()->getAllNodes().size();
    const int atomsBefore = mModel->getStore<TvsQSmartLearningAtom>()->baseElements.size();
    ModalAnswer cancel(
        [](QWidget* dialog) {
          if (auto* input = qobject_cast<QInputDialog*>(dialog))
            input->reject();
          else
            Talvessa::Testing::pressButton(dialog, "mCancelButton");
        },
        row.dialogClass);
    Talvessa::Testing::MenuAnswer menu(QString::fromLatin1(row.entry));
    Talvessa::Testing::ViewDriver(view(editor)).rightClick(QPoint(8, 8));
    ASSERT_TRUE(menu.shown());
    ASSERT_TRUE(cancel.shown());
    QTest::qWait(50);
    EXPECT_EQ(view(editor)->getGraph()->getAllNodes().size(), nodesBefore);
    EXPECT_EQ(mModel->getStore<TvsQSmartLearningAtom>()->baseElements.size(), atomsBefore);
    EXPECT_FALSE(editor->hasUnsavedChanges());
  }
}

// Confirmed, the new objective carries the name typed, and saving the scenario stores it.
TEST_F(TvsQCWBAuthoringTest, ANewObjectiveIsCreatedWithTheConfirmedNameAndSaved)
{
  auto* editor = open(DT_LEARNING_GRAPH, graphId());
  ASSERT_NE(editor, nullptr);
  const int nodesBefore = view(editor)->getGraph()->getAllNodes().size();
  ModalAnswer name(
      [](QWidget* dialog) {
        auto* input = static_cast<QInputDialog*>(dialog);
        auto* line = input->findChild<QLineEdit*>();
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("Thirds"));
        QTest::keyClick(line, Qt::Key_Return);
      },
      "QInputDialog");
  Talvessa::Testing::MenuAnswer menu(QStringLiteral("Create Learning objective"));
  Talvessa::Testing::ViewDriver(view(editor)).rightClick(QPoint(8, 8));
  ASSERT_TRUE(name.shown());
  ASSERT_EQ(view(editor)->getGraph()->getAllNodes().size(), nodesBefore + 1);
  EXPECT_TRUE(editor->hasUnsavedChanges());

  mServer.clearRequests();
  clickChild(editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&] { return !sent("POST").isEmpty() && !sent("PUT").isEmpty(); }));
  EXPECT_TRUE(sent("POST")[0].path.startsWith("/sla/")) << sent("POST")[0].path.constData();
  EXPECT_TRUE(sent("POST")[0].body.contains("Thirds"));
}

// The new objective's creation is refused while the scenario is taken: the author reads the
// refusal (the scenario's reply alone said "SUCCESS"), the scenario's tab stays marked, and the
// next Save creates the objective.
TEST_F(TvsQCWBAuthoringTest, ARefusedNewObjectiveKeepsTheScenariosTabMarkedUntilSaved)
{
  auto* editor = open(DT_LEARNING_GRAPH, graphId());
  ASSERT_NE(editor, nullptr);
  ModalAnswer name(
      [](QWidget* dialog) {
        auto* line = static_cast<QInputDialog*>(dialog)->findChild<QLineEdit*>();
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("Thirds"));
        QTest::keyClick(line, Qt::Key_Return);
      },
      "QInputDialog");
  Talvessa::Testing::MenuAnswer menu(QStringLiteral("Create Learning objective"));
  Talvessa::Testing::ViewDriver(view(editor)).rightClick(QPoint(8, 8));
  ASSERT_TRUE(name.shown());
  const auto notice = [this]() {
    const TvsQNotifyDialog* popup = mWidget->getNotice();
    return popup != nullptr && popup->isVisible()
               ? popup->findChild<QLabel*>(QStringLiteral("mNotificationText"))->text()
               : QString();
  };

  mServer.clearRequests();
  mServer.failNext("POST", 500, "{}", "/sla");
  clickChild(editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&] { return !notice().isEmpty(); }));
  EXPECT_EQ(notice(), QStringLiteral("FAILURE: Thirds has not been saved on server (HTTP 500 Internal Server Error)"));
  EXPECT_EQ(sent("PUT").size(), 1);
  QTest::qWait(400);
  EXPECT_TRUE(tabText(editor).endsWith(TvsQCWBMainWidget::cUnsavedMark)) << tabText(editor).toStdString();

  mWidget->getNotice()->hide();
  mServer.clearRequests();
  clickChild(editor, "mSaveButton");
  ASSERT_TRUE(waitUntil([&] { return !notice().isEmpty(); }));
  EXPECT_TRUE(notice().startsWith(QStringLiteral("SUCCESS: "))) << notice().toStdString();
  ASSERT_EQ(sent("POST").size(), 1);
  EXPECT_TRUE(sent("POST")[0].body.contains("Thirds"));
  EXPECT_TRUE(waitUntil([&] { return !tabText(editor).endsWith(TvsQCWBMainWidget::cUnsavedMark); }));
}

// ---- The notice after a save ----

// The author saves, then at once ticks a category: the tick is made, the activity is
// changed, and the notice sits clear of the tabs.
TEST_F(TvsQCWBAuthoringTest, TheClickAfterASaveReachesTheWindowBeneathTheNotice)
{
  QWidget* action = open(DT_LEARNING_ACTION, actionId(0));
  ASSERT_NE(action, nullptr);
  rename(action, QStringLiteral("Fold and compare"));
  clickChild(action, "mSaveButton");
  const TvsQNotifyDialog* notice = mWidget->getNotice();
  ASSERT_TRUE(waitUntil([&] { return notice->isVisible(); }));
  ASSERT_TRUE(waitUntil([&] { return !mModel->hasLocalChanges<TvsQLearningAction>(actionId(0)); }));
  ASSERT_TRUE(notice->isVisible());
  const QTabBar* tabs = mWidget->getTabWidget()->tabBar();
  EXPECT_FALSE(QRect(tabs->mapToGlobal(QPoint()), tabs->size()).intersects(notice->frameGeometry()));

  auto* tree = action->findChild<QTreeWidget*>(QStringLiteral("mLearningActionTree"));
  ASSERT_NE(tree, nullptr);
  QTreeWidgetItem* item = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
    if ((*it)->childCount() == 0 && (*it)->checkState(0) == Qt::Unchecked)
      item = *it;
  ASSERT_NE(item, nullptr);
  tree->scrollToItem(item);
  clickThroughTheWindow(tree->viewport(), Talvessa::Testing::checkBoxCentre(tree, item));
  EXPECT_EQ(item->checkState(0), Qt::Checked) << item->text(0).toStdString();
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(actionId(0)));
}

// ---- Edges the rules refuse ----

// Each join the rules or the drawing refuse: nothing is drawn, and a tool tip where the edge
// was dropped says why.
TEST_F(TvsQCWBAuthoringTest, ARefusedEdgeSaysWhyWhereItWasDropped)
{
  struct Row
  {
    const char* name;
    DataType kind;
    const char* from; // a text the node shows
    const char* to;
    const char* reason;
  };
  // The audio material comes last: it is added where the fraction wall may stand.
  const Row rows[] = {
      {"a condition and a material joined already", DT_LEARNING_ACTION, "Hearing impairment", "Fraction wall",
       "No edge: these two are joined already."},
      {"into an objective", DT_LEARNING_GRAPH, "Add fractions", "Halves and quarters",
       "No edge: an edge may leave a Learning objective but never end on one."},
      {"an objective and a goal joined already", DT_LEARNING_GRAPH, "Halves and quarters", "Compare fractions",
       "No edge: these two are joined already."},
      {"an audio material for hearing-impaired learners", DT_LEARNING_ACTION, "Hearing impairment",
       "Pizza fractions video",
       "No edge: learners with Hearing impairment cannot use \"Pizza fractions video\", which needs Audio."},
  };
  // "Fold paper strips" holds a condition for hearing-impaired learners joined to the fraction
  // wall; the author adds the audio material from the browser when the row needs it.
  QWidget* action = open(DT_LEARNING_ACTION, actionId(0));
  QWidget* graph = open(DT_LEARNING_GRAPH, graphId());
  ASSERT_TRUE(action && graph);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QWidget* editor = row.kind == DT_LEARNING_ACTION ? action : graph;
    mWidget->getTabWidget()->setCurrentWidget(editor);
    if (row.to == QLatin1String("Pizza fractions video")) {
      auto* browser = action->findChild<QWidget*>(QStringLiteral("mLearningMaterialBrowser"));
      ASSERT_NE(browser, nullptr);
      chooseInList(browser, QStringLiteral("Pizza fractions video"));
    }
    OvApplication::OvQGraphEditorView* graphView = view(editor);
    OvApplication::OvQGraphNode* from = nullptr;
    OvApplication::OvQGraphNode* to = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      for (OvApplication::OvQGraphNode* node : graphView->getGraph()->getAllNodes()) {
        const QString text = node->getParams().shapeParams.text;
        if (text.contains(QLatin1String(row.from)))
          from = node;
        else if (text.contains(QLatin1String(row.to)))
          to = node;
      }
      return from && to;
    }));
    const int edgesBefore = graphView->getGraph()->getAllEdges().size();
    QToolTip::hideText();
    ASSERT_TRUE(waitUntil([] { return !QToolTip::isVisible(); }));
    Talvessa::Testing::ViewDriver driver(graphView);
    driver.rightDrag(driver.at(from), driver.at(to));
    EXPECT_EQ(graphView->getGraph()->getAllEdges().size(), edgesBefore);
    EXPECT_FALSE(editor->findChild<QInputDialog*>());
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), row.reason);
  }
  QToolTip::hideText();
}

// ---- Keys of a title or description edit ----

TEST_F(TvsQCWBAuthoringTest, EnterCommitsATitleOrDescriptionEditAndEscapeCancelsIt)
{
  struct Row
  {
    const char* name;
    const char* widget;
    Qt::Key key;
    bool kept;
  };
  const Row rows[] = {
      {"Enter on the title", "mNameWidget", Qt::Key_Return, true},
      {"Escape on the description", "mDescriptionWidget", Qt::Key_Escape, false},
      {"Escape on the title", "mNameWidget", Qt::Key_Escape, false},
      {"Enter on the description", "mDescriptionWidget", Qt::Key_Enter, true},
  };
  QWidget* atom = open(DT_SMART_LEARNING_ATOM, atomId(0));
  ASSERT_NE(atom, nullptr);
  QStringList shown = {labelText(atom, "mNameWidget"), labelText(atom, "mDescriptionWidget")};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString typed = QStringLiteral("Typed: ") + QLatin1String(row.name);
    QLineEdit* line = startEdit(atom, row.widget, typed);
    ASSERT_NE(line, nullptr);
    QTest::keyClick(line, row.key);
    EXPECT_FALSE(line->isVisible());
    QString& expected = shown[row.widget == QLatin1String("mNameWidget") ? 0 : 1];
    if (row.kept)
      expected = typed;
    EXPECT_EQ(labelText(atom, row.widget), expected);
    // The tab stays open: Escape closes nothing but the edit.
    EXPECT_NE(mWidget->findEditorWidget(atomId(0)), nullptr);
  }

  mServer.clearRequests();
  clickChild(atom, "mSaveButton");
  ASSERT_TRUE(waitUntil([&] { return !sent("PUT").isEmpty(); }));
  const QByteArray body = sent("PUT")[0].body;
  EXPECT_TRUE(body.contains("Typed: Enter on the title"));
  EXPECT_TRUE(body.contains("Typed: Enter on the description"));
  EXPECT_FALSE(body.contains("Escape"));
}

// ---- An edit still open ----

// Where the author has typed, the edit left open: a label of the editor's header, or the name
// of the objective's first activity in its list.
struct OpenEditCase
{
  const char* name;
  DataType kind;
  const char* label;
  bool activityRow;
};

// The editor's Save (or its save to a file) takes what is typed in an edit still open, as if
// its OK button had been pressed: the server then holds it, and the edit is closed.
TEST_F(TvsQCWBAuthoringTest, SavingTakesWhatIsTypedInAnOpenEdit)
{
  struct Row : OpenEditCase
  {
    bool toFile;
  };
  const Row rows[] = {
      {{"scenario name", DT_LEARNING_GRAPH, "mNameWidget", false}, false},
      {{"scenario description", DT_LEARNING_GRAPH, "mDescriptionWidget", false}, false},
      {{"objective name", DT_SMART_LEARNING_ATOM, "mNameWidget", false}, false},
      {{"objective description", DT_SMART_LEARNING_ATOM, "mDescriptionWidget", false}, false},
      {{"objective's activity", DT_SMART_LEARNING_ATOM, "mNameWidget", true}, false},
      {{"activity name", DT_LEARNING_ACTION, "mNameWidget", false}, false},
      {{"activity description", DT_LEARNING_ACTION, "mDescriptionWidget", false}, false},
      {{"scenario name, to a file", DT_LEARNING_GRAPH, "mNameWidget", false}, true},
      {{"objective name, to a file", DT_SMART_LEARNING_ATOM, "mNameWidget", false}, true},
      {{"objective's activity, to a file", DT_SMART_LEARNING_ATOM, "mNameWidget", true}, true},
      {{"activity description, to a file", DT_LEARNING_ACTION, "mDescriptionWidget", false}, true},
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString typed = QStringLiteral("Typed, ") + QLatin1String(row.name);
    auto* editor = open(row.kind, elementId(row.kind));
    ASSERT_NE(editor, nullptr);
    const EditPlace place = editPlace(editor, row.kind, row.activityRow);
    ASSERT_NE(place.owner, nullptr);
    QLineEdit* line = startEdit(place.owner, row.label, typed);
    ASSERT_NE(line, nullptr);
    mServer.clearRequests();
    if (row.toFile) {
      // Each under the extension of its editor's one filter.
      const QString path = folder.filePath(
          QStringLiteral("saved-%1.%2")
              .arg(&row - rows)
              .arg(row.kind == DT_LEARNING_GRAPH ? QStringLiteral("graphson") : QStringLiteral("json")));
      Talvessa::Testing::saveThroughFileDialog(editor->findChild<QPushButton*>(QStringLiteral("mSaveFileButton")),
                                               path);
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_TRUE(file.readAll().contains(typed.toUtf8()));
    } else {
      clickChild(editor, "mSaveButton");
      ASSERT_TRUE(waitUntil([&] { return !sent("PUT").isEmpty() && serverIdle() && !editor->hasUnsavedChanges(); }));
      EXPECT_EQ(heldText(held(place.kind, place.id), row.label), typed);
    }
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(labelText(place.owner, row.label), typed);
    mWidget->closeAllTabs();
  }
}

// Closing the tab or the window, or leaving the element for another (New, Open, a file), asks
// about what is typed in an edit still open, under the name typed; Discard drops it, and the
// element is as the server holds it.
TEST_F(TvsQCWBAuthoringTest, ClosingOrLeavingAsksAboutWhatIsTypedInAnOpenEdit)
{
  enum How
  {
    CloseTab,
    New,
    OpenAnother,
    OpenFile,
    CloseWindow
  };
  struct Row : OpenEditCase
  {
    How how;
  };
  const Row rows[] = {
      {{"scenario description, its tab closed", DT_LEARNING_GRAPH, "mDescriptionWidget", false}, CloseTab},
      {{"objective's activity, its tab closed", DT_SMART_LEARNING_ATOM, "mNameWidget", true}, CloseTab},
      {{"activity name, its tab closed", DT_LEARNING_ACTION, "mNameWidget", false}, CloseTab},
      {{"scenario name, New", DT_LEARNING_GRAPH, "mNameWidget", false}, New},
      {{"objective name, another opened", DT_SMART_LEARNING_ATOM, "mNameWidget", false}, OpenAnother},
      {{"objective's activity, another opened", DT_SMART_LEARNING_ATOM, "mNameWidget", true}, OpenAnother},
      {{"activity description, a file opened", DT_LEARNING_ACTION, "mDescriptionWidget", false}, OpenFile},
      {{"objective name, the window closed", DT_SMART_LEARNING_ATOM, "mNameWidget", false}, CloseWindow},
  };
  InAWindow inAWindow(*this, QSize(1366, 768));
  TvsQCWBMainWindow& window = inAWindow.window();
  // Another activity's file, for the file row.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("activity.json"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(mServer.element(TvsTestContentServer::LearningActions, actionId(1))).toJson());
  }

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString typed = QStringLiteral("Typed, ") + QLatin1String(row.name);
    auto* editor = open(row.kind, elementId(row.kind));
    ASSERT_NE(editor, nullptr);
    const EditPlace place = editPlace(editor, row.kind, row.activityRow);
    ASSERT_NE(place.owner, nullptr);
    const QPair<QString, QString> before = held(place.kind, place.id);
    ASSERT_EQ(held(place.kind, place.id, true), before);
    ASSERT_NE(startEdit(place.owner, row.label, typed), nullptr);

    QString question;
    ModalAnswer discard(
        [&](QWidget* box) {
          question = static_cast<QMessageBox*>(box)->text();
          QTest::mouseClick(static_cast<QMessageBox*>(box)->button(QMessageBox::Discard), Qt::LeftButton);
        },
        "QMessageBox");
    ModalAnswer list([this](QWidget* dialog) { chooseInList(dialog, QStringLiteral("Equivalent fractions")); },
                     "Talvessa::TvsQDataElementListDialog");
    ModalAnswer fileDialog([&](QWidget* dialog) { Talvessa::Testing::answerFileDialog(dialog, file); }, "QFileDialog");
    QPointer<QWidget> page(editor);
    mServer.clearRequests();
    switch (row.how) {
    case CloseTab:
      QTest::mouseClick(tabCloseButton(editor), Qt::LeftButton);
      break;
    case New:
      clickChild(editor, "mNewButton");
      break;
    case OpenAnother:
      clickChild(editor, "mOpenButton");
      ASSERT_TRUE(list.shown());
      break;
    case OpenFile:
      clickChild(editor, "mOpenFileButton");
      ASSERT_TRUE(fileDialog.shown());
      break;
    case CloseWindow:
      EXPECT_TRUE(window.close());
      break;
    }
    ASSERT_TRUE(discard.shown());
    // A question about the element names it as typed.
    if (row.label == QLatin1String("mNameWidget") && !row.activityRow) {
      EXPECT_TRUE(question.contains(typed)) << question.toStdString();
    }

    // Discarded: the element is as the server holds it, wherever it is shown, and nothing went.
    EXPECT_EQ(held(place.kind, place.id, true), before);
    QTest::qWait(100);
    EXPECT_TRUE(sent("PUT").isEmpty());
    switch (row.how) {
    case CloseTab:
      EXPECT_TRUE(waitUntil([&] { return page.isNull() || mWidget->getTabWidget()->indexOf(page) < 0; }));
      break;
    case New:
      EXPECT_EQ(labelText(editor, "mNameWidget"), QStringLiteral("New Learning Scenario"));
      break;
    case OpenAnother:
      EXPECT_TRUE(
          waitUntil([&] { return labelText(editor, "mNameWidget") == QStringLiteral("Equivalent fractions"); }));
      break;
    case OpenFile:
      EXPECT_EQ(labelText(editor, "mNameWidget"), held(DT_LEARNING_ACTION, actionId(1)).first);
      break;
    case CloseWindow:
      EXPECT_FALSE(window.isVisible());
      break;
    }
    mWidget->closeAllTabs();
  }
}

// "Save Everything (server)" takes what is typed in the edits still open in every editor,
// shown or in a tab behind: it sends them and says so, never that there is nothing to save.
TEST_F(TvsQCWBAuthoringTest, SavingEverythingTakesWhatIsTypedInOpenEdits)
{
  const OpenEditCase cases[] = {
      {"scenario description", DT_LEARNING_GRAPH, "mDescriptionWidget", false},
      {"objective's activity", DT_SMART_LEARNING_ATOM, "mNameWidget", true},
      {"activity description", DT_LEARNING_ACTION, "mDescriptionWidget", false},
  };
  QList<EditPlace> places;
  QList<QLineEdit*> lines;
  for (const OpenEditCase& row : cases) {
    SCOPED_TRACE(row.name);
    auto* editor = open(row.kind, elementId(row.kind));
    ASSERT_NE(editor, nullptr);
    places.append(editPlace(editor, row.kind, row.activityRow));
    ASSERT_NE(places.last().owner, nullptr);
    lines.append(startEdit(places.last().owner, row.label, QStringLiteral("Typed, ") + QLatin1String(row.name)));
    ASSERT_NE(lines.last(), nullptr);
  }
  mServer.clearRequests();
  QTest::mouseClick(mWidget->findChild<QPushButton*>(QStringLiteral("mSaveEverythingButton")), Qt::LeftButton);
  const TvsQNotifyDialog* notice = mWidget->getNotice();
  ASSERT_TRUE(waitUntil([&] { return notice->isVisible() && serverIdle(); }));
  EXPECT_NE(notice->findChild<QLabel*>(QStringLiteral("mNotificationText"))->text().toStdString(),
            "Save Everything: nothing to save.");
  for (int i = 0; i < places.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const QString typed = QStringLiteral("Typed, ") + QLatin1String(cases[i].name);
    EXPECT_TRUE(waitUntil([&] { return heldText(held(places[i].kind, places[i].id), cases[i].label) == typed; }));
    EXPECT_FALSE(lines[i]->isVisibleTo(places[i].owner));
  }
}

// Escape still drops what is typed: the editor's Save takes the edit left open beside it and
// not the one escaped, and a tab whose only edit was escaped closes without a question.
TEST_F(TvsQCWBAuthoringTest, EscapeStillDropsWhatIsTyped)
{
  struct Row : OpenEditCase
  {
    // The header's label whose edit is left open beside the escaped one.
    const char* kept;
  };
  const Row rows[] = {
      {{"scenario description", DT_LEARNING_GRAPH, "mDescriptionWidget", false}, "mNameWidget"},
      {{"objective's activity", DT_SMART_LEARNING_ATOM, "mNameWidget", true}, "mDescriptionWidget"},
      {{"activity name", DT_LEARNING_ACTION, "mNameWidget", false}, "mDescriptionWidget"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto* editor = open(row.kind, elementId(row.kind));
    ASSERT_NE(editor, nullptr);
    const EditPlace place = editPlace(editor, row.kind, row.activityRow);
    ASSERT_NE(place.owner, nullptr);
    const QString before = heldText(held(place.kind, place.id), row.label);
    QLineEdit* escaped = startEdit(place.owner, row.label, QStringLiteral("Escaped"));
    ASSERT_NE(escaped, nullptr);
    QTest::keyClick(escaped, Qt::Key_Escape);
    const QString kept = QStringLiteral("Kept, ") + QLatin1String(row.name);
    ASSERT_NE(startEdit(editor, row.kept, kept), nullptr);
    mServer.clearRequests();
    clickChild(editor, "mSaveButton");
    ASSERT_TRUE(waitUntil([&] { return !sent("PUT").isEmpty() && serverIdle() && !editor->hasUnsavedChanges(); }));
    EXPECT_EQ(heldText(held(row.kind, elementId(row.kind)), row.kept), kept);
    EXPECT_EQ(heldText(held(place.kind, place.id), row.label), before);
    EXPECT_EQ(labelText(place.owner, row.label), before);
    for (const TvsTestContentServer::ReceivedRequest& request : sent("PUT"))
      EXPECT_FALSE(request.body.contains("Escaped"));

    escaped = startEdit(place.owner, row.label, QStringLiteral("Escaped again"));
    ASSERT_NE(escaped, nullptr);
    QTest::keyClick(escaped, Qt::Key_Escape);
    ModalAnswer question([](QWidget* box) { static_cast<QMessageBox*>(box)->reject(); }, "QMessageBox");
    QPointer<QWidget> page(editor);
    QTest::mouseClick(tabCloseButton(editor), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return page.isNull() || mWidget->getTabWidget()->indexOf(page) < 0; }));
    EXPECT_FALSE(question.shown());
    EXPECT_EQ(heldText(held(place.kind, place.id, true), row.label), before);
    mWidget->closeAllTabs();
  }
}

// An objective on the server that has the scenario's identifier (two servers, one store): each
// opens in an editor of its own kind, and asking again for either goes to its own tab.
TEST_F(TvsQCWBAuthoringTest, ElementsOfTwoKindsWithOneIdentifierOpenInTabsOfTheirOwn)
{
  const QString sharedName = QStringLiteral("Objective with the scenario's identifier");
  QJsonObject atom = mServer.element(TvsTestContentServer::SmartLearningAtoms, atomId(0));
  ASSERT_FALSE(atom.isEmpty());
  atom[QStringLiteral("_id")] = graphId();
  atom[QStringLiteral("SLA_NAME")] = sharedName;
  mServer.setElement(TvsTestContentServer::SmartLearningAtoms, atom);
  QTabWidget* tabs = mWidget->getTabWidget();

  TvsQContentEditorWidgetInterface* graph = open(DT_LEARNING_GRAPH, graphId());
  ASSERT_NE(graph, nullptr);
  const QString graphName = labelText(graph, "mNameWidget");
  const int count = tabs->count() + 1;
  mWidget->contentEditionRequestedSlot(DT_SMART_LEARNING_ATOM, graphId());
  ASSERT_EQ(tabs->count(), count);
  auto* objective = qobject_cast<TvsQContentEditorWidgetInterface*>(tabs->currentWidget());
  ASSERT_NE(objective, nullptr);
  ASSERT_NE(objective, graph);
  EXPECT_TRUE(objective->inherits("Talvessa::TvsQSmartLearningAtomEditorWidget"))
      << objective->metaObject()->className();
  EXPECT_TRUE(waitUntil([&] { return labelText(objective, "mNameWidget") == sharedName; }))
      << labelText(objective, "mNameWidget").toStdString();
  EXPECT_EQ(mWidget->findEditorWidget(DT_LEARNING_GRAPH, graphId()), graph);
  EXPECT_EQ(mWidget->findEditorWidget(DT_SMART_LEARNING_ATOM, graphId()), objective);
  EXPECT_EQ(mWidget->findEditorWidget(DT_LEARNING_ACTION, graphId()), nullptr);

  const std::pair<DataType, QWidget*> requests[] = {
      {DT_LEARNING_GRAPH, graph}, {DT_SMART_LEARNING_ATOM, objective}, {DT_LEARNING_GRAPH, graph}};
  for (const auto& request : requests) {
    mWidget->contentEditionRequestedSlot(request.first, graphId());
    EXPECT_EQ(tabs->currentWidget(), request.second);
    EXPECT_EQ(tabs->count(), count);
  }
  // Asked by the objective's editor itself, the element of its kind is the one it shows.
  objective->specificContentEditionRequested(objective, graphId());
  EXPECT_EQ(tabs->currentWidget(), objective);
  EXPECT_EQ(tabs->count(), count);
  waitUntil([&] { return serverIdle(); });
  EXPECT_EQ(labelText(graph, "mNameWidget"), graphName);
  EXPECT_EQ(labelText(objective, "mNameWidget"), sharedName);
}

// Closed editors stay as children of the main widget, but none of them, nor anything in them,
// hears the data model any more, while the same elements are opened again, renamed and saved
// in new editors.
TEST_F(TvsQCWBAuthoringTest, ClosedEditorsNoLongerHearTheDataModel)
{
  const std::pair<DataType, QString> elements[] = {
      {DT_LEARNING_GRAPH, graphId()}, {DT_SMART_LEARNING_ATOM, atomId(0)}, {DT_LEARNING_ACTION, actionId(0)}};
  QList<QPointer<QWidget>> closed;
  const auto expectClosedUnheard = [&] {
    for (const QPointer<QWidget>& editor : closed) {
      ASSERT_FALSE(editor.isNull());
      EXPECT_TRUE(mWidget->isAncestorOf(editor));
      EXPECT_EQ(mWidget->getTabWidget()->indexOf(editor), -1);
      QList<QObject*> parts = editor->findChildren<QObject*>();
      parts.prepend(editor);
      int heard = 0;
      for (QObject* part : parts)
        heard += QObject::disconnect(mModel.get(), nullptr, part, nullptr) ? 1 : 0;
      EXPECT_EQ(heard, 0) << editor->metaObject()->className();
    }
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (const auto& element : elements) {
      TvsQContentEditorWidgetInterface* editor = open(element.first, element.second);
      ASSERT_NE(editor, nullptr);
      EXPECT_FALSE(closed.contains(editor));
      if (round == 1) {
        // A change of the element, sent and confirmed, while the former editors are closed.
        rename(editor, QStringLiteral("Renamed ") + QString::number(element.first));
        mServer.clearRequests();
        clickChild(editor, "mSaveButton");
        ASSERT_TRUE(waitUntil([&] { return !sent("PUT").isEmpty() && serverIdle() && !editor->hasUnsavedChanges(); }));
      }
      waitUntil([&] { return serverIdle(); });
      EXPECT_EQ(mWidget->closeTab(editor, false), 0);
      closed.append(editor);
      expectClosedUnheard();
    }
  }
  // Opened again after all that, each shows its element as saved.
  for (const auto& element : elements) {
    TvsQContentEditorWidgetInterface* editor = open(element.first, element.second);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(labelText(editor, "mNameWidget"), QStringLiteral("Renamed ") + QString::number(element.first));
  }
  expectClosedUnheard();
}

} // namespace

} // namespace TvsQCWBAuthoringTestCases
