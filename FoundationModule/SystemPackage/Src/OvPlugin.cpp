#include "SystemPackage/OvPlugin.h"

#include "ObjectPackage/OvType.h"

namespace OvFoundation {

OvType* OvPlugin::msType = nullptr;
bool OvPlugin::msIsClassInitialized = false;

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

const OvType& OvPlugin::getObjectType() const
{
  return *msType;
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

void OvPlugin::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeType();
}

void OvPlugin::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeType();
}

void OvPlugin::initializeType()
{
  if (msType != nullptr)
    return;
  OvObject::initializeType();
  msType = new OvType("OvPlugin", OvObject::msType, 0);
}

void OvPlugin::finalizeType()
{
  delete msType;
  msType = nullptr;
}

} // namespace OvFoundation
