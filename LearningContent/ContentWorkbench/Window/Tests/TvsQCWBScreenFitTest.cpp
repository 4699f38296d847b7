// Every window and dialog of the program on the screens it must fit: 1024 x 768 and the common
// laptop screens (1366 x 768, 1280 x 720). The window and each dialog are given the size a window manager
// leaves them on such a screen (their own size, no larger than the screen less the window's
// title bar and frame); every button must then lie inside it, no dialog scrolls sideways and
// every node of the sample's graphs lies inside its view.

#include "ContentWorkbench/TvsQCWBLoginWidget.h"
#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "ContentWorkbench/TvsQCWBMainWindow.h"

#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"
#include "EditionToolsCommon/TvsQDataElementListDialog.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsQMetadataEditorDialog.h"
#include "EditionToolsCommon/TvsQTextEditDialog.h"
#include "FrontendApplication/TvsQFrontendApplication.h"
#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"
#include "ContentWorkbench/Tests/TvsCWBSampleSession.h"

#if TVS_CWB_HAS_LEARNING_ACTION_EDITOR
#include "LearningActionMaterializationEditor/TvsQLAMConditionsEditorDialog.h"
#endif

#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEditorView.h"
#include "QGraphEditor/OvQGraphNode.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMessageBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTimer>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

// Compiled together with the other tests of the program: its names stay its own.
namespace TvsQCWBScreenFitTestCases {

using namespace Talvessa;

namespace {

using Talvessa::Testing::waitUntil;

// Room that a window manager's title bar and frame take around a dialog, and the title bar
// alone above the main window, which opens maximized.
const QSize cWindowFrame(8, 32);
const QSize cTitleBar(0, 32);

struct Screen
{
  const char* name;
  QSize size;
};

void PrintTo(const Screen& screen, std::ostream* out)
{
  *out << screen.name;
}

QString nameOf(const QWidget* widget)
{
  QString name = widget->objectName();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
    if (!button->text().isEmpty())
      name += QStringLiteral(" \"") + button->text() + QLatin1Char('"');
  return QLatin1String(widget->metaObject()->className()) + QLatin1Char(' ') + name;
}

// The buttons of the window shown to the author that do not lie inside it, whole.
QStringList buttonsOutside(QWidget* window)
{
  QStringList faults;
  const QRect inside = window->rect();
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    // A tab's removed close button keeps no size; a tab scrolled out of a bar that scrolls is
    // reached with the bar's own arrows, which are buttons checked here too.
    if (!button->isVisibleTo(window) || button->window() != window || button->size().isEmpty())
      continue;
    if (auto* bar = qobject_cast<QTabBar*>(button->parentWidget()))
      if (!bar->rect().contains(QRect(button->pos(), button->size())))
        continue;
    const QRect frame(button->mapTo(window, QPoint(0, 0)), button->size());
    if (!inside.contains(frame))
      faults << QStringLiteral("%1 at (%2, %3, %4 x %5) outside %6 x %7")
                    .arg(nameOf(button))
                    .arg(frame.x())
                    .arg(frame.y())
                    .arg(frame.width())
                    .arg(frame.height())
                    .arg(inside.width())
                    .arg(inside.height());
  }
  return faults;
}

// The nodes of the graph views inside the widget that are not whole inside their view, as
// drawn (a hover label counts while it shows).
QStringList nodesOutside(QWidget* widget, int& nodeCount)
{
  QStringList faults;
  for (QGraphicsView* view : widget->findChildren<QGraphicsView*>()) {
    if (!view->isVisibleTo(widget->window()) || !view->scene())
      continue;
    for (QGraphicsItem* item : view->scene()->items()) {
      auto* node = dynamic_cast<OvApplication::OvQGraphNode*>(item);
      if (!node)
        continue;
      ++nodeCount;
      const QRect shown = view->mapFromScene(node->shownSceneRect()).boundingRect();
      if (!view->viewport()->rect().contains(shown))
        faults << QStringLiteral("node \"%1\" at (%2, %3, %4 x %5) outside the view of %6 x %7")
                      .arg(node->getParams().shapeParams.text)
                      .arg(shown.x())
                      .arg(shown.y())
                      .arg(shown.width())
                      .arg(shown.height())
                      .arg(view->viewport()->width())
                      .arg(view->viewport()->height());
    }
  }
  return faults;
}

class TvsQCWBScreenFitTest : public Talvessa::Testing::TvsCWBEditorsSessionTest<::testing::TestWithParam<Screen>>
{
protected:
  void TearDown() override
  {
    if (mWindow)
      mWindow->releaseMainWidget();
    mWindow.reset();
    TvsCWBEditorsSessionTest::TearDown();
  }

