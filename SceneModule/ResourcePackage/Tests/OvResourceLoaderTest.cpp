#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvSlot.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageLoaderItem.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvResourceLoaderPool.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "StreamPackage/OvIOManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvResourceLoaderTestCases {

using namespace OvGraphics;

namespace {

// What the items of a test pool read, in order; one item can be held in its read until the
// test opens the gate.
struct OvReadRecorder
{
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> order;
  int blocked = -1;
  bool gateOpen = true;
  bool blockedReading = false;

  void record(int id)
  {
    std::unique_lock<std::mutex> lock(mutex);
    order.push_back(id);
    if (id == blocked) {
      blockedReading = true;
      changed.notify_all();
      changed.wait(lock, [this] { return gateOpen; });
    }
    changed.notify_all();
  }
  void waitForReads(size_t count)
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this, count] { return order.size() >= count; });
  }
  void waitForBlockedRead()
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return blockedReading; });
  }
  void openGate()
  {
    std::lock_guard<std::mutex> lock(mutex);
    gateOpen = true;
    changed.notify_all();
  }
};

class OvRecordingItem : public OvResourceLoaderItem
{
public:
  OvRecordingItem(int id, int32_t priority, OvReadRecorder& recorder)
    : mId(id)
    , mRecorder(recorder)
  {
    setPriority(priority);
    addReference();
  }
  OvFoundation::OvURL getResourceURL() const override { return OvFoundation::OvURL(); }

protected:
  bool loadDataFromStorageVirtual() override
  {
    mRecorder.record(mId);
    return true;
  }

private:
  int mId;
  OvReadRecorder& mRecorder;
};

TEST(OvResourceLoaderPoolTest, ItemsAreReadByPriorityThenInPushOrder)
{
  OvReadRecorder recorder;
  OvResourceLoaderPool pool("Test Loader #", 1);
  EXPECT_EQ(pool.getThreadName(0), "Test Loader #0");
  pool.stop();
  std::vector<OvRecordingItem*> items;
  const int32_t priorities[] = {0, 0, 5, 0, 5};
  for (int i = 0; i < 5; ++i) {
    items.push_back(new OvRecordingItem(i, priorities[i], recorder));
    pool.pushLoad(items.back());
    EXPECT_EQ(items.back()->getState(), OvResourceLoaderItem::eQueued);
  }
  // Ahead of its equals only: 3 goes before 0, 4 before 2, both behind greater priorities.
  pool.rescheduleFirst(items[3]);
  pool.rescheduleFirst(items[4]);
  EXPECT_TRUE(pool.popLoad(items[1]));
  EXPECT_EQ(items[1]->getState(), OvResourceLoaderItem::eNotLoaded);
  EXPECT_FALSE(pool.popLoad(items[1]));
  EXPECT_EQ(pool.getNbQueued(), 4u);

  pool.start();
  recorder.waitForReads(4);
  pool.cleanUp();
  EXPECT_EQ(recorder.order, (std::vector<int>{4, 2, 3, 0}));
  EXPECT_EQ(pool.getNbLoadsDone(), 4u);
  for (int i : {0, 2, 3, 4})
    EXPECT_EQ(items[i]->getState(), OvResourceLoaderItem::eRead);
  // A read item is no longer queued: withdrawing it changes nothing.
  EXPECT_FALSE(pool.popLoad(items[0]));
  EXPECT_EQ(items[0]->getState(), OvResourceLoaderItem::eRead);
  for (OvRecordingItem* item : items)
    EXPECT_EQ(item->getNbReferences(), 1u);
  for (OvRecordingItem* item : items)
    item->removeReference();
}

TEST(OvResourceLoaderPoolTest, CleanUpEmptiesTheQueueAndWaitsForTheReadInProgress)
{
  OvReadRecorder recorder;
  recorder.blocked = 0;
  recorder.gateOpen = false;
  OvResourceLoaderPool pool("Test Loader #", 1);
  OvRecordingItem* reading = new OvRecordingItem(0, 0, recorder);
  OvRecordingItem* waiting = new OvRecordingItem(1, 0, recorder);
  pool.pushLoad(reading);
  recorder.waitForBlockedRead();
  pool.pushLoad(waiting);

  int32_t stateAfterCleanUp = -1;
  std::thread cleaner([&] {
    pool.cleanUp();
    stateAfterCleanUp = reading->getState();
  });
  // The queue is taken at once; the read in progress holds the clean-up until it ends.
  while (pool.getNbQueued() != 0)
    std::this_thread::yield();
  recorder.openGate();
  cleaner.join();
  EXPECT_EQ(waiting->getState(), OvResourceLoaderItem::eNotLoaded);
  EXPECT_EQ(stateAfterCleanUp, OvResourceLoaderItem::eRead);
  EXPECT_EQ(recorder.order, std::vector<int>{0});
  EXPECT_EQ(pool.getNbRunningWorkers(), 0u);
  reading->removeReference();
  waiting->removeReference();
}

