#pragma once

#include "SceneToolsPackage/OvOptimizerVisitor.h"

#include "SceneGraphPackage/OvNodeAction.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "MathPackage/OvMat4.h"
#include "ResourcePackage/OvVertexBuffer.h"

#include "OvSceneExport.h"

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace OvGraphics {
class OvPrimitive;
class OvShader;
} // namespace OvGraphics

namespace OvScene {

class OvNodeInterface;
class OvPropertyExtension;
class OvShapeNode;

// Batches the opaque static shapes of a sub-graph: the walk records each qualifying shape in
// its batch group (node property "ov_batch_group", a string, else the default group) among
// the shapes whose shaders draw alike (areShadersEquivalent); the end step replaces each such
// class by one new shape, carrying the shader of the first shape met, whose geometry holds
// the members' primitives with their vertices baked into the frame of the walk's root. The
// new shapes sit under groups named "BatchGroup_<name>", appended in name order to the root
// (or to a new group appended to it when the root is not a group node); groups left without
// a useful node are taken out, cache groups excepted.
//
// A shape qualifies with a shader, a geometry, the default opaque sorting unit (the one the
// merged shapes draw from), no modifier connected below its own root modifier, and a true
// static value (node property "ov_static", a bool, else the default static flag). The walk
// itself is pruned by OvShaderShapeMergerAction.
//
// Nodes taken out of the graph and vertex buffers replaced during merging stay alive, outside
// the graph, until the visitor is destroyed, which destroys them. Main thread only.
class OV_SCENE_API OvShaderShapeMergerVisitor : public OvOptimizerVisitor
{
public:
  OvShaderShapeMergerVisitor() = default;
  OvShaderShapeMergerVisitor(const OvShaderShapeMergerVisitor&) = delete;
  OvShaderShapeMergerVisitor& operator=(const OvShaderShapeMergerVisitor&) = delete;
  ~OvShaderShapeMergerVisitor() override;

  void applyTo(const OvNodeInterface* node) override;

  void setDefaultBatchParameter(bool defaultStatic, const std::string& defaultBatchGroup);
  bool getDefaultStatic() const { return mDefaultStatic; }
  const std::string& getDefaultBatchGroup() const { return mDefaultBatchGroup; }

  // The node's property extension, or null.
  static OvPropertyExtension* getPropertyExtension(const OvNodeInterface& node);
  // "ov_static" when it is a single readable bool, else the default static flag.
  bool getStaticPropertyValue(const OvNodeInterface& node) const;
  // "ov_batch_group" when it is a single readable string, else the default batch group.
  std::string getBatchGroupPropertyValue(const OvNodeInterface& node) const;
  // Whether "ov_static" is a single readable bool that is false (the defaults play no part).
  static bool isStaticPropertyFalse(const OvNodeInterface& node);
  // A new shape node with the shader and a new empty geometry, owned by the caller.
  static OvShapeNode* createEmptyShape(const OvGraphics::OvShader* shader);

  // Whether the two shaders draw alike: the same object, or equivalent texture units
  // (semantics always compared, then URLs, then image URLs or bytes), equal material
  // activations, equivalent materials (colours, shininess and opacity; not the reflection
  // factor nor the specular intensity), equal colour-tracking modes, and for each of the
  // alpha, blend, depth, offset and colour functions equal activations and, when enabled,
  // equal functions; last, equal program activations and the same program state (or none on
  // both). Reads only.
  static bool areShadersEquivalent(const OvGraphics::OvShader& a, const OvGraphics::OvShader& b);

  // Destroys the nodes and releases the buffers collected so far.
  void cleanAll();

private:
  typedef std::map<const OvGraphics::OvShader*, std::list<OvShapeNode*>> OvShaderClasses;

  // The primitives of one shader class, in buckets of primitives that can merge together.
  typedef std::vector<std::vector<OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPrimitive>>> OvPrimitiveBuckets;

  void endActionVirtual(OvNodeInterface* root) override;
  // The group the batch groups go under: the root, or a group made under a root that is none;
  // null when there is none.
  static OvNodeInterface* groupOfRoot(OvNodeInterface* root);
  // The members' primitives carried into the root's frame (copied where they change; the
  // copies are listed), bucketed by what can merge.
  OvPrimitiveBuckets collectBuckets(const std::list<OvShapeNode*>& members,
                                    const OvFoundation::OvMat4<float>& rootInverse,
                                    std::set<const OvGraphics::OvPrimitive*>& copies);
  // One shape of the shader holding each bucket merged, or its primitives whole.
  static OvShapeNode* createMergedShape(const OvGraphics::OvShader* shader, const OvPrimitiveBuckets& buckets,
                                        const std::set<const OvGraphics::OvPrimitive*>& copies);
  void addNewShape(OvShapeNode& shape);
  bool mergeVertexBufferOfPrimitive(OvGraphics::OvPrimitive& primitive);
  void garbageNode(OvNodeInterface* node);
  static unsigned findUselessNode(OvNodeInterface* node, std::vector<OvNodeInterface*>& list);
  void removeUselessNode(OvNodeInterface* root);

  std::map<std::string, OvShaderClasses> mBatches;
  std::list<OvNodeInterface*> mGarbageNodes;
  std::list<OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvVertexBuffer>> mRetainedBuffers;
  bool mDefaultStatic = true;
  std::string mDefaultBatchGroup = "default";
};

// The walk of the shader shape merger: the root itself is never visited, decorators are
// skipped with their whole sub-graph, a node whose "ov_static" is false is skipped and, when
// it is a group, its sub-graph with it; ignored nodes are skipped but their children walked.
// After the walk an optimiser visitor's end step runs with the root; any other visitor gets
// the walk alone. Nothing for a null root.
class OV_SCENE_API OvShaderShapeMergerAction : public OvNodeAction
{
public:
  ~OvShaderShapeMergerAction() override = default;

  using OvNodeAction::apply;
  void apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
             OvIterator<OvNodeInterface>& iterator) override;
  // A new action, owned by the caller.
  virtual OvShaderShapeMergerAction* clone() const;

  // The whole merge with a default visitor, which is destroyed before the return together
  // with the nodes and buffers it took out.
  void apply(OvNodeInterface* root);
};

} // namespace OvScene
