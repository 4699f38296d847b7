/*
 * Shows the edited object of a set of style parameters to QML as one named context property, kept
 * in step with the parameters being watched. initialize() must come first, since it supplies the
 * context, the property name and the binding; setWatchedParameters() then binds the object and
 * publishes the binding. A load of the watched parameters runs the same setter again, and reset()
 * or the destructor withdraws the property before the binding goes.
 */
#include "PropertyEditors/OvStyleParametersApplierQml.h"

#include "PropertyEditors/OvStyleParameters.h"
#include "QtIntegration/OvObjectQmlBinding.h"

#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvSlot.h"

namespace OvApplication {

namespace {

typedef OvFoundation::OvSlot2<OvStyleParametersApplierQml, OvStyleParameters*, const OvFoundation::OvURL&> OvLoadedSlot;

} // namespace

OvStyleParametersApplierQml::OvStyleParametersApplierQml(QObject* parent)
  : OvStyleParametersApplierInterface(parent)
{
}

OvStyleParametersApplierQml::~OvStyleParametersApplierQml()
{
  releaseBinding();
  if (OvStyleParameters* parameters = getWatchedParameters())
    parameters->loadedSignal.disconnect(OvLoadedSlot(this, &OvStyleParametersApplierQml::parametersLoadedSlot));
}

void OvStyleParametersApplierQml::initialize(QQmlContext* context, const QString& propertyName)
{
  // Comes before the new values are stored, because releaseBinding() clears the property under the
  // old context and the old name.
  reset();
  mContext = context;
  mBinding.reset(OvObjectQmlBinding::create(nullptr));
  mPropertyName = propertyName;
}

void OvStyleParametersApplierQml::reset()
{
  // Needs mContext, so it runs before that is set to null.
  releaseBinding();
  mContext = nullptr;
  OvStyleParametersApplierInterface::reset();
}

void OvStyleParametersApplierQml::releaseBinding()
{
  if (mBinding == nullptr)
    return;
  // QML must never reach the map once it is gone.
  if (mContext != nullptr)
    mContext->setContextProperty(mPropertyName, QVariant::fromValue<QObject*>(nullptr));
  mBinding->breakBinding();
  mBinding.reset();
}

void OvStyleParametersApplierQml::setWatchedParameters(OvStyleParameters* parameters, bool watchModifications,
                                                       bool watchSaves)
{
  // Disconnected before the base class takes the new parameters, while getWatchedParameters()
  // still gives the old ones; setting the same parameters again thus leaves one connection.
  if (OvStyleParameters* previous = getWatchedParameters())
    previous->loadedSignal.disconnect(OvLoadedSlot(this, &OvStyleParametersApplierQml::parametersLoadedSlot));
  OvStyleParametersApplierInterface::setWatchedParameters(parameters, watchModifications, watchSaves);
  if (parameters != nullptr)
    parameters->loadedSignal.connect(OvLoadedSlot(this, &OvStyleParametersApplierQml::parametersLoadedSlot));
  OvStyleParameters* watched = getWatchedParameters();
  if (mContext != nullptr && mBinding != nullptr && watched != nullptr) {
    mBinding->bindObject(watched->editObject());
    mContext->setContextProperty(mPropertyName, QVariant::fromValue<QObject*>(mBinding.get()));
  }
}

void OvStyleParametersApplierQml::parametersLoadedSlot(OvStyleParameters* parameters,
                                                       const OvFoundation::OvURL& /*url*/)
{
  // The current flags are passed back unchanged; the call binds again to what editObject() gives
  // after the load.
  setWatchedParameters(parameters, isWatchingModifications(), isWatchingSaves());
}

} // namespace OvApplication
