/*
 * Checks the life of a cache group, a node that stands in a scene for the content of one file: it
 * is created by URL, filled by loader threads or at once, unloaded, picked, cloned, and written to
 * other files as a reference. A typical case saves a small group to the fixture's folder, creates
 * the node of that URL, drives the load with loadThroughThreads() and looks at children, bound,
 * loader state and collected reports. Loads advance through the manager's update(), which the
 * tests call themselves. One URL gives one shared node, so tests take such nodes out of temporary
 * parents before destroying those parents.
 */
#include "OvLODTestSupport.h"

#include "SceneGraphPackage/OvCacheGroupLoaderItem.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvResourceVisitor.h"
#include "SceneGraphPackage/OvTransformNode.h"

#include "ResourcePackage/OvCacheSorter.h"
#include "ResourcePackage/OvObjectResourceCacheData.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvResourceManagerPool.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvCacheGroupNodeTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvBox;
using OvFoundation::OvURL;
using OvFoundation::OvVec3;
using OvGraphics::OvResourceLoaderItem;

namespace {

// Takes centre and size, not two corners: box({1, 2, 3}, {2, 2, 2}) spans x 0 to 2, y 1 to 3 and z
// 2 to 4.
OvBox<double> box(const OvVec3<double>& center, const OvVec3<double>& size)
{
  return OvBox<double>(center, size);
}

// Object files written to a folder of the test's own and read back by the resource manager's
// loader threads; reports are collected.
class OvCacheGroupNodeTest : public ::testing::Test
{
protected:
  // The checks on the manager, its threads and the pool come first: without loader threads
  // loadThroughThreads() would only run into its time limit, and the tests convert the pool index
  // to unsigned, which a negative value would not survive.
  void SetUp() override
  {
    mManager = OvGraphics::OvResourceManager::get();
    ASSERT_NE(mManager, nullptr);
    ASSERT_TRUE(mManager->threadsEnabled());
    ASSERT_GE(OvCacheGroupNode::getCacheGroupPoolIndex(), 0);
    ASSERT_NO_FATAL_FAILURE(mFolder.create("ov-cache-group-"));
    mReports.install(32);
  }
  void TearDown() override
  {
    // Loads the test asked for end here, with their reports.
    mManager->wait();
    mReports.uninstall();
    // The folder goes after wait(), since a loader thread could still be reading a file in it.
    mFolder.remove();
  }
  // Saving and creating both go through this function, so that the file written and the node asked
  // for have the same URL.
  OvURL url(const std::string& name) const
  {
    OvURL url;
    url.fromLocalPath((mFolder.getPath() / name).string());
    return url;
  }
  // A failed assertion here ends this helper and marks the test as failed, but the calling test
  // runs on unless the call is wrapped in ASSERT_NO_FATAL_FAILURE.
  void save(const std::string& name, const OvFoundation::OvObject* object)
  {
    ASSERT_TRUE(OvFoundation::OvIOManager::get().saveObject(url(name), object, OvFoundation::OvSaveAttribute::null()));
  }
  // Null for a node without cache data, such as one made by create() without a URL.
  static OvResourceLoaderItem* loaderOf(const OvCacheGroupNode* node)
  {
    OvGraphics::OvObjectResourceCacheData* data = node->getResourceCacheData();
    return data != nullptr ? data->editLoader() : nullptr;
  }
  // Reports the node used and lets the manager run until its loader threads have read it and
  // the read is handed over (or has failed).
  void loadThroughThreads(OvCacheGroupNode* node)
  {
    OvResourceLoaderItem* loader = loaderOf(node);
    ASSERT_NE(loader, nullptr);
    const int interval = mManager->getUpdateInterval();
    // With the interval at 0 the update() calls below, about 2 ms apart, are not held back by the
    // manager's normal pacing.
    mManager->setUpdateInterval(0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Both ends of a load stop the loop, success and failure, and the time limit keeps a stuck
    // load from hanging the run.
    while (loader->getState() != OvResourceLoaderItem::eHandedOver &&
           loader->getState() != OvResourceLoaderItem::eReadFailed && std::chrono::steady_clock::now() < end) {
      // The node is reported used in each pass, as a node that stays in view would be from frame
      // to frame.
      mManager->used(*node->getResourceCacheData());
      mManager->editTask().update();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Restored before the assertion, because a failing ASSERT returns at once and would leave the
    // shared manager with the interval 0.
    mManager->setUpdateInterval(interval);
    // Only the time limit is checked here. A failed read passes as well, so callers must look at
    // the loader's state or at the children.
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "the load never ended";
  }

  OvGraphics::OvResourceManager* mManager = nullptr;
  OvFoundation::Testing::OvTemporaryFolder mFolder;
  OvFoundation::Testing::OvReportCollector mReports;
};

} // namespace

TEST_F(OvCacheGroupNodeTest, OneURLGivesOneSharedNodeWithTheClassDefaults)
{
  EXPECT_EQ(OvCacheGroupNode::getDefaultLoadingPriority(), 10);
  EXPECT_EQ(OvCacheGroupNode::getComputeDistanceToCameraMode(), OvCacheGroupNode::eDistanceToViewAxis);
  EXPECT_FALSE(OvCacheGroupNode::isDebugProxyBoundEnabled());
  // 134217728 bytes are 128 x 1024 x 1024, that is 128 MiB.
  EXPECT_EQ(mManager->getPool(unsigned(OvCacheGroupNode::getCacheGroupPoolIndex()))->getMaxMemory(), 134217728);

  OvGroupNode* content = OvGroupNode::create();
  save("shared.k3a", content);
  // The saved file is all the test needs; the node of the URL gets its content from there.
  content->destroy();
  OvCacheGroupNode* first = OvCacheGroupNode::create(url("shared.k3a"));
  ASSERT_NE(first, nullptr);
  // The same pointer must come back both from a second create() and from loadNodeInCache(), or one
  // file could stand in memory twice.
  EXPECT_EQ(OvCacheGroupNode::create(url("shared.k3a")), first);
  EXPECT_EQ(OvCacheGroupNode::cast(OvCacheGroupNode::loadNodeInCache(url("shared.k3a"))), first);
  EXPECT_EQ(loaderOf(first)->getPriority(), 10);
  EXPECT_FALSE(OvCacheGroupNode::isBoundSet(first->getLocalBound()));
  // The argument is the answer to give by default, so false in spite of true shows that the
  // missing bound decides.
  EXPECT_FALSE(loaderOf(first)->canTimeout(true)) << "a node without bound never times out";
  EXPECT_EQ(OvCacheGroupNode::create(OvURL()), nullptr);
}

namespace {

struct OvDistanceRow
{
  const char* name;
  // An int and not the enum, because one row passes 2, a value beside the two modes under test,
  // and expects the distance 0.
  int mode;
  OvVec3<double> center;
  // Side of a cube about the centre. Its radius is half the diagonal, so 2 gives the square root
  // of 3 and 0 gives a point with radius 0.
  double size;
  OvVec3<double> camera;
  double expected;
};

class OvCacheGroupDistanceTest : public ::testing::TestWithParam<OvDistanceRow>
{
};

// A camera frame whose third column (the viewing axis) is z.
const OvDistanceRow gDistanceRows[] = {
    {"CameraPosition", 0, {3, 4, 0}, 0.0, {0, 0, 0}, 5.0},
    {"CameraPositionLessTheRadius", 0, {3, 4, 12}, 2.0, {0, 0, 0}, 13.0 - std::sqrt(3.0)},
    {"ViewAxis", 1, {3, 4, 100}, 0.0, {0, 0, 0}, 5.0},
    {"ViewAxisFromAMovedCamera", 1, {3, 4, -7}, 0.0, {3, 0, 5}, 4.0},
    {"OtherModeIsZero", 2, {30, 40, 0}, 2.0, {0, 0, 0}, 0.0},
    {"CameraInsideIsNegative", 0, {0, 0, 0}, 4.0, {0.5, 0, 0}, 0.5 - 2.0 * std::sqrt(3.0)},
};

} // namespace

// Mode 0 measures from the camera's position to the bound's centre and takes off the radius: (3,
// 4, 12) is 13 away, less the square root of 3. Inside the bound the key becomes negative, which
// is a valid key. Mode 1 measures to the line through the camera along its z axis: from (3, 0, 5)
// the centre (3, 4, -7) is off by 4 in y, and its depth does not count. Both rows of mode 1 have
// size 0, so they do not show how a radius counts there.
TEST_P(OvCacheGroupDistanceTest, KeyOfTheLoadingOrder)
{
  const OvDistanceRow& row = GetParam();
  OvFoundation::OvMat4<double> frame = OvFoundation::OvMat4<double>::cIdentity;
  frame.setTranslation(row.camera);
  const OvBox<double> bound = box(row.center, OvVec3<double>(row.size, row.size, row.size));
  EXPECT_NEAR(
      OvCacheGroupNode::computeDistanceToCamera(bound, frame, OvCacheGroupNode::OvComputeDistanceMode(row.mode)),
      row.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, OvCacheGroupDistanceTest, ::testing::ValuesIn(gDistanceRows),
                         [](const ::testing::TestParamInfo<OvDistanceRow>& info) { return info.param.name; });

// The outer file holds a plain group "content" with a cache group of its own (a reference to
// inner.k3a with a bound); the loader threads read it when a camera sees the placeholder.
TEST_F(OvCacheGroupNodeTest, ACameraSeesTheNodeAndTheThreadsSwapTheFileIn)
{
  // Only the reference to inner.k3a matters here, so no such file is saved; its bound travels
  // inside outer.k3a.
  OvCacheGroupNode* inner = OvCacheGroupNode::create(url("inner.k3a"), box({1, 2, 3}, {2, 2, 2}));
  ASSERT_NE(inner, nullptr);
  OvGroupNode* content = OvGroupNode::create();
  content->setName("content");
  content->insertChild(inner, ~0u);
  save("outer.k3a", content);
  // Passing false lets the inner node leave without being ended. It has to be out before the
  // content is destroyed, since the test goes on using it.
  content->removeChild(*inner, false);
  content->destroy();

  OvCacheGroupNode* outer = OvCacheGroupNode::create(url("outer.k3a"));
  ASSERT_NE(outer, nullptr);
  // Creating the node reads nothing; the children come with the load.
  EXPECT_EQ(outer->getNbChildren(), 0u);

  // Seen from a view: the node asks to be loaded with its distance key.
  OvGraphics::OvGraphicsPipe* pipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(nullptr);
  // The test holds a reference to the view while the pipe uses it, and gives it back after the
  // context has gone out of scope.
  OvGraphics::OvView* view = OvGraphics::OvView::create();
  view->addReference();
  pipe->editContext().setReferenceView(view);
  {
    OvNodeRendererContext context;
    context.setGraphicsPipe(pipe);
    OvGraphics::OvCacheSorter& sorter =
        mManager->editPool(unsigned(OvCacheGroupNode::getCacheGroupPoolIndex()))->editSorter();
    // Emptied first, so that the flush below passes on what used() puts in and nothing left from
    // earlier tests.
    sorter.editResourceList().clear();
    // used() with a context queues the node in the pool's sorter; the flush then hands the sorted
    // entries to the manager.
    outer->used(context);
    mManager->flushAllCacheSorter();
    ASSERT_NO_FATAL_FAILURE(loadThroughThreads(outer));
  }
  view->removeReference();
  view->destroy();

  ASSERT_EQ(loaderOf(outer)->getState(), OvResourceLoaderItem::eHandedOver);
  ASSERT_EQ(outer->getNbChildren(), 1u) << "the plain group root is the only child";
  const OvNodeInterface* group = outer->getChild(0);
  EXPECT_EQ(group->getName(), "content");
  ASSERT_EQ(group->getNbChildren(), 1u);
  EXPECT_EQ(group->getChild(0), inner) << "the file names the one shared node of its URL";
  // The outer node was created without a bound, so these values can only come from the inner
  // group's box in the file.
  EXPECT_EQ(outer->getLocalBound().getCenter(), OvVec3<double>(1, 2, 3)) << "the placeholder takes the content's bound";
  EXPECT_EQ(outer->getLocalBound().getSize(), OvVec3<double>(2, 2, 2));
  // The opposite of a node without bound: now the answer is true although the default given is
  // false.
  EXPECT_TRUE(loaderOf(outer)->canTimeout(false));

  outer->unload();
  EXPECT_EQ(outer->getNbChildren(), 0u);
  // The bound must outlive the content. Without it a view could no longer tell where the unloaded
  // group stands and when to ask for it again.
  EXPECT_EQ(outer->getLocalBound().getCenter(), OvVec3<double>(1, 2, 3)) << "unloading keeps the bound";
  EXPECT_EQ(outer->getBound().getCenter(), OvVec3<double>(1, 2, 3));
  EXPECT_EQ(loaderOf(outer)->getState(), OvResourceLoaderItem::eNotLoaded);

  // Seen again, it loads again: the same placeholder gets the file's content back once. The
  // unload ended the inner cache group with the rest of the content; the file names its URL
  // and bound again.
  ASSERT_NO_FATAL_FAILURE(loadThroughThreads(outer));
  ASSERT_EQ(outer->getNbChildren(), 1u);
  EXPECT_EQ(outer->getChild(0)->getName(), "content");
  ASSERT_EQ(outer->getChild(0)->getNbChildren(), 1u);
  // The const_cast only serves cast(), which takes a non-const pointer; nothing is changed through
  // it. The result is not compared with inner, because that node ended with the unload and its old
  // address proves nothing.
  const OvCacheGroupNode* innerAgain =
      OvCacheGroupNode::cast(const_cast<OvNodeInterface*>(outer->getChild(0)->getChild(0)));
  ASSERT_NE(innerAgain, nullptr);
  EXPECT_EQ(innerAgain->getLoaderURL().toString(), url("inner.k3a").toString());
  EXPECT_EQ(innerAgain->getLocalBound().getCenter(), OvVec3<double>(1, 2, 3));
  EXPECT_EQ(OvCacheGroupNode::create(url("inner.k3a")), innerAgain) << "it is the one node of its URL";
  EXPECT_EQ(mReports.take(), std::vector<std::string>{});
}

// Unloading a cache group ends the content it holds, cache groups of its file included. Whatever
// such an inner group was doing then (nothing, loading, or holding its own content), the outer
// group's next load brings it back as the node of its URL, and it loads its own file again.
TEST_F(OvCacheGroupNodeTest, AnInnerCacheGroupEndedByItsOuterGroupsUnloadLoadsAgain)
{
  // Unlike in the test before, inner.k3a needs real content, because the inner group is loaded as
  // well.
  OvGroupNode* innerContent = OvGroupNode::create();
  innerContent->setName("inner content");
  save("inner.k3a", innerContent);
  innerContent->destroy();
  OvCacheGroupNode* inner = OvCacheGroupNode::create(url("inner.k3a"), box({1, 2, 3}, {2, 2, 2}));
  ASSERT_NE(inner, nullptr);
  OvGroupNode* content = OvGroupNode::create();
  content->setName("content");
  content->insertChild(inner, ~0u);
  save("outer.k3a", content);
  content->removeChild(*inner, false);
  content->destroy();

  OvCacheGroupNode* outer = OvCacheGroupNode::create(url("outer.k3a"));
  ASSERT_NE(outer, nullptr);
  OvGroupNode* scene = OvGroupNode::create();
  scene->insertChild(outer, ~0u);
  // Walks outer, content, inner, and answers null unless there is exactly one child at both steps,
  // so callers can assert on the result instead of reaching into a missing child.
  auto innerOf = [outer]() -> OvCacheGroupNode* {
    if (outer->getNbChildren() != 1 || outer->getChild(0)->getNbChildren() != 1)
      return nullptr;
    return OvCacheGroupNode::cast(outer->editChild(0)->editChild(0));
  };
  enum OvInnerState
  {
    eIdle,
    eAskedFor,
    eLoaded
  };
  const struct
  {
    const char* name;
    OvInnerState state;
  } rows[] = {{"never asked for", eIdle}, {"asked for, its load begun", eAskedFor}, {"loaded", eLoaded}};
  // The rows share one outer node. A row ends with an unload and an update, so that the next one
  // starts from an unloaded group again.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(loadThroughThreads(outer));
    OvCacheGroupNode* held = innerOf();
    ASSERT_NE(held, nullptr);
    if (row.state == eAskedFor) {
      // A single update starts the inner load without waiting for it, so that the unload below
      // meets it somewhere on its way.
      const int interval = mManager->getUpdateInterval();
      mManager->setUpdateInterval(0);
      mManager->used(*held->getResourceCacheData());
      mManager->editTask().update();
      mManager->setUpdateInterval(interval);
    } else if (row.state == eLoaded) {
      ASSERT_NO_FATAL_FAILURE(loadThroughThreads(held));
      ASSERT_EQ(held->getNbChildren(), 1u);
    }
    outer->unload();
    EXPECT_EQ(outer->getNbChildren(), 0u);
    // Lets a read that was under way end, and the manager deal with its outcome, before the outer
    // group is loaded again.
    mManager->wait();
    mManager->editTask().update();

    ASSERT_NO_FATAL_FAILURE(loadThroughThreads(outer));
    // Looked up afresh: the node in held went with the unload and must not be touched any more.
    OvCacheGroupNode* again = innerOf();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(OvCacheGroupNode::create(url("inner.k3a")), again) << "it is the one node of its URL";
    EXPECT_EQ(again->getLocalBound().getCenter(), OvVec3<double>(1, 2, 3));
    // Being found under its URL is not enough. The node must also be able to load, which a loader
    // left in the state of the ended node would prevent.
    ASSERT_NO_FATAL_FAILURE(loadThroughThreads(again));
    EXPECT_EQ(loaderOf(again)->getState(), OvResourceLoaderItem::eHandedOver);
    ASSERT_EQ(again->getNbChildren(), 1u);
    EXPECT_EQ(again->getChild(0)->getName(), "inner content");
    outer->unload();
    mManager->wait();
    mManager->editTask().update();
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>{});
  scene->destroy(true);
}

TEST_F(OvCacheGroupNodeTest, TheReferenceFormWritesTheURLBesideTheThreadDirectoryAndTheBound)
{
  OvCacheGroupNode* node = OvCacheGroupNode::create(url("written.k3a"), box({1, 0, 0}, {4, 4, 4}));
  ASSERT_NE(node, nullptr);
  OvURL folder;
  // The closing slash makes the path a folder, against which relative names are resolved.
  folder.fromLocalPath(mFolder.getPath().string() + "/");
  OvFoundation::OvResource::pushThreadDirectory(folder);
  // Written and read under the same thread directory: the file lies in that folder, so its URL
  // shrinks to the bare name, and reading joins the two again.
  const std::string text = saveToMemory<OvFoundation::OvK3TextStream>(node);
  OvFoundation::OvObject* read = loadFromMemory<OvFoundation::OvK3TextStream>(text);
  // Each push needs its pop, or later relative URLs on this thread would be resolved against this
  // test's folder.
  OvFoundation::OvResource::popThreadDirectory();
  EXPECT_NE(text.find("<url>\nwritten.k3a\n</url>"), std::string::npos) << text;
  EXPECT_EQ(text.find(mFolder.getPath().string()), std::string::npos) << "no absolute path is written";
  EXPECT_EQ(read, node) << "the same URL reads back as the same node";

  OvCacheGroupNode* bare = OvCacheGroupNode::create();
  const std::string bareText = saveToMemory<OvFoundation::OvK3TextStream>(bare);
  EXPECT_NE(bareText.find("<url>\n\n</url>"), std::string::npos) << "without loader item the url is empty";
  // A record with an empty url names no file, so reading it gives no node.
  EXPECT_EQ(loadFromMemory<OvFoundation::OvK3TextStream>(bareText), nullptr);
  bare->destroy();
}

namespace {

struct OvReferenceRow
{
  const char* name;
  const char* url;
  bool followed;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class OvCacheGroupReferenceTest : public OvCacheGroupNodeTest, public ::testing::WithParamInterface<OvReferenceRow>
{
};

// Relative names and resource URLs are followed, network URLs are not. A followed row needs no
// existing file, because reading the record makes the node without loading its content.
const OvReferenceRow gReferenceRows[] = {
    {"RelativeFileBesideTheReader", "beside.k3a", true},
    {"ProgramResource", "resource:///tiles/r.k3a", true},
    {"Http", "http://example.invalid/tile.k3a", false},
    {"Ftp", "ftp://example.invalid/tile.k3a", false},
};

// A cache group record as a file would hold it, with the given url and no bound.
std::string referenceRecord(const std::string& url)
{
  // The url stands on a line of its own, in the same form that the writing test above looks for.
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n<>\n<array>\n"
         "<OvCacheGroupNode.1 def=\" 1 \" >\n<url>\n" +
         url + "\n</url>\n</OvCacheGroupNode.1>\n \n</array>\n</>\n";
}

} // namespace

TEST_P(OvCacheGroupReferenceTest, AURLReadFromAFileIsFollowedOnlyAsObjectFilesFollowTheirReferences)
{
  const OvReferenceRow& row = GetParam();
  OvURL folder;
  folder.fromLocalPath(mFolder.getPath().string() + "/");
  OvFoundation::OvResource::pushThreadDirectory(folder);
  OvFoundation::OvObject* read = loadFromMemory<OvFoundation::OvK3TextStream>(referenceRecord(row.url));
  OvFoundation::OvResource::popThreadDirectory();
  // Taken once, before the branch, so that both outcomes can be checked against the same list.
  const std::vector<std::string> reports = mReports.take();
  if (!row.followed) {
    EXPECT_EQ(read, nullptr);
    // The refusal must be reported with the URL as it stood in the record, so that the reader of
    // the report can find it in the file.
    EXPECT_EQ(reports, std::vector<std::string>{"OvCacheGroupNode::createCacheGroupFromStream() : "
                                                "Refused to load '" +
                                                std::string(row.url) + "': only file and resource URLs are followed."});
    return;
  }
  OvCacheGroupNode* node = OvCacheGroupNode::cast(read);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(reports.empty());
  // Only this row has a URL that depends on the pushed folder: "beside.k3a" must become the same
  // URL that url() builds.
  if (std::string(row.url) == "beside.k3a") {
    EXPECT_EQ(node->getLoaderURL().toString(), url("beside.k3a").toString()) << "resolved against the reader's folder";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OvCacheGroupReferenceTest, ::testing::ValuesIn(gReferenceRows),
                         [](const ::testing::TestParamInfo<OvReferenceRow>& info) { return info.param.name; });

TEST_F(OvCacheGroupNodeTest, TheSameURLAtASecondPlaceIsReported)
{
  OvCacheGroupNode* node = OvCacheGroupNode::create(url("twice.k3a"));
  OvGroupNode* first = OvGroupNode::create();
  first->insertChild(node, ~0u);
  OvURL folder;
  folder.fromLocalPath(mFolder.getPath().string() + "/");
  OvFoundation::OvResource::pushThreadDirectory(folder);
  // The record is read on the test's own thread. There the report says that the node moves to its
  // new place, whereas a loader thread leaves it where it is, as the next test shows.
  OvFoundation::OvObject* read = loadFromMemory<OvFoundation::OvK3TextStream>(referenceRecord("twice.k3a"));
  OvFoundation::OvResource::popThreadDirectory();
  EXPECT_EQ(read, node);
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvCacheGroupNode::createCacheGroupFromStream() "
                                                      ": The cache group of '" +
                                                      url("twice.k3a").toString() +
                                                      "' is already in a scene; it moves to its new place."});
  first->removeChild(*node, false);
  first->destroy();
}

// A file read on a loader thread that names a cache group standing in the rendering thread's
// scene leaves that node as it is, its bound included: the loader thread would otherwise change
// the scene under the rendering thread.
TEST_F(OvCacheGroupNodeTest, AFileReadOnALoaderThreadLeavesANodeOfTheSceneAsItIs)
{
  // This first bound, centre (1, 2, 3) and size 2, goes into naming.k3a. The bound set later,
  // centre (7, 8, 9) and size 4, must survive the read, so the two cannot be mistaken for each
  // other.
  OvCacheGroupNode* placed = OvCacheGroupNode::create(url("placed.k3a"), box({1, 2, 3}, {2, 2, 2}));
  ASSERT_NE(placed, nullptr);
  OvGroupNode* content = OvGroupNode::create();
  content->insertChild(placed, ~0u);
  save("naming.k3a", content);
  content->removeChild(*placed, false);
  content->destroy();
  // By the time the file is read the node stands in a scene, with another bound.
  placed->setLocalBound(box({7, 8, 9}, {4, 4, 4}));
  OvGroupNode* scene = OvGroupNode::create();
  scene->insertChild(placed, ~0u);

  OvCacheGroupNode* naming = OvCacheGroupNode::create(url("naming.k3a"));
  ASSERT_NE(naming, nullptr);
  ASSERT_NO_FATAL_FAILURE(loadThroughThreads(naming));
  // The load still counts as a success; it just comes without the node that stands elsewhere.
  EXPECT_EQ(loaderOf(naming)->getState(), OvResourceLoaderItem::eHandedOver);
  EXPECT_EQ(placed->getParent(), scene);
  EXPECT_EQ(placed->getLocalBound().getCenter(), OvVec3<double>(7, 8, 9));
  EXPECT_EQ(placed->getLocalBound().getSize(), OvVec3<double>(4, 4, 4));
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvCacheGroupNode::createCacheGroupFromStream() "
                                                      ": The cache group of '" +
                                                      url("placed.k3a").toString() +
                                                      "' is already in a scene; it is left where it is."});
  scene->removeChild(*placed, false);
  scene->destroy();
}

