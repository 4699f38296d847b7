/*
 * Describes how the outline of a font is stroked: join, cap, width and the unit of the width.
 * Besides storing these values it turns them into a text, which OvFontFormat puts into its
 * registry key, so two styles with different texts lead to different formats. Streams hold the
 * enums by name through the tables below, and read() keeps the current value where a field is
 * missing or unknown. The class definition at the end makes the same values available by name as
 * methods and attributes.
 */
#include "FontPackage/OvFontStyle.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <cstring>

namespace OvGraphics {

// In these three tables the position of a name is its enum value, so a new enum value needs its
// name at the same place, before the closing null.
const char* gStrokeLineJoinNames[4] = {"StrokeLineJoinRound", "StrokeLineJoinBevel", "StrokeLineJoinMiter", nullptr};
const char* gStrokeLineCapNames[4] = {"StrokeLineCapButt", "StrokeLineCapRound", "StrokeLineCapSquare", nullptr};
const char* gStrokeWidthModeNames[3] = {"Point", "Pixel", nullptr};

OvFontStyle::OvFontStyle()
  : mStrokeLineJoin(eStrokeLineJoinRound)
  , mStrokeLineCap(eStrokeLineCapRound)
  , mStrokeWidthMode(ePixel)
  , mStrokeWidth(0.0f)
{
}

OvFontStyle::OvFontStyle(const OvFontStyle& other)
  : OvFoundation::OvObject(other)
  , mStrokeLineJoin(other.mStrokeLineJoin)
  , mStrokeLineCap(other.mStrokeLineCap)
  , mStrokeWidthMode(other.mStrokeWidthMode)
  , mStrokeWidth(other.mStrokeWidth)
{
}

// The width starts at 0 and then goes through setStrokeWidth(), the same way that read() takes, so
// both are subject to whatever the setter does with a value.
OvFontStyle::OvFontStyle(OvStrokeLineJoin join, OvStrokeLineCap cap, OvStrokeWidthMode widthMode, float width)
  : mStrokeLineJoin(join)
  , mStrokeLineCap(cap)
  , mStrokeWidthMode(widthMode)
  , mStrokeWidth(0.0f)
{
  setStrokeWidth(width);
}

OvFontStyle::~OvFontStyle() = default;

OvFontStyle& OvFontStyle::operator=(const OvFontStyle& other)
{
  if (this != &other) {
    OvFoundation::OvObject::operator=(other);
    mStrokeLineJoin = other.mStrokeLineJoin;
    mStrokeLineCap = other.mStrokeLineCap;
    mStrokeWidthMode = other.mStrokeWidthMode;
    mStrokeWidth = other.mStrokeWidth;
  }
  return *this;
}

// Gives the three enums as single digits and the width as the number formed by its bits. For join
// 1, cap 2, width mode 0 and width 1.0 the text is "1 2 0 1065353216". A new style property has to
// be added here, or formats that differ only in it would be taken for the same one.
std::string OvFontStyle::toString() const
{
  uint32_t bits = 0;
  // The bits are copied rather than the value printed, because std::to_string rounds a float to
  // six decimals and would give two close widths the same text.
  std::memcpy(&bits, &mStrokeWidth, sizeof(bits));
  std::string key;
  // One character for each enum, which holds as long as its values stay below 10.
  key += char('0' + mStrokeLineJoin);
  key += ' ';
  key += char('0' + mStrokeLineCap);
  key += ' ';
  key += char('0' + mStrokeWidthMode);
  key += ' ';
  key += std::to_string(bits);
  return key;
}

// The version and the base part come first, then the fields, in the order in which read() asks for
// them.
OvFoundation::OvStream& OvFontStyle::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvFoundation::OvObject::write(stream);
  stream.beginField("strokeLineJoinField");
  stream.writeEnum(uint32_t(mStrokeLineJoin), gStrokeLineJoinNames);
  stream.endField();
  stream.beginField("strokeLineCapField");
  stream.writeEnum(uint32_t(mStrokeLineCap), gStrokeLineCapNames);
  stream.endField();
  stream.beginField("strokeWidthModeField");
  stream.writeEnum(uint32_t(mStrokeWidthMode), gStrokeWidthModeNames);
  stream.endField();
  stream.beginField("strokeWidthField");
  stream << mStrokeWidth;
  stream.endField();
  return stream;
}

