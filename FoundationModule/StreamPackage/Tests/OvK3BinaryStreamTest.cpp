#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "OvK3BinaryTestObjects.h"
#include "OvK3CreationRecordingStream.h"
#include "OvPieceBuffer.h"
#include "OvObjectFilesInMemory.h"

#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvRCPointer.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvMemoryBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace OvFoundation {
namespace {

class OvRecordingHandler : public OvExceptionHandler
{
public:
  explicit OvRecordingHandler(std::vector<std::string>* labels)
    : mLabels(labels)
  {
  }
  bool accept(OvException* report) override
  {
    if (report)
      mLabels->push_back(report->getLabel());
    return false;
  }

private:
  std::vector<std::string>* mLabels;
};

using OvK3Testing::OvCreationRecordingStream;

// "01 00 4F" -> the bytes.
std::string bytes(const std::string& hex)
{
  std::string result;
  std::istringstream in(hex);
  std::string pair;
  while (in >> pair)
    result += static_cast<char>(std::stoi(pair, nullptr, 16));
  return result;
}

std::string hexOf(const std::string& data)
{
  std::string result;
  char buffer[4];
  for (unsigned char c : data) {
    std::snprintf(buffer, sizeof(buffer), "%02X ", c);
    result += buffer;
  }
  return result;
}

const char* const cExampleHex = "01 00 00 00 "
                                "00 80 4F 75 74 65 72 00 02 39 00 00 00 00 00 00 00 "
                                "64 65 66 00 31 00 6E 61 6D 65 00 72 6F 6F 74 00 "
                                "02 05 00 00 00 00 00 00 3F "
                                "01 80 49 6E 6E 65 72 00 01 0F 00 00 00 00 00 00 00 "
                                "64 65 66 00 32 00 01";

class OvK3BinaryStreamTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvException::setDefaultExceptionHandler(new OvRecordingHandler(&mReports));
    OvObject::initializeClass();
    OvFieldManager::initializeClass();
    OvTestOuter::initializeType();
    OvTestInner::initializeType();
  }

  void TearDown() override
  {
    if (HasFailure())
      for (const std::string& report : mReports)
        std::printf("report: %s\n", report.c_str());
    for (OvObject* object : mOwned)
      object->destroy();
    OvTestInner::finalizeType();
    OvTestOuter::finalizeType();
    OvFieldManager::finalizeClass();
    OvException::setDefaultExceptionHandler(nullptr);
  }

  template <typename T> T* make()
  {
    T* object = new T;
    mOwned.push_back(object);
    return object;
  }

  OvTestOuter* makeExample()
  {
    OvTestOuter* outer = make<OvTestOuter>();
    outer->mName = "root";
    outer->mCount = 5;
    outer->mScale = 0.5f;
    outer->mChild = new OvTestInner;
    return outer;
  }

  std::string save(const std::vector<const OvObject*>& objects)
  {
    std::stringbuf buffer;
    OvK3BinaryStream stream(&buffer);
    EXPECT_TRUE(stream.save("KOB_File_1.0", objects));
    return buffer.str();
  }

  // The loaded objects are destroyed with the fixture.
  std::vector<OvObject*> load(const std::string& data, bool* result = nullptr)
  {
    std::stringbuf buffer(data, std::ios_base::in);
    OvK3BinaryStream stream(&buffer);
    std::vector<OvObject*> objects;
    const bool loaded = stream.load("KOB_File_1.0", objects, &OvLoadAttribute::null());
    if (result)
      *result = loaded;
    for (OvObject* object : objects)
      if (std::find(mOwned.begin(), mOwned.end(), object) == mOwned.end())
        mOwned.push_back(object);
    return objects;
  }

  bool reported(const std::string& text) const
  {
    return std::find(mReports.begin(), mReports.end(), text) != mReports.end();
  }

  std::vector<std::string> mReports;
  std::vector<OvObject*> mOwned;
};

// An object that writes its values with an element separator after each, in a field of its
// own and outside any array of its own, as some classes of the engine write lists of fixed
// length; reading takes the values only when every separator answers that one follows.
class OvSeparatedValues : public OvObject
{
public:
  const OvType& getObjectType() const override { return *msType; }

  static OvObject* factory() { return new OvSeparatedValues; }

  inline static OvType* msType = nullptr;
  int32_t mValues[3] = {0, 0, 0};
  bool mComplete = false;

protected:
  OvStream& write(OvStream& stream) const override
  {
    stream.writeTypeVersion(*msType);
    stream.beginField("values");
    for (int32_t value : mValues) {
      stream << value;
      stream.writeElementSeparator();
    }
    stream.endField();
    return stream;
  }

  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    if (!stream.readField("values"))
      return stream;
    int32_t values[3] = {0, 0, 0};
    bool complete = true;
    for (unsigned i = 0; i < 3 && complete; ++i) {
      stream >> values[i];
      complete = stream.readElementSeparator();
    }
    if (complete)
      std::copy(values, values + 3, mValues);
    mComplete = complete;
    stream.endField();
    return stream;
  }
};

// Wherever such an object stands in the list of a file, the last one included, every value
// comes back and nothing is reported: its separators were counted with the elements of the
// list it stands in, and the list's own separator after it is still to come.
TEST_F(OvK3BinaryStreamTest, valuesSeparatedInsideAnObjectReadBackWhereverTheObjectStands)
{
  OvSeparatedValues::msType = new OvType("SeparatedValues", OvObject::msType, 0);
  OvSeparatedValues::msType->setObjectFactoryMethod(&OvSeparatedValues::factory);
  const struct
  {
    const char* name;
    std::vector<bool> separated; // per root object: separated values, or an Inner object
  } cases[] = {{"alone", {true}},
               {"last", {false, true}},
               {"first", {true, false}},
               {"two", {true, true}},
               {"between", {false, true, false}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const OvObject*> roots;
    for (std::size_t i = 0; i < c.separated.size(); ++i) {
      if (!c.separated[i]) {
        roots.push_back(make<OvTestInner>());
        continue;
      }
      OvSeparatedValues* values = make<OvSeparatedValues>();
      values->mValues[0] = int32_t(10 * i + 1);
      values->mValues[1] = int32_t(10 * i + 2);
      values->mValues[2] = int32_t(10 * i + 3);
      roots.push_back(values);
    }
    mReports.clear();
    const std::vector<OvObject*> objects = load(save(roots));
    ASSERT_EQ(objects.size(), roots.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
      ASSERT_EQ(&objects[i]->getObjectType(), &roots[i]->getObjectType()) << i;
      if (!c.separated[i])
        continue;
      const auto* read = static_cast<const OvSeparatedValues*>(objects[i]);
      EXPECT_TRUE(read->mComplete) << i;
      EXPECT_EQ(read->mValues[0], int32_t(10 * i + 1)) << i;
      EXPECT_EQ(read->mValues[1], int32_t(10 * i + 2)) << i;
      EXPECT_EQ(read->mValues[2], int32_t(10 * i + 3)) << i;
    }
    EXPECT_TRUE(mReports.empty());
  }
  for (OvObject* object : mOwned)
    object->destroy();
  mOwned.clear();
  delete OvSeparatedValues::msType;
  OvSeparatedValues::msType = nullptr;
}

TEST_F(OvK3BinaryStreamTest, theExampleFileHasItsBytesAndReadsBackIntoEqualObjects)
{
  const std::string data = save({makeExample()});
  EXPECT_EQ(hexOf(data), hexOf(bytes(cExampleHex)));
  ASSERT_EQ(data.size(), 70u);

  const std::vector<OvObject*> objects = load(data);
  ASSERT_EQ(objects.size(), 1u);
  const OvTestOuter* outer = dynamic_cast<const OvTestOuter*>(objects[0]);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->mName, "root");
  EXPECT_EQ(outer->mCount, 5);
  EXPECT_EQ(outer->mScale, 0.5f);
  ASSERT_NE(outer->mChild, nullptr);
  EXPECT_EQ(&outer->mChild->getObjectType(), OvTestInner::msType);
  EXPECT_TRUE(mReports.empty()) << mReports.front();
}

