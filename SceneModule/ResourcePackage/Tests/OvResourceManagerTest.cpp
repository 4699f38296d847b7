/*
 * Exercises the resource manager and its pools through one fixture: what counts as the same URL,
 * how bytes are accounted, which entries are evicted, how loads are settled and how references are
 * counted. Resources come from a test loader whose URL query sets the size or makes the read fail,
 * so a test chooses its memory figures by the names it inserts. The manager is a single object
 * shared by the tests, so a changed thread setting, cache policy or use-order switch has to be put
 * back. A use period runs from one time stamp reset to the next, and the eviction tests depend on
 * which entries were marked in the current one.
 */
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvResourceCachePolicy.h"
#include "SystemPackage/OvResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace OvGraphics;
using Testing::OvTestLoaderItem;
using Testing::OvTestResource;

namespace {

// A fresh pool of test resources for each test; the manager keeps pools to its end, so each
// test works under its own URL prefix.
class OvResourceManagerTest : public ::testing::Test
{
protected:
  // The type must be registered before the pool is made, because msTestType is null until then.
  // The index stays signed until it has been checked, since createNewPool answers -1 when it
  // refuses.
  void SetUp() override
  {
    OvTestLoaderItem::registerType();
    mManager = OvResourceManager::get();
    ASSERT_NE(mManager, nullptr);
    // These cases read each resource on the thread that asks for it.
    mManager->setThreadsEnabled(false);
    mPoolIndex = mManager->createNewPool(*OvTestLoaderItem::msTestType);
    ASSERT_GE(mPoolIndex, 0);
    mPool = mManager->editPool(static_cast<unsigned>(mPoolIndex));
    mPrefix = "file:///resources/" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/";
  }

  // Gives back one reference for each insert call: an object inserted twice is in mHeld twice and
  // carries two references. Threads are switched on again last because the manager outlives the
  // test.
  void TearDown() override
  {
    for (OvTestResource* resource : mHeld) {
      resource->removeReference();
      resource->destroy(true);
    }
    mManager->cleanUp();
    mManager->setThreadsEnabled(true);
  }

  // The live object of the URL, held by the test until it ends.
  OvTestResource* insert(const std::string& name, uint64_t size, const char* extra = "")
  {
    // The size and the extra text both become part of the query, so insert("broken", 5, "&fail")
    // asks for "broken?size=5&fail" under the test's prefix. The query belongs to the cache key as
    // well, so a later lookup must repeat it exactly.
    const OvFoundation::OvURL url(mPrefix + name + "?size=" + std::to_string(size) + extra);
    // The cast gives null both for no result and for an object of another type; neither is held.
    OvTestResource* resource = dynamic_cast<OvTestResource*>(mManager->insert(url, static_cast<unsigned>(mPoolIndex)));
    if (resource != nullptr) {
      resource->addReference();
      mHeld.push_back(resource);
    }
    return resource;
  }

  // One tick of the manager's task, ending the use period.
  void tick()
  {
    // Evictions run while this period's use marks still count; the reset afterwards lets the
    // marked entries become unused. In the reverse order the marks would protect nothing.
    mManager->update();
    mManager->resetUpdateTimeStamp();
  }

