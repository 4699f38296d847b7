/*
 * Owns the single command manager and passes the removal of a command from graphics pipes on to
 * leaveEveryGraphicsPipe. initializeClass creates the instance and finalizeClass deletes it, with
 * msIsClassInitialized turning repeated calls into no-ops.
 */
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
  leaveEveryGraphicsPipe(&command);
}

void OvGraphicsCommandManager::initializeSingleton()
{
  if (msInstance == nullptr)
    msInstance = new OvGraphicsCommandManager;
}

void OvGraphicsCommandManager::finalizeSingleton()
{
  delete msInstance;
  // Reset to null so that a later initializeSingleton creates a new instance instead of keeping a
  // deleted one.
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
