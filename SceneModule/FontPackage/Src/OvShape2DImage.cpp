/*
 * Draws an image as a textured quad in the 2D overlay. The constructor makes the quad and a
 * fixed-function shader; setImage hangs the texture on that shader's first texture unit, and
 * setSize rewrites the quad's corners. Neither the image nor the size is kept beside them:
 * getImage reads back from the shader and getSize from the vertices. render puts the shape's
 * transform, colour, shader and quad on the device, in that order.
 */
#include "FontPackage/OvShape2DImage.h"

#include "FontPackage/Src/OvShape2DSupport.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvTransform.h"
#include "ObjectPackage/OvURL.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <cstring>

namespace OvGraphics {

namespace {

// The unit quad from (-1, -1) to (1, 1) with its texture coordinates, as two triangles;
// unreferenced: the caller holds it.
OvPrimitive* createQuad()
{
  // Each row is x, y, z, u, v. The corners run round the quad, so vertices 0 and 2 are opposite
  // ones, which getSize relies on.
  const float vertices[4][5] = {{-1.0f, -1.0f, 0.0f, 0.0f, 0.0f},
                                {1.0f, -1.0f, 0.0f, 1.0f, 0.0f},
                                {1.0f, 1.0f, 0.0f, 1.0f, 1.0f},
                                {-1.0f, 1.0f, 0.0f, 0.0f, 1.0f}};
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3fT02f"), 4, true);
  OvAttributeArray* positions = buffer->editAttributeArray(0);
  OvAttributeArray* texCoords = buffer->editAttributeArray(1);
  for (unsigned i = 0; i < 4; ++i) {
    std::memcpy((*positions)[i], vertices[i], 3 * sizeof(float));
    std::memcpy((*texCoords)[i], vertices[i] + 3, 2 * sizeof(float));
  }
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt, 6, true);
  const uint32_t order[6] = {0, 1, 2, 2, 3, 0};
  indices->setIndices(0, order, 6);
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 6), 0xFFFFFFFFu);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setVertexBuffer(buffer);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(polygons);
  // Without culling the quad still shows when a transform or a negative size reverses its winding.
  primitive->setCullMode(OvPrimitive::eDisabled);
  return primitive;
}

// Gives (0, 0) for a missing buffer, vertex or attribute, so getSize then answers zero instead of
// reading past the array.
OvFoundation::OvVec2<float> vertexXY(const OvPrimitive& primitive, unsigned vertex)
{
  const OvVertexBuffer* buffer = primitive.getVertexBuffer(0);
  if (buffer == nullptr || vertex >= buffer->getNbVertices() || buffer->getNbAttributes() == 0)
    return OvFoundation::OvVec2<float>(0.0f, 0.0f);
  const OvAttributeArray* positions = buffer->getAttributeArray(0);
  return OvFoundation::OvVec2<float>(positions->getAsFloat(vertex, 0), positions->getAsFloat(vertex, 1));
}

} // namespace

OvShape2DImage::OvShape2DImage()
  : mPrimitive(createQuad())
  , mShader(Detail::createOverlayShader(true))
{
}

// The copy holds the same quad and shader as its source, so setSize or setImage on one shows in
// the other. The colour stays per shape because render writes it into the shared material just
// before drawing.
OvShape2DImage::OvShape2DImage(const OvShape2DImage& other)
  : OvShape2D(other)
  , mPrimitive(other.mPrimitive)
  , mShader(other.mShader)
{
}

OvShape2DImage& OvShape2DImage::operator=(const OvShape2DImage& other)
{
  if (this == &other)
    return *this;
  OvShape2D::operator=(other);
  mPrimitive = other.mPrimitive;
  mShader = other.mShader;
  return *this;
}

// The primitive is given back before the shader.
OvShape2DImage::~OvShape2DImage()
{
  mPrimitive = nullptr;
  mShader = nullptr;
}

