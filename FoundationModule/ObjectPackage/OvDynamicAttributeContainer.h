#pragma once

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvAttributeContainer.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"

#include <string>
#include <vector>

namespace OvFoundation {

class OvObject;

// A container attribute added to an object at run time: a list of values it holds itself,
// with a default value that fixes the element type and is never an element.
//
// Index rules: an index below the count names that element; the index with all bits set
// names the last element when there is one; any other index names nothing.
//
// One slot watches each object that elements refer to, however many elements hold it; it
// is released only once no element refers to the object any more, so no element is left
// referring to an object that ends afterwards.
class OV_FOUNDATION_API OvDynamicAttributeContainer : public OvAttributeContainer, public OvHasSlots
{
public:
  OvDynamicAttributeContainer(const OvObject* object, const std::string& name, const OvField& defaultValue,
                              bool readOnly, bool transient);
  // A copy would share the watches on the referenced objects.
  OvDynamicAttributeContainer(const OvDynamicAttributeContainer&) = delete;
  OvDynamicAttributeContainer& operator=(const OvDynamicAttributeContainer&) = delete;
  ~OvDynamicAttributeContainer() override;

  // Those of the default value.
  const OvType* getValueOvType() const override;
  const std::type_info& getValueRTTIType() const override;
  bool isValid() const override { return true; }
  bool isReadOnly() const override { return mReadOnly; }
  bool isWriteOnly() const override { return false; }
  bool isTransient() const override { return mTransient; }
  bool getValue(const OvObject* object, OvField& value, unsigned index) const override;
  bool setValue(OvObject* object, const OvField& value, unsigned index) const override;
  bool editValue(OvObject* object, OvField& value, unsigned index) const override;
  bool getNbValues(const OvObject* object, unsigned& count) const override;
  // Inserts before element `index`; an index above the count appends.
  bool addValue(OvObject* object, const OvField& value, unsigned index) const override;
  // The removed element is handed back in `value`; the flag is ignored.
  bool removeValue(OvObject* object, OvField& value, unsigned index, bool flag) const override;

  const std::string& getName() const { return mName; }
  const OvObject* getObject() const { return mObject; }
  OvField getDefaultValue() const { return mDefaultValue; }
  // No range test.
  const OvField& getValue(unsigned index) const { return mValues[index]; }

protected:
  // False when the index names no element.
  bool resolveIndex(unsigned index, unsigned& resolved) const;

  // A destroy request clears every element that refers to the object through setValue (so
  // that the variant with signal reports each one), the destruction clears them silently.
  void objectModifiedSlot(const OvObject* object, OvObjectModificationType type, const std::string& name,
                          unsigned index);

  void watch(OvObject* referenced) const;
  // Only once no element refers to the object.
  void releaseWatch(OvObject* referenced) const;

  // setValue, addValue and removeValue are const operations of the attribute interface.
  mutable std::vector<OvField> mValues;
  // While the elements are cleared for an ending object, or a removal is announced, the flag
  // this container's end sets (a listener of the report may remove the container).
  mutable bool* mEnded = nullptr;
  const OvObject* mObject;
  bool mReadOnly;
  bool mTransient;
  OvField mDefaultValue;
  std::string mName;
};

} // namespace OvFoundation
