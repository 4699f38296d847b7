#pragma once

#include "ScenePassPackage/OvShapeNode.h"

#include "ViewPackage/OvTimeStampedGraphicsCommandDecorator.h"

#include "ObjectPackage/OvDestroyingPointer.h"

namespace OvScene {

class OvDecalManager;
class OvDecalParameters;

// A piece of geometry laid over other scene geometry and drawn after it in creation order
// (the decal sorting unit "DefaultDecalUnit" draws the oldest first), so that a newer decal
// covers an older one. It owns one parameter set and builds its geometry from it when its
// bound is next asked for; it is registered with a decal manager while its parameters say
// it is managed, and fades out over the last part of its life.
//
// Concrete decals derive from it; ended by destroy(), which always takes the decal out of its
// manager. Rendering thread only.
class OV_SCENE_API OvDecal : public OvShapeNode
{
public:
  // Builds the geometry from the parameters.
  virtual void buildGeometry() = 0;
  virtual bool isManaged() const;
  // To false: the decal leaves its manager. To true: it joins the manager its parameters
  // name, and nothing happens without one.
  virtual void setManaged(bool managed);
  virtual const OvDecalParameters* getParameters() const { return mParameters.get(); }
  // Takes the values (managed flag and manager included) and keeps the registration in step
  // with them: the decal leaves a manager it no longer names and joins the one it names.
  virtual void setParameters(const OvDecalParameters* parameters);
  virtual OvDecalParameters* editParameters() const { return mParameters.get(); }
  virtual const OvDecalManager* getDecalManager() const;
  // Leaves the former manager; a manager makes the decal managed by it, null unmanaged.
  virtual void setDecalManager(OvDecalManager* manager);

  bool isValid() const { return mValid; }
  void validate() { mValid = true; }

  // Rebuilds the geometry first when it is out of date.
  const OvFoundation::OvVolume<double>& getBound() const override;
  // Fades, places and pushes the time-stamped command (then the modifier chain's command).
  void render(OvNodeRendererContext& context) override;
  void finalize(bool recursive) override;
  uint64_t getNodeSize() const override { return sizeof(OvDecal); }

  // The fade of render: while the life is shorter than the fade-out duration the material's
  // opacity is the part of the duration left; a duration of 0 keeps the decal opaque until
  // it expires. Nothing without fade-out, without a life or without a material.
  void applyFadeOut();

  const OvGraphics::OvTimeStampedGraphicsCommandDecorator& getTimeStampedCommand() const { return mTimeStampedCommand; }

  static OvDecal* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvDecal*>(object); }
  static const OvDecal* cast(const OvFoundation::OvObject* object) { return dynamic_cast<const OvDecal*>(object); }
  OV_CLASS_REGISTRATION(OvDecal)

protected:
  // Null parameters give a copy of the defaults; the shader is cloned, and null gives the default decal
  // shader (alpha blending, no depth writes, polygon offset -50, a material).
  OvDecal(const OvDecalParameters* parameters, const OvGraphics::OvShader* shader);
  ~OvDecal() override;

  void invalidate();
  // The command that carries the decal to the decal sorting unit.
  OvGraphics::OvTimeStampedGraphicsCommandDecorator& editTimeStampedCommand() { return mTimeStampedCommand; }

  // Type version 0, the shape-node record, "parametersField", "timestampField" and
  // "validField". Reading leaves the manager first: a decal read is unmanaged.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  friend class OvDecalParameters;
  OvDecal(const OvDecal&) = delete;
  OvDecal& operator=(const OvDecal&) = delete;

  static void initializeStaticMembers();
  static void finalizeStaticMembers() {}
  // The parameters' manager when it still exists; null otherwise.
  OvDecalManager* liveManager() const;

  OvFoundation::OvDestroyingPointer<OvDecalParameters> mParameters;
  mutable bool mValid = false;
  OvGraphics::OvTimeStampedGraphicsCommandDecorator mTimeStampedCommand;
};

} // namespace OvScene
