#pragma once

#include "OvFoundationExport.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "ObjectPackage/OvSignal4.h"
#include "ObjectPackage/OvType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace OvFoundation {

class OvAttributeContainer;
class OvAttributeInterface;
class OvComponent;
class OvField;
class OvMethod;
class OvObjectDestroyerTask;
class OvSignal;
class OvStream;
class OvURL;

// The root of every reflected engine object. It gives each object its run-time type,
// attribute access and method calls by name, a list of named components, one modification
// signal that announces every change of the object, the hooks through which the object
// streams save and load it, and two ways to end it: destroy() now, destroyLater() on the
// next pass of the main task loop.
//
// The root itself has no name and no URL; subclasses that have one override the name and
// URL operations. Objects belong to the main thread; nothing here is locked.
class OV_FOUNDATION_API OvObject : public OvHasSlots
{
public:
  typedef OvSignal4<const OvObject*, OvObjectModificationType, const std::string&, unsigned> OvModifiedSignal;
  typedef OvType::OvNamedAttribute OvNamedAttribute;
  typedef OvType::OvNamedAttributeVector OvNamedAttributeVector;
  typedef OvType::OvNamedMethodVector OvNamedMethodVector;

  // What the object streams do with one attribute; the streams give 1 and 2 their meaning.
  enum OvAttributeSavingMode : int32_t
  {
    eSaveAttribute = 0,
    eSaveProxyLinkOnly = 1,
    eSaveAskEachValue = 2
  };

  // Ends the object: announces the request, removes and destroys the components in list
  // order, then deletes the object.
  virtual void destroy();

  const std::string& getTypeName() const;
  bool isA(const OvType& type) const;
  bool isA(const std::string& typeName) const;

  // ---- Attributes by name. A missing attribute gives false (or the value named) silently.
  virtual const OvAttributeInterface* getAttribute(const std::string& name) const;
  OvAttributeInterface* editAttribute(const std::string& name) const;
  // Copies every attribute that has a namesake here.
  virtual void copyAllAttributes(const OvObject& source);
  virtual void getAllAttributes(OvNamedAttributeVector& attributes, bool inherited) const;
  OvNamedAttributeVector getAllAttributes(bool inherited) const;
  std::vector<std::string> getAllAttributeNames(bool inherited) const;

  bool getAttributeValue(const std::string& name, OvField& value) const;
  // A field holding the integer 0 on failure, never an empty field.
  OvField getAttributeValue(const std::string& name) const;
  bool setAttributeValue(const std::string& name, const OvField& value);
  bool editAttributeValue(const std::string& name, OvField& value);
  bool getAttributeContainerNbValues(const std::string& name, unsigned& count) const;
  // All bits set on failure.
  unsigned getAttributeContainerNbValues(const std::string& name) const;
  // On a class container, get, set, edit and remove fail for an index not below the count
  // without calling the class; add takes any index (the class's adder places it).
  bool getAttributeContainerValue(const std::string& name, OvField& value, unsigned index) const;
  OvField getAttributeContainerValue(const std::string& name, unsigned index) const;
  bool setAttributeContainerValue(const std::string& name, const OvField& value, unsigned index);
  bool addAttributeContainerValue(const std::string& name, const OvField& value, unsigned index);
  bool editAttributeContainerValue(const std::string& name, OvField& value, unsigned index);
  bool removeAttributeContainerValue(const std::string& name, OvField& value, unsigned index, bool flag);
  // The removed element, a field holding the integer 0 on failure.
  OvField removeAttributeContainerValue(const std::string& name, unsigned index);
  // Takes the value of every source attribute with a compatible namesake here; false when
  // one was incompatible or a step failed, the others being copied all the same.
  bool setCommonAttributes(const OvObject* source);

  // ---- Methods by name. A missing method gives false.
  OvMethod* getMethod(const std::string& name) const;
  void getAllMethods(OvNamedMethodVector& methods, bool inherited) const;
  bool invoke(const std::string& name, OvField& result);
  bool invoke(const std::string& name, OvField& result, const std::vector<OvField>& arguments);
  bool invoke(const std::string& name, const std::vector<OvField>& arguments);