  // The size a window manager leaves a window on the screen: its own, no larger than the
  // screen. Its minimum must fit the screen, or part of it is always off screen.
  void placeOnScreen(QWidget* window, const QSize& frame = cWindowFrame)
  {
    const QSize room = GetParam().size - frame;
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    EXPECT_LE(minimum.width(), room.width()) << nameOf(window).toStdString();
    EXPECT_LE(minimum.height(), room.height()) << nameOf(window).toStdString();
    window->show();
    window->resize(window->size().expandedTo(window->sizeHint()).boundedTo(room));
    QTest::qWait(50);
  }

  // The main window over the main widget, at the screen's size less a title bar; not shown yet.
  void makeWindow()
  {
    mWindow = std::make_unique<TvsQCWBMainWindow>(mModel.get());
    mWindow->setCentralWidget(mWindow->getMainWidget());
    mWindow->resize(GetParam().size - cTitleBar);
  }

  // The scroll areas of the window that scroll sideways at its size.
  static QStringList scrollingSideways(QWidget* window)
  {
    QStringList faults;
    for (QAbstractScrollArea* area : window->findChildren<QScrollArea*>())
      if (area->isVisibleTo(window) && area->horizontalScrollBar()->maximum() > 0)
        faults << QStringLiteral("%1 scrolls sideways by %2 px at %3 px")
                      .arg(nameOf(area))
                      .arg(area->horizontalScrollBar()->maximum())
                      .arg(window->width());
    return faults;
  }

  void checkDialog(QWidget* dialog)
  {
    SCOPED_TRACE(nameOf(dialog).toStdString());
    placeOnScreen(dialog);
    const QStringList buttons = buttonsOutside(dialog);
    EXPECT_TRUE(buttons.isEmpty()) << buttons.join(QStringLiteral("\n")).toStdString();
    const QStringList sideways = scrollingSideways(dialog);
    EXPECT_TRUE(sideways.isEmpty()) << sideways.join(QStringLiteral("\n")).toStdString();
    dialog->hide();
  }

  // Makes each dialog the editors open (with the window as parent) and the login, hands it to
  // `check`, and ends it again.
  void forEachDialog(const std::function<void(QWidget*)>& check)
  {
    TvsQDataElement* graph =
        mModel->getStore<TvsQLearningGraph>()->getBaseElement(mIds[TvsContentStore::eLearningGraphs].value(0));
    ASSERT_NE(graph, nullptr);
    {
      TvsQMetadataEditorDialog dialog(graph, mWindow.get());
      check(&dialog);
    }
    {
      TvsQTextEditDialog dialog(QStringLiteral("A description of some length"), mWindow.get());
      check(&dialog);
    }
    {
      TvsQDataElementListDialog dialog(mWindow.get());
      check(&dialog);
    }
#if TVS_CWB_HAS_LEARNING_ACTION_EDITOR
    {
      TvsQLAMConditionsEditorDialog dialog(mWindow.get());
      check(&dialog);
    }
#endif
    {
      TvsQCWBLoginWidget login(&mHandler, mServer.loginUrl(), nullptr);
      check(&login);
    }
  }

