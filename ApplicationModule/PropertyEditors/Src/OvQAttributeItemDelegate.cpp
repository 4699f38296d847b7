/*
 * Draws, sizes and edits the rows of an attribute tree, where column 0 holds names or category
 * titles and column 1 holds values. A static table maps type keys to field editors, and painting,
 * size hints and editor creation all pick their editor from it through one lookup. Editor widgets
 * sit in a host widget, and in the mode that shows editors permanently a picture of one is cached
 * on the item and reused until its size or data changes. Mouse releases set the current item,
 * index and element row that the menu slots then act on, so those slots first check that the row
 * still exists. Copy and paste pass values through the clipboard as streamed text under a format
 * name built from the value's type.
 */
#include "PropertyEditors/OvQAttributeItemDelegate.h"

#include "PropertyEditors/OvAttributeModelItems.h"
#include "PropertyEditors/OvCategoriesMetadata.h"
#include "PropertyEditors/OvQAttributeEditor.h"
#include "PropertyEditors/OvQAttributeModel.h"
#include "PropertyEditors/OvQBasicEditors.h"
#include "PropertyEditors/OvQFieldEditor.h"
#include "PropertyEditors/OvQMainFieldEditorWidget.h"
#include "PropertyEditors/OvQDateTimeEditors.h"
#include "PropertyEditors/OvQFontEditor.h"
#include "PropertyEditors/OvQNumericEditors.h"
#include "PropertyEditors/OvQQuatdEditor.h"
#include "PropertyEditors/OvQUrlEditor.h"
#include "PropertyEditors/OvQVectorEditors.h"

#include "FontPackage/OvFontFormat.h"
#include "ObjectPackage/OvFieldManager.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvQuat.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvTime.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvDynamicAttribute.h"
#include "ObjectPackage/OvDynamicAttributeContainer.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvTypeName.h"
#include "QtIntegration/OvQtConversions.h"
#include "StreamPackage/OvK3TextStream.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTextOption>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeView>

#include <algorithm>
#include <sstream>

