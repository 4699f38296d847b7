/*
 * Shows the attributes of the edited objects in a tree view and keeps the tree in step with them.
 * Each editing call ends in editObjects, which stops watching the old objects, builds a new model
 * and adds rows for attributes the objects share and acceptAttribute lets through. Watched objects
 * report changes to editedObjectModifiedSlot, which finds rows through mWatchedObjects and
 * updates, removes or adds them, or rebuilds the tree when an edited object goes or its components
 * change. Expanding a row that holds an object watches that object and lists its attributes;
 * collapsing undoes both.
 */
#include "PropertyEditors/OvQAttributeEditor.h"

#include "PropertyEditors/OvQAttributeItemDelegate.h"
#include "PropertyEditors/OvQAttributeModel.h"
#include "PropertyEditors/OvQMainFieldEditorWidget.h"
#include "QtIntegration/OvQtConversions.h"

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSlot.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>
#include <map>

namespace OvApplication {

using OvFoundation::OvAttributeInterface;
using OvFoundation::OvObject;
using OvFoundation::OvObjectModificationType;

namespace {

typedef OvFoundation::OvSlot4<OvQAttributeEditor, const OvObject*, OvObjectModificationType, const std::string&,
                              unsigned int>
    OvEditorSlot;

OvFieldItem* asField(OvModelItem* item)
{
  return dynamic_cast<OvFieldItem*>(item);
}

// The rows directly under a row, through its categories when it shows them.
std::vector<OvFieldItem*> getChildRows(OvFieldItem* row)
{
  std::vector<OvFieldItem*> rows;
  if (row->areCategoriesDisplayed()) {
    for (unsigned i = 0; i < row->countSubCategories(); ++i) {
      OvFieldItemCategory* category = row->getSubCategory(i);
      for (int j = 0; j < category->countChildren(); ++j)
        if (OvFieldItem* child = asField(category->getChild(j)))
          rows.push_back(child);
    }
  } else {
    for (int i = 0; i < row->countFieldItemChildren(); ++i)
      rows.push_back(row->getFieldItemChild(i));
  }
  return rows;
}

// Counts the editor's reactions to changes under way.
class OvReactingScope
{
public:
  explicit OvReactingScope(int& depth)
    : mDepth(depth)
  {
    ++mDepth;
  }
  ~OvReactingScope() { --mDepth; }
  OvReactingScope(const OvReactingScope&) = delete;
  OvReactingScope& operator=(const OvReactingScope&) = delete;

private:
  int& mDepth;
};

} // namespace

OvQAttributeEditor::OvQAttributeEditor(QWidget* parent, OvAttributeFilter filter)
  : QTreeView(parent)
  , mFilter(filter)
  , mOptions(eGroupByDeclaringType)
  , mExpanding(false)
  , mDelegate(new OvQAttributeItemDelegate(this))
  , mModel(nullptr)
  , mReactingDepth(0)
{
  setItemDelegate(mDelegate);
  mModel = new OvQAttributeModel(this, false, true, false, false, &mCategoriesMetadata);
  setModel(mModel);
  connect(mModel, &QAbstractItemModel::layoutChanged, this, &OvQAttributeEditor::modelLayoutChanged);
  setSortingEnabled(true);
  connect(this, &QTreeView::expanded, this, &OvQAttributeEditor::itemExpanded);
  connect(this, &QTreeView::collapsed, this, &OvQAttributeEditor::itemCollapsed);
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  setAlternatingRowColors(true);
  setRootIsDecorated(true);
  setAnimated(false);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // A stretched last column would take the width left over even when its values need more;
  // sizeHintForColumn makes it fill that width instead.
  header()->setStretchLastSection(false);
}

OvQAttributeEditor::~OvQAttributeEditor()
{
  // The rows go before the objects they refer to stop being watched.
  setModel(nullptr);
  delete mModel;
  mModel = nullptr;
  // Models replaced during a write and not yet deleted go before the categories metadata
  // their rows point into.
  qDeleteAll(findChildren<OvQAttributeModel*>(QString(), Qt::FindDirectChildrenOnly));
}

OvObject* OvQAttributeEditor::getEditedObject() const
{
  return mEditedObjects.empty() ? nullptr : mEditedObjects[0];
}

void OvQAttributeEditor::watch(OvObject* object)
{
  object->editModifiedSignal().connect(OvEditorSlot(this, &OvQAttributeEditor::editedObjectModifiedSlot));
}

// The slot is built anew from the same editor and method, which is how the connection made by
// watch is found. editObjects can call this twice for one object, since edited objects are also
// listed in mWatchedObjects.
void OvQAttributeEditor::unwatch(OvObject* object)
{
  object->editModifiedSignal().disconnect(OvEditorSlot(this, &OvQAttributeEditor::editedObjectModifiedSlot));
}

// A model takes its flags when it is built, so changed options need a new one, and editing the
// same objects again gives it. This lists the attributes afresh and does not reuse
// mDisplayedAttributes.
void OvQAttributeEditor::setOptions(QFlags<OvOptions> options)
{
  if (options == mOptions)
    return;
  mOptions = options;
  mDelegate->setDisplayProxyAttributeTargetButton(options.testFlag(eShowProxyTargetButton));
  mDelegate->displayEditors(options.testFlag(eDisplayEditors));
  setEditTriggers(options.testFlag(eReadOnly) ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
  const std::vector<OvObject*> objects = mEditedObjects;
  editObjects(objects);
}

// A write-only attribute is refused at once, and the type needs an editor unless
// eAcceptAnyValueType is set. After that a filter, if given, decides alone, so the display
// metadata counts only without one.
bool OvQAttributeEditor::acceptAttribute(const OvObject* object, const OvAttributeInterface* attribute) const
{
  if (attribute->isWriteOnly())
    return false;
  bool isEnumeration = false;
  unsigned count = 0;
  // The value itself must be read to learn whether it is an enumeration, so an attribute without
  // values is judged by its type alone.
  if (attribute->getNbValues(object, count) && count > 0) {
    OvFoundation::OvField value;
    isEnumeration = attribute->getValue(object, value, 0) && value.getEnumerationType() != nullptr;
  }
  if (!isEnumeration && !mOptions.testFlag(eAcceptAnyValueType)) {
    const std::type_info& type = attribute->getValueRTTIType();
    // Attributes of type OvField pass, since the type they hold is known only from the value.
    if (!OvQAttributeItemDelegate::editorRegistered(type) && type != typeid(OvFoundation::OvField)) {
      const OvFoundation::OvType* valueType = attribute->getValueOvType();
      if (valueType == nullptr || !OvQAttributeItemDelegate::editorRegistered(*valueType))
        return false;
    }
  }
  if (mFilter != nullptr)
    return mFilter(object, attribute);
  if (mOptions.testFlag(eIgnoreDisplayMetadata))
    return true;
  return attribute->getMetaDataObject()->getBooleanValue("display", true, true);
}

// A null object gives an empty list, which empties the editor.
bool OvQAttributeEditor::editObject(OvObject* object)
{
  std::vector<OvObject*> objects;
  if (object != nullptr)
    objects.push_back(object);
  return editObjectsWithBlacklist(objects, OvAttributeList());
}

bool OvQAttributeEditor::editObject(OvObject* object, const OvAttributeList& attributes)
{
  std::vector<OvObject*> objects;
  if (object != nullptr)
    objects.push_back(object);
  return editObjects(objects, attributes);
}

bool OvQAttributeEditor::editObjects(const std::vector<OvObject*>& objects)
{
  return editObjectsWithBlacklist(objects, OvAttributeList());
}

// Turns a list of what to leave out into the list editObjects takes. Entries are pairs of
// component name and attribute name, with an empty component name for the object's own attributes.
// Only candidates are gathered here, from one object each; editObjects drops those the other
// objects lack.
bool OvQAttributeEditor::editObjectsWithBlacklist(const std::vector<OvObject*>& objects,
                                                  const OvAttributeList& blacklist)
{
  OvAttributeList list;
  auto isBlacklisted = [&blacklist](const std::pair<std::string, std::string>& entry) {
    return std::find(blacklist.begin(), blacklist.end(), entry) != blacklist.end();
  };
  std::vector<OvObject*> present;
  for (OvObject* object : objects)
    if (object != nullptr)
      present.push_back(object);
  if (!present.empty()) {
    for (const std::string& name : present[0]->getAllAttributeNames(true)) {
      const std::pair<std::string, std::string> entry(std::string(), name);
      if (!isBlacklisted(entry))
        list.push_back(entry);
    }
    // A component shared by all objects is also on the one with the fewest, so that one is enough
    // to look at. Example: with 3, 1 and 2 components the second object is used and one component
    // is listed.
    const OvObject* fewest = present[0];
    for (const OvObject* object : present)
      if (object->getNbComponents() < fewest->getNbComponents())
        fewest = object;
    for (unsigned i = 0; i < fewest->getNbComponents(); ++i) {
      const OvFoundation::OvComponent* component = fewest->getComponent(i);
      for (const std::string& name : component->getAllAttributeNames(true)) {
        const std::pair<std::string, std::string> entry(component->getName(), name);
        if (!isBlacklisted(entry))
          list.push_back(entry);
      }
    }
  }
  return editObjects(present, list);
}

// The new model is set on the view before the old one is deleted, so the view is not left with a
// dead model. The old one is disconnected first, as a late layoutChanged from it would expand
// categories of the new tree.
void OvQAttributeEditor::replaceModel()
{
  OvQAttributeModel* previous = mModel;
  if (previous != nullptr)
    disconnect(previous, &QAbstractItemModel::layoutChanged, this, &OvQAttributeEditor::modelLayoutChanged);
  mModel = new OvQAttributeModel(this, mOptions.testFlag(eExpandObjectValues), mOptions.testFlag(eGroupByDeclaringType),
                                 mOptions.testFlag(eDisplayCategories), mOptions.testFlag(eRootCategoriesOnly),
                                 &mCategoriesMetadata);
  setModel(mModel);
  // Replaced while one of its rows writes a value, or while the editor reacts to a change (a
  // listener of editedObjectModified edits other objects), the previous rows are still in use
  // up the stack: they go once control is back in the event loop.
  if (previous != nullptr && (OvFieldItem::isWritingValues() || mReactingDepth > 0))
    previous->deleteLater();
  else
    delete previous;
  connect(mModel, &QAbstractItemModel::layoutChanged, this, &OvQAttributeEditor::modelLayoutChanged);
}

bool OvQAttributeEditor::editObjects(const std::vector<OvObject*>& objects, const OvAttributeList& attributes)
{
  // Copies: the arguments may be the editor's own lists. An object listed twice is edited
  // once: its rows would otherwise write every change to it twice, and a missing object has
  // nothing to edit.
  std::vector<OvObject*> newObjects;
  for (OvObject* object : objects)
    if (object != nullptr && std::find(newObjects.begin(), newObjects.end(), object) == newObjects.end())
      newObjects.push_back(object);
  const OvAttributeList list = attributes;
  for (OvObject* object : mEditedObjects)
    unwatch(object);
  for (OvObject* object : mEditedComponents)
    unwatch(object);
  for (const auto& entry : mWatchedObjects)
    unwatch(entry.first);
  // The lists are emptied before replaceModel, because mWatchedObjects points to rows of the old
  // model.
  mEditedObjects.clear();
  mEditedComponents.clear();
  mWatchedObjects.clear();
  mDisplayedAttributes.clear();
  for (OvObject* object : newObjects) {
    watch(object);
    mEditedObjects.push_back(object);
  }
  replaceModel();
  if (!mEditedObjects.empty()) {
    // Pairing each edited object with the root row is what routes its changes to the top-level
    // rows in findWatchedEntries.
    for (OvObject* object : mEditedObjects)
      mWatchedObjects.emplace_back(object, mModel->getRootItem());
    std::vector<std::string> missingComponents;
    // Maps a component name to where its block starts in mEditedComponents; a block holds one
    // component per edited object, in their order. Example: with two objects, "Body" starts at 0
    // and "Wheel" at 2, so the second object's Wheel is at 2 + 1 = 3.
    std::map<std::string, size_t> componentPositions;
    for (const auto& entry : list) {
      if (entry.second.empty() || entry.second[0] == '.')
        continue;
      OvObjectsAttributes pairs;
      if (entry.first.empty()) {
        bool complete = true;
        for (OvObject* object : mEditedObjects) {
          const OvAttributeInterface* attribute = object->getAttribute(entry.second);
          // One object without the attribute, or with one that differs from the first object's,
          // drops it for all: a row must stand for each edited object.
          if (attribute == nullptr || (!pairs.empty() && *attribute != *pairs[0].second)) {
            complete = false;
            break;
          }
          pairs.emplace_back(object, attribute);
        }
        if (complete)
          internalAddAttribute(entry, pairs);
        continue;
      }
      if (std::find(missingComponents.begin(), missingComponents.end(), entry.first) != missingComponents.end())
        continue;
      const auto stored = componentPositions.find(entry.first);
      std::vector<OvObject*> components;
      bool complete = true;
      for (size_t k = 0; k < mEditedObjects.size(); ++k) {
        OvObject* component = stored != componentPositions.end() ? mEditedComponents[stored->second + k]
                                                                 : mEditedObjects[k]->getComponentByName(entry.first);
        if (component == nullptr) {
          missingComponents.push_back(entry.first);
          complete = false;
          break;
        }
        const OvAttributeInterface* attribute = component->getAttribute(entry.second);
        // Components need not share the very attribute: different ones are taken together when
        // their values have the same type name.
        if (attribute == nullptr ||
            (!pairs.empty() && attribute != pairs.back().second &&
             std::string(attribute->getValueRTTIType().name()) != pairs.back().second->getValueRTTIType().name())) {
          complete = false;
          break;
        }
        components.push_back(component);
        pairs.emplace_back(component, attribute);
      }
      if (!complete)
        continue;
      // A component is recorded and watched once, when its first attribute is found on all
      // objects.
      if (stored == componentPositions.end()) {
        componentPositions[entry.first] = mEditedComponents.size();
        for (OvObject* component : components) {
          mEditedComponents.push_back(component);
          watch(component);
        }
      }
      internalAddAttribute(entry, pairs);
    }
  }
  expandAllCategories(mModel->getRootItem());
  // Sorting is switched on for this one pass only, so header clicks do not reorder the rows later.
  setSortingEnabled(true);
  sortByColumn(0, Qt::AscendingOrder);
  setSortingEnabled(false);
  return true;
}

void OvQAttributeEditor::internalAddAttribute(std::pair<std::string, std::string> pAttributeName,
                                              OvObjectsAttributes pObjectAttribute)
{
  if (pObjectAttribute.empty() || !acceptAttribute(pObjectAttribute[0].first, pObjectAttribute[0].second))
    return;
  // Recorded before the test for several objects below, so a container that gets no row now is
  // still in the list. When one of two edited objects is destroyed, the rebuild from
  // mDisplayedAttributes shows it.
  mDisplayedAttributes.push_back(pAttributeName);
  const QString name = toQString(pAttributeName.second);
  const OvAttributeInterface* attribute = pObjectAttribute[0].second;
  if (attribute->getType() == OvAttributeInterface::eSingleAttribute) {
    mModel->addItem(name, pObjectAttribute, mModel->getRootItem());
    return;
  }
  if (pObjectAttribute.size() != 1)
    return;
  OvObject* object = pObjectAttribute[0].first;
  OvFieldContainerItem* container = mModel->addContainerItem(name, object, attribute, mModel->getRootItem());
  unsigned count = 0;
  // One element per value, added in value order, as an element finds its value by its position in
  // the container.
  if (attribute->getNbValues(object, count))
    for (unsigned i = 0; i < count; ++i)
      mModel->addElementItem(name, object, attribute, container);
}

// ---------------------------------------------------------------------------------------
// Expansion

void OvQAttributeEditor::expandAllCategories(OvFieldItem* item)
{
  if (item == nullptr)
    return;
  for (unsigned i = 0; i < item->countSubCategories(); ++i)
    expand(mModel->index(item->getSubCategory(i)));
}

void OvQAttributeEditor::modelLayoutChanged()
{
  expandAllCategories(mModel->getRootItem());
}

// Called with null it starts at the root, and mExpanding keeps a second such walk from starting
// inside the first, since expand fires itemExpanded, which can add rows. Calls with an item are
// the recursion and are not stopped.
void OvQAttributeEditor::expandAllExpandedItems(OvModelItem* item)
{
  if (item == nullptr) {
    if (mExpanding)
      return;
    mExpanding = true;
    expandAllExpandedItems(mModel->getRootItem());
    mExpanding = false;
    return;
  }
  for (int i = 0; i < item->countChildren(); ++i) {
    OvModelItem* child = item->getChild(i);
    if (child != nullptr && child->isOpen()) {
      expand(mModel->index(child));
      expandAllExpandedItems(child);
    }
  }
}

void OvQAttributeEditor::addObjectRows(OvObject* object, OvFieldItem* row)
{
  OvObject::OvNamedAttributeVector attributes;
  object->getAllAttributes(attributes, true);
  for (const auto& entry : attributes) {
    if (!acceptAttribute(object, entry.second))
      continue;
    const QString name = toQString(entry.first);
    if (entry.second->getType() == OvAttributeInterface::eContainerAttribute) {
      OvFieldContainerItem* container = mModel->addContainerItem(name, object, entry.second, row);
      unsigned count = 0;
      if (entry.second->getNbValues(object, count))
        for (unsigned i = 0; i < count; ++i)
          mModel->addElementItem(name, object, entry.second, container);
    } else
      mModel->addItem(name, {{object, entry.second}}, row);
  }
}

void OvQAttributeEditor::itemExpanded(QModelIndex pIndex)
{
  OvModelItem* item = mModel->getItem(pIndex);
  // Only the flag is set: setOpen(true) would destroy the placeholder, which the next test needs
  // as the sign that the object's attributes are not listed yet.
  item->setOpenFlag(true);
  OvFieldItem* row = asField(item);
  if (!mOptions.testFlag(eExpandObjectValues) || row == nullptr || !row->hasFakeChildItem())
    return;
  OvObject* object = row->getValue().toOvObject();
  if (object == nullptr)
    return;
  // The object is watched and tied to this row before its attributes are listed; itemCollapsed
  // finds this entry by the row and undoes it.
  watch(object);
  mWatchedObjects.emplace_back(object, row);
  mModel->openRow(pIndex, row);
  addObjectRows(object, row);
  expandAllCategories(row);
}

// collapse reaches itemCollapsed through the collapsed signal, so the rows and watches under an
// expanded object go too.
void OvQAttributeEditor::collapseRow(OvFieldItem* row)
{
  const QModelIndex index = mModel->index(row);
  if (isExpanded(index))
    collapse(index);
}

void OvQAttributeEditor::itemCollapsed(QModelIndex pIndex)
{
  OvModelItem* item = mModel->getItem(pIndex);
  item->setOpenFlag(false);
  OvFieldItem* row = asField(item);
  if (!mOptions.testFlag(eExpandObjectValues) || row == nullptr)
    return;
  // Nested rows are collapsed first, so each runs its own itemCollapsed and gives up its watched
  // object while its row still exists.
  for (int i = 0; i < row->countChildren(); ++i) {
    const QModelIndex child = mModel->index(i, 0, pIndex);
    if (isExpanded(child))
      collapse(child);
  }
  clearSelection();
  auto entry = std::find_if(mWatchedObjects.begin(), mWatchedObjects.end(),
                            [row](const std::pair<OvObject*, OvFieldItem*>& watched) { return watched.second == row; });
  // Rows without an entry list no object, containers for example, and keep their children.
  if (entry == mWatchedObjects.end())
    return;
  OvObject* object = entry->first;
  mWatchedObjects.erase(entry);
  // The same object can be shown by several rows or be edited itself, and must then stay watched:
  // collapsing one of two rows that show it leaves its changes coming in for the other.
  const bool stillShown =
      std::any_of(mWatchedObjects.begin(), mWatchedObjects.end(),
                  [object](const std::pair<OvObject*, OvFieldItem*>& watched) { return watched.first == object; });
  if (!stillShown && std::find(mEditedObjects.begin(), mEditedObjects.end(), object) == mEditedObjects.end())
    unwatch(object);
  // The attribute rows are removed before setOpen(false) makes a new placeholder, which removeRows
  // would otherwise take away with them.
  mModel->removeRows(0, row->countChildren(), pIndex);
  row->setOpen(false);
}

// ---------------------------------------------------------------------------------------
// Changes of the objects

std::vector<std::pair<OvObject*, OvFieldItem*>> OvQAttributeEditor::findWatchedEntries(const OvObject* object) const
{
  // A component's change also matches the entries of its owner, since component attributes are
  // listed under the owner's row. The result is a copy, so callers can loop over it while
  // collapsing rows erases entries of mWatchedObjects.
  const OvFoundation::OvComponent* component =
      object->isA(*OvFoundation::OvComponent::msType) ? static_cast<const OvFoundation::OvComponent*>(object) : nullptr;
  std::vector<std::pair<OvObject*, OvFieldItem*>> entries;
  for (const auto& entry : mWatchedObjects)
    if (entry.first == object || (component != nullptr && entry.first == component->getOwner()))
      entries.push_back(entry);
  return entries;
}

OvFieldItem* OvQAttributeEditor::findRow(OvFieldItem* parent, const OvObject* object, const std::string& name,
                                         bool byNameOnly) const
{
  const QString rowName = toQString(name);
  // A row of several objects edited together stands for each of them: a change of any one
  // changes what the row shows, and an open editor of the row must show it too, or leaving
  // that editor would write the value it opened with over the change.
  const auto standsFor = [object](const OvFieldItem* row) {
    for (const auto& pair : *row->getObjectsAttributes())
      if (pair.first == object)
        return true;
    return false;
  };
  for (OvFieldItem* row : getChildRows(parent))
    if ((byNameOnly || standsFor(row)) && row->getName() == rowName)
      return row;
  return nullptr;
}

void OvQAttributeEditor::editedObjectModifiedSlot(const OvObject* object, OvObjectModificationType type,
                                                  const std::string& name, unsigned int index)
{
  if (object == nullptr)
    return;
  const OvReactingScope reacting(mReactingDepth);
  const OvQAttributeModel* const model = mModel;
  const bool isEdited = std::find(mEditedObjects.begin(), mEditedObjects.end(), object) != mEditedObjects.end();
  switch (type) {
  case OvFoundation::eObjectDestroyed:
  case OvFoundation::eObjectDestroyRequested:
    // Editing goes on with the objects that are left and the attributes shown so far; when none is
    // left the tree becomes empty.
    if (isEdited) {
      std::vector<OvObject*> remaining;
      for (OvObject* edited : mEditedObjects)
        if (edited != object)
          remaining.push_back(edited);
      const OvAttributeList displayed = mDisplayedAttributes;
      editObjects(remaining, displayed);
    }
    return;
  case OvFoundation::eComponentAdded:
  case OvFoundation::eComponentRemoved:
    if (isEdited) {
      const std::vector<OvObject*> objects = mEditedObjects;
      const OvAttributeList displayed = mDisplayedAttributes;
      editObjects(objects, displayed);
    }
    return;
  case OvFoundation::eAttributeModified:
  case OvFoundation::eAttributeValueModified:
  case OvFoundation::eAttributeValueRemoving:
  case OvFoundation::eAttributeRemoved: {
    bool found = false;
    for (const auto& entry : findWatchedEntries(object)) {
      OvFieldItem* row = findRow(entry.second, object, name, false);
      if (row == nullptr)
        continue;
      // For a change of one value the index names the element row under the container's row; a row
      // without such a child is passed over.
      if (type == OvFoundation::eAttributeValueModified || type == OvFoundation::eAttributeValueRemoving) {
        row = row->getFieldItemChild(int(index));
        if (row == nullptr)
          continue;
      }
      found = true;
      // Rows below an expanded object come from the old value, and collapsing removes them. The
      // index is taken only afterwards, and the signal goes out before the row is removed or
      // redrawn, so listeners get an index that still refers to it.
      collapseRow(row);
      const QModelIndex rowIndex = mModel->index(row);
      emit editedObjectModified(object, type, name, index, rowIndex);
      // A listener that edited objects anew has rows built from the objects as they are now.
      if (mModel != model)
        return;
      if (type == OvFoundation::eAttributeValueRemoving || type == OvFoundation::eAttributeRemoved)
        mModel->removeRow(rowIndex.row(), rowIndex.parent());
      else {
        // Closing again reads the new value and makes or drops the placeholder to suit it.
        row->setOpen(false);
        row->resetGuiCache();
        // While a row is writing, open editors are left alone, as the new value may come from one
        // of them.
        if (!OvFieldItem::isWritingValues())
          refreshOpenEditors(row, rowIndex.sibling(rowIndex.row(), 1));
        update(rowIndex.sibling(rowIndex.row(), 1));
      }
    }
    if (found) {
      expandAllExpandedItems(nullptr);
      // A new value may need a wider column than the one it replaced.
      fitColumnsLater();
    }
    return;
  }
  case OvFoundation::eAttributeValueAdded:
  case OvFoundation::eAttributeAdded:
    reactToAddition(object, type, name, index);
    return;
  default:
    return;
  }
}

void OvQAttributeEditor::reactToAddition(const OvObject* object, OvObjectModificationType type, const std::string& name,
                                         unsigned int index)
{
  const OvAttributeInterface* attribute = object->getAttribute(name);
  // With several objects edited, containers have no rows, as internalAddAttribute adds them for
  // one object only, so there is nothing to add to.
  if (mEditedObjects.size() != 1 && (type == OvFoundation::eAttributeValueAdded || attribute == nullptr ||
                                     attribute->getType() == OvAttributeInterface::eContainerAttribute))
    return;
  for (const auto& entry : findWatchedEntries(object)) {
    if (attribute == nullptr || !acceptAttribute(object, attribute))
      continue;
    const OvQAttributeModel* const model = mModel;
    emit editedObjectModified(object, type, name, index, QModelIndex());
    if (mModel != model)
      return;
    OvObject* owner = const_cast<OvObject*>(object);
    if (attribute->getType() == OvAttributeInterface::eContainerAttribute) {
      if (type == OvFoundation::eAttributeValueAdded) {
        OvFieldContainerItem* container =
            dynamic_cast<OvFieldContainerItem*>(findRow(entry.second, object, name, true));
        if (container == nullptr)
          continue;
        // An element row shows the value at its own position, so an insertion shifts what the rows
        // from index on show, and their nested rows must go. Example: a value inserted at 1 in a,
        // b, c leaves row 1 showing the new value and row 2 showing b, while the row added at the
        // end shows c.
        for (int i = int(index); i < container->countChildren(); ++i)
          collapseRow(container->getFieldItemChild(i));
        mModel->addElementItem(toQString(name), owner, attribute, container);
        return;
      }
      mModel->addContainerItem(toQString(name), owner, attribute, entry.second);
      continue;
    }
    OvObjectsAttributes pairs{{owner, attribute}};
    // A new attribute of an edited object gets a row only when the other edited objects have an
    // equal one, and the row then stands for all of them. Example: with two objects, adding it to
    // the first shows nothing; adding it to the second brings the row.
    if (std::find(mEditedObjects.begin(), mEditedObjects.end(), object) != mEditedObjects.end()) {
      bool shared = true;
      for (OvObject* other : mEditedObjects) {
        if (other == object)
          continue;
        const OvAttributeInterface* otherAttribute = other->getAttribute(name);
        if (otherAttribute == nullptr || *otherAttribute != *attribute) {
          shared = false;
          break;
        }
        pairs.emplace_back(other, otherAttribute);
      }
      if (!shared)
        continue;
    }
    bool exists = false;
    for (int i = 0; i < entry.second->countFieldItemChildren(); ++i)
      exists = exists || entry.second->getFieldItemChild(i)->getName() == toQString(name);
    if (exists)
      continue;
    mModel->addItem(toQString(name), pairs, entry.second);
    for (unsigned i = 0; i < entry.second->countSubCategories(); ++i)
      entry.second->getSubCategory(i)->setOpenFlag(true);
    entry.second->setOpenFlag(true);
  }
  if (type == OvFoundation::eAttributeAdded) {
    mModel->sort(0, Qt::AscendingOrder);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setSortingEnabled(false);
    expandAllExpandedItems(nullptr);
  }
}

// ---------------------------------------------------------------------------------------
// Selection and editing

void OvQAttributeEditor::getSelectedAttribute(OvObject*& object, OvAttributeInterface*& attribute, QString& name)
{
  // The results are reset first, so they stay null and empty when nothing, several rows or a
  // category is selected.
  object = nullptr;
  attribute = nullptr;
  name.clear();
  if (selectionModel() == nullptr)
    return;
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  // A selected row gives one index per column; counting those of column 0 counts rows.
  QModelIndexList rows;
  for (const QModelIndex& index : selected)
    if (index.column() == 0)
      rows.append(index);
  if (rows.size() != 1)
    return;
  OvFieldItem* row = asField(mModel->getItem(rows[0]));
  if (row == nullptr)
    return;
  name = row->getName();
  attribute = const_cast<OvAttributeInterface*>(row->getAttribute());
  object = row->getObject();
}

// Only rows directly under the root are searched, not those of expanded objects.
void OvQAttributeEditor::setSelectedAttribute(const OvAttributeInterface* attribute, int elementIndex)
{
  if (selectionModel() == nullptr)
    return;
  OvFieldItem* root = mModel->getRootItem();
  const QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  if (!root->areCategoriesDisplayed()) {
    for (int i = 0; i < root->countFieldItemChildren(); ++i)
      if (root->getFieldItemChild(i)->getAttribute() == attribute) {
        selectionModel()->select(mModel->index(root->getFieldItemChild(i)), flags);
        return;
      }
    return;
  }
  for (OvFieldItem* row : getChildRows(root)) {
    if (row->getAttribute() != attribute)
      continue;
    const QModelIndex index = mModel->index(row);
    selectionModel()->select(index, flags);
    scrollTo(index, QAbstractItemView::EnsureVisible);
    // The container is opened before its element is selected, and an index outside the elements,
    // such as -1, leaves the container itself selected.
    if (attribute->getType() == OvAttributeInterface::eContainerAttribute) {
      expand(index);
      if (elementIndex >= 0 && elementIndex < row->countChildren()) {
        const QModelIndex element = mModel->index(elementIndex, 0, index);
        selectionModel()->select(element, flags);
        scrollTo(element, QAbstractItemView::EnsureVisible);
      }
    }
    return;
  }
}

void OvQAttributeEditor::refreshOpenEditors(OvFieldItem* row, const QModelIndex& cell)
{
  // The view hears nothing of the model while an editor is open: an open editor of the row
  // is given the new value here.
  for (OvQMainFieldEditorWidget* host : findChildren<OvQMainFieldEditorWidget*>())
    if (host->getFieldItem() == row && itemDelegate() != nullptr)
      itemDelegate()->setEditorData(host, cell);
}

bool OvQAttributeEditor::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
  // Cut so that model changes do not reach the view's dataChanged during editing; closeEditor
  // connects it again.
  if (mModel != nullptr)
    disconnect(mModel, &QAbstractItemModel::dataChanged, this, &OvQAttributeEditor::dataChanged);
  const bool opened = QTreeView::edit(index, trigger, event);
  if (opened) {
    // The editor opened may need more room than the value it shows: once its column is
    // fitted, the view shows as much of it as it can.
    fitColumnsLater();
    // A persistent index follows its row through model changes until the queued call runs, and
    // turns invalid if the row is removed. The fit was queued earlier, so the scrolling sees the
    // new widths.
    const QPersistentModelIndex cell(index);
    QMetaObject::invokeMethod(
        this,
        [this, cell]() {
          if (cell.isValid())
            scrollTo(cell);
        },
        Qt::QueuedConnection);
  }
  return opened;
}

void OvQAttributeEditor::closeEditor(QWidget* pEditor, QAbstractItemDelegate::EndEditHint pHint)
{
  // UniqueConnection keeps a second close, or one without a cut before it, from connecting twice
  // and handling each change twice.
  if (mModel != nullptr)
    connect(mModel, &QAbstractItemModel::dataChanged, this, &OvQAttributeEditor::dataChanged, Qt::UniqueConnection);
  QTreeView::closeEditor(pEditor, pHint);
}

// Requests made before the event loop runs end in one resize. The flag is cleared before resizing,
// so a request made meanwhile queues another.
void OvQAttributeEditor::fitColumnsLater()
{
  if (mColumnsFitPending)
    return;
  mColumnsFitPending = true;
  QMetaObject::invokeMethod(
      this,
      [this]() {
        mColumnsFitPending = false;
        header()->resizeSections(QHeaderView::ResizeToContents);
      },
      Qt::QueuedConnection);
}

// Lets the last column fill the view without cutting off its values. Example: in a view 500 wide
// where the other column takes 180, contents of 120 and an open editor of 200 give max(120, 200,
// 320) = 320; in a view 300 wide they give max(120, 200, 120) = 200, more than the room left.
int OvQAttributeEditor::sizeHintForColumn(int column) const
{
  const int contents = QTreeView::sizeHintForColumn(column);
  if (model() == nullptr || column != model()->columnCount() - 1)
    return contents;
  int others = 0;
  for (int i = 0; i < column; ++i)
    if (!isColumnHidden(i))
      others += std::max(QTreeView::sizeHintForColumn(i), header()->sectionSizeHint(i));
  // An open editor keeps the room it needs to show its value whole.
  int editors = 0;
  for (const OvQMainFieldEditorWidget* host : findChildren<OvQMainFieldEditorWidget*>())
    if (host->isVisible())
      editors = std::max(editors, host->minimumSizeHint().width());
  return std::max({contents, editors, viewport()->width() - others});
}

void OvQAttributeEditor::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  QTreeView::drawRow(painter, option, index);
  if (mOptions.testFlag(eHideGridLines) || dynamic_cast<OvFieldItemCategory*>(mModel->getItem(index)) != nullptr)
    return;
  painter->save();
  painter->setPen(QPen(option.palette.color(QPalette::Dark), 0));
  const QRect& rect = option.rect;
  // The line lies on the last pixel row inside the rectangle: with y 40 and height 20 it is drawn
  // at 59.
  painter->drawLine(rect.x(), rect.y() + rect.height() - 1, rect.x() + rect.width(), rect.y() + rect.height() - 1);
  const int x = columnViewportPosition(1);
  painter->drawLine(x, rect.y(), x, rect.y() + rect.height());
  painter->restore();
}

} // namespace OvApplication
