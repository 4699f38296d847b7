#include "OvCommon_defs.glsl"
void main() {}
