#pragma once

#include "OvApplicationExport.h"
#include "PropertyEditors/OvAttributeModelItems.h"

#include <QAbstractItemModel>

namespace OvApplication {

class OvCategoriesMetadata;

// The two-column ("Name", "Value") tree model of an attribute editor over the attributes of
// one or several reflected objects. It keeps no copy of values: every data() call reads the
// objects. Rows are appended by the add operations; the model owns every row. The categories
// metadata is the editor's and must outlive the model. GUI thread only.
class OV_APPLICATION_API OvQAttributeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  OvQAttributeModel(QObject* parent, bool expandObjectValues, bool groupByDeclaringType, bool displayCategories,
                    bool rootCategoriesOnly, OvCategoriesMetadata* categoriesMetadata);
  ~OvQAttributeModel() override;

  OvFieldItem* getRootItem() const { return mRootItem; }
  OvCategoriesMetadata* getCategoriesMetadata() const { return mCategoriesMetadata; }

  // A null parent means the root.
  OvFieldItem* addItem(const QString& name, const OvObjectsAttributes& pairs, OvFieldItem* parent);
  OvFieldContainerItem* addContainerItem(const QString& name, OvFoundation::OvObject* object,
                                         const OvFoundation::OvAttributeInterface* attribute, OvFieldItem* parent);
  // Null when `container` is not a container row.
  OvFieldContainerElementItem* addElementItem(const QString& name, OvFoundation::OvObject* object,
                                              const OvFoundation::OvAttributeInterface* attribute,
                                              OvFieldItem* container);

  // Column 0; invalid for the root.
  virtual QModelIndex index(const OvModelItem* item) const;
  // Opens an object-valued row: its placeholder child leaves the view.
  void openRow(const QModelIndex& index, OvFieldItem* row);
  // dataChanged over the whole row.
  void dataChange(const QModelIndex& index);
  // The item of an index, the root for an invalid one.
  OvModelItem* getItem(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // The unit shown after an attribute's name when its metadata has none; the delegate
  // installs the lookup of the field editors' default units.
  typedef std::string (*OvDefaultUnitFunction)(OvFieldItem* item);
  static void setDefaultUnitFunction(OvDefaultUnitFunction function);

private:
  bool displaysCategories(const OvFoundation::OvAttributeInterface* attribute) const;

  bool mExpandObjectValues;
  bool mGroupByDeclaringType;
  bool mDisplayCategories;
  bool mRootCategoriesOnly;
  OvCategoriesMetadata* mCategoriesMetadata;
  OvFieldItem* mRootItem;
};

} // namespace OvApplication
