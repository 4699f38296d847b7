#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "GraphicsPackage/OvViewport.h"
#include "OvSmallDeviceTest.h"
#include "OvGraphicsTestSupport.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <string>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvEndedCurrentObjectTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvMat4;

// A device keeps the objects it applies last (the transform, viewpoint, projection, viewport,
// blend function) by address and version. Each kind below is made in one of two variants that
// OpenGL tells apart by one value (the probe), and with the same number of changes, so that
// two objects of one kind made at one address have the same address and version.
struct OvKind
{
  std::string name;
  size_t size;
  // Builds the variant (1 or 2) at the given storage (placement) or on the heap (null).
  std::function<OvGraphicsObject*(void* storage, int variant)> make;
  std::function<void(OvGraphicsDevice&, const OvGraphicsObject&)> apply;
  std::function<const OvGraphicsObject*(const OvGraphicsDevice&)> current;
  std::function<float()> probe;
  float expected[3];
};

void PrintTo(const OvKind& kind, std::ostream* out)
{
  *out << kind.name;
}

// The transform's constructor belongs to its class factory and subclasses.
class OvOwnTransform : public OvTransform
{
public:
  OvOwnTransform() = default;
};

template <class T> T* build(void* storage)
{
  return storage != nullptr ? new (storage) T : new T;
}

OvMat4<double> translation(double x)
{
  OvMat4<double> m;
  m(0, 3) = x;
  return m;
}

float glFloat(GLenum name, int index)
{
  GLfloat values[16] = {};
  glGetFloatv(name, values);
  return values[index];
}

const OvKind cKinds[] = {
    {"Transform",
     sizeof(OvOwnTransform),
     [](void* storage, int variant) -> OvGraphicsObject* {
       OvOwnTransform* t = build<OvOwnTransform>(storage);
       t->setMatrix(translation(variant == 1 ? 3.0 : 5.0));
       return t;
     },
     [](OvGraphicsDevice& d, const OvGraphicsObject& o) { d.setTransform(static_cast<const OvTransform&>(o)); },
     [](const OvGraphicsDevice& d) -> const OvGraphicsObject* { return d.getTransform(); },
     [] { return glFloat(GL_MODELVIEW_MATRIX, 12); },
     {0.0f, 3.0f, 5.0f}},
    {"Viewpoint",
     sizeof(OvViewpoint),
     [](void* storage, int variant) -> OvGraphicsObject* {
       OvViewpoint* v = build<OvViewpoint>(storage);
       v->setMatrix(translation(variant == 1 ? 3.0 : 5.0));
       return v;
     },
     [](OvGraphicsDevice& d, const OvGraphicsObject& o) { d.setViewpoint(static_cast<const OvViewpoint&>(o)); },
     [](const OvGraphicsDevice& d) -> const OvGraphicsObject* { return d.getViewpoint(); },
     [] { return glFloat(GL_MODELVIEW_MATRIX, 12); },
     {0.0f, -3.0f, -5.0f}},
    {"Projection",
     sizeof(OvProjection),
     [](void* storage, int variant) -> OvGraphicsObject* {
       OvProjection* p = build<OvProjection>(storage);
       OvMat4<double> m;
       m(0, 0) = variant == 1 ? 2.0 : 4.0;
       p->setMatrix(m);
       return p;
     },
     [](OvGraphicsDevice& d, const OvGraphicsObject& o) { d.setProjection(static_cast<const OvProjection&>(o)); },
     [](const OvGraphicsDevice& d) -> const OvGraphicsObject* { return d.getProjection(); },
     [] { return glFloat(GL_PROJECTION_MATRIX, 0); },
     {0.0f, 2.0f, 4.0f}},
    {"Viewport",
     sizeof(OvViewport),
     [](void* storage, int variant) -> OvGraphicsObject* {
       OvViewport* v = build<OvViewport>(storage);
       v->setPositionX(0);
       v->setPositionY(0);
       v->setWidth(variant == 1 ? 3 : 5);
       v->setHeight(2);
       return v;
     },
     [](OvGraphicsDevice& d, const OvGraphicsObject& o) { d.setViewport(static_cast<const OvViewport&>(o)); },
     [](const OvGraphicsDevice& d) -> const OvGraphicsObject* { return d.getViewport(); },
     [] {
       GLint values[4] = {};
       glGetIntegerv(GL_VIEWPORT, values);
       return static_cast<float>(values[2]);
     },
     {0.0f, 3.0f, 5.0f}},
    {"BlendFunction",
     sizeof(OvBlendFunction),
     [](void* storage, int variant) -> OvGraphicsObject* {
       const OvBlendFunction::OvBlendArg source = variant == 1 ? OvBlendFunction::eOne : OvBlendFunction::eSrcAlpha;
       return storage != nullptr ? new (storage) OvBlendFunction(source, OvBlendFunction::eZero, OvBlendFunction::eAdd)
                                 : new OvBlendFunction(source, OvBlendFunction::eZero, OvBlendFunction::eAdd);
     },
     [](OvGraphicsDevice& d, const OvGraphicsObject& o) {
       d.setBlendFunction(static_cast<const OvBlendFunction&>(o));
       d.enableBlendFunction();
     },
     [](const OvGraphicsDevice& d) -> const OvGraphicsObject* { return &d.getBlendFunction(); },
     [] {
       GLint value = 0;
       glGetIntegerv(GL_BLEND_SRC_RGB, &value);
       return static_cast<float>(value);
     },
     {0.0f, static_cast<float>(GL_ONE), static_cast<float>(GL_SRC_ALPHA)}},
};

