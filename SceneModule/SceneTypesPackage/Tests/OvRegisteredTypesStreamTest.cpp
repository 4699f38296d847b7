#include "SceneTypesPackage/OvSceneLibrary.h"

#include "FieldPackage/OvField.h"
#include "FieldPackage/OvHolderPtrTable.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "MathPackage/OvQuat.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

// Every type that the scene library's start registers and that makes objects by name, written
// to an object file in each encoding and read back: each value given to a writable attribute
// comes back as the object held it, an object at its defaults comes back at its defaults, and
// reading reports nothing and leaves every class version as it was.

namespace OvRegisteredTypesStreamTest {

using OvFoundation::OvAttributeInterface;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvType;

std::string gFound;

void found(const std::string& line)
{
  gFound += line + "\n";
}

__attribute__((format(printf, 1, 2))) std::string say(const char* format, ...)
{
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  return line;
}

// The three encodings of an object file.
enum Encoding : unsigned
{
  eK3Text = 1,
  eK3Binary = 2,
  eK4Text = 4,
  eEveryEncoding = 7
};

const char* encodingName(Encoding encoding)
{
  return encoding == eK3Text ? "K3 text" : encoding == eK3Binary ? "K3 binary" : "K4 text";
}

std::string save(const OvObject* object, Encoding encoding)
{
  switch (encoding) {
  case eK3Text:
    return OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(object);
  case eK3Binary:
    return OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(object);
  default:
    return OvFoundation::Testing::saveToMemory<OvFoundation::OvK4TextStream>(object);
  }
}

OvObject* load(const std::string& bytes, Encoding encoding)
{
  switch (encoding) {
  case eK3Text:
    return OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(bytes);
  case eK3Binary:
    return OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3BinaryStream>(bytes);
  default: {
    std::vector<const OvObject*> alive;
    return OvFoundation::Testing::loadFromMemory<OvFoundation::OvK4TextStream>(bytes, alive);
  }
  }
}

// Values that an object file does not keep, on purpose: the type (or a base of it), the
// attribute ("*": every attribute that the type or a type derived from it declares; "": the
// object itself does not come back), the encodings that lose it, and why.
struct OvNotStoredRow
{
  const char* type;
  const char* attribute;
  unsigned encodings;
  const char* why;
};

const OvNotStoredRow gNotStored[] = {
    {"OvNodeInterface", "Transient", eEveryEncoding,
     "the flag tells a group to leave the node out of its record; the node record holds no field for it"},
    {"OvParticleSystemNodeInterface", "Enabled", eEveryEncoding,
     "a particle system stores its own parameters only, not the node record"},
    {"OvParticleSystemNodeInterface", "Ignored", eEveryEncoding, "as above"},
    {"OvParticleSystemNodeInterface", "Pickable", eEveryEncoding, "as above"},
    {"OvBaseGraphicsPass", "OuputMipmapAttachment", eEveryEncoding,
     "a pass stores its name, priority, enabling and stereo flag; its output comes from its configuration"},
    {"OvBaseGraphicsPass", "OutputAsPreviousPass", eEveryEncoding, "as above"},
    {"OvBaseGraphicsPass", "ResizeMode", eEveryEncoding, "as above"},
    {"OvBaseGraphicsPass", "ShowDebugFrameBuffers", eEveryEncoding, "as above"},
    {"OvBaseGraphicsPass", "Size", eEveryEncoding, "as above"},
    {"OvShadowPass", "*", eEveryEncoding,
     "the shadow pass stores what its graphics-pass base stores, nothing of its own"},
    {"OvFxNode", "*", eEveryEncoding, "an effect node stores its shape node's fields only"},
    {"OvCloudGenerator", "*", eEveryEncoding, "a run-time object whose class writes nothing of its own"},
    {"OvResourceCachePolicy", "*", eEveryEncoding, "a run-time object whose class writes nothing of its own"},
    {"OvDOFNode", "DOFEulerAngles", eEveryEncoding,
     "the degrees of freedom are not stored: a node read back starts at rest inside its bounds"},
    {"OvDOFNode", "DOFScale", eEveryEncoding, "as above"},
    {"OvDOFNode", "DOFTranslation", eEveryEncoding, "as above"},
    {"OvTransformNode", "Scale", eEveryEncoding,
     "the frame is stored as its matrix, which splits again into an equivalent scale and scale orientation"},
    {"OvTransformNode", "ScaleOrientation", eEveryEncoding, "as above"},
    {"OvIntervisibilityNode", "UseZLinear", eEveryEncoding, "the linear depth setting is not in the node's record"},
    {"OvProjectorNode", "*", eEveryEncoding, "the projector stores the intervisibility node's record only"},
    {"OvLightNode", "Direction", eEveryEncoding,
     "stored as its light's direction: the turn about it is lost, and the direction rebuilt from the "
     "orientation may differ in its last bits"},
    {"OvLightNode", "Orientation", eEveryEncoding, "as above"},
    {"OvShadowLightNode", "ShadowVisible", eEveryEncoding, "the flag is not in the shadow light's record"},
    {"OvShadowCasterDecorator", "*", eEveryEncoding, "the decorator stores the decorator record only"},
    {"OvTextDecorator", "*", eEveryEncoding, "the decorator stores the decorator record only"},
    {"OvFlatDecalTracer", "*", eEveryEncoding, "a tracer's state is not stored"},
    {"OvDecal", "Managed", eEveryEncoding, "a decal read back is unmanaged until a decal manager registers it"},
    {"OvMetaProgram", "*", eEveryEncoding,
     "a meta program stores none of its own fields: it comes back without programs"},
    {"OvCameraNode", "Orthographic", eEveryEncoding, "the orthographic flag is not in the camera's record"},
    {"OvCacheGroupNode", "", eK3Text | eK3Binary,
     "written as its URL and bound; read back it is the shared node of that URL, and without a URL none"},
    {"OvCacheGroupNode", "ResourceCacheData", eK4Text, "the cache data belongs to the node's cache entry"},
};

// Reports that reading an object of a type makes, on purpose: the type, the encodings, the
// start of the report, and why.
struct OvReportedRow
{
  const char* type;
  unsigned encodings;
  const char* report;
  const char* why;
};

const OvReportedRow gReported[] = {
    {"OvImage", eEveryEncoding, "OvImage::updateTypeAndSize() : Null-width images don't exist.",
     "an image made by name has no size, and reading one gives it the stored size, which warns for a null width"},
    {"OvAutoParameter", eK3Text, "OvK3TextStream::endObject() : The object holds more than its reader read",
     "a parameter made by name has no value buffer and writes a null, where the reader, having made "
     "the buffer, reads raw data"},
};

// How often each row was met, so that a row no longer met (the value now comes back) is
// found.
std::map<const void*, unsigned> gRowsMet;

// The type that declares the attribute, of the type or its bases.
const OvType* declaringType(const OvType& type, const std::string& attribute)
{
  for (const OvType* level = &type; level != nullptr; level = level->getParent())
    if (level->getAttribute(attribute) != nullptr)
      return level;
  return nullptr;
}

const OvNotStoredRow* notStored(const OvType& type, const std::string& attribute, Encoding encoding)
{
  for (const OvNotStoredRow& row : gNotStored) {
    const OvType* base = OvType::getType(row.type);
    if (base == nullptr || !type.isA(*base) || (row.encodings & encoding) == 0)
      continue;
    const std::string name = row.attribute;
    const OvType* declarer = name == "*" ? declaringType(type, attribute) : nullptr;
    if (name == attribute || (declarer != nullptr && declarer->isA(*base))) {
      ++gRowsMet[&row];
      return &row;
    }
  }
  return nullptr;
}

bool reported(const OvType& type, const std::string& report, Encoding encoding)
{
  for (const OvReportedRow& row : gReported) {
    const OvType* base = OvType::getType(row.type);
    if (base != nullptr && type.isA(*base) && (row.encodings & encoding) != 0 && report.rfind(row.report, 0) == 0) {
      ++gRowsMet[&row];
      return true;
    }
  }
  return false;
}

// 32 when a row of the tables was not met.
int everyRowMet()
{
  int failures = 0;
  for (const OvNotStoredRow& row : gNotStored)
    if (gRowsMet[&row] == 0) {
      found(say("%s::%s comes back now: its row is no longer needed", row.type, row.attribute));
      failures |= 32;
    }
  for (const OvReportedRow& row : gReported)
    if (gRowsMet[&row] == 0) {
      found(say("%s no longer reports \"%s\": its row is no longer needed", row.type, row.report));
      failures |= 32;
    }
  return failures;
}

// The writable single attributes of a type, inherited ones included: not read-only, with a
// getter and a setter (a proxy is no class attribute).
std::vector<std::pair<std::string, const OvAttributeInterface*>> writableAttributes(const OvType& type)
{
  OvType::OvNamedAttributeVector attributes;
  type.getAllAttributes(attributes, true);
  std::vector<std::pair<std::string, const OvAttributeInterface*>> writable;
  for (const auto& attribute : attributes)
    if (dynamic_cast<const OvFoundation::OvClassAttribute*>(attribute.second) != nullptr &&
        !attribute.second->isReadOnly() && attribute.second->getGetterMethod() != nullptr &&
        attribute.second->getSetterMethod() != nullptr)
      writable.emplace_back(attribute.first, attribute.second);
  return writable;
}

// The text of a value in which each number is replaced by the next of `numbers`, in turn; a
// number equal to the one it replaces takes the following one.
std::string withNumbers(const std::string& text, const std::vector<std::string>& numbers)
{
  static const std::regex cNumber("[-+]?[0-9]+(?:\\.[0-9]+)?(?:[eE][-+]?[0-9]+)?");
  std::string result;
  std::size_t next = 0;
  auto from = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), cNumber), end; it != end; ++it) {
    result.append(from, text.cbegin() + it->position());
    std::string number = numbers[next++ % numbers.size()];
    if (std::stod(number) == std::stod(it->str()))
      number = numbers[next++ % numbers.size()];
    result += number;
    from = text.cbegin() + it->position() + it->length();
  }
  result.append(from, text.cend());
  return result;
}

