/*
 * Tests how loading a stream reports its progress and obeys a request to cancel. The fixture
 * builds small trees of nodes, which a format's stream writes to memory or the IO manager writes
 * to a temporary file; each test then loads them while a recorder collects the reported values.
 * Some tests listen to the stream's own signal, others to the one the codecs share, and the load
 * runs on the test thread or on a second one. Written and loaded nodes alike enrol in one static
 * set, which teardown empties before it deletes their type.
 */
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvHasSlots.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "OvStartedFoundationTest.h"
#include "StreamPackage/OvCodec.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/OvKOCodec.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvThread.h"
#include "ObjectPackage/OvURL.h"
#include "SystemPackage/Tests/OvThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace OvFoundation {
namespace {

using namespace OvThreadTestSupport;

// A number, two children and a second number after them, written as named fields so that
// every format nests objects the same way. Children are not owned: every node alive is listed, and the test destroys
// them all.
class OvProgressNode : public OvObject
{
public:
  // The type's factory comes through here too, so nodes made by a load are listed and destroyed
  // like those the fixture builds.
  OvProgressNode() { msAlive.insert(this); }
  ~OvProgressNode() override { msAlive.erase(this); }

  const OvType& getObjectType() const override { return *msType; }

  static void initializeType()
  {
    if (msType)
      return;
    msType = new OvType("ProgressNode", OvObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvProgressNode; });
  }
  // The null pointer lets the next test's initializeType() create the type again. getObjectType()
  // dereferences it, so destroyAll() has to come first.
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  static void destroyAll()
  {
    // Destroying a node erases it from the set through the destructor, which would invalidate a
    // running iterator; the loop therefore takes the first element afresh each time, and ends only
    // because destroy() leads to that erasure.
    while (!msAlive.empty())
      (*msAlive.begin())->destroy();
  }

  inline static OvType* msType = nullptr;
  inline static std::set<OvProgressNode*> msAlive;
  int32_t mValue = 0;
  OvObject* mFirst = nullptr;
  OvObject* mSecond = nullptr;
  int32_t mTail = 0;

protected:
  // The order of version, base part and four fields is the order read() expects. A leaf has null
  // children, and these are written as fields too.
  OvStream& write(OvStream& stream) const override
  {
    static const std::string value = "value";
    static const std::string first = "first";
    static const std::string second = "second";
    static const std::string tail = "tail";
    stream.writeTypeVersion(*msType);
    OvObject::write(stream);
    stream.beginField(value);
    stream << mValue;
    stream.endField();
    stream.beginField(first);
    stream.writeObject(mFirst);
    stream.endField();
    stream.beginField(second);
    stream.writeObject(mSecond);
    stream.endField();
    // This value follows the children, so it comes back right only if the reader stands at the
    // correct place after reading or passing over them.
    stream.beginField(tail);
    stream << mTail;
    stream.endField();
    return stream;
  }
  // A field that is not found leaves its member at the default, 0 or null. endField() belongs only
  // to a field that readField() has opened.
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    OvObject::read(stream);
    if (stream.readField("value")) {
      stream >> mValue;
      stream.endField();
    }
    if (stream.readField("first")) {
      mFirst = stream.createObject(nullptr);
      stream.endField();
    }
    if (stream.readField("second")) {
      mSecond = stream.createObject(nullptr);
      stream.endField();
    }
    if (stream.readField("tail")) {
      stream >> mTail;
      stream.endField();
    }
    return stream;
  }
};

// Keeps the values a progress signal sends, in order of arrival. One recorder serves either a
// single stream's signal or the codecs' common one.
class OvProgressRecorder : public OvHasSlots
{
public:
  // The signal belongs to OvAsynchronous, not to OvStream, hence the cast. A failed ASSERT leaves
  // only this helper; the calling test goes on.
  void listen(OvStream& stream)
  {
    OvAsynchronous* asynchronous = dynamic_cast<OvAsynchronous*>(&stream);
    ASSERT_NE(asynchronous, nullptr);
    asynchronous->editProgressSignal().connect(
        OvSlot1<OvProgressRecorder, float>(this, &OvProgressRecorder::onProgress));
  }
  // The signal is a static member of OvCodec, so no particular codec or stream has to be named,
  // and the load may create its stream later.
  void listenToCodecs()
  {
    OvCodec::ovsignal_progressLoading.connect(
        OvSlot2<OvProgressRecorder, int, float>(this, &OvProgressRecorder::onLoading));
  }

