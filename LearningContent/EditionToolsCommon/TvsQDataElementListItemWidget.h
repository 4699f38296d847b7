#pragma once

#include "Core/TvsQDataElement.h"
#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPushButton;

namespace Ui {
class TvsQDataElementListItemWidget;
}

namespace Talvessa {

// One row of the element browser: the element's name, its educational level and first type
// of content as tags, and an action button shown while the pointer is over the row. A row
// narrower than its whole texts shortens its name, then its tags, each whole in its tooltip;
// the shown button takes its room from them alike, and the tags give it their place while it
// shows when even shortened they leave it none. The element belongs to the data model and must
// outlive the row. GUI thread only.
class TVS_EDITION_TOOLS_COMMON_API TvsQDataElementListItemWidget : public QWidget
{
  Q_OBJECT

public:
  TvsQDataElementListItemWidget(const TvsQDataElement* pElement, QWidget* parent);
  ~TvsQDataElementListItemWidget() override;

  // The name shown, as the element had it when the row was made or last followed it: whole,
  // however the row shows it (a name the row has no room for is shortened, whole in its tooltip).
  QString getDisplayedLabel() const;
  // The width the row's name takes whole, the least it is shortened to, and the width the
  // label takes now (its text as shown).
  int nameWidth() const;
  int shortestNameWidth() const;
  int shownNameWidth() const;
  // The width the row takes with its whole name and tags, its button hidden; and the least it
  // keeps, its name and tags shortened, also with its button shown.
  int wholeWidth() const;
  int leastWidth() const;
  // Read from the element at the time of the call; empty without an element.
  QStringList getLanguages() const;
  QStringList getTypeOfContent() const;
  QString getEducationalLevel() const;
  void setButtonCaption(const QString& text);
  // Shows the element's name and tags as a row made for it does; the element is not kept.
  void showElement(const TvsQDataElement* pElement);
  void setButtonTooltip(const QString& text);
  // Shows the row's element anew: its name and tags as the element holds them now.
  void followElement();
  // Does what the action button does, shown or not (the keyboard's way to it).
  void activate();

signals:
  void selected(TvsQDataElementListItemWidget* pSender, const TvsQDataElement* pElement);

protected slots:
  void buttonClickedSlot();

protected:
  void setTags(const TvsQDataElement* element);
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // Fits the name and the tags to their room whenever the row is laid out anew or restyled.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The name, or a word saying the element has none.
  QString shownName() const;
  // The tag buttons of the element (shown unless they give the button their place), a tag's
  // whole text, and the least width it keeps.
  QList<QPushButton*> tags() const;
  QString tagText(const QPushButton* tag) const;
  int shortestTagWidth(const QPushButton* tag) const;
  // The room between the row's parts, and the least the spacer after the name keeps.
  int partSpacing() const;
  int spacerWidth() const;
  // Shows the whole name and tags, or shortens the name, then the tags, to their room in the
  // row; scheduled for when the event loop has laid the row out.
  void fitName();
  void scheduleNameFit();

  Ui::TvsQDataElementListItemWidget* mUi;
  const TvsQDataElement* mElement;
  QString mName;
  // The tags' whole texts: the educational level and the first type of content.
  QString mLevel;
  QString mType;
  bool mFitScheduled = false;
};

} // namespace Talvessa
