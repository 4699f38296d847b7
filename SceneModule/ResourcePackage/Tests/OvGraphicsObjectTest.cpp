/*
 * Checks the life cycle, usage record, name and URL record, type lookup and reflected access of
 * graphics objects with GoogleTest. The deletion tests compare a shared destruction counter with a
 * value read earlier in the same test, so what ran before does not matter. A destroy() called on a
 * worker thread is expected to take effect only when the main thread calls
 * OvResourceManager::update() or finalizeSingleton(). The resource manager is a singleton shared
 * by all tests here, so a test that ends it starts it again before returning. Objects made by a
 * test are also ended by it, with their references released first.
 */
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "OvResourceTestSupport.h"
#include "GraphicsObjectPackage/OvFence.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgram.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "FieldPackage/OvField.h"
#include "ResourcePackage/OvBufferObject.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ObjectPackage/OvURL.h"
#include "GraphicsPackage/OvFrameBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

using namespace OvGraphics;

namespace {

::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Counts its destructions; carries one device-usage record.
class OvCountedObject : public OvGraphicsObject
{
public:
  // Shared by all instances and not reset between tests, so only differences from a saved value
  // mean anything. It is atomic because it may be read while worker threads are handing objects
  // over.
  static std::atomic<int> msDestroyed;

  // Gives the object its record at once, so its reference count starts at 0. An object made with
  // plain new has none and answers -1.
  static OvCountedObject* create()
  {
    OvCountedObject* object = new OvCountedObject;
    OvGraphicsObjectManager::createObjectInfo(*object);
    return object;
  }
  ~OvCountedObject() override { ++msDestroyed; }

