#pragma once

#include "OvFoundationExport.h"
#include "PlatformLayer/OvPlatformFile.h"
#include "SystemPackage/OvMutex.h"
#include "ObjectPackage/OvURL.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <stack>
#include <string>
#include <vector>

namespace OvFoundation {

class OvResourceObjectAccessor;

// The door to the bytes behind a URL: a stream buffer opened by the manager of the URL's
// scheme, or a raw file handle read and written at byte offsets. The static part offers
// file-system services on URLs and keeps the directories against which relative URLs
// resolve: the process current directory with its saved stack, and one stack per thread.
//
// Handle and stream buffer are independent: open/close manage the handle,
// openStreamBuffer/closeStreamBuffer the buffer, which the resource owns until it is
// closed or the resource ends.
class OV_FOUNDATION_API OvResource
{
public:
  typedef Platform::OvFileHandle OvHandle;

  enum OvOpenMode
  {
    eRead = 0,
    eWrite = 1,
    eAppend = 2
  };

  // Opens a buffer for a resource (null on failure) and closes it again. The open function
  // receives the OvOpenMode as given to openStreamBuffer.
  struct OvSchemeManager
  {
    std::streambuf* (*mOpenFunction)(OvResource& resource, unsigned mode);
    void (*mCloseFunction)(OvResource& resource);
  };

  static constexpr OvHandle cInvalidHandle = Platform::cInvalidFileHandle;

  explicit OvResource(const OvURL& url);
  // A copy has the URL and refers to the same stream buffer without owning it: it never
  // closes it, and it has no handle and no resource object of its own.
  OvResource(const OvResource& other);
  OvResource& operator=(const OvResource& other);
  virtual ~OvResource();

  const OvURL& getURL() const { return mURL; }
  OvURL& editURL() { return mURL; }

  std::streambuf* openStreamBuffer(OvOpenMode mode);
  // Closes the buffer; false when what was written through it could not be kept (a file that
  // is replaced only once its whole content is on the disk keeps its previous content then,
  // and the failure is reported).
  bool closeStreamBuffer();
  // Closes the buffer of a write that failed part-way: a file that is replaced whole keeps its
  // previous content; a buffer written in place (a device, an archive member) closes as
  // closeStreamBuffer does.
  void abandonStreamBuffer();
  std::streambuf* getStreamBuffer() const { return mStreamBuffer; }
  std::streambuf* editStreamBuffer() { return mStreamBuffer; }
  // Replaces the pointer without closing anything; scheme managers store their buffer here.
  void setStreamBuffer(std::streambuf* buffer);
  // For a scheme manager's close function: whether the buffer is closed by
  // abandonStreamBuffer, and how it tells that the buffer's content was not kept.
  bool isStreamBufferAbandoned() const { return mIsStreamBufferAbandoned; }
  void setStreamBufferLost() { mIsStreamBufferLost = true; }

  // Takes ownership; the previous accessor is released.
  void setResourceObjectAccessor(OvResourceObjectAccessor* accessor);

  OvHandle open(OvOpenMode mode);
  unsigned read(void* buffer, unsigned size, unsigned offset);
  unsigned write(const void* buffer, unsigned size, unsigned offset);
  bool flush();
  // The low 32 bits of the file size; 0 without an open handle.
  unsigned getSize() const;
  void close();

  // Scheme managers. Both functions must be set; an existing registration is kept.
  static bool addBufferCreator(const std::string& scheme, const OvSchemeManager& manager);
  static bool removeBufferCreator(const std::string& scheme);

  // A relative URL has the scheme of the current directory.
  static std::string getScheme(const OvURL& url);
  static OvURL::OvSchemeType getSchemeType(const OvURL& url);
  static bool checkSchemeType(const OvURL& url, OvURL::OvSchemeType type);

  // File services. "Local" URLs are "file" URLs, or relative URLs while the current
  // directory is one; local names are handed to the file system as single arguments.
  static bool existFile(const OvURL& url);
  static bool existDirectory(const OvURL& url);
  static bool createFile(const OvURL& url);
  static bool createDirectory(const OvURL& url);
  static bool createDirectoryHierarchy(const OvURL& url);
  static bool deleteFile(const OvURL& url);
  // Recursive; symbolic links inside are removed as links, their targets stay untouched.
  static bool deleteDirectory(const OvURL& url);
  static bool deleteEmptyDirectories(const OvURL& url);
  static bool copyFile(const OvURL& source, const OvURL& destination, bool overwrite);
  // Copies source as a folder inside destination; symbolic links are copied as links.
  static bool copyDir(const OvURL& source, const OvURL& destination, bool createDestination, bool stopOnError,
                      bool overwrite);
  static bool renameFile(const OvURL& from, const OvURL& to);
  // Both append to out. exclude lists suffixes written as "*.tmp;*.bak".
  static void listFiles(const OvURL& directory, std::vector<OvURL>& out, const std::string& pattern = "*.*",
                        const char* exclude = nullptr);
  static void listDirectories(const OvURL& directory, std::vector<OvURL>& out);
  static std::vector<uint8_t> decodeBase64(const std::string& text);

  // Always ends with '/'.
  static OvURL getCurrentDirectory();
  static bool setCurrentDirectory(const OvURL& url);
  static void pushCurrentDirectory();
  static void pushCurrentDirectory(const OvURL& url);
  static void popCurrentDirectory();

  static OvURL getThreadDirectory(uint32_t threadId);
  static void pushThreadDirectory(uint32_t threadId, const OvURL& url);
  static void pushThreadDirectory(uint32_t threadId);
  static void popThreadDirectory(uint32_t threadId);
  // The same on the calling thread's stack.
  static OvURL getThreadDirectory();
  static void pushThreadDirectory(const OvURL& url);
  static void pushThreadDirectory();
  static void popThreadDirectory();

  static void initializeClass();
  static void finalizeClass();

protected:
  OvResourceObjectAccessor* editResourceObjectAccessor() { return mResourceObjectAccessor.get(); }

  static std::map<std::string, OvSchemeManager>* msBufferCreators;
  static std::stack<OvURL>* msStackDirectories;
  static std::map<uint32_t, std::stack<OvURL>> msThreadStackDirectories;
  static OvMutex msThreadStackDirectoriesMutex;
  static bool msIsClassInitialized;

private:
  static void initializeStaticMembers();
  static void finalizeStaticMembers();

  static std::streambuf* openResourceObject(OvResource& resource, unsigned mode);
  static void closeResourceObject(OvResource& resource);

  OvURL mURL;
  OvHandle mFileHandle;
  std::streambuf* mStreamBuffer;
  std::unique_ptr<OvResourceObjectAccessor> mResourceObjectAccessor;
  // False in copies, which share the buffer of the resource they were copied from.
  bool mIsStreamBufferOwner;
  // Set while abandonStreamBuffer closes the buffer, and by a close that could not keep it.
  bool mIsStreamBufferAbandoned = false;
  bool mIsStreamBufferLost = false;
};

} // namespace OvFoundation