  // ---- Name and URL: none at this level.
  virtual const OvURL& getURL() const;
  virtual void setURL(const OvURL& url);
  virtual bool hasURLAttribute() const;
  virtual const std::string& getName() const;
  virtual void setName(const std::string& name);
  virtual bool hasNameAttribute() const;

  // ---- Components, in insertion order.
  // Refused with a report, the caller keeping the component, when the component or this
  // object says no, when the name is empty or taken, and while this object's end is under way.
  virtual bool addComponent(OvComponent* component);
  virtual bool removeComponent(OvComponent* component, bool destroy);
  bool removeComponentByIndex(unsigned index, bool destroy);
  bool removeComponentByName(const std::string& name, bool destroy);
  OvComponent* getComponent(unsigned index) const;
  OvComponent* getComponentByName(const std::string& name) const;
  unsigned getNbComponents() const { return mComponents != nullptr ? static_cast<unsigned>(mComponents->size()) : 0u; }
  // Appends; true when `components` is not empty afterwards.
  bool getComponentsByType(const OvType& type, std::vector<OvComponent*>& components) const;

  // ---- Hooks of the object streams.
  virtual void postRead(OvStream& stream);
  // Called by the streams with true before an object's body is read and with false after.
  // An object whose lifetime its holders share through references keeps one of its own
  // meanwhile: a record inside its body that refers to it and is then dropped (one of the
  // wrong type, say) must not end it half read. The default does nothing.
  virtual void holdWhileRead(bool hold) const;
  virtual void attributeTypeMismatch(const std::string& name, const OvField& value, OvStream& stream);
  virtual void attributeDoesNotExist(const std::string& name, const OvField& value);
  virtual void attributeContainerDoesNotExist(const std::string& name);
  // Each value read for a container attribute that does not exist, after the report above:
  // an object made for the value belongs to no one, and a class whose values can be objects
  // ends it here. The default does nothing.
  virtual void attributeContainerValueRefused(const std::string& name, const OvField& value, OvStream& stream);
  virtual void proxyAttributeDoesNotExist(const std::string& name);
  virtual OvAttributeSavingMode hasToSaveAttribute(const OvAttributeInterface* attribute, const OvStream& stream) const;
  virtual bool hasToSaveAttributeValue(const OvAttributeInterface* attribute, OvField& value,
                                       const OvStream& stream) const;
  virtual bool hasToSaveAttributeContainerValue(const OvAttributeContainer* attribute, OvField& value,
                                                const OvStream& stream) const;
  OvStream& readWrapper(OvStream& stream) { return read(stream); }
  OvStream& writeWrapper(OvStream& stream) const { return write(stream); }

  // ---- Signals. Index 0 and the name "modifiedSignal" stay the modification signal in
  // every subclass. A class publishes its own as rows of its registration block
  // (OvClassRegistration::signal), numbered after the inherited ones, and declares
  // OV_CLASS_SIGNALS(Class), which overrides these five to read its type's rows; at this level
  // the modification signal is the only one.
  // The number of signals with the inherited ones, or without: the rows of the nearest
  // class that has some (1, the modification signal, when none has).
  virtual unsigned getNbSignals(bool inherited) const;
  // The most derived class's row of that name first; null for an unknown name.
  virtual OvSignal* editSignal(const std::string& name);
  // Null past the last signal; without rows index 0 is the only index and the index is not
  // tested.
  virtual OvSignal* editSignal(unsigned index);
  // The empty string for a signal of no row of the object.
  virtual std::string getSignalName(const OvSignal& signal);
  // The row's access value; 0 for the modification signal, all bits set for a signal of no
  // row of the object.
  virtual unsigned getSignalAccess(const OvSignal& signal) const;
  const OvSignal* getSignal(const std::string& name) const;
  const OvSignal* getSignal(unsigned index) const;

