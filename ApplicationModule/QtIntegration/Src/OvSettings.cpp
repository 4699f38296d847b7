#include "QtIntegration/OvSettings.h"

namespace OvApplication {

OvSettings::OvSettings()
  : OvQDomDocument(QString())
{
}

OvSettings::~OvSettings() = default;

QString OvSettings::getRootElementTagName() const
{
  return QStringLiteral("Settings");
}

OvHasSettings::OvHasSettings()
  : mSettings(new OvSettings)
{
}

OvHasSettings::~OvHasSettings()
{
  delete mSettings;
  mSettings = nullptr;
}

} // namespace OvApplication
