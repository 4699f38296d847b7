/*
 * Keeps a font as a light object over render data that several fonts can share: glyph records,
 * polygon buffers grouped in sets, one primitive, one texture and the shared shaders. Creation
 * sets the format, asks the font manager for the render data, then derives the font's own shaders
 * from the shared ones, so that a colour belongs to one font while texture units stay common.
 * Queries by code go through the render data and give empty results without it. Streaming stores
 * the format and parameter, from which the manager finds the render data again; version 0 records
 * carry the glyph data themselves.
 */
#include "FontPackage/OvFont.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "FontPackage/OvFontDecoration.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontManager.h"
#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <ios>
#include <utility>

namespace OvGraphics {

// getGlyph returns this by reference for a code it has no record for, so its callers get a valid
// glyph in every case.
const OvFont::OvGlyph OvFont::msEmptyGlyph;

namespace {

// Bounds the code range in readFormatAndShaders, where a few bytes of a file could otherwise ask
// for billions of glyphs.
const uint64_t cMaxReadCodes = 65536;
// Outlines read from a file are sampled with at most this many points per curve.
const uint32_t cMaxReadSubdivisions = 64;

// Stream records hold at most this many sets: each set costs one polygon buffer per code.
const unsigned cMaxNbSets = 16;

// Calls `readElement` for each element of the array at this place; an element that consumes
// nothing ends the array, so that a damaged stream cannot hold the reader in place.
template <class F> void readArrayElements(OvFoundation::OvStream& stream, F readElement)
{
  // When the array does not open, endArray is not called either: the two stay paired.
  if (!stream.readArray())
    return;
  do {
    std::streampos before;
    // The guard works only when the stream can tell its position both before and after the
    // element. Otherwise the separator alone decides whether the loop goes on.
    const bool hasPosition = stream.getPosition(before);
    readElement();
    std::streampos after;
    if (hasPosition && stream.getPosition(after) && after == before)
      break;
  } while (stream.readElementSeparator());
  stream.endArray();
}

// One object of the stream of type `T`, or null; `read` says whether the stream made it for
// this record. An object of another type is ended by the stream when it made it; a reference to
// an earlier object stays its owner's.
template <class T> T* readObjectAs(OvFoundation::OvStream& stream, Detail::OvReadObject& read)
{
  // The record is filled even when the cast gives null, so the caller can still hand an object of
  // another class to dropObject.
  read = Detail::readFieldObject(stream, &T::getType());
  return T::cast(read.object);
}

// For callers that do not need to drop a refused object themselves; the record of the read is lost
// on return.
template <class T> T* readObjectAs(OvFoundation::OvStream& stream)
{
  Detail::OvReadObject read;
  return readObjectAs<T>(stream, read);
}

// An object read and not kept: ended when the stream made it for this record and nobody holds
// it (the stream forgets it first); an object found by its identifier stays its owner's.
void dropObject(OvFoundation::OvStream& stream, const Detail::OvReadObject& read)
{
  Detail::disposeReadObject(stream, read);
}

} // namespace

// --- stream operators -----------------------------------------------------------------------

OvFoundation::OvStream& operator<<(OvFoundation::OvStream& stream, const OvFont::OvFontParameter& p)
{
  // The values have no names in the stream, so their order is the format: start, end,
  // subdivisions, texture size. The reader's target list must keep the same order.
  stream.beginArray();
  const uint32_t values[4] = {p.mStartIndex, p.mEndIndex, p.mNbSubdivisions, p.mTextureSize};
  for (uint32_t value : values) {
    stream << value;
    stream.writeElementSeparator();
  }
  stream.endArray();
  return stream;
}

// Accepts arrays of another length. With two values only the start and end index change and the
// other fields keep what they held; with six, the last two are consumed, so that the stream stays
// in step, but not stored.
OvFoundation::OvStream& operator>>(OvFoundation::OvStream& stream, OvFont::OvFontParameter& p)
{
  uint32_t* const targets[4] = {&p.mStartIndex, &p.mEndIndex, &p.mNbSubdivisions, &p.mTextureSize};
  unsigned i = 0;
  readArrayElements(stream, [&] {
    uint32_t value = 0;
    stream >> value;
    if (i < 4)
      *targets[i] = value;
    ++i;
  });
  return stream;
}

namespace {
// `count` is the number of leading values to store, at most 5, the size of the target table.
// Values past it are consumed and dropped, and fields without a value keep what the glyph held.
OvFoundation::OvStream& readGlyphFloats(OvFoundation::OvStream& stream, OvFont::OvGlyph& glyph, unsigned count)
{
  float* const targets[5] = {&glyph.mWidth, &glyph.mHeight, &glyph.mHorizontalAdvance, &glyph.mVerticalAdvance,
                             &glyph.mVerticalBearing};
  unsigned i = 0;
  readArrayElements(stream, [&] {
    float value = 0.0f;
    stream >> value;
    if (i < count)
      *targets[i] = value;
    ++i;
  });
  return stream;
}
} // namespace

// The order must match the target table of readGlyphFloats. The vertical bearing comes last
// because version 0 glyphs stop at the fourth value.
OvFoundation::OvStream& operator<<(OvFoundation::OvStream& stream, const OvFont::OvGlyph& glyph)
{
  stream.beginArray();
  const float values[5] = {glyph.mWidth, glyph.mHeight, glyph.mHorizontalAdvance, glyph.mVerticalAdvance,
                           glyph.mVerticalBearing};
  for (float value : values) {
    stream << value;
    stream.writeElementSeparator();
  }
  stream.endArray();
  return stream;
}

OvFoundation::OvStream& operator>>(OvFoundation::OvStream& stream, OvFont::OvGlyph& glyph)
{
  return readGlyphFloats(stream, glyph, 5);
}

// The glyph of a version 0 font: four values, so the vertical bearing keeps its default in a new
// glyph.
OvFoundation::OvStream& operatorRead0(OvFoundation::OvStream& stream, OvFont::OvGlyph& glyph)
{
  return readGlyphFloats(stream, glyph, 4);
}

// --- render data ------------------------------------------------------------------------------

OvFont::OvRenderData::OvRenderData()
  : mPrimitive(OvPrimitive::create())
{
  // setPrimitive puts the same setting on a replacement. It also refuses null, so the other
  // methods use mPrimitive without testing it.
  mPrimitive->setConnectToBuffersSignal(false);
}

OvFont::OvRenderData::OvRenderData(const OvFontParameter& parameter)
  : OvRenderData()
{
  mParameter = parameter;
}

// The pointers are reset by hand so that the release order is the one written here, whatever the
// order of the member declarations.
OvFont::OvRenderData::~OvRenderData()
{
  // The primitive, the shared shaders, the polygon buffers set by set, then the texture.
  mPrimitive.reset();
  for (OvGraphicsObjectPointer<OvShader>& shader : mSharedShaders)
    shader.reset();
  for (auto& set : mSets)
    for (OvGraphicsObjectPointer<OvPolygonBuffer>& buffer : set)
      buffer.reset();
  mTexture.reset();
}

// Afterwards there is exactly one shared shader slot per set. Shrinking works from the back, one
// set at a time: going from 3 sets to 1 drops the buffers and shader of set 2, then those of set
// 1. Growing adds empty sets and null shaders.
void OvFont::OvRenderData::setNbSets(unsigned nbSets)
{
  while (mSets.size() > nbSets) {
    for (OvGraphicsObjectPointer<OvPolygonBuffer>& buffer : mSets.back())
      buffer.reset();
    mSets.pop_back();
    // The set is already popped here, so a larger shader list means that the last shader belonged
    // to it.
    if (mSharedShaders.size() > mSets.size()) {
      mSharedShaders.back().reset();
      mSharedShaders.pop_back();
    }
  }
  mSets.resize(nbSets);
  mSharedShaders.resize(nbSets, nullptr);
}

// A set beyond the count is ignored, so setNbSets has to run first.
void OvFont::OvRenderData::setSharedShader(OvShader* shader, unsigned set)
{
  if (set >= mSharedShaders.size() || mSharedShaders[set] == shader)
    return;
  mSharedShaders[set].reset(shader);
}

// Null is never reported as shared, although slots without a shader hold null.
bool OvFont::OvRenderData::isSharedShader(const OvShader* shader) const
{
  return shader != nullptr && std::find(mSharedShaders.begin(), mSharedShaders.end(), shader) != mSharedShaders.end();
}

// Ends render data that was read and refused. It must not have been given to a counted pointer
// yet, since it is deleted directly. The stream's entries go first: deleting the data can end
// objects that a later reference in the stream would otherwise still find.
void OvFont::OvRenderData::discardRead(OvFoundation::OvStream& stream, OvRenderData* data)
{
  if (data == nullptr)
    return;
  if (OvFoundation::OvK3Stream* k3 = dynamic_cast<OvFoundation::OvK3Stream*>(&stream)) {
    // Two lists are needed: getSubGraphicsObjects appends to `all` while the loop walks `held`.
    // `held` may contain nulls, from empty slots or codes without geometry; `all` receives the
    // direct objects that exist and what lies below them.
    std::vector<const OvGraphicsObject*> held;
    held.push_back(data->mPrimitive.get());
    for (const OvGraphicsObjectPointer<OvShader>& shader : data->mSharedShaders)
      held.push_back(shader.get());
    for (const auto& set : data->mSets)
      for (const OvGraphicsObjectPointer<OvPolygonBuffer>& buffer : set)
        held.push_back(buffer.get());
    held.push_back(data->mTexture.get());
    std::vector<const OvGraphicsObject*> all;
    for (const OvGraphicsObject* object : held)
      if (object != nullptr) {
        all.push_back(object);
        object->getSubGraphicsObjects(all, true);
      }
    for (const OvGraphicsObject* object : all)
      k3->forgetObject(object);
  }
  delete data;
}

// The place in the set is the code's offset from the start index, so buffers must be pushed in
// code order, with null for a code that has none. A set beyond the count is ignored and the buffer
// is not taken.
void OvFont::OvRenderData::pushPolygonBuffer(OvPolygonBuffer* buffer, unsigned set)
{
  if (set >= mSets.size())
    return;
  mSets[set].emplace_back(buffer);
}

void OvFont::OvRenderData::setTexture(OvTexture* texture)
{
  mTexture.reset(texture);
}

void OvFont::OvRenderData::setPrimitive(OvPrimitive* primitive)
{
  if (primitive == mPrimitive || primitive == nullptr)
    return;
  // The new primitive is held before anything changes, and the old one stays in place until the
  // assignment.
  OvGraphicsObjectPointer<OvPrimitive> held(primitive);
  primitive->setConnectToBuffersSignal(false);
  mPrimitive = std::move(held);
}

// Stops at the first problem and describes it in `problem`, which is left untouched when the data
// is consistent. It compares counts and indices between the parts, so it has to run after all of
// them are read.
bool OvFont::OvRenderData::check(std::string& problem) const
{
  // With 95 codes and 2 sets, 190 glyph records pass and 191 fail. Data without any set may still
  // hold one record per code.
  const uint64_t nbCodes = mParameter.getNbCodes();
  // One record per code and set at most (the outlined loader keeps one per set).
  if (mGlyphs.size() > nbCodes * std::max<size_t>(1, mSets.size())) {
    problem = "more glyph records than codes";
    return false;
  }
  const OvVertexBuffer* vertices = mPrimitive->getNbVertexBuffers() > 0 ? mPrimitive->getVertexBuffer(0) : nullptr;
  const OvIndexBuffer* indices = mPrimitive->getIndexBuffer();
  // Missing buffers count as empty: without vertices any index fails, and without indices any
  // polygon range that is not empty fails.
  const uint64_t nbVertices = vertices != nullptr ? vertices->getNbVertices() : 0;
  const uint64_t nbIndices = indices != nullptr ? indices->getNbIndices() : 0;
  for (uint32_t i = 0; i < nbIndices; ++i)
    if (indices->getIndex(i) >= nbVertices) {
      problem = "an index beyond the vertices";
      return false;
    }
  // The readers keep one entry more than there are codes, so that an oversized set is still
  // visible here instead of being cut silently.
  for (const auto& set : mSets) {
    if (set.size() > nbCodes) {
      problem = "more polygon buffers than codes";
      return false;
    }
    // The sum is made in 64 bits, so a start near the 32-bit limit cannot wrap round to a small
    // value and pass. With 100 indices, a range of 12 from 88 passes and one from 90 fails. Null
    // buffers have no range to test.
    for (const OvGraphicsObjectPointer<OvPolygonBuffer>& buffer : set)
      for (const OvPolygonIndexRange& range :
           buffer != nullptr ? buffer->getPolygonIndexRanges() : std::vector<OvPolygonIndexRange>())
        if (uint64_t(range.getStartIndex()) + range.getNbIndices() > nbIndices) {
          problem = "a polygon buffer beyond the indices";
          return false;
        }
  }
  return true;
}

// The fields go out in the order in which read asks for them. The parameter and the number of sets
// come before the arrays because the reader derives its limits and slots from them.
void OvFont::OvRenderData::write(OvFoundation::OvStream& stream) const
{
  stream.beginField("parameter");
  stream << mParameter;
  stream.endField();
  stream.beginField("glyphs");
  stream.beginArray();
  for (const OvGlyph& glyph : mGlyphs) {
    stream << glyph;
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.beginField("nbSets");
  stream << uint32_t(mSets.size());
  stream.endField();
  stream.beginField("polygonBuffers");
  stream.beginArray();
  for (const auto& set : mSets) {
    stream.beginArray();
    for (const OvGraphicsObjectPointer<OvPolygonBuffer>& buffer : set) {
      stream.writeObject(buffer.get());
      stream.writeElementSeparator();
    }
    stream.endArray();
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.beginField("shader");
  stream.beginArray();
  // Runs over the sets, not the shaders, so the array has one entry per set and a shader's place
  // tells its set.
  for (size_t i = 0; i < mSets.size(); ++i) {
    stream.writeObject(i < mSharedShaders.size() ? mSharedShaders[i].get() : nullptr);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.beginField("primitive");
  // Each glyph's polygon buffer is chosen when it is drawn.
  mPrimitive->setPolygonBuffer(nullptr);
  stream.writeObject(mPrimitive.get());
  stream.endField();
  stream.beginField("textures");
  stream.beginArray();
  stream.writeObject(mTexture.get());
  stream.writeElementSeparator();
  stream.endArray();
  stream.endField();
  stream.beginField("mapGlyphTexture");
  stream.beginArray();
  // One zero per code, beside a texture array with a single entry. The reader consumes these
  // numbers without keeping them.
  for (uint64_t i = 0; i < mParameter.getNbCodes(); ++i) {
    stream << uint32_t(0);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
}

// A missing field leaves its part as it was. Glyphs and polygon buffers are appended, so the data
// should be new when this is called; the caller runs check() if it needs the parts to agree.
void OvFont::OvRenderData::read(OvFoundation::OvStream& stream, unsigned char version)
{
  if (stream.readField("parameter")) {
    stream >> mParameter;
    stream.endField();
  }
  const uint64_t nbCodes = mParameter.getNbCodes();
  if (stream.readField("glyphs")) {
    // The number of sets is not known yet at this field, so the limit uses the largest one: 95
    // codes allow 95 * 16 = 1520 records and 1521 are kept. Later ones are read and dropped, which
    // keeps the stream in step.
    readArrayElements(stream, [&] {
      OvGlyph glyph;
      stream >> glyph;
      // One record past the most a sound record holds is kept, for check() to see.
      if (mGlyphs.size() <= nbCodes * cMaxNbSets)
        mGlyphs.push_back(glyph);
    });
    stream.endField();
  }
  // Data without this field has one set. A stored 0 gives no set at all, and the buffers and
  // shaders that follow are then dropped.
  uint32_t nbSets = 1;
  if (stream.readField("nbSets")) {
    stream >> nbSets;
    stream.endField();
  }
  setNbSets(std::min<uint32_t>(nbSets, cMaxNbSets));
  if (stream.readField("polygonBuffers")) {
    // Counts the arrays met, not the sets kept: an empty array still uses up its set, and arrays
    // beyond the last set are read through and their buffers dropped.
    unsigned set = 0;
    readArrayElements(stream, [&] {
      readArrayElements(stream, [&] {
        Detail::OvReadObject read;
        OvPolygonBuffer* buffer = readObjectAs<OvPolygonBuffer>(stream, read);
        // A null entry keeps the place of a code without geometry.
        if (set < mSets.size() && mSets[set].size() <= nbCodes)
          pushPolygonBuffer(buffer, set);
        else
          dropObject(stream, read);
      });
      ++set;
    });
    stream.endField();
  }
  if (stream.readField("shader")) {
    // Advances for null entries too, so that later shaders stay with their own set.
    unsigned set = 0;
    readArrayElements(stream, [&] {
      Detail::OvReadObject read;
      OvShader* shader = readObjectAs<OvShader>(stream, read);
      if (set < mSharedShaders.size() && mSharedShaders[set] == nullptr)
        setSharedShader(shader, set);
      else
        dropObject(stream, read);
      ++set;
    });
    stream.endField();
  }
  // A null or an object of another class leaves the primitive made by the constructor in place.
  if (stream.readField("primitive")) {
    if (OvPrimitive* primitive = readObjectAs<OvPrimitive>(stream))
      setPrimitive(primitive);
    stream.endField();
  }
  // Earlier versions are not asked for a texture, so the data keeps the one it has, if any.
  if (version >= 2) {
    if (stream.readField("textures")) {
      readArrayElements(stream, [&] {
        Detail::OvReadObject read;
        OvTexture* texture = readObjectAs<OvTexture>(stream, read);
        // The first texture of the array is kept; the render data has room for one.
        if (texture != nullptr && mTexture == nullptr)
          setTexture(texture);
        else
          dropObject(stream, read);
      });
      stream.endField();
    }
    if (stream.readField("mapGlyphTexture")) {
      readArrayElements(stream, [&] {
        uint32_t index = 0;
        stream >> index;
      });
      stream.endField();
    }
  }
}

// --- font ------------------------------------------------------------------------------------

OvFont::OvFont()
  : mTextScale(1.0f)
  , mTextJustification(0.5f)
  , mLineSpacing(1.1f)
{
}

// The manager is told while the font still has its format and render data. Shaders and decorations
// go next, the format last. Without a manager the font just gives back its reference on the render
// data.
OvFont::~OvFont()
{
  if (OvFontManager::exists())
    OvFontManager::get().fontDestroyed(this);
  else
    setRenderData(nullptr);
  releaseShaders();
  // Popped one by one, so the decorations are released from last to first.
  while (!mDecorations.empty()) {
    mDecorations.pop_back();
  }
  // A format ends with its last holder.
  mFontFormat = nullptr;
}

// The font has no format, render data or shaders yet; its queries give empty results until the
// manager or a read fills it. Stream-made fonts come from here too.
OvFont* OvFont::create()
{
  OvFont* font = new OvFont;
  OvGraphicsObjectManager::createObjectInfo(*font);
  return font;
}

OvFont* OvFont::create(OvFontFormat& format, const OvFontParameter& parameter)
{
  return create(OvFoundation::OvURL(), format, parameter);
}

// Null when there is no manager or it cannot supply the render data; the half-made font is then
// destroyed. Format and URL are set first because getFont receives them only through the font.
OvFont* OvFont::create(const OvFoundation::OvURL& url, OvFontFormat& format, const OvFontParameter& parameter)
{
  OvFont* font = create();
  font->mFontFormat = OvFoundation::OvRCPointer<OvFontFormat>(&format);
  if (!url.isEmpty())
    font->setURL(url);
  if (!OvFontManager::exists() || !OvFontManager::get().getFont(font, parameter)) {
    font->destroy(true);
    return nullptr;
  }
  font->duplicateShaders(true);
  return font;
}

// A null decoration is skipped by insertDecoration, so the result is then a plain font.
OvFont* OvFont::create(OvFontFormat& format, const OvFontParameter& parameter, OvFontDecoration* decoration)
{
  return create(format, parameter, std::vector<OvFontDecoration*>{decoration});
}

// Each decoration goes in at the current end, so the list keeps the order of the argument. When
// the font cannot be made, no decoration is referenced.
OvFont* OvFont::create(OvFontFormat& format, const OvFontParameter& parameter,
                       const std::vector<OvFontDecoration*>& decorations)
{
  OvFont* font = create(format, parameter);
  if (font != nullptr)
    for (OvFontDecoration* decoration : decorations)
      font->insertDecoration(decoration, font->getNbDecorations());
  return font;
}

// An index past the end appends: index 10 in a list of 2 inserts at place 2.
void OvFont::insertDecoration(OvFontDecoration* decoration, unsigned index)
{
  if (decoration == nullptr)
    return;
  mDecorations.insert(mDecorations.begin() + std::min<size_t>(index, mDecorations.size()),
                      OvGraphicsObjectPointer<OvFontDecoration>(decoration));
}

void OvFont::removeDecoration(unsigned index)
{
  if (index >= mDecorations.size())
    return;
  // Out of the list before it goes.
  const OvGraphicsObjectPointer<OvFontDecoration> decoration = std::move(mDecorations[index]);
  mDecorations.erase(mDecorations.begin() + index);
}

// Lists the font's own shaders and decorations. The objects of the render data are left out, as
// they can belong to several fonts.
void OvFont::getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const
{
  const auto push = [&](const OvGraphicsObject* object) {
    if (object == nullptr)
      return;
    objects.push_back(object);
    if (recursive)
      object->getSubGraphicsObjects(objects, true);
  };
  for (const OvGraphicsObjectPointer<OvShader>& shader : mShaders)
    push(shader.get());
  for (const OvGraphicsObjectPointer<OvFontDecoration>& decoration : mDecorations) {
    push(decoration.get());
    if (decoration != nullptr && recursive)
      push(decoration->getShader());
  }
}

// The type pointer is null while the class is not registered; the cast then gives null instead of
// reading it.
OvFont* OvFont::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvFont*>(object) : nullptr;
}

// The record's place is the code minus the start index: with a range from 32, code 65 reads record
// 33. Codes outside the range, or past the records present, give the empty glyph. Any records
// beyond the first one per code are not reachable here.
const OvFont::OvGlyph& OvFont::getGlyph(uint32_t code) const
{
  if (mRenderData == nullptr)
    return msEmptyGlyph;
  const OvFontParameter& p = mRenderData->mParameter;
  if (code < p.mStartIndex || code > p.mEndIndex)
    return msEmptyGlyph;
  const uint64_t position = uint64_t(code) - p.mStartIndex;
  if (position >= mRenderData->mGlyphs.size())
    return msEmptyGlyph;
  return mRenderData->mGlyphs[size_t(position)];
}

// Without render data this refers to one default parameter common to all fonts. Otherwise the
// reference points into the render data and lasts no longer than it does.
const OvFont::OvFontParameter& OvFont::getParameter() const
{
  static const OvFontParameter defaultParameter;
  return mRenderData != nullptr ? mRenderData->mParameter : defaultParameter;
}

unsigned OvFont::getNbSets() const
{
  return mRenderData != nullptr ? unsigned(mRenderData->mSets.size()) : 0u;
}

// Null has several meanings: no render data, no such set, a code out of range, or a code without
// geometry. Callers must test the result even for a code within the range.
const OvPolygonBuffer* OvFont::getPolygonBuffer(uint32_t code, unsigned set) const
{
  if (mRenderData == nullptr || set >= mRenderData->mSets.size())
    return nullptr;
  const OvFontParameter& p = mRenderData->mParameter;
  if (code < p.mStartIndex || code > p.mEndIndex)
    return nullptr;
  const uint64_t position = uint64_t(code) - p.mStartIndex;
  const auto& buffers = mRenderData->mSets[set];
  return position < buffers.size() ? buffers[size_t(position)].get() : nullptr;
}

const OvPrimitive* OvFont::getPrimitive() const
{
  return mRenderData != nullptr ? mRenderData->mPrimitive.get() : nullptr;
}

const OvVertexBuffer* OvFont::getVertexBuffer() const
{
  const OvPrimitive* primitive = getPrimitive();
  return primitive != nullptr && primitive->getNbVertexBuffers() > 0 ? primitive->getVertexBuffer(0) : nullptr;
}

const OvIndexBuffer* OvFont::getIndexBuffer() const
{
  const OvPrimitive* primitive = getPrimitive();
  return primitive != nullptr ? primitive->getIndexBuffer() : nullptr;
}

const OvTexture* OvFont::getTexture() const
{
  return mRenderData != nullptr ? mRenderData->mTexture.get() : nullptr;
}

// Does nothing for null, for the present format, without render data or without a manager. When
// the manager cannot supply the new format, the old one comes back and the font is unchanged in
// format and shaders.
void OvFont::setFontFormat(OvFontFormat* format)
{
  if (format == nullptr || format == mFontFormat.editPointer() || mRenderData == nullptr || !OvFontManager::exists())
    return;
  OvFoundation::OvRCPointer<OvFontFormat> old = std::move(mFontFormat);
  // The new format is held while the manager looks for it, so that a format with no other
  // holder survives the call.
  mFontFormat = OvFoundation::OvRCPointer<OvFontFormat>(format);
  // A copy, not a reference: the manager may replace the render data that holds the parameter
  // while it runs.
  const OvFontParameter parameter = mRenderData->mParameter;
  if (!OvFontManager::get().getFont(this, parameter)) {
    mFontFormat = std::move(old);
    return;
  }
  if (old != nullptr) {
    // A count of 1 means that `old` is the last holder. The cache entry has to go before that
    // reference is given back, because the format ends with it.
    if (old->getNbReferences() <= 1)
      OvFontManager::get().removeFontFormatFromCache(old.getPointer());
    old = nullptr;
  }
  // False keeps the materials of the font's present shaders, so its colours survive the change of
  // format.
  duplicateShaders(false);
}

// Slots are not created here: duplicateShaders or a version 0 read sets their number, and a set
// beyond it is ignored.
void OvFont::setShader(OvShader* shader, unsigned set)
{
  if (set >= mShaders.size() || mShaders[set].get() == shader)
    return;
  mShaders[set].reset(shader);
}

const OvShader* OvFont::getSharedShader(unsigned set) const
{
  return mRenderData != nullptr && set < mRenderData->mSharedShaders.size() ? mRenderData->mSharedShaders[set].get()
                                                                            : nullptr;
}

// Changes the slot for every font on this render data. Their own shaders follow only when
// duplicateShaders runs again.
void OvFont::setSharedShader(OvShader* shader, unsigned set)
{
  if (mRenderData != nullptr)
    mRenderData->setSharedShader(shader, set);
}

void OvFont::releaseShaders()
{
  while (!mShaders.empty()) {
    mShaders.pop_back();
  }
}

// Brings the font's shaders in line with the shared ones, one per set, and must run again when the
// render data changes. A set without a shared shader ends with null. Own shaders share the texture
// units and copy the alpha and blend settings; the material is a clone, made for new shaders or on
// request.
void OvFont::duplicateShaders(bool copyMaterials)
{
  const size_t nbSets = mRenderData != nullptr ? mRenderData->mSets.size() : 0;
  while (mShaders.size() > nbSets) {
    mShaders.pop_back();
  }
  mShaders.resize(nbSets, nullptr);
  for (size_t set = 0; set < nbSets; ++set) {
    OvShader* shared = set < mRenderData->mSharedShaders.size() ? mRenderData->mSharedShaders[set].get() : nullptr;
    // A font never draws with a shared shader itself: its material would colour every font of
    // the render data.
    if (shared == nullptr || mRenderData->isSharedShader(mShaders[set].get())) {
      // Covers two cases: without a shared shader the slot stays null; when the slot held a shared
      // shader, a new one of the font's own is made just below.
      mShaders[set] = nullptr;
      if (shared == nullptr)
        continue;
    }
    // A new shader has no material from the shared one yet, so it gets a clone even when
    // `copyMaterials` is false.
    bool isNew = false;
    if (mShaders[set] == nullptr) {
      mShaders[set].reset(OvShader::create());
      isNew = true;
    }
    OvShader& own = *mShaders[set];
    // The units are the shared shader's own objects, not copies.
    const unsigned nbUnits = shared->getNbTextureUnitStates();
    // Units in place are replaced where they differ and missing ones are added. If the shared
    // shader has 3 units and the font's has 1, unit 0 is compared and units 1 and 2 are added; in
    // the opposite case the loop below removes two from the end.
    for (unsigned unit = 0; unit < nbUnits; ++unit) {
      OvTextureUnitState* state = shared->editTextureUnitState(unit);
      if (unit < own.getNbTextureUnitStates()) {
        if (own.getTextureUnitState(unit) != state)
          own.setTextureUnitState(state, unit);
      } else {
        own.insertTextureUnitState(state, 0xFFFFFFFFu);
      }
    }
    while (own.getNbTextureUnitStates() > nbUnits)
      own.removeTextureUnitState(own.getNbTextureUnitStates() - 1, true);
    if (isNew || copyMaterials) {
      const OvMaterial* material = shared->getMaterial();
      // Cloned, so that changing this font's colour leaves the shared shader and the other fonts
      // alone.
      own.setMaterial(material != nullptr ? dynamic_cast<OvMaterial*>(material->clone()) : nullptr);
    }
    own.setAlphaFunctionActivation(shared->getAlphaFunctionActivation());
    own.setAlphaFunction(shared->getAlphaFunction());
    own.setBlendFunctionActivation(shared->getBlendFunctionActivation());
    own.setBlendFunction(shared->getBlendFunction());
  }
}

// Changes the reference only. Unlike setFontFormat it does not ask the manager for render data, so
// the caller has to do that next.
void OvFont::changeFontFormat(OvFontFormat* format)
{
  if (format == mFontFormat.editPointer())
    return;
  mFontFormat = OvFoundation::OvRCPointer<OvFontFormat>(format);
}

// The font's shaders are not touched: they may still match the previous data until
// duplicateShaders runs.
void OvFont::setRenderData(OvRenderData* data)
{
  if (data == mRenderData.editPointer())
    return;
  mRenderData = OvFoundation::OvRCPointer<OvRenderData>(data);
}

// This and the following setters fill the render data, so the change reaches every font that
// shares it. Without render data they do nothing. Glyphs must come in code order from the start
// index, since getGlyph finds them by place.
void OvFont::pushGlyph(const OvGlyph& glyph)
{
  if (mRenderData != nullptr)
    mRenderData->mGlyphs.push_back(glyph);
}

void OvFont::pushPolygonBuffer(OvPolygonBuffer* buffer, unsigned set)
{
  if (mRenderData != nullptr)
    mRenderData->pushPolygonBuffer(buffer, set);
}

void OvFont::setNbSets(unsigned nbSets)
{
  if (mRenderData != nullptr)
    mRenderData->setNbSets(nbSets);
}

void OvFont::setTexture(OvTexture* texture)
{
  if (mRenderData != nullptr)
    mRenderData->setTexture(texture);
}

void OvFont::setVertexBuffer(OvVertexBuffer* buffer)
{
  if (mRenderData != nullptr)
    mRenderData->mPrimitive->setVertexBuffer(buffer);
}

void OvFont::setIndexBuffer(OvIndexBuffer* buffer)
{
  if (mRenderData != nullptr)
    mRenderData->mPrimitive->setIndexBuffer(buffer);
}

// Of the render data only the parameter is stored; a reader gets the rest from the manager with
// the format. The field order is that of readFormatAndShaders followed by readLayout.
OvFoundation::OvStream& OvFont::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("format");
  stream.writeObject(mFontFormat.getPointer());
  stream.endField();
  stream.beginField("parameter");
  stream << getParameter();
  stream.endField();
  writeShaders(stream);
  stream.beginField("textOrigin");
  stream.writeBeginVectorType();
  stream << mTextOrigin.x;
  stream.writeSeparator();
  stream << mTextOrigin.y;
  stream.writeSeparator();
  stream << mTextOrigin.z;
  stream.writeEndVectorType();
  stream.endField();
  stream.beginField("textScale");
  stream << mTextScale;
  stream.endField();
  stream.beginField("fontDecorations");
  stream.beginArray();
  for (const OvGraphicsObjectPointer<OvFontDecoration>& decoration : mDecorations) {
    stream.writeObject(decoration.get());
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.beginField("textJustification");
  stream << mTextJustification;
  stream.endField();
  stream.beginField("lineSpacing");
  stream << mLineSpacing;
  stream.endField();
  return stream;
}

void OvFont::writeShaders(OvFoundation::OvStream& stream) const
{
  // The texture units belong to the shared shaders and are not stored with the font: they are
  // taken off while the shaders are written and put back as they were.
  std::vector<std::pair<OvShader*, std::vector<OvTextureUnitState*>>> taken;
  stream.beginField("shader");
  stream.beginArray();
  for (const OvGraphicsObjectPointer<OvShader>& held : mShaders) {
    OvShader* shader = held.get();
    if (shader != nullptr && shader->getNbTextureUnitStates() > 0) {
      // Taking index 0 each time collects the units in their original order. A shader held by two
      // sets is recorded once, as it has no units left the second time.
      std::vector<OvTextureUnitState*> units;
      while (shader->getNbTextureUnitStates() > 0)
        units.push_back(shader->removeTextureUnitState(0, false));
      taken.emplace_back(shader, std::move(units));
    }
    stream.writeObject(shader);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  // Done after the whole array, so that a shader met twice is without units both times.
  for (auto& entry : taken)
    for (OvTextureUnitState* unit : entry.second)
      entry.first->insertTextureUnitState(unit, 0xFFFFFFFFu);
}

OvFoundation::OvStream& OvFont::read(OvFoundation::OvStream& stream)
{
  // A damaged file may nest, among the objects this read drops, a text that names this very
  // font: ending that text gives back its reference, which must not end the font being read.
  const OvFoundation::OvRCPointer<const OvFont> self(this);
  // The version chooses the layout of the first part: version 0 holds glyph data, later ones a
  // format and a parameter. The text layout fields follow in both cases.
  const uint8_t version = stream.readTypeVersion(*msType);
  if (version == 0)
    readLegacyGlyphData(stream);
  else
    readFormatAndShaders(stream);
  readLayout(stream, version);
  return stream;
}

// Builds the render data from the font's own record, without format or manager. The data stays a
// plain pointer until the check at the end, so that damaged data can be discarded whole before the
// font refers to it.
void OvFont::readLegacyGlyphData(OvFoundation::OvStream& stream)
{
  OvRenderData* data = new OvRenderData;
  uint32_t nbSets = 1;
  if (stream.readField("startIndex")) {
    stream >> data->mParameter.mStartIndex;
    stream.endField();
  }
  if (stream.readField("endIndex")) {
    stream >> data->mParameter.mEndIndex;
    stream.endField();
  }
  if (stream.readField("nbSets")) {
    stream >> nbSets;
    stream.endField();
  }
  data->setNbSets(std::min<uint32_t>(nbSets, cMaxNbSets));
  // One shader per set, the font's own: the render data has no shared ones.
  while (mShaders.size() > data->mSets.size()) {
    mShaders.pop_back();
  }
  mShaders.resize(data->mSets.size(), nullptr);
  const uint64_t nbCodes = data->mParameter.getNbCodes();
  if (stream.readField("glyphs")) {
    readArrayElements(stream, [&] {
      OvGlyph glyph;
      operatorRead0(stream, glyph);
      // At most one record per code, plus one so that check() notices an excess when there is a
      // single set.
      if (data->mGlyphs.size() <= nbCodes)
        data->mGlyphs.push_back(glyph);
    });
    stream.endField();
  }
  // The two field names repeat for each set, buffers then shader, so the fields have to be read
  // inside this loop.
  for (unsigned set = 0; set < data->mSets.size(); ++set) {
    if (stream.readField("polygonBuffers")) {
      readArrayElements(stream, [&] {
        Detail::OvReadObject read;
        OvPolygonBuffer* buffer = readObjectAs<OvPolygonBuffer>(stream, read);
        if (data->mSets[set].size() <= nbCodes)
          data->pushPolygonBuffer(buffer, set);
        else
          dropObject(stream, read);
      });
      stream.endField();
    }
    if (stream.readField("shader")) {
      Detail::OvReadObject read;
      OvShader* shader = readObjectAs<OvShader>(stream, read);
      // Goes to the font's own slot, which must be empty: a shader the font already has is kept
      // and the one read is dropped.
      if (shader != nullptr && mShaders[set] == nullptr)
        setShader(shader, set);
      else
        dropObject(stream, read);
      stream.endField();
    }
  }
  if (stream.readField("primitive")) {
    if (OvPrimitive* primitive = readObjectAs<OvPrimitive>(stream))
      data->setPrimitive(primitive);
    stream.endField();
  }
  std::string problem;
  if (!data->check(problem)) {
    OvFoundation::OvException::create("OvFont::read : The glyph data of the font is damaged (" + problem +
                                      "). It is not used.");
    OvRenderData::discardRead(stream, data);
    // The font goes on with empty data, not null, so reading continues and its glyph queries give
    // the empty glyph.
    data = new OvRenderData;
  }
  setRenderData(data);
}

void OvFont::readFormatAndShaders(OvFoundation::OvStream& stream)
{
  if (stream.readField("format")) {
    OvFontFormat* format = dynamic_cast<OvFontFormat*>(stream.createObject(&OvFontFormat::getType()));
    // A missing or foreign object leaves the format the font already has.
    if (format != nullptr)
      changeFontFormat(format);
    stream.endField();
  }
  OvFontParameter parameter;
  if (stream.readField("parameter")) {
    stream >> parameter;
    stream.endField();
  }
  // A range read from a file is built glyph by glyph: it is cut to the codes of one plane.
  if (parameter.getNbCodes() > cMaxReadCodes) {
    OvFoundation::OvException::create("OvFont::read : The glyph range of the font is larger than 65536 codes; it is "
                                      "cut to the first 65536.");
    // A range from 32 to 100000 has 99969 codes and ends at 32 + 65535 = 65567 after the cut. The
    // sum cannot overflow, because it stays below the end it replaces.
    parameter.mEndIndex = parameter.mStartIndex + (cMaxReadCodes - 1);
  }
  if (parameter.mNbSubdivisions > cMaxReadSubdivisions) {
    OvFoundation::OvException::create("OvFont::read : The font samples its curves with more than 64 points; it "
                                      "samples them with 64.");
    parameter.mNbSubdivisions = cMaxReadSubdivisions;
  }
  // Has to come before the shaders are read: they are accepted or dropped by comparison with the
  // shared shaders of this render data.
  if (mFontFormat != nullptr && OvFontManager::exists())
    OvFontManager::get().getFont(this, parameter);
  if (stream.readField("shader")) {
    // Appended after the shaders the font has; duplicateShaders then drops the entries beyond
    // the sets and those of sets without a shared shader. Such an entry is not kept here: an
    // object made by this read and ended at once must be forgotten by the stream.
    readArrayElements(stream, [&] {
      Detail::OvReadObject read;
      OvShader* shader = readObjectAs<OvShader>(stream, read);
      // The size before the entry is added is the set it will belong to. A dropped entry still
      // adds null, so the next shader lands in the right set.
      const OvShader* shared = getSharedShader(unsigned(mShaders.size()));
      if (shader != nullptr && shared != nullptr && !mRenderData->isSharedShader(shader)) {
        mShaders.emplace_back(shader);
      } else {
        dropObject(stream, read);
        mShaders.push_back(nullptr);
      }
    });
    stream.endField();
    // Gives the shaders just read the texture units that are not stored with them, keeps their
    // materials, and makes shaders for null entries whose set has a shared one.
    duplicateShaders(false);
  }
}

void OvFont::readLayout(OvFoundation::OvStream& stream, uint8_t version)
{
  if (stream.readField("textOrigin")) {
    // Read into a copy, so the origin changes only once all three parts are through; when the
    // vector does not open, the old value stays.
    OvFoundation::OvVec3<float> origin = mTextOrigin;
    if (stream.readBeginVectorType()) {
      stream >> origin.x;
      stream.readSeparator();
      stream >> origin.y;
      stream.readSeparator();
      stream >> origin.z;
      stream.readEndVectorType();
      mTextOrigin = origin;
    }
    stream.endField();
  }
  if (stream.readField("textScale")) {
    stream >> mTextScale;
    stream.endField();
  }
  if (stream.readField("fontDecorations")) {
    // A present field replaces the whole list, even when its array is empty. Without the field the
    // decorations stay.
    while (!mDecorations.empty()) {
      mDecorations.pop_back();
    }
    readArrayElements(stream, [&] {
      // Null entries and objects of other classes are skipped; the rest keep their order.
      if (OvFontDecoration* decoration = readObjectAs<OvFontDecoration>(stream))
        insertDecoration(decoration, getNbDecorations());
    });
    stream.endField();
  }
  // Versions 0 and 1 do not have these two fields, so a new font keeps the constructor's 0.5 and
  // 1.1.
  if (version > 1) {
    if (stream.readField("textJustification")) {
      stream >> mTextJustification;
      stream.endField();
    }
    if (stream.readField("lineSpacing")) {
      stream >> mLineSpacing;
      stream.endField();
    }
  }
}

OV_CLASS_DEFINITION(OvFont, "OvFont", OvGraphicsObject, 2)
{
  OvFoundation::OvType& type = block.getType();
  type.setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return OvFont::create(); });
  // The casts pick one overload each, since the address of `create` alone would be ambiguous.
  typedef OvFont* (*OvCreateUrl)(const OvFoundation::OvURL&, OvFontFormat&, const OvFontParameter&);
  typedef OvFont* (*OvCreateTwo)(OvFontFormat&, const OvFontParameter&);
  block.constructor("create", static_cast<OvCreateUrl>(&OvFont::create));
  block.constructor("create", static_cast<OvCreateTwo>(&OvFont::create));
  typedef OvFont* (*OvCreateOne)(OvFontFormat&, const OvFontParameter&, OvFontDecoration*);
  typedef OvFont* (*OvCreateMany)(OvFontFormat&, const OvFontParameter&, const std::vector<OvFontDecoration*>&);
  block.constructor("create", static_cast<OvCreateOne>(&OvFont::create));
  block.constructor("create", static_cast<OvCreateMany>(&OvFont::create));
}

} // namespace OvGraphics
