/*
 * Stores an on/off choice per program label id, with a default for ids that have no entry. Three
 * shared instances are built by initializeClass() and dropped by finalizeClass(); file-local
 * holders own a reference to each, while the static raw pointers give access to them. Streams
 * carry label names instead of ids, and OvProgramLabelManager translates between the two.
 */
#include "GraphicsPackage/OvLabelActivation.h"

#include "GraphicsPackage/OvProgramLabelState.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

const OvLabelActivation* OvLabelActivation::msDefault = nullptr;
OvLabelActivation* OvLabelActivation::msParticleLabelActivation = nullptr;
OvLabelActivation* OvLabelActivation::msNoShadowLabelActivation = nullptr;

namespace {
// The shared activations' references, from staticInitialize to staticFinalize.
OvFoundation::OvRCPointer<const OvLabelActivation> gDefaultLabelActivationHolder;
OvFoundation::OvRCPointer<const OvLabelActivation> gParticleLabelActivationHolder;
OvFoundation::OvRCPointer<const OvLabelActivation> gNoShadowLabelActivationHolder;
const char* const cMapField = "labelActivationMapField";
} // namespace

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
  // An entry set to false differs from no entry: the first gives false, the second gives
  // mDefaultActivation.
  return found != mActivations.end() ? found->second : mDefaultActivation;
}

void OvLabelActivation::staticInitialize()
{
  if (msDefault == nullptr) {
    gDefaultLabelActivationHolder = OvFoundation::OvRCPointer<const OvLabelActivation>(new OvLabelActivation);
    msDefault = gDefaultLabelActivationHolder.getPointer();
  }
  // The instance is filled in through the non-const pointer before the holder takes its const
  // reference. The default is left at true, so labels without an entry stay active.
  if (msParticleLabelActivation == nullptr) {
    msParticleLabelActivation = new OvLabelActivation;
    msParticleLabelActivation->setLabelActivation(OvProgramLabelManager::cDefaultLabelId, true);
    msParticleLabelActivation->setLabelActivation(OvProgramLabelManager::cShadowLabelId, false);
    msParticleLabelActivation->setLabelActivation(OvProgramLabelManager::cParticleLabelId, true);
    gParticleLabelActivationHolder = OvFoundation::OvRCPointer<const OvLabelActivation>(msParticleLabelActivation);
  }
  if (msNoShadowLabelActivation == nullptr) {
    msNoShadowLabelActivation = new OvLabelActivation;
    msNoShadowLabelActivation->setLabelActivation(OvProgramLabelManager::cDefaultLabelId, true);
    msNoShadowLabelActivation->setLabelActivation(OvProgramLabelManager::cShadowLabelId, false);
    // Labels other than the two above come out inactive, the opposite of the particle activation.
    msNoShadowLabelActivation->setDefaultActivation(false);
    gNoShadowLabelActivationHolder = OvFoundation::OvRCPointer<const OvLabelActivation>(msNoShadowLabelActivation);
  }
}

void OvLabelActivation::staticFinalize()
{
  if (msDefault != nullptr) {
    // Emptying the holder releases its reference, so the object goes away unless something else
    // still holds one. Clearing the raw pointer afterwards also lets staticInitialize() build a
    // new instance.
    gDefaultLabelActivationHolder = OvFoundation::OvRCPointer<const OvLabelActivation>();
    msDefault = nullptr;
  }
  if (msParticleLabelActivation != nullptr) {
    gParticleLabelActivationHolder = OvFoundation::OvRCPointer<const OvLabelActivation>();
    msParticleLabelActivation = nullptr;
  }
  if (msNoShadowLabelActivation != nullptr) {
    gNoShadowLabelActivationHolder = OvFoundation::OvRCPointer<const OvLabelActivation>();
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
    // The name is stored because read() looks the id up again, so streams do not depend on the
    // numeric ids.
    stream.writeQuotedString(labels != nullptr ? labels->getLabel(entry.first) : std::string());
    stream.writeElementSeparator();
    stream << entry.second;
    // A separator follows the last entry too; read() then starts one more round and leaves it when
    // no quoted string is found.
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
      // A value that failed to parse is dropped along with the rest of the array; entries read so
      // far are kept.
      if (!stream.isGood())
        break;
      const int id = labels != nullptr ? labels->getId(name) : OvProgramLabelManager::cInvalidLabelId;
      // Names unknown to the label manager are skipped. Known ones overwrite their entry, and
      // entries the stream does not mention stay.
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
  // The shared instances go before the type they belong to, the reverse of initializeClass().
  staticFinalize();
  finalizeType();
}