// Files that name one shared node and are read at once on the two local loader threads place
// it once: the first read given the node takes it, the others leave it where it is.
TEST_F(OvCacheGroupNodeTest, FilesReadTogetherThatNameOneNodePlaceItOnce)
{
  // Ten rounds with two files for one shared node give 20 loads. The repetition gives the two
  // threads many chances to meet on the same node.
  std::vector<OvCacheGroupNode*> shared;
  std::vector<OvCacheGroupNode*> outers;
  for (int round = 0; round < 10; ++round) {
    shared.push_back(
        OvCacheGroupNode::create(url("shared" + std::to_string(round) + ".k3a"), box({1, 2, 3}, {2, 2, 2})));
    for (int file = 0; file < 2; ++file) {
      OvGroupNode* content = OvGroupNode::create();
      content->insertChild(shared.back(), ~0u);
      const std::string name = "naming" + std::to_string(round) + "-" + std::to_string(file) + ".k3a";
      save(name, content);
      // The shared node must stand nowhere when the reads begin, or both files would find it
      // placed already and the case would not be tested.
      content->removeChild(*shared.back(), false);
      content->destroy();
      outers.push_back(OvCacheGroupNode::create(url(name)));
    }
  }
  OvGroupNode* scene = OvGroupNode::create();
  for (OvCacheGroupNode* outer : outers)
    scene->insertChild(outer, ~0u);
  // Drawn while the loader threads read: every file is asked for at every tick.
  const int interval = mManager->getUpdateInterval();
  mManager->setUpdateInterval(0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // True while at least one outer group has neither been handed over nor failed.
  auto loading = [&] {
    for (OvCacheGroupNode* outer : outers) {
      const int32_t state = loaderOf(outer)->getState();
      if (state != OvResourceLoaderItem::eHandedOver && state != OvResourceLoaderItem::eReadFailed)
        return true;
    }
    return false;
  };
  while (loading() && std::chrono::steady_clock::now() < end) {
    for (OvCacheGroupNode* outer : outers)
      mManager->used(*outer->getResourceCacheData());
    // Reads bounds on this thread while the loader threads work, so a loader that changed nodes of
    // the scene would collide with it.
    scene->getBound();
    mManager->editTask().update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  mManager->setUpdateInterval(interval);
  ASSERT_FALSE(loading()) << "the loads never ended";
  // Counts at how many places the shared node is listed. It stands two levels below an outer
  // group, as a child of the content. Exactly one place is right: 0 would mean that it was lost, 2
  // that two parents list it. The parent check makes sure that the node and its list agree.
  for (OvCacheGroupNode* node : shared) {
    int places = 0;
    for (OvCacheGroupNode* outer : outers)
      for (unsigned i = 0; i < outer->getNbChildren(); ++i) {
        const OvNodeInterface* content = outer->getChild(i);
        for (unsigned j = 0; j < content->getNbChildren(); ++j)
          if (content->getChild(j) == node) {
            ++places;
            EXPECT_EQ(node->getParent(), content);
          }
      }
    EXPECT_EQ(places, 1);
  }
  // Taken but not compared, because the timing of the threads decides which file gets the node and
  // what is reported.
  mReports.take();
  for (OvCacheGroupNode* outer : outers)
    scene->removeChild(*outer, false);
  scene->destroy();
}

TEST_F(OvCacheGroupNodeTest, AFileHoldingItsOwnCacheGroupIsNotSwappedIn)
{
  OvCacheGroupNode* self = OvCacheGroupNode::create(url("self.k3a"));
  OvGroupNode* content = OvGroupNode::create();
  // The file is saved under the URL of the very node it holds. Reading it gives that shared node
  // back, and swapping it in would make the node its own descendant, a loop that no walk of the
  // graph would leave.
  content->insertChild(self, ~0u);
  save("self.k3a", content);
  content->removeChild(*self, false);
  content->destroy();

  ASSERT_NO_FATAL_FAILURE(loadThroughThreads(self));
  // The refusal ends in a final state, so whoever waits for this load, like the loop in
  // loadThroughThreads(), does not wait for ever.
  EXPECT_EQ(loaderOf(self)->getState(), OvResourceLoaderItem::eReadFailed) << "a switch waiting for it goes on";
  EXPECT_EQ(self->getNbChildren(), 0u);
  EXPECT_EQ(self->getParent(), nullptr);
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvCacheGroupLoaderItem::replaceWith() : The "
                                                      "file '" +
                                                      url("self.k3a").toString() +
                                                      "' holds its own cache group; its content is not shown."});
}

