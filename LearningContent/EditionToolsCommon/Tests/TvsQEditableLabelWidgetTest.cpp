#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsViewFitting.h"

#include "TvsWidgetDriving.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace Talvessa;

namespace {

struct LabelRow
{
  const char* name;
  int maxLength;
  const char* text;
  const char* shown;
};

// However the label shows a text, its edit opens on the whole text and gives it back whole.
void expectTheEditGivesTheWholeText(TvsQEditableLabelWidget* editable, const QString& text)
{
  QSignalSpy changed(editable, &TvsQEditableLabelWidget::labelChanged);
  QTest::mouseClick(editable->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
  auto* field = editable->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
  EXPECT_EQ(field->text(), text);
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].toString(), text);
}

class TvsQEditableLabelWidgetTest : public ::testing::TestWithParam<LabelRow>
{
protected:
  void SetUp() override
  {
    mWidget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mWidget));
  }

  QLabel* label() { return mWidget.findChild<QLabel*>(QStringLiteral("mLabel")); }
  QLineEdit* lineEdit() { return mWidget.findChild<QLineEdit*>(QStringLiteral("mLineEdit")); }
  QPushButton* button(const char* name) { return mWidget.findChild<QPushButton*>(QString::fromLatin1(name)); }

  TvsQEditableLabelWidget mWidget{nullptr};
};

TEST_P(TvsQEditableLabelWidgetTest, ShortensTheDisplayOnlyAndEmitsTheFullText)
{
  const LabelRow& row = GetParam();
  const QString text = QString::fromUtf8(row.text);
  mWidget.setMaxLength(row.maxLength);
  mWidget.setEmptyText(QStringLiteral("No name"));
  mWidget.setLabel(text);
  EXPECT_EQ(label()->text(), QString::fromUtf8(row.shown));
  // A shortened text reads whole in the label's tooltip; a whole one (or the placeholder) has
  // none.
  const bool shortened = !text.isEmpty() && label()->text() != text;
  EXPECT_EQ(label()->toolTip(), shortened ? text : QString());

  // Editing starts from the full text, not the shortened display.
  QTest::mouseClick(button("mEditButton"), Qt::LeftButton);
  ASSERT_TRUE(lineEdit()->isVisible());
  EXPECT_FALSE(label()->isVisible());
  EXPECT_EQ(lineEdit()->text(), text);
  QSignalSpy changed(&mWidget, &TvsQEditableLabelWidget::labelChanged);
  QTest::keyClicks(lineEdit(), QStringLiteral("!"));
  QTest::mouseClick(button("mOkButton"), Qt::LeftButton);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].toString(), text + QStringLiteral("!"));
  EXPECT_EQ(label()->toolTip(), label()->text() != changed[0][0].toString() ? changed[0][0].toString() : QString());
  EXPECT_TRUE(label()->isVisible());
  EXPECT_FALSE(lineEdit()->isVisible());
  EXPECT_TRUE(button("mEditButton")->isVisible());
  EXPECT_FALSE(button("mOkButton")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Limits, TvsQEditableLabelWidgetTest,
                         ::testing::Values(LabelRow{"NoLimit", -1, "A rather long scenario name",
                                                    "A rather long scenario name"},
                                           LabelRow{"NegativeMeansNoLimit", -5, "A rather long scenario name",
                                                    "A rather long scenario name"},
                                           LabelRow{"LimitEight", 8, "0123456789", "01234..."},
                                           LabelRow{"TwoActsAsThree", 2, "0123456789", "..."},
                                           LabelRow{"ExactlyAtTheLimit", 10, "0123456789", "0123456789"},
                                           LabelRow{"CountsCharactersNotBytes", 6, "éèàùçô", "éèàùçô"},
                                           LabelRow{"CutsBeforeAnEmojiRatherThanInsideIt", 8,
                                                    "0123\xF0\x9F\x98\x80"
                                                    "56789",
                                                    "0123..."},
                                           LabelRow{"CutsBeforeALetterRatherThanBeforeItsAccent", 8,
                                                    "abcde\xCC\x81"
                                                    "fghij",
                                                    "abcd..."},
                                           LabelRow{"EmptyShowsThePlaceholder", 8, "", "No name"}),
                         [](const ::testing::TestParamInfo<LabelRow>& info) { return std::string(info.param.name); });

