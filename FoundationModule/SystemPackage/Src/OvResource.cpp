/*
 * Opens resources named by URLs and offers services for files, directories, Base64 text and
 * current directories. Streams go through a table that maps a scheme to an open and a close
 * function: openStreamBuffer() calls the first, which stores the buffer in the resource, and
 * closeStreamBuffer() calls the second. The file handle used by open(), read() and write() is
 * separate from the stream. A relative URL takes its scheme from the current directory.
 * initializeClass() creates the table, so it must run before any stream is opened.
 */
#include "SystemPackage/OvResource.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvStringFunctions.h"
#include "PlatformLayer/OvPlatformFile.h"
#include "SystemPackage/OvMemoryBuffer.h"
#include "SystemPackage/OvLock.h"
#include "SystemPackage/OvResourceInformation.h"
#include "SystemPackage/OvResourceObject.h"
#include "SystemPackage/OvResourceObjectAccessor.h"
#include "SystemPackage/OvResourceObjectManager.h"
#include "SystemPackage/OvThread.h"
#include "SystemPackage/Src/OvArchiveFallback.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <streambuf>

using namespace OvFoundation;

// Null before initializeClass() and after finalizeClass(); the code that uses it treats null as
// "no scheme registered".
std::map<std::string, OvResource::OvSchemeManager>* OvResource::msBufferCreators = nullptr;
std::stack<OvURL>* OvResource::msStackDirectories = nullptr;
// One stack of directories per thread id, guarded by the mutex below. An entry is erased when its
// last directory is popped.
std::map<uint32_t, std::stack<OvURL>> OvResource::msThreadStackDirectories;
OvMutex OvResource::msThreadStackDirectoriesMutex;
bool OvResource::msIsClassInitialized = false;

