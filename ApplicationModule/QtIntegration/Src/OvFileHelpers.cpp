#include "QtIntegration/OvFileHelpers.h"

#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformFile.h"
#include "QtIntegration/OvQtConversions.h"
#include "SystemPackage/OvTracker.h"
#include "ObjectPackage/OvURL.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <limits>

namespace OvApplication {

namespace {

const QDir::Filters cEntriesToCopy = QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
const QDir::Filters cFiles = QDir::Files | QDir::NoDotAndDotDot;
const QDir::Filters cSubdirectories = QDir::Dirs | QDir::NoDotAndDotDot;
const qint64 cCopyChunk = 1 << 20;

bool isSkippedName(const QString& name)
{
  return name.startsWith('.') || name.startsWith('_');
}

bool isLinkToFolder(const QFileInfo& info)
{
  return info.isSymLink() && info.isDir();
}

QString childPath(const QString& parent, const QString& name)
{
  return parent.endsWith('/') ? parent + name : parent + '/' + name;
}

// Copies source over the existing target through a file beside it, which replaces the target
// only once every byte is written and flushed. In a folder that refuses that file the target is
// written in place, its previous content copied aside first and given back when the writing
// fails; only when that fails too does the copy stay, and a report says where. A device or pipe
// is written in place: renaming a file over it would replace the node.
bool replaceByCopy(const QString& source, const QString& target)
{
  QFile input(source);
  if (!input.open(QIODevice::ReadOnly))
    return false;
  const QFileInfo targetInfo(target);
  if (targetInfo.exists() && !targetInfo.isFile() && !targetInfo.isDir()) {
    QFile output(target);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
      return false;
    while (!input.atEnd()) {
      const QByteArray chunk = input.read(cCopyChunk);
      if (input.error() != QFileDevice::NoError || output.write(chunk) != chunk.size())
        return false;
    }
    return true;
  }
  OvFoundation::Platform::OvFileReplacement output;
  if (!output.open(QFile::encodeName(target).toStdString()))
    return false;
  while (!input.atEnd()) {
    const QByteArray chunk = input.read(cCopyChunk);
    if (input.error() != QFileDevice::NoError || output.sputn(chunk.constData(), chunk.size()) != chunk.size()) {
      output.abandon();
      return false;
    }
  }
  if (!output.commit()) {
    if (!output.getPreviousContentCopy().empty())
      OvFoundation::OvException::create("The file '" + output.getPath() +
                                        "' could not be written completely in place; its previous content is in '" +
                                        output.getPreviousContentCopy() + "'.");
    return false;
  }
  QFile::setPermissions(target, input.permissions());
  return true;
}

// The path with its links and "." and ".." parts resolved, also for a path that does not exist
// yet: its deepest existing folder is resolved and the rest appended.
QString resolvedPath(const QString& path)
{
  QString rest;
  QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  while (!info.exists() && !info.isSymLink()) {
    const QString parent = info.absolutePath();
    rest = rest.isEmpty() ? info.fileName() : info.fileName() + '/' + rest;
    if (parent == info.absoluteFilePath())
      break;
    info = QFileInfo(parent);
  }
  const QString base = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
  return rest.isEmpty() ? base : QDir::cleanPath(base + '/' + rest);
}

// Qt reads an empty path as the working folder, and a child of it as a child of the root
// folder; the file system ends a path at a zero character, so that it names another file. A path
// left empty by mistake would have the working folder emptied or copied into the root, and one
// with a zero character another file removed or replaced: such a call is refused and reported.
bool refusesUnusablePath(const QString& path, const char* function)
{
  if (path.isEmpty())
    OvFoundation::OvException::create(std::string(function) + " : no path is given; nothing is done.");
  else if (path.contains(QChar(0)))
    OvFoundation::OvException::create(std::string(function) + " : the path holds a zero character; nothing is done.");
  else
    return false;
  return true;
}

} // namespace

bool copyRecursively(const QString& source, const QString& target, bool overwrite)
{
  if (refusesUnusablePath(source, "copyRecursively()") || refusesUnusablePath(target, "copyRecursively()"))
    return false;
  const QFileInfo sourceInfo(source);
  if (isLinkToFolder(sourceInfo))
    return true;
  if (sourceInfo.isDir()) {
    QString trimmed = source;
    if (trimmed.endsWith('/'))
      trimmed.chop(1);
    if (isSkippedName(trimmed.mid(trimmed.lastIndexOf('/') + 1)))
      return true;
    // A target inside the source would take its own copies along, level after level, until the
    // path grew too long.
    const QString resolvedSource = resolvedPath(source);
    if (resolvedPath(target).startsWith(resolvedSource + '/')) {
      OvFoundation::OvException::create("copyRecursively() : the folder '" + target.toStdString() +
                                        "' lies inside the folder '" + source.toStdString() +
                                        "' copied into it; nothing is copied.");
      return false;
    }
    if (!overwrite && !QFileInfo::exists(target) && !QDir().mkpath(target))
      return false;
    bool result = true;
    const QStringList entries = QDir(source).entryList(cEntriesToCopy, QDir::NoSort);
    for (int i = 0; i < entries.size() && result; ++i)
      result = copyRecursively(childPath(source, entries[i]), childPath(target, entries[i]), overwrite);
    return result;
  }

  if (isSkippedName(sourceInfo.fileName()))
    return true;
  // Nothing to copy: no folder is made for it.
  if (!sourceInfo.exists())
    return false;
  const QFileInfo targetInfo(target);
  if (targetInfo.exists() || targetInfo.isSymLink())
    return overwrite && replaceByCopy(source, target);
  return targetInfo.absoluteDir().mkpath(".") && QFile::copy(source, target);
}

bool deleteDir(const QString& path, bool removeSelf, OvFoundation::OvTracker* tracker)
{
  if (refusesUnusablePath(path, "deleteDir()"))
    return false;
  // The walk never enters a link to a folder: such a path loses only the link.
  if (isLinkToFolder(QFileInfo(path))) {
    if (tracker != nullptr && tracker->isCanceled())
      return false;
    return !removeSelf || QFile::remove(path);
  }

  QDir dir(path);
  const QStringList files = dir.entryList(cFiles, QDir::NoSort);
  const QFileInfoList subdirectories = dir.entryInfoList(cSubdirectories, QDir::NoSort);
  bool result = true;

  uint64_t step = 0;
  if (tracker != nullptr) {
    if (tracker->isCanceled())
      return false;
    const uint64_t count = uint64_t(files.size()) + uint64_t(subdirectories.size());
    if (count > 0) {
      step = count < 1000 ? 1000 / count : 1;
      tracker->setNbSteps(step * count);
    }
  }

  for (const QString& file : files) {
    if (!dir.remove(file))
      result = false;
    if (tracker != nullptr) {
      if (tracker->isCanceled())
        return false;
      tracker->progress(step);
    }
  }

  for (const QFileInfo& subdirectory : subdirectories) {
    if (tracker != nullptr) {
      if (tracker->isCanceled())
        return false;
      tracker->beginSubTask(step);
    }
    if (!deleteDir(subdirectory.absoluteFilePath(), true, tracker))
      result = false;
    if (tracker != nullptr) {
      if (tracker->isCanceled())
        return false;
      tracker->endSubTask();
    }
  }

  if (removeSelf && !QDir().rmdir(path))
    result = false;
  return result;
}

bool deleteEmptyDirs(const QString& path)
{
  if (refusesUnusablePath(path, "deleteEmptyDirs()"))
    return false;
  bool result = true;
  for (const QFileInfo& subdirectory : QDir(path).entryInfoList(cSubdirectories, QDir::NoSort)) {
    if (subdirectory.isSymLink())
      continue;
    const QDir sub(subdirectory.absoluteFilePath());
    if (!sub.isReadable() || !subdirectory.isExecutable())
      result = false;
    else if (!sub.entryList(cFiles, QDir::NoSort).isEmpty())
      result = deleteEmptyDirs(sub.absolutePath()) && result;
    else if (!QDir().rmdir(sub.absolutePath()))
      result = false;
  }
  return result;
}

bool deleteFile(const QString& path)
{
  if (refusesUnusablePath(path, "deleteFile()"))
    return false;
  const QFileInfo info(path);
  return info.absoluteDir().remove(info.fileName());
}

bool deleteFiles(const QString& path, const QStringList& nameFilters)
{
  if (refusesUnusablePath(path, "deleteFiles()"))
    return false;
  QDir dir(path);
  bool result = true;
  for (const QString& file : dir.entryList(nameFilters, cFiles, QDir::NoSort)) {
    if (!dir.remove(file))
      result = false;
  }
  for (const QFileInfo& subdirectory : dir.entryInfoList(cSubdirectories, QDir::NoSort)) {
    if (!subdirectory.isSymLink() && !deleteFiles(subdirectory.absoluteFilePath(), nameFilters))
      result = false;
  }
  return result;
}

QList<QFileInfo> listEntriesInfo(const QString& path, bool recursive, const QStringList& nameFilters,
                                 QDir::Filters filters, QDir::SortFlags sort)
{
  QList<QFileInfo> result = QDir(path).entryInfoList(nameFilters, filters | QDir::Dirs, sort);
  if (!recursive)
    return result;
  QList<QFileInfo> folders;
  QList<QFileInfo> nested;
  for (const QFileInfo& entry : result) {
    const QString absolute = entry.absoluteFilePath();
    if (!entry.isDir() || entry.fileName() == "." || entry.fileName() == "..")
      continue;
    folders.append(entry);
    // A link to a folder is listed but not entered: a link cycle would never end.
    if (!entry.isSymLink())
      nested += listEntriesInfo(absolute, true, nameFilters, filters, sort);
  }
  if (!filters.testFlag(QDir::Dirs)) {
    for (const QFileInfo& folder : folders)
      result.removeAll(folder);
  }
  return result + nested;
}

QStringList listEntries(const QString& path, bool recursive, const QStringList& nameFilters, QDir::Filters filters,
                        QDir::SortFlags sort)
{
  QStringList result;
  for (const QFileInfo& entry : listEntriesInfo(path, recursive, nameFilters, filters, sort))
    result.append(entry.absoluteFilePath());
  return result;
}

bool setUniqueFilename(QString& path)
{
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink())
    return true;
  const int slash = path.lastIndexOf('/');
  const QString folder = path.left(slash + 1);
  const QString name = path.mid(slash + 1);
  int insertion = name.indexOf('.');
  if (insertion <= 0)
    insertion = name.size();
  const QString head = folder + name.left(insertion) + '_';
  const QString tail = name.mid(insertion);
  for (unsigned int number = 1; number < std::numeric_limits<unsigned int>::max(); ++number) {
    const QString candidate = head + QString::number(number) + tail;
    const QFileInfo candidateInfo(candidate);
    if (!candidateInfo.exists() && !candidateInfo.isSymLink()) {
      path = candidate;
      return true;
    }
  }
  return false;
}

