#include "MeshPackage/OvTessTriangulator.h"

#include "GraphicsPackage/Src/OvGLULibrary.h"

#include <algorithm>
#include <cmath>

using namespace OvFoundation;

namespace OvGraphics {

// The state of one tessellation: the vertices it knows (the given ones, then the ones it created,
// numbered on), what it delivered, and whether it reported an error.
struct OvTessTriangulator::Run
{
  std::vector<OvVec3<double>> vertices;
  std::size_t nbInput = 0;
  std::vector<_OvAddedVertex> records;
  std::vector<uint32_t> triangles;
  std::vector<std::vector<uint32_t>> loops;
  unsigned int type = 0;
  bool error = false;
};

namespace {

typedef OvTessTriangulator::Run Run;

// Vertex data are vertex numbers plus one in pointer-sized values, so that the null data the
// tessellator passes for a missing source stays apart from vertex 0.
void* toData(uint32_t index)
{
  return reinterpret_cast<void*>(static_cast<uintptr_t>(index) + 1);
}

uint32_t fromData(void* data)
{
  return data == nullptr ? OvTessTriangulator::cUndefined
                         : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data) - 1);
}

void beginCallback(GLenum type, void* data)
{
  Run* run = static_cast<Run*>(data);
  run->type = type;
  if (type == GL_LINE_LOOP)
    run->loops.emplace_back();
}

void vertexCallback(void* vertex, void* data)
{
  Run* run = static_cast<Run*>(data);
  if (run->type == GL_LINE_LOOP)
    run->loops.back().push_back(fromData(vertex));
  else if (run->type == GL_TRIANGLES)
    run->triangles.push_back(fromData(vertex));
}

// Registered so that the tessellator delivers separate triangles only.
void edgeFlagCallback(GLboolean, void*) {}

void endCallback(void*) {}

void errorCallback(GLenum, void* data)
{
  static_cast<Run*>(data)->error = true;
}

// Where two vertices merely coincide no vertex is created: the first of them stands for both.
// Where edges cross, a vertex is created with its sources and weights.
void combineCallback(GLdouble coords[3], void* sources[4], GLfloat weights[4], void** out, void* data)
{
  Run* run = static_cast<Run*>(data);
  const OvVec3<double> position(coords[0], coords[1], coords[2]);
  unsigned int nbSources = 0;
  bool coincide = true;
  for (int k = 0; k < 4; ++k) {
    const uint32_t source = fromData(sources[k]);
    if (source == OvTessTriangulator::cUndefined || source >= run->vertices.size())
      continue;
    ++nbSources;
    coincide = coincide && run->vertices[source] == position;
  }
  if (nbSources <= 2 && coincide && nbSources > 0) {
    for (int k = 0; k < 4; ++k)
      if (sources[k] != nullptr) {
        *out = sources[k];
        return;
      }
  }
  OvTessTriangulator::_OvAddedVertex record;
  record.mIndex = static_cast<uint32_t>(run->vertices.size());
  for (int k = 0; k < 4; ++k) {
    record.mSourceIndices[k] = fromData(sources[k]);
    record.mWeights[k] = weights[k];
  }
  run->records.push_back(record);
  run->vertices.push_back(position);
  *out = toData(record.mIndex);
}

// Ascending by the largest source number, compared as signed numbers.
void sortRecords(std::vector<OvTessTriangulator::_OvAddedVertex>& records)
{
  auto key = [](const OvTessTriangulator::_OvAddedVertex& r) {
    int32_t largest = static_cast<int32_t>(r.mSourceIndices[0]);
    for (int k = 1; k < 4; ++k)
      largest = std::max(largest, static_cast<int32_t>(r.mSourceIndices[k]));
    return largest;
  };
  std::stable_sort(records.begin(), records.end(),
                   [&key](const OvTessTriangulator::_OvAddedVertex& l, const OvTessTriangulator::_OvAddedVertex& r) {
                     return key(l) < key(r);
                   });
}

// A tessellator of GLU (loaded on the first one made); null when GLU cannot be loaded or has
// no memory, and the triangulator then tessellates nothing.
GLUtesselator* newTessellator()
{
  const OvGraphics::OvGLUFunctions* glu = OvGraphics::getGLUFunctions();
  return glu != nullptr ? glu->NewTess() : nullptr;
}

} // namespace

OvTessTriangulator::OvTessTriangulator()
  : mTess(newTessellator())
  , mRun(nullptr)
  , mRecordAddedVertices(false)
{
}

