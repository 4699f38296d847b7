// Reads arbitrary bytes as the program's command line, the way a "TalvessaCWB:" link opened
// from a browser or the desktop reaches it: the bytes, split at NUL bytes, are the arguments
// (UTF-8, the program path first).
// Beyond surviving, the reader must keep its laws: the stage servers exactly when an argument
// is "USE_DEVELOP"; an editor name or content identifier only from a link argument, never
// empty and never holding a separator; one line written per pair taken, the last one of each
// name giving the value.

#include "ContentWorkbench/TvsCWBStartup.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Talvessa;

namespace {

void require(bool condition)
{
  if (!condition)
    std::abort();
}

bool isWellFormedValue(const QString& value)
{
  return !value.isEmpty() && !value.contains(QLatin1Char('&')) && !value.contains(QLatin1Char('='));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  QStringList arguments;
  for (const QByteArray& piece : bytes.split('\0'))
    arguments.append(QString::fromUtf8(piece));

  QString written;
  QTextStream out(&written);
  const TvsCWBArguments result = parseArguments(arguments, out);

  require(result.isProduction != arguments.contains(QStringLiteral("USE_DEVELOP")));
  bool anyLink = false;
  for (const QString& argument : arguments)
    anyLink = anyLink || argument.startsWith(QStringLiteral("TalvessaCWB:/?"), Qt::CaseInsensitive);
  if (!anyLink)
    require(result.editorName.isNull() && result.contentId.isNull() && written.isEmpty());
  require(result.editorName.isNull() || isWellFormedValue(result.editorName));
  require(result.contentId.isNull() || isWellFormedValue(result.contentId));

  // The last line of each name is the value kept.
  QString lastEditor;
  QString lastId;
  const QString editorLine = QStringLiteral("starting editor : ");
  const QString idLine = QStringLiteral("content id : ");
  for (const QString& line : written.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (line.startsWith(editorLine))
      lastEditor = line.mid(editorLine.size());
    else if (line.startsWith(idLine))
      lastId = line.mid(idLine.size());
  }
  // A value holding a line break writes more than one line: only without one do the lines
  // name the values.
  bool lineBreaks = false;
  for (const QString& argument : arguments)
    lineBreaks = lineBreaks || argument.contains(QLatin1Char('\n')) || argument.contains(QLatin1Char('\r'));
  if (!lineBreaks)
    require(lastEditor == result.editorName && lastId == result.contentId);

  // The same command line reads the same.
  QString again;
  QTextStream otherOut(&again);
  const TvsCWBArguments second = parseArguments(arguments, otherOut);
  require(second.isProduction == result.isProduction && second.editorName == result.editorName &&
          second.contentId == result.contentId && again == written);
  return 0;
}
