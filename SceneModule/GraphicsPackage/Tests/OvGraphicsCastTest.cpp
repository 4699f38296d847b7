#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvColorCanvasUnitState.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthCanvasUnitState.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvFogFunction.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvScissorFunction.h"
#include "GraphicsPackage/OvStencilCanvasUnitState.h"
#include "GraphicsPackage/OvStencilFunction.h"
#include "ObjectPackage/OvError.h"

#include <gtest/gtest.h>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvGraphicsCastTestCases {

using namespace OvGraphics;

namespace {

// The downcast of each state class: its own objects come back, null and a sibling's do not;
// a copy is a new object of version 0, an assignment keeps the target and moves its version.
template <class T, class Sibling> void checkState()
{
  T state;
  Sibling sibling;
  OvFoundation::OvObject* object = &state;
  EXPECT_EQ(T::cast(object), &state);
  EXPECT_EQ(T::cast(nullptr), nullptr);
  EXPECT_EQ(T::cast(&sibling), nullptr);
  EXPECT_EQ(OvGraphicsObject::cast(object), &state);

  state.incrementVersion();
  const T copy(state);
  EXPECT_EQ(copy.getVersion(), 0u);
  T target;
  const uint32_t version = target.getVersion();
  target = state;
  EXPECT_EQ(target.getVersion(), version + 1);
}

// Reports are made through their classes' create; these make them on the stack.
struct OvTestGraphicsError : OvGraphicsError
{
  OvTestGraphicsError()
    : OvGraphicsError(OvFoundation::OvError::eWarning, "message", OvGraphicsError::eLight, nullptr)
  {
  }
};
struct OvTestError : OvFoundation::OvError
{
  OvTestError()
    : OvFoundation::OvError("message", OvFoundation::OvError::eWarning)
  {
  }
};

} // namespace

TEST(OvGraphicsCastTest, StatesCastToTheirOwnClassOnly)
{
  checkState<OvAlphaFunction, OvBlendFunction>();
  checkState<OvBlendFunction, OvAlphaFunction>();
  checkState<OvColorFunction, OvDepthFunction>();
  checkState<OvDepthFunction, OvColorFunction>();
  checkState<OvFogFunction, OvOffsetFunction>();
  checkState<OvOffsetFunction, OvFogFunction>();
  checkState<OvScissorFunction, OvStencilFunction>();
  checkState<OvStencilFunction, OvScissorFunction>();
  checkState<OvColorCanvasUnitState, OvDepthCanvasUnitState>();
  checkState<OvDepthCanvasUnitState, OvStencilCanvasUnitState>();
  checkState<OvStencilCanvasUnitState, OvColorCanvasUnitState>();

  // The unit states share their base class.
  OvDepthCanvasUnitState depth;
  EXPECT_EQ(OvCanvasUnitState::cast(&depth), &depth);
  OvAlphaFunction alpha;
  EXPECT_EQ(OvCanvasUnitState::cast(&alpha), nullptr);
}

TEST(OvGraphicsCastTest, GraphicsErrorsAmongReports)
{
  OvTestGraphicsError graphics;
  OvTestError plain;
  EXPECT_EQ(OvGraphicsError::cast(&graphics), &graphics);
  EXPECT_EQ(OvGraphicsError::cast(&plain), nullptr);
  EXPECT_EQ(OvGraphicsError::cast(nullptr), nullptr);
}

} // namespace OvGraphicsCastTestCases
