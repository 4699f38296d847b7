#pragma once

// The document layout of the highlighter targets' documents.

#include <QAbstractTextDocumentLayout>
#include <QRectF>
#include <QSizeF>
#include <QTextDocument>

namespace OvFuzzing {

// A document tells its highlighter of a change only once it has a layout, as a text edit
// gives it; this one lays out nothing, so that no font is loaded for the highlighting.
class OvNoLayout : public QAbstractTextDocumentLayout
{
public:
  explicit OvNoLayout(QTextDocument* document)
    : QAbstractTextDocumentLayout(document)
  {
  }
  void draw(QPainter*, const PaintContext&) override {}
  int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
  int pageCount() const override { return 1; }
  QSizeF documentSize() const override { return QSizeF(); }
  QRectF frameBoundingRect(QTextFrame*) const override { return QRectF(); }
  QRectF blockBoundingRect(const QTextBlock&) const override { return QRectF(); }

protected:
  void documentChanged(int, int, int) override {}
};

} // namespace OvFuzzing