// A pool that ends with loads queued, as at shut-down, lets its read in progress finish and
// gives the queued items back, not loaded and no longer held by it.
TEST(OvResourceLoaderPoolTest, APoolEndedWithLoadsQueuedLetsTheReadEndAndGivesTheRestBack)
{
  OvReadRecorder recorder;
  recorder.blocked = 0;
  recorder.gateOpen = false;
  OvResourceLoaderPool* pool = new OvResourceLoaderPool("Test Loader #", 1);
  std::vector<OvRecordingItem*> items;
  for (int i = 0; i < 3; ++i)
    items.push_back(new OvRecordingItem(i, 0, recorder));
  pool->pushLoad(items[0]);
  recorder.waitForBlockedRead();
  pool->pushLoad(items[1]);
  pool->pushLoad(items[2]);
  EXPECT_EQ(items[2]->getNbReferences(), 2u);

  std::thread ender([pool] { delete pool; });
  // The end waits for the read in progress: the pool stays until the gate opens.
  while (!pool->isStopped())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  recorder.openGate();
  ender.join();
  EXPECT_EQ(recorder.order, std::vector<int>{0});
  EXPECT_EQ(items[0]->getState(), OvResourceLoaderItem::eRead);
  for (int i : {1, 2})
    EXPECT_EQ(items[static_cast<size_t>(i)]->getState(), OvResourceLoaderItem::eNotLoaded) << i;
  for (OvRecordingItem* item : items) {
    EXPECT_EQ(item->getNbReferences(), 1u);
    item->removeReference();
  }
}

// Marks images used at the start of every update of the manager, as a view drawing them
// would, until each has been handed over once.
class OvUseMarker : public OvFoundation::OvHasSlots
{
public:
  explicit OvUseMarker(const std::vector<OvImage*>& images)
    : mImages(images)
    , mSeen(images.size(), false)
  {
    OvResourceManager::ovsignal_preUpdate.connect(OvFoundation::OvSlot0<OvUseMarker>(this, &OvUseMarker::mark));
  }
  ~OvUseMarker() override
  {
    OvResourceManager::ovsignal_preUpdate.disconnect(OvFoundation::OvSlot0<OvUseMarker>(this, &OvUseMarker::mark));
  }
  void mark()
  {
    for (size_t i = 0; i < mImages.size(); ++i) {
      if (mSeen[i])
        continue;
      const OvCacheDataLoaderItem* loader = mImages[i]->getLoader();
      if (loader == nullptr || loader->getState() == OvResourceLoaderItem::eHandedOver ||
          loader->getState() == OvResourceLoaderItem::eReadFailed)
        mSeen[i] = true;
      else
        OvResourceManager::get()->used(*mImages[i]);
    }
  }
  bool allSeen() const { return std::find(mSeen.begin(), mSeen.end(), false) == mSeen.end(); }

private:
  std::vector<OvImage*> mImages;
  std::vector<bool> mSeen;
};

class OvResourceLoaderTest : public Testing::OvResourceReportTest
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    mManager = OvResourceManager::get();
    ASSERT_NE(mManager, nullptr);
    ASSERT_TRUE(mManager->threadsEnabled());
    ASSERT_GE(OvImage::getImagePoolIndex(), 0);
    mImagePool = mManager->editPool(static_cast<unsigned>(OvImage::getImagePoolIndex()));
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-loader-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mRoot = pattern;
  }
  void TearDown() override
  {
    for (OvGraphicsObject* object : mHeld) {
      object->removeReference();
      object->destroy(true);
    }
    mManager->cleanUp();
    mImagePool->setMaxMemory(0x40000000);
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
    Testing::OvResourceReportTest::TearDown();
  }

  OvFoundation::OvURL save(const std::string& name, const OvFoundation::OvObject& object)
  {
    OvFoundation::OvURL url;
    url.fromLocalPath(mRoot + "/" + name + ".k3b");
    EXPECT_TRUE(OvFoundation::OvIOManager::get().saveObjects(url, {&object}, OvFoundation::OvSaveAttribute::null()));
    return url;
  }
  // An RGBA image whose pixel bytes count up from the seed.
  static OvImage* makeImage(uint32_t width, uint32_t height, unsigned char seed)
  {
    OvImage* image = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), width, height, 0, false, true);
    for (uint64_t i = 0; i < image->getSize(); ++i)
      image->editData()[i] = static_cast<unsigned char>(seed + i);
    return image;
  }
  template <class T> T* hold(T* object)
  {
    if (object != nullptr) {
      object->addReference();
      mHeld.push_back(object);
    }
    return object;
  }

  OvResourceManager* mManager = nullptr;
  OvResourceManagerPool* mImagePool = nullptr;
  std::string mRoot;
  std::vector<OvGraphicsObject*> mHeld;
};

