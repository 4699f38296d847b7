/*
 * Loads, looks up and ends plug-ins, held in two maps: one by file name that owns them and one by
 * plug-in name that merely points at them, so both must change together. loadAll() turns the
 * search directories and their filters into a list of libraries, opens the whole list and then
 * initializes the plug-ins found. Unloading takes a plug-in out of both maps before it ends.
 * initializeClass() creates the single manager, and finalizeClass() deletes it along with the
 * plug-ins it still holds.
 */
#include "SystemPackage/OvPluginManager.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformLibrary.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvPlugin.h"
#include "SystemPackage/OvProcessFunctions.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvStaticPluginDescriptor.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace OvFoundation {

OvPluginManager* OvPluginManager::msInstance = nullptr;
bool OvPluginManager::msIsClassInitialized = false;
std::vector<OvStaticPluginDescriptor*>* OvPluginManager::msStaticPluginsList = nullptr;

namespace {

const std::string cAllFiles = "*.*";
const std::string cLibrarySuffix = ".so";

// Symbolic links and "." or ".." steps resolved, so that a path cannot leave a directory
// while still seeming to lie in it.
std::filesystem::path canonicalFolder(const std::string& path)
{
  // The weak form accepts a path whose last parts do not exist, and the error code replaces an
  // exception. A failure comes back as an empty path, which callers must refuse.
  std::error_code error;
  std::filesystem::path result = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
  if (error)
    return std::filesystem::path();
  // A trailing separator would leave an empty last element and break the comparison.
  if (!result.has_filename() && result.has_parent_path() && result != result.root_path())
    result = result.parent_path();
  return result;
}

} // namespace

OvPluginManager::OvPluginManager()
  : mUnloading(false)
{
}

OvPluginManager::~OvPluginManager()
{
  unloadAll();
  mSearchDirectories.clear();
  mPluginsByFile.clear();
  mPluginsByName.clear();
}

// ---------------------------------------------------------------------------------------
// Search directories

void OvPluginManager::addPath(const OvURL& directory, const std::string& pattern, const std::string& exclusions)
{
  // An empty filter list stands for every file, so "*.*" without exclusions is never stored as a
  // filter.
  const bool everyFile = pattern == cAllFiles && exclusions.empty();
  auto entry = std::find_if(mSearchDirectories.begin(), mSearchDirectories.end(),
                            [&directory](const OvSearchDirectory& d) { return d.directory == directory; });
  if (entry == mSearchDirectories.end()) {
    OvSearchDirectory added;
    added.directory = directory;
    if (!everyFile)
      added.filters.emplace_back(pattern, exclusions);
    mSearchDirectories.push_back(added);
    // Reached just when the directory is new to the list; a further filter for a listed directory
    // does not repeat it in the variable.
    addPathToEnvironmentVariable(directory);
    return;
  }
  if (everyFile) {
    entry->filters.clear();
    return;
  }
  // The directory already lists every file, so a narrower filter would add nothing and would turn
  // the open entry into a restricted one.
  if (entry->filters.empty())
    return;
  auto filter = std::find_if(entry->filters.begin(), entry->filters.end(),
                             [&pattern](const OvFilter& f) { return f.first == pattern; });
  if (filter == entry->filters.end()) {
    entry->filters.emplace_back(pattern, exclusions);
    return;
  }
  if (exclusions.empty())
    return;
  // Exclusions add up in the ";" form that OvResource::listFiles() splits: "*.tmp" followed by
  // "*.bak" gives "*.tmp;*.bak".
  if (filter->second.empty())
    filter->second = exclusions;
  else
    filter->second += ";" + exclusions;
}

bool OvPluginManager::removePath(const OvURL& directory, const std::string& pattern)
{
  auto entry = std::find_if(mSearchDirectories.begin(), mSearchDirectories.end(),
                            [&directory](const OvSearchDirectory& d) { return d.directory == directory; });
  if (entry == mSearchDirectories.end())
    return false;
  // An empty pattern removes the directory with all its filters.
  if (pattern.empty()) {
    mSearchDirectories.erase(entry);
    return true;
  }
  // Without filters the entry means every file, so "*.*" is the one pattern that matches it.
  if (entry->filters.empty()) {
    if (pattern != cAllFiles)
      return false;
    mSearchDirectories.erase(entry);
    return true;
  }
  auto filter = std::find_if(entry->filters.begin(), entry->filters.end(),
                             [&pattern](const OvFilter& f) { return f.first == pattern; });
  if (filter == entry->filters.end())
    return false;
  entry->filters.erase(filter);
  // The entry must go with its last filter, because an empty list would now mean every file.
  if (entry->filters.empty())
    mSearchDirectories.erase(entry);
  return true;
}

void OvPluginManager::removeAllPathes()
{
  mSearchDirectories.clear();
}

