#pragma once

#include "OvSceneExport.h"

#include "GraphicsPackage/OvGraphicsObjectPointer.h"

namespace OvGraphics {
class OvProgramState;
class OvShader;
} // namespace OvGraphics

namespace OvScene {

// The class-wide objects of soft particles: the program state every particle-system node
// draws its sprites with (the "OvSoftParticle" programs under the particle label) and the
// compose shader (the "OvSoftParticleCompose" programs under the default label, depth test
// off) that blends the particle image over the camera's image. Both exist between
// staticInitialize and staticFinalize; nodes made before that get no program state.
//
// The class holds one reference on each. Main thread, at library start and stop.
class OV_SCENE_API OvParticlePass
{
public:
  // Null outside staticInitialize..staticFinalize.
  static OvGraphics::OvProgramState* getDefaultProgramState() { return msDefaultProgramState.get(); }
  static OvGraphics::OvShader* getDefaultComposeShader() { return msDefaultComposeShader.get(); }

  // Registers the six program texts and makes the two objects; a second call makes nothing.
  static void staticInitialize();
  // Releases both; a second call does nothing.
  static void staticFinalize();

private:
  static OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvProgramState> msDefaultProgramState;
  static OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> msDefaultComposeShader;
};

} // namespace OvScene
