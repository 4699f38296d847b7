/*
 * Saves transforms to memory in the text and binary encodings, loads the bytes back and compares
 * the matrices exactly. Files of the first class version are made by saving a small class of the
 * test's own under a name as long as the real one, then replacing that name in the bytes so that
 * loading creates an OvTransform. The report collector has to stay empty in each case. Loaded
 * objects are handed over as plain pointers, and the test destroys them.
 */
#include "FieldPackage/OvFieldStreamForm.h"
#include "GraphicsPackage/OvTransform.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTransformStreamTestCases {

using namespace OvGraphics;
using OvFoundation::OvMat4;

namespace {

enum class Encoding
{
  eText,
  eBinary
};

const char* headerOf(Encoding encoding)
{
  return encoding == Encoding::eText ? "KOA_File_1.0" : "KOB_File_1.0";
}

// Failures are recorded with EXPECT because ASSERT needs a function returning void; a failed save
// therefore still returns the bytes written so far. The stream ends with its block, before the
// buffer is read.
std::string save(const std::vector<const OvFoundation::OvObject*>& objects, Encoding encoding)
{
  std::stringbuf buffer;
  if (encoding == Encoding::eText) {
    OvFoundation::OvK3TextStream stream(&buffer);
    EXPECT_TRUE(stream.save(headerOf(encoding), objects));
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    EXPECT_TRUE(stream.save(headerOf(encoding), objects));
  }
  return buffer.str();
}

// The caller takes over the loaded objects and ends them with destroy(true). Check the size first:
// after a failed load the list may be empty.
std::vector<OvFoundation::OvObject*> load(const std::string& bytes, Encoding encoding)
{
  std::stringbuf buffer(bytes, std::ios_base::in);
  std::vector<OvFoundation::OvObject*> objects;
  if (encoding == Encoding::eText) {
    OvFoundation::OvK3TextStream stream(&buffer);
    EXPECT_TRUE(stream.load(headerOf(encoding), objects, nullptr));
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    EXPECT_TRUE(stream.load(headerOf(encoding), objects, nullptr));
  }
  return objects;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty, or it would match at each position
  // and the loop would not end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

OvMat4<double> sample()
{
  OvMat4<double> m;
  // Neither 1/3 nor 0.1 survives a detour through float, so a loss of precision anywhere on the
  // way shows in the comparison.
  m(0, 0) = 1.0 / 3.0;
  m(0, 1) = -2.5;
  m(1, 2) = 0.1;
  m(2, 3) = -7.25;
  m(3, 3) = 1.0;
  return m;
}

// Writes the stream form of the first class version, a matrix of floats, under a name of the
// real class's length that the saved bytes then take.
class OvLegacyTransform : public OvFoundation::OvObject
{
public:
  OvLegacyTransform(OvFoundation::OvType& type, const OvMat4<float>& matrix, bool withMatrix)
    : mType(type)
    , mMatrix(matrix)
    , mWithMatrix(withMatrix)
  {
  }
  const OvFoundation::OvType& getObjectType() const override { return mType; }

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override
  {
    // The version comes from the type given to the constructor, so the same class can write a file
    // of version 0 or 1. It goes ahead of the field.
    stream.writeTypeVersion(mType);
    if (mWithMatrix) {
      stream.beginField("matrix");
      stream << mMatrix;
      stream.endField();
    }
    return stream;
  }

private:
  // Held by reference: the type must outlive the object, so the tests declare it first.
  OvFoundation::OvType& mType;
  OvMat4<float> mMatrix;
  bool mWithMatrix;
};

class OvTransformStreamTest : public ::testing::TestWithParam<Encoding>
{
protected:
  void SetUp() override { mReports.install(16); }
  OvFoundation::Testing::OvReportCollector mReports;
};

void expectSame(const OvMat4<double>& expected, const OvMat4<double>& actual)
{
  // Compared without tolerance: a round trip must give back the very same doubles.
  for (unsigned k = 0; k < 16; ++k)
    EXPECT_EQ(actual.getValue()[k], expected.getValue()[k]) << "element " << k;
}

TEST_P(OvTransformStreamTest, TheMatrixTravelsInDoublePrecision)
{
  OvTransform* source = OvTransform::create();
  source->setMatrix(sample());
  std::vector<OvFoundation::OvObject*> objects = load(save({source}, GetParam()), GetParam());
  // The source goes before the copy is examined, so the copy has to hold a matrix of its own.
  source->destroy(true);
  ASSERT_EQ(objects.size(), 1u);
  OvTransform* copy = OvTransform::cast(objects[0]);
  ASSERT_NE(copy, nullptr);
  expectSame(sample(), copy->getMatrix());
  EXPECT_GT(copy->getVersion(), 0u) << "reading raises the version";
  EXPECT_TRUE(mReports.take().empty());
  copy->destroy(true);
  // This is the version of the class's stream form, unlike the object's version above, which
  // counts changes.
  EXPECT_EQ(OvTransform::getType().getVersion(), 1u);
}

TEST_P(OvTransformStreamTest, FirstVersionFilesHoldFloatsThatAreWidened)
{
  OvMat4<float> floats;
  floats(0, 0) = 1.0f / 3.0f;
  floats(1, 3) = 0.1f;
  floats(2, 2) = -0.2f;
  // Type version 0 marks the form with floats. Both names have 11 characters, so the replacement
  // moves no byte of the binary form.
  OvFoundation::OvType legacyType("OvTransforX", nullptr, 0);
  const OvLegacyTransform legacy(legacyType, floats, true);
  const std::string bytes = replaceAll(save({&legacy}, GetParam()), "OvTransforX", "OvTransform");
  std::vector<OvFoundation::OvObject*> objects = load(bytes, GetParam());
  ASSERT_EQ(objects.size(), 1u);
  OvTransform* widened = OvTransform::cast(objects[0]);
  ASSERT_NE(widened, nullptr);
  expectSame(OvMat4<double>(floats), widened->getMatrix());
  // The float nearest to 1/3 is about 0.33333334. Widening keeps that value and does not restore
  // the double 1.0 / 3.0.
  EXPECT_EQ(widened->getMatrix()(0, 0), double(1.0f / 3.0f));
  EXPECT_TRUE(mReports.take().empty());
  widened->destroy(true);
}

// Text files name their fields: one without "matrix" leaves the identity, and still counts
// as a change.
TEST(OvTransformTextTest, AMissingMatrixLeavesTheIdentity)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  OvMat4<float> floats;
  // This 2 is never written, as the object is made without its matrix; the loaded transform must
  // show the identity instead.
  floats(0, 0) = 2.0f;
  // Both stream forms are covered, since the version decides whether floats or doubles are
  // expected.
  for (uint8_t version : {0, 1}) {
    SCOPED_TRACE(int(version));
    OvFoundation::OvType legacyType("OvTransforX", nullptr, version);
    const OvLegacyTransform legacy(legacyType, floats, false);
    const std::string bytes = replaceAll(save({&legacy}, Encoding::eText), "OvTransforX", "OvTransform");
    std::vector<OvFoundation::OvObject*> objects = load(bytes, Encoding::eText);
    ASSERT_EQ(objects.size(), 1u);
    OvTransform* untouched = OvTransform::cast(objects[0]);
    ASSERT_NE(untouched, nullptr);
    EXPECT_TRUE(untouched->getMatrix().isIdentity());
    EXPECT_GT(untouched->getVersion(), 0u) << "raised even without a matrix";
    untouched->destroy(true);
  }
  EXPECT_TRUE(reports.take().empty());
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Encodings, OvTransformStreamTest, ::testing::Values(Encoding::eText, Encoding::eBinary),
                         [](const ::testing::TestParamInfo<Encoding>& info) {
                           return info.param == Encoding::eText ? "Text" : "Binary";
                         });

} // namespace
} // namespace OvTransformStreamTestCases