TEST_F(TvsQEditableLabelWidgetTest, SettingTheLabelOutsideAnEditShowsItWithoutASignal)
{
  QSignalSpy changed(&mWidget, &TvsQEditableLabelWidget::labelChanged);
  mWidget.setLabel(QStringLiteral("First"));
  mWidget.setLabel(QStringLiteral("Second"));
  EXPECT_EQ(label()->text(), QStringLiteral("Second"));
  EXPECT_TRUE(label()->isVisible());
  EXPECT_FALSE(lineEdit()->isVisible());
  EXPECT_EQ(changed.size(), 0);
  mWidget.setEditButtonTooltip(QStringLiteral("Edit the name"));
  EXPECT_EQ(button("mEditButton")->toolTip(), QStringLiteral("Edit the name"));
}

// The author empties the text: the owner is given an empty text, never the placeholder shown for
// it, and the next edit starts from an empty field (the placeholder typed in as a name would be
// a name the author never gave). A label that starts empty gives back what the author types.
TEST_F(TvsQEditableLabelWidgetTest, AnEmptiedTextShowsThePlaceholderAndGivesAnEmptyText)
{
  struct Row
  {
    const char* name;
    const char* before;
    const char* typed;
    bool enter;
  };
  const Row rows[] = {
      {"cleared, OK", "Fractions", "", false},
      {"cleared, Enter", "Fractions", "", true},
      {"empty left empty", "", "", false},
      {"empty given a name", "", "Sums", false},
  };
  mWidget.setEmptyText(QStringLiteral("No name"));
  mWidget.setMaxLength(12);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mWidget.setLabel(QString::fromLatin1(row.before));
    QTest::mouseClick(button("mEditButton"), Qt::LeftButton);
    ASSERT_TRUE(lineEdit()->isVisible());
    EXPECT_EQ(lineEdit()->text(), QString::fromLatin1(row.before));
    lineEdit()->selectAll();
    QTest::keyClick(lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(lineEdit(), QString::fromLatin1(row.typed));
    QSignalSpy changed(&mWidget, &TvsQEditableLabelWidget::labelChanged);
    if (row.enter)
      QTest::keyClick(lineEdit(), Qt::Key_Return);
    else
      QTest::mouseClick(button("mOkButton"), Qt::LeftButton);
    ASSERT_EQ(changed.size(), 1);
    const QString typed = QString::fromLatin1(row.typed);
    EXPECT_TRUE(changed[0][0].toString() == typed) << changed[0][0].toString().toStdString();
    EXPECT_EQ(label()->text(), typed.isEmpty() ? QStringLiteral("No name") : typed);
    EXPECT_EQ(label()->toolTip(), QString());
    QTest::mouseClick(button("mEditButton"), Qt::LeftButton);
    EXPECT_EQ(lineEdit()->text(), typed);
    mWidget.cancelEdit();
  }
}

