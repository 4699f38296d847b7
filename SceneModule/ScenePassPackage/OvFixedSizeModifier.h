#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvModifier.h"

namespace OvGraphics {
class OvTransform;
}

namespace OvScene {

class OvCameraNode;

// Keeps a shape at a constant size on screen. Beyond the reference distance (or always, with
// noZoom) it draws the shape through its own command with an extra uniform scale that follows
// the shape's depth before a perspective camera, or the vertical aperture of an orthographic
// one; it can also compensate for the viewport height against 800 pixels. The scene pipeline
// never culls a shape carrying one by its pixel size.
//
// The own command and the scale transform belong to each modifier: a copy makes its own
// from the reference it is given.
class OV_SCENE_API OvFixedSizeModifier : public OvShapeModifier
{
public:
  explicit OvFixedSizeModifier(bool noZoom = false);
  OvFixedSizeModifier(const OvFixedSizeModifier& other);
  OvFixedSizeModifier& operator=(const OvFixedSizeModifier& other);

  const double& getFixedSizeDistance() const { return mFixedSizeDistance; }
  void setFixedSizeDistance(const double& distance) { mFixedSizeDistance = distance; }
  bool isIgnoreViewSize() const { return mIgnoreViewSize; }
  void setIgnoreViewSize(bool ignore) { mIgnoreViewSize = ignore; }
  const double& getAdjustScale() const { return mAdjustScale; }
  void setAdjustScale(const double& scale) { mAdjustScale = scale; }
  bool isNoZoom() const { return mNoZoom; }
  // Drops the shape's own scale from the drawn frame; not stored.
  bool isIgnoreScale() const { return mIgnoreScale; }
  void setIgnoreScale(bool ignore) { mIgnoreScale = ignore; }

  // Builds the own command on the first command (taking its geometry), then gives it the
  // command's shader, environment and sort path; null destroys it. Passed on to slot 0.
  void setReference(const OvGraphics::OvShapeCommand* command) override;
  // The reference, or the own command scaled; the chain below is not evaluated. A distance
  // not above 0 leaves the reference as it is.
  const OvGraphics::OvShapeCommand* evaluateModified(const OvNodeRendererContext* context) override;
  virtual const OvGraphics::OvShapeCommand* evaluatePerspective(const OvNodeRendererContext* context);
  virtual const OvGraphics::OvShapeCommand* evaluateOrthographic(const OvNodeRendererContext* context);

  const OvGraphics::OvShapeCommand* getOwnCommand() const { return mOwnCommand; }
  const OvGraphics::OvTransform& getScaleTransform() const { return *mScaleTransform; }

  static OvFixedSizeModifier* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvFixedSizeModifier*>(object);
  }
  OV_CLASS_REGISTRATION(OvFixedSizeModifier)

protected:
  ~OvFixedSizeModifier() override;

  // The type version (1), the modifier fields, then "distance", "ignoreViewSize",
  // "adjustScale" and "noZoom". Version 0 objects keep the defaults.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  static const OvCameraNode* findCamera(const OvNodeRendererContext* context);
  // The checks every evaluation starts with: the reference when the modifier cannot work.
  bool canEvaluate(const OvNodeRendererContext* context) const;
  double viewHeight(const OvNodeRendererContext* context) const;
  // The command for a measure of the view (a depth or an aperture): scaled by it when it
  // passes the fixed-size distance (`beyond`), else kept at the reference size, both with the
  // view-height compensation.
  const OvGraphics::OvShapeCommand* scaleFor(double measure, bool beyond, double height);
  const OvGraphics::OvShapeCommand* applyScale(double scale);
  void destroyOwnCommand();

  double mFixedSizeDistance = 100.0;
  bool mIgnoreViewSize = false;
  double mAdjustScale = 1.0;
  bool mNoZoom = false;
  bool mIgnoreScale = false;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTransform> mScaleTransform;
  OvGraphics::OvShapeCommand* mOwnCommand = nullptr;
};

} // namespace OvScene