OvTessTriangulator::OvTessTriangulator(const OvTessTriangulator& other)
  : mVertices(other.mVertices)
  , mContours(other.mContours)
  , mOutputVertices(other.mOutputVertices)
  , mOutputIndices(other.mOutputIndices)
  , mOutputAddedVertices(other.mOutputAddedVertices)
  , mOutputContours(other.mOutputContours)
  , mTess(newTessellator())
  , mRun(nullptr)
  , mRecordAddedVertices(false)
{
}

OvTessTriangulator& OvTessTriangulator::operator=(const OvTessTriangulator& other)
{
  mVertices = other.mVertices;
  mContours = other.mContours;
  mOutputVertices = other.mOutputVertices;
  mOutputIndices = other.mOutputIndices;
  mOutputAddedVertices = other.mOutputAddedVertices;
  mOutputContours = other.mOutputContours;
  return *this;
}

OvTessTriangulator::~OvTessTriangulator()
{
  if (mTess)
    OvGraphics::getGLUFunctions()->DeleteTess(mTess);
}

void OvTessTriangulator::clearOutput()
{
  mOutputVertices.clear();
  mOutputIndices.clear();
  mOutputAddedVertices.clear();
  mOutputContours.clear();
}

void OvTessTriangulator::addContour(const std::vector<OvVec3<double>>& points)
{
  mContours.push_back(OvVec2<int>(static_cast<int>(mVertices.size()), static_cast<int>(points.size())));
  mVertices.insert(mVertices.end(), points.begin(), points.end());
}

bool OvTessTriangulator::addContour(const OvVec2<int>& contour)
{
  const uint32_t first = static_cast<uint32_t>(contour.x), count = static_cast<uint32_t>(contour.y);
  const uint64_t end = uint64_t(first) + count;
  if (contour.x < 0 || contour.y < 3 || end > mVertices.size())
    return false;
  mContours.push_back(contour);
  return true;
}

bool OvTessTriangulator::tessellate(Run& run, OvWindingRule rule, const OvVec3<double>* normal, bool boundaryOnly,
                                    const std::vector<OvVec3<double>>& vertices,
                                    const std::vector<OvVec2<int>>& contours)
{
  if (mTess == nullptr || contours.empty() || rule < eWindingOdd || rule > eWindingAbsGeqTwo)
    return false;
  // Vertices set again after a contour was added may no longer hold its range: such a contour
  // is refused rather than read from beyond the vertex list.
  for (const OvVec2<int>& contour : contours)
    if (contour.x < 0 || contour.y < 0 || uint64_t(contour.x) + uint64_t(contour.y) > vertices.size())
      return false;
  // GLU's tessellator sorts and intersects the corners: a corner or a normal that is not a
  // number (or infinite) makes it loop or crash, so such input is refused first.
  const auto finite = [](const OvVec3<double>& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  };
  if (normal != nullptr && !finite(*normal))
    return false;
  for (const OvVec2<int>& contour : contours)
    for (int k = 0; k < contour.y; ++k)
      if (!finite(vertices[static_cast<uint32_t>(contour.x + k)]))
        return false;
  const OvGraphics::OvGLUFunctions& glu = *OvGraphics::getGLUFunctions();
  run.vertices = vertices;
  run.nbInput = vertices.size();
  glu.TessCallback(mTess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&beginCallback));
  glu.TessCallback(mTess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&vertexCallback));
  glu.TessCallback(mTess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&endCallback));
  glu.TessCallback(mTess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&combineCallback));
  glu.TessCallback(mTess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&errorCallback));
  glu.TessCallback(mTess, GLU_TESS_EDGE_FLAG_DATA,
                   boundaryOnly ? nullptr : reinterpret_cast<_GLUfuncptr>(&edgeFlagCallback));
  glu.TessProperty(mTess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD + rule);
  glu.TessProperty(mTess, GLU_TESS_BOUNDARY_ONLY, boundaryOnly ? GL_TRUE : GL_FALSE);
  if (normal)
    glu.TessNormal(mTess, normal->x, normal->y, normal->z);

  glu.TessBeginPolygon(mTess, &run);
  for (const OvVec2<int>& contour : contours) {
    glu.TessBeginContour(mTess);
    for (int k = 0; k < contour.y; ++k) {
      const uint32_t index = static_cast<uint32_t>(contour.x + k);
      double coordinates[3] = {vertices[index].x, vertices[index].y, vertices[index].z};
      glu.TessVertex(mTess, coordinates, toData(index));
    }
    glu.TessEndContour(mTess);
  }
  glu.TessEndPolygon(mTess);
  return !run.error;
}

