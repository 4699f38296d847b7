#include "ArchiveReaders/Ov7zReader/Ov7zReaderPlugin.h"

#include "Ov7zProcess.h"

#include "ArchiveReaders/Ov7zReader/Ov7zArchiveBrowser.h"
#include "ObjectPackage/OvVersion.h"
#include "SystemPackage/OvArchiveBrowserManager.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvURL.h"

namespace OvFoundation {

const char* const Ov7zReaderPlugin::cModuleName = "Ov7zReaderPlugin";

Ov7zReaderPlugin::Ov7zReaderPlugin()
  : OvArchiveBrowserPlugin("Ov7zReader", OvVersion(1, 0, 0, 0), cModuleName), mIsRegistered(false)
{
}

Ov7zReaderPlugin::~Ov7zReaderPlugin() = default;

OvArchiveBrowserInterface* Ov7zReaderPlugin::createBrowser(const OvURL& archive)
{
  if (!OvResource::checkSchemeType(archive, OvURL::eFile))
    return nullptr;
  return new Ov7zArchiveBrowser(archive, Ov7zProcess::findProgram("7z"));
}

const OvType& Ov7zReaderPlugin::getBrowserType() const
{
  return Ov7zArchiveBrowser::getType();
}

OvPlugin::OvInitialization Ov7zReaderPlugin::initialize()
{
  if (OvArchiveBrowserManager::msInstance == nullptr)
    return eUnknownError;
  Ov7zArchiveBrowser::initializeType();
  OvArchiveBrowserManager::get().registerPlugin(this);
  mIsRegistered = true;
  return eInitialized;
}

void Ov7zReaderPlugin::finalize()
{
  if (!mIsRegistered)
    return;
  mIsRegistered = false;
  // The manager drops the cached browsers, whose code lives in this library, before it goes.
  if (OvArchiveBrowserManager::msInstance != nullptr)
    OvArchiveBrowserManager::get().unregisterPlugin(this);
  Ov7zArchiveBrowser::finalizeType();
}

} // namespace OvFoundation
