#pragma once

#include "OvSceneExport.h"

namespace OvGraphics {

// Starts the camera classes (projections, viewports, viewpoints with the shared identity
// viewpoint, views) after the graphics library; stops them before it. Repeated calls do
// nothing.
class OV_SCENE_API OvViewLibrary
{
public:
  static void initialize();
  static void finalize();

private:
  OvViewLibrary() = delete;
};

} // namespace OvGraphics
