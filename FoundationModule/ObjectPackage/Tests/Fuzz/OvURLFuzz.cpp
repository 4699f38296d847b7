// Parses arbitrary text as a URL in every parsing mode, and as the words of a field's text,
// and puts each result through the operations that work on parsed URLs: printing, the stream
// forms, canonical paths, path parts, resolution against bases and relative forms. Only a
// crash, a hang or a sanitizer report is a failure, plus the one law that holds for every
// text: percent-decoding undoes percent-encoding.

#include "ObjectPackage/OvURL.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

void exercise(const OvURL& url, const std::vector<OvURL>& bases)
{
  std::string text = url.toString();
  std::ostringstream out;
  out << url;
  std::istringstream in(out.str());
  OvURL read;
  in >> read;

  OvURL canonical(url);
  canonical.setCanonicalPath();
  std::string drive;
  std::string rest;
  url.extractDrivePath(drive, rest);
  url.splitPath(false, true);
  url.splitPath(true, false);
  url.getDirectory();
  url.getLocalDirectory();
  url.getLocalPath();
  url.getExtension();
  url.getFileName(false);
  url.getBasename();
  url.getPort();
  url.getSchemeType();
  url.getQueryAsMap();

  OvURL renamed(url);
  renamed.setExtension("koa");
  renamed.setFileName("name", false);
  renamed.appendPath("../x/./y");
  renamed.appendPathSeparator();

  for (const OvURL& base : bases) {
    OvURL absolute = url.getAbsoluteURL(base);
    absolute.setCanonicalPath();
    OvURL relative;
    OvURL::getRelativeURL(url, base, relative);
    OvURL::getRelativeURL(base, url, relative);
    (void)(url == base);
    (void)(url < base);
  }
  (void)text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::string encoded(text);
  OvURL::percentEncoding(encoded);
  std::string decoded(encoded);
  OvURL::percentDecoding(decoded);
  if (decoded != text)
    std::abort();
  std::string once(text);
  OvURL::percentDecoding(once);

  static const std::vector<OvURL> cBases = {OvURL("file:///home/u/dir/", OvURL::eURL),
                                            OvURL("file:///C:/a/b/", OvURL::eURL),
                                            OvURL("http://u@h:8080/dir/?q#f", OvURL::eURL),
                                            OvURL("resource://pack/x/", OvURL::eURL),
                                            OvURL("relative/dir/", OvURL::eURL),
                                            OvURL()};

  // The scheme-filling modes (eHttp, eFtp, eResource) differ from eURL only in the scheme
  // they give a text without one, so one of them stands for all three.
  const OvURL::OvSchemeType types[] = {OvURL::eURL, OvURL::eLocalPath, OvURL::eHttp};
  std::vector<OvURL> parsed;
  for (OvURL::OvSchemeType type : types)
    parsed.emplace_back(text, type);
  OvURL local;
  local.fromLocalPath(text);
  // The text as the text of a field, word by word.
  std::istringstream words(text);
  for (OvURL word; words >> word;)
    parsed.push_back(word);

  // The text as a base too.
  std::vector<OvURL> bases(cBases);
  bases.push_back(local);
  for (const OvURL& url : parsed)
    exercise(url, bases);
  exercise(local, cBases);

  std::string windows(text);
  OvURL::toWindowsFormat(windows);
  OvURL::fromWindowsFormat(windows);
  OvURL::toLocalFormat(windows);
  return 0;
}
