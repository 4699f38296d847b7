// Loads arbitrary bytes as a K3 text document. Every outcome but a crash, a hang, a leak or
// a sanitizer report is acceptable: the loader reports and goes on.

#include "../OvK3TestSupport.h"
#include "OvFuzzHarness.h"

#include "StreamPackage/OvK3TextStream.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

void registerTestClasses()
{
  // Two classes with fields, an object field and a name, so that bodies are read too.
  OvK3Testing::OvK3Inner::initializeType();
  OvK3Testing::OvK3Outer::initializeType();
  // The harness ends only what the load gives back: a child nothing else holds must be
  // given.
  OvK3Testing::OvK3Outer::msChildIsAReference = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool started = (OvFuzzHarness::startFoundation(&registerTestClasses), true);
  (void)started;

  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios_base::in);
  std::vector<OvObject*> objects;
  {
    OvK3TextStream stream(&buffer);
    stream.load("K3A_File_1.0", objects, nullptr);
  }
  OvFuzzHarness::gTracker->destroyGivenBack(objects);
  return 0;
}
