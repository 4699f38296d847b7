/*
 * Fills the caller's widget from a form whose generated header is included directly.
 */
#include "ui_OvPrivateProbe.h"

void ovFormsProbe(QWidget* widget)
{
  Ui::OvPrivateProbe form;
  form.setupUi(widget);
}
