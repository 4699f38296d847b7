/*
 * Keeps a generation mode, a plane and an on/off bit for each texture coordinate. Modes and planes
 * sit in arrays indexed by coordinate, while the switches share the one byte mEnabled. An index
 * outside the range is ignored by the setters and answered with a fallback by the getters. Loading
 * fills temporaries first and copies an array into the object only once it has been read
 * completely. The definition block exposes the three sets as containers that share one count
 * method.
 */
#include "ResourcePackage/OvTextureCoordinateGenerator.h"

#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;
using OvFoundation::OvPlane;
using OvFoundation::OvStream;

// Five names in the order of the OvTexGenMode list in the definition block, closed by nullptr;
// writing and reading modes both go through them.
const char* OvGraphics::gTexGenModeNames[] = {"NormalMap",    "ReflectionMap", "SphereMap",
                                              "ObjectLinear", "EyeLinear",     nullptr};

namespace {
const OvPlane<float> cDefaultPlane(0.0f, 1.0f, 0.0f, 0.0f);
// getPlane returns a reference, so its fallback must be an object that outlives the call.
const OvPlane<float> cOutOfRangePlane;
} // namespace

// Generation starts switched off for every coordinate, yet modes and planes are filled in so that
// they can be read, compared and written at once.
OvTextureCoordinateGenerator::OvTextureCoordinateGenerator()
  : mEnabled(0)
{
  for (unsigned i = 0; i < eNbTexCoords; ++i) {
    mModes[i] = eNormalMap;
    mPlanes[i] = cDefaultPlane;
  }
}

// Only the base is copied in the initialiser; the rest is left to operator=, so a new field has to
// be added there alone.
OvTextureCoordinateGenerator::OvTextureCoordinateGenerator(const OvTextureCoordinateGenerator& other)
  : OvGraphicsObject(other)
{
  *this = other;
}

OvTextureCoordinateGenerator::~OvTextureCoordinateGenerator() = default;

OvTextureCoordinateGenerator* OvTextureCoordinateGenerator::create()
{
  OvTextureCoordinateGenerator* generator = new OvTextureCoordinateGenerator;
  OvGraphicsObjectManager::createObjectInfo(*generator);
  return generator;
}

// Leaves the base part and the version of the target untouched.
OvTextureCoordinateGenerator& OvTextureCoordinateGenerator::operator=(const OvTextureCoordinateGenerator& other)
{
  mEnabled = other.mEnabled;
  for (unsigned i = 0; i < eNbTexCoords; ++i) {
    mModes[i] = other.mModes[i];
    mPlanes[i] = other.mPlanes[i];
  }
  return *this;
}

// Modes and planes count even for coordinates that are switched off, so generators that differ
// only there are unequal.
bool OvTextureCoordinateGenerator::operator==(const OvTextureCoordinateGenerator& other) const
{
  if (mEnabled != other.mEnabled)
    return false;
  for (unsigned i = 0; i < eNbTexCoords; ++i)
    if (mModes[i] != other.mModes[i] || mPlanes[i] != other.mPlanes[i])
      return false;
  return true;
}

void OvTextureCoordinateGenerator::setMode(OvTexGenMode mode, unsigned coordinate)
{
  if (coordinate >= eNbTexCoords)
    return;
  mModes[coordinate] = mode;
  // Reached only for a valid coordinate, so a refused call leaves the version alone; storing the
  // same mode again still raises it.
  incrementVersion();
}

OvTextureCoordinateGenerator::OvTexGenMode OvTextureCoordinateGenerator::getMode(unsigned coordinate) const
{
  // eNbTexGenModes serves as the answer for a coordinate that does not exist.
  return coordinate < eNbTexCoords ? mModes[coordinate] : eNbTexGenModes;
}

void OvTextureCoordinateGenerator::setPlane(const OvPlane<float>& plane, unsigned coordinate)
{
  if (coordinate >= eNbTexCoords)
    return;
  mPlanes[coordinate] = plane;
  incrementVersion();
}

