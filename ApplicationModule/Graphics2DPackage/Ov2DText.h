#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "Graphics2DPackage/Ov2DNode.h"
#include "Graphics2DPackage/Ov2DStyle.h"

#include <string>

namespace OvApplication {

// One line of text on a QGraphicsSimpleTextItem, anchored at (x, y) as the style's text
// anchors say (by default its bottom-left corner lies there), with font, fill and outline from
// the style. The text is UTF-8 (bytes that are not UTF-8 are read as Latin-1) and can have its
// white space cleaned as SVG's xml:space rules do before it is shown. GUI thread only.
class OV_APPLICATION_API Ov2DText : public Ov2DNode
{
public:
  enum OvWhiteSpaceHandling : int32_t
  {
    // Shown unchanged.
    eNone = 0,
    // Line breaks removed, tabs made blanks, blanks collapsed and trimmed.
    eDefault = 1,
    // Line breaks made blanks.
    ePreserve = 2,
    eNbWhiteSpaceHandling = 3
  };

  static Ov2DText* create();
  static Ov2DText* cast(OvFoundation::OvObject* object);
  Ov2DNode* clone() const override;
  // The node's assignment, then the text's values; the target keeps its item and the handling
  // does not run again.
  Ov2DText& operator=(const Ov2DText& other);

  // The node's attributes, then this class's own.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  const std::string& getText() const { return mText; }
  // An equal text changes nothing; another is handled and marks the geometry.
  void setText(const std::string& text);
  OvWhiteSpaceHandling getWhiteSpaceHandling() const { return mWhiteSpaceHandling; }
  void setWhiteSpaceHandling(OvWhiteSpaceHandling handling);
  // What the item shows.
  const std::string& getWhiteSpaceHandledText() const { return mHandledText; }
  double getX() const { return mX; }
  void setX(double x);
  double getY() const { return mY; }
  void setY(double y);

  OV_CLASS_REGISTRATION(Ov2DText)

protected:
  Ov2DText();
  Ov2DText(const Ov2DText& other);
  ~Ov2DText() override = default;

  virtual void handleWhiteSpaces();
  void updateQGraphicsItemGeometry() const override;
  void updateQGraphicsItemStyle() const override;
  void updateQGraphicsItemPosition() const override;

private:
  static OvFoundation::OvObject* factory();

  double mX = 0.0;
  double mY = 0.0;
  std::string mText;
  OvWhiteSpaceHandling mWhiteSpaceHandling = eNone;
  std::string mHandledText;
  mutable Ov2DStyle::OvTextAnchor mAppliedTextAnchor = Ov2DStyle::eStart;
  mutable Ov2DStyle::OvTextVerticalAnchor mAppliedVerticalAnchor = Ov2DStyle::eBottom;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::Ov2DText;
} // namespace OvGraphics
