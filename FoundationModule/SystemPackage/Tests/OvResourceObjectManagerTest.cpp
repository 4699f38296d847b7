/*
 * Publishes stream buffers under names, reads them back through "resource" URLs or accessors, and
 * checks when each buffer is deleted. A published object stays until destroy() withdraws it. If
 * somebody holds it then, the buffer lives until the last release; if it was never opened, it
 * waits for a later lookup or clean-up by the manager. Buffers whose destructors set a flag or run
 * a hook make that moment visible. The manager is a singleton, so its names carry over between
 * tests unless it is destroyed after each one. The last two tests set lookups against destroy() on
 * several threads.
 */
#include "OvResourceTestFixture.h"
#include "OvThreadTestSupport.h"

#include "SystemPackage/OvResourceObject.h"
#include "SystemPackage/OvResourceObjectAccessor.h"
#include "SystemPackage/OvResourceObjectManager.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace OvFoundation;
using OvFoundation::Testing::OvResourceFixture;

namespace {

// A published stream that tells when it is deleted.
class OvTrackedBuffer : public std::stringbuf
{
public:
  // The flag is shared: buffers left to the manager outlive the test body.
  OvTrackedBuffer(const std::string& text, const std::shared_ptr<bool>& deleted)
    : std::stringbuf(text, std::ios::in | std::ios::out | std::ios::binary)
    , mDeleted(deleted)
  {
    *mDeleted = false;
  }
  ~OvTrackedBuffer() override { *mDeleted = true; }

private:
  std::shared_ptr<bool> mDeleted;
};

// A published stream whose deletion, which the manager makes under its lock, runs a hook.
class OvHookedBuffer : public std::stringbuf
{
public:
  explicit OvHookedBuffer(std::function<void()> hook)
    : mHook(std::move(hook))
  {
  }
  // Runs on whichever thread makes the manager delete the object, before the std::stringbuf base
  // is torn down.
  ~OvHookedBuffer() override { mHook(); }

private:
  std::function<void()> mHook;
};

class OvResourceObjectManagerTest : public OvResourceFixture
{
protected:
  void TearDown() override
  {
    // Deletes whatever the test left published, before the fixture's own clean-up. A test may have
    // destroyed the singleton already, so a second call has to be accepted.
    OvResourceObjectManager::destroySingleton();
    OvResourceFixture::TearDown();
  }

