#pragma once

#include "OvFoundationExport.h"
#include "ObjectPackage/OvURL.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace OvFoundation {

class OvCodec;
class OvResourceType;

// Which codecs read or write a URL, by extension, MIME type or expression, and where a
// relative file may be found: search paths per MIME type and for all types. Codecs are not
// owned; a resource type registered with registerCodec is deleted by unregisterCodec. No lock:
// registration happens at start-up and shut-down, lookups may run concurrently between.
class OV_FOUNDATION_API OvMIMEManager
{
public:
  typedef std::pair<OvResourceType*, OvCodec*> Entry;

  static OvMIMEManager* create();
  void destroy();

  // Codecs and resource types are shared by the copy, not copied.
  OvMIMEManager(const OvMIMEManager& other);
  OvMIMEManager& operator=(const OvMIMEManager& other);
  virtual ~OvMIMEManager();

  bool registerCodec(OvCodec& codec, OvResourceType& type);
  // Removes the codec's entries and deletes their resource types once no entry is left on them.
  void unregisterCodec(const OvCodec& codec);
  // Remove entries, delete nothing.
  void unregisterResourceType(const OvCodec& codec, const OvResourceType& type);
  void unregisterResourceType(const OvResourceType& type);

  // Each codec at most once.
  unsigned getCompliantCodecs(const OvURL& url, std::vector<OvCodec*>& codecs) const;
  unsigned getCompliantCodecsForExtension(const std::string& extension, std::vector<OvCodec*>& codecs) const;
  // MIME types compare by prefix here and below.
  unsigned getCompliantCodecsForMIME(const std::string& mimeType, std::vector<OvCodec*>& codecs) const;
  // "*.a *.b": every extension of the matching types; the count includes repetitions.
  unsigned getCompliantExtensionsForMIME(const std::string& mimeType, std::string& extensions) const;
  unsigned getCompliantExtensionsForMIME(const std::string& mimeType,
                                         std::map<std::string, std::set<std::string>>& extensions) const;
  // Appends without clearing.
  unsigned getCompliantMIMEForExtensions(const std::string& extension, std::vector<std::string>& mimeTypes) const;
  std::vector<std::string> getExplicitMIMETypes(const std::string& mimeType) const;

  bool insertSearchPath(const std::string& mimeType, const OvURL& url);
  bool insertSearchPath(const std::vector<std::string>& mimeTypes, const OvURL& url);
  bool insertSearchPath(const OvURL& url);
  void removeSearchPath(const std::string& mimeType);
  // url in its stored (validated) form.
  void removeSearchPath(const std::string& mimeType, const OvURL& url);
  void removeSearchPath(const std::vector<std::string>& mimeTypes, const OvURL& url);
  void removeSearchPath(const OvURL& url);
  void removeSearchPath();
  void removeAllSearchPaths();

  // Appends without clearing; returns the size of paths.
  unsigned getAvalaibledSearchPaths(const std::string& mimeType, std::vector<OvURL>& paths, bool exact,
                                    bool withCommon) const;
  // Appends without clearing.
  void getCandidateURLs(const OvURL& url, std::vector<OvURL>& candidates) const;

  unsigned getNbEntries() const { return unsigned(mCodecs.size()); }

protected:
  OvMIMEManager();

  unsigned getMIMETypes(const OvURL& url, std::vector<std::string>& mimeTypes) const;
  void validateSearchPath(const OvURL& url, OvURL& validated) const;

private:
  // Types in the order of their first registration, the entries of one type together and in
  // registration order.
  std::vector<Entry> mCodecs;
  std::multimap<std::string, OvURL> mSearchPaths;
  std::vector<OvURL> mCommonSearchPaths;
};

} // namespace OvFoundation