namespace {

// Reads one enum field into value, and leaves value alone if the field is missing, the name is not
// known or the number is out of range.
template <class E>
void readEnumField(OvFoundation::OvStream& stream, const char* key, const char** names, uint32_t count, E& value)
{
  if (!stream.readField(key))
    return;
  uint32_t read = 0;
  // The range test comes before the cast, so no value outside the enum is stored: with a count of
  // 3, a 3 is refused.
  if (stream.readEnum(names, count, read) && read < count)
    value = static_cast<E>(read);
  // Reached for a refused value too, so that the next field can be read.
  stream.endField();
}

} // namespace

OvFoundation::OvStream& OvFontStyle::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvFoundation::OvObject::read(stream);
  readEnumField(stream, "strokeLineJoinField", gStrokeLineJoinNames, eNbStrokeLineJoins, mStrokeLineJoin);
  readEnumField(stream, "strokeLineCapField", gStrokeLineCapNames, eNbStrokeLineCaps, mStrokeLineCap);
  readEnumField(stream, "strokeWidthModeField", gStrokeWidthModeNames, eNbStrokeWidthModes, mStrokeWidthMode);
  if (stream.readField("strokeWidthField")) {
    float width = mStrokeWidth;
    stream >> width;
    // Through the setter, not straight into the field, as in the constructor.
    setStrokeWidth(width);
    stream.endField();
  }
  return stream;
}

OV_CLASS_DEFINITION(OvFontStyle, "OvFontStyle", OvFoundation::OvObject, 0)
{
  using OvFoundation::OvClassAttribute;
  OvFoundation::OvType& type = block.getType();
  // Each enum is listed with its count value as well, so code that goes through these lists has to
  // expect an entry that is no real choice.
  type.pushEnum("OvStrokeLineJoin", {{"eStrokeLineJoinRound", eStrokeLineJoinRound},
                                     {"eStrokeLineJoinBevel", eStrokeLineJoinBevel},
                                     {"eStrokeLineJoinMiter", eStrokeLineJoinMiter},
                                     {"eNbStrokeLineJoins", eNbStrokeLineJoins}});
  type.pushEnum("OvStrokeLineCap", {{"eStrokeLineCapButt", eStrokeLineCapButt},
                                    {"eStrokeLineCapRound", eStrokeLineCapRound},
                                    {"eStrokeLineCapSquare", eStrokeLineCapSquare},
                                    {"eNbStrokeLineCaps", eNbStrokeLineCaps}});
  type.pushEnum("OvStrokeWidthMode",
                {{"ePoint", ePoint}, {"ePixel", ePixel}, {"eNbStrokeWidthModes", eNbStrokeWidthModes}});
  type.pushEnum("OvTextAlignment", {{"eLeftAlignment", eLeftAlignment},
                                    {"eCenterAlignment", eCenterAlignment},
                                    {"eRightAlignment", eRightAlignment},
                                    {"eNbTextAlignments", eNbTextAlignments}});
  // The methods have to be registered before the attributes, which look them up by name with
  // getMethod().
  block.method("hasStroke", &OvFontStyle::hasStroke);
  block.method("getStrokeLineJoin", &OvFontStyle::getStrokeLineJoin);
  block.method("setStrokeLineJoin", &OvFontStyle::setStrokeLineJoin);
  block.method("getStrokeLineCap", &OvFontStyle::getStrokeLineCap);
  block.method("setStrokeLineCap", &OvFontStyle::setStrokeLineCap);
  block.method("getStrokeWidthMode", &OvFontStyle::getStrokeWidthMode);
  block.method("setStrokeWidthMode", &OvFontStyle::setStrokeWidthMode);
  block.method("getStrokeWidth", &OvFontStyle::getStrokeWidth);
  block.method("setStrokeWidth", &OvFontStyle::setStrokeWidth);
  block.method("toString", &OvFontStyle::toString);
  // No setter is given: this value is derived, and changes only through the other properties.
  type.pushAttribute("HasStroke", new OvClassAttribute(type.getMethod("hasStroke"), nullptr, nullptr));
  type.pushAttribute("StrokeLineJoin", new OvClassAttribute(type.getMethod("getStrokeLineJoin"),
                                                            type.getMethod("setStrokeLineJoin"), nullptr));
  type.pushAttribute("StrokeLineCap", new OvClassAttribute(type.getMethod("getStrokeLineCap"),
                                                           type.getMethod("setStrokeLineCap"), nullptr));
  type.pushAttribute("StrokeWidthMode", new OvClassAttribute(type.getMethod("getStrokeWidthMode"),
                                                             type.getMethod("setStrokeWidthMode"), nullptr));
  type.pushAttribute("StrokeWidth",
                     new OvClassAttribute(type.getMethod("getStrokeWidth"), type.getMethod("setStrokeWidth"), nullptr));
}

} // namespace OvGraphics
