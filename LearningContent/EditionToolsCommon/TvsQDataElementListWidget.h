#pragma once

#include "Core/TvsQDataElement.h"
#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class QListWidgetItem;

namespace Ui {
class TvsQDataElementListWidget;
}

namespace Talvessa {

class TvsQDataElementListItemWidget;
struct RequestMetaData;

// A browser of content elements of one kind. It fetches nothing: refreshRequested asks the
// owner to feed it again through addElement or addElements. Each identifier is listed once;
// the search bar filters the rows as typed. The elements belong to the data model and must
// outlive their rows. GUI thread only.
class TVS_EDITION_TOOLS_COMMON_API TvsQDataElementListWidget : public QWidget
{
  Q_OBJECT

public:
  explicit TvsQDataElementListWidget(QWidget* parent);
  ~TvsQDataElementListWidget() override;

  void setTitle(const QString& text);
  void setSearchBarTooltip(const QString& text);
  void setRefreshButtonTooltip(const QString& text);
  void setHelpButtonTooltip(const QString& text);
  // Applied to the action button of every row present and of rows added later.
  void setWidgetButtonsCaption(const QString& text);
  void setWidgetButtonsTooltip(const QString& text);

signals:
  void refreshRequested();
  void itemSelected(const TvsQDataElement* pElement);

public slots:
  // Empties the list, then emits refreshRequested.
  virtual void refreshList();
  // A null element or a known identifier is ignored; the request metadata is not used.
  void addElement(const TvsQDataElement* pElement, const RequestMetaData& pRequestMetaData);
  void addElements(QList<const TvsQDataElement*> pElements, const RequestMetaData& pRequestMetaData);

protected slots:
  void searchTextChanged(const QString& pText);
  void refreshButtonClicked();
  void itemSelectedSlot(TvsQDataElementListItemWidget* pSender, const TvsQDataElement* pElement);
  void helpButtonClicked();

protected:
  void clearList();
  // Shows the row for an empty text, else exactly when filterModalities matches.
  void filterWidget(QListWidgetItem* item, const QString& text);
  // True when the text occurs, ignoring case, in the row's name, educational level, one of
  // its languages or one of its types of content.
  bool filterModalities(TvsQDataElementListItemWidget* widget, const QString& text);

private:
  // The size of the row's list entry; widens the list to it.
  QSize rowSize(QWidget* row);

  Ui::TvsQDataElementListWidget* mUi;
  QMap<QString, QListWidgetItem*> mItems;
  QString mButtonsCaption;
  QString mButtonsTooltip;
};

} // namespace Talvessa
