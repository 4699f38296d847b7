/*
 * Draws precipitation as a double cone of textured triangles that travels with the viewpoint, with
 * a small stack of scrolling texture layers blended over one another. Setters and the stream
 * reader only record values until the command is first requested; building it then turns those
 * values into geometry, shader and texture states, and later changes edit that command in place.
 * The layer count is mirrored by the shader's texture states and the vertex buffer's coordinate
 * sets, so the three must change together. Each update advances one shared scroll and rewrites the
 * texture matrices, while each render first moves the cone to the eye.
 */
#include "AtmospherePackage/OvPrecipitationLayerEffect.h"

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureSemanticManager.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvStream.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace OvScene {

namespace {
// Both write and read use this name: a stream stored under another name makes read return without
// touching the effect.
const char* const cLayerField = "precipitationLayerParameters";
const int cRings = 15;
// 32 segments plus one vertex that repeats the first position with u = 1, so that the texture does
// not run backwards across the closing segment.
const int cRingVertices = 33;
const double cTwoPi = 6.283185307179586;

// The buffer with one more texture-coordinate set, a copy of the last attribute.
OvGraphics::OvVertexBuffer* withExtraSet(const OvGraphics::OvVertexBuffer& buffer)
{
  const OvGraphics::OvVertexFormat& format = *buffer.getVertexFormat();
  std::vector<OvGraphics::OvAttributeFormat> attributes;
  for (unsigned i = 0; i < format.getNbAttributes(); ++i)
    attributes.push_back(format.getAttribute(i));
  // Needs at least one attribute, since back() on an empty vector is undefined. The new set gets
  // the next attribute type by adding one, which relies on consecutive coordinate sets having
  // consecutive enum values.
  OvGraphics::OvAttributeFormat extra = attributes.back();
  extra.setAttributeType(OvGraphics::OvAttributeFormat::OvAttributeType(int32_t(extra.getAttributeType()) + 1));
  attributes.push_back(extra);
  OvGraphics::OvVertexFormat* extended = OvGraphics::OvVertexFormat::create(attributes);
  const uint32_t oldSize = format.getVertexSize();
  const uint32_t newSize = extended->getVertexSize();
  // The size of the added attribute, which equals that of the one it copies. With the cone's
  // 24-byte vertex the new size is 32 and this is 8.
  const uint32_t lastSize = newSize - oldSize;
  const uint32_t count = buffer.getNbVertices();
  std::vector<unsigned char> bytes(size_t(newSize) * count);
  for (uint32_t v = 0; v < count; ++v) {
    const unsigned char* source = buffer.getVertex(v);
    unsigned char* target = bytes.data() + size_t(newSize) * v;
    std::memcpy(target, source, oldSize);
    // The last attribute closes the old vertex, so its bytes sit just before oldSize: for 24
    // bytes, bytes 16 to 23 are repeated at 24 to 31.
    std::memcpy(target + oldSize, source + oldSize - lastSize, lastSize);
  }
  OvGraphics::OvVertexBuffer* result = OvGraphics::OvVertexBuffer::create(extended, count, true);
  result->setVertices(0, bytes.data(), count);
  return result;
}

// The buffer without its last attribute.
OvGraphics::OvVertexBuffer* withoutLastSet(const OvGraphics::OvVertexBuffer& buffer)
{
  const OvGraphics::OvVertexFormat& format = *buffer.getVertexFormat();
  std::vector<OvGraphics::OvAttributeFormat> attributes;
  // Written as i + 1 < count rather than i < count - 1, which would wrap round in unsigned
  // arithmetic for an empty format.
  for (unsigned i = 0; i + 1 < format.getNbAttributes(); ++i)
    attributes.push_back(format.getAttribute(i));
  OvGraphics::OvVertexFormat* shortened = OvGraphics::OvVertexFormat::create(attributes);
  const uint32_t newSize = shortened->getVertexSize();
  const uint32_t count = buffer.getNbVertices();
  std::vector<unsigned char> bytes(size_t(newSize) * count);
  // Copying newSize bytes from the start of each vertex is enough to drop the last attribute,
  // because it lies at the end.
  for (uint32_t v = 0; v < count; ++v)
    std::memcpy(bytes.data() + size_t(newSize) * v, buffer.getVertex(v), newSize);
  OvGraphics::OvVertexBuffer* result = OvGraphics::OvVertexBuffer::create(shortened, count, true);
  result->setVertices(0, bytes.data(), count);
  return result;
}

} // namespace

OvPrecipitationLayerEffect::OvCommand::OvCommand(OvPrecipitationLayerEffect* effect)
  : mEffect(effect)
{
}

OvPrecipitationLayerEffect::OvCommand::~OvCommand() = default;

void OvPrecipitationLayerEffect::OvCommand::render(OvGraphics::OvGraphicsDevice& device) const
{
  // Must come before the base class draws, so that the transform already follows this device's
  // viewpoint and projection.
  if (mEffect != nullptr)
    mEffect->adapt(device);
  OvGraphics::OvShapeCommand::render(device);
}

OvPrecipitationLayerEffect::OvPrecipitationLayerEffect() = default;

OvPrecipitationLayerEffect::OvPrecipitationLayerEffect(const OvPrecipitationLayerEffect& other)
{
  *this = other;
}

OvPrecipitationLayerEffect& OvPrecipitationLayerEffect::operator=(const OvPrecipitationLayerEffect& other)
{
  if (this == &other)
    return *this;
  // The layer count goes first because setTexture only reaches the states that count covers. The
  // scroll, the last time and the command are not copied: this effect keeps its own, and the new
  // layer settings reach its texture matrices at the next update.
  setNbLayers(other.mNbLayers);
  mSpeed = other.mSpeed;
  setTexture(other.mTexture.get());
  for (unsigned i = 0; i < other.mNbLayers; ++i)
    mLayers[i] = other.mLayers[i];
  return *this;
}

OvPrecipitationLayerEffect::~OvPrecipitationLayerEffect()
{
  mTexture.reset();
  delete mCommand;
  mCommand = nullptr;
}

OvPrecipitationLayerEffect::OvCommand* OvPrecipitationLayerEffect::getCommand()
{
  // Built on first demand, from whatever layer count and texture have been set by then. The effect
  // keeps ownership and deletes the command in its destructor.
  if (mCommand == nullptr)
    buildCommand();
  return mCommand;
}

OvGraphics::OvPrimitive* OvPrecipitationLayerEffect::editPrimitive() const
{
  // Null until the command exists, which setNbLayers takes as a sign that there is nothing to edit
  // yet.
  OvGraphics::OvGeometry* geometry = mCommand != nullptr ? mCommand->editGeometry() : nullptr;
  return geometry != nullptr ? const_cast<OvGraphics::OvPrimitive*>(geometry->getPrimitive(0)) : nullptr;
}

void OvPrecipitationLayerEffect::buildCommand()
{
  OvGraphics::OvVertexFormat* format = OvGraphics::OvVertexFormat::create("P3fC4BT02f");
  const uint32_t size = format->getVertexSize();
  std::vector<unsigned char> bytes(size_t(size) * cRings * cRingVertices);
  unsigned char* at = bytes.data();
  // Fifteen rings form two cones joined at their bases. The middle ring, j = 0, has radius 2,
  // height 0 and alpha 1; at j = 7, t is 1, so the ring shrinks to a point at height 4 with alpha
  // 0. The range must yield cRings rings, or the writes run past the buffer.
  for (int j = -7; j <= 7; ++j) {
    const float t = float(j) / 7.0f;
    const float radius = 2.0f * (1.0f - std::fabs(t));
    const float y = 4.0f * t;
    const float alpha = 1.0f - std::fabs(t);
    for (int i = 0; i < cRingVertices; ++i, at += size) {
      const float u = float(i) / 32.0f;
      const double angle = double(u) * cTwoPi;
      const float position[3] = {float(std::cos(angle)) * radius, y, float(std::sin(angle)) * radius};
      const uint32_t colour = OvFoundation::OvColor(0.0f, 0.0f, 0.0f, alpha).toR8G8B8A8();
      const float coordinates[2] = {u, t};
      std::memcpy(at, position, sizeof position);
      // Offsets 12 and 16 follow from the format string: three floats of position, then four bytes
      // of colour, then two floats of coordinates. Changing the format means changing these.
      std::memcpy(at + 12, &colour, sizeof colour);
      std::memcpy(at + 16, coordinates, sizeof coordinates);
    }
  }
  OvGraphics::OvVertexBuffer* vertices =
      OvGraphics::OvVertexBuffer::create(format, uint32_t(cRings * cRingVertices), true);
  vertices->setVertices(0, bytes.data(), uint32_t(cRings * cRingVertices));
  std::vector<uint16_t> indices;
  // 14 bands of 32 quads with 6 indices each.
  indices.reserve(2688);
  for (int r = 0; r < cRings - 1; ++r)
    for (int c = 0; c < cRingVertices - 1; ++c) {
      const uint16_t b = uint16_t(cRingVertices * r + c);
      // The offsets 33 and 34 are cRingVertices and cRingVertices + 1, the vertices across the
      // band. For r = 1 and c = 0, b is 33 and the triangles are 33, 34, 67 and 33, 67, 66. The
      // highest index is 494, well within 16 bits.
      indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 34), b, uint16_t(b + 34), uint16_t(b + 33)});
    }
  OvGraphics::OvIndexBuffer* indexBuffer =
      OvGraphics::OvIndexBuffer::create(OvFoundation::UInt16, uint32_t(indices.size()), true);
  indexBuffer->setIndices(0, indices.data(), uint32_t(indices.size()));
  OvGraphics::OvPolygonBuffer* polygons = OvGraphics::OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(
      OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eTriangles, 0, uint32_t(indices.size())), ~0u);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setVertexBuffer(vertices);
  primitive->setIndexBuffer(indexBuffer);
  primitive->setPolygonBuffer(polygons);
  // The eye sits inside the cone, so the inner faces have to be drawn.
  primitive->setCullMode(OvGraphics::OvPrimitive::eDisabled);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(primitive, ~0u);

  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setEmissiveRGB(OvFoundation::OvColor(1.0f, 1.0f, 1.0f, 1.0f));
  material->setOpacity(1.0f);
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setMaterial(material);
  shader->setMaterialColorTrackMode(OvGraphics::OvMaterial::eDiffuse);
  // Result = source + destination × (1 - source): black leaves the picture as it is, and 0.5 over
  // 0.5 gives 0.75, so the layers brighten without passing 1.
  shader->setBlendFunction(OvGraphics::OvBlendFunction(
      OvGraphics::OvBlendFunction::eOne, OvGraphics::OvBlendFunction::eInvSrcColor, OvGraphics::OvBlendFunction::eAdd));
  shader->enableBlendFunction();
  // The cone is drawn close round the eye whatever depth the scene has stored.
  shader->setDepthFunction(OvGraphics::OvDepthFunction(OvGraphics::OvDepthFunction::eAlways, false));
  shader->setDepthFunctionActivation(OvFoundation::eEnabled);

  // Set before the loop below, since addTextureUnitState reaches the shader through mCommand.
  mCommand = new OvCommand(this);
  mCommand->setShader(shader);
  mCommand->setEnvironment(&OvGraphics::OvEnvironment::getIdentity());
  mCommand->setGeometry(geometry);
  mCommand->setTransform(OvGraphics::OvTransform::create());
  for (unsigned i = 0; i < mNbLayers; ++i) {
    // The base format already holds the coordinate set of the first layer, so only the later ones
    // add a set: three layers take the vertex from 24 to 32 to 40 bytes.
    if (i > 0) {
      primitive->setVertexBuffer(withExtraSet(*primitive->getVertexBuffer(0)));
      geometry->invalidateBound();
    }
    addTextureUnitState();
  }
}

