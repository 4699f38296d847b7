/*
 * Checks the conversion between meshes and primitives in both directions: createPrimitive flattens
 * a mesh into vertex, index and polygon buffers, createMesh reads such buffers back, and
 * convertPolygons maps one polygon set or range. The tests get their input from two helpers:
 * pointMesh builds a valid mesh with chosen attributes, and makePrimitive packs raw bytes into a
 * primitive, so that odd formats and damaged indices can be fed to createMesh. Messages raised on
 * the way are compared through reports(), which the shared fixture provides. The last test leaves
 * conversion aside and checks that the graphics utilities can be started and stopped repeatedly.
 */
#include "OvMeshToolsTestSupport.h"

#include "FontPackage/OvTextBatcherCommand.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "MeshPackage/OvMeshBox.h"
#include "MeshToolsPackage/OvMeshConversion.h"
#include "SceneTypesPackage/OvSceneLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvMeshConversionTestCases {

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;
using Testing::indicesOf;
using Testing::OvPrimitiveHolder;
typedef OvGraphics::OvMesh_<float> Mesh;
typedef OvAttributeFormat A;

// Adds nothing to the shared fixture; the separate name gives these cases a suite of their own.
// The inherited reports() returns the messages gathered since it was last called and then starts
// empty, so a test that expects a message has to read it before it can check that a later step is
// silent.
class OvMeshConversionTest : public Testing::OvMeshToolsTest
{
};

// Index buffers of any base type, as only a stream or a subclass can make them.
class OvAnyIndexBuffer : public OvIndexBuffer
{
public:
  // Gives a buffer whose index type is free, Float included. The format is set before initialize()
  // runs, and the caller hands the raw pointer on to a primitive.
  static OvIndexBuffer* create(OvFoundation::OvBaseType type)
  {
    OvAnyIndexBuffer* buffer = new OvAnyIndexBuffer;
    // The object is made with a plain new, so its object info is created here by hand, before the
    // buffer is set up.
    OvGraphicsObjectManager::createObjectInfo(*buffer);
    buffer->setIndexFormat(OvAttributeFormat(OvAttributeFormat::ePosition, type, 1, false));
    buffer->initialize();
    return buffer;
  }
};

// n distinct points drawn as points, with the attributes the mask names.
Mesh pointMesh(unsigned n, unsigned mask)
{
  // An attribute the mask leaves out gets neither values, indices nor its contains flag. With n =
  // 0 the loop does not run, so the division by n is never reached.
  Mesh mesh;
  std::vector<OvVec3<float>> points;
  std::vector<OvVec3<float>> normals;
  std::vector<OvVec2<float>> coordinates;
  std::vector<OvColor> colors;
  std::vector<uint32_t> indices;
  for (unsigned i = 0; i < n; ++i) {
    // The x coordinate alone keeps the points distinct, so flattening cannot merge two of them and
    // the vertex count stays n. The y coordinate repeats every seven points: point 2 is (2, 2, 0),
    // point 9 is (9, 2, 0).
    points.emplace_back(float(i), float(i % 7), 0.0f);
    normals.emplace_back(0.0f, 0.0f, 1.0f);
    coordinates.emplace_back(float(i) / n, 0.5f);
    colors.emplace_back(1.0f, 0.5f, 0.25f, 1.0f);
    // Vertex i uses entry i of each array, and the attributes share this one index list.
    indices.push_back(i);
  }
  mesh.setPoints(points);
  mesh.setPointsIndices(indices);
  mesh.containsPoints(true);
  if (mask & Mesh::eContainsNormals) {
    mesh.setNormals(normals);
    mesh.setNormalsIndices(indices);
    mesh.containsNormals(true);
  }
  if (mask & Mesh::eContainsTextureCoordinates) {
    mesh.setTextureCoordinates(coordinates);
    mesh.setTextureCoordinatesIndices(indices);
    mesh.containsTextureCoordinates(true);
  }
  if (mask & Mesh::eContainsColors) {
    mesh.setColors(colors);
    mesh.setColorsIndices(indices);
    mesh.containsColors(true);
  }
  mesh.setPolygons({Mesh::OvPolygonSet(Mesh::ePoints, n)});
  // Comes last because it derives the flattened vertices and tessellated sets from the points,
  // attributes and polygons set above. A later change to the polygons needs another call, as the
  // tests that replace them show.
  mesh.computeBuffers();
  return mesh;
}

// A primitive of one vertex buffer of the format, the vertex bytes given, the indices as
// bytes of the index type, and one range.
OvPrimitive* makePrimitive(const std::vector<A>& attributes, const void* vertices, uint32_t nbVertices,
                           OvFoundation::OvBaseType indexType, const void* indices, uint32_t nbIndices,
                           OvPolygonIndexRange range)
{
  // Nothing is checked here: vertices must hold nbVertices tightly packed vertices of the format,
  // and indices must hold nbIndices values of indexType. Callers put the result straight into an
  // OvPrimitiveHolder.
  OvPrimitive* primitive = OvPrimitive::create();
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create(attributes), 0, true);
  buffer->addVertices(vertices, nbVertices);
  primitive->setVertexBuffer(buffer);
  // Goes through the subclass above because callers also ask for Float indices.
  OvIndexBuffer* index = OvAnyIndexBuffer::create(indexType);
  index->addIndices(indices, nbIndices);
  primitive->setIndexBuffer(index);
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  // This one range is the whole polygon buffer, so its start and count have to describe the
  // indices just added.
  polygons->insertPolygonIndexRange(range, 0);
  primitive->setPolygonBuffer(polygons);
  return primitive;
}

