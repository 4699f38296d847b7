#pragma once

#include "ArchiveReaders/Ov7zReader/Ov7zArchiveBrowser.h"
#include "ArchiveReaders/OvArchiveReaderPlugin.h"

namespace OvFoundation {

// The reader of 7z archives through the 7z program: while loaded, the archive browser manager
// asks it for the archives whose extension names its module ("7z", "k7z", "k3s", and "koz"
// and "k3z", which every reader may serve). The program is looked up in PATH for each new
// browser, so that installing it needs no restart.
class Ov7zReaderPlugin : public OvArchiveReaderPlugin<Ov7zArchiveBrowser>
{
public:
  // The name the manager's extension table knows this reader by.
  static const char* const cModuleName;

  Ov7zReaderPlugin();

  // Null for an archive that is not a local file.
  OvArchiveBrowserInterface* createBrowser(const OvURL& archive) override;

protected:
  ~Ov7zReaderPlugin() override;
};

} // namespace OvFoundation
