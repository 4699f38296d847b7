#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvHasProperties.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "OvFoundationExport.h"

namespace OvFoundation {

class OvStream;
class OvType;

// The options of one save: named options for the codec.
class OV_FOUNDATION_API OvSaveAttribute : public OvObject, public OvReferenceCounted, public OvHasProperties
{
  // The library start-up and shut-down call the protected type set-up.
  friend class OvFoundationLibrary;

public:
  OvSaveAttribute();
  OvSaveAttribute(const OvSaveAttribute& other);

  // Null for an object of another class.
  static OvSaveAttribute* cast(OvObject* object);

  // The reference count stays the target's.
  virtual OvSaveAttribute& operator=(const OvSaveAttribute& other);
  virtual OvSaveAttribute* clone() const;

  // The options of a save that has none; made on first use and kept until the program ends.
  static const OvSaveAttribute& null();

  OV_CLASS_REGISTRATION(OvSaveAttribute)

protected:
  // Ended by the last owner's release or by destroy().
  ~OvSaveAttribute() override;

  OvStream& write(OvStream& stream) const override;
  OvStream& read(OvStream& stream) override;

private:
  // Also published as the constructor.
  static OvObject* factory();
};

} // namespace OvFoundation
