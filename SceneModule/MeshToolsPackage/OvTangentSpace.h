#pragma once

#include "OvSceneExport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace OvGraphics {

class OvAttributeArray;
class OvPrimitive;

// The triangles, positions and texture coordinates of set s of a primitive, for the tangent
// calculation. The triangles are read once, when the proxy is made; the primitive must outlive
// the proxy and stay unchanged while it is used.
class OV_SCENE_API ITriangleInputProxy
{
public:
  ITriangleInputProxy(const OvPrimitive& primitive, unsigned int textureSet);

  // True with P, N and T<s> arrays in buffer 0, an index buffer and a polygon buffer.
  bool isValid() const;
  unsigned int GetTriangleCount() const;
  // The three vertex indices of triangle t, in all three arrays alike.
  void GetTriangleIndices(unsigned int t, unsigned int position[3], unsigned int normal[3], unsigned int uv[3]) const;
  void GetPos(unsigned int i, float position[3]) const;
  void GetUV(unsigned int i, float uv[2]) const;

private:
  [[maybe_unused]] const OvPrimitive& mPrimitive;
  const OvAttributeArray* mIndices = nullptr;
  const OvAttributeArray* mPositions = nullptr;
  const OvAttributeArray* mNormals = nullptr;
  const OvAttributeArray* mTexCoords = nullptr;
  bool mOnlyTriangles = true;
  bool mHasPolygonBuffer = false;
  std::vector<std::array<uint32_t, 3>> mTriangles;
};

