/*
 * Draws a textured quad over the whole viewport with one shader, after flushing the commands
 * waiting in the pipe. The constructors build the quads, the shader and a unit-square projection,
 * and changes to the stereo split or the grid rebuild the quads. doRender picks the full, left or
 * right quad, while beforeLastPassRendering and afterLastPassRendering put a temporary alpha test
 * around the last pass. Streams carry the base pass data and the shader.
 */
#include "ViewPackage/OvScreenPass.h"

#include "ObjectPackage/OvClassRegistration.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "StreamPackage/OvStream.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/OvProjection.h"

#include <string>

namespace OvGraphics {

namespace {

OvFoundation::OvObject* createScreenPassObject()
{
  return OvScreenPass::create(eOwnPipe);
}

} // namespace

OvScreenPass::OvScreenPass()
  : OvGraphicsPipePass(eOwnPipe)
{
  construct();
}

OvScreenPass::OvScreenPass(OvPipeSharingPolicy policy)
  : OvGraphicsPipePass(policy)
{
  construct();
}

void OvScreenPass::construct()
{
  createQuads();
  mShader.reset(createShader());
  // The quad vertices run from 0 to 1 in x and y, so this frustum makes them fill the viewport
  // exactly.
  editProjection().setOrthographicFrustum(0, 1, 0, 1, 0, 1);
}

OvScreenPass::~OvScreenPass()
{
  destroyQuads();
  mShader = nullptr;
}

OvScreenPass* OvScreenPass::create(OvPipeSharingPolicy policy)
{
  OvScreenPass* pass = new OvScreenPass(policy);
  // Object info is created only if the pass has none yet.
  if (!pass->hasObjectInfo())
    OvGraphicsObjectManager::createObjectInfo(*pass);
  return pass;
}

OvScreenPass* OvScreenPass::createScreenPass(const OvBaseGraphicsPass::OvPassParameters& parameters)
{
  OvScreenPass* pass = create(eOwnPipe);
  pass->configurePass(parameters);
  return pass;
}

OvScreenPass* OvScreenPass::createScreenPass()
{
  return createScreenPass(OvBaseGraphicsPass::OvPassParameters(
      "ScreenPass", 4.0f, 0, 0, "Default", true, false, 1, OvPixelFormat::create("RGBA8"), OvPixelFormat::create("D32"),
      nullptr, 0, OvBaseGraphicsPass::eDivisorPowerOfTwo));
}

OvGraphicsObject* OvScreenPass::clone() const
{
  // The copy gets a pipe of its own, whatever the sharing policy of this pass.
  OvScreenPass* copy = create(eOwnPipe);
  static_cast<OvGraphicsPipePass&>(*copy) = *this;
  return copy;
}

// The starting shader shows plain red until setShader replaces it. Its depth function is off, so
// that the quad is not tested against depths already in the buffer.
OvShader* OvScreenPass::createShader()
{
  OvShader* shader = OvShader::create();
  shader->disableDepthFunction();
  shader->setProgramActivation(OvFoundation::eDefaultActivation);
  OvMaterial* material = OvMaterial::create();
  material->setEmissiveRGB(OvFoundation::OvColor(1, 0, 0, 1));
  shader->setMaterial(material);
  return shader;
}

void OvScreenPass::setShader(OvShader* shader)
{
  // Null is refused because rendering uses mShader without a check.
  if (shader == nullptr || shader == mShader.get())
    return;
  mShader.reset(shader);
}

void OvScreenPass::setSplitStereoUV(bool split)
{
  if (split == mSplitStereoUV)
    return;
  mSplitStereoUV = split;
  // The texture range is stored in the vertices, so a new split needs new quads.
  destroyQuads();
  createQuads();
}

// Exchanging the third and fourth bounds mirrors the y axis of the projection: the vertices at y =
// 0 move to the opposite edge. The quads themselves need no rebuilding.
void OvScreenPass::setVerticalFlipEnabled(bool enabled)
{
  if (enabled == mVerticalFlip)
    return;
  mVerticalFlip = enabled;
  if (enabled)
    editProjection().setOrthographicFrustum(0, 1, 1, 0, 0, 1);
  else
    editProjection().setOrthographicFrustum(0, 1, 0, 1, 0, 1);
}

bool OvScreenPass::setTesselationGrid(unsigned rows, unsigned columns, std::vector<std::pair<float, float>>& points)
{
  // The nodes are indexed from the points without checks: a grid they cannot cover would
  // read past the list.
  const uint64_t needed = (uint64_t(rows) + 1) * (uint64_t(columns) + 1);
  // A grid of 2 rows and 3 columns has 3 * 4 = 12 nodes, so 11 points are refused and surplus
  // points are ignored. An empty list passes whatever the other arguments are and brings back the
  // plain quad.
  if (!points.empty() && (rows == 0 || columns == 0 || points.size() < needed)) {
    OvFoundation::OvError::create("OvScreenPass::setTesselationGrid => " + std::to_string(points.size()) +
                                      " points cannot make a grid of " + std::to_string(rows) + " x " +
                                      std::to_string(columns) + " cells",
                                  OvFoundation::OvError::eWarning);
    // Nothing has been changed so far: the previous grid stays in use.
    return false;
  }
  destroyQuads();
  mTesselationRows = points.empty() ? 1 : rows;
  mTesselationColumns = points.empty() ? 1 : columns;
  mTesselationPoints = points;
  createQuads();
  return true;
}

void OvScreenPass::createQuads()
{
  mQuad.reset(createQuad(0.0f, 1.0f));
  // With the split, the left quad shows u from 0 to 0.5 and the right one from 0.5 to 1. Without
  // it, all three pointers share one quad, so doRender may pick any of them.
  if (mSplitStereoUV) {
    mLeftQuad.reset(createQuad(0.0f, 0.5f));
    mRightQuad.reset(createQuad(0.5f, 1.0f));
  } else {
    mLeftQuad = mQuad;
    mRightQuad = mQuad;
  }
}

void OvScreenPass::destroyQuads()
{
  // Left, right, then the main quad: a quad they share ends with the last of them.
  mLeftQuad = nullptr;
  mRightQuad = nullptr;
  mQuad = nullptr;
}

// Builds the vertices, the indices and one triangle range. u0 and u1 apply to the plain quad only;
// a grid takes its texture coordinates from the points.
OvPrimitive* OvScreenPass::createQuad(float u0, float u1) const
{
  std::vector<float> vertices;
  auto vertex = [&vertices](float x, float y, float u, float v) {
    vertices.insert(vertices.end(), {x, y, 0.0f, u, v});
  };
  // The plain quad counts as one cell, so the buffers below are filled the same way in both cases.
  uint32_t cells = 1;
  if (mTesselationPoints.empty())
    for (const auto& corner : std::vector<std::pair<float, float>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}})
      vertex(corner.first, corner.second, corner.first > 0 ? u1 : u0, corner.second);
  else {
    const uint32_t rows = mTesselationRows;
    const uint32_t columns = mTesselationColumns;
    cells = rows * columns;
    // Points lie row by row with columns + 1 nodes in each: with 3 columns, node (1, 2) is point 1
    // * 4 + 2 = 6.
    const auto point = [this, columns](uint32_t i, uint32_t j) { return mTesselationPoints[i * (columns + 1) + j]; };
    for (uint32_t i = 0; i < rows; ++i)
      for (uint32_t j = 0; j < columns; ++j) {
        // Positions form an even grid and the points only move the texture coordinates, so the
        // image is warped while the viewport stays covered. Neighbouring cells share no vertices:
        // 2 x 3 cells give 24 of them.
        const float x0 = float(j) / float(columns), x1 = x0 + 1.0f / float(columns);
        const float y0 = float(i) / float(rows), y1 = y0 + 1.0f / float(rows);
        vertex(x0, y0, point(i, j).first, point(i, j).second);
        vertex(x1, y0, point(i, j + 1).first, point(i, j + 1).second);
        vertex(x1, y1, point(i + 1, j + 1).first, point(i + 1, j + 1).second);
        vertex(x0, y1, point(i + 1, j).first, point(i + 1, j).second);
      }
  }
  // The format matches the five floats added per vertex: three for the position and two for the
  // texture coordinates.
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3fT02f"), 0, true);
  buffer->addVertices(vertices.data(), cells * 4);
  // 16-bit indices as long as they reach every vertex; a finer grid needs 32 bits, or its
  // later cells would draw over the first ones and leave the top of the viewport bare.
  const bool narrow = uint64_t(cells) * 4 <= 0x10000u;
  // The limit is 16384 cells: 128 x 128 cells make 65536 vertices with 65535 as the last index,
  // while 128 x 129 need the wide type.
  OvIndexBuffer* indices = OvIndexBuffer::create(narrow ? OvFoundation::UInt16 : OvFoundation::UInt32, 0, true);
  // The four corners run around the cell, and the two triangles meet on the diagonal from corner 1
  // to corner 3. Cell 2 gives 8, 9, 11 and 9, 10, 11.
  for (uint32_t c = 0; c < cells; ++c)
    for (uint32_t k : {0u, 1u, 3u, 1u, 2u, 3u})
      indices->addIndex(4 * c + k);
  OvPolygonBuffer* ranges = OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, cells * 6), 0xFFFFFFFFu);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setVertexBuffer(buffer);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  // The vertical flip reverses the winding on screen; with culling on, the quad could vanish in
  // one of the two orientations.
  primitive->setCullMode(OvPrimitive::eDisabled);
  primitive->setPolygonMode(OvPrimitive::eFill);
  return primitive;
}

