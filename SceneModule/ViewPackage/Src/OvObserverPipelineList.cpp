/*
 * Registers observers, each with an insertion value, and links those with value 0 behind the
 * sorter of the pipe being followed. insert and remove keep the list and the chain in step, follow
 * moves the linked observers to another pipe, and setCurrentStep passes the rendering step to the
 * registered observers. Observers still registered at destruction are deleted with the list.
 */
#include "ViewPackage/OvObserverPipelineList.h"

#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvSorter.h"

#include <algorithm>

namespace OvGraphics {

OvObserverPipelineList::~OvObserverPipelineList()
{
  // The chain is undone while the observers still exist; otherwise the pipe would keep pointers to
  // deleted consumers. An observer with two entries is then collected once, so that it is deleted
  // once.
  follow(nullptr);
  std::vector<OvObserverPipeline*> observers;
  for (const auto& entry : mEntries)
    if (std::find(observers.begin(), observers.end(), entry.first) == observers.end())
      observers.push_back(entry.first);
  for (OvObserverPipeline* observer : observers)
    delete observer;
}

void OvObserverPipelineList::link(OvObserverPipeline& observer)
{
  if (mLinkedPipe != nullptr)
    if (OvSorter* sorter = mLinkedPipe->editContext().editSorter())
      observer.linkBehind(*sorter);
}

void OvObserverPipelineList::unlink(OvObserverPipeline& observer)
{
  if (mLinkedPipe != nullptr)
    if (OvSorter* sorter = mLinkedPipe->editContext().editSorter())
      observer.unlinkFrom(*sorter);
}

bool OvObserverPipelineList::insert(OvObserverPipeline* observer, int32_t insertion)
{
  const std::pair<OvObserverPipeline*, int32_t> entry(observer, insertion);
  if (observer == nullptr || std::find(mEntries.begin(), mEntries.end(), entry) != mEntries.end())
    return false;
  // One observer stands in one chain at most: a second entry of it is never linked twice.
  const bool linked = std::any_of(mEntries.begin(), mEntries.end(), [observer](const auto& other) {
    return other.first == observer && other.second == 0;
  });
  if (insertion == 0 && !linked)
    link(*observer);
  mEntries.push_back(entry);
  return true;
}

bool OvObserverPipelineList::remove(OvObserverPipeline* observer, bool destroy)
{
  if (observer == nullptr)
    return false;
  const auto found =
      std::find_if(mEntries.begin(), mEntries.end(), [observer](const auto& entry) { return entry.first == observer; });
  if (found == mEntries.end())
    return false;
  mEntries.erase(found);
  const bool stillRegistered =
      std::any_of(mEntries.begin(), mEntries.end(), [observer](const auto& entry) { return entry.first == observer; });
  if (!stillRegistered) {
    // Leaving the chain comes before the delete, because unlinking still uses the observer and its
    // consumer.
    unlink(*observer);
    if (destroy)
      delete observer;
  }
  return true;
}

void OvObserverPipelineList::follow(OvGraphicsPipe* pipe)
{
  if (pipe == mLinkedPipe)
    return;
  std::vector<OvObserverPipeline*> done;
  for (const auto& entry : mEntries)
    if (entry.second == 0 && std::find(done.begin(), done.end(), entry.first) == done.end()) {
      // unlink looks for the sorter through mLinkedPipe, so the old pipe must still be set here;
      // link needs the new one, which is why the assignment stands between the two loops.
      unlink(*entry.first);
      done.push_back(entry.first);
    }
  mLinkedPipe = pipe;
  for (OvObserverPipeline* observer : done)
    link(*observer);
}

void OvObserverPipelineList::setCurrentStep(OvObserverPipeline::OvRenderingStep step)
{
  for (const auto& entry : mEntries)
    entry.first->setCurrentStep(step);
}

} // namespace OvGraphics
