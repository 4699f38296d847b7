#pragma once

#include "OvApplicationExport.h"
#include "PropertyEditors/OvQFieldEditor.h"

class QDate;
class QTime;

namespace OvApplication {

// OvDate in a date edit shown as "d MMMM yyyy"; an invalid date gives an empty cell.
class OV_APPLICATION_API OvQDateEditor : public OvQFieldEditor
{
  Q_OBJECT

public:
  OvQDateEditor();

  QWidget* createEditor(QWidget* parent, OvFieldItem* item) const override;
  void setEditorData(QWidget* editor, OvFieldItem* item) const override;
  void setModelData(QWidget* editor, OvFieldItem* item) const override;
  QString getText(OvFieldItem* item) override;

private slots:
  void valueChangedSlot(const QDate& pValue);
};

// OvTime (seconds of the day) in a time edit shown as "hh:mm:ss.zzz", milliseconds truncated.
class OV_APPLICATION_API OvQTimeEditor : public OvQFieldEditor
{
  Q_OBJECT

public:
  OvQTimeEditor();

  QWidget* createEditor(QWidget* parent, OvFieldItem* item) const override;
  void setEditorData(QWidget* editor, OvFieldItem* item) const override;
  void setModelData(QWidget* editor, OvFieldItem* item) const override;
  QString getText(OvFieldItem* item) override;

private slots:
  void valueChangedSlot(const QTime& pValue);
};

} // namespace OvApplication