void OvPrecipitationLayerEffect::addTextureUnitState()
{
  // Needs mCommand to be set. The state starts with the current texture, but its matrix is only
  // filled in by the next update.
  OvGraphics::OvTextureUnitState* state = OvGraphics::OvTextureUnitState::create();
  OvGraphics::OvTextureBlender& blender = state->editTextureBlender();
  // Mixes the texture over the previous stage by the vertex alpha, so each layer fades out from
  // the middle ring towards the two tips.
  blender.setColorOperation(OvGraphics::OvTextureBlender::eBlendDiffuseAlpha);
  blender.setFirstColorArgument(OvGraphics::OvTextureBlender::eTexture);
  blender.setSecondColorArgument(OvGraphics::OvTextureBlender::ePrevious);
  state->enableTextureBlender();
  state->setTextureSemantic(OvGraphics::OvTextureSemanticManager::get().addOrRetrieveSemantic("DiffuseMap0"));
  state->setTextureChannel(0);
  // The scroll, scale and rotation act through this transformer's matrix, which update writes.
  state->enableTextureTransformer();
  state->setTexture(mTexture.get());
  mCommand->editShader()->insertTextureUnitState(state, ~0u);
}

void OvPrecipitationLayerEffect::setNbLayers(unsigned int nbLayers)
{
  // Zero is refused along with counts above the limit, so the first coordinate set is never
  // removed. A refused count is ignored without a message.
  if (nbLayers == mNbLayers || nbLayers == 0 || nbLayers > cMaxNbLayers)
    return;
  OvGraphics::OvPrimitive* primitive = editPrimitive();
  if (mCommand == nullptr || primitive == nullptr) {
    // Recording the number is enough here: buildCommand creates that many states and sets.
    mNbLayers = nbLayers;
    return;
  }
  OvGraphics::OvShader* shader = mCommand->editShader();
  OvGraphics::OvGeometry* geometry = mCommand->editGeometry();
  // One state and one coordinate set go per step, taken from the end so that the remaining layers
  // keep their indices. Going from 4 layers to 2 runs twice, and the vertex shrinks from 48 to 40
  // to 32 bytes. The settings in mLayers stay and apply again if the count grows back.
  for (unsigned n = mNbLayers; n > nbLayers; --n) {
    shader->removeTextureUnitState(shader->getNbTextureUnitStates() - 1, true);
    primitive->invalidateBound();
    primitive->setVertexBuffer(withoutLastSet(*primitive->getVertexBuffer(0)));
    geometry->invalidateBound();
  }
  for (unsigned n = mNbLayers; n < nbLayers; ++n) {
    addTextureUnitState();
    primitive->setVertexBuffer(withExtraSet(*primitive->getVertexBuffer(0)));
    geometry->invalidateBound();
  }
  // Stored last, because both loops above start from the old count.
  mNbLayers = nbLayers;
}

