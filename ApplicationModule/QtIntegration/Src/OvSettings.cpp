/*
 * Gives settings documents the root tag "Settings" and lets a class own one, allocated at
 * construction, by deriving from OvHasSettings.
 */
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
  : mSettings(std::make_unique<OvSettings>())
{
}

OvHasSettings::~OvHasSettings() = default;

} // namespace OvApplication
