/*
 * Draws a text through the graphics device: for each font slot the decorations come first, then
 * all the glyphs as one batch of triangles. The first drawText builds the batches of both slots
 * and stores them in the text, and later draws reuse them while mBatchPrimitivesBuilt stays set. A
 * single scratch transform, created by initialize, carries the matrix of every draw; without it or
 * without a device, drawText returns at once.
 */
#include "FontPackage/OvTextSection.h"

#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontDecoration.h"
#include "FontPackage/OvText.h"
#include "FontPackage/Src/OvGlyphCodes.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace OvGraphics {

namespace {

using Matrix = OvFoundation::OvMat4<double>;

// a × b; a factor flagged as identity gives the other one.
Matrix product(const Matrix& a, const Matrix& b)
{
  if (a.isIdentity())
    return b;
  if (b.isIdentity())
    return a;
  return a * b;
}

// An empty batch primitive; unreferenced: the caller holds it.
OvPrimitive* createBatchPrimitive()
{
  OvPrimitive* primitive = OvPrimitive::create();
  // Each vertex is four floats, position x and y then texture u and v, the layout
  // buildTextBatchPrimitive fills. Both buffers start empty and grow glyph by glyph.
  primitive->setVertexBuffer(OvVertexBuffer::create(OvVertexFormat::create("P2fT02f"), 0, true));
  primitive->setIndexBuffer(OvIndexBuffer::create(OvFoundation::UInt, 0, true));
  primitive->setPolygonBuffer(OvPolygonBuffer::create());
  return primitive;
}

} // namespace

OvTextSection::~OvTextSection()
{
  setScratchTransform(nullptr);
}

OvTextSection::OvTextSection(const OvTextSection& other)
  : OvGraphicsDeviceSection(other)
{
  // The copy holds the same transform object as its source, not one of its own.
  setScratchTransform(other.mTransform.get());
}

OvTextSection& OvTextSection::operator=(const OvTextSection& other)
{
  if (this != &other) {
    OvGraphicsDeviceSection::operator=(other);
    setScratchTransform(other.mTransform.get());
  }
  return *this;
}

void OvTextSection::setScratchTransform(OvTransform* transform)
{
  mTransform.reset(transform);
}

void OvTextSection::initialize()
{
  if (mTransform == nullptr) {
    OvTransform* transform = OvTransform::create();
    transform->setName("TextSection::transform");
    setScratchTransform(transform);
  }
  OvGraphicsDeviceSection::initialize();
}

void OvTextSection::finalize()
{
  setScratchTransform(nullptr);
  OvGraphicsDeviceSection::finalize();
}

