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
// marked since, until the frame has passed. The frame is sixty a second unless the caller
// asks for a longer one. Pacing another window, stopping or the pacer's end
// let a waiting request go at once, so that no repaint is lost. GUI thread only.
class TVS_LEARNING_GRAPH_EDITOR_API TvsRepaintPacer : public QObject
{
public:
  // Sixty frames a second.
  static constexpr int cFrameMilliseconds = 16;

  explicit TvsRepaintPacer(QObject* parent);
  ~TvsRepaintPacer() override;

  // Paces the window (a top-level widget) at one repaint a frame of the given length (at
  // least cFrameMilliseconds); null stops. Pacing the paced window again changes only the frame.
  void pace(QWidget* window, int frameMilliseconds = cFrameMilliseconds);
  void stop() { pace(nullptr); }
  QWidget* getPacedWindow() const { return mWindow; }
  int getFrameMilliseconds() const { return mFrameMilliseconds; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void release();

  QPointer<QWidget> mWindow;
  QTimer mTimer;
  QElapsedTimer mLastRepaint;
  int mFrameMilliseconds = cFrameMilliseconds;
  bool mHolding = false;
};

} // namespace Talvessa
