/*
 * Reads and edits metadata held as one flat text of `key=value` entries separated by ';'.
 * getMetadataNames is the parser that decides whether a text is valid, and the string getter and
 * setter refuse an invalid text before findEntry looks for the key. The typed getters convert what
 * the string getter finds, and the typed setters format their value and hand it to setStringValue.
 * The overloads taking an OvType apply the text versions to the type's own metadata and then to
 * its ancestors', so the nearest usable entry wins.
 */
#include "ObjectPackage/OvMetaDataHelper.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvType.h"

#include <algorithm>
#include <locale>
#include <sstream>

using namespace OvFoundation;

namespace {

// Where one entry of a valid text lies: its key before `equal`, its value after it up to
// `end` (a ';' or the end of the text).
struct OvEntry
{
  std::size_t start;
  std::size_t equal;
  std::size_t end;
};

// The entry that begins at `start` of a valid text.
OvEntry entryAt(const std::string& text, std::size_t start)
{
  // For "a=1;b=2" and start 4, equal is 5 and end is 7, the size of the text.
  OvEntry entry;
  entry.start = start;
  entry.equal = text.find('=', start);
  // Searching from the '=' cuts the text at the same places as getMetadataNames does.
  entry.end = text.find(';', entry.equal);
  if (entry.end == std::string::npos)
    entry.end = text.size();
  return entry;
}

// The first entry of a valid text whose key is `key`; false when none has it.
bool findEntry(const std::string& text, const std::string& key, OvEntry& found)
{
  std::size_t start = 0;
  while (start < text.size()) {
    const OvEntry entry = entryAt(text, start);
    // Without a '=' the key length below would run to the end of the text.
    if (entry.equal == std::string::npos)
      return false;
    if (text.compare(entry.start, entry.equal - entry.start, key) == 0) {
      found = entry;
      return true;
    }
    // After a last entry without ';' this is one past the size, which also ends the loop.
    start = entry.end + 1;
  }
  return false;
}

// Fixed notation with six decimals, as C's "%f" writes it in the C locale, whatever locale
// the process runs under.
std::string fixedText(double value)
{
  std::ostringstream stream;
  stream.imbue(std::locale::classic());
  stream.setf(std::ios_base::fixed, std::ios_base::floatfield);
  stream.precision(6);
  stream << value;
  return stream.str();
}

// The classic locale keeps '.' as the decimal point, so numbers written by fixedText read back
// under any process locale.
std::istringstream makeReader(const std::string& text)
{
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  return stream;
}

} // namespace

// Appends the keys in text order and returns false at an entry without '=', with an empty key or
// with a repeated one. Names already in the vector count as repeats, so callers pass an empty one;
// after a failure it keeps the keys read so far. An empty text is valid and has no names,
// "a=1;b=;" gives a and b, and "a=1;a=2" is refused.
bool OvMetaDataHelper::getMetadataNames(const std::string& text, std::vector<std::string>& names)
{
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t equal = text.find('=', start);
    if (equal == std::string::npos || equal == start)
      return false;
    std::size_t end = text.find(';', equal);
    if (end == std::string::npos)
      end = text.size();
    // An empty value is an empty text, as the parsed form keeps it: refusing it would make
    // every later edit of a text that its own setter wrote ("key=;") a silent no-op.
    std::string key = text.substr(start, equal - start);
    if (std::find(names.begin(), names.end(), key) != names.end())
      return false;
    names.push_back(std::move(key));
    if (end == text.size())
      return true;
    start = end + 1;
  }
  return true;
}

bool OvMetaDataHelper::isValid(const std::string& text)
{
  std::vector<std::string> names;
  return getMetadataNames(text, names);
}

// One bad entry makes the whole text invalid, so the answer is then false even for a key that
// stands before it.
bool OvMetaDataHelper::containsMetadata(const std::string& text, const std::string& key)
{
  std::vector<std::string> names;
  if (!getMetadataNames(text, names))
    return false;
  return std::find(names.begin(), names.end(), key) != names.end();
}

// Writes `value` only on success; the getters with a default and the walks over parent types rely
// on that. In "a=1;b=2" the key b has equal 5 and end 7, so one character is taken from position
// 6.
bool OvMetaDataHelper::getStringValueRef(const std::string& text, const std::string& key, std::string& value)
{
  if (!isValid(text))
    return false;
  OvEntry entry;
  if (!findEntry(text, key, entry))
    return false;
  value = text.substr(entry.equal + 1, entry.end - entry.equal - 1);
  return true;
}

