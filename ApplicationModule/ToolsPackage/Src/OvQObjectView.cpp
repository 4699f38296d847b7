/*
 * Shows objects, and the objects their attributes hold, as a tree that follows them while the
 * program runs. The modified signal reaches updateAttributeSlot, which brings the items of one
 * object up to date, while refresh, also run by F5, compares the tree with the objects. The
 * optional timer renews only texts and icons. With attribute items displayed, held objects sit
 * below an item for their attribute; otherwise they sit directly under their owner. A drop first
 * adds the object to an attribute of the target and then adjusts the items, which the signal may
 * already have changed.
 */
#include "ToolsPackage/OvQObjectView.h"

#include "QtIntegration/OvQtConversions.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimerEvent>

#include <cstring>
#include <deque>
#include <set>

using namespace OvApplication;
using OvFoundation::OvAttributeInterface;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvObjectModificationType;
using OvFoundation::OvType;

namespace {

typedef OvFoundation::OvSlot4<OvQObjectView, const OvObject*, OvObjectModificationType, const std::string&, unsigned>
    OvObjectViewSlot;

const int cObjectViewRefreshMs = 500;

OvQObjectViewItem* asObjectViewItem(QTreeWidgetItem* item)
{
  return dynamic_cast<OvQObjectViewItem*>(item);
}

// The objects the values of `attribute` on `object` hold, in value order.
std::vector<const OvObject*> objectViewHeldObjects(const OvAttributeInterface* attribute, const OvObject* object)
{
  // Values that hold no object are left out, while an object held twice stays twice: values A,
  // null, A give A, A. A null owner or a failed read gives an empty list.
  std::vector<const OvObject*> objects;
  std::vector<OvField> values;
  if (object == nullptr || !attribute->getValues(object, values))
    return objects;
  for (const OvField& value : values)
    if (const OvObject* held = value.toOvObject())
      objects.push_back(held);
  return objects;
}

// The object a drag of the item carries: an object item's object, or the object that an
// attribute item's attribute holds on its owner; null when there is none.
const OvObject* objectViewDraggedObject(const OvQObjectViewItem& item)
{
  // An attribute item's getObject is the owner, not the object shown below it, so that case has to
  // read the attribute.
  if (item.getObject() == nullptr || item.getType() != OvQObjectViewItem::eAttributeItem)
    return item.getObject();
  OvField value;
  return item.getObject()->getAttributeValue(item.getObjectAttributeName(), value) ? value.toOvObject() : nullptr;
}

} // namespace

// The payload under this format is an item address, which has a meaning only inside this process.
const char* const OvQObjectView::cMimeType = "application/ovobjectitem";
// Static, so an icon registered through one view serves the items of the others too.
std::map<const OvType*, QIcon> OvQObjectView::mIconMap;

OvQObjectView::OvQObjectView(QWidget* parent)
  : QTreeWidget(parent)
  , mItemsText(QStringLiteral("<%n>"))
  , mOptions(0)
  , mRefreshTimer(0)
{
  header()->hide();
  setRootIsDecorated(true);
  setMouseTracking(false);
  viewport()->setMouseTracking(false);
  setDragEnabled(true);
  connect(this, &QTreeWidget::itemExpanded, this, &OvQObjectView::expandItem);
  header()->setStretchLastSection(false);
  connect(this, &QTreeView::expanded, this, &OvQObjectView::resizeColumn);
  // The view filters its own events, which is how eventFilter sees F5 before the normal key
  // handling.
  installEventFilter(this);
  // Set without the effects of setOptions: a new view drags but accepts no drop.
  mOptions = eAttributeItems | eAlwaysExpandable;
  setDragDropMode(QAbstractItemView::DragOnly);
  setDropIndicatorShown(false);
}

OvQObjectView::~OvQObjectView()
{
  // The items go before the base disconnects the view from the objects.
  clear();
}

// ---- Roots and options

OvQObjectViewItem* OvQObjectView::addRootObject(const OvObject* object, bool manualRefresh)
{
  return new OvQObjectViewItem(this, object, manualRefresh);
}

void OvQObjectView::clearRootObjects()
{
  while (topLevelItemCount() > 0)
    deleteItem(topLevelItem(topLevelItemCount() - 1));
}

bool OvQObjectView::removeRootObject(const OvObject* object)
{
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (removeObject(topLevelItem(i), object))
      return true;
  return false;
}