// The reference points into the object, so a later setPlane on the same coordinate changes what
// the caller sees.
const OvPlane<float>& OvTextureCoordinateGenerator::getPlane(unsigned coordinate) const
{
  return coordinate < eNbTexCoords ? mPlanes[coordinate] : cOutOfRangePlane;
}

void OvTextureCoordinateGenerator::setCoordinateGenerationEnabled(bool enabled, unsigned coordinate)
{
  if (coordinate >= eNbTexCoords)
    return;
  // Coordinate 2 gives the bit 4. With mEnabled at 3, enabling it yields 7, and disabling it again
  // returns to 3.
  const uint8_t bit = static_cast<uint8_t>(1u << coordinate);
  mEnabled = static_cast<uint8_t>(enabled ? (mEnabled | bit) : (mEnabled & ~bit));
  incrementVersion();
}

bool OvTextureCoordinateGenerator::isCoordinateGenerationEnabled(unsigned coordinate) const
{
  // The range test comes first because shifting by the width of the type or more is undefined.
  return coordinate < eNbTexCoords && (mEnabled & (1u << coordinate)) != 0;
}

OvStream& OvTextureCoordinateGenerator::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("enable");
  for (unsigned i = 0; i < eNbTexCoords; ++i) {
    // The byte is written as one boolean per coordinate: with mEnabled at 5, coordinates 0 and 2
    // are written as true.
    stream << isCoordinateGenerationEnabled(i);
    // Follows the last element too. The read methods expect a separator after each element and
    // treat a missing one as a broken array.
    stream.writeElementSeparator();
  }
  stream.endField();
  stream.beginField("mode");
  for (unsigned i = 0; i < eNbTexCoords; ++i) {
    stream.writeEnum(static_cast<uint32_t>(mModes[i]), gTexGenModeNames);
    stream.writeElementSeparator();
  }
  stream.endField();
  stream.beginField("plane");
  for (unsigned i = 0; i < eNbTexCoords; ++i) {
    // The four terms have separators only between them; the element separator then ends the plane.
    for (unsigned k = 0; k < 4; ++k) {
      if (k != 0)
        stream.writeSeparator();
      stream << mPlanes[i][k];
    }
    stream.writeElementSeparator();
  }
  stream.endField();
  return stream;
}

// Each array is taken whole or not at all: a short or broken array leaves the field as it was.
void OvTextureCoordinateGenerator::readEnabled(OvStream& stream)
{
  // Returns without endField, which is called only for a field that was opened.
  if (!stream.readField("enable"))
    return;
  uint8_t enabled = 0;
  bool complete = true;
  for (unsigned i = 0; i < eNbTexCoords && complete; ++i) {
    bool value = false;
    stream >> value;
    if (value)
      enabled = static_cast<uint8_t>(enabled | (1u << i));
    complete = stream.readElementSeparator();
  }
  // A failed separator ends the loop early, and the bits gathered so far are dropped with the
  // local.
  if (complete)
    mEnabled = enabled;
  // Runs for a broken array as well, so the field is closed before the next one is looked for.
  stream.endField();
}

void OvTextureCoordinateGenerator::readModes(OvStream& stream)
{
  if (!stream.readField("mode"))
    return;
  OvTexGenMode modes[eNbTexCoords];
  bool complete = true;
  for (unsigned i = 0; i < eNbTexCoords && complete; ++i) {
    // Starting from the current mode gives the cast below a defined value even when no name was
    // recognised.
    uint32_t value = static_cast<uint32_t>(mModes[i]);
    // An unknown name on any coordinate rejects the whole array, not just that entry.
    complete = stream.readEnum(gTexGenModeNames, eNbTexGenModes, value) && value < eNbTexGenModes;
    modes[i] = static_cast<OvTexGenMode>(value);
    complete = complete && stream.readElementSeparator();
  }
  // After an early stop the tail of modes is uninitialised, so it may be copied only when
  // complete.
  if (complete)
    for (unsigned i = 0; i < eNbTexCoords; ++i)
      mModes[i] = modes[i];
  stream.endField();
}