TEST_F(OvResourceLoaderTest, TheManagerStartsTwoLocalAndSevenRemoteLoaderThreads)
{
  OvResourceLoaderPool* local = mManager->editLocalLoaderPool();
  OvResourceLoaderPool* remote = mManager->editRemoteLoaderPool();
  ASSERT_NE(local, nullptr);
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(local->getNbThreads(), 2u);
  EXPECT_EQ(local->getThreadName(1), "Local Loader Thread #1");
  EXPECT_EQ(remote->getNbThreads(), 7u);
  EXPECT_EQ(remote->getThreadName(6), "Remote Loader Thread #6");
  EXPECT_EQ(mImagePool->getMaxMemory(), 0x40000000);
  EXPECT_EQ(mManager->getPoolIndex(OvImageLoaderItem::getType()), OvImage::getImagePoolIndex());
}

TEST_F(OvResourceLoaderTest, CreateAsyncAnswersWithAPlaceholderThatTheLoadFills)
{
  OvImage* source = hold(makeImage(4, 3, 7));
  const OvFoundation::OvURL url = save("picture", *source);
  OvImage* image = hold(OvImage::createAsync(url));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getWidth(), 2u);
  EXPECT_EQ(image->getHeight(), 2u);
  EXPECT_EQ(image->getPixelColor(1, 1, 0), OvFoundation::OvColor(1, 1, 1, 1));
  EXPECT_EQ(image->getLoader()->getState(), OvResourceLoaderItem::eNotLoaded);
  EXPECT_EQ(image->getLoader()->getPriority(), 15);
  // The image set and texture forms hold the same live image.
  OvTexture* texture = hold(OvTexture::createAsync(url));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getImageSet(OvTexture::ePositiveX).getImage(0), image);
  // Textures are shared per loaded set; the texture names the URL its image is read from.
  EXPECT_EQ(OvTexture::createAsync(url), texture);
  EXPECT_EQ(texture->getReferenceImageURL().toString(), url.toString());

  {
    OvUseMarker marker({image});
    mManager->wait();
    // The last hand-over may come after the last marking.
    marker.mark();
    EXPECT_TRUE(marker.allSeen());
  }
  EXPECT_EQ(OvImage::createAsync(url), image);
  EXPECT_EQ(image->getLoader()->getState(), OvResourceLoaderItem::eHandedOver);
  ASSERT_EQ(image->getWidth(), 4u);
  ASSERT_EQ(image->getHeight(), 3u);
  ASSERT_EQ(image->getSize(), 48u);
  EXPECT_EQ(std::vector<unsigned char>(image->getData(), image->getData() + 48),
            std::vector<unsigned char>(source->getData(), source->getData() + 48));
  EXPECT_EQ(mImagePool->getUsedMemory(), mImagePool->getCommittedMemory());

  // Over budget it goes back to the 2x2 not-loaded image and its memory is released.
  const int64_t before = mImagePool->getCommittedMemory();
  mImagePool->setMaxMemory(1);
  mManager->editTask().update();
  EXPECT_EQ(image->getLoader()->getState(), OvResourceLoaderItem::eNotLoaded);
  EXPECT_EQ(image->getWidth(), 2u);
  EXPECT_EQ(image->getPixelColor(0, 0, 0), OvFoundation::OvColor(1, 1, 1, 1));
  EXPECT_EQ(mImagePool->getCommittedMemory(), before - 48);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvResourceLoaderTest, URLsOfOtherSchemesAreRefusedAndNeverQueued)
{
  const unsigned remoteDone = mManager->editRemoteLoaderPool()->getNbLoadsDone();
  OvImage* remote = hold(OvImage::createAsync(OvFoundation::OvURL("http://example.invalid/remote.k3b")));
  ASSERT_NE(remote, nullptr);
  {
    OvUseMarker marker({remote});
    mManager->wait();
  }
  EXPECT_EQ(remote->getLoader()->getState(), OvResourceLoaderItem::eReadFailed);
  EXPECT_EQ(remote->getWidth(), 2u);
  EXPECT_EQ(mManager->editRemoteLoaderPool()->getNbLoadsDone(), remoteDone);
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvResourceManager::pushLoad() : Refused to load "
                                                      "'http://example.invalid/remote.k3b': its scheme is not one "
                                                      "the loaders may open."});

  // A synchronous read refuses it the same way; a configuration may narrow the schemes.
  mManager->setAllowedSchemes({"file"});
  OvImage* resource = hold(OvImage::createAsync(OvFoundation::OvURL("resource://pack/picture.k3b")));
  mManager->synchronousLoad(resource);
  mManager->setAllowedSchemes({"file", "resource"});
  EXPECT_EQ(resource->getLoader()->getState(), OvResourceLoaderItem::eReadFailed);
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvCacheDataLoaderItem::loadDataFromStorage() : Refused to "
                                                      "load 'resource://pack/picture.k3b': its scheme is not one "
                                                      "the loaders may open."});
}