// The vertex count picks the index type, and a type asked for counts only if it is wider. 255
// vertices fit UInt8, while 256 already take UInt16 although their highest index, 255, would fit a
// byte; the same step lies between 65535 and 65536.
TEST_F(OvMeshConversionTest, IndicesTakeTheNarrowestTypeOrTheWiderOneAsked)
{
  struct Row
  {
    unsigned nbVertices;
    // The value 0xFFFFFFFF asks for no particular type. UInt8 for 300 vertices is too narrow and
    // gives UInt16; UInt64 for 10 vertices gives UInt32, the widest type expected here.
    unsigned argument;
    OvFoundation::OvBaseType expected;
  };
  const Row rows[] = {
      {255, 0xFFFFFFFFu, OvFoundation::UInt8},          {256, 0xFFFFFFFFu, OvFoundation::UInt16},
      {65535, 0xFFFFFFFFu, OvFoundation::UInt16},       {65536, 0xFFFFFFFFu, OvFoundation::UInt32},
      {10, OvFoundation::UInt32, OvFoundation::UInt32}, {300, OvFoundation::UInt8, OvFoundation::UInt16},
      {10, OvFoundation::UInt64, OvFoundation::UInt32}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.nbVertices << " vertices, argument " << row.argument);
    const Mesh mesh = pointMesh(row.nbVertices, 0);
    // The rows rest on exact vertex counts, so a merged point would move a row across its limit
    // and make the type check meaningless.
    ASSERT_EQ(mesh.getNbVertices(), row.nbVertices);
    OvPrimitiveHolder primitive(createPrimitive(mesh, nullptr, nullptr, row.argument, true));
    ASSERT_NE(primitive->getIndexBuffer(), nullptr);
    EXPECT_EQ(primitive->getIndexBuffer()->getIndexFormat().getBaseType(), row.expected);
    ASSERT_EQ(primitive->getIndexBuffer()->getNbIndices(), row.nbVertices);
    // The last index is the largest, so it is the one that would be cut off in a type too narrow:
    // for 256 vertices it must read back as 255.
    EXPECT_EQ(primitive->getIndexBuffer()->getIndex(row.nbVertices - 1), row.nbVertices - 1);
    EXPECT_EQ(primitive->getVertexBuffer(0)->getVertexFormat()->getFormatName(), "P3f");
  }
}

