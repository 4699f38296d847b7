/*
 * Offers an input event to one main manipulator and then to a list of further ones, stopping at
 * the first that uses it. Manipulators are held through guards and not owned, so they may be
 * destroyed at any time, even while handling an event.
 */
#include "InputPackage/OvManipulatorEventHandler.h"

#include "ObjectPackage/OvStaticMethod.h"

#include "InputPackage/OvManipulator.h"

#include "ObjectPackage/OvInputEvent.h"

namespace OvApplication {

namespace {

OvFoundation::OvObject* createManipulatorEventHandlerObject()
{
  return new OvManipulatorEventHandler;
}

} // namespace

OV_CLASS_DEFINITION(OvManipulatorEventHandler, "OvManipulatorEventHandler", OvGraphics::OvPassEventHandler, 0)
{
  block.setFactory(&createManipulatorEventHandlerObject);
  block.getType().pushConstructor("OvManipulatorEventHandler",
                                  OvFoundation::createStaticMethod(&createManipulatorEventHandlerObject));
}

OvManipulatorEventHandler::OvManipulatorEventHandler() = default;

OvManipulatorEventHandler::~OvManipulatorEventHandler() = default;

// Compares addresses and never dereferences the argument, which may point to a destroyed
// manipulator. One that was merely taken off the list no longer matches either and is skipped.
bool OvManipulatorEventHandler::isStillGuarded(const OvManipulator* manipulator) const
{
  if (mManipulator.get() == manipulator)
    return true;
  for (const OvFoundation::OvGuardedObject& guard : mManipulators)
    if (guard.get() == manipulator)
      return true;
  return false;
}

bool OvManipulatorEventHandler::handleEvent(const OvFoundation::OvInputEvent& event,
                                            OvGraphics::OvGraphicsViewMultiPass*, OvGraphics::OvBaseGraphicsPass*)
{
  // A manipulator may change the list or destroy another one while it handles the event:
  // the targets are taken first, and each later one is asked only while a guard still holds
  // it (a destroyed manipulator's guards read null).
  OvManipulator* targets[8];
  // The first eight targets fit on the stack, so a usual event needs no list; target 8 is found at
  // more[0].
  std::vector<OvManipulator*> more;
  std::size_t count = 0;
  auto add = [&](OvManipulator* manipulator) {
    if (manipulator == nullptr)
      return;
    if (count < 8)
      targets[count] = manipulator;
    else
      more.push_back(manipulator);
    ++count;
  };
  add(editManipulator());
  for (const OvFoundation::OvGuardedObject& guard : mManipulators)
    add(static_cast<OvManipulator*>(guard.get()));
  for (std::size_t i = 0; i < count; ++i) {
    OvManipulator* manipulator = i < 8 ? targets[i] : more[i - 8];
    // The first target needs no check, as no handler has run since it was collected. Later checks
    // read this object's members, so the caller must keep the handler alive for the whole round,
    // as OvEventProvider::sendInputEvent does with its own reference.
    if (i > 0 && !isStillGuarded(manipulator))
      continue;
    const bool used = manipulator->setInputEvent(event);
    // Written after each manipulator asked, so the event ends up with the answer of the last one.
    // With no targets it keeps the value it came with.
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
  // A second entry would offer the same event to the manipulator twice.
  for (const OvFoundation::OvGuardedObject& guard : mManipulators)
    if (guard.get() == manipulator)
      return;
  mManipulators.emplace_back(manipulator);
}

bool OvManipulatorEventHandler::removeMultipleManipulator(OvManipulator* manipulator)
{
  for (auto it = mManipulators.begin(); it != mManipulators.end(); ++it) {
    // Null is ruled out because the guard of a destroyed manipulator also reads null and would be
    // erased by mistake. As the list takes no duplicates, the search can stop at the first match.
    if (manipulator != nullptr && it->get() == manipulator) {
      mManipulators.erase(it);
      return true;
    }
  }
  return false;
}

OvManipulator* OvManipulatorEventHandler::editElementManipulator(int index) const
{
  // Entries of destroyed manipulators stay in the list and still count, so an index within range
  // can also give null.
  if (index < 0 || static_cast<std::size_t>(index) >= mManipulators.size())
    return nullptr;
  return static_cast<OvManipulator*>(mManipulators[static_cast<std::size_t>(index)].get());
}

} // namespace OvApplication
