#pragma once

#include "Core/TvsCoreDefs.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "ObjectPackage/OvURL.h"

#include <QHash>
#include <QPointer>
#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QWidget>

#include <string>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;

namespace OvApplication {
class OvStyleParameters;
}
namespace OvFoundation {
class OvObject;
}

namespace Talvessa {

class TvsQCWBDataModelDebugWidget;
class TvsQDataElement;
struct RequestMetaData;
class TvsQContentEditorWidgetInterface;
class TvsQDataElementListWidget;
class TvsQLearningContentDataModel;
class TvsQNotifyDialog;

// The central widget of the main window: every open editor in a tab, the row of tabs ended
// by a "+" tab whose menu starts a new element, "Save Everything (server)", and the theme
// colours of the style parameters pushed into the graph editors (again whenever the
// parameters change).
//
// The "+" tab stays the last tab and never stays current. Pages whose tab is closed are not
// destroyed: they stay children of this widget until it is destroyed. The data model and the
// style parameters are not owned; the parameters' end is noticed through their modification
// signal. GUI thread only.
class TvsQCWBMainWidget : public QWidget, public OvFoundation::OvHasSlots
{
  Q_OBJECT

public:
  TvsQCWBMainWidget(TvsQLearningContentDataModel* dataModel, QWidget* parent = nullptr);
  ~TvsQCWBMainWidget() override;

  // Stores both (the folder is the one the style editor proposes), applies the theme colours
  // and follows later changes of the parameters. Null stops following.
  void setStyleParameters(OvApplication::OvStyleParameters* parameters, const QString& defaultFolder);
  OvApplication::OvStyleParameters* getStyleParameters() const { return mStyleParameters; }
  // The file the style parameters point at but could not be read from (empty when none): the
  // style editor's Save does not write over it and says why. Forgotten with other parameters.
  void setUnreadStyleParametersURL(const OvFoundation::OvURL& url) { mUnreadStyleParametersURL = url; }

  // Adds a page that is not an editor. A page that is not closable is fixed: it has no close
  // button and the author cannot close it. A negative index places it just before "+",
  // another index is bounded by the tab count. 1 for a null page, else 0.
  int addTab(QWidget* page, const QString& title, bool closable, bool makeCurrent, int index = -1);
  // Closes the tab at the index; with `ask`, an editor may refuse (the tab stays, result 0).
  // The page is not destroyed. 1 when there is no tab at the index, else 0.
  int closeTab(int index, bool ask);
  int closeTab(QWidget* page, bool ask);
  // Every tab, "+" included, from the last to the first, without asking.
  void closeAllTabs();
  void setTabBarVisible(bool visible);

  // Asks every open editor, in tab order, whether it may close (each showing its own save
  // prompt), then waits for the saves that the answers sent. False as soon as one refuses
  // (Cancel), or when a save they sent is not confirmed (a notice that stays tells the
  // author): the tabs stay and nothing more is asked. Closes nothing.
  bool requestCloseAll();
  // After requestCloseAll refused only because saves were still unanswered when its wait
  // ended: the window closes (asked again, as the author's close) once they are all
  // confirmed; a refusal of one keeps it. False when the refusal was of another kind.
  bool closeOnceSaved();
  // Waits, running the event loop, until no commit of the data model is in flight or the
  // time is up; false when none was in flight. The limit keeps a server that never answers
  // from holding the program.
  bool waitForCommits(int timeoutMs = 15000);
  // How long requestCloseAll waits for the saves the answers sent (15 s unless set).
  void setCloseWaitForCommits(int milliseconds) { mCloseWaitMs = milliseconds; }

  // The tab title of a page as the editor named it, with the mark of unsaved changes
  // (cUnsavedMark after the name) while its editor has them.
  static const QString cUnsavedMark;
  void refreshUnsavedMarks();

