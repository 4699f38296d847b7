#include "SceneGraphPackage/OvCullingUnit.h"

using namespace OvScene;

OvCullingUnit::OvCullingUnit()
{
  insertPipeline(&mFrustumCuller, ~0u);
}

OvCullingUnit::~OvCullingUnit()
{
  // The stage list goes with the unit before its culler: nothing points at the culler after.
  mPipelines.clear();
}

void OvCullingUnit::setEnabled(bool enabled)
{
  mEnabled = enabled;
  mFrustumCuller.setEnabled(enabled);
}
