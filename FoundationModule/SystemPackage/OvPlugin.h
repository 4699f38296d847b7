#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvFoundationExport.h"
#include "ObjectPackage/OvObject.h"
#include "PlatformLayer/OvPlatformLibrary.h"
#include "SystemPackage/OvPluginInformation.h"

#include <cstdint>
#include <string>

namespace OvFoundation {

class OvPluginCodec;
class OvPluginManager;

// The one object a plug-in library hands the engine through its exported "getPlugin".
// The plug-in manager owns it; destroy() ends it and then frees the library that made it.
class OV_FOUNDATION_API OvPlugin : public OvObject
{
  // The library start-up and shut-down call the protected type set-up.
  friend class OvFoundationLibrary;

public:
  enum OvInitialization : int32_t
  {
    eInitialized = 0,
    eUnknownError = 2
  };

  OvPlugin(const OvPlugin& other);
  OvPlugin& operator=(const OvPlugin& other);

  // finalize(), the deletion, then the library: the destructor's code lives in that library.
  void destroy() override;

  static OvPlugin* cast(OvObject* object);

  const OvPluginInformation& getPluginInformation() const { return mInformation; }
  const std::string& getModuleName() const { return mInformation.getModuleName(); }
  const std::string& getName() const override { return mInformation.getName(); }
  const OvURL& getURL() const override { return mInformation.getURL(); }
  OvVersion getVersion() const { return mInformation.getVersion(); }
  Platform::OvLibraryHandle getHandle() const { return mHandle; }

  OV_CLASS_REGISTRATION(OvPlugin)

protected:
  OvPlugin(const std::string& name, const OvVersion& version, const std::string& moduleName);
  ~OvPlugin() override;

  void setURL(const OvURL& url) override;
  void setHandle(Platform::OvLibraryHandle handle) { mHandle = handle; }

  virtual OvInitialization initialize();
  virtual void finalize();

private:
  friend class OvPluginCodec;
  friend class OvPluginManager;

  OvPluginInformation mInformation;
  // Null for a plug-in linked into the program.
  Platform::OvLibraryHandle mHandle;
};

} // namespace OvFoundation
