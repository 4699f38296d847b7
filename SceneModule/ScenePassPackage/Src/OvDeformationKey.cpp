#include "ScenePassPackage/OvDeformationKey.h"

#include "ObjectPackage/OvError.h"
#include "StreamPackage/OvStream.h"

#include <cstdint>
#include <cstring>
#include <ios>
#include <string>
#include <utility>
#include <vector>

namespace OvScene {

namespace {

typedef OvFoundation::OvMultiLinearKey<OvFoundation::OvVec3<float>, float> OvKey;

// The bits a float read starts from: a stream that cannot read the value leaves it as it was
// (the binary form does so at the end of its input without failing), so finding these bits
// afterwards tells that nothing was read. A record that holds this very NaN is refused too.
const uint32_t cUnreadBits = 0x7fc0deadu;

// One float; false when the stream failed or gave nothing.
bool readFloat(OvFoundation::OvStream& stream, float& value)
{
  float read = 0.0f;
  std::memcpy(&read, &cUnreadBits, sizeof(read));
  stream >> read;
  uint32_t bits = 0;
  std::memcpy(&bits, &read, sizeof(bits));
  if (!stream.isGood() || bits == cUnreadBits)
    return false;
  value = read;
  return true;
}

// The three floats of one vector, each after the separator of the one before.
bool readVector(OvFoundation::OvStream& stream, OvFoundation::OvVec3<float>& value)
{
  for (unsigned i = 0; i < 3; ++i) {
    if (i > 0)
      stream.readSeparator();
    if (!readFloat(stream, value[i]))
      return false;
  }
  return true;
}

// False when the stream reports a position that has not moved since `before`: a loop over an
// array that consumes nothing would meet the same bytes again and again.
bool hasMovedOn(const OvFoundation::OvStream& stream, bool placed, const std::streampos& before)
{
  std::streampos after;
  return !placed || (stream.getPosition(after) && after != before);
}

bool fail(const char* what)
{
  OvFoundation::OvError::create(std::string("readDeformationKey => The key record breaks off in its ") + what +
                                    "; the key is left as it was",
                                OvFoundation::OvError::eWarning);
  return false;
}

} // namespace

void writeDeformationKey(OvFoundation::OvStream& stream, const OvKey& key)
{
  stream << key.mTime;
  stream.writeSeparator();
  stream.beginArray();
  for (const OvFoundation::OvVec3<float>& value : key.mValues) {
    stream.writeBeginVectorType();
    stream << value[0];
    stream.writeSeparator();
    stream << value[1];
    stream.writeSeparator();
    stream << value[2];
    stream.writeEndVectorType();
    stream.writeElementSeparator();
  }
  stream.endArray();
}

bool readDeformationKey(OvFoundation::OvStream& stream, OvKey& key)
{
  float time = 0.0f;
  if (!readFloat(stream, time))
    return fail("key");
  stream.readSeparator();
  std::vector<OvFoundation::OvVec3<float>> values;
  if (stream.readArray()) {
    do {
      std::streampos before;
      const bool placed = stream.getPosition(before);
      OvFoundation::OvVec3<float> value;
      stream.readBeginVectorType();
      const bool read = readVector(stream, value);
      stream.readEndVectorType();
      if (!read || !stream.isGood() || !hasMovedOn(stream, placed, before))
        return fail("vectors");
      values.push_back(value);
    } while (stream.readElementSeparator());
    stream.endArray();
  }
  if (!stream.isGood())
    return fail("vectors");
  key.mTime = time;
  key.mValues = std::move(values);
  return true;
}

} // namespace OvScene