bool OvTessTriangulator::triangulate(OvWindingRule rule, const OvVec3<double>* normal, bool recordAddedVertices,
                                     bool remap)
{
  clearOutput();
  mRecordAddedVertices = recordAddedVertices;
  Run run;
  if (!tessellate(run, rule, normal, false, mVertices, mContours))
    return false;
  if (run.triangles.empty())
    return true;
  mRun = &run;
  const bool result = remap ? privateTriangulateRemap() : privateTriangulate();
  mRun = nullptr;
  return result;
}

bool OvTessTriangulator::privateTriangulateRemap()
{
  const Run& run = *mRun;
  if (run.vertices.empty())
    return false;
  // Given vertices keep their numbers and created ones follow in creation order, which is the
  // numbering of the run itself.
  mOutputVertices = run.vertices;
  if (mRecordAddedVertices) {
    mOutputAddedVertices = run.records;
    sortRecords(mOutputAddedVertices);
  }
  mOutputIndices.reserve(run.triangles.size());
  for (std::size_t i = 0; i + 2 < run.triangles.size(); i += 3) {
    const uint32_t* t = &run.triangles[i];
    if (t[0] < mOutputVertices.size() && t[1] < mOutputVertices.size() && t[2] < mOutputVertices.size())
      mOutputIndices.insert(mOutputIndices.end(), {t[0], t[1], t[2]});
  }
  return true;
}

bool OvTessTriangulator::privateTriangulate()
{
  const Run& run = *mRun;
  // The tessellator's own numbering: the given vertices it used, in their order, then the created ones.
  std::vector<bool> used(run.vertices.size(), false);
  for (uint32_t index : run.triangles)
    if (index < used.size())
      used[index] = true;
  for (std::size_t i = run.nbInput; i < used.size(); ++i)
    used[i] = true;
  std::vector<uint32_t> number(run.vertices.size(), cUndefined);
  for (std::size_t i = 0; i < run.vertices.size(); ++i) {
    if (!used[i])
      continue;
    number[i] = static_cast<uint32_t>(mOutputVertices.size());
    mOutputVertices.push_back(run.vertices[i]);
  }
  if (mOutputVertices.empty())
    return false;
  if (mRecordAddedVertices) {
    for (_OvAddedVertex record : run.records) {
      record.mIndex = number[record.mIndex];
      for (uint32_t& source : record.mSourceIndices)
        source = source < number.size() ? number[source] : cUndefined;
      mOutputAddedVertices.push_back(record);
    }
    sortRecords(mOutputAddedVertices);
  }
  for (std::size_t i = 0; i + 2 < run.triangles.size(); i += 3) {
    uint32_t t[3];
    bool valid = true;
    for (int k = 0; k < 3; ++k) {
      const uint32_t source = run.triangles[i + k];
      t[k] = source < number.size() ? number[source] : cUndefined;
      valid = valid && t[k] != cUndefined;
    }
    if (valid)
      mOutputIndices.insert(mOutputIndices.end(), {t[0], t[1], t[2]});
  }
  return true;
}

bool OvTessTriangulator::contour(OvWindingRule rule, const OvVec3<double>* normal)
{
  clearOutput();
  Run boundary;
  if (!tessellate(boundary, rule, normal, true, mVertices, mContours))
    return false;
  if (boundary.loops.empty())
    return false;
  for (const std::vector<uint32_t>& loop : boundary.loops)
    for (uint32_t index : loop)
      mOutputVertices.push_back(boundary.vertices[index]);
  if (mOutputVertices.empty())
    return false;

  // The boundary contours, laid out one after the other, are triangulated again.
  std::vector<OvVec3<double>> kept;
  std::vector<OvVec2<int>> keptContours;
  int first = 0;
  for (const std::vector<uint32_t>& loop : boundary.loops) {
    const int count = static_cast<int>(loop.size());
    if (count >= 3) {
      mOutputContours.push_back(OvVec2<int>(first, first + count));
      keptContours.push_back(OvVec2<int>(static_cast<int>(kept.size()), count));
      kept.insert(kept.end(), mOutputVertices.begin() + first, mOutputVertices.begin() + first + count);
    }
    first += count;
  }
  Run triangles;
  if (!tessellate(triangles, rule, normal, false, kept, keptContours))
    return false;
  for (std::size_t i = 0; i + 2 < triangles.triangles.size(); i += 3) {
    const uint32_t* t = &triangles.triangles[i];
    if (t[0] < kept.size() && t[1] < kept.size() && t[2] < kept.size())
      mOutputIndices.insert(mOutputIndices.end(), {t[0], t[1], t[2]});
    else
      mOutputIndices.insert(mOutputIndices.end(), {0u, 0u, 0u});
  }
  return true;
}

} // namespace OvGraphics