namespace OvApplication {

using OvFoundation::OvAttributeInterface;

// Owns the editors stored in it. Keys come from two sources, engine type names and the result of
// getTypeKey, and both kinds share this one map. Replacing an entry deletes the old editor, and
// finalizeEditors deletes those that remain.
QMap<QString, OvQFieldEditor*> OvQAttributeItemDelegate::msEditors;
// Written and pruned by the std::type_info overloads alone. Registering or unregistering through
// an OvType leaves it as it is.
QMap<QString, const std::type_info*> OvQAttributeItemDelegate::msEditorTypes;
// Maps a type key, built as for msEditors, to the name displayed for that type.
QMap<QString, QString> OvQAttributeItemDelegate::msEditableTypes;
// Fallback for rows that match no table entry. It is held outside msEditors, so it has to be
// deleted separately, and it is null until initializeDefaultEditors has run.
OvQFieldEditor* OvQAttributeItemDelegate::msDefaultEditor = nullptr;
OvQFieldEditor* OvQAttributeItemDelegate::msEnumEditor = nullptr;
// Goes up once per widget createEditor builds, including those made just to be photographed by
// paintValueCell. Rows for which no widget results do not count.
unsigned OvQAttributeItemDelegate::msNbCreatedEditors = 0;

namespace {

// Pixels per tree level. The category band and the coloured strips both step left by this amount,
// so they line up only while they share it.
const int cCategoryIndent = 20;
const int cStripWidth = 10;

bool isDynamic(const OvAttributeInterface* attribute)
{
  // dynamic_cast on a null pointer gives null, so a null attribute counts as not dynamic.
  return dynamic_cast<const OvFoundation::OvDynamicAttribute*>(attribute) != nullptr ||
         dynamic_cast<const OvFoundation::OvDynamicAttributeContainer*>(attribute) != nullptr;
}

// Tolerates a null attribute by answering with the default, which lets callers pass an item's
// attribute without checking it first.
bool readBoolean(const OvAttributeInterface* attribute, const char* key, bool defaultValue)
{
  return attribute != nullptr ? attribute->getMetaDataObject()->getBooleanValue(key, defaultValue, true) : defaultValue;
}

// Handed to the model as a plain function by initializeDefaultEditors, so the model can ask for a
// unit without knowing the editor table. A row without an editor gives an empty unit.
std::string findDefaultUnit(OvFieldItem* item)
{
  OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(item);
  return editor != nullptr ? editor->getDefaultUnit() : std::string();
}

// Returns null for an invalid index and for a category row, and callers rely on the second case to
// recognise categories. The void pointer is first cast back to OvModelItem, the base of the tree's
// items, because dynamic_cast cannot start from void.
OvFieldItem* toFieldItem(const QModelIndex& index)
{
  if (!index.isValid())
    return nullptr;
  return dynamic_cast<OvFieldItem*>(static_cast<OvModelItem*>(index.internalPointer()));
}

// The title a category row shows: its display name, else its name.
QString categoryTitle(OvFieldItemCategory* category)
{
  OvCategoryMetadata* metadata = category->getMetadata();
  const std::string displayName = metadata != nullptr ? metadata->getDisplayName() : std::string();
  // Decoded in the engine's character set, as the model decodes the names it shows.
  return toQString(displayName.empty() ? category->getName() : displayName);
}

// What a container's value cell says of its size: "1 element", "2 elements" in English, and
// in every other language the plural form its translation gives for the count.
QString elementCountText(int count)
{
  // The test picks the source text and the count passed along fills %n. A count of 0 takes the
  // same source text as 1.
  return count > 1
             ? QCoreApplication::translate("OvApplication::OvQAttributeItemDelegate", "%n elements", nullptr, count)
             : QCoreApplication::translate("OvApplication::OvQAttributeItemDelegate", "%n element", nullptr, count);
}

} // namespace

// Starts with no current row. An element index of -1 means that the row is not a container
// element, and followCurrentRow leaves a negative index alone.
OvQAttributeItemDelegate::OvQAttributeItemDelegate(QObject* parent)
  : QItemDelegate(parent)
  , mDisplayEditors(false)
  , mDisplayProxyAttributeTargetButton(false)
  , mCurrentItem(nullptr)
  , mCurrentElementIndex(-1)
  , mClipboardElementIndex(-1)
{
}

OvQAttributeItemDelegate::~OvQAttributeItemDelegate() = default;

// ---------------------------------------------------------------------------------------
// Editor table

QString OvQAttributeItemDelegate::getTypeKey(const std::type_info& type)
{
  // The field manager's identifier is preferred when the manager exists. The two special
  // identifiers are refused because they do not name one particular type: as keys they would make
  // unrelated types overwrite each other. Such types use their demangled C++ name. Since the
  // result depends on the manager, a type must be registered and looked up under the same manager
  // state to get the same key.
  if (OvFoundation::OvFieldManager::msInstance != nullptr) {
    const std::string& identifier = OvFoundation::OvFieldManager::get().getIdentifier(type);
    if (identifier != OvFoundation::OvFieldManager::cNonSerializableIdentifier &&
        identifier != OvFoundation::OvFieldManager::cEmptyIdentifier)
      return QString::fromStdString(identifier);
  }
  return QString::fromStdString(OvFoundation::getDemangledTypeName(type));
}

// Takes ownership of the editor. The pointer comparison keeps an editor alive when it is
// registered again under its own key; without it the map would end up holding a deleted object.
void OvQAttributeItemDelegate::storeEditor(const QString& key, OvQFieldEditor* editor)
{
  OvQFieldEditor* previous = msEditors.take(key);
  if (previous != editor)
    delete previous;
  msEditors.insert(key, editor);
}

void OvQAttributeItemDelegate::registerEditor(const OvFoundation::OvType& type, OvQFieldEditor* editor)
{
  storeEditor(QString::fromStdString(type.getName()), editor);
}

// Keeps the address of the type_info. That is sound because the language gives type_info objects
// the lifetime of the program.
void OvQAttributeItemDelegate::registerEditor(const std::type_info& type, OvQFieldEditor* editor)
{
  const QString key = getTypeKey(type);
  msEditorTypes.remove(key);
  storeEditor(key, editor);
  msEditorTypes.insert(key, &type);
}

// With deleteEditor false, ownership goes back to the caller, who must then still hold the
// pointer. An unknown key yields null from take, and deleting null does nothing.
void OvQAttributeItemDelegate::unregisterEditor(const OvFoundation::OvType& type, bool deleteEditor)
{
  OvQFieldEditor* editor = msEditors.take(QString::fromStdString(type.getName()));
  if (deleteEditor)
    delete editor;
}

void OvQAttributeItemDelegate::unregisterEditor(const std::type_info& type, bool deleteEditor)
{
  const QString key = getTypeKey(type);
  msEditorTypes.remove(key);
  OvQFieldEditor* editor = msEditors.take(key);
  if (deleteEditor)
    delete editor;
}

// Climbs the parent types, so a type counts as registered when one of its ancestors has an editor.
// The std::type_info overload has no hierarchy to climb and tests the exact type.
bool OvQAttributeItemDelegate::editorRegistered(const OvFoundation::OvType& type)
{
  for (const OvFoundation::OvType* current = &type; current != nullptr; current = current->getParent())
    if (msEditors.contains(QString::fromStdString(current->getName())))
      return true;
  return false;
}

bool OvQAttributeItemDelegate::editorRegistered(const std::type_info& type)
{
  return msEditors.contains(getTypeKey(type));
}

void OvQAttributeItemDelegate::registerEditableType(const OvFoundation::OvType& type, const std::string& displayName)
{
  msEditableTypes.insert(QString::fromStdString(type.getName()), toQString(displayName));
}

void OvQAttributeItemDelegate::registerEditableType(const std::type_info& type, const std::string& displayName)
{
  msEditableTypes.insert(getTypeKey(type), toQString(displayName));
}

// Fills the table and the two fallbacks; finalizeEditors releases them. The keys pass through
// getTypeKey, so the state of the field manager at this moment decides under which names the
// editors are stored.
void OvQAttributeItemDelegate::initializeDefaultEditors()
{
  msDefaultEditor = new OvQStringEditor();
  msEnumEditor = new OvQEnumEditor();
  registerEditor(typeid(void), new OvQVoidEditor());
  // Types that share an editor class still get an instance each. The table deletes its values one
  // by one, so a single instance under two keys would be deleted twice.
  registerEditor(typeid(int), new OvQIntEditor());
  registerEditor(typeid(unsigned int), new OvQIntEditor());
  registerEditor(typeid(unsigned short), new OvQIntEditor());
  registerEditor(typeid(short), new OvQIntEditor());
  registerEditor(typeid(float), new OvQDoubleEditor());
  registerEditor(typeid(double), new OvQDoubleEditor());
  registerEditor(typeid(bool), new OvQBoolEditor());
  registerEditor(typeid(std::string), new OvQStringEditor());
  registerEditor(typeid(OvFoundation::OvColor), new OvQColorEditor());
  registerEditor(typeid(OvFoundation::OvURL), new OvQUrlEditor());
  registerEditor(typeid(OvFoundation::OvQuat<double>), new OvQQuatdEditor());
  registerEditor(typeid(OvFoundation::OvQuat<float>), new OvQQuatdEditor());
  registerEditor(typeid(OvFoundation::OvVec3<double>), new OvQVec3dEditor());
  registerEditor(typeid(OvFoundation::OvVec2<double>), new OvQVec2dEditor());
  registerEditor(typeid(OvFoundation::OvVec3<float>), new OvQVec3dEditor());
  registerEditor(typeid(OvFoundation::OvVec2<float>), new OvQVec2dEditor());
  registerEditor(typeid(OvFoundation::OvTime), new OvQTimeEditor());
  registerEditor(typeid(OvFoundation::OvDate), new OvQDateEditor());
  // Registered by engine type rather than by type_info, so findFieldEditor can also reach it from
  // a type derived from this one by climbing the parents.
  registerEditor(OvGraphics::OvFontFormat::getType(), new OvQFontEditor());
  OvQAttributeModel::setDefaultUnitFunction(&findDefaultUnit);
}

void OvQAttributeItemDelegate::finalizeEditors()
{
  // The model's unit function looks editors up in the table, so it is withdrawn before the editors
  // are deleted. The pointers are then nulled and the map cleared, leaving no address of a deleted
  // editor behind.
  OvQAttributeModel::setDefaultUnitFunction(nullptr);
  delete msDefaultEditor;
  msDefaultEditor = nullptr;
  delete msEnumEditor;
  msEnumEditor = nullptr;
  qDeleteAll(msEditors);
  msEditors.clear();
}

namespace {

// The value whose type chooses the editor of a row of values held as fields. Objects edited
// together that disagree give the row a placeholder (a null object for engine objects) that
// tells nothing of what they hold: when their values are all of one type, the first of them
// stands for the row, so that fonts, say, keep the font editor rather than getting a text line
// that would write a text over each of them.
OvFoundation::OvField sharedKindOfValue(OvFieldItem* item)
{
  // A row whose value is defined needs no comparison: the value itself tells the type.
  if (!item->isValueUndefined())
    return item->getValue();
  std::vector<OvFoundation::OvField> values;
  item->getValues(values);
  if (values.empty())
    return item->getValue();
  // Two values are of one kind when both the C++ type and the engine type name agree. Values
  // without an engine type compare on the C++ type alone, because their second part is empty.
  const auto typeOf = [](const OvFoundation::OvField& value) {
    const OvFoundation::OvType* type = value.getOvType();
    return std::make_pair(std::string(value.getRTTIType().name()), type != nullptr ? type->getName() : std::string());
  };
  // One differing value is enough to fall back to the row's placeholder. For two numbers of the
  // same type and a text, the third comparison fails and the placeholder chooses the editor.
  for (const OvFoundation::OvField& value : values)
    if (typeOf(value) != typeOf(values[0]))
      return item->getValue();
  // A field may itself hold a field, and the outer one would only report the field type. The loop
  // unwraps until it reaches the real value. Each inner field is copied to a temporary first, so
  // that the assignment does not read from what it is replacing.
  OvFoundation::OvField first = values[0];
  while (first.isOfType<OvFoundation::OvField>())
    first = OvFoundation::OvField(first.getValue<OvFoundation::OvField>());
  return first;
}

} // namespace

// Chooses in this order: the editor of the engine type or of its nearest suitable ancestor, then
// the editor of the exact C++ type, then the enumeration editor, and last the default editor. A
// null item or one without an attribute gets the default at once. The result belongs to the table,
// so callers must not delete it.
OvQFieldEditor* OvQAttributeItemDelegate::findFieldEditor(OvFieldItem* item)
{
  const OvAttributeInterface* attribute = item != nullptr ? item->getAttribute() : nullptr;
  if (attribute == nullptr)
    return msDefaultEditor;
  const bool dynamic = isDynamic(attribute);
  // Dynamic attributes and attributes declared as a plain field do not reveal in their declaration
  // what they hold. For these the type is taken from the value, while for the others the declared
  // type is enough and no value is read.
  const bool generic = dynamic || attribute->getValueRTTIType() == typeid(OvFoundation::OvField);
  const OvFoundation::OvField value = generic ? sharedKindOfValue(item) : OvFoundation::OvField();
  const OvFoundation::OvType* type = generic ? value.getOvType() : attribute->getValueOvType();
  if (type != nullptr) {
    OvQFieldEditor* found = nullptr;
    // Climbs from the most derived type to the root. Given a type with no entry whose parent has
    // one, the first turn finds null and moves up, and the second stops on the parent's editor.
    // For a dynamic attribute, an editor marked for static attributes is passed over on the way,
    // and the search goes on with the parent.
    for (;;) {
      found = msEditors.value(QString::fromStdString(type->getName()), nullptr);
      if (type->getParent() == nullptr)
        break;
      if (found != nullptr && (!dynamic || !found->isStaticAttributesOnlyEditor()))
        break;
      type = type->getParent();
    }
    return found != nullptr ? found : msDefaultEditor;
  }
  const std::type_info& runTimeType = generic ? value.getRTTIType() : attribute->getValueRTTIType();
  OvQFieldEditor* found = msEditors.value(getTypeKey(runTimeType), nullptr);
  if (found != nullptr && (!dynamic || !found->isStaticAttributesOnlyEditor()))
    return found;
  // Enumerations have no table entry of their own here, so the value is asked whether it carries
  // an enumeration type. This comes after the table lookup, so an editor registered for one
  // particular enumeration wins over the general one.
  const OvFoundation::OvField current = generic ? value : item->getValue();
  if (current.getEnumerationType() != nullptr)
    return msEnumEditor;
  return msDefaultEditor;
}

// ---------------------------------------------------------------------------------------
// Editing

QWidget* OvQAttributeItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                                const QModelIndex& index) const
{
  // Category rows and containers get no editor widget. A container's value cell shows its element
  // count and an add button, which paintValueCell and editorEvent handle themselves.
  OvFieldItem* item = toFieldItem(index);
  if (item == nullptr || dynamic_cast<OvFieldContainerItem*>(item) != nullptr)
    return nullptr;
  const OvAttributeInterface* attribute = item->getAttribute();
  if (readBoolean(attribute, "noteditable", false))
    return nullptr;
  const bool typeEditable = isDynamic(attribute) && readBoolean(attribute, "dyn_attr_type_editable", false);
  // The host is built before the editor's own widget because it serves as that widget's parent.
  // The parent argument is null when paintValueCell wants a widget just for a picture. The
  // const_cast is needed because Qt declares createEditor const.
  OvQMainFieldEditorWidget* host =
      new OvQMainFieldEditorWidget(parent, const_cast<OvQAttributeItemDelegate*>(this), item, typeEditable);
  OvQFieldEditor* editor = findFieldEditor(item);
  // Field editors are shared by all delegates through the static table, so the display mode is set
  // again right before each use instead of being assumed from an earlier call.
  editor->setAlwaysDisplayed(mDisplayEditors);
  QWidget* widget = editor->createFieldEditor(host, item, mDisplayProxyAttributeTargetButton);
  // An editor may decline the row. The host has no other owner to rely on at this point, so it is
  // deleted here, and the null result tells the view that there is nothing to open.
  if (widget == nullptr) {
    delete host;
    return nullptr;
  }
  ++msNbCreatedEditors;
  host->setSpecializedFieldEditorWidget(widget);
  // The registration made below has to be undone when the widget goes, however it goes. Listening
  // to destroyed covers closing by the view as well as deletion along with the host.
  connect(widget, &QObject::destroyed, this, &OvQAttributeItemDelegate::editorDestroyedSlot);
  if (OvQProxyAttributeDecorator* decorator = qobject_cast<OvQProxyAttributeDecorator*>(widget))
    connect(decorator, &OvQProxyAttributeDecorator::targetButtonClicked, this,
            &OvQAttributeItemDelegate::proxyAttributeTargetButtonClickedSlot);
  OvQFieldEditor::registerFieldEditor(widget, item);
  // Without a parent the host would be a top-level window, so showing it would make a window pop
  // up while the row is merely being painted.
  if (parent != nullptr && mDisplayEditors)
    host->show();
  // The view gives focus to the widget it received, which is the host. The proxy passes that focus
  // on to the inner widget, where the typing happens.
  host->setFocusProxy(widget);
  return host;
}

