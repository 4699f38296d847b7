#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvDestroyingPointer.h"
#include "ObjectPackage/OvObject.h"

#include <QTransform>

#include <cstdint>
#include <string>
#include <vector>

class QGraphicsItem;

namespace OvApplication {

class Ov2DScene;
class Ov2DStyle;

// The base of every node of the 2D vector scene. A node owns one Qt graphics item and one
// style; its transform (translation, scale, rotation and shear about an origin point, after
// an initial transform), z value, visibility and the concrete class's geometry are written
// into the item only when the process-wide pending list is flushed (applyModification), so
// any number of changes between two flushes costs one write per changed aspect of each item.
// The Qt item tree mirrors the node tree.
//
// Nodes are created by their class's create() (or by name) and ended with destroy(); the
// destructor is protected. Child-list operations on a leaf answer none, false or an empty
// list. Nothing here reports an error. GUI thread only: the pending list has no lock.
class OV_APPLICATION_API Ov2DNode : public OvFoundation::OvObject
{
  friend class Ov2DGroup;
  friend class Ov2DScene;
  friend class Ov2DStyle;

public:
  typedef OvFoundation::OvVec2<double> OvVec2d;
  typedef OvFoundation::OvRect<double> OvRectd;

  // Brings every listed node's item up to date, in list order, then empties the list. Nodes
  // entered while the list is walked wait for the next flush. A flush reached from inside an
  // update (a report handled by code that draws, picks or ends nodes) walks what has been
  // entered since, leaving out the nodes being updated.
  static void applyModification();

  // A new, unattached node of the same class with a copy of this one's settings and style,
  // a Qt item of its own and every flag raised.
  virtual Ov2DNode* clone() const = 0;
  // Copies the settings and the modified flags; the target keeps its own item, style,
  // parent, scene, index and children, and is neither written nor listed.
  Ov2DNode& operator=(const Ov2DNode& other);

  // Flushes the pending list, leaves the parent, then ends the object. A node ended while it
  // is being updated ends as soon as its update is over.
  void destroy() override;
  static Ov2DNode* cast(OvFoundation::OvObject* object);

  // Saved through the reflected attributes, class by class: the node's, then each derived
  // class's own. Values without a stream form (enumerations without field type, Qt colours)
  // are left out; the bounds are never saved.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;
  // Reports, and ends a new object the stream made for the refused value.
  void attributeTypeMismatch(const std::string& name, const OvFoundation::OvField& value,
                             OvFoundation::OvStream& stream) override;
  void attributeDoesNotExist(const std::string& name, const OvFoundation::OvField& value) override;
  void attributeContainerValueRefused(const std::string& name, const OvFoundation::OvField& value,
                                      OvFoundation::OvStream& stream) override;
  OvAttributeSavingMode hasToSaveAttribute(const OvFoundation::OvAttributeInterface* attribute,
                                           const OvFoundation::OvStream& stream) const override;
  bool hasToSaveAttributeValue(const OvFoundation::OvAttributeInterface* attribute, OvFoundation::OvField& value,
                               const OvFoundation::OvStream& stream) const override;

  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  bool hasNameAttribute() const override { return true; }

  // False as soon as this node or an ancestor has its own flag false.
  bool isVisible() const;
  void setVisible(bool visible);
  // The node's own flag, whatever its ancestors say.
  bool isOwnVisible() const { return mVisible; }
  int32_t getZValue() const { return mZValue; }
  void setZValue(int32_t zValue);

  const Ov2DStyle* getStyle() const { return mStyle.get(); }
  // Marks the style modified and hands it out for changing.
  Ov2DStyle* editStyle();
  // Takes ownership of style and destroys the previous one. A style that another node owns
  // is not shared: a clone of it is taken instead. Null changes nothing. Returns the style
  // the node has afterwards.
  Ov2DStyle* setStyle(Ov2DStyle* style);

  OvVec2d getTransformOriginPoint() const { return mTransformOriginPoint; }
  void setTransformOriginPoint(const OvVec2d& origin);
  // Degrees, positive clockwise on screen.
  double getRotation() const { return mRotation; }
  void setRotation(double degrees);
  void rotate(double degrees);
  const OvVec2d& getTranslation() const { return mTranslation; }
  void setTranslation(const OvVec2d& translation);
  void setTranslation(double x, double y) { setTranslation(OvVec2d(x, y)); }
  void translate(const OvVec2d& delta);
  void translate(double dx, double dy) { translate(OvVec2d(dx, dy)); }
  OvVec2d getScale() const { return mScale; }
  void setScale(const OvVec2d& scale);
  void setScale(double x, double y) { setScale(OvVec2d(x, y)); }
  void scale(const OvVec2d& factors);
  void scale(double x, double y) { scale(OvVec2d(x, y)); }
  OvVec2d getShear() const { return mShear; }
  void setShear(const OvVec2d& shear);
  void setShear(double x, double y) { setShear(OvVec2d(x, y)); }
  void shear(const OvVec2d& delta);
  void shear(double x, double y) { shear(OvVec2d(x, y)); }
  const QTransform& getInitialTransform() const { return mInitialTransform; }
  void setInitialTransform(const QTransform& transform);
  const QTransform& getLocalTransform() const { return mLocalTransform; }
  // Decomposes the transform into translation, rotation and scale (shear 0); the origin
  // point keeps its value.
  void setLocalTransform(const QTransform& transform);
  // Added to the shape's coordinates when they are written into the item.
  OvVec2d getQtOffset() const { return mQtOffset; }
  void setQtOffset(const OvVec2d& offset);
  QGraphicsItem* getQGraphicsItem() const { return mQGraphicsItem; }

