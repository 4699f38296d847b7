#pragma once

#include "ObjectPackage/OvDestroyingPointer.h"
#include "OvFoundationExport.h"
#include "ObjectPackage/OvURL.h"

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace OvFoundation {

class OvPlugin;
class OvStaticPluginDescriptor;

// Loads plug-in libraries from its search directories, initialises them, indexes the live
// ones by library file name and by plug-in name, and unloads them dependents first.
// Only files ending in ".so" that lie directly in a search directory are ever opened.
// No lock: one thread at a time.
class OV_FOUNDATION_API OvPluginManager
{
public:
  // A file pattern and its ";"-separated excluded patterns.
  typedef std::pair<std::string, std::string> OvFilter;
  // An empty filter list takes every file of the directory.
  struct OvSearchDirectory
  {
    OvURL directory;
    std::list<OvFilter> filters;
  };

  static OvPluginManager& get() { return *msInstance; }

  void addPath(const OvURL& directory, const std::string& pattern = "*.*", const std::string& exclusions = "");
  bool removePath(const OvURL& directory, const std::string& pattern);
  void removeAllPathes();
  const std::list<OvSearchDirectory>& getPathes() const { return mSearchDirectories; }

  bool load(const OvURL& library);
  unsigned load(const OvURL& directory, const std::string& pattern, const char* exclusions);
  unsigned loadAll();
  bool reload(const OvURL& library);
  bool unload(const OvURL& library);
  void unloadAll();

  OvPlugin* getPlugin(const std::string& name) const;
  OvPlugin* getPlugin(const OvURL& library) const;
  OvPlugin* getPlugin(unsigned index) const;
  unsigned getNbPlugins() const { return static_cast<unsigned>(mPluginsByFile.size()); }

  static void addStaticPluginDescriptor(OvStaticPluginDescriptor* descriptor);
  bool staticLoad(const std::string& name);
  bool staticReload(const std::string& name);
  bool staticUnload(const std::string& name);

  static void initializeClass();
  static void finalizeClass();

  static OvPluginManager* msInstance;

protected:
  OvPluginManager();
  virtual ~OvPluginManager();

  bool initializePlugin(const OvURL& library, OvPlugin& plugin);
  OvPlugin* internalLoad(const OvURL& library);
  unsigned internalLoad(const std::vector<OvURL>& libraries);

  // True when the file ends in ".so" and its folder is one of the search directories.
  bool isAllowedLibrary(const OvURL& library) const;
  bool isSearchDirectory(const OvURL& directory) const;

  static bool msIsClassInitialized;
  static std::vector<OvStaticPluginDescriptor*>* msStaticPluginsList;

private:
  OvPluginManager(const OvPluginManager&) = delete;
  OvPluginManager& operator=(const OvPluginManager&) = delete;

  void addPathToEnvironmentVariable(const OvURL& directory);

  static void initializeSingleton();
  static void finalizeSingleton();

  // The owner of every plug-in, by library file name; the map by name points to the same ones.
  std::map<std::string, OvDestroyingPointer<OvPlugin>> mPluginsByFile;
  std::map<std::string, OvPlugin*> mPluginsByName;
  std::list<OvSearchDirectory> mSearchDirectories;
  bool mUnloading;
};

} // namespace OvFoundation
