/*
 * Stores typed values under string keys, read from text such as "a=1;b=true;" or set one by one.
 * Parsing splits the text and picks a type for each value: boolean, number or string; number lists
 * come only from a setter. Look-ups can climb a chain of parents, and typed getters refuse an
 * entry of another type. The text form is rebuilt on demand, when a flag says that values have
 * changed.
 */
#include "ObjectPackage/OvMetaData.h"

#include "ObjectPackage/OvException.h"

#include <locale>
#include <sstream>

using namespace OvFoundation;

namespace {

// A whole value that one extraction reads as a double, leading white space allowed and
// nothing after the number.
bool readWholeNumber(const std::string& text, double& number)
{
  // The classic locale keeps the point as decimal sign whatever the global locale. Reading "1.5"
  // reaches the end of the stream and passes; "1.5m" and "12 " stop before it and are refused,
  // leaving number untouched.
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  double read = 0.0;
  stream >> read;
  if (stream.fail() || !stream.eof())
    return false;
  number = read;
  return true;
}

// Number lists have no text form, and neither has an empty field.
std::string valueText(const OvField& value)
{
  if (value.isOfType<bool>())
    return value.getValue<bool>() ? "true" : "false";
  if (value.isOfType<double>()) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    // Six significant digits: 1234567 is written as 1.23457e+06, so the text can be less exact
    // than the stored value.
    stream.precision(6);
    stream << value.getValue<double>();
    return stream.str();
  }
  if (value.isOfType<std::string>())
    return value.getValue<std::string>();
  return std::string();
}

} // namespace

OvMetaData::OvMetaData()
  : mParent(nullptr)
  , mUpToDate(false)
{
}

// The parent is neither copied nor deleted here, so it must outlive this object.
OvMetaData::OvMetaData(OvMetaData* parent)
  : mParent(parent)
  , mUpToDate(false)
{
}

OvMetaData::~OvMetaData() {}

// Replaces the values of this level; parents are untouched. Spaces are kept as part of keys and
// values. An entry without '=' or with an empty key is dropped. Each '=' starts the value anew, so
// "b=x=y" stores "y" under "x" and b is lost.
void OvMetaData::setMetaData(const std::string& text, bool checkDuplicates)
{
  mValues.clear();
  std::string key;
  std::string token;
  bool equalsSeen = false;
  for (const char character : text) {
    if (character == '=') {
      key.swap(token);
      token.clear();
      equalsSeen = true;
    } else if (character == ';') {
      if (equalsSeen && !key.empty())
        addMetaData(key, token, text, checkDuplicates);
      key.clear();
      token.clear();
      equalsSeen = false;
    } else
      token += character;
  }
  // The last entry needs no closing semicolon.
  if (equalsSeen && !key.empty())
    addMetaData(key, token, text, checkDuplicates);
  // Needed even though storeValue clears the flag: a text without entries stores nothing, yet the
  // old values are gone.
  mUpToDate = false;
}

void OvMetaData::addMetaData(const std::string& key, const std::string& value, const std::string& text,
                             bool checkDuplicates)
{
  // Checked before storing, or the key would find itself. The search includes the parents, so a
  // key that hides a parent's is reported too. The new value is stored in either case.
  if (checkDuplicates && containsMetadata(key, true))
    OvException::create("The following metadata contains the key '" + key + "' more than once: " + text);

  // Only the exact words become booleans: "True" stays a string, and "1" becomes a number that
  // getBooleanValue does not accept.
  double number = 0.0;
  if (value == "true")
    storeValue(key, OvField(true));
  else if (value == "false")
    storeValue(key, OvField(false));
  else if (readWholeNumber(value, number))
    storeValue(key, OvField(number));
  else
    storeValue(key, OvField(value));
}

// The reference is to the kept text, which the next call after a change rewrites.
const std::string& OvMetaData::getMetaData() const
{
  if (!mUpToDate) {
    mMetaData.clear();
    for (const auto& entry : mValues) {
      mMetaData += entry.first;
      mMetaData += '=';
      mMetaData += valueText(entry.second);
      mMetaData += ';';
    }
    mUpToDate = true;
  }
  return mMetaData;
}