QString saveToTemp(const QByteArray& data, const QString& nameHint)
{
  QTemporaryFile file(QDir::temp().filePath("XXXXXX" + QFileInfo(nameHint).fileName()));
  file.setAutoRemove(false);
  if (!file.open())
    return QString();
  const bool written = file.write(data) == data.size() && file.flush();
  const QString name = file.fileName();
  file.close();
  if (!written || file.error() != QFileDevice::NoError) {
    QFile::remove(name);
    return QString();
  }
  return name;
}

QString unembed(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  return saveToTemp(file.readAll(), path);
}

int openFile(const QString& path, QFile** file)
{
  const QFileInfo info(path);
  if (!QDir::current().mkpath(info.absolutePath()))
    return eFileFolderNotCreated;
  if (file == nullptr)
    return eFileNotOpenedForWriting;
  // The file system would end the name at a zero character and so open another file.
  if (path.contains(QChar(0))) {
    *file = nullptr;
    return eFileNotOpenedForWriting;
  }
  *file = new QFile(info.absoluteFilePath());
  if (!(*file)->open(QIODevice::WriteOnly)) {
    delete *file;
    *file = nullptr;
    return eFileNotOpenedForWriting;
  }
  return eFileSuccess;
}

int extract7z(const QFileInfo& archive)
{
  // Only the PATH is searched, never the current folder.
  const QString program = QStandardPaths::findExecutable("7za");
  if (program.isEmpty())
    return eArchiverFailed;
  const QStringList arguments = {"x", "-o" + archive.absolutePath(), "-y", archive.absoluteFilePath()};
  if (QProcess::execute(program, arguments) != 0)
    return eArchiverFailed;
  if (!QFile::remove(archive.absoluteFilePath()))
    return eArchiveNotDeleted;
  return eFileSuccess;
}

