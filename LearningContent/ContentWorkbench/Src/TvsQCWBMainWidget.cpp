#include "ContentWorkbench/TvsQCWBMainWidget.h"

#include "ContentWorkbench/TvsQCWBDataModelDebugWidget.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"
#include "EditionToolsCommon/TvsQDataElementListWidget.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsPlainText.h"
#include "EditionToolsCommon/TvsQNotifyDialog.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvSlot.h"
#include "PropertyEditors/OvQStyleParametersEditorWidget.h"
#include "PropertyEditors/OvStyleParameters.h"
#include "QtIntegration/OvQtConversions.h"

#if TVS_CWB_HAS_LEARNING_ACTION_EDITOR
#include "LearningActionEditor/TvsQLearningActionEditorWidget.h"
#include "LearningActionMaterializationEditor/TvsQLearningActionMaterializationEditorWidget.h"
#endif
#if TVS_CWB_HAS_LEARNING_GRAPH_EDITOR
#include "LearningGraphEditor/TvsQLearningGraphEditorWidget.h"
#endif
#if TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR
#include "SmartLearningAtomEditor/TvsQSmartLearningAtomEditorWidget.h"
#endif

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace Talvessa {

namespace {

typedef OvFoundation::OvSlot4<TvsQCWBMainWidget, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvModifiedSlot;

const char* const cContext = "TvsQCWBMainWidget";
const char* const cSaveEverythingText = QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Save Everything (server)");
const char* const cDataModelText = QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Data Model");
const char* const cEditStyleParamsText = QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Edit Style Params");
const char* const cOpenLGText = QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Open Learning Scenario Editor");
const char* const cOpenSLAText = QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Open Learning Objective Editor");
const char* const cOpenLAText = QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Open Learning Activity Editor");
// The first titles of the editors' tabs, until the editor names its element; an element the
// server cannot give keeps it.
const char* const cLearningActionEditorText = QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Learning Action Editor");
const char* const cLearningGraphEditorText = QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Learning Graph Editor");
const char* const cSmartLearningAtomEditorText = QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Smart Learning Atom Editor");
const char* const cPlusText = QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "+");
const char* const cSaveNothingText = QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Save Everything: nothing to save.");
// The reports of Save Everything, whole sentences for one element and for several, so that
// no language hedges its plurals.
const char* const cSaveOneDoneText =
    QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Save Everything: 1 element sent, saved on server.");
const char* const cSaveAllDoneText =
    QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Save Everything: %1 elements sent, all saved on server.");
const char* const cSaveOneFailedText =
    QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Save Everything: 1 element not saved on server: %1");
const char* const cSaveAllFailedText =
    QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Save Everything: %1 elements not saved on server: %2");
const char* const cSaveOneOfFailedText =
    QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Save Everything: 1 of %1 elements not saved on server: %2");
const char* const cSaveSomeFailedText =
    QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Save Everything: %1 of %2 elements not saved on server: %3");
const char* const cCloseSaveFailedText =
    QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Not everything could be saved on the server: the program stays open so "
                                           "that nothing is lost.");
const char* const cWaitingForSavesText =
    QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "Waiting for the server to answer the saves still on their way.");
const char* const cNoNameText = QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "(no name)");
const char* const cStyleFileNotSavedText =
    QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "The style parameters were not saved: the file %1 could not be read, and "
                                           "saving would write over what it holds. Use Save As ... to choose where "
                                           "they go.");
const char* const cReadFailedText =
    QT_TRANSLATE_NOOP("TvsQCWBMainWidget", "FAILURE: the content could not be read from the server");
// How often the tab marks of unsaved changes are brought up to date.
constexpr int cUnsavedMarkIntervalMs = 250;

QString translate(const char* text)
{
  return QCoreApplication::translate(cContext, text);
}

// Whether the text gives the request handler's reason of a request refused for a session the
// server no longer knows, in the language shown: the author's login again answers it.
bool refusesSession(const QString& text)
{
  const QString reason = QCoreApplication::translate(
      "Talvessa::TvsQNetworkRequestHandler",
      "%1: the content server no longer knows your session (it may have been restarted), log in again");
  // The part after the request's own reason, without the separator the language puts.
  const int requestReason = reason.indexOf(QStringLiteral("%1"));
  QString ownPart = requestReason < 0 ? reason : reason.mid(requestReason + 2);
  while (!ownPart.isEmpty() && (ownPart.at(0).isSpace() || ownPart.at(0) == QLatin1Char(':')))
    ownPart.remove(0, 1);
  return !ownPart.isEmpty() && text.contains(ownPart);
}

// The parameter's colour, or an invalid colour when it is missing or holds something else.
QColor styleColor(const OvApplication::OvStyleParameters& parameters, const char* category, const char* name)
{
  const OvFoundation::OvField value = parameters.getParamValueByName(name, category);
  if (value.isEmpty() || !value.isOfType<OvFoundation::OvColor>())
    return QColor();
  return OvApplication::toQColor(value.getValue<OvFoundation::OvColor>());
}

template <class Editor> QList<Editor*> editorsOf(const QList<QWidget*>& pages)
{
  QList<Editor*> editors;
  for (QWidget* page : pages)
    if (auto* editor = qobject_cast<Editor*>(page))
      editors.append(editor);
  return editors;
}

// The kind of element an editor shows, by its class; -1 for an editor of another class.
int editorKind(const TvsQContentEditorWidgetInterface* editor)
{
#if TVS_CWB_HAS_LEARNING_ACTION_EDITOR
  if (qobject_cast<const TvsQLearningActionEditorWidget*>(editor))
    return DT_LEARNING_ACTION;
#endif
#if TVS_CWB_HAS_LEARNING_GRAPH_EDITOR
  if (qobject_cast<const TvsQLearningGraphEditorWidget*>(editor))
    return DT_LEARNING_GRAPH;
#endif
#if TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR
  if (qobject_cast<const TvsQSmartLearningAtomEditorWidget*>(editor))
    return DT_SMART_LEARNING_ATOM;
#endif
  Q_UNUSED(editor);
  return -1;
}

template <class T> void addInFlight(TvsQLearningContentDataModel* model, QSet<QString>& ids)
{
  const auto& inFlight = model->template getStore<T>()->commitsInFlight;
  for (auto it = inFlight.cbegin(); it != inFlight.cend(); ++it)
    ids.insert(it.key());
}

} // namespace

const QString TvsQCWBMainWidget::cUnsavedMark = QStringLiteral(" *");

