/*
 * Gives the tests a small streamable object whose URL can point to another file. Its type is
 * created and deleted by hand: initializeType must run before an object is used or made by name,
 * and finalizeType after the last one is gone.
 */
#pragma once

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"
#include "ObjectPackage/OvURL.h"

#include <string>

namespace OvFoundation {
namespace Testing {

// A named object with a URL and one number: with a URL it is written as a reference to
// the file that holds its contents.
class OvLinkedObject : public OvObject
{
public:
  const OvType& getObjectType() const override { return *msType; }
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  bool hasNameAttribute() const override { return true; }
  const OvURL& getURL() const override { return mURL; }
  void setURL(const OvURL& url) override { mURL = url; }
  bool hasURLAttribute() const override { return true; }

  static void initializeType()
  {
    // A repeated call keeps the existing type, so pointers to it stay valid.
    if (msType)
      return;
    msType = new OvType("OvLinkedObject", OvObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvLinkedObject; });
  }
  static void finalizeType()
  {
    delete msType;
    // Lets a later initializeType create the type anew.
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
  std::string mName;
  OvURL mURL;
  int mValue = 0;

protected:
  OvStream& write(OvStream& stream) const override
  {
    // The read method follows this same order: version, base class part, then the value field.
    stream.writeTypeVersion(*msType);
    OvObject::write(stream);
    stream.beginField("value");
    stream << mValue;
    stream.endField();
    return stream;
  }
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    OvObject::read(stream);
    // Without the field mValue keeps its current number, 0 in a new object, and endField is called
    // just for a field that was opened.
    if (stream.readField("value")) {
      stream >> mValue;
      stream.endField();
    }
    return stream;
  }
};

} // namespace Testing
} // namespace OvFoundation
