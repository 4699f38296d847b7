#pragma once

#include "OvGraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace OvGraphics {
namespace Testing {

// A test on an off-screen device of its own on EGL, Width x Height pixels (8 x 8 unless
// told), made for each case; `Base` is ::testing::Test, a parameterised test or a fixture of
// the case's own, whose SetUp runs before the device is made and whose TearDown runs after
// it has ended. A fixture that adds to it calls its SetUp under ASSERT_NO_FATAL_FAILURE and
// goes on only if it returned whole, and ends what it made on the device before calling its
// TearDown.
template <class Base = ::testing::Test, unsigned Width = 8, unsigned Height = Width>
class OvSmallDeviceTest : public Base
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(Base::SetUp());
    if (::testing::Test::IsSkipped())
      return;
    mDevice = std::make_unique<OvOffScreenDevice>(OvPlatform::eEGL, makeFormat(Width, Height));
    // Without a device mDevice stays empty, so that a tear-down can tell there is none.
    if (mDevice->get() == nullptr)
      mDevice.reset();
    ASSERT_NE(mDevice, nullptr) << "no EGL device of " << Width << " x " << Height;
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
