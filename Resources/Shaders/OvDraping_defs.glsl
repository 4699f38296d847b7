// Draping: the draping pass's colour and the surface modifiers projected onto geometry.
// A surface-modifier parameter is (identifier, mode in bits 0 to 7 with a flattening factor
// times 65535 above them, a height in centimetres or a colour).

/* OvDefine DRAPING_ON_3D_ENABLED OvMetaData { tracked_state=DrapingEnabledOn3D; } */
#ifndef DRAPING_ON_3D_ENABLED
#define DRAPING_ON_3D_ENABLED 0
#endif
/* OvDefine NB_SURFACE_MODIFIER OvMetaData { default=0; tracked_state=NbSurfaceModifier; } */
#ifndef NB_SURFACE_MODIFIER
#define NB_SURFACE_MODIFIER 0
#endif
/* OvDefine PROJECTION_VECTOR OvMetaData { default=0; tracked_state=ProjectionVector; } */
#ifndef PROJECTION_VECTOR
#define PROJECTION_VECTOR 0
#endif

#if PROJECTION_VECTOR != 0
#define SURFACE_MODIFIER_TRANSPARENT 1
#define SURFACE_MODIFIER_FLATTEN 2
#define SURFACE_MODIFIER_REMOVE 3

uniform mat4 uDrapingInverseViewMatrix;
/* OvMetaData { tracked_state=DrapingInverseViewMatrix; } */
uniform mat4 uDrapingProjectionMatrix;
/* OvMetaData { tracked_state=DrapingProjectionMatrix; } */
#if DRAPING_ON_3D_ENABLED != 0
uniform sampler2D uOvDrapingPassColorMap;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=DrapingPass; } */
#endif
#if NB_SURFACE_MODIFIER > 0
uniform sampler2D uOvSurfaceModifierMaskPassColorMap;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=SurfaceModifierMaskPass; } */
uniform ivec3 uSurfaceModifierParameters[NB_SURFACE_MODIFIER];
/* OvMetaData { tracked_state=SurfaceModifierParameters; } */
#endif

// The position in the draping projection.
varying vec4 vMaskingCoord;

// The mask coordinate, and whether it lies inside the draping square.
vec2 drapingMaskCoordinate(vec4 masking)
{
  return (1.0 + masking.xy / masking.w) * 0.5;
}

bool isInsideDraping(vec2 m)
{
  return m.x >= 0.0 && m.x <= 1.0 && m.y >= 0.0 && m.y <= 1.0;
}

#if NB_SURFACE_MODIFIER > 0
// The identifier the mask pass wrote at m; 0 means none.
int surfaceModifierIdentifier(vec2 m)
{
  vec4 bytes = floor(texture2D(uOvSurfaceModifierMaskPassColorMap, m) * 255.00001);
  return int(bytes.r) + 256 * int(bytes.g) + 65536 * int(bytes.b) + 16777216 * int(bytes.a);
}

// Bits 0 to 7 of a non-negative value.
int lowByte(int value)
{
  return value - (value / 256) * 256;
}

// The four bytes of a 32-bit value, red in bits 0 to 7 and alpha in bits 24 to 31, over 255.
vec4 unpackModifierColor(int value)
{
  float alphaHigh = 0.0;
  if (value < 0) {
    // The top bit: take it off without overflowing.
    value = (value + 2147483647) + 1;
    alphaHigh = 128.0;
  }
  int r = lowByte(value);
  value /= 256;
  int g = lowByte(value);
  value /= 256;
  int b = lowByte(value);
  value /= 256;
  return vec4(float(r), float(g), float(b), float(value) + alphaHigh) / 255.0;
}
#endif

#ifdef OV_VERTEX_PROGRAM
vec4 applyDrapingVertex(vec4 eyePosition)
{
  vec4 world = uDrapingInverseViewMatrix * uOvModelViewMatrix * vec4(aPosition.xyz + aLocalUnit, 1.0);
  vMaskingCoord = uDrapingProjectionMatrix * vec4(world.xyz, 1.0);
#if NB_SURFACE_MODIFIER > 0
  vec2 m = drapingMaskCoordinate(vMaskingCoord);
  if (isInsideDraping(m)) {
    int identifier = surfaceModifierIdentifier(m);
    if (identifier != 0) {
      for (int i = 0; i < NB_SURFACE_MODIFIER; ++i) {
        ivec3 parameter = uSurfaceModifierParameters[i];
        if (parameter.x == identifier && lowByte(parameter.y) == SURFACE_MODIFIER_FLATTEN) {
          float height = parameter.z > 0 ? float(parameter.z) / 100.0 : 0.0;
          vec3 n = length(aLocalUnit) > 0.0 ? -aLocalUnit / length(aLocalUnit) * height : vec3(0.0);
          float factor = float(parameter.y / 256) / 65535.0;
          eyePosition = uOvModelViewMatrix * vec4(aPosition.xyz + factor * (aLocalUnit + n), 1.0);
        }
      }
    }
  }
#endif
  return eyePosition;
}
#else
vec4 drape3D(vec4 colour)
{
  vec2 m = drapingMaskCoordinate(vMaskingCoord);
  if (!isInsideDraping(m))
    return colour;
#if DRAPING_ON_3D_ENABLED != 0
  vec4 draping = texture2D(uOvDrapingPassColorMap, m);
#else
  vec4 draping = vec4(0.0);
#endif
#if NB_SURFACE_MODIFIER > 0
  int identifier = surfaceModifierIdentifier(m);
  if (identifier != 0) {
    for (int i = 0; i < NB_SURFACE_MODIFIER; ++i) {
      ivec3 parameter = uSurfaceModifierParameters[i];
      if (parameter.x != identifier)
        continue;
      int mode = lowByte(parameter.y);
      if (mode == SURFACE_MODIFIER_REMOVE)
        discard;
      if (mode == SURFACE_MODIFIER_FLATTEN)
        continue;
      vec4 modifier = unpackModifierColor(parameter.z);
      colour = (1.0 - modifier.a) * colour + modifier.a * modifier;
      if (mode == SURFACE_MODIFIER_TRANSPARENT)
        colour.a = modifier.a;
    }
  }
#endif
  return (1.0 - draping.a) * colour + draping;
}
#endif
#endif
