/*
 * Manages the graphics pipe used by a pass or view, together with the observers that watch it. A
 * pipe is either set from outside by holdExternalPipe or obtained by acquirePipe, and each way
 * adds a reference that goes back through the pipe manager.
 */
#include "ViewPackage/OvPipeHolder.h"

#include "GraphicsPackage/OvCanvas.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/Src/OvPipeCommandLists.h"

namespace OvGraphics {

OvPipeHolder::OvPipeHolder(OvPipeSharingPolicy policy)
  : mSharingPolicy(policy)
{
}

OvPipeHolder::~OvPipeHolder() = default;

bool OvPipeHolder::insertObserverPipeline(OvObserverPipeline* observer, OvObserverInsertion insertion)
{
  // An observer registered while a pipe is in use watches that pipe at once.
  if (mGraphicsPipe != nullptr && mObserverPipelines.getLinkedPipe() == nullptr)
    mObserverPipelines.follow(mGraphicsPipe);
  return mObserverPipelines.insert(observer, insertion);
}

bool OvPipeHolder::removeObserverPipeline(OvObserverPipeline* observer, bool destroy)
{
  return mObserverPipelines.remove(observer, destroy);
}

bool OvPipeHolder::holdExternalPipe(OvGraphicsPipe* pipe)
{
  if (mSharingPolicy != eExternalPipe || pipe == mGraphicsPipe)
    return false;
  // The old pipe is released only after its commands and observers have left it: the release may
  // end the pipe, and both steps still reach into it.
  removeOwnCommands(mGraphicsPipe);
  mObserverPipelines.follow(pipe);
  Detail::releasePipe(mGraphicsPipe);
  mGraphicsPipe = pipe;
  if (mGraphicsPipe != nullptr)
    mGraphicsPipe->addReference(); // boundary: the pipe manager gives this reference back
  return true;
}

OvGraphicsPipe* OvPipeHolder::sharedPipeOf(const OvPipeHolder* peer)
{
  // Only a peer with the shared policy offers its pipe; null makes acquirePipe create a new one.
  return peer != nullptr && peer->mSharingPolicy == eSharedPipe ? peer->mGraphicsPipe : nullptr;
}

OvGraphicsPipe* OvPipeHolder::acquirePipe(OvCanvas& canvas, OvGraphicsPipe* shared)
{
  OvGraphicsPipeManager* manager = OvGraphicsPipeManager::get();
  if (manager == nullptr)
    return nullptr;
  OvGraphicsPipe* pipe = shared != nullptr ? shared : manager->createGraphicsPipe(canvas.getGraphicsDevice());
  if (pipe != nullptr)
    pipe->addReference(); // boundary: the pipe manager gives this reference back
  return pipe;
}

void OvPipeHolder::releaseAcquiredPipe(OvGraphicsPipe* pipe) const
{
  // Expects a pipe from acquirePipe, whose reference is given back here; null passes through both
  // calls without effect.
  removeOwnCommands(pipe);
  Detail::releasePipe(pipe);
}

} // namespace OvGraphics
