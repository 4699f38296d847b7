#pragma once

// The bodies of OvStreamOperators, for the encodings' own sources only: an encoding
// specializes its writeEncodedValue and readEncodedValue for every value type, then
// instantiates its OvStreamOperators instance explicitly after them.

#include "StreamPackage/OvStreamOperators.h"

namespace OvFoundation {

template <class Derived, class Base>
OvStream& OvStreamOperators<Derived, Base>::operator<<(OvStream::OvManipulator manipulator)
{
  return encoding().template writeEncodedValue<OvStream::OvManipulator>(manipulator);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator<<(const std::string& value)
{
  return encoding().template writeEncodedValue<const std::string&>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator<<(const char* value)
{
  return encoding().template writeEncodedValue<const char*>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator<<(bool value)
{
  return encoding().template writeEncodedValue<bool>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator<<(double value)
{
  return encoding().template writeEncodedValue<double>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator<<(float value)
{
  return encoding().template writeEncodedValue<float>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator<<(unsigned long long value)
{
  return encoding().template writeEncodedValue<unsigned long long>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator<<(unsigned int value)
{
  return encoding().template writeEncodedValue<unsigned int>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator<<(unsigned short value)
{
  return encoding().template writeEncodedValue<unsigned short>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator<<(unsigned char value)
{
  return encoding().template writeEncodedValue<unsigned char>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator<<(long long value)
{
  return encoding().template writeEncodedValue<long long>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator<<(int value)
{
  return encoding().template writeEncodedValue<int>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator<<(short value)
{
  return encoding().template writeEncodedValue<short>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator<<(char value)
{
  return encoding().template writeEncodedValue<char>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator>>(std::string& value)
{
  return encoding().template readEncodedValue<std::string>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator>>(bool& value)
{
  return encoding().template readEncodedValue<bool>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator>>(double& value)
{
  return encoding().template readEncodedValue<double>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator>>(float& value)
{
  return encoding().template readEncodedValue<float>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator>>(unsigned long long& value)
{
  return encoding().template readEncodedValue<unsigned long long>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator>>(unsigned int& value)
{
  return encoding().template readEncodedValue<unsigned int>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator>>(unsigned short& value)
{
  return encoding().template readEncodedValue<unsigned short>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator>>(unsigned char& value)
{
  return encoding().template readEncodedValue<unsigned char>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator>>(long long& value)
{
  return encoding().template readEncodedValue<long long>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator>>(int& value)
{
  return encoding().template readEncodedValue<int>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator>>(short& value)
{
  return encoding().template readEncodedValue<short>(value);
}

template <class Derived, class Base> OvStream& OvStreamOperators<Derived, Base>::operator>>(char& value)
{
  return encoding().template readEncodedValue<char>(value);
}

} // namespace OvFoundation