  OvCreationPolicy getCreationPolicy() const override { return mUsage.getCreationPolicy(); }
  // Hands the record and the new policy to the base helper, which is expected to raise the version
  // only when the policy differs from the stored one.
  void setCreationPolicy(OvCreationPolicy policy) override { changeUsageCreationPolicy(mUsage, policy); }

private:
  OvDeviceUsage mUsage;
};

std::atomic<int> OvCountedObject::msDestroyed{0};

// Walks the two ways to end an object: without a record destroy() deletes at once, with one it
// deletes only when no reference is held.
TEST(OvGraphicsObjectTest, AnObjectWithoutRecordCountsMinusOneAndDestroyDeletesIt)
{
  const int before = OvCountedObject::msDestroyed;
  OvCountedObject* bare = new OvCountedObject;
  // -1 means that there is no record, which is distinct from 0, a record without references.
  EXPECT_EQ(bare->getNbReferences(), -1);
  EXPECT_EQ(bare->getName(), "");
  bare->destroy(true);
  EXPECT_EQ(OvCountedObject::msDestroyed, before + 1);

  OvCountedObject* held = OvCountedObject::create();
  EXPECT_EQ(held->getNbReferences(), 0);
  held->addReference();
  // One reference is held, so this call must leave the object alive; the pointer stays valid for
  // the steps below.
  held->destroy(true);
  EXPECT_EQ(OvCountedObject::msDestroyed, before + 1);
  // Dropping the last reference does not destroy: destroy does.
  held->removeReference();
  EXPECT_EQ(OvCountedObject::msDestroyed, before + 1);
  held->destroy(true);
  EXPECT_EQ(OvCountedObject::msDestroyed, before + 2);
}

TEST(OvGraphicsObjectTest, DestroyOffTheMainThreadWaitsForTheNextUpdate)
{
  const int before = OvCountedObject::msDestroyed;
  OvCountedObject* objects[3] = {OvCountedObject::create(), OvCountedObject::create(), OvCountedObject::create()};
  std::thread worker([&objects] {
    for (OvCountedObject* object : objects)
      object->destroy(true);
  });
  // Joining first ensures that all three destroy() calls have returned. The unchanged counter then
  // shows that deletion was deferred, not that the worker had yet to run.
  worker.join();
  EXPECT_EQ(OvCountedObject::msDestroyed, before);
  OvResourceManager::get()->update();
  EXPECT_EQ(OvCountedObject::msDestroyed, before + 3);
}

TEST(OvGraphicsObjectTest, AFullDeletionQueueLosesNoObject)
{
  const int before = OvCountedObject::msDestroyed;
  // Goes 500 past the queue's capacity with no update() in between, so some objects cannot fit in
  // the queue and must be kept another way.
  const int count = static_cast<int>(OvResourceManager::cDeleteLaterCapacity) + 500;
  std::vector<OvCountedObject*> objects;
  for (int i = 0; i < count; ++i)
    objects.push_back(OvCountedObject::create());
  // One thread takes the even indices and the other the odd ones, so the two compete for the queue
  // while each object is handed over exactly once. The lambdas read count without capturing it,
  // which works only while it is a const int with a constant initializer.
  std::thread first([&objects] {
    for (int i = 0; i < count; i += 2)
      objects[static_cast<size_t>(i)]->destroy(true);
  });
  std::thread second([&objects] {
    for (int i = 1; i < count; i += 2)
      objects[static_cast<size_t>(i)]->destroy(true);
  });
  first.join();
  second.join();
  EXPECT_EQ(OvCountedObject::msDestroyed, before);
  OvResourceManager::get()->update();
  EXPECT_EQ(OvCountedObject::msDestroyed, before + count);
}

TEST(OvGraphicsObjectTest, TheManagerDestroysWhatIsStillQueuedWhenItEnds)
{
  const int before = OvCountedObject::msDestroyed;
  OvCountedObject* object = OvCountedObject::create();
  std::thread([object] { object->destroy(true); }).join();
  // No update() ran since the hand-over, so the destruction counted next can only come from ending
  // the manager.
  OvResourceManager::finalizeSingleton();
  EXPECT_EQ(OvCountedObject::msDestroyed, before + 1);
  // Later tests call OvResourceManager::get() and use the result directly, so the singleton must
  // exist again.
  OvResourceManager::initializeSingleton();
  ASSERT_NE(OvResourceManager::get(), nullptr);
}

// Objects handed over by several threads that start at the same moment on a manager that has
// never deferred a deletion, while the main thread keeps updating: each is destroyed once,
// whether it went through the queue or, past its capacity, the overflow list.
TEST(OvGraphicsObjectTest, AFreshManagerTakesDeletionsFromSeveralThreadsAtOnceWhileItUpdates)
{
  OvResourceManager::finalizeSingleton();
  OvResourceManager::initializeSingleton();
  ASSERT_NE(OvResourceManager::get(), nullptr);
  // Read after the restart, so that anything the previous manager destroyed while ending is not
  // counted here.
  const int before = OvCountedObject::msDestroyed;
  const int cThreads = 4;
  // The four threads together hand over twice the capacity plus 1200 objects. With a capacity of
  // 1000, for example, that is 800 per thread and 3200 in all. How many pass through the overflow
  // list depends on how fast the main thread empties the queue.
  const int perThread = static_cast<int>(OvResourceManager::cDeleteLaterCapacity) / 2 + 300;
  std::vector<OvCountedObject*> objects;
  for (int i = 0; i < cThreads * perThread; ++i)
    objects.push_back(OvCountedObject::create());
  std::atomic<int> ready{0};
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  // The index t is captured by value because the loop changes it while the threads are already
  // running. The rest is captured by reference and outlives the threads, which are joined below.
  for (int t = 0; t < cThreads; ++t)
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      // A start gate: each thread spins until all four have arrived, so that their first deletions
      // hit the unused queue as close together as possible.
      while (ready.load() < cThreads) {
      }
      // Each thread owns a separate slice of the vector. With 800 per thread, thread 1 takes the
      // indices 800 to 1599, so no object is handed over twice.
      for (int i = t * perThread; i < (t + 1) * perThread; ++i)
        objects[static_cast<size_t>(i)]->destroy(true);
      finished.fetch_add(1);
    });
  // Keeps emptying the queue while the workers fill it, which is the overlap this test is after.
  // It ends once every worker has made its last destroy() call.
  while (finished.load() < cThreads)
    OvResourceManager::get()->update();
  for (std::thread& thread : threads)
    thread.join();
  // Objects handed over after the last pass of the loop may still be waiting, so only an upper
  // bound holds here. A larger number would mean that an object was destroyed twice.
  EXPECT_LE(OvCountedObject::msDestroyed - before, cThreads * perThread);
  // With all workers joined nothing can be added any more, so this one call must destroy all that
  // is left and the count becomes exact.
  OvResourceManager::get()->update();
  EXPECT_EQ(OvCountedObject::msDestroyed, before + cThreads * perThread);
  // The queue takes objects again once emptied.
  OvCountedObject* last = OvCountedObject::create();
  // The temporary thread is joined within the same statement, so the object is already handed over
  // when update() runs.
  std::thread([last] { last->destroy(true); }).join();
  OvResourceManager::get()->update();
  EXPECT_EQ(OvCountedObject::msDestroyed, before + cThreads * perThread + 1);
}

