/*
 * Builds the tree of rows behind an attribute editor: field rows for one attribute of one or
 * several objects, container rows with an element row per value, and categories that group fields.
 * A row joins its parent, or a category found or made under it, while it is constructed and leaves
 * in its destructor; parents own their children. Reads merge the values of a row's objects, and
 * writes reach each distinct destination once. A closed row whose value is an object can carry a
 * placeholder child, which setOpen makes and removes.
 */
#include "PropertyEditors/OvAttributeModelItems.h"

#include "PropertyEditors/OvCategoriesMetadata.h"
#include "QtIntegration/OvQtConversions.h"

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvProxyAttribute.h"
#include "ObjectPackage/OvType.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace OvApplication {

using OvFoundation::OvAttributeInterface;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvType;

namespace {

// Whether two values differ. A value that holds a component that is not a number is unequal
// to itself by ==, though two objects holding it hold the same value; such components count
// as the same when their bits are.
template <class T> bool sameNumber(T a, T b)
{
  return a == b || (std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b));
}

template <class T, unsigned N> bool sameComponents(const OvField& a, const OvField& b)
{
  if (!a.isOfType<T>() || !b.isOfType<T>())
    return false;
  const T& first = a.getValue<T>();
  const T& second = b.getValue<T>();
  for (unsigned i = 0; i < N; ++i)
    if (!sameNumber(first[i], second[i]))
      return false;
  return true;
}

template <class T> bool sameScalar(const OvField& a, const OvField& b)
{
  return a.isOfType<T>() && b.isOfType<T>() && sameNumber(a.getValue<T>(), b.getValue<T>());
}

// Starts from the fields' own comparison and overrules only a reported difference, for the
// floating-point types listed. Example: (1, NaN, 2) is unequal to a copy of itself by !=, but
// sameComponents matches all three components, so the result is false.
bool differ(const OvField& a, const OvField& b)
{
  if (!(a != b))
    return false;
  return !(
      sameScalar<float>(a, b) || sameScalar<double>(a, b) || sameComponents<OvFoundation::OvVec2<float>, 2>(a, b) ||
      sameComponents<OvFoundation::OvVec2<double>, 2>(a, b) || sameComponents<OvFoundation::OvVec3<float>, 3>(a, b) ||
      sameComponents<OvFoundation::OvVec3<double>, 3>(a, b) || sameComponents<OvFoundation::OvQuat<float>, 4>(a, b) ||
      sameComponents<OvFoundation::OvQuat<double>, 4>(a, b) || sameComponents<OvFoundation::OvColor, 4>(a, b));
}

// Compares without regard to case, so "Size" and "size" rank neither way and the stable sorts keep
// their present order.
bool isNameLess(const QString& a, const QString& b)
{
  return a.toLower() < b.toLower();
}

// Descending order swaps the arguments instead of negating the result: equal names must compare as
// not less both ways, or the sort's ordering rule is broken.
template <typename Item> void sortByName(QList<Item*>& items, Qt::SortOrder order)
{
  std::stable_sort(items.begin(), items.end(), [order](const Item* a, const Item* b) {
    return order == Qt::AscendingOrder ? isNameLess(a->getName(), b->getName())
                                       : isNameLess(b->getName(), a->getName());
  });
}

QString getItemName(const OvModelItem* item)
{
  if (const OvFieldItem* field = dynamic_cast<const OvFieldItem*>(item))
    return field->getName();
  if (const OvFieldItemCategory* category = dynamic_cast<const OvFieldItemCategory*>(item))
    return toQString(category->getName());
  return QString();
}

std::string getTypeCategoryName(const OvType& type)
{
  const OvFoundation::OvMetaData* metaData = type.getMetaDataObject();
  if (metaData == nullptr)
    return type.getName();
  return metaData->getStringValue("hierarchicalCategoryName", type.getName(), false);
}

// The innermost field of a field holding fields.
OvField unwrap(const OvField& value)
{
  OvField result = value;
  while (result.isOfType<OvField>()) {
    // The inner field is copied out first, since it lives inside result and the assignment
    // replaces what result holds.
    const OvField inner = result.getValue<OvField>();
    result = inner;
  }
  return result;
}

} // namespace

