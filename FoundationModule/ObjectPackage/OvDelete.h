#pragma once

namespace OvFoundation {

// End-of-life policy for objects ended by a plain delete (through their virtual destructor).
template <class T> struct OvDelete
{
  void operator()(T* object) const { delete object; }
};

} // namespace OvFoundation