  // Announces a change; subclasses call it from their setters.
  void modifiedSignal(const OvObject* emitter, OvObjectModificationType type, const std::string& name,
                      unsigned index) const;
  // Made when first asked for, and kept until the object ends.
  OvModifiedSignal& editModifiedSignal();
  // An empty signal shared by every object that was never asked for its own.
  const OvModifiedSignal& getModifiedSignal() const;

  // Queues the object for the destroyer task, once, as a guarded reference.
  void destroyLater();

  // ---- Creation. Every result is a new object owned by the caller, or null.
  // The type's factory; null, without a report, for a type that has none.
  static OvObject* create(const OvType& type);
  // The first of the type's own constructors, in push order, whose parameters take the
  // arguments and whose call succeeds.
  static OvObject* create(const OvType& type, std::vector<OvField> arguments);
  static OvObject* create(const char* typeName);
  static OvObject* create(const char* typeName, std::vector<OvField> arguments);

  // ---- Default stream hooks of every root type. They write and read the object header
  // ("name", "url", "export"); the body is the object's own write and read.
  static bool writeObject(OvStream& stream, const OvObject* object);
  // The class comes from the stream, never from `type`.
  static OvObject* createObject(OvStream& stream, const OvType* type);
  static bool readObject(OvStream& stream, OvObject& object);

  // Leaves the target's components, signal and links as they are.
  OvObject& operator=(const OvObject& other);

  OV_ROOT_CLASS_REGISTRATION(OvObject)
  static OvObjectDestroyerTask* msObjectDestroyerTask;

protected:
  // The signal operations over the rows of `view` (a class's type) and its ancestors; a null
  // view has none. OV_CLASS_SIGNALS calls them with the class's type.
  unsigned getNbSignalsOf(const OvType* view, bool inherited) const;
  OvSignal* editSignalOf(const OvType* view, const std::string& name);
  OvSignal* editSignalOf(const OvType* view, unsigned index);
  std::string getSignalNameOf(const OvType* view, const OvSignal& signal) const;
  unsigned getSignalAccessOf(const OvType* view, const OvSignal& signal) const;

  OvObject();
  // Nothing of the source: no components, no connections.
  OvObject(const OvObject& other);
  // Announces eObjectDestroyed; the components are neither detached nor destroyed.
  ~OvObject() override;

  virtual OvStream& write(OvStream& stream) const;
  virtual OvStream& read(OvStream& stream);

  // Connected to each component's modification signal: a component destroyed on its own
  // leaves the list first.
  void componentModifiedSlot(const OvObject* emitter, OvObjectModificationType type, const std::string& name,
                             unsigned index);

  static void initializeExportsMethods();
  static void finalizeExportsMethods();

private:
  // What the published "setAttributeValue", "setAttributeContainerValue",
  // "addAttributeContainerValue" and "removeAttributeContainerValue" call: the calls above,
  // except that an attribute that is read-only is refused with a report and keeps its value.
  // A dynamic attribute takes any value from C++ (the object streams rely on that); a script
  // or another caller by name may not change it.
  bool publishedSetAttributeValue(const std::string& name, const OvField& value);
  bool publishedSetAttributeContainerValue(const std::string& name, const OvField& value, unsigned index);
  bool publishedAddAttributeContainerValue(const std::string& name, const OvField& value, unsigned index);
  OvField publishedRemoveAttributeContainerValue(const std::string& name, unsigned index);

  static OvObject* internalCreate(const OvType& type, const std::vector<OvField>& arguments);
  static OvObject* internalCreate(const char* typeName);

  // The list, empty when missing; made by the first component added and kept until the object
  // ends (a listener's walk may hold places in it).
  const std::vector<OvComponent*>& componentList() const;
  std::vector<OvComponent*>& editComponentList();

  // Made on first need: most objects never hold a component.
  std::unique_ptr<std::vector<OvComponent*>> mComponents;
  // Made on first need (a connection, a lookup of the signal): most objects never have a
  // listener, and announcing a change to nobody then costs one test. Emitting is part of
  // every const operation that announces a change.
  std::unique_ptr<OvModifiedSignal> mModifiedSignal;
};

} // namespace OvFoundation
