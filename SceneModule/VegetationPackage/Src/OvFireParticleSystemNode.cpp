/*
 * Implements two fire particle nodes on a shared template base: one emits around a single centre,
 * the other over a list of zone positions. The numeric setters hand their argument's finiteness to
 * acceptsValue and return with the node unchanged when it is refused; accepted values go to
 * mInitializer, and those that shape the local bound are followed by boundChanged. At run time
 * update steps the particles and checks them against the bound, while render passes the scene's
 * wind to mAction. Writing, reading and cloning go through the attribute tables at the end of each
 * class, with mRateKeptOnRestore raised while stored values are put back.
 */
#include "VegetationPackage/OvFireParticleSystemNode.h"
#include "OvFiniteValues.h"

#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvShader.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ScenePassPackage/OvFxContext.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvResource.h"

using namespace OvScene;
using OvFoundation::OvVec3;

namespace {

const char* const cPositionsField = "positionsField";
// Both create methods pass it as the deviation angle; taken as radians it is about 40.5 degrees.
const float cDefaultDeviation = 0.707f;

// The define that makes the soft-particle program sample the fire's 3D texture.
void askForTexture3D(OvGraphics::OvShader* shader)
{
  if (shader == nullptr)
    return;
  OvGraphics::OvAutoParameterSet* set =
      shader->generateAutoParameterSet(OvGraphics::OvProgramLabelManager::cParticleLabelId);
  if (set == nullptr)
    return;
  // An existing define with room for a value is switched on in place; the call after the loop runs
  // only when none was found.
  for (unsigned i = 0; i < set->getNbDefineParameters(); ++i) {
    // The set hands out its defines as const, hence the cast before the value is written.
    OvGraphics::OvAutoParameter* define = const_cast<OvGraphics::OvAutoParameter*>(set->getDefineParameter(i));
    if (define != nullptr && define->getName() == "USE_TEXTURE3D" && define->getSize() > 0) {
      define->setValue(true, 0);
      return;
    }
  }
  set->setParameterValue("USE_TEXTURE3D", OvFoundation::OvField(true), 0);
}

} // namespace

template <class B> OvFireNodeBase<B>::OvFireNodeBase()
{
  this->setCommand(new OvFireParticleCommand());
  // Uses the shader the base constructor left in mShader; askForTexture3D returns at once when
  // there is none.
  askForTexture3D(this->mShader.get());
}

template <class B> void OvFireNodeBase<B>::setEmitterDeviationAngle(double angle)
{
  if (!this->acceptsValue(isFiniteValue(angle), "setEmitterDeviationAngle", "deviation angle"))
    return;
  // Narrowed to float and back, so the stored angle has float precision: 0.1 becomes about
  // 0.1000000015.
  this->mInitializer.editCone().setDeviation(double(float(angle)));
}

template <class B> void OvFireNodeBase<B>::setSmokeRatio(float ratio)
{
  if (!this->acceptsValue(isFiniteValue(ratio), "setSmokeRatio", "smoke ratio"))
    return;
  // Finiteness is the only condition tested here, so a ratio outside 0 to 1 is stored as given.
  this->mInitializer.mSmokeRatio = ratio;
}

template <class B> void OvFireNodeBase<B>::setSizeRange(const OvFoundation::OvVec2<float>& range)
{
  if (!this->acceptsValue(isFiniteValue(range), "setSizeRange", "size range"))
    return;
  this->mInitializer.mSizeRange = range;
  // Follows the assignment, so that a bound evaluated from here on sees the new range.
  boundChanged();
}

template <class B> void OvFireNodeBase<B>::setSpeedRange(const OvFoundation::OvVec2<float>& range)
{
  if (!this->acceptsValue(isFiniteValue(range), "setSpeedRange", "speed range"))
    return;
  this->mInitializer.mSpeedRange = range;
  boundChanged();
}

template <class B> OvFoundation::OvURL OvFireNodeBase<B>::getTextureURL() const
{
  return this->getFirstTextureURL();
}

template <class B> void OvFireNodeBase<B>::setTextureURL(const OvFoundation::OvURL& url)
{
  this->setFirstTextureURL(url, false);
}

template <class B> void OvFireNodeBase<B>::update(double time)
{
  // The base step comes first, so that the check below sees the particles as this step leaves
  // them.
  B::update(time);
  this->invalidateBoundWhenParticlesLeave();
}

