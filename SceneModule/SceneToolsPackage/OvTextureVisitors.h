#pragma once

#include "SceneGraphPackage/OvNodeVisitor.h"

#include "AnimationPackage/OvActivationState.h"
#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvShader.h"
#include "ObjectPackage/OvRegexp.h"

#include "OvSceneExport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvScene {

// The texture visitors look at the shape behind all decorators of the visited node and pass
// over shapes without a shader. They change the visited data during the walk, report nothing
// and keep no state between nodes.

// Gives the unit-0 texture whose image URL the expression finds (".*" by default) trilinear
// minification, or with setRemoveMipmap(true) linear minification without mipmaps, and marks
// its sampling parameters changed.
class OV_SCENE_API OvAddMipmapVisitor : public OvNodeVisitor
{
public:
  void applyTo(const OvNodeInterface* node) override;
  ~OvAddMipmapVisitor() override = default;

  // Case-sensitive.
  void setTextureRegexp(const std::string& pattern) { mTextureRegexp = OvFoundation::OvRegexp(pattern); }
  void setRemoveMipmap(bool remove) { mRemoveMipmap = remove; }

private:
  OvFoundation::OvRegexp mTextureRegexp{".*"};
  bool mRemoveMipmap = false;
};

// Gives the shaders whose unit-0 texture's first image URL the expression finds the visitor's
// blend and alpha functions with their activations (by default the device's).
class OV_SCENE_API OvBlendTextureNameVisitor : public OvNodeVisitor
{
public:
  void applyTo(const OvNodeInterface* node) override;
  ~OvBlendTextureNameVisitor() override = default;

  void setTextureRegexp(const std::string& pattern) { mTextureRegexp = OvFoundation::OvRegexp(pattern); }
  void setBlendFunction(const OvGraphics::OvBlendFunction& function) { mBlendFunction = function; }
  void setAlphaFunction(const OvGraphics::OvAlphaFunction& function) { mAlphaFunction = function; }
  void setBlendFunctionActivation(OvFoundation::OvActivationState activation) { mBlendActivation = activation; }
  void setAlphaFunctionActivation(OvFoundation::OvActivationState activation) { mAlphaActivation = activation; }

private:
  OvFoundation::OvRegexp mTextureRegexp{".*"};
  OvGraphics::OvBlendFunction mBlendFunction;
  OvFoundation::OvActivationState mBlendActivation = OvFoundation::eDefaultActivation;
  OvGraphics::OvAlphaFunction mAlphaFunction;
  OvFoundation::OvActivationState mAlphaActivation = OvFoundation::eDefaultActivation;
};

// Rewrites the URLs of the textures of every unit, and of their face-0 image sets, by a
// regular-expression replacement ("\1" the first group), by default "(.*)\.tif" to "\1.png".
// Null URLs and texts without a match stay.
class OV_SCENE_API OvChangeTextureURLVisitor : public OvNodeVisitor
{
public:
  void applyTo(const OvNodeInterface* node) override;
  ~OvChangeTextureURLVisitor() override = default;

  void setTextureRegexp(const std::string& pattern) { mTextureRegexp = OvFoundation::OvRegexp(pattern); }
  void setTextureReplacement(const std::string& replacement) { mTextureReplacement = replacement; }

private:
  OvFoundation::OvRegexp mTextureRegexp{"(.*)\\.tif"};
  std::string mTextureReplacement = "\\1.png";
};

// Makes the shapes whose shaders are equal share the first such shader met. Equal: the very
// same texture unit states, equal material activations, equal materials (colours, shininess,
// opacity), equal colour-tracking modes, for the alpha, blend, depth, offset and colour
// functions, equal activations and, when enabled, equal functions, and equal program
// activations with, unless both are disabled, the very same program state (or none on
// either side); the other settings take no part. The shape is the visited node or the node its decorator wraps
// directly. The shaders met are held until initialize() or the visitor's end, so a later
// walk never compares against a released shader.
class OV_SCENE_API OvSharedMaterialVisitor : public OvNodeVisitor
{
public:
  void applyTo(const OvNodeInterface* node) override;
  ~OvSharedMaterialVisitor() override = default;

  void initialize();
  // Distinct shaders met.
  unsigned getNbMaterials() const { return unsigned(mShaders.size()); }
  // Shapes given an earlier equal shader.
  uint32_t getNbSharedMaterials() const { return mNbSharedMaterials; }

  static bool areShadersEqual(const OvGraphics::OvShader& a, const OvGraphics::OvShader& b);

private:
  std::vector<OvGraphics::OvGraphicsObjectPointer<const OvGraphics::OvShader>> mShaders;
  uint32_t mNbSharedMaterials = 0;
};

} // namespace OvScene