void OvScreenPass::beforeLastPassRendering(OvGraphicsPassRendererContext& context)
{
  OvGraphicsPipePass::beforeLastPassRendering(context);
  // The shader's own alpha settings are kept for afterLastPassRendering. The two calls must come
  // in pairs: a second one here would save the temporary settings instead.
  mSavedAlphaActivation = mShader->getAlphaFunctionActivation();
  mSavedAlphaFunction = mShader->getAlphaFunction();
  mShader->setAlphaFunctionActivation(OvFoundation::eEnabled);
  // Fragments with alpha 0 are discarded, so what is already in the target stays visible there.
  mShader->setAlphaFunction(OvAlphaFunction(0.0f, OvAlphaFunction::eNotEqual));
}

void OvScreenPass::afterLastPassRendering(OvGraphicsPassRendererContext& context)
{
  OvGraphicsPipePass::afterLastPassRendering(context);
  // The saved values belong to the shader that was current at the start of the last pass, so the
  // shader must not be exchanged in between.
  mShader->setAlphaFunctionActivation(mSavedAlphaActivation);
  mShader->setAlphaFunction(mSavedAlphaFunction);
}

void OvScreenPass::computeStereoView(OvGraphicsPassRendererContext& context)
{
  OvGraphicsPass::computeStereoView(context);
}

