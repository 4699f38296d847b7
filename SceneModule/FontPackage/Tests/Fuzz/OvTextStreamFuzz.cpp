#include "FontPackage/OvFont.h"
#include "FontPackage/OvText.h"
#include "MathPackage/OvVolume.h"
#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the input as an object file holding texts (both record versions, with fonts or other
// objects where fonts go): the first byte chooses the text or the binary form (bit 0), the rest
// is the file. Every text read is measured line by line and bounded, then the roots are ended
// as their holders would end them.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  OvFuzzing::startEngine();
  if (size == 0)
    return 0;
  const std::vector<OvGraphics::OvGraphicsObject*> held =
      OvFuzzing::holdRoots(OvFuzzing::loadK3InputChosenByFirstByte(data, size));
  double sum = 0.0;
  for (OvGraphics::OvGraphicsObject* object : held)
    if (OvGraphics::OvText* text = OvGraphics::OvText::cast(object)) {
      const unsigned lines = text->getNbLines();
      for (unsigned line = 0; line <= lines && line < 64; ++line)
        sum += text->getLineSize(line)[0];
      sum += text->getSize()[1] + text->getVerticalOffset();
      sum += text->getBound().isNull() ? 0.0 : 1.0;
      for (unsigned slot = 0; slot < 2; ++slot)
        sum += text->getFont(slot) != nullptr ? text->getFont(slot)->getTextScale() : 0.0;
    }
  (void)sum;
  OvFuzzing::releaseRoots(held);
  return 0;
}