void OvTextSection::buildTextBatchPrimitive(const OvText& text, unsigned slot)
{
  const OvFont* font = text.getFont(slot);
  // Returning here leaves the slot without a new batch, and drawText then draws no glyphs for a
  // slot whose batch is null.
  if (font == nullptr || font->getPrimitive() == nullptr || font->getShader(0) == nullptr)
    return;
  const OvVertexBuffer* fontVertices = font->getVertexBuffer();
  const OvIndexBuffer* fontIndices = font->getIndexBuffer();
  if (fontVertices == nullptr || fontIndices == nullptr || fontVertices->getNbAttributes() < 2)
    return;
  const OvAttributeArray* positions = fontVertices->getAttributeArray(0);
  const OvAttributeArray* texCoords = fontVertices->getAttributeArray(1);
  const OvFont::OvFontParameter& parameter = font->getParameter();
  const std::string& string = text.getText();
  const OvFoundation::OvVec3<double>& size = text.getSize();
  const double justification = font->getTextJustification();
  const double scale = font->getTextScale();
  const double spacing = font->getLineSpacing();
  unsigned line = 0;
  // The pen moves in font units, hence the division by the scale that drawText multiplies back in.
  // With a width of 10, a line of 4, justification 0.5 and scale 0.5, the pen starts at 6, which
  // is drawn at 3. The floor keeps the start on a whole unit.
  double penX = std::floor((size[0] - text.getLineSize(0)[0]) * justification / scale);
  double penY = 0.0;
  OvGraphicsObjectPointer<OvPrimitive>& batch = text.mBatchPrimitives[slot];
  std::unordered_map<uint32_t, uint32_t> copied;
  Detail::OvGlyphCodeReader reader(string);
  uint32_t code = 0;
  while (reader.next(code)) {
    if (code == '\n') {
      ++line;
      penX = std::floor((size[0] - text.getLineSize(line)[0]) * justification / scale);
      // Lines go down, so the step is negative and ceil rounds it towards zero: a size of 12,
      // scale 0.5 and spacing 1.2 give -28.8, so the pen drops by 28.
      penY += std::ceil(-(size[1] / scale) * spacing);
      continue;
    }
    if (batch == nullptr)
      batch.reset(createBatchPrimitive());
    // A code outside the font's range has no glyph to copy, but the pen still advances for it
    // below.
    const OvPolygonBuffer* glyph =
        code >= parameter.mStartIndex && code <= parameter.mEndIndex ? font->getPolygonBuffer(code, 0) : nullptr;
    if (glyph != nullptr && glyph->getNbPolygonIndexRanges() > 0) {
      const OvPolygonIndexRange& range = glyph->getPolygonIndexRange(0);
      OvVertexBuffer* vertices = batch->editVertexBuffer(0);
      OvIndexBuffer* indices = batch->editIndexBuffer();
      // The map is valid for one glyph only: the same letter further on sits at another pen
      // position and needs vertices of its own.
      copied.clear();
      for (uint32_t i = range.getStartIndex(); i < range.getStartIndex() + range.getNbIndices(); ++i) {
        if (i >= fontIndices->getNbIndices())
          break;
        const uint32_t source = fontIndices->getIndex(i);
        if (source >= fontVertices->getNbVertices())
          continue;
        // Maps a font vertex to its copy in the batch, so corners shared by two triangles are
        // added once. If the batch holds 4 vertices and the glyph uses font indices 40 41 42 40 42
        // 43, vertices 4 to 7 are added and the indices become 4 5 6 4 6 7.
        auto found = copied.find(source);
        if (found == copied.end()) {
          float vertex[4];
          std::memcpy(vertex, (*positions)[source], 2 * sizeof(float));
          std::memcpy(vertex + 2, (*texCoords)[source], 2 * sizeof(float));
          // The pen position is baked into the vertices, which lets the whole text be drawn with
          // one transform.
          vertex[0] += float(penX);
          vertex[1] += float(penY);
          vertices->addVertex(vertex);
          found = copied.emplace(source, vertices->getNbVertices() - 1).first;
        }
        indices->addIndex(found->second);
      }
    }
    penX += text.getGlyphHorizontalAdvance(code);
  }
  // A single range covers every index gathered, so the slot takes one draw call.
  if (batch != nullptr)
    batch->editPolygonBuffer()->insertPolygonIndexRange(
        OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, batch->getIndexBuffer()->getNbIndices()), 0xFFFFFFFFu);
}

