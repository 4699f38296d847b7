#include "SystemPackage/OvMIMEManager.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvStringFunctions.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceType.h"

#include <algorithm>

using namespace OvFoundation;

namespace {

bool beginsWith(const std::string& text, const std::string& prefix)
{
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string lowered(std::string text)
{
  strtolower(text);
  return text;
}

} // namespace

OvMIMEManager::OvMIMEManager() {}

OvMIMEManager::OvMIMEManager(const OvMIMEManager& other)
  : mCodecs(other.mCodecs)
  , mSearchPaths(other.mSearchPaths)
  , mCommonSearchPaths(other.mCommonSearchPaths)
{
}

OvMIMEManager& OvMIMEManager::operator=(const OvMIMEManager& other)
{
  if (this != &other) {
    mCodecs = other.mCodecs;
    mSearchPaths = other.mSearchPaths;
    mCommonSearchPaths = other.mCommonSearchPaths;
  }
  return *this;
}

OvMIMEManager::~OvMIMEManager()
{
  removeAllSearchPaths();
  mCodecs.clear();
}

OvMIMEManager* OvMIMEManager::create()
{
  return new OvMIMEManager();
}

void OvMIMEManager::destroy()
{
  delete this;
}

// ---------------------------------------------------------------------------------------
// Codecs

bool OvMIMEManager::registerCodec(OvCodec& codec, OvResourceType& type)
{
  // After the last entry of the same type, so that the entries of a type stay together.
  for (std::size_t i = mCodecs.size(); i > 0; --i) {
    if (mCodecs[i - 1].first == &type) {
      mCodecs.insert(mCodecs.begin() + std::ptrdiff_t(i), Entry(&type, &codec));
      return true;
    }
  }
  mCodecs.emplace_back(&type, &codec);
  return true;
}

void OvMIMEManager::unregisterCodec(const OvCodec& codec)
{
  std::vector<OvResourceType*> removed;
  std::vector<Entry> kept;
  for (const Entry& entry : mCodecs) {
    if (entry.second == &codec) {
      if (std::find(removed.begin(), removed.end(), entry.first) == removed.end())
        removed.push_back(entry.first);
    } else
      kept.push_back(entry);
  }
  mCodecs.swap(kept);
  // A type registered twice, or also for another codec, is deleted once and only when no entry
  // is left on it: the remaining entries would otherwise point at a deleted type.
  for (OvResourceType* type : removed) {
    const bool stillUsed =
        std::any_of(mCodecs.begin(), mCodecs.end(), [type](const Entry& entry) { return entry.first == type; });
    if (!stillUsed)
      delete type;
  }
}

void OvMIMEManager::unregisterResourceType(const OvCodec& codec, const OvResourceType& type)
{
  mCodecs.erase(std::remove_if(mCodecs.begin(), mCodecs.end(),
                               [&](const Entry& entry) { return entry.first == &type && entry.second == &codec; }),
                mCodecs.end());
}

void OvMIMEManager::unregisterResourceType(const OvResourceType& type)
{
  mCodecs.erase(
      std::remove_if(mCodecs.begin(), mCodecs.end(), [&](const Entry& entry) { return entry.first == &type; }),
      mCodecs.end());
}

unsigned OvMIMEManager::getCompliantCodecs(const OvURL& url, std::vector<OvCodec*>& codecs) const
{
  codecs.clear();
  const std::string& path = url.getPath();
  if (OvURL::isSameScheme(url.getScheme(), "data")) {
    const std::string::size_type semicolon = path.find(';');
    if (semicolon != std::string::npos) {
      // Each codec once, as for any other URL, also when several of its types begin with the
      // MIME type.
      // A data URL without MIME type holds plain text; as an empty prefix it would select
      // every codec.
      const std::string mimeType = semicolon == 0 ? std::string("text/plain") : path.substr(0, semicolon);
      std::vector<OvCodec*> all;
      getCompliantCodecsForMIME(mimeType, all);
      for (OvCodec* codec : all)
        if (std::find(codecs.begin(), codecs.end(), codec) == codecs.end())
          codecs.push_back(codec);
      return unsigned(codecs.size());
    }
  }
  const std::string::size_type dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : lowered(path.substr(dot + 1));
  std::string printed;
  bool isPrinted = false;
  for (const Entry& entry : mCodecs) {
    if (std::find(codecs.begin(), codecs.end(), entry.second) != codecs.end())
      continue;
    const OvResourceType& type = *entry.first;
    // A path without extension is chosen by no list of extensions, also not by an empty
    // element that a list such as "koa,,koz" holds (as for the MIME types of a URL).
    bool compliant = (!extension.empty() && type.hasExtension(extension)) || type.getRegexp().exactMatch(path);
    if (!compliant) {
      if (!isPrinted) {
        printed = url.toString();
        isPrinted = true;
      }
      compliant = type.getRegexp().exactMatch(printed);
    }
    if (compliant)
      codecs.push_back(entry.second);
  }
  return unsigned(codecs.size());
}

unsigned OvMIMEManager::getCompliantCodecsForExtension(const std::string& extension,
                                                       std::vector<OvCodec*>& codecs) const
{
  codecs.clear();
  const std::string wanted = lowered(extension);
  for (const Entry& entry : mCodecs)
    if (entry.first->hasExtension(wanted))
      codecs.push_back(entry.second);
  return unsigned(codecs.size());
}

unsigned OvMIMEManager::getCompliantCodecsForMIME(const std::string& mimeType, std::vector<OvCodec*>& codecs) const
{
  codecs.clear();
  for (const Entry& entry : mCodecs)
    if (beginsWith(entry.first->getMimeType(), mimeType))
      codecs.push_back(entry.second);
  return unsigned(codecs.size());
}

unsigned OvMIMEManager::getCompliantExtensionsForMIME(const std::string& mimeType, std::string& extensions) const
{
  extensions.clear();
  unsigned count = 0;
  for (const Entry& entry : mCodecs) {
    if (!beginsWith(entry.first->getMimeType(), mimeType))
      continue;
    for (const std::string& extension : entry.first->getExtensions()) {
      if (count != 0)
        extensions += ' ';
      extensions += "*." + extension;
      ++count;
    }
  }
  return count;
}

unsigned OvMIMEManager::getCompliantExtensionsForMIME(const std::string& mimeType,
                                                      std::map<std::string, std::set<std::string>>& extensions) const
{
  extensions.clear();
  unsigned count = 0;
  for (const Entry& entry : mCodecs) {
    if (!beginsWith(entry.first->getMimeType(), mimeType))
      continue;
    std::set<std::string>& set = extensions[entry.first->getMimeType()];
    for (const std::string& extension : entry.first->getExtensions()) {
      set.insert(extension);
      ++count;
    }
  }
  return count;
}

unsigned OvMIMEManager::getCompliantMIMEForExtensions(const std::string& extension,
                                                      std::vector<std::string>& mimeTypes) const
{
  unsigned count = 0;
  for (const Entry& entry : mCodecs) {
    const std::vector<std::string>& own = entry.first->getExtensions();
    if (std::any_of(own.begin(), own.end(), [&](const std::string& e) { return endsWith(e, extension); })) {
      mimeTypes.push_back(entry.first->getMimeType());
      ++count;
    }
  }
  return count;
}

std::vector<std::string> OvMIMEManager::getExplicitMIMETypes(const std::string& mimeType) const
{
  std::vector<std::string> mimeTypes;
  for (const Entry& entry : mCodecs)
    if (beginsWith(entry.first->getMimeType(), mimeType))
      mimeTypes.push_back(entry.first->getMimeType());
  return mimeTypes;
}

unsigned OvMIMEManager::getMIMETypes(const OvURL& url, std::vector<std::string>& mimeTypes) const
{
  mimeTypes.clear();
  const std::string& path = url.getPath();
  const std::string::size_type dot = path.rfind('.');
  const std::string extension = lowered(dot == std::string::npos ? path : path.substr(dot + 1));
  if (extension.empty())
    return 0;
  for (const Entry& entry : mCodecs)
    if (entry.first->hasExtension(extension))
      mimeTypes.push_back(entry.first->getMimeType());
  return unsigned(mimeTypes.size());
}

// ---------------------------------------------------------------------------------------
// Search paths

bool OvMIMEManager::insertSearchPath(const std::string& mimeType, const OvURL& url)
{
  if (url.isEmpty()) {
    OvException::create("Given URL is not valid in OvMIMEManager::insertSearchPath.");
    return false;
  }
  OvURL validated;
  validateSearchPath(url, validated);
  mSearchPaths.emplace(mimeType, validated);
  return true;
}

bool OvMIMEManager::insertSearchPath(const std::vector<std::string>& mimeTypes, const OvURL& url)
{
  for (const std::string& mimeType : mimeTypes)
    if (!insertSearchPath(mimeType, url))
      return false;
  return true;
}

bool OvMIMEManager::insertSearchPath(const OvURL& url)
{
  if (url.isEmpty()) {
    OvException::create("Given URL is not valid in OvMIMEManager::insertSearchPath.");
    return false;
  }
  OvURL validated;
  validateSearchPath(url, validated);
  mCommonSearchPaths.push_back(validated);
  return true;
}

void OvMIMEManager::removeSearchPath(const std::string& mimeType)
{
  mSearchPaths.erase(mimeType);
}

void OvMIMEManager::removeSearchPath(const std::string& mimeType, const OvURL& url)
{
  const auto range = mSearchPaths.equal_range(mimeType);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == url) {
      mSearchPaths.erase(it);
      return;
    }
  }
}

