/*
 * Defines fixed tables of names for render-state values, where a name's position is the number it
 * goes with, so inserting or reordering entries changes which number a name belongs to.
 */
#include "GraphicsPackage/OvRenderStateNames.h"

namespace OvGraphics {

const char* gAlphaFuncNames[8] = {"Never",   "Less",     "Equal",        "LessEqual",
                                  "Greater", "NotEqual", "GreaterEqual", "Always"};
// Holds the same eight names in the same order as the alpha and stencil comparison tables: entry 3
// is "LessEqual" in the three of them, so one index means one comparison throughout.
const char* gDepthFuncNames[8] = {"Never",   "Less",     "Equal",        "LessEqual",
                                  "Greater", "NotEqual", "GreaterEqual", "Always"};
const char* gBlendOpNames[5] = {"Min", "Max", "Add", "Subtract", "SubtractReverse"};
const char* gBlendArgNames[15] = {"Zero",          "One",         "SrcColor",         "InvSrcColor",
                                  "SrcAlpha",      "InvSrcAlpha", "DstAlpha",         "InvDstAlpha",
                                  "DstColor",      "InvDstColor", "SrcAlphaSaturate", "ConstColor",
                                  "InvConstColor", "ConstAlpha",  "InvConstAlpha"};
const char* gFogModeNames[3] = {"Linear", "Exp", "Exp2"};
const char* gOffsetModeNames[3] = {"PolygonFill", "PolygonLine", "PolygonPoint"};
const char* gStencilFuncNames[8] = {"Never",   "Less",     "Equal",        "LessEqual",
                                    "Greater", "NotEqual", "GreaterEqual", "Always"};
const char* gStencilOpNames[6] = {"Keep", "Zero", "Replace", "Invert", "Increment", "Decrement"};

} // namespace OvGraphics