// The text changes elsewhere (a rename in another editor, the element read again) while the
// author types in the open edit: the edit stays open with what was typed, and no signal comes.
// How the author ends it decides: OK, Enter or the owner's confirmation take the typed text;
// Escape, or the owner's cancel, show the text that came meanwhile.
TEST_F(TvsQEditableLabelWidgetTest, AnUpdateDuringAnEditKeepsWhatTheAuthorTyped)
{
  enum class End
  {
    Ok,
    Enter,
    Confirm,
    Escape,
    Cancel
  };
  struct Row
  {
    const char* name;
    End end;
    bool typedKept;
  };
  const Row rows[] = {
      {"OK", End::Ok, true},          {"Enter", End::Enter, true},           {"owner confirms", End::Confirm, true},
      {"Escape", End::Escape, false}, {"owner cancels", End::Cancel, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mWidget.setLabel(QStringLiteral("Fractions"));
    QSignalSpy changed(&mWidget, &TvsQEditableLabelWidget::labelChanged);
    QTest::mouseClick(button("mEditButton"), Qt::LeftButton);
    QTest::keyClicks(lineEdit(), QStringLiteral(" for beginners"));
    mWidget.setLabel(QStringLiteral("Sums"));
    EXPECT_TRUE(lineEdit()->isVisible());
    EXPECT_TRUE(lineEdit()->hasFocus());
    EXPECT_TRUE(button("mOkButton")->isVisible());
    EXPECT_EQ(lineEdit()->text(), QStringLiteral("Fractions for beginners"));
    EXPECT_EQ(changed.size(), 0);
    // The author goes on typing where the edit was.
    QTest::keyClicks(lineEdit(), QStringLiteral("!"));
    switch (row.end) {
    case End::Ok:
      QTest::mouseClick(button("mOkButton"), Qt::LeftButton);
      break;
    case End::Enter:
      QTest::keyClick(lineEdit(), Qt::Key_Return);
      break;
    case End::Confirm:
      mWidget.confirmEdit();
      break;
    case End::Escape:
      QTest::keyClick(lineEdit(), Qt::Key_Escape);
      break;
    case End::Cancel:
      mWidget.cancelEdit();
      break;
    }
    const QString typed = QStringLiteral("Fractions for beginners!");
    EXPECT_EQ(label()->text(), row.typedKept ? typed : QStringLiteral("Sums"));
    EXPECT_TRUE(label()->isVisible());
    EXPECT_FALSE(lineEdit()->isVisible());
    ASSERT_EQ(changed.size(), row.typedKept ? 1 : 0);
    if (row.typedKept) {
      EXPECT_EQ(changed[0][0].toString(), typed);
    }
    // A new edit starts from the text shown.
    QTest::mouseClick(button("mEditButton"), Qt::LeftButton);
    EXPECT_EQ(lineEdit()->text(), label()->text());
    mWidget.cancelEdit();
  }
}

// What the owner's confirmation of an edit does, as the author left the label: it ends an open
// edit as OK does (also while the owner is out of sight, a tab in the background); an edit
// holding the label's own text just closes, and a label not in edit is left as it is.
TEST_F(TvsQEditableLabelWidgetTest, ConfirmingEndsAnOpenEditAsOkDoes)
{
  struct Row
  {
    const char* name;
    bool editing;
    const char* typed;
    bool hidden;
    bool emitted;
  };
  const Row rows[] = {
      {"typed text", true, "Typed", false, true},
      {"typed text, out of sight", true, "Typed", true, true},
      {"the label's own text", true, "", false, false},
      {"no edit open", false, "", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mWidget.show();
    mWidget.setLabel(QStringLiteral("Fractions"));
    if (row.editing) {
      QTest::mouseClick(button("mEditButton"), Qt::LeftButton);
      QTest::keyClicks(lineEdit(), QString::fromLatin1(row.typed));
    }
    if (row.hidden)
      mWidget.hide();
    QSignalSpy changed(&mWidget, &TvsQEditableLabelWidget::labelChanged);
    mWidget.confirmEdit();
    const QString expected = QStringLiteral("Fractions") + QString::fromLatin1(row.typed);
    ASSERT_EQ(changed.size(), row.emitted ? 1 : 0);
    if (row.emitted) {
      EXPECT_EQ(changed[0][0].toString(), expected);
    }
    mWidget.show();
    EXPECT_EQ(label()->text(), expected);
    EXPECT_TRUE(label()->isVisible());
    EXPECT_FALSE(lineEdit()->isVisible());
    EXPECT_FALSE(button("mOkButton")->isVisible());
  }
}

// An edit ended at once, by Enter or OK, gives back the text the label held, whatever it is:
// quotes, backslashes, letters of any script, line breaks and tabs of a text written elsewhere, and
// a description longer than a line edit's default limit of 32767 characters, which the field cut
// short, so that Enter on a text left alone shortened the stored one.
TEST_F(TvsQEditableLabelWidgetTest, AnEditEndedAtOnceGivesBackTheTextAsItWas)
{
  const QString texts[] = {
      QStringLiteral("The \"half\" and the 'quarter'"),
      QStringLiteral("C:\\lessons\\ \\n \\u0041"),
      QString::fromUtf8(
          "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u00b7 \u5206\u6570 \u00b7 \u0643\u0633\u0648\u0631"),
      QStringLiteral("Two lines\nand a\ttab"),
      QString(40000, QLatin1Char('x')) + QStringLiteral(" end"),
  };
  for (const QString& text : texts) {
    for (const bool enter : {true, false}) {
      SCOPED_TRACE(text.left(40).toStdString() + (enter ? " / Enter" : " / OK"));
      mWidget.setLabel(text);
      QTest::mouseClick(button("mEditButton"), Qt::LeftButton);
      ASSERT_TRUE(lineEdit()->isVisible());
      QSignalSpy changed(&mWidget, &TvsQEditableLabelWidget::labelChanged);
      if (enter)
        QTest::keyClick(lineEdit(), Qt::Key_Return);
      else
        QTest::mouseClick(button("mOkButton"), Qt::LeftButton);
      ASSERT_EQ(changed.size(), 1);
      EXPECT_TRUE(changed[0][0].toString() == text) << changed[0][0].toString().size();
      // Opened again, the edit starts from the whole text.
      QTest::mouseClick(button("mEditButton"), Qt::LeftButton);
      EXPECT_TRUE(lineEdit()->text() == text);
      mWidget.cancelEdit();
    }
  }
}

// Ending an edit hides the field or its OK button, which hold the focus: Qt handed it on as Tab
// does, past the label to the widget after it (in a row of the objective editor its delete button,
// one Space from removing the activity). The focus goes back to the pencil, where the edit began,
// and never reaches what follows the label.
TEST(TvsQEditableLabelWidgetFocusTest, AnEditEndsWithTheFocusOnThePencil)
{
  enum class End
  {
    Ok,
    Return,
    Escape,
    Confirm,
    Cancel
  };
  struct Case
  {
    const char* name;
    bool byKeyboard; // the pencil reached with Tab and pressed with Space, or clicked
    End end;
  };
  const Case cases[] = {
      {"clicked, OK clicked", false, End::Ok},
      {"clicked, Return", false, End::Return},
      {"clicked, Escape", false, End::Escape},
      {"from the keyboard, Return", true, End::Return},
      {"from the keyboard, OK clicked", true, End::Ok},
      {"owner confirms", false, End::Confirm},
      {"owner cancels", false, End::Cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    QHBoxLayout layout(&window);
    QLineEdit before;
    TvsQEditableLabelWidget editable(nullptr);
    QPushButton after(QStringLiteral("Delete"));
    layout.addWidget(&before);
    layout.addWidget(&editable);
    layout.addWidget(&after);
    editable.setLabel(QStringLiteral("Fractions"));
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before.setFocus(Qt::MouseFocusReason);
    auto* pencil = editable.findChild<QPushButton*>(QStringLiteral("mEditButton"));
    auto* ok = editable.findChild<QPushButton*>(QStringLiteral("mOkButton"));
    auto* field = editable.findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
    if (c.byKeyboard) {
      QTest::keyClick(&before, Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), pencil);
      QTest::keyClick(pencil, Qt::Key_Space);
    } else {
      QTest::mouseClick(pencil, Qt::LeftButton);
    }
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field);
    QList<QWidget*> focused;
    const QMetaObject::Connection watch = QObject::connect(qApp, &QApplication::focusChanged,
                                                           [&focused](QWidget*, QWidget* now) { focused.append(now); });
    QTest::keyClicks(field, QStringLiteral(" for beginners"));
    switch (c.end) {
    case End::Ok:
      QTest::mouseClick(ok, Qt::LeftButton);
      break;
    case End::Return:
      QTest::keyClick(field, Qt::Key_Return);
      break;
    case End::Escape:
      QTest::keyClick(field, Qt::Key_Escape);
      break;
    case End::Confirm:
      editable.confirmEdit();
      break;
    case End::Cancel:
      editable.cancelEdit();
      break;
    }
    QObject::disconnect(watch);
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), pencil);
    EXPECT_FALSE(focused.contains(&after));
  }
}

