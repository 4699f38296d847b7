#pragma once

#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvMethodInvoker.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The registration block every reflected graphics class carries: its run-time type, the
// functions that build and release it, and the builder its initializeType uses to describe
// constructors, enumerations, methods and attributes.
//
// Every callable is bound through a pointer to the real member or function, so a row whose
// member does not exist (or does not fit the overload named) fails to compile; attributes
// take the records the same builder returned for their methods, never a look-up by name.
// Registration runs on the thread that starts the libraries, without locks.

// Declares the block's static members in a class body; leaves the access at public.
// msType is null until initializeType has run and again after finalizeType.
#define OV_GRAPHICS_CLASS_REGISTRATION()                                                                               \
public:                                                                                                                \
  const OvFoundation::OvType& getObjectType() const override                                                           \
  {                                                                                                                    \
    return *msType;                                                                                                    \
  }                                                                                                                    \
  static const OvFoundation::OvType& getType()                                                                         \
  {                                                                                                                    \
    return *msType;                                                                                                    \
  }                                                                                                                    \
  static void initializeClass();                                                                                       \
  static void finalizeClass();                                                                                         \
  static OvFoundation::OvType* msType;                                                                                 \
                                                                                                                       \
protected:                                                                                                             \
  static void initializeType();                                                                                        \
  static void finalizeType();                                                                                          \
                                                                                                                       \
public:

// Defines initializeClass and finalizeClass of a class without class-level state: they are
// initializeType and finalizeType.
#define OV_GRAPHICS_CLASS_TYPE_ONLY(Class)                                                                             \
  void Class::initializeClass()                                                                                        \
  {                                                                                                                    \
    initializeType();                                                                                                  \
  }                                                                                                                    \
  void Class::finalizeClass()                                                                                          \
  {                                                                                                                    \
    finalizeType();                                                                                                    \
  }                                                                                                                    \
  void Class::finalizeType()                                                                                           \
  {                                                                                                                    \
    OvGraphics::OvClassRegistration<Class>::release(msType);                                                           \
  }

