#pragma once

#include "Core/TvsQDataElement.h"
#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class TvsQDataElementListItemWidget;
}

namespace Talvessa {

// One row of the element browser: the element's name, its educational level and first type
// of content as tags, and an action button shown while the pointer is over the row. The
// element belongs to the data model and must outlive the row. GUI thread only.
class TVS_EDITION_TOOLS_COMMON_API TvsQDataElementListItemWidget : public QWidget
{
  Q_OBJECT

public:
  TvsQDataElementListItemWidget(const TvsQDataElement* pElement, QWidget* parent);
  ~TvsQDataElementListItemWidget() override;

  // The name shown, as it was when the row was made: whole, however the row shows it (a name
  // the row has no room for is shortened, whole in its tooltip).
  QString getDisplayedLabel() const;
  // The width the row's name takes whole, the least it is shortened to, and the width the
  // label takes now (its text as shown).
  int nameWidth() const;
  int shortestNameWidth() const;
  int shownNameWidth() const;
  // Read from the element at the time of the call; empty without an element.
  QStringList getLanguages() const;
  QStringList getTypeOfContent() const;
  QString getEducationalLevel() const;
  void setButtonCaption(const QString& text);
  // Shows the element's name and tags as a row made for it does; the element is not kept.
  void showElement(const TvsQDataElement* pElement);
  void setButtonTooltip(const QString& text);

signals:
  void selected(TvsQDataElementListItemWidget* pSender, const TvsQDataElement* pElement);

protected slots:
  void buttonClickedSlot();

protected:
  void setTags(const TvsQDataElement* element);
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // Fits the name to its room whenever the row is laid out anew or restyled.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The name, or a word saying the element has none.
  QString shownName() const;
  // Shows the whole name, or the name shortened to its room in the row; scheduled for when
  // the event loop has laid the row out.
  void fitName();
  void scheduleNameFit();

  Ui::TvsQDataElementListItemWidget* mUi;
  const TvsQDataElement* mElement;
  QString mName;
  bool mFitScheduled = false;
};

} // namespace Talvessa
