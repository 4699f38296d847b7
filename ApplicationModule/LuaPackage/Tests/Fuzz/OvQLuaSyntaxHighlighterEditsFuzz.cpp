// Drives the Lua highlighter's own rules and block state machine with a fuzzed editing
// session, not fuzzed text: each input is read as the host's rules appended to the
// highlighter (patterns put together from pieces, among them ones that match the empty
// string), the group colours the host sets, a text put together from Lua tokens (block
// comment openings and closings of several levels, strings, keywords, calls, line breaks,
// bytes of the input) and up to a dozen edits (tokens typed at a place, a piece removed, a
// line replaced, the colours set again and the whole rehighlighted), as an editor gives them.
// After every edit the document is checked: every block ends in the state a plain scan of the
// text as Lua reads it gives (in code, or inside a block comment or long string of a level,
// across lines; strings and line comments hide what looks like an opening); every character
// of a block comment has the comment's look; every format lies within its block; and states
// and formats are those of a fresh editor with the same rules and colours given the whole text
// at once.
//
// Seeds: runs of bytes (rising, falling, repeated, all low or all high), from which every
// choice of the input is reached within seconds.

#include "OvNoLayoutFuzz.h"

#include "LuaPackage/OvQLuaSyntaxHighlighter.h"
#include "QtIntegration/Tests/Fuzz/OvQtFuzzSupport.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QGuiApplication>
#include <QPair>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace OvApplication;
using OvFuzzing::OvNoLayout;
using OvFuzzing::require;

