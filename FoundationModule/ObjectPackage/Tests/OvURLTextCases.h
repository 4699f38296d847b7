#pragma once

#include "ObjectPackage/OvURL.h"

#include <string>
#include <vector>

namespace OvFoundation {
namespace Testing {

// URLs of files of any name, and web addresses, with the text a user reads and types for each:
// the characters of a file's name that the URL text would take for delimiters ('#', '?')
// stand escaped, and so does '%', so that an escape in a name is the name's own.
struct OvURLTextCase
{
  const char* mName;
  OvURL mURL;
  std::string mText;
};

inline OvURL fileURL(const std::string& path)
{
  OvURL url("file:///", OvURL::eURL);
  url.setPath(path);
  return url;
}

inline OvURL relativeURL(const std::string& path)
{
  OvURL url;
  url.setPath(path);
  return url;
}

inline std::vector<OvURLTextCase> urlTextCases()
{
  return {
      {"a plain file", fileURL("/tmp/a.koa"), "file:///tmp/a.koa"},
      {"blanks", fileURL("/tmp/a b/c  d.koa"), "file:///tmp/a b/c  d.koa"},
      {"a '#'", fileURL("/tmp/track #1.koa"), "file:///tmp/track %231.koa"},
      {"a '?'", fileURL("/tmp/why?.koa"), "file:///tmp/why%3F.koa"},
      {"a '%'", fileURL("/tmp/50%.koa"), "file:///tmp/50%25.koa"},
      {"escapes written in the name", fileURL("/tmp/a%23b%25c%3Fd%20.koa"), "file:///tmp/a%2523b%2525c%253Fd%2520.koa"},
      {"letters beyond ASCII", fileURL("/tmp/caf\xc3\xa9/\xe2\x82\xac #2.koa"),
       "file:///tmp/caf\xc3\xa9/\xe2\x82\xac %232.koa"},
      {"a drive", OvURL("C:/x/a #b?.koa", OvURL::eLocalPath), "file:///C:/x/a %23b%3F.koa"},
      {"a relative name", relativeURL("models/a #1?.koa"), "models/a %231%3F.koa"},
      {"a relative name going up", relativeURL("../100%/b.koa"), "../100%25/b.koa"},
      {"a web address with a query and a fragment", OvURL("http://h/p/a%20b.html?x=1&y=%23#top", OvURL::eURL),
       "http://h/p/a%20b.html?x=1&y=%23#top"},
  };
}

} // namespace Testing
} // namespace OvFoundation
