#include "ObjectPackage/OvURL.h"

#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvStringFunctions.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace OvFoundation {

namespace {

// The scheme table as plain constants: parsing and port look-ups use these, so that URLs
// built by other libraries' static constructors never read cSchemeList before it exists.
struct OvSchemeEntry
{
  const char* name;
  int32_t defaultPort;
};

constexpr OvSchemeEntry cSchemeEntries[5] = {{"file", -1}, {"http", 80}, {"ftp", 21}, {"resource", -1}, {"", -1}};
constexpr unsigned cSchemeCount = 5;
// The same for the path constants of the class.
const char* const cSlash = "/";
const char* const cDot = ".";
const char* const cDotDot = "..";
const char* const cDotSlash = "./";
constexpr unsigned cNoPosition = ~0u;

const char* const cSchemeExpression = "(?:([^:/?#]+):)?";
const char* const cAuthorityOpening = "(?://";
const char* const cUserInformationExpression = "(?:([^/?#]*)@)?";
const char* const cHostExpression = "([^:/?#@]*)";
const char* const cPortExpression = "(?::([0-9]*))?";
const char* const cPathExpression = "([^?#]*)";
const char* const cQueryExpression = "(?:\\?([^#]*))?";
const char* const cFragmentExpression = "(?:#(.*))?";

enum OvURLGroup
{
  eSchemeGroup = 1,
  eUserInformationGroup,
  eHostGroup,
  ePortGroup,
  ePathGroup,
  eQueryGroup,
  eFragmentGroup
};

const OvRegexp& getURLExpression()
{
  static const OvRegexp expression(std::string("^") + cSchemeExpression + cAuthorityOpening +
                                       cUserInformationExpression + cHostExpression + cPortExpression + ")?" +
                                       cPathExpression + cQueryExpression + cFragmentExpression,
                                   true);
  return expression;
}

inline bool isAsciiLetter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline char asciiLower(char c)
{
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Schemes are the same without regard to ASCII case ("FILE", "File" and "file" name one
// scheme); the URL keeps its scheme as written.
bool sameScheme(const std::string& a, const std::string& b)
{
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i]))
      return false;
  return true;
}

inline int hexValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

inline bool isSeparator(char c)
{
  return c == '/' || c == '\\';
}

inline bool endsWithSlash(const std::string& text)
{
  return !text.empty() && text.back() == '/';
}

// A drive ("C:", "C|", optionally after one separator) or a UNC share (two leading
// separators): the forms that only a path written on Windows has.
bool isWindowsForm(const std::string& path)
{
  if (path.size() >= 2 && isAsciiLetter(path[0]) && (path[1] == ':' || path[1] == '|'))
    return true;
  if (path.size() >= 3 && isSeparator(path[0]) && isAsciiLetter(path[1]) && (path[2] == ':' || path[2] == '|'))
    return true;
  return path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
}

// The highest port a connection can be made to.
const uint32_t cHighestPort = 65535;

// False for digits beyond the highest port: such a number names no port, and cut down to the
// 32-bit field it would name another one than the text gives.
bool parsePort(const std::string& digits, int32_t& port)
{
  uint32_t value = 0;
  for (char c : digits) {
    value = value * 10u + static_cast<uint32_t>(c - '0');
    if (value > cHighestPort)
      return false;
  }
  port = static_cast<int32_t>(value);
  return true;
}

// An IPv6 address (or another address literal) written as a host between brackets:
// "[::1]", "[fe80::1%25eth0]". The host expression stops at its first ':', which would cut
// the address into a host "[" and a path holding the rest.
bool isAddressLiteral(const std::string& text, std::size_t begin, std::size_t end)
{
  if (end <= begin + 1 || text[begin] != '[' || text[end - 1] != ']')
    return false;
  for (std::size_t i = begin + 1; i + 1 < end; ++i) {
    const char c = text[i];
    const bool allowed = isAsciiLetter(c) || (c >= '0' && c <= '9') || c == ':' || c == '.' || c == '%' || c == '-' ||
                         c == '_' || c == '~';
    if (!allowed)
      return false;
  }
  return true;
}

// The components of a URL whose host is an address literal: the text after the literal as
// the port, path, query and fragment pieces read it. False (and nothing changed) when the
// text at hostBegin is no address literal.
struct OvURLRest
{
  std::string& host;
  int32_t& port;
  std::string& path;
  std::string& query;
  std::string& fragment;
};

