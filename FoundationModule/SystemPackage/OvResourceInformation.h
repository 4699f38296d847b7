#pragma once

#include "OvFoundationExport.h"
#include "ObjectPackage/OvURL.h"

#include <cstdint>
#include <string>

namespace OvFoundation {

class OvResource;

// What a URL designates: its size and seven attributes, read from the file system or, for
// entries inside archives, supplied by the archive browser.
class OV_FOUNDATION_API OvResourceInformation
{
  // Describes entries inside archives.
  friend class OvArchiveBrowserManager;

public:
  OvResourceInformation();
  explicit OvResourceInformation(const OvURL& url);
  explicit OvResourceInformation(const OvResource& resource);
  OvResourceInformation(const OvResourceInformation& other);
  OvResourceInformation& operator=(const OvResourceInformation& other);
  virtual ~OvResourceInformation();

  void setURL(const OvURL& url);
  const OvURL& getURL() const { return mURL; }

  // 0 for directories and for locations not found.
  uint64_t getSize() const { return mSize; }
  // All bits set when the size does not fit in 32 bits.
  unsigned getSize32() const;

  bool isHidden() const { return mIsHidden; }
  bool isWritable() const { return mIsWritable; }
  bool isReadable() const { return mIsReadable; }
  bool isExecutable() const { return mIsExecutable; }
  bool isSymbolicLink() const { return mIsSymbolicLink; }
  bool isDirectory() const { return mIsDirectory; }
  // The location exists.
  bool isValid() const { return mIsValid; }

  void getExtension(std::string& out) const;
  // False, with out cleared, for a directory or an empty name.
  bool getFileName(std::string& out) const;
  // The folder itself for a directory, the folder holding the entry otherwise.
  bool getLocalDirectory(std::string& out) const;

protected:
  void checkInformations();
  void clearInformations();

  OvURL mURL;
  uint64_t mSize;
  // One byte, hidden in bit 0 to valid in bit 6: the archive browser sets them directly.
  uint8_t mIsHidden : 1;
  uint8_t mIsWritable : 1;
  uint8_t mIsReadable : 1;
  uint8_t mIsExecutable : 1;
  uint8_t mIsSymbolicLink : 1;
  uint8_t mIsDirectory : 1;
  uint8_t mIsValid : 1;
};

} // namespace OvFoundation
