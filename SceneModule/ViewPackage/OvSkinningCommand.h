#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "AnimationPackage/OvActivationState.h"
#include "MathPackage/OvMat4.h"
#include "ViewPackage/OvShapeCommand.h"

#include <vector>

namespace OvGraphics {

// A shape whose skinning programs take their bone matrices from the command: before drawing,
// the shader's parameters of the device's program label get "NB_BONES" and, with GPU skinning
// on, the "uBonesMatrix" array.
class OV_SCENE_API OvSkinningCommand : public OvShapeCommand
{
public:
  OvSkinningCommand();
  ~OvSkinningCommand() override;

  const std::vector<OvFoundation::OvMat4<float>>& getBonesMatrix() const { return mBonesMatrix; }
  void setBonesMatrix(const std::vector<OvFoundation::OvMat4<float>>& matrices) { mBonesMatrix = matrices; }
  OvFoundation::OvActivationState getGPUSkinningActivation() const { return mGPUSkinningActivation; }
  void setGPUSkinningActivation(OvFoundation::OvActivationState activation) { mGPUSkinningActivation = activation; }

  void render(OvGraphicsDevice& device) const override;

  OV_CLASS_REGISTRATION(OvSkinningCommand)

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  std::vector<OvFoundation::OvMat4<float>> mBonesMatrix;
  OvFoundation::OvActivationState mGPUSkinningActivation;
};

} // namespace OvGraphics
