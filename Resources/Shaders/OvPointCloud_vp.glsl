// Point clouds, vertex stage: the colour of the point by mode, and its size.

#include "OvPointCloud_defs.glsl"

void main()
{
  vec4 eyePosition = uOvModelViewMatrix * aPosition;
#if COLOR_MODE == INTENSITY_COLOR_MODE
  vColor = vec4(aIntensity, aIntensity, aIntensity, 1.0);
#elif COLOR_MODE == RGB_COLOR_MODE
  vColor = vec4(aRGB / 255.0, 1.0);
#elif COLOR_MODE == FORCE_COLOR_MODE
  vColor = vec4(1.0);
#elif HAS_VTF_SUPPORT
  vColor = cErrorColor;
#else
  vColor = vec4(1.0);
#endif
#if COLOR_MODE == CLASSIFICATION_COLOR_MODE
  vClassification = aClassification;
#endif
#if COLOR_MODE == ALTITUDE_COLOR_MODE
  vWorldPosition = uOvModelMatrix * aPosition;
#endif
  gl_Position = uOvProjectionMatrix * eyePosition;
  gl_PointSize = uPointSize;
}