bool getExternalFilesDir(QString& folder)
{
  const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::AppLocalDataLocation);
  if (locations.isEmpty()) {
    folder = QString();
    return false;
  }
  folder = locations.last();
  return true;
}

bool copyAssetToExternalFilesDir(const OvFoundation::OvURL& source, OvFoundation::OvURL& target)
{
  target = source;
  // The scheme in any case ("QRC" is "qrc"); Qt's file names take it in lower case.
  const bool isAsset = OvFoundation::OvURL::isSameScheme(source.getScheme(), "assets");
  if (!isAsset && !OvFoundation::OvURL::isSameScheme(source.getScheme(), "qrc"))
    return false;
  const QString path = toQString(source.getPath()).replace('\\', '/');
  // The copy stays below the data folder.
  if (path.split('/').contains(".."))
    return false;
  const QString asset = (isAsset ? QStringLiteral("assets") : QString()) + ":" + path;
  QString folder;
  if (!getExternalFilesDir(folder))
    return false;
  const QString destination = path.startsWith('/') ? folder + path : folder + '/' + path;
  const bool result = copyRecursively(asset, destination, false);
  target = OvFoundation::OvURL(toOvString(destination, 0), OvFoundation::OvURL::eLocalPath);
  return result;
}

} // namespace OvApplication
