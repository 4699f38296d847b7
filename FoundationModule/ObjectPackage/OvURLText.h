#pragma once

#include "ObjectPackage/OvURL.h"

#include <string>

namespace OvFoundation {
namespace OvURLText {

// The text of a URL wherever it is kept or shown as text: in object files, in the text of a
// field, in the URL editor and in scripts. A local URL (a file URL or a relative one) names a
// file, and a file's name may hold a '#' or a '?', which the URL text would cut there when
// read back, as the start of a fragment or of a query. In the path of a local URL these two
// and '%' are therefore written escaped (%23, %3F, %25); everything else, and every other
// URL, is written as its own text, as files have always held it.

inline bool isLocal(const OvURL& url)
{
  return url.getScheme().empty() || url.checkScheme(OvURL::eFile);
}

inline std::string toText(const OvURL& url)
{
  const std::string& path = url.getPath();
  if (!isLocal(url) || path.find_first_of("#?%") == std::string::npos)
    return url.toString();
  OvURL escaped(url);
  std::string& text = escaped.editPath();
  text.clear();
  for (char c : path) {
    if (c == '%')
      text += "%25";
    else if (c == '#')
      text += "%23";
    else if (c == '?')
      text += "%3F";
    else
      text += c;
  }
  return escaped.toString();
}

// Gives back the characters toText escaped in the path of a local URL, and only them: other
// escapes in a file's name are the name's own characters.
inline void unescapePath(OvURL& url)
{
  if (!isLocal(url))
    return;
  const std::string& path = url.getPath();
  if (path.find('%') == std::string::npos)
    return;
  std::string text;
  text.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    const std::string next = path.substr(i, 3);
    if (next == "%25" || next == "%23" || next == "%3F") {
      text += next == "%25" ? '%' : next == "%23" ? '#' : '?';
      i += 2;
    } else {
      text += path[i];
    }
  }
  url.setPath(text);
}

// The URL of the text, as fromString reads it, with the escaped characters given back. A text
// read as a local path (eFile, eLocalPath) is a file's name as it stands and is kept whole.
inline bool fromText(OvURL& url, const std::string& text, OvURL::OvSchemeType type = OvURL::eURL)
{
  const bool parsed = url.fromString(text, type);
  if (type != OvURL::eFile && type != OvURL::eLocalPath)
    unescapePath(url);
  return parsed;
}

} // namespace OvURLText
} // namespace OvFoundation
