/*
 * Times the primitive builder against simpler or established ways to the same result. One pair
 * fills a large wrapped grid, through the builder and through plain vectors, using the same vertex
 * function and index pattern. The other pair triangulates one wavy outline, with the builder's
 * Delaunay algorithm and with the GLU tessellator. Each benchmark reports its triangle count,
 * which shows whether the two sides of a pair did comparable work.
 */
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "MeshToolsPackage/OvPrimitiveBuilder.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"

#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace OvGraphics;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

namespace {

// A closed grid of 1000 x 1000 vertices (position, normal, texture coordinate) and its
// 2,000,000 triangles, wrapping around in both directions.
const unsigned int cSide = 1000;

struct GridVertex
{
  float x, y, z;
  float u, v;
};

// The height is a whole number from 0 to 7, for example (5 ^ 3) & 7 = 6. The texture coordinates
// stop at 0.999, as cSide itself is never passed.
inline GridVertex gridVertex(unsigned int i, unsigned int j)
{
  return GridVertex{float(i), float(j), float((i ^ j) & 7), float(i) / cSide, float(j) / cSide};
}

void builderGrid(benchmark::State& state)
{
  Testing::startBenchmarkLibrary();
  for (auto _ : state) {
    OvPrimitive* primitive = OvPrimitiveBuilder::create("P3fNfT02f");
    OvPrimitiveBuilder builder;
    builder.begin(primitive, OvPrimitiveBuilder::cAll);
    // The normal is the same for all vertices and is set once; the texture coordinate changes and
    // is set before each addVertex().
    builder.setCurrentNormal(0.0f, 0.0f, 1.0f);
    for (unsigned int j = 0; j < cSide; ++j) {
      for (unsigned int i = 0; i < cSide; ++i) {
        const GridVertex g = gridVertex(i, j);
        builder.setCurrentTexCoord(g.u, g.v, 0.0f);
        builder.addVertex(g.x, g.y, g.z);
      }
    }
    for (unsigned int j = 0; j < cSide; ++j) {
      for (unsigned int i = 0; i < cSide; ++i) {
        // The modulo closes the grid: for i = 999, j = 0 the corners are a = 999, b = 0, c = 1999,
        // d = 1000.
        const unsigned int a = j * cSide + i, b = j * cSide + (i + 1) % cSide;
        const unsigned int c = ((j + 1) % cSide) * cSide + i, d = ((j + 1) % cSide) * cSide + (i + 1) % cSide;
        builder.addTriangle(a, b, d);
        builder.addTriangle(a, d, c);
      }
    }
    builder.end();
    // Reads the last vertex, number 999,999, after end(), which keeps the compiler from dropping
    // the work. Creating and destroying the primitive are part of the timing.
    benchmark::DoNotOptimize(primitive->getVertexBuffer(0)->getVertex(cSide * cSide - 1));
    state.counters["triangles"] = double(builder.getNumberOfTriangles());
    primitive->destroy(true);
  }
}

// The same interleaved vertices and indices filled by a plain loop into growing arrays.
void plainGrid(benchmark::State& state)
{
  for (auto _ : state) {
    // Nothing is reserved, so the cost of growing to 8,000,000 floats and 6,000,000 indices is
    // measured, as is freeing them.
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    const float normal[3] = {0.0f, 0.0f, 1.0f};
    for (unsigned int j = 0; j < cSide; ++j) {
      for (unsigned int i = 0; i < cSide; ++i) {
        const GridVertex g = gridVertex(i, j);
        vertices.push_back(g.x);
        vertices.push_back(g.y);
        vertices.push_back(g.z);
        vertices.insert(vertices.end(), normal, normal + 3);
        vertices.push_back(g.u);
        vertices.push_back(g.v);
      }
    }
    for (unsigned int j = 0; j < cSide; ++j) {
      for (unsigned int i = 0; i < cSide; ++i) {
        const unsigned int a = j * cSide + i, b = j * cSide + (i + 1) % cSide;
        const unsigned int c = ((j + 1) % cSide) * cSide + i, d = ((j + 1) % cSide) * cSide + (i + 1) % cSide;
        const uint32_t triangles[6] = {a, b, d, a, d, c};
        indices.insert(indices.end(), triangles, triangles + 6);
      }
    }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(indices.data());
    state.counters["triangles"] = double(indices.size() / 3);
  }
}

// A wavy closed outline of 10,000 corners, every other lobe pulled in.
const unsigned int cCorners = 10000;

std::vector<OvVec2<double>> outline()
{
  std::vector<OvVec2<double>> corners;
  for (unsigned int k = 0; k < cCorners; ++k) {
    const double angle = 6.283185307179586 * k / cCorners;
    // The radius swings between 800 and 1200 in 40 waves of 250 corners each. It stays positive
    // while the angle only grows, so the outline never crosses itself.
    const double radius = 1000.0 * (1.0 + 0.2 * std::sin(40.0 * angle));
    corners.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  return corners;
}

void delaunayOutline(benchmark::State& state)
{
  Testing::startBenchmarkLibrary();
  const std::vector<OvVec2<double>> corners = outline();
  OvPrimitive* primitive = OvPrimitiveBuilder::create("P3f");
  std::vector<int> indices;
  // The polygon names its corners 0 to 9999, which holds only if the builder starts without
  // vertices in each iteration.
  for (unsigned int k = 0; k < cCorners; ++k)
    indices.push_back(int(k));
  for (auto _ : state) {
    state.PauseTiming();
    OvPrimitiveBuilder builder(OvPrimitiveBuilder::eDelaunay);
    // The primitive is shared by all iterations, hence cReset in addition to cAll.
    builder.begin(primitive, OvPrimitiveBuilder::cAll | OvPrimitiveBuilder::cReset);
    for (const OvVec2<double>& p : corners)
      builder.addVertex(float(p.x), float(p.y), 0.0f);
    state.ResumeTiming();
    // Adding the corners is not timed; the triangulation and end() are. A simple outline of 10,000
    // corners gives 9,998 triangles if no vertices are added, which the vertex counter shows.
    builder.addPolygon(indices);
    state.counters["triangles"] = double(builder.getNumberOfTriangles());
    state.counters["vertices"] = double(builder.getNbVertices());
    builder.end();
  }
  primitive->destroy(true);
}

// Collects three corner pointers per triangle. They point into the caller's coordinate array,
// which must outlive them.
struct GluTriangles
{
  std::vector<const void*> corners;
};

void APIENTRY gluVertex(void* vertex, void* data)
{
  static_cast<GluTriangles*>(data)->corners.push_back(vertex);
}
// The primitive type can be ignored: with an edge flag callback registered, GLU emits separate
// triangles only, no fans or strips. That is why the empty gluEdgeFlag is registered too.
void APIENTRY gluBegin(GLenum, void*) {}
void APIENTRY gluEnd(void*) {}
void APIENTRY gluEdgeFlag(GLboolean, void*) {}
// GLU asks for a vertex here where edges cross or points merge. An existing corner is handed back,
// so nothing is allocated.
void APIENTRY gluCombine(GLdouble[3], void* sources[4], GLfloat[4], void** out, void*)
{
  *out = sources[0];
}

void gluOutline(benchmark::State& state)
{
  const std::vector<OvVec2<double>> corners = outline();
  std::vector<GLdouble> coordinates;
  for (const OvVec2<double>& p : corners) {
    coordinates.push_back(p.x);
    coordinates.push_back(p.y);
    coordinates.push_back(0.0);
  }
  GLUtesselator* tess = gluNewTess();
  // The _DATA variants pass on the pointer given to gluTessBeginPolygon, which is how gluVertex
  // reaches its list without a global.
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<void(APIENTRY*)()>(&gluBegin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(APIENTRY*)()>(&gluVertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<void(APIENTRY*)()>(&gluEnd));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void(APIENTRY*)()>(&gluEdgeFlag));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void(APIENTRY*)()>(&gluCombine));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessNormal(tess, 0.0, 0.0, 1.0);
  for (auto _ : state) {
    GluTriangles triangles;
    // Room for 30,000 corners covers the 3 x 9,998 = 29,994 expected, so the list does not grow
    // while timed.
    triangles.corners.reserve(3 * cCorners);
    gluTessBeginPolygon(tess, &triangles);
    gluTessBeginContour(tess);
    // The first pointer gives the position, the second is what gluVertex receives. Both must stay
    // valid until gluTessEndPolygon, so the array is complete before the loop.
    for (unsigned int k = 0; k < cCorners; ++k)
      gluTessVertex(tess, &coordinates[3 * k], &coordinates[3 * k]);
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    state.counters["triangles"] = double(triangles.corners.size() / 3);
  }
  gluDeleteTess(tess);
}

} // namespace

BENCHMARK(builderGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(plainGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(delaunayOutline)->Unit(benchmark::kMillisecond);
BENCHMARK(gluOutline)->Unit(benchmark::kMillisecond);
