/*
 * Draws a caller's primitive in the 2D overlay, coloured by the shape. The constructor makes only
 * the shader; until setPrimitive supplies geometry, render sets the device state but draws
 * nothing. Vertices 0 and 2 of the first buffer give getBound its size, which is why setPrimitive
 * wants at least three vertices.
 */
#include "FontPackage/OvShape2DPrimitive.h"

#include "FontPackage/Src/OvShape2DSupport.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvTransform.h"
#include "ObjectPackage/OvError.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"

namespace OvGraphics {

namespace {

// Counts 0 for a null primitive, a missing buffer or one without attributes, so a result of 3 or
// more also means that attribute 0 can be read.
uint32_t vertexCount(const OvPrimitive* primitive)
{
  const OvVertexBuffer* buffer = primitive != nullptr ? primitive->getVertexBuffer(0) : nullptr;
  return buffer != nullptr && buffer->getNbAttributes() > 0 ? buffer->getNbVertices() : 0;
}

} // namespace

OvShape2DPrimitive::OvShape2DPrimitive()
  : mShader(Detail::createOverlayShader(false))
{
}

OvShape2DPrimitive::OvShape2DPrimitive(const OvShape2DPrimitive& other)
  : OvShape2D(other)
  , mPrimitive(other.mPrimitive)
  , mShader(other.mShader)
{
}

OvShape2DPrimitive& OvShape2DPrimitive::operator=(const OvShape2DPrimitive& other)
{
  if (this == &other)
    return *this;
  OvShape2D::operator=(other);
  mPrimitive = other.mPrimitive;
  mShader = other.mShader;
  return *this;
}

// The primitive is given back before the shader.
OvShape2DPrimitive::~OvShape2DPrimitive()
{
  mPrimitive = nullptr;
  mShader = nullptr;
}

bool OvShape2DPrimitive::setPrimitive(OvPrimitive* primitive)
{
  // Setting the held primitive again succeeds without a new count.
  if (primitive == mPrimitive.get())
    return true;
  // Null is accepted and clears the shape; a primitive with 2 vertices is refused with a warning,
  // and the former one stays.
  if (primitive != nullptr && vertexCount(primitive) < 3) {
    OvFoundation::OvError::create("OvShape2DPrimitive::setPrimitive => The primitive has fewer than 3 vertices",
                                  OvFoundation::OvError::eWarning);
    return false;
  }
  mPrimitive.reset(primitive);
  return true;
}

OvFoundation::OvRect<float> OvShape2DPrimitive::getBound() const
{
  // The primitive may have been edited down since it was set: vertex 2 is read only when
  // it exists.
  if (vertexCount(mPrimitive.get()) < 3)
    return transformRect(0.0f, 0.0f, 0.0f, 0.0f);
  const OvAttributeArray* positions = mPrimitive->getVertexBuffer(0)->getAttributeArray(0);
  // With vertex 0 at (10, 20) and vertex 2 at (40, 60) the size is 30 by 40.
  const float w = positions->getAsFloat(2, 0) - positions->getAsFloat(0, 0);
  const float h = positions->getAsFloat(2, 1) - positions->getAsFloat(0, 1);
  return transformRect(0.0f, 0.0f, w, h);
}

void OvShape2DPrimitive::render(OvGraphicsDevice& device) const
{
  if (isEnabled() == 0.0f)
    return;
  device.setTransform(getTransform());
  if (mShader != nullptr) {
    if (OvMaterial* material = mShader->editMaterial())
      Detail::applyColor(*material, getColor());
    mShader->render(device);
  } else if (OvShader::getDefault() != nullptr) {
    OvShader::getDefault()->render(device);
  }
  if (mPrimitive != nullptr) {
    device.setPrimitive(*mPrimitive);
    device.drawPrimitive();
  }
}

} // namespace OvGraphics
