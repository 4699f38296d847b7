#include "LuaPackage/OvQLuaSyntaxHighlighter.h"

#include <QFont>
#include <QTextDocument>

using namespace OvApplication;

namespace {

const char* const cLuaLibraryNames[] = {"_G",
                                        "getfenv",
                                        "setfenv",
                                        "getmetatable",
                                        "setmetatable",
                                        "loadfile",
                                        "loadstring",
                                        "ipairs",
                                        "pairs",
                                        "pcall",
                                        "xpcall",
                                        "rawequal",
                                        "require",
                                        "unpack",
                                        "load",
                                        "module",
                                        "select",
                                        "package.cpath",
                                        "package.loaded",
                                        "package.loadlib",
                                        "package.path",
                                        "package.preload",
                                        "package.seeall",
                                        "coroutine.running",
                                        "coroutine.create",
                                        "coroutine.resume",
                                        "coroutine.status",
                                        "coroutine.wrap",
                                        "coroutine.yield",
                                        "string.byte",
                                        "string.char",
                                        "string.dump",
                                        "string.find",
                                        "string.len",
                                        "string.lower",
                                        "string.rep",
                                        "string.sub",
                                        "string.upper",
                                        "string.format",
                                        "string.gsub",
                                        "string.gmatch",
                                        "string.match",
                                        "string.reverse",
                                        "table.maxn",
                                        "table.concat",
                                        "table.sort",
                                        "table.insert",
                                        "table.remove",
                                        "math.abs",
                                        "math.acos",
                                        "math.asin",
                                        "math.atan",
                                        "math.atan2",
                                        "math.ceil",
                                        "math.sin",
                                        "math.cos",
                                        "math.tan",
                                        "math.deg",
                                        "math.exp",
                                        "math.floor",
                                        "math.log",
                                        "math.log10",
                                        "math.max",
                                        "math.min",
                                        "math.fmod",
                                        "math.modf",
                                        "math.cosh",
                                        "math.sinh",
                                        "math.tanh",
                                        "math.pow",
                                        "math.rad",
                                        "math.sqrt",
                                        "math.frexp",
                                        "math.ldexp",
                                        "math.random",
                                        "math.randomseed",
                                        "math.pi",
                                        "io.stdin",
                                        "io.stdout",
                                        "io.stderr",
                                        "io.close",
                                        "io.flush",
                                        "io.input",
                                        "io.lines",
                                        "io.open",
                                        "io.output",
                                        "io.popen",
                                        "io.read",
                                        "io.tmpfile",
                                        "io.type",
                                        "io.write",
                                        "os.clock",
                                        "os.date",
                                        "os.difftime",
                                        "os.execute",
                                        "os.exit",
                                        "os.getenv",
                                        "os.remove",
                                        "os.rename",
                                        "os.setlocale",
                                        "os.time",
                                        "os.tmpname",
                                        "debug.debug",
                                        "debug.gethook",
                                        "debug.getinfo",
                                        "debug.getlocal",
                                        "debug.getupvalue",
                                        "debug.setlocal",
                                        "debug.setupvalue",
                                        "debug.sethook",
                                        "debug.traceback",
                                        "debug.getfenv",
                                        "debug.getmetatable",
                                        "debug.getregistry",
                                        "debug.setfenv",
                                        "debug.setmetatable"};

QTextCharFormat luaFormat(Qt::GlobalColor color, bool bold)
{
  QTextCharFormat format;
  format.setForeground(color);
  if (bold)
    format.setFontWeight(QFont::Bold);
  return format;
}

void addLuaRule(QVector<OvQLuaSyntaxHighlighter::OvHighlightingRule>& group, const QString& pattern,
                const QTextCharFormat& format)
{
  OvQLuaSyntaxHighlighter::OvHighlightingRule rule;
  rule.pattern = QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp);
  rule.format = format;
  group.append(rule);
}

void addLuaWords(QVector<OvQLuaSyntaxHighlighter::OvHighlightingRule>& group, std::initializer_list<const char*> words,
                 const QTextCharFormat& format)
{
  for (const char* word : words)
    addLuaRule(group, QStringLiteral("\\b%1\\b").arg(QLatin1String(word)), format);
}