void OvMIMEManager::removeSearchPath(const std::vector<std::string>& mimeTypes, const OvURL& url)
{
  for (const std::string& mimeType : mimeTypes)
    removeSearchPath(mimeType, url);
}

void OvMIMEManager::removeSearchPath(const OvURL& url)
{
  if (url.isEmpty()) {
    OvException::create("OvMIMEManager::removeSearchPath() : Invalid URL.");
    return;
  }
  OvURL validated;
  validateSearchPath(url, validated);
  const auto found = std::find(mCommonSearchPaths.begin(), mCommonSearchPaths.end(), validated);
  if (found == mCommonSearchPaths.end()) {
    OvError::create("OvMIMEManager::removeSearchPath() : URL not found.", OvError::eWarning);
    return;
  }
  mCommonSearchPaths.erase(found);
}

void OvMIMEManager::removeSearchPath()
{
  mCommonSearchPaths.clear();
}

void OvMIMEManager::removeAllSearchPaths()
{
  mSearchPaths.clear();
  mCommonSearchPaths.clear();
}

unsigned OvMIMEManager::getAvalaibledSearchPaths(const std::string& mimeType, std::vector<OvURL>& paths, bool exact,
                                                 bool withCommon) const
{
  if (exact) {
    const auto range = mSearchPaths.equal_range(mimeType);
    for (auto it = range.first; it != range.second; ++it)
      paths.push_back(it->second);
  } else {
    for (const std::string& explicitType : getExplicitMIMETypes(mimeType))
      getAvalaibledSearchPaths(explicitType, paths, true, false);
  }
  if (withCommon)
    paths.insert(paths.end(), mCommonSearchPaths.begin(), mCommonSearchPaths.end());
  return unsigned(paths.size());
}

