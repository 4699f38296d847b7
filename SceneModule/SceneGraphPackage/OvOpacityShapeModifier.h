#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "SceneGraphPackage/OvModifier.h"

#include <cstdint>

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
// command's geometry, environment and transform. The private shader follows the shader that
// the shape draws with: when the reference's shader is another one, or its material is
// another one or was changed, since the copy was made, the next evaluation makes a new copy,
// so that a translucent shape shows the shader and colours given to it meanwhile. The
// opacity is not stored in object files. Rendering thread only.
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
  // Makes the private shader a translucent copy of the reference's shader (a new shader when
  // it has none), with a material, and remembers what it was copied from.
  void copyReferenceShader();
  // The reference's shader, its material or the material's content differ from the copied ones.
  bool isReferenceShaderChanged() const;

  OvGraphics::OvShapeCommand* mModifiedCommand = nullptr;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mPrivateShader;
  // What the private shader was copied from, held so that a new object cannot take its place.
  OvGraphics::OvGraphicsObjectPointer<const OvGraphics::OvShader> mSourceShader;
  OvGraphics::OvGraphicsObjectPointer<const OvGraphics::OvMaterial> mSourceMaterial;
  uint32_t mSourceMaterialVersion = 0;
  float mOpacity = 1.0f;
  // The private shader's material does not have the current opacity yet.
  bool mOpacityChanged = true;
};

} // namespace OvScene
