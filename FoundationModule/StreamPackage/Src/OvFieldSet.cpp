/*
 * Keeps a set of named, typed values and writes them to or reads them from an object stream. Names
 * are unique: pushParameter adds or replaces whatever the type, while setValue and
 * setCompatibleValue change only an existing field of the same type. The typed getters all go
 * through getValue, and answer a missing name or an unsuitable value with an error report and a
 * zero, false or empty result. Reading feeds pushParameter, so a stream can add names and change
 * types.
 */
#include "StreamPackage/OvFieldSet.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvK4Stream.h"
#include "StreamPackage/OvStream.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <typeinfo>

using namespace OvFoundation;

namespace {

void reportError(const char* prefix, const std::string& name)
{
  OvError::create(std::string(prefix) + name + ".", OvError::eNormal);
}

// Narrowing beyond the float range is undefined in C++; IEEE gives the infinity of the sign.
float narrowToFloat(double value)
{
  // A value of 1e39 lies beyond the largest float, about 3.4e38, and gives infinity; -1e39 gives
  // minus infinity. NaN fails both comparisons and reaches the cast, which keeps it NaN.
  const double limit = static_cast<double>(std::numeric_limits<float>::max());
  if (value > limit)
    return std::numeric_limits<float>::infinity();
  if (value < -limit)
    return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

} // namespace

OvFieldSet::OvFieldSet()
  : OvObject()
{
}

OvFieldSet::OvFieldSet(const OvFieldSet& other)
  : OvObject(other)
  , mParameters(other.mParameters)
{
}

OvFieldSet::~OvFieldSet()
{
  clearFields();
}

OvFieldSet& OvFieldSet::operator=(const OvFieldSet& other)
{
  // Without this test, assigning a set to itself would clear the very parameters about to be
  // copied.
  if (this != &other) {
    clearFields();
    for (const auto& parameter : other.mParameters)
      mParameters.emplace(parameter.first, parameter.second);
  }
  return *this;
}

OvFieldSet* OvFieldSet::cast(OvObject* object)
{
  return dynamic_cast<OvFieldSet*>(object);
}

// The index must be below the number of parameters: it is not checked, and stepping past the end
// is undefined. The walk starts at the first entry on each call, so its cost can grow with the
// index.
const std::string& OvFieldSet::getParameterName(unsigned int index) const
{
  return std::next(mParameters.begin(), index)->first;
}

// The one way to add a name or to change the type stored under it; nothing is reported in either
// case.
void OvFieldSet::pushParameter(const std::string& name, const OvField& value)
{
  auto entry = mParameters.find(name);
  if (entry != mParameters.end())
    entry->second = value;
  else
    mParameters.emplace(name, value);
}

bool OvFieldSet::hasSameType(const OvField& stored, const OvField& value)
{
  // The types must be identical and no conversion is tried: a double is refused for a field that
  // holds an int.
  return stored.getRTTIType() == value.getRTTIType();
}

void OvFieldSet::setValue(const std::string& name, const OvField& value)
{
  auto entry = mParameters.find(name);
  // An unknown name and a wrong type share one report, and the set stays unchanged in both cases.
  if (entry == mParameters.end() || !hasSameType(entry->second, value)) {
    reportError("OvFieldSet::setValue: Unexpected parameter type for field named ", name);
    return;
  }
  entry->second = value;
}

void OvFieldSet::removeParameter(const std::string& name)
{
  mParameters.erase(name);
}

void OvFieldSet::clearFields()
{
  mParameters.clear();
}

// The pointer leads to the stored field itself, not to a copy, so it must not be used after the
// parameter is removed or the set cleared.
const OvField* OvFieldSet::getValue(const std::string& name) const
{
  auto entry = mParameters.find(name);
  if (entry == mParameters.end()) {
    reportError("OvFieldSet::getValue: Unknown parameter name ", name);
    return nullptr;
  }
  return &entry->second;
}

// Takes over what fits and skips the rest without a report. A set with a (int) and b (string),
// given a (int), b (double) and c (int), takes a alone and returns 1.
unsigned int OvFieldSet::setCompatibleValue(const OvFieldSet& other)
{
  unsigned int assigned = 0;
  for (const auto& parameter : other.mParameters) {
    auto entry = mParameters.find(parameter.first);
    if (entry == mParameters.end() || !hasSameType(entry->second, parameter.second))
      continue;
    // A set given itself assigns each field to itself, which the field allows.
    entry->second = parameter.second;
    ++assigned;
  }
  return assigned;
}

// The typed getters answer a missing name with getValue's report alone: the name is the
// fault there, not the conversion.

bool OvFieldSet::getValueAsBoolean(const std::string& name) const
{
  const OvField* field = getValue(name);
  if (!field)
    return false;
  // Only a real bool is accepted; an int field holding 1 is reported and read as false.
  if (field->isEmpty() || !field->isOfType<bool>()) {
    reportError("OvFieldSet::getValueAsBoolean: Cannot cast to OvBoolean for field named ", name);
    return false;
  }
  return field->toInt() != 0;
}

double OvFieldSet::getValueAsDouble(const std::string& name) const
{
  const OvField* field = getValue(name);
  if (!field)
    return 0.0;
  bool ok = false;
  // An empty field is not asked to convert: ok then stays false and the report below covers it.
  const double value = field->isEmpty() ? 0.0 : field->toDouble(&ok);
  if (!ok) {
    reportError("OvFieldSet::getValueAsDouble: Cannot cast to OvDouble for field named ", name);
    return 0.0;
  }
  return value;
}

// Converts through double, so a number too large for a float comes back as an infinity, not as an
// error.
float OvFieldSet::getValueAsFloat(const std::string& name) const
{
  const OvField* field = getValue(name);
  if (!field)
    return 0.0f;
  bool ok = false;
  const double value = field->isEmpty() ? 0.0 : field->toDouble(&ok);
  if (!ok) {
    reportError("OvFieldSet::getValueAsFloat: Cannot cast to OvFloat for field named ", name);
    return 0.0f;
  }
  return narrowToFloat(value);
}

// Converts to 64 bits and keeps the low 32, without a report when the value does not fit:
// 4294967301, which is 2^32 + 5, gives 5, and 4294967295 gives -1.
int OvFieldSet::getValueAsInt(const std::string& name) const
{
  const OvField* field = getValue(name);
  if (!field)
    return 0;
  bool ok = false;
  const int64_t value = field->isEmpty() ? 0 : field->toInt(&ok);
  if (!ok) {
    reportError("OvFieldSet::getValueAsInt: Cannot cast to OvInt for field named ", name);
    return 0;
  }
  // The low 32 bits, taken in unsigned arithmetic.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

std::string OvFieldSet::getValueAsString(const std::string& name) const
{
  const OvField* field = getValue(name);
  if (!field)
    return std::string();
  // Only a stored string is accepted; numbers are not turned into text.
  if (field->isEmpty() || !field->isOfType<std::string>()) {
    reportError("OvFieldSet::getValueAsString: Cannot cast to OvString for field named ", name);
    return std::string();
  }
  return field->getValue<std::string>();
}

OvStream& OvFieldSet::write(OvStream& stream) const
{
  // No class version and nothing of the object part: a set is its parameters alone.
  stream.beginField("fields");
  stream.beginArray();
  for (const auto& parameter : mParameters) {
    stream.beginField("name");
    // Names are written quoted and read back by readQuotedString; the two calls have to stay
    // paired.
    stream.writeQuotedString(parameter.first);
    stream.endField();
    stream.beginField("value");
    stream << parameter.second;
    stream.endField();
    // Written after each element, the last one included.
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

// Merges into the set instead of replacing it: names not in the stream keep their values, and
// names in it are overwritten. A stream without the "fields" field changes nothing.
OvStream& OvFieldSet::read(OvStream& stream)
{
  if (!stream.readField("fields"))
    return stream;
  // A parameter that names an object points to it without holding it: the object streams
  // read it as such, so that one nobody else takes is not left to the set.
  OvK3Stream* k3 = dynamic_cast<OvK3Stream*>(&stream);
  OvK4Stream* k4 = k3 == nullptr ? dynamic_cast<OvK4Stream*>(&stream) : nullptr;
  if (stream.readArray()) {
    do {
      // An element that takes nothing from the stream would be read again for ever: a
      // corrupt array ends at the first one, with a report.
      std::streampos before;
      // A stream that cannot tell its position leaves placed false, which switches off the
      // no-progress test below.
      const bool placed = stream.getPosition(before) && before != std::streampos(std::streamoff(-1));
      std::string name;
      OvField field;
      if (stream.readField("name")) {
        stream.readQuotedString(name);
        stream.endField();
      }
      if (stream.readField("value")) {
        if (k3 != nullptr)
          k3->readReferencedValue(field);
        else if (k4 != nullptr)
          k4->readReferencedValue(field);
        else
          stream >> field;
        stream.endField();
      }
      // A value the stream could not give (empty, not serializable, unknown type) is dropped.
      if (!field.isEmpty())
        pushParameter(name, field);
      // Tested after the push, so a value obtained before the stream went bad is still kept.
      if (!stream.isGood())
        break;
      std::streampos after;
      if (placed && stream.getPosition(after) && after == before) {
        OvException::create("OvFieldSet::read() : Unreadable element - skipping the rest of the array.");
        break;
      }
    } while (stream.readElementSeparator());
    // Reached after a break too, so that the array and the field are closed whatever ended the
    // loop.
    stream.endArray();
  }
  stream.endField();
  return stream;
}

OvObject* OvFieldSet::factory()
{
  return new OvFieldSet();
}

OvFieldSet* OvFieldSet::internalCreate()
{
  return new OvFieldSet();
}

OvFieldSet* OvFieldSet::internalCreate(const OvFieldSet& other)
{
  return new OvFieldSet(other);
}

OV_CLASS_DEFINITION(OvFieldSet, "OvFieldSet", OvObject, 0)
{
  msType->setObjectFactoryMethod(&OvFieldSet::factory);
  // internalCreate is overloaded; the typed pointers pick the empty and the copying form, which
  // are then registered under one constructor name.
  OvFieldSet* (*const createEmpty)() = &OvFieldSet::internalCreate;
  OvFieldSet* (*const createCopy)(const OvFieldSet&) = &OvFieldSet::internalCreate;
  msType->pushConstructor("OvFieldSet", createStaticMethod(createEmpty));
  msType->pushConstructor("OvFieldSet", createStaticMethod(createCopy));
}
