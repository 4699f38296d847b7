#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

// The platform layer: files and folders. Every name is handed to the operating system as
// one path argument; nothing here goes through a shell. Symbolic links are reported as
// links and never followed by the functions that enumerate, copy or remove entries.
namespace OvFoundation {
namespace Platform {

// A raw file handle kept at pointer width; cInvalidFileHandle (all bits set) when closed.
typedef intptr_t OvFileHandle;
constexpr OvFileHandle cInvalidFileHandle = -1;

struct OvFileStatus
{
  uint64_t mSize = 0;
  // The entry itself is a symbolic link; the other fields describe its target (all clear
  // for a dangling link).
  bool mIsSymbolicLink = false;
  bool mIsDirectory = false;
  bool mIsHidden = false;
  bool mIsReadable = false;
  bool mIsWritable = false;
  bool mIsExecutable = false;
};

// False when no entry of that name exists (a dangling link exists).
OV_FOUNDATION_API bool getFileStatus(const std::string& path, OvFileStatus& status);

// What tells one version of a file from the next: the file it is on its device, its size and
// the times of its last change of content and of status. Links are followed.
struct OvFileStamp
{
  uint64_t mDevice = 0;
  uint64_t mInode = 0;
  uint64_t mSize = 0;
  int64_t mModifiedNanoseconds = 0;
  int64_t mChangedNanoseconds = 0;

  bool operator==(const OvFileStamp& other) const
  {
    return mDevice == other.mDevice && mInode == other.mInode && mSize == other.mSize &&
           mModifiedNanoseconds == other.mModifiedNanoseconds && mChangedNanoseconds == other.mChangedNanoseconds;
  }
  bool operator!=(const OvFileStamp& other) const { return !(*this == other); }
};

// False when the file cannot be reached.
OV_FOUNDATION_API bool getFileStamp(const std::string& path, OvFileStamp& stamp);

// Any kind of entry, links included, without following a link.
OV_FOUNDATION_API bool entryExists(const std::string& path);
// Follows links: true for a directory or a link to one.
OV_FOUNDATION_API bool isDirectory(const std::string& path);
// Follows links: true for a plain file or a link to one; false for a directory, a named
// pipe, a device or a socket.
OV_FOUNDATION_API bool isRegularFile(const std::string& path);
// Does not follow links.
OV_FOUNDATION_API bool isSymbolicLink(const std::string& path);
OV_FOUNDATION_API bool isWritableDirectory(const std::string& path);

// Opened for reading only, or for reading and writing (created when missing).
OV_FOUNDATION_API OvFileHandle openFile(const std::string& path, bool readWrite);
// Both return the number of bytes moved, -1 on failure; short only at the end of the file.
OV_FOUNDATION_API int64_t readFileAt(OvFileHandle handle, void* buffer, uint64_t size, uint64_t offset);
OV_FOUNDATION_API int64_t writeFileAt(OvFileHandle handle, const void* buffer, uint64_t size, uint64_t offset);
OV_FOUNDATION_API bool flushFile(OvFileHandle handle);
OV_FOUNDATION_API bool getFileSize(OvFileHandle handle, uint64_t& size);
OV_FOUNDATION_API void closeFile(OvFileHandle handle);

// Writes to a descriptor that may be a pipe or a socket, as write(2) does (the bytes taken, or
// -1 with errno set), except that a reader that has gone makes the write fail with EPIPE
// instead of ending the process with SIGPIPE. A SIGPIPE already pending stays pending.
OV_FOUNDATION_API int64_t writeToDescriptor(int descriptor, const void* buffer, uint64_t size);

// While it lives, a write of this thread to a pipe or socket whose reader has gone (through a
// C++ stream or the C library, which say nothing of the signal) fails instead of ending the
// process with SIGPIPE: the signal is blocked on the thread, and one that a write raised is
// taken back as the guard ends. A SIGPIPE already pending stays pending. One thread only.
class OV_FOUNDATION_API OvBrokenPipeGuard
{
public:
  OvBrokenPipeGuard();
  ~OvBrokenPipeGuard();
  OvBrokenPipeGuard(const OvBrokenPipeGuard&) = delete;
  OvBrokenPipeGuard& operator=(const OvBrokenPipeGuard&) = delete;

private:
  // The thread's former signal mask, a sigset_t kept here without the system header.
  alignas(8) unsigned char mPreviousMask[128];
  bool mWasPending = false;
};

// Creates the file or truncates it to zero length.
OV_FOUNDATION_API bool createOrTruncateFile(const std::string& path);
// Creates an empty file when none exists; an existing file keeps its content.
OV_FOUNDATION_API bool createFileIfMissing(const std::string& path);

// One level; false when the entry exists or cannot be made.
OV_FOUNDATION_API bool makeDirectory(const std::string& path);
// Removes a file or a symbolic link (never the link's target); not a directory.
OV_FOUNDATION_API bool removeFile(const std::string& path);
// Removes an empty directory.
OV_FOUNDATION_API bool removeDirectory(const std::string& path);
// Never replaces an existing entry: false when to exists.
OV_FOUNDATION_API bool renameEntry(const std::string& from, const std::string& to);

enum OvCopyResult
{
  eCopyDone = 0,
  // The destination exists and replacing it was not allowed; nothing was written.
  eCopyDestinationExists = 1,
  eCopyFailed = 2,
  // Source and destination name one file (the same name, a source that is a link to the
  // destination, or two hard links); nothing was written, the file is as it was.
  eCopySameFile = 3
};

// Copies the bytes and the permission bits of a regular file (following a link given as
// source; other kinds of entry are refused). A link in the destination's place is replaced,
// never written through.
OV_FOUNDATION_API OvCopyResult copyFile(const std::string& source, const std::string& destination, bool overwrite);
// Makes destination a symbolic link with the same target text as the link source.
OV_FOUNDATION_API OvCopyResult copySymbolicLink(const std::string& source, const std::string& destination,
                                                bool overwrite);

struct OvDirectoryEntry
{
  std::string mName;
  // Both from the entry itself: a link to a directory is a link, not a directory.
  bool mIsDirectory = false;
  bool mIsSymbolicLink = false;
};

// The entries of a folder in the system's enumeration order, "." and ".." left out, whose
// names match pattern with '*' and '?' wildcards, compared without regard to letter case;
// "*" and "*.*" admit every name. False when the folder cannot be read.
OV_FOUNDATION_API bool listDirectory(const std::string& folder, const std::string& pattern,
                                     std::vector<OvDirectoryEntry>& out);

// The absolute name with every link, "." and ".." resolved; false when it does not exist.
OV_FOUNDATION_API bool resolvePath(const std::string& path, std::string& resolved);

// The process working directory, of any length.
OV_FOUNDATION_API bool getWorkingDirectory(std::string& path);
OV_FOUNDATION_API bool setWorkingDirectory(const std::string& path);

// The new content of a file, written into a temporary file beside it (same folder, so the
// same file system) and renamed over it by commit only once every byte is written and flushed
// to the disk. Until then, and whenever a step fails, the file keeps its previous content;
// the temporary file never outlives the buffer. The buffer writes only, and seeks anywhere
// in what it has written (a writer may come back to fill in a size). A link in the target's
// place is followed: the file it names is the one replaced. Not for use by several threads at
// once.
//
// A file that can be written in a folder that refuses new entries (a shared folder, one whose
// write permission was taken away) cannot be replaced that way. Its new content is then
// written into a temporary file of the temporary folder ($TMPDIR, else /tmp), and commit
// copies the previous content aside there, writes the new content over the file in place,
// and removes both copies once the file is flushed. When the writing in place fails, the
// previous content is written back; should that fail too, its copy stays where
// getPreviousContentCopy() says.
class OV_FOUNDATION_API OvFileReplacement : public std::streambuf
{
public:
  // The steps a test can make fail (failReplacementStepForTesting), in their order.
  enum OvStep
  {
    eNoStep = 0,
    eCreateStep,
    eWriteStep,
    eFlushStep,
    eRenameStep,
    // Writing in place (a folder that refuses new entries) fails after the first byte.
    eInPlaceWriteStep,
    // Writing in place fails, and so does writing the previous content back.
    eRestoreStep
  };

