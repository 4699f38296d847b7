#include "AnimationPackage/OvController.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvK4Stream.h"
#include "StreamPackage/OvStream.h"

#include <cstdint>

namespace OvFoundation {

const char* const OvController::cUnresolvedAttributeMessage =
    "OvController::updateController(): animation does not match with target/attribute of this controller; "
    "unable to retrieve attribute";

namespace {

// The index of a bracketed path component, read as atoi reads a number (leading blanks, an
// optional sign, digits; none gives 0) and taken as unsigned. The digits accumulate in
// unsigned arithmetic, so an out-of-range number wraps instead of overflowing.
unsigned parseElementIndex(const std::string& text)
{
  std::string::size_type at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
    ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  uint32_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    value = value * 10u + static_cast<uint32_t>(text[at] - '0');
  return negative ? 0u - value : value;
}

void reportUnresolvedAttribute()
{
  OvException::create(OvController::cUnresolvedAttributeMessage);
}

} // namespace

OvController::OvController(OvObject* target, const std::string& attribute)
  : OvObject()
  , mTarget(target)
  , mAttributeName(attribute)
  , mRealTarget(target)
  , mRealAttributeName(attribute)
  , mIsEnabled(true)
  , mFollowsTarget(false)
  , mAttribute(nullptr)
  , mFollowedRealTarget(nullptr)
{
  resolve();
}

OvController::OvController(const OvController& other)
  : OvObject(other)
  , mTarget(other.mTarget)
  , mAttributeName(other.mAttributeName)
  , mRealTarget(other.mRealTarget)
  , mRealAttributeName(other.mRealAttributeName)
  , mIsEnabled(other.mIsEnabled)
  , mFollowsTarget(false)
  , mAttribute(other.mAttribute)
  , mFollowedRealTarget(nullptr)
{
  followTarget(other.mFollowsTarget);
  followRealTarget(other.mFollowedRealTarget);
}

OvController& OvController::operator=(const OvController& other)
{
  if (this == &other)
    return *this;
  OvObject::operator=(other);
  followTarget(false);
  followRealTarget(nullptr);
  mTarget = other.mTarget;
  mAttributeName = other.mAttributeName;
  mRealTarget = other.mRealTarget;
  mRealAttributeName = other.mRealAttributeName;
  mIsEnabled = other.mIsEnabled;
  mAttribute = other.mAttribute;
  followTarget(other.mFollowsTarget);
  followRealTarget(other.mFollowedRealTarget);
  return *this;
}

OvController::~OvController() {}

namespace {

typedef OvSlot4<OvController, const OvObject*, OvObjectModificationType, const std::string&, unsigned> OvTargetSlot;

} // namespace

void OvController::followTarget(bool follow)
{
  if (follow == mFollowsTarget || mTarget == nullptr) {
    mFollowsTarget = follow && mTarget != nullptr;
    return;
  }
  mFollowsTarget = follow;
  // One slot is connected to an object once: a target that is the object of the last walk
  // (read into the controller) is followed through that connection from now on.
  if (follow && mFollowedRealTarget == mTarget)
    mFollowedRealTarget = nullptr;
  if (follow)
    mTarget->editModifiedSignal().connect(OvTargetSlot(this, &OvController::targetModified));
  else
    mTarget->editModifiedSignal().disconnect(OvTargetSlot(this, &OvController::targetModified));
}

void OvController::followRealTarget(OvObject* object)
{
  if (object == mFollowedRealTarget)
    return;
  if (mFollowedRealTarget != nullptr)
    mFollowedRealTarget->editModifiedSignal().disconnect(OvTargetSlot(this, &OvController::targetModified));
  // The target and the controller itself are followed, or not, as the target.
  mFollowedRealTarget = object != mTarget && object != this ? object : nullptr;
  if (mFollowedRealTarget != nullptr)
    mFollowedRealTarget->editModifiedSignal().connect(OvTargetSlot(this, &OvController::targetModified));
}

void OvController::targetModified(const OvObject* object, OvObjectModificationType type, const std::string& /*name*/,
                                  unsigned /*index*/)
{
  if (type != eObjectDestroyed)
    return;
  if (object == mTarget) {
    // What the path led to may have ended with the target.
    mFollowsTarget = false;
    mTarget = nullptr;
    mRealTarget = nullptr;
    mAttribute = nullptr;
    followRealTarget(nullptr);
  } else if (object == mFollowedRealTarget) {
    // Its signal is ending: nothing to disconnect from.
    mFollowedRealTarget = nullptr;
    mRealTarget = nullptr;
    mAttribute = nullptr;
  }
}

OvController* OvController::cast(OvObject* object)
{
  return dynamic_cast<OvController*>(object);
}

OvController* OvController::clone() const
{
  OvObject* object = OvObject::create(getObjectType());
  OvController* copy = cast(object);
  if (copy == nullptr) {
    // A factory that made something else: the object is nobody's.
    if (object != nullptr)
      object->destroy();
    return nullptr;
  }
  copy->mTarget = mTarget;
  copy->mRealTarget = mTarget;
  copy->updateController();
  copy->mAttributeName = mAttributeName;
  copy->mRealAttributeName = mAttributeName;
  copy->updateController();
  copy->mIsEnabled = mIsEnabled;
  return copy;
}

OvController* OvController::cloneReal() const
{
  return clone();
}

void OvController::start()
{
  mIsEnabled = true;
}

void OvController::stop()
{
  mIsEnabled = false;
}

void OvController::updateController()
{
  resolve();
}

OvVec2<float> OvController::getTimeRange() const
{
  return OvVec2<float>(-1.0f, -1.0f);
}

bool OvController::setTimeRange(const OvVec2<float>& /*range*/)
{
  return false;
}

void OvController::setTarget(OvObject* target)
{
  followTarget(false);
  mTarget = target;
  mRealTarget = target;
  updateController();
}

void OvController::setAttributeName(const std::string& name)
{
  mAttributeName = name;
  mRealAttributeName = name;
  updateController();
}

// Every resolution walks the whole configured path again from the configured target. The
// working members are only the walk's state and its result: restarting keeps a walk that
// failed halfway from resuming on an intermediate object that may no longer exist, and
// lets setTarget and setAttributeName work on paths of several components.
void OvController::resolve()
{
  // Let go of the object of the last walk first: it may be the new target, whose end is
  // then followed as the target's.
  followRealTarget(nullptr);
  followTarget(mTarget != nullptr && mTarget != this);
  mAttribute = nullptr;
  mRealTarget = mTarget;
  mRealAttributeName = mAttributeName;
  if (mRealTarget == nullptr || mRealAttributeName.empty())
    return;

  std::string::size_type slash;
  while ((slash = mRealAttributeName.find('/')) != std::string::npos) {
    const std::string::size_type bracket = mRealAttributeName.find('[');
    OvField value;
    bool found = false;
    if (bracket < slash) {
      // "name[index]/": the bracket must close right before the slash; anything else is
      // not a path this syntax can name.
      const std::string::size_type close = mRealAttributeName.find(']', bracket);
      if (close == std::string::npos || close + 1 != slash) {
        reportUnresolvedAttribute();
        return;
      }
      const std::string name = mRealAttributeName.substr(0, bracket);
      const unsigned index = parseElementIndex(mRealAttributeName.substr(bracket + 1, close - bracket - 1));
      mRealAttributeName.erase(0, close + 2);
      found = mRealTarget->editAttributeContainerValue(name, value, index);
    } else {
      const std::string name = mRealAttributeName.substr(0, slash);
      mRealAttributeName.erase(0, slash + 1);
      found = mRealTarget->getAttributeValue(name, value);
    }
    if (!found) {
      reportUnresolvedAttribute();
      return;
    }
    mRealTarget = value.toOvObject();
    if (mRealTarget == nullptr)
      break;
  }
  if (mRealTarget == nullptr) {
    reportUnresolvedAttribute();
    return;
  }

  const OvAttributeInterface* attribute = mRealTarget->getAttribute(mRealAttributeName);
  if (attribute == nullptr || !attribute->isValid() || attribute->isReadOnly() ||
      attribute->getType() != OvAttributeInterface::eSingleAttribute) {
    reportUnresolvedAttribute();
    return;
  }
  mAttribute = attribute;
  followRealTarget(mRealTarget);
}

OvStream& OvController::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  stream.beginField("enabled");
  stream << static_cast<bool>(mIsEnabled);
  stream.endField();
  stream.beginField("target");
  stream.writeObject(mTarget);
  stream.endField();
  stream.beginField("name");
  stream.writeQuotedString(mAttributeName);
  stream.endField();
  return stream;
}

