/*
 * Makes texts fit to show as typed in tooltips and buttons, and gives words too wide for a line
 * places to wrap.
 */
#include "EditionToolsCommon/TvsPlainText.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace Talvessa {

QString plainToolTip(const QString& text)
{
  if (!Qt::mightBeRichText(text))
    return text;
  // Once escaped, tags show literally; pre-wrap keeps the line breaks and repeated blanks that
  // HTML would collapse.
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString plainButtonText(const QString& text)
{
  // A single ampersand would mark a shortcut letter: "R&D" becomes "R&&D", shown as "R&D".
  return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString breakLongWords(const QString& text, const QFontMetrics& metrics, int width)
{
  QString broken;
  broken.reserve(text.size());
  int start = 0;
  while (start < text.size()) {
    int end = start;
    const bool space = text.at(start).isSpace();
    while (end < text.size() && text.at(end).isSpace() == space)
      ++end;
    const QString part = text.mid(start, end - start);
    if (space || metrics.horizontalAdvance(part) <= width) {
      broken += part;
    } else {
      QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, part);
      int from = 0;
      for (int to = characters.toNextBoundary(); to > 0; to = characters.toNextBoundary()) {
        // Zero-width spaces go only between whole graphemes: "abc" gets two, and a letter keeps
        // its combining accent.
        if (from > 0)
          broken += QChar(0x200B);
        broken += part.midRef(from, to - from);
        from = to;
      }
    }
    start = end;
  }
  return broken;
}

} // namespace Talvessa
