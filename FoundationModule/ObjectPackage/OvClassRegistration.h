#pragma once

#include "ObjectPackage/OvAccessMode.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvClassRegistrationBase.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvMethodInvoker.h"
#include "ObjectPackage/OvSignal.h"
#include "ObjectPackage/OvSignalRow.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/OvAssert.h"
#include "OvFoundationExport.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The registration block of every reflected class: its run-time type, the functions that
// build and release it, and the builder its rows use to describe constructors, enumerations,
// methods, attributes and signals.
//
// A class declares the block once in its body and defines it once in its source:
//
//   class OvThing : public OvFoundation::OvObject
//   {
//     OV_CLASS_REGISTRATION(OvThing)
//     OV_CLASS_SIGNALS(OvThing) // for the signal row below
//     ...
//   };
//
//   OV_CLASS_DEFINITION(OvThing, "OvThing", OvFoundation::OvObject, 0)
//   {
//     block.setFactory();
//     block.method("getSize", &OvThing::getSize);
//     block.signal("sizeChanged", &OvThing::mSizeChanged, OvFoundation::eAccessReadWrite);
//   }
//
// The definition makes msType, initializeType (nothing once the type exists; the parent's
// type first, then this one through the builder, then the rows), finalizeType (the type's
// release) and initializeClass/finalizeClass, which are the type's. A class with class-level
// state uses OV_CLASS_TYPE_DEFINITION instead and writes initializeClass/finalizeClass itself:
// they begin with `if (!enterClassState()) return;` and `if (!leaveClassState()) return;`,
// call initializeType/finalizeType and add their state. OV_CLASS_TEMPLATE_DEFINITION is the
// form of a class template, in the source that instantiates it.
//
// Every callable is bound through a pointer to the real member or function, so a row whose
// member does not exist (or does not fit the overload named) fails to compile; attributes
// take the records the same builder returned for their methods, never a look-up by name.
// Registration runs on the thread that starts the libraries, without locks.

// The part of the block common to every form; leaves the access at public. msType is null
// until initializeType has run and again after finalizeType.
#define OV_CLASS_REGISTRATION_MEMBERS(Class)                                                                           \
public:                                                                                                                \
  static void initializeClass();                                                                                       \
  static void finalizeClass();                                                                                         \
  static OvFoundation::OvType* msType;                                                                                 \
  /* The type alone, without class-level state; a derived class's type registers its parent's. */                      \
  static void initializeType();                                                                                        \
  static void finalizeType();                                                                                          \
                                                                                                                       \
private:                                                                                                               \
  friend class OvFoundation::OvClassRegistration<Class>;                                                               \
  /* The class's own rows, run by initializeType on the type just made. This and the flag below */                     \
  /* are used by the class's own definition alone: no library exports them. */                                         \
  OV_FOUNDATION_NO_EXPORT static void registerRows(OvFoundation::OvClassRegistration<Class>& block);                   \
  /* True for the first initializeClass since the start (the last finalizeClass): the class */                         \
  /* then sets up its class-level state. */                                                                            \
  static bool enterClassState()                                                                                        \
  {                                                                                                                    \
    if (msIsClassInitialized)                                                                                          \
      return false;                                                                                                    \
    msIsClassInitialized = true;                                                                                       \
    return true;                                                                                                       \
  }                                                                                                                    \
  /* True for the first finalizeClass after an initializeClass: the class then ends its state. */                      \
  static bool leaveClassState()                                                                                        \
  {                                                                                                                    \
    if (!msIsClassInitialized)                                                                                         \
      return false;                                                                                                    \
    msIsClassInitialized = false;                                                                                      \
    return true;                                                                                                       \
  }                                                                                                                    \
  OV_FOUNDATION_NO_EXPORT static bool msIsClassInitialized;                                                            \
                                                                                                                       \
public:

// The type's accessors of the forms below: getType is valid while the type is registered.
#define OV_CLASS_TYPE_ACCESSORS(Class)                                                                                 \
public:                                                                                                                \
  static const OvFoundation::OvType& getType()                                                                         \
  {                                                                                                                    \
    return *msType;                                                                                                    \
  }                                                                                                                    \
  OV_CLASS_REGISTRATION_MEMBERS(Class)

