#pragma once

#include "MathPackage/OvBox.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "SceneGraphPackage/OvNode.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {
class OvShapeCommand;
class OvView;
} // namespace OvGraphics

namespace OvScene {

// One light point: a position in the node's coordinates, a colour whose alpha is the point's
// intensity, and a direction the node keeps, copies and stores without drawing with it.
struct OV_SCENE_API OvLightPoint
{
  OvFoundation::OvVec3<float> position = OvFoundation::OvVec3<float>(0.0f, 0.0f, 0.0f);
  OvFoundation::OvColor color = OvFoundation::OvColor(1.0f, 1.0f, 1.0f, 1.0f);
  OvFoundation::OvVec3<float> direction = OvFoundation::OvVec3<float>(0.0f, 1.0f, 0.0f);

  bool operator==(const OvLightPoint& other) const
  {
    return position == other.position && color == other.color && direction == other.direction;
  }
  bool operator!=(const OvLightPoint& other) const { return !(*this == other); }
};

// A scene node drawing a set of light points as camera-facing glow quads of a constant screen
// size (or, in perspective mode, of a constant size in the scene), which can blink. The node
// owns one shape command (one primitive of four "P3fC4BT02f" vertices per point, a 64×64 "A8"
// glow texture, the default translucent unit's sort path) whose vertices it rewrites for the
// view being drawn at each render. Rendering and update thread only.
class OV_SCENE_API OvLightPointsNode : public OvNode
{
public:
  enum OvBlinkMode : uint32_t
  {
    eNoBlink = 0,
    eBlinkTogether = 1,
    eBlinkChaser = 2,
    eBlinkSequential = 3
  };

  static OvLightPointsNode* create();
  static OvLightPointsNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvLightPointsNode*>(object); }

  unsigned getNbLightPoints() const { return unsigned(mLightPoints.size()); }
  // An index at or past the count answers a default point (shared, never the node's).
  const OvLightPoint& getLightPoint(unsigned index) const;
  // Invalidates the bound. An index at or past the count answers a scratch point reset to the
  // default, which the node does not hold: writing to it changes nothing.
  OvLightPoint& editLightPoint(unsigned index);
  // The setters below (and setSize) report a position, colour, intensity or size that is not a
  // finite number and then change nothing.
  // An index at or past the count reports an exception and changes nothing.
  void setLightPoint(const OvLightPoint& point, unsigned index);
  void setLightPoints(const std::vector<OvLightPoint>& points);
  const std::vector<OvLightPoint>& getLightPoints() const { return mLightPoints; }
  // Before the index, or appended when it is at or past the count.
  void insertLightPoint(const OvLightPoint& point, unsigned index);
  // Nothing is removed past the count; the bound is invalidated in any case.
  void removeLightPoint(unsigned index);
  // The colour alpha of every point.
  void setLightPointsIntensity(float intensity);

  // The four defined modes also set the node updatable (all but eNoBlink) and the intensity of
  // every point (1 for no blinking and blinking together, 0 for the chaser and the sequence).
  // Every call restarts the blink timing.
  void setBlinkMode(OvBlinkMode mode);
  OvBlinkMode getBlinkMode() const { return mBlinkMode; }
  // Any value is stored and the timing restarted; a duration of zero or below takes no step.
  void setBlinkDuration(float duration);
  float getBlinkDuration() const { return mBlinkDuration; }
  // Half-extent of each quad (pixels in screen mode, scene units in perspective mode) and the
  // margin of the bound. A computed bound grows by the difference, reported on the standard
  // output.
  void setSize(float size);
  float getSize() const { return mSize; }
  void setPerspectiveModeEnabled(bool enabled) { mPerspectiveMode = enabled; }
  bool isPerspectiveModeEnabled() const { return mPerspectiveMode; }
  // Accepted and ignored.
  void setMinPixelSize(float) {}
  void setMaxPixelSize(float) {}
  void setDirectionnalModeEnabled(bool) {}
  bool isDirectionnalModeEnabled() const { return false; }

  const OvGraphics::OvShapeCommand* getShapeCommand() const { return mCommand; }

  // The points' world positions widened by the size; a null box without points.
  const OvFoundation::OvVolume<double>& getBound() const override;
  void render(OvNodeRendererContext& context) override;
  // One blink step each time the duration has elapsed since the step began.
  void update(double time) override;
  // Copies the points; size, blink settings and perspective mode keep their defaults.
  OvNodeInterface* clone(bool recursive) const override;
  uint64_t getNodeSize() const override { return sizeof(OvLightPointsNode); }

  OV_CLASS_REGISTRATION(OvLightPointsNode)

protected:
  OvLightPointsNode();
  ~OvLightPointsNode() override;

  // The version, the node's fields, then "lightPoints", "size", "blinkMode", "blinkDuration"
  // and "perspectiveMode". Reading replaces the points with the stored ones; every field is
  // optional.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  void initialize() override;
  void buildGeometry();
  void buildShader();
  // Rewrites the quads for the view (null: nothing).
  void updateShapeCommand(const OvGraphics::OvView* view);

private:
  OvLightPointsNode(const OvLightPointsNode&) = delete;
  OvLightPointsNode& operator=(const OvLightPointsNode&) = delete;

  void setPointAlpha(unsigned index, float alpha);
  void blinkStep(uint32_t counter);

  std::vector<OvLightPoint> mLightPoints;
  OvGraphics::OvShapeCommand* mCommand = nullptr;
  float mSize = 1.0f;
  double mBlinkReferenceTime = -1.0;
  float mBlinkDuration = 1.0f;
  uint32_t mBlinkCounter = 0;
  OvBlinkMode mBlinkMode = eNoBlink;
  bool mPerspectiveMode = false;
};

} // namespace OvScene
