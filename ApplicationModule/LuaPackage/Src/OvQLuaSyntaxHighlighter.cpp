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
  addLuaRule(functionRules, QStringLiteral("\\b[A-Za-z_][A-Za-z0-9_]*(?=\\()"), functionFormat);

  addLuaRule(numberRules, QStringLiteral("\\b[0-9]+(\\.[0-9]*)?(e[-+]?[0-9]+)?\\b"), luaFormat(Qt::red, false));
  addLuaRule(numberRules, QStringLiteral("\\#[A-Za-z_][A-Za-z0-9_]*"), luaFormat(Qt::red, true));

  const QTextCharFormat quotationFormat = luaFormat(Qt::darkRed, false);
  addLuaRule(quotationRules, QStringLiteral("['][^']*[']"), quotationFormat);
  addLuaRule(quotationRules, QStringLiteral("[\"][^\"]*[\"]"), quotationFormat);
  addLuaRule(quotationRules, QStringLiteral("\\[\\[.*\\]\\]"), quotationFormat);

  singleLineCommentFormat = luaFormat(Qt::darkGray, false);
  addLuaRule(commentRules, QStringLiteral("--[^\n]*"), singleLineCommentFormat);

  addLuaRule(tableRules, QStringLiteral("[{}]"), luaFormat(Qt::darkGreen, false));
  addLuaWords(constantRules, {"nil", "true", "false"}, luaFormat(Qt::darkBlue, true));

  multiLineCommentFormat = luaFormat(Qt::darkGray, false);
  commentStartExpression = QRegExp(QStringLiteral("--\\[=*\\["), Qt::CaseSensitive, QRegExp::RegExp);
  // Lua closes a long comment at "]", "=" signs, "]"; the "--" that scripts often put after
  // it belongs to the comment too.
  commentEndExpression = QRegExp(QStringLiteral("\\]=*\\](--)?"), Qt::CaseSensitive, QRegExp::RegExp);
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
  applyRule(quotationRules, text);
  applyRule(commentRules, text);
  applyRule(tableRules, text);
  applyRule(constantRules, text);
  applyRule(appendedRules, text);
}

void OvQLuaSyntaxHighlighter::highlightBlock(const QString& text)
{
  applyRules(text);
  setCurrentBlockState(0);

  int start = 0;
  if (previousBlockState() != 1) {
    start = commentStartExpression.indexIn(text);
    if (start < 0)
      return;
  }
  while (start >= 0) {
    const int end = commentEndExpression.indexIn(text, start);
    int length = 0;
    if (end < 0) {
      setCurrentBlockState(1);
      length = text.length() - start;
    } else {
      length = end - start + commentEndExpression.matchedLength();
    }
    setFormat(start, length, multiLineCommentFormat);
    start = commentStartExpression.indexIn(text, start + length);
  }
}
