#include "SystemPackage/OvArchiveBrowserInterface.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvArchiveFileNode.h"
#include "SystemPackage/OvArchiveFolderNode.h"
#include "SystemPackage/OvLock.h"
#include "SystemPackage/OvMutex.h"
#include "ObjectPackage/OvURL.h"

#include <streambuf>

namespace OvFoundation {

struct OvArchiveBrowserInterface::Record
{
  OvArchiveFolderNode root{OvURL::msPathSeparator, std::string(), nullptr};
  // Written by const readers through setLastError.
  mutable OvError lastError = eNoError;
};

OvArchiveBrowserInterface::OvArchiveBrowserInterface(const std::string& /*archive*/)
  : OvObject()
  , OvReferenceCounted()
  , mRecord(std::make_unique<Record>())
  , mMutex(std::make_unique<OvMutex>(false))
{
}

OvArchiveBrowserInterface::~OvArchiveBrowserInterface() = default;

void OvArchiveBrowserInterface::innerDelete() const
{
  const_cast<OvArchiveBrowserInterface*>(this)->destroy();
}

OvArchiveBrowserInterface* OvArchiveBrowserInterface::cast(OvObject* object)
{
  return dynamic_cast<OvArchiveBrowserInterface*>(object);
}

std::streambuf* OvArchiveBrowserInterface::getStreamOnFile(const std::string& innerPath)
{
  OvLock lock(*mMutex);
  const OvArchiveINode* node = findNode(innerPath);
  if (node == nullptr || node->getType() != OvArchiveINode::eFile) {
    setLastError(eFileNotFound);
    return nullptr;
  }
  std::streambuf* buffer = openStream(static_cast<const OvArchiveFileNode*>(node));
  if (buffer == nullptr) {
    setLastError(eCannotOpenStream);
    return nullptr;
  }
  const std::streampos start(0);
  if (buffer->pubseekpos(start, std::ios_base::in | std::ios_base::out) == std::streampos(-1)) {
    buffer->pubseekpos(start, std::ios_base::in);
    buffer->pubseekpos(start, std::ios_base::out);
  }
  return buffer;
}

const OvArchiveFolderNode& OvArchiveBrowserInterface::getRootNode() const
{
  return mRecord->root;
}

OvArchiveFolderNode& OvArchiveBrowserInterface::editRootNode()
{
  return mRecord->root;
}

const OvArchiveINode* OvArchiveBrowserInterface::findNode(const std::string& innerPath) const
{
  return mRecord->root.getNode(innerPath);
}

OvArchiveBrowserInterface::OvError OvArchiveBrowserInterface::getLastError() const
{
  const OvError error = mRecord->lastError;
  mRecord->lastError = eNoError;
  return error;
}

void OvArchiveBrowserInterface::setLastError(OvError error) const
{
  mRecord->lastError = error;
}

OV_CLASS_DEFINITION(OvArchiveBrowserInterface, "OvArchiveBrowserInterface", OvObject, 0) {}

} // namespace OvFoundation