  // The value is stored before the hook runs, so it is already recorded when a hook blocks. The
  // hook runs inside the emission, with the load held until it returns.
  void onProgress(float value)
  {
    mValues.push_back(value);
    if (mOnProgress)
      mOnProgress(value);
  }
  void onLoading(int id, float value)
  {
    mIds.push_back(id);
    mValues.push_back(value);
  }

  // Filled by onLoading() alone, in step with mValues: entry i of both comes from the same report.
  std::vector<int> mIds;
  std::vector<float> mValues;
  std::function<void(float)> mOnProgress;
};

// Pairs the file extension used for saving through the IO manager with a maker for direct use of
// the stream. The maker returns a new stream that the caller owns.
struct OvFormat
{
  const char* mExtension;
  std::function<OvStream*(std::streambuf*)> mMake;
};

// The list is built at the first call and lives on, so the loops may hold references to its
// elements.
const std::vector<OvFormat>& formats()
{
  static const std::vector<OvFormat> all = {
      {"koa", [](std::streambuf* buffer) -> OvStream* { return new OvK3TextStream(buffer); }},
      {"kob", [](std::streambuf* buffer) -> OvStream* { return new OvK3BinaryStream(buffer); }},
  };
  return all;
}

// Kept out of formats() because the tests looping over that list expect reports and cancellation.
const OvFormat cVersion4Text = {"ova", [](std::streambuf* buffer) -> OvStream* { return new OvK4TextStream(buffer); }};

const char* const cHeaderTag = "KOA_File_1.0";
// With two leaves per root this makes 180 objects, enough for many reports and for stopping a load
// well before its end.
const int cNbRoots = 60;

class OvStreamProgressTest : public Testing::OvStartedFoundationTest
{
protected:
  void SetUp() override
  {
    OvStartedFoundationTest::SetUp();
    OvProgressNode::initializeType();

    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-progress-XXXXXX";
    // mkdtemp() replaces the six X characters in place, so it needs the writable string, and the
    // final name is copied only afterwards.
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mRoot = pattern;

    // Roots numbered from 1, each with two leaves.
    for (int i = 1; i <= cNbRoots; ++i) {
      OvProgressNode* root = new OvProgressNode;
      // Numbering from 1 leaves 0 to mean a root whose value was never read. Root 7 holds 7 and a
      // tail of 70, a relation that can be checked after a partial load.
      root->mValue = i;
      root->mTail = 10 * i;
      root->mFirst = new OvProgressNode;
      root->mSecond = new OvProgressNode;
      mRoots.push_back(root);
    }
    // 60 roots with two leaves each give 180; a load that makes nothing must leave the count
    // there.
    mNbWritten = OvProgressNode::msAlive.size();
  }

  void TearDown() override
  {
    // Nodes go first, then their type, then what the base fixture started. The error code overload
    // below keeps a failed removal of the directory from throwing.
    OvProgressNode::destroyAll();
    OvProgressNode::finalizeType();
    OvStartedFoundationTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
  }

  std::vector<std::string> takeReports() { return mReports.take(); }

  // The text is taken while the stream still exists, so save() must have put everything into the
  // buffer by the time it returns. The buffer is declared first and so outlives the stream.
  std::string document(const OvFormat& format) const
  {
    std::stringbuf buffer;
    std::unique_ptr<OvStream> stream(format.mMake(&buffer));
    stream->save(cHeaderTag, mRoots);
    return buffer.str();
  }

  // EXPECT is used because ASSERT cannot appear in a function that returns a value; after a failed
  // save the URL is still returned and the test is marked as failed.
  OvURL saved(const OvFormat& format) const
  {
    OvURL url;
    url.fromLocalPath(mRoot + "/scene." + format.mExtension);
    EXPECT_TRUE(OvIOManager::get().saveObjects(url, mRoots, OvSaveAttribute::null()));
    return url;
  }

