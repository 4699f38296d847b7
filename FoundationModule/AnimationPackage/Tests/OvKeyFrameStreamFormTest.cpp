/*
 * Checks how key-frame controllers are written to and read from streams. A token stream shows the
 * exact items of a single key or a whole controller record; saving and loading through the K3
 * text, K3 binary and K4 text streams shows that keys, path and target survive. Further tests
 * damage the saved bytes and check that reading reports it and keeps just the keys read whole,
 * then play sequences of controllers again after loading and cloning. Loaded objects go into a set
 * that the fixture destroys in TearDown, before the base class ends.
 */
#include "OvControllerTestSupport.h"

#include "AnimationPackage/OvKeyFrameStreamForm.h"
#include "AnimationPackage/OvSequence.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvTokenStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace OvControllerTesting;

namespace {

enum OvFileFormat
{
  eK3Text,
  eK3Binary,
  eK4Text
};
// Loops over this list give each format the same checks; a format added to the enum has to be
// added here, and to the two functions below, which treat anything not K3 as K4 text.
const OvFileFormat cFileFormats[] = {eK3Text, eK3Binary, eK4Text};

const char* getHeaderTag(OvFileFormat format)
{
  return format == eK3Text ? "K3A_File_1.0" : format == eK3Binary ? "KOB_File_1.0" : "K4A_File_1.0";
}

// The stream works on a buffer it does not own, so the caller keeps the buffer alive until the
// stream is gone.
std::unique_ptr<OvStream> makeStream(OvFileFormat format, std::streambuf* buffer)
{
  if (format == eK3Text)
    return std::make_unique<OvK3TextStream>(buffer);
  if (format == eK3Binary)
    return std::make_unique<OvK3BinaryStream>(buffer);
  return std::make_unique<OvK4TextStream>(buffer);
}

// The text holds one token per item, marked by the operator that wrote it: an int key at time 1
// with value -7 gives "f:1 , i:-7 ;". A wrong operator shows even where the number is the same.
template <class KeyT> std::string written(const KeyT& key)
{
  OvTokenStream stream;
  writeKeyFrame(stream, key);
  return stream.getText();
}

std::string writtenRecord(const OvObject& object)
{
  OvTokenStream stream;
  object.writeWrapper(stream);
  return stream.getText();
}

// Values are compared exactly, with no tolerance, as a file has to give back the very same number.
// The comparison takes -0 and 0 as equal. Key kinds with more fields have overloads of their own,
// because time and value alone would let a lost tangent or tension pass.
template <class T, class TimeT> bool sameKey(const OvBaseKeyFrame<T, TimeT>& a, const OvBaseKeyFrame<T, TimeT>& b)
{
  return a.mTime == b.mTime && a.mValue == b.mValue;
}
template <class T, class TimeT> bool sameKey(const OvCubicKey<T, TimeT>& a, const OvCubicKey<T, TimeT>& b)
{
  return a.mTime == b.mTime && a.mValue == b.mValue && a.mTangent == b.mTangent;
}
template <class T, class TimeT> bool sameKey(const OvKochanekKey<T, TimeT>& a, const OvKochanekKey<T, TimeT>& b)
{
  return a.mTime == b.mTime && a.mValue == b.mValue && a.mTension == b.mTension && a.mContinuity == b.mContinuity &&
         a.mBias == b.mBias;
}

template <class KeyT> void expectReadsBack(const KeyT& key)
{
  OvTokenStream stream;
  stream.setText(written(key));
  // Starts from a default key, so a field the reader skips shows as a difference from any key
  // whose field is not the default.
  KeyT read;
  EXPECT_TRUE(readKeyFrame(stream, read)) << "the last element separator was there";
  EXPECT_TRUE(sameKey(key, read));
  EXPECT_EQ(0u, stream.mMismatches) << "each item is read with the operator it was written with";
  // Nothing may be left over, or the next key of an array would start in the middle of this one.
  EXPECT_EQ("", stream.peek());
}

class OvKeyFrameStreamFormTest : public OvControllerTestBase
{
protected:
  void TearDown() override
  {
    for (OvObject* object : mRead)
      object->destroy();
    OvControllerTestBase::TearDown();
  }

  // Saves the probe and the controller in one of the object file formats and loads them
  // back; the controller read.
  template <class Controller> Controller* saveAndLoad(OvFileFormat format, const Controller& controller)
  {
    // The probe is saved along with the controller and before it, so the target is in the file and
    // comes back as loaded[0].
    const std::vector<const OvObject*> objects = {&mProbe, &controller};
    std::stringbuf buffer;
    {
      std::unique_ptr<OvStream> stream = makeStream(format, &buffer);
      EXPECT_TRUE(stream->save(getHeaderTag(format), objects));
    }
    std::stringbuf input(buffer.str());
    std::vector<OvObject*> loaded;
    {
      std::unique_ptr<OvStream> stream = makeStream(format, &input);
      EXPECT_TRUE(stream->load(getHeaderTag(format), loaded, nullptr)) << buffer.str();
    }
    // Done before any check on the count, so that the objects are freed in TearDown even when the
    // load gave too few or too many.
    mRead.insert(loaded.begin(), loaded.end());
    if (loaded.size() != 2)
      return nullptr;
    EXPECT_NE(&mProbe, loaded[0]);
    // The target has to be linked to the probe that was loaded, not to the one in memory that was
    // saved.
    EXPECT_EQ(loaded[0], Controller::cast(loaded[1])->getTarget());
    return Controller::cast(loaded[1]);
  }

