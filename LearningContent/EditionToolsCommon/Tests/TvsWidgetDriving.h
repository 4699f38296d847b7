#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Talvessa {
namespace Testing {

// Answers the next modal widget as a user would: once a modal widget is active, calls
// `answer` with it (which presses its buttons or types into it). `shown` tells afterwards
// whether one appeared. Polls from the event loop that the modal run starts.
class ModalAnswer
{
public:
  // With a class name, only a modal widget of that class is answered.
  explicit ModalAnswer(std::function<void(QWidget*)> answer, const char* className = nullptr)
    : mAnswer(std::move(answer))
    , mClassName(className)
  {
    QTimer::singleShot(0, mGuard.get(), [this]() { poll(); });
  }

  bool shown() const { return mShown; }

private:
  void poll()
  {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || (mClassName != nullptr && !modal->inherits(mClassName))) {
      QTimer::singleShot(5, mGuard.get(), [this]() { poll(); });
      return;
    }
    mShown = true;
    mAnswer(modal);
  }

  std::function<void(QWidget*)> mAnswer;
  const char* mClassName;
  bool mShown = false;
  // Ends the polling when the answer goes out of scope.
  std::unique_ptr<QObject> mGuard = std::make_unique<QObject>();
};

// Clicks the button with that text (mnemonic marks ignored).
inline void clickButton(QWidget* dialog, const QString& text)
{
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
    if (button->text().remove(QLatin1Char('&')) == text) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no button " << text.toStdString();
}

inline void clickStandardButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
  for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
    if (QAbstractButton* button = box->button(which)) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no standard button " << which;
}

// The pointer entering or leaving a widget.
inline void hover(QWidget* widget, bool enter)
{
  if (enter) {
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent event(centre, widget->mapTo(widget->window(), centre.toPoint()), widget->mapToGlobal(centre.toPoint()));
    QCoreApplication::sendEvent(widget, &event);
  } else {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
  }
}

} // namespace Testing
} // namespace Talvessa
