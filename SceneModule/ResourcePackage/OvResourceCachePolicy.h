#pragma once

#include "OvSceneExport.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvReferenceCounted.h"

#include <cstdint>

namespace OvGraphics {

// The limits the resource manager works within: loads per pool and load check, evictions
// per update. Shared by reference count.
class OV_SCENE_API OvResourceCachePolicy : public OvFoundation::OvObject, public OvFoundation::OvReferenceCounted
{
  OV_CLASS_REGISTRATION(OvResourceCachePolicy)

  // Null for a null object or an object of another class.
  static OvResourceCachePolicy* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvResourceCachePolicy*>(object);
  }
  static OvResourceCachePolicy* create() { return new OvResourceCachePolicy; }

  virtual uint32_t getNbMaxLoads() const { return mNbMaxLoads; }
  virtual uint32_t getNbLoadsPerPoolUpgrade() const { return mNbLoadsPerPoolUpgrade; }
  virtual uint32_t getNbEvictionsPerUpdate() const { return mNbEvictionsPerUpdate; }
  virtual double getOverCommitRatio() const { return mOverCommitRatio; }
  void setNbMaxLoads(uint32_t count) { mNbMaxLoads = count; }
  void setNbLoadsPerPoolUpgrade(uint32_t count) { mNbLoadsPerPoolUpgrade = count; }
  void setNbEvictionsPerUpdate(uint32_t count) { mNbEvictionsPerUpdate = count; }
  void setOverCommitRatio(double ratio) { mOverCommitRatio = ratio; }

  // All defaults, and the policy without limits. Between the resource manager's
  // initializeSingleton and finalizeSingleton.
  static OvResourceCachePolicy* msDefaultCachePolicy;
  static OvResourceCachePolicy* msNoLimitCachePolicy;

protected:
  OvResourceCachePolicy() = default;
  ~OvResourceCachePolicy() override = default;

private:
  uint32_t mNbMaxLoads = 15;
  uint32_t mNbLoadsPerPoolUpgrade = 20;
  uint32_t mNbEvictionsPerUpdate = 200;
  double mOverCommitRatio = 1.0;
};

} // namespace OvGraphics
