/*
 * Adds named attributes to a node by decoration: a map of shared attribute objects is searched
 * first, and the decorated node answers for names the map lacks. Values enter the map through
 * addAttribute(), which both clone() and read() use, while copying a decorator only shares the
 * existing objects. write() and read() handle the type version, the base part and the attribute
 * array in the same order, so a change to one needs the same change in the other.
 */
#include "SceneGraphPackage/OvAttributeDecorator.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvDynamicAttribute.h"
#include "StreamPackage/OvK4Stream.h"
#include "StreamPackage/OvStream.h"

namespace OvScene {

namespace {
const char* const cAttributesField = "Attributes";
const char* const cAttributeNameField = "AttributeName";
const char* const cAttributeValueField = "AttributeValue";
} // namespace

// Copies the pointers, not the attributes: both decorators hold the same objects until
// addAttribute() on one of them replaces its own entry.
OvAttributeDecorator::OvAttributeDecorator(const OvAttributeDecorator& other)
  : OvNodeDecorator(other)
  , mAttributes(other.mAttributes)
{
}

OvAttributeDecorator& OvAttributeDecorator::operator=(const OvAttributeDecorator& other)
{
  if (this == &other)
    return *this;
  OvNodeDecorator::operator=(other);
  mAttributes = other.mAttributes;
  return *this;
}

// A name already present gets a new attribute object, so a pointer obtained earlier from
// getAttribute() lasts only while another decorator still shares the old one.
bool OvAttributeDecorator::addAttribute(const std::string& name, const OvFoundation::OvField& value)
{
  auto attribute = std::make_shared<OvFoundation::OvDynamicAttribute>(this, name, false, false);
  attribute->setValue(this, value, 0);
  // A replaced attribute object goes with the last decorator that shares it.
  mAttributes[name] = std::move(attribute);
  return true;
}

const OvFoundation::OvAttributeInterface* OvAttributeDecorator::getAttribute(const std::string& name) const
{
  const auto found = mAttributes.find(name);
  if (found != mAttributes.end())
    return found->second.get();
  const OvNodeInterface* decorated = getDecoratedNode();
  return decorated != nullptr ? decorated->getAttribute(name) : nullptr;
}

void OvAttributeDecorator::getAllAttributes(OvNamedAttributeVector& attributes, bool inherited) const
{
  // A name held both here and by the decorated node is not filtered out: this decorator's entry is
  // appended first, then the node's.
  for (const auto& entry : mAttributes)
    attributes.emplace_back(entry.first, entry.second.get());
  if (const OvNodeInterface* decorated = getDecoratedNode())
    decorated->getAllAttributes(attributes, inherited);
}

OvNodeInterface* OvAttributeDecorator::clone(bool recursive) const
{
  OvNodeInterface* made = OvNodeDecorator::clone(recursive);
  OvAttributeDecorator* copy = cast(made);
  if (copy == nullptr) {
    if (made != nullptr)
      made->destroy();
    return nullptr;
  }
  // Adding by value gives the clone attribute objects of its own, constructed with the clone
  // instead of this decorator.
  for (const auto& entry : mAttributes) {
    OvFoundation::OvField value;
    entry.second->getValue(this, value, 0);
    copy->addAttribute(entry.first, value);
  }
  return copy;
}

OvFoundation::OvStream& OvAttributeDecorator::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvNodeDecorator::write(stream);
  stream.beginField(cAttributesField);
  stream.beginArray();
  for (const auto& entry : mAttributes) {
    OvFoundation::OvField value;
    entry.second->getValue(this, value, 0);
    stream.beginField(cAttributeNameField);
    stream.writeQuotedString(entry.first);
    stream.endField();
    stream.beginField(cAttributeValueField);
    stream << value;
    stream.endField();
    // Written after each element, the last one included.
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

// Attributes already held are not cleared here: a name found in the stream replaces its entry, and
// the others stay.
OvFoundation::OvStream& OvAttributeDecorator::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvNodeDecorator::read(stream);
  if (!stream.readField(cAttributesField))
    return stream;
  // Null for other kinds of stream; madeForTheValue then stays null too, which is why k4 is used
  // below without a test of its own.
  OvFoundation::OvK4Stream* k4 = dynamic_cast<OvFoundation::OvK4Stream*>(&stream);
  if (stream.readArray()) {
    // An element missing one of the fields still adds an attribute, with an empty name or
    // value. One with neither ends the array: nothing of it can be read, and reading on would
    // not move.
    do {
      std::string name;
      OvFoundation::OvField value;
      const bool hasName = stream.readField(cAttributeNameField);
      if (hasName) {
        stream.readQuotedString(name);
        stream.endField();
      }
      const bool hasValue = stream.readField(cAttributeValueField);
      // An object the value names is not the decorator's: one that the K4 load made for it
      // goes back to the load, which ends it when it ends unless a later reader takes it (the
      // attribute then forgets it).
      OvFoundation::OvObject* madeForTheValue = nullptr;
      if (hasValue) {
        stream >> value;
        OvFoundation::OvObject* referenced = OvFoundation::OvDynamicAttribute::getReferencedObject(value);
        if (k4 != nullptr && referenced != nullptr && k4->isLastObjectNew())
          madeForTheValue = referenced;
        stream.endField();
      }
      // A name without a value on a good stream is added with an empty field; once the stream has
      // failed, even a complete pair is dropped.
      const bool ends = !stream.isGood() || (!hasName && !hasValue);
      if (!ends)
        addAttribute(name, value);
      // Comes after addAttribute(), so the attribute already refers to the object when the load
      // gets it back, and before the break, so an element that was dropped returns its object too.
      if (madeForTheValue != nullptr)
        k4->returnLoadedObject(madeForTheValue);
      if (ends)
        break;
    } while (stream.readElementSeparator());
    stream.endArray();
  }
  stream.endField();
  return stream;
}

void OvAttributeDecorator::registerDecorator()
{
  OvNodeDecorator::initializeClass();
  OvNodeInterface::initializeClass();
  OvNodeDecorator::registerDecorator(*msType, OvNodeInterface::getType());
}

void OvAttributeDecorator::unregisterDecorator()
{
  OvNodeDecorator::unregisterDecorator(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvAttributeDecorator, "OvAttributeDecorator", OvNodeDecorator, 0)
{
  OvNodeDecorator::initializeClass();
  block.setFactory();
}

void OvAttributeDecorator::initializeClass()
{
  if (!enterClassState())
    return;
  // The type must exist before registerDecorator(), which dereferences msType; finalizeClass()
  // undoes the two steps in reverse for the same reason.
  initializeType();
  registerDecorator();
}

void OvAttributeDecorator::finalizeClass()
{
  if (!leaveClassState())
    return;
  unregisterDecorator();
  finalizeType();
}

} // namespace OvScene
