#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads the input as the vertex and the fragment source of a label state: its metadata and
// define comments, the define parameters built from them and the define text of a set.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static OvGraphics::OvGraphicsDevice* device = nullptr;
  if (device == nullptr) {
    OvFoundation::Engine::initialize();
    // Never initialised: defines take nothing from the device.
    device = OvGraphics::OvGraphicsDevice::createTemporaryDevice();
  }
  const std::string input(reinterpret_cast<const char*>(data), size);
  OvGraphics::OvProgramLabelState* state = OvGraphics::OvProgramLabelState::create(input, input, 0);
  state->addReference();
  state->generateMetaData();
  state->generateDefines(*device);
  OvGraphics::OvAutoParameterSet* set = new OvGraphics::OvAutoParameterSet;
  set->generateDefines(state);
  std::string defines;
  set->computeAutoDefineString(defines);
  set->destroy();
  state->removeReference();
  state->destroy(true);
  return 0;
}
