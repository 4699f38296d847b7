#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ViewPackage/OvShapeCommand.h"

#include <memory>
#include <vector>

namespace OvFoundation {
template <class T> class OvBox;
}

namespace OvGraphics {

class OvText;

// A shape that also draws texts: after the environment, transform, shader and geometry of the
// shape, each text is drawn in order. The command holds one reference on each text. Its sort
// path is that of any shape; the sorting units read the shape's local bound, while getBound
// also covers the texts.
class OV_SCENE_API OvTextCommand : public OvShapeCommand
{
public:
  OvTextCommand();
  // The copy holds its own references on the texts.
  OvTextCommand(const OvTextCommand& other);
  OvTextCommand& operator=(const OvTextCommand& other);
  ~OvTextCommand() override;

  const std::vector<OvText*>& getTexts() const { return mTexts; }
  std::vector<OvText*>& editTexts() { return mTexts; }
  // No bounds check: i is below the number of texts.
  const OvText* getText(unsigned i) const { return mTexts[i]; }
  OvText* editText(unsigned i) { return mTexts[i]; }
  // The list becomes that one text (empty for null).
  void setText(const OvText* text);
  // The list becomes a copy of the given one; each entry is referenced once.
  void setTexts(const std::vector<OvText*>& texts);

  // Renders as a shape, then each text.
  void render(OvGraphicsDevice& device) const override;
  // The geometry's bound merged with the bound of every text, recomputed at each call.
  virtual const OvFoundation::OvVolume<double>* getBound() const;
  // The shape's hits, then those of each text.
  unsigned rayIntersect(const OvFoundation::OvRay<double>& ray, std::vector<OvIntersected*>& hits,
                        const OvIntersectionContext& context) const override;

  OV_CLASS_REGISTRATION(OvTextCommand)

protected:
  // The type version, the shape's fields, then "textSet": an array of the texts, each followed
  // by an element separator. Reading keeps the texts for a missing field, and skips objects
  // of other classes inside the array.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  void releaseTexts();

  // Made by the first getBound; a copy makes its own.
  mutable std::unique_ptr<OvFoundation::OvBox<double>> mBound;
  std::vector<OvText*> mTexts;
};

} // namespace OvGraphics
