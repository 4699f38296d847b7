// The table of written objects: the flat address table itself, and saves during which objects
// end and others take their addresses.

#include "OvCountingHandler.h"

#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvPointerTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace OvFoundation {
namespace {

// Keys into one array: neighbouring addresses, so that runs of the probe form and erasing
// from their middle matters.
const void* keyAt(std::size_t index)
{
  static char keys[8 * 4096];
  return keys + 8 * index;
}

TEST(OvPointerTableTest, findsSetsAndErasesLikeAMapWhateverTheOrder)
{
  struct Case
  {
    const char* mName;
    std::size_t mKeys;
    unsigned mOperations;
    unsigned mSeed;
  };
  const Case cases[] = {
      {"few keys, many collisions of reuse", 8, 2000, 1},
      {"keys around the first growth", 70, 5000, 2},
      {"many keys, runs through several growths", 4096, 60000, 3},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.mName);
    OvPointerTable<int> table;
    std::unordered_map<const void*, int> expected;
    std::mt19937 random(test.mSeed);
    for (unsigned operation = 0; operation < test.mOperations; ++operation) {
      const void* key = keyAt(random() % test.mKeys);
      const unsigned kind = random() % 3;
      if (kind == 0) {
        EXPECT_EQ(table.erase(key), expected.erase(key) == 1);
      } else {
        table.set(key, static_cast<int>(operation));
        expected[key] = static_cast<int>(operation);
      }
      ASSERT_EQ(table.size(), expected.size());
    }
    // Every key, present or not, answers as the map does.
    for (std::size_t index = 0; index < test.mKeys; ++index) {
      const auto found = expected.find(keyAt(index));
      const int* value = table.find(keyAt(index));
      ASSERT_EQ(value != nullptr, found != expected.end()) << "key " << index;
      if (value) {
        EXPECT_EQ(*value, found->second) << "key " << index;
      }
    }
    std::size_t visited = 0;
    table.forEach([&](const void* key, int value) {
      ++visited;
      EXPECT_EQ(expected.at(key), value);
    });
    EXPECT_EQ(visited, expected.size());
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(keyAt(0)), nullptr);
  }
}

TEST(OvPointerTableTest, nullIsNoKey)
{
  OvPointerTable<int> table;
  table.set(nullptr, 1);
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.find(nullptr), nullptr);
  EXPECT_FALSE(table.erase(nullptr));
  EXPECT_FALSE(table.erase(keyAt(1)));
}

// An object of one number.
class OvNumberObject : public OvObject
{
public:
  const OvType& getObjectType() const override { return *msType; }
  static void initializeType()
  {
    msType = new OvType("WrittenTableNumber", OvObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvNumberObject; });
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }
  inline static OvType* msType = nullptr;
  int mNumber = 0;

protected:
  OvStream& write(OvStream& stream) const override
  {
    stream.writeTypeVersion(*msType);
    OvObject::write(stream);
    stream.beginField("number");
    stream << mNumber;
    stream.endField();
    return stream;
  }
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    OvObject::read(stream);
    if (stream.readField("number")) {
      stream >> mNumber;
      stream.endField();
    }
    return stream;
  }
};

// Writes each of its numbers as an object made for the write and ended after it, every one
// at the same address; reads them back as objects it owns.
class OvTemporaryWriter : public OvObject
{
public:
  ~OvTemporaryWriter() override
  {
    // Each once: a faulty write may have made later records references to the first.
    std::set<OvObject*> ended;
    for (OvObject* object : mRead)
      if (object && ended.insert(object).second)
        object->destroy();
  }
  const OvType& getObjectType() const override { return *msType; }
  static void initializeType()
  {
    msType = new OvType("WrittenTableTemporaryWriter", OvObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvTemporaryWriter; });
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }
  inline static OvType* msType = nullptr;
  std::vector<int> mNumbers;
  std::vector<OvObject*> mRead;

protected:
  OvStream& write(OvStream& stream) const override
  {
    alignas(OvNumberObject) static unsigned char storage[sizeof(OvNumberObject)];
    stream.writeTypeVersion(*msType);
    OvObject::write(stream);
    stream.beginField("numbers");
    stream.beginArray();
    for (int number : mNumbers) {
      OvNumberObject* temporary = new (storage) OvNumberObject;
      temporary->mNumber = number;
      stream.writeObject(temporary);
      stream.writeElementSeparator();
      temporary->~OvNumberObject();
    }
    stream.endArray();
    stream.endField();
    return stream;
  }
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    OvObject::read(stream);
    if (stream.readField("numbers")) {
      if (stream.readArray()) {
        do
          mRead.push_back(stream.createObject(nullptr));
        while (stream.readElementSeparator());
        stream.endArray();
      }
      stream.endField();
    }
    return stream;
  }
};

struct OvEncoding
{
  const char* mName;
  std::function<std::unique_ptr<OvStream>(std::streambuf*)> mOpen;
  const char* mHeader;
};

const std::vector<OvEncoding>& encodings()
{
  static const std::vector<OvEncoding> all = {
      {"K3 binary", [](std::streambuf* b) { return std::unique_ptr<OvStream>(new OvK3BinaryStream(b)); },
       "KOB_File_1.0"},
      {"K3 text", [](std::streambuf* b) { return std::unique_ptr<OvStream>(new OvK3TextStream(b)); }, "K3A_File_1.0"},
  };
  return all;
}

class OvWrittenObjectTableTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvException::setDefaultExceptionHandler(mHandler);
    OvObject::initializeClass();
    OvFieldManager::initializeClass();
    OvNumberObject::initializeType();
    OvTemporaryWriter::initializeType();
  }
  void TearDown() override
  {
    OvTemporaryWriter::finalizeType();
    OvNumberObject::finalizeType();
    OvFieldManager::finalizeClass();
    OvException::setDefaultExceptionHandler(nullptr);
  }

  // The numbers read back from the objects of a writer's record, -1 for a missing object.
  static std::vector<int> numbersOf(const OvObject* object)
  {
    std::vector<int> numbers;
    const OvTemporaryWriter* writer = dynamic_cast<const OvTemporaryWriter*>(object);
    if (!writer)
      return numbers;
    for (const OvObject* read : writer->mRead) {
      const OvNumberObject* number = dynamic_cast<const OvNumberObject*>(read);
      numbers.push_back(number ? number->mNumber : -1);
    }
    return numbers;
  }

  Testing::OvCountingHandler* mHandler = new Testing::OvCountingHandler;
};

TEST_F(OvWrittenObjectTableTest, anObjectEndedDuringASaveIsNotTakenForTheNextOneAtItsAddress)
{
  for (const OvEncoding& encoding : encodings()) {
    SCOPED_TRACE(encoding.mName);
    OvTemporaryWriter writer;
    writer.mNumbers = {11, 22, 33};
    std::stringbuf output;
    {
      std::unique_ptr<OvStream> stream = encoding.mOpen(&output);
      ASSERT_TRUE(stream->save(encoding.mHeader, {&writer, &writer}));
    }
    std::stringbuf input(output.str(), std::ios_base::in);
    std::unique_ptr<OvStream> stream = encoding.mOpen(&input);
    std::vector<OvObject*> read;
    ASSERT_TRUE(stream->load(encoding.mHeader, read, &OvLoadAttribute::null()));
    ASSERT_EQ(read.size(), 2u);
    // Each temporary is written in full, the second root is a reference to the first.
    EXPECT_EQ(numbersOf(read[0]), (std::vector<int>{11, 22, 33}));
    EXPECT_EQ(read[1], read[0]);
    EXPECT_EQ(mHandler->mCount, 0);
    read[0]->destroy();
  }
}

TEST_F(OvWrittenObjectTableTest, aSecondSaveOnTheStreamWritesInFullAnObjectAtAnEndedOnesAddress)
{
  // The binary files read back one after the other from one buffer.
  for (const OvEncoding& encoding : {encodings()[0]}) {
    SCOPED_TRACE(encoding.mName);
    alignas(OvNumberObject) unsigned char storage[sizeof(OvNumberObject)];
    std::stringbuf output;
    std::unique_ptr<OvStream> writing = encoding.mOpen(&output);
    OvNumberObject* first = new (storage) OvNumberObject;
    first->mNumber = 1;
    ASSERT_TRUE(writing->save(encoding.mHeader, {first}));
    first->~OvNumberObject();
    OvNumberObject* second = new (storage) OvNumberObject;
    second->mNumber = 2;
    ASSERT_TRUE(writing->save(encoding.mHeader, {second}));
    second->~OvNumberObject();
    writing.reset();

    // Both files, one after the other in the buffer, each with its own object.
    std::stringbuf input(output.str(), std::ios_base::in);
    std::unique_ptr<OvStream> reading = encoding.mOpen(&input);
    std::vector<OvObject*> read;
    ASSERT_TRUE(reading->load(encoding.mHeader, read, &OvLoadAttribute::null()));
    ASSERT_TRUE(reading->load(encoding.mHeader, read, &OvLoadAttribute::null()));
    ASSERT_EQ(read.size(), 2u);
    const OvNumberObject* one = dynamic_cast<const OvNumberObject*>(read[0]);
    const OvNumberObject* two = dynamic_cast<const OvNumberObject*>(read[1]);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->mNumber, 1);
    EXPECT_EQ(two->mNumber, 2);
    EXPECT_EQ(mHandler->mCount, 0);
    for (OvObject* object : read)
      object->destroy();
  }
}

TEST_F(OvWrittenObjectTableTest, aStreamThatWroteBeforeItsSaveKeepsWatchingWhatItWrote)
{
  // Identifiers given before the save are followed by connection during it as well.
  alignas(OvNumberObject) unsigned char storage[sizeof(OvNumberObject)];
  std::stringbuf output;
  OvK3BinaryStream stream(&output);
  OvNumberObject* early = new (storage) OvNumberObject;
  int id = 0;
  ASSERT_TRUE(stream.getPersistentId(early, id));
  EXPECT_EQ(id, 1);
  early->~OvNumberObject();
  OvNumberObject* later = new (storage) OvNumberObject;
  later->mNumber = 5;
  ASSERT_TRUE(stream.save("KOB_File_1.0", {later}));
  later->~OvNumberObject();

  std::stringbuf input(output.str(), std::ios_base::in);
  OvK3BinaryStream reading(&input);
  std::vector<OvObject*> read;
  ASSERT_TRUE(reading.load("KOB_File_1.0", read, &OvLoadAttribute::null()));
  ASSERT_EQ(read.size(), 1u);
  const OvNumberObject* number = dynamic_cast<const OvNumberObject*>(read[0]);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->mNumber, 5);
  read[0]->destroy();
}

} // namespace
} // namespace OvFoundation
