#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvFoundationExport.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvObjectRefCounted.h"

#include <string>
#include <unordered_map>

namespace OvFoundation {

class OvAttributeInterface;
class OvField;

// An object with a name of its own and attributes added and removed at run time. It owns
// the attributes in its table and destroys them on removal and at its own end. A dynamic
// attribute may share its name neither with a class attribute nor with a component.
class OV_FOUNDATION_API OvDynamicObject : public OvObject
{
  // The library start-up and shut-down call the protected type set-up.
  friend class OvFoundationLibrary;

public:
  typedef std::unordered_map<std::string, OvAttributeInterface*> OvDynamicAttributeMap;

  static OvDynamicObject* create();
  static OvDynamicObject* cast(OvObject* object);

  const std::string& getName() const override { return mName; }
  // A change is announced as eAttributeModified "Name"; an equal name changes nothing.
  void setName(const std::string& name) override;
  bool hasNameAttribute() const override { return true; }

  // The dynamic attribute of that name, else the class attribute.
  const OvAttributeInterface* getAttribute(const std::string& name) const override;
  bool hasAttribute(const std::string& name) const { return getAttribute(name) != nullptr; }
  bool isDynamicAttribute(const std::string& name) const;
  // The dynamic attributes first (in the table's order), then the class attributes.
  void getAllAttributes(OvNamedAttributeVector& attributes, bool inherited) const override;
  virtual void getAllDynamicAttributes(OvNamedAttributeVector& attributes) const;

  // Takes ownership on success only: the attribute must be a dynamic, dynamic container or
  // proxy attribute whose name no attribute and no component of this object has yet, and the
  // object must not be ending.
  virtual bool addAttribute(OvAttributeInterface* attribute);
  // Makes the attribute (with signal when asked) owned by this object and adds it.
  virtual bool addAttribute(bool withSignal, const std::string& name, const OvField& value, bool readOnly,
                            bool transient);
  // Announces eAttributeRemoved before the attribute is destroyed.
  virtual bool removeAttribute(const std::string& name);
  bool removeAllDynamicAttributes();

  // Copies the values of the source's attributes of either kind into the namesakes here
  // and, with `createMissing`, recreates the source's dynamic attributes that have none.
  virtual void copyAttributes(const OvObject& source, bool staticAttributes, bool dynamicAttributes,
                              bool createMissing);
  void copyAllAttributes(const OvObject& source) override;
  void copyAllAttributes(const OvObject& source, bool createMissing);

  // A class-wide integer that nothing else reads.
  static int getDebugInt() { return msDebugInt; }
  static void setDebugInt(int value) { msDebugInt = value; }

  // Takes the name and recreates the source's dynamic attributes; the attributes of this
  // object that the source lacks stay.
  OvDynamicObject& operator=(const OvDynamicObject& other);

  OV_CLASS_REGISTRATION(OvDynamicObject)

protected:
  OvDynamicObject();
  // A copy owns attributes of its own, made like the source's.
  OvDynamicObject(const OvDynamicObject& other);
  // Removes the dynamic attributes one at a time, each announced.
  ~OvDynamicObject() override;

  OvStream& write(OvStream& stream) const override;
  OvStream& read(OvStream& stream) override;

private:
  static OvObject* factory();

  std::string mName;
  OvDynamicAttributeMap mDynamicAttributes;

  static int msDebugInt;
};

// Reference-counted engine objects; the last owner ends them through destroy().
OV_FOUNDATION_EXTERN_TEMPLATE OvObjectRefCounted<OvObject>;
OV_FOUNDATION_EXTERN_TEMPLATE OvObjectRefCounted<OvDynamicObject>;

} // namespace OvFoundation