// A load attribute's maximum gives the first root objects, references among them included,
// and passes over the others, of the types met already or not, without a report in either
// encoding.
TEST_F(OvK3BinaryStreamTest, aMaximumNumberOfObjectsGivesTheFirstRootsWithoutAReportInBothEncodings)
{
  OvTestOuter* first = make<OvTestOuter>();
  first->mName = "first";
  OvTestOuter* last = make<OvTestOuter>();
  last->mName = "last";
  // The unnamed Inner at the end has the type that the root's child brought in.
  const std::vector<const OvObject*> roots = {first, makeExample(), first, last, make<OvTestInner>()};
  const std::vector<std::string> written = {"first", "root", "first", "last", ""};
  struct Encoding
  {
    const char* name;
    std::function<OvStream*(std::streambuf*)> open;
    const char* header;
  };
  const std::vector<Encoding> encodings = {
      {"binary", [](std::streambuf* buffer) -> OvStream* { return new OvK3BinaryStream(buffer); }, "KOB_File_1.0"},
      {"text", [](std::streambuf* buffer) -> OvStream* { return new OvK3TextStream(buffer); }, "K3A_File_1.0"},
  };
  for (const Encoding& encoding : encodings) {
    SCOPED_TRACE(encoding.name);
    std::stringbuf output;
    {
      std::unique_ptr<OvStream> writer(encoding.open(&output));
      ASSERT_TRUE(writer->save(encoding.header, roots));
    }
    for (int maximum = 0; maximum <= 6; ++maximum) {
      SCOPED_TRACE(maximum);
      std::stringbuf input(output.str(), std::ios_base::in);
      std::unique_ptr<OvStream> reader(encoding.open(&input));
      OvRCPointer<OvLoadAttribute> attribute(new OvLoadAttribute);
      attribute->mMaxNbObjects = maximum;
      std::vector<OvObject*> objects;
      EXPECT_TRUE(reader->load(encoding.header, objects, attribute.getPointer()));
      for (OvObject* object : objects)
        if (std::find(mOwned.begin(), mOwned.end(), object) == mOwned.end())
          mOwned.push_back(object);
      std::vector<std::string> names;
      for (const OvObject* object : objects)
        names.push_back(object->getName());
      EXPECT_EQ(names, std::vector<std::string>(written.begin(),
                                                written.begin() + std::min<std::size_t>(maximum, written.size())));
      if (objects.size() >= 3) {
        EXPECT_EQ(objects[2], objects[0]);
      }
      EXPECT_EQ(mReports, std::vector<std::string>{});
      mReports.clear();
    }
  }
}

TEST_F(OvK3BinaryStreamTest, aSecondOccurrenceIsAReferenceThatLoadsAsTheSameObject)
{
  OvTestOuter* outer = makeExample();
  const std::string data = save({outer, outer});
  ASSERT_EQ(data.size(), 4u + 66u + 17u);
  EXPECT_EQ(hexOf(data.substr(0, 4)), "02 00 00 00 ");
  EXPECT_EQ(hexOf(data.substr(70)), hexOf(bytes("00 40 02 0E 00 00 00 00 00 00 00 75 73 65 00 31 00")));

  const std::vector<OvObject*> objects = load(data);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0], objects[1]);
  EXPECT_TRUE(mReports.empty());
}

TEST_F(OvK3BinaryStreamTest, typesAreNamedOncePerStreamAndNumberedInOrderOfFirstUse)
{
  const std::string data = save({make<OvTestInner>(), make<OvTestInner>()});
  // First object: tag 00 80 and the name; the second: tag 00 40 and no name.
  EXPECT_EQ(hexOf(data.substr(4, 8)), hexOf(bytes("00 80 49 6E 6E 65 72 00")));
  EXPECT_EQ(hexOf(data.substr(4 + 24, 3)), hexOf(bytes("00 40 01")));
  EXPECT_EQ(load(data).size(), 2u);

  // A new stream starts its table anew.
  const std::string again = save({make<OvTestInner>()});
  EXPECT_EQ(hexOf(again.substr(4, 8)), hexOf(bytes("00 80 49 6E 6E 65 72 00")));
}

// A file buffer has one position for reading and writing, asked of the system: the bytes
// written through it, in one save or object after object behind other bytes, are those
// written into memory, sizes and counts in place.
TEST_F(OvK3BinaryStreamTest, filesAndBuffersThatAlreadyHoldBytesGetTheSameBytesAsMemory)
{
  OvTestOuter* shared = makeExample();
  const std::vector<const OvObject*> objects = {shared, make<OvTestInner>(), shared, makeExample()};
  const std::string expected = save(objects);
  std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-k3b-file-XXXXXX";
  const int descriptor = mkstemp(&pattern[0]);
  ASSERT_GE(descriptor, 0);
  close(descriptor);
  {
    std::filebuf file;
    ASSERT_NE(file.open(pattern, std::ios_base::out | std::ios_base::binary | std::ios_base::trunc), nullptr);
    OvK3BinaryStream stream(&file);
    EXPECT_TRUE(stream.save("KOB_File_1.0", objects));
  }
  std::ifstream input(pattern, std::ios_base::binary);
  const std::string written((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  std::remove(pattern.c_str());
  EXPECT_EQ(hexOf(written), hexOf(expected));

  // Objects written one at a time after three bytes already in the buffer: the first is as
  // the example file holds it past its array count, the second as in an empty buffer.
  const std::string example = save({makeExample()});
  auto writeTwo = [this](std::stringbuf& buffer) {
    OvK3BinaryStream stream(&buffer);
    EXPECT_TRUE(stream.writeObject(makeExample()));
    EXPECT_TRUE(stream.writeObject(makeExample()));
  };
  std::stringbuf empty;
  writeTwo(empty);
  std::stringbuf buffer("abc", std::ios_base::in | std::ios_base::out | std::ios_base::ate);
  writeTwo(buffer);
  EXPECT_EQ(hexOf(buffer.str()), hexOf("abc" + empty.str()));
  EXPECT_EQ(hexOf(empty.str().substr(0, example.size() - 4)), hexOf(example.substr(4)));
  EXPECT_TRUE(mReports.empty()) << mReports.front();
}

TEST_F(OvK3BinaryStreamTest, savingNothingGivesAnEmptyArray)
{
  const std::string data = save({});
  EXPECT_EQ(hexOf(data), "00 00 00 00 ");
  bool result = false;
  EXPECT_TRUE(load(data, &result).empty());
  EXPECT_TRUE(result);
}

TEST_F(OvK3BinaryStreamTest, objectsOfAnUnknownTypeAreSkippedBySizeWithTheirNestedObjects)
{
  // Written while "Outer" exists, read while it does not: both Outer objects, the second a
  // different object under the same type index, are skipped with the Inner inside them.
  // (Inner is named before them here; aTypeFirstNamedInsideASkippedObjectIsKnownAfterIt
  // reads the other order.)
  OvTestOuter* first = makeExample();
  OvTestOuter* second = makeExample();
  OvTestInner* last = make<OvTestInner>();
  const std::string data = save({last, first, second, last});
  OvTestOuter::finalizeType();

  const std::vector<OvObject*> objects = load(data);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(&objects[0]->getObjectType(), OvTestInner::msType);
  EXPECT_EQ(objects[0], objects[1]);
  EXPECT_TRUE(reported("OvK3BinaryStream::readObject() :  Unknown 'Outer' type."));
  EXPECT_EQ(std::count(mReports.begin(), mReports.end(), "OvK3BinaryStream::readObject() :  Unknown 'Outer' type."), 1);
  OvTestOuter::initializeType();
}

// A type first named inside an object passed over (its class unknown, or newer than the
// one registered) is still known to the objects after it: Inner, named first inside the
// first Outer, reads in the roots that follow.
TEST_F(OvK3BinaryStreamTest, aTypeFirstNamedInsideASkippedObjectIsKnownAfterIt)
{
  struct Row
  {
    const char* name;
    uint8_t outerVersion;
  };
  for (const Row& row : {Row{"unknown class", 0}, Row{"newer class version", 1}}) {
    SCOPED_TRACE(row.name);
    OvTestOuter* first = makeExample();
    OvTestInner* later = make<OvTestInner>();
    const std::string data = save({first, later, makeExample(), later});
    OvTestOuter::finalizeType();
    if (row.outerVersion != 0)
      OvTestOuter::initializeType(row.outerVersion);

    const std::vector<OvObject*> objects = load(data);
    const std::size_t nbOuters = row.outerVersion != 0 ? 2 : 0;
    ASSERT_EQ(objects.size(), 2u + nbOuters);
    std::vector<OvObject*> inners;
    for (OvObject* object : objects)
      if (&object->getObjectType() == OvTestInner::msType)
        inners.push_back(object);
    ASSERT_EQ(inners.size(), 2u) << "the roots of the type named inside the first Outer are lost";
    EXPECT_EQ(inners[0], inners[1]);
    if (row.outerVersion != 0) {
      EXPECT_EQ(dynamic_cast<OvTestOuter*>(objects[0])->mChild, nullptr);
    }
    OvTestOuter::finalizeType();
    OvTestOuter::initializeType();
    mReports.clear();
  }
}

// Inside an object passed over, only a whole opening of an object names a type: bytes of a
// body that look like a tag of the next index but lack the rest, or whose size leaves the
// object, name nothing, and the file reads on as before.
TEST_F(OvK3BinaryStreamTest, bytesOfASkippedObjectThatOnlyLookLikeAnOpeningNameNoType)
{
  // The example's Outer holds, after its own opening (index 0), Inner's opening with tag
  // 01 80 at offset 46; a root of tag 01 40 (a later Inner) follows it.
  const std::string example = bytes(cExampleHex);
  const std::string later = bytes("01 40 01 0F 00 00 00 00 00 00 00 64 65 66 00 39 00 01");
  struct Row
  {
    const char* name;
    std::size_t offset;
    std::string replacement;
  };
  const Row rows[] = {
      {"size beyond the object", 55, bytes("10 00 00 00 00 00 00 00")},
      {"no def or use entry", 63, bytes("78 79 7A 00")},
      {"no identifier", 67, bytes("00 00")},
      {"name without its end", 53, bytes("72 72")},
  };
  OvTestOuter::finalizeType();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string data = example;
    data.replace(row.offset, row.replacement.size(), row.replacement);
    data[0] = 2;
    data += later;
    const std::vector<OvObject*> objects = load(data);
    EXPECT_TRUE(objects.empty()) << "an object of a type the file never named whole";
  }
  {
    SCOPED_TRACE("the whole opening");
    std::string data = example + later;
    data[0] = 2;
    const std::vector<OvObject*> objects = load(data);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(&objects[0]->getObjectType(), OvTestInner::msType);
  }
  OvTestOuter::initializeType();
}

TEST_F(OvK3BinaryStreamTest, aNewerClassVersionSkipsTheBodyAndKeepsTheCreatedObject)
{
  OvTestOuter* outer = makeExample();
  const std::string data = save({make<OvTestInner>(), outer, make<OvTestInner>()});
  OvTestOuter::finalizeType();
  OvTestOuter::initializeType(1);

  const std::vector<OvObject*> objects = load(data);
  ASSERT_EQ(objects.size(), 3u);
  const OvTestOuter* read = dynamic_cast<const OvTestOuter*>(objects[1]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->mName, "root");
  EXPECT_EQ(read->mCount, 0);
  EXPECT_EQ(read->mChild, nullptr);
  EXPECT_EQ(&objects[2]->getObjectType(), OvTestInner::msType);
  EXPECT_TRUE(reported("OvObject::createObject(OvStream& pStream) : The file version is higher than the Orvelin "
                       "version - skipping the object."));
  OvTestOuter::finalizeType();
  OvTestOuter::initializeType();
}

TEST_F(OvK3BinaryStreamTest, aReferenceToAnObjectNotReadYetBecomesANewObjectAndTheFileReadsOn)
{
  // Root objects: a "use" of identifier 7 of type Inner, then the example object.
  const std::string example = bytes(cExampleHex);
  const std::string data = bytes("02 00 00 00 00 80 49 6E 6E 65 72 00 01 0E 00 00 00 00 00 00 00 75 73 65 00 37 00") +
                           bytes("01 80 4F 75 74 65 72 00 02 33 00 00 00 00 00 00 00") + example.substr(21, 25) +
                           bytes("00 40") + example.substr(54);
  const std::vector<OvObject*> objects = load(data);
  EXPECT_TRUE(reported("OvK3BinaryStream::readHeader() : Use of an undefined object."));
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(&objects[0]->getObjectType(), OvTestInner::msType);
  const OvTestOuter* outer = dynamic_cast<const OvTestOuter*>(objects[1]);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->mName, "root");
  EXPECT_EQ(outer->mCount, 5);
  ASSERT_NE(outer->mChild, nullptr);
  EXPECT_EQ(mReports.size(), 1u) << mReports.back();
}

