/*
 * Holds the display names of the easing functions and modes.
 */
#include "AnimationPackage/OvEasingEnums.h"

namespace OvFoundation {

// Indexed by enumerator value: entry 0 is "Back", so order matters.
const char* gEasingFunctionNames[OvEasingEnums::eNbEasingFunctions] = {
    "Back", "Bounce", "Circ", "Cubic", "Elastic", "Expo", "Linear", "Quad", "Quart", "Quint", "Sine"};
const char* gEasingModeNames[OvEasingEnums::eNbEasingModes] = {"In", "Out", "InOut"};

} // namespace OvFoundation
