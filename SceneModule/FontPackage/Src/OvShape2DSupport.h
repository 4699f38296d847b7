#pragma once

#include "FontPackage/OvFontFormat.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "MathPackage/OvColor.h"

namespace OvGraphics {
namespace Detail {

// A material lit only by its emission: emissive white, the other colours black, opaque.
inline OvMaterial* createEmissiveMaterial()
{
  OvMaterial* material = OvMaterial::create();
  material->setEmissiveRGB(OvFoundation::OvColor(1.0f, 1.0f, 1.0f));
  material->setAmbientAndDiffuseAndSpecularRGB(OvFoundation::OvColor(0.0f, 0.0f, 0.0f));
  material->setOpacity(1.0f);
  return material;
}

inline void setAlphaBlending(OvShader& shader)
{
  OvBlendFunction& blend = shader.editBlendFunction();
  blend.setSource(OvBlendFunction::eSrcAlpha);
  blend.setDestination(OvBlendFunction::eInvSrcAlpha);
  blend.setOperation(OvBlendFunction::eAdd);
  shader.enableBlendFunction();
}

// The overlay shader: the emissive material, alpha blending; the fixed pipeline when asked.
// Unreferenced: the caller holds it.
inline OvShader* createOverlayShader(bool fixedFunction)
{
  OvShader* shader = OvShader::create();
  shader->setMaterial(createEmissiveMaterial());
  shader->enableMaterial();
  if (fixedFunction)
    shader->setProgramActivation(OvFoundation::eDisabled);
  setAlphaBlending(*shader);
  shader->editBlendFunction().setConstantColor(OvFoundation::OvColor(0.0f, 0.0f, 0.0f, 0.0f));
  return shader;
}

// The shape's colour as the emission, its alpha as the opacity.
inline void applyColor(OvMaterial& material, const OvFoundation::OvColor& color)
{
  material.setEmissiveRGB(color);
  material.setOpacity(color.getAlpha());
}

} // namespace Detail
} // namespace OvGraphics
