// The pixel format's colour table: a one-dimensional image, checked and read beside the image
// classes.
#include "GraphicsObjectPackage/OvPixelFormat.h"

#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvImageInterface.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

bool OvPixelFormat::setupColorTable(OvGraphicsObject* image)
{
  if (!hasComponentType(ePalette))
    return true;
  if (image == nullptr)
    return false;
  // A colour table is a one-dimensional image of colours, not of palette indices.
  const OvImageInterface* table = dynamic_cast<const OvImageInterface*>(image);
  if (table == nullptr || !image->isA("OvImage") || table->getImageType() != OvImageInterface::eImage1D ||
      table->getPixelFormat().hasComponentType(ePalette))
    return false;
  mColorTable.reset(image);
  return true;
}

OvStream& OvPixelFormat::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  if (stream.readField("name")) {
    std::string name;
    stream >> name;
    stream.endField();
    createFormat(name);
    setName(name);
  }
  if (stream.readField("colorTable")) {
    // The table may be one the file shares between several holders (read by its
    // identifier): the format holds it by a reference like any holder, and what is not a
    // table is destroyed only when this read made it.
    const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
    stream.endField();
    OvGraphicsObject* table = dynamic_cast<OvGraphicsObject*>(read.object);
    if (table != nullptr && table->isA("OvImage")) {
      mColorTable.reset(table);
    } else if (read.object != this) {
      Detail::disposeReadObject(stream, read);
    }
  }
  return stream;
}
