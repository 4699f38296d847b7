#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvShader.h"
#include "SceneGraphPackage/OvModifier.h"

namespace OvScene {

// Makes a shape draw with a chosen opacity without touching the shape's own shader. While the
// opacity is exactly 1 the chain answers the reference command unchanged; otherwise it answers
// a command of its own over the reference's geometry, environment and transform with a
// translucent private copy of the reference's shader whose material carries the opacity,
// sorted into the fixed unit "DefaultTranslucentUnit". The material is given the opacity once
// per change, at the next evaluation, not on every frame.
//
// Owns its command and its private shader, both made with the first reference and let go of
// when the reference is cleared or the modifier ends. A later reference only updates the
// command's geometry, environment and transform: the private shader stays the copy made
// first. The opacity is not stored in object files. Rendering thread only.
class OV_SCENE_API OvOpacityShapeModifier : public OvShapeModifier
{
public:
  OvOpacityShapeModifier() = default;

  // Not clamped; the value held already changes nothing.
  void setOpacity(float opacity);

  // Builds or updates the own command from the reference; null drops the command and the
  // private shader. The modifier connected behind this one receives the same reference.
  void setReference(const OvGraphics::OvShapeCommand* reference) override;
  // The reference without context or reference and at opacity 1, else the own command. The
  // modifier connected behind this one is not evaluated.
  const OvGraphics::OvShapeCommand* evaluateModified(const OvNodeRendererContext* context) override;

  // The own command and its shader; null before the first reference.
  const OvGraphics::OvShapeCommand* getModifiedCommand() const { return mModifiedCommand; }
  const OvGraphics::OvShader* getPrivateShader() const { return mPrivateShader.getPointer(); }

  static OvOpacityShapeModifier* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvOpacityShapeModifier*>(object);
  }
  OV_CLASS_REGISTRATION(OvOpacityShapeModifier)

protected:
  ~OvOpacityShapeModifier() override;

  // The type version (0) and the modifier's record.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  // The record; the opacity is 1 afterwards, whatever it was.
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvOpacityShapeModifier(const OvOpacityShapeModifier&) = delete;
  OvOpacityShapeModifier& operator=(const OvOpacityShapeModifier&) = delete;

  void dropModifiedCommand();

  OvGraphics::OvShapeCommand* mModifiedCommand = nullptr;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mPrivateShader;
  float mOpacity = 1.0f;
  // The private shader's material does not have the current opacity yet.
  bool mOpacityChanged = true;
};

} // namespace OvScene