void OvScreenPass::preRender(OvGraphicsPassRendererContext& context)
{
  OvGraphicsPipePass::preRender(context);
}

void OvScreenPass::postRender(OvGraphicsPassRendererContext& context)
{
  OvGraphicsPipePass::postRender(context);
}

void OvScreenPass::doRender(OvGraphicsPassRendererContext& context)
{
  // Commands still collected in the pipe are handed on before the quad is drawn. This happens even
  // if there is no device, in which case the rest, including the base class rendering, is skipped.
  if (OvGraphicsPipe* pipe = editGraphicsPipe())
    pipe->flush();
  OvGraphicsDevice* device = context.editGraphicsDevice();
  if (device == nullptr)
    return;
  // Both switches are remembered because the quad needs texturing on and lighting off, while later
  // drawing expects them as they were.
  const bool texturing = device->isTexturingEnabled();
  const bool lighting = device->isLightingEnabled();
  device->enableTexturing();
  device->disableLighting();
  // Without the identity, a transform left by earlier drawing would move the quad out of the unit
  // square.
  device->editTransformSection().setTransform(OvTransform::getIdentity());
  mShader->render(*device);

  const OvPrimitive* quad = mQuad.get();
  const OvCanvas* canvas = context.getView() != nullptr ? context.getView()->getCanvas() : nullptr;
  // A half quad is used only on a side-by-side stereo canvas with left and right rendering; any
  // other canvas, or none, gets the full quad.
  if (canvas != nullptr && canvas->getStereoMode() == OvCanvas::eStereoSideBySide && renderStereoLeftAndRight()) {
    if (canvas->getStereoSide() == OvCanvasSection::eLeftSide)
      quad = mLeftQuad.get();
    else if (canvas->getStereoSide() == OvCanvasSection::eRightSide)
      quad = mRightQuad.get();
  }
  device->editPrimitiveSection().setPrimitive(quad);
  device->drawPrimitive();

  device->setTexturingEnabled(texturing);
  device->setLightingEnabled(lighting);
  // The base class runs last, with the device switches already restored.
  OvGraphicsPipePass::doRender(context);
}