// The nearest level wins, whatever its type: a string here hides a parent's number, and a numeric
// getter then fails instead of looking further up. The pointer leads into the map, so it is for
// immediate use.
const OvField* OvMetaData::findValue(const std::string& key, bool recursive) const
{
  for (const OvMetaData* level = this; level != nullptr; level = level->mParent) {
    const OvValueMap::const_iterator found = level->mValues.find(key);
    if (found != level->mValues.end())
      return &found->second;
    if (!recursive)
      break;
  }
  return nullptr;
}

void OvMetaData::storeValue(const std::string& key, const OvField& value)
{
  mValues[key] = value;
  mUpToDate = false;
}

bool OvMetaData::containsMetadata(const std::string& key, bool recursive) const
{
  return findValue(key, recursive) != nullptr;
}

// Appends without clearing names, outermost parent first. A key present on two levels is listed
// twice.
void OvMetaData::getMetadataNames(std::vector<std::string>& names, bool recursive) const
{
  if (recursive && mParent != nullptr)
    mParent->getMetadataNames(names, true);
  for (const auto& entry : mValues)
    names.push_back(entry.first);
}

// The default survives both a missing key and a value of another type, because the reference form
// writes only on success.
bool OvMetaData::getBooleanValue(const std::string& key, bool defaultValue, bool recursive) const
{
  bool value = defaultValue;
  getBooleanValueRef(key, value, recursive);
  return value;
}

double OvMetaData::getNumericValue(const std::string& key, double defaultValue, bool recursive) const
{
  double value = defaultValue;
  getNumericValueRef(key, value, recursive);
  return value;
}

std::string OvMetaData::getStringValue(const std::string& key, const std::string& defaultValue, bool recursive) const
{
  std::string value = defaultValue;
  getStringValueRef(key, value, recursive);
  return value;
}

bool OvMetaData::getBooleanValueRef(const std::string& key, bool& value, bool recursive) const
{
  const OvField* entry = findValue(key, recursive);
  if (entry == nullptr || !entry->isOfType<bool>())
    return false;
  value = entry->getValue<bool>();
  return true;
}

bool OvMetaData::getNumericValueRef(const std::string& key, double& value, bool recursive) const
{
  const OvField* entry = findValue(key, recursive);
  if (entry == nullptr)
    return false;
  // A boolean reads as 1 or 0, as its field's numeric conversion gives it.
  if (entry->isOfType<double>())
    value = entry->getValue<double>();
  else if (entry->isOfType<bool>())
    value = entry->getValue<bool>() ? 1.0 : 0.0;
  else
    return false;
  return true;
}

// Accepts lists only: a single number, set or parsed, is refused and values stays as it was.
bool OvMetaData::getNumericValues(const std::string& key, std::vector<double>& values, bool recursive) const
{
  const OvField* entry = findValue(key, recursive);
  if (entry == nullptr || !entry->isOfType<std::vector<double>>())
    return false;
  values = entry->getValue<std::vector<double>>();
  return true;
}

// Nothing is converted: a parsed "12" is stored as a number and is refused here.
bool OvMetaData::getStringValueRef(const std::string& key, std::string& value, bool recursive) const
{
  const OvField* entry = findValue(key, recursive);
  if (entry == nullptr || !entry->isOfType<std::string>())
    return false;
  value = entry->getValue<std::string>();
  return true;
}

void OvMetaData::setBooleanValue(const std::string& key, bool value)
{
  storeValue(key, OvField(value));
}

void OvMetaData::setNumericValue(const std::string& key, double value)
{
  storeValue(key, OvField(value));
}

// A list has no text form, so getMetaData writes its key with nothing after the '='.
void OvMetaData::setNumericValues(const std::string& key, const std::vector<double>& values)
{
  storeValue(key, OvField(values));
}

// The text is stored as it is, without the type choice made when parsing: "true" stays a string
// here, but becomes a boolean if written out and parsed again.
void OvMetaData::setStringValue(const std::string& key, const std::string& value)
{
  storeValue(key, OvField(value));
}
