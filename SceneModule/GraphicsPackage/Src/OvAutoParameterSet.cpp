/*
 * Holds the parameter structure and the define values that one program label needs.
 * generateParameters() and generateDefines() clone fresh parameters from a meta program or label
 * state, fill them from the old ones or from stored initial values, and only then drop the old
 * ones. Values set for a parameter that does not exist yet wait in the initial value map until a
 * structure with that name and index arrives. Dynamic attributes mirror the parameters and are
 * built when the attributes are first asked for. They have to be discarded whenever the structure
 * is replaced.
 */
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "FieldPackage/OvField.h"
#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgramParameter.h"
#include "GraphicsPackage/OvState.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvDynamicAttribute.h"
#include "ObjectPackage/OvDynamicAttributeContainer.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvSlot.h"
#include "StreamPackage/OvStream.h"

#include <cstring>

using namespace OvGraphics;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvStream;

namespace {
typedef OvFoundation::OvSlot4<OvAutoParameterSet, const OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvTextureSlot;

// A field that holds a graphics object (or a null object): a texture value.
OvGraphicsObject* heldTexture(const OvField& field, bool& isTexture)
{
  isTexture = false;
  if (field.getOvType() == nullptr)
    return nullptr;
  OvObject* object = field.toOvObject();
  OvGraphicsObject* texture = dynamic_cast<OvGraphicsObject*>(object);
  isTexture = object == nullptr || texture != nullptr;
  return texture;
}
// One-element parameter shown as an attribute. The parameter is held by a guarded
// reference: once it is gone (its set regenerated the defines), the attribute does nothing
// to it.
class OvAutoParameterDynamicAttribute : public OvFoundation::OvDynamicAttribute
{
public:
  OvAutoParameterDynamicAttribute(const OvObject* owner, const std::string& name, OvAutoParameter* parameter,
                                  bool readOnly)
    : OvFoundation::OvDynamicAttribute(owner, name, readOnly, false)
    , mParameter(parameter)
  {
  }
  // The parameter is the source: its value is copied into the attribute's own storage, and the
  // base answers from there. Once the parameter is gone, the last copied value is still returned.
  bool getValue(const OvObject* object, OvField& value, unsigned) const override
  {
    if (const OvAutoParameter* parameter = this->parameter())
      OvFoundation::OvDynamicAttribute::setValue(const_cast<OvObject*>(object), parameter->getValueAsOvField(0), 0);
    return OvFoundation::OvDynamicAttribute::getValue(object, value, 0);
  }
  bool editValue(OvObject* object, OvField& value, unsigned index) const override
  {
    return getValue(object, value, index);
  }
  bool setValue(OvObject* object, const OvField& value, unsigned) const override
  {
    // The parameter may convert the value it is given. The base stores the field as passed, until
    // the next getValue() replaces it with what the parameter holds.
    if (OvAutoParameter* parameter = this->parameter())
      parameter->setValue(value, 0);
    return OvFoundation::OvDynamicAttribute::setValue(object, value, 0);
  }

protected:
  void objectModifiedSlot(const OvObject* object, OvFoundation::OvObjectModificationType type, const std::string& name,
                          unsigned index) override
  {
    // A texture that is about to go is cleared from the parameter by address, which also drops the
    // reference the parameter held. The base class gets the notice afterwards.
    if (type == OvFoundation::eObjectDestroyRequested)
      if (OvAutoParameter* parameter = this->parameter())
        if (parameter->getTexture(0) == object)
          parameter->setValue(static_cast<const OvGraphicsObject*>(nullptr), 0);
    OvFoundation::OvDynamicAttribute::objectModifiedSlot(object, type, name, index);
  }

private:
  // The cast relies on the constructor, which accepts nothing but an OvAutoParameter.
  OvAutoParameter* parameter() const { return static_cast<OvAutoParameter*>(mParameter.get()); }
  OvFoundation::OvGuardedObject mParameter;
};

// An array parameter shown as a container with one element per array element.
class OvAutoParameterDynamicAttributeContainer : public OvFoundation::OvDynamicAttributeContainer
{
public:
  OvAutoParameterDynamicAttributeContainer(const OvObject* owner, const std::string& name, OvAutoParameter* parameter,
                                           bool readOnly)
    : OvFoundation::OvDynamicAttributeContainer(owner, name, parameter->getValueAsOvField(0), readOnly, false)
    , mParameter(parameter)
  {
  }
  bool getValue(const OvObject* object, OvField& value, unsigned index) const override
  {
    if (const OvAutoParameter* parameter = this->parameter())
      if (index < parameter->getSize())
        OvFoundation::OvDynamicAttributeContainer::setValue(const_cast<OvObject*>(object),
                                                            parameter->getValueAsOvField(index), index);
    return OvFoundation::OvDynamicAttributeContainer::getValue(object, value, index);
  }
  bool editValue(OvObject* object, OvField& value, unsigned index) const override
  {
    return getValue(object, value, index);
  }
  bool setValue(OvObject* object, const OvField& value, unsigned index) const override
  {
    if (OvAutoParameter* parameter = this->parameter())
      if (index < parameter->getSize())
        parameter->setValue(value, index);
    return OvFoundation::OvDynamicAttributeContainer::setValue(object, value, index);
  }

private:
  OvAutoParameter* parameter() const { return static_cast<OvAutoParameter*>(mParameter.get()); }
  OvFoundation::OvGuardedObject mParameter;
};

} // namespace