std::string OvMetaDataHelper::getStringValue(const std::string& text, const std::string& key,
                                             const std::string& defaultValue)
{
  std::string value = defaultValue;
  getStringValueRef(text, key, value);
  return value;
}

// Accepts exactly "true" and "false"; any other word, such as "1" or "True", counts as a failure
// and leaves `value` alone.
bool OvMetaDataHelper::getBooleanValueRef(const std::string& text, const std::string& key, bool& value)
{
  std::string word;
  if (!getStringValueRef(text, key, word))
    return false;
  if (word == "true")
    value = true;
  else if (word == "false")
    value = false;
  else
    return false;
  return true;
}

bool OvMetaDataHelper::getBooleanValue(const std::string& text, const std::string& key, bool defaultValue)
{
  bool value = defaultValue;
  getBooleanValueRef(text, key, value);
  return value;
}

// Reads the number at the front of the value and ignores what follows: "3.5 mm" gives 3.5, while
// an empty value or "abc" fails.
bool OvMetaDataHelper::getNumericValueRef(const std::string& text, const std::string& key, double& value)
{
  std::string word;
  if (!getStringValueRef(text, key, word))
    return false;
  std::istringstream stream = makeReader(word);
  // A failed extraction may overwrite its target, so it goes to a local and the caller's default
  // survives.
  double number = 0.0;
  stream >> number;
  if (stream.fail())
    return false;
  value = number;
  return true;
}

double OvMetaDataHelper::getNumericValue(const std::string& text, const std::string& key, double defaultValue)
{
  double value = defaultValue;
  getNumericValueRef(text, key, value);
  return value;
}

// `values` is cleared once the key is found, and a word that is no number returns false with the
// numbers before it left in place. An empty value also returns false, as its first read fails.
bool OvMetaDataHelper::getNumericValues(const std::string& text, const std::string& key, std::vector<double>& values)
{
  std::string word;
  if (!getStringValueRef(text, key, word))
    return false;
  values.clear();
  std::istringstream stream = makeReader(word);
  // Reading the last number of "1 2" runs into the end of the value, which sets eof and ends the
  // loop.
  while (!stream.eof()) {
    double number = 0.0;
    stream >> number;
    if (stream.fail())
      return false;
    values.push_back(number);
  }
  return true;
}

// Replaces the value of an existing key in place, or appends a new entry closed by ';'. Setting b
// to 2 in "a=1" gives "a=1;b=2;", while setting a to 5 gives "a=5". An invalid text stays as it
// is, since entry positions mean nothing in it.
void OvMetaDataHelper::setStringValue(std::string& text, const std::string& key, const std::string& value)
{
  if (!isValid(text))
    return;
  // The text has no escapes: a key or value that would end its entry early would change
  // the other entries of the text.
  if (key.empty()) {
    OvException::create("OvMetaDataHelper::setStringValue() : the key is empty");
    return;
  }
  if (key.find('=') != std::string::npos) {
    OvException::create("OvMetaDataHelper::setStringValue() : the key holds a '=': " + key);
    return;
  }
  // A '=' in the value is allowed: the key ends at the first '=' of its entry, so later ones read
  // back as part of the value.
  if (value.find(';') != std::string::npos) {
    OvException::create("OvMetaDataHelper::setStringValue() : the value of '" + key + "' holds a ';': " + value);
    return;
  }
  OvEntry entry;
  if (findEntry(text, key, entry)) {
    text.replace(entry.equal + 1, entry.end - entry.equal - 1, value);
    return;
  }
  // A last entry left open must be closed first, or the new key would become part of its value.
  if (!text.empty() && text.back() != ';')
    text += ';';
  text += key;
  text += '=';
  text += value;
  text += ';';
}

void OvMetaDataHelper::setBooleanValue(std::string& text, const std::string& key, bool value)
{
  setStringValue(text, key, value ? "true" : "false");
}

void OvMetaDataHelper::setNumericValue(std::string& text, const std::string& key, double value)
{
  // Six decimals limit the precision kept: 0.1 is stored as "0.100000" and 0.0000001 as
  // "0.000000".
  setStringValue(text, key, fixedText(value));
}

