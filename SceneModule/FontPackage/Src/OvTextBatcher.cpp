#include "FontPackage/OvTextBatcher.h"

#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvText.h"
#include "FontPackage/Src/OvGlyphCodes.h"
#include "FieldPackage/OvField.h"
#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/Src/OvShaderLibrary.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvError.h"
#include "ResourcePackage/OvAttributeFormat.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace OvGraphics {

const uint16_t OvTextBatcher::cNoTextureID;
bool OvTextBatcher::msIsInitialize = false;
OvProgramState* OvTextBatcher::msProgramStateForText = nullptr;
OvProgramState* OvTextBatcher::msProgramStateForFrame = nullptr;
OvProgramState* OvTextBatcher::msProgramStateForAnchor = nullptr;
OvVertexFormat* OvTextBatcher::msTextVertexFormat = nullptr;
OvVertexFormat* OvTextBatcher::msFrameVertexFormat = nullptr;
OvVertexFormat* OvTextBatcher::msAnchorVertexFormat = nullptr;
OvVertexFormat* OvTextBatcher::msTextVertexFormatVTF = nullptr;
OvVertexFormat* OvTextBatcher::msFrameVertexFormatVTF = nullptr;
OvVertexFormat* OvTextBatcher::msAnchorVertexFormatVTF = nullptr;

namespace {

// The class state: msIsInitialize and the shared formats and programs change under
// gSharedMutex; gSharedMade is set once the formats and programs are in place (the first
// batcher or program getter after the start makes them).
std::mutex gSharedMutex;
std::atomic<bool> gSharedMade{false};

const char* const cSources[] = {"OvTextCommon.glsl",    "OvDepthUtil.glsl",     "OvText_defs.glsl",
                                "OvText_vp.glsl",       "OvText_fp.glsl",       "OvTextAnchor_defs.glsl",
                                "OvTextAnchor_vp.glsl", "OvTextAnchor_fp.glsl", "OvTextFrame_defs.glsl",
                                "OvTextFrame_vp.glsl",  "OvTextFrame_fp.glsl"};

// The data textures: anchor (RGB32F), five colours (RGBA8), declutter offset and times
// (RGBA32F); bytes of one row.
const unsigned cPositionRow = 12;
const unsigned cColorRow = 20;
const unsigned cDeclutterRow = 16;
const unsigned cInitialRows = 128;

// The references of the class-level formats and states, from makeSharedState to
// staticFinalize, in the order they are made.
OvGraphicsObjectPointer<OvVertexFormat> gVertexFormatHolders[6];
OvGraphicsObjectPointer<OvProgramState> gProgramStateHolders[3];

// Asks the processor to fetch the line holding `address` ahead of its use; a hint only, never
// a read. The instruction is written out on x86: the compiler drops its prefetch built-in
// from the removal loop.
inline void prefetchLine(const void* address)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#elif defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

// The bytes of row `id` of a data image, or null when its buffer does not hold that row. Read
// from the image's buffer, without working out the whole image's size again for every row.
unsigned char* imageRow(const OvImage& image, uint16_t id, unsigned rowBytes)
{
  OvFoundation::OvDataBuffer* buffer = image.getDataBuffer().editPointer();
  const size_t at = size_t(id) * rowBytes;
  if (buffer == nullptr || buffer->getData() == nullptr || at + rowBytes > buffer->getSize())
    return nullptr;
  return buffer->editData() + at;
}

OvImage* firstImage(OvTexture* texture)
{
  if (texture == nullptr)
    return nullptr;
  return const_cast<OvImageSet&>(texture->getImageSet(OvTexture::ePositiveX)).editImage(0);
}

// The byte offset of generic attribute n in a vertex of the format.
unsigned offsetOf(const OvVertexFormat& format, unsigned n)
{
  const int offset =
      format.getAttributeOffset(static_cast<OvAttributeFormat::OvAttributeType>(OvAttributeFormat::eUser0 + n));
  return offset < 0 ? 0u : unsigned(offset);
}

// The byte offsets of generic attributes 0 to 4 in the six vertex formats (text, frame, anchor,
// then the same with data textures), taken when the formats are made: the writers of every
// added text read them from here.
unsigned gAttributeOffsets[6][5] = {};
// Whether the glyph and frame writers fill every byte of a vertex of the format (text, frame,
// text and frame with data textures): their attributes lie back to back from byte 0, with
// nothing after. Entries of such formats are not cleared when added; the glyph writer clears
// the quads of codes without geometry itself.
bool gWrittenWhole[6] = {};

void putFloats(unsigned char* at, std::initializer_list<float> values)
{
  std::memcpy(at, values.begin(), values.size() * sizeof(float));
}

const OvFont* layoutFont(const OvText& text)
{
  return text.getFont(1) != nullptr ? text.getFont(1) : text.getFont(0);
}

OvFoundation::OvVec3<float> anchorOf(const OvText& text)
{
  const OvFoundation::OvVec3<double> t = text.getFrame().getTranslation();
  return OvFoundation::OvVec3<float>(float(t[0]), float(t[1]), float(t[2]));
}

void setDefine(OvAutoParameterSet& set, const std::string& name, float value)
{
  for (unsigned i = 0; i < set.getNbDefineParameters(); ++i) {
    OvAutoParameter* define = const_cast<OvAutoParameter*>(set.getDefineParameter(i));
    if (define->getParameterName() == name) {
      define->setValue(value, 0);
      return;
    }
  }
  set.setParameterValue(name, value, 0);
}

void setTexture(OvAutoParameterSet& set, const std::string& name, const OvTexture* texture)
{
  set.setParameterValue(
      name, OvFoundation::OvField(static_cast<OvFoundation::OvObject*>(const_cast<OvTexture*>(texture))), 0);
}

// Bytes of one vertex of the batcher's primitive.
uint32_t batchVertexSize(const OvPrimitiveBatcher& batcher)
{
  return batcher.getVertexSize();
}

// Vertex v of the entry (marks the vertices modified); null without vertex data.
unsigned char* batchVertex(OvPrimitiveBatcher& batcher, OvPrimitiveBatcher::Entry& entry, uint32_t v)
{
  unsigned char* first = entry.getStartVertexPtr();
  return first != nullptr ? first + size_t(v) * batchVertexSize(batcher) : nullptr;
}

// Writes count absolute vertex numbers from index position `at` of the entry, in the
// batcher's index width (marks the indices modified).
void writeBatchIndices(const OvPrimitiveBatcher& batcher, OvPrimitiveBatcher::Entry& entry, uint32_t at,
                       const uint32_t* values, uint32_t count)
{
  unsigned char* data = entry.getStartIndexPtr();
  if (data == nullptr)
    return;
  if (batcher.getIndexSize() == 2) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint16_t narrow = uint16_t(values[i]);
      std::memcpy(data + (size_t(at) + i) * 2, &narrow, 2);
    }
  } else {
    std::memcpy(data + size_t(at) * 4, values, size_t(count) * 4);
  }
}

// Clears the vertices and indices of an entry just added (marked modified by its addition).
void clearEntry(const OvPrimitiveBatcher& batcher, const OvPrimitiveBatcher::Entry& entry)
{
  if (unsigned char* vertices = batcher.peekStartVertexPtr(entry))
    std::memset(vertices, 0, size_t(entry.mNbVertices) * batcher.getVertexSize());
  if (unsigned char* indices = batcher.peekStartIndexPtr(entry))
    std::memset(indices, 0, size_t(entry.mNbIndices) * batcher.getIndexSize());
}

// Writes size bytes at the byte offset into every vertex of the entry, and marks the vertices
// modified.
void writeEntryVertices(OvPrimitiveBatcher& batcher, OvPrimitiveBatcher::Entry& entry, unsigned offset,
                        const void* data, std::size_t size)
{
  unsigned char* vertex = entry.getStartVertexPtr();
  const uint32_t stride = batchVertexSize(batcher);
  if (vertex == nullptr)
    return;
  for (uint32_t v = 0; v < entry.mNbVertices; ++v, vertex += stride)
    std::memcpy(vertex + offset, data, size);
}

} // namespace

// The quantities every part of a text's layout is computed from, in pixels.
struct OvTextBatcher::Layout
{
  double W = 0, H = 0, C = 0, v = 0;
  int ax = 0, ay = 0;
  double fx = 0, fy = 0, hw = 0, hh = 0;
};

