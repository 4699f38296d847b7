// Reads arbitrary bytes as the user's metadata file: the metadata dialog of a learning action
// builds its value lists from it, and OK writes the lists back and the ticked values into the
// action. Only a crash, a hang or a sanitizer report is a failure, plus the law of the dialog:
// a file that is no JSON object is kept byte for byte.
//
// Seeds: files the dialog itself wrote (OK on the built-in definition, and after a value was
// added), and the same edited by hand into the forms a user's file takes.

#include "EditionToolsCommon/TvsQMetadataEditorDialog.h"

#include "Core/TvsQLearningAction.h"
#include "Core/Tests/Fuzz/TvsFuzzSupport.h"
#include "Core/TvsJsonDocument.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Talvessa;

namespace {

QTemporaryDir* gAppData = nullptr;

void require(bool condition)
{
  if (!condition)
    std::abort();
}

QString userFile()
{
  return gAppData->path() + QStringLiteral("/Talvessa/Metadata.json");
}

QByteArray readUserFile()
{
  QFile file(userFile());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never deleted: a destroyed application would leave Qt's font caches unreachable at exit.
  new QApplication(*argc, *argv);
  gAppData = new QTemporaryDir();
  if (!gAppData->isValid())
    std::abort();
  OvFoundation::Testing::removeAtExit(gAppData->path().toStdString());
  qputenv("APPDATA", QFile::encodeName(gAppData->path()));
  QDir().mkpath(gAppData->path() + QStringLiteral("/Talvessa"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  {
    QFile file(userFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      std::abort();
    file.write(bytes);
  }
  QJsonParseError error;
  const bool object = Talvessa::parseJsonDocument(bytes, &error).isObject() && error.error == QJsonParseError::NoError;
  TvsQLearningAction action;
  action.initialize(QStringLiteral("0123456789abcdef01234567"));
  action.setLanguages({QStringLiteral("English")});
  {
    TvsQMetadataEditorDialog dialog(&action, nullptr);
    QMetaObject::invokeMethod(&dialog, "okButtonClicked");
  }
  if (!object)
    require(readUserFile() == bytes);
  QFile::remove(userFile());
  return 0;
}
