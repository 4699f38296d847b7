/*
 * Holds the placement, texture limits, lifetime and management values of a decal. New objects
 * start from one shared default object, which names the default decal manager, and copies take the
 * values but not the attachment to a decal. Setters that change the geometry refuse values that
 * are not finite, then clear the valid flag and pass the invalidation on to the attached decal.
 * The normal and direction are kept perpendicular by recomputing the direction whenever one of
 * them is set. The stream record leaves out the managed flag and the manager, which the reading
 * side has to set again.
 */
#include "ScenePassPackage/OvDecalParameters.h"

#include "ScenePassPackage/OvDecal.h"
#include "ScenePassPackage/OvDecalManager.h"

#include "ObjectPackage/OvFieldManager.h"
#include "FieldPackage/OvFieldStreamForm.h"
#include "StreamPackage/OvStream.h"

#include "ObjectPackage/OvError.h"
#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>

namespace OvScene {

// Indexed by the value of the enumerator, so the order must follow OvPositioning and the table
// must hold eNbPositionings names. The names go into streams and into the registered field type.
const char* gPositioningNames[5] = {"Center", "BottomLeft", "BottomRight", "TopLeft", "TopRight"};
// Also indexed by enumerator value. Its size, 2, is repeated in read() and initializeClass(),
// which must change with it.
const char* gMemoryPolicyNames[2] = {"Keep", "Delete"};

namespace {
// Shared by write() and read(); with a changed name, the field is no longer found in records
// already written and read() keeps the current value.
const char* const cPositionField = "positionField";
const char* const cSizeField = "sizeField";
const char* const cNormalField = "normalField";
const char* const cDirectionField = "directionField";
const char* const cPositioningField = "positioningField";
const char* const cScaleField = "scaleField";
const char* const cSLimitField = "sLimitField";
const char* const cTLimitField = "tLimitField";
const char* const cMemoryPolicyField = "memoryPolicyField";
const char* const cTimeLeftField = "timeLeftField";
const char* const cFadeOutEnableField = "fadeOutEnableField";
const char* const cFadeOutDurationField = "fadeOutDurationField";
const char* const cValidField = "validField";

template <class V> void writeValue(OvFoundation::OvStream& stream, const char* field, const V& value)
{
  stream.beginField(field);
  stream << value;
  stream.endField();
}

// Leaves the value as it was when the field is absent or its content cannot be read, so a partial
// record overrides just what it holds.
template <class V> void readValue(OvFoundation::OvStream& stream, const char* field, V& value)
{
  if (!stream.readField(field))
    return;
  // Read into a copy, so that an extraction failing halfway, say after one component of a vector,
  // does not leave a mixed value.
  V read = value;
  stream >> read;
  if (stream.isGood())
    value = read;
  stream.endField();
}

// One infinite or NaN component is enough to refuse the vector. acceptFinite() picks this overload
// or the next by the type of its value.
bool isFinite(const OvFoundation::OvVec3<double>& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool isFinite(const OvFoundation::OvVec2<double>& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y);
}

// A value that is not finite would reach every vertex of the decal and its bound, and from
// there the bounds of its ancestors: it is reported and the parameters keep theirs.
template <class V> bool acceptFinite(const V& value, const char* operation)
{
  if (isFinite(value))
    return true;
  OvFoundation::OvError::create(std::string("OvDecalParameters::") + operation +
                                    " => The value is not finite; the decal parameters are kept",
                                OvFoundation::OvError::eWarning);
  return false;
}
} // namespace

// Created by the first getDefault() and given up by releaseDefault(); a later getDefault() creates
// a new one.
OvDecalParameters* OvDecalParameters::msDefault = nullptr;

// Builds the default object itself. The tag keeps it apart from the constructor without arguments,
// which copies getDefault() and would recurse without end while msDefault is still null.
OvDecalParameters::OvDecalParameters(OvDefaultTag)
{
  mDecalManager = OvDecalManager::getDefault();
}

OvDecalParameters::OvDecalParameters()
{
  copyValues(getDefault());
}

OvDecalParameters::OvDecalParameters(
    const OvFoundation::OvVec3<double>& position, const OvFoundation::OvVec3<double>& size,
    const OvFoundation::OvVec3<double>& normal, const OvFoundation::OvVec3<double>& direction,
    OvPositioning positioning, const OvFoundation::OvVec2<double>& scale, const OvFoundation::OvVec2<double>& sLimit,
    const OvFoundation::OvVec2<double>& tLimit, bool managed, OvDecalManager::OvMemoryPolicy memoryPolicy, int timeLeft,
    bool fadeOutEnable, unsigned int fadeOutDuration, OvDecalManager* decalManager)
  : mPosition(position)
  , mSize(size)
  , mNormal(normal)
  , mDirection(direction)
  , mPositioning(positioning)
  , mScale(scale)
  , mSLimit(sLimit)
  , mTLimit(tLimit)
  , mManaged(managed)
  , mMemoryPolicy(memoryPolicy)
  , mTimeLeft(timeLeft)
  , mFadeOutEnable(fadeOutEnable)
  , mFadeOutDuration(fadeOutDuration)
  , mDecalManager(decalManager)
{
  // The initializers store the vectors as given; these calls make the normal unit and the
  // direction perpendicular to it. setDirection() comes last because setNormal() has already
  // replaced the direction by its projection, and this starts again from the caller's vector.
  setNormal(normal);
  setDirection(direction);
}

// The base is constructed afresh, not copied, and the assignment then takes over the values.
OvDecalParameters::OvDecalParameters(const OvDecalParameters& other)
  : OvFoundation::OvObject()
{
  *this = other;
}

// Assigning to itself copies nothing but still invalidates. The object stays attached to its own
// decal, which is told that its parameters changed.
OvDecalParameters& OvDecalParameters::operator=(const OvDecalParameters& other)
{
  if (this != &other)
    copyValues(other);
  invalidate();
  return *this;
}

OvDecalParameters::~OvDecalParameters() = default;

// Leaves out the attached decal and the valid flag, which belong to the object and not to its
// values. A new value member has to be added here, or copies and new objects will miss it.
void OvDecalParameters::copyValues(const OvDecalParameters& other)
{
  mPosition = other.mPosition;
  mSize = other.mSize;
  mNormal = other.mNormal;
  mDirection = other.mDirection;
  mPositioning = other.mPositioning;
  mScale = other.mScale;
  mSLimit = other.mSLimit;
  mTLimit = other.mTLimit;
  mManaged = other.mManaged;
  mMemoryPolicy = other.mMemoryPolicy;
  mTimeLeft = other.mTimeLeft;
  mFadeOutEnable = other.mFadeOutEnable;
  mFadeOutDuration = other.mFadeOutDuration;
  mDecalManager = other.mDecalManager;
}

OvDecalParameters* OvDecalParameters::create()
{
  return new OvDecalParameters(getDefault());
}

OvDecalParameters* OvDecalParameters::create(const OvDecalParameters* source)
{
  // Without a source (a script passing no object) the copy is of the defaults.
  return new OvDecalParameters(source != nullptr ? *source : getDefault());
}

const OvDecalParameters& OvDecalParameters::getDefault()
{
  if (msDefault == nullptr)
    msDefault = new OvDecalParameters(OvDefaultTag());
  return *msDefault;
}

// The static is cleared first, so that a getDefault() during the destruction does not return the
// object on its way out.
void OvDecalParameters::releaseDefault()
{
  OvDecalParameters* released = msDefault;
  msDefault = nullptr;
  if (released != nullptr)
    released->destroy();
}

// A refused value changes nothing and invalidates nothing, so the decal keeps its present
// geometry. The other vector setters follow the same pattern.
void OvDecalParameters::setPosition(const OvFoundation::OvVec3<double>& position)
{
  if (!acceptFinite(position, "setPosition"))
    return;
  mPosition = position;
  invalidate();
}

void OvDecalParameters::setSize(const OvFoundation::OvVec3<double>& size)
{
  if (!acceptFinite(size, "setSize"))
    return;
  mSize = size;
  invalidate();
}

// Also turns the stored direction into the plane across the new normal. With direction (0, 1, 0),
// the normal (0, 3, 4) is stored as (0, 0.6, 0.8) and the direction becomes (0, 0.8, -0.6). To set
// both, set the normal first and the direction after it.
void OvDecalParameters::setNormal(const OvFoundation::OvVec3<double>& normal)
{
  if (!acceptFinite(normal, "setNormal"))
    return;
  mNormal = normal;
  mNormal.normalize();
  doOrthogonalBase();
  invalidate();
}

// What is stored is the part of the direction across the normal, at unit length, so getDirection()
// may differ from what was passed.
void OvDecalParameters::setDirection(const OvFoundation::OvVec3<double>& direction)
{
  if (!acceptFinite(direction, "setDirection"))
    return;
  mDirection = direction;
  doOrthogonalBase();
  invalidate();
}

void OvDecalParameters::setPositioning(OvPositioning positioning)
{
  mPositioning = positioning;
  invalidate();
}

void OvDecalParameters::setScale(const OvFoundation::OvVec2<double>& scale)
{
  if (!acceptFinite(scale, "setScale"))
    return;
  mScale = scale;
  invalidate();
}

void OvDecalParameters::setSLimit(const OvFoundation::OvVec2<double>& limit)
{
  if (!acceptFinite(limit, "setSLimit"))
    return;
  mSLimit = limit;
  invalidate();
}

void OvDecalParameters::setTLimit(const OvFoundation::OvVec2<double>& limit)
{
  if (!acceptFinite(limit, "setTLimit"))
    return;
  mTLimit = limit;
  invalidate();
}

// Ignored while the parameters belong to a managed decal, whose time is run by its manager through
// protectedSetTimeLeft(). Otherwise values below -1 are stored as -1, unlimited: -5 becomes -1.
// The geometry does not depend on the time, so nothing is invalidated.
void OvDecalParameters::setTimeLeft(int timeLeft)
{
  if (mAttachedDecal != nullptr && mManaged)
    return;
  mTimeLeft = std::max(timeLeft, -1);
}

// The first product is perpendicular to both vectors, the second brings the result back into their
// plane, across the normal. For normal (0, 0, 1) and direction (1, 0, 1) they give (0, 1, 0), then
// (1, 0, 0). A direction along the normal gives a null product, so no direction is left to
// normalize.
void OvDecalParameters::doOrthogonalBase()
{
  mDirection = mNormal.cross(mDirection);
  mDirection = mDirection.cross(mNormal);
  mDirection.normalize();
}

// The flag covers parameters without a decal; an attached decal is told directly as well.
void OvDecalParameters::invalidate()
{
  mValid = false;
  if (mAttachedDecal != nullptr)
    mAttachedDecal->invalidate();
}

// The enumerations are written by name through their tables, the other values as they are. The
// order of the fields is the one read() follows.
OvFoundation::OvStream& OvDecalParameters::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  writeValue(stream, cPositionField, mPosition);
  writeValue(stream, cSizeField, mSize);
  writeValue(stream, cNormalField, mNormal);
  writeValue(stream, cDirectionField, mDirection);
  stream.beginField(cPositioningField);
  stream.writeEnum(uint32_t(mPositioning), gPositioningNames);
  stream.endField();
  writeValue(stream, cScaleField, mScale);
  writeValue(stream, cSLimitField, mSLimit);
  writeValue(stream, cTLimitField, mTLimit);
  stream.beginField(cMemoryPolicyField);
  stream.writeEnum(uint32_t(mMemoryPolicy), gMemoryPolicyNames);
  stream.endField();
  writeValue(stream, cTimeLeftField, int(mTimeLeft));
  writeValue(stream, cFadeOutEnableField, mFadeOutEnable);
  writeValue(stream, cFadeOutDurationField, (unsigned int)mFadeOutDuration);
  writeValue(stream, cValidField, mValid);
  return stream;
}

