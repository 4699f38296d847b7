#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "Graphics2DPackage/Ov2DNode.h"

namespace OvApplication {

// A straight segment on a QGraphicsLineItem, drawn with the style's stroke (a line has no
// brush). Both setters mark the geometry.
class OV_APPLICATION_API Ov2DLine : public Ov2DNode
{
public:
  static Ov2DLine* create();
  static Ov2DLine* cast(OvFoundation::OvObject* object);
  Ov2DNode* clone() const override;
  Ov2DLine& operator=(const Ov2DLine& other);

  // The node's attributes, then this class's own.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  const OvVec2d& getP1() const { return mP1; }
  void setP1(const OvVec2d& point);
  const OvVec2d& getP2() const { return mP2; }
  void setP2(const OvVec2d& point);

  OV_CLASS_REGISTRATION(Ov2DLine)

protected:
  Ov2DLine();
  Ov2DLine(const Ov2DLine& other);
  ~Ov2DLine() override;

  void updateQGraphicsItemGeometry() const override;
  void updateQGraphicsItemStyle() const override;

private:
  static OvFoundation::OvObject* factory();

  OvVec2d mP1;
  OvVec2d mP2;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::Ov2DLine;
} // namespace OvGraphics