namespace {

// Field editors read and write the widget they edit with, not the decorator that adds a target
// button around it. Both setEditorData and setModelData go through here so that they address the
// same widget.
QWidget* getInnerWidget(OvQMainFieldEditorWidget* host)
{
  QWidget* widget = host->getSpecializedFieldEditorWidget();
  if (OvQProxyAttributeDecorator* decorator = qobject_cast<OvQProxyAttributeDecorator*>(widget))
    return decorator->getEditor();
  return widget;
}

} // namespace

// Loads the item's value into the widget and then drops the cached picture. paintValueCell calls
// this too, so it has to store its new picture after this call, or the picture would be lost at
// once.
void OvQAttributeItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
  OvQMainFieldEditorWidget* host = qobject_cast<OvQMainFieldEditorWidget*>(editor);
  OvFieldItem* item = toFieldItem(index);
  if (host == nullptr || item == nullptr || host->getFieldEditor() == nullptr)
    return;
  host->getFieldEditor()->setEditorData(getInnerWidget(host), item);
  item->resetGuiCache();
}

void OvQAttributeItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* /*model*/,
                                            const QModelIndex& index) const
{
  OvQMainFieldEditorWidget* host = qobject_cast<OvQMainFieldEditorWidget*>(editor);
  OvFieldItem* item = toFieldItem(index);
  if (host == nullptr || item == nullptr || host->getFieldEditor() == nullptr)
    return;
  {
    // The scope object lives for the write alone: the inner braces end it before the cached
    // picture is dropped.
    const OvQFieldEditor::OvCommitScope committing;
    host->getFieldEditor()->setModelData(getInnerWidget(host), item);
  }
  item->resetGuiCache();
}

void OvQAttributeItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const
{
  // The cell's rectangle is new, so a picture taken at the former size is dropped with it.
  editor->setGeometry(option.rect);
  if (OvFieldItem* item = toFieldItem(index))
    item->resetGuiCache();
}