  OvResourceManager* mManager = nullptr;
  OvResourceManagerPool* mPool = nullptr;
  int mPoolIndex = -1;
  std::string mPrefix;
  std::vector<OvTestResource*> mHeld;
};

TEST_F(OvResourceManagerTest, TheSameURLGivesOneObjectReadOnce)
{
  // The read counter runs on through all tests, so only the difference from this value means
  // anything.
  const int reads = OvTestLoaderItem::msReads;
  OvTestResource* first = insert("a", 10);
  OvTestResource* second = insert("a", 10);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(OvTestLoaderItem::msReads, reads + 1);
  // Read at once while no loader thread runs, and handed over.
  EXPECT_EQ(first->getResourceSize(), 10u);
  EXPECT_EQ(first->getLoader()->getState(), OvResourceLoaderItem::eHandedOver);
  EXPECT_EQ(mPool->getCommittedMemory(), 10);
  EXPECT_EQ(mPool->getUsedMemory(), 10);
  EXPECT_EQ(first->getURL().toString(), mPrefix + "a?size=10");
  EXPECT_NE(insert("b", 10), first);
}

TEST_F(OvResourceManagerTest, ResourceIteratorsTellCachedURLs)
{
  ASSERT_NE(insert("cached", 4), nullptr);
  // The query has to be there: without "?size=4" this would be a different key and the lookup
  // would miss.
  const OvFoundation::OvURL cached(mPrefix + "cached?size=4");
  EXPECT_TRUE(mManager->isResourceIteratorValid(mManager->getResourceIterator(cached)));
  EXPECT_FALSE(mManager->isResourceIteratorValid(mManager->getResourceIterator(OvFoundation::OvURL(mPrefix + "none"))));
  EXPECT_FALSE(mManager->isResourceIteratorValid(mManager->getNullResourceIterator()));
  EXPECT_EQ(OvResourceManager::cast(mManager), mManager);
  EXPECT_EQ(OvResourceManagerPool::cast(mManager), nullptr);
  EXPECT_EQ(OvResourceManagerPool::cast(mPool), mPool);
}

TEST_F(OvResourceManagerTest, RelativeURLsResolveAgainstTheThreadDirectory)
{
  // The same relative text is asked for under two directories and must give two objects, because
  // the key is made from the resolved URL. Each push is paired with a pop so that the directory
  // does not reach later requests on this thread.
  OvFoundation::OvResource::pushThreadDirectory(OvFoundation::OvURL(mPrefix + "one/"));
  OvResourceCacheData* first = mManager->insert(OvFoundation::OvURL("x.kia?size=1"), static_cast<unsigned>(mPoolIndex));
  OvFoundation::OvResource::popThreadDirectory();
  OvFoundation::OvResource::pushThreadDirectory(OvFoundation::OvURL(mPrefix + "two/"));
  OvResourceCacheData* second =
      mManager->insert(OvFoundation::OvURL("x.kia?size=1"), static_cast<unsigned>(mPoolIndex));
  OvFoundation::OvResource::popThreadDirectory();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // An empty URL and a pool index beyond the existing pools both answer null.
  EXPECT_EQ(mManager->insert(OvFoundation::OvURL(), static_cast<unsigned>(mPoolIndex)), nullptr);
  EXPECT_EQ(mManager->insert(OvFoundation::OvURL(mPrefix + "y"), 1000), nullptr);
}

// The key of a URL and the URL a new resource gets, against the plain derivation: resolve,
// make the path canonical, put the scheme in lower case, write as text and read that text
// back.
TEST_F(OvResourceManagerTest, KeysAndResourceURLsAreTheCanonicalTextReadBack)
{
  struct Row
  {
    const char* label;
    OvFoundation::OvURL url;
  };
  const std::string base = mPrefix;
  // The last rows are built from separate fields, so they can hold characters that the text form
  // assigns elsewhere. A path field "/u?v", once written and read back, becomes the path "/u" with
  // the query "v".
  const std::vector<Row> rows = {
      {"canonical", OvFoundation::OvURL(base + "t/a.kia?size=1")},
      {"dot segments", OvFoundation::OvURL(base + "t/./b/../c.kia")},
      {"double slash", OvFoundation::OvURL(base + "t//d.kia")},
      {"trailing slash", OvFoundation::OvURL(base + "t/e/")},
      {"trailing dot", OvFoundation::OvURL(base + "t/f/.")},
      {"leading dot dot", OvFoundation::OvURL("file:///../g.kia")},
      {"drive", OvFoundation::OvURL("file:///c:/h/i.kia")},
      {"drive bar", OvFoundation::OvURL("file:///C|/h/i.kia")},
      {"drive, scheme in capitals", OvFoundation::OvURL("FILE:///c:/h/i.kia")},
      {"drive bar, scheme in mixed case", OvFoundation::OvURL("File:///C|/h/i.kia")},
      {"share, scheme in capitals", OvFoundation::OvURL("FILE://///share/j.kia")},
      {"triple slash path", OvFoundation::OvURL("file://///share/j.kia")},
      {"root", OvFoundation::OvURL("file:///")},
      {"user port query fragment", OvFoundation::OvURL("http://me@host:8080/k/l.kia?x=1?y#f?g#h")},
      {"at sign in path", OvFoundation::OvURL("file:///m@n/o.kia")},
      {"space inside", OvFoundation::OvURL("file:///p q/r.kia")},
      {"no path", OvFoundation::OvURL("http://host")},
      {"data", OvFoundation::OvURL("data:text/plain,./a/../b")},
      {"data, scheme in capitals", OvFoundation::OvURL("DATA:text/plain,./a/../b")},
      {"canonical, scheme in capitals", OvFoundation::OvURL("FILE" + base.substr(4) + "t/up.kia?size=1")},
      {"http, scheme in mixed case", OvFoundation::OvURL("Http://host/k/l.kia")},
      {"relative", OvFoundation::OvURL("s/./t.kia?size=2")},
      {"question mark in path field", OvFoundation::OvURL("file", "", "", "/u?v", 0, "", "")},
      {"at sign in host field", OvFoundation::OvURL("file", "w@x", "", "/y", 0, "", "")},
      {"hash in query field", OvFoundation::OvURL("file", "", "", "/z", 0, "q#r", "")},
      {"trailing space in fragment field", OvFoundation::OvURL("file", "", "", "/z", 0, "", "f ")},
  };
  // Serves the relative row: "s/./t.kia?size=2" becomes "dir/s/t.kia?size=2" under the prefix.
  OvFoundation::OvResource::pushThreadDirectory(OvFoundation::OvURL(base + "dir/"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Works on a copy, because the manager must be given the row's URL unresolved.
    OvFoundation::OvURL absolute = row.url;
    if (absolute.isRelative())
      absolute.setAbsoluteURL(OvFoundation::OvResource::getThreadDirectory());
    absolute.setCanonicalPath();
    std::string scheme = absolute.getScheme();
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    absolute.setScheme(scheme);
    const std::string expected = absolute.toString();
    EXPECT_EQ(OvResourceManager::getKey(row.url), expected);
    // Rows with another scheme, such as http or data, end with the key check and are not inserted.
    if (!row.url.checkScheme(OvFoundation::OvURL::eFile) && !row.url.isRelative())
      continue;
    OvResourceCacheData* data = mManager->insert(row.url, static_cast<unsigned>(mPoolIndex));
    ASSERT_NE(data, nullptr);
    const OvFoundation::OvURL readBack(expected);
    const OvFoundation::OvURL& got = data->getURL();
    EXPECT_TRUE(got == readBack) << got.toString();
    // The parts are compared one by one because a character can sit in a different field while the
    // full text stays the same.
    EXPECT_EQ(got.getHost(), readBack.getHost());
    EXPECT_EQ(got.getUserInformation(), readBack.getUserInformation());
    EXPECT_EQ(got.getPath(), readBack.getPath());
    EXPECT_EQ(got.getQuery(), readBack.getQuery());
    EXPECT_EQ(got.getFragment(), readBack.getFragment());
    // The lookup takes the original URL and must derive the same key as the insert did. For the
    // relative row this needs the thread directory, which is why the pop comes after the loop.
    EXPECT_TRUE(mManager->getResourceCacheEntry(row.url).getPointer() != nullptr);
  }
  OvFoundation::OvResource::popThreadDirectory();
}

// A budget of 0 is raised to 1, and a negative one becomes -1, the value for no limit. An
// unlimited pool reports 0 free bytes, so that figure alone does not mean the pool is full.
TEST_F(OvResourceManagerTest, BudgetsAreClamped)
{
  mPool->setMaxMemory(0);
  EXPECT_EQ(mPool->getMaxMemory(), 1);
  mPool->setMaxMemory(-5);
  EXPECT_EQ(mPool->getMaxMemory(), -1);
  EXPECT_EQ(mPool->getFreeMemory(), 0);
  mPool->setMaxMemory(100);
  EXPECT_EQ(mPool->getFreeMemory(), 100);
  // OvTestResource is the content and not a loader item, and a pool is made from a loader item
  // type.
  EXPECT_EQ(mManager->createNewPool(OvTestResource::getType()), -1);
}

TEST_F(OvResourceManagerTest, AnOverBudgetPoolUnloadsTheLeastRecentlyUsedAndKeepsPersistentOnes)
{
  std::vector<OvTestResource*> resources;
  for (int i = 0; i < 5; ++i)
    resources.push_back(insert("r" + std::to_string(i), 300));
  EXPECT_EQ(mPool->getCommittedMemory(), 1500);
  tick();
  mPool->setMaxMemory(1000);
  // The last in the list is persistent; r1 and r2 are used in this period.
  resources[4]->setPersistent(true);
  // The marks make the list r1, r2, r0, r3, r4. Going from the back, r4 is passed over, r3 takes
  // 1500 down to 1200 and r0 takes it to 900, which fits into 1000, so eviction stops there.
  mManager->used(*resources[1]);
  mManager->used(*resources[2]);
  mManager->update();
  // 500 bytes over: r3 and r0, the least recently used that may go, are unloaded.
  EXPECT_EQ(resources[3]->getResourceSize(), 0u);
  EXPECT_EQ(resources[0]->getResourceSize(), 0u);
  EXPECT_EQ(resources[3]->getLoader()->getState(), OvResourceLoaderItem::eNotLoaded);
  for (int i : {1, 2, 4})
    EXPECT_EQ(resources[static_cast<size_t>(i)]->getResourceSize(), 300u) << i;
  EXPECT_EQ(mPool->getCommittedMemory(), 900);
  EXPECT_EQ(mPool->getUsedMemory(), 900);
  EXPECT_EQ(mManager->getNbEvictionsThisUpdate(), 2);
  // The objects stay: an unloaded one loads again when used and the load check runs.
  mManager->resetUpdateTimeStamp();
  // Marking only records the wish; updateLoads does the reading, here on this thread. The pool has
  // 100 bytes free and still takes all 300, so a load may carry it past its budget, to 1200 of
  // 1000.
  mManager->used(*resources[3]);
  mManager->updateLoads();
  EXPECT_EQ(resources[3]->getResourceSize(), 300u);
  EXPECT_EQ(mPool->getCommittedMemory(), 1200);
}

TEST_F(OvResourceManagerTest, EntriesInMemoryCountOnlyHandedOverContent)
{
  const unsigned before = mPool->getNbEntriesInMemory();
  std::vector<OvTestResource*> resources;
  for (int i = 0; i < 3; ++i)
    resources.push_back(insert("m" + std::to_string(i), 300));
  OvTestResource* broken = insert("broken", 5, "&fail");
  ASSERT_NE(broken, nullptr);
  // The failed read is listed but holds nothing.
  EXPECT_EQ(mPool->getNbEntriesInMRUList(), before + 4);
  EXPECT_EQ(mPool->getNbEntriesInMemory(), before + 3);
  tick();
  // The three good resources commit 900 bytes; one eviction leaves 600, which is within 700, so a
  // second one is not needed.
  mPool->setMaxMemory(700);
  mManager->used(*resources[2]);
  mManager->update();
  // One 300-byte resource unloaded: still listed, no longer in memory.
  EXPECT_EQ(mPool->getNbEntriesInMRUList(), before + 4);
  EXPECT_EQ(mPool->getNbEntriesInMemory(), before + 2);
}

TEST_F(OvResourceManagerTest, EvictionsStopAtThePolicyLimitPerUpdate)
{
  OvFoundation::OvRCPointer<OvResourceCachePolicy> policy(OvResourceCachePolicy::create());
  // Two evictions for each update, against the default of 200, make the limit show with only six
  // resources.
  policy->setNbEvictionsPerUpdate(2);
  mManager->setCachePolicy(policy.editPointer());
  mPool->setMaxMemory(10);
  // An insert reads its content even when the pool is over budget: six of them commit 60 bytes
  // against a limit of 10. The tick then evicts two and leaves 40, and the next update leaves 20,
  // still over the limit.
  for (int i = 0; i < 6; ++i)
    insert("r" + std::to_string(i), 10);
  tick();
  EXPECT_EQ(mManager->getNbEvictionsThisUpdate(), 2);
  EXPECT_EQ(mPool->getCommittedMemory(), 40);
  mManager->update();
  EXPECT_EQ(mPool->getCommittedMemory(), 20);
  // Null brings back the default policy. Without this the limit of two would stay in force for the
  // tests that follow.
  mManager->setCachePolicy(nullptr);
  EXPECT_EQ(mManager->getCachePolicy().getNbEvictionsPerUpdate(), 200u);
}

TEST_F(OvResourceManagerTest, AFailedReadStaysFailedAndIsNotReadAgain)
{
  // A limit is needed for the use marks below to count, since an unlimited pool ignores them.
  mPool->setMaxMemory(1000);
  const int reads = OvTestLoaderItem::msReads;
  OvTestResource* broken = insert("broken", 5, "&fail");
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->getLoader()->getState(), OvResourceLoaderItem::eReadFailed);
  EXPECT_EQ(mPool->getCommittedMemory(), 0);
  // Each round gives the manager a full chance to retry: a use mark, a load check and a new
  // period.
  for (int i = 0; i < 3; ++i) {
    mManager->used(*broken);
    mManager->updateLoads();
    tick();
  }
  EXPECT_EQ(OvTestLoaderItem::msReads, reads + 1);
  // needLoading stays true after a failure, so it does not tell whether another read will be
  // tried; the eReadFailed state does.
  EXPECT_TRUE(broken->getLoader()->needLoading());
}

// A new pool has no limit. Marking the second entry must therefore leave the list in insertion
// order and the entry unmarked.
TEST_F(OvResourceManagerTest, AnUnlimitedPoolIgnoresUseMarks)
{
  OvTestResource* first = insert("first", 1);
  OvTestResource* second = insert("second", 1);
  const OvResourceUseList& list = mPool->getMRUList();
  ASSERT_EQ(list.size(), 2u);
  mManager->used(*second);
  EXPECT_EQ(list.front()->getResourceData(), first);
  EXPECT_FALSE(list.back()->isUpdated());
}

TEST_F(OvResourceManagerTest, UsedEntriesCollectAtTheFrontInOrderOfFirstUse)
{
  // Any limit turns the use order on; this one is far above the four bytes inserted, so nothing is
  // evicted.
  mPool->setMaxMemory(1 << 20);
  std::vector<OvTestResource*> resources;
  for (int i = 0; i < 4; ++i)
    resources.push_back(insert("r" + std::to_string(i), 1));
  tick();
  // From r0, r1, r2, r3 the first mark brings r2 to the front and the second puts r3 behind it.
  // The third finds r2 already marked and moves nothing.
  mManager->used(*resources[2]);
  mManager->used(*resources[3]);
  mManager->used(*resources[2]);
  std::vector<const OvResourceCacheData*> order;
  for (const auto& entry : mPool->getMRUList())
    order.push_back(entry->getResourceData());
  const std::vector<const OvResourceCacheData*> expected = {resources[2], resources[3], resources[0], resources[1]};
  EXPECT_EQ(order, expected);
  // getLastUpdate points at the first entry behind the marked ones, which is where the next newly
  // used entry goes.
  EXPECT_EQ((*mPool->getLastUpdate())->getResourceData(), resources[0]);
}

TEST_F(OvResourceManagerTest, AnEntryThatCannotTimeOutStaysUsedAndGoesAfterTheUnused)
{
  mPool->setMaxMemory(1 << 20);
  std::vector<OvTestResource*> resources;
  for (int i = 0; i < 3; ++i)
    resources.push_back(insert("r" + std::to_string(i), 100));
  tick();
  OvFoundation::OvRCPointer<OvResourceCacheEntry> sticky = mManager->getResourceCacheEntry(resources[2]->getURL());
  ASSERT_TRUE(sticky);
  // The period reset leaves the mark of such an entry in place, so one use keeps it at the front
  // through the three ticks below.
  sticky->setCanTimeout(false);
  mManager->used(*resources[2]);
  for (int i = 0; i < 3; ++i)
    tick();
  EXPECT_TRUE(sticky->isUpdated());
  EXPECT_EQ(mPool->getMRUList().front(), sticky);
  // Over budget by one entry's size: the unused ones go first, from the back.
  mPool->setMaxMemory(150);
  // The list is r2, r0, r1 with 300 bytes committed. Unloading r1 leaves 200, still above 150, so
  // r0 goes too and 100 remain.
  mManager->update();
  EXPECT_EQ(resources[2]->getResourceSize(), 100u);
  EXPECT_EQ(resources[1]->getResourceSize(), 0u);
  EXPECT_EQ(resources[0]->getResourceSize(), 0u);
}

TEST_F(OvResourceManagerTest, AResourceNobodyHoldsLeavesTheManagerAtTheNextUpdate)
{
  const OvFoundation::OvURL url(mPrefix + "dropped?size=7");
  OvResourceCacheData* data = mManager->insert(url, static_cast<unsigned>(mPoolIndex));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(mPool->getCommittedMemory(), 7);
  // No reference is held, so this puts the resource in the dead queue. Its entry can still be
  // found until an update works through that queue.
  data->destroy(true);
  EXPECT_EQ(mManager->getNbDeadItems(), 1u);
  EXPECT_TRUE(mManager->getResourceCacheEntry(url));
  mManager->update();
  EXPECT_FALSE(mManager->getResourceCacheEntry(url));
  // The first update takes the entry out of the manager; the pool's sizes and list are checked
  // after one more.
  mManager->update();
  EXPECT_EQ(mPool->getCommittedMemory(), 0);
  EXPECT_EQ(mPool->getUsedMemory(), 0);
  EXPECT_EQ(mPool->getNbEntriesInMRUList(), 0u);
}

TEST_F(OvResourceManagerTest, ARequestBeforeTheDeadQueueRunsKeepsTheURLAlive)
{
  const OvFoundation::OvURL url(mPrefix + "revived?size=3");
  OvResourceCacheData* data = mManager->insert(url, static_cast<unsigned>(mPoolIndex));
  ASSERT_NE(data, nullptr);
  data->destroy(true);
  // Asking for the same URL text takes the item out of the dead queue. From here on the test uses
  // the object this call returns and no longer touches data.
  OvTestResource* again = insert("revived", 3);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(mManager->getNbDeadItems(), 0u);
  mManager->update();
  EXPECT_TRUE(mManager->getResourceCacheEntry(url));
  EXPECT_EQ(again->getURL().toString(), url.toString());
}

TEST_F(OvResourceManagerTest, SharedPoolsShareOneBudget)
{
  const int other = mManager->createNewPool(*OvTestLoaderItem::msTestType);
  ASSERT_GE(other, 0);
  OvResourceManagerPool* second = mManager->editPool(static_cast<unsigned>(other));
  // The calling pool gives up its own block and joins the one of the argument, so a budget set
  // through mPool afterwards is seen through second as well.
  second->shareMemory(mPool);
  mPool->setMaxMemory(500);
  EXPECT_EQ(second->getMaxMemory(), 500);
  insert("mine", 200);
  EXPECT_EQ(second->getCommittedMemory(), 200);
  // Leaving is refused while the shared block holds bytes, even though second loaded none of the
  // 200 itself.
  EXPECT_FALSE(second->unshareMemory());
}

// The pool that gives up its block takes the other's budget and brings its own sizes along;
// a pool leaving a shared block that holds nothing starts again without a limit.
TEST_F(OvResourceManagerTest, SharingAddsTheSizesAndAnEmptySharedBlockCanBeLeft)
{
  insert("kept", 200);
  ASSERT_EQ(mPool->getUsedMemory(), 200);
  const int other = mManager->createNewPool(*OvTestLoaderItem::msTestType);
  ASSERT_GE(other, 0);
  OvResourceManagerPool* target = mManager->editPool(static_cast<unsigned>(other));
  target->setMaxMemory(4096);
  // The direction matters: the target's 4096 stays as the budget and the 200 bytes of mPool are
  // added to it.
  mPool->shareMemory(target);
  EXPECT_EQ(target->getCommittedMemory(), 200);
  EXPECT_EQ(target->getUsedMemory(), 200);
  EXPECT_EQ(mPool->getMaxMemory(), 4096);
  EXPECT_EQ(mPool->getFreeMemory(), 4096 - 200);
  // Sharing again, with itself or with nothing changes nothing.
  for (OvResourceManagerPool* again : {target, mPool, static_cast<OvResourceManagerPool*>(nullptr)})
    mPool->shareMemory(again);
  // Joining a block the pool is already on must not add its 200 bytes a second time.
  EXPECT_EQ(target->getCommittedMemory(), 200);

  const int third = mManager->createNewPool(*OvTestLoaderItem::msTestType);
  ASSERT_GE(third, 0);
  OvResourceManagerPool* empty = mManager->editPool(static_cast<unsigned>(third));
  OvResourceManagerPool* fresh =
      mManager->editPool(static_cast<unsigned>(mManager->createNewPool(*OvTestLoaderItem::msTestType)));
  empty->shareMemory(fresh);
  fresh->setMaxMemory(64);
  EXPECT_EQ(empty->getMaxMemory(), 64);
  // Neither pool has loaded anything, so the block is empty and may be left. It stays with fresh,
  // budget of 64 included, while empty gets a new one.
  EXPECT_TRUE(empty->unshareMemory());
  EXPECT_EQ(empty->getMaxMemory(), -1);
  EXPECT_EQ(fresh->getMaxMemory(), 64);
  // Alone on its block, a pool has nothing to leave.
  EXPECT_TRUE(empty->unshareMemory());
}

// What each shared policy and a new one carry.
TEST(OvResourceCachePolicyTest, ThePoliciesCarryTheirSettings)
{
  OvFoundation::OvRCPointer<OvResourceCachePolicy> made(OvResourceCachePolicy::create());
  struct Row
  {
    const char* name;
    const OvResourceCachePolicy* policy;
    uint32_t loads;
    uint32_t loadsPerUpgrade;
    uint32_t evictions;
  };
  const Row rows[] = {{"default", OvResourceCachePolicy::msDefaultCachePolicy, 15, 20, 200},
                      {"no limit", OvResourceCachePolicy::msNoLimitCachePolicy, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
                      {"created", made.getPointer(), 15, 20, 200}};
  for (const Row& row : rows) {
    ASSERT_NE(row.policy, nullptr) << row.name;
    EXPECT_EQ(row.policy->getNbMaxLoads(), row.loads) << row.name;
    EXPECT_EQ(row.policy->getNbLoadsPerPoolUpgrade(), row.loadsPerUpgrade) << row.name;
    EXPECT_EQ(row.policy->getNbEvictionsPerUpdate(), row.evictions) << row.name;
    EXPECT_EQ(row.policy->getOverCommitRatio(), 1.0) << row.name;
  }
  // Compares addresses: the manager must use the shared default object itself. This relies on
  // tests that set a policy having put null back.
  EXPECT_EQ(&OvResourceManager::get()->getCachePolicy(), OvResourceCachePolicy::msDefaultCachePolicy);
}

// Moving to the front marks the entry used whatever the use order's switch says; with the
// switch off, plain use marks do nothing.
TEST_F(OvResourceManagerTest, MoveToFrontMarksUsedEvenWithTheUseOrderOff)
{
  // With a limit set, the switch below is the only thing that can keep use marks from working.
  mPool->setMaxMemory(1 << 20);
  std::vector<OvTestResource*> resources;
  for (int i = 0; i < 3; ++i)
    resources.push_back(insert("r" + std::to_string(i), 1));
  tick();
  // The switch belongs to the manager and not to the pool, so it has to be on again before the
  // test ends.
  mManager->enableMRU(false);
  mManager->used(*resources[1]);
  EXPECT_FALSE(mPool->getMRUList().front()->isUpdated());
  EXPECT_EQ(mPool->getMRUList().front()->getResourceData(), resources[0]);
  mManager->moveToFront(*resources[2]);
  mManager->enableMRU(true);
  EXPECT_EQ(mPool->getMRUList().front()->getResourceData(), resources[2]);
  EXPECT_TRUE(mPool->getMRUList().front()->isUpdated());
  // A marked entry stays where it is; the next one used goes behind it.
  mManager->moveToFront(*resources[2]);
  // The list is r2, r0, r1 with only r2 marked, so r1 goes in directly behind it and r0 becomes
  // the first unmarked entry.
  mManager->used(*resources[1]);
  std::vector<const OvResourceCacheData*> order;
  for (const auto& entry : mPool->getMRUList())
    order.push_back(entry->getResourceData());
  const std::vector<const OvResourceCacheData*> expected = {resources[2], resources[1], resources[0]};
  EXPECT_EQ(order, expected);
  EXPECT_EQ((*mPool->getLastUpdate())->getResourceData(), resources[0]);
}

// Holds a loader thread in its read until the gate opens.
class OvGateItem : public OvResourceLoaderItem
{
public:
  // State shared by the test and the loader threads; reading and open are touched only with the
  // mutex held.
  struct Gate
  {
    std::mutex mutex;
    std::condition_variable changed;
    int reading = 0;
    bool open = false;
  };

  explicit OvGateItem(Gate& gate)
    : mGate(gate)
  {
    // The test's own reference, so that an item lives on when the manager has finished with it.
    // The test gives it back at its end.
    addReference();
  }
  OvFoundation::OvURL getResourceURL() const override { return OvFoundation::OvURL("file:///resources/gate"); }

protected:
  // Reports that this thread has entered its read, then sleeps with the mutex released. The
  // predicate covers false wake-ups and a gate that is already open when the thread arrives.
  bool loadDataFromStorageVirtual() override
  {
    std::unique_lock<std::mutex> lock(mGate.mutex);
    ++mGate.reading;
    mGate.changed.notify_all();
    mGate.changed.wait(lock, [this] { return mGate.open; });
    return true;
  }

private:
  // Not owned: the gate must outlive every read that waits on it.
  Gate& mGate;
};

// A load that the load check queued and that a synchronous read then takes over: the size
// committed at the push is what the read's outcome settles, a failed read included.
TEST_F(OvResourceManagerTest, ASynchronousReadOfAQueuedLoadSettlesItsCommittedSize)
{
  // The last two columns are the changes in committed and used bytes once the synchronous read is
  // over, not totals.
  const struct
  {
    const char* name;
    const char* query;
    int32_t state;
    int64_t committed;
    int64_t used;
  } rows[] = {
      {"read", "", OvResourceLoaderItem::eHandedOver, 40, 40},
      {"failed", "&fail", OvResourceLoaderItem::eReadFailed, 0, 0},
  };
  mPool->setMaxMemory(1000);
  mManager->setThreadsEnabled(true);
  // Both local loader threads are kept busy: the loads of the rows stay queued.
  OvGateItem::Gate gate;
  OvGateItem* busy[] = {new OvGateItem(gate), new OvGateItem(gate)};
  for (OvGateItem* item : busy)
    mManager->pushLoad(item);
  {
    std::unique_lock<std::mutex> lock(gate.mutex);
    // Waits until both threads are inside their reads. A thread that was still free could take a
    // row's load, and the eQueued check below would fail.
    gate.changed.wait(lock, [&gate] { return gate.reading == 2; });
  }
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    OvTestResource* resource = insert(row.name, 40, row.query);
    ASSERT_NE(resource, nullptr);
    const int64_t committed = mPool->getCommittedMemory();
    const int64_t used = mPool->getUsedMemory();
    // What the live object shows until its content comes (a preview, say).
    resource->mSize = 16;
    // The mark makes the load check pick this resource. The push commits 16 bytes, the size the
    // object shows at that moment, because the real size is not known before the read.
    mManager->used(*resource);
    mManager->updateLoads();
    ASSERT_EQ(resource->getLoader()->getState(), OvResourceLoaderItem::eQueued);
    EXPECT_EQ(mPool->getCommittedMemory(), committed + 16);
    // Reads on this thread and replaces the 16 committed bytes with the outcome: 40 in all, not
    // 56, after a good read and 0 after a failed one. The queued load goes away too, so no loader
    // thread repeats it.
    mManager->synchronousLoad(resource);
    EXPECT_EQ(resource->getLoader()->getState(), row.state);
    EXPECT_EQ(mPool->getCommittedMemory(), committed + row.committed);
    EXPECT_EQ(mPool->getUsedMemory(), used + row.used);
    EXPECT_EQ(mManager->getNbPushedLoads(), 0u);
    // Nothing is left for the next updates to settle.
    tick();
    // A size settled twice, or a leftover result, would show up as a changed committed figure
    // after these ticks.
    tick();
    EXPECT_EQ(mPool->getCommittedMemory(), committed + row.committed);
  }
  {
    std::lock_guard<std::mutex> lock(gate.mutex);
    gate.open = true;
    gate.changed.notify_all();
  }
  // The gate is opened before this, as the two loader threads cannot leave their reads until then.
  // The items are released only afterwards.
  mManager->cleanUp();
  for (OvGateItem* item : busy)
    item->removeReference();
}

} // namespace

