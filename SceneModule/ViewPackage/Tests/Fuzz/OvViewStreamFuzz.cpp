#include "GraphicsPackage/OvGraphicsObject.h"
#include "MathPackage/OvSphere.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvModuleManager.h"
#include "ViewPackage/OvView.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Reads the input as an object file holding views, projections, viewports and viewpoints:
// the first byte chooses the text or the binary form, the rest is the file. Every object read
// is then released as its holders release it, the frusta and the screen area being asked for
// first so that derived values are computed from what was read.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static bool initialized = false;
  if (!initialized) {
    Ov::initialize();
    initialized = true;
  }
  if (size == 0)
    return 0;
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data + 1), size - 1), std::ios_base::in);
  std::vector<OvFoundation::OvObject*> objects;
  if ((data[0] & 1) == 0) {
    OvFoundation::OvK3TextStream stream(&buffer);
    stream.load("KOA_File_1.0", objects, nullptr);
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.load("KOB_File_1.0", objects, nullptr);
  }
  // An object may stand more than once in the list, and a view may hold a viewpoint that is
  // also in it: every graphics object gets the list's reference before any is released.
  const std::set<OvFoundation::OvObject*> distinct(objects.begin(), objects.end());
  std::vector<OvGraphics::OvGraphicsObject*> held;
  for (OvFoundation::OvObject* object : distinct) {
    if (OvGraphics::OvGraphicsObject* graphics = dynamic_cast<OvGraphics::OvGraphicsObject*>(object)) {
      graphics->addReference();
      held.push_back(graphics);
    } else if (object != nullptr) {
      object->destroy();
    }
  }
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
  for (OvGraphics::OvGraphicsObject* object : held) {
    object->removeReference();
    object->destroy(true);
  }
  return 0;
}
