#include "InputPackage/OvManipulatorTypes.h"

#include "InputPackage/OvManipulator.h"
#include "InputPackage/OvManipulatorEventHandler.h"
#include "InputPackage/OvShapeManipulator.h"

namespace OvApplication {

namespace {

// The manipulator types in the order they register; they are unregistered in the order of
// the finaliser's list below.
struct OvManipulatorTypeStep
{
  void (*initialize)();
  void (*finalize)();
};

const OvManipulatorTypeStep cRegistrationOrder[] = {
    {&OvManipulator::initializeClass, &OvManipulator::finalizeClass},
    {&OvShapeManipulator::initializeClass, &OvShapeManipulator::finalizeClass},
    {&OvManipulatorEventHandler::initializeClass, &OvManipulatorEventHandler::finalizeClass},
};

// The event handler first, then the manipulators; the base type last.
void (*const cUnregistrationOrder[])() = {
    &OvManipulatorEventHandler::finalizeClass,
    &OvShapeManipulator::finalizeClass,
    &OvManipulator::finalizeClass,
};

} // namespace

void initializeManipulatorTypes()
{
  for (const OvManipulatorTypeStep& step : cRegistrationOrder)
    step.initialize();
}

void finalizeManipulatorTypes()
{
  for (void (*finalize)() : cUnregistrationOrder)
    finalize();
}

} // namespace OvApplication
