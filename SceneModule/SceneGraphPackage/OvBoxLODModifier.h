#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvModifier.h"

namespace OvGraphics {
class OvGeometry;
class OvTransform;
} // namespace OvGraphics

namespace OvScene {

// A level-of-detail stand-in: beyond 10 units from the camera of the reference view, the
// shape is drawn as a box filling its geometry's bound, with the shape's shader, environment
// and sort path. The box is one shared unit cube ("OvTestModifier::BoxGeometry"), placed by
// the modifier's own transform. Nothing of its own is stored in object files.
//
// The box command and the box transform belong to each modifier: a copy makes its own from
// the reference it is given.
class OV_SCENE_API OvBoxLODModifier : public OvShapeModifier
{
public:
  // Beyond this distance from the camera the box is drawn.
  static constexpr float cBoxDistance = 10.0f;

  OvBoxLODModifier();
  OvBoxLODModifier(const OvBoxLODModifier& other);
  OvBoxLODModifier& operator=(const OvBoxLODModifier& other);

  // Builds the box command on the first command, then gives it the command's environment,
  // shader and sort path; null destroys it. Passed on to slot 0.
  void setReference(const OvGraphics::OvShapeCommand* command) override;
  // The reference, or the box beyond 10 units; the chain below is not evaluated.
  const OvGraphics::OvShapeCommand* evaluateModified(const OvNodeRendererContext* context) override;

  // Null without a reference.
  const OvGraphics::OvShapeCommand* getBoxCommand() const { return mBoxCommand; }
  const OvGraphics::OvTransform& getBoxTransform() const { return *mBoxTransform; }

  static OvBoxLODModifier* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvBoxLODModifier*>(object); }
  OV_CLASS_REGISTRATION(OvBoxLODModifier)

protected:
  ~OvBoxLODModifier() override;

  // The unit cube shared by every box-LOD modifier: 24 "P3fNf" vertices, four per face with
  // its outward normal, one 8-bit quad range. Built on first use; released when the class
  // is finalized.
  const OvGraphics::OvGeometry* getBoxGeometry() const;

private:
  static OvGraphics::OvGeometry* buildBoxGeometry();
  void destroyBoxCommand();
  // The reference's shader, environment and sort path on the box command.
  void followReference();

  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTransform> mBoxTransform;
  OvGraphics::OvShapeCommand* mBoxCommand = nullptr;

  static OvGraphics::OvGeometry* msBoxGeometry;
};

} // namespace OvScene
