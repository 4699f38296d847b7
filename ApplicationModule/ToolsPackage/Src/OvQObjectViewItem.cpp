/*
 * These tree rows each stand for an object or for one attribute of an object, and object rows get
 * their children when they are opened. Until then an empty placeholder child makes the tree draw
 * the expand mark. Opening swaps the placeholder for real rows through the view's updateTree(),
 * and closing puts one back. The three constructors end in initialize(), which finds the view
 * through the tree the item was just put in.
 */
#include "ToolsPackage/OvQObjectViewItem.h"
#include "ToolsPackage/OvQObjectView.h"

#include "QtIntegration/OvQtConversions.h"

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"

using namespace OvApplication;
using OvFoundation::OvAttributeInterface;
using OvFoundation::OvObject;

OvQObjectViewItem::OvQObjectViewItem(QTreeWidget* view, const OvObject* object, bool manualRefresh)
  : QTreeWidgetItem(view, QTreeWidgetItem::Type)
  , mObject(object)
  , mManualRefresh(manualRefresh)
  , mKind(eObjectItem)
  , mPlaceholder(nullptr)
  , mOpening(false)
{
  initialize();
}

OvQObjectViewItem::OvQObjectViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* preceding, const OvObject* object,
                                     OvItemType kind, const std::string& attributeName)
  : QTreeWidgetItem(parent, preceding, QTreeWidgetItem::Type)
  , mObject(object)
  , mManualRefresh(false)
  , mObjectAttributeName(attributeName)
  , mKind(kind)
  , mPlaceholder(nullptr)
  , mOpening(false)
{
  initialize();
}

OvQObjectViewItem::OvQObjectViewItem(QTreeWidgetItem* parent, const OvObject* object, OvItemType kind,
                                     const std::string& attributeName)
  : QTreeWidgetItem(parent, QTreeWidgetItem::Type)
  , mObject(object)
  , mManualRefresh(false)
  , mObjectAttributeName(attributeName)
  , mKind(kind)
  , mPlaceholder(nullptr)
  , mOpening(false)
{
  initialize();
}

OvQObjectViewItem::~OvQObjectViewItem()
{
  // The flag lies outside the item, so whoever holds it can learn that the item is gone without
  // touching the item.
  if (mDestroyed != nullptr)
    *mDestroyed = true;
}

OvQObjectView* OvQObjectViewItem::getView() const
{
  // Null when the item is in no tree or in a tree that is not an OvQObjectView, so callers test
  // the result.
  return qobject_cast<OvQObjectView*>(treeWidget());
}

void OvQObjectViewItem::initialize()
{
  if (mKind == eAttributeItem) {
    setText(0, toQString(mObjectAttributeName));
    return;
  }
  OvQObjectView* view = getView();
  if (view != nullptr && mObject != nullptr) {
    view->watch(mObject);
    view->configureItemDisplay(this);
  }
  if (hasOvObjectAttribute()) {
    addPlaceholder();
    setExpanded(false);
  }
}

void OvQObjectViewItem::addPlaceholder()
{
  // One placeholder at most: a second would stay behind as an empty row after opening.
  if (mPlaceholder == nullptr)
    mPlaceholder = new QTreeWidgetItem(this);
}

bool OvQObjectViewItem::hasOvObjectAttribute()
{
  // With eAlwaysExpandable set the answer is true even for a null object. Otherwise one attribute
  // with an object type is enough, whether or not it holds an object now.
  OvQObjectView* view = getView();
  if (view != nullptr && (view->getOptions() & OvQObjectView::eAlwaysExpandable) != 0)
    return true;
  if (mObject == nullptr)
    return false;
  for (const auto& named : mObject->getAllAttributes(true))
    if (named.second != nullptr && named.second->getValueOvType() != nullptr)
      return true;
  return false;
}

void OvQObjectViewItem::setOpen(bool open)
{
  if (mOpening)
    return;
  // setExpanded() below makes the tree emit its expanded or collapsed signal. A handler that calls
  // setOpen() again returns at the guard instead of filling the row twice.
  mOpening = true;
  OvQObjectView* view = getView();
  if (mKind == eObjectItem) {
    if (open) {
      // Deleting a child item also takes it out of its parent, so the real rows start without an
      // empty one above them.
      delete mPlaceholder;
      mPlaceholder = nullptr;
      if (view != nullptr && mObject != nullptr)
        for (const auto& named : mObject->getAllAttributes(true))
          if (named.second != nullptr && named.second->isValid() && !named.second->isWriteOnly())
            view->updateTree(this, named.first);
    } else if (hasOvObjectAttribute()) {
      addPlaceholder();
    }
  }
  setExpanded(open);
  if (view != nullptr)
    view->updateItemGeometries();
  mOpening = false;
}

const OvAttributeInterface* OvQObjectViewItem::getCompatibleParentAttribute(const OvObject* object,
                                                                            OvAttributeInterface::OvAttributeType type)
{
  OvQObjectView* view = getView();
  if (view == nullptr || object == nullptr)
    return nullptr;
  // The first match in list order wins. An object of a derived type fits an attribute declared
  // with its base type.
  for (const auto& named : view->getAttributeList(this)) {
    const OvAttributeInterface* attribute = named.second;
    if (attribute->getType() != type || !view->isValidAttribute(attribute))
      continue;
    const OvFoundation::OvType* valueType = attribute->getValueOvType();
    if (valueType != nullptr && object->isA(*valueType))
      return attribute;
  }
  return nullptr;
}