  // Writes a controller with these keys, in this stored order, through both encodings and
  // compares the keys read back.
  template <class E> void expectRoundTrip(const std::vector<typename E::KeyType>& keys)
  {
    typedef OvKeyFrameController<E> Controller;
    // The keys stay in the order given: they are compared by index below, so a writer or reader
    // that sorted them would fail.
    const Controller controller(&mProbe, "Intensity", new E(keys));
    for (OvFileFormat format : cFileFormats) {
      SCOPED_TRACE(std::string(Controller::getType().getName()) + " " + getHeaderTag(format));
      const Controller* read = saveAndLoad(format, controller);
      ASSERT_NE(nullptr, read);
      ASSERT_NE(nullptr, read->getEvaluator());
      const auto& readKeys = read->getEvaluator()->getKeyFrames();
      // ASSERT ends the function on a wrong count, which keeps the index below within both lists.
      ASSERT_EQ(keys.size(), readKeys.size());
      for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(sameKey(keys[i], readKeys[i])) << "key " << i;
      EXPECT_NE(nullptr, read->getTarget());
      EXPECT_EQ("Intensity", read->getAttributeName());
    }
  }

  OvAnimatedProbe mProbe;
  // Holds what TearDown has to destroy; being a set, it keeps a pointer inserted twice from being
  // destroyed twice.
  std::set<OvObject*> mRead;
};

} // namespace

TEST_F(OvKeyFrameStreamFormTest, EachKeyRecordIsTheTimeTheValueAndItsParametersInOrder)
{
  struct Case
  {
    const char* name;
    std::string text;
    const char* expected;
  };
  // A comma follows the time and parts the components, and a semicolon ends the value and each
  // parameter. A Kochanek key thus has four semicolons, a cubic key two and a plain key one, and
  // these are the elements an array counts. Parameters left out of the constructor are written as
  // 0, not skipped.
  const std::vector<Case> cases = {
      {"Kochanek OvVec3f", written(OvKochanekKey<OvVec3<float>, float>(2.0f, {1.0f, 2.0f, 3.0f}, 0.5f, 0.0f, 0.0f)),
       "f:2 , ( f:1 , f:2 , f:3 ) ; f:0.5 ; f:0 ; f:0 ;"},
      {"Kochanek float", written(OvKochanekKey<float, float>(1.0f, 3.0f, 0.5f, 0.0f, -0.5f)),
       "f:1 , f:3 ; f:0.5 ; f:0 ; f:-0.5 ;"},
      {"Kochanek double: a float time, a double value", written(OvKochanekKey<double, float>(1.0f, 3.0, 0.5f)),
       "f:1 , d:3 ; f:0.5 ; f:0 ; f:0 ;"},
      {"Kochanek colour", written(OvKochanekKey<OvColor, float>(1.0f, OvColor(1.0f, 0.5f, 0.0f, 1.0f))),
       "f:1 , color:1/0.5/0/1 ; f:0 ; f:0 ; f:0 ;"},
      {"cubic OvVec3f", written(OvCubicKey<OvVec3<float>, float>(1.0f, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f})),
       "f:1 , ( f:1 , f:2 , f:3 ) ; ( f:4 , f:5 , f:6 ) ;"},
      {"cubic OvVec2f", written(OvCubicKey<OvVec2<float>, float>(1.0f, {1.0f, 2.0f}, {3.0f, 4.0f})),
       "f:1 , ( f:1 , f:2 ) ; ( f:3 , f:4 ) ;"},
      {"cubic double", written(OvCubicKey<double, float>(0.5f, 1.0, -1.0)), "f:0.5 , d:1 ; d:-1 ;"},
      {"step bool", written(OvBaseKeyFrame<bool, float>(0.0f, true)), "f:0 , b:1 ;"},
      {"step int", written(OvBaseKeyFrame<int, float>(1.0f, -7)), "f:1 , i:-7 ;"},
      {"linear colour", written(OvBaseKeyFrame<OvColor, float>(2.0f, OvColor(0.0f, 0.25f, 1.0f, 0.5f))),
       "f:2 , color:0/0.25/1/0.5 ;"},
      {"slerp OvQuatf", written(OvBaseKeyFrame<OvQuat<float>, float>(1.0f, {1.0f, 2.0f, 3.0f, 4.0f})),
       "f:1 , ( f:1 , f:2 , f:3 , f:4 ) ;"},
      {"step OvQuatd", written(OvBaseKeyFrame<OvQuat<double>, float>(1.0f, {1.0, 2.0, 3.0, 4.0})),
       "f:1 , ( d:1 , d:2 , d:3 , d:4 ) ;"},
      {"linear OvVec3d", written(OvBaseKeyFrame<OvVec3<double>, float>(1.0f, {1.0, 2.0, 3.0})),
       "f:1 , ( d:1 , d:2 , d:3 ) ;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, c.text) << c.name;
}

TEST_F(OvKeyFrameStreamFormTest, EachKeyRecordReadsBackWithTheOperatorsItWasWrittenWith)
{
  expectReadsBack(OvKochanekKey<OvVec3<float>, float>(2.0f, {1.0f, 2.0f, 3.0f}, 0.5f, 0.0f, 0.0f));
  expectReadsBack(OvKochanekKey<OvVec3<double>, float>(2.0f, {0.1, 0.2, 0.3}, 0.5f, 0.25f, -1.0f));
  // The time 0.1f and the value 0.1 are different numbers, so mixing up the float and the double
  // operator would show here.
  expectReadsBack(OvKochanekKey<double, float>(0.1f, 0.1, 1.0f, 2.0f, 3.0f));
  expectReadsBack(OvKochanekKey<OvColor, float>(1.0f, OvColor(1.0f, 0.5f, 0.0f, 1.0f), 0.5f));
  expectReadsBack(OvCubicKey<OvVec2<float>, float>(1.0f, {1.0f, 2.0f}, {3.0f, 4.0f}));
  expectReadsBack(OvCubicKey<OvVec3<float>, float>(1.0f, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}));
  expectReadsBack(OvBaseKeyFrame<bool, float>(3.0f, true));
  expectReadsBack(OvBaseKeyFrame<OvQuat<float>, float>(1.0f, {0.0f, 0.0f, 0.6f, 0.8f}));
}