// Versions of -1 mean that nothing has been generated yet. generateParameters() and
// generateDefines() replace them with the versions of their sources.
OvAutoParameterSet::OvAutoParameterSet()
  : mDefineObject(OvFoundation::OvDynamicObject::create())
  , mProgramLabelId(-1)
  , mMetaProgramUseForGeneration(nullptr)
  , mProgramLabelStateUseForGeneration(nullptr)
  , mParameterVersion(-1)
  , mDefineVersion(-1)
  , mInitParameterValues(new std::map<std::pair<std::string, uint32_t>, OvField>)
  , mDynamicAttributesGenerated(false)
{
}

OvAutoParameterSet::~OvAutoParameterSet()
{
  // The attributes go first, while the parameters they show still exist.
  removeAllDynamicAttributes();
  mDefineObject->removeAllDynamicAttributes();
  // The define object, the structure, then the defines.
  mDefineObject.reset();
  mParameters.reset();
  removeAllDefineParameters(true);
}

OvAutoParameterSet* OvAutoParameterSet::clone() const
{
  // The copy gets the label and its own clone of the structure. Defines, initial values and
  // versions are not carried over, so its defines stay empty until generateDefines() runs on it.
  OvAutoParameterSet* copy = new OvAutoParameterSet;
  copy->mProgramLabelId = mProgramLabelId;
  if (mParameters != nullptr)
    copy->mParameters.reset(static_cast<OvStructParameter*>(mParameters->clone()));
  return copy;
}

OvAutoParameter* OvAutoParameterSet::getDefineParameter(const std::string& name) const
{
  for (OvAutoParameter* parameter : mDefineParameters)
    if (parameter->getParameterName() == name)
      return parameter;
  return nullptr;
}

void OvAutoParameterSet::removeAllDefineParameters(bool destroy)
{
  std::vector<OvAutoParameter*> defines;
  // The member list is emptied before any define is destroyed, so code that runs during the
  // destruction finds no dying define in it. Without the destroy flag the pointers are merely
  // forgotten.
  defines.swap(mDefineParameters);
  if (destroy)
    for (OvAutoParameter* define : defines)
      define->destroy();
}

void OvAutoParameterSet::initializeAutoParameter(const OvAutoParameter* oldParameter,
                                                 OvAutoParameter* newParameter) const
{
  const std::string& name = newParameter->getParameterName();
  const uint32_t newSize = newParameter->getSize();
  OvField value;
  // Old values survive only under the same type. Otherwise the stored initial values are tried,
  // and an element without one keeps the default it was cloned with.
  if (oldParameter != nullptr && oldParameter->getParameterType() == newParameter->getParameterType()) {
    const uint32_t oldSize = oldParameter->getSize();
    if (oldSize == newSize) {
      newParameter->setValue(*oldParameter);
      return;
    }
    // Growing from 2 elements to 4 copies 0 and 1 from the old parameter and looks up 2 and 3
    // among the initial values. Shrinking from 4 to 2 drops the last two.
    const uint32_t kept = std::min(oldSize, newSize);
    for (uint32_t k = 0; k < kept; ++k)
      newParameter->setValue(oldParameter->getValueAsOvField(k), k);
    for (uint32_t k = kept; k < newSize; ++k)
      if (getInitParameterValue(name, value, k))
        newParameter->setValue(value, k);
    return;
  }
  for (uint32_t k = 0; k < newSize; ++k)
    if (getInitParameterValue(name, value, k))
      newParameter->setValue(value, k);
}

