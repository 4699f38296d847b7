#pragma once

#include "ObjectPackage/OvVersion.h"
#include "SystemPackage/OvArchiveBrowserManager.h"
#include "SystemPackage/OvArchiveBrowserPlugin.h"

#include <string>

namespace OvFoundation {

// What every reader plug-in does besides opening its archives: while initialised, its
// browser type exists and the archive browser manager knows the reader; finalised, the
// manager drops the cached browsers, whose code lives in the reader's library, before the
// type goes. Browser gives initializeType(), finalizeType() and getType().
template <class Browser> class OvArchiveReaderPlugin : public OvArchiveBrowserPlugin
{
public:
  const OvType& getBrowserType() const override { return Browser::getType(); }

protected:
  OvArchiveReaderPlugin(const std::string& name, const std::string& moduleName)
    : OvArchiveBrowserPlugin(name, OvVersion(1, 0, 0, 0), moduleName)
    , mIsRegistered(false)
  {
  }
  ~OvArchiveReaderPlugin() override = default;

  OvInitialization initialize() override
  {
    if (OvArchiveBrowserManager::msInstance == nullptr)
      return eUnknownError;
    Browser::initializeType();
    OvArchiveBrowserManager::get().registerPlugin(this);
    mIsRegistered = true;
    return eInitialized;
  }

  void finalize() override
  {
    if (!mIsRegistered)
      return;
    mIsRegistered = false;
    if (OvArchiveBrowserManager::msInstance != nullptr)
      OvArchiveBrowserManager::get().unregisterPlugin(this);
    Browser::finalizeType();
  }

private:
  // A plug-in whose initialisation failed is finalised too, and must leave the manager alone.
  bool mIsRegistered;
};

} // namespace OvFoundation
