/*
 * Offers a particle system whose emitter, ranges, force and colours are set as plain attributes.
 * The setters write into two helpers: mInitializer holds what a particle starts with, and mAction
 * holds what changes it later, including the colour list. Values that are not finite are refused,
 * and setters that affect the bound mark it as changed. The start and end colours are views on the
 * first and last entries of the list, which is why storing and cloning treat them apart. The class
 * block at the end makes all of this available by name.
 */
#include "VegetationPackage/OvStandardParticleSystemNode.h"
#include "OvFiniteValues.h"

#include "GraphicsPackage/OvShader.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvResource.h"

#include <algorithm>

using namespace OvScene;
using OvFoundation::OvColor;
using OvFoundation::OvVec3;

namespace {

const float cDefaultDeviation = 0.707f;
// Stands for the last entry in the colour calls. In insertColor it is beyond any size and so
// appends.
const unsigned cLastIndex = 0xFFFFFFFFu;

// What an invalid colour index answers: never an entry of a node.
const OvColor cNoColor;
// Gives editColor something to refer to when the index names no entry; shared by all nodes.
OvColor gColorScratch;

// The stored form carries the colours through "Colors" alone.
void markTransient(const OvFoundation::OvType* type, const char* name)
{
  // The type is null while the class is not initialized, and there is then nothing to mark.
  if (type == nullptr)
    return;
  if (OvFoundation::OvAttributeInterface* attribute = type->editAttribute(name))
    attribute->setMetaData("transient=true");
}

} // namespace

// The mark is put on the class's attributes, not on the node, so repeating it for each new node
// changes nothing.
OvStandardParticleSystemNode::OvStandardParticleSystemNode()
{
  markTransient(msType, "StartColor");
  markTransient(msType, "EndColor");
}

// Builds a node with its default settings. They go through the public setters, so they pass the
// same checks as values given by a caller.
OvStandardParticleSystemNode* OvStandardParticleSystemNode::create()
{
  OvStandardParticleSystemNode* node = new OvStandardParticleSystemNode;
  node->initialize();
  node->setEmitterCenter(OvVec3<double>(0, 0, 0));
  node->setEmitterAxis(OvVec3<double>(0, 1, 0));
  // The constant is a float, so the rounding in setEmitterDeviationAngle leaves it unchanged.
  node->setEmitterDeviationAngle(double(cDefaultDeviation));
  node->setEmitterRadius(1.0);
  node->setEmissionDuration(-1.0f);
  node->mStartTime = -1.0;
  node->setStartColor(OvColor(1, 1, 1, 1));
  node->setEndColor(OvColor(1, 1, 1, 0));
  node->setLifeRange(OvFoundation::OvVec2<float>(2, 3));
  node->setSizeSlope(0.0f);
  return node;
}

void OvStandardParticleSystemNode::setEmitterCenter(const OvVec3<double>& center)
{
  // A refused value leaves the former centre and the bound as they were; the other setters follow
  // the same pattern.
  if (!acceptsValue(isFiniteValue(center), "setEmitterCenter", "emitter centre"))
    return;
  mInitializer.editPlacer().setCenter(center);
  // The local bound is built around the centre, so moving it makes the current one out of date.
  boundChanged();
}

void OvStandardParticleSystemNode::setEmitterAxis(const OvVec3<double>& axis)
{
  if (!acceptsValue(isFiniteValue(axis), "setEmitterAxis", "emitter axis"))
    return;
  mInitializer.editPlacer().setNormal(axis);
  // The placer and the cone each hold the axis, so both are set together; otherwise particles
  // would start on one plane and leave around another direction.
  mInitializer.editCone().setAxis(axis);
}

void OvStandardParticleSystemNode::setLifeRange(const OvFoundation::OvVec2<float>& range)
{
  if (!acceptsValue(isFiniteValue(range), "setLifeRange", "life range"))
    return;
  mInitializer.mLifeRange = range;
  // The longest life, range.y, enters the travel distance in evaluateLocalBound.
  boundChanged();
}

void OvStandardParticleSystemNode::setSizeRange(const OvFoundation::OvVec2<float>& range)
{
  if (!acceptsValue(isFiniteValue(range), "setSizeRange", "size range"))
    return;
  mInitializer.mSizeRange = range;
  // The largest size, range.y, is multiplied by the size slope in evaluateLocalBound.
  boundChanged();
}

void OvStandardParticleSystemNode::setSpeedRange(const OvFoundation::OvVec2<float>& range)
{
  if (!acceptsValue(isFiniteValue(range), "setSpeedRange", "speed range"))
    return;
  mInitializer.mSpeedRange = range;
  // The highest speed, range.y, is the other factor of the travel distance.
  boundChanged();
}

