#pragma once

#include "OvFoundationExport.h"
#include "FieldPackage/OvField.h"

#include <map>
#include <string>
#include <vector>

namespace OvFoundation {

// The parsed form of a metadata text ('key=value;key=value;'): entries ordered byte-wise by
// key, each a boolean, a double, a text or a number list. Recursive look-ups go on in the
// parent when a key is missing here; the metadata of a type link to those of its parent
// type. The parent is never owned. The owner is the type or attribute that made it.
class OV_FOUNDATION_API OvMetaData
{
public:
  OvMetaData();
  explicit OvMetaData(OvMetaData* parent);
  virtual ~OvMetaData();

  // Replaces every entry. Nothing is trimmed; an entry without a key is dropped and the
  // characters between two '=' become the key.
  void setMetaData(const std::string& text, bool checkDuplicates);
  // The canonical text of the own entries (never the parent's). The reference stays valid
  // until the next change or call.
  const std::string& getMetaData() const;

  bool containsMetadata(const std::string& key, bool recursive) const;
  // Appends in key order; recursive lists the parent chain's keys first, so a key held at
  // two levels appears twice.
  void getMetadataNames(std::vector<std::string>& names, bool recursive) const;

  // The first level holding the key decides, even when its entry is of another kind: the
  // getter then fails rather than searching further up.
  bool getBooleanValue(const std::string& key, bool defaultValue, bool recursive) const;
  double getNumericValue(const std::string& key, double defaultValue, bool recursive) const;
  std::string getStringValue(const std::string& key, const std::string& defaultValue, bool recursive) const;
  bool getBooleanValueRef(const std::string& key, bool& value, bool recursive) const;
  bool getNumericValueRef(const std::string& key, double& value, bool recursive) const;
  bool getNumericValues(const std::string& key, std::vector<double>& values, bool recursive) const;
  bool getStringValueRef(const std::string& key, std::string& value, bool recursive) const;

  void setBooleanValue(const std::string& key, bool value);
  void setNumericValue(const std::string& key, double value);
  void setNumericValues(const std::string& key, const std::vector<double>& values);
  void setStringValue(const std::string& key, const std::string& value);

protected:
  // `text` is the whole text being parsed, for the duplicate report only.
  void addMetaData(const std::string& key, const std::string& value, const std::string& text, bool checkDuplicates);

private:
  typedef std::map<std::string, OvField> OvValueMap;

  // The entry of the first level that holds the key, or null.
  const OvField* findValue(const std::string& key, bool recursive) const;
  void storeValue(const std::string& key, const OvField& value);

  OvMetaData* mParent;
  mutable bool mUpToDate;
  mutable std::string mMetaData;
  OvValueMap mValues;
};

} // namespace OvFoundation
