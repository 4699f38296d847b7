#pragma once

#include "OvSceneExport.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace OvGraphics {

// A numbering of semantic names, the part both semantic managers keep: the built-in names
// numbered from 0, then the names added while running, each given the next number. Numbers
// never change once given. The names by number are also kept as an array of C strings for the
// enumeration field type registered under the identifier; a full array is replaced, never
// grown, and the replaced ones are kept, so that names read before an addition stay valid.
// The built-in names and the identifier are the caller's and must outlive the numbering.
// No lock: an owner shared between threads locks around every call.
class OV_SCENE_API OvSemanticNames
{
public:
  // minimumCapacity: the fewest names an array of C strings has room for.
  OvSemanticNames(const char** builtInNames, unsigned nbBuiltInNames, const char* identifier, size_t minimumCapacity);
  // The names and their numbers, in arrays of its own.
  OvSemanticNames(const OvSemanticNames& other);
  OvSemanticNames& operator=(const OvSemanticNames&) = delete;

  // The number of the name; a new name is given the next free one and appended to the array.
  uint32_t addOrRetrieve(const std::string& name);
  // The first built-in name for a number no name has.
  const std::string& getName(uint32_t number) const;
  unsigned getNbNames() const { return static_cast<unsigned>(mNamesByNumber.size()); }
  // The names by number; valid until the next addition.
  const char* const* getNames() const { return mNamePointers->data(); }

  // Brings the enumeration field type of the identifier to the current names, or back to the
  // built-in names, which outlive every numbering. Nothing before the library start has
  // registered the type: the start registers it with the names of that moment.
  void publish() const;
  void publishBuiltInNames() const;

private:
  // Appends the C strings of the names added since, in a new array when the current one is full.
  void updateNamePointers();
  void publish(unsigned count, const char** names) const;

  const char** mBuiltInNames;
  unsigned mNbBuiltInNames;
  const char* mIdentifier;
  size_t mMinimumCapacity;
  std::deque<std::string> mNamesByNumber;
  std::unordered_map<std::string, uint32_t> mNumbers;
  std::vector<const char*>* mNamePointers = nullptr;
  std::deque<std::vector<const char*>> mNameArrays;
};

} // namespace OvGraphics