void OvAutoParameterSet::initializeDefines(const std::vector<OvAutoParameter*>& oldDefines,
                                           const std::vector<OvAutoParameter*>& newDefines) const
{
  // Defines are matched by name, so their order in the label state may change without mixing up
  // values. A define with no old match starts from its initial values.
  for (OvAutoParameter* define : newDefines) {
    const OvAutoParameter* old = nullptr;
    for (const OvAutoParameter* candidate : oldDefines)
      if (candidate->getParameterName() == define->getParameterName()) {
        old = candidate;
        break;
      }
    initializeAutoParameter(old, define);
  }
}

void OvAutoParameterSet::initializeParameters(OvStructParameter* oldParameters, OvStructParameter* newParameters) const
{
  for (unsigned i = 0; i < newParameters->getNbParameters(); ++i) {
    OvAutoParameter* parameter = OvAutoParameter::cast(newParameters->editParameter(i));
    // Entries that are not automatic parameters keep what they were cloned with.
    if (parameter == nullptr)
      continue;
    const OvAutoParameter* old = nullptr;
    if (oldParameters != nullptr)
      old = OvAutoParameter::cast(oldParameters->editParameter(parameter->getParameterName()));
    initializeAutoParameter(old, parameter);
  }
}

void OvAutoParameterSet::generateDefines(const OvProgramLabelState* labelState)
{
  std::vector<OvAutoParameter*> defines;
  // The set works on clones, so setting a value here does not change the define held by the label
  // state.
  for (unsigned i = 0; i < labelState->getNbDefineParameters(); ++i)
    defines.push_back(static_cast<OvAutoParameter*>(labelState->getDefineParameter(i)->clone()));
  // The old defines are destroyed after this call, because their values are read in it.
  initializeDefines(mDefineParameters, defines);
  removeAllDefineParameters(true);
  mDefineParameters.swap(defines);
  mProgramLabelStateUseForGeneration = labelState;
  mDefineVersion = labelState->getDefineVersion();
  // The key has one word per define and stays zero until updateAutoDefineAndComputeKey() fills it.
  mAutoDefineKey.assign(mDefineParameters.size(), 0u);
}

void OvAutoParameterSet::updateAutoDefineAndComputeKey(const OvGraphicsDevice& device)
{
  mAutoDefineKey.resize(mDefineParameters.size());
  for (size_t i = 0; i < mDefineParameters.size(); ++i) {
    OvAutoParameter* define = mDefineParameters[i];
    // Tracked defines take the current device state first, so the key describes the state at the
    // time of the call.
    if (define->isTracked())
      device.getState().getStateById(define->getTrackedStateId(), define, 0);
    // The word is the first four bytes of the value, as bits: an integer 3 gives 3 and a float 1.0
    // gives 1065353216. A define without data gives 0.
    uint32_t word = 0;
    if (define->getData() != nullptr && define->getDataSize() >= 4)
      std::memcpy(&word, define->getData(), 4);
    mAutoDefineKey[i] = word;
  }
}

void OvAutoParameterSet::computeAutoDefineString(std::string& out) const
{
  for (const OvAutoParameter* define : mDefineParameters) {
    out += "#define ";
    out += define->getParameterName();
    out += " ";
    // Element 0 is written as text, using the value held now. Tracked defines are not refreshed
    // here, so updateAutoDefineAndComputeKey() has to run before this for the text to match the
    // device.
    out += define->getValueAsOvField(0).toString(nullptr, 21);
    out += "\n";
  }
}

void OvAutoParameterSet::generateParameters(const OvMetaProgram* metaProgram)
{
  // Without a source structure nothing changes, and the current parameters stay in use.
  if (metaProgram == nullptr || metaProgram->getParameter() == nullptr)
    return;
  OvStructParameter* fresh = static_cast<OvStructParameter*>(metaProgram->getParameter()->clone());
  mMetaProgramUseForGeneration = metaProgram;
  // Values move into the clone while the old structure is still alive; the reset below lets that
  // one go.
  initializeParameters(mParameters.get(), fresh);
  mParameters.reset(fresh);
  mParameterVersion = metaProgram->getParameterVersion();
  removeAllDynamicAttributes();
  // The next call of getAllAttributes() builds attributes for the new structure.
  mDynamicAttributesGenerated = false;
}

