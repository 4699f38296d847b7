/*
 * Turns a requested label state and parameter set into a linked, bound program with its parameters
 * sent to the driver. setProgram only records the pair; applyProgram later brings the defines up
 * to date, picks the matching meta program, compiles and links it when it is marked modified,
 * binds it and uploads the values through the program unit. The unit is null before initialize,
 * after finalize and when program units are not supported, so the methods test it before use. The
 * static functions near the end are callbacks that registerTypeManager hands to the two object
 * managers; they find the section through the device they receive.
 */
#include "GraphicsPackage/OvProgramSection.h"

#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgram.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramParameter.h"
#include "GraphicsPackage/OvProgramUnit.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/OvException.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

using namespace OvGraphics;

namespace {

// Dereferences the device manager singleton untested, so it may be called only while that
// singleton exists; registerTypeManager and releaseDeviceObject check this before they come here.
OvDeviceObjectManager& objects()
{
  return OvGraphicsDeviceManager::get()->editDeviceObjectManager();
}

// Lets the static callbacks accept a null device: they then see a null section and take their
// fallback branch.
OvProgramSection* sectionOf(OvGraphicsDevice* device)
{
  return device == nullptr ? nullptr : &device->editProgramSection();
}
} // namespace

OvProgramSection::OvProgramSection()
  : mMetaProgram(nullptr)
  , mMetaProgramVersion(0)
  , mLabelState(nullptr)
  , mParameterSet(nullptr)
  , mUnit(nullptr)
  , mDefaultActivation(0)
  , mLabel(OvProgramLabelManager::cDefaultLabelId)
  , mDefaultQuality(0)
  , mEnabled(false)
{
}

OvProgramSection::~OvProgramSection()
{
  delete mUnit;
}

// Forgets the request without deleting anything, since the section does not own the objects behind
// these pointers. Once the label state and the set are null, applyProgram returns at its first
// test until setProgram supplies a new pair. The upload record goes too, because it describes an
// upload made for the request that ends here.
void OvProgramSection::dropRequest()
{
  mUpload = OvUploadRecord();
  mMetaProgram = nullptr;
  mLabelState = nullptr;
  mParameterSet = nullptr;
}

// May run again on a section that already has a unit: the former one is deleted first. When
// program units are not supported the error is reported and the section goes on with a null unit,
// in which case compileProgram answers a request with its "cannot compile" message.
void OvProgramSection::initialize()
{
  delete mUnit;
  mUnit = new OvProgramUnit(editGraphicsDevice());
  if (!OvProgramUnit::isSupported()) {
    OvGraphicsError::create(OvGraphicsError::eNormal, "Error while initializing the selected program unit",
                            OvGraphicsError::eProgram, nullptr);
    delete mUnit;
    mUnit = nullptr;
  }
  // The label manager may not exist yet, and then the constant id stands in for the lookup by
  // name.
  mLabel = OvProgramLabelManager::get() != nullptr
               ? OvProgramLabelManager::get()->getId(OvProgramLabelManager::cDefaultLabelName)
               : OvProgramLabelManager::cDefaultLabelId;
  dropRequest();
  OvGraphicsDeviceSection::initialize();
}

void OvProgramSection::finalize()
{
  if (mUnit != nullptr) {
    mUnit->finalize();
    delete mUnit;
    mUnit = nullptr;
  }
  dropRequest();
}

// The unit itself survives, so a later setProgram and applyProgram work without another
// initialize.
void OvProgramSection::removeState()
{
  if (mUnit != nullptr)
    mUnit->setEnabled(false);
  dropRequest();
}

void OvProgramSection::synchronizeState()
{
  if (mUnit == nullptr)
    return;
  glEnable(GL_COLOR_SUM);
  // The pass through the disabled state unbinds the program the unit bound. A program bound
  // behind the unit's back (by other code drawing on the context) is unbound here, so that
  // the driver holds no program until the next application binds one.
  const bool unitUnbinds = mUnit->getCurrentProgram() != 0;
  // Starting from true the unit receives false and then true; starting from false it receives true
  // and then false. Either way it passes through the disabled state once and mEnabled ends with
  // the value it had.
  mEnabled = !mEnabled;
  mUnit->setEnabled(mEnabled);
  mEnabled = !mEnabled;
  mUnit->setEnabled(mEnabled);
  if (!unitUnbinds)
    glUseProgram(0);
  // Other code may have used the context, so the unit must not count on the values it sent
  // earlier. The meta program is cleared as well while a label state is requested; the next
  // applyProgram sets it again.
  mUnit->forgetSentValues();
  if (mLabelState != nullptr)
    mMetaProgram = nullptr;
}