  // Opens the element as the author does and waits until its editor shows it.
  TvsQContentEditorWidgetInterface* open(DataType kind, const QString& id)
  {
    TvsQCWBMainWidget* main = mWindow->getMainWidget();
    main->contentEditionRequestedSlot(kind, id);
    TvsQContentEditorWidgetInterface* editor = main->findEditorWidget(id);
    if (editor)
      waitUntil([editor]() { return editor->findChild<TvsQEditableLabelWidget*>() != nullptr; });
    QTest::qWait(300);
    return editor;
  }

  std::unique_ptr<TvsQCWBMainWindow> mWindow;
};

TEST_P(TvsQCWBScreenFitTest, EveryButtonIsOnScreenAndEveryNodeOfTheSampleInItsView)
{
  makeWindow();
  placeOnScreen(mWindow.get(), cTitleBar);
  EXPECT_EQ(mWindow->size(), GetParam().size - cTitleBar);

  const QList<TvsQContentEditorWidgetInterface*> editors = {
      open(DT_LEARNING_GRAPH, mIds[TvsContentStore::eLearningGraphs].value(0)),
      open(DT_SMART_LEARNING_ATOM, mIds[TvsContentStore::eSmartLearningAtoms].value(0)),
      open(DT_LEARNING_ACTION, mIds[TvsContentStore::eLearningActions].value(0))};
  ASSERT_FALSE(editors.contains(nullptr));
  QTabWidget* tabs = mWindow->getMainWidget()->getTabWidget();
  int nodeCount = 0;
  for (TvsQContentEditorWidgetInterface* editor : editors) {
    SCOPED_TRACE(nameOf(editor).toStdString());
    tabs->setCurrentWidget(editor);
    QTest::qWait(300);
    const QStringList buttons = buttonsOutside(mWindow.get());
    EXPECT_TRUE(buttons.isEmpty()) << buttons.join(QStringLiteral("\n")).toStdString();
    const QStringList nodes = nodesOutside(editor, nodeCount);
    EXPECT_TRUE(nodes.isEmpty()) << nodes.join(QStringLiteral("\n")).toStdString();
  }
  // The sample's scenario and its activity's execution were drawn.
  EXPECT_GT(nodeCount, 4);

  // The dialogs the editors open, with the window as their parent.
  forEachDialog([this](QWidget* dialog) { checkDialog(dialog); });
  {
    QMessageBox prompt(QMessageBox::Warning, QStringLiteral("Save Learning Scenario"),
                       QStringLiteral("Do you want to save the Learning Scenario Fractions?"),
                       QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, mWindow.get());
    checkDialog(&prompt);
  }
}

// The nodes of the widget's graph views whose label, laid out as the node draws it, reaches
// out of the node's box (out of its curve for an ellipse).
QStringList cutLabels(QWidget* widget)
{
  QStringList faults;
  for (auto* view : widget->findChildren<OvApplication::OvQGraphEditorView*>()) {
    for (OvApplication::OvQGraphNode* node : view->getGraph()->getAllNodes()) {
      const OvApplication::OvQGraphNode::ShapeParams& shape = node->getParams().shapeParams;
      const QSize size = shape.size();
      const int half = shape.textMargin / 2;
      const QRect block =
          QFontMetrics(shape.font)
              .boundingRect(QRect(half, half, size.width() - half, size.height() - half), shape.textFlags, shape.text);
      bool inside = QRect(QPoint(0, 0), size).contains(block);
      if (inside && shape.shapeType == 2)
        for (const QPoint& corner : {block.topLeft(), block.topRight(), block.bottomLeft(), block.bottomRight()}) {
          const double dx = (corner.x() - size.width() / 2.0) / (size.width() / 2.0);
          const double dy = (corner.y() - size.height() / 2.0) / (size.height() / 2.0);
          inside = inside && dx * dx + dy * dy <= 1.0;
        }
      if (!inside)
        faults << QStringLiteral("\"%1\": %2 x %3 of text in a box of %4 x %5")
                      .arg(shape.text)
                      .arg(block.width())
                      .arg(block.height())
                      .arg(size.width())
                      .arg(size.height());
    }
  }
  return faults;
}

OvApplication::OvQGraphNode* nodeOfType(OvApplication::OvQGraphEditorView* view, const QString& type)
{
  for (OvApplication::OvQGraphNode* node : view->getGraph()->getAllNodes())
    if (node->getData().toMap().value(QStringLiteral("Type")).toString() == type)
      return node;
  return nullptr;
}

void sendMouse(OvApplication::OvQGraphEditorView* view, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
  QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &event);
}

