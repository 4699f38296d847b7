#pragma once

#include "OvApplicationExport.h"
#include "FieldPackage/OvField.h"

#include <QList>
#include <QPixmap>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace OvFoundation {
class OvAttributeInterface;
class OvObject;
class OvType;
} // namespace OvFoundation

namespace OvApplication {

class OvCategoriesMetadata;
class OvCategoryMetadata;
class OvFieldItemCategory;

// The attribute that one row stands for on each edited object; the first pair is the row's
// reference pair.
typedef std::vector<std::pair<OvFoundation::OvObject*, const OvFoundation::OvAttributeInterface*>> OvObjectsAttributes;

// A node of the attribute tree. Every item owns its child rows; destroying an item destroys
// them and takes the item out of the list that holds it.
class OV_APPLICATION_API OvModelItem
{
public:
  OvModelItem();
  OvModelItem(const OvModelItem&) = delete;
  OvModelItem& operator=(const OvModelItem&) = delete;
  virtual ~OvModelItem();

  // -1 when absent or of the wrong kind.
  virtual int getChildIndex(const OvModelItem* child) const = 0;
  // Null out of range.
  virtual OvModelItem* getChild(int index) const = 0;
  virtual int countChildren() const = 0;
  virtual int getRow() const = 0;
  virtual OvModelItem* getParent() const = 0;
  // Sorts the children and, recursively, theirs.
  virtual void sort(Qt::SortOrder order) = 0;

  // Whether the view shows the row expanded.
  bool isOpen() const { return mOpen; }
  void setOpenFlag(bool open) { mOpen = open; }

private:
  bool mOpen;
};

// One row for one attribute on every edited object at once; also the root ("Root", no pairs)
// and the placeholder ("Fake") under rows whose value is an object. Values are read from the
// objects on every call; writes go to every object in pair order and stop at the first refusal.
class OV_APPLICATION_API OvFieldItem : public OvModelItem
{
public:
  OvFieldItem(const QString& name, const OvObjectsAttributes& pairs, bool expandObjectValues, bool groupByDeclaringType,
              bool displayCategories, OvCategoriesMetadata* categoriesMetadata, OvFieldItem* parent);
  ~OvFieldItem() override;

  int getChildIndex(const OvModelItem* child) const override;
  OvModelItem* getChild(int index) const override;
  int countChildren() const override;
  int getRow() const override;
  OvModelItem* getParent() const override;
  void sort(Qt::SortOrder order) override;

  // False when a write was refused; the pairs after it are not written.
  virtual bool setValue(const OvFoundation::OvField& value);
  // The k-th value goes to the k-th pair that takes part.
  virtual bool setValues(const std::vector<OvFoundation::OvField>& values);
  // The common value; when the objects disagree, the default value of the attribute's type
  // (a null object for a reflected class).
  virtual OvFoundation::OvField getValue() const;
  virtual void getValues(std::vector<OvFoundation::OvField>& values) const;
  virtual bool isValueUndefined() const;
  // Manages the placeholder child of a row whose value is an object.
  virtual void setOpen(bool open);
  virtual int countFieldItemChildren() const;

  const QString& getName() const { return mName; }
  const OvObjectsAttributes* getObjectsAttributes() const { return &mObjectsAttributes; }
  OvFoundation::OvObject* getObject() const;
  const OvFoundation::OvAttributeInterface* getAttribute() const;
  OvFieldItem* getParentFieldItem() const { return mParent; }
  OvFieldItemCategory* getCategory() const { return mCategory; }
  bool areCategoriesDisplayed() const { return mDisplayCategories; }
  bool hasFakeChildItem() const { return mPlaceholderCategory != nullptr || mPlaceholderItem != nullptr; }
  const QPixmap& getGuiCache() const { return mGuiCache; }
  void setGuiCache(const QPixmap& pixmap) { mGuiCache = pixmap; }
  void resetGuiCache() { mGuiCache = QPixmap(); }

  void addFieldItemChild(OvFieldItem* child);
  void removeFieldItemChild(OvFieldItem* child);
  virtual OvFieldItem* getFieldItemChild(int index) const;
  virtual int getFieldItemChildIndex(const OvFieldItem* child) const;

  void addSubCategory(OvFieldItemCategory* category);
  void removeSubCategory(OvFieldItemCategory* category);
  void clearSubCategories();
  unsigned int countSubCategories() const { return static_cast<unsigned int>(mSubCategories.size()); }
  OvFieldItemCategory* getSubCategory(unsigned int index) const;
  int getSubCategoryIndex(const OvFieldItemCategory* category) const;
  OvFieldItemCategory* findSubCategory(const std::string& name) const;

  // True while a row writes values into its objects: the changes those objects then announce
  // come from an editor that already shows them.
  static bool isWritingValues() { return msWritingDepth > 0; }

