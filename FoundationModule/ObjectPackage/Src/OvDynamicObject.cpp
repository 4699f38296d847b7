/*
 * Gives an object a name and a table of attributes that can be added, copied and removed at run
 * time, found by name ahead of the attributes of its class. The table owns its attributes: a
 * successful addAttribute takes ownership and removeAttribute deletes. Additions, removals and
 * renames go out on modifiedSignal, whose listeners may change the table or end the object. The
 * code therefore works on copied names and looks attributes up again after a signal instead of
 * keeping iterators or pointers.
 */
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvDynamicAttribute.h"
#include "ObjectPackage/OvDynamicAttributeContainer.h"
#include "ObjectPackage/OvDynamicAttributeContainerWithSignal.h"
#include "ObjectPackage/OvDynamicAttributeWithSignal.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvProxyAttribute.h"
#include "ObjectPackage/OvStaticMethod.h"

#include <algorithm>

using namespace OvFoundation;

namespace OvFoundation {

template class OvObjectRefCounted<OvObject>;
template class OvObjectRefCounted<OvDynamicObject>;

} // namespace OvFoundation

int OvDynamicObject::msDebugInt = 0;

namespace {

// Used both in the rename signal and in the class registration, so listeners see the name under
// which the attribute is registered.
const char* const cNameAttribute = "Name";

// The name under which a dynamic object keeps an attribute; null for kinds it does not keep.
const std::string* getDynamicAttributeName(const OvAttributeInterface* attribute)
{
  // A null attribute fails all three casts and ends in the null return, so addAttribute refuses it
  // without a check of its own.
  if (const auto* single = dynamic_cast<const OvDynamicAttribute*>(attribute))
    return &single->getName();
  if (const auto* container = dynamic_cast<const OvDynamicAttributeContainer*>(attribute))
    return &container->getName();
  if (const auto* proxy = dynamic_cast<const OvProxyAttribute*>(attribute))
    return &proxy->getName();
  return nullptr;
}

} // namespace

OvDynamicObject::OvDynamicObject() = default;

OvDynamicObject::OvDynamicObject(const OvDynamicObject& other)
  : OvObject(other)
  , mName(other.mName)
{
  // The table starts empty and is filled with newly created attributes. Sharing the source's
  // pointers would have both objects delete them.
  copyAttributes(other, false, true, true);
}

OvDynamicObject& OvDynamicObject::operator=(const OvDynamicObject& other)
{
  if (this == &other)
    return *this;
  OvObject::operator=(other);
  setName(other.mName);
  // This merges: attributes with a matching name take the source's value, missing ones are
  // created, and those only this object has stay.
  copyAttributes(other, false, true, true);
  return *this;
}

OvDynamicObject::~OvDynamicObject()
{
  // The listeners of the removals below run while this object ends: a destroy() they ask for
  // would end it a second time, and an attribute they add would keep the removals going.
  const OvObjectEndWatch::Ending ending(this);
  removeAllDynamicAttributes();
}

OvDynamicObject* OvDynamicObject::create()
{
  return new OvDynamicObject();
}

OvObject* OvDynamicObject::factory()
{
  return create();
}

OvDynamicObject* OvDynamicObject::cast(OvObject* object)
{
  return dynamic_cast<OvDynamicObject*>(object);
}

void OvDynamicObject::setName(const std::string& name)
{
  if (name == mName)
    return;
  // Stored before the signal, so a listener that asks for the name gets the new one.
  mName = name;
  modifiedSignal(this, eAttributeModified, cNameAttribute, 0);
}

const OvAttributeInterface* OvDynamicObject::getAttribute(const std::string& name) const
{
  const auto found = mDynamicAttributes.find(name);
  if (found != mDynamicAttributes.end())
    return found->second;
  return OvObject::getAttribute(name);
}

bool OvDynamicObject::isDynamicAttribute(const std::string& name) const
{
  return mDynamicAttributes.find(name) != mDynamicAttributes.end();
}

void OvDynamicObject::getAllAttributes(OvNamedAttributeVector& attributes, bool inherited) const
{
  // Entries are appended, dynamic ones first, and whatever the vector already holds is kept. The
  // pointers still belong to the table and are valid only until their attribute is removed.
  getAllDynamicAttributes(attributes);
  OvObject::getAllAttributes(attributes, inherited);
}

