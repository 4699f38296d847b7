#include "TvsLAMEditorTesting.h"

#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QTranslator>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace TvsQLAMConditionsEditorDialogTestCases {

using namespace Talvessa;
using namespace Talvessa::Testing;

namespace {

QJsonArray parseArray(const char* json)
{
  return QJsonDocument::fromJson(QByteArray(json)).array();
}

class TvsQLAMConditionsEditorDialogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mDialog));
  }

  QList<TvsQLAMConditionWidget*> panels() const { return mDialog.findChildren<TvsQLAMConditionWidget*>(); }

  QLabel* title(int position) const
  {
    return panels().at(position)->findChild<QLabel*>(QStringLiteral("mCategoryTitleLabel"));
  }

  QStringList topLevelNames(int position) const
  {
    QTreeWidget* tree = panels().at(position)->findChild<QTreeWidget*>(QStringLiteral("mConditionsTreeWidget"));
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      names.append(tree->topLevelItem(i)->text(0));
    return names;
  }

  TvsQLAMConditionsEditorDialog mDialog{nullptr};
};

TEST_F(TvsQLAMConditionsEditorDialogTest, ShowsTheFiveCategoriesFromTheOntology)
{
  ASSERT_EQ(panels().size(), 5);
  const QStringList titles{"Learner", "Global Disabilities", "Environment", "Platform Agent", "Difficulty"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(title(i)->text(), titles.at(i));
    EXPECT_FALSE(title(i)->isEnabled());
    EXPECT_EQ(panels().at(i)->getCategory(), conditionCategoryIds().at(i));
  }
  EXPECT_EQ(topLevelNames(0),
            (QStringList{"Standard learner", "With learning disabilities", "With physical disabilities"}));
  EXPECT_EQ(topLevelNames(2), (QStringList{"Area", "Establishment"}));
  EXPECT_EQ(topLevelNames(4), (QStringList{"Easy", "Medium", "Hard"}));
  // Values deep in a subtree are offered and shown expanded.
  QTreeWidget* agents = panels().at(3)->findChild<QTreeWidget*>(QStringLiteral("mConditionsTreeWidget"));
  const QList<QTreeWidgetItem*> nao = agents->findItems("Nao", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(nao.size(), 1);
  EXPECT_EQ(nao[0]->parent()->text(0), "Moving robot");
  EXPECT_TRUE(nao[0]->parent()->isExpanded());
  EXPECT_EQ(mDialog.findChild<QAbstractButton*>("mHelpButton")->toolTip(),
            "Select the conditions that you want this Condition node to fullfil.");
}

TEST_F(TvsQLAMConditionsEditorDialogTest, EditShowsTheArrayAndAcceptingGivesItBackInCategoryOrder)
{
  // Out of category order, one category twice (the later entry counts), an unknown category
  // and an unknown value.
  mDialog.edit(parseArray(R"([{"type": "Difficulty", "values": ["Hard"]},
                              {"type": "Global_disabilities", "values": ["Hearing_impairment"]},
                              {"type": "Global_disabilities", "values": ["Visual_impairment", "Flying"]},
                              {"type": "Mood", "values": ["Happy"]}])"));
  EXPECT_FALSE(title(0)->isEnabled());
  EXPECT_TRUE(title(1)->isEnabled());
  EXPECT_TRUE(title(4)->isEnabled());
  EXPECT_EQ(mDialog.getResult(), parseArray(R"([{"type": "Global_disabilities", "values": ["Visual_impairment"]},
                                               {"type": "Difficulty", "values": ["Hard"]}])"));

  // A second edit replaces the check marks.
  mDialog.edit(parseArray(R"([{"type": "Learner", "values": ["Standard_learner"]}])"));
  EXPECT_EQ(mDialog.getResult(), parseArray(R"([{"type": "Learner", "values": ["Standard_learner"]}])"));
  EXPECT_FALSE(title(1)->isEnabled());
  mDialog.edit(QJsonArray());
  EXPECT_TRUE(mDialog.getResult().isEmpty());
}

TEST_F(TvsQLAMConditionsEditorDialogTest, ClickedValuesComeBackInNameOrderEachOnItsOwn)
{
  clickValue(&mDialog, 1, "Speech_impairment");
  clickValue(&mDialog, 1, "Hearing_impairment");
  // A parent value does not bring its children along.
  clickValue(&mDialog, 1, "Mobility_impairment");
  EXPECT_TRUE(title(1)->isEnabled());
  EXPECT_EQ(mDialog.getResult(), parseArray(R"([{"type": "Global_disabilities",
      "values": ["Hearing_impairment", "Mobility_impairment", "Speech_impairment"]}])"));

  clickValue(&mDialog, 1, "Mobility_impairment");
  clickValue(&mDialog, 1, "Speech_impairment");
  clickValue(&mDialog, 1, "Hearing_impairment");
  EXPECT_FALSE(title(1)->isEnabled());
  EXPECT_TRUE(mDialog.getResult().isEmpty());
  clickValue(&mDialog, 4, "Medium");
  EXPECT_TRUE(title(4)->isEnabled());
  // Nor does a child value bring its parent.
  clickValue(&mDialog, 1, "Writing_impairment");
  EXPECT_EQ(mDialog.getResult(), parseArray(R"([{"type": "Global_disabilities", "values": ["Writing_impairment"]},
                                               {"type": "Difficulty", "values": ["Medium"]}])"));
}