void OvShape2DImage::setImage(OvImage* image)
{
  // The unit is made on the first call, even for a null image. It multiplies the material's colour
  // by the texel, alpha included: an opacity of 0.5 over a texel alpha of 0.5 draws at 0.25.
  if (mShader->getNbTextureUnitStates() == 0) {
    OvTextureUnitState* unit = OvTextureUnitState::create();
    OvTextureBlender& blender = unit->editTextureBlender();
    blender.setColorOperation(OvTextureBlender::eModulate);
    blender.setFirstColorArgument(OvTextureBlender::ePrevious);
    blender.setSecondColorArgument(OvTextureBlender::eTexture);
    blender.setAlphaOperation(OvTextureBlender::eModulate);
    blender.setFirstAlphaArgument(OvTextureBlender::ePrevious);
    blender.setSecondAlphaArgument(OvTextureBlender::eTexture);
    unit->enableTextureBlender();
    // "DiffuseMap0" on channel 0.
    unit->setTextureSemantic(2);
    unit->setTextureChannel(0);
    mShader->insertTextureUnitState(unit, 0xFFFFFFFFu);
  }
  OvTextureUnitState* unit = mShader->editTextureUnitState(0);
  if (image == nullptr) {
    unit->setTexture(nullptr);
    return;
  }
  OvTexture* texture = OvTexture::create(OvImageSet(*image));
  // A failed creation leaves the former texture in place, unlike a null image, which clears it.
  if (texture == nullptr)
    return;
  // Clamping keeps filtering at the quad's edge from blending in texels of the opposite edge.
  texture->setWrapS(OvTexture::eClamp);
  texture->setWrapT(OvTexture::eClamp);
  texture->setWrapR(OvTexture::eClamp);
  unit->setTexture(texture);
}

void OvShape2DImage::setImageByFileName(const std::string& name)
{
  if (name.empty()) {
    setImage(nullptr);
    return;
  }
  // A null result goes on to setImage as well and clears the texture.
  OvImage* image = OvImage::create(OvFoundation::OvURL(name, OvFoundation::OvURL::eURL), nullptr);
  setImage(image);
}

const OvImage* OvShape2DImage::getImage() const
{
  if (mShader->getNbTextureUnitStates() == 0)
    return nullptr;
  const OvTexture* texture = mShader->getTextureUnitState(0)->getTexture();
  return texture != nullptr ? texture->getImageSet(OvTexture::ePositiveX).getImage(0) : nullptr;
}

void OvShape2DImage::setSize(float width, float height)
{
  OvVertexBuffer* buffer = mPrimitive->editVertexBuffer(0);
  OvAttributeArray* positions = buffer->editAttributeArray(0);
  // The corners lie around the origin in the order of createQuad, so the texture coordinates still
  // fit: 200 by 100 gives (-100, -50) to (100, 50).
  const float w = width / 2.0f;
  const float h = height / 2.0f;
  const float corners[4][3] = {{-w, -h, 0.0f}, {w, -h, 0.0f}, {w, h, 0.0f}, {-w, h, 0.0f}};
  for (unsigned i = 0; i < 4; ++i)
    std::memcpy((*positions)[i], corners[i], 3 * sizeof(float));
  // The corners were copied straight into the array, so the buffer and the primitive's bound must
  // be told of the change.
  buffer->setDataModified();
  mPrimitive->invalidateBound();
}

OvFoundation::OvVec2<float> OvShape2DImage::getSize() const
{
  // Until setSize is called, the corners of createQuad give 1 - (-1) = 2 in both directions.
  const OvFoundation::OvVec2<float> first = vertexXY(*mPrimitive, 0);
  const OvFoundation::OvVec2<float> third = vertexXY(*mPrimitive, 2);
  return OvFoundation::OvVec2<float>(third[0] - first[0], third[1] - first[1]);
}

OvFoundation::OvRect<float> OvShape2DImage::getBound() const
{
  const OvFoundation::OvVec2<float> size = getSize();
  return transformRect(0.0f, 0.0f, size[0], size[1]);
}

void OvShape2DImage::render(OvGraphicsDevice& device) const
{
  if (isEnabled() == 0.0f)
    return;
  device.setTransform(getTransform());
  if (OvMaterial* material = mShader->editMaterial())
    Detail::applyColor(*material, getColor());
  mShader->render(device);
  device.setPrimitive(*mPrimitive);
  device.drawPrimitive();
}

} // namespace OvGraphics