// Every label of the sample's graphs shows whole, also a condition the author gives two
// values, and the hover label of a material the author moved to the view's edge stays in the
// view.
TEST_P(TvsQCWBScreenFitTest, EveryLabelShowsWhole)
{
  makeWindow();
  mWindow->show();
  const QList<TvsQContentEditorWidgetInterface*> editors = {
      open(DT_LEARNING_GRAPH, mIds[TvsContentStore::eLearningGraphs].value(0)),
      open(DT_LEARNING_ACTION, mIds[TvsContentStore::eLearningActions].value(0))};
  ASSERT_FALSE(editors.contains(nullptr));
  QTabWidget* tabs = mWindow->getMainWidget()->getTabWidget();
  for (TvsQContentEditorWidgetInterface* editor : editors) {
    tabs->setCurrentWidget(editor);
    QTest::qWait(100);
    const QStringList cut = cutLabels(editor);
    EXPECT_TRUE(cut.isEmpty()) << nameOf(editor).toStdString() << ": " << cut.join(QLatin1Char('\n')).toStdString();
  }

  // Two values of the environment for the execution's condition.
  auto* view = editors[1]->findChild<OvApplication::OvQGraphEditorView*>();
  ASSERT_NE(view, nullptr);
  OvApplication::OvQGraphNode* condition = nodeOfType(view, QStringLiteral("CONDITION"));
  ASSERT_NE(condition, nullptr);
  const QString conditionId = condition->getData().toMap().value(QStringLiteral("Id")).toString();
  bool answered = false;
  QTimer::singleShot(0, [&answered]() {
    waitUntil([]() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr; });
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog)
      return;
    for (auto* tree : dialog->findChildren<QTreeWidget*>())
      for (const QString& value : {QStringLiteral("Lab"), QStringLiteral("School")})
        for (QTreeWidgetItem* item : tree->findItems(value, Qt::MatchExactly | Qt::MatchRecursive))
          item->setCheckState(0, Qt::Checked);
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("mOkButton"));
    answered = ok != nullptr;
    if (ok)
      QTest::mouseClick(ok, Qt::LeftButton);
  });
  const QPoint at = view->mapFromScene(condition->scenePos());
  sendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  sendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  sendMouse(view, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
  sendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(answered);
  QTest::qWait(50);
  OvApplication::OvQGraphNode* edited = view->getGraph()->findNode(conditionId);
  ASSERT_NE(edited, nullptr);
  EXPECT_TRUE(edited->getParams().shapeParams.text.contains(QLatin1String("School")))
      << edited->getParams().shapeParams.text.toStdString();
  const QStringList cut = cutLabels(editors[1]);
  EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();

  // The material hovered near its right side, where its label would reach past the view.
  OvApplication::OvQGraphNode* material = nodeOfType(view, QStringLiteral("LEARNING_MATERIAL"));
  ASSERT_NE(material, nullptr);
  const QSizeF box = material->getParams().shapeParams.size();
  const QRect boxInView =
      view->mapFromScene(material->mapToScene(QRectF(QPointF(-box.width() / 2, -box.height() / 2), box)))
          .boundingRect();
  const QPoint pointer(boxInView.right() - 2, boxInView.center().y());
  const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
  ASSERT_GT(view->mapToScene(pointer).x() + material->getParams().tooltipParams.size().width(), shown.right())
      << "the label would not reach the view's edge";
  sendMouse(view, QEvent::MouseMove, pointer - QPoint(2, 0), Qt::NoButton, Qt::NoButton);
  sendMouse(view, QEvent::MouseMove, pointer, Qt::NoButton, Qt::NoButton);
  // The label's box is part of the node's bounding rectangle: where the pointer came to rest
  // until it shows, then wherever the node put it.
  const auto labelInView = [&]() { return shown.contains(material->sceneBoundingRect()); };
  EXPECT_TRUE(waitUntil(labelInView));
}