// A double click on a value's box chooses or drops it as a click does; on its name, as a click
// there, it changes nothing.
TEST_F(TvsQLAMConditionsEditorDialogTest, ADoubleClickOnAValueEndsAsASingleClick)
{
  const struct
  {
    const char* what;
    bool chosenBefore;
    bool onTheBox;
    bool chosenAfter;
  } cases[] = {
      {"on the box of a value not chosen", false, true, true},
      {"on the box of a chosen value", true, true, false},
      {"on the name of a value not chosen", false, false, false},
      {"on the name of a chosen value", true, false, true},
  };
  const QJsonArray chosen = parseArray(R"([{"type": "Global_disabilities", "values": ["Speech_impairment"]}])");
  for (const auto& row : cases)
    for (const bool throughWindow : {false, true}) {
      SCOPED_TRACE(std::string(row.what) + (throughWindow ? ", through the window" : ""));
      mDialog.edit(row.chosenBefore ? chosen : QJsonArray());
      QTreeWidget* tree = panels().at(1)->findChild<QTreeWidget*>(QStringLiteral("mConditionsTreeWidget"));
      const QList<QTreeWidgetItem*> items =
          tree->findItems(ontologyTermText(QStringLiteral("Speech_impairment")), Qt::MatchExactly | Qt::MatchRecursive);
      ASSERT_EQ(items.size(), 1);
      tree->scrollToItem(items[0]);
      const QPoint box = checkBoxCentre(tree, items[0]);
      const QRect line = tree->visualItemRect(items[0]);
      const QPoint name(std::min(line.right() - 2, box.x() + 40), line.center().y());
      ASSERT_NO_FATAL_FAILURE(doubleClickAt(tree->viewport(), row.onTheBox ? box : name, throughWindow));
      EXPECT_EQ(mDialog.getResult(), row.chosenAfter ? chosen : QJsonArray());
      EXPECT_EQ(title(1)->isEnabled(), row.chosenAfter);
      // A click of its own still toggles the value.
      clickValue(&mDialog, 1, "Speech_impairment");
      EXPECT_EQ(mDialog.getResult(), row.chosenAfter ? QJsonArray() : chosen);
    }
}

TEST_F(TvsQLAMConditionsEditorDialogTest, FillWithOnlyUnknownNamesChecksNothingYetEnablesTheTitle)
{
  TvsQLAMConditionWidget* panel = panels().at(4);
  panel->fill(QJsonArray{"Impossible"});
  EXPECT_TRUE(panel->getConditions().isEmpty());
  EXPECT_TRUE(title(4)->isEnabled());
}

