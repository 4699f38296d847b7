/*
 * Lets an applier follow one set of style parameters and calls its update() when the set is
 * applied, modified or saved, depending on two flags. applyParameters stores and connects the set
 * before the first update, and the slots then trigger the later ones. The set is borrowed, not
 * owned, so the applier drops its pointer when the set announces its destruction.
 */
#include "PropertyEditors/OvStyleParametersApplierInterface.h"

#include "PropertyEditors/OvStyleParameters.h"

#include "ObjectPackage/OvSlot.h"

namespace OvApplication {

namespace {

typedef OvFoundation::OvSlot4<OvStyleParametersApplierInterface, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned>
    OvModifiedSlot;
typedef OvFoundation::OvSlot2<OvStyleParametersApplierInterface, OvStyleParameters*, const OvFoundation::OvURL&>
    OvSavedSlot;

} // namespace

OvStyleParametersApplierInterface::OvStyleParametersApplierInterface(QObject* parent)
  : QObject(parent)
  , mParameters(nullptr)
  , mWatchModifications(false)
  , mWatchSaves(false)
{
}

OvStyleParametersApplierInterface::~OvStyleParametersApplierInterface()
{
  // Not through the virtual: a derived applier is already gone.
  mWatchModifications = false;
  // Both flags are cleared before the connections are cut, so the applier is in its unwatched
  // state from here on.
  mWatchSaves = false;
  unwatch();
}

// update() runs once straight away, even when both flags are false or the set is null, so an
// override must cope with having no parameters.
void OvStyleParametersApplierInterface::applyParameters(OvStyleParameters* parameters, bool watchModifications,
                                                        bool watchSaves)
{
  setWatchedParameters(parameters, watchModifications, watchSaves);
  update();
}

// Stops watching without calling update(), so whatever was applied last stays in place.
void OvStyleParametersApplierInterface::reset()
{
  setWatchedParameters(nullptr, false, false);
}

// Does nothing by default; a derived applier does its work here.
void OvStyleParametersApplierInterface::update() {}

// Disconnects both slots whatever the flags were, and clears the pointer last because the signals
// are reached through it. A second call returns at once.
void OvStyleParametersApplierInterface::unwatch()
{
  if (mParameters == nullptr)
    return;
  mParameters->editModifiedSignal().disconnect(
      OvModifiedSlot(this, &OvStyleParametersApplierInterface::parametersModifiedSlot));
  mParameters->savedSignal.disconnect(OvSavedSlot(this, &OvStyleParametersApplierInterface::parametersSavedSlot));
  mParameters = nullptr;
}

void OvStyleParametersApplierInterface::setWatchedParameters(OvStyleParameters* parameters, bool watchModifications,
                                                             bool watchSaves)
{
  mWatchModifications = watchModifications;
  mWatchSaves = watchSaves;
  // The previous set is released before the new one is stored; otherwise its signals would stay
  // connected with no pointer left to disconnect them. Passing the same set again reconnects it
  // under the new flags.
  unwatch();
  if (parameters == nullptr)
    return;
  mParameters = parameters;
  // Connected whatever the flag: the set's end must reach the applier even when only saves
  // are watched, or it would keep a dangling pointer.
  mParameters->editModifiedSignal().connect(
      OvModifiedSlot(this, &OvStyleParametersApplierInterface::parametersModifiedSlot));
  if (watchSaves)
    mParameters->savedSignal.connect(OvSavedSlot(this, &OvStyleParametersApplierInterface::parametersSavedSlot));
}

void OvStyleParametersApplierInterface::parametersModifiedSlot(const OvFoundation::OvObject* object,
                                                               OvFoundation::OvObjectModificationType type,
                                                               const std::string& /*name*/, unsigned /*index*/)
{
  if (object == nullptr || object != mParameters)
    return;
  // Handled before the flag is looked at, since the pointer must go even when modifications are
  // not watched. No update follows, as there is nothing left to apply.
  if (type == OvFoundation::eObjectDestroyRequested) {
    setWatchedParameters(nullptr, false, false);
    return;
  }
  if (type == OvFoundation::eObjectDestroyed || !mWatchModifications)
    return;
  update();
}

// Connected only when saves are watched, so no flag is tested here. With modifications off and
// saves on, edits leave the applier alone and a successful save updates it once.
void OvStyleParametersApplierInterface::parametersSavedSlot(OvStyleParameters* parameters,
                                                            const OvFoundation::OvURL& /*url*/)
{
  if (parameters != nullptr && parameters == mParameters)
    update();
}

} // namespace OvApplication
