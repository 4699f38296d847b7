#pragma once

#include "Core/TvsCoreDefs.h"

#include <QString>
#include <QWidget>

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QPushButton;

namespace Talvessa {

// The page shown while no editor is open: three large buttons that start a new learning
// scenario, learning objective or learning activity. Each button asks for a new element of
// its kind through requestContentEdition with an empty identifier. GUI thread only.
class TvsQCWBWorkspaceWidget : public QWidget
{
  Q_OBJECT

public:
  explicit TvsQCWBWorkspaceWidget(QWidget* parent = nullptr);
  ~TvsQCWBWorkspaceWidget() override;

signals:
  void requestContentEdition(const DataType& pDataType, const QString& pId);

protected slots:
  void openLGEditorButtonClicked();
  void openSLAEditorButtonClicked();
  void openLAEditorButtonClicked();

private:
  struct Form
  {
    QGridLayout* gridLayout = nullptr;
    QGroupBox* mBox = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* mOpenLGEditorButton = nullptr;
    QPushButton* mOpenSLAEditorButton = nullptr;
    QPushButton* mOpenLAEditorButton = nullptr;
  };

  void setupForm();
  // Sizes the three buttons to the longest of their texts (at least 350 x 96) and puts
  // them side by side when they fit in the widget's width, one above the other otherwise.
  void fitButtons();

  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

  Form mForm;
};

} // namespace Talvessa
