#pragma once

#include "OvApplicationExport.h"

#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace OvApplication {

class OvFieldItem;
class OvQAttributeItemDelegate;
class OvQFieldEditor;

// The editor of a value cell: hosts the field editor's widget and, for a dynamic attribute
// whose type may change, a button whose menu offers the editable types; choosing one swaps
// the field editor and resets the value to a default of the new type.
class OV_APPLICATION_API OvQMainFieldEditorWidget : public QWidget
{
  Q_OBJECT

public:
  OvQMainFieldEditorWidget(QWidget* parent, OvQAttributeItemDelegate* delegate, OvFieldItem* item, bool typeEditable);

  void setSpecializedFieldEditorWidget(QWidget* widget);
  QWidget* getSpecializedFieldEditorWidget() const { return mSpecializedFieldEditorWidget; }
  OvQFieldEditor* getFieldEditor() const { return mFieldEditor; }
  // The row the widget edits.
  OvFieldItem* getFieldItem() const { return mFieldItem; }
  QPushButton* getChangeTypeButton() const { return mChangeTypeButton; }

protected slots:
  void changeAttributeTypeMenuSlot(bool);

private:
  QPushButton* mChangeTypeButton;
  QWidget* mSpecializedFieldEditorWidget;
  OvQAttributeItemDelegate* mDelegate;
  OvFieldItem* mFieldItem;
  OvQFieldEditor* mFieldEditor;
  QHBoxLayout* mLayout;
};

} // namespace OvApplication
