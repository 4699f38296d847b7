#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"
#include "MathPackage/OvSphere.h"
#include "ViewPackage/OvView.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the input as an object file holding views, projections, viewports and viewpoints:
// the first byte chooses the text or the binary form, the rest is the file. Every object read
// is then released as its holders release it, the frusta and the screen area being asked for
// first so that derived values are computed from what was read.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadK3InputChosenByFirstByte(data, size);
  // An object may stand more than once in the list, and a view may hold a viewpoint that is
  // also in it: every graphics object gets the list's reference before any is released.
  const std::vector<OvGraphics::OvGraphicsObject*> held = OvFuzzing::holdRoots(objects);
  for (OvGraphics::OvGraphicsObject* object : held) {
    if (const OvGraphics::OvView* view = dynamic_cast<const OvGraphics::OvView*>(object)) {
      (void)view->getWorldFrustum();
      const OvFoundation::OvSphere<double> sphere(OvFoundation::OvVec3<double>(1.0, 2.0, -3.0), 0.5);
      (void)view->computeBoxProjectedScreenArea(sphere, false);
      (void)view->computeBoxProjectedScreenArea(sphere, true);
    } else if (const OvGraphics::OvProjection* projection = dynamic_cast<const OvGraphics::OvProjection*>(object)) {
      OvFoundation::OvFrustum<double> frustum;
      projection->getFrustum(frustum);
      (void)projection->getVerticalFov();
    } else if (const OvGraphics::OvViewpoint* viewpoint = dynamic_cast<const OvGraphics::OvViewpoint*>(object)) {
      (void)viewpoint->getInverseMatrix();
    }
  }
  OvFuzzing::releaseRoots(held);
  return 0;
}