  // Builds the address from its parts, so the name is not parsed as URL text. The written form
  // "resource:a" reaches the same object as resourceURL("a").
  static OvURL resourceURL(const std::string& name)
  {
    OvURL address;
    address.setScheme("resource");
    address.setPath(name);
    return address;
  }
};

TEST_F(OvResourceObjectManagerTest, CreateRefusesNullBuffersAndNamesInUse)
{
  auto firstDeleted = std::make_shared<bool>(false);
  // A refused null buffer must not reserve the name, or the real create() two lines on would fail.
  EXPECT_EQ(nullptr, OvResourceObject::create("a", nullptr));
  EXPECT_FALSE(OvResourceObjectManager::get().isNameUsed("a"));
  OvResourceObject* first = OvResourceObject::create("a", new OvTrackedBuffer("first", firstDeleted));
  ASSERT_NE(nullptr, first);
  EXPECT_EQ("a", first->getName());

  std::stringbuf* second = new std::stringbuf("second");
  EXPECT_EQ(nullptr, OvResourceObject::create("a", second));
  // A refused create() does not take the buffer over: it still belongs to the caller, who has to
  // delete it.
  delete second;

  OvResource resource(OvURL("resource:a"));
  ASSERT_NE(nullptr, resource.openStreamBuffer(OvResource::eRead));
  EXPECT_EQ("first", readAll(resource.editStreamBuffer()));
  EXPECT_TRUE(OvResource::existFile(resourceURL("a")));
  EXPECT_FALSE(OvResource::existFile(resourceURL("b")));
  EXPECT_TRUE(takeReports().empty());
  EXPECT_FALSE(*firstDeleted);
}

TEST_F(OvResourceObjectManagerTest, UnknownNameGivesNoBufferAndHarmlessAccessors)
{
  OvResource resource(resourceURL("unknown"));
  EXPECT_EQ(nullptr, resource.openStreamBuffer(OvResource::eRead));
  EXPECT_EQ(std::vector<std::string>{"fileBufferCreator: the file is not present."}, takeReports());

  // Looking a name up must not register it, however often it is done; isNameUsed() confirms that
  // after the loop. Copying or assigning an empty accessor gives another empty one, whose arrow
  // operator returns null.
  for (int i = 0; i < 3; ++i) {
    OvResourceObjectAccessor accessor = OvResourceObjectManager::get().editResourceObject("unknown");
    EXPECT_TRUE(!accessor);
    OvResourceObjectAccessor copy(accessor);
    copy = accessor;
    EXPECT_EQ(nullptr, copy.operator->());
  }
  EXPECT_FALSE(OvResourceObjectManager::get().isNameUsed("unknown"));
}

TEST_F(OvResourceObjectManagerTest, ResourcesOnOneNameShareTheBufferAndEachOpenRewinds)
{
  auto deleted = std::make_shared<bool>(false);
  ASSERT_NE(nullptr, OvResourceObject::create("shared", new OvTrackedBuffer("abcdef", deleted)));
  OvResource first(resourceURL("shared"));
  OvResource second(resourceURL("shared"));
  std::streambuf* buffer = first.openStreamBuffer(OvResource::eRead);
  ASSERT_NE(nullptr, buffer);
  EXPECT_EQ('a', buffer->sbumpc());
  EXPECT_EQ('b', buffer->sbumpc());
  // Both resources get the same buffer, so they also share its read position. After 'a' and 'b'
  // the next character would be 'c'; the second open rewinds, and 'a' comes again for both.
  EXPECT_EQ(buffer, second.openStreamBuffer(OvResource::eRead));
  EXPECT_EQ('a', buffer->sbumpc());
  second.closeStreamBuffer();
  first.closeStreamBuffer();
  // Still published: nobody withdrew it.
  EXPECT_FALSE(*deleted);
  EXPECT_TRUE(OvResourceObjectManager::get().isNameUsed("shared"));
}

TEST_F(OvResourceObjectManagerTest, DestroyWhileOpenKeepsTheBufferUntilTheLastRelease)
{
  auto deleted = std::make_shared<bool>(false);
  OvResourceObject* object = OvResourceObject::create("open", new OvTrackedBuffer("data", deleted));
  ASSERT_NE(nullptr, object);
  {
    OvResource resource(resourceURL("open"));
    std::streambuf* buffer = resource.openStreamBuffer(OvResource::eRead);
    ASSERT_NE(nullptr, buffer);
    // Withdrawing frees the name at once, while the open resource goes on reading. The object goes
    // with the last release, so the pointer must not be used after the inner block.
    object->destroy();
    EXPECT_FALSE(*deleted);
    EXPECT_FALSE(OvResourceObjectManager::get().isNameUsed("open"));
    EXPECT_EQ("data", readAll(buffer));

    OvResource late(resourceURL("open"));
    EXPECT_EQ(nullptr, late.openStreamBuffer(OvResource::eRead));
    EXPECT_EQ(std::vector<std::string>{"fileBufferCreator: the file is not present."}, takeReports());
  }
  EXPECT_TRUE(*deleted);
}

TEST_F(OvResourceObjectManagerTest, DestroyedObjectNeverOpenedWaitsForClearUnusedResources)
{
  auto idleDeleted = std::make_shared<bool>(false);
  auto keptDeleted = std::make_shared<bool>(false);
  OvResourceObject* idle = OvResourceObject::create("idle", new OvTrackedBuffer("x", idleDeleted));
  ASSERT_NE(nullptr, OvResourceObject::create("kept", new OvTrackedBuffer("y", keptDeleted)));
  ASSERT_NE(nullptr, idle);
  idle->destroy();
  // Nobody has opened this object, so no release will come to delete it. Its name therefore stays
  // in use after destroy(), unlike that of an object withdrawn while open.
  EXPECT_TRUE(OvResourceObjectManager::get().isNameUsed("idle"));
  EXPECT_FALSE(*idleDeleted);

  OvResourceObjectManager::get().clearUnusedResources();
  EXPECT_TRUE(*idleDeleted);
  EXPECT_FALSE(OvResourceObjectManager::get().isNameUsed("idle"));
  EXPECT_FALSE(*keptDeleted);
  EXPECT_TRUE(OvResourceObjectManager::get().isNameUsed("kept"));

  // A withdrawn object is not handed out again, even before the clean-up.
  auto withdrawnDeleted = std::make_shared<bool>(false);
  OvResourceObject* withdrawn = OvResourceObject::create("withdrawn", new OvTrackedBuffer("z", withdrawnDeleted));
  ASSERT_NE(nullptr, withdrawn);
  withdrawn->destroy();
  // This lookup does the clean-up itself: it finds the withdrawn object, deletes it and returns an
  // empty accessor.
  EXPECT_TRUE(!OvResourceObjectManager::get().editResourceObject("withdrawn"));
  EXPECT_TRUE(*withdrawnDeleted);
  EXPECT_FALSE(OvResourceObjectManager::get().isNameUsed("withdrawn"));

  OvResourceObjectManager::destroySingleton();
  EXPECT_TRUE(*keptDeleted);
}

TEST_F(OvResourceObjectManagerTest, ConcurrentOpensAndDestroyDeleteExactlyOnce)
{
  auto deleted = std::make_shared<bool>(false);
  OvResourceObject* object = OvResourceObject::create("busy", new OvTrackedBuffer("busy", deleted));
  ASSERT_NE(nullptr, object);
  // Raised just before destroy(). A lookup that fails while it is still false would mean that the
  // object vanished while published.
  std::atomic<bool> withdrawn(false);
  std::atomic<unsigned> opened(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        OvResourceObjectAccessor accessor = OvResourceObjectManager::get().editResourceObject("busy");
        if (!accessor) {
          EXPECT_TRUE(withdrawn.load());
          continue;
        }
        OvResourceObjectAccessor copy(accessor);
        EXPECT_NE(nullptr, copy->getStreamBuffer());
        opened.fetch_add(1);
      }
    });
  }
  // Lets at least 100 of the 12000 lookups succeed first, so that the object has really been in
  // use when it is withdrawn.
  while (opened.load() < 100)
    std::this_thread::yield();
  // The flag has to go up before destroy(); the other way round, a thread could get an empty
  // accessor and still read false.
  withdrawn.store(true);
  object->destroy();
  for (std::thread& thread : threads)
    thread.join();
  // Clears whatever the order of the threads left behind. If the last release has deleted the
  // object already, this must find nothing to delete again.
  OvResourceObjectManager::get().clearUnusedResources();
  EXPECT_TRUE(*deleted);
  EXPECT_FALSE(OvResourceObjectManager::get().isNameUsed("busy"));
}