void OvQObjectView::addContextMenu(const OvType* type, QMenu* menu)
{
  // A second menu for a type replaces the first. A null menu registered for a derived type hides
  // its parent's, because the search stops at the first entry found.
  mContextMenus[type] = menu;
}

void OvQObjectView::addIcon(const OvType* type, const QIcon& icon)
{
  mIconMap[type] = icon;
}

const OvObject* OvQObjectView::getCurrentObject() const
{
  const OvQObjectViewItem* item = dynamic_cast<const OvQObjectViewItem*>(currentItem());
  return item != nullptr ? item->getObject() : nullptr;
}

void OvQObjectView::setOptions(unsigned int options)
{
  mOptions = options;
  // Clearing the option does not stop the timer here; timerEvent does so at its next tick. Setting
  // it again before that tick reuses the running timer instead of starting a second one.
  if ((options & eTimedRefresh) != 0 && mRefreshTimer == 0)
    mRefreshTimer = startTimer(cObjectViewRefreshMs, Qt::CoarseTimer);
  const bool drops = (options & eAcceptDrops) != 0;
  setDragDropMode(drops ? QAbstractItemView::InternalMove : QAbstractItemView::DragOnly);
  viewport()->setAcceptDrops(drops);
  setDropIndicatorShown(drops);
}

void OvQObjectView::setItemsText(const QString& pattern)
{
  mItemsText = pattern;
}

QMenu* OvQObjectView::findContextMenu(const OvType* type)
{
  // Climbs from the type to its ancestors, so the nearest registered type wins and a parent's menu
  // serves a derived type that has none.
  for (const OvType* current = type; current != nullptr; current = current->getParent()) {
    auto found = mContextMenus.find(current);
    if (found != mContextMenus.end())
      return found->second;
  }
  return nullptr;
}

QIcon OvQObjectView::findIcon(const OvType* type)
{
  // Climbs as for menus. When nothing is registered, the null icon makes configureItemDisplay
  // leave the item's icon as it is.
  for (const OvType* current = type; current != nullptr; current = current->getParent()) {
    auto found = mIconMap.find(current);
    if (found != mIconMap.end())
      return found->second;
  }
  return QIcon();
}

// ---- Display

bool OvQObjectView::areAttributeItemDisplayed(OvQObjectViewItem* /*item*/)
{
  return (mOptions & eAttributeItems) != 0;
}

void OvQObjectView::configureItemDisplay(OvQObjectViewItem* item)
{
  if (item == nullptr || item->getType() != OvQObjectViewItem::eObjectItem || item->getObject() == nullptr)
    return;
  const OvObject* object = item->getObject();
  // With the pattern "%n: %t", an object named Lamp of a type named Light shows as "Lamp: Light".
  QString text = mItemsText;
  text.replace(QStringLiteral("%n"), toQString(object->getName()), Qt::CaseSensitive);
  text.replace(QStringLiteral("%t"), toQString(object->getObjectType().getName()), Qt::CaseSensitive);
  item->setText(0, text);
  const QIcon icon = findIcon(&object->getObjectType());
  if (!icon.isNull())
    item->setIcon(0, icon);
}

void OvQObjectView::refreshItemDisplay(OvQObjectViewItem* item)
{
  if (item == nullptr)
    return;
  configureItemDisplay(item);
  for (int i = 0; i < item->childCount(); ++i)
    refreshItemDisplay(asObjectViewItem(item->child(i)));
}

void OvQObjectView::timerEvent(QTimerEvent* event)
{
  QTreeWidget::timerEvent(event);
  // The tree's own timers are not the view's to stop.
  if (event->timerId() != mRefreshTimer || mRefreshTimer == 0)
    return;
  if ((mOptions & eTimedRefresh) == 0) {
    killTimer(mRefreshTimer);
    mRefreshTimer = 0;
    return;
  }
  for (int i = 0; i < topLevelItemCount(); ++i) {
    OvQObjectViewItem* item = asObjectViewItem(topLevelItem(i));
    if (item == nullptr)
      continue;
    configureItemDisplay(item);
    for (int c = 0; c < item->childCount(); ++c)
      refreshItemDisplay(asObjectViewItem(item->child(c)));
  }
}

void OvQObjectView::resizeColumn(const QModelIndex& index)
{
  resizeColumnToContents(index.column());
}

void OvQObjectView::expandItem(QTreeWidgetItem* item)
{
  if (OvQObjectViewItem* viewItem = asObjectViewItem(item))
    viewItem->setOpen(true);
}

// ---- Reading the objects