TvsQCWBMainWidget::TvsQCWBMainWidget(TvsQLearningContentDataModel* dataModel, QWidget* parent)
  : QWidget(parent)
  , mStyleParameters(nullptr)
  , mContentDataModel(dataModel)
  , mContextMenu(nullptr)
  , mNotifyDialog(nullptr)
  , mDataModelDebugWidget(nullptr)
  , mOpenLGAction(nullptr)
  , mOpenSLAAction(nullptr)
  , mOpenLAAction(nullptr)
  , mPreviousTabIndex(-1)
  , mPlusPage(nullptr)
  , mUnsavedMarkTimer(new QTimer(this))
{
  setupForm();
  mNotifyDialog = new TvsQNotifyDialog(this);
  mNotifyDialog->setKeepClearOf(mForm.mTabWidget->tabBar());
  connect(mUnsavedMarkTimer, &QTimer::timeout, this, &TvsQCWBMainWidget::refreshUnsavedMarks);
  connect(mUnsavedMarkTimer, &QTimer::timeout, this, &TvsQCWBMainWidget::carryOutCloseOnceSaved);
  // Without a word a failed read would look like an empty list, or an element that never
  // opens.
  if (mContentDataModel)
    connect(mContentDataModel, &TvsQLearningContentDataModel::readFailed, this, [this](const QString& pError) {
      // A failed read brings no list: the browsers still waiting for theirs may be the ones it
      // leaves empty.
      for (TvsQDataElementListWidget* list : findChildren<TvsQDataElementListWidget*>())
        if (list->isListAwaited() && !mListsToReadAgain.contains(list))
          mListsToReadAgain.append(list);
      // Without an answer the server was not there; once it answers again the lists can come.
      // A server that answered with a refusal is there, and would answer the same again.
      const TvsQNetworkRequestHandler* handler = mContentDataModel->getNetworkRequestHandler();
      if (handler && handler->getDeliveredReplyStatus() == 0 && !mListsToReadAgain.isEmpty())
        mReadAgainOnAnswer = true;
      showNotice(translate(cReadFailedText) + (pError.isEmpty() ? QString() : QStringLiteral(" (") + pError + ')'),
                 true, refusesSession(pError));
    });
  if (mContentDataModel && mContentDataModel->getNetworkRequestHandler())
    connect(mContentDataModel->getNetworkRequestHandler(), &TvsQNetworkRequestHandler::successDelivered, this,
            [this]() {
              if (!std::exchange(mReadAgainOnAnswer, false))
                return;
              // After the reply's own receivers, outside its delivery.
              QTimer::singleShot(0, this, &TvsQCWBMainWidget::readFailedListsAgain);
            });
  mUnsavedMarkTimer->start(cUnsavedMarkIntervalMs);

  // A tab named after an element of many words would hide the others behind scroll arrows:
  // the titles are shortened when the tabs do not fit, whole in their tooltips. An editor's
  // title is shortened in its name, the kind and the unsaved mark at its end whole
  // (fitTabTitles); the bar's own shortening, in the middle, is for the other tabs.
  mForm.mTabWidget->setElideMode(Qt::ElideMiddle);
  mForm.mTabWidget->installEventFilter(this);
  mForm.mTabWidget->tabBar()->installEventFilter(this);
  // No tab grows past some fifty characters: the bar shortened the others to "..." beside one
  // long title.
  const int widestTab = 50 * mForm.mTabWidget->tabBar()->fontMetrics().averageCharWidth();
  mForm.mTabWidget->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { max-width: %1px; }").arg(widestTab));
  connect(mForm.mTabWidget, &QTabWidget::tabCloseRequested, this, &TvsQCWBMainWidget::closeTabRequestedSlot);
  connect(mForm.mTabWidget, &QTabWidget::tabBarClicked, this, &TvsQCWBMainWidget::tabBarClickedSlot);
  connect(mForm.mTabWidget, &QTabWidget::currentChanged, this, &TvsQCWBMainWidget::currentTabChangedSlot);
  connect(mForm.mTabWidget->tabBar(), &QTabBar::tabMoved, this, &TvsQCWBMainWidget::tabMovedSlot);

  mForm.mDebugEditStyleParamsButton->hide();
  mForm.mDebugDataModelButton->hide();
  connect(mForm.mDebugDataModelButton, &QPushButton::clicked, this,
          &TvsQCWBMainWidget::debugDataModelButtonClickedSlot);
  connect(mForm.mDebugEditStyleParamsButton, &QPushButton::clicked, this,
          &TvsQCWBMainWidget::debugEditStyleParamsButtonClickedSlot);
  connect(mForm.mSaveEverythingButton, &QPushButton::clicked, this,
          &TvsQCWBMainWidget::debugSaveEverythingButtonClickedSlot);

  mContextMenu = new QMenu(mForm.mTabWidget);
  mOpenLGAction = new QAction(translate(cOpenLGText), nullptr);
  mOpenSLAAction = new QAction(translate(cOpenSLAText), nullptr);
  mOpenLAAction = new QAction(translate(cOpenLAText), nullptr);
  mContextMenu->addAction(mOpenLGAction);
  mContextMenu->addAction(mOpenSLAAction);
  mContextMenu->addAction(mOpenLAAction);
  connect(mContextMenu, &QMenu::triggered, this, &TvsQCWBMainWidget::contextMenuTriggeredSlot);

  mPlusPage = new QWidget();
  mPlusPage->setObjectName(QStringLiteral("mPlusPage"));
  mFixedTabs.append(mPlusPage);
  mPages.append(mPlusPage);
  const int index = mForm.mTabWidget->insertTab(mForm.mTabWidget->count(), mPlusPage, translate(cPlusText));
  removeCloseButton(index);
  applyStyleColors();
  emit tabOpened(mPlusPage);
}

TvsQCWBMainWidget::~TvsQCWBMainWidget()
{
  mUnsavedMarkTimer->stop();
  for (const QMetaObject::Connection& connection : mSaveReportConnections)
    disconnect(connection);
  delete mNotifyDialog;
  mNotifyDialog = nullptr;
  unwatchStyleParameters();
  delete mDataModelDebugWidget;
  mDataModelDebugWidget = nullptr;
  // Whatever the author was to be asked was asked when the window closed: an editor that
  // would keep its tab (its save still on the way) cannot keep a widget that goes.
  closeAllTabs();
  disconnect(mForm.mTabWidget, nullptr, this, nullptr);
  disconnect(mForm.mTabWidget->tabBar(), nullptr, this, nullptr);
  disconnect(mForm.mDebugDataModelButton, nullptr, this, nullptr);
  disconnect(mForm.mDebugEditStyleParamsButton, nullptr, this, nullptr);
  disconnect(mForm.mSaveEverythingButton, nullptr, this, nullptr);
  disconnect(mContextMenu, nullptr, this, nullptr);
  delete mOpenLGAction;
  delete mOpenSLAAction;
  delete mOpenLAAction;
  delete mContextMenu;
}

void TvsQCWBMainWidget::setupForm()
{
  if (objectName().isEmpty())
    setObjectName(QStringLiteral("TvsQCWBMainWidget"));
  resize(698, 620);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);

  mForm.gridLayout = new QGridLayout(this);
  mForm.gridLayout->setObjectName(QStringLiteral("gridLayout"));
  mForm.gridLayout->setHorizontalSpacing(0);
  mForm.gridLayout->setVerticalSpacing(5);
  mForm.gridLayout->setContentsMargins(2, 2, 2, 2);

  mForm.mMainLayout = new QHBoxLayout();
  mForm.mMainLayout->setObjectName(QStringLiteral("mMainLayout"));
  const QMargins margins = mForm.mMainLayout->contentsMargins();
  mForm.mMainLayout->setContentsMargins(margins.left(), 0, margins.right(), 10);

  mForm.mTalvessaLogoLabel = new QLabel(this);
  mForm.mTalvessaLogoLabel->setObjectName(QStringLiteral("mTalvessaLogoLabel"));
  mForm.mTalvessaLogoLabel->setFixedSize(150, 75);
  // The logo is drawn at the label's size, its proportions kept.
  mForm.mTalvessaLogoLabel->setPixmap(QIcon(QStringLiteral(":/Talvessa/Logo")).pixmap(QSize(150, 75)));
  mForm.mTalvessaLogoLabel->setAlignment(Qt::AlignCenter);
  mForm.mMainLayout->addWidget(mForm.mTalvessaLogoLabel);
  mForm.mMainLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

  mForm.mSaveEverythingButton = new QPushButton(translate(cSaveEverythingText), this);
  mForm.mSaveEverythingButton->setObjectName(QStringLiteral("mSaveEverythingButton"));
  mForm.mSaveEverythingButton->setMinimumHeight(48);
  mForm.mSaveEverythingButton->setMaximumHeight(48);
  // Pressed from the keyboard with Return or Enter too, not only with Space.
  mForm.mSaveEverythingButton->setAutoDefault(true);
  mForm.mMainLayout->addWidget(mForm.mSaveEverythingButton);
  mForm.mMainLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

  mForm.mDebugDataModelButton = new QPushButton(translate(cDataModelText), this);
  mForm.mDebugDataModelButton->setObjectName(QStringLiteral("mDebugDataModelButton"));
  mForm.mMainLayout->addWidget(mForm.mDebugDataModelButton);
  mForm.mDebugEditStyleParamsButton = new QPushButton(translate(cEditStyleParamsText), this);
  mForm.mDebugEditStyleParamsButton->setObjectName(QStringLiteral("mDebugEditStyleParamsButton"));
  mForm.mMainLayout->addWidget(mForm.mDebugEditStyleParamsButton);
  mForm.gridLayout->addLayout(mForm.mMainLayout, 1, 0);

  mForm.mTabWidget = new QTabWidget(this);
  mForm.mTabWidget->setObjectName(QStringLiteral("mTabWidget"));
  mForm.mTabWidget->setTabsClosable(true);
  mForm.mTabWidget->setMovable(true);
  mForm.gridLayout->addWidget(mForm.mTabWidget, 3, 0);
}

