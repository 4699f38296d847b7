#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "Graphics2DPackage/Ov2DGroup.h"

#include <QMetaObject>

#include <map>
#include <memory>
#include <vector>

class QGraphicsScene;

namespace OvGraphics {
class OvIntersected;
struct OvIntersectionContext;
} // namespace OvGraphics

namespace OvApplication {

class Ov2DView;

// The root of a tree of 2D nodes, bound to one QGraphicsScene: the items of its direct
// children are top-level items of that graphics scene (its own group item never is), and
// every node of its tree that has a Qt item is entered in its registry under that item, so
// that a picked Qt item names its node. The 2D views showing a scene are counted: the last one
// destroyed destroys the scene, and a scene destroyed elsewhere first lets go of its views.
// GUI thread only.
class OV_APPLICATION_API Ov2DScene : public Ov2DGroup
{
  friend class Ov2DNode;
  friend class Ov2DView;

public:
  // Without a graphics scene the scene makes one and owns it whatever ownsScene says;
  // otherwise it owns the given one exactly when ownsScene is true (a graphics scene it does
  // not own should outlive it). The graphics scene's item index is switched off. A graphics
  // scene deleted first takes every item in it along: the scene's nodes are then left without
  // items, show and pick nothing, and the scene says so through the error handlers.
  static Ov2DScene* create(QGraphicsScene* scene, bool ownsScene);
  static Ov2DScene* cast(OvFoundation::OvObject* object);
  // A scene over a graphics scene of its own holding clones of the children, their items in
  // that graphics scene and registered.
  Ov2DNode* clone() const override;
  // The node's assignment alone: the target keeps its children, registry and graphics scene.
  Ov2DScene& operator=(const Ov2DScene& other);

  QGraphicsScene* getQGraphicsScene() const { return mQGraphicsScene; }
  const Ov2DScene* getScene() const override { return this; }
  Ov2DScene* editScene() override { return this; }
  // The group's insertion; an accepted child's item joins the graphics scene.
  bool insertChild(Ov2DNode* child, unsigned index) override;

  // Flushes the pending node changes, then appends one result per hit Qt item under the scene
  // point (topmost first): results made by the context's factory, Ov2DIntersected ones naming
  // the item's node when it is registered, each at (x, y, 0). The caller owns the results.
  void pick(double x, double y, std::vector<OvGraphics::OvIntersected*>& results,
            const OvGraphics::OvIntersectionContext& context);

  // The node registered under the item, null when none.
  Ov2DNode* findNode(const QGraphicsItem* item) const;
  unsigned getNbRegisteredNodes() const { return static_cast<unsigned>(mRegistry.size()); }
  unsigned getNbViews() const { return static_cast<unsigned>(mViews.size()); }

  OV_CLASS_REGISTRATION(Ov2DScene)

protected:
  Ov2DScene(QGraphicsScene* scene, bool ownsScene);
  // Lets go of its views, destroys its children, then deletes an owned graphics scene.
  ~Ov2DScene() override;

  // A node without Qt item is not registered; a node under an item replaces the one there.
  void registerNode(Ov2DNode* node);
  void unregisterNode(Ov2DNode* node);
  // The Qt-level pick: the topmost item at the point for a first-hit context, otherwise every
  // item whose shape meets the 20 x 20 square centred on it, topmost first; groups and items
  // whose shape covers no area (they draw nothing) left out.
  void pickQGraphicsItem(double x, double y, std::vector<OvGraphics::OvIntersected*>& results,
                         const OvGraphics::OvIntersectionContext& context);

private:
  Ov2DScene(const Ov2DScene&) = delete;
  static OvFoundation::OvObject* factory();
  void attachView(Ov2DView* view);
  // True when no view shows the scene any more.
  bool detachView(Ov2DView* view);
  // Qt deleted the graphics scene, and with it the items of the tree.
  void graphicsSceneDeleted();

  std::map<const QGraphicsItem*, Ov2DNode*> mRegistry;
  QGraphicsScene* mQGraphicsScene = nullptr;
  // The same scene as mQGraphicsScene when the 2D scene owns it, else null.
  std::unique_ptr<QGraphicsScene> mOwnedQGraphicsScene;
  std::vector<Ov2DView*> mViews;
  QMetaObject::Connection mGraphicsSceneDeletion;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::Ov2DScene;
} // namespace OvGraphics
