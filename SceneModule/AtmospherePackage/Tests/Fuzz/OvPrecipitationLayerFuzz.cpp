#include "AtmospherePackage/OvPrecipitationLayerEffect.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// Reads the input as the text stream form of a precipitation layer effect into an effect
// whose command is built (so that layer and texture changes reach the drawing objects), then
// ends the effect. Reports go to a buffer that each input empties.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static std::stringbuf reports;
  static OvFoundation::OvExceptionHandler* const handler = [] {
    OvFoundation::Engine::initialize();
    OvFoundation::OvExceptionHandler* made = OvFoundation::OvExceptionHandler::create();
    made->setOutputStream(&reports);
    return made;
  }();
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios_base::in);
  OvFoundation::OvK3TextStream stream(&buffer);
  {
    OvScene::OvPrecipitationLayerEffect effect;
    effect.getCommand();
    effect.read(stream);
    effect.update(1.0);
  }
  handler->clear();
  reports.str(std::string());
  return 0;
}
