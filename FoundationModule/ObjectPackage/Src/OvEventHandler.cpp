#include "ObjectPackage/OvEventHandler.h"

#include "ObjectPackage/OvInputEvent.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

using namespace OvFoundation;

OvType* OvEventHandler::msType = nullptr;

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

const OvType& OvEventHandler::getObjectType() const
{
  return *msType;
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

void OvEventHandler::initializeClass()
{
  initializeType();
}

void OvEventHandler::finalizeClass()
{
  finalizeType();
}

void OvEventHandler::initializeType()
{
  if (msType != nullptr)
    return;
  OvObject::initializeType();
  msType = new OvType("OvEventHandler", OvObject::msType, 0);
  msType->setObjectFactoryMethod(&OvEventHandler::factory);
  msType->pushConstructor("OvEventHandler", createStaticMethod(&OvEventHandler::factory));
}

void OvEventHandler::finalizeType()
{
  delete msType;
  msType = nullptr;
}
