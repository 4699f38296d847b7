#pragma once

#include "ObjectPackage/OvObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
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
  std::vector<OvObject*> ended;
  for (OvObject* object : objects) {
    if (object == nullptr || std::find(ended.begin(), ended.end(), object) != ended.end())
      continue;
    ended.push_back(object);
    object->destroy();
  }
  return nullptr;
}

} // namespace Testing
} // namespace OvFoundation