// An editable label in a 400 x 120 owner, beside a stretch eight times its share, so that the
// owner's layout squeezes it. The test waits for the owner's window.
struct SqueezedLabel
{
  SqueezedLabel()
  {
    auto* layout = new QHBoxLayout(&owner);
    layout->addWidget(editable, 1);
    layout->addStretch(8);
    owner.resize(400, 120);
    owner.show();
  }

  QWidget owner;
  TvsQEditableLabelWidget* editable = new TvsQEditableLabelWidget(&owner);
  QLabel* text = editable->findChild<QLabel*>(QStringLiteral("mLabel"));
};

// Squeezed by its owner's layout, the label keeps the width of a short text and wraps a long
// one on to further lines; a font given later by a style sheet widens it again.
TEST_F(TvsQEditableLabelWidgetTest, ASqueezedLabelKeepsItsTextWhole)
{
  SqueezedLabel squeezed;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&squeezed.owner));
  TvsQEditableLabelWidget* editable = squeezed.editable;
  QLabel* text = squeezed.text;

  editable->setLabel(QStringLiteral("Fractions: first steps"));
  QTest::qWait(10);
  EXPECT_GE(text->contentsRect().width(), text->fontMetrics().horizontalAdvance(text->text()));
  const int oneLine = text->height();

  const QString longText =
      QStringLiteral("Fold strips of paper into halves and quarters and compare their lengths, then their areas.");
  editable->setLabel(longText);
  QTest::qWait(10);
  EXPECT_LT(text->width(), text->fontMetrics().horizontalAdvance(longText));
  EXPECT_GT(text->height(), oneLine);
  EXPECT_GE(text->width(), 40 * text->fontMetrics().averageCharWidth());

  editable->setLabel(QStringLiteral("Fractions: first steps"));
  squeezed.owner.setStyleSheet(QStringLiteral("QLabel#mLabel { font-size: 20pt; font-weight: bold; }"));
  QTest::qWait(10);
  EXPECT_GE(text->contentsRect().width(), text->fontMetrics().horizontalAdvance(text->text()));
}