// The level of the long bracket ("[", any number of "=", "[") that opens at `position`, or -1
// when none opens there.
int longBracketLevel(const QString& text, int position)
{
  if (position >= text.length() || text.at(position) != QLatin1Char('['))
    return -1;
  int i = position + 1;
  while (i < text.length() && text.at(i) == QLatin1Char('='))
    ++i;
  return i < text.length() && text.at(i) == QLatin1Char('[') ? i - position - 1 : -1;
}

// One past the long bracket of `level` ("]", as many "=", "]") that closes first from `from`,
// or -1 when none closes in the text. A closing bracket of another level closes nothing.
int longBracketEnd(const QString& text, int from, int level)
{
  const QString closing = QLatin1Char(']') + QString(level, QLatin1Char('=')) + QLatin1Char(']');
  const int at = text.indexOf(closing, from);
  return at < 0 ? -1 : at + closing.length();
}

// Block states: 0 for a block that ends in code; an odd state for one that ends inside a block
// comment and an even one for one that ends inside a long string, with the bracket's level:
// 1 + 2 * level and 2 + 2 * level.
int openLongState(bool comment, int level)
{
  return (comment ? 1 : 2) + 2 * level;
}

} // namespace

OvQLuaSyntaxHighlighter::OvQLuaSyntaxHighlighter(QTextDocument* parent)
  : QSyntaxHighlighter(parent)
{
  addLuaWords(keywordRules,
              {"function", "end", "if", "then", "else", "elseif", "for", "do", "while", "repeat", "until", "in"},
              luaFormat(Qt::darkCyan, true));
  addLuaWords(statementRules, {"return", "local", "break"}, luaFormat(Qt::darkYellow, false));
  addLuaWords(operatorRules, {"and", "or", "not"}, luaFormat(Qt::darkMagenta, true));

  QTextCharFormat todoFormat = luaFormat(Qt::red, true);
  todoFormat.setBackground(Qt::yellow);
  addLuaRule(todoRules, QStringLiteral("\\bTODO\\b"), todoFormat);
  addLuaRule(todoRules, QStringLiteral("\\bFIXME\\b"), todoFormat);
  addLuaRule(todoRules, QStringLiteral("\\b([A-Z])\\1{2,}\\b"), todoFormat);

  const QTextCharFormat functionFormat = luaFormat(Qt::darkBlue, false);
  for (const char* name : cLuaLibraryNames)
    addLuaRule(functionRules, QStringLiteral("\\b%1\\b").arg(QLatin1String(name)), functionFormat);
  // Any name that a parenthesis follows, but for the words of the language ("function(x)",
  // "if(x)" and "return(x)" keep their own colours).
  addLuaRule(functionRules,
             QStringLiteral("\\b(?!(and|break|do|else|elseif|end|false|for|function|if|in|local|nil|not|or|"
                            "repeat|return|then|true|until|while)\\b)[A-Za-z_][A-Za-z0-9_]*(?=\\()"),
             functionFormat);

  // Decimal numbers with their fraction and exponent ("3", "3.", "3.5e+10", "0.3E1"), then
  // hexadecimal ones with theirs ("0xFF", "0xA.8p-1"); a number that a letter, a digit or a
  // dot continues is none.
  addLuaRule(numberRules, QStringLiteral("\\b[0-9]+(\\.[0-9]*)?([eE][-+]?[0-9]+)?(?![A-Za-z0-9_.])"),
             luaFormat(Qt::red, false));
  addLuaRule(
      numberRules,
      QStringLiteral("\\b0[xX]([0-9A-Fa-f]+(\\.[0-9A-Fa-f]*)?|\\.[0-9A-Fa-f]+)([pP][-+]?[0-9]+)?(?![A-Za-z0-9_.])"),
      luaFormat(Qt::red, false));
  addLuaRule(numberRules, QStringLiteral("\\#[A-Za-z_][A-Za-z0-9_]*"), luaFormat(Qt::red, true));

  // Strings and comments are found by reading the block from its start, as Lua reads them (an
  // escaped quote stays in its string, "--" in a string starts no comment, a comment hides the
  // openings in it); these rules hold their formats: single-quoted, double-quoted and long
  // strings, line comments.
  const QTextCharFormat quotationFormat = luaFormat(Qt::darkRed, false);
  addLuaRule(quotationRules, QStringLiteral("['][^']*[']"), quotationFormat);
  addLuaRule(quotationRules, QStringLiteral("[\"][^\"]*[\"]"), quotationFormat);
  addLuaRule(quotationRules, QStringLiteral("\\[\\[.*\\]\\]"), quotationFormat);

  singleLineCommentFormat = luaFormat(Qt::darkGray, false);
  addLuaRule(commentRules, QStringLiteral("--[^\n]*"), singleLineCommentFormat);

  addLuaRule(tableRules, QStringLiteral("[{}]"), luaFormat(Qt::darkGreen, false));
  addLuaWords(constantRules, {"nil", "true", "false"}, luaFormat(Qt::darkBlue, true));

  multiLineCommentFormat = luaFormat(Qt::darkGray, false);
  // "--", then a long bracket of any level; it closes at the long bracket of its own level.
  commentStartExpression = QRegExp(QStringLiteral("--\\[=*\\["), Qt::CaseSensitive, QRegExp::RegExp);
}

