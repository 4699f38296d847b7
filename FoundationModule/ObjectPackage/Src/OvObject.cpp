#include "ObjectPackage/OvObject.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvProxyAttribute.h"
#include "ObjectPackage/OvSignalRow.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvURL.h"

#include <algorithm>
#include <sstream>

using namespace OvFoundation;

namespace {

const char* const cModifiedSignalName = "modifiedSignal";
const unsigned cNoSignalAccess = ~0u;
const unsigned cAppendIndex = ~0u;
// Proxies of proxies followed at most this deep before the chain is taken as looping.
const unsigned cMaxProxyDepth = 64;

// Whether the element at `index` of the attribute may be reached by the calls below. A class
// container hands the index straight to the class's own getter, setter, editor or remover,
// which take only indices below the count (some assert, some read past their list), so for
// one (also behind proxies) the index must be below the count. Dynamic containers and single
// attributes keep their own index rules. The streams go through the attribute itself, looping
// below the count, and pay nothing for this.
// The attribute behind the chain of proxies that starts at `attribute` (the attribute itself
// when it is none); null for a broken chain. `looping` tells a chain followed past
// cMaxProxyDepth.
const OvAttributeInterface* proxiedTarget(const OvAttributeInterface* attribute, bool& looping)
{
  looping = false;
  const OvAttributeInterface* target = attribute;
  for (unsigned depth = 0; target != nullptr; ++depth) {
    const OvProxyAttribute* proxy = dynamic_cast<const OvProxyAttribute*>(target);
    if (proxy == nullptr)
      break;
    if (depth == cMaxProxyDepth) {
      looping = true;
      return target;
    }
    target = proxy->getTargetAttribute();
  }
  return target;
}

bool reachesElement(const OvObject* object, const OvAttributeInterface* attribute, unsigned index)
{
  bool looping = false;
  const OvAttributeInterface* target = proxiedTarget(attribute, looping);
  if (looping)
    return false;
  if (dynamic_cast<const OvClassAttributeContainer*>(target) == nullptr)
    return true;
  unsigned count = 0;
  return attribute->getNbValues(object, count) && index < count;
}

// Whether a call by name may not change the attribute. A value or an element is refused by
// the read-only flag (a proxy answers for its target). Adding and removing elements of a class
// container is decided by the methods the class gives (it may add without a setter), also
// behind proxies; any other container is refused by its flag.
bool refusesChange(const OvAttributeInterface* attribute, bool elementWrite)
{
  if (elementWrite)
    return attribute->isReadOnly();
  bool looping = false;
  const OvAttributeInterface* target = proxiedTarget(attribute, looping);
  if (looping)
    return false;
  // A broken proxy refuses every change of its own.
  if (target == nullptr || dynamic_cast<const OvClassAttributeContainer*>(target) != nullptr)
    return false;
  return target->isReadOnly();
}

// Reports the refusal of `operation` on the read-only attribute `name`.
void reportReadOnly(const char* operation, const std::string& name)
{
  OvException::create(std::string("OvObject::") + operation + "() : cannot set read-only attribute " + name);
}

} // namespace

OvObject::OvObject() = default;

OvObject::OvObject(const OvObject& /*other*/)
  : OvHasSlots()
{
}

OvObject& OvObject::operator=(const OvObject& /*other*/)
{
  return *this;
}

namespace {

// The innermost end watch of this thread.
thread_local OvObjectEndWatch* tInnermostEndWatch = nullptr;
// The innermost object of this thread whose destructor is announcing its end.
thread_local OvObjectEndWatch::Ending* tInnermostEnding = nullptr;

// Marks, for its lifetime, an object whose destroy() runs on this thread; the object's
// destructor clears the mark, so that destroy() learns that a listener deleted the object.
class OvDestroying
{
public:
  explicit OvDestroying(const OvObject* object)
    : mObject(object)
    , mOuter(tsInnermost)
  {
    tsInnermost = this;
  }
  ~OvDestroying() { tsInnermost = mOuter; }
  OvDestroying(const OvDestroying&) = delete;
  OvDestroying& operator=(const OvDestroying&) = delete;

  bool isGone() const { return mObject == nullptr; }

  static bool isDestroying(const OvObject* object)
  {
    for (const OvDestroying* destroying = tsInnermost; destroying != nullptr; destroying = destroying->mOuter)
      if (destroying->mObject == object)
        return true;
    return false;
  }
  static void noteGone(const OvObject* object)
  {
    for (OvDestroying* destroying = tsInnermost; destroying != nullptr; destroying = destroying->mOuter)
      if (destroying->mObject == object)
        destroying->mObject = nullptr;
  }

private:
  const OvObject* mObject;
  OvDestroying* mOuter;
  static thread_local OvDestroying* tsInnermost;
};

thread_local OvDestroying* OvDestroying::tsInnermost = nullptr;

} // namespace