// A URL may write its scheme in any case, and so may a configured list: "FILE" and "file"
// name one scheme, which the loaders open or refuse as one.
TEST_F(OvResourceLoaderTest, SchemesAreAllowedInAnyCase)
{
  struct Case
  {
    std::vector<std::string> allowed;
    const char* scheme;
    bool loads;
  };
  const Case cases[] = {
      {{"file", "resource"}, "FILE", true}, {{"file", "resource"}, "File", true}, {{"FILE"}, "file", true},
      {{"Resource", "fIlE"}, "FiLe", true}, {{"resource"}, "FILE", false},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    OvImage* source = hold(makeImage(3, 2, static_cast<unsigned char>(10 * index)));
    OvFoundation::OvURL url = save("scheme" + std::to_string(index++), *source);
    url.setScheme(c.scheme);
    mManager->setAllowedSchemes(c.allowed);
    OvImage* image = hold(OvImage::createAsync(url));
    ASSERT_NE(image, nullptr);
    {
      OvUseMarker marker({image});
      mManager->wait();
      marker.mark();
    }
    mManager->setAllowedSchemes({"file", "resource"});
    const std::vector<std::string> reports = mReports.take();
    if (c.loads) {
      EXPECT_EQ(image->getLoader()->getState(), OvResourceLoaderItem::eHandedOver);
      ASSERT_EQ(image->getWidth(), 3u);
      ASSERT_EQ(image->getSize(), 24u);
      EXPECT_EQ(std::vector<unsigned char>(image->getData(), image->getData() + 24),
                std::vector<unsigned char>(source->getData(), source->getData() + 24));
      EXPECT_TRUE(reports.empty());
    } else {
      EXPECT_EQ(image->getLoader()->getState(), OvResourceLoaderItem::eReadFailed);
      EXPECT_EQ(image->getWidth(), 2u);
      // The report names the URL the loader was to open: the cache key's, its scheme in lower case.
      EXPECT_EQ(reports, std::vector<std::string>{"OvResourceManager::pushLoad() : Refused to load '" +
                                                  OvResourceManager::getKey(url) +
                                                  "': its scheme is not one the loaders may open."});
    }
  }
}

TEST_F(OvResourceLoaderTest, AFileOfTwoObjectsFailsAndBothAreDestroyed)
{
  OvImage* first = hold(makeImage(2, 2, 1));
  OvImage* second = hold(makeImage(2, 2, 2));
  OvFoundation::OvURL url;
  url.fromLocalPath(mRoot + "/two.k3b");
  ASSERT_TRUE(
      OvFoundation::OvIOManager::get().saveObjects(url, {first, second}, OvFoundation::OvSaveAttribute::null()));
  OvImage* image = hold(OvImage::createAsync(url));
  mManager->synchronousLoad(image);
  EXPECT_EQ(image->getLoader()->getState(), OvResourceLoaderItem::eReadFailed);
  EXPECT_EQ(image->getWidth(), 2u);
  mManager->update();
}

