// Loads arbitrary bytes as a K3 text document. Every outcome but a crash, a hang, a leak or
// a sanitizer report is acceptable: the loader reports and goes on.

#include "../OvK3TestSupport.h"

#include "FieldPackage/OvFieldManager.h"
#include "FieldPackage/OvFieldSet.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace OvFoundation;

// Takes every report and keeps none: a fuzz run makes millions.
class OvDiscardingHandler : public OvExceptionHandler
{
public:
  bool accept(OvException*) override { return false; }
};

void startFoundation()
{
  Ov::initialize();
  // The classes a document can name; each start is guarded, so those the library's own
  // initialisation already made are left as they are.
  OvType::initializeClass();
  OvException::initializeClass();
  OvError::initializeClass();
  OvException::setDefaultExceptionHandler(new OvDiscardingHandler);
  OvFieldManager::initializeClass();
  OvObject::initializeClass();
  OvDynamicObject::initializeClass();
  OvComponent::initializeClass();
  OvLoadAttribute::initializeClass();
  OvSaveAttribute::initializeClass();
  OvFieldSet::initializeClass();
  // Two classes with fields, an object field and a name, so that bodies are read too.
  OvK3Testing::OvK3Inner::initializeType();
  OvK3Testing::OvK3Outer::initializeType();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool started = (startFoundation(), true);
  (void)started;

  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios_base::in);
  std::vector<OvObject*> objects;
  {
    OvK3Testing::OvK3TestStream stream(&buffer);
    stream.load("K3A_File_1.0", objects, nullptr);
    stream.destroyReadObjects(objects);
  }
  return 0;
}
