/*
 * Builds the record of a plug-in's name, module name and version from the constructor's arguments.
 */
#include "SystemPackage/OvPluginInformation.h"

namespace OvFoundation {

OvPluginInformation::OvPluginInformation(const std::string& name, OvVersion version, const std::string& moduleName)
  : mName(name)
  , mModuleName(moduleName)
  , mVersion(version)
{
}

OvPluginInformation::~OvPluginInformation() = default;

} // namespace OvFoundation