// References taken on several threads at once count exactly, on a resource the manager holds
// and on one it does not; a reference to a held one waits while the manager's mutex is taken
// (the manager decides on a held resource by its count).
TEST_F(OvResourceManagerTest, ReferencesFromThreadsCountExactlyAndWaitForTheManager)
{
  OvTestResource* held = insert("shared", 1);
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(held->isInResourceManager());
  // Made without the manager, so it has no cache entry and no holder; the test destroys it itself
  // at the end.
  OvTestResource* unheld = OvTestResource::create();
  ASSERT_FALSE(unheld->isInResourceManager());
  const int heldBefore = held->getNbReferences();
  const int unheldBefore = unheld->getNbReferences();

  const int cThreads = 4;
  const int cRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < cThreads; ++t)
    threads.emplace_back([&] {
      // Each thread takes its 20000 references before it drops any and drops only its own. The
      // counts therefore never fall below their starting values, and a lost update shows as a
      // difference after the join.
      for (int i = 0; i < cRounds; ++i) {
        held->addReference();
        unheld->addReference();
      }
      for (int i = 0; i < cRounds; ++i) {
        unheld->removeReference();
        held->removeReference();
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(held->getNbReferences(), heldBefore);
  EXPECT_EQ(unheld->getNbReferences(), unheldBefore);

  // Atomic because the test reads it while the other thread may be writing it.
  std::atomic<bool> heldCounted(false);
  mManager->editMutex().acquire();
  std::thread taker([&] {
    held->addReference();
    heldCounted = true;
  });
  // Gives the thread time to reach addReference. If it starts later than that, the checks below
  // hold all the same, so a slow machine does not make the test fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(heldCounted.load());
  EXPECT_EQ(held->getNbReferences(), heldBefore);
  // Must come before the join: the thread cannot finish while this mutex is held.
  mManager->editMutex().release();
  taker.join();
  EXPECT_TRUE(heldCounted.load());
  EXPECT_EQ(held->getNbReferences(), heldBefore + 1);
  // Gives back the reference the thread took; the one from insert is dropped in TearDown.
  held->removeReference();
  unheld->destroy(true);
}
