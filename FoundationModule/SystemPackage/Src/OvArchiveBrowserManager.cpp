#include "SystemPackage/OvArchiveBrowserManager.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvStringFunctions.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvArchiveBrowserPlugin.h"
#include "SystemPackage/OvArchiveFolderNode.h"
#include "SystemPackage/OvLock.h"
#include "SystemPackage/OvMutex.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceInformation.h"
#include "ObjectPackage/OvURL.h"
#include "PlatformLayer/OvPlatformFile.h"

#include <algorithm>
#include <list>
#include <map>
#include <streambuf>

namespace OvFoundation {

OvArchiveBrowserManager* OvArchiveBrowserManager::msInstance = nullptr;

namespace {

const unsigned cDefaultMaxNbBrowsers = 10;

// The archive part ends at the last dotted component that a separator follows; the inner
// path is the rest, from that separator on (before any query for a network URL).
const OvRegexp& localArchiveExpression()
{
  static const OvRegexp expression("^(.*/[^/]+\\.[^/]+)(/.*)");
  return expression;
}

const OvRegexp& urlArchiveExpression()
{
  static const OvRegexp expression("^([^:/?#]+://[^/]+/.*[^/]+\\.[^/]+)(/[^?]*)");
  return expression;
}

std::string lowerCase(std::string text)
{
  strtolower(text);
  return text;
}

std::string browserKey(const OvURL& archive)
{
  return archive.checkScheme(OvURL::eFile) ? archive.getLocalPath() : archive.toString();
}

bool endsWith(const std::string& text, const std::string& end)
{
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "*.koa" admits names ending in ".koa" whatever their case; "*.*" (and "*") every name.
bool matchesPattern(const std::string& lowerName, const std::string& pattern)
{
  const std::string end = pattern.empty() ? std::string() : lowerCase(pattern.substr(1));
  return end == ".*" || endsWith(lowerName, end);
}

} // namespace

struct OvArchiveBrowserManager::Record
{
  struct Extension
  {
    // Module names separated by ","; empty for every registered plug-in.
    std::string pluginNames;
    std::vector<OvArchiveBrowserPlugin*> candidates;
  };

  std::vector<OvArchiveBrowserPlugin*> plugins;
  OvURL currentDirectory;
  bool storesCurrentDirectory = false;
  std::map<std::string, OvBrowserPointer> cache;
  // For the cached browsers of local archives: the archive file as it was when its browser
  // was made. A file that has changed since is read again.
  std::map<std::string, Platform::OvFileStamp> stamps;
  unsigned maxNbBrowsers = cDefaultMaxNbBrowsers;
  // Least recently used first; the same browsers as the cache, each once.
  std::list<OvArchiveBrowserInterface*> recency;
  // Recursive: an insertion evicts while it holds the lock.
  OvMutex cacheLock{true};
  std::map<std::string, std::unique_ptr<Extension>> extensions;

  // Under the cache lock. The reference the cache held is moved into `dropped`, so that the
  // browser ends, if it does, once the lock is no longer held.
  void drop(OvArchiveBrowserInterface* browser, std::vector<OvBrowserPointer>& dropped)
  {
    recency.remove(browser);
    for (auto entry = cache.begin(); entry != cache.end(); ++entry) {
      if (entry->second.editPointer() == browser) {
        dropped.push_back(entry->second);
        stamps.erase(entry->first);
        cache.erase(entry);
        break;
      }
    }
  }

  void dropLeastRecentlyUsed(std::vector<OvBrowserPointer>& dropped) { drop(recency.front(), dropped); }