// The items of the visible trees under `root` whose text the tree cuts: the cell its column
// leaves the item beside its indentation is narrower than the check box, margins and text the
// item draws. A tree that scrolls sideways inside itself shows each item whole.
QStringList cutItems(QWidget* root)
{
  QStringList faults;
  for (QTreeView* tree : root->findChildren<QTreeView*>()) {
    if (!tree->isVisibleTo(root->window()) || !tree->model())
      continue;
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.font = tree->font();
    option.widget = tree;
    const QFontMetrics metrics(tree->font());
    const std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
      for (int row = 0; row < tree->model()->rowCount(parent); ++row) {
        const QModelIndex index = tree->model()->index(row, 0, parent);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect cell = tree->visualRect(index);
        const int needed =
            qMax(tree->itemDelegate(index)->sizeHint(option, index).width(), metrics.horizontalAdvance(text));
        if (needed > cell.width())
          faults << QStringLiteral("%1: \"%2\" needs %3 px beside its %4 px of indentation, its column shows %5 px")
                        .arg(tree->objectName(), text)
                        .arg(needed)
                        .arg(cell.left() - tree->columnViewportPosition(0))
                        .arg(cell.width());
        visit(index);
      }
    };
    visit(QModelIndex());
  }
  return faults;
}

// In every language of the program (Greek has the longest texts on the whole, Spanish and
// Italian some of the longest items, "Posicionamiento propio"), every item of the condition
// dialog's trees and of the activity's categories shows whole, and the dialog still fits the
// screen without scrolling sideways.
TEST_P(TvsQCWBScreenFitTest, EveryTreeItemShowsWhole)
{
  TvsQFrontendApplicationLanguageManager* languages =
      static_cast<TvsQFrontendApplication*>(QCoreApplication::instance())->getLanguageManager();
  ASSERT_NE(languages, nullptr);
  static bool translationsAdded = false;
  if (!translationsAdded)
    for (const char* module : {"TvsLearningActionEditor", "TvsLearningActionMaterializationEditor"})
      languages->addModule(QLatin1String(module));
  translationsAdded = true;
  // The tests after this one speak English again, however this one ends.
  const std::unique_ptr<TvsQFrontendApplicationLanguageManager, void (*)(TvsQFrontendApplicationLanguageManager*)>
      english(languages,
              [](TvsQFrontendApplicationLanguageManager* manager) { manager->setLanguage(QLocale::English); });
  for (const QLocale::Language language :
       {QLocale::English, QLocale::French, QLocale::Spanish, QLocale::Greek, QLocale::Italian}) {
    SCOPED_TRACE(QLocale::languageToString(language).toStdString());
    languages->setLanguage(language);
    makeWindow();
    mWindow->show();
    TvsQContentEditorWidgetInterface* editor =
        open(DT_LEARNING_ACTION, mIds[TvsContentStore::eLearningActions].value(0));
    ASSERT_NE(editor, nullptr);
    mWindow->getMainWidget()->getTabWidget()->setCurrentWidget(editor);
    QTest::qWait(100);
    auto* categories = editor->findChild<QTreeWidget*>(QStringLiteral("mLearningActionTree"));
    ASSERT_NE(categories, nullptr);
    EXPECT_TRUE(categories->isVisible());
    const QStringList cutCategories = cutItems(editor);
    EXPECT_TRUE(cutCategories.isEmpty()) << cutCategories.join(QLatin1Char('\n')).toStdString();

    // The condition dialog, opened on the sample's condition as the author does.
    auto* view = editor->findChild<OvApplication::OvQGraphEditorView*>();
    ASSERT_NE(view, nullptr);
    OvApplication::OvQGraphNode* condition = nodeOfType(view, QStringLiteral("CONDITION"));
    ASSERT_NE(condition, nullptr);
    QStringList cutConditions;
    QStringList sideways;
    int trees = 0;
    QString firstTitle;
    QTimer::singleShot(0, [&]() {
      waitUntil([]() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr; });
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      placeOnScreen(dialog);
      QTest::qWait(50);
      trees = dialog->findChildren<QTreeWidget*>().size();
      if (auto* title = dialog->findChild<QLabel*>(QStringLiteral("mCategoryTitleLabel")))
        firstTitle = title->text();
      cutConditions = cutItems(dialog);
      sideways = scrollingSideways(dialog);
      if (auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("mCancelButton")))
        QTest::mouseClick(cancel, Qt::LeftButton);
      else
        dialog->reject();
    });
    const QPoint at = view->mapFromScene(condition->scenePos());
    sendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    sendMouse(view, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(trees, 5) << "the condition dialog did not show its five trees";
    EXPECT_EQ(firstTitle == QLatin1String("Learner"), language == QLocale::English) << firstTitle.toStdString();
    EXPECT_TRUE(cutConditions.isEmpty()) << cutConditions.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(sideways.isEmpty()) << sideways.join(QLatin1Char('\n')).toStdString();
    mWindow->releaseMainWidget();
    mWindow.reset();
  }
}

