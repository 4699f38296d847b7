/*
 * Builds small trees of 2D nodes, renders each into an image through its Qt scene, and takes the
 * drawn pixels as the expected answer for picking. Each table row supplies a function that fills
 * an empty scene through OvPainted, which records the colour given to each shape. The test then
 * flushes the pending node changes, draws, inverts the colour record and compares bounds and picks
 * with the pixels. The flush has to come between building and drawing. Colours must differ within
 * a row and must not be white, since a colour is the sole link from a pixel back to its shape.
 */
#include "Graphics2DPackage/Ov2DEllipse.h"
#include "Graphics2DPackage/Ov2DGroup.h"
#include "Graphics2DPackage/Ov2DIntersected.h"
#include "Graphics2DPackage/Ov2DPath.h"
#include "Graphics2DPackage/Ov2DRect.h"
#include "Graphics2DPackage/Ov2DScene.h"
#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Tests/Ov2DPathTestSupport.h"
#include "Graphics2DPackage/Tests/Ov2DSceneTesting.h"

#include "ResourcePackage/OvIntersectionContext.h"

#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <vector>

using namespace OvGraphics;
using namespace OvApplication;

// Trees of groups with transforms, z values, hidden nodes and children moved in their list: at
// every pixel well inside one colour, the first-hit pick names the shape whose colour is drawn
// there (none on the white ground), and the every-hit pick lists it among the shapes near.
namespace Ov2DNestedPick {

// Side of the square scene and of the image, one pixel to one scene unit. The rows place their
// shapes by hand within 0 to 64, and the mirrored group uses 64 as its offset, so a change here
// means going through the rows too.
const int cSize = 64;

// What a row fills in. It owns neither the scene nor the shapes: the test destroys the scene at
// the end of each pass, and the map's keys must not be used after that.
struct OvPainted
{
  Ov2DScene* scene = nullptr;
  // The colour each shape is filled with.
  std::map<const Ov2DNode*, QRgb> colours;

