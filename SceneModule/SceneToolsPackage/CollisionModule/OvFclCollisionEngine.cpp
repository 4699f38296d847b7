// The collision module: the collision manager's engine on FCL, one bounding-volume tree of
// oriented boxes and swept spheres per collision geometry, and fcl::collide for every
// question. FCL places geometries rigidly, so each question is put into the local frame of the
// (first) tree: triangle intersections do not change under an invertible affine map, so the
// answer there is the answer in the world whatever the frames scale or shear. Loaded by the
// scene library on the first collision tree made, never unloaded.
#include "SceneToolsPackage/Src/OvCollisionEngine.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvOBox.h"
#include "MathPackage/OvSphere.h"

#include <fcl/geometry/bvh/BVH_model.h>
#include <fcl/geometry/shape/box.h>
#include <fcl/geometry/shape/convex.h>
#include <fcl/geometry/shape/ellipsoid.h>
#include <fcl/geometry/shape/sphere.h>
#include <fcl/math/bv/OBBRSS.h>
#include <fcl/narrowphase/collision.h>

#include <Eigen/SVD>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace OvScene {

namespace {

typedef fcl::BVHModel<fcl::OBBRSSd> OvTreeModel;

// What a handle points to: the tree and the triangles it was built from (kept to carry the
// tree into another frame when two trees meet under frames that are not rigid).
struct OvTriangleTree
{
  OvTreeModel model;
  std::vector<fcl::Vector3d> vertices;
  std::vector<fcl::Triangle> triangles;
};

const OvTriangleTree* tree(void* handle)
{
  return static_cast<const OvTriangleTree*>(handle);
}

Eigen::Matrix4d toEigen(const OvFoundation::OvMat4<double>& frame)
{
  Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
  if (frame.isIdentity())
    return m;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      m(r, c) = frame(r, c);
  return m;
}

// The inverse of an affine frame; false when the frame is not affine or its linear part is
// singular.
bool invertAffine(const Eigen::Matrix4d& m, Eigen::Matrix4d& inverse)
{
  if (m(3, 0) != 0.0 || m(3, 1) != 0.0 || m(3, 2) != 0.0 || m(3, 3) != 1.0)
    return false;
  const Eigen::Matrix3d linear = m.topLeftCorner<3, 3>();
  const double det = linear.determinant();
  if (!std::isfinite(det) || std::fabs(det) <= DBL_EPSILON)
    return false;
  const Eigen::Matrix3d inverseLinear = linear.inverse();
  inverse = Eigen::Matrix4d::Identity();
  inverse.topLeftCorner<3, 3>() = inverseLinear;
  inverse.topRightCorner<3, 1>() = -inverseLinear * m.topRightCorner<3, 1>();
  return inverse.allFinite();
}

// A proper rotation (orthonormal, determinant +1) within rounding.
bool isRotation(const Eigen::Matrix3d& linear)
{
  const double cTolerance = 1e-9;
  return (linear.transpose() * linear - Eigen::Matrix3d::Identity()).cwiseAbs().maxCoeff() <= cTolerance &&
         linear.determinant() > 0.0;
}

fcl::Transform3d rigid(const Eigen::Matrix3d& rotation, const Eigen::Vector3d& translation)
{
  fcl::Transform3d transform = fcl::Transform3d::Identity();
  transform.linear() = rotation;
  transform.translation() = translation;
  return transform;
}

Eigen::Vector3d toEigen(const OvFoundation::OvVec3<double>& v)
{
  return Eigen::Vector3d(v.x, v.y, v.z);
}

// The volume, given in world coordinates, as an FCL shape in the tree's local frame
// (`toLocal`, the inverse of the tree's frame). Null for a volume that is not a finite sphere,
// box or oriented box.
// The shape of one question, held without an allocation of its own.
struct OvQueryShape
{
  std::optional<fcl::Sphered> sphere;
  std::optional<fcl::Ellipsoidd> ellipsoid;
  std::optional<fcl::Boxd> box;
  std::optional<fcl::Convexd> convex;
};

// The box of the given centre and half edges (world coordinates, orthogonal) carried into the
// tree's frame by `linear` and `translation`: a box while its edges stay orthogonal, else the
// convex hull of its eight corners.
const fcl::CollisionGeometryd* orientedBox(const Eigen::Vector3d& worldCentre, const Eigen::Vector3d worldHalfEdges[3],
                                           const Eigen::Matrix3d& linear, const Eigen::Vector3d& translation,
                                           fcl::Transform3d& placement, OvQueryShape& held)
{
  Eigen::Vector3d halfEdges[3];
  for (unsigned i = 0; i < 3; ++i)
    halfEdges[i] = linear * worldHalfEdges[i];
  const Eigen::Vector3d centre = linear * worldCentre + translation;
  const double lengths[3] = {halfEdges[0].norm(), halfEdges[1].norm(), halfEdges[2].norm()};
  const double scale = std::max(lengths[0], std::max(lengths[1], lengths[2]));
  bool orthogonal = true;
  for (unsigned i = 0; i < 3 && orthogonal; ++i)
    for (unsigned j = i + 1; j < 3 && orthogonal; ++j)
      orthogonal = std::fabs(halfEdges[i].dot(halfEdges[j])) <= 1e-12 * scale * scale;
  if (orthogonal && lengths[0] > 0.0 && lengths[1] > 0.0 && lengths[2] > 0.0) {
    Eigen::Matrix3d rotation;
    for (unsigned i = 0; i < 3; ++i)
      rotation.col(i) = halfEdges[i] / lengths[i];
    if (rotation.determinant() < 0.0)
      rotation.col(2) = -rotation.col(2);
    placement = rigid(rotation, centre);
    return &held.box.emplace(2.0 * lengths[0], 2.0 * lengths[1], 2.0 * lengths[2]);
  }
  // A sheared box (or a flat one) is the convex hull of its eight corners.
  auto corners = std::make_shared<std::vector<fcl::Vector3d>>();
  for (int c = 0; c < 8; ++c)
    corners->push_back(((c & 1) ? 1.0 : -1.0) * halfEdges[0] + ((c & 2) ? 1.0 : -1.0) * halfEdges[1] +
                       ((c & 4) ? 1.0 : -1.0) * halfEdges[2]);
  if (halfEdges[0].cross(halfEdges[1]).dot(halfEdges[2]) < 0.0)
    for (auto& corner : *corners)
      corner = -corner;
  // Six faces of four corners each, counter-clockwise seen from outside.
  auto faces = std::make_shared<std::vector<int>>(std::initializer_list<int>{
      4, 0, 2, 3, 1, 4, 4, 5, 7, 6, 4, 0, 1, 5, 4, 4, 2, 6, 7, 3, 4, 0, 4, 6, 2, 4, 1, 3, 7, 5});
  placement = rigid(Eigen::Matrix3d::Identity(), centre);
  return &held.convex.emplace(corners, 6, faces);
}

const fcl::CollisionGeometryd* localShape(const OvFoundation::OvVolume<double>& volume, const Eigen::Matrix4d& toLocal,
                                          fcl::Transform3d& placement, OvQueryShape& held)
{
  if (volume.getState() != OvFoundation::eFinite)
    return nullptr;
  const Eigen::Matrix3d linear = toLocal.topLeftCorner<3, 3>();
  const Eigen::Vector3d translation = toLocal.topRightCorner<3, 1>();
  switch (volume.getType()) {
  case OvFoundation::eSphere: {
    const double radius = volume.getRadius();
    if (!(radius >= 0.0))
      return nullptr;
    const Eigen::Vector3d centre = linear * toEigen(volume.getCenter()) + translation;
    // A rotation times a uniform scale keeps the ball a ball.
    const Eigen::Matrix3d gram = linear.transpose() * linear;
    const double square = gram.trace() / 3.0;
    if ((gram - square * Eigen::Matrix3d::Identity()).cwiseAbs().maxCoeff() <= 1e-12 * square) {
      placement = rigid(Eigen::Matrix3d::Identity(), centre);
      return &held.sphere.emplace(radius * std::sqrt(square));
    }
    // Otherwise the ball carried by the linear part is the ellipsoid U·Σ of its singular
    // decomposition.
    Eigen::JacobiSVD<Eigen::Matrix3d> svd(linear, Eigen::ComputeFullU);
    const Eigen::Vector3d sigma = svd.singularValues();
    Eigen::Matrix3d u = svd.matrixU();
    if (u.determinant() < 0.0)
      u.col(2) = -u.col(2);
    placement = rigid(u, centre);
    return &held.ellipsoid.emplace(radius * sigma);
  }
  case OvFoundation::eBox: {
    // The box itself, its edges along the world axes.
    const OvFoundation::OvVec3<double> size = volume.getMaximum() - volume.getMinimum();
    if (!(size.x >= 0.0 && size.y >= 0.0 && size.z >= 0.0))
      return nullptr;
    const Eigen::Vector3d halfEdges[3] = {Eigen::Vector3d(size.x * 0.5, 0.0, 0.0),
                                          Eigen::Vector3d(0.0, size.y * 0.5, 0.0),
                                          Eigen::Vector3d(0.0, 0.0, size.z * 0.5)};
    return orientedBox(toEigen((volume.getMinimum() + volume.getMaximum()) * 0.5), halfEdges, linear, translation,
                       placement, held);
  }
  case OvFoundation::eOBox: {
    const OvFoundation::OvOBox<double>& box = static_cast<const OvFoundation::OvOBox<double>&>(volume);
    const double extents[3] = {box.getWidth(), box.getHeight(), box.getLength()};
    // The half edges of the box as given: each axis times half its full edge length.
    Eigen::Vector3d halfEdges[3];
    for (unsigned i = 0; i < 3; ++i) {
      if (!(extents[i] >= 0.0))
        return nullptr;
      halfEdges[i] = toEigen(box.getAxis(i)) * (extents[i] * 0.5);
    }
    return orientedBox(toEigen(box.getCenter()), halfEdges, linear, translation, placement, held);
  }
  default:
    return nullptr;
  }
}

// Collides the shape with the tree; every triangle touched is appended when `pairs` is given,
// else the answer stops at the first contact.
bool collideShape(const OvFoundation::OvVolume<double>& volume, void* handle, const OvFoundation::OvMat4<double>& frame,
                  OvCollisionEngine::OvPairs* pairs)
{
  if (handle == nullptr)
    return false;
  // A rigid frame places the tree as it is and the volume stays in the world; any other frame
  // brings the volume into the tree's frame.
  const Eigen::Matrix4d m = toEigen(frame);
  const Eigen::Matrix3d linear = m.topLeftCorner<3, 3>();
  fcl::Transform3d treePlacement = fcl::Transform3d::Identity();
  Eigen::Matrix4d toShapeFrame = Eigen::Matrix4d::Identity();
  if (m(3, 0) == 0.0 && m(3, 1) == 0.0 && m(3, 2) == 0.0 && m(3, 3) == 1.0 && isRotation(linear))
    treePlacement = rigid(linear, m.topRightCorner<3, 1>());
  else if (!invertAffine(m, toShapeFrame))
    return false;
  fcl::Transform3d placement = fcl::Transform3d::Identity();
  OvQueryShape held;
  const fcl::CollisionGeometryd* shape = localShape(volume, toShapeFrame, placement, held);
  if (shape == nullptr)
    return false;
  const fcl::CollisionRequestd request(pairs != nullptr ? std::numeric_limits<size_t>::max() : 1u, false);
  fcl::CollisionResultd result;
  fcl::collide(&tree(handle)->model, treePlacement, shape, placement, request, result);
  if (pairs == nullptr)
    return result.isCollision();
  std::vector<unsigned> triangles;
  triangles.reserve(result.numContacts());
  for (size_t i = 0; i < result.numContacts(); ++i)
    triangles.push_back(static_cast<unsigned>(result.getContact(i).b1));
  std::sort(triangles.begin(), triangles.end());
  triangles.erase(std::unique(triangles.begin(), triangles.end()), triangles.end());
  for (unsigned triangle : triangles)
    pairs->emplace_back(triangle, 0u);
  return !triangles.empty();
}

bool collideTrees(void* handle0, void* handle1, const OvFoundation::OvMat4<double>& frame0,
                  const OvFoundation::OvMat4<double>& frame1, OvCollisionEngine::OvPairs* pairs)
{
  if (handle0 == nullptr || handle1 == nullptr)
    return false;
  const Eigen::Matrix4d m0 = toEigen(frame0);
  const Eigen::Matrix4d m1 = toEigen(frame1);
  Eigen::Matrix4d toLocal0;
  if (!invertAffine(m0, toLocal0))
    return false;
  const Eigen::Matrix4d relative = toLocal0 * m1;
  const Eigen::Matrix3d linear = relative.topLeftCorner<3, 3>();
  if (std::fabs(linear.determinant()) <= DBL_EPSILON)
    return false;
  const OvTriangleTree* first = tree(handle0);
  const OvTriangleTree* second = tree(handle1);
  const fcl::CollisionRequestd request(pairs != nullptr ? std::numeric_limits<size_t>::max() : 1u, false);
  fcl::CollisionResultd result;
  const Eigen::Matrix3d linear0 = m0.topLeftCorner<3, 3>();
  const Eigen::Matrix3d linear1 = m1.topLeftCorner<3, 3>();
  if (isRotation(linear0) && isRotation(linear1) && relative(3, 0) == 0.0 && relative(3, 1) == 0.0 &&
      relative(3, 2) == 0.0) {
    // Both rigid: each tree where its frame puts it.
    fcl::collide(&first->model, rigid(linear0, m0.topRightCorner<3, 1>()), &second->model,
                 rigid(linear1, m1.topRightCorner<3, 1>()), request, result);
  } else if (isRotation(linear)) {
    fcl::collide(&first->model, fcl::Transform3d::Identity(), &second->model,
                 rigid(linear, relative.topRightCorner<3, 1>()), request, result);
  } else {
    // The second tree's triangles carried into the first tree's frame, in a tree of their own
    // for this question only.
    OvTreeModel carried;
    std::vector<fcl::Vector3d> vertices;
    vertices.reserve(second->vertices.size());
    for (const fcl::Vector3d& v : second->vertices)
      vertices.push_back(linear * v + relative.topRightCorner<3, 1>());
    if (carried.beginModel(static_cast<int>(second->triangles.size()), static_cast<int>(vertices.size())) !=
            fcl::BVH_OK ||
        carried.addSubModel(vertices, second->triangles) != fcl::BVH_OK || carried.endModel() != fcl::BVH_OK)
      return false;
    fcl::collide(&first->model, fcl::Transform3d::Identity(), &carried, fcl::Transform3d::Identity(), request, result);
  }
  if (pairs == nullptr)
    return result.isCollision();
  OvCollisionEngine::OvPairs found;
  found.reserve(result.numContacts());
  for (size_t i = 0; i < result.numContacts(); ++i) {
    const fcl::Contactd& contact = result.getContact(i);
    found.emplace_back(static_cast<unsigned>(contact.b1), static_cast<unsigned>(contact.b2));
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  pairs->insert(pairs->end(), found.begin(), found.end());
  return !found.empty();
}

class OvFclCollisionEngine final : public OvCollisionEngine
{
public:
  void* createTree(const std::vector<double>& vertices, const std::vector<std::size_t>& corners) override
  {
    std::unique_ptr<OvTriangleTree> built(new OvTriangleTree);
    built->vertices.reserve(vertices.size() / 3);
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3)
      built->vertices.emplace_back(vertices[i], vertices[i + 1], vertices[i + 2]);
    built->triangles.reserve(corners.size() / 3);
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
      built->triangles.emplace_back(corners[i], corners[i + 1], corners[i + 2]);
    if (built->triangles.empty())
      return nullptr;
    OvTreeModel& model = built->model;
    if (model.beginModel(static_cast<int>(built->triangles.size()), static_cast<int>(built->vertices.size())) !=
            fcl::BVH_OK ||
        model.addSubModel(built->vertices, built->triangles) != fcl::BVH_OK || model.endModel() != fcl::BVH_OK)
      return nullptr;
    return built.release();
  }

  void destroyTree(void* handle) override { delete static_cast<OvTriangleTree*>(handle); }

  bool collideShape(const OvFoundation::OvVolume<double>& volume, void* handle,
                    const OvFoundation::OvMat4<double>& frame, OvPairs* pairs) override
  {
    return OvScene::collideShape(volume, handle, frame, pairs);
  }

  bool collideTrees(void* handle0, void* handle1, const OvFoundation::OvMat4<double>& frame0,
                    const OvFoundation::OvMat4<double>& frame1, OvPairs* pairs) override
  {
    return OvScene::collideTrees(handle0, handle1, frame0, frame1, pairs);
  }
};

} // namespace

} // namespace OvScene

extern "C" __attribute__((visibility("default"))) OvScene::OvCollisionEngine* ovCreateCollisionEngine()
{
  return new OvScene::OvFclCollisionEngine;
}
