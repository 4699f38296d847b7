#include "ObjectPackage/OvVersion.h"

#include <charconv>
#include <istream>
#include <ostream>

using namespace OvFoundation;

namespace {

std::string decimal(uint64_t value)
{
  char buffer[24];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

} // namespace

OvVersion::OvVersion()
  : mMajor(0)
  , mMinor(0)
  , mRevision(0)
  , mBuild(0)
{
}

OvVersion::OvVersion(unsigned char major, unsigned char minor, unsigned short revision, unsigned short build)
  : mMajor(major)
  , mMinor(minor)
  , mRevision(revision)
  , mBuild(build)
{
}

uint64_t OvVersion::toUInt64() const
{
  return (static_cast<uint64_t>(mMajor) << 40) | (static_cast<uint64_t>(mMinor) << 32) |
         (static_cast<uint64_t>(mRevision) << 16) | static_cast<uint64_t>(mBuild);
}

void OvVersion::fromUInt64(uint64_t value)
{
  mMajor = static_cast<uint8_t>((value >> 40) & 0xFFu);
  mMinor = static_cast<uint8_t>((value >> 32) & 0xFFu);
  mRevision = static_cast<uint16_t>((value >> 16) & 0xFFFFu);
  mBuild = static_cast<uint16_t>(value & 0xFFFFu);
}

std::string OvVersion::toString() const
{
  return decimal(mMajor) + "." + decimal(mMinor) + "." + decimal(mRevision) + "." + decimal(mBuild);
}

std::ostream& OvFoundation::operator<<(std::ostream& out, const OvVersion& version)
{
  // Written as text of our own so that a locale on the stream cannot group the digits.
  return out << decimal(version.toUInt64());
}

std::istream& OvFoundation::operator>>(std::istream& in, OvVersion& version)
{
  // The number extraction would take "-1" as the largest number: a sign is no version.
  const std::istream::sentry sentry(in);
  if (!sentry)
    return in;
  if (in.peek() == '-') {
    in.setstate(std::ios::failbit);
    return in;
  }
  uint64_t value = 0;
  if (!(in >> value))
    return in;
  // Bits above the 48 of the packed form hold no part: such a number is no version either.
  if (value >> 48 != 0) {
    in.setstate(std::ios::failbit);
    return in;
  }
  version.fromUInt64(value);
  return in;
}
