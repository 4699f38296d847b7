// Loads arbitrary bytes as a K4 text document. Every outcome but a crash, a hang, a leak or
// a sanitizer report is acceptable: the loader reports and goes on.

#include "../OvK4TestSupport.h"
#include "OvFuzzHarness.h"

#include "StreamPackage/OvK4TextStream.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

// What the external references' class keeps for its URLs, as a cache would: ended after
// each input, once the objects the load gave back are.
std::vector<OvObject*> gCached;

OvObject* loadCached(const OvURL& url)
{
  OvObject* object = OvK4Testing::OvK4Linked::loadFromURL(url);
  if (object)
    gCached.push_back(object);
  return object;
}

void registerTestClasses()
{
  // A class with named fields and an object reference, and one kept as an external
  // reference, so that data records and references are read too.
  OvK4Testing::OvK4Record::initializeType();
  // The harness ends only what the load gives back: a linked object nothing else holds must
  // be given.
  OvK4Testing::OvK4Record::msLinkIsAReference = true;
  OvK4Testing::OvK4Linked::initializeType();
  OvK4Testing::OvK4Linked::msType->setLoadObjectFromURLMethod(&loadCached);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool started = (OvFuzzHarness::startFoundation(&registerTestClasses), true);
  (void)started;

  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios_base::in);
  std::vector<OvObject*> objects;
  {
    OvK4TextStream stream(&buffer);
    stream.load("", objects, nullptr);
  }
  OvFuzzHarness::gTracker->destroyGivenBack(objects, gCached);
  gCached.clear();
  return 0;
}