// A manager ends cleanly whether its queue was never used or still holds objects that
// several threads handed over; a new one starts after either.
TEST(OvGraphicsObjectTest, TheManagerEndsCleanlyWithItsQueueUnusedOrFilledByThreads)
{
  // With 0 the threads start but their loops do nothing, so the queue stays unused. With 200 the
  // three threads hand over 600 objects.
  for (int perThread : {0, 200}) {
    SCOPED_TRACE(perThread);
    OvResourceManager::finalizeSingleton();
    OvResourceManager::initializeSingleton();
    ASSERT_NE(OvResourceManager::get(), nullptr);
    const int before = OvCountedObject::msDestroyed;
    std::vector<OvCountedObject*> objects;
    for (int i = 0; i < 3 * perThread; ++i)
      objects.push_back(OvCountedObject::create());
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
      threads.emplace_back([&objects, t, perThread] {
        for (int i = t * perThread; i < (t + 1) * perThread; ++i)
          objects[static_cast<size_t>(i)]->destroy(true);
      });
    for (std::thread& thread : threads)
      thread.join();
    // The workers are joined but update() has not run, so nothing may be destroyed yet, and the
    // next count belongs to finalizeSingleton() alone.
    EXPECT_EQ(OvCountedObject::msDestroyed, before);
    OvResourceManager::finalizeSingleton();
    EXPECT_EQ(OvResourceManager::get(), nullptr);
    EXPECT_EQ(OvCountedObject::msDestroyed, before + 3 * perThread);
  }
  // Each pass of the loop leaves the singleton ended, so it is started once more for the tests
  // that follow.
  OvResourceManager::initializeSingleton();
  ASSERT_NE(OvResourceManager::get(), nullptr);
}

TEST(OvGraphicsObjectTest, SettingTheSamePolicyChangesNothing)
{
  OvCountedObject* object = OvCountedObject::create();
  EXPECT_EQ(object->getCreationPolicy(), eLazy);
  // Versions are compared with this starting value, since making the object may already have
  // raised the number.
  const uint32_t version = object->getVersion();
  object->setCreationPolicy(eLazy);
  EXPECT_EQ(object->getVersion(), version);
  object->setCreationPolicy(eUserManaged);
  EXPECT_EQ(object->getVersion(), version + 1);
  object->setCreationPolicy(eUserManaged);
  EXPECT_EQ(object->getVersion(), version + 1);
  EXPECT_EQ(object->getUsedCreationPolicy(), eUserManaged);
  // This policy is stored as a request for the default. getUsedCreationPolicy() resolves it to the
  // manager's current default, while for eUserManaged above it answers the stored value itself.
  object->setCreationPolicy(eDefaultCreation);
  EXPECT_EQ(object->getUsedCreationPolicy(), OvGraphicsObjectManager::get()->getDefaultCreationPolicy());
  object->destroy(true);
}

// Adds nothing to its base, which supplies mReports; the separate name groups the tests that
// expect reported messages.
class OvGraphicsObjectReportTest : public Testing::OvResourceReportTest
{
};