OvObjectEndWatch::OvObjectEndWatch()
  : mOuter(tInnermostEndWatch)
{
  tInnermostEndWatch = this;
}

OvObjectEndWatch::~OvObjectEndWatch()
{
  // Watches end in the reverse order of their making.
  tInnermostEndWatch = mOuter;
}

void OvObjectEndWatch::noteEnded(const OvObject* object)
{
  for (OvObjectEndWatch* watch = tInnermostEndWatch; watch != nullptr; watch = watch->mOuter)
    watch->mEnded.emplace_back(object, watch->mMark);
}

OvObjectEndWatch::Ending::Ending(const OvObject* object)
  : mObject(object)
  , mOuter(tInnermostEnding)
{
  tInnermostEnding = this;
}

OvObjectEndWatch::Ending::~Ending()
{
  tInnermostEnding = mOuter;
}

bool OvObjectEndWatch::isEnding(const OvObject* object)
{
  for (const Ending* ending = tInnermostEnding; ending != nullptr; ending = ending->mOuter)
    if (ending->mObject == object)
      return true;
  return false;
}

OvObject::~OvObject()
{
  // Nobody listening (the usual case) makes no announcement to build. While the listeners
  // run, a guard they point at this object is told that it ends.
  if (mModifiedSignal != nullptr && !mModifiedSignal->hasNoEntries()) {
    const OvObjectEndWatch::Ending ending(this);
    modifiedSignal(this, eObjectDestroyed, std::string(), 0);
  }
  // The components outlive an owner deleted without destroy(): they stay alive but must not
  // name it any more (a rename would search its list). One that another object took as
  // owner meanwhile keeps that one.
  if (mComponents != nullptr) {
    const std::vector<OvComponent*> components = *mComponents;
    for (OvComponent* component : components)
      if (component->getOwner() == this)
        component->setOwner(nullptr);
  }
  OvDestroying::noteGone(this);
  OvObjectEndWatch::noteEnded(this);
}

void OvObject::destroy()
{
  // A destroy() asked again by a listener of this end, or of the destructor's announcement,
  // leaves the end to the one under way.
  if (OvDestroying::isDestroying(this) || OvObjectEndWatch::isEnding(this))
    return;
  const OvDestroying destroying(this);
  modifiedSignal(this, eObjectDestroyRequested, std::string(), 0);
  // A listener may have deleted the object meanwhile: nothing of it is touched after.
  if (destroying.isGone())
    return;
  while (!componentList().empty()) {
    OvComponent* first = componentList().front();
    // A subclass that keeps a component it was asked to remove would otherwise hold the
    // loop forever; a component that a listener took out meanwhile is simply passed.
    const bool removed = removeComponent(first, true);
    if (destroying.isGone())
      return;
    if (!removed && !componentList().empty() && componentList().front() == first)
      break;
  }
  delete this;
}

const std::string& OvObject::getTypeName() const
{
  return getObjectType().getName();
}

bool OvObject::isA(const OvType& type) const
{
  return getObjectType().isA(type);
}

bool OvObject::isA(const std::string& typeName) const
{
  return getObjectType().isA(typeName);
}

// ---------------------------------------------------------------------------------------
// Attributes

const OvAttributeInterface* OvObject::getAttribute(const std::string& name) const
{
  return getObjectType().getAttribute(name);
}

OvAttributeInterface* OvObject::editAttribute(const std::string& name) const
{
  return const_cast<OvAttributeInterface*>(getAttribute(name));
}

void OvObject::copyAllAttributes(const OvObject& source)
{
  OvNamedAttributeVector sourceAttributes;
  source.getAllAttributes(sourceAttributes, true);
  OvNamedAttributeVector targetAttributes;
  getAllAttributes(targetAttributes, true);
  for (const OvNamedAttribute& sourceAttribute : sourceAttributes) {
    const auto target =
        std::find_if(targetAttributes.begin(), targetAttributes.end(),
                     [&](const OvNamedAttribute& entry) { return entry.first == sourceAttribute.first; });
    if (target != targetAttributes.end())
      OvAttributeInterface::copy(&source, sourceAttribute.second, this, target->second);
  }
}

void OvObject::getAllAttributes(OvNamedAttributeVector& attributes, bool inherited) const
{
  getObjectType().getAllAttributes(attributes, inherited);
}

