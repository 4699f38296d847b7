#include "ObjectPackage/OvURL.h"

#include "ObjectPackage/OvURLText.h"
#include "ObjectPackage/Tests/OvURLTextCases.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace OvFoundation;

namespace {

OvURL fileURL(const std::string& path)
{
  OvURL url;
  url.setScheme("file");
  url.setPath(path);
  return url;
}

OvURL relativeURL(const std::string& path)
{
  OvURL url;
  url.setPath(path);
  return url;
}

// Exposes the protected canonical form without changing the URL.
struct OvURLAccess : OvURL
{
  explicit OvURLAccess(const OvURL& url)
    : OvURL(url)
  {
  }
  using OvURL::getCanonicalPath;
};

struct ParseCase
{
  const char* text;
  OvURL::OvSchemeType type;
  bool result;
  const char* scheme;
  const char* userInformation;
  const char* host;
  int32_t port;
  const char* path;
  const char* query;
  const char* fragment;
  const char* printed;   // toString()
  const char* localPath; // getLocalPath()
  bool roundTrips;       // OvURL(printed, eURL) gives the same URL back
};

const ParseCase cParseCases[] = {
    // Windows forms read as local paths.
    {"C:\\data\\a.koa", OvURL::eLocalPath, true, "file", "", "", -1, "/C:/data/a.koa", "", "", "file:///C:/data/a.koa",
     "C:\\data\\a.koa", true},
    {"C:/dir/a.koa", OvURL::eFile, true, "file", "", "", -1, "/C:/dir/a.koa", "", "", "file:///C:/dir/a.koa",
     "C:\\dir\\a.koa", true},
    {"\\\\server\\share\\a.koa", OvURL::eLocalPath, true, "file", "", "", -1, "///server/share/a.koa", "", "",
     "file://///server/share/a.koa", "\\\\server\\share\\a.koa", true},
    {"dir\\a.koa", OvURL::eLocalPath, true, "", "", "", -1, "dir/a.koa", "", "", "dir/a.koa", "dir/a.koa", true},
    {"", OvURL::eLocalPath, true, "file", "", "", -1, "", "", "", "file://", "", false},
    {"file:///C|/dir/x", OvURL::eURL, true, "file", "", "", -1, "/C|/dir/x", "", "", "file:///C|/dir/x", "C:\\dir\\x",
     true},
    // A Windows path given as URL text reads as a scheme.
    {"C:\\x", OvURL::eURL, true, "C", "", "", -1, "\\x", "", "", "C:\\x", "", true},
    // POSIX absolute paths, with and without scheme, as URL text or local path.
    {"/home/u/a.koa", OvURL::eURL, true, "file", "", "", -1, "/home/u/a.koa", "", "", "file:///home/u/a.koa",
     "/home/u/a.koa", true},
    {"/home/u/a.koa", OvURL::eLocalPath, true, "file", "", "", -1, "/home/u/a.koa", "", "", "file:///home/u/a.koa",
     "/home/u/a.koa", true},
    {"\\home\\u\\a.koa", OvURL::eLocalPath, true, "file", "", "", -1, "/home/u/a.koa", "", "", "file:///home/u/a.koa",
     "/home/u/a.koa", true},
    {" \tfile:///home/u/a.koa\n", OvURL::eURL, true, "file", "", "", -1, "/home/u/a.koa", "", "",
     "file:///home/u/a.koa", "/home/u/a.koa", true},
    {"/tmp/a b.koa?x#y", OvURL::eURL, true, "file", "", "", -1, "/tmp/a b.koa", "x", "y", "file:///tmp/a b.koa?x#y",
     "/tmp/a b.koa", true},
    {"/", OvURL::eURL, true, "file", "", "", -1, "/", "", "", "file:///", "/", true},
    // Network URLs.
    {"http://u@h:8080/p/q.html?a=1&b=2#top", OvURL::eURL, true, "http", "u", "h", 8080, "/p/q.html", "a=1&b=2", "top",
     "http://u@h:8080/p/q.html?a=1&b=2#top", "", true},
    {"//host/x", OvURL::eURL, true, "", "", "host", -1, "/x", "", "", "//host/x", "/x", true},
    {"/p/q.html", OvURL::eHttp, true, "http", "", "", -1, "/p/q.html", "", "", "http:///p/q.html", "", true},
    {"a/b.koa", OvURL::eResource, true, "resource", "", "", -1, "a/b.koa", "", "", "resource:a/b.koa", "", true},
    {"a/b.koa", OvURL::eURL, true, "", "", "", -1, "a/b.koa", "", "", "a/b.koa", "a/b.koa", true},
    {"ftp://h:/x", OvURL::eURL, true, "ftp", "", "h", -1, "/x", "", "", "ftp://h/x", "", true},
    // Port digits beyond the highest port refuse the URL: 2^32 + 80 is not port 80.
    {"http://h:4294967376/", OvURL::eURL, false, "", "", "", -1, "", "", "", "", "", false},
    {"http://h:65535/", OvURL::eURL, true, "http", "", "h", 65535, "/", "", "", "http://h:65535/", "", true},
    {"http://h:000080/", OvURL::eURL, true, "http", "", "h", 80, "/", "", "", "http://h:80/", "", true},
    {"data:image/png;base64,AAAA", OvURL::eURL, true, "data", "", "", -1, "image/png;base64,AAAA", "", "",
     "data:image/png;base64,AAAA", "", true},
    {"file:", OvURL::eURL, false, "", "", "", -1, "", "", "", "", "", false},
    // A scheme without "//" has no authority: the path is all that follows the colon, and it
    // prints back without an authority when it does not start with '/'.
    {"file:rel/a.png", OvURL::eURL, true, "file", "", "", -1, "rel/a.png", "", "", "file:rel/a.png", "rel/a.png", true},
    {"file:/abs/a.png", OvURL::eURL, true, "file", "", "", -1, "/abs/a.png", "", "", "file:///abs/a.png", "/abs/a.png",
     true},
    {"file:///abs/a.png", OvURL::eURL, true, "file", "", "", -1, "/abs/a.png", "", "", "file:///abs/a.png",
     "/abs/a.png", true},
    {"file:///C:/a", OvURL::eURL, true, "file", "", "", -1, "/C:/a", "", "", "file:///C:/a", "C:\\a", true},
    {"http://h/p?q#f", OvURL::eURL, true, "http", "", "h", -1, "/p", "q", "f", "http://h/p?q#f", "", true},
    {"mailto:u@h?s#f", OvURL::eURL, true, "mailto", "", "", -1, "u@h", "s", "f", "mailto:u@h?s#f", "", true},
    // An empty fragment or query is no component: nothing of it is printed.
    {"x#", OvURL::eURL, true, "", "", "", -1, "x", "", "", "x", "x", true},
    {"http://h/p?#", OvURL::eURL, true, "http", "", "h", -1, "/p", "", "", "http://h/p", "", true},
    {"../a/b.png#top", OvURL::eURL, true, "", "", "", -1, "../a/b.png", "", "top", "../a/b.png#top", "../a/b.png",
     true},
    {"?q", OvURL::eURL, true, "", "", "", -1, "", "q", "", "?q", "", true},
    // A ':' without port digits before a path that does not start with '/' stays in the text,
    // which would otherwise read the path as part of the host.
    {"http://h:x/y", OvURL::eURL, true, "http", "", "h", -1, "x/y", "", "", "http://h:x/y", "", true},
    {"http://u@h:-1/", OvURL::eURL, true, "http", "u", "h", -1, "-1/", "", "", "http://u@h:-1/", "", true},
    {"//h:x", OvURL::eURL, true, "", "", "h", -1, "x", "", "", "//h:x", "x", true},
    // An authority without host keeps its "//".
    {"//u@/a", OvURL::eURL, true, "", "u", "", -1, "/a", "", "", "//u@/a", "/a", true},
    {"//:8080/a", OvURL::eURL, true, "", "", "", 8080, "/a", "", "", "//:8080/a", "/a", true},
    {"http://h:80x", OvURL::eURL, true, "http", "", "h", 80, "x", "", "", "http://h:80x", "", true},
    // An IPv6 address between brackets is one host, colons and all.
    {"http://[::1]:8080/p?q#f", OvURL::eURL, true, "http", "", "[::1]", 8080, "/p", "q", "f", "http://[::1]:8080/p?q#f",
     "", true},
    {"http://u@[fe80::1%25eth0]/x", OvURL::eURL, true, "http", "u", "[fe80::1%25eth0]", -1, "/x", "", "",
     "http://u@[fe80::1%25eth0]/x", "", true},
    {"ftp://[2001:db8::7]", OvURL::eURL, true, "ftp", "", "[2001:db8::7]", -1, "", "", "", "ftp://[2001:db8::7]", "",
     true},
    {"http://[::1]:/x#a?b", OvURL::eURL, true, "http", "", "[::1]", -1, "/x", "", "a?b", "http://[::1]/x#a?b", "",
     true},
    {"//[::1]:80", OvURL::eURL, true, "", "", "[::1]", 80, "", "", "", "//[::1]:80", "", true},
    // Schemes in any case: the scheme is kept as written, and names the same scheme.
    {"FILE:///home/u/a.koa", OvURL::eURL, true, "FILE", "", "", -1, "/home/u/a.koa", "", "", "FILE:///home/u/a.koa",
     "/home/u/a.koa", true},
    {"File:///C:/a", OvURL::eURL, true, "File", "", "", -1, "/C:/a", "", "", "File:///C:/a", "C:\\a", true},
    {"FILE:", OvURL::eURL, false, "", "", "", -1, "", "", "", "", "", false},
    {"DATA:image/png;base64,AAAA", OvURL::eURL, true, "DATA", "", "", -1, "image/png;base64,AAAA", "", "",
     "DATA:image/png;base64,AAAA", "", true},
    {"HTTP://h/p", OvURL::eURL, true, "HTTP", "", "h", -1, "/p", "", "", "HTTP://h/p", "", true},
    // Brackets that close no address leave the text to the expression as before.
    {"http://[a/b]:1/", OvURL::eURL, true, "http", "", "[a", -1, "/b]:1/", "", "", "http://[a/b]:1/", "", true},
};

TEST(OvURLTest, ParsesPrintsAndRoundTrips)
{
  for (const ParseCase& c : cParseCases) {
    SCOPED_TRACE(std::string("text: ") + c.text);
    OvURL url("http://stale@old:1/p?q#f");
    EXPECT_EQ(url.fromString(c.text, c.type), c.result);
    EXPECT_EQ(url.getScheme(), c.scheme);
    EXPECT_EQ(url.getUserInformation(), c.userInformation);
    EXPECT_EQ(url.getHost(), c.host);
    EXPECT_EQ(url.editPort(), c.port);
    EXPECT_EQ(url.getPath(), c.path);
    EXPECT_EQ(url.getQuery(), c.query);
    EXPECT_EQ(url.getFragment(), c.fragment);
    EXPECT_EQ(url.toString(), c.printed);
    EXPECT_EQ(url.getLocalPath(), c.localPath);
    if (c.roundTrips) {
      const OvURL reread(url.toString(), OvURL::eURL);
      EXPECT_EQ(reread, url);
      EXPECT_EQ(reread.toString(), c.printed);
    }
  }
}

TEST(OvURLTest, StoredFileURLRebuiltFromItsLocalPathIsUnchanged)
{
  // Object files keep "url" fields as text and rebuild file URLs from their local path.
  for (const char* text : {"file:///C:/data/a.koa", "file:///home/u/a.koa", "file://///server/share/a"}) {
    const OvURL stored(text, OvURL::eURL);
    OvURL rebuilt;
    rebuilt.fromLocalPath(stored.getLocalPath());
    EXPECT_EQ(rebuilt, stored) << text;
  }
}

TEST(OvURLTest, EmptyLocalPathIsTheCurrentDirectoryNotTheRoot)
{
  OvURL url;
  url.fromLocalPath("");
  EXPECT_TRUE(url.isRelative());
  EXPECT_EQ(url.getPath(), "./");
  EXPECT_EQ(url.getLocalPath(), "./");
  EXPECT_TRUE(OvURL(url.toString(), OvURL::eURL).isRelative());
}

TEST(OvURLTest, FieldConstructorStoresUnchecked)
{
  const OvURL url("http", "h", "u:pw", "/p", 8080, "a=1", "f");
  EXPECT_EQ(url.toString(), "http://u:pw@h:8080/p?a=1#f");
  const OvURL noPort("http", "h", "", "/p", ~0u);
  EXPECT_EQ(noPort.toString(), "http://h/p");
  EXPECT_EQ(noPort.getPort(), 80u);
}

TEST(OvURLTest, PortFallsBackToTheSchemeDefault)
{
  struct Case
  {
    const char* text;
    unsigned port;
  };
  const Case cases[] = {{"http://h", 80},        {"ftp://h", 21},     {"file:///x", 0}, {"xyz://h", 0},
                        {"http://h:8080", 8080}, {"resource://r", 0}, {"a/b", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(OvURL(c.text, OvURL::eURL).getPort(), c.port) << c.text;
  OvURL url;
  url.setPort(21);
  EXPECT_EQ(url.getPort(), 21u);
}

// A port is at most 65535. Digits beyond it name no port, and cut down to the 32-bit field
// they would name another one than the text gives (99999999999999999999 would be 1661992959,
// 2^31 no port at all and so the scheme's default): such a text is refused as a whole, by
// every way text becomes a URL, and the URL read into is cleared.
TEST(OvURLTest, PortsBeyondTheHighestRefuseTheURL)
{
  const char* const refused[] = {
      "http://h:65536/p",
      "http://h:2147483648/p",
      "http://u@h:4294967376/p?q#f",
      "http://h:99999999999999999999/p",
      "ftp://h:0000000000065536",
      "//h:70000/a",
      "http://[::1]:65536/p",
      "//[fe80::1]:99999999999999999999",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    OvURL url("http://stale@old:1/p?q#f", OvURL::eURL);
    EXPECT_FALSE(url.fromString(text, OvURL::eURL));
    EXPECT_EQ(url, OvURL::null);
    EXPECT_EQ(url.toString(), "");
    EXPECT_EQ(url.getPort(), 0u);
    EXPECT_FALSE(OvURL().fromString(text, OvURL::eHttp));

    // A word read from a text stream that is no URL fails the stream and leaves the URL.
    std::istringstream stream(text);
    OvURL kept("http://h:8080/k", OvURL::eURL);
    EXPECT_FALSE(stream >> kept);
    EXPECT_EQ(kept.toString(), "http://h:8080/k");
  }

  const struct
  {
    const char* text;
    unsigned port;
  } accepted[] = {
      {"http://h:65535/p", 65535}, {"http://h:0/p", 0}, {"http://[::1]:65535/p", 65535}, {"//h:00000000000443", 443}};
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.text);
    OvURL url;
    EXPECT_TRUE(url.fromString(c.text, OvURL::eURL));
    EXPECT_EQ(url.getPort(), c.port);
    EXPECT_EQ(OvURL(url.toString(), OvURL::eURL), url);
  }
}

TEST(OvURLTest, SchemeQueries)
{
  const OvURL resource("resource://x", OvURL::eURL);
  EXPECT_EQ(resource.getSchemeType(), OvURL::eResource);
  EXPECT_TRUE(resource.checkScheme(OvURL::eResource));
  EXPECT_FALSE(resource.checkScheme(OvURL::eURL));
  EXPECT_EQ(OvURL("data:x", OvURL::eURL).getSchemeType(), OvURL::eURL);
  EXPECT_FALSE(OvURL("data:x", OvURL::eURL).checkScheme(OvURL::eURL));
  EXPECT_TRUE(OvURL("a", OvURL::eURL).checkScheme(OvURL::eURL));
  EXPECT_FALSE(OvURL("a", OvURL::eURL).checkScheme(OvURL::eLocalPath));
  EXPECT_FALSE(OvURL("a", OvURL::eURL).checkScheme(static_cast<OvURL::OvSchemeType>(5)));
  EXPECT_EQ(OvURL::cSchemeList[OvURL::eHttp].mName, "http");
  EXPECT_EQ(OvURL::cSchemeList[OvURL::eFtp].mDefaultPort, 21);
  EXPECT_EQ(OvURL::cSchemeList[OvURL::eURL].mName, "");
}

// Schemes are told apart without regard to ASCII case, as URLs define them: every query that
// goes by the scheme gives the same answer for "FILE", "File" and "file", while the text of
// the scheme stays as it was written.
TEST(OvURLTest, SchemesAreTheSameInAnyCase)
{
  const struct
  {
    const char* text;
    OvURL::OvSchemeType type;
    unsigned port;
  } cases[] = {
      {"HTTP://h", OvURL::eHttp, 80},        {"Http://h", OvURL::eHttp, 80},        {"FTP://h", OvURL::eFtp, 21},
      {"fTp://h", OvURL::eFtp, 21},          {"FILE:///x", OvURL::eFile, 0},        {"FiLe:///x", OvURL::eFile, 0},
      {"RESOURCE://r", OvURL::eResource, 0}, {"Resource://r", OvURL::eResource, 0}, {"XYZ://h", OvURL::eURL, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const OvURL url(c.text, OvURL::eURL);
    EXPECT_EQ(url.getSchemeType(), c.type);
    EXPECT_TRUE(url.checkScheme(c.type) || c.type == OvURL::eURL);
    EXPECT_EQ(url.getPort(), c.port);
    EXPECT_EQ(url.getScheme(), std::string(c.text).substr(0, std::string(c.text).find(':'))) << "kept as written";
  }

  // Local paths, drives and canonical paths of a "file" URL written in capitals.
  const OvURL windows("FILE:///c:/a/../b/x.koa", OvURL::eURL);
  EXPECT_EQ(windows.getLocalPath(), "c:\\a\\..\\b\\x.koa");
  EXPECT_EQ(OvURLAccess(windows).getCanonicalPath(), "/C:/b/x.koa");
  std::string drive, rest;
  windows.extractDrivePath(drive, rest);
  EXPECT_EQ(drive, "C:/");
  EXPECT_EQ(rest, "a/../b/x.koa");
  EXPECT_EQ(OvURLAccess(OvURL("DATA:text/a/../b", OvURL::eURL)).getCanonicalPath(), "text/a/../b");

  // Relative forms: the same scheme in another case is the same location.
  OvURL relative;
  EXPECT_TRUE(
      OvURL::getRelativeURL(OvURL("FILE:///C:/a/b/c.koa", OvURL::eURL), OvURL("file:///C:/a/", OvURL::eURL), relative));
  EXPECT_EQ(relative.getPath(), "b/c.koa");
  // A rooted path against a network base in capitals lands on its host.
  const OvURL onHost = OvURL("/img/a.png", OvURL::eURL).getAbsoluteURL(OvURL("HTTP://h/dir/", OvURL::eURL));
  EXPECT_EQ(onHost.toString(), "HTTP://h/img/a.png");
}

TEST(OvURLTest, RelativeAndEmpty)
{
  EXPECT_TRUE(OvURL::null.isEmpty());
  EXPECT_TRUE(OvURL::null.isRelative());
  EXPECT_EQ(OvURL(), OvURL::null);
  OvURL schemeOnly;
  schemeOnly.setScheme("http");
  schemeOnly.setUserInformation("u");
  schemeOnly.setPort(1);
  EXPECT_TRUE(schemeOnly.isEmpty());
  EXPECT_FALSE(schemeOnly.isRelative());
  EXPECT_FALSE(OvURL("//h", OvURL::eURL).isRelative());
  EXPECT_FALSE(OvURL("#f", OvURL::eURL).isEmpty());
  OvURL cleared("http://u@h:1/p?q#f", OvURL::eURL);
  cleared.clear();
  EXPECT_EQ(cleared.toString(), "");
  EXPECT_EQ(cleared.editPort(), -1);
}

TEST(OvURLTest, PathComponents)
{
  struct Case
  {
    const char* path;
    const char* extension;
    const char* nameWithoutExtension;
    const char* name;
    const char* directory;
    const char* basename;
  };
  const Case cases[] = {
      {"/a/b.KOA", "koa", "b", "b.KOA", "/a/", "b.KOA"},
      {"/a/.profile", "", ".profile", ".profile", "/a/", ".profile"},
      {"/a/b.c.d", "d", "b.c", "b.c.d", "/a/", "b.c.d"},
      {"x", "", "x", "x", "./", "x"},
      {".x", "", ".x", ".x", "./", ".x"},
      {"x.y", "y", "x", "x.y", "./", "x.y"},
      {"/a/b/", "", "", "", "/a/b/", "b"},
      {"a.b/c", "", "c", "c", "a.b/", "c"},
      {"/", "", "", "", "/", ""},
      {"", "", "", "", "./", ""},
  };
  for (const Case& c : cases) {
    const OvURL url = fileURL(c.path);
    EXPECT_EQ(url.getExtension(), c.extension) << c.path;
    EXPECT_EQ(url.getFileName(false), c.nameWithoutExtension) << c.path;
    EXPECT_EQ(url.getFileName(true), c.name) << c.path;
    EXPECT_EQ(url.getDirectory(), c.directory) << c.path;
    EXPECT_EQ(url.getBasename(), c.basename) << c.path;
  }
  EXPECT_EQ(OvURL("C:\\d\\x.koa", OvURL::eLocalPath).getLocalDirectory(), "C:\\d\\");
  EXPECT_EQ(OvURL("/home/u/x.koa", OvURL::eLocalPath).getLocalDirectory(), "/home/u/");
}

TEST(OvURLTest, ChangingNameAndExtension)
{
  struct Case
  {
    const char* path;
    const char* operation;
    const char* argument;
    const char* result;
  };
  const Case cases[] = {
      {"/a/b.koa", "ext", "png", "/a/b.png"},
      {"/a/b", "ext", "png", "/a/b.png"},
      {"/a/.rc", "ext", "png", "/a/.rc.png"},
      {"/a/b.koa", "name", "c", "/a/c.koa"},
      {"/a/b.koa", "fullname", "c.txt", "/a/c.txt"},
      {"/a/b", "name", "c", "/a/c"},
      {"/a/", "fullname", "c", "/a/c"},
  };
  for (const Case& c : cases) {
    OvURL url = fileURL(c.path);
    if (std::string(c.operation) == "ext")
      url.setExtension(c.argument);
    else
      url.setFileName(c.argument, std::string(c.operation) == "fullname");
    EXPECT_EQ(url.getPath(), c.result) << c.path << " " << c.operation;
  }
}

TEST(OvURLTest, CanonicalPaths)
{
  struct Case
  {
    OvURL url;
    const char* canonical;
  };
  OvURL http("http://h", OvURL::eURL);
  http.setPath("/a//b/./");
  OvURL data("data:a/../b", OvURL::eURL);
  const Case cases[] = {
      {fileURL("/C:/a/./b/../c/"), "/C:/a/c/"},
      {fileURL("/C:/a/../b"), "/C:/b"},
      {fileURL("/C:/a/../../b"), "/C:/../b"},
      {fileURL("/c|/x"), "/C:/x"},
      {fileURL("///srv/share/../x"), "///SRV/x"},
      {fileURL("/home/u/../a"), "/home/a"},
      {fileURL("/home/u/./a//b/"), "/home/u/a/b/"},
      // Parts that all cancel keep one slash.
      {fileURL("/home/../"), "/"},
      {fileURL("/C:/a/../"), "/C:/"},
      {relativeURL("a/../../x"), "../x"},
      {relativeURL("../../x"), "../../x"},
      {relativeURL("."), "./"},
      // A relative path stays relative instead of naming the root.
      {relativeURL("./"), "./"},
      {relativeURL("a/../"), "./"},
      {relativeURL("a/.."), ""},
      {relativeURL("/a/b"), "a/b"},
      {http, "/a/b/"},
      {data, "a/../b"},
      {fileURL(""), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OvURLAccess(c.url).getCanonicalPath(), c.canonical) << c.url.toString();

  OvURL url = relativeURL("./");
  url.setCanonicalPath();
  EXPECT_EQ(url.getLocalPath(), "./");
}

TEST(OvURLTest, DrivesAndPathParts)
{
  struct Case
  {
    OvURL url;
    const char* drive;
    const char* rest;
  };
  const Case cases[] = {
      {fileURL("/C:/dir/x"), "C:/", "dir/x"},
      {fileURL("/c|/dir"), "C:/", "dir"},
      {fileURL("///server/share/x"), "//SERVER/", "share/x"},
      {fileURL("/C:"), "C:", ""},
      {fileURL("/home/u"), "", "/home/u"},
      {OvURL("http://h/C:/x", OvURL::eURL), "", "/C:/x"},
      {relativeURL("/C:/x"), "", "/C:/x"},
  };
  for (const Case& c : cases) {
    std::string drive = "old", rest = "old";
    c.url.extractDrivePath(drive, rest);
    EXPECT_EQ(drive, c.drive) << c.url.toString();
    EXPECT_EQ(rest, c.rest) << c.url.toString();
  }
  const OvURL url = fileURL("/C:/a//b");
  EXPECT_EQ(url.splitPath(false, false), (std::vector<std::string>{"C:/", "a", "b"}));
  EXPECT_EQ(url.splitPath(true, true), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(fileURL("/home/u").splitPath(false, true), (std::vector<std::string>{"", "home", "u"}));
}

TEST(OvURLTest, AppendingPaths)
{
  OvURL url("/home/u", OvURL::eLocalPath);
  EXPECT_EQ(url.appendPath("a/../b").getPath(), "/home/u/b");
  EXPECT_EQ(url.appendPath("../../../..").getPath(), "/..");
  OvURL empty;
  EXPECT_EQ(empty.appendPathSeparator().getPath(), "./");
  OvURL relative = relativeURL("x");
  EXPECT_EQ(relative.appendPathSeparator().getPath(), "x/");
  EXPECT_EQ(relative.appendPathSeparator().getPath(), "x/");
  OvURL fromEmpty;
  EXPECT_EQ(fromEmpty.appendPath("a").getPath(), "a");
}

TEST(OvURLTest, ResolvesRelativeURLsAgainstADirectory)
{
  struct Case
  {
    OvURL url;
    const char* base;
    const char* expected;
  };
  OvURL rooted;
  rooted.setPath("/img/a.png");
  const Case cases[] = {
      {OvURL("../b/c.koa", OvURL::eURL), "file:///C:/a/x/", "file:///C:/a/b/c.koa"},
      {OvURL("..\\b\\c.koa", OvURL::eLocalPath), "file:///C:/a/x/", "file:///C:/a/b/c.koa"},
      {OvURL("../b/./c.koa", OvURL::eURL), "file:///home/u/x/", "file:///home/u/b/c.koa"},
      {OvURL("../../../x", OvURL::eURL), "file:///C:/a/", "file:///C:/../../x"},
      {OvURL("./c.koa?q=1#f", OvURL::eURL), "http://h/dir/?z#old", "http://h/dir/c.koa?q=1#f"},
      {rooted, "http://h/dir/", "http://h/img/a.png"},
      {rooted, "file:///home/u/", "file:///home/u/img/a.png"},
      {OvURL("b", OvURL::eURL), "a/", "a/b"},
      // The base names a directory even when it looks like a file.
      {OvURL("x", OvURL::eURL), "file:///home/u/a.koa", "file:///home/u/a.koa/x"},
      // Absolute URLs, including POSIX paths, are kept.
      {OvURL("/home/u/a.koa", OvURL::eURL), "file:///tmp/", "file:///home/u/a.koa"},
      // A rooted path read as text is a local file on its own, and a path on the host of a
      // base of another scheme.
      {OvURL("/img/a.png", OvURL::eURL), "http://h/dir/", "http://h/img/a.png"},
      {OvURL("/img/../a.png?x=1#t", OvURL::eURL), "http://u@h:8080/dir/?z#old", "http://u@h:8080/img/../a.png?x=1#t"},
      {OvURL("/pub/a.koa", OvURL::eURL), "ftp://h/x/", "ftp://h/pub/a.koa"},
      {OvURL("/img/a.png", OvURL::eLocalPath), "https://h/", "https://h/img/a.png"},
      {OvURL("/img/a.png", OvURL::eURL), "file:///C:/dir/", "file:///img/a.png"},
      {OvURL("/img/a.png", OvURL::eURL), "resource://pack/dir/", "file:///img/a.png"},
      {OvURL("file:///C:/a.koa", OvURL::eURL), "http://h/dir/", "file:///C:/a.koa"},
      {OvURL("C:\\a.koa", OvURL::eLocalPath), "file:///tmp/", "file:///C:/a.koa"},
      {OvURL("http://x/y", OvURL::eURL), "file:///tmp/", "http://x/y"},
  };
  for (const Case& c : cases) {
    const OvURL base(c.base, OvURL::eURL);
    EXPECT_EQ(c.url.getAbsoluteURL(base).toString(), c.expected) << c.url.toString() << " on " << c.base;
    OvURL inPlace = c.url;
    inPlace.setAbsoluteURL(base);
    EXPECT_EQ(inPlace.toString(), c.expected);
  }
}

TEST(OvURLTest, ComputesRelativeURLs)
{
  struct Case
  {
    const char* url;
    const char* base;
    bool result;
    const char* expected;
  };
  const Case cases[] = {
      {"file:///C:/a/b/c.koa", "file:///C:/a/", true, "b/c.koa"},
      {"file:///C:/a/b/c.koa", "file:///C:/x/", true, "../a/b/c.koa"},
      {"file:///C:/a/b/c.koa", "file:///c:/a/", true, "b/c.koa"},
      {"file:///C:/a/b/c.koa", "file:///D:/a/", false, "file:///C:/a/b/c.koa"},
      {"file:///C:/a/./b/../c.koa?x=1#f", "file:///C:/a/", true, "c.koa?x=1#f"},
      {"file:///home/u/a/b.koa", "file:///home/u/docs/", true, "../a/b.koa"},
      {"file:///home/u/", "file:///home/u/", true, "./"},
      {"file:///home/u/", "file:///home/u/a/b/", true, "../../"},
      {"file:///home/u", "file:///home/u/a/", true, ".."},
      {"http://h:8080/a/b", "http://h:8080/a/", true, "b"},
      {"http://h/a", "file:///a/", false, "http://h/a"},
      {"http://h/a", "http://g/a/", false, "http://h/a"},
      {"x", ".", true, "x"},
      // Another port or another user is another location.
      {"http://h:81/a/b", "http://h:80/a/", false, "http://h:81/a/b"},
      {"http://u@h/a/b", "http://h/a/", false, "http://u@h/a/b"},
      {"http://u@h/a/b", "http://u@h/a/", true, "b"},
      // A first name with a ':' is written so that it does not read back as a scheme.
      {"file:///home/u/10:30.koa", "file:///home/u/", true, "./10:30.koa"},
      {"file:///home/u/x:y/b.koa", "file:///home/u/", true, "./x:y/b.koa"},
      {"file:///home/u/a/x:y/b.koa", "file:///home/u/b/", true, "../a/x:y/b.koa"},
      {"file:///home/u/a/b:c.koa", "file:///home/u/", true, "a/b:c.koa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " from " + c.base);
    const OvURL url(c.url, OvURL::eURL);
    const OvURL base(c.base, OvURL::eURL);
    OvURL result("stale://x", OvURL::eURL);
    EXPECT_EQ(OvURL::getRelativeURL(url, base, result), c.result);
    EXPECT_EQ(result.toString(), c.expected);
    if (c.result) {
      EXPECT_TRUE(result.isRelative());
      // Resolving the relative form against the base gives the url back.
      OvURL canonical(url);
      canonical.setCanonicalPath();
      if (!base.isRelative()) {
        EXPECT_EQ(result.getAbsoluteURL(base).toString(), canonical.toString());
        // So does its text, as a file keeps it.
        EXPECT_EQ(OvURL(result.toString(), OvURL::eURL).getAbsoluteURL(base), canonical);
      }
    }
    OvURL inPlace(url);
    EXPECT_EQ(inPlace.setRelativeURL(base).toString(), c.expected);
  }
}

TEST(OvURLTest, QueryAsMap)
{
  const OvURL url("http://u@h:8080/p/q.html?a=1&b=2#top", OvURL::eURL);
  EXPECT_EQ(url.getQueryAsMap(), (std::multimap<std::string, std::string>{{"a", "1"}, {"b", "2"}}));

  const OvURL odd("http://h/?k&=v&&x=1=2", OvURL::eURL);
  const std::multimap<std::string, std::string> map = odd.getQueryAsMap();
  const std::vector<std::pair<std::string, std::string>> pairs(map.begin(), map.end());
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"", "v"}, {"", ""}, {"k", ""}, {"x", "1=2"}}));
  EXPECT_TRUE(OvURL("http://h/", OvURL::eURL).getQueryAsMap().empty());

  OvURL built;
  std::multimap<std::string, std::string> query;
  query.emplace("b", "2");
  query.emplace("a", "1");
  query.emplace("a", "0");
  built.setQueryFromMap(query);
  EXPECT_EQ(built.getQuery(), "a=1&a=0&b=2");
  built.setQueryFromMap({});
  EXPECT_EQ(built.getQuery(), "");
  built.addQuery("k", "v");
  built.addQuery("x y", "&");
  EXPECT_EQ(built.getQuery(), "k=v&x y=&");
}

TEST(OvURLTest, PercentEncoding)
{
  struct Case
  {
    std::string plain;
    std::string encoded;
  };
  const Case cases[] = {
      {"\t", "%09"},
      {"a b/\xC3\xA9", "a%20b/%C3%A9"},
      {"AZaz09-./:_~", "AZaz09-./:_~"},
      {"?#&=%", "%3F%23%26%3D%25"},
      {std::string(1, '\0'), "%00"},
  };
  for (const Case& c : cases) {
    std::string s = c.plain;
    OvURL::percentEncoding(s);
    EXPECT_EQ(s, c.encoded);
    OvURL::percentDecoding(s);
    EXPECT_EQ(s, c.plain);
  }

  struct Decoding
  {
    const char* in;
    const char* out;
  };
  const Decoding decodings[] = {
      {"%zz", "%zz"},         {"a%4", "a%4"}, {"%41%4", "A%4"}, {"%4", "%4"},
      {"%c3%A9", "\xC3\xA9"}, {"%%41", "%A"}, {"%2541", "%41"}, {"50%", "50%"},
  };
  for (const Decoding& d : decodings) {
    std::string s = d.in;
    OvURL::percentDecoding(s);
    EXPECT_EQ(s, d.out) << d.in;
  }
}

TEST(OvURLTest, StandardStreamsCarryEncodedText)
{
  const OvURL url("http://h/a b?x=1#f", OvURL::eURL);
  std::ostringstream out;
  out << url;
  EXPECT_EQ(out.str(), "http://h/a%20b%3Fx%3D1%23f");

  std::istringstream in(out.str() + " file:///home/u/a.koa");
  OvURL first, second;
  in >> first >> second;
  EXPECT_EQ(first, url);
  EXPECT_EQ(second.getPath(), "/home/u/a.koa");
}

// An IPv6 host comes back whole from the stream form, also when other components hold the
// URL's delimiters and are written one by one.
TEST(OvURLTest, StandardStreamsKeepAddressHosts)
{
  for (const char* path : {"/a b.koa", "/track #1?.koa"}) {
    SCOPED_TRACE(path);
    OvURL url("http://[fe80::1%25eth0]:8080/", OvURL::eURL);
    url.setPath(path);
    url.setFragment("top");
    std::ostringstream out;
    out << url;
    std::istringstream in(out.str());
    OvURL read;
    in >> read;
    EXPECT_EQ(read, url) << out.str();
    EXPECT_EQ(read.getHost(), "[fe80::1%25eth0]");
  }
}

// A stream that holds no further word leaves the URL it reads into as it was.
TEST(OvURLTest, StandardStreamWithoutAWordLeavesTheURL)
{
  // Each stream ends before its second word.
  for (const char* text : {"", "   \n\t", "http://h/first", "http://h/first  "}) {
    SCOPED_TRACE(text);
    std::istringstream in(text);
    OvURL first;
    in >> first;
    OvURL url("http://keep/me?a=1", OvURL::eURL);
    in >> url;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(url.toString(), "http://keep/me?a=1");
  }
}

// A word that is no URL (a file URL without a path, with or without a query) fails the
// read and leaves the URL as it was.
TEST(OvURLTest, StandardStreamWordThatIsNoURLLeavesTheURL)
{
  for (const char* text : {"file:", "file:?q=1", "FILE:#top"}) {
    SCOPED_TRACE(text);
    std::istringstream in(text);
    OvURL url("http://keep/me?a=1", OvURL::eURL);
    in >> url;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(url.toString(), "http://keep/me?a=1");
  }
}

// The fields hold plain text: toString prints it as it is, the stream form is its
// percent-encoded text, and reading the stream form gives the same fields back. A "%20"
// that the URL holds is the three characters, not a blank.
TEST(OvURLTest, TextEncodedTextAndPathRoundTrip)
{
  struct Case
  {
    const char* name;
    const char* text;
    const char* printed;
    const char* encoded;
    const char* localPath;
  };
  const Case cases[] = {
      {"blank", "file:///home/u/my file.koa", "file:///home/u/my file.koa", "file:///home/u/my%20file.koa",
       "/home/u/my file.koa"},
      {"percent", "file:///home/u/my%20file.koa", "file:///home/u/my%20file.koa", "file:///home/u/my%2520file.koa",
       "/home/u/my%20file.koa"},
      {"query", "http://h/a b?k=v w#f", "http://h/a b?k=v w#f", "http://h/a%20b%3Fk%3Dv%20w%23f", ""},
      {"utf8", "/data/\xC3\xA9.koa", "file:///data/\xC3\xA9.koa", "file:///data/%C3%A9.koa", "/data/\xC3\xA9.koa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OvURL url(c.text, OvURL::eURL);
    EXPECT_EQ(url.toString(), c.printed);
    EXPECT_EQ(url.getLocalPath(), c.localPath);
    std::ostringstream out;
    out << url;
    EXPECT_EQ(out.str(), c.encoded);
    std::istringstream in(out.str());
    OvURL read;
    in >> read;
    EXPECT_EQ(read, url);
    EXPECT_EQ(read.toString(), c.printed);
  }
}

// A file of any name, and a web address, comes back whole from each text a URL is kept in:
// the text shown and typed, and the text of a field (the standard-stream form). A field's text of a URL that always
// read back keeps its bytes, and a text written before reads as it always did.
TEST(OvURLTest, TextFormsKeepTheNamesOfFiles)
{
  for (const Testing::OvURLTextCase& c : Testing::urlTextCases()) {
    SCOPED_TRACE(c.mName);
    EXPECT_EQ(OvURLText::toText(c.mURL), c.mText);
    OvURL read("http://other/", OvURL::eURL);
    EXPECT_TRUE(OvURLText::fromText(read, c.mText));
    EXPECT_EQ(read.getPath(), c.mURL.getPath());
    EXPECT_TRUE(read == c.mURL) << read.toString();

    std::ostringstream out;
    out << c.mURL;
    const std::string text = out.str();
    EXPECT_EQ(text.find_first_of(" \t\n"), std::string::npos) << text;
    std::istringstream in(text + " next");
    OvURL field;
    in >> field;
    EXPECT_EQ(field.getPath(), c.mURL.getPath()) << text;
    EXPECT_TRUE(field == c.mURL) << text;
    std::string next;
    EXPECT_TRUE(in >> next && next == "next") << text;
  }
  for (const char* text : {"file:///tmp/a.koa", "file:///tmp/50%.koa", "http://h/p?x=1#top"}) {
    std::string encoded(text);
    OvURL::percentEncoding(encoded);
    std::ostringstream out;
    out << OvURL(text, OvURL::eURL);
    EXPECT_EQ(out.str(), encoded);
  }
  struct Stored
  {
    const char* text;
    const char* path;
    const char* query;
    const char* fragment;
  };
  const Stored stored[] = {
      {"file:///tmp/a%2523b%2525c%253F.koa", "/tmp/a%23b%25c%3F.koa", "", ""},
      {"file:///tmp/track%20%231.koa", "/tmp/track ", "", "1.koa"},
      {"http://h/p%3Fx%3D1%23top", "/p", "x=1", "top"},
  };
  for (const Stored& s : stored) {
    SCOPED_TRACE(s.text);
    std::istringstream in(s.text);
    OvURL url;
    in >> url;
    EXPECT_EQ(url.getPath(), s.path);
    EXPECT_EQ(url.getQuery(), s.query);
    EXPECT_EQ(url.getFragment(), s.fragment);
  }
}

TEST(OvURLTest, LocalFormats)
{
  struct Case
  {
    const char* in;
    const char* windows;
    const char* local;
  };
  const Case cases[] = {
      {"/C:/x/y", "C:\\x\\y", "C:\\x\\y"},
      {"///server/share", "\\\\server\\share", "\\\\server\\share"},
      {"//server/share", "\\\\server\\share", "\\\\server\\share"},
      {"C|/x", "C:\\x", "C:\\x"},
      {"/", "", "/"},
      {"", "", ""},
      {"/home/u/a", "home\\u\\a", "/home/u/a"},
      {"rel/a", "rel\\a", "rel/a"},
  };
  for (const Case& c : cases) {
    std::string windows = c.in;
    OvURL::toWindowsFormat(windows);
    EXPECT_EQ(windows, c.windows) << c.in;
    std::string local = c.in;
    OvURL::toLocalFormat(local);
    EXPECT_EQ(local, c.local) << c.in;
  }
  std::string stored = "C:\\a\\b";
  OvURL::fromLocalFormat(stored);
  EXPECT_EQ(stored, "C:/a/b");
  EXPECT_EQ(OvURL::msPathSeparator, std::string(1, OvURL::msPathSeparatorChar));
  EXPECT_EQ(OvURL("http://h/x", OvURL::eURL).getLocalPath(), "");
}

TEST(OvURLTest, Comparison)
{
  EXPECT_EQ(OvURL("http://h", OvURL::eURL), OvURL("http://h:80", OvURL::eURL));
  EXPECT_NE(OvURL("http://h", OvURL::eURL), OvURL("http://h:81", OvURL::eURL));
  EXPECT_NE(OvURL("http://h/a", OvURL::eURL), OvURL("http://h/A", OvURL::eURL));
  EXPECT_NE(OvURL("http://u@h", OvURL::eURL), OvURL("http://h", OvURL::eURL));
  // The scheme in any case is the same scheme; the host and the path are compared as written.
  EXPECT_EQ(OvURL("HTTP://h", OvURL::eURL), OvURL("http://h:80", OvURL::eURL));
  EXPECT_EQ(OvURL("FILE:///a", OvURL::eURL), OvURL("file:///a", OvURL::eURL));
  EXPECT_NE(OvURL("HTTP://h", OvURL::eURL), OvURL("http://H", OvURL::eURL));
  EXPECT_NE(OvURL("FILE:///a", OvURL::eURL), OvURL("file:///A", OvURL::eURL));
  EXPECT_LT(OvURL("file:///a", OvURL::eURL), OvURL("http://a", OvURL::eURL));
  EXPECT_FALSE(OvURL("http://h", OvURL::eURL) < OvURL("http://h", OvURL::eURL));
  // Equal URLs can still order apart: the order is that of the printed text.
  EXPECT_LT(OvURL("http://h", OvURL::eURL), OvURL("http://h:80", OvURL::eURL));
}

} // namespace
