/*
 * Serves the archive browser code with archives held in a map instead of real archive data. The
 * fixture starts the foundation library, owns the map and registers plugins; a plugin asked for an
 * archive counts the request and builds a browser, which copies the entries out of the map into
 * its own node tree. Opening a file node then copies its content into a new memory buffer. Plugins
 * refer to the fixture's map and type object and browsers to the type object, so TearDown lets go
 * of the plugins before it deletes the type.
 */
#pragma once

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"
#include "SystemPackage/OvArchiveBrowserInterface.h"
#include "SystemPackage/OvArchiveBrowserManager.h"
#include "SystemPackage/OvArchiveBrowserPlugin.h"
#include "SystemPackage/OvArchiveFileNode.h"
#include "SystemPackage/OvArchiveFolderNode.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "ObjectPackage/OvURL.h"
#include "SystemPackage/OvMemoryBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace OvFoundation {
namespace Testing {

// Archives that exist only in memory: each maps an archive's local path (or URL text) to its
// files (path inside the archive, content); folders are those the paths run through.
class OvMemoryArchives
{
public:
  typedef std::map<std::string, std::string> OvEntries;

  // Adding under a key already present replaces the whole archive. Browsers built earlier keep the
  // contents they copied.
  void add(const std::string& archive, const OvEntries& entries)
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mArchives[archive] = entries;
  }

  // Hands out a copy made under the lock, so the caller can walk the entries while another thread
  // adds archives. For an unknown key, entries is left as it was.
  bool find(const std::string& archive, OvEntries& entries) const
  {
    std::lock_guard<std::mutex> lock(mMutex);
    auto found = mArchives.find(archive);
    if (found == mArchives.end())
      return false;
    entries = found->second;
    return true;
  }

private:
  mutable std::mutex mMutex;
  std::map<std::string, OvEntries> mArchives;
};

class OvMemoryArchiveBrowser : public OvArchiveBrowserInterface
{
public:
  // Content attached to one file node. It is a copy, so the node stays readable whatever happens
  // to the map later.
  struct OvEntryData : OvArchiveINode::PrivateData
  {
    explicit OvEntryData(const std::string& content)
      : mContent(content)
    {
    }
    uint64_t getSize() const override { return mContent.size(); }
    std::string mContent;
  };

  OvMemoryArchiveBrowser(const OvMemoryArchives& archives, const OvURL& url, const OvType& type)
    : OvArchiveBrowserInterface(url.toString())
    , mType(type)
  {
    OvMemoryArchives::OvEntries entries;
    // Same rule as in the plugin's createBrowser: a file URL is known by its local path, any other
    // by its full text. If the two differed, requests would be counted under another key than the
    // one looked up.
    const std::string key = url.checkScheme(OvURL::eFile) ? url.getLocalPath() : url.toString();
    // An unknown key leaves entries empty, so the browser still gets built, without children, and
    // reports itself invalid.
    mIsValid = archives.find(key, entries);
    for (const auto& entry : entries)
      editRootNode().addChild(entry.first, new OvEntryData(entry.second));
    ++msNbAlive;
  }

  const OvType& getObjectType() const override { return mType; }
  bool isValid() const override { return mIsValid; }

  std::streambuf* openStream(const OvArchiveFileNode* file) override
  {
    if (mFailOpen)
      return nullptr;
    // The cast is unchecked: it holds for the nodes the constructor added, all of which carry an
    // OvEntryData.
    const auto* data = static_cast<const OvEntryData*>(file->getPrivateData());
    OvMemoryBuffer* buffer = new OvMemoryBuffer();
    // Written by length, so zero bytes inside the content are kept.
    buffer->sputn(data->mContent.data(), static_cast<std::streamsize>(data->mContent.size()));
    // Left at the end on purpose: the browser interface rewinds it.
    return buffer;
  }

  void setFailOpen(bool fail) { mFailOpen = fail; }
  using OvArchiveBrowserInterface::editRootNode;
  using OvArchiveBrowserInterface::setLastError;

  // Shared by all tests of the program and not reset by the fixture. Atomic, so browsers may come
  // and go on several threads.
  static inline std::atomic<int> msNbAlive{0};

protected:
  ~OvMemoryArchiveBrowser() override { --msNbAlive; }

private:
  const OvType& mType;
  bool mIsValid = false;
  bool mFailOpen = false;
};

