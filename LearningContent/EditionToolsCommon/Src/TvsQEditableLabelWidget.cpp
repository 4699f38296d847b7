#include "EditionToolsCommon/TvsQEditableLabelWidget.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>

namespace Ui {

class TvsQEditableLabelWidget
{
public:
  void setupUi(QWidget* form)
  {
    form->setObjectName(QStringLiteral("TvsQEditableLabelWidget"));
    form->resize(780, 44);
    form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    mBox = new QGroupBox(form);
    mBox->setObjectName(QStringLiteral("mBox"));
    gridLayout_2 = new QGridLayout(mBox);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    gridLayout_3 = new QGridLayout();
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    mLabel = new QLabel(mBox);
    mLabel->setObjectName(QStringLiteral("mLabel"));
    mLabel->setMinimumWidth(10);
    mLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A long text goes on to further lines (see fitLabel).
    mLabel->setWordWrap(true);
    gridLayout_3->addWidget(mLabel, 0, 1);
    mLineEdit = new QLineEdit(mBox);
    mLineEdit->setObjectName(QStringLiteral("mLineEdit"));
    mLineEdit->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    gridLayout_3->addWidget(mLineEdit, 0, 2);
    mEditButton = new QPushButton(mBox);
    mEditButton->setObjectName(QStringLiteral("mEditButton"));
    mEditButton->setFixedSize(40, 40);
    gridLayout_3->addWidget(mEditButton, 0, 3);
    mOkButton = new QPushButton(mBox);
    mOkButton->setObjectName(QStringLiteral("mOkButton"));
    mOkButton->setFixedSize(40, 40);
    gridLayout_3->addWidget(mOkButton, 0, 4);
    gridLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 5);
    gridLayout_2->addLayout(gridLayout_3, 0, 2, 1, 2);
    gridLayout->addWidget(mBox, 0, 0);
  }

  QGridLayout* gridLayout;
  QGroupBox* mBox;
  QGridLayout* gridLayout_2;
  QGridLayout* gridLayout_3;
  QLabel* mLabel;
  QLineEdit* mLineEdit;
  QPushButton* mEditButton;
  QPushButton* mOkButton;
};

} // namespace Ui

using namespace Talvessa;

TvsQEditableLabelWidget::TvsQEditableLabelWidget(QWidget* parent)
  : QWidget(parent)
  , mUi(new Ui::TvsQEditableLabelWidget)
  , mMaxLength(-1)
{
  mUi->setupUi(this);
  toggleEdition(false);
  mUi->mLabel->installEventFilter(this);
  connect(mUi->mEditButton, &QPushButton::clicked, this, &TvsQEditableLabelWidget::editButtonClickedSlot);
  connect(mUi->mOkButton, &QPushButton::clicked, this, &TvsQEditableLabelWidget::okButtonClickedSlot);
}

TvsQEditableLabelWidget::~TvsQEditableLabelWidget()
{
  delete mUi;
}

void TvsQEditableLabelWidget::setLabel(const QString& text)
{
  toggleEdition(false);
  mText = text;
  mUi->mLabel->setText(formatText(text));
  fitLabel();
}

void TvsQEditableLabelWidget::setMaxLength(int length)
{
  mMaxLength = length < 0 ? -1 : std::max(length, 3);
}

void TvsQEditableLabelWidget::setEmptyText(const QString& text)
{
  mEmptyText = text;
}

void TvsQEditableLabelWidget::setEditButtonTooltip(const QString& text)
{
  mUi->mEditButton->setToolTip(text);
}

void TvsQEditableLabelWidget::editButtonClickedSlot()
{
  mUi->mLineEdit->setText(mText);
  toggleEdition(true);
}

void TvsQEditableLabelWidget::okButtonClickedSlot()
{
  mText = mUi->mLineEdit->text();
  mUi->mLabel->setText(formatText(mText));
  fitLabel();
  toggleEdition(false);
  emit labelChanged(mText);
}

QString TvsQEditableLabelWidget::formatText(const QString& text)
{
  if (text.isEmpty())
    return mEmptyText;
  if (mMaxLength >= 3 && text.size() > mMaxLength)
    return text.left(mMaxLength - 3) + QStringLiteral("...");
  return text;
}

bool TvsQEditableLabelWidget::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == mUi->mLabel && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
    fitLabel();
  return QWidget::eventFilter(watched, event);
}

void TvsQEditableLabelWidget::fitLabel()
{
  // The label is as wide as its text up to 48 average characters, and never narrower, so
  // that the owner's layout cannot cut it; a longer text wraps at that width.
  QLabel* label = mUi->mLabel;
  label->ensurePolished();
  const QFontMetrics metrics = label->fontMetrics();
  int widest = 0;
  for (const QString& line : label->text().split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  // Two pixels more than the advance: the wrapping layout rounds the glyph positions.
  label->setMinimumWidth(std::max(10, std::min(widest + 2, 48 * metrics.averageCharWidth())));
}

void TvsQEditableLabelWidget::toggleEdition(bool on)
{
  // The field takes at least the room the label had, so that the text being edited shows.
  if (on)
    mUi->mLineEdit->setMinimumWidth(std::max(mUi->mLabel->width(), 150));
  mUi->mLabel->setVisible(!on);
  mUi->mEditButton->setVisible(!on);
  mUi->mLineEdit->setVisible(on);
  mUi->mOkButton->setVisible(on);
  if (on)
    mUi->mLineEdit->setFocus();
}
