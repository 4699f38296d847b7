#pragma once

#include "OvSceneExport.h"

namespace OvGraphics {

// The font classes start and stop with the graphics library; initialize and finalize, run by
// the scene library after the graphics start and before the graphics stop, start and stop the
// FreeType font loader. Repeated calls do nothing.
class OV_SCENE_API OvFontLibrary
{
public:
  static void initialize();
  static void finalize();

private:
  OvFontLibrary() = delete;
};

} // namespace OvGraphics
