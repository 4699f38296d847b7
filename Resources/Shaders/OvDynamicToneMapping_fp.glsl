// Fake high dynamic range with an exposure from the stabilised luminance.

#include "OvEffects_defs.glsl"

uniform sampler2D uOvColor;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=PreviousPass; } */
uniform float uGamma;
/* OvMetaData { default=1.2; range_min=0; range_max=4; step=0.1; } */
uniform float uLDRPower;
/* OvMetaData { default=2.2; range_min=1; range_max=100; step=0.1; } */
uniform sampler2D uLumAndTimePass;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=LumAndTimePass; } */

void main()
{
  vec4 colour = texture2D(uOvColor, vTexCoord0);
  float exposure = -2.0 * texture2D(uLumAndTimePass, vTexCoord0).r;
  vec3 rgb = exp(uLDRPower * colour.rgb) - 1.0;
  rgb *= pow(10.0, exposure);
  rgb = pow(rgb, vec3(1.0 / uGamma));
  gl_FragData[0] = vec4(rgb, colour.a);
}
