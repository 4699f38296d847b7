#include "ArchiveReaders/OvZipReader/OvZipArchiveBrowser.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvMemoryBuffer.h"
#include "SystemPackage/OvArchiveFileNode.h"
#include "SystemPackage/OvArchiveFolderNode.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <streambuf>
#include <string>
#include <vector>

namespace OvFoundation {

namespace {

// Entries are read in blocks of this many bytes, so that a declared size never decides an
// allocation by itself.
const std::size_t cBlockSize = 64 * 1024;

// The most a memory buffer holds: it stops growing at 2 GiB.
const uint64_t cLargestEntry = uint64_t(1) << 31;

struct OvZipEntryData : OvArchiveINode::PrivateData
{
  OvZipEntryData(zip_uint64_t index, const std::string& name, uint64_t size)
    : mIndex(index)
    , mName(name)
    , mSize(size)
  {
  }
  uint64_t getSize() const override { return mSize; }

  zip_uint64_t mIndex;
  // As stored, for messages.
  std::string mName;
  uint64_t mSize;
};

// A regular file with at least one byte: libzip takes an empty file for an empty archive, and
// opening a pipe or a device would wait for a writer.
bool isArchiveFile(const std::string& path)
{
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

bool readWhole(const OvURL& url, std::vector<char>& bytes)
{
  OvResource resource(url);
  std::streambuf* buffer = resource.openStreamBuffer(OvResource::eRead);
  if (buffer == nullptr)
    return false;
  std::vector<char> block(cBlockSize);
  for (;;) {
    const std::streamsize count = buffer->sgetn(block.data(), static_cast<std::streamsize>(block.size()));
    if (count <= 0)
      break;
    bytes.insert(bytes.end(), block.data(), block.data() + count);
  }
  return !bytes.empty();
}

} // namespace

struct OvZipArchiveBrowser::Record
{
  zip_t* archive = nullptr;
  // The archive itself when it is not a local file; libzip reads it in place.
  std::vector<char> bytes;
  // libzip's archive handle is not safe for two threads at once.
  std::mutex lock;
};

OvZipArchiveBrowser::OvZipArchiveBrowser(const OvURL& archive)
  : OvArchiveBrowserInterface(archive.toString())
  , mRecord(std::make_unique<Record>())
{
  open(archive);
  if (mRecord->archive != nullptr)
    fillTree();
}

OvZipArchiveBrowser::~OvZipArchiveBrowser()
{
  if (mRecord->archive != nullptr)
    zip_discard(mRecord->archive);
}

void OvZipArchiveBrowser::open(const OvURL& archive)
{
  const OvURL absolute = archive.isRelative() ? archive.getAbsoluteURL(OvResource::getCurrentDirectory()) : archive;
  // Consistency checks at opening catch archives whose directory disagrees with their entries.
  const int flags = ZIP_RDONLY | ZIP_CHECKCONS;
  if (absolute.checkScheme(OvURL::eFile)) {
    const std::string path = absolute.getLocalPath();
    if (!isArchiveFile(path))
      return;
    int error = 0;
    mRecord->archive = zip_open(path.c_str(), flags, &error);
    return;
  }
  if (!readWhole(absolute, mRecord->bytes))
    return;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(mRecord->bytes.data(), mRecord->bytes.size(), 0, &error);
  if (source != nullptr) {
    mRecord->archive = zip_open_from_source(source, flags, &error);
    // On success the archive owns its source.
    if (mRecord->archive == nullptr)
      zip_source_free(source);
  }
  zip_error_fini(&error);
}

void OvZipArchiveBrowser::fillTree()
{
  OvArchiveFolderNode& root = editRootNode();
  const zip_int64_t count = zip_get_num_entries(mRecord->archive, 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    zip_stat_t status;
    zip_stat_init(&status);
    if (zip_stat_index(mRecord->archive, zip_uint64_t(index), 0, &status) != 0 || !(status.valid & ZIP_STAT_NAME))
      continue;
    std::string name = status.name;
    // Some Windows tools store their own separator.
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!name.empty() && name.back() == '/') {
      root.addChild(name, nullptr);
      continue;
    }
    const uint64_t size = (status.valid & ZIP_STAT_SIZE) ? status.size : 0;
    root.addChild(name, new OvZipEntryData(zip_uint64_t(index), status.name, size));
  }
}

bool OvZipArchiveBrowser::isValid() const
{
  return mRecord->archive != nullptr;
}

std::streambuf* OvZipArchiveBrowser::openStream(const OvArchiveFileNode* file)
{
  const auto* data = dynamic_cast<const OvZipEntryData*>(file != nullptr ? file->getPrivateData() : nullptr);
  if (data == nullptr || mRecord->archive == nullptr)
    return nullptr;

  // An entry that declares more than memory holds is refused before anything is inflated: a
  // few compressed kilobytes may stand for gigabytes.
  if (data->mSize > cLargestEntry) {
    OvException::create("[OvZipArchiveBrowser]> Cannot read the entry '" + data->mName +
                        "': the entry does not fit in memory.");
    return nullptr;
  }

  std::lock_guard<std::mutex> lock(mRecord->lock);
  zip_file_t* entry = zip_fopen_index(mRecord->archive, data->mIndex, 0);
  if (entry == nullptr) {
    OvException::create("[OvZipArchiveBrowser]> Cannot open the entry '" + data->mName +
                        "': " + zip_strerror(mRecord->archive) + ".");
    return nullptr;
  }
  std::unique_ptr<OvMemoryBuffer> buffer = std::make_unique<OvMemoryBuffer>(0);
  std::vector<char> block(cBlockSize);
  uint64_t total = 0;
  std::string failure;
  for (;;) {
    const zip_int64_t count = zip_fread(entry, block.data(), block.size());
    if (count < 0) {
      failure = zip_file_strerror(entry);
      break;
    }
    if (count == 0)
      break;
    total += uint64_t(count);
    // More than the directory declares means a damaged entry.
    if (total > data->mSize) {
      failure = "the entry is longer than its declared size";
      break;
    }
    if (buffer->sputn(block.data(), std::streamsize(count)) != std::streamsize(count)) {
      failure = "the entry does not fit in memory";
      break;
    }
  }
  if (failure.empty() && total != data->mSize)
    failure = "the entry is shorter than its declared size";
  if (zip_fclose(entry) != 0 && failure.empty())
    failure = zip_strerror(mRecord->archive);
  if (!failure.empty()) {
    OvException::create("[OvZipArchiveBrowser]> Cannot read the entry '" + data->mName + "': " + failure + ".");
    return nullptr;
  }
  return buffer.release();
}

OV_CLASS_DEFINITION(OvZipArchiveBrowser, "OvZipArchiveBrowser", OvArchiveBrowserInterface, 0) {}

} // namespace OvFoundation
