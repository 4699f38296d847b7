#pragma once

#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <string>

namespace OvGraphics {
namespace Detail {

// Reads an enumeration field into `value`, which keeps its value when the name is unknown.
template <class E>
void readEnumField(OvFoundation::OvStream& stream, const char* key, const char** names, uint32_t count, E& value)
{
  if (!stream.readField(key))
    return;
  // Some streams leave the value untouched for an unknown name: it starts as the current one.
  uint32_t read = static_cast<uint32_t>(value);
  if (stream.readEnum(names, count, read) && read < count)
    value = static_cast<E>(read);
  stream.endField();
}

// As readEnumField, and a field whose name is not in the table is reported as a warning of
// the canvas location ("<operation> : The field \"<key>\" holds an unknown name; the value is
// kept.") instead of passing unnoticed.
template <class E>
void readCheckedEnumField(OvFoundation::OvStream& stream, const char* operation, const char* key, const char** names,
                          uint32_t count, E& value)
{
  if (!stream.readField(key))
    return;
  uint32_t read = 0;
  if (stream.readEnum(names, count, read) && read < count)
    value = static_cast<E>(read);
  else
    OvGraphicsError::create(OvFoundation::OvError::eWarning,
                            std::string(operation) + " : The field \"" + key +
                                "\" holds an unknown name; the value is kept.",
                            OvGraphicsError::eCanvas, nullptr);
  stream.endField();
}

template <class T> void readValueField(OvFoundation::OvStream& stream, const char* key, T& value)
{
  if (!stream.readField(key))
    return;
  stream >> value;
  stream.endField();
}

inline void writeEnumField(OvFoundation::OvStream& stream, const char* key, uint32_t value, const char** names)
{
  stream.beginField(key);
  stream.writeEnum(value, names);
  stream.endField();
}

template <class T> void writeValueField(OvFoundation::OvStream& stream, const char* key, const T& value)
{
  stream.beginField(key);
  stream << value;
  stream.endField();
}

} // namespace Detail
} // namespace OvGraphics