// How the current object ends.
enum class OvEnding
{
  eDestroy, // destroy(true), the holder's way
  eDelete,  // deleted directly (an object owned by a smart pointer or a member)
  eInPlace, // its destructor runs where it stands (storage reused by the caller)
};

void PrintTo(OvEnding ending, std::ostream* out)
{
  *out << (ending == OvEnding::eDestroy ? "Destroy" : ending == OvEnding::eDelete ? "Delete" : "InPlace");
}

class OvEndedCurrentObjectTest : public OvSmallDeviceTest<::testing::TestWithParam<std::tuple<OvKind, OvEnding>>>
{
};

// Once the object it applies has ended, the device no longer names it, and the next object
// of its kind is applied, even one made at the same address with the same version.
TEST_P(OvEndedCurrentObjectTest, AnEndedObjectIsForgottenAndItsSuccessorApplied)
{
  const OvKind& kind = std::get<0>(GetParam());
  const OvEnding ending = std::get<1>(GetParam());
  alignas(std::max_align_t) static unsigned char storage[1024];
  ASSERT_LE(kind.size, sizeof(storage));

  OvGraphicsObject* first = kind.make(ending == OvEnding::eInPlace ? storage : nullptr, 1);
  kind.apply(device(), *first);
  ASSERT_EQ(kind.current(device()), first);
  ASSERT_FLOAT_EQ(kind.probe(), kind.expected[1]);
  const uint32_t version = first->getVersion();

  OvGraphicsObject* second = nullptr;
  switch (ending) {
  case OvEnding::eDestroy:
    first->destroy(true);
    break;
  case OvEnding::eDelete:
    delete first;
    break;
  case OvEnding::eInPlace:
    first->~OvGraphicsObject();
    break;
  }
  EXPECT_NE(kind.current(device()), first) << "the ended object is still the device's current one";

  second = kind.make(ending == OvEnding::eInPlace ? storage : nullptr, 2);
  if (ending == OvEnding::eInPlace) {
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    ASSERT_EQ(second->getVersion(), version);
  }
  kind.apply(device(), *second);
  EXPECT_EQ(kind.current(device()), second);
  EXPECT_FLOAT_EQ(kind.probe(), kind.expected[2]) << "the successor was not applied";

  if (ending == OvEnding::eInPlace)
    second->~OvGraphicsObject();
  else
    delete second;
  EXPECT_NE(kind.current(device()), second);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<OvKind, OvEnding>>& info)
{
  const OvEnding ending = std::get<1>(info.param);
  return std::get<0>(info.param).name + (ending == OvEnding::eDestroy  ? "Destroy"
                                         : ending == OvEnding::eDelete ? "Delete"
                                                                       : "InPlace");
}

INSTANTIATE_TEST_SUITE_P(Kinds, OvEndedCurrentObjectTest,
                         ::testing::Combine(::testing::ValuesIn(cKinds),
                                            ::testing::Values(OvEnding::eDestroy, OvEnding::eDelete,
                                                              OvEnding::eInPlace)),
                         caseName);

} // namespace OvEndedCurrentObjectTestCases
