#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvBillboardModifier.h"
#include "SceneGraphPackage/OvBoxLODModifier.h"
#include "SceneGraphPackage/OvDepthOffsetModifier.h"
#include "SceneGraphPackage/OvEBFCModifier.h"
#include "ScenePassPackage/OvFixedSizeModifier.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

// With OV_SCENEGRAPH_CORPUS set to a folder, the object file of a group holding shapes with a
// billboard, a depth-offset and a fixed-size modifier chain is written there, in K3 text and
// binary, as seeds of the scene-graph stream fuzz target.
TEST(OvSceneGraphSeeds, WritesTheShapeModifierSeedFilesWhenAsked)
{
  const char* folder = std::getenv("OV_SCENEGRAPH_CORPUS");
  if (folder == nullptr)
    GTEST_SKIP() << "OV_SCENEGRAPH_CORPUS is not set";
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  auto shapeWith = [&](OvScene::OvShapeModifier* modifier) {
    OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
    group->insertChild(shape, ~0u);
    shape->editShapeModifier().connectModifier(modifier, 0);
  };
  OvScene::OvBillboardModifier* billboard = new OvScene::OvBillboardModifier;
  billboard->setAxisOfRotation(OvScene::OvBillboardModifier::eAxisZ);
  shapeWith(billboard);
  shapeWith(new OvScene::OvDepthOffsetModifier(0.5f));
  OvScene::OvFixedSizeModifier* fixedSize = new OvScene::OvFixedSizeModifier(true);
  fixedSize->setFixedSizeDistance(20.0);
  fixedSize->setIgnoreViewSize(true);
  fixedSize->setAdjustScale(2.0);
  // A chain: the fixed-size modifier above a billboard.
  fixedSize->connectModifier(new OvScene::OvBillboardModifier, 0);
  shapeWith(fixedSize);
  const std::string name = std::string(folder) + "/shape-modifiers";
  std::ofstream(name + ".k3a", std::ios::binary)
      << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(group);
  std::ofstream(name + ".k3b", std::ios::binary)
      << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(group);
  group->destroy(true);
}

// With OV_SCENEGRAPH_CORPUS set, the object file of a group holding three shapes of two
// triangles ("P3f" positions, 16-bit indices, one triangle range): one under an EBFC modifier,
// one under a box-LOD modifier, one under an EBFC modifier above a box-LOD modifier.
TEST(OvSceneGraphSeeds, WritesTheCullingModifierSeedFilesWhenAsked)
{
  const char* folder = std::getenv("OV_SCENEGRAPH_CORPUS");
  if (folder == nullptr)
    GTEST_SKIP() << "OV_SCENEGRAPH_CORPUS is not set";
  // Each shape its own geometry: the seeds hold no reference from one shape to another's.
  auto makeGeometry = []() {
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    OvGraphics::OvVertexBuffer* vertices =
        OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3f"), 0, true);
    vertices->addVertices(positions, 4);
    OvGraphics::OvIndexBuffer* indices = OvGraphics::OvIndexBuffer::create(OvFoundation::UInt16, 0, true);
    for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
      indices->addIndex(index);
    OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
    ranges->insertPolygonIndexRange(OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eTriangles, 0, 6),
                                    ~0u);
    OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
    primitive->setVertexBuffer(vertices);
    primitive->setIndexBuffer(indices);
    primitive->setPolygonBuffer(ranges);
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(primitive, 0);
    return geometry;
  };

  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  auto shapeWith = [&](OvScene::OvShapeModifier* modifier) {
    OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
    shape->setGeometry(makeGeometry());
    group->insertChild(shape, ~0u);
    shape->editShapeModifier().connectModifier(modifier, 0);
  };
  shapeWith(new OvScene::OvEBFCModifier);
  shapeWith(new OvScene::OvBoxLODModifier);
  OvScene::OvEBFCModifier* ebfc = new OvScene::OvEBFCModifier;
  ebfc->connectModifier(new OvScene::OvBoxLODModifier, 0);
  shapeWith(ebfc);
  const std::string name = std::string(folder) + "/culling-modifiers";
  std::ofstream(name + ".k3a", std::ios::binary)
      << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(group);
  std::ofstream(name + ".k3b", std::ios::binary)
      << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(group);
  group->destroy(true);
}