// The reference pass is preferred to the current one. Without a pass, or with a pass that has no
// effects context, mAction keeps the wind of an earlier call. The wind is set before the base
// renders.
template <class B> void OvFireNodeBase<B>::render(OvNodeRendererContext& context)
{
  const OvScenePass* pass =
      context.getReferenceScenePass() != nullptr ? context.getReferenceScenePass() : context.getScenePass();
  if (pass != nullptr)
    if (const OvFxContext* fx = pass->getFxContext()) {
      const OvFoundation::OvVec3<float>& wind = fx->getWind();
      this->mAction.mWind = OvVec3<double>(wind.x, wind.y, wind.z);
    }
  B::render(context);
}

// Both evaluateLocalBound methods call this last: the emitter's box is set first and the particles
// are then merged into it. In the other order, setting the box would overwrite what the particles
// added.
template <class B> void OvFireNodeBase<B>::mergeParticles() const
{
  this->mergeParticlesIntoLocalBound();
}

// Copies by way of the attribute table: each value is read from this node by index and written to
// the copy under the same attribute. The copy must therefore be of this node's class, and state
// that is not an attribute has to be carried over by the caller.
template <class B> void OvFireNodeBase<B>::copyOwnAttributes(OvFoundation::OvObject& copy) const
{
  OvFoundation::OvType::OvNamedAttributeVector attributes;
  this->getAllAttributes(attributes, false);
  for (const auto& entry : attributes) {
    const OvFoundation::OvAttributeInterface* attribute = entry.second;
    unsigned count = 0;
    // An attribute that cannot tell its number of values is skipped.
    if (attribute == nullptr || !attribute->getNbValues(this, count))
      continue;
    for (unsigned i = 0; i < count; ++i) {
      OvFoundation::OvField value;
      // A value that cannot be read leaves the copy with the one it already has.
      if (attribute->getValue(this, value, i))
        attribute->setValue(&copy, value, i);
    }
  }
}

namespace OvScene {
// The template's members are defined in this source, so each base in use is instantiated here. A
// further base needs a line of its own, or code using it would fail to link.
template class OvFireNodeBase<OvBaseFireParticleSystemNode>;
template class OvFireNodeBase<OvBaseFireZoneParticleSystemNode>;
} // namespace OvScene

// ---------------------------------------------------------------------------------------
// Fire

OvFireParticleSystemNode* OvFireParticleSystemNode::create()
{
  // The defaults go through the public setters, after initialize, so they take the same path as
  // values set later by a caller.
  OvFireParticleSystemNode* node = new OvFireParticleSystemNode;
  node->initialize();
  node->setEmitterCenter(OvVec3<double>(0, 0, 0));
  node->setEmitterAxis(OvVec3<double>(0, 1, 0));
  node->setEmitterDeviationAngle(double(cDefaultDeviation));
  node->setEmitterRadius(1.0);
  node->setEmissionDuration(-1.0f);
  node->setEmissionRate(10.0f);
  node->setSmokeRatio(0.5f);
  return node;
}

void OvFireParticleSystemNode::setEmitterCenter(const OvVec3<double>& center)
{
  if (!acceptsValue(isFiniteValue(center), "setEmitterCenter", "emitter centre"))
    return;
  mInitializer.editPlacer().setCenter(center);
  // The local bound is built around the centre, so moving the centre makes the present bound out
  // of date.
  boundChanged();
}

void OvFireParticleSystemNode::setEmitterRadius(double radius)
{
  if (!acceptsValue(isFiniteValue(radius), "setEmitterRadius", "emitter radius"))
    return;
  mInitializer.editPlacer().setRadius(radius);
}

void OvFireParticleSystemNode::setEmitterAxis(const OvVec3<double>& axis)
{
  if (!acceptsValue(isFiniteValue(axis), "setEmitterAxis", "emitter axis"))
    return;
  // The placer and the cone each hold an orientation of their own. Both are turned together, so
  // that particles leave along the normal of the surface they start from.
  mInitializer.editPlacer().setNormal(axis);
  mInitializer.editCone().setAxis(axis);
}

void OvFireParticleSystemNode::evaluateLocalBound() const
{
  // The emitter's share is a cube whose edge, not half edge, is the reach: a reach of 4 around the
  // origin gives corners at -2 and +2 on each axis.
  const double s = double(getReach());
  setLocalBoundCorners(getEmitterCenter() - OvVec3<double>(s, s, s) * 0.5,
                       getEmitterCenter() + OvVec3<double>(s, s, s) * 0.5);
  mergeParticles();
}