// A buffer holds an attribute only when both the mesh and the format have it. A mesh with texture
// coordinates alone, converted with T02fC4f, gives just T02f, and a mesh with all attributes
// converted with P3fNf loses its colours and texture coordinates.
TEST_F(OvMeshConversionTest, BuffersFollowTheMeshAttributesAndTheFormat)
{
  const unsigned all = Mesh::eContainsNormals | Mesh::eContainsTextureCoordinates | Mesh::eContainsColors;
  struct Row
  {
    const char* name;
    unsigned mask;
    const char* format;
    bool interleaved;
    // Format names of the expected vertex buffers, in buffer order: one entry when interleaved,
    // one per attribute otherwise.
    std::vector<std::string> buffers;
    // Index and polygon buffers come with the positions, so the row without positions expects
    // neither.
    bool indexed;
  };
  const Row rows[] = {
      {"interleaved", all, nullptr, true, {"P3fNfT02fC4f"}, true},
      {"one per attribute", Mesh::eContainsNormals | Mesh::eContainsColors, nullptr, false, {"P3f", "Nf", "C4f"}, true},
      {"format of texture and colour", Mesh::eContainsTextureCoordinates, "T02fC4f", true, {"T02f"}, false},
      {"format of position and normal", all, "P3fNf", true, {"P3fNf"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Mesh mesh = pointMesh(4, row.mask);
    // A null format takes over every attribute the mesh contains.
    const OvVertexFormat* format = row.format != nullptr ? OvVertexFormat::create(row.format) : nullptr;
    OvPrimitiveHolder primitive(createPrimitive(mesh, format, nullptr, 0xFFFFFFFFu, row.interleaved));
    std::vector<std::string> names;
    for (unsigned i = 0; i < primitive->getNbVertexBuffers(); ++i)
      names.push_back(primitive->getVertexBuffer(i)->getVertexFormat()->getFormatName());
    EXPECT_EQ(names, row.buffers);
    EXPECT_EQ(primitive->getIndexBuffer() != nullptr, row.indexed);
    EXPECT_EQ(primitive->getPolygonBuffer() != nullptr, row.indexed);
    EXPECT_EQ(primitive->getCullMode(), OvPrimitive::eDisabled);
    EXPECT_EQ(primitive->getFaceMode(), OvPrimitive::eCounterclockwise);
    for (unsigned i = 0; i < primitive->getNbVertexBuffers(); ++i)
      EXPECT_EQ(primitive->getVertexBuffer(i)->getNbVertices(), 4u);
  }
}

TEST_F(OvMeshConversionTest, ARefillReplacesTheBuffersUnlessASetHasNoRangeType)
{
  OvPrimitiveHolder primitive(createPrimitive(pointMesh(3, 0), nullptr, nullptr, 0xFFFFFFFFu, true));
  const OvVertexBuffer* first = primitive->getVertexBuffer(0);
  // Passing the primitive as third argument refills it in place, so the returned pointer is not
  // needed here.
  createPrimitive(pointMesh(5, Mesh::eContainsNormals), nullptr, primitive.get(), 0xFFFFFFFFu, true);
  ASSERT_EQ(primitive->getNbVertexBuffers(), 1u);
  // A refill puts a new buffer in place instead of rewriting the old one, so a buffer pointer
  // taken before a refill does not describe the new content.
  EXPECT_NE(primitive->getVertexBuffer(0), first);
  EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 5u);
  EXPECT_EQ(primitive->getIndexBuffer()->getNbIndices(), 5u);
  // These three pointers record the state after the refill. The failed builds below must leave
  // each of them as it is.
  const OvVertexBuffer* second = primitive->getVertexBuffer(0);
  const OvIndexBuffer* indices = primitive->getIndexBuffer();
  const OvPolygonBuffer* polygons = primitive->getPolygonBuffer();
  // A set of an unknown kind stops the build: the primitive keeps what it had.
  Mesh odd = pointMesh(4, 0);
  // The first set is valid and the second has kind 12, which no range type matches. The failure
  // therefore shows up after a set has been converted, when a half-done build could already have
  // changed the primitive.
  odd.setPolygons({Mesh::OvPolygonSet(Mesh::ePoints, 4), Mesh::OvPolygonSet(Mesh::OvPolygonType(12), 1)});
  odd.computeBuffers();
  // Makes sure that the odd set survives tessellation; if it were dropped here, the conversion
  // below would succeed and test nothing.
  ASSERT_EQ(odd.getTesselatedPolygons().size(), 2u);
  EXPECT_EQ(createPrimitive(odd, nullptr, primitive.get(), 0xFFFFFFFFu, true), primitive.get());
  EXPECT_EQ(primitive->getVertexBuffer(0), second);
  EXPECT_EQ(primitive->getIndexBuffer(), indices);
  EXPECT_EQ(primitive->getPolygonBuffer(), polygons);
  // An empty mesh adds nothing either.
  EXPECT_EQ(createPrimitive(Mesh(), nullptr, primitive.get(), 0xFFFFFFFFu, false), primitive.get());
  EXPECT_EQ(primitive->getVertexBuffer(0), second);
  // Both builds that stop do so without a message; the only sign is that the buffers are
  // unchanged.
  EXPECT_TRUE(reports().empty());
}

// A primitive filled once and filled again keeps no buffer of its former content; a
// conversion without positions adds its buffers to what the primitive holds.
TEST_F(OvMeshConversionTest, ARefillLeavesNoVertexBufferOfTheFormerContent)
{
  const unsigned normalsAndColours = Mesh::eContainsNormals | Mesh::eContainsColors;
  // The input of one createPrimitive call: the mesh to build, then how to convert it.
  struct Fill
  {
    unsigned nbVertices;
    unsigned mask;
    const char* format;
    bool interleaved;
  };
  struct Row
  {
    const char* name;
    Fill first;
    Fill again;
    std::vector<std::string> buffers;
  };
  const Row rows[] = {
      {"one per attribute, then interleaved", {3, normalsAndColours, nullptr, false}, {5, 0, nullptr, true}, {"P3f"}},
      {"one per attribute, then one per attribute",
       {3, normalsAndColours, nullptr, false},
       {5, Mesh::eContainsTextureCoordinates, nullptr, false},
       {"P3f", "T02f"}},
      {"interleaved, then one per attribute",
       {3, normalsAndColours, nullptr, true},
       {5, Mesh::eContainsNormals, nullptr, false},
       {"P3f", "Nf"}},
      {"positions, then texture coordinates alone",
       {5, 0, nullptr, true},
       {5, Mesh::eContainsTextureCoordinates, "T02f", true},
       {"P3f", "T02f"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both fills start from an existing primitive, the first from an empty one, so each goes
    // through the refill path.
    const Fill* fills[] = {&row.first, &row.again};
    OvPrimitiveHolder primitive(OvPrimitive::create());
    for (const Fill* fill : fills) {
      const OvVertexFormat* format = fill->format != nullptr ? OvVertexFormat::create(fill->format) : nullptr;
      ASSERT_EQ(createPrimitive(pointMesh(fill->nbVertices, fill->mask), format, primitive.get(), 0xFFFFFFFFu,
                                fill->interleaved),
                primitive.get());
    }
    std::vector<std::string> names;
    for (unsigned i = 0; i < primitive->getNbVertexBuffers(); ++i) {
      names.push_back(primitive->getVertexBuffer(i)->getVertexFormat()->getFormatName());
      // The vertex count tells new buffers from old: a buffer left over from a first fill of 3
      // would stand out among those of 5. The last row uses 5 twice, because there the position
      // buffer of the first fill is meant to stay.
      EXPECT_EQ(primitive->getVertexBuffer(i)->getNbVertices(), row.again.nbVertices) << i;
    }
    EXPECT_EQ(names, row.buffers);
    ASSERT_NE(primitive->getIndexBuffer(), nullptr);
    // In the last row the second fill brings no positions and hence no indices, so these five
    // still come from the first fill.
    EXPECT_EQ(primitive->getIndexBuffer()->getNbIndices(), row.again.nbVertices);
    // Read back, the mesh is the last one converted.
    std::unique_ptr<Mesh> back(createMesh(primitive.get()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPoints(), pointMesh(row.again.nbVertices, 0).getPoints());
    // A colour buffer left from the first fill would show up here as an attribute the second mesh
    // never had.
    EXPECT_EQ(back->contains(Mesh::eContainsColors), (row.again.mask & Mesh::eContainsColors) != 0);
  }
  // A refill one attribute at a time that stops at its positions adds no other attribute.
  OvPrimitiveHolder primitive(createPrimitive(pointMesh(3, 0), nullptr, nullptr, 0xFFFFFFFFu, false));
  // The mesh also has normals and colours, which would arrive as extra buffers if the conversion
  // went on after its positions had failed.
  Mesh odd = pointMesh(4, normalsAndColours);
  odd.setPolygons({Mesh::OvPolygonSet(Mesh::ePoints, 4), Mesh::OvPolygonSet(Mesh::OvPolygonType(12), 1)});
  odd.computeBuffers();
  createPrimitive(odd, nullptr, primitive.get(), 0xFFFFFFFFu, false);
  ASSERT_EQ(primitive->getNbVertexBuffers(), 1u);
  // Three vertices, not four: the positions are still those of the first conversion.
  EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 3u);
  EXPECT_TRUE(reports().empty());
}

TEST_F(OvMeshConversionTest, RangesFollowTheTessellatedSetsBackToBack)
{
  Mesh mesh;
  mesh.setPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}});
  // Eleven indices for two sets: 0, 1, 2 and 0, 2, 3 are the two triangles, and 1, 4, 2, 5, 6 is a
  // strip of three triangles, which needs 3 + 2 = 5 indices.
  mesh.setPointsIndices({0, 1, 2, 0, 2, 3, 1, 4, 2, 5, 6});
  mesh.containsPoints(true);
  mesh.setPolygons({Mesh::OvPolygonSet(Mesh::eTriangles, 2), Mesh::OvPolygonSet(Mesh::eTriangleStrip, 3)});
  mesh.computeBuffers();
  OvPrimitiveHolder primitive(createPrimitive(mesh, nullptr, nullptr, 0xFFFFFFFFu, true));
  const OvPolygonBuffer& polygons = *primitive->getPolygonBuffer();
  ASSERT_EQ(polygons.getNbPolygonIndexRanges(), 2u);
  // A set counts primitives while a range counts indices, so two triangles become 6 indices from
  // 0. The strip then starts at 6, where the triangles end, and takes 5.
  EXPECT_EQ(polygons.getPolygonIndexRange(0), OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 6));
  EXPECT_EQ(polygons.getPolygonIndexRange(1), OvPolygonIndexRange(OvPolygonIndexRange::eTriangleStrip, 6, 5));
  // Read back, the sets count the same primitives from the running starts.
  std::unique_ptr<Mesh> back(createMesh(primitive.get()));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->getPolygons().size(), 2u);
  EXPECT_EQ(back->getPolygons()[0].mType, Mesh::eTriangles);
  // The way back reverses the counting: 6 / 3 = 2 triangles, and 5 - 2 = 3 for the strip.
  EXPECT_EQ(back->getPolygons()[0].mNumber, 2u);
  EXPECT_EQ(back->getPolygons()[0].mStartIndex, 0u);
  EXPECT_EQ(back->getPolygons()[1].mType, Mesh::eTriangleStrip);
  EXPECT_EQ(back->getPolygons()[1].mNumber, 3u);
  EXPECT_EQ(back->getPolygons()[1].mStartIndex, 6u);
  EXPECT_EQ(back->getPointsIndices(), mesh.getTesselatedIndices());
  EXPECT_TRUE(reports().empty());
}

