#pragma once

#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace OvScene {
namespace Testing {

// Nodes drawn on a Size x Size EGL device in clip space, through a pipe on it that a renderer
// context holds (the context's reference is the pipe's last: the pipe ends with it). A case's
// SetUp calls this one's under ASSERT_NO_FATAL_FAILURE; its TearDown ends its nodes, or
// calls endPipe() first where something must end between the pipe and the device, and then
// calls this one's.
template <unsigned Size> class OvClipSpaceNodeDrawTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mDevice = std::make_unique<OvGraphics::Testing::OvClipSpaceDevice>(Size);
    ASSERT_NE(mDevice->get(), nullptr) << "no EGL device of " << Size << " x " << Size;
    mPipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(mDevice->get());
    ASSERT_NE(mPipe, nullptr);
    mContext.setGraphicsPipe(mPipe);
  }
  void TearDown() override
  {
    endPipe();
    mDevice.reset();
  }
  // Empties the pipe and lets the context go of it, once.
  void endPipe()
  {
    if (mPipe == nullptr)
      return;
    mPipe->clear();
    mContext.setGraphicsPipe(nullptr);
    mPipe = nullptr;
  }

  std::unique_ptr<OvGraphics::Testing::OvClipSpaceDevice> mDevice;
  OvGraphics::OvGraphicsPipe* mPipe = nullptr;
  OvNodeRendererContext mContext;
};

} // namespace Testing
} // namespace OvScene
