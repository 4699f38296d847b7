#include "ViewPackage/OvLimiterPipeline.h"

#include "MathPackage/OvVolume.h"
#include "ResourcePackage/OvGeometry.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvView.h"

#include <algorithm>
#include <cmath>

namespace OvGraphics {

void OvLimiterPipeline::push(const OvGraphicsCommand* command)
{
  const OvShapeCommand* shape = dynamic_cast<const OvShapeCommand*>(command);
  if (shape == nullptr) {
    if (mConsumer != nullptr)
      mConsumer->push(command);
    return;
  }
  float key = 0.0f;
  if (mFrontToBackSortingEnabled) {
    const OvView* view = mGraphicsPipe != nullptr ? mGraphicsPipe->getContext().getReferenceView() : nullptr;
    const OvFoundation::OvVec3<double> eye =
        view != nullptr ? view->getViewpoint().getMatrix().getTranslation() : OvFoundation::OvVec3<double>();
    const OvFoundation::OvVec3<double>& centre = shape->getLocalBound().getCenter();
    const OvFoundation::OvMat4<double>& frame = shape->getFrame();
    const OvFoundation::OvVec3<double> position = frame.isIdentity() ? centre : frame * centre;
    double squared = 0.0;
    for (unsigned i = 0; i < 3; ++i)
      squared += (position[i] - eye[i]) * (position[i] - eye[i]);
    // A position that is not a number gives no distance: it counts as at the eye, so that the
    // other commands are still ranked by theirs.
    key = std::isnan(squared) ? 0.0f : float(squared);
  }
  mDistanceEntries.emplace_back(key, command);
}

void OvLimiterPipeline::flush()
{
  typedef std::pair<float, const OvGraphicsCommand*> Entry;
  // Taken out first: what a drawing pushes meanwhile goes into the emptied list, for the next
  // flush; what it removes is not handed on any more.
  std::vector<Entry> entries;
  entries.swap(mDistanceEntries);
  mElements.clear();
  if (mFrontToBackSortingEnabled)
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
  if (entries.size() > mNumberOfCommandsLimit)
    entries.resize(mNumberOfCommandsLimit);
  if (mConsumer != nullptr) {
    ++mHandingOnDepth;
    uint64_t total = 0;
    for (const Entry& entry : entries) {
      if (mClearedWhileHandingOn || std::find(mRemovedWhileHandingOn.begin(), mRemovedWhileHandingOn.end(),
                                              entry.second) != mRemovedWhileHandingOn.end())
        continue;
      const OvGeometry* geometry = static_cast<const OvShapeCommand*>(entry.second)->getGeometry();
      const uint64_t triangles = geometry != nullptr ? geometry->getNbTriangles() : 0u;
      if (total + triangles > mNumberOfTrianglesLimit)
        continue;
      total += triangles;
      mConsumer->push(entry.second);
    }
    if (--mHandingOnDepth == 0) {
      mRemovedWhileHandingOn.clear();
      mClearedWhileHandingOn = false;
    }
    mConsumer->flush();
  }
  // The storage is kept for the next frame unless a drawing pushed into the new list.
  entries.clear();
  if (mDistanceEntries.empty())
    mDistanceEntries.swap(entries);
}

void OvLimiterPipeline::remove(const OvGraphicsCommand* command)
{
  if (mHandingOnDepth > 0)
    mRemovedWhileHandingOn.push_back(command);
  mDistanceEntries.erase(std::remove_if(mDistanceEntries.begin(), mDistanceEntries.end(),
                                        [command](const std::pair<float, const OvGraphicsCommand*>& entry) {
                                          return entry.second == command;
                                        }),
                         mDistanceEntries.end());
  OvAccumulatorGraphicsCommandPipeline::remove(command);
}

void OvLimiterPipeline::clear()
{
  if (mHandingOnDepth > 0)
    mClearedWhileHandingOn = true;
  mDistanceEntries.clear();
  OvAccumulatorGraphicsCommandPipeline::clear();
}

} // namespace OvGraphics