void OvStandardParticleSystemNode::setEmitterRadius(double radius)
{
  if (!acceptsValue(isFiniteValue(radius), "setEmitterRadius", "emitter radius"))
    return;
  mInitializer.editPlacer().setRadius(radius);
}

void OvStandardParticleSystemNode::setEmitterDeviationAngle(double angle)
{
  if (!acceptsValue(isFiniteValue(angle), "setEmitterDeviationAngle", "deviation angle"))
    return;
  // Rounded to single precision: 0.1 is kept as about 0.1000000015, so a caller should not expect
  // to read back the exact double.
  mInitializer.editCone().setDeviation(double(float(angle)));
}

void OvStandardParticleSystemNode::setForce(const OvVec3<float>& force)
{
  if (!acceptsValue(isFiniteValue(force), "setForce", "force"))
    return;
  // evaluateLocalBound does not read the force, so the bound is not marked here.
  mAction.mForce = force;
}

void OvStandardParticleSystemNode::setSizeSlope(float slope)
{
  if (!acceptsValue(isFiniteValue(slope), "setSizeSlope", "size slope"))
    return;
  mAction.mSizeSlope = slope;
  // The slope sets the growth term of the bound, where a negative one counts as zero.
  boundChanged();
}

// ---------------------------------------------------------------------------------------
// Colours

unsigned OvStandardParticleSystemNode::resolveColorIndex(unsigned index) const
{
  // Turns a caller's index into a position in the list. With 3 colours, 1 gives 1, cLastIndex
  // gives 2, and 3 or 7 give 3, the count itself, which callers read as no entry.
  const unsigned count = countColors();
  if (index < count)
    return index;
  // An empty list has no last entry, so cLastIndex falls through to the invalid answer instead of
  // wrapping below zero.
  if (index == cLastIndex && count > 0)
    return count - 1;
  return count;
}

bool OvStandardParticleSystemNode::isColorIndex(unsigned index) const
{
  return resolveColorIndex(index) < countColors();
}

// The reference points into the colour list, so it must not be kept across an insertion or
// removal.
const OvColor& OvStandardParticleSystemNode::getColor(unsigned index) const
{
  const unsigned resolved = resolveColorIndex(index);
  return resolved < countColors() ? mAction.mColors[resolved] : cNoColor;
}

OvColor& OvStandardParticleSystemNode::editColor(unsigned index)
{
  const unsigned resolved = resolveColorIndex(index);
  if (resolved < countColors())
    return mAction.mColors[resolved];
  // Reset at each bad index, so what an earlier caller wrote into the scratch colour is not seen
  // by the next.
  gColorScratch = OvColor();
  return gColorScratch;
}

bool OvStandardParticleSystemNode::insertColor(const OvColor& color, unsigned index)
{
  if (!acceptsValue(isFiniteValue(color), "insertColor", "colour"))
    return false;
  std::vector<OvColor>& colors = mAction.mColors;
  // Inserts before the given entry. With 2 colours, 0 goes in front, 1 between them, and 2 or more
  // at the end, so no index is refused.
  colors.insert(index <= colors.size() ? colors.begin() + index : colors.end(), color);
  return true;
}

// The second argument is ignored. An index that names no entry removes nothing and answers black,
// which a caller cannot tell from a removed black entry.
OvColor OvStandardParticleSystemNode::removeColorByIndex(unsigned index, bool)
{
  const unsigned resolved = resolveColorIndex(index);
  if (resolved >= countColors())
    return OvColor::black;
  // Copied out before erase, which destroys the entry or overwrites it with the next one.
  const OvColor removed = mAction.mColors[resolved];
  mAction.mColors.erase(mAction.mColors.begin() + resolved);
  return removed;
}

// Answers the former colour. A refused colour or a bad index changes nothing, sends no signal and
// answers a default colour.
OvColor OvStandardParticleSystemNode::replaceColor(const OvColor& color, unsigned index)
{
  if (!acceptsValue(isFiniteValue(color), "replaceColor", "colour"))
    return OvColor();
  const unsigned resolved = resolveColorIndex(index);
  if (resolved >= countColors())
    return OvColor();
  const OvColor previous = mAction.mColors[resolved];
  mAction.mColors[resolved] = color;
  // Sent after the change, so listeners read the new colour, and with the resolved position: for
  // cLastIndex on 3 colours they receive 2.
  modifiedSignal(this, OvFoundation::eAttributeValueModified, "Colors", resolved);
  return previous;
}

const OvColor& OvStandardParticleSystemNode::getStartColor() const
{
  return mAction.mColors.empty() ? cNoColor : mAction.mColors.front();
}

