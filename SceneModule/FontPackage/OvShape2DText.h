#pragma once

#include "FontPackage/OvShape2D.h"

#include <string>

namespace OvGraphics {

class OvFont;
class OvFontFormat;
class OvText;

// A text in one font, flat, in the shape's colour; aligned on its position by its alignment
// bits: 8 left by the width, 4 left by half of it, 2 down by the height, 1 down by half of it.
class OV_SCENE_API OvShape2DText : public OvShape2D
{
public:
  enum : uint32_t
  {
    eHalfDown = 1,
    eDown = 2,
    eHalfLeft = 4,
    eLeft = 8
  };

  OvShape2DText();
  OvShape2DText(const OvShape2DText& other);
  OvShape2DText& operator=(const OvShape2DText& other);
  ~OvShape2DText() override;

  void setText(const std::string& text);
  const std::string& getText() const;
  // A font of the format for the codes 0 to 255; without one the shape draws nothing.
  void setFontFormat(OvFontFormat& format);
  void setFontFormat(const std::string& family, int32_t size, bool bold, bool italic);
  // The "Invalid" format without a font.
  const OvFontFormat& getFontFormat() const;
  void setFontScale(float scale);
  // -1 without a font.
  float getFontScale() const;
  void setTextAlignment(uint32_t bits);
  uint32_t getTextAlignment() const { return mTextAlignment; }
  const OvText& getTextObject() const { return *mText; }
  const OvFont* getFont() const { return mFont.get(); }

  OvFoundation::OvRect<float> getBound() const override;
  void render(OvGraphicsDevice& device) const override;

  // Releases the class-wide "Invalid" format; the font library calls it before the formats end.
  static void finalizeClass();

protected:
  void updateAlignment() const;

private:
  OvGraphicsObjectPointer<OvText> mText;
  OvGraphicsObjectPointer<OvFont> mFont;
  uint32_t mTextAlignment;
  mutable bool mAlignmentValid;
};

} // namespace OvGraphics
