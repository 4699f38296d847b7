#pragma once

#include "ObjectPackage/OvObject.h"
#include "StreamPackage/OvK4Stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace OvFoundation {
namespace Testing {

// The object file that the encoding `Stream` (OvK3TextStream, OvK3BinaryStream, ...) writes
// of one object, in memory; a failed save fails the test.
template <class Stream> std::string saveToMemory(const OvObject* object)
{
  std::stringbuf buffer;
  Stream stream(&buffer);
  EXPECT_TRUE(stream.save("", std::vector<const OvObject*>{object}));
  return buffer.str();
}

// Ends the objects of a load that did not give one root, each once (null places skipped).
inline void endEachOnce(const std::vector<OvObject*>& objects)
{
  std::vector<OvObject*> ended;
  for (OvObject* object : objects) {
    if (object == nullptr || std::find(ended.begin(), ended.end(), object) != ended.end())
      continue;
    ended.push_back(object);
    object->destroy();
  }
}

// The one object read back from such a file (the caller owns it); null when the load fails or
// the file holds another number of objects, and then the roots the load handed over are
// ended here, each once (the files of these tests hold no root inside another).
template <class Stream> OvObject* loadFromMemory(const std::string& bytes)
{
  std::stringbuf input(bytes, std::ios_base::in);
  Stream stream(&input);
  std::vector<OvObject*> objects;
  if (stream.load("", objects, nullptr) && objects.size() == 1)
    return objects[0];
  endEachOnce(objects);
  return nullptr;
}

// As loadFromMemory for a K4 encoding, with the other objects of the file that are still alive
// once the load is over, in the order of their identifiers: those the object holds, and any
// that nobody holds (lost to their owner). Nothing is left when the object does not come back.
template <class Stream> OvObject* loadFromMemory(const std::string& bytes, std::vector<const OvObject*>& alive)
{
  static_assert(std::is_base_of<OvK4Stream, Stream>::value, "the objects of a load are those of a K4 stream");
  alive.clear();
  std::stringbuf input(bytes, std::ios_base::in);
  Stream stream(&input);
  std::vector<OvObject*> objects;
  if (!stream.load("", objects, nullptr) || objects.size() != 1 || objects[0] == nullptr) {
    endEachOnce(objects);
    return nullptr;
  }
  std::vector<std::pair<uint32_t, const OvObject*>> left;
  for (const auto& entry : stream.getLoadedObjects())
    if (entry.second != nullptr && entry.second != objects[0])
      left.emplace_back(entry.first, entry.second);
  std::sort(left.begin(), left.end());
  for (const auto& entry : left)
    alive.push_back(entry.second);
  return objects[0];
}

// The identifier a K4 text file lists for the first object of the class; empty for none.
inline std::string k4ObjectIdentifier(const std::string& text, const std::string& className)
{
  const std::size_t objects = text.find("\"Objects\":{");
  const std::string key = "\"" + className + "\":";
  const std::size_t at = objects == std::string::npos ? std::string::npos : text.find(key, objects);
  if (at == std::string::npos)
    return std::string();
  const std::size_t from = at + key.size();
  return text.substr(from, text.find(',', from) - from);
}

// Gives a K4 text file one more object, of the class under the identifier, without data (a
// new object of its class); false when the file has no object list.
inline bool addK4Object(std::string& text, const std::string& className, const std::string& identifier)
{
  const std::string objects = "\"Objects\":{";
  const std::size_t at = text.find(objects);
  if (at == std::string::npos)
    return false;
  text.insert(at + objects.size(), "\n\t\t\"" + className + "\":" + identifier + ",");
  return true;
}

// Gives the first field of a K4 text file's data whose key ends with `name` the value; false
// when there is none.
inline bool setK4Field(std::string& text, const std::string& name, const std::string& value)
{
  const std::string key = "_" + name + "\":";
  const std::size_t at = text.find(key, text.find("\"Data\":["));
  if (at == std::string::npos)
    return false;
  const std::size_t from = at + key.size();
  text.replace(from, text.find_first_of(",]", from) - from, value);
  return true;
}

} // namespace Testing
} // namespace OvFoundation