TEST_F(OvMeshConversionTest, AColouredBoxKeepsItsColoursThroughMeshAndBack)
{
  OvPrimitiveHolder primitive(OvPrimitiveBuilder::create("P3fC4B"));
  OvPrimitiveBuilder builder;
  ASSERT_TRUE(builder.begin(primitive.get(), OvPrimitiveBuilder::cAll));
  // Each component is 0 or 1, values that byte storage in C4B keeps exactly, so the colours can be
  // compared without a tolerance. The last one has alpha 0 to show that alpha is carried over too.
  const OvColor colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}};
  for (unsigned v = 0; v < 4; ++v) {
    builder.setCurrentColor(colors[v]);
    // The bits of v give the corners (0, 0), (1, 0), (0, 1) and (1, 1), which is why the quad
    // below names them as 0, 1, 3, 2 to go round the outline.
    builder.addVertex(float(v & 1), float(v >> 1), 0.0f);
  }
  builder.addQuad(0, 1, 3, 2);
  builder.end();
  std::unique_ptr<Mesh> mesh(createMesh(primitive.get()));
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->getColors().size(), 4u);
  for (unsigned v = 0; v < 4; ++v)
    EXPECT_EQ(mesh->getColors()[v], colors[v]) << v;
  mesh->computeBuffers();
  OvPrimitiveHolder again(createPrimitive(*mesh, nullptr, nullptr, 0xFFFFFFFFu, true));
  const OvVertexBuffer& vertices = *again->getVertexBuffer(0);
  EXPECT_EQ(vertices.getVertexFormat()->getFormatName(), "P3fC4f");
  ASSERT_EQ(vertices.getNbVertices(), 4u);
  // The output vertices come in the order of first use.
  const std::vector<uint32_t> indices = indicesOf(*again);
  // The quad becomes the triangles 0, 1, 3 and 3, 2, 0. Numbered by first use, old vertex 3
  // becomes 2 and old 2 becomes 3, so the new indices are 0, 1, 2, 2, 3, 0. This table leads back
  // to the colour each corner had at the start.
  const uint32_t original[6] = {0, 1, 3, 3, 2, 0};
  ASSERT_EQ(indices.size(), 6u);
  for (unsigned k = 0; k < 6; ++k) {
    float color[4];
    // In P3fC4f the colour follows three position floats, at byte 12, and its four floats take 16
    // bytes.
    std::memcpy(color, vertices.getVertex(indices[k]) + 12, 16);
    EXPECT_EQ(OvColor(color[0], color[1], color[2], color[3]), colors[original[k]]) << k;
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(OvMeshConversionTest, ReadingBackConvertsComponentsAndIndices)
{
  {
    // Two-component positions, three-component colours, float indices.
    const float vertices[] = {1, 2, 0.5f, 0.25f, 1, 3, 4, 0, 0, 0, 5, 6, 1, 1, 1};
    // Float indices lose their fraction, so 2.9 reads as 2. Values that no index can represent,
    // here -1, NaN and 1e20, read as 0. The expected list is therefore 2, 1, 0, 0, 0, 0.
    const float indices[] = {2.9f, 1.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 1e20f};
    OvPrimitiveHolder primitive(makePrimitive(
        {A(A::ePosition, OvFoundation::Float, 2, false), A(A::eColor, OvFoundation::Float, 3, false)}, vertices, 3,
        OvFoundation::Float, indices, 6, OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 6)));
    std::unique_ptr<Mesh> mesh(createMesh(primitive.get()));
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(reports().empty());
    // The missing third coordinate is filled with 0; the missing alpha, checked below, with 1.
    EXPECT_EQ(mesh->getPoints(), (std::vector<OvVec3<float>>{{1, 2, 0}, {3, 4, 0}, {5, 6, 0}}));
    ASSERT_EQ(mesh->getColors().size(), 3u);
    EXPECT_EQ(mesh->getColors()[0], OvColor(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(mesh->getPointsIndices(), (std::vector<uint32_t>{2, 1, 0, 0, 0, 0}));
    // The attributes of a primitive share one index buffer, so the mesh gets the same list for
    // each of them.
    EXPECT_EQ(mesh->getColorsIndices(), mesh->getPointsIndices());
    EXPECT_TRUE(mesh->contains(Mesh::eContainsPoints | Mesh::eContainsColors));
    EXPECT_FALSE(mesh->contains(Mesh::eContainsNormals));
  }
  {
    // 16-bit indices up to the largest, signed 8-bit ones, and an attribute a mesh cannot hold.
    std::vector<float> vertices(65536 * 4, 9.0f);
    // Each vertex is three position floats and one weight. Only the first two vertices get values
    // of their own; a reader that stepped by three floats instead of four would return the 9 as a
    // coordinate.
    const float first[] = {1, 2, 3, 9, 4, 5, 6, 9};
    std::copy(first, first + 8, vertices.begin());
    // 65535 is the largest 16-bit value and is valid only because the primitive holds 65536
    // vertices.
    const uint16_t wide[] = {1, 0, 65535};
    OvPrimitiveHolder primitive(makePrimitive(
        {A(A::ePosition, OvFoundation::Float, 3, false), A(A::eWeight, OvFoundation::Float, 1, false)}, vertices.data(),
        65536, OvFoundation::UInt16, wide, 3, OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 3)));
    std::unique_ptr<Mesh> mesh(createMesh(primitive.get()));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(reports(), std::vector<std::string>{"OvGraphics::createMesh : Skipping attribute array not supported."});
    ASSERT_EQ(mesh->getPoints().size(), 65536u);
    EXPECT_EQ(std::vector<OvVec3<float>>(mesh->getPoints().begin(), mesh->getPoints().begin() + 2),
              (std::vector<OvVec3<float>>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(mesh->getPointsIndices(), (std::vector<uint32_t>{1, 0, 65535}));
    const int8_t narrow[] = {127, 1, 0};
    // Replaces the index buffer alone. The range set earlier covers three indices, so the new
    // buffer has to hold three as well.
    primitive->setIndexBuffer(OvIndexBuffer::create(OvFoundation::Int8, 0, true));
    primitive->editIndexBuffer()->addIndices(narrow, 3);
    mesh.reset(createMesh(primitive.get()));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getPointsIndices(), (std::vector<uint32_t>{127, 1, 0}));
    // The weight is still in the vertex buffer, so the second reading is not silent; this call
    // drops what it reported.
    reports();
  }
}

// Each attribute is read from whichever vertex buffer holds it.
TEST_F(OvMeshConversionTest, EveryVertexBufferIsReadBack)
{
  const unsigned all = Mesh::eContainsNormals | Mesh::eContainsTextureCoordinates | Mesh::eContainsColors;
  const Mesh source = pointMesh(6, all);
  struct Row
  {
    const char* name;
    bool interleaved;
    // The position buffer moved behind the others.
    bool positionsLast;
  };
  const Row rows[] = {
      {"interleaved", true, false},
      {"one per attribute", false, false},
      {"one per attribute, positions last", false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvPrimitiveHolder primitive(createPrimitive(source, nullptr, nullptr, 0xFFFFFFFFu, row.interleaved));
    if (row.positionsLast) {
      // The same buffer is inserted again below, so it has to outlive its removal; the second
      // argument is false for that reason.
      OvVertexBuffer* positions = primitive->removeVertexBuffer(0, false);
      ASSERT_NE(positions, nullptr);
      // The position 0xFFFFFFFF appends the buffer behind the others.
      primitive->insertVertexBuffer(positions, 0xFFFFFFFFu);
      ASSERT_EQ(primitive->getVertexBuffer(0)->getVertexFormat()->getFormatName(), "Nf");
    }
    std::unique_ptr<Mesh> mesh(createMesh(primitive.get()));
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(reports().empty());
    EXPECT_TRUE(mesh->contains(Mesh::eContainsPoints | all));
    EXPECT_EQ(mesh->getPoints(), source.getPoints());
    EXPECT_EQ(mesh->getNormals(), source.getNormals());
    EXPECT_EQ(mesh->getTextureCoordinates(), source.getTextureCoordinates());
    EXPECT_EQ(mesh->getColors(), source.getColors());
    // Attributes read from separate buffers still follow the index list of the positions.
    EXPECT_EQ(mesh->getTextureCoordinatesIndices(), mesh->getPointsIndices());
  }
  // A later buffer of another vertex count, or repeating an attribute read before, is left out.
  const float normals[] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
  // Each row appends one extra normal buffer behind the regular ones and expects exactly one
  // message, with the rest of the mesh read as usual.
  const struct
  {
    const char* name;
    uint32_t nbVertices;
    std::string report;
  } odd[] = {
      {"seven normals for six vertices", 7,
       "OvGraphics::createMesh : Skipping a vertex buffer whose vertex count differs from the first one's."},
      {"the normals a second time", 6,
       "OvGraphics::createMesh : Skipping an attribute array read from an earlier vertex buffer."},
  };
  for (const auto& row : odd) {
    SCOPED_TRACE(row.name);
    OvPrimitiveHolder primitive(createPrimitive(source, nullptr, nullptr, 0xFFFFFFFFu, false));
    OvVertexBuffer* extra = OvVertexBuffer::create(OvVertexFormat::create("Nf"), 0, true);
    extra->addVertices(normals, row.nbVertices);
    primitive->insertVertexBuffer(extra, 0xFFFFFFFFu);
    std::unique_ptr<Mesh> mesh(createMesh(primitive.get()));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(reports(), std::vector<std::string>{row.report});
    // The extra normals point along y and the source's along z, so the comparison would fail if
    // the later buffer had replaced or extended the first.
    EXPECT_EQ(mesh->getNormals(), source.getNormals());
    EXPECT_EQ(mesh->getColors(), source.getColors());
  }
}

// An unreadable component count loses only that attribute, unless it is the position: without
// positions no mesh is made.
TEST_F(OvMeshConversionTest, ComponentCountsTheMeshCannotReadCostTheAttributeOrTheMesh)
{
  const std::string rejected = "OvGraphics::createMesh : Error in algorithm, this format should have been rejected";
  struct Case
  {
    const char* name;
    std::vector<A> attributes;
    bool mesh;
    // The attributes the mesh must still contain; it matters only where a mesh is expected.
    unsigned contains;
    std::string report;
  };
  const Case cases[] = {
      {"positions of four",
       {A(A::ePosition, OvFoundation::Float, 4, false), A(A::eNormal, OvFoundation::Float, 3, false)},
       false,
       0,
       rejected},
      {"normals of four",
       {A(A::ePosition, OvFoundation::Float, 3, false), A(A::eNormal, OvFoundation::Float, 4, false)},
       true,
       Mesh::eContainsPoints,
       rejected},
      {"colours of two",
       {A(A::ePosition, OvFoundation::Float, 3, false), A(A::eColor, OvFoundation::Float, 2, false)},
       true,
       Mesh::eContainsPoints,
       rejected},
      {"texture coordinates of three",
       {A(A::ePosition, OvFoundation::Float, 3, false), A(A::eTextureCoord0, OvFoundation::Float, 3, false),
        A(A::eNormal, OvFoundation::Float, 3, false)},
       true,
       Mesh::eContainsPoints | Mesh::eContainsNormals,
       rejected},
      {"no positions",
       {A(A::eNormal, OvFoundation::Float, 3, false)},
       false,
       0,
       "OvGraphics::createMesh : The primitive has no positions."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned floats = 0;
    for (const A& a : c.attributes)
      floats += a.getNbValues();
    std::vector<float> vertices(3 * floats);
    // Every vertex gets the values 1, 2, 3 and so on from its first float, so the three are
    // identical. With nine floats per vertex, element 9 is 9 % 9 + 1 = 1 again, the start of
    // vertex 1.
    for (unsigned i = 0; i < vertices.size(); ++i)
      vertices[i] = float(i % floats + 1);
    const uint32_t indices[] = {0, 1, 2};
    OvPrimitiveHolder primitive(makePrimitive(c.attributes, vertices.data(), 3, OvFoundation::UInt32, indices, 3,
                                              OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 3)));
    std::unique_ptr<Mesh> mesh(createMesh(primitive.get()));
    EXPECT_EQ(reports(), std::vector<std::string>{c.report});
    ASSERT_EQ(mesh != nullptr, c.mesh);
    if (!c.mesh)
      continue;
    // What the mesh holds it can flatten: an attribute left out is not read.
    for (unsigned bit :
         {Mesh::eContainsPoints, Mesh::eContainsNormals, Mesh::eContainsColors, Mesh::eContainsTextureCoordinates})
      EXPECT_EQ(mesh->contains(bit), (c.contains & bit) != 0) << bit;
    // Positions come first in each case that yields a mesh, so they hold 1, 2, 3. In the case with
    // three texture coordinates, the normals behind the rejected attribute must still be found.
    EXPECT_EQ(mesh->getPoints(), (std::vector<OvVec3<float>>(3, OvVec3<float>(1, 2, 3))));
    EXPECT_TRUE(mesh->getColors().empty());
    mesh->computeBuffers();
    // Three identical vertices flatten into one. An attribute marked as contained but without
    // values would be read in this step.
    EXPECT_EQ(mesh->getNbVertices(), 1u);
    reports();
  }
}

TEST_F(OvMeshConversionTest, IndicesPastTheVerticesGiveNoMesh)
{
  // Three vertices; a damaged primitive names a fourth, or a negative one read in 32 bits.
  const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // With three vertices, index 3 is the first one out of range.
  const uint8_t bytes[] = {0, 1, 3};
  const uint16_t shorts[] = {2, 1, 60000};
  // The bad index comes last, after a complete valid triangle, so the check has to cover the whole
  // list.
  const uint32_t words[] = {0, 1, 2, 0, 2, 0xFFFFFFFFu};
  // A signed -1 becomes 0xFFFFFFFF in 32 bits and is refused as too large. A float -1 differs: it
  // reads as 0 and passes, as the test of float indices shows.
  const int8_t negative[] = {0, -1, 2};
  // 3.5 is cut to 3, which is already one past the last vertex.
  const float floats[] = {0.0f, 1.0f, 3.5f};
  struct Case
  {
    OvFoundation::OvBaseType type;
    const void* indices;
    uint32_t count;
  };
  const Case cases[] = {{OvFoundation::UInt8, bytes, 3},
                        {OvFoundation::UInt16, shorts, 3},
                        {OvFoundation::UInt32, words, 6},
                        {OvFoundation::Int8, negative, 3},
                        {OvFoundation::Float, floats, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    OvPrimitiveHolder primitive(makePrimitive({A(A::ePosition, OvFoundation::Float, 3, false)}, vertices, 3, c.type,
                                              c.indices, c.count,
                                              OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, c.count)));
    EXPECT_EQ(createMesh(primitive.get()), nullptr);
    // One message for the whole primitive, and no partial mesh.
    EXPECT_EQ(reports(), std::vector<std::string>{
                             "OvGraphics::createMesh : An index names a vertex the primitive does not hold."});
  }
}

TEST_F(OvMeshConversionTest, MissingBuffersGiveNoMesh)
{
  EXPECT_EQ(createMesh(nullptr), nullptr);
  // The builder's primitive starts with all three buffers; each pass takes away a different one,
  // so each is shown to be required by itself.
  for (int missing = 0; missing < 3; ++missing) {
    SCOPED_TRACE(missing);
    OvPrimitiveHolder primitive(OvPrimitiveBuilder::create("P3f"));
    if (missing == 0)
      primitive->setVertexBuffer(nullptr);
    else if (missing == 1)
      primitive->setIndexBuffer(nullptr);
    else
      primitive->setPolygonBuffer(nullptr);
    EXPECT_EQ(createMesh(primitive.get()), nullptr);
  }
}

TEST_F(OvMeshConversionTest, PolygonKindsWithoutACounterpartAreTakenAsPoints)
{
  // Starts with a type and a start index that differ from the expected ones, so a conversion that
  // left the range untouched would be noticed.
  OvPolygonIndexRange range(OvPolygonIndexRange::eQuads, 3, 8);
  // The set's arguments are type, number and start index. ePolygon has no range type, so the range
  // falls back to points but still takes the start, 7.
  convertPolygons(Mesh::OvPolygonSet(Mesh::ePolygon, 5, 7), range);
  EXPECT_EQ(reports(),
            std::vector<std::string>{"OvGraphics::convertPolygons : Unknown type from polygon, assuming points."});
  EXPECT_EQ(range.getPolygonType(), OvPolygonIndexRange::ePoints);
  EXPECT_EQ(range.getStartIndex(), 7u);
  convertPolygons(Mesh::OvPolygonSet(Mesh::eQuads, 2, 4), range);
  EXPECT_TRUE(reports().empty());
  // Two quads need 2 * 4 = 8 indices, counted from start 4.
  EXPECT_EQ(range, OvPolygonIndexRange(OvPolygonIndexRange::eQuads, 4, 8));
  Mesh::OvPolygonSet set;
  // The opposite direction has the same fallback: kind 12 becomes points, and with one index per
  // point the six indices count as six primitives.
  convertPolygons(OvPolygonIndexRange(OvPolygonIndexRange::OvPolygonType(12), 1, 6), set);
  EXPECT_EQ(reports(),
            std::vector<std::string>{"OvGraphics::convertPolygons : Unknown type from polygon, assuming points."});
  EXPECT_EQ(set.mType, Mesh::ePoints);
  EXPECT_EQ(set.mStartIndex, 1u);
  EXPECT_EQ(set.mNumber, 6u);
}

// The user space is a number of bytes per vertex, placed behind the attributes. At 4 the vertex
// grows from 12 to 16 bytes, and at 255 to 267. At 256 the attribute is dropped with one message
// and the vertex keeps its 12 bytes.
TEST_F(OvMeshConversionTest, UserSpacesBecomeBytesOfTheSpareAttributeUpTo255)
{
  struct Row
  {
    unsigned userSpace;
    // Null where the format name is not compared.
    const char* name;
    unsigned vertexSize;
    bool reported;
  };
  const Row rows[] = {{4, "S4B", 12 + 4, false}, {255, nullptr, 12 + 255, false}, {256, nullptr, 12, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.userSpace);
    Mesh mesh = pointMesh(3, 0);
    mesh.setUserSpace(row.userSpace);
    mesh.containsUserSpaces(true);
    OvPrimitiveHolder primitive(createPrimitive(mesh, nullptr, nullptr, 0xFFFFFFFFu, true));
    const OvVertexBuffer& vertices = *primitive->getVertexBuffer(0);
    EXPECT_EQ(vertices.getVertexSize(), row.vertexSize);
    if (row.name != nullptr) {
      EXPECT_EQ(vertices.getVertexFormat()->getFormatName(), std::string("P3f") + row.name);
    }
    EXPECT_EQ(vertices.getNbVertices(), 3u);
    // Reads the last vertex because its address depends on the full vertex size: with 4 user bytes
    // it starts at byte 2 * 16 = 32. Its point is (2, 2, 0), from pointMesh.
    float position[3];
    std::memcpy(position, vertices.getVertex(2), 12);
    EXPECT_EQ(OvVec3<float>(position[0], position[1], position[2]), OvVec3<float>(2, 2, 0));
    EXPECT_EQ(reports().size(), row.reported ? 1u : 0u);
  }
}

TEST_F(OvMeshConversionTest, DoubleMeshesGiveTheSamePrimitive)
{
  // The double variants have their own entry points, createCubed and createPrimitived; the result
  // is measured against the counts of the mesh itself.
  const OvGraphics::OvMesh_<double> box = OvGraphics::createCubed(1, 2, 3, true);
  OvPrimitiveHolder primitive(createPrimitived(box, nullptr, nullptr, 0xFFFFFFFFu, true));
  ASSERT_NE(primitive->getVertexBuffer(0), nullptr);
  EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), box.getNbVertices());
  EXPECT_EQ(primitive->getIndexBuffer()->getNbIndices(), box.getTesselatedIndices().size());
  // Six faces of two triangles each.
  EXPECT_EQ(primitive->getPolygonBuffer()->getNbTriangles(), 12u);
}

TEST_F(OvMeshConversionTest, TheToolsStartAfterTheGraphicsPipe)
{
  ASSERT_NE(OvTextBatcherCommand::msType, nullptr) << "started by the library";
  // The utilities are already running, and this extra start is not counted: the single finalize
  // below is enough to clear the type.
  OvScene::OvSceneLibrary::initializeGraphicsUtilities();
  EXPECT_EQ(OvTextBatcherCommand::getType().getName(), "OvTextBatcherCommand");
  OvScene::OvSceneLibrary::finalizeGraphicsUtilities();
  EXPECT_EQ(OvTextBatcherCommand::msType, nullptr);
  // Finalizing a second time must change nothing, so that the one initialize after it brings the
  // type back.
  OvScene::OvSceneLibrary::finalizeGraphicsUtilities();
  OvScene::OvSceneLibrary::initializeGraphicsUtilities();
  // The test ends with the utilities running, as it found them, so tests that run later in the
  // same program still have the type.
  ASSERT_NE(OvTextBatcherCommand::msType, nullptr);
  EXPECT_EQ(OvTextBatcherCommand::getType().getName(), "OvTextBatcherCommand");
}

} // namespace OvMeshConversionTestCases
