#pragma once

#include "OvApplicationExport.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"

#include <QObject>

#include <string>

namespace OvFoundation {
class OvObject;
class OvURL;
} // namespace OvFoundation

namespace OvApplication {

class OvStyleParameters;

// Carries one set of style parameters (not owned) into a part of the user interface and
// keeps it there: update() runs when the set is applied, and afterwards on every
// modification and every save of the set, as far as the caller asked to watch them. The
// set's destruction ends the watch. GUI thread only.
class OV_APPLICATION_API OvStyleParametersApplierInterface : public QObject, public OvFoundation::OvHasSlots
{
public:
  explicit OvStyleParametersApplierInterface(QObject* parent = nullptr);
  ~OvStyleParametersApplierInterface() override;

  // Watches the set (null allowed) as asked, then updates once.
  virtual void applyParameters(OvStyleParameters* parameters, bool watchModifications, bool watchSaves);
  // Stops watching.
  virtual void reset();

  OvStyleParameters* getWatchedParameters() const { return mParameters; }
  bool isWatchingModifications() const { return mWatchModifications; }
  bool isWatchingSaves() const { return mWatchSaves; }

protected:
  // Does nothing here.
  virtual void update();
  virtual void setWatchedParameters(OvStyleParameters* parameters, bool watchModifications, bool watchSaves);

  void parametersModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                              const std::string& name, unsigned index);
  void parametersSavedSlot(OvStyleParameters* parameters, const OvFoundation::OvURL& url);

private:
  void unwatch();

  OvStyleParameters* mParameters;
  bool mWatchModifications;
  bool mWatchSaves;
};

} // namespace OvApplication
