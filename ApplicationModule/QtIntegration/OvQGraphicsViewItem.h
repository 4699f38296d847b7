#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "FontPackage/OvShape2DView.h"
#include "MathPackage/OvRect.h"
#include "ResourcePackage/OvIntersected.h"
#include "ScenePassPackage/OvSceneView.h"

#include <QBrush>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QObject>
#include <QPen>

namespace OvApplication {

// A Qt graphics item standing for an engine view in a graphics scene whose rectangle is the
// view's pixel size. The item's rectangle (scene coordinates, y down) and the engine area
// (canvas pixels, y up: y_engine = scene height - y_scene - height) stay equal. Nothing is
// painted except a highlight in movable mode, which lasts while Alt is held over the item;
// only then can it be dragged. GUI thread only.
class OV_APPLICATION_API OvQGraphicsViewItem : public QObject, public QGraphicsRectItem
{
  Q_OBJECT

public:
  static const QColor cDefaultHighlightBrushColor;
  static const QColor cDefaultHighlightPenColor;

  // The engine area; the base body reads the Qt rectangle, (0, 0, 0, 0) without a scene.
  virtual OvFoundation::OvRect<int> getAbsoluteArea() const = 0;
  // The base body sets the Qt rectangle only, and nothing without a scene.
  virtual void setAbsoluteArea(const OvFoundation::OvRect<int>& area) = 0;

  // The area moved inside the scene, its size kept; unchanged without a scene.
  OvFoundation::OvRect<int> constrainAbsoluteArea(const OvFoundation::OvRect<int>& area) const;
  // Key presses and releases go to the key handlers; never reported as handled.
  bool handleEvent(QEvent* event);

  bool isMovableModeEnabled() const { return mMovableMode; }
  void setMovableModeEnabled(bool enabled) { mMovableMode = enabled; }
  const QPen& getHighlightPen() const { return mHighlightPen; }
  void setHighlightPen(const QPen& pen) { mHighlightPen = pen; }
  const QBrush& getHighlightBrush() const { return mHighlightBrush; }
  void setHighlightBrush(const QBrush& brush) { mHighlightBrush = brush; }

protected slots:
  // The Qt rectangle follows the engine area when the scene's height changes.
  void onSceneResized(const QRectF& rectangle);

private:
  // Connects the scene's rectangle to onSceneResized as it adds an item.
  friend class OvQGraphicsScene;

protected:
  OvQGraphicsViewItem();

  void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

private:
  bool canMove() const;

  bool mMovableMode = false;
  QPen mHighlightPen;
  QBrush mHighlightBrush;
};

// A view item that is an engine scene view; the canvas it is inserted into owns it.
class OV_APPLICATION_API OvQGraphicsSceneViewItem : public OvScene::OvSceneView, public OvQGraphicsViewItem
{
public:
  explicit OvQGraphicsSceneViewItem(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy = OvGraphics::eOwnPipe,
                                    OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy = OvGraphics::eOwnPipe);

  OvFoundation::OvRect<int> getAbsoluteArea() const override;
  // The area kept inside the scene, given to the Qt rectangle and the engine view.
  void setAbsoluteArea(const OvFoundation::OvRect<int>& area) override;
  // The engine view's enabled flag.
  bool isEnabled() const { return OvGraphics::OvGraphicsView::isEnabled(); }

  // Null when the object is not of this class.
  static OvQGraphicsSceneViewItem* cast(OvFoundation::OvObject* object);
  OV_CLASS_REGISTRATION(OvQGraphicsSceneViewItem)
};

// A view item that is a 2D shape view drawing over what the canvas shows: identity viewpoint
// and projection, no clearing. Meant to be derived from; the canvas it is inserted into owns
// it.
class OV_APPLICATION_API OvQGraphicsShape2DViewItem : public OvQGraphicsViewItem, public OvGraphics::OvShape2DView
{
public:
  OvFoundation::OvRect<int> getAbsoluteArea() const override;
  // The area kept inside the scene, given to the Qt rectangle and the engine view.
  void setAbsoluteArea(const OvFoundation::OvRect<int>& area) override;
  // The engine view's enabled flag.
  bool isEnabled() const { return OvGraphics::OvGraphicsView::isEnabled(); }

protected:
  OvQGraphicsShape2DViewItem();
  ~OvQGraphicsShape2DViewItem() override = default;
};

// Shows a widget in the graphics scene and reports every touch event handled once the widget
// has had it.
class OV_APPLICATION_API OvQGraphicsProxyWidget : public QGraphicsProxyWidget
{
public:
  OvQGraphicsProxyWidget();

protected:
  bool sceneEvent(QEvent* event) override;
};

// A pick result naming the Qt item that was hit (not owned).
class OV_APPLICATION_API OvQGraphicsItemIntersected : public OvGraphics::OvIntersected
{
public:
  // A new result with no item, owned by the caller; the factory type of intersection contexts.
  static OvGraphics::OvIntersected* create() { return new OvQGraphicsItemIntersected; }

  QGraphicsItem* getQGraphicsItem() const { return mItem; }
  void setQGraphicsItem(QGraphicsItem* item) { mItem = item; }

  // Null when the object is not of this class.
  static OvQGraphicsItemIntersected* cast(OvFoundation::OvObject* object);
  OV_CLASS_REGISTRATION(OvQGraphicsItemIntersected)

protected:
  OvQGraphicsItemIntersected() = default;
  OvQGraphicsItemIntersected(const OvQGraphicsItemIntersected& other) = default;
  OvQGraphicsItemIntersected& operator=(const OvQGraphicsItemIntersected& other) = default;

private:
  QGraphicsItem* mItem = nullptr;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::OvQGraphicsItemIntersected;
using OvApplication::OvQGraphicsProxyWidget;
using OvApplication::OvQGraphicsSceneViewItem;
using OvApplication::OvQGraphicsShape2DViewItem;
using OvApplication::OvQGraphicsViewItem;
} // namespace OvGraphics
