#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "ViewPackage/OvBoundedCommand.h"

namespace OvGraphics {

class OvEnvironment;
class OvGeometry;
class OvShader;
class OvTransform;

// One geometry drawn with one shader, in one environment, placed by one transform. The
// command holds one reference on each object it points to. Shapes start with the
// "DefaultOpaqueUnit" path.
class OV_SCENE_API OvShapeCommand : public OvBoundedCommand
{
public:
  typedef OvGraphicsDevice::OvLODFadeMode OvLODFadeMode;

  OvShapeCommand();
  // The copy holds its own references.
  OvShapeCommand(const OvShapeCommand& other);
  OvShapeCommand& operator=(const OvShapeCommand& other);
  ~OvShapeCommand() override;

  const OvGeometry* getGeometry() const { return mGeometry; }
  OvGeometry* editGeometry() const { return const_cast<OvGeometry*>(mGeometry); }
  const OvShader* getShader() const { return mShader; }
  OvShader* editShader() const { return const_cast<OvShader*>(mShader); }
  const OvEnvironment* getEnvironment() const { return mEnvironment; }
  OvEnvironment* editEnvironment() const { return const_cast<OvEnvironment*>(mEnvironment); }
  const OvTransform* getTransform() const { return mTransform; }
  OvTransform* editTransform() const { return const_cast<OvTransform*>(mTransform); }
  // Null allowed; setting the object held changes nothing.
  void setGeometry(const OvGeometry* geometry);
  void setShader(const OvShader* shader);
  void setEnvironment(const OvEnvironment* environment);
  void setTransform(const OvTransform* transform);

  OvLODFadeMode getLODFadeMode() const { return mLODFadeMode; }
  void setLODFadeMode(OvLODFadeMode mode) { mLODFadeMode = mode; }
  float getLODFadeValue() const { return mLODFadeValue; }
  void setLODFadeValue(float value) { mLODFadeValue = value; }

  // Sets the LOD fade values, the environment and the transform on the device, renders the
  // shader (the default one without a shader), then the geometry, and puts the device's LOD
  // fade values back.
  void render(OvGraphicsDevice& device) const override;
  // The geometry's bound; the box at the origin without a geometry.
  const OvFoundation::OvVolume<double>& getLocalBound() const override;
  bool hasFrame() const override { return mTransform != nullptr; }
  const OvFoundation::OvMat4<double>& getFrame() const override;
  // Tests the ray against the bound; the hits within the geometry itself are not looked for
  // yet (no geometry-level ray test exists), so no hit is reported.
  unsigned rayIntersect(const OvFoundation::OvRay<double>& ray, std::vector<OvIntersected*>& hits,
                        const OvIntersectionContext& context) const override;

  OV_CLASS_REGISTRATION(OvShapeCommand)

protected:
  // The type version, the bounded command's fields, then "geometry", "shader", "environment"
  // and "transform", one object each (null as the stream's null object). The LOD fade values
  // are not streamed. Reading keeps the object held for a missing field or one of another
  // class.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  // Lends its own geometry to each shape it draws, for that draw only.
  friend class OvSortedTriangleCommand;

  const OvGeometry* mGeometry = nullptr;
  const OvShader* mShader = nullptr;
  const OvEnvironment* mEnvironment = nullptr;
  // The environment held before the current one (null when none): a shape that several
  // passes draw in turn goes back to it without a reference count change. Held, never
  // streamed nor copied.
  const OvEnvironment* mSpareEnvironment = nullptr;
  const OvTransform* mTransform = nullptr;
  OvLODFadeMode mLODFadeMode = OvLODFadeMode(0);
  float mLODFadeValue = 1.0f;
};

} // namespace OvGraphics
