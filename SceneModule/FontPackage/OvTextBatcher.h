#pragma once

#include "OvSceneExport.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "MeshToolsPackage/OvPrimitiveBatcher.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace OvGraphics {

class OvFont;
class OvFontFormat;
class OvGraphicsDevice;
class OvImage;
class OvProgramState;
class OvShader;
class OvText;
class OvTexture;
class OvTransform;
class OvVertexFormat;

// Draws many screen-space labels in a few draw calls: every registered text adds its glyph
// quads to one shared primitive per font format, and optionally a frame (background with a
// border) and an anchor line to two shared primitives. The geometry is in pixels around the
// projection of the text's anchor (the translation of its frame); the batcher's programs
// project the anchor and snap it to the pixel grid, so labels keep their pixel size. Values
// that change often (anchor, colours, declutter offset, fade times) live either in three data
// textures, one row per text, or in the vertices of the text.
class OV_SCENE_API OvTextBatcher : public OvFoundation::OvReferenceCounted
{
public:
  enum TextureUpdateMode : int32_t
  {
    eAutomaticTextureUpdate = 0,
    eForceTextureUpdate = 1,
    eNoTextureUpdate = 2
  };

  // The texture identifier of a text whose values live in its vertices.
  static const uint16_t cNoTextureID = 0xFFFFu;

  struct PrimitiveBatch
  {
    bool mOutlined = false;
    OvGraphicsObjectPointer<OvFont> mFont;
    OvGraphicsObjectPointer<OvShader> mShader;
    OvFoundation::OvRCPointer<OvPrimitiveBatcher> mBatcher;
    // Entries of removed texts, still in the batcher until the next draw or query takes them
    // out in one pass, or an addition would otherwise grow the buffers.
    std::vector<OvPrimitiveBatcher::Entry*> mRemovedEntries;
  };

  // Colours are four bytes red, green, blue, alpha in memory order.
  struct TextStyle
  {
    uint32_t mFontColor = 0xFFFFFFFFu;
    uint32_t mOutlineColor = 0xFF000000u;
    float mVerticalAlignment = 0.5f;
    float mHorizontalAlignment = 0.5f;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    float mMarginX = 0.0f;
    float mMarginY = 0.0f;
    uint32_t mBackgroundColor = 0;
    float mBorderSize = 0.0f;
    uint32_t mBorderColor = 0;
    float mAnchorLineSize = 0.0f;
    uint32_t mAnchorColor = 0;
    bool mBackgroundEnabled = false;

    bool hasFrame() const { return mBackgroundEnabled || mBorderSize > 0.0f; }
    bool hasAnchor() const { return mAnchorLineSize > 0.0f; }
  };

  struct RenderUniform
  {
    uint32_t mFadeMode = 0;
    float mGlobalAlpha = 1.0f;
    float mFadeDuration = 0.5f;
    float mAutoOffset = 0.0f;
  };

  // The record of one registered text; the batcher owns it.
  class OV_SCENE_API Info
  {
  public:
    Info() = default;
    Info(OvTextBatcher* batcher, const OvText* text, uint16_t textureID)
      : mBatcher(batcher)
      , mText(text)
      , mTextureID(textureID)
    {
    }

    void setPosition(const OvFoundation::OvVec3<float>& position) const;
    void setOffset(const OvFoundation::OvVec2<float>& offset) const;
    void setTime(float lastSeenTime, float apparitionTime) const;
    void setLastSeenTime(float lastSeenTime) const;
    void setOpacity(unsigned char font, unsigned char outline, unsigned char background, unsigned char border,
                    unsigned char anchor) const;
    void setAnchorLineOffset(const OvFoundation::OvVec2<float>& first, const OvFoundation::OvVec2<float>& second) const;
    void updateColor(const TextStyle& style) const;
    void updateBorderAndAnchorLineSize(const TextStyle& style) const;

    OvTextBatcher* mBatcher = nullptr;
    const OvText* mText = nullptr;
    uint16_t mTextureID = cNoTextureID;
    PrimitiveBatch* mBatches[2] = {nullptr, nullptr};
    OvPrimitiveBatcher::Entry* mTextEntries[2] = {nullptr, nullptr};
    OvPrimitiveBatcher::Entry* mFrameEntry = nullptr;
    OvPrimitiveBatcher::Entry* mAnchorEntry = nullptr;
    mutable OvFoundation::OvRect<int> mRegion = OvFoundation::OvRect<int>(0, 0, 0, 0);
  };

  explicit OvTextBatcher(float depthOffset = -4.0f, TextureUpdateMode mode = eAutomaticTextureUpdate);
  ~OvTextBatcher() override;
  // A batcher owns its batches, records and textures: copies are refused.
  OvTextBatcher(const OvTextBatcher&) = delete;
  OvTextBatcher& operator=(const OvTextBatcher&) = delete;

  // The start registers the batcher's program sources; the vertex formats and the three
  // program states are made by the first batcher or program getter after it (safe from
  // several threads) and let go by staticFinalize.
  static void staticInitialize();
  static void staticFinalize();

  // Null when the text is already registered. The text needs a font (slot 0 or 1).
  const Info* addText(const OvText* text, const TextStyle& style);
  void removeText(const OvText* text);
  const Info* getInfo(const OvText* text) const;
  unsigned getNbTexts() const;
  bool canRegenerate(const Info* info, const TextStyle& style) const;
  void regenerate(const Info* info, const TextStyle& style);

