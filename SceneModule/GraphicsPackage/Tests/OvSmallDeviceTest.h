#pragma once

#include "OvGraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace OvGraphics {
namespace Testing {

// A test on an 8 x 8 off-screen device of its own on EGL, made for each case; `Base` is
// ::testing::Test, a parameterised test or a fixture of the case's own, whose SetUp runs
// before the device is made and whose TearDown runs after it has ended. A fixture that adds
// to it calls its SetUp under ASSERT_NO_FATAL_FAILURE and goes on only if it returned whole.
template <class Base = ::testing::Test> class OvSmallDeviceTest : public Base
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(Base::SetUp());
    if (::testing::Test::IsSkipped())
      return;
    mDevice = std::make_unique<OvOffScreenDevice>(OvPlatform::eEGL, makeFormat(8, 8));
    ASSERT_NE(mDevice->get(), nullptr);
  }
  void TearDown() override
  {
    mDevice.reset();
    Base::TearDown();
  }
  OvGraphicsDevice& device() { return *mDevice->get(); }

  std::unique_ptr<OvOffScreenDevice> mDevice;
};

} // namespace Testing
} // namespace OvGraphics
