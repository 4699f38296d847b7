#pragma once

#include "OvGraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace OvGraphics {
namespace Testing {

// A test on an 8 x 8 off-screen device of its own on EGL, made for each case; `Base` is
// ::testing::Test or a parameterised test.
template <class Base = ::testing::Test> class OvSmallDeviceTest : public Base
{
protected:
  void SetUp() override
  {
    mDevice = std::make_unique<OvOffScreenDevice>(OvPlatform::eEGL, makeFormat(8, 8));
    ASSERT_NE(mDevice->get(), nullptr);
  }
  OvGraphicsDevice& device() { return *mDevice->get(); }

  std::unique_ptr<OvOffScreenDevice> mDevice;
};

} // namespace Testing
} // namespace OvGraphics
