// Reads arbitrary text as a path or URL that may run through an archive and asks the archive
// browser manager everything it answers about such paths: whether it goes through an
// archive, where the archive ends and the inner path starts, whether it names a file or a
// folder, the folder's listing and the file's stream. One archive file exists on disk (its
// entries served from memory by a reader of the zip extension's module name), beside a folder
// whose name ends like an archive. Only a crash, a hang or a sanitizer report is a failure,
// plus the laws of the split: an inner path starts with the separator, and a path that splits
// names a file or a folder of that archive.
//
// Layout of an input: one byte choosing the form (bit 0: a URL, else a local path; bit 1: the
// text is taken relative to the folder of the archive), then the text.

#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvArchiveBrowserInterface.h"
#include "SystemPackage/OvArchiveBrowserManager.h"
#include "SystemPackage/OvArchiveBrowserPlugin.h"
#include "SystemPackage/OvArchiveFileNode.h"
#include "SystemPackage/OvArchiveFolderNode.h"
#include "SystemPackage/OvArchiveINode.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "ObjectPackage/OvURL.h"
#include "SystemPackage/OvMemoryBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace OvFoundation;

namespace {

class OvSilentHandler : public OvExceptionHandler
{
public:
  bool accept(OvException*) override { return false; }
};

std::string gArchive;

struct OvEntryData : OvArchiveINode::PrivateData
{
  explicit OvEntryData(const std::string& content)
    : mContent(content)
  {
  }
  uint64_t getSize() const override { return mContent.size(); }
  std::string mContent;
};

// The archive's entries, from memory: valid only for the one archive file.
class OvFuzzArchiveBrowser : public OvArchiveBrowserInterface
{
public:
  OvFuzzArchiveBrowser(const OvURL& url, const OvType& type)
    : OvArchiveBrowserInterface(url.toString())
    , mType(type)
  {
    mIsValid = url.checkScheme(OvURL::eFile) && url.getLocalPath() == gArchive;
    if (!mIsValid)
      return;
    const char* const entries[][2] = {
        {"a/b.txt", "bee"}, {"rel.2/c.txt", "sea"}, {"top.koa", ""}, {"x/y/z.k3a", "zed"}, {"x/inner.zip", "zip"}};
    for (const auto& entry : entries)
      editRootNode().addChild(entry[0], new OvEntryData(entry[1]));
  }

  const OvType& getObjectType() const override { return mType; }
  bool isValid() const override { return mIsValid; }

  std::streambuf* openStream(const OvArchiveFileNode* file) override
  {
    const auto* data = static_cast<const OvEntryData*>(file->getPrivateData());
    OvMemoryBuffer* buffer = new OvMemoryBuffer();
    buffer->sputn(data->mContent.data(), static_cast<std::streamsize>(data->mContent.size()));
    return buffer;
  }

protected:
  ~OvFuzzArchiveBrowser() override = default;

private:
  const OvType& mType;
  bool mIsValid = false;
};

class OvFuzzArchivePlugin : public OvArchiveBrowserPlugin
{
public:
  explicit OvFuzzArchivePlugin(const OvType& type)
    : OvArchiveBrowserPlugin("OvZipReader", OvVersion(1, 0, 0, 0), "OvZipReader")
    , mType(type)
  {
  }
  OvArchiveBrowserInterface* createBrowser(const OvURL& archive) override
  {
    return new OvFuzzArchiveBrowser(archive, mType);
  }
  const OvType& getBrowserType() const override { return mType; }

private:
  const OvType& mType;
};

void require(bool condition)
{
  if (!condition)
    std::abort();
}

std::string gFolder;

void removeFolder()
{
  std::remove(gArchive.c_str());
  rmdir((gFolder + "/folder.zip").c_str());
  rmdir((gFolder + "/data").c_str());
  rmdir(gFolder.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  OvException::setDefaultExceptionHandler(new OvSilentHandler);
  OvFoundationLibrary::initialize();
  std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-archive-path-fuzz-XXXXXX";
  if (mkdtemp(&pattern[0]) == nullptr)
    std::abort();
  gFolder = pattern;
  mkdir((gFolder + "/data").c_str(), 0700);
  mkdir((gFolder + "/folder.zip").c_str(), 0700);
  gArchive = gFolder + "/data/pack.zip";
  std::ofstream(gArchive, std::ios::binary).flush();
  std::atexit(&removeFolder);
  // Never ended: the manager holds the plug-in as long as the process runs.
  static OvType browserType("OvFuzzArchiveBrowser", OvArchiveBrowserInterface::msType, 0);
  OvArchiveBrowserManager::get().registerPlugin(new OvFuzzArchivePlugin(browserType));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  if (size == 0)
    return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 2) != 0)
    text = gFolder + "/" + text;
  const OvURL url(text, (data[0] & 1) != 0 ? OvURL::eURL : OvURL::eLocalPath);
  OvArchiveBrowserManager& manager = OvArchiveBrowserManager::get();
  manager.isAnArchive(url);
  OvURL archive;
  std::string innerPath;
  const bool split = manager.splitArchivePath(url, archive, innerPath);
  const bool file = manager.existFile(url);
  const bool folder = manager.existDirectory(url);
  require(split == file && split == manager.isArchivePath(url));
  require(!folder || split);
  if (split) {
    require(!innerPath.empty() && innerPath[0] == '/');
    require(archive.getLocalPath() == gArchive);
  }
  std::vector<std::string> names;
  manager.listFiles(url, names, "*.*", "koa;k3a");
  require(folder || names.empty());
  if (std::streambuf* stream = manager.openStreamOnFile(url)) {
    require(split && !folder);
    delete stream;
  }
  return 0;
}