OvQLuaSyntaxHighlighter::~OvQLuaSyntaxHighlighter() = default;

void OvQLuaSyntaxHighlighter::appendRule(const OvHighlightingRule& rule)
{
  appendedRules.append(rule);
}

void OvQLuaSyntaxHighlighter::setHighlightColor(QVector<OvHighlightingRule>& group, const QBrush& brush)
{
  for (OvHighlightingRule& rule : group)
    rule.format.setForeground(brush);
}

void OvQLuaSyntaxHighlighter::setKeywordColor(const QBrush& brush)
{
  setHighlightColor(keywordRules, brush);
}

void OvQLuaSyntaxHighlighter::setStatementColor(const QBrush& brush)
{
  setHighlightColor(statementRules, brush);
}

void OvQLuaSyntaxHighlighter::setOperatorColor(const QBrush& brush)
{
  setHighlightColor(operatorRules, brush);
}

void OvQLuaSyntaxHighlighter::setTodoColor(const QBrush& brush)
{
  setHighlightColor(todoRules, brush);
}

void OvQLuaSyntaxHighlighter::setFunctionColor(const QBrush& brush)
{
  setHighlightColor(functionRules, brush);
}

void OvQLuaSyntaxHighlighter::setNumberColor(const QBrush& brush)
{
  setHighlightColor(numberRules, brush);
}

void OvQLuaSyntaxHighlighter::setQuotationColor(const QBrush& brush)
{
  setHighlightColor(quotationRules, brush);
}

void OvQLuaSyntaxHighlighter::setCommentColor(const QBrush& brush)
{
  setHighlightColor(commentRules, brush);
}

void OvQLuaSyntaxHighlighter::setTableColor(const QBrush& brush)
{
  setHighlightColor(tableRules, brush);
}

void OvQLuaSyntaxHighlighter::setConstantColor(const QBrush& brush)
{
  setHighlightColor(constantRules, brush);
}

void OvQLuaSyntaxHighlighter::applyRule(const QVector<OvHighlightingRule>& group, const QString& text)
{
  for (const OvHighlightingRule& rule : group) {
    // The rule's own expression: matching keeps its state in the expression, no copy needed.
    const QRegExp& expression = rule.pattern;
    int index = expression.indexIn(text);
    while (index >= 0) {
      const int length = expression.matchedLength();
      if (length > 0)
        setFormat(index, length, rule.format);
      // An empty match moves on by one character so that the scan always ends.
      const int next = index + (length > 0 ? length : 1);
      if (next > text.length())
        break;
      index = expression.indexIn(text, next);
    }
  }
}