OvObject::OvNamedAttributeVector OvObject::getAllAttributes(bool inherited) const
{
  OvNamedAttributeVector attributes;
  getAllAttributes(attributes, inherited);
  return attributes;
}

std::vector<std::string> OvObject::getAllAttributeNames(bool inherited) const
{
  OvNamedAttributeVector attributes;
  getAllAttributes(attributes, inherited);
  std::vector<std::string> names;
  names.reserve(attributes.size());
  for (const OvNamedAttribute& attribute : attributes)
    names.push_back(attribute.first);
  return names;
}

bool OvObject::getAttributeValue(const std::string& name, OvField& value) const
{
  const OvAttributeInterface* attribute = getAttribute(name);
  return attribute != nullptr && attribute->getValue(this, value, 0);
}

OvField OvObject::getAttributeValue(const std::string& name) const
{
  OvField value;
  if (!getAttributeValue(name, value))
    return OvField(0);
  return value;
}

bool OvObject::setAttributeValue(const std::string& name, const OvField& value)
{
  const OvAttributeInterface* attribute = getAttribute(name);
  return attribute != nullptr && attribute->setValue(this, value, 0);
}

bool OvObject::editAttributeValue(const std::string& name, OvField& value)
{
  const OvAttributeInterface* attribute = getAttribute(name);
  return attribute != nullptr && attribute->editValue(this, value, 0);
}

bool OvObject::getAttributeContainerNbValues(const std::string& name, unsigned& count) const
{
  const OvAttributeInterface* attribute = getAttribute(name);
  return attribute != nullptr && attribute->getNbValues(this, count);
}

unsigned OvObject::getAttributeContainerNbValues(const std::string& name) const
{
  unsigned count = 0;
  if (!getAttributeContainerNbValues(name, count))
    return ~0u;
  return count;
}

bool OvObject::getAttributeContainerValue(const std::string& name, OvField& value, unsigned index) const
{
  const OvAttributeInterface* attribute = getAttribute(name);
  return attribute != nullptr && reachesElement(this, attribute, index) && attribute->getValue(this, value, index);
}

OvField OvObject::getAttributeContainerValue(const std::string& name, unsigned index) const
{
  OvField value;
  if (!getAttributeContainerValue(name, value, index))
    return OvField(0);
  return value;
}

bool OvObject::setAttributeContainerValue(const std::string& name, const OvField& value, unsigned index)
{
  const OvAttributeInterface* attribute = getAttribute(name);
  return attribute != nullptr && reachesElement(this, attribute, index) && attribute->setValue(this, value, index);
}

bool OvObject::addAttributeContainerValue(const std::string& name, const OvField& value, unsigned index)
{
  const OvAttributeInterface* attribute = getAttribute(name);
  return attribute != nullptr && attribute->addValue(this, value, index);
}

bool OvObject::editAttributeContainerValue(const std::string& name, OvField& value, unsigned index)
{
  const OvAttributeInterface* attribute = getAttribute(name);
  return attribute != nullptr && reachesElement(this, attribute, index) && attribute->editValue(this, value, index);
}

bool OvObject::removeAttributeContainerValue(const std::string& name, OvField& value, unsigned index, bool flag)
{
  const OvAttributeInterface* attribute = getAttribute(name);
  return attribute != nullptr && reachesElement(this, attribute, index) &&
         attribute->removeValue(this, value, index, flag);
}

OvField OvObject::removeAttributeContainerValue(const std::string& name, unsigned index)
{
  OvField value;
  if (!removeAttributeContainerValue(name, value, index, false))
    return OvField(0);
  return value;
}

bool OvObject::publishedSetAttributeValue(const std::string& name, const OvField& value)
{
  const OvAttributeInterface* attribute = getAttribute(name);
  if (attribute != nullptr && refusesChange(attribute, true)) {
    reportReadOnly("setAttributeValue", name);
    return false;
  }
  return setAttributeValue(name, value);
}

bool OvObject::publishedSetAttributeContainerValue(const std::string& name, const OvField& value, unsigned index)
{
  const OvAttributeInterface* attribute = getAttribute(name);
  if (attribute != nullptr && refusesChange(attribute, true)) {
    reportReadOnly("setAttributeContainerValue", name);
    return false;
  }
  return setAttributeContainerValue(name, value, index);
}

bool OvObject::publishedAddAttributeContainerValue(const std::string& name, const OvField& value, unsigned index)
{
  const OvAttributeInterface* attribute = getAttribute(name);
  if (attribute != nullptr && refusesChange(attribute, false)) {
    reportReadOnly("addAttributeContainerValue", name);
    return false;
  }
  return addAttributeContainerValue(name, value, index);
}

