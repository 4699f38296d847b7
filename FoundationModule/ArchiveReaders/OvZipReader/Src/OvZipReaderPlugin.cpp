#include "ArchiveReaders/OvZipReader/OvZipReaderPlugin.h"

#include "ArchiveReaders/OvZipReader/OvZipArchiveBrowser.h"
#include "ObjectPackage/OvVersion.h"
#include "SystemPackage/OvArchiveBrowserManager.h"

namespace OvFoundation {

const char* const OvZipReaderPlugin::cModuleName = "OvZipReader";

OvZipReaderPlugin::OvZipReaderPlugin()
  : OvArchiveBrowserPlugin("OvZipReader", OvVersion(1, 0, 0, 0), cModuleName), mIsRegistered(false)
{
}

OvZipReaderPlugin::~OvZipReaderPlugin() = default;

OvArchiveBrowserInterface* OvZipReaderPlugin::createBrowser(const OvURL& archive)
{
  return new OvZipArchiveBrowser(archive);
}

const OvType& OvZipReaderPlugin::getBrowserType() const
{
  return OvZipArchiveBrowser::getType();
}

OvPlugin::OvInitialization OvZipReaderPlugin::initialize()
{
  if (OvArchiveBrowserManager::msInstance == nullptr)
    return eUnknownError;
  OvZipArchiveBrowser::initializeType();
  OvArchiveBrowserManager::get().registerPlugin(this);
  mIsRegistered = true;
  return eInitialized;
}

void OvZipReaderPlugin::finalize()
{
  if (!mIsRegistered)
    return;
  mIsRegistered = false;
  // The manager drops the cached browsers, whose code lives in this library, before it goes.
  if (OvArchiveBrowserManager::msInstance != nullptr)
    OvArchiveBrowserManager::get().unregisterPlugin(this);
  OvZipArchiveBrowser::finalizeType();
}

} // namespace OvFoundation
