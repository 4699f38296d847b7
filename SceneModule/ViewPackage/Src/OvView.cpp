/*
 * Keeps a viewport, a projection and a shared viewpoint, and uses them to set up a device, build
 * frusta and estimate how many pixels a volume covers. The local frustum comes from the
 * projection, the world frustum from the local one and the viewpoint's matrix; both are cached
 * until a version number differs. The setters reset those numbers, and reading from a stream goes
 * through the setters. The const frustum getters write the cache, so threads sharing a view must
 * lock around them.
 */
#include "ViewPackage/OvView.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "MathPackage/OvPlane.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <cmath>
#include <limits>

namespace OvGraphics {

namespace {

const double cPi = 3.14159265358979323846;

// Makes a bare view for the class factory; unlike OvView::create it adds no object info.
OvFoundation::OvObject* createViewObject()
{
  return new OvView;
}

// The area of a disc of a screen radius given by the angle the sphere covers.
double discArea(double radius, double distance, double fov, double width, double height)
{
  // fov must be in radians, as the result of atan is. With radius 1, distance 1, fov pi / 2 and a
  // 100 x 100 viewport, r = 0.5 * 200 * 0.25 = 25 pixels. A distance of 0 gives the angle pi / 2.
  const double r = std::atan(radius / distance) / fov * (width + height) * 0.25;
  return cPi * r * r;
}

} // namespace

OvView* OvView::create()
{
  OvView* view = new OvView;
  if (!view->hasObjectInfo())
    OvGraphicsObjectManager::createObjectInfo(*view);
  return view;
}

OvView::OvView()
  : mViewportVersion(cInvalidVersion)
  , mProjectionVersion(cInvalidVersion)
  , mViewpoint(OvViewpoint::create())
  , mViewpointVersion(cInvalidVersion)
  , mWorldFrustumValid(false)
{
}

OvView::~OvView()
{
  // A view deleted without destroy() still gives its viewpoint up.
  releaseViewpoint(true);
}

void OvView::releaseViewpoint(bool destroy)
{
  // Without destroy the old viewpoint is left to its other holders.
  if (destroy)
    mViewpoint.reset();
  else
    mViewpoint.handOver();
}

void OvView::finalize(bool destroyViewpoint)
{
  releaseViewpoint(destroyViewpoint);
}

void OvView::setViewport(const OvViewport& viewport)
{
  mViewport = viewport;
  mViewportVersion = cInvalidVersion;
}

void OvView::setProjection(const OvProjection& projection)
{
  mProjection = projection;
  mProjectionVersion = cInvalidVersion;
}

void OvView::setViewpoint(OvViewpoint& viewpoint, bool destroyPrevious)
{
  // Taken before the old one is released, so that passing the viewpoint already held does not end
  // it in between.
  OvGraphicsObjectPointer<OvViewpoint> held(&viewpoint);
  releaseViewpoint(destroyPrevious);
  mViewpoint = std::move(held);
  mViewpointVersion = cInvalidVersion;
}

const OvFoundation::OvFrustum<double>& OvView::getLocalFrustum() const
{
  if (mProjectionVersion != mProjection.getVersion()) {
    // Once the version below is updated, getWorldFrustum can no longer see that the projection
    // changed. Without this flag, asking for the local frustum first would leave the world frustum
    // stale.
    mWorldFrustumValid = false;
    mProjection.getFrustum(mLocalFrustum);
    mProjectionVersion = mProjection.getVersion();
  }
  return mLocalFrustum;
}

const OvFoundation::OvFrustum<double>& OvView::getWorldFrustum() const
{
  if (!mWorldFrustumValid || mProjectionVersion != mProjection.getVersion() ||
      mViewpointVersion != mViewpoint->getVersion()) {
    const OvFoundation::OvFrustum<double>& local = getLocalFrustum();
    mWorldFrustum.localToWorld(local, mViewpoint->getMatrix());
    mViewpointVersion = mViewpoint->getVersion();
    // Set after getLocalFrustum, which clears it when the projection changed.
    mWorldFrustumValid = true;
  }
  return mWorldFrustum;
}

void OvView::render(OvGraphicsDevice& device) const
{
  if (!device.isActive())
    return;
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  if (manager == nullptr)
    return;
  if (manager->getCurrent() != &device)
    manager->setCurrent(&device, false);
  // The switch may not have taken effect, and the transforms are sent only to the current device.
  if (manager->getCurrent() != &device)
    return;
  // The section sends only what changed since it applied these objects last.
  OvTransformSection& section = device.editTransformSection();
  section.setViewport(mViewport);
  section.setViewpoint(*mViewpoint);
  section.setProjection(mProjection);
  section.setFrameSpace(OvTransformSection::eModelViewSpace);
}

// Treats the volume as a sphere and returns its disc's area in pixels, not clipped to the
// viewport. A radius that is zero, negative or NaN gives 0.
double OvView::computeBoxProjectedScreenArea(const OvFoundation::OvVolume<double>& volume, bool depthAlongView) const
{
  const OvFoundation::OvVec3<double> center = volume.getCenter();
  const double radius = volume.getRadius();
  // Also keeps 0 / 0 out of the angle below for a point at the eye.
  if (!(radius > 0.0))
    return 0.0;
  const double width = double(mViewport.getWidth());
  const double height = double(mViewport.getHeight());
  if (mProjection.getProjectionType() == OvProjection::eOrthographic) {
    // Distance plays no part here: radius 1 in a box 4 units high, shown on 100 pixels, gives r =
    // 25.
    const double r = radius / (mProjection.getTop() - mProjection.getBottom()) * height;
    return cPi * r * r;
  }
  const double fov = mProjection.getVerticalFov();
  if (!depthAlongView) {
    const OvFoundation::OvVec3<double> eye = mViewpoint->getMatrix().getTranslation();
    // Measured to the near side of the sphere: radius 2 with its centre 5 away gives 3. With the
    // centre 1 away it gives -1, the eye is inside, and the largest double is returned.
    const double distance = (center - eye).getLength() - radius;
    if (distance >= 0.0)
      return discArea(radius, distance, fov, width, height);
    return std::numeric_limits<double>::max();
  }
  // A copy, so moving the plane by the near distance leaves the cached frustum as it was. The
  // distance then runs to the centre, not to the near side.
  OvFoundation::OvPlane<double> plane = getWorldFrustum().getPlane(0);
  plane.setOffset(plane.getOffset() - mProjection.getNear());
  const double distance = plane.getDistanceTo(center);
  if (radius <= distance)
    return discArea(radius, distance, fov, width, height);
  return std::numeric_limits<double>::max();
}

OvFoundation::OvStream& OvView::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("viewport");
  stream.writeObject(&mViewport);
  stream.endField();
  stream.beginField("projection");
  stream.writeObject(&mProjection);
  stream.endField();
  stream.beginField("viewpoint");
  stream.writeObject(mViewpoint.get());
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvView::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // The viewport and the projection are read into temporaries of the view's own and copied:
  // the stream keeps no pointer to them, so no later reference in the file can reach one.
  // Reading raises a temporary's version; an object the stream skips leaves it at 0.
  if (stream.readField("viewport")) {
    OvViewport viewport;
    if (stream.readObject(&viewport) && viewport.getVersion() != 0)
      setViewport(viewport);
    stream.endField();
  }
  if (stream.readField("projection")) {
    OvProjection projection;
    // Compared with its own starting version, so nothing is assumed about the number a new
    // projection carries.
    const uint32_t initial = projection.getVersion();
    if (stream.readObject(&projection) && projection.getVersion() != initial)
      setProjection(projection);
    stream.endField();
  }
  if (stream.readField("viewpoint")) {
    // A null object or one of another type fails the cast below, and the view keeps the viewpoint
    // it had.
    OvFoundation::OvObject* object = stream.createObject(&OvViewpoint::getType());
    if (OvViewpoint* viewpoint = dynamic_cast<OvViewpoint*>(object))
      setViewpoint(*viewpoint, true);
    stream.endField();
  }
  return stream;
}

OV_CLASS_DEFINITION(OvView, "OvView", OvGraphicsObject, 0)
{
  block.setFactory(&createViewObject);
  block.constructor("create", &OvView::create);
}

} // namespace OvGraphics
