/*
 * Times collision questions put to the scene graph's collision manager against the same questions
 * put straight to FCL. The first benchmark to run builds one shared world (scene, FCL models and
 * questions) and answers every question once on both sides, counting mismatches per kind. A
 * benchmark whose kind has a mismatch is skipped with an error; otherwise its timed loop repeats
 * the questions. The manager's mesh questions move the probe's transform node, so the shared scene
 * changes while they run, whereas the FCL side reads frames stored beforehand.
 */
#include "SceneToolsPackage/OvCollisionManager.h"
#include "SceneToolsPackage/OvCollisionNodeDecorator.h"
#include "SceneToolsPackage/Tests/OvCollisionTestSupport.h"

#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvOBox.h"
#include "MathPackage/OvSphere.h"

#include <benchmark/benchmark.h>
#include <fcl/geometry/bvh/BVH_model.h>
#include <fcl/geometry/shape/box.h>
#include <fcl/geometry/shape/sphere.h>
#include <fcl/math/bv/OBBRSS.h>
#include <fcl/narrowphase/collision.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

// 10,000 questions of each kind against a terrain of 100,352 triangles (a 224 x 224 grid of
// quads over a wave), placed by a rotated and translated frame: spheres (radius 0.01 to 0.04),
// oriented boxes (edges 0.02 to 0.08, random orientation) and a probe mesh of 1,012 triangles
// (a 22 x 23 grid, 0.1 wide, bent) at random places and orientations. The collision manager
// answers through the scene graph (decorated shapes under transform nodes, every triangle
// found; the volumes are asked of the terrain's transform node); the reference asks the same questions of bare FCL (fcl::collide on the same kind of
// tree, fcl::BVHModel<fcl::OBBRSSd>, with the same frames). Both answers are computed once
// before timing and must agree triangle for triangle.