bool OvQObjectView::isValidAttribute(const OvAttributeInterface* attribute) const
{
  if (attribute == nullptr || attribute->getValueOvType() == nullptr || attribute->isWriteOnly())
    return false;
  // The option lifts only the metadata test below; the checks above hold even when hidden
  // attributes are shown.
  if ((mOptions & eHiddenAttributes) != 0)
    return true;
  const OvFoundation::OvMetaData* metadata = attribute->getMetaDataObject();
  return metadata == nullptr || metadata->getBooleanValue("display", true, true);
}

OvQObjectView::OvAttributeList OvQObjectView::getAttributeList(OvQObjectViewItem* item) const
{
  OvAttributeList attributes;
  const OvObject* object = item->getObject();
  if (object == nullptr)
    return attributes;
  // An attribute item yields just its own attribute, looked up by name on the owner, so the
  // refresh methods can treat both kinds of item alike. The list stays empty when the owner no
  // longer has that attribute.
  if (item->getType() == OvQObjectViewItem::eAttributeItem) {
    if (const OvAttributeInterface* attribute = object->getAttribute(item->getObjectAttributeName()))
      attributes.emplace_back(item->getObjectAttributeName(), attribute);
  } else {
    object->getAllAttributes(attributes, true);
  }
  return attributes;
}

OvQObjectViewItem* OvQObjectView::addObject(const OvObject* object, QTreeWidgetItem* parent)
{
  // An object already there keeps its item, so repeated calls add it once. Attribute items are
  // skipped because their getObject is the owner.
  for (int i = 0; i < parent->childCount(); ++i) {
    OvQObjectViewItem* child = asObjectViewItem(parent->child(i));
    if (child != nullptr && child->getType() == OvQObjectViewItem::eObjectItem && child->getObject() == object)
      return child;
  }
  return new OvQObjectViewItem(parent, object, OvQObjectViewItem::eObjectItem, std::string());
}

void OvQObjectView::updateTree(OvQObjectViewItem* item, const std::string& attributeName)
{
  const OvObject* object = item->getObject();
  if (object == nullptr)
    return;
  const OvAttributeInterface* attribute = object->getAttribute(attributeName);
  if (!isValidAttribute(attribute))
    return;
  QTreeWidgetItem* parent = item;
  if (areAttributeItemDisplayed(item)) {
    // The old attribute item is replaced with all below it, so pointers to items under `item` may
    // be dead after this call.
    removeAttributeItem(item, attributeName);
    parent = new OvQObjectViewItem(item, nullptr, object, OvQObjectViewItem::eAttributeItem, attributeName);
  }
  // This loop only adds items; it removes none for objects no longer held. For values A, B, A the
  // third call finds the item of the first.
  for (const OvObject* held : objectViewHeldObjects(attribute, object))
    addObject(held, parent);
}

void OvQObjectView::refresh()
{
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (OvQObjectViewItem* item = asObjectViewItem(topLevelItem(i)))
      recursiveRefresh(item);
  // Read again whole: the names and types too, which not every object announces a change of.
  for (int i = 0; i < topLevelItemCount(); ++i)
    refreshItemDisplay(asObjectViewItem(topLevelItem(i)));
}

void OvQObjectView::recursiveRefresh(OvQObjectViewItem* item)
{
  const OvAttributeList attributes = getAttributeList(item);
  if (item->getType() == OvQObjectViewItem::eObjectItem && areAttributeItemDisplayed(item)) {
    recursiveRefreshAttributes(item, attributes);
    return;
  }
  if (!attributes.empty())
    recursiveRefreshObjects(item, attributes);
}

void OvQObjectView::recursiveRefreshAttributes(OvQObjectViewItem* item, const OvAttributeList& attributes)
{
  // Matching takes a child out of this map, and whatever is left at the end is deleted. An
  // attribute that has become hidden is skipped before the match, so its item goes too.
  std::map<std::string, OvQObjectViewItem*> children;
  for (int i = 0; i < item->childCount(); ++i)
    if (OvQObjectViewItem* child = asObjectViewItem(item->child(i)))
      children[child->getObjectAttributeName()] = child;
  for (const auto& named : attributes) {
    if (!isValidAttribute(named.second))
      continue;
    auto found = children.find(named.first);
    // A matched item stays even when its attribute now holds no object; only a new item needs one.
    // An item of the same name but another owner stays in the map and is deleted.
    if (found != children.end() && found->second->getObject() == item->getObject()) {
      OvQObjectViewItem* child = found->second;
      children.erase(found);
      recursiveRefresh(child);
      continue;
    }
    // A list whose first entry was emptied still shows the objects of its other entries.
    if (!objectViewHeldObjects(named.second, item->getObject()).empty())
      new OvQObjectViewItem(item, item->getObject(), OvQObjectViewItem::eAttributeItem, named.first);
  }
  for (const auto& stale : children)
    deleteItem(stale.second);
}

