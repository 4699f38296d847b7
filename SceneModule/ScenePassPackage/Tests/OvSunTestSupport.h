#pragma once

#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvFxContext.h"

#include "MathPackage/OvVec3.h"

#include <gtest/gtest.h>

namespace OvScene {
namespace Testing {

// An effects context whose sun stands where the test puts it (straight up when new) instead
// of where date, time and place would put it.
class OvFixedSunContext : public OvFxContext
{
public:
  // Stores the direction and updates the context at once, as a frame would.
  void setSun(const OvFoundation::OvVec3<double>& direction)
  {
    mDirection = direction;
    setChanged();
    update();
  }
  void updateSunDirection() override { setSunDirection(mDirection); }

private:
  OvFoundation::OvVec3<double> mDirection{0.0, 1.0, 0.0};
};

// A camera (perspective, 1 radian, planes 1 and 100) carrying a fixed-sun context, the camera
// pass looking through it, and a node renderer context of that pass, as a node rendered by
// the pass sees them. A case's own nodes are ended in its TearDown before this one's.
class OvSunCameraFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mCamera = OvCameraNode::create();
    mCamera->setPerspective(1.0, 1.0, 100.0);
    mContext = new OvFixedSunContext;
    mCamera->setFxContext(mContext);
    mPass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    mPass->setCameraNode(mCamera);
    mRenderer.setScenePass(mPass);
  }
  void TearDown() override
  {
    mRenderer.setScenePass(nullptr);
    mPass->destroy();
    mCamera->destroy();
  }

  OvCameraNode* mCamera = nullptr;
  OvFixedSunContext* mContext = nullptr;
  OvCameraPass* mPass = nullptr;
  OvNodeRendererContext mRenderer;
};

} // namespace Testing
} // namespace OvScene