void OvTextSection::drawText(const OvText& text)
{
  OvGraphicsDevice* device = editGraphicsDevice();
  if (device == nullptr || mTransform == nullptr)
    return;
  const OvFoundation::OvVec3<double>& size = text.getSize();
  const double W = size[0];
  const double H = size[1];
  const double Z = size[2];
  const OvTransform* previous = device->getTransform();
  // With no transform on the device, identity stands in as the parent, and it is also what the
  // device is left with afterwards.
  const OvTransform& parent = previous != nullptr ? *previous : OvTransform::getIdentity();
  auto drawWith = [&](const Matrix& matrix, const OvPrimitive& primitive) {
    mTransform->setMatrix(matrix);
    device->setTransform(*mTransform);
    device->setPrimitive(primitive);
    device->drawPrimitive();
  };
  // Slot 1 goes first, so slot 0 is drawn after it and lands over it.
  for (int slot = 1; slot >= 0; --slot) {
    const OvFont* font = text.getFont(unsigned(slot));
    if (font == nullptr)
      continue;
    const double scale = font->getTextScale();
    Matrix M = product(parent.getMatrix(), text.getFrame());
    const OvFoundation::OvVec3<float>& origin = font->getTextOrigin();
    if (!origin.isNull()) {
      Matrix shift;
      // The origin is a fraction of the text size: an origin of (0.5, 0.5, 0) with W 200 and H 40
      // moves the text by (-100, -20, 0).
      shift.setTranslation(OvFoundation::OvVec3<double>(-origin[0] * W, -origin[1] * H, -origin[2] * Z));
      M = product(M, shift);
    }
    if (font->getNbDecorations() > 0) {
      const double v = text.getVerticalOffset();
      const OvShader* defaultShader = nullptr;
      // The first shader found among the font's sets serves the decorations that have none of
      // their own; the library default comes last.
      for (unsigned set = 0; set < font->getNbSets() && defaultShader == nullptr; ++set)
        defaultShader = font->getShader(set);
      const double n = text.getNbLines();
      const double k = font->getLineSpacing();
      for (unsigned d = 0; d < font->getNbDecorations(); ++d) {
        const OvFontDecoration* decoration = font->getDecoration(d);
        if (decoration == nullptr)
          continue;
        const double lo = decoration->getXLeftOffset();
        const double hi = decoration->getXRightOffset();
        // C is the distance between the first and last line. With 3 lines, H 20, k 1.5, lo -0.25
        // and hi 0.25, C is 60, the height 60 + 20 + 10 = 90, and y0 is 15 - v - 80 = -65 - v.
        const double C = std::ceil((n - 1.0) * H * k);
        const double height = C + H + (hi - lo) * H;
        const double y0 = (lo + 1.0) * H - v - (C + H);
        const OvShader* shader = decoration->getShader() != nullptr ? decoration->getShader() : defaultShader;
        if (shader == nullptr)
          shader = OvShader::getDefault();
        if (shader != nullptr)
          shader->render(*device);
        const OvPrimitive* pieces[3] = {decoration->getLeftPrimitive(), decoration->getCenterPrimitive(),
                                        decoration->getRightPrimitive()};
        // The end pieces scale with the text height, and the centre alone stretches with the
        // width. With H 20, W 100, lo -0.25 and hi 0.25, the scales are 20, 110 and 20, and the
        // shifts -5, -5 and 105.
        const double xScale[3] = {H, W + (hi - lo) * H, H};
        const double xShift[3] = {H * lo, H * lo, H * hi + W};
        for (unsigned p = 0; p < 3; ++p) {
          if (pieces[p] == nullptr)
            continue;
          Matrix D;
          D(0, 0) = xScale[p];
          D(1, 1) = height;
          D(0, 3) = xShift[p] + 0.375;
          D(1, 3) = y0 + 0.375;
          drawWith(product(M, D), *pieces[p]);
        }
      }
    }
    // The scale joins the matrix only after the decorations, which are laid out in text units; the
    // glyph batches are in font units and need it.
    if (scale != 1.0) {
      Matrix S;
      S(0, 0) = scale;
      S(1, 1) = scale;
      S(2, 2) = scale;
      M = product(M, S);
    }
    // Both slots are built at once, whichever is being drawn, because one flag covers the two. The
    // flag is set even when a slot yields no batch, so an empty text is not rebuilt at each draw.
    if (!text.mBatchPrimitivesBuilt) {
      buildTextBatchPrimitive(text, 0);
      buildTextBatchPrimitive(text, 1);
      text.mBatchPrimitivesBuilt = true;
    }
    mTransform->setMatrix(M);
    device->setTransform(*mTransform);
    if (const OvPrimitive* batch = text.mBatchPrimitives[slot].get()) {
      device->setPrimitive(*batch);
      if (const OvShader* shader = font->getShader(0))
        shader->render(*device);
      device->drawPrimitive();
    }
    // The device gets the parent transform back, so neither the next slot nor the caller sees the
    // scratch one.
    device->setTransform(parent);
  }
}

} // namespace OvGraphics
