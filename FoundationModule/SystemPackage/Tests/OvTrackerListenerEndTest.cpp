// A listener ended while its tracker is paused still held the pause lock, and the lock was
// destroyed held (undefined for a POSIX mutex). The C library answers EBUSY to the destruction
// of a held mutex: this program counts those answers, calling the library's own function.
#include "SystemPackage/OvTracker.h"
#include "SystemPackage/OvTrackerListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <pthread.h>
#include <thread>

namespace OvTrackerListenerEndTests {

std::atomic<int> gHeldMutexesDestroyed(0);

} // namespace OvTrackerListenerEndTests

extern "C" int pthread_mutex_destroy(pthread_mutex_t* mutex) noexcept
{
  using Destroy = int (*)(pthread_mutex_t*);
  static const Destroy destroy = reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "pthread_mutex_destroy"));
  const int answer = destroy(mutex);
  if (answer == EBUSY)
    ++OvTrackerListenerEndTests::gHeldMutexesDestroyed;
  return answer;
}

namespace OvTrackerListenerEndTests {

using namespace OvFoundation;

struct EndCase
{
  const char* name;
  // Brings the listener, which follows the first tracker, to the state it ends in; the second
  // tracker is there to be followed next.
  std::function<void(OvTracker&, OvTracker&, OvTrackerListener&)> before;
};

TEST(OvTrackerListenerEndTest, AListenerEndedWhilePausedGivesItsLockBackFree)
{
  const EndCase cases[] = {
      {"never paused", [](OvTracker&, OvTracker&, OvTrackerListener&) {}},
      {"paused", [](OvTracker& tracker, OvTracker&, OvTrackerListener&) { tracker.pause(); }},
      {"paused twice over",
       [](OvTracker& tracker, OvTracker&, OvTrackerListener& listener) {
         tracker.pause();
         listener.onPause();
       }},
      {"paused and resumed",
       [](OvTracker& tracker, OvTracker&, OvTrackerListener&) {
         tracker.pause();
         tracker.resume();
       }},
      {"paused and aborted",
       [](OvTracker& tracker, OvTracker&, OvTrackerListener&) {
         tracker.pause();
         tracker.abort();
       }},
      {"paused, then following another tracker paused",
       [](OvTracker& tracker, OvTracker& other, OvTrackerListener& listener) {
         tracker.pause();
         listener.listen(&other);
         other.pause();
       }},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    OvTracker tracker;
    OvTracker other;
    auto listener = std::make_unique<OvTrackerListener>();
    listener->listen(&tracker);
    c.before(tracker, other, *listener);
    const int before = gHeldMutexesDestroyed.load();
    listener.reset();
    EXPECT_EQ(gHeldMutexesDestroyed.load(), before) << "the pause lock was destroyed held";
    // The tracker goes on without it.
    EXPECT_EQ(tracker.ovsignal_pause.getNbConnectedSlots(), 0u);
    EXPECT_EQ(other.ovsignal_pause.getNbConnectedSlots(), 0u);
    tracker.resume();
    tracker.pause();
    tracker.resume();
  }
}

// A copy has a lock of its own: ending the copy of a paused listener, then the listener,
// destroys neither lock held, and the listener's pause is its own to the end.
TEST(OvTrackerListenerEndTest, ACopyOfAPausedListenerAndTheListenerEndFree)
{
  OvTracker tracker;
  auto listener = std::make_unique<OvTrackerListener>();
  listener->listen(&tracker);
  tracker.pause();
  const int before = gHeldMutexesDestroyed.load();
  {
    OvTrackerListener copy(*listener);
    OvTrackerListener assigned;
    assigned = *listener;
  }
  EXPECT_EQ(gHeldMutexesDestroyed.load(), before);
  listener.reset();
  EXPECT_EQ(gHeldMutexesDestroyed.load(), before);
}

// Holds a tracker to the end of its thread.
struct ThreadTracker
{
  std::unique_ptr<OvTracker> mTracker;
};

// A tracker ended while paused after its thread's own bookkeeping of announcements had ended
// (held by an object of the thread made before it, or of static storage at the exit of the
// program) announced its abort through that bookkeeping, gone by then: memory freed was
// written (the address sanitizer reports it). It aborts as any other: its listener hears it,
// and the pause it held on that thread is given back.
TEST(OvTrackerListenerEndTest, ATrackerEndedAfterItsThreadsBookkeepingStillAborts)
{
  OvTrackerListener listener;
  std::thread worker([&listener] {
    thread_local ThreadTracker held;
    held.mTracker = std::make_unique<OvTracker>();
    listener.listen(held.mTracker.get());
    held.mTracker->pause();
  });
  worker.join();
  EXPECT_TRUE(listener.checkTrackerState());
  EXPECT_TRUE(listener.getSenderList().isEmpty());
}

// The count itself: the C library does answer EBUSY to a held mutex, so that the tests above
// would see one.
TEST(OvTrackerListenerEndTest, TheCountSeesAHeldMutexDestroyed)
{
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_mutex_lock(&mutex);
  const int before = gHeldMutexesDestroyed.load();
  EXPECT_EQ(pthread_mutex_destroy(&mutex), EBUSY);
  EXPECT_EQ(gHeldMutexesDestroyed.load(), before + 1);
  pthread_mutex_unlock(&mutex);
  EXPECT_EQ(pthread_mutex_destroy(&mutex), 0);
}

} // namespace OvTrackerListenerEndTests