void OvQLuaSyntaxHighlighter::applyRules(const QString& text)
{
  applyRule(keywordRules, text);
  applyRule(statementRules, text);
  applyRule(operatorRules, text);
  applyRule(todoRules, text);
  applyRule(functionRules, text);
  applyRule(numberRules, text);
  // A number that starts at its point (".5", ".5e-3"), in the numbers' colour; a point that
  // ends a name, a number or a concatenation ("a..5") starts none.
  static const QRegExp sPointNumber(QStringLiteral("\\.[0-9]+([eE][-+]?[0-9]+)?(?![A-Za-z0-9_.])"), Qt::CaseSensitive,
                                    QRegExp::RegExp);
  QRegExp pointNumber = sPointNumber;
  for (int index = pointNumber.indexIn(text); index >= 0;
       index = pointNumber.indexIn(text, index + pointNumber.matchedLength())) {
    const QChar before = index > 0 ? text.at(index - 1) : QChar();
    if (before != QLatin1Char('.') && before != QLatin1Char('_') &&
        !(before.unicode() < 128 && before.isLetterOrNumber()))
      setFormat(index, pointNumber.matchedLength(), numberRules[0].format);
  }
  applyRule(tableRules, text);
  applyRule(constantRules, text);
}

QVector<OvQLuaSyntaxHighlighter::OvSpan> OvQLuaSyntaxHighlighter::findStringsAndComments(const QString& text)
{
  QVector<OvSpan> spans;
  const int length = text.length();
  int position = 0;
  setCurrentBlockState(0);

  // A block comment or long string left open by the previous block goes on here.
  const int previous = previousBlockState();
  if (previous > 0) {
    const bool comment = previous % 2 == 1;
    const int level = (previous - (comment ? 1 : 2)) / 2;
    const QTextCharFormat& format = comment ? multiLineCommentFormat : quotationRules[2].format;
    const int end = longBracketEnd(text, 0, level);
    if (end < 0) {
      spans.append({0, length, &format, comment});
      setCurrentBlockState(previous);
      return spans;
    }
    spans.append({0, end, &format, comment});
    position = end;
  }

  while (position < length) {
    const QChar c = text.at(position);
    if (c == QLatin1Char('-') && position + 1 < length && text.at(position + 1) == QLatin1Char('-')) {
      if (commentStartExpression.indexIn(text, position) != position) {
        spans.append({position, length - position, &commentRules[0].format, false});
        break;
      }
      const int level = commentStartExpression.matchedLength() - 4;
      const int end = longBracketEnd(text, position + commentStartExpression.matchedLength(), level);
      if (end < 0) {
        spans.append({position, length - position, &multiLineCommentFormat, true});
        setCurrentBlockState(openLongState(true, level));
        break;
      }
      spans.append({position, end - position, &multiLineCommentFormat, true});
      position = end;
      continue;
    }
    const int level = longBracketLevel(text, position);
    if (level >= 0) {
      const QTextCharFormat& format = quotationRules[2].format;
      const int end = longBracketEnd(text, position + level + 2, level);
      if (end < 0) {
        spans.append({position, length - position, &format, false});
        setCurrentBlockState(openLongState(false, level));
        break;
      }
      spans.append({position, end - position, &format, false});
      position = end;
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // A backslash escapes the character after it, the quote too.
      int i = position + 1;
      while (i < length && text.at(i) != c)
        i += text.at(i) == QLatin1Char('\\') ? 2 : 1;
      if (i < length) {
        spans.append({position, i + 1 - position, &quotationRules[c == QLatin1Char('"') ? 1 : 0].format, false});
        position = i + 1;
        continue;
      }
      // A quote that its line does not close opens no string, and Lua reads the rest of the
      // line as that unfinished string: nothing in it opens a comment or a long string.
      break;
    }
    ++position;
  }
  return spans;
}

void OvQLuaSyntaxHighlighter::highlightBlock(const QString& text)
{
  applyRules(text);
  // Strings and comments hide the code colours in them; the host's rules come after them, and
  // block comments override every rule.
  const QVector<OvSpan> spans = findStringsAndComments(text);
  for (const OvSpan& span : spans)
    setFormat(span.start, span.length, *span.format);
  applyRule(appendedRules, text);
  for (const OvSpan& span : spans)
    if (span.blockComment)
      setFormat(span.start, span.length, *span.format);
}