// The synchronous policy loads within the call, without update() or waiting. As the file holds a
// plain group, that group becomes a child and the cache group keeps its place, so the answer is
// the node itself, with or without a parent.
TEST_F(OvCacheGroupNodeTest, PickingWithSynchronousLoadingAnswersWhatStandsAtThePlace)
{
  OvGroupNode* content = OvGroupNode::create();
  content->setName("picked");
  save("picked.k3a", content);
  content->destroy();
  OvCacheGroupNode* root = OvCacheGroupNode::create(url("picked.k3a"));
  EXPECT_EQ(root->resolveForPicking(OvGraphics::OvIntersectionContext::eCacheLoadSynchronous), root)
      << "a cache group without parent answers itself";
  ASSERT_EQ(root->getNbChildren(), 1u) << "and is loaded";
  EXPECT_EQ(root->getChild(0)->getName(), "picked");

  OvGroupNode* parent = OvGroupNode::create();
  parent->insertChild(root, ~0u);
  EXPECT_EQ(root->resolveForPicking(OvGraphics::OvIntersectionContext::eCacheLoadSynchronous), root);
  EXPECT_EQ(root->resolveForPicking(OvGraphics::OvIntersectionContext::eCacheLoadNone), root);
  parent->removeChild(*root, false);
  parent->destroy();
}

