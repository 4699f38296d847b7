#include "GraphicsPackage/Tests/OvViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Every registered module (the scene library with the camera classes) starts once for the
// view test program.
::testing::Environment* const gViewEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvViewEnvironment);

} // namespace
