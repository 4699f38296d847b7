// Element names and identifiers from the server, split at the first NUL byte, must give a
// debug file directly inside the output folder, with no control character in its name.

#include "ContentWorkbench/TvsQCWBDataModelElementDebugWidget.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const int split = bytes.indexOf('\0');
  const QString name = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
  const QString identifier = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));

  const QString folder = QStringLiteral("/debug-output");
  const QString path =
      Talvessa::TvsQCWBDataModelElementDebugWidget::buildFileName(folder, name, identifier, "_base.json");
  if (!path.startsWith(folder + QLatin1Char('/')))
    std::abort();
  const QString file = path.mid(folder.size() + 1);
  if (file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')) || file.contains(QStringLiteral("..")))
    std::abort();
  for (const QChar c : file)
    if (c.category() == QChar::Other_Control)
      std::abort();
  if (QFileInfo(path).absolutePath() != folder)
    std::abort();
  return 0;
}
