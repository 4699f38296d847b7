#pragma once

#include <QMainWindow>
#include <QMetaObject>
#include <QString>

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
  // "LG", "SLA" or "LA" (exactly so) on the identifier (empty: a new element); another name
  // opens nothing. 1 for a null application, else 0.
  int initialize(TvsQFrontendApplication* application, const QString& editorName, const QString& contentId);
  // Cuts the workspace and the window off the main widget and closes every tab without
  // asking; called before the window is deleted. Returns 0.
  int releaseMainWidget();

  TvsQCWBMainWidget* getMainWidget() const { return mMainWidget; }
  TvsQCWBWorkspaceWidget* getWorkspace() const { return mWorkspace; }
  TvsQCWBHomeWidget* getHome() const { return mHome; }

protected slots:
  void tabClosedSlot(QWidget* pWidget, int pRemainingCount);
  void tabOpenedSlot(QWidget* pWidget);

private:
  void initializeWorkspace();
  void addWorkspaceTab();

  TvsQCWBMainWidget* mMainWidget;
  TvsQCWBHomeWidget* mHome;
  TvsQCWBWorkspaceWidget* mWorkspace;
  QMetaObject::Connection mWorkspaceConnection;
  QMetaObject::Connection mTabOpenedConnection;
  QMetaObject::Connection mTabClosedConnection;
};

} // namespace Talvessa