OvTextBatcher::Layout OvTextBatcher::computeLayout(const OvText& text, const TextStyle& style)
{
  Layout l;
  const OvFoundation::OvVec3<double>& size = text.getSize();
  l.W = size[0];
  l.H = size[1];
  const OvFont* font = layoutFont(text);
  const double k = font != nullptr ? font->getLineSpacing() : 1.1;
  l.C = std::ceil((double(text.getNbLines()) - 1.0) * l.H * k);
  const double h = l.H + l.C;
  if (font != nullptr) {
    l.ax = int(std::floor((double(style.mHorizontalAlignment) - 0.5) * l.W));
    l.ay = int(std::floor((double(style.mVerticalAlignment) - 0.5) * h));
  }
  double mx = 0.0;
  double my = 0.0;
  if (style.hasFrame()) {
    if (style.mMarginX >= 0.0f) {
      mx = 2.0 * style.mMarginX;
      my = 2.0 * style.mMarginY;
    } else {
      mx = my = -2.0 * style.mMarginX * l.H;
    }
  }
  l.v = text.getVerticalOffset();
  const double fh = l.C + l.H + my;
  l.hw = std::ceil((l.W + mx) / 2.0);
  l.hh = std::ceil(fh / 2.0);
  l.fx = std::floor((l.W + mx) / 2.0 - mx / 2.0) + l.ax + style.mOffsetX;
  l.fy = std::floor(fh / 2.0 - my / 2.0) - l.v + l.ay + style.mOffsetY + 1.0;
  return l;
}

// Records ------------------------------------------------------------------------------------

void OvTextBatcher::Info::setPosition(const OvFoundation::OvVec3<float>& position) const
{
  if (mTextureID != cNoTextureID) {
    std::memcpy(mBatcher->mPositionImage->editData() + size_t(mTextureID) * cPositionRow, &position[0], 12);
    mBatcher->textureModified(0);
    return;
  }
  for (unsigned slot = 0; slot < 2; ++slot)
    if (mTextEntries[slot] != nullptr)
      writeEntryVertices(*mBatches[slot]->mBatcher, *mTextEntries[slot], offsetOf(*msTextVertexFormat, 0), &position[0],
                         12);
  const std::pair<OvPrimitiveBatcher::Entry*, PrimitiveBatch*> parts[2] = {{mFrameEntry, mBatcher->mFrameBatch},
                                                                           {mAnchorEntry, mBatcher->mAnchorBatch}};
  for (const auto& part : parts)
    if (part.first != nullptr)
      writeEntryVertices(*part.second->mBatcher, *part.first, 0, &position[0], 12);
}

void OvTextBatcher::Info::setOffset(const OvFoundation::OvVec2<float>& offset) const
{
  if (mTextureID != cNoTextureID) {
    std::memcpy(mBatcher->mDeclutterImage->editData() + size_t(mTextureID) * cDeclutterRow, &offset[0], 8);
    mBatcher->textureModified(2);
    return;
  }
  for (unsigned slot = 0; slot < 2; ++slot)
    if (mTextEntries[slot] != nullptr)
      writeEntryVertices(*mBatches[slot]->mBatcher, *mTextEntries[slot], offsetOf(*msTextVertexFormat, 3) + 8,
                         &offset[0], 8);
  if (mFrameEntry != nullptr)
    writeEntryVertices(*mBatcher->mFrameBatch->mBatcher, *mFrameEntry, offsetOf(*msFrameVertexFormat, 4) + 8,
                       &offset[0], 8);
}

void OvTextBatcher::Info::setTime(float lastSeenTime, float apparitionTime) const
{
  const float times[2] = {lastSeenTime, apparitionTime};
  if (mTextureID != cNoTextureID) {
    std::memcpy(mBatcher->mDeclutterImage->editData() + size_t(mTextureID) * cDeclutterRow + 8, times, 8);
    mBatcher->textureModified(2);
    return;
  }
  for (unsigned slot = 0; slot < 2; ++slot)
    if (mTextEntries[slot] != nullptr)
      writeEntryVertices(*mBatches[slot]->mBatcher, *mTextEntries[slot], offsetOf(*msTextVertexFormat, 3), times, 8);
  if (mFrameEntry != nullptr)
    writeEntryVertices(*mBatcher->mFrameBatch->mBatcher, *mFrameEntry, offsetOf(*msFrameVertexFormat, 4), times, 8);
  if (mAnchorEntry != nullptr)
    writeEntryVertices(*mBatcher->mAnchorBatch->mBatcher, *mAnchorEntry, offsetOf(*msAnchorVertexFormat, 2) + 8, times,
                       8);
}

void OvTextBatcher::Info::setLastSeenTime(float lastSeenTime) const
{
  if (mTextureID != cNoTextureID) {
    std::memcpy(mBatcher->mDeclutterImage->editData() + size_t(mTextureID) * cDeclutterRow + 8, &lastSeenTime, 4);
    mBatcher->textureModified(2);
    return;
  }
  for (unsigned slot = 0; slot < 2; ++slot)
    if (mTextEntries[slot] != nullptr)
      writeEntryVertices(*mBatches[slot]->mBatcher, *mTextEntries[slot], offsetOf(*msTextVertexFormat, 3),
                         &lastSeenTime, 4);
  if (mFrameEntry != nullptr)
    writeEntryVertices(*mBatcher->mFrameBatch->mBatcher, *mFrameEntry, offsetOf(*msFrameVertexFormat, 4), &lastSeenTime,
                       4);
  if (mAnchorEntry != nullptr)
    writeEntryVertices(*mBatcher->mAnchorBatch->mBatcher, *mAnchorEntry, offsetOf(*msAnchorVertexFormat, 2) + 8,
                       &lastSeenTime, 4);
}

void OvTextBatcher::Info::setOpacity(unsigned char font, unsigned char outline, unsigned char background,
                                     unsigned char border, unsigned char anchor) const
{
  if (mTextureID != cNoTextureID) {
    unsigned char* row = mBatcher->mColorImage->editData() + size_t(mTextureID) * cColorRow;
    const unsigned char alphas[5] = {font, outline, background, border, anchor};
    for (unsigned texel = 0; texel < 5; ++texel)
      row[texel * 4 + 3] = alphas[texel];
    mBatcher->textureModified(1);
    return;
  }
  for (unsigned slot = 0; slot < 2; ++slot)
    if (mTextEntries[slot] != nullptr) {
      OvPrimitiveBatcher& batcher = *mBatches[slot]->mBatcher;
      const unsigned u1 = offsetOf(*msTextVertexFormat, 1) + 3;
      for (uint32_t v = 0; v < mTextEntries[slot]->mNbVertices; ++v)
        batchVertex(batcher, *mTextEntries[slot], v)[u1] = slot == 0 ? font : outline;
    }
  if (mFrameEntry != nullptr) {
    OvPrimitiveBatcher& batcher = *mBatcher->mFrameBatch->mBatcher;
    const unsigned u1 = offsetOf(*msFrameVertexFormat, 1) + 3;
    const unsigned u2 = offsetOf(*msFrameVertexFormat, 2) + 3;
    for (uint32_t v = 0; v < mFrameEntry->mNbVertices; ++v) {
      batchVertex(batcher, *mFrameEntry, v)[u1] = background;
      batchVertex(batcher, *mFrameEntry, v)[u2] = border;
    }
  }
  if (mAnchorEntry != nullptr) {
    OvPrimitiveBatcher& batcher = *mBatcher->mAnchorBatch->mBatcher;
    const unsigned u1 = offsetOf(*msAnchorVertexFormat, 1) + 3;
    for (uint32_t v = 0; v < mAnchorEntry->mNbVertices; ++v)
      batchVertex(batcher, *mAnchorEntry, v)[u1] = anchor;
  }
}

void OvTextBatcher::Info::setAnchorLineOffset(const OvFoundation::OvVec2<float>& first,
                                              const OvFoundation::OvVec2<float>& second) const
{
  if (mAnchorEntry == nullptr)
    return;
  OvPrimitiveBatcher& batcher = *mBatcher->mAnchorBatch->mBatcher;
  const unsigned at =
      mTextureID != cNoTextureID ? offsetOf(*msAnchorVertexFormatVTF, 0) : offsetOf(*msAnchorVertexFormat, 2);
  std::memcpy(batchVertex(batcher, *mAnchorEntry, 0) + at, &first[0], 8);
  std::memcpy(batchVertex(batcher, *mAnchorEntry, 1) + at, &second[0], 8);
}

