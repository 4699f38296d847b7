#pragma once

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <string>

namespace OvFoundation {

// The two classes of the example files: an "Outer" object with a name, an int, a float and
// an optional child object, and an "Inner" object whose body is its class version alone.
// Their types are made and removed by the tests, so that a file can be read while one of
// them is unknown or has another version.

class OvTestInner : public OvObject
{
public:
  const OvType& getObjectType() const override { return *msType; }

  static OvObject* factory() { return new OvTestInner; }

  static void initializeType(uint8_t version = 1)
  {
    if (msType != nullptr)
      return;
    OvObject::initializeClass();
    msType = new OvType("Inner", OvObject::msType, version);
    msType->setObjectFactoryMethod(&OvTestInner::factory);
  }

  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;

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

class OvTestOuter : public OvObject
{
public:
  ~OvTestOuter() override
  {
    if (mChild)
      mChild->destroy();
  }

  const OvType& getObjectType() const override { return *msType; }
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  bool hasNameAttribute() const override { return true; }

  static OvObject* factory() { return new OvTestOuter; }

  static void initializeType(uint8_t version = 2)
  {
    if (msType != nullptr)
      return;
    OvObject::initializeClass();
    msType = new OvType("Outer", OvObject::msType, version);
    msType->setObjectFactoryMethod(&OvTestOuter::factory);
  }

  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;

  std::string mName;
  int mCount = 0;
  float mScale = 0.0f;
  // Owned.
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
      if (mChild)
        mChild->destroy();
      mChild = stream.createObject(nullptr);
      stream.endField();
    }
    return stream;
  }
};

} // namespace OvFoundation
