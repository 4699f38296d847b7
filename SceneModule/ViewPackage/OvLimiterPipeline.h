#pragma once

#include "ViewPackage/OvGraphicsCommandPipeline.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace OvGraphics {

class OvGraphicsPipe;

// The pipe's optional stage that budgets the geometry drawn per flush. Commands other than
// shape commands go on at once; the shape commands of a flush are kept, optionally ordered
// from near to far (from the viewpoint of the pipe's reference view), cut to the commands
// limit and then let through while their triangles fit in the triangles limit; a command
// that does not fit is skipped and a later, smaller one may still go. What is left out is
// not drawn in that flush and not kept for the next one. A shape without geometry counts as
// no triangle.
class OV_SCENE_API OvLimiterPipeline : public OvAccumulatorGraphicsCommandPipeline
{
public:
  explicit OvLimiterPipeline(OvGraphicsPipe* graphicsPipe)
    : mGraphicsPipe(graphicsPipe)
  {
  }

  OvGraphicsPipe* getGraphicsPipe() const { return mGraphicsPipe; }

  void setFrontToBackSortingEnabled(bool enabled) { mFrontToBackSortingEnabled = enabled; }
  bool isFrontToBackSortingEnabled() const { return mFrontToBackSortingEnabled; }
  void setNumberOfTrianglesLimit(uint32_t limit) { mNumberOfTrianglesLimit = limit; }
  uint32_t getNumberOfTrianglesLimit() const { return mNumberOfTrianglesLimit; }
  void setNumberOfCommandsLimit(uint32_t limit) { mNumberOfCommandsLimit = limit; }
  uint32_t getNumberOfCommandsLimit() const { return mNumberOfCommandsLimit; }

  void push(const OvGraphicsCommand* command) override;
  void flush() override;
  void remove(const OvGraphicsCommand* command) override;
  void clear() override;

private:
  std::vector<std::pair<float, const OvGraphicsCommand*>> mDistanceEntries;
  bool mFrontToBackSortingEnabled = false;
  uint32_t mNumberOfTrianglesLimit = 0xFFFFFFFFu;
  uint32_t mNumberOfCommandsLimit = 0xFFFFFFFFu;
  OvGraphicsPipe* mGraphicsPipe;
  // While a flush hands on the shapes it took out: how deep the flushes go, and what was
  // removed or cleared since (not handed on any more).
  unsigned mHandingOnDepth = 0;
  bool mClearedWhileHandingOn = false;
  std::vector<const OvGraphicsCommand*> mRemovedWhileHandingOn;
};

} // namespace OvGraphics
