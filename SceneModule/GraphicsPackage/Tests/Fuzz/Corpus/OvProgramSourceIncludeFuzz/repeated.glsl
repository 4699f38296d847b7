 	#  include "OvChain_defs.glsl" // x
#include "OvChain_defs.glsl"
#include "../up.glsl"