// Fitted to less room and then to more, the label takes back the height of the wider fit: it
// kept the height of the narrow one, its lines spread over it.
TEST_F(TvsQEditableLabelWidgetTest, ALabelWidenedAgainTakesBackItsHeight)
{
  QLabel* text = label();
  QString name;
  while (name.size() < 120)
    name += QStringLiteral("Fold paper strips into halves and quarters, ");
  mWidget.setLabel(name.left(120));
  QTest::qWait(10);
  const int wide = text->minimumHeight();
  for (const int room : {300, 100}) {
    SCOPED_TRACE(room);
    mWidget.setWrapWidth(room);
    QTest::qWait(10);
    EXPECT_GT(text->minimumHeight(), wide);
    mWidget.setWrapWidth(0);
    QTest::qWait(10);
    EXPECT_EQ(text->minimumHeight(), wide);
  }
}

// A word longer than the label's width wraps as well: such a word ran past the label's edge,
// its start never in sight. Only the display breaks it: the
// edit, the signal and the tooltip have the text as typed.
TEST_F(TvsQEditableLabelWidgetTest, AWordLongerThanTheLabelWrapsToo)
{
  SqueezedLabel squeezed;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&squeezed.owner));
  TvsQEditableLabelWidget* editable = squeezed.editable;
  QLabel* text = squeezed.text;
  QString word;
  while (word.size() < 112)
    word += QStringLiteral("0123456789abcdefghij");
  word.truncate(112);
  const struct
  {
    const char* name;
    QString typed;
    int maxLength;
  } rows[] = {
      {"OneWord", word, -1},
      {"AWordAmongOthers", QStringLiteral("Fractions ") + word + QStringLiteral(" and more"), -1},
      {"ShortenedWord", word, 100},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    editable->setMaxLength(row.maxLength);
    editable->setLabel(row.typed);
    QTest::qWait(10);
    // Every line of the text as the label lays it out lies within the label, which is as high
    // as its lines (within a pixel of rounding).
    const QRect inside = text->contentsRect();
    const QRect drawn = text->fontMetrics().boundingRect(QRect(0, 0, inside.width(), 100000),
                                                         int(text->alignment()) | Qt::TextWordWrap, text->text());
    EXPECT_LT(inside.width(), text->fontMetrics().horizontalAdvance(word));
    EXPECT_LE(drawn.width(), inside.width());
    EXPECT_LE(drawn.height(), inside.height() + 1);
    EXPECT_EQ(Testing::shownText(text),
              row.maxLength < 0 ? row.typed : row.typed.left(row.maxLength - 3) + QStringLiteral("..."));
    EXPECT_EQ(text->toolTip(), row.maxLength < 0 ? QString() : row.typed);

    expectTheEditGivesTheWholeText(editable, row.typed);
  }
}

