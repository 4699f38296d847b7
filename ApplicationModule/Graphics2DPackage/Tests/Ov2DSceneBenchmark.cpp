// Picking a 2D scene against Qt's own queries on the same bare scene, and text changes through
// the flush against setting the same texts directly, in one run. The main body is the
// package's other benchmark file's.

#include "Graphics2DPackage/Ov2DEllipse.h"
#include "Graphics2DPackage/Ov2DIntersected.h"
#include "Graphics2DPackage/Ov2DScene.h"
#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Ov2DText.h"

#include "ResourcePackage/OvIntersectionContext.h"

#include <benchmark/benchmark.h>

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>

#include <string>
#include <vector>

namespace {

using namespace OvGraphics;
using namespace OvApplication;

const int cNbItems = 10000;
const int cNbPoints = 1000;
const int cNbTexts = 1000;

double itemX(int i)
{
  return 5.0 + (i % 100) * 10.0;
}
double itemY(int i)
{
  return 5.0 + (i / 100) * 10.0;
}
// The points picked: spread over the items' area, on and between them.
double pointX(int i)
{
  return 3.0 + (i * 37 % 1000);
}
double pointY(int i)
{
  return 3.0 + (i * 53 % 1000);
}

OvIntersected* createElementResult()
{
  return Ov2DIntersected::create();
}

void BM_PickA2DScene(benchmark::State& state)
{
  const bool firstHitOnly = state.range(0) != 0;
  Ov2DNode::applyModification();
  Ov2DScene* scene = Ov2DScene::create(nullptr, true);
  for (int i = 0; i < cNbItems; ++i) {
    Ov2DEllipse* ellipse = Ov2DEllipse::create();
    ellipse->setX(itemX(i));
    ellipse->setY(itemY(i));
    ellipse->setRX(4);
    ellipse->setRY(4);
    scene->insertChild(ellipse, 0xFFFFFFFFu);
  }
  Ov2DNode::applyModification();
  // As a 2D view showing the scene switches it.
  scene->getQGraphicsScene()->setItemIndexMethod(QGraphicsScene::BspTreeIndex);
  const OvIntersectionContext context(true, firstHitOnly, &createElementResult, false, false);
  std::vector<OvIntersected*> results;
  size_t hits = 0;
  for (auto _ : state) {
    for (int p = 0; p < cNbPoints; ++p)
      scene->pick(pointX(p), pointY(p), results, context);
    hits = results.size();
    for (OvIntersected* result : results)
      delete result;
    results.clear();
  }
  state.counters["hits"] = double(hits);
  scene->destroy();
}
BENCHMARK(BM_PickA2DScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reference: the same items (the default style's pen and brush) in a bare scene with the
// BSP index, asked with itemAt (first hit) or items over the same 20 x 20 square.
void BM_PickABareScene(benchmark::State& state)
{
  const bool firstHitOnly = state.range(0) != 0;
  QGraphicsScene scene;
  scene.setItemIndexMethod(QGraphicsScene::BspTreeIndex);
  Ov2DStyle* style = Ov2DStyle::create();
  QPen pen;
  QBrush brush;
  style->configureShapeStyle(&pen, &brush);
  style->destroy();
  Ov2DEllipse* probe = Ov2DEllipse::create();
  const QPointF offset(probe->getQtOffset()[0], probe->getQtOffset()[1]);
  probe->destroy();
  for (int i = 0; i < cNbItems; ++i)
    scene.addEllipse(itemX(i) - 4 + offset.x(), itemY(i) - 4 + offset.y(), 8, 8, pen, brush);
  size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (int p = 0; p < cNbPoints; ++p) {
      if (firstHitOnly) {
        if (scene.itemAt(pointX(p), pointY(p), QTransform()) != nullptr)
          ++hits;
      } else {
        hits += size_t(scene
                           .items(QRectF(pointX(p) - 10, pointY(p) - 10, 20, 20), Qt::IntersectsItemShape,
                                  Qt::DescendingOrder, QTransform())
                           .size());
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = double(hits);
}
BENCHMARK(BM_PickABareScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::string textOf(int i, int round)
{
  return "Label " + std::to_string(i) + "/" + std::to_string(round);
}

void BM_TextChangesThroughTheFlush(benchmark::State& state)
{
  Ov2DNode::applyModification();
  std::vector<Ov2DText*> texts;
  for (int i = 0; i < cNbTexts; ++i) {
    texts.push_back(Ov2DText::create());
    texts.back()->setX(i);
  }
  Ov2DNode::applyModification();
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < cNbTexts; ++i)
      texts[size_t(i)]->setText(textOf(i, round));
    Ov2DNode::applyModification();
  }
  for (Ov2DText* text : texts)
    text->destroy();
}
BENCHMARK(BM_TextChangesThroughTheFlush)->Unit(benchmark::kMillisecond);

// The reference: the same texts set directly on text items, placed at their bottom-left
// corner as the default anchors place them.
void BM_TextChangesDirectly(benchmark::State& state)
{
  std::vector<QGraphicsSimpleTextItem*> items;
  for (int i = 0; i < cNbTexts; ++i)
    items.push_back(new QGraphicsSimpleTextItem);
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < cNbTexts; ++i) {
      QGraphicsSimpleTextItem* item = items[size_t(i)];
      item->setText(QString::fromLatin1(textOf(i, round).c_str()));
      item->setTransform(QTransform::fromTranslate(i, -item->boundingRect().height()));
    }
  }
  for (QGraphicsSimpleTextItem* item : items)
    delete item;
}
BENCHMARK(BM_TextChangesDirectly)->Unit(benchmark::kMillisecond);

} // namespace
