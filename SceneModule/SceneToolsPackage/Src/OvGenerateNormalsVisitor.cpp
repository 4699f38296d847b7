/*
 * Gives the primitives of a visited shape node their normals during the visit itself. applyTo
 * picks the primitives, and internalGenerateNormals takes one of two routes: a rebuild that writes
 * the normals into the primitive's first vertex buffer, or a mesh from which a new primitive is
 * created. In the second case applyTo puts the new primitive into the geometry in place of the old
 * one. Primitives that already have normals are passed over unless mForceRegeneration is set.
 */
#include "SceneToolsPackage/OvGenerateNormalsVisitor.h"

#include "MeshPackage/OvMesh.h"
#include "MeshToolsPackage/OvMeshConversion.h"
#include "MeshToolsPackage/OvPrimitiveBuilder.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvMathUtils.h"
#include "ObjectPackage/OvException.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

using namespace OvScene;

namespace {

// Searches all the vertex buffers, since the normals need not be in the first one. Null buffers
// are skipped. Without a semantic manager the answer is false, so the primitive is treated as
// having no normals.
bool hasNormalArray(const OvGraphics::OvPrimitive& primitive)
{
  OvGraphics::OvVertexAttributeSemanticManager* semantics = OvGraphics::OvVertexAttributeSemanticManager::get();
  if (semantics == nullptr)
    return false;
  const int32_t normal = semantics->addOrRetrieveSemantic("Normal");
  for (unsigned i = 0; i < primitive.getNbVertexBuffers(); ++i) {
    const OvGraphics::OvVertexBuffer* buffer = primitive.getVertexBuffer(i);
    if (buffer != nullptr && buffer->getAttributeArrayBySemantic(normal) != nullptr)
      return true;
  }
  return false;
}

} // namespace

OvGenerateNormalsVisitor* OvGenerateNormalsVisitor::clone() const
{
  return new (std::nothrow) OvGenerateNormalsVisitor(*this);
}

void OvGenerateNormalsVisitor::applyTo(const OvNodeInterface* node)
{
  if (node == nullptr)
    return;
  OvShapeNode* shape = OvShapeNode::cast(const_cast<OvNodeInterface*>(node)->editDecoratedNode());
  if (shape == nullptr || shape->getGeometry() == nullptr)
    return;
  OvGraphics::OvGeometry* geometry = shape->editGeometry();
  for (unsigned i = 0; i < geometry->getNbPrimitives(); ++i) {
    OvGraphics::OvPrimitive* primitive = geometry->editPrimitive(i);
    if (primitive == nullptr || (hasNormalArray(*primitive) && !mForceRegeneration))
      continue;
    // Null stands both for normals written in place and for a primitive left as it was, so the
    // slot changes only when there is a new primitive to put there.
    if (OvGraphics::OvPrimitive* replacement = internalGenerateNormals(*primitive))
      geometry->setPrimitive(replacement, i);
  }
}