// A panel titles its category in the author's language and still names it by its identifier, the
// "type" a condition entry keeps; a panel made for a name outside the five shows that name, offers
// nothing and names no category, so that nothing it holds can reach a condition.
TEST(TvsQLAMConditionWidgetTest, TitledInTheLanguageNamedByTheIdentifier)
{
  struct Row
  {
    const char* language;
    QStringList titles;
  };
  const Row rows[] = {
      {"English", {"Learner", "Global Disabilities", "Environment", "Platform Agent", "Difficulty"}},
      {"French", {"Apprenant", "Handicaps", "Environnement", "Agent de la plateforme", "Difficulté"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    Talvessa::Testing::SpokenLanguage language;
    ASSERT_NO_FATAL_FAILURE(language.speak(QStringLiteral(TVS_TRANSLATIONS_DIR), QLatin1String(row.language),
                                           {"TvsEditionToolsCommon", "TvsLearningActionMaterializationEditor"}));
    for (int i = 0; i < conditionCategoryIds().size(); ++i) {
      const QString id = conditionCategoryIds().at(i);
      SCOPED_TRACE(id.toStdString());
      TvsQLAMConditionWidget panel(id, nullptr);
      auto* title = panel.findChild<QLabel*>(QStringLiteral("mCategoryTitleLabel"));
      EXPECT_EQ(title->text(), row.titles.at(i));
      EXPECT_FALSE(title->isEnabled());
      EXPECT_EQ(panel.getCategory(), id);
      EXPECT_GT(panel.findChild<QTreeWidget*>(QStringLiteral("mConditionsTreeWidget"))->topLevelItemCount(), 0);
    }
    TvsQLAMConditionWidget unknown(QStringLiteral("Mood"), nullptr);
    EXPECT_EQ(unknown.findChild<QLabel*>(QStringLiteral("mCategoryTitleLabel"))->text(), QStringLiteral("Mood"));
    EXPECT_EQ(unknown.findChild<QTreeWidget*>(QStringLiteral("mConditionsTreeWidget"))->topLevelItemCount(), 0);
    EXPECT_TRUE(unknown.getCategory().isEmpty());
    unknown.fill(QJsonArray{"Happy"});
    EXPECT_TRUE(unknown.getConditions().isEmpty());
  }
}

TEST_F(TvsQLAMConditionsEditorDialogTest, TheHelpButtonShowsItsTipAtOnceBesideIt)
{
  QToolTip::hideText();
  auto* help = mDialog.findChild<QPushButton*>(QStringLiteral("mHelpButton"));
  ASSERT_NE(help, nullptr);
  QTest::mouseClick(help, Qt::LeftButton);
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "Select the conditions that you want this Condition node to fullfil.");
  const QWidget* tip = shownToolTip();
  ASSERT_NE(tip, nullptr);
  const QRect button(help->mapToGlobal(QPoint(0, 0)), help->size());
  const QRect near = button.adjusted(-60, -60, 60, 60);
  EXPECT_TRUE(near.intersects(tip->frameGeometry()));
  QToolTip::hideText();
}

TEST_F(TvsQLAMConditionsEditorDialogTest, OkAcceptsAndCancelRejects)
{
  struct Row
  {
    const char* button;
    int result;
  };
  for (const Row& row : {Row{"mOkButton", QDialog::Accepted}, Row{"mCancelButton", QDialog::Rejected}}) {
    SCOPED_TRACE(row.button);
    TvsQLAMConditionsEditorDialog dialog(nullptr);
    QTimer::singleShot(0, &dialog, [&dialog, &row]() { pressButton(&dialog, row.button); });
    EXPECT_EQ(dialog.exec(), row.result);
  }

  // Enter, the focus in a tree where a value was just ticked, or on the help button, answers
  // Ok with the values ticked; Escape answers Cancel.
  for (const bool onHelp : {false, true}) {
    SCOPED_TRACE(onHelp ? "help button" : "tree");
    TvsQLAMConditionsEditorDialog dialog(nullptr);
    QTimer::singleShot(0, &dialog, [&dialog, onHelp]() {
      QTreeWidget* tree = dialog.findChildren<TvsQLAMConditionWidget*>().at(4)->findChild<QTreeWidget*>(
          QStringLiteral("mConditionsTreeWidget"));
      tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
      QWidget* focus = onHelp ? static_cast<QWidget*>(dialog.findChild<QPushButton*>(QStringLiteral("mHelpButton")))
                              : static_cast<QWidget*>(tree);
      focus->setFocus();
      QTest::keyClick(focus, Qt::Key_Return);
      // Enter answers at once; a dialog still open after it has failed the test.
      if (dialog.isVisible())
        dialog.reject();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.getResult(), parseArray(R"([{"type": "Difficulty", "values": ["Easy"]}])"));
  }
  TvsQLAMConditionsEditorDialog dialog(nullptr);
  QTimer::singleShot(0, &dialog, [&dialog]() { QTest::keyClick(&dialog, Qt::Key_Escape); });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

// With the keyboard alone: the dialog opens in the first panel on its first value, Space ticks
// and unticks the current value, the arrows move through a panel, Tab goes down the panels in
// category order, then to Ok, Cancel and the help button and round again, and Enter answers Ok
// with what was ticked. The dialog opened on Ok, Tab reached the panels last, and Space,
// pressed to tick, accepted it: an empty condition.
TEST(TvsQLAMConditionsEditorKeyboardTest, TheAuthorTicksByKeyboardAlone)
{
  TvsQLAMConditionsEditorDialog dialog(nullptr);
  QList<QWidget*> order;
  for (TvsQLAMConditionWidget* panel : dialog.findChildren<TvsQLAMConditionWidget*>())
    order.append(panel->findChild<QTreeWidget*>(QStringLiteral("mConditionsTreeWidget")));
  ASSERT_EQ(order.size(), 5);
  auto* learner = static_cast<QTreeWidget*>(order.first());
  for (const char* button : {"mOkButton", "mCancelButton", "mHelpButton"})
    order.append(dialog.findChild<QPushButton*>(QLatin1String(button)));

  // The steps stop at the first fault that leaves the rest meaningless; the dialog ends anyway.
  const auto drive = [&]() {
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), learner);
    QTest::keyClick(learner, Qt::Key_Space);
    EXPECT_EQ(dialog.getResult(), parseArray(R"([{"type": "Learner", "values": ["Standard_learner"]}])"));
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(learner, Qt::Key_Space);
    EXPECT_TRUE(dialog.getResult().isEmpty());
    QTest::keyClick(learner, Qt::Key_Down);
    QTest::keyClick(learner, Qt::Key_Space);
    EXPECT_EQ(dialog.getResult(), parseArray(R"([{"type": "Learner", "values": ["With_learning_disabilities"]}])"));

    for (int i = 1; i <= order.size(); ++i) {
      QWidget* next = order.at(i % order.size());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), next)
          << "expected " << next->objectName().toStdString() << " after Tab " << i << ", has "
          << QApplication::focusWidget()->metaObject()->className() << " "
          << QApplication::focusWidget()->objectName().toStdString();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* disabilities = static_cast<QTreeWidget*>(order.at(1));
    ASSERT_EQ(QApplication::focusWidget(), disabilities);
    QTest::keyClick(disabilities, Qt::Key_Space);
    QTest::keyClick(disabilities, Qt::Key_Return);
  };
  QTimer::singleShot(0, &dialog, [&]() {
    drive();
    if (dialog.isVisible())
      dialog.reject();
  });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog.getResult(), parseArray(R"([{"type": "Learner", "values": ["With_learning_disabilities"]},
                           {"type": "Global_disabilities", "values": ["Tactile_impairment"]}])"));
}

