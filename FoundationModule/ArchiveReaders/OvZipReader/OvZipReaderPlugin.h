#pragma once

#include "ArchiveReaders/OvArchiveReaderPlugin.h"
#include "ArchiveReaders/OvZipReader/OvZipArchiveBrowser.h"

namespace OvFoundation {

// The reader of zip archives: while loaded, the archive browser manager asks it for the
// archives whose extension names its module ("zip", and "koz" and "k3z", which every reader
// may serve).
class OvZipReaderPlugin : public OvArchiveReaderPlugin<OvZipArchiveBrowser>
{
public:
  // The name the manager's extension table knows this reader by.
  static const char* const cModuleName;

  OvZipReaderPlugin();

  OvArchiveBrowserInterface* createBrowser(const OvURL& archive) override;

protected:
  ~OvZipReaderPlugin() override;
};

} // namespace OvFoundation