OvFoundation::OvStream& OvDecalParameters::read(OvFoundation::OvStream& stream)
{
  // The record does not say whether the decal was managed. OvDecalManager::read() makes the decals
  // of its own record managed again.
  mManaged = false;
  stream.readTypeVersion(*msType);
  readValue(stream, cPositionField, mPosition);
  readValue(stream, cSizeField, mSize);
  readValue(stream, cNormalField, mNormal);
  readValue(stream, cDirectionField, mDirection);
  if (stream.readField(cPositioningField)) {
    uint32_t value = 0;
    // The range is checked before the conversion, so an unknown name keeps the current
    // positioning. The field is closed in both cases.
    if (stream.readEnum(gPositioningNames, eNbPositionings, value) && value < eNbPositionings)
      mPositioning = OvPositioning(value);
    stream.endField();
  }
  readValue(stream, cScaleField, mScale);
  readValue(stream, cSLimitField, mSLimit);
  readValue(stream, cTLimitField, mTLimit);
  if (stream.readField(cMemoryPolicyField)) {
    uint32_t value = 0;
    if (stream.readEnum(gMemoryPolicyNames, 2, value) && value < 2)
      mMemoryPolicy = OvDecalManager::OvMemoryPolicy(value);
    stream.endField();
  }
  // Goes through a local int so that the limit below is applied to whatever was read before it
  // reaches the member.
  int timeLeft = mTimeLeft;
  readValue(stream, cTimeLeftField, timeLeft);
  // Below -1 means nothing more than unlimited.
  mTimeLeft = std::max(timeLeft, -1);
  readValue(stream, cFadeOutEnableField, mFadeOutEnable);
  unsigned int duration = mFadeOutDuration;
  readValue(stream, cFadeOutDurationField, duration);
  mFadeOutDuration = duration;
  readValue(stream, cValidField, mValid);
  return stream;
}

