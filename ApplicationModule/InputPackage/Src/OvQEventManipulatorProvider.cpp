/*
 * Hands an input event to the manipulator it holds and writes into that same event whether the
 * manipulator used it, so the sender can read the answer there.
 */
#include "InputPackage/OvQEventManipulatorProvider.h"

#include "InputPackage/OvManipulator.h"

namespace OvApplication {

OvQEventManipulatorProvider::OvQEventManipulatorProvider() = default;

OvQEventManipulatorProvider::~OvQEventManipulatorProvider() = default;

void OvQEventManipulatorProvider::setManipulator(OvManipulator* manipulator)
{
  mManipulator.reset(manipulator);
}

OvManipulator* OvQEventManipulatorProvider::getManipulator() const
{
  return static_cast<OvManipulator*>(mManipulator.get());
}

void OvQEventManipulatorProvider::setInputEvent(OvFoundation::OvInputEvent& event)
{
  OvManipulator* manipulator = getManipulator();
  // Without a manipulator the event's internal return stays as the sender left it.
  if (manipulator == nullptr)
    return;
  const bool used = manipulator->setInputEvent(event);
  event.setInternalEventReturn(used ? OvFoundation::OvInputEvent::eReturnTrue
                                    : OvFoundation::OvInputEvent::eReturnFalse);
}

} // namespace OvApplication
