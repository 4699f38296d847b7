#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace OvFoundation {

// The address of every resource of the engine: files, in-memory resources, data blocks and
// network locations. The seven components are kept apart; text is parsed into them with
// one fixed expression and printed back in the usual URL form.
//
// Local paths. URL paths always use '/'. Two families of absolute local paths exist:
//  - Windows forms, as stored by files written on Windows: a drive ("C:/dir/a.koa",
//    "C:\dir\a.koa", "C|/dir") or a UNC share ("\\server\share"). Read as a local path
//    they become "file" URLs whose path starts with '/' then the drive ("/C:/dir/a.koa") or
//    with "///" ("///server/share"); getLocalPath gives them back in Windows form with
//    backslashes ("C:\dir\a.koa").
//  - POSIX paths: a text that has no scheme and begins with a single '/' ("/home/u/a.koa")
//    is an absolute local file path, both when read as a local path and when read as a URL
//    text: the scheme becomes "file" and the path is kept as written. getLocalPath gives
//    it back unchanged. (A text beginning with "//" is a UNC share read as a local path
//    and an authority read as a URL, as before.) A rooted link such as "/img/a.png" is
//    thus a local file on its own; getAbsoluteURL against an http, https or ftp base puts
//    the path on the base's host, and against any other base keeps the local path.
// Backslashes met when reading a local path are separators of a stored Windows path and
// become '/'. Anything that is neither of the absolute forms is relative and resolved by
// getAbsoluteURL; a relative URL never turns into the root directory: reading an empty
// local path gives "./", and canonicalising "./" or "a/../" gives "./".
// The local separator (msPathSeparator) is therefore '/', and toLocalFormat leaves POSIX
// and relative paths alone while it turns Windows forms into toWindowsFormat's output.
class OV_FOUNDATION_API OvURL
{
public:
  class OV_FOUNDATION_API OvScheme
  {
  public:
    OvScheme(const std::string& name, int32_t defaultPort);
    OvScheme(const OvScheme& other);
    OvScheme& operator=(const OvScheme& other);
    ~OvScheme();

    std::string mName;
    // -1 when the scheme has none.
    int32_t mDefaultPort;
  };

  // 0 to 4 index cSchemeList; eLocalPath only selects how text is parsed.
  enum OvSchemeType
  {
    eFile = 0,
    eHttp = 1,
    eFtp = 2,
    eResource = 3,
    eURL = 4,
    eLocalPath = 6
  };

  static const OvScheme cSchemeList[5];
  static const char msSlashChr;
  static const std::string msSlashStr;
  static const char msPathSeparatorChar;
  static const std::string msPathSeparator;
  static const std::string msDot;
  static const std::string msDotDot;
  static const std::string msDotSlash;
  static const OvURL null;

  OvURL();
  explicit OvURL(const std::string& text, OvSchemeType type = eURL);
  // Stored as given, without any check.
  OvURL(const std::string& scheme, const std::string& host, const std::string& userInformation, const std::string& path,
        unsigned port, const std::string& query = std::string(), const std::string& fragment = std::string());
  OvURL(const OvURL& other);
  OvURL& operator=(const OvURL& other);
  virtual ~OvURL();

  void clear();

  // False only for a "file" URL without a path (the URL is then cleared).
  bool fromString(const std::string& text, OvSchemeType type = eURL);
  void fromLocalPath(const std::string& path);
  std::string toString() const;

  static void percentEncoding(std::string& text);
  static void percentDecoding(std::string& text);

  const std::string& getScheme() const { return mScheme; }
  const std::string& getHost() const { return mHost; }
  const std::string& getUserInformation() const { return mUserInformation; }
  const std::string& getPath() const { return mPath; }
  const std::string& getQuery() const { return mQuery; }
  const std::string& getFragment() const { return mFragment; }

  std::string& editScheme() { return mScheme; }
  std::string& editHost() { return mHost; }
  std::string& editUserInformation() { return mUserInformation; }
  std::string& editPath() { return mPath; }
  std::string& editQuery() { return mQuery; }
  std::string& editFragment() { return mFragment; }

