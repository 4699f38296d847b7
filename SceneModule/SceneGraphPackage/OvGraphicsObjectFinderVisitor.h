#pragma once

#include "SceneGraphPackage/OvNodeVisitor.h"
#include "SceneGraphPackage/OvVisitorMethodTable.h"

#include "OvSceneExport.h"

#include <vector>

namespace OvGraphics {
class OvGraphicsObject;
}

namespace OvScene {

// Collects the graphics objects the nodes of a subgraph use, each once, optionally only
// those of given exact types; node classes offer their objects through their registered
// methods. Nothing found is owned. The table exists between initializeClass and
// finalizeClass; insertMethod and removeMethod need it.
class OV_SCENE_API OvGraphicsObjectFinderVisitor : public OvNodeVisitor
{
public:
  typedef OvVisitorMethodTable<OvGraphicsObjectFinderVisitor>::OvMethod OvMethod;

  // Calls the method of the nearest registered type of the node, once.
  void applyTo(const OvNodeInterface* node) override;
  ~OvGraphicsObjectFinderVisitor() override = default;
  // Forgets the found objects and the accepted types.
  virtual void initialize();

  // Appends the type unless it is listed; an empty list accepts every type.
  void insertGraphicsObjectType(const OvFoundation::OvType& type);
  void removeGraphicsObjectType(const OvFoundation::OvType& type);
  void removeAllGraphicsObjectType() { mTypes.clear(); }
  const std::vector<const OvFoundation::OvType*>& getGraphicsObjectTypes() const { return mTypes; }
  const std::vector<const OvGraphics::OvGraphicsObject*>& getFoundGraphicsObjects() const { return mFound; }

  // True when the object was added: false for null, for one found already, and for one whose
  // exact type is not accepted (a derived type is not accepted for its parent).
  bool insertGraphicsObjects(const OvGraphics::OvGraphicsObject* object);

  // The first method for a type stays.
  static void insertMethod(OvMethod method, const OvFoundation::OvType& type);
  static void removeMethod(const OvFoundation::OvType& type);

  static void initializeClass();
  static void finalizeClass();
  static void initializeStaticMembers();
  static void finalizeStaticMembers();

private:
  std::vector<const OvGraphics::OvGraphicsObject*> mFound;
  std::vector<const OvFoundation::OvType*> mTypes;

  static OvVisitorMethodTable<OvGraphicsObjectFinderVisitor>* msMethods;
  static bool msIsClassInitialized;
};

} // namespace OvScene