// ---- Registration.

OV_CLASS_TYPE_DEFINITION(OvDecalParameters, "OvDecalParameters", OvFoundation::OvObject, 0)
{
  // The factory gives a copy of the defaults, so fields absent from a record read into it keep the
  // default values.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", static_cast<OvDecalParameters* (*)()>(&OvDecalParameters::create));
  block.constructor("create",
                    static_cast<OvDecalParameters* (*)(const OvDecalParameters*)>(&OvDecalParameters::create));
  block.enumeration("OvPositioning", {{"eCenter", eCenter},
                                      {"eBottomLeft", eBottomLeft},
                                      {"eBottomRight", eBottomRight},
                                      {"eTopLeft", eTopLeft},
                                      {"eTopRight", eTopRight},
                                      {"eNbPositionings", eNbPositionings}});
  typedef OvDecalParameters C;
  const auto* getPosition = block.method("getPosition", &C::getPosition);
  const auto* setPosition = block.method("setPosition", &C::setPosition);
  const auto* getSize = block.method("getSize", &C::getSize);
  const auto* setSize = block.method("setSize", &C::setSize);
  const auto* getNormal = block.method("getNormal", &C::getNormal);
  const auto* setNormal = block.method("setNormal", &C::setNormal);
  const auto* getDirection = block.method("getDirection", &C::getDirection);
  const auto* setDirection = block.method("setDirection", &C::setDirection);
  const auto* getPositioning = block.method("getPositioning", static_cast<OvPositioning (C::*)()>(&C::getPositioning));
  const auto* setPositioning = block.method("setPositioning", &C::setPositioning);
  const auto* getScale = block.method("getScale", &C::getScale);
  const auto* setScale = block.method("setScale", &C::setScale);
  const auto* getSLimit = block.method("getSLimit", &C::getSLimit);
  const auto* setSLimit = block.method("setSLimit", &C::setSLimit);
  const auto* getTLimit = block.method("getTLimit", &C::getTLimit);
  const auto* setTLimit = block.method("setTLimit", &C::setTLimit);
  const auto* isManaged = block.method("isManaged", &C::isManaged);
  const auto* getMemoryPolicy = block.method("getMemoryPolicy", &C::getMemoryPolicy);
  const auto* setMemoryPolicy = block.method("setMemoryPolicy", &C::setMemoryPolicy);
  const auto* getTimeLeft = block.method("getTimeLeft", &C::getTimeLeft);
  const auto* setTimeLeft = block.method("setTimeLeft", &C::setTimeLeft);
  const auto* isFadeOutEnable = block.method("isFadeOutEnable", &C::isFadeOutEnable);
  const auto* setFadeOutEnable = block.method("setFadeOutEnable", &C::setFadeOutEnable);
  const auto* getFadeOutDuration = block.method("getFadeOutDuration", &C::getFadeOutDuration);
  const auto* setFadeOutDuration = block.method("setFadeOutDuration", &C::setFadeOutDuration);
  block.attribute("Position", getPosition, setPosition);
  block.attribute("Size", getSize, setSize);
  block.attribute("Normal", getNormal, setNormal);
  block.attribute("Direction", getDirection, setDirection);
  block.attribute("Positioning", getPositioning, setPositioning);
  block.attribute("Scale", getScale, setScale);
  block.attribute("SLimit", getSLimit, setSLimit);
  block.attribute("TLimit", getTLimit, setTLimit);
  // No setter: managing a decal goes through the decal and its manager, not through its
  // parameters.
  block.attribute("Managed", isManaged, nullptr);
  block.attribute("MemoryPolicy", getMemoryPolicy, setMemoryPolicy);
  block.attribute("TimeLeft", getTimeLeft, setTimeLeft);
  block.attribute("FadeOutEnable", isFadeOutEnable, setFadeOutEnable);
  block.attribute("FadeOutDuration", getFadeOutDuration, setFadeOutDuration);
}

