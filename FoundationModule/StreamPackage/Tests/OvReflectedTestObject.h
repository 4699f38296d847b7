#pragma once

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

namespace OvFoundation {
namespace Testing {

// A test class whose own class level is its reflected attributes, written after the root
// object's level: Derived keeps its type in a static msType.
template <class Derived> class OvReflectedTestObject : public OvObject
{
public:
  const OvType& getObjectType() const override { return *Derived::msType; }

protected:
  OvStream& write(OvStream& stream) const override
  {
    stream.writeTypeVersion(*Derived::msType);
    OvObject::write(stream);
    stream.writeAttributes(*Derived::msType, this);
    return stream;
  }
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*Derived::msType);
    OvObject::read(stream);
    stream.readAttributes(*Derived::msType, this);
    return stream;
  }
};

} // namespace Testing
} // namespace OvFoundation
