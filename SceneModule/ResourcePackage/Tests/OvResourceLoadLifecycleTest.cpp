#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvResourceCachePolicy.h"
#include "ResourcePackage/OvResourceCacheEntry.h"
#include "ResourcePackage/OvResourceLoaderPool.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvResourceManagerPool.h"
#include "StreamPackage/OvIOManager.h"
#include "SystemPackage/OvThread.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvResourceLoadLifecycleTestCases {

using namespace OvGraphics;

// Gates that hold a loader thread inside its read until the test opens them, by name.
struct OvGates
{
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, bool> open;
  std::map<std::string, int> reading;

  // Called by a loader thread: says it reads, then waits until the gate opens.
  void pass(const std::string& name)
  {
    std::unique_lock<std::mutex> lock(mutex);
    ++reading[name];
    changed.notify_all();
    changed.wait(lock, [this, &name] { return open[name]; });
  }
  void waitForReading(const std::string& name)
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this, &name] { return reading[name] > 0; });
  }
  void openGate(const std::string& name)
  {
    std::lock_guard<std::mutex> lock(mutex);
    open[name] = true;
    changed.notify_all();
  }
  void openAll()
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& gate : reading)
      open[gate.first] = true;
    changed.notify_all();
  }
};

OvGates gGates;
std::atomic<int> gLiveResources{0};
std::atomic<int> gReads{0};

// A cached resource whose content is a byte count; counts the instances alive.
class OvCountedResource : public OvResourceCacheData
{
public:
  OvCountedResource() { ++gLiveResources; }
  ~OvCountedResource() override { --gLiveResources; }
  uint64_t getResourceSize() const override { return mSize; }
  uint64_t mSize = 0;

  static OvCountedResource* create()
  {
    OvCountedResource* resource = new OvCountedResource;
    OvGraphicsObjectManager::createObjectInfo(*resource);
    return resource;
  }
};

// Reads "size=N" of the URL's query into a new resource of N bytes; "gate=NAME" holds the
// read until that gate opens; "fail" makes the read fail, "refuse" the hand-over.
class OvGatedLoaderItem : public OvCacheDataLoaderItem
{
public:
  static OvFoundation::OvType* msGatedType;

  const OvFoundation::OvType& getObjectType() const override { return *msGatedType; }
  void createData(const OvFoundation::OvURL&) override { setData(OvCountedResource::create()); }
  void unloadData() override
  {
    if (OvCountedResource* resource = dynamic_cast<OvCountedResource*>(editData()))
      resource->mSize = 0;
    OvCacheDataLoaderItem::unloadData();
  }

  static void registerType()
  {
    if (msGatedType != nullptr)
      return;
    msGatedType = new OvFoundation::OvType("OvGatedLoaderItem",
                                           const_cast<OvFoundation::OvType*>(&OvCacheDataLoaderItem::getType()), 0);
    msGatedType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return new OvGatedLoaderItem; });
  }

protected:
  static std::string parameter(const std::string& query, const std::string& name)
  {
    const size_t at = query.find(name + "=");
    if (at == std::string::npos)
      return std::string();
    const size_t begin = at + name.size() + 1;
    return query.substr(begin, query.find('&', begin) - begin);
  }

  bool loadDataFromStorageVirtual() override
  {
    ++gReads;
    const std::string query = getResourceURL().getQuery();
    const std::string gate = parameter(query, "gate");
    if (!gate.empty())
      gGates.pass(gate);
    if (query.find("fail") != std::string::npos)
      return false;
    OvCountedResource* loaded = OvCountedResource::create();
    loaded->mSize = std::strtoull(parameter(query, "size").c_str(), nullptr, 10);
    setLoadingData(loaded);
    return true;
  }
  bool replaceWith(OvResourceCacheData& loaded) override
  {
    OvCountedResource* live = dynamic_cast<OvCountedResource*>(editData());
    if (live == nullptr || getResourceURL().getQuery().find("refuse") != std::string::npos)
      return false;
    live->mSize = loaded.getResourceSize();
    return true;
  }
};

OvFoundation::OvType* OvGatedLoaderItem::msGatedType = nullptr;

