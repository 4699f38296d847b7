#include "ContentWorkbench/TvsQCWBMainWindow.h"

#include "ContentWorkbench/TvsQCWBHomeWidget.h"
#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "ContentWorkbench/TvsQCWBWorkspaceWidget.h"
#include "FrontendApplication/TvsQFrontendApplication.h"

#include <QCoreApplication>
#include <QIcon>

namespace Talvessa {

namespace {

const char* const cWorkspaceText = QT_TRANSLATE_NOOP("TvsQCWBMainWindow", "Workspace");

} // namespace

TvsQCWBMainWindow::TvsQCWBMainWindow(TvsQLearningContentDataModel* dataModel, QWidget* parent, Qt::WindowFlags flags)
  : QMainWindow(parent, flags)
  , mMainWidget(new TvsQCWBMainWidget(dataModel, this))
  , mHome(new TvsQCWBHomeWidget(this))
  , mWorkspace(new TvsQCWBWorkspaceWidget(this))
{
  mHome->hide();
  mWorkspace->hide();
}

TvsQCWBMainWindow::~TvsQCWBMainWindow()
{
  // The workspace may be a page of the main widget: gone before the main widget closes its
  // tabs, it leaves no dangling page behind.
  releaseMainWidget();
  delete mHome;
  mHome = nullptr;
  delete mWorkspace;
  mWorkspace = nullptr;
}

int TvsQCWBMainWindow::initialize(TvsQFrontendApplication* application, const QString& editorName,
                                  const QString& contentId)
{
  if (!application)
    return 1;
  setWindowIcon(QIcon(QStringLiteral(":/Talvessa/AppIconSmall")));
  initializeWorkspace();
  mMainWidget->setStyleParameters(application->getStyleParameters(),
                                  application->getStyleParametersDefaultDir().absolutePath());
  mMainWidget->setTabBarVisible(false);
  setCentralWidget(mMainWidget);

  if (editorName == QLatin1String("LG"))
    mMainWidget->openLearningGraphEditor(contentId);
  else if (editorName == QLatin1String("SLA"))
    mMainWidget->openSmartLearningAtomEditor(contentId);
  else if (editorName == QLatin1String("LA"))
    mMainWidget->openLearningActionEditor(contentId);
  return 0;
}

void TvsQCWBMainWindow::initializeWorkspace()
{
  mWorkspace->setVisible(true);
  mWorkspaceConnection = connect(mWorkspace, &TvsQCWBWorkspaceWidget::requestContentEdition, mMainWidget,
                                 &TvsQCWBMainWidget::contentEditionRequestedSlot);
  mTabOpenedConnection = connect(mMainWidget, &TvsQCWBMainWidget::tabOpened, this, &TvsQCWBMainWindow::tabOpenedSlot);
  mTabClosedConnection = connect(mMainWidget, &TvsQCWBMainWidget::tabClosed, this, &TvsQCWBMainWindow::tabClosedSlot);
  addWorkspaceTab();
}

void TvsQCWBMainWindow::addWorkspaceTab()
{
  mMainWidget->addTab(mWorkspace, QCoreApplication::translate("TvsQCWBMainWindow", cWorkspaceText), false, true, -1);
}

int TvsQCWBMainWindow::releaseMainWidget()
{
  disconnect(mWorkspaceConnection);
  disconnect(mTabOpenedConnection);
  disconnect(mTabClosedConnection);
  if (mMainWidget)
    mMainWidget->closeAllTabs();
  return 0;
}

void TvsQCWBMainWindow::tabOpenedSlot(QWidget* pWidget)
{
  if (pWidget == mWorkspace)
    return;
  mMainWidget->closeTab(mWorkspace, false);
  mMainWidget->setTabBarVisible(true);
}

void TvsQCWBMainWindow::tabClosedSlot(QWidget* /*pWidget*/, int pRemainingCount)
{
  if (pRemainingCount > 1)
    return;
  addWorkspaceTab();
  mMainWidget->setTabBarVisible(false);
}

} // namespace Talvessa