// ---------------------------------------------------------------------------------------

OvModelItem::OvModelItem()
  : mOpen(false)
{
}

OvModelItem::~OvModelItem() = default;

// ---------------------------------------------------------------------------------------
// Field item

OvFieldItem::OvFieldItem(const QString& name, const OvObjectsAttributes& pairs, bool expandObjectValues,
                         bool groupByDeclaringType, bool displayCategories, OvCategoriesMetadata* categoriesMetadata,
                         OvFieldItem* parent)
  : mName(name)
  , mParent(parent)
  , mObjectsAttributes(pairs)
  , mExpandObjectValues(expandObjectValues)
  , mGroupByDeclaringType(groupByDeclaringType)
  , mPlaceholderCategory(nullptr)
  , mPlaceholderItem(nullptr)
  , mCategory(nullptr)
  , mDisplayCategories(displayCategories)
{
  // A row joins its parent here, except one without pairs and an element of a container, which
  // adds itself in its own constructor. Under a parent that shows categories the first pair alone
  // decides the category; mParent stays the field item.
  if (!mObjectsAttributes.empty() && mParent != nullptr && dynamic_cast<OvFieldContainerItem*>(mParent) == nullptr) {
    if (!mParent->areCategoriesDisplayed())
      mParent->addFieldItemChild(this);
    else {
      mCategory = findCategory(mObjectsAttributes[0].first, mObjectsAttributes[0].second, categoriesMetadata);
      mCategory->addChild(this);
    }
  }
  setOpen(false);
}

OvFieldItem::~OvFieldItem()
{
  destroyChildren();
  detach();
}

// Each child's destructor calls back to leave the lists here, so they are copied and emptied
// before anything is deleted. Placeholders go first: they are in the same lists, and a copy made
// earlier would have them deleted twice.
void OvFieldItem::destroyChildren()
{
  destroyPlaceholders();
  const QList<OvFieldItemCategory*> categories = mSubCategories;
  mSubCategories.clear();
  qDeleteAll(categories);
  const QList<OvFieldItem*> children = mFieldItemChildren;
  mFieldItemChildren.clear();
  qDeleteAll(children);
}

// A row sits either in a category or directly in its parent's list, and leaves the one that holds
// it. After mCategory is cleared, a second call looks only in the parent's list and finds nothing
// to remove.
void OvFieldItem::detach()
{
  if (mCategory != nullptr)
    mCategory->removeChild(this);
  else if (mParent != nullptr)
    mParent->removeFieldItemChild(this);
  mCategory = nullptr;
}

// The members are cleared before the deletes, because the placeholders' destructors call back into
// this item to leave its lists. setOpen makes one or the other, and deleting null does nothing.
void OvFieldItem::destroyPlaceholders()
{
  OvFieldItemCategory* category = mPlaceholderCategory;
  OvFieldItem* item = mPlaceholderItem;
  mPlaceholderCategory = nullptr;
  mPlaceholderItem = nullptr;
  delete category;
  delete item;
}