// validPort tells, for an address literal, whether the digits after it name a port; when they
// do not, nothing is read. For a host that is no literal it is left as it is.
bool readAddressLiteral(const std::string& text, std::size_t hostBegin, const OvURLRest& url, bool& validPort)
{
  // Only a host that starts with the '[' of a literal.
  if (hostBegin >= text.size() || text[hostBegin] != '[')
    return false;
  const std::size_t close = text.find_first_of("]/?#", hostBegin + 1);
  if (close == std::string::npos || text[close] != ']' || !isAddressLiteral(text, hostBegin, close + 1))
    return false;

  std::size_t position = close + 1;
  int32_t port = -1;
  if (position < text.size() && text[position] == ':') {
    const std::size_t digits = ++position;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9')
      ++position;
    validPort = position == digits || parsePort(text.substr(digits, position - digits), port);
    if (!validPort)
      return true;
  } else {
    validPort = true;
  }
  const std::size_t pathEnd = std::min(text.find_first_of("?#", position), text.size());
  url.host = text.substr(hostBegin, close + 1 - hostBegin);
  url.port = port;
  url.path = text.substr(position, pathEnd - position);
  url.query.clear();
  url.fragment.clear();
  if (pathEnd < text.size() && text[pathEnd] == '?') {
    const std::size_t queryEnd = std::min(text.find('#', pathEnd + 1), text.size());
    url.query = text.substr(pathEnd + 1, queryEnd - pathEnd - 1);
    if (queryEnd < text.size())
      url.fragment = text.substr(queryEnd + 1);
  } else if (pathEnd < text.size()) {
    url.fragment = text.substr(pathEnd + 1);
  }
  return true;
}

std::vector<std::string> splitDroppingEmpty(const std::string& text)
{
  std::vector<std::string> parts;
  splitString(text, "/", parts, false);
  return parts;
}

} // namespace

// ---------------------------------------------------------------------------------------
// OvScheme

OvURL::OvScheme::OvScheme(const std::string& name, int32_t defaultPort)
  : mName(name)
  , mDefaultPort(defaultPort)
{
}

OvURL::OvScheme::OvScheme(const OvScheme& other) = default;
OvURL::OvScheme& OvURL::OvScheme::operator=(const OvScheme& other) = default;
OvURL::OvScheme::~OvScheme() = default;

bool OvURL::isSameScheme(const std::string& scheme, const std::string& other)
{
  return sameScheme(scheme, other);
}

// ---------------------------------------------------------------------------------------
// Static constants

const OvURL::OvScheme OvURL::cSchemeList[5] = {OvScheme(cSchemeEntries[0].name, cSchemeEntries[0].defaultPort),
                                               OvScheme(cSchemeEntries[1].name, cSchemeEntries[1].defaultPort),
                                               OvScheme(cSchemeEntries[2].name, cSchemeEntries[2].defaultPort),
                                               OvScheme(cSchemeEntries[3].name, cSchemeEntries[3].defaultPort),
                                               OvScheme(cSchemeEntries[4].name, cSchemeEntries[4].defaultPort)};
const char OvURL::msSlashChr = '/';
const std::string OvURL::msSlashStr("/");
const char OvURL::msPathSeparatorChar = '/';
const std::string OvURL::msPathSeparator("/");
const std::string OvURL::msDot(".");
const std::string OvURL::msDotDot("..");
const std::string OvURL::msDotSlash("./");
const OvURL OvURL::null;

// ---------------------------------------------------------------------------------------
// Construction

OvURL::OvURL()
  : mPort(-1)
{
}

OvURL::OvURL(const std::string& text, OvSchemeType type)
  : mPort(-1)
{
  fromString(text, type);
}

OvURL::OvURL(const std::string& scheme, const std::string& host, const std::string& userInformation,
             const std::string& path, unsigned port, const std::string& query, const std::string& fragment)
  : mScheme(scheme)
  , mHost(host)
  , mUserInformation(userInformation)
  , mPort(static_cast<int32_t>(port))
  , mPath(path)
  , mQuery(query)
  , mFragment(fragment)
{
}

OvURL::OvURL(const OvURL& other) = default;
OvURL& OvURL::operator=(const OvURL& other) = default;
OvURL::~OvURL() = default;

void OvURL::clear()
{
  // The scheme and port of the last scheme entry, written as constants (see cSchemeEntries).
  mScheme.clear();
  mPort = -1;
  mHost.clear();
  mUserInformation.clear();
  mPath.clear();
  mQuery.clear();
  mFragment.clear();
}