void OvTextBatcher::Info::updateColor(const TextStyle& style) const
{
  if (mTextureID != cNoTextureID) {
    const uint32_t colors[5] = {style.mFontColor, style.mOutlineColor, style.mBackgroundColor, style.mBorderColor,
                                style.mAnchorColor};
    std::memcpy(mBatcher->mColorImage->editData() + size_t(mTextureID) * cColorRow, colors, cColorRow);
    mBatcher->textureModified(1);
    return;
  }
  for (unsigned slot = 0; slot < 2; ++slot)
    if (mTextEntries[slot] != nullptr) {
      OvPrimitiveBatcher& batcher = *mBatches[slot]->mBatcher;
      const unsigned u1 = offsetOf(*msTextVertexFormat, 1);
      const uint32_t color = slot == 0 ? style.mFontColor : style.mOutlineColor;
      for (uint32_t v = 0; v < mTextEntries[slot]->mNbVertices; ++v)
        std::memcpy(batchVertex(batcher, *mTextEntries[slot], v) + u1, &color, 4);
    }
  if (mFrameEntry != nullptr) {
    OvPrimitiveBatcher& batcher = *mBatcher->mFrameBatch->mBatcher;
    const unsigned u1 = offsetOf(*msFrameVertexFormat, 1);
    const unsigned u2 = offsetOf(*msFrameVertexFormat, 2);
    for (uint32_t v = 0; v < mFrameEntry->mNbVertices; ++v) {
      std::memcpy(batchVertex(batcher, *mFrameEntry, v) + u1, &style.mBackgroundColor, 4);
      std::memcpy(batchVertex(batcher, *mFrameEntry, v) + u2, &style.mBorderColor, 4);
    }
  }
  if (mAnchorEntry != nullptr)
    writeEntryVertices(*mBatcher->mAnchorBatch->mBatcher, *mAnchorEntry, offsetOf(*msAnchorVertexFormat, 1),
                       &style.mAnchorColor, 4);
}

void OvTextBatcher::Info::updateBorderAndAnchorLineSize(const TextStyle& style) const
{
  const bool vtf = mTextureID != cNoTextureID;
  if (mFrameEntry != nullptr)
    writeEntryVertices(*mBatcher->mFrameBatch->mBatcher, *mFrameEntry,
                       vtf ? offsetOf(*msFrameVertexFormatVTF, 1) : offsetOf(*msFrameVertexFormat, 0) + 12,
                       &style.mBorderSize, 4);
  if (mAnchorEntry != nullptr)
    writeEntryVertices(*mBatcher->mAnchorBatch->mBatcher, *mAnchorEntry,
                       vtf ? offsetOf(*msAnchorVertexFormatVTF, 0) + 8 : offsetOf(*msAnchorVertexFormat, 0) + 12,
                       &style.mAnchorLineSize, 4);
  if (mText != nullptr)
    mRegion = getRegion(mText, style);
}

// Record table -------------------------------------------------------------------------------

// An open-addressing table (linear probing, at most three quarters full) of the records by
// their text: a look-up reads the text beside the record's address, and a removal finds its
// place without walking a bucket's chain. A removed record's place is filled by shifting the
// later probes back, so look-ups never pass over tombstones. Each record is allocated on its
// own and never moves; a removed one is kept for the next text added, so a batcher whose texts
// come and go allocates nothing once it has held as many. (Records taken from blocks instead,
// large or of 64 records, left the heap's top free to be given back to the system at a
// batcher's end, and the next batcher faulted its pages in again: up to four times the page
// faults of a round, measured.)
class OvTextBatcher::InfoTable
{
public:
  InfoTable() = default;
  InfoTable(const InfoTable&) = delete;
  InfoTable& operator=(const InfoTable&) = delete;
  ~InfoTable() { clear(); }

  size_t size() const { return mSize; }

  Info* find(const OvText* text) const
  {
    size_t hole;
    return find(text, hole);
  }

  // The record of the text, or null; `hole` then receives the free slot that ends the text's
  // probe sequence (where insert places it while the table does not grow), or cNoSlot.
  Info* find(const OvText* text, size_t& hole) const
  {
    hole = cNoSlot;
    if (mSize == 0)
      return nullptr;
    for (size_t i = homeOf(text);; i = (i + 1) & mMask) {
      const Slot& slot = mSlots[i];
      if (slot.mText == text)
        return slot.mInfo;
      if (slot.mText == nullptr) {
        hole = i;
        return nullptr;
      }
    }
  }

  // The text must not be in the table yet; `hole` is what find gave for it, or cNoSlot.
  Info* insert(const Info& record, size_t hole = cNoSlot)
  {
    if ((mSize + 1) * 4 > mSlots.size() * 3) {
      rehash(mSlots.empty() ? 64 : 2 * mSlots.size());
      hole = cNoSlot;
    }
    Info* info = nullptr;
    if (mFreeRecords.empty()) {
      info = new Info(record);
    } else {
      info = mFreeRecords.back();
      mFreeRecords.pop_back();
      *info = record;
    }
    if (hole != cNoSlot && hole < mSlots.size() && mSlots[hole].mText == nullptr) {
      mSlots[hole].mText = record.mText;
      mSlots[hole].mInfo = info;
    } else {
      place(record.mText, info);
    }
    ++mSize;
    return info;
  }

  // Removes the text's record and returns it, cleared and kept for the next text (valid until
  // then); null when the text is not in the table.
  Info* take(const OvText* text, Info& removed)
  {
    if (mSize == 0)
      return nullptr;
    size_t hole = homeOf(text);
    while (mSlots[hole].mText != text) {
      if (mSlots[hole].mText == nullptr)
        return nullptr;
      hole = (hole + 1) & mMask;
    }
    Info* info = mSlots[hole].mInfo;
    removed = *info;
    eraseAt(hole);
    return info;
  }

  // Asks the processor for the first slot of the text's probe sequence.
  void prefetchSlot(const OvText* text) const
  {
    if (mSize != 0)
      prefetchLine(&mSlots[homeOf(text)]);
  }

  // Asks the processor for the text's record, when the first slots of its probe sequence
  // (fetched by prefetchSlot before) name it; a hint only.
  void prefetchRecord(const OvText* text) const
  {
    if (mSize == 0)
      return;
    size_t i = homeOf(text);
    for (unsigned n = 0; n < 4 && mSlots[i].mText != nullptr; ++n, i = (i + 1) & mMask)
      if (mSlots[i].mText == text) {
        prefetchLine(mSlots[i].mInfo);
        return;
      }
  }

  // Asks the processor for the record that the next insertion takes, when one is kept.
  void prefetchNextRecord() const
  {
    if (!mFreeRecords.empty()) {
      const unsigned char* record = reinterpret_cast<const unsigned char*>(mFreeRecords.back());
      prefetchLine(record);
      prefetchLine(record + sizeof(Info) - 1);
    }
  }

  static const size_t cNoSlot = ~size_t(0);

private:
  void eraseAt(size_t hole)
  {
    *mSlots[hole].mInfo = Info();
    mFreeRecords.push_back(mSlots[hole].mInfo);
    // Later probes whose home lies at or before the hole (cyclically) move back into it.
    for (size_t next = (hole + 1) & mMask; mSlots[next].mText != nullptr; next = (next + 1) & mMask) {
      const size_t home = homeOf(mSlots[next].mText);
      const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (!stays) {
        mSlots[hole] = mSlots[next];
        hole = next;
      }
    }
    mSlots[hole] = Slot();
    --mSize;
  }

public:
  void clear()
  {
    for (Slot& slot : mSlots)
      delete slot.mInfo;
    for (Info* info : mFreeRecords)
      delete info;
    mSlots.clear();
    mFreeRecords.clear();
    mSize = 0;
    mMask = 0;
  }

private:
  struct Slot
  {
    const OvText* mText = nullptr;
    Info* mInfo = nullptr;
  };

  size_t homeOf(const OvText* text) const
  {
    const uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(text)) * 0x9E3779B97F4A7C15ull;
    return size_t(key >> mShift) & mMask;
  }

  void place(const OvText* text, Info* info)
  {
    size_t i = homeOf(text);
    while (mSlots[i].mText != nullptr)
      i = (i + 1) & mMask;
    mSlots[i].mText = text;
    mSlots[i].mInfo = info;
  }

  void rehash(size_t capacity)
  {
    std::vector<Slot> old(capacity);
    old.swap(mSlots);
    mMask = capacity - 1;
    unsigned bits = 0;
    while ((size_t(1) << bits) < capacity)
      ++bits;
    mShift = 64 - bits;
    for (const Slot& slot : old)
      if (slot.mText != nullptr)
        place(slot.mText, slot.mInfo);
  }

  std::vector<Slot> mSlots;
  // Records of removed texts, kept for the next ones.
  std::vector<Info*> mFreeRecords;
  size_t mSize = 0;
  size_t mMask = 0;
  unsigned mShift = 64;
};

// Batcher ------------------------------------------------------------------------------------

