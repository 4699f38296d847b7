#pragma once

#include "OvApplicationExport.h"
#include "PropertyEditors/OvQFieldEditor.h"

#include <QColor>

namespace OvApplication {

// Text (std::string) in a line edit, or in a font-family combo box when the metadata
// "string_type" is "font-family". Also the table's default editor for values without one.
class OV_APPLICATION_API OvQStringEditor : public OvQFieldEditor
{
  Q_OBJECT

public:
  OvQStringEditor();

  QWidget* createEditor(QWidget* parent, OvFieldItem* item) const override;
  void setEditorData(QWidget* editor, OvFieldItem* item) const override;
  void setModelData(QWidget* editor, OvFieldItem* item) const override;

private slots:
  void valueChangedSlot(const QString& pValue);
};

// bool in a check box labelled "True" or "False"; every change by the user is written at once.
class OV_APPLICATION_API OvQBoolEditor : public OvQFieldEditor
{
  Q_OBJECT

public:
  OvQBoolEditor();

  QWidget* createEditor(QWidget* parent, OvFieldItem* item) const override;
  void setEditorData(QWidget* editor, OvFieldItem* item) const override;
  void setModelData(QWidget* editor, OvFieldItem* item) const override;
  QString getText(OvFieldItem* item) override;

private slots:
  void valueChangedSlot(int pState);
};

// OvColor through a modal colour dialog opened from a button showing the colour. Metadata:
// "has_alpha" (default true) offers the alpha channel, "track_editor" (default true) writes
// the dialog's current colour while it is open; cancelling restores the colour from before.
class OV_APPLICATION_API OvQColorEditor : public OvQFieldEditor
{
  Q_OBJECT

public:
  OvQColorEditor();

  QWidget* createEditor(QWidget* parent, OvFieldItem* item) const override;
  void setEditorData(QWidget* editor, OvFieldItem* item) const override;
  // Nothing: the dialog's slots write.
  void setModelData(QWidget* editor, OvFieldItem* item) const override;
  // "[r, g, b]" with " (a)" when the alpha is offered.
  QString getText(OvFieldItem* item) override;
  // A 16 by 16 opaque swatch.
  QPixmap getPixmap(OvFieldItem* item) override;

  bool getHasAlpha(OvFieldItem* item) const;
  bool getTrackEditor(OvFieldItem* item) const;

protected slots:
  virtual void clickedSlot();

private slots:
  void currentColorChangedSlot(const QColor& pColor);

private:
  OvFieldItem* mCurrentItem;
  bool mColorChanged;
};

// The cell of a value of type void: "No value", never written.
class OV_APPLICATION_API OvQVoidEditor : public OvQFieldEditor
{
  Q_OBJECT

public:
  OvQVoidEditor();

  QWidget* createEditor(QWidget* parent, OvFieldItem* item) const override;
  void setEditorData(QWidget* editor, OvFieldItem* item) const override;
  void setModelData(QWidget* editor, OvFieldItem* item) const override;
  QString getText(OvFieldItem* item) override;
};

// A reflected enumeration value chosen by name in a combo box; only a choice by the user
// writes.
class OV_APPLICATION_API OvQEnumEditor : public OvQFieldEditor
{
  Q_OBJECT

public:
  OvQEnumEditor();

  QWidget* createEditor(QWidget* parent, OvFieldItem* item) const override;
  void setEditorData(QWidget* editor, OvFieldItem* item) const override;
  void setModelData(QWidget* editor, OvFieldItem* item) const override;
  // "#Error: Invalid Value" for a value without a name.
  QString getText(OvFieldItem* item) override;

private slots:
  void valueChangedSlot(int pState);
};

} // namespace OvApplication
