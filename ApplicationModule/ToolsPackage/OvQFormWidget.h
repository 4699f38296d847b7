#pragma once

#include <QEvent>
#include <QWidget>

namespace OvApplication {

// A widget laid out by its Qt Designer form (the Ui_ class the form compiles to): the form
// is set up on the widget as it is made, and a language change shows the form's texts in the
// new language. The form's controls are members of the widgets built on it. GUI thread.
template <class Form> class OvQFormWidget : public QWidget, protected Form
{
protected:
  explicit OvQFormWidget(QWidget* parent)
    : QWidget(parent)
  {
    this->setupUi(this);
  }

  void changeEvent(QEvent* event) override
  {
    if (event->type() == QEvent::LanguageChange)
      this->retranslateUi(this);
    QWidget::changeEvent(event);
  }
};

} // namespace OvApplication