  // Whether the pair takes part in reading and writing: a single-valued attribute.
  static bool isTakingPart(const std::pair<OvFoundation::OvObject*, const OvFoundation::OvAttributeInterface*>& pair);
  // Where a write of the pair lands: the attribute itself, or for a proxy, the attribute of
  // the object it stands for (through every proxy on the way).
  static std::pair<const OvFoundation::OvObject*, const OvFoundation::OvAttributeInterface*>
  getDestination(const std::pair<OvFoundation::OvObject*, const OvFoundation::OvAttributeInterface*>& pair);

protected:
  OvFieldItemCategory* findCategory(OvFoundation::OvObject* object, const OvFoundation::OvAttributeInterface* attribute,
                                    OvCategoriesMetadata* categoriesMetadata);
  void destroyPlaceholders();
  // Takes the item out of the list that holds it; called by destructors.
  virtual void detach();

  QString mName;
  OvFieldItem* mParent;
  OvObjectsAttributes mObjectsAttributes;
  bool mExpandObjectValues;
  bool mGroupByDeclaringType;
  OvFieldItemCategory* mPlaceholderCategory;
  OvFieldItem* mPlaceholderItem;
  OvFieldItemCategory* mCategory;
  QList<OvFieldItemCategory*> mSubCategories;
  bool mDisplayCategories;
  QList<OvFieldItem*> mFieldItemChildren;
  QPixmap mGuiCache;

private:
  void destroyChildren();

  static int msWritingDepth;
};

class OvFieldContainerElementItem;

// A row for a container attribute; its children are its elements, in element order.
class OV_APPLICATION_API OvFieldContainerItem : public OvFieldItem
{
public:
  OvFieldContainerItem(const QString& name, const OvObjectsAttributes& pairs, bool groupByDeclaringType,
                       OvCategoriesMetadata* categoriesMetadata, OvFieldItem* parent);
  ~OvFieldContainerItem() override;

  int getChildIndex(const OvModelItem* child) const override;
  OvModelItem* getChild(int index) const override;
  int countChildren() const override;
  void sort(Qt::SortOrder order) override;

  void addChild(OvFieldContainerElementItem* element);
  void removeChild(OvFieldContainerElementItem* element);
  void collapseAllChildren();
  OvFieldItem* getFieldItemChild(int index) const override;
  int getFieldItemChildIndex(const OvFieldItem* child) const override;
  int countFieldItemChildren() const override;

private:
  QList<OvFieldContainerElementItem*> mElements;
};

// A row for one element of a container attribute; its index is its position among the
// container's elements.
class OV_APPLICATION_API OvFieldContainerElementItem : public OvFieldItem
{
public:
  OvFieldContainerElementItem(const QString& name, const OvObjectsAttributes& pairs, bool expandObjectValues,
                              bool groupByDeclaringType, bool displayCategories,
                              OvCategoriesMetadata* categoriesMetadata, OvFieldContainerItem* container);
  ~OvFieldContainerElementItem() override;

  int getRow() const override;
  OvModelItem* getParent() const override;
  bool setValue(const OvFoundation::OvField& value) override;
  bool setValues(const std::vector<OvFoundation::OvField>& values) override;
  OvFoundation::OvField getValue() const override;
  void getValues(std::vector<OvFoundation::OvField>& values) const override;

  OvFieldContainerItem* getContainer() const;

protected:
  void detach() override;
};

// A row grouping attribute rows under a category name; for a class category, the class.
class OV_APPLICATION_API OvFieldItemCategory : public OvModelItem
{
public:
  // Appends itself to the parent's sub-categories.
  OvFieldItemCategory(OvFieldItem* parent, const std::string& name, const OvFoundation::OvType* type,
                      OvCategoryMetadata* metadata);
  ~OvFieldItemCategory() override;

  int getChildIndex(const OvModelItem* child) const override;
  OvModelItem* getChild(int index) const override;
  int countChildren() const override;
  int getRow() const override;
  OvModelItem* getParent() const override;
  void sort(Qt::SortOrder order) override;

  const std::string& getName() const { return mName; }
  const OvFoundation::OvType* getType() const { return mType; }
  OvFieldItem* getParentFieldItem() const { return mParent; }
  OvCategoryMetadata* getMetadata() const { return mMetadata; }
  void addChild(OvModelItem* child);
  void removeChild(OvModelItem* child);

  // The category order: display order, then typed before untyped, base class before derived,
  // then names without letter case.
  static bool isLessThan(const OvFieldItemCategory* a, const OvFieldItemCategory* b);

private:
  std::string mName;
  const OvFoundation::OvType* mType;
  OvFieldItem* mParent;
  QList<OvModelItem*> mChildren;
  OvCategoryMetadata* mMetadata;
};

} // namespace OvApplication
