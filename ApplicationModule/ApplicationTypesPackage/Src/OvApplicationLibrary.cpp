#include "ApplicationTypesPackage/OvApplicationLibrary.h"

#include "ApplicationTypesPackage/OvApplicationPackages.h"
#include "QtIntegration/OvNetworkPasswordManager.h"
#include "QtIntegration/OvQtWindowPackage.h"

#include "DeviceCorePackage/OvDeviceManager.h"
#include "Graphics2DPackage/Ov2DPackage.h"
#include "InputPackage/OvManipulatorTypes.h"
#include "LuaPackage/OvDoxygenXmlDocMgr.h"
#include "LuaPackage/OvScriptEngine.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "SceneTypesPackage/OvSceneLibrary.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvStartupTable.h"

using namespace OvApplication;

OvFoundation::Platform::OvModuleHandle OvApplicationLibrary::msHInstance = nullptr;
bool OvApplicationLibrary::msRegistered = false;

namespace {

// The window types, the input devices, the scripting classes, the Qt value converters and the
// "qrc" scheme, the manipulator types, the password manager, the editor types, the
// documentation types (the manager registers its reader's type), then the 2D package. The
// stop runs in reverse.
const OvFoundation::OvStartupTable::OvStep cApplicationSteps[] = {
    {"QtWindowPackage", &OvApplication::initializeQtWindowPackage, &OvApplication::finalizeQtWindowPackage},
    {OV_CLASS_STEP(OvDeviceManager)},
    {"ScriptingClasses", &initializeScriptingClasses, &finalizeScriptingClasses},
    {"QtConverters", &initializeQtConverters, &finalizeQtConverters},
    {"ManipulatorTypes", &initializeManipulatorTypes, &finalizeManipulatorTypes},
    {OV_CLASS_STEP(OvNetworkPasswordManager)},
    {"EditorTypes", &initializeEditorTypes, &finalizeEditorTypes},
    {OV_CLASS_STEP(OvDoxygenXmlDocMgr)},
    {"2DPackage", &OvApplication::initialize2DPackage, &OvApplication::finalize2DPackage},
};

OvFoundation::OvStartupTable& applicationTable()
{
  static OvFoundation::OvStartupTable table("OvApplication", cApplicationSteps);
  return table;
}

} // namespace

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
  applicationTable().start();
}

void OvApplicationLibrary::finalize()
{
  applicationTable().stop();
}

bool OvApplicationLibrary::isInitialized()
{
  return applicationTable().isStarted();
}

OV_LIBRARY_ENTRY(OvApplication::OvApplicationLibrary)