TEST_F(OvK3BinaryStreamTest, aReferenceToAnUnknownIdentifierNeverDefinesIt)
{
  // Root objects: two "use"s of identifier 7 of type Inner, then the example object.
  const std::string example = bytes(cExampleHex);
  const std::string use = bytes("00 80 49 6E 6E 65 72 00 01 0E 00 00 00 00 00 00 00 75 73 65 00 37 00");
  const std::string data = bytes("03 00 00 00") + use + use +
                           bytes("01 80 4F 75 74 65 72 00 02 33 00 00 00 00 00 00 00") + example.substr(21, 25) +
                           bytes("00 40") + example.substr(54);
  const std::vector<OvObject*> objects = load(data);
  ASSERT_EQ(objects.size(), 3u);
  ASSERT_NE(objects[0], nullptr);
  ASSERT_NE(objects[1], nullptr);
  // Each reference reads as its own new object; neither is found through the identifier.
  EXPECT_NE(objects[0], objects[1]);
  EXPECT_EQ(&objects[1]->getObjectType(), OvTestInner::msType);
  EXPECT_NE(dynamic_cast<const OvTestOuter*>(objects[2]), nullptr);
  EXPECT_EQ(mReports.size(), 2u);
}

// A root record of type Inner: the first names the type, the others refer to it.
std::string innerRecord(bool first, const char* entry, int64_t id)
{
  const std::string identifier = std::to_string(id);
  const bool isDefinition = std::strcmp(entry, "def") == 0;
  // The size field, the entry and the identifier with their ends, and a definition's body
  // (the class version).
  const uint64_t size = 8 + 4 + identifier.size() + 1 + (isDefinition ? 1 : 0);
  std::string record = first ? bytes("00 80") + "Inner" + std::string(1, '\0') : bytes("00 40");
  record += bytes("01");
  for (unsigned i = 0; i < 8; ++i)
    record += static_cast<char>((size >> (8 * i)) & 0xFF);
  record += std::string(entry) + '\0' + identifier + '\0';
  if (isDefinition)
    record += bytes("01");
  return record;
}

TEST_F(OvK3BinaryStreamTest, referencesFindTheObjectDefinedUnderTheirIdentifierWhateverItsNumber)
{
  struct Case
  {
    const char* mName;
    std::vector<int64_t> mDefined;
    // Each resolves to the latest definition of its identifier before it, or, for one never
    // defined, reads as a new object with a report.
    std::vector<int64_t> mUsed;
  };
  const int64_t top = std::numeric_limits<int32_t>::max();
  std::vector<int64_t> dense;
  for (int64_t id = 1; id <= 5000; ++id)
    dense.push_back(id);
  std::vector<int64_t> denseBackwards(dense.rbegin(), dense.rend());
  const Case cases[] = {
      {"dense from 1 as written", dense, denseBackwards},
      {"the largest identifier and its neighbours", {top, 1, top - 1}, {top - 1, top, 1, top - 2}},
      {"sparse and far apart", {70000, 5, 1 << 30, 4097, 0}, {4097, 0, 1 << 30, 5, 70000, 4096, 69999}},
      {"defined again, the latest wins", {9, 1 << 20, 9, 1 << 20}, {9, 1 << 20}},
      {"negative", {-3, 12}, {-3, 12, -1}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.mName);
    const std::size_t count = test.mDefined.size() + test.mUsed.size();
    std::string data;
    for (unsigned i = 0; i < 4; ++i)
      data += static_cast<char>((count >> (8 * i)) & 0xFF);
    for (std::size_t i = 0; i < test.mDefined.size(); ++i)
      data += innerRecord(i == 0, "def", test.mDefined[i]);
    for (const int64_t id : test.mUsed)
      data += innerRecord(false, "use", id);
    mReports.clear();
    const std::vector<OvObject*> objects = load(data);
    ASSERT_EQ(objects.size(), count);
    std::size_t undefined = 0;
    for (std::size_t i = 0; i < test.mUsed.size(); ++i) {
      const int64_t id = test.mUsed[i];
      OvObject* use = objects[test.mDefined.size() + i];
      ASSERT_NE(use, nullptr);
      // A negative identifier defines nothing a reference could find.
      const bool holdable = id >= 0;
      const auto latest = std::find(test.mDefined.rbegin(), test.mDefined.rend(), id);
      if (holdable && latest != test.mDefined.rend()) {
        EXPECT_EQ(use, objects[static_cast<std::size_t>(test.mDefined.rend() - latest) - 1]) << "use of " << id;
      } else {
        ++undefined;
        for (std::size_t j = 0; j < test.mDefined.size(); ++j)
          EXPECT_NE(use, objects[j]) << "use of " << id;
      }
    }
    EXPECT_EQ(std::count(mReports.begin(), mReports.end(),
                         std::string("OvK3BinaryStream::readHeader() : Use of an undefined object.")),
              static_cast<std::ptrdiff_t>(undefined));
    EXPECT_EQ(mReports.size(), undefined) << (mReports.empty() ? std::string() : mReports.front());
  }
}

TEST_F(OvK3BinaryStreamTest, theRecordsInsideARejectedObjectAreForgottenWithIt)
{
  // An Outer owns the child defined inside its record; a later root refers to the child.
  OvTestOuter* outer = makeExample();
  for (const bool binary : {true, false}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    std::stringbuf written;
    {
      std::unique_ptr<OvK3Stream> stream;
      if (binary)
        stream = std::make_unique<OvK3BinaryStream>(&written);
      else
        stream = std::make_unique<OvK3TextStream>(&written);
      ASSERT_TRUE(stream->save(binary ? "KOB_File_1.0" : "KOA_File_1.0", {outer, outer->mChild}));
    }
    // Only Inner roots are taken: the Outer is ended with its child, and the reference reads
    // as a new object instead of reaching the ended child.
    OvRCPointer<OvLoadAttribute> typed(new OvLoadAttribute);
    typed->mRequestedType = OvTestInner::msType;
    std::stringbuf buffer(written.str(), std::ios_base::in);
    std::unique_ptr<OvK3Stream> stream;
    if (binary)
      stream = std::make_unique<OvK3BinaryStream>(&buffer);
    else
      stream = std::make_unique<OvK3TextStream>(&buffer);
    std::vector<OvObject*> objects;
    mReports.clear();
    stream->load(binary ? "KOB_File_1.0" : "KOA_File_1.0", objects, typed.getPointer());
    std::vector<OvObject*> inners;
    for (OvObject* object : objects)
      if (object != nullptr)
        inners.push_back(object);
    ASSERT_EQ(inners.size(), 1u);
    EXPECT_EQ(&inners[0]->getObjectType(), OvTestInner::msType);
    EXPECT_TRUE(reported(binary ? "OvK3BinaryStream::readHeader() : Use of an undefined object."
                                : "OvK3TextStream::readHeader() : Use of an undefined object."));
    inners[0]->destroy();
  }
}

