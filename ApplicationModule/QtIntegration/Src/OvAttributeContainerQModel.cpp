#include "QtIntegration/OvAttributeContainerQModel.h"

#include "QtIntegration/OvFieldToQVariantConverter.h"
#include "QtIntegration/OvQtConversions.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvProxyAttribute.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"

#include <QVariantMap>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <vector>

namespace OvApplication {

using OvFoundation::OvField;
using OvFoundation::OvObject;

namespace {

typedef OvFoundation::OvSlot4<OvAttributeContainerQModel, const OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvModelSlot;

// The readable C++ name of a type ("int", not the mangled "i").
QString typeName(const std::type_info& type)
{
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  const QString name = QString::fromLatin1(status == 0 && demangled != nullptr ? demangled : type.name());
  std::free(demangled);
  return name;
}

} // namespace

OvAttributeContainerQModel::OvAttributeContainerQModel(OvObject* object,
                                                       const OvFoundation::OvAttributeInterface* container,
                                                       QObject* parent)
  : QAbstractListModel(parent)
  , mObject(object)
  , mContainer(container)
  , mUnannounced(0)
  , mPendingRemoval(-1)
{
  if (mObject != nullptr)
    mObject->editModifiedSignal().connect(OvModelSlot(this, &OvAttributeContainerQModel::onObjectModified));
}

OvAttributeContainerQModel::~OvAttributeContainerQModel() = default;

int OvAttributeContainerQModel::containerCount() const
{
  unsigned count = 0;
  if (mObject == nullptr || mContainer == nullptr || !mContainer->getNbValues(mObject, count))
    return 0;
  return static_cast<int>(count);
}

bool OvAttributeContainerQModel::refusesChange(const char* operation, bool elementWrite) const
{
  // A read-only container refuses QML as the binding refuses a read-only single value: the
  // dynamic containers would take the write, their flag notwithstanding. Adding and removing
  // elements of a class container is left to the methods its class gives (it may add without a
  // setter), also behind proxies.
  bool refused = mContainer->isReadOnly();
  if (!elementWrite) {
    const OvFoundation::OvAttributeInterface* target = mContainer;
    for (unsigned depth = 0; target != nullptr && depth < 64; ++depth) {
      const OvFoundation::OvProxyAttribute* proxy = dynamic_cast<const OvFoundation::OvProxyAttribute*>(target);
      if (proxy == nullptr)
        break;
      target = proxy->getTargetAttribute();
    }
    refused = target != nullptr && dynamic_cast<const OvFoundation::OvClassAttributeContainer*>(target) == nullptr &&
              target->isReadOnly();
  }
  if (refused) {
    std::string name;
    for (const auto& entry : mObject->getAllAttributes(true))
      if (entry.second == mContainer)
        name = entry.first;
    OvFoundation::OvException::create(std::string("OvAttributeContainerQModel::") + operation +
                                      "() : cannot set read-only attribute " + name);
  }
  return refused;
}

int OvAttributeContainerQModel::rowCount(const QModelIndex& parent) const
{
  // A list: its rows have no rows below them.
  if (parent.isValid())
    return 0;
  return std::max(0, containerCount() - mUnannounced);
}

unsigned OvAttributeContainerQModel::toContainerRow(int row) const
{
  if (mPendingRemoval >= 0 && row >= mPendingRemoval)
    ++row;
  return static_cast<unsigned>(row);
}

int OvAttributeContainerQModel::count() const
{
  return rowCount(QModelIndex());
}

QVariant OvAttributeContainerQModel::data(const QModelIndex& index, int role) const
{
  OvField field;
  if (mObject == nullptr || mContainer == nullptr || !index.isValid() || index.row() >= rowCount() ||
      !mContainer->getValue(mObject, field, toContainerRow(index.row())))
    return QVariant();
  if (role == eModelDataRole)
    return toQVariant(field);
  if (role == eTypeRole) {
    const OvFoundation::OvType* type = field.getOvType();
    if (type != nullptr)
      return toQString(type->getName(), 0);
    return typeName(field.getRTTIType());
  }
  return QVariant();
}

bool OvAttributeContainerQModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (role != eModelDataRole || mObject == nullptr || mContainer == nullptr || !index.isValid() ||
      index.row() >= rowCount())
    return false;
  const unsigned row = toContainerRow(index.row());
  OvField field;
  if (!mContainer->getValue(mObject, field, row) || refusesChange("setData", true))
    return false;
  // The current element fixes the type. A value without a text form (a list, a map, nothing)
  // or a text that does not parse is refused and leaves the element as it was: read as the
  // empty text it would otherwise clear a text element, and a write of the old value would
  // tell the view the edit was taken.
  QVariant text(value);
  if (!text.convert(QMetaType::QString))
    return false;
  OvField parsed(field);
  if (!parsed.fromString(text.toString().toUtf8().toStdString(), 6))
    return false;
  return mContainer->setValue(mObject, parsed, row);
}

QHash<int, QByteArray> OvAttributeContainerQModel::roleNames() const
{
  return {{eModelDataRole, "modelData"}, {eTypeRole, "type"}};
}

QVariant OvAttributeContainerQModel::get(int pIndex)
{
  if (pIndex < 0 || pIndex >= rowCount())
    return QVariant();
  OvField field;
  if (!mContainer->getValue(mObject, field, toContainerRow(pIndex)))
    return QVariant();
  const OvFoundation::OvType* type = field.getOvType();
  if (type != nullptr) {
    OvFieldToQVariantConvertersRepository* repository = OvFieldToQVariantConvertersRepository::get();
    OvFieldToQVariantConverter* converter = repository != nullptr ? repository->getConverter(type, true) : nullptr;
    return converter != nullptr ? converter->toQVariant(field) : QVariant();
  }
  return OvPrimitiveTypesConverter::toQVariant(field, 0);
}

