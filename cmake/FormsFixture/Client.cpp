/*
 * Fills the caller's widget from a generated form, reached through a wrapper header.
 */
#include "Forms/OvPublicProbe.h"

void ovFormsClient(QWidget* widget)
{
  Ui::OvPublicProbe form;
  form.setupUi(widget);
}
