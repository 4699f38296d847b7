#pragma once

// Baking a frame into vertices, as the flatten visitor and the shader shape merger do it.

#include "MeshToolsPackage/OvBufferUtilities.h"
#include "ResourcePackage/OvVertexBuffer.h"

#include "MathPackage/OvMat4.h"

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
  for (unsigned c = 0; c < 3; ++c) {
    normalMatrix(3, c) = 0.0f;
    normalMatrix(c, 3) = 0.0f;
  }
  normalMatrix(3, 3) = 1.0f;
  OvGraphics::transformAttributeArray(buffer, normalMatrix, normals);
}

} // namespace BakedFrame
} // namespace OvScene
