#pragma once

#include <QWidget>

namespace Talvessa {

// The home page: a work-in-progress notice above a hidden box of news and notifications.
// The main window builds it hidden and never shows it; nothing is connected to its buttons.
class TvsQCWBHomeWidget : public QWidget
{
  Q_OBJECT

public:
  explicit TvsQCWBHomeWidget(QWidget* parent = nullptr);
  ~TvsQCWBHomeWidget() override;

private:
  void setupForm();
};

} // namespace Talvessa
