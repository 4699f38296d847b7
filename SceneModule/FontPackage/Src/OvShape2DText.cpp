#include "FontPackage/OvShape2DText.h"

#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvText.h"
#include "FontPackage/Src/OvShape2DSupport.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include <algorithm>

namespace OvGraphics {

namespace {

// Made on first use, released by finalizeClass before the formats end. The last reference
// ends a format by itself, so the format is not asked to end afterwards.
OvFoundation::OvRCPointer<OvFontFormat> gInvalidFormat;

const OvFontFormat& invalidFormat()
{
  if (gInvalidFormat == nullptr)
    gInvalidFormat = OvFoundation::OvRCPointer<OvFontFormat>(
        OvFontFormat::create("Invalid", 0, OvFontFormat::eTextured, false, false));
  return *gInvalidFormat;
}

} // namespace

void OvShape2DText::finalizeClass()
{
  gInvalidFormat = OvFoundation::OvRCPointer<OvFontFormat>();
}

OvShape2DText::OvShape2DText()
  : mText(OvText::create())
  , mTextAlignment(0)
  , mAlignmentValid(false)
{
  if (OvFontFormat* format = OvFontFormat::create("Arial", 10, OvFontFormat::eTextured, false, false))
    setFontFormat(*format);
}

OvShape2DText::OvShape2DText(const OvShape2DText& other)
  : OvShape2D(other)
  , mText(other.mText)
  , mFont(other.mFont)
  , mTextAlignment(other.mTextAlignment)
  , mAlignmentValid(other.mAlignmentValid)
{
}

OvShape2DText& OvShape2DText::operator=(const OvShape2DText& other)
{
  if (this == &other)
    return *this;
  OvShape2D::operator=(other);
  mText = other.mText;
  mFont = other.mFont;
  mTextAlignment = other.mTextAlignment;
  mAlignmentValid = other.mAlignmentValid;
  return *this;
}

// The text is given back before the font it draws with.
OvShape2DText::~OvShape2DText()
{
  mText = nullptr;
  mFont = nullptr;
}

void OvShape2DText::setText(const std::string& text)
{
  mText->setText(text);
  mAlignmentValid = false;
}

const std::string& OvShape2DText::getText() const
{
  return mText->getText();
}

void OvShape2DText::setFontFormat(OvFontFormat& format)
{
  mText->setFont(nullptr, 0);
  mFont = nullptr;
  OvFont::OvFontParameter parameter;
  parameter.mStartIndex = 0;
  parameter.mEndIndex = 255;
  parameter.mNbSubdivisions = 7;
  parameter.mTextureSize = 1024;
  OvFont* font = OvFont::create(format, parameter);
  mAlignmentValid = false;
  if (font == nullptr)
    return;
  mFont.reset(font);
  if (OvShader* shader = font->editShader(0)) {
    if (shader->getNbTextureUnitStates() > 0) {
      OvTextureBlender& blender = shader->editTextureUnitState(0)->editTextureBlender();
      blender.setColorOperation(OvTextureBlender::eSelectArg1);
      blender.setFirstColorArgument(OvTextureBlender::eDiffuse);
      blender.setAlphaOperation(OvTextureBlender::eModulate);
      blender.setFirstAlphaArgument(OvTextureBlender::eTexture);
      blender.setSecondAlphaArgument(OvTextureBlender::eDiffuse);
    }
    shader->setProgramActivation(OvFoundation::eDisabled);
    shader->setMaterial(Detail::createEmissiveMaterial());
    shader->enableMaterial();
  }
  mText->setFont(font, 0);
}

void OvShape2DText::setFontFormat(const std::string& family, int32_t size, bool bold, bool italic)
{
  if (OvFontFormat* format = OvFontFormat::create(family, size, OvFontFormat::eTextured, italic, bold))
    setFontFormat(*format);
}

const OvFontFormat& OvShape2DText::getFontFormat() const
{
  return mFont != nullptr ? mFont->getFormat() : invalidFormat();
}

void OvShape2DText::setFontScale(float scale)
{
  if (mFont != nullptr) {
    mFont->setTextScale(scale);
    // The text's size follows the scale of its font.
    mText->setFont(nullptr, 0);
    mText->setFont(mFont.get(), 0);
  }
  mAlignmentValid = false;
}

float OvShape2DText::getFontScale() const
{
  return mFont != nullptr ? mFont->getTextScale() : -1.0f;
}

void OvShape2DText::setTextAlignment(uint32_t bits)
{
  mTextAlignment = bits;
  mAlignmentValid = false;
}

void OvShape2DText::updateAlignment() const
{
  if (mAlignmentValid)
    return;
  const OvFoundation::OvVec3<double>& size = mText->getSize();
  double dx = 0.0;
  double dy = 0.0;
  if ((mTextAlignment & eLeft) != 0)
    dx = -size[0];
  if ((mTextAlignment & eHalfLeft) != 0)
    dx -= size[0] / 2.0;
  if ((mTextAlignment & eDown) != 0)
    dy = -size[1];
  if ((mTextAlignment & eHalfDown) != 0)
    dy -= size[1] / 2.0;
  // The text's box starts below its baseline by the depth of its glyphs: a text aligned
  // vertically places its box, not its baseline.
  if ((mTextAlignment & (eDown | eHalfDown)) != 0)
    dy += double(mText->getVerticalOffset());
  OvFoundation::OvMat4<double> frame;
  frame.setTranslation(OvFoundation::OvVec3<double>(dx, dy, 0.0));
  mText->setFrame(frame);
  mAlignmentValid = true;
}

OvFoundation::OvRect<float> OvShape2DText::getBound() const
{
  updateAlignment();
  const OvFoundation::OvVec3<double> t = mText->getFrame().getTranslation();
  const OvFoundation::OvVec3<double>& size = mText->getSize();
  // The glyphs reach below the baseline by the text's depth.
  double left = t[0];
  double bottom = t[1] - double(mText->getVerticalOffset());
  double right = left + size[0];
  const double top = bottom + size[1];
  // The lines after the first go down from it, and some glyphs reach past their advances: the
  // text's own bound (in the shape's plane, through the alignment frame) holds them.
  const OvFoundation::OvVolume<double>& drawn = mText->getBound();
  if (!drawn.isNull()) {
    left = std::min(left, drawn.getMinimum()[0]);
    right = std::max(right, drawn.getMaximum()[0]);
    bottom = std::min(bottom, drawn.getMinimum()[1]);
  }
  return transformRect(float(left), float(bottom), float(right - left), float(top - bottom));
}

void OvShape2DText::render(OvGraphicsDevice& device) const
{
  if (isEnabled() == 0.0f || mFont == nullptr)
    return;
  device.setTransform(getTransform());
  updateAlignment();
  if (OvShader* shader = mFont->editShader(0)) {
    if (OvMaterial* material = shader->editMaterial())
      Detail::applyColor(*material, getColor());
    if (getColor().getAlpha() < 1.0f)
      Detail::setAlphaBlending(*shader);
    else if (shader->getNbTextureUnitStates() == 0)
      shader->disableBlendFunction();
  }
  device.drawText(*mText);
}

} // namespace OvGraphics