void OvDynamicObject::getAllDynamicAttributes(OvNamedAttributeVector& attributes) const
{
  for (const auto& entry : mDynamicAttributes)
    attributes.emplace_back(entry.first, entry.second);
}

// On true the table owns the attribute; on false the caller still does and must delete it. Even
// after true the pointer may already be dangling, since a listener of the addition can remove the
// attribute at once.
bool OvDynamicObject::addAttribute(OvAttributeInterface* attribute)
{
  const std::string* name = getDynamicAttributeName(attribute);
  if (name == nullptr)
    return false;
  // An object whose end is under way takes no attribute.
  if (OvObjectEndWatch::isEnding(this))
    return false;
  // A name must be free among dynamic attributes, class attributes and components alike, so that a
  // lookup by name stays unambiguous.
  if (getAttribute(*name) != nullptr || getComponentByName(*name) != nullptr)
    return false;
  // A listener may remove the attribute again, and its name with it: each hears a copy.
  const std::string addedName = *name;
  mDynamicAttributes.emplace(addedName, attribute);
  modifiedSignal(this, eAttributeAdded, addedName, 0);
  return true;
}

bool OvDynamicObject::addAttribute(bool withSignal, const std::string& name, const OvField& value, bool readOnly,
                                   bool transient)
{
  OvAttributeInterface* attribute = withSignal
                                        ? new OvDynamicAttributeWithSignal(this, name, value, readOnly, transient)
                                        : new OvDynamicAttribute(this, name, value, readOnly, transient);
  if (addAttribute(attribute))
    return true;
  delete attribute;
  return false;
}

bool OvDynamicObject::removeAttribute(const std::string& name)
{
  const auto found = mDynamicAttributes.find(name);
  if (found == mDynamicAttributes.end())
    return false;
  // The argument may be the table's own key or the attribute's name, both gone below.
  const std::string removedName = name;
  OvAttributeInterface* attribute = found->second;
  // The entry leaves the table before the signal, so listeners no longer find the name and may add
  // a new attribute under it. The attribute itself is deleted after the signal. Only locals are
  // used from there on, because a listener may have ended this object.
  mDynamicAttributes.erase(found);
  modifiedSignal(this, eAttributeRemoved, removedName, 0);
  delete attribute;
  return true;
}

bool OvDynamicObject::removeAllDynamicAttributes()
{
  // A listener of a removal may end this object, whose own end removes the rest.
  OvObjectEndWatch watch;
  // The first entry is fetched afresh on each pass, as listeners may add or remove entries and
  // invalidate an iterator.
  while (!mDynamicAttributes.empty()) {
    const std::string name = mDynamicAttributes.begin()->first;
    removeAttribute(name);
    // This must come before the loop condition, which reads the table of an object that may be
    // gone.
    if (watch.hasEnded(this))
      return true;
  }
  return true;
}

