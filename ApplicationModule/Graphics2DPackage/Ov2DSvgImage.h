#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "Graphics2DPackage/Ov2DImage.h"

#include <QColor>

namespace OvApplication {

// The image node for SVG pictures drawn in one colour on a transparent ground: the file named
// by the image address (a local path for "file" addresses, Qt's ":/" form for "qrc" ones) is
// rendered at its default size when the image is marked modified, tinted (each colour channel
// raised to the tint's, alpha kept) and shown; the node's scale fits it to the node's size. A
// new tint shows at the next rendering. A file that cannot be read, or whose size cannot be
// read, shows an empty picture; one declaring more than 8192 pixels on a side, or more than
// 1024 x 1024 pixels in all, is rendered scaled down to fit, its aspect kept, and reported. One
// whose dashed lines would have Qt walk more than 50000 dashes and gaps, or never finish (a
// line through a point very far outside the picture), shows an empty picture and is reported.
// So does one whose image elements reach a file that is not a file (a pipe, a device), reach
// the picture itself again, nest pictures more than 8 deep or draw more than 256 in all, or
// reach a packed picture unpacking to more than 64 MB.
// GUI thread only.
class OV_APPLICATION_API Ov2DSvgImage : public Ov2DImage
{
public:
  static Ov2DSvgImage* create();
  static Ov2DSvgImage* cast(OvFoundation::OvObject* object);
  Ov2DNode* clone() const override;
  Ov2DSvgImage& operator=(const Ov2DSvgImage& other);

  // The node's attributes, then this class's own.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  const QColor& getColor() const { return mColor; }
  // An equal colour changes nothing; another marks the style.
  void setColor(const QColor& color);

  // Renders the picture when it is marked modified, then writes the node's changes.
  void update() override;

  // The file name QSvgRenderer opens for the address.
  static QString svgFileName(const OvFoundation::OvURL& url);

  OV_CLASS_REGISTRATION(Ov2DSvgImage)

protected:
  Ov2DSvgImage();
  Ov2DSvgImage(const Ov2DSvgImage& other);
  ~Ov2DSvgImage() override = default;

private:
  static OvFoundation::OvObject* factory();
  void renderPicture();

  QColor mColor{0, 0, 0, 255};
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::Ov2DSvgImage;
} // namespace OvGraphics