namespace {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvMat4;

const unsigned cQueries = 10000;

// Cuts a square of side `width`, centred on the origin, into quads and returns loose points, three
// per triangle and six per quad, with no sharing between neighbours. A 224 by 224 grid gives
// 301,056 points, which is 100,352 triangles. The height stays within plus or minus `amplitude`.
std::vector<VecD> waveGrid(unsigned columns, unsigned rows, double width, double amplitude)
{
  std::vector<VecD> points;
  auto at = [&](unsigned i, unsigned j) {
    // The index runs up to `columns` inclusive, since the quads ask for i + 1: 0 gives -width / 2
    // and `columns` gives width / 2. The division has to be in double, as an unsigned one would
    // give 0 for every column but the last.
    const double x = width * (double(i) / columns - 0.5);
    const double y = width * (double(j) / rows - 0.5);
    return VecD(x, y, amplitude * std::sin(3.0 * x / width * 2.0) * std::cos(2.0 * y / width * 2.0));
  };
  for (unsigned j = 0; j < rows; ++j)
    for (unsigned i = 0; i < columns; ++i) {
      const VecD a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      // Both triangles share the diagonal from a to c and turn counterclockwise when seen from +z.
      points.insert(points.end(), {a, b, c, c, d, a});
    }
  return points;
}

std::shared_ptr<fcl::BVHModel<fcl::OBBRSSd>> fclModel(const std::vector<VecD>& points)
{
  auto model = std::make_shared<fcl::BVHModel<fcl::OBBRSSd>>();
  std::vector<fcl::Vector3d> vertices;
  std::vector<fcl::Triangle> triangles;
  for (size_t i = 0; i < points.size(); ++i) {
    // The buffers hold floats: the reference reads the same values.
    vertices.emplace_back(float(points[i].x), float(points[i].y), float(points[i].z));
    // Every third point closes a triangle made of itself and the two before it: at i = 5 the
    // triangle is 3, 4, 5. Triangles therefore keep the order of the points.
    if (i % 3 == 2)
      triangles.emplace_back(i - 2, i - 1, i);
  }
  // FCL takes geometry only between beginModel and endModel, and endModel builds the tree, so the
  // model can be queried only after it.
  model->beginModel();
  model->addSubModel(vertices, triangles);
  model->endModel();
  return model;
}

// Copies the 3 x 3 part and the fourth column, which holds the translation. The FCL frame is a
// rigid one, so the matrix must carry no scale; the frames passed here are built with scale (1, 1,
// 1) or from a box with unit axes.
fcl::Transform3d toFcl(const OvMat4<double>& m)
{
  fcl::Transform3d t = fcl::Transform3d::Identity();
  for (unsigned r = 0; r < 3; ++r) {
    for (unsigned c = 0; c < 3; ++c)
      t.linear()(r, c) = m(r, c);
    t.translation()(r) = m(r, 3);
  }
  return t;
}

// Parallel lists: entry i of each belongs to question i, and all three have cQueries entries.
struct OvQueries
{
  std::vector<OvFoundation::OvSphere<double>> spheres;
  std::vector<OvFoundation::OvOBox<double>> boxes;
  std::vector<OvMat4<double>> probeFrames;
};

// The scene, the reference models and the questions, made once.
struct OvWorld
{
  // The library starts before the first node is created, and the decorators are installed once
  // both shapes hang in the graph with their geometry. The loop then uses the probe's own
  // transform node to work out the frames for FCL.
  OvWorld()
  {
    OvGraphics::Testing::startBenchmarkLibrary();
    const std::vector<VecD> terrainPoints = waveGrid(224, 224, 2.0, 0.3);
    const std::vector<VecD> probePoints = waveGrid(22, 23, 0.1, 0.02);
    terrainFrame = makeFrame(VecD(0.3, -0.2, 0.1), 0.9, 0.1, 0.2, 0.3, VecD(1, 1, 1));
    root = OvGroupNode::create();
    terrainPlace = OvTransformNode::create();
    terrainPlace->setLocalFrame(terrainFrame);
    root->insertChild(terrainPlace, ~0u);
    terrain = OvShapeNode::create();
    terrain->setGeometry(makeTriangleGeometry(terrainPoints, "P3f"));
    terrainPlace->insertChild(terrain, ~0u);
    probePlace = OvTransformNode::create();
    root->insertChild(probePlace, ~0u);
    probe = OvShapeNode::create();
    probe->setGeometry(makeTriangleGeometry(probePoints, "P3f"));
    probePlace->insertChild(probe, ~0u);
    OvCollisionManager::get().installCollisionDecorator(root);
    terrainModel = fclModel(terrainPoints);
    probeModel = fclModel(probePoints);

    // A fixed seed, so that repeated runs of the program time the same questions.
    std::mt19937 random(1234u);
    std::uniform_real_distribution<double> across(-1.0, 1.0);
    std::uniform_real_distribution<double> height(-0.35, 0.35);
    std::uniform_real_distribution<double> radius(0.01, 0.04);
    std::uniform_real_distribution<double> edge(0.02, 0.08);
    // Picks a point in the terrain's own coordinates, over its 2 x 2 square and just beyond its
    // wave (0.35 against 0.3), then carries it into the world. Without the terrain's frame most
    // questions would fall away from the surface.
    auto place = [&]() { return transformed(terrainFrame, VecD(across(random), across(random), height(random))); };
    for (unsigned i = 0; i < cQueries; ++i) {
      queries.spheres.emplace_back(place(), radius(random));
      OvFoundation::OvOBox<double> box;
      const OvMat4<double> axes = randomFrame(random, VecD(1, 1, 1));
      for (unsigned a = 0; a < 3; ++a)
        box.setAxis(a, VecD(axes(0, a), axes(1, a), axes(2, a)));
      box.setCenter(place());
      box.setExtents(VecD(edge(random), edge(random), edge(random)));
      queries.boxes.push_back(box);
      OvMat4<double> frame = randomFrame(random, VecD(1, 1, 1));
      const VecD at = place();
      for (unsigned r = 0; r < 3; ++r)
        frame(r, 3) = at[r];
      queries.probeFrames.push_back(frame);
      // The reference takes the frames as the transform nodes give them back.
      probePlace->setLocalFrame(frame);
      // Read before the next round moves the same node again; the stored copy is what fclMesh uses
      // for question i.
      probeWorldFrames.push_back(toFcl(probe->getWorldFrame()));
    }
    terrainWorldFrame = toFcl(terrain->getWorldFrame());
  }
  ~OvWorld() { root->destroy(true); }