// The block of a class below a reflected base (getObjectType overrides the base's).
#define OV_CLASS_REGISTRATION(Class)                                                                                   \
public:                                                                                                                \
  const OvFoundation::OvType& getObjectType() const override                                                           \
  {                                                                                                                    \
    return *msType;                                                                                                    \
  }                                                                                                                    \
  OV_CLASS_TYPE_ACCESSORS(Class)

// The block of a root of the reflected classes (getObjectType is introduced here).
#define OV_ROOT_CLASS_REGISTRATION(Class)                                                                              \
public:                                                                                                                \
  virtual const OvFoundation::OvType& getObjectType() const                                                            \
  {                                                                                                                    \
    return *msType;                                                                                                    \
  }                                                                                                                    \
  OV_CLASS_TYPE_ACCESSORS(Class)

// The block of a class whose instances are no reflected objects (a registry published
// through its type): no getObjectType.
#define OV_CLASS_REGISTRATION_WITHOUT_OBJECTS(Class) OV_CLASS_TYPE_ACCESSORS(Class)

// The block of a class whose objects may exist before its type: until the type is
// registered, getObjectType answers the reflected base's.
#define OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(Class, Base)                                                          \
public:                                                                                                                \
  const OvFoundation::OvType& getObjectType() const override                                                           \
  {                                                                                                                    \
    return msType != nullptr ? *msType : Base::getObjectType();                                                        \
  }                                                                                                                    \
  OV_CLASS_TYPE_ACCESSORS(Class)

// The block of a class that the library start does not register: getType (and so
// getObjectType) registers the type on first use.
#define OV_CLASS_REGISTRATION_ON_DEMAND(Class)                                                                         \
public:                                                                                                                \
  const OvFoundation::OvType& getObjectType() const override                                                           \
  {                                                                                                                    \
    return getType();                                                                                                  \
  }                                                                                                                    \
  static const OvFoundation::OvType& getType()                                                                         \
  {                                                                                                                    \
    initializeType();                                                                                                  \
    return *msType;                                                                                                    \
  }                                                                                                                    \
  OV_CLASS_REGISTRATION_MEMBERS(Class)

// The signal operations of a class whose block has signal rows (OvClassRegistration::signal):
// declared once in the class body beside the block, they answer from the rows of the class's
// type and its ancestors, so that a class without the line cannot take signal rows. Leaves the
// access at public.
#define OV_CLASS_SIGNALS(Class)                                                                                        \
public:                                                                                                                \
  typedef Class OvSignalRowsClass;                                                                                     \
  unsigned getNbSignals(bool inherited) const override                                                                 \
  {                                                                                                                    \
    return getNbSignalsOf(Class::msType, inherited);                                                                   \
  }                                                                                                                    \
  OvFoundation::OvSignal* editSignal(const std::string& name) override                                                 \
  {                                                                                                                    \
    return editSignalOf(Class::msType, name);                                                                          \
  }                                                                                                                    \
  OvFoundation::OvSignal* editSignal(unsigned index) override                                                          \
  {                                                                                                                    \
    return editSignalOf(Class::msType, index);                                                                         \
  }                                                                                                                    \
  std::string getSignalName(const OvFoundation::OvSignal& signal) override                                             \
  {                                                                                                                    \
    return getSignalNameOf(Class::msType, signal);                                                                     \
  }                                                                                                                    \
  unsigned getSignalAccess(const OvFoundation::OvSignal& signal) const override                                        \
  {                                                                                                                    \
    return getSignalAccessOf(Class::msType, signal);                                                                   \
  }

// The parenthesised argument without its parentheses.
#define OV_CLASS_UNWRAP(...) __VA_ARGS__

