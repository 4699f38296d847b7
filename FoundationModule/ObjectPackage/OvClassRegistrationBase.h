#pragma once

#include "ObjectPackage/OvType.h"
#include "OvFoundationExport.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

// Marks what runs once, while the types are registered (the row functions, the type's
// making, the builder's calls): the compiler lays such code out in a part of the library's
// code of its own (the linker keeps that part together), so that the start maps a few of the
// library's code pages rather than touching pages all over it.
#define OV_START_ONLY __attribute__((cold))

namespace OvFoundation {

class OvAttributeInterface;
class OvMethod;
class OvSignalRow;

// The part of the registration builder (OvClassRegistration) that does not depend on the
// registered class: made once in this library rather than in every instance of the builder, so
// that the start runs one copy of it.
class OV_FOUNDATION_API OvClassRegistrationBase
{
public:
  OvClassRegistrationBase(const OvClassRegistrationBase&) = delete;
  OvClassRegistrationBase& operator=(const OvClassRegistrationBase&) = delete;

  OvType& getType() const { return mType; }

  OV_START_ONLY void setFactory(OvType::OvObjectFactoryMethod factoryMethod);

  // The enumerators by name; the type keeps them ordered by name.
  OV_START_ONLY void enumeration(const char* name, std::initializer_list<std::pair<const char*, int32_t>> values);

  // An attribute over records this builder returned; a null setter makes it read-only.
  OV_START_ONLY void attribute(const char* name, const OvMethod* getter, const OvMethod* setter,
                               const OvMethod* editor = nullptr);

  // A sequence attribute: getter (index), setter (element, index), editor (index), counter,
  // adder (element, index), remover (index, flag).
  OV_START_ONLY void container(const char* name, const OvMethod* getter, const OvMethod* setter, const OvMethod* editor,
                               const OvMethod* counter, const OvMethod* adder, const OvMethod* remover);

  // A sequence of fixed size (no adder, no remover) whose setter is declared (index, element).
  OV_START_ONLY void indexFirstContainer(const char* name, const OvMethod* getter, const OvMethod* setter,
                                         const OvMethod* editor, const OvMethod* counter);

protected:
  // Creates the type in `slot`, which must be null, under its registered parent.
  OV_START_ONLY OvClassRegistrationBase(OvType*& slot, const char* name, const OvType* parent, uint8_t version);
  // Creates the type of a root class, which has no parent, in `slot`, which must be null.
  OV_START_ONLY OvClassRegistrationBase(OvType*& slot, const char* name, uint8_t version);
  // The class's rows are in: the type's tables give back the room they kept for more.
  OV_START_ONLY ~OvClassRegistrationBase();

  // Each takes the row into the type, or deletes it when the type refuses it (a name given
  // twice); pushMethod returns the record taken, or null.
  OV_START_ONLY void pushSignal(OvSignalRow* row);
  OV_START_ONLY OvMethod* pushMethod(const char* name, OvMethod* record, bool isStatic);
  OV_START_ONLY void pushAttribute(const char* name, OvAttributeInterface* attribute);

  OvType& mType;

private:
  bool hasOwnMethod(const char* name) const;
};

} // namespace OvFoundation