// Waits, without a time limit, until the item reaches the state.
void waitForState(const OvResourceLoaderItem& item, int32_t state)
{
  while (item.getState() != state)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A budgeted pool of gated resources, read by the manager's loader threads; each test works
// under its own URL prefix, as the manager keeps its pools to its end.
class OvResourceLoadLifecycleTest : public Testing::OvResourceReportTest
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    OvGatedLoaderItem::registerType();
    mManager = OvResourceManager::get();
    ASSERT_NE(mManager, nullptr);
    ASSERT_TRUE(mManager->threadsEnabled());
    mPoolIndex = mManager->createNewPool(*OvGatedLoaderItem::msGatedType);
    ASSERT_GE(mPoolIndex, 0);
    mPool = mManager->editPool(static_cast<unsigned>(mPoolIndex));
    mPool->setMaxMemory(1 << 20);
    mPrefix = "file:///resources/lifecycle/" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/";
    mLiveBefore = gLiveResources.load();
  }

  void TearDown() override
  {
    gGates.openAll();
    for (OvCountedResource* resource : mHeld) {
      resource->removeReference();
      resource->destroy(true);
    }
    mManager->cleanUp();
    mManager->update();
    mManager->update();
    EXPECT_EQ(mPool->getCommittedMemory(), 0);
    EXPECT_EQ(mPool->getUsedMemory(), 0);
    EXPECT_EQ(gLiveResources.load(), mLiveBefore);
    Testing::OvResourceReportTest::TearDown();
  }

  OvFoundation::OvURL url(const std::string& name, uint64_t size, const std::string& extra = "") const
  {
    return OvFoundation::OvURL(mPrefix + name + "?size=" + std::to_string(size) + extra);
  }

  // The live object of the URL, held by the test until it ends.
  OvCountedResource* insert(const std::string& name, uint64_t size, const std::string& extra = "")
  {
    OvCountedResource* resource =
        dynamic_cast<OvCountedResource*>(mManager->insert(url(name, size, extra), static_cast<unsigned>(mPoolIndex)));
    if (resource != nullptr) {
      resource->addReference();
      mHeld.push_back(resource);
    }
    return resource;
  }
  // Lets go of a held object.
  void release(OvCountedResource* resource)
  {
    mHeld.erase(std::find(mHeld.begin(), mHeld.end(), resource));
    resource->removeReference();
    resource->destroy(true);
  }

  // Marks the resource used and runs the load check: a resource not loaded is queued.
  void request(OvCountedResource& resource)
  {
    mManager->used(resource);
    mManager->updateLoads();
  }

  // Until the pushed loads are all settled, with the current period kept open.
  void settle()
  {
    while (mManager->getNbPushedLoads() != 0 || mManager->getNbUnloads() != 0) {
      mManager->update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  OvResourceManager* mManager = nullptr;
  OvResourceManagerPool* mPool = nullptr;
  int mPoolIndex = -1;
  int mLiveBefore = 0;
  std::string mPrefix;
  std::vector<OvCountedResource*> mHeld;
};

TEST_F(OvResourceLoadLifecycleTest, AResourceAskedForAgainWhileItIsReadIsReadOnceIntoTheSameObject)
{
  const int reads = gReads;
  OvCountedResource* first = insert("twice", 40, "&gate=twice");
  ASSERT_NE(first, nullptr);
  mManager->resetUpdateTimeStamp();
  request(*first);
  gGates.waitForReading("twice");
  ASSERT_EQ(first->getLoader()->getState(), OvResourceLoaderItem::eReading);
  EXPECT_EQ(mPool->getCommittedMemory(), 0);

  // Asked for again, on this thread and on another, and marked used again.
  EXPECT_EQ(insert("twice", 40, "&gate=twice"), first);
  OvResourceCacheData* fromThread = nullptr;
  std::thread asker(
      [&] { fromThread = mManager->insert(url("twice", 40, "&gate=twice"), static_cast<unsigned>(mPoolIndex)); });
  asker.join();
  EXPECT_EQ(fromThread, first);
  mManager->resetUpdateTimeStamp();
  request(*first);
  mManager->update();
  EXPECT_EQ(mManager->getNbPushedLoads(), 1u);

  gGates.openGate("twice");
  waitForState(*first->getLoader(), OvResourceLoaderItem::eRead);
  settle();
  EXPECT_EQ(first->getLoader()->getState(), OvResourceLoaderItem::eHandedOver);
  EXPECT_EQ(first->getResourceSize(), 40u);
  EXPECT_EQ(gReads - reads, 1);
  EXPECT_EQ(mPool->getCommittedMemory(), 40);
  EXPECT_EQ(mPool->getUsedMemory(), 40);
  EXPECT_EQ(mManager->getNbPendingLoads(), 0u);
  EXPECT_TRUE(mReports.take().empty());
}

// A load check queues no more for a pool than the policy's loads per upgrade, counting the
// loads of that pool still outstanding from earlier checks.
TEST_F(OvResourceLoadLifecycleTest, ALoadCheckTopsAPoolUpToTheLoadsPerUpgrade)
{
  OvFoundation::OvRCPointer<OvResourceCachePolicy> policy(OvResourceCachePolicy::create());
  policy->setNbLoadsPerPoolUpgrade(3);
  mManager->setCachePolicy(policy.editPointer());
  std::vector<OvCountedResource*> resources;
  for (int i = 0; i < 5; ++i)
    resources.push_back(insert("r" + std::to_string(i), 10, "&gate=upgrade"));
  const auto useAll = [&] {
    mManager->resetUpdateTimeStamp();
    for (OvCountedResource* resource : resources)
      mManager->used(*resource);
    mManager->updateLoads();
  };
  struct Row
  {
    const char* when;
    bool openGate;
    unsigned pushed;
  };
  // Three queued; three still outstanding leave no room; once they are in, the other two.
  const Row rows[] = {{"first check", false, 3}, {"loads outstanding", false, 3}, {"after the reads", true, 2}};
  for (const Row& row : rows) {
    if (row.openGate) {
      gGates.openGate("upgrade");
      settle();
    }
    useAll();
    EXPECT_EQ(mManager->getNbPushedLoads(), row.pushed) << row.when;
  }
  settle();
  for (OvCountedResource* resource : resources)
    EXPECT_EQ(resource->getResourceSize(), 10u);
  EXPECT_EQ(mPool->getCommittedMemory(), 50);
  mManager->setCachePolicy(nullptr);
  EXPECT_TRUE(mReports.take().empty());
}

// A synchronous load of a resource that a loader thread is reading waits for that read and
// hands it over once: no second read, nothing counted twice at the next updates.
TEST_F(OvResourceLoadLifecycleTest, ASynchronousLoadDuringTheReadWaitsForItAndHandsOverOnce)
{
  const int reads = gReads;
  OvCountedResource* resource = insert("waited", 40, "&gate=waited");
  ASSERT_NE(resource, nullptr);
  mManager->resetUpdateTimeStamp();
  request(*resource);
  gGates.waitForReading("waited");
  // The gate opens while this thread waits in the load (or just before it).
  std::thread opener([] { gGates.openGate("waited"); });
  mManager->synchronousLoad(resource);
  opener.join();
  EXPECT_EQ(resource->getLoader()->getState(), OvResourceLoaderItem::eHandedOver);
  EXPECT_EQ(resource->getResourceSize(), 40u);
  EXPECT_EQ(mManager->getNbPushedLoads(), 0u);
  for (int i = 0; i < 3; ++i)
    mManager->editTask().update();
  EXPECT_EQ(gReads - reads, 1);
  EXPECT_EQ(mPool->getCommittedMemory(), 40);
  EXPECT_EQ(mPool->getUsedMemory(), 40);
  EXPECT_EQ(mManager->getNbPendingLoads(), 0u);
}

// Reads that end in the other order than they began each fill their own object.
TEST_F(OvResourceLoadLifecycleTest, ReadsEndingOutOfOrderFillTheirOwnObjects)
{
  OvCountedResource* early = insert("early", 30, "&gate=early");
  OvCountedResource* late = insert("late", 70, "&gate=late");
  ASSERT_NE(early, nullptr);
  ASSERT_NE(late, nullptr);
  mManager->resetUpdateTimeStamp();
  mManager->used(*early);
  mManager->used(*late);
  mManager->updateLoads();
  gGates.waitForReading("early");
  gGates.waitForReading("late");

  gGates.openGate("late");
  waitForState(*late->getLoader(), OvResourceLoaderItem::eRead);
  mManager->update();
  EXPECT_EQ(late->getLoader()->getState(), OvResourceLoaderItem::eHandedOver);
  EXPECT_EQ(late->getResourceSize(), 70u);
  EXPECT_EQ(early->getLoader()->getState(), OvResourceLoaderItem::eReading);
  EXPECT_EQ(early->getResourceSize(), 0u);
  EXPECT_EQ(mPool->getUsedMemory(), 70);

  gGates.openGate("early");
  waitForState(*early->getLoader(), OvResourceLoaderItem::eRead);
  settle();
  EXPECT_EQ(early->getResourceSize(), 30u);
  EXPECT_EQ(late->getResourceSize(), 70u);
  EXPECT_EQ(mPool->getCommittedMemory(), 100);
  EXPECT_EQ(mPool->getUsedMemory(), 100);
}

// A read whose content the live object does not take ends as a failed read: nothing counts as
// in memory, nothing stays committed, and the load check does not read it again.
TEST_F(OvResourceLoadLifecycleTest, AHandOverThatFailsEndsAsAFailedRead)
{
  const struct
  {
    const char* name;
    bool synchronous;
  } rows[] = {{"threads", false}, {"synchronous", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    OvCountedResource* resource = insert(row.name, 50, "&refuse");
    ASSERT_NE(resource, nullptr);
    resource->mSize = 20;
    mManager->resetUpdateTimeStamp();
    if (row.synchronous) {
      mManager->synchronousLoad(resource);
    } else {
      request(*resource);
      waitForState(*resource->getLoader(), OvResourceLoaderItem::eRead);
      settle();
    }
    const int reads = gReads;
    EXPECT_EQ(resource->getLoader()->getState(), OvResourceLoaderItem::eReadFailed);
    EXPECT_FALSE(resource->getLoader()->isLoaded());
    EXPECT_EQ(resource->getResourceSize(), 20u);
    EXPECT_EQ(mPool->getCommittedMemory(), 0);
    EXPECT_EQ(mPool->getUsedMemory(), 0);
    for (int i = 0; i < 3; ++i) {
      mManager->resetUpdateTimeStamp();
      request(*resource);
      mManager->update();
    }
    EXPECT_EQ(gReads, reads);
    EXPECT_EQ(mManager->getNbPushedLoads(), 0u);
    // Over budget, it is not evicted: it holds nothing.
    mPool->setMaxMemory(1);
    mManager->resetUpdateTimeStamp();
    mManager->update();
    EXPECT_EQ(mPool->getCommittedMemory(), 0);
    mPool->setMaxMemory(1 << 20);
    release(resource);
    mManager->update();
    mManager->update();
    EXPECT_EQ(mPool->getCommittedMemory(), 0);
    EXPECT_EQ(mPool->getUsedMemory(), 0);
  }
}

// What may happen to a resource while a loader thread reads it. Each row ends with the read
// over and the accounting settled; the read content reaches the live object only when the
// resource is still wanted.
TEST_F(OvResourceLoadLifecycleTest, WhatHappensDuringAReadIsSettledWhenItEnds)
{
  enum class Event
  {
    eEvicted,   // the budget shrinks below it
    eReleased,  // its last holder lets go
    eAskedAnew, // released, then asked for again under the same URL
    eBoth       // evicted, then released
  };
  const struct
  {
    const char* name;
    Event event;
    const char* extra;
    int32_t endState;
    uint64_t endSize;
    int64_t committed;
  } rows[] = {
      {"evicted", Event::eEvicted, "", OvResourceLoaderItem::eNotLoaded, 0, 0},
      {"evicted-failing", Event::eEvicted, "&fail", OvResourceLoaderItem::eReadFailed, 20, 0},
      {"released", Event::eReleased, "", OvResourceLoaderItem::eRead, 0, 0},
      {"released-failing", Event::eReleased, "&fail", OvResourceLoaderItem::eReadFailed, 0, 0},
      {"asked-anew", Event::eAskedAnew, "", OvResourceLoaderItem::eRead, 0, 50},
      {"evicted-released", Event::eBoth, "", OvResourceLoaderItem::eRead, 0, 0},
      {"evicted-released-failing", Event::eBoth, "&fail", OvResourceLoaderItem::eReadFailed, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string gate = std::string("&gate=") + row.name;
    OvCountedResource* resource = insert(row.name, 50, gate + row.extra);
    ASSERT_NE(resource, nullptr);
    // The test keeps the loader to watch the read end.
    OvFoundation::OvRCPointer<OvCacheDataLoaderItem> loader(resource->editLoader());
    // What the live object shows until its content comes (a preview, say): committed at the
    // push.
    resource->mSize = 20;
    mManager->resetUpdateTimeStamp();
    request(*resource);
    gGates.waitForReading(row.name);
    ASSERT_EQ(loader->getState(), OvResourceLoaderItem::eReading);
    EXPECT_EQ(mPool->getCommittedMemory(), 20);

    OvCountedResource* again = nullptr;
    switch (row.event) {
    case Event::eEvicted:
      mPool->setMaxMemory(1);
      mManager->update();
      EXPECT_EQ(mManager->getNbUnloads(), 1u);
      break;
    case Event::eReleased:
      release(resource);
      mManager->update();
      EXPECT_FALSE(mManager->getResourceCacheEntry(url(row.name, 50, gate + row.extra)));
      break;
    case Event::eAskedAnew:
      release(resource);
      mManager->update();
      again = insert(row.name, 50, gate + row.extra);
      ASSERT_NE(again, nullptr);
      EXPECT_NE(again->getLoader(), loader.getPointer());
      break;
    case Event::eBoth:
      mPool->setMaxMemory(1);
      mManager->update();
      mManager->resetUpdateTimeStamp();
      // Over budget in the next period too: the entry still read is not given up twice.
      mManager->update();
      EXPECT_EQ(mManager->getNbUnloads(), 1u);
      release(resource);
      mManager->update();
      EXPECT_EQ(mManager->getNbUnloads(), 1u);
      break;
    }

    gGates.openGate(row.name);
    waitForState(*loader, row.endState == OvResourceLoaderItem::eReadFailed ? OvResourceLoaderItem::eReadFailed
                                                                            : OvResourceLoaderItem::eRead);
    settle();
    mManager->update();
    EXPECT_EQ(loader->getState(), row.endState);
    if (row.event == Event::eEvicted) {
      EXPECT_EQ(resource->getResourceSize(), row.endSize);
      EXPECT_EQ(mManager->getNbUnloads(), 0u);
    }
    if (again != nullptr) {
      // The new object loads on its own, its predecessor's read left aside.
      EXPECT_EQ(again->getResourceSize(), 0u);
      mManager->resetUpdateTimeStamp();
      request(*again);
      waitForState(*again->getLoader(), OvResourceLoaderItem::eRead);
      settle();
      EXPECT_EQ(again->getResourceSize(), 50u);
      EXPECT_EQ(mPool->getUsedMemory(), 50);
    }
    EXPECT_EQ(mPool->getCommittedMemory(), row.committed);
    EXPECT_EQ(mManager->getNbPendingLoads(), 0u);

    // Everything let go: nothing of the row stays alive.
    loader = OvFoundation::OvRCPointer<OvCacheDataLoaderItem>();
    for (OvCountedResource* held : std::vector<OvCountedResource*>(mHeld))
      release(held);
    mManager->update();
    mManager->update();
    EXPECT_EQ(mPool->getCommittedMemory(), 0);
    EXPECT_EQ(mPool->getUsedMemory(), 0);
    EXPECT_EQ(gLiveResources.load(), mLiveBefore);
    mPool->setMaxMemory(1 << 20);
  }
}

// A budget exactly full evicts nothing; one byte over evicts the least recently used. An
// amount that a gain covers exactly lets one more entry go.
TEST_F(OvResourceLoadLifecycleTest, AFullBudgetKeepsEverythingAndOneByteOverEvicts)
{
  const struct
  {
    int64_t maximum;
    std::vector<bool> kept; // r0 .. r3, r3 the least recently used
  } rows[] = {
      {400, {true, true, true, true}},   {399, {true, true, true, false}},  {301, {true, true, true, false}},
      {300, {true, true, false, false}}, {299, {true, true, false, false}}, {100, {false, false, false, false}},
      {1, {false, false, false, false}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.maximum);
    std::vector<OvCountedResource*> resources;
    for (int i = 0; i < 4; ++i)
      resources.push_back(insert("r" + std::to_string(i) + "-" + std::to_string(row.maximum), 100));
    mManager->resetUpdateTimeStamp();
    for (OvCountedResource* resource : resources)
      mManager->synchronousLoad(resource);
    // r0 used first: the use order is r0, r1, r2, r3.
    for (OvCountedResource* resource : resources)
      mManager->used(*resource);
    mManager->resetUpdateTimeStamp();
    mPool->setMaxMemory(row.maximum);
    mManager->update();
    int64_t committed = 0;
    for (size_t i = 0; i < resources.size(); ++i) {
      EXPECT_EQ(resources[i]->getResourceSize(), row.kept[i] ? 100u : 0u) << i;
      committed += row.kept[i] ? 100 : 0;
    }
    EXPECT_EQ(mPool->getCommittedMemory(), committed);
    EXPECT_EQ(mPool->getUsedMemory(), committed);
    for (OvCountedResource* resource : resources)
      release(resource);
    mManager->update();
    mManager->update();
    mPool->setMaxMemory(1 << 20);
  }
}

// Loads still queued when the loaders are cleaned up, as at shut-down, are given back: not
// loaded, nothing committed, nothing pending, and they load again when asked.
TEST_F(OvResourceLoadLifecycleTest, LoadsQueuedAtCleanUpAreGivenBackAndCanLoadAgain)
{
  // Both local loader threads are held in reads.
  OvCountedResource* busy[] = {insert("busy0", 1, "&gate=busy"), insert("busy1", 1, "&gate=busy")};
  mManager->resetUpdateTimeStamp();
  for (OvCountedResource* resource : busy)
    mManager->used(*resource);
  mManager->updateLoads();
  waitForState(*busy[0]->getLoader(), OvResourceLoaderItem::eReading);
  waitForState(*busy[1]->getLoader(), OvResourceLoaderItem::eReading);

  std::vector<OvCountedResource*> queued;
  for (int i = 0; i < 3; ++i)
    queued.push_back(insert("queued" + std::to_string(i), 10));
  // The next period: the load check runs once per period.
  mManager->resetUpdateTimeStamp();
  for (OvCountedResource* resource : busy)
    mManager->used(*resource);
  for (OvCountedResource* resource : queued)
    mManager->used(*resource);
  mManager->updateLoads();
  for (OvCountedResource* resource : queued)
    ASSERT_EQ(resource->getLoader()->getState(), OvResourceLoaderItem::eQueued);
  EXPECT_EQ(mManager->getNbPendingLoads(), 5u);

  // The clean-up waits for the reads in progress: it runs aside while the gate opens.
  OvResourceLoaderPool* local = mManager->editLocalLoaderPool();
  std::thread cleaner([local] { local->cleanUp(); });
  while (local->getNbQueued() != 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  gGates.openGate("busy");
  cleaner.join();
  settle();
  for (OvCountedResource* resource : queued) {
    EXPECT_EQ(resource->getLoader()->getState(), OvResourceLoaderItem::eNotLoaded);
    EXPECT_EQ(resource->getResourceSize(), 0u);
  }
  EXPECT_EQ(mPool->getCommittedMemory(), 2);
  EXPECT_EQ(mPool->getUsedMemory(), 2);
  EXPECT_EQ(mManager->getNbPendingLoads(), 0u);

  mManager->resetUpdateTimeStamp();
  for (OvCountedResource* resource : queued)
    mManager->used(*resource);
  mManager->updateLoads();
  for (OvCountedResource* resource : queued)
    waitForState(*resource->getLoader(), OvResourceLoaderItem::eRead);
  settle();
  for (OvCountedResource* resource : queued)
    EXPECT_EQ(resource->getResourceSize(), 10u);
  EXPECT_EQ(mPool->getCommittedMemory(), 32);
  EXPECT_EQ(mManager->getNbPendingLoads(), 0u);
}

// Loads still queued when the loader threads are switched off are read by wait() on the
// calling thread when they are still wanted: always in a pool without a limit, whose queued
// loads are never given up; a budgeted pool gives up a load nobody marked used, with or
// without threads.
TEST_F(OvResourceLoadLifecycleTest, WaitReadsTheLoadsLeftQueuedWhenTheThreadsStop)
{
  const struct
  {
    const char* name;
    int64_t maximum;
    int32_t state;
    uint64_t size;
  } rows[] = {{"unlimited", -1, OvResourceLoaderItem::eHandedOver, 10},
              {"limited", 1 << 20, OvResourceLoaderItem::eNotLoaded, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    mPool->setMaxMemory(row.maximum);
    const std::string gate = std::string("stop-") + row.name;
    OvCountedResource* busy[] = {insert(gate + "0", 1, "&gate=" + gate), insert(gate + "1", 1, "&gate=" + gate)};
    OvCountedResource* waiting = insert(std::string("waiting-") + row.name, 10);
    for (OvCountedResource* resource : busy)
      mManager->pushLoad(resource->editLoader());
    waitForState(*busy[0]->getLoader(), OvResourceLoaderItem::eReading);
    waitForState(*busy[1]->getLoader(), OvResourceLoaderItem::eReading);
    mManager->pushLoad(waiting->editLoader());
    ASSERT_EQ(waiting->getLoader()->getState(), OvResourceLoaderItem::eQueued);

    // The threads stop once their reads end; the queued load is left to the queue.
    OvResourceLoaderPool* local = mManager->editLocalLoaderPool();
    std::thread stopper([this] { mManager->setThreadsEnabled(false); });
    while (!local->isStopped())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    gGates.openGate(gate);
    stopper.join();
    ASSERT_EQ(waiting->getLoader()->getState(), OvResourceLoaderItem::eQueued);

    mManager->wait();
    mManager->setThreadsEnabled(true);
    EXPECT_EQ(waiting->getLoader()->getState(), row.state);
    EXPECT_EQ(waiting->getResourceSize(), row.size);
    EXPECT_EQ(busy[0]->getResourceSize(), 1u);
    EXPECT_EQ(mPool->getCommittedMemory(), static_cast<int64_t>(2 + row.size));
    EXPECT_EQ(mManager->getNbPendingLoads(), 0u);
    for (OvCountedResource* resource : {busy[0], busy[1], waiting})
      release(resource);
    mManager->update();
    mManager->update();
  }
}

// Images read from files that are missing, empty, damaged or not files at all: the read fails
// with a report, the live image stays the 2x2 not-loaded image and nothing stays committed.
class OvResourceBadFileTest : public Testing::OvResourceReportTest
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    mManager = OvResourceManager::get();
    ASSERT_NE(mManager, nullptr);
    mImagePool = mManager->editPool(static_cast<unsigned>(OvImage::getImagePoolIndex()));
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-badfile-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mRoot = pattern;
  }
  void TearDown() override
  {
    mManager->cleanUp();
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
    Testing::OvResourceReportTest::TearDown();
  }
  std::string write(const std::string& name, const std::string& bytes)
  {
    const std::string path = mRoot + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  OvResourceManager* mManager = nullptr;
  OvResourceManagerPool* mImagePool = nullptr;
  std::string mRoot;
};

TEST_F(OvResourceBadFileTest, ABadFileFailsWithAReportAndLeavesThePlaceholder)
{
  // A real image file, to cut short.
  OvImage* source = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), 8, 8, 0, false, true);
  OvFoundation::OvURL good;
  good.fromLocalPath(mRoot + "/good.k3b");
  ASSERT_TRUE(OvFoundation::OvIOManager::get().saveObjects(good, {source}, OvFoundation::OvSaveAttribute::null()));
  source->destroy(true);
  std::string bytes;
  {
    std::ifstream in(good.getLocalPath(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(bytes.size(), 16u);
  std::filesystem::create_directory(mRoot + "/folder.k3b");

  const struct
  {
    const char* name;
    std::string path;
  } rows[] = {
      {"missing", mRoot + "/missing.k3b"},
      {"empty", write("empty.k3b", "")},
      {"garbage", write("garbage.k3b", std::string(64, '\x5a'))},
      {"truncated", write("truncated.k3b", bytes.substr(0, bytes.size() / 2))},
      {"folder", mRoot + "/folder.k3b"},
      {"unknown extension", write("picture.nothing", bytes)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const int64_t committed = mImagePool->getCommittedMemory();
    const int64_t used = mImagePool->getUsedMemory();
    OvFoundation::OvURL url;
    url.fromLocalPath(row.path);
    OvImage* image = OvImage::createAsync(url);
    ASSERT_NE(image, nullptr);
    image->addReference();
    // Drawn at every tick, as a view does, until its read by a loader thread has ended.
    do {
      mManager->used(*image);
      mManager->editTask().update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (image->getLoader()->getState() != OvResourceLoaderItem::eReadFailed &&
             image->getLoader()->getState() != OvResourceLoaderItem::eHandedOver);
    mManager->update();
    EXPECT_EQ(image->getLoader()->getState(), OvResourceLoaderItem::eReadFailed);
    EXPECT_EQ(image->getWidth(), 2u);
    EXPECT_EQ(image->getHeight(), 2u);
    EXPECT_EQ(image->getPixelColor(1, 1, 0), OvFoundation::OvColor(1, 1, 1, 1));
    EXPECT_EQ(mImagePool->getCommittedMemory(), committed);
    EXPECT_EQ(mImagePool->getUsedMemory(), used);
    EXPECT_EQ(mManager->getNbPendingLoads(), 0u);
    EXPECT_FALSE(mReports.take().empty());
    image->removeReference();
    image->destroy(true);
    mManager->update();
    mManager->update();
  }
}

// Scheme names compare without regard to case: a file named once with "FILE:" and once with
// "file:" is one cache entry, read once.
TEST_F(OvResourceBadFileTest, OneFileUnderTwoSpellingsOfItsSchemeIsOneEntry)
{
  OvImage* source = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), 8, 8, 0, false, true);
  const std::string path = mRoot + "/spelled.k3b";
  OvFoundation::OvURL saved;
  saved.fromLocalPath(path);
  ASSERT_TRUE(OvFoundation::OvIOManager::get().saveObjects(saved, {source}, OvFoundation::OvSaveAttribute::null()));
  source->destroy(true);

  const OvFoundation::OvURL capitals("FILE://" + path);
  const OvFoundation::OvURL lower("file://" + path);
  ASSERT_EQ(capitals.getScheme(), "FILE");
  OvImage* first = OvImage::createAsync(capitals);
  ASSERT_NE(first, nullptr);
  first->addReference();
  OvImage* second = OvImage::createAsync(lower);
  EXPECT_EQ(second, first);
  EXPECT_EQ(OvResourceManager::getKey(capitals), OvResourceManager::getKey(lower));
  EXPECT_TRUE(mManager->getResourceCacheEntry(capitals).getPointer() != nullptr);
  EXPECT_TRUE(mManager->getResourceCacheEntry(capitals) == mManager->getResourceCacheEntry(lower));
  do {
    mManager->used(*first);
    mManager->editTask().update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (first->getLoader()->getState() != OvResourceLoaderItem::eReadFailed &&
           first->getLoader()->getState() != OvResourceLoaderItem::eHandedOver);
  mManager->update();
  EXPECT_EQ(first->getLoader()->getState(), OvResourceLoaderItem::eHandedOver);
  EXPECT_EQ(first->getWidth(), 8u);
  EXPECT_EQ(first->getHeight(), 8u);
  EXPECT_TRUE(mReports.take().empty());
  first->removeReference();
  first->destroy(true);
  mManager->update();
  mManager->update();
}

} // namespace OvResourceLoadLifecycleTestCases