QSize OvQAttributeItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  QSize size = QItemDelegate::sizeHint(option, index);
  // The hint measures what paint draws, which is not always the model's text: a category's
  // title is bold, and a value cell shows its field editor's text beside its picture.
  const QWidget* widget = qobject_cast<const QWidget*>(parent());
  const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  // Matches the horizontal text margin QItemDelegate adds on both sides when it draws text. With a
  // focus margin of 2 the result is 2 * (2 + 1) = 6 pixels.
  const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1);
  OvFieldItem* item = toFieldItem(index);
  if (item == nullptr && index.column() == 0) {
    if (OvFieldItemCategory* category =
            dynamic_cast<OvFieldItemCategory*>(static_cast<OvModelItem*>(index.internalPointer()))) {
      QFont bold = option.font;
      bold.setBold(true);
      const QSize title = QFontMetrics(bold).size(0, categoryTitle(category));
      size = size.expandedTo(QSize(title.width() + margins, title.height()));
    }
  } else if (item != nullptr && index.column() == 1) {
    // The branches below mirror those of paintValueCell and must change together with it, or the
    // text would be cut off. An enabled row in permanent editor mode matches neither branch, so
    // its hint stays the base size.
    const bool enabled = index.flags() & Qt::ItemIsEnabled;
    QString text;
    QSize picture;
    if (OvFieldContainerItem* container = dynamic_cast<OvFieldContainerItem*>(item)) {
      const int count = container->countChildren();
      text = elementCountText(count);
      if (enabled && isWritable(item->getAttribute()))
        picture = QSize(size.height(), size.height());
    } else if (!enabled || !mDisplayEditors) {
      if (OvQFieldEditor* editor = findFieldEditor(item)) {
        text = editor->getText(item);
        picture = editor->getPixmap(item).size();
      }
    }
    const QSize shown = QFontMetrics(option.font).size(0, text);
    // The 2 pixels are the gap paintValueCell leaves between picture and text. With a 16 pixel
    // picture, a 50 pixel text and margins of 6, the width is 16 + 2 + 50 + 6 = 74. expandedTo
    // keeps the base hint where that is larger.
    size = size.expandedTo(
        QSize(picture.width() + 2 + shown.width() + margins, std::max(picture.height(), shown.height())));
  }
  return QSize(size.width(), size.height() + 4);
}

void OvQAttributeItemDelegate::editorDestroyedSlot(QObject* pObject)
{
  // By the time destroyed is emitted the widget part of the object is already gone, so the pointer
  // may serve as a key but must not be used as a widget.
  OvQFieldEditor::unregisterFieldEditor(pObject);
  // Forgetting the forwarded row lets the next click on it reach a newly created editor widget.
  mLastForwardedIndex = QModelIndex();
}

void OvQAttributeItemDelegate::proxyAttributeTargetButtonClickedSlot(const std::string& pAttributeName)
{
  emit proxyAttributeTargetButtonClicked(pAttributeName);
  // The application listens to the attribute editor, which tells which objects the row is of.
  if (OvQAttributeEditor* editor = qobject_cast<OvQAttributeEditor*>(parent()))
    emit editor->proxyAttributeTargetButtonClicked(editor->getEditedObjects(), pAttributeName);
}

// ---------------------------------------------------------------------------------------
// Painting

void OvQAttributeItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
  // A null field item means a category row. The strips are painted last because the row's own
  // drawing would otherwise cover them.
  OvFieldItem* item = toFieldItem(index);
  if (item != nullptr) {
    if (index.column() == 1)
      paintValueCell(painter, option, index, item);
    else
      QItemDelegate::paint(painter, option, index);
  } else if (index.column() == 0)
    paintCategoryRow(painter, option, index);
  else if (OvFieldItemCategory* category =
               dynamic_cast<OvFieldItemCategory*>(static_cast<OvModelItem*>(index.internalPointer()))) {
    // Continues the category's background across the value column, so that the row reads as one
    // band. Without metadata nothing is filled here.
    if (category->getMetadata() != nullptr)
      painter->fillRect(option.rect, category->getMetadata()->getBackgroundColor());
  }
  if (index.column() == 0)
    paintCategoryStrips(painter, option, index);
}

// Collects a text and a picture in one of three ways, then draws them alike: a container gives its
// count and perhaps an add button, a disabled row or one outside permanent editor mode gives the
// field editor's text and pixmap, and the others give a picture of a real editor widget.
void OvQAttributeItemDelegate::paintValueCell(QPainter* painter, const QStyleOptionViewItem& option,
                                              const QModelIndex& index, OvFieldItem* item) const
{
  QString text;
  QPixmap picture;
  OvQFieldEditor* editor = findFieldEditor(item);
  const bool enabled = index.flags() & Qt::ItemIsEnabled;
  if (OvFieldContainerItem* container = dynamic_cast<OvFieldContainerItem*>(item)) {
    const int count = container->countChildren();
    text = elementCountText(count);
    const OvAttributeInterface* attribute = item->getAttribute();
    // The square is drawn where a click adds an element: on a writable container only.
    if (enabled && isWritable(attribute)) {
      // The "+" button is drawn by the style, as a button widget would draw itself, without
      // making a widget per painted row.
      const int side = option.rect.height();
      // The button is as wide as the row is high. editorEvent tests clicks against a square of the
      // same side at the left of the cell, so the two sizes have to stay equal.
      picture = QPixmap(side, side);
      picture.fill(Qt::transparent);
      QPainter buttonPainter(&picture);
      QStyleOptionButton button;
      button.rect = QRect(0, 0, side, side);
      button.text = QStringLiteral("+");
      button.palette = option.palette;
      button.state = QStyle::State_Enabled | QStyle::State_Raised;
      QAbstractItemView* view = qobject_cast<QAbstractItemView*>(parent());
      QStyle* style = view != nullptr ? view->style() : QApplication::style();
      style->drawControl(QStyle::CE_PushButton, &button, &buttonPainter, view);
    }
  } else if (!enabled || !mDisplayEditors) {
    text = editor->getText(item);
    picture = editor->getPixmap(item);
  } else {
    // Building a widget for each repaint would be slow, so the picture is kept on the item. It is
    // made again when resetGuiCache has emptied it or when the cell has another size, for example
    // after a column was resized.
    if (item->getGuiCache().isNull() || item->getGuiCache().size() != option.rect.size()) {
      QWidget* host = createEditor(nullptr, option, index);
      if (host != nullptr) {
        host->setAutoFillBackground(true);
        host->setFixedWidth(option.rect.width());
        host->setFixedHeight(option.rect.height());
        host->setPalette(option.palette);
        // Has to come before the picture is stored, for two reasons: the widget must show the
        // value when it is grabbed, and setEditorData clears the item's cache.
        setEditorData(host, index);
        item->setGuiCache(host->grab());
        // Deletion waits for the event loop, so the widget is not destroyed in the middle of
        // painting. Its destroyed signal then reaches editorDestroyedSlot like that of any other
        // editor.
        host->deleteLater();
      }
    }
    picture = item->getGuiCache();
  }
  if (!picture.isNull()) {
    QStyleOptionViewItem decoration = option;
    decoration.decorationAlignment = option.displayAlignment;
    decoration.decorationPosition = QStyleOptionViewItem::Left;
    drawDecoration(painter, decoration, option.rect, picture);
  }
  QRect textRect = option.rect;
  // A null picture has width 0, so a text without a picture starts 2 pixels from the cell's left
  // edge.
  textRect.setLeft(textRect.left() + picture.width() + 2);
  QStyleOptionViewItem textOption = option;
  // Replaces the whole state instead of adding a flag. The enabled flag is lost with it, so
  // drawDisplay uses the disabled colours and the placeholder of differing objects appears greyed.
  if (item->isValueUndefined())
    textOption.state = QStyle::State_Off;
  drawDisplay(painter, textOption, textRect, text);
  drawFocus(painter, option, option.rect);
}