void TvsQCWBMainWidget::setStyleParameters(OvApplication::OvStyleParameters* parameters, const QString& defaultFolder)
{
  unwatchStyleParameters();
  if (parameters != mStyleParameters)
    mUnreadStyleParametersURL = OvFoundation::OvURL();
  mStyleParameters = parameters;
  mStyleParametersDefaultDir = defaultFolder;
  applyStyleColors();
  if (mStyleParameters)
    mStyleParameters->editModifiedSignal().connect(OvModifiedSlot(this, &TvsQCWBMainWidget::styleParametersModified));
}

void TvsQCWBMainWidget::unwatchStyleParameters()
{
  if (!mStyleParameters)
    return;
  mStyleParameters->editModifiedSignal().disconnect(OvModifiedSlot(this, &TvsQCWBMainWidget::styleParametersModified));
  mStyleParameters = nullptr;
}

void TvsQCWBMainWidget::styleParametersModified(const OvFoundation::OvObject* sender,
                                                OvFoundation::OvObjectModificationType type,
                                                const std::string& /*name*/, unsigned /*index*/)
{
  if (sender == nullptr || sender != mStyleParameters)
    return;
  if (type == OvFoundation::eObjectDestroyRequested)
    unwatchStyleParameters();
  else if (type == OvFoundation::eAttributeModified)
    applyStyleColors();
}

void TvsQCWBMainWidget::removeCloseButton(int index)
{
  QTabBar* bar = mForm.mTabWidget->tabBar();
  for (QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide})
    if (QWidget* button = bar->tabButton(index, side))
      button->resize(0, 0);
}

bool TvsQCWBMainWidget::isPlusTab(int index) const
{
  return index >= 0 && mForm.mTabWidget->widget(index) == mPlusPage;
}

int TvsQCWBMainWidget::addTab(QWidget* page, const QString& title, bool closable, bool makeCurrent, int index)
{
  if (!page)
    return 1;
  if (!closable)
    mFixedTabs.append(page);
  mPages.append(page);
  // "+" stays the last tab: a position at or past it puts the page just before it.
  const int plus = mForm.mTabWidget->indexOf(mPlusPage);
  const int end = plus >= 0 ? plus : mForm.mTabWidget->count();
  const int position = index < 0 ? end : qMin(index, end);
  const int inserted = mForm.mTabWidget->insertTab(position, page, title);
  if (!closable)
    removeCloseButton(inserted);
  if (makeCurrent)
    mForm.mTabWidget->setCurrentIndex(inserted);
  applyStyleColors();
  emit tabOpened(page);
  return 0;
}

void TvsQCWBMainWidget::connectEditor(TvsQContentEditorWidgetInterface* editor)
{
  connect(editor, &TvsQContentEditorWidgetInterface::contentEditionRequested, this,
          &TvsQCWBMainWidget::contentEditionRequestedSlot);
  connect(editor, &TvsQContentEditorWidgetInterface::specificContentEditionRequested, this,
          &TvsQCWBMainWidget::specificContentEditionRequestedSlot);
  connect(editor, &TvsQContentEditorWidgetInterface::widgetNameChangeRequested, this,
          &TvsQCWBMainWidget::widgetNameChangeRequestedSlot);
  connect(editor, &TvsQContentEditorWidgetInterface::notifyInformation, this,
          &TvsQCWBMainWidget::notifyInformationSlot);
}

void TvsQCWBMainWidget::disconnectEditor(TvsQContentEditorWidgetInterface* editor)
{
  disconnect(editor, &TvsQContentEditorWidgetInterface::contentEditionRequested, this,
             &TvsQCWBMainWidget::contentEditionRequestedSlot);
  disconnect(editor, &TvsQContentEditorWidgetInterface::specificContentEditionRequested, this,
             &TvsQCWBMainWidget::specificContentEditionRequestedSlot);
  disconnect(editor, &TvsQContentEditorWidgetInterface::widgetNameChangeRequested, this,
             &TvsQCWBMainWidget::widgetNameChangeRequestedSlot);
  disconnect(editor, &TvsQContentEditorWidgetInterface::notifyInformation, this,
             &TvsQCWBMainWidget::notifyInformationSlot);
}

void TvsQCWBMainWidget::unsubscribeFromModel(QWidget* page)
{
  // A closed editor stays as a child of this widget, but nothing of it hears the data model
  // any more: over a long session every change would otherwise reach every editor ever
  // closed.
  if (mContentDataModel == nullptr)
    return;
  QList<QObject*> senders = mContentDataModel->findChildren<QObject*>();
  senders.prepend(mContentDataModel);
  QList<QObject*> receivers = page->findChildren<QObject*>();
  receivers.prepend(page);
  for (QObject* sender : senders)
    for (QObject* receiver : receivers)
      QObject::disconnect(sender, nullptr, receiver, nullptr);
}

void TvsQCWBMainWidget::addEditorTab(TvsQContentEditorWidgetInterface* editor, const QString& title,
                                     const QString& contentId)
{
  if (!editor)
    return;
  connectEditor(editor);
  // An editor's own height is what its rows would like, not what they need (its lists and
  // drawings scroll): taken as the tab's least, it made the window taller than a 720 pixel
  // screen has room for. In its tab it shrinks down to what it needs.
  QSizePolicy policy = editor->sizePolicy();
  policy.setVerticalPolicy(QSizePolicy::Preferred);
  editor->setSizePolicy(policy);
  mPages.append(editor);
  mTabTitles.insert(editor, title);
  const int position = qMax(0, mForm.mTabWidget->count() - 1);
  const int inserted = mForm.mTabWidget->insertTab(position, editor, title);
  setEditorTabTitle(inserted, title);
  mForm.mTabWidget->setCurrentIndex(inserted);
  applyStyleColors();
  emit tabOpened(editor);
  editor->initialize(contentId);
  // The keyboard goes on in the editor opened: left on the page it hid (or in the "+" menu),
  // the focus fell back to the window's first button.
  QPointer<QWidget> page(editor);
  QTimer::singleShot(0, this, [this, page]() {
    if (page)
      focusFirstStop(page);
  });
}

