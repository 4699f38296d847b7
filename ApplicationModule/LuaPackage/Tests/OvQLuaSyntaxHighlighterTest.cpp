// The Lua highlighter on a real text document: the formats are read back from each block's
// layout, as the editor paints them.

#include "LuaPackage/OvQLuaSyntaxHighlighter.h"

#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <string>

using namespace OvApplication;

namespace {

// The format the layout gives the character at `position` of `block` (default when none).
QTextCharFormat formatAt(const QTextBlock& block, int position)
{
  QTextCharFormat result;
  // The loop does not stop at the first hit. Where ranges overlap, the last one that covers the
  // position wins as a whole, and formats are not merged. A position outside every range keeps the
  // default format, which describeLook writes as "none normal".
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (position >= range.start && position < range.start + range.length)
      result = range.format;
  return result;
}

// What a test expects of a character, cut down to the three properties the two describeLook
// functions write out. A format that differs in another property, such as italics, still counts as
// equal.
struct OvExpectedLook
{
  Qt::GlobalColor color; // Qt::transparent: no colour given
  bool bold;
  bool yellowBackground;
};

// Turns a format into text, so that a failed comparison prints something readable. Dark red
// without bold gives "#800000 normal", and the task marker gives "#ff0000 bold on #ffff00".
std::string describeLook(const QTextCharFormat& format)
{
  // The brush style is asked before the colour because a brush that was never set still answers
  // black. Without this test an uncoloured character would look the same as one coloured
  // Qt::black, which the setters test uses.
  std::string text = format.foreground().style() == Qt::NoBrush ? std::string("none")
                                                                : format.foreground().color().name().toStdString();
  text += format.fontWeight() == QFont::Bold ? " bold" : " normal";
  if (format.background().style() != Qt::NoBrush)
    text += " on " + format.background().color().name().toStdString();
  return text;
}

// Builds a real format from the expected look and describes it with the overload above. Both sides
// of a comparison then come from the same code, and a change of the wording cannot make them
// differ.
std::string describeLook(const OvExpectedLook& look)
{
  QTextCharFormat format;
  // Qt::transparent is a marker here, not a colour to paint: the foreground stays unset, so the
  // text starts with "none".
  if (look.color != Qt::transparent)
    format.setForeground(look.color);
  if (look.bold)
    format.setFontWeight(QFont::Bold);
  if (look.yellowBackground)
    format.setBackground(Qt::yellow);
  return describeLook(format);
}

// Every character of the first occurrence of `part` in block `blockNumber` has the look.
void expectLook(const QTextDocument& document, int blockNumber, const QString& part, const OvExpectedLook& look,
                const std::string& name)
{
  const QTextBlock block = document.findBlockByNumber(blockNumber);
  // A failed ASSERT leaves only this helper. The calling test goes on with its next check, so the
  // name in the message has to tell which case failed.
  ASSERT_TRUE(block.isValid()) << name;
  // Only the first occurrence is looked at, so a part must be long enough to hit the right place.
  // In "s = a..5" the part "5" is found at index 7.
  const int start = block.text().indexOf(part);
  ASSERT_GE(start, 0) << name << ": no \"" << part.toStdString() << "\"";
  // Each character is compared by itself, so a rule that colours just a piece of the part fails.
  // For "3.5e+10" that makes seven comparisons, and a number rule that stopped before the exponent
  // would fail at the "e".
  for (int i = start; i < start + part.length(); ++i)
    EXPECT_EQ(describeLook(look), describeLook(formatAt(block, i)))
        << name << ": character " << i << " of \"" << block.text().toStdString() << "\"";
}

// Sets the text and highlights the whole document, as Qt does after a highlighter is attached.
void setLuaText(QTextDocument& document, OvQLuaSyntaxHighlighter& highlighter, const QString& text)
{
  document.setPlainText(text);
  // Highlights at once, so the formats and block states can be read on the next line without
  // running the event loop.
  highlighter.rehighlight();
}

// Holds no state of its own. Each test makes its own document and highlighter, so changed colours,
// appended rules and block states do not pass from one test to another.
class OvQLuaSyntaxHighlighterTest : public OvApplication::Testing::OvApplicationTest
{
};

// Checks one-line texts against a table. Several cases share a line and differ in the part, which
// pins down where one rule ends and the next begins: in "s = [==[a]]b]==] if" the inner ]] must
// not close the string, and the "if" after it must be a keyword again.
TEST_F(OvQLuaSyntaxHighlighterTest, RuleGroupsColourOneLine)
{
  const OvExpectedLook plain{Qt::transparent, false, false};
  const OvExpectedLook comment{Qt::darkGray, false, false};
  // The one look in this table with a background. It differs from a number, which is also red, by
  // its weight and its yellow background.
  const OvExpectedLook todo{Qt::red, true, true};
  struct Case
  {
    const char* name;
    // Read as Latin-1, so one escape such as \xe9 becomes one accented letter. Some letters are
    // written in octal because a hexadecimal escape takes in every hex digit that follows: \xe7
    // before an "a" would be read as one longer escape, while \347 ends after three digits.
    const char* line;
    const char* part;
    OvExpectedLook look;
  };
  // Backslashes are doubled for C++ first. The case written 'a\\\\' reaches the highlighter as
  // 'a\\', an escaped backslash followed by the closing quote, so the 1 behind it is a number. The
  // case "a \\\" b" reaches it as "a \" b", where the inner quote does not end the string.
  const Case cases[] = {
      {"statement", "local x = 3.5e+10 -- note", "local", {Qt::darkYellow, false, false}},
      {"number with exponent", "local x = 3.5e+10 -- note", "3.5e+10", {Qt::red, false, false}},
      {"line comment", "local x = 3.5e+10 -- note", "-- note", comment},
      {"plain name", "local x = 3.5e+10 -- note", "x", plain},
      {"call", "print(t)", "print", {Qt::darkBlue, false, false}},
      {"call argument", "print(t)", "(t)", plain},
      {"library name", "y = string.format", "string.format", {Qt::darkBlue, false, false}},
      {"library name's dot is any character", "y = stringXformat", "stringXformat", {Qt::darkBlue, false, false}},
      {"length of a name", "n = #list", "#list", {Qt::red, true, false}},
      {"repeated capital", "a = 1 XXX", "XXX", todo},
      {"task marker", "b = 2 TODO", "TODO", todo},
      {"task marker in a comment is comment", "c = 3 -- TODO", "-- TODO", comment},
      {"string before its comment", "s = 'a -- b'", "'a ", {Qt::darkRed, false, false}},
      {"comment marker inside a string", "s = 'a -- b'", "-- b'", {Qt::darkRed, false, false}},
      {"keyword", "function f() end", "function", {Qt::darkCyan, true, false}},
      {"keyword end", "function f() end", "end", {Qt::darkCyan, true, false}},
      {"word containing a keyword", "endless = 1", "endless", plain},
      {"logical operator", "x = a and b", "and", {Qt::darkMagenta, true, false}},
      {"table brace", "t = {nil}", "{", {Qt::darkGreen, false, false}},
      {"constant", "t = {nil}", "nil", {Qt::darkBlue, true, false}},
      {"constant inside a string", "s = \"true\"", "true", {Qt::darkRed, false, false}},
      {"long string on one line", "s = [[text]]", "[[text]]", {Qt::darkRed, false, false}},
      {"double-quoted string", "s = \"x\"", "\"x\"", {Qt::darkRed, false, false}},
      {"block comment then line comment", "--[[ x ]]-- y = 1", "--[[ x ]]-- y = 1", comment},
      {"accented string", "s = 'd\xe9j\xe0' if x then", "'d\xe9j\xe0'", {Qt::darkRed, false, false}},
      {"keyword after an accented string", "s = 'd\xe9j\xe0' if x then", "then", {Qt::darkCyan, true, false}},
      {"accented comment", "x = 1 -- \347a \351t\351", "-- \347a \351t\351", comment},
      {"keyword joined to an accented letter", "\351end = 1", "end", plain},
      {"call of an accented name", "caf\xe9(1)", "caf\xe9", plain},
      {"unfinished string", "s = 'open", "'open", plain},
      {"unfinished call", "print(", "print", {Qt::darkBlue, false, false}},
      // A word of the language before a parenthesis is that word, not a call.
      {"anonymous function", "f = function(x) end", "function", {Qt::darkCyan, true, false}},
      {"condition in parentheses", "if(x) then", "if", {Qt::darkCyan, true, false}},
      {"loop condition in parentheses", "while(x) do", "while", {Qt::darkCyan, true, false}},
      {"returned in parentheses", "return(x)", "return", {Qt::darkYellow, false, false}},
      {"negation in parentheses", "y = not(x)", "not", {Qt::darkMagenta, true, false}},
      {"name starting with a keyword", "ifx(1)", "ifx", {Qt::darkBlue, false, false}},
      {"name ending with a keyword", "send(1)", "send", {Qt::darkBlue, false, false}},
      // Numbers in every form Lua reads.
      {"hexadecimal", "x = 0xFF", "0xFF", {Qt::red, false, false}},
      {"hexadecimal, capital X", "x = 0XA1", "0XA1", {Qt::red, false, false}},
      {"hexadecimal with fraction and exponent", "x = 0xA.8p-1", "0xA.8p-1", {Qt::red, false, false}},
      {"capital exponent", "x = 0.31416E1", "0.31416E1", {Qt::red, false, false}},
      {"exponent without sign", "x = 1e5", "1e5", {Qt::red, false, false}},
      {"trailing point", "x = 3. + 1", "3.", {Qt::red, false, false}},
      {"digits ending a name", "x = vec3", "vec3", plain},
      {"leading point", "x = .5 + 1", ".5", {Qt::red, false, false}},
      {"leading point with exponent", "x = .5e-3", ".5e-3", {Qt::red, false, false}},
      {"concatenation before a number", "s = a..5", "..", plain},
      {"number after a concatenation", "s = a..5", "5", {Qt::red, false, false}},
      {"field of a number's name", "x = t.x5", ".x5", plain},
      // Strings and comments as Lua reads them.
      {"escaped quote", "s = \"a \\\" b\" if x then", "\"a \\\" b\"", {Qt::darkRed, false, false}},
      {"keyword after a string with an escaped quote",
       "s = \"a \\\" b\" if x then",
       "then",
       {Qt::darkCyan, true, false}},
      {"escaped backslash ends before the quote", "s = 'a\\\\' x = 1", "1", {Qt::red, false, false}},
      {"code after a string holding a comment marker",
       "print(\"-- x --\") local y",
       "local",
       {Qt::darkYellow, false, false}},
      {"brace inside a string", "s = '{'", "{", {Qt::darkRed, false, false}},
      {"constant inside a comment", "x = 1 -- or nil", "nil", comment},
      {"call inside a string", "s = 'print(x)'", "print", {Qt::darkRed, false, false}},
      {"long string of a level", "s = [==[a]]b]==] if", "[==[a]]b]==]", {Qt::darkRed, false, false}},
      {"code after a long string of a level", "s = [==[a]]b]==] if", "if", {Qt::darkCyan, true, false}},
      {"block comment of a level holding ]]", "--[=[ t[a[1]] ]=] local y", "--[=[ t[a[1]] ]=]", comment},
      {"code after a block comment of a level", "--[=[ t[a[1]] ]=] local y", "local", {Qt::darkYellow, false, false}},
  };
  for (const Case& c : cases) {
    // The document is declared before the highlighter that works on it, so it outlives the
    // highlighter at the end of each turn.
    QTextDocument document;
    OvQLuaSyntaxHighlighter highlighter(&document);
    setLuaText(document, highlighter, QString::fromLatin1(c.line));
    expectLook(document, 0, QString::fromLatin1(c.part), c.look, c.name);
  }
}

// Follows comments and long strings across lines. Each line is a text block, and a block's user
// state tells the next block whether it starts inside an open comment or string.
TEST_F(OvQLuaSyntaxHighlighterTest, BlockCommentsRunOverLines)
{
  const OvExpectedLook comment{Qt::darkGray, false, false};
  const OvExpectedLook statement{Qt::darkYellow, false, false};
  const OvExpectedLook longString{Qt::darkRed, false, false};
  struct Case
  {
    const char* name;
    const char* text;
    // Block numbers start at 0. In "--[[\nlocal x = 1\n]]\nlocal y" the opening is block 0 and the
    // closing is block 2, so block 1 is checked as comment and block 3 as code.
    int closingBlock; // the comment's or string's last block; the next one starts with "local"
    OvExpectedLook look;
  };
  const Case cases[] = {
      {"closed by ]]", "--[[\nlocal x = 1\n]]\nlocal y", 2, comment},
      {"closed by ]]--", "--[[\nlocal x = 1\n]]--\nlocal y", 2, comment},
      {"with equal signs", "--[==[\nlocal x = 1\nfoo ]==]\nlocal y", 2, comment},
      {"opened after code", "x = 1 --[[ open\nlocal x = 1 ]] local z\nlocal y", 1, comment},
      {"closed only at its own level", "--[=[\nlocal x = 1 ]]\nlocal x = 1 ]==]\n]=]\nlocal y", 3, comment},
      {"long string", "s = [[\nlocal x = 1\n]]\nlocal y", 2, longString},
      {"long string of a level", "s = [==[\nlocal x = 1 ]]\n]==]\nlocal y", 2, longString},
      {"long string holding a comment opening", "s = [[ --[[\nlocal x = 1\n]]\nlocal y", 2, longString},
  };
  for (const Case& c : cases) {
    QTextDocument document;
    OvQLuaSyntaxHighlighter highlighter(&document);
    setLuaText(document, highlighter, QString::fromLatin1(c.text));
    // Visits the blocks strictly between the opening and the closing one, which must all hold
    // "local x = 1". With closingBlock 1 there are none and the loop does not run.
    for (int block = 1; block < c.closingBlock; ++block) {
      expectLook(document, block, "local x = 1", c.look, c.name);
      // Any value but 0 is accepted here, for comments and long strings of any level. The value 1
      // is asked for only in the checks of a plain "--[[".
      EXPECT_NE(0, document.findBlockByNumber(block).userState()) << c.name;
    }
    // The state describes the end of the line, so the closing block already has 0 although it
    // starts inside the comment. A block that was never highlighted would have -1, Qt's default,
    // so the 0 also shows that the highlighter reached it.
    EXPECT_EQ(0, document.findBlockByNumber(c.closingBlock).userState()) << c.name;
    EXPECT_EQ(0, document.findBlockByNumber(c.closingBlock + 1).userState()) << c.name;
    expectLook(document, c.closingBlock + 1, "local", statement, c.name);
  }

  // The code after a comment closed within its line is coloured again.
  QTextDocument document;
  OvQLuaSyntaxHighlighter highlighter(&document);
  setLuaText(document, highlighter, "x = 1 --[[ open\ny = 1 ]] local z");
  // One line holds both looks: it starts inside the comment opened above, and behind the ]] the
  // ordinary rules must apply again.
  expectLook(document, 1, "y = 1 ]]", comment, "end of the block");
  expectLook(document, 1, "local", statement, "code after the block");

  // Openings that Lua reads as no block comment leave the lines below as code: in a string,
  // inside a line comment, and "---[[", the line comment that scripts put before a block to
  // switch it on.
  const char* const notOpened[] = {"s = \"--[[\"\nlocal y", "x = 1 -- see --[[\nlocal y", "---[[\nlocal y",
                                   "s = 'it''s --[[ x'\nlocal y", "s = '[['\nlocal y",
                                   // A quote that its line leaves open: Lua reads the rest of the
                                   // line as that unfinished string.
                                   "s = 'it [[\nlocal y", "s = \"a --[==[\nlocal y", "s = 'a\\' --[[\nlocal y"};
  // The same document and highlighter serve all these texts, so each turn also shows that no open
  // state is left over from the text before. In 's = \'a\\\' --[[' the backslash escapes the
  // second quote, so the string stays open and holds the --[[.
  for (const char* text : notOpened) {
    setLuaText(document, highlighter, QString::fromLatin1(text));
    EXPECT_EQ(0, document.findBlockByNumber(0).userState()) << text;
    expectLook(document, 1, "local", statement, text);
  }

  // An unclosed comment runs to the end of the document.
  setLuaText(document, highlighter, "--[[\nlocal a\nlocal b ]\n");
  // The single ] at the end of block 2 closes nothing, so the state stays 1 to the end of that
  // line.
  EXPECT_EQ(1, document.findBlockByNumber(2).userState());
  expectLook(document, 2, "local b ]", comment, "unclosed");
}

// Typing an opening of a block comment above code turns the code below into comment as it is
// typed; taking the opening away again, or closing it, gives the code its colours back.
TEST_F(OvQLuaSyntaxHighlighterTest, EditingAnOpeningRecoloursTheLinesBelow)
{
  const OvExpectedLook comment{Qt::darkGray, false, false};
  const OvExpectedLook statement{Qt::darkYellow, false, false};
  QTextDocument document;
  OvQLuaSyntaxHighlighter highlighter(&document);
  setLuaText(document, highlighter, "x = 1\nlocal a\nlocal b");
  // As in an editor: the document has its layout (without one it announces no edits) and the
  // event loop has run the first highlighting.
  document.documentLayout();
  // Runs the pending first highlighting now, so that the colours seen after the edits come from
  // the edits.
  QCoreApplication::processEvents();
  expectLook(document, 2, "local", statement, "before the edit");

  QTextCursor cursor(document.findBlockByNumber(0));
  cursor.movePosition(QTextCursor::EndOfBlock);
  // No rehighlight call follows. The edit makes Qt highlight block 0 again, and since its state
  // changes from 0 to 1 the block below follows, and so on as long as states change. If the state
  // were not set, blocks 1 and 2 would keep their old colours.
  cursor.insertText(" --[[");
  expectLook(document, 1, "local a", comment, "opened");
  expectLook(document, 2, "local b", comment, "opened, last line");
  EXPECT_EQ(1, document.findBlockByNumber(2).userState());

  QTextCursor closing(document.findBlockByNumber(1));
  closing.movePosition(QTextCursor::EndOfBlock);
  // Block 1 now ends with state 0 instead of 1, which carries the highlighting on to block 2.
  // Block 1 itself stays comment up to and including the ]].
  closing.insertText(" ]]");
  expectLook(document, 1, "local a ]]", comment, "closed");
  expectLook(document, 2, "local", statement, "after the closing");

  // After an insertion the cursor stands behind the new text, so three steps to the left select
  // exactly " ]]". The five steps further down select " --[[" in the same way.
  closing.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 3);
  closing.removeSelectedText();
  expectLook(document, 2, "local b", comment, "closing taken away");
  cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 5);
  cursor.removeSelectedText();
  // Guards the step count above: one character too few or too many would leave another text, and
  // the colour checks would then say nothing about the opening.
  EXPECT_EQ(QString("x = 1"), document.findBlockByNumber(0).text());
  expectLook(document, 1, "local", statement, "opening taken away");
  expectLook(document, 2, "local", statement, "opening taken away, last line");
  EXPECT_EQ(0, document.findBlockByNumber(2).userState());
}

