#pragma once

#include "OvApplicationExport.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"

#include <QQmlPropertyMap>
#include <QVariant>
#include <QVariantList>

#include <string>

class QQmlContext;

namespace OvFoundation {
class OvAttributeInterface;
class OvComponent;
class OvDynamicObject;
class OvObject;
} // namespace OvFoundation

namespace OvApplication {

// One reflected object mirrored for QML: a property map whose keys are the object's
// attributes (single values as variants, containers as OvAttributeContainerQModel children
// of the binding) and components (nested bindings, through the object converter). A write
// from QML sets the engine attribute and keeps the value the engine then holds; engine-side
// changes reach the map through the object's modification signal. The object is not owned;
// when it announces its destruction the binding breaks: the keys stay with invalid values.
// Failed reads, writes and calls give invalid variants. GUI thread only.
class OV_APPLICATION_API OvObjectQmlBinding : public QQmlPropertyMap, public OvFoundation::OvHasSlots
{
  Q_OBJECT

public:
  // A new binding owned by the caller (or by `parent`).
  static OvObjectQmlBinding* create(QObject* parent);
  static OvObjectQmlBinding* create(OvFoundation::OvObject* object, QObject* parent);
  ~OvObjectQmlBinding() override;

  // Breaks the current binding, then mirrors `object` (null: stays unbound).
  void bindObject(OvFoundation::OvObject* object);
  void breakBinding();
  bool hasBinding() const { return mObject != nullptr; }
  OvFoundation::OvObject* getObject() const { return mObject; }

  // Publishes the object's reflected methods, the inherited ones included, in the JavaScript
  // engine of `context`: the global "<name>_bis" holds one function per method, which calls
  // invoke() on the binding (held by the global "<name>_priv"). An engine failure writes
  // "Binding failed" and the engine's error text as a line on the standard output and ends the
  // publication.
  void bindMethods(const std::string& name, QQmlContext* context);

  // Copies the Qt properties of `source` into new dynamic attributes of `target`; existing
  // attributes are never overwritten, properties without a setter become read-only, list
  // properties become attribute containers.
  static void extractProperties(const QObject* source, OvFoundation::OvDynamicObject* target, bool withBaseProperties,
                                bool withOwnProperties);

public slots:
  // Calls the object's method of that name with the converted parameters; the result as a
  // variant, invalid when unbound, unknown or failed.
  QVariant invoke(const QString& pMethodName, const QVariantList& pParameters);

protected:
  explicit OvObjectQmlBinding(QObject* parent);

  QVariant updateValue(const QString& key, const QVariant& input) override;
  virtual bool filterAttributeBinding(const std::string& name);
  virtual bool filterComponentBinding(OvFoundation::OvComponent* component);

  // The JavaScript function published for one method: it passes its parameters p0, p1... to
  // invoke() under the method's name, written as a string literal.
  static QString methodFunctionText(const QString& methodName, unsigned nbParameters, bool hasReturn);

  void bindAttribute(const std::string& name, const OvFoundation::OvAttributeInterface* attribute);
  void bindComponent(OvFoundation::OvComponent* component);
  void onObjectModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType kind,
                        const std::string& name, unsigned index);

private:
  OvFoundation::OvObject* mObject;
  bool mUpdating;
};

} // namespace OvApplication