void OvPluginManager::addPathToEnvironmentVariable(const OvURL& directory)
{
  std::string path = directory.getLocalPath();
  if (path.empty())
    return;
  // Made absolute so that the entry keeps its meaning when the working directory changes.
  // getCurrentDirectory() ends in a separator, so the two parts join directly.
  if (path.front() != '/')
    path = OvResource::getCurrentDirectory().getLocalPath() + path;
  // Only the loader's variable: on this system "PATH" finds programs, not libraries, and a
  // plug-in folder in front of it would let its files stand in for system commands.
  appendEnvironmentVariable("LD_LIBRARY_PATH", path, false);
}

bool OvPluginManager::isSearchDirectory(const OvURL& directory) const
{
  const std::filesystem::path folder = canonicalFolder(directory.getLocalPath());
  // Refused here because a search directory that cannot be resolved is empty too and would compare
  // equal.
  if (folder.empty())
    return false;
  for (const OvSearchDirectory& entry : mSearchDirectories) {
    std::string local = entry.directory.getLocalPath();
    if (!local.empty() && local.front() != '/')
      local = OvResource::getCurrentDirectory().getLocalPath() + local;
    // Both sides are resolved, so "/opt/a/../b" matches "/opt/b". A subdirectory of a search
    // directory does not match.
    if (canonicalFolder(local) == folder)
      return true;
  }
  return false;
}

bool OvPluginManager::isAllowedLibrary(const OvURL& library) const
{
  // The name must be longer than the suffix: "x.so" passes, while ".so" and "x.so.1" fail.
  const std::string fileName = library.getFileName(true);
  if (fileName.size() <= cLibrarySuffix.size() ||
      fileName.compare(fileName.size() - cLibrarySuffix.size(), cLibrarySuffix.size(), cLibrarySuffix) != 0)
    return false;
  std::string local = library.getLocalPath();
  if (local.empty())
    return false;
  if (local.front() != '/')
    local = OvResource::getCurrentDirectory().getLocalPath() + local;
  // The whole file path is resolved, not just its folder, so a link inside a search directory is
  // judged by where its target lies.
  const std::filesystem::path file = canonicalFolder(local);
  if (file.empty() || !file.has_parent_path())
    return false;
  OvURL folder;
  folder.fromLocalPath(file.parent_path().string() + "/");
  return isSearchDirectory(folder);
}

// ---------------------------------------------------------------------------------------
// Loading

bool OvPluginManager::initializePlugin(const OvURL& library, OvPlugin& plugin)
{
  // A plug-in of the same file name loaded earlier (from another directory of the same list)
  // ends first, as load() ends it before it opens the file.
  unload(library);
  const int32_t result = plugin.initialize();
  if (result == OvPlugin::eInitialized) {
    // From here the file map owns the plug-in.
    mPluginsByFile[library.getFileName(true)].reset(&plugin);
    // A later plug-in of the same name takes over this entry; the earlier one stays loaded and can
    // still be found by its file.
    mPluginsByName[plugin.getName()] = &plugin;
    return true;
  }
  const std::string tail =
      result == OvPlugin::eUnknownError ? "' - Unknown error." : "' - Should never happen, contact the orvelin team.";
  OvException::create("OvPluginManager::initializePlugin() : Failed to initialize '" + plugin.getName() + tail);
  // No map owns the plug-in yet, so it has to be ended here, after its name has gone into the
  // message.
  plugin.destroy();
  return false;
}

unsigned OvPluginManager::internalLoad(const std::vector<OvURL>& libraries)
{
  // Every library's load-time code runs before the first plug-in of the list is initialised.
  std::vector<OvPlugin*> plugins;
  // Kept parallel to libraries, with null for a library that gave no plug-in, so that an index
  // pairs a plug-in with its file.
  plugins.reserve(libraries.size());
  for (const OvURL& library : libraries)
    plugins.push_back(internalLoad(library));
  unsigned initialized = 0;
  for (size_t index = 0; index < plugins.size(); ++index) {
    if (plugins[index] != nullptr && initializePlugin(libraries[index], *plugins[index]))
      ++initialized;
  }
  return initialized;
}

bool OvPluginManager::load(const OvURL& library)
{
  OvPlugin* plugin = internalLoad(library);
  if (plugin == nullptr)
    return false;
  return initializePlugin(library, *plugin);
}

unsigned OvPluginManager::load(const OvURL& directory, const std::string& pattern, const char* exclusions)
{
  std::vector<OvURL> files;
  OvResource::listFiles(directory, files, pattern, exclusions);
  return internalLoad(files);
}

unsigned OvPluginManager::loadAll()
{
  std::vector<OvURL> files;
  for (const OvSearchDirectory& entry : mSearchDirectories) {
    if (entry.filters.empty()) {
      OvResource::listFiles(entry.directory, files, cAllFiles, nullptr);
      continue;
    }
    for (const OvFilter& filter : entry.filters)
      OvResource::listFiles(entry.directory, files, filter.first,
                            filter.second.empty() ? nullptr : filter.second.c_str());
  }
  // One file can match two filters, as "x_d.so" matches "*.so" and "*_d.so". Loaded twice, it
  // would be initialized, ended and initialized again. The first place in the list is kept.
  std::vector<OvURL> unique;
  for (const OvURL& file : files) {
    if (std::find(unique.begin(), unique.end(), file) == unique.end())
      unique.push_back(file);
  }
  return internalLoad(unique);
}

