#pragma once

#include "OvApplicationExport.h"

#include "ui_PerfCounterEditor.h"
#include "ui_SavePerfDialog.h"

#include <QString>
#include <QWidget>

class QTimer;

namespace OvApplication {

// The window that switches the foundation's performance counting on and off, refreshes the
// counter tree at an interval while counting is on, resets, clears and sorts the counters and
// saves them as the registry's XML report under a session name. Counting is off from its
// construction until START and again after Close. GUI thread only.
class OV_APPLICATION_API OvQPerfCountersEditor : public QWidget, private Ui_PerfCounterEditor
{
  Q_OBJECT

public:
  explicit OvQPerfCountersEditor(QWidget* parent = nullptr, int interval = 1000);
  ~OvQPerfCountersEditor() override;

  void hideCloseButton();
  void setSessionName(QString name);
  // The report file that the last save named, when its folder existed; empty at first.
  const QString& getLastFileName() const { return mLastFileName; }

protected:
  // The form in the new language, the counting button still naming what it does next.
  void changeEvent(QEvent* event) override;

private slots:
  void refresh();
  void startStopSlot(bool pChecked);
  void countersTreeRefreshSlot(bool pChecked);
  void frequencySlot();
  void countersClearSlot(bool pChecked);
  void closeSlot(bool pChecked);
  void saveSlot(bool pChecked);
  void openFileDialogSlot(bool pChecked);

private:
  // Writes the registry's report into `fileName`; false, reported and shown, when the file
  // cannot be written.
  bool writeReport(const QString& fileName, const QString& title);

  QTimer* mRefreshTimer;
  int mRefreshInterval;
  QString mLastFileName;
  Ui_SavePerfDialog mSaveDialogForm;
};

} // namespace OvApplication
