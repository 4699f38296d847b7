#version 120
// Point clouds, fragment stage: the colour by mode, the point shape and its outline. GLSL 1.20
// gives the point coordinate that the shapes are cut from.

#include "OvPointCloud_defs.glsl"

void main()
{
  vec4 colour = vColor;
#if COLOR_MODE == FORCE_COLOR_MODE
  colour = uForceColor;
#elif HAS_VTF_SUPPORT
  colour = vColor;
#elif COLOR_MODE == ALTITUDE_COLOR_MODE
#if ELLIPTICAL_COORDINATE
  float altitude = length(vWorldPosition.xyz);
#else
  float altitude = vWorldPosition.z;
#endif
  colour = rampColor(rampCoordinate(altitude));
#elif COLOR_MODE == CLASSIFICATION_COLOR_MODE
  colour = rampColor(rampCoordinate(vClassification));
#elif COLOR_MODE == EDL_MODE
  colour = vec4(uPointSize, uPointSize, 0.0, 1.0);
#endif

#if POINT_SHAPE > SQUARE_POINTS
  vec2 p = pointCoordinate() * 2.0 - 1.0;
  float r2 = dot(p, p);
  float k = uPointOutlineSize / uPointSize;
#if POINT_SHAPE == ROUND_POINTS
  if (r2 > 1.0)
    discard;
  if (k > 0.0 && k < 1.0 && r2 > 1.0 - k)
    colour = uPointOutlineColor;
#elif POINT_SHAPE == FANCY_POINTS
  if (r2 > 1.0 - k / 2.0 || r2 < k / 2.0)
    discard;
#else
  float theta = atan(p.x, p.y);
  if (r2 > 0.5 * exp(0.7 * cos(5.0 * theta)))
    discard;
#endif
#endif
  FRAG_COLOR = colour;
}
