#include "GraphicsPackage/OvLabelActivation.h"

#include "GraphicsPackage/OvProgramLabelState.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

const OvLabelActivation* OvLabelActivation::msDefault = nullptr;
OvLabelActivation* OvLabelActivation::msParticleLabelActivation = nullptr;
OvLabelActivation* OvLabelActivation::msNoShadowLabelActivation = nullptr;

namespace {
const char* const cMapField = "labelActivationMapField";
}

OvLabelActivation::OvLabelActivation()
  : mDefaultActivation(true)
{
}

OvLabelActivation::OvLabelActivation(const OvLabelActivation& other)
  : OvObject(other)
  , OvReferenceCounted(other)
  , mActivations(other.mActivations)
  , mDefaultActivation(other.mDefaultActivation)
{
}

OvLabelActivation& OvLabelActivation::operator=(const OvLabelActivation& other)
{
  OvObject::operator=(other);
  OvReferenceCounted::operator=(other);
  mActivations = other.mActivations;
  mDefaultActivation = other.mDefaultActivation;
  return *this;
}

OvLabelActivation::~OvLabelActivation() = default;

bool OvLabelActivation::isLabelActivation(int labelId) const
{
  const auto found = mActivations.find(labelId);
  return found != mActivations.end() ? found->second : mDefaultActivation;
}

void OvLabelActivation::staticInitialize()
{
  if (msDefault == nullptr) {
    OvLabelActivation* activation = new OvLabelActivation;
    // boundary: the shared activations live between the library's start and stop, not until exit.
    activation->addReference();
    msDefault = activation;
  }
  if (msParticleLabelActivation == nullptr) {
    msParticleLabelActivation = new OvLabelActivation;
    msParticleLabelActivation->setLabelActivation(OvProgramLabelManager::cDefaultLabelId, true);
    msParticleLabelActivation->setLabelActivation(OvProgramLabelManager::cShadowLabelId, false);
    msParticleLabelActivation->setLabelActivation(OvProgramLabelManager::cParticleLabelId, true);
    // boundary: the shared activations live between the library's start and stop, not until exit.
    msParticleLabelActivation->addReference();
  }
  if (msNoShadowLabelActivation == nullptr) {
    msNoShadowLabelActivation = new OvLabelActivation;
    msNoShadowLabelActivation->setLabelActivation(OvProgramLabelManager::cDefaultLabelId, true);
    msNoShadowLabelActivation->setLabelActivation(OvProgramLabelManager::cShadowLabelId, false);
    msNoShadowLabelActivation->setDefaultActivation(false);
    // boundary: the shared activations live between the library's start and stop, not until exit.
    msNoShadowLabelActivation->addReference();
  }
}

void OvLabelActivation::staticFinalize()
{
  if (msDefault != nullptr) {
    // boundary: the shared activations live between the library's start and stop, not until exit.
    msDefault->removeReference();
    msDefault = nullptr;
  }
  if (msParticleLabelActivation != nullptr) {
    // boundary: the shared activations live between the library's start and stop, not until exit.
    msParticleLabelActivation->removeReference();
    msParticleLabelActivation = nullptr;
  }
  if (msNoShadowLabelActivation != nullptr) {
    // boundary: the shared activations live between the library's start and stop, not until exit.
    msNoShadowLabelActivation->removeReference();
    msNoShadowLabelActivation = nullptr;
  }
}

OvStream& OvLabelActivation::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField(cMapField);
  stream.beginArray();
  const OvProgramLabelManager* labels = OvProgramLabelManager::get();
  for (const auto& entry : mActivations) {
    stream.writeQuotedString(labels != nullptr ? labels->getLabel(entry.first) : std::string());
    stream.writeElementSeparator();
    stream << entry.second;
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

OvStream& OvLabelActivation::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  if (!stream.readField(cMapField))
    return stream;
  if (stream.readArray()) {
    const OvProgramLabelManager* labels = OvProgramLabelManager::get();
    do {
      std::string name;
      bool activation = true;
      if (!stream.readQuotedString(name))
        break;
      stream.readElementSeparator();
      stream >> activation;
      if (!stream.isGood())
        break;
      const int id = labels != nullptr ? labels->getId(name) : OvProgramLabelManager::cInvalidLabelId;
      if (id != OvProgramLabelManager::cInvalidLabelId)
        mActivations[id] = activation;
    } while (stream.readElementSeparator());
    stream.endArray();
  }
  stream.endField();
  return stream;
}

void OvLabelActivation::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  staticInitialize();
}

OV_CLASS_TYPE_DEFINITION(OvLabelActivation, "OvLabelActivation", OvFoundation::OvObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return internalCreate(); });
  block.constructor<>();
}

void OvLabelActivation::finalizeClass()
{
  if (!leaveClassState())
    return;
  staticFinalize();
  finalizeType();
}
