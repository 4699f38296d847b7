#include "ViewPackage/OvPassEventHandler.h"

#include "GraphicsPackage/OvClassRegistration.h"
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
  OvClassRegistration<OvPassEventHandler> block(msType, "OvPassEventHandler", &OvFoundation::OvEventHandler::getType(),
                                                0);
  block.setFactory(&createPassEventHandler);
  block.constructor<>();
}

void OvPassEventHandler::finalizeClass()
{
  delete msType;
  msType = nullptr;
}

} // namespace OvGraphics