  // The roots read back whose number came through.
  static int countFilled(const std::vector<OvObject*>& objects)
  {
    int filled = 0;
    for (OvObject* object : objects) {
      // A null entry or an object of another class gives a null node here and counts as 0, as does
      // a root whose value was not read.
      const OvProgressNode* node = dynamic_cast<OvProgressNode*>(object);
      filled += node && node->mValue != 0 ? 1 : 0;
    }
    return filled;
  }

  std::string mRoot;
  std::vector<const OvObject*> mRoots;
  std::size_t mNbWritten = 0;
};

TEST_F(OvStreamProgressTest, aLoadOnTheMainThreadRelaysItsProgressThroughTheCodecsSignal)
{
  for (const OvFormat& format : formats()) {
    SCOPED_TRACE(format.mExtension);
    const OvURL url = saved(format);
    // Counted before the load, so that a connection left behind by it would show as a higher
    // number at the end.
    const uint32_t links = OvKOCodec::get().getSenderList().getNbElements();
    OvProgressRecorder recorder;
    recorder.listenToCodecs();
    std::vector<OvObject*> objects;
    EXPECT_EQ(OvIOManager::get().loadObjects(url, objects, OvLoadAttribute::null()), 0);
    EXPECT_EQ(countFilled(objects), cNbRoots);
    EXPECT_TRUE(takeReports().empty());

    // Step-wise reports in between, then the end, once.
    const std::vector<float>& values = recorder.mValues;
    ASSERT_GE(values.size(), 10u) << ::testing::PrintToString(values);
    // Each report carries the identifier 0, the same number that loadObjects() returned.
    EXPECT_EQ(recorder.mIds, std::vector<int>(values.size(), 0));
    EXPECT_EQ(values.back(), 1.0f);
    // The loop leaves out the last pair, since the end is reported however close the previous step
    // was: with 0.90, 0.96, 1.0 only the gap of 0.06 is checked. The bound sits just under 0.05 to
    // allow for float rounding.
    for (std::size_t i = 1; i + 1 < values.size(); ++i)
      EXPECT_GE(values[i] - values[i - 1], 0.0499f) << i << ": " << ::testing::PrintToString(values);
    EXPECT_LT(values[values.size() - 2], 1.0f);
    EXPECT_GE(values.front(), 0.0f);
    // The connection ended with the stream.
    EXPECT_EQ(OvKOCodec::get().getSenderList().getNbElements(), links);
  }
}

// Loads a file through the IO manager on a thread of its own.
class OvBackgroundLoad : public OvRunnable
{
public:
  explicit OvBackgroundLoad(const OvURL& url)
    : mURL(url)
  {
  }
  // The result and the objects are examined only after the thread has been joined.
  void run() override { mId = OvIOManager::get().loadObjects(mURL, mObjects, OvLoadAttribute::null()); }

  OvURL mURL;
  std::vector<OvObject*> mObjects;
  // Starts at a value other than the expected 0, so a run that never stored its result is noticed.
  std::atomic<int> mId{-2};
};

TEST_F(OvStreamProgressTest, aLoadOnAnotherThreadRelaysNothing)
{
  for (const OvFormat& format : formats()) {
    SCOPED_TRACE(format.mExtension);
    OvBackgroundLoad load(saved(format));
    OvProgressRecorder recorder;
    // The recorder is connected just as in the main thread test; only the thread of the load
    // differs, so silence here comes from that.
    recorder.listenToCodecs();
    OvThread thread(&load, "Background Load");
    ASSERT_TRUE(thread.start(0));
    ASSERT_TRUE(joinWithin(thread));
    EXPECT_EQ(load.mId, 0);
    EXPECT_EQ(countFilled(load.mObjects), cNbRoots);
    EXPECT_TRUE(recorder.mValues.empty()) << ::testing::PrintToString(recorder.mValues);
  }
}

