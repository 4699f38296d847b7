#pragma once

#include "OvApplicationExport.h"

#include <QBrush>
#include <QRegExp>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

class QTextDocument;

namespace OvApplication {

// Colours Lua source in one text document: keywords, statements, logical operators, task
// markers, library functions and calls, numbers, table braces and the constants, in that
// order (a later group overrides an earlier one on the same characters); then strings and
// comments, read as Lua reads them, over the code colours; then the host's appended rules;
// then block comments, over every rule. Block comments and long strings may run over several
// blocks: a block comment opens at "--[", any number of "=", "[", a long string at "[", any
// number of "=", "[", and each closes at "]", as many "=", "]" (block state 1 + 2 * level:
// the block ends inside an open block comment; 2 + 2 * level: inside a long string). GUI
// thread only; the document must outlive the highlighter's use.
class OV_APPLICATION_API OvQLuaSyntaxHighlighter : public QSyntaxHighlighter
{
  Q_OBJECT

public:
  struct OvHighlightingRule
  {
    QRegExp pattern;
    QTextCharFormat format;
  };

  explicit OvQLuaSyntaxHighlighter(QTextDocument* parent = nullptr);
  ~OvQLuaSyntaxHighlighter() override;

  // Takes effect when a block is highlighted next. A rule matching an empty string advances
  // by one character.
  void appendRule(const OvHighlightingRule& rule);

  // Each sets the foreground of one group, keeping weight and background; none rehighlights.
  // setCommentColor recolours line comments only.
  void setKeywordColor(const QBrush& brush);
  void setStatementColor(const QBrush& brush);
  void setOperatorColor(const QBrush& brush);
  void setTodoColor(const QBrush& brush);
  void setFunctionColor(const QBrush& brush);
  void setNumberColor(const QBrush& brush);
  void setQuotationColor(const QBrush& brush);
  void setCommentColor(const QBrush& brush);
  void setTableColor(const QBrush& brush);
  void setConstantColor(const QBrush& brush);

protected:
  void highlightBlock(const QString& text) override;

private:
  void setHighlightColor(QVector<OvHighlightingRule>& group, const QBrush& brush);
  void applyRules(const QString& text);
  void applyRule(const QVector<OvHighlightingRule>& group, const QString& text);

  // A run of characters of one string or comment and the format it takes.
  struct OvSpan
  {
    int start;
    int length;
    const QTextCharFormat* format;
    bool blockComment;
  };
  // Reads the block from the state the previous block left, sets the state this one leaves.
  QVector<OvSpan> findStringsAndComments(const QString& text);

  QVector<OvHighlightingRule> keywordRules;
  QVector<OvHighlightingRule> statementRules;
  QVector<OvHighlightingRule> operatorRules;
  QVector<OvHighlightingRule> todoRules;
  QVector<OvHighlightingRule> functionRules;
  QVector<OvHighlightingRule> numberRules;
  QVector<OvHighlightingRule> quotationRules;
  QVector<OvHighlightingRule> commentRules;
  QVector<OvHighlightingRule> tableRules;
  QVector<OvHighlightingRule> constantRules;
  QVector<OvHighlightingRule> appendedRules;

  QRegExp commentStartExpression;

  QTextCharFormat singleLineCommentFormat;
  QTextCharFormat multiLineCommentFormat;
};

} // namespace OvApplication
