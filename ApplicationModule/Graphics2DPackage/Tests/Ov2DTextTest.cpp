#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Ov2DText.h"

#include <gtest/gtest.h>

#include <QGraphicsSimpleTextItem>

#include <string>

using namespace OvGraphics;
using namespace OvApplication;

namespace {

QGraphicsSimpleTextItem* textItem(Ov2DText* text)
{
  return qgraphicsitem_cast<QGraphicsSimpleTextItem*>(text->getQGraphicsItem());
}

// The item's bounding rectangle where the item's transform puts it.
QRectF placedBound(Ov2DText* text)
{
  QGraphicsSimpleTextItem* item = textItem(text);
  return item->transform().mapRect(item->boundingRect());
}

class Ov2DTextTest : public ::testing::Test
{
protected:
  void SetUp() override { Ov2DNode::applyModification(); }
};

TEST_F(Ov2DTextTest, WhiteSpaceIsHandledAsTheModeSays)
{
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
    EXPECT_EQ(c.shown, text->getWhiteSpaceHandledText());
    Ov2DNode::applyModification();
    EXPECT_EQ(QString::fromLatin1(c.shown.c_str()), textItem(text)->text());
    text->destroy();
  }

  // Latin-1 text stays Latin-1; a mode change handles the current text at once.
  Ov2DText* text = Ov2DText::create();
  text->setText("  caf\xe9  au  lait ");
  EXPECT_EQ("  caf\xe9  au  lait ", text->getWhiteSpaceHandledText());
  text->setWhiteSpaceHandling(Ov2DText::eDefault);
  EXPECT_EQ("caf\xe9 au lait", text->getWhiteSpaceHandledText());
  Ov2DNode::applyModification();
  EXPECT_EQ(QString::fromLatin1("caf\xe9 au lait"), textItem(text)->text());
  text->destroy();
}

TEST_F(Ov2DTextTest, TheSameTextMarksNothing)
{
  Ov2DText* text = Ov2DText::create();
  text->setText("label");
  Ov2DNode::applyModification();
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
    ASSERT_GT(box.width(), 0.0);
    ASSERT_GT(box.height(), 0.0);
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
  EXPECT_NEAR(30.0, before.bottom(), 1e-9);
  text->editStyle()->setTextVerticalAnchor(Ov2DStyle::eTop);
  EXPECT_EQ(before, placedBound(text)) << "nothing moves before the flush";
  Ov2DNode::applyModification();
  EXPECT_NEAR(30.0, placedBound(text).top(), 1e-9);

  // A copy carries the text, the mode and the applied anchors, with an item of its own.
  Ov2DText* copy = Ov2DText::cast(text->clone());
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(text->getQGraphicsItem(), copy->getQGraphicsItem());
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
    Ov2DNode::applyModification();
    const QRectF before = placedBound(text);
    c.change(text->editStyle());
    Ov2DNode::applyModification();
    const QRectF box = placedBound(text);
    ASSERT_NE(before.size(), box.size());
    EXPECT_NEAR(200.0, box.left() + c.boxX * box.width(), 1e-9);
    EXPECT_NEAR(60.0, box.top() + c.boxY * box.height(), 1e-9);
    text->destroy();
  }
}

} // namespace