// The block's storage, finalizeType and initializeType, which the forms below complete.
// `Prefix` is () or the parenthesised template head, `Self` the parenthesised class as a
// definition names it.
#define OV_CLASS_DEFINITION_COMMON(Prefix, Self, Name, Parent, Version)                                                \
  OV_CLASS_UNWRAP Prefix OvFoundation::OvType* OV_CLASS_UNWRAP Self::msType = nullptr;                                 \
  OV_CLASS_UNWRAP Prefix bool OV_CLASS_UNWRAP Self::msIsClassInitialized = false;                                      \
  OV_CLASS_UNWRAP Prefix void OV_CLASS_UNWRAP Self::finalizeType()                                                     \
  {                                                                                                                    \
    OvFoundation::OvClassRegistration<OV_CLASS_UNWRAP Self>::release(msType);                                          \
  }                                                                                                                    \
  OV_CLASS_UNWRAP Prefix OV_START_ONLY void OV_CLASS_UNWRAP Self::initializeType()                                     \
  {                                                                                                                    \
    if (msType != nullptr)                                                                                             \
      return;                                                                                                          \
    Parent::initializeType();                                                                                          \
    OvFoundation::OvClassRegistration<OV_CLASS_UNWRAP Self> block(msType, Name, Parent::msType, Version);              \
    registerRows(block);                                                                                               \
  }

// initializeClass and finalizeClass of a class without class-level state: the type's.
#define OV_CLASS_TYPE_ONLY_COMMON(Prefix, Self)                                                                        \
  OV_CLASS_UNWRAP Prefix OV_START_ONLY void OV_CLASS_UNWRAP Self::initializeClass()                                    \
  {                                                                                                                    \
    initializeType();                                                                                                  \
  }                                                                                                                    \
  OV_CLASS_UNWRAP Prefix void OV_CLASS_UNWRAP Self::finalizeClass()                                                    \
  {                                                                                                                    \
    finalizeType();                                                                                                    \
  }

// The head of the row function; its body follows the definition.
#define OV_CLASS_ROWS_HEAD(Prefix, Self)                                                                               \
  OV_CLASS_UNWRAP Prefix OV_START_ONLY void OV_CLASS_UNWRAP Self::registerRows(                                        \
      [[maybe_unused]] OvFoundation::OvClassRegistration<OV_CLASS_UNWRAP Self>& block)

// The whole block of a class without class-level state; the rows follow as the body of
// registerRows, whose builder is `block`. Name is the registered name, Parent the reflected
// base whose type is the parent, Version the class version the streams write.
#define OV_CLASS_DEFINITION(Class, Name, Parent, Version)                                                              \
  OV_CLASS_DEFINITION_COMMON((), (Class), Name, Parent, Version)                                                       \
  OV_CLASS_TYPE_ONLY_COMMON((), (Class))                                                                               \
  OV_CLASS_ROWS_HEAD((), (Class))

// The block of a class with class-level state, without initializeClass and finalizeClass.
#define OV_CLASS_TYPE_DEFINITION(Class, Name, Parent, Version)                                                         \
  OV_CLASS_DEFINITION_COMMON((), (Class), Name, Parent, Version)                                                       \
  OV_CLASS_ROWS_HEAD((), (Class))

// The block of a class template for every instance the source instantiates: Parameters is
// the parenthesised parameter list, Self the parenthesised instance ((class E), (OvThing<E>));
// Name may depend on the parameters.
#define OV_CLASS_TEMPLATE_DEFINITION(Parameters, Self, Name, Parent, Version)                                          \
  OV_CLASS_DEFINITION_COMMON((template <OV_CLASS_UNWRAP Parameters>), Self, Name, Parent, Version)                     \
  OV_CLASS_TYPE_ONLY_COMMON((template <OV_CLASS_UNWRAP Parameters>), Self)                                             \
  OV_CLASS_ROWS_HEAD((template <OV_CLASS_UNWRAP Parameters>), Self)

// The block of a root class: no parent type; the type registry is started first. The class
// writes initializeClass and finalizeClass itself, as a class with class-level state does.
#define OV_ROOT_CLASS_DEFINITION(Class, Name, Version)                                                                 \
  OvFoundation::OvType* Class::msType = nullptr;                                                                       \
  bool Class::msIsClassInitialized = false;                                                                            \
  void Class::finalizeType()                                                                                           \
  {                                                                                                                    \
    OvFoundation::OvClassRegistration<Class>::release(msType);                                                         \
  }                                                                                                                    \
  OV_START_ONLY void Class::initializeType()                                                                           \
  {                                                                                                                    \
    if (msType != nullptr)                                                                                             \
      return;                                                                                                          \
    OvFoundation::OvType::initializeClass();                                                                           \
    OvFoundation::OvClassRegistration<Class> block(msType, Name, Version);                                             \
    registerRows(block);                                                                                               \
  }                                                                                                                    \
  OV_CLASS_ROWS_HEAD((), (Class))