// Draws the band, the branch indicator and the bold title itself instead of using the base class.
// The painter's pen and font change on the way, so save and restore must enclose the drawing to
// keep them from leaking into the next cell.
void OvQAttributeItemDelegate::paintCategoryRow(QPainter* painter, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
  OvFieldItemCategory* category =
      dynamic_cast<OvFieldItemCategory*>(static_cast<OvModelItem*>(index.internalPointer()));
  if (category == nullptr)
    return;
  OvCategoryMetadata* metadata = category->getMetadata();
  const QColor background =
      metadata != nullptr ? metadata->getBackgroundColor() : option.palette.color(QPalette::Window);
  const QColor font = metadata != nullptr ? metadata->getFontColor() : option.palette.color(QPalette::WindowText);
  painter->save();
  QRect band = option.rect;
  // The tree starts a cell to the right of its branch area. Moving the left edge by one indent
  // makes the band cover that area too: a cell starting at x = 20 gets a band from x = 0.
  band.setLeft(band.left() - cCategoryIndent);
  painter->fillRect(band, background);

  QTreeView* view = qobject_cast<QTreeView*>(parent());
  // The band has just been filled over the branch area, so the expand indicator is drawn again on
  // top of it. Its flags come from the model and the view; without a tree view as parent the
  // category is drawn as closed.
  QStyleOptionViewItem branch;
  branch.rect = QRect(band.left(), band.top(), cCategoryIndent, band.height());
  branch.state = QStyle::State_Item | QStyle::State_Sibling;
  if (index.model()->hasChildren(index))
    branch.state |= QStyle::State_Children;
  if (view != nullptr && view->isExpanded(index))
    branch.state |= QStyle::State_Open;
  painter->setPen(font);
  QStyle* style = view != nullptr ? view->style() : QApplication::style();
  style->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, view);

  QFont bold = painter->font();
  bold.setBold(true);
  painter->setFont(bold);
  QRect title = band;
  // The background starts at the band's edge but the title at the cell's edge, which keeps the
  // text clear of the indicator.
  title.setLeft(option.rect.left());
  painter->drawText(QRectF(title), categoryTitle(category), QTextOption(Qt::AlignVCenter));
  painter->restore();
}

// Walks from the item to the root and moves x left at each field item, painting a strip where that
// item belongs to a category with metadata. Say a cell starts at x = 80, the item has no category
// and its parent has one: x goes to 60, then to 20, and the strip covers 20 to 30.
void OvQAttributeItemDelegate::paintCategoryStrips(QPainter* painter, const QStyleOptionViewItem& option,
                                                   const QModelIndex& index) const
{
  OvModelItem* item = static_cast<OvModelItem*>(index.internalPointer());
  int x = option.rect.left();
  // A category's own band starts one indent left of its cell, so the walk starts there as well.
  if (dynamic_cast<OvFieldItemCategory*>(item) != nullptr)
    x -= cCategoryIndent;
  for (OvModelItem* current = item; current != nullptr; current = current->getParent()) {
    OvFieldItem* field = dynamic_cast<OvFieldItem*>(current);
    if (field == nullptr)
      continue;
    // An item directly in a category moves two indents, which puts its strip under the category's
    // branch area. The other items move one indent, the width of their own tree level.
    if (field->getCategory() != nullptr && field->getCategory()->getMetadata() != nullptr) {
      x -= 2 * cCategoryIndent;
      painter->fillRect(QRect(x, option.rect.top(), cStripWidth, option.rect.height()),
                        field->getCategory()->getMetadata()->getBackgroundColor());
    } else
      x -= cCategoryIndent;
  }
}

} // namespace OvApplication

// ---------------------------------------------------------------------------------------
// Mouse events, context menus and the clipboard

namespace OvApplication {

namespace {

QAction* addMenuAction(QMenu& menu, const QString& text, const char* name, QObject* receiver,
                       void (OvQAttributeItemDelegate::*slot)())
{
  // The menu owns the action, so the action and its connection end with the menu. The object name
  // stays the same in each language, unlike the text, and so can be used to find the action.
  QAction* action = menu.addAction(text);
  action->setObjectName(QLatin1String(name));
  QObject::connect(action, &QAction::triggered, static_cast<OvQAttributeItemDelegate*>(receiver), slot);
  return action;
}

} // namespace

// The container and clipboard slots call this before anything else. A context menu runs its own
// event loop, so rows can move or vanish between the click and the choice. On false the stored
// item pointer must not be touched, since the item may have been deleted.
bool OvQAttributeItemDelegate::followCurrentRow()
{
  // The row's items, and the objects it stood for, may be gone once it is no longer shown.
  if (!mCurrentIndex.isValid())
    return false;
  // An element row keeps its element when others before it went or came meanwhile.
  if (mCurrentElementIndex >= 0)
    mCurrentElementIndex = mCurrentIndex.row();
  if (mClipboardElementIndex >= 0)
    mClipboardElementIndex = mCurrentIndex.row();
  return true;
}

// Three things can forbid a change: the attribute itself, its metadata, and the read-only option
// of the attribute editor that is this delegate's parent. With another parent the first two decide
// alone. A null attribute is not writable.
bool OvQAttributeItemDelegate::isWritable(const OvAttributeInterface* attribute) const
{
  if (attribute == nullptr || attribute->isReadOnly())
    return false;
  // The metadata "read_only" makes the row's cell read-only (the model offers no editor): the
  // menus change it no more than the cell does.
  if (attribute->getMetaDataObject()->getBooleanValue("read_only", false, true))
    return false;
  const OvQAttributeEditor* editor = qobject_cast<const OvQAttributeEditor*>(parent());
  return editor == nullptr || !editor->getOptions().testFlag(OvQAttributeEditor::eReadOnly);
}

bool OvQAttributeItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                           const QModelIndex& index)
{
  // The state is cleared on each event, so that a slot cannot act on an item or element left from
  // an earlier click. The index is kept even for events that are not handled here.
  mCurrentItem = nullptr;
  mCurrentElementIndex = -1;
  mCurrentIndex = index;
  QMouseEvent* mouse = dynamic_cast<QMouseEvent*>(event);
  if (mouse == nullptr || event->type() != QEvent::MouseButtonRelease)
    return QItemDelegate::editorEvent(event, model, option, index);
  if (mouse->button() == Qt::RightButton && index.column() == 0) {
    // False means that no menu was shown, and the event then takes its normal course in the base
    // class.
    if (runContextMenu(index))
      return true;
    return QItemDelegate::editorEvent(event, model, option, index);
  }
  if (mouse->button() == Qt::LeftButton && index.column() == 1) {
    mCurrentItem = dynamic_cast<OvFieldContainerItem*>(toFieldItem(index));
    if (!(index.flags() & Qt::ItemIsEnabled))
      return QItemDelegate::editorEvent(event, model, option, index);
    if (mCurrentItem != nullptr) {
      // Same square as the add button in paintValueCell. The writable test is repeated here
      // because on a container that is not writable the button is not drawn, and a click there
      // must do nothing.
      const int side = option.rect.height();
      const QRect square(option.rect.left(), option.rect.top(), side, side);
      if (isWritable(mCurrentItem->getAttribute()) && square.contains(mouse->pos()))
        addElementSlot();
    } else if (mDisplayEditors) {
      QAbstractItemView* view = qobject_cast<QAbstractItemView*>(parent());
      if (view != nullptr) {
        const QPoint position = view->mapToParent(mouse->pos());
        QWidget* child = view->childAt(position);
        // A permanently shown editor should react to the very click that opened it, so the click
        // is passed on to the child widget. A row that was just served is skipped until another
        // row is served or an editor widget is destroyed.
        if (child != nullptr && index != mLastForwardedIndex) {
          const QPoint global = view->mapToGlobal(position);
          const QPoint local = child->mapFromGlobal(global);
          // postEvent takes ownership of the event, so it must be allocated on the heap. Press and
          // release are delivered in this order after the present handler has returned.
          QCoreApplication::postEvent(child, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                             Qt::LeftButton, mouse->modifiers()));
          QCoreApplication::postEvent(child, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                             Qt::LeftButton, mouse->modifiers()));
          mLastForwardedIndex = index;
        }
      }
    }
  }
  return QItemDelegate::editorEvent(event, model, option, index);
}

