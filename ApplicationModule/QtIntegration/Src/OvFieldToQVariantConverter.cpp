#include "QtIntegration/OvFieldToQVariantConverter.h"

#include "QtIntegration/OvQtConversions.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvTime.h"
#include "SystemPackage/OvURL.h"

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

void OvFieldToQVariantConvertersRepository::initializeSingleton()
{
  if (msInstance == nullptr)
    msInstance = new OvFieldToQVariantConvertersRepository;
}

void OvFieldToQVariantConvertersRepository::finalizeSingleton()
{
  delete msInstance;
  msInstance = nullptr;
}

QVariantToOvFieldConverter*
OvFieldToQVariantConvertersRepository::registerConverter(const QMetaType::Type& type,
                                                         QVariantToOvFieldConverter* converter)
{
  mQVariantConverters[type] = converter;
  return converter;
}

OvFieldToQVariantConverter*
OvFieldToQVariantConvertersRepository::registerConverter(const OvFoundation::OvType* type,
                                                         OvFieldToQVariantConverter* converter)
{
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
  for (auto entry = mQVariantConverters.begin(); entry != mQVariantConverters.end();)
    entry = entry->second == converter ? mQVariantConverters.erase(entry) : std::next(entry);
}

void OvFieldToQVariantConvertersRepository::unregisterOvFieldConverter(OvFieldToQVariantConverter* converter)
{
  for (auto entry = mOvFieldConverters.begin(); entry != mOvFieldConverters.end();)
    entry = entry->second == converter ? mOvFieldConverters.erase(entry) : std::next(entry);
}

// ---------------------------------------------------------------------------------------

QVariant OvPrimitiveTypesConverter::toQVariant(const OvField& field, int charSet)
{
  if (field.isEmpty())
    return QVariant();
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
    return QVariant(toQString(field.getValue<std::string>(), charSet));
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
  if (type == typeid(OvFoundation::OvDateTime))
    return QVariant(toQDateTime(field.getValue<OvFoundation::OvDateTime>(), Qt::LocalTime));
  return QVariant();
}

namespace {

// The `int` field of a value that fits, else the 64-bit field that holds it exactly.
OvField integerField(qlonglong value)
{
  if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
    return OvField(static_cast<int>(value));
  return OvField(static_cast<int64_t>(value));
}

OvField unsignedIntegerField(qulonglong value)
{
  if (value <= static_cast<qulonglong>(std::numeric_limits<int>::max()))
    return OvField(static_cast<int>(value));
  if (value <= static_cast<qulonglong>(std::numeric_limits<int64_t>::max()))
    return OvField(static_cast<int64_t>(value));
  return OvField(static_cast<uint64_t>(value));
}

} // namespace

OvField OvPrimitiveTypesConverter::toOvField(const QVariant& value, int charSet)
{
  switch (static_cast<int>(value.type())) {
  case QMetaType::Int:
    return OvField(value.toInt());
  case QMetaType::UInt:
  case QMetaType::ULong:
  case QMetaType::ULongLong:
    return unsignedIntegerField(value.toULongLong());
  case QMetaType::Long:
  case QMetaType::LongLong:
    return integerField(value.toLongLong());
  case QMetaType::Bool:
    return OvField(value.toBool());
  case QMetaType::Double: {
    const double number = value.toReal();
    return OvField(std::isfinite(number) ? number : 0.0);
  }
  case QMetaType::QColor:
    return OvField(toOvColor(qvariant_cast<QColor>(value)));
  case QMetaType::QString:
    return OvField(toOvString(value.toString(), charSet));
  case QMetaType::QUrl:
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
    return OvField();
  }
}

// ---------------------------------------------------------------------------------------

QVariant toQVariant(const OvField& field)
{
  if (field.isEmpty())
    return QVariant();
  QVariant result = OvPrimitiveTypesConverter::toQVariant(field, 0);
  if (!result.isNull())
    return result;
  const OvFoundation::OvType* type = field.getOvType();
  if (type != nullptr) {
    OvFieldToQVariantConvertersRepository* repository = OvFieldToQVariantConvertersRepository::get();
    OvFieldToQVariantConverter* converter = repository != nullptr ? repository->getConverter(type, true) : nullptr;
    if (converter != nullptr)
      return converter->toQVariant(field);
  }
  bool ok = false;
  const int64_t number = field.toInt(&ok);
  if (ok)
    return QVariant(static_cast<qlonglong>(number));
  return QVariant(toQString(field.toString(nullptr, 6, 0), 0));
}

OvField toOvField(const QVariant& value)
{
  if (value.isNull())
    return OvField();
  OvFieldToQVariantConvertersRepository* repository = OvFieldToQVariantConvertersRepository::get();
  QVariantToOvFieldConverter* converter = nullptr;
  if (repository != nullptr) {
    converter = repository->getConverter(static_cast<QMetaType::Type>(value.type()));
    // A pointer to a class derived from QObject has a meta-type of its own: it goes to the
    // converter of QObject pointers.
    if (converter == nullptr && (QMetaType::typeFlags(value.userType()) & QMetaType::PointerToQObject))
      converter = repository->getConverter(QMetaType::QObjectStar);
  }
  if (converter != nullptr)
    return converter->toOvField(value);
  return OvPrimitiveTypesConverter::toOvField(value, 0);
}

} // namespace OvApplication
