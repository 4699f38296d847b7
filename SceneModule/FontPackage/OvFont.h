#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvFontDecoration;
class OvFontFormat;
class OvFontLoader;
class OvFontManager;
class OvIndexBuffer;
class OvPolygonBuffer;
class OvPrimitive;
class OvShader;
class OvTexture;
class OvVertexBuffer;

// The drawable form of one font format at one glyph range: the metrics of every glyph, the
// geometry (one primitive for all glyphs, one polygon buffer per glyph and set) or the atlas
// texture glyphs are drawn from, and the layout settings that texts read. The glyph data is
// the render data, shared by every font of the same format and parameter through the font
// manager; the font holds its format, its decorations, its layout settings and its own shader
// per glyph set: the texture units of the render data's shared shaders with a material of its
// own, so that fonts sharing glyph data can differ in colour.
class OV_SCENE_API OvFont : public OvGraphicsObject
{
  friend class OvFontLoader;
  friend class OvFontManager;

public:
  // The glyph range and the building hints of a render data; equal when all four are equal.
  struct OV_SCENE_API OvFontParameter
  {
    uint32_t mStartIndex = 0;
    uint32_t mEndIndex = 255;
    uint32_t mNbSubdivisions = 6;
    uint32_t mTextureSize = 256;

    bool operator==(const OvFontParameter& other) const
    {
      return mStartIndex == other.mStartIndex && mEndIndex == other.mEndIndex &&
             mNbSubdivisions == other.mNbSubdivisions && mTextureSize == other.mTextureSize;
    }
    bool operator!=(const OvFontParameter& other) const { return !(*this == other); }
    // The number of codes of the range; 0 when the start is above the end.
    uint64_t getNbCodes() const { return mStartIndex > mEndIndex ? 0 : uint64_t(mEndIndex) - mStartIndex + 1; }
  };

  // Metrics of one glyph, in the loader's units.
  struct OV_SCENE_API OvGlyph
  {
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mHorizontalAdvance = 0.0f;
    float mVerticalAdvance = 0.0f;
    // From the baseline up to the glyph's top.
    float mVerticalBearing = 0.0f;
  };

  // Glyph records and geometry shared by the fonts of one format and parameter. Entry i of
  // the glyph records and of each set belongs to the code mStartIndex + i. The render data
  // holds one reference on its primitive, its polygon buffers, its shared shaders (one entry
  // per set, possibly null) and its texture.
  class OV_SCENE_API OvRenderData : public OvFoundation::OvReferenceCounted
  {
  public:
    OvRenderData();
    explicit OvRenderData(const OvFontParameter& parameter);
    ~OvRenderData() override;
    OvRenderData(const OvRenderData&) = delete;
    OvRenderData& operator=(const OvRenderData&) = delete;

    // Grows with empty sets and null shared shaders, or shrinks releasing the polygon buffers
    // and the shared shaders of the removed sets.
    void setNbSets(unsigned nbSets);
    void pushPolygonBuffer(OvPolygonBuffer* buffer, unsigned set);
    // Takes a reference on the new shader and releases the old one; a set at or beyond the
    // set count changes nothing.
    void setSharedShader(OvShader* shader, unsigned set);
    bool isSharedShader(const OvShader* shader) const;
    // Takes a reference; the previous texture is released.
    void setTexture(OvTexture* texture);
    // Takes a reference; the previous primitive is released.
    void setPrimitive(OvPrimitive* primitive);

    // Whether every polygon buffer of the render data indexes inside its index buffer and
    // every index inside its vertex buffer, and the record and buffer counts fit the range.
    // `problem` receives the first fault found.
    bool check(std::string& problem) const;

    // The record as the font manager writes it in a "fontrenderdata" field.
    void write(OvFoundation::OvStream& stream) const;
    // Reads one record; `version` is that of the format stream carrying it. Glyphs, sets
    // and polygon buffers beyond the parameter's range, and shaders beyond the set count, are
    // dropped.
    void read(OvFoundation::OvStream& stream, unsigned char version);
    // Ends a render data read from `stream` and not kept: the stream forgets every object it
    // holds first, so that a later reference in the same file finds none of them.
    static void discardRead(OvFoundation::OvStream& stream, OvRenderData* data);