// Returns without registering while the OvMetaProgram type does not exist, so a later call can
// still do the work. The presence of a manager for OvMetaProgram is the mark that registration has
// happened, which is why one lookup covers both types.
void OvProgramSection::registerTypeManager()
{
  // Once per device manager: the first device of a library start registers.
  if (OvGraphicsDeviceManager::get() == nullptr || OvMetaProgram::msType == nullptr ||
      objects().findTypeManager(OvMetaProgram::getType()) != nullptr)
    return;
  OvDeviceObjectManager::OvTypeManager program;
  program.create = &createProgramDeviceObject;
  program.destroy = &destroyProgramDeviceObject;
  objects().addTypeManager(OvProgram::getType(), program);
  OvDeviceObjectManager::OvTypeManager metaProgram;
  metaProgram.create = &createMetaProgramDeviceObject;
  metaProgram.destroy = &destroyMetaProgramDeviceObject;
  objects().addTypeManager(OvMetaProgram::getType(), metaProgram);
  // The section keeps plain pointers to a meta program and a label state. These two callbacks
  // clear them when such an object is removed, so that applyProgram does not follow a pointer to
  // an ended object.
  if (OvGraphicsObjectManager::msInstance != nullptr) {
    OvGraphicsObjectManager::OvTypeManager removal;
    removal.remove = &removeMetaProgramObject;
    OvGraphicsObjectManager::msInstance->addTypeManager(OvMetaProgram::getType(), removal);
    OvGraphicsObjectManager::OvTypeManager labelRemoval;
    labelRemoval.remove = &removeProgramLabelStateObject;
    OvGraphicsObjectManager::msInstance->addTypeManager(OvProgramLabelState::getType(), labelRemoval);
  }
}

// Nothing is compiled, bound or sent here. A null in either argument makes applyProgram do
// nothing.
void OvProgramSection::setProgram(OvProgramLabelState* labelState, OvAutoParameterSet* set)
{
  mLabelState = labelState;
  mParameterSet = set;
}

// Prepares one stage of the meta program and returns true when it compiled, or when it is absent
// but optional. The two ways to get false differ: a missing required stage keeps the request for
// another try, while a stage that cannot be compiled drops it through failCompile. In both cases
// the caller must not go on to link.
bool OvProgramSection::compileProgram(OvMetaProgram* metaProgram, int type, bool optional)
{
  OvProgram* program = metaProgram->editProgram(static_cast<OvProgramType>(type));
  if (program == nullptr && optional)
    return true;
  if (program == nullptr) {
    // Without its vertex or fragment stage nothing can be linked yet: nothing is reported and
    // the request stays, so that the next application tries again. No earlier program stays
    // in use for it.
    if (mUnit != nullptr)
      mUnit->setEnabled(false);
    return false;
  }
  // A shader left from an earlier compile is deleted while the program still holds its handle;
  // only then is the handle set to the invalid value, so that the new compile starts without one.
  if (program->getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject) {
    program->setUsageModified(true);
    if (mUnit != nullptr)
      mUnit->deleteShader(*program);
    objects().setDeviceObjectToGraphicsObject(*program, OvGraphicsObject::cInvalidDeviceObject);
  }
  std::string message;
  if (mUnit != nullptr && OvProgramUnit::canCompile(program->getSourceType())) {
    std::string log;
    if (mUnit->compile(*program, log))
      return true;
    message = "OvProgramSection::compileProgam() => Incorrect program : \n" + log;
  } else {
    message = std::string("OvProgramSection::compileProgam() => The current program unit cannot compile ") +
              gSourceTypeNames[program->getSourceType()] + " program.";
  }
  failCompile(metaProgram, message);
  return false;
}

// Disables the unit, drops the request and records the failure on the meta program. The status is
// read before it is set: the first failure raises the message, and further failures of the same
// meta program stay silent until its status changes, as a successful link makes it do.
void OvProgramSection::failCompile(OvMetaProgram* metaProgram, const std::string& message)
{
  if (mUnit != nullptr)
    mUnit->setEnabled(false);
  dropRequest();
  if (metaProgram->getCompilationStatus() != OvMetaProgram::eCompilationFailed)
    OvFoundation::OvException::create(message);
  metaProgram->setCompilationStatus(OvMetaProgram::eCompilationFailed);
}