OvNodeInterface* OvFireParticleSystemNode::clone(bool deep) const
{
  // The result of the base clone is cast to this class; when that gives null, nothing is copied
  // and null is returned.
  OvFireParticleSystemNode* copy = cast(OvNode::clone(deep));
  if (copy != nullptr) {
    // Raised only while the attribute setters put stored values back, and lowered straight after,
    // so that later calls on the copy count as ordinary edits.
    copy->mRateKeptOnRestore = true;
    copyOwnAttributes(*copy);
    copy->mRateKeptOnRestore = false;
  }
  return copy;
}

OvFoundation::OvStream& OvFireParticleSystemNode::write(OvFoundation::OvStream& stream) const
{
  // The type version goes ahead of the attributes; read takes both back in this order, so the two
  // methods must change together.
  stream.writeTypeVersion(*msType);
  return stream.writeAttributes(*msType, this);
}

OvFoundation::OvStream& OvFireParticleSystemNode::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // As in clone, the flag covers the restoring of attributes only.
  mRateKeptOnRestore = true;
  stream.readAttributes(*msType, this);
  mRateKeptOnRestore = false;
  return stream;
}

OV_CLASS_DEFINITION(OvFireParticleSystemNode, "OvFireParticleSystemNode", OvBaseFireParticleSystemNode, 0)
{
  // Each method is registered by name, and the returned descriptors are paired into attributes
  // further down. Since write, read and copyOwnAttributes work from attributes, a property paired
  // here is also stored and cloned, while one registered as methods alone is not.
  typedef OvFireParticleSystemNode C;
  // Objects made by the factory pass through create, so they hold its defaults before anything is
  // read into them.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &C::create);
  const auto* setRatio = block.method("setSmokeRatio", &C::setSmokeRatio);
  const auto* getRatio = block.method("getSmokeRatio", &C::getSmokeRatio);
  const auto* getCenter = block.method("getEmitterCenter", &C::getEmitterCenter);
  const auto* setCenter = block.method("setEmitterCenter", &C::setEmitterCenter);
  const auto* getAxis = block.method("getEmitterAxis", &C::getEmitterAxis);
  const auto* setAxis = block.method("setEmitterAxis", &C::setEmitterAxis);
  const auto* getRadius = block.method("getEmitterRadius", &C::getEmitterRadius);
  const auto* setRadius = block.method("setEmitterRadius", &C::setEmitterRadius);
  const auto* getAngle = block.method("getEmitterDeviationAngle", &C::getEmitterDeviationAngle);
  const auto* setAngle = block.method("setEmitterDeviationAngle", &C::setEmitterDeviationAngle);
  const auto* getSize = block.method("getSizeRange", &C::getSizeRange);
  const auto* setSize = block.method("setSizeRange", &C::setSizeRange);
  const auto* getSpeed = block.method("getSpeedRange", &C::getSpeedRange);
  const auto* setSpeed = block.method("setSpeedRange", &C::setSpeedRange);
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
  // The getter comes before the setter in each pair; the getter serves writing and copying, the
  // setter reading back.
  block.attribute("SmokeRatio", getRatio, setRatio);
  block.attribute("EmitterCenter", getCenter, setCenter);
  block.attribute("EmitterAxis", getAxis, setAxis);
  block.attribute("EmitterRadius", getRadius, setRadius);
  block.attribute("EmitterDeviationAngle", getAngle, setAngle);
  block.attribute("SizeRange", getSize, setSize);
  block.attribute("SpeedRange", getSpeed, setSpeed);
  block.attribute("InitialNumberOfParticles", getInitial, setInitial);
  block.attribute("EmissionRate", getRate, setRate);
  block.attribute("EmissionDuration", getDuration, setDuration);
  block.attribute("RestoreOnDeath", getRestore, setRestore);
  block.attribute("TextureURL", getURL, setURL);
}

// ---------------------------------------------------------------------------------------
// Fire zone

OvFireZoneParticleSystemNode* OvFireZoneParticleSystemNode::create()
{
  // No positions are given here: the list stays empty until setZonePositions is called, and up to
  // then the local bound comes from the particles alone.
  OvFireZoneParticleSystemNode* node = new OvFireZoneParticleSystemNode;
  node->initialize();
  node->setEmitterAxis(OvVec3<double>(0, 1, 0));
  node->setEmitterDeviationAngle(double(cDefaultDeviation));
  node->setEmissionDuration(-1.0f);
  node->setEmissionRate(10.0f);
  node->setSmokeRatio(0.5f);
  return node;
}

