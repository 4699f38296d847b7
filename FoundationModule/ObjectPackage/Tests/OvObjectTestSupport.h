#pragma once

// Reflected classes and a modification recorder shared by the object-model tests.

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace OvObjectTesting {

using namespace OvFoundation;

enum OvTestMode : int32_t
{
  eModeOff = 0,
  eModeOn = 1,
  eModeAuto = 2
};

inline const char* gTestModeNames[] = {"Off", "On", "Auto"};

// One emission of a modification signal.
struct OvModification
{
  const OvObject* emitter;
  OvObjectModificationType type;
  std::string name;
  unsigned index;

  bool operator==(const OvModification& other) const
  {
    return emitter == other.emitter && type == other.type && name == other.name && index == other.index;
  }
};

inline std::ostream& operator<<(std::ostream& stream, const OvModification& modification)
{
  return stream << "{" << modification.emitter << ", " << static_cast<int>(modification.type) << ", \""
                << modification.name << "\", " << modification.index << "}";
}

// Records what the modification signals it listens to announce.
class OvModificationRecorder : public OvHasSlots
{
public:
  typedef OvSlot4<OvModificationRecorder, const OvObject*, OvObjectModificationType, const std::string&, unsigned>
      OvRecorderSlot;

  ~OvModificationRecorder() override = default;

  bool listen(OvObject& object) { return object.editModifiedSignal().connect(slot()); }
  bool stopListening(OvObject& object) { return object.editModifiedSignal().disconnect(slot()); }

  void record(const OvObject* emitter, OvObjectModificationType type, const std::string& name, unsigned index)
  {
    mModifications.push_back({emitter, type, name, index});
  }

  OvRecorderSlot slot() { return OvRecorderSlot(this, &OvModificationRecorder::record); }

  std::vector<OvModification> mModifications;
};

// A reflected class with single attributes of several kinds, one container attribute and a
// method with a double parameter. Setters announce their changes as engine classes do.
class OvTestWidget : public OvObject
{
public:
  OvTestWidget() = default;
  OvTestWidget(const OvTestWidget& other)
    : OvObject(other)
    , mCount(other.mCount)
  {
  }
  ~OvTestWidget() override = default;

  const OvType& getObjectType() const override { return *msType; }

  int getCount() const { return mCount; }
  void setCount(int count)
  {
    mCount = count;
    modifiedSignal(this, eAttributeModified, "Count", 0);
  }
  double getRatio() const { return mRatio; }
  void setRatio(double ratio) { mRatio = ratio; }
  const std::string& getLabel() const { return mLabel; }
  void setLabel(const std::string& label) { mLabel = label; }
  std::string& editLabel() { return mLabel; }
  OvTestMode getMode() const { return mMode; }
  void setMode(OvTestMode mode) { mMode = mode; }
  bool isReady() const { return true; }
  void setSecret(int secret) { mSecret = secret; }
  double scale(double factor) { return mRatio * factor; }

  double getValue(unsigned index) const
  {
    ++mIndexedCalls;
    return index < mValues.size() ? mValues[index] : 0.0;
  }
  void setValue(double value, unsigned index)
  {
    ++mIndexedCalls;
    if (index >= mValues.size())
      return;
    mValues[index] = value;
    modifiedSignal(this, eAttributeValueModified, "Values", index);
  }
  double& editValue(unsigned index)
  {
    ++mIndexedCalls;
    return mValues.at(index);
  }
  unsigned getNbValues() const { return static_cast<unsigned>(mValues.size()); }
  bool insertValue(double value, unsigned index)
  {
    if (index > mValues.size())
      index = static_cast<unsigned>(mValues.size());
    mValues.insert(mValues.begin() + index, value);
    modifiedSignal(this, eAttributeValueAdded, "Values", index);
    return true;
  }
  double removeValue(unsigned index, bool flag)
  {
    ++mIndexedCalls;
    if (index >= mValues.size())
      return 0.0;
    mRemovals.push_back({index, flag});
    modifiedSignal(this, eAttributeValueRemoving, "Values", index);
    const double value = mValues[index];
    mValues.erase(mValues.begin() + index);
    modifiedSignal(this, eAttributeValueRemoved, "Values", index);
    return value;
  }

  static void initializeType()
  {
    if (msType != nullptr)
      return;
    OvObject::initializeClass();
    msType = new OvType("OvTestWidget", OvObject::msType, 0);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvTestWidget; });
    OvType& type = *msType;
    type.pushMethod("getCount", createMemberMethod<OvTestWidget>(&OvTestWidget::getCount));
    type.pushMethod("setCount", createMemberMethod<OvTestWidget>(&OvTestWidget::setCount));
    type.pushMethod("getRatio", createMemberMethod<OvTestWidget>(&OvTestWidget::getRatio));
    type.pushMethod("setRatio", createMemberMethod<OvTestWidget>(&OvTestWidget::setRatio));
    type.pushMethod("getLabel", createMemberMethod<OvTestWidget>(&OvTestWidget::getLabel));
    type.pushMethod("setLabel", createMemberMethod<OvTestWidget>(&OvTestWidget::setLabel));
    type.pushMethod("editLabel", createMemberMethod<OvTestWidget>(&OvTestWidget::editLabel));
    type.pushMethod("getMode", createMemberMethod<OvTestWidget>(&OvTestWidget::getMode));
    type.pushMethod("setMode", createMemberMethod<OvTestWidget>(&OvTestWidget::setMode));
    type.pushMethod("isReady", createMemberMethod<OvTestWidget>(&OvTestWidget::isReady));
    type.pushMethod("setSecret", createMemberMethod<OvTestWidget>(&OvTestWidget::setSecret));
    type.pushMethod("scale", createMemberMethod<OvTestWidget>(&OvTestWidget::scale));
    type.pushMethod("getValue", createMemberMethod<OvTestWidget>(&OvTestWidget::getValue));
    type.pushMethod("setValue", createMemberMethod<OvTestWidget>(&OvTestWidget::setValue));
    type.pushMethod("editValue", createMemberMethod<OvTestWidget>(&OvTestWidget::editValue));
    type.pushMethod("getNbValues", createMemberMethod<OvTestWidget>(&OvTestWidget::getNbValues));
    type.pushMethod("insertValue", createMemberMethod<OvTestWidget>(&OvTestWidget::insertValue));
    type.pushMethod("removeValue", createMemberMethod<OvTestWidget>(&OvTestWidget::removeValue));

    type.pushAttribute("Count", new OvClassAttribute(type.getMethod("getCount"), type.getMethod("setCount"), nullptr));
    type.pushAttribute("Ratio", new OvClassAttribute(type.getMethod("getRatio"), type.getMethod("setRatio"), nullptr));
    type.pushAttribute("Label", new OvClassAttribute(type.getMethod("getLabel"), type.getMethod("setLabel"),
                                                     type.getMethod("editLabel")));
    type.pushAttribute("Mode", new OvClassAttribute(type.getMethod("getMode"), type.getMethod("setMode"), nullptr));
    type.pushAttribute("Ready", new OvClassAttribute(type.getMethod("isReady"), nullptr, nullptr));
    type.pushAttribute("Secret", new OvClassAttribute(nullptr, type.getMethod("setSecret"), nullptr));
    type.pushAttribute("Values",
                       new OvClassAttributeContainer(type.getMethod("getValue"), type.getMethod("setValue"),
                                                     type.getMethod("editValue"), type.getMethod("getNbValues"),
                                                     type.getMethod("insertValue"), type.getMethod("removeValue")));
  }

  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;

  int mCount = 0;
  double mRatio = 0.0;
  std::string mLabel;
  OvTestMode mMode = eModeOff;
  int mSecret = 0;
  std::vector<double> mValues;
  // Calls of the getter, setter, editor and remover of "Values".
  mutable unsigned mIndexedCalls = 0;
  struct OvRemoval
  {
    unsigned index;
    bool flag;
    bool operator==(const OvRemoval& other) const { return index == other.index && flag == other.flag; }
  };
  std::vector<OvRemoval> mRemovals;
};

