/*
 * Converts values between OvField and QVariant in both directions. The free functions at the end
 * are the general entry points: they combine the built-in conversions of OvPrimitiveTypesConverter
 * with converters that other code registers in a singleton repository. Going to Qt, built-in types
 * are tried first, then registered converters, then a number, then text; coming back, a registered
 * converter goes first and the built-in types are the fallback. The repository also keeps the
 * holder tables of a few frequent types, which let fields be recognised and built without type
 * tests. While no singleton exists, the built-in conversions still work by the slower route.
 */
#include "QtIntegration/OvFieldToQVariantConverter.h"

#include "QtIntegration/OvQtConversions.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvTime.h"
#include "ObjectPackage/OvURL.h"

#include <QColor>
#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <typeinfo>

namespace OvApplication {

using OvFoundation::OvField;

OvFieldToQVariantConvertersRepository* OvFieldToQVariantConvertersRepository::msInstance = nullptr;

// The braces fill the tables by position, so this order has to follow the member order of
// OvPrimitiveTables; a swapped pair would still compile. The look-up happens once, when the
// singleton is made, and makeField copes with a table that is null.
OvFieldToQVariantConvertersRepository::OvFieldToQVariantConvertersRepository()
  : mPrimitiveTables{OvField::getRegisteredHolderPtrTable(typeid(int)),
                     OvField::getRegisteredHolderPtrTable(typeid(int64_t)),
                     OvField::getRegisteredHolderPtrTable(typeid(uint64_t)),
                     OvField::getRegisteredHolderPtrTable(typeid(bool)),
                     OvField::getRegisteredHolderPtrTable(typeid(double)),
                     OvField::getRegisteredHolderPtrTable(typeid(std::string)),
                     OvField::getRegisteredHolderPtrTable(typeid(OvFoundation::OvColor))}
{
}

void OvFieldToQVariantConvertersRepository::initializeSingleton()
{
  // A second call keeps the existing repository and the converters registered in it.
  if (msInstance == nullptr)
    msInstance = new OvFieldToQVariantConvertersRepository;
}

void OvFieldToQVariantConvertersRepository::finalizeSingleton()
{
  delete msInstance;
  // Without the reset, a later initializeSingleton() would find a dangling pointer and create
  // nothing.
  msInstance = nullptr;
}

QVariantToOvFieldConverter*
OvFieldToQVariantConvertersRepository::registerConverter(const QMetaType::Type& type,
                                                         QVariantToOvFieldConverter* converter)
{
  // The last registration for a type wins. A converter replaced here is only forgotten by the map,
  // not deleted.
  mQVariantConverters[type] = converter;
  return converter;
}

OvFieldToQVariantConverter*
OvFieldToQVariantConvertersRepository::registerConverter(const OvFoundation::OvType* type,
                                                         OvFieldToQVariantConverter* converter)
{
  // The key is this exact type; derived types reach the converter through the ancestor walk of
  // getConverter().
  mOvFieldConverters[type] = converter;
  return converter;
}

QVariantToOvFieldConverter* OvFieldToQVariantConvertersRepository::getConverter(QMetaType::Type type) const
{
  auto found = mQVariantConverters.find(type);
  return found != mQVariantConverters.end() ? found->second : nullptr;
}

OvFieldToQVariantConverter* OvFieldToQVariantConvertersRepository::getConverter(const OvFoundation::OvType* type,
                                                                                bool ancestors) const
{
  // The walk starts at the type itself, so the nearest registered ancestor wins: with converters
  // for a base and for its child, a grandchild gets the child's. A null type skips the loop and
  // yields null.
  while (type != nullptr) {
    auto found = mOvFieldConverters.find(type);
    if (found != mOvFieldConverters.end())
      return found->second;
    if (!ancestors)
      return nullptr;
    type = type->getParent();
  }
  return nullptr;
}

void OvFieldToQVariantConvertersRepository::unregisterQVariantConverter(QVariantToOvFieldConverter* converter)
{
  // One converter may stand under several types, so the whole map is scanned. erase() returns the
  // following entry, which keeps the loop valid after a removal. The converter itself is not
  // deleted.
  for (auto entry = mQVariantConverters.begin(); entry != mQVariantConverters.end();)
    entry = entry->second == converter ? mQVariantConverters.erase(entry) : std::next(entry);
}

void OvFieldToQVariantConvertersRepository::unregisterOvFieldConverter(OvFieldToQVariantConverter* converter)
{
  for (auto entry = mOvFieldConverters.begin(); entry != mOvFieldConverters.end();)
    entry = entry->second == converter ? mOvFieldConverters.erase(entry) : std::next(entry);
}

// ---------------------------------------------------------------------------------------

namespace {

typedef OvFieldToQVariantConvertersRepository::OvPrimitiveTables OvPrimitiveTables;

// Character sets are given as MIB numbers; in the two text helpers below, 0 stands for the default
// set.
const int cUtf8Mib = 106;

// Null as long as the singleton does not exist; callers then have to do without the tables.
const OvPrimitiveTables* primitiveTables()
{
  const OvFieldToQVariantConvertersRepository* repository = OvFieldToQVariantConvertersRepository::get();
  return repository != nullptr ? &repository->getPrimitiveTables() : nullptr;
}

QString textToQString(const std::string& text, int charSet)
{
  // UTF-8 needs no codec look-up; the result is the codec's.
  if ((charSet != 0 ? charSet : getDefaultCharSet()) == cUtf8Mib)
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
  return toQString(text, charSet);
}

// Takes the cheapest way that gives the right bytes: a plain copy for ASCII, Qt's UTF-8 encoder
// for text without surrogates, and toOvString() for the rest and for other character sets.
std::string textToOvString(const QString& text, int charSet)
{
  if ((charSet != 0 ? charSet : getDefaultCharSet()) != cUtf8Mib)
    return toOvString(text, charSet);
  // ASCII text is its own UTF-8.
  const ushort* units = text.utf16();
  const int size = text.size();
  int ascii = 0;
  // Stops at the first unit outside ASCII. "abc" is copied as 3 bytes, while "é" stops at index 0
  // and is encoded to 2 bytes. Empty text counts as ASCII and gives an empty string.
  while (ascii < size && units[ascii] < 0x80)
    ++ascii;
  if (ascii == size) {
    std::string result(static_cast<std::size_t>(size), '\0');
    for (int index = 0; index < size; ++index)
      result[static_cast<std::size_t>(index)] = static_cast<char>(units[index]);
    return result;
  }
  // UTF-8 encodes every character but lone surrogates, which the codec path reports.
  for (const QChar character : text)
    if (character.isSurrogate())
      return toOvString(text, charSet);
  // Only text without surrogate units gets here. Valid pairs also took the codec path, as the test
  // above does not tell them from lone surrogates.
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A field of T made with the table when there is one, else through the field manager.
template <typename T> OvField makeField(const OvFoundation::OvHolderPtrTable* table, const T& value)
{
  // One named result: fields have no move, so the copy is left out only this way.
  OvField field;
  // The table has to be the one for T, and nothing here checks it: callers pair them by hand, mInt
  // with an int, mInt64 with an int64_t.
  if (table != nullptr) {
    field.setHolderPtrTable(table);
    table->constructFromValue(field, &value);
  } else
    field = OvField(value);
  return field;
}

// True for a field of one of the common types, recognised by its table. Their variants
// (commonToQVariant) are final: the other steps of the conversion would give the same.
bool isCommon(const OvField& field)
{
  const OvPrimitiveTables* tables = primitiveTables();
  if (tables == nullptr)
    return false;
  const OvFoundation::OvHolderPtrTable* table = field.getHolderPtrTable();
  // Without the null test, a field with no table would match an entry whose look-up had given
  // null. mUInt64 is left out on purpose of the list's use: commonToQVariant has no branch for it,
  // so such fields go through the type tests instead.
  return table != nullptr && (table == tables->mInt || table == tables->mInt64 || table == tables->mDouble ||
                              table == tables->mBool || table == tables->mString || table == tables->mColor);
}

// Every branch builds its result in place: no variant is moved or destroyed on the way.
QVariant commonToQVariant(const OvField& field, int charSet)
{
  // Call this only after isCommon() returned true: the repository is dereferenced unchecked.
  const OvPrimitiveTables& tables = *primitiveTables();
  const OvFoundation::OvHolderPtrTable* table = field.getHolderPtrTable();
  // Both widths become a qlonglong, so Qt code sees one signed integer type: an int field of 5
  // gives a LongLong variant.
  if (table == tables.mInt || table == tables.mInt64)
    return QVariant(static_cast<qlonglong>(field.toInt()));
  if (table == tables.mDouble)
    return QVariant(field.toDouble());
  if (table == tables.mBool)
    return QVariant(field.toInt() != 0);
  // The table was made for the type: the value is read without a type test.
  if (table == tables.mString) {
    const std::string* text = OvFoundation::OvHolderOperations<std::string>::getValuePointer(field);
    return QVariant(textToQString(text != nullptr ? *text : std::string(), charSet));
  }
  // Whatever is left is taken for a colour. A type added to isCommon() needs its own branch above,
  // or its value would be read as an OvColor.
  const OvFoundation::OvColor* color = OvFoundation::OvHolderOperations<OvFoundation::OvColor>::getValuePointer(field);
  return QVariant(toQColor(color != nullptr ? *color : OvFoundation::OvColor()));
}

} // namespace

// A null variant means that the field is empty or its type is not built in; the free toQVariant()
// takes it as the sign to try its other steps.
QVariant OvPrimitiveTypesConverter::toQVariant(const OvField& field, int charSet)
{
  if (field.isEmpty())
    return QVariant();
  if (isCommon(field))
    return commonToQVariant(field, charSet);
  // Reached by types outside the common set, and by all types while the repository does not exist,
  // which is why the common types are listed again.
  const std::type_info& type = field.getRTTIType();
  // int64_t and uint64_t are long and unsigned long here: both widths are listed.
  if (type == typeid(int) || type == typeid(long long) || type == typeid(long))
    return QVariant(static_cast<qlonglong>(field.toInt()));
  if (type == typeid(unsigned int) || type == typeid(unsigned long long) || type == typeid(unsigned long))
    return QVariant(static_cast<qulonglong>(field.toInt()));
  if (type == typeid(bool))
    return QVariant(field.toInt() != 0);
  if (type == typeid(double) || type == typeid(float))
    return QVariant(field.toDouble());
  if (type == typeid(std::string))
    return QVariant(textToQString(field.getValue<std::string>(), charSet));
  if (type == typeid(OvFoundation::OvColor))
    return QVariant(toQColor(field.getValue<OvFoundation::OvColor>()));
  if (type == typeid(OvFoundation::OvURL))
    return QVariant(toQUrl(field.getValue<OvFoundation::OvURL>()));
  if (type == typeid(OvFoundation::OvRect<double>))
    return QVariant(toQRectF(field.getValue<OvFoundation::OvRect<double>>()));
  if (type == typeid(OvFoundation::OvVec2<double>))
    return QVariant(toQPointF(field.getValue<OvFoundation::OvVec2<double>>()));
  if (type == typeid(OvFoundation::OvTime))
    return QVariant(toQTime(field.getValue<OvFoundation::OvTime>()));
  if (type == typeid(OvFoundation::OvDate))
    return QVariant(toQDate(field.getValue<OvFoundation::OvDate>()));
  // The result is expressed in local time.
  if (type == typeid(OvFoundation::OvDateTime))
    return QVariant(toQDateTime(field.getValue<OvFoundation::OvDateTime>(), Qt::LocalTime));
  return QVariant();
}

namespace {

// The `int` field of a value that fits, else the 64-bit field that holds it exactly.
OvField integerField(const OvPrimitiveTables* tables, qlonglong value)
{
  // 7 becomes an int field, 3000000000 an int64_t field. The type of the field thus depends on the
  // value, not on the width of the variant.
  if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
    return makeField(tables != nullptr ? tables->mInt : nullptr, static_cast<int>(value));
  return makeField(tables != nullptr ? tables->mInt64 : nullptr, static_cast<int64_t>(value));
}

OvField unsignedIntegerField(const OvPrimitiveTables* tables, qulonglong value)
{
  // The comparison comes before the cast, which would turn larger values negative. 5 ends up as an
  // int field, and only values from 2^63 upwards become uint64_t.
  if (value <= static_cast<qulonglong>(std::numeric_limits<int64_t>::max()))
    return integerField(tables, static_cast<qlonglong>(value));
  return makeField(tables != nullptr ? tables->mUInt64 : nullptr, static_cast<uint64_t>(value));
}

} // namespace

OvField OvPrimitiveTypesConverter::toOvField(const QVariant& value, int charSet)
{
  const OvPrimitiveTables* tables = primitiveTables();
  // The cast is needed because type() returns QVariant's own enumeration while the labels are
  // QMetaType's.
  switch (static_cast<int>(value.type())) {
  case QMetaType::Int:
    return makeField(tables != nullptr ? tables->mInt : nullptr, value.toInt());
  case QMetaType::UInt:
  case QMetaType::ULong:
  case QMetaType::ULongLong:
    return unsignedIntegerField(tables, value.toULongLong());
  case QMetaType::Long:
  case QMetaType::LongLong:
    return integerField(tables, value.toLongLong());
  case QMetaType::Bool:
    return makeField(tables != nullptr ? tables->mBool : nullptr, value.toBool());
  case QMetaType::Double: {
    const double number = value.toReal();
    // NaN and the infinities are stored as 0.0, so a field made here holds a finite number.
    return makeField(tables != nullptr ? tables->mDouble : nullptr, std::isfinite(number) ? number : 0.0);
  }
  case QMetaType::QColor:
    // QVariant belongs to Qt Core, which does not know QColor, so there is no toColor() to call.
    return makeField(tables != nullptr ? tables->mColor : nullptr, toOvColor(qvariant_cast<QColor>(value)));
  case QMetaType::QString:
    return makeField(tables != nullptr ? tables->mString : nullptr, textToOvString(value.toString(), charSet));
  case QMetaType::QUrl:
    // From here on the types have no cached table, so the fields are made by the OvField
    // constructor.
    return OvField(toOvURL(value.toUrl()));
  case QMetaType::QRectF:
    return OvField(toOvRectd(value.toRectF()));
  case QMetaType::QPointF:
    return OvField(toOvVec2d(value.toPointF()));
  case QMetaType::QTime:
    return OvField(toOvTime(value.toTime()));
  case QMetaType::QDate:
    return OvField(toOvDate(value.toDate()));
  case QMetaType::QDateTime:
    return OvField(toOvDateTime(value.toDateTime()));
  default:
    // A type not listed gives an empty field, not an error.
    return OvField();
  }
}

// ---------------------------------------------------------------------------------------

QVariant toQVariant(const OvField& field)
{
  if (field.isEmpty())
    return QVariant();
  if (isCommon(field))
    return commonToQVariant(field, 0);
  QVariant result = OvPrimitiveTypesConverter::toQVariant(field, 0);
  // isNull() is also true for a variant that holds a null value, such as a null QDate; such a
  // field goes on to the steps below.
  if (!result.isNull())
    return result;
  const OvFoundation::OvType* type = field.getOvType();
  if (type != nullptr) {
    OvFieldToQVariantConvertersRepository* repository = OvFieldToQVariantConvertersRepository::get();
    // Ancestors are included, so a converter registered for a base class serves its derived
    // classes too.
    OvFieldToQVariantConverter* converter = repository != nullptr ? repository->getConverter(type, true) : nullptr;
    if (converter != nullptr)
      return converter->toQVariant(field);
  }
  // With no converter, a field that can be read as an integer becomes a number; the rest become
  // their text.
  bool ok = false;
  const int64_t number = field.toInt(&ok);
  if (ok)
    return QVariant(static_cast<qlonglong>(number));
  return QVariant(toQString(field.toString(nullptr, 6, 0), 0));
}

OvField toOvField(const QVariant& value)
{
  // A variant holding a text is a value even when the text is Qt's null string, as the empty
  // texts of QML and JavaScript are: they clear a text rather than write nothing.
  if (value.isNull() && value.userType() != QMetaType::QString)
    return OvField();
  OvFieldToQVariantConvertersRepository* repository = OvFieldToQVariantConvertersRepository::get();
  QVariantToOvFieldConverter* converter = nullptr;
  if (repository != nullptr) {
    // type() gives the same value for all user types, which is why the test for QObject pointers
    // needs userType().
    converter = repository->getConverter(static_cast<QMetaType::Type>(value.type()));
    // A pointer to a class derived from QObject has a meta-type of its own: it goes to the
    // converter of QObject pointers.
    if (converter == nullptr && value.userType() >= QMetaType::User &&
        (QMetaType::typeFlags(value.userType()) & QMetaType::PointerToQObject))
      converter = repository->getConverter(QMetaType::QObjectStar);
  }
  // A registered converter takes precedence here even over a built-in type, the reverse of
  // toQVariant().
  if (converter != nullptr)
    return converter->toOvField(value);
  return OvPrimitiveTypesConverter::toOvField(value, 0);
}

} // namespace OvApplication
