#pragma once

#include "ObjectPackage/OvAttributeContainer.h"

namespace OvFoundation {

// A container attribute bound to six reflected methods of its class, indices travelling as
// unsigned int fields and the removal flag as a bool field:
//   getter (index) -> element, setter (element, index), editor (index) -> reference,
//   counter () -> count, adder (element, index) -> optional success, remover (index, flag)
//   -> removed element.
// Without getter and counter the container refuses every value operation. A container of
// fixed size may bind a setter declared (index, element): it is then called in that order.
class OV_FOUNDATION_API OvClassAttributeContainer : public OvAttributeContainer
{
public:
  OvClassAttributeContainer(const OvMethod* getter, const OvMethod* setter, const OvMethod* editor,
                            const OvMethod* counter, const OvMethod* adder, const OvMethod* remover,
                            bool setterTakesIndexFirst = false);

  // The editor's result, else the element parameter of the setter (or of the adder), else
  // the getter's result, else void.
  const std::type_info& getValueRTTIType() const override;
  const OvType* getValueOvType() const override;
  bool isValid() const override;
  bool isReadOnly() const override;
  bool isWriteOnly() const override;
  bool isTransient() const override;
  bool getValue(const OvObject* object, OvField& value, unsigned index) const override;
  bool setValue(OvObject* object, const OvField& value, unsigned index) const override;
  bool editValue(OvObject* object, OvField& value, unsigned index) const override;
  bool getNbValues(const OvObject* object, unsigned& count) const override;
  // Succeeds when the adder runs and answers nothing or a value whose low 32 bits are not 0.
  bool addValue(OvObject* object, const OvField& value, unsigned index) const override;
  bool removeValue(OvObject* object, OvField& value, unsigned index, bool flag) const override;
  const OvMethod* getGetterMethod() const override { return mGetter; }
  const OvMethod* getSetterMethod() const override { return mSetter; }
  const OvMethod* getEditorMethod() const { return mEditor; }
  const OvMethod* getCounterMethod() const { return mCounter; }
  const OvMethod* getAdderMethod() const { return mAdder; }
  const OvMethod* getRemoverMethod() const { return mRemover; }
  bool isSetterIndexFirst() const { return mSetterTakesIndexFirst; }

private:
  const OvMethod* mGetter;
  const OvMethod* mSetter;
  const OvMethod* mEditor;
  const OvMethod* mCounter;
  const OvMethod* mAdder;
  const OvMethod* mRemover;
  bool mSetterTakesIndexFirst;
};

} // namespace OvFoundation