namespace OvFoundation {

template <class C> class OvClassRegistration;

// The record of a setter that does not take every argument it converts: `accepts` is asked
// with the converted arguments first, and when it answers false the member is not called
// and the call reports false. Its signature is the member's (no result).
template <class C, class... A> class OvGuardedMemberMethod : public OvFoundation::OvMethod
{
public:
  typedef void (C::*OvFunction)(A...);
  typedef bool (*OvAccepts)(const C&, A...);
  typedef OvFoundation::OvMethodSignature<void, A...> OvSignature;

  OvGuardedMemberMethod(OvFunction function, OvAccepts accepts)
    : OvMethod(OvFoundation::methodKind<OvSignature, &OvGuardedMemberMethod::invoker>())
    , mFunction(function)
    , mAccepts(accepts)
  {
    static_assert(std::is_trivially_destructible<OvGuardedMemberMethod>::value,
                  "a descriptor is freed through OvMethod, without a destructor of its own");
  }

private:
  static bool invoker(const OvMethod* method, OvFoundation::OvObject* object, OvFoundation::OvField& result,
                      const std::vector<OvFoundation::OvField>& arguments)
  {
    C* target = object != nullptr ? dynamic_cast<C*>(object) : nullptr;
    const OvGuardedMemberMethod& self = *static_cast<const OvGuardedMemberMethod*>(method);
    if (target == nullptr)
      return false;
    bool accepted = false;
    const bool converted = OvSignature::call(
        [target, &self, &accepted](auto&&... values) {
          accepted = self.mAccepts(*target, values...);
          if (accepted)
            (target->*self.mFunction)(std::forward<decltype(values)>(values)...);
        },
        result, arguments, OvFoundation::OvVoidResult::eKeepsResult);
    return converted && accepted;
  }

  OvFunction mFunction;
  OvAccepts mAccepts;
};

// The record of a row whose declared types are not the member's own (a pointer where the
// member answers a reference, a const member that answers a pointer to edit): `function` is
// called with the target object, which must be a C, and the converted arguments. Its
// signature is R(A...). O is C or const C.
template <class C, class O, class R, class... A> class OvAdaptedMemberMethod : public OvFoundation::OvMethod
{
public:
  typedef R (*OvFunction)(O&, A...);
  typedef OvFoundation::OvMethodSignature<R, A...> OvSignature;

  explicit OvAdaptedMemberMethod(OvFunction function)
    : OvMethod(OvFoundation::methodKind<OvSignature, &OvAdaptedMemberMethod::invoker>())
    , mFunction(function)
  {
    static_assert(std::is_trivially_destructible<OvAdaptedMemberMethod>::value,
                  "a descriptor is freed through OvMethod, without a destructor of its own");
  }

private:
  static bool invoker(const OvMethod* method, OvFoundation::OvObject* object, OvFoundation::OvField& result,
                      const std::vector<OvFoundation::OvField>& arguments)
  {
    C* target = object != nullptr ? dynamic_cast<C*>(object) : nullptr;
    if (target == nullptr)
      return false;
    const OvFunction function = static_cast<const OvAdaptedMemberMethod*>(method)->mFunction;
    return OvSignature::call([target, function](A... values) -> R { return function(*target, values...); }, result,
                             arguments, OvFoundation::OvVoidResult::eKeepsResult);
  }

  OvFunction mFunction;
};

// An adapted row (see OvAdaptedMemberMethod) whose call is refused when `accepts` turns
// its arguments down (an index past a fixed size): the call fails, `function` is not called
// and the result field keeps what it held.
template <class C, class O, class R, class... A> class OvGuardedAdaptedMethod : public OvFoundation::OvMethod
{
public:
  typedef R (*OvFunction)(O&, A...);
  typedef bool (*OvAccepts)(const C&, A...);
  typedef OvFoundation::OvMethodSignature<R, A...> OvSignature;

  OvGuardedAdaptedMethod(OvFunction function, OvAccepts accepts)
    : OvMethod(OvFoundation::methodKind<OvSignature, &OvGuardedAdaptedMethod::invoker>())
    , mFunction(function)
    , mAccepts(accepts)
  {
    static_assert(std::is_trivially_destructible<OvGuardedAdaptedMethod>::value,
                  "a descriptor is freed through OvMethod, without a destructor of its own");
  }

private:
  static bool invoker(const OvMethod* method, OvFoundation::OvObject* object, OvFoundation::OvField& result,
                      const std::vector<OvFoundation::OvField>& arguments)
  {
    C* target = object != nullptr ? dynamic_cast<C*>(object) : nullptr;
    if (target == nullptr)
      return false;
    const OvGuardedAdaptedMethod& self = *static_cast<const OvGuardedAdaptedMethod*>(method);
    // The arguments are judged first, without touching the result.
    bool accepted = false;
    OvFoundation::OvField unused;
    const bool converted = OvFoundation::OvMethodSignature<void, A...>::call(
        [target, &self, &accepted](A... values) { accepted = self.mAccepts(*target, values...); }, unused, arguments,
        OvFoundation::OvVoidResult::eKeepsResult);
    if (!converted || !accepted)
      return false;
    return OvSignature::call([target, &self](A... values) -> R { return self.mFunction(*target, values...); }, result,
                             arguments, OvFoundation::OvVoidResult::eKeepsResult);
  }

  OvFunction mFunction;
  OvAccepts mAccepts;
};

// The row of a signal held by every object of C, as the member `member` (C's or a base's).
template <class C, class S> class OvMemberSignalRow : public OvFoundation::OvSignalRow
{
public:
  OvMemberSignalRow(const char* name, uint32_t access, S C::*member)
    : OvSignalRow(name, access)
    , mMember(member)
  {
  }

  OvFoundation::OvSignal* edit(OvFoundation::OvObject& object) const override
  {
    C* target = dynamic_cast<C*>(&object);
    return target != nullptr ? &(target->*mMember) : nullptr;
  }

  const OvFoundation::OvSignal* find(const OvFoundation::OvObject& object) const override
  {
    const C* target = dynamic_cast<const C*>(&object);
    return target != nullptr ? &(target->*mMember) : nullptr;
  }

private:
  S C::*mMember;
};

// The row of one signal that every object of the class shares (a static member).
class OvSharedSignalRow : public OvFoundation::OvSignalRow
{
public:
  OvSharedSignalRow(const char* name, uint32_t access, OvFoundation::OvSignal& signal)
    : OvSignalRow(name, access)
    , mSignal(signal)
  {
  }