  // The first open editor, in page order, that shows the identifier; null if none.
  TvsQContentEditorWidgetInterface* findEditorWidget(const QString& contentId) const;
  // The same among the editors of elements of that kind: an atom is not the graph that
  // happens to have its identifier. An editor of a kind this widget does not make matches
  // every kind.
  TvsQContentEditorWidgetInterface* findEditorWidget(DataType kind, const QString& contentId) const;

  // Open a new editor of the kind on the identifier (empty: a new element). Kinds whose
  // editor library is not part of the build open nothing.
  void openLearningActionEditor(const QString& contentId);
  void openLearningGraphEditor(const QString& contentId);
  void openSmartLearningAtomEditor(const QString& contentId);
  // Opens a new editor of the kind on the identifier; other kinds open nothing.
  void openEditor(DataType pDataType, const QString& pContentId);
  // Closes the tab of an editor the author has just left for another element when it shows a
  // new element as it started, untouched.
  void closeLeftNewTab(TvsQContentEditorWidgetInterface* pLeft);
  // Adds an editor before "+", makes it current, then initializes it on the identifier.
  void addEditorTab(TvsQContentEditorWidgetInterface* editor, const QString& title, const QString& contentId);

  void applyStyleColors();

  // Shows the text in the editors' notice; one that stays waits for the author's Close.
  void showNotice(const QString& text, bool stays);
  // The same, knowing whether every failure it gives is the server's refusal of the session.
  void showNotice(const QString& text, bool stays, bool asksLogin);
  TvsQNotifyDialog* getNotice() const { return mNotifyDialog; }

  // The author logged in again after the server had forgotten the session: the notice that
  // asked for it goes, and the lists whose read failed meanwhile are read again.
  void sessionRenewed();

  QTabWidget* getTabWidget() const { return mForm.mTabWidget; }
  // The pages in the order they were added, and the fixed ones among them.
  const QList<QWidget*>& getPages() const { return mPages; }
  const QList<QWidget*>& getFixedTabs() const { return mFixedTabs; }
  QMenu* getContextMenu() const { return mContextMenu; }

signals:
  void tabClosed(QWidget* pWidget, int pRemainingCount);
  void tabOpened(QWidget* pWidget);

public slots:
  void contentEditionRequestedSlot(const DataType& pDataType, const QString& pContentId);
  void specificContentEditionRequestedSlot(TvsQContentEditorWidgetInterface* pWidget, const QString& pContentId);
  void widgetNameChangeRequestedSlot(TvsQContentEditorWidgetInterface* pSender, const QString& pName);
  void notifyInformationSlot(const QString& pMessage);

protected slots:
  void closeTabRequestedSlot(int pIndex);
  void debugDataModelButtonClickedSlot();
  void debugEditStyleParamsButtonClickedSlot();
  void debugSaveEverythingButtonClickedSlot();
  void tabBarClickedSlot(int pIndex);
  void currentTabChangedSlot(int pIndex);
  void tabMovedSlot(int pFrom, int pTo);
  void contextMenuTriggeredSlot(QAction* pAction);

private:
  struct Form
  {
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* mMainLayout = nullptr;
    QLabel* mTalvessaLogoLabel = nullptr;
    QPushButton* mSaveEverythingButton = nullptr;
    QPushButton* mDebugDataModelButton = nullptr;
    QPushButton* mDebugEditStyleParamsButton = nullptr;
    QTabWidget* mTabWidget = nullptr;
  };

  // The tab widget's resizes refit the editors' tab titles; its keys mark a change of tab as
  // the author's, made from the keyboard.
  bool eventFilter(QObject* watched, QEvent* event) override;

