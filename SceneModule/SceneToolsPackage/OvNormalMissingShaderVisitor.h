#pragma once

#include "SceneToolsPackage/OvOptimizerVisitor.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvShader.h"

#include "OvSceneExport.h"

#include <cstdint>

namespace OvScene {

// Makes the shapes whose geometry lacks normals (a primitive whose first vertex buffer lists
// no "Normal" semantic) lit by a white ambient colour only: a shape with a shader gets a copy
// of it (unless it holds the only reference) whose material is black in diffuse and specular
// and white in ambient; a shape without one gets the visitor's own shader, one for all. A
// shape is changed at most once a visit and counted once. The shape is the visited node or
// the node its decorator wraps directly. All work is done during the walk.
class OV_SCENE_API OvNormalMissingShaderVisitor : public OvOptimizerVisitor
{
public:
  OvNormalMissingShaderVisitor();
  ~OvNormalMissingShaderVisitor() override;
  OvNormalMissingShaderVisitor(const OvNormalMissingShaderVisitor&) = delete;
  OvNormalMissingShaderVisitor& operator=(const OvNormalMissingShaderVisitor&) = delete;

  void applyTo(const OvNodeInterface* node) override;

  // Shapes changed since construction or the last resetCounter.
  uint32_t getNbModifiedNode() const { return mNbModifiedNodes; }
  void resetCounter() { mNbModifiedNodes = 0; }
  // The shader given to shapes without one.
  const OvGraphics::OvShader* getShader() const { return mShader.get(); }

private:
  void endActionVirtual(OvNodeInterface*) override {}

  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mShader;
  // Held by the shader.
  OvGraphics::OvMaterial* mMaterial = nullptr;
  uint32_t mNbModifiedNodes = 0;
};

} // namespace OvScene
