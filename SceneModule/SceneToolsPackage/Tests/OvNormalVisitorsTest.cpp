/*
 * Exercises three scene visitors that rework primitives and shapes: one generates normals, one
 * adds a tangent space, and one gives shapes without normals another shader. Each test builds
 * small primitives with known faces, hangs them in shape nodes, runs the visitor through walk()
 * and reads the result back with hasSemantic, normalOf, cornersOf or expectFiniteAttributes. A
 * visitor may put a new primitive in the geometry, so after a walk the tests fetch the primitive
 * from the shape again. The graphics environment is registered during static initialisation, and
 * each test ends its own graph with destroy(true).
 */
#include "SceneToolsPackage/OvGenerateNormalsVisitor.h"
#include "SceneToolsPackage/OvGenerateTangentSpaceVisitor.h"
#include "SceneToolsPackage/OvNormalMissingShaderVisitor.h"

#include "SceneToolsPackage/OvOptimizerAction.h"
#include "SceneToolsPackage/Tests/OvSceneToolsTestSupport.h"

#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "MeshToolsPackage/OvTangentSpace.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "SceneGraphPackage/OvGroupNode.h"

#include "MathPackage/OvColor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvNormalVisitorsTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvGraphics::OvAttributeFormat;

::testing::Environment* const gNormalsEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Two triangles of the unit square in the plane z = 0 (normal +z), indices of the given type;
// normals, when the format has them, point along +x.
OvGraphics::OvPrimitive*
square(const std::string& format, OvFoundation::OvBaseType indexType = OvFoundation::UInt32,
       OvGraphics::OvPolygonIndexRange::OvPolygonType type = OvGraphics::OvPolygonIndexRange::eTriangles)
{
  // The corners run counter-clockwise seen from +z: (1,0,0) x (1,1,0) = (0,0,1). The stored
  // normals along +x lie in the plane of the square, so a kept normal cannot be mistaken for a
  // rebuilt one.
  const std::vector<ToolVec> corners = {ToolVec(0, 0, 0), ToolVec(1, 0, 0), ToolVec(1, 1, 0), ToolVec(0, 1, 0)};
  return makeIndexedPrimitive(
      format, corners, {0, 1, 2, 0, 2, 3},
      [&](const OvGraphics::OvVertexFormat& f, unsigned char* record, unsigned v) {
        // Both writes are made for every format, "P3f" included, so the tests count on
        // writeAttribute leaving a record alone when its format lacks the attribute.
        writeAttribute(f, record, OvAttributeFormat::eNormal, {1, 0, 0});
        writeAttribute(f, record, OvAttributeFormat::eTextureCoord0, {corners[v].x, corners[v].y});
      },
      indexType, type);
}

// Looks through all the vertex buffers, so an attribute held in a second buffer counts as well.
// Names are compared as whole words and with their case, so a longer name that merely contains the
// wanted one does not match.
bool hasSemantic(const OvGraphics::OvPrimitive& primitive, const std::string& semantic)
{
  for (unsigned i = 0; i < primitive.getNbVertexBuffers(); ++i) {
    // The semantics come as one string of names parted by blanks, which the stream splits.
    std::istringstream names(primitive.getVertexBuffer(i)->getVertexAttributeSemanticAsString());
    std::string name;
    while (names >> name)
      if (name == semantic)
        return true;
  }
  return false;
}

// The normal of vertex v of buffer 0, through the "Normal" array.
ToolVec normalOf(const OvGraphics::OvPrimitive& primitive, unsigned v)
{
  // Only buffer 0 is read: normals kept in another buffer are not found here, although hasSemantic
  // reports them.
  const OvGraphics::OvVertexBuffer* buffer = primitive.getVertexBuffer(0);
  const OvGraphics::OvAttributeArray* normals = buffer->getAttributeArrayBySemantic(
      OvGraphics::OvVertexAttributeSemanticManager::get()->addOrRetrieveSemantic("Normal"));
  // Without normals a default vector comes back and nothing fails, so a test that depends on the
  // normals has to check for them itself. The points case below gets this value and does not use
  // it.
  if (normals == nullptr)
    return ToolVec();
  const OvGraphics::OvAttributeArray::OvIterator it = normals->getIterator(v);
  return ToolVec(it.getFloat(0), it.getFloat(1), it.getFloat(2));
}

// Uses the optimizer action rather than a plain node action, so a visitor with an end step gets it
// once the walk is over.
void walk(OvNodeVisitor& visitor, OvNodeInterface* root)
{
  OvOptimizerAction().apply(visitor, root);
}

