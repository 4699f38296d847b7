#include "EditionToolsCommon/TvsQCheckableItem.h"
#include "EditionToolsCommon/TvsQMetadataEditorDialog.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"

#include "Core/TvsCoreDefs.h"
#include "Core/TvsQLearningAction.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "PlatformLayer/Tests/OvRefusingFolder.h"
#include "Support/TvsEventLoopWaiting.h"
#include "TvsWidgetDriving.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QToolTip>
#include <QtTest>
#include <QDir>
#include <QFile>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace Talvessa;
using Talvessa::Testing::ModalAnswer;
using Talvessa::Testing::waitUntil;

namespace {

const QString cLanguage = QStringLiteral("Language");
const QString cLevel = QStringLiteral("Educational Level");
const QString cType = QStringLiteral("Type of Content");

// Each test has its own application-data folder, so the user metadata file starts absent.
class TvsQMetadataEditorDialogTest : public OvFoundation::Testing::OvReportingTest
{
protected:
  void SetUp() override
  {
    OvReportingTest::SetUp();
    ASSERT_TRUE(mAppData.isValid());
    mPreviousAppData = qgetenv("APPDATA");
    qputenv("APPDATA", QFile::encodeName(mAppData.path()));
    mAction.initialize(QStringLiteral("0123456789abcdef01234567"));
    mAction.setLanguages({QStringLiteral("English"), QStringLiteral("Greek")});
    mAction.setEducationalLevel(QStringLiteral("Basic"));
    mAction.setTypeOfContent({QStringLiteral("Math")});
  }

  void TearDown() override
  {
    qputenv("APPDATA", mPreviousAppData);
    OvReportingTest::TearDown();
  }

  QString userFile() const { return mAppData.path() + QStringLiteral("/Talvessa/Metadata.json"); }

