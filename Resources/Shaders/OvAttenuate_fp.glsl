#version 120
// Colour and contrast attenuation of the previous pass.

/* OvDefine USE_COLOR_ATTENUATION OvMetaData { default=0.0; step=1; range_min=0; range_max=1; } */
#ifndef USE_COLOR_ATTENUATION
#define USE_COLOR_ATTENUATION 0.0
#endif
/* OvDefine USE_CONTRAST_ATTENUATION OvMetaData { default=0.0; step=1; range_min=0; range_max=1; } */
#ifndef USE_CONTRAST_ATTENUATION
#define USE_CONTRAST_ATTENUATION 0.0
#endif
/* OvDefine USE_DYNAMIC_LUMINANCE OvMetaData { default=0.0; step=1; range_min=0; range_max=1; } */
#ifndef USE_DYNAMIC_LUMINANCE
#define USE_DYNAMIC_LUMINANCE 0.0
#endif

uniform sampler2D uOvTexture;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=PreviousPass; } */
uniform sampler2D uOvDynamicLuminance;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=OvAttenuateLuminancePass; } */
uniform vec3 uColorAttContrastAttStaticLum;
/* OvMetaData { default=0.5 0.5 0.5; range_min=0; range_max=1; step=0.1; } */

varying vec2 vTexCoord0;

void main()
{
  vec3 p = uColorAttContrastAttStaticLum;
  vec3 rgb = texture2D(uOvTexture, vTexCoord0).rgb;
  if (float(USE_COLOR_ATTENUATION) > 0.0) {
    float grey = dot(rgb, vec3(0.2989, 0.5866, 0.1145));
    rgb = mix(rgb, vec3(grey), p[0]);
  }
  if (float(USE_CONTRAST_ATTENUATION) > 0.0) {
    float luminance = p[2];
    if (float(USE_DYNAMIC_LUMINANCE) > 0.0)
      luminance = texture2D(uOvDynamicLuminance, vTexCoord0, 1000.0).r;
    rgb = mix(rgb, vec3(luminance), p[1]);
  }
  gl_FragColor = vec4(rgb, 1.0);
}
