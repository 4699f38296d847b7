#pragma once

#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QString>
#include <QWidget>

namespace Ui {
class TvsQEditableLabelWidget;
}

namespace Talvessa {

// A name or description shown as a label that the user edits in place: the edit button
// swaps the label for a line edit holding the full text, the OK button (or Enter) ends the
// edit and emits labelChanged, Escape ends it leaving the text as it was. A maximum length shortens the display only, never the text, which the label's tooltip then shows whole. There is
// no getter: owners keep the text from labelChanged. The room on either side of the label and its
// pencil asks for nothing and takes what the owner gives beyond their width, alike on both sides:
// names of rows of one list start at one place whether or not a long name squeezes its row (a row
// at the width it asks for kept 40 pixels left of its name, a squeezed one none), and a header with
// room to spare centres its name. GUI thread only.
class TVS_EDITION_TOOLS_COMMON_API TvsQEditableLabelWidget : public QWidget
{
  Q_OBJECT

public:
  explicit TvsQEditableLabelWidget(QWidget* parent);
  ~TvsQEditableLabelWidget() override;

  // The text shown; emits nothing. An edit open stays open with what the author typed: the
  // text shows when the edit is cancelled, and the text confirmed replaces it.
  void setLabel(const QString& text);
  // Negative: no limit; otherwise at least 3 (the length of "...").
  void setMaxLength(int length);
  // Shown while the text is empty.
  void setEmptyText(const QString& text);
  void setEditButtonTooltip(const QString& text);
  // Ends an open edit as its OK button does, emitting labelChanged with the text typed; an
  // edit whose text is the label's is just closed. Nothing when no edit is open. Owners call
  // it before they save or leave what they show: the text typed is part of the author's edit.
  void confirmEdit();
  // Whether an edit is open holding a text other than the label's: what the author typed and
  // has neither confirmed nor dropped.
  bool hasTypedEdit() const;
  // Ends an open edit as Escape does: the text typed is dropped, nothing is emitted. Owners call
  // it before they show another element, whose text the edit was not for.
  void cancelEdit();
  // The widest the label grows before its text wraps, in pixels; 0 (the default) is 48
  // average characters, the most it ever takes. An owner with less room lowers it. The width
  // it has already changes nothing.
  void setWrapWidth(int pixels);
  // The label's width now, and the width it takes at the default wrap width.
  int labelWidth() const;
  // The least width of the widget beside its label's (buttons, margins), also while an edit
  // shows the field in the label's place.
  int widthBesideLabel() const;
  int naturalLabelWidth() const;
  // As wide as the label, its pencil and their spacing need: the room on either side asks for
  // nothing (see the class comment).
  QSize sizeHint() const override;

signals:
  void labelChanged(const QString& pText);

protected slots:
  void editButtonClickedSlot();
  void okButtonClickedSlot();

protected:
  // Fits the label again when the style sheet gives it another font; Escape in the line edit
  // cancels the edit.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The text as displayed: the empty text for an empty one, else at most mMaxLength
  // characters ending in "..." when it is longer.
  QString formatText(const QString& text);
  // Shows formatText(mText) in the label, the whole text in its tooltip when shortened, and
  // fits the label.
  void showText();
  // Gives the label the width its text needs, wrapped past the wrap width (a word longer than
  // that anywhere in it).
  void fitLabel();
  // Edit mode (focus on the line edit) or display mode; emits nothing.
  void toggleEdition(bool on);
  // Gives the field the width that shows its text whole, within the label's room.
  void fitField();
  // The width the label takes with that wrap width (0: the default), and the width of its
  // text on one line.
  int labelWidthFor(int wrapWidth) const;
  // The widest the label takes with that wrap width (0: the default), whatever its text.
  int wrapLimit(int wrapWidth) const;
  int textWidth() const;

private:
  Ui::TvsQEditableLabelWidget* mUi;
  int32_t mMaxLength;
  QString mEmptyText;
  QString mText;
  // formatText(mText), which the label shows with break opportunities in its long words.
  QString mShown;
  int mWrapWidth = 0;
};

} // namespace Talvessa