TEST_F(OvK3BinaryStreamTest, everyValueHasItsLittleEndianSizeAndReadsBack)
{
  struct Case
  {
    const char* name;
    std::function<void(OvStream&)> write;
    std::string expected;
    // Reads the value back and tells whether it is the one written.
    std::function<bool(OvStream&)> readBack;
    const char* endOfFile;
  };
  const std::vector<Case> cases = {
      {"char", [](OvStream& s) { s << 'A'; }, "41 ",
       [](OvStream& s) {
         char v = 0;
         s >> v;
         return v == 'A';
       },
       "OvInt8"},
      {"unsigned char", [](OvStream& s) { s << static_cast<unsigned char>(0xFE); }, "FE ",
       [](OvStream& s) {
         unsigned char v = 0;
         s >> v;
         return v == 0xFE;
       },
       "OvInt8"},
      {"bool", [](OvStream& s) { s << true << false; }, "01 00 ",
       [](OvStream& s) {
         bool a = false, b = true;
         s >> a >> b;
         return a && !b;
       },
       "OvBoolean"},
      {"short", [](OvStream& s) { s << static_cast<short>(-2); }, "FE FF ",
       [](OvStream& s) {
         short v = 0;
         s >> v;
         return v == -2;
       },
       "OvInt16"},
      {"unsigned short", [](OvStream& s) { s << static_cast<unsigned short>(0x1234); }, "34 12 ",
       [](OvStream& s) {
         unsigned short v = 0;
         s >> v;
         return v == 0x1234;
       },
       "OvInt16"},
      {"int", [](OvStream& s) { s << -2; }, "FE FF FF FF ",
       [](OvStream& s) {
         int v = 0;
         s >> v;
         return v == -2;
       },
       "OvInt32"},
      {"unsigned int", [](OvStream& s) { s << 0x12345678u; }, "78 56 34 12 ",
       [](OvStream& s) {
         unsigned v = 0;
         s >> v;
         return v == 0x12345678u;
       },
       "OvInt32"},
      {"int64", [](OvStream& s) { s << static_cast<int64_t>(-3); }, "FD FF FF FF FF FF FF FF ",
       [](OvStream& s) {
         int64_t v = 0;
         s >> v;
         return v == -3;
       },
       "OvInt64"},
      {"uint64", [](OvStream& s) { s << static_cast<uint64_t>(0x0102030405060708ULL); }, "08 07 06 05 04 03 02 01 ",
       [](OvStream& s) {
         unsigned long long v = 0;
         s >> v;
         return v == 0x0102030405060708ULL;
       },
       "OvInt64"},
      {"float", [](OvStream& s) { s << 0.5f; }, "00 00 00 3F ",
       [](OvStream& s) {
         float v = 0;
         s >> v;
         return v == 0.5f;
       },
       "OvFloat"},
      {"double", [](OvStream& s) { s << -2.0; }, "00 00 00 00 00 00 00 C0 ",
       [](OvStream& s) {
         double v = 0;
         s >> v;
         return v == -2.0;
       },
       "OvDouble"},
      {"string", [](OvStream& s) { s << std::string("ab") << "c"; }, "61 62 00 63 00 ",
       [](OvStream& s) {
         std::string a, b;
         s >> a >> b;
         return a == "ab" && b == "c";
       },
       "OvChar*"},
      {"enum and null",
       [](OvStream& s) {
         s.writeEnum(3, nullptr);
         s.writeNull();
       },
       "03 00 00 00 00 00 00 00 ",
       [](OvStream& s) {
         uint32_t v = 0;
         return s.readEnum(nullptr, 0, v) && v == 3 && s.readNull();
       },
       "OvInt32"},
  };
  for (const Case& c : cases) {
    std::stringbuf buffer;
    {
      OvK3BinaryStream stream(&buffer);
      c.write(stream);
    }
    EXPECT_EQ(hexOf(buffer.str()), c.expected) << c.name;
    std::stringbuf input(buffer.str(), std::ios_base::in);
    OvK3BinaryStream reader(&input);
    EXPECT_TRUE(c.readBack(reader)) << c.name;
    EXPECT_TRUE(reader.isEOF()) << c.name;

    // At the end of the input the value stays and the type's report is made.
    mReports.clear();
    std::stringbuf empty("", std::ios_base::in);
    OvK3BinaryStream atEnd(&empty);
    EXPECT_FALSE(c.readBack(atEnd)) << c.name;
    ASSERT_FALSE(mReports.empty()) << c.name;
    EXPECT_EQ(mReports.back(), std::string("End of file in OvK3BinaryStream::operator>>(") + c.endOfFile +
                                   (std::string(c.endOfFile) == "OvChar*" ? ")." : "&)."))
        << c.name;
  }
}

TEST_F(OvK3BinaryStreamTest, aStringIsCutAfterAnEmbeddedNulWithAReport)
{
  std::stringbuf buffer;
  OvK3BinaryStream stream(&buffer);
  stream << std::string("ab\0cd", 5);
  stream.writeQuotedString(std::string("e\0f", 3));
  EXPECT_EQ(hexOf(buffer.str()), "61 62 00 65 00 ");
  EXPECT_EQ(mReports.size(), 2u);
  EXPECT_TRUE(reported("The string you try to serialize contain a null-character, all bytes after the first "
                       "null-character has been skipped"));
}

// A buffer that cannot seek and refills in small pieces gives the loader every object back:
// the null probe in front of each object takes nothing it does not give back.
TEST_F(OvK3BinaryStreamTest, aLoadThroughABufferThatCannotSeekReadsInPiecesOfAnySize)
{
  OvTestOuter* outer = makeExample();
  const std::string data = save({outer, outer});
  for (const std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(5), std::size_t(64)}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    mReports.clear();
    Testing::OvPieceBuffer input(data, piece);
    OvK3BinaryStream stream(&input);
    std::vector<OvObject*> objects;
    EXPECT_TRUE(stream.load("KOB_File_1.0", objects, &OvLoadAttribute::null()));
    for (OvObject* object : objects)
      if (std::find(mOwned.begin(), mOwned.end(), object) == mOwned.end())
        mOwned.push_back(object);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0], objects[1]);
    const OvTestOuter* read = dynamic_cast<const OvTestOuter*>(objects[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mName, "root");
    EXPECT_EQ(read->mCount, 5);
    EXPECT_TRUE(mReports.empty());
  }
}

TEST_F(OvK3BinaryStreamTest, readNullLeavesAnObjectInPlace)
{
  OvTestInner* inner = make<OvTestInner>();
  std::stringbuf buffer;
  {
    OvK3BinaryStream stream(&buffer);
    stream.writeObject(inner);
    stream.writeNull();
  }
  std::stringbuf input(buffer.str(), std::ios_base::in);
  OvK3BinaryStream reader(&input);
  EXPECT_FALSE(reader.readNull());
  std::streampos position;
  ASSERT_TRUE(reader.getPosition(position));
  EXPECT_EQ(std::streamoff(position), 0);
  OvObject* read = reader.createObject(nullptr);
  ASSERT_NE(read, nullptr);
  mOwned.push_back(read);
  EXPECT_TRUE(reader.readNull());
  EXPECT_TRUE(reader.isEOF());
}

TEST_F(OvK3BinaryStreamTest, rawDataGoesUnchangedAndMissingBytesAreReported)
{
  std::stringbuf buffer;
  OvK3BinaryStream stream(&buffer);
  EXPECT_TRUE(stream.writeData("xyz", 3));
  EXPECT_FALSE(stream.writeData(nullptr, 3));
  EXPECT_TRUE(reported("The buffer were to get data is NULL in OvK3BinaryStream::writeData()."));
  EXPECT_EQ(buffer.str(), "xyz");

  struct Case
  {
    std::string input;
    bool nullTarget;
    uint32_t size;
    bool result;
    const char* report;
  };
  const std::vector<Case> cases = {
      {"xyz", false, 3, true, nullptr},
      {"xyz", true, 3, false, "The buffer were to store data is NULL in OvK3BinaryStream::readData()."},
      {"", false, 3, false, "End of file in OvK3BinaryStream::readData()."},
      {"xy", false, 3, false, "Not all the required bytes were read from the stream in OvK3BinaryStream::readData()."},
  };
  for (const Case& c : cases) {
    mReports.clear();
    std::stringbuf input(c.input, std::ios_base::in);
    OvK3BinaryStream reader(&input);
    char target[8] = {};
    EXPECT_EQ(reader.readData(c.nullTarget ? nullptr : target, c.size), c.result) << c.input;
    if (c.report) {
      EXPECT_TRUE(reported(c.report)) << c.report;
    } else {
      EXPECT_EQ(std::string(target), c.input);
    }
  }
}

