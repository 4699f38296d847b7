/*
 * Checks what the stream base class does by itself, using a stream of text tokens in place of a
 * real format. One group of tests works on standard buffers: position, size, progress, relative
 * moves and raw strings. Another follows the tables that tie objects to identifiers, including
 * what happens when an object dies or the stream is copied. The rest covers the post-read list,
 * the stack of open objects, skipping, and the answers given when there is no buffer.
 */
#include "OvProbeObject.h"
#include "OvTokenStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace OvFoundation {
namespace {

// Reads characters straight from the buffer, as the binary encoding does.
class OvByteStream : public OvTokenStream
{
public:
  explicit OvByteStream(std::streambuf* buffer)
    : OvTokenStream(buffer)
  {
  }

  using OvStream::operator>>;
  // sbumpc() returns an int, so the end differs from every character value; at the end the
  // argument keeps its old value. Clearing the flag makes later relative moves act on the read
  // side.
  OvStream& operator>>(char& value) override
  {
    mIsWriting = false;
    const int character = editStreamBuffer()->sbumpc();
    if (character != std::streambuf::traits_type::eof())
      value = std::streambuf::traits_type::to_char_type(character);
    return *this;
  }
};

// A failed query marks the test as failed but still returns a number, so the caller's comparison
// runs as well.
std::streamoff positionOf(const OvStream& stream)
{
  std::streampos position;
  EXPECT_TRUE(stream.getPosition(position));
  return std::streamoff(position);
}

TEST(OvStreamTest, aStreamOpenedInTheMiddleOfABufferKeepsReadingFromThere)
{
  std::stringbuf buffer("0123456789");
  // The buffer is moved before the stream exists, so the test fails if construction rewinds it.
  // The size is asked for before the position, which also shows that measuring does not disturb
  // the place.
  buffer.pubseekpos(4, std::ios_base::in);
  OvByteStream stream(&buffer);
  EXPECT_EQ(std::streamoff(stream.getStreamSize()), 10);
  EXPECT_EQ(positionOf(stream), 4);
  char next = '\0';
  stream >> next;
  EXPECT_EQ(next, '4');
}

TEST(OvStreamTest, progressIsThePositionOverTheSize)
{
  std::stringbuf empty("");
  // Neither an empty buffer nor a missing one has a size to divide by; both must answer 0.
  EXPECT_EQ(OvByteStream(&empty).getCurrentProgress(), 0.0f);
  EXPECT_EQ(OvTokenStream(nullptr).getCurrentProgress(), 0.0f);

  std::stringbuf buffer("abcd");
  OvByteStream stream(&buffer);
  EXPECT_EQ(stream.getCurrentProgress(), 0.0f);
  char c;
  stream >> c >> c;
  // Two of four characters give 0.5, which a float holds exactly, so plain equality is enough.
  EXPECT_EQ(stream.getCurrentProgress(), 0.5f);
  stream >> c >> c;
  EXPECT_EQ(stream.getCurrentProgress(), 1.0f);
  EXPECT_TRUE(stream.isEOF());
}

TEST(OvStreamTest, readStringStopsAtNulAtTheEndOrAtTheMaximumLength)
{
  struct Case
  {
    std::string bytes;
    int maxLength;
    std::string expected;
    // What is left in the buffer shows how much was consumed. An int is needed to hold the end
    // marker beside ordinary characters.
    int nextCharacter;
  };
  // The explicit length 7 keeps the characters after the NUL in the string. The NUL itself is
  // consumed, so 'd' comes next, while a maximum of 2 leaves 'c' unread; -1 sets no limit and 0
  // reads nothing.
  const std::vector<Case> cases = {
      {std::string("abc\0def", 7), -1, "abc", 'd'},           {"abcdef", 2, "ab", 'c'},
      {"xyz", -1, "xyz", std::streambuf::traits_type::eof()}, {"xyz", 0, "", 'x'},
      {"", -1, "", std::streambuf::traits_type::eof()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::stringbuf buffer(c.bytes);
    OvByteStream stream(&buffer);
    EXPECT_EQ(stream.readString(c.maxLength), c.expected);
    EXPECT_EQ(buffer.sgetc(), c.nextCharacter);
  }
}

TEST(OvStreamTest, relativeMovesApplyToTheSideOfTheLastOperation)
{
  // A string buffer keeps separate read and write positions, so a move falls back to the
  // side the writing flag names.
  std::stringbuf buffer("0123456789", std::ios_base::in | std::ios_base::out);
  OvByteStream stream(&buffer);
  stream.mIsWriting = false;
  EXPECT_TRUE(stream.forward(6));
  EXPECT_EQ(buffer.sgetc(), '6');
  EXPECT_TRUE(stream.backward(2));
  EXPECT_EQ(buffer.sgetc(), '4');
  // Going back 100 from position 4 would pass the start; the move is refused and the position
  // stays.
  EXPECT_FALSE(stream.backward(100));
  EXPECT_EQ(buffer.sgetc(), '4');

  stream.mIsWriting = true;
  // The write position is still 0, since the moves above touched only the read side. Three steps
  // lead to index 3, where 'X' replaces '3', and the read side remains at '4'.
  EXPECT_TRUE(stream.forward(3));
  buffer.sputc('X');
  EXPECT_EQ(buffer.str(), "012X456789");
  EXPECT_EQ(buffer.sgetc(), '4');

  // An absolute move reaches the read side although the writing flag is still set; position 42
  // lies beyond the ten characters and is refused.
  EXPECT_TRUE(stream.setPosition(1));
  EXPECT_EQ(buffer.sgetc(), '1');
  EXPECT_FALSE(stream.setPosition(42));
}

TEST(OvStreamTest, aBufferWithOneCommonPositionMovesAbsolutely)
{
  std::string path = ::testing::TempDir() + "OvStreamTest.bin";
  std::filebuf buffer;
  ASSERT_TRUE(buffer.open(path, std::ios_base::in | std::ios_base::out | std::ios_base::trunc));
  buffer.sputn("abcdefgh", 8);
  // Writing left the single shared position at 8, so it goes back to 0 before the relative moves
  // start: 5 forward is 'f', then 3 back is 'c'.
  buffer.pubseekpos(0);
  OvByteStream stream(&buffer);
  EXPECT_EQ(std::streamoff(stream.getStreamSize()), 8);
  EXPECT_TRUE(stream.forward(5));
  EXPECT_EQ(buffer.sgetc(), 'f');
  EXPECT_TRUE(stream.backward(3));
  EXPECT_EQ(buffer.sgetc(), 'c');
  // Closed before removal because some platforms refuse to delete an open file.
  buffer.close();
  std::remove(path.c_str());
}

TEST(OvStreamTest, persistentIdentifiersFollowTheOrderOfFirstOccurrence)
{
  OvProbeObject first;
  OvProbeObject second;
  OvTokenStream stream;
  int id = 0;
  // The result says whether this is a first occurrence, not whether the call worked: null gives
  // false with -1, a known object gives false with its identifier.
  EXPECT_FALSE(stream.getPersistentId(nullptr, id));
  EXPECT_EQ(id, -1);

  EXPECT_TRUE(stream.getPersistentId(&first, id));
  EXPECT_EQ(id, 1);
  EXPECT_TRUE(stream.getPersistentId(&second, id));
  EXPECT_EQ(id, 2);
  EXPECT_FALSE(stream.getPersistentId(&first, id));
  EXPECT_EQ(id, 1);
  EXPECT_FALSE(stream.getPersistentId(&second, id));
  EXPECT_EQ(id, 2);
}

TEST(OvStreamTest, aDestroyedObjectLeavesTheTableAndNoIdentifierIsGivenTwice)
{
  // Raw storage lets an object be destroyed and another be built at exactly the same address,
  // which a heap allocation would not guarantee.
  alignas(OvProbeObject) unsigned char storage[sizeof(OvProbeObject)];
  OvProbeObject survivor;
  OvTokenStream stream;
  int id = 0;
  OvProbeObject* doomed = new (storage) OvProbeObject;
  stream.getPersistentId(doomed, id);
  stream.getPersistentId(&survivor, id);

  // Other modifications leave the entry.
  doomed->modifiedSignal(doomed, eAttributeModified, "name", 0);
  EXPECT_FALSE(stream.getPersistentId(doomed, id));
  EXPECT_EQ(id, 1);

  doomed->~OvProbeObject();
  OvProbeObject* reborn = new (storage) OvProbeObject;
  ASSERT_EQ(static_cast<void*>(reborn), static_cast<void*>(doomed));
  // A new object at the dead one's address is a first occurrence, and does not take the
  // identifier of the object still alive.
  EXPECT_TRUE(stream.getPersistentId(reborn, id));
  // Identifiers must not be derived from the table's size: with only the survivor left, size plus
  // one would be 2, which the survivor already holds.
  EXPECT_EQ(id, 3);
  EXPECT_FALSE(stream.getPersistentId(&survivor, id));
  EXPECT_EQ(id, 2);
  // Objects built in raw storage have no automatic destruction, so the destructor is called by
  // hand.
  reborn->~OvProbeObject();
}

TEST(OvStreamTest, aCopyGoesOnWithTheSameTablesAndWatchesTheSameObjects)
{
  alignas(OvProbeObject) unsigned char storage[sizeof(OvProbeObject)];
  OvProbeObject* written = new (storage) OvProbeObject;
  OvProbeObject later;
  OvProbeObject linked;
  OvTokenStream stream;
  int id = 0;
  stream.getPersistentId(written, id);
  stream.linkMemoryToPersistentId(&linked, 7);

  OvTokenStream copy(stream);
  EXPECT_FALSE(copy.getPersistentId(written, id));
  EXPECT_EQ(id, 1);
  // The copy continues from the original's count: 1 was taken before copying, so the next is 2.
  EXPECT_TRUE(copy.getPersistentId(&later, id));
  EXPECT_EQ(id, 2);
  EXPECT_EQ(copy.editMemoryPointer(7), &linked);

  written->~OvProbeObject();
  written = new (storage) OvProbeObject;
  EXPECT_TRUE(copy.getPersistentId(written, id));
  // Both streams must have noticed the destruction, but they count separately. The copy has given
  // out 1 and 2, so it goes to 3; the original never saw the other object and goes to 2.
  EXPECT_EQ(id, 3);
  EXPECT_TRUE(stream.getPersistentId(written, id));
  EXPECT_EQ(id, 2);
  written->~OvProbeObject();
}

TEST(OvStreamTest, postReadCallsEachRegisteredObjectOnceInAddressOrder)
{
  std::vector<const OvProbeObject*> calls;
  // Elements of an array have rising addresses, so address order is index order here and differs
  // from the order of registration.
  OvProbeObject probes[3] = {OvProbeObject(&calls), OvProbeObject(&calls), OvProbeObject(&calls)};
  OvTokenStream stream;
  stream.registerPostRead(nullptr);
  stream.registerPostRead(&probes[2]);
  stream.registerPostRead(&probes[0]);
  stream.registerPostRead(&probes[2]);
  stream.registerPostRead(&probes[1]);
  stream.unregisterPostRead(&probes[1]);
  stream.unregisterPostRead(nullptr);
  stream.postRead();
  EXPECT_EQ(calls, (std::vector<const OvProbeObject*>{&probes[0], &probes[2]}));
  // The registrations stay.
  stream.postRead();
  // Two calls from each of two rounds. Null was accepted by both registering and unregistering
  // without adding a call.
  EXPECT_EQ(calls.size(), 4u);
}

TEST(OvStreamTest, theReadTableAnswersOnlyForItsIdentifiers)
{
  OvProbeObject first;
  OvProbeObject second;
  OvTokenStream stream;
  EXPECT_EQ(stream.editMemoryPointer(-1), nullptr);
  EXPECT_EQ(stream.editMemoryPointer(0), nullptr);
  stream.linkMemoryToPersistentId(&first, 3);
  EXPECT_EQ(stream.editMemoryPointer(3), &first);
  // Linking an identifier again replaces its object; an identifier that was never linked gives
  // null.
  stream.linkMemoryToPersistentId(&second, 3);
  EXPECT_EQ(stream.editMemoryPointer(3), &second);
  EXPECT_EQ(stream.editMemoryPointer(4), nullptr);
}

TEST(OvStreamTest, theCurrentObjectIsTheLastRecordAndNoneWhenNoObjectIsOpen)
{
  OvTokenStream stream;
  EXPECT_EQ(stream.getCurrentObjectPersistentId(), -1);
  EXPECT_FALSE(stream.isCurrentObjectNeedBody());
  EXPECT_EQ(stream.getCurrentObjectType(), nullptr);
  EXPECT_EQ(stream.getCurrentObjectTypeVersion(), 0);

  // The records are pushed by hand, and the two differ in each value checked, so an answer taken
  // from the wrong level shows.
  OvStream::OvObjectRecord outer;
  outer.mPersistentId = 1;
  outer.mNeedBody = true;
  outer.mTypeVersion = 3;
  OvStream::OvObjectRecord inner;
  inner.mPersistentId = 2;
  inner.mNeedBody = false;
  inner.mTypeVersion = 9;
  stream.mObjectStack.push_back(outer);
  stream.mObjectStack.push_back(inner);
  EXPECT_EQ(stream.getCurrentObjectPersistentId(), 2);
  EXPECT_FALSE(stream.isCurrentObjectNeedBody());
  EXPECT_EQ(stream.getCurrentObjectTypeVersion(), 9);
  stream.mObjectStack.pop_back();
  EXPECT_EQ(stream.getCurrentObjectPersistentId(), 1);
  EXPECT_TRUE(stream.isCurrentObjectNeedBody());
  EXPECT_EQ(stream.getCurrentObjectTypeVersion(), 3);
}

TEST(OvStreamTest, anUnknownObjectIsSkippedAndGivesNull)
{
  OvTokenStream stream;
  // The skip enters <Inner, leaves it at the first ">", passes q:rest and stops at the second ">",
  // which closes the surrounding level and stays unread.
  stream.setText("i:1 <Inner ( f:1 ) > q:rest > q:after");
  EXPECT_EQ(stream.readUnknownObject("NoSuchClass"), nullptr);
  EXPECT_EQ(stream.peek(), ">");
}

TEST(OvStreamTest, theBaseDefaultsAnswerAsIfNothingHappened)
{
  OvTokenStream stream;
  EXPECT_FALSE(stream.hasToCancelLoading());
  // Without an override, the request to cancel, the step and the check have no effect that can be
  // seen afterwards.
  stream.cancelLoading();
  stream.setStep(0.5f);
  stream.checkProgress();
  EXPECT_FALSE(stream.hasToCancelLoading());
  EXPECT_FALSE(stream.hasAttributeChanged("OvObject", "name"));
  EXPECT_TRUE(stream.isEOF());
  std::streampos position;
  EXPECT_FALSE(stream.getPosition(position));
  EXPECT_FALSE(stream.forward(1));
  EXPECT_EQ(stream.getStreamBuffer(), nullptr);
}

TEST(OvStreamTest, sixtyFourBitValuesOfThePlatformLongTravelAsLongLong)
{
  OvTokenStream stream;
  // Where int64_t is a long, the call goes through the base's own operators, which must hand it to
  // the long long overrides; where it is a long long, the override is chosen directly. The tokens
  // are the same.
  const int64_t signedValue = -5;
  const uint64_t unsignedValue = 6;
  stream << signedValue << unsignedValue;
  EXPECT_EQ(stream.getText(), "ll:-5 ull:6");
  int64_t signedRead = 0;
  uint64_t unsignedRead = 0;
  stream >> signedRead >> unsignedRead;
  EXPECT_EQ(signedRead, -5);
  EXPECT_EQ(unsignedRead, 6u);
}

} // namespace
} // namespace OvFoundation
