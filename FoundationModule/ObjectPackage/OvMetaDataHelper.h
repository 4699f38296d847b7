#pragma once

#include "OvFoundationExport.h"

#include <string>
#include <vector>

namespace OvFoundation {

class OvType;

// Reads and edits metadata texts in place, without parsing them into an OvMetaData. These
// functions are stricter than the parser: an entry without '=', with an empty key or an
// empty value, or a key given twice makes the whole text invalid, and then every getter
// fails and every setter leaves the text alone. A key runs from its entry's start to the
// entry's first '=', so a value may hold '=' and a key may hold ';'.
class OV_FOUNDATION_API OvMetaDataHelper
{
public:
  OvMetaDataHelper(const OvMetaDataHelper&) {}
  OvMetaDataHelper& operator=(const OvMetaDataHelper&) { return *this; }

  static bool isValid(const std::string& text);
  // Appends the keys in text order; the names already in the vector count as taken.
  static bool getMetadataNames(const std::string& text, std::vector<std::string>& names);
  static bool containsMetadata(const std::string& text, const std::string& key);

  // The Ref forms leave the value untouched when they fail.
  static bool getStringValueRef(const std::string& text, const std::string& key, std::string& value);
  static std::string getStringValue(const std::string& text, const std::string& key, const std::string& defaultValue);
  // Only the exact words "true" and "false".
  static bool getBooleanValueRef(const std::string& text, const std::string& key, bool& value);
  static bool getBooleanValue(const std::string& text, const std::string& key, bool defaultValue);
  // A leading number is enough: '5 px' reads 5.
  static bool getNumericValueRef(const std::string& text, const std::string& key, double& value);
  static double getNumericValue(const std::string& text, const std::string& key, double defaultValue);
  // Numbers separated by white space up to the end of the value; on a failed read the
  // numbers read so far stay in the vector.
  static bool getNumericValues(const std::string& text, const std::string& key, std::vector<double>& values);

  // A new key is appended as 'key=value;'. Numbers are written in fixed notation with six
  // decimals, lists separated by single spaces.
  static void setStringValue(std::string& text, const std::string& key, const std::string& value);
  static void setBooleanValue(std::string& text, const std::string& key, bool value);
  static void setNumericValue(std::string& text, const std::string& key, double value);
  static void setNumericValues(std::string& text, const std::string& key, const std::vector<double>& values);

  // Rewrites the text as 'key=value;' entries, dropping white space around keys and values
  // and whatever does not form such an entry. False, with the text unchanged, when no
  // entry was found. Values holding white space do not survive.
  static bool simplify(std::string& text);

  // The same look-ups on the metadata text of a type, then of each ancestor; the first
  // text that yields a result decides.
  static bool containsMetadata(const OvType& type, const std::string& key);
  // False at the first invalid text, keeping the names gathered so far; a key held by a
  // type and its parent appears twice.
  static bool getMetadataNames(const OvType& type, std::vector<std::string>& names);
  static bool getBooleanValue(const OvType& type, const std::string& key, bool defaultValue);
  static double getNumericValue(const OvType& type, const std::string& key, double defaultValue);
  static bool getNumericValues(const OvType& type, const std::string& key, std::vector<double>& values);
  static std::string getStringValue(const OvType& type, const std::string& key, const std::string& defaultValue);

private:
  OvMetaDataHelper() {}
  virtual ~OvMetaDataHelper() {}
};

} // namespace OvFoundation
