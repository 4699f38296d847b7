#include "InputPackage/OvManipulatorTypes.h"

#include "InputPackage/OvManipulator.h"
#include "InputPackage/OvManipulatorEventHandler.h"

#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

namespace OvApplication {

namespace {

OvFoundation::OvObject* createManipulatorEventHandlerObject()
{
  return new OvManipulatorEventHandler;
}

} // namespace

void initializeManipulatorTypes()
{
  if (OvManipulator::msType != nullptr)
    return;
  OvManipulator::msType = new OvFoundation::OvType("OvManipulator", OvFoundation::OvObject::msType, 0);
  // The camera, trackball and shape manipulators register here, in that order, as they
  // are built.
  OvManipulatorEventHandler::msType = new OvFoundation::OvType(
      "OvManipulatorEventHandler", const_cast<OvFoundation::OvType*>(&OvGraphics::OvPassEventHandler::getType()), 0);
  OvManipulatorEventHandler::msType->setObjectFactoryMethod(&createManipulatorEventHandlerObject);
  OvManipulatorEventHandler::msType->pushConstructor(
      "OvManipulatorEventHandler", OvFoundation::createStaticMethod(&createManipulatorEventHandlerObject));
}

void finalizeManipulatorTypes()
{
  if (OvManipulator::msType == nullptr)
    return;
  delete OvManipulatorEventHandler::msType;
  OvManipulatorEventHandler::msType = nullptr;
  delete OvManipulator::msType;
  OvManipulator::msType = nullptr;
}

} // namespace OvApplication