TEST_F(OvKeyFrameStreamFormTest, AReaderThatMeetsTheEndOfTheArrayStillStoresEveryField)
{
  OvTokenStream stream;
  // The text stops before the semicolon after the bias. The false answer therefore means that the
  // array has ended, not that the key is incomplete, and a caller must not drop the key for it.
  stream.setText("f:2 , ( f:1 , f:2 , f:3 ) ; f:0.5 ; f:0.25 ; f:-1");
  OvKochanekKey<OvVec3<float>, float> key;
  EXPECT_FALSE(readKeyFrame(stream, key)) << "the answer of the last element separator";
  EXPECT_TRUE(sameKey(OvKochanekKey<OvVec3<float>, float>(2.0f, {1.0f, 2.0f, 3.0f}, 0.5f, 0.25f, -1.0f), key));
}

TEST_F(OvKeyFrameStreamFormTest, AControllerWritesItsBaseFieldsThenTheKeysInsideEvaluatorAndKeyFrames)
{
  const OvFloatLinearController linear(nullptr, "", new OvLinearEvaluator<float, float>({{0.0f, 1.0f}, {2.0f, 5.0f}}));
  // The base fields come first, a missing target is written as null and an empty name as a bare q:
  // token. Each semicolon closes an element, so these two plain keys follow each other with
  // nothing else between them.
  EXPECT_EQ("version version <enabled b:1 > <target null > <name q: > "
            "<evaluator <keyFrames f:0 , f:1 ; f:2 , f:5 ; > >",
            writtenRecord(linear));

  OvFloatKochanekController kochanek(nullptr, "Intensity",
                                     new OvKochanekEvaluator<float, float>({{1.0f, 3.0f, 0.5f, 0.0f, -0.5f}}));
  kochanek.stop();
  EXPECT_EQ("version version <enabled b:0 > <target null > <name q:Intensity > "
            "<evaluator <keyFrames f:1 , f:3 ; f:0.5 ; f:0 ; f:-0.5 ; > >",
            writtenRecord(kochanek));

  // Keys go out in stored order, unsorted.
  const OvVec3fCubicController cubic(
      nullptr, "",
      new OvCubicEvaluator<OvVec3<float>, float>(
          {{3.0f, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 1.0f}}, {1.0f, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}}));
  EXPECT_EQ("version version <enabled b:1 > <target null > <name q: > <evaluator <keyFrames "
            "f:3 , ( f:1 , f:2 , f:3 ) ; ( f:0 , f:0 , f:1 ) ; f:1 , ( f:0 , f:0 , f:0 ) ; ( f:1 , f:0 , f:0 ) ; > >",
            writtenRecord(cubic));

  // Without an evaluator the key list is empty.
  EXPECT_EQ("version version <enabled b:1 > <target null > <name q: > <evaluator <keyFrames > >",
            writtenRecord(OvFloatLinearController()));
}

TEST_F(OvKeyFrameStreamFormTest, ARecordWithoutEvaluatorKeepsTheKeysAndAnEmptyOneReplacesThem)
{
  OvFloatLinearController controller(&mProbe, "Position", new OvLinearEvaluator<float, float>({{1.0f, 2.0f}}));
  // Kept to check that a record without an evaluator leaves the same object in place, not a copy
  // with equal keys.
  const auto* held = controller.getEvaluator();

  OvTokenStream stream;
  stream.setText("version version <enabled b:0 > <name q:Intensity >");
  controller.readWrapper(stream);
  EXPECT_EQ(0u, stream.mMismatches);
  EXPECT_EQ(held, controller.getEvaluator());
  EXPECT_EQ(1u, controller.getEvaluator()->getNbKeyFrames());
  EXPECT_FALSE(controller.isEnabled());
  EXPECT_FALSE(controller.hasTarget()) << "a record without target clears it";
  EXPECT_EQ("Intensity", controller.getAttributeName());

  // The evaluator is there but holds no key frames, which counts as an empty list: the key held
  // until now goes. Whether the controller keeps its evaluator object is left open; it must only
  // have one.
  stream.setText("version version <evaluator >");
  controller.readWrapper(stream);
  EXPECT_EQ(0u, stream.mMismatches);
  ASSERT_NE(nullptr, controller.getEvaluator());
  EXPECT_EQ(0u, controller.getEvaluator()->getNbKeyFrames());
  EXPECT_EQ(OvVec2<float>(-1.0f, -1.0f), controller.getTimeRange());
  EXPECT_EQ("", stream.peek());
}

