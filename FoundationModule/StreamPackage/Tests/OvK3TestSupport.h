#pragma once

// Classes and helpers shared by the K3 stream tests, the benchmark and the fuzz entry point.

#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvStream.h"

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace OvK3Testing {

using namespace OvFoundation;

// A named class of version 1 whose body is its class version alone.
class OvK3Inner : public OvObject
{
public:
  OvK3Inner() = default;
  ~OvK3Inner() override = default;

  const OvType& getObjectType() const override { return *msType; }
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  bool hasNameAttribute() const override { return true; }

  static void initializeType()
  {
    if (msType)
      return;
    msType = new OvType("Inner", OvObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvK3Inner; });
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
  std::string mName;

protected:
  OvStream& write(OvStream& stream) const override
  {
    stream.writeTypeVersion(*msType);
    return OvObject::write(stream);
  }
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    return OvObject::read(stream);
  }
};

// A named class of version 2 with an int, a float and an object field. It does not own its
// child: the tests destroy every object they read themselves. With msChildIsAReference the
// child is read as a reference, so that a load hands it to its caller when nothing else
// holds it (as the fuzz target, which ends only what the load gives back, needs).
class OvK3Outer : public OvObject
{
public:
  OvK3Outer() = default;
  ~OvK3Outer() override = default;

  const OvType& getObjectType() const override { return *msType; }
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  bool hasNameAttribute() const override { return true; }

  static void initializeType()
  {
    if (msType)
      return;
    msType = new OvType("Outer", OvObject::msType, 2);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvK3Outer; });
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
  inline static bool msChildIsAReference = false;
  std::string mName;
  int mCount = 0;
  float mScale = 0.0f;
  OvObject* mChild = nullptr;

protected:
  OvStream& write(OvStream& stream) const override
  {
    stream.writeTypeVersion(*msType);
    OvObject::write(stream);
    stream.beginField("count");
    stream << mCount;
    stream.endField();
    stream.beginField("scale");
    stream << mScale;
    stream.endField();
    stream.beginField("child");
    stream.writeObject(mChild);
    stream.endField();
    return stream;
  }
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    OvObject::read(stream);
    if (stream.readField("count")) {
      stream >> mCount;
      stream.endField();
    }
    if (stream.readField("scale")) {
      stream >> mScale;
      stream.endField();
    }
    if (stream.readField("child")) {
      OvK3Stream* k3 = msChildIsAReference ? dynamic_cast<OvK3Stream*>(&stream) : nullptr;
      mChild = k3 != nullptr ? k3->createReferencedObject() : stream.createObject(nullptr);
      stream.endField();
    }
    return stream;
  }
};

// A text stream that shows the objects it read, so that a test can destroy all of them,
// including those that no root object holds.
class OvK3TestStream : public OvK3TextStream
{
public:
  explicit OvK3TestStream(std::streambuf* buffer)
    : OvK3TextStream(buffer)
  {
  }

  // The identifiers read and their objects, in increasing order of identifier.
  std::map<int, OvObject*> getReadObjects() const
  {
    std::map<int, OvObject*> objects;
    mReadIdentifierTable.forEach([&objects](int32_t id, OvObject* object) { objects.emplace(id, object); });
    return objects;
  }

  // Destroys every object read through this stream and the roots given, each once; an
  // attached component goes with its owner.
  void destroyReadObjects(const std::vector<OvObject*>& roots)
  {
    std::set<OvObject*> objects(roots.begin(), roots.end());
    mReadIdentifierTable.forEach([&objects](int32_t, OvObject* object) { objects.insert(object); });
    objects.erase(nullptr);
    std::vector<OvObject*> owners;
    for (OvObject* object : objects) {
      const OvComponent* component = OvComponent::cast(object);
      if (!component || !component->getOwner())
        owners.push_back(object);
    }
    for (OvObject* object : owners)
      object->destroy();
    mReadIdentifierTable.clear();
  }
};

} // namespace OvK3Testing
