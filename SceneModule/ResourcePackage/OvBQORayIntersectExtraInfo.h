#pragma once

#include <cstddef>

namespace OvGraphics {

// The face rules of one ray query against an intersection tree, computed once per query and
// passed unchanged to every triangle test.
struct OvBQORayIntersectExtraInfo
{
  // False: the second and third vertex of each triangle are swapped before testing.
  bool keepWinding = true;
  // Both faces are hit.
  bool twoSided = true;
  // The number of hits the caller's vector held before the query: under nearestOnly only a
  // hit of this query is reused, never one the caller brought.
  size_t firstHit = 0;
};

} // namespace OvGraphics
