#pragma once

// The FCL side of the collision manager. Its code lives in the collision module
// (OvSceneCollision), which the scene library loads on the first collision tree made, so that
// neither the library nor the programs that link it load FCL and the libraries behind it at
// start. The module links FCL and the foundation library: what crosses between the scene
// library and the module is this interface, the foundation's volumes and frames, and standard
// types.

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVolume.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace OvScene {

class OvCollisionEngine
{
public:
  typedef std::vector<std::pair<unsigned, unsigned>> OvPairs;

  virtual ~OvCollisionEngine() = default;

  // A tree over the triangles: `vertices` holds three coordinates a vertex, `corners` three
  // vertex numbers a triangle, every one below the vertex count. Null when the tree cannot be
  // built. The tree keeps its own copy of both.
  virtual void* createTree(const std::vector<double>& vertices, const std::vector<std::size_t>& corners) = 0;
  virtual void destroyTree(void* tree) = 0;
  // The volume (world coordinates) against the tree placed by `frame`; every triangle touched
  // is appended to `pairs` as (triangle, 0), ascending, when it is given, else the answer stops
  // at the first contact.
  virtual bool collideShape(const OvFoundation::OvVolume<double>& volume, void* tree,
                            const OvFoundation::OvMat4<double>& frame, OvPairs* pairs) = 0;
  // Two trees, each placed by its frame; the touching pairs are appended sorted when `pairs`
  // is given.
  virtual bool collideTrees(void* tree0, void* tree1, const OvFoundation::OvMat4<double>& frame0,
                            const OvFoundation::OvMat4<double>& frame1, OvPairs* pairs) = 0;
};

// The module's entry point: the engine, made once by the first caller and never destroyed.
using OvCollisionEngineFactory = OvCollisionEngine* (*)();
#define OV_COLLISION_ENGINE_FACTORY "ovCreateCollisionEngine"

} // namespace OvScene