// A value other than `read` that a setter of its kind takes: the other flag, another
// enumerator, a number of its own kind, a text with letters outside ASCII, and for vectors,
// matrices, colours and the like the same text with other numbers (quarters, which every
// encoding writes exactly, or small integers for integer components). Empty for a kind that
// has none of these (objects are given by the caller).
OvField anotherValue(const OvField& read)
{
  if (read.isEmpty())
    return OvField();
  if (read.isOfType<bool>())
    return OvField(!read.getValue<bool>());
  if (read.isOfType<std::string>())
    return OvField(
        std::string(read.getValue<std::string>() == "Grüße aus Łódź, 東京" ? "Ærø" : "Grüße aus Łódź, 東京"));
  const OvFoundation::OvHolderPtrTable* table = read.getHolderPtrTable();
  if (table->enumerationType != nullptr) {
    const OvFoundation::OvEnumerationType& enumeration = *table->enumerationType;
    if (enumeration.getNbValues() < 2)
      return OvField();
    bool ok = false;
    const int64_t current = read.toInt(&ok);
    OvField other(read);
    if (!ok || !other.fromString(enumeration.getValueName(unsigned((current + 1) % enumeration.getNbValues()))) ||
        other == read)
      return OvField();
    return other;
  }
  if (read.isOfType<float>())
    return OvField(read.getValue<float>() == 0.75f ? 0.5f : 0.75f);
  if (read.isOfType<double>())
    return OvField(read.getValue<double>() == 0.75 ? 0.5 : 0.75);
  bool isObject = false;
  read.toOvObject(&isObject);
  if (isObject)
    return OvField();
  bool ok = false;
  const std::string text = read.toString(&ok);
  if (!ok || text.empty())
    return OvField();
  // A rotation is kept as a unit quaternion.
  const bool rotation = read.isOfType<OvFoundation::OvQuat<double>>() || read.isOfType<OvFoundation::OvQuat<float>>();
  for (const std::vector<std::string>& numbers :
       {rotation ? std::vector<std::string>{"0.5"} : std::vector<std::string>{"0.25", "0.5", "0.75", "0.125"},
        std::vector<std::string>{"2", "3", "5", "1"}}) {
    OvField other(read);
    if (other.fromString(withNumbers(text, numbers)) && !(other == read))
      return other;
  }
  return OvField();
}

