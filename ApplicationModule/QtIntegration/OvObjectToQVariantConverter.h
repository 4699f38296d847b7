#pragma once

#include "OvApplicationExport.h"
#include "QtIntegration/OvFieldToQVariantConverter.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"

#include <QMap>
#include <QObject>

#include <string>

namespace OvFoundation {
class OvObject;
}

namespace OvApplication {

class OvObjectQmlBinding;

// The converter of reflected objects: a field holding an object marked for QML (its
// attribute "QmlBinding" not 0, or its class metadata "qmlBinding" true) becomes a variant
// holding the object's one binding; a variant holding such a binding becomes a field holding
// the object. Other objects give an invalid variant, other QObjects a null object pointer.
// The converter owns the bindings it creates: one is deleted (through the event loop) when
// its object announces its destruction, and all that remain are deleted with the converter.
// A binding deleted by someone else is forgotten; the next conversion makes a new one. GUI
// thread only.
class OV_APPLICATION_API OvObjectToQVariantConverter : public QObject,
                                                       public OvFieldToQVariantConverter,
                                                       public QVariantToOvFieldConverter,
                                                       public OvFoundation::OvHasSlots
{
  Q_OBJECT

public:
  OvObjectToQVariantConverter();
  ~OvObjectToQVariantConverter() override;

  QVariant toQVariant(const OvFoundation::OvField& field) override;
  OvFoundation::OvField toOvField(const QVariant& value) override;

  // The binding made for the object, or null.
  OvObjectQmlBinding* getBinding(const OvFoundation::OvObject* object) const
  {
    return mBindingsByObject.value(object, nullptr);
  }

protected slots:
  void onQmlBindingDestroyed(QObject* pObj);

protected:
  virtual bool canConvert(OvFoundation::OvObject* object);
  virtual OvObjectQmlBinding* createBinding(OvFoundation::OvObject* object);

  void objectModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType kind,
                          const std::string& name, unsigned index);

private:
  QMap<const OvFoundation::OvObject*, OvObjectQmlBinding*> mBindingsByObject;
  QMap<QObject*, OvFoundation::OvObject*> mObjectsByBinding;
};

} // namespace OvApplication
