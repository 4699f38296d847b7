#include "ScenePassPackage/OvDeformationKey.h"

#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include <cstring>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvDeformationKeyTestCases {

using OvFoundation::OvVec3;
typedef OvFoundation::OvMultiLinearKey<OvVec3<float>, float> OvKey;

enum class OvFormat
{
  eK3Text,
  eK3Binary
};

std::unique_ptr<OvFoundation::OvStream> openStream(OvFormat format, std::stringbuf& buffer)
{
  switch (format) {
  case OvFormat::eK3Text:
    return std::make_unique<OvFoundation::OvK3TextStream>(&buffer);
  case OvFormat::eK3Binary:
    return std::make_unique<OvFoundation::OvK3BinaryStream>(&buffer);
  }
  return nullptr;
}

// The records of the keys in an array, each followed by an element separator, as the
// controller lays them out in its "keyFrames" field.
std::string writeKeys(OvFormat format, const std::vector<OvKey>& keys)
{
  std::stringbuf buffer;
  std::unique_ptr<OvFoundation::OvStream> stream = openStream(format, buffer);
  stream->beginField("keyFrames");
  stream->beginArray();
  for (const OvKey& key : keys) {
    OvScene::writeDeformationKey(*stream, key);
    stream->writeElementSeparator();
  }
  stream->endArray();
  stream->endField();
  stream->flush();
  return buffer.str();
}

// The reports the key reader made, among those the stream made.
size_t keyReports(const std::vector<std::string>& reports)
{
  size_t count = 0;
  for (const std::string& report : reports)
    count += report.find("readDeformationKey => The key record breaks off") == 0 ? 1 : 0;
  return count;
}

OvKey threeVectors()
{
  return OvKey(
      2.5f, {OvVec3<float>(1.0f, 2.0f, 3.0f), OvVec3<float>(-4.5f, 0.25f, 6.0f), OvVec3<float>(7.0f, 8.0f, -9.125f)});
}

class OvDeformationKeyTest : public ::testing::TestWithParam<OvFormat>
{
protected:
  void SetUp() override { mReports.install(8); }
  void TearDown() override { mReports.uninstall(); }
  OvFoundation::Testing::OvReportCollector mReports;
};

std::string formatName(const ::testing::TestParamInfo<OvFormat>& info)
{
  return info.param == OvFormat::eK3Text ? "K3Text" : "K3Binary";
}

// With OV_WRITE_FUZZ_SEEDS naming a folder, the records of this test are written there as
// seeds of the key-record fuzz target (first byte: the format).
TEST_P(OvDeformationKeyTest, RecordsReadBackIntoTheKeyTheyReplace)
{
  const std::vector<OvKey> keys = {OvKey(0.5f, {}), threeVectors(), OvKey(-1.0f, {OvVec3<float>(0.0f, -0.0f, 1e-7f)})};
  const std::string bytes = writeKeys(GetParam(), keys);
  std::stringbuf buffer(bytes, std::ios_base::in);
  std::unique_ptr<OvFoundation::OvStream> stream = openStream(GetParam(), buffer);
  ASSERT_TRUE(stream->readField("keyFrames"));
  ASSERT_TRUE(stream->readArray());
  // One key object for every record: each read replaces what the key held.
  OvKey key(99.0f, {OvVec3<float>(5.0f, 5.0f, 5.0f), OvVec3<float>(6.0f, 6.0f, 6.0f)});
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(OvScene::readDeformationKey(*stream, key));
    EXPECT_EQ(key.mTime, keys[i].mTime);
    ASSERT_EQ(key.mValues.size(), keys[i].mValues.size());
    for (size_t v = 0; v < key.mValues.size(); ++v)
      EXPECT_EQ(key.mValues[v], keys[i].mValues[v]) << "vector " << v;
    EXPECT_EQ(stream->readElementSeparator(), i + 1 < keys.size());
  }
  stream->endArray();
  EXPECT_TRUE(stream->isGood());
  EXPECT_TRUE(mReports.take().empty());
  if (const char* folder = std::getenv("OV_WRITE_FUZZ_SEEDS")) {
    std::ofstream out(std::string(folder) + "/keys-" + formatName({GetParam(), 0}), std::ios::binary);
    out << char(GetParam()) << bytes;
  }
}