OvTextBatcher::OvTextBatcher(float depthOffset, TextureUpdateMode mode)
  : mFrameBatch(nullptr)
  , mAnchorBatch(nullptr)
  , mInfos(new InfoTable)
  , mDepthOffset(depthOffset)
  , mUseTextures(mode == eForceTextureUpdate ||
                 (mode == eAutomaticTextureUpdate && OvGraphics::OpenGL::getSupportedExtensions().ARB_texture_float))
  , mPositionImage(nullptr)
  , mColorImage(nullptr)
  , mDeclutterImage(nullptr)
{
  staticInitialize();
  makeSharedState();
  if (mUseTextures) {
    const std::pair<const char*, unsigned> layouts[3] = {{"RGB32F", 1}, {"RGBA8", 5}, {"RGBA32F", 1}};
    OvGraphicsObjectPointer<OvTexture>* textures[3] = {&mPositionTexture, &mColorTexture, &mDeclutterTexture};
    OvImage** images[3] = {&mPositionImage, &mColorImage, &mDeclutterImage};
    for (unsigned i = 0; i < 3; ++i) {
      const OvPixelFormat* format = OvPixelFormat::create(layouts[i].first, nullptr);
      OvTexture* texture =
          format != nullptr ? OvTexture::create(*format, layouts[i].second, cInitialRows, true) : nullptr;
      if (texture == nullptr)
        continue;
      texture->setMagnifyFilter(OvTexture::eMagNearest);
      texture->setMinifyFilter(OvTexture::eMinNearest);
      textures[i]->reset(texture);
      *images[i] = firstImage(texture);
      if (*images[i] != nullptr && (*images[i])->editData() != nullptr)
        std::memset((*images[i])->editData(), 0, size_t((*images[i])->getSize()));
    }
    if (mPositionImage == nullptr || mColorImage == nullptr || mDeclutterImage == nullptr) {
      OvFoundation::OvError::create("OvTextBatcher::OvTextBatcher => The data textures cannot be created; the texts "
                                    "keep their values in their vertices",
                                    OvFoundation::OvError::eWarning);
      mPositionTexture = nullptr;
      mColorTexture = nullptr;
      mDeclutterTexture = nullptr;
      mPositionImage = mColorImage = mDeclutterImage = nullptr;
      mUseTextures = false;
    } else {
      mFreeTextureIDs.reserve(cInitialRows);
    }
  }
  // Frames and anchor lines take 32-bit indices: 16-bit ones would address the vertices of
  // 16,384 frames only.
  mFrameBatch = new PrimitiveBatch;
  mFrameBatch->mBatcher = OvFoundation::OvRCPointer<OvPrimitiveBatcher>(
      new OvPrimitiveBatcher(OvPolygonIndexRange::eTriangles,
                             mUseTextures ? msFrameVertexFormatVTF : msFrameVertexFormat, 4, 32, 0xFFFFFFFFu));
  mAnchorBatch = new PrimitiveBatch;
  mAnchorBatch->mBatcher = OvFoundation::OvRCPointer<OvPrimitiveBatcher>(new OvPrimitiveBatcher(
      OvPolygonIndexRange::eLines, mUseTextures ? msAnchorVertexFormatVTF : msAnchorVertexFormat, 4, 32, 0xFFFFFFFFu));
}

OvTextBatcher::~OvTextBatcher()
{
  // Texts removed and not yet taken out go with the others: their records, entries and rows
  // are freed with the table, the batches and the textures.
  mRemovedTexts.clear();
  mInfos->clear();
  for (auto& entry : mFontBatches)
    releaseBatch(entry.second);
  mFontBatches.clear();
  releaseBatch(mFrameBatch);
  releaseBatch(mAnchorBatch);
  mPositionTexture = nullptr;
  mColorTexture = nullptr;
  mDeclutterTexture = nullptr;
}

void OvTextBatcher::releaseBatch(PrimitiveBatch* batch)
{
  if (batch == nullptr)
    return;
  // The font, the shader, then the batcher.
  batch->mFont.reset();
  batch->mShader.reset();
  batch->mBatcher = OvFoundation::OvRCPointer<OvPrimitiveBatcher>();
  delete batch;
}

void OvTextBatcher::staticInitialize()
{
  std::lock_guard<std::mutex> lock(gSharedMutex);
  if (msIsInitialize)
    return;
  msIsInitialize = true;
  for (const char* name : cSources)
    Detail::registerShaderLibrarySource(name);
}

const OvProgramState* OvTextBatcher::getProgramStateForText()
{
  makeSharedState();
  return msProgramStateForText;
}

const OvProgramState* OvTextBatcher::getProgramStateForFrame()
{
  makeSharedState();
  return msProgramStateForFrame;
}

const OvProgramState* OvTextBatcher::getProgramStateForAnchor()
{
  makeSharedState();
  return msProgramStateForAnchor;
}

void OvTextBatcher::makeSharedState()
{
  if (gSharedMade.load(std::memory_order_acquire))
    return;
  std::lock_guard<std::mutex> lock(gSharedMutex);
  if (!msIsInitialize || gSharedMade.load(std::memory_order_relaxed))
    return;
  OvVertexFormat** formats[6] = {&msTextVertexFormat,    &msFrameVertexFormat,    &msAnchorVertexFormat,
                                 &msTextVertexFormatVTF, &msFrameVertexFormatVTF, &msAnchorVertexFormatVTF};
  const char* names[6] = {
      "U03fU14BnU24fU34f", "U04fU14BnU24BnU34fU44f", "U04fU14BnU24f", "U04fU11f", "U04fU12f", "U04f"};
  for (unsigned i = 0; i < 6; ++i) {
    *formats[i] = OvVertexFormat::create(names[i]);
    gVertexFormatHolders[i].reset(*formats[i]);
    for (unsigned n = 0; n < 5; ++n)
      gAttributeOffsets[i][n] = *formats[i] != nullptr ? offsetOf(**formats[i], n) : 0u;
  }
  // The attribute sizes that the writers store, in bytes, for the text and frame formats.
  const std::vector<unsigned> written[6] = {{12, 4, 16, 16}, {16, 4, 4, 16, 16}, {}, {16, 4}, {16, 8}, {}};
  for (unsigned i = 0; i < 6; ++i) {
    unsigned end = 0;
    bool packed = *formats[i] != nullptr && !written[i].empty();
    for (unsigned n = 0; packed && n < written[i].size(); ++n) {
      packed = gAttributeOffsets[i][n] == end;
      end += written[i][n];
    }
    gWrittenWhole[i] = packed && (*formats[i])->getVertexSize() == end;
  }
  const OvProgramLabelManager* labels = OvProgramLabelManager::get();
  const int label = labels != nullptr ? labels->getId(OvProgramLabelManager::cDefaultLabelName) : 0;
  const OvProgramSourceManager& sources = OvProgramSourceManager::get();
  const std::pair<const char*, const char*> programs[3] = {{"OvText_vp.glsl", "OvText_fp.glsl"},
                                                           {"OvTextFrame_vp.glsl", "OvTextFrame_fp.glsl"},
                                                           {"OvTextAnchor_vp.glsl", "OvTextAnchor_fp.glsl"}};
  OvProgramState** states[3] = {&msProgramStateForText, &msProgramStateForFrame, &msProgramStateForAnchor};
  for (unsigned i = 0; i < 3; ++i) {
    OvProgramState* state = OvProgramState::create();
    state->addProgramsAsString(sources.getSource(programs[i].first), sources.getSource(programs[i].second), label);
    gProgramStateHolders[i].reset(state);
    *states[i] = state;
  }
  gSharedMade.store(true, std::memory_order_release);
}

void OvTextBatcher::staticFinalize()
{
  std::lock_guard<std::mutex> lock(gSharedMutex);
  if (!msIsInitialize)
    return;
  msIsInitialize = false;
  gSharedMade.store(false, std::memory_order_release);
  OvVertexFormat** formats[6] = {&msTextVertexFormat,    &msFrameVertexFormat,    &msAnchorVertexFormat,
                                 &msTextVertexFormatVTF, &msFrameVertexFormatVTF, &msAnchorVertexFormatVTF};
  for (unsigned i = 0; i < 6; ++i) {
    gVertexFormatHolders[i].reset();
    *formats[i] = nullptr;
  }
  OvProgramState** states[3] = {&msProgramStateForText, &msProgramStateForFrame, &msProgramStateForAnchor};
  for (unsigned i = 0; i < 3; ++i) {
    gProgramStateHolders[i].reset();
    *states[i] = nullptr;
  }
}