namespace {

uint32_t getCallingThreadID()
{
  return OvThread::getCurrentThreadID();
}

bool isLocal(const OvURL& url)
{
  return OvResource::checkSchemeType(url, OvURL::eFile);
}

// The manager registered for the scheme: schemes are the same without regard to ASCII case,
// so "FILE" finds the manager of "file". A name registered as written is found first.
std::map<std::string, OvResource::OvSchemeManager>::iterator
findSchemeManager(std::map<std::string, OvResource::OvSchemeManager>& managers, const std::string& scheme)
{
  std::map<std::string, OvResource::OvSchemeManager>::iterator found = managers.find(scheme);
  if (found != managers.end())
    return found;
  for (found = managers.begin(); found != managers.end(); ++found)
    if (OvURL::isSameScheme(found->first, scheme))
      return found;
  return managers.end();
}

std::string withoutTrailingSeparators(const std::string& path)
{
  // The root keeps its separator: "/a//" becomes "/a", but "/" stays "/".
  std::string result(path);
  while (result.size() > 1 && result.back() == '/')
    result.pop_back();
  return result;
}

std::string asFolder(const std::string& path)
{
  std::string folder(path);
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  return folder;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
  // The size test comes first because the subtraction would wrap for a text shorter than the
  // suffix.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A directory entry as callers of the listings see it: a link counts as what it points to.
bool listsAsDirectory(const std::string& folder, const Platform::OvDirectoryEntry& entry)
{
  // The folder must end in '/', since the name is appended directly. A link whose target is
  // missing is not a directory and so lists as a file.
  if (entry.mIsSymbolicLink)
    return Platform::isDirectory(folder + entry.mName);
  return entry.mIsDirectory;
}

// The recursive services below work on the names the file system gives, never on URLs
// built from them: a name may hold characters that URL parsing reads as separators.
// Links are never followed: a link is removed or copied as a link.

bool removeTree(const std::string& path)
{
  std::vector<Platform::OvDirectoryEntry> entries;
  if (!Platform::listDirectory(path, "*", entries))
    return false;
  const std::string folder = asFolder(path);
  // A failure is remembered but does not stop the walk, so as much as possible is removed.
  bool succeeded = true;
  for (const Platform::OvDirectoryEntry& entry : entries) {
    if (!entry.mIsDirectory && !Platform::removeFile(folder + entry.mName))
      succeeded = false;
  }
  for (const Platform::OvDirectoryEntry& entry : entries) {
    if (entry.mIsDirectory && !removeTree(folder + entry.mName))
      succeeded = false;
  }
  // removeDirectory() stands first so that it is tried even after a failure; the other way round,
  // && would skip it.
  return Platform::removeDirectory(path) && succeeded;
}

// Subdirectories first; a directory goes only when nothing is left in it, so no file and
// no link is ever removed. removed tells the caller whether path itself went.
bool removeEmptyTree(const std::string& path, bool& removed)
{
  // Set before the listing, so that a folder that cannot be read is reported as still there.
  removed = false;
  std::vector<Platform::OvDirectoryEntry> entries;
  if (!Platform::listDirectory(path, "*", entries))
    return false;
  const std::string folder = asFolder(path);
  bool succeeded = true;
  bool keepsEntries = false;
  for (const Platform::OvDirectoryEntry& entry : entries) {
    if (!entry.mIsDirectory) {
      // A file or link keeps this folder, and through childRemoved its parents, but is no failure.
      // With one file in a, and a/b/c otherwise empty, c and then b are removed, a stays and the
      // result is true.
      keepsEntries = true;
      continue;
    }
    bool childRemoved = false;
    if (!removeEmptyTree(folder + entry.mName, childRemoved))
      succeeded = false;
    if (!childRemoved)
      keepsEntries = true;
  }
  if (!keepsEntries) {
    removed = Platform::removeDirectory(path);
    if (!removed)
      succeeded = false;
  }
  return succeeded;
}

// Copies the folder source into destination as a folder of the same name.
bool copyTree(const std::string& source, const std::string& destination, bool stopOnError, bool overwrite)
{
  if (!Platform::isWritableDirectory(destination))
    return false;
  // The source "/x/data" copied into "/y" goes to "/y/data". The source must come without a
  // trailing separator for its last name to be found.
  const std::string target = asFolder(destination) + OvURL(source, OvURL::eLocalPath).getBasename();
  // The result is not tested because the folder may exist already, in which case the copy merges
  // into it.
  Platform::makeDirectory(target);

  std::vector<Platform::OvDirectoryEntry> entries;
  Platform::listDirectory(source, "*", entries);
  const std::string sourceFolder = asFolder(source);
  const std::string targetFolder = asFolder(target);
  bool succeeded = true;
  for (const Platform::OvDirectoryEntry& entry : entries) {
    if (entry.mIsDirectory)
      continue;
    const std::string from = sourceFolder + entry.mName;
    const std::string to = targetFolder + entry.mName;
    const Platform::OvCopyResult result = entry.mIsSymbolicLink ? Platform::copySymbolicLink(from, to, overwrite)
                                                                : Platform::copyFile(from, to, overwrite);
    if (result != Platform::eCopyDone) {
      succeeded = false;
      if (stopOnError)
        return false;
    }
  }
  for (const Platform::OvDirectoryEntry& entry : entries) {
    if (!entry.mIsDirectory)
      continue;
    // The parent folder target is passed, not the full name of the child, because the call appends
    // the child's name itself.
    if (!copyTree(sourceFolder + entry.mName, target, stopOnError, overwrite)) {
      succeeded = false;
      if (stopOnError)
        return false;
    }
  }
  return succeeded;
}

// "file" scheme.
std::streambuf* fileBufferCreator(OvResource& resource, unsigned mode)
{
  // A buffer that is already open is handed back as it is, whatever mode is asked for now.
  if (resource.getStreamBuffer() != nullptr)
    return resource.getStreamBuffer();
  const OvURL& url = resource.getURL();
  const std::string path = url.getLocalPath();

  // A file written whole replaces its previous content only once every byte is on the disk:
  // a failed save leaves the previous file as it was. A device or pipe is written in place.
  if (mode == OvResource::eWrite && isLocal(url) && Platform::OvFileReplacement::canReplace(path)) {
    Platform::OvFileReplacement* buffer = new Platform::OvFileReplacement();
    if (!buffer->open(path)) {
      delete buffer;
      OvException::create("fileBufferCreator: The file cannot be created.");
      return nullptr;
    }
    resource.setStreamBuffer(buffer);
    return buffer;
  }
  if (mode != OvResource::eRead) {
    // Writing starts from an empty file, while appending creates the file just when it is missing
    // and keeps its content.
    const bool created =
        (mode == OvResource::eWrite) ? OvResource::createFile(url) : Platform::createFileIfMissing(path);
    std::filebuf* buffer = nullptr;
    if (created) {
      buffer = new std::filebuf();
      // With out alone a file buffer truncates on opening; app keeps the content and sends each
      // write to the end.
      const std::ios::openmode openMode = (mode == OvResource::eWrite)
                                              ? (std::ios::out | std::ios::binary)
                                              : (std::ios::out | std::ios::app | std::ios::binary);
      if (buffer->open(path, openMode) == nullptr) {
        delete buffer;
        buffer = nullptr;
      }
    }
    if (buffer == nullptr) {
      OvException::create("fileBufferCreator: The file cannot be created.");
      return nullptr;
    }
    resource.setStreamBuffer(buffer);
    return buffer;
  }

  // Tested before existFile() and the plain-file check, because an archive is read through a
  // stream of its own.
  if (OvArchiveFallback::isAnArchive(url)) {
    std::streambuf* buffer = OvArchiveFallback::openStreamOnFile(url);
    if (buffer == nullptr) {
      OvException::create("fileBufferCreator: the file could not be opened.");
      return nullptr;
    }
    resource.setStreamBuffer(buffer);
    return buffer;
  }
  if (!OvResource::existFile(url)) {
    OvException::create("fileBufferCreator: the file is not present.");
    return nullptr;
  }
  std::filebuf* buffer = new std::filebuf();
  // Only a plain file is read: a folder would open and then fail every read, opening a named
  // pipe waits for a writer that may never come, and a device such as /dev/zero never ends.
  if (!Platform::isRegularFile(path) || buffer->open(path, std::ios::in | std::ios::binary) == nullptr) {
    delete buffer;
    OvException::create("fileBufferCreator: the file could not be opened.");
    return nullptr;
  }
  resource.setStreamBuffer(buffer);
  return buffer;
}

void fileBufferDestroyer(OvResource& resource)
{
  // Finishes the buffer according to its kind and then deletes it. The outcome travels back
  // through setStreamBufferLost(), which closeStreamBuffer() turns into its result.
  std::streambuf* buffer = resource.editStreamBuffer();
  if (std::filebuf* file = dynamic_cast<std::filebuf*>(buffer)) {
    // Closing writes out what is still buffered: bytes that do not reach the file (a full
    // disk or device) are lost, and the caller must hear of it.
    if (file->is_open() && file->close() == nullptr) {
      OvException::create("fileBufferDestroyer: The file '" + resource.getURL().getLocalPath() +
                          "' could not be written completely.");
      resource.setStreamBufferLost();
    }
  }
  if (auto* replacement = dynamic_cast<Platform::OvFileReplacement*>(buffer)) {
    // Abandoned output counts as lost, so closeStreamBuffer() returns false for it without an
    // exception being raised here.
    if (resource.isStreamBufferAbandoned()) {
      replacement->abandon();
      resource.setStreamBufferLost();
    } else if (!replacement->commit()) {
      // The two messages tell the user where the previous content is: still in the file itself, or
      // in the copy whose path is given.
      if (replacement->getPreviousContentCopy().empty())
        OvException::create("fileBufferDestroyer: The file '" + replacement->getPath() +
                            "' could not be written completely; it keeps its previous content.");
      else
        OvException::create("fileBufferDestroyer: The file '" + replacement->getPath() +
                            "' could not be written completely in place; its previous content is in '" +
                            replacement->getPreviousContentCopy() + "'.");
      resource.setStreamBufferLost();
    }
  }
  delete buffer;
  resource.setStreamBuffer(nullptr);
}

// "data" scheme: the bytes of a Base64 image URL as a readable stream.
std::streambuf* dataBufferCreator(OvResource& resource, unsigned)
{
  // For "image/png;base64,QUJD" the groups are the whole match, "png" and "QUJD", and the last
  // decodes to the bytes of "ABC". The expression is built once, on the first call.
  static const OvRegexp cDataExpression("image/(\\w+);base64,(.+)");
  const std::string& path = resource.getURL().getPath();
  std::vector<std::pair<std::string::const_iterator, std::string::const_iterator>> groups;
  // Any other form of data URL is refused with null and no exception.
  if (cDataExpression.search(path, groups) < 0 || groups.size() < 3)
    return nullptr;
  const std::vector<uint8_t> bytes = OvResource::decodeBase64(std::string(groups[2].first, groups[2].second));
  // Allocated with new[] to suit the eDeleteArrayDealloc mode passed to the memory buffer, which
  // takes the array over.
  char* data = new char[bytes.size()];
  std::copy(bytes.begin(), bytes.end(), data);
  OvMemoryBuffer* buffer = new OvMemoryBuffer(data, int64_t(bytes.size()), OvMemoryBuffer::eDeleteArrayDealloc);
  // A fresh memory buffer reads nothing before a seek.
  buffer->pubseekpos(0);
  resource.setStreamBuffer(buffer);
  return buffer;
}

void dataBufferDestroyer(OvResource& resource)
{
  delete resource.editStreamBuffer();
  resource.setStreamBuffer(nullptr);
}

// Gives the six-bit value of a Base64 character: 'A' is 0, 'a' is 26, '0' is 52. Anything else,
// '=' and line breaks included, gives -1.
int base64Value(char c)
{
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Life

OvResource::OvResource(const OvURL& url)
  : mURL(url)
  , mFileHandle(cInvalidHandle)
  , mStreamBuffer(nullptr)
  , mIsStreamBufferOwner(true)
{
}

// The copy shares the stream without owning it and gets no file handle. It must not use the stream
// after the owner has closed it.
OvResource::OvResource(const OvResource& other)
  : mURL(other.mURL)
  , mFileHandle(cInvalidHandle)
  , mStreamBuffer(other.mStreamBuffer)
  , mIsStreamBufferOwner(false)
{
}

OvResource& OvResource::operator=(const OvResource& other)
{
  // Assigning a resource to itself would otherwise close its own stream and handle.
  if (this == &other)
    return *this;
  // Must happen before mURL changes, because closeStreamBuffer() picks the close function by the
  // scheme of that URL.
  if (mStreamBuffer != nullptr)
    closeStreamBuffer();
  close();
  setResourceObjectAccessor(nullptr);
  mURL = other.mURL;
  mStreamBuffer = other.mStreamBuffer;
  mIsStreamBufferOwner = false;
  return *this;
}

OvResource::~OvResource()
{
  // For a copy this just forgets the shared pointer; for the owner it runs the close function of
  // the scheme.
  if (mStreamBuffer != nullptr)
    closeStreamBuffer();
  // The handle is independent of the buffer and is closed in every case.
  close();
  mResourceObjectAccessor.reset();
}

// ---------------------------------------------------------------------------------------
// Stream buffers

std::streambuf* OvResource::openStreamBuffer(OvOpenMode mode)
{
  if (!mIsStreamBufferOwner) {
    // A copy opens a buffer of its own instead of adopting the shared one.
    mStreamBuffer = nullptr;
    mIsStreamBufferOwner = true;
  }
  const std::string scheme = getScheme(mURL);
  const bool registered =
      msBufferCreators != nullptr && findSchemeManager(*msBufferCreators, scheme) != msBufferCreators->end();
  if (!registered) {
    OvException::create("OvResource::openStreamBuffer(): the scheme is not registered.");
    return nullptr;
  }
  const auto found = findSchemeManager(*msBufferCreators, scheme);
  const OvSchemeManager& manager = found->second;
  // The open function normally stores the buffer itself through setStreamBuffer(). The assignment
  // after it also records a null from a failed open.
  std::streambuf* buffer = manager.mOpenFunction(*this, static_cast<unsigned>(mode));
  mStreamBuffer = buffer;
  return buffer;
}

bool OvResource::closeStreamBuffer()
{
  // A sharing copy must not run the close function, which would delete the owner's buffer. It
  // drops the pointer and is ready to own a buffer of its own.
  if (!mIsStreamBufferOwner) {
    mStreamBuffer = nullptr;
    mIsStreamBufferOwner = true;
    return true;
  }
  const std::string scheme = getScheme(mURL);
  const bool registered =
      msBufferCreators != nullptr && findSchemeManager(*msBufferCreators, scheme) != msBufferCreators->end();
  // Nothing is closed when the scheme is no longer in the table, and the pointer is kept.
  if (!registered) {
    OvException::create("OvResource::closeStreamBuffer(): the scheme is not registered.");
    return false;
  }
  const auto found = findSchemeManager(*msBufferCreators, scheme);
  // Cleared first so that a loss reported by an earlier close does not spoil this result; the
  // close function sets it again when bytes are lost.
  mIsStreamBufferLost = false;
  found->second.mCloseFunction(*this);
  mStreamBuffer = nullptr;
  return !mIsStreamBufferLost;
}

void OvResource::abandonStreamBuffer()
{
  // The flag is up just for the duration of the close, where fileBufferDestroyer() reads it to
  // drop a replacement instead of committing it. Other kinds of buffer close as usual.
  mIsStreamBufferAbandoned = true;
  closeStreamBuffer();
  mIsStreamBufferAbandoned = false;
}

void OvResource::setStreamBuffer(std::streambuf* buffer)
{
  // Storing a buffer makes this resource its owner. The buffer held before is not deleted here, so
  // a caller must have finished with it.
  mStreamBuffer = buffer;
  mIsStreamBufferOwner = true;
}

void OvResource::setResourceObjectAccessor(OvResourceObjectAccessor* accessor)
{
  // Resetting to the pointer already held would delete the accessor and leave it dangling.
  if (accessor == mResourceObjectAccessor.get())
    return;
  mResourceObjectAccessor.reset();
  mResourceObjectAccessor.reset(accessor);
}

// ---------------------------------------------------------------------------------------
// Handle

OvResource::OvHandle OvResource::open(OvOpenMode mode)
{
  // Releases the handle of an earlier open(), which would otherwise leak. Any mode but eRead asks
  // for write access.
  close();
  mFileHandle = Platform::openFile(mURL.getLocalPath(), mode != eRead);
  if (mFileHandle == cInvalidHandle)
    OvException::create("OvResource::open(): could not open resource.");
  return mFileHandle;
}

unsigned OvResource::read(void* buffer, unsigned size, unsigned offset)
{
  // The position is passed with the call, so reads do not depend on one another. The count can be
  // below size near the end of the file.
  const int64_t count = Platform::readFileAt(mFileHandle, buffer, size, offset);
  if (count < 0) {
    OvException::create("OvResource::read(): could not read resource.");
    // Zero also stands for a read at the end of the file; the exception is what marks a failure.
    return 0;
  }
  return static_cast<unsigned>(count);
}

unsigned OvResource::write(const void* buffer, unsigned size, unsigned offset)
{
  const int64_t count = Platform::writeFileAt(mFileHandle, buffer, size, offset);
  if (count < 0) {
    OvException::create("OvResource::write(): could not write resource.");
    return 0;
  }
  // Can be less than size after a partial write, so callers should compare the two.
  return static_cast<unsigned>(count);
}

bool OvResource::flush()
{
  if (!Platform::flushFile(mFileHandle)) {
    OvException::create("OvResource::flush(): could not flush resource.");
    return false;
  }
  return true;
}

unsigned OvResource::getSize() const
{
  uint64_t size = 0;
  if (mFileHandle == cInvalidHandle || !Platform::getFileSize(mFileHandle, size))
    return 0;
  // Just the low 32 bits are returned: a file of 5 GiB reports 1 GiB.
  return static_cast<unsigned>(size & 0xFFFFFFFFu);
}

void OvResource::close()
{
  if (mFileHandle != cInvalidHandle)
    Platform::closeFile(mFileHandle);
  // Resetting the handle makes a second close() do nothing.
  mFileHandle = cInvalidHandle;
}

// ---------------------------------------------------------------------------------------
// Scheme managers

bool OvResource::addBufferCreator(const std::string& scheme, const OvSchemeManager& manager)
{
  // Both functions are required, because streams are opened and closed without testing them again.
  // Before initializeClass() there is no table to add to.
  if (manager.mOpenFunction == nullptr || manager.mCloseFunction == nullptr || msBufferCreators == nullptr)
    return false;
  // emplace() never replaces: a scheme already present in this spelling keeps its manager and the
  // result is false.
  return msBufferCreators->emplace(scheme, manager).second;
}

bool OvResource::removeBufferCreator(const std::string& scheme)
{
  return msBufferCreators != nullptr && msBufferCreators->erase(scheme) != 0;
}

std::string OvResource::getScheme(const OvURL& url)
{
  // A relative URL has no scheme of its own, so it changes meaning with the current directory.
  return url.isRelative() ? getCurrentDirectory().getScheme() : url.getScheme();
}

OvURL::OvSchemeType OvResource::getSchemeType(const OvURL& url)
{
  return url.isRelative() ? getCurrentDirectory().getSchemeType() : url.getSchemeType();
}

bool OvResource::checkSchemeType(const OvURL& url, OvURL::OvSchemeType type)
{
  return url.isRelative() ? getCurrentDirectory().checkScheme(type) : url.checkScheme(type);
}

// ---------------------------------------------------------------------------------------
// File services

bool OvResource::existFile(const OvURL& url)
{
  if (isLocal(url)) {
    if (OvArchiveFallback::isAnArchive(url))
      return OvArchiveFallback::existFile(url);
    // Not limited to plain files: copyDir() asks about a folder through this method, and
    // copyFile() rules folders out with its own test.
    return Platform::entryExists(url.getLocalPath());
  }
  if (getSchemeType(url) == OvURL::eResource)
    return OvResourceObjectManager::get().isNameUsed(url.getPath());
  if (OvArchiveFallback::existFile(url))
    return true;
  // The last resort is to open the stream; the destructor of the temporary closes it again.
  OvResource temporary(url);
  return temporary.openStreamBuffer(eRead) != nullptr;
}

bool OvResource::existDirectory(const OvURL& url)
{
  return isLocal(url) && Platform::isDirectory(url.getLocalPath());
}

bool OvResource::createFile(const OvURL& url)
{
  // Outside the file system there is nothing to create beforehand, and the answer is true so that
  // the caller goes on to open the stream.
  if (!isLocal(url))
    return true;
  return Platform::createOrTruncateFile(url.getLocalPath());
}

bool OvResource::createDirectory(const OvURL& url)
{
  return isLocal(url) && Platform::makeDirectory(url.getLocalPath());
}

bool OvResource::createDirectoryHierarchy(const OvURL& url)
{
  if (!isLocal(url))
    return false;
  std::string drive;
  std::string rest;
  url.extractDrivePath(drive, rest);
  // A POSIX absolute path starts at the root; anything else below the drive, or below the
  // working directory when there is none.
  std::string current = drive;
  if (current.empty() && !rest.empty() && rest[0] == '/')
    current = "/";
  std::vector<std::string> parts;
  splitString(rest, "/", parts, false);
  // For "/a/b" the path starts as "/", so the steps make "/a" and then "/a/b". The separator is
  // added after each step, ready for the next name.
  for (const std::string& part : parts) {
    current += part;
    Platform::makeDirectory(current);
    current += '/';
  }
  // Single steps may fail because the folder is there already; the hierarchy is made when its
  // last folder is a folder now. An empty path names none.
  return !current.empty() && Platform::isDirectory(current);
}

bool OvResource::deleteFile(const OvURL& url)
{
  return isLocal(url) && Platform::removeFile(url.getLocalPath());
}

bool OvResource::deleteDirectory(const OvURL& url)
{
  if (!isLocal(url))
    return false;
  // Without its trailing '/', a link names the link and not the folder it points to.
  const std::string path = withoutTrailingSeparators(url.getLocalPath());
  // Just the link is removed; the folder it points to keeps its content. A link to a file, or to
  // nothing, is refused.
  if (Platform::isSymbolicLink(path))
    return Platform::isDirectory(path) && Platform::removeFile(path);
  if (!Platform::isDirectory(path))
    return false;
  return removeTree(path);
}

bool OvResource::deleteEmptyDirectories(const OvURL& url)
{
  if (!isLocal(url))
    return false;
  const std::string path = withoutTrailingSeparators(url.getLocalPath());
  // A link is refused outright, since following it would empty a tree that lies elsewhere.
  if (Platform::isSymbolicLink(path) || !Platform::isDirectory(path))
    return false;
  // Required by the call but not passed on: the result is true even when files keep the top folder
  // in place.
  bool removed = false;
  return removeEmptyTree(path, removed);
}

bool OvResource::copyFile(const OvURL& source, const OvURL& destination, bool overwrite)
{
  if (source.isEmpty() || destination.isEmpty())
    return false;
  const OvResourceInformation sourceInformation(source);
  std::string folderName;
  // The folder of the destination is needed because that is where a new file is created, so that
  // is what must be writable.
  OvResourceInformation(destination).getLocalDirectory(folderName);
  const OvURL folder(folderName, OvURL::eLocalPath);

  if (isLocal(source) && existFile(source) && !sourceInformation.isDirectory() &&
      Platform::isWritableDirectory(folder.getLocalPath())) {
    const Platform::OvCopyResult result =
        Platform::copyFile(source.getLocalPath(), destination.getLocalPath(), overwrite);
    if (result == Platform::eCopyDone)
      return true;
    // Final answers, which must not reach the stream copy below: for a source and destination that
    // are the same file, opening with trunc would empty the source before it is read. Other
    // failures do go on to the stream copy.
    if (result == Platform::eCopyDestinationExists || result == Platform::eCopySameFile)
      return false;
  }

  std::streambuf* input = OvArchiveFallback::openStreamOnFile(source);
  if (input == nullptr)
    return false;
  bool copied = false;
  const std::string target = destination.getLocalPath();
  // Tested again because the direct copy, which also respects overwrite, may have been skipped.
  if (overwrite || !Platform::entryExists(target)) {
    std::filebuf output;
    if (output.open(target, std::ios::out | std::ios::trunc | std::ios::binary) != nullptr) {
      // The size is found by seeking to the end, and the next line rewinds; without that the read
      // would start at the end and give nothing.
      const std::streamoff size = input->pubseekoff(0, std::ios::end, std::ios::in);
      input->pubseekpos(0, std::ios::in);
      std::vector<char> bytes(size > 0 ? static_cast<std::size_t>(size) : 0u);
      // The whole file is held in memory. An empty source skips the read, and the copy is then an
      // empty file that counts as copied.
      const std::streamsize read = bytes.empty() ? 0 : input->sgetn(bytes.data(), std::streamsize(bytes.size()));
      copied = output.sputn(bytes.data(), read) == read;
      // Closing writes out what the buffer still holds, so a full disk may show up just here.
      if (output.close() == nullptr)
        copied = false;
    }
  }
  delete input;
  return copied;
}

bool OvResource::copyDir(const OvURL& source, const OvURL& destination, bool createDestination, bool stopOnError,
                         bool overwrite)
{
  if (source.isEmpty() || destination.isEmpty() || !existDirectory(source))
    return false;
  // A missing destination is created on request; the writability test that follows catches a
  // failed creation.
  if (!existFile(destination) && createDestination)
    createDirectoryHierarchy(destination);
  if (!isLocal(destination) || !Platform::isWritableDirectory(destination.getLocalPath()))
    return false;

  // A destination inside the source would be listed while it is being filled, and the copy
  // would never end.
  std::string sourcePath;
  std::string destinationPath;
  // Resolved paths are compared because links or ".." steps could hide that the destination lies
  // inside the source.
  if (!Platform::resolvePath(source.getLocalPath(), sourcePath) ||
      !Platform::resolvePath(destination.getLocalPath(), destinationPath))
    return false;
  const std::string sourceFolder = asFolder(sourcePath);
  // With a '/' at the end of both, "/a/bc/" does not count as inside "/a/b/", while "/a/b/" itself
  // and "/a/b/c/" do.
  if (asFolder(destinationPath).compare(0, sourceFolder.size(), sourceFolder) == 0)
    return false;

  // The separators are removed because copyTree() takes the last name of the source as the name of
  // the new folder.
  return copyTree(withoutTrailingSeparators(source.getLocalPath()), destination.getLocalPath(), stopOnError, overwrite);
}

bool OvResource::renameFile(const OvURL& from, const OvURL& to)
{
  return isLocal(from) && isLocal(to) && Platform::renameEntry(from.getLocalPath(), to.getLocalPath());
}

void OvResource::listFiles(const OvURL& directory, std::vector<OvURL>& out, const std::string& pattern,
                           const char* exclude)
{
  // Results are appended and out is never cleared, which lets a caller gather several directories
  // in one list. A directory that is not local adds nothing.
  if (!isLocal(directory))
    return;
  std::vector<std::string> excluded;
  if (exclude != nullptr) {
    std::vector<std::string> elements;
    splitString(exclude, ";", elements, false);
    for (std::string& element : elements) {
      // Written as a star and a suffix ("*.tmp").
      element.erase(0, 1);
      // Lower case on both sides makes exclusions ignore case: "*.TMP" becomes ".tmp" and also
      // drops "A.Tmp".
      strtolower(element);
      excluded.push_back(element);
    }
  }

  const std::string folder = asFolder(directory.getLocalPath());
  std::vector<Platform::OvDirectoryEntry> entries;
  if (!Platform::listDirectory(folder, pattern, entries))
    return;

  // The suffix check keeps out names that wildcard matching alone would let through.
  std::string required;
  bool checkRequired = false;
  // The pattern is read as one leading star and a literal ending: "*.so" requires ".so", "*.*"
  // requires nothing, and "*" gives an empty ending that fits any name. The test for empty comes
  // first because compare() throws when its position lies past the end.
  if (!pattern.empty() && pattern.compare(1, std::string::npos, ".*") != 0) {
    required = pattern.substr(1);
    strtolower(required);
    checkRequired = true;
  }

  for (const Platform::OvDirectoryEntry& entry : entries) {
    // Links to folders are left out as well; listDirectories() returns those.
    if (listsAsDirectory(folder, entry))
      continue;
    std::string name = entry.mName;
    strtolower(name);
    if (checkRequired && !endsWith(name, required))
      continue;
    std::string fullName = folder + entry.mName;
    strtolower(fullName);
    bool skip = false;
    for (const std::string& suffix : excluded) {
      if (endsWith(fullName, suffix)) {
        skip = true;
        break;
      }
    }
    if (!skip)
      out.push_back(OvURL(folder + entry.mName, OvURL::eLocalPath));
  }
}

void OvResource::listDirectories(const OvURL& directory, std::vector<OvURL>& out)
{
  if (!isLocal(directory))
    return;
  const std::string folder = asFolder(directory.getLocalPath());
  std::vector<Platform::OvDirectoryEntry> entries;
  if (!Platform::listDirectory(folder, "*", entries))
    return;
  for (const Platform::OvDirectoryEntry& entry : entries) {
    if (listsAsDirectory(folder, entry))
      out.push_back(OvURL(folder + entry.mName, OvURL::eLocalPath));
  }
}

std::vector<uint8_t> OvResource::decodeBase64(const std::string& text)
{
  std::vector<uint8_t> bytes;
  // Four characters give three bytes, and a shorter tail gives at most two more, so the vector
  // does not grow again.
  bytes.reserve(text.size() / 4 * 3 + 2);
  uint32_t pending = 0;
  unsigned pendingBits = 0;
  for (char c : text) {
    // Decoding ends at the first character outside the alphabet, such as '=' padding or a line
    // break, and returns the bytes found so far.
    const int value = base64Value(c);
    if (value < 0)
      break;
    pending = (pending << 6) | static_cast<uint32_t>(value);
    pendingBits += 6;
    // For "QUI=", 'Q' (16) and 'U' (20) make 1044 in 12 bits; its top eight are 65, 'A', and 4
    // remains in 4 bits. 'I' (8) makes 264 in 10 bits, which gives 66, 'B'. The last two bits are
    // dropped.
    if (pendingBits >= 8) {
      pendingBits -= 8;
      bytes.push_back(static_cast<uint8_t>((pending >> pendingBits) & 0xFFu));
      // Removes the bits already written, so pending holds at most four bits between bytes and
      // cannot overflow however long the text is.
      pending &= (1u << pendingBits) - 1u;
    }
  }
  return bytes;
}

// ---------------------------------------------------------------------------------------
// Current directory

OvURL OvResource::getCurrentDirectory()
{
  OvURL directory;
  // A directory stored by the archive code takes precedence over the working directory of the
  // process.
  if (OvArchiveFallback::storesCurrentDirectory()) {
    directory = OvArchiveFallback::getCurrentDirectory();
  } else {
    std::string path;
    Platform::getWorkingDirectory(path);
    directory = OvURL(path, OvURL::eLocalPath);
  }
  // Callers append relative names directly to this result, so it has to end in a separator.
  directory.appendPathSeparator();
  return directory;
}

bool OvResource::setCurrentDirectory(const OvURL& url)
{
  // An empty URL leaves the directory as it is and counts as success.
  if (url.toString().empty())
    return true;
  const bool changed = Platform::setWorkingDirectory(url.getLocalPath());
  // Reset whether or not the change worked; a stored archive directory would otherwise go on
  // hiding the working directory in getCurrentDirectory().
  OvArchiveFallback::resetCurrentDirectory();
  if (changed)
    return true;
  // A directory the system cannot enter may still be one inside an archive.
  return OvArchiveFallback::setCurrentDirectory(url);
}

void OvResource::pushCurrentDirectory()
{
  // Created on demand, so pushing also works before initializeClass().
  if (msStackDirectories == nullptr)
    msStackDirectories = new std::stack<OvURL>();
  msStackDirectories->push(getCurrentDirectory());
}

void OvResource::pushCurrentDirectory(const OvURL& url)
{
  const OvURL current = getCurrentDirectory();
  if (msStackDirectories == nullptr)
    msStackDirectories = new std::stack<OvURL>();
  // Pushed before the change and kept even if the change fails, so each push needs its own pop.
  msStackDirectories->push(current);

  std::string folder;
  OvResourceInformation(url).getLocalDirectory(folder);
  const bool localCurrent = current.checkScheme(OvURL::eFile);
  // A relative folder is put behind the current directory: with "/home/a/" current, "b/" becomes
  // "/home/a/b/". The text is a path or a URL to match how it is parsed below.
  if (url.isRelative())
    folder.insert(0, localCurrent ? current.getLocalPath() : current.toString());
  setCurrentDirectory(OvURL(folder, localCurrent ? OvURL::eLocalPath : OvURL::eURL));
}

void OvResource::popCurrentDirectory()
{
  if (msStackDirectories == nullptr || msStackDirectories->empty()) {
    OvException::create("Stack underflow in the directory stack");
    return;
  }
  // Used before the pop, because top() refers to the element that the pop destroys.
  setCurrentDirectory(msStackDirectories->top());
  msStackDirectories->pop();
}

// ---------------------------------------------------------------------------------------
// Thread directories

OvURL OvResource::getThreadDirectory(uint32_t threadId)
{
  OvLock lock(msThreadStackDirectoriesMutex);
  const auto found = msThreadStackDirectories.find(threadId);
  // A thread with no directory of its own uses the current directory of the process.
  if (found == msThreadStackDirectories.end() || found->second.empty())
    return getCurrentDirectory();
  // Returned by value, so the copy is made while the lock is still held.
  return found->second.top();
}

void OvResource::pushThreadDirectory(uint32_t threadId, const OvURL& url)
{
  OvLock lock(msThreadStackDirectoriesMutex);
  std::stack<OvURL>& directories = msThreadStackDirectories[threadId];
  if (!url.isRelative()) {
    directories.push(url);
    return;
  }
  // A relative URL is resolved at once, against the thread's latest directory or else the current
  // one, so a later change of the working directory does not move it.
  const OvURL base = directories.empty() ? getCurrentDirectory() : directories.top();
  directories.push(url.getAbsoluteURL(base));
}

void OvResource::pushThreadDirectory(uint32_t threadId)
{
  // Pushes the directory of the process, not the one on top of the thread's stack. It is read
  // before the other overload takes the lock.
  pushThreadDirectory(threadId, getCurrentDirectory());
}

void OvResource::popThreadDirectory(uint32_t threadId)
{
  {
    OvLock lock(msThreadStackDirectoriesMutex);
    const auto found = msThreadStackDirectories.find(threadId);
    if (found != msThreadStackDirectories.end() && !found->second.empty()) {
      found->second.pop();
      // Without this, threads that have ended would leave empty stacks in the map.
      if (found->second.empty())
        msThreadStackDirectories.erase(found);
      return;
    }
  }
  // Reported outside the lock: a handler may itself resolve URLs.
  OvException::create("Stack underflow in the thread directory stack");
}

OvURL OvResource::getThreadDirectory()
{
  return getThreadDirectory(getCallingThreadID());
}

void OvResource::pushThreadDirectory(const OvURL& url)
{
  pushThreadDirectory(getCallingThreadID(), url);
}

void OvResource::pushThreadDirectory()
{
  pushThreadDirectory(getCallingThreadID());
}

void OvResource::popThreadDirectory()
{
  popThreadDirectory(getCallingThreadID());
}

// ---------------------------------------------------------------------------------------
// "resource" scheme

std::streambuf* OvResource::openResourceObject(OvResource& resource, unsigned)
{
  OvResourceObjectAccessor accessor = OvResourceObjectManager::get().editResourceObject(resource.getURL().getPath());
  if (!accessor) {
    OvException::create("fileBufferCreator: the file is not present.");
    return nullptr;
  }
  // The buffer is the object's own, not a new one, so content written through one resource is
  // there for the next.
  std::streambuf* buffer = accessor->getStreamBuffer();
  // The shared buffer may stand wherever an earlier user left it, so reading and writing both
  // start again from the beginning.
  buffer->pubseekpos(0, std::ios::in | std::ios::out);
  // A copy of the accessor is kept in the resource to hold on to the object for as long as the
  // stream is open.
  resource.setResourceObjectAccessor(new OvResourceObjectAccessor(accessor));
  resource.setStreamBuffer(buffer);
  return buffer;
}

// Leaves mStreamBuffer alone: closeStreamBuffer() sets it to null right after this call, before
// the pointer can be used again.
void OvResource::closeResourceObject(OvResource& resource)
{
  // The buffer belongs to the resource object; releasing the accessor may delete both.
  resource.setResourceObjectAccessor(nullptr);
}

// ---------------------------------------------------------------------------------------
// Class set-up

void OvResource::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeStaticMembers();
}

void OvResource::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeStaticMembers();
}

void OvResource::initializeStaticMembers()
{
  // Filled just when the table is created, so managers added by others are left as they are.
  if (msBufferCreators == nullptr) {
    msBufferCreators = new std::map<std::string, OvSchemeManager>();
    if (msStackDirectories == nullptr)
      msStackDirectories = new std::stack<OvURL>();
    addBufferCreator("file", OvSchemeManager{&fileBufferCreator, &fileBufferDestroyer});
    addBufferCreator("resource", OvSchemeManager{&OvResource::openResourceObject, &OvResource::closeResourceObject});
    addBufferCreator("data", OvSchemeManager{&dataBufferCreator, &dataBufferDestroyer});
  }
  const uint32_t threadId = getCallingThreadID();
  // Gives the initializing thread a starting directory that finalizeStaticMembers() pops again.
  // The argument is worked out before the push takes the lock.
  pushThreadDirectory(threadId, getThreadDirectory(threadId));
}

void OvResource::finalizeStaticMembers()
{
  // Undoes the push made at initialization, so it expects to run on the same thread.
  popThreadDirectory(getCallingThreadID());
  // Streams must be closed before this point: without the table, closeStreamBuffer() finds no
  // close function and returns false.
  delete msBufferCreators;
  msBufferCreators = nullptr;
  delete msStackDirectories;
  msStackDirectories = nullptr;
}
