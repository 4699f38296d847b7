/*
 * Wraps the POSIX file calls for status queries, reads and writes at an offset, copying, listing
 * and renaming, and implements a stream buffer that replaces a file as a whole. Paths from callers
 * are checked by usable before they reach the system. OvFileReplacement collects output in a
 * buffer, writes it to a temporary file and puts that in the target's place on commit; without a
 * commit the target keeps its content. Where the target's folder takes no new entries, the commit
 * copies over the file instead and keeps the previous content aside until the copy has succeeded.
 */
#include "PlatformLayer/OvPlatformFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace OvFoundation {
namespace Platform {

namespace {

const std::size_t cCopyChunkSize = 64 * 1024;

int toDescriptor(OvFileHandle handle)
{
  return static_cast<int>(handle);
}

// A path the system can be given: not empty, and without a zero byte, at which the system would
// end it and reach another entry ("a.koa" for "a.koa\0.tmp"). A path decoded from outside text
// ("%00") may hold one.
bool usable(const std::string& path)
{
  return !path.empty() && path.find('\0') == std::string::npos;
}

// The last component, trailing separators ignored ("a/.b/" gives ".b").
std::string lastComponent(const std::string& path)
{
  std::size_t end = path.size();
  // One character is left standing, so "/" does not shrink to nothing; its start and end are then
  // both 1 and the name is empty.
  while (end > 1 && path[end - 1] == '/')
    --end;
  const std::size_t slash = path.rfind('/', end - 1);
  const std::size_t start = (slash == std::string::npos || end == 0) ? 0 : slash + 1;
  return path.substr(start, end - start);
}

bool writeAll(int descriptor, const char* data, std::size_t size)
{
  while (size > 0) {
    const int64_t written = writeToDescriptor(descriptor, data, size);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

} // namespace

// Makes one successful write, which may take fewer bytes than size; writeAll loops over the rest.
// On return errno is the one write left, whatever the signal calls did to it.
int64_t writeToDescriptor(int descriptor, const void* buffer, uint64_t size)
{
  // SIGPIPE goes to the thread that wrote: blocked on this thread for the write, and taken
  // back when the write raised it, it never reaches the process's disposition.
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
  sigset_t pending;
  // A SIGPIPE already pending belongs to someone else. Pending signals of this kind do not add up,
  // so taking one back would lose the earlier one.
  const bool wasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  ssize_t written = 0;
  do
    written = ::write(descriptor, buffer, std::size_t(size));
  while (written < 0 && errno == EINTR);
  const int error = errno;
  if (written < 0 && error == EPIPE && !wasPending) {
    // The zero time-out only looks: sigtimedwait takes the signal or fails with EAGAIN, and just
    // an interruption repeats it.
    const timespec now = {0, 0};
    while (sigtimedwait(&brokenPipe, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return int64_t(written);
}

// The guard casts mPreviousMask to a sigset_t; the build stops on a platform whose type needs more
// than 128 bytes or a stricter alignment than 8.
static_assert(sizeof(sigset_t) <= 128 && alignof(sigset_t) <= 8, "OvBrokenPipeGuard keeps a sigset_t");

// Does for a whole scope what writeToDescriptor does for one write. Signal masks belong to a
// thread, so the guard must be destroyed on the thread that created it.
OvBrokenPipeGuard::OvBrokenPipeGuard()
{
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &brokenPipe, reinterpret_cast<sigset_t*>(mPreviousMask));
  sigset_t pending;
  mWasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

OvBrokenPipeGuard::~OvBrokenPipeGuard()
{
  const int savedError = errno;
  sigset_t pending;
  // A SIGPIPE raised during the scope has to be taken before the old mask returns; unblocking it
  // first would deliver it.
  if (!mWasPending && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    const timespec now = {0, 0};
    while (sigtimedwait(&brokenPipe, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(mPreviousMask), nullptr);
  // Code after the scope can still read the errno of the call that failed inside it.
  errno = savedError;
}

namespace {

// Makes room for a new destination entry. A link in the way is removed, never written
// through: its target may lie anywhere.
OvCopyResult prepareDestination(const std::string& destination, bool overwrite)
{
  struct stat existing;
  // A failing lstat counts as a free place; if the reason was another one, the caller's open fails
  // and reports it.
  if (::lstat(destination.c_str(), &existing) != 0)
    return eCopyDone;
  if (!overwrite)
    return eCopyDestinationExists;
  if (S_ISLNK(existing.st_mode) && ::unlink(destination.c_str()) != 0)
    return eCopyFailed;
  return eCopyDone;
}

} // namespace

// Identifies the content state of a file: device and inode tell which file it is, size and times
// whether it was touched. Links are followed, so the stamp is that of the target.
bool getFileStamp(const std::string& path, OvFileStamp& stamp)
{
  stamp = OvFileStamp();
  struct stat entry;
  if (!usable(path) || ::stat(path.c_str(), &entry) != 0)
    return false;
  stamp.mDevice = uint64_t(entry.st_dev);
  stamp.mInode = uint64_t(entry.st_ino);
  stamp.mSize = uint64_t(entry.st_size);
  // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
  stamp.mModifiedNanoseconds = int64_t(entry.st_mtim.tv_sec) * 1000000000 + int64_t(entry.st_mtim.tv_nsec);
  stamp.mChangedNanoseconds = int64_t(entry.st_ctim.tv_sec) * 1000000000 + int64_t(entry.st_ctim.tv_nsec);
  return true;
}

bool getFileStatus(const std::string& path, OvFileStatus& status)
{
  status = OvFileStatus();
  struct stat entry;
  if (!usable(path) || ::lstat(path.c_str(), &entry) != 0)
    return false;
  const std::string name = lastComponent(path);
  // ".b" is hidden, while "." and ".." are not.
  status.mIsHidden = name.size() > 1 && name[0] == '.' && name != "..";
  if (S_ISLNK(entry.st_mode)) {
    status.mIsSymbolicLink = true;
    // From here entry describes the target of the link. A link whose target cannot be reached
    // still counts as found, with just the link and hidden flags set and the other fields at their
    // defaults.
    if (::stat(path.c_str(), &entry) != 0)
      return true;
  }
  status.mIsDirectory = S_ISDIR(entry.st_mode);
  status.mSize = status.mIsDirectory ? 0u : static_cast<uint64_t>(entry.st_size);
  // access follows links and judges by the real user and group ids of the process, not the
  // effective ones.
  status.mIsReadable = ::access(path.c_str(), R_OK) == 0;
  status.mIsWritable = ::access(path.c_str(), W_OK) == 0;
  status.mIsExecutable = !status.mIsDirectory && ::access(path.c_str(), X_OK) == 0;
  return true;
}

// Looks at the entry itself, so a link with a missing target exists here, while isDirectory and
// isRegularFile, which follow links, answer false for it.
bool entryExists(const std::string& path)
{
  struct stat entry;
  return usable(path) && ::lstat(path.c_str(), &entry) == 0;
}

bool isDirectory(const std::string& path)
{
  struct stat entry;
  return usable(path) && ::stat(path.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode);
}

bool isRegularFile(const std::string& path)
{
  struct stat entry;
  return usable(path) && ::stat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode);
}

bool isSymbolicLink(const std::string& path)
{
  struct stat entry;
  return usable(path) && ::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
}

bool isWritableDirectory(const std::string& path)
{
  return isDirectory(path) && ::access(path.c_str(), W_OK) == 0;
}

OvFileHandle openFile(const std::string& path, bool readWrite)
{
  if (!usable(path))
    return cInvalidFileHandle;
  // Opening for writing creates a missing file but never truncates an existing one.
  const int flags = readWrite ? (O_RDWR | O_CREAT) : O_RDONLY;
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor < 0 ? cInvalidFileHandle : OvFileHandle(descriptor);
}

// Reads at an explicit offset, leaving the descriptor's own position alone, and repeats until size
// bytes are there or the file ends. Asking for 100 bytes at offset 50 of a 120-byte file answers
// 70. An error after some bytes still answers -1.
int64_t readFileAt(OvFileHandle handle, void* buffer, uint64_t size, uint64_t offset)
{
  if (handle == cInvalidFileHandle)
    return -1;
  char* out = static_cast<char*>(buffer);
  uint64_t total = 0;
  while (total < size) {
    const ssize_t count = ::pread(toDescriptor(handle), out + total, size - total, off_t(offset + total));
    if (count < 0) {
      if (errno == EINTR)
        continue;
      return -1;
    }
    if (count == 0)
      break;
    total += static_cast<uint64_t>(count);
  }
  return int64_t(total);
}

// Either all size bytes are written or the answer is -1. Writing beyond the end of a regular file
// leaves a gap that reads as zeros, which happens when OvFileReplacement seeks forward past its
// end.
int64_t writeFileAt(OvFileHandle handle, const void* buffer, uint64_t size, uint64_t offset)
{
  if (handle == cInvalidFileHandle)
    return -1;
  const char* in = static_cast<const char*>(buffer);
  uint64_t total = 0;
  while (total < size) {
    const ssize_t count = ::pwrite(toDescriptor(handle), in + total, size - total, off_t(offset + total));
    if (count < 0) {
      if (errno == EINTR)
        continue;
      return -1;
    }
    total += static_cast<uint64_t>(count);
  }
  return int64_t(total);
}

bool flushFile(OvFileHandle handle)
{
  return handle != cInvalidFileHandle && ::fsync(toDescriptor(handle)) == 0;
}

bool getFileSize(OvFileHandle handle, uint64_t& size)
{
  struct stat entry;
  if (handle == cInvalidFileHandle || ::fstat(toDescriptor(handle), &entry) != 0)
    return false;
  size = static_cast<uint64_t>(entry.st_size);
  return true;
}

void closeFile(OvFileHandle handle)
{
  if (handle != cInvalidFileHandle)
    ::close(toDescriptor(handle));
}

bool createOrTruncateFile(const std::string& path)
{
  if (!usable(path))
    return false;
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0)
    return false;
  ::close(descriptor);
  return true;
}

bool createFileIfMissing(const std::string& path)
{
  if (!usable(path))
    return false;
  // Without O_TRUNC or O_EXCL an existing file keeps its content and counts as success, provided
  // it can be opened for writing.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor < 0)
    return false;
  ::close(descriptor);
  return true;
}

bool makeDirectory(const std::string& path)
{
  return usable(path) && ::mkdir(path.c_str(), 0777) == 0;
}

bool removeFile(const std::string& path)
{
  struct stat entry;
  // lstat and unlink both act on the entry itself, so a link to a directory is removed and its
  // target stays.
  if (!usable(path) || ::lstat(path.c_str(), &entry) != 0 || S_ISDIR(entry.st_mode))
    return false;
  return ::unlink(path.c_str()) == 0;
}

bool removeDirectory(const std::string& path)
{
  return usable(path) && ::rmdir(path.c_str()) == 0;
}

bool renameEntry(const std::string& from, const std::string& to)
{
  if (!usable(from) || !usable(to))
    return false;
  // The system checks for an existing entry and renames in one step, so nothing that appears in
  // between is overwritten.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // Just these two errors lead to the fallback; others, such as EEXIST, are the final answer.
  if (errno != EINVAL && errno != ENOSYS)
    return false;
  // File systems without the no-replace form: the check and the rename are two steps.
  struct stat existing;
  if (::lstat(to.c_str(), &existing) == 0)
    return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

OvCopyResult copyFile(const std::string& source, const std::string& destination, bool overwrite)
{
  if (!usable(source) || !usable(destination))
    return eCopyFailed;
  // Checked before opening: opening a FIFO for reading would wait for a writer.
  struct stat sourceEntry;
  if (::stat(source.c_str(), &sourceEntry) != 0 || !S_ISREG(sourceEntry.st_mode))
    return eCopyFailed;
  // Should the entry have become a FIFO since the check, O_NONBLOCK keeps the open from waiting.
  // The fstat below then judges the file actually opened.
  const int input = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (input < 0)
    return eCopyFailed;
  struct stat entry;
  if (::fstat(input, &entry) != 0 || !S_ISREG(entry.st_mode)) {
    ::close(input);
    return eCopyFailed;
  }
  // Opening the destination for writing would truncate the very bytes about to be read (a
  // link in the destination's place is replaced below, so it is no danger).
  struct stat target;
  // Device and inode are compared rather than names, so two hard links to one file are recognised
  // too.
  if (::lstat(destination.c_str(), &target) == 0 && target.st_dev == entry.st_dev && target.st_ino == entry.st_ino) {
    ::close(input);
    return eCopySameFile;
  }
  const OvCopyResult prepared = prepareDestination(destination, overwrite);
  if (prepared != eCopyDone) {
    ::close(input);
    return prepared;
  }

  // O_NOFOLLOW: a link that appeared since the check is refused rather than written through.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (overwrite ? O_TRUNC : O_EXCL);
  // The source's permission bits, less the umask, apply to a newly created file; an overwritten
  // one keeps its own mode.
  const int output = ::open(destination.c_str(), flags, entry.st_mode & 0777);
  if (output < 0) {
    // Read before close, which may change errno. With O_EXCL this also reports a file that
    // appeared after prepareDestination had looked.
    const bool exists = errno == EEXIST;
    ::close(input);
    return exists ? eCopyDestinationExists : eCopyFailed;
  }

  std::vector<char> chunk(cCopyChunkSize);
  bool good = true;
  for (;;) {
    const ssize_t count = ::read(input, chunk.data(), chunk.size());
    if (count < 0) {
      if (errno == EINTR)
        continue;
      good = false;
      break;
    }
    if (count == 0)
      break;
    if (!writeAll(output, chunk.data(), static_cast<std::size_t>(count))) {
      good = false;
      break;
    }
  }
  ::close(input);
  // Some file systems report a write error as late as close, so its result decides as well.
  if (::close(output) != 0)
    good = false;
  return good ? eCopyDone : eCopyFailed;
}

OvCopyResult copySymbolicLink(const std::string& source, const std::string& destination, bool overwrite)
{
  struct stat entry;
  if (!usable(source) || !usable(destination) || ::lstat(source.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode))
    return eCopyFailed;
  // One byte more than the link text makes a complete read recognisable: 7 characters get 8 bytes,
  // and a length of 7 ends the loop. Some file systems give a size of 0 for links, so 255 serves
  // as a start there.
  std::vector<char> target(static_cast<std::size_t>(entry.st_size > 0 ? entry.st_size : 255) + 1);
  ssize_t length;
  for (;;) {
    length = ::readlink(source.c_str(), target.data(), target.size());
    if (length < 0)
      return eCopyFailed;
    if (static_cast<std::size_t>(length) < target.size())
      break;
    target.resize(target.size() * 2);
  }
  const std::string text(target.data(), static_cast<std::size_t>(length));

  struct stat existing;
  if (::lstat(destination.c_str(), &existing) == 0) {
    if (!overwrite)
      return eCopyDestinationExists;
    // symlink never replaces an entry, so the old one has to go first; a directory is left alone.
    if (S_ISDIR(existing.st_mode) || ::unlink(destination.c_str()) != 0)
      return eCopyFailed;
  }
  // The text is taken over unchanged, so a relative link is resolved from its new folder.
  return ::symlink(text.c_str(), destination.c_str()) == 0 ? eCopyDone : eCopyFailed;
}

// Entries are appended to out in the order the system gives them, and what out held before stays.
// The pattern is matched without regard to case.
bool listDirectory(const std::string& folder, const std::string& pattern, std::vector<OvDirectoryEntry>& out)
{
  if (!usable(folder))
    return false;
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr)
    return false;
  // "*.*" stands for all names, including those without a dot such as "Makefile", which fnmatch
  // would leave out.
  const bool matchAll = pattern.empty() || pattern == "*" || pattern == "*.*";
  std::string prefix(folder);
  if (prefix.back() != '/')
    prefix += '/';

  while (const dirent* item = ::readdir(directory)) {
    const std::string name(item->d_name);
    if (name == "." || name == "..")
      continue;
    if (!matchAll && ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0)
      continue;
    OvDirectoryEntry entry;
    entry.mName = name;
    // Not every file system fills in the type; lstat then supplies it, without following links,
    // just as d_type describes the link itself.
    if (item->d_type == DT_UNKNOWN) {
      struct stat status;
      if (::lstat((prefix + name).c_str(), &status) == 0) {
        entry.mIsDirectory = S_ISDIR(status.st_mode);
        entry.mIsSymbolicLink = S_ISLNK(status.st_mode);
      }
    } else {
      entry.mIsDirectory = item->d_type == DT_DIR;
      entry.mIsSymbolicLink = item->d_type == DT_LNK;
    }
    out.push_back(entry);
  }
  ::closedir(directory);
  return true;
}

bool resolvePath(const std::string& path, std::string& resolved)
{
  if (!usable(path))
    return false;
  // With a null buffer realpath allocates the result, which is freed below. It fails unless the
  // whole path exists.
  char* result = ::realpath(path.c_str(), nullptr);
  if (result == nullptr)
    return false;
  resolved.assign(result);
  std::free(result);
  return true;
}

bool getWorkingDirectory(std::string& path)
{
  std::vector<char> buffer(256);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      path.assign(buffer.data());
      return true;
    }
    if (errno != ERANGE)
      return false;
    // The buffer grows from 256 to 512, 1024 and so on until the path fits; errors other than
    // ERANGE end the search.
    buffer.resize(buffer.size() * 2);
  }
}

bool setWorkingDirectory(const std::string& path)
{
  return usable(path) && ::chdir(path.c_str()) == 0;
}

// ---------------------------------------------------------------------------------------
// Replacing a file

namespace {

const std::size_t cReplacementBufferSize = 64 * 1024;
// One switch for all replacements of the process, set by failReplacementStepForTesting and asked
// through stepFails before each step that a test can make fail.
std::atomic<int> gFailingReplacementStep{OvFileReplacement::eNoStep};

bool stepFails(OvFileReplacement::OvStep step)
{
  return gFailingReplacementStep.load(std::memory_order_relaxed) == step;
}

} // namespace

OvFileReplacement::OvFileReplacement()
  : mBuffer(cReplacementBufferSize)
{
  // With an empty put area the first character goes to overflow, which refuses it while no file is
  // open.
  setp(nullptr, nullptr);
}

OvFileReplacement::~OvFileReplacement()
{
  abandon();
}

void OvFileReplacement::failReplacementStepForTesting(OvStep step)
{
  gFailingReplacementStep.store(step, std::memory_order_relaxed);
}

bool OvFileReplacement::canReplace(const std::string& path)
{
  struct stat entry;
  if (!usable(path))
    return false;
  if (::stat(path.c_str(), &entry) != 0)
    return errno == ENOENT && !isSymbolicLink(path);
  return S_ISREG(entry.st_mode);
}

bool OvFileReplacement::open(const std::string& path)
{
  if (isOpen() || !canReplace(path))
    return false;
  std::string target = path;
  std::string resolved;
  // The file behind a link is replaced and the link stays; renaming over the path itself would put
  // a plain file in the link's place.
  if (isSymbolicLink(path) && resolvePath(path, resolved))
    target = resolved;
  // The folder keeps its slash: "a/b.txt" splits into "a/" and "b.txt", and a bare name has an
  // empty folder.
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // The mode of a file replaced is kept; a new file gets the mode the process's umask gives.
  struct stat existing;
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (stepFails(eCreateStep))
    return false;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    // The temporary file lies beside the target, because rename works only within one file system.
    // O_EXCL refuses a name already taken, and the next attempt number is tried, up to 100 of
    // them.
    const std::string candidate = folder + "." + name + "." + std::to_string(::getpid()) + "." +
                                  std::to_string(reinterpret_cast<uintptr_t>(this) % 100000u) + "." +
                                  std::to_string(attempt) + ".tmp";
    int descriptor;
    do {
      descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
      if (errno == EEXIST)
        continue;
      // A folder that refuses new entries may still hold a file that can be written.
      return (errno == EACCES || errno == EPERM) && exists && S_ISREG(existing.st_mode) && openInPlace(target, name);
    }
    if (exists)
      ::fchmod(descriptor, existing.st_mode & 07777);
    mHandle = OvFileHandle(descriptor);
    mPath = target;
    mTemporaryPath = candidate;
    // mBase is the file offset of the buffer's first byte, mEnd the end of the furthest write so
    // far.
    mBase = 0;
    mEnd = 0;
    mFailed = false;
    mInPlace = false;
    mPreviousCopy.clear();
    setp(mBuffer.data(), mBuffer.data() + mBuffer.size());
    return true;
  }
  return false;
}

namespace {

// A new empty file of the temporary folder whose name tells what it holds, open for reading and
// writing; its path in `path`.
OvFileHandle createTemporaryFile(const std::string& name, const char* what, std::string& path)
{
  const char* folder = std::getenv("TMPDIR");
  std::string pattern =
      std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/." + name + "." + what + ".XXXXXX";
  // mkostemp writes the name it chose over the X characters, so it needs the string's own storage.
  const int descriptor = ::mkostemp(&pattern[0], O_CLOEXEC);
  if (descriptor < 0)
    return cInvalidFileHandle;
  ::fchmod(descriptor, 0600);
  path = pattern;
  return OvFileHandle(descriptor);
}

// Copies `size` bytes of one file over the start of another and cuts the other there; the
// copy stops after its first chunk when `failAfterFirst`.
bool copyContent(OvFileHandle from, OvFileHandle to, uint64_t size, bool failAfterFirst)
{
  std::vector<char> chunk(cCopyChunkSize);
  for (uint64_t at = 0; at < size;) {
    // The last chunk is shorter: 150000 bytes go as 65536, 65536 and 18928.
    const uint64_t count = std::min<uint64_t>(chunk.size(), size - at);
    if (readFileAt(from, chunk.data(), count, at) != int64_t(count) ||
        writeFileAt(to, chunk.data(), failAfterFirst ? 1 : count, at) != int64_t(failAfterFirst ? 1 : count) ||
        failAfterFirst)
      return false;
    at += count;
  }
  // Cutting comes after the copy and removes the tail of a longer old file; for size 0 it is the
  // whole work.
  return ::ftruncate(toDescriptor(to), off_t(size)) == 0 && flushFile(to);
}

} // namespace

bool OvFileReplacement::openInPlace(const std::string& target, const std::string& name)
{
  // The file must take writing (opened without truncating it): one that cannot is left alone.
  int probe;
  do {
    probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  } while (probe < 0 && errno == EINTR);
  if (probe < 0)
    return false;
  ::close(probe);
  std::string staging;
  // The staging file lies in the temporary folder, as the target's folder takes no new entries. It
  // may be on another file system, which is why mInPlace makes the commit copy instead of rename.
  const OvFileHandle handle = createTemporaryFile(name, "new", staging);
  if (handle == cInvalidFileHandle)
    return false;
  mHandle = handle;
  mPath = target;
  mTemporaryPath = staging;
  mBase = 0;
  mEnd = 0;
  mFailed = false;
  mInPlace = true;
  mPreviousCopy.clear();
  setp(mBuffer.data(), mBuffer.data() + mBuffer.size());
  return true;
}

// The new content is complete in the staging file: the previous content goes aside, the new
// one over the file, and the previous one back when that fails.
bool OvFileReplacement::commitInPlace()
{
  const std::size_t slash = mPath.rfind('/');
  const std::string name = slash == std::string::npos ? mPath : mPath.substr(slash + 1);
  int descriptor;
  do {
    descriptor = ::open(mPath.c_str(), O_RDWR | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0)
    return false;
  const OvFileHandle file(descriptor);
  uint64_t previousSize = 0;
  std::string previousPath;
  const OvFileHandle previous = createTemporaryFile(name, "previous", previousPath);
  // The previous content must be complete and flushed before the first byte of the target changes;
  // a failure up to here leaves the target untouched.
  bool done = previous != cInvalidFileHandle && getFileSize(file, previousSize) &&
              copyContent(file, previous, previousSize, false);
  if (done) {
    done = copyContent(mHandle, file, mEnd, stepFails(eInPlaceWriteStep) || stepFails(eRestoreStep));
    // The previous content stays aside until it is back in place.
    if (!done && !(!stepFails(eRestoreStep) && copyContent(previous, file, previousSize, false)))
      mPreviousCopy = previousPath;
  }
  closeFile(file);
  closeFile(previous);
  // The saved copy is deleted unless mPreviousCopy names it, which means that the restore failed
  // and this is the remaining full copy of the old content.
  if (previous != cInvalidFileHandle && mPreviousCopy.empty())
    ::unlink(previousPath.c_str());
  return done;
}

// Writes the buffer at mBase and empties it. After 10 bytes mBase and mEnd are 10; a seek to 4 and
// 2 more bytes give mBase 6, while mEnd stays 10. A failure sticks in mFailed, so later writes are
// skipped and the commit refuses.
bool OvFileReplacement::writeBuffered()
{
  const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
  if (count > 0) {
    if (mFailed || !isOpen() || stepFails(eWriteStep) ||
        writeFileAt(mHandle, pbase(), count, mBase) != static_cast<int64_t>(count))
      mFailed = true;
    mBase += count;
    if (mBase > mEnd)
      mEnd = mBase;
  }
  if (isOpen())
    setp(mBuffer.data(), mBuffer.data() + mBuffer.size());
  return !mFailed;
}

OvFileReplacement::int_type OvFileReplacement::overflow(int_type character)
{
  if (!isOpen() || !writeBuffered())
    return traits_type::eof();
  // An end-of-file argument asks for the flush alone, and the answer must differ from end-of-file
  // to mean success.
  if (traits_type::eq_int_type(character, traits_type::eof()))
    return traits_type::not_eof(character);
  *pptr() = traits_type::to_char_type(character);
  pbump(1);
  return character;
}

int OvFileReplacement::sync()
{
  // Hands the bytes to the system; they are forced to the device in commit.
  return isOpen() && writeBuffered() ? 0 : -1;
}

OvFileReplacement::pos_type OvFileReplacement::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                       std::ios_base::openmode which)
{
  if (!(which & std::ios_base::out) || !isOpen())
    return pos_type(off_type(-1));
  // The position in the buffer counts as written: a seek of 0 from the current position
  // tells where the next byte goes.
  const uint64_t current = mBase + static_cast<uint64_t>(pptr() - pbase());
  // Bytes still in the buffer count towards the end, as they may reach beyond mEnd.
  const uint64_t end = current > mEnd ? current : mEnd;
  const off_type base = direction == std::ios_base::beg   ? 0
                        : direction == std::ios_base::cur ? off_type(current)
                                                          : off_type(end);
  const off_type target = base + offset;
  if (target < 0)
    return pos_type(off_type(-1));
  // Asking for the position therefore writes nothing and leaves the buffer as it is.
  if (static_cast<uint64_t>(target) == current)
    return pos_type(target);
  // The buffered bytes belong at the old mBase, so they go out before it moves. A failed write is
  // remembered in mFailed and shows at commit.
  writeBuffered();
  mBase = static_cast<uint64_t>(target);
  return pos_type(target);
}

OvFileReplacement::pos_type OvFileReplacement::seekpos(pos_type position, std::ios_base::openmode which)
{
  return seekoff(off_type(position), std::ios_base::beg, which);
}

bool OvFileReplacement::commit()
{
  if (!isOpen())
    return false;
  bool done = writeBuffered();
  // Flushing before the rename keeps the target's name from pointing at content that has not
  // reached the device. Once a step has failed the following ones are skipped, but the clean-up
  // below still runs.
  done = done && !stepFails(eFlushStep) && flushFile(mHandle);
  if (mInPlace) {
    // commitInPlace reads the new content through mHandle, so the handle is closed after it.
    done = done && commitInPlace();
    closeFile(mHandle);
    ::unlink(mTemporaryPath.c_str());
  } else {
    closeFile(mHandle);
    // rename swaps the complete file in at once: whoever opens the path gets the old content or
    // the new, never a part.
    done = done && !stepFails(eRenameStep) && ::rename(mTemporaryPath.c_str(), mPath.c_str()) == 0;
    if (!done)
      ::unlink(mTemporaryPath.c_str());
  }
  // Success or not, the replacement is over: the object is closed, and abandon in the destructor
  // finds nothing to do.
  mHandle = cInvalidFileHandle;
  setp(nullptr, nullptr);
  mTemporaryPath.clear();
  return done;
}

// Drops the buffered bytes and the temporary file without touching the target; calling it again,
// or after a commit, does nothing.
void OvFileReplacement::abandon()
{
  if (!isOpen())
    return;
  closeFile(mHandle);
  mHandle = cInvalidFileHandle;
  setp(nullptr, nullptr);
  ::unlink(mTemporaryPath.c_str());
  mTemporaryPath.clear();
}

} // namespace Platform
} // namespace OvFoundation
