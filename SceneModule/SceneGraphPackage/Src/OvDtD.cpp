/*
 * Moves bytes between memory and a resource, at a file position counted from a data start offset.
 * Changing the position only marks a seek as pending; the next read or write carries it out. Both
 * report the bytes really moved through their size argument and advance the position by that
 * count.
 */
#include "SceneGraphPackage/OvDtD.h"

#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <ios>
#include <streambuf>

namespace OvScene {

OvDtD::~OvDtD()
{
  close();
}

void OvDtD::close()
{
  if (mResource == nullptr)
    return;
  mResource->closeStreamBuffer();
  delete mResource;
  mResource = nullptr;
}

void OvDtD::setFilePosition(uint32_t position)
{
  if (position == mFilePosition)
    return;
  mFilePosition = position;
  mSeekPending = true;
}

void OvDtD::setURL(const OvFoundation::OvURL& url, uint32_t start)
{
  close();
  mResource = new OvFoundation::OvResource(url);
  mResource->openStreamBuffer(OvFoundation::OvResource::eRead);
  mDataStart = start;
  mSeekPending = true;
}

bool OvDtD::seek()
{
  std::streambuf* buffer = mResource != nullptr ? mResource->editStreamBuffer() : nullptr;
  if (buffer == nullptr)
    return false;
  // With a data start of 44 and a position of 1000, the target is byte 1044 of the resource.
  const std::streamoff target = std::streamoff(mDataStart) + std::streamoff(mFilePosition);
  // A buffer open for reading only may refuse to move both positions at once, so the read position
  // alone is tried next. If both attempts miss, the seek stays pending and the next transfer tries
  // again.
  if (buffer->pubseekoff(target, std::ios_base::beg, std::ios_base::in | std::ios_base::out) != target &&
      buffer->pubseekoff(target, std::ios_base::beg, std::ios_base::in) != target)
    return false;
  mSeekPending = false;
  return true;
}

void OvDtD::read(unsigned char* destination, uint32_t& size)
{
  if (mFilePosition >= mFileSize) {
    size = 0;
    return;
  }
  if (mSeekPending && !seek()) {
    size = 0;
    return;
  }
  std::streambuf* buffer = mResource != nullptr ? mResource->editStreamBuffer() : nullptr;
  if (buffer == nullptr) {
    size = 0;
    return;
  }
  // With 1000 bytes in the file and the position at 900, a request for 400 becomes 100. The
  // subtraction cannot wrap, as a position at or past the end has returned above.
  if (size > mFileSize - mFilePosition)
    size = mFileSize - mFilePosition;
  const std::streamsize read = buffer->sgetn(reinterpret_cast<char*>(destination), std::streamsize(size));
  size = read > 0 ? uint32_t(read) : 0;
  mFilePosition += size;
}

void OvDtD::write(const unsigned char* source, uint32_t& size)
{
  if (mSeekPending) {
    if (mFilePosition >= mFileSize || !seek()) {
      size = 0;
      return;
    }
  }
  std::streambuf* buffer = mResource != nullptr ? mResource->editStreamBuffer() : nullptr;
  if (buffer == nullptr) {
    size = 0;
    return;
  }
  const std::streamsize written = buffer->sputn(reinterpret_cast<const char*>(source), std::streamsize(size));
  size = written > 0 ? uint32_t(written) : 0;
  mFilePosition += size;
}

} // namespace OvScene