    OvFontParameter mParameter;
    std::vector<OvGlyph> mGlyphs;
    OvGraphicsObjectPointer<OvPrimitive> mPrimitive;
    std::vector<std::vector<OvGraphicsObjectPointer<OvPolygonBuffer>>> mSets;
    std::vector<OvGraphicsObjectPointer<OvShader>> mSharedShaders;
    OvGraphicsObjectPointer<OvTexture> mTexture;
  };

  // A font of that format (a reference is taken) given its render data by the font manager;
  // null when no loader can build it (the new font is destroyed).
  static OvFont* create(OvFontFormat& format, const OvFontParameter& parameter);
  static OvFont* create(const OvFoundation::OvURL& url, OvFontFormat& format, const OvFontParameter& parameter);
  // The same with the non-null decorations appended, a reference taken on each.
  static OvFont* create(OvFontFormat& format, const OvFontParameter& parameter, OvFontDecoration* decoration);
  static OvFont* create(OvFontFormat& format, const OvFontParameter& parameter,
                        const std::vector<OvFontDecoration*>& decorations);
  static OvFont* cast(OvFoundation::OvObject* object);

  // Glyph queries: a code outside the range, or one without a record, gives the empty glyph.
  const OvGlyph& getGlyph(uint32_t code) const;
  float getGlyphWidth(uint32_t code) const { return getGlyph(code).mWidth; }
  float getGlyphHeight(uint32_t code) const { return getGlyph(code).mHeight; }
  float getGlyphHorizontalAdvance(uint32_t code) const { return getGlyph(code).mHorizontalAdvance; }
  float getGlyphVerticalAdvance(uint32_t code) const { return getGlyph(code).mVerticalAdvance; }
  float getGlyphVerticalBearing(uint32_t code) const { return getGlyph(code).mVerticalBearing; }
  // The default parameter when the font has no render data.
  const OvFontParameter& getParameter() const;
  unsigned getNbSets() const;
  // Null for a code outside the range, a set at or beyond getNbSets() or a code without one.
  const OvPolygonBuffer* getPolygonBuffer(uint32_t code, unsigned set) const;
  const OvPrimitive* getPrimitive() const;
  const OvVertexBuffer* getVertexBuffer() const;
  const OvIndexBuffer* getIndexBuffer() const;
  const OvTexture* getTexture() const;
  const OvRenderData* getRenderData() const { return mRenderData.getPointer(); }

  // The font's own shader of a set; null for a set at or beyond the shader count.
  const OvShader* getShader(unsigned set) const { return set < mShaders.size() ? mShaders[set].get() : nullptr; }
  OvShader* editShader(unsigned set) { return set < mShaders.size() ? mShaders[set].get() : nullptr; }
  unsigned getNbShaders() const { return unsigned(mShaders.size()); }
  // Takes a reference on the new shader and releases the old one; the same shader, or a set
  // at or beyond the shader count, changes nothing.
  void setShader(OvShader* shader, unsigned set);
  // The render data's shared shader of a set, or null.
  const OvShader* getSharedShader(unsigned set) const;

  const OvFontFormat* getFontFormat() const { return mFontFormat.getPointer(); }
  const OvFontFormat& getFormat() const { return *mFontFormat; }
  OvFontFormat* editFontFormat() { return mFontFormat.editPointer(); }
  // Asks the font manager for render data of the new format; the old format stays when it
  // cannot be had. Null or the same format changes nothing.
  void setFontFormat(OvFontFormat* format);
  // Swaps the format (references moved) without touching the render data.
  void changeFontFormat(OvFontFormat* format);