TEST_F(OvGraphicsObjectReportTest, AnUnknownCreationPolicyIsReportedAndChangesNothing)
{
  OvCountedObject* object = OvCountedObject::create();
  // Calls the manager directly with a value cast from 7, so the object's own setCreationPolicy()
  // and its usage record are not involved.
  OvGraphicsObjectManager::get()->changeCreationPolicy(*object, eLazy, static_cast<OvCreationPolicy>(7));
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "Unknown sharing policy for the given object");
  // The device object is still the invalid one, so the refused policy did not lead to one being
  // created.
  EXPECT_EQ(object->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  object->destroy(true);
}

// Between a stop and a start of the resource manager nothing takes deletions from other
// threads: the object is kept and the release reported; once the manager is back, the same
// object goes through its queue again.
TEST_F(OvGraphicsObjectReportTest, DestroyOffTheMainThreadWithoutAManagerKeepsTheObject)
{
  const int before = OvCountedObject::msDestroyed;
  OvCountedObject* object = OvCountedObject::create();
  OvResourceManager::finalizeSingleton();
  std::thread([object] { object->destroy(true); }).join();
  // The object must have survived, as the same pointer is destroyed again below.
  EXPECT_EQ(OvCountedObject::msDestroyed, before);
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "OvGraphicsObject::destroy() : No resource manager to destroy the object on the main "
                        "thread; it is kept.");

  OvResourceManager::initializeSingleton();
  ASSERT_NE(OvResourceManager::get(), nullptr);
  // The same call as before, but now a manager exists: the object is queued rather than kept, and
  // it goes at the next update().
  std::thread([object] { object->destroy(true); }).join();
  EXPECT_EQ(OvCountedObject::msDestroyed, before);
  OvResourceManager::get()->update();
  EXPECT_EQ(OvCountedObject::msDestroyed, before + 1);
  // The second release must report nothing. This relies on take() having removed the earlier
  // message when it returned it.
  EXPECT_TRUE(mReports.take().empty());
}

// Saves a buffer whose creation and memory policies both differ from the initial ones, in both
// encodings, and checks which of them reach the copy.
TEST(OvGraphicsObjectTest, TheUsageRecordKeepsCreationAndPriorityButNotTheMemoryPolicy)
{
  for (Testing::OvEncoding encoding : {Testing::OvEncoding::eText, Testing::OvEncoding::eBinary}) {
    OvBufferObject* buffer = OvBufferObject::create();
    buffer->setCreationPolicy(eUserManaged);
    buffer->setMemoryPolicy(eShared);
    const uint32_t version = buffer->getVersion();
    buffer->setMemoryPolicy(eShared);
    EXPECT_EQ(buffer->getVersion(), version);
    // A separate local record, not the buffer's. The buffer keeps its initial priority, which is
    // why the copy is expected to answer 127/255 and not 0.3.
    OvGraphicsObject::OvDeviceUsage usage;
    // 0.3 * 255 is 76.5, kept as 76, so the value read back is about 0.298, within one step of
    // 1/255.
    usage.setPriority(0.3f);
    // The priority is kept to 1/255.
    EXPECT_NEAR(usage.getPriority(), 0.3f, 1.0f / 255.0f);
    OvBufferObject* copy = Testing::roundTrip<OvBufferObject>(*buffer, encoding);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getCreationPolicy(), eUserManaged);
    // A read record says nothing about sharing: the copy keeps its own.
    EXPECT_EQ(copy->getMemoryPolicy(), eLocal);
    // Reading the record marks the copy's usage as modified, although no setter was called on it.
    EXPECT_TRUE(copy->isUsageModified());
    EXPECT_NEAR(copy->getDeviceUsage().getPriority(), 127.0f / 255.0f, 1e-6f);
    copy->destroy(true);
    buffer->destroy(true);
  }
}

