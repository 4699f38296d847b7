#pragma once

#include "OvApplicationExport.h"

namespace OvApplication {

// Library start-up and shut-down steps: register the reflected manipulator types
// ("OvManipulator", then its subclasses, then "OvManipulatorEventHandler"), and remove
// them. Each does nothing when repeated.
OV_APPLICATION_API void initializeManipulatorTypes();
OV_APPLICATION_API void finalizeManipulatorTypes();

} // namespace OvApplication