// One base (tangent, binormal, normal) per corner key, split where the texture mapping is
// mirrored or turned across the key; every triangle corner records its base.
template <class InputProxy> class CTangentSpaceCalculation
{
public:
  struct CVec3
  {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    CVec3() = default;
    CVec3(float a, float b, float c)
      : x(a)
      , y(b)
      , z(c)
    {
    }
    CVec3 operator+(const CVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    CVec3 operator-(const CVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    CVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    CVec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    float dot(const CVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    CVec3 cross(const CVec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float length() const { return std::sqrt(dot(*this)); }
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    // Vectors shorter than 1e-05 are left as they are.
    CVec3 normalized() const
    {
      const float l = length();
      return l >= 1e-05f ? *this / l : *this;
    }
    // Any vector of a length above 0 at unit length: the finished bases of small triangles, or
    // of triangles that take a small part of the texture, are directions all the same.
    CVec3 unit() const
    {
      const double l = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
      return l > 0.0 && std::isfinite(l) ? CVec3(float(x / l), float(y / l), float(z / l)) : *this;
    }
  };

  // Working vectors of one triangle in double precision.
  struct DVec3
  {
    double x = 0.0, y = 0.0, z = 0.0;
    DVec3() = default;
    DVec3(double a, double b, double c)
      : x(a)
      , y(b)
      , z(c)
    {
    }
    explicit DVec3(const CVec3& v)
      : x(v.x)
      , y(v.y)
      , z(v.z)
    {
    }
    DVec3 operator-(const DVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    DVec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    DVec3 operator/(double s) const { return {x / s, y / s, z / s}; }
    DVec3 cross(const DVec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    // Vectors shorter than 1e-05 are left as they are.
    DVec3 normalized() const
    {
      const double l = std::sqrt(x * x + y * y + z * z);
      return l >= 1e-05 ? *this / l : *this;
    }
    CVec3 toFloat() const { return CVec3(float(x), float(y), float(z)); }
  };

  struct CBaseIndex
  {
    uint32_t mPosition = 0;
    uint32_t mNormal = 0;
  };
  struct CBaseIndexOrder
  {
    bool operator()(const CBaseIndex& a, const CBaseIndex& b) const
    {
      return a.mPosition != b.mPosition ? a.mPosition < b.mPosition : a.mNormal < b.mNormal;
    }
  };
  struct CBaseVectors
  {
    CVec3 mTangent;
    CVec3 mBinormal;
    CVec3 mNormal;
  };
  using BaseMap = std::multimap<CBaseIndex, uint32_t, CBaseIndexOrder>;

  CTangentSpaceCalculation() = default;
  CTangentSpaceCalculation(const CTangentSpaceCalculation&) = default;
  CTangentSpaceCalculation& operator=(const CTangentSpaceCalculation&) = default;

  // 0, or 1 when some triangle's texture determinant or corner was no finite number (that
  // triangle counts as unmapped; the bases are still complete).
  unsigned int CalculateTangentSpace(const InputProxy& proxy)
  {
    mTriangleBaseIndices.clear();
    mBases.clear();
    const unsigned int n = proxy.GetTriangleCount();
    struct Face
    {
      CVec3 mTangent, mBinormal, mNormal;
      unsigned int mIndices[3];
      CVec3 mCorners[3];
    };
    std::vector<Face> faces(n);
    unsigned int error = 0;
    for (unsigned int t = 0; t < n; ++t) {
      Face& f = faces[t];
      unsigned int normals[3], uvs[3];
      proxy.GetTriangleIndices(t, f.mIndices, normals, uvs);
      float uv[3][2];
      bool finite = true;
      for (unsigned int c = 0; c < 3; ++c) {
        float p[3];
        proxy.GetPos(f.mIndices[c], p);
        f.mCorners[c] = CVec3(p[0], p[1], p[2]);
        finite = finite && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
        proxy.GetUV(uvs[c], uv[c]);
      }
      const float dU1 = uv[1][0] - uv[0][0], dV1 = uv[1][1] - uv[0][1];
      const float dU2 = uv[2][0] - uv[0][0], dV2 = uv[2][1] - uv[0][1];
      float det = dU1 * dV2 - dV1 * dU2;
      // A corner or a mapping that is no finite number has no frame: the triangle counts as
      // unmapped and flat, and the calculation reports it.
      if (!std::isfinite(det) || !finite) {
        error = 1;
        det = 0.0f;
      }
      if (!finite) {
        f.mNormal = CVec3();
        for (CVec3& corner : f.mCorners)
          corner = CVec3();
      } else {
        // The edges and the quotients by the determinant in double: large triangles and tiny
        // determinants stay finite numbers.
        const DVec3 e1 = DVec3(f.mCorners[1]) - DVec3(f.mCorners[0]);
        const DVec3 e2 = DVec3(f.mCorners[2]) - DVec3(f.mCorners[0]);
        f.mNormal = e1.cross(e2).normalized().toFloat();
        if (det != 0.0f) {
          f.mTangent = ((e1 * dV2 - e2 * dV1) / det).normalized().toFloat() * std::fabs(det);
          f.mBinormal = ((e2 * dU1 - e1 * dU2) / det).normalized().toFloat() * std::fabs(det);
        }
      }
      if (det == 0.0f) {
        f.mTangent = CVec3(1, 0, 0);
        f.mBinormal = CVec3(0, 1, 0);
      }
    }
    BaseMap map;
    for (unsigned int t = 0; t < n; ++t)
      for (unsigned int c = 0; c < 3; ++c) {
        float angle = cornerAngle(faces[t].mCorners, c);
        if (!(angle > 0.0f))
          angle = 0.0001f;
        AddNormal2Base(map, faces[t].mIndices[c], faces[t].mIndices[c], faces[t].mNormal * angle);
      }
    for (unsigned int t = 0; t < n; ++t) {
      std::array<uint32_t, 3> bases{};
      for (unsigned int c = 0; c < 3; ++c) {
        const float angle = cornerAngle(faces[t].mCorners, c);
        bases[c] = AddUV2Base(map, faces[t].mIndices[c], faces[t].mIndices[c], faces[t].mTangent * angle,
                              faces[t].mBinormal * angle, faces[t].mNormal.normalized());
      }
      mTriangleBaseIndices.push_back(bases);
    }
    for (CBaseVectors& base : mBases) {
      base.mNormal = base.mNormal.unit();
      base.mTangent = (base.mTangent - base.mNormal * base.mNormal.dot(base.mTangent)).unit();
      base.mBinormal = (base.mBinormal - base.mNormal * base.mNormal.dot(base.mBinormal)).unit();
    }
    return error;
  }

  unsigned int GetBaseCount() const { return unsigned(mBases.size()); }
  void GetBase(unsigned int index, float* tangent, float* binormal, float* normal) const
  {
    const CBaseVectors& b = mBases[index];
    const float values[3][3] = {{b.mTangent.x, b.mTangent.y, b.mTangent.z},
                                {b.mBinormal.x, b.mBinormal.y, b.mBinormal.z},
                                {b.mNormal.x, b.mNormal.y, b.mNormal.z}};
    for (unsigned int k = 0; k < 3; ++k) {
      tangent[k] = values[0][k];
      binormal[k] = values[1][k];
      normal[k] = values[2][k];
    }
  }
  void GetTriangleBaseIndices(unsigned int t, unsigned int indices[3]) const
  {
    for (unsigned int c = 0; c < 3; ++c)
      indices[c] = mTriangleBaseIndices[t][c];
  }

private:
  // The angle at corner c; products of edge lengths below 0.0001 count as 0.0001.
  static float cornerAngle(const CVec3 corners[3], unsigned int c)
  {
    const DVec3 a = DVec3(corners[(c + 1) % 3]) - DVec3(corners[c]);
    const DVec3 b = DVec3(corners[(c + 2) % 3]) - DVec3(corners[c]);
    const double lengths = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z) * std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    double cosine = (a.x * b.x + a.y * b.y + a.z * b.z) / std::max(lengths, 0.0001);
    cosine = std::min(1.0, std::max(-1.0, cosine));
    return float(std::acos(cosine));
  }

  uint32_t AddNormal2Base(BaseMap& map, uint32_t positionIndex, uint32_t normalIndex, const CVec3& normal)
  {
    const CBaseIndex key{positionIndex, normalIndex};
    auto found = map.find(key);
    uint32_t index = 0;
    if (found != map.end()) {
      index = found->second;
    } else {
      index = uint32_t(mBases.size());
      mBases.push_back(CBaseVectors());
      map.emplace(key, index);
    }
    mBases[index].mNormal = mBases[index].mNormal + normal;
    return index;
  }

  uint32_t AddUV2Base(BaseMap& map, uint32_t positionIndex, uint32_t normalIndex, const CVec3& tangent,
                      const CVec3& binormal, const CVec3& normal)
  {
    const CBaseIndex key{positionIndex, normalIndex};
    const bool parity = normal.dot(tangent.cross(binormal)) > 0.0f;
    auto range = map.equal_range(key);
    uint32_t chosen = 0xFFFFFFFFu;
    for (auto it = range.first; it != range.second; ++it) {
      const CBaseVectors& base = mBases[it->second];
      if (base.mTangent.isZero()) {
        chosen = it->second;
        break;
      }
      const bool baseParity = base.mNormal.dot(base.mTangent.cross(base.mBinormal)) > 0.0f;
      const CVec3 s = base.mTangent + base.mBinormal;
      if (baseParity == parity && (tangent + binormal).dot(s - normal * normal.dot(s)) > 0.0f) {
        chosen = it->second;
        break;
      }
    }
    if (chosen == 0xFFFFFFFFu) {
      CBaseVectors fresh;
      if (range.first != range.second)
        fresh.mNormal = mBases[range.first->second].mNormal;
      chosen = uint32_t(mBases.size());
      mBases.push_back(fresh);
      map.emplace(key, chosen);
    }
    mBases[chosen].mTangent = mBases[chosen].mTangent + tangent;
    mBases[chosen].mBinormal = mBases[chosen].mBinormal + binormal;
    return chosen;
  }

  std::vector<std::array<uint32_t, 3>> mTriangleBaseIndices;
  std::vector<CBaseVectors> mBases;
};

// Tangents into user attribute U6 and binormals into U7, three floats each, semantics
// "Tangent Binormal", from texture set s. False, the primitive unchanged, without P, N or T<s>,
// index or polygon buffer, for a corner or texture determinant that is no finite number, or when buffer 0
// already holds U6 or U7. A vertex split into several bases keeps the last one written.
OV_SCENE_API bool generateTangentSpace(OvPrimitive& primitive, unsigned int textureSet);
// The same into texture sets t and t + 1; false at once when t is not greater than s.
OV_SCENE_API bool generateTangentSpace(unsigned int targetSet, OvPrimitive& primitive, unsigned int textureSet);

} // namespace OvGraphics
