/*
 * Names the zip reader plug-in and, for each archive URL it is asked to browse, hands back an
 * OvZipArchiveBrowser freshly allocated with new.
 */
#include "ArchiveReaders/OvZipReader/OvZipReaderPlugin.h"

namespace OvFoundation {

const char* const OvZipReaderPlugin::cModuleName = "OvZipReader";

OvZipReaderPlugin::OvZipReaderPlugin()
  : OvArchiveReaderPlugin<OvZipArchiveBrowser>("OvZipReader", cModuleName)
{
}

OvZipReaderPlugin::~OvZipReaderPlugin() = default;

OvArchiveBrowserInterface* OvZipReaderPlugin::createBrowser(const OvURL& archive)
{
  return new OvZipArchiveBrowser(archive);
}

} // namespace OvFoundation