// The value of an object attribute given to a type: a new object of the attribute's class when
// that class makes objects by name and counts references (a graphics object); else none.
OvObject* anotherObject(const OvAttributeInterface& attribute, std::vector<OvObject*>& made)
{
  const OvType* type = attribute.getValueOvType();
  const OvType* graphics = OvType::getType("OvGraphicsObject");
  if (type == nullptr || graphics == nullptr || !type->isA(*graphics) || type->getObjectFactoryMethod() == nullptr)
    return nullptr;
  OvObject* object = OvObject::create(type->getName().c_str());
  if (OvGraphics::OvGraphicsObject* counted = OvGraphics::OvGraphicsObject::cast(object)) {
    // The test's own reference, so that the object outlives its holder.
    counted->addReference();
    made.push_back(object);
  }
  return object;
}

// How two values of an attribute compare: objects by their class (the one read is another
// object), everything else as values.
bool sameValue(const OvField& a, const OvField& b)
{
  if (!a.isEmpty() && !b.isEmpty() && a.getHolderPtrTable()->enumerationType != nullptr &&
      b.getHolderPtrTable()->enumerationType != nullptr)
    return a.getRTTIType() == b.getRTTIType() && a.toInt() == b.toInt();
  bool aIsObject = false, bIsObject = false;
  const OvObject* aObject = a.isEmpty() ? nullptr : a.toOvObject(&aIsObject);
  const OvObject* bObject = b.isEmpty() ? nullptr : b.toOvObject(&bIsObject);
  if (aIsObject || bIsObject) {
    if (aObject == nullptr || bObject == nullptr)
      return aObject == bObject;
    return &aObject->getObjectType() == &bObject->getObjectType();
  }
  if (a == b)
    return true;
  // A kind whose values the field does not compare: by their text or their number.
  if (a.isEmpty() || b.isEmpty() || a.getRTTIType() != b.getRTTIType())
    return false;
  bool aOk = false, bOk = false;
  const std::string aText = a.toString(&aOk, 9), bText = b.toString(&bOk, 9);
  if (aOk && bOk)
    return aText == bText;
  aOk = bOk = false;
  const int64_t aNumber = a.toInt(&aOk), bNumber = b.toInt(&bOk);
  return aOk && bOk && aNumber == bNumber;
}