  // ---- Overridable operations, in slot order ----
  virtual void setIndex(unsigned index);
  // -1 while the node has no parent.
  virtual int32_t getIndex() const { return mIndex; }
  // The bookkeeping half of re-parenting: scene membership and the Qt item's parent.
  virtual void internalSetParent(Ov2DNode* parent);
  // Moves the node under parent (appended), or out of its parent for null. A parent that
  // refuses the node changes nothing.
  virtual void setParent(Ov2DNode* parent);
  virtual const Ov2DNode* getParent() const { return mParent; }
  virtual Ov2DNode* editParent() { return mParent; }
  virtual void setScene(Ov2DScene* scene);
  virtual const Ov2DScene* getScene() const { return mScene; }
  virtual Ov2DScene* editScene() { return mScene; }
  // Removes child, which must be one of this node's children: any other node answers none
  // and changes nothing. The result is the removed child, or none when it was destroyed.
  virtual Ov2DNode* removeChild(Ov2DNode* child, bool destroy);
  virtual std::vector<Ov2DNode*> removeAllChildren(bool destroy);
  // Writes the pending changes of this node into its item.
  virtual void update();
  virtual bool isModified() const;

protected:
  virtual void updateQGraphicsItemGeometry() const {}
  virtual void updateQGraphicsItemStyle() const {}
  virtual void updateQGraphicsItemPosition() const;
  virtual void composeTransform();

public:
  virtual unsigned getNbChildren() const { return 0; }
  // Does nothing and answers none, on every node class.
  virtual Ov2DNode* setChild(Ov2DNode* child, unsigned index);
  virtual const Ov2DNode* getChild(unsigned index) const;
  virtual Ov2DNode* editChild(unsigned index);
  // Depth-first, parent before children; the node itself first.
  virtual const Ov2DNode* getChildByName(const std::string& name) const;
  virtual Ov2DNode* editChildByName(const std::string& name);
  virtual Ov2DNode* removeChildByIndex(unsigned index, bool destroy);
  virtual bool insertChild(Ov2DNode* child, unsigned index);
  // Both flush the pending list first; (0, 0, 0, 0) without an item.
  virtual OvRectd getBound();
  virtual OvRectd getLocalBound();

  // The pending list: nodes whose item must be written at the next flush, each at most
  // once, in the order they were entered. Not owned.
  static std::vector<Ov2DNode*> msModifiedNodes;
  OV_CLASS_REGISTRATION(Ov2DNode)

protected:
  // item: the concrete class's new Qt item, owned from here on.
  explicit Ov2DNode(QGraphicsItem* item);
  // The copy made by clone: the settings and a clone of the style, with the new item.
  Ov2DNode(const Ov2DNode& other, QGraphicsItem* item);
  ~Ov2DNode() override;

  // Enters the node in the pending list unless it stands there already.
  static void nodeModified(Ov2DNode* node);
  void geometryModified();
  void positionModified();
  void styleModified();
  bool isGeometryModified() const { return mGeometryModified; }
  bool isPositionModified() const { return mPositionModified; }
  bool isStyleModified() const;
  // For an update in progress: stores the scale and raises the position flag without
  // entering the pending list.
  void setScaleDuringUpdate(const OvVec2d& scale)
  {
    mScale = scale;
    mPositionModified = true;
  }
  // value plus the z values of this node and its ancestors, the topmost one left out.
  int32_t getOffsetZValue(int32_t value) const;
  // For destroy(): true when the node is being updated, the end then waiting for the update to
  // be over.
  bool postponeEndDuringUpdate();

private:
  Ov2DNode(const Ov2DNode&) = delete;
  bool isAncestorOf(const Ov2DNode* node) const;
  // For a scene whose graphics scene Qt deleted, and every item in it: the node is left
  // without item, as a node that never had one.
  void forgetQGraphicsItem() { mQGraphicsItem = nullptr; }

  std::string mName = "NoID";
  bool mVisible = true;
  QTransform mInitialTransform;
  QTransform mLocalTransform;
  OvVec2d mTranslation;
  OvVec2d mScale{1.0, 1.0};
  OvVec2d mTransformOriginPoint;
  double mRotation = 0.0;
  OvVec2d mShear;
  OvFoundation::OvDestroyingPointer<Ov2DStyle> mStyle;
  int32_t mZValue = 0;
  OvVec2d mQtOffset;
  Ov2DNode* mParent = nullptr;
  Ov2DScene* mScene = nullptr;
  int32_t mIndex = -1;
  QGraphicsItem* mQGraphicsItem = nullptr;
  bool mGeometryModified = true;
  bool mPositionModified = true;
  // True while the node stands in msModifiedNodes or, a flush having taken it, until its turn.
  bool mIsListed = false;
  // True while update() runs, and when the node was ended meanwhile.
  bool mUpdating = false;
  bool mEndPostponed = false;

  // The lists being walked by the flushes in progress, the innermost last; a node that ends
  // strikes itself out of them.
  static std::vector<std::vector<Ov2DNode*>*> msWalkedLists;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::Ov2DNode;
} // namespace OvGraphics
