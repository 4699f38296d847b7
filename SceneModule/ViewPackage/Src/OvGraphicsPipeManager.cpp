/*
 * Owns the graphics pipes through one shared instance and counts their holders. Pipes are listed
 * when created and deleted when their last reference is given back, with a signal at both ends.
 * The class must be initialized before the instance can be used.
 */
#include "ViewPackage/OvGraphicsPipeManager.h"

#include "ObjectPackage/OvError.h"
#include "ViewPackage/OvGraphicsPipe.h"

#include <algorithm>

namespace OvGraphics {

OvGraphicsPipeManager* OvGraphicsPipeManager::msInstance = nullptr;
bool OvGraphicsPipeManager::msIsClassInitialized = false;

OvGraphicsPipeManager::OvGraphicsPipeManager() = default;

OvGraphicsPipeManager::~OvGraphicsPipeManager()
{
  // Pipes still held when the manager ends go with it.
  std::vector<OvGraphicsPipe*> pipes;
  pipes.swap(mGraphicsPipes);
  for (OvGraphicsPipe* pipe : pipes)
    delete pipe;
}

// The pipe is listed before the signal goes out, so a slot can already find it through the
// manager.
OvGraphicsPipe* OvGraphicsPipeManager::createGraphicsPipe(OvGraphicsDevice* device)
{
  OvGraphicsPipe* pipe = new OvGraphicsPipe(device);
  mGraphicsPipes.push_back(pipe);
  graphicsPipeCreated(pipe);
  return pipe;
}

// Gives back one reference. With a count of 2, the first call leaves 1 and keeps the pipe, and the
// second reaches 0 and deletes it. Both return true, so true does not mean that the pipe is gone.
bool OvGraphicsPipeManager::destroyGraphicsPipe(OvGraphicsPipe& pipe)
{
  std::vector<OvGraphicsPipe*>::iterator found = std::find(mGraphicsPipes.begin(), mGraphicsPipes.end(), &pipe);
  if (found == mGraphicsPipes.end()) {
    OvFoundation::OvError::create(
        "OvGraphicsPipeManager::destroyGraphicsPipe => The graphics pipe is not held by the pipe manager",
        OvFoundation::OvError::eNormal);
    return false;
  }
  --pipe.mNbReferences;
  if (pipe.mNbReferences > 0)
    return true;
  graphicsPipeAboutToBeDestroyed(&pipe);
  // A slot may have changed the list: look the pipe up again.
  found = std::find(mGraphicsPipes.begin(), mGraphicsPipes.end(), &pipe);
  if (found != mGraphicsPipes.end())
    mGraphicsPipes.erase(found);
  delete &pipe;
  return true;
}

void OvGraphicsPipeManager::initializeSingleton()
{
  if (msInstance == nullptr)
    msInstance = new OvGraphicsPipeManager;
}

void OvGraphicsPipeManager::finalizeSingleton()
{
  delete msInstance;
  msInstance = nullptr;
}

void OvGraphicsPipeManager::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeSingleton();
}

void OvGraphicsPipeManager::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeSingleton();
}

// Takes a command out of all the pipes, for use before it is destroyed. Does nothing once the
// manager is finalized.
void leaveEveryGraphicsPipe(const OvGraphicsCommand* command)
{
  OvGraphicsPipeManager* manager = OvGraphicsPipeManager::get();
  if (manager == nullptr || command == nullptr)
    return;
  for (unsigned i = 0; i < manager->getNbGraphicsPipes(); ++i)
    if (OvGraphicsPipe* pipe = manager->editGraphicsPipe(i))
      pipe->remove(command);
}

} // namespace OvGraphics
