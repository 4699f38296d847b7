#pragma once

#include "SystemPackage/OvArchiveBrowserManager.h"
#include "ObjectPackage/OvURL.h"

#include <iosfwd>

namespace OvFoundation {

class OvResourceInformation;

// Where the resources hand a URL to the archive browser manager: entries inside archive
// files, and a current directory inside an archive. Outside the manager's lifetime (before
// the foundation starts or after it stops) no URL is inside an archive.
namespace OvArchiveFallback {

inline OvArchiveBrowserManager* manager()
{
  return OvArchiveBrowserManager::msInstance;
}

inline bool isAnArchive(const OvURL& url)
{
  return manager() != nullptr && manager()->isAnArchive(url);
}

inline bool existFile(const OvURL& url)
{
  return manager() != nullptr && manager()->existFile(url);
}

inline std::streambuf* openStreamOnFile(const OvURL& url)
{
  return manager() != nullptr ? manager()->openStreamOnFile(url) : nullptr;
}

inline bool getInformation(OvResourceInformation& information)
{
  return manager() != nullptr && manager()->getInformation(information);
}

inline bool storesCurrentDirectory()
{
  return manager() != nullptr && manager()->storesCurrentDirectory();
}

inline OvURL getCurrentDirectory()
{
  return manager() != nullptr ? manager()->getCurrentDirectory() : OvURL();
}

inline void resetCurrentDirectory()
{
  if (manager() != nullptr)
    manager()->resetCurrentDirectory();
}

inline bool setCurrentDirectory(const OvURL& url)
{
  return manager() != nullptr && manager()->setCurrentDirectory(url);
}

} // namespace OvArchiveFallback
} // namespace OvFoundation