void OvScreenPass::setWrap(OvFrameBuffer* frameBuffer, OvTexture::OvWrap wrap)
{
  if (frameBuffer == nullptr)
    return;
  for (unsigned i = 0; i < frameBuffer->getNbColorTexture(); ++i)
    if (OvTexture* texture = frameBuffer->editColorTexture(i)) {
      texture->setWrapS(wrap);
      texture->setWrapT(wrap);
      texture->setWrapR(wrap);
    }
}

void OvScreenPass::setWrap(OvFrameBuffer* frameBuffer, const std::vector<OvTexture::OvWrap>& wraps)
{
  if (frameBuffer == nullptr)
    return;
  // Each texture takes three values, for S, T and R. A list of seven serves textures 0 and 1;
  // texture 2 would need index 8 and keeps its wraps.
  for (unsigned i = 0; i < frameBuffer->getNbColorTexture() && 3 * i + 2 < wraps.size(); ++i)
    if (OvTexture* texture = frameBuffer->editColorTexture(i)) {
      texture->setWrapS(wraps[3 * i]);
      texture->setWrapT(wraps[3 * i + 1]);
      texture->setWrapR(wraps[3 * i + 2]);
    }
}

OvFoundation::OvStream& OvScreenPass::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  // Both write and read go to OvBaseGraphicsPass directly, and the shader field follows; the two
  // methods must keep the same order.
  OvBaseGraphicsPass::write(stream);
  stream.beginField("shaderField");
  stream.writeObject(mShader.get());
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvScreenPass::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvBaseGraphicsPass::read(stream);
  // If the field is absent, the pass keeps its present shader.
  if (stream.readField("shaderField")) {
    const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
    OvShader* shader = dynamic_cast<OvShader*>(read.object);
    if (shader != nullptr)
      setShader(shader);
    else
      // An object of another type made for this field is dropped; one found by its
      // identifier stays with its holders.
      Detail::disposeReadObject(stream, read);
    stream.endField();
  }
  return stream;
}

OV_CLASS_DEFINITION(OvScreenPass, "OvScreenPass", OvGraphicsPipePass, 0)
{
  OvFoundation::OvType& type = block.getType();
  type.setObjectFactoryMethod(&createScreenPassObject);
  using OvFoundation::createMemberMethod;
  // The accessors are registered first, since the attribute looks them up by these names.
  block.method("getShader", &OvScreenPass::getShader);
  block.method("editShader", &OvScreenPass::editShader);
  block.method("setShader", &OvScreenPass::setShader);
  type.pushAttribute("Shader",
                     new OvFoundation::OvClassAttribute(type.getMethod("getShader"), type.getMethod("setShader"),
                                                        type.getMethod("editShader")));
}

} // namespace OvGraphics