// ---------------------------------------------------------------------------------------
// Parsing and printing

bool OvURL::fromString(const std::string& text, OvSchemeType type)
{
  clear();
  std::string trimmed(text);
  trim(trimmed);

  if (type == eFile || type == eLocalPath) {
    if (trimmed.empty())
      mScheme = cSchemeEntries[eFile].name;
    else
      fromLocalPath(trimmed);
    return true;
  }

  std::vector<std::pair<std::string::const_iterator, std::string::const_iterator>> groups;
  if (getURLExpression().search(trimmed, groups, 0) != 0 || groups.size() <= eFragmentGroup)
    return false;

  auto group = [&groups](int index) { return std::string(groups[index].first, groups[index].second); };
  mScheme = group(eSchemeGroup);
  mUserInformation = group(eUserInformationGroup);
  mHost = group(eHostGroup);
  const std::string port = group(ePortGroup);
  bool hasValidPort = port.empty() || parsePort(port, mPort);
  mPath = group(ePathGroup);
  mQuery = group(eQueryGroup);
  mFragment = group(eFragmentGroup);
  if (!mHost.empty() && mHost[0] == '[')
    readAddressLiteral(trimmed, static_cast<std::size_t>(groups[eHostGroup].first - trimmed.cbegin()),
                       OvURLRest{mHost, mPort, mPath, mQuery, mFragment}, hasValidPort);
  // A port beyond the highest one is refused as a whole: without it, or cut down, the URL
  // would lead to another port than the one written.
  if (!hasValidPort) {
    clear();
    return false;
  }

  if (mScheme.empty() && (type == eHttp || type == eFtp || type == eResource))
    mScheme = cSchemeEntries[type].name;

  // A POSIX absolute path given as URL text (see the class comment). Only a text without
  // authority gets here with an empty host and a leading single '/'.
  if (mScheme.empty() && mHost.empty() && !trimmed.empty() && trimmed[0] == '/' &&
      (trimmed.size() == 1 || trimmed[1] != '/'))
    mScheme = cSchemeEntries[eFile].name;

  if (sameScheme(mScheme, cSchemeEntries[eFile].name) && mPath.empty()) {
    clear();
    return false;
  }
  return true;
}

void OvURL::fromLocalPath(const std::string& path)
{
  std::string local(path);
  fromLocalFormat(local);

  mScheme.clear();
  if (local.empty()) {
    // The current directory; "/" would name the root here.
    local = cDotSlash;
  } else if (local.size() >= 2 && ((isAsciiLetter(local[0]) && local[1] == ':') || local.compare(0, 2, "//") == 0)) {
    local.insert(0, 1, '/');
    mScheme = cSchemeEntries[eFile].name;
  } else if (local[0] == '/') {
    mScheme = cSchemeEntries[eFile].name;
  }

  mPort = -1;
  mPath = local;
  mHost.clear();
  mUserInformation.clear();
  mQuery.clear();
  mFragment.clear();
}

std::string OvURL::toString() const
{
  std::string text;
  bool authority = false;
  if (!mScheme.empty()) {
    text += mScheme;
    // A URL without authority whose path does not start with '/' ("file:rel/a.png") is
    // written as it was read: "//" would make the path's first name its host.
    const bool hasAuthority = !mHost.empty() || !mUserInformation.empty() || mPort >= 0;
    const bool relativePath = !mPath.empty() && mPath[0] != '/';
    authority = !sameScheme(mScheme, "data") && (hasAuthority || !relativePath);
    text += authority ? "://" : ":";
  } else if (!mHost.empty() || !mUserInformation.empty() || mPort >= 0) {
    // Without the authority's "//" the host, the user or the port would read back as the
    // start of a path.
    text += "//";
    authority = true;
  }
  if (!mUserInformation.empty()) {
    text += mUserInformation;
    text += '@';
  }
  text += mHost;
  if (mPort >= 0) {
    text += ':';
    text += std::to_string(mPort);
  }
  // A path after an authority that does not start with '/' was read after a ':' without
  // port digits ("http://h:x/"); written without that ':' it would read back as part of the
  // host ("http://hx/").
  if (authority && mPort < 0 && !mPath.empty() && mPath[0] != '/' && (mPath[0] < '0' || mPath[0] > '9'))
    text += ':';
  text += mPath;
  if (!mQuery.empty()) {
    text += '?';
    text += mQuery;
  }
  if (!mFragment.empty()) {
    text += '#';
    text += mFragment;
  }
  return text;
}