// Every class that carries a device-usage record answers the usage operations from it: the
// priority is the record's byte over 255 (127 at first, a set value truncated to 1/255), a
// changed priority or inherited flag marks the record and raises the version, and a texture
// read back from a stream keeps the priority it was saved with.
TEST(OvGraphicsObjectTest, ObjectsWithAUsageRecordAnswerPriorityAndInheritanceFromIt)
{
  struct Case
  {
    const char* name;
    // std::function lets each lambda return its own class pointer, which converts to the base
    // pointer. A plain function pointer would need the exact return type.
    std::function<OvGraphicsObject*()> make;
  };
  const Case cases[] = {
      {"buffer object", [] { return OvBufferObject::create(); }},
      {"texture", [] { return OvTexture::create(); }},
      {"texture unit state", [] { return OvTextureUnitState::create(); }},
      {"primitive", [] { return OvPrimitive::create(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGraphicsObject* object = c.make();
    EXPECT_EQ(object->getPriority(), 127.0f / 255.0f);
    EXPECT_FALSE(object->isUsageInherited());
    // Clears the flag first, so that finding it set below can only be due to setPriority().
    object->resetIsUsageModified();
    const uint32_t version = object->getVersion();
    object->setPriority(0.2f);
    // 0.2 * 255 is 51, so this priority falls on a whole step and comes back as exactly 51/255.
    EXPECT_EQ(object->getPriority(), 51.0f / 255.0f);
    EXPECT_TRUE(object->isUsageModified());
    EXPECT_EQ(object->getVersion(), version + 1);
    object->setPriority(0.2f);
    EXPECT_EQ(object->getVersion(), version + 1);
    // Second change since the saved version: the new priority raised it by one and the inherited
    // flag raises it by one more. The repeated priority added nothing.
    object->setUsageInherited(true);
    EXPECT_TRUE(object->isUsageInherited());
    EXPECT_EQ(object->getVersion(), version + 2);
    object->destroy(true);
  }
  for (Testing::OvEncoding encoding : {Testing::OvEncoding::eText, Testing::OvEncoding::eBinary}) {
    OvTexture* texture = OvTexture::create();
    texture->setPriority(0.2f);
    OvTexture* copy = Testing::roundTrip<OvTexture>(*texture, encoding);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPriority(), 51.0f / 255.0f);
    copy->destroy(true);
    texture->destroy(true);
  }
}

// Every class that keeps its creation policy in a device-usage record answers it the same
// way: "Lazy" and unmodified at first, a differing policy stored with the modified flag and
// one more version, the same policy again changing nothing. Only the classes holding device
// data answer the priority from the record; the program-side ones give the base's 0.5.
TEST(OvGraphicsObjectTest, ObjectsWithAUsageRecordAnswerTheCreationPolicyFromIt)
{
  struct Case
  {
    const char* name;
    std::function<OvGraphicsObject*()> make;
    // Expected initial priority, which tells the classes that answer from their record from those
    // that use the base's answer.
    float priority;
  };
  const float recordPriority = 127.0f / 255.0f;
  // The vertex buffer is made by class name and cast from the general object pointer, so its row
  // also depends on the name being registered. The null check in the loop covers a failure of
  // either step.
  const Case cases[] = {
      {"material", [] { return OvMaterial::create(); }, 0.5f},
      {"program", [] { return OvProgram::create(eFragmentProgram, nullptr); }, 0.5f},
      {"meta program", [] { return OvMetaProgram::create(); }, 0.5f},
      {"program state", [] { return OvProgramState::create(); }, 0.5f},
      {"program label state", [] { return OvProgramLabelState::create(); }, 0.5f},
      {"buffer object", [] { return OvBufferObject::create(); }, recordPriority},
      {"vertex buffer", [] { return OvGraphicsObject::cast(OvFoundation::OvObject::create("OvVertexBuffer")); },
       recordPriority},
      {"texture", [] { return OvTexture::create(); }, recordPriority},
      {"texture unit state", [] { return OvTextureUnitState::create(); }, recordPriority},
      {"primitive", [] { return OvPrimitive::create(); }, recordPriority},
      {"frame buffer", [] { return OvFrameBuffer::create(); }, recordPriority},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGraphicsObject* object = c.make();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getCreationPolicy(), eLazy);
    // The comparison is exact because the two expected values are close: 127/255 is about 0.498
    // and the base gives 0.5. A tolerance of 0.01 would accept either for every class.
    EXPECT_EQ(object->getPriority(), c.priority);
    // Starts from a cleared flag, so that the unchanged policy must leave it cleared and the
    // differing one must set it.
    object->resetIsUsageModified();
    const uint32_t version = object->getVersion();
    object->setCreationPolicy(eLazy);
    EXPECT_EQ(object->getVersion(), version);
    EXPECT_FALSE(object->isUsageModified());
    object->setCreationPolicy(eUserManaged);
    EXPECT_EQ(object->getCreationPolicy(), eUserManaged);
    EXPECT_TRUE(object->isUsageModified());
    EXPECT_EQ(object->getVersion(), version + 1);
    // The reflected attribute must give the same policy as the getter, as an integer.
    EXPECT_EQ(object->getAttributeValue("CreationPolicy").toInt(), int(eUserManaged));
    object->resetIsUsageModified();
    EXPECT_FALSE(object->isUsageModified());
    object->destroy(true);
  }
}

// Equality goes by what the objects would write to a stream, not by their addresses: two new
// buffers are equal until one policy differs.
TEST(OvGraphicsObjectTest, ObjectsWithEqualStreamFormsCompareEqualAndCloneCopiesThem)
{
  OvBufferObject* first = OvBufferObject::create();
  OvBufferObject* second = OvBufferObject::create();
  EXPECT_TRUE(*first == *second);
  second->setCreationPolicy(eNever);
  EXPECT_TRUE(*first != *second);
  // clone() returns the base pointer, so the cast below also checks that the copy has the source's
  // class.
  OvGraphicsObject* clone = second->clone();
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(OvBufferObject::cast(clone), nullptr);
  EXPECT_EQ(OvBufferObject::cast(clone)->getCreationPolicy(), eNever);
  EXPECT_TRUE(*clone == *second);
  clone->destroy(true);
  first->destroy(true);
  second->destroy(true);
}

TEST(OvGraphicsObjectTest, NameAndURLLiveInTheRecord)
{
  // Made without a record on purpose: setName() creates one, which is why the count is 0 at the
  // end and not -1.
  OvCountedObject* object = new OvCountedObject;
  EXPECT_EQ(object->getURL(), OvFoundation::OvURL());
  object->setName("named");
  object->setURL(OvFoundation::OvURL("file:///a/b.kia"));
  EXPECT_EQ(object->getName(), "named");
  EXPECT_EQ(object->getURL().toString(), "file:///a/b.kia");
  EXPECT_EQ(object->getNbReferences(), 0);
  object->destroy(true);
}

// The record an object has, and the name, URL and count it answers, after each way of getting
// (or losing) one: the name and URL are made only when set, the count lives in the object.
struct OvRecordCase
{
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold only
  // characters that GoogleTest accepts there, such as letters and digits.
  const char* name;
  // Makes the object and does what the row names; the caller ends it.
  OvGraphicsObject* (*make)();
  const char* expectedName;
  const char* expectedURL;
  // -1 stands for no record; 0 or more is the count kept with one.
  int32_t expectedReferences;
};

// Returns a buffer that has a record, a name, a URL and no references; the caller must destroy it.
OvGraphicsObject* namedBuffer(const char* name, const char* url)
{
  OvBufferObject* buffer = OvBufferObject::create();
  buffer->setName(name);
  buffer->setURL(OvFoundation::OvURL(url));
  return buffer;
}

// The lambdas spell out the base return type because they are stored as plain function pointers.
// Without it, the first row would deduce OvCountedObject* and not convert.
const OvRecordCase cRecordCases[] = {
    {"Created", []() -> OvGraphicsObject* { return OvCountedObject::create(); }, "", "", 0},
    {"Bare", []() -> OvGraphicsObject* { return new OvCountedObject; }, "", "", -1},
    {"BareNamed",
     []() -> OvGraphicsObject* {
       OvGraphicsObject* object = new OvCountedObject;
       object->setName("first");
       return object;
     },
     "first", "", 0},
    {"BareGivenAURL",
     []() -> OvGraphicsObject* {
       OvGraphicsObject* object = new OvCountedObject;
       object->setURL(OvFoundation::OvURL("file:///a/b.kia"));
       return object;
     },
     "", "file:///a/b.kia", 0},
    {"BareReferencedAndReleased",
     []() -> OvGraphicsObject* {
       // The first addReference() makes the record and counts from 0, not from -1: the steps give
       // 1, 2, then 1 after the release. Counting from -1 would end at 0.
       OvGraphicsObject* object = new OvCountedObject;
       object->addReference();
       object->addReference();
       object->removeReference();
       return object;
     },
     "", "", 1},
    {"Renamed",
     []() -> OvGraphicsObject* {
       OvGraphicsObject* object = namedBuffer("first", "file:///a/b.kia");
       object->setName("second");
       return object;
     },
     "second", "file:///a/b.kia", 0},
    {"Cloned",
     []() -> OvGraphicsObject* {
       OvGraphicsObject* source = namedBuffer("first", "file:///a/b.kia");
       // The held reference shows that a clone does not take over the count, which is expected to
       // be 0. It must be released before the source is destroyed, or destroy() would leave the
       // source alive.
       source->addReference();
       OvGraphicsObject* copy = source->clone();
       source->removeReference();
       source->destroy(true);
       return copy;
     },
     // A clone carries the source's stream body, which holds neither name nor URL.
     "", "", 0},
    {"RecordRemade",
     []() -> OvGraphicsObject* {
       OvGraphicsObject* object = namedBuffer("first", "file:///a/b.kia");
       object->addReference();
       // Making the record again on an object that already has one starts afresh: the name, the
       // URL and the reference taken just above are all gone.
       OvGraphicsObjectManager::createObjectInfo(*object);
       return object;
     },
     "", "", 0},
    {"RecordDropped",
     []() -> OvGraphicsObject* {
       OvGraphicsObject* object = namedBuffer("first", "file:///a/b.kia");
       object->addReference();
       // Dropping the record takes the count with it, so the object answers -1 despite the
       // reference added before, like one that had no record at all.
       OvGraphicsObjectManager::destroyObjectInfo(*object);
       return object;
     },
     "", "", -1},
};

class OvGraphicsObjectRecordTest : public ::testing::TestWithParam<OvRecordCase>
{
};

TEST_P(OvGraphicsObjectRecordTest, NameURLAndCountAreThoseOfTheRecord)
{
  // The object is made here, when the test runs; the table holds only the function, so registering
  // the tests creates no objects.
  OvGraphicsObject* object = GetParam().make();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->getName(), GetParam().expectedName);
  EXPECT_EQ(object->getURL().toString(), GetParam().expectedURL);
  EXPECT_EQ(object->getNbReferences(), GetParam().expectedReferences);
  // The reflected attributes answer the same.
  EXPECT_EQ(object->getAttributeValue("References").toInt(), GetParam().expectedReferences);
  // destroy() spares an object that is still referenced, so the rest are released first. With 0 or
  // -1 the loop does not run; only the row that expects 1 enters it, once.
  while (object->getNbReferences() > 0)
    object->removeReference();
  object->destroy(true);
}

