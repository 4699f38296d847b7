// Soft-particle compose, fragment stage: a * particle + (1 - a) * opaque, with
// a = clamp(particle alpha * uOpacityFactor, 0, 1), opaque alpha.

#include "OvSoftParticleCompose_defs.glsl"

void main()
{
  vec4 o = texture2D(uOvOpaqueMap, vTexCoord0);
  vec4 p = texture2D(uOvParticleMap, vTexCoord0);
  float t = 1.0 - clamp(p.a * uOpacityFactor, 0.0, 1.0);
  vec3 color = (1.0 - t) * p.rgb + t * o.rgb;
  gl_FragColor = vec4(color, 1.0);
}