TEST_F(OvKeyFrameStreamFormTest, ControllersOfEveryKeyRecordRoundTripThroughEveryObjectFileFormat)
{
  // Stored with the later key first. The float 0.1f is not exactly 0.1, so a text file needs
  // enough digits to lead back to the same float.
  expectRoundTrip<OvLinearEvaluator<float, float>>({{2.0f, 5.0f}, {0.0f, 0.1f}});
  expectRoundTrip<OvLinearEvaluator<OvColor, float>>({{0.0f, OvColor(0.1f, 0.2f, 0.3f, 0.4f)}});
  // 1e300 lies beyond the range of a float, so a value that passed through one on its way would
  // come back infinite.
  expectRoundTrip<OvLinearEvaluator<OvVec3<double>, float>>({{0.5f, {0.1, -2.0, 1e300}}});
  expectRoundTrip<OvStepEvaluator<bool, float>>({{0.0f, true}, {1.0f, false}, {2.0f, true}});
  // 2147483647 is the largest 32-bit int; passed through a float it would be rounded to
  // 2147483648.
  expectRoundTrip<OvStepEvaluator<int, float>>({{0.0f, -3}, {1.0f, 2147483647}});
  expectRoundTrip<OvStepEvaluator<OvQuat<double>, float>>({{1.0f, {0.1, 0.2, 0.3, 0.9}}});
  expectRoundTrip<OvQuaternionSlerpEvaluator<float, float>>(
      {{0.0f, {0.0f, 0.0f, 0.0f, 1.0f}}, {1.0f, {0.0f, 0.6f, 0.0f, 0.8f}}});
  expectRoundTrip<OvCircularEvaluator<double, float>>({{0.25f, 3.0}, {0.75f, -3.0}});
  expectRoundTrip<OvCubicEvaluator<double, float>>({{0.0f, 1.0, 0.5}, {1.0f, 2.0, -0.5}});
  expectRoundTrip<OvCubicEvaluator<OvVec2<float>, float>>({{0.0f, {1.0f, 2.0f}, {3.0f, 4.0f}}});
  expectRoundTrip<OvCubicEvaluator<OvVec3<float>, float>>(
      {{1.0f, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}}, {0.0f, {0.1f, 0.2f, 0.3f}, {0.0f, 0.0f, 0.0f}}});
  // The second key names no parameters, so its defaults have to survive as well.
  expectRoundTrip<OvKochanekEvaluator<float, float>>({{1.0f, 3.0f, 0.5f, 0.0f, -0.5f}, {2.0f, 4.0f}});
  expectRoundTrip<OvKochanekEvaluator<OvVec2<float>, float>>({{1.0f, {1.0f, 2.0f}, 0.1f, 0.2f, 0.3f}});
  expectRoundTrip<OvKochanekEvaluator<OvVec3<double>, float>>({{1.0f, {1.0, 2.0, 3.0}, 0.5f, 0.0f, 0.0f}});
  expectRoundTrip<OvKochanekEvaluator<OvColor, float>>({{1.0f, OvColor(1.0f, 0.0f, 0.5f, 1.0f), -0.5f, 1.0f, 0.0f}});
  expectRoundTrip<OvLinearEvaluator<double, float>>({{0.0f, 0.1}, {1.0f, -1e-300}});
  expectRoundTrip<OvLinearEvaluator<OvVec2<float>, float>>({{0.0f, {0.1f, -0.2f}}, {1.0f, {3e38f, 1e-38f}}});
  expectRoundTrip<OvLinearEvaluator<OvVec3<float>, float>>(
      {{0.25f, {0.1f, 0.2f, 0.3f}}, {0.125f, {-1.0f, 0.0f, 2.0f}}});
  expectRoundTrip<OvStepEvaluator<float, float>>({{0.0f, 1.0f / 3.0f}, {-1.0f, 2.0f}});
  expectRoundTrip<OvStepEvaluator<double, float>>({{0.0f, 1.0 / 3.0}});
  expectRoundTrip<OvStepEvaluator<OvVec2<float>, float>>({{1.0f, {0.1f, 0.2f}}});
  // Two keys at the same time are both kept, in their order.
  expectRoundTrip<OvStepEvaluator<OvVec3<float>, float>>({{1.0f, {0.1f, 0.2f, 0.3f}}, {1.0f, {1.0f, 2.0f, 3.0f}}});
  expectRoundTrip<OvStepEvaluator<OvQuat<float>, float>>({{1.0f, {0.1f, 0.2f, 0.3f, 0.9f}}});
  expectRoundTrip<OvQuaternionSlerpEvaluator<double, float>>(
      {{0.0f, {0.0, 0.0, 0.0, 1.0}}, {2.0f, {0.0, 0.6, 0.0, 0.8}}});
  expectRoundTrip<OvCircularEvaluator<float, float>>({{0.0f, 3.1415927f}, {1.0f, -3.0f}});
  expectRoundTrip<OvCubicEvaluator<float, float>>({{0.0f, 1.0f, 0.5f}, {1.0f, 2.0f, -0.5f}});
  expectRoundTrip<OvKochanekEvaluator<double, float>>({{1.0f, 0.1, -1.0f, 1.0f, -1.0f}, {2.0f, 1e300, 1e30f}});
  expectRoundTrip<OvKochanekEvaluator<OvVec3<float>, float>>({{1.0f, {1.0f, 2.0f, 3.0f}, 0.5f, 0.0f, 0.0f}});
  // An empty array reads back as an evaluator without keys.
  expectRoundTrip<OvLinearEvaluator<float, float>>({});
  // Infinite values need a form in the text formats that the reader takes back as a number, sign
  // included.
  expectRoundTrip<OvLinearEvaluator<float, float>>(
      {{0.0f, std::numeric_limits<float>::infinity()}, {1.0f, -std::numeric_limits<float>::infinity()}});
  // The smallest positive and the largest float mark the ends of the range; 1e-45f is denormal, so
  // flushing it to 0 would fail the comparison.
  expectRoundTrip<OvLinearEvaluator<float, float>>({{0.0f, 1e-45f}, {1.0f, -0.0f}, {2.0f, 3.4028235e38f}});
  expectRoundTrip<OvLinearEvaluator<double, float>>(
      {{0.0f, 4.9e-324}, {1.0f, 1.7976931348623157e308}, {2.0f, std::numeric_limits<double>::infinity()}});
  expectRoundTrip<OvKochanekEvaluator<float, float>>({{1e-45f, 1.0f, 3.4028235e38f, -3.4028235e38f, 1e-45f}});
}