TEST_F(OvK3BinaryStreamTest, unbalancedClosingsAreReportedAndChangeNothing)
{
  struct Case
  {
    std::function<void(OvK3BinaryStream&)> act;
    const char* report;
  };
  const std::vector<Case> cases = {
      {[](OvK3BinaryStream& s) { s.endArray(); }, "Stack underflow in OvK3BinaryStream::endArray()"},
      {[](OvK3BinaryStream& s) { s.endHeader(); }, "Missing end header section in OvK3BinaryStream::endHeader()"},
      {[](OvK3BinaryStream& s) {
         s.endBody();
         s.endBody();
       },
       "Section stack underflow in OvK3BinaryStream::endBody()"},
      {[](OvK3BinaryStream& s) {
         s.endBody();
         s.endHeader();
       },
       "Section stack underflow in OvK3BinaryStream::endHeader()"},
      {[](OvK3BinaryStream& s) {
         s.beginHeader();
         s.endBody();
       },
       "Missing end body section in OvK3BinaryStream::endBody()"},
      {[](OvK3BinaryStream& s) { s.beginHeader(); }, "Cannot begin an header section without current object."},
      {[](OvK3BinaryStream& s) { s.skipCurrentObject(); },
       "OvK3BinaryStream::skipCurrentObject() : no current position for an object known."},
  };
  for (const Case& c : cases) {
    mReports.clear();
    std::stringbuf buffer;
    OvK3BinaryStream stream(&buffer);
    c.act(stream);
    EXPECT_TRUE(reported(c.report)) << c.report;
    EXPECT_EQ(buffer.str(), "") << c.report;
  }
}

// A cut or corrupt file ends the load with reports; nothing crashes, nothing hangs, and no
// allocation follows a size or count from the file.
TEST_F(OvK3BinaryStreamTest, everyCutOfTheExampleFileIsReportedAndLoadsWithoutHarm)
{
  const std::string data = bytes(cExampleHex);
  for (std::size_t cut = 0; cut < data.size(); ++cut) {
    mReports.clear();
    load(data.substr(0, cut));
    EXPECT_FALSE(mReports.empty()) << "cut at " << cut;
  }
}

TEST_F(OvK3BinaryStreamTest, corruptSizesAndCountsAreReportedAndEndTheFile)
{
  const std::string example = bytes(cExampleHex);
  auto patched = [&](std::size_t offset, const std::string& hex) {
    std::string data = example;
    const std::string patch = bytes(hex);
    data.replace(offset, patch.size(), patch);
    return data;
  };
  struct Case
  {
    const char* name;
    std::string data;
    const char* report;
    std::size_t nbObjects;
  };
  const std::vector<Case> cases = {
      {"huge element count", patched(0, "FF FF FF FF"),
       "OvK3BinaryStream::readArray() : The element count is larger than the rest of the input.", 0},
      {"count beyond the objects", patched(0, "03 00 00 00"),
       "End of file in OvK3BinaryStream::readElementSeparator().", 1},
      {"huge object size", patched(13, "FF FF FF FF FF FF FF FF"),
       "OvK3BinaryStream::readObject() : The object size does not fit in the input.", 0},
      {"object size zero", patched(13, "00 00 00 00 00 00 00 00"),
       "OvK3BinaryStream::readObject() : The object size does not fit in the input.", 0},
      {"nested size beyond the file", patched(55, "00 01 00 00 00 00 00 00"),
       "OvK3BinaryStream::readObject() : The object size does not fit in the input.", 1},
      {"tag of a type never named", patched(4, "05 40"), nullptr, 0},
      {"no identifier entry", patched(21, "78"), "OvK3BinaryStream::readHeader() : Missing object identifier.", 0},
      {"unknown type name", patched(6, "58"), "OvK3BinaryStream::readObject() :  Unknown 'Xuter' type.", 0},
  };
  for (const Case& c : cases) {
    mReports.clear();
    bool result = false;
    const std::vector<OvObject*> objects = load(c.data, &result);
    EXPECT_TRUE(result) << c.name;
    EXPECT_EQ(objects.size(), c.nbObjects) << c.name;
    if (c.report) {
      EXPECT_TRUE(reported(c.report)) << c.name << ": " << (mReports.empty() ? "" : mReports.front());
    }
  }
}

TEST_F(OvK3BinaryStreamTest, deeplyNestedObjectsAreRefusedWithoutExhaustingTheStack)
{
  // An Outer whose child is an Outer, 5000 levels deep, written by hand: tag, version,
  // size, "def" entry, the body up to the child.
  const unsigned depth = 5000;
  std::string data = bytes("01 00 00 00");
  std::vector<std::size_t> sizePositions;
  for (unsigned level = 0; level < depth; ++level) {
    data += level == 0 ? bytes("00 80 4F 75 74 65 72 00") : bytes("00 40");
    data += bytes("02");
    sizePositions.push_back(data.size());
    data += std::string(8, '\0');
    data += "def" + std::string(1, '\0') + std::to_string(level + 1) + std::string(1, '\0');
    data += bytes("02 05 00 00 00 00 00 00 3F");
  }
  data += bytes("00 00 00 00");
  for (std::size_t position : sizePositions) {
    const uint64_t size = data.size() - position;
    for (unsigned i = 0; i < 8; ++i)
      data[position + i] = static_cast<char>(size >> (8 * i));
  }
  const std::vector<OvObject*> objects = load(data);
  EXPECT_EQ(objects.size(), 1u);
  EXPECT_FALSE(mReports.empty());
}

// An object of any of many types, for streams that name more types than a reference tag
// can number.
class OvManyTypedObject : public OvObject
{
public:
  explicit OvManyTypedObject(const OvType* type)
    : mType(type)
  {
  }
  const OvType& getObjectType() const override { return *mType; }

  // The type of the record being read, since a factory is told nothing.
  static OvObject* factory() { return new OvManyTypedObject(msReader->getCurrentObjectType()); }
  inline static const OvStream* msReader = nullptr;

private:
  const OvType* mType;
};

TEST_F(OvK3BinaryStreamTest, typesNumberedBeyondTheReferenceTagAreNamedAgainAndReadBack)
{
  // 0x4001 types: the last one has the index 0x4000, which a reference tag cannot carry.
  const unsigned nbTypes = 0x4001;
  std::vector<OvType*> types;
  std::vector<const OvObject*> roots;
  for (unsigned i = 0; i < nbTypes; ++i) {
    types.push_back(new OvType(("Many" + std::to_string(i)).c_str(), OvObject::msType, 0));
    types.back()->setObjectFactoryMethod(&OvManyTypedObject::factory);
    OvManyTypedObject* object = new OvManyTypedObject(types.back());
    mOwned.push_back(object);
    roots.push_back(object);
  }
  OvManyTypedObject* again = new OvManyTypedObject(types.back());
  mOwned.push_back(again);
  roots.push_back(again);
  OvManyTypedObject* early = new OvManyTypedObject(types.front());
  mOwned.push_back(early);
  roots.push_back(early);

  const std::string data = save(roots);
  // Both objects of the last type name it, with the first-use bit over its index; the first
  // type keeps its reference tag.
  const std::string named = bytes("00 C0") + "Many" + std::to_string(nbTypes - 1) + std::string(1, '\0');
  const std::size_t first = data.find(named);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(data.rfind(named), first);
  const std::size_t lastSize = 2 + 1 + 8 + 4 + std::to_string(roots.size()).size() + 1;
  EXPECT_EQ(data.substr(data.size() - lastSize, 3), bytes("00 40 00"));

  std::stringbuf buffer(data, std::ios_base::in);
  OvK3BinaryStream stream(&buffer);
  OvManyTypedObject::msReader = &stream;
  std::vector<OvObject*> objects;
  stream.load("KOB_File_1.0", objects, &OvLoadAttribute::null());
  mOwned.insert(mOwned.end(), objects.begin(), objects.end());
  ASSERT_EQ(objects.size(), roots.size());
  for (std::size_t i = 0; i < roots.size(); ++i)
    ASSERT_EQ(&objects[i]->getObjectType(), &roots[i]->getObjectType()) << i;
  EXPECT_TRUE(mReports.empty());

  for (OvObject* object : mOwned)
    object->destroy();
  mOwned.clear();
  for (OvType* type : types)
    delete type;
}

