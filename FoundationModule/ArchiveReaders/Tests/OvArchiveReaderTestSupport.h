#pragma once

#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvStream.h"
#include "StreamPackage/Tests/OvLinkedObject.h"
#include "SystemPackage/OvArchiveBrowserInterface.h"
#include "SystemPackage/OvArchiveBrowserManager.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace OvFoundation {
namespace Testing {

// The folder the plug-in manager loads the readers from.
const std::string cReaderFolder = OV_ARCHIVE_READER_FOLDER;

// One entry of an archive to write: a name ending in "/" is a folder.
struct OvArchiveEntry
{
  std::string mName;
  std::string mContent;
};
typedef std::vector<OvArchiveEntry> OvArchiveEntries;

enum class OvArchiveFormat
{
  eZip,
  e7z
};

// The first executable of that name in the absolute folders of PATH, or empty.
std::string findProgram(const std::string& name);
bool has7zProgram();

// Runs a program without a shell in `folder`, its input read from `input` (none when empty),
// its output and messages dropped; its exit status, or -1 when it did not run.
int runProgram(const std::string& folder, const std::vector<std::string>& arguments,
               const std::string& input = std::string());

// Each of the readers' tests: the foundation started with both readers loaded (by the test
// environment), a fresh folder under /tmp, and the reports made meanwhile.
class OvArchiveReaderFixture : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  std::string path(const std::string& relative) const { return (mFolder.getPath() / relative).string(); }
  OvURL url(const std::string& relative) const { return OvURL(path(relative), OvURL::eLocalPath); }
  static OvURL local(const std::string& path) { return OvURL(path, OvURL::eLocalPath); }

  // Labels of the reports since the last call, oldest first.
  std::vector<std::string> takeReports() { return mReports.take(); }
  static std::string readAll(std::streambuf* buffer);
  // The bytes of the entry read through the resources, or "<none>" when it does not open.
  static std::string readResource(const OvURL& url);
  static void writeFile(const std::string& path, const std::string& bytes);
  static std::string readFile(const std::string& path);

  // The bytes of an object file holding the objects (name, value and, when not empty, the
  // URL of the file holding the object's contents), saved through the IO manager.
  struct OvObjectDescription
  {
    std::string mName;
    int mValue;
    std::string mURL;
  };
  std::string objectFile(const std::string& name, const std::vector<OvObjectDescription>& objects);
  // The values of the objects loaded from the URL; `id` receives the IO manager's answer.
  std::vector<int> loadValues(const OvURL& url, int& id);

  // The archive at `relative` in the format's own way: libzip for zip, the 7z program for 7z.
  // False, with a test failure, when it could not be written.
  bool writeArchive(OvArchiveFormat format, const std::string& relative, const OvArchiveEntries& entries);
  bool writeZip(const std::string& archive, const OvArchiveEntries& entries, bool stored = false);
  // `switches` go to "7z a" before the entries ("-mx0" stores them as they are).
  bool write7z(const std::string& archive, const OvArchiveEntries& entries,
               const std::vector<std::string>& switches = {});

  // Empties the archive browser manager's cache, as a fresh process would find it.
  static void dropBrowsers();

  OvTemporaryFolder mFolder;
  OvReportCollector mReports;
  unsigned mNbScratchFolders = 0;
};

// A test over one archive format, given by the parameter (its mFormat, and mExtension, the
// archive files' extension); a 7z case is skipped where the 7z program is not installed.
template <class Format>
class OvArchiveFormatTest : public OvArchiveReaderFixture, public ::testing::WithParamInterface<Format>
{
protected:
  void SetUp() override
  {
    OvArchiveReaderFixture::SetUp();
    if (this->GetParam().mFormat == OvArchiveFormat::e7z && !has7zProgram())
      GTEST_SKIP() << "the 7z program is not installed";
  }

  // The archive file of that base name in the format.
  std::string name(const std::string& base) const { return base + "." + this->GetParam().mExtension; }
};

} // namespace Testing
} // namespace OvFoundation
