/*
 * Lets a Qt graphics item supplied by the caller stand as a node, with the base class holding the
 * item, which may be null.
 */
#include "Graphics2DPackage/Ov2DProxy.h"

#include "ObjectPackage/OvType.h"

using namespace OvGraphics;

namespace OvApplication {

Ov2DProxy::Ov2DProxy(QGraphicsItem* item)
  : Ov2DNode(item)
{
}

// The base receives null rather than the other proxy's item, so a copy or clone does not wrap it
// too.
Ov2DProxy::Ov2DProxy(const Ov2DProxy& other)
  : Ov2DNode(other, nullptr)
{
}

Ov2DProxy* Ov2DProxy::create(QGraphicsItem* item)
{
  return new Ov2DProxy(item);
}

Ov2DProxy* Ov2DProxy::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<Ov2DProxy*>(object);
}

Ov2DNode* Ov2DProxy::clone() const
{
  return new Ov2DProxy(*this);
}

Ov2DProxy& Ov2DProxy::operator=(const Ov2DProxy& other)
{
  Ov2DNode::operator=(other);
  return *this;
}

void Ov2DProxy::destroy()
{
  Ov2DNode::destroy();
}

OvFoundation::OvObject* Ov2DProxy::factory()
{
  return create(nullptr);
}

} // namespace OvApplication