namespace {

const char* const cTokens[] = {
    "--[[", "--[==[", "--[=[", "]]", "]=]",      "]==]",   "]]--",          "--",     "[[",  "]",    "[",
    "=",    "\n",     "\n",    " ",  "function", "end",    "local",         "and",    "nil", "true", "'",
    "\"",   "TODO",   "AAA",   "{",  "}",        "print(", "string.format", "12.5e3", "#t",  "x",    "\t"};

const char* const cPatternPieces[] = {"x*",  "",  "\\b", "(?=a)",  "$",      "^", "[0-9]+", "--",  "\\[",
                                      "\\]", ".", "a|",  "(x)\\1", "[^\n]*", "e", "\\s*",   "end", "=*"};

const Qt::GlobalColor cColours[] = {Qt::red, Qt::green, Qt::blue, Qt::darkGray, Qt::black, Qt::yellow};

QString token(FuzzedDataProvider& input)
{
  const size_t index = input.ConsumeIntegralInRange<size_t>(0, sizeof(cTokens) / sizeof(*cTokens));
  if (index < sizeof(cTokens) / sizeof(*cTokens))
    return QString::fromLatin1(cTokens[index]);
  return QString::fromUtf8(input.ConsumeBytesAsString(input.ConsumeIntegralInRange(1, 4)).c_str());
}

QString tokens(FuzzedDataProvider& input, int most)
{
  QString text;
  for (int count = input.ConsumeIntegralInRange(0, most); count > 0; --count)
    text += token(input);
  return text;
}

struct OvConfiguration
{
  QVector<OvQLuaSyntaxHighlighter::OvHighlightingRule> mRules;
  Qt::GlobalColor mColours[10];
  bool mSet[10];
};

OvConfiguration configuration(FuzzedDataProvider& input)
{
  OvConfiguration result;
  for (int count = input.ConsumeIntegralInRange(0, 3); count > 0; --count) {
    QString pattern;
    for (int pieces = input.ConsumeIntegralInRange(1, 3); pieces > 0; --pieces)
      pattern += QString::fromLatin1(cPatternPieces[input.ConsumeIntegralInRange<size_t>(
          0, sizeof(cPatternPieces) / sizeof(*cPatternPieces) - 1)]);
    OvQLuaSyntaxHighlighter::OvHighlightingRule rule;
    rule.pattern = QRegExp(pattern);
    rule.format.setForeground(cColours[input.ConsumeIntegralInRange<size_t>(0, 5)]);
    result.mRules.append(rule);
  }
  for (int group = 0; group < 10; ++group) {
    result.mSet[group] = input.ConsumeBool();
    result.mColours[group] = cColours[input.ConsumeIntegralInRange<size_t>(0, 5)];
  }
  return result;
}

void setColours(OvQLuaSyntaxHighlighter& highlighter, const OvConfiguration& configuration)
{
  using Setter = void (OvQLuaSyntaxHighlighter::*)(const QBrush&);
  static const Setter setters[10] = {
      &OvQLuaSyntaxHighlighter::setKeywordColor,   &OvQLuaSyntaxHighlighter::setStatementColor,
      &OvQLuaSyntaxHighlighter::setOperatorColor,  &OvQLuaSyntaxHighlighter::setTodoColor,
      &OvQLuaSyntaxHighlighter::setFunctionColor,  &OvQLuaSyntaxHighlighter::setNumberColor,
      &OvQLuaSyntaxHighlighter::setQuotationColor, &OvQLuaSyntaxHighlighter::setCommentColor,
      &OvQLuaSyntaxHighlighter::setTableColor,     &OvQLuaSyntaxHighlighter::setConstantColor};
  for (int group = 0; group < 10; ++group)
    if (configuration.mSet[group])
      (highlighter.*setters[group])(QBrush(configuration.mColours[group]));
}

// An editor: a document with a highlighter of the configuration.
struct OvEditor
{
  explicit OvEditor(const OvConfiguration& configuration)
  {
    mDocument.setDocumentLayout(new OvNoLayout(&mDocument));
    mHighlighter = new OvQLuaSyntaxHighlighter(&mDocument);
    for (const auto& rule : configuration.mRules)
      mHighlighter->appendRule(rule);
    setColours(*mHighlighter, configuration);
  }
  QTextDocument mDocument;
  OvQLuaSyntaxHighlighter* mHighlighter;
};

// The level of the long bracket ("[", "=" signs, "[") opening at `at`, or -1.
int longOpening(const QString& text, int at)
{
  if (at >= text.size() || text[at] != QLatin1Char('['))
    return -1;
  int next = at + 1;
  while (next < text.size() && text[next] == QLatin1Char('='))
    ++next;
  return next < text.size() && text[next] == QLatin1Char('[') ? next - at - 1 : -1;
}

// One past the first long bracket of `level` ("]", as many "=" signs, "]") closing at or after
// `from`, or -1.
int longClosing(const QString& text, int from, int level)
{
  for (int at = from; at < text.size(); ++at) {
    if (text[at] != QLatin1Char(']'))
      continue;
    int next = at + 1;
    while (next < text.size() && text[next] == QLatin1Char('='))
      ++next;
    if (next - at - 1 == level && next < text.size() && text[next] == QLatin1Char(']'))
      return next + 1;
  }
  return -1;
}

// A plain scan of one line as Lua reads it, from the state the line above ended in: the state
// this line ends in (0 in code, 1 + 2 * level inside a block comment, 2 + 2 * level inside a
// long string) and the stretches of block comment in it. A line comment runs to the end of
// its line; a quote its line does not close opens no string, and nothing after it opens one.
int scanLine(const QString& text, int state, QVector<QPair<int, int>>& blockComments)
{
  int at = 0;
  if (state > 0) {
    const bool comment = state % 2 == 1;
    const int end = longClosing(text, 0, (state - (comment ? 1 : 2)) / 2);
    if (comment)
      blockComments.append({0, end < 0 ? text.size() : end});
    if (end < 0)
      return state;
    at = end;
  }
  while (at < text.size()) {
    const QChar c = text[at];
    if (c == QLatin1Char('-') && at + 1 < text.size() && text[at + 1] == QLatin1Char('-')) {
      const int level = longOpening(text, at + 2);
      if (level < 0)
        return 0;
      const int end = longClosing(text, at + 4 + level, level);
      blockComments.append({at, end < 0 ? text.size() : end});
      if (end < 0)
        return 1 + 2 * level;
      at = end;
      continue;
    }
    const int level = longOpening(text, at);
    if (level >= 0) {
      const int end = longClosing(text, at + 2 + level, level);
      if (end < 0)
        return 2 + 2 * level;
      at = end;
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      int next = at + 1;
      while (next < text.size() && text[next] != c)
        next += text[next] == QLatin1Char('\\') ? 2 : 1;
      if (next < text.size()) {
        at = next + 1;
        continue;
      }
      return 0;
    }
    ++at;
  }
  return 0;
}

bool isCommentLook(const QTextCharFormat& format)
{
  return format.foreground().color() == QColor(Qt::darkGray) && format.fontWeight() != QFont::Bold;
}

struct OvBlockLook
{
  int mState;
  QVector<QTextLayout::FormatRange> mFormats;
  bool operator==(const OvBlockLook& other) const { return mState == other.mState && mFormats == other.mFormats; }
};

// The document's look, checked against the plain scan.
QVector<OvBlockLook> checkedLooks(const QTextDocument& document)
{
  QVector<OvBlockLook> result;
  int state = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    const QVector<QTextLayout::FormatRange> formats = block.layout()->formats();
    for (const QTextLayout::FormatRange& range : formats)
      require(range.start >= 0 && range.length >= 0 && range.start + range.length <= block.length());
    const auto lookAt = [&formats](int position) {
      QTextCharFormat look;
      for (const QTextLayout::FormatRange& range : formats)
        if (position >= range.start && position < range.start + range.length)
          look = range.format;
      return look;
    };
    QVector<QPair<int, int>> blockComments;
    state = scanLine(text, state, blockComments);
    for (const QPair<int, int>& stretch : blockComments)
      for (int position = stretch.first; position < stretch.second; ++position)
        require(isCommentLook(lookAt(position)));
    require(block.userState() == state);
    result.push_back({block.userState(), formats});
  }
  return result;
}

