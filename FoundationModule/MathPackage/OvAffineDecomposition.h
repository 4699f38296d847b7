#pragma once

#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "OvFoundationExport.h"

namespace OvFoundation {

// The parts of an affine transform A = T·F·R·U·K·Uᵀ (polar decomposition, Shoemake and
// Duff): translation T, determinant sign F = ±1, essential rotation R, stretch rotation U
// and the stretch factors K along the axes of U. The four-component members keep their
// components in x, y, z, w.
struct OV_FOUNDATION_API AffinePartsF
{
  // (x, y, z, 0).
  OvQuat<float> translation;
  OvQuat<float> rotation;
  OvQuat<float> stretchRotation;
  // (x, y, z, 1).
  OvQuat<float> stretch;
  // −1 when the transform mirrors.
  float sign;
};

struct OV_FOUNDATION_API AffinePartsD
{
  OvQuat<double> translation;
  OvQuat<double> rotation;
  OvQuat<double> stretchRotation;
  OvQuat<double> stretch;
  double sign;
};

// A is row-major, A[row][column], acting on column vectors: the translation is the fourth
// column and the bottom row is taken as (0, 0, 0, 1). An OvMat4 goes in transposed from its
// storage: element (r, c) to A[r][c]. Singular matrices give finite parts.
OV_FOUNDATION_API void decomp_affine(const float A[4][4], AffinePartsF* parts);
OV_FOUNDATION_API void decomp_affine(const double A[4][4], AffinePartsD* parts);

// The decomposition of a frame given by its sixteen elements in OvMat4 storage order
// (column-major) and its identity mark: translation, rotation, scale = sign·stretch and
// scale orientation = the stretch rotation. A marked identity gives (0, 0, 0), the
// identity rotations and (1, 1, 1) and leaves unitScale alone; otherwise unitScale tells
// whether the scale came out exactly (1, 1, 1).
OV_FOUNDATION_API void decomposeMatrix(const float* values, bool isIdentity, bool& unitScale,
                                       OvVec3<float>& translation, OvQuat<float>& rotation, OvVec3<float>& scale,
                                       OvQuat<float>& scaleOrientation);
OV_FOUNDATION_API void decomposeMatrix(const double* values, bool isIdentity, bool& unitScale,
                                       OvVec3<double>& translation, OvQuat<double>& rotation, OvVec3<double>& scale,
                                       OvQuat<double>& scaleOrientation);

} // namespace OvFoundation