void OvTextureCoordinateGenerator::readPlanes(OvStream& stream)
{
  if (!stream.readField("plane"))
    return;
  OvPlane<float> planes[eNbTexCoords];
  bool complete = true;
  for (unsigned i = 0; i < eNbTexCoords && complete; ++i) {
    for (unsigned k = 0; k < 4 && complete; ++k) {
      // A missing separator still lets this pass read one term into the temporary. Then both loops
      // stop and mPlanes keeps its old content.
      if (k != 0)
        complete = stream.readSeparator();
      float value = 0.0f;
      stream >> value;
      // The stored terms are kept as they are, not normalised again.
      planes[i][k] = value;
    }
    complete = complete && stream.readElementSeparator();
  }
  if (complete)
    for (unsigned i = 0; i < eNbTexCoords; ++i)
      mPlanes[i] = planes[i];
  stream.endField();
}

OvStream& OvTextureCoordinateGenerator::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // The order matches write: enable, mode, plane. Each step stands alone, so a rejected array does
  // not stop the ones after it.
  readEnabled(stream);
  readModes(stream);
  readPlanes(stream);
  // Raised once, even if every array was absent or rejected.
  incrementVersion();
  return stream;
}

namespace {
// The containers of the generator hold exactly one element per coordinate.
template <class V> bool isGeneratorCoordinate(const OvTextureCoordinateGenerator&, V, unsigned coordinate)
{
  // Applies the same limit as the setters. The guard takes the object and the setter's own
  // arguments, but only the coordinate matters.
  return coordinate < OvTextureCoordinateGenerator::eNbTexCoords;
}
} // namespace

OV_CLASS_DEFINITION(OvTextureCoordinateGenerator, "OvTextureCoordinateGenerator", OvGraphicsObject, 0)
{
  typedef OvTextureCoordinateGenerator G;
  block.setFactory();
  block.constructor<>();
  block.enumeration("OvTexCoord", {{"eS", eS}, {"eT", eT}, {"eR", eR}, {"eQ", eQ}, {"eNbTexCoords", eNbTexCoords}});
  block.enumeration("OvTexGenMode", {{"eNormalMap", eNormalMap},
                                     {"eReflectionMap", eReflectionMap},
                                     {"eSphereMap", eSphereMap},
                                     {"eObjectLinear", eObjectLinear},
                                     {"eEyeLinear", eEyeLinear},
                                     {"eNbTexGenModes", eNbTexGenModes}});
  // This handle supplies the element count for all three containers below.
  const OvFoundation::OvMethod* getNbTexCoords = block.method("getNbTexCoords", &G::getNbTexCoords);
  // The guard template is instantiated with the setter's value type, here OvTexGenMode; a setter
  // whose parameter type changes needs its guard changed too.
  const OvFoundation::OvMethod* setMode =
      block.guardedMethod("setMode", &G::setMode, &isGeneratorCoordinate<OvTexGenMode>);
  const OvFoundation::OvMethod* getMode = block.method("getMode", &G::getMode);
  const OvFoundation::OvMethod* setPlane =
      block.guardedMethod("setPlane", &G::setPlane, &isGeneratorCoordinate<const OvPlane<float>&>);
  // Registered without a guard, since an invalid coordinate already gets the fallback plane.
  const OvFoundation::OvMethod* getPlane = block.method("getPlane", &G::getPlane);
  const OvFoundation::OvMethod* isCoordinateGenerationEnabled =
      block.method("isCoordinateGenerationEnabled", &G::isCoordinateGenerationEnabled);
  const OvFoundation::OvMethod* setCoordinateGenerationEnabled = block.guardedMethod(
      "setCoordinateGenerationEnabled", &G::setCoordinateGenerationEnabled, &isGeneratorCoordinate<bool>);
  // The null entries have no method behind them; the number of elements is fixed at one per
  // coordinate.
  block.container("Mode", getMode, setMode, nullptr, getNbTexCoords, nullptr, nullptr);
  block.container("Plane", getPlane, setPlane, nullptr, getNbTexCoords, nullptr, nullptr);
  block.container("GenerationEnabled", isCoordinateGenerationEnabled, setCoordinateGenerationEnabled, nullptr,
                  getNbTexCoords, nullptr, nullptr);
}
