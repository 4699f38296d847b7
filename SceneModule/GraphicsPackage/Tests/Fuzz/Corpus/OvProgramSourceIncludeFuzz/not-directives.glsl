#include <a.glsl>
#Include "b"
#include ""
