#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OvMeshTesting {

// Calls add(a, b, c) with the corner indices of every triangle that a mesh's output sets draw
// (triangles, strips, fans, quads and quad strips), each in its set's winding. A set of another
// kind adds nothing, and fails the test when othersFail. False, the test failed, when a set
// reaches past the output indices.
template <class M, class Add> bool forEachOutputTriangle(const M& mesh, Add add, bool othersFail = false)
{
  const std::vector<uint32_t>& idx = mesh.getTesselatedIndices();
  for (const auto& set : mesh.getTesselatedPolygons()) {
    const uint32_t s = set.mStartIndex, n = set.mNumber;
    if (std::size_t(s) + set.getNbIndices() > idx.size()) {
      ADD_FAILURE() << "a set of " << set.getNbIndices() << " indices from " << s << " past " << idx.size();
      return false;
    }
    for (uint32_t k = 0; k < n; ++k) {
      switch (set.mType) {
      case M::eTriangles:
        add(idx[s + 3 * k], idx[s + 3 * k + 1], idx[s + 3 * k + 2]);
        break;
      case M::eTriangleStrip:
        if (k % 2 == 0)
          add(idx[s + k], idx[s + k + 1], idx[s + k + 2]);
        else
          add(idx[s + k + 1], idx[s + k], idx[s + k + 2]);
        break;
      case M::eTriangleFan:
        add(idx[s], idx[s + k + 1], idx[s + k + 2]);
        break;
      case M::eQuads:
        add(idx[s + 4 * k], idx[s + 4 * k + 1], idx[s + 4 * k + 2]);
        add(idx[s + 4 * k], idx[s + 4 * k + 2], idx[s + 4 * k + 3]);
        break;
      case M::eQuadStrip:
        add(idx[s + 2 * k], idx[s + 2 * k + 1], idx[s + 2 * k + 3]);
        add(idx[s + 2 * k], idx[s + 2 * k + 3], idx[s + 2 * k + 2]);
        break;
      default:
        if (othersFail)
          ADD_FAILURE() << "unexpected set type " << set.mType;
        break;
      }
    }
  }
  return true;
}

} // namespace OvMeshTesting