// Changes colours through the setters on four blocks: a line with a keyword and a line comment, a
// block comment over two lines, and a line with a number and a task marker.
TEST_F(OvQLuaSyntaxHighlighterTest, SettersRecolourAndKeepWeight)
{
  QTextDocument document;
  OvQLuaSyntaxHighlighter highlighter(&document);
  setLuaText(document, highlighter, "function f() end -- c\n--[[\n]]\nx = 1 XXX");
  expectLook(document, 0, "function", {Qt::darkCyan, true, false}, "before");
  highlighter.setKeywordColor(Qt::green);
  highlighter.setCommentColor(Qt::blue);
  highlighter.setTodoColor(Qt::black);
  highlighter.setNumberColor(Qt::cyan);
  // Nothing changes until the blocks are highlighted again.
  expectLook(document, 0, "function", {Qt::darkCyan, true, false}, "not yet rehighlighted");
  highlighter.rehighlight();
  // Still bold, so the setter replaces the colour of the format and leaves the weight alone.
  expectLook(document, 0, "function", {Qt::green, true, false}, "keyword");
  expectLook(document, 0, "-- c", {Qt::blue, false, false}, "line comment");
  // setCommentColor reaches line comments only. The block comment stays dark gray after the same
  // rehighlight that turned "-- c" blue.
  expectLook(document, 1, "--[[", {Qt::darkGray, false, false}, "block comment keeps its colour");
  expectLook(document, 3, "XXX", {Qt::black, true, true}, "task marker keeps bold and background");
  expectLook(document, 3, "1", {Qt::cyan, false, false}, "number");
}