OvField OvObject::publishedRemoveAttributeContainerValue(const std::string& name, unsigned index)
{
  const OvAttributeInterface* attribute = getAttribute(name);
  if (attribute != nullptr && refusesChange(attribute, false)) {
    reportReadOnly("removeAttributeContainerValue", name);
    return OvField(0);
  }
  return removeAttributeContainerValue(name, index);
}

bool OvObject::setCommonAttributes(const OvObject* source)
{
  if (source == nullptr)
    return false;
  // Emptying a container before reading the source would lose the elements when the source
  // is this object; its attributes already hold their own values.
  if (source == this)
    return true;

  bool result = true;
  OvNamedAttributeVector sourceAttributes;
  source->getAllAttributes(sourceAttributes, true);
  for (const OvNamedAttribute& entry : sourceAttributes) {
    const OvAttributeInterface* sourceAttribute = entry.second;
    // The listeners of the changes below may remove dynamic attributes of either object: a
    // source attribute gone meanwhile has nothing left to copy, and a target attribute is
    // looked up again after every change it announces.
    if (source->getAttribute(entry.first) != sourceAttribute)
      continue;
    const OvAttributeInterface* targetAttribute = getAttribute(entry.first);
    if (targetAttribute == nullptr)
      continue;
    const std::string& name = entry.first;
    const auto targetStays = [this, &name, targetAttribute]() { return getAttribute(name) == targetAttribute; };
    if (sourceAttribute == nullptr || !sourceAttribute->isValid() || !targetAttribute->isValid() ||
        sourceAttribute->getType() != targetAttribute->getType() ||
        sourceAttribute->getValueRTTIType() != targetAttribute->getValueRTTIType()) {
      result = false;
      continue;
    }

    if (sourceAttribute->getType() == OvAttributeInterface::eSingleAttribute) {
      OvField value;
      if (!sourceAttribute->getValue(source, value, 0) || !targetAttribute->setValue(this, value, 0))
        result = false;
      continue;
    }

    unsigned count = 0;
    if (!targetAttribute->getNbValues(this, count)) {
      result = false;
      continue;
    }
    for (unsigned i = 0; i < count; ++i) {
      OvField removed;
      // The removed elements are not destroyed: the source may share them.
      if (!targetAttribute->removeValue(this, removed, 0, false) || !targetStays()) {
        result = false;
        break;
      }
    }
    if (!targetStays())
      continue;
    std::vector<OvField> values;
    if (source->getAttribute(name) != sourceAttribute || !sourceAttribute->getValues(source, values))
      result = false;
    for (const OvField& value : values) {
      if (!targetAttribute->addValue(this, value, cAppendIndex))
        result = false;
      if (!targetStays()) {
        result = false;
        break;
      }
    }
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// Methods

OvMethod* OvObject::getMethod(const std::string& name) const
{
  return getObjectType().getMethod(name);
}

void OvObject::getAllMethods(OvNamedMethodVector& methods, bool inherited) const
{
  getObjectType().getAllMethods(methods, inherited);
}

bool OvObject::invoke(const std::string& name, OvField& result)
{
  const OvMethod* method = getMethod(name);
  return method != nullptr && method->invoke(this, result);
}

bool OvObject::invoke(const std::string& name, OvField& result, const std::vector<OvField>& arguments)
{
  const OvMethod* method = getMethod(name);
  return method != nullptr && method->invoke(this, result, arguments);
}

bool OvObject::invoke(const std::string& name, const std::vector<OvField>& arguments)
{
  const OvMethod* method = getMethod(name);
  return method != nullptr && method->invoke(this, arguments);
}

// ---------------------------------------------------------------------------------------
// Name and URL

const OvURL& OvObject::getURL() const
{
  return OvURL::null;
}

void OvObject::setURL(const OvURL& /*url*/) {}

bool OvObject::hasURLAttribute() const
{
  return false;
}

const std::string& OvObject::getName() const
{
  static const std::string sNoName;
  return sNoName;
}

void OvObject::setName(const std::string& /*name*/) {}

bool OvObject::hasNameAttribute() const
{
  return false;
}

// ---------------------------------------------------------------------------------------
// Components
//
// The list negotiates with each component (whether it accepts this owner, its owner link)
// and watches its modification signal, so that a component destroyed on its own leaves the
// list first.

namespace {

typedef OvSlot4<OvObject, const OvObject*, OvObjectModificationType, const std::string&, unsigned> OvComponentSlot;

} // namespace

bool OvObject::addComponent(OvComponent* component)
{
  if (component == nullptr)
    return false;
  // An object whose end is under way would never end a component it took: one offered on
  // each removal of its components would even keep destroy() from ending.
  if (OvDestroying::isDestroying(this) || OvObjectEndWatch::isEnding(this)) {
    OvException::create("OvObject::addComponent() : Can't add component, the object is being destroyed");
    return false;
  }
  if (!component->acceptAsOwner(this)) {
    OvException::create("OvObject::addComponent() : The component did not accept this object as a parent");
    return false;
  }
  const std::string name = component->getName();
  if (name.empty()) {
    OvException::create("OvObject::addComponent() : The component must have a name");
    return false;
  }
  if (getAttribute(name) != nullptr) {
    OvException::create("OvObject::addComponent() : Can't add component, there is an attribute with this name");
    return false;
  }
  if (getComponentByName(name) != nullptr) {
    OvException::create("OvObject::addComponent() : Can't add component, there is a component with this name");
    return false;
  }
  // A component taken over from another owner leaves that owner's list first, as a removal
  // there (its notices, its slot, no owner), and is then added as one without an owner: the
  // listeners of that removal may have renamed it or changed this list.
  OvObject* previous = component->editOwner();
  if (previous != nullptr && previous != this &&
      std::find(previous->componentList().begin(), previous->componentList().end(), component) !=
          previous->componentList().end()) {
    OvObjectEndWatch watch;
    const bool removed = previous->removeComponent(component, false);
    if (watch.hasEnded(component) || watch.hasEnded(this))
      return false;
    if (!removed || component->getOwner() != nullptr) {
      OvException::create("OvObject::addComponent() : Component disagrees to register to this OvObject");
      return false;
    }
    return addComponent(component);
  }
  if (!component->setOwner(this)) {
    OvException::create("OvObject::addComponent() : Component disagrees to register to this OvObject");
    return false;
  }
  component->editModifiedSignal().connect(OvComponentSlot(this, &OvObject::componentModifiedSlot));
  editComponentList().push_back(component);
  modifiedSignal(this, eComponentAdded, name, static_cast<unsigned>(componentList().size() - 1));
  return true;
}

const std::vector<OvComponent*>& OvObject::componentList() const
{
  static const std::vector<OvComponent*> cNoComponent;
  return mComponents != nullptr ? *mComponents : cNoComponent;
}

std::vector<OvComponent*>& OvObject::editComponentList()
{
  if (mComponents == nullptr)
    mComponents.reset(new std::vector<OvComponent*>);
  return *mComponents;
}

bool OvObject::removeComponent(OvComponent* component, bool destroy)
{
  if (component == nullptr)
    return false;
  auto it = std::find(componentList().begin(), componentList().end(), component);
  if (it == componentList().end())
    return false;
  const std::string name = component->getName();
  const unsigned index = static_cast<unsigned>(it - componentList().begin());
  // Listeners of the removal may end the component, or this object.
  const OvObjectEndWatch watch;
  modifiedSignal(this, eComponentRemoving, name, index);
  if (watch.hasEnded(this))
    return false;
  // A listener may have changed the list meanwhile.
  it = std::find(componentList().begin(), componentList().end(), component);
  if (it == componentList().end())
    return false;
  component->editModifiedSignal().disconnect(OvComponentSlot(this, &OvObject::componentModifiedSlot));
  editComponentList().erase(it);
  component->setOwner(nullptr);
  modifiedSignal(this, eComponentRemoved, name, index);
  // A component that a listener ended is not ended twice.
  if (destroy && !watch.hasEnded(component))
    component->destroy();
  return true;
}

bool OvObject::removeComponentByIndex(unsigned index, bool destroy)
{
  if (index >= componentList().size())
    return false;
  return removeComponent(componentList()[index], destroy);
}

bool OvObject::removeComponentByName(const std::string& name, bool destroy)
{
  OvComponent* component = getComponentByName(name);
  return component != nullptr && removeComponent(component, destroy);
}

OvComponent* OvObject::getComponent(unsigned index) const
{
  return index < componentList().size() ? componentList()[index] : nullptr;
}

OvComponent* OvObject::getComponentByName(const std::string& name) const
{
  for (OvComponent* component : componentList())
    if (component->getName() == name)
      return component;
  return nullptr;
}

bool OvObject::getComponentsByType(const OvType& type, std::vector<OvComponent*>& components) const
{
  for (OvComponent* component : componentList())
    if (component->getObjectType().isA(type))
      components.push_back(component);
  return !components.empty();
}

void OvObject::componentModifiedSlot(const OvObject* emitter, OvObjectModificationType type,
                                     const std::string& /*name*/, unsigned /*index*/)
{
  if (type != eObjectDestroyRequested && type != eObjectDestroyed)
    return;
  const auto it = std::find_if(componentList().begin(), componentList().end(),
                               [emitter](const OvComponent* component) { return component == emitter; });
  if (it == componentList().end())
    return;
  if (type == eObjectDestroyRequested) {
    removeComponent(*it, false);
    return;
  }
  // A component deleted without destroy() is already past its own parts: it cannot be
  // asked anything, only forgotten, so that the list never holds a dead component.
  editComponentList().erase(it);
}

// ---------------------------------------------------------------------------------------
// Stream hooks

void OvObject::postRead(OvStream& /*stream*/) {}

void OvObject::holdWhileRead(bool /*hold*/) const {}

void OvObject::attributeTypeMismatch(const std::string& name, const OvField& /*value*/, OvStream& /*stream*/)
{
  std::ostringstream text;
  text << "Attribute <" << name << "> of object <" << getName() << "> could not be set (type mismatch)";
  OvException::create(text.str());
}

void OvObject::attributeDoesNotExist(const std::string& name, const OvField& /*value*/)
{
  std::ostringstream text;
  text << "Attribute <" << name << "> of object <" << getName()
       << "> could not be set (attribute does not exist or is not compatible)";
  OvException::create(text.str());
}

void OvObject::attributeContainerDoesNotExist(const std::string& name)
{
  std::ostringstream text;
  text << "Attribute <" << name << "> of object <" << getName()
       << "> could not be set (attribute does not exist or is not compatible)";
  OvException::create(text.str());
}

void OvObject::attributeContainerValueRefused(const std::string& /*name*/, const OvField& /*value*/,
                                              OvStream& /*stream*/)
{
}

void OvObject::proxyAttributeDoesNotExist(const std::string& name)
{
  std::ostringstream text;
  text << "Proxy Attribute <" << name << "> of object <" << getName()
       << "> could not be set (attribute does not exist)";
  OvException::create(text.str());
}

OvObject::OvAttributeSavingMode OvObject::hasToSaveAttribute(const OvAttributeInterface* /*attribute*/,
                                                             const OvStream& /*stream*/) const
{
  return eSaveAttribute;
}

bool OvObject::hasToSaveAttributeValue(const OvAttributeInterface* /*attribute*/, OvField& /*value*/,
                                       const OvStream& /*stream*/) const
{
  return true;
}

bool OvObject::hasToSaveAttributeContainerValue(const OvAttributeContainer* /*attribute*/, OvField& /*value*/,
                                                const OvStream& /*stream*/) const
{
  return true;
}

OvStream& OvObject::write(OvStream& stream) const
{
  return stream;
}

OvStream& OvObject::read(OvStream& stream)
{
  return stream;
}

// ---------------------------------------------------------------------------------------
// Creation

namespace {

std::string unableToCreate(const char* operation, const std::string& typeName, const char* reason)
{
  return std::string(operation) + " :  Unable to create '" + typeName + "' object - " + reason;
}

// A parameter of a reflected class takes an object of that class or a subclass, or a null
// object; any other parameter takes exactly its own type.
bool isArgumentAccepted(const OvMethod& constructor, unsigned index, const OvField& argument)
{
  const OvType* parameterType = constructor.getParameterOvType(index);
  if (parameterType == nullptr)
    return argument.getRTTIType() == constructor.getParameterType(index);
  const OvType* argumentType = argument.getOvType();
  if (argumentType != nullptr && argumentType->isA(*parameterType))
    return true;
  bool isObject = false;
  return argument.toOvObject(&isObject) == nullptr && isObject;
}

} // namespace

OvObject* OvObject::create(const OvType& type)
{
  const OvType::OvObjectFactoryMethod factory = type.getObjectFactoryMethod();
  return factory != nullptr ? factory() : nullptr;
}

OvObject* OvObject::create(const OvType& type, std::vector<OvField> arguments)
{
  return internalCreate(type, arguments);
}

OvObject* OvObject::create(const char* typeName)
{
  return internalCreate(typeName);
}

OvObject* OvObject::create(const char* typeName, std::vector<OvField> arguments)
{
  const std::string name = typeName != nullptr ? typeName : "";
  const OvType* type = OvType::getType(name);
  if (type == nullptr) {
    OvException::create(unableToCreate("OvObject::create()", name, "Unknown type."));
    return nullptr;
  }
  return internalCreate(*type, arguments);
}

OvObject* OvObject::internalCreate(const OvType& type, const std::vector<OvField>& arguments)
{
  OvType::OvNamedMethodVector constructors;
  type.getConstructors(constructors);
  for (const OvType::OvNamedMethod& entry : constructors) {
    const OvMethod* constructor = entry.second;
    if (constructor == nullptr || constructor->getNbParameters() != arguments.size())
      continue;
    bool accepted = true;
    for (unsigned i = 0; accepted && i < arguments.size(); ++i)
      accepted = isArgumentAccepted(*constructor, i, arguments[i]);
    if (!accepted)
      continue;
    OvField result;
    if (constructor->invoke(nullptr, result, arguments))
      return result.toOvObject();
  }
  OvException::create(unableToCreate("OvObject::create()", type.getName(), "No matching constructor found."));
  return nullptr;
}

OvObject* OvObject::internalCreate(const char* typeName)
{
  const std::string name = typeName != nullptr ? typeName : "";
  const OvType* type = OvType::getType(name);
  if (type == nullptr) {
    OvException::create(unableToCreate("OvObject::internalCreate()", name, "Unknown type."));
    return nullptr;
  }
  return create(*type);
}

// ---------------------------------------------------------------------------------------
// Signals

// The modification signal is the root's and stays index 0; the signal rows of the class's
// type (the view) and its ancestors follow, the root-most type's first and each type's in row
// order. Without a view (the root's own operations, or a class whose type is not registered)
// the object has the modification signal alone.

namespace {

unsigned nbSignalRows(const OvType* view)
{
  unsigned count = 0;
  for (; view != nullptr; view = view->getParent())
    count += view->getNbSignals();
  return count;
}

// The row that names the signal, the most derived first; null when it is not one of them.
const OvSignalRow* findSignalRow(const OvType* view, const OvObject& object, const OvSignal& signal)
{
  for (; view != nullptr; view = view->getParent())
    for (unsigned i = 0; i < view->getNbSignals(); ++i) {
      const OvSignalRow* row = view->getSignalRow(i);
      if (row->find(object) == &signal)
        return row;
    }
  return nullptr;
}

} // namespace

unsigned OvObject::getNbSignals(bool inherited) const
{
  return getNbSignalsOf(nullptr, inherited);
}

OvSignal* OvObject::editSignal(const std::string& name)
{
  return editSignalOf(nullptr, name);
}

OvSignal* OvObject::editSignal(unsigned index)
{
  return editSignalOf(nullptr, index);
}

std::string OvObject::getSignalName(const OvSignal& signal)
{
  return getSignalNameOf(nullptr, signal);
}

unsigned OvObject::getSignalAccess(const OvSignal& signal) const
{
  return getSignalAccessOf(nullptr, signal);
}

unsigned OvObject::getNbSignalsOf(const OvType* view, bool inherited) const
{
  if (inherited)
    return 1 + nbSignalRows(view);
  // The own signals of the nearest class that has some.
  for (; view != nullptr; view = view->getParent())
    if (view->getNbSignals() != 0)
      return view->getNbSignals();
  return 1;
}

OvSignal* OvObject::editSignalOf(const OvType* view, const std::string& name)
{
  for (; view != nullptr; view = view->getParent())
    if (const OvSignalRow* row = view->getSignalRow(name))
      return row->edit(*this);
  return name == cModifiedSignalName ? &editModifiedSignal() : nullptr;
}

OvSignal* OvObject::editSignalOf(const OvType* view, unsigned index)
{
  const unsigned nbRows = nbSignalRows(view);
  // Without rows the index is not tested.
  if (index == 0 || nbRows == 0)
    return &editModifiedSignal();
  if (index > nbRows)
    return nullptr;
  // Rows numbered from the root: a type's first row follows all its ancestors' rows.
  unsigned below = 0;
  for (; view != nullptr; view = view->getParent()) {
    const unsigned own = view->getNbSignals();
    const unsigned first = 1 + nbRows - below - own;
    if (index >= first)
      return view->getSignalRow(index - first)->edit(*this);
    below += own;
  }
  return nullptr;
}

std::string OvObject::getSignalNameOf(const OvType* view, const OvSignal& signal) const
{
  if (const OvSignalRow* row = findSignalRow(view, *this, signal))
    return row->getName();
  return &signal == mModifiedSignal.get() ? std::string(cModifiedSignalName) : std::string();
}

unsigned OvObject::getSignalAccessOf(const OvType* view, const OvSignal& signal) const
{
  if (const OvSignalRow* row = findSignalRow(view, *this, signal))
    return row->getAccess();
  return &signal == mModifiedSignal.get() ? 0u : cNoSignalAccess;
}

const OvSignal* OvObject::getSignal(const std::string& name) const
{
  return const_cast<OvObject*>(this)->editSignal(name);
}

const OvSignal* OvObject::getSignal(unsigned index) const
{
  return const_cast<OvObject*>(this)->editSignal(index);
}

void OvObject::modifiedSignal(const OvObject* emitter, OvObjectModificationType type, const std::string& name,
                              unsigned index) const
{
  if (mModifiedSignal != nullptr)
    (*mModifiedSignal)(emitter, type, name, index);
}

OvObject::OvModifiedSignal& OvObject::editModifiedSignal()
{
  if (mModifiedSignal == nullptr)
    mModifiedSignal.reset(new OvModifiedSignal);
  return *mModifiedSignal;
}

const OvObject::OvModifiedSignal& OvObject::getModifiedSignal() const
{
  static const OvModifiedSignal cNoListener;
  return mModifiedSignal != nullptr ? *mModifiedSignal : cNoListener;
}

// ---------------------------------------------------------------------------------------
// Class registration

OV_ROOT_CLASS_DEFINITION(OvObject, "OvObject", 0)
{
  initializeExportsMethods();
}

namespace {

// The names of the published methods, in publishing order.
const char* const cExportedMethodNames[] = {
    "isA",
    "getTypeName",
    "setAttributeValue",
    "getAllAttributeNames",
    "setAttributeContainerValue",
    "addAttributeContainerValue",
    "getAttributeContainerNbValues",
    "getAttributeValue",
    "getAttributeContainerValue",
    "removeAttributeContainerValue",
    "getNbComponents",
    "addComponent",
    "removeComponent",
    "removeComponentByIndex",
    "removeComponentByName",
    "getComponent",
    "getComponentByName",
};

} // namespace

void OvObject::initializeExportsMethods()
{
  OvType& type = *msType;
  type.pushMethod(
      "isA", createMemberMethod<OvObject>(static_cast<bool (OvObject::*)(const std::string&) const>(&OvObject::isA)));
  type.pushMethod("getTypeName", createMemberMethod<OvObject>(&OvObject::getTypeName));
  type.pushMethod("setAttributeValue", createMemberMethod<OvObject>(&OvObject::publishedSetAttributeValue));
  type.pushMethod("getAllAttributeNames", createMemberMethod<OvObject>(&OvObject::getAllAttributeNames));
  type.pushMethod("setAttributeContainerValue",
                  createMemberMethod<OvObject>(&OvObject::publishedSetAttributeContainerValue));
  type.pushMethod("addAttributeContainerValue",
                  createMemberMethod<OvObject>(&OvObject::publishedAddAttributeContainerValue));
  type.pushMethod("getAttributeContainerNbValues",
                  createMemberMethod<OvObject>(static_cast<unsigned (OvObject::*)(const std::string&) const>(
                      &OvObject::getAttributeContainerNbValues)));
  type.pushMethod("getAttributeValue",
                  createMemberMethod<OvObject>(
                      static_cast<OvField (OvObject::*)(const std::string&) const>(&OvObject::getAttributeValue)));
  type.pushMethod("getAttributeContainerValue",
                  createMemberMethod<OvObject>(static_cast<OvField (OvObject::*)(const std::string&, unsigned) const>(
                      &OvObject::getAttributeContainerValue)));
  type.pushMethod("removeAttributeContainerValue",
                  createMemberMethod<OvObject>(&OvObject::publishedRemoveAttributeContainerValue));
  type.pushMethod("getNbComponents", createMemberMethod<OvObject>(&OvObject::getNbComponents));
  type.pushMethod("addComponent", createMemberMethod<OvObject>(&OvObject::addComponent));
  type.pushMethod("removeComponent", createMemberMethod<OvObject>(&OvObject::removeComponent));
  type.pushMethod("removeComponentByIndex", createMemberMethod<OvObject>(&OvObject::removeComponentByIndex));
  type.pushMethod("removeComponentByName", createMemberMethod<OvObject>(&OvObject::removeComponentByName));
  type.pushMethod("getComponent", createMemberMethod<OvObject>(&OvObject::getComponent));
  type.pushMethod("getComponentByName", createMemberMethod<OvObject>(&OvObject::getComponentByName));
}

void OvObject::finalizeExportsMethods()
{
  for (const char* name : cExportedMethodNames)
    msType->popMethod(name);
}
