/*
 * Presents a tree of attribute rows to Qt item views as two columns, name and value. Rows are
 * built through the add methods under a root that has no index of its own, and each index carries
 * a pointer to its item, which getItem turns back into the row. Reads go from data to the item and
 * its attribute metadata; edits go through setData, which turns the text into a typed field and
 * hands it to the item. Whether a row can be edited or unfolded follows from flags, which rowCount
 * and hasChildren consult too.
 */
#include "PropertyEditors/OvQAttributeModel.h"
#include "ObjectPackage/OvAssert.h"

#include "PropertyEditors/OvCategoriesMetadata.h"
#include "QtIntegration/OvQtConversions.h"

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/OvProxyAttribute.h"
#include "ObjectPackage/OvQuietReports.h"

namespace OvApplication {

using OvFoundation::OvAttributeInterface;
using OvFoundation::OvField;

namespace {

// Shared by all models of the process; null means that an attribute without a unit of its own
// shows none.
OvQAttributeModel::OvDefaultUnitFunction gsDefaultUnitFunction = nullptr;

// The attribute must not be null: callers that may hold none test for it first.
bool getBoolean(const OvAttributeInterface* attribute, const char* key, bool defaultValue)
{
  return attribute->getMetaDataObject()->getBooleanValue(key, defaultValue, true);
}

} // namespace

// The root takes displayCategories as given, while rows added later go through displaysCategories.
// With rootCategoriesOnly set, categories therefore appear at the top level and not below added
// rows.
OvQAttributeModel::OvQAttributeModel(QObject* parent, bool expandObjectValues, bool groupByDeclaringType,
                                     bool displayCategories, bool rootCategoriesOnly,
                                     OvCategoriesMetadata* categoriesMetadata)
  : QAbstractItemModel(parent)
  , mExpandObjectValues(expandObjectValues)
  , mGroupByDeclaringType(groupByDeclaringType)
  , mDisplayCategories(displayCategories)
  , mRootCategoriesOnly(rootCategoriesOnly)
  , mCategoriesMetadata(categoriesMetadata)
  , mRootItem(new OvFieldItem(QStringLiteral("Root"), OvObjectsAttributes(), expandObjectValues, groupByDeclaringType,
                              displayCategories, categoriesMetadata, nullptr))
{
}

OvQAttributeModel::~OvQAttributeModel()
{
  delete mRootItem;
}

// Models already on screen are not notified: their views show the new units when they next ask for
// the names.
void OvQAttributeModel::setDefaultUnitFunction(OvDefaultUnitFunction function)
{
  gsDefaultUnitFunction = function;
}

// Both constructor flags can turn categories off for an added row; only then does the attribute's
// own metadata count. A row without an attribute shows them.
bool OvQAttributeModel::displaysCategories(const OvAttributeInterface* attribute) const
{
  if (!mDisplayCategories || mRootCategoriesOnly)
    return false;
  return attribute == nullptr || getBoolean(attribute, "displaycategories", true);
}

// The new item receives its parent in its constructor, and nothing else here links it into the
// tree, so the layout signals must enclose the construction. A null parent means the root. For a
// row over several objects, the first pair's attribute alone decides about categories.
OvFieldItem* OvQAttributeModel::addItem(const QString& name, const OvObjectsAttributes& pairs, OvFieldItem* parent)
{
  emit layoutAboutToBeChanged();
  OvFieldItem* item = new OvFieldItem(name, pairs, mExpandObjectValues, mGroupByDeclaringType,
                                      displaysCategories(pairs.empty() ? nullptr : pairs[0].second),
                                      mCategoriesMetadata, parent != nullptr ? parent : mRootItem);
  emit layoutChanged();
  return item;
}

OvFieldContainerItem* OvQAttributeModel::addContainerItem(const QString& name, OvFoundation::OvObject* object,
                                                          const OvAttributeInterface* attribute, OvFieldItem* parent)
{
  emit layoutAboutToBeChanged();
  OvFieldContainerItem* item =
      new OvFieldContainerItem(name, OvObjectsAttributes{{object, attribute}}, mGroupByDeclaringType,
                               mCategoriesMetadata, parent != nullptr ? parent : mRootItem);
  emit layoutChanged();
  return item;
}

OvFieldContainerElementItem* OvQAttributeModel::addElementItem(const QString& name, OvFoundation::OvObject* object,
                                                               const OvAttributeInterface* attribute,
                                                               OvFieldItem* container)
{
  OvFieldContainerItem* containerItem = dynamic_cast<OvFieldContainerItem*>(container);
  OV_ASSERT(containerItem != nullptr, "OvQAttributeModel::addElementItem: the parent is not a container row");
  // Leaving before the first layout signal keeps the two signals paired: views are not told of a
  // change that never ends.
  if (containerItem == nullptr)
    return nullptr;
  emit layoutAboutToBeChanged();
  OvFieldContainerElementItem* item = new OvFieldContainerElementItem(
      name, OvObjectsAttributes{{object, attribute}}, mExpandObjectValues, mGroupByDeclaringType,
      displaysCategories(attribute), mCategoriesMetadata, containerItem);
  emit layoutChanged();
  return item;
}

// An invalid index stands for the root, as Qt uses it for the top level. Any other index holds a
// bare pointer, so it must not be used once its item is deleted.
OvModelItem* OvQAttributeModel::getItem(const QModelIndex& index) const
{
  if (!index.isValid())
    return mRootItem;
  return static_cast<OvModelItem*>(index.internalPointer());
}

QModelIndex OvQAttributeModel::index(int row, int column, const QModelIndex& parent) const
{
  const OvModelItem* item = getItem(parent);
  if (row < 0 || row >= item->countChildren())
    return QModelIndex();
  return createIndex(row, column, item->getChild(row));
}

// Climbs to the top level and builds the indexes on the way back. For the third child of the first
// top row, the recursion yields index(0, 0) under the invalid index, then index(2, 0) under that
// one.
QModelIndex OvQAttributeModel::index(const OvModelItem* item) const
{
  if (item == nullptr || item == mRootItem)
    return QModelIndex();
  const OvModelItem* parent = item->getParent();
  const QModelIndex parentIndex = (parent == nullptr || parent == mRootItem) ? QModelIndex() : index(parent);
  return index(item->getRow(), 0, parentIndex);
}

QModelIndex OvQAttributeModel::parent(const QModelIndex& index) const
{
  if (!index.isValid())
    return QModelIndex();
  const OvModelItem* item = getItem(index);
  if (item == mRootItem)
    return QModelIndex();
  OvModelItem* parent = item->getParent();
  if (parent == nullptr || parent == mRootItem)
    return QModelIndex();
  // Column 0 by Qt's convention: children hang below the first cell of a row, whichever column the
  // child's index has.
  return createIndex(parent->getRow(), 0, parent);
}

int OvQAttributeModel::rowCount(const QModelIndex& parent) const
{
  if (!parent.isValid())
    return mRootItem->countChildren();
  // A disabled row reports no children, so views cannot unfold it even though its items exist.
  if (!(flags(parent) & Qt::ItemIsEnabled))
    return 0;
  return getItem(parent)->countChildren();
}

int OvQAttributeModel::columnCount(const QModelIndex& /*parent*/) const
{
  return 2;
}

bool OvQAttributeModel::hasChildren(const QModelIndex& parent) const
{
  return rowCount(parent) > 0;
}

QVariant OvQAttributeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QVariant();
  if (section == 0)
    return tr("Name");
  if (section == 1)
    return tr("Value");
  return QVariant();
}