// A reflected class with a name: it shows the object name in the reading reports, and its
// "Count" holds text, so it does not match OvTestWidget's.
class OvTestNamed : public OvObject
{
public:
  ~OvTestNamed() override = default;
  const OvType& getObjectType() const override { return *msType; }
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  bool hasNameAttribute() const override { return true; }

  const std::string& getCount() const { return mCount; }
  void setCount(const std::string& count) { mCount = count; }
  double getRatio() const { return mRatio; }
  void setRatio(double ratio) { mRatio = ratio; }

  static void initializeType()
  {
    if (msType != nullptr)
      return;
    OvObject::initializeClass();
    msType = new OvType("OvTestNamed", OvObject::msType, 0);
    OvType& type = *msType;
    type.pushMethod("getCount", createMemberMethod<OvTestNamed>(&OvTestNamed::getCount));
    type.pushMethod("setCount", createMemberMethod<OvTestNamed>(&OvTestNamed::setCount));
    type.pushMethod("getRatio", createMemberMethod<OvTestNamed>(&OvTestNamed::getRatio));
    type.pushMethod("setRatio", createMemberMethod<OvTestNamed>(&OvTestNamed::setRatio));
    type.pushAttribute("Count", new OvClassAttribute(type.getMethod("getCount"), type.getMethod("setCount"), nullptr));
    type.pushAttribute("Ratio", new OvClassAttribute(type.getMethod("getRatio"), type.getMethod("setRatio"), nullptr));
  }

  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;

  std::string mName;
  std::string mCount;
  double mRatio = 0.0;
};

// Runs an action from inside the announcement of an object's end.
class OvEndListener : public OvHasSlots
{
public:
  typedef OvSlot4<OvEndListener, const OvObject*, OvObjectModificationType, const std::string&, unsigned> OvEndSlot;

  explicit OvEndListener(std::function<void(OvObject*)> action)
    : mAction(std::move(action))
  {
  }
  ~OvEndListener() override = default;

  void listen(OvObject& object) { object.editModifiedSignal().connect(OvEndSlot(this, &OvEndListener::onModified)); }

  void onModified(const OvObject* object, OvObjectModificationType type, const std::string&, unsigned)
  {
    if (type == eObjectDestroyed)
      mAction(const_cast<OvObject*>(object));
  }

private:
  std::function<void(OvObject*)> mAction;
};

} // namespace OvObjectTesting
