#include "GraphicsPackage/OvEnvironment.h"

#include "GraphicsPackage/OvFogFunction.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvLight.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>

using namespace OvGraphics;
using OvFoundation::eDefaultActivation;
using OvFoundation::eDisabled;
using OvFoundation::eEnabled;
using OvFoundation::OvStream;

OvEnvironment* OvEnvironment::msIdentity = nullptr;

namespace {
// The identity's reference, from initializeStaticMembers to finalizeStaticMembers.
OvGraphicsObjectPointer<OvEnvironment> gIdentityEnvironmentHolder;
} // namespace

namespace {
void writeActivation(OvStream& stream, const char* key, OvFoundation::OvActivationState activation)
{
  stream.beginField(key);
  const uint32_t value =
      activation >= eEnabled && activation <= eDefaultActivation ? uint32_t(activation) : uint32_t(eDefaultActivation);
  stream.writeEnum(value, OvFoundation::gActivationStateNames);
  stream.endField();
}

// An unknown name keeps the activation it had.
void readActivation(OvStream& stream, const char* key, OvFoundation::OvActivationState& activation)
{
  if (!stream.readField(key))
    return;
  uint32_t value = static_cast<uint32_t>(activation);
  if (stream.readEnum(OvFoundation::gActivationStateNames, 3, value) && value < 3)
    activation = static_cast<OvFoundation::OvActivationState>(value);
  stream.endField();
}
} // namespace

OvEnvironment::OvEnvironment()
  : mLightingActivation(eDefaultActivation)
  , mFogFunctionActivation(eDefaultActivation)
{
}

OvEnvironment::~OvEnvironment()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
  releaseFogFunction();
}

void OvEnvironment::releaseFogFunction() const
{
  mFogFunction.reset();
}

OvEnvironment* OvEnvironment::create()
{
  OvEnvironment* environment = new OvEnvironment;
  if (!environment->hasObjectInfo())
    OvGraphicsObjectManager::createObjectInfo(*environment);
  return environment;
}

const OvLight* OvEnvironment::getLight(unsigned index) const
{
  return index < mLights.size() ? mLights[index].get() : nullptr;
}

OvLight* OvEnvironment::editLight(unsigned index)
{
  if (index >= mLights.size())
    return nullptr;
  incrementVersion();
  return mLights[index].get();
}

int OvEnvironment::getLightIndex(const OvLight& light) const
{
  const auto found =
      std::find_if(mLights.begin(), mLights.end(),
                   [&light](const OvGraphicsObjectPointer<OvLight>& held) { return held.get() == &light; });
  return found == mLights.end() ? -1 : int(found - mLights.begin());
}

bool OvEnvironment::insertLight(OvLight& light, unsigned index)
{
  OvGraphicsObjectPointer<OvLight> held(&light);
  if (light.isShadowCaster())
    mLights.insert(mLights.begin(), std::move(held));
  else if (index < mLights.size())
    mLights.insert(mLights.begin() + index, std::move(held));
  else
    mLights.push_back(std::move(held));
  incrementVersion();
  return true;
}

OvLight* OvEnvironment::release(OvGraphicsObjectPointer<OvLight> light, bool destroy)
{
  if (destroy) {
    light.reset();
    return nullptr;
  }
  // Without destroy the caller takes the light over unreferenced.
  return light.handOver();
}

OvLight* OvEnvironment::setLight(OvLight& light, unsigned index, bool destroy)
{
  if (index >= mLights.size())
    return nullptr;
  if (mLights[index].get() == &light)
    return &light;
  incrementVersion();
  OvGraphicsObjectPointer<OvLight> previous(std::move(mLights[index]));
  mLights[index] = OvGraphicsObjectPointer<OvLight>(&light);
  return release(std::move(previous), destroy);
}

OvLight* OvEnvironment::removeLight(OvLight& light, bool destroy)
{
  const int index = getLightIndex(light);
  if (index < 0)
    return nullptr;
  incrementVersion();
  OvGraphicsObjectPointer<OvLight> removed(std::move(mLights[index]));
  mLights.erase(mLights.begin() + index);
  return release(std::move(removed), destroy);
}

