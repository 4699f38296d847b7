#pragma once

#include "SceneGraphPackage/OvNodeAction.h"
#include "SceneGraphPackage/OvNodeVisitor.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvSphere.h"
#include "MathPackage/OvVolume.h"
#include "OvSceneExport.h"

#include <memory>
#include <vector>

namespace OvFoundation {
class OvType;
}

namespace OvScene {

// Gives the bound of a subgraph without the nodes whose reference node is of, or derives
// from, one of the skip types. While no such node is met the answer is the subgraph's own
// cached bound; otherwise the bound is rebuilt from the cached bounds of the pieces that
// hold no skipped node (see OvBoundEvaluatorAction). A subgraph with nothing left has the
// null bound.
//
// Reused across evaluations through initialize(); owns its computed bound. Rendering thread.
class OV_SCENE_API OvBoundEvaluatorVisitor : public OvNodeVisitor
{
public:
  typedef std::vector<const OvFoundation::OvType*> OvTypeVector;

  OvBoundEvaluatorVisitor() = default;
  explicit OvBoundEvaluatorVisitor(const OvTypeVector& skipTypes);
  OvBoundEvaluatorVisitor(const OvBoundEvaluatorVisitor&) = delete;
  OvBoundEvaluatorVisitor& operator=(const OvBoundEvaluatorVisitor&) = delete;
  ~OvBoundEvaluatorVisitor() override = default;

  // Sets the skip-met flag when the node's reference is of a skip type; the flag then stays.
  void applyTo(const OvNodeInterface* node) override;

  void setSkipNodes(const OvTypeVector& types)
  {
    mSkipTypes = types;
    mSkip = &mSkipTypes;
  }
  const OvTypeVector& getSkipNodes() const { return *mSkip; }
  void setSourceNode(const OvNodeInterface* node) { mSourceNode = node; }
  const OvNodeInterface* getSourceNode() const { return mSourceNode; }

  // Deletes the computed bound and clears the skip-met flag.
  void initialize();
  // True while no skipped node has been met.
  bool isNodeBoundValid() const { return !mSkipMet; }
  // The computed bound if there is one, else the source node's bound; the null box without
  // either.
  const OvFoundation::OvVolume<double>& getBound() const;
  // The computed bound becomes the null volume (a box when there was none).
  void setNullBound();
  // Merges the other visitor's answer into the computed bound, which takes the kind of that
  // answer (box, frustum, else sphere) when there was none.
  void merge(const OvBoundEvaluatorVisitor& other);
  // A new visitor with the same skip types and nothing else; the caller deletes it.
  OvBoundEvaluatorVisitor* splitVisitor() const;

private:
  friend class OvBoundEvaluatorAction;

  // A visitor of the same evaluation that reads the skip types of `parent`, which outlives it.
  struct OvSplit
  {
  };
  OvBoundEvaluatorVisitor(OvSplit, const OvBoundEvaluatorVisitor& parent);

  // Null, or one of the three volumes below: the computed bound lives in the visitor (a
  // frustum, seldom met, only once one is merged).
  OvFoundation::OvVolume<double>* mComputedBound = nullptr;
  OvFoundation::OvBox<double> mComputedBox;
  OvFoundation::OvSphere<double> mComputedSphere;
  std::unique_ptr<OvFoundation::OvFrustum<double>> mComputedFrustum;
  const OvNodeInterface* mSourceNode = nullptr;
  OvTypeVector mSkipTypes;
  const OvTypeVector* mSkip = &mSkipTypes;
  bool mSkipMet = false;
};

// Runs a bound evaluator visitor over a subgraph. Any other visitor is refused with a report
// and nothing else happens.
class OV_SCENE_API OvBoundEvaluatorAction : public OvNodeAction
{
public:
  using OvNodeAction::apply;

  // The given end and iterator are not used: the walk is the evaluator's own.
  void apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
             OvIterator<OvNodeInterface>& iterator) override;
  // Leaves in the visitor the bound of the node's subgraph without the skipped nodes; the
  // null bound for a null or skipped start node.
  void apply(OvBoundEvaluatorVisitor& visitor, const OvNodeInterface* node) const;

private:
  // The first node of the subgraph below `node`, in pre-order, whose reference is of a skip
  // type; null when there is none.
  const OvNodeInterface* findSkippedNode(OvBoundEvaluatorVisitor& visitor, const OvNodeInterface* node) const;

  struct OvWalkEntry
  {
    const OvNodeInterface* node;
    unsigned next;
    unsigned count;
  };
  // The pre-order walk's stack, kept between walks; a walk ends before the next one starts.
  mutable std::vector<OvWalkEntry> mWalk;
};

} // namespace OvScene