// A record cut anywhere inside answers false with one report, leaves the key as it was and
// stops there, however the cut falls.
TEST_P(OvDeformationKeyTest, ARecordCutShortAnswersFalseAndLeavesTheKey)
{
  const std::string bytes = writeKeys(GetParam(), {threeVectors()});
  unsigned failures = 0;
  for (size_t length = 0; length + 1 < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    std::stringbuf buffer(bytes.substr(0, length), std::ios_base::in);
    std::unique_ptr<OvFoundation::OvStream> stream = openStream(GetParam(), buffer);
    OvKey key(7.0f, {OvVec3<float>(1.0f, 1.0f, 1.0f)});
    if (!stream->readField("keyFrames") || !stream->readArray()) {
      mReports.take();
      continue;
    }
    if (OvScene::readDeformationKey(*stream, key)) {
      // A cut between whole vectors reads as a shorter array (the stream may say so): the
      // key then holds the vectors before the cut.
      const OvKey whole = threeVectors();
      EXPECT_EQ(key.mTime, whole.mTime);
      ASSERT_LE(key.mValues.size(), 3u);
      for (size_t v = 0; v < key.mValues.size(); ++v)
        EXPECT_EQ(key.mValues[v], whole.mValues[v]);
      EXPECT_EQ(keyReports(mReports.take()), 0u);
      continue;
    }
    ++failures;
    EXPECT_EQ(key.mTime, 7.0f);
    ASSERT_EQ(key.mValues.size(), 1u);
    EXPECT_EQ(keyReports(mReports.take()), 1u);
  }
  EXPECT_GT(failures, bytes.size() / 2) << "most cuts fall inside the numbers";
}

INSTANTIATE_TEST_SUITE_P(Formats, OvDeformationKeyTest, ::testing::Values(OvFormat::eK3Text, OvFormat::eK3Binary),
                         formatName);

// One record alone.
std::string writeRecord(OvFormat format, const OvKey& key)
{
  std::stringbuf buffer;
  std::unique_ptr<OvFoundation::OvStream> stream = openStream(format, buffer);
  OvScene::writeDeformationKey(*stream, key);
  stream->flush();
  return buffer.str();
}

uint32_t word(const std::string& bytes, size_t at)
{
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// The record is the key, a separator and an array; each vector is followed by an element
// separator, the last one too, which the binary form counts in the array's element count.
TEST(OvDeformationKeyLayoutTest, AKeyIsItsValueASeparatorAndAnArrayOfVectors)
{
  EXPECT_EQ(writeRecord(OvFormat::eK3Text, OvKey(0.5f, {})), "0.5000000000000000000000 <array>\n</array>\n");
  EXPECT_EQ(writeRecord(OvFormat::eK3Text, threeVectors()),
            "2.500000000000000000000 <array>\n1.000000000000000000000 2.000000000000000000000 3.000000000000000000000 "
            "-4.500000000000000000000 0.2500000000000000000000 6.000000000000000000000 7.000000000000000000000 "
            "8.000000000000000000000 -9.125000000000000000000 \n</array>\n");
  const std::string empty = writeRecord(OvFormat::eK3Binary, OvKey(0.5f, {}));
  ASSERT_EQ(empty.size(), 8u);
  EXPECT_EQ(word(empty, 4), 0u);
  const std::string three = writeRecord(OvFormat::eK3Binary, threeVectors());
  ASSERT_EQ(three.size(), 8u + 9u * 4u);
  EXPECT_EQ(word(three, 4), 3u) << "three element separators";
  float z = 0.0f;
  std::memcpy(&z, three.data() + three.size() - 4, 4);
  EXPECT_EQ(z, -9.125f);
}

} // namespace OvDeformationKeyTestCases
