#include "EditionToolsCommon/TvsPlainText.h"

#include <QTextDocument>

namespace Talvessa {

QString plainToolTip(const QString& text)
{
  if (!Qt::mightBeRichText(text))
    return text;
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString plainButtonText(const QString& text)
{
  return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace Talvessa
