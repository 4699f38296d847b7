#pragma once

// The lines of text a widget draws, read from the painting itself: a paint device whose
// engine keeps the text of every text item and draws nothing else. The items drawn one after
// the other on one baseline make a line, joined by a space (a text may come in several
// items, and the cells of one row share their baseline).

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <QWidget>

namespace OvApplication {
namespace Testing {

class OvPaintedText : public QPaintDevice
{
public:
  // The lines the widget draws when it paints itself at its present size, in drawing order.
  static QStringList of(QWidget* widget)
  {
    OvPaintedText device(widget->size());
    {
      QPainter painter(&device);
      widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return device.mEngine.mTexts;
  }

  explicit OvPaintedText(const QSize& size)
    : mSize(size)
  {
  }

  QPaintEngine* paintEngine() const override { return &mEngine; }

protected:
  int metric(PaintDeviceMetric metric) const override
  {
    switch (metric) {
    case PdmWidth:
      return mSize.width();
    case PdmHeight:
      return mSize.height();
    case PdmWidthMM:
      return mSize.width() * 254 / 960;
    case PdmHeightMM:
      return mSize.height() * 254 / 960;
    case PdmNumColors:
      return 0x7fffffff;
    case PdmDepth:
      return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return 96;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
  }

private:
  class Engine : public QPaintEngine
  {
  public:
    Engine()
      : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& point, const QTextItem& textItem) override
    {
      const QPointF baseline = state->transform().map(point);
      if (!mTexts.isEmpty() && qFuzzyCompare(baseline.y() + 1.0, mLastBaseline + 1.0))
        mTexts.last() += QLatin1Char(' ') + textItem.text();
      else
        mTexts << textItem.text();
      mLastBaseline = baseline.y();
    }
    Type type() const override { return QPaintEngine::User; }

    QStringList mTexts;
    qreal mLastBaseline = 0.0;
  };

  QSize mSize;
  mutable Engine mEngine;
};

} // namespace Testing
} // namespace OvApplication
