#pragma once

#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace Ui {
class TvsQMetadataWidget;
}

class QListWidgetItem;

namespace Talvessa {

class TvsQCheckableItem;

// The list of allowed values of one metadata category, each a TvsQCheckableItem the user
// ticks or removes; the add button appends a value. "Educational Level" allows one ticked
// value, the other categories several. The category and the values of the built-in metadata
// definition show in the interface language; the names recorded stay as the definition gives
// them, and values the author added show as typed. A value is listed once, however often it is
// given or added. GUI thread only; adding runs a modal input dialog.
class TVS_EDITION_TOOLS_COMMON_API TvsQMetadataWidget : public QWidget
{
  Q_OBJECT

public:
  TvsQMetadataWidget(const QString& pCategory, const QStringList& pValues, const QStringList& pSelected,
                     QWidget* parent);
  ~TvsQMetadataWidget() override;

  // Records, under the category, every entry's name and the ticked entries' names (in list
  // order), followed by the values selected at construction that the list did not offer and
  // that no entry has taken up since; an empty list leaves its map unchanged.
  void processMetadata();
  QMap<QString, QVariant> getInsertedMetadatas() const;
  QMap<QString, QVariant> getMetadatas() const;
  // A category or value of the built-in metadata definition in the interface language; any
  // other text as it is.
  static QString displayText(const QString& text);

public slots:
  void removeEntrySlot(TvsQCheckableItem* pItem);
  void checkedItemSlot(TvsQCheckableItem* pItem);

protected slots:
  void addEntrySlot();

protected:
  // Shown, the list takes the width its widest entry needs (fonts and style known then).
  void showEvent(QShowEvent* event) override;
  // Space in the list ticks or unticks its current entry as a click on it does.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void fitList();
  void populateList(const QStringList& values);
  void tickList(const QStringList& selected);

private:
  void appendEntry(const QString& value);
  // The width this widget takes with every entry whole.
  int wholeWidth() const;
  // The list's entries, in row order.
  QList<TvsQCheckableItem*> entries() const;
  // The list row of the entry of that name, null when there is none.
  QListWidgetItem* rowNamed(const QString& value) const;

  Ui::TvsQMetadataWidget* mUi;
  // The category's name as the element and the metadata file know it.
  QString mCategory;
  QMap<QString, QVariant> mInsertedMetadatas;
  QMap<QString, QVariant> mMetadatas;
  // The selected values given at construction that the list did not offer: never shown, so
  // never unticked by the user, and kept.
  QStringList mUnlisted;
};

} // namespace Talvessa
