// OpenSceneGraph's side of the scene build benchmark: the tree and the pairs built of its
// nodes, linked into its probe program only, which loads none of our libraries. Built with
// OV_SCENE_BUILD_PROBE_OSG_TYPES (into a probe program of its own, which links libosgDB as
// well), it gives the "start-types" probe: the serializer wrappers of libosg's classes loaded,
// what reading or making a node by its class name takes there.

#include "OvSceneBuildBenchmarkScene.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/NodeVisitor>
#include <osg/ref_ptr>
#ifdef OV_SCENE_BUILD_PROBE_OSG_TYPES
#include <osgDB/ObjectWrapper>
#include <osgDB/Registry>
#endif

#include <string>
#include <vector>

namespace OvSceneBuildBenchmark {
namespace {

// Builds a tree of a million leaves, or 100,000 pairs of a transform and a leaf, out of
// OpenSceneGraph nodes, then times one step on them or leaves them in memory. The quads are made
// once, on first use, and shared by the leaves, so they outlive the scene. timeStep makes them
// before its clock starts, builds, checks the counts, runs the step asked for and tears the scene
// down. The counter below is raised by each leaf's destructor and must be zeroed just before that
// teardown.
unsigned gLeavesEnded = 0;

class OsgBenchmarkLeaf : public osg::Geode
{
public:
  explicit OsgBenchmarkLeaf(osg::Geometry* geometry) { addDrawable(geometry); }

protected:
  // Protected, as suits a reference-counted osg object: a leaf ends only when its last reference
  // goes, so the count shows that the scene really let go of it.
  ~OsgBenchmarkLeaf() override { ++gLeavesEnded; }
};

// The quad is returned with no reference held, so the caller must put it in a ref_ptr. The corners
// run around its edge, as GL_QUADS needs; in another order the sides would cross.
osg::Geometry* makeQuad(float x0, float x1, float y0, float y1)
{
  osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
  corners->push_back(osg::Vec3(x0, y0, 0.0f));
  corners->push_back(osg::Vec3(x1, y0, 0.0f));
  corners->push_back(osg::Vec3(x1, y1, 0.0f));
  corners->push_back(osg::Vec3(x0, y1, 0.0f));
  osg::ref_ptr<osg::Vec4Array> colors = new osg::Vec4Array;
  colors->push_back(osg::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
  osg::Geometry* quad = new osg::Geometry;
  quad->setVertexArray(corners.get());
  quad->setColorArray(colors.get(), osg::Array::BIND_OVERALL);
  quad->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
  return quad;
}

std::vector<osg::ref_ptr<osg::Geometry>> makeGeometries(unsigned count,
                                                        void (*quad)(unsigned, float&, float&, float&, float&))
{
  std::vector<osg::ref_ptr<osg::Geometry>> geometries;
  for (unsigned k = 0; k < count; ++k) {
    float x0, x1, y0, y1;
    quad(k, x0, x1, y0, y1);
    geometries.push_back(makeQuad(x0, x1, y0, y1));
  }
  return geometries;
}

const std::vector<osg::ref_ptr<osg::Geometry>>& treeGeometries()
{
  // The first call pays for making all 1,000 quads and later ones return the same vector. Its
  // references keep the quads alive when a scene goes, so their destruction stays out of the
  // "destroy" figure.
  static const std::vector<osg::ref_ptr<osg::Geometry>> geometries = makeGeometries(cTreeGeometries, &treeQuad);
  return geometries;
}

const std::vector<osg::ref_ptr<osg::Geometry>>& pairGeometries()
{
  static const std::vector<osg::ref_ptr<osg::Geometry>> geometries = makeGeometries(cSharedGeometries, &pairQuad);
  return geometries;
}

osg::Matrixd frameAt(unsigned level, unsigned place)
{
  double translation[3], axis[3];
  double angle = 0.0;
  describeFrame(level, place, translation, axis, angle);
  // These matrices act on row vectors, so the left factor applies first. Level 2, place 3 turns by
  // 0.4 about X, then moves by (0, 300, 5); with the factors swapped, the move would be turned as
  // well.
  return osg::Matrixd::rotate(angle, osg::Vec3d(axis[0], axis[1], axis[2])) *
         osg::Matrixd::translate(translation[0], translation[1], translation[2]);
}

// Adds its nodes to `nodes`, which the caller starts at zero. A million leaves split into 125,000,
// 15,625, 1,953 or 1,954, 244 or 245, 30 or 31, and at last 3 or 4, so the leaf groups stand on
// level 6. The group returned has no reference until addChild or a ref_ptr takes it.
osg::Group* buildTree(unsigned count, unsigned level, unsigned place, unsigned& nodes)
{
  osg::Group* group = (level == 1 || level == 2) ? new osg::MatrixTransform(frameAt(level, place)) : new osg::Group;
  ++nodes;
  if (count <= cFanOut) {
    const std::vector<osg::ref_ptr<osg::Geometry>>& geometries = treeGeometries();
    // Asked for once per leaf group, since the call advances a counter. It gives 992 at most, so
    // first + i stays below 1,000 even with eight leaves.
    const unsigned first = firstTreeGeometry();
    for (unsigned i = 0; i < count; ++i)
      group->addChild(new OsgBenchmarkLeaf(geometries[first + i].get()));
    nodes += count;
    return group;
  }
  for (unsigned i = 0; i < cFanOut; ++i)
    group->addChild(buildTree(share(count, i), level + 1, i, nodes));
  return group;
}

osg::Group* buildPairs()
{
  const std::vector<osg::ref_ptr<osg::Geometry>>& geometries = pairGeometries();
  osg::Group* root = new osg::Group;
  for (unsigned i = 0; i < cPairs; ++i) {
    // Pair 1001, for example, gets the level 2 frame of place 31 and shares geometry 1.
    osg::MatrixTransform* transform = new osg::MatrixTransform(frameAt(1 + i % 2, i % 97));
    transform->addChild(new OsgBenchmarkLeaf(geometries[i % cSharedGeometries].get()));
    root->addChild(transform);
  }
  return root;
}

// The sphere must hold the leaves' quads: their corners, carried by the accumulated matrices.
bool boundHolds(osg::Node* node, const osg::Matrixd& frame, const osg::BoundingSphere& sphere)
{
  if (OsgBenchmarkLeaf* leaf = dynamic_cast<OsgBenchmarkLeaf*>(node)) {
    const osg::BoundingBox box = leaf->getDrawable(0)->getBoundingBox();
    for (unsigned corner = 0; corner < 8; ++corner) {
      const osg::Vec3d point = osg::Vec3d(box.corner(corner)) * frame;
      // The slack, relative and absolute, is there for rounding. Only containment is asked: a
      // sphere larger than needed passes.
      if ((point - osg::Vec3d(sphere.center())).length() > sphere.radius() * (1.0 + 1.0e-5) + 1.0e-3)
        return false;
    }
    return true;
  }
  // With row vectors the node's own matrix comes first and its ancestors' after it.
  osg::Matrixd inner = frame;
  if (osg::MatrixTransform* transform = dynamic_cast<osg::MatrixTransform*>(node))
    inner = transform->getMatrix() * frame;
  osg::Group* group = node->asGroup();
  for (unsigned i = 0; group != nullptr && i < group->getNumChildren(); ++i)
    if (!boundHolds(group->getChild(i), inner, sphere))
      return false;
  return true;
}

class OsgCountingVisitor : public osg::NodeVisitor
{
public:
  OsgCountingVisitor()
    : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN)
  {
  }
  // The overloads for the more specific node classes fall back to this one, so groups, transforms
  // and leaves are all counted here. Without traverse the walk would end at the root.
  void apply(osg::Node& node) override
  {
    ++mCount;
    traverse(node);
  }
  // A drawable is no node of ours (a shape holds its geometry): it is not visited.
  void apply(osg::Drawable&) override {}
  unsigned mCount = 0;
};

} // namespace

bool timeStep(const std::string& scene, const std::string& step, double& seconds)
{
  const bool tree = scene == "tree";
  if (tree)
    treeGeometries();
  else
    pairGeometries();
  unsigned nodes = 0;
  double start = processSeconds();
  osg::ref_ptr<osg::Group> root = tree ? buildTree(cTreeLeaves, 0, 0, nodes) : buildPairs();
  seconds = processSeconds() - start;
  // The tree must count 1,299,593 nodes: 299,593 groups and the million leaves. In the pairs, quad
  // 0 must have 100 parents, one for each leaf sharing it, which has to be read while the scene
  // stands.
  bool right =
      tree ? nodes == treeNodes(cTreeLeaves) : pairGeometries()[0]->getNumParents() == cPairs / cSharedGeometries;
  if (step == "bound") {
    // As on our side: the drawables' boxes first, then the clocked first bound of the nodes.
    for (const osg::ref_ptr<osg::Geometry>& geometry : tree ? treeGeometries() : pairGeometries())
      keep(geometry->getBoundingBox().xMax());
    start = processSeconds();
    keep(root->getBound().radius());
    seconds = processSeconds() - start;
    right = right && boundHolds(root.get(), osg::Matrixd::identity(), root->getBound());
  } else if (step == "visit") {
    OsgCountingVisitor visitor;
    start = processSeconds();
    root->accept(visitor);
    seconds = processSeconds() - start;
    right = right && visitor.mCount == nodes;
  }
  // The teardown runs after every step and its leaf count enters the result, but its time replaces
  // the figure only for "destroy".
  gLeavesEnded = 0;
  start = processSeconds();
  root = nullptr;
  if (step == "destroy")
    seconds = processSeconds() - start;
  return right && gLeavesEnded == (tree ? cTreeLeaves : cPairs);
}

bool holdScene(const std::string& scene)
{
  if (scene == "start") {
    osg::ref_ptr<osg::Group> root = new osg::Group;
    return root->getNumChildren() == 0;
  }
  if (scene == "start-types") {
#ifdef OV_SCENE_BUILD_PROBE_OSG_TYPES
    osgDB::Registry* registry = osgDB::Registry::instance();
    const std::string library = registry->createLibraryNameForExtension("serializers_osg");
    // LOADED is the answer to a first load only; a library already loaded gives another value.
    // Finding the wrapper then shows that the classes did register.
    return registry->loadLibrary(library) == osgDB::Registry::LOADED &&
           registry->getObjectWrapperManager()->findWrapper("osg::MatrixTransform") != nullptr;
#else
    return false;
#endif
  }
  unsigned nodes = 0;
  osg::Group* root = scene == "tree" ? buildTree(cTreeLeaves, 0, 0, nodes) : buildPairs();
  // The scene stays standing: the probe reads its peak and ends without destroying it.
  root->ref();
  // Asking for the bound also makes the nodes compute and store their spheres, so these are part
  // of the peak read afterwards.
  return root->getBound().valid();
}

} // namespace OvSceneBuildBenchmark
