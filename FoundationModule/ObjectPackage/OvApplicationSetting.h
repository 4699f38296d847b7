#pragma once

#include "OvFoundationExport.h"

#include <cstdint>

namespace OvFoundation {

// The answer of one settings look-up. Exported so that its type identity is the same in
// every library that receives it in a field.
class OV_FOUNDATION_API OvApplicationSetting
{
public:
  OvApplicationSetting()
    : mExists(false)
    , mValue(0)
  {
  }
  OvApplicationSetting(bool exists, int32_t value)
    : mExists(exists)
    , mValue(value)
  {
  }

  bool exist() const { return mExists; }
  int32_t getValue() const { return mValue; }

  bool mExists;
  int32_t mValue;
};

} // namespace OvFoundation
