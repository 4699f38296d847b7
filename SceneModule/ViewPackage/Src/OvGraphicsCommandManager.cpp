#include "ViewPackage/OvGraphicsCommandManager.h"

#include "ViewPackage/OvGraphicsCommand.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"

namespace OvGraphics {

OvGraphicsCommandManager* OvGraphicsCommandManager::msInstance = nullptr;
bool OvGraphicsCommandManager::msIsClassInitialized = false;

OvGraphicsCommandManager::OvGraphicsCommandManager() = default;

OvGraphicsCommandManager::~OvGraphicsCommandManager() = default;

void OvGraphicsCommandManager::removeGraphicsCommandFromGraphicsPipes(const OvGraphicsCommand& command)
{
  OvGraphicsPipeManager* manager = OvGraphicsPipeManager::get();
  if (manager == nullptr)
    return;
  for (unsigned i = 0; i < manager->getNbGraphicsPipes(); ++i)
    manager->editGraphicsPipe(i)->remove(&command);
}

void OvGraphicsCommandManager::initializeSingleton()
{
  if (msInstance == nullptr)
    msInstance = new OvGraphicsCommandManager;
}

void OvGraphicsCommandManager::finalizeSingleton()
{
  delete msInstance;
  msInstance = nullptr;
}

void OvGraphicsCommandManager::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeSingleton();
}

void OvGraphicsCommandManager::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeSingleton();
}

} // namespace OvGraphics