// The two flags choose which source attributes are visited. Attributes this object already has
// receive the value in either case; createMissing decides only whether the others are created.
void OvDynamicObject::copyAttributes(const OvObject& source, bool staticAttributes, bool dynamicAttributes,
                                     bool createMissing)
{
  if (!staticAttributes && !dynamicAttributes)
    return;

  OvNamedAttributeVector sourceAttributes;
  // The qualified OvObject calls below bypass the override in this class, which would add the
  // dynamic attributes to the static ones.
  if (staticAttributes && dynamicAttributes)
    source.getAllAttributes(sourceAttributes, true);
  else if (staticAttributes)
    source.OvObject::getAllAttributes(sourceAttributes, true);
  else if (const auto* dynamicSource = dynamic_cast<const OvDynamicObject*>(&source))
    dynamicSource->getAllDynamicAttributes(sourceAttributes);
  else
    return;

  // Both sides are looked up again by name at each step: a listener of a copy or of an
  // addition may remove attributes of either object meanwhile.
  const auto findSourceAttribute = [&](const std::string& name) -> const OvAttributeInterface* {
    if (staticAttributes && dynamicAttributes)
      return source.getAttribute(name);
    if (staticAttributes)
      return source.OvObject::getAttribute(name);
    // The cast needs no check: with only dynamic attributes asked for, a source of another class
    // has already returned above.
    const auto* dynamicSource = static_cast<const OvDynamicObject*>(&source);
    return dynamicSource->isDynamicAttribute(name) ? dynamicSource->getAttribute(name) : nullptr;
  };

  for (const OvNamedAttribute& entry : sourceAttributes) {
    const OvAttributeInterface* sourceAttribute = findSourceAttribute(entry.first);
    if (sourceAttribute == nullptr)
      continue;
    if (const OvAttributeInterface* own = getAttribute(entry.first)) {
      OvAttributeInterface::copy(&source, sourceAttribute, this, own);
      continue;
    }
    if (!createMissing)
      continue;

    OvAttributeInterface* created = nullptr;
    if (const auto* single = dynamic_cast<const OvDynamicAttribute*>(sourceAttribute)) {
      // The copy is of the signalling kind whatever kind the source is. It gets its value before
      // it enters the table, so listeners of eAttributeAdded find it filled.
      created = new OvDynamicAttributeWithSignal(this, entry.first, single->isReadOnly(), single->isTransient());
      OvField value;
      single->getValue(&source, value, 0);
      created->setValue(this, value, 0);
    } else if (const auto* container = dynamic_cast<const OvDynamicAttributeContainer*>(sourceAttribute)) {
      created = new OvDynamicAttributeContainerWithSignal(this, entry.first, container->getDefaultValue(),
                                                          container->isReadOnly(), container->isTransient());
      // Each addition is announced: the source is asked again for what is left of it.
      unsigned count = 0;
      // The count is read again on every pass. If a source of 3 values shrinks to 1 during the
      // first addition, i is 1, the test 1 < 1 fails and the loop ends. The lookup comes first so
      // that a container already removed is not asked.
      for (unsigned i = 0;
           findSourceAttribute(entry.first) == container && container->getNbValues(&source, count) && i < count; ++i)
        created->addValue(this, container->getValue(i), i);
    } else if (const auto* proxy = dynamic_cast<const OvProxyAttribute*>(sourceAttribute)) {
      auto* createdProxy = new OvProxyAttribute(this, entry.first, proxy->isTransient());
      // The new proxy refers to the same target object and attribute as the source; no value is
      // copied.
      createdProxy->setTarget(proxy->getTargetObject(), proxy->getTargetAttributeName());
      created = createdProxy;
    } else {
      continue;
    }

    // Refusal is possible although the name was free above: a listener may have taken it while the
    // attribute was being filled, or this object may be ending. Ownership is then still here.
    if (!addAttribute(created)) {
      delete created;
      continue;
    }
    // A listener of the addition may have removed either attribute again.
    const OvAttributeInterface* stillThere = findSourceAttribute(entry.first);
    // The created pointer is only compared until the table is known to hold it still. The metadata
    // comes from the fresh lookup, not from the earlier source pointer.
    if (getAttribute(entry.first) == created && stillThere != nullptr)
      created->setMetaData(stillThere->getMetaData());
  }
}

void OvDynamicObject::copyAllAttributes(const OvObject& source)
{
  copyAttributes(source, true, true, true);
}

void OvDynamicObject::copyAllAttributes(const OvObject& source, bool createMissing)
{
  copyAttributes(source, true, true, createMissing);
}

// ---------------------------------------------------------------------------------------
// Class registration

OV_CLASS_DEFINITION(OvDynamicObject, "OvDynamicObject", OvObject, 1)
{
  msType->setObjectFactoryMethod(&OvDynamicObject::factory);
  OvType& type = *msType;
  type.pushConstructor("create", createStaticMethod(&OvDynamicObject::create));
  type.pushMethod("getName", createMemberMethod<OvDynamicObject>(&OvDynamicObject::getName));
  type.pushMethod("setName", createMemberMethod<OvDynamicObject>(&OvDynamicObject::setName));
  type.pushMethod("hasNameAttribute", createMemberMethod<OvDynamicObject>(&OvDynamicObject::hasNameAttribute));
  type.pushMethod("isDynamicAttribute", createMemberMethod<OvDynamicObject>(&OvDynamicObject::isDynamicAttribute));
  type.pushMethod("hasAttribute", createMemberMethod<OvDynamicObject>(&OvDynamicObject::hasAttribute));
  type.pushStaticMethod("getDebugInt", createStaticMethod(&OvDynamicObject::getDebugInt));
  type.pushStaticMethod("setDebugInt", createStaticMethod(&OvDynamicObject::setDebugInt));
  // Must follow the pushMethod calls above, because getter and setter are fetched from the type by
  // name.
  type.pushAttribute(cNameAttribute,
                     new OvClassAttribute(type.getMethod("getName"), type.getMethod("setName"), nullptr));
}
