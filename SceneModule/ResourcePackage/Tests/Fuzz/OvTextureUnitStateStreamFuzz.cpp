#include "ObjectPackage/OvObject.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureCoordinateGenerator.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Loads the input as a K3 object file (text when it starts with '<', else binary): texture
// unit states, blenders, coordinate generators and transformers read their fields from it.
// Every enumeration read stays inside its table.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static bool initialized = false;
  if (!initialized) {
    OvFoundation::Engine::initialize();
    initialized = true;
  }
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<OvFoundation::OvObject*> objects;
  if (size > 0 && data[0] == '<') {
    OvFoundation::OvK3TextStream stream(&buffer);
    stream.load("K3T_File_1.0", objects, nullptr);
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.load("K3T_File_1.0", objects, nullptr);
  }
  // Held as their holders hold them: a reference each, let go with removeReference and
  // destroy(true), since a unit state holds a texture that may also be in the list.
  for (OvFoundation::OvObject* object : objects)
    if (auto* graphics = dynamic_cast<OvGraphics::OvGraphicsObject*>(object))
      graphics->addReference();
  for (OvFoundation::OvObject* object : objects) {
    using namespace OvGraphics;
    if (auto* state = OvTextureUnitState::cast(object)) {
      const OvTextureBlender& blender = state->getTextureBlender();
      if (blender.getColorOperation() >= OvTextureBlender::eNbBlendOps ||
          blender.getAlphaOperation() >= OvTextureBlender::eNbBlendOps ||
          blender.getFirstColorArgument() >= OvTextureBlender::eNbBlendArgs ||
          blender.getSecondAlphaArgument() >= OvTextureBlender::eNbBlendArgs)
        __builtin_trap();
      for (unsigned i = 0; i < 4; ++i)
        if (state->getTextureCoordinateGenerator().getMode(i) >= OvTextureCoordinateGenerator::eNbTexGenModes)
          __builtin_trap();
      if (state->getFixedPipeActivation() >= OvFoundation::eNbActivationStates ||
          state->getTextureBlenderActivation() >= OvFoundation::eNbActivationStates)
        __builtin_trap();
      blender.deduceTextureSemantic();
    }
  }
  for (OvFoundation::OvObject* object : objects) {
    if (auto* graphics = dynamic_cast<OvGraphics::OvGraphicsObject*>(object)) {
      graphics->removeReference();
      graphics->destroy(true);
    } else {
      object->destroy();
    }
  }
  return 0;
}