// The order of the steps matters: the set derives its defines from the label state, the meta
// program is looked up with the set, and the set's parameters are generated from that meta program
// once it is linked. Without a complete request the method leaves everything untouched; its other
// early returns mark the device state as changed, which ends the record of the render.
void OvProgramSection::applyProgram()
{
  if (mLabelState == nullptr || mParameterSet == nullptr)
    return;
  OvGraphicsDevice& device = *editGraphicsDevice();
  // A successful upload is what the render that requested it would lead to again: the
  // device's record of that render carries over to the stamp the upload leaves. A failure
  // changes the request and ends the record.
  const uint64_t stampBefore = device.getStateStamp();
  OvProgramLabelState* labelState = mLabelState;
  OvAutoParameterSet* set = mParameterSet;
  if (labelState->isUsageModified()) {
    labelState->reset();
    labelState->generateMetaData();
    labelState->generateDefines(device);
    labelState->resetIsUsageModified();
  }
  // The version number alone is not enough, because two label states can carry the same one. If
  // the set was built for label state A at version 3, it is kept while A stays at 3, and rebuilt
  // when A reaches 4 or when label state B arrives, even if B is also at 3.
  if (set->getDefineVersion() != labelState->getDefineVersion() ||
      set->getProgramLabelStateUseForGeneration() != labelState)
    set->generateDefines(labelState);
  set->updateAutoDefineAndComputeKey(device);
  OvMetaProgram* metaProgram = labelState->getMetaProgram(set);

  bool freshCompile = false;
  if (metaProgram->isUsageModified()) {
    freshCompile = true;
    // The stages are compiled in the order vertex, geometry, fragment, and the first one that
    // fails stops the chain. Only the geometry stage may be missing.
    if (!compileProgram(metaProgram, eVertexProgram, false) || !compileProgram(metaProgram, eGeometryProgram, true) ||
        !compileProgram(metaProgram, eFragmentProgram, false)) {
      device.markStateChanged();
      return;
    }
    // The program object of an earlier link is deleted and its handle invalidated before link
    // runs, as compileProgram does for the shaders.
    if (metaProgram->getHandle() != OvGraphicsObject::cInvalidDeviceObject) {
      if (mUnit != nullptr)
        mUnit->deleteProgram(*metaProgram);
      objects().setDeviceObjectToGraphicsObject(*metaProgram, OvGraphicsObject::cInvalidDeviceObject);
    }
    std::string log;
    if (mUnit == nullptr || !mUnit->link(*metaProgram, log)) {
      if (metaProgram->getCompilationStatus() != OvMetaProgram::eCompilationFailed)
        OvFoundation::OvException::create(
            "OvProgramSection::setProgramState() => Cannot link vertex and fragment program : \n" + log);
      if (mUnit != nullptr)
        mUnit->setEnabled(false);
      // With the linked flag off and the modified mark cleared below, a later request for this
      // meta program skips the compile and stops at the getAreProgramsLinked test. A failed
      // compile leaves the mark alone instead, so there the stages are tried again.
      metaProgram->setProgramsAreLinked(false);
      metaProgram->setCompilationStatus(OvMetaProgram::eCompilationFailed);
      // A meta program whose link failed keeps no program object: it waits for a change.
      metaProgram->resetIsUsageModified();
      dropRequest();
      device.markStateChanged();
      return;
    }
    metaProgram->setProgramsAreLinked(true);
    metaProgram->setCompilationStatus(OvMetaProgram::eCompiled);
    mUnit->setEnabled(true);
    metaProgram->resetIsUsageModified();
    // A set whose version is cUserParametersVersion is left out: no parameters are generated on
    // the meta program for it.
    if (set->getParameterVersion() != OvAutoParameterSet::cUserParametersVersion)
      metaProgram->generateParameters(device);
  }
  // Reached without a compile when an earlier link of this meta program failed: it is no longer
  // marked modified, yet it has no linked program to bind.
  if (!metaProgram->getAreProgramsLinked() || mUnit == nullptr) {
    if (mUnit != nullptr)
      mUnit->setEnabled(false);
    device.markStateChanged();
    return;
  }
  mUnit->setEnabled(true);
  mUnit->useProgram(*metaProgram);
  // Any one of three reasons rebuilds the set's parameters: a fresh link, a differing version, or
  // another meta program. The last test is needed because versions can coincide: a set generated
  // for A at version 2 would otherwise pass as current for B at version 2.
  if (freshCompile || set->getParameterVersion() != metaProgram->getParameterVersion() ||
      set->getMetaProgramUseForGeneration() != metaProgram)
    set->generateParameters(metaProgram);
  mMetaProgram = metaProgram;
  mMetaProgramVersion = metaProgram->getVersion();
  // Nothing asked of the device since the same upload (and the program holds what it was
  // sent): the tracked values that follow the device's state would be sent as they are.
  const uint64_t transformSerial = device.getTransformSection().getChangeSerial();
  // True only when each item matches the last upload: same set, parameters, meta program and
  // versions, an unmoved device stamp and transform serial, no values forgotten by the unit, no
  // changing textures placed, and this device current. One mismatch is enough to have the tracked
  // values sent again, and a fresh compile rules holding out because the new program object has
  // received nothing yet.
  const bool holding = !freshCompile && mUpload.set == set && mUpload.parameters == set->getParameters() &&
                       mUpload.parameterVersion == set->getParameterVersion() && mUpload.metaProgram == metaProgram &&
                       mUpload.metaProgramVersion == metaProgram->getVersion() && mUpload.stamp == stampBefore &&
                       mUpload.transformSerial == transformSerial &&
                       mUpload.nbForgettings == mUnit->getNbForgettings() && !mUnit->placedChangingTextures() &&
                       OvGraphicsDeviceManager::get()->getCurrent() == &device;
  // The flag covers just this one setParameters call and is cleared straight after, so that a
  // later upload does not inherit it.
  mUnit->setHoldingTrackedValues(holding);
  mUnit->setParameters(*metaProgram, set->getParameters());
  mUnit->setHoldingTrackedValues(false);
  device.extendShaderRender(stampBefore);
  mUpload.set = set;
  mUpload.parameters = set->getParameters();
  mUpload.parameterVersion = set->getParameterVersion();
  mUpload.metaProgram = metaProgram;
  mUpload.metaProgramVersion = metaProgram->getVersion();
  // Read after the upload, since the upload can itself move the stamp. If stampBefore was 40 and
  // the upload leaves 42, 42 is stored, and the next call matches when it also starts at 42.
  // Storing 40 would make that comparison fail although nothing else had changed.
  mUpload.stamp = device.getStateStamp();
  mUpload.transformSerial = transformSerial;
  mUpload.nbForgettings = mUnit->getNbForgettings();
}