// Writes the first entry, or creates it in an empty list. With a single entry the start is also
// the end, so getEndColor then answers the same colour.
void OvStandardParticleSystemNode::setStartColor(const OvColor& color)
{
  if (!acceptsValue(isFiniteValue(color), "setStartColor", "start colour"))
    return;
  if (mAction.mColors.empty())
    mAction.mColors.push_back(color);
  else
    mAction.mColors.front() = color;
}

const OvColor& OvStandardParticleSystemNode::getEndColor() const
{
  return mAction.mColors.empty() ? cNoColor : mAction.mColors.back();
}

// The counterpart of setStartColor on the last entry; entries in between are left alone.
void OvStandardParticleSystemNode::setEndColor(const OvColor& color)
{
  if (!acceptsValue(isFiniteValue(color), "setEndColor", "end colour"))
    return;
  if (mAction.mColors.empty())
    mAction.mColors.push_back(color);
  else
    mAction.mColors.back() = color;
}

// ---------------------------------------------------------------------------------------
// Texture

OvFoundation::OvURL OvStandardParticleSystemNode::getTextureURL() const
{
  // The node's texture attribute is the first texture of the inherited set, for reading and
  // writing alike.
  return getFirstTextureURL();
}

void OvStandardParticleSystemNode::setTextureURL(const OvFoundation::OvURL& url)
{
  setFirstTextureURL(url, true);
}

// ---------------------------------------------------------------------------------------
// Bound, update, clone and stored form

void OvStandardParticleSystemNode::evaluateLocalBound() const
{
  // Upper ends of both ranges: a life of up to 3 at a speed of up to 2 gives a travel of 6.
  const float travel = mInitializer.mLifeRange.y * mInitializer.mSpeedRange.y;
  const float growth = mAction.mSizeSlope * mInitializer.mSizeRange.y;
  // Each term is held at zero or above, so a negative slope or speed cannot turn the box inside
  // out. With a travel of 6 and no growth, s is 6.
  const double s = double(std::max(growth, 0.0f) * 0.5f + std::max(travel, 0.0f));
  // Half the edge on each axis: s = 6 gives a cube reaching 3 each way from the emitter centre.
  const OvVec3<double> half(s * 0.5, s * 0.5, s * 0.5);
  setLocalBoundCorners(getEmitterCenter() - half, getEmitterCenter() + half);
  // Comes after the corners are set, as it extends that box with the particles.
  mergeParticlesIntoLocalBound();
}

void OvStandardParticleSystemNode::update(double time)
{
  OvStdParticleSystemNode::update(time);
  // Runs after the inherited update, so the check sees the particles as this step left them.
  invalidateBoundWhenParticlesLeave();
}

OvNodeInterface* OvStandardParticleSystemNode::clone(bool deep) const
{
  // The cast gives null when the clone failed or is of another class; that null is then returned.
  OvStandardParticleSystemNode* copy = cast(OvNode::clone(deep));
  if (copy != nullptr) {
    // Held true only while the attributes are copied, as in read, so that setters called by the
    // copy can tell a restore from an ordinary change.
    copy->mRateKeptOnRestore = true;
    copy->copyAllAttributes(*this);
    copy->mRateKeptOnRestore = false;
    // The first and last colours are attributes of their own, and setting either on an empty
    // list adds an entry: the list is taken over whole, whatever its length.
    copy->mAction.mColors = mAction.mColors;
  }
  return copy;
}

OvFoundation::OvStream& OvStandardParticleSystemNode::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  // Everything stored goes through the attributes registered below, so a setting without an
  // attribute is not written.
  return stream.writeAttributes(*msType, this);
}

OvFoundation::OvStream& OvStandardParticleSystemNode::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // Raised before the attributes are read and lowered after, so later calls to the setters behave
  // normally.
  mRateKeptOnRestore = true;
  stream.readAttributes(*msType, this);
  mRateKeptOnRestore = false;
  return stream;
}

