#pragma once

#include "LearningGraphEditor/TvsLearningGraphEditorExport.h"

#include <QWidget>

namespace Ui {
class TvsQSmartLearningAtomNodeEditionWidget;
}

namespace Talvessa {

// A small form for one smart-learning-atom node: a name field and a button to open the atom
// in its editor. The form has no behaviour of its own: the button is connected to nothing.
// GUI thread only.
class TVS_LEARNING_GRAPH_EDITOR_API TvsQSmartLearningAtomNodeEditionWidget : public QWidget
{
  Q_OBJECT

public:
  explicit TvsQSmartLearningAtomNodeEditionWidget(QWidget* parent = nullptr);
  ~TvsQSmartLearningAtomNodeEditionWidget() override;

private:
  Ui::TvsQSmartLearningAtomNodeEditionWidget* mUi;
};

} // namespace Talvessa