  void writeUserFile(const QByteArray& bytes)
  {
    QDir().mkpath(mAppData.path() + QStringLiteral("/Talvessa"));
    QFile file(userFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QByteArray readUserFile() const
  {
    QFile file(userFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QJsonObject userObject() const { return QJsonDocument::fromJson(readUserFile()).object(); }

  // The dialog shown as the editors show it, and driven with the mouse.
  std::unique_ptr<TvsQMetadataEditorDialog> openDialog(TvsQDataElement* element)
  {
    auto dialog = std::make_unique<TvsQMetadataEditorDialog>(element, nullptr);
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
  }

  static TvsQMetadataWidget* category(QWidget& dialog, const QString& name)
  {
    for (TvsQMetadataWidget* widget : dialog.findChildren<TvsQMetadataWidget*>())
      if (widget->findChild<QLabel*>(QStringLiteral("mCategoryLabel"))->text() == name)
        return widget;
    return nullptr;
  }

  static QList<TvsQCheckableItem*> entries(QWidget& dialog, const QString& name)
  {
    QList<TvsQCheckableItem*> found;
    TvsQMetadataWidget* widget = category(dialog, name);
    if (widget == nullptr)
      return found;
    QListWidget* list = widget->findChild<QListWidget*>(QStringLiteral("mMetadataListWidget"));
    for (int i = 0; i < list->count(); ++i)
      found.append(qobject_cast<TvsQCheckableItem*>(list->itemWidget(list->item(i))));
    return found;
  }

  static QStringList names(QWidget& dialog, const QString& name, bool tickedOnly)
  {
    QStringList result;
    for (TvsQCheckableItem* entry : entries(dialog, name))
      if (!tickedOnly || entry->isChecked())
        result.append(entry->getName());
    return result;
  }

  static void click(QWidget& dialog, const QString& name, const QString& value)
  {
    for (TvsQCheckableItem* entry : entries(dialog, name))
      if (entry->getName() == value) {
        QTest::mouseClick(entry->findChild<QLabel*>(QStringLiteral("mItemLabel")), Qt::LeftButton);
        return;
      }
    ADD_FAILURE() << "no entry " << value.toStdString();
  }

  static void remove(QWidget& dialog, const QString& name, const QString& value)
  {
    for (TvsQCheckableItem* entry : entries(dialog, name))
      if (entry->getName() == value) {
        Testing::hover(entry, true);
        QTest::mouseClick(entry->findChild<QPushButton*>(QStringLiteral("mDeleteButton")), Qt::LeftButton);
        return;
      }
    ADD_FAILURE() << "no entry " << value.toStdString();
  }

  static void press(QWidget& dialog, const char* button)
  {
    QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
  }

  QTemporaryDir mAppData;
  QByteArray mPreviousAppData;
  TvsQLearningAction mAction;
};

TEST_F(TvsQMetadataEditorDialogTest, BuiltInValuesUntilTheFirstOkThenTheUsersFile)
{
  ASSERT_FALSE(QFile::exists(userFile()));
  auto dialog = openDialog(&mAction);
  EXPECT_EQ(dialog->size(), QSize(711, 430));
  EXPECT_EQ(names(*dialog, cLanguage, false), (QStringList{"French", "English", "Spanish", "Greek", "Italian"}));
  EXPECT_EQ(names(*dialog, cLevel, false), (QStringList{"Basic", "Elementary", "Mid-level", "Advanced"}));
  EXPECT_EQ(names(*dialog, cLanguage, true), (QStringList{"English", "Greek"}));
  EXPECT_EQ(names(*dialog, cLevel, true), QStringList{"Basic"});
  press(*dialog, "mOkButton");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);

  const QJsonObject written = userObject();
  EXPECT_EQ(written.value(cType).toVariant().toStringList(), QStringList{"Math"});
  EXPECT_EQ(written.value(cLevel).toVariant().toStringList().size(), 4);
  EXPECT_EQ(mAction.getLanguages(), (QStringList{"English", "Greek"}));

  // From now on the user's file alone is read.
  writeUserFile(R"({"Language": ["Basque"], "Type of Content": ["Art", "Math"]})");
  auto next = openDialog(&mAction);
  EXPECT_EQ(names(*next, cLanguage, false), QStringList{"Basque"});
  EXPECT_TRUE(names(*next, cLevel, false).isEmpty());
  EXPECT_EQ(names(*next, cType, true), QStringList{"Math"});
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(TvsQMetadataEditorDialogTest, OneEducationalLevelButSeveralLanguages)
{
  auto dialog = openDialog(&mAction);
  click(*dialog, cLevel, "Advanced");
  EXPECT_EQ(names(*dialog, cLevel, true), QStringList{"Advanced"});
  click(*dialog, cLanguage, "French");
  EXPECT_EQ(names(*dialog, cLanguage, true), (QStringList{"French", "English", "Greek"}));
  click(*dialog, cType, "Math");
  press(*dialog, "mOkButton");
  EXPECT_EQ(mAction.getEducationalLevel(), QStringLiteral("Advanced"));
  EXPECT_EQ(mAction.getLanguages(), (QStringList{"French", "English", "Greek"}));
  EXPECT_TRUE(mAction.getTypeOfContent().isEmpty());
}

// With the keyboard alone: the dialog opens on the first list, Tab goes through it from the
// top (each category's add button and list, then OK and Cancel; it went to Cancel and OK
// first), Space ticks and unticks the current value as a click does (it only highlighted the
// row), the educational level keeps one value, and Enter answers OK.
TEST_F(TvsQMetadataEditorDialogTest, TheKeyboardGoesDownTheDialogAndSpaceTicks)
{
  auto dialog = openDialog(&mAction);
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  const auto list = [&](const QString& name) {
    return category(*dialog, name)->findChild<QWidget*>(QStringLiteral("mMetadataListWidget"));
  };
  const auto add = [&](const QString& name) {
    return category(*dialog, name)->findChild<QWidget*>(QStringLiteral("mAddButton"));
  };
  EXPECT_EQ(QApplication::focusWidget(), list(cLanguage));
  const QList<QWidget*> order{add(cLevel),
                              list(cLevel),
                              add(cType),
                              list(cType),
                              dialog->findChild<QWidget*>(QStringLiteral("mOkButton")),
                              dialog->findChild<QWidget*>(QStringLiteral("mCancelButton")),
                              add(cLanguage),
                              list(cLanguage)};
  for (QWidget* next : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
  ASSERT_EQ(QApplication::focusWidget(), list(cLanguage));

  // Tabbed into, the list's current value is its first: French.
  QSignalSpy checked(entries(*dialog, cLanguage).first(), &TvsQCheckableItem::itemChecked);
  QTest::keyClick(list(cLanguage), Qt::Key_Space);
  EXPECT_EQ(names(*dialog, cLanguage, true), (QStringList{"French", "English", "Greek"}));
  EXPECT_EQ(checked.size(), 1);
  QTest::keyClick(list(cLanguage), Qt::Key_Space);
  EXPECT_EQ(names(*dialog, cLanguage, true), (QStringList{"English", "Greek"}));
  EXPECT_EQ(checked.size(), 1);
  QTest::keyClick(list(cLanguage), Qt::Key_Down);
  QTest::keyClick(list(cLanguage), Qt::Key_Space);
  EXPECT_EQ(names(*dialog, cLanguage, true), QStringList{"Greek"});

  QTest::keyClick(list(cLanguage), Qt::Key_Tab);
  QTest::keyClick(add(cLevel), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), list(cLevel));
  QTest::keyClick(list(cLevel), Qt::Key_Down);
  QTest::keyClick(list(cLevel), Qt::Key_Space);
  EXPECT_EQ(names(*dialog, cLevel, true), QStringList{"Elementary"});

  QTest::keyClick(list(cLevel), Qt::Key_Return);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(mAction.getLanguages(), QStringList{"Greek"});
  EXPECT_EQ(mAction.getEducationalLevel(), QStringLiteral("Elementary"));
}

TEST_F(TvsQMetadataEditorDialogTest, NothingTickedGivesEmptyCategories)
{
  auto dialog = openDialog(&mAction);
  click(*dialog, cLevel, "Basic");
  click(*dialog, cLanguage, "English");
  click(*dialog, cLanguage, "Greek");
  press(*dialog, "mOkButton");
  EXPECT_TRUE(mAction.getEducationalLevel().isEmpty());
  EXPECT_TRUE(mAction.getLanguages().isEmpty());
  EXPECT_EQ(mAction.getTypeOfContent(), QStringList{"Math"});
}

// Values of the element that the dialog's lists do not offer (another author's lists, or lists
// that could not be read) are not shown, so the author cannot have meant to drop them: OK keeps
// them beside what is ticked. They were dropped from the element, all its metadata when the
// user's file was malformed. Values the dialog showed follow their ticks.
TEST_F(TvsQMetadataEditorDialogTest, OkKeepsTheValuesTheListsDoNotOffer)
{
  struct Row
  {
    const char* name;
    const char* userFile; // null: the built-in lists
    std::function<void(QWidget&)> author;
    QStringList languages;
    QString level;
    QStringList types;
  };
  const Row rows[] = {
      {"UntouchedBuiltInLists", nullptr, [](QWidget&) {}, {"English", "German"}, "Expert", {"Math", "Poetry"}},
      {"TicksBesideTheUnlisted",
       nullptr,
       [](QWidget& dialog) {
         click(dialog, cLanguage, "French");
         click(dialog, cLanguage, "English");
         click(dialog, cLevel, "Basic");
       },
       {"French", "German"},
       "Basic",
       {"Math", "Poetry"}},
      {"MalformedUserFile", R"({"Language": [)", [](QWidget&) {}, {"English", "German"}, "Expert", {"Math", "Poetry"}},
      {"ShownValueRemovedByTheAuthor",
       R"({"Language": ["English", "German"], "Educational Level": ["Expert"], "Type of Content": ["Math"]})",
       [](QWidget& dialog) {
         remove(dialog, cLanguage, "German");
         click(dialog, cLevel, "Expert");
         click(dialog, cType, "Math");
       },
       {"English"},
       "",
       {"Poetry"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QFile::remove(userFile());
    if (row.userFile != nullptr) {
      ASSERT_NO_FATAL_FAILURE(writeUserFile(row.userFile));
    }
    mAction.setLanguages({"English", "German"});
    mAction.setEducationalLevel("Expert");
    mAction.setTypeOfContent({"Math", "Poetry"});
    auto dialog = openDialog(&mAction);
    row.author(*dialog);
    QCoreApplication::processEvents();
    press(*dialog, "mOkButton");
    EXPECT_EQ(mAction.getLanguages(), row.languages);
    EXPECT_EQ(mAction.getEducationalLevel(), row.level);
    EXPECT_EQ(mAction.getTypeOfContent(), row.types);
    mReports.take();
  }
}

TEST_F(TvsQMetadataEditorDialogTest, ACategoryEmptiedByTheUserLeavesTheFile)
{
  auto dialog = openDialog(&mAction);
  remove(*dialog, cType, "Math");
  QCoreApplication::processEvents();
  EXPECT_TRUE(names(*dialog, cType, false).isEmpty());
  remove(*dialog, cLanguage, "Spanish");
  press(*dialog, "mOkButton");
  EXPECT_FALSE(userObject().contains(cType));
  EXPECT_EQ(userObject().value(cLanguage).toVariant().toStringList(),
            (QStringList{"French", "English", "Greek", "Italian"}));
  EXPECT_TRUE(mAction.getTypeOfContent().isEmpty());

  auto next = openDialog(&mAction);
  EXPECT_TRUE(names(*next, cType, false).isEmpty());
}

TEST_F(TvsQMetadataEditorDialogTest, AddedValuesComeFromTheInputDialog)
{
  auto dialog = openDialog(&mAction);
  QPushButton* add = category(*dialog, cType)->findChild<QPushButton*>(QStringLiteral("mAddButton"));
  QString title;
  QString label;
  QString text;
  QString hint;
  bool okAtOnce = true;
  ModalAnswer unchanged(
      [&](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        title = input->windowTitle();
        label = input->labelText();
        text = input->findChild<QLineEdit*>()->text();
        hint = input->findChild<QLineEdit*>()->placeholderText();
        okAtOnce = input->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        Testing::clickStandardButton(modal, QDialogButtonBox::Cancel);
      },
      "QInputDialog");
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_TRUE(unchanged.shown());
  EXPECT_EQ(title, QStringLiteral("Metadata settings"));
  EXPECT_EQ(label, QStringLiteral("Name"));
  // The prompt is a hint, no text: OK answers only once a name is typed (the prompt was the
  // field's text, taken for the value when OK came at once, and typing went after it).
  EXPECT_EQ(text, QString());
  EXPECT_EQ(hint, QStringLiteral("Enter name"));
  EXPECT_FALSE(okAtOnce);
  EXPECT_EQ(names(*dialog, cType, false), (QStringList{"Math"}));

  ModalAnswer typed(
      [](QWidget* modal) {
        auto* field = modal->findChild<QLineEdit*>();
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(field->width() - 4, field->height() / 2));
        QTest::keyClicks(field, QStringLiteral("Physics"));
        Testing::clickStandardButton(modal, QDialogButtonBox::Ok);
      },
      "QInputDialog");
  QTest::mouseClick(add, Qt::LeftButton);
  bool okWhenBlank = true;
  ModalAnswer emptied(
      [&](QWidget* modal) {
        QTest::keyClicks(modal->findChild<QLineEdit*>(), QStringLiteral("  "));
        okWhenBlank = modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        Testing::clickStandardButton(modal, QDialogButtonBox::Cancel);
      },
      "QInputDialog");
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_TRUE(typed.shown());
  EXPECT_TRUE(emptied.shown());
  EXPECT_FALSE(okWhenBlank);
  EXPECT_EQ(names(*dialog, cType, false), (QStringList{"Math", "Physics"}));

  click(*dialog, cType, "Physics");
  press(*dialog, "mOkButton");
  EXPECT_EQ(userObject().value(cType).toVariant().toStringList(), (QStringList{"Math", "Physics"}));
  EXPECT_EQ(mAction.getTypeOfContent(), (QStringList{"Math", "Physics"}));
}

// A value added that the list holds already gives no second entry: two entries of one name were
// both written to the user's file, both ticked when the dialog opened next, and the element then
// held the value twice. The same holds for a user's file that names a value twice.
TEST_F(TvsQMetadataEditorDialogTest, AValueListedAlreadyIsNotListedTwice)
{
  auto dialog = openDialog(&mAction);
  ModalAnswer again(
      [](QWidget* modal) {
        QTest::keyClicks(modal->findChild<QLineEdit*>(), QStringLiteral("English"));
        Testing::clickStandardButton(modal, QDialogButtonBox::Ok);
      },
      "QInputDialog");
  QTest::mouseClick(category(*dialog, cLanguage)->findChild<QPushButton*>(QStringLiteral("mAddButton")),
                    Qt::LeftButton);
  EXPECT_TRUE(again.shown());
  EXPECT_EQ(names(*dialog, cLanguage, false), (QStringList{"French", "English", "Spanish", "Greek", "Italian"}));
  click(*dialog, cLanguage, "French");
  press(*dialog, "mOkButton");
  EXPECT_EQ(userObject().value(cLanguage).toVariant().toStringList(),
            (QStringList{"French", "English", "Spanish", "Greek", "Italian"}));
  EXPECT_EQ(mAction.getLanguages(), (QStringList{"French", "English", "Greek"}));

  writeUserFile(R"({"Language": ["English", "Greek", "English"], "Type of Content": ["Math", "Math"]})");
  mAction.setLanguages({"English", "Greek"});
  auto twice = openDialog(&mAction);
  EXPECT_EQ(names(*twice, cType, false), QStringList{"Math"});
  click(*twice, cLanguage, "Greek");
  click(*twice, cType, "Math");
  press(*twice, "mOkButton");
  EXPECT_EQ(mAction.getLanguages(), QStringList{"English"});
  EXPECT_TRUE(mAction.getTypeOfContent().isEmpty());
}

// In the author's language the built-in values show translated: a value added as it shows there
// ("Anglais" in French) is the one listed already, not a second value that reads the same beside
// it. A value of its own ("Allemand") is added as typed.
TEST_F(TvsQMetadataEditorDialogTest, AValueAddedAsItShowsInTheAuthorsLanguageIsTheOneListed)
{
  QTranslator french;
  ASSERT_TRUE(french.load(QStringLiteral(TVS_TRANSLATIONS_DIR "TvsEditionToolsCommon_French.qm")));
  QCoreApplication::installTranslator(&french);
  const std::unique_ptr<QTranslator, void (*)(QTranslator*)> removal(
      &french, [](QTranslator* translator) { QCoreApplication::removeTranslator(translator); });
  auto dialog = openDialog(&mAction);
  for (const char* typed : {"Anglais", "Allemand"}) {
    ModalAnswer answer(
        [typed](QWidget* modal) {
          QTest::keyClicks(modal->findChild<QLineEdit*>(), QString::fromUtf8(typed));
          Testing::clickStandardButton(modal, QDialogButtonBox::Ok);
        },
        "QInputDialog");
    QTest::mouseClick(
        category(*dialog, QStringLiteral("Langue"))->findChild<QPushButton*>(QStringLiteral("mAddButton")),
        Qt::LeftButton);
    EXPECT_TRUE(answer.shown());
  }
  EXPECT_EQ(names(*dialog, QStringLiteral("Langue"), false),
            (QStringList{"French", "English", "Spanish", "Greek", "Italian", "Allemand"}));
  press(*dialog, "mOkButton");
  EXPECT_EQ(mAction.getLanguages(), (QStringList{"English", "Greek"}));
}

// A value the element holds that the lists did not offer, added to its list by the author, shows
// ticked, as the element holds it: it came unticked, and OK then dropped it from the element
// unless the author ticked it again. An educational level added while another is ticked stays
// unticked (one level only), and the ticked one is the element's.
TEST_F(TvsQMetadataEditorDialogTest, AValueTheElementHoldsShowsTickedOnceAdded)
{
  const auto add = [](QWidget& dialog, const QString& name, const QString& value) {
    ModalAnswer typed(
        [&value](QWidget* modal) {
          QTest::keyClicks(modal->findChild<QLineEdit*>(), value);
          Testing::clickStandardButton(modal, QDialogButtonBox::Ok);
        },
        "QInputDialog");
    QTest::mouseClick(category(dialog, name)->findChild<QPushButton*>(QStringLiteral("mAddButton")), Qt::LeftButton);
    EXPECT_TRUE(typed.shown());
  };
  for (const bool otherLevelTicked : {false, true}) {
    SCOPED_TRACE(otherLevelTicked ? "another level ticked" : "no other level ticked");
    mAction.setLanguages({"English", "German"});
    mAction.setEducationalLevel("Expert");
    mAction.setTypeOfContent({"Poetry"});
    auto dialog = openDialog(&mAction);
    if (otherLevelTicked)
      click(*dialog, cLevel, "Basic");
    add(*dialog, cLanguage, "German");
    add(*dialog, cLevel, "Expert");
    add(*dialog, cType, "Art");
    EXPECT_EQ(names(*dialog, cLanguage, true), (QStringList{"English", "German"}));
    EXPECT_EQ(names(*dialog, cLevel, true), otherLevelTicked ? QStringList{"Basic"} : QStringList{"Expert"});
    EXPECT_TRUE(names(*dialog, cType, true).isEmpty());
    press(*dialog, "mOkButton");
    EXPECT_EQ(mAction.getLanguages(), (QStringList{"English", "German"}));
    EXPECT_EQ(mAction.getEducationalLevel(), otherLevelTicked ? QStringLiteral("Basic") : QStringLiteral("Expert"));
    EXPECT_EQ(mAction.getTypeOfContent(), QStringList{"Poetry"});
    QFile::remove(userFile());
  }
}

// A very long value (of the user's file, or added) shows shortened in its list, whole in its
// tooltip, and the dialog stays within the screen with its buttons in reach: a list as wide as its
// longest value made a dialog of 3000 characters tens of thousands of pixels wide, OK far out of
// sight. The value itself stays whole: ticked, it goes whole into the element and the file.
TEST_F(TvsQMetadataEditorDialogTest, AVeryLongValueShowsShortenedAndTheDialogStaysOnTheScreen)
{
  const QString longest = QString(3000, QLatin1Char('x')) + QStringLiteral(" end");
  const QString long200 = QString(200, QLatin1Char('y'));
  writeUserFile(
      QJsonDocument(QJsonObject{{cLanguage, QJsonArray{"English", longest}}, {cType, QJsonArray{long200}}}).toJson());
  auto dialog = openDialog(&mAction);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  const QRect screen = dialog->screen()->availableGeometry();
  EXPECT_LE(dialog->frameGeometry().width(), screen.width());
  for (const char* button : {"mOkButton", "mCancelButton"}) {
    QWidget* widget = dialog->findChild<QWidget*>(QLatin1String(button));
    const QRect global(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    EXPECT_TRUE(screen.contains(global)) << button;
  }
  for (TvsQCheckableItem* entry : entries(*dialog, cLanguage) + entries(*dialog, cType)) {
    SCOPED_TRACE(entry->getName().left(10).toStdString());
    auto* label = entry->findChild<QLabel*>(QStringLiteral("mItemLabel"));
    if (entry->getName() == QLatin1String("English")) {
      EXPECT_EQ(label->text(), QStringLiteral("English"));
      EXPECT_TRUE(label->toolTip().isEmpty());
      continue;
    }
    EXPECT_LT(label->text().size(), entry->getName().size());
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    EXPECT_EQ(label->toolTip(), entry->getName());
    // The whole entry, its buttons included, shows within its list.
    auto* list = qobject_cast<QListWidget*>(entry->parentWidget()->parentWidget());
    ASSERT_NE(list, nullptr);
    EXPECT_LE(entry->sizeHint().width(), list->viewport()->width());
  }
  click(*dialog, cLanguage, longest);
  click(*dialog, cType, long200);
  press(*dialog, "mOkButton");
  EXPECT_EQ(mAction.getLanguages(), (QStringList{"English", longest, "Greek"}));
  EXPECT_EQ(mAction.getTypeOfContent(), (QStringList{long200, "Math"}));
  EXPECT_EQ(userObject().value(cLanguage).toVariant().toStringList(), (QStringList{"English", longest}));
}

// The add and delete buttons' tooltips are drawn: the buttons' transparent background also
// reached the tooltip shown for them (their child), an empty black box on a screen without
// compositing.
TEST_F(TvsQMetadataEditorDialogTest, TheButtonsTooltipsAreDrawnOpaque)
{
  auto dialog = openDialog(&mAction);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  TvsQCheckableItem* entry = entries(*dialog, cType).value(0);
  ASSERT_NE(entry, nullptr);
  Testing::hover(entry, true);
  for (QPushButton* button : {category(*dialog, cType)->findChild<QPushButton*>(QStringLiteral("mAddButton")),
                              entry->findChild<QPushButton*>(QStringLiteral("mDeleteButton"))}) {
    ASSERT_NE(button, nullptr);
    SCOPED_TRACE(button->objectName().toStdString());
    ASSERT_FALSE(button->toolTip().isEmpty());
    QToolTip::showText(button->mapToGlobal(button->rect().center()), button->toolTip(), button);
    QWidget* tip = nullptr;
    ASSERT_TRUE(waitUntil([&]() {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
          tip = widget;
      return tip != nullptr;
    }));
    const QImage drawn = tip->grab().toImage();
    // A corner inside the frame, away from the text.
    const QColor corner = drawn.pixelColor(3, 3);
    EXPECT_EQ(corner.alpha(), 255) << corner.name(QColor::HexArgb).toStdString();
    EXPECT_NE(corner.rgb(), QColor(Qt::black).rgb());
    QToolTip::hideText();
  }
}

// Values added, ticked, unticked and ticked again: what OK keeps is what is ticked at the end,
// in the order of the lists, and the user's file keeps the lists in the order they show. A
// category whose ticks end as they began stays as the element stores it, its order included.
TEST_F(TvsQMetadataEditorDialogTest, AddedUntickedAndRetickedValuesAreSavedInTheStoredOrder)
{
  mAction.setLanguages({"Greek", "English"});
  const auto add = [](QWidget& dialog, const QString& name, const QString& value) {
    ModalAnswer typed(
        [&value](QWidget* modal) {
          QTest::keyClicks(modal->findChild<QLineEdit*>(), value);
          Testing::clickStandardButton(modal, QDialogButtonBox::Ok);
        },
        "QInputDialog");
    QTest::mouseClick(category(dialog, name)->findChild<QPushButton*>(QStringLiteral("mAddButton")), Qt::LeftButton);
    EXPECT_TRUE(typed.shown()) << value.toStdString();
  };
  {
    auto dialog = openDialog(&mAction);
    add(*dialog, cType, "Physics");
    add(*dialog, cType, "Art");
    add(*dialog, cLevel, "Postgraduate");
    remove(*dialog, cLanguage, "Spanish");
    struct Click
    {
      const QString& category;
      const char* value;
    };
    const Click clicks[] = {{cType, "Art"},          {cType, "Physics"},       {cType, "Math"},
                            {cType, "Art"},          {cType, "Math"},          {cLanguage, "English"},
                            {cLanguage, "English"},  {cLevel, "Postgraduate"}, {cLevel, "Postgraduate"},
                            {cLevel, "Postgraduate"}};
    for (const Click& c : clicks)
      click(*dialog, c.category, c.value);
    EXPECT_EQ(names(*dialog, cType, true), (QStringList{"Math", "Physics"}));
    EXPECT_EQ(names(*dialog, cLevel, true), QStringList{"Postgraduate"});
    press(*dialog, "mOkButton");
  }
  EXPECT_EQ(mAction.getTypeOfContent(), (QStringList{"Math", "Physics"}));
  EXPECT_EQ(mAction.getEducationalLevel(), "Postgraduate");
  EXPECT_EQ(mAction.getLanguages(), (QStringList{"Greek", "English"})) << "ticked as it was: left as stored";
  const QJsonObject written = userObject();
  EXPECT_EQ(written.value(cType).toVariant().toStringList(), (QStringList{"Math", "Physics", "Art"}));
  EXPECT_EQ(written.value(cLevel).toVariant().toStringList(),
            (QStringList{"Basic", "Elementary", "Mid-level", "Advanced", "Postgraduate"}));
  EXPECT_EQ(written.value(cLanguage).toVariant().toStringList(),
            (QStringList{"French", "English", "Greek", "Italian"}));

  // Opened again, the lists and the ticks are as saved; a value ticked anew joins in list order.
  auto again = openDialog(&mAction);
  EXPECT_EQ(names(*again, cType, false), (QStringList{"Math", "Physics", "Art"}));
  EXPECT_EQ(names(*again, cType, true), (QStringList{"Math", "Physics"}));
  EXPECT_EQ(names(*again, cLevel, true), QStringList{"Postgraduate"});
  EXPECT_EQ(names(*again, cLanguage, true), (QStringList{"English", "Greek"}));
  click(*again, cLanguage, "French");
  click(*again, cType, "Physics");
  click(*again, cType, "Physics");
  press(*again, "mOkButton");
  EXPECT_EQ(mAction.getLanguages(), (QStringList{"French", "English", "Greek"}));
  EXPECT_EQ(mAction.getTypeOfContent(), (QStringList{"Math", "Physics"}));
  EXPECT_EQ(userObject(), written);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(TvsQMetadataEditorDialogTest, CancelChangesNothing)
{
  writeUserFile(R"({"Language": ["English", "Greek"]})");
  auto dialog = openDialog(&mAction);
  click(*dialog, cLanguage, "English");
  remove(*dialog, cLanguage, "Greek");
  press(*dialog, "mCancelButton");
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(readUserFile(), QByteArray(R"({"Language": ["English", "Greek"]})"));
  EXPECT_EQ(mAction.getLanguages(), (QStringList{"English", "Greek"}));
}

// The element can go while the dialog is open (a list refresh deletes an activity the server no
// longer holds): the dialog closes as Cancel does, and its OK has nothing left to write into.
TEST_F(TvsQMetadataEditorDialogTest, AnElementThatGoesClosesTheDialog)
{
  auto action = std::make_unique<TvsQLearningAction>();
  action->initialize(QStringLiteral("0123456789abcdef01234568"));
  auto dialog = openDialog(action.get());
  click(*dialog, cLanguage, "English");
  action.reset();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  press(*dialog, "mOkButton");
}

struct BadFileRow
{
  const char* name;
  const char* bytes;
};

class TvsQMetadataEditorBadFileTest : public TvsQMetadataEditorDialogTest,
                                      public ::testing::WithParamInterface<BadFileRow>
{
};

TEST_P(TvsQMetadataEditorBadFileTest, IsReportedAndKeptAsItIs)
{
  const QByteArray bytes(GetParam().bytes);
  writeUserFile(bytes);
  auto dialog = openDialog(&mAction);
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("is malformed"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("Metadata.json"), std::string::npos) << reports[0];
  // No fallback to the built-in values.
  EXPECT_TRUE(names(*dialog, cLanguage, false).isEmpty());
  press(*dialog, "mOkButton");
  EXPECT_EQ(readUserFile(), bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, TvsQMetadataEditorBadFileTest,
                         ::testing::Values(BadFileRow{"Truncated", R"({"Language": ["English")"},
                                           BadFileRow{"NotJson", "Language = English"},
                                           BadFileRow{"AnArray", R"(["English", "Greek"])"}, BadFileRow{"Empty", ""}),
                         [](const ::testing::TestParamInfo<BadFileRow>& info) { return std::string(info.param.name); });

// A category of the user's file that the dialog does not edit (written by a later version, or by
// hand) stays in the file, as written, when OK writes the lists the dialog shows; it was dropped.
TEST_F(TvsQMetadataEditorDialogTest, CategoriesTheDialogDoesNotEditStayInTheUsersFile)
{
  writeUserFile(R"({"Language": ["English", "Greek"], "Subject": ["Physics", {"level": 2}], "Audience": "Adults"})");
  auto dialog = openDialog(&mAction);
  EXPECT_EQ(names(*dialog, cLanguage, false), (QStringList{"English", "Greek"}));
  remove(*dialog, cLanguage, "Greek");
  press(*dialog, "mOkButton");
  const QJsonObject written = userObject();
  EXPECT_EQ(written.value(cLanguage).toVariant().toStringList(), QStringList{"English"});
  EXPECT_EQ(QJsonDocument(written.value(QStringLiteral("Subject")).toArray()).toJson(QJsonDocument::Compact),
            QByteArray(R"(["Physics",{"level":2}])"));
  EXPECT_EQ(written.value(QStringLiteral("Audience")).toString(), QStringLiteral("Adults"));
  EXPECT_EQ(written.size(), 3);
  EXPECT_TRUE(mReports.take().empty());
}

// A category of the user's file that holds no list of texts (one text, an object, entries that
// are no texts) is reported when the dialog opens; that category's list starts empty, the other
// categories show their values, and OK keeps the file as it is, byte for byte (it wrote the
// category's list without the entries it could not read, or left the category out). Numbers in
// a list read as their texts.
TEST_F(TvsQMetadataEditorDialogTest, ACategoryHoldingNoListOfTextsIsReportedAndTheFileKept)
{
  const struct
  {
    const char* name;
    const char* bytes;
    QStringList languages;
    QStringList levels;
  } rows[] = {
      {"OneText", R"({"Language": "English", "Educational Level": ["Basic"]})", {}, {"Basic"}},
      {"AnObject", R"({"Language": ["English"], "Educational Level": {"Basic": true}})", {"English"}, {}},
      {"EntriesThatAreNoTexts", R"({"Language": ["English", {"name": "Greek"}, null, ["Italian"]]})", {}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QByteArray bytes(row.bytes);
    ASSERT_NO_FATAL_FAILURE(writeUserFile(bytes));
    auto dialog = openDialog(&mAction);
    const std::vector<std::string> reports = mReports.take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Metadata.json"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("kept as it is"), std::string::npos) << reports[0];
    EXPECT_EQ(names(*dialog, cLanguage, false), row.languages);
    EXPECT_EQ(names(*dialog, cLevel, false), row.levels);
    press(*dialog, "mOkButton");
    EXPECT_EQ(readUserFile(), bytes);
    // The element keeps its values, shown or not.
    EXPECT_EQ(mAction.getLanguages(), (QStringList{"English", "Greek"}));
    EXPECT_EQ(mAction.getEducationalLevel(), QStringLiteral("Basic"));
  }

  writeUserFile(R"({"Educational Level": [1, 2, 3]})");
  auto numbers = openDialog(&mAction);
  EXPECT_EQ(names(*numbers, cLevel, false), (QStringList{"1", "2", "3"}));
  EXPECT_TRUE(mReports.take().empty());
}

// OK when the user's file cannot be written (its folder refuses new files) says so: the lists the
// author grew are not kept, and nothing told. The ticked values still go into the element.
TEST_F(TvsQMetadataEditorDialogTest, AUsersFileThatCannotBeWrittenIsReported)
{
  const QString folder = mAppData.path() + QStringLiteral("/Talvessa");
  ASSERT_TRUE(QDir().mkpath(folder));
  OvFoundation::Testing::OvRefusingFolder refusing(QFile::encodeName(folder).toStdString());
  if (!refusing.refuses())
    GTEST_SKIP() << OvFoundation::Testing::OvRefusingFolder::skipReason();
  auto dialog = openDialog(&mAction);
  click(*dialog, cLanguage, "French");
  press(*dialog, "mOkButton");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_FALSE(QFile::exists(userFile()));
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Metadata.json"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("could not be written"), std::string::npos) << reports[0];
  EXPECT_EQ(mAction.getLanguages(), (QStringList{"French", "English", "Greek"}));
}

TEST_F(TvsQMetadataEditorDialogTest, WithoutAnElementOkWritesNothing)
{
  auto dialog = openDialog(nullptr);
  EXPECT_TRUE(dialog->findChildren<TvsQMetadataWidget*>().isEmpty());
  press(*dialog, "mOkButton");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_FALSE(QFile::exists(userFile()));

  writeUserFile(R"({"Language": ["English"]})");
  auto again = openDialog(nullptr);
  press(*again, "mOkButton");
  EXPECT_EQ(readUserFile(), QByteArray(R"({"Language": ["English"]})"));
}

// In the author's language the dialog reads in that language throughout: its buttons, the
// category titles, the built-in values, whole, and the prompt of the add button. The author ticks
// by the words shown; the educational level stays a single choice there too, and OK gives the
// element and the user's file the names of the definition, under the category names of the
// definition, whatever the language shown (a title or value in the interface language stored in
// their place would be a value no other language reads).
struct MetadataLanguageRow
{
  const char* language;
  const char* ok;
  const char* cancel;
  const char* categories[3];
  const char* levels[4];
  const char* french;
  const char* prompt[3];
  const char* addTip;
  const char* removeTip;
};

void PrintTo(const MetadataLanguageRow& row, std::ostream* out)
{
  *out << row.language;
}

class TvsQMetadataEditorLanguageTest : public TvsQMetadataEditorDialogTest,
                                       public ::testing::WithParamInterface<MetadataLanguageRow>
{
protected:
  Testing::SpokenLanguage mSpoken;
};

TEST_P(TvsQMetadataEditorLanguageTest, ReadsInTheLanguageAndKeepsTheDefinitionsNames)
{
  const MetadataLanguageRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(
      mSpoken.speak(QStringLiteral(TVS_TRANSLATIONS_DIR), QString::fromUtf8(row.language), {"TvsEditionToolsCommon"}));
  auto dialog = openDialog(&mAction);
  EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("mOkButton"))->text(), QString::fromUtf8(row.ok));
  EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("mCancelButton"))->text(), QString::fromUtf8(row.cancel));
  QStringList titles;
  for (TvsQMetadataWidget* widget : dialog->findChildren<TvsQMetadataWidget*>())
    titles.append(widget->findChild<QLabel*>(QStringLiteral("mCategoryLabel"))->text());
  EXPECT_EQ(titles, (QStringList{QString::fromUtf8(row.categories[0]), QString::fromUtf8(row.categories[1]),
                                 QString::fromUtf8(row.categories[2])}));
  // Whole on the screen of the test platform: every title, entry and button shows its text
  // uncut, the dialog within the screen, and the buttons' tips in the language.
  QCoreApplication::processEvents();
  const QRect screen = dialog->screen()->availableGeometry();
  EXPECT_LE(dialog->frameGeometry().width(), std::min(screen.width(), 1024));
  EXPECT_LE(dialog->frameGeometry().height(), std::min(screen.height(), 768));
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(dialog.get()))
      continue;
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
    EXPECT_FALSE(label->text().contains(QChar(0x2026)));
  }
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->isVisibleTo(dialog.get()) && !button->text().isEmpty()) {
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
  for (TvsQMetadataWidget* widget : dialog->findChildren<TvsQMetadataWidget*>()) {
    EXPECT_EQ(widget->findChild<QPushButton*>(QStringLiteral("mAddButton"))->toolTip(), QString::fromUtf8(row.addTip));
    for (TvsQCheckableItem* entry : widget->findChildren<TvsQCheckableItem*>())
      EXPECT_EQ(entry->findChild<QPushButton*>(QStringLiteral("mDeleteButton"))->toolTip(),
                QString::fromUtf8(row.removeTip));
  }

  const QString levelTitle = QString::fromUtf8(row.categories[1]);
  QStringList shownLevels;
  for (TvsQCheckableItem* entry : entries(*dialog, levelTitle))
    shownLevels.append(entry->findChild<QLabel*>(QStringLiteral("mItemLabel"))->text());
  EXPECT_EQ(shownLevels, (QStringList{QString::fromUtf8(row.levels[0]), QString::fromUtf8(row.levels[1]),
                                      QString::fromUtf8(row.levels[2]), QString::fromUtf8(row.levels[3])}));

  // Ticked by the words the author reads.
  const auto tickShown = [&dialog](const QString& title, const QString& shown) {
    for (TvsQCheckableItem* entry : entries(*dialog, title)) {
      auto* label = entry->findChild<QLabel*>(QStringLiteral("mItemLabel"));
      if (label->text() == shown) {
        QTest::mouseClick(label, Qt::LeftButton);
        return;
      }
    }
    ADD_FAILURE() << "no entry shows " << shown.toStdString();
  };
  tickShown(levelTitle, QString::fromUtf8(row.levels[3]));
  EXPECT_EQ(names(*dialog, levelTitle, true), QStringList{"Advanced"});
  tickShown(QString::fromUtf8(row.categories[0]), QString::fromUtf8(row.french));
  EXPECT_EQ(names(*dialog, QString::fromUtf8(row.categories[0]), true), (QStringList{"French", "English", "Greek"}));

  QString prompt[3];
  ModalAnswer typed(
      [&prompt](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        prompt[0] = input->windowTitle();
        prompt[1] = input->labelText();
        prompt[2] = input->findChild<QLineEdit*>()->placeholderText();
        QTest::keyClicks(input->findChild<QLineEdit*>(), QStringLiteral("Physics"));
        Testing::clickStandardButton(modal, QDialogButtonBox::Ok);
      },
      "QInputDialog");
  QTest::mouseClick(
      category(*dialog, QString::fromUtf8(row.categories[2]))->findChild<QPushButton*>(QStringLiteral("mAddButton")),
      Qt::LeftButton);
  ASSERT_TRUE(typed.shown());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(prompt[i], QString::fromUtf8(row.prompt[i])) << i;
  press(*dialog, "mOkButton");

  EXPECT_EQ(mAction.getEducationalLevel(), QStringLiteral("Advanced"));
  EXPECT_EQ(mAction.getLanguages(), (QStringList{"French", "English", "Greek"}));
  EXPECT_EQ(mAction.getTypeOfContent(), QStringList{"Math"});
  const QJsonObject written = userObject();
  EXPECT_EQ(written.keys(), (QStringList{cLevel, cLanguage, cType}));
  EXPECT_EQ(written.value(cLevel).toVariant().toStringList(),
            (QStringList{"Basic", "Elementary", "Mid-level", "Advanced"}));
  EXPECT_EQ(written.value(cLanguage).toVariant().toStringList(),
            (QStringList{"French", "English", "Spanish", "Greek", "Italian"}));
  EXPECT_EQ(written.value(cType).toVariant().toStringList(), (QStringList{"Math", "Physics"}));
  EXPECT_TRUE(mReports.take().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TvsQMetadataEditorLanguageTest,
    ::testing::Values(MetadataLanguageRow{"English",
                                          "Ok",
                                          "Cancel",
                                          {"Language", "Educational Level", "Type of Content"},
                                          {"Basic", "Elementary", "Mid-level", "Advanced"},
                                          "French",
                                          {"Metadata settings", "Name", "Enter name"},
                                          "Add a value",
                                          "Remove this value"},
                      MetadataLanguageRow{"French",
                                          "OK",
                                          "Annuler",
                                          {"Langue", "Niveau scolaire", "Type de contenu"},
                                          {"Débutant", "Élémentaire", "Intermédiaire", "Avancé"},
                                          "Français",
                                          {"Paramètres des métadonnées", "Nom", "Saisir le nom"},
                                          "Ajouter une valeur",
                                          "Retirer cette valeur"},
                      MetadataLanguageRow{"Spanish",
                                          "Aceptar",
                                          "Cancelar",
                                          {"Idioma", "Nivel educativo", "Tipo de contenido"},
                                          {"Básico", "Elemental", "Intermedio", "Avanzado"},
                                          "Francés",
                                          {"Configuración de los metadatos", "Nombre", "Introduzca el nombre"},
                                          "Añadir un valor",
                                          "Quitar este valor"},
                      MetadataLanguageRow{"Italian",
                                          "OK",
                                          "Annulla",
                                          {"Lingua", "Livello scolastico", "Tipo di contenuto"},
                                          {"Base", "Elementare", "Intermedio", "Avanzato"},
                                          "Francese",
                                          {"Impostazioni dei metadati", "Nome", "Inserire il nome"},
                                          "Aggiungi un valore",
                                          "Rimuovi questo valore"},
                      MetadataLanguageRow{"Greek",
                                          "Εντάξει",
                                          "Άκυρο",
                                          {"Γλώσσα", "Εκπαιδευτικό επίπεδο", "Είδος περιεχομένου"},
                                          {"Βασικό", "Στοιχειώδες", "Μέσο", "Προχωρημένο"},
                                          "Γαλλικά",
                                          {"Ρυθμίσεις μεταδεδομένων", "Όνομα", "Εισαγάγετε όνομα"},
                                          "Προσθήκη τιμής",
                                          "Αφαίρεση αυτής της τιμής"}),
    [](const ::testing::TestParamInfo<MetadataLanguageRow>& info) { return std::string(info.param.language); });

} // namespace
