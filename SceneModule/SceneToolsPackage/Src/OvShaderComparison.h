#pragma once

// The parts of the shader comparisons that the shape merger and the shared-material visitor
// have in common. Reads only.

#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvShader.h"

namespace OvScene {
namespace ShaderComparison {

// Both absent, or both present with equal colours, shininess and opacity (exact; a NaN never
// equals). The reflection factor and the specular intensity take no part.
inline bool materialsEqual(const OvGraphics::OvMaterial* a, const OvGraphics::OvMaterial* b)
{
  if (a == b)
    return true;
  if (a == nullptr || b == nullptr)
    return false;
  return a->getAmbient() == b->getAmbient() && a->getDiffuse() == b->getDiffuse() &&
         a->getSpecular() == b->getSpecular() && a->getEmissive() == b->getEmissive() &&
         a->getShininess() == b->getShininess() && a->getOpacity() == b->getOpacity();
}

// Equal activations and, when both are enabled, equal state objects (compared only then:
// the shader's getters create a missing function with its defaults).
template <class Compare>
bool functionEqual(OvFoundation::OvActivationState a, OvFoundation::OvActivationState b, Compare compare)
{
  return a == b && (a != OvFoundation::eEnabled || compare());
}

// Material activation, material, colour-tracking mode, then the alpha, blend, depth, offset
// and colour functions, in that order; and the switches that change what the device draws of
// the same states: texturing, lighting of back faces and alpha to coverage.
inline bool drawStatesEqual(const OvGraphics::OvShader& a, const OvGraphics::OvShader& b)
{
  return a.getMaterialActivation() == b.getMaterialActivation() && materialsEqual(a.getMaterial(), b.getMaterial()) &&
         a.getMaterialColorTrackMode() == b.getMaterialColorTrackMode() &&
         functionEqual(a.getAlphaFunctionActivation(), b.getAlphaFunctionActivation(),
                       [&] { return a.getAlphaFunction() == b.getAlphaFunction(); }) &&
         functionEqual(a.getBlendFunctionActivation(), b.getBlendFunctionActivation(),
                       [&] { return a.getBlendFunction() == b.getBlendFunction(); }) &&
         functionEqual(a.getDepthFunctionActivation(), b.getDepthFunctionActivation(),
                       [&] { return a.getDepthFunction() == b.getDepthFunction(); }) &&
         functionEqual(a.getOffsetFunctionActivation(), b.getOffsetFunctionActivation(),
                       [&] { return a.getOffsetFunction() == b.getOffsetFunction(); }) &&
         functionEqual(a.getColorFunctionActivation(), b.getColorFunctionActivation(),
                       [&] { return a.getColorFunction() == b.getColorFunction(); }) &&
         a.getTexturingActivation() == b.getTexturingActivation() &&
         a.getLightModelTwoSideActivation() == b.getLightModelTwoSideActivation() &&
         a.getAlphaToCoverageActivation() == b.getAlphaToCoverageActivation();
}

} // namespace ShaderComparison
} // namespace OvScene