TEST_F(OvStreamProgressTest, theProgressIsTheReadPositionOverTheSizeOfTheInput)
{
  for (const OvFormat& format : formats()) {
    SCOPED_TRACE(format.mExtension);
    std::stringbuf buffer(document(format));
    std::unique_ptr<OvStream> stream(format.mMake(&buffer));
    stream->setStep(0.25f);
    OvProgressRecorder recorder;
    recorder.listen(*stream);
    std::vector<float> positions;
    // The hook reads the position during the emission, before the load moves on, so positions[i]
    // belongs to values[i].
    recorder.mOnProgress = [&](float) { positions.push_back(stream->getCurrentProgress()); };
    std::vector<OvObject*> objects;
    EXPECT_TRUE(stream->load(cHeaderTag, objects, nullptr));
    EXPECT_EQ(countFilled(objects), cNbRoots);

    const std::vector<float>& values = recorder.mValues;
    ASSERT_GE(values.size(), 4u) << ::testing::PrintToString(values);
    EXPECT_EQ(values.back(), 1.0f);
    // The closing 1.0 is left out because it marks the end of the load and is checked on its own
    // above.
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
      EXPECT_EQ(values[i], positions[i]) << i;
      if (i > 0) {
        EXPECT_GE(values[i] - values[i - 1], 0.25f) << i << ": " << ::testing::PrintToString(values);
      }
    }
  }
}

TEST_F(OvStreamProgressTest, anEmptyInputHasNoProgress)
{
  for (const OvFormat& format : formats()) {
    SCOPED_TRACE(format.mExtension);
    std::stringbuf empty;
    std::unique_ptr<OvStream> stream(format.mMake(&empty));
    OvProgressRecorder recorder;
    recorder.listen(*stream);
    // Position over size would be 0/0 here. The expected outcome is a single report of 0, not a
    // NaN and not silence.
    stream->checkProgress();
    EXPECT_EQ(recorder.mValues, std::vector<float>{0.0f});
  }
}

TEST_F(OvStreamProgressTest, aLoadCancelledBeforeItStartsMakesNoObject)
{
  for (const OvFormat& format : formats()) {
    SCOPED_TRACE(format.mExtension);
    std::stringbuf buffer(document(format));
    std::unique_ptr<OvStream> stream(format.mMake(&buffer));
    OvProgressRecorder recorder;
    recorder.listen(*stream);
    EXPECT_FALSE(stream->hasToCancelLoading());
    stream->cancelLoading();
    EXPECT_TRUE(stream->hasToCancelLoading());
    std::vector<OvObject*> objects;
    // A cancelled load still returns true; only hasToCancelLoading() tells it from a complete one.
    EXPECT_TRUE(stream->load(cHeaderTag, objects, nullptr));
    EXPECT_TRUE(objects.empty());
    // Nothing made, nothing left over, nothing reported: not even the end.
    EXPECT_EQ(OvProgressNode::msAlive.size(), mNbWritten);
    EXPECT_TRUE(recorder.mValues.empty()) << ::testing::PrintToString(recorder.mValues);
    EXPECT_TRUE(takeReports().empty());
    EXPECT_TRUE(stream->hasToCancelLoading());
  }
}

// Loads a document on a thread of its own. At its progress report number `pause` past a
// third of the input it waits until the test thread has asked for cancellation: a report
// comes at the end of every other object or so, so successive numbers stop the load after a
// first child, a second child or a root.
class OvCancelledLoad : public OvRunnable
{
public:
  // The stream is built on mBuffer, so mBuffer has to stay declared before mStream: it is then
  // constructed earlier and destroyed later.
  OvCancelledLoad(const OvFormat& format, const std::string& document, int pause)
    : mBuffer(document)
    , mStream(format.mMake(&mBuffer))
  {
    // 180 objects take about 0.0056 of the input each on average, so a step of 0.01 is reached at
    // about every second object.
    mStream->setStep(0.01f);
    mRecorder.listen(*mStream);
    mRecorder.mOnProgress = [this, pause](float value) {
      // The counter moves only for reports from 0.33 on and before the pause. With pause 2, the
      // first two such reports pass and the third one stops the load.
      if (value < 0.33f || mHasPaused || mNbPastThird++ < pause)
        return;
      mPausedAt = value;
      mHasPaused = true;
      // This blocks the loading thread inside its own progress report, so reading cannot advance
      // before the request is in place.
      waitUntil([this] { return mIsCancelled.load(); });
    };
  }

  void run() override
  {
    mResult = mStream->load(cHeaderTag, mObjects, nullptr);
    mEndProgress = mStream->getCurrentProgress();
  }