TEST(OvGenerateNormalsVisitorTest, GivesNormalsToThePrimitivesThatLackThem)
{
  // Pi/2 in single precision. In the cases below a forced rebuild stays in place only with this
  // crease angle and 32-bit indices together; changing either one gives a new primitive.
  const float halfPi = 1.5707964f;
  struct Case
  {
    const char* name;
    std::string format;
    OvFoundation::OvBaseType indexType;
    OvGraphics::OvPolygonIndexRange::OvPolygonType type;
    float crease;
    bool force;
    // The primitive stays the one at its index; its normals become +z.
    bool samePrimitive, normalsAlongZ;
  } const cases[] = {
      {"normals present: kept", "P3fNf", OvFoundation::UInt32, OvGraphics::OvPolygonIndexRange::eTriangles, 0.0f, false,
       true, false},
      {"points get none", "P3f", OvFoundation::UInt32, OvGraphics::OvPolygonIndexRange::ePoints, 0.0f, true, true,
       false},
      {"no normals: a new primitive", "P3f", OvFoundation::UInt32, OvGraphics::OvPolygonIndexRange::eTriangles, 0.0f,
       false, false, true},
      {"forced, crease pi/2, 32-bit indices: in place", "P3fNf", OvFoundation::UInt32,
       OvGraphics::OvPolygonIndexRange::eTriangles, halfPi, true, true, true},
      {"forced, crease pi/2, 16-bit indices: a new primitive", "P3fNf", OvFoundation::UInt16,
       OvGraphics::OvPolygonIndexRange::eTriangles, halfPi, true, false, true},
      {"forced, another crease angle: a new primitive", "P3fNf", OvFoundation::UInt32,
       OvGraphics::OvPolygonIndexRange::eTriangles, 0.5f, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tested primitive stands second, behind one that has normals already. A replacement
    // therefore has to land at index 1, and one put at the front or appended would show in the
    // checks after the walk.
    OvGraphics::OvPrimitive* other = square("P3fNf");
    OvGraphics::OvPrimitive* primitive = square(c.format, c.indexType, c.type);
    ASSERT_NE(nullptr, primitive);
    OvShapeNode* shape = makeToolShape({other, primitive});
    OvGenerateNormalsVisitor visitor;
    visitor.setCreaseAngle(c.crease);
    visitor.setForceRegeneration(c.force);
    // The walk is made by the clone, not by the visitor that was set up, so a setting lost in
    // cloning would show in the geometry as well as in the two getters.
    std::unique_ptr<OvGenerateNormalsVisitor> copy(visitor.clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(c.crease, copy->getCreaseAngle());
    EXPECT_EQ(c.force, copy->isForcingRegeneration());
    walk(*copy, shape);
    // Fetched after the walk, since the geometry may hold another primitive by now. The old
    // pointer serves only for the comparison of addresses.
    const OvGraphics::OvPrimitive* now = shape->getGeometry()->getPrimitive(1);
    ASSERT_EQ(2u, shape->getGeometry()->getNbPrimitives());
    EXPECT_EQ(c.samePrimitive, now == primitive);
    // Vertex 0 stands for the whole square, as its two triangles lie in one plane. The sign of z
    // is left open here; the test of the folded roof checks which side normals face.
    const ToolVec n = normalOf(*now, 0);
    if (c.normalsAlongZ)
      EXPECT_NEAR(1.0, std::fabs(n.z), 1e-6) << n.x << " " << n.y << " " << n.z;
    else if (c.format == "P3fNf")
      EXPECT_EQ(ToolVec(1, 0, 0), n) << "unchanged";
    else
      EXPECT_FALSE(hasSemantic(*now, "Normal"));
    shape->destroy(true);
  }
}

// A corner of a generated primitive: its position, texture coordinates and normal.
struct OvCorner
{
  ToolVec position, texture, normal;
};

// Unfolds the indices into three full corners per triangle, so the checks do not depend on how a
// visitor numbered, split or reordered the vertices. Positions, texture coordinates and normals
// are all taken from buffer 0.
std::vector<std::array<OvCorner, 3>> cornersOf(const OvGraphics::OvPrimitive& primitive)
{
  std::vector<std::array<OvCorner, 3>> triangles;
  const OvGraphics::OvVertexBuffer* buffer = primitive.getVertexBuffer(0);
  const OvGraphics::OvVertexFormat& format = *buffer->getVertexFormat();
  // The iterator gives the three vertex indices of one triangle at a time, and their order carries
  // the side the triangle turns to.
  for (OvGraphics::OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
    uint32_t index[3];
    it.getCurrent(index[0], index[1], index[2]);
    std::array<OvCorner, 3> triangle;
    for (unsigned k = 0; k < 3; ++k) {
      const unsigned char* record = buffer->getVertex(index[k]);
      for (unsigned c = 0; c < 3; ++c) {
        triangle[k].position[c] = readAttribute(format, record, OvAttributeFormat::ePosition, c);
        // "T02f" holds two values, so the third component is filled with 0. Tests whose format has
        // no texture coordinates do not look at this member.
        triangle[k].texture[c] = c < 2 ? readAttribute(format, record, OvAttributeFormat::eTextureCoord0, c) : 0.0;
      }
      triangle[k].normal = normalOf(primitive, index[k]);
    }
    triangles.push_back(triangle);
  }
  return triangles;
}

// Each triangle read back is its own reference: its face normal is computed from its corner
// positions and compared with the stored normals, so no vertex numbering is assumed.
TEST(OvGenerateNormalsVisitorTest, GeneratedNormalsFaceTheWayTheTrianglesTurnAndKeepTheirAttributes)
{
  // A roof of two faces folded by 30 degrees along the ridge x = 1, its ridge vertices shared by
  // both faces, and a triangle of no area that shares a vertex with each face. Texture
  // coordinates follow x and y.
  const double lift = std::tan(M_PI / 12.0);
  // The lift is tan(15 degrees), about 0.268, so one face rises by 15 degrees up to x = 1 and the
  // other falls by as much. Their normals stand 30 degrees apart, about 0.52 radians, which lies
  // between the two crease angles used below, 0.1 and pi/2.
  const std::vector<ToolVec> corners = {ToolVec(0, 0, 0), ToolVec(1, 0, lift), ToolVec(1, 1, lift), ToolVec(0, 1, 0),
                                        ToolVec(2, 0, 0), ToolVec(2, 1, 0),    ToolVec(0.5, 0.5, 0)};
  // Two triangles for each side of the roof, all turned towards +z, with the edge from 1 to 2 as
  // the ridge. The fifth triangle names vertex 6 twice and so has no area.
  const std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2, 0, 6, 6};
  const float halfPi = 1.5707964f;
  const struct
  {
    const char* name;
    std::string format;
    OvFoundation::OvBaseType indexType;
    // In radians. The fold of 0.52 is smoothed with 1.57 and stays sharp with 0.1.
    float crease;
    bool force;
    // The ridge is smoothed: its normals lean between the two faces.
    bool smooth;
    // Texture coordinates in a second vertex buffer rather than beside the positions.
    bool coordinatesApart;
  } cases[] = {
      {"no normals, crease pi/2, 32-bit indices: through a mesh", "P3fT02f", OvFoundation::UInt32, halfPi, false, true,
       false},
      {"no normals, crease pi/2, 16-bit indices: through a mesh", "P3fT02f", OvFoundation::UInt16, halfPi, false, true,
       false},
      {"no normals, crease 0.1: through a mesh", "P3fT02f", OvFoundation::UInt32, 0.1f, false, false, false},
      {"normals rebuilt in place, crease pi/2", "P3fNfT02f", OvFoundation::UInt32, halfPi, true, true, false},
      {"no normals, texture coordinates in a buffer of their own: through a mesh", "P3f", OvFoundation::UInt32, halfPi,
       false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGraphics::OvPrimitive* primitive = makeIndexedPrimitive(
        c.format, corners, indices,
        [&](const OvGraphics::OvVertexFormat& f, unsigned char* record, unsigned v) {
          // Only texture coordinates are filled. In the format that has normals they are left
          // unset, so the unit normals found later must come from the visitor.
          writeAttribute(f, record, OvAttributeFormat::eTextureCoord0, {corners[v].x, corners[v].y});
        },
        c.indexType);
    // The second buffer has one record per position, in the same order, because one index
    // addresses both buffers. Since cornersOf reads buffer 0 alone, the generated primitive must
    // hold these coordinates beside its positions.
    if (c.coordinatesApart) {
      std::vector<float> coordinates;
      for (const ToolVec& corner : corners)
        coordinates.insert(coordinates.end(), {float(corner.x), float(corner.y)});
      OvGraphics::OvVertexBuffer* apart = OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("T02f"),
                                                                             uint32_t(corners.size()), true);
      ASSERT_TRUE(apart->setVertices(0, coordinates.data(), uint32_t(corners.size())));
      primitive->insertVertexBuffer(apart, 1);
    }
    OvShapeNode* shape = makeToolShape({primitive});
    OvGenerateNormalsVisitor visitor;
    visitor.setCreaseAngle(c.crease);
    visitor.setForceRegeneration(c.force);
    walk(visitor, shape);
    const OvGraphics::OvPrimitive& now = *shape->getGeometry()->getPrimitive(0);
    // Must hold before cornersOf is used, as normalOf would otherwise hand back default vectors.
    ASSERT_TRUE(hasSemantic(now, "Normal"));
    unsigned faces = 0;
    for (const std::array<OvCorner, 3>& t : cornersOf(now)) {
      const ToolVec face = (t[1].position - t[0].position).cross(t[2].position - t[0].position);
      // A triangle of no area has no side to compare with, and dividing by its length would give
      // NaN. The real faces measure about 1.04 here, far above the limit.
      if (face.getLength() < 1e-9)
        continue;
      ++faces;
      const ToolVec unit = face / face.getLength();
      for (const OvCorner& corner : t) {
        const ToolVec& n = corner.normal;
        ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
        EXPECT_NEAR(n.getLength(), 1.0, 1e-4) << "a unit normal";
        // A normal on the wrong side gives a negative product. The limit leaves room for
        // smoothing: an upright normal on the ridge gives cos(15 degrees), about 0.966, with
        // either face.
        EXPECT_GT(n.dot(unit), 0.5) << "the normal faces the side the triangle turns to";
        // The ridge is recognised by position, as a vertex there may have been split or
        // renumbered.
        const bool onRidge = std::fabs(corner.position.x - 1.0) < 1e-6;
        // A face's own normal has z = 0.966 and fails the limit of 0.98, while an even blend of
        // both faces gives 1. Where one triangle of the left face meets two of the right, counting
        // each once still gives about 0.996.
        if (onRidge && c.smooth)
          EXPECT_GT(n.z, 0.98) << "smoothed across the ridge, between the faces tilted by 15 degrees each";
        else
          EXPECT_NEAR(n.dot(unit), 1.0, 1e-4) << "the face's own normal";
        // The coordinates were filled from x and y of the same corner, so a value moved to another
        // vertex no longer matches its position.
        EXPECT_NEAR(corner.texture.x, corner.position.x, 1e-6) << "texture coordinates stay with their vertex";
        EXPECT_NEAR(corner.texture.y, corner.position.y, 1e-6);
      }
      // The checks above measure normals against the turning of the triangle, so a triangle
      // flipped together with its normals would pass them. This one catches it: z would be -0.966
      // instead of 0.966.
      EXPECT_GT(unit.z, 0.9) << "the faces keep their turning";
    }
    // Guards against lost triangles and against an empty primitive, for which the loop would check
    // nothing.
    EXPECT_EQ(faces, 4u);
    shape->destroy(true);
  }
}

// Every component of every attribute of the primitive's vertex buffers.
void expectFiniteAttributes(const OvGraphics::OvPrimitive& primitive)
{
  // Goes over whole buffers rather than over the indices, so vertices that no triangle uses are
  // checked too.
  for (unsigned b = 0; b < primitive.getNbVertexBuffers(); ++b) {
    const OvGraphics::OvVertexBuffer& buffer = *primitive.getVertexBuffer(b);
    const OvGraphics::OvVertexFormat& format = *buffer.getVertexFormat();
    for (unsigned a = 0; a < format.getNbAttributes(); ++a) {
      const OvGraphics::OvAttributeFormat& attribute = format.getAttribute(a);
      for (uint32_t v = 0; v < buffer.getNbVertices(); ++v)
        for (unsigned c = 0; c < attribute.getNbValues(); ++c)
          EXPECT_TRUE(std::isfinite(readAttribute(format, buffer.getVertex(v), attribute.getAttributeType(), c)))
              << "buffer " << b << " attribute " << attribute.getFormatName() << " vertex " << v << " component " << c;
    }
  }
}

// Triangles of no area: corners in one place, on one line, or texture coordinates that do not
// span the face. Normals and tangents computed from them are numbers, never NaN.
TEST(OvNormalAndTangentVisitorsTest, TrianglesOfNoAreaGiveNoNaN)
{
  const float halfPi = 1.5707964f;
  const struct
  {
    const char* name;
    std::vector<ToolVec> corners;
    std::vector<uint32_t> indices;
    // A tangent follows from how texture coordinates change across the face. With equal
    // coordinates those changes are all 0, so the usual division by their determinant has nothing
    // to divide by even though the face itself has an area.
    bool sameTexture; // every corner at the same texture coordinates
  } shapes[] = {
      {"one corner thrice", {ToolVec(1, 1, 1)}, {0, 0, 0}, false},
      {"three corners in one place", {ToolVec(1, 1, 1), ToolVec(1, 1, 1), ToolVec(1, 1, 1)}, {0, 1, 2}, false},
      {"three corners on a line", {ToolVec(0, 0, 0), ToolVec(1, 1, 1), ToolVec(2, 2, 2)}, {0, 1, 2}, false},
      {"a face beside a point",
       {ToolVec(0, 0, 0), ToolVec(1, 0, 0), ToolVec(0, 1, 0), ToolVec(3, 3, 3)},
       {0, 1, 2, 3, 3, 3},
       false},
      {"a face of one texture coordinate", {ToolVec(0, 0, 0), ToolVec(1, 0, 0), ToolVec(0, 1, 0)}, {0, 1, 2}, true},
  };
  // The two paths of the normals visitor, in place and through a mesh, the latter with a smoothing
  // and with a sharp crease angle.
  const struct
  {
    const char* name;
    std::string format;
    OvFoundation::OvBaseType indexType;
    float crease;
  } ways[] = {
      {"in place", "P3fNfT02f", OvFoundation::UInt32, halfPi},
      {"through a mesh, pi/2", "P3fT02f", OvFoundation::UInt16, halfPi},
      {"through a mesh, 0.1", "P3fT02f", OvFoundation::UInt32, 0.1f},
  };
  for (const auto& s : shapes)
    for (const auto& w : ways) {
      SCOPED_TRACE(::testing::Message() << s.name << ", " << w.name);
      OvGraphics::OvPrimitive* primitive = makeIndexedPrimitive(
          w.format, s.corners, s.indices,
          [&](const OvGraphics::OvVertexFormat& f, unsigned char* record, unsigned v) {
            // On the corners in a line this gives the coordinates (0,0), (1,1) and (2,2), whose
            // determinant 1*2 - 1*2 is 0 as well.
            const ToolVec& p = s.sameTexture ? s.corners[0] : s.corners[v];
            writeAttribute(f, record, OvAttributeFormat::eTextureCoord0, {p.x, p.y});
            // The normals start out as proper numbers, so a NaN found after the walk was made by a
            // visitor and not by the set-up.
            writeAttribute(f, record, OvAttributeFormat::eNormal, {0, 0, 1});
          },
          w.indexType);
      OvShapeNode* shape = makeToolShape({primitive});
      OvGenerateNormalsVisitor normals;
      normals.setCreaseAngle(w.crease);
      normals.setForceRegeneration(true);
      walk(normals, shape);
      // The primitive has to stay in the geometry even when none of its triangles has an area; the
      // checks below read it at index 0.
      ASSERT_EQ(1u, shape->getGeometry()->getNbPrimitives());
      {
        // The inner blocks end each trace with its check, so a failure names the step that
        // produced the bad value.
        SCOPED_TRACE("normals");
        expectFiniteAttributes(*shape->getGeometry()->getPrimitive(0));
      }
      // Has to follow the normals: in the "P3fT02f" cases the primitive has none before the first
      // walk.
      OvGenerateTangentSpaceVisitor tangents;
      walk(tangents, shape);
      {
        SCOPED_TRACE("tangents");
        EXPECT_TRUE(hasSemantic(*shape->getGeometry()->getPrimitive(0), "Tangent"));
        expectFiniteAttributes(*shape->getGeometry()->getPrimitive(0));
      }
      shape->destroy(true);
    }
}

// Two primitives drawing two halves of one vertex buffer: the normals each one rebuilds stay
// with the vertices of its own half, whichever is rebuilt last.
TEST(OvGenerateNormalsVisitorTest, PrimitivesSharingAVertexBufferKeepEachOthersNormals)
{
  const float halfPi = 1.5707964f;
  for (const bool inPlace : {true, false}) {
    SCOPED_TRACE(inPlace ? "in place" : "through a mesh");
    // A square in z = 0 (vertices 0 to 3) and one in x = 0 (vertices 4 to 7).
    const std::vector<ToolVec> corners = {ToolVec(0, 0, 0), ToolVec(1, 0, 0), ToolVec(1, 1, 0), ToolVec(0, 1, 0),
                                          ToolVec(0, 0, 0), ToolVec(0, 1, 0), ToolVec(0, 1, 1), ToolVec(0, 0, 1)};
    // No fill function is given, so the normals hold nothing of use until the visitor has written
    // them.
    OvGraphics::OvPrimitive* flat = makeIndexedPrimitive("P3fNf", corners, {0, 1, 2, 0, 2, 3});
    OvGraphics::OvPrimitive* upright = makeIndexedPrimitive("P3fNf", corners, {4, 5, 6, 4, 6, 7});
    // Replaces the second primitive's buffer by the first one's, so both index the same eight
    // records. Vertices 0 and 4, and 3 and 5, lie in the same places, so normals joined by
    // position across the primitives would be wrong on both.
    upright->setVertexBuffer(flat->editVertexBuffer(0));
    OvShapeNode* shape = makeToolShape({flat, upright});
    OvGenerateNormalsVisitor visitor;
    visitor.setForceRegeneration(true);
    // The crease angle only picks the path here. Each square is flat, so both angles must give the
    // same normals.
    visitor.setCreaseAngle(inPlace ? halfPi : 0.5f);
    walk(visitor, shape);
    const ToolVec expected[2] = {ToolVec(0, 0, 1), ToolVec(1, 0, 0)};
    // Both primitives are checked after the whole walk, so a rebuild of the second that overwrote
    // the first one's normals would be seen.
    for (unsigned p = 0; p < 2; ++p) {
      const OvGraphics::OvPrimitive& primitive = *shape->getGeometry()->getPrimitive(p);
      for (const std::array<OvCorner, 3>& t : cornersOf(primitive))
        for (const OvCorner& corner : t)
          EXPECT_LT((corner.normal - expected[p]).getLength(), 1e-5)
              << "primitive " << p << " at (" << corner.position.x << ", " << corner.position.y << ", "
              << corner.position.z << ") lit along (" << corner.normal.x << ", " << corner.normal.y << ", "
              << corner.normal.z << ")";
    }
    shape->destroy(true);
  }
}

TEST(OvGenerateNormalsVisitorTest, NormalsInAnyVertexBufferCount)
{
  OvGraphics::OvPrimitive* primitive = square("P3f");
  // One record for each of the square's four vertices. The values are never written, as the
  // visitor only has to notice that normals are there.
  OvGraphics::OvVertexBuffer* normals =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("Nf"), 4, true);
  ASSERT_NE(nullptr, normals);
  primitive->insertVertexBuffer(normals, 1);
  ASSERT_TRUE(hasSemantic(*primitive, "Normal"));
  OvShapeNode* shape = makeToolShape({primitive});
  OvGenerateNormalsVisitor visitor;
  walk(visitor, shape);
  // With regeneration not asked for, normals in buffer 1 are enough for the primitive to be kept,
  // and no second set is added.
  EXPECT_EQ(primitive, shape->getGeometry()->getPrimitive(0));
  EXPECT_EQ(2u, primitive->getNbVertexBuffers());
  shape->destroy(true);
}