void OvMIMEManager::getCandidateURLs(const OvURL& url, std::vector<OvURL>& candidates) const
{
  // A relative URL goes below each search path whole; of an absolute one only its file name.
  const bool isRelative = url.isRelative();
  const std::string name = isRelative ? url.getPath() : url.getFileName(true);
  std::vector<std::string> mimeTypes;
  getMIMETypes(url, mimeTypes);
  for (const std::string& mimeType : mimeTypes) {
    std::vector<OvURL> paths;
    getAvalaibledSearchPaths(mimeType, paths, true, true);
    for (const OvURL& path : paths) {
      // Joined field by field rather than read again from the joined text: a folder or file
      // name may hold a '#' or a '?', which the text would take for a fragment or a query.
      OvURL candidate(path);
      candidate.setPath(path.getPath() + name);
      candidate.setQuery(isRelative ? url.getQuery() : std::string());
      candidate.setFragment(isRelative ? url.getFragment() : std::string());
      candidates.push_back(candidate);
    }
  }
}

void OvMIMEManager::validateSearchPath(const OvURL& url, OvURL& validated) const
{
  const OvURL current = OvResource::getCurrentDirectory();
  if (url.isRelative() && current.checkScheme(OvURL::eFile)) {
    std::string path = current.getLocalPath();
    if (!path.empty() && path.back() != '/')
      path += '/';
    validated = OvURL(path + url.getLocalPath(), OvURL::eLocalPath);
  } else
    validated = url;
  validated.appendPathSeparator();
}
