// Daylight sky, vertex stage: the Perez distribution of the three xyY channels toward the
// vertex's view direction, compressed, converted to gamma-corrected RGB; faded to black as the
// sun sinks through the horizon. The grid covers the face in clip space.

#include "OvSky_defs.glsl"

vec3 perez(float cosTheta, float gamma, float cosGamma)
{
  return (1.0 + uPerezCoeffA * exp(uPerezCoeffB / cosTheta)) *
         (1.0 + uPerezCoeffC * exp(uPerezCoeffD * gamma) + uPerezCoeffE * cosGamma * cosGamma);
}

void main()
{
  float cosTheta = aTexCoord0.x;
  float sinTheta = aTexCoord0.y;
  float phi = aTexCoord0.z;
  float cosThetaSun = uSunAngles.x;
  float sinThetaSun = uSunAngles.y;
  float phiSun = uSunAngles.z;

  // Rounding can carry the cosine past 1 toward the sun: acos is taken in its domain.
  float cosGamma = clamp(sinTheta * sinThetaSun * cos(phiSun - phi) + cosTheta * cosThetaSun, -1.0, 1.0);
  float gamma = acos(cosGamma);

  vDir = aNormal;
  float alpha = (clamp(cosThetaSun, -0.05, 0.05) + 0.05) * 10.0;
  if (cosTheta == 0.0 || alpha == 0.0) {
    vSkyColor = vec4(0.0, 0.0, 0.0, alpha);
  } else {
    vec3 xyY = uZenith * (perez(cosTheta, gamma, cosGamma) / uPerezF1);
    float luminance = 1.0 - exp(-xyY.z / 25.0);
    float X = xyY.x * (luminance / xyY.y);
    float Z = (1.0 - xyY.x - xyY.y) * (luminance / xyY.y);
    vec3 rgb = vec3(3.240479 * X - 1.537150 * luminance - 0.498535 * Z,
                    -0.969256 * X + 1.875991 * luminance + 0.041556 * Z,
                    0.055648 * X - 0.204043 * luminance + 1.057311 * Z);
    rgb = pow(max(rgb, vec3(0.0)), vec3(1.0 / 2.2));
    vSkyColor = vec4(rgb, uBlending * alpha);
  }
  gl_Position = vec4(aPosition.xy, 0.0, 1.0);
}