void OvAutoParameterSet::generateDynamicAttributes()
{
  removeAllDynamicAttributes();
  if (mParameters != nullptr) {
    for (unsigned i = 0; i < mParameters->getNbParameters(); ++i) {
      OvAutoParameter* parameter = OvAutoParameter::cast(mParameters->editParameter(i));
      if (parameter == nullptr)
        continue;
      const std::string& name = parameter->getParameterName();
      if (parameter->getSize() == 1) {
        // A tracked parameter is shown read-only, since the device state supplies its value at
        // upload.
        auto* attribute = new OvAutoParameterDynamicAttribute(this, name, parameter, parameter->isTracked());
        attribute->setMetaData(parameter->getMetaData());
        // The qualified call skips the override. It fills the attribute's own storage without
        // writing the value back into the parameter.
        attribute->OvFoundation::OvDynamicAttribute::setValue(this, parameter->getValueAsOvField(0), 0);
        // An attribute that was not accepted still belongs to this method, so it is deleted here.
        if (!addAttribute(attribute))
          delete attribute;
      } else {
        auto* container = new OvAutoParameterDynamicAttributeContainer(this, name, parameter, parameter->isTracked());
        container->setMetaData(parameter->getMetaData());
        // The elements are added in rising order, and each is then filled through the base class
        // for the same reason as a single attribute.
        for (uint32_t k = 0; k < parameter->getSize(); ++k) {
          container->addValue(this, parameter->getValueAsOvField(k), k);
          container->OvFoundation::OvDynamicAttributeContainer::setValue(this, parameter->getValueAsOvField(k), k);
        }
        if (!addAttribute(container))
          delete container;
      }
    }
  }
  // Defines appear on the define object and not on the set, so a define and a parameter with the
  // same name do not collide.
  mDefineObject->removeAllDynamicAttributes();
  for (OvAutoParameter* define : mDefineParameters) {
    // Array defines get no attribute.
    if (define->getSize() != 1)
      continue;
    auto* attribute = new OvAutoParameterDynamicAttribute(mDefineObject.get(), define->getParameterName(), define,
                                                          define->isTracked());
    attribute->setMetaData(define->getMetaData());
    attribute->OvFoundation::OvDynamicAttribute::setValue(mDefineObject.get(), define->getValueAsOvField(0), 0);
    if (!mDefineObject->addAttribute(attribute))
      delete attribute;
  }
  mDynamicAttributesGenerated = true;
}

void OvAutoParameterSet::getAllAttributes(OvNamedAttributeVector& attributes, bool inherited) const
{
  // The attributes are a cached view of the structure, so building them in a const method does not
  // change any parameter value. Without a structure the work is put off.
  if (!mDynamicAttributesGenerated && mParameters != nullptr)
    const_cast<OvAutoParameterSet*>(this)->generateDynamicAttributes();
  OvFoundation::OvDynamicObject::getAllAttributes(attributes, inherited);
}

void OvAutoParameterSet::setUserParameters(OvStructParameter* parameters)
{
  if (parameters == nullptr)
    return;
  // The set takes over the structure. Passing the one it already holds must skip the reset, which
  // is meant for replacing it.
  if (parameters != mParameters.get())
    mParameters.reset(parameters);
  // This mark tells a structure supplied by the caller from a generated one, and read() preserves
  // it.
  mParameterVersion = cUserParametersVersion;
  mMetaProgramUseForGeneration = nullptr;
  // The attributes of the old structure must not outlive it.
  removeAllDynamicAttributes();
  mDynamicAttributesGenerated = false;
}

void OvAutoParameterSet::setParameterValue(const std::string& name, const OvField& value, uint32_t index)
{
  if (mParameters != nullptr)
    if (OvAutoParameter* parameter = OvAutoParameter::cast(mParameters->editParameter(name)))
      if (index < parameter->getSize()) {
        parameter->setValue(value, index);
        return;
      }
  // An unknown name or an index past the end is kept for later. Setting index 2 of a two-element
  // parameter stores the value until a parameter of that name has at least three elements.
  setInitParameterValue(name, value, index);
}

// The typed value goes straight to the matching setValue() overload and is wrapped in a field only
// if it has to be stored for later.
template <class T> void OvAutoParameterSet::setParameterValue(const std::string& name, const T& value, uint32_t index)
{
  if (mParameters != nullptr)
    if (OvAutoParameter* parameter = OvAutoParameter::cast(mParameters->editParameter(name)))
      if (index < parameter->getSize()) {
        parameter->setValue(value, index);
        return;
      }
  setInitParameterValue(name, OvField(value), index);
}

// The template body lives in this source file, so a type used from elsewhere needs an explicit
// instantiation in this list.
template OV_SCENE_API void OvAutoParameterSet::setParameterValue<int>(const std::string&, const int&, uint32_t);
template OV_SCENE_API void OvAutoParameterSet::setParameterValue<float>(const std::string&, const float&, uint32_t);
template OV_SCENE_API void OvAutoParameterSet::setParameterValue<bool>(const std::string&, const bool&, uint32_t);
template OV_SCENE_API void
OvAutoParameterSet::setParameterValue<OvFoundation::OvVec2<float>>(const std::string&,
                                                                   const OvFoundation::OvVec2<float>&, uint32_t);
