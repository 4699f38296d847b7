#include "PropertyEditors/OvQDateTimeEditors.h"

#include "PropertyEditors/OvAttributeModelItems.h"
#include "QtIntegration/OvQtConversions.h"

#include "FieldPackage/OvField.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvTime.h"

#include <QDateEdit>
#include <QLocale>
#include <QTimeEdit>
#include <QVariant>

namespace OvApplication {

using OvFoundation::OvDate;
using OvFoundation::OvField;
using OvFoundation::OvTime;

namespace {

// What the date and the time editor differ in: the edit widget, the value types, their
// conversions and the display format.
struct OvDateForm
{
  typedef OvDate Value;
  typedef QDate QtValue;
  static const char* format() { return "d MMMM yyyy"; }
  static QDate toQt(const OvDate& value) { return toQDate(value); }
  static OvDate fromQt(const QDate& value) { return toOvDate(value); }
  // A date edit shows the years up to 9999 alone.
  static bool fits(const QDateEdit* edit, const QDate& value)
  {
    return value >= edit->minimumDate() && value <= edit->maximumDate();
  }
};

struct OvTimeForm
{
  typedef OvTime Value;
  typedef QTime QtValue;
  static const char* format() { return "hh:mm:ss.zzz"; }
  static QTime toQt(const OvTime& value) { return toQTime(value); }
  static OvTime fromQt(const QTime& value) { return toOvTime(value); }
  // A time edit shows every valid time of day.
  static bool fits(const QTimeEdit*, const QTime&) { return true; }
};

template <class Form, class Edit> Edit* createEdit(QWidget* parent)
{
  Edit* edit = new Edit(parent);
  edit->setDisplayFormat(QLatin1String(Form::format()));
  return edit;
}

// False when the row holds no value of the form or one that Qt cannot show.
template <class Form> bool readValue(OvFieldItem* item, typename Form::QtValue& value)
{
  const OvField field = item->getValue();
  if (!field.isOfType<typename Form::Value>())
    return false;
  value = Form::toQt(field.getValue<typename Form::Value>());
  return value.isValid();
}

// The value a widget showed last, loaded or announced: the widget sends it again on Return
// and the view commits it on closing, though the user changed nothing then. Writing it would
// put the first object's value, or the widget's own default when the objects of the row
// disagree, over every object, and would drop the fractions of a millisecond of a time.
const char* const cShownProperty = "ovShownValue";

template <class QtValue> bool isShownAlready(QWidget* widget, const QtValue& value)
{
  const QVariant shown = widget->property(cShownProperty);
  widget->setProperty(cShownProperty, QVariant(value));
  return shown.isValid() && shown.value<QtValue>() == value;
}

// Gives the row's value to load into the edit, false when there is none to load. A value the
// edit cannot show (a date before 14 September 1752 or after 9999, a time of a day or more)
// leaves the edit showing what it showed before, its own default for a new edit: the edit then
// takes no keystroke, or the next step would write a day or a time derived from that default
// over the value the row holds. A value of another type is not shown either and locks nothing,
// nor do objects that disagree (the row holds no value of theirs then, but the empty one of the
// type): what the user enters there is for all of them, as a number is.
template <class Form, class Edit> bool valueToLoad(Edit* edit, OvFieldItem* item, typename Form::QtValue& value)
{
  const bool shown = readValue<Form>(item, value) && Form::fits(edit, value);
  edit->setReadOnly(!shown && item->getValue().isOfType<typename Form::Value>() && !item->isValueUndefined());
  return shown;
}

template <class Form> QString textOf(OvFieldItem* item)
{
  const OvField value = item->getValue();
  if (!value.isOfType<typename Form::Value>())
    return QString();
  // In the program's language, as the edit shows it: QDate::toString names the month in the
  // machine's language.
  const typename Form::QtValue shown = Form::toQt(value.getValue<typename Form::Value>());
  if (!shown.isValid())
    return QString();
  return QLocale().toString(shown, QLatin1String(Form::format()));
}

} // namespace

OvQDateEditor::OvQDateEditor() = default;

QWidget* OvQDateEditor::createEditor(QWidget* parent, OvFieldItem* item) const
{
  QDateEdit* edit = createEdit<OvDateForm, QDateEdit>(parent);
  if (item != nullptr)
    setEditorData(edit, item);
  edit->setProperty(cShownProperty, QVariant(edit->date()));
  connect(edit, &QDateEdit::dateChanged, this, &OvQDateEditor::valueChangedSlot);
  return edit;
}

void OvQDateEditor::setEditorData(QWidget* editor, OvFieldItem* item) const
{
  QDateEdit* edit = qobject_cast<QDateEdit*>(editor);
  QDate value;
  if (edit == nullptr || item == nullptr || !valueToLoad<OvDateForm>(edit, item, value))
    return;
  OvLoadingScope loading;
  edit->setDate(value);
  edit->setProperty(cShownProperty, QVariant(edit->date()));
}

void OvQDateEditor::setModelData(QWidget* editor, OvFieldItem* item) const
{
  QDateEdit* edit = qobject_cast<QDateEdit*>(editor);
  if (edit != nullptr && !edit->isReadOnly() && !isShownAlready(edit, edit->date()))
    item->setValue(OvField(OvDateForm::fromQt(edit->date())));
}

QString OvQDateEditor::getText(OvFieldItem* item)
{
  return textOf<OvDateForm>(item);
}

void OvQDateEditor::valueChangedSlot(const QDate& /*pValue*/)
{
  writeSenderToModel();
}

OvQTimeEditor::OvQTimeEditor() = default;

QWidget* OvQTimeEditor::createEditor(QWidget* parent, OvFieldItem* item) const
{
  QTimeEdit* edit = createEdit<OvTimeForm, QTimeEdit>(parent);
  if (item != nullptr)
    setEditorData(edit, item);
  edit->setProperty(cShownProperty, QVariant(edit->time()));
  connect(edit, &QTimeEdit::timeChanged, this, &OvQTimeEditor::valueChangedSlot);
  return edit;
}

void OvQTimeEditor::setEditorData(QWidget* editor, OvFieldItem* item) const
{
  QTimeEdit* edit = qobject_cast<QTimeEdit*>(editor);
  QTime value;
  if (edit == nullptr || item == nullptr || !valueToLoad<OvTimeForm>(edit, item, value))
    return;
  OvLoadingScope loading;
  edit->setTime(value);
  edit->setProperty(cShownProperty, QVariant(edit->time()));
}

void OvQTimeEditor::setModelData(QWidget* editor, OvFieldItem* item) const
{
  QTimeEdit* edit = qobject_cast<QTimeEdit*>(editor);
  if (edit != nullptr && !edit->isReadOnly() && !isShownAlready(edit, edit->time()))
    item->setValue(OvField(OvTimeForm::fromQt(edit->time())));
}

QString OvQTimeEditor::getText(OvFieldItem* item)
{
  return textOf<OvTimeForm>(item);
}

void OvQTimeEditor::valueChangedSlot(const QTime& /*pValue*/)
{
  writeSenderToModel();
}

} // namespace OvApplication