void TvsQCWBMainWidget::focusFirstStop(QWidget* page)
{
  if (mForm.mTabWidget->currentWidget() != page || !page->isVisible())
    return;
  const QWidget* focus = page->window()->focusWidget();
  if (focus && page->isAncestorOf(focus) && focus->isVisible())
    return;
  for (QWidget* stop = page->nextInFocusChain(); stop && stop != page; stop = stop->nextInFocusChain())
    if (page->isAncestorOf(stop) && (stop->focusPolicy() & Qt::TabFocus) && stop->isVisible() && stop->isEnabled()) {
      stop->setFocus(Qt::OtherFocusReason);
      return;
    }
}

int TvsQCWBMainWidget::closeTab(int index, bool ask)
{
  QWidget* page = mForm.mTabWidget->widget(index);
  if (!page)
    return 1;
  if (auto* editor = qobject_cast<TvsQContentEditorWidgetInterface*>(page)) {
    if (ask) {
      // The author sees which element the question is about: the close button of a tab behind
      // the one in front asked about an element out of sight.
      editor->confirmOpenEdits();
      if (editor->hasUnsavedChanges())
        mForm.mTabWidget->setCurrentWidget(editor);
    }
    if (ask && !editor->closeRequested())
      return 0;
    // The question ran the event loop: other tabs may have closed or moved meanwhile.
    index = mForm.mTabWidget->indexOf(page);
    if (index < 0)
      return 0;
    disconnectEditor(editor);
    unsubscribeFromModel(editor);
  }
  mForm.mTabWidget->removeTab(index);
  mTabTitles.remove(page);
  mPages.removeAll(page);
  mFixedTabs.removeAll(page);
  // The other tabs may take the room it leaves.
  scheduleTabTitleFit();
  emit tabClosed(page, mForm.mTabWidget->count());
  return 0;
}

int TvsQCWBMainWidget::closeTab(QWidget* page, bool ask)
{
  const int index = page ? mForm.mTabWidget->indexOf(page) : -1;
  return index < 0 ? 1 : closeTab(index, ask);
}

void TvsQCWBMainWidget::closeAllTabs()
{
  for (int index = mForm.mTabWidget->count() - 1; index >= 0; --index)
    closeTab(index, false);
}

void TvsQCWBMainWidget::setTabBarVisible(bool visible)
{
  QTabBar* bar = mForm.mTabWidget->tabBar();
  bar->setVisible(visible);
  // The tab widget hands the focus to its bar: a hidden bar left as a Tab stop takes the Tab
  // key and keeps the focus where it was, short of the page's own buttons.
  bar->setFocusPolicy(visible ? Qt::TabFocus : Qt::NoFocus);
}

TvsQContentEditorWidgetInterface* TvsQCWBMainWidget::findEditorWidget(const QString& contentId) const
{
  for (QWidget* page : mPages)
    if (auto* editor = qobject_cast<TvsQContentEditorWidgetInterface*>(page))
      if (editor->getContentId() == contentId)
        return editor;
  return nullptr;
}

TvsQContentEditorWidgetInterface* TvsQCWBMainWidget::findEditorWidget(DataType kind, const QString& contentId) const
{
  for (QWidget* page : mPages)
    if (auto* editor = qobject_cast<TvsQContentEditorWidgetInterface*>(page))
      if (editor->getContentId() == contentId) {
        const int shown = editorKind(editor);
        if (shown < 0 || shown == kind)
          return editor;
      }
  return nullptr;
}

void TvsQCWBMainWidget::openLearningActionEditor(const QString& contentId)
{
#if TVS_CWB_HAS_LEARNING_ACTION_EDITOR
  addEditorTab(new TvsQLearningActionEditorWidget(mContentDataModel, this), translate(cLearningActionEditorText),
               contentId);
#else
  Q_UNUSED(contentId);
#endif
}

void TvsQCWBMainWidget::openLearningGraphEditor(const QString& contentId)
{
#if TVS_CWB_HAS_LEARNING_GRAPH_EDITOR
  addEditorTab(new TvsQLearningGraphEditorWidget(mContentDataModel, this), translate(cLearningGraphEditorText),
               contentId);
#else
  Q_UNUSED(contentId);
#endif
}

void TvsQCWBMainWidget::openSmartLearningAtomEditor(const QString& contentId)
{
#if TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR
  addEditorTab(new TvsQSmartLearningAtomEditorWidget(mContentDataModel, this), translate(cSmartLearningAtomEditorText),
               contentId);
#else
  Q_UNUSED(contentId);
#endif
}

void TvsQCWBMainWidget::applyStyleColors()
{
  if (!mStyleParameters)
    return;
  const QColor background = styleColor(*mStyleParameters, "Theme", "Background");
  const QColor learningGoal = styleColor(*mStyleParameters, "Semantic", "LearningGoal");
  const QColor atom = styleColor(*mStyleParameters, "Semantic", "SmartLearningAtom");
  const QColor condition = styleColor(*mStyleParameters, "Semantic", "MaterializationCondition");
  const QColor material = styleColor(*mStyleParameters, "Semantic", "LearningMaterial");
#if TVS_CWB_HAS_LEARNING_GRAPH_EDITOR
  const QList<TvsQLearningGraphEditorWidget*> graphEditors = editorsOf<TvsQLearningGraphEditorWidget>(mPages);
#endif
#if TVS_CWB_HAS_LEARNING_ACTION_EDITOR
  QList<TvsQLearningActionMaterializationEditorWidget*> materializationEditors;
  for (TvsQLearningActionEditorWidget* editor : editorsOf<TvsQLearningActionEditorWidget>(mPages))
    if (TvsQLearningActionMaterializationEditorWidget* inner = editor->editLAMEditorWidget())
      materializationEditors.append(inner);
#endif

  if (background.isValid()) {
#if TVS_CWB_HAS_LEARNING_GRAPH_EDITOR
    for (TvsQLearningGraphEditorWidget* editor : graphEditors)
      editor->setGraphEditorBackgroundColor(background);
#endif
#if TVS_CWB_HAS_LEARNING_ACTION_EDITOR
    for (TvsQLearningActionMaterializationEditorWidget* editor : materializationEditors)
      editor->setGraphEditorBackgroundColor(background);
#endif
  }
#if TVS_CWB_HAS_LEARNING_GRAPH_EDITOR
  for (TvsQLearningGraphEditorWidget* editor : graphEditors) {
    if (learningGoal.isValid())
      editor->setLearningGoalColor(learningGoal);
    if (atom.isValid())
      editor->setSmartLearningAtomColor(atom);
  }
#else
  Q_UNUSED(learningGoal);
  Q_UNUSED(atom);
#endif
#if TVS_CWB_HAS_LEARNING_ACTION_EDITOR
  for (TvsQLearningActionMaterializationEditorWidget* editor : materializationEditors) {
    if (condition.isValid())
      editor->setConditionColor(condition);
    if (material.isValid())
      editor->setLearningMaterialColor(material);
  }
#else
  Q_UNUSED(condition);
  Q_UNUSED(material);
#endif
}