namespace {

// Logs the groups that the ray visitor is given.
std::vector<std::string>* gRayGroupLog = nullptr;
// The visitor takes a plain function, which cannot carry state, so the log is reached through a
// global pointer. Null means that nothing is logged.
void logRayGroup(OvRayIntersectVisitor&, const OvNodeInterface* node)
{
  if (gRayGroupLog != nullptr)
    gRayGroupLog->push_back(node->getName());
}

struct OvCachePickRow
{
  const char* name;
  OvGraphics::OvIntersectionContext::OvCacheLoadPolicy policy;
  bool loadedBefore;
  // Names in the order in which the visitor is given the groups.
  std::vector<std::string> given;
  unsigned childrenAfter;
};

// Marking used differs from loading at once in the unloaded rows: the first gives the root alone
// and leaves 0 children, the second already finds the content in the same pick.
const OvCachePickRow gCachePickRows[] = {
    {"NoPolicyUnloadedIsAPlainGroup", OvGraphics::OvIntersectionContext::eCacheLoadNone, false, {"root", "cache"}, 0},
    {"NoPolicyLoadedWalksTheContent",
     OvGraphics::OvIntersectionContext::eCacheLoadNone,
     true,
     {"root", "cache", "content"},
     1},
    {"MarkUsedUnloadedLoadsNothingNow", OvGraphics::OvIntersectionContext::eCacheLoadMarkUsed, false, {"root"}, 0},
    {"MarkUsedLoadedWalksTheContent",
     OvGraphics::OvIntersectionContext::eCacheLoadMarkUsed,
     true,
     {"root", "content"},
     1},
    {"SynchronousLoadsThenWalksTheContent",
     OvGraphics::OvIntersectionContext::eCacheLoadSynchronous,
     false,
     {"root", "content"},
     1},
};

} // namespace

