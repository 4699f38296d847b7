#include "InputPackage/OvManipulatorTypes.h"

#include "InputPackage/OvManipulator.h"
#include "InputPackage/OvManipulatorEventHandler.h"

namespace OvApplication {

void initializeManipulatorTypes()
{
  OvManipulator::initializeClass();
  OvManipulatorEventHandler::initializeClass();
}

void finalizeManipulatorTypes()
{
  OvManipulatorEventHandler::finalizeClass();
  OvManipulator::finalizeClass();
}

} // namespace OvApplication
