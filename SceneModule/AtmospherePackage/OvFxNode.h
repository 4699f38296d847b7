#pragma once

#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVoidVolume.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvRCPointer.h"

namespace OvScene {

class OvFxContext;

// The base of the environment-effect nodes (sky, sun, stars, clouds, fog, rain, snow): a
// shape node that reads one effects context and is visible over a range of viewer altitudes.
// Its bound is always the void volume, whatever it draws; it streams as a shape node
// (policy, range and context are not stored).
//
// The node holds one reference on its context. Made by derived classes only; ended by
// destroy(). Rendering thread only.
class OV_SCENE_API OvFxNode : public OvShapeNode
{
public:
  enum OvVisibilityPolicy : int32_t
  {
    eAlwaysVisible = 0,
    eBelowCloudLayer = 1,
    eAboveCloudLayer = 2,
    eAltitudeRange = 3,
    eCustomVisibility = 4
  };

  const OvFoundation::OvVolume<double>& getBound() const override { return mVoidBound; }
  // Draws exactly as a shape node.
  void render(OvNodeRendererContext& context) override;
  // Takes the node's pushed command out of every pipe, then the shape node's finalize, then
  // removeAllChildren(recursive).
  void finalize(bool recursive) override;
  // An equal value does nothing; otherwise the node's enabling, then the "Enabled" signal.
  void setEnabled(bool enabled) override;

  const OvFxContext* getFxContext() const { return mFxContext.getPointer(); }
  OvFxContext* editFxContext() { return mFxContext.editPointer(); }
  // Marks a non-null context changed (its sun is recomputed for this user) and holds it; the
  // context already held keeps its one reference. Null lets the context go.
  void setFxContext(OvFxContext* context);

  OvVisibilityPolicy getVisibilityPolicy() const { return mVisibilityPolicy; }
  void setVisibilityPolicy(OvVisibilityPolicy policy);
  // Lowest and highest viewer altitude, scene length units; an infinite bound leaves that side
  // open, and a range with NaN in it is refused with a warning.
  const OvFoundation::OvVec2<double>& getVisibilityRange() const { return mVisibilityRange; }
  void setVisibilityRange(const OvFoundation::OvVec2<double>& range);

  // The translation of the viewpoint matrix of the view of the context's scene pass; (0, 0,
  // 0) without pass or view.
  static OvFoundation::OvVec3<double> getViewerPosition(const OvNodeRendererContext& context);
  // range.x < altitude < range.y, both strict, and the node enabled.
  bool isInVisibilityRange(double altitude) const;

  static OvFxNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvFxNode*>(object); }
  OV_CLASS_REGISTRATION(OvFxNode)

protected:
  OvFxNode();
  ~OvFxNode() override;

  // The node's context, else the one the context's scene pass offers; null without either.
  OvFxContext* findFxContext(const OvNodeRendererContext& context) const;
  // The hook of eCustomVisibility: false.
  virtual bool evaluateCustomVisibility(const OvFxContext& context);
  // Sets the transform to the effects context's frame at the viewer, scaled by the middle
  // distance between the near and far planes of the view of the renderer context's scene pass
  // (by 1 without pass or view): the distance at which a dome around the viewer is drawn.
  void placeAroundViewer(const OvFxContext& fx, const OvNodeRendererContext& context);
  // Gives the shape command the local environment (the renderer context's without one) and
  // pushes what the shape modifier chain makes of it into the context's pipe; nothing without
  // pipe, or when the chain answers no command.
  void pushCommand(OvNodeRendererContext& context);

private:
  OvFxNode(const OvFxNode&) = delete;
  OvFxNode& operator=(const OvFxNode&) = delete;

  OvFoundation::OvVoidVolume mVoidBound;
  OvFoundation::OvRCPointer<OvFxContext> mFxContext;
  OvVisibilityPolicy mVisibilityPolicy = eAltitudeRange;
  OvFoundation::OvVec2<double> mVisibilityRange;
  // The node's own command has been pushed into a pipe (and may wait there for its flush).
  bool mCommandPushed = false;
};

} // namespace OvScene