TEST_F(OvKeyFrameStreamFormTest, AControllerWithoutEvaluatorReadsBackWithAnEmptyOne)
{
  // A null evaluator does not survive the trip: the record has an empty key list, from which the
  // reader makes an evaluator without keys.
  const OvFloatLinearController controller(&mProbe, "Intensity", nullptr);
  for (OvFileFormat format : cFileFormats) {
    SCOPED_TRACE(getHeaderTag(format));
    const OvFloatLinearController* read = saveAndLoad(format, controller);
    ASSERT_NE(nullptr, read);
    ASSERT_NE(nullptr, read->getEvaluator());
    EXPECT_EQ(0u, read->getEvaluator()->getNbKeyFrames());
    EXPECT_EQ("Intensity", read->getAttributeName());
    EXPECT_EQ(OvVec2<float>(-1.0f, -1.0f), read->getTimeRange());
  }
}

// A bad number among the keys of a text record is reported and not consumed: the keys end
// there, instead of the same item being read again forever.
TEST_F(OvKeyFrameStreamFormTest, ABadNumberAmongTheKeysEndsThem)
{
  // The time of the second key, 7.25, differs from the other numbers, so the search below finds
  // that key.
  const OvFloatLinearController controller(&mProbe, "Intensity",
                                           new OvLinearEvaluator<float, float>({{1.5f, 2.5f}, {7.25f, 9.5f}}));
  std::stringbuf buffer;
  {
    OvK3TextStream stream(&buffer);
    ASSERT_TRUE(stream.save("K3A_File_1.0", {&mProbe, &controller}));
  }
  std::string text = buffer.str();
  const std::size_t second = text.find("7.25");
  ASSERT_NE(second, std::string::npos) << text;
  text.replace(second, 4, "bad");
  std::stringbuf input(text);
  std::vector<OvObject*> loaded;
  OvK3TextStream stream(&input);
  stream.load("K3A_File_1.0", loaded, nullptr);
  mRead.insert(loaded.begin(), loaded.end());
  ASSERT_EQ(2u, loaded.size());
  const OvFloatLinearController* read = OvFloatLinearController::cast(loaded[1]);
  ASSERT_NE(nullptr, read);
  ASSERT_NE(nullptr, read->getEvaluator());
  // The first key, read before the bad number, stays; the second is dropped whole, its value 9.5
  // included.
  ASSERT_EQ(1u, read->getEvaluator()->getNbKeyFrames());
  EXPECT_EQ(1.5f, read->getEvaluator()->getKeyFrames()[0].mTime);
}

