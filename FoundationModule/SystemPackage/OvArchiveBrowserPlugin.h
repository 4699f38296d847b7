#pragma once

#include "OvFoundationExport.h"
#include "SystemPackage/OvPlugin.h"

namespace OvFoundation {

class OvArchiveBrowserInterface;
class OvType;
class OvURL;

// A plug-in that reads one kind of archive. While loaded it registers itself with the
// archive browser manager, which matches its module name against the archive extensions.
class OV_FOUNDATION_API OvArchiveBrowserPlugin : public OvPlugin
{
public:
  // A new browser on the archive, or null when this reader cannot open it.
  virtual OvArchiveBrowserInterface* createBrowser(const OvURL& archive) = 0;
  // The run-time type of the browsers this plug-in makes.
  virtual const OvType& getBrowserType() const = 0;

protected:
  OvArchiveBrowserPlugin(const std::string& name, const OvVersion& version, const std::string& moduleName);
  ~OvArchiveBrowserPlugin() override;
};

} // namespace OvFoundation
