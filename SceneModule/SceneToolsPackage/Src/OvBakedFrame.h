#pragma once

// Baking a frame into vertices, as the flatten visitor and the shader shape merger do it.

#include "MeshToolsPackage/OvBufferUtilities.h"
#include "ResourcePackage/OvVertexBuffer.h"

#include "MathPackage/OvMat4.h"

#include <cmath>
#include <utility>
#include <vector>

namespace OvScene {
namespace BakedFrame {

// Bakes the matrix into the listed attributes of the buffer. Normals taken as directions go
// through the inverse transpose of the matrix, as the renderer's normal matrix takes them: a
// stretched or squashed frame then lights the baked vertices as it lit them in place.
inline void transformAttributes(OvGraphics::OvVertexBuffer& buffer, const OvFoundation::OvMat4<float>& matrix,
                                const std::vector<std::pair<OvGraphics::OvAttributeFormat::OvAttributeType,
                                                            OvGraphics::OvTransformAttributeMethod>>& transformations)
{
  std::vector<std::pair<OvGraphics::OvAttributeFormat::OvAttributeType, OvGraphics::OvTransformAttributeMethod>>
      normals, others;
  for (const auto& transformation : transformations) {
    if (transformation.first == OvGraphics::OvAttributeFormat::eNormal &&
        transformation.second == OvGraphics::eTransformAsVector)
      normals.push_back(transformation);
    else
      others.push_back(transformation);
  }
  if (!others.empty())
    OvGraphics::transformAttributeArray(buffer, matrix, others);
  if (normals.empty())
    return;
  OvFoundation::OvMat4<float> normalMatrix;
  matrix.getInverse(normalMatrix);
  normalMatrix.transpose();
  bool invertible = true;
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 3; ++c)
      invertible = invertible && std::isfinite(normalMatrix(r, c));
  if (!invertible) {
    // A frame that squashes the vertices onto a plane has no inverse; its cofactors still turn
    // the normals towards the plane's own normal, and a line or a point leaves them null,
    // never NaN.
    for (unsigned r = 0; r < 3; ++r)
      for (unsigned c = 0; c < 3; ++c) {
        const unsigned r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
        normalMatrix(r, c) = matrix(r1, c1) * matrix(r2, c2) - matrix(r1, c2) * matrix(r2, c1);
      }
  }
  for (unsigned c = 0; c < 3; ++c) {
    normalMatrix(3, c) = 0.0f;
    normalMatrix(c, 3) = 0.0f;
  }
  normalMatrix(3, 3) = 1.0f;
  OvGraphics::transformAttributeArray(buffer, normalMatrix, normals);
}

} // namespace BakedFrame
} // namespace OvScene