// A ray pick walks a cache group by its policy: as a plain group, marking its content used and
// going into what is loaded, or loading it at once and going into what the load put there.
// With a policy the cache group itself is not given to the visitor.
TEST_F(OvCacheGroupNodeTest, RayPicksFollowTheCacheLoadPolicy)
{
  // Registered for the plain group type only, yet the first row expects "cache" too: a cache group
  // is handled as the group it derives from when no policy is set.
  OvRayIntersectVisitor::insertMethod(&logRayGroup, OvGroupNode::getType());
  std::vector<std::string> log;
  gRayGroupLog = &log;
  for (const OvCachePickRow& row : gCachePickRows) {
    SCOPED_TRACE(row.name);
    OvGroupNode* content = OvGroupNode::create();
    content->setName("content");
    // A file for each row, because a shared URL would give the node of an earlier row, perhaps
    // already loaded.
    const std::string file = std::string(row.name) + ".k3a";
    save(file, content);
    content->destroy();
    OvCacheGroupNode* cache = OvCacheGroupNode::create(url(file));
    ASSERT_NE(cache, nullptr);
    cache->setName("cache");
    OvGroupNode* root = OvGroupNode::create();
    root->setName("root");
    root->insertChild(cache, ~0u);
    if (row.loadedBefore) {
      ASSERT_NO_FATAL_FAILURE(loadThroughThreads(cache));
      ASSERT_EQ(cache->getNbChildren(), 1u);
    }

    OvRayIntersectVisitor visitor;
    visitor.setRay(OvFoundation::OvRay<double>(OvVec3<double>(0, 0, -5), OvVec3<double>(0, 0, 1)));
    // The groups hold no geometry, so a check against their bounds could end the walk before it
    // reaches them.
    visitor.setBBCheckActivated(false);
    visitor.setAlgorithm(OvRayIntersectVisitor::eTestWhenMet);
    // A copy is changed and then set, so the other settings of the context stay as the visitor had
    // them.
    OvGraphics::OvIntersectionContext context = visitor.getIntersectionContext();
    context.cacheLoadPolicy = row.policy;
    visitor.setIntersectionContext(context);
    // Cleared after the preparation, so that the log holds this pick alone.
    log.clear();
    OvRayIntersectAction action;
    // Names the base class on purpose, so that the general node walk runs and not a version that
    // the ray action may bring itself.
    action.OvNodeAction::apply(visitor, root);
    EXPECT_EQ(log, row.given);
    EXPECT_EQ(cache->getNbChildren(), row.childrenAfter);

    // Marking the node used can have started a load, which must end before the node is taken out.
    mManager->wait();
    root->removeChild(*cache, false);
    root->destroy();
  }
  // The pointer aims at a local vector and the registration lasts beyond the test, so both are
  // undone before the function returns.
  gRayGroupLog = nullptr;
  OvRayIntersectVisitor::removeMethod(OvGroupNode::getType());
}

TEST_F(OvCacheGroupNodeTest, ACloneLoadsTheContentAndCopiesIt)
{
  OvGroupNode* content = OvGroupNode::create();
  content->setName("copied");
  save("copied.k3a", content);
  content->destroy();
  OvCacheGroupNode* node = OvCacheGroupNode::create(url("copied.k3a"));
  // The node has not been loaded yet, so the clone has to load it first. The copy then owns a
  // separate child, and the original's cache data is no longer persistent afterwards.
  OvNodeInterface* copy = node->clone(true);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, node);
  ASSERT_EQ(copy->getNbChildren(), 1u);
  EXPECT_EQ(copy->getChild(0)->getName(), "copied");
  EXPECT_NE(copy->getChild(0), node->getChild(0));
  EXPECT_FALSE(node->getResourceCacheData()->isPersistent()) << "the persistence is given back";
  copy->destroy();
}