  void setupForm();
  // Sets the editor tab's title (with the mark of unsaved changes) and its tooltip, both whole,
  // then fits the titles to the room of their tabs.
  void setEditorTabTitle(int index, const QString& text);
  // Each editor tab shows its whole title when it has room for it; otherwise the element's name
  // is shortened and the kind that ends the title (with the unsaved mark) stays whole.
  void fitTabTitles();
  // Fits the titles once the events in hand are handled (the tabs laid out anew).
  void scheduleTabTitleFit();
  void connectEditor(TvsQContentEditorWidgetInterface* editor);
  void disconnectEditor(TvsQContentEditorWidgetInterface* editor);
  // Cuts every connection from the data model to the page and everything in it.
  void unsubscribeFromModel(QWidget* page);
  void removeCloseButton(int index);
  // Gives the keyboard to the page's first Tab stop, unless the page is behind another or holds
  // the focus already.
  void focusFirstStop(QWidget* page);
  bool isPlusTab(int index) const;
  void styleParametersModified(const OvFoundation::OvObject* sender, OvFoundation::OvObjectModificationType type,
                               const std::string& name, unsigned index);
  void unwatchStyleParameters();
  bool isCommitInFlight() const;
  // Whether the last commit of that element was not confirmed by the server.
  bool isUnconfirmed(const QString& id) const;
  // Marks the tabs and tells the author that a close stays because a save was refused;
  // gives false, the close's answer.
  bool reportCloseSaveFailed();
  QSet<QString> commitsInFlight() const;
  void saveEverythingReplyReceived(const TvsQDataElement* element, const RequestMetaData& metaData);
  void finishSaveEverythingReport();
  // Closes the tabs the author asked to close while their save was on the way, once the
  // server has confirmed it; a tab whose save was refused, or that was changed meanwhile,
  // stays open.
  void closeSavedTabs();

  Form mForm;
  QList<QWidget*> mFixedTabs;
  QList<QWidget*> mPages;
  OvApplication::OvStyleParameters* mStyleParameters;
  QString mStyleParametersDefaultDir;
  OvFoundation::OvURL mUnreadStyleParametersURL;
  TvsQLearningContentDataModel* mContentDataModel;
  QMenu* mContextMenu;
  TvsQNotifyDialog* mNotifyDialog;
  TvsQCWBDataModelDebugWidget* mDataModelDebugWidget;
  QAction* mOpenLGAction;
  QAction* mOpenSLAAction;
  QAction* mOpenLAAction;
  int mPreviousTabIndex;
  QWidget* mPlusPage;
  // The title each editor asked for, without the unsaved mark.
  QHash<QWidget*, QString> mTabTitles;
  bool mTabTitleFitPending = false;
  bool mFittingTabTitles = false;
  // A key is being handled by the tab widget or its bar: a tab it makes current is chosen by
  // the author.
  bool mTabKeyPressed = false;
  QTimer* mUnsavedMarkTimer;
  // The notice shown, when it stays, asks only for the login again (every failure it gives
  // is the server's refusal of the session).
  bool mNoticeAsksLogin = false;
  // The browsers whose list had not come when a read failed: read again once the session is
  // back, unless their list came meanwhile.
  QList<QPointer<TvsQDataElementListWidget>> mListsToReadAgain;
  // A read got no answer at all (the server was away or silent): the lists are read again as
  // soon as any request is answered with success, once.
  bool mReadAgainOnAnswer = false;
  // waitForCommits with a notice up during the wait that the program waits for the server.
  bool waitForCommitsTelling(int timeoutMs);
  // Reads again the browsers noted when a read failed whose list has not come since.
  void readFailedListsAgain();
  // The saves unanswered when the last requestCloseAll ended, and those the window's close
  // waits for (closeOnceSaved).
  QSet<QString> mCloseUnanswered;
  int mCloseWaitMs = 15000;
  QSet<QString> mCloseAwaits;
  void carryOutCloseOnceSaved();
  // Tabs whose close waits for the reply to their save.
  QList<QPointer<QWidget>> mClosingAfterSave;

  // The "Save Everything (server)" in progress: the elements sent whose reply is awaited,
  // how many were sent, and the failures so far ("name (reason)").
  struct SaveEverythingReport
  {
    QSet<QString> awaited;
    int sent = 0;
    QStringList failures;
  };
  SaveEverythingReport mSaveReport;
  QList<QMetaObject::Connection> mSaveReportConnections;
};

} // namespace Talvessa
