// Looks arbitrary names up in the MIME table: the first line of the input is taken as a URL
// (as text and as a local path), the second as a MIME type, the third as an extension. The
// table holds the foundation's own object codecs and a few more types, one of them found
// by an expression, with search paths. Only a crash, a hang or a sanitizer report is a
// failure.

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "StreamPackage/OvCodec.h"
#include "StreamPackage/OvIOManager.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvMIMEManager.h"
#include "SystemPackage/OvResourceType.h"
#include "ObjectPackage/OvURL.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

class OvDiscardingHandler : public OvExceptionHandler
{
public:
  bool accept(OvException*) override { return false; }
};

// Claims its types and never loads or saves anything.
class OvTableCodec : public OvCodec
{
public:
  explicit OvTableCodec(unsigned version)
    : OvCodec("Table Codec", true, true, version)
  {
  }
  bool internalSave(const OvURL&, const std::vector<const OvObject*>&, const OvSaveAttribute&) override
  {
    return false;
  }
};

OvMIMEManager& startTable()
{
  OvFoundationLibrary::initialize();
  OvException::setDefaultExceptionHandler(new OvDiscardingHandler);
  OvMIMEManager& mime = OvIOManager::get().editMIMEManager();
  OvTableCodec* images = new OvTableCodec(2);
  OvTableCodec* matched = new OvTableCodec(1);
  mime.registerCodec(*images, *new OvResourceType("image/png", "png", "", OvRegexp(std::string())));
  mime.registerCodec(*images, *new OvResourceType("image/jpeg", "jpg jpeg", "", OvRegexp(std::string())));
  mime.registerCodec(*matched, *new OvResourceType("text/x-log", "", "", OvRegexp(std::string(".*/logs/[^/]*"))));
  mime.insertSearchPath("image/png", OvURL("/usr/share/images/", OvURL::eLocalPath));
  mime.insertSearchPath("image", OvURL("http://h/images/", OvURL::eURL));
  mime.insertSearchPath(OvURL("relative/common", OvURL::eLocalPath));
  return mime;
}

std::string lineOf(const std::string& text, std::size_t& start)
{
  if (start > text.size())
    return std::string();
  std::size_t end = text.find('\n', start);
  if (end == std::string::npos)
    end = text.size();
  std::string line = text.substr(start, end - start);
  start = end + 1;
  return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static OvMIMEManager& mime = startTable();

  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  const std::string urlText = lineOf(text, start);
  const std::string mimeType = lineOf(text, start);
  const std::string extension = lineOf(text, start);

  for (const OvURL& url : {OvURL(urlText, OvURL::eURL), OvURL(urlText, OvURL::eLocalPath)}) {
    std::vector<OvCodec*> codecs;
    mime.getCompliantCodecs(url, codecs);
    std::vector<OvURL> candidates;
    mime.getCandidateURLs(url, candidates);
    codecs.clear();
    OvIOManager::get().getCompliantCodecs(url, nullptr, codecs);
  }

  std::vector<OvCodec*> codecs;
  mime.getCompliantCodecsForMIME(mimeType, codecs);
  mime.getCompliantCodecsForExtension(extension, codecs);
  std::string extensions;
  mime.getCompliantExtensionsForMIME(mimeType, extensions);
  std::map<std::string, std::set<std::string>> byType;
  mime.getCompliantExtensionsForMIME(mimeType, byType);
  std::vector<std::string> mimeTypes;
  mime.getCompliantMIMEForExtensions(extension, mimeTypes);
  mime.getExplicitMIMETypes(mimeType);
  std::vector<OvURL> paths;
  mime.getAvalaibledSearchPaths(mimeType, paths, false, true);
  mime.getAvalaibledSearchPaths(mimeType, paths, true, false);

  // A type made from outside names, as a plug-in description would give them.
  OvResourceType made(mimeType, extension, urlText, OvRegexp(std::string()));
  return 0;
}