void OvQObjectView::recursiveRefreshObjects(OvQObjectViewItem* item, const OvAttributeList& attributes)
{
  std::vector<const OvObject*> collected;
  for (const auto& named : attributes)
    if (isValidAttribute(named.second))
      for (const OvObject* held : objectViewHeldObjects(named.second, item->getObject()))
        collected.push_back(held);
  // Each object has a queue of items because it may be shown more than once. With values A, B, A
  // and items A, C: A is reused, B is made, the second A finds its queue empty and is made too,
  // and C is left over and deleted.
  std::map<const OvObject*, std::deque<OvQObjectViewItem*>> children;
  for (int i = 0; i < item->childCount(); ++i)
    if (OvQObjectViewItem* child = asObjectViewItem(item->child(i)))
      children[child->getObject()].push_back(child);
  QTreeWidgetItem* previous = nullptr;
  for (const OvObject* object : collected) {
    auto found = children.find(object);
    if (found != children.end() && !found->second.empty()) {
      OvQObjectViewItem* child = found->second.front();
      found->second.pop_front();
      // A reused item keeps its place, so a mere change of order among the values does not reorder
      // the items. New items are not descended into here.
      recursiveRefresh(child);
      previous = child;
    } else {
      previous = new OvQObjectViewItem(item, previous, object, OvQObjectViewItem::eObjectItem, std::string());
    }
  }
  for (const auto& stale : children)
    for (OvQObjectViewItem* child : stale.second)
      deleteItem(child);
}

void OvQObjectView::removeAttributeItem(QTreeWidgetItem* parent, const std::string& name)
{
  for (int i = 0; i < parent->childCount(); ++i) {
    OvQObjectViewItem* child = asObjectViewItem(parent->child(i));
    if (child != nullptr && child->getObjectAttributeName() == name) {
      deleteItem(child);
      return;
    }
  }
}

bool OvQObjectView::removeObject(QTreeWidgetItem* item, const OvObject* object)
{
  OvQObjectViewItem* viewItem = asObjectViewItem(item);
  if (viewItem == nullptr || viewItem->getObject() != object)
    return false;
  deleteItem(viewItem);
  return true;
}

void OvQObjectView::deleteItem(QTreeWidgetItem* item)
{
  // Deleting a tree item also takes it out of its parent and deletes everything below it, so no
  // pointer into that subtree may be used afterwards.
  item->setSelected(false);
  delete item;
}

// ---- Following the objects

// The signal is mutable state of an object shown read-only.
void OvQObjectView::watch(const OvObject* object)
{
  const_cast<OvObject*>(object)->editModifiedSignal().connect(
      OvObjectViewSlot(this, &OvQObjectView::updateAttributeSlot));
}

void OvQObjectView::unwatch(const OvObject* object)
{
  const_cast<OvObject*>(object)->editModifiedSignal().disconnect(
      OvObjectViewSlot(this, &OvQObjectView::updateAttributeSlot));
}

void OvQObjectView::updateAttributeSlot(const OvObject* object, OvObjectModificationType type,
                                        const std::string& attributeName, unsigned int /*index*/)
{
  updateItems(invisibleRootItem(), object, type, attributeName);
}

void OvQObjectView::updateItems(QTreeWidgetItem* parent, const OvObject* object, OvObjectModificationType type,
                                const std::string& attributeName)
{
  int i = 0;
  // One object can have several items, so the walk goes on after a match. The count is read again
  // at each turn because a deletion shortens the list: with X, Y, Z and X deleted, `i` stays 0 and
  // Y comes next.
  while (i < parent->childCount()) {
    QTreeWidgetItem* child = parent->child(i);
    OvQObjectViewItem* item = asObjectViewItem(child);
    if (item != nullptr && item->getType() == OvQObjectViewItem::eObjectItem && item->getObject() == object) {
      if (type == OvFoundation::eObjectDestroyed || type == OvFoundation::eObjectDestroyRequested) {
        deleteItem(item);
        unwatch(object);
        // The next child now stands at the same place.
        continue;
      }
      // A renamed object shows its new name at once.
      configureItemDisplay(item);
      // A removal just collapses the item. Other changes are read again only while the item is
      // open.
      if (type == OvFoundation::eAttributeValueRemoved || type == OvFoundation::eAttributeRemoved)
        item->setExpanded(false);
      else if (item->isExpanded())
        updateTree(item, attributeName);
    }
    // The child still exists here, as updateTree deletes only items below it; items just added are
    // visited as well.
    updateItems(child, object, type, attributeName);
    ++i;
  }
}

