/*
 * Supplies a default handler for input events, which performs no action and only answers by event
 * type. Button presses, button releases, double clicks and moves give true, any other type false.
 * The class is registered with its type so that instances can be created through it.
 */
#include "ObjectPackage/OvEventHandler.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvInputEvent.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

using namespace OvFoundation;

OvEventHandler::OvEventHandler()
  : OvObject()
  , OvReferenceCounted()
{
}

OvEventHandler::OvEventHandler(const OvEventHandler& other)
  : OvObject(other)
  , OvReferenceCounted(other)
{
}

OvEventHandler::~OvEventHandler() = default;

OvEventHandler* OvEventHandler::cast(OvObject* object)
{
  return dynamic_cast<OvEventHandler*>(object);
}

bool OvEventHandler::handleEvent(const OvInputEvent& event)
{
  switch (event.getType()) {
  case OvInputEvent::eEventButtonPressed:
  case OvInputEvent::eEventButtonReleased:
  case OvInputEvent::eEventDoubleClicked:
  case OvInputEvent::eEventMove:
    return true;
  default:
    return false;
  }
}

OvObject* OvEventHandler::factory()
{
  return new OvEventHandler();
}

OV_CLASS_DEFINITION(OvEventHandler, "OvEventHandler", OvObject, 0)
{
  // The same factory serves as object factory and as the registered constructor.
  msType->setObjectFactoryMethod(&OvEventHandler::factory);
  msType->pushConstructor("OvEventHandler", createStaticMethod(&OvEventHandler::factory));
}
