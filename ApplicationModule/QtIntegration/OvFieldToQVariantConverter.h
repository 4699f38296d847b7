#pragma once

#include "OvApplicationExport.h"

#include "FieldPackage/OvField.h"

#include <QMetaType>
#include <QVariant>

#include <map>

namespace OvFoundation {
class OvType;
}

namespace OvApplication {

// Turns a field of a family of engine types into a variant. Deleted through the class that
// implements it (no virtual destructor here).
class OV_APPLICATION_API OvFieldToQVariantConverter
{
public:
  virtual QVariant toQVariant(const OvFoundation::OvField& field) = 0;
};

// Turns a variant of one Qt meta-type into a field. Deleted through the class that
// implements it.
class OV_APPLICATION_API QVariantToOvFieldConverter
{
public:
  virtual OvFoundation::OvField toOvField(const QVariant& value) = 0;
};

// The process-wide registry of converters: engine-side by reflected type (found for derived
// classes by ancestor search), Qt-side by meta-type. It does not own the converters: whoever
// registers one unregisters and deletes it. The library start-up creates and ends the
// singleton. GUI thread only; no lock.
class OV_APPLICATION_API OvFieldToQVariantConvertersRepository
{
public:
  OvFieldToQVariantConvertersRepository();
  OvFieldToQVariantConvertersRepository(const OvFieldToQVariantConvertersRepository& other) = default;
  OvFieldToQVariantConvertersRepository& operator=(const OvFieldToQVariantConvertersRepository& other) = default;

  // Creates the instance unless one exists.
  static void initializeSingleton();
  // Ends the instance (the maps, not the converters).
  static void finalizeSingleton();
  // Null before initializeSingleton().
  static OvFieldToQVariantConvertersRepository* get() { return msInstance; }

  // Replaces an earlier converter of the same key; returns the converter given.
  QVariantToOvFieldConverter* registerConverter(const QMetaType::Type& type, QVariantToOvFieldConverter* converter);
  OvFieldToQVariantConverter* registerConverter(const OvFoundation::OvType* type,
                                                OvFieldToQVariantConverter* converter);

  // The converter of exactly that meta-type, or null.
  QVariantToOvFieldConverter* getConverter(QMetaType::Type type) const;
  // The converter of exactly that type; failing that, with `ancestors`, that of the nearest
  // ancestor; else null.
  OvFieldToQVariantConverter* getConverter(const OvFoundation::OvType* type, bool ancestors) const;

  // Remove every key the converter serves.
  void unregisterQVariantConverter(QVariantToOvFieldConverter* converter);
  void unregisterOvFieldConverter(OvFieldToQVariantConverter* converter);

  static OvFieldToQVariantConvertersRepository* msInstance;

  // The field manager's tables of the primitive types, looked up once: fields of these types
  // are made and recognised without a registry search. Null entries for unregistered types.
  struct OvPrimitiveTables
  {
    const OvFoundation::OvHolderPtrTable* mInt;
    const OvFoundation::OvHolderPtrTable* mInt64;
    const OvFoundation::OvHolderPtrTable* mUInt64;
    const OvFoundation::OvHolderPtrTable* mBool;
    const OvFoundation::OvHolderPtrTable* mDouble;
    const OvFoundation::OvHolderPtrTable* mString;
    const OvFoundation::OvHolderPtrTable* mColor;
  };
  const OvPrimitiveTables& getPrimitiveTables() const { return mPrimitiveTables; }

private:
  OvPrimitiveTables mPrimitiveTables;
  std::map<const OvFoundation::OvType*, OvFieldToQVariantConverter*> mOvFieldConverters;
  std::map<QMetaType::Type, QVariantToOvFieldConverter*> mQVariantConverters;
};

// The fixed conversions of the primitive value types: numbers, booleans, colours, text,
// URLs, rectangles, points, times and dates. Anything else gives an invalid variant or an
// empty field. A floating-point variant that is not finite gives 0.0. An integer variant
// gives an `int` field when the value fits, else a 64-bit field (`int64_t`, or `uint64_t`
// for an unsigned value beyond the signed range). `charSet` as for toQString (0: default).
class OV_APPLICATION_API OvPrimitiveTypesConverter
{
public:
  static QVariant toQVariant(const OvFoundation::OvField& field, int charSet);
  static OvFoundation::OvField toOvField(const QVariant& value, int charSet);
};

} // namespace OvApplication