  OvFileReplacement();
  // Abandons a replacement not committed.
  ~OvFileReplacement() override;
  OvFileReplacement(const OvFileReplacement&) = delete;
  OvFileReplacement& operator=(const OvFileReplacement&) = delete;

  // True when path can be replaced this way: no entry, or a regular file (through links).
  // A device, pipe or folder cannot.
  static bool canReplace(const std::string& path);

  // Creates the temporary file; false (nothing made) when it cannot be created or the buffer
  // is already open.
  bool open(const std::string& path);
  bool isOpen() const { return mHandle != cInvalidFileHandle; }
  // Writes what is buffered, flushes the temporary file and renames it over the target.
  // False, with the temporary file removed and the target as it was, when any write failed
  // or a step fails; the buffer is closed either way.
  bool commit();
  // Removes the temporary file; the target keeps its content.
  void abandon();
  // The target, links followed; empty before open.
  const std::string& getPath() const { return mPath; }
  // Whether the new content goes over the file in place at commit (its folder refused the
  // temporary file beside it).
  bool isWrittenInPlace() const { return mInPlace; }
  // After a commit that failed in place and could not write the previous content back: the
  // file that holds the previous content. Empty otherwise.
  const std::string& getPreviousContentCopy() const { return mPreviousCopy; }

  // Test seam: the given step of every later replacement fails, on any thread, until set
  // back to eNoStep.
  static void failReplacementStepForTesting(OvStep step);

protected:
  int_type overflow(int_type character) override;
  int sync() override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
  bool writeBuffered();
  bool openInPlace(const std::string& target, const std::string& name);
  bool commitInPlace();

  std::string mPath;
  std::string mTemporaryPath;
  OvFileHandle mHandle = cInvalidFileHandle;
  std::vector<char> mBuffer;
  // The file offset of the buffer's first byte, and the end of what was written.
  uint64_t mBase = 0;
  uint64_t mEnd = 0;
  bool mFailed = false;
  bool mInPlace = false;
  std::string mPreviousCopy;
};

} // namespace Platform
} // namespace OvFoundation
