#pragma once

#include <QWidget>

class QListWidget;

namespace Talvessa {

class TvsQLearningContentDataModel;

// A developer view of what the content data model holds: one list per kind (learning
// graphs, smart learning atoms, learning actions, learning materials), one row per cached
// element with a server copy, in identifier order. The data model is not owned and must
// outlive the view. GUI thread only.
class TvsQCWBDataModelDebugWidget : public QWidget
{
  Q_OBJECT

public:
  explicit TvsQCWBDataModelDebugWidget(TvsQLearningContentDataModel* dataModel, QWidget* parent = nullptr);
  ~TvsQCWBDataModelDebugWidget() override;

  // In the order learning graphs, smart learning atoms, learning actions, learning materials.
  QListWidget* getList(int index) const;

public slots:
  // Rebuilds every list from the data model as it is now.
  void refresh();

private:
  template <class T> void fill(QListWidget* list);

  TvsQLearningContentDataModel* mDataModel;
  QListWidget* mLists[4];
};

} // namespace Talvessa