namespace OvGraphics {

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
    : OvMethod(OvSignature::cNbParameters, &OvSignature::getParameterType, &OvSignature::getParameterOvType,
               &OvGuardedMemberMethod::invoker)
    , mFunction(function)
    , mAccepts(accepts)
  {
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
    : OvMethod(OvSignature::cNbParameters, &OvSignature::getParameterType, &OvSignature::getParameterOvType,
               &OvAdaptedMemberMethod::invoker)
    , mFunction(function)
  {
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

// Describes the class C to its run-time type. Made on the stack inside C::initializeType.
template <class C> class OvClassRegistration
{
public:
  typedef OvFoundation::OvMethod OvMethod;
  typedef OvFoundation::OvVoidResult OvVoidResult;

  // Creates C's type in `slot`, which must be null (initializeType returns before when it
  // is not). The parent must be registered already: the caller registers its base first.
  OvClassRegistration(OvFoundation::OvType*& slot, const char* name, const OvFoundation::OvType* parent,
                      uint8_t version)
    : mType(*(slot = new OvFoundation::OvType(name, const_cast<OvFoundation::OvType*>(parent), version)))
  {
    assert(parent != nullptr && "register the base class before the class");
  }

  // Deletes the type with every record, attribute and enumeration it owns; its name leaves
  // the registry. Nothing happens for an unregistered class.
  static void release(OvFoundation::OvType*& slot)
  {
    delete slot;
    slot = nullptr;
  }

  OvFoundation::OvType& getType() const { return mType; }

  // The object factory: a new C from its default constructor.
  static OvFoundation::OvObject* factory() { return new C; }
  // A new C from the given arguments; bound as a constructor record.
  template <class... A> static C* internalCreate(A... arguments) { return new C(std::forward<A>(arguments)...); }

  void setFactory() { mType.setObjectFactoryMethod(&OvClassRegistration::factory); }
  void setFactory(OvFoundation::OvType::OvObjectFactoryMethod factoryMethod)
  {
    mType.setObjectFactoryMethod(factoryMethod);
  }

  // A constructor under the class's registered name, bound to `new C(A...)`; A are the
  // parameter types as the constructor declares them (`const OvColor&`).
  template <class... A> void constructor()
  {
    mType.pushConstructor(mType.getName(), OvFoundation::createStaticMethod<OvVoidResult::eKeepsResult>(
                                               &OvClassRegistration::template internalCreate<A...>));
  }

  // A public creation function registered as a constructor under `name` ("create").
  template <class R, class... A> void constructor(const char* name, R (*function)(A...))
  {
    mType.pushConstructor(name, OvFoundation::createStaticMethod<OvVoidResult::eKeepsResult>(function));
  }

  // A member of C (or of a base, published for C). The record, owned by the type, serves as
  // getter, setter or editor of attributes.
  template <class F> OvMethod* method(const char* name, F member)
  {
    return pushMethod(name, OvFoundation::createMemberMethod<C, OvVoidResult::eKeepsResult>(member), false);
  }

  // A setter that refuses what `accepts` turns down (an index past a fixed size, an element
  // of another class); see OvGuardedMemberMethod.
  template <class... A>
  OvMethod* guardedMethod(const char* name, void (C::*member)(A...), bool (*accepts)(const C&, A...))
  {
    return pushMethod(name, new OvGuardedMemberMethod<C, A...>(member, accepts), false);
  }

  // A row bound through a function of the object (see OvAdaptedMemberMethod); pass a
  // capture-free lambda with a leading `+`.
  template <class R, class O, class... A> OvMethod* adaptedMethod(const char* name, R (*function)(O&, A...))
  {
    static_assert(std::is_same<std::remove_const_t<O>, C>::value, "the function takes the registered class");
    return pushMethod(name, new OvAdaptedMemberMethod<C, O, R, A...>(function), false);
  }

  template <class R, class... A> OvMethod* staticMethod(const char* name, R (*function)(A...))
  {
    return pushMethod(name, OvFoundation::createStaticMethod<OvVoidResult::eKeepsResult>(function), true);
  }

  // The enumerators by name; the type keeps them ordered by name.
  void enumeration(const char* name, std::initializer_list<std::pair<const char*, int32_t>> values)
  {
    OvFoundation::OvType::OvEnumValueMap map;
    for (const auto& value : values)
      map.emplace(value.first, value.second);
    assert(map.size() == values.size() && "an enumerator name is given twice");
    mType.pushEnum(name, map);
  }

  // An attribute over records this builder returned; a null setter makes it read-only.
  void attribute(const char* name, const OvMethod* getter, const OvMethod* setter, const OvMethod* editor = nullptr)
  {
    assert((getter != nullptr || setter != nullptr) && "an attribute needs a getter or a setter");
    pushAttribute(name, new OvFoundation::OvClassAttribute(getter, setter, editor));
  }

  // A sequence attribute: getter (index), setter (element, index), editor (index), counter,
  // adder (element, index), remover (index, flag).
  void container(const char* name, const OvMethod* getter, const OvMethod* setter, const OvMethod* editor,
                 const OvMethod* counter, const OvMethod* adder, const OvMethod* remover)
  {
    pushAttribute(name, new OvFoundation::OvClassAttributeContainer(getter, setter, editor, counter, adder, remover));
  }

  // A sequence of fixed size (no adder, no remover) whose setter is declared (index, element).
  void indexFirstContainer(const char* name, const OvMethod* getter, const OvMethod* setter, const OvMethod* editor,
                           const OvMethod* counter)
  {
    pushAttribute(name,
                  new OvFoundation::OvClassAttributeContainer(getter, setter, editor, counter, nullptr, nullptr, true));
  }

private:
  OvMethod* pushMethod(const char* name, OvMethod* record, bool isStatic)
  {
    const bool taken = isStatic ? mType.getStaticMethod(name) != nullptr : hasOwnMethod(name);
    assert(!taken && "a method name is registered twice");
    if (taken) {
      delete record;
      return nullptr;
    }
    if (isStatic)
      mType.pushStaticMethod(name, record);
    else
      mType.pushMethod(name, record);
    return record;
  }

  bool hasOwnMethod(const char* name) const
  {
    const OvMethod* found = mType.getMethod(name);
    if (found == nullptr)
      return false;
    // A parent's method of the same name is hidden, not a duplicate.
    const OvFoundation::OvType* parent = mType.getParent();
    return parent == nullptr || parent->getMethod(name) != found;
  }

  void pushAttribute(const char* name, OvFoundation::OvAttributeInterface* attribute)
  {
    const unsigned before = mType.getNbAttributes();
    mType.pushAttribute(name, attribute);
    // A refused attribute stays with the caller.
    assert(mType.getNbAttributes() == before + 1 && "an attribute is refused by the type");
    if (mType.getNbAttributes() == before)
      delete attribute;
  }

  OvFoundation::OvType& mType;
};

} // namespace OvGraphics
