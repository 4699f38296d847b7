#pragma once

#include "ScenePassPackage/OvDecal.h"

#include "AnimationPackage/OvActivationState.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "ViewPackage/OvClipCommand.h"
#include "ViewPackage/OvCompositeCommand.h"

#include <vector>

namespace OvGraphics {
class OvPrimitive;
class OvPrimitiveBuilder;
} // namespace OvGraphics

namespace OvScene {

class OvSceneNode;

// The decal that paints its texture onto other geometry inside an oriented box. It copies the
// triangles of its receiver shape nodes that may touch the box, gives each copied vertex a
// texture coordinate from its place in the box, and draws the copy between two clip commands:
// six clip planes on the box faces cut the copy exactly at draw time, then clipping is
// switched off again.
//
// Receivers are not owned: a receiver that is destroyed leaves the list by itself. They are
// read as coordinates of the decal's own frame, so they should share the decal's parent
// (createOn and launch only add such receivers). Made by create() (or the object factory,
// createOn, launch or clone), ended by destroy(). A copy has its own geometry, shader and
// outline: it shares nothing but the receivers with its model. Rendering thread only.
class OV_SCENE_API OvVolumeDecal : public OvDecal
{
public:
  enum OvHardwareCapability : int32_t
  {
    eHardwareUnknown = 0,
    eHardwareCapable = 1,
    eHardwareNotCapable = 2
  };

  // The default parameters and the default decal shader, whose program is kept only when the
  // current device is known to be capable (checkHardwareCapabilities).
  static OvVolumeDecal* create();
  // Copies the parameters (null: the default ones); a null shader gives the default decal
  // shader. The decal's shader program is switched off whatever the device.
  static OvVolumeDecal* create(const OvDecalParameters* parameters, const OvGraphics::OvShader* shader);

  // Capable when the current device reports at least 64 varying floats and 2048 vertex and
  // fragment uniform components. Known answers are kept; without a current device the answer
  // is unknown and nothing is kept.
  static OvHardwareCapability checkHardwareCapabilities();
  static OvHardwareCapability getHardwareCapability() { return msIsHardwareCapable; }

  // A new decal beside `target` (as the last child of its parent) at a place given in world
  // coordinates, converted into the parent's frame; the target is its receiver. Positioning is
  // centred and the texture scale follows the frame's scale. Its geometry is built at the
  // first bound request. Null, with nothing inserted, when the target has no parent or its
  // world frame has no inverse (a zero scale).
  static OvVolumeDecal* createOn(OvShapeNode* target, const OvFoundation::OvVec3<double>& position,
                                 const OvFoundation::OvVec3<double>& direction,
                                 const OvFoundation::OvVec3<double>& normal, const OvFoundation::OvVec3<double>& size,
                                 const OvDecalParameters* parameters, const OvGraphics::OvShader* shader);
  // Casts a ray into `scene`; where it first meets a shape node, covers every shape node that
  // the decal's box may touch with one decal per distinct parent. Decals are never receivers,
  // and a decal that receives no triangle is destroyed at once. Nothing when the ray meets no
  // shape node.
  static void launch(const OvFoundation::OvVec3<double>& origin, const OvFoundation::OvVec3<double>& direction,
                     const OvFoundation::OvVec3<double>& normal, OvSceneNode& scene,
                     const OvFoundation::OvVec3<double>& size, const OvDecalParameters* parameters,
                     const OvGraphics::OvShader* shader);

  // ---- Receivers. An index past the list (a script may pass one) gives null or does
  // nothing; a null receiver is not added.
  void addReceiver(const OvShapeNode* receiver, bool invalidate);
  // The first occurrence; nothing at all (not even the invalidation) for a node not listed.
  void removeReceiver(const OvShapeNode* receiver, bool invalidate);
  // The others keep their order.
  void removeReceiverFromIndex(unsigned int index, bool invalidate);
  unsigned int getNbReceivers() const { return static_cast<unsigned int>(mReceivers.size()); }
  const OvShapeNode* getReceiver(unsigned int index) const
  {
    return index < mReceivers.size() ? mReceivers[index] : nullptr;
  }

  // ---- Display options.
  bool showBound() const { return mShowBound; }
  // Builds the outline of the box when shown, destroys it when hidden.
  void setShowBound(bool show);
  const OvShapeNode* getBoundShape() const { return mBoundShape; }
  // The activation of the clip planes on the box faces; "Disabled" draws the selected
  // triangles whole.
  OvFoundation::OvActivationState getClipActivationState() const { return mClipOnCommand.getClipPlanesActivation(); }
  void setClipActivationState(OvFoundation::OvActivationState state);
  const OvGraphics::OvClipCommand& getClipOnCommand() const { return mClipOnCommand; }

