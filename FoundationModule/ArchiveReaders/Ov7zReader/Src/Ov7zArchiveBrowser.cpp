#include "ArchiveReaders/Ov7zReader/Ov7zArchiveBrowser.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "Ov7zProcess.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvMemoryBuffer.h"
#include "SystemPackage/OvArchiveFileNode.h"
#include "SystemPackage/OvArchiveFolderNode.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <streambuf>
#include <vector>

namespace OvFoundation {

namespace {

// A listing longer than this is no archive this reader serves.
const std::size_t cMaxListingSize = 64u * 1024u * 1024u;

// The switches every run shares. "-spd" makes every name literal: an entry called "*" or an
// archive called "p*.7z" names that one file. Names are case-sensitive and travel as UTF-8.
// "--" comes right after them, so that no name that follows is read as a switch or a list
// file ("-x", "@list").
const char* const cCommonSwitches[] = {"-spd", "-ssc", "-sccUTF-8", "--"};

std::vector<std::string> commandLine(std::initializer_list<const char*> command, const std::string& archive,
                                     const std::string* entry)
{
  std::vector<std::string> arguments{"7z"};
  arguments.insert(arguments.end(), command.begin(), command.end());
  arguments.insert(arguments.end(), std::begin(cCommonSwitches), std::end(cCommonSwitches));
  arguments.push_back(archive);
  if (entry != nullptr)
    arguments.push_back(*entry);
  return arguments;
}

struct Ov7zEntryData : OvArchiveINode::PrivateData
{
  Ov7zEntryData(const std::string& name, uint64_t size, bool isSizeKnown)
    : mName(name)
    , mSize(size)
    , mIsSizeKnown(isSizeKnown)
  {
  }
  uint64_t getSize() const override { return mSize; }

  // As listed: the name the program extracts it by.
  std::string mName;
  uint64_t mSize;
  bool mIsSizeKnown;
};

// One record of the technical listing ("7z l -slt"): "Key = Value" lines, records apart by
// an empty line, each starting with its "Path".
struct Ov7zListedEntry
{
  std::string mPath;
  uint64_t mSize = 0;
  bool mIsSizeKnown = false;
  // From "Folder = +" where the format has that line, else from a "D" attribute.
  int mFolderLine = -1;
  bool mHasFolderAttribute = false;

  bool isFolder() const { return mFolderLine >= 0 ? mFolderLine == 1 : mHasFolderAttribute; }
};

void parseListing(const std::string& text, std::vector<Ov7zListedEntry>& entries)
{
  const std::string separator = " = ";
  Ov7zListedEntry current;
  bool inRecord = false;
  auto finish = [&]() {
    if (inRecord)
      entries.push_back(current);
    current = Ov7zListedEntry();
    inRecord = false;
  };
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) {
      finish();
      continue;
    }
    // Keys hold no " = "; values, names among them, may.
    const std::string::size_type split = line.find(separator);
    if (split == std::string::npos)
      continue;
    const std::string key = line.substr(0, split);
    const std::string value = line.substr(split + separator.size());
    if (key == "Path") {
      finish();
      current.mPath = value;
      inRecord = true;
    } else if (!inRecord) {
      continue;
    } else if (key == "Size") {
      uint64_t size = 0;
      const auto result = std::from_chars(value.data(), value.data() + value.size(), size);
      current.mIsSizeKnown = result.ec == std::errc() && result.ptr == value.data() + value.size();
      current.mSize = current.mIsSizeKnown ? size : 0;
    } else if (key == "Folder") {
      current.mFolderLine = value == "+" ? 1 : 0;
    } else if (key == "Attributes") {
      current.mHasFolderAttribute = !value.empty() && value.front() == 'D';
    }
  }
  finish();
}

// A regular file with at least one byte: the program would wait on a pipe or a device.
bool isArchiveFile(const std::string& path)
{
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

} // namespace

struct Ov7zArchiveBrowser::Record
{
  std::string program;
  // Absolute.
  std::string archivePath;
  bool isValid = false;
};

Ov7zArchiveBrowser::Ov7zArchiveBrowser(const OvURL& archive, const std::string& program)
  : OvArchiveBrowserInterface(archive.toString())
  , mRecord(std::make_unique<Record>())
{
  const OvURL absolute = archive.isRelative() ? archive.getAbsoluteURL(OvResource::getCurrentDirectory()) : archive;
  mRecord->program = program;
  if (absolute.checkScheme(OvURL::eFile))
    mRecord->archivePath = absolute.getLocalPath();
  list();
}

Ov7zArchiveBrowser::~Ov7zArchiveBrowser() = default;

void Ov7zArchiveBrowser::list()
{
  const std::string& path = mRecord->archivePath;
  if (mRecord->program.empty() || path.empty() || path.front() != '/' || !isArchiveFile(path))
    return;
  std::string listing;
  const bool listed = Ov7zProcess::run(mRecord->program, commandLine({"l", "-slt", "-ba"}, path, nullptr),
                                       [&listing](const char* bytes, std::size_t count) {
                                         if (listing.size() + count > cMaxListingSize)
                                           return false;
                                         listing.append(bytes, count);
                                         return true;
                                       });
  if (!listed)
    return;
  std::vector<Ov7zListedEntry> entries;
  parseListing(listing, entries);
  OvArchiveFolderNode& root = editRootNode();
  for (const Ov7zListedEntry& entry : entries) {
    std::string name = entry.mPath;
    // Some Windows tools store their own separator.
    std::replace(name.begin(), name.end(), '\\', '/');
    if (entry.isFolder())
      root.addChild(name + "/", nullptr);
    else
      root.addChild(name, new Ov7zEntryData(entry.mPath, entry.mSize, entry.mIsSizeKnown));
  }
  mRecord->isValid = true;
}

bool Ov7zArchiveBrowser::isValid() const
{
  return mRecord->isValid;
}

std::streambuf* Ov7zArchiveBrowser::openStream(const OvArchiveFileNode* file)
{
  const auto* data = dynamic_cast<const Ov7zEntryData*>(file != nullptr ? file->getPrivateData() : nullptr);
  if (data == nullptr || !mRecord->isValid)
    return nullptr;
  // Never more than the listing announced, however much the program writes.
  const uint64_t limit = data->mIsSizeKnown ? data->mSize : uint64_t(std::numeric_limits<uint32_t>::max());
  std::unique_ptr<OvMemoryBuffer> buffer = std::make_unique<OvMemoryBuffer>(0);
  uint64_t total = 0;
  const bool extracted = Ov7zProcess::run(
      mRecord->program, commandLine({"e", "-so", "-bd"}, mRecord->archivePath, &data->mName),
      [&](const char* bytes, std::size_t count) {
        total += count;
        return total <= limit && buffer->sputn(bytes, std::streamsize(count)) == std::streamsize(count);
      });
  // The program exits with 0 for a name it does not find, or a password it cannot ask for,
  // having written nothing: only the listed size tells.
  if (!extracted || (data->mIsSizeKnown && total != data->mSize)) {
    OvException::create("[Ov7zArchiveBrowser]> Cannot extract the entry '" + data->mName + "' of '" +
                        mRecord->archivePath + "'.");
    return nullptr;
  }
  return buffer.release();
}

OV_CLASS_DEFINITION(Ov7zArchiveBrowser, "Ov7zArchiveBrowser", OvArchiveBrowserInterface, 0) {}

} // namespace OvFoundation