TEST_F(OvK3BinaryStreamTest, componentsAndDynamicAttributesOfAnObjectComeBack)
{
  OvDynamicObject::initializeClass();
  OvComponent::initializeClass();
  {
    OvDynamicObject* object = OvDynamicObject::create();
    mOwned.push_back(object);
    object->setName("holder");
    object->addAttribute(true, "size", OvField(int32_t(7)), true, false);
    OvComponent* first = new OvComponent("first");
    OvComponent* transient = new OvComponent("transient");
    transient->setTransient(true);
    OvComponent* second = new OvComponent("second");
    second->addAttribute(true, "weight", OvField(2.5), false, false);
    ASSERT_TRUE(object->addComponent(first));
    ASSERT_TRUE(object->addComponent(transient));
    ASSERT_TRUE(object->addComponent(second));

    const std::string data = save({object});
    EXPECT_EQ(data.find("transient"), std::string::npos);
    bool loaded = false;
    const std::vector<OvObject*> objects = load(data, &loaded);
    EXPECT_TRUE(loaded);
    ASSERT_EQ(objects.size(), 1u);
    OvDynamicObject* read = OvDynamicObject::cast(objects[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getAttributeValue("size").toInt(), 7);
    ASSERT_EQ(read->getNbComponents(), 2u);
    EXPECT_EQ(read->getComponent(0)->getName(), "first");
    EXPECT_EQ(read->getComponent(1)->getName(), "second");
    EXPECT_EQ(read->getComponent(1)->getAttributeValue("weight").getValue<double>(), 2.5);
    EXPECT_EQ(read->getComponent(0)->getOwner(), read);
    EXPECT_TRUE(mReports.empty());
  }
  for (OvObject* object : mOwned)
    object->destroy();
  mOwned.clear();
  OvComponent::finalizeClass();
  OvDynamicObject::finalizeClass();
}

// An object with dynamic attributes of several kinds and components, one of them with its own
// dynamic attribute, keeps them all through both encodings, with or without a transient
// component beside the saved one.
TEST_F(OvK3BinaryStreamTest, dynamicAttributesAndAComponentWithItsOwnAttributeComeBackInBothEncodings)
{
  OvDynamicObject::initializeClass();
  OvComponent::initializeClass();
  enum Encoding
  {
    eBinary,
    eBinaryInMemory,
    eText
  };
  struct Case
  {
    const char* name;
    Encoding encoding;
    bool withTransient;
  };
  const Case cases[] = {
      {"binary", eBinary, false},
      {"binary with a transient component", eBinary, true},
      {"binary in a memory buffer", eBinaryInMemory, false},
      {"binary in a memory buffer with a transient component", eBinaryInMemory, true},
      {"text", eText, false},
      {"text with a transient component", eText, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* object = OvDynamicObject::create();
    mOwned.push_back(object);
    object->setName("f");
    object->addAttribute(true, "i", OvField(int32_t(-12)), false, false);
    object->addAttribute(true, "s", OvField(std::string("text")), true, false);
    object->addAttribute(true, "g", OvField(2.5), false, false);
    OvComponent* component = new OvComponent("comp");
    component->addAttribute(true, "k", OvField(int32_t(5)), false, false);
    ASSERT_TRUE(object->addComponent(component));
    if (c.withTransient) {
      OvComponent* transient = new OvComponent("scratch");
      transient->setTransient(true);
      ASSERT_TRUE(object->addComponent(transient));
    }

    std::vector<OvObject*> objects;
    std::stringbuf buffer;
    if (c.encoding == eBinary) {
      objects = load(save({object}));
    } else if (c.encoding == eBinaryInMemory) {
      OvMemoryBuffer memory;
      {
        OvK3BinaryStream out(&memory);
        ASSERT_TRUE(out.save("KOB_File_1.0", std::vector<const OvObject*>{object}));
      }
      memory.pubseekpos(0);
      {
        OvK3BinaryStream stream(&memory);
        ASSERT_TRUE(stream.load("KOB_File_1.0", objects, &OvLoadAttribute::null()));
      }
      // The same bytes through a buffer over a copy of them read back alike.
      std::string bytes(memory.getBuffer(), static_cast<size_t>(memory.getSize()));
      OvMemoryBuffer fixed(&bytes[0], static_cast<int64_t>(bytes.size()), OvMemoryBuffer::eNoDealloc);
      std::vector<OvObject*> again;
      {
        OvK3BinaryStream stream(&fixed);
        ASSERT_TRUE(stream.load("KOB_File_1.0", again, &OvLoadAttribute::null()));
      }
      ASSERT_EQ(again.size(), 1u);
      EXPECT_EQ(again[0]->getNbComponents(), 1u);
      for (OvObject* read : again)
        mOwned.push_back(read);
      for (OvObject* read : objects)
        mOwned.push_back(read);
    } else {
      {
        OvK3TextStream out(&buffer);
        ASSERT_TRUE(out.save("KOA_File_1.0", std::vector<const OvObject*>{object}));
      }
      std::stringbuf in(buffer.str(), std::ios_base::in);
      OvK3TextStream stream(&in);
      ASSERT_TRUE(stream.load("KOA_File_1.0", objects, &OvLoadAttribute::null()));
      for (OvObject* read : objects)
        mOwned.push_back(read);
    }
    ASSERT_EQ(objects.size(), 1u);
    OvDynamicObject* read = OvDynamicObject::cast(objects[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getName(), "f");
    EXPECT_EQ(read->getAttributeValue("i").toInt(), -12);
    EXPECT_EQ(read->getAttributeValue("s").getValue<std::string>(), "text");
    EXPECT_EQ(read->getAttributeValue("g").getValue<double>(), 2.5);
    ASSERT_EQ(read->getNbComponents(), 1u);
    const OvComponent* readComponent = read->getComponent(0);
    EXPECT_EQ(readComponent->getName(), "comp");
    EXPECT_EQ(readComponent->getOwner(), read);
    EXPECT_EQ(readComponent->getAttributeValue("k").toInt(), 5);
    EXPECT_TRUE(mReports.empty());
  }
  for (OvObject* object : mOwned)
    object->destroy();
  mOwned.clear();
  OvComponent::finalizeClass();
  OvDynamicObject::finalizeClass();
}

namespace {
// An "Outer" that counts the instances alive, for the objects a load makes.
class OvCountedOuter : public OvTestOuter
{
public:
  OvCountedOuter() { ++msAlive; }
  ~OvCountedOuter() override { --msAlive; }
  static OvObject* factory() { return new OvCountedOuter; }
  inline static int msAlive = 0;
};
} // namespace

// A file read from memory that does not hold exactly one object hands nothing back, and the
// roots its load made are ended.
TEST_F(OvK3BinaryStreamTest, aLoadFromMemoryOfAnotherNumberOfObjectsEndsTheRootsItMade)
{
  OvTestOuter::msType->setObjectFactoryMethod(&OvCountedOuter::factory);
  OvTestOuter* first = makeExample();
  OvTestOuter* second = make<OvTestOuter>();
  std::stringbuf two;
  {
    OvK3BinaryStream stream(&two);
    ASSERT_TRUE(stream.save("", std::vector<const OvObject*>{first, second}));
  }
  EXPECT_EQ(Testing::loadFromMemory<OvK3BinaryStream>(two.str()), nullptr);
  EXPECT_EQ(OvCountedOuter::msAlive, 0);

  OvObject* one = Testing::loadFromMemory<OvK3BinaryStream>(Testing::saveToMemory<OvK3BinaryStream>(first));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(OvCountedOuter::msAlive, 1);
  one->destroy();
  EXPECT_EQ(OvCountedOuter::msAlive, 0);
  OvTestOuter::msType->setObjectFactoryMethod(&OvTestOuter::factory);
}

// Files are read through a window of the file buffer: objects, header look-ahead and sizes
// fall across its boundaries anywhere in a file this long.
TEST_F(OvK3BinaryStreamTest, aFileLongerThanTheReadWindowReadsBackAndCorruptSizesAtItsEndAreReported)
{
  std::vector<const OvObject*> written;
  for (int i = 0; i < 3000; ++i) {
    OvTestOuter* outer = make<OvTestOuter>();
    outer->mName = "object" + std::string(static_cast<std::size_t>(i % 37), 'x') + std::to_string(i);
    outer->mCount = i * 7 - 1000;
    outer->mScale = 0.25f * static_cast<float>(i);
    if (i % 5 == 0)
      outer->mChild = new OvTestInner;
    written.push_back(outer);
  }
  const std::string data = save(written);
  ASSERT_GT(data.size(), 2 * 64 * 1024u);
  // The last object starts where a file of the others ends: the type is named in the first.
  std::vector<const OvObject*> allButLast(written.begin(), written.end() - 1);
  const std::size_t lastObject = save(allButLast).size();
  const std::size_t lastSize = lastObject + 3;

  const std::string path = ::testing::TempDir() + "/ov-k3-binary-window.k3b";
  auto loadFile = [&](const std::string& bytes) {
    {
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      file << bytes;
    }
    std::filebuf file;
    EXPECT_NE(file.open(path, std::ios::in | std::ios::binary), nullptr);
    OvK3BinaryStream stream(&file);
    std::vector<OvObject*> objects;
    EXPECT_TRUE(stream.load("KOB_File_1.0", objects, &OvLoadAttribute::null()));
    // An Outer owns its child.
    mOwned.insert(mOwned.end(), objects.begin(), objects.end());
    return objects;
  };

  const std::vector<OvObject*> objects = loadFile(data);
  ASSERT_EQ(objects.size(), written.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const auto* expected = static_cast<const OvTestOuter*>(written[i]);
    const auto* read = dynamic_cast<const OvTestOuter*>(objects[i]);
    ASSERT_NE(read, nullptr) << i;
    EXPECT_EQ(read->mName, expected->mName) << i;
    EXPECT_EQ(read->mCount, expected->mCount) << i;
    EXPECT_EQ(read->mScale, expected->mScale) << i;
    EXPECT_EQ(read->mChild != nullptr, expected->mChild != nullptr) << i;
  }
  EXPECT_TRUE(mReports.empty());

  struct Case
  {
    const char* mName;
    std::string mData;
    const char* mReport;
  };
  std::string pastTheEnd = data;
  pastTheEnd.replace(lastSize, 8, bytes("00 10 00 00 00 00 00 00"));
  const std::vector<Case> cases = {
      {"size running past the end", pastTheEnd,
       "OvK3BinaryStream::readObject() : The object size does not fit in the input."},
      {"size field cut by the end", data.substr(0, lastSize + 5),
       "End of file in OvK3BinaryStream::operator>>(OvInt64&)."},
  };
  for (const Case& c : cases) {
    mReports.clear();
    EXPECT_EQ(loadFile(c.mData).size(), written.size() - 1) << c.mName;
    EXPECT_TRUE(reported(c.mReport)) << c.mName << ": " << (mReports.empty() ? "" : mReports.front());
  }
  std::remove(path.c_str());
}

// The stream reads ahead of its position, yet its creator finds the buffer where the stream
// stopped whenever it asks the stream for it, and after the stream is gone.
TEST_F(OvK3BinaryStreamTest, theBufferStandsWhereTheStreamStoppedReading)
{
  std::stringbuf buffer;
  {
    OvK3BinaryStream writer(&buffer);
    writer.writeObject(makeExample());
    writer << 42;
  }
  buffer.sputn("tail", 4);
  buffer.pubseekpos(0, std::ios_base::in);
  {
    OvK3BinaryStream reader(&buffer);
    OvObject* object = reader.createObject(nullptr);
    ASSERT_NE(object, nullptr);
    mOwned.push_back(object);
    char number[4];
    ASSERT_EQ(reader.editStreamBuffer()->sgetn(number, 4), 4);
    EXPECT_EQ(std::string(number, 4), bytes("2A 00 00 00"));
    EXPECT_EQ(reader.editStreamBuffer()->sbumpc(), 't');
    char value = 0;
    reader >> value;
    EXPECT_EQ(value, 'a');
  }
  EXPECT_EQ(buffer.sbumpc(), 'i');
  EXPECT_TRUE(mReports.empty());
}

// Bytes that an object's reader leaves (a newer writer's field, a record the reader stops
// at) are passed over by the object's size: the object after it reads as written.
TEST_F(OvK3BinaryStreamTest, theBytesAReaderLeavesInAnObjectArePassedOverByItsSize)
{
  OvTestOuter* next = makeExample();
  next->mName = "next";
  next->mCount = 7;
  const std::string written = save({makeExample(), next});
  // The first object: count (4), tag and "Outer" (8), class version (1), then its size.
  const std::size_t sizeAt = 4 + 8 + 1;
  uint64_t size = 0;
  std::memcpy(&size, written.data() + sizeAt, 8);
  ASSERT_EQ(size, 57u);
  for (const std::string& extra : {std::string(1, '\x7F'), std::string("\x01\x00\x00\x00\xFF\x80", 6)}) {
    SCOPED_TRACE(extra.size());
    std::string data = written;
    data.insert(sizeAt + size, extra);
    const uint64_t longer = size + extra.size();
    std::memcpy(&data[sizeAt], &longer, 8);
    mReports.clear();
    const std::vector<OvObject*> objects = load(data);
    ASSERT_EQ(objects.size(), 2u);
    const auto* first = dynamic_cast<const OvTestOuter*>(objects[0]);
    const auto* second = dynamic_cast<const OvTestOuter*>(objects[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->mCount, 5);
    EXPECT_EQ(second->getName(), "next");
    EXPECT_EQ(second->mCount, 7);
    EXPECT_EQ(second->mScale, 0.5f);
    EXPECT_TRUE(mReports.empty());
  }
}

// An object passed over by its size never sends the reader back: a size that ends before
// what the reader has already taken (here the header, read before a newer class version has
// the body skipped) leaves the reader where it stands, and the bytes already read are not read
// again as the records that follow.
TEST_F(OvK3BinaryStreamTest, aSkipNeverMovesTheReaderBack)
{
  std::stringbuf written;
  {
    OvK3BinaryStream writer(&written);
    writer.writeObject(makeExample());
  }
  const std::string example = written.str();
  // Tag and "Outer" (8 bytes), class version (1), size (8), header "def 1 name root" (16).
  const std::size_t sizeAt = 9;
  const std::size_t headerEnd = 33;
  ASSERT_EQ(example.substr(headerEnd - 5, 5), std::string("root") + '\0');
  struct Case
  {
    const char* name;
    uint64_t size;
    std::size_t end;
  };
  const Case cases[] = {
      {"size ends at the size field", 8, headerEnd},
      {"size ends inside the header", 12, headerEnd},
      {"size ends at the header's end", headerEnd - sizeAt, headerEnd},
      {"the written size", example.size() - sizeAt, example.size()},
  };
  OvTestOuter::finalizeType();
  OvTestOuter::initializeType(1);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::string data = example;
    for (unsigned i = 0; i < 8; ++i)
      data[sizeAt + i] = static_cast<char>((row.size >> (8 * i)) & 0xFF);
    std::stringbuf buffer(data, std::ios_base::in);
    OvK3BinaryStream reader(&buffer);
    mReports.clear();
    OvObject* object = reader.createObject(nullptr);
    ASSERT_NE(object, nullptr);
    mOwned.push_back(object);
    EXPECT_EQ(object->getName(), "root");
    std::streampos position;
    ASSERT_TRUE(reader.getPosition(position));
    EXPECT_EQ(std::streamoff(position), static_cast<std::streamoff>(row.end));
    EXPECT_TRUE(reported("OvObject::createObject(OvStream& pStream) : The file version is higher than the Orvelin "
                         "version - skipping the object."));
  }
  OvTestOuter::finalizeType();
  OvTestOuter::initializeType();
}

// Dynamic objects whose attributes hold values of unknown types and declare sizes that end
// before what they hold: each unknown value has the object passed over by its size. The
// reader never goes back into the attributes it has read, so that the load reads the file once
// through, with a bounded number of reports, instead of reading the same attributes again and
// again (their counts multiplying).
TEST_F(OvK3BinaryStreamTest, dynamicAttributesPassedOverBySizeAreReadOnceThrough)
{
  OvDynamicObject::initializeClass();
  const std::string data =
      bytes("01 00 00 00 00 80 4F 76 44 79 6E 61 6D 69 63 4F 62 6A 65 63 74 00 01 4A 01 00 00 00 00 00 00 64 "
            "65 66 00 31 00 6E 61 6D 65 00 68 18 00 00 00 00 00 00 00 01 00 00 53 69 6E 67 6C 65 00 4E 70 6F "
            "69 73 32 00 00 75 6E 69 74 3D 6D 3B 00 4F 76 44 6F 00 00 00 65 78 70 6F 72 74 02 BD BD BD BD BD "
            "BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD "
            "BD BD BD BD BD BD BD BD 01 00 00 00 00 80 4F 76 44 79 6E 61 6D 69 63 4F 62 6A 65 63 74 00 01 4A "
            "01 00 00 00 00 00 00 64 65 66 00 30 00 6E 61 6D 65 00 68 6F 6C 64 65 72 00 01 01 00 00 00 53 69 "
            "6E 67 6C 65 6E 74 00 00 B6 00 00 00 00 00 00 00 64 65 58 58 58 58 58 58 58 58 58 58 58 58 58 58 "
            "58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 "
            "58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 "
            "58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 39 04 00 00 00 00 00 00 58 58 58 58 58 58 58 66 05 "
            "32 00 6E 61 6D 65 00 6B 65 70 74 00 00 01 01 00 46 69 65 6C 64 00 68 6F 6C 64 65 72 00 03 00 00 "
            "00 53 69 6E 67 6C 65 00 73 31 6C 66 00 00 00 4F 76 4F 62 6A 65 63 74 46 69 65 6C 64 00 00 80 4F "
            "76 44 79 6E 61 6D 69 63 4F 62 6A 65 63 74 00 01 4A 01 00 00 00 00 00 00 64 65 66 00 31 00 6E 61 "
            "6D 65 00 68 18 00 00 00 00 00 00 00 01 00 00 53 69 6E 67 6C 65 00 4E 70 6F 69 73 32 00 00 65 50 "
            "72 6F 78 79 01 00 00 00 00 B6 00 00 00 00 00 00 00 64 65 58 58 58 58 58 58 58 58 58 58 58 58 58 "
            "58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 "
            "58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 6E 61 6D 69 63 4F 62 6A 65 63 74 EF 00 4A 01 "
            "00 00 00 00 00 00 64 65 66 00 30 00 6E 61 6D 65 00 68 6F 6C 64 65 72 00 01 01 00 00 00 53 69 6E "
            "67 6C 65 6E 74 00 00 B6 00 00 00 00 00 00 00 64 65 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 "
            "58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 "
            "58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 "
            "58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 66 05 32 00 "
            "6E 61 6D 65 00 6B 65 70 74 00 00 01 01 00 46 69 65 6C 64 00 68 6F 6C 64 65 72 00 03 00 00 00 53 "
            "69 6E 67 6C 65 00 73 31 6C 66 00 00 00 4F 76 4F 62 6A 65 63 74 46 69 65 6C 64 00 00 80 4F 76 44 "
            "79 6E 61 6D 69 63 4F 62 6A 65 63 74 00 01 4A 01 00 00 00 00 00 00 64 65 66 00 31 00 6E 61 6D 65 "
            "00 68 18 00 00 00 00 00 00 00 01 00 00 73 32 00 00 75 69 74 3D 6D 3B 00 4F 58 58 05 32 00 6D 65 "
            "00 6B 65 70 74 00 00 01 01 00 46 69 65 6C 64 00 00 03 00 00 00 53 69 6E 67 6C 65 00 73 31 01 00 "
            "00 6C 00 4F 76 4F 62 6A 65 63 74 46 69 65 6C 64 00 00 80 4F 76 44 79 6E 61 6D 69 63 4F 62 6A 65 "
            "63 74 00 01 4A 01 00 00 00 00 00 00 64 65 66 00 31 00 6E 61 6D 65 00 68 18 00 00 00 00 00 00 00 "
            "01 00 00 53 69 6E 67 6C 65 00 4E 70 BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD "
            "BD BD BD 4E 31 32 4F 76 46 6F 75 6E 64 61 74 69 6F 4F 76 49 6E 74 33 32 46 69 65 6C 64 00 27 07 "
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 65 04 37 00 53 69 6E 67 6C 65 00 74 4F 76 49 "
            "6E 74 33 32 46 69 65 6C 64 00 33 32 46 69 65 6C 64 00 07 00 00 00 01 00 79 46 69 65 6C 64 00 46 "
            "69 00 00 00 65 6C 64 00 00 00 66 00 00 00 66 00 4F 76 44 6F 75 62 6C 00 00 00 00 BD BD BD BD BD "
            "BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD BD 4E 31 32 4F 76 46 6F 75 6E 64 61 "
            "74 69 6F 6E 31 38 4F 76 44 79 6E 61 6D 69 63 41 74 74 72 69 62 75 74 65 45 00 00 00 00 00 00 00 "
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 08 00 00 00 00 00 00 65 43 00 31 00 53 69 6E 67 "
            "6C 65 00 73 69 28 65 00 01 00 4F 76 49 6E 74 33 32 46 69 65 6C 64 00 27 07 00 00 00 00 00 00 00 "
            "00 00 00 00 00 00 00 00 00 00 65 04 37 00 53 69 6E 67 6C 65 00 74 4F 76 49 69 00 00 00 64 00");
  ASSERT_EQ(data.size(), 1247u);
  {
    // The values of object fields are held by no root: every object the stream makes is
    // ended here, nested ones first, each once.
    std::stringbuf buffer(data, std::ios_base::in);
    OvCreationRecordingStream stream(&buffer);
    std::vector<OvObject*> objects;
    stream.load("KOB_File_1.0", objects, &OvLoadAttribute::null());
    stream.destroyCreated();
  }
  EXPECT_FALSE(mReports.empty());
  EXPECT_LE(mReports.size(), data.size() / 8);
  OvDynamicObject::finalizeClass();
}

// Any single byte of a file of two roots (the example and a reference to it) replaced by a
// tag bit, a count or size byte, a NUL or a letter: the load ends, whatever the damage, and
// every object it hands back is whole.
TEST_F(OvK3BinaryStreamTest, everySingleDamagedByteEndsTheLoadWithoutHarm)
{
  OvTestOuter* example = makeExample();
  const std::string data = save({example, example});
  ASSERT_EQ(data.size(), 70u + 17u);
  const unsigned char replacements[] = {0x00, 0xFF, 0x80, 0x40, 0x01, 0x7F, 'u'};
  for (std::size_t at = 0; at < data.size(); ++at) {
    for (unsigned char replacement : replacements) {
      if (static_cast<unsigned char>(data[at]) == replacement)
        continue;
      std::string damaged = data;
      damaged[at] = static_cast<char>(replacement);
      mReports.clear();
      bool loaded = false;
      for (const OvObject* object : load(damaged, &loaded)) {
        if (object == nullptr)
          continue;
        const OvTestOuter* outer = dynamic_cast<const OvTestOuter*>(object);
        if (outer != nullptr && outer->mChild != nullptr) {
          EXPECT_EQ(&outer->mChild->getObjectType(), OvTestInner::msType) << "byte " << at;
        }
      }
      EXPECT_TRUE(loaded) << "byte " << at;
    }
  }
}

} // namespace
} // namespace OvFoundation

namespace OvK3BinaryStreamPieceCases {
namespace {

using namespace OvFoundation;

// Values and strings taken from the buffer's get area at once read the same when the
// buffer hands its bytes out in pieces that cut them anywhere.
TEST(OvK3BinaryStreamPieceTest, valuesReadInPiecesOfAnySizeReadAsAWhole)
{
  OvType::initializeClass();
  OvException::initializeClass();
  const std::string longText(300, 'q');
  std::stringbuf buffer;
  {
    OvK3BinaryStream writer(&buffer);
    writer << 'A' << static_cast<short>(-2) << 123456789 << static_cast<long long>(-1234567890123LL) << 0.1
           << std::string("") << std::string("short") << longText << true << 2.5f;
  }
  for (const std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(5), std::size_t(64)}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    Testing::OvPieceBuffer input(buffer.str(), piece);
    OvK3BinaryStream reader(&input);
    char c = 0;
    short s = 0;
    int i = 0;
    long long l = 0;
    double d = 0.0;
    std::string empty = "x", text, longRead;
    bool b = false;
    float f = 0.0f;
    reader >> c >> s >> i >> l >> d >> empty >> text >> longRead >> b >> f;
    EXPECT_EQ(c, 'A');
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, 123456789);
    EXPECT_EQ(l, -1234567890123LL);
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(text, "short");
    EXPECT_EQ(longRead, longText);
    EXPECT_TRUE(b);
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(reader.isEOF());
  }
  OvException::finalizeClass();
  OvType::finalizeClass();
}

// Probes that find other bytes than theirs leave every byte to the readers after them,
// whether the buffer can seek back, put back or neither.
TEST(OvK3BinaryStreamPieceTest, failedProbesGiveBackWhatTheyTook)
{
  OvType::initializeClass();
  OvException::initializeClass();
  struct Case
  {
    const char* name;
    std::function<void(OvK3BinaryStream&)> write;
    std::function<void(OvK3BinaryStream&)> read;
  };
  const Case cases[] = {
      {"a number whose low bytes are zero", [](OvK3BinaryStream& out) { out << 0x01000000u << 7u; },
       [](OvK3BinaryStream& in) {
         unsigned first = 0, second = 0;
         EXPECT_FALSE(in.readNull());
         EXPECT_FALSE(in.readNull()) << "the same bytes probed again";
         in >> first >> second;
         EXPECT_EQ(first, 0x01000000u);
         EXPECT_EQ(second, 7u);
       }},
      {"an empty string, then a string", [](OvK3BinaryStream& out) { out << std::string() << std::string("ab"); },
       [](OvK3BinaryStream& in) {
         std::string empty = "x", text;
         EXPECT_FALSE(in.readNull());
         in >> empty >> text;
         EXPECT_EQ(empty, "");
         EXPECT_EQ(text, "ab");
       }},
      {"raw data", [](OvK3BinaryStream& out) { out.writeData("\0\0\0\x09\x05", 5); },
       [](OvK3BinaryStream& in) {
         char data[5] = {};
         EXPECT_FALSE(in.readNull());
         EXPECT_TRUE(in.readData(data, 5));
         EXPECT_EQ(std::string(data, 5), std::string("\0\0\0\x09\x05", 5));
       }},
      {"a null, then three zero bytes",
       [](OvK3BinaryStream& out) {
         out.writeNull();
         out.writeData("\0\0\0", 3);
       },
       [](OvK3BinaryStream& in) {
         char data[3] = {1, 1, 1};
         EXPECT_TRUE(in.readNull());
         EXPECT_FALSE(in.readNull()) << "three zero bytes are no null";
         EXPECT_FALSE(in.isEOF());
         EXPECT_TRUE(in.readData(data, 3));
         EXPECT_EQ(std::string(data, 3), std::string(3, '\0'));
       }},
  };
  for (const Case& c : cases) {
    std::stringbuf buffer;
    {
      OvK3BinaryStream writer(&buffer);
      c.write(writer);
    }
    for (const std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(64)}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      Testing::OvPieceBuffer input(buffer.str(), piece);
      OvK3BinaryStream reader(&input);
      c.read(reader);
      EXPECT_TRUE(reader.isEOF());
    }
    SCOPED_TRACE(std::string(c.name) + ", in memory");
    std::stringbuf memory(buffer.str(), std::ios_base::in);
    OvK3BinaryStream reader(&memory);
    c.read(reader);
    EXPECT_TRUE(reader.isEOF());
  }
  OvException::finalizeClass();
  OvType::finalizeClass();
}

// Outside an array, a separator answers whether a value follows: while the input has bytes.
TEST(OvK3BinaryStreamPieceTest, separatorsOutsideArraysAnswerWhetherAValueFollows)
{
  OvType::initializeClass();
  OvException::initializeClass();
  std::stringbuf buffer;
  {
    OvK3BinaryStream writer(&buffer);
    writer << 1.5f;
    writer.writeElementSeparator();
    writer << 2.5f;
    writer.writeElementSeparator();
  }
  EXPECT_EQ(buffer.str().size(), 8u) << "a separator has no bytes";
  std::stringbuf input(buffer.str(), std::ios_base::in);
  OvK3BinaryStream reader(&input);
  float first = 0.0f, second = 0.0f;
  reader >> first;
  EXPECT_TRUE(reader.readElementSeparator());
  reader >> second;
  EXPECT_FALSE(reader.readElementSeparator()) << "the input ends";
  EXPECT_EQ(first, 1.5f);
  EXPECT_EQ(second, 2.5f);
  OvException::finalizeClass();
  OvType::finalizeClass();
}

} // namespace
} // namespace OvK3BinaryStreamPieceCases
