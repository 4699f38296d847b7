#include "LearningGraphEditor/Src/TvsRepaintPacer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>

using namespace Talvessa;

namespace {

// A window that counts its paints and remembers the last update it was asked for that a
// paint has served.
class CountingWindow : public QWidget
{
public:
  void ask()
  {
    ++mAsked;
    update();
  }
  int mPaints = 0;
  int mAsked = 0;
  int mServed = 0;

protected:
  void paintEvent(QPaintEvent*) override
  {
    ++mPaints;
    mServed = mAsked;
  }
};

// Runs the event loop until the window served every update asked for, or thirty seconds passed
// (a bound for a loaded machine).
bool servesEverything(CountingWindow& window)
{
  QElapsedTimer clock;
  clock.start();
  while (window.mServed != window.mAsked && clock.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return window.mServed == window.mAsked;
}

// A window asked to repaint at every event-loop turn repaints at most once a frame while
// paced, and every update asked for is painted in the end: while paced, after the pacing
// stops, when another window is paced, and when the pacer ends.
TEST(TvsRepaintPacerTest, RepaintsAtMostOnceAFrameAndLosesNone)
{
  enum Ending
  {
    eStillPaced,
    eStopped,
    eOtherWindowPaced,
    ePacerEnded
  };
  struct Case
  {
    const char* name;
    Ending ending;
    int frameMilliseconds;
  };
  constexpr int cFrame = TvsRepaintPacer::cFrameMilliseconds;
  const Case cases[] = {
      {"still paced", eStillPaced, cFrame},
      {"stopped", eStopped, cFrame},
      {"another window paced", eOtherWindowPaced, cFrame},
      {"pacer ended", ePacerEnded, cFrame},
      {"still paced at longer frames", eStillPaced, 50},
      {"stopped after longer frames", eStopped, 50},
      // Shorter than the pacer's own frame: the pacer's frame.
      {"still paced at too short frames", eStillPaced, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingWindow window;
    window.resize(120, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(servesEverything(window));
    QWidget other;
    auto pacer = std::make_unique<TvsRepaintPacer>(nullptr);
    if (c.frameMilliseconds == cFrame)
      pacer->pace(&window);
    else
      pacer->pace(&window, c.frameMilliseconds);
    EXPECT_EQ(pacer->getPacedWindow(), &window);
    const int frame = std::max(c.frameMilliseconds, cFrame);
    EXPECT_EQ(pacer->getFrameMilliseconds(), frame);
    const int paintsBefore = window.mPaints;
    QElapsedTimer clock;
    clock.start();
    int turns = 0;
    // A fifth of a second of turns, and on a loaded machine as long as the first paint takes
    // (thirty seconds at most): the bound below counts the time the turns took.
    while (clock.elapsed() < 200 || (window.mPaints == paintsBefore && clock.elapsed() < 30000)) {
      window.ask();
      QCoreApplication::processEvents();
      ++turns;
    }
    const qint64 elapsed = clock.elapsed();
    const int paints = window.mPaints - paintsBefore;
    EXPECT_GE(paints, 1);
    EXPECT_LE(paints, elapsed / frame + 2) << turns << " turns";
    // The last update asked for, held back or not, is painted.
    window.ask();
    switch (c.ending) {
    case eStillPaced:
      break;
    case eStopped:
      pacer->stop();
      EXPECT_EQ(pacer->getPacedWindow(), nullptr);
      break;
    case eOtherWindowPaced:
      pacer->pace(&other);
      break;
    case ePacerEnded:
      pacer.reset();
      break;
    }
    EXPECT_TRUE(servesEverything(window));
    // Unpaced, every turn with an update paints again.
    if (c.ending != eStillPaced) {
      const int unpaced = window.mPaints;
      for (int i = 0; i < 5; ++i) {
        window.ask();
        QCoreApplication::processEvents();
      }
      EXPECT_TRUE(servesEverything(window));
      EXPECT_GE(window.mPaints - unpaced, 5);
    }
  }
}

} // namespace