uint16_t OvTextBatcher::acquireTextureID()
{
  settleRemovedTexts();
  if (!mUseTextures)
    return cNoTextureID;
  uint16_t id = 0;
  if (!mFreeTextureIDs.empty()) {
    id = mFreeTextureIDs.back();
    mFreeTextureIDs.pop_back();
  } else {
    if (mInfos->size() >= cNoTextureID)
      return cNoTextureID;
    id = uint16_t(mInfos->size());
  }
  if (id >= mPositionImage->getHeight()) {
    // Twice the rows; the rows of the texts already registered are kept.
    OvImage* images[3] = {mPositionImage, mColorImage, mDeclutterImage};
    for (OvImage* image : images) {
      const uint32_t width = image->getWidth();
      const uint32_t height = image->getHeight();
      const size_t used = size_t(image->getSize());
      // A buffer grown in place keeps its rows; one replaced by a new buffer (when it cannot
      // grow) gives them from the old one, held here until they are copied.
      const OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> before = image->getDataBuffer();
      image->resize(width, 2 * height, image->getDepth());
      unsigned char* data = image->editData();
      const size_t grownSize = size_t(image->getSize());
      if (data != nullptr) {
        const OvFoundation::OvDataBuffer* old = before.getPointer();
        if (old != image->getDataBuffer().getPointer() && old != nullptr && old->getData() != nullptr)
          std::memcpy(data, old->getData(), std::min({used, grownSize, size_t(old->getSize())}));
        if (grownSize > used)
          std::memset(data + used, 0, grownSize - used);
      }
    }
    for (unsigned i = 0; i < 3; ++i)
      textureModified(i);
    // Every row may come back: the free list takes room for all at once.
    mFreeTextureIDs.reserve(mPositionImage->getHeight());
  }
  return id;
}

void OvTextBatcher::releaseTextureID(uint16_t id)
{
  if (mUseTextures && id != cNoTextureID)
    mFreeTextureIDs.push_back(id);
}

void OvTextBatcher::textureModified(unsigned which) const
{
  OvTexture* textures[3] = {mPositionTexture.get(), mColorTexture.get(), mDeclutterTexture.get()};
  OvImage* images[3] = {mPositionImage, mColorImage, mDeclutterImage};
  if (which < 3 && textures[which] != nullptr) {
    images[which]->incrementVersion();
    textures[which]->setDataModified();
  }
}

OvShader* OvTextBatcher::createShader() const
{
  OvShader* shader = OvShader::create();
  shader->setProgramActivation(OvFoundation::eEnabled);
  OvAlphaFunction& alpha = shader->editAlphaFunction();
  alpha.setAlphaFunc(OvAlphaFunction::eGreaterEqual);
  alpha.setReferenceValue(0.05f);
  shader->enableAlphaFunction();
  OvBlendFunction& blend = shader->editBlendFunction();
  blend.setSource(OvBlendFunction::eSrcAlpha);
  blend.setDestination(OvBlendFunction::eInvSrcAlpha);
  blend.setOperation(OvBlendFunction::eAdd);
  blend.setConstantColor(OvFoundation::OvColor(0.0f, 0.0f, 0.0f, 0.0f));
  blend.setSeparateBlending(false);
  shader->enableBlendFunction();
  OvDepthFunction& depth = shader->editDepthFunction();
  depth.setFunction(OvDepthFunction::eLessEqual);
  depth.setWritingMask(true);
  shader->enableDepthFunction();
  if (mDepthOffset != 0.0f) {
    OvOffsetFunction& offset = shader->editOffsetFunction();
    offset.setMode(OvOffsetFunction::ePolygonFill);
    offset.setBias(0.0f);
    offset.setOffset(mDepthOffset);
    shader->enableOffsetFunction();
  }
  return shader;
}

OvTextBatcher::PrimitiveBatch* OvTextBatcher::createFontBatch(OvFont* font, bool outlined)
{
  PrimitiveBatch* batch = new PrimitiveBatch;
  batch->mOutlined = outlined;
  batch->mShader.reset(createShader());
  batch->mShader->setProgramState(msProgramStateForText);
  batch->mBatcher = OvFoundation::OvRCPointer<OvPrimitiveBatcher>(new OvPrimitiveBatcher(
      OvPolygonIndexRange::eTriangles, mUseTextures ? msTextVertexFormatVTF : msTextVertexFormat, 4, 64, 0xFFFFFFFFu));
  batch->mFont.reset(font);
  return batch;
}

namespace {

// The font's vertex and index data the glyph quads are copied from, read in place. Steps of
// OvTextBatcher::writeGlyphs: read the source and target once, then per character find the
// glyph's first font vertex and write its quad, or clear the quad where it has none.
struct GlyphSource
{
  const unsigned char* positions;
  size_t positionStride;
  const unsigned char* texCoords;
  size_t texCoordStride;
  // Null, and no index readable, when the font's index buffer holds no data.
  const unsigned char* indices;
  uint32_t indexSize;
  uint32_t nbReadableIndices;
  uint32_t nbIndices;
  uint32_t nbVertices;
};

// The entry's vertices and indices the quads go to, with its format's vertex layout. Every
// value the writes read is held here: the vertex bytes written could otherwise alias any of
// it and be read again after every store.
struct QuadTarget
{
  unsigned char* vertices;
  // Null when the entry has no index storage.
  unsigned char* indices;
  uint32_t stride;
  bool narrowIndices;
  uint32_t firstVertex;
  bool vtf;
  unsigned offsets[4];
  float textureID;
  uint32_t color;
  float anchor[3];

