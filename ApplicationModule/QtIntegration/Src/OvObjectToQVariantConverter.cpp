/*
 * Converts engine objects to QML bindings and back, keeping at most one registered binding per
 * object. Two maps, object to binding and binding to object, mirror each other and must be changed
 * together. toQVariant creates a binding on first demand, and toOvField finds the object again.
 * When either side is destroyed, objectModifiedSlot or onQmlBindingDestroyed removes the pair.
 */
#include "QtIntegration/OvObjectToQVariantConverter.h"

#include "QtIntegration/OvObjectQmlBinding.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvMetaDataHelper.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSlot.h"

#include <QQmlEngine>

namespace OvApplication {

using OvFoundation::OvField;
using OvFoundation::OvObject;

namespace {

typedef OvFoundation::OvSlot4<OvObjectToQVariantConverter, const OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvConverterSlot;

} // namespace

OvObjectToQVariantConverter::OvObjectToQVariantConverter()
  : QObject(nullptr)
{
}

OvObjectToQVariantConverter::~OvObjectToQVariantConverter()
{
  // The loop works on a copy and the maps are emptied first, so nothing that runs during a
  // deletion finds a binding already gone.
  const QMap<const OvObject*, OvObjectQmlBinding*> bindings = mBindingsByObject;
  mBindingsByObject.clear();
  mObjectsByBinding.clear();
  for (OvObjectQmlBinding* binding : bindings) {
    disconnect(binding, &QObject::destroyed, this, &OvObjectToQVariantConverter::onQmlBindingDestroyed);
    delete binding;
  }
}

bool OvObjectToQVariantConverter::canConvert(OvObject* object)
{
  if (object == nullptr)
    return false;
  // A non-zero attribute on the object is enough. Zero does not forbid the binding: the type's
  // metadata is then asked, with false as the default.
  if (object->getAttributeValue("QmlBinding").toInt() != 0)
    return true;
  return OvFoundation::OvMetaDataHelper::getBooleanValue(object->getObjectType(), "qmlBinding", false);
}

OvObjectQmlBinding* OvObjectToQVariantConverter::createBinding(OvObject* /*object*/)
{
  // Made without a parent, so its lifetime rests with the converter, which deletes the bindings
  // still registered when it is destroyed.
  return OvObjectQmlBinding::create(nullptr);
}

QVariant OvObjectToQVariantConverter::toQVariant(const OvField& field)
{
  if (field.getOvType() == nullptr)
    return QVariant();
  OvObject* object = field.toOvObject();
  if (object == nullptr || !canConvert(object))
    return QVariant();
  OvObjectQmlBinding* binding = mBindingsByObject.value(object, nullptr);
  if (binding == nullptr) {
    binding = createBinding(object);
    if (binding == nullptr)
      return QVariant();
    // Handed to QML as method results too: the JavaScript engine must never collect it.
    QQmlEngine::setObjectOwnership(binding, QQmlEngine::CppOwnership);
    connect(binding, &QObject::destroyed, this, &OvObjectToQVariantConverter::onQmlBindingDestroyed);
    // Both maps are filled before bindObject, which converts the object's values: a conversion
    // that comes back to this object then finds the binding instead of making another.
    mBindingsByObject.insert(object, binding);
    mObjectsByBinding.insert(binding, object);
    object->editModifiedSignal().connect(OvConverterSlot(this, &OvObjectToQVariantConverter::objectModifiedSlot));
    binding->bindObject(object);
  }
  return QVariant::fromValue(binding);
}

OvField OvObjectToQVariantConverter::toOvField(const QVariant& value)
{
  // Anything but a binding gives a field with a null object, and so does a binding that is not
  // registered here.
  OvObjectQmlBinding* binding = qobject_cast<OvObjectQmlBinding*>(value.value<QObject*>());
  if (binding == nullptr)
    return OvField(static_cast<OvObject*>(nullptr));
  return OvField(mObjectsByBinding.value(binding, nullptr));
}

void OvObjectToQVariantConverter::objectModifiedSlot(const OvObject* object,
                                                     OvFoundation::OvObjectModificationType kind,
                                                     const std::string& /*name*/, unsigned /*index*/)
{
  // Destroyed without destroy() announces only the end: the address must not keep a binding.
  if (kind != OvFoundation::eObjectDestroyRequested && kind != OvFoundation::eObjectDestroyed)
    return;
  OvObjectQmlBinding* binding = mBindingsByObject.value(object, nullptr);
  if (binding == nullptr)
    return;
  // The pair is removed right here, so the later deletion has nothing left to report.
  disconnect(binding, &QObject::destroyed, this, &OvObjectToQVariantConverter::onQmlBindingDestroyed);
  mBindingsByObject.remove(object);
  mObjectsByBinding.remove(binding);
  // The binding breaks on the same notice; it is never deleted inside the notification.
  binding->deleteLater();
}

void OvObjectToQVariantConverter::onQmlBindingDestroyed(QObject* pObj)
{
  // The signal comes from the QObject destructor, when the derived part is already gone, so the
  // pointer serves purely as a key.
  auto found = mObjectsByBinding.find(pObj);
  if (found == mObjectsByBinding.end())
    return;
  // The object is read through the iterator before erase() invalidates it.
  mBindingsByObject.remove(found.value());
  mObjectsByBinding.erase(found);
}

} // namespace OvApplication
