#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvSignal0.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OvFoundation {
template <class T> class OvFrustum;
template <class T> class OvRay;
template <class T> class OvVolume;
} // namespace OvFoundation

namespace OvGraphics {

class OvFont;
class OvGraphicsDevice;
class OvIntersected;
class OvPrimitive;
struct OvIntersectionContext;

// A UTF-8 string placed in 3D: each character is one glyph code (a byte that starts no UTF-8
// sequence is the code of its value), byte 10 ends a line. Slot 0 holds the main font, slot 1
// a second font drawn behind it (an outline, say). The text caches its metrics and its bound,
// and holds per slot the glyph geometry that the device's text section builds on the first
// draw after a change of string or font.
class OV_SCENE_API OvText : public OvGraphicsObject
{
  friend class OvTextSection;

public:
  static OvText* create();
  static OvText* cast(OvFoundation::OvObject* object);

  void setText(const std::string& text);
  const std::string& getText() const { return mText; }
  // The slot is 0 or 1. The same font again changes nothing.
  void setFont(OvFont* font, unsigned slot);
  const OvFont* getFont(unsigned slot) const { return mFonts[slot].get(); }
  void setFrame(const OvFoundation::OvMat4<double>& frame);
  const OvFoundation::OvMat4<double>& getFrame() const { return mFrame; }

  unsigned getNbLines() const;
  // Width and height of all lines together (in text units, scaled by each font), z 0.
  virtual const OvFoundation::OvVec3<double>& getSize() const;
  // Width and height of one line; (0, 0, 0) for an empty line or one past the last.
  OvFoundation::OvVec3<double> getLineSize(unsigned line) const;
  // How far the glyphs reach below the baseline, the smallest over the fonts.
  float getVerticalOffset() const;
  // The largest unscaled advance of the code over the fonts; both fonts share one layout.
  float getGlyphHorizontalAdvance(unsigned code) const;
  // In parent space (through the frame).
  virtual const OvFoundation::OvVolume<double>& getBound() const;

  // 1 with one record appended when the text is hit, else 0.
  unsigned frustumIntersect(const OvFoundation::OvFrustum<double>& frustum, std::vector<OvIntersected*>& result,
                            const OvIntersectionContext& context) const;
  unsigned rayIntersect(const OvFoundation::OvRay<double>& ray, std::vector<OvIntersected*>& result,
                        const OvIntersectionContext& context) const;

  // Drawn by the device's text section.
  virtual void render(OvGraphicsDevice& device) const;

  void boundInvalidSignal() const { mBoundInvalidSignal(); }
  OvFoundation::OvSignal0& editBoundInvalidSignal() const { return mBoundInvalidSignal; }

  // The glyph geometry of a slot as the text section built it, or null.
  const OvPrimitive* getBatchPrimitive(unsigned slot) const { return mBatchPrimitives[slot].get(); }
  bool areBatchPrimitivesBuilt() const { return mBatchPrimitivesBuilt; }

  void destroy(bool flag) override { OvGraphicsObject::destroy(flag); }
  using OvGraphicsObject::destroy;
  // The fonts of both slots.
  void getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const override;

  OV_CLASS_REGISTRATION(OvText)
  OV_CLASS_SIGNALS(OvText)

protected:
  OvText();
  ~OvText() override;
  OvText(const OvText&) = delete;
  OvText& operator=(const OvText&) = delete;

  virtual void evaluateBound() const;

  void invalidateBound() const
  {
    incrementVersion();
    mBoundValid = false;
    boundInvalidSignal();
  }
  void invalidateSize() const { mSizeValid = false; }
  void validateBound() const { mBoundValid = true; }
  void validateSize() const { mSizeValid = true; }
  bool isBoundValid() const { return mBoundValid; }
  bool isSizeValid() const { return mSizeValid; }

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  void releaseBatchPrimitive() const;
  void evaluateNbLines() const;
  void evaluateSize() const;
  void storeFont(OvFont* font, unsigned slot);
  // The size of the line held by the bytes [start, end) of the text, as getLineSize gives it.
  OvFoundation::OvVec3<double> measureLine(size_t start, size_t end) const;
  // The widths getLineSize gives, of every line in order, in one pass over the text.
  std::vector<double> getLineWidths() const;
  // The fonts of both slots, null where a slot has none.
  std::array<const OvFont*, 2> getSlotFonts() const { return {mFonts[0].get(), mFonts[1].get()}; }

  OvGraphicsObjectPointer<OvFont> mFonts[2];
  std::string mText;
  OvFoundation::OvMat4<double> mFrame;
  mutable uint32_t mNbLines;
  std::unique_ptr<OvFoundation::OvVolume<double>> mBound;
  mutable OvFoundation::OvVec3<double> mSize;
  mutable bool mBoundValid : 1;
  mutable bool mSizeValid : 1;
  mutable bool mNbLinesValid : 1;
  mutable bool mBatchPrimitivesBuilt : 1;
  mutable OvGraphicsObjectPointer<OvPrimitive> mBatchPrimitives[2];
  mutable OvFoundation::OvSignal0 mBoundInvalidSignal;
};

} // namespace OvGraphics