  OvFoundation::OvSignal* edit(OvFoundation::OvObject& /*object*/) const override { return &mSignal; }
  const OvFoundation::OvSignal* find(const OvFoundation::OvObject& /*object*/) const override { return &mSignal; }

private:
  OvFoundation::OvSignal& mSignal;
};

// Describes the class C to its run-time type. Made on the stack inside C::initializeType. What
// does not depend on C is OvClassRegistrationBase's.
template <class C> class OvClassRegistration : public OvClassRegistrationBase
{
public:
  typedef OvFoundation::OvMethod OvMethod;
  typedef OvFoundation::OvVoidResult OvVoidResult;

  // Creates C's type in `slot`, which must be null (initializeType returns before when it
  // is not). The parent must be registered already: the caller registers its base first.
  OV_START_ONLY OvClassRegistration(OvFoundation::OvType*& slot, const char* name, const OvFoundation::OvType* parent,
                                    uint8_t version)
    : OvClassRegistrationBase(slot, name, parent, version)
  {
  }

  // Creates the type of a root class, which has no parent, in `slot`, which must be null.
  OV_START_ONLY OvClassRegistration(OvFoundation::OvType*& slot, const char* name, uint8_t version)
    : OvClassRegistrationBase(slot, name, version)
  {
  }

  // Deletes the type with every record, attribute and enumeration it owns; its name leaves
  // the registry. Nothing happens for an unregistered class.
  static void release(OvFoundation::OvType*& slot)
  {
    delete slot;
    slot = nullptr;
  }

  // The object factory: a new C from its default constructor.
  static OvFoundation::OvObject* factory() { return new C; }
  // A new C from the given arguments; bound as a constructor record.
  template <class... A> static C* internalCreate(A... arguments) { return new C(std::forward<A>(arguments)...); }

  using OvClassRegistrationBase::setFactory;
  OV_START_ONLY void setFactory() { mType.setObjectFactoryMethod(&OvClassRegistration::factory); }

  // A constructor under the class's registered name, bound to `new C(A...)`; A are the
  // parameter types as the constructor declares them (`const OvColor&`).
  template <class... A> OV_START_ONLY void constructor()
  {
    mType.pushConstructor(mType.getName(), OvFoundation::createStaticMethod<OvVoidResult::eKeepsResult>(
                                               &OvClassRegistration::template internalCreate<A...>));
  }

  // A public creation function registered as a constructor under `name` ("create").
  template <class R, class... A> OV_START_ONLY void constructor(const char* name, R (*function)(A...))
  {
    mType.pushConstructor(name, OvFoundation::createStaticMethod<OvVoidResult::eKeepsResult>(function));
  }

  // A member of C (or of a base, published for C). The record, owned by the type, serves as
  // getter, setter or editor of attributes.
  template <class F> OV_START_ONLY OvMethod* method(const char* name, F member)
  {
    return pushMethod(name, OvFoundation::createMemberMethod<C, OvVoidResult::eKeepsResult>(member), false);
  }

  // A setter that refuses what `accepts` turns down (an index past a fixed size, an element
  // of another class); see OvGuardedMemberMethod.
  template <class... A>
  OV_START_ONLY OvMethod* guardedMethod(const char* name, void (C::*member)(A...), bool (*accepts)(const C&, A...))
  {
    return pushMethod(name, new OvGuardedMemberMethod<C, A...>(member, accepts), false);
  }

  // A row bound through a function of the object (see OvAdaptedMemberMethod); pass a
  // capture-free lambda with a leading `+`.
  template <class R, class O, class... A>
  OV_START_ONLY OvMethod* adaptedMethod(const char* name, R (*function)(O&, A...))
  {
    static_assert(std::is_same<std::remove_const_t<O>, C>::value, "the function takes the registered class");
    return pushMethod(name, new OvAdaptedMemberMethod<C, O, R, A...>(function), false);
  }

  // The same, refused when `accepts` turns the arguments down (see OvGuardedAdaptedMethod).
  template <class R, class O, class... A>
  OV_START_ONLY OvMethod* guardedAdaptedMethod(const char* name, R (*function)(O&, A...),
                                               bool (*accepts)(const C&, A...))
  {
    static_assert(std::is_same<std::remove_const_t<O>, C>::value, "the function takes the registered class");
    return pushMethod(name, new OvGuardedAdaptedMethod<C, O, R, A...>(function, accepts), false);
  }

  template <class R, class... A> OV_START_ONLY OvMethod* staticMethod(const char* name, R (*function)(A...))
  {
    return pushMethod(name, OvFoundation::createStaticMethod<OvVoidResult::eKeepsResult>(function), true);
  }

  // A signal of C's objects, numbered after the inherited ones in row order; `access` is the
  // value getSignalAccess answers for it. `member` is a signal member of C or of a base
  // (private ones too: the rows run inside the class). C declares OV_CLASS_SIGNALS(C).
  template <class S, class B>
  OV_START_ONLY void signal(const char* name, S B::*member, OvFoundation::OvAccessMode access)
  {
    static_assert(std::is_same<typename C::OvSignalRowsClass, C>::value,
                  "declare OV_CLASS_SIGNALS(Class) in the class");
    static_assert(std::is_base_of<OvFoundation::OvSignal, S>::value, "the member is a signal");
    static_assert(std::is_base_of<B, C>::value, "the member belongs to the registered class");
    pushSignal(new OvMemberSignalRow<C, S>(name, static_cast<uint32_t>(access), member));
  }

  // A signal every object of C shares: a static member, passed by address.
  template <class S> OV_START_ONLY void signal(const char* name, S* shared, OvFoundation::OvAccessMode access)
  {
    static_assert(std::is_same<typename C::OvSignalRowsClass, C>::value,
                  "declare OV_CLASS_SIGNALS(Class) in the class");
    static_assert(std::is_base_of<OvFoundation::OvSignal, S>::value, "the static member is a signal");
    OV_ASSERT(shared != nullptr, "a shared signal row needs the signal");
    if (shared != nullptr)
      pushSignal(new OvSharedSignalRow(name, static_cast<uint32_t>(access), *shared));
  }
};

} // namespace OvFoundation
