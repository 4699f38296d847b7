// Every window and dialog of the program on the screens it must fit: 1024 x 768 and a common
// laptop screen (1366 x 768). The window and each dialog are given the size a window manager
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
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"
#include "ContentWorkbench/Tests/TvsCWBSampleSession.h"

#if TVS_CWB_HAS_LEARNING_ACTION_EDITOR
#include "LearningActionMaterializationEditor/TvsQLAMConditionsEditorDialog.h"
#endif

#include "QGraphEditor/OvQGraphNode.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMessageBox>
#include <QNetworkProxy>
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

const QString cToken = QStringLiteral("token-1");
const QString cUserPath = QStringLiteral("users/author");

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

// The nodes of the graph views inside the widget that are not whole inside their view.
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
      const QRect shown = view->mapFromScene(node->sceneBoundingRect()).boundingRect();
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

class TvsQCWBScreenFitTest : public ::testing::TestWithParam<Screen>
{
protected:
  void SetUp() override
  {
    if (!(TVS_CWB_HAS_LEARNING_GRAPH_EDITOR && TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR &&
          TVS_CWB_HAS_LEARNING_ACTION_EDITOR))
      GTEST_SKIP() << "the editors are not part of the build";
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    ASSERT_TRUE(Talvessa::Testing::startSampleSession(mServer, mIds, mBuilder, mHandler, cToken, cUserPath));
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
  }
  void TearDown() override
  {
    if (mWindow)
      mWindow->releaseMainWidget();
    mWindow.reset();
    mModel.reset();
    mHandler.finalize();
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

  TvsTestContentServer mServer;
  QStringList mIds[TvsContentStore::eNbKinds];
  TvsOpenApiRequestBuilder mBuilder;
  TvsQNetworkRequestHandler mHandler;
  std::unique_ptr<TvsQLearningContentDataModel> mModel;
  std::unique_ptr<TvsQCWBMainWindow> mWindow;
};

TEST_P(TvsQCWBScreenFitTest, EveryButtonIsOnScreenAndEveryNodeOfTheSampleInItsView)
{
  mWindow = std::make_unique<TvsQCWBMainWindow>(mModel.get());
  mWindow->setCentralWidget(mWindow->getMainWidget());
  mWindow->resize(GetParam().size - cTitleBar);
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
  TvsQDataElement* graph =
      mModel->getStore<TvsQLearningGraph>()->getBaseElement(mIds[TvsContentStore::eLearningGraphs].value(0));
  ASSERT_NE(graph, nullptr);
  {
    TvsQMetadataEditorDialog dialog(graph, mWindow.get());
    checkDialog(&dialog);
  }
  {
    TvsQTextEditDialog dialog(QStringLiteral("A description of some length"), mWindow.get());
    checkDialog(&dialog);
  }
  {
    TvsQDataElementListDialog dialog(mWindow.get());
    checkDialog(&dialog);
  }
#if TVS_CWB_HAS_LEARNING_ACTION_EDITOR
  {
    TvsQLAMConditionsEditorDialog dialog(mWindow.get());
    checkDialog(&dialog);
  }
#endif
  {
    TvsQCWBLoginWidget dialog(&mHandler, mServer.loginUrl(), nullptr);
    checkDialog(&dialog);
  }
  {
    QMessageBox prompt(QMessageBox::Warning, QStringLiteral("Save Learning Scenario"),
                       QStringLiteral("Do you want to save the Learning Scenario Fractions?"),
                       QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, mWindow.get());
    checkDialog(&prompt);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, TvsQCWBScreenFitTest,
                         ::testing::Values(Screen{"Screen1024x768", QSize(1024, 768)},
                                           Screen{"Screen1366x768", QSize(1366, 768)}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

} // namespace

} // namespace TvsQCWBScreenFitTestCases
