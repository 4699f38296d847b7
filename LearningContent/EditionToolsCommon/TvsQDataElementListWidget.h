#pragma once

#include "Core/TvsQDataElement.h"
#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QWidget>

class QKeyEvent;
class QListWidgetItem;

namespace Ui {
class TvsQDataElementListWidget;
}

namespace Talvessa {

class TvsQDataElementListItemWidget;
struct RequestMetaData;

// A browser of content elements of one kind. It fetches nothing: refreshRequested asks the
// owner to feed it again through addElement or addElements. Each identifier is listed once;
// the search bar filters the rows as typed. While its list is not shown, rows get their entries
// but no widget (itemWidget answers null); their widgets are made when the list is shown. The
// elements belong to the data model: a row whose element the model deletes (a list refresh
// finds it gone from the server) leaves the list, and a row shows its element as the model last
// announced it (read again, or saved). By keyboard: Down leaves the search bar for the rows, the
// arrow keys move through them and Return (or Enter) on the current row does what its action
// button does. GUI thread only.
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
  // The share of the screen's free width the list may grow to with its rows' whole names and
  // tags on one line (half unless set); narrower, a row puts its tags on the lines below its
  // name, wraps a tag wider than itself and shortens a name wider than itself (whole in its
  // tooltip), never below the least they keep. For rows added later. Once the list was shown
  // with its rows, rows coming later no longer widen it: they take more lines, or shorten their
  // names to its width.
  void setWidestShare(double share);
  // Whether the list keeps the width its owner's layout gives it whatever the names: a row then
  // puts its tags below its name and shortens a name wider than the list (whole in its tooltip)
  // instead of widening the list, which never takes more than the least its rows keep. Off
  // unless set; for rows added later.
  void setKeepsGivenWidth(bool keeps);
  // Gives the keyboard focus to the search bar, so that what is typed filters the rows.
  void focusSearchBar();
  // Whether a double click on a row (its name, its tags or the room around them) does what its
  // action button does, as Return on it does; off unless set. The "open" dialog sets it.
  void setRowsChosenByDoubleClick(bool chosen);

signals:
  void refreshRequested();
  void itemSelected(const TvsQDataElement* pElement);

public slots:
  // Empties the list, then emits refreshRequested.
  virtual void refreshList();
  // A null element or an element the server does not hold (never committed) is ignored; an
  // element of a known identifier shows anew on its row (the model read it again); the request
  // metadata is not used.
  void addElement(const TvsQDataElement* pElement, const RequestMetaData& pRequestMetaData);
  void addElements(QList<const TvsQDataElement*> pElements, const RequestMetaData& pRequestMetaData);
  // The row of the element's identifier, if listed, shows its element as it is now: its name
  // and tags. For the model's committed signals, which follow a save that changed the element.
  // An element not listed that the server took (its first save) gets its row, in the order of
  // the identifiers, as the model lists them.
  void updateElement(const TvsQDataElement* pElement, const RequestMetaData& pRequestMetaData);

public:
  // Whether the list asked for last has not come yet: its read may still be on its way, or it
  // failed (a failed read brings no list). Another refresh asks again.
  bool isListAwaited() const { return mListAwaited; }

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
  // Makes the widgets of the rows that came while the list was not shown, when it is shown.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // A row that came while the list was not shown: its entry is sized as its widget would size
  // it, and the widget itself is made when the list is shown, in the order the rows came.
  struct PendingRow
  {
    QListWidgetItem* item;
    const TvsQDataElement* element;
    // The name as it was when the row came, which the search bar matches until the row is made.
    QString name;
  };

  // The size of the row's list entry; widens the list to it.
  QSize rowSize(QWidget* row);
  // The height of the row's lines at that width.
  static int rowHeight(QWidget* row, int width);
  // The row's entry takes the height of the row's lines at the width the list placed it at:
  // at the next turn of the event loop, for the rows resized or laid out anew meanwhile.
  void scheduleRowFit(QWidget* row);
  void fitRowHeights();
  TvsQDataElementListItemWidget* makeRow(const TvsQDataElement* element);
  // Lists the element, not listed yet, on a new row at that position.
  void insertRow(const TvsQDataElement* element, int position);
  void makePendingRows();
  // The size of the entry of a row not made yet, as the element's own widget would take it.
  QSize pendingRowSize(const TvsQDataElement* element);
  // Takes the row of that identifier out of the list, its element being destroyed.
  void dropRow(const QString& key);
  // A double click on a row, when rows are chosen so: true when taken.
  bool rowDoubleClicked(QObject* watched, QEvent* event);
  // The keys of the search bar and the list: Down leaves the search bar for the rows, Return
  // (or Enter) on the current row does what its action button does. True when taken.
  bool keyPressed(QObject* watched, QKeyEvent* event);
  // The current row of the list, while the list has the focus, is marked as such (the row
  // widget's property "current", which the style sheet reads).
  void markCurrentRow();
  // Once the rows coming now are laid out in the shown list, its width is kept for later rows.
  void keepWidthOnceShown();

  Ui::TvsQDataElementListWidget* mUi;
  QMap<QString, QListWidgetItem*> mItems;
  // The entry of each row widget made.
  QHash<QWidget*, QListWidgetItem*> mRowItems;
  QSet<QWidget*> mRowsToFit;
  // Per row, the connection that drops it when its element is destroyed.
  QHash<QString, QMetaObject::Connection> mElementsGone;
  QList<PendingRow> mPending;
  QHash<QListWidgetItem*, int> mPendingIndex;
  // Never shown: sizes the entries of the rows that come while the list is not shown.
  TvsQDataElementListItemWidget* mSizingRow = nullptr;
  QString mButtonsCaption;
  QString mButtonsTooltip;
  double mWidestShare = 0.5;
  bool mKeepsGivenWidth = false;
  // The list's width once it was laid out and shown with its rows (0 until then), and whether
  // it is about to be taken.
  int mKeptWidth = 0;
  bool mKeepingWidth = false;
  bool mListAwaited = false;
  bool mChosenByDoubleClick = false;
};

} // namespace Talvessa
