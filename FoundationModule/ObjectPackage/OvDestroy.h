#pragma once

namespace OvFoundation {

// End-of-life policy for objects that must be ended through their own virtual destroy(), which
// lets an engine object announce its end and release what it owns before it is deleted.
template <class T> struct OvDestroy
{
  void operator()(T* object) const { object->destroy(); }
};

} // namespace OvFoundation
