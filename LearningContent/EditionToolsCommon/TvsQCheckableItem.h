#pragma once

#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QString>
#include <QWidget>

class QListWidgetItem;

namespace Ui {
class TvsQCheckableItem;
}

namespace Talvessa {

class TvsQMetadataWidget;

// One tickable, removable entry of a metadata value list: a click anywhere on it, its tick
// included, toggles the tick, and a double click toggles it once, as its first click does (its
// list toggles its current entry on Space); its delete button shows while the pointer is over
// it. Inside a TvsQMetadataWidget it reports to that widget. GUI thread only.
class TVS_EDITION_TOOLS_COMMON_API TvsQCheckableItem : public QWidget
{
  Q_OBJECT

public:
  TvsQCheckableItem(const QString& pName, QWidget* parent);
  ~TvsQCheckableItem() override;

  QString getName() const;
  void setName(const QString& name);
  // Shows `text` in place of the name (a value in the interface language); the name stays
  // what getName returns and what is stored.
  void setDisplayText(const QString& text);
  bool isChecked() const;
  // Emits nothing.
  void setCheckedState(bool state);
  // Ticks or unticks the entry as a click on it does: itemChecked when it becomes checked.
  void toggle();
  // The list row that carries this entry; null is ignored.
  void setListWidgetItem(QListWidgetItem* item);
  QListWidgetItem* getListWidgetItem() const;

signals:
  void removeItemRequested(TvsQCheckableItem* pItem);
  // Only when the entry becomes checked.
  void itemChecked(TvsQCheckableItem* pItem);

protected slots:
  void removeItemSlot();

protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  Ui::TvsQCheckableItem* mUi;
  TvsQMetadataWidget* mMetadataWidget;
  QListWidgetItem* mListWidgetItem;
  QString mName;
  bool mChecked;
  // The last mouse event the entry got was a release that toggled it.
  bool mClickEnded;
  // The next release ends a double click whose first click toggled the entry already.
  bool mEndsDoubleClick;
};

} // namespace Talvessa
