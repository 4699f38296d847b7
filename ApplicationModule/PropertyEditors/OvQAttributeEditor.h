#pragma once

#include "OvApplicationExport.h"
#include "PropertyEditors/OvAttributeModelItems.h"
#include "PropertyEditors/OvCategoriesMetadata.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"

#include <QAbstractItemDelegate>
#include <QTreeView>

#include <string>
#include <utility>
#include <vector>

class QMenu;

namespace OvApplication {

class OvQAttributeItemDelegate;
class OvQAttributeModel;

// The tree of the reflected attributes of one object, or of the attributes several objects
// share (edited together), with their components' attributes, the elements of container
// attributes and, on demand, the attributes of objects that object-valued attributes hold.
// It follows every change of the objects it shows through their modification signal. The
// model and the delegate are its children. GUI thread only.
class OV_APPLICATION_API OvQAttributeEditor : public QTreeView, public OvFoundation::OvHasSlots
{
  Q_OBJECT

public:
  enum OvOptions
  {
    eIgnoreDisplayMetadata = 0x001,
    eGroupByDeclaringType = 0x002,
    eAcceptAnyValueType = 0x004,
    eExpandObjectValues = 0x008,
    eDisplayCategories = 0x010,
    eRootCategoriesOnly = 0x020,
    eShowProxyTargetButton = 0x040,
    eReadOnly = 0x080,
    eDisplayEditors = 0x100,
    eHideGridLines = 0x200
  };
  Q_DECLARE_FLAGS(OvOptionFlags, OvOptions)

  typedef bool (*OvAttributeFilter)(const OvFoundation::OvObject*, const OvFoundation::OvAttributeInterface*);
  typedef std::vector<std::pair<std::string, std::string>> OvAttributeList;

  explicit OvQAttributeEditor(QWidget* parent = nullptr, OvAttributeFilter filter = nullptr);
  using QAbstractItemView::edit;
  ~OvQAttributeEditor() override;

  // A null object empties the editor. Every form answers true.
  bool editObject(OvFoundation::OvObject* object);
  bool editObject(OvFoundation::OvObject* object, const OvAttributeList& attributes);
  bool editObjects(const std::vector<OvFoundation::OvObject*>& objects);
  // Only the listed (component name, attribute name) pairs, in list order.
  bool editObjects(const std::vector<OvFoundation::OvObject*>& objects, const OvAttributeList& attributes);
  bool editObjectsWithBlacklist(const std::vector<OvFoundation::OvObject*>& objects, const OvAttributeList& blacklist);

  OvFoundation::OvObject* editedObject() const { return getEditedObject(); }
  OvFoundation::OvObject* getEditedObject() const;
  const std::vector<OvFoundation::OvObject*>& getEditedObjects() const { return mEditedObjects; }
  OvCategoriesMetadata* editCategoriesMetadata() { return &mCategoriesMetadata; }
  OvQAttributeModel* getModel() const { return mModel; }
  OvQAttributeItemDelegate* getDelegate() const { return mDelegate; }

  // A new value rebuilds the rows with all attributes of the edited objects.
  void setOptions(QFlags<OvOptions> options);
  QFlags<OvOptions> getOptions() const { return mOptions; }

  void getSelectedAttribute(OvFoundation::OvObject*& object, OvFoundation::OvAttributeInterface*& attribute,
                            QString& name);
  void setSelectedAttribute(const OvFoundation::OvAttributeInterface* attribute, int elementIndex);

  // Connected to the modification signal of every object the editor shows.
  void editedObjectModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                                const std::string& name, unsigned int index);

signals:
  void attributeContextMenuPopup(std::vector<OvFoundation::OvObject*> pObjects,
                                 OvFoundation::OvAttributeInterface* pAttribute, unsigned int pIndex,
                                 std::string pAttributeName, QMenu* pMenu);
  void categoryContextMenuPopup(std::vector<OvFoundation::OvObject*> pObjects, std::string pCategoryName, QMenu* pMenu);
  void proxyAttributeTargetButtonClicked(std::vector<OvFoundation::OvObject*> pObjects, std::string pAttributeName);
  void editedObjectModified(const OvFoundation::OvObject* pObject,
                            OvFoundation::OvObjectModificationType pModificationType, std::string pAttributeName,
                            unsigned int pElementIndex, QModelIndex pModelIndex);

protected slots:
  void closeEditor(QWidget* pEditor, QAbstractItemDelegate::EndEditHint pHint) override;
  void itemExpanded(QModelIndex pIndex);
  void itemCollapsed(QModelIndex pIndex);
  void modelLayoutChanged();
  void internalAddAttribute(std::pair<std::string, std::string> pAttributeName, OvObjectsAttributes pObjectAttribute);

protected:
  void expandAllCategories(OvFieldItem* item);
  void expandAllExpandedItems(OvModelItem* item);
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The last column takes the width the others leave, and never less than its contents.
  int sizeHintForColumn(int column) const override;

private:
  // Sizes the columns to the values shown once the present changes are done.
  void fitColumnsLater();
  // Shows the row's new value in an editor open on it.
  void refreshOpenEditors(OvFieldItem* row, const QModelIndex& cell);
  bool acceptAttribute(const OvFoundation::OvObject* object, const OvFoundation::OvAttributeInterface* attribute) const;
  void watch(OvFoundation::OvObject* object);
  void unwatch(OvFoundation::OvObject* object);
  void replaceModel();
  void addObjectRows(OvFoundation::OvObject* object, OvFieldItem* row);
  OvFieldItem* findRow(OvFieldItem* parent, const OvFoundation::OvObject* object, const std::string& name,
                       bool byNameOnly) const;
  void collapseRow(OvFieldItem* row);
  void reactToAddition(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                       const std::string& name, unsigned int index);
  std::vector<std::pair<OvFoundation::OvObject*, OvFieldItem*>>
  findWatchedEntries(const OvFoundation::OvObject* object) const;

  std::vector<OvFoundation::OvObject*> mEditedObjects;
  std::vector<OvFoundation::OvObject*> mEditedComponents;
  OvAttributeList mDisplayedAttributes;
  OvAttributeFilter mFilter;
  QFlags<OvOptions> mOptions;
  std::vector<std::pair<OvFoundation::OvObject*, OvFieldItem*>> mWatchedObjects;
  OvCategoriesMetadata mCategoriesMetadata;
  bool mExpanding;
  OvQAttributeItemDelegate* mDelegate;
  OvQAttributeModel* mModel;
  // How deep the editor is in its reaction to a change (see replaceModel).
  int mReactingDepth;
  bool mColumnsFitPending = false;
};

} // namespace OvApplication

Q_DECLARE_OPERATORS_FOR_FLAGS(OvApplication::OvQAttributeEditor::OvOptionFlags)