// Picks the category by falling through: the attribute's category metadata, then the component's
// name, then the type declaring the attribute when grouping is on, then "default". It uses mParent
// without a check, so it is for rows that have a parent.
OvFieldItemCategory* OvFieldItem::findCategory(OvObject* object, const OvAttributeInterface* attribute,
                                               OvCategoriesMetadata* categoriesMetadata)
{
  OvFieldItem* parent = mParent;
  // A new category adds itself to the parent in its constructor, which makes the parent its owner
  // and lets the next attribute with that name find it. A category found keeps the type it was
  // made with; the one passed in is ignored.
  auto findOrMake = [parent, categoriesMetadata](const std::string& name, const OvType* type) {
    OvFieldItemCategory* category = parent->findSubCategory(name);
    if (category == nullptr)
      category = new OvFieldItemCategory(
          parent, name, type, categoriesMetadata != nullptr ? categoriesMetadata->getCategoryMetadata(name) : nullptr);
    return category;
  };
  const std::string categoryName =
      attribute != nullptr ? attribute->getMetaDataObject()->getStringValue("category", "", false) : std::string();
  if (!categoryName.empty())
    return findOrMake(categoryName, nullptr);
  if (object != nullptr && object->isA(*OvFoundation::OvComponent::msType))
    return findOrMake(object->getName(), nullptr);
  if (mGroupByDeclaringType && object != nullptr) {
    // Walks from the object's type towards its ancestors and stops at the first whose list holds
    // this very attribute. Example: an attribute listed by A misses in the list of the derived
    // type B and lands in A's category.
    for (const OvType* type = &object->getObjectType(); type != nullptr; type = type->getParent()) {
      OvType::OvNamedAttributeVector own;
      type->getAllAttributes(own, false);
      for (const auto& entry : own)
        if (entry.second == attribute)
          return findOrMake(getTypeCategoryName(*type), type);
    }
    // An attribute that no type on the way up lists is put under the dynamic object type.
    const OvType& dynamicType = *OvFoundation::OvDynamicObject::msType;
    return findOrMake(getTypeCategoryName(dynamicType), &dynamicType);
  }
  return findOrMake("default", nullptr);
}

bool OvFieldItem::isTakingPart(const std::pair<OvObject*, const OvAttributeInterface*>& pair)
{
  return pair.second != nullptr && pair.second->getType() == OvAttributeInterface::eSingleAttribute;
}

OvObject* OvFieldItem::getObject() const
{
  return mObjectsAttributes.empty() ? nullptr : mObjectsAttributes[0].first;
}

const OvAttributeInterface* OvFieldItem::getAttribute() const
{
  return mObjectsAttributes.empty() ? nullptr : mObjectsAttributes[0].second;
}

// Merges the values of the pairs: the first sets the reference and the others are compared with
// it. On a difference the result is a neutral field: a null object, the first value for an
// attribute of type OvField, or a field made from the value type alone. Example: floats 1 and 2
// give OvField(typeid(float)), and isValueUndefined tells this from a shared value. With no pairs,
// OvField(false) comes back.
OvField OvFieldItem::getValue() const
{
  OvField reference(false);
  for (size_t i = 0; i < mObjectsAttributes.size(); ++i) {
    const auto& pair = mObjectsAttributes[i];
    if (!isTakingPart(pair))
      continue;
    OvField value;
    if (!pair.second->getValue(pair.first, value, 0))
      continue;
    if (i == 0) {
      reference = value;
      continue;
    }
    if (differ(value, reference)) {
      const OvAttributeInterface* attribute = getAttribute();
      if (attribute->getValueOvType() != nullptr)
        return OvField(static_cast<OvObject*>(nullptr));
      if (attribute->getValueRTTIType() == typeid(OvField))
        return reference;
      return OvField(attribute->getValueRTTIType());
    }
  }
  return unwrap(reference);
}

bool OvFieldItem::isValueUndefined() const
{
  OvField reference;
  for (size_t i = 0; i < mObjectsAttributes.size(); ++i) {
    const auto& pair = mObjectsAttributes[i];
    if (!isTakingPart(pair))
      continue;
    OvField value;
    if (!pair.second->getValue(pair.first, value, 0))
      continue;
    if (i == 0)
      reference = value;
    else if (differ(value, reference))
      return true;
  }
  return false;
}

void OvFieldItem::getValues(std::vector<OvField>& values) const
{
  values.clear();
  for (const auto& pair : mObjectsAttributes) {
    if (!isTakingPart(pair))
      continue;
    OvField value;
    if (pair.second->getValue(pair.first, value, 0))
      values.push_back(value);
  }
}