  size_t indexBytes() const { return narrowIndices ? 2 : 4; }
};

// The first font vertex of the quad that starts at font index `start`: the index stored there,
// 0 inside an index buffer without data, 0xFFFFFFFF (no quad) beyond the font's indices.
uint32_t glyphFirstVertex(const GlyphSource& source, uint32_t start)
{
  uint32_t first = 0xFFFFFFFFu;
  if (start < source.nbReadableIndices) {
    const unsigned char* at = source.indices + size_t(start) * source.indexSize;
    if (source.indexSize == 1) {
      first = *at;
    } else if (source.indexSize == 2) {
      uint16_t value;
      std::memcpy(&value, at, 2);
      first = value;
    } else {
      std::memcpy(&first, at, 4);
    }
  } else if (start < source.nbIndices) {
    first = 0;
  }
  return first;
}

// Quad `quad` of the entry: the four font vertices from `first`, moved by the pen and the
// origin, and two triangles over them.
void writeGlyphQuad(const QuadTarget& target, const GlyphSource& source, uint32_t quad, uint32_t first, double penX,
                    double penY, double originX, double originY)
{
  const uint32_t b = target.firstVertex + 4 * quad;
  unsigned char* vertex = target.vertices + size_t(4 * quad) * target.stride;
  const unsigned char* position = source.positions + size_t(first) * source.positionStride;
  const unsigned char* texCoord = source.texCoords + size_t(first) * source.texCoordStride;
  const unsigned* const u = target.offsets;
  for (uint32_t corner = 0; corner < 4;
       ++corner, vertex += target.stride, position += source.positionStride, texCoord += source.texCoordStride) {
    float xy[2];
    float values[4];
    std::memcpy(xy, position, 8);
    std::memcpy(values + 2, texCoord, 8);
    values[0] = float(double(xy[0]) + penX + originX);
    values[1] = float(double(xy[1]) + penY + originY);
    if (target.vtf) {
      std::memcpy(vertex + u[0], values, 16);
      std::memcpy(vertex + u[1], &target.textureID, 4);
    } else {
      const float zeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      std::memcpy(vertex + u[0], target.anchor, 12);
      std::memcpy(vertex + u[1], &target.color, 4);
      std::memcpy(vertex + u[2], values, 16);
      std::memcpy(vertex + u[3], zeros, 16);
    }
  }
  const uint32_t order[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
  if (target.indices == nullptr)
    return;
  unsigned char* at = target.indices + size_t(6 * quad) * target.indexBytes();
  if (target.narrowIndices)
    for (uint32_t i = 0; i < 6; ++i) {
      const uint16_t narrow = uint16_t(order[i]);
      std::memcpy(at + 2 * i, &narrow, 2);
    }
  else
    std::memcpy(at, order, sizeof(order));
}

// Zeroes quad `quad`'s vertices and indices.
void clearGlyphQuad(const QuadTarget& target, uint32_t quad)
{
  std::memset(target.vertices + size_t(4 * quad) * target.stride, 0, size_t(4) * target.stride);
  if (target.indices != nullptr)
    std::memset(target.indices + size_t(6 * quad) * target.indexBytes(), 0, size_t(6) * target.indexBytes());
}

GlyphSource glyphSource(const OvVertexBuffer& vertices, const OvIndexBuffer& indices)
{
  const OvAttributeArray* positions = vertices.getAttributeArray(0);
  const OvAttributeArray* texCoords = vertices.getAttributeArray(1);
  GlyphSource source;
  source.positions = (*positions)[0];
  source.positionStride = positions->getStride();
  source.texCoords = (*texCoords)[0];
  source.texCoordStride = texCoords->getStride();
  source.indices = indices.getDataBuffer() ? indices.getDataBuffer()->getData() : nullptr;
  source.indexSize = indices.getIndexSize();
  source.nbReadableIndices = source.indices != nullptr ? indices.getNbIndices() : 0;
  source.nbIndices = indices.getNbIndices();
  source.nbVertices = vertices.getNbVertices();
  return source;
}

bool sameFormat(const OvFont* font, const OvFont& other)
{
  return font != nullptr && font->getFontFormat() != nullptr && other.getFontFormat() != nullptr &&
         *font->getFontFormat() == *other.getFontFormat();
}

// Where the quads of an entry go. The colour is the text's fill colour for its first font,
// its outline colour for its second, 0 for any other. A glyph batch's font (which rewrites a
// text's glyphs) may be another font object of the text's format: it stands for the text's
// font of that format.
QuadTarget quadTarget(const OvText& text, const OvFont& font, const OvTextBatcher::TextStyle& style, uint16_t textureID,
                      const OvPrimitiveBatcher& batcher, const OvPrimitiveBatcher::Entry& entry,
                      unsigned char* vertices, unsigned char* indices)
{
  QuadTarget target;
  target.vertices = vertices;
  target.indices = indices;
  target.stride = batchVertexSize(batcher);
  target.narrowIndices = batcher.getIndexSize() == 2;
  target.firstVertex = entry.mStartVertex;
  target.vtf = textureID != OvTextBatcher::cNoTextureID;
  const unsigned* const offsets = gAttributeOffsets[target.vtf ? 3 : 0];
  target.offsets[0] = offsets[0];
  target.offsets[1] = offsets[1];
  target.offsets[2] = offsets[2];
  target.offsets[3] = target.vtf ? 0u : offsets[3];
  target.textureID = float(textureID);
  target.color = 0;
  const OvFont* const first = text.getFont(0);
  const OvFont* const second = text.getFont(1);
  if (&font == first)
    target.color = style.mFontColor;
  else if (&font == second)
    target.color = style.mOutlineColor;
  else if (sameFormat(first, font))
    target.color = style.mFontColor;
  else if (sameFormat(second, font))
    target.color = style.mOutlineColor;
  const OvFoundation::OvVec3<float> anchor = anchorOf(text);
  target.anchor[0] = anchor[0];
  target.anchor[1] = anchor[1];
  target.anchor[2] = anchor[2];
  return target;
}

} // namespace

void OvTextBatcher::writeGlyphs(const Info& info, unsigned slot, const OvFont& font, const TextStyle& style,
                                const Layout& l, bool added) const
{
  OvPrimitiveBatcher::Entry* entry = info.mTextEntries[slot];
  if (entry == nullptr)
    return;
  // An entry just added in a format written whole was not cleared: what is not written here is.
  const bool clearUnwritten = added && gWrittenWhole[info.mTextureID != cNoTextureID ? 3 : 0];
  const OvVertexBuffer* fontVertices = font.getVertexBuffer();
  const OvIndexBuffer* fontIndices = font.getIndexBuffer();
  OvPrimitiveBatcher& batcher = *info.mBatches[slot]->mBatcher;
  if (font.getShader(0) == nullptr || fontVertices == nullptr || fontIndices == nullptr ||
      fontVertices->getNbAttributes() < 2) {
    if (clearUnwritten)
      clearEntry(batcher, *entry);
    return;
  }
  // The entry's vertices lie one after the other from its first one, and so do its indices.
  unsigned char* const vertices = added ? batcher.peekStartVertexPtr(*entry) : batchVertex(batcher, *entry, 0);
  if (vertices == nullptr) {
    if (clearUnwritten)
      clearEntry(batcher, *entry);
    return;
  }
  const GlyphSource source = glyphSource(*fontVertices, *fontIndices);
  const QuadTarget target = quadTarget(*info.mText, font, style, info.mTextureID, batcher, *entry, vertices,
                                       added ? batcher.peekStartIndexPtr(*entry) : entry->getStartIndexPtr());
  const OvText& text = *info.mText;
  const double originX = l.ax + style.mOffsetX;
  const double originY = l.ay + style.mOffsetY + l.C;
  const double j = font.getTextJustification();
  const double s = font.getTextScale();
  const double k = font.getLineSpacing();
  unsigned line = 0;
  // A text of one line is as wide as that line: its first line is not measured again.
  const double firstLineWidth = text.getNbLines() == 1 ? l.W : text.getLineSize(0)[0];
  double penX = std::floor((l.W - firstLineWidth) * j / s);
  double penY = 0.0;
  uint32_t quad = 0;
  const uint32_t nbQuads = entry->mNbVertices / 4;
  Detail::OvGlyphCodeReader reader(text.getText());
  uint32_t code = 0;
  while (reader.next(code)) {
    if (code == '\n') {
      ++line;
      penX = std::floor((l.W - text.getLineSize(line)[0]) * j / s);
      penY += std::ceil(-(l.H / s) * k);
      continue;
    }
    const OvPolygonBuffer* glyph = font.getPolygonBuffer(code, 0);
    bool written = false;
    if (glyph != nullptr && glyph->getNbPolygonIndexRanges() > 0 && quad < nbQuads) {
      const uint32_t first = glyphFirstVertex(source, glyph->getPolygonIndexRange(0).getStartIndex());
      if (first <= source.nbVertices && source.nbVertices - first >= 4) {
        writeGlyphQuad(target, source, quad, first, penX, penY, originX, originY);
        written = true;
      }
    }
    if (!written && clearUnwritten && quad < nbQuads)
      clearGlyphQuad(target, quad);
    ++quad;
    penX += text.getGlyphHorizontalAdvance(code);
  }
}

void OvTextBatcher::writeFrame(const Info& info, const TextStyle& style, const Layout& l, bool added) const
{
  OvPrimitiveBatcher::Entry* entry = info.mFrameEntry;
  if (entry == nullptr)
    return;
  OvPrimitiveBatcher& batcher = *mFrameBatch->mBatcher;
  const bool vtf = info.mTextureID != cNoTextureID;
  const OvFoundation::OvVec3<float> anchor = anchorOf(*info.mText);
  const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  unsigned char* vertex = added ? batcher.peekStartVertexPtr(*entry) : batchVertex(batcher, *entry, 0);
  if (vertex != nullptr) {
    const uint32_t stride = batchVertexSize(batcher);
    // Read into locals first: the vertex bytes written could otherwise be any of it.
    const unsigned* const offsets = gAttributeOffsets[vtf ? 4 : 1];
    const unsigned u[5] = {offsets[0], offsets[1], offsets[2], offsets[3], offsets[4]};
    const double hw = l.hw;
    const double hh = l.hh;
    const float fx = float(l.fx);
    const float fy = float(l.fy);
    const float border[2] = {style.mBorderSize, float(info.mTextureID)};
    const float anchorAndBorder[4] = {anchor[0], anchor[1], anchor[2], style.mBorderSize};
    const uint32_t colors[2] = {style.mBackgroundColor, style.mBorderColor};
    const float zeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t v = 0; v < 4; ++v, vertex += stride) {
      const float extra[4] = {float(corners[v][0] * hw), float(corners[v][1] * hh), fx, fy};
      if (vtf) {
        std::memcpy(vertex + u[0], extra, 16);
        std::memcpy(vertex + u[1], border, 8);
      } else {
        std::memcpy(vertex + u[0], anchorAndBorder, 16);
        std::memcpy(vertex + u[1], &colors[0], 4);
        std::memcpy(vertex + u[2], &colors[1], 4);
        std::memcpy(vertex + u[3], extra, 16);
        std::memcpy(vertex + u[4], zeros, 16);
      }
    }
  }
  const uint32_t first = entry->mStartVertex;
  const uint32_t order[6] = {first + 2, first, first + 1, first + 1, first + 3, first + 2};
  if (added) {
    if (unsigned char* indices = batcher.peekStartIndexPtr(*entry)) {
      if (batcher.getIndexSize() == 2)
        for (uint32_t i = 0; i < 6; ++i) {
          const uint16_t narrow = uint16_t(order[i]);
          std::memcpy(indices + 2 * i, &narrow, 2);
        }
      else
        std::memcpy(indices, order, sizeof(order));
    }
  } else {
    writeBatchIndices(batcher, *entry, 0, order, 6);
  }
}

void OvTextBatcher::writeAnchor(const Info& info, const TextStyle& style) const
{
  OvPrimitiveBatcher::Entry* entry = info.mAnchorEntry;
  if (entry == nullptr)
    return;
  OvPrimitiveBatcher& batcher = *mAnchorBatch->mBatcher;
  const bool vtf = info.mTextureID != cNoTextureID;
  const OvVertexFormat& format = vtf ? *msAnchorVertexFormatVTF : *msAnchorVertexFormat;
  const OvFoundation::OvVec3<float> anchor = anchorOf(*info.mText);
  for (uint32_t v = 0; v < 2; ++v) {
    unsigned char* vertex = batchVertex(batcher, *entry, v);
    if (vtf) {
      putFloats(vertex + offsetOf(format, 0), {0.0f, 0.0f, style.mAnchorLineSize, float(info.mTextureID)});
    } else {
      putFloats(vertex + offsetOf(format, 0), {anchor[0], anchor[1], anchor[2], style.mAnchorLineSize});
      std::memcpy(vertex + offsetOf(format, 1), &style.mAnchorColor, 4);
      putFloats(vertex + offsetOf(format, 2), {0.0f, 0.0f, 0.0f, 0.0f});
    }
  }
  const uint32_t order[2] = {entry->mStartVertex, entry->mStartVertex + 1};
  writeBatchIndices(batcher, *entry, 0, order, 2);
}

