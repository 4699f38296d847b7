#include "MathPackage/OvBox.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvWayPoint.h"
#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvURL.h"
#include "OvStartedFoundationTest.h"
#include "AnimationPackage/OvEasingEnums.h"
#include "FieldPackage/OvField.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// One field alone on a version-3 stream over memory, with no file around it, as the copy and
// paste of attribute values keeps it: written by one stream and read by another, it comes
// back with its type and every bit of its value, and the stream stays good.
namespace OvFieldOnStreamTest {

using namespace OvFoundation;

// Floating-point components compare by their bits, so that NaN and -0 count.
bool sameBits(const OvField& a, const OvField& b)
{
  if (a.getRTTIType() == typeid(float)) {
    const float x = a.getValue<float>();
    const float y = b.getValue<float>();
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  if (a.getRTTIType() == typeid(double)) {
    const double x = a.getValue<double>();
    const double y = b.getValue<double>();
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  return a == b;
}

class OvFieldOnStreamTest : public Testing::OvStartedFoundationTest
{
};

template <class Stream> struct Encoding
{
  static std::string write(const OvField& field)
  {
    std::stringbuf buffer;
    {
      Stream stream(&buffer);
      stream << field;
    }
    return buffer.str();
  }

  static OvField read(const std::string& bytes, bool& good)
  {
    std::stringbuf buffer(bytes);
    Stream stream(&buffer);
    OvField field;
    stream >> field;
    good = stream.isGood();
    return field;
  }
};

// The two version-3 encodings of a field, written to bytes and read back from them.
struct Version3Encoding
{
  const char* name;
  std::string (*write)(const OvField&);
  OvField (*read)(const std::string&, bool&);
};
const Version3Encoding cVersion3Encodings[] = {
    {"K3 text", &Encoding<OvK3TextStream>::write, &Encoding<OvK3TextStream>::read},
    {"K3 binary", &Encoding<OvK3BinaryStream>::write, &Encoding<OvK3BinaryStream>::read},
};

TEST_F(OvFieldOnStreamTest, everyValueTypeComesBackAloneFromBothVersion3Encodings)
{
  using Int64Limits = std::numeric_limits<int64_t>;
  OvMat4<double> matrix;
  for (unsigned row = 0; row < 4; ++row)
    for (unsigned column = 0; column < 4; ++column)
      matrix(row, column) = 0.1 * row - 1.0 / (column + 3.0);
  // The lowest bit of the last element is the rotation mark of the form, dropped on reading.
  matrix(3, 3) = 0.25;
  struct Case
  {
    const char* name;
    OvField value;
  };
  const std::vector<Case> cases = {
      {"char", OvField('x')},
      {"char of a blank", OvField(' ')},
      {"char of a line feed", OvField('\n')},
      {"char of NUL", OvField('\0')},
      {"smallest char", OvField(std::numeric_limits<char>::min())},
      {"byte", OvField(static_cast<unsigned char>(255))},
      {"16-bit", OvField(std::numeric_limits<short>::min())},
      {"unsigned 16-bit", OvField(std::numeric_limits<uint16_t>::max())},
      {"32-bit", OvField(std::numeric_limits<int>::min())},
      {"unsigned 32-bit", OvField(std::numeric_limits<unsigned int>::max())},
      {"64-bit", OvField(Int64Limits::min())},
      {"unsigned 64-bit", OvField(std::numeric_limits<uint64_t>::max())},
      {"false", OvField(false)},
      {"float NaN", OvField(std::numeric_limits<float>::quiet_NaN())},
      {"float -0", OvField(-0.0f)},
      {"float subnormal", OvField(std::numeric_limits<float>::denorm_min())},
      {"double infinity", OvField(-std::numeric_limits<double>::infinity())},
      {"double of seventeen digits", OvField(1.0 / 3.0)},
      {"double largest", OvField(std::numeric_limits<double>::max())},
      {"double subnormal", OvField(-std::numeric_limits<double>::denorm_min())},
      {"vector of 64-bit ends", OvField(OvVec2<int64_t>(Int64Limits::min(), Int64Limits::max()))},
      {"vector of doubles", OvField(OvVec3<double>(0.1, -1e300, 1e-310))},
      {"quaternion", OvField(OvQuat<float>(0.5f, -0.5f, 0.5f, -0.5f))},
      {"rectangle", OvField(OvRect<double>(-1.0, 2.0, 1.0 / 3.0, 4.0))},
      {"ray", OvField(OvRay<double>(OvVec3<double>(1.0, 2.0, 3.0), OvVec3<double>(0.0, -1.0, 0.0)))},
      {"box", OvField(OvBox<float>(OvVec3<float>(1.0f, 2.0f, 3.0f), OvVec3<float>(0.1f, 0.2f, 0.3f)))},
      {"3x3 matrix", OvField(OvMat3<double>())},
      {"4x4 matrix", OvField(matrix)},
      {"4x4 identity", OvField(OvMat4<float>())},
      {"waypoint", OvField(OvWayPoint<double>(OvVec3<double>(0.1, 0.2, 0.3), 2.0 / 3.0, OvVec3<double>(1, 2, 3)))},
      {"colour", OvField(OvColor(0.1f, 0.2f, 0.3f, 0.4f))},
      {"url", OvField(OvURL("file:///tmp/a b/caf\xc3\xa9 #1.koa"))},
      {"string", OvField(std::string("a \"quoted\" \\ text\twith\r\na line end and \xf0\x9f\x98\x80"))},
      {"string of markup", OvField(std::string("</FieldValue>\n</FieldIdentifier>\n<!-- x -->"))},
      {"empty string", OvField(std::string())},
      {"string of blanks", OvField(std::string("   "))},
      {"long string", OvField(std::string(100000, 'z'))},
      {"enumerator", OvField(OvEasingEnums::eBack)},
      {"empty field", OvField()},
  };
  for (const Version3Encoding& encoding : cVersion3Encodings) {
    SCOPED_TRACE(encoding.name);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      bool good = false;
      const OvField read = encoding.read(encoding.write(c.value), good);
      EXPECT_TRUE(good);
      EXPECT_EQ(OvFieldManager::get().getIdentifier(read), OvFieldManager::get().getIdentifier(c.value));
      EXPECT_TRUE(sameBits(read, c.value)) << read.toString(nullptr, 17).substr(0, 100) << " instead of "
                                           << c.value.toString(nullptr, 17).substr(0, 100);
      EXPECT_EQ(mReports.take(), std::vector<std::string>{});
    }
  }
}

// A field cut short anywhere reads as nothing, or as its type's default value, or leaves the
// stream failed, or is reported: never as another value of its type in silence, which a
// paste would take.
TEST_F(OvFieldOnStreamTest, aFieldCutShortNeverReadsAsAnotherValueInSilence)
{
  const std::vector<OvField> values = {
      OvField(std::string("two words")),
      OvField(int64_t(-9007199254740993)),
      OvField(OvVec3<double>(1.5, -2.25, 1e10)),
      OvField(OvURL("file:///tmp/a b.koa")),
      OvField(OvColor(0.25f, 0.5f, 0.75f, 1.0f)),
      OvField(123456.0f),
      OvField(true),
  };
  for (const Version3Encoding& encoding : cVersion3Encodings) {
    SCOPED_TRACE(encoding.name);
    for (const OvField& value : values) {
      SCOPED_TRACE(OvFieldManager::get().getIdentifier(value));
      const std::string whole = encoding.write(value);
      for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        bool good = false;
        const OvField read = encoding.read(whole.substr(0, cut), good);
        const bool reported = !mReports.take().empty();
        // A text that ends before the value entry gives the type's default value, as a value
        // entry that is not there does.
        if (good && !reported && !read.isEmpty() && read.getRTTIType() == value.getRTTIType() &&
            read != OvField(value.getRTTIType())) {
          EXPECT_TRUE(read == value) << "cut after " << cut << " of " << whole.size() << ": "
                                     << read.toString(nullptr, 17) << " from " << whole.substr(0, cut);
        }
      }
    }
  }
}

} // namespace OvFieldOnStreamTest