INSTANTIATE_TEST_SUITE_P(OvGraphicsObjectTest, OvGraphicsObjectRecordTest, ::testing::ValuesIn(cRecordCases),
                         [](const ::testing::TestParamInfo<OvRecordCase>& info) {
                           return std::string(info.param.name);
                         });

// Checks that a type without an entry of its own gets its parent's, and that this answer follows
// both a newly added entry and a type replaced at the same address.
TEST(OvGraphicsObjectTest, TypeEntriesFollowAddedEntriesAndTypesMadeAgain)
{
  OvGraphicsObjectManager manager;
  OvFoundation::OvType parent("OvTypeEntryTestParent", OvGraphicsObject::msType, 0);
  const OvGraphicsObjectManager::OvTypeManager* inherited = manager.findTypeManager(OvGraphicsObject::getType());
  // The first lookup happens before the parent has an entry. If its answer were remembered and not
  // renewed, the lookup after addTypeManager() would still give the inherited one.
  EXPECT_EQ(manager.findTypeManager(parent), inherited);
  OvGraphicsObjectManager::OvTypeManager entry;
  manager.addTypeManager(parent, entry);
  const OvGraphicsObjectManager::OvTypeManager* own = manager.findTypeManager(parent);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, inherited);
  // A type ended and another made in its place, under another parent, finds that parent's.
  alignas(OvFoundation::OvType) unsigned char place[sizeof(OvFoundation::OvType)];
  // Built in a local buffer so that the next type can take exactly the same address. The type has
  // no entry and therefore finds its parent's.
  OvFoundation::OvType* child = new (place) OvFoundation::OvType("OvTypeEntryTestChild", &parent, 0);
  EXPECT_EQ(manager.findTypeManager(*child), own);
  child->~OvType();
  // Same address and same name as the ended type, but another parent. A lookup that remembered the
  // former answer by either would wrongly return the parent's own entry.
  child = new (place) OvFoundation::OvType("OvTypeEntryTestChild", OvGraphicsObject::msType, 0);
  EXPECT_EQ(manager.findTypeManager(*child), inherited);
  // Placement new leaves destruction to the caller, so the type is ended by hand before its
  // storage goes out of scope.
  child->~OvType();
}

