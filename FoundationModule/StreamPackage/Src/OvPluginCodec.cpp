#include "StreamPackage/OvPluginCodec.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvType.h"
#include "PlatformLayer/OvPlatformLibrary.h"
#include "StreamPackage/OvIOManager.h"
#include "SystemPackage/OvMIMEManager.h"
#include "SystemPackage/OvPlugin.h"
#include "SystemPackage/OvPluginManager.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceType.h"
#include "ObjectPackage/OvURL.h"

#include <algorithm>

namespace OvFoundation {

OvPluginCodec* OvPluginCodec::msInstance = nullptr;
const char* const OvPluginCodec::cMIMEType = "orvelin/plugin";

namespace {

typedef OvPlugin* (*OvGetPluginFunction)();

// The resource type the codec made at registration. The codec owns it, not the MIME manager:
// the IO manager (and its MIME manager) may end and start again while the codec lives, and the
// type must still go with the codec.
OvResourceType* gResourceType = nullptr;

} // namespace

OvPluginCodec::OvPluginCodec()
  : OvCodec("Orvelin Plugin Codec", true, false, 1)
{
}

OvPluginCodec::~OvPluginCodec() = default;

OvObject* OvPluginCodec::factory()
{
  return new OvPluginCodec();
}

bool OvPluginCodec::internalLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute&)
{
  Platform::setLastLibraryError(0);
  if (!OvResource::existFile(url))
    return false;

  const std::string path = url.getLocalPath();
  // The libraries a plug-in needs are found through its own run path ($ORIGIN), the
  // counterpart of looking in the plug-in's folder first.
  const Platform::OvLibraryHandle library = Platform::loadLibrary(path);
  if (library == nullptr) {
    const uint32_t code = Platform::getLastLibraryError();
    OvException::create("OvPluginCodec::internalLoad(): LoadLibrary failed for the plugin at URL: '" + path +
                        "', Win32 Error Code #" + std::to_string(code) + ".");
    if (code == 126)
      reportMissingLibraries(path);
    return false;
  }

  void* symbol = Platform::getLibrarySymbol(library, "getPlugin");
  if (symbol == nullptr) {
    const uint32_t code = Platform::getLastLibraryError();
    Platform::unloadLibrary(library);
    OvException::create(
        "OvPluginCodec::internalLoad() : Couldn't retrieve the getPlugin() method in the plugin file at "
        "URL :'" +
        path + "', Win32 Error Code #" + std::to_string(code) + ".");
    return false;
  }

  const OvGetPluginFunction getPlugin = reinterpret_cast<OvGetPluginFunction>(symbol);
  OvPlugin* plugin = getPlugin();
  if (plugin == nullptr) {
    Platform::unloadLibrary(library);
    OvException::create("OvPluginCodec::internalLoad() : The getPlugin() method didn't return a valid OvPlugin in the "
                        "plugin file at URL:'" +
                        path + "', plugin is freed.");
    return false;
  }

  plugin->setHandle(library);
  plugin->setURL(url);
  objects.push_back(plugin);
  return true;
}

bool OvPluginCodec::internalSave(const OvURL&, const std::vector<const OvObject*>&, const OvSaveAttribute&)
{
  OvException::create("OvPluginCodec plugin: Save method is not yet implemented !");
  return false;
}

void OvPluginCodec::reportMissingLibraries(const std::string& path)
{
  std::vector<std::string> imports;
  Platform::getLibraryImports(path, imports);
  std::vector<std::string> loaded;
  Platform::getLoadedLibraryPaths(loaded);
  std::vector<std::string> present;
  for (const std::string& module : loaded) {
    OvURL url;
    url.fromLocalPath(module);
    present.push_back(url.getFileName(true));
  }

  std::vector<std::string> missing;
  for (const std::string& name : imports) {
    if (std::find(present.begin(), present.end(), name) == present.end())
      missing.push_back(name);
  }
  if (missing.empty())
    return;
  std::string text = std::string("Missing Librar") + (missing.size() == 1 ? "y" : "ies") + " : \n";
  for (const std::string& name : missing)
    text += name + "\n";
  OvException::create(text);
}

void OvPluginCodec::registerCodec()
{
  if (msInstance != nullptr)
    return;
  msInstance = new OvPluginCodec();
  // The input and output manager starts before this codec and ends after it.
  gResourceType = new OvResourceType(cMIMEType, std::string(), std::string(), OvRegexp(std::string()));
  OvIOManager::get().editMIMEManager().registerCodec(*msInstance, *gResourceType);
}

void OvPluginCodec::unregisterCodec()
{
  if (msInstance == nullptr)
    return;
  // A manager that already ended took its entries with it, not the type.
  if (OvIOManager::msDefaultInstance != nullptr)
    OvIOManager::get().editMIMEManager().unregisterResourceType(*msInstance, *gResourceType);
  delete gResourceType;
  gResourceType = nullptr;
  delete msInstance;
  msInstance = nullptr;
}

void OvPluginCodec::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  registerCodec();
}

void OvPluginCodec::finalizeClass()
{
  if (!leaveClassState())
    return;
  unregisterCodec();
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvPluginCodec, "OvPluginCodec", OvCodec, 0)
{
  msType->setObjectFactoryMethod(&OvPluginCodec::factory);
}

// ---------------------------------------------------------------------------------------
// The plug-in manager's load of one library file: the library is opened through the
// plug-in codec, so the loading step lives beside the codec.

OvPlugin* OvPluginManager::internalLoad(const OvURL& library)
{
  // Checked first: a refused file must not end the plug-in of the same file name either.
  if (!isAllowedLibrary(library)) {
    OvException::create("OvPluginManager::load() : The plugin '" + library.getLocalPath() +
                        "' is not a library file of a plugin search directory, it is not loaded.");
    return nullptr;
  }
  unload(library);
  OvPluginCodec* codec = OvPluginCodec::get();
  if (codec == nullptr)
    return nullptr;
  std::vector<OvObject*> objects;
  codec->load(library, objects, OvCodec::OvLoadAttribute::null());
  if (objects.empty()) {
    const std::string name = library.getFileName(false) + "." + library.getExtension();
    switch (Platform::getLastLibraryError()) {
    case 1114:
    case 1154:
      OvError::create("OvPluginManager::load() : One of the library files needed to run the plugin '" + name +
                          "' is damaged !",
                      OvError::eFatal);
      break;
    case 126:
    case 1157:
      OvError::create("OvPluginManager::load() : One of the library files needed to run the plugin '" + name +
                          "' cannot be found.",
                      OvError::eWarning);
      break;
    default:
      break;
    }
    return nullptr;
  }
  OvPlugin* plugin = OvPlugin::cast(objects.front());
  // Whatever else came back is not kept by anyone: end it rather than lose it.
  for (OvObject* object : objects) {
    if (object != nullptr && object != plugin)
      object->destroy();
  }
  return plugin;
}

} // namespace OvFoundation
