#pragma once

#include "ScenePassPackage/OvDecalParameters.h"

#include "MathPackage/OvVec3.h"

#include <gtest/gtest.h>

namespace OvScene {
namespace Testing {

inline void expectNear(const OvFoundation::OvVec3<double>& actual, const OvFoundation::OvVec3<double>& expected,
                       double tolerance = 1e-6)
{
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A copy of the default parameters as a decal of class `Decal` takes them, left unmanaged
// (the caller ends it).
template <class Decal> OvDecalParameters* unmanagedParametersOf()
{
  OvDecalParameters* parameters = OvDecalParameters::create();
  Decal* probe = Decal::create(parameters, nullptr);
  probe->setManaged(false);
  OvDecalParameters* copy = OvDecalParameters::create(probe->getParameters());
  probe->destroy();
  parameters->destroy();
  return copy;
}

} // namespace Testing
} // namespace OvScene
