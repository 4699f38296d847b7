/*
 * Describes one kind of resource by MIME type, magic number, regular expression and a list of
 * extensions. The constructor splits the comma-separated extensions and passes each through
 * strtolower, and hasExtension() searches the resulting list.
 */
#include "SystemPackage/OvResourceType.h"

#include "ObjectPackage/OvStringFunctions.h"

#include <algorithm>

using namespace OvFoundation;

OvResourceType::OvResourceType(const std::string& mimeType, const std::string& extensions,
                               const std::string& magicNumber, const OvRegexp& regexp)
  : mMimeType(mimeType)
  , mMagicNumber(magicNumber)
  , mRegexp(regexp)
{
  // An empty entry before a comma is kept, an empty last one dropped: "A,,B," gives "a", "" and
  // "b", and an empty text gives no entry.
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type comma = extensions.find(',', start);
    std::string extension = extensions.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (comma == std::string::npos) {
      if (!extension.empty()) {
        strtolower(extension);
        mExtensions.push_back(extension);
      }
      break;
    }
    strtolower(extension);
    mExtensions.push_back(extension);
    start = comma + 1;
  }
}

OvResourceType::OvResourceType(const OvResourceType& other) = default;
OvResourceType& OvResourceType::operator=(const OvResourceType& other) = default;
OvResourceType::~OvResourceType() {}

bool OvResourceType::hasExtension(const std::string& extension) const
{
  // The comparison is exact, so the argument must already be in lower case.
  return std::find(mExtensions.begin(), mExtensions.end(), extension) != mExtensions.end();
}
