#include "InputPackage/OvManipulatorEventHandler.h"

#include "InputPackage/OvManipulator.h"

#include "ObjectPackage/OvInputEvent.h"

namespace OvApplication {

OvFoundation::OvType* OvManipulatorEventHandler::msType = nullptr;

OvManipulatorEventHandler::OvManipulatorEventHandler() = default;

OvManipulatorEventHandler::~OvManipulatorEventHandler() = default;

bool OvManipulatorEventHandler::handleEvent(const OvFoundation::OvInputEvent& event,
                                            OvGraphics::OvGraphicsViewMultiPass*, OvGraphics::OvBaseGraphicsPass*)
{
  // A manipulator may change the list or destroy another one while it handles the event:
  // walk guarded copies, which read null for a manipulator destroyed meanwhile.
  std::vector<OvFoundation::OvGuardedObject> targets;
  targets.reserve(mManipulators.size() + 1);
  targets.push_back(mManipulator);
  targets.insert(targets.end(), mManipulators.begin(), mManipulators.end());
  for (const OvFoundation::OvGuardedObject& target : targets) {
    OvManipulator* manipulator = static_cast<OvManipulator*>(target.get());
    if (manipulator == nullptr)
      continue;
    const bool used = manipulator->setInputEvent(event);
    event.setInternalEventReturn(used ? OvFoundation::OvInputEvent::eReturnTrue
                                      : OvFoundation::OvInputEvent::eReturnFalse);
    if (used)
      return true;
  }
  return false;
}

void OvManipulatorEventHandler::setManipulator(OvManipulator* manipulator)
{
  mManipulator.reset(manipulator);
}

OvManipulator* OvManipulatorEventHandler::editManipulator() const
{
  return static_cast<OvManipulator*>(mManipulator.get());
}

const OvManipulator* OvManipulatorEventHandler::getManipulator() const
{
  return editManipulator();
}

void OvManipulatorEventHandler::setMultipleManipulators(OvManipulator* manipulator)
{
  if (manipulator == nullptr)
    return;
  for (const OvFoundation::OvGuardedObject& guard : mManipulators)
    if (guard.get() == manipulator)
      return;
  mManipulators.emplace_back(manipulator);
}

bool OvManipulatorEventHandler::removeMultipleManipulator(OvManipulator* manipulator)
{
  for (auto it = mManipulators.begin(); it != mManipulators.end(); ++it) {
    if (manipulator != nullptr && it->get() == manipulator) {
      mManipulators.erase(it);
      return true;
    }
  }
  return false;
}

OvManipulator* OvManipulatorEventHandler::editElementManipulator(int index) const
{
  if (index < 0 || static_cast<std::size_t>(index) >= mManipulators.size())
    return nullptr;
  return static_cast<OvManipulator*>(mManipulators[static_cast<std::size_t>(index)].get());
}

} // namespace OvApplication