// A text far longer than the label holds shows its first lines, an ellipsis after the last
// whole character there, and reads whole in the tip; the label stays some lines high, and the
// field and the edit give back the whole text.
TEST_F(TvsQEditableLabelWidgetTest, AVeryLongTextShowsItsFirstLinesAndTheWholeInItsTip)
{
  SqueezedLabel squeezed;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&squeezed.owner));
  TvsQEditableLabelWidget* editable = squeezed.editable;
  QLabel* text = squeezed.text;
  const auto repeated = [](const QString& part, int size) {
    QString whole;
    while (whole.size() < size)
      whole += part;
    return whole;
  };
  const struct
  {
    const char* name;
    QString typed;
  } rows[] = {
      {"Words", repeated(QStringLiteral("Fold paper strips "), 3000)},
      {"OneWord", QString(3000, QLatin1Char('W'))},
      {"EmojiAndAccents", repeated(QString::fromUtf8("\xC3\xA9l\xC3\xA8ve \xF0\x9F\x98\x80 "), 2000)},
  };
  const QFontMetrics metrics = text->fontMetrics();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    editable->setLabel(row.typed);
    QTest::qWait(10);
    const QString shown = Testing::shownText(text);
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.left(80).toStdString();
    const QString start = shown.left(shown.size() - 1);
    EXPECT_GT(start.size(), 40);
    EXPECT_TRUE(row.typed.startsWith(start));
    // The cut falls between characters: never half an emoji.
    EXPECT_FALSE(start.at(start.size() - 1).isHighSurrogate());
    EXPECT_LE(text->height(), 7 * metrics.lineSpacing());
    EXPECT_LE(editable->height(), 7 * metrics.lineSpacing() + 60);
    EXPECT_EQ(text->toolTip(), row.typed);

    expectTheEditGivesTheWholeText(editable, row.typed);
  }
  // A short text afterwards shows whole again, without a tip.
  editable->setLabel(QStringLiteral("Halves and quarters"));
  QTest::qWait(10);
  EXPECT_EQ(Testing::shownText(text), QStringLiteral("Halves and quarters"));
  EXPECT_TRUE(text->toolTip().isEmpty());
}

// The first column of ink of the label's pixels between two rows, or -1 when there is none.
int firstInkColumn(const QImage& image, int fromRow, int toRow)
{
  const QRgb background = image.pixel(0, 0);
  for (int x = 0; x < image.width(); ++x)
    for (int y = std::max(0, fromRow); y <= std::min(image.height() - 1, toRow); ++y)
      if (std::abs(qGray(image.pixel(x, y)) - qGray(background)) > 80)
        return x;
  return -1;
}