void OvURL::percentEncoding(std::string& text)
{
  static const char cHexDigits[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    const bool plain = isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '/' || c == ':' ||
                       c == '_' || c == '~';
    if (plain) {
      encoded.push_back(c);
    } else {
      encoded.push_back('%');
      encoded.push_back(cHexDigits[byte >> 4]);
      encoded.push_back(cHexDigits[byte & 0x0F]);
    }
  }
  text.swap(encoded);
}

void OvURL::percentDecoding(std::string& text)
{
  if (text.size() <= 2)
    return;
  std::string decoded;
  decoded.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 3;
        continue;
      }
    }
    decoded.push_back(text[i]);
    ++i;
  }
  text.swap(decoded);
}

// ---------------------------------------------------------------------------------------
// Port and scheme

unsigned OvURL::getPort() const
{
  if (mPort >= 0)
    return static_cast<unsigned>(mPort);
  if (mScheme.empty())
    return 0;
  const int32_t defaultPort = cSchemeEntries[getSchemeType()].defaultPort;
  return defaultPort > 0 ? static_cast<unsigned>(defaultPort) : 0u;
}

void OvURL::setPort(unsigned port)
{
  mPort = static_cast<int32_t>(port);
}

OvURL::OvSchemeType OvURL::getSchemeType() const
{
  for (unsigned i = 0; i < eURL; ++i) {
    if (sameScheme(mScheme, cSchemeEntries[i].name))
      return static_cast<OvSchemeType>(i);
  }
  return eURL;
}

bool OvURL::checkScheme(OvSchemeType type) const
{
  const unsigned index = static_cast<unsigned>(type);
  if (index >= cSchemeCount)
    return false;
  return sameScheme(mScheme, cSchemeEntries[index].name);
}

bool OvURL::isRelative() const
{
  return mScheme.empty() && mHost.empty();
}

bool OvURL::isEmpty() const
{
  return mHost.empty() && mPath.empty() && mQuery.empty() && mFragment.empty();
}

// ---------------------------------------------------------------------------------------
// Paths

std::string OvURL::getDirectory() const
{
  const std::size_t slash = mPath.rfind('/');
  if (slash == std::string::npos)
    return cDotSlash;
  return mPath.substr(0, slash + 1);
}

std::string OvURL::getLocalDirectory() const
{
  std::string directory = getDirectory();
  toLocalFormat(directory);
  return directory;
}

std::string OvURL::getLocalPath() const
{
  if (!mScheme.empty() && !sameScheme(mScheme, cSchemeEntries[eFile].name))
    return std::string();
  std::string path(mPath);
  toLocalFormat(path);
  return path;
}

unsigned OvURL::getFileNamePos() const
{
  const std::size_t slash = mPath.rfind('/');
  return slash == std::string::npos ? 0u : static_cast<unsigned>(slash + 1);
}

unsigned OvURL::getExtensionPos() const
{
  const std::size_t dot = mPath.rfind('.');
  if (dot == std::string::npos)
    return cNoPosition;
  const std::size_t slash = mPath.rfind('/');
  // A dot that starts the name (".profile") is no extension.
  const bool extension = (slash == std::string::npos) ? dot > 0 : dot > slash + 1;
  return extension ? static_cast<unsigned>(dot + 1) : cNoPosition;
}

std::string OvURL::getExtension() const
{
  const unsigned position = getExtensionPos();
  if (position == cNoPosition)
    return std::string();
  std::string extension = mPath.substr(position);
  strtolower(extension);
  return extension;
}

std::string OvURL::getFileName(bool withExtension) const
{
  const unsigned start = getFileNamePos();
  if (!withExtension) {
    const unsigned extension = getExtensionPos();
    if (extension != cNoPosition)
      return mPath.substr(start, extension - 1 - start);
  }
  return mPath.substr(start);
}

std::string OvURL::getBasename() const
{
  const std::size_t slash = mPath.rfind('/');
  if (slash == std::string::npos)
    return mPath;
  if (slash + 1 != mPath.size())
    return getFileName(true);
  if (mPath.size() == 1)
    return std::string();
  const std::size_t previous = mPath.rfind('/', mPath.size() - 2);
  const std::size_t start = previous == std::string::npos ? 0 : previous + 1;
  return mPath.substr(start, mPath.size() - 1 - start);
}