bool OvPluginManager::reload(const OvURL& library)
{
  // A library that is not loaded is refused. If the load after the unload fails, the plug-in stays
  // unloaded.
  if (!unload(library))
    return false;
  return load(library);
}

// ---------------------------------------------------------------------------------------
// Unloading

bool OvPluginManager::unload(const OvURL& library)
{
  auto byFile = mPluginsByFile.find(library.getFileName(true));
  if (byFile == mPluginsByFile.end())
    return false;
  // Ownership moves to a local first, so that erasing the map entry does not end the plug-in while
  // its name is still needed below.
  OvDestroyingPointer<OvPlugin> plugin = std::move(byFile->second);
  mPluginsByFile.erase(byFile);
  // The name may meanwhile stand for a later plug-in of another file; that entry stays.
  auto byName = mPluginsByName.find(plugin->getName());
  if (byName != mPluginsByName.end() && byName->second == plugin.get())
    mPluginsByName.erase(byName);
  // Ended after both entries are gone, so a lookup made by its ending code no longer finds it.
  plugin.reset();
  return true;
}

void OvPluginManager::unloadAll()
{
  // The ending code of a plug-in may call back into this method; the nested call does nothing.
  if (mUnloading)
    return;
  mUnloading = true;

  // Ownership is regrouped by module name because the dependency sort works on names alone.
  std::map<std::string, OvDestroyingPointer<OvPlugin>> byModule;
  std::vector<std::string> names;
  // Plug-ins that share a module name with an earlier one: ended after the others, in
  // file-name order, so that each plug-in still ends exactly once.
  std::vector<OvDestroyingPointer<OvPlugin>> sharingModule;
  for (auto& entry : mPluginsByFile) {
    const std::string module = entry.second->getModuleName();
    if (byModule.count(module) != 0) {
      OvError::create("OvPluginManager::unloadAll() : More than one plugins are defined in a same module - Check "
                      "your plugin constructors parameters to resolve this problem !",
                      OvError::eFatal);
      sharingModule.push_back(std::move(entry.second));
      continue;
    }
    byModule[module] = std::move(entry.second);
    names.push_back(module);
  }
  // Emptied before the first plug-in ends, so lookups made meanwhile return null instead of a
  // plug-in that may be gone.
  mPluginsByFile.clear();
  mPluginsByName.clear();

  OvModuleManager::get().sortModulesByDependencies(names);
  for (const std::string& name : names) {
    auto found = byModule.find(name);
    if (found != byModule.end())
      found->second.reset();
  }
  for (OvDestroyingPointer<OvPlugin>& plugin : sharingModule)
    plugin.reset();

  // Drops whatever was registered while the plug-ins were ending, with mUnloading still set
  // against a nested call.
  mPluginsByFile.clear();
  mPluginsByName.clear();
  mUnloading = false;
}

// ---------------------------------------------------------------------------------------
// Lookups

OvPlugin* OvPluginManager::getPlugin(const std::string& name) const
{
  auto found = mPluginsByName.find(name);
  return found != mPluginsByName.end() ? found->second : nullptr;
}

OvPlugin* OvPluginManager::getPlugin(const OvURL& library) const
{
  // The directory part is ignored: two URLs with the same file name find the same plug-in.
  auto found = mPluginsByFile.find(library.getFileName(true));
  return found != mPluginsByFile.end() ? found->second.get() : nullptr;
}

OvPlugin* OvPluginManager::getPlugin(unsigned index) const
{
  if (index >= mPluginsByFile.size())
    return nullptr;
  // The index follows file-name order, so it can name another plug-in after a load or unload.
  auto found = mPluginsByFile.begin();
  std::advance(found, index);
  return found->second.get();
}

// ---------------------------------------------------------------------------------------
// Plug-ins linked into the program

void OvPluginManager::addStaticPluginDescriptor(OvStaticPluginDescriptor* descriptor)
{
  // Created on first use. The pointer is null before any constructor of a static object runs, so
  // descriptors may register from such constructors in any order.
  if (msStaticPluginsList == nullptr)
    msStaticPluginsList = new std::vector<OvStaticPluginDescriptor*>();
  if (std::find(msStaticPluginsList->begin(), msStaticPluginsList->end(), descriptor) != msStaticPluginsList->end())
    return;
  msStaticPluginsList->push_back(descriptor);
}

bool OvPluginManager::staticLoad(const std::string&)
{
  return false;
}

bool OvPluginManager::staticReload(const std::string&)
{
  return false;
}

bool OvPluginManager::staticUnload(const std::string&)
{
  return false;
}

// ---------------------------------------------------------------------------------------
// Class registration

void OvPluginManager::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeSingleton();
}

void OvPluginManager::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeSingleton();
}

void OvPluginManager::initializeSingleton()
{
  if (msInstance == nullptr)
    msInstance = new OvPluginManager();
}

void OvPluginManager::finalizeSingleton()
{
  // The pointer is cleared after the delete, so it still names the manager while the destructor
  // ends the plug-ins.
  delete msInstance;
  msInstance = nullptr;
}

} // namespace OvFoundation
