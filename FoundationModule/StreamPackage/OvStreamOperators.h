#pragma once

#include "StreamPackage/OvStream.h"

#include "OvFoundationExport.h"

#include <string>

namespace OvFoundation {

// The value operators of an object-file encoding, declared once for all of them: the
// manipulators, texts and built-in numbers, written and read. `Base` is the object layer the
// encoding derives from; `Derived` is the encoding, which gives the bytes of each value
// through two member templates, specialized for every type listed here:
//
//   template <class T> OvStream& writeEncodedValue(T value);
//   template <class T> OvStream& readEncodedValue(T& value);
//
// (texts are written as `const std::string&` and `const char*`, manipulators as
// OvStream::OvManipulator). Each operator hands its value to the encoding and answers what
// the encoding answers. The bodies are in OvStreamOperators.hpp, which only the encodings'
// sources include: each instantiates its own instance after its specializations.
template <class Derived, class Base> class OV_FOUNDATION_API OvStreamOperators : public Base
{
public:
  using Base::operator<<;
  using Base::operator>>;

  OvStream& operator<<(OvStream::OvManipulator manipulator) override;
  OvStream& operator<<(const std::string& value) override;
  OvStream& operator<<(const char* value) override;
  OvStream& operator<<(bool value) override;
  OvStream& operator<<(double value) override;
  OvStream& operator<<(float value) override;
  OvStream& operator<<(unsigned long long value) override;
  OvStream& operator<<(unsigned int value) override;
  OvStream& operator<<(unsigned short value) override;
  OvStream& operator<<(unsigned char value) override;
  OvStream& operator<<(long long value) override;
  OvStream& operator<<(int value) override;
  OvStream& operator<<(short value) override;
  OvStream& operator<<(char value) override;

  OvStream& operator>>(std::string& value) override;
  OvStream& operator>>(bool& value) override;
  OvStream& operator>>(double& value) override;
  OvStream& operator>>(float& value) override;
  OvStream& operator>>(unsigned long long& value) override;
  OvStream& operator>>(unsigned int& value) override;
  OvStream& operator>>(unsigned short& value) override;
  OvStream& operator>>(unsigned char& value) override;
  OvStream& operator>>(long long& value) override;
  OvStream& operator>>(int& value) override;
  OvStream& operator>>(short& value) override;
  OvStream& operator>>(char& value) override;

protected:
  using Base::Base;

private:
  Derived& encoding() { return static_cast<Derived&>(*this); }
};

} // namespace OvFoundation
