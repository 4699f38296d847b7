#pragma once

#include "OvApplicationExport.h"
#include "PropertyEditors/OvQFieldEditor.h"

#include <QFont>
#include <QWidget>

class QFontComboBox;
class QHBoxLayout;
class QPushButton;

namespace OvApplication {

namespace Ui {

// The form of the font editing widget: a font combo box and a "..." button side by side.
class OvQFontEditorWidget
{
public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QHBoxLayout* horizontalLayout = nullptr;
  QFontComboBox* mFontComboBox = nullptr;
  QPushButton* mMoreButton = nullptr;
};

} // namespace Ui

// A font family in a combo box and, when the advanced editor is allowed, a "..." button that
// opens the toolkit's font dialog. fontChanged is emitted for every change of the current
// font: by the user, by the dialog or by setFont. A family picked in the combo box keeps the
// size, weight and slant of the current font.
class OV_APPLICATION_API OvQFontEditorWidget : public QWidget, public Ui::OvQFontEditorWidget
{
  Q_OBJECT

public:
  OvQFontEditorWidget(bool hasAdvancedEditor, QWidget* parent);
  ~OvQFontEditorWidget() override;

  void setFont(const QFont& font);
  // Shows no family: the font of objects that disagree, of which any family picked is a choice.
  void showNoFamily();
  // Whether the last change was a family picked in the combo box (not a font set or chosen in
  // the dialog).
  bool isFamilyPicked() const { return mFamilyPicked; }

signals:
  void fontChanged(const QFont& pFont);

protected slots:
  void currentFontChangedSlot(const QFont& pFont);
  void moreButtonClickedSlot();

private:
  // Makes `font` the combo box's current font; true while it does.
  void showFont(const QFont& font);

  QFont mFont;
  bool mShowingFont;
  bool mFamilyPicked = false;
};

// Font-format values (engine objects of the font-format type or derived from it). The widget
// writes the row from its own slot with the shared format of the chosen font; setModelData
// does nothing. Values that are no font format show an empty cell and leave the widget as it
// is.
class OV_APPLICATION_API OvQFontEditor : public OvQFieldEditor
{
  Q_OBJECT

public:
  OvQFontEditor();

  QWidget* createEditor(QWidget* parent, OvFieldItem* item) const override;
  void setEditorData(QWidget* editor, OvFieldItem* item) const override;
  void setModelData(QWidget* editor, OvFieldItem* item) const override;
  // The family of the format only.
  QString getText(OvFieldItem* item) override;

protected:
  // True without an attribute; else the metadata "has_advanced_font_editor", true by default.
  bool getHasAdvancedEditor(OvFieldItem* item) const;

private slots:
  void onFontChanged(const QFont& pFont);
};

} // namespace OvApplication
