#pragma once

#include "OvApplicationExport.h"
#include "ToolsPackage/OvQPerfTreeWidgetItem.h"

#include "ui_PerfCountersTreeWidget.h"

#include <QHash>
#include <QIcon>
#include <QWidget>

namespace OvFoundation {
class OvCounter;
}

namespace OvApplication {

// The foundation's performance counters as a tree under one session row: calls and four
// timing columns, as values (mode 2) or as percentages of the parent counter (mode 0) or of
// the top-level counter above (mode 1), and the comment of group counters. The rows hold no
// data of their own: every rebuild reads the counters again, and the registry must outlive
// the rows until the next rebuild. GUI thread only.
class OV_APPLICATION_API OvQPerfCountersTreeWidget : public QWidget, private Ui_PerfCountersTreeWidget
{
  Q_OBJECT

public:
  enum OvDisplayMode
  {
    eLocalPercentages = 0,
    eGlobalPercentages = 1,
    eValues = 2
  };

  explicit OvQPerfCountersTreeWidget(QWidget* parent = nullptr, int mode = eValues);
  ~OvQPerfCountersTreeWidget() override;

  // Column 0 of the first top-level row; empty without rows.
  QString getSessionName();
  // `name` translated in the form's context (looked up by its UTF-8 text).
  void setSessionName(QString name);
  // Every row but the session row goes, then the counters themselves.
  void clear();
  // The counters' values back to 0, shown as "0" until the next rebuild.
  void reset();
  void refresh(int mode);
  int getMode() const { return mMode; }

public slots:
  void setSortingEnabled(bool pEnabled);

protected:
  // The titles in the new language; a session row still showing the name last given shows
  // it translated again.
  void changeEvent(QEvent* event) override;

private:
  void initTree();
  OvQPerfTreeWidgetItem* addCounter(OvFoundation::OvCounter* counter, OvQPerfTreeWidgetItem* parent);
  // Every row removed, then the session row alone again, showing `name` as it is.
  void restoreSessionRow(const QString& name);
  OvQPerfTreeWidgetItem* getSessionRow() const;
  void flattenUnderSessionRow();
  // Widens the names' and the comments' columns to their longest text or their header, once
  // per longer width met.
  void fitNameColumn();
  void fitColumn(int column, int& widestFitted);
  // Widens every column narrower than its header's title (with its sort mark when sorting).
  void fitHeaders();

  QIcon mCounterIcon;
  QIcon mGroupIcon;
  int mMode;
  int mPrecision;
  bool mSorting;
  // The widest name the names' column was fitted to: a width the user gives the column stays
  // until a longer name comes.
  int mWidestName = 0;
  // The same for the comments' column: a group's comment reads whole.
  int mWidestComment = 0;
  // The width of each name and comment met, measured once: they come again at every rebuild.
  QHash<QString, int> mTextWidths;
  // The name last given to setSessionName and the text it showed.
  QString mSessionSource;
  QString mSessionShown;
};

} // namespace OvApplication

// Also known by the global name the class had before.
using OvApplication::OvQPerfCountersTreeWidget;