void TvsQCWBMainWidget::closeTabRequestedSlot(int pIndex)
{
  QWidget* page = mForm.mTabWidget->widget(pIndex);
  if (!page || mFixedTabs.contains(page))
    return;
  closeTab(pIndex, true);
  // An editor keeps its tab while its save is on the way (the author's Save in the prompt,
  // or a save just before): the tab closes once the reply confirms it.
  auto* editor = qobject_cast<TvsQContentEditorWidgetInterface*>(page);
  if (editor && mForm.mTabWidget->indexOf(page) >= 0 &&
      (commitsInFlight().contains(editor->getContentId()) || editor->isSaveAwaitingReply()) &&
      !mClosingAfterSave.contains(page))
    mClosingAfterSave.append(page);
}

void TvsQCWBMainWidget::closeSavedTabs()
{
  // Not under a dialog: a question the author is answering may be about one of the tabs.
  if (mClosingAfterSave.isEmpty() || QApplication::activeModalWidget() != nullptr)
    return;
  const QSet<QString> inFlight = commitsInFlight();
  QList<QWidget*> saved;
  for (auto it = mClosingAfterSave.begin(); it != mClosingAfterSave.end();) {
    auto* editor = qobject_cast<TvsQContentEditorWidgetInterface*>(it->data());
    if (editor && mForm.mTabWidget->indexOf(editor) >= 0 &&
        (inFlight.contains(editor->getContentId()) || editor->isSaveAwaitingReply())) {
      ++it;
      continue;
    }
    if (editor && mForm.mTabWidget->indexOf(editor) >= 0 && !editor->hasUnsavedChanges() &&
        !isUnconfirmed(editor->getContentId()))
      saved.append(editor);
    it = mClosingAfterSave.erase(it);
  }
  for (QWidget* page : saved)
    closeTab(page, false);
}

void TvsQCWBMainWidget::contentEditionRequestedSlot(const DataType& pDataType, const QString& pContentId)
{
  // An editor asking for an element is left for the tab that shows it.
  QPointer<TvsQContentEditorWidgetInterface> asking = qobject_cast<TvsQContentEditorWidgetInterface*>(sender());
  // An empty identifier asks for a new element: it never matches an editor that shows
  // nothing yet.
  if (!pContentId.isEmpty()) {
    if (TvsQContentEditorWidgetInterface* open = findEditorWidget(pDataType, pContentId)) {
      mForm.mTabWidget->setCurrentWidget(open);
      closeLeftNewTab(asking);
      return;
    }
  }
  openEditor(pDataType, pContentId);
  if (!pContentId.isEmpty())
    closeLeftNewTab(asking);
}

void TvsQCWBMainWidget::openEditor(DataType pDataType, const QString& pContentId)
{
  switch (pDataType) {
  case DT_LEARNING_ACTION:
    openLearningActionEditor(pContentId);
    break;
  case DT_LEARNING_GRAPH:
    openLearningGraphEditor(pContentId);
    break;
  case DT_SMART_LEARNING_ATOM:
    openSmartLearningAtomEditor(pContentId);
    break;
  default:
    break;
  }
}

void TvsQCWBMainWidget::specificContentEditionRequestedSlot(TvsQContentEditorWidgetInterface* pWidget,
                                                            const QString& pContentId)
{
  // The asking editor opens elements of its own kind.
  const int kind = editorKind(pWidget);
  TvsQContentEditorWidgetInterface* open =
      kind < 0 ? findEditorWidget(pContentId) : findEditorWidget(static_cast<DataType>(kind), pContentId);
  if (open) {
    mForm.mTabWidget->setCurrentWidget(open);
    closeLeftNewTab(pWidget);
    return;
  }
  if (pWidget)
    pWidget->open(pContentId);
}

void TvsQCWBMainWidget::closeLeftNewTab(TvsQContentEditorWidgetInterface* pLeft)
{
  // A new element that the author leaves for another tab without giving it anything goes with
  // its tab: kept, it stood empty beside the element asked for. What is typed in an edit still
  // open is the author's and keeps the tab as it is, as changes do.
  if (pLeft == nullptr || !mPages.contains(pLeft) || mForm.mTabWidget->currentWidget() == pLeft)
    return;
  const QList<TvsQEditableLabelWidget*> labels = pLeft->findChildren<TvsQEditableLabelWidget*>();
  if (std::any_of(labels.cbegin(), labels.cend(),
                  [](const TvsQEditableLabelWidget* label) { return label->hasTypedEdit(); }))
    return;
  if (pLeft->showsUntouchedNewElement() && !pLeft->isSaveAwaitingReply())
    closeTab(pLeft, false);
}

void TvsQCWBMainWidget::widgetNameChangeRequestedSlot(TvsQContentEditorWidgetInterface* pSender, const QString& pName)
{
  const int index = pSender ? mForm.mTabWidget->indexOf(pSender) : -1;
  if (index < 0)
    return;
  mTabTitles.insert(pSender, pName);
  setEditorTabTitle(index, pSender->hasUnsavedChanges() ? pName + cUnsavedMark : pName);
}

void TvsQCWBMainWidget::setEditorTabTitle(int index, const QString& text)
{
  // The whole title is kept with the tab: its text may be shortened.
  mForm.mTabWidget->tabBar()->setTabData(index, text);
  mForm.mTabWidget->setTabText(index, plainButtonText(text));
  mForm.mTabWidget->setTabToolTip(index, plainToolTip(text));
  fitTabTitles();
}

namespace {

// Reads how the bar lays a tab out: the tab bar's own option of the tab.
struct TabBarOption : QTabBar
{
  using QTabBar::initStyleOption;
  using QTabBar::tabSizeHint;
};

// pText shortened at its end to pRoom pixels, the ellipsis after the last letters shown (down
// to the ellipsis alone).
QString shortenedAtItsEnd(const QString& pText, int pRoom, const QFontMetrics& pMetrics)
{
  const int flags = Qt::TextShowMnemonic;
  const QString ellipsis(QChar(0x2026));
  QString shown = pMetrics.elidedText(pText, Qt::ElideRight, pRoom, flags);
  if (shown.isEmpty())
    return ellipsis;
  // "hacia …" reads as a word left out: the ellipsis follows the last letters shown.
  if (shown.endsWith(ellipsis)) {
    shown.chop(1);
    while (shown.endsWith(QLatin1Char(' ')))
      shown.chop(1);
    shown += ellipsis;
  }
  return shown;
}

// The text of a tab title (as the tab bar takes it, "&&" for "&") shortened to pRoom pixels:
// the kind that ends the title (" (kind)", then the unsaved mark) stays whole and the name
// before it is shortened at its end (down to the ellipsis alone); a title without a kind, or
// too narrow a tab for the kind itself, is shortened at its end, the unsaved mark kept: with
// many tabs open it is what tells the author which of them holds changes.
QString shortenedTabTitle(const QString& pTitle, int pRoom, const QFontMetrics& pMetrics)
{
  const int flags = Qt::TextShowMnemonic;
  const QString ellipsis(QChar(0x2026));
  // The last " (": a name may hold one of its own, the kind comes after it.
  const int kindStart = pTitle.lastIndexOf(QStringLiteral(" ("));
  if (kindStart > 0) {
    const QString kind = pTitle.mid(kindStart);
    const int nameRoom = pRoom - pMetrics.size(flags, kind).width();
    if (nameRoom >= pMetrics.size(flags, ellipsis).width())
      return shortenedAtItsEnd(pTitle.left(kindStart), nameRoom, pMetrics) + kind;
  }
  if (pMetrics.size(flags, pTitle).width() <= pRoom)
    return pTitle;
  const QString& mark = TvsQCWBMainWidget::cUnsavedMark;
  if (pTitle.endsWith(mark) && pTitle.size() > mark.size())
    return shortenedAtItsEnd(pTitle.chopped(mark.size()), pRoom - pMetrics.size(flags, mark).width(), pMetrics) + mark;
  return shortenedAtItsEnd(pTitle, pRoom, pMetrics);
}

// Shortens the titles of the editor tabs (pEditorTabs, each showing its whole title pTitles)
// that the bar cannot show whole, all to one width: the widest that lets every tab show. A
// title narrower than that stays whole. The bar left alone takes the same width off every
// tab, and a short title was down to its first letter ("O…") while a long one kept its kind.
void shareTitleRoom(QTabBar* pBar, const QList<int>& pEditorTabs, const QStringList& pTitles,
                    const QFontMetrics& pMetrics)
{
  int hints = 0;
  for (int index = 0; index < pBar->count(); ++index)
    hints += (pBar->*(&TabBarOption::tabSizeHint))(index).width();
  if (hints <= pBar->width())
    return;
  QList<int> widths;
  int texts = 0;
  for (int index : pEditorTabs) {
    widths.append(pMetrics.size(Qt::TextShowMnemonic, pBar->tabText(index)).width());
    texts += widths.last();
  }
  // What the tabs need beside their titles (margins, close buttons, the "+" tab) stays; the
  // rest of the bar is the titles' room.
  const int room = pBar->width() - (hints - texts);
  int widest = 0;
  for (int width : widths)
    widest = std::max(widest, width);
  // The widest common width whose titles fit in the room.
  int low = 0;
  int high = widest;
  while (low < high) {
    const int middle = (low + high + 1) / 2;
    int needed = 0;
    for (int width : widths)
      needed += std::min(width, middle);
    if (needed <= room)
      low = middle;
    else
      high = middle - 1;
  }
  for (int i = 0; i < pEditorTabs.size(); ++i)
    if (widths[i] > low)
      pBar->setTabText(pEditorTabs[i], shortenedTabTitle(pTitles[i], low, pMetrics));
}

} // namespace

