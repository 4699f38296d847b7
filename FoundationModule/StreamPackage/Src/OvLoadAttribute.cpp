/*
 * Carries the settings of a load: requested type, preferred codecs, object limit, properties and a
 * list of post-processes. Pushing a post-process links it back to the attribute. Copying and
 * assigning share the post-processes, while clone gives the new attribute its own, and null()
 * supplies one shared set of defaults.
 */
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

using namespace OvFoundation;

OvLoadAttribute::OvLoadAttribute()
  : OvObject()
  , OvReferenceCounted()
  , OvHasProperties()
  , mRequestedType(nullptr)
  , mOnlyPreferredCodecs(false)
  , mMaxNbObjects(-1)
{
}

// Shares the post-processes with the other attribute. Their link to an attribute is set only by
// pushPostProcess, so copying leaves it unchanged.
OvLoadAttribute::OvLoadAttribute(const OvLoadAttribute& other)
  : OvObject(other)
  , OvReferenceCounted(other)
  , OvHasProperties(other)
  , mRequestedType(other.mRequestedType)
  , mPreferredCodecs(other.mPreferredCodecs)
  , mOnlyPreferredCodecs(other.mOnlyPreferredCodecs)
  , mMaxNbObjects(other.mMaxNbObjects)
  , mPostProcesses(other.mPostProcesses)
{
}

OvLoadAttribute::~OvLoadAttribute() = default;

OvLoadAttribute* OvLoadAttribute::cast(OvObject* object)
{
  return dynamic_cast<OvLoadAttribute*>(object);
}

// The reference-counted base is not assigned: the count tells who holds this object, and new
// settings do not change that.
OvLoadAttribute& OvLoadAttribute::operator=(const OvLoadAttribute& other)
{
  if (this == &other)
    return *this;
  OvObject::operator=(other);
  OvHasProperties::operator=(other);
  mRequestedType = other.mRequestedType;
  mMaxNbObjects = other.mMaxNbObjects;
  mPostProcesses = other.mPostProcesses;
  mPreferredCodecs = other.mPreferredCodecs;
  mOnlyPreferredCodecs = other.mOnlyPreferredCodecs;
  return *this;
}

// Assignment first makes the copy share this attribute's post-processes; they are then dropped and
// replaced by clones, in the same order. Going through pushPostProcess links each clone to the
// copy. The caller takes charge of the returned object.
OvLoadAttribute* OvLoadAttribute::clone() const
{
  OvLoadAttribute* copy = new OvLoadAttribute();
  *copy = *this;
  copy->clearPostProcess();
  for (const OvPostProcessPointer& postProcess : mPostProcesses)
    copy->pushPostProcess(OvPostProcessPointer(postProcess->clone()));
  return copy;
}

// Built on the first call; later calls return the same object.
const OvLoadAttribute& OvLoadAttribute::null()
{
  // Holds a reference of its own, so that the release of an owner it was handed to never
  // ends it; the holder itself is never ended, since owners may outlive it at exit.
  static const OvRCPointer<OvLoadAttribute>* const sNull = new OvRCPointer<OvLoadAttribute>(new OvLoadAttribute());
  return **sNull;
}

std::vector<std::string> OvLoadAttribute::getPropertyNames() const
{
  std::vector<std::string> names;
  names.reserve(mProperties.size());
  for (const auto& entry : mProperties)
    names.push_back(entry.first);
  return names;
}

void OvLoadAttribute::pushPostProcess(const OvPostProcessPointer& postProcess)
{
  // A null entry would fail every later load at the moment it is run.
  if (!postProcess)
    return;
  // The link is a plain pointer to this attribute, set before the entry joins the list.
  postProcess.editPointer()->setLoadAttribute(this);
  mPostProcesses.push_back(postProcess);
}

// An index past the end gives a null pointer instead of failing: with two entries, index 2 is
// already out of range.
OvLoadAttribute::OvPostProcessPointer OvLoadAttribute::getPostProcess(const unsigned& index) const
{
  return index < mPostProcesses.size() ? mPostProcesses[index] : OvPostProcessPointer();
}

void OvLoadAttribute::clearPostProcess()
{
  mPostProcesses.clear();
}

// Neither write nor read moves any settings; both return the stream untouched.
OvStream& OvLoadAttribute::write(OvStream& stream) const
{
  return stream;
}

OvStream& OvLoadAttribute::read(OvStream& stream)
{
  return stream;
}

OvObject* OvLoadAttribute::factory()
{
  return new OvLoadAttribute();
}

OV_CLASS_DEFINITION(OvLoadAttribute, "OvLoadAttribute", OvObject, 0)
{
  msType->setObjectFactoryMethod(&OvLoadAttribute::factory);
  // The factory serves twice, as the type's object factory and as its reflected constructor.
  msType->pushConstructor("OvLoadAttribute", createStaticMethod(&OvLoadAttribute::factory));
}