namespace {

// Counts the writes of rows in progress for the length of a scope.
class OvWritingScope
{
public:
  // A count and not a flag, because a write can set off listeners that write through other rows.
  // The destructor also lowers it on the early returns of setValue and setValues.
  explicit OvWritingScope(int& depth)
    : mDepth(depth)
  {
    ++mDepth;
  }
  ~OvWritingScope() { --mDepth; }
  OvWritingScope(const OvWritingScope&) = delete;
  OvWritingScope& operator=(const OvWritingScope&) = delete;

private:
  int& mDepth;
};

// The destinations a row's write reached so far. Two objects whose proxies stand for one
// attribute of one object are one destination, written once.
class OvDestinations
{
public:
  // True the first time the pair's destination is met.
  bool isNew(const std::pair<OvObject*, const OvAttributeInterface*>& pair)
  {
    const auto destination = OvFieldItem::getDestination(pair);
    if (std::find(mSeen.begin(), mSeen.end(), destination) != mSeen.end())
      return false;
    mSeen.push_back(destination);
    return true;
  }

private:
  std::vector<std::pair<const OvObject*, const OvAttributeInterface*>> mSeen;
};

} // namespace

int OvFieldItem::msWritingDepth = 0;

// Follows proxies until the attribute is no proxy or its target is not valid. Example: a proxy to
// a proxy to the attribute w of object o gives (o, w). A null attribute fails the cast and comes
// back unchanged.
std::pair<const OvObject*, const OvAttributeInterface*>
OvFieldItem::getDestination(const std::pair<OvObject*, const OvAttributeInterface*>& pair)
{
  const OvObject* object = pair.first;
  const OvAttributeInterface* attribute = pair.second;
  // Proxies refuse to form rings; the bound only keeps a broken chain from running on.
  for (int step = 0; step < 64; ++step) {
    const auto* proxy = dynamic_cast<const OvFoundation::OvProxyAttribute*>(attribute);
    if (proxy == nullptr || !proxy->isTargetValid())
      break;
    object = proxy->getTargetObject();
    attribute = proxy->getTargetAttribute();
  }
  return {object, attribute};
}

// The first refusal ends the loop with false, and the pairs written before it keep the new value.
// When no pair takes part, the result is true.
bool OvFieldItem::setValue(const OvField& value)
{
  const OvWritingScope writing(msWritingDepth);
  if (value.toOvObject() != nullptr)
    setOpen(false);
  OvDestinations written;
  for (const auto& pair : mObjectsAttributes) {
    if (!isTakingPart(pair) || !written.isNew(pair))
      continue;
    if (!pair.second->setValue(pair.first, value, 0))
      return false;
  }
  return true;
}

// Hands the values out in pair order. Pairs beyond the end of the list are left alone and the
// result is still true.
bool OvFieldItem::setValues(const std::vector<OvField>& values)
{
  const OvWritingScope writing(msWritingDepth);
  OvDestinations written;
  size_t k = 0;
  for (const auto& pair : mObjectsAttributes) {
    if (!isTakingPart(pair))
      continue;
    if (k >= values.size())
      break;
    // The position moves on even for a destination already written, which keeps values and pairs
    // in step. Example: pairs A, B, C with values 1, 2, 3, where B ends at A's destination: A gets
    // 1, 2 is dropped, C gets 3.
    const OvField& value = values[k++];
    if (!written.isNew(pair))
      continue;
    if (!pair.second->setValue(pair.first, value, 0))
      return false;
  }
  return true;
}

// Keeps the placeholder in line with the flag: opening removes it, and closing makes one when the
// value is an object that may be expanded. It gives the closed row a child, so the view can offer
// to expand it before the object's attributes are listed.
void OvFieldItem::setOpen(bool open)
{
  setOpenFlag(open);
  if (!mExpandObjectValues)
    return;
  if (open) {
    destroyPlaceholders();
    return;
  }
  if (mObjectsAttributes.empty())
    return;
  // Also null when the row's objects hold different objects, since getValue then gives a null
  // object; such a row gets no placeholder.
  const OvObject* object = getValue().toOvObject();
  if (object == nullptr) {
    destroyPlaceholders();
    return;
  }
  if (hasFakeChildItem())
    return;
  const OvAttributeInterface* attribute = getAttribute();
  if (attribute != nullptr && !attribute->getMetaDataObject()->getBooleanValue("expandable", true, true))
    return;
  // The placeholder matches what countChildren counts, categories or fields. The field placeholder
  // is built with expandObjectValues false, or its own constructor would call setOpen(false) and
  // build another one under it, without end.
  if (mDisplayCategories)
    mPlaceholderCategory = new OvFieldItemCategory(this, "Fake", nullptr, nullptr);
  else
    mPlaceholderItem = new OvFieldItem(QStringLiteral("Fake"), mObjectsAttributes, false, false, false, nullptr, this);
}

