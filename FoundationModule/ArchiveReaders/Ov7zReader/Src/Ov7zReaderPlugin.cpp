/*
 * Creates a browser for each local archive, passing it the program path found at that moment.
 */
#include "ArchiveReaders/Ov7zReader/Ov7zReaderPlugin.h"

#include "Ov7zProcess.h"

#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

namespace OvFoundation {

const char* const Ov7zReaderPlugin::cModuleName = "Ov7zReaderPlugin";

Ov7zReaderPlugin::Ov7zReaderPlugin()
  : OvArchiveReaderPlugin<Ov7zArchiveBrowser>("Ov7zReader", cModuleName)
{
}

Ov7zReaderPlugin::~Ov7zReaderPlugin() = default;

OvArchiveBrowserInterface* Ov7zReaderPlugin::createBrowser(const OvURL& archive)
{
  if (!OvResource::checkSchemeType(archive, OvURL::eFile))
    return nullptr;
  // With no program found the path is empty: the result is then a browser whose `isValid` is
  // false, not null.
  return new Ov7zArchiveBrowser(archive, Ov7zProcess::findProgram("7z"));
}

} // namespace OvFoundation