// Builds the menu for a category, a container, a container element or a plain attribute, and
// returns false when there is nothing to show. The signals are emitted before exec so that
// listeners can add their own actions. The menu lives on the stack, so a listener may use the
// pointer only until this method returns.
bool OvQAttributeItemDelegate::runContextMenu(const QModelIndex& index)
{
  OvQAttributeEditor* editor = qobject_cast<OvQAttributeEditor*>(parent());
  QMenu menu;
  OvFieldItem* item = toFieldItem(index);
  if (item == nullptr) {
    OvFieldItemCategory* category =
        dynamic_cast<OvFieldItemCategory*>(static_cast<OvModelItem*>(index.internalPointer()));
    addMenuAction(menu, tr("Expand all categories"), "ExpandCategoryAction", this,
                  &OvQAttributeItemDelegate::expandAllCategories);
    addMenuAction(menu, tr("Collapse all categories"), "CollapseAllCategoriesAction", this,
                  &OvQAttributeItemDelegate::collapseAllCategories);
    addMenuAction(menu, tr("Collapse all other categories"), "CollapseAllOtherCategoriesAction", this,
                  &OvQAttributeItemDelegate::collapseAllOtherCategories);
    if (editor != nullptr)
      emit editor->categoryContextMenuPopup(editor->getEditedObjects(),
                                            category != nullptr ? category->getName() : std::string(), &menu);
    menu.exec(QCursor::pos());
    return true;
  }
  std::vector<OvFoundation::OvObject*> objects;
  for (const auto& pair : *item->getObjectsAttributes())
    objects.push_back(pair.first);
  const OvAttributeInterface* attribute = nullptr;
  std::string attributeName;
  mCurrentItem = dynamic_cast<OvFieldContainerItem*>(item);
  if (mCurrentItem != nullptr) {
    attribute = mCurrentItem->getAttribute();
    attributeName = toOvString(mCurrentItem->getName());
    if (isWritable(attribute)) {
      addMenuAction(menu, tr("Add element"), "AddElementAction", this, &OvQAttributeItemDelegate::addElementSlot);
      if (mCurrentItem->countChildren() > 0)
        addMenuAction(menu, tr("Clear"), "ClearAction", this, &OvQAttributeItemDelegate::clearSlot);
    }
  } else {
    // The row is not a container but may be an element of one. The cast gives null when there is
    // no parent item or when the parent is not a container, and the row is then treated as a plain
    // attribute.
    mCurrentItem = dynamic_cast<OvFieldContainerItem*>(item->getParentFieldItem());
    if (mCurrentItem != nullptr && isWritable(mCurrentItem->getAttribute())) {
      // Remembered for the insert, remove and move slots. It stays -1 when the container is not
      // writable, which makes those slots return without doing anything.
      mCurrentElementIndex = item->getRow();
      addMenuAction(menu, tr("Add element"), "AddElementAction", this, &OvQAttributeItemDelegate::addElementSlot);
      addMenuAction(menu, tr("Insert element"), "InsertElementAction", this,
                    &OvQAttributeItemDelegate::insertElementSlot);
      addMenuAction(menu, tr("Remove element"), "RemoveElementAction", this,
                    &OvQAttributeItemDelegate::removeElementSlot);
      const int count = mCurrentItem->countChildren();
      if (count > 0)
        addMenuAction(menu, tr("Clear"), "ClearAction", this, &OvQAttributeItemDelegate::clearSlot);
      // The first element cannot move up and the last cannot move down. With three elements, row 0
      // offers Move down, row 1 offers both, and row 2 offers Move up.
      if (mCurrentElementIndex > 0)
        addMenuAction(menu, tr("Move up"), "MoveUpAction", this, &OvQAttributeItemDelegate::moveElementUpSlot);
      if (mCurrentElementIndex < count - 1)
        addMenuAction(menu, tr("Move down"), "MoveDownAction", this, &OvQAttributeItemDelegate::moveElementDownSlot);
      // For an element of a writable container, listeners are told about the container's attribute
      // and name; the element itself is identified by the index in the signal.
      attribute = mCurrentItem->getAttribute();
      attributeName = toOvString(mCurrentItem->getName());
    } else {
      attribute = item->getAttribute();
      attributeName = toOvString(item->getName());
    }
    const OvAttributeInterface* rowAttribute = item->getAttribute();
    // Copy and Paste are offered for values without an engine type. The target is kept as a name
    // and a list of objects rather than as the item, which is what the clipboard slots work from.
    if (rowAttribute != nullptr && rowAttribute->getValueOvType() == nullptr) {
      mClipboardAttributeName = toOvString(item->getName());
      mClipboardObjects = objects;
      mClipboardElementIndex = item->getRow();
      if (!menu.actions().isEmpty())
        menu.addSeparator();
      // Objects that disagree show a placeholder: copying the first one's value would put a
      // value on the clipboard that the row does not show.
      QAction* copy = addMenuAction(menu, tr("Copy"), "CopyAction", this, &OvQAttributeItemDelegate::copyAttributeSlot);
      copy->setEnabled(!item->isValueUndefined());
      QAction* paste =
          addMenuAction(menu, tr("Paste"), "PasteAction", this, &OvQAttributeItemDelegate::pasteAttributeSlot);
      const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
      // The format name contains the value type, so a clipboard filled from another type leaves
      // Paste disabled.
      const bool hasFormat = data != nullptr && data->hasFormat(getClipboardFormat(item->getValue().getRTTIType()));
      bool writable = !rowAttribute->isReadOnly() && isWritable(rowAttribute);
      // Pasting writes to all objects of the row, so one object whose attribute is not writable
      // disables the action for the whole row.
      for (const auto& pair : *item->getObjectsAttributes())
        writable = writable && isWritable(pair.second);
      paste->setEnabled(hasFormat && writable);
    }
  }
  // A row that is not a container element sends -1 converted to unsigned, which is 4294967295 with
  // 32 bits. Listeners must compare with that value, not with 0, because 0 is the first element.
  const int elementIndex = dynamic_cast<OvFieldContainerElementItem*>(item) != nullptr ? item->getRow() : -1;
  if (editor != nullptr)
    emit editor->attributeContextMenuPopup(objects, const_cast<OvAttributeInterface*>(attribute),
                                           static_cast<unsigned int>(elementIndex), attributeName, &menu);
  // Tested after the signal, since a listener may have filled a menu that was empty until then.
  if (menu.actions().isEmpty())
    return false;
  menu.exec(QCursor::pos());
  return true;
}

