#pragma once

#include "QGraphEditor/OvQGraphEditorExport.h"

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QVariant>

class QPainter;

namespace OvApplication {

// A box of the graph, centred on its position, with an optional hover label. The node
// carries one opaque payload that only its client reads. It belongs to the graph that lists
// it (OvQGraph); GUI thread only.
class OV_QGRAPH_EDITOR_API OvQGraphNode : public QObject, public QGraphicsItem
{
  Q_OBJECT
  Q_INTERFACES(QGraphicsItem)

public:
  // How one box is drawn: the node itself, or its hover label.
  struct OV_QGRAPH_EDITOR_API ShapeParams
  {
    ShapeParams();

    // width x height, grown when fitToText is set until the text, laid out as paint() draws
    // it (wrapped when textFlags ask for it), lies inside the box less textMargin, inside the
    // curve for an ellipse; never smaller than width x height.
    QSize size() const;
    // Shadow, outline, body and text of the box whose top-left corner is topLeft.
    void paint(QPainter* painter, QPointF topLeft, bool selected) const;
    // The shadow, outline and body alone, for a box of size s.
    void paintShapes(QPainter* painter, QPointF topLeft, const QSize& s, bool selected) const;

    QColor fillColor;
    QColor selectedFillColor;
    int32_t width;
    int32_t height;
    // 0 rectangle, 1 rounded rectangle, 2 ellipse; another value draws nothing.
    int32_t shapeType;
    double xRadius;
    double yRadius;
    bool fitToText;
    QColor borderColor;
    QColor selectedBorderColor;
    // 0 or less draws no outline.
    double borderWidth;
    double selectedBorderWidth;
    // 0 none, 1 shifted down and right by shadowSize, 2 grown by shadowSize on every side,
    // any other value the box's own rectangle.
    int32_t shadowType;
    QColor shadowColor;
    QColor selectedShadowColor;
    int32_t shadowSize;
    bool shadowOnlyWhenSelected;
    QString text;
    QColor textColor;
    QColor selectedTextColor;
    QFont font;
    int32_t textMargin;
    int32_t textFlags;
  };

  struct OV_QGRAPH_EDITOR_API Params
  {
    ShapeParams shapeParams;
    ShapeParams tooltipParams;
    bool hasTooltip = false;
    // Seconds the pointer rests on the node before the hover label shows.
    float tooltipDelay = 0.5f;
  };

  OvQGraphNode();
  ~OvQGraphNode() override;

  // Changes made here take effect at the next refresh().
  Params& getParams();
  // Copies the parameters and announces the geometry change; neither repaints nor moves
  // the edges (call refresh() for that).
  void setup(const Params& params);
  // Repaints the node and emits hasMoved(this), so that the graph refreshes its edges.
  void refresh();

  const QVariant& getData() const;
  void setData(const QVariant& data);

  QRectF boundingRect() const override;
  // What the node draws now, in scene coordinates: its box with the shadow margin, and its
  // hover label while that shows (boundingRect counts the label also while it is hidden).
  QRectF shownSceneRect() const;
  // The node's box alone (no shadow, no hover label), in scene coordinates.
  QRectF boxSceneRect() const;
  QPainterPath shape() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
  void hasMoved(OvQGraphNode* pNode);

protected slots:
  void tooltipTimerTimeout();

protected:
  void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
  void hideTooltip();
  // While the hover label shows, the node lies above every other item of the scene, so that
  // no node drawn later covers the label; hidden, the node takes its own z value back.
  void raiseForTooltip();
  void lowerAfterTooltip();

  Params mParams;
  QVariant mData;
  bool mTooltipVisible;
  // Item coordinates of the hover label's top-left corner.
  QPointF mTooltipPosition;
  QTimer mTooltipTimer;
  bool mRaisedForTooltip;
  qreal mZValueBeforeTooltip;
};

} // namespace OvApplication
