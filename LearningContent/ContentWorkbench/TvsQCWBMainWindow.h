#pragma once

#include <QMainWindow>
#include <QMetaObject>
#include <QString>

class QCloseEvent;
class QSessionManager;

namespace Talvessa {

class TvsQCWBHomeWidget;
class TvsQCWBMainWidget;
class TvsQCWBWorkspaceWidget;
class TvsQFrontendApplication;
class TvsQLearningContentDataModel;

// The authoring application's window: the main widget (the editor tabs) as its central
// widget, the workspace shown as the only tab while no editor is open (tab bar hidden), and a
// home page built hidden and never shown. Opening an editor removes the workspace and shows
// the tab bar; closing the last one brings the workspace back.
//
// Owns the home page and the workspace; the main widget is a child. The data model is not
// owned. GUI thread only.
class TvsQCWBMainWindow : public QMainWindow
{
  Q_OBJECT

public:
  TvsQCWBMainWindow(TvsQLearningContentDataModel* dataModel, QWidget* parent = nullptr,
                    Qt::WindowFlags flags = Qt::WindowFlags());
  ~TvsQCWBMainWindow() override;

  // Sets up the workspace and the theme from the application, then opens the editor named
  // "LG", "SLA" or "LA" (exactly so) on the identifier (empty: a new element). Another name,
  // or an identifier that is not one, opens nothing and tells the author in the notice that
  // the link was not understood. 1 for a null application, else 0.
  int initialize(TvsQFrontendApplication* application, const QString& editorName, const QString& contentId);
  // Cuts the workspace and the window off the main widget and closes every tab without
  // asking; called before the window is deleted. Returns 0.
  int releaseMainWidget();

  TvsQCWBMainWidget* getMainWidget() const { return mMainWidget; }
  TvsQCWBWorkspaceWidget* getWorkspace() const { return mWorkspace; }
  TvsQCWBHomeWidget* getHome() const { return mHome; }

protected:
  // Every open editor is asked in tab order, as when its tab closes; the window stays open
  // when one answers Cancel.
  void closeEvent(QCloseEvent* event) override;

protected slots:
  void tabClosedSlot(QWidget* pWidget, int pRemainingCount);
  void tabOpenedSlot(QWidget* pWidget);

private:
  // The session manager's request before the system ends the program: refused, as a close
  // of the window is, when an editor answers Cancel.
  void commitDataRequested(QSessionManager& manager);
  void initializeWorkspace();
  void addWorkspaceTab();

  TvsQCWBMainWidget* mMainWidget;
  TvsQCWBHomeWidget* mHome;
  TvsQCWBWorkspaceWidget* mWorkspace;
  QMetaObject::Connection mWorkspaceConnection;
  QMetaObject::Connection mTabOpenedConnection;
  QMetaObject::Connection mTabClosedConnection;
  QMetaObject::Connection mCommitDataConnection;
};

} // namespace Talvessa