  // Appends the shape to the parent and records its colour. The pointer comes back with its own
  // type, so a row can go on to hide or offset the shape.
  template <class Shape> Shape* add(Ov2DGroup* parent, Shape* shape, QRgb colour, int z = 0)
  {
    shape->setZValue(z);
    // The row colours use only 0 and 255 per channel, which become exactly 0 and 1 here, so a
    // drawn pixel can be compared with the QRgb for equality.
    shape->editStyle()->setFillColor(
        OvFoundation::OvColor(qRed(colour) / 255.0f, qGreen(colour) / 255.0f, qBlue(colour) / 255.0f, 1.0f));
    parent->insertChild(shape, 0xFFFFFFFFu);
    colours[shape] = colour;
    return shape;
  }
};

// Here x and y are the centre and rx and ry the half axes: ellipse(24, 32, 16, 16) spans x from 8
// to 40.
Ov2DEllipse* ellipse(double x, double y, double rx, double ry)
{
  Ov2DEllipse* made = Ov2DEllipse::create();
  made->setX(x);
  made->setY(y);
  made->setRX(rx);
  made->setRY(ry);
  return made;
}

Ov2DRect* rect(double x, double y, double w, double h, double r = 0)
{
  Ov2DRect* made = Ov2DRect::create();
  made->setX(x);
  made->setY(y);
  made->setWidth(w);
  made->setHeight(h);
  made->setRX(r);
  return made;
}

// Appends the group while it is still empty; a row may set its transform and add shapes
// afterwards, as these settings reach Qt at the flush.
Ov2DGroup* group(Ov2DGroup* parent, int z = 0)
{
  Ov2DGroup* made = Ov2DGroup::create();
  made->setZValue(z);
  parent->insertChild(made, 0xFFFFFFFFu);
  return made;
}

const QRgb cRed = qRgb(255, 0, 0);
const QRgb cGreen = qRgb(0, 255, 0);
const QRgb cBlue = qRgb(0, 0, 255);
const QRgb cYellow = qRgb(255, 255, 0);

struct OvTreeRow
{
  // Becomes part of the test's name, so it must be unique among the rows and made of letters,
  // digits or underscores.
  const char* name;
  // Runs once for each index method, on a new scene each time, so it must not carry anything over
  // from the run before.
  std::function<void(OvPainted&)> build;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OvTreeRow.
void PrintTo(const OvTreeRow& row, std::ostream* os)
{
  *os << row.name;
}

using OvApplication::Testing::picked;

class Ov2DNestedPickTest : public ::testing::TestWithParam<OvTreeRow>
{
protected:
  void SetUp() override { Ov2DNode::applyModification(); }
};

TEST_P(Ov2DNestedPickTest, PicksNameTheShapeDrawnAtThePoint)
{
  // Qt looks items up by a linear search or through a BSP tree; the picks must agree with the
  // drawing under both.
  for (QGraphicsScene::ItemIndexMethod index : {QGraphicsScene::NoIndex, QGraphicsScene::BspTreeIndex}) {
    SCOPED_TRACE(index == QGraphicsScene::NoIndex ? "no index" : "BSP tree index");
    OvPainted painted;
    painted.scene = Ov2DScene::create(nullptr, true);
    painted.scene->getQGraphicsScene()->setItemIndexMethod(index);
    painted.scene->getQGraphicsScene()->setSceneRect(0, 0, cSize, cSize);
    GetParam().build(painted);
    Ov2DNode::applyModification();
    QImage image(cSize, cSize, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      // The painter ends with this block, before the pixels are read.
      QPainter painter(&image);
      // Source and target are the same rectangle, so pixel (x, y) shows the scene square from (x,
      // y) to (x + 1, y + 1).
      painted.scene->getQGraphicsScene()->render(&painter, QRectF(0, 0, cSize, cSize), QRectF(0, 0, cSize, cSize));
    }
    std::map<QRgb, const Ov2DNode*> byColour;
    for (const auto& entry : painted.colours)
      byColour[entry.second] = entry.first;
    // Every pixel of a shape's colour lies in the shape's bound and in the scene's.
    std::map<const Ov2DNode*, OvFoundation::OvRect<double>> bounds;
    for (const auto& entry : painted.colours)
      bounds[entry.first] = const_cast<Ov2DNode*>(entry.first)->getBound();
    const OvFoundation::OvRect<double> sceneBound = painted.scene->getBound();
    // Accepts a pixel whose unit square at least touches the bound: a bound from 8 to 28 admits
    // columns 7 to 28.
    const auto holds = [](const OvFoundation::OvRect<double>& bound, int x, int y) {
      return x + 1 >= bound.getOrigin()[0] && y + 1 >= bound.getOrigin()[1] &&
             x <= bound.getOrigin()[0] + bound.getSize()[0] && y <= bound.getOrigin()[1] + bound.getSize()[1];
    };
    int outside = 0;
    for (int y = 0; y < cSize; ++y)
      for (int x = 0; x < cSize; ++x) {
        const auto found = byColour.find(image.pixel(x, y));
        // Ground pixels are not in the map and are passed over. Each stray pixel is counted, but
        // only the first five are reported.
        if (found != byColour.end() && (!holds(bounds[found->second], x, y) || !holds(sceneBound, x, y)) &&
            ++outside <= 5)
          ADD_FAILURE() << "the pixel " << x << ", " << y << " lies outside its shape's or the scene's bound";
      }
    EXPECT_EQ(outside, 0);
    std::map<const Ov2DNode*, int> seen;
    int mismatches = 0;
    // The margin of 2 keeps the neighbourhood inside the image: the last column tried is 60, which
    // reads up to 62.
    for (int y = 2; y < cSize - 2; y += 2) {
      for (int x = 2; x < cSize - 2; x += 2) {
        // Only pixels whose whole 5 x 5 neighbourhood has one colour: edges are left out.
        const QRgb colour = image.pixel(x, y);
        bool uniform = true;
        for (int dy = -2; dy <= 2 && uniform; ++dy)
          for (int dx = -2; dx <= 2 && uniform; ++dx)
            uniform = image.pixel(x + dx, y + dy) == colour;
        if (!uniform)
          continue;
        const bool ground = colour == qRgb(255, 255, 255);
        ASSERT_TRUE(ground || byColour.count(colour) != 0) << "unexpected colour at " << x << ", " << y;
        const Ov2DNode* drawn = ground ? nullptr : byColour[colour];
        // The pick is made at the pixel's centre, so column 10 asks at 10.5.
        const std::vector<const Ov2DNode*> first = picked(painted.scene, x + 0.5, y + 0.5, true);
        const std::vector<const Ov2DNode*> every = picked(painted.scene, x + 0.5, y + 0.5, false);
        // The first-hit list must hold exactly the drawn shape. The every-hit list need only
        // contain it, and is not judged over the ground.
        const bool agrees = ground ? first.empty()
                                   : first == std::vector<const Ov2DNode*>{drawn} &&
                                         std::find(every.begin(), every.end(), drawn) != every.end();
        if (!agrees && ++mismatches <= 5)
          ADD_FAILURE() << "at " << x << ", " << y << " the colour " << std::hex << colour << std::dec << " but "
                        << first.size() << " first hits, the first "
                        << (first.empty() ? "none" : (first.front() == drawn ? "the drawn one" : "another"));
        // Ground is counted under the null key, which no shape uses.
        ++seen[drawn];
      }
    }
    EXPECT_EQ(mismatches, 0);
    // Every visible shape of the row shows somewhere, so that the row checks what it means to;
    // a hidden one nowhere.
    for (const auto& entry : painted.colours)
      EXPECT_EQ(seen[entry.first] > 0, entry.first->isVisible()) << "the shape of colour " << std::hex << entry.second;
    painted.scene->destroy();
  }
}

INSTANTIATE_TEST_SUITE_P(Trees, Ov2DNestedPickTest,
                         ::testing::Values(
                             // A group's z value stacks all of its children over a lower group's, whatever theirs.
                             OvTreeRow{"GroupZOverChildZ",
                                       [](OvPainted& p) {
                                         // The circles overlap from x = 24 to 40. Blue has to win
                                         // there because its group has z 1 against 0, although its
                                         // own z is -9 against 9.
                                         p.add(group(p.scene, 0), ellipse(24, 32, 16, 16), cRed, 9);
                                         p.add(group(p.scene, 1), ellipse(40, 32, 16, 16), cBlue, -9);
                                       }},
                             OvTreeRow{"RotatedAndScaledGroups",
                                       [](OvPainted& p) {
                                         Ov2DGroup* turned = group(p.scene, 1);
                                         turned->setTransformOriginPoint(Ov2DNode::OvVec2d(32, 32));
                                         turned->setRotation(30);
                                         p.add(turned, rect(12, 26, 40, 12), cRed);
                                         // Nested in the turned group: the centre (8, 8) goes to
                                         // (8 + 2 * 8, 40 + 0.5 * 8) = (24, 44) and the radii
                                         // become 12 and 6, before the outer turn applies.
                                         Ov2DGroup* squeezed = group(turned, 1);
                                         squeezed->setTranslation(8, 40);
                                         squeezed->setScale(2, 0.5);
                                         p.add(squeezed, ellipse(8, 8, 6, 12), cGreen);
                                         p.add(p.scene, rect(4, 4, 24, 24, 6), cBlue);
                                       }},
                             OvTreeRow{"ShearAndInitialTransform",
                                       [](OvPainted& p) {
                                         Ov2DGroup* slanted = group(p.scene);
                                         slanted->setShear(0.5, 0);
                                         p.add(slanted, rect(4, 8, 20, 20), cRed);
                                         Ov2DGroup* flipped = group(p.scene);
                                         // Maps x to 64 - x, so the centre moves from 14 to 50.
                                         flipped->setInitialTransform(QTransform(-1, 0, 0, 1, 64, 0));
                                         p.add(flipped, ellipse(14, 44, 10, 14), cGreen);
                                       }},
                             OvTreeRow{"HiddenNodesOverOthers",
                                       [](OvPainted& p) {
                                         p.add(p.scene, rect(8, 8, 48, 48), cBlue);
                                         Ov2DGroup* shown = group(p.scene, 1);
                                         Ov2DEllipse* hidden = p.add(shown, ellipse(20, 20, 10, 10), cRed);
                                         hidden->setVisible(false);
                                         p.add(shown, ellipse(44, 44, 10, 10), cGreen);
                                         // The yellow ellipse keeps its own flag on and only its
                                         // group is hidden; isVisible must still answer false for
                                         // the closing check.
                                         Ov2DGroup* hiddenGroup = group(p.scene, 2);
                                         p.add(hiddenGroup, ellipse(44, 20, 10, 10), cYellow);
                                         hiddenGroup->setVisible(false);
                                       }},
                             OvTreeRow{"DeepTranslationsAndOffsets",
                                       [](OvPainted& p) {
                                         Ov2DGroup* outer = group(p.scene);
                                         outer->setTranslation(10, 0);
                                         Ov2DGroup* middle = group(outer);
                                         middle->setTranslation(0, 10);
                                         Ov2DGroup* inner = group(middle);
                                         // The three translations add up to (15, 15), which puts
                                         // the circle's centre at (25, 25) before the ellipse's
                                         // own offset.
                                         inner->setTranslation(5, 5);
                                         Ov2DEllipse* shifted = p.add(inner, ellipse(10, 10, 8, 8), cRed);
                                         shifted->setQtOffset(Ov2DNode::OvVec2d(20, 20));
                                         p.add(middle, rect(0, 0, 12, 12), cGreen);
                                       }},
                             OvTreeRow{"ChildMovedToTheFront",
                                       [](OvPainted& p) {
                                         Ov2DGroup* g = group(p.scene);
                                         Ov2DEllipse* first = p.add(g, ellipse(26, 32, 16, 16), cRed);
                                         p.add(g, ellipse(38, 32, 16, 16), cBlue);
                                         // Red already has index 0, so the list order ends as it
                                         // began, although the call takes it out and puts it back.
                                         // The row fixes no winner for the overlap from x = 22 to
                                         // 42; it asks that drawing and picking agree.
                                         g->insertChild(first, 0);
                                       }},
                             OvTreeRow{"ArcPathWithAHole",
                                       [](OvPainted& p) {
                                         using OvApplication::Testing::command;
                                         Ov2DPath* ring = Ov2DPath::create();
                                         ring->addCommand(command('M', {8, 32}), 0);
                                         ring->addCommand(command('A', {24, 24, 0, 1, 1, 56, 32}), 0);
                                         ring->addCommand(command('A', {24, 24, 0, 1, 1, 8, 32}), 0);
                                         ring->addCommand(command('Z', {}), 0);
                                         ring->addCommand(command('M', {20, 32}), 0);
                                         ring->addCommand(command('a', {12, 12, 0, 1, 0, 24, 0}), 0);
                                         ring->addCommand(command('a', {12, 12, 0, 1, 0, -24, 0}), 0);
                                         ring->addCommand(command('Z', {}), 0);
                                         // A ray from inside the inner circle crosses both
                                         // outlines, an even number, so that area stays unfilled.
                                         ring->editStyle()->setFillRule(Ov2DStyle::eEvenOdd);
                                         p.add(p.scene, ring, cRed);
                                         // Lies below the ring but shows through the hole: its
                                         // corners are about 5.7 from the centre and the hole
                                         // reaches 12. A pick there must pass through the ring.
                                         p.add(p.scene, rect(28, 28, 8, 8), cGreen, -1);
                                       }}),
                         [](const ::testing::TestParamInfo<OvTreeRow>& info) { return info.param.name; });

} // namespace Ov2DNestedPick