// ---- Keys and menus

bool OvQObjectView::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == this && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5)
    refresh();
  return QTreeWidget::eventFilter(watched, event);
}

void OvQObjectView::contextMenuEvent(QContextMenuEvent* event)
{
  OvQObjectViewItem* item = asObjectViewItem(itemAt(event->pos()));
  if (item == nullptr || item->getObject() == nullptr)
    return;
  if (QMenu* menu = findContextMenu(&item->getObject()->getObjectType()))
    menu->exec(event->globalPos());
}

// ---- Drag and drop

void OvQObjectView::startDrag(Qt::DropActions /*supportedActions*/)
{
  // The supported actions are ignored: the drag offers only a copy, so Qt does not remove rows
  // itself as it would after a move, and dropEvent moves the item.
  OvQObjectViewItem* item = asObjectViewItem(currentItem());
  const OvObject* object = item != nullptr ? objectViewDraggedObject(*item) : nullptr;
  if (object == nullptr)
    return;
  // Converted to the base pointer before its bytes are copied, because getDraggedItem compares
  // them with base pointers from the tree iterator.
  const QTreeWidgetItem* address = item;
  QMimeData* data = new QMimeData;
  data->setData(QString::fromLatin1(cMimeType),
                QByteArray(reinterpret_cast<const char*>(&address), static_cast<int>(sizeof(address))));
  data->setText(toQString(object->getName()));
  QDrag* drag = new QDrag(this);
  drag->setMimeData(data);
  const QPixmap pixmap = item->icon(0).pixmap(16, 16);
  drag->setPixmap(pixmap);
  // Centres the icon under the cursor: 16 by 16 gives (8, 8), and an item without an icon gives
  // (0, 0).
  drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
  drag->exec(Qt::CopyAction);
}

OvQObjectViewItem* OvQObjectView::getDraggedItem(const QDropEvent* event) const
{
  const QMimeData* data = event->mimeData();
  // The source is null for a drag from another application, whose bytes could not be an address
  // here. Another view of this class in the same program is accepted.
  const OvQObjectView* source = qobject_cast<const OvQObjectView*>(event->source());
  if (data == nullptr || source == nullptr)
    return nullptr;
  const QByteArray bytes = data->data(QString::fromLatin1(cMimeType));
  if (bytes.size() != static_cast<int>(sizeof(QTreeWidgetItem*)))
    return nullptr;
  const QTreeWidgetItem* address = nullptr;
  std::memcpy(&address, bytes.constData(), sizeof(address));
  // The address is only compared, never followed, until an item of the source is found at it.
  QTreeWidgetItemIterator it(const_cast<OvQObjectView*>(source));
  for (; *it != nullptr; ++it)
    if (*it == address)
      return asObjectViewItem(*it);
  return nullptr;
}

void OvQObjectView::dragEnterEvent(QDragEnterEvent* event)
{
  if (event->mimeData() != nullptr && event->mimeData()->hasFormat(QString::fromLatin1(cMimeType)))
    event->acceptProposedAction();
  QTreeWidget::dragEnterEvent(event);
}

void OvQObjectView::dragMoveEvent(QDragMoveEvent* event)
{
  if (event->mimeData() == nullptr || !event->mimeData()->hasFormat(QString::fromLatin1(cMimeType)))
    return;
  QTreeWidgetItem* under = itemAt(event->pos());
  // Moves the current item in mid-drag, so the dragged item has to come from the mime data and not
  // from currentItem.
  if (under != nullptr)
    setCurrentItem(under);
  OvQObjectViewItem* dragged = getDraggedItem(event);
  OvQObjectViewItem* target = asObjectViewItem(under);
  // Accepted only when the lookup finds an attribute of the target for the dragged object;
  // dropEvent repeats the lookup before it adds.
  if (dragged != nullptr && target != nullptr &&
      target->getCompatibleParentAttribute(objectViewDraggedObject(*dragged),
                                           OvAttributeInterface::eContainerAttribute) != nullptr)
    event->accept();
  else
    event->ignore();
}

