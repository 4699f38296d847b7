#pragma once

#include "OvSceneExport.h"

namespace OvGraphics {

// Value names of the render-state enumerations, in value order (streamed names).
OV_SCENE_API extern const char* gAlphaFuncNames[8];
OV_SCENE_API extern const char* gDepthFuncNames[8];
OV_SCENE_API extern const char* gBlendOpNames[5];
OV_SCENE_API extern const char* gBlendArgNames[15];
OV_SCENE_API extern const char* gFogModeNames[3];
OV_SCENE_API extern const char* gOffsetModeNames[3];
OV_SCENE_API extern const char* gStencilFuncNames[8];
OV_SCENE_API extern const char* gStencilOpNames[6];

} // namespace OvGraphics