  // ---- The manager's answers: the triangles found, per question.
  size_t managerSphere(unsigned i, std::vector<OvCollisionManager::OvNodeContact>& contacts) const
  {
    // The search appends, so the list is emptied first. One shape hangs under terrainPlace, so
    // there is at most one contact and its pairs are all the triangles found.
    contacts.clear();
    OvCollisionManager::get().findCollisions(queries.spheres[i], terrainPlace, contacts);
    return contacts.empty() ? 0 : contacts[0].pairs.size();
  }
  size_t managerBox(unsigned i, std::vector<OvCollisionManager::OvNodeContact>& contacts) const
  {
    contacts.clear();
    OvCollisionManager::get().findCollisions(queries.boxes[i], terrainPlace, contacts);
    return contacts.empty() ? 0 : contacts[0].pairs.size();
  }
  size_t managerMesh(unsigned i, std::vector<OvCollisionManager::OvNodeContact>& contacts) const
  {
    contacts.clear();
    // The method is const, yet it moves the shared probe node, and this move is part of the time
    // measured. The sphere and box questions are asked of terrainPlace alone, so the place where
    // the probe was left does not affect them.
    probePlace->setLocalFrame(queries.probeFrames[i]);
    OvCollisionManager::get().findCollisions(probe, terrain, contacts);
    return contacts.empty() ? 0 : contacts[0].pairs.size();
  }

  // ---- The same questions of bare FCL.
  size_t fclSphere(unsigned i) const
  {
    const OvFoundation::OvSphere<double>& s = queries.spheres[i];
    const fcl::Sphered sphere(s.getRadius());
    fcl::Transform3d at = fcl::Transform3d::Identity();
    at.translation() = fcl::Vector3d(s.getCenter().x, s.getCenter().y, s.getCenter().z);
    return collide(terrainModel.get(), terrainWorldFrame, &sphere, at);
  }
  size_t fclBox(unsigned i) const
  {
    const OvFoundation::OvOBox<double>& b = queries.boxes[i];
    // FCL takes full edge lengths, not halves, and centres the box on the frame given with it.
    const fcl::Boxd box(b.getWidth(), b.getHeight(), b.getLength());
    OvMat4<double> frame;
    b.getLocalFrame(frame);
    return collide(terrainModel.get(), terrainWorldFrame, &box, toFcl(frame));
  }
  size_t fclMesh(unsigned i) const
  {
    return collide(probeModel.get(), probeWorldFrames[i], terrainModel.get(), terrainWorldFrame);
  }
  static size_t collide(const fcl::CollisionGeometryd* a, const fcl::Transform3d& ta, const fcl::CollisionGeometryd* b,
                        const fcl::Transform3d& tb)
  {
    // By default FCL stops at the first contact, which would make each count 0 or 1. The limit is
    // lifted to count every triangle, and `false` leaves out contact points and normals, which are
    // not used here.
    const fcl::CollisionRequestd request(std::numeric_limits<size_t>::max(), false);
    fcl::CollisionResultd result;
    fcl::collide(a, ta, b, tb, request, result);
    return result.numContacts();
  }

