#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace OvFoundation {

// A four-part version (major.minor.revision.build). Its packed 64-bit form holds major in
// bits 40 to 47, minor in 32 to 39, revision in 16 to 31 and build in 0 to 15; versions
// order and compare as their packed forms, so major counts first.
class OV_FOUNDATION_API OvVersion
{
public:
  OvVersion();
  OvVersion(unsigned char major, unsigned char minor, unsigned short revision, unsigned short build);
  OvVersion(const OvVersion& other) = default;
  OvVersion& operator=(const OvVersion& other) = default;

  unsigned char getMajor() const { return mMajor; }
  unsigned char getMinor() const { return mMinor; }
  unsigned short getRevision() const { return mRevision; }
  unsigned short getBuild() const { return mBuild; }
  void setMajor(unsigned char major) { mMajor = major; }
  void setMinor(unsigned char minor) { mMinor = minor; }
  void setRevision(unsigned short revision) { mRevision = revision; }
  void setBuild(unsigned short build) { mBuild = build; }

  uint64_t toUInt64() const;
  // Bits 48 to 63 are ignored.
  void fromUInt64(uint64_t value);
  // Decimal parts joined by '.', e.g. "1.2.30.4000".
  std::string toString() const;

  bool operator==(const OvVersion& other) const { return toUInt64() == other.toUInt64(); }
  bool operator!=(const OvVersion& other) const { return toUInt64() != other.toUInt64(); }
  bool operator<(const OvVersion& other) const { return toUInt64() < other.toUInt64(); }

private:
  uint8_t mMajor;
  uint8_t mMinor;
  uint16_t mRevision;
  uint16_t mBuild;
};

// The packed form as one unsigned decimal number, in both directions. Reading refuses a sign
// and a number beyond the 48 bits of the form: the stream fails and the version stays.
OV_FOUNDATION_API std::ostream& operator<<(std::ostream& out, const OvVersion& version);
OV_FOUNDATION_API std::istream& operator>>(std::istream& in, OvVersion& version);

} // namespace OvFoundation
