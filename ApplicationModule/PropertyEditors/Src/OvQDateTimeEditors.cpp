#include "PropertyEditors/OvQDateTimeEditors.h"

#include "PropertyEditors/OvAttributeModelItems.h"
#include "QtIntegration/OvQtConversions.h"

#include "FieldPackage/OvField.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvTime.h"

#include <QDateEdit>
#include <QTimeEdit>

namespace OvApplication {

using OvFoundation::OvDate;
using OvFoundation::OvField;
using OvFoundation::OvTime;

namespace {

const char* const cDateFormat = "d MMMM yyyy";
const char* const cTimeFormat = "hh:mm:ss.zzz";

} // namespace

OvQDateEditor::OvQDateEditor() = default;

QWidget* OvQDateEditor::createEditor(QWidget* parent, OvFieldItem* item) const
{
  QDateEdit* edit = new QDateEdit(parent);
  edit->setDisplayFormat(QLatin1String(cDateFormat));
  if (item != nullptr)
    setEditorData(edit, item);
  connect(edit, &QDateEdit::dateChanged, this, &OvQDateEditor::valueChangedSlot);
  return edit;
}

void OvQDateEditor::setEditorData(QWidget* editor, OvFieldItem* item) const
{
  QDateEdit* edit = qobject_cast<QDateEdit*>(editor);
  const OvField value = item->getValue();
  if (edit == nullptr || !value.isOfType<OvDate>())
    return;
  const QDate date = toQDate(value.getValue<OvDate>());
  if (!date.isValid())
    return;
  OvLoadingScope loading;
  edit->setDate(date);
}

void OvQDateEditor::setModelData(QWidget* editor, OvFieldItem* item) const
{
  QDateEdit* edit = qobject_cast<QDateEdit*>(editor);
  if (edit != nullptr)
    item->setValue(OvField(toOvDate(edit->date())));
}

QString OvQDateEditor::getText(OvFieldItem* item)
{
  const OvField value = item->getValue();
  if (!value.isOfType<OvDate>())
    return QString();
  return toQDate(value.getValue<OvDate>()).toString(QLatin1String(cDateFormat));
}

void OvQDateEditor::valueChangedSlot(const QDate& /*pValue*/)
{
  QWidget* widget = qobject_cast<QWidget*>(sender());
  if (widget == nullptr || isLoadingEditor())
    return;
  OvFieldItem* item = getFieldItem(widget);
  if (item != nullptr)
    setModelData(widget, item);
}

OvQTimeEditor::OvQTimeEditor() = default;

QWidget* OvQTimeEditor::createEditor(QWidget* parent, OvFieldItem* item) const
{
  QTimeEdit* edit = new QTimeEdit(parent);
  edit->setDisplayFormat(QLatin1String(cTimeFormat));
  if (item != nullptr)
    setEditorData(edit, item);
  connect(edit, &QTimeEdit::timeChanged, this, &OvQTimeEditor::valueChangedSlot);
  return edit;
}

void OvQTimeEditor::setEditorData(QWidget* editor, OvFieldItem* item) const
{
  QTimeEdit* edit = qobject_cast<QTimeEdit*>(editor);
  const OvField value = item->getValue();
  if (edit == nullptr || !value.isOfType<OvTime>())
    return;
  const QTime time = toQTime(value.getValue<OvTime>());
  if (!time.isValid())
    return;
  OvLoadingScope loading;
  edit->setTime(time);
}

void OvQTimeEditor::setModelData(QWidget* editor, OvFieldItem* item) const
{
  QTimeEdit* edit = qobject_cast<QTimeEdit*>(editor);
  if (edit != nullptr)
    item->setValue(OvField(toOvTime(edit->time())));
}

QString OvQTimeEditor::getText(OvFieldItem* item)
{
  const OvField value = item->getValue();
  if (!value.isOfType<OvTime>())
    return QString();
  return toQTime(value.getValue<OvTime>()).toString(QLatin1String(cTimeFormat));
}

void OvQTimeEditor::valueChangedSlot(const QTime& /*pValue*/)
{
  QWidget* widget = qobject_cast<QWidget*>(sender());
  if (widget == nullptr || isLoadingEditor())
    return;
  OvFieldItem* item = getFieldItem(widget);
  if (item != nullptr)
    setModelData(widget, item);
}

} // namespace OvApplication