// The comparison is with mEnabled, the state last asked for through the section, and not with the
// unit's own state, which applyProgram switches directly.
void OvProgramSection::setEnabled(bool enabled)
{
  if (mUnit == nullptr || enabled == mEnabled)
    return;
  mUnit->setEnabled(enabled);
  mEnabled = enabled;
}

// Keeps the id and not the name; getLabel asks the manager for the name again. Both need the label
// manager to exist.
void OvProgramSection::setLabel(const std::string& name)
{
  mLabel = OvProgramLabelManager::get()->getId(name);
}

const std::string& OvProgramSection::getLabel() const
{
  return OvProgramLabelManager::get()->getLabel(mLabel);
}

// Values other than 0 and 1 are ignored and the former activation stays.
void OvProgramSection::setDefaultActivation(int activation)
{
  if (activation == 0 || activation == 1)
    mDefaultActivation = activation;
}

// The quality is accepted only if the application setting that belongs to it exists and is not 0;
// otherwise the former default stays. Quality 1 consults the low setting, 2 the high one, and
// other values the fixed one.
void OvProgramSection::setDefaultProgramStateQuality(int quality)
{
  const std::string& name = quality == 1   ? OvFoundation::OvApplicationSettingsManager::scLowRenderingState
                            : quality == 2 ? OvFoundation::OvApplicationSettingsManager::scHighRenderingState
                                           : OvFoundation::OvApplicationSettingsManager::scFixedRenderingState;
  const OvFoundation::OvApplicationSetting setting = OvFoundation::OvApplicationSettingsManager::getSetting(name);
  if (setting.exist() && setting.getValue() != 0)
    mDefaultQuality = quality;
}

// Returns a newly allocated structure that the caller takes charge of. It is never null: without a
// unit or a meta program it comes back as constructed.
OvStructParameter* OvProgramSection::extractProgramParameters(OvMetaProgram* metaProgram) const
{
  OvStructParameter* parameters = new OvStructParameter;
  if (mUnit != nullptr && metaProgram != nullptr)
    mUnit->extractParameters(parameters, *metaProgram);
  return parameters;
}

