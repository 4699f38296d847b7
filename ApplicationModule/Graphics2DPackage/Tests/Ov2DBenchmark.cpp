// The deferred flush against a bare QGraphicsScene whose items get every change directly, and
// the path builder against the same QPainterPath calls made directly, in one run.

#include "Graphics2DPackage/Ov2DEllipse.h"
#include "Graphics2DPackage/Ov2DGroup.h"
#include "Graphics2DPackage/Ov2DPath.h"
#include "Graphics2DPackage/Ov2DUtil.h"

#include "SystemPackage/OvModuleManager.h"
#include "QtIntegration/Tests/OvQtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <vector>

namespace {

using namespace OvGraphics;
using namespace OvApplication;

// The grid holds 100 columns by 100 rows. Centres run from 4 to 499, and with a radius of 2 and a
// shift of up to 2 the rightmost edge is at 503, so nothing leaves the 512 pixel image.
const int cNbEllipses = 10000;
const int cNbChanges = 10;
const int cNbCommands = 10000;
const int cImageSize = 512;

// The remainder picks the column: ellipse 257 is in column 57, at 4 + 57 * 5 = 289.
double centreX(int i)
{
  return 4.0 + (i % 100) * 5.0;
}

// The integer division picks the row and must stay one: ellipse 257 is in row 2, at 4 + 2 * 5 =
// 14.
double centreY(int i)
{
  return 4.0 + (i / 100) * 5.0;
}

void renderInto(QGraphicsScene& scene, QImage& image)
{
  image.fill(Qt::white);
  QPainter painter(&image);
  // Source and target are the same rectangle, so the scene is drawn at scale 1 whatever its items'
  // bounds are.
  scene.render(&painter, QRectF(0, 0, cImageSize, cImageSize), QRectF(0, 0, cImageSize, cImageSize));
}

// Each ellipse moves cNbChanges times; one flush, then one render when the argument is 1.
void BM_EllipsesThroughTheFlush(benchmark::State& state)
{
  const bool withRender = state.range(0) != 0;
  QGraphicsScene scene;
  Ov2DGroup* group = Ov2DGroup::create();
  std::vector<Ov2DEllipse*> ellipses;
  for (int i = 0; i < cNbEllipses; ++i) {
    Ov2DEllipse* ellipse = Ov2DEllipse::create();
    ellipse->setX(centreX(i));
    ellipse->setY(centreY(i));
    ellipse->setRX(2);
    ellipse->setRY(2);
    group->insertChild(ellipse, 0xFFFFFFFFu);
    ellipses.push_back(ellipse);
  }
  scene.addItem(group->getQGraphicsItem());
  // Flushes what the construction left pending, so that the first timed round pays for its own
  // moves only.
  Ov2DNode::applyModification();
  QImage image(cImageSize, cImageSize, QImage::Format_ARGB32);
  int round = 0;
  for (auto _ : state) {
    ++round;
    // The last shift of a round is (round * 10 + 9) % 3, which gives 1, 2, 0 for rounds 1, 2, 3.
    // Each flush therefore ends on another x than the one before and has a real change to carry.
    for (int k = 0; k < cNbChanges; ++k)
      for (int i = 0; i < cNbEllipses; ++i)
        ellipses[size_t(i)]->setX(centreX(i) + ((round * cNbChanges + k) % 3));
    Ov2DNode::applyModification();
    if (withRender)
      renderInto(scene, image);
  }
  group->destroy();
}

// The same items built in Qt and changed directly.
void BM_EllipsesInABareScene(benchmark::State& state)
{
  const bool withRender = state.range(0) != 0;
  QGraphicsScene scene;
  QGraphicsItemGroup* group = new QGraphicsItemGroup();
  std::vector<QGraphicsEllipseItem*> items;
  for (int i = 0; i < cNbEllipses; ++i) {
    // Qt takes the top left corner and the size, so centre minus 2 with 4 by 4 is the same circle
    // as radius 2.
    QGraphicsEllipseItem* item = new QGraphicsEllipseItem(centreX(i) - 2, centreY(i) - 2, 4, 4);
    item->setPen(Qt::NoPen);
    item->setBrush(QBrush(Qt::black));
    item->setParentItem(group);
    items.push_back(item);
  }
  // The scene takes ownership of the group and its children, so no delete follows.
  scene.addItem(group);
  QImage image(cImageSize, cImageSize, QImage::Format_ARGB32);
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int k = 0; k < cNbChanges; ++k)
      for (int i = 0; i < cNbEllipses; ++i)
        items[size_t(i)]->setRect(centreX(i) + ((round * cNbChanges + k) % 3) - 2, centreY(i) - 2, 4, 4);
    if (withRender)
      renderInto(scene, image);
  }
}

// Lines, cubics and quadratics in turn.
std::vector<Ov2DPathCommand> makeCommands()
{
  std::vector<Ov2DPathCommand> commands;
  Ov2DPathCommand move(eMoveTo);
  move.addCoordinates({0, 0});
  commands.push_back(move);
  // Starts at 1 because the move is command 0, which keeps the total at cNbCommands.
  for (int i = 1; i < cNbCommands; ++i) {
    const double x = i * 0.5;
    const double y = (i % 7) * 3.0;
    // For i = 1 this is a cubic with controls (0.2, 4) and (0.4, 2) that ends at (0.5, 3).
    Ov2DPathCommand command(i % 3 == 0 ? eLineTo : i % 3 == 1 ? eCurveTo : eQuadraticCurveTo);
    if (command.getType() == eCurveTo)
      command.addCoordinates({x - 0.3, y + 1, x - 0.1, y - 1});
    else if (command.getType() == eQuadraticCurveTo)
      command.addCoordinates({x - 0.2, y + 2});
    // The end point comes last for all three kinds, after any control points.
    command.addCoordinates({x, y});
    commands.push_back(command);
  }
  return commands;
}

void BM_PathThroughTheBuilder(benchmark::State& state)
{
  const std::vector<Ov2DPathCommand> commands = makeCommands();
  for (auto _ : state) {
    // A new path in each iteration keeps the element count from growing from one to the next.
    QPainterPath path;
    Ov2DUtil::initializeQPainterPath(&path, commands, OvFoundation::OvVec2<double>(0, 0));
    benchmark::DoNotOptimize(path.elementCount());
  }
}

void BM_PathByDirectCalls(benchmark::State& state)
{
  const std::vector<Ov2DPathCommand> commands = makeCommands();
  for (auto _ : state) {
    QPainterPath path;
    path.moveTo(0, 0);
    // These formulas must stay equal to those in makeCommands, or the two path benchmarks no
    // longer build the same curve.
    for (int i = 1; i < cNbCommands; ++i) {
      const double x = i * 0.5;
      const double y = (i % 7) * 3.0;
      if (i % 3 == 0)
        path.lineTo(x, y);
      else if (i % 3 == 1)
        path.cubicTo(x - 0.3, y + 1, x - 0.1, y - 1, x, y);
      else
        path.quadTo(x - 0.2, y + 2, x, y);
    }
    benchmark::DoNotOptimize(path.elementCount());
  }
}

// Argument 1 includes the render and 0 leaves it out, so the difference between the two is the
// cost of drawing.
BENCHMARK(BM_EllipsesThroughTheFlush)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EllipsesInABareScene)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathThroughTheBuilder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathByDirectCalls)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
  return OvApplication::Testing::runQtBenchmarks(argc, argv);
}
