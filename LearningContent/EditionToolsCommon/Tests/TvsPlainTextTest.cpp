#include "EditionToolsCommon/TvsPlainText.h"
#include "EditionToolsCommon/TvsQCheckableItem.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQDataElementListWidget.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"
#include "EditionToolsCommon/TvsQNotifyDialog.h"

#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Support/TvsEventLoopWaiting.h"
#include "TvsWidgetDriving.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>

#include <functional>
#include <memory>

using namespace Talvessa;
using Talvessa::Testing::shownText;
using Talvessa::Testing::shownToolTip;

namespace {

// A tooltip reads as written whatever the text holds, and a text Qt reads as plain is left
// as it is.
TEST(TvsPlainTextTest, ATooltipReadsAsWritten)
{
  const char* const texts[] = {
      "Fractions",
      "Halves & quarters",
      "Fractions & <b>x</b>",
      "x &lt; y, typed so",
      "<i>Two  spaces</i> and\na second line",
      "  <p>leading blanks",
      "",
  };
  for (const char* text : texts) {
    const QString written = QString::fromUtf8(text);
    SCOPED_TRACE(text);
    EXPECT_EQ(shownToolTip(plainToolTip(written)), written);
    if (!Qt::mightBeRichText(written)) {
      EXPECT_EQ(plainToolTip(written), written);
    }
  }
}

std::function<QLabel*()> labelOf(QWidget* widget, const char* name)
{
  return [widget, name]() { return widget->findChild<QLabel*>(QLatin1String(name)); };
}

std::unique_ptr<TvsQLearningAction> makeAction(const QString& name)
{
  auto action = std::make_unique<TvsQLearningAction>();
  action->initialize(QStringLiteral("%1").arg(1, 24, 16, QLatin1Char('0')));
  action->setName(name);
  action->setLanguages({QStringLiteral("English")});
  action->setCommited(true);
  return action;
}

// A name, description or notice that looks like HTML shows as the author typed it in every
// widget of the library that shows one (a bold "x" showed for "<b>x</b>"), and so does the
// tooltip that shows a shortened one whole.
TEST(TvsPlainTextTest, AuthorsTextsShowAsTypedInTheLibrarysWidgets)
{
  const QString markup = QStringLiteral("Fractions & <b>x</b> < <i>y</i>");
  QString longMarkup = QStringLiteral("<b>Adding</b> fractions");
  for (int i = 0; i < 12; ++i)
    longMarkup += QStringLiteral(" with unlike <i>denominators</i>");
  std::unique_ptr<TvsQLearningAction> action;
  struct Row
  {
    const char* name;
    // Shows the text in a widget of `owner`; what it gives finds its label once `owner` shows.
    std::function<std::function<QLabel*()>(QWidget*)> show;
    QString text;
    bool shortened; // the label shows part of the text, its tooltip the whole
  };
  const auto editable = [](int maxLength, const QString& text) {
    return [maxLength, text](QWidget* owner) {
      auto* widget = new TvsQEditableLabelWidget(owner);
      widget->setMaxLength(maxLength);
      widget->setLabel(text);
      return labelOf(widget, "mLabel");
    };
  };
  const auto browserRow = [&action](const QString& text) {
    return [&action, text](QWidget* owner) {
      auto* browser = new TvsQDataElementListWidget(owner);
      action = makeAction(text);
      browser->addElement(action.get(), RequestMetaData());
      // Its rows are made once it shows.
      return std::function<QLabel*()>([browser]() {
        auto* list = browser->findChild<QListWidget*>(QStringLiteral("mListWidget"));
        QWidget* row = list->count() == 1 ? list->itemWidget(list->item(0)) : nullptr;
        return row != nullptr ? row->findChild<QLabel*>(QStringLiteral("mNameLabel")) : nullptr;
      });
    };
  };
  const Row rows[] = {
      {"EditableLabel", editable(-1, markup), markup, false},
      {"ShortenedEditableLabel", editable(18, markup), markup, true},
      {"BrowserRow", browserRow(markup), markup, false},
      {"ShortenedBrowserRow", browserRow(longMarkup), longMarkup, true},
      {"MetadataValue",
       [&markup](QWidget* owner) { return labelOf(new TvsQCheckableItem(markup, owner), "mItemLabel"); }, markup,
       false},
      {"MetadataCategory",
       [&markup](QWidget* owner) { return labelOf(new TvsQMetadataWidget(markup, {}, {}, owner), "mCategoryLabel"); },
       markup, false},
      {"Notice",
       [](QWidget* owner) {
         auto* notice = new TvsQNotifyDialog(owner);
         notice->popup(QStringLiteral("SUCCESS: Fractions & <b>x</b> has been successfully saved on server"));
         return labelOf(notice, "mNotificationText");
       },
       QStringLiteral("SUCCESS: Fractions & <b>x</b> has been successfully saved on server"), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QWidget owner;
    owner.resize(400, 300);
    const std::function<QLabel*()> find = row.show(&owner);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QLabel* label = find();
    ASSERT_NE(label, nullptr);
    if (row.shortened) {
      ASSERT_TRUE(Testing::waitUntil([&]() { return !label->toolTip().isEmpty(); }, 5000));
      EXPECT_NE(label->text(), row.text);
      EXPECT_EQ(shownToolTip(label->toolTip()), row.text);
    } else {
      EXPECT_EQ(label->text(), row.text);
    }
    // Whole or shortened, the label shows its text as it stands.
    EXPECT_EQ(shownText(label), label->text());
  }
}

} // namespace
