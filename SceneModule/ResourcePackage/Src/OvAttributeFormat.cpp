/*
 * Turns one attribute description into the short code that vertex format names are made of, and
 * moves it to and from a stream. Types travel through name tables indexed by enumeration value, so
 * the order of a table must match its enumeration. Reading follows the order of writing: version,
 * attribute type, base type, value count.
 */
#include "ResourcePackage/OvAttributeFormat.h"

#include "MathPackage/OvMathUtils.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;

namespace OvGraphics {

// A new attribute type needs its entry at the same position here and in the short names below,
// since both tables are indexed by the type's number.
const char* gAttributeTypeNames[OvAttributeFormat::eNbAttributeTypes] = {
    "Position",      "Normal",        "Color",         "EdgeFlag",      "TextureCoord0", "TextureCoord1",
    "TextureCoord2", "TextureCoord3", "TextureCoord4", "TextureCoord5", "TextureCoord6", "TextureCoord7",
    "Weight",        "MatrixIndex",   "User0",         "User1",         "User2",         "User3",
    "User4",         "User5",         "User6",         "User7",         "User8",         "User9",
    "User10",        "User11",        "User12",        "User13",        "User14",        "User15",
    "Spare"};

const char* gAttributeTypeShortNames[OvAttributeFormat::eNbAttributeTypes] = {
    "P",  "N",  "C",  "E",  "T0", "T1", "T2", "T3", "T4",  "T5",  "T6",  "T7",  "W",   "M",   "U0", "U1",
    "U2", "U3", "U4", "U5", "U6", "U7", "U8", "U9", "U10", "U11", "U12", "U13", "U14", "U15", "S"};

} // namespace OvGraphics

// Puts together type code, value count and base type code, so two floats of TextureCoord0 give
// "T02f". Normals omit the count, edge flags omit count and base type, and a type outside the
// table gives an empty string.
std::string OvAttributeFormat::getFormatName() const
{
  const int32_t type = mAttributeType;
  if (type < 0 || type >= eNbAttributeTypes)
    return std::string();
  const unsigned base = static_cast<unsigned>(mBaseType);
  const std::string code = base < 15 ? OvFoundation::gBaseTypeShortNames[base] : "";
  // Adding to '0' yields one digit, which holds for counts from 0 to 9.
  const std::string count(1, static_cast<char>('0' + mNbValues));
  const std::string shortName = gAttributeTypeShortNames[type];
  if (type == eNormal)
    return shortName + code;
  if (type == eEdgeFlag)
    return shortName;
  if (type == eSpare)
    return shortName + count + code;
  // Weights, matrix indices and user attributes alone show normalization, as a trailing "n"; a
  // color's code is the same with or without it.
  if (type == eWeight || type == eMatrixIndex || (type >= eUser0 && type <= eUser15))
    return shortName + count + code + (mNormalizationEnabled ? "n" : "");
  return shortName + count + code;
}

void OvAttributeFormat::write(OvFoundation::OvStream& stream) const
{
  stream.beginField("OvAttributeFormat");
  stream << static_cast<uint8_t>(0);
  stream.endField();
  stream.writeEnum(static_cast<uint32_t>(mAttributeType), gAttributeTypeNames);
  stream.writeSeparator();
  stream.writeEnum(static_cast<uint32_t>(mBaseType), OvFoundation::gBaseTypeNames);
  stream.writeSeparator();
  stream << mNbValues;
}

void OvAttributeFormat::read(OvFoundation::OvStream& stream)
{
  if (stream.readField("OvAttributeFormat")) {
    uint8_t version = 0;
    stream >> version;
    stream.endField();
  }
  uint32_t value = 0;
  // A value outside the table is not stored, so the member keeps what it held before.
  if (stream.readEnum(gAttributeTypeNames, eNbAttributeTypes, value) && value < eNbAttributeTypes)
    mAttributeType = static_cast<OvAttributeType>(value);
  stream.readSeparator();
  if (stream.readEnum(OvFoundation::gBaseTypeNames, 15, value) && value < 15)
    mBaseType = static_cast<OvFoundation::OvBaseType>(value);
  stream.readSeparator();
  stream >> mNbValues;
}
