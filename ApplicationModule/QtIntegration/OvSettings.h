#pragma once

#include "OvApplicationExport.h"
#include "QtIntegration/OvQDomDocument.h"

#include <memory>

namespace OvApplication {

// The settings document of a settings holder: an XML document whose root element is
// "Settings". A holder's values are attributes of an element reached from the root by a
// "/"-separated tag path. Starts with no file, not opened and without a root.
class OV_APPLICATION_API OvSettings : public OvQDomDocument
{
public:
  OvSettings();
  ~OvSettings() override;

  QString getRootElementTagName() const override;
};

// Base of the services that keep persistent settings. The holder owns its settings
// document; the hosting program fills it (setFilePath and open, load or setContent) and then
// calls updateDataFromSettings(). GUI thread only.
class OV_APPLICATION_API OvHasSettings
{
public:
  OvHasSettings();
  virtual ~OvHasSettings();

  // Takes the holder's values from its settings document.
  virtual void updateDataFromSettings() = 0;

  const OvSettings* getSettings() const { return mSettings.get(); }
  OvSettings* editSettings() { return mSettings.get(); }

private:
  OvHasSettings(const OvHasSettings&) = delete;
  OvHasSettings& operator=(const OvHasSettings&) = delete;

  std::unique_ptr<OvSettings> mSettings;
};

} // namespace OvApplication