  std::stringbuf mBuffer;
  std::unique_ptr<OvStream> mStream;
  OvProgressRecorder mRecorder;
  std::vector<OvObject*> mObjects;
  // A plain int is enough because only the loading thread touches it; the atomics below are shared
  // with the test thread.
  int mNbPastThird = 0;
  std::atomic<bool> mHasPaused{false};
  std::atomic<bool> mIsCancelled{false};
  std::atomic<float> mPausedAt{0.0f};
  std::atomic<float> mEndProgress{-1.0f};
  std::atomic<bool> mResult{false};
};

TEST_F(OvStreamProgressTest, aLoadCancelledFromAnotherThreadStopsAtTheNextObject)
{
  for (const OvFormat& format : formats()) {
    for (int pause = 0; pause < 6; ++pause) {
      SCOPED_TRACE(std::string(format.mExtension) + " after report " + std::to_string(pause));
      OvCancelledLoad load(format, document(format), pause);
      OvThread thread(&load, "Cancelled Load");
      ASSERT_TRUE(thread.start(0));
      ASSERT_TRUE(waitUntil([&] { return load.mHasPaused.load(); }));
      // The request must precede the flag that releases the load, or the load could run on, even
      // to its end, before being cancelled.
      load.mStream->cancelLoading();
      load.mIsCancelled = true;
      ASSERT_TRUE(joinWithin(thread));

      EXPECT_TRUE(load.mResult);
      EXPECT_TRUE(load.mStream->hasToCancelLoading());
      // Reading stopped about where the request was seen, and the end was not reported.
      EXPECT_LT(load.mEndProgress, load.mPausedAt + 0.05f);
      EXPECT_LT(load.mRecorder.mValues.back(), 1.0f) << ::testing::PrintToString(load.mRecorder.mValues);
      const int filled = countFilled(load.mObjects);
      // The pause falls soon after a third of the input, so 45 of 60 roots is a generous bound
      // that a load ignoring the request would still exceed.
      EXPECT_LT(filled, cNbRoots * 3 / 4);
      // A root whose children were passed over still reads what follows them from its own
      // place in the input.
      for (OvObject* object : load.mObjects) {
        const OvProgressNode* root = dynamic_cast<OvProgressNode*>(object);
        ASSERT_NE(root, nullptr);
        // A root that was made but not filled still has 0 here and says nothing about the
        // position, so it is passed over.
        if (root->mValue != 0) {
          EXPECT_EQ(root->mTail, 10 * root->mValue);
        }
      }
      // A valid file cut short by request is no damaged file.
      const std::vector<std::string> reports = takeReports();
      EXPECT_TRUE(reports.empty()) << ::testing::PrintToString(reports);
    }
  }
}

// A version-4 text document is read in one pass: it reports no progress and cannot be
// cancelled, and still loads whole.
TEST_F(OvStreamProgressTest, aVersion4TextLoadReportsNothingAndRunsToItsEnd)
{
  OvProgressRecorder recorder;
  recorder.listenToCodecs();
  std::vector<OvObject*> objects;
  EXPECT_EQ(OvIOManager::get().loadObjects(saved(cVersion4Text), objects, OvLoadAttribute::null()), 0);
  EXPECT_EQ(countFilled(objects), cNbRoots);
  EXPECT_TRUE(recorder.mValues.empty()) << ::testing::PrintToString(recorder.mValues);

  std::stringbuf buffer(document(cVersion4Text));
  std::unique_ptr<OvStream> stream(cVersion4Text.mMake(&buffer));
  // The second half goes to the stream itself, without codec or IO manager, to show that the
  // silence is the stream's own and not lost on the way.
  OvProgressRecorder direct;
  direct.listen(*stream);
  stream->cancelLoading();
  EXPECT_FALSE(stream->hasToCancelLoading());
  // Even an explicit check sends nothing, unlike in the formats above, where it reports at once.
  stream->checkProgress();
  std::vector<OvObject*> more;
  EXPECT_TRUE(stream->load(cHeaderTag, more, nullptr));
  EXPECT_EQ(countFilled(more), cNbRoots);
  EXPECT_TRUE(direct.mValues.empty());
  EXPECT_TRUE(takeReports().empty());
}

} // namespace
} // namespace OvFoundation
