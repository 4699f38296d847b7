#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

using namespace OvFoundation;

OvSaveAttribute::OvSaveAttribute()
  : OvObject()
  , OvReferenceCounted()
  , OvHasProperties()
{
}

OvSaveAttribute::OvSaveAttribute(const OvSaveAttribute& other)
  : OvObject(other)
  , OvReferenceCounted(other)
  , OvHasProperties(other)
{
}

OvSaveAttribute::~OvSaveAttribute() = default;

OvSaveAttribute* OvSaveAttribute::cast(OvObject* object)
{
  return dynamic_cast<OvSaveAttribute*>(object);
}

OvSaveAttribute& OvSaveAttribute::operator=(const OvSaveAttribute& other)
{
  if (this == &other)
    return *this;
  OvObject::operator=(other);
  OvHasProperties::operator=(other);
  return *this;
}

OvSaveAttribute* OvSaveAttribute::clone() const
{
  return new OvSaveAttribute(*this);
}

const OvSaveAttribute& OvSaveAttribute::null()
{
  // Holds a reference of its own, so that the release of an owner it was handed to never
  // ends it; the holder itself is never ended, since owners may outlive it at exit.
  static const OvRCPointer<OvSaveAttribute>* const sNull = new OvRCPointer<OvSaveAttribute>(new OvSaveAttribute());
  return **sNull;
}

OvStream& OvSaveAttribute::write(OvStream& stream) const
{
  return stream;
}

OvStream& OvSaveAttribute::read(OvStream& stream)
{
  return stream;
}

OvObject* OvSaveAttribute::factory()
{
  return new OvSaveAttribute();
}

OV_CLASS_DEFINITION(OvSaveAttribute, "OvSaveAttribute", OvObject, 0)
{
  msType->setObjectFactoryMethod(&OvSaveAttribute::factory);
  msType->pushConstructor("OvSaveAttribute", createStaticMethod(&OvSaveAttribute::factory));
}
