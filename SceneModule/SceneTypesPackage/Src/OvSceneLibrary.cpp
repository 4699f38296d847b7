#include "SceneTypesPackage/OvSceneLibrary.h"

#include "FontPackage/OvFontLibrary.h"
#include "GraphicsPackage/OvGraphicsLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "SystemPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

using namespace OvScene;

OvFoundation::Platform::OvModuleHandle OvSceneLibrary::msHInstance = nullptr;
bool OvSceneLibrary::msRegistered = false;
bool OvSceneLibrary::msIsInitialized = false;

void OvSceneLibrary::registerModule()
{
  if (msRegistered)
    return;
  OvFoundation::OvFoundationLibrary::registerModule();
  static const char* const dependencies[] = {"OvFoundation/OvFoundation"};
  OvFoundation::OvModuleManager::get().registerModule("OvScene/OvScene", dependencies, 1, &OvSceneLibrary::initialize,
                                                      &OvSceneLibrary::finalize);
  msRegistered = true;
}

void OvSceneLibrary::unregisterModule()
{
  OvFoundation::OvModuleManager::get().unregisterModule("OvScene/OvScene");
}

void OvSceneLibrary::initialize()
{
  if (msIsInitialized)
    return;
  msIsInitialized = true;
  // The sub-libraries start here in their fixed order as they are built: the graphics library
  // first, then the graphics pipe, utilities, scene, trees, image codecs, font loader,
  // statistics, effects, sound, particles and collision.
  // The camera classes start with the graphics library, whose devices hold them.
  OvGraphics::initializeLibrary();
  OvGraphics::OvFontLibrary::initialize();
}

void OvSceneLibrary::finalize()
{
  if (!msIsInitialized)
    return;
  msIsInitialized = false;
  // The sub-libraries stop here in the reverse order of initialize; the graphics library last.
  OvGraphics::OvFontLibrary::finalize();
  OvGraphics::finalizeLibrary();
}

bool OvSceneLibrary::isInitialized()
{
  return msIsInitialized;
}

OV_LIBRARY_ENTRY(OvScene::OvSceneLibrary)