void OvURL::setExtension(const std::string& extension)
{
  const unsigned position = getExtensionPos();
  if (position == cNoPosition) {
    mPath += '.';
    mPath += extension;
  } else {
    mPath.replace(position, std::string::npos, extension);
  }
}

void OvURL::setFileName(const std::string& name, bool withExtension)
{
  const std::size_t length = getFileName(withExtension).size();
  mPath.replace(getFileNamePos(), length, name);
}

OvURL& OvURL::appendPath(const std::string& part)
{
  appendPathSeparator();
  mPath += part;
  mPath = getCanonicalPath();
  return *this;
}

OvURL& OvURL::appendPathSeparator()
{
  if (mPath.empty())
    mPath = cDotSlash;
  else if (mPath.back() != '/')
    mPath += '/';
  return *this;
}

void OvURL::extractDrivePath(std::string& drive, std::string& rest) const
{
  std::string foundDrive;
  std::string foundRest(mPath);
  const bool hasDrive =
      sameScheme(mScheme, cSchemeEntries[eFile].name) && mPath.size() >= 3 && mPath[0] == '/' &&
      (mPath.compare(0, 3, "///") == 0 || (isAsciiLetter(mPath[1]) && (mPath[2] == ':' || mPath[2] == '|')));
  if (hasDrive) {
    const std::size_t end = mPath.find('/', 3);
    if (end != std::string::npos) {
      foundDrive = mPath.substr(1, end);
      foundRest = mPath.substr(end + 1);
    } else {
      foundDrive = mPath.substr(1);
      foundRest.clear();
    }
    strtoupper(foundDrive);
    if (foundDrive.size() > 1 && foundDrive[1] == '|')
      foundDrive[1] = ':';
  }
  drive.swap(foundDrive);
  rest.swap(foundRest);
}

std::string OvURL::getCanonicalPath() const
{
  if (sameScheme(mScheme, "data"))
    return mPath;
  if (mPath.empty())
    return std::string();

  std::string drive;
  std::string rest;
  extractDrivePath(drive, rest);
  std::vector<std::string> parts;
  splitString(rest, "/", parts, true);

  const bool relative = isRelative();
  if (relative && parts.size() == 1 && parts[0] == cDot)
    return cDotSlash;

  std::vector<std::string> kept;
  for (const std::string& part : parts) {
    if (part.empty() || part == cDot)
      continue;
    if (part == cDotDot && !kept.empty() && kept.back() != cDotDot)
      kept.pop_back();
    else
      kept.push_back(part);
  }

  std::string result = relative ? std::string() : cSlash;
  result += drive;
  result += joinString(kept, cSlash);
  if (endsWithSlash(rest)) {
    // When every part cancels out, the slash is already there ("/", "/C:/"); a relative
    // path keeps naming the current directory instead of becoming the root.
    if (result.empty())
      result = cDotSlash;
    else if (result.back() != '/')
      result += '/';
  }
  return result;
}

void OvURL::setCanonicalPath()
{
  mPath = getCanonicalPath();
}

std::vector<std::string> OvURL::splitPath(bool skipDrive, bool keepEmpty) const
{
  std::string drive;
  std::string rest;
  extractDrivePath(drive, rest);
  std::vector<std::string> parts;
  if (!skipDrive && !drive.empty())
    parts.push_back(drive);
  splitString(rest, "/", parts, keepEmpty);
  return parts;
}

// ---------------------------------------------------------------------------------------
// Relative and absolute URLs

namespace {

// A POSIX absolute path held as a "file" URL: one leading '/', no drive, no share, no host.
bool isRootedLocalPath(const OvURL& url)
{
  const std::string& path = url.getPath();
  if (!sameScheme(url.getScheme(), "file") || !url.getHost().empty() || path.empty() || path[0] != '/')
    return false;
  if (path.size() >= 2 && path[1] == '/')
    return false;
  return !(path.size() >= 3 && isAsciiLetter(path[1]) && (path[2] == ':' || path[2] == '|'));
}

// A base on a network host, on which a rooted path names a location of that host.
bool isNetworkBase(const OvURL& base)
{
  const std::string& scheme = base.getScheme();
  return !base.getHost().empty() &&
         (sameScheme(scheme, "http") || sameScheme(scheme, "https") || sameScheme(scheme, "ftp"));
}

} // namespace

