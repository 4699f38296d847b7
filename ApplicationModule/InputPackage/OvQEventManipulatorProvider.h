#pragma once

#include "QtIntegration/OvQEventProvider.h"

#include "ObjectPackage/OvGuardedObject.h"

namespace OvApplication {

class OvManipulator;

// Gives every converted event to one manipulator (guarded, not owned).
class OV_APPLICATION_API OvQEventManipulatorProvider : public OvQEventProvider
{
public:
  OvQEventManipulatorProvider();
  ~OvQEventManipulatorProvider() override;

  void setManipulator(OvManipulator* manipulator);
  OvManipulator* getManipulator() const;

private:
  // The internal return becomes 1 when the manipulator used the event, else 0.
  void setInputEvent(OvFoundation::OvInputEvent& event) override;

  OvFoundation::OvGuardedObject mManipulator;
};

} // namespace OvApplication
