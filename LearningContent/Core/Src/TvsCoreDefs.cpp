#include "Core/TvsCoreDefs.h"

#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsQLearningGraph.h"
#include "Core/TvsQLearningMaterial.h"
#include "Core/TvsQSmartLearningAtom.h"

#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace Talvessa {

// Set after login; learning graphs and smart learning atoms copy it as their creator.
QString msCurrentUserId;

QString generateIdentifier()
{
  // The global generator is seeded once from the operating system: a clock-seeded generator
  // repeats identifiers within one clock tick, yet each identifier names a new server element.
  QRandomGenerator* generator = QRandomGenerator::global();
  QString identifier;
  identifier.reserve(24);
  for (int digit = 0; digit < 24; ++digit)
    identifier.append(QString::number(generator->bounded(16), 16));
  return identifier;
}

bool isValidIdentifier(const QString& identifier)
{
  if (identifier.size() != 24)
    return false;
  for (const QChar character : identifier) {
    const ushort code = character.unicode();
    if (!((code >= '0' && code <= '9') || (code >= 'a' && code <= 'f')))
      return false;
  }
  return true;
}

QString getCurrentUserId()
{
  return msCurrentUserId;
}

void setCurrentUserId(const QString& id)
{
  if (!id.isEmpty())
    msCurrentUserId = id;
}

QString getAppDataMetadataFilePath()
{
  QString folder = qEnvironmentVariable("APPDATA");
  if (folder.isEmpty())
    folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // Without either, an empty folder would put the file at the file-system root.
  if (folder.isEmpty())
    folder = QDir::homePath() + QStringLiteral("/.config");
  return folder + QStringLiteral("/Talvessa/Metadata.json");
}

DataType getDataType(const TvsQDataElement* element)
{
  if (element == nullptr)
    return DT_UNKNOWN;
  if (qobject_cast<const TvsQLearningGraph*>(element) != nullptr)
    return DT_LEARNING_GRAPH;
  if (qobject_cast<const TvsQSmartLearningAtom*>(element) != nullptr)
    return DT_SMART_LEARNING_ATOM;
  if (qobject_cast<const TvsQLearningAction*>(element) != nullptr)
    return DT_LEARNING_ACTION;
  if (qobject_cast<const TvsQLearningActionMaterialization*>(element) != nullptr)
    return DT_LEARNING_ACTION_MATERIALIZATION;
  if (qobject_cast<const TvsQLearningMaterial*>(element) != nullptr)
    return DT_LEARNING_MATERIAL;
  return DT_UNKNOWN;
}

QMetaMethod getMetaMethod(const QObject* object, const char* signature)
{
  if (object == nullptr || signature == nullptr)
    return QMetaMethod();
  const QMetaObject* metaObject = object->metaObject();
  const QByteArray normalized = QMetaObject::normalizedSignature(signature);
  return metaObject->method(metaObject->indexOfMethod(normalized.constData()));
}

TvsRetCode writeJsonToFile(const QString& path, const QJsonDocument& document)
{
  const QByteArray text = document.toJson();
  const QFileInfo target(path);
  if (target.exists() && !target.isFile()) {
    // A device or pipe is written in place: renaming a file over it would replace the node.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
      return RET_FILE_ERROR;
    const bool complete = file.write(text) == text.size() && file.flush();
    file.close();
    return complete && file.error() == QFileDevice::NoError ? RET_SUCCESS : RET_FILE_ERROR;
  }
  // Written beside the file and renamed over it only once the whole text is written and
  // flushed: a failure on the way leaves the previous file as it was. In a folder that refuses
  // the file beside it, the file is written in place, its previous content copied aside first
  // and given back on a failure; only when that fails too does the copy stay, and a report says
  // where.
  OvFoundation::Platform::OvFileReplacement file;
  if (!file.open(QFile::encodeName(path).toStdString()))
    return RET_FILE_ERROR;
  if (file.sputn(text.constData(), text.size()) != text.size()) {
    file.abandon();
    return RET_FILE_ERROR;
  }
  if (file.commit())
    return RET_SUCCESS;
  if (!file.getPreviousContentCopy().empty())
    OvFoundation::OvException::create("The file '" + file.getPath() +
                                      "' could not be written completely in place; its previous content is in '" +
                                      file.getPreviousContentCopy() + "'.");
  return RET_FILE_ERROR;
}

} // namespace Talvessa