std::string text(const OvField& value)
{
  if (value.isEmpty())
    return "(empty)";
  bool isObject = false;
  const OvObject* object = value.toOvObject(&isObject);
  if (isObject)
    return object == nullptr ? "(no object)" : "(a " + object->getObjectType().getName() + ")";
  if (const OvFoundation::OvEnumerationType* enumeration = value.getHolderPtrTable()->enumerationType) {
    const char* name = enumeration->getValueName(unsigned(value.toInt()));
    return name != nullptr ? name : std::to_string(value.toInt());
  }
  return value.toString(nullptr, 9);
}

// The values of the writable attributes as the object answers them.
std::map<std::string, OvField> valuesOf(const OvObject* object)
{
  std::map<std::string, OvField> values;
  for (const auto& named : writableAttributes(object->getObjectType())) {
    OvField value;
    if (named.second->getValue(object, value, 0))
      values[named.first] = value;
  }
  return values;
}

// The class versions of every registered type, by name.
std::map<std::string, unsigned> classVersions()
{
  std::vector<OvType*> types;
  OvType::getTypes(types);
  std::map<std::string, unsigned> versions;
  for (const OvType* type : types)
    versions[type->getName()] = type->getVersion();
  return versions;
}

// Whether a report is one that a machine without some device makes whatever is tested.
bool isMachineReport(const std::string& report)
{
  return report.rfind("OvSoundDevice::initialize() :", 0) == 0;
}

