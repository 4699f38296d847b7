#pragma once

#include "OvFoundationExport.h"
#include "ObjectPackage/OvVersion.h"
#include "ObjectPackage/OvURL.h"

#include <string>

namespace OvFoundation {

// Who made a plug-in and where its library came from; the module name ties the plug-in to
// the module registry, whose dependency order decides the order of unloading.
class OV_FOUNDATION_API OvPluginInformation
{
public:
  OvPluginInformation(const std::string& name, OvVersion version, const std::string& moduleName);
  OvPluginInformation(const OvPluginInformation& other) = default;
  OvPluginInformation& operator=(const OvPluginInformation& other) = default;
  virtual ~OvPluginInformation();

  const std::string& getName() const { return mName; }
  const std::string& getModuleName() const { return mModuleName; }
  const std::string& getAuthorName() const { return mAuthorName; }
  const std::string& getComment() const { return mComment; }
  const OvURL& getURL() const { return mURL; }
  OvVersion getVersion() const { return mVersion; }

  void setAuthorName(const std::string& authorName) { mAuthorName = authorName; }
  void setComment(const std::string& comment) { mComment = comment; }
  void setURL(const OvURL& url) { mURL = url; }

private:
  std::string mName;
  std::string mModuleName;
  std::string mAuthorName;
  std::string mComment;
  OvURL mURL;
  OvVersion mVersion;
};

} // namespace OvFoundation