OvLight* OvEnvironment::removeLight(unsigned index, bool destroy)
{
  if (index >= mLights.size())
    return nullptr;
  incrementVersion();
  OvGraphicsObjectPointer<OvLight> light(std::move(mLights[index]));
  mLights.erase(mLights.begin() + index);
  incrementVersion();
  return release(std::move(light), destroy);
}

const OvFogFunction& OvEnvironment::getFogFunction() const
{
  if (mFogFunction == nullptr)
    mFogFunction.reset(new OvFogFunction);
  return *mFogFunction;
}

OvFogFunction& OvEnvironment::editFogFunction()
{
  getFogFunction();
  incrementVersion();
  return *mFogFunction;
}

void OvEnvironment::setFogFunction(const OvFogFunction& function)
{
  incrementVersion();
  getFogFunction();
  incrementVersion();
  if (mFogFunction.get() != &function)
    *mFogFunction = function;
}

void OvEnvironment::setFogFunctionActivation(OvActivationState activation)
{
  mFogFunctionActivation = activation;
  incrementVersion();
}

void OvEnvironment::setLightingActivation(OvActivationState activation)
{
  mLightingActivation = activation;
  incrementVersion();
}

void OvEnvironment::render(OvGraphicsDevice& device) const
{
  device.forgetEnvironment();
  device.applyEnvironment(*this, false);
}

void OvEnvironment::finalize(bool flag)
{
  std::vector<OvGraphicsObjectPointer<OvLight>> lights;
  lights.swap(mLights);
  for (OvGraphicsObjectPointer<OvLight>& light : lights)
    release(std::move(light), flag);
}

OvStream& OvEnvironment::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  writeActivation(stream, "lightingActivation", mLightingActivation);
  stream.beginField("lights");
  stream.beginArray();
  for (const OvGraphicsObjectPointer<OvLight>& light : mLights) {
    stream.writeObject(light.get());
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  writeActivation(stream, "fogFunctionActivation", mFogFunctionActivation);
  stream.beginField("fogFunction");
  stream.writeObject(mFogFunction.get());
  stream.endField();
  return stream;
}

OvStream& OvEnvironment::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  readActivation(stream, "lightingActivation", mLightingActivation);
  if (stream.readField("lights")) {
    if (stream.readArray()) {
      // Lights are never written as null: reading stops at the first element that yields
      // no light, so that a damaged array cannot keep the loop turning. The list asks for
      // lights: an object of another class stays with the stream, which ends a new one that
      // nobody else takes (one named by identifier is left to the holder that took it).
      do {
        OvLight* light = OvLight::cast(stream.createObject(&OvLight::getType()));
        if (light == nullptr)
          break;
        // The list holds one reference on each of its lights, read ones included.
        mLights.emplace_back(light);
      } while (stream.isGood() && stream.readElementSeparator());
      stream.endArray();
    }
    stream.endField();
  }
  readActivation(stream, "fogFunctionActivation", mFogFunctionActivation);
  if (stream.readField("fogFunction")) {
    // The object read becomes the fog function, or none when it is none. Objects of a file
    // may be shared (a K4 file refers to them by number), so the environment holds its fog
    // function by one reference and destroys nothing that it does not hold. The field asks
    // for a fog function: an object of another class stays with the stream (which ends a new
    // one nobody else takes) rather than passing to an environment that would drop it.
    OvFogFunction* fog = dynamic_cast<OvFogFunction*>(stream.createObject(&OvFogFunction::getType()));
    mFogFunction.reset(fog);
    stream.endField();
  }
  return stream;
}

void OvEnvironment::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  initializeStaticMembers();
}

OV_CLASS_TYPE_DEFINITION(OvEnvironment, "OvEnvironment", OvGraphicsObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvEnvironment::create);
}

void OvEnvironment::initializeStaticMembers()
{
  if (msIdentity == nullptr) {
    OvGraphicsObjectManager::initializeClass();
    msIdentity = create();
    gIdentityEnvironmentHolder.reset(msIdentity);
    msIdentity->setName("IdentityEnvironment");
  }
}

void OvEnvironment::finalizeStaticMembers()
{
  if (msIdentity != nullptr) {
    msIdentity = nullptr;
    gIdentityEnvironmentHolder.reset();
  }
}

void OvEnvironment::finalizeClass()
{
  if (!leaveClassState())
    return;
  finalizeStaticMembers();
  finalizeType();
}
