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
  // The window types, the input devices, the scripting classes, the Qt value converters and
  // the "qrc" scheme, the manipulator types, the password manager, the editor types, the
  // documentation types (the manager registers its reader's type), then the 2D package.
  OvGraphics::initializeQtWindowPackage();
  OvDeviceManager::initializeClass();
  initializeScriptingClasses();
  initializeQtConverters();
  initializeManipulatorTypes();
  OvNetworkPasswordManager::initializeClass();
  initializeEditorTypes();
  OvDoxygenXmlDocMgr::initializeClass();
  OvGraphics::initialize2DPackage();
}

// The steps of initialize, undone in reverse order; the flag is cleared first.
void OvApplicationLibrary::finalize()
{
  if (!msIsInitialized)
    return;
  msIsInitialized = false;
  OvGraphics::finalize2DPackage();
  OvDoxygenXmlDocMgr::finalizeClass();
  finalizeEditorTypes();
  OvNetworkPasswordManager::finalizeClass();
  finalizeManipulatorTypes();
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
