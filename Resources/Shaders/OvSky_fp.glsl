// Daylight sky, fragment stage: the sky colour of the vertices plus the sun's glow around
// its direction, both faded with the vertex alpha. The faces have no alpha to write.

#include "OvSky_defs.glsl"

void main()
{
  float c = max(0.0, dot(normalize(vDir), uSunDir));
  // The sine of the angle to the sun, in units of 0.05.
  float r = sqrt(max(0.0, 1.0 - c * c)) / 0.05;
  float glow = min(0.97, 0.5 * exp(-r * r) + 0.5 * exp(-r));
  vec3 sun = vec3(glow, 0.33 * (1.0 + 2.0 * glow), 0.0) * glow;
  vec3 colour = vSkyColor.rgb + sun;
#ifdef CLOUD_MAP
  vec4 cloud = textureCube(uCloudMap, vDir);
  colour = mix(colour, cloud.rgb, cloud.a);
#endif
  gl_FragColor = vec4(vSkyColor.a * colour, 1.0);
}
