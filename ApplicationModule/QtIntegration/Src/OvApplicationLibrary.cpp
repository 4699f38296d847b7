#include "QtIntegration/OvApplicationLibrary.h"

#include "QtIntegration/OvApplicationPackages.h"
#include "QtIntegration/OvNetworkPasswordManager.h"
#include "QtIntegration/OvQtWindowPackage.h"

#include "DeviceCorePackage/OvDeviceManager.h"
#include "Graphics2DPackage/Ov2DPackage.h"
#include "InputPackage/OvManipulatorTypes.h"
#include "LuaPackage/OvDoxygenXmlDocMgr.h"
#include "LuaPackage/OvScriptEngine.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "SceneTypesPackage/OvSceneLibrary.h"
#include "SystemPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

using namespace OvApplication;

OvFoundation::Platform::OvModuleHandle OvApplicationLibrary::msHInstance = nullptr;
bool OvApplicationLibrary::msRegistered = false;
bool OvApplicationLibrary::msIsInitialized = false;

void OvApplicationLibrary::registerModule()
{
  if (msRegistered)
    return;
  OvFoundation::OvFoundationLibrary::registerModule();
  OvScene::OvSceneLibrary::registerModule();
  static const char* const dependencies[] = {"OvFoundation/OvFoundation", "OvScene/OvScene"};
  OvFoundation::OvModuleManager::get().registerModule("OvApplication/OvApplication", dependencies, 2,
                                                      &OvApplicationLibrary::initialize,
                                                      &OvApplicationLibrary::finalize);
  msRegistered = true;
}

void OvApplicationLibrary::unregisterModule()
{
  OvFoundation::OvModuleManager::get().unregisterModule("OvApplication/OvApplication");
}

void OvApplicationLibrary::initialize()
{
  if (msIsInitialized)
    return;
  msIsInitialized = true;
  // The window types and the input devices start before the scripting classes, the
  // manipulators and the password manager after the converters, the documentation types
  // before the 2D package, as their packages are built.
  OvGraphics::initializeQtWindowPackage();
  OvDeviceManager::initializeClass();
  initializeScriptingClasses();
  initializeQtConverters();
  OvNetworkPasswordManager::initializeClass();
  initializeManipulatorTypes();
  initializeEditorTypes();
  OvDoxygenXmlDocMgr::initializeClass();
  OvGraphics::initialize2DPackage();
}

void OvApplicationLibrary::finalize()
{
  if (!msIsInitialized)
    return;
  msIsInitialized = false;
  OvGraphics::finalize2DPackage();
  OvDoxygenXmlDocMgr::finalizeClass();
  finalizeEditorTypes();
  finalizeManipulatorTypes();
  OvNetworkPasswordManager::finalizeClass();
  finalizeQtConverters();
  finalizeScriptingClasses();
  OvDeviceManager::finalizeClass();
  OvGraphics::finalizeQtWindowPackage();
}

bool OvApplicationLibrary::isInitialized()
{
  return msIsInitialized;
}

OV_LIBRARY_ENTRY(OvApplication::OvApplicationLibrary)
