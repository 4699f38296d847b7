#pragma once

#include "OvSceneExport.h"

namespace OvGraphics {

// Starts the font classes (styles, formats, the font manager) after the graphics library;
// stops them before it. Repeated calls do nothing.
class OV_SCENE_API OvFontLibrary
{
public:
  static void initialize();
  static void finalize();

private:
  OvFontLibrary() = delete;
};

} // namespace OvGraphics
