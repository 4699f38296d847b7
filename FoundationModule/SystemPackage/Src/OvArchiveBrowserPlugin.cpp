#include "SystemPackage/OvArchiveBrowserPlugin.h"

namespace OvFoundation {

OvArchiveBrowserPlugin::OvArchiveBrowserPlugin(const std::string& name, const OvVersion& version,
                                               const std::string& moduleName)
  : OvPlugin(name, version, moduleName)
{
}

OvArchiveBrowserPlugin::~OvArchiveBrowserPlugin() = default;

} // namespace OvFoundation
