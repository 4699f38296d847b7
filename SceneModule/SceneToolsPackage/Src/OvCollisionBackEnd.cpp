// The collision back end of OvCollisionManager: the triangles of a geometry are gathered here,
// the trees and the questions are the collision module's (OvCollisionEngine), loaded on the
// first tree made.
#include "SceneToolsPackage/OvCollisionManager.h"

#include "SceneToolsPackage/Src/OvCollisionEngine.h"

#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformLibrary.h"
#include "ResourcePackage/OvAttributeFormat.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <cstring>
#include <string>

namespace OvScene {

namespace {

// ---------------------------------------------------------------------------------------
// FCL and the libraries behind it (octomap, libccd, OpenMP's run time) are loaded with the
// collision module on the first collision tree made, not when the library starts. The module
// is looked for beside this library, then in the installation's library folder, by full path:
// no search path of the environment decides which code is loaded.

const char cCollisionModuleName[] = "libOvSceneCollision.so";

struct OvCollisionModule
{
  OvCollisionEngine* engine = nullptr;
  // Why the module could not be loaded, when it could not.
  std::string failure;
};

// Loaded once for the process and never unloaded: the trees of every manager are the module's.
OvCollisionModule loadCollisionModule()
{
  OvCollisionModule module;
#ifdef OV_SCENE_INSTALL_LIBRARY_FOLDER
  const std::string installFolder = OV_SCENE_INSTALL_LIBRARY_FOLDER;
#else
  const std::string installFolder;
#endif
  const OvCollisionEngineFactory create = reinterpret_cast<OvCollisionEngineFactory>(
      OvFoundation::Platform::loadModuleEntry(reinterpret_cast<const void*>(&loadCollisionModule), cCollisionModuleName,
                                              installFolder, OV_COLLISION_ENGINE_FACTORY, module.failure));
  if (create != nullptr)
    module.engine = create();
  return module;
}

const OvCollisionModule& collisionModule()
{
  static const OvCollisionModule module = loadCollisionModule();
  return module;
}

// The engine that made every live handle (a handle exists only once the module is loaded);
// null when the module cannot be loaded.
OvCollisionEngine* engine()
{
  return collisionModule().engine;
}

// The byte offset of a position of three floats in the buffer's vertices; -1 without one.
int positionOffset(const OvGraphics::OvVertexBuffer& buffer)
{
  const OvGraphics::OvVertexFormat* format = buffer.getVertexFormat();
  if (format == nullptr)
    return -1;
  const int id = format->getPositionAttributeId();
  if (id < 0 || static_cast<unsigned>(id) >= format->getNbAttributes())
    return -1;
  const OvGraphics::OvAttributeFormat& attribute = format->getAttribute(static_cast<unsigned>(id));
  if (attribute.getBaseType() != OvFoundation::Float || attribute.getNbValues() < 3)
    return -1;
  const int offset = format->getAttributeOffset(OvGraphics::OvAttributeFormat::ePosition);
  if (offset < 0 || static_cast<uint32_t>(offset) + 3 * sizeof(float) > buffer.getVertexSize())
    return -1;
  return offset;
}

} // namespace

void* OvCollisionManager::createCollisionGeometry(const OvGraphics::OvGeometry* geometry,
                                                  std::vector<OvFoundation::OvVec3<float>>& triangleVertices) const
{
  triangleVertices.clear();
  if (geometry == nullptr || geometry->getNbPrimitives() == 0)
    return nullptr;
  std::vector<double> vertices;
  std::vector<std::size_t> corners;
  for (unsigned p = 0; p < geometry->getNbPrimitives(); ++p) {
    const OvGraphics::OvPrimitive* primitive = geometry->getPrimitive(p);
    const OvGraphics::OvVertexBuffer* buffer = primitive != nullptr ? primitive->getVertexBuffer(0) : nullptr;
    if (buffer == nullptr || primitive->getPolygonBuffer() == nullptr)
      continue;
    const int offset = positionOffset(*buffer);
    if (offset < 0)
      continue;
    const uint32_t nbVertices = buffer->getNbVertices();
    const std::size_t base = vertices.size() / 3;
    std::vector<OvFoundation::OvVec3<float>> positions(nbVertices);
    for (uint32_t i = 0; i < nbVertices; ++i) {
      const unsigned char* vertex = buffer->getVertex(i);
      float v[3] = {0.0f, 0.0f, 0.0f};
      if (vertex != nullptr)
        std::memcpy(v, vertex + offset, sizeof(v));
      positions[i] = OvFoundation::OvVec3<float>(v[0], v[1], v[2]);
      vertices.insert(vertices.end(), {double(v[0]), double(v[1]), double(v[2])});
    }
    for (OvGraphics::OvPrimitive::OvTriangleIterator it(*primitive); it.isValid(); it.next()) {
      uint32_t a = 0, b = 0, c = 0;
      it.getCurrent(a, b, c);
      // A triangle naming a vertex the buffer does not hold is no triangle.
      if (a >= nbVertices || b >= nbVertices || c >= nbVertices)
        continue;
      const OvFoundation::OvVec3<float>& pa = positions[a];
      const OvFoundation::OvVec3<float>& pb = positions[b];
      const OvFoundation::OvVec3<float>& pc = positions[c];
      if (pa == pb || pb == pc || pa == pc)
        continue;
      triangleVertices.push_back(pa);
      triangleVertices.push_back(pb);
      triangleVertices.push_back(pc);
      corners.insert(corners.end(), {base + a, base + b, base + c});
    }
  }
  if (corners.empty())
    return nullptr;
  const OvCollisionModule& module = collisionModule();
  if (module.engine == nullptr) {
    triangleVertices.clear();
    OvFoundation::OvException::create(
        "OvCollisionManager : Cannot build a collision tree: the collision module cannot be loaded (" + module.failure +
        ").");
    return nullptr;
  }
  void* tree = module.engine->createTree(vertices, corners);
  if (tree == nullptr) {
    triangleVertices.clear();
    return nullptr;
  }
  recordTree(tree);
  return tree;
}

void OvCollisionManager::destroyCollisionGeometry(void* handle) const
{
  // A handle of another manager, or one destroyed already, is not deleted twice.
  if (forgetTree(handle) && engine() != nullptr)
    engine()->destroyTree(handle);
}

bool OvCollisionManager::testCollision(const OvFoundation::OvVolume<double>& volume, void* handle,
                                       const OvFoundation::OvMat4<double>& frame) const
{
  return handle != nullptr && engine() != nullptr && engine()->collideShape(volume, handle, frame, nullptr);
}

bool OvCollisionManager::testCollision(void* handle0, void* handle1, const OvFoundation::OvMat4<double>& frame0,
                                       const OvFoundation::OvMat4<double>& frame1) const
{
  return handle0 != nullptr && handle1 != nullptr && engine() != nullptr &&
         engine()->collideTrees(handle0, handle1, frame0, frame1, nullptr);
}

void OvCollisionManager::findCollisions(const OvFoundation::OvVolume<double>& volume, void* handle,
                                        const OvFoundation::OvMat4<double>& frame, OvPairs& pairs) const
{
  if (handle != nullptr && engine() != nullptr)
    engine()->collideShape(volume, handle, frame, &pairs);
}

void OvCollisionManager::findCollisions(void* handle0, void* handle1, const OvFoundation::OvMat4<double>& frame0,
                                        const OvFoundation::OvMat4<double>& frame1, OvPairs& pairs) const
{
  if (handle0 != nullptr && handle1 != nullptr && engine() != nullptr)
    engine()->collideTrees(handle0, handle1, frame0, frame1, &pairs);
}

OvCollisionManager::~OvCollisionManager() = default;

} // namespace OvScene
