#pragma once

#include "ViewPackage/OvGraphicsCommandPipeline.h"

namespace OvGraphics {

class OvGraphicsPipe;

// The pipe's optional stage that budgets the geometry drawn per flush. For now it keeps the
// commands of a flush and hands them all on in push order, as with no limit set; the command
// and triangle limits and the front-to-back order come with the budgeting itself.
class OV_SCENE_API OvLimiterPipeline : public OvAccumulatorGraphicsCommandPipeline
{
public:
  explicit OvLimiterPipeline(OvGraphicsPipe* graphicsPipe)
    : mGraphicsPipe(graphicsPipe)
  {
  }

  OvGraphicsPipe* getGraphicsPipe() const { return mGraphicsPipe; }

private:
  OvGraphicsPipe* mGraphicsPipe;
};

} // namespace OvGraphics
