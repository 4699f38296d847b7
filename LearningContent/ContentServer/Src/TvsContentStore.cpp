#include "ContentServer/TvsContentStore.h"
#include "Core/TvsJsonDocument.h"

#include "ContentServer/TvsSampleScenario.h"
#include "PlatformLayer/OvPlatformFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

namespace Talvessa {

namespace {

const char* const cKindFolders[TvsContentStore::eNbKinds] = {"lg", "sla", "la", "lm"};
const QString cIdKey = QStringLiteral("_id");

// What the indented form adds to the compact one for a value at `level` (the number of
// indentation steps of its lines' contents): a container opens with a line break and closes
// indented one step less; each of its entries is indented and ends in a line break, a member
// also has a space after its colon.
qint64 getIndentation(const QJsonValue& value, qint64 level)
{
  qint64 added = 0;
  if (value.isArray()) {
    added += 1 + 4 * (level - 1);
    for (const QJsonValue& entry : value.toArray())
      added += 4 * level + 1 + getIndentation(entry, level + 1);
  } else if (value.isObject()) {
    const QJsonObject object = value.toObject();
    added += 1 + 4 * (level - 1);
    for (auto member = object.begin(); member != object.end(); ++member)
      added += 4 * level + 2 + getIndentation(member.value(), level + 1);
  }
  return added;
}

} // namespace

qint64 TvsContentStore::getFileSize(const QJsonObject& element)
{
  // The document's own line break after its closing brace, besides what each value adds.
  return QJsonDocument(element).toJson(QJsonDocument::Compact).size() + 1 + getIndentation(element, 1);
}

TvsContentStore::TvsContentStore(const QString& folder)
  : mFolder(QDir(folder).absolutePath())
{
}

QString TvsContentStore::getKindFolderName(Kind kind)
{
  if (kind < 0 || kind >= eNbKinds)
    return QString();
  return QLatin1String(cKindFolders[kind]);
}

bool TvsContentStore::isValidIdentifier(const QString& id)
{
  if (id.size() != 24)
    return false;
  for (const QChar c : id)
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
      return false;
  return true;
}

bool TvsContentStore::readElement(const QByteArray& bytes, const QString& expectedId, QJsonObject& element,
                                  QString& reason)
{
  if (bytes.size() > cMaxElementFileSize) {
    reason = QStringLiteral("larger than %1 bytes").arg(cMaxElementFileSize);
    return false;
  }
  QJsonParseError parseError;
  const QJsonDocument document = Talvessa::parseJsonDocument(bytes, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    reason = QStringLiteral("not JSON (%1 at offset %2)").arg(parseError.errorString()).arg(parseError.offset);
    return false;
  }
  if (!document.isObject()) {
    reason = QStringLiteral("not a JSON object");
    return false;
  }
  const QJsonValue id = document.object().value(cIdKey);
  if (!id.isString() || id.toString() != expectedId) {
    reason = QStringLiteral("its \"_id\" is not the file name");
    return false;
  }
  element = document.object();
  return true;
}

QString TvsContentStore::getElementPath(Kind kind, const QString& id) const
{
  return mFolder + QLatin1Char('/') + getKindFolderName(kind) + QLatin1Char('/') + id + QStringLiteral(".json");
}

bool TvsContentStore::open(QString& error)
{
  for (auto& elements : mElements)
    elements.clear();
  mSkippedFiles.clear();

  const QDir folder(mFolder);
  bool anyKindFolder = false;
  for (int kind = 0; kind < eNbKinds; ++kind)
    anyKindFolder = anyKindFolder || folder.exists(getKindFolderName(Kind(kind)));
  if (!anyKindFolder)
    return createWithSample(error);

  for (int kind = 0; kind < eNbKinds; ++kind) {
    if (!folder.exists(getKindFolderName(Kind(kind))) && !folder.mkpath(getKindFolderName(Kind(kind)))) {
      error = QStringLiteral("cannot create the folder %1").arg(getElementPath(Kind(kind), QString()));
      return false;
    }
    readKindFolder(Kind(kind));
  }
  return true;
}

bool TvsContentStore::createWithSample(QString& error)
{
  QDir folder;
  for (int kind = 0; kind < eNbKinds; ++kind) {
    if (!folder.mkpath(mFolder + QLatin1Char('/') + getKindFolderName(Kind(kind)))) {
      error = QStringLiteral("cannot create the data folder %1").arg(mFolder);
      return false;
    }
  }
  for (const auto& entry : TvsSampleScenario::getElements())
    if (!store(entry.first, entry.second, error))
      return false;
  return true;
}

void TvsContentStore::readKindFolder(Kind kind)
{
  const QDir folder(mFolder + QLatin1Char('/') + getKindFolderName(kind));
  const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  for (const QFileInfo& info : files) {
    const QString id = info.completeBaseName();
    QString reason;
    QJsonObject element;
    if (!isValidIdentifier(id)) {
      reason = QStringLiteral("its name is not an element identifier");
    } else if (info.size() > cMaxElementFileSize) {
      reason = QStringLiteral("larger than %1 bytes").arg(cMaxElementFileSize);
    } else {
      QFile file(info.absoluteFilePath());
      if (!file.open(QIODevice::ReadOnly))
        reason = QStringLiteral("cannot be read");
      else
        readElement(file.read(cMaxElementFileSize + 1), id, element, reason);
    }
    if (reason.isEmpty())
      mElements[kind].insert(id, element);
    else
      mSkippedFiles.append(info.absoluteFilePath() + QStringLiteral(": ") + reason);
  }
}

bool TvsContentStore::contains(Kind kind, const QString& id) const
{
  return kind >= 0 && kind < eNbKinds && mElements[kind].contains(id);
}

QJsonObject TvsContentStore::getElement(Kind kind, const QString& id) const
{
  if (kind < 0 || kind >= eNbKinds)
    return QJsonObject();
  return mElements[kind].value(id);
}

QList<QJsonObject> TvsContentStore::getElements(Kind kind) const
{
  if (kind < 0 || kind >= eNbKinds)
    return {};
  return mElements[kind].values();
}

int TvsContentStore::getNbElements(Kind kind) const
{
  if (kind < 0 || kind >= eNbKinds)
    return 0;
  return mElements[kind].size();
}

bool TvsContentStore::store(Kind kind, const QJsonObject& element, QString& error)
{
  if (kind < 0 || kind >= eNbKinds) {
    error = QStringLiteral("unknown element kind");
    return false;
  }
  const QString id = element.value(cIdKey).toString();
  if (!isValidIdentifier(id)) {
    error = QStringLiteral("\"_id\" is not an element identifier (24 lower-case hexadecimal digits)");
    return false;
  }
  // Measured before the bytes are made: an element too large for its file may be too large
  // for memory in that form too.
  if (getFileSize(element) > cMaxElementFileSize) {
    error = QStringLiteral("element larger than %1 bytes").arg(cMaxElementFileSize);
    return false;
  }
  const QByteArray bytes = QJsonDocument(element).toJson(QJsonDocument::Indented);
  // Written beside the element file and renamed over it only once every byte is written and
  // flushed, so that a change that cannot be written in full (a full disk) leaves the previous
  // file as it was. An element file that can be written in a folder that refuses new entries
  // is written in place, its previous content copied aside first and given back on a failure.
  const QString path = getElementPath(kind, id);
  OvFoundation::Platform::OvFileReplacement file;
  const bool opened = file.open(QFile::encodeName(path).toStdString());
  const bool written = opened && file.sputn(bytes.constData(), bytes.size()) == bytes.size();
  if (!written)
    file.abandon();
  if (!written || !file.commit()) {
    error = QStringLiteral("cannot write %1").arg(path);
    if (!file.getPreviousContentCopy().empty())
      error += QStringLiteral("; its previous content is in %1")
                   .arg(QFile::decodeName(QByteArray::fromStdString(file.getPreviousContentCopy())));
    return false;
  }
  mElements[kind].insert(id, element);
  return true;
}

} // namespace Talvessa
