// The metadata of an activity, as the author edits it through the editor's metadata button: the
// server's values show ticked, OK on values left alone changes nothing, and what the author ticks
// is saved to the server and reads back there as ticked, whatever its text.

#include "LearningActionEditor/TvsQLearningActionEditorWidget.h"
#include "TvsActionEditorTesting.h"

#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "EditionToolsCommon/TvsQCheckableItem.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"
#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>

using namespace Talvessa;

// Compiled together with the other tests of the program: its names stay its own.
namespace TvsLaMetadata {

using Talvessa::Testing::ModalAnswer;
using Talvessa::Testing::waitUntil;

const QString cAction(24, QLatin1Char('b'));
const QString cLanguage = QStringLiteral("Language");
const QString cLevel = QStringLiteral("Educational Level");
const QString cType = QStringLiteral("Type of Content");

TvsQMetadataWidget* category(QWidget* dialog, const QString& name)
{
  for (TvsQMetadataWidget* widget : dialog->findChildren<TvsQMetadataWidget*>())
    if (widget->findChild<QLabel*>(QStringLiteral("mCategoryLabel"))->text() == name)
      return widget;
  return nullptr;
}

QList<TvsQCheckableItem*> entries(QWidget* dialog, const QString& name)
{
  QList<TvsQCheckableItem*> found;
  if (TvsQMetadataWidget* widget = category(dialog, name)) {
    auto* list = widget->findChild<QListWidget*>(QStringLiteral("mMetadataListWidget"));
    for (int i = 0; i < list->count(); ++i)
      found.append(qobject_cast<TvsQCheckableItem*>(list->itemWidget(list->item(i))));
  }
  return found;
}

QStringList ticked(QWidget* dialog, const QString& name)
{
  QStringList names;
  for (TvsQCheckableItem* entry : entries(dialog, name))
    if (entry->isChecked())
      names.append(entry->getName());
  return names;
}

void tick(QWidget* dialog, const QString& name, const QString& value)
{
  for (TvsQCheckableItem* entry : entries(dialog, name))
    if (entry->getName() == value) {
      QTest::mouseClick(entry->findChild<QLabel*>(QStringLiteral("mItemLabel")), Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no entry " << value.toStdString() << " in " << name.toStdString();
}

void press(QWidget* dialog, const char* button)
{
  QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
}

class TvsQLearningActionEditorMetadataTest : public Testing::ActionEditorTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mAppData.isValid());
    mPreviousAppData = qgetenv("APPDATA");
    qputenv("APPDATA", QFile::encodeName(mAppData.path()));
    ActionEditorTest::SetUp();
  }

  void TearDown() override
  {
    ActionEditorTest::TearDown();
    qputenv("APPDATA", mPreviousAppData);
  }

  // The activity "Fractions" on the server with these metadata values, as stored (any JSON).
  QJsonObject putAction(const QJsonValue& languages, const QJsonValue& level, const QJsonValue& types)
  {
    TvsQLearningAction stored;
    stored.initialize(cAction);
    stored.setName(QStringLiteral("Fractions"));
    QJsonObject data = stored.getData();
    data.insert(QStringLiteral("language"), languages);
    data.insert(QStringLiteral("educationlevel"), level);
    data.insert(QStringLiteral("typecontent"), types);
    mServer.setElement(TvsTestContentServer::LearningActions, data);
    return mServer.element(TvsTestContentServer::LearningActions, cAction);
  }

  void openAndWait()
  {
    mEditor->initialize(cAction);
    ASSERT_TRUE(waitUntil([&]() { return shown() != nullptr && shown()->getIdentifier() == cAction; }));
  }

  // The metadata dialog opened from the editor's button and answered by `author`, which ends it.
  void editMetadata(const std::function<void(QWidget*)>& author)
  {
    ModalAnswer answer(author, "Talvessa::TvsQMetadataEditorDialog");
    QTest::mouseClick(mEditor->findChild<QPushButton*>(QStringLiteral("mMetadataButton")), Qt::LeftButton);
    ASSERT_TRUE(answer.shown());
  }