Qt::ItemFlags OvQAttributeModel::flags(const QModelIndex& index) const
{
  if (!index.isValid())
    return Qt::ItemIsEnabled;
  const OvModelItem* item = getItem(index);
  // Categories must be sorted out first: the static cast below holds only for field items.
  if (dynamic_cast<const OvFieldItemCategory*>(item) != nullptr)
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  const OvFieldItem* field = static_cast<const OvFieldItem*>(item);
  const OvAttributeInterface* attribute = field->getAttribute();
  if (attribute != nullptr && !getBoolean(attribute, "enabled", true))
    return Qt::NoItemFlags;
  if (index.column() == 0)
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (index.column() == 1) {
    auto editable = [](const OvAttributeInterface* candidate) {
      // A proxy attribute counts as editable even when it is marked read-only, and so does a row
      // without an attribute.
      return candidate == nullptr || (!getBoolean(candidate, "read_only", false) && !candidate->isReadOnly()) ||
             dynamic_cast<const OvFoundation::OvProxyAttribute*>(candidate) != nullptr;
    };
    // A row that stands for several objects is edited only when every one of them takes the
    // value: otherwise an edit would reach some objects and not the others.
    bool all = editable(attribute);
    for (const auto& pair : *field->getObjectsAttributes())
      all = all && editable(pair.second);
    return all ? (Qt::ItemIsEnabled | Qt::ItemIsEditable) : Qt::ItemIsEnabled;
  }
  return Qt::ItemIsEnabled;
}