void TvsQCWBMainWidget::fitTabTitles()
{
  mTabTitleFitPending = false;
  if (mFittingTabTitles)
    return;
  // The bar's resizes while the titles change are the fitting's own.
  mFittingTabTitles = true;
  QTabBar* bar = mForm.mTabWidget->tabBar();
  // The tab widget gives the bar the width of its titles now (at once, not once the events in
  // hand are handled).
  const auto layOutBar = [this]() {
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(mForm.mTabWidget, &request);
  };
  // Every editor tab with its whole title first: the bar lays them out as they would show
  // whole, and the room each tab gets then is the room its title is fitted to.
  QList<int> editorTabs;
  for (int index = 0; index < bar->count(); ++index) {
    auto* editor = qobject_cast<TvsQContentEditorWidgetInterface*>(mForm.mTabWidget->widget(index));
    if (!editor || !mTabTitles.contains(editor))
      continue;
    const QString whole = plainButtonText(bar->tabData(index).toString());
    if (bar->tabText(index) != whole)
      bar->setTabText(index, whole);
    editorTabs.append(index);
  }
  // A hidden bar has no room to share out: its titles stay whole until it shows.
  if (!bar->isVisible()) {
    mFittingTabTitles = false;
    return;
  }
  layOutBar();
  const QFontMetrics metrics = bar->fontMetrics();
  const auto roomOf = [bar](int index) {
    QStyleOptionTab option;
    (bar->*(&TabBarOption::initStyleOption))(&option, index);
    // A style sheet's tab rule (its padding and border) narrows the label again where it is
    // drawn, and the label is shortened once more there: its box is kept clear too.
    const int box = bar->style()->sizeFromContents(QStyle::CT_TabBarTab, &option, QSize(0, 0), bar).width();
    return bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar).width() - qMax(0, box);
  };
  QStringList titles;
  for (int index : editorTabs)
    titles.append(plainButtonText(bar->tabData(index).toString()));
  shareTitleRoom(bar, editorTabs, titles, metrics);
  layOutBar();
  // The rooms of one layout, taken together: a title shortened gives its tab a narrower hint
  // and the bar shares out its width anew. A title that the new sharing leaves too long is
  // fitted again to its tab's new room.
  for (int pass = 0; pass < 3 && !editorTabs.isEmpty(); ++pass) {
    QList<QPair<int, QString>> shortened;
    for (int index : editorTabs) {
      const QString text = bar->tabText(index);
      const int room = roomOf(index);
      if (metrics.size(Qt::TextShowMnemonic, text).width() > room)
        shortened.append({index, shortenedTabTitle(plainButtonText(bar->tabData(index).toString()), room, metrics)});
    }
    if (shortened.isEmpty())
      break;
    for (const QPair<int, QString>& title : shortened)
      bar->setTabText(title.first, title.second);
    layOutBar();
  }
  mFittingTabTitles = false;
}

void TvsQCWBMainWidget::scheduleTabTitleFit()
{
  if (mTabTitleFitPending)
    return;
  mTabTitleFitPending = true;
  QTimer::singleShot(0, this, [this]() {
    if (mTabTitleFitPending)
      fitTabTitles();
  });
}

bool TvsQCWBMainWidget::eventFilter(QObject* watched, QEvent* event)
{
  // The bar is laid out anew once the tab widget has taken its new size (and each time its
  // tabs change): its own resize brings the room the titles are fitted to.
  QTabBar* bar = mForm.mTabWidget->tabBar();
  if (!mFittingTabTitles && (watched == mForm.mTabWidget || watched == bar) &&
      (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::FontChange ||
       event->type() == QEvent::StyleChange))
    scheduleTabTitleFit();
  // The bar's arrows and Ctrl+Tab change tabs without a click: the tab left is the one "+"
  // falls back to, and "+" reached this way opens its menu.
  if ((watched == mForm.mTabWidget || watched == bar) && event->type() == QEvent::KeyPress && !mTabKeyPressed) {
    mTabKeyPressed = true;
    mPreviousTabIndex = mForm.mTabWidget->currentIndex();
    QTimer::singleShot(0, this, [this]() { mTabKeyPressed = false; });
  }
  return QWidget::eventFilter(watched, event);
}

void TvsQCWBMainWidget::refreshUnsavedMarks()
{
  closeSavedTabs();
  for (int index = 0; index < mForm.mTabWidget->count(); ++index) {
    auto* editor = qobject_cast<TvsQContentEditorWidgetInterface*>(mForm.mTabWidget->widget(index));
    if (!editor || !mTabTitles.contains(editor))
      continue;
    const QString title = mTabTitles.value(editor);
    const QString text = editor->hasUnsavedChanges() ? title + cUnsavedMark : title;
    // The tab's text may be shortened: its data holds the whole title.
    if (mForm.mTabWidget->tabBar()->tabData(index).toString() != text)
      setEditorTabTitle(index, text);
  }
}

bool TvsQCWBMainWidget::isCommitInFlight() const
{
  return !commitsInFlight().isEmpty();
}

QSet<QString> TvsQCWBMainWidget::commitsInFlight() const
{
  QSet<QString> ids;
  if (!mContentDataModel)
    return ids;
  addInFlight<TvsQLearningAction>(mContentDataModel, ids);
  addInFlight<TvsQSmartLearningAtom>(mContentDataModel, ids);
  addInFlight<TvsQLearningGraph>(mContentDataModel, ids);
  addInFlight<TvsQLearningMaterial>(mContentDataModel, ids);
  return ids;
}

