#include "GraphicsPackage/OvGraphicsDevice.h"

#include "FontPackage/OvTextSection.h"

// The graphics device's members that reach its text section, beside the text classes: the
// rest of the device is GraphicsPackage/Src/OvGraphicsDevice.cpp.

using namespace OvGraphics;

void OvGraphicsDevice::createTextSection()
{
  mTextSection = new OvTextSection;
  mSections[6] = mTextSection;
}

void OvGraphicsDevice::destroyTextSection()
{
  delete mTextSection;
  mTextSection = nullptr;
}

void OvGraphicsDevice::drawText(const OvText& text)
{
  markStateChanged();
  mTextSection->drawText(text);
}