  void saveAndWait()
  {
    mNotices->clear();
    QTest::mouseClick(mEditor->findChild<QPushButton*>(QStringLiteral("mSaveButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&]() { return !mNotices->isEmpty(); }));
    EXPECT_TRUE(mNotices->last().at(0).toString().startsWith(QStringLiteral("SUCCESS: ")))
        << mNotices->last().at(0).toString().toStdString();
  }

  // The activity as a data model of its own reads it from the server.
  QJsonObject readBack()
  {
    TvsQLearningContentDataModel other(&mHandler, &mBuilder);
    QSignalSpy arrived(&other, &TvsQLearningContentDataModel::learningActionUpdated);
    other.request<TvsQLearningAction>(cAction, false);
    EXPECT_TRUE(waitUntil([&]() { return arrived.count() == 1; }));
    TvsQLearningAction* read = other.getStore<TvsQLearningAction>()->getLocalCopy(cAction);
    return read != nullptr ? read->getData() : QJsonObject();
  }

  QTemporaryDir mAppData;
  QByteArray mPreviousAppData;
};

// The keys whose values differ between two copies of an element (short to read where the values
// are long).
QStringList differentKeys(const QJsonObject& one, const QJsonObject& other)
{
  QStringList keys;
  for (auto it = one.constBegin(); it != one.constEnd(); ++it)
    if (other.value(it.key()) != it.value())
      keys.append(it.key());
  for (auto it = other.constBegin(); it != other.constEnd(); ++it)
    if (!one.contains(it.key()))
      keys.append(it.key());
  return keys;
}

// Texts of metadata values another author's lists may hold.
const QString cQuotes = QStringLiteral("The \"half\" and the 'quarter'");
const QString cBackslashes = QStringLiteral("C:\\lessons\\ \\n \\u0041");
const QString cNonLatin = QString::fromUtf8("Ελληνικά · 分数 · Дроби · كسور");
const QString cLong = QString(3000, QLatin1Char('x')) + QStringLiteral(" end");

// OK on metadata the author left alone keeps the activity as the server holds it: no unsaved
// change, nothing reordered, no value dropped or made up, whatever the server's copy holds.
// The values came back in the lists' order (a change to save), a value held twice came back
// once, and values the element's readers cannot read (a language given as one text, a level
// given as a number) were overwritten with empty ones.
TEST_F(TvsQLearningActionEditorMetadataTest, OkOnMetadataLeftAloneChangesNothing)
{
  const struct
  {
    const char* name;
    QJsonValue languages;
    QJsonValue level;
    QJsonValue types;
    QStringList tickedLanguages;
  } rows[] = {
      {"InTheListsOrder", QJsonArray{"English", "Greek"}, "Basic", QJsonArray{"Math"}, {"English", "Greek"}},
      {"InAnotherOrder", QJsonArray{"Greek", "French"}, "Advanced", QJsonArray{"Math"}, {"French", "Greek"}},
      {"NotInTheLists",
       QJsonArray{cQuotes, "English", cBackslashes, cNonLatin, cLong, ""},
       cNonLatin,
       QJsonArray{cLong, "Math"},
       {"English"}},
      {"HeldTwice", QJsonArray{"English", "English"}, "", QJsonArray{"Math", "Math"}, {"English"}},
      {"NothingAtAll", QJsonArray{}, "", QJsonArray{}, {}},
      {"NotAsTheReadersExpect", "English", 3, QJsonArray{1, "Math", QJsonValue::Null}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QJsonObject stored = putAction(row.languages, row.level, row.types);
    ASSERT_NO_FATAL_FAILURE(openAndWait());
    ASSERT_FALSE(mEditor->hasUnsavedChanges());
    QStringList shownTicks;
    ASSERT_NO_FATAL_FAILURE(editMetadata([&shownTicks](QWidget* dialog) {
      shownTicks = ticked(dialog, cLanguage);
      press(dialog, "mOkButton");
    }));
    EXPECT_EQ(shownTicks, row.tickedLanguages);
    EXPECT_FALSE(mEditor->hasUnsavedChanges());
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(differentKeys(shown()->getData(), stored).join(", ").toStdString(), "");
    mNames.reset();
    mNotices.reset();
    mEditor.reset();
    makeEditor();
  }
}

// Every value of the built-in lists, ticked through the dialog, goes to the server and comes
// back ticked: all the languages and types of content at once, and each educational level in
// turn (one at a time), an empty level last when the author unticks it.
TEST_F(TvsQLearningActionEditorMetadataTest, EveryBuiltInValueIsSavedAndReadBack)
{
  putAction(QJsonArray{}, "", QJsonArray{});
  ASSERT_NO_FATAL_FAILURE(openAndWait());
  const QStringList languages{"French", "English", "Spanish", "Greek", "Italian"};
  const QStringList levels{"Basic", "Elementary", "Mid-level", "Advanced", ""};
  QString previous;
  for (const QString& level : levels) {
    SCOPED_TRACE(level.isEmpty() ? std::string("no level") : level.toStdString());
    ASSERT_NO_FATAL_FAILURE(editMetadata([&](QWidget* dialog) {
      if (previous.isEmpty()) {
        for (const QString& language : languages)
          tick(dialog, cLanguage, language);
        tick(dialog, cType, QStringLiteral("Math"));
      }
      tick(dialog, cLevel, level.isEmpty() ? previous : level);
      press(dialog, "mOkButton");
    }));
    previous = level;
    ASSERT_NO_FATAL_FAILURE(saveAndWait());
    const QJsonObject read = readBack();
    EXPECT_EQ(read.value(QStringLiteral("language")).toVariant().toStringList(), languages);
    EXPECT_EQ(read.value(QStringLiteral("educationlevel")).toString(), level);
    EXPECT_EQ(read.value(QStringLiteral("typecontent")).toVariant().toStringList(), QStringList{"Math"});
    ASSERT_NO_FATAL_FAILURE(editMetadata([&](QWidget* dialog) {
      EXPECT_EQ(ticked(dialog, cLanguage), languages);
      EXPECT_EQ(ticked(dialog, cLevel), level.isEmpty() ? QStringList() : QStringList{level});
      EXPECT_EQ(ticked(dialog, cType), QStringList{"Math"});
      press(dialog, "mCancelButton");
    }));
  }
}

struct TickedText
{
  const char* name;
  QString text;
};

class TvsQLearningActionEditorMetadataTextTest : public TvsQLearningActionEditorMetadataTest,
                                                 public ::testing::WithParamInterface<TickedText>
{
};

// The author ticks values beside the server's own (a text the lists do not offer) and adds one
// of that text to the types of content: the save sends exactly the ticked values, the server
// keeps them, a data model of its own reads them back, and the next dialog shows them ticked.
TEST_P(TvsQLearningActionEditorMetadataTextTest, TickedValuesAreSavedAndReadBack)
{
  const QString text = GetParam().text;
  putAction(QJsonArray{"English", text}, text, QJsonArray{"Math"});
  ASSERT_NO_FATAL_FAILURE(openAndWait());
  ASSERT_NO_FATAL_FAILURE(editMetadata([&text](QWidget* dialog) {
    tick(dialog, cLanguage, QStringLiteral("French"));
    tick(dialog, cLevel, QStringLiteral("Elementary"));
    ModalAnswer typed(
        [&text](QWidget* modal) {
          auto* input = qobject_cast<QInputDialog*>(modal);
          ASSERT_NE(input, nullptr);
          input->setTextValue(text);
          Talvessa::Testing::clickStandardButton(modal, QDialogButtonBox::Ok);
        },
        "QInputDialog");
    QTest::mouseClick(category(dialog, cType)->findChild<QPushButton*>(QStringLiteral("mAddButton")), Qt::LeftButton);
    EXPECT_TRUE(typed.shown());
    tick(dialog, cType, text);
    tick(dialog, cType, QStringLiteral("Math"));
    press(dialog, "mOkButton");
  }));
  EXPECT_TRUE(mEditor->hasUnsavedChanges());
  ASSERT_NO_FATAL_FAILURE(saveAndWait());

  const QStringList languages{QStringLiteral("French"), QStringLiteral("English"), text};
  const QStringList types{text};
  const QJsonObject stored = mServer.element(TvsTestContentServer::LearningActions, cAction);
  EXPECT_EQ(stored.value(QStringLiteral("language")).toVariant().toStringList(), languages);
  EXPECT_EQ(stored.value(QStringLiteral("educationlevel")).toString(), QStringLiteral("Elementary"));
  EXPECT_EQ(stored.value(QStringLiteral("typecontent")).toVariant().toStringList(), types);
  const QJsonObject read = readBack();
  EXPECT_EQ(differentKeys(read, stored).join(", ").toStdString(), "");

  ASSERT_NO_FATAL_FAILURE(editMetadata([&](QWidget* dialog) {
    EXPECT_EQ(ticked(dialog, cLanguage), (QStringList{"French", "English"}));
    EXPECT_EQ(ticked(dialog, cLevel), QStringList{"Elementary"});
    EXPECT_EQ(ticked(dialog, cType), types);
    press(dialog, "mCancelButton");
  }));
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
}

INSTANTIATE_TEST_SUITE_P(Texts, TvsQLearningActionEditorMetadataTextTest,
                         ::testing::Values(TickedText{"Quotes", cQuotes}, TickedText{"Backslashes", cBackslashes},
                                           TickedText{"NonLatin", cNonLatin}, TickedText{"VeryLong", cLong}),
                         [](const ::testing::TestParamInfo<TickedText>& info) { return std::string(info.param.name); });

} // namespace TvsLaMetadata

namespace TvsLaMetadataAgain {

using TvsLaMetadata::cLanguage;
using TvsLaMetadata::press;
using TvsLaMetadata::tick;
using TvsLaMetadata::TvsQLearningActionEditorMetadataTest;

// A language the server's copy lists first, unticked in one metadata edit and ticked again in
// the next: the activity holds its languages as stored, with nothing to save.
TEST_F(TvsQLearningActionEditorMetadataTest, ALanguageUntickedAndTickedAgainLeavesTheListAsStored)
{
  for (const char* language : {"Greek", "English"}) {
    SCOPED_TRACE(language);
    const QJsonObject stored = putAction(QJsonArray{"Greek", "English"}, "Basic", QJsonArray{"Math"});
    ASSERT_NO_FATAL_FAILURE(openAndWait());
    for (int time = 0; time < 2; ++time)
      ASSERT_NO_FATAL_FAILURE(editMetadata([language](QWidget* dialog) {
        tick(dialog, cLanguage, QLatin1String(language));
        press(dialog, "mOkButton");
      }));
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getData().value(QStringLiteral("language")), stored.value(QStringLiteral("language")))
        << QJsonDocument(shown()->getData().value(QStringLiteral("language")).toArray()).toJson().toStdString();
    EXPECT_FALSE(mEditor->hasUnsavedChanges());
    mNames.reset();
    mNotices.reset();
    mEditor.reset();
    makeEditor();
  }
}

} // namespace TvsLaMetadataAgain
