#include "SystemPackage/OvResourceInformation.h"

#include "PlatformLayer/OvPlatformFile.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/Src/OvArchiveFallback.h"

using namespace OvFoundation;

OvResourceInformation::OvResourceInformation()
  : mSize(0)
{
  clearInformations();
}

OvResourceInformation::OvResourceInformation(const OvURL& url)
  : mSize(0)
{
  setURL(url);
}

OvResourceInformation::OvResourceInformation(const OvResource& resource)
  : mSize(0)
{
  setURL(resource.getURL());
}

OvResourceInformation::OvResourceInformation(const OvResourceInformation& other) = default;
OvResourceInformation& OvResourceInformation::operator=(const OvResourceInformation& other) = default;
OvResourceInformation::~OvResourceInformation() = default;

void OvResourceInformation::setURL(const OvURL& url)
{
  mURL = url;
  clearInformations();
  if (!mURL.isEmpty())
    checkInformations();
}

unsigned OvResourceInformation::getSize32() const
{
  return mSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned>(mSize);
}

void OvResourceInformation::getExtension(std::string& out) const
{
  out = mURL.getExtension();
}

bool OvResourceInformation::getFileName(std::string& out) const
{
  if (mIsDirectory) {
    out.clear();
    return false;
  }
  out = mURL.getFileName(true);
  return !out.empty();
}

bool OvResourceInformation::getLocalDirectory(std::string& out) const
{
  out = mIsDirectory ? mURL.getPath() : mURL.getDirectory();
  OvURL::toLocalFormat(out);
  return true;
}

void OvResourceInformation::clearInformations()
{
  mSize = 0;
  mIsHidden = 0;
  mIsWritable = 0;
  mIsReadable = 0;
  mIsExecutable = 0;
  mIsSymbolicLink = 0;
  mIsDirectory = 0;
  mIsValid = 0;
}

void OvResourceInformation::checkInformations()
{
  clearInformations();
  // A folder URL ends with '/', which the file system takes as the folder itself.
  const std::string path = mURL.getLocalPath();
  Platform::OvFileStatus status;
  if (!Platform::getFileStatus(path, status)) {
    mIsValid = OvArchiveFallback::getInformation(*this) ? 1 : 0;
    return;
  }
  const std::string extension = mURL.getExtension();
  mSize = status.mSize;
  mIsHidden = status.mIsHidden;
  mIsWritable = status.mIsWritable;
  mIsReadable = status.mIsReadable;
  mIsDirectory = status.mIsDirectory;
  // The extension rules keep the meaning files written on Windows give these names.
  mIsExecutable = status.mIsExecutable || extension == "exe" || extension == "com" || extension == "bat";
  mIsSymbolicLink = status.mIsSymbolicLink || extension == "lnk";
  mIsValid = 1;
}