// A type the field manager has a pointer table for yields a field created from that type. The rest
// yield a null object pointer, a slot to be filled later. The callers check mCurrentItem and its
// attribute first, as both are used here without a test.
OvFoundation::OvField OvQAttributeItemDelegate::createNewElement() const
{
  const std::type_info& type = mCurrentItem->getAttribute()->getValueRTTIType();
  if (OvFoundation::OvFieldManager::msInstance != nullptr &&
      OvFoundation::OvFieldManager::get().getHolderPtrTable(type) != nullptr)
    return OvFoundation::OvField(type);
  return OvFoundation::OvField(static_cast<OvFoundation::OvObject*>(nullptr));
}

void OvQAttributeItemDelegate::addElementSlot()
{
  if (!followCurrentRow() || mCurrentItem == nullptr || mCurrentItem->getAttribute() == nullptr)
    return;
  OvQAttributeModel* model = nullptr;
  QAbstractItemView* view = qobject_cast<QAbstractItemView*>(parent());
  if (view != nullptr)
    model = qobject_cast<OvQAttributeModel*>(view->model());
  // The element count after the addition: the index is kept, the row may be rebuilt.
  const QModelIndex containerIndex = model != nullptr ? model->index(mCurrentItem) : QModelIndex();
  // In place of a position this passes the largest unsigned value, where insertElementSlot passes
  // the clicked row.
  mCurrentItem->getAttribute()->addValue(mCurrentItem->getObject(), createNewElement(), unsigned(-1));
  QTreeView* tree = qobject_cast<QTreeView*>(parent());
  if (tree != nullptr && containerIndex.isValid())
    tree->expand(containerIndex);
}

void OvQAttributeItemDelegate::insertElementSlot()
{
  if (!followCurrentRow() || mCurrentItem == nullptr || mCurrentItem->getAttribute() == nullptr ||
      mCurrentElementIndex < 0)
    return;
  // The clicked row's own index is the position given for the new element. With row 1 clicked, the
  // new element is asked to go to index 1.
  mCurrentItem->getAttribute()->addValue(mCurrentItem->getObject(), createNewElement(),
                                         static_cast<unsigned>(mCurrentElementIndex));
}

void OvQAttributeItemDelegate::removeElementSlot()
{
  if (!followCurrentRow() || mCurrentItem == nullptr || mCurrentItem->getAttribute() == nullptr ||
      mCurrentElementIndex < 0)
    return;
  const OvAttributeInterface* attribute = mCurrentItem->getAttribute();
  // removeValue hands the removed value back through this field, which is not needed here. Whether
  // the element is also destroyed comes from the attribute's metadata, with no as the default.
  OvFoundation::OvField scratch;
  attribute->removeValue(mCurrentItem->getObject(), scratch, static_cast<unsigned>(mCurrentElementIndex),
                         readBoolean(attribute, "destroyonremove", false));
}

void OvQAttributeItemDelegate::clearSlot()
{
  if (!followCurrentRow() || mCurrentItem == nullptr || mCurrentItem->getAttribute() == nullptr)
    return;
  const OvAttributeInterface* attribute = mCurrentItem->getAttribute();
  OvFoundation::OvObject* object = mCurrentItem->getObject();
  const bool destroy = readBoolean(attribute, "destroyonremove", false);
  // The count is asked for again before each removal and the first element is taken each time, so
  // no index can go stale. Three elements give the counts 3, 2, 1 and then 0, which ends the loop.
  unsigned count = 0;
  // Stops when the container refuses a removal, instead of asking again forever.
  while (attribute->getNbValues(object, count) && count > 0) {
    OvFoundation::OvField scratch;
    if (!attribute->removeValue(object, scratch, 0, destroy))
      break;
  }
}

// Moves by taking the element out and adding it again at its final index. With A, B, C and B moved
// by +1, removal leaves A, C and adding at 2 gives A, C, B. Moved by -1, B is added at 0, giving
// B, A, C. No correction for the removed element is needed, because the target is its index in the
// finished list.
void OvQAttributeItemDelegate::moveElement(int offset)
{
  if (!followCurrentRow() || mCurrentItem == nullptr || mCurrentItem->getAttribute() == nullptr ||
      mCurrentElementIndex < 0)
    return;
  const OvAttributeInterface* attribute = mCurrentItem->getAttribute();
  OvFoundation::OvObject* object = mCurrentItem->getObject();
  unsigned count = 0;
  if (!attribute->getNbValues(object, count))
    return;
  const int from = mCurrentElementIndex;
  const int to = from + offset;
  // The bounds are checked against the present count, since the container may have changed after
  // the menu was built with its own count.
  if (to < 0 || to >= int(count))
    return;
  OvFoundation::OvField value;
  // Read before the removal, because this copy is what gets added again. If reading fails, the
  // container has not been touched yet.
  if (!attribute->getValue(object, value, unsigned(from)))
    return;
  // The row goes with the element taken out: its name is read while it is there.
  const std::string name = toOvString(mCurrentItem->getName());
  OvFoundation::OvField removed;
  // The last argument is false whatever the metadata "destroyonremove" says: the element is about
  // to be put back, so it must survive the removal.
  if (!attribute->removeValue(object, removed, unsigned(from), false))
    return;
  // A container that refuses the element at its new place gets it back where it was.
  if (attribute->addValue(object, value, unsigned(to)) || attribute->addValue(object, value, unsigned(from)))
    return;
  // Taken out and refused at both places: the element is no longer in the container.
  std::ostringstream text;
  text << "OvQAttributeItemDelegate::" << (offset < 0 ? "moveElementUpSlot" : "moveElementDownSlot")
       << "() : The container '" << name << "' took element " << from << " neither at position " << to
       << " nor back at position " << from << "; the element was removed.";
  // An object element is left as it is: the editor cannot tell whether the container owned it
  // or only pointed at it, and ending an object that another holder still uses would be worse
  // than the report.
  OvFoundation::OvException::create(text.str());
}