void OvMetaDataHelper::setNumericValues(std::string& text, const std::string& key, const std::vector<double>& values)
{
  std::string list;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The space goes between numbers only: after the last one it would make getNumericValues try
    // another read and fail. The values 1 and 2.5 give "1.000000 2.500000".
    if (i != 0)
      list += ' ';
    list += fixedText(values[i]);
  }
  setStringValue(text, key, list);
}

// Rewrites loosely spaced entries compactly: " a = 1 ;  b = 2 ;" becomes "a=1;b=2;". An entry
// needs a value without blanks and a closing ';' to match, and only matches are copied. With no
// match at all it returns false and leaves the text unchanged.
bool OvMetaDataHelper::simplify(std::string& text)
{
  if (text.empty())
    return true;
  static const OvRegexp sWhiteSpace("\\s+");
  static const OvRegexp sEntry("\\s*(\\S+)\\s*=\\s*([^;\\s]+)\\s*;");

  const std::string spaced = sWhiteSpace.replace(text, " ");
  std::string simplified;
  bool found = false;
  // The groups hold iterators into `spaced`, which therefore must stay unchanged during the loop.
  // Group 0 is the whole match, 1 the key and 2 the value, hence the test for at least three.
  std::vector<std::pair<std::string::const_iterator, std::string::const_iterator>> groups;
  unsigned start = 0;
  while (start <= spaced.size() && sEntry.search(spaced, groups, start) >= 0 && groups.size() >= 3) {
    found = true;
    simplified.append(groups[1].first, groups[1].second);
    simplified += '=';
    simplified.append(groups[2].first, groups[2].second);
    simplified += ';';
    // A match always ends with its ';', so every search moves on.
    start = static_cast<unsigned>(groups[0].second - spaced.begin());
  }
  if (!found)
    return false;
  text = simplified;
  return true;
}

// A level whose metadata is invalid counts as not having the key, and the walk goes on to its
// parent.
bool OvMetaDataHelper::containsMetadata(const OvType& type, const std::string& key)
{
  for (const OvType* level = &type; level != nullptr; level = level->getParent())
    if (containsMetadata(level->getMetaData(), key))
      return true;
  return false;
}

bool OvMetaDataHelper::getMetadataNames(const OvType& type, std::vector<std::string>& names)
{
  for (const OvType* level = &type; level != nullptr; level = level->getParent()) {
    // Each level gets its own vector, because the repeat check would otherwise refuse a key that a
    // derived type defines again. Such a key is then listed once per level, the derived type's
    // first.
    std::vector<std::string> levelNames;
    if (!getMetadataNames(level->getMetaData(), levelNames))
      return false;
    names.insert(names.end(), levelNames.begin(), levelNames.end());
  }
  return true;
}

// A level whose value is not a boolean is passed over like one without the key, and `value` keeps
// the default until a level succeeds.
bool OvMetaDataHelper::getBooleanValue(const OvType& type, const std::string& key, bool defaultValue)
{
  bool value = defaultValue;
  for (const OvType* level = &type; level != nullptr; level = level->getParent())
    if (getBooleanValueRef(level->getMetaData(), key, value))
      break;
  return value;
}

double OvMetaDataHelper::getNumericValue(const OvType& type, const std::string& key, double defaultValue)
{
  double value = defaultValue;
  for (const OvType* level = &type; level != nullptr; level = level->getParent())
    if (getNumericValueRef(level->getMetaData(), key, value))
      break;
  return value;
}

// A level whose list does not parse is passed over; the next level that has the key clears the
// numbers it left.
bool OvMetaDataHelper::getNumericValues(const OvType& type, const std::string& key, std::vector<double>& values)
{
  for (const OvType* level = &type; level != nullptr; level = level->getParent())
    if (getNumericValues(level->getMetaData(), key, values))
      return true;
  return false;
}

// An empty value counts as found, so it stops the walk and hides the parent's value.
std::string OvMetaDataHelper::getStringValue(const OvType& type, const std::string& key,
                                             const std::string& defaultValue)
{
  std::string value = defaultValue;
  for (const OvType* level = &type; level != nullptr; level = level->getParent())
    if (getStringValueRef(level->getMetaData(), key, value))
      break;
  return value;
}
