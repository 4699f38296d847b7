#include "ContentWorkbench/TvsQCWBMainWindow.h"

#include "ContentWorkbench/TvsQCWBHomeWidget.h"
#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "ContentWorkbench/TvsQCWBWorkspaceWidget.h"
#include "Core/TvsCoreDefs.h"
#include "EditionToolsCommon/TvsQNotifyDialog.h"
#include "FrontendApplication/TvsQFrontendApplication.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QSessionManager>

namespace Talvessa {

namespace {

const char* const cWorkspaceText = QT_TRANSLATE_NOOP("TvsQCWBMainWindow", "Workspace");
const char* const cLinkNotUnderstoodText =
    QT_TRANSLATE_NOOP("TvsQCWBMainWindow", "The link was not understood (editor \"%1\", element \"%2\"): the "
                                           "workspace is open instead.");
// Longer parts of a link are shortened in the notice, an ellipsis in place of the rest.
constexpr int cShownLinkPartLength = 64;
// The longest run of a link part's characters the notice keeps on one line.
constexpr int cLinkPartBreakLength = 16;
// The smallest window the editors are laid out for: maximized under a window manager's title
// bar it fits a screen of 1024 x 768 and a laptop's 1280 x 720, also with a panel (a taller
// minimum left the window's bottom below a 720 pixel screen).
constexpr int cMinimumWidth = 1024;
constexpr int cMinimumHeight = 640;

// A part of a link as the notice shows it. A part is one word, which the notice would not
// break: a long one ran past both its edges. A line may break after every few characters of
// it (a zero-width space), never inside a character.
QString shownLinkPart(const QString& part)
{
  int length = std::min<int>(part.size(), cShownLinkPartLength);
  if (length > 0 && length < part.size() && part.at(length - 1).isHighSurrogate())
    --length;
  QString shown;
  int run = 0;
  for (int i = 0; i < length; ++i) {
    if (run >= cLinkPartBreakLength && !part.at(i).isLowSurrogate()) {
      shown += QChar(0x200B);
      run = 0;
    }
    shown += part.at(i);
    ++run;
  }
  if (length < part.size())
    shown += QChar(0x2026);
  return shown;
}

} // namespace

TvsQCWBMainWindow::TvsQCWBMainWindow(TvsQLearningContentDataModel* dataModel, QWidget* parent, Qt::WindowFlags flags)
  : QMainWindow(parent, flags)
  , mMainWidget(new TvsQCWBMainWidget(dataModel, this))
  , mHome(new TvsQCWBHomeWidget(this))
  , mWorkspace(new TvsQCWBWorkspaceWidget(this))
{
  setMinimumSize(cMinimumWidth, cMinimumHeight);
  // The main widget's own height is what its open editor would like; taken as the window's
  // least, it made the window taller than its minimum, past a 720 pixel screen. It shrinks
  // down to what its editors need, as they do in their tabs.
  QSizePolicy mainPolicy = mMainWidget->sizePolicy();
  mainPolicy.setVerticalPolicy(QSizePolicy::Preferred);
  mMainWidget->setSizePolicy(mainPolicy);
  mHome->hide();
  mWorkspace->hide();
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    mCommitDataConnection = connect(application, &QGuiApplication::commitDataRequest, this,
                                    &TvsQCWBMainWindow::commitDataRequested, Qt::DirectConnection);
}

void TvsQCWBMainWindow::closeEvent(QCloseEvent* event)
{
  if (mMainWidget && !mMainWidget->requestCloseAll()) {
    // Refused for a save still on its way, the close is carried out once the server confirms
    // it.
    mMainWidget->closeOnceSaved();
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TvsQCWBMainWindow::commitDataRequested(QSessionManager& manager)
{
  if (!manager.allowsInteraction())
    return;
  const bool agreed = !mMainWidget || mMainWidget->requestCloseAll();
  manager.release();
  if (!agreed)
    manager.cancel();
}

TvsQCWBMainWindow::~TvsQCWBMainWindow()
{
  // The workspace may be a page of the main widget: gone before the main widget closes its
  // tabs, it leaves no dangling page behind.
  disconnect(mCommitDataConnection);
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
  mMainWidget->setUnreadStyleParametersURL(application->getUnreadStyleParametersURL());
  mMainWidget->setTabBarVisible(false);
  setCentralWidget(mMainWidget);

  const bool knownEditor =
      editorName == QLatin1String("LG") || editorName == QLatin1String("SLA") || editorName == QLatin1String("LA");
  if ((!editorName.isEmpty() && !knownEditor) || (!contentId.isEmpty() && !isValidIdentifier(contentId)) ||
      (editorName.isEmpty() && !contentId.isEmpty())) {
    mMainWidget->showNotice(QCoreApplication::translate("TvsQCWBMainWindow", cLinkNotUnderstoodText)
                                .arg(shownLinkPart(editorName), shownLinkPart(contentId)),
                            true);
    return 0;
  }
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