void OvAttributeContainerQModel::append(const QVariant& pData)
{
  if (mObject == nullptr || mContainer == nullptr || refusesChange("append", false))
    return;
  const unsigned cAtEnd = static_cast<unsigned>(-1);
  if (mContainer->addValue(mObject, toOvField(pData), cAtEnd))
    return;
  const OvFoundation::OvMethod* getter = mContainer->getGetterMethod();
  if (getter == nullptr)
    return;
  const OvFoundation::OvType* elementType = getter->getReturnOvType();
  if (elementType == nullptr) {
    OvField field(getter->getReturnType());
    if (field.fromString(pData.toString().toUtf8().toStdString(), 6))
      mContainer->addValue(mObject, field, cAtEnd);
    return;
  }
  OvFoundation::OvType::OvObjectFactoryMethod factory = elementType->getObjectFactoryMethod();
  if (factory == nullptr)
    return;
  OvObject* element = factory();
  if (element == nullptr)
    return;
  const QVariantMap values = pData.toMap();
  for (auto entry = values.constBegin(); entry != values.constEnd(); ++entry) {
    const OvFoundation::OvAttributeInterface* attribute = element->editAttribute(entry.key().toUtf8().toStdString());
    if (attribute == nullptr)
      continue;
    const OvFoundation::OvMethod* setter = attribute->getSetterMethod();
    if (setter == nullptr)
      continue;
    OvField result;
    setter->invoke(element, result, std::vector<OvField>{toOvField(entry.value())});
  }
  // A container that refuses the new object leaves nobody to end it.
  if (!mContainer->addValue(mObject, OvField(element), cAtEnd))
    element->destroy();
}

void OvAttributeContainerQModel::remove(int pIndex, int pCount)
{
  if (mObject == nullptr || mContainer == nullptr)
    return;
  unsigned count = 0;
  if (!mContainer->getNbValues(mObject, count))
    return;
  const unsigned index = static_cast<unsigned>(pIndex);
  if (index < count && pCount > 0 && refusesChange("remove", false))
    return;
  for (int removed = 0; removed < pCount && index < count; ++removed) {
    // An object that the container hands back on removal is no longer the container's: it is
    // the caller's, and nothing else will end it. One that the removal ended already is not
    // ended a second time.
    OvField value;
    OvFoundation::OvObjectEndWatch watch;
    if (mContainer->removeValue(mObject, value, index, false)) {
      OvObject* handedBack = value.isEmpty() ? nullptr : value.toOvObject();
      if (handedBack != nullptr && !watch.hasEnded(handedBack))
        handedBack->destroy();
    }
    if (!mContainer->getNbValues(mObject, count))
      return;
  }
}

void OvAttributeContainerQModel::forgetObject()
{
  if (mObject == nullptr)
    return;
  beginResetModel();
  mObject->editModifiedSignal().disconnect(OvModelSlot(this, &OvAttributeContainerQModel::onObjectModified));
  mObject = nullptr;
  mContainer = nullptr;
  mUnannounced = 0;
  mPendingRemoval = -1;
  endResetModel();
  emit countChanged();
}

void OvAttributeContainerQModel::onObjectModified(const OvObject* object, OvFoundation::OvObjectModificationType kind,
                                                  const std::string& name, unsigned index)
{
  if (object == nullptr || object != mObject || mContainer == nullptr)
    return;
  // The object is going away: nothing may follow its pointer afterwards.
  if (kind == OvFoundation::eObjectDestroyRequested || kind == OvFoundation::eObjectDestroyed) {
    forgetObject();
    return;
  }
  if (object->getAttribute(name) != mContainer)
    return;
  // A removal announced and then not made (the container refused it): the views are given the
  // rows the container holds.
  if (mPendingRemoval >= 0 && kind != OvFoundation::eAttributeValueRemoved) {
    beginResetModel();
    mUnannounced = 0;
    mPendingRemoval = -1;
    endResetModel();
    emit countChanged();
  }
  if (index == static_cast<unsigned>(-1))
    index = static_cast<unsigned>(rowCount() - 1);
  const int row = static_cast<int>(index);
  if (row < 0)
    return;
  switch (kind) {
  case OvFoundation::eAttributeValueModified:
    if (row < rowCount())
      emit dataChanged(this->index(row, 0), this->index(row, 0), {});
    break;
  case OvFoundation::eAttributeValueAdded:
    // The element is in the container already; Qt wants the rows as they were until the
    // insertion is announced, and the new row only once it is.
    if (row >= containerCount())
      break;
    mUnannounced = 1;
    beginInsertRows(QModelIndex(), row, row);
    mUnannounced = 0;
    endInsertRows();
    emit countChanged();
    break;
  case OvFoundation::eAttributeValueRemoved:
    mUnannounced = 0;
    mPendingRemoval = -1;
    emit countChanged();
    break;
  case OvFoundation::eAttributeValueRemoving:
    // The element is still in the container; once the removal is announced the model shows
    // the rows without it until the container has removed it.
    if (row >= rowCount())
      break;
    beginRemoveRows(QModelIndex(), row, row);
    mUnannounced = 1;
    mPendingRemoval = row;
    endRemoveRows();
    emit countChanged();
    break;
  default:
    break;
  }
}

} // namespace OvApplication