// Saves `object` in `encoding`, reads it back and compares each value of `expected` with the
// one read. Bits: 1 the object did not come back as its class, 2 a value came back otherwise,
// 8 a report while reading, 16 a class version changed.
int compareAfterLoading(const OvObject& object, const std::map<std::string, OvField>& expected, Encoding encoding,
                        const char* state, OvFoundation::Testing::OvReportCollector& reports)
{
  const OvType& type = object.getObjectType();
  const std::string where = type.getName() + " (" + state + ", " + encodingName(encoding) + ")";
  reports.take();
  const std::string bytes = save(&object, encoding);
  for (const std::string& report : reports.take())
    if (!isMachineReport(report))
      found(say("%s: saving reported %s", where.c_str(), report.c_str()));
  const std::map<std::string, unsigned> versionsBefore = classVersions();
  OvObject* read = load(bytes, encoding);
  int failures = 0;
  for (const std::string& report : reports.take()) {
    if (isMachineReport(report) || reported(type, report, encoding))
      continue;
    found(say("%s: reading reported %s", where.c_str(), report.c_str()));
    failures |= 8;
  }
  if (classVersions() != versionsBefore) {
    found(say("%s: reading changed a class version", where.c_str()));
    failures |= 16;
  }
  if (read == nullptr && notStored(type, "", encoding) != nullptr)
    return failures;
  if (read == nullptr || &read->getObjectType() != &type) {
    found(say("%s came back as %s", where.c_str(),
              read == nullptr ? "nothing" : read->getObjectType().getName().c_str()));
    if (read != nullptr)
      read->destroy();
    return failures | 1;
  }
  const std::map<std::string, OvField> back = valuesOf(read);
  for (const auto& value : expected) {
    const auto it = back.find(value.first);
    const OvField readValue = it == back.end() ? OvField() : it->second;
    if (sameValue(readValue, value.second))
      continue;
    if (notStored(type, value.first, encoding) != nullptr)
      continue;
    found(say("%s::%s: held %s, read %s (%s)", where.c_str(), value.first.c_str(), text(value.second).c_str(),
              text(readValue).c_str(), value.second.isEmpty() ? "" : value.second.getRTTIType().name()));
    failures |= 2;
  }
  read->destroy();
  return failures;
}

// The types that make objects by name, in registry order.
std::vector<const OvType*> creatableTypes()
{
  std::vector<OvType*> all;
  OvType::getTypes(all);
  std::vector<const OvType*> creatable;
  for (const OvType* type : all)
    if (type->getObjectFactoryMethod() != nullptr)
      creatable.push_back(type);
  return creatable;
}

// Runs `check` with the scene library started and its reports collected; 0 when nothing was
// found, else its bits or 64 for a report outside the reads.
int withTheLibraryStarted(int (*check)(OvFoundation::Testing::OvReportCollector&))
{
  OvFoundation::Engine::initialize();
  OvScene::OvSceneLibrary::initialize();
  int failures = 0;
  {
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(256);
    failures = check(reports);
    for (const std::string& report : reports.take()) {
      if (isMachineReport(report))
        continue;
      found(say("report: %s", report.c_str()));
      failures |= 64;
    }
  }
  OvScene::OvSceneLibrary::finalize();
  OvFoundation::Engine::finalize();
  std::fputs(gFound.c_str(), stderr);
  return failures;
}