  void setScheme(const std::string& scheme) { mScheme = scheme; }
  void setHost(const std::string& host) { mHost = host; }
  void setUserInformation(const std::string& userInformation) { mUserInformation = userInformation; }
  void setPath(const std::string& path) { mPath = path; }
  void setQuery(const std::string& query) { mQuery = query; }
  void setFragment(const std::string& fragment) { mFragment = fragment; }

  // The stored port, else the scheme's default port when positive, else 0.
  unsigned getPort() const;
  void setPort(unsigned port);
  int32_t& editPort() { return mPort; }

  // Schemes are told apart without regard to ASCII case ("FILE", "File" and "file" are one
  // scheme) here, in the local-path, drive, canonical-path, printing and comparison members,
  // while getScheme and toString keep the scheme as it was written.
  OvSchemeType getSchemeType() const;
  bool checkScheme(OvSchemeType type) const;
  // The one comparison of scheme names: equal without regard to ASCII case. Callers that
  // hold a scheme as text (a registry, a list of allowed schemes) compare with it.
  static bool isSameScheme(const std::string& scheme, const std::string& other);
  // Relative exactly when scheme and host are empty.
  bool isRelative() const;
  // Empty when host, path, query and fragment are; scheme, user information and port do
  // not count.
  bool isEmpty() const;

  std::string getDirectory() const;
  std::string getLocalDirectory() const;
  // The name to hand to the file system; empty for a scheme other than "file" or none.
  std::string getLocalPath() const;
  std::string getExtension() const;
  std::string getFileName(bool withExtension = true) const;
  std::string getBasename() const;
  void setExtension(const std::string& extension);
  void setFileName(const std::string& name, bool withExtension = true);
  OvURL& appendPath(const std::string& part);
  OvURL& appendPathSeparator();
  // The drive ("C:/", "//SERVER/") of a "file" URL in Windows form and the path after it;
  // an empty drive and the whole path otherwise.
  void extractDrivePath(std::string& drive, std::string& rest) const;
  void setCanonicalPath();
  std::vector<std::string> splitPath(bool skipDrive = false, bool keepEmpty = false) const;

  // Relative URLs are resolved against base, which denotes a directory; a rooted local
  // path is resolved on the host of a network base (see above).
  OvURL getAbsoluteURL(const OvURL& base) const;
  void setAbsoluteURL(const OvURL& base);
  // False, with result the canonical url, when no relative form exists (other scheme,
  // host or drive).
  static bool getRelativeURL(const OvURL& url, const OvURL& base, OvURL& result);
  OvURL& setRelativeURL(const OvURL& base);

  std::multimap<std::string, std::string> getQueryAsMap() const;
  void setQueryFromMap(const std::multimap<std::string, std::string>& query);
  void addQuery(const std::string& key, const std::string& value);

  static void toWindowsFormat(std::string& path);
  static void toLocalFormat(std::string& path);
  static void fromWindowsFormat(std::string& path);
  static void fromLocalFormat(std::string& path);

  bool operator==(const OvURL& other) const;
  bool operator!=(const OvURL& other) const { return !(*this == other); }
  bool operator<(const OvURL& other) const;

protected:
  unsigned getFileNamePos() const;
  // All bits set when the file name has no extension.
  unsigned getExtensionPos() const;
  std::string getCanonicalPath() const;

private:
  std::string mScheme;
  std::string mHost;
  std::string mUserInformation;
  // -1 when none is given.
  int32_t mPort;
  std::string mPath;
  std::string mQuery;
  std::string mFragment;
};

// Writes toString() percent-encoded.
OV_FOUNDATION_API std::ostream& operator<<(std::ostream& stream, const OvURL& url);
// Reads one white-space-delimited word, percent-decodes it and parses it as URL text. A word
// that is no URL (a "file" URL without a path) fails the stream and leaves the URL as it was.
OV_FOUNDATION_API std::istream& operator>>(std::istream& stream, OvURL& url);

} // namespace OvFoundation
