// Loads arbitrary bytes as an engine metadata file onto two reflected test classes, then
// parses every text it attached, and reads the whole input as one metadata text with both
// readers. Only a crash, a hang or a sanitizer report is a failure.

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "SystemPackage/OvLoadMetaData.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/OvMetaDataHelper.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvObjectTestSupport.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "ObjectPackage/OvURL.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

class OvDiscardingHandler : public OvExceptionHandler
{
public:
  bool accept(OvException*) override { return false; }
};

std::string start()
{
  OvFoundationLibrary::initialize();
  OvException::setDefaultExceptionHandler(new OvDiscardingHandler);
  OvObjectTesting::OvTestWidget::initializeType();
  OvObjectTesting::OvTestNamed::initializeType();
  // A memory file system where there is one (else the temporary folder): the loader reads a file
  // per input. The file goes at exit, also at libFuzzer's after its last input.
  const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : Testing::temporaryBase();
  const std::string file = folder + "/ov-metadata-fuzz-" + std::to_string(getpid()) + ".kmd";
  Testing::removeAtExit(file);
  return file;
}

void parseAll(const OvType& type)
{
  if (const OvMetaData* metaData = type.getMetaDataObject())
    metaData->getMetaData();
  OvType::OvNamedAttributeVector attributes;
  type.getAllAttributes(attributes, false);
  for (const OvType::OvNamedAttribute& named : attributes)
    if (named.second)
      if (const OvMetaData* metaData = named.second->getMetaDataObject())
        metaData->getMetaData();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const std::string file = start();
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }
  loadMetaData(OvURL(file, OvURL::eLocalPath));
  parseAll(*OvObjectTesting::OvTestWidget::msType);
  parseAll(*OvObjectTesting::OvTestNamed::msType);

  OvMetaData parsed;
  parsed.setMetaData(text, true);
  parsed.getMetaData();
  std::vector<std::string> names;
  if (OvMetaDataHelper::getMetadataNames(text, names)) {
    for (const std::string& name : names) {
      std::string value;
      OvMetaDataHelper::getStringValueRef(text, name, value);
      std::vector<double> numbers;
      OvMetaDataHelper::getNumericValues(text, name, numbers);
      OvMetaDataHelper::getNumericValue(text, name, 0.0);
      OvMetaDataHelper::getBooleanValue(text, name, false);
    }
    std::string edited(text);
    OvMetaDataHelper::setStringValue(edited, names.empty() ? "k" : names.front(), "v");
    OvMetaDataHelper::setNumericValues(edited, "n", {1.0, 2.0});
  }
  std::string simplified(text);
  OvMetaDataHelper::simplify(simplified);
  return 0;
}