TEST_F(OvQLuaSyntaxHighlighterTest, AppendedRulesComeLastAndEmptyMatchesEnd)
{
  QTextDocument document;
  OvQLuaSyntaxHighlighter highlighter(&document);
  OvQLuaSyntaxHighlighter::OvHighlightingRule rule;
  rule.pattern = QRegExp("\\bself\\b");
  rule.format.setForeground(Qt::magenta);
  // The pattern matches inside a quoted string on purpose: "self" can only turn magenta there if
  // the appended rule is applied after the rule for strings.
  highlighter.appendRule(rule);
  // Matches the empty string everywhere: highlighting must still end.
  OvQLuaSyntaxHighlighter::OvHighlightingRule empty;
  // z* matches with length 0 at nearly every position of the text. A search that moved on by the
  // matched length alone would stay at the same place for ever.
  empty.pattern = QRegExp("z*");
  empty.format.setFontWeight(QFont::Bold);
  highlighter.appendRule(empty);
  setLuaText(document, highlighter, "x = 'self' zz");
  expectLook(document, 0, "self", {Qt::magenta, false, false}, "appended rule overrides strings");
  expectLook(document, 0, "'", {Qt::darkRed, false, false}, "the string around it");
  // The rule sets only the weight, so "zz" is bold without a colour. The letters of "self", where
  // z* matches nothing but the empty string, stayed at normal weight above.
  expectLook(document, 0, "zz", {Qt::transparent, true, false}, "non-empty match of the empty-capable rule");
}

} // namespace