void OvDecalParameters::initializeClass()
{
  initializeType();
  // The positioning and the memory policy by name, for reflected attributes, scripts and
  // streams; the field types stay registered after the stop, as the other enumerations do.
  if (OvFoundation::OvFieldManager::msInstance == nullptr)
    return;
  OvFoundation::OvFieldManager& fields = OvFoundation::OvFieldManager::get();
  // Registered only if neither the identifier nor the C++ type is taken. Since the types outlive
  // finalizeClass(), a second initializeClass() finds them here and does not add them twice.
  if (fields.getHolderPtrTableFromIdentifier("OvPositioningField") == nullptr &&
      fields.getIdentifier(typeid(OvPositioning)) == OvFoundation::OvFieldManager::cNonSerializableIdentifier)
    fields.addEnumerationType<OvPositioning>("OvPositioningField", eNbPositionings, gPositioningNames);
  if (fields.getHolderPtrTableFromIdentifier("OvMemoryPolicy") == nullptr &&
      fields.getIdentifier(typeid(OvDecalManager::OvMemoryPolicy)) ==
          OvFoundation::OvFieldManager::cNonSerializableIdentifier)
    fields.addEnumerationType<OvDecalManager::OvMemoryPolicy>("OvMemoryPolicy", 2, gMemoryPolicyNames);
}

// The default object is not released here but by OvDecalManager::finalizeDefaultManager(),
// together with the manager it names.
void OvDecalParameters::finalizeClass()
{
  finalizeType();
}

} // namespace OvScene
