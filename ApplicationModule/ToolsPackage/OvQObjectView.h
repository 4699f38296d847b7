#pragma once

#include "OvApplicationExport.h"
#include "ToolsPackage/OvQObjectViewItem.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvObjectModificationType.h"

#include <QIcon>
#include <QTreeWidget>

#include <map>
#include <string>
#include <utility>
#include <vector>

class QKeyEvent;
class QMenu;

namespace OvApplication {

// A tree of reflected objects and of the objects their attributes hold, read lazily when an
// item is expanded, following the objects' modification signals while they are shown and
// read again whole on F5. Objects, context menus and icons stay the caller's; objects must
// be destroyed (announcing it) or removed from the view before they go. With option 16 an
// object dragged from an object view of this process onto an object with a compatible
// container is added to that container. GUI thread only.
class OV_APPLICATION_API OvQObjectView : public QTreeWidget, public OvFoundation::OvHasSlots
{
  Q_OBJECT

public:
  // Option bits.
  enum OvOption : unsigned
  {
    eAttributeItems = 1,
    eAlwaysExpandable = 2,
    eTimedRefresh = 4,
    eHiddenAttributes = 8,
    eAcceptDrops = 16
  };
  // The MIME type of a dragged item: its address, meaningful within this process only.
  static const char* const cMimeType;

  explicit OvQObjectView(QWidget* parent = nullptr);
  ~OvQObjectView() override;

  OvQObjectViewItem* addRootObject(const OvFoundation::OvObject* object, bool manualRefresh);
  void clearRootObjects();
  // False when no top-level item shows `object`.
  bool removeRootObject(const OvFoundation::OvObject* object);
  // For objects of `type` and its descendant types; replaces an earlier menu of that type.
  void addContextMenu(const OvFoundation::OvType* type, QMenu* menu);
  // For `type` and its descendant types, in every view.
  static void addIcon(const OvFoundation::OvType* type, const QIcon& icon);
  const OvFoundation::OvObject* getCurrentObject() const;

  unsigned int getOptions() const { return mOptions; }
  // Bit 4 keeps one display-refresh timer running (500 ms), however often it is set.
  void setOptions(unsigned int options);
  // "%n" stands for the object's name, "%t" for its type name; shown items change at their
  // next display refresh.
  void setItemsText(const QString& pattern);
  const QString& getItemsText() const { return mItemsText; }
  // Reads the whole tree again from the objects.
  void refresh();

  void updateAttributeSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                           const std::string& attributeName, unsigned int index);

  virtual bool areAttributeItemDisplayed(OvQObjectViewItem* item);
  virtual void configureItemDisplay(OvQObjectViewItem* item);

  bool eventFilter(QObject* watched, QEvent* event) override;

signals:
  // Declared for users of the view; the view never emits it.
  void keyPressedOnItem(QTreeWidgetItem* pItem, QKeyEvent* pEvent);

protected slots:
  void expandItem(QTreeWidgetItem* item);

protected:
  QMenu* findContextMenu(const OvFoundation::OvType* type);
  static QIcon findIcon(const OvFoundation::OvType* type);
  void refreshItemDisplay(OvQObjectViewItem* item);

  void timerEvent(QTimerEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;

private slots:
  void resizeColumn(const QModelIndex& index);

private:
  friend class OvQObjectViewItem;
  typedef std::vector<std::pair<std::string, const OvFoundation::OvAttributeInterface*>> OvAttributeList;

  OvQObjectViewItem* addObject(const OvFoundation::OvObject* object, QTreeWidgetItem* parent);
  bool isValidAttribute(const OvFoundation::OvAttributeInterface* attribute) const;
  OvAttributeList getAttributeList(OvQObjectViewItem* item) const;
  void recursiveRefresh(OvQObjectViewItem* item);
  void recursiveRefreshAttributes(OvQObjectViewItem* item, const OvAttributeList& attributes);
  void recursiveRefreshObjects(OvQObjectViewItem* item, const OvAttributeList& attributes);
  void removeAttributeItem(QTreeWidgetItem* parent, const std::string& name);
  bool removeObject(QTreeWidgetItem* item, const OvFoundation::OvObject* object);
  void updateItems(QTreeWidgetItem* parent, const OvFoundation::OvObject* object,
                   OvFoundation::OvObjectModificationType type, const std::string& attributeName);
  void updateTree(OvQObjectViewItem* item, const std::string& attributeName);
  // The view item a drag of this process carries, when it still lives in its source view.
  OvQObjectViewItem* getDraggedItem(const QDropEvent* event) const;
  void watch(const OvFoundation::OvObject* object);
  void unwatch(const OvFoundation::OvObject* object);
  void watchSubtree(QTreeWidgetItem* item);
  void updateItemGeometries() { updateGeometries(); }
  static void deleteItem(QTreeWidgetItem* item);

  QString mItemsText;
  unsigned int mOptions;
  std::map<const OvFoundation::OvType*, QMenu*> mContextMenus;
  // The display-refresh timer, 0 when none runs.
  int mRefreshTimer;

  static std::map<const OvFoundation::OvType*, QIcon> mIconMap;
};

} // namespace OvApplication
