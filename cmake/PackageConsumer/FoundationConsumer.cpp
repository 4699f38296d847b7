// Starts the engine from the installed headers and library, reads a class back by name and
// uses a maths template; prints one line and returns 0 when all of it holds.
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvModuleManager.h"

#include <iostream>

int main()
{
  using namespace OvFoundation;
  if (OvModuleManager::get().getModule("OvFoundation/OvFoundation") == nullptr) {
    std::cerr << "the foundation module is not registered\n";
    return 1;
  }
  OvFoundation::Engine::initialize();
  const OvType* component = OvType::getType("OvComponent");
  const OvVec3d up = OvVec3d(1.0, 0.0, 0.0).cross(OvVec3d(0.0, 1.0, 0.0));
  const bool ok = component != nullptr && component->isA("OvObject") && up.z == 1.0;
  OvFoundation::Engine::finalize();
  std::cout << (ok ? "OvComponent is an OvObject" : "the engine answered wrong") << '\n';
  return ok ? 0 : 1;
}