TEST_F(OvResourceLoaderTest, AGeometryLoadsThroughItsPoolOnTheLoaderThreads)
{
  OvGeometry* source = hold(OvGeometry::create());
  OvPrimitive* primitive = OvPrimitive::create();
  OvVertexBuffer* vertices = OvVertexBuffer::create(OvVertexFormat::create("P3f"), 0, true);
  const float points[3][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 1}};
  for (const float* point : points)
    vertices->addVertex(point);
  primitive->setVertexBuffer(vertices);
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt16, 0, true);
  for (uint32_t i = 0; i < 3; ++i)
    indices->addIndex(i);
  primitive->setIndexBuffer(indices);
  OvPolygonBuffer* ranges = OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 3), 0);
  primitive->setPolygonBuffer(ranges);
  source->insertPrimitive(primitive, 0);
  const OvFoundation::OvURL url = save("mesh", *source);

  ASSERT_GE(OvGeometry::getGeometryPoolIndex(), 0);
  OvGeometry* geometry =
      OvGeometry::cast(hold(mManager->insert(url, static_cast<unsigned>(OvGeometry::getGeometryPoolIndex()))));
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->getNbPrimitives(), 0u);
  // A pool without a limit keeps no use marks: its loads are asked for directly.
  mManager->pushLoad(geometry->editLoader());
  mManager->wait();
  EXPECT_EQ(geometry->getLoader()->getState(), OvResourceLoaderItem::eHandedOver);
  ASSERT_EQ(geometry->getNbPrimitives(), 1u);
  EXPECT_EQ(geometry->getBound().getMaximum(), OvFoundation::OvVec3<double>(2, 2, 1));
  EXPECT_EQ(geometry->getPrimitive(0)->getNbReferences(), 1);
  EXPECT_TRUE(mReports.take().empty());
}

// Many images asked for from several threads at once, in a budget smaller than their total:
// every load ends, the budget holds, and the accounting returns to nothing when they go.
TEST_F(OvResourceLoaderTest, AThousandAsynchronousLoadsFromFourThreadsKeepTheBudget)
{
  const int count = 1000;
  std::vector<OvFoundation::OvURL> urls;
  for (int i = 0; i < count; ++i) {
    OvImage* source = makeImage(8, 8, static_cast<unsigned char>(i));
    urls.push_back(save("image" + std::to_string(i), *source));
    source->destroy(true);
  }
  std::vector<OvImage*> images(count, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = t; i < count; i += 4) {
        images[static_cast<size_t>(i)] = OvImage::createAsync(urls[static_cast<size_t>(i)]);
        images[static_cast<size_t>(i)]->addReference();
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  for (OvImage* image : images)
    mHeld.push_back(image);

  const int64_t base = mImagePool->getCommittedMemory();
  // 256 bytes each: room for about a third of them.
  const int64_t budget = base + 256 * 300;
  mImagePool->setMaxMemory(budget);
  {
    OvUseMarker marker(images);
    mManager->wait();
    // The last hand-over may come after the last marking.
    marker.mark();
    EXPECT_TRUE(marker.allSeen());
  }
  EXPECT_LE(mImagePool->getCommittedMemory(), budget);
  EXPECT_EQ(mManager->getNbPushedLoads(), 0u);
  EXPECT_EQ(mManager->getNbPendingLoads(), 0u);
  int loaded = 0;
  for (OvImage* image : images) {
    const int32_t state = image->getLoader()->getState();
    EXPECT_TRUE(state == OvResourceLoaderItem::eHandedOver || state == OvResourceLoaderItem::eNotLoaded) << state;
    if (state == OvResourceLoaderItem::eHandedOver) {
      ++loaded;
      EXPECT_EQ(image->getSize(), 256u);
    }
  }
  EXPECT_GT(loaded, 0);

  // Released, they leave the manager and their memory with them.
  for (OvImage* image : images) {
    image->removeReference();
    image->destroy(true);
  }
  mHeld.erase(mHeld.end() - count, mHeld.end());
  mManager->update();
  mManager->update();
  EXPECT_EQ(mImagePool->getCommittedMemory(), base);
  EXPECT_TRUE(mReports.take().empty());
}

// Another thread that asks again for a URL the manager knows gets the same live object and
// leaves it as it is: the owner reads the object's URL and its loader's meanwhile.
TEST_F(OvResourceLoaderTest, AskingAgainFromAnotherThreadLeavesTheLiveObjectAsItIs)
{
  OvImage* source = makeImage(8, 8, 1);
  const OvFoundation::OvURL url = save("again", *source);
  source->destroy(true);
  OvImage* image = hold(OvImage::createAsync(url));
  ASSERT_NE(image, nullptr);
  const std::string key = image->getURL().toString();
  std::atomic<bool> asked(false);
  std::atomic<int> others(0);
  std::thread asker([&] {
    for (int i = 0; i < 2000; ++i)
      if (OvImage::createAsync(url) != image)
        ++others;
    asked = true;
  });
  int changed = 0;
  while (!asked.load()) {
    if (image->getURL().toString() != key || image->getLoader()->getResourceURL().toString() != key)
      ++changed;
  }
  asker.join();
  EXPECT_EQ(others.load(), 0);
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace
} // namespace OvResourceLoaderTestCases