template OV_SCENE_API void
OvAutoParameterSet::setParameterValue<OvFoundation::OvVec3<float>>(const std::string&,
                                                                   const OvFoundation::OvVec3<float>&, uint32_t);
template OV_SCENE_API void OvAutoParameterSet::setParameterValue<OvFoundation::OvColor>(const std::string&,
                                                                                        const OvFoundation::OvColor&,
                                                                                        uint32_t);
template OV_SCENE_API void
OvAutoParameterSet::setParameterValue<OvFoundation::OvMat4<float>>(const std::string&,
                                                                   const OvFoundation::OvMat4<float>&, uint32_t);

// Name and index form the key together, so array elements are stored apart and a later value
// replaces an earlier one for the same element.
void OvAutoParameterSet::setInitParameterValue(const std::string& name, const OvField& value, uint32_t index)
{
  (*mInitParameterValues)[std::make_pair(name, index)] = value;
  bool isTexture = false;
  // The set listens for the end of the texture, so that onTextureRemoved() can clear the stored
  // pointer.
  if (OvGraphicsObject* texture = heldTexture(value, isTexture))
    texture->editModifiedSignal().connect(OvTextureSlot(this, &OvAutoParameterSet::onTextureRemoved));
}

bool OvAutoParameterSet::getInitParameterValue(const std::string& name, OvField& value, uint32_t index) const
{
  auto found = mInitParameterValues->find(std::make_pair(name, index));
  // On failure the output field is left untouched.
  if (found == mInitParameterValues->end())
    return false;
  value = found->second;
  return true;
}

// Matching entries stay in the map with a null object, so a parameter generated later gets an
// empty texture slot and not a pointer to an ended object.
void OvAutoParameterSet::onTextureRemoved(const OvObject* object, OvFoundation::OvObjectModificationType type,
                                          const std::string&, unsigned)
{
  // Graphics objects end without a destroy request: their destruction notice counts too.
  if (type != OvFoundation::eObjectDestroyRequested && type != OvFoundation::eObjectDestroyed)
    return;
  // The emitter may be part-destroyed already: compare addresses, never its type.
  for (auto& entry : *mInitParameterValues)
    if (entry.second.getOvType() != nullptr && entry.second.toOvObject() == object)
      entry.second = OvField(static_cast<OvObject*>(nullptr));
}

// Defines and initial values are not written; a set that is read back gets its defines from
// generateDefines().
OvStream& OvAutoParameterSet::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("programLabelId");
  stream << mProgramLabelId;
  stream.endField();
  stream.beginField("parameterVersion");
  stream << mParameterVersion;
  stream.endField();
  stream.beginField("structParameters");
  stream.writeObject(mParameters.get());
  stream.endField();
  return stream;
}

OvStream& OvAutoParameterSet::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // A field missing from the stream leaves the current member as it is.
  if (stream.readField("programLabelId")) {
    stream >> mProgramLabelId;
    stream.endField();
  }
  if (stream.readField("parameterVersion")) {
    stream >> mParameterVersion;
    stream.endField();
  }
  if (stream.readField("structParameters")) {
    const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
    OvStructParameter* parameters = dynamic_cast<OvStructParameter*>(read.object);
    // A structure inside another set belongs to that set. What is not kept is ended only when
    // this read made it: an object found by its identifier may be this set or a holder of it.
    if (parameters != nullptr && parameters != mParameters.get() && parameters->getParent() == nullptr) {
      mParameters.reset(parameters);
    } else if (read.object != nullptr && read.object != this && read.object != mParameters.get() &&
               (parameters == nullptr || parameters->getParent() == nullptr)) {
      Detail::disposeReadObject(stream, read);
    }
    stream.endField();
  }
  // Apart from the user mark, a stored version says nothing about the meta program at hand, whose
  // pointer is not stored. Going back to -1 marks the structure as not generated from it.
  if (mParameterVersion != cUserParametersVersion)
    mParameterVersion = -1;
  return stream;
}

OV_CLASS_DEFINITION(OvAutoParameterSet, "OvAutoParameterSet", OvFoundation::OvDynamicObject, 0)
{
  block.setFactory();
  block.constructor<>();
  // Read-only through the reflection: the row answers the define object as a constant one.
  const OvFoundation::OvMethod* getDefineObject = block.adaptedMethod(
      "getDefineObject",
      +[](const OvAutoParameterSet& set) -> const OvFoundation::OvDynamicObject* { return set.getDefineObject(); });
  block.method("clone", &OvAutoParameterSet::clone);
  block.attribute("Defines", getDefineObject, nullptr);
}