OvURL OvURL::getAbsoluteURL(const OvURL& base) const
{
  // A rooted path ("/img/a.png") is read as a local file on its own; against an http,
  // https or ftp base it names that path on the base's host. Against any other base ("file"
  // included) it stays the local path it is.
  if (isRootedLocalPath(*this) && isNetworkBase(base)) {
    OvURL result(base);
    result.mPath = mPath;
    result.mQuery = mQuery;
    result.mFragment = mFragment;
    return result;
  }
  if (!isRelative())
    return *this;
  OvURL result(base);
  if (!mPath.empty() && mPath[0] == '/' && base.getSchemeType() == eHttp)
    result.mPath = mPath;
  else
    result.appendPath(mPath);
  result.mQuery = mQuery;
  result.mFragment = mFragment;
  return result;
}

void OvURL::setAbsoluteURL(const OvURL& base)
{
  *this = getAbsoluteURL(base);
}

bool OvURL::getRelativeURL(const OvURL& url, const OvURL& base, OvURL& result)
{
  // Copies first: setRelativeURL passes the same URL as url and result.
  OvURL canonicalURL(url);
  OvURL canonicalBase(base);
  canonicalURL.setCanonicalPath();
  canonicalBase.setCanonicalPath();

  // Another port or another user is another location on the host: a relative form would
  // resolve against the base's.
  if (!sameScheme(canonicalURL.mScheme, canonicalBase.mScheme) || canonicalURL.mHost != canonicalBase.mHost ||
      canonicalURL.getPort() != canonicalBase.getPort() ||
      canonicalURL.mUserInformation != canonicalBase.mUserInformation) {
    result = canonicalURL;
    return false;
  }

  std::string urlDrive, urlRest, baseDrive, baseRest;
  canonicalURL.extractDrivePath(urlDrive, urlRest);
  canonicalBase.extractDrivePath(baseDrive, baseRest);
  if (urlDrive != baseDrive) {
    result = canonicalURL;
    return false;
  }

  // "./" is the one canonical path holding a "." part; it is the current directory, no
  // directory level of its own.
  auto splitParts = [](const std::string& rest) {
    std::vector<std::string> parts = splitDroppingEmpty(rest);
    if (parts.size() == 1 && parts[0] == cDot)
      parts.clear();
    return parts;
  };
  const std::vector<std::string> urlParts = splitParts(urlRest);
  const std::vector<std::string> baseParts = splitParts(baseRest);

  std::size_t common = 0;
  while (common < urlParts.size() && common < baseParts.size() && urlParts[common] == baseParts[common])
    ++common;

  std::string path;
  if (common == urlParts.size() && common == baseParts.size()) {
    path = cDotSlash;
  } else {
    std::vector<std::string> relativeParts(baseParts.size() - common, cDotDot);
    relativeParts.insert(relativeParts.end(), urlParts.begin() + common, urlParts.end());
    path = joinString(relativeParts, cSlash);
    if (endsWithSlash(urlRest))
      path += '/';
    // A first name holding a ':' ("10:30.png") would read back as a scheme.
    if (path.find(':') < path.find('/'))
      path.insert(0, cDotSlash);
  }

  // The user information is the base's, and without a host it would print as part of the
  // path ("u@b.koa").
  result = canonicalURL;
  result.mPath = path;
  result.mScheme.clear();
  result.mHost.clear();
  result.mUserInformation.clear();
  result.mPort = -1;
  return true;
}

OvURL& OvURL::setRelativeURL(const OvURL& base)
{
  getRelativeURL(*this, base, *this);
  return *this;
}

// ---------------------------------------------------------------------------------------
// Query

std::multimap<std::string, std::string> OvURL::getQueryAsMap() const
{
  std::multimap<std::string, std::string> query;
  if (mQuery.empty())
    return query;
  std::vector<std::string> pieces;
  splitString(mQuery, "&", pieces, true);
  for (const std::string& piece : pieces) {
    const std::size_t equal = piece.find('=');
    if (equal == std::string::npos)
      query.emplace(piece, std::string());
    else
      query.emplace(piece.substr(0, equal), piece.substr(equal + 1));
  }
  return query;
}

void OvURL::setQueryFromMap(const std::multimap<std::string, std::string>& query)
{
  mQuery.clear();
  for (auto it = query.begin(); it != query.end(); ++it) {
    if (it != query.begin())
      mQuery += '&';
    mQuery += it->first;
    mQuery += '=';
    mQuery += it->second;
  }
}

