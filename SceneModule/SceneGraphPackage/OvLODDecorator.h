#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvNodeDecorator.h"

#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"

#include <cstdint>

namespace OvScene {

// Shows the node it decorates only while one measure of the current view, times the global
// level-of-detail factor, lies inside a closed range: the depth of a chosen point along the
// viewing direction (or the projection's height in a parallel view), or the screen area of
// the node's bound. The default range holds every finite value.
//
// A context without a reference view (frustum picking, say) has nothing to measure: the node
// counts as shown there. Rendering thread only.
class OV_SCENE_API OvLODDecorator : public OvNodeDecorator
{
public:
  enum OvMode : int32_t
  {
    eDistance = 0,
    eScreenArea = 1
  };

  OvLODDecorator();
  OvLODDecorator(const OvLODDecorator& other);
  OvLODDecorator& operator=(const OvLODDecorator& other);

  void setCenter(const OvFoundation::OvVec3<double>& center) { mCenter = center; }
  const OvFoundation::OvVec3<double>& getCenter() const { return mCenter; }
  // Index 0 the lower bound, 1 the upper; both count as inside.
  void setRange(const OvFoundation::OvVec2<double>& range) { mRange = range; }
  const OvFoundation::OvVec2<double>& getRange() const { return mRange; }
  void setMode(OvMode mode) { mMode = mode; }
  OvMode getMode() const { return mMode; }

  // The visibility test for the context; its result is not stored.
  bool isActive(const OvNodeRendererContext& context) const;
  // The result of the last traversal's test, which render uses.
  bool wasActive() const { return mActive; }

  void traverse(OvNodeRendererContext& context) override;
  void traverseAndCull(OvNodeCuller& culler, OvFoundation::OvVolumeIntersectionState state) override;
  void render(OvNodeRendererContext& context) override;
  OvNodeInterface* clone(bool recursive) const override;
  // "DistanceRange" of older files: distance mode with that range.
  void attributeDoesNotExist(const std::string& name, const OvFoundation::OvField& value) override;

  // The names of the modes, in value order: "Distance", "ScreenArea".
  static const char* const msModeName[2];

  static void registerDecorator();
  static void unregisterDecorator();

  static OvLODDecorator* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvLODDecorator*>(object); }
  OV_CLASS_REGISTRATION(OvLODDecorator)

protected:
  ~OvLODDecorator() override = default;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvFoundation::OvVec2<double> mRange;
  OvFoundation::OvVec3<double> mCenter;
  OvMode mMode = eDistance;
  bool mActive = false;
};

} // namespace OvScene
