#pragma once

#include "OvFoundationExport.h"

#include <typeinfo>
#include <vector>

namespace OvFoundation {

class OvField;
class OvType;

// A callable object whose arguments and result travel as fields. The order of the virtual
// operations is the order of their slots: append, never reorder.
class OV_FOUNDATION_API OvFunction
{
public:
  OvFunction() {}
  OvFunction(const OvFunction&) {}
  OvFunction& operator=(const OvFunction&) { return *this; }
  virtual ~OvFunction();

  // Calls the function with `arguments` and stores its result in `result`.
  virtual bool invoke(OvField& result, const std::vector<OvField>& arguments) const = 0;
  // A call without arguments.
  virtual bool invoke(OvField& result) const;
  // A call whose result is dropped.
  virtual bool invoke(const std::vector<OvField>& arguments) const;

  virtual unsigned getNbArguments() const = 0;
  // `void` past the last argument.
  virtual const std::type_info& getArgumentRTTIType(unsigned index) const = 0;
  // Null unless the argument is a pointer or reference to a reflected class.
  virtual const OvType* getArgumentOvType(unsigned index) const = 0;
  virtual const std::type_info& getResultRTTIType() const = 0;
  virtual const OvType* getResultOvType() const = 0;
  // A new function owned by the caller.
  virtual OvFunction* clone() const = 0;
};

} // namespace OvFoundation