void OvQObjectView::dropEvent(QDropEvent* event)
{
  if (event->mimeData() == nullptr || !event->mimeData()->hasFormat(QString::fromLatin1(cMimeType)))
    return;
  if (event->dropAction() != Qt::MoveAction && event->dropAction() != Qt::CopyAction)
    return;
  OvQObjectViewItem* dragged = getDraggedItem(event);
  OvQObjectViewItem* target = asObjectViewItem(itemAt(event->pos()));
  if (dragged == nullptr || target == nullptr || target->getObject() == nullptr)
    return;
  // An item never goes below itself: the tree would loop.
  for (const QTreeWidgetItem* above = target; above != nullptr; above = above->parent())
    if (above == dragged)
      return;
  // An attribute item stands for its owner's attribute: the drop adds the object the attribute
  // holds, the object the drag names, and the attribute item stays with its owner.
  const OvObject* object = objectViewDraggedObject(*dragged);
  const OvAttributeInterface* attribute =
      target->getCompatibleParentAttribute(object, OvAttributeInterface::eContainerAttribute);
  if (attribute == nullptr)
    return;
  // The target announces the added value and, when it is open, the view reads the attribute
  // again under it: that may replace the items below the target, the dragged one among them,
  // and adds an item for the object where the dragged one is about to go.
  const bool draggedAttribute = dragged->getType() == OvQObjectViewItem::eAttributeItem;
  // The children present before the call, to tell them later from those the re-read adds.
  std::set<const QTreeWidgetItem*> targetChildren;
  for (int i = 0; i < target->childCount(); ++i)
    targetChildren.insert(target->child(i));
  bool draggedDestroyed = false;
  bool targetDestroyed = false;
  // The flags report a deletion from outside the items, since after addValue neither `dragged` nor
  // `target` may be touched before it is known to be alive.
  dragged->mDestroyed = &draggedDestroyed;
  target->mDestroyed = &targetDestroyed;
  const bool added = attribute->addValue(target->editObject(), OvField(const_cast<OvObject*>(object)), 0xFFFFFFFFu);
  // The flags are locals, so a surviving item must stop pointing at them before this method
  // returns, and a deleted one must not be written to.
  if (!draggedDestroyed)
    dragged->mDestroyed = nullptr;
  if (!targetDestroyed)
    target->mDestroyed = nullptr;
  if (!added)
    return;
  if (targetDestroyed) {
    event->acceptProposedAction();
    return;
  }
  if (draggedAttribute) {
    addObject(object, target);
    event->acceptProposedAction();
    return;
  }
  // If the target shows A and B and C is dropped, the re-read may add an item for C. That one goes
  // here, so the move below leaves A, B, C and not C twice. Going backwards, a deletion shifts
  // only indexes already passed.
  for (int i = target->childCount() - 1; i >= 0; --i) {
    OvQObjectViewItem* child = asObjectViewItem(target->child(i));
    if (child != nullptr && targetChildren.count(child) == 0 && child->getType() == OvQObjectViewItem::eObjectItem &&
        child->getObject() == object)
      deleteItem(child);
  }
  // Gone with the items the re-read replaced: the object is shown there already.
  if (draggedDestroyed) {
    event->acceptProposedAction();
    return;
  }
  // The item must leave its old place first, because Qt's addChild ignores an item that still has
  // a parent. A top-level item has no parent and is taken from its tree by index instead.
  if (QTreeWidgetItem* parent = dragged->parent())
    parent->removeChild(dragged);
  else if (QTreeWidget* tree = dragged->treeWidget())
    tree->takeTopLevelItem(tree->indexOfTopLevelItem(dragged));
  target->addChild(dragged);
  // Items that came from another view, the dragged one and those below it, now follow their
  // objects here.
  watchSubtree(dragged);
  event->acceptProposedAction();
}

void OvQObjectView::watchSubtree(QTreeWidgetItem* item)
{
  // Watches just the object items, the kind updateItems matches; attribute items are passed over,
  // but their children are still visited.
  OvQObjectViewItem* viewItem = asObjectViewItem(item);
  if (viewItem != nullptr && viewItem->getType() == OvQObjectViewItem::eObjectItem && viewItem->getObject() != nullptr)
    watch(viewItem->getObject());
  for (int i = 0; i < item->childCount(); ++i)
    watchSubtree(item->child(i));
}