void OvTextBatcher::internalAddText(Info& info, const OvText& text, const TextStyle&)
{
  const unsigned g = Detail::countGlyphCodes(text.getText());
  for (unsigned slot = 0; slot < 2; ++slot) {
    OvFont* font = const_cast<OvFont*>(text.getFont(slot));
    if (font == nullptr)
      continue;
    PrimitiveBatch*& batch = mFontBatches[std::make_pair(font->getFontFormat(), slot == 1)];
    if (batch == nullptr)
      batch = createFontBatch(font, slot == 1);
    info.mBatches[slot] = batch;
    info.mTextEntries[slot] = reserve(*batch, 4 * g, 6 * g, !gWrittenWhole[mUseTextures ? 3 : 0]);
  }
}

void OvTextBatcher::internalAddFrame(Info& info, const OvText& text, const TextStyle&)
{
  if (layoutFont(text) == nullptr)
    return;
  if (mFrameBatch->mShader == nullptr) {
    mFrameBatch->mShader.reset(createShader());
    mFrameBatch->mShader->setProgramState(msProgramStateForFrame);
  }
  info.mFrameEntry = reserve(*mFrameBatch, 4, 6, !gWrittenWhole[mUseTextures ? 4 : 1]);
}

void OvTextBatcher::internalAddAnchor(Info& info, const OvText& text, const TextStyle&)
{
  if (layoutFont(text) == nullptr)
    return;
  if (mAnchorBatch->mShader == nullptr) {
    mAnchorBatch->mShader.reset(createShader());
    mAnchorBatch->mShader->setProgramState(msProgramStateForAnchor);
  }
  info.mAnchorEntry = reserve(*mAnchorBatch, 2, 2, true);
}

void OvTextBatcher::updateTexture(Info& info, const TextStyle& style)
{
  if (info.mTextureID != cNoTextureID) {
    // The rows that setPosition, updateColor, setTime and setOffset write, each image taken
    // for editing once; the textures are marked as those setters mark them.
    const OvFoundation::OvVec3<float> position = anchorOf(*info.mText);
    if (unsigned char* row = imageRow(*mPositionImage, info.mTextureID, cPositionRow))
      std::memcpy(row, &position[0], 12);
    textureModified(0);
    const uint32_t colors[5] = {style.mFontColor, style.mOutlineColor, style.mBackgroundColor, style.mBorderColor,
                                style.mAnchorColor};
    if (unsigned char* row = imageRow(*mColorImage, info.mTextureID, cColorRow))
      std::memcpy(row, colors, cColorRow);
    textureModified(1);
    if (unsigned char* row = imageRow(*mDeclutterImage, info.mTextureID, cDeclutterRow))
      std::memset(row, 0, cDeclutterRow);
    textureModified(2);
    textureModified(2);
    return;
  }
  info.setPosition(anchorOf(*info.mText));
  info.updateColor(style);
  info.setTime(0.0f, 0.0f);
  info.setOffset(OvFoundation::OvVec2<float>(0.0f, 0.0f));
}

const OvTextBatcher::Info* OvTextBatcher::addText(const OvText* text, const TextStyle& style)
{
  settleRemovedTexts();
  // One probe sequence both tells whether the text is registered and finds its place.
  size_t hole = InfoTable::cNoSlot;
  if (text == nullptr || mInfos->find(text, hole) != nullptr)
    return nullptr;
  if (layoutFont(*text) == nullptr) {
    OvFoundation::OvError::create("OvTextBatcher::addText => The text has no font", OvFoundation::OvError::eWarning);
    return nullptr;
  }
  const uint16_t id = acquireTextureID();
  if (mUseTextures && id == cNoTextureID) {
    OvFoundation::OvError::create("OvTextBatcher::addText => No texture row is left for another text",
                                  OvFoundation::OvError::eWarning);
    return nullptr;
  }
  Info* info = mInfos->insert(Info(this, text, id), hole);
  internalAddText(*info, *text, style);
  // One layout serves the glyphs, the frame and the region.
  const Layout layout = computeLayout(*text, style);
  for (unsigned slot = 0; slot < 2; ++slot)
    if (info->mTextEntries[slot] != nullptr)
      writeGlyphs(*info, slot, *text->getFont(slot), style, layout, true);
  if (style.hasFrame()) {
    internalAddFrame(*info, *text, style);
    writeFrame(*info, style, layout, true);
  }
  if (style.hasAnchor()) {
    internalAddAnchor(*info, *text, style);
    writeAnchor(*info, style);
  }
  if (mUseTextures)
    updateTexture(*info, style);
  info->mRegion = regionOf(layout, style);
  prefetchForNextText();
  return info;
}

void OvTextBatcher::prefetchForNextText() const
{
  // The record and the texture rows that the next text takes are known now: kept ones lie at
  // random since texts are removed in any order, and they are fetched while the caller goes on.
  mInfos->prefetchNextRecord();
  if (!mUseTextures || mFreeTextureIDs.empty())
    return;
  const uint16_t id = mFreeTextureIDs.back();
  if (const unsigned char* row = imageRow(*mPositionImage, id, cPositionRow))
    prefetchLine(row);
  if (const unsigned char* row = imageRow(*mColorImage, id, cColorRow))
    prefetchLine(row);
  if (const unsigned char* row = imageRow(*mDeclutterImage, id, cDeclutterRow))
    prefetchLine(row);
}

void OvTextBatcher::removeText(const OvText* text)
{
  if (text == nullptr)
    return;
  // The text is taken out with the others removed before the next call that reads or changes
  // the registered texts: records reached at random are then fetched ahead of their turn
  // instead of one after the other. Texts not registered are passed over then; a queue longer
  // than the texts could need is taken out at once, so that it stays bounded.
  if (mRemovedTexts.empty() && mRemovedTexts.capacity() < mInfos->size())
    mRemovedTexts.reserve(mInfos->size());
  mRemovedTexts.push_back(text);
  if (mRemovedTexts.size() > 2 * mInfos->size() + 64)
    takeOutRemovedTexts();
}

void OvTextBatcher::settleRemovedTexts() const
{
  // The removals were made as far as callers can see: taking them out changes no state they
  // read, hence the cast.
  if (!mRemovedTexts.empty())
    const_cast<OvTextBatcher*>(this)->takeOutRemovedTexts();
}

void OvTextBatcher::takeOutRemovedTexts()
{
  // Slots are asked for well ahead, records once their slots have come.
  const size_t cSlotsAhead = 16;
  const size_t cRecordsAhead = 8;
  const size_t count = mRemovedTexts.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + cSlotsAhead < count)
      mInfos->prefetchSlot(mRemovedTexts[i + cSlotsAhead]);
    if (i + cRecordsAhead < count)
      mInfos->prefetchRecord(mRemovedTexts[i + cRecordsAhead]);
    takeOut(mRemovedTexts[i]);
  }
  mRemovedTexts.clear();
}

void OvTextBatcher::takeOut(const OvText* text)
{
  // The record is found and taken out of the table in one probe sequence.
  Info removed;
  if (mInfos->take(text, removed) == nullptr)
    return;
  for (unsigned slot = 0; slot < 2; ++slot)
    if (removed.mTextEntries[slot] != nullptr)
      queueRemoval(*removed.mBatches[slot], removed.mTextEntries[slot]);
  if (removed.mFrameEntry != nullptr)
    queueRemoval(*mFrameBatch, removed.mFrameEntry);
  if (removed.mAnchorEntry != nullptr)
    queueRemoval(*mAnchorBatch, removed.mAnchorEntry);
  releaseTextureID(removed.mTextureID);
}

void OvTextBatcher::queueRemoval(PrimitiveBatch& batch, OvPrimitiveBatcher::Entry* entry)
{
  // A queue that starts takes room for every entry of the batch at once: removing many texts
  // then grows it once instead of by doubling.
  if (batch.mRemovedEntries.empty() && batch.mRemovedEntries.capacity() < batch.mBatcher->getNbEntries())
    batch.mRemovedEntries.reserve(batch.mBatcher->getNbEntries());
  batch.mRemovedEntries.push_back(entry);
}

void OvTextBatcher::flushRemovedEntries(PrimitiveBatch& batch)
{
  if (batch.mRemovedEntries.empty())
    return;
  batch.mBatcher->removeEntries(batch.mRemovedEntries, true);
  batch.mRemovedEntries.clear();
}