// Each type at its defaults, through each encoding; 4 when nothing was checked.
int everyTypeAtItsDefaults(OvFoundation::Testing::OvReportCollector& reports)
{
  int failures = 0;
  unsigned checked = 0;
  for (const OvType* type : creatableTypes()) {
    OvObject* object = OvObject::create(type->getName().c_str());
    if (object == nullptr)
      continue;
    reports.take();
    const std::map<std::string, OvField> defaults = valuesOf(object);
    for (Encoding encoding : {eK3Text, eK3Binary, eK4Text}) {
      ++checked;
      failures |= compareAfterLoading(*object, defaults, encoding, "at its defaults", reports);
    }
    object->destroy();
  }
  return checked == 0 ? failures | 4 : failures;
}

// Each type with every writable attribute given another value, through each encoding; 4 when
// nothing was changed.
int everyTypeWithEveryAttributeChanged(OvFoundation::Testing::OvReportCollector& reports)
{
  int failures = 0;
  unsigned changed = 0;
  for (const OvType* type : creatableTypes()) {
    OvObject* object = OvObject::create(type->getName().c_str());
    if (object == nullptr)
      continue;
    std::vector<OvObject*> made;
    for (const auto& named : writableAttributes(*type)) {
      const OvAttributeInterface& attribute = *named.second;
      OvField read;
      if (!attribute.getValue(object, read, 0))
        continue;
      OvField other;
      if (attribute.getValueOvType() != nullptr) {
        if (OvObject* given = anotherObject(attribute, made))
          other = OvField(given);
      } else {
        other = anotherValue(read);
      }
      // A value of a kind without a text form (an enumeration the field types do not name),
      // an empty URL (given one, an object's own URL would load it from there, and a texture's
      // would be looked for) or an object not made here stays as it is.
      if (other.isEmpty())
        continue;
      if (attribute.setValue(object, other, 0))
        ++changed;
    }
    reports.take();
    // As the object holds them once every setter has run: a setter may normalise a value or
    // change another attribute.
    const std::map<std::string, OvField> held = valuesOf(object);
    for (Encoding encoding : {eK3Text, eK3Binary, eK4Text})
      failures |= compareAfterLoading(*object, held, encoding, "changed", reports);
    object->destroy();
    for (OvObject* given : made) {
      OvGraphics::OvGraphicsObject::cast(given)->removeReference();
      given->destroy();
    }
  }
  return changed == 0 ? failures | 4 : failures;
}

// Both walks, for the rows of the tables that neither met; what the walks find themselves is
// their own tests'.
int everyRowOfTheTablesMet(OvFoundation::Testing::OvReportCollector& reports)
{
  const std::string walks = gFound;
  everyTypeAtItsDefaults(reports);
  everyTypeWithEveryAttributeChanged(reports);
  reports.take();
  gFound = walks;
  return everyRowMet();
}

TEST(OvRegisteredTypesStreamTest, EveryTypeSavedAtItsDefaultsComesBackAtItsDefaultsFromEveryEncoding)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(withTheLibraryStarted(&everyTypeAtItsDefaults)), ::testing::ExitedWithCode(0), "");
}

TEST(OvRegisteredTypesStreamTest, EveryWritableAttributeComesBackAsTheObjectHeldItFromEveryEncoding)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(withTheLibraryStarted(&everyTypeWithEveryAttributeChanged)), ::testing::ExitedWithCode(0), "");
}

TEST(OvRegisteredTypesStreamTest, EveryValueOrReportLeftByTheTablesIsStillLeft)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(withTheLibraryStarted(&everyRowOfTheTablesMet)), ::testing::ExitedWithCode(0), "");
}

} // namespace OvRegisteredTypesStreamTest
