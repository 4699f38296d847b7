#pragma once

#include "OvApplicationExport.h"

#include "ui_ResourceLoaderProgressBar.h"

#include <QTimer>
#include <QWidget>

namespace OvApplication {

// Shows how far the graphics resource manager is with its loads: every refresh interval it
// polls the count of pending loads; while loads are pending the widget shows a bar that fills
// as the count falls, and it hides itself when the count is back to 0. The maximum grows when
// more loads are queued than the bar has room for and is never lowered while loading goes on.
// A tall, narrow widget turns the bar vertical. Lives on the GUI thread, only while the
// resource manager exists (without one it counts no pending load).
class OV_APPLICATION_API OvQResourceLoaderProgressBar : public QWidget, public Ui_ResourceLoaderProgressBar
{
  Q_OBJECT

public:
  explicit OvQResourceLoaderProgressBar(QWidget* parent = nullptr, int refreshInterval = 100,
                                        Qt::Orientation orientation = Qt::Horizontal);
  ~OvQResourceLoaderProgressBar() override;

protected slots:
  void refresh();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  QTimer mTimer;
};

} // namespace OvApplication