OvStream& OvController::read(OvStream& stream)
{
  // Every version has the same fields.
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  if (stream.readField("enabled")) {
    bool enabled = mIsEnabled;
    stream >> enabled;
    mIsEnabled = enabled;
    stream.endField();
  }
  followTarget(false);
  mTarget = nullptr;
  if (stream.readField("target")) {
    // A controller does not own its target: a K3 stream drops one that no other record can
    // name and hands one defined here that no later record takes to the caller of the load;
    // a K4 load takes one it made back, and ends it when it ends unless a later reader takes
    // it (the controller then forgets it).
    OvK3Stream* k3 = dynamic_cast<OvK3Stream*>(&stream);
    OvK4Stream* k4 = dynamic_cast<OvK4Stream*>(&stream);
    OvObject* target = k3 != nullptr ? k3->createReferencedObject() : stream.createObject(nullptr);
    mTarget = target;
    mRealTarget = target;
    if (target != nullptr && k4 != nullptr && k4->isLastObjectNew() && k4->returnLoadedObject(target))
      followTarget(true);
    updateController();
    stream.endField();
  }
  if (stream.readField("name")) {
    std::string name;
    stream.readQuotedString(name);
    mAttributeName = name;
    mRealAttributeName = name;
    updateController();
    stream.endField();
  }
  return stream;
}

OV_CLASS_DEFINITION(OvController, "OvController", OvObject, 0)
{
  // Abstract: no factory.
  OvType& type = *msType;
  type.pushMethod("getTimeRange", createMemberMethod<OvController>(&OvController::getTimeRange));
  type.pushMethod("setTimeRange", createMemberMethod<OvController>(&OvController::setTimeRange));
  type.pushMethod("setIsEnabled", createMemberMethod<OvController>(&OvController::setIsEnabled));
  type.pushMethod("isEnabled", createMemberMethod<OvController>(&OvController::isEnabled));
  type.pushAttribute("Enabled",
                     new OvClassAttribute(type.getMethod("isEnabled"), type.getMethod("setIsEnabled"), nullptr));
  type.pushAttribute("TimeRange",
                     new OvClassAttribute(type.getMethod("getTimeRange"), type.getMethod("setTimeRange"), nullptr));
}

} // namespace OvFoundation
