#pragma once

#include "SystemPackage/OvArchiveBrowserPlugin.h"

namespace OvFoundation {

// The reader of zip archives: while loaded, the archive browser manager asks it for the
// archives whose extension names its module ("zip", and "koz" and "k3z", which every reader
// may serve).
class OvZipReaderPlugin : public OvArchiveBrowserPlugin
{
public:
  // The name the manager's extension table knows this reader by.
  static const char* const cModuleName;

  OvZipReaderPlugin();

  OvArchiveBrowserInterface* createBrowser(const OvURL& archive) override;
  const OvType& getBrowserType() const override;

protected:
  ~OvZipReaderPlugin() override;

  OvInitialization initialize() override;
  void finalize() override;

private:
  // A plug-in whose initialisation failed is finalised too, and must leave the manager alone.
  bool mIsRegistered;
};

} // namespace OvFoundation
