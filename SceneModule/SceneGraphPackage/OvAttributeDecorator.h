#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvNodeDecorator.h"

#include <map>
#include <memory>
#include <string>

namespace OvFoundation {
class OvDynamicAttribute;
class OvField;
} // namespace OvFoundation

namespace OvScene {

// A decorator that adds named dynamic attributes to the node it decorates. Scripts, property
// editors and object files see them before the node's own attributes; a name the decorator
// does not hold is asked of the decorated node.
//
// The attribute objects are shared by the decorator and its plain copies and released with
// the last of them; clone() gives the copy attribute objects of its own with equal values.
// Rendering thread only.
class OV_SCENE_API OvAttributeDecorator : public OvNodeDecorator
{
public:
  OvAttributeDecorator() = default;
  // Shares the attribute objects.
  OvAttributeDecorator(const OvAttributeDecorator& other);
  OvAttributeDecorator& operator=(const OvAttributeDecorator& other);

  // A new attribute (not read-only, not transient) holding the value; one of the same name
  // is replaced. Always true.
  bool addAttribute(const std::string& name, const OvFoundation::OvField& value);
  unsigned getNbDynamicAttributes() const { return unsigned(mAttributes.size()); }

  // The decorator's attribute of the name, else the decorated node's.
  const OvFoundation::OvAttributeInterface* getAttribute(const std::string& name) const override;
  // Appends the decorator's attributes in ascending name order, then the decorated node's;
  // the list is not cleared first.
  void getAllAttributes(OvNamedAttributeVector& attributes, bool inherited) const override;

  // A copy wrapping a copy of the decorated node, with new attributes of equal values.
  OvNodeInterface* clone(bool recursive) const override;

  static OvAttributeDecorator* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvAttributeDecorator*>(object);
  }
  OV_CLASS_REGISTRATION(OvAttributeDecorator)

protected:
  ~OvAttributeDecorator() override = default;

  // The type version, the decorator's record, then the field "Attributes".
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  // Adds the record's attributes; those of the same names are replaced, the others stay.
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  static void registerDecorator();
  static void unregisterDecorator();

  // Byte-wise ascending names.
  std::map<std::string, std::shared_ptr<OvFoundation::OvDynamicAttribute>> mAttributes;
};

} // namespace OvScene
