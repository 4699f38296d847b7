#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "ViewPackage/OvPassEventHandler.h"

#include <cstdint>

class QEvent;
class QObject;

namespace OvApplication {

class OvQtPassInterface;

// The input handler of an overlay pass that draws Qt content: it turns the Qt event behind
// an engine input event back into a Qt event for that content (the viewport of the hidden
// graphics view of an OvQtPass) and delivers it synchronously with QCoreApplication::sendEvent.
// Pointer events reach the content only where the overlay pixel under the pointer is not
// fully transparent; elsewhere the event is declined (internal return 0, false) and stays
// with the engine view below. Positions go from window pixels through the device pixel
// ratio, the canvas's stereo split, the pass's mapping and the content's coordinates.
// The pass is asked only through OvQtPassInterface. GUI thread only.
class OV_APPLICATION_API OvQtPassEventHandler : public OvGraphics::OvPassEventHandler
{
public:
  // A pass position, for cursor changes: the last delivered mouse event's.
  struct OvPassPosition
  {
    int32_t x = 0;
    int32_t y = 0;
  };

  OvQtPassEventHandler() = default;
  OvQtPassEventHandler(const OvQtPassEventHandler& other);
  OvQtPassEventHandler& operator=(const OvQtPassEventHandler& other);

  using OvGraphics::OvPassEventHandler::handleEvent;
  bool handleEvent(const OvFoundation::OvInputEvent& event, OvGraphics::OvGraphicsViewMultiPass* view,
                   OvGraphics::OvBaseGraphicsPass* pass) override;

  const OvPassPosition& getLastPassPosition() const { return mLastPassPosition; }

  // Null for a null object or an object of another class.
  static OvQtPassEventHandler* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvQtPassEventHandler*>(object);
  }
  OV_CLASS_REGISTRATION(OvQtPassEventHandler)

protected:
  ~OvQtPassEventHandler() override = default;

  // The Qt object that receives the pass's events and whether the pass has content; null
  // and false for a pass this handler does not know.
  virtual QObject* findTarget(OvGraphics::OvBaseGraphicsPass* pass, bool& usable) const;

private:
  // The event sent to the target; whether Qt accepted it.
  static bool deliver(QObject* target, QEvent* event);

  OvPassPosition mLastPassPosition;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::OvQtPassEventHandler;
} // namespace OvGraphics
