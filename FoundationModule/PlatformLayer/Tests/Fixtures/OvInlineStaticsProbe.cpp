// Built twice, as two libraries that the platform tests load: each has its own copy of the
// inline members of Fixtures/OvInlineStatics.h and answers where their statics are.
#include "PlatformLayer/Tests/Fixtures/OvInlineStatics.h"

extern "C" __attribute__((visibility("default"))) int* ovInlineStaticsCounter()
{
  return &OvInlineStatics::counter();
}

extern "C" __attribute__((visibility("default"))) double* ovInlineStaticsValue()
{
  return &OvInlineStatics::value<double>();
}
