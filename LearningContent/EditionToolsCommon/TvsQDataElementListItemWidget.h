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
// of content as tags, and an action button shown while the pointer is over the row. The parts
// stand in lines as wide as the row: the name, then the tags and the button beside it while
// they fit, else on the lines below, so that no text is ever cut; a name wider than the row
// alone is shortened, whole in its tooltip, and a tag wider than the row wraps onto more lines.
// The row is as high as its lines (heightForWidth): the shown button may take a line of its
// own, and the row then grows while the pointer is over it. The element belongs to the data
// model and must outlive the row. GUI thread only.
class TVS_EDITION_TOOLS_COMMON_API TvsQDataElementListItemWidget : public QWidget
{
  Q_OBJECT

public:
  TvsQDataElementListItemWidget(const TvsQDataElement* pElement, QWidget* parent);
  ~TvsQDataElementListItemWidget() override;

  // The name shown, as the element had it when the row was made or last followed it: whole,
  // however the row shows it (a name the row has no room for is shortened, whole in its tooltip).
  QString getDisplayedLabel() const;
  // How a name shows wherever the program names an element: as it is, or "(no name)" when it
  // is empty or blanks alone (a new element is named in its editor's copy only).
  static QString shownNameOf(const QString& pName);
  // The width the row's name takes whole, the least it is shortened to, and the width the
  // label takes now (its text as shown).
  int nameWidth() const;
  int shortestNameWidth() const;
  int shownNameWidth() const;
  // The width the row takes with its whole name and tags on one line, its button hidden; and
  // the least it keeps: its name shortened, each tag on a line of its own, wrapped at its
  // widest word, and its button whole.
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

private:
  // The name, or a word saying the element has none.
  QString shownName() const;
  // The tag buttons of the element (hidden without their value), a tag's whole text, and the
  // least width it keeps.
  QList<QPushButton*> tags() const;
  QString tagText(const QPushButton* tag) const;
  int shortestTagWidth(const QPushButton* tag) const;
  // The tag's text in lines that fit `width` (whole on one line when it fits).
  QString tagLines(const QPushButton* tag, int width) const;
  // The room the row adds around its parts' lines.
  int framingWidth() const;
  // The size of a part within a line `width` wide, and showing it so: the name shortened
  // (whole in its tooltip) or a tag wrapped when the line is narrower than their whole text.
  QSize partSize(QWidget* part, int width) const;
  void showPart(QWidget* part, int width);

  Ui::TvsQDataElementListItemWidget* mUi;
  const TvsQDataElement* mElement;
  QString mName;
  // The tags' whole texts: the educational level and the first type of content.
  QString mLevel;
  QString mType;
};

} // namespace Talvessa