// Scripts and editors reach the graphics objects by name: the references, URL and creation
// policy as methods and attributes, and the classes' constructors.
TEST(OvGraphicsObjectReflectionTest, MethodsAttributesAndConstructorsByName)
{
  using OvFoundation::OvField;
  // Creation by name yields a general object pointer. The cast gives null both when nothing was
  // made and when the class is a different one, so one check covers both.
  OvFoundation::OvObject* made = OvFoundation::OvObject::create("OvBufferObject", {});
  OvBufferObject* buffer = dynamic_cast<OvBufferObject*>(made);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->getAttributeValue("References").toInt(), 0);
  buffer->addReference();
  OvField result;
  // The return value says whether the method was found and called; what the method answered
  // arrives in result.
  ASSERT_TRUE(buffer->invoke("getNbReferences", result));
  EXPECT_EQ(result.toInt(), 1);
  buffer->removeReference();

  const uint32_t version = buffer->getVersion();
  // Setting the attribute must have the same effect as the setter, including exactly one new
  // version.
  EXPECT_TRUE(buffer->setAttributeValue("CreationPolicy", OvField(eUserManaged)));
  EXPECT_EQ(buffer->getCreationPolicy(), eUserManaged);
  EXPECT_EQ(buffer->getVersion(), version + 1);
  ASSERT_TRUE(buffer->invoke("getCreationPolicy", result));
  EXPECT_EQ(result.toInt(), static_cast<int64_t>(eUserManaged));
  // This form of the call passes arguments and takes no result, as the method returns nothing.
  EXPECT_TRUE(buffer->invoke("setCreationPolicy", {OvField(eNever)}));
  EXPECT_EQ(buffer->getCreationPolicy(), eNever);

  const OvFoundation::OvURL url("file:///tmp/reflected.koa", OvFoundation::OvURL::eURL);
  EXPECT_TRUE(buffer->setAttributeValue("URL", OvField(url)));
  EXPECT_EQ(buffer->getURL().toString(), url.toString());
  EXPECT_EQ(buffer->getURL().getPath(), "/tmp/reflected.koa");
  ASSERT_TRUE(buffer->invoke("getURL", result));
  // The method and the attribute are two routes to the same URL and must give the same text.
  EXPECT_EQ(result.toString(), buffer->getAttributeValue("URL").toString());
  buffer->destroy(true);

  OvFence* fence = dynamic_cast<OvFence*>(OvFoundation::OvObject::create("OvFence", {}));
  ASSERT_NE(fence, nullptr);
  EXPECT_EQ(fence->getState(), OvFence::eNotSet);
  EXPECT_EQ(fence->getNbReferences(), 0);
  fence->destroy(true);

  // The pixel-format constructor hands out the registered format of the name.
  OvFoundation::OvObject* format = OvFoundation::OvObject::create(
      "OvPixelFormat", {OvField(std::string("R8G8B8A8")), OvField(static_cast<OvFoundation::OvObject*>(nullptr))});
  ASSERT_NE(format, nullptr);
  // The same pointer as the lookup by name, so no new object was made. The format stays registered
  // for others and, unlike the buffer and the fence, is not destroyed here.
  EXPECT_EQ(format, OvPixelFormat::findByName("R8G8B8A8"));
}

} // namespace