  OvMat4<double> terrainFrame;
  OvGroupNode* root = nullptr;
  OvTransformNode* terrainPlace = nullptr;
  OvShapeNode* terrain = nullptr;
  OvShapeNode* probe = nullptr;
  OvTransformNode* probePlace = nullptr;
  std::shared_ptr<fcl::BVHModel<fcl::OBBRSSd>> terrainModel;
  std::shared_ptr<fcl::BVHModel<fcl::OBBRSSd>> probeModel;
  OvQueries queries;
  fcl::Transform3d terrainWorldFrame = fcl::Transform3d::Identity();
  std::vector<fcl::Transform3d> probeWorldFrames;
  // Set when the two sides disagreed on some question.
  bool disagree = false;
  // Indexed by kind: 0 for spheres, 1 for boxes, 2 for meshes. The same numbers are passed to
  // run().
  size_t found[3] = {0, 0, 0};
  size_t mismatches[3] = {0, 0, 0};
};

OvWorld& world()
{
  static OvWorld* made = nullptr;
  if (made == nullptr) {
    // Made on the first call only, whichever benchmark makes it, so a filtered run still gets a
    // checked world.
    made = new OvWorld;
    std::vector<OvCollisionManager::OvNodeContact> contacts;
    for (unsigned i = 0; i < cQueries; ++i) {
      // One list serves all three calls because each empties it before searching. The counts are
      // compared question by question, so a surplus in one question cannot hide a shortage in
      // another.
      const size_t mine[3] = {made->managerSphere(i, contacts), made->managerBox(i, contacts),
                              made->managerMesh(i, contacts)};
      const size_t theirs[3] = {made->fclSphere(i), made->fclBox(i), made->fclMesh(i)};
      for (unsigned k = 0; k < 3; ++k) {
        if (mine[k] != theirs[k]) {
          ++made->mismatches[k];
          made->disagree = true;
        }
        made->found[k] += mine[k];
      }
    }
  }
  return *made;
}

// Runs one side's questions of one kind. The call to world() stands before the timed loop, so
// building and checking are not measured. One iteration is the whole set of 10,000 questions.
template <class Ask> void run(benchmark::State& state, unsigned kind, Ask ask)
{
  OvWorld& w = world();
  // Only this kind's mismatches matter: a disagreement on boxes still lets the sphere benchmarks
  // run.
  if (w.mismatches[kind] != 0) {
    const std::string text = "the manager and FCL disagree on " + std::to_string(w.mismatches[kind]) + " questions";
    state.SkipWithError(text.c_str());
    return;
  }
  size_t total = 0;
  for (auto _ : state) {
    for (unsigned i = 0; i < cQueries; ++i)
      total += ask(w, i);
    // Keeps the compiler from dropping the questions, whose sum is used nowhere else.
    benchmark::DoNotOptimize(total);
  }
  // The total over one pass of the questions, taken from the manager's checked answers. Both sides
  // of a kind agree by now, so they report the same number.
  state.counters["triangles"] = double(w.found[kind]);
}

void BM_ManagerSpheres(benchmark::State& state)
{
  // Declared outside the timed loop, so the list keeps its capacity from one question to the next.
  std::vector<OvCollisionManager::OvNodeContact> contacts;
  run(state, 0, [&](OvWorld& w, unsigned i) { return w.managerSphere(i, contacts); });
}
void BM_FclSpheres(benchmark::State& state)
{
  run(state, 0, [](OvWorld& w, unsigned i) { return w.fclSphere(i); });
}
void BM_ManagerBoxes(benchmark::State& state)
{
  std::vector<OvCollisionManager::OvNodeContact> contacts;
  run(state, 1, [&](OvWorld& w, unsigned i) { return w.managerBox(i, contacts); });
}
void BM_FclBoxes(benchmark::State& state)
{
  run(state, 1, [](OvWorld& w, unsigned i) { return w.fclBox(i); });
}
void BM_ManagerMeshes(benchmark::State& state)
{
  std::vector<OvCollisionManager::OvNodeContact> contacts;
  run(state, 2, [&](OvWorld& w, unsigned i) { return w.managerMesh(i, contacts); });
}
void BM_FclMeshes(benchmark::State& state)
{
  run(state, 2, [](OvWorld& w, unsigned i) { return w.fclMesh(i); });
}

} // namespace

// A reported time covers 10,000 questions: 25 ms would mean 2.5 microseconds for each. Every
// benchmark runs for at least one second.
BENCHMARK(BM_ManagerSpheres)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FclSpheres)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ManagerBoxes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FclBoxes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ManagerMeshes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FclMeshes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