TEST_F(OvCacheGroupNodeTest, TheResourceVisitorLoadsCacheGroups)
{
  OvGroupNode* content = OvGroupNode::create();
  save("visited.k3a", content);
  content->destroy();
  OvCacheGroupNode* node = OvCacheGroupNode::create(url("visited.k3a"));
  OvGroupNode* root = OvGroupNode::create();
  root->insertChild(node, ~0u);
  OvResourceVisitor& visitor = *new OvResourceVisitor(OvResourceVisitor::eLoad | OvResourceVisitor::ePersistent);
  visitor.applyTo(root);
  visitor.destroy();
  EXPECT_EQ(node->getNbChildren(), 1u);
  EXPECT_TRUE(node->getResourceCacheData()->isPersistent());
  // The visitor leaves the data persistent after it has gone. The test takes that back, since the
  // shared node would otherwise stay marked for the rest of the program.
  node->getResourceCacheData()->setPersistent(false);
  root->removeChild(*node, false);
  root->destroy();
}

TEST_F(OvCacheGroupNodeTest, OneResourceWalkLoadsTheCacheGroupsItsLoadsBringIn)
{
  // deep.k3a holds a named group; middle.k3a holds the cache group of deep.k3a; the scene
  // holds the cache group of middle.k3a and, after it, a sibling.
  OvGroupNode* deep = OvGroupNode::create();
  deep->setName("deep");
  save("deep.k3a", deep);
  deep->destroy();
  // deepNode is kept by the test to show that the load of middle.k3a brings in this very node and
  // not a second one.
  OvCacheGroupNode* deepNode = OvCacheGroupNode::create(url("deep.k3a"), box({0, 0, 0}, {1, 1, 1}));
  OvGroupNode* middle = OvGroupNode::create();
  middle->insertChild(deepNode, ~0u);
  save("middle.k3a", middle);
  middle->removeChild(*deepNode, false);
  middle->destroy();

  OvCacheGroupNode* node = OvCacheGroupNode::create(url("middle.k3a"));
  OvGroupNode* root = OvGroupNode::create();
  root->insertChild(node, ~0u);
  OvGroupNode* sibling = OvGroupNode::create();
  sibling->setName("sibling");
  root->insertChild(sibling, ~0u);
  OvResourceVisitor& visitor = *new OvResourceVisitor(OvResourceVisitor::eLoad);
  visitor.applyTo(root);
  visitor.destroy();
  ASSERT_EQ(node->getNbChildren(), 1u);
  ASSERT_EQ(node->getChild(0)->getNbChildren(), 1u);
  EXPECT_EQ(node->getChild(0)->getChild(0), deepNode);
  // The cache group of deep.k3a was not below the root when the walk began, so its child proves
  // that the walk reads the children after loading them.
  ASSERT_EQ(deepNode->getNbChildren(), 1u) << "the walk goes on into what a load brought in";
  EXPECT_EQ(deepNode->getChild(0)->getName(), "deep");
  // The load changes the graph under the walk; the sibling after the loaded group must keep its
  // place.
  EXPECT_EQ(root->getNbChildren(), 2u);
  EXPECT_EQ(root->getChild(1), sibling);
  root->removeChild(*node, false);
  root->destroy();
  EXPECT_EQ(mReports.take(), std::vector<std::string>{});
}

TEST_F(OvCacheGroupNodeTest, ReplacingTheURLPutsTheOtherNodeInPlace)
{
  OvCacheGroupNode* node = OvCacheGroupNode::create(url("a.k3a"), box({0, 0, 0}, {1, 1, 1}));
  OvGroupNode* parent = OvGroupNode::create();
  parent->insertChild(node, ~0u);
  // b.k3a does not exist and need not: the call makes and places a node without reading its file.
  // The new node takes over the bound of the old one, so its size is 1 although none was given for
  // it.
  OvCacheGroupNode::replaceCacheGroupNodeURL(node, url("b.k3a"), false);
  ASSERT_EQ(parent->getNbChildren(), 1u);
  const OvCacheGroupNode* replaced = OvCacheGroupNode::cast(parent->getChild(0));
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->getLoaderURL().toString(), url("b.k3a").toString());
  EXPECT_EQ(replaced->getLocalBound().getSize(), OvVec3<double>(1, 1, 1));
  EXPECT_EQ(node->getParent(), nullptr);
  // The first call took the node out of its parent, so this second call meets a node without a
  // place and must not put the new one anywhere.
  OvCacheGroupNode::replaceCacheGroupNodeURL(node, url("c.k3a"), false);
  EXPECT_EQ(OvCacheGroupNode::create(url("c.k3a"))->getParent(), nullptr) << "a root has no place to replace";
  parent->removeChild(0, false);
  parent->destroy();
}

TEST_F(OvCacheGroupNodeTest, AScenePlaceThatEndsLetsItsURLComeBackWholeEvenDuringItsLoad)
{
  OvGroupNode* content = OvGroupNode::create();
  content->setName("again");
  save("again.k3a", content);
  content->destroy();
  const int interval = mManager->getUpdateInterval();
  mManager->setUpdateInterval(0);
  // The scene holding the cache group ends: before any load, and while its loader threads are
  // still reading it. The URL then gives a node again that loads its file.
  for (const bool loading : {false, true}) {
    SCOPED_TRACE(loading ? "ended during its load" : "ended before any load");
    OvCacheGroupNode* node = OvCacheGroupNode::create(url("again.k3a"));
    ASSERT_NE(node, nullptr);
    OvGroupNode* scene = OvGroupNode::create();
    scene->insertChild(node, ~0u);
    if (loading) {
      mManager->used(*node->getResourceCacheData());
      // One update starts the load. The threads then run on by themselves, so the state seen next
      // can be any of the three that lie before the handover.
      mManager->editTask().update();
      const int32_t state = loaderOf(node)->getState();
      EXPECT_TRUE(state == OvResourceLoaderItem::eQueued || state == OvResourceLoaderItem::eReading ||
                  state == OvResourceLoaderItem::eRead)
          << "the load has begun and is not handed over: " << int(state);
    }
    // A new node waits in the sorter for the frame's end, ahead of every distance.
    OvGraphics::OvCacheSorter& sorter =
        mManager->editPool(unsigned(OvCacheGroupNode::getCacheGroupPoolIndex()))->editSorter();
    // Kept for comparing addresses only; after the scene has ended it must not be read through.
    const OvGraphics::OvResourceCacheData* data = node->getResourceCacheData();
    auto waiting = [&sorter, data]() {
      return std::count_if(sorter.getResourceList().begin(), sorter.getResourceList().end(),
                           [data](const OvGraphics::OvCacheSorter::Entry& entry) { return entry.data == data; });
    };
    // Without an entry in the sorter at this point, the count of 0 further down would prove
    // nothing.
    ASSERT_GT(waiting(), 0);
    scene->destroy(true);
    mManager->wait();
    // Gives the manager a few ticks after the wait to finish with the load of a node that is gone.
    for (unsigned i = 0; i < 4; ++i)
      mManager->editTask().update();
    EXPECT_EQ(waiting(), 0) << "the sorter holds nothing of a node that ended";
    // The flush goes through the remaining entries, so one that still named the ended data would
    // be used here.
    mManager->flushAllCacheSorter();

    OvCacheGroupNode* again = OvCacheGroupNode::create(url("again.k3a"));
    ASSERT_NE(again, nullptr);
    ASSERT_NO_FATAL_FAILURE(loadThroughThreads(again));
    ASSERT_EQ(again->getNbChildren(), 1u);
    EXPECT_EQ(again->getChild(0)->getName(), "again");
    // Ends the new node in the same way, so that the second round also starts with a URL that has
    // no node.
    OvGroupNode* next = OvGroupNode::create();
    next->insertChild(again, ~0u);
    next->destroy(true);
    mManager->wait();
    mManager->editTask().update();
  }
  mManager->setUpdateInterval(interval);
  EXPECT_EQ(mReports.take(), std::vector<std::string>{});
}