// A text of several lines, wrapped or written so, reads as a paragraph: its first and its last
// line start at the same place (right-aligned, a short last line started far from the first).
TEST_F(TvsQEditableLabelWidgetTest, TheLinesOfALongTextStartWhereTheFirstStarts)
{
  const struct
  {
    const char* name;
    const char* text;
  } rows[] = {
      {"Wrapped", "Fold strips of paper into halves, quarters and eighths, then compare their lengths and "
                  "their areas with the whole strip; name each part as a fraction of the whole and write "
                  "it down, then do it all again."},
      {"WrittenOnTwoLines", "Fold strips of paper into halves and quarters\nthen compare"},
  };
  QLabel* text = label();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    mWidget.setLabel(QString::fromUtf8(row.text));
    QTest::qWait(10);
    ASSERT_GT(text->height(), 3 * text->fontMetrics().height() / 2);
    const QImage image = text->grab().toImage();
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
      if (firstInkColumn(image, y, y) >= 0) {
        top = std::min(top, y);
        bottom = y;
      }
    ASSERT_GE(bottom, top);
    const int half = text->fontMetrics().height() / 2;
    const int firstLine = firstInkColumn(image, top, top + half);
    const int lastLine = firstInkColumn(image, bottom - half, bottom);
    EXPECT_NEAR(firstLine, lastLine, 3);
    EXPECT_LE(firstLine, text->contentsRect().left() + 4);
  }
}

} // namespace

// Rows of a list as the objective editor shows its activities: each the name's label, room that
// grows, and a delete button, as wide as the list, the list as wide as its widest row up to a
// bound. A row whose name fills it (a long name wrapped within the bound, a name on two lines)
// showed the name some 20 to 30 pixels left of the others: its label, squeezed below the room
// it asks for, lost the room on its left. Every name starts at the same place.
TEST(TvsQEditableLabelWidgetRowsTest, NamesOfShortAndLongRowsLineUp)
{
  const QString longName =
      QStringLiteral("Fold strips of paper into halves and quarters and compare their lengths, then their areas");
  const QStringList names{QStringLiteral("Reading"), longName, QStringLiteral("Counting\nand sorting"),
                          QStringLiteral("A")};
  // With no bound the long row sets the list's width; with one, its name wraps within it.
  for (const int bound : {0, 400}) {
    SCOPED_TRACE(bound);
    QListWidget list;
    list.resize(300, 400);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QList<QLabel*> labels;
    for (const QString& name : names) {
      auto* row = new QWidget;
      auto* layout = new QHBoxLayout(row);
      layout->setContentsMargins(15, 10, 5, 10);
      layout->setSpacing(5);
      auto* editable = new TvsQEditableLabelWidget(row);
      layout->addWidget(editable);
      layout->addItem(new QSpacerItem(40, 20, QSizePolicy::MinimumExpanding));
      auto* remove = new QPushButton(row);
      remove->setFixedSize(40, 40);
      layout->addWidget(remove);
      editable->setLabel(name);
      auto* item = new QListWidgetItem(&list);
      list.setItemWidget(item, row);
      if (bound > 0) {
        const int excess = listRowWidth(row, remove) + listChromeWidth(&list) - bound;
        editable->setWrapWidth(excess > 0 ? std::max(cShortestListName, editable->naturalLabelWidth() - excess) : 0);
      }
      item->setSizeHint(fitListRow(&list, row, remove, bound));
      labels.append(editable->findChild<QLabel*>(QStringLiteral("mLabel")));
    }
    QTest::qWait(20);
    const int left = labels.first()->mapTo(list.viewport(), QPoint(0, 0)).x();
    for (int k = 0; k < names.size(); ++k) {
      SCOPED_TRACE(names.at(k).toStdString());
      EXPECT_EQ(labels.at(k)->mapTo(list.viewport(), QPoint(0, 0)).x(), left);
    }
    if (bound > 0) {
      EXPECT_GT(labels.at(1)->height(), labels.at(0)->height());
    }
  }
}
