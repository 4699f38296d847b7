#pragma once

#include "OvApplicationExport.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"

#include <QAbstractListModel>
#include <QHash>
#include <QVariant>

#include <string>

namespace OvFoundation {
class OvAttributeInterface;
class OvObject;
} // namespace OvFoundation

namespace OvApplication {

// One container attribute of one reflected object as a Qt list model, for QML views. The
// model stores no values: every read and write goes to the container. It follows the
// object's modification signal and announces element changes, insertions and removals to
// its views. It does not keep the object alive; when the object announces its destruction
// the model forgets it and shows no rows. Failed container operations give false, invalid
// variants or no row; nothing is reported. GUI thread only.
//
// Roles: "modelData" (257) the element as a variant, "type" (258) the element's class name
// (the reflected class, else the C++ type, such as "double").
class OV_APPLICATION_API OvAttributeContainerQModel : public QAbstractListModel, public OvFoundation::OvHasSlots
{
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
  enum Roles
  {
    eModelDataRole = Qt::UserRole + 1,
    eTypeRole = Qt::UserRole + 2
  };

  // Neither pointer is owned; either may be null (a model of no rows).
  OvAttributeContainerQModel(OvFoundation::OvObject* object, const OvFoundation::OvAttributeInterface* container,
                             QObject* parent);
  ~OvAttributeContainerQModel() override;

  OvFoundation::OvObject* getObject() const { return mObject; }
  const OvFoundation::OvAttributeInterface* getContainer() const { return mContainer; }

  // Appends the value as it is; failing that, the value's text parsed as the element type;
  // for elements of a reflected class, a new object whose attributes are set from the
  // variant's map (only those that exist and have a setter).
  Q_INVOKABLE void append(const QVariant& pData);
  Q_INVOKABLE int count() const;
  // Removes up to pCount elements at pIndex while there are elements there.
  Q_INVOKABLE void remove(int pIndex, int pCount = 1);
  // The element at pIndex; an invalid variant outside [0, count()).
  Q_INVOKABLE QVariant get(int pIndex);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Role 257 only: the value's text is parsed as the current element's type.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QHash<int, QByteArray> roleNames() const override;

signals:
  void countChanged();

protected:
  void onObjectModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType kind,
                        const std::string& name, unsigned index);

private:
  void forgetObject();
  // The container's row behind a row of the model: past a removal already announced to the
  // views and not yet made, the container still holds the removed element.
  unsigned toContainerRow(int row) const;
  int containerCount() const;
  // Whether the container refuses a write of QML or a view (an element's value, or adding and
  // removing elements), reported as refused by `operation`.
  bool refusesChange(const char* operation, bool elementWrite) const;

  OvFoundation::OvObject* mObject;
  const OvFoundation::OvAttributeInterface* mContainer;
  // Rows the container holds beyond what the model shows: 1 while an insertion made before its
  // notification is announced, and while a removal announced before it is made is awaited.
  int mUnannounced;
  // The row of that awaited removal, -1 when none is awaited.
  int mPendingRemoval;
};

} // namespace OvApplication
