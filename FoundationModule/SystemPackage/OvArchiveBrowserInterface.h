#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvFoundationExport.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvReferenceCounted.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace OvFoundation {

class OvArchiveFileNode;
class OvArchiveFolderNode;
class OvArchiveINode;
class OvMutex;
class OvType;

// One open archive, seen as a tree of folders and files below a root named by the local
// separator. A reader plug-in derives from it, fills the tree with addChild on the root and
// opens streams on the files. Shared through OvRCPointer: the archive browser manager's cache
// holds one reference, each caller its own.
class OV_FOUNDATION_API OvArchiveBrowserInterface : public OvObject, public OvReferenceCounted
{
  friend class OvFoundationLibrary;

public:
  // Readers may store further values of their own.
  enum OvError : int32_t
  {
    eNoError = 0,
    eFileNotFound = 2,
    eCannotOpenStream = 4
  };

  static OvArchiveBrowserInterface* cast(OvObject* object);

  // A new stream buffer on the file at `innerPath`, rewound; the caller owns it. Null, with
  // the last error set, when the path names no file or the reader cannot open it. Calls on
  // one browser run one at a time.
  virtual std::streambuf* getStreamOnFile(const std::string& innerPath);
  // Whether the archive opened.
  virtual bool isValid() const = 0;
  virtual const OvArchiveFolderNode& getRootNode() const;
  // A new stream buffer on the file's content, positioned anywhere, or null.
  virtual std::streambuf* openStream(const OvArchiveFileNode* file) = 0;

  // The last error, which goes back to eNoError.
  OvError getLastError() const;

  OV_CLASS_REGISTRATION(OvArchiveBrowserInterface)

protected:
  // The text is not kept.
  explicit OvArchiveBrowserInterface(const std::string& archive);
  ~OvArchiveBrowserInterface() override;

  OvArchiveFolderNode& editRootNode();
  const OvArchiveINode* findNode(const std::string& innerPath) const;
  void setLastError(OvError error) const;

private:
  OvArchiveBrowserInterface(const OvArchiveBrowserInterface&) = delete;
  OvArchiveBrowserInterface& operator=(const OvArchiveBrowserInterface&) = delete;

  // The last owner ends the browser as an engine object, through destroy().
  void innerDelete() const override;

  struct Record;
  std::unique_ptr<Record> mRecord;
  std::unique_ptr<OvMutex> mMutex;
};

} // namespace OvFoundation
