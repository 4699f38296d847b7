#pragma once

// What the graphics fuzz targets share: the engine started once per process, and the input
// loaded as a K3 object file, text when it starts with '<', else binary.

#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace OvFuzzing {

inline void startEngine()
{
  static const bool initialized = (OvFoundation::Engine::initialize(), true);
  (void)initialized;
}

// The root objects that the object file in the buffer gives in the encoding `Stream`, loaded
// under that header name; the caller ends them.
template <class Stream>
std::vector<OvFoundation::OvObject*> loadObjectFile(std::stringbuf& buffer, const std::string& header)
{
  std::vector<OvFoundation::OvObject*> objects;
  Stream stream(&buffer);
  stream.load(header, objects, nullptr);
  return objects;
}

// The root objects the file gave; the caller ends them.
inline std::vector<OvFoundation::OvObject*> loadK3Input(const uint8_t* data, std::size_t size)
{
  startEngine();
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size));
  if (size > 0 && data[0] == '<')
    return loadObjectFile<OvFoundation::OvK3TextStream>(buffer, "K3T_File_1.0");
  return loadObjectFile<OvFoundation::OvK3BinaryStream>(buffer, "K3T_File_1.0");
}

// The same with the form chosen by the first byte (even: text, odd: binary); the rest is the
// file. Nothing is read from an empty input.
inline std::vector<OvFoundation::OvObject*> loadK3InputChosenByFirstByte(const uint8_t* data, std::size_t size)
{
  startEngine();
  if (size == 0)
    return {};
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data + 1), size - 1), std::ios_base::in);
  if ((data[0] & 1) == 0)
    return loadObjectFile<OvFoundation::OvK3TextStream>(buffer, "KOA_File_1.0");
  return loadObjectFile<OvFoundation::OvK3BinaryStream>(buffer, "KOB_File_1.0");
}

// Roots as their holders hold them: an object may stand more than once in the list and be
// held by another one of it, so every graphics object gets one reference before any is let
// go; other objects are ended then, each once (one may end another), but a reference-counted
// one that something still holds is left to its holders, which end it with their last
// reference. The roots are taken in the file's order: an order by address would change from
// one build or folder to the next, and with it the path of every later input.
inline std::vector<OvGraphics::OvGraphicsObject*> holdRoots(const std::vector<OvFoundation::OvObject*>& objects)
{
  std::unordered_set<const OvFoundation::OvObject*> seen;
  std::vector<OvGraphics::OvGraphicsObject*> held;
  std::vector<OvFoundation::OvGuardedObject> others;
  for (OvFoundation::OvObject* object : objects) {
    if (object == nullptr || !seen.insert(object).second)
      continue;
    if (OvGraphics::OvGraphicsObject* graphics = dynamic_cast<OvGraphics::OvGraphicsObject*>(object)) {
      graphics->addReference();
      held.push_back(graphics);
    } else {
      others.emplace_back(object);
    }
  }
  for (const OvFoundation::OvGuardedObject& other : others) {
    if (!other)
      continue;
    const auto* counted = dynamic_cast<const OvFoundation::OvReferenceCounted*>(other.get());
    if (counted == nullptr || counted->getNbReferences() == 0)
      other.get()->destroy();
  }
  return held;
}

// Some classes end themselves when their last reference goes (font formats are shared by
// value): such an object is not asked to end once more.
inline void releaseRoots(const std::vector<OvGraphics::OvGraphicsObject*>& held)
{
  for (OvGraphics::OvGraphicsObject* object : held) {
    const OvFoundation::OvGuardedObject alive(object);
    object->removeReference();
    if (alive)
      object->destroy(true);
  }
}

// Ends the roots as their holders would: each once, a root that another holds only with it.
inline void destroyAll(const std::vector<OvFoundation::OvObject*>& objects)
{
  releaseRoots(holdRoots(objects));
}

} // namespace OvFuzzing