// Registers the methods first and keeps what each registration returns, because the attributes and
// the colour container are then built from those pairs.
OV_CLASS_DEFINITION(OvStandardParticleSystemNode, "OvStandardParticleSystemNode", OvStdParticleSystemNode, 0)
{
  typedef OvStandardParticleSystemNode C;
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &C::create);
  const auto* getCenter = block.method("getEmitterCenter", &C::getEmitterCenter);
  const auto* setCenter = block.method("setEmitterCenter", &C::setEmitterCenter);
  const auto* getAxis = block.method("getEmitterAxis", &C::getEmitterAxis);
  const auto* setAxis = block.method("setEmitterAxis", &C::setEmitterAxis);
  const auto* getRadius = block.method("getEmitterRadius", &C::getEmitterRadius);
  const auto* setRadius = block.method("setEmitterRadius", &C::setEmitterRadius);
  const auto* getAngle = block.method("getEmitterDeviationAngle", &C::getEmitterDeviationAngle);
  const auto* setAngle = block.method("setEmitterDeviationAngle", &C::setEmitterDeviationAngle);
  const auto* getLife = block.method("getLifeRange", &C::getLifeRange);
  const auto* setLife = block.method("setLifeRange", &C::setLifeRange);
  const auto* getSize = block.method("getSizeRange", &C::getSizeRange);
  const auto* setSize = block.method("setSizeRange", &C::setSizeRange);
  const auto* getSpeed = block.method("getSpeedRange", &C::getSpeedRange);
  const auto* setSpeed = block.method("setSpeedRange", &C::setSpeedRange);
  // The colours travel as copies; an index that names no entry makes the call fail.
  const auto* getColor = block.guardedAdaptedMethod(
      "getColor", +[](const C& node, unsigned index) -> OvColor { return node.getColor(index); },
      +[](const C& node, unsigned index) { return node.isColorIndex(index); });
  const auto* replaceColor = block.method("replaceColor", &C::replaceColor);
  // The caller receives a copy, so changing it does not change the node; replaceColor is the way
  // to write an entry.
  const auto* editColor = block.guardedAdaptedMethod(
      "editColor", +[](C& node, unsigned index) -> OvColor { return node.editColor(index); },
      +[](const C& node, unsigned index) { return node.isColorIndex(index); });
  const auto* countColors = block.method("countColors", &C::countColors);
  // Needs no index guard like the two above, since every index is accepted.
  const auto* insertColor = block.method("insertColor", &C::insertColor);
  const auto* removeColor = block.method("removeColorByIndex", &C::removeColorByIndex);
  const auto* getSlope = block.method("getSizeSlope", &C::getSizeSlope);
  const auto* setSlope = block.method("setSizeSlope", &C::setSizeSlope);
  const auto* getForce = block.method("getForce", &C::getForce);
  const auto* setForce = block.method("setForce", &C::setForce);
  const auto* getStart = block.method("getStartColor", &C::getStartColor);
  const auto* setStart = block.method("setStartColor", &C::setStartColor);
  const auto* getEnd = block.method("getEndColor", &C::getEndColor);
  const auto* setEnd = block.method("setEndColor", &C::setEndColor);
  const auto* getURL = block.method("getTextureURL", &C::getTextureURL);
  const auto* setURL = block.method("setTextureURL", &C::setTextureURL);
  const auto* setInitial = block.method("setInitialNumberOfParticles", &C::setInitialNumberOfParticles);
  const auto* setRate = block.method("setEmissionRate", &C::setEmissionRate);
  const auto* setDuration = block.method("setEmissionDuration", &C::setEmissionDuration);
  const auto* setRestore = block.method("setRestoreOnDeath", &C::setRestoreOnDeath);
  const auto* getRestore = block.method("getRestoreOnDeath", &C::getRestoreOnDeath);
  const auto* getInitial = block.method("getInitialNumberOfParticles", &C::getInitialNumberOfParticles);
  const auto* getRate = block.method("getEmissionRate", &C::getEmissionRate);
  const auto* getDuration = block.method("getEmissionDuration", &C::getEmissionDuration);
  block.attribute("EmitterCenter", getCenter, setCenter);
  block.attribute("EmitterAxis", getAxis, setAxis);
  block.attribute("EmitterRadius", getRadius, setRadius);
  block.attribute("EmitterDeviationAngle", getAngle, setAngle);
  block.attribute("LifeRange", getLife, setLife);
  block.attribute("SizeRange", getSize, setSize);
  block.attribute("SpeedRange", getSpeed, setSpeed);
  block.attribute("Force", getForce, setForce);
  // The constructor looks up StartColor and EndColor by these exact names. If they are renamed
  // here alone, the lookup finds nothing and they are no longer marked transient.
  block.attribute("StartColor", getStart, setStart);
  block.attribute("EndColor", getEnd, setEnd);
  block.attribute("SizeSlope", getSlope, setSlope);
  block.attribute("InitialNumberOfParticles", getInitial, setInitial);
  block.attribute("EmissionRate", getRate, setRate);
  block.attribute("EmissionDuration", getDuration, setDuration);
  block.attribute("RestoreOnDeath", getRestore, setRestore);
  block.attribute("TextureURL", getURL, setURL);
  // The whole colour list under one name; this is the form in which the colours are stored,
  // entries between the first and last included.
  block.container("Colors", getColor, replaceColor, editColor, countColors, insertColor, removeColor);
}
