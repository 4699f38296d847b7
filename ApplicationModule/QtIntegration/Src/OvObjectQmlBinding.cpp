/*
 * Shows an engine object to QML as a property map whose keys are the object's attribute and
 * component names. bindObject fills the map and subscribes to the object's modification signal,
 * and onObjectModified then keeps the keys in step until breakBinding. Writes from QML travel the
 * other way through updateValue, with mUpdating muting the notices they cause. Methods are reached
 * through script functions that bindMethods generates and that end in invoke. extractProperties is
 * independent of any binding and copies Qt properties into a dynamic engine object.
 */
#include "QtIntegration/OvObjectQmlBinding.h"

#include "QtIntegration/OvAttributeContainerQModel.h"
#include "QtIntegration/OvQtConversions.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicAttributeContainerWithSignal.h"
#include "ObjectPackage/OvDynamicAttributeWithSignal.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSlot.h"

#include <QJSEngine>
#include <QJSValue>
#include <QMetaProperty>
#include <QQmlContext>
#include <QQmlEngine>

#include <cstdio>
#include <vector>

namespace OvApplication {

using OvFoundation::OvField;
using OvFoundation::OvObject;

namespace {

// bindObject and breakBinding each build a slot from the same target and method, so the connection
// is named again for disconnecting without a stored handle.
typedef OvFoundation::OvSlot4<OvObjectQmlBinding, const OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvBindingSlot;

// These are compared with getType() cast to int, so they must keep matching the values of that
// enumeration.
const int cSingleAttribute = 0;
const int cContainerAttribute = 1;
const int cUnboundAttribute = 2;

// The name as a JavaScript string literal: whatever it holds, it stays one string.
QString javaScriptStringLiteral(const QString& text)
{
  QString literal;
  literal.reserve(text.size() + 2);
  literal += QLatin1Char('"');
  for (const QChar character : text) {
    const ushort code = character.unicode();
    if (character == QLatin1Char('"') || character == QLatin1Char('\\')) {
      literal += QLatin1Char('\\');
      literal += character;
    } else if (code < 0x20 || code == 0x2028 || code == 0x2029 || code == 0x7f) {
      literal += QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
    } else
      literal += character;
  }
  literal += QLatin1Char('"');
  return literal;
}

// The engine's failures are the binding's own console line, on the standard output.
void writeFailure(const char* prefix, const QJSValue& error)
{
  std::fputs((prefix + error.toString().toStdString() + '\n').c_str(), stdout);
  std::fflush(stdout);
}

// A list model the binding made for a container and no longer shows goes once the events
// already queued (a view letting it go among them) are handled. Left alone it would stay
// with the binding, answering every notice of its object, for each time the key changed.
void releaseContainerModel(const OvObjectQmlBinding* binding, const QVariant& shown)
{
  // The cast gives null for a plain value or a nested binding, so callers may pass whatever the
  // key showed. The parent test leaves alone a model that this binding does not own.
  auto* model = qobject_cast<OvAttributeContainerQModel*>(shown.value<QObject*>());
  if (model != nullptr && model->parent() == binding)
    model->deleteLater();
}

} // namespace

// Handing "this" to the base constructor makes the property map build on this class's own
// meta-object, so that QML can reach the members declared here as well as the dynamic keys.
OvObjectQmlBinding::OvObjectQmlBinding(QObject* parent)
  : QQmlPropertyMap(this, parent)
  , mObject(nullptr)
  , mUpdating(false)
{
}

OvObjectQmlBinding::~OvObjectQmlBinding()
{
  // Disconnects from the object, whose signal would otherwise call into a deleted binding.
  breakBinding();
}

OvObjectQmlBinding* OvObjectQmlBinding::create(QObject* parent)
{
  return new OvObjectQmlBinding(parent);
}

OvObjectQmlBinding* OvObjectQmlBinding::create(OvObject* object, QObject* parent)
{
  OvObjectQmlBinding* binding = new OvObjectQmlBinding(parent);
  binding->bindObject(object);
  return binding;
}

// Binding the same object again does nothing, and null merely releases the current one. The old
// object is let go completely before the new one is read, so keys of the two do not mix.
void OvObjectQmlBinding::bindObject(OvObject* object)
{
  if (object == mObject)
    return;
  breakBinding();
  mObject = object;
  if (mObject == nullptr)
    return;
  // Cleared in case the binding changes in the middle of a write, when the raised flag would make
  // it ignore the new object's notices.
  mUpdating = false;
  mObject->editModifiedSignal().connect(OvBindingSlot(this, &OvObjectQmlBinding::onObjectModified));
  OvObject::OvNamedAttributeVector attributes;
  mObject->getAllAttributes(attributes, true);
  for (const OvObject::OvNamedAttribute& attribute : attributes)
    if (filterAttributeBinding(attribute.first))
      bindAttribute(attribute.first, attribute.second);
  for (unsigned index = 0; index < mObject->getNbComponents(); ++index) {
    OvFoundation::OvComponent* component = mObject->getComponent(index);
    if (filterComponentBinding(component))
      bindComponent(component);
  }
}

void OvObjectQmlBinding::breakBinding()
{
  // clear() empties a value but keeps its key, so QML expressions that use the name then see
  // undefined. The list model has to be released first, while the key still leads to it.
  const QStringList names = keys();
  for (const QString& name : names) {
    releaseContainerModel(this, value(name));
    clear(name);
  }
  if (mObject != nullptr) {
    // Only the current object's notices may reach the binding.
    mObject->editModifiedSignal().disconnect(OvBindingSlot(this, &OvObjectQmlBinding::onObjectModified));
    mObject = nullptr;
  }
}

void OvObjectQmlBinding::bindAttribute(const std::string& name, const OvFoundation::OvAttributeInterface* attribute)
{
  if (mObject == nullptr || attribute == nullptr)
    return;
  const int type = static_cast<int>(attribute->getType());
  // insert() is a change from C++ and does not pass through updateValue, so showing a new value
  // does not write it back to the object. An attribute whose value cannot be read leaves its key
  // as it was.
  if (type == cSingleAttribute) {
    OvField value;
    if (mObject->getAttributeValue(name, value))
      insert(toQString(name, 0), toQVariant(value));
  } else if (type == cContainerAttribute) {
    OvAttributeContainerQModel* model = new OvAttributeContainerQModel(mObject, attribute, this);
    const QString key = toQString(name, 0);
    // The old model is fetched before insert() replaces it and released after, so views are given
    // the new model before the old one is scheduled to go.
    const QVariant previous = value(key);
    insert(key, QVariant::fromValue(model));
    releaseContainerModel(this, previous);
  }
}

void OvObjectQmlBinding::bindComponent(OvFoundation::OvComponent* component)
{
  if (component == nullptr)
    return;
  // The component is stored as an object field, so it goes through the same conversion as an
  // attribute that holds an object.
  insert(toQString(component->getName(), 0), toQVariant(OvField(static_cast<OvObject*>(component))));
}

bool OvObjectQmlBinding::filterAttributeBinding(const std::string& name)
{
  if (mObject == nullptr)
    return false;
  // Looks the attribute up again by name, so a name the object does not have is refused as well as
  // one of the unbound type.
  const OvFoundation::OvAttributeInterface* attribute = mObject->getAttribute(name);
  return attribute != nullptr && static_cast<int>(attribute->getType()) != cUnboundAttribute;
}

bool OvObjectQmlBinding::filterComponentBinding(OvFoundation::OvComponent* component)
{
  return component != nullptr;
}

// The property map calls this when QML writes a key, and stores what is returned in place of the
// input. Every path therefore returns what the key should show: the value read back from the
// object, the value already shown, or an invalid one when nothing is bound.
QVariant OvObjectQmlBinding::updateValue(const QString& key, const QVariant& input)
{
  if (mObject == nullptr)
    return QVariant();
  const std::string name = toOvString(key, 0);
  // Only a single value is written: a list model or a nested binding is no value to hand the
  // engine, and the key goes on showing it.
  const OvFoundation::OvAttributeInterface* attribute = mObject->getAttribute(name);
  if (attribute == nullptr || static_cast<int>(attribute->getType()) != cSingleAttribute)
    return value(key);
  // A dynamic attribute takes any value from C++, its read-only flag notwithstanding (the
  // object streams rely on that); QML is refused here and goes on showing the engine's value.
  if (attribute->isReadOnly()) {
    OvFoundation::OvException::create("OvObjectQmlBinding::updateValue() : cannot set read-only attribute " + name);
    OvField current;
    mObject->getAttributeValue(name, current);
    return toQVariant(current);
  }
  // setAttributeValue can raise the modification signal before it returns. The flag keeps
  // onObjectModified from inserting the same key while the map is still handling this write; the
  // new value reaches the map through the return value instead.
  mUpdating = true;
  const bool written = mObject->setAttributeValue(name, toOvField(input));
  mUpdating = false;
  // A value the attribute cannot take (a text for a number, a list, nothing) changes nothing;
  // the script's author is told which write went nowhere.
  if (!written)
    OvFoundation::OvException::create("OvObjectQmlBinding::updateValue() : cannot set attribute " + name + " to '" +
                                      toOvString(input.toString(), 0) + "'");
  // Read back rather than echoing the input, so that QML shows what the object really holds after
  // a conversion or a refused write.
  OvField value;
  mObject->getAttributeValue(name, value);
  return toQVariant(value);
}

void OvObjectQmlBinding::onObjectModified(const OvObject* object, OvFoundation::OvObjectModificationType kind,
                                          const std::string& name, unsigned /*index*/)
{
  if (mUpdating)
    return;
  if (mObject == nullptr || object != mObject)
    return;
  switch (kind) {
  // Either notice ends the binding. If both arrive, the second finds mObject null and is dropped
  // by the test above.
  case OvFoundation::eObjectDestroyRequested:
  case OvFoundation::eObjectDestroyed:
    breakBinding();
    break;
  // Both cases share one path because insert() adds or replaces. For a container this means a new
  // list model with each notice, the previous one being released by bindAttribute.
  case OvFoundation::eAttributeModified:
  case OvFoundation::eAttributeAdded:
    if (filterAttributeBinding(name))
      bindAttribute(name, mObject->getAttribute(name));
    break;
  case OvFoundation::eAttributeRemoved:
    // The notice comes once the attribute is gone: its key goes unless a namesake remains.
    if (mObject->getAttribute(name) == nullptr || filterAttributeBinding(name)) {
      releaseContainerModel(this, value(toQString(name, 0)));
      clear(toQString(name, 0));
    }
    break;
  case OvFoundation::eComponentAdded: {
    // The lookup by name may give null, which filterComponentBinding turns away.
    OvFoundation::OvComponent* component = mObject->getComponentByName(name);
    if (filterComponentBinding(component))
      bindComponent(component);
    break;
  }
  case OvFoundation::eComponentRemoved: {
    OvFoundation::OvComponent* component = mObject->getComponentByName(name);
    if (component == nullptr || filterComponentBinding(component))
      clear(toQString(name, 0));
    break;
  }
  default:
    break;
  }
}

// Runs a method of the bound object by name, converting the arguments in order and the result
// back. With no object, an unknown name or a failed call, the script receives an invalid value,
// which it sees as undefined.
QVariant OvObjectQmlBinding::invoke(const QString& pMethodName, const QVariantList& pParameters)
{
  if (mObject == nullptr)
    return QVariant();
  const OvFoundation::OvMethod* method = mObject->getMethod(toOvString(pMethodName, 0));
  if (method == nullptr)
    return QVariant();
  std::vector<OvField> arguments;
  arguments.reserve(static_cast<std::size_t>(pParameters.size()));
  for (const QVariant& parameter : pParameters)
    arguments.push_back(toOvField(parameter));
  OvField result;
  if (!method->invoke(mObject, result, arguments))
    return QVariant();
  return toQVariant(result);
}

// For "move" with two parameters and a result the text is: function(p0, p1) { return
// this.holdee.invoke("move", [p0, p1]);}. The same parameter list serves as the signature and as
// the array, which arrives in invoke as its list of arguments.
QString OvObjectQmlBinding::methodFunctionText(const QString& methodName, unsigned nbParameters, bool hasReturn)
{
  QString parameters;
  for (unsigned index = 0; index < nbParameters; ++index) {
    if (index != 0)
      parameters += QStringLiteral(", ");
    parameters += QStringLiteral("p") + QString::number(index);
  }
  QString text = QStringLiteral("function(") + parameters + QStringLiteral(") ") + QStringLiteral("{ ");
  if (hasReturn)
    text += QStringLiteral("return ");
  text += QStringLiteral("this.holdee.invoke(") + javaScriptStringLiteral(methodName) + QStringLiteral(", [") +
          parameters + QStringLiteral("]);}");
  return text;
}

// Publishes two global names: for "cam", cam_priv is the binding itself and cam_bis an object
// carrying one function per method. They go on the engine's global object, so contexts of one
// engine share them, and a second call with the same name replaces them. An object must be bound
// first, or nothing is published.
void OvObjectQmlBinding::bindMethods(const std::string& name, QQmlContext* context)
{
  if (mObject == nullptr || context == nullptr || context->engine() == nullptr)
    return;
  OvObject::OvNamedMethodVector methods;
  mObject->getAllMethods(methods, true);
  if (methods.empty())
    return;
  QJSEngine* engine = context->engine();
  const QString baseName = toQString(name, 0);

  // The engine must not take the binding for its own.
  QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
  QJSValue wrapper = engine->newQObject(this);
  if (wrapper.isError()) {
    writeFailure("Binding failed", wrapper);
    return;
  }
  engine->globalObject().setProperty(baseName + QStringLiteral("_priv"), wrapper);

  QJSValue holder = engine->newObject();
  if (holder.isError()) {
    writeFailure("Binding failed", holder);
    return;
  }
  // The generated functions find the binding through "this", so they work when called as members
  // of the holder, as in cam_bis.move().
  holder.setProperty(QStringLiteral("holdee"), wrapper);

  for (const OvFoundation::OvType::OvNamedMethod& entry : methods) {
    const OvFoundation::OvMethod* method = entry.second;
    if (method == nullptr)
      continue;
    const QString methodName = toQString(entry.first, 0);
    const QString text = methodFunctionText(methodName, method->getNbParameters(), method->getHasReturn());
    // Parenthesised so that the text evaluates to the function rather than declaring one.
    QJSValue function = engine->evaluate(QStringLiteral("(") + text + QStringLiteral(")"), QString(), 1);
    // The first function that fails to evaluate ends the loop, but the holder is still published
    // below with the functions made so far.
    if (function.isError()) {
      writeFailure("Binding failed : ", function);
      break;
    }
    holder.setProperty(methodName, function);
  }
  engine->globalObject().setProperty(baseName + QStringLiteral("_bis"), holder);
}

void OvObjectQmlBinding::extractProperties(const QObject* source, OvFoundation::OvDynamicObject* target,
                                           bool withBaseProperties, bool withOwnProperties)
{
  if (source == nullptr || target == nullptr)
    return;
  const QMetaObject* metaObject = source->metaObject();
  // The indexes start with the inherited properties. With three inherited and two own, base alone
  // covers 0 to 2, own alone 3 to 4, both 0 to 4, and neither gives an empty range.
  int start = withBaseProperties ? 0 : metaObject->propertyOffset();
  const int end = withOwnProperties ? metaObject->propertyCount() : metaObject->propertyOffset();
  if (!withBaseProperties && withOwnProperties) {
    // With own properties alone asked for, a superclass can still join by declaring the marker
    // property. The start moves down to that class's first property, which also takes in the
    // classes between. The walk goes upwards, so the farthest class that agrees decides. A marker
    // whose value does not convert to bool counts as agreement.
    for (const QMetaObject* level = metaObject->superClass(); level != nullptr; level = level->superClass()) {
      for (int index = level->propertyOffset(); index < level->propertyCount(); ++index) {
        const QMetaProperty property = level->property(index);
        if (qstrcmp(property.name(), "ov_expose_properties") != 0)
          continue;
        const QVariant expose = property.read(source);
        if (!expose.canConvert<bool>() || expose.toBool())
          start = level->propertyOffset();
      }
    }
  }
  for (int index = start; index < end; ++index) {
    const QMetaProperty property = metaObject->property(index);
    const QVariant value = property.read(source);
    const std::string name = property.name();
    // An attribute the target already has is kept, and the property of that name is passed over.
    if (target->hasAttribute(name))
      continue;
    const bool readOnly = !property.isWritable();
    if (value.canConvert<QVariantList>()) {
      const QVariantList list = value.toList();
      // The first element sets the type of the container. An empty list has no element to go by,
      // so a null object field stands for it.
      const OvField sample = list.isEmpty() ? OvField(static_cast<OvObject*>(nullptr)) : toOvField(list.first());
      if (sample.isEmpty())
        continue;
      auto* container = new OvFoundation::OvDynamicAttributeContainerWithSignal(target, name, sample, readOnly, false);
      // The target takes the container over when it accepts it; a refused one is still owned here
      // and must be deleted.
      if (!target->addAttribute(container)) {
        delete container;
        continue;
      }
      for (int element = 0; element < list.size(); ++element) {
        // An element that does not convert is replaced by the sample rather than skipped, so later
        // elements keep their index from the list.
        const OvField elementValue = toOvField(list.at(element));
        container->addValue(target, elementValue.isEmpty() ? sample : elementValue, static_cast<unsigned>(element));
      }
      continue;
    }
    const OvField field = toOvField(value);
    // A value that is present but has no engine counterpart is skipped, whereas a null property
    // still gets its attribute.
    if (!value.isNull() && field.isEmpty())
      continue;
    auto* attribute = new OvFoundation::OvDynamicAttributeWithSignal(target, name, field, readOnly, false);
    if (!target->addAttribute(attribute))
      delete attribute;
  }
}

} // namespace OvApplication
