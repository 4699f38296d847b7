#pragma once

#include "OvApplicationExport.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

class QFile;

namespace OvFoundation {
class OvTracker;
class OvURL;
} // namespace OvFoundation

namespace OvApplication {

// Everyday file-system work. Nothing is reported through the exception handlers: failures are
// results (false, an empty string or one of the codes below). Links to folders are never
// followed: the copy, deletion and listing walks neither enter nor copy them, so nothing
// outside the given tree is read or changed (a deletion removes the link itself). GUI thread.

enum OvFileResult : int
{
  eFileSuccess = 0,
  eFileFolderNotCreated = -1001,
  eFileNotOpenedForWriting = -1002,
  eArchiverFailed = -1015,
  eArchiveNotDeleted = -1016
};

// Copies a file or a folder tree; names beginning with "." or "_" are skipped (true). A
// folder copy stops at the first failure. Without overwrite an existing target file fails;
// with it the copy is written beside the target and replaces it only once complete (a
// writable target in a folder that refuses new entries is written in place, its previous
// content copied aside first: OvFoundation::Platform::OvFileReplacement).
OV_APPLICATION_API bool copyRecursively(const QString& source, const QString& target, bool overwrite);
// Deletes the files and subfolders of path, then path itself when removeSelf is set. With a
// tracker, progress is reported and a cancellation stops the work between entries (false).
OV_APPLICATION_API bool deleteDir(const QString& path, bool removeSelf, OvFoundation::OvTracker* tracker);
// Removes the subfolders that hold no file, looking deeper into those that hold files.
OV_APPLICATION_API bool deleteEmptyDirs(const QString& path);
OV_APPLICATION_API bool deleteFile(const QString& path);
// Removes the files matching nameFilters in path and in all its subfolders; true only when
// every removal succeeded.
OV_APPLICATION_API bool deleteFiles(const QString& path, const QStringList& nameFilters);
// Lists path with QDir::Dirs added to filters; a recursive listing appends the listings of
// the listed folders and, unless filters hold QDir::Dirs, drops those folders' entries.
OV_APPLICATION_API QList<QFileInfo> listEntriesInfo(const QString& path, bool recursive, const QStringList& nameFilters,
                                                    QDir::Filters filters, QDir::SortFlags sort);
OV_APPLICATION_API QStringList listEntries(const QString& path, bool recursive, const QStringList& nameFilters,
                                           QDir::Filters filters, QDir::SortFlags sort);
// Makes path name nothing that exists by inserting "_N" before the first "." of the file
// name (at the end for a name without one or beginning with it).
OV_APPLICATION_API bool setUniqueFilename(QString& path);
// Writes data to a new file of the temporary folder whose name ends with nameHint's file
// name; the caller owns the file. Empty when it could not be written in full (nothing stays).
OV_APPLICATION_API QString saveToTemp(const QByteArray& data, const QString& nameHint);
// A temporary copy of any file QFile opens, Qt resources included; empty on failure.
OV_APPLICATION_API QString unembed(const QString& path);
// Creates the folders of path and opens it write-only into *file, which the caller then
// owns; 0, or -1001 / -1002 with *file null after -1002.
OV_APPLICATION_API int openFile(const QString& path, QFile** file);
// Unpacks archive into its own folder with the 7za archiver found on the PATH, then deletes
// the archive: 0, -1015 when the archiver is missing or fails (the archive is kept), -1016.
// Blocks until the archiver ends.
OV_APPLICATION_API int extract7z(const QFileInfo& archive);
// The application's data folder; false and empty when there is none.
OV_APPLICATION_API bool getExternalFilesDir(QString& folder);
// Copies a "qrc" or "assets" asset to the same path below the data folder and sets target to
// the copy (to source when refused). A path with a ".." part is refused.
OV_APPLICATION_API bool copyAssetToExternalFilesDir(const OvFoundation::OvURL& source, OvFoundation::OvURL& target);

} // namespace OvApplication
