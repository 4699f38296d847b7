#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvFoundationExport.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvRCPointer.h"
#include "SystemPackage/OvArchiveBrowserInterface.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace OvFoundation {

class OvArchiveBrowserPlugin;
class OvResourceInformation;
class OvType;
class OvURL;

// Lets every part of the engine treat an archive file as a folder: "pack.zip/models/tree.koa"
// names the entry models/tree.koa of pack.zip. Archive extensions are tied to reader plug-ins
// by module name; the browsers they open are cached, the most recently used kept, up to a
// bound. The cache is guarded by its own lock, so resources may be opened from any thread;
// the extension table and the plug-in list are changed only while nothing else uses them.
class OV_FOUNDATION_API OvArchiveBrowserManager : public OvObject
{
  friend class OvFoundationLibrary;

public:
  typedef OvRCPointer<OvArchiveBrowserInterface> OvBrowserPointer;

  // Valid between initializeClass() and finalizeClass().
  static OvArchiveBrowserManager& get() { return *msInstance; }
  static OvArchiveBrowserManager* cast(OvObject* object);

  // The extension is compared in lower case. `pluginNames`: module names separated by ",",
  // empty for every registered plug-in.
  bool registerArchiveExtension(const std::string& extension, const std::string& pluginNames);
  bool unregisterArchiveExtension(const std::string& extension);
  // The plug-in is not owned; registering it twice makes it a candidate twice.
  void registerPlugin(OvArchiveBrowserPlugin* plugin);
  // Also drops the cached browsers of the plug-in's browser type.
  void unregisterPlugin(OvArchiveBrowserPlugin* plugin);

  // The cached browser of the archive, or a new one from the first candidate reader that
  // opens it; null when none does or the URL names a folder.
  OvBrowserPointer getBrowser(const OvURL& archive) const;
  void releaseBrowser(const OvURL& archive) const;
  void releaseBrowser(OvArchiveBrowserInterface* browser) const;
  unsigned getMaxNbBrowsers() const;
  // 0 caches nothing.
  void setMaxNbBrowsers(unsigned maximum);

  // Whether the URL goes through an archive file: a registered extension followed by "/".
  // An archive file itself, with nothing after it, is not.
  bool isAnArchive(const OvURL& url) const;
  // True when the URL names a file or a folder inside an archive; `archive` and `innerPath`
  // (starting with the separator) are then the archive and the path inside it.
  bool splitArchivePath(const OvURL& url, OvURL& archive, std::string& innerPath);
  bool existFile(const OvURL& url);
  bool isArchivePath(const OvURL& url);
  bool existDirectory(const OvURL& url);
  // A new stream buffer on a file inside an archive, owned by the caller; null otherwise.
  std::streambuf* openStreamOnFile(const OvURL& url);
  // Appends the names of the entries of a folder inside an archive that end in the
  // pattern's text after its first character ("*.koa"; "*.*" takes every entry), case
  // ignored; entries that end in one of the ";"-separated exclusions are left out.
  void listFiles(const OvURL& folder, std::vector<std::string>& names, const std::string& pattern,
                 const char* exclusions);
  // Fills the flags and size of an entry inside an archive; false, with the valid flag
  // cleared, for anything else.
  bool getInformation(OvResourceInformation& information);

  // A folder inside an archive as the base of relative URLs.
  bool setCurrentDirectory(const OvURL& url);
  OvURL getCurrentDirectory();
  void resetCurrentDirectory();
  bool storesCurrentDirectory() const;

  static OvArchiveBrowserManager* msInstance;
  OV_CLASS_REGISTRATION(OvArchiveBrowserManager)

protected:
  OvArchiveBrowserManager();
  ~OvArchiveBrowserManager() override;

private:
  OvArchiveBrowserManager(const OvArchiveBrowserManager&) = delete;
  OvArchiveBrowserManager& operator=(const OvArchiveBrowserManager&) = delete;

  enum OvPathClass
  {
    eNone = 0,
    eFile = 1,
    eFolder = 2
  };
  OvPathClass classify(const OvURL& url, OvURL& archive, std::string& innerPath) const;
  void rebuildCandidates();

  static void initializeSingleton();
  static void finalizeSingleton();

  struct Record;
  std::unique_ptr<Record> mRecord;
};

} // namespace OvFoundation