OvPrimitiveBatcher::Entry* OvTextBatcher::reserve(PrimitiveBatch& batch, unsigned vertices, unsigned indices,
                                                  bool zeroed)
{
  // The room of removed texts is taken back before the buffers would grow, so that texts
  // added and removed between draws do not grow the buffers without end; and at once when every
  // entry of the batch is removed, which moves nothing, so that the new entries start at the
  // front instead of behind the removed ones, to be moved down later.
  if (!batch.mRemovedEntries.empty() && (batch.mRemovedEntries.size() >= batch.mBatcher->getNbEntries() ||
                                         batch.mBatcher->needsMoreMemory(vertices, indices)))
    flushRemovedEntries(batch);
  return batch.mBatcher->addPooledEntry(vertices, indices, zeroed);
}

void OvTextBatcher::flushRemovedEntries() const
{
  settleRemovedTexts();
  flushRemovedEntries(*mFrameBatch);
  flushRemovedEntries(*mAnchorBatch);
  for (const auto& entry : mFontBatches)
    flushRemovedEntries(*entry.second);
}

const OvTextBatcher::PrimitiveBatch* OvTextBatcher::getFrameBatch() const
{
  flushRemovedEntries();
  return mFrameBatch;
}

const OvTextBatcher::PrimitiveBatch* OvTextBatcher::getAnchorBatch() const
{
  flushRemovedEntries();
  return mAnchorBatch;
}

const OvTextBatcher::Info* OvTextBatcher::getInfo(const OvText* text) const
{
  flushRemovedEntries();
  return mInfos->find(text);
}

const OvTextBatcher::PrimitiveBatch* OvTextBatcher::getFontBatch(const OvFontFormat* format, bool outlined) const
{
  flushRemovedEntries();
  auto found = mFontBatches.find(std::make_pair(format, outlined));
  return found == mFontBatches.end() ? nullptr : found->second;
}

bool OvTextBatcher::canRegenerate(const Info* info, const TextStyle& style) const
{
  // A removed text's record reads cleared, as the removal left it.
  settleRemovedTexts();
  if (info == nullptr || info->mText == nullptr || info->mTextEntries[0] == nullptr || info->mBatches[0] == nullptr)
    return false;
  const OvText& text = *info->mText;
  const unsigned g = Detail::countGlyphCodes(text.getText());
  if (info->mTextEntries[0]->mNbVertices != 4 * g || info->mTextEntries[0]->mNbIndices != 6 * g)
    return false;
  const OvFont* font0 = text.getFont(0);
  const OvFont* batchFont0 = info->mBatches[0]->mFont.get();
  if (font0 == nullptr || batchFont0 == nullptr || !(*batchFont0->getFontFormat() == *font0->getFontFormat()))
    return false;
  const OvFont* font1 = text.getFont(1);
  if (font1 == nullptr) {
    if (info->mBatches[1] != nullptr)
      return false;
  } else {
    const OvFont* batchFont1 = info->mBatches[1] != nullptr ? info->mBatches[1]->mFont.get() : nullptr;
    if (batchFont1 == nullptr || !(*batchFont1->getFontFormat() == *font1->getFontFormat()) ||
        info->mTextEntries[1] == nullptr || info->mTextEntries[1]->mNbVertices != 4 * g)
      return false;
  }
  return (info->mFrameEntry != nullptr) == style.hasFrame() && (info->mAnchorEntry != nullptr) == style.hasAnchor();
}

void OvTextBatcher::regenerate(const Info* info, const TextStyle& style)
{
  if (!canRegenerate(info, style))
    return;
  const Layout layout = computeLayout(*info->mText, style);
  for (unsigned slot = 0; slot < 2; ++slot)
    if (info->mTextEntries[slot] != nullptr && info->mBatches[slot]->mFont != nullptr)
      writeGlyphs(*info, slot, *info->mBatches[slot]->mFont, style, layout, false);
  writeFrame(*info, style, layout, false);
  writeAnchor(*info, style);
}

OvFoundation::OvRect<int> OvTextBatcher::getRegion(const OvText* text, const TextStyle& style)
{
  if (text == nullptr)
    return OvFoundation::OvRect<int>(0, 0, 0, 0);
  return regionOf(computeLayout(*text, style), style);
}

OvFoundation::OvRect<int> OvTextBatcher::regionOf(const Layout& l, const TextStyle& style)
{
  const double border = style.mBorderSize;
  return OvFoundation::OvRect<int>(int(l.fx - l.hw - border), int(l.fy - l.hh - border), int((border + l.hw) * 2),
                                   int((border + l.hh) * 2));
}

void OvTextBatcher::setUniformToShader(OvShader& shader, const RenderUniform& uniform, bool outlinePass) const
{
  const OvProgramLabelManager* labels = OvProgramLabelManager::get();
  const int label = labels != nullptr ? labels->getId(OvProgramLabelManager::cDefaultLabelName) : 0;
  shader.generateAutoParameterSet(label);
  for (unsigned i = 0; i < shader.getNbAutoParameterSets(); ++i) {
    OvAutoParameterSet* set = shader.editAutoParameterSet(i);
    if (set == nullptr)
      continue;
    set->setParameterValue("uGlobalAlpha", uniform.mGlobalAlpha, 0);
    setDefine(*set, "FADE_MODE", float(uniform.mFadeMode));
    if (uniform.mFadeMode == 2)
      set->setParameterValue("uFadeDuration", uniform.mFadeDuration, 0);
    setDefine(*set, "AUTO_OFFSET", uniform.mAutoOffset > 0.0f ? 1.0f : 0.0f);
    if (mUseTextures) {
      setDefine(*set, "USE_VTF", outlinePass ? 2.0f : 1.0f);
      setTexture(*set, "uPositionTexture", mPositionTexture.get());
      setTexture(*set, "uColorTexture", mColorTexture.get());
      setTexture(*set, "uDeclutterTexture", mDeclutterTexture.get());
    } else {
      setDefine(*set, "USE_VTF", 0.0f);
    }
  }
}

void OvTextBatcher::drawBatch(const PrimitiveBatch& batch, const RenderUniform& uniform, bool outlinePass,
                              OvGraphicsDevice& device) const
{
  if (batch.mBatcher == nullptr || batch.mBatcher->getNbEntries() == 0 || batch.mShader == nullptr)
    return;
  setUniformToShader(*batch.mShader, uniform, outlinePass);
  if (batch.mFont != nullptr) {
    for (unsigned i = 0; i < batch.mShader->getNbAutoParameterSets(); ++i)
      if (OvAutoParameterSet* set = batch.mShader->editAutoParameterSet(i))
        setTexture(*set, "uFontTexture", batch.mFont->getTexture());
  }
  batch.mShader->render(device);
  device.setPrimitive(*batch.mBatcher->getPrimitive());
  device.drawPrimitive();
}

void OvTextBatcher::render(const RenderUniform& uniform, const OvTransform* transform, OvGraphicsDevice& device) const
{
  flushRemovedEntries();
  device.setTransform(transform != nullptr ? *transform : OvTransform::getIdentity());
  drawBatch(*mFrameBatch, uniform, false, device);
  drawBatch(*mAnchorBatch, uniform, false, device);
  for (bool outlined : {true, false})
    for (const auto& entry : mFontBatches)
      if (entry.second->mOutlined == outlined)
        drawBatch(*entry.second, uniform, outlined, device);
}

void OvTextBatcher::forceReupload() const
{
  flushRemovedEntries();
  if (mUseTextures) {
    for (unsigned i = 0; i < 3; ++i)
      textureModified(i);
    return;
  }
  for (const PrimitiveBatch* batch : {mFrameBatch, mAnchorBatch})
    if (batch->mBatcher->getNbEntries() > 0)
      batch->mBatcher.editPointer()->getPrimitive()->editVertexBuffer(0)->setDataModified();
  for (const auto& entry : mFontBatches)
    if (entry.second->mBatcher->getNbEntries() > 0)
      entry.second->mBatcher->getPrimitive()->editVertexBuffer(0)->setDataModified();
}

unsigned OvTextBatcher::getNbTexts() const
{
  settleRemovedTexts();
  return unsigned(mInfos->size());
}

unsigned OvTextBatcher::getSize() const
{
  flushRemovedEntries();
  uint64_t size = uint64_t(sizeof(Info)) * mInfos->size();
  size += mFrameBatch->mBatcher->getSize() + mAnchorBatch->mBatcher->getSize();
  for (const auto& entry : mFontBatches)
    size += entry.second->mBatcher->getSize();
  for (const OvImage* image : {mPositionImage, mColorImage, mDeclutterImage})
    if (image != nullptr)
      size += image->getSize();
  return unsigned(std::min<uint64_t>(size, 0xFFFFFFFFu));
}

} // namespace OvGraphics
