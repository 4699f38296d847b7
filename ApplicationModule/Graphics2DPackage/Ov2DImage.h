#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "Graphics2DPackage/Ov2DNode.h"
#include "ObjectPackage/OvURL.h"

namespace OvApplication {

// A raster picture on a QGraphicsPixmapItem, loaded from a resource address synchronously
// inside the flush that follows a change of the address, the wanted size or the aspect flag.
// Only the item keeps the picture. A picture that cannot be loaded or converted leaves the
// previous one in place and is not tried again until a setter asks for it; the loader
// reports its own errors. The node's style is not used: the opacity is written with it.
class OV_APPLICATION_API Ov2DImage : public Ov2DNode
{
public:
  static Ov2DImage* create();
  static Ov2DImage* cast(OvFoundation::OvObject* object);
  // The copy loads its own picture at the next flush.
  Ov2DNode* clone() const override;
  Ov2DImage& operator=(const Ov2DImage& other);

  // The node's attributes, then this class's own.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  // Every setter acts only when the value differs (a NaN always differs).
  double getX() const { return mX; }
  void setX(double x);
  double getY() const { return mY; }
  void setY(double y);
  // A value not above 0 keeps the picture's own size.
  double getWidth() const { return mWidth; }
  void setWidth(double width);
  double getHeight() const { return mHeight; }
  void setHeight(double height);
  // 0 transparent to 1 opaque.
  double getOpacity() const { return mOpacity; }
  void setOpacity(double opacity);
  bool getPreserveAspectRatio() const { return mPreserveAspectRatio; }
  void setPreserveAspectRatio(bool preserve);
  const OvFoundation::OvURL& getImageURL() const { return mImageURL; }
  void setImageURL(const OvFoundation::OvURL& url);
  std::string getFileLocalPath() const;
  void setFileLocalPath(const std::string& path);

  bool isModified() const override;
  // Loads the picture when asked for, then writes the node's changes.
  void update() override;

  OV_CLASS_REGISTRATION(Ov2DImage)

protected:
  Ov2DImage();
  Ov2DImage(const Ov2DImage& other);
  ~Ov2DImage() override;

  void imageModified();
  bool isImageModified() const { return mImageModified; }
  // For classes that render the picture themselves.
  void clearImageModified() { mImageModified = false; }
  void setScaleWhileUpdating(const OvVec2d& scale) { Ov2DNode::setScaleDuringUpdate(scale); }

  void updateQGraphicsItemGeometry() const override;
  void updateQGraphicsItemStyle() const override;

private:
  static OvFoundation::OvObject* factory();
  void loadImage();

  double mX = 0.0;
  double mY = 0.0;
  double mWidth = -1.0;
  double mHeight = -1.0;
  double mOpacity = 1.0;
  OvFoundation::OvURL mImageURL;
  bool mPreserveAspectRatio = true;
  bool mImageModified = false;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::Ov2DImage;
} // namespace OvGraphics
