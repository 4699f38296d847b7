/*
 * Draws a list of texts after the shape of its base command, and extends the bound, the ray test
 * and the stream format to them. mTexts holds raw pointers: setTexts takes one reference for each
 * entry and releaseTexts gives it back. Copying, setText and read all go through setTexts, which
 * keeps the two paired. Null entries are filtered out there, so the loops over mTexts use each
 * pointer without a test.
 */
#include "FontPackage/OvTextCommand.h"

#include "ObjectPackage/OvClassRegistration.h"

#include "FontPackage/OvText.h"
#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "StreamPackage/OvStream.h"

namespace OvGraphics {

namespace {

OvFoundation::OvObject* createTextCommand()
{
  return new OvTextCommand;
}

} // namespace

OvTextCommand::OvTextCommand() = default;

OvTextCommand::OvTextCommand(const OvTextCommand& other)
  : OvShapeCommand(other)
{
  setTexts(other.mTexts);
}

OvTextCommand& OvTextCommand::operator=(const OvTextCommand& other)
{
  OvShapeCommand::operator=(other);
  setTexts(other.mTexts);
  return *this;
}

OvTextCommand::~OvTextCommand()
{
  releaseTexts();
  mBound.reset();
}

void OvTextCommand::releaseTexts()
{
  // The member list is emptied before a reference is dropped, so code run by the end of a text
  // finds no pointer to it in mTexts.
  std::vector<OvText*> texts;
  texts.swap(mTexts);
  for (OvText* text : texts) {
    text->removeReference(); // boundary: the text list is exposed as raw pointers
    text->destroy(true);
  }
}

void OvTextCommand::setText(const OvText* text)
{
  // A null text gives an empty list, so setText(nullptr) clears the command.
  std::vector<OvText*> texts;
  if (text != nullptr)
    texts.push_back(const_cast<OvText*>(text));
  setTexts(texts);
}

void OvTextCommand::setTexts(const std::vector<OvText*>& texts)
{
  // The new references come first: a text held before and after never drops to none.
  std::vector<OvText*> copy;
  copy.reserve(texts.size());
  for (OvText* text : texts)
    if (text != nullptr) {
      text->addReference(); // boundary: the text list is exposed as raw pointers
      copy.push_back(text);
    }
  // A text in both lists goes from one reference to two and back to one. The argument has been
  // read in full by now, so passing mTexts itself, as self-assignment does, works although this
  // call empties it.
  releaseTexts();
  mTexts.swap(copy);
}

void OvTextCommand::render(OvGraphicsDevice& device) const
{
  OvShapeCommand::render(device);
  for (const OvText* text : mTexts)
    text->render(device);
}

const OvFoundation::OvVolume<double>* OvTextCommand::getBound() const
{
  // The box is created on the first call, then emptied and refilled, so the returned pointer stays
  // the same but its content changes with later calls.
  if (mBound == nullptr)
    mBound = std::make_unique<OvFoundation::OvBox<double>>();
  else
    mBound->setNull();
  if (const OvGeometry* geometry = getGeometry())
    mBound->merge(geometry->getBound());
  for (const OvText* text : mTexts)
    mBound->merge(text->getBound());
  return mBound.get();
}

unsigned OvTextCommand::rayIntersect(const OvFoundation::OvRay<double>& ray, std::vector<OvIntersected*>& hits,
                                     const OvIntersectionContext& context) const
{
  unsigned count = OvShapeCommand::rayIntersect(ray, hits, context);
  for (const OvText* text : mTexts)
    count += text->rayIntersect(ray, hits, context);
  return count;
}

OvFoundation::OvStream& OvTextCommand::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvShapeCommand::write(stream);
  stream.beginField("textSet");
  stream.beginArray();
  for (const OvText* text : mTexts) {
    stream.writeObject(text);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvTextCommand::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvShapeCommand::read(stream);
  // Without this field the texts already held stay as they are.
  if (!stream.readField("textSet"))
    return stream;
  if (stream.readArray()) {
    std::vector<OvText*> texts;
    std::vector<Detail::OvReadObject> skipped;
    do {
      const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
      // In a do-while loop, continue jumps to the condition, so a null entry still has its
      // separator read.
      if (read.object == nullptr)
        continue;
      if (OvText* text = OvText::cast(read.object))
        texts.push_back(text);
      else
        skipped.push_back(read);
    } while (stream.isGood() && stream.readElementSeparator());
    setTexts(texts);
    // Texts that came in new now have the command's reference; the rest were not kept.
    for (const Detail::OvReadObject& read : skipped)
      Detail::disposeReadObject(stream, read);
    stream.endArray();
  }
  stream.endField();
  return stream;
}

OV_CLASS_DEFINITION(OvTextCommand, "OvTextCommand", OvShapeCommand, 0)
{
  block.setFactory(&createTextCommand);
  block.constructor<>();
}

} // namespace OvGraphics
