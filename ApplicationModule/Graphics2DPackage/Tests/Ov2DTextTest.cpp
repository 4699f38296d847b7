/*
 * Checks that a text node and the Qt item that draws it agree: which characters are shown, where
 * the text's box lies, which pixels it covers and which of them can be picked. Tests set values on
 * the node or its style, call the static Ov2DNode::applyModification() to flush them to the item,
 * then read the item back through textItem or placedBound. That flush acts on state shared between
 * nodes, so tests start with one to clear what earlier code left pending. Position checks compare
 * a fraction of the box with a fixed point, so they don't depend on the font's metrics.
 */
#include "Graphics2DPackage/Ov2DIntersected.h"
#include "Graphics2DPackage/Ov2DScene.h"
#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Ov2DText.h"
#include "Graphics2DPackage/Ov2DView.h"

#include "ResourcePackage/OvIntersectionContext.h"

#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <string>

using namespace OvGraphics;
using namespace OvApplication;

namespace {

QGraphicsSimpleTextItem* textItem(Ov2DText* text)
{
  // qgraphicsitem_cast gives null when the item's type() is not that of a simple text item. The
  // callers use the result unchecked, so a node drawn by another kind of item would crash the
  // tests here rather than fail an expectation.
  return qgraphicsitem_cast<QGraphicsSimpleTextItem*>(text->getQGraphicsItem());
}

// The item's bounding rectangle where the item's transform puts it.
QRectF placedBound(Ov2DText* text)
{
  QGraphicsSimpleTextItem* item = textItem(text);
  // transform() leaves out the item's pos() and its parents, so this is the placed box only while
  // the node puts its whole placement into the item's transform.
  return item->transform().mapRect(item->boundingRect());
}

class Ov2DTextTest : public ::testing::Test
{
protected:
  // The flush takes no node, so changes left pending by an earlier test would otherwise be applied
  // in the middle of this one.
  void SetUp() override { Ov2DNode::applyModification(); }
};

TEST_F(Ov2DTextTest, WhiteSpaceIsHandledAsTheModeSays)
{
  // One string holds the cases that matter: leading and trailing spaces, a tab and a two-character
  // line break. The default mode drops the break, turns the tab into a space and trims the ends,
  // giving "a bc". The preserve mode keeps spaces and tab and turns the CR LF pair into one space,
  // not two.
  const std::string raw = "  a\tb\r\nc ";
  const struct
  {
    const char* name;
    Ov2DText::OvWhiteSpaceHandling mode;
    std::string input;
    std::string shown;
  } cases[] = {
      {"none", Ov2DText::eNone, raw, raw},
      {"default", Ov2DText::eDefault, raw, "a bc"},
      {"preserve", Ov2DText::ePreserve, raw, "  a\tb c "},
      {"lone breaks, default", Ov2DText::eDefault, " a\t\tb\rc\n", "a bc"},
      {"lone breaks, preserve", Ov2DText::ePreserve, "a\rb\nc", "a b c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ov2DText* text = Ov2DText::create();
    text->setWhiteSpaceHandling(c.mode);
    text->setText(c.input);
    // Read before the flush on purpose: the handled text has to be current as soon as the setters
    // return, while the item's text is looked at only after applyModification.
    EXPECT_EQ(c.shown, text->getWhiteSpaceHandledText());
    Ov2DNode::applyModification();
    EXPECT_EQ(QString::fromLatin1(c.shown.c_str()), textItem(text)->text());
    text->destroy();
  }

  // Latin-1 text stays Latin-1; a mode change handles the current text at once.
  Ov2DText* text = Ov2DText::create();
  // The byte E9 followed by a space is not valid UTF-8, so this text can't be read that way. The
  // item is expected to show it as the Latin-1 letter instead of a replacement character.
  text->setText("  caf\xe9  au  lait ");
  EXPECT_EQ("  caf\xe9  au  lait ", text->getWhiteSpaceHandledText());
  // Here the mode is set after the text, the reverse of the order in the loop above, so the setter
  // itself must handle the stored text again: the double spaces become single and the ends are
  // trimmed.
  text->setWhiteSpaceHandling(Ov2DText::eDefault);
  EXPECT_EQ("caf\xe9 au lait", text->getWhiteSpaceHandledText());
  Ov2DNode::applyModification();
  EXPECT_EQ(QString::fromLatin1("caf\xe9 au lait"), textItem(text)->text());
  text->destroy();
}

// Texts are UTF-8: a text in any script keeps its characters through the white-space handling
// and the item shows and draws it as Qt draws the same characters.
TEST_F(Ov2DTextTest, TextsInOtherScriptsComeBackAndDrawAsSet)
{
  const struct
  {
    const char* name;
    Ov2DText::OvWhiteSpaceHandling mode;
    // Inputs are written as escaped bytes, so the test doesn't depend on the encoding the compiler
    // assumes for the source. White space is the only thing handling may change: in the second
    // Greek case two tabs become one space and the CR LF vanishes, while the two-byte letters
    // around them stay whole.
    std::string input;
    std::string handled;
  } cases[] = {
      {"Greek", Ov2DText::eNone, "\xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1",
       "\xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1"},
      {"Greek, default handling", Ov2DText::eDefault, "  \xce\xb1\xce\xb2\t\t\xce\xb3\r\n\xce\xb4 ",
       "\xce\xb1\xce\xb2 \xce\xb3\xce\xb4"},
      {"Hebrew, preserved breaks", Ov2DText::ePreserve,
       "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\r\n\xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d",
       "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d"},
      {"Arabic with digits", Ov2DText::eDefault, "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7  42",
       "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 42"},
      {"French accents", Ov2DText::eNone, "d\xc3\xa9j\xc3\xa0 vu", "d\xc3\xa9j\xc3\xa0 vu"},
      {"a character beyond the basic plane", Ov2DText::eNone, "x\xf0\x9d\x84\x9ey", "x\xf0\x9d\x84\x9ey"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The deleter calls destroy(), so the scene is released even when an expectation throws or the
    // loop moves on. The text is inserted into this scene and is not destroyed separately by the
    // test.
    std::unique_ptr<Ov2DScene, void (*)(Ov2DScene*)> scene(Ov2DScene::create(nullptr, true),
                                                           [](Ov2DScene* s) { s->destroy(); });
    scene->getQGraphicsScene()->setSceneRect(0, 0, 240, 60);
    Ov2DText* text = Ov2DText::create();
    text->setWhiteSpaceHandling(c.mode);
    text->setText(c.input);
    text->setX(10);
    text->setY(45);
    text->editStyle()->setFontSize(20);
    scene->insertChild(text, 0xFFFFFFFFu);
    Ov2DNode::applyModification();
    // The raw text must survive the handling, since a later change of mode starts from it again.
    EXPECT_EQ(c.input, text->getText());
    EXPECT_EQ(c.handled, text->getWhiteSpaceHandledText());
    // The length is passed in bytes, not characters. The last case has six bytes, which become
    // four QString units because the middle character takes a surrogate pair.
    const QString expected = QString::fromUtf8(c.handled.data(), static_cast<int>(c.handled.size()));
    EXPECT_EQ(expected, textItem(text)->text());

    // Qt drawing the expected characters with the same font, colours and placement.
    QGraphicsScene reference;
    reference.setSceneRect(0, 0, 240, 60);
    QGraphicsSimpleTextItem* same = new QGraphicsSimpleTextItem(expected);
    // Font, brush, pen and transform are copied from the item under test, so the two drawings can
    // differ only in the characters or in how the item paints them. Placement and style are not
    // verified by this comparison.
    same->setFont(textItem(text)->font());
    same->setBrush(textItem(text)->brush());
    same->setPen(textItem(text)->pen());
    same->setTransform(textItem(text)->transform());
    reference.addItem(same);
    const auto draw = [](QGraphicsScene* drawn) {
      QImage image(240, 60, QImage::Format_ARGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      // Source and target rectangles are equal, so one scene unit is one pixel and no scaling
      // blurs the comparison.
      drawn->render(&painter, QRectF(0, 0, 240, 60), QRectF(0, 0, 240, 60));
      return image;
    };
    const QImage shown = draw(scene->getQGraphicsScene());
    EXPECT_EQ(draw(&reference), shown) << "the text does not draw as Qt draws its characters";
    // Two blank images would also be equal. Counting the pixels that are not white proves that
    // something was really drawn.
    int inked = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        inked += shown.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(inked, 0);
  }
}

TEST_F(Ov2DTextTest, TheSameTextMarksNothing)
{
  Ov2DText* text = Ov2DText::create();
  text->setText("label");
  Ov2DNode::applyModification();
  // The flush has to clear the mark first, or the next check could not tell a mark set by the
  // repeated text from the one left by the first.
  EXPECT_FALSE(text->isModified());
  text->setText("label");
  EXPECT_FALSE(text->isModified());
  text->setText("other");
  EXPECT_TRUE(text->isModified());
  text->destroy();
}

TEST_F(Ov2DTextTest, AnchorsPlaceTheTextsBoxAtThePoint)
{
  const struct
  {
    const char* name;
    Ov2DStyle::OvTextAnchor horizontal;
    Ov2DStyle::OvTextVerticalAnchor vertical;
    // The fractions are measured from the left and top edges with y growing downwards, so a bottom
    // anchor is 1.0 and a top anchor 0.0. The line anchor lies at 0.815 of the height: for a box
    // 20 high placed at y 25, the top would be 25 - 16.3 = 8.7.
    double boxX; // the box's x at the point, as a fraction of its width
    double boxY; // the box's y at the point, as a fraction of its height
  } cases[] = {
      {"start, bottom (the defaults)", Ov2DStyle::eStart, Ov2DStyle::eBottom, 0.0, 1.0},
      {"middle, center", Ov2DStyle::eMiddle, Ov2DStyle::eCenter, 0.5, 0.5},
      {"end, top", Ov2DStyle::eEnd, Ov2DStyle::eTop, 1.0, 0.0},
      {"start, line", Ov2DStyle::eStart, Ov2DStyle::eLine, 0.0, 0.815},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ov2DText* text = Ov2DText::create();
    text->setText("Anchored text");
    text->setX(40);
    text->setY(25);
    text->editStyle()->setTextAnchor(c.horizontal);
    text->editStyle()->setTextVerticalAnchor(c.vertical);
    Ov2DNode::applyModification();
    const QRectF box = placedBound(text);
    // With an empty box the fractions would have no effect and every anchor would pass, so the
    // size is required before the position is checked.
    ASSERT_GT(box.width(), 0.0);
    ASSERT_GT(box.height(), 0.0);
    // Solved for the box, a middle anchor on a box 80 wide means left = 40 - 0.5 * 80 = 0. The
    // tolerance only absorbs floating-point rounding.
    EXPECT_NEAR(40.0, box.left() + c.boxX * box.width(), 1e-9);
    EXPECT_NEAR(25.0, box.top() + c.boxY * box.height(), 1e-9);
    text->destroy();
  }
}

TEST_F(Ov2DTextTest, AChangedVerticalAnchorAloneMovesTheItemAtTheNextFlush)
{
  Ov2DText* text = Ov2DText::create();
  text->setText("Moves");
  text->setX(10);
  text->setY(30);
  Ov2DNode::applyModification();
  const QRectF before = placedBound(text);
  // No anchor has been set yet, so this relies on the default vertical anchor being the bottom.
  // Changing it to the top must then move the box down by its own height, with 30 as the fixed
  // line.
  EXPECT_NEAR(30.0, before.bottom(), 1e-9);
  // Only the style is touched here, not the text or its point, so the node must notice a style
  // change by itself and place the item again.
  text->editStyle()->setTextVerticalAnchor(Ov2DStyle::eTop);
  EXPECT_EQ(before, placedBound(text)) << "nothing moves before the flush";
  Ov2DNode::applyModification();
  EXPECT_NEAR(30.0, placedBound(text).top(), 1e-9);

  // A copy carries the text, the mode and the applied anchors, with an item of its own.
  Ov2DText* copy = Ov2DText::cast(text->clone());
  ASSERT_NE(nullptr, copy);
  // Two nodes sharing an item would move each other's text, and destroying one would leave the
  // other with a dangling pointer.
  EXPECT_NE(text->getQGraphicsItem(), copy->getQGraphicsItem());
  // The copy's text is readable before a flush; its placement is checked after one.
  EXPECT_EQ("Moves", copy->getWhiteSpaceHandledText());
  Ov2DNode::applyModification();
  EXPECT_NEAR(30.0, placedBound(copy).top(), 1e-9);
  copy->destroy();
  text->destroy();
}

// A style change that resizes the text keeps the anchor
// point where the anchors put it: the box is placed again with its new size.
TEST_F(Ov2DTextTest, AResizingStyleChangeKeepsTheAnchorPoint)
{
  const struct
  {
    const char* name;
    Ov2DStyle::OvTextAnchor horizontal;
    Ov2DStyle::OvTextVerticalAnchor vertical;
    double boxX;
    double boxY;
    // The changes are lambdas without captures, which convert to plain function pointers. They
    // work from the current font size, so the cases hold for whatever size a new style starts
    // with.
    void (*change)(Ov2DStyle*);
  } cases[] = {
      {"larger font, end and bottom", Ov2DStyle::eEnd, Ov2DStyle::eBottom, 1.0, 1.0,
       [](Ov2DStyle* style) { style->setFontSize(3.0 * style->getFontSize()); }},
      {"smaller font, middle and center", Ov2DStyle::eMiddle, Ov2DStyle::eCenter, 0.5, 0.5,
       [](Ov2DStyle* style) { style->setFontSize(0.5 * style->getFontSize()); }},
      {"larger font, end and line", Ov2DStyle::eEnd, Ov2DStyle::eLine, 1.0, 0.815,
       [](Ov2DStyle* style) { style->setFontSize(2.0 * style->getFontSize()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ov2DText* text = Ov2DText::create();
    text->setText("Anchored text");
    text->setX(200);
    text->setY(60);
    text->editStyle()->setTextAnchor(c.horizontal);
    text->editStyle()->setTextVerticalAnchor(c.vertical);
    // This flush places the text at its first size. Without it the font change would be merged
    // with the initial placement, and the second placement, which is the point of the test, would
    // not happen.
    Ov2DNode::applyModification();
    const QRectF before = placedBound(text);
    c.change(text->editStyle());
    Ov2DNode::applyModification();
    const QRectF box = placedBound(text);
    // Makes sure the change really resized the box; otherwise the old placement would pass
    // unchanged. With the end and bottom anchors, a tripled font must make the box grow to the
    // left and upwards from (200, 60).
    ASSERT_NE(before.size(), box.size());
    EXPECT_NEAR(200.0, box.left() + c.boxX * box.width(), 1e-9);
    EXPECT_NEAR(60.0, box.top() + c.boxY * box.height(), 1e-9);
    text->destroy();
  }
}

// Every pixel a text draws, its outline included, lies in the node's bound, and a first-hit
// pick on any of them finds the text.
TEST_F(Ov2DTextTest, TheBoundAndThePickHoldEveryDrawnPixel)
{
  const struct
  {
    const char* name;
    void (*outline)(Ov2DStyle*);
  } cases[] = {
      {"no outline", [](Ov2DStyle*) {}},
      {"wide outline",
       [](Ov2DStyle* style) {
         style->setStrokeMode(Ov2DStyle::eSolidLine);
         style->setStrokeWidth(6);
       }},
      {"wide round outline",
       [](Ov2DStyle* style) {
         style->setStrokeMode(Ov2DStyle::eSolidLine);
         style->setStrokeJoin(Ov2DStyle::eRoundJoin);
         style->setStrokeWidth(8);
       }},
      {"mitred outline",
       [](Ov2DStyle* style) {
         style->setStrokeMode(Ov2DStyle::eDashLine);
         style->setStrokeMiterLimit(4);
         style->setStrokeWidth(3);
       }},
      // Values that are not finite numbers, as a script or a file may give them.
      {"outline whose width is no number",
       [](Ov2DStyle* style) {
         style->setStrokeMode(Ov2DStyle::eSolidLine);
         style->setStrokeWidth(std::nan(""));
       }},
      {"outline of infinite width",
       [](Ov2DStyle* style) {
         style->setStrokeMode(Ov2DStyle::eSolidLine);
         style->setStrokeWidth(HUGE_VAL);
       }},
      {"mitred outline whose limit is no number",
       [](Ov2DStyle* style) {
         style->setStrokeMode(Ov2DStyle::eSolidLine);
         style->setStrokeMiterLimit(std::nan(""));
         style->setStrokeWidth(3);
       }},
      {"mitred outline of infinite limit",
       [](Ov2DStyle* style) {
         style->setStrokeMode(Ov2DStyle::eSolidLine);
         style->setStrokeMiterLimit(HUGE_VAL);
         style->setStrokeWidth(3);
       }},
  };
  for (const auto& c : cases) {
    // Each outline is tried with a bare scene and with one held by a view, because the view's
    // index of the items could keep a bound from before the outline was changed.
    for (const bool shown : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (shown ? ", shown by a view" : ""));
      std::unique_ptr<Ov2DScene, void (*)(Ov2DScene*)> scene(Ov2DScene::create(nullptr, true),
                                                             [](Ov2DScene* s) { s->destroy(); });
      // A view indexes the items of the scene it shows, and destroys that scene with itself.
      std::unique_ptr<Ov2DView, void (*)(Ov2DView*)> view(nullptr, [](Ov2DView* v) { v->destroy(); });
      if (shown) {
        view.reset(Ov2DView::create(nullptr, OvQGLGraphicsView::eQImageMode));
        // Ownership moves to the view together with the scene. Keeping it in the first pointer as
        // well would destroy the scene twice.
        view->setScene(scene.release());
      }
      // After release() the first pointer is null, so the scene has to be fetched from the view in
      // that case.
      Ov2DScene* const shownScene = shown ? view->getScene() : scene.get();
      shownScene->getQGraphicsScene()->setSceneRect(0, 0, 200, 100);
      Ov2DText* text = Ov2DText::create();
      text->setText("Wjgy AV");
      text->setX(100);
      text->setY(50);
      text->editStyle()->setTextAnchor(Ov2DStyle::eMiddle);
      text->editStyle()->setTextVerticalAnchor(Ov2DStyle::eCenter);
      text->editStyle()->setFontSize(24);
      shownScene->insertChild(text, 0xFFFFFFFFu);
      // Flushing before the outline is set lets the item, and a view's index, take the bound
      // without an outline first. The cases then test an update, not a first setup.
      Ov2DNode::applyModification();
      // The outline is given to a text already drawn, as an editor would.
      c.outline(text->editStyle());
      // No explicit flush stands between the outline change and this call, so getBound itself must
      // answer for the new outline.
      const OvFoundation::OvRect<double> bound = text->getBound();
      // Width and height must stay finite even for a NaN or infinite stroke width or miter limit.
      // Comparisons with NaN are false, so a bad bound would otherwise show up only as confusing
      // pixel counts.
      EXPECT_TRUE(std::isfinite(bound.getWidth()) && std::isfinite(bound.getHeight()));

      QImage image(200, 100, QImage::Format_ARGB32);
      image.fill(Qt::white);
      {
        // The inner scope ends the painter before the image is read, so painting is finished when
        // the pixels are counted.
        QPainter painter(&image);
        // Antialiasing also tints pixels the outline barely touches. They count as drawn, which
        // makes the check stricter at the edges.
        painter.setRenderHint(QPainter::Antialiasing, true);
        shownScene->getQGraphicsScene()->render(&painter, QRectF(0, 0, 200, 100), QRectF(0, 0, 200, 100));
      }
      const QRectF held(bound.getOrigin().x, bound.getOrigin().y, bound.getWidth(), bound.getHeight());
      // The factory makes the result objects that pick hands back. They must be Ov2DIntersected,
      // since the loop below casts to that type to ask which element was hit.
      const OvIntersectionContext context(
          true, true, []() -> OvIntersected* { return Ov2DIntersected::create(); }, false, false);
      int drawn = 0;
      int outside = 0;
      int missed = 0;
      for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
          if (image.pixel(x, y) == qRgb(255, 255, 255))
            continue;
          ++drawn;
          // The pixel is tested as a unit square, so one that the bound's edge cuts through still
          // counts as inside. Pixel (99, 49) covers 99 to 100 by 49 to 50.
          if (!held.intersects(QRectF(x, y, 1, 1)))
            ++outside;
          std::vector<OvIntersected*> results;
          // The pick goes through the pixel's centre: pixel (10, 20) is picked at (10.5, 20.5).
          // Scene and image share coordinates because the render above is one to one.
          shownScene->pick(x + 0.5, y + 0.5, results, context);
          const Ov2DIntersected* hit = results.empty() ? nullptr : dynamic_cast<Ov2DIntersected*>(results[0]);
          if (hit == nullptr || hit->getElement() != text)
            ++missed;
          // The results belong to the caller, and a new set is made for each drawn pixel, so they
          // are freed before the next one.
          for (OvIntersected* result : results)
            delete result;
        }
      }
      EXPECT_GT(drawn, 0);
      EXPECT_EQ(0, outside) << "drawn pixels outside the bound";
      EXPECT_EQ(0, missed) << "drawn pixels the pick misses";
    }
  }
}

} // namespace

namespace Ov2DTextAnchor {

// The anchor point of the text's box stays on the node's point, carried by the node's transform,
// through every change that moves or resizes the box: a new text, a new point, a turn, a scale
// and a new font.
TEST(Ov2DTextAnchorTest, TheAnchorPointFollowsEveryChange)
{
  // This test uses no fixture, so it makes the clearing flush itself.
  Ov2DNode::applyModification();
  const struct
  {
    const char* name;
    Ov2DStyle::OvTextAnchor horizontal;
    Ov2DStyle::OvTextVerticalAnchor vertical;
    double boxX;
    double boxY;
  } anchors[] = {
      {"end, bottom", Ov2DStyle::eEnd, Ov2DStyle::eBottom, 1.0, 1.0},
      {"middle, center", Ov2DStyle::eMiddle, Ov2DStyle::eCenter, 0.5, 0.5},
      {"start, line", Ov2DStyle::eStart, Ov2DStyle::eLine, 0.0, 0.815},
  };
  const struct
  {
    const char* name;
    // The changes run in this order on one text and add up: the scale acts on a text already moved
    // and turned. The check after the loop relies on the final state they leave, so adding,
    // removing or reordering entries can change its numbers.
    void (*change)(Ov2DText*);
  } changes[] = {
      {"a longer text", [](Ov2DText* t) { t->setText("A much longer text"); }},
      {"a new point",
       [](Ov2DText* t) {
         t->setX(-7);
         t->setY(13);
       }},
      {"a turn about the origin point",
       [](Ov2DText* t) {
         t->setTransformOriginPoint(OvFoundation::OvVec2<double>(5, 5));
         t->setRotation(90);
       }},
      {"a translation and a scale",
       [](Ov2DText* t) {
         t->setTranslation(50, 60);
         t->setScale(2, 0.5);
       }},
      {"a larger font", [](Ov2DText* t) { t->editStyle()->setFontSize(30); }},
      {"a shorter text", [](Ov2DText* t) { t->setText("A"); }},
  };
  for (const auto& anchor : anchors) {
    SCOPED_TRACE(anchor.name);
    Ov2DText* text = Ov2DText::create();
    text->setText("Text");
    text->setX(20);
    text->setY(30);
    text->editStyle()->setTextAnchor(anchor.horizontal);
    text->editStyle()->setTextVerticalAnchor(anchor.vertical);
    for (const auto& change : changes) {
      SCOPED_TRACE(change.name);
      change.change(text);
      Ov2DNode::applyModification();
      QGraphicsSimpleTextItem* item = textItem(text);
      // The qualified call bypasses virtual dispatch and gives Qt's own text box. An override in
      // the item's real class could return a different rectangle, and the anchor fractions would
      // then be taken from the wrong box.
      const QRectF box = item->QGraphicsSimpleTextItem::boundingRect();
      ASSERT_GT(box.width(), 0.0);
      const QPointF anchored = item->transform().map(
          QPointF(box.left() + anchor.boxX * box.width(), box.top() + anchor.boxY * box.height()));
      // The two sides are computed separately: the item's transform applied to the anchor point in
      // its box, and the node's transform applied to the node's x and y. They meet only if the
      // item's transform combines the anchor offset with the node's transform in the right order.
      const QPointF expected = text->getLocalTransform().map(QPointF(text->getX(), text->getY()));
      EXPECT_NEAR(anchored.x(), expected.x(), 1e-9);
      EXPECT_NEAR(anchored.y(), expected.y(), 1e-9);
    }
    // The node's transform itself: translation + origin + R(90) S (p - origin), R turning
    // clockwise on screen.
    const QPointF turned = text->getLocalTransform().map(QPointF(-7, 13));
    EXPECT_NEAR(turned.x(), 50 + 5 - 0.5 * (13 - 5), 1e-9);
    EXPECT_NEAR(turned.y(), 60 + 5 + 2 * (-7 - 5), 1e-9);
    text->destroy();
  }
}

} // namespace Ov2DTextAnchor