int OvFieldItem::countFieldItemChildren() const
{
  return mFieldItemChildren.size();
}

int OvFieldItem::getChildIndex(const OvModelItem* child) const
{
  if (mDisplayCategories) {
    const OvFieldItemCategory* category = dynamic_cast<const OvFieldItemCategory*>(child);
    return category != nullptr ? getSubCategoryIndex(category) : -1;
  }
  const OvFieldItem* field = dynamic_cast<const OvFieldItem*>(child);
  return field != nullptr ? getFieldItemChildIndex(field) : -1;
}

OvModelItem* OvFieldItem::getChild(int index) const
{
  if (mDisplayCategories)
    return index >= 0 && index < mSubCategories.size() ? mSubCategories[index] : nullptr;
  return getFieldItemChild(index);
}

int OvFieldItem::countChildren() const
{
  return mDisplayCategories ? mSubCategories.size() : countFieldItemChildren();
}

// The number is the position among the siblings the view sees, so a category, when there is one,
// takes the parent's place.
int OvFieldItem::getRow() const
{
  if (mParent == nullptr)
    return 0;
  if (mCategory != nullptr)
    return mCategory->getChildIndex(this);
  return mParent->getFieldItemChildIndex(this);
}

OvModelItem* OvFieldItem::getParent() const
{
  if (mCategory != nullptr)
    return mCategory;
  return mParent;
}

// Only the order of the pointers changes, so items keep their address and links, and the sort goes
// on into each child.
void OvFieldItem::sort(Qt::SortOrder order)
{
  if (mDisplayCategories) {
    std::stable_sort(mSubCategories.begin(), mSubCategories.end(),
                     [order](const OvFieldItemCategory* a, const OvFieldItemCategory* b) {
                       return order == Qt::AscendingOrder ? OvFieldItemCategory::isLessThan(a, b)
                                                          : OvFieldItemCategory::isLessThan(b, a);
                     });
    for (OvFieldItemCategory* category : mSubCategories)
      category->sort(order);
    return;
  }
  sortByName(mFieldItemChildren, order);
  for (OvFieldItem* child : mFieldItemChildren)
    child->sort(order);
}

void OvFieldItem::addFieldItemChild(OvFieldItem* child)
{
  mFieldItemChildren.append(child);
}

void OvFieldItem::removeFieldItemChild(OvFieldItem* child)
{
  mFieldItemChildren.removeOne(child);
}

OvFieldItem* OvFieldItem::getFieldItemChild(int index) const
{
  return index >= 0 && index < mFieldItemChildren.size() ? mFieldItemChildren[index] : nullptr;
}

int OvFieldItem::getFieldItemChildIndex(const OvFieldItem* child) const
{
  return mFieldItemChildren.indexOf(const_cast<OvFieldItem*>(child));
}

void OvFieldItem::addSubCategory(OvFieldItemCategory* category)
{
  mSubCategories.append(category);
}

void OvFieldItem::removeSubCategory(OvFieldItemCategory* category)
{
  mSubCategories.removeOne(category);
}

void OvFieldItem::clearSubCategories()
{
  mSubCategories.clear();
}

OvFieldItemCategory* OvFieldItem::getSubCategory(unsigned int index) const
{
  return index < countSubCategories() ? mSubCategories[int(index)] : nullptr;
}

int OvFieldItem::getSubCategoryIndex(const OvFieldItemCategory* category) const
{
  return mSubCategories.indexOf(const_cast<OvFieldItemCategory*>(category));
}