int position(FuzzedDataProvider& input, const QTextDocument& document)
{
  return input.ConsumeIntegralInRange(0, document.characterCount() - 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  OvFuzzing::startGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  FuzzedDataProvider input(data, size);
  OvConfiguration setting = configuration(input);
  OvEditor edited(setting);
  edited.mDocument.setPlainText(tokens(input, 24));
  for (int edits = input.ConsumeIntegralInRange(1, 12); edits > 0 && input.remaining_bytes() > 0; --edits) {
    QTextCursor cursor(&edited.mDocument);
    switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0:
      cursor.setPosition(position(input, edited.mDocument));
      cursor.insertText(tokens(input, 6));
      break;
    case 1:
      cursor.setPosition(position(input, edited.mDocument));
      cursor.setPosition(position(input, edited.mDocument), QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
      break;
    case 2:
      cursor.setPosition(position(input, edited.mDocument));
      cursor.select(QTextCursor::BlockUnderCursor);
      cursor.insertText(tokens(input, 6));
      break;
    case 3: {
      // New colours show at the next highlighting, which the host asks for; a group not set
      // again keeps its colour.
      OvConfiguration colours = configuration(input);
      colours.mRules.clear();
      setColours(*edited.mHighlighter, colours);
      edited.mHighlighter->rehighlight();
      for (int group = 0; group < 10; ++group)
        if (colours.mSet[group]) {
          setting.mSet[group] = true;
          setting.mColours[group] = colours.mColours[group];
        }
      break;
    }
    default:
      cursor.setPosition(position(input, edited.mDocument));
      cursor.insertText(QStringLiteral("\n"));
      break;
    }
    const QVector<OvBlockLook> looks = checkedLooks(edited.mDocument);
    OvEditor fresh(setting);
    fresh.mDocument.setPlainText(edited.mDocument.toPlainText());
    require(checkedLooks(fresh.mDocument) == looks);
  }
  return 0;
}
