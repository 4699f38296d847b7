#include "InputPackage/OvManipulatorTypes.h"

#include "InputPackage/OvCameraManipulator.h"
#include "InputPackage/OvManipulator.h"
#include "InputPackage/OvManipulatorEventHandler.h"
#include "InputPackage/OvShapeManipulator.h"
#include "InputPackage/OvTrackballManipulator.h"

namespace OvApplication {

namespace {

// The types in the order they register: the base, the camera and trackball manipulators,
// the shape manipulator, the event handler.
void (*const cRegistrationOrder[])() = {
    &OvManipulator::initializeClass,
    &OvCameraManipulator::initializeClass,
    &OvTrackballManipulator::initializeClass,
    &OvShapeManipulator::initializeClass,
    &OvManipulatorEventHandler::initializeClass,
};

// The event handler first, then the shape, camera and trackball manipulators; the base type
// last. A type's release does not read its parent's.
void (*const cUnregistrationOrder[])() = {
    &OvManipulatorEventHandler::finalizeClass, &OvShapeManipulator::finalizeClass, &OvCameraManipulator::finalizeClass,
    &OvTrackballManipulator::finalizeClass,    &OvManipulator::finalizeClass,
};

} // namespace

void initializeManipulatorTypes()
{
  for (void (*initialize)() : cRegistrationOrder)
    initialize();
}

void finalizeManipulatorTypes()
{
  for (void (*finalize)() : cUnregistrationOrder)
    finalize();
}

} // namespace OvApplication