// The node's own operations on its children, its place and its loader, without any load.
TEST_F(OvCacheGroupNodeTest, RemovingTheChildrenEndsThemAndLeavesTheBoundTheyGave)
{
  OvCacheGroupNode* node = OvCacheGroupNode::create();
  node->setLocalBound(box({0, 0, 0}, {1, 1, 1}));
  OvGroupNode* scene = OvGroupNode::create();
  scene->insertChild(node, ~0u);
  // Counted before the children are made, so that the test does not depend on boxes that live
  // elsewhere.
  const int live = OvBoxNode::msLive;
  node->insertChild(OvBoxNode::create(OvVec3<double>(10, 0, 0), 2.0), ~0u);
  node->insertChild(OvBoxNode::create(OvVec3<double>(14, 0, 0), 2.0), ~0u);
  // The boxes span x 9 to 11 and 13 to 15, together 9 to 15 with centre 12. The local bound about
  // the origin does not count while there are children, or the centre would be further left.
  ASSERT_EQ(scene->getBound().getCenter(), OvVec3<double>(12, 0, 0));

  node->removeAllChildrenKeepBound();
  EXPECT_EQ(node->getNbChildren(), 0u);
  EXPECT_EQ(OvBoxNode::msLive, live) << "the children are ended";
  EXPECT_EQ(node->getBound().getCenter(), OvVec3<double>(12, 0, 0)) << "the bound the children gave stays";
  // The joined box measures 6 x 2 x 2, so the radius is half the diagonal, about 3.32.
  EXPECT_EQ(node->getBound().getRadius(), OvBox<double>(OvVec3<double>(12, 0, 0), {6, 2, 2}).getRadius());
  EXPECT_EQ(scene->getBound().getCenter(), OvVec3<double>(12, 0, 0)) << "and so does the scene's";
  // The kept bound and the local bound are two values: removing the children leaves the local one
  // as it was set.
  EXPECT_EQ(node->getLocalBound().getCenter(), OvVec3<double>(0, 0, 0));
  // Made again (the frame changed), the bound of a node without children is its local one.
  node->invalidateBound();
  EXPECT_EQ(node->getBound().getCenter(), OvVec3<double>(0, 0, 0));
  EXPECT_EQ(scene->getBound().getCenter(), OvVec3<double>(0, 0, 0));
  scene->destroy(true);
}

// Before any content, the bound a node was given is its bound in its parent's world.
TEST_F(OvCacheGroupNodeTest, AGivenBoundIsReportedInTheWorldBeforeAnyContent)
{
  // The expected box is scale times local box plus position: centre 1 x 2 + 5 = 7 and size 2 x 2 =
  // 4 in the last row.
  const struct
  {
    const char* name;
    OvVec3<double> position;
    OvVec3<double> scale;
    OvVec3<double> center;
    OvVec3<double> size;
  } cases[] = {
      {"at the origin", {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {2, 2, 2}},
      {"moved", {5, 0, -3}, {1, 1, 1}, {6, 0, -3}, {2, 2, 2}},
      {"moved and scaled", {5, 0, 0}, {2, 2, 2}, {7, 0, 0}, {4, 4, 4}},
  };
  // One node serves all rows, so a bound that was not made again after a change of the frame would
  // show from the second row on.
  OvCacheGroupNode* node = OvCacheGroupNode::create(url("placed.k3a"), box({1, 0, 0}, {2, 2, 2}));
  ASSERT_NE(node, nullptr);
  OvTransformNode* frame = OvTransformNode::create();
  frame->insertChild(node, ~0u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Position and scale are both set in each row, so that nothing remains from the row before.
    frame->setPosition(c.position);
    frame->setScale(c.scale);
    EXPECT_EQ(node->getNbChildren(), 0u);
    EXPECT_EQ(node->getBound().getCenter(), c.center);
    OvVec3<double> low, high;
    node->getBound().getMinimum(low);
    node->getBound().getMaximum(high);
    EXPECT_EQ(high - low, c.size);
  }
  EXPECT_TRUE(loaderOf(node)->canTimeout(false)) << "a node with a bound may time out";
  frame->removeChild(*node, false);
  frame->destroy(true);
}

TEST_F(OvCacheGroupNodeTest, ReplaceWithPutsTheOtherNodeAtThisPlaceOnly)
{
  OvGroupNode* parent = OvGroupNode::create();
  parent->insertChild(OvBoxNode::create(), ~0u);
  OvCacheGroupNode* node = OvCacheGroupNode::create();
  parent->insertChild(node, ~0u);
  OvCacheGroupNode* other = OvCacheGroupNode::create();
  other->setLocalBound(box({5, 0, 0}, {2, 2, 2}));
  OvCacheGroupNode* root = OvCacheGroupNode::create();
  // A refused call must leave both sides alone, so the checks after it look at the old node's
  // place and at the other node's missing parent.
  const struct
  {
    const char* name;
    OvCacheGroupNode* replaced;
    OvCacheGroupNode* by;
  } refused[] = {{"by nothing", node, nullptr}, {"by itself", node, node}, {"a node without parent", root, other}};
  for (const auto& row : refused) {
    SCOPED_TRACE(row.name);
    row.replaced->replaceWith(row.by);
    EXPECT_EQ(parent->getChild(1), node);
    EXPECT_EQ(node->getParent(), parent);
    EXPECT_EQ(other->getParent(), nullptr);
  }
  node->replaceWith(other);
  ASSERT_EQ(parent->getNbChildren(), 2u);
  EXPECT_EQ(parent->getChild(1), other);
  EXPECT_EQ(other->getParent(), parent);
  EXPECT_EQ(node->getParent(), nullptr) << "the replaced node leaves, alive";
  EXPECT_EQ(other->getBound().getCenter(), OvVec3<double>(5, 0, 0));
  // The replaced node no longer belongs to the parent and is ended separately; the other node now
  // goes with the parent.
  node->destroy();
  root->destroy();
  parent->destroy(true);
}

TEST_F(OvCacheGroupNodeTest, ALoadAttributeGoesToTheLoaderWithTheNodesWorldFrame)
{
  OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> attribute(new OvFoundation::OvLoadAttribute);
  attribute->mMaxNbObjects = 7;
  OvCacheGroupNode* bare = OvCacheGroupNode::create();
  // A node made without a URL has no loader to take the attribute, so the call answers false and
  // there is nothing to read back.
  EXPECT_FALSE(bare->setLoadAttribute(attribute.getPointer())) << "without cache data";
  EXPECT_EQ(bare->getLoadAttribute(), nullptr);
  bare->destroy();

  OvCacheGroupNode* node = OvCacheGroupNode::create(url("framed.k3a"));
  ASSERT_NE(node, nullptr);
  OvTransformNode* frame = OvTransformNode::create();
  frame->setPosition(OvVec3<double>(1, 2, 3));
  // The node is placed below the moved transform before the attribute is set, so that its world
  // frame already has the translation (1, 2, 3) when it is passed on.
  frame->insertChild(node, ~0u);
  ASSERT_TRUE(node->setLoadAttribute(attribute.getPointer()));
  const OvFoundation::OvLoadAttribute* given = node->getLoadAttribute();
  ASSERT_NE(given, nullptr);
  EXPECT_EQ(given->mMaxNbObjects, 7);
  ASSERT_TRUE(given->hasProperty("WorldFrame"));
  const OvFoundation::OvField worldFrame = given->getPropertyValue("WorldFrame");
  // The type is checked before getValue(), which is asked for exactly this matrix type.
  ASSERT_TRUE(worldFrame.isOfType<OvFoundation::OvMat4<double>>());
  EXPECT_EQ(worldFrame.getValue<OvFoundation::OvMat4<double>>().getTranslation(), OvVec3<double>(1, 2, 3));
  frame->removeChild(*node, false);
  frame->destroy(true);
}

// The loader item with the hooks the resource manager calls open to the test.
class OvOpenCacheGroupLoaderItem : public OvCacheGroupLoaderItem
{
public:
  using OvCacheGroupLoaderItem::convertFromExpectedType;
  using OvCacheGroupLoaderItem::getExpectedType;

protected:
  // Protected, so that an item cannot be deleted from outside and ends through its reference
  // count, as the pointers in the test below do it.
  ~OvOpenCacheGroupLoaderItem() override = default;
};

// The loader item without any load: what it answers for a placeholder, and how it takes in
// what a file holds.
TEST_F(OvCacheGroupNodeTest, TheLoaderItemWrapsWhatAFileHoldsAsACacheGroup)
{
  OvFoundation::OvRCPointer<OvOpenCacheGroupLoaderItem> item(new OvOpenCacheGroupLoaderItem);
  EXPECT_EQ(item->getPriority(), 10);
  // The expected type is the general node and not the cache group, since a file may hold a node of
  // another kind, which is then wrapped.
  EXPECT_EQ(&item->getExpectedType(), &OvNodeInterface::getType());
  EXPECT_TRUE(item->canTimeout(true)) << "without data: the default given";
  EXPECT_FALSE(item->canTimeout(false));
  item->setLocalBound(box({1, 1, 1}, {1, 1, 1}));

  OvCacheGroupNode::setDefaultLoadingPriority(3);
  OvFoundation::OvRCPointer<OvOpenCacheGroupLoaderItem> later(new OvOpenCacheGroupLoaderItem);
  EXPECT_EQ(later->getPriority(), 3) << "an item takes the default of its time";
  // The default is shared by the whole program and other tests expect 10, so it is put back at
  // once.
  OvCacheGroupNode::setDefaultLoadingPriority(10);

  // Null when the data is no object wrapper, or when it holds something other than a cache group.
  auto nodeOf = [](OvGraphics::OvResourceCacheData* data) -> OvCacheGroupNode* {
    auto* wrapper = dynamic_cast<OvGraphics::OvObjectResourceCacheData*>(data);
    return wrapper != nullptr ? OvCacheGroupNode::cast(wrapper->editObject()) : nullptr;
  };
  OvCacheGroupNode* cached = OvCacheGroupNode::create();
  // Each wrapper comes with the reference a loader would take over: the test's.
  OvGraphics::OvResourceCacheData* asItIs = item->convertFromExpectedType(cached);
  EXPECT_EQ(nodeOf(asItIs), cached) << "a cache group is taken as it is";

  OvGroupNode* plain = OvGroupNode::create();
  OvGraphics::OvResourceCacheData* wrapped = item->convertFromExpectedType(plain);
  OvCacheGroupNode* holder = nodeOf(wrapped);
  ASSERT_NE(holder, nullptr);
  // Both pointers are brought to the common node type, so that they can be compared.
  EXPECT_NE(static_cast<OvNodeInterface*>(holder), static_cast<OvNodeInterface*>(plain));
  ASSERT_EQ(holder->getNbChildren(), 1u) << "any other node becomes the only child of a new cache group";
  EXPECT_EQ(holder->getChild(0), plain);
  EXPECT_EQ(holder->getResourceCacheData(), wrapped);

  // An object that is no node cannot stand in a scene, so the conversion must answer null, as it
  // does for a null object.
  OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> notANode(new OvFoundation::OvLoadAttribute);
  EXPECT_EQ(item->convertFromExpectedType(notANode.editPointer()), nullptr);
  EXPECT_EQ(item->convertFromExpectedType(nullptr), nullptr);
  // The groups let go of their wrappers, the new group ends its child, and the wrappers end
  // with the test's reference.
  holder->destroy(true);
  cached->destroy(true);
  for (OvGraphics::OvResourceCacheData* data : {asItIs, wrapped}) {
    data->removeReference();
    data->destroy(true);
  }
}

TEST_F(OvCacheGroupNodeTest, WholeObjectWritingIsRefusedForWhatIsNoCacheGroup)
{
  OvGroupNode* plain = OvGroupNode::create();
  const struct
  {
    const char* name;
    const OvFoundation::OvObject* object;
  } rows[] = {{"nothing", nullptr}, {"a plain group", plain}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::stringbuf buffer;
    {
      // The stream ends with this inner block, so anything it still held back would have reached
      // the buffer before the check.
      OvFoundation::OvK3TextStream stream(&buffer);
      EXPECT_FALSE(OvCacheGroupNode::writeObject(stream, row.object));
    }
    EXPECT_EQ(buffer.str(), "") << "nothing is written";
  }
  plain->destroy();
}

} // namespace OvCacheGroupNodeTestCases

