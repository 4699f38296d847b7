/*
 * Event handler for passes that adds no reaction of its own: both overloads end in the base class
 * handler, which receives the event alone.
 */
#include "ViewPackage/OvPassEventHandler.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

namespace OvGraphics {

namespace {

OvFoundation::OvObject* createPassEventHandler()
{
  return new OvPassEventHandler;
}

} // namespace

bool OvPassEventHandler::handleEvent(const OvFoundation::OvInputEvent& event)
{
  // A plain event has no view or pass, so the longer overload must accept null for both.
  return handleEvent(event, nullptr, nullptr);
}

bool OvPassEventHandler::handleEvent(const OvFoundation::OvInputEvent& event, OvGraphicsViewMultiPass*,
                                     OvBaseGraphicsPass*)
{
  return OvFoundation::OvEventHandler::handleEvent(event);
}

OV_CLASS_DEFINITION(OvPassEventHandler, "OvPassEventHandler", OvFoundation::OvEventHandler, 0)
{
  block.setFactory(&createPassEventHandler);
  block.constructor<>();
}

} // namespace OvGraphics
