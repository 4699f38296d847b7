// Depth and projection helpers, and the automatic depth offset that keeps labels in front of
// the surface they are attached to.

// Linear depth in [0, 1] of a window depth z in [-1, 1] between the planes n and f.
float linearZ(float z, float n, float f)
{
  return (2.0 * n) / (f + n - z * (f - n));
}

// The clip-space z of a view-space position, before the division by w.
float zNDC(mat4 projection, vec4 position)
{
  return projection[2].z * position.z + projection[3].z;
}

// The projection moved so that a point at view depth z comes epsilon closer.
mat4 tweakProjectionInCameraSpace(mat4 projection, float z, float n, float f, float epsilon)
{
  mat4 tweaked = projection;
  tweaked[2][2] += ((-2.0 * n * f) / (f - n)) * (epsilon / (z * (z + epsilon)));
  return tweaked;
}

// The projection moved by epsilon in normalised device depth.
mat4 tweakProjectionInNDCSpace(mat4 projection, float epsilon)
{
  mat4 tweaked = projection;
  tweaked[2][2] += epsilon;
  return tweaked;
}

// The clip position of an anchor, pulled towards the camera when the projection is a
// perspective one and the anchor lies between the near and the far plane.
vec4 autoOffsetClipSpacePosition(vec3 position)
{
  vec4 eye = uOvModelViewMatrix * vec4(position, 1.0);
  vec4 clip = uOvProjectionMatrix * eye;
#if PROJECTION_PERSPECTIVE
  float z = clip.z / clip.w;
  float visible = (z >= -0.999 && z <= 0.999) ? 1.0 : 0.0;
  float epsilon = clamp(mix(0.1, 0.2, (z + 1.0) * 0.5), 0.0, 1.0 + z);
  return tweakProjectionInNDCSpace(uOvProjectionMatrix, epsilon * visible) * eye;
#else
  return clip;
#endif
}