namespace OvCacheGroupNodeTestCases {

// The debug proxy drawn on a 32 x 32 EGL device in clip space: a wire box over the node's
// bound, in blue; nothing while the switch is off.
TEST(OvCacheGroupProxyTest, TheProxyDrawsABlueBoxOnlyWhileSwitchedOn)
{
  OvGraphics::Testing::OvClipSpaceDevice device(32);
  ASSERT_NE(device.get(), nullptr);
  OvGraphics::OvGraphicsPipe* pipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(device.get());
  OvNodeRendererContext context;
  context.setGraphicsPipe(pipe);
  OvCacheGroupNode* node = OvCacheGroupNode::create();
  // In clip space the box spans -0.5 to 0.5, which on 32 pixels is 8 to 24. Pixel (16, 16)
  // therefore lies well inside the outline.
  node->setLocalBound(box({0, 0, 0}, {1, 1, 0}));
  // Clears, draws and counts, so that each call stands for one complete frame. The flush is needed
  // before the pixels are read, since rendering goes through the pipe.
  auto bluePixels = [&]() {
    device.clear();
    node->render(context);
    pipe->flush();
    unsigned blue = 0;
    for (unsigned y = 0; y < 32; ++y)
      for (unsigned x = 0; x < 32; ++x) {
        const OvGraphics::Testing::OvPixel pixel = device.pixel(x, y);
        // Wide limits instead of exact blue, to allow for small differences in the drawn colour.
        if (pixel[2] > 200 && pixel[0] < 60 && pixel[1] < 60)
          ++blue;
      }
    return blue;
  };
  EXPECT_EQ(bluePixels(), 0u) << "the switch is off at start";
  OvCacheGroupNode::setDebugProxyBoundEnabled(true);
  const unsigned first = bluePixels();
  EXPECT_GT(first, 0u);
  EXPECT_EQ(device.pixel(16, 16), (OvGraphics::Testing::OvPixel{0, 0, 0, 255})) << "a wire box: its inside stays clear";
  // An equal count shows that a second frame neither loses the box nor adds another beside it.
  EXPECT_EQ(bluePixels(), first) << "the same box again";
  node->setEnabled(false);
  EXPECT_EQ(bluePixels(), 0u) << "a disabled node draws nothing";
  // The switch belongs to the class and not to the node, so it must be off again for the tests
  // that expect it off.
  OvCacheGroupNode::setDebugProxyBoundEnabled(false);
  node->destroy();
  pipe->clear();
  context.setGraphicsPipe(nullptr);
}

} // namespace OvCacheGroupNodeTestCases