// Damaged records: whatever the damage, it is reported, and the controller read holds only
// keys that were read whole, each equal to the key that was written.
TEST_F(OvKeyFrameStreamFormTest, DamagedKeyRecordsAreReportedAndNoKeyIsReadHalf)
{
  typedef OvKochanekEvaluator<OvVec3<float>, float> E;
  typedef OvKeyFrameController<E> Controller;
  // The numbers differ from one another, so a search finds one particular field, and each is exact
  // in binary, so that text and bytes hold the same value.
  const std::vector<E::KeyType> keys = {{1.5f, {2.5f, 3.5f, 4.5f}, 0.25f, 0.125f, 0.0625f},
                                        {7.25f, {8.5f, 9.5f, 10.5f}, 0.375f, 0.75f, 0.875f}};
  const Controller controller(&mProbe, "Intensity", new E(keys));
  // Saved after the damaged one in text files, and read whole.
  const OvFloatLinearController after(&mProbe, "Intensity",
                                      new OvLinearEvaluator<float, float>({{0.5f, 1.25f}, {2.0f, 3.5f}}));
  // The controller saved after the damaged one comes third, with both its keys.
  auto expectTheControllerAfterWhole = [&](const std::vector<OvObject*>& loaded) {
    // An ASSERT in a lambda leaves only the lambda, so the loop goes on with its next case after a
    // failure.
    ASSERT_EQ(3u, loaded.size());
    const OvFloatLinearController* next = OvFloatLinearController::cast(loaded[2]);
    ASSERT_NE(nullptr, next);
    ASSERT_NE(nullptr, next->getEvaluator());
    const auto& nextKeys = next->getEvaluator()->getKeyFrames();
    ASSERT_EQ(2u, nextKeys.size());
    EXPECT_TRUE(sameKey(after.getEvaluator()->getKeyFrame(0), nextKeys[0]));
    EXPECT_TRUE(sameKey(after.getEvaluator()->getKeyFrame(1), nextKeys[1]));
  };
  auto expectWholeKeys = [&](const std::vector<OvObject*>& loaded, const std::string& damaged) {
    for (OvObject* object : loaded) {
      const Controller* read = Controller::cast(object);
      if (read == nullptr || read->getEvaluator() == nullptr)
        continue;
      const auto& readKeys = read->getEvaluator()->getKeyFrames();
      // Fewer keys than written are allowed, but those read have to be the first ones in order;
      // more would run past the end of keys.
      ASSERT_LE(readKeys.size(), keys.size());
      for (size_t i = 0; i < readKeys.size(); ++i)
        EXPECT_TRUE(sameKey(keys[i], readKeys[i])) << "key " << i << " of " << damaged;
    }
  };

  // A binary file cut inside the second key, at one of its numbers.
  std::stringbuf binaryBuffer;
  {
    OvK3BinaryStream stream(&binaryBuffer);
    ASSERT_TRUE(stream.save("KOB_File_1.0", {&mProbe, &controller}));
  }
  const std::string binary = binaryBuffer.str();
  // First and last component of the second key's value, then its continuity and its bias, so cuts
  // fall within the value as well as among the parameters.
  for (float number : {8.5f, 10.5f, 0.75f, 0.875f}) {
    SCOPED_TRACE(number);
    // The bytes of the float in memory are searched for in the file, which works only where both
    // use the same byte order.
    const std::string bytes(reinterpret_cast<const char*>(&number), sizeof(number));
    const std::size_t at = binary.find(bytes);
    ASSERT_NE(at, std::string::npos);
    // One cut drops the number entirely, the other leaves two of its four bytes.
    for (std::size_t cut : {at, at + 2}) {
      std::stringbuf input(binary.substr(0, cut));
      std::vector<OvObject*> loaded;
      OvK3BinaryStream stream(&input);
      stream.load("KOB_File_1.0", loaded, nullptr);
      mRead.insert(loaded.begin(), loaded.end());
      EXPECT_FALSE(takeReports().empty());
      expectWholeKeys(loaded, "the binary file");
    }
  }

  // A binary file whose element count of the key array is not the one written (eight, two
  // keys of four elements), with a controller saved after it: no key is made of the
  // elements that follow the array, and the controller after it reads whole.
  std::stringbuf countedBuffer;
  {
    OvK3BinaryStream stream(&countedBuffer);
    ASSERT_TRUE(stream.save("KOB_File_1.0", {&mProbe, &controller, &after}));
  }
  const std::string counted = countedBuffer.str();
  const float firstTime = keys[0].mTime;
  // The count sits in the four bytes just before the time of the first key. If the layout
  // differed, the check for 8 below would stop the test before any byte is overwritten.
  const std::size_t countAt = counted.find(std::string(reinterpret_cast<const char*>(&firstTime), 4)) - 4;
  uint32_t written = 0;
  std::memcpy(&written, counted.data() + countAt, 4);
  ASSERT_EQ(8u, written);
  struct CountCase
  {
    uint32_t count;
    unsigned keys; // the keys read whole
  };
  // Counts past the input are refused by the stream before any key is read; counts past
  // the controller's own bytes end at its last key.
  const std::vector<CountCase> counts = {{1, 0},  {3, 0},  {5, 1},          {7, 1},         {9, 2},
                                         {12, 2}, {40, 2}, {0x7FFFFFFF, 0}, {0xFFFFFFFF, 0}};
  // Four elements make a key, so the keys read whole are count / 4, but no more than the 2
  // written: 3 gives 0, 7 gives 1 and 40 gives 2. The two huge counts are refused outright and
  // give 0.
  for (const CountCase& c : counts) {
    const uint32_t count = c.count;
    SCOPED_TRACE(count);
    std::string damaged = counted;
    // Only the count changes; the file keeps its length and its key bytes, so what follows the
    // array is still where the writer put it.
    std::memcpy(&damaged[countAt], &count, 4);
    std::stringbuf input(damaged);
    std::vector<OvObject*> loaded;
    OvK3BinaryStream stream(&input);
    stream.load("KOB_File_1.0", loaded, nullptr);
    mRead.insert(loaded.begin(), loaded.end());
    EXPECT_FALSE(takeReports().empty());
    expectWholeKeys(loaded, "the binary file");
    ASSERT_LE(2u, loaded.size());
    const Controller* read = Controller::cast(loaded[1]);
    ASSERT_NE(nullptr, read);
    ASSERT_NE(nullptr, read->getEvaluator());
    EXPECT_EQ(c.keys, read->getEvaluator()->getNbKeyFrames()) << "the keys the count holds whole";
    expectTheControllerAfterWhole(loaded);
  }

  std::stringbuf buffer;
  {
    OvK3TextStream stream(&buffer);
    ASSERT_TRUE(stream.save("K3A_File_1.0", {&mProbe, &controller, &after}));
  }
  const std::string text = buffer.str();
  struct Case
  {
    const char* name;
    const char* found;
    const char* replacement;
    bool cut;
  };
  // A comma is also a separator of the format, so "9,x" gives a valid 9 before the bad item.
  // Erasing from "0.75" keeps the key's value and tension but loses its continuity and bias, so
  // the key does not count.
  const std::vector<Case> cases = {
      {"a bad time", "7.25", "x.25", false},          {"a bad component", "9.5", "9,x", false},
      {"a bad tension", "0.375", "0.3?5", false},     {"a bad bias", "0.875", "zero", false},
      {"a file cut inside a value", "9.5", "", true}, {"a file cut inside the parameters", "0.75", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string damaged = text;
    // The first match lies in the controller to be damaged, because the other one is saved behind
    // it.
    const std::size_t at = damaged.find(c.found);
    ASSERT_NE(at, std::string::npos) << text;
    if (c.cut)
      damaged.erase(at);
    else
      damaged.replace(at, std::string(c.found).size(), c.replacement);
    std::stringbuf input(damaged);
    std::vector<OvObject*> loaded;
    OvK3TextStream stream(&input);
    stream.load("K3A_File_1.0", loaded, nullptr);
    mRead.insert(loaded.begin(), loaded.end());
    EXPECT_FALSE(takeReports().empty()) << damaged;
    expectWholeKeys(loaded, damaged);
    // A cut also takes away the controller saved behind, so there is nothing whole to look for
    // after it.
    if (c.cut)
      continue;
    expectTheControllerAfterWhole(loaded);
  }
}

// Adds the sequence class to the fixture, registered after the base set-up and finalised before
// the base tear-down.
class OvKeyFrameSequenceStreamTest : public OvKeyFrameStreamFormTest
{
protected:
  void SetUp() override
  {
    OvKeyFrameStreamFormTest::SetUp();
    OvSequence::initializeClass();
  }
  void TearDown() override
  {
    // The sequences go while their class is still there.
    for (OvObject* object : mRead)
      object->destroy();
    // The base TearDown walks the same set, so it has to be empty or the objects would be
    // destroyed a second time.
    mRead.clear();
    OvSequence::finalizeClass();
    OvKeyFrameStreamFormTest::TearDown();
  }
};

// A sequence of key-frame controllers saved and loaded again, or cloned, plays the same
// animation: every attribute takes the same values at the same global times.
TEST_F(OvKeyFrameSequenceStreamTest, ASequenceOfControllersPlaysTheSameAfterSavingLoadingAndCloning)
{
  typedef OvKeyFrameController<OvStepEvaluator<int, float>> OvIntStepController;
  // The duration starts at 0 and grows with the controllers inserted. Their last keys are at 4, 3,
  // 4 and 3.5, so it ends up as 4.
  OvSequence* sequence = new OvSequence(OvSequence::ePingPong, 0.0f);
  sequence->insertController(new OvVec3fKochanekController(&mProbe, "Position",
                                                           new OvKochanekEvaluator<OvVec3<float>, float>({
                                                               {0.0f, {0.0f, 1.0f, 2.0f}, 0.5f},
                                                               {1.5f, {3.0f, -1.0f, 0.25f}, 0.0f, 0.5f, -0.5f},
                                                               {2.0f, {1.0f, 1.0f, 1.0f}},
                                                               {4.0f, {-2.0f, 0.5f, 8.0f}, -0.25f},
                                                           })),
                             ~0u);
  sequence->insertController(new OvQuatfSlerpController(&mProbe, "Orientation",
                                                        new OvQuaternionSlerpEvaluator<float, float>({
                                                            {0.5f, {0.0f, 0.0f, 0.0f, 1.0f}},
                                                            {3.0f, {0.0f, 0.6f, 0.0f, 0.8f}},
                                                        })),
                             ~0u);
  sequence->insertController(
      new OvColorLinearController(&mProbe, "Diffuse",
                                  new OvLinearEvaluator<OvColor, float>({{0.0f, OvColor(1.0f, 0.0f, 0.0f, 1.0f)},
                                                                         {4.0f, OvColor(0.0f, 0.5f, 1.0f, 0.0f)}})),
      ~0u);
  sequence->insertController(
      new OvIntStepController(&mProbe, "Count", new OvStepEvaluator<int, float>({{0.0f, 1}, {1.0f, -4}, {3.5f, 9}})),
      ~0u);
  mRead.insert(sequence);
  ASSERT_EQ(4.0f, sequence->getDuration());

  struct OvState
  {
    OvVec3<float> position;
    OvQuat<float> orientation;
    OvColor diffuse;
    int count;
  };
  auto play = [](OvSequence& played, const OvAnimatedProbe& probe) {
    std::vector<OvState> states;
    // The first time fixes the start at 10. With a duration of 4, 14 is the turning point, 15.5 is
    // 5.5 after the start and plays local time 8 - 5.5 = 2.5, and 18.125 is already in the second
    // round trip, at 0.125.
    for (double time : {10.0, 10.75, 11.5, 12.0, 13.25, 14.0, 15.5, 17.0, 18.125}) {
      played.update(time);
      states.push_back({probe.getPosition(), probe.getOrientation(), probe.getDiffuse(), probe.getCount()});
    }
    return states;
  };
  // Taken before saving, so the file is written from a sequence that has already played. What is
  // loaded and cloned has to start anew from 10 all the same.
  const std::vector<OvState> expected = play(*sequence, mProbe);

  auto expectSame = [&](const std::vector<OvState>& states) {
    ASSERT_EQ(expected.size(), states.size());
    for (size_t i = 0; i < states.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(expected[i].position, states[i].position);
      EXPECT_EQ(expected[i].orientation, states[i].orientation);
      EXPECT_EQ(expected[i].diffuse, states[i].diffuse);
      EXPECT_EQ(expected[i].count, states[i].count);
    }
  };
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    std::stringbuf buffer;
    const std::vector<const OvObject*> objects = {&mProbe, sequence};
    if (binary) {
      OvK3BinaryStream stream(&buffer);
      ASSERT_TRUE(stream.save("KOB_File_1.0", objects));
    } else {
      OvK3TextStream stream(&buffer);
      ASSERT_TRUE(stream.save("K3A_File_1.0", objects));
    }
    std::stringbuf input(buffer.str());
    std::vector<OvObject*> loaded;
    if (binary) {
      OvK3BinaryStream stream(&input);
      ASSERT_TRUE(stream.load("KOB_File_1.0", loaded, nullptr));
    } else {
      OvK3TextStream stream(&input);
      ASSERT_TRUE(stream.load("K3A_File_1.0", loaded, nullptr));
    }
    mRead.insert(loaded.begin(), loaded.end());
    ASSERT_EQ(2u, loaded.size());
    // The loaded sequence animates the loaded probe, so the states have to be read from this one;
    // mProbe would still show what the original left there.
    const OvAnimatedProbe* probe = dynamic_cast<OvAnimatedProbe*>(loaded[0]);
    OvSequence* read = OvSequence::cast(loaded[1]);
    ASSERT_NE(nullptr, probe);
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(4u, read->getNbControllers());
    EXPECT_TRUE(takeReports().empty());
    expectSame(play(*read, *probe));

    OvSequence* copy = read->clone();
    mRead.insert(copy);
    // The clone has controllers of its own, but they still point at the loaded probe, which is why
    // the same probe is watched for it.
    for (unsigned i = 0; i < copy->getNbControllers(); ++i)
      EXPECT_NE(read->getController(i), copy->getController(i));
    expectSame(play(*copy, *probe));
  }
}