// Returns null for points, after the route in place and when no mesh can be made; otherwise the
// result is whatever createPrimitive gives.
OvGraphics::OvPrimitive* OvGenerateNormalsVisitor::internalGenerateNormals(OvGraphics::OvPrimitive& primitive) const
{
  // The first polygon range alone decides whether the primitive counts as points; the types of
  // later ranges are not looked at.
  const OvGraphics::OvPolygonBuffer* polygons = primitive.getPolygonBuffer();
  if (polygons != nullptr && polygons->getNbPolygonIndexRanges() > 0 &&
      polygons->getPolygonIndexRange(0).getPolygonType() == OvGraphics::OvPolygonIndexRange::ePoints)
    return nullptr;
  // The route in place is tried only when the crease angle matches this value within the
  // tolerance. Any other angle goes through the mesh, which receives mCreaseAngle itself.
  if (OvFoundation::isFloatAlmostEqual(mCreaseAngle, 1.5707964f, 4)) {
    const OvGraphics::OvVertexFormat* format = primitive.getVertexFormat();
    const OvGraphics::OvIndexBuffer* indices = primitive.getIndexBuffer();
    // The rebuild in place writes the normals of the first vertex buffer's records: a
    // primitive whose first buffer has no room for them gets them through a mesh.
    const OvGraphics::OvVertexBuffer* vertices =
        primitive.getNbVertexBuffers() > 0 ? primitive.getVertexBuffer(0) : nullptr;
    const bool normalsInPlace =
        vertices != nullptr && vertices->getVertexFormat() != nullptr &&
        vertices->getVertexFormat()->getAttributeId(OvGraphics::OvAttributeFormat::eNormal) >= 0;
    if (format != nullptr && indices != nullptr && normalsInPlace &&
        OvGraphics::OvPrimitiveBuilder::isVertexFormatValid(*format) &&
        indices->getIndexFormat().getBaseType() == OvFoundation::UInt32) {
      // The rebuild writes every vertex of the buffer, also those that only other primitives
      // holding the buffer draw: those vertices get their records back afterwards.
      const OvGraphics::OvVertexBuffer* shared = vertices->getNbReferences() > 1 ? vertices : nullptr;
      // Format and vertex count are noted before the rebuild, to tell afterwards whether the
      // buffer still has the layout the saved records were taken from.
      const OvGraphics::OvVertexFormat* sharedFormat = shared != nullptr ? shared->getVertexFormat() : nullptr;
      const uint32_t nbVertices = shared != nullptr ? shared->getNbVertices() : 0;
      std::vector<bool> drawn(nbVertices, false);
      std::vector<std::pair<uint32_t, std::vector<unsigned char>>> others;
      if (shared != nullptr) {
        // Example: in a shared buffer of 6 vertices where this primitive's triangles use 0, 1 and
        // 2, those three are marked as drawn and the records of 3, 4 and 5 are saved below.
        for (OvGraphics::OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
          uint32_t corner[3];
          it.getCurrent(corner[0], corner[1], corner[2]);
          for (uint32_t v : corner)
            if (v < nbVertices)
              drawn[v] = true;
        }
        // Whole records are saved, not just the normals, so a vertex gets back all its attributes
        // byte for byte.
        const uint32_t size = shared->getVertexSize();
        for (uint32_t v = 0; v < nbVertices; ++v)
          if (!drawn[v])
            if (const unsigned char* record = shared->getVertex(v))
              others.emplace_back(v, std::vector<unsigned char>(record, record + size));
      }
      OvGraphics::OvPrimitiveBuilder builder(OvGraphics::OvPrimitiveBuilder::eTess);
      if (builder.begin(&primitive, OvGraphics::OvPrimitiveBuilder::cAll)) {
        builder.computeVerticesNormal();
        builder.end();
      }
      // A saved record is raw bytes tied to a vertex number and a layout. It may go back only into
      // the same buffer with the same format and count; elsewhere it would overwrite unrelated
      // data.
      if (!others.empty() && primitive.getNbVertexBuffers() > 0 && primitive.getVertexBuffer(0) == shared &&
          shared->getVertexFormat() == sharedFormat && shared->getNbVertices() == nbVertices) {
        OvGraphics::OvVertexBuffer* buffer = primitive.editVertexBuffer(0);
        for (const auto& other : others)
          buffer->setVertices(other.first, other.second.data(), 1);
      }
      // This is reached as well when begin fails: the mesh route is not tried after the route in
      // place was chosen.
      return nullptr;
    }
  }
  std::unique_ptr<OvGraphics::OvMesh_<float>> mesh(OvGraphics::createMesh(&primitive));
  if (mesh == nullptr) {
    OvFoundation::OvException::create("[Generate Normal Visitor] unable to generate mesh with primitive");
    return nullptr;
  }
  // Forced regeneration replaces the normals the primitive had.
  mesh->containsNormals(false);
  // Normals and their indices are emptied together and before computeBuffers, so that no index is
  // left pointing at a normal that is gone.
  mesh->setNormals({});
  mesh->setNormalsIndices({});
  mesh->setGenerateNormals(true);
  mesh->setCreaseAngle(mCreaseAngle);
  mesh->computeBuffers();
  return OvGraphics::createPrimitive(*mesh, nullptr, nullptr, 0xFFFFFFFFu, true);
}
