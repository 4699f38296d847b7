#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvVolume.h"
#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "GraphicsPackage/OvViewport.h"

#include <cstdint>

namespace OvGraphics {

class OvGraphicsDevice;

// Where and how a pass or a graphics view looks at its scene: one viewport and one
// projection held by value, and one viewpoint held by reference and possibly shared with
// other views. The frusta in camera and world space are cached and rebuilt only when the
// projection's or the viewpoint's version differs from the one they were built for (or the
// part was replaced). Used on the render thread only; the frustum getters fill their caches
// inside const calls.
class OV_SCENE_API OvView : public OvGraphicsObject
{
public:
  // A new view with its object record: default viewport and projection and a new viewpoint.
  static OvView* create();

  OvView();
  ~OvView() override;

  const OvViewport& getViewport() const { return mViewport; }
  // Changes made through the edit accessors are seen through the parts' own versions.
  OvViewport& editViewport() { return mViewport; }
  const OvProjection& getProjection() const { return mProjection; }
  OvProjection& editProjection() { return mProjection; }
  const OvViewpoint& getViewpoint() const { return *mViewpoint; }
  OvViewpoint& editViewpoint() { return *mViewpoint; }

  // Copies the six values; the cached viewport version becomes invalid.
  void setViewport(const OvViewport& viewport);
  // Copies the projection; the local frustum is rebuilt on next use.
  void setProjection(const OvProjection& projection);
  // Takes a reference on the new viewpoint first, then releases the previous one (destroying
  // it when destroyPrevious is set and nothing else references it).
  void setViewpoint(OvViewpoint& viewpoint, bool destroyPrevious);

  const OvFoundation::OvFrustum<double>& getLocalFrustum() const;
  const OvFoundation::OvFrustum<double>& getWorldFrustum() const;

  // Hands the viewport, then the viewpoint, then the projection to the device's transform
  // section, which sends the viewport rectangle and depth range, the world-to-camera matrix
  // (times the current transform) as the model-view matrix and the projection matrix only
  // where they changed since it applied them; the model-view stack is left selected. The
  // device is made current first; an inactive device is left alone.
  virtual void render(OvGraphicsDevice& device) const;

  // An estimate, in square pixels, of the screen area covered by the bounding sphere of the
  // volume. depthAlongView measures the distance along the line of sight instead of from the
  // eye. An eye inside the sphere gives the largest finite double; a sphere of no radius
  // covers nothing.
  double computeBoxProjectedScreenArea(const OvFoundation::OvVolume<double>& volume, bool depthAlongView) const;

  // Releases the viewpoint, destroying it when destroyViewpoint is set and nothing else
  // references it.
  void finalize(bool destroyViewpoint) override;

  // Null for a null object or an object of another class.
  static OvView* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvView*>(object); }
  OV_CLASS_REGISTRATION(OvView)

protected:
  // The type version, then "viewport", "projection" and "viewpoint", each an object. Parts
  // missing on reading stay as they are; a "viewpoint" of another kind is refused by the
  // stream and changes nothing.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvView(const OvView&) = delete;
  OvView& operator=(const OvView&) = delete;

  void releaseViewpoint(bool destroy);

  OvViewport mViewport;
  uint32_t mViewportVersion;
  OvProjection mProjection;
  mutable uint32_t mProjectionVersion;
  OvGraphicsObjectPointer<OvViewpoint> mViewpoint;
  mutable uint32_t mViewpointVersion;
  mutable OvFoundation::OvFrustum<double> mLocalFrustum;
  mutable OvFoundation::OvFrustum<double> mWorldFrustum;
  mutable bool mWorldFrustumValid;
};

} // namespace OvGraphics
