#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "Graphics2DPackage/Ov2DNode.h"

namespace OvApplication {

// A node wrapping a Qt item made elsewhere, owned by the node from create on: only the
// transform, z value and visibility are ever written into it. Its clone has no Qt item and
// writes nothing to Qt. GUI thread only.
class OV_APPLICATION_API Ov2DProxy : public Ov2DNode
{
public:
  static Ov2DProxy* create(QGraphicsItem* item);
  static Ov2DProxy* cast(OvFoundation::OvObject* object);
  // The node's settings without a Qt item.
  Ov2DNode* clone() const override;
  // The node's assignment alone: the target keeps the item it wraps.
  Ov2DProxy& operator=(const Ov2DProxy& other);
  void destroy() override;

  OV_CLASS_REGISTRATION(Ov2DProxy)

protected:
  explicit Ov2DProxy(QGraphicsItem* item);
  Ov2DProxy(const Ov2DProxy& other);
  ~Ov2DProxy() override = default;

private:
  static OvFoundation::OvObject* factory();
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::Ov2DProxy;
} // namespace OvGraphics