void OvQAttributeItemDelegate::moveElementUpSlot()
{
  moveElement(-1);
}

void OvQAttributeItemDelegate::moveElementDownSlot()
{
  moveElement(1);
}

// Touches the top-level rows alone; containers opened inside a category keep their state. The
// three category slots do nothing when the parent is not a tree view or has no model.
void OvQAttributeItemDelegate::expandAllCategories()
{
  QTreeView* view = qobject_cast<QTreeView*>(parent());
  if (view == nullptr || view->model() == nullptr)
    return;
  for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
    view->expand(view->model()->index(row, 0, view->rootIndex()));
}

void OvQAttributeItemDelegate::collapseAllCategories()
{
  QTreeView* view = qobject_cast<QTreeView*>(parent());
  if (view == nullptr || view->model() == nullptr)
    return;
  for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
    view->collapse(view->model()->index(row, 0, view->rootIndex()));
}

void OvQAttributeItemDelegate::collapseAllOtherCategories()
{
  QTreeView* view = qobject_cast<QTreeView*>(parent());
  if (view == nullptr || view->model() == nullptr)
    return;
  for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
    const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
    // The comparison uses column 0 because that is the column the loop builds its indexes in. The
    // clicked category is expanded even if it was closed, so exactly one stays open.
    if (index == mCurrentIndex.sibling(mCurrentIndex.row(), 0))
      view->expand(index);
    else
      view->collapse(index);
  }
}

// Used for writing, reading and enabling Paste, so the three agree on the name. A type whose key
// is K gives "OvFieldK".
QString OvQAttributeItemDelegate::getClipboardFormat(const std::type_info& type)
{
  return QStringLiteral("OvField") + getTypeKey(type);
}

QByteArray OvQAttributeItemDelegate::writeClipboardValue(const OvFoundation::OvField& value)
{
  std::stringbuf buffer;
  {
    // The stream is confined to the inner block so that it has finished with the buffer before the
    // buffer's text is taken.
    OvFoundation::OvK3TextStream stream(&buffer);
    stream << value;
  }
  return toQByteArray(buffer.str());
}

// Returns true and sets the value only when the bytes were read in full and give the expected
// type. On failure the caller's field keeps what it had and the error is reported.
bool OvQAttributeItemDelegate::readClipboardValue(const QByteArray& bytes, const std::type_info& type,
                                                  OvFoundation::OvField& value)
{
  std::stringbuf buffer(toOvString(bytes));
  OvFoundation::OvField read;
  bool good = false;
  {
    OvFoundation::OvK3TextStream stream(&buffer);
    stream >> read;
    // The state is asked while the stream still exists; the flag outlives the block.
    good = stream.isGood();
  }
  // A matching format name does not prove the content, which could have been damaged or put there
  // under that name by another program. So the type actually read is compared as well.
  if (!good || read.isEmpty() || read.getRTTIType() != type) {
    OvFoundation::OvException::create(
        "OvQAttributeItemDelegate::pasteAttributeSlot() : The clipboard does not hold a value of type '" +
        toOvString(getTypeKey(type)) + "'.");
    return false;
  }
  value = read;
  return true;
}

void OvQAttributeItemDelegate::copyAttributeSlot()
{
  if (!followCurrentRow() || mClipboardObjects.empty() || mClipboardObjects[0] == nullptr)
    return;
  OvFoundation::OvObject* first = mClipboardObjects[0];
  const OvAttributeInterface* attribute = first->getAttribute(mClipboardAttributeName);
  if (attribute == nullptr)
    return;
  // A container is read at the row of the clicked element, so its third element gives index 2.
  // Other attributes have a single value at index 0.
  const unsigned index =
      attribute->getType() == OvAttributeInterface::eContainerAttribute ? unsigned(mClipboardElementIndex) : 0u;
  OvFoundation::OvField value;
  if (!attribute->getValue(first, value, index))
    return;
  // However triggered, a value the objects do not share is not copied (compared as written,
  // so that a value that is not a number is one value).
  const QByteArray written = writeClipboardValue(value);
  // Gives up on the first object that lacks the attribute, cannot deliver the value, has another
  // type or writes a different text. The clipboard is untouched until this loop has passed.
  for (OvFoundation::OvObject* object : mClipboardObjects) {
    const OvAttributeInterface* own = object != nullptr ? object->getAttribute(mClipboardAttributeName) : nullptr;
    OvFoundation::OvField other;
    if (own == nullptr || !own->getValue(object, other, index) || other.getRTTIType() != value.getRTTIType() ||
        writeClipboardValue(other) != written)
      return;
  }
  QMimeData* data = new QMimeData();
  data->setData(getClipboardFormat(value.getRTTIType()), written);
  // The plain text form lets other programs paste the value too. pasteAttributeSlot does not read
  // it.
  data->setText(toQString(value.toString()));
  // The clipboard takes ownership of the data object, so it must not be deleted here.
  QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void OvQAttributeItemDelegate::pasteAttributeSlot()
{
  if (!followCurrentRow() || mClipboardObjects.empty() || mClipboardObjects[0] == nullptr)
    return;
  OvFoundation::OvObject* first = mClipboardObjects[0];
  const OvAttributeInterface* attribute = first->getAttribute(mClipboardAttributeName);
  // The action is disabled on a read-only row; the slot refuses it too, however triggered.
  if (attribute == nullptr || !isWritable(attribute))
    return;
  const bool isContainer = attribute->getType() == OvAttributeInterface::eContainerAttribute;
  const unsigned index = isContainer ? unsigned(mClipboardElementIndex) : 0u;
  OvFoundation::OvField current;
  // The present value supplies the type the clipboard must match, so a paste cannot change the
  // type of what the first object holds.
  if (!attribute->getValue(first, current, index))
    return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  const QString format = getClipboardFormat(current.getRTTIType());
  if (data == nullptr || !data->hasFormat(format))
    return;
  OvFoundation::OvField value;
  if (!readClipboardValue(data->data(format), current.getRTTIType(), value))
    return;
  // Every object takes the value or none does.
  for (OvFoundation::OvObject* object : mClipboardObjects) {
    const OvAttributeInterface* target = object != nullptr ? object->getAttribute(mClipboardAttributeName) : nullptr;
    if (target != nullptr && !isWritable(target))
      return;
  }
  // Objects whose proxies stand for one attribute of one object share that destination: it
  // takes the value once.
  std::vector<std::pair<const OvFoundation::OvObject*, const OvAttributeInterface*>> written;
  for (OvFoundation::OvObject* object : mClipboardObjects) {
    OvAttributeInterface* target = object != nullptr ? object->editAttribute(mClipboardAttributeName) : nullptr;
    if (target == nullptr)
      continue;
    // Two rows of the list can lead to the same object and attribute. With destinations X, Y, X
    // the third is found in the list and skipped, so X is set once.
    const auto destination = OvFieldItem::getDestination({object, target});
    if (std::find(written.begin(), written.end(), destination) != written.end())
      continue;
    written.push_back(destination);
    // The same index serves all objects, as it was worked out from the first object's attribute
    // and the clicked row.
    target->setValue(object, value, index);
  }
}

} // namespace OvApplication