void OvFireZoneParticleSystemNode::setZonePositions(const std::vector<OvVec3<double>>& positions)
{
  // One component that is not finite refuses the entire list; an empty list is accepted and clears
  // the zone.
  if (!acceptsValue(isFiniteValue(positions), "setZonePositions", "zone position"))
    return;
  // The positions are held twice: this member serves the bound, write and clone, while the
  // initializer's are for generating particles. Both have to change together.
  mZonePositions = positions;
  mInitializer.setZonePositions(positions);
  boundChanged();
}

void OvFireZoneParticleSystemNode::setEmitterOffset(const OvVec3<double>& offset)
{
  if (!acceptsValue(isFiniteValue(offset), "setEmitterOffset", "emitter offset"))
    return;
  mInitializer.setOffset(offset);
  // The offset shifts both corners of the local bound, as evaluateLocalBound adds it to each.
  boundChanged();
}

void OvFireZoneParticleSystemNode::setEmitterAxis(const OvVec3<double>& axis)
{
  if (!acceptsValue(isFiniteValue(axis), "setEmitterAxis", "emitter axis"))
    return;
  // This also changes where smoke starts, since the zone initializer shifts smoke particles along
  // this cone's front direction.
  mInitializer.editCone().setAxis(axis);
}

void OvFireZoneParticleSystemNode::setOffsetFireSmoke(double offset)
{
  if (!acceptsValue(isFiniteValue(offset), "setOffsetFireSmoke", "fire-smoke offset"))
    return;
  // A length along the cone's front direction, applied to smoke particles only; a negative value
  // moves them the opposite way.
  mInitializer.mFireSmokeOffset = offset;
}

void OvFireZoneParticleSystemNode::setSmokeSizeFactor(double factor)
{
  if (!acceptsValue(isFiniteValue(factor), "setSmokeSizeFactor", "smoke size factor"))
    return;
  // Multiplies the drawn size of smoke particles only: a size of 1.5 and a factor of 2 give 3.
  mInitializer.mSmokeSizeFactor = factor;
}

void OvFireZoneParticleSystemNode::evaluateLocalBound() const
{
  // With no positions there is no box to start from, and front() on an empty list would be
  // undefined. The bound is made null and then holds only what the particles add.
  if (mZonePositions.empty()) {
    mLocalBound.setNull();
    mergeParticles();
    return;
  }
  // Starting from the first position rather than from zero keeps the origin out of the box when
  // the zone lies to one side of it.
  OvVec3<double> low = mZonePositions.front(), high = mZonePositions.front();
  for (const OvVec3<double>& p : mZonePositions)
    for (int k = 0; k < 3; ++k) {
      if (p[k] < low[k])
        low[k] = p[k];
      if (p[k] > high[k])
        high[k] = p[k];
    }
  // The full reach is added on each side, then the offset: positions at x = 1 and x = 5 with a
  // reach of 2 and an x offset of 10 give a box from 9 to 17.
  const double s = double(getReach());
  const OvVec3<double> reach(s, s, s);
  setLocalBoundCorners(low - reach + getEmitterOffset(), high + reach + getEmitterOffset());
  mergeParticles();
}

OvNodeInterface* OvFireZoneParticleSystemNode::clone(bool deep) const
{
  OvFireZoneParticleSystemNode* copy = cast(OvNode::clone(deep));
  if (copy == nullptr)
    return nullptr;
  copy->mRateKeptOnRestore = true;
  copyOwnAttributes(*copy);
  copy->mRateKeptOnRestore = false;
  copy->setTextureURL(getTextureURL());
  // The positions are not an attribute, so copyOwnAttributes does not carry them. The setter also
  // hands them to the copy's initializer.
  copy->setZonePositions(mZonePositions);
  return copy;
}

OvFoundation::OvStream& OvFireZoneParticleSystemNode::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  // The positions go between the type version and the attributes, as a field of their own, because
  // the attribute table does not list them. read looks for the field at this same place.
  stream.beginField(cPositionsField);
  stream.beginArray();
  for (const OvVec3<double>& p : mZonePositions) {
    stream.writeBeginVectorType();
    stream << p.x;
    stream.writeSeparator();
    stream << p.y;
    stream.writeSeparator();
    stream << p.z;
    stream.writeEndVectorType();
    // Written after the last position too, so read may enter its loop once more and leave it where
    // no further vector begins.
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream.writeAttributes(*msType, this);
}

