#pragma once

#include "OvApplicationExport.h"

#include <QItemDelegate>
#include <QMap>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QString>

#include <string>
#include <typeinfo>
#include <vector>

namespace OvFoundation {
class OvAttributeInterface;
class OvField;
class OvObject;
class OvType;
} // namespace OvFoundation

namespace OvApplication {

class OvFieldContainerItem;
class OvFieldItem;
class OvQFieldEditor;
class OvQMainFieldEditorWidget;

// The item delegate of an attribute tree (name column 0, value column 1). It holds the
// process-wide editor table from value types to shared field editors, chooses the editor of
// each row, creates value-cell editors inside a main field editor widget and paints value
// cells (editor texts and pictures, container summaries), category rows and category strips.
// Values reach the objects through the rows (OvFieldItem::setValue), never through the
// model's setData.
//
// Types are keyed by their engine names: a reflected class by its OvType name, any other
// type by the field manager's identifier ("OvColorField"), or by its demangled C++ name when
// the field manager does not know it. GUI thread only; the table is not locked.
class OV_APPLICATION_API OvQAttributeItemDelegate : public QItemDelegate
{
  Q_OBJECT

  friend class OvQMainFieldEditorWidget;

public:
  explicit OvQAttributeItemDelegate(QObject* parent);
  ~OvQAttributeItemDelegate() override;

  // The table exists between these two calls (library start-up and shut-down).
  static void initializeDefaultEditors();
  static void finalizeEditors();
  // Takes ownership; an editor registered before under the key is deleted.
  static void registerEditor(const OvFoundation::OvType& type, OvQFieldEditor* editor);
  static void registerEditor(const std::type_info& type, OvQFieldEditor* editor);
  // Without deletion, the editor goes back to the caller.
  static void unregisterEditor(const OvFoundation::OvType& type, bool deleteEditor);
  static void unregisterEditor(const std::type_info& type, bool deleteEditor);
  // The type or one of its parents has a row.
  static bool editorRegistered(const OvFoundation::OvType& type);
  // Exactly this type has a row.
  static bool editorRegistered(const std::type_info& type);
  // The display name is engine text, read in the engine's character set as it is now.
  static void registerEditableType(const OvFoundation::OvType& type, const std::string& displayName);
  static void registerEditableType(const std::type_info& type, const std::string& displayName);
  // The key of a type in the table, also the name the clipboard formats carry.
  static QString getTypeKey(const std::type_info& type);

  void displayEditors(bool display) { mDisplayEditors = display; }
  bool areEditorsDisplayed() const { return mDisplayEditors; }
  void setDisplayProxyAttributeTargetButton(bool display) { mDisplayProxyAttributeTargetButton = display; }
  bool doesDisplayProxyAttributeTargetButton() const { return mDisplayProxyAttributeTargetButton; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  // The clipboard format of copied values of a type: "OvField" and the type's key.
  static QString getClipboardFormat(const std::type_info& type);
  // Reads clipboard bytes as a value of the type; false, with a report, for bytes that do not
  // hold exactly such a value.
  static bool readClipboardValue(const QByteArray& bytes, const std::type_info& type, OvFoundation::OvField& value);
  static QByteArray writeClipboardValue(const OvFoundation::OvField& value);

  // The editor of a row; never null while the table exists.
  static OvQFieldEditor* findFieldEditor(OvFieldItem* item);

  // The number of editing widgets made by createEditor since the start, for the checks that
  // painting and scrolling make none.
  static unsigned getNbCreatedEditors() { return msNbCreatedEditors; }

public slots:
  void editorDestroyedSlot(QObject* pObject);

signals:
  // A proxy attribute's target button was clicked.
  void proxyAttributeTargetButtonClicked(const std::string& pAttributeName);

protected slots:
  void addElementSlot();
  void insertElementSlot();
  void removeElementSlot();
  void moveElementUpSlot();
  void moveElementDownSlot();
  void clearSlot();
  void collapseAllCategories();
  void expandAllCategories();
  void collapseAllOtherCategories();
  void copyAttributeSlot();
  void pasteAttributeSlot();
  void proxyAttributeTargetButtonClickedSlot(const std::string& pAttributeName);

private:
  void paintValueCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                      OvFieldItem* item) const;
  void paintCategoryRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
  void paintCategoryStrips(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
  static void storeEditor(const QString& key, OvQFieldEditor* editor);
  bool isWritable(const OvFoundation::OvAttributeInterface* attribute) const;
  // False once the row of the last mouse event is no longer shown; else brings the element
  // positions up to date with it.
  bool followCurrentRow();
  bool runContextMenu(const QModelIndex& index);
  void moveElement(int offset);
  OvFoundation::OvField createNewElement() const;

  bool mDisplayEditors;
  bool mDisplayProxyAttributeTargetButton;
  mutable QModelIndex mLastForwardedIndex;
  OvFieldContainerItem* mCurrentItem;
  int mCurrentElementIndex;
  // Persistent: a menu runs its own event loop, during which the row may go (the editor turned
  // to other objects, a row rebuilt); the actions of a row no longer shown do nothing.
  QPersistentModelIndex mCurrentIndex;
  std::vector<OvFoundation::OvObject*> mClipboardObjects;
  std::string mClipboardAttributeName;
  int mClipboardElementIndex;

  static QMap<QString, OvQFieldEditor*> msEditors;
  static QMap<QString, const std::type_info*> msEditorTypes;
  static QMap<QString, QString> msEditableTypes;
  static OvQFieldEditor* msDefaultEditor;
  static OvQFieldEditor* msEnumEditor;
  static unsigned msNbCreatedEditors;
};

} // namespace OvApplication
