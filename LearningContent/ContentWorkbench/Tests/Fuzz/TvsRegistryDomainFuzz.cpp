// Reads arbitrary bytes as the user's native settings of the program (the file that holds the
// domain in front of the production servers), as the program does at its start, and puts the
// domain in front of the production servers of a settings file.
// Beyond surviving, the reader must keep its laws: reading leaves the file byte for byte; a file
// that holds nothing but one line "Domain=<text>" of plain characters (no escapes, quotes,
// commas or comment marks), in UTF-8, gives that text; every production server read is the
// domain followed by the file's text.

#include "ContentWorkbench/TvsCWBStartup.h"
#include "FrontendApplication/Tests/Fuzz/TvsSettingsFuzzSupport.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

using namespace Talvessa;

namespace {

QTemporaryDir* gFolder = nullptr;
std::stringbuf* gReports = nullptr;
OvFoundation::OvExceptionHandler* gHandler = nullptr;

void require(bool condition)
{
  if (!condition)
    __builtin_trap();
}

QByteArray readFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  require(file.write(bytes) == bytes.size());
}

// The text of a file of one line "Domain=<text>" whose text Qt takes as it stands, or a null
// text for any other file.
QString plainDomain(const QByteArray& bytes)
{
  QByteArray line = bytes;
  if (line.endsWith('\n'))
    line.chop(1);
  if (!line.startsWith("Domain="))
    return QString();
  const QByteArray value = line.mid(7);
  if (value.isEmpty() || value.front() == ' ' || value.back() == ' ' || value.front() == '@')
    return QString();
  for (const char c : value)
    if (static_cast<unsigned char>(c) < 0x20 || QByteArray("\\\",;=#[]").contains(c))
      return QString();
  QTextCodec::ConverterState state;
  const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(value.constData(), value.size(), &state);
  return state.invalidChars == 0 && state.remainingChars == 0 ? text : QString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  gFolder = TvsSettingsFuzzSupport::startWithAppDataFolder(argc, argv);
  OvFoundation::OvType::initializeClass();
  OvFoundation::OvException::initializeClass();
  gReports = new std::stringbuf();
  gHandler = OvFoundation::OvExceptionHandler::create();
  gHandler->setOutputStream(gReports);
  gHandler->setMaxNbExceptionsStored(1);
  OvFoundation::OvException::registerHandler(gHandler, OvFoundation::OvException::getType());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  // A folder of its own for each input: Qt keeps what it read of a settings file until the
  // file's time or size changes, which two inputs written within the same second may not.
  static unsigned counter = 0;
  const QString folder = gFolder->filePath(QString::number(++counter));
  require(QDir().mkpath(folder + QStringLiteral("/BRENMARK")));
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  const QString path = folder + QStringLiteral("/BRENMARK/TaLVeSSa-CWB.conf");
  writeFile(path, bytes);

  const QString domain = readRegistryDomain();
  require(readFile(path) == bytes);
  const QString plain = plainDomain(bytes);
  if (!plain.isNull())
    require(domain == plain);

  const QString settingsPath = folder + QStringLiteral("/config.ini");
  writeFile(settingsPath, "[ProductionOpenAPI]\nOpenApiLGServer=/lg\n[StageOpenAPI]\nOpenApiLGServer=/stage\n");
  TvsParameterMap parameters = buildDefaultParameters();
  require(fillParametersFromFile(parameters, settingsPath, domain) == RET_SUCCESS);
  require(parameters.value(QStringLiteral("ProductionOpenAPI")).value(QStringLiteral("OpenApiLGServer")).toString() ==
          domain + QStringLiteral("/lg"));
  require(parameters.value(QStringLiteral("StageOpenAPI")).value(QStringLiteral("OpenApiLGServer")).toString() ==
          QStringLiteral("/stage"));

  QDir(folder).removeRecursively();
  gHandler->clear();
  gReports->str(std::string());
  return 0;
}