void OvPrecipitationLayerEffect::setTexture(OvGraphics::OvTexture* texture)
{
  if (texture == mTexture)
    return;
  mTexture.reset(texture);
  // Without a command the texture is only kept; addTextureUnitState hands it to each state when
  // the command is built.
  if (mCommand == nullptr)
    return;
  OvGraphics::OvShader* shader = mCommand->editShader();
  for (unsigned i = 0; i < mNbLayers && i < shader->getNbTextureUnitStates(); ++i)
    shader->editTextureUnitState(i)->setTexture(mTexture.get());
}

void OvPrecipitationLayerEffect::setSpeed(float speed)
{
  // With a speed that is not finite, update would keep computing a scroll it has to refuse, and
  // the layers would stand still. Negative speeds are accepted and reverse the scroll.
  if (!std::isfinite(speed)) {
    OvFoundation::OvError::create(
        "OvPrecipitationLayerEffect::setSpeed => The speed is not finite; the speed is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  mSpeed = speed;
}

// Adds the elapsed time multiplied by the speed: from time 10 to 10.5 at speed 0.4, a scroll of 1
// becomes 1.2. If the last time is zero or below, the scroll restarts at 0.
void OvPrecipitationLayerEffect::update(double time)
{
  // The scroll accumulates: once not finite it would stay so, and the layers with it.
  const float scroll = mLastTime > 0.0 ? mScroll + float(time - mLastTime) * mSpeed : 0.0f;
  // The time needs its own test: when the scroll restarts at 0 it is finite even if the time is
  // not, and the bad time would be stored. Returning before either member changes lets the next
  // good time carry on from the last one.
  if (!std::isfinite(time) || !std::isfinite(scroll)) {
    OvFoundation::OvError::create(
        "OvPrecipitationLayerEffect::update => The time is not finite or takes the scroll past any finite value; "
        "the scroll is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  mScroll = scroll;
  mLastTime = time;
  // The scroll and time have already advanced, so a command built later starts in step.
  if (mCommand == nullptr)
    return;
  OvGraphics::OvShader* shader = mCommand->editShader();
  for (unsigned i = 0; i < mNbLayers && i < shader->getNbTextureUnitStates(); ++i) {
    const OvLayerConfig& layer = mLayers[i];
    // All layers share the one scroll, added to the second offset component on each call and never
    // stored back, so mLayers keeps the values as they were set.
    shader->editTextureUnitState(i)->editTextureTransformer().setMatrix(
        OvFoundation::OvVec2<float>(layer.mOffset.x, layer.mOffset.y + mScroll), layer.mRotation, layer.mScale,
        OvFoundation::OvVec2<float>(0.0f, 0.0f));
  }
}

// Takes only the position of the viewpoint, not its rotation, so the cone stays upright while the
// view turns.
void OvPrecipitationLayerEffect::adapt(const OvGraphics::OvGraphicsDevice& device)
{
  if (mCommand == nullptr || mCommand->editTransform() == nullptr)
    return;
  OvFoundation::OvMat4<float> placement;
  if (const OvGraphics::OvViewpoint* viewpoint = device.getViewpoint()) {
    const OvFoundation::OvVec3<double> eye = viewpoint->getMatrix().getTranslation();
    placement.setTranslation(OvFoundation::OvVec3<float>(float(eye.x), float(eye.y), float(eye.z)));
  }
  // The near distance scales the cone, whose wall is then nowhere closer to the eye than about 1.8
  // times that distance; straight ahead, the near plane does not cut it. A near distance of 0.5
  // gives a middle radius of 1 and heights from -2 to 2.
  const float nearDistance = device.getProjection() != nullptr ? float(device.getProjection()->getNear()) : 1.0f;
  OvFoundation::OvMat4<double> frame;
  for (unsigned r = 0; r < 3; ++r)
    frame(r, 3) = double(placement(r, 3));
  for (unsigned d = 0; d < 3; ++d)
    frame(d, d) = double(nearDistance);
  mCommand->editTransform()->setMatrix(frame);
}

OvFoundation::OvStream& OvPrecipitationLayerEffect::write(OvFoundation::OvStream& stream) const
{
  // Order: speed, count, then scale, offset and rotation for each layer in use, then the texture,
  // with a separator after each value. read depends on this exact sequence.
  stream.beginField(cLayerField);
  stream << mSpeed;
  stream.writeElementSeparator();
  stream << mNbLayers;
  stream.writeElementSeparator();
  for (unsigned i = 0; i < mNbLayers; ++i) {
    const OvLayerConfig& layer = mLayers[i];
    for (const OvFoundation::OvVec2<float>* v : {&layer.mScale, &layer.mOffset}) {
      stream.writeBeginVectorType();
      stream << v->x;
      stream.writeSeparator();
      stream << v->y;
      stream.writeEndVectorType();
      stream.writeElementSeparator();
    }
    stream << layer.mRotation;
    stream.writeElementSeparator();
  }
  stream.writeObject(mTexture.get());
  stream.writeElementSeparator();
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvPrecipitationLayerEffect::read(OvFoundation::OvStream& stream)
{
  if (!stream.readField(cLayerField))
    return stream;
  // Everything is read into locals and checked before a member changes, so a refused record leaves
  // the effect as it was.
  float speed = mSpeed;
  unsigned count = 0;
  stream >> speed;
  stream.readElementSeparator();
  stream >> count;
  stream.readElementSeparator();
  // Every stored record is read, so that the stream stays in step whatever the count; the
  // list ends at a record that does not read or does not move the stream on (so a count
  // larger than the input holds costs no more than the input). Only the first
  // cMaxNbLayers records are kept.
  std::vector<OvLayerConfig> layers;
  // Counts the records read, not those kept: it can exceed layers.size(), and a value below count
  // reveals a list that ended early.
  unsigned nbRead = 0;
  for (unsigned i = 0; i < count; ++i) {
    std::streampos before;
    const bool placed = stream.getPosition(before);
    OvLayerConfig layer;
    bool complete = true;
    for (OvFoundation::OvVec2<float>* v : {&layer.mScale, &layer.mOffset}) {
      stream.readBeginVectorType();
      stream >> v->x;
      stream.readSeparator();
      stream >> v->y;
      stream.readEndVectorType();
      // The separator call stands first so that it still runs, and consumes the separator, once
      // complete is false.
      complete = stream.readElementSeparator() && complete;
    }
    stream >> layer.mRotation;
    complete = stream.readElementSeparator() && complete;
    std::streampos after;
    // A stream that cannot tell its position is taken to have moved; the other tests then have to
    // end the loop.
    const bool moved = !placed || !stream.getPosition(after) || after != before;
    // Only the last record may lack its closing separator.
    if (!stream.isGood() || !moved || (!complete && i + 1 < count))
      break;
    ++nbRead;
    if (layers.size() < cMaxNbLayers)
      layers.push_back(layer);
  }
  // What is not kept is handed back to the stream: a new object is forgotten before it ends,
  // so that no later reference finds it, and one found by its identifier stays its holder's.
  OvGraphics::Detail::OvReadObject read = OvGraphics::Detail::readFieldObject(stream, nullptr);
  // A record whose body its reading left unclosed is not told apart from a found one: an
  // object the stream calls free to take and that nothing references is the reader's to end.
  if (read.object != nullptr && !read.isNew)
    if (const auto* k3 = dynamic_cast<const OvFoundation::OvK3Stream*>(&stream))
      if (k3->isLastObjectFree()) {
        const auto* graphics = dynamic_cast<const OvGraphics::OvGraphicsObject*>(read.object);
        // A positive reference count means someone else holds the object. An object of another
        // kind has no such count, so the stream's answer decides alone.
        if (graphics == nullptr || graphics->getNbReferences() <= 0) {
          read.isNew = true;
          read.isFound = false;
        }
      }
  OvGraphics::OvTexture* texture = dynamic_cast<OvGraphics::OvTexture*>(read.object);
  // An object that is not a texture is disposed of here, and the effect ends up with a null
  // texture if the rest is accepted.
  if (texture == nullptr)
    OvGraphics::Detail::disposeReadObject(stream, read);
  stream.readElementSeparator();
  stream.endField();
  // The scroll and the texture matrices are computed from these: one that is not finite
  // would leave the layers lost.
  bool layersFinite = true;
  for (const OvLayerConfig& layer : layers)
    layersFinite = layersFinite && std::isfinite(layer.mScale.x) && std::isfinite(layer.mScale.y) &&
                   std::isfinite(layer.mOffset.x) && std::isfinite(layer.mOffset.y) && std::isfinite(layer.mRotation);
  if (!std::isfinite(speed) || !layersFinite) {
    OvFoundation::OvException::create(
        !std::isfinite(speed)
            ? "OvPrecipitationLayerEffect::read => The stored speed is not finite: the effect is left unchanged."
            : "OvPrecipitationLayerEffect::read => A stored layer holds a value that is not finite: the effect is left "
              "unchanged.");
    // The test keeps an object already disposed of above from being disposed of twice.
    if (texture != nullptr)
      OvGraphics::Detail::disposeReadObject(stream, read);
    return stream;
  }
  // Past this check layers holds exactly count entries, which the copy loop below relies on. Six
  // complete records are refused for their count, and a count of 3 with two records for the
  // mismatch. The message spells out the limit, so it must change with cMaxNbLayers.
  if (count == 0 || count > cMaxNbLayers || nbRead != count) {
    OvFoundation::OvException::create("OvPrecipitationLayerEffect::read => The stored layer count " +
                                      std::to_string(count) + " is not one of 1 to 4: the effect is left unchanged.");
    if (texture != nullptr)
      OvGraphics::Detail::disposeReadObject(stream, read);
    return stream;
  }
  mSpeed = speed;
  // Comes before setTexture, which only updates as many states as the current count.
  setNbLayers(count);
  for (unsigned i = 0; i < count; ++i)
    mLayers[i] = layers[i];
  setTexture(texture);
  return stream;
}

} // namespace OvScene