  unsigned getNbDecorations() const { return unsigned(mDecorations.size()); }
  // Null for an index at or beyond the count.
  const OvFontDecoration* getDecoration(unsigned i) const
  {
    return i < mDecorations.size() ? mDecorations[i].get() : nullptr;
  }
  OvFontDecoration* editDecoration(unsigned i) { return i < mDecorations.size() ? mDecorations[i].get() : nullptr; }
  // Inserted before `index`, appended for an index at or beyond the count; null does nothing.
  void insertDecoration(OvFontDecoration* decoration, unsigned index);
  // An index at or beyond the count does nothing.
  void removeDecoration(unsigned index);

  const OvFoundation::OvVec3<float>& getTextOrigin() const { return mTextOrigin; }
  void setTextOrigin(const OvFoundation::OvVec3<float>& origin) { mTextOrigin = origin; }
  float getTextScale() const { return mTextScale; }
  void setTextScale(float scale) { mTextScale = scale; }
  float getTextJustification() const { return mTextJustification; }
  void setTextJustification(float value) { mTextJustification = value; }
  float getLineSpacing() const { return mLineSpacing; }
  void setLineSpacing(float value) { mLineSpacing = value; }

  void destroy(bool flag) override { OvGraphicsObject::destroy(flag); }
  using OvGraphicsObject::destroy;
  // The font's shaders and its decorations with their shaders (not the format's render data).
  void getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const override;

  OV_CLASS_REGISTRATION(OvFont)

protected:
  OvFont();
  ~OvFont() override;
  static OvFont* create();

  void setRenderData(OvRenderData* data);
  void pushGlyph(const OvGlyph& glyph);
  void pushPolygonBuffer(OvPolygonBuffer* buffer, unsigned set);
  void setNbSets(unsigned nbSets);
  void setSharedShader(OvShader* shader, unsigned set);
  void setTexture(OvTexture* texture);
  void setVertexBuffer(OvVertexBuffer* buffer);
  void setIndexBuffer(OvIndexBuffer* buffer);
  // One own shader per set of the render data: a set without a shared shader gets none; the
  // others take the shared shader's texture units (the same objects), its alpha and blend
  // functions with their activations, and a copy of its material when the font's shader is
  // new or `copyMaterials` is set.
  void duplicateShaders(bool copyMaterials);

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  static const OvGlyph msEmptyGlyph;

private:
  void releaseShaders();
  void writeShaders(OvFoundation::OvStream& stream) const;
  // The stream form of version 0: glyph data of the font's own, and one shader per set.
  void readLegacyGlyphData(OvFoundation::OvStream& stream);
  // Version 1 and later: the format, the parameter (the render data comes from the font
  // manager) and the font's shaders.
  void readFormatAndShaders(OvFoundation::OvStream& stream);
  void readLayout(OvFoundation::OvStream& stream, uint8_t version);

  OvFoundation::OvRCPointer<OvFontFormat> mFontFormat;
  std::vector<OvGraphicsObjectPointer<OvFontDecoration>> mDecorations;
  OvFoundation::OvRCPointer<OvRenderData> mRenderData;
  std::vector<OvGraphicsObjectPointer<OvShader>> mShaders;
  OvFoundation::OvVec3<float> mTextOrigin;
  float mTextScale;
  float mTextJustification;
  float mLineSpacing;
};

OV_SCENE_API OvFoundation::OvStream& operator<<(OvFoundation::OvStream& stream, const OvFont::OvFontParameter& p);
OV_SCENE_API OvFoundation::OvStream& operator>>(OvFoundation::OvStream& stream, OvFont::OvFontParameter& p);
OV_SCENE_API OvFoundation::OvStream& operator<<(OvFoundation::OvStream& stream, const OvFont::OvGlyph& glyph);
OV_SCENE_API OvFoundation::OvStream& operator>>(OvFoundation::OvStream& stream, OvFont::OvGlyph& glyph);
// The legacy glyph of four floats; the vertical bearing is left as it was.
OV_SCENE_API OvFoundation::OvStream& operatorRead0(OvFoundation::OvStream& stream, OvFont::OvGlyph& glyph);

} // namespace OvGraphics
