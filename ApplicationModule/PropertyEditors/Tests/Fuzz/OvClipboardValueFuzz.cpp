// Clipboard entries can come from any program: the bytes of an "OvField..." entry must be
// read as a value of the expected type or refused, never crash or misbehave. A refused entry
// leaves the value it was given empty; a value taken copies back to bytes that are taken again
// as the same value (copying that once more gives the same bytes).

#include "PropertyEditors/OvQAttributeItemDelegate.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvException.h"
#include "SystemPackage/OvModuleManager.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  static QCoreApplication application(*argc, *argv);
  OvFoundation::Engine::initialize();
  // Refusals are reported; the fuzzer needs no text of them.
  OvFoundation::OvException::setDefaultExceptionHandler(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  // The first byte picks the type the paste expects.
  const std::type_info* types[] = {&typeid(OvFoundation::OvColor), &typeid(int), &typeid(double), &typeid(std::string),
                                   &typeid(bool)};
  const std::type_info& type = *types[data[0] % 5];
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  OvFoundation::OvField value;
  using OvApplication::OvQAttributeItemDelegate;
  if (!OvQAttributeItemDelegate::readClipboardValue(bytes, type, value)) {
    // A refused paste leaves the value it was given.
    if (!value.isEmpty())
      __builtin_trap();
    return 0;
  }
  // A value taken is of the type asked for, and what it copies back to is taken again as the
  // same value: copying it once more gives the same bytes.
  if (value.isEmpty() || value.getRTTIType() != type)
    __builtin_trap();
  const QByteArray copied = OvQAttributeItemDelegate::writeClipboardValue(value);
  OvFoundation::OvField again;
  if (!OvQAttributeItemDelegate::readClipboardValue(copied, type, again) ||
      OvQAttributeItemDelegate::writeClipboardValue(again) != copied)
    __builtin_trap();
  return 0;
}
