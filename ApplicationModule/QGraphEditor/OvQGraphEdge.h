#pragma once

#include "QGraphEditor/OvQGraphEditorExport.h"

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QVariant>

namespace OvApplication {

class OvQGraphNode;

// A line from a source node to a target node, or to a free point while it has no target; an
// edge whose target is its source loops out of the top of the node and back into it.
// Its coordinates are scene coordinates; its geometry is computed by refresh() only, and
// painting and hit testing read what refresh() stored. The nodes are not owned; the edge
// belongs to the graph that lists it. GUI thread only.
class OV_QGRAPH_EDITOR_API OvQGraphEdge : public QGraphicsItem
{
public:
  struct OV_QGRAPH_EDITOR_API Params
  {
    Params();

    QColor color;
    QColor selectedColor;
    double width;
    double selectedWidth;
    double arrowSize;
    double selectedArrowSize;
    QString label;
    QColor labelColor;
    QFont labelFont;
    bool sourceArrow;
    bool targetArrow;
    bool curved;
    double curvature;
    bool sideAttachment;
  };

  OvQGraphEdge(OvQGraphNode* source, OvQGraphNode* target);
  OvQGraphEdge(OvQGraphNode* source, const QPointF& targetPoint);
  ~OvQGraphEdge() override;

  // True when both nodes are non-null and this edge joins them, in either direction.
  bool connects(OvQGraphNode* a, OvQGraphNode* b) const;

  OvQGraphNode* getSourceNode() const;
  // Null while the edge ends in a free point.
  OvQGraphNode* getTargetNode() const;

  // Changes made here take effect at the next refresh().
  Params& getParams();
  void setup(const Params& params);
  void setTargetNode(OvQGraphNode* target);
  // The free end; used only while there is no target node.
  void setTargetPoint(const QPointF& point);
  // Recomputes the ends, the label rectangle and the selection band; nothing without a
  // source node.
  void refresh();

  // The label's rectangle as last placed: in the middle of the drawn line, or moved along it
  // off a node or an arrow head that lay there, or, on a line too short for that, away from the
  // line beside its middle. Empty before the first refresh with two distinct ends.
  const QRectF& getLabelRect() const;
  // The line as it is painted, from one end to the other, in scene coordinates; empty while the
  // ends coincide (nothing is drawn).
  QPainterPath getDrawnPath() const;

  const QVariant& getData() const;
  void setData(const QVariant& data);

  QRectF boundingRect() const override;
  // The label's rectangle and the drawn line widened by the selection band's reach or by a
  // few pixels of the view that shows it smallest (its scale read at each call), whichever is
  // more, within the bounding rectangle.
  QPainterPath shape() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
  friend class OvQGraph;

  bool isLoop() const;
  // Its place among the edges that join the same two nodes, which its graph sets: 0 for the
  // only one; otherwise how many line spacings it lies beside the line between the nodes, to
  // the right of its own direction for a negative number; for a loop, how many loops lie
  // inside it.
  void setLane(double lane, bool beside);
  // The ends, the curve and the label of a loop.
  void refreshLoop();
  void refreshSelectionPolygon();
  // Whether the rectangle meets the box of a node of the edge's scene (its own two nodes
  // counted when `ownNodes`).
  bool coversNode(const QRectF& rect, bool ownNodes) const;
  // Whether the rectangle, with a little room around it, meets an arrow head of the edge, or
  // a node of the edge's scene as the node is drawn.
  bool meetsArrowHead(const QRectF& rect) const;
  bool meetsDrawnNode(const QRectF& rect) const;
  // Whether the rectangle, with a little room around it, meets the line drawn along the path at
  // the edge's width, selected or not.
  bool meetsLine(const QPainterPath& line, const QRectF& rect) const;
  // Whether the rectangle meets the drawn line or an arrow head of another edge of the scene.
  bool meetsOtherEdge(const QRectF& rect) const;
  // Whether the rectangle comes within half its height of the label of another edge of the
  // edge's scene.
  bool meetsOtherLabel(const QRectF& rect) const;
  // The arrow heads the edge draws at its ends, with sides of that length.
  QList<QPolygonF> arrowHeads(double size) const;
  double currentWidth() const;
  // The room the bounding rectangle keeps around the line: half the line width, the label's
  // larger side and the arrow size.
  double margin() const;
  // Half the width, in scene units, of the band around the drawn line that picks the edge.
  double pickRadius() const;
  // The line from one end to the other as painted: straight, or one cubic segment.
  QPainterPath drawnPath() const;
  double currentArrowSize() const;

  OvQGraphNode* mSourceNode;
  OvQGraphNode* mTargetNode;
  QPointF mSourcePoint;
  QPointF mTargetPoint;
  QPointF mLabelPosition;
  QRectF mLabelRect;
  QPolygonF mSelectionPolygon;
  Params mParams;
  QVariant mData;
  double mLane = 0.0;
  // Other edges join the same two nodes (or loop on the same node).
  bool mBeside = false;
  // The inner control points of a loop's curve.
  QPointF mLoopControl1;
  QPointF mLoopControl2;
};

} // namespace OvApplication