// A reader linked into the test program; counts, per archive key, the browsers it was asked for.
class OvMemoryArchivePlugin : public OvArchiveBrowserPlugin
{
public:
  OvMemoryArchivePlugin(const std::string& moduleName, const OvMemoryArchives& archives, const OvType& browserType)
    : OvArchiveBrowserPlugin(moduleName, OvVersion(1, 0, 0, 0), moduleName)
    , mArchives(archives)
    , mBrowserType(browserType)
  {
  }

  // Creates a browser even for an unknown archive; that one answers false to isValid. The lock
  // covers the counting only and is released before the browser's constructor locks the map.
  OvArchiveBrowserInterface* createBrowser(const OvURL& archive) override
  {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      ++mRequests[archive.checkScheme(OvURL::eFile) ? archive.getLocalPath() : archive.toString()];
      ++mNbRequests;
    }
    return new OvMemoryArchiveBrowser(mArchives, archive, mBrowserType);
  }

  const OvType& getBrowserType() const override { return mBrowserType; }

  int getNbRequests(const std::string& key) const
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Looked up with find, so asking about a key that was never requested gives 0 and adds
    // nothing.
    auto found = mRequests.find(key);
    return found == mRequests.end() ? 0 : found->second;
  }
  int getNbRequests() const
  {
    std::lock_guard<std::mutex> lock(mMutex);
    return mNbRequests;
  }

protected:
  ~OvMemoryArchivePlugin() override = default;

private:
  const OvMemoryArchives& mArchives;
  const OvType& mBrowserType;
  mutable std::mutex mMutex;
  std::map<std::string, int> mRequests;
  int mNbRequests = 0;
};

// The whole foundation started, a fresh working folder under /tmp, the reports collected,
// and in-memory archives served by readers of any module name.
class OvArchiveFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ::testing::internal::CaptureStdout();
    OvFoundationLibrary::initialize();
    ::testing::internal::GetCapturedStdout();
    mReports.install(1000);

    // If the folder can't be created, SetUp returns here and the test body is skipped, but
    // TearDown still runs: the plugin list is then empty and mBrowserType null, which delete
    // accepts.
    ASSERT_NO_FATAL_FAILURE(mFolder.create("OvArchiveTest-"));
    mFolder.enter();
    mBrowserType = new OvType("OvMemoryArchiveBrowser", OvArchiveBrowserInterface::msType, 0);
  }

  void TearDown() override
  {
    for (OvMemoryArchivePlugin* plugin : mPlugins) {
      // Unregistered before it is destroyed, so that the manager is not left with a dead plugin,
      // and while the library is still running.
      OvArchiveBrowserManager::get().unregisterPlugin(plugin);
      plugin->destroy();
    }
    mPlugins.clear();
    mReports.uninstall();
    OvFoundationLibrary::finalize();
    delete mBrowserType;
    mFolder.remove();
  }

  OvMemoryArchivePlugin* addPlugin(const std::string& moduleName)
  {
    OvMemoryArchivePlugin* plugin = new OvMemoryArchivePlugin(moduleName, mArchives, *mBrowserType);
    mPlugins.push_back(plugin);
    OvArchiveBrowserManager::get().registerPlugin(plugin);
    return plugin;
  }

  // The archive file exists on disk (empty); its entries live in memory.
  std::string addArchive(const std::string& relative, const OvMemoryArchives::OvEntries& entries)
  {
    const std::string archive = path(relative);
    std::filesystem::create_directories(std::filesystem::path(archive).parent_path());
    std::ofstream(archive, std::ios::binary).flush();
    // Stored under the same absolute path that url() is built from, which is how a browser finds
    // it.
    mArchives.add(archive, entries);
    return archive;
  }

  std::vector<std::string> takeReports() { return mReports.take(); }

  std::string path(const std::string& relative) const { return (mFolder.getPath() / relative).string(); }
  OvURL url(const std::string& relative) const { return OvURL(path(relative), OvURL::eLocalPath); }

  // Reads from the current position and consumes the buffer, so a second call returns an empty
  // string. The buffer must not be null, which openStream returns after setFailOpen(true).
  static std::string readAll(std::streambuf* buffer)
  {
    std::string text;
    // Kept as an int: a 0xFF byte arrives as 255 and is not taken for the end of the data, as it
    // could be in a char.
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc())
      text.push_back(static_cast<char>(c));
    return text;
  }

  OvMemoryArchives mArchives;
  std::vector<OvMemoryArchivePlugin*> mPlugins;
  OvType* mBrowserType = nullptr;
  OvTemporaryFolder mFolder;
  OvReportCollector mReports;
};

} // namespace Testing
} // namespace OvFoundation