OvFoundation::OvStream& OvFireZoneParticleSystemNode::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // The positions read replace the ones held.
  std::vector<OvVec3<double>> positions;
  if (stream.readField(cPositionsField)) {
    if (stream.readArray()) {
      do {
        std::streampos before;
        // Remembered for each element so that the test below can detect one that consumed nothing.
        // A stream that cannot tell its position is judged by isGood alone.
        const bool hasPosition = stream.getPosition(before);
        OvVec3<double> p;
        if (!stream.readBeginVectorType())
          break;
        stream >> p.x;
        stream.readSeparator();
        stream >> p.y;
        stream.readSeparator();
        stream >> p.z;
        stream.readEndVectorType();
        // An element that consumes nothing (a bad number, reported by the stream) would be
        // read again and again.
        std::streampos after;
        // The element is dropped and the list ends here; the positions gathered so far are kept.
        if (!stream.isGood() || (hasPosition && stream.getPosition(after) && after == before))
          break;
        positions.push_back(p);
      } while (stream.readElementSeparator());
      stream.endArray();
    }
    stream.endField();
  }
  // Runs even when the field is absent, which then clears the zone. Gathering into a local list
  // first means both holders of the positions are replaced in one call, and a list with a
  // component that is not finite is refused as a whole.
  setZonePositions(positions);
  mRateKeptOnRestore = true;
  stream.readAttributes(*msType, this);
  mRateKeptOnRestore = false;
  return stream;
}

OV_CLASS_DEFINITION(OvFireZoneParticleSystemNode, "OvFireZoneParticleSystemNode", OvBaseFireZoneParticleSystemNode, 0)
{
  // The registration follows the same pattern as for the single fire, with the offset and smoke
  // properties of the zone in place of centre and radius. The zone positions are left out, which
  // is why clone, write and read treat them separately.
  typedef OvFireZoneParticleSystemNode C;
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &C::create);
  const auto* setRatio = block.method("setSmokeRatio", &C::setSmokeRatio);
  const auto* getRatio = block.method("getSmokeRatio", &C::getSmokeRatio);
  const auto* setSmokeOffset = block.method("setOffsetFireSmoke", &C::setOffsetFireSmoke);
  const auto* getSmokeOffset = block.method("getOffsetFireSmoke", &C::getOffsetFireSmoke);
  const auto* getOffset = block.method("getEmitterOffset", &C::getEmitterOffset);
  const auto* setOffset = block.method("setEmitterOffset", &C::setEmitterOffset);
  const auto* getAxis = block.method("getEmitterAxis", &C::getEmitterAxis);
  const auto* setAxis = block.method("setEmitterAxis", &C::setEmitterAxis);
  const auto* getAngle = block.method("getEmitterDeviationAngle", &C::getEmitterDeviationAngle);
  const auto* setAngle = block.method("setEmitterDeviationAngle", &C::setEmitterDeviationAngle);
  const auto* getSize = block.method("getSizeRange", &C::getSizeRange);
  const auto* setSize = block.method("setSizeRange", &C::setSizeRange);
  const auto* getFactor = block.method("getSmokeSizeFactor", &C::getSmokeSizeFactor);
  const auto* setFactor = block.method("setSmokeSizeFactor", &C::setSmokeSizeFactor);
  const auto* getSpeed = block.method("getSpeedRange", &C::getSpeedRange);
  const auto* setSpeed = block.method("setSpeedRange", &C::setSpeedRange);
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
  block.attribute("SmokeRatio", getRatio, setRatio);
  block.attribute("OffsetFireSmoke", getSmokeOffset, setSmokeOffset);
  block.attribute("EmitterOffset", getOffset, setOffset);
  block.attribute("EmitterAxis", getAxis, setAxis);
  block.attribute("EmitterDeviationAngle", getAngle, setAngle);
  block.attribute("SizeRange", getSize, setSize);
  block.attribute("SmokeSizeFactor", getFactor, setFactor);
  block.attribute("SpeedRange", getSpeed, setSpeed);
  block.attribute("InitialNumberOfParticles", getInitial, setInitial);
  block.attribute("EmissionRate", getRate, setRate);
  block.attribute("EmissionDuration", getDuration, setDuration);
  block.attribute("RestoreOnDeath", getRestore, setRestore);
  block.attribute("TextureURL", getURL, setURL);
}
