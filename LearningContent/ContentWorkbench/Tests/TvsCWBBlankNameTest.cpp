// An author names the sample's activity with nothing, or with blanks alone, and saves it against
// the content server program: the server keeps the name as typed, every other field of the
// activity as it was, and wherever the program names the activity it reads "(no name)" instead
// of a blank. A name of characters outside the basic plane is kept whole as well.

#include "TvsCWBServerProgramSession.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTabWidget>

using namespace Talvessa;
using Talvessa::Testing::waitUntil;

// Named, for the test programs are built as one unit with the other tests of the folder.
namespace TvsCWBBlankNameTests {

class TvsCWBBlankNameTest : public Talvessa::Testing::TvsCWBServerProgramTest
{
protected:
  TvsCWBBlankNameTest()
    : TvsCWBServerProgramTest(QStringLiteral("author"), QStringLiteral("blank-name-pa55"))
  {
  }

  // The activity as the server keeps it in its data folder.
  QJsonObject storedActivity() const
  {
    QFile file(mData.filePath(QStringLiteral("la/%1.json").arg(Talvessa::Testing::sampleActionId())));
    if (!file.open(QIODevice::ReadOnly))
      return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
  }

  // The title of the tab that shows `editor`, unsaved mark and all.
  QString tabTitle(QWidget* editor) const
  {
    auto* tabs = mWidget->findChild<QTabWidget*>();
    const int index = tabs == nullptr ? -1 : tabs->indexOf(editor);
    return index < 0 ? QString() : tabs->tabBar()->tabData(index).toString();
  }
};

TEST_F(TvsCWBBlankNameTest, ANameOfNothingOrBlanksIsKeptAndReadsNoName)
{
  const QString cases[] = {QString(), QStringLiteral("   "), QStringLiteral("\u00a0 \u3000")};
  QWidget* editor = openTheActivity();
  ASSERT_NE(editor, nullptr);
  const QJsonObject before = storedActivity();
  ASSERT_FALSE(before.isEmpty());
  TvsQEditableLabelWidget* name = label(editor, "mNameWidget");
  for (const QString& typed : cases) {
    SCOPED_TRACE(QJsonDocument(QJsonObject{{QStringLiteral("name"), typed}}).toJson().constData());
    type(name, typed);
    EXPECT_EQ(name->findChild<QLabel*>(QStringLiteral("mLabel"))->text(), QStringLiteral("(no name)"));
    EXPECT_TRUE(waitUntil([&] { return tabTitle(editor) == QStringLiteral("(no name) (Learning activity) *"); }))
        << tabTitle(editor).toStdString();
    EXPECT_EQ(save(editor), QStringLiteral("SUCCESS: (no name) has been successfully saved on server"));
    EXPECT_EQ(storedActivity().value(QStringLiteral("name")).toString(), typed);
    QJsonObject expected = before;
    expected.insert(QStringLiteral("name"), typed);
    EXPECT_EQ(storedActivity(), expected);
    EXPECT_TRUE(waitUntil([&] { return tabTitle(editor) == QStringLiteral("(no name) (Learning activity)"); }))
        << tabTitle(editor).toStdString();
    // Named again between the cases, so that each blank name is a change of its own.
    type(name, QStringLiteral("Fold paper strips"));
    EXPECT_EQ(save(editor), QStringLiteral("SUCCESS: Fold paper strips has been successfully saved on server"));
  }
  EXPECT_EQ(storedActivity(), before);
}

// A name of accented letters and characters outside the basic plane (an emoji, a CJK
// extension letter) reaches the server, the header and the notice whole.
TEST_F(TvsCWBBlankNameTest, ANameWithAccentsAndEmojiIsStoredAsTyped)
{
  QWidget* editor = openTheActivity();
  ASSERT_NE(editor, nullptr);
  const QJsonObject before = storedActivity();
  ASSERT_FALSE(before.isEmpty());
  const QString typed = QString::fromUtf8("Pli\xC3\xA9 \xF0\x9F\x93\x84 \xF0\xA0\x80\x8B fin");
  TvsQEditableLabelWidget* name = label(editor, "mNameWidget");
  type(name, typed);
  EXPECT_EQ(name->findChild<QLabel*>(QStringLiteral("mLabel"))->text(), typed);
  EXPECT_EQ(save(editor), QStringLiteral("SUCCESS: %1 has been successfully saved on server").arg(typed));
  QJsonObject expected = before;
  expected.insert(QStringLiteral("name"), typed);
  EXPECT_EQ(storedActivity(), expected);
}

} // namespace TvsCWBBlankNameTests
