/*
 * Drives a shown widget with mouse clicks and setLanguage calls, then checks which flags are
 * checked and what languageSelectionChanged announces. The fixture fills a new widget for each
 * test and collects its buttons in layout order, so the tests address flags by position: 0
 * Italian, 1 English, 2 French. checkedStates gives the states in that same order, which lets one
 * comparison show both the selected flag and that the others are off.
 */
#include "FrontendApplication/TvsQLanguageSelectionWidget.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Talvessa;

namespace {

using Widget = TvsQLanguageSelectionWidget;

// The flags in the order the layout shows them.
QList<QPushButton*> flags(const Widget& widget)
{
  QList<QPushButton*> buttons;
  const auto* box = widget.findChild<QGroupBox*>(QStringLiteral("mButtonsBox"));
  // Without the box the list stays empty, so the size check in SetUp fails instead of a null
  // pointer being followed here.
  if (!box)
    return buttons;
  // Layout items that hold no push button, such as spacers, make the cast yield null and are
  // skipped.
  for (int i = 0; i < box->layout()->count(); ++i)
    if (auto* button = qobject_cast<QPushButton*>(box->layout()->itemAt(i)->widget()))
      buttons.append(button);
  return buttons;
}

class TvsQLanguageSelectionWidgetTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mWidget.addLanguage(QLocale::Italian, QStringLiteral(":/none/Italian"));
    mWidget.addLanguage(QLocale::English, QStringLiteral(":/none/English"));
    mWidget.addLanguage(QLocale::French, QStringLiteral(":/none/French"));
    // The second English must add no button: four calls, three flags.
    mWidget.addLanguage(QLocale::English, QStringLiteral(":/none/Again"));
    mWidget.show();
    // Waiting for exposure gives the layout time to set the button sizes that a test compares.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mWidget));
    mButtons = flags(mWidget);
    // A fatal failure here keeps the test body from running, so the indices 0 to 2 used there
    // exist.
    ASSERT_EQ(mButtons.size(), 3);
  }

  QList<bool> checkedStates() const
  {
    QList<bool> states;
    for (const QPushButton* button : mButtons)
      states.append(button->isChecked());
    return states;
  }

  Widget mWidget;
  QList<QPushButton*> mButtons; // Italian, English, French: the order of addLanguage
};

TEST_F(TvsQLanguageSelectionWidgetTest, TheFormHasItsNamesAndFlagsOfThirtySixPixels)
{
  EXPECT_EQ(mWidget.objectName(), QStringLiteral("TvsQLanguageSelectionWidget"));
  EXPECT_NE(mWidget.findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout")), nullptr);
  EXPECT_NE(mWidget.findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout_2")), nullptr);
  for (const QPushButton* button : mButtons) {
    EXPECT_TRUE(button->isCheckable());
    EXPECT_EQ(button->size(), QSize(36, 36));
    EXPECT_EQ(button->iconSize(), QSize(36, 36));
  }
  EXPECT_EQ(checkedStates(), (QList<bool>{false, false, false}));
}

TEST_F(TvsQLanguageSelectionWidgetTest, ClickingAFlagSelectsItAloneAndAnnouncesItsLanguageOnce)
{
  QList<QLocale::Language> selected;
  QObject::connect(&mWidget, &Widget::languageSelectionChanged,
                   [&](QLocale::Language language) { selected.append(language); });
  mWidget.setLanguage(QLocale::English);
  EXPECT_EQ(checkedStates(), (QList<bool>{false, true, false}));
  EXPECT_EQ(selected.count(), 0);

  QTest::mouseClick(mButtons[2], Qt::LeftButton);
  EXPECT_EQ(checkedStates(), (QList<bool>{false, false, true}));
  // Comparing the whole list checks the language and that it came only once; the silent
  // setLanguage above added nothing.
  EXPECT_EQ(selected, QList<QLocale::Language>{QLocale::French});
}

// The flag of the language in use stays checked when clicked again, and nothing is announced:
// a language in use with no flag checked read as none chosen. Chosen by the program, then by
// the author, it holds alike.
TEST_F(TvsQLanguageSelectionWidgetTest, ClickingTheSelectedFlagKeepsItSelectedSilently)
{
  QSignalSpy selected(&mWidget, &Widget::languageSelectionChanged);
  mWidget.setLanguage(QLocale::English);
  QTest::mouseClick(mButtons[1], Qt::LeftButton);
  EXPECT_EQ(checkedStates(), (QList<bool>{false, true, false}));
  EXPECT_EQ(selected.count(), 0);

  QTest::mouseClick(mButtons[0], Qt::LeftButton);
  EXPECT_EQ(checkedStates(), (QList<bool>{true, false, false}));
  // The first click on Italian brought the count to 1; these two repeats must leave both the count
  // and the checked flag as they are.
  QTest::mouseClick(mButtons[0], Qt::LeftButton);
  QTest::mouseClick(mButtons[0], Qt::LeftButton);
  EXPECT_EQ(checkedStates(), (QList<bool>{true, false, false}));
  EXPECT_EQ(selected.count(), 1);

  // Another flag still takes over, the former one unchecked.
  QTest::mouseClick(mButtons[2], Qt::LeftButton);
  EXPECT_EQ(checkedStates(), (QList<bool>{false, false, true}));
  EXPECT_EQ(selected.count(), 2);
  // A selection by the program moves the check mark even after clicks, yet the count stays at 2.
  mWidget.setLanguage(QLocale::English);
  EXPECT_EQ(checkedStates(), (QList<bool>{false, true, false}));
  EXPECT_EQ(selected.count(), 2);
}

TEST_F(TvsQLanguageSelectionWidgetTest, ALanguageWithoutAFlagIsIgnored)
{
  // French is selected first so that the ignored German shows as French still checked, not merely
  // as no flag checked.
  mWidget.setLanguage(QLocale::French);
  mWidget.setLanguage(QLocale::German);
  EXPECT_EQ(checkedStates(), (QList<bool>{false, false, true}));
}

} // namespace
