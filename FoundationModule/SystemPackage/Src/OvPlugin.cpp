/*
 * Carries the description of a plug-in and the handle of the library it came from, with default
 * start and end hooks for derived classes. Ending runs in a fixed order: finalize(), then the base
 * class's destroy(), then the unloading of the library.
 */
#include "SystemPackage/OvPlugin.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvType.h"

namespace OvFoundation {

OvPlugin::OvPlugin(const std::string& name, const OvVersion& version, const std::string& moduleName)
  : mInformation(name, version, moduleName)
  , mHandle(nullptr)
{
}

OvPlugin::OvPlugin(const OvPlugin& other)
  : OvObject(other)
  , mInformation(other.mInformation)
  , mHandle(other.mHandle)
{
}

OvPlugin& OvPlugin::operator=(const OvPlugin& other)
{
  OvObject::operator=(other);
  mInformation = other.mInformation;
  mHandle = other.mHandle;
  return *this;
}

OvPlugin::~OvPlugin() = default;

void OvPlugin::destroy()
{
  // Copied to a local because the member may be gone once OvObject::destroy() returns.
  const Platform::OvLibraryHandle handle = mHandle;
  finalize();
  OvObject::destroy();
  if (handle != nullptr)
    Platform::unloadLibrary(handle);
}

OvPlugin* OvPlugin::cast(OvObject* object)
{
  return dynamic_cast<OvPlugin*>(object);
}

void OvPlugin::setURL(const OvURL& url)
{
  mInformation.setURL(url);
}

OvPlugin::OvInitialization OvPlugin::initialize()
{
  return eInitialized;
}

void OvPlugin::finalize() {}

OV_CLASS_DEFINITION(OvPlugin, "OvPlugin", OvObject, 0) {}

} // namespace OvFoundation
