#pragma once

// Conversions between JSON arrays and text lists shared by the element classes; not
// part of the library's interface.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>

namespace Talvessa {
namespace JsonTexts {

// Every element through its variant text form: numbers and booleans give their written
// form, null and containers an empty text. A value that is not an array gives no texts.
inline QStringList variantTexts(const QJsonValue& value)
{
  QStringList texts;
  const QVariantList variants = value.toArray().toVariantList();
  texts.reserve(variants.size());
  for (const QVariant& variant : variants)
    texts.append(variant.toString());
  return texts;
}

// Every element as a JSON string: anything else gives an empty text.
inline QStringList stringTexts(const QJsonValue& value)
{
  QStringList texts;
  const QJsonArray array = value.toArray();
  texts.reserve(array.size());
  for (const QJsonValue& element : array)
    texts.append(element.toString());
  return texts;
}

inline QJsonArray toArray(const QStringList& texts)
{
  QJsonArray array;
  for (const QString& text : texts)
    array.append(text);
  return array;
}

} // namespace JsonTexts
} // namespace Talvessa