// A null device or a section without a unit counts as a failure, just like a compile error. The
// unit's log is not part of the message.
void OvProgramSection::createProgramDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  OvProgramSection* section = sectionOf(device);
  std::string log;
  if (section == nullptr || section->mUnit == nullptr ||
      !section->mUnit->compile(static_cast<const OvProgram&>(object), log))
    OvFoundation::OvException::create("OvProgramSection::createProgramDeviceObject => Invalid program");
}

void OvProgramSection::createMetaProgramDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  OvProgramSection* section = sectionOf(device);
  std::string log;
  const OvMetaProgram& metaProgram = static_cast<const OvMetaProgram&>(object);
  if (section != nullptr && section->mUnit != nullptr && section->mUnit->link(metaProgram, log))
    return;
  // A program object that did not link is of no use to anyone: it goes, and the meta
  // program is left without one, as it was before the call.
  if (section != nullptr && section->mUnit != nullptr &&
      metaProgram.getHandle() != OvGraphicsObject::cInvalidDeviceObject) {
    section->mUnit->deleteProgram(metaProgram);
    objects().setDeviceObjectToGraphicsObject(metaProgram, OvGraphicsObject::cInvalidDeviceObject);
  }
  OvFoundation::OvException::create("OvProgramSection::createProgramDeviceObject => Invalid program");
}

// Marks the program modified because its compiled form is going away. Without a section or a unit
// the shader is deleted directly through OpenGL, so the driver object does not outlive its handle.
// The handle is invalidated last, since glDeleteShader still reads it from the program.
void OvProgramSection::destroyProgramDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  OvProgram& program = const_cast<OvProgram&>(static_cast<const OvProgram&>(object));
  if (program.getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject) {
    program.setUsageModified(true);
    OvProgramSection* section = sectionOf(device);
    if (section != nullptr && section->mUnit != nullptr)
      section->mUnit->deleteShader(program);
    else
      glDeleteShader(program.getDeviceObject());
  }
  objects().setDeviceObjectToGraphicsObject(program, OvGraphicsObject::cInvalidDeviceObject);
}

// The modified mark makes applyProgram compile and link again the next time this meta program is
// chosen; without it, the linked flag could let a deleted program object be bound. Deletion comes
// before the handle is reset, as for a single shader.
void OvProgramSection::destroyMetaProgramDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  OvMetaProgram& metaProgram = const_cast<OvMetaProgram&>(static_cast<const OvMetaProgram&>(object));
  if (metaProgram.getHandle() != OvGraphicsObject::cInvalidDeviceObject) {
    metaProgram.setUsageModified(true);
    OvProgramSection* section = sectionOf(device);
    if (section != nullptr && section->mUnit != nullptr)
      section->mUnit->deleteProgram(metaProgram);
    else
      glDeleteProgram(metaProgram.getHandle());
  }
  objects().setDeviceObjectToGraphicsObject(metaProgram, OvGraphicsObject::cInvalidDeviceObject);
}

// Reacts only when the removed object is the meta program in use. The label state and the set stay
// requested, so the next applyProgram looks up a meta program again.
void OvProgramSection::removeMetaProgramObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  OvProgramSection* section = sectionOf(device);
  if (section == nullptr || section->mMetaProgram != &object)
    return;
  section->mMetaProgram = nullptr;
  if (section->mUnit != nullptr && section->mEnabled) {
    section->mUnit->setEnabled(false);
    section->mEnabled = false;
  }
}

// The whole request goes, set included, because a set cannot be applied without its label state.
void OvProgramSection::removeProgramLabelStateObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  OvProgramSection* section = sectionOf(device);
  if (section != nullptr && section->mLabelState == &object)
    section->dropRequest();
}

// Deleting an OpenGL object needs a current context. With an active current device the object
// manager destroys the device object; otherwise only the handle is forgotten and no driver call is
// made.
void OvProgramSection::releaseDeviceObject(const OvGraphicsObject& object)
{
  if (object.getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject || OvGraphicsDeviceManager::get() == nullptr)
    return;
  OvGraphicsDevice* device = OvGraphicsDeviceManager::get()->editCurrent();
  if (device != nullptr && device->isActive())
    objects().destroyDeviceObject(object, device);
  else
    objects().setDeviceObjectToGraphicsObject(object, OvGraphicsObject::cInvalidDeviceObject);
}