QVariant OvQAttributeModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid())
    return QVariant();
  OvModelItem* item = getItem(index);
  const OvFieldItemCategory* category = dynamic_cast<const OvFieldItemCategory*>(item);
  OvFieldItem* field = category == nullptr ? static_cast<OvFieldItem*>(item) : nullptr;
  if (index.column() == 0) {
    if (role == Qt::DisplayRole) {
      if (category != nullptr)
        return toQString(category->getName());
      // Elements of a container are labelled by position, counted from 0, instead of by name.
      if (dynamic_cast<const OvFieldContainerElementItem*>(field) != nullptr)
        return QString::number(field->getRow());
      const OvAttributeInterface* attribute = field->getAttribute();
      std::string unit =
          attribute != nullptr ? attribute->getMetaDataObject()->getStringValue("unit", "", true) : std::string();
      // The attribute's own unit wins over the default function. A row "Width" with unit "mm"
      // reads "Width (mm)"; with neither source it stays "Width".
      if (unit.empty() && gsDefaultUnitFunction != nullptr)
        unit = gsDefaultUnitFunction(field);
      if (unit.empty())
        return field->getName();
      return field->getName() + QStringLiteral(" (") + toQString(unit) + QStringLiteral(")");
    }
    if (role == Qt::ToolTipRole) {
      if (category != nullptr || field->getAttribute() == nullptr)
        return QString();
      return toQString(field->getAttribute()->getMetaDataObject()->getStringValue("tooltip", "", true));
    }
    return QVariant();
  }
  if (index.column() == 1 && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
    if (category != nullptr)
      return role == Qt::DisplayRole
                 ? QVariant(QString::fromLatin1(OvFoundation::OvEnumerationType::scInvalidEnumValue))
                 : QVariant(QString());
    // Objects that disagree show no value, as their cell does.
    if (field->isValueUndefined())
      return QString();
    return toQString(field->getValue().toString());
  }
  return QVariant();
}

bool OvQAttributeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (!index.isValid() || index.column() != 1 ||
      (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::CheckStateRole))
    return false;
  // Categories fail this cast and are refused, since they hold no value.
  OvFieldItem* field = dynamic_cast<OvFieldItem*>(getItem(index));
  if (field == nullptr)
    return false;
  // The text is read as a value of the attribute's present type, so that a typed attribute
  // keeps its type; a text that type does not read is given as text. That trial is quiet: a
  // dynamic attribute takes the text and becomes a text attribute, which is no fault. Only a
  // text the attribute refuses as well is reported, with the type's refusal.
  const std::string text = toOvString(value.toString());
  OvField typed = field->getValue();
  bool read = false;
  // An empty field has no type to read the text with, so the text is passed on as a string.
  if (!typed.isEmpty()) {
    // The quiet scope ends with this block, so that reports from setValue below are not muted.
    const OvFoundation::OvQuietReports quiet;
    read = typed.fromString(text);
  }
  if (!field->setValue(read ? typed : OvField(text))) {
    // Repeats the failed reading outside the quiet scope, purely for its report.
    if (!read && !typed.isEmpty())
      typed.fromString(text);
    return false;
  }
  emit dataChanged(index, index);
  return true;
}

bool OvQAttributeModel::removeRows(int row, int count, const QModelIndex& parent)
{
  OvModelItem* item = getItem(parent);
  // Qt expects the last row inclusive: row 2 with count 3 announces 2 to 4. The range must lie
  // within the parent's children.
  beginRemoveRows(parent, row, row + count - 1);
  // The index stays at row because the following items move up as each one is deleted.
  for (int i = 0; i < count; ++i)
    delete item->getChild(row);
  endRemoveRows();
  return true;
}

void OvQAttributeModel::sort(int column, Qt::SortOrder order)
{
  if (column != 0)
    return;
  // A reset invalidates the indexes views hold, so callers must fetch theirs again after sorting.
  beginResetModel();
  mRootItem->sort(order);
  endResetModel();
  emit layoutChanged();
}

// A closed row may hold a single placeholder child at row 0. Opening the row drops it, which has
// to be announced to views before it happens; without a placeholder there is no removal to
// announce.
void OvQAttributeModel::openRow(const QModelIndex& index, OvFieldItem* row)
{
  if (!row->hasFakeChildItem()) {
    row->setOpen(true);
    return;
  }
  beginRemoveRows(index, 0, 0);
  row->setOpen(true);
  endRemoveRows();
}

void OvQAttributeModel::dataChange(const QModelIndex& index)
{
  // Covers both cells of the row whichever column the index names, so the name and its unit are
  // refreshed along with the value.
  emit dataChanged(index.sibling(index.row(), 0), index.sibling(index.row(), columnCount() - 1));
}

} // namespace OvApplication