void OvURL::addQuery(const std::string& key, const std::string& value)
{
  if (!mQuery.empty())
    mQuery += '&';
  mQuery += key;
  mQuery += '=';
  mQuery += value;
}

// ---------------------------------------------------------------------------------------
// Local path formats

void OvURL::toWindowsFormat(std::string& path)
{
  if (path.empty())
    return;
  for (char& c : path) {
    if (c == '/')
      c = '\\';
  }
  // "\C:\x" loses its leading separator, "\\\server" one of three, "\\server" none.
  if (path[0] == '\\') {
    if (path.size() == 1 || path[1] != '\\' || (path.size() >= 3 && path[2] == '\\'))
      path.erase(0, 1);
  }
  if (path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == '|')
    path[1] = ':';
}

void OvURL::toLocalFormat(std::string& path)
{
  if (isWindowsForm(path))
    toWindowsFormat(path);
}

void OvURL::fromWindowsFormat(std::string& path)
{
  for (char& c : path) {
    if (c == '\\')
      c = '/';
  }
}

void OvURL::fromLocalFormat(std::string& path)
{
  fromWindowsFormat(path);
}

// ---------------------------------------------------------------------------------------
// Comparison

bool OvURL::operator==(const OvURL& other) const
{
  return sameScheme(mScheme, other.mScheme) && mHost == other.mHost && mUserInformation == other.mUserInformation &&
         getPort() == other.getPort() && mPath == other.mPath && mQuery == other.mQuery && mFragment == other.mFragment;
}

bool OvURL::operator<(const OvURL& other) const
{
  return toString() < other.toString();
}

namespace {

std::string percentEncoded(const std::string& text)
{
  std::string encoded(text);
  OvURL::percentEncoding(encoded);
  return encoded;
}

} // namespace

// The text of a field holding a URL, one word: the URL's text percent-encoded whole, which
// decoding gives back with its delimiters. A URL whose components hold a delimiter of the URL
// text (a file named "track #1.koa") would not come back from that: it is written with each
// component encoded on its own, between delimiters left as they are, and always with its
// '#'. The whole-encoded form never holds a bare '#' or '?', so the reader tells the two apart.
std::ostream& operator<<(std::ostream& stream, const OvURL& url)
{
  const std::string text = url.toString();
  OvURL whole;
  whole.fromString(text, OvURL::eURL);
  if (whole == url)
    return stream << percentEncoded(text);
  OvURL parts(url);
  parts.setScheme(percentEncoded(url.getScheme()));
  parts.setUserInformation(percentEncoded(url.getUserInformation()));
  // An address literal keeps its brackets, which read it back as one host.
  const std::string& host = url.getHost();
  if (isAddressLiteral(host, 0, host.size()))
    parts.setHost('[' + percentEncoded(host.substr(1, host.size() - 2)) + ']');
  else
    parts.setHost(percentEncoded(host));
  parts.setPath(percentEncoded(url.getPath()));
  parts.setQuery(percentEncoded(url.getQuery()));
  parts.setFragment(std::string());
  return stream << parts.toString() << '#' << percentEncoded(url.getFragment());
}

std::istream& operator>>(std::istream& stream, OvURL& url)
{
  std::string word;
  // No word to read (the stream is at its end or failed): the URL stays as it was.
  if (!(stream >> word))
    return stream;
  if (word.find_first_of("#?") == std::string::npos) {
    OvURL::percentDecoding(word);
    // A word that is no URL fails the stream and leaves the URL as it was.
    OvURL parsed;
    if (parsed.fromString(word, OvURL::eURL))
      url = parsed;
    else
      stream.setstate(std::ios_base::failbit);
    return stream;
  }
  // Delimiters as they stand: the components are read first, then decoded one by one.
  OvURL parsed;
  if (!parsed.fromString(word, OvURL::eURL)) {
    stream.setstate(std::ios_base::failbit);
    return stream;
  }
  url = parsed;
  OvURL::percentDecoding(url.editScheme());
  OvURL::percentDecoding(url.editUserInformation());
  OvURL::percentDecoding(url.editHost());
  OvURL::percentDecoding(url.editPath());
  OvURL::percentDecoding(url.editQuery());
  OvURL::percentDecoding(url.editFragment());
  return stream;
}

} // namespace OvFoundation