// destroy() marks the object and tells the manager under one lock: an open made on another
// thread while destroy() waits for that lock still finds the object, and the object is deleted
// once, by the manager, after destroy() has told it. A mark set before the lock let such an open
// delete the object while destroy() still had to use it.
TEST_F(OvResourceObjectManagerTest, AnOpenWhileADestroyWaitsForTheLockFindsTheObjectStillPublished)
{
  auto busyDeleted = std::make_shared<bool>(false);
  OvResourceObject* busy = OvResourceObject::create("busy", new OvTrackedBuffer("busy", busyDeleted));
  ASSERT_NE(nullptr, busy);
  const uint32_t mainThreadID = OvThread::getCurrentThreadID();
  std::atomic<bool> inHook(false);
  std::atomic<bool> destroying(false);
  std::atomic<bool> openedDuringDestroy(false);
  // The two threads meet in a fixed order: the hook sets inHook, the main thread answers with
  // destroying and calls destroy(), and the hook looks "busy" up once the main thread sleeps,
  // which is taken as waiting for the lock.
  std::thread holder([&] {
    // The hook runs while this thread holds the manager's lock, so the main thread's
    // destroy() of "busy" waits for it.
    OvResourceObject* hook = OvResourceObject::create(
        "hook", new OvHookedBuffer([&] {
          inHook = true;
          OvThreadTestSupport::waitUntil([&] { return destroying.load(); });
          OvThreadTestSupport::waitUntil([&] { return OvThreadTestSupport::isThreadAsleep(mainThreadID); });
          // This lookup runs on the thread that already holds the lock, so it must not block
          // there. The temporary accessor is released at the end of the statement, and that
          // release must leave the still published object alone.
          const bool missing = !OvResourceObjectManager::get().editResourceObject("busy");
          openedDuringDestroy = !missing;
        }));
    ASSERT_NE(nullptr, hook);
    OvResourceObjectAccessor accessor = OvResourceObjectManager::get().editResourceObject("hook");
    // Withdrawn, kept alive by the accessor; its deletion comes with the accessor's release.
    hook->destroy();
  });
  ASSERT_TRUE(OvThreadTestSupport::waitUntil([&] { return inHook.load(); }));
  destroying = true;
  busy->destroy();
  holder.join();
  EXPECT_TRUE(openedDuringDestroy.load());
  // No clearUnusedResources() is needed: "busy" was opened and released once inside the hook, so
  // withdrawing it deletes it, unlike an object that was never opened.
  EXPECT_TRUE(*busyDeleted);
  EXPECT_FALSE(OvResourceObjectManager::get().isNameUsed("busy"));
  EXPECT_FALSE(OvResourceObjectManager::get().isNameUsed("hook"));
}

} // namespace
