#pragma once

#include "OvApplicationExport.h"

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvHasSlots.h"

#include <QTreeWidgetItem>

#include <string>

namespace OvFoundation {
class OvObject;
}

namespace OvApplication {

class OvQObjectView;

// One row of an object view: an object item shows an object (which is never owned), an
// attribute item groups the objects one attribute of its owner holds. A collapsed object item
// whose children were never read carries a placeholder child for its expansion mark. Items
// are made and deleted by their view; they belong to its tree and die with it.
class OV_APPLICATION_API OvQObjectViewItem : public QTreeWidgetItem, public OvFoundation::OvHasSlots
{
public:
  enum OvItemType
  {
    eObjectItem = 0,
    eAttributeItem = 1
  };

  // A top-level object item of `view`.
  OvQObjectViewItem(QTreeWidget* view, const OvFoundation::OvObject* object, bool manualRefresh);
  // Inserted among `parent`'s children just after `preceding`, or first when it is null.
  OvQObjectViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* preceding, const OvFoundation::OvObject* object,
                    OvItemType kind, const std::string& attributeName);
  // Appended to `parent`'s children.
  OvQObjectViewItem(QTreeWidgetItem* parent, const OvFoundation::OvObject* object, OvItemType kind,
                    const std::string& attributeName);
  ~OvQObjectViewItem() override;

  const OvFoundation::OvObject* getObject() const { return mObject; }
  OvFoundation::OvObject* editObject() { return const_cast<OvFoundation::OvObject*>(mObject); }
  OvItemType getType() const { return mKind; }
  bool getManualRefresh() const { return mManualRefresh; }
  const std::string& getObjectAttributeName() const { return mObjectAttributeName; }
  void setObjectAttributeName(const std::string& name) { mObjectAttributeName = name; }

  // The first container (or single-value, by `type`) attribute of this item's object, among
  // those its view shows, whose value type `object` is an instance of; null when none.
  const OvFoundation::OvAttributeInterface*
  getCompatibleParentAttribute(const OvFoundation::OvObject* object,
                               OvFoundation::OvAttributeInterface::OvAttributeType type);

  // Opening an object item reads its children again from its object's attributes (objects
  // already shown stay); closing it gives it an expansion mark again.
  virtual void setOpen(bool open);

protected:
  // The view's option 2, or an object-valued attribute on the object.
  bool hasOvObjectAttribute();

private:
  friend class OvQObjectView;

  void initialize();
  OvQObjectView* getView() const;
  void addPlaceholder();

  const OvFoundation::OvObject* mObject;
  bool mManualRefresh;
  std::string mObjectAttributeName;
  OvItemType mKind;
  QTreeWidgetItem* mPlaceholder;
  // Set while setOpen runs: expanding the row from there announces the expansion again.
  bool mOpening;
  // Set to true when the item is destroyed, while its view holds on to it across a call that
  // may delete it; null otherwise.
  bool* mDestroyed = nullptr;
};

} // namespace OvApplication