  // Draws frames, anchor lines, outline glyphs and main glyphs, in that order, with the
  // transform (the identity when null). This is the whole draw of a batcher; from the command
  // pipe, OvTextBatcherCommand calls it with its own render uniform and transform.
  void render(const RenderUniform& uniform, const OvTransform* transform, OvGraphicsDevice& device) const;
  void setUniformToShader(OvShader& shader, const RenderUniform& uniform, bool outlinePass) const;
  void forceReupload() const;
  unsigned getSize() const;
  static OvFoundation::OvRect<int> getRegion(const OvText* text, const TextStyle& style);

  bool usesTextures() const { return mUseTextures; }
  const OvTexture* getPositionTexture() const { return mPositionTexture.get(); }
  const OvTexture* getColorTexture() const { return mColorTexture.get(); }
  const OvTexture* getDeclutterTexture() const { return mDeclutterTexture.get(); }
  unsigned getNbFontBatches() const { return unsigned(mFontBatches.size()); }
  // The glyph batch of a format drawn as second fonts (outlined) or as first fonts.
  const PrimitiveBatch* getFontBatch(const OvFontFormat* format, bool outlined = false) const;
  const PrimitiveBatch* getFrameBatch() const;
  const PrimitiveBatch* getAnchorBatch() const;

  // Null outside the start and stop.
  static const OvProgramState* getProgramStateForText();
  static const OvProgramState* getProgramStateForFrame();
  static const OvProgramState* getProgramStateForAnchor();

protected:
  uint16_t acquireTextureID();
  void releaseTextureID(uint16_t id);
  PrimitiveBatch* createFontBatch(OvFont* font, bool outlined);
  OvShader* createShader() const;
  void internalAddText(Info& info, const OvText& text, const TextStyle& style);
  void internalAddFrame(Info& info, const OvText& text, const TextStyle& style);
  void internalAddAnchor(Info& info, const OvText& text, const TextStyle& style);
  void updateTexture(Info& info, const TextStyle& style);

private:
  friend class Info;
  // The pixel quantities a text's glyphs, frame and region are placed by.
  struct Layout;
  // The records of the registered texts, found by their text.
  class InfoTable;

  static Layout computeLayout(const OvText& text, const TextStyle& style);
  static OvFoundation::OvRect<int> regionOf(const Layout& layout, const TextStyle& style);
  // `added`: the entries were just added, and their addition marked the buffers modified.
  void writeGlyphs(const Info& info, unsigned slot, const OvFont& font, const TextStyle& style, const Layout& layout,
                   bool added) const;
  void writeFrame(const Info& info, const TextStyle& style, const Layout& layout, bool added) const;
  void writeAnchor(const Info& info, const TextStyle& style) const;
  void releaseBatch(PrimitiveBatch* batch);
  // Takes the texts removed since the last call out of the table (see removeText), then the
  // entries of removed texts out of every batch.
  void flushRemovedEntries() const;
  // Takes the texts removed since the last call out of the table, in the order they were
  // removed: their records, entries and texture rows are given back as removeText gives them.
  void settleRemovedTexts() const;
  void takeOutRemovedTexts();
  void takeOut(const OvText* text);
  // Asks the processor for the record and texture rows the next added text will take.
  void prefetchForNextText() const;
  static void flushRemovedEntries(PrimitiveBatch& batch);
  // Queues the entry of a removed text for the batch's next removal pass.
  static void queueRemoval(PrimitiveBatch& batch, OvPrimitiveBatcher::Entry* entry);
  // A new entry in the batch's batcher, taking back the room of removed texts first when the
  // buffers would grow otherwise. `zeroed` false: the caller writes or clears every byte.
  static OvPrimitiveBatcher::Entry* reserve(PrimitiveBatch& batch, unsigned vertices, unsigned indices, bool zeroed);
  void drawBatch(const PrimitiveBatch& batch, const RenderUniform& uniform, bool outlinePass,
                 OvGraphicsDevice& device) const;
  // Marks a data texture for upload again.
  void textureModified(unsigned which) const;

  // One glyph batch per font format and pass: a format that is a first font of some texts and
  // a second font of others has two, each drawn in its own pass with its own colour.
  std::map<std::pair<const OvFontFormat*, bool>, PrimitiveBatch*> mFontBatches;
  PrimitiveBatch* mFrameBatch;
  PrimitiveBatch* mAnchorBatch;
  // Records never move, so the records handed out stay put; the table finds them by their text
  // in one probe sequence.
  std::unique_ptr<InfoTable> mInfos;
  // Texts removed and not yet taken out of the table: every call that reads or changes the
  // registered texts takes them out first, in one pass that fetches their records ahead.
  std::vector<const OvText*> mRemovedTexts;
  float mDepthOffset;
  std::vector<uint16_t> mFreeTextureIDs;
  bool mUseTextures;
  OvGraphicsObjectPointer<OvTexture> mPositionTexture;
  OvGraphicsObjectPointer<OvTexture> mColorTexture;
  OvGraphicsObjectPointer<OvTexture> mDeclutterTexture;
  OvImage* mPositionImage;
  OvImage* mColorImage;
  OvImage* mDeclutterImage;

  // The formats and programs, once after each start.
  static void makeSharedState();

  static bool msIsInitialize;
  static OvProgramState* msProgramStateForText;
  static OvProgramState* msProgramStateForFrame;
  static OvProgramState* msProgramStateForAnchor;
  static OvVertexFormat* msTextVertexFormat;
  static OvVertexFormat* msFrameVertexFormat;
  static OvVertexFormat* msAnchorVertexFormat;
  static OvVertexFormat* msTextVertexFormatVTF;
  static OvVertexFormat* msFrameVertexFormatVTF;
  static OvVertexFormat* msAnchorVertexFormatVTF;
};

} // namespace OvGraphics