  void insert(const std::string& key, const OvBrowserPointer& browser, const Platform::OvFileStamp* stamp)
  {
    std::vector<OvBrowserPointer> dropped;
    OvLock lock(cacheLock);
    if (maxNbBrowsers == 0)
      return;
    auto found = cache.find(key);
    if (found != cache.end()) {
      // Another thread opened the same archive meanwhile: the later browser takes the key.
      recency.remove(found->second.editPointer());
      dropped.push_back(found->second);
      stamps.erase(found->first);
      cache.erase(found);
    }
    while (!recency.empty() && recency.size() >= maxNbBrowsers)
      dropLeastRecentlyUsed(dropped);
    cache[key] = browser;
    if (stamp != nullptr)
      stamps[key] = *stamp;
    recency.push_back(browser.editPointer());
  }
};

OvArchiveBrowserManager::OvArchiveBrowserManager()
  : OvObject()
  , mRecord(std::make_unique<Record>())
{
  const char* const table[][2] = {{"k3z", ""},
                                  {"koz", ""},
                                  {"k3s", "Ov7zReaderPlugin"},
                                  {"7z", "Ov7zReaderPlugin"},
                                  {"k7z", "Ov7zReaderPlugin"},
                                  {"zip", "OvZipReader"}};
  for (const auto& row : table)
    registerArchiveExtension(row[0], row[1]);
}

OvArchiveBrowserManager::~OvArchiveBrowserManager()
{
  mRecord->extensions.clear();
  std::vector<OvBrowserPointer> dropped;
  {
    OvLock lock(mRecord->cacheLock);
    for (auto& entry : mRecord->cache)
      dropped.push_back(entry.second);
    mRecord->cache.clear();
    mRecord->stamps.clear();
    mRecord->recency.clear();
  }
  dropped.clear();
}

OvArchiveBrowserManager* OvArchiveBrowserManager::cast(OvObject* object)
{
  return dynamic_cast<OvArchiveBrowserManager*>(object);
}

// ---------------------------------------------------------------------------------------
// Extensions and plug-ins

bool OvArchiveBrowserManager::registerArchiveExtension(const std::string& extension, const std::string& pluginNames)
{
  const std::string key = lowerCase(extension);
  if (mRecord->extensions.count(key) != 0) {
    OvException::create("[OvArchiveBrowserManager]> The extension '" + extension + "' already registered.");
    return false;
  }
  mRecord->extensions[key].reset(new Record::Extension{pluginNames, {}});
  rebuildCandidates();
  return true;
}

bool OvArchiveBrowserManager::unregisterArchiveExtension(const std::string& extension)
{
  auto found = mRecord->extensions.find(lowerCase(extension));
  if (found == mRecord->extensions.end()) {
    OvException::create("[OvArchiveBrowserManager]> The extension '" + extension + "' isn't registered.");
    return false;
  }
  mRecord->extensions.erase(found);
  return true;
}

void OvArchiveBrowserManager::registerPlugin(OvArchiveBrowserPlugin* plugin)
{
  if (plugin == nullptr)
    return;
  mRecord->plugins.push_back(plugin);
  rebuildCandidates();
}

void OvArchiveBrowserManager::unregisterPlugin(OvArchiveBrowserPlugin* plugin)
{
  if (plugin == nullptr)
    return;
  std::vector<OvBrowserPointer> dropped;
  {
    OvLock lock(mRecord->cacheLock);
    const OvType& browserType = plugin->getBrowserType();
    std::vector<OvArchiveBrowserInterface*> served;
    for (OvArchiveBrowserInterface* browser : mRecord->recency)
      if (browser->isA(browserType))
        served.push_back(browser);
    for (OvArchiveBrowserInterface* browser : served)
      mRecord->drop(browser, dropped);
  }
  // The browsers' code may live in the plug-in's library: they end before it can go.
  dropped.clear();
  auto& plugins = mRecord->plugins;
  plugins.erase(std::remove(plugins.begin(), plugins.end(), plugin), plugins.end());
  rebuildCandidates();
}

void OvArchiveBrowserManager::rebuildCandidates()
{
  for (auto& entry : mRecord->extensions) {
    Record::Extension& extension = *entry.second;
    extension.candidates.clear();
    if (extension.pluginNames.empty()) {
      extension.candidates = mRecord->plugins;
      continue;
    }
    std::vector<std::string> names;
    splitString(extension.pluginNames, ",", names, false);
    for (OvArchiveBrowserPlugin* plugin : mRecord->plugins)
      if (std::find(names.begin(), names.end(), plugin->getModuleName()) != names.end())
        extension.candidates.push_back(plugin);
  }
}

// ---------------------------------------------------------------------------------------
// Browsers and their cache

OvArchiveBrowserManager::OvBrowserPointer OvArchiveBrowserManager::getBrowser(const OvURL& archive) const
{
  const std::string key = browserKey(archive);
  // Taken before the archive is read, so that a change made while it is read shows next time.
  Platform::OvFileStamp stamp;
  const bool isStamped = archive.checkScheme(OvURL::eFile) && Platform::getFileStamp(key, stamp);
  std::vector<OvBrowserPointer> dropped;
  {
    OvLock lock(mRecord->cacheLock);
    auto found = mRecord->cache.find(key);
    if (found != mRecord->cache.end()) {
      OvArchiveBrowserInterface* browser = found->second.editPointer();
      auto cachedStamp = mRecord->stamps.find(key);
      const bool isCurrent =
          cachedStamp == mRecord->stamps.end() ? !isStamped : isStamped && cachedStamp->second == stamp;
      if (isCurrent) {
        mRecord->recency.remove(browser);
        mRecord->recency.push_back(browser);
        return found->second;
      }
      // The archive was written again, or is gone, since its browser was made.
      mRecord->drop(browser, dropped);
    }
  }
  dropped.clear();
  if (archive.checkScheme(OvURL::eFile) && OvResource::existDirectory(archive))
    return OvBrowserPointer();
  auto extension = mRecord->extensions.find(lowerCase(archive.getExtension()));
  if (extension == mRecord->extensions.end())
    return OvBrowserPointer();
  for (OvArchiveBrowserPlugin* plugin : extension->second->candidates) {
    OvBrowserPointer browser(plugin->createBrowser(archive));
    if (browser && browser->isValid()) {
      mRecord->insert(key, browser, isStamped ? &stamp : nullptr);
      return browser;
    }
  }
  return OvBrowserPointer();
}

void OvArchiveBrowserManager::releaseBrowser(const OvURL& archive) const
{
  std::vector<OvBrowserPointer> dropped;
  OvLock lock(mRecord->cacheLock);
  auto found = mRecord->cache.find(browserKey(archive));
  if (found != mRecord->cache.end())
    mRecord->drop(found->second.editPointer(), dropped);
}

void OvArchiveBrowserManager::releaseBrowser(OvArchiveBrowserInterface* browser) const
{
  std::vector<OvBrowserPointer> dropped;
  OvLock lock(mRecord->cacheLock);
  const auto& recency = mRecord->recency;
  if (std::find(recency.begin(), recency.end(), browser) != recency.end())
    mRecord->drop(browser, dropped);
}

unsigned OvArchiveBrowserManager::getMaxNbBrowsers() const
{
  OvLock lock(mRecord->cacheLock);
  return mRecord->maxNbBrowsers;
}

void OvArchiveBrowserManager::setMaxNbBrowsers(unsigned maximum)
{
  std::vector<OvBrowserPointer> dropped;
  OvLock lock(mRecord->cacheLock);
  while (mRecord->recency.size() > maximum)
    mRecord->dropLeastRecentlyUsed(dropped);
  mRecord->maxNbBrowsers = maximum;
}

// ---------------------------------------------------------------------------------------
// Paths into archives

bool OvArchiveBrowserManager::isAnArchive(const OvURL& url) const
{
  // A local file is looked for in its path: read back as URL text, a '#' or a '?' of a folder
  // name would end the path early, and a query is no part of the file's name.
  const bool local = url.checkScheme(OvURL::eFile);
  const std::string text = local ? url.getPath() : url.toString();
  const std::string lowerText = lowerCase(text);
  for (const auto& extension : mRecord->extensions) {
    const std::string needle = "." + extension.first + "/";
    const std::string::size_type position = lowerText.find(needle);
    if (position == std::string::npos)
      continue;
    if (!local)
      return true;
    // A folder that merely bears an archive's extension is no archive.
    OvURL archive(url);
    archive.setPath(text.substr(0, position + needle.size() - 1));
    archive.setQuery(std::string());
    archive.setFragment(std::string());
    return !OvResourceInformation(archive).isDirectory();
  }
  return false;
}

OvArchiveBrowserManager::OvPathClass OvArchiveBrowserManager::classify(const OvURL& url, OvURL& archive,
                                                                       std::string& innerPath) const
{
  OvURL resolved = url;
  if (url.isRelative()) {
    // Against the archive folder made current, else the process's working directory.
    resolved = url.getAbsoluteURL(mRecord->storesCurrentDirectory ? mRecord->currentDirectory
                                                                  : OvResource::getCurrentDirectory());
  }
  const bool local = resolved.checkScheme(OvURL::eFile);
  const std::string text = local ? resolved.getLocalPath() : resolved.toString();
  std::vector<std::pair<std::string::const_iterator, std::string::const_iterator>> groups;
  const OvRegexp& expression = local ? localArchiveExpression() : urlArchiveExpression();
  if (expression.search(text, groups) < 0 || groups.size() < 3)
    return eNone;
  const OvURL candidate(std::string(groups[1].first, groups[1].second), local ? OvURL::eLocalPath : OvURL::eURL);
  OvBrowserPointer browser = getBrowser(candidate);
  if (!browser)
    return eNone;
  archive = candidate;
  innerPath.assign(groups[2].first, groups[2].second);
  const OvArchiveINode* node = browser->getRootNode().getNode(innerPath);
  if (node == nullptr)
    return eNone;
  return node->getType() == OvArchiveINode::eFile ? eFile : eFolder;
}

bool OvArchiveBrowserManager::splitArchivePath(const OvURL& url, OvURL& archive, std::string& innerPath)
{
  return classify(url, archive, innerPath) != eNone;
}

bool OvArchiveBrowserManager::existFile(const OvURL& url)
{
  OvURL archive;
  std::string innerPath;
  return classify(url, archive, innerPath) != eNone;
}

bool OvArchiveBrowserManager::isArchivePath(const OvURL& url)
{
  return existFile(url);
}

bool OvArchiveBrowserManager::existDirectory(const OvURL& url)
{
  OvURL archive;
  std::string innerPath;
  return classify(url, archive, innerPath) == eFolder;
}

std::streambuf* OvArchiveBrowserManager::openStreamOnFile(const OvURL& url)
{
  OvURL archive;
  std::string innerPath;
  if (classify(url, archive, innerPath) != eFile)
    return nullptr;
  OvBrowserPointer browser = getBrowser(archive);
  return browser ? browser->getStreamOnFile(innerPath) : nullptr;
}

void OvArchiveBrowserManager::listFiles(const OvURL& folder, std::vector<std::string>& names,
                                        const std::string& pattern, const char* exclusions)
{
  OvURL archive;
  std::string innerPath;
  if (classify(folder, archive, innerPath) != eFolder)
    return;
  OvBrowserPointer browser = getBrowser(archive);
  const OvArchiveINode* node = browser ? browser->getRootNode().getNode(innerPath) : nullptr;
  if (node == nullptr)
    return;
  std::vector<std::string> excluded;
  if (exclusions != nullptr)
    splitString(exclusions, ";", excluded, false);
  std::map<std::string, OvArchiveINode*> children;
  node->getChildren(children);
  for (const auto& child : children) {
    const std::string lowerName = lowerCase(child.first);
    if (!matchesPattern(lowerName, pattern))
      continue;
    if (std::any_of(excluded.begin(), excluded.end(),
                    [&lowerName](const std::string& exclusion) { return matchesPattern(lowerName, exclusion); }))
      continue;
    names.push_back(child.first);
  }
}

bool OvArchiveBrowserManager::getInformation(OvResourceInformation& information)
{
  OvURL archive;
  std::string innerPath;
  const OvPathClass pathClass = classify(information.getURL(), archive, innerPath);
  if (pathClass == eNone) {
    information.mIsValid = 0;
    return false;
  }
  information.mIsValid = 1;
  information.mIsReadable = 1;
  if (pathClass == eFolder) {
    information.mIsDirectory = 1;
    return true;
  }
  OvBrowserPointer browser = getBrowser(archive);
  const OvArchiveINode* node = browser ? browser->getRootNode().getNode(innerPath) : nullptr;
  if (node != nullptr && node->getPrivateData() != nullptr)
    information.mSize = node->getPrivateData()->getSize();
  return true;
}

// ---------------------------------------------------------------------------------------
// Current directory

bool OvArchiveBrowserManager::setCurrentDirectory(const OvURL& url)
{
  if (!existDirectory(url))
    return false;
  mRecord->currentDirectory = url;
  mRecord->storesCurrentDirectory = true;
  return true;
}

OvURL OvArchiveBrowserManager::getCurrentDirectory()
{
  return mRecord->storesCurrentDirectory ? mRecord->currentDirectory : OvURL();
}

void OvArchiveBrowserManager::resetCurrentDirectory()
{
  mRecord->storesCurrentDirectory = false;
}

bool OvArchiveBrowserManager::storesCurrentDirectory() const
{
  return mRecord->storesCurrentDirectory;
}

// ---------------------------------------------------------------------------------------
// Class registration

void OvArchiveBrowserManager::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  initializeSingleton();
}

void OvArchiveBrowserManager::finalizeClass()
{
  if (!leaveClassState())
    return;
  finalizeSingleton();
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvArchiveBrowserManager, "OvArchiveBrowserManager", OvObject, 0) {}

void OvArchiveBrowserManager::initializeSingleton()
{
  if (msInstance == nullptr)
    msInstance = new OvArchiveBrowserManager();
}

void OvArchiveBrowserManager::finalizeSingleton()
{
  if (msInstance != nullptr)
    msInstance->destroy();
  msInstance = nullptr;
}

} // namespace OvFoundation