// In every language of the application each panel shows its entries whole, without a sideways
// scroll bar, and the dialog fits the screen it opens on (here the test platform's 800 x 600,
// inside a 1024 x 768 one): in Greek "Διαδραστικός οπτικοακουστικός πράκτορας" was cut in the
// platform agents' panel, three panels to a row leaving it too little room.
class TvsQLAMConditionsEditorLanguageTest : public ::testing::TestWithParam<const char*>
{
protected:
  // The translation modules of the dialog and of the shared widgets (the ontology's terms).
  void speak(const QString& language)
  {
    mLanguage.speak(QStringLiteral(TVS_TRANSLATIONS_DIR), language,
                    {"TvsEditionToolsCommon", "TvsLearningActionMaterializationEditor"});
  }

  Talvessa::Testing::SpokenLanguage mLanguage;
};

TEST_P(TvsQLAMConditionsEditorLanguageTest, EveryEntryShowsWholeAndTheDialogFitsTheScreen)
{
  ASSERT_NO_FATAL_FAILURE(speak(QLatin1String(GetParam())));
  TvsQLAMConditionsEditorDialog dialog(nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QCoreApplication::processEvents();
  const QRect screen = dialog.screen()->availableGeometry();
  EXPECT_LE(dialog.width(), std::min(screen.width(), 1024));
  EXPECT_LE(dialog.height(), std::min(screen.height(), 768));
  const QList<TvsQLAMConditionWidget*> panels = dialog.findChildren<TvsQLAMConditionWidget*>();
  ASSERT_EQ(panels.size(), 5);
  // The buttons and the help in the language, whole, and every title whole.
  const struct
  {
    const char* language;
    const char* ok;
    const char* cancel;
    const char* help;
  } buttonTexts[] = {
      {"English", "Ok", "Cancel", "Select the conditions that you want this Condition node to fullfil."},
      {"French", "OK", "Annuler", "Sélectionnez les conditions que ce nœud Condition doit remplir."},
      {"Spanish", "Aceptar", "Cancelar", "Seleccione las condiciones que debe cumplir este nodo Condición."},
      {"Italian", "OK", "Annulla", "Selezionare le condizioni che questo nodo Condizione deve soddisfare."},
      {"Greek", "Εντάξει", "Άκυρο", "Επιλέξτε τις συνθήκες που πρέπει να πληροί αυτός ο κόμβος Συνθήκης."},
  };
  for (const auto& texts : buttonTexts) {
    if (QLatin1String(texts.language) != QLatin1String(GetParam()))
      continue;
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("mOkButton"));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("mCancelButton"));
    EXPECT_EQ(ok->text(), QString::fromUtf8(texts.ok));
    EXPECT_EQ(cancel->text(), QString::fromUtf8(texts.cancel));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("mHelpButton"))->toolTip(), QString::fromUtf8(texts.help));
    for (const QPushButton* button : {ok, cancel})
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
  }
  for (TvsQLAMConditionWidget* panel : panels) {
    const QLabel* title = panel->findChild<QLabel*>(QStringLiteral("mCategoryTitleLabel"));
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->contentsRect().width())
        << title->text().toStdString();
  }
  auto* area = dialog.findChild<QAbstractScrollArea*>(QStringLiteral("mConditionsScrollArea"));
  for (TvsQLAMConditionWidget* panel : panels) {
    auto* tree = panel->findChild<QTreeWidget*>(QStringLiteral("mConditionsTreeWidget"));
    SCOPED_TRACE(panel->getCategory().toStdString());
    EXPECT_FALSE(tree->horizontalScrollBar()->isVisible());
    // Short lists too get a panel of a readable width.
    EXPECT_GE(tree->width(), 300);
    // The column is as wide as the widest entry with its indentation: every entry whole in the
    // panel's width, and the panel whole in the dialog's.
    EXPECT_LE(tree->header()->sectionSize(0), tree->viewport()->width());
    EXPECT_LE(panel->mapTo(area->viewport(), QPoint(panel->width(), 0)).x(), area->viewport()->width());
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TvsQLAMConditionsEditorLanguageTest,
                         ::testing::Values("English", "French", "Spanish", "Italian", "Greek"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

} // namespace TvsQLAMConditionsEditorDialogTestCases
