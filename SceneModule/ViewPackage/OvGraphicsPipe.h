#pragma once

#include "ViewPackage/OvGraphicsCommandPipeline.h"
#include "ViewPackage/OvGraphicsPipeContext.h"

#include <cstdint>
#include <memory>
#include <string>

namespace OvGraphics {

class OvGraphicsDevice;
class OvLimiterPipeline;

// The command pipe of a pass or view: a chain of sorter (optionally preceded by the limiter)
// ending at a painter on the pipe's device. The owner pushes commands, flushes when they must
// reach the device, removes a retained command before the command ends and clears to drop
// everything held. Pipes are made, counted and destroyed by the pipe manager.
class OV_SCENE_API OvGraphicsPipe : public OvCompositeGraphicsCommandPipeline
{
public:
  void addReference() { ++mNbReferences; }
  unsigned getNbReferences() const { return mNbReferences > 0 ? unsigned(mNbReferences) : 0u; }

  const std::string& getName() const { return mName; }
  void setName(const std::string& name) { mName = name; }

  const OvGraphicsPipeContext& getContext() const { return mContext; }
  OvGraphicsPipeContext& editContext() { return mContext; }

  // The limiter, whether it stands in the chain or not.
  OvLimiterPipeline& editLimiter() { return *mLimiter; }
  bool isLimiterEnabled() const { return mLimiterEnabled; }
  // Places the limiter directly before the sorter (appended when the sorter is not in the
  // chain); nothing when it is already enabled.
  void enableLimiter();
  // Takes the limiter out of the chain; it keeps its settings.
  void disableLimiter();

protected:
  friend class OvGraphicsPipeManager;

  explicit OvGraphicsPipe(OvGraphicsDevice* device);
  ~OvGraphicsPipe() override;

private:
  OvGraphicsPipe(const OvGraphicsPipe&) = delete;
  OvGraphicsPipe& operator=(const OvGraphicsPipe&) = delete;

  OvGraphicsPipeContext mContext;
  int32_t mNbReferences = 0;
  bool mLimiterEnabled = false;
  std::string mName;
  std::unique_ptr<OvLimiterPipeline> mLimiter;
};

} // namespace OvGraphics
