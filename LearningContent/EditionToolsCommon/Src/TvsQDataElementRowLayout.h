#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>

namespace Talvessa {

// The layout of a browser row's parts (its name, its tags and its action button), in lines as
// wide as the row: the name first, at the left; every other part beside the one before it while
// both fit the line, else at the start of the next line; the parts after the name sit at the
// line's right end, as the tags sit beside the button. A part hidden takes no room. No part is
// ever narrower than its text needs: the owner tells what each part needs within a line (its
// whole text when it fits; a name shortened, a tag wrapped onto more lines when not) and shows
// it so. Its height follows its width, so that a row is as high as its lines. GUI thread only.
class TvsQDataElementRowLayout : public QLayout
{
public:
  // The size a part takes within a line `width` wide, and showing it within that width.
  using Measure = std::function<QSize(QWidget* part, int width)>;
  using Show = std::function<void(QWidget* part, int width)>;

  TvsQDataElementRowLayout(QWidget* parent, Measure measure, Show show)
    : QLayout(parent)
    , mMeasure(std::move(measure))
    , mShow(std::move(show))
  {
  }

  ~TvsQDataElementRowLayout() override
  {
    while (QLayoutItem* item = takeAt(0))
      delete item;
  }

  // Parts that stand on one line: one that finds no room beside another part takes the next line
  // with those of them before it (a row's tags read side by side, below the name when they find
  // no room beside it), each alone only where they do not fit one line together.
  void setKeptTogether(const QList<QWidget*>& parts) { mKeptTogether = parts; }

  // The room between the name and the part beside it.
  int nameGap() const { return mNameGap; }

  // The room between two parts of a line, and between two lines.
  int horizontalSpacing() const { return spacingFor(Qt::Horizontal); }
  int verticalSpacing() const { return spacingFor(Qt::Vertical); }

  void addItem(QLayoutItem* item) override { mItems.append(item); }
  int count() const override { return mItems.size(); }
  QLayoutItem* itemAt(int index) const override { return mItems.value(index); }
  QLayoutItem* takeAt(int index) override
  {
    return index >= 0 && index < mItems.size() ? mItems.takeAt(index) : nullptr;
  }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }

  int heightForWidth(int width) const override
  {
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    return arrange(QRect(0, 0, inner, 0), false) + margins.top() + margins.bottom();
  }

  // Every part whole on one line.
  QSize sizeHint() const override
  {
    int width = 0;
    int height = 0;
    const QWidget* previous = nullptr;
    for (QWidget* part : shownParts()) {
      const QSize size = mMeasure(part, QWIDGETSIZE_MAX);
      if (previous != nullptr)
        width += gapAfter(previous);
      width += size.width();
      height = std::max(height, size.height());
      previous = part;
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
  }

  // The owner bounds its row's width from below (the least its parts keep): the layout asks for
  // no more than its margins.
  QSize minimumSize() const override
  {
    const QMargins margins = contentsMargins();
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
  }

  // The lines in the middle of a rectangle higher than they need.
  void setGeometry(const QRect& rect) override
  {
    QLayout::setGeometry(rect);
    QRect inner = rect.marginsRemoved(contentsMargins());
    const int needed = arrange(inner, false);
    if (needed < inner.height())
      inner.moveTop(inner.top() + (inner.height() - needed) / 2);
    arrange(inner, true);
  }

private:
  QList<QWidget*> shownParts() const
  {
    QList<QWidget*> parts;
    for (QLayoutItem* item : mItems)
      if (QWidget* part = item->widget(); part != nullptr && !part->isHidden())
        parts.append(part);
    return parts;
  }

  bool isName(const QWidget* part) const { return !mItems.isEmpty() && part == mItems.first()->widget(); }

  int gapAfter(const QWidget* part) const { return isName(part) ? mNameGap : horizontalSpacing(); }

  int spacingFor(Qt::Orientation orientation) const
  {
    if (spacing() >= 0)
      return spacing();
    const QWidget* owner = parentWidget();
    if (owner == nullptr)
      return 0;
    return std::max(0, owner->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, orientation,
                                                     nullptr, owner));
  }

  // Places the shown parts in lines within `rect` when `apply`; the height they take.
  int arrange(const QRect& rect, bool apply) const
  {
    struct Placed
    {
      QWidget* part;
      QSize size;
    };
    const int width = std::max(1, rect.width());
    QList<QList<Placed>> lines;
    QList<Placed> line;
    int used = 0;
    const auto lineWidth = [this](const QList<Placed>& parts) {
      int taken = 0;
      for (int i = 0; i < parts.size(); ++i)
        taken += (i > 0 ? gapAfter(parts[i - 1].part) : 0) + parts[i].size.width();
      return taken;
    };
    for (QWidget* part : shownParts()) {
      const QSize size = mMeasure(part, width);
      int needed = line.isEmpty() ? size.width() : used + gapAfter(line.last().part) + size.width();
      if (!line.isEmpty() && needed > width) {
        // Parts kept together that stood beside another part take the next line with this one,
        // where they all fit.
        int together = 0;
        if (mKeptTogether.contains(part))
          while (together + 1 < line.size() && mKeptTogether.contains(line[line.size() - 1 - together].part))
            ++together;
        QList<Placed> moved = line.mid(line.size() - together);
        needed = moved.isEmpty() ? size.width() : lineWidth(moved) + gapAfter(moved.last().part) + size.width();
        if (needed > width) {
          moved.clear();
          needed = size.width();
        }
        line.erase(line.end() - moved.size(), line.end());
        lines.append(line);
        line = moved;
      }
      line.append({part, size});
      used = needed;
    }
    if (!line.isEmpty())
      lines.append(line);
    int y = rect.top();
    for (int l = 0; l < lines.size(); ++l) {
      const QList<Placed>& parts = lines[l];
      int height = 0;
      for (const Placed& placed : parts)
        height = std::max(height, placed.size.height());
      if (apply) {
        // The name at the left; the parts after it at the right end, in their order.
        int first = 0;
        if (isName(parts.first().part)) {
          place(parts.first().part, QRect(QPoint(rect.left(), y), parts.first().size), height);
          first = 1;
        }
        int right = rect.left() + width;
        for (int i = parts.size() - 1; i >= first; --i) {
          right -= parts[i].size.width();
          place(parts[i].part, QRect(QPoint(right, y), parts[i].size), height);
          right -= horizontalSpacing();
        }
      }
      y += height + (l + 1 < lines.size() ? verticalSpacing() : 0);
    }
    return y - rect.top();
  }

  // The part at `box`, in the middle of a line `height` high.
  void place(QWidget* part, QRect box, int height) const
  {
    mShow(part, box.width());
    box.moveTop(box.top() + (height - box.height()) / 2);
    part->setGeometry(box);
  }

  QList<QLayoutItem*> mItems;
  QList<QWidget*> mKeptTogether;
  Measure mMeasure;
  Show mShow;
  // The least width of the spacer that stood after the name.
  int mNameGap = 10;
};

} // namespace Talvessa
