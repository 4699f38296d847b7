#pragma once

#include "SceneGraphPackage/OvNodeVisitor.h"
#include "SceneGraphPackage/OvVisitorMethodTable.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvSphere.h"
#include "OvSceneExport.h"

namespace OvScene {

// Computes the bound of a subgraph in the frame of its root node, by asking each node's
// class through the per-type method table. The table exists between initializeClass and
// finalizeClass; insertMethod and removeMethod need it.
class OV_SCENE_API OvLocalBoundEvaluateVisitor : public OvNodeVisitor
{
public:
  typedef OvVisitorMethodTable<OvLocalBoundEvaluateVisitor>::OvMethod OvMethod;

  OvLocalBoundEvaluateVisitor();
  OvLocalBoundEvaluateVisitor(const OvLocalBoundEvaluateVisitor& other);
  OvLocalBoundEvaluateVisitor& operator=(const OvLocalBoundEvaluateVisitor& other);
  ~OvLocalBoundEvaluateVisitor() override = default;

  // Calls the method of the nearest registered type of the node, once.
  void applyTo(const OvNodeInterface* node) override;

  void setLocalBound(const OvFoundation::OvBox<double>& box);
  void setLocalBound(const OvFoundation::OvSphere<double>& sphere);
  void setLocalBound(const OvFoundation::OvFrustum<double>& frustum);
  // By the volume's kind (sphere, box or frustum); any other kind changes nothing.
  void setLocalBound(const OvFoundation::OvVolume<double>& volume);
  const OvFoundation::OvVolume<double>& getLocalBound() const { return *mLocalBound; }
  OvFoundation::OvVolume<double>& editLocalBound() { return *mLocalBound; }

  // A leaf's bound in its own frame; a node with children, the merge of their local bounds
  // brought into its frame, as a box.
  static void defaultLocalBoundEvaluate(OvLocalBoundEvaluateVisitor& visitor, const OvNodeInterface* node);

  // The first method for a type stays. Both do nothing outside initializeClass..finalizeClass.
  static void insertMethod(OvMethod method, const OvFoundation::OvType& type);
  static void removeMethod(const OvFoundation::OvType& type);

  static void initializeClass();
  static void finalizeClass();
  static void initializeStaticMembers();
  static void finalizeStaticMembers();

private:
  OvFoundation::OvVolume<double>* mLocalBound;
  OvFoundation::OvBox<double> mBox;
  OvFoundation::OvSphere<double> mSphere;
  OvFoundation::OvFrustum<double> mFrustum;

  static OvVisitorMethodTable<OvLocalBoundEvaluateVisitor>* msMethods;
  static bool msIsClassInitialized;
};

} // namespace OvScene
