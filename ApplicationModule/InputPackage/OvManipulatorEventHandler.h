#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "ObjectPackage/OvGuardedObject.h"
#include "ViewPackage/OvPassEventHandler.h"

#include <vector>

namespace OvApplication {

class OvManipulator;

// The view event handler that offers each event to one manipulator, then to a list of
// others in order, until one uses it. The manipulators are guarded, not owned: one that is
// destroyed reads null and is passed over.
class OV_APPLICATION_API OvManipulatorEventHandler : public OvGraphics::OvPassEventHandler
{
public:
  OvManipulatorEventHandler();

  static OvManipulatorEventHandler* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvManipulatorEventHandler*>(object);
  }

  // The view and pass are not used. Sets the event's internal return from each answer.
  bool handleEvent(const OvFoundation::OvInputEvent& event, OvGraphics::OvGraphicsViewMultiPass* view,
                   OvGraphics::OvBaseGraphicsPass* pass) override;
  using OvGraphics::OvPassEventHandler::handleEvent;

  void setManipulator(OvManipulator* manipulator);
  OvManipulator* editManipulator() const;
  const OvManipulator* getManipulator() const;

  // Appends to the list; a null manipulator or one already listed is ignored.
  void setMultipleManipulators(OvManipulator* manipulator);
  // Takes the manipulator out of the list; false when it is not listed.
  bool removeMultipleManipulator(OvManipulator* manipulator);
  // Null when the index is not below the list's size or the manipulator was destroyed.
  OvManipulator* editElementManipulator(int index) const;
  const OvManipulator* getElementManipulator(int index) const { return editElementManipulator(index); }
  unsigned getNbElementManipulators() const { return static_cast<unsigned>(mManipulators.size()); }

  OV_CLASS_REGISTRATION(OvManipulatorEventHandler)

protected:
  ~OvManipulatorEventHandler() override;

private:
  bool isStillGuarded(const OvManipulator* manipulator) const;

  OvFoundation::OvGuardedObject mManipulator;
  std::vector<OvFoundation::OvGuardedObject> mManipulators;
};

} // namespace OvApplication
