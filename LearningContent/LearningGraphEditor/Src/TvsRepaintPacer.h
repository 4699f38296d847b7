#pragma once

#include "LearningGraphEditor/TvsLearningGraphEditorExport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace Talvessa {

// Bounds the repaints of one window to one a frame while it paces it: a window's update request
// that comes sooner than a frame after the last one it let through waits, with every region
// marked since, until the frame has passed. Pacing another window, stopping or the pacer's end
// let a waiting request go at once, so that no repaint is lost. GUI thread only.
class TVS_LEARNING_GRAPH_EDITOR_API TvsRepaintPacer : public QObject
{
public:
  // Sixty frames a second.
  static constexpr int cFrameMilliseconds = 16;

  explicit TvsRepaintPacer(QObject* parent);
  ~TvsRepaintPacer() override;

  // Paces the window (a top-level widget); null stops.
  void pace(QWidget* window);
  void stop() { pace(nullptr); }
  QWidget* getPacedWindow() const { return mWindow; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void release();

  QPointer<QWidget> mWindow;
  QTimer mTimer;
  QElapsedTimer mLastRepaint;
  bool mHolding = false;
};

} // namespace Talvessa
