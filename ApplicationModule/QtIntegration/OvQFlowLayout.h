#pragma once

#include "OvApplicationExport.h"

#include <QLayout>
#include <QList>
#include <QStyle>

namespace OvApplication {

// Places its items left to right and starts a new row when the next item would pass the right
// edge; its height depends on the width it gets (height-for-width). Owns its items. A
// negative spacing is taken from the parent layout, else the parent widget's style, else the
// item widget's push-button spacing. Main thread only.
class OV_APPLICATION_API OvQFlowLayout : public QLayout
{
  Q_OBJECT

public:
  explicit OvQFlowLayout(QWidget* parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
  explicit OvQFlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
  ~OvQFlowLayout() override;

  void addItem(QLayoutItem* item) override;
  // Null for an index outside 0..count()-1.
  QLayoutItem* itemAt(int index) const override;
  // Null for an index outside the range; the caller owns the item taken.
  QLayoutItem* takeAt(int index) override;
  int count() const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override;
  void setGeometry(const QRect& rect) override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

  // The explicit spacing when 0 or more, else the inherited one (-1 when there is none).
  int horizontalSpacing() const;
  int verticalSpacing() const;

private:
  int doLayout(const QRect& rect, bool testOnly) const;
  int smartSpacing(QStyle::PixelMetric metric) const;

  QList<QLayoutItem*> mItemList;
  int mHorizontalSpace;
  int mVerticalSpace;
};

} // namespace OvApplication