// A file whose sequence holds keys stored out of time order, with a duration that ends at
// the key stored last (as a writer that took the stored order for the time range wrote it):
// read back in any format, the sequence lasts to its latest key and a single run plays it.
TEST_F(OvKeyFrameSequenceStreamTest, AStoredSequenceWithKeysOutOfOrderPlaysToItsLatestKey)
{
  OvSequence* sequence = new OvSequence(OvSequence::eSingle, 0.0f);
  sequence->insertController(
      new OvFloatLinearController(&mProbe, "Intensity",
                                  new OvLinearEvaluator<float, float>({{0.0f, 0.0f}, {4.0f, 40.0f}, {2.0f, 20.0f}})),
      ~0u);
  // Forces the duration down to the time of the key stored last, so the file holds a 2 that its
  // keys contradict.
  sequence->setDuration(2.0f);
  mRead.insert(sequence);
  for (OvFileFormat format : cFileFormats) {
    SCOPED_TRACE(getHeaderTag(format));
    std::stringbuf buffer;
    {
      std::unique_ptr<OvStream> stream = makeStream(format, &buffer);
      ASSERT_TRUE(stream->save(getHeaderTag(format), {&mProbe, sequence}));
    }
    std::stringbuf input(buffer.str());
    std::vector<OvObject*> loaded;
    {
      std::unique_ptr<OvStream> stream = makeStream(format, &input);
      ASSERT_TRUE(stream->load(getHeaderTag(format), loaded, nullptr));
    }
    mRead.insert(loaded.begin(), loaded.end());
    ASSERT_EQ(2u, loaded.size());
    OvAnimatedProbe* probe = dynamic_cast<OvAnimatedProbe*>(loaded[0]);
    OvSequence* read = OvSequence::cast(loaded[1]);
    ASSERT_NE(nullptr, probe);
    ASSERT_NE(nullptr, read);
    // The duration read follows the keys, 4, over the stored 2, with which the run would have
    // ended at 102 and never reached 30.
    EXPECT_EQ(4.0f, read->getDuration());
    read->update(100.0);
    read->update(103.0);
    EXPECT_EQ(30.0f, probe->getIntensity());
    read->update(104.0);
    EXPECT_EQ(40.0f, probe->getIntensity());
    EXPECT_TRUE(read->isEnabled());
  }
}

