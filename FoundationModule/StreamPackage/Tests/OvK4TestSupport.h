#pragma once

// Classes shared by the K4 stream tests, the benchmark and the fuzz entry point.

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK4Stream.h"
#include "StreamPackage/OvStream.h"
#include "ObjectPackage/OvURL.h"

#include <cstdint>
#include <string>

namespace OvK4Testing {

using namespace OvFoundation;

// A class that writes its values itself as named fields, plus a reference to another
// object, so that generated keys, numbers of every width and object identifiers appear.
class OvK4Record : public OvObject
{
public:
  const OvType& getObjectType() const override { return *msType; }

  static void initializeType()
  {
    if (msType)
      return;
    msType = new OvType("K4Record", OvObject::msType, 3);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvK4Record; });
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
  // The link is not owned. With this set it is read as a reference, so that a load hands a
  // linked object that nothing else holds to its caller (as the fuzz target, which ends only
  // what the load gives back, needs); otherwise the tests end what they read themselves.
  inline static bool msLinkIsAReference = false;
  int32_t mCount = 0;
  double mScale = 0.0;
  int64_t mBig = 0;
  uint64_t mHuge = 0;
  std::string mLabel;
  OvObject* mLink = nullptr;

protected:
  OvStream& write(OvStream& stream) const override
  {
    static const std::string count = "count";
    static const std::string scale = "scale";
    static const std::string big = "big";
    static const std::string huge = "huge";
    static const std::string label = "label";
    static const std::string link = "link";
    stream.beginField(count);
    stream << mCount;
    stream.endField();
    stream.beginField(scale);
    stream << mScale;
    stream.endField();
    stream.beginField(big);
    stream << mBig;
    stream.endField();
    stream.beginField(huge);
    stream << mHuge;
    stream.endField();
    stream.beginField(label);
    stream << mLabel;
    stream.endField();
    stream.beginField(link);
    stream.writeObject(mLink);
    stream.endField();
    return stream;
  }
  OvStream& read(OvStream& stream) override
  {
    if (stream.readField("count"))
      stream >> mCount;
    if (stream.readField("scale"))
      stream >> mScale;
    if (stream.readField("big"))
      stream >> mBig;
    if (stream.readField("huge"))
      stream >> mHuge;
    if (stream.readField("label"))
      stream >> mLabel;
    if (stream.readField("link")) {
      OvK4Stream* k4 = msLinkIsAReference ? dynamic_cast<OvK4Stream*>(&stream) : nullptr;
      mLink = k4 != nullptr ? k4->createReferencedObject() : stream.createObject(nullptr);
    }
    return stream;
  }
};

// An object kept in a file of its own: saved as an external reference to its URL.
class OvK4Linked : public OvObject
{
public:
  const OvType& getObjectType() const override { return *msType; }
  const OvURL& getURL() const override { return mURL; }
  void setURL(const OvURL& url) override { mURL = url; }
  bool hasURLAttribute() const override { return true; }

  static OvObject* loadFromURL(const OvURL& url)
  {
    ++msLoadCount;
    // Through the factory, so that whoever tracks the objects of a load sees this one too.
    OvK4Linked* object = dynamic_cast<OvK4Linked*>(OvObject::create(*msType));
    if (object)
      object->mURL = url;
    return object;
  }

  static void initializeType()
  {
    if (msType)
      return;
    msType = new OvType("K4Linked", OvObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvK4Linked; });
    msType->setLoadObjectFromURLMethod(&OvK4Linked::loadFromURL);
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
  inline static int msLoadCount = 0;
  OvURL mURL;
};

} // namespace OvK4Testing
