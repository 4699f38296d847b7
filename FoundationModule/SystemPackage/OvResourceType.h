#pragma once

#include "ObjectPackage/OvRegexp.h"
#include "OvFoundationExport.h"

#include <string>
#include <vector>

namespace OvFoundation {

// A kind of resource a codec handles: a MIME type, lower-case extensions without dot, a magic
// number kept for the codecs, and an expression matched against whole paths or URLs.
class OV_FOUNDATION_API OvResourceType
{
public:
  // extensions: a comma-separated list, lower-cased; empty elements count, except a trailing one.
  OvResourceType(const std::string& mimeType, const std::string& extensions, const std::string& magicNumber,
                 const OvRegexp& regexp);
  OvResourceType(const OvResourceType& other);
  OvResourceType& operator=(const OvResourceType& other);
  virtual ~OvResourceType();

  const std::string& getMimeType() const { return mMimeType; }
  const std::vector<std::string>& getExtensions() const { return mExtensions; }
  unsigned getNbExtensions() const { return unsigned(mExtensions.size()); }
  const std::string& getMagicNumber() const { return mMagicNumber; }
  const OvRegexp& getRegexp() const { return mRegexp; }

  bool hasExtension(const std::string& extension) const;

private:
  std::string mMimeType;
  std::vector<std::string> mExtensions;
  std::string mMagicNumber;
  OvRegexp mRegexp;
};

} // namespace OvFoundation