// A file naming a controller kind that no class has: the load reports it and the sequence
// keeps its other controllers, read whole, in every format.
TEST_F(OvKeyFrameSequenceStreamTest, AControllerOfAnUnknownKindIsReportedAndTheOthersReadWhole)
{
  // A duration of 6 is longer than the last key at 3, so the check after loading tells the stored
  // duration from one worked out of the keys.
  OvSequence* sequence = new OvSequence(OvSequence::eLoop, 6.0f);
  sequence->insertController(
      new OvFloatLinearController(&mProbe, "Intensity",
                                  new OvLinearEvaluator<float, float>({{0.0f, 1.0f}, {2.0f, 5.0f}})),
      ~0u);
  const std::vector<OvLinearEvaluator<OvVec3<float>, float>::KeyType> keys = {{0.5f, {1.0f, 2.0f, 3.0f}},
                                                                              {3.0f, {4.0f, 5.0f, 6.0f}}};
  sequence->insertController(
      new OvVec3fLinearController(&mProbe, "Position", new OvLinearEvaluator<OvVec3<float>, float>(keys)), ~0u);
  mRead.insert(sequence);
  const std::string known = "OvFloatLinearController";
  const std::string unknown = "OvFloatSplineController";
  // Names of equal length can be swapped in place: the rest of the file keeps its position, and a
  // length stored with the name would still fit.
  ASSERT_EQ(known.size(), unknown.size());
  for (OvFileFormat format : cFileFormats) {
    SCOPED_TRACE(getHeaderTag(format));
    std::stringbuf buffer;
    {
      std::unique_ptr<OvStream> stream = makeStream(format, &buffer);
      ASSERT_TRUE(stream->save(getHeaderTag(format), {&mProbe, sequence}));
    }
    std::string bytes = buffer.str();
    std::size_t renamed = 0;
    // The search goes on from the same position; the new name does not match known, so the loop
    // moves forward and ends.
    for (std::size_t at = bytes.find(known); at != std::string::npos; at = bytes.find(known, at), ++renamed)
      bytes.replace(at, known.size(), unknown);
    ASSERT_LT(0u, renamed);
    std::stringbuf input(bytes);
    std::vector<OvObject*> loaded;
    {
      std::unique_ptr<OvStream> stream = makeStream(format, &input);
      stream->load(getHeaderTag(format), loaded, nullptr);
    }
    mRead.insert(loaded.begin(), loaded.end());
    // TearDown calls destroy on what is in the set without a check, so a null entry from the load
    // must not stay in it.
    mRead.erase(nullptr);
    EXPECT_FALSE(takeReports().empty());
    ASSERT_EQ(2u, loaded.size());
    OvSequence* read = OvSequence::cast(loaded[1]);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(OvSequence::eLoop, read->getMode());
    EXPECT_EQ(6.0f, read->getDuration());
    // The sequence closes the gap: the controller inserted second is now at index 0.
    ASSERT_EQ(1u, read->getNbControllers());
    const OvVec3fLinearController* position = OvVec3fLinearController::cast(read->editController(0));
    ASSERT_NE(nullptr, position);
    ASSERT_NE(nullptr, position->getEvaluator());
    const auto& readKeys = position->getEvaluator()->getKeyFrames();
    ASSERT_EQ(keys.size(), readKeys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
      EXPECT_TRUE(sameKey(keys[i], readKeys[i])) << "key " << i;
    EXPECT_EQ("Position", position->getAttributeName());
    EXPECT_EQ(loaded[0], position->getTarget());
  }
}