TEST(OvGenerateNormalsVisitorTest, APrimitiveWithoutAMeshIsReportedAndKept)
{
  // Compared as a whole with what was reported, so it has to match the visitor's message letter
  // for letter.
  const std::string unable = "[Generate Normal Visitor] unable to generate mesh with primitive";
  struct Case
  {
    const char* name;
    std::function<void(OvGraphics::OvPrimitive&)> damage;
    std::vector<std::string> reports;
  };
  // The square has six indices and four vertices, so position 5 is the last index and 9 lies past
  // vertex 3. That case reports twice, the mesh builder first and then the visitor, and the order
  // counts in the comparison.
  const Case cases[] = {
      {"no index buffer", [](OvGraphics::OvPrimitive& p) { p.setIndexBuffer(nullptr); }, {unable}},
      {"an index past the vertices",
       [](OvGraphics::OvPrimitive& p) { p.editIndexBuffer()->setIndex(5, 9); },
       {"OvGraphics::createMesh : An index names a vertex the primitive does not hold.", unable}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A collector for each case, so that the messages of one are not counted in the next.
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(8);
    // Sixteen-bit indices take the way through a mesh.
    OvGraphics::OvPrimitive* primitive = square("P3f", OvFoundation::UInt16);
    c.damage(*primitive);
    OvGraphics::OvPrimitive* fine = square("P3f");
    OvShapeNode* shape = makeToolShape({primitive, fine});
    OvGenerateNormalsVisitor visitor;
    walk(visitor, shape);
    EXPECT_EQ(c.reports, reports.take());
    EXPECT_EQ(primitive, shape->getGeometry()->getPrimitive(0));
    EXPECT_NE(fine, shape->getGeometry()->getPrimitive(1)) << "the walk goes on with the next primitive";
    shape->destroy(true);
  }
}

TEST(OvGenerateTangentSpaceVisitorTest, GivesEachPrimitiveItsTangentSpaceOnce)
{
  OvGroupNode* root = OvGroupNode::create();
  OvShapeNode* first = makeToolShape({square("P3fNfT02f"), square("P3fNfT02f")});
  OvShapeNode* second = OvShapeNode::create();
  // The two shapes hold one geometry, so a single walk meets its primitives twice, and the second
  // meeting has to find the tangents of the first.
  second->setGeometry(first->getGeometry());
  root->insertChild(first, ~0u);
  root->insertChild(second, ~0u);
  // A primitive that lists a tangent already is left alone.
  OvGraphics::OvPrimitive* done = square("P3fNfT02f");
  ASSERT_TRUE(OvGraphics::generateTangentSpace(*done, 0));
  // Taken after the tangents were made by hand and before the walk. The checks rest on a buffer's
  // version changing when its content is edited, so an equal version means that nothing was
  // written.
  const uint32_t doneVersion = done->getVertexBuffer(0)->getVersion();
  const OvGraphics::OvVertexFormat* doneFormat = done->getVertexBuffer(0)->getVertexFormat();
  root->insertChild(makeToolShape({done}), ~0u);

  OvGenerateTangentSpaceVisitor visitor;
  walk(visitor, root);
  for (unsigned p = 0; p < 2; ++p) {
    const OvGraphics::OvPrimitive* primitive = first->getGeometry()->getPrimitive(p);
    EXPECT_TRUE(hasSemantic(*primitive, "Tangent"));
    EXPECT_TRUE(hasSemantic(*primitive, "Binormal"));
    // The geometry is still shared: the visitor must not part the two shapes by giving one a copy.
    EXPECT_EQ(first->getGeometry(), second->getGeometry());
  }
  EXPECT_EQ(doneFormat, done->getVertexBuffer(0)->getVertexFormat());
  EXPECT_EQ(doneVersion, done->getVertexBuffer(0)->getVersion());
  // Applied again, it finds the tangents and changes nothing.
  const uint32_t version = first->getGeometry()->getPrimitive(0)->getVertexBuffer(0)->getVersion();
  walk(visitor, root);
  EXPECT_EQ(version, first->getGeometry()->getPrimitive(0)->getVertexBuffer(0)->getVersion());
  root->destroy(true);
}

// Two primitives drawing two halves of one vertex buffer each get the tangents of their own
// faces: the tangent space of the first does not stand for the second's.
TEST(OvGenerateTangentSpaceVisitorTest, PrimitivesSharingAVertexBufferGetTangentsOfTheirOwnFaces)
{
  // A square in z = 0 (vertices 0 to 3) and one in x = 0 (vertices 4 to 7); texture
  // coordinates follow x and y on the first, y and z on the second.
  const std::vector<ToolVec> corners = {ToolVec(0, 0, 0), ToolVec(1, 0, 0), ToolVec(1, 1, 0), ToolVec(0, 1, 0),
                                        ToolVec(0, 0, 0), ToolVec(0, 1, 0), ToolVec(0, 1, 1), ToolVec(0, 0, 1)};
  // One fill serves both primitives and writes all eight vertices by their number, so the shared
  // buffer holds the right data for either half.
  const auto fill = [&](const OvGraphics::OvVertexFormat& f, unsigned char* record, unsigned v) {
    const ToolVec& p = corners[v];
    // The vectors are spelled out because the conditional operator cannot choose between two bare
    // brace lists.
    writeAttribute(f, record, OvAttributeFormat::eNormal,
                   v < 4 ? std::vector<double>{0, 0, 1} : std::vector<double>{1, 0, 0});
    writeAttribute(f, record, OvAttributeFormat::eTextureCoord0,
                   v < 4 ? std::vector<double>{p.x, p.y} : std::vector<double>{p.y, p.z});
  };
  OvGraphics::OvPrimitive* flat = makeIndexedPrimitive("P3fNfT02f", corners, {0, 1, 2, 0, 2, 3}, fill);
  OvGraphics::OvPrimitive* upright = makeIndexedPrimitive("P3fNfT02f", corners, {4, 5, 6, 4, 6, 7}, fill);
  upright->setVertexBuffer(flat->editVertexBuffer(0));
  OvShapeNode* shape = makeToolShape({flat, upright});
  OvGenerateTangentSpaceVisitor visitor;
  walk(visitor, shape);
  const int32_t tangentSemantic = OvGraphics::OvVertexAttributeSemanticManager::get()->addOrRetrieveSemantic("Tangent");
  // The tangent points where the first texture coordinate grows: along x on the flat square, along
  // y on the upright one.
  const ToolVec expected[2] = {ToolVec(1, 0, 0), ToolVec(0, 1, 0)};
  for (unsigned p = 0; p < 2; ++p) {
    const OvGraphics::OvPrimitive& primitive = *shape->getGeometry()->getPrimitive(p);
    ASSERT_TRUE(hasSemantic(primitive, "Tangent")) << "primitive " << p;
    const OvGraphics::OvAttributeArray* tangents = nullptr;
    // The tangents may stand in any buffer of the primitive, so the search goes on until one has
    // them.
    for (unsigned b = 0; b < primitive.getNbVertexBuffers() && tangents == nullptr; ++b)
      tangents = primitive.getVertexBuffer(b)->getAttributeArrayBySemantic(tangentSemantic);
    ASSERT_NE(tangents, nullptr);
    for (OvGraphics::OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
      uint32_t index[3];
      it.getCurrent(index[0], index[1], index[2]);
      for (uint32_t v : index) {
        const OvGraphics::OvAttributeArray::OvIterator t = tangents->getIterator(v);
        const ToolVec tangent(t.getFloat(0), t.getFloat(1), t.getFloat(2));
        EXPECT_LT((tangent - expected[p]).getLength(), 1e-4)
            << "primitive " << p << " vertex " << v << ": (" << tangent.x << ", " << tangent.y << ", " << tangent.z
            << ")";
      }
    }
  }
  shape->destroy(true);
}

TEST(OvNormalMissingShaderVisitorTest, LightsShapesWithoutNormalsByTheAmbientColour)
{
  OvGroupNode* root = OvGroupNode::create();
  OvShapeNode* shaded = makeToolShape({square("P3f"), square("P3f")});
  OvGraphics::OvShader* original = OvGraphics::OvShader::create();
  // Held here too: the source shader ends once the shape holds its clone.
  const OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvMaterial> material(OvGraphics::OvMaterial::create());
  material->setDiffuseRGB(OvFoundation::OvColor(0.5f, 0.5f, 0.5f, 1.0f));
  original->setMaterial(material.get());
  shaded->setShader(original);
  // Has no shader at all, so the visitor has nothing to clone and gives it the shader it shares
  // among such shapes.
  OvShapeNode* bare = makeToolShape({square("P3f")});
  // One primitive with normals and one without: a single primitive lacking them is enough for the
  // shape to be changed.
  OvShapeNode* alsoBare = makeToolShape({square("P3fNf"), square("P3f")});
  OvShapeNode* lit = makeToolShape({square("P3fNf")});
  OvGraphics::OvShader* litShader = OvGraphics::OvShader::create();
  lit->setShader(litShader);
  for (OvShapeNode* shape : {shaded, bare, alsoBare, lit})
    root->insertChild(shape, ~0u);

  OvNormalMissingShaderVisitor visitor;
  walk(visitor, root);
  // The shapes changed are shaded, bare and alsoBare. The first has two primitives without normals
  // and still counts once.
  EXPECT_EQ(3u, visitor.getNbModifiedNode()) << "one per changed shape";
  ASSERT_NE(nullptr, shaded->getShader());
  EXPECT_NE(original, shaded->getShader()) << "a changed clone";
  const OvGraphics::OvMaterial* changed = shaded->getShader()->getMaterial();
  ASSERT_NE(nullptr, changed);
  // The alpha is taken from the changed material itself, so these three checks bind red, green and
  // blue only.
  EXPECT_EQ(OvFoundation::OvColor(0, 0, 0, changed->getDiffuse().getAlpha()), changed->getDiffuse());
  EXPECT_EQ(OvFoundation::OvColor(0, 0, 0, changed->getSpecular().getAlpha()), changed->getSpecular());
  EXPECT_EQ(OvFoundation::OvColor(1, 1, 1, changed->getAmbient().getAlpha()), changed->getAmbient());
  // The diffuse of 0.5 set above differs from the 0 given to the clone, so a write through to the
  // source's material would show.
  EXPECT_EQ(0.5f, material->getDiffuse().getRed()) << "the source's material is untouched";
  EXPECT_EQ(visitor.getShader(), bare->getShader());
  EXPECT_EQ(visitor.getShader(), alsoBare->getShader()) << "one shared shader";
  EXPECT_EQ(litShader, lit->getShader());
  EXPECT_EQ(OvFoundation::eEnabled, visitor.getShader()->getMaterialActivation());
  visitor.resetCounter();
  EXPECT_EQ(0u, visitor.getNbModifiedNode());
  root->destroy(true);
}

} // namespace OvNormalVisitorsTestCases