OvFieldItemCategory* OvFieldItem::findSubCategory(const std::string& name) const
{
  for (OvFieldItemCategory* category : mSubCategories)
    if (category->getName() == name)
      return category;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Container item

OvFieldContainerItem::OvFieldContainerItem(const QString& name, const OvObjectsAttributes& pairs,
                                           bool groupByDeclaringType, OvCategoriesMetadata* categoriesMetadata,
                                           OvFieldItem* parent)
  : OvFieldItem(name, pairs, false, groupByDeclaringType, false, categoriesMetadata, parent)
{
}

// The elements go here and not in the base destructor: by then mElements would be gone, while each
// element still calls removeChild on its container. The list is emptied first for the same
// callback.
OvFieldContainerItem::~OvFieldContainerItem()
{
  const QList<OvFieldContainerElementItem*> elements = mElements;
  mElements.clear();
  qDeleteAll(elements);
}

int OvFieldContainerItem::getChildIndex(const OvModelItem* child) const
{
  const OvFieldItem* field = dynamic_cast<const OvFieldItem*>(child);
  return field != nullptr ? getFieldItemChildIndex(field) : -1;
}

OvModelItem* OvFieldContainerItem::getChild(int index) const
{
  return getFieldItemChild(index);
}

int OvFieldContainerItem::countChildren() const
{
  return mElements.size();
}

void OvFieldContainerItem::sort(Qt::SortOrder order)
{
  // Elements keep their element order.
  for (OvFieldContainerElementItem* element : mElements)
    element->sort(order);
}

// The position in mElements is the index of the value the element reads and writes, so elements
// must be added in value order.
void OvFieldContainerItem::addChild(OvFieldContainerElementItem* element)
{
  mElements.append(element);
}

void OvFieldContainerItem::removeChild(OvFieldContainerElementItem* element)
{
  mElements.removeOne(element);
}

void OvFieldContainerItem::collapseAllChildren()
{
  for (OvFieldContainerElementItem* element : mElements)
    element->setOpen(false);
}

OvFieldItem* OvFieldContainerItem::getFieldItemChild(int index) const
{
  return index >= 0 && index < mElements.size() ? mElements[index] : nullptr;
}

int OvFieldContainerItem::getFieldItemChildIndex(const OvFieldItem* child) const
{
  for (int i = 0; i < mElements.size(); ++i)
    if (mElements[i] == child)
      return i;
  return -1;
}

int OvFieldContainerItem::countFieldItemChildren() const
{
  return mElements.size();
}

// ---------------------------------------------------------------------------------------
// Element item

OvFieldContainerElementItem::OvFieldContainerElementItem(const QString& name, const OvObjectsAttributes& pairs,
                                                         bool expandObjectValues, bool groupByDeclaringType,
                                                         bool displayCategories,
                                                         OvCategoriesMetadata* categoriesMetadata,
                                                         OvFieldContainerItem* container)
  : OvFieldItem(name, pairs, expandObjectValues, groupByDeclaringType, displayCategories, categoriesMetadata, container)
{
  // The base constructor leaves rows with a container parent out, so the element adds itself. It
  // must do so before setOpen, which reads the value at the row's position; outside the list that
  // position would be -1.
  container->addChild(this);
  setOpen(false);
}

OvFieldContainerElementItem::~OvFieldContainerElementItem()
{
  // The base destructor no longer reaches this override.
  detach();
}

void OvFieldContainerElementItem::detach()
{
  if (getContainer() != nullptr)
    getContainer()->removeChild(this);
}

OvFieldContainerItem* OvFieldContainerElementItem::getContainer() const
{
  return static_cast<OvFieldContainerItem*>(mParent);
}

int OvFieldContainerElementItem::getRow() const
{
  return getContainer()->getFieldItemChildIndex(this);
}

OvModelItem* OvFieldContainerElementItem::getParent() const
{
  return mParent;
}

// Reads the value at the element's present position, so removals and insertions before it are
// followed without any stored index. An attribute that is null or not a container gives an empty
// field.
OvField OvFieldContainerElementItem::getValue() const
{
  const OvAttributeInterface* attribute = getAttribute();
  if (attribute == nullptr || attribute->getType() != OvAttributeInterface::eContainerAttribute)
    return OvField();
  OvField value;
  attribute->getValue(getObject(), value, static_cast<unsigned>(getRow()));
  return value;
}

bool OvFieldContainerElementItem::setValue(const OvField& value)
{
  const OvAttributeInterface* attribute = getAttribute();
  if (attribute == nullptr || attribute->getType() != OvAttributeInterface::eContainerAttribute)
    return false;
  return attribute->setValue(getObject(), value, static_cast<unsigned>(getRow()));
}

void OvFieldContainerElementItem::getValues(std::vector<OvField>& values) const
{
  values.clear();
  values.push_back(getValue());
}

bool OvFieldContainerElementItem::setValues(const std::vector<OvField>& values)
{
  return !values.empty() && setValue(values[0]);
}

// ---------------------------------------------------------------------------------------
// Category

OvFieldItemCategory::OvFieldItemCategory(OvFieldItem* parent, const std::string& name, const OvType* type,
                                         OvCategoryMetadata* metadata)
  : mName(name)
  , mType(type)
  , mParent(parent)
  , mMetadata(metadata)
{
  // The category adds itself, so a caller must not add it again; with a null parent it belongs to
  // whoever made it.
  if (mParent != nullptr)
    mParent->addSubCategory(this);
}

// The children's destructors call removeChild on this category, so the list is emptied before they
// are deleted, and the parent is left last.
OvFieldItemCategory::~OvFieldItemCategory()
{
  const QList<OvModelItem*> children = mChildren;
  mChildren.clear();
  qDeleteAll(children);
  if (mParent != nullptr)
    mParent->removeSubCategory(this);
}

int OvFieldItemCategory::getChildIndex(const OvModelItem* child) const
{
  return mChildren.indexOf(const_cast<OvModelItem*>(child));
}

OvModelItem* OvFieldItemCategory::getChild(int index) const
{
  return index >= 0 && index < mChildren.size() ? mChildren[index] : nullptr;
}

int OvFieldItemCategory::countChildren() const
{
  return mChildren.size();
}

int OvFieldItemCategory::getRow() const
{
  return mParent != nullptr ? mParent->getSubCategoryIndex(this) : 0;
}

OvModelItem* OvFieldItemCategory::getParent() const
{
  return mParent;
}

void OvFieldItemCategory::sort(Qt::SortOrder order)
{
  std::stable_sort(mChildren.begin(), mChildren.end(), [order](const OvModelItem* a, const OvModelItem* b) {
    return order == Qt::AscendingOrder ? isNameLess(getItemName(a), getItemName(b))
                                       : isNameLess(getItemName(b), getItemName(a));
  });
  for (OvModelItem* child : mChildren)
    child->sort(order);
}

void OvFieldItemCategory::addChild(OvModelItem* child)
{
  mChildren.append(child);
}

void OvFieldItemCategory::removeChild(OvModelItem* child)
{
  mChildren.removeOne(child);
}

// Ranks by display order, with 0 for a category without metadata, then puts categories with a type
// first, then an ancestor type before its descendants, then goes by name. Example: orders -1, none
// and 2 come out in that sequence. For B derived from A, (A, B) is true, as B is an A, and (B, A)
// is false.
bool OvFieldItemCategory::isLessThan(const OvFieldItemCategory* a, const OvFieldItemCategory* b)
{
  const double orderA = a->mMetadata != nullptr ? a->mMetadata->getDisplayOrder() : 0.0;
  const double orderB = b->mMetadata != nullptr ? b->mMetadata->getDisplayOrder() : 0.0;
  if (orderA != orderB && !(std::isnan(orderA) && std::isnan(orderB)))
    return orderA < orderB;
  if ((a->mType != nullptr) != (b->mType != nullptr))
    return a->mType != nullptr;
  if (a->mType != nullptr)
    return a->mType != b->mType && b->mType->isA(*a->mType);
  return isNameLess(toQString(a->mName), toQString(b->mName));
}

} // namespace OvApplication
