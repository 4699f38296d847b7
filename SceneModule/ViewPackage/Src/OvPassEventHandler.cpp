#include "ViewPackage/OvPassEventHandler.h"

#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

namespace OvGraphics {

OvFoundation::OvType* OvPassEventHandler::msType = nullptr;

namespace {

OvFoundation::OvObject* createPassEventHandler()
{
  return new OvPassEventHandler;
}

} // namespace

bool OvPassEventHandler::handleEvent(const OvFoundation::OvInputEvent& event)
{
  return handleEvent(event, nullptr, nullptr);
}

bool OvPassEventHandler::handleEvent(const OvFoundation::OvInputEvent& event, OvGraphicsViewMultiPass*,
                                     OvBaseGraphicsPass*)
{
  return OvFoundation::OvEventHandler::handleEvent(event);
}

void OvPassEventHandler::initializeClass()
{
  if (msType != nullptr)
    return;
  msType = new OvFoundation::OvType("OvPassEventHandler",
                                    const_cast<OvFoundation::OvType*>(&OvFoundation::OvEventHandler::getType()), 0);
  msType->setObjectFactoryMethod(&createPassEventHandler);
  msType->pushConstructor("OvPassEventHandler", OvFoundation::createStaticMethod(&createPassEventHandler));
}

void OvPassEventHandler::finalizeClass()
{
  delete msType;
  msType = nullptr;
}

} // namespace OvGraphics