// The texts of the window's visible labels and buttons that their widget cuts: a one-line
// label narrower than its text, a button narrower than its text and icon need. A label that
// wraps, shows a picture or elides its text itself (it then holds the shortened text) is not
// cut.
QStringList cutTexts(QWidget* window)
{
  QStringList faults;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(window) || label->wordWrap() || label->text().isEmpty() ||
        Qt::mightBeRichText(label->text()) || label->size().isEmpty())
      continue;
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin();
    if (needed > label->contentsRect().width())
      faults << QStringLiteral("%1 \"%2\" needs %3 px, shows %4 px")
                    .arg(nameOf(label), label->text())
                    .arg(needed)
                    .arg(label->contentsRect().width());
  }
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(window) || button->text().isEmpty() || button->size().isEmpty() ||
        qobject_cast<QTabBar*>(button->parentWidget()))
      continue;
    const int needed = button->sizeHint().width();
    if (needed > button->width())
      faults << QStringLiteral("%1 needs %2 px, shows %3 px").arg(nameOf(button)).arg(needed).arg(button->width());
  }
  return faults;
}

// In every language of the program, on each screen, no label or button of the window cuts its
// text: the workspace, each of the three editors on the sample, their dialogs and the login.
TEST_P(TvsQCWBScreenFitTest, EveryTextShowsWholeInEveryLanguage)
{
  TvsQFrontendApplicationLanguageManager* languages =
      static_cast<TvsQFrontendApplication*>(QCoreApplication::instance())->getLanguageManager();
  ASSERT_NE(languages, nullptr);
  static bool translationsAdded = false;
  if (!translationsAdded)
    for (const char* module :
         {"ContentWorkbench", "TvsEditionToolsCommon", "TvsLearningGraphEditor", "TvsSmartLearningAtomEditor",
          "TvsLearningActionEditor", "TvsLearningActionMaterializationEditor"})
      languages->addModule(QLatin1String(module));
  translationsAdded = true;
  // The tests after this one speak English again, however this one ends.
  const std::unique_ptr<TvsQFrontendApplicationLanguageManager, void (*)(TvsQFrontendApplicationLanguageManager*)>
      english(languages,
              [](TvsQFrontendApplicationLanguageManager* manager) { manager->setLanguage(QLocale::English); });
  for (const QLocale::Language language :
       {QLocale::English, QLocale::French, QLocale::Spanish, QLocale::Greek, QLocale::Italian}) {
    SCOPED_TRACE(QLocale::languageToString(language).toStdString());
    languages->setLanguage(language);
    makeWindow();
    placeOnScreen(mWindow.get(), cTitleBar);
    {
      SCOPED_TRACE("workspace");
      const QStringList cut = cutTexts(mWindow.get());
      EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
    const QList<TvsQContentEditorWidgetInterface*> editors = {
        open(DT_LEARNING_GRAPH, mIds[TvsContentStore::eLearningGraphs].value(0)),
        open(DT_SMART_LEARNING_ATOM, mIds[TvsContentStore::eSmartLearningAtoms].value(0)),
        open(DT_LEARNING_ACTION, mIds[TvsContentStore::eLearningActions].value(0))};
    ASSERT_FALSE(editors.contains(nullptr));
    for (TvsQContentEditorWidgetInterface* editor : editors) {
      SCOPED_TRACE(nameOf(editor).toStdString());
      mWindow->getMainWidget()->getTabWidget()->setCurrentWidget(editor);
      QTest::qWait(100);
      const QStringList cut = cutTexts(mWindow.get());
      EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
    const auto checkDialog = [this](QWidget* dialog) {
      SCOPED_TRACE(nameOf(dialog).toStdString());
      placeOnScreen(dialog);
      const QStringList cut = cutTexts(dialog);
      EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
      dialog->hide();
    };
    forEachDialog(checkDialog);
    mWindow->releaseMainWidget();
    mWindow.reset();
  }
}

// Saving an editor leaves its views as the author left them: the same zoom, the same part of
// the graph in sight and every node where it showed, also one the author moved.
TEST_P(TvsQCWBScreenFitTest, SavingLeavesTheViewsAsTheyWere)
{
  makeWindow();
  mWindow->show();
  const QList<TvsQContentEditorWidgetInterface*> editors = {
      open(DT_LEARNING_GRAPH, mIds[TvsContentStore::eLearningGraphs].value(0)),
      open(DT_SMART_LEARNING_ATOM, mIds[TvsContentStore::eSmartLearningAtoms].value(0)),
      open(DT_LEARNING_ACTION, mIds[TvsContentStore::eLearningActions].value(0))};
  ASSERT_FALSE(editors.contains(nullptr));
  QTabWidget* tabs = mWindow->getMainWidget()->getTabWidget();
  for (TvsQContentEditorWidgetInterface* editor : {editors[0], editors[2]}) {
    SCOPED_TRACE(nameOf(editor).toStdString());
    tabs->setCurrentWidget(editor);
    QTest::qWait(100);
    auto* view = editor->findChild<OvApplication::OvQGraphEditorView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->getGraph()->getAllNodes().isEmpty());
    // A node moved by the author, and a change to save: the element's name.
    OvApplication::OvQGraphNode* moved = view->getGraph()->getAllNodes().first();
    const QPoint from = view->mapFromScene(moved->scenePos());
    sendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, from + QPoint(6, 6), Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, from + QPoint(12, 12), Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, from + QPoint(12, 12), Qt::LeftButton, Qt::NoButton);
    auto* name = editor->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(name->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    auto* edit = name->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
    edit->setText(edit->text() + QStringLiteral(" (saved)"));
    QTest::mouseClick(name->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
    QTest::qWait(50);
    const QTransform zoom = view->transform();
    QList<QPoint> before;
    for (OvApplication::OvQGraphNode* node : view->getGraph()->getAllNodes())
      before.append(view->mapFromScene(node->scenePos()));
    const int requests = mServer.requests().size();
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("mSaveButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&]() { return mServer.requests().size() > requests; }));
    QTest::qWait(300);
    EXPECT_EQ(view->transform(), zoom);
    QList<QPoint> after;
    for (OvApplication::OvQGraphNode* node : view->getGraph()->getAllNodes())
      after.append(view->mapFromScene(node->scenePos()));
    EXPECT_EQ(after, before);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, TvsQCWBScreenFitTest,
                         ::testing::Values(Screen{"Screen1024x768", QSize(1024, 768)},
                                           Screen{"Screen1366x768", QSize(1366, 768)},
                                           Screen{"Screen1280x720", QSize(1280, 720)}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

} // namespace

} // namespace TvsQCWBScreenFitTestCases
