#pragma once

#include "OvSceneExport.h"

namespace OvGraphics {

// The font classes (styles, formats, the font manager, fonts, text, the font codec) start
// with the graphics library's start, after its other classes, and stop first in its stop;
// initialize and finalize, run by the scene library after the graphics start and before the
// graphics stop, start and stop the FreeType font loader. Repeated calls do nothing.
class OV_SCENE_API OvFontLibrary
{
public:
  static void initializeClasses();
  static void finalizeClasses();
  static void initialize();
  static void finalize();

private:
  OvFontLibrary() = delete;
};

} // namespace OvGraphics