bool TvsQCWBMainWidget::waitForCommits(int timeoutMs)
{
  if (!isCommitInFlight())
    return false;
  QElapsedTimer clock;
  clock.start();
  while (isCommitInFlight() && clock.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  return true;
}

bool TvsQCWBMainWidget::waitForCommitsTelling(int timeoutMs)
{
  if (!isCommitInFlight())
    return false;
  // The wait may last, the window answering nothing meanwhile: the author sees why.
  const QString waiting = translate(cWaitingForSavesText);
  showNotice(waiting, true);
  waitForCommits(timeoutMs);
  // Unless a reply's notice took its place, it goes with the wait, however it ended.
  if (mNotifyDialog && mNotifyDialog->isVisible() &&
      mNotifyDialog->findChild<QLabel*>(QStringLiteral("mNotificationText"))->text() == waiting)
    mNotifyDialog->withdraw();
  return true;
}

bool TvsQCWBMainWidget::requestCloseAll()
{
  mCloseUnanswered.clear();
  const QList<QWidget*> order = [this]() {
    QList<QWidget*> pages;
    for (int index = 0; index < mForm.mTabWidget->count(); ++index)
      pages.append(mForm.mTabWidget->widget(index));
    return pages;
  }();
  for (QWidget* page : order) {
    auto* editor = qobject_cast<TvsQContentEditorWidgetInterface*>(page);
    if (!editor || mForm.mTabWidget->indexOf(editor) < 0)
      continue;
    // The author sees which element the prompt is about.
    mForm.mTabWidget->setCurrentWidget(editor);
    if (editor->closeRequested())
      continue;
    // An editor that keeps its tab while its save is on the way is asked again once the
    // reply is in; without a save of its own in flight the refusal was the author's Cancel,
    // whatever other element's save is on its way.
    const bool ownSaveOnItsWay = commitsInFlight().contains(editor->getContentId()) || editor->isSaveAwaitingReply();
    if (!ownSaveOnItsWay || !waitForCommitsTelling(mCloseWaitMs)) {
      refreshUnsavedMarks();
      return false;
    }
    // A save the server refused, or one still unanswered when the wait ends, keeps the
    // program open, told at once: asking again would only offer the same save.
    if (isUnconfirmed(editor->getContentId()) || commitsInFlight().contains(editor->getContentId()) ||
        editor->isSaveAwaitingReply()) {
      if (!isUnconfirmed(editor->getContentId()))
        mCloseUnanswered = commitsInFlight();
      return reportCloseSaveFailed();
    }
    if (!editor->closeRequested()) {
      refreshUnsavedMarks();
      return false;
    }
  }
  // A save the answers sent that the server did not confirm keeps the program open: closing
  // now would lose what the author asked to save. One still unanswered when the wait ends is
  // not confirmed either.
  const QSet<QString> sent = commitsInFlight();
  waitForCommitsTelling(mCloseWaitMs);
  const QSet<QString> unanswered = commitsInFlight();
  QStringList failed;
  bool refused = false;
  for (const QString& id : sent)
    if (isUnconfirmed(id) || unanswered.contains(id)) {
      failed.append(id);
      refused = refused || isUnconfirmed(id);
    }
  if (failed.isEmpty())
    return true;
  if (!refused)
    mCloseUnanswered = unanswered;
  return reportCloseSaveFailed();
}

bool TvsQCWBMainWidget::closeOnceSaved()
{
  mCloseAwaits = std::exchange(mCloseUnanswered, {});
  return !mCloseAwaits.isEmpty();
}

void TvsQCWBMainWidget::carryOutCloseOnceSaved()
{
  // Not under a dialog: the author is busy with it, and it would be left without its window.
  if (mCloseAwaits.isEmpty() || isCommitInFlight() || QApplication::activeModalWidget() != nullptr)
    return;
  const QSet<QString> awaited = std::exchange(mCloseAwaits, {});
  // A save the server refused keeps the window, with the editor's notice of the refusal.
  for (const QString& id : awaited)
    if (isUnconfirmed(id))
      return;
  // Asked as the author's close: what is unsaved now is asked about as then.
  QTimer::singleShot(0, window(), &QWidget::close);
}

bool TvsQCWBMainWidget::reportCloseSaveFailed()
{
  // The marks are polled; a failed reply can come after the last poll, and the author must
  // see at once which tabs still hold what the server did not take.
  refreshUnsavedMarks();
  showNotice(translate(cCloseSaveFailedText), true);
  return false;
}

bool TvsQCWBMainWidget::isUnconfirmed(const QString& id) const
{
  return mContentDataModel && (mContentDataModel->getStore<TvsQLearningAction>()->unconfirmedCommits.contains(id) ||
                               mContentDataModel->getStore<TvsQSmartLearningAtom>()->unconfirmedCommits.contains(id) ||
                               mContentDataModel->getStore<TvsQLearningGraph>()->unconfirmedCommits.contains(id) ||
                               mContentDataModel->getStore<TvsQLearningMaterial>()->unconfirmedCommits.contains(id));
}

void TvsQCWBMainWidget::showNotice(const QString& text, bool stays)
{
  showNotice(text, stays, false);
}

void TvsQCWBMainWidget::showNotice(const QString& text, bool stays, bool asksLogin)
{
  if (!mNotifyDialog)
    return;
  mNoticeAsksLogin = stays && asksLogin;
  mNotifyDialog->popup(text, stays);
}

void TvsQCWBMainWidget::sessionRenewed()
{
  if (mNotifyDialog && mNoticeAsksLogin && mNotifyDialog->staysUntilClosed())
    mNotifyDialog->withdraw();
  mNoticeAsksLogin = false;
  readFailedListsAgain();
}

void TvsQCWBMainWidget::readFailedListsAgain()
{
  mReadAgainOnAnswer = false;
  // Only what failed is read again: a browser whose list came meanwhile holds it already.
  const QList<QPointer<TvsQDataElementListWidget>> lists = std::exchange(mListsToReadAgain, {});
  for (const QPointer<TvsQDataElementListWidget>& list : lists)
    if (list && list->isListAwaited())
      list->refreshList();
}

void TvsQCWBMainWidget::notifyInformationSlot(const QString& pMessage)
{
  if (!mNotifyDialog)
    return;
  auto* editor = qobject_cast<TvsQContentEditorWidgetInterface*>(sender());
  showNotice(pMessage, editor && editor->isReportingFailure(), refusesSession(pMessage));
}

void TvsQCWBMainWidget::tabBarClickedSlot(int pIndex)
{
  mPreviousTabIndex = mForm.mTabWidget->currentIndex();
  if (pIndex >= 0 && pIndex == mForm.mTabWidget->count() - 1)
    mContextMenu->popup(QCursor::pos());
}

void TvsQCWBMainWidget::currentTabChangedSlot(int pIndex)
{
  const int count = mForm.mTabWidget->count();
  if (count < 2 || pIndex != count - 1 || !isPlusTab(pIndex))
    return;
  mForm.mTabWidget->setCurrentIndex(qBound(0, mPreviousTabIndex, count - 2));
  // Reached from the keyboard, "+" answers as it does a click, its menu under it: there is no
  // other way to a new element without the mouse while an editor is open.
  QTabBar* bar = mForm.mTabWidget->tabBar();
  if (mTabKeyPressed && bar->isVisible() && !mContextMenu->isVisible())
    mContextMenu->popup(bar->mapToGlobal(bar->tabRect(count - 1).bottomLeft()));
}

void TvsQCWBMainWidget::tabMovedSlot(int pFrom, int pTo)
{
  const int last = mForm.mTabWidget->count() - 1;
  QTabBar* bar = mForm.mTabWidget->tabBar();
  // "+" dragged away from the end goes back; so does a tab dragged past it, which would
  // otherwise take the last place and answer clicks with the menu.
  if (pFrom == last && pTo != last && !isPlusTab(last))
    bar->moveTab(pTo, pFrom);
  else if (pTo == last && pFrom != last && !isPlusTab(last))
    bar->moveTab(pTo, pFrom);
}

void TvsQCWBMainWidget::contextMenuTriggeredSlot(QAction* pAction)
{
  if (pAction == mOpenLGAction)
    contentEditionRequestedSlot(DT_LEARNING_GRAPH, QString());
  else if (pAction == mOpenSLAAction)
    contentEditionRequestedSlot(DT_SMART_LEARNING_ATOM, QString());
  else if (pAction == mOpenLAAction)
    contentEditionRequestedSlot(DT_LEARNING_ACTION, QString());
}

void TvsQCWBMainWidget::debugSaveEverythingButtonClickedSlot()
{
  // What the saves below send is what is in flight afterwards and was not before.
  const QSet<QString> before = commitsInFlight();
  if (mContentDataModel && mSaveReportConnections.isEmpty()) {
    using M = TvsQLearningContentDataModel;
    for (auto signal : {&M::anonymousLearningActionCommited, &M::anonymousSmartLearningAtomCommited,
                        &M::anonymousLearningGraphCommited, &M::anonymousLearningMaterialCommited})
      mSaveReportConnections.append(
          connect(mContentDataModel, signal, this, &TvsQCWBMainWidget::saveEverythingReplyReceived));
  }
  // What the author typed in an edit still open is part of what there is to save.
  for (QWidget* page : mPages) {
    if (auto* editor = qobject_cast<TvsQContentEditorWidgetInterface*>(page))
      editor->confirmOpenEdits();
  }
  // Actions first, then the atoms that use them, then the graphs that use the atoms. Every
  // editor saves, also one without changes of its own: an objective names its activities as
  // they are now (an activity renamed and saved in its own tab), and a save with nothing to
  // send sends nothing. A new element the author never touched stays off the server.
#if TVS_CWB_HAS_LEARNING_ACTION_EDITOR
  const QList<TvsQLearningActionEditorWidget*> actionEditors = editorsOf<TvsQLearningActionEditorWidget>(mPages);
#endif
#if TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR
  const QList<TvsQSmartLearningAtomEditorWidget*> atomEditors = editorsOf<TvsQSmartLearningAtomEditorWidget>(mPages);
#endif
#if TVS_CWB_HAS_LEARNING_GRAPH_EDITOR
  const QList<TvsQLearningGraphEditorWidget*> graphEditors = editorsOf<TvsQLearningGraphEditorWidget>(mPages);
#endif
#if TVS_CWB_HAS_LEARNING_ACTION_EDITOR
  for (TvsQLearningActionEditorWidget* editor : actionEditors)
    if (!editor->showsUntouchedNewElement())
      editor->save();
#endif
#if TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR
  for (TvsQSmartLearningAtomEditorWidget* editor : atomEditors)
    if (!editor->showsUntouchedNewElement())
      editor->save();
#endif
#if TVS_CWB_HAS_LEARNING_GRAPH_EDITOR
  for (TvsQLearningGraphEditorWidget* editor : graphEditors)
    if (!editor->showsUntouchedNewElement())
      editor->save();
#endif
  int sent = 0;
  for (const QString& id : commitsInFlight())
    if (!before.contains(id) && !mSaveReport.awaited.contains(id)) {
      mSaveReport.awaited.insert(id);
      ++sent;
    }
  mSaveReport.sent += sent;
  if (mSaveReport.awaited.isEmpty())
    finishSaveEverythingReport();
}

void TvsQCWBMainWidget::saveEverythingReplyReceived(const TvsQDataElement* element, const RequestMetaData& metaData)
{
  if (!element || !mSaveReport.awaited.remove(element->getIdentifier()))
    return;
  if (!metaData.success) {
    const QString name = element->getName().isEmpty() ? translate(cNoNameText) : element->getName();
    mSaveReport.failures.append(
        metaData.error.isEmpty() ? name : name + QStringLiteral(" (") + metaData.error + QStringLiteral(")"));
  }
  if (mSaveReport.awaited.isEmpty())
    finishSaveEverythingReport();
}

void TvsQCWBMainWidget::finishSaveEverythingReport()
{
  for (const QMetaObject::Connection& connection : mSaveReportConnections)
    disconnect(connection);
  mSaveReportConnections.clear();
  const SaveEverythingReport report = std::exchange(mSaveReport, SaveEverythingReport());
  if (!mNotifyDialog)
    return;
  const int failed = report.failures.size();
  // By name, not in the order the replies came: the same failures always read the same.
  QStringList sortedFailures = report.failures;
  std::sort(sortedFailures.begin(), sortedFailures.end(),
            [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
  const QString failures = sortedFailures.join(QStringLiteral("; "));
  const bool asksLogin = std::all_of(report.failures.cbegin(), report.failures.cend(), refusesSession);
  if (report.sent == 0)
    showNotice(translate(cSaveNothingText), false);
  else if (failed == 0)
    showNotice(report.sent == 1 ? translate(cSaveOneDoneText) : translate(cSaveAllDoneText).arg(report.sent), false);
  else if (failed == report.sent)
    // None was saved: the count of those sent would read as more.
    showNotice(failed == 1 ? translate(cSaveOneFailedText).arg(failures)
                           : translate(cSaveAllFailedText).arg(failed).arg(failures),
               true, asksLogin);
  else
    showNotice(failed == 1 ? translate(cSaveOneOfFailedText).arg(report.sent).arg(failures)
                           : translate(cSaveSomeFailedText).arg(failed).arg(report.sent).arg(failures),
               true, asksLogin);
}

void TvsQCWBMainWidget::debugEditStyleParamsButtonClickedSlot()
{
  auto* editor = new OvApplication::OvQStyleParametersEditorWidget(true, this);
  editor->setDefaultParamsDirPath(mStyleParametersDefaultDir);
  editor->editParameters(mStyleParameters);
  editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* dialog = new QDialog(nullptr);
  // A file the parameters point at but could not be read stays the author's: Save does not go
  // over it, and says so after the editor's own answer to the button. The notice is the
  // dialog's own: the main widget's, blocked by the modal dialog, took no click on its Close.
  editor->setUnreadURL(mUnreadStyleParametersURL);
  auto* notice = new TvsQNotifyDialog(dialog);
  if (auto* saveButton = editor->findChild<QPushButton*>(QStringLiteral("mSaveButton")))
    connect(saveButton, &QPushButton::clicked, notice, [editor, notice]() {
      if (editor->refusesSave())
        notice->popup(
            translate(cStyleFileNotSavedText).arg(QString::fromStdString(editor->getUnreadURL().getLocalPath())), true);
    });
  auto* layout = new QVBoxLayout();
  layout->addWidget(editor);
  dialog->setLayout(layout);
  dialog->exec();
  // What the editor learnt of the file (a load that failed, a load or save that went well)
  // holds for the next time.
  mUnreadStyleParametersURL = editor->getUnreadURL();
  // The layout, the editor and the notice belong to the dialog by now.
  delete dialog;
}

void TvsQCWBMainWidget::debugDataModelButtonClickedSlot()
{
  if (!mDataModelDebugWidget)
    return;
  if (mDataModelDebugWidget->isVisible()) {
    mDataModelDebugWidget->hide();
  } else {
    mDataModelDebugWidget->refresh();
    mDataModelDebugWidget->show();
  }
}

} // namespace Talvessa