  // The centre of the box in the decal's frame for the positioning, from the side axis and the
  // half size (the offset along the direction uses the half size's y, as stored files expect).
  OvFoundation::OvVec3<double> getCenter(const OvFoundation::OvVec3<double>& side,
                                         const OvFoundation::OvVec3<double>& halfSize) const;
  // The decal space: x along minus the side axis, y along the normal, z along the direction,
  // origin at the centre.
  OvFoundation::OvMat4<double> localToVolumeDecalSpace(const OvFoundation::OvVec3<double>& side,
                                                       const OvFoundation::OvVec3<double>& halfSize) const;

  // Pushes the clip-on command, the shape's command and the clip-off command as one
  // time-stamped group (and the outline on its own when shown). Nothing for a disabled decal,
  // one without geometry or one without parent. No fade-out is applied.
  void render(OvNodeRendererContext& context) override;
  void finalize(bool recursive) override;
  uint64_t getNodeSize() const override { return sizeof(OvVolumeDecal); }
  // A decal of the same parameters, receivers, outline flag and clipping state, with a copy of
  // the shader and a geometry of its own (built at its first bound request), not inserted
  // anywhere.
  OvNodeInterface* clone(bool recursive) const override;
  // Takes the parameters, a copy of the shader, the receivers, the outline flag (building an
  // outline of its own), the clipping state and the command group's sort path; keeps its own
  // geometry, which is rebuilt at the next bound request.
  OvVolumeDecal& operator=(const OvVolumeDecal& other);

  static OvVolumeDecal* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvVolumeDecal*>(object); }
  static const OvVolumeDecal* cast(const OvFoundation::OvObject* object)
  {
    return dynamic_cast<const OvVolumeDecal*>(object);
  }
  OV_CLASS_REGISTRATION(OvVolumeDecal)

protected:
  OvVolumeDecal(const OvDecalParameters* parameters, const OvGraphics::OvShader* shader);
  ~OvVolumeDecal() override;

  // Type version 0, the decal's record, "receiversField", then "showBoundField" twice: the
  // show-bound flag, then the clip activation by name.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  friend class OvVolumeDecalTestAccess;
  // A node is made by its factory: copies go through clone.
  OvVolumeDecal(const OvVolumeDecal&) = delete;

  // Copies the receivers' triangles that may touch the box into one primitive "P3fNfT02f";
  // the geometry stays empty when none does.
  void buildGeometry() override;
  void buildPrimitive(OvGraphics::OvPrimitive* target, const OvGraphics::OvPrimitive* source,
                      const OvFoundation::OvMat4<double>& toDecalSpace, const OvFoundation::OvVec3<float>& halfSize);
  void addTriangle(const OvFoundation::OvVec3<float>* decalSpace, const OvFoundation::OvVec3<float>* positions,
                   const OvFoundation::OvVec3<float>* normals, OvGraphics::OvPrimitiveBuilder& builder);
  // Every vertex within the half extents, bounds included.
  bool boxContainsTriangle(const OvFoundation::OvVec3<float>* triangle,
                           const OvFoundation::OvVec3<float>& halfSize) const;
  // A vertex in the box, or the triangle's own box meeting the decal box (touching counts).
  bool triangleBoxIntersect(const OvFoundation::OvVec3<float>* triangle,
                            const OvFoundation::OvVec3<float>& halfSize) const;
  void updateClipPlanes(const OvFoundation::OvVec3<double>& side, const OvFoundation::OvVec3<double>& halfSize,
                        const OvFoundation::OvVec3<double>& centre);
  void buildBound(const OvFoundation::OvVec3<double>& side, const OvFoundation::OvVec3<double>& halfSize,
                  const OvFoundation::OvVec3<double>& centre);
  void destroyBound();
  // The side axis, half size and centre of the current parameters.
  void computeFrame(OvFoundation::OvVec3<double>& side, OvFoundation::OvVec3<double>& halfSize,
                    OvFoundation::OvVec3<double>& centre) const;
  void addOnlySameParentReceivers(std::vector<const OvShapeNode*>& candidates);
  // Builds the geometry for launch: destroys the decal when it received nothing, else marks
  // it valid. False when destroyed.
  bool keepIfBuilt();

  void watch(const OvShapeNode* receiver);
  void unwatch(const OvShapeNode* receiver);
  void receiverModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                        const std::string& name, unsigned index);

  static OvHardwareCapability msIsHardwareCapable;

  std::vector<const OvShapeNode*> mReceivers;
  bool mShowBound = false;
  OvShapeNode* mBoundShape = nullptr;
  OvGraphics::OvCompositeCommand mCommandGroup;
  OvGraphics::OvClipCommand mClipOnCommand;
  OvGraphics::OvClipCommand mClipOffCommand;
  // Receivers that this decal's own record made and that no group has taken yet: they end
  // with the decal.
  std::vector<OvShapeNode*> mReceiversRead;
};

} // namespace OvScene
